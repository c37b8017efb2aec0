#pragma once
// Small text routines of the printed documents and the exports.
#include <QDate>
#include <QDateTime>
#include <QString>

namespace uxa::core {

// Course of a série code, by exact code (the names' list of core/courses.h):
// "N1"-"N5", "J1", "J2", "MT" give "EDUCAÇÃO INFANTIL"; "1S"-"9S" "ENS. FUND.";
// "1C"-"3C" "ENS. MÉDIO"; any other code (also with blanks or in lower case)
// an empty text.
QString nomeCurso(const QString& serie);
// The same abbreviated: "E.I.", "E.F.", "E.M." or an empty text.
QString nomeCursoAbrev(const QString& serie);

// A CPF as eleven digits: the dots and dashes among its first 16 characters
// are dropped and the rest is written as a number with at least eleven
// digits ("123.456.789-09" and "12345678909" give 12345678909; ten digits get
// a leading zero; an empty text gives "00000000000"). A text that then is not
// a number (a "/", a letter, an inner blank) is returned as it was passed.
QString formataCPF(const QString& cpf);

}  // namespace uxa::core

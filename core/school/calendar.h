#pragma once
// The calendar words the documents print, in one place: the month names, the
// date in words and the place line ("SÃO PAULO, 5 DE MARÇO DE 2009").
//
// The place is the unit's own city (core/school/unit.h): a school in another
// city prints its city. The documents were laid out with three letter cases
// for the same words, and each keeps its own:
//   Capitals  "SÃO PAULO, 5 DE MARÇO DE 2009"
//   Lower     "São Paulo, 5 de março de 2009" (the city in title case)
//   Title     "São Paulo, 5 de Março de 2009"
// An invalid date gives an empty text; an empty city gives the date in words
// alone, never a line that begins with a comma.
#include <QDate>
#include <QString>

namespace uxa::core {

enum class LetterCase { Capitals, Lower, Title };

// "JANEIRO" ... "DEZEMBRO" in the case asked; empty outside 1..12.
QString monthName(int month, LetterCase letterCase);

// "5 DE MARÇO DE 2009" in the case asked; empty for an invalid date.
QString dateInWords(const QDate& date, LetterCase letterCase);

// A city name as a line in running text writes it: "SÃO JOSÉ DOS CAMPOS"
// gives "São José dos Campos" (the joining words de, da, do, das, dos, e in
// lower case).
QString cityInTitleCase(const QString& city);

// The city in the case asked, a comma, a blank and `rest`; `rest` alone
// when there is no city.
QString placeAnd(const QString& city, const QString& rest, LetterCase letterCase);

// The city in the case asked, a comma, a blank and the date in words.
QString placeLine(const QString& city, const QDate& date, LetterCase letterCase);

// The documents' place-and-date line in capitals, of the unit's city:
// "SÃO PAULO, 5 DE MARÇO DE 2009" (day without leading zero).
QString dataExtenso(const QString& city, const QDate& date);

// The place line of a form to fill in by hand:
// "SÃO PAULO, ___ DE ____________________ DE _______".
QString blankPlaceLine(const QString& city);

}  // namespace uxa::core

#pragma once
// The reservation of a student number: a number that the counter (GERULTMAT
// of UXADGER) has already issued but that no student holds is occupied by
// placeholder rows, a student and a guardian both named "reservado", so
// that no one is registered under it.
//
// Rules:
//   - the typed text is read as a whole number ("123" is "00123"; text that
//     is no number is 0); 0, or a number above the last one issued, is
//     refused with "O ALUNO NÃO PODE SER CADASTRADO";
//   - the placeholders are written to unit "01", whatever the working unit,
//     and the number is looked for there: a student already holding it is
//     named in the answer and nothing is written;
//   - the student row carries the number as its guardian code; the guardian
//     row of that code is written unless one exists (a family's own row is
//     never touched);
//   - the check and both rows are one transaction, committed before the
//     success message: two desktops reserving the same number at once get
//     one reservation, and the other is told who holds the number.
// The reservation writes no audit line.
#include <QString>

#include "core/scope.h"

namespace uxa::utilities {

// The last number issued: the counter of the first UXADGER row; 0 when
// there is none. False with the database's reason when it cannot be read.
bool lastIssuedNumber(const uxa::core::Scope& scope, int* last, QString* error = nullptr);

struct ReservationResult {
  bool ok = false;    // committed
  QString message;    // what the form shows
  QString error;      // the database's reason of a failure
};

// "O ALUNO NÃO PODE SER CADASTRADO"
QString numberRefusedMessage();
// "O aluno:<number> - " line "<name>" line "  Já está Cadastrado"
QString numberTakenMessage(const QString& number, const QString& name);
// "DADOS do ALUNO INSERIDOS COM SUCESSO!!!"
QString reservedMessage();

ReservationResult reserveNumber(const uxa::core::Scope& scope, const QString& typed);

}  // namespace uxa::utilities

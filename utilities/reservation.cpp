/*
 * Reserves a student number that the counter has issued but no student holds, by writing a
 * placeholder student row and guardian row in unit "01". reserveNumber checks the typed length,
 * reads the number, fetches the counter through lastIssuedNumber and refuses numbers outside 1 to
 * the counter. Then, in one transaction, it asks holder() whether a student already has the number
 * and inserts the two rows only when none does. A failed transaction is checked with holder()
 * again, so a number reserved at the same moment by someone else is reported as taken rather than
 * as a save failure.
 */
#include "utilities/reservation.h"

#include "core/codelengths.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::utilities {

namespace {

const QString kUnit = QStringLiteral("01");  // where the placeholders go, whatever the working unit

// The name of the student of unit "01" holding `number`; false when none.
bool holder(QSqlDatabase db, const QString& number, QString* name, QString* error) {
  // Only the first matching row is read; the holder's name is written to `name` only when a row is
  // found.
  return uxa::db::firstRow(db, QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
                           {kUnit, number}, [&](const uxa::db::RowReader& r) { *name = r.text(0); }, error);
}

}  // namespace

bool lastIssuedNumber(const uxa::core::Scope& scope, int* last, QString* error) {
  *last = 0;
  // `error` may be null, so the reason is collected in a local string first.
  QString e;
  // Ordered by GERNUMUNI, so the counter of the lowest unit is used. With no row, *last stays 0
  // and every typed number is refused later.
  uxa::db::firstRow(scope.db(), QStringLiteral("SELECT GERULTMAT FROM UXADGER ORDER BY GERNUMUNI"), {},
                    [&](const uxa::db::RowReader& r) { *last = int(r.integer(QStringLiteral("GERULTMAT"))); }, &e);
  if (!e.isEmpty()) {
    if (error) *error = e;
    return false;
  }
  return true;
}

QString numberRefusedMessage() { return QStringLiteral("O ALUNO NÃO PODE SER CADASTRADO"); }

QString numberTakenMessage(const QString& number, const QString& name) {
  return QStringLiteral("O aluno:") + number + QStringLiteral(" - ") + QLatin1Char('\n') + name + QLatin1Char('\n') +
         QStringLiteral("  Já está Cadastrado");
}

QString reservedMessage() { return QStringLiteral("DADOS do ALUNO INSERIDOS COM SUCESSO!!!"); }

ReservationResult reserveNumber(const uxa::core::Scope& scope, const QString& typed) {
  if (const QString tooLong = uxa::core::tooLongCode({{uxa::core::CodeKind::Rgm, typed}}); !tooLong.isEmpty())
    return uxa::core::refusedResult<ReservationResult>(tooLong);
  ReservationResult result;
  bool isNumber = false;
  const int value = typed.trimmed().toInt(&isNumber);
  // Example: "123" gives 123 and "00123"; "abc" or "-4" give "00000". The number is built before
  // the range check, but it is used only after that check passes.
  const QString number = QStringLiteral("%1").arg(isNumber && value > 0 ? value : 0, 5, 10, QLatin1Char('0'));
  QSqlDatabase db = scope.db();
  int last = 0;
  if (!lastIssuedNumber(scope, &last, &result.error)) {
    result.message = uxa::db::errorMessage(uxa::db::saveFailedMessage(), result.error);
    return result;
  }
  // With a counter of 500, "500" goes on and "501" is refused.
  if (!isNumber || value <= 0 || value > last) {
    result.message = numberRefusedMessage();
    return result;
  }
  QString takenBy;
  bool taken = false;
  const bool ok = uxa::db::runInTransaction(
      db,
      [&](QString* error) {
        taken = false;
        QString e;
        // A holder found inside the transaction ends the body with success, so nothing is written
        // and the number is reported as taken below.
        if (holder(db, number, &takenBy, &e)) {
          taken = true;
          return true;
        }
        // holder() returning false with an empty reason only means "no row". A reason means the
        // read failed and the transaction is rolled back.
        if (!e.isEmpty()) {
          *error = e;
          return false;
        }
        // The NOT EXISTS select from Firebird's one-row RDB$DATABASE inserts the guardian row only
        // when none exists for that unit and code.
        return uxa::db::execute(db,
                                QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNUMCOD, ALUNOMALU) "
                                               "VALUES (?, ?, ?, 'reservado')"),
                                {kUnit, number, number}, error) &&
               uxa::db::execute(db,
                                QStringLiteral("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) "
                                               "SELECT ?, ?, 'reservado' FROM RDB$DATABASE WHERE NOT EXISTS "
                                               "(SELECT 1 FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?)"),
                                {kUnit, number, kUnit, number}, error);
      },
      &result.error);
  if (!ok) {
    // Another desktop may have reserved the number in the meantime.
    QString e;
    // When the number now has a holder, the database's reason is dropped and the holder is named
    // instead.
    if (holder(db, number, &takenBy, &e)) {
      result.error.clear();
      result.message = numberTakenMessage(number, takenBy);
      return result;
    }
    result.message = uxa::db::errorMessage(uxa::db::saveFailedMessage(), result.error);
    return result;
  }
  if (taken) {
    result.message = numberTakenMessage(number, takenBy);
    return result;
  }
  result.ok = true;
  result.message = reservedMessage();
  return result;
}

}  // namespace uxa::utilities

/*
 * Reads and writes the per-pupil observation texts of UXADFIC for the scope's unit and year,
 * choosing the FICOBS or FICOBSTRANSF column by kind. observationRgm normalises typed numbers to
 * five digits. saveObservation then checks the pupil against the roster and upserts the one column
 * in a transaction keyed on unit, year and number. Only after the commit does it write the audit
 * line for individual records. The message functions supply the texts the forms show for each
 * outcome.
 */
#include "reportcards/observations.h"

#include "core/codelengths.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::reportcards {

namespace db = uxa::db;

namespace {

// Every kind other than IndividualRecord maps to the transfer column.
QString column(ObservationKind kind) {
  return kind == ObservationKind::IndividualRecord ? QStringLiteral("FICOBS") : QStringLiteral("FICOBSTRANSF");
}

// Whether the pupil is one of the unit's and holds an enrolment in the year.
bool enrolled(const uxa::core::Scope& scope, const QString& rgm, bool* found, QString* error) {
  // found is set only when the roster read succeeds, and then means at least one pupil came back
  // for this number.
  uxa::roster::RosterQuery query;
  query.selection.choice = uxa::roster::Choice::Rgm;
  query.selection.rgm = rgm;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  *found = !pupils.isEmpty();
  return true;
}

}  // namespace

// Trims, parses and pads to five digits: " 42 " gives "00042", while "-1", "100000" or "4a" give
// an empty string.
QString observationRgm(const QString& typed) {
  bool ok = false;
  const int n = typed.trimmed().toInt(&ok);
  if (!ok || n < 0 || n > 99999) return QString();
  return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0'));
}

QString observationSavedMessage() { return QStringLiteral("DADOS GRAVADOS!"); }
QString observationNotSavedMessage() { return QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."); }
QString observationUnknownPupilMessage(const QString& typedRgm) {
  return QStringLiteral("RGM %1 não é de um aluno matriculado nesta unidade no ano letivo: a observação não foi "
                        "gravada.")
      .arg(typedRgm.trimmed());
}

bool loadObservation(const uxa::core::Scope& scope, ObservationKind kind, const QString& rgm, QString* text,
                     QString* error) {
  text->clear();
  // A number that does not fit the pupil code's length reads as an empty observation with success,
  // without querying.
  if (!uxa::core::codesFit({{uxa::core::CodeKind::Rgm, rgm}})) return true;
  QString failure;
  // Column names are the program's own; the values are bound.
  db::firstRow(scope.db(),
               QStringLiteral("SELECT %1 FROM UXADFIC WHERE FICNUMUNI = ? AND FICANOLET = ? AND FICNUMMAT = ?")
                   .arg(column(kind)),
               {scope.unit, scope.year, rgm}, [&](const db::RowReader& r) { *text = r.text(0); }, &failure);
  // An empty result set leaves text cleared and still succeeds; only a reported failure returns
  // false.
  if (!failure.isEmpty()) {
    if (error) *error = failure;
    return false;
  }
  return true;
}

bool loadObservations(const uxa::core::Scope& scope, ObservationKind kind, QHash<QString, QString>* texts,
                      QString* error) {
  texts->clear();
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT FICNUMMAT, %1 FROM UXADFIC WHERE FICNUMUNI = ? AND FICANOLET = ?").arg(column(kind)),
      {scope.unit, scope.year},
      [&](const db::RowReader& r) {
        // Rows whose column is NULL are left out, so those pupils read as having no observation.
        if (!r.isNull(column(kind))) texts->insert(r.text(0), r.text(1));
      },
      error);
}

ObservationSaveResult saveObservation(const uxa::core::Scope& scope, ObservationKind kind, const QString& typedRgm,
                                      const QString& text) {
  ObservationSaveResult result;
  const QString rgm = observationRgm(typedRgm);
  bool found = false;
  // An unparseable number gets the unknown-pupil message rather than a database error.
  if (rgm.isEmpty()) {
    result.message = observationUnknownPupilMessage(typedRgm);
    return result;
  }
  // A failed roster read is reported as a save failure with the database's text, and nothing is
  // written.
  if (!enrolled(scope, rgm, &found, &result.error)) {
    result.message = db::errorMessage(observationNotSavedMessage(), result.error);
    return result;
  }
  if (!found) {
    result.message = observationUnknownPupilMessage(typedRgm);
    return result;
  }
  // The upsert on unit, year and number creates the row or updates just this column; inside the
  // transaction, a success here means the change is committed.
  const bool written = db::runInTransaction(
      scope.db(),
      [&](QString* error) {
        return db::upsert(scope.db(), QStringLiteral("UXADFIC"),
                          {{QStringLiteral("FICNUMUNI"), scope.unit},
                           {QStringLiteral("FICANOLET"), scope.year},
                           {QStringLiteral("FICNUMMAT"), rgm},
                           {column(kind), text}},
                          {QStringLiteral("FICNUMUNI"), QStringLiteral("FICANOLET"), QStringLiteral("FICNUMMAT")},
                          error);
      },
      &result.error);
  if (!written) {
    result.message = db::errorMessage(observationNotSavedMessage(), result.error);
    return result;
  }
  // The audit line is written only after the commit, and only for individual records.
  if (kind == ObservationKind::IndividualRecord)
    scope.audit(QStringLiteral(" Gravando obs. da ficha individual  Ano:") + scope.year + QStringLiteral(" rgm:") +
                typedRgm);
  result.ok = true;
  result.message = observationSavedMessage();
  return result;
}

}  // namespace uxa::reportcards

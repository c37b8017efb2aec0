/*
 * Loads and saves the exemption marks of a class for one subject and bimester. loadExemptionSheet
 * records which of the 50 seats may be changed, which pupil holds each one and which already have
 * an exemption row. saveExemptions checks the typed marks against that sheet and turns them into
 * inserts and deletes. It runs them through runClaimedWrites, so they are applied only while each
 * changed seat still holds the pupil the sheet recorded.
 */
#include "academic/exemptions.h"

#include "academic/classgrades.h"
#include "academic/grademove.h"
#include "core/cellchecks.h"
#include "core/codelengths.h"
#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Seat;

// These key columns follow the order of the key values built in saveExemptions. The upsert pairs
// columns and values by position, so the two orders must stay the same.
const QStringList kDspColumns = {QStringLiteral("DSPNUMUNI"), QStringLiteral("DSPANOLET"), QStringLiteral("DSPNUMSER"),
                                 QStringLiteral("DSPTIPTUR"), QStringLiteral("DSPNUMCHA"), QStringLiteral("DSPCODMAT"),
                                 QStringLiteral("DSPDATBIM")};

// Seat index 0 is roll number 1.
QString rollOf(int index) { return Seat::normalRoll(QString::number(index + 1)); }

}  // namespace

bool loadExemptionSheet(const uxa::core::Scope& scope, const ClassKey& k, const QString& subject,
                        const QString& bimester, ExemptionSheet* out, QString* error) {
  *out = ExemptionSheet();
  out->classKey = k;
  out->subject = subject;
  out->bimester = bimester;
  // Codes too long for their columns give a sheet where no seat can be marked, and success.
  if (!uxa::core::codesFit(k, {{uxa::core::CodeKind::Subject, subject}})) return true;
  // A roll number outside 1 to 50 maps to no seat, so its pupils and rows are ignored.
  auto seatOf = [&](const QString& chamada) -> ExemptionSeat* {
    const auto i = rollIndex(chamada, kExemptionSeats);
    return i ? &out->seats[size_t(*i)] : nullptr;
  };
  // Only a typed enrolment other than "T" may be marked: one without a type
  // never was.
  const QString type = QStringLiteral("H.HISTIPMAT");
  uxa::roster::RosterQuery query;
  query.excludedTypes = {QStringLiteral("T")};
  query.extraColumns = {type};
  QList<uxa::roster::RosterPupil> pupils;
  // If either read fails, the load stops before any seat is marked.
  if (!readClassRoster(scope, k, query, &pupils, error) || !readSharedSeats(scope.db(), k, &out->shared, error))
    return false;
  for (const uxa::roster::RosterPupil& p : pupils)
    if (!p.value(type).isNull() && !out->shared.contains(Seat::normalRoll(p.chamada)))
      if (ExemptionSeat* s = seatOf(p.chamada)) {
        s->markable = true;
        s->rgm = p.rgm;
      }
  return uxa::db::forEachRow(
             scope.db(),
             QStringLiteral("SELECT DSPNUMCHA FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ? AND DSPNUMSER = ? "
                            "AND DSPTIPTUR = ? AND DSPCODMAT = ? AND DSPDATBIM = ?"),
             {k.unit, k.year, k.serie, k.turma, subject, bimester},
             [&](const uxa::db::RowReader& r) {
               // The exemption of a seat that no pupil may be marked at stays hidden.
               if (ExemptionSeat* s = seatOf(r.text(0)); s && s->markable) s->exempt = true;
             },
             error);
}

ExemptionSave saveExemptions(const uxa::core::Scope& scope, const ExemptionSheet& sheet,
                             const std::array<QString, kExemptionSeats>& marks) {
  if (const QString tooLong = uxa::core::tooLongCode(sheet.classKey, {{uxa::core::CodeKind::Subject, sheet.subject}});
      !tooLong.isEmpty())
    return uxa::core::refusedResult<ExemptionSave>(tooLong);
  ExemptionSave result;
  uxa::core::GridColumn mark;
  mark.kind = uxa::core::CellKind::Mark;
  mark.marks = QStringLiteral("XE");
  QList<std::pair<QString, bool>> changes;  // roll number, true to add
  for (int i = 0; i < kExemptionSeats; ++i) {
    const ExemptionSeat& seat = sheet.seats[size_t(i)];
    // Seats that cannot be marked are skipped before their box is checked, so text typed there is
    // never refused.
    if (!seat.markable) continue;
    const uxa::core::CellCheck check = uxa::core::checkCell(mark, rollOf(i), marks[size_t(i)]);
    if (!check.ok) {
      result.message = check.message;
      result.seat = i;
      return result;
    }
    // Only a change is recorded: "X" on an exempt seat, or "E" on a seat without an exemption,
    // does nothing.
    if (check.text == QLatin1String("X") && !seat.exempt) changes.append({rollOf(i), true});
    if (check.text == QLatin1String("E") && seat.exempt) changes.append({rollOf(i), false});
  }
  const ClassKey& k = sheet.classKey;
  QList<SeatClaim> claims;
  for (const auto& change : changes)
    claims << SeatClaim{change.first, sheet.seats[size_t(change.first.toInt() - 1)].rgm};
  const ClaimedSave saved = runClaimedWrites(
      scope.db(), k, claims,
      [&](QString*, QString* err) {
        for (const auto& [roll, add] : changes) {
          const QVariantList key = {k.unit, k.year, k.serie, k.turma, roll, sheet.subject, sheet.bimester};
          if (add) {
            // Another desktop may have exempted the seat meanwhile: the row is there either way.
            uxa::db::ColumnValues columns;
            for (int c = 0; c < kDspColumns.size(); ++c) columns.append({kDspColumns[c], key[c]});
            if (!uxa::db::upsert(scope.db(), QStringLiteral("UXADDSP"), columns, kDspColumns, err)) return false;
          } else if (!uxa::db::execute(scope.db(),
                                       QStringLiteral("DELETE FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ? AND "
                                                      "DSPNUMSER = ? AND DSPTIPTUR = ? AND DSPNUMCHA = ? AND "
                                                      "DSPCODMAT = ? AND DSPDATBIM = ?"),
                                       key, err)) {
            return false;
          }
        }
        return true;
      });
  // If a claim is refused or the write fails, the result carries the message and nothing is
  // counted.
  if (!takeClaimedSave(saved, gradeSaveFailedMessage(), &result)) return result;
  // The counts follow the changes list, so they are set only after the whole transaction has
  // succeeded.
  for (const auto& c : changes) ++(c.second ? result.added : result.removed);
  result.ok = true;
  return result;
}

}  // namespace uxa::academic

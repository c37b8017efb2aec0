/*
 * Reads the scope's unit particulars from UXADUNI with one query and, inside a reading run, keeps
 * the result under a key of "UXADUNI|" plus the unit code, so a whole-school print reads the row
 * once. unitCity narrows that read to the city, and ownSchoolMark gives the fixed transcript
 * school name.
 */
#include "core/school/unit.h"

#include "platform/db/sql.h"

namespace uxa::core {

bool readSchoolUnit(const Scope& scope, SchoolUnit* out, QString* error) {
  // Within a reading run (a whole-school print) the register is read once.
  uxa::db::ReadingRun* run = uxa::db::ReadingRun::of(scope.db());
  // The key carries the unit, so two units read in one run keep separate entries; outside a run
  // nothing is kept.
  std::any* kept = run ? &run->kept(QStringLiteral("UXADUNI|") + scope.unit) : nullptr;
  if (const SchoolUnit* held = kept ? std::any_cast<SchoolUnit>(kept) : nullptr) {
    *out = *held;
    return true;
  }
  SchoolUnit unit;
  unit.unit = scope.unit;
  if (!uxa::db::forEachRow(scope.db(),
                           QStringLiteral("SELECT UNIDESUNI, UNIDESEND, UNIDESBAI, UNIDESCID, UNIDESUFE, UNINUMTEL, "
                                          "UNINOMSEC, UNINOMATA FROM UXADUNI WHERE UNINUMUNI = ?"),
                           {scope.unit},
                           [&](const uxa::db::RowReader& r) {
                             unit.name = r.text(0);
                             unit.address = r.text(1);
                             unit.district = r.text(2);
                             unit.city = r.text(3);
                             unit.state = r.text(4);
                             unit.phone = r.text(5);
                             unit.secretary = r.text(6);
                             unit.director = r.text(7);
                           },
                           error))
    return false;
  // Only a read that succeeded reaches this point, so a failed one is never kept and a later call
  // in the run tries again.
  if (kept) *kept = unit;
  *out = unit;
  return true;
}

QString unitCity(const Scope& scope) {
  SchoolUnit unit;
  QString error;
  // The error text is dropped: a failed read and a city left empty both come back as an empty
  // string.
  return readSchoolUnit(scope, &unit, &error) ? unit.city : QString();
}

QString ownSchoolMark() { return QStringLiteral("KOVELA"); }

}  // namespace uxa::core

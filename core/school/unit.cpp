#include "core/school/unit.h"

#include "platform/db/sql.h"

namespace uxa::core {

bool readSchoolUnit(const Scope& scope, SchoolUnit* out, QString* error) {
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
  *out = unit;
  return true;
}

QString unitCity(const Scope& scope) {
  SchoolUnit unit;
  QString error;
  return readSchoolUnit(scope, &unit, &error) ? unit.city : QString();
}

QString ownSchoolMark() { return QStringLiteral("KOVELA"); }

}  // namespace uxa::core

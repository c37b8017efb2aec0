#pragma once
// The small demo school (tools/demo) as a test database, its template built
// once and shared by every test that asks for it. A test that includes this
// links uxa_demo.
#include <QSqlDatabase>
#include <QString>

#include "tests/support/testdatabase.h"
#include "tools/demo/demo.h"

namespace uxa::test {

inline bool fillSmallDemo(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, uxa::demo::Size::Small, uxa::demo::kDefaultSeed, error);
}

inline QString smallDemoKey() { return uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed); }

}  // namespace uxa::test

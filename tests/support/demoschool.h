#pragma once
// The demo school (tools/demo) as a test database, its template built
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

// A demo school of another size, under its own template.
inline QString demoKey(uxa::demo::Size size) { return uxa::demo::fixtureKey(size, uxa::demo::kDefaultSeed); }
inline ContentFunction demoFill(uxa::demo::Size size) {
  return [size](QSqlDatabase db, QString* error) {
    return uxa::demo::generate(db, size, uxa::demo::kDefaultSeed, error);
  };
}

}  // namespace uxa::test

#pragma once
// The demo school: a fictional school with two units and three school years
// (2024, 2025, 2026), filled with registers, users, curriculum grids, students
// with their guardians, enrolments, bimester grades with recovery grades and
// absences, lessons given, exemptions and the final results of the years that
// are over. The same size and seed always give the same rows, so the small
// school serves as a test fixture and the large one as a benchmark.
#include <QMap>
#include <QSqlDatabase>
#include <QString>

namespace uxa::demo {

enum class Size {
  Small,    // a few dozen students in a handful of classes: a fast test fixture
  Default,  // about 600 students
  Large,    // about 2,000 students, for benchmarks
  Huge,     // the large school four times over (four times its classes), for memory benchmarks
};

// Rows of every table of the schema, as counted after a generation.
struct Counts {
  QMap<QString, int> rows;  // table name -> number of rows

  int of(const QString& table) const { return rows.value(table); }
  int students() const { return of(QStringLiteral("UXADALU")); }
  int guardians() const { return of(QStringLiteral("UXADRES")); }
  int enrolments() const { return of(QStringLiteral("UXADHIS")); }
  int grades() const { return of(QStringLiteral("UXADMED")); }
  int total() const;
};

// "small", "default", "large", "huge" (letter case ignored).
bool parseSize(const QString& text, Size* size);
QString sizeName(Size size);

// The seed used when none is given.
constexpr quint32 kDefaultSeed = 2026;

// Fills `db`, an open connection to a database that holds every table of the
// schema and no rows, with the demo school. Each table batch is written in
// one transaction; on failure the open batch is rolled back and `error` says
// which table failed and why. `counts`, when given, receives the rows of
// every table.
bool generate(QSqlDatabase db, Size size, quint32 seed, QString* error, Counts* counts = nullptr);

// Creates `<dir>/uxa.fdb` from the schema script (the folder is created when
// missing), fills it with generate() and writes `<dir>/caminho.txt` (the
// absolute path of the database, CR LF) and `<dir>/uxa.ini` (the project's
// settings file). Refuses, changing nothing, when `<dir>/uxa.fdb` exists.
bool createDemoDatabase(const QString& dir, Size size, quint32 seed, QString* error,
                        Counts* counts = nullptr);

// A name under which tests may cache a generated database (the test
// support's TestDatabase key): it changes with the size, the seed and every
// build of the generator, so a cached copy never outlives the code that made it.
QString fixtureKey(Size size, quint32 seed);

// Counts the rows of every table of the schema.
bool countRows(QSqlDatabase db, Counts* counts, QString* error);

}  // namespace uxa::demo

/*
 * Tests of the demonstration-school generator, reached two ways. DemoDir runs createDemoDatabase
 * into a new temporary folder, then reads the caminho.txt and uxa.ini it wrote and opens the
 * database under a unique connection name. The DemoSchool fixture instead asks TestDatabase for a
 * copy of a template filled once by generate with the same size and seed. The tests then read back
 * through count, scalar and digest to check reproducibility by seed, row counts, unit columns,
 * references between tables, counters, code widths, grade storage, users and the keys.
 */
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

#include "platform/db/connection.h"
#include "platform/db/sql.h"
#include "schema/schema.h"
#include "tests/support/clientcalls.h"
#include "tests/support/testdatabase.h"
#include "tools/demo/demo.h"

using uxa::db::scalar;
using uxa::demo::Size;

namespace {

// The demonstration tool runs from the command line and shows no window, and
// these tests only read back what it made: no call here is a window's.
const uxa::test::UncheckedClientCalls toolCalls;

// Shared by the cached fixture (through fillSmall) and by DemoDir, so DemoDir(kSeed) must
// reproduce the fixture's rows exactly, while kSeed + 1 serves as the other seed.
constexpr quint32 kSeed = 7;

// A small demo school created with createDemoDatabase in its own folder.
struct DemoDir {
  // QTemporaryDir replaces XXXXXX with a unique suffix and removes the folder as a member after
  // the destructor body has run, so the connection is closed before its database file is deleted.
  QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/uxa-demo-test-XXXXXX")};
  // Empty on success; otherwise it holds the message of the first step that failed (creation,
  // reading settings or opening). Tests check it before using db().
  QString error;
  uxa::demo::Counts counts;
  // Stays empty when creation or reading the settings failed, and the destructor then closes
  // nothing.
  QString connection;

  // Reads the settings back from the very folder just written, so the connection goes through the
  // written files rather than a path known in advance. Each failed step returns at once.
  explicit DemoDir(quint32 seed) {
    if (!uxa::demo::createDemoDatabase(dir.path(), Size::Small, seed, &error, &counts)) return;
    uxa::db::ConnectionSettings settings;
    QString message;
    if (!uxa::db::readSettings(dir.path(), &settings, &message)) {
      error = message;
      return;
    }
    // A UUID per instance keeps Qt's named connections apart when two DemoDirs live alongside the
    // fixture's own connection, as in TheSameSeedGivesTheSameRowsAndAnotherSeedOthers.
    connection = QStringLiteral("demo-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    if (!uxa::db::openDatabase(settings, connection, &message).isOpen()) error = message;
  }
  ~DemoDir() {
    if (!connection.isEmpty()) uxa::db::closeDatabase(connection);
  }
  // Passing false fetches the registered connection without trying to open it again. An unknown
  // name yields an invalid QSqlDatabase.
  QSqlDatabase db() const { return QSqlDatabase::database(connection, false); }
};

// Every row of every table as text, independent of the order the rows are stored in.
QByteArray digest(QSqlDatabase db) {
  // Per table, in tableNames order: each row becomes its fields joined by '|', the rows are
  // sorted, and the table name is hashed followed by the newline-joined rows. The name keeps one
  // table's rows from running into the next.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  for (const QString& table : uxa::schema::tableNames()) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    // EXPECT rather than ASSERT, because gtest's ASSERT macros work only in functions that return
    // void. A failed SELECT adds only the table's name to the hash.
    EXPECT_TRUE(q.exec(QStringLiteral("SELECT * FROM %1").arg(table))) << q.lastError().text().toStdString();
    QStringList rows;
    while (q.next()) {
      QStringList fields;
      for (int i = 0; i < q.record().count(); ++i) {
        const QVariant v = q.value(i);
        // "<null>" keeps NULL apart from an empty string. Doubles are written with 17 significant
        // digits so any difference in stored value shows, datetimes keep their milliseconds, and
        // blobs are written as hex.
        if (v.isNull()) fields << QStringLiteral("<null>");
        else if (v.typeId() == QMetaType::Double) fields << QString::number(v.toDouble(), 'g', 17);
        else if (v.typeId() == QMetaType::QDateTime) fields << v.toDateTime().toString(Qt::ISODateWithMs);
        else if (v.typeId() == QMetaType::QByteArray) fields << QString::fromLatin1(v.toByteArray().toHex());
        else fields << v.toString();
      }
      rows << fields.join(QLatin1Char('|'));
    }
    // Sorting makes the digest independent of storage order: the same rows inserted in another
    // order give the same hash.
    rows.sort();
    hash.addData(table.toUtf8());
    hash.addData(rows.join(QLatin1Char('\n')).toUtf8());
  }
  return hash.result();
}

// The first value of the first row, converted with toInt. A failed query records a failure naming
// the SQL. Also used for single non-count values such as GERULTMAT, where a text like "00012"
// becomes 12.
int count(QSqlDatabase db, const QString& sql, const QVariantList& values = {}) {
  QString error;
  const QVariant v = scalar(db, sql, values, &error);
  EXPECT_TRUE(error.isEmpty()) << sql.toStdString() << ": " << error.toStdString();
  return v.toInt();
}

// Builds the pattern from UTF-8 so accented letters such as Á and Ã reach the database as those
// characters.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// The content function for TestDatabase, with the same size and seed as DemoDir, so the template
// and a fresh run are meant to hold identical rows.
bool fillSmall(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, Size::Small, kSeed, error);
}

// A copy of the small school, generated once per build and cached by the test support.
class DemoSchool : public ::testing::Test {
 protected:
  void SetUp() override {
    // fixtureKey names both size and seed, so the template is generated once and each test works
    // on its own copy. Tests that insert rows therefore affect no other test.
    tdb_ = std::make_unique<uxa::test::TestDatabase>(uxa::demo::fixtureKey(Size::Small, kSeed), fillSmall);
    ASSERT_TRUE(tdb_->ok()) << tdb_->error().toStdString();
  }
  QSqlDatabase db() const { return tdb_->db(); }

  std::unique_ptr<uxa::test::TestDatabase> tdb_;
};

}  // namespace

// createDemoDatabase: the database, caminho.txt and uxa.ini in a new folder.
TEST(DemoFolder, HoldsTheDatabaseWithItsConnectionFileAndSettings) {
  QElapsedTimer timer;
  timer.start();
  DemoDir demo(kSeed);
  ASSERT_TRUE(demo.error.isEmpty()) << demo.error.toStdString();
  // Records the creation time in the gtest output as the property create_small_ms.
  RecordProperty("create_small_ms", int(timer.elapsed()));
  const QDir dir(demo.dir.path());
  const QString fdb = QFileInfo(dir.absoluteFilePath(QStringLiteral("uxa.fdb"))).absoluteFilePath();

  QFile caminho(dir.filePath(QStringLiteral("caminho.txt")));
  ASSERT_TRUE(caminho.open(QIODevice::ReadOnly));
  // caminho.txt must hold exactly the absolute database path, in the file-system encoding,
  // followed by CRLF.
  EXPECT_EQ(caminho.readAll(), QFile::encodeName(fdb) + "\r\n");
  QFile ini(dir.filePath(QStringLiteral("uxa.ini")));
  QFile source(uxa::test::sourceDir() + QStringLiteral("/config/uxa.ini"));
  ASSERT_TRUE(ini.open(QIODevice::ReadOnly));
  ASSERT_TRUE(source.open(QIODevice::ReadOnly));
  // The written uxa.ini must be a byte-for-byte copy of config/uxa.ini from the source tree.
  EXPECT_EQ(ini.readAll(), source.readAll());
  // No read or write bit for group or others may be set. Owner bits are masked out and not
  // checked.
  EXPECT_EQ(ini.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup |
                                  QFileDevice::WriteOther),
            QFileDevice::Permissions())
      << "uxa.ini holds the database password";

  // The counts describe every table as it is.
  const uxa::demo::Counts& c = demo.counts;
  // One Counts entry per schema table, and each entry must equal a live COUNT(*) of that table.
  EXPECT_EQ(c.rows.size(), uxa::schema::tableNames().size());
  for (auto it = c.rows.constBegin(); it != c.rows.constEnd(); ++it)
    EXPECT_EQ(count(demo.db(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(it.key())), it.value())
        << it.key().toStdString();

  // A second run into the same folder changes nothing.
  const qint64 size = QFileInfo(fdb).size();
  QString error;
  // A second run into the occupied folder, even with another seed, must fail with a message and
  // leave both the file size and the student count unchanged.
  EXPECT_FALSE(uxa::demo::createDemoDatabase(demo.dir.path(), Size::Small, kSeed + 1, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(QFileInfo(fdb).size(), size);
  EXPECT_EQ(count(demo.db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU")), c.students());
}

TEST_F(DemoSchool, TheSameSeedGivesTheSameRowsAndAnotherSeedOthers) {
  DemoDir same(kSeed);
  ASSERT_TRUE(same.error.isEmpty()) << same.error.toStdString();
  DemoDir other(kSeed + 1);
  ASSERT_TRUE(other.error.isEmpty()) << other.error.toStdString();
  // Three databases: the fixture's copy, a fresh run with kSeed and one with kSeed + 1. Equal
  // seeds must give equal digests, and different seeds different ones.
  const QByteArray mine = digest(db());
  EXPECT_EQ(digest(same.db()), mine);
  EXPECT_NE(digest(other.db()), mine);
}

TEST_F(DemoSchool, EveryTableButTheWorkTablesHasRows) {
  uxa::demo::Counts c;
  QString error;
  ASSERT_TRUE(uxa::demo::countRows(db(), &c, &error)) << error.toStdString();
  // A few dozen students in a handful of classes.
  EXPECT_GE(c.students(), 24);
  EXPECT_LE(c.students(), 150);
  EXPECT_LE(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADSES")), 8);
  // ETIQ, OCORREN and UXADEST must be empty. Every other table counted must have at least one row.
  for (auto it = c.rows.constBegin(); it != c.rows.constEnd(); ++it) {
    // The known desktops are made by a login, not by the demo.
    if (it.key() == QLatin1String("ETIQ") || it.key() == QLatin1String("OCORREN") ||
        it.key() == QLatin1String("UXADEST"))
      EXPECT_EQ(it.value(), 0) << it.key().toStdString();
    else
      EXPECT_GT(it.value(), 0) << it.key().toStdString();
  }
}

TEST_F(DemoSchool, EveryUnitColumnHoldsOneOfTheTwoUnits) {
  // Pairs of table and unit column. UXADOCO and UXADALOC use a column named UNIDADE instead of the
  // usual prefix-plus-NUMUNI name.
  const char* const columns[][2] = {
      {"UXADUNI", "UNINUMUNI"},  {"UXADPAR", "PARNUMUNI"},  {"UXADUSU", "USUNUMUNI"},  {"UXADMOD", "MODNUMUNI"},
      {"UXADLOG", "LOGNUMUNI"},  {"UXADGER", "GERNUMUNI"},  {"UXADCLA", "CLANUMUNI"},  {"UXADSES", "SESNUMUNI"},
      {"UXADARE", "ARENUMUNI"},  {"UXADMAT", "MATNUMUNI"},  {"UXADPRO", "PRONUMUNI"},  {"UXADGRD", "GRDNUMUNI"},
      {"UXADCHO", "CHONUMUNI"},  {"UXADALU", "ALUNUMUNI"},  {"UXADRES", "RESNUMUNI"},  {"UXADHIS", "HISNUMUNI"},
      {"UXADFIC", "FICNUMUNI"},  {"UXADMED", "MEDNUMUNI"},  {"UXADAUL", "AULNUMUNI"},  {"UXADDSP", "DSPNUMUNI"},
      {"UXADATA", "ATANUMUNI"},  {"UXADOUT", "OUTNUMUNI"},  {"UXADNOT", "NOTNUMUNI"},  {"UXADOBH2", "OBH2NUMUNI"},
      {"UXADOCO", "UNIDADE"},    {"UXADALOC", "UNIDADE"},   {"UXADPROT", "PROTNUMUNI"}, {"UXADCAR", "CARNUMUNI"},
      {"UXADMOE", "MOENUMUNI"}};
  for (const auto& c : columns) {
    // Both %2 markers take the column. The IS NULL test is needed because NOT IN against a NULL is
    // unknown, so a NULL unit would otherwise go uncounted.
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IS NULL OR %2 NOT IN (?, ?)")
                            .arg(QLatin1String(c[0]), QLatin1String(c[1]));
    EXPECT_EQ(count(db(), sql, {QStringLiteral("01"), QStringLiteral("02")}), 0) << c[0];
  }
  // Both units have students and grades.
  for (const char* unit : {"01", "02"}) {
    // Students and grades must exist in both "01" and "02", not merely be allowed there.
    EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ?"), {QLatin1String(unit)}), 0);
    EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADMED WHERE MEDNUMUNI = ?"), {QLatin1String(unit)}), 0);
  }
}

TEST_F(DemoSchool, RowsPointToRowsThatExist) {
  struct Case {
    const char* what;
    // Each query counts the rows whose target is missing, and every count must be zero. The
    // teacher check skips grid rows with a NULL GRDCODPRO, since a grid row need not have a
    // teacher.
    const char* orphans;  // counts the rows whose target is missing
  };
  const Case cases[] = {
      {"enrolment without student",
       "SELECT COUNT(*) FROM UXADHIS H WHERE NOT EXISTS (SELECT 1 FROM UXADALU A "
       "WHERE A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT)"},
      {"student without guardian",
       "SELECT COUNT(*) FROM UXADALU A WHERE NOT EXISTS (SELECT 1 FROM UXADRES R "
       "WHERE R.RESNUMUNI = A.ALUNUMUNI AND R.RESNUMCOD = A.ALUNUMCOD)"},
      {"guardian code copy differs", "SELECT COUNT(*) FROM UXADALU WHERE ALUNUMRES <> ALUNUMCOD"},
      {"enrolment in an unknown série",
       "SELECT COUNT(*) FROM UXADHIS H WHERE NOT EXISTS (SELECT 1 FROM UXADCLA C "
       "WHERE C.CLANUMUNI = H.HISNUMUNI AND C.CLACODSER = H.HISNUMSER)"},
      {"enrolment in an unknown class",
       "SELECT COUNT(*) FROM UXADHIS H WHERE NOT EXISTS (SELECT 1 FROM UXADSES S "
       "WHERE S.SESNUMUNI = H.HISNUMUNI AND S.SESNUMSER = H.HISNUMSER AND S.SESTIPTUR = H.HISTIPTUR)"},
      {"grade of no enrolled student at that class position",
       "SELECT COUNT(*) FROM UXADMED M WHERE NOT EXISTS (SELECT 1 FROM UXADHIS H "
       "WHERE H.HISNUMUNI = M.MEDNUMUNI AND H.HISANOLET = M.MEDDATLET AND H.HISNUMSER = M.MEDNUMSER "
       "AND H.HISTIPTUR = M.MEDTIPTUR AND H.HISNUMCHA = M.MEDNUMCHA AND H.HISNUMMAT = M.MEDNUMMAT)"},
      {"grade of a subject outside the class grid",
       "SELECT COUNT(*) FROM UXADMED M WHERE NOT EXISTS (SELECT 1 FROM UXADGRD G "
       "WHERE G.GRDNUMUNI = M.MEDNUMUNI AND G.GRDANOLET = M.MEDDATLET AND G.GRDNUMSER = M.MEDNUMSER "
       "AND G.GRDTIPTUR = M.MEDTIPTUR AND G.GRDCODMAT = M.MEDCODMAT)"},
      {"exemption of no enrolled position",
       "SELECT COUNT(*) FROM UXADDSP D WHERE NOT EXISTS (SELECT 1 FROM UXADHIS H "
       "WHERE H.HISNUMUNI = D.DSPNUMUNI AND H.HISANOLET = D.DSPANOLET AND H.HISNUMSER = D.DSPNUMSER "
       "AND H.HISTIPTUR = D.DSPTIPTUR AND H.HISNUMCHA = D.DSPNUMCHA)"},
      {"final result of no enrolled position",
       "SELECT COUNT(*) FROM UXADATA T WHERE NOT EXISTS (SELECT 1 FROM UXADHIS H "
       "WHERE H.HISNUMUNI = T.ATANUMUNI AND H.HISANOLET = T.ATADATLET AND H.HISNUMSER = T.ATANUMSER "
       "AND H.HISTIPTUR = T.ATATIPTUR AND H.HISNUMCHA = T.ATANUMCHA)"},
      {"grid subject not registered",
       "SELECT COUNT(*) FROM UXADGRD G WHERE NOT EXISTS (SELECT 1 FROM UXADMAT M "
       "WHERE M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT)"},
      {"grid teacher not registered",
       "SELECT COUNT(*) FROM UXADGRD G WHERE G.GRDCODPRO IS NOT NULL AND NOT EXISTS (SELECT 1 FROM UXADPRO P "
       "WHERE P.PRONUMUNI = G.GRDNUMUNI AND P.PRONUMCOD = G.GRDCODPRO)"},
      {"transcript grade without transcript year",
       "SELECT COUNT(*) FROM UXADNOT N WHERE NOT EXISTS (SELECT 1 FROM UXADOUT O WHERE O.OUTNUMUNI = N.NOTNUMUNI "
       "AND O.OUTNUMMAT = N.NOTNUMMAT AND O.OUTANOLET = N.NOTANOLET AND O.OUTNUMSER = N.NOTNUMSER)"},
      {"transcript year of an unknown student",
       "SELECT COUNT(*) FROM UXADOUT O WHERE NOT EXISTS (SELECT 1 FROM UXADALU A "
       "WHERE A.ALUNUMUNI = O.OUTNUMUNI AND A.ALUNUMMAT = O.OUTNUMMAT)"},
      {"teacher user of an unknown teacher",
       "SELECT COUNT(*) FROM UXADUSU U WHERE U.USUGRUPO = 'PRO' AND NOT EXISTS (SELECT 1 FROM UXADPRO P "
       "WHERE P.PRONUMUNI = U.USUNUMUNI AND P.PRONUMCOD = U.USUCODPRO)"},
  };
  for (const Case& c : cases) EXPECT_EQ(count(db(), QString::fromUtf8(c.orphans)), 0) << c.what;
}

TEST_F(DemoSchool, TheCounterRowIsAtTheLastNumbersIssued) {
  // Exactly one counter row, so the single-value reads below are unambiguous.
  ASSERT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADGER")), 1);
  const int lastRgm = count(db(), QStringLiteral("SELECT GERULTMAT FROM UXADGER"));
  const int lastGuardian = count(db(), QStringLiteral("SELECT GERULTCOD FROM UXADGER"));
  int maxRgm = 0, maxGuardian = 0;
  QSqlQuery q(db());
  // The same query object is reused for the second SELECT. Each code is converted with toInt, so
  // the maximum is numeric: "00100" beats "00099".
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT ALUNUMMAT FROM UXADALU")));
  while (q.next()) maxRgm = std::max(maxRgm, q.value(0).toInt());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT RESNUMCOD FROM UXADRES")));
  while (q.next()) maxGuardian = std::max(maxGuardian, q.value(0).toInt());
  EXPECT_EQ(lastRgm, maxRgm);
  EXPECT_EQ(lastGuardian, maxGuardian);
  // The parameters of the last year of unit "01" show the same numbers.
  EXPECT_EQ(count(db(), QStringLiteral("SELECT PARULTMAT FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                  {QStringLiteral("01"), QStringLiteral("2026")}),
            lastRgm);
  // A number issued and given up: below the counter, held by no student.
  EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMMAT = ?"), {QStringLiteral("00007")}), 0);
}

TEST_F(DemoSchool, CodesHaveTheirFixedWidths) {
  struct Case {
    const char* sql;
    const char* pattern;
  };
  // Every pattern is anchored at both ends, so the whole value must match. For example, HISNUMCHA
  // accepts 01 to 50, ATADATBIM only "00", and CLACODSER only the listed série codes.
  const Case cases[] = {
      {"SELECT ALUNUMMAT FROM UXADALU", "^\\d{5}$"},
      {"SELECT ALUNUMCOD FROM UXADALU", "^\\d{5}$"},
      {"SELECT RESNUMCOD FROM UXADRES", "^\\d{5}$"},
      {"SELECT HISNUMCHA FROM UXADHIS", "^(0[1-9]|[1-4]\\d|50)$"},
      {"SELECT HISANOLET FROM UXADHIS", "^202[4-6]$"},
      {"SELECT HISTIPMAT FROM UXADHIS", "^[NBDFST]$"},
      {"SELECT MEDDATBIM FROM UXADMED", "^0[1-6]$"},
      {"SELECT MEDCODMAT FROM UXADMED", "^\\d{3}$"},
      {"SELECT MATCODMAT FROM UXADMAT", "^\\d{3}$"},
      {"SELECT PRONUMCOD FROM UXADPRO", "^\\d{3}$"},
      {"SELECT OCONUMCOD FROM UXADOCO", "^\\d{3}$"},
      {"SELECT ARECODARE FROM UXADARE", "^\\d{2}$"},
      {"SELECT DSPDATBIM FROM UXADDSP", "^0[1-4]$"},
      {"SELECT ATADATBIM FROM UXADATA", "^00$"},
      {"SELECT CLACODSER FROM UXADCLA", "^(N[1-5]|J[12]|[1-9]S|[1-3]C|[1-4]M)$"},
      {"SELECT USUSENHA FROM UXADUSU", "^[A-Z0-9]{1,5}$"},
  };
  for (const Case& c : cases) {
    const QRegularExpression re(QString::fromLatin1(c.pattern));
    QSqlQuery q(db());
    ASSERT_TRUE(q.exec(QString::fromLatin1(c.sql))) << c.sql;
    int rows = 0;
    while (q.next()) {
      ++rows;
      EXPECT_TRUE(re.match(q.value(0).toString()).hasMatch()) << c.sql << ": " << q.value(0).toString().toStdString();
    }
    // Requiring at least one row stops an empty table from passing the pattern check without
    // testing anything.
    EXPECT_GT(rows, 0) << c.sql;
  }
}

TEST_F(DemoSchool, GradesAreStoredAsTheClassGradeEntryStoresThem) {
  QSqlQuery q(db());
  ASSERT_TRUE(q.exec(QStringLiteral("SELECT MEDVALNOT, MEDNOTREC, MEDFALME1 FROM UXADMED")));
  int realZeros = 0, recoveries = 0;
  while (q.next()) {
    // Columns 0 and 1 must lie between 0 and 10 with one decimal: 7.5 gives 75, within 1e-6 of its
    // rounding, while 7.25 gives 72.5 and fails. Column 2, the absences, must not be negative.
    for (int i = 0; i < 2; ++i) {
      const double v = q.value(i).toDouble();
      EXPECT_GE(v, 0.0);
      EXPECT_LE(v, 10.0);
      EXPECT_NEAR(v * 10, std::round(v * 10), 1e-6) << "not one decimal: " << v;
    }
    // An actual zero is stored as 0.1, so a grade of 0.1 counts as a real zero. It is compared
    // with a tolerance because the value is a double.
    if (std::abs(q.value(0).toDouble() - 0.1) < 1e-9) ++realZeros;
    if (q.value(1).toDouble() > 0) ++recoveries;
    EXPECT_GE(q.value(2).toInt(), 0);
  }
  EXPECT_GT(realZeros, 0) << "an actual zero is stored as 0.1";
  EXPECT_GT(recoveries, 0);
  // Bimesters 01 to 05 must each have grades. 06 is allowed by the width pattern but not required.
  for (const char* bim : {"01", "02", "03", "04", "05"})
    EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADMED WHERE MEDDATBIM = ?"), {QLatin1String(bim)}), 0)
        << bim;
  // Exempt positions have no grade of the exempt subject and bimester.
  EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADDSP D JOIN UXADMED M ON M.MEDNUMUNI = D.DSPNUMUNI "
                                       "AND M.MEDDATLET = D.DSPANOLET AND M.MEDNUMSER = D.DSPNUMSER AND "
                                       "M.MEDTIPTUR = D.DSPTIPTUR AND M.MEDNUMCHA = D.DSPNUMCHA AND "
                                       "M.MEDCODMAT = D.DSPCODMAT AND M.MEDDATBIM = D.DSPDATBIM")),
            0);
}

TEST_F(DemoSchool, HoldsTheUsersYearsAndNamesTheProgramNeeds) {
  // The administrator of unit 01 may open every program.
  EXPECT_EQ(scalar(db(), QStringLiteral("SELECT USUPGMS FROM UXADUSU WHERE USUNUMUNI = ? AND USUSENHA = ?"),
                   {QStringLiteral("01"), QStringLiteral("ADMIN")})
                .toString(),
            QString(120, QLatin1Char('S')));
  EXPECT_EQ(scalar(db(), QStringLiteral("SELECT USUDESUSU FROM UXADUSU WHERE USUNUMUNI = ? AND USUSENHA = ?"),
                   {QStringLiteral("01"), QStringLiteral("ADMIN")})
                .toString(),
            QStringLiteral("ADMINISTRADOR"));
  EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADUSU WHERE USUGRUPO = ? AND USUPGMS LIKE ?"),
                  {QStringLiteral("SEC"), QStringLiteral("%N%")}),
            0);
  // The password alone identifies a user within a unit.
  EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM (SELECT USUNUMUNI, USUSENHA FROM UXADUSU "
                                       "GROUP BY USUNUMUNI, USUSENHA HAVING COUNT(*) > 1)")),
            0);
  EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADUSU WHERE USUSENHA <> UPPER(USUSENHA)")), 0);
  // Unit 01 has exactly one parameter row for each of the years 2024, 2025 and 2026.
  for (const char* year : {"2024", "2025", "2026"})
    EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                    {QStringLiteral("01"), QLatin1String(year)}),
              1)
        << year;
  // Names with an apostrophe and with accented capitals must be present, so tests of text handling
  // have data to work on.
  EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU LIKE ?"),
                  {text("%D'ÁVILA%")}),
            0);
  EXPECT_GT(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU LIKE ? OR ALUNOMALU LIKE ?"),
                  {text("%Ã%"), text("%É%")}),
            0);
}

// The keys of the schema hold for the demo rows: a second row with the key of
// an existing one is refused, and the medical form (no school year) lives
// beside the yearly remarks of the same student.
TEST_F(DemoSchool, TheDatabaseRefusesASecondRowWithTheSameKey) {
  struct Case {
    const char* table;
    const char* copy;  // inserts a copy of the key of an existing row
  };
  // Each statement copies the key columns of the first existing row using Firebird's SELECT FIRST,
  // so it must fail on a duplicate key. For UXADFIC only a row with an empty FICANOLET, the
  // medical form, is copied.
  const Case cases[] = {
      {"UXADALU", "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT) SELECT FIRST 1 ALUNUMUNI, ALUNUMMAT FROM UXADALU"},
      {"UXADHIS", "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET) "
                  "SELECT FIRST 1 HISNUMUNI, HISNUMMAT, HISANOLET FROM UXADHIS"},
      {"UXADMED", "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM) "
                  "SELECT FIRST 1 MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM FROM UXADMED"},
      {"UXADGRD", "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                  "SELECT FIRST 1 GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT FROM UXADGRD"},
      {"UXADNOT", "INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT) "
                  "SELECT FIRST 1 NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT FROM UXADNOT"},
      {"UXADFIC", "INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT) "
                  "SELECT FIRST 1 FICNUMUNI, FICNUMMAT FROM UXADFIC WHERE FICANOLET = ''"},
      {"UXADCAR", "INSERT INTO UXADCAR (CARNUMUNI, CARANOLET, CARNUMMAT, CARNUMPAR, CARTIPPAG) "
                  "SELECT FIRST 1 CARNUMUNI, CARANOLET, CARNUMMAT, CARNUMPAR, CARTIPPAG FROM UXADCAR"},
  };
  for (const Case& c : cases) {
    QSqlQuery q(db());
    EXPECT_FALSE(q.exec(QString::fromLatin1(c.copy))) << c.table;
  }

  // A medical form row for a student who so far has only a yearly remark row.
  const QVariant rgm = scalar(db(), QStringLiteral(
      "SELECT FIRST 1 F.FICNUMMAT FROM UXADFIC F WHERE F.FICANOLET <> '' AND NOT EXISTS "
      "(SELECT 1 FROM UXADFIC M WHERE M.FICNUMUNI = F.FICNUMUNI AND M.FICNUMMAT = F.FICNUMMAT AND M.FICANOLET = '')"));
  // Picks a student who has only yearly remark rows, so the insert below creates the student's
  // first medical-form row beside them.
  ASSERT_TRUE(rgm.isValid()) << "the demo has yearly remarks of students without a medical form";
  const QVariant unit = scalar(db(), QStringLiteral("SELECT FIRST 1 FICNUMUNI FROM UXADFIC WHERE FICNUMMAT = ?"), {rgm});
  QString error;
  // The insert leaves out FICANOLET. The count that follows expects it to be the student's one row
  // with an empty FICANOLET.
  ASSERT_TRUE(uxa::db::execute(db(), QStringLiteral("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICQUES01) VALUES (?, ?, ?)"),
                               {unit, rgm, QStringLiteral("N")}, &error))
      << error.toStdString();
  EXPECT_EQ(count(db(), QStringLiteral("SELECT COUNT(*) FROM UXADFIC WHERE FICNUMMAT = ? AND FICANOLET = ''"), {rgm}), 1);
  // An imported booklet row may lack its type; the same instalment again is refused.
  const QString booklet = QStringLiteral("INSERT INTO UXADCAR (CARNUMUNI, CARANOLET, CARNUMMAT, CARNUMPAR) VALUES (?, ?, ?, ?)");
  // An instalment without CARTIPPAG is accepted the first time, and the same values are refused
  // the second time.
  const QVariantList instalment{QStringLiteral("01"), QStringLiteral("2010"), QStringLiteral("00001"), QStringLiteral("01")};
  EXPECT_TRUE(uxa::db::execute(db(), booklet, instalment, &error)) << error.toStdString();
  EXPECT_FALSE(uxa::db::execute(db(), booklet, instalment, &error));
}

// The generator fills an empty database; a second run is refused whole.
TEST(DemoGenerate, FillsAnEmptyDatabaseOnce) {
  // An empty database with every table and no content function, so generate runs on it directly.
  uxa::test::TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  QString error;
  uxa::demo::Counts counts;
  ASSERT_TRUE(uxa::demo::generate(tdb.db(), Size::Small, kSeed, &error, &counts)) << error.toStdString();
  // A second generation into the same database is refused by the keys and rolled back.
  EXPECT_FALSE(uxa::demo::generate(tdb.db(), Size::Small, kSeed, &error));
  EXPECT_EQ(count(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM UXADALU")), counts.students());
}

TEST(DemoGenerate, ParsesSizeNames) {
  // parseSize ignores case and surrounding spaces, and sizeName returns the trimmed, lower-case
  // form. For example, " LARGE " becomes Size::Large and then "large".
  const std::pair<const char*, Size> cases[] = {
      {"small", Size::Small}, {"Default", Size::Default}, {" LARGE ", Size::Large}, {"Huge", Size::Huge}};
  for (const auto& c : cases) {
    Size s = Size::Small;
    EXPECT_TRUE(uxa::demo::parseSize(QLatin1String(c.first), &s)) << c.first;
    EXPECT_EQ(s, c.second) << c.first;
    EXPECT_EQ(uxa::demo::sizeName(s), QString::fromLatin1(c.first).trimmed().toLower());
  }
  Size s;
  // An unknown name such as "enorme" is rejected.
  EXPECT_FALSE(uxa::demo::parseSize(QStringLiteral("enorme"), &s));
}

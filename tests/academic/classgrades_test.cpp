// The class-grade store on a real database: typed grades as stored (no grade,
// the real zero, exemptions, lessons given), one unit only, and a save that
// writes every row or none.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <functional>

#include "academic/classgrades.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transactionstart.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/testdatabase.h"

using namespace uxa::academic;
using uxa::core::Decimal;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

// Class 5S A of 2025 in unit 01, and a class of the same name in unit 02 that
// holds the same student number under another name.
bool classContent(QSqlDatabase db, QString* error) {
  // The pupil's register type is a parameter here. Seat 03's pupil gets 'O', the only difference
  // that the seat test ties to listed() being false.
  const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
      "VALUES (?, ?, '2025', '5S', 'A', ?, ?)");
  // MEDVALNOT, MEDNOTREC and MEDFALME1 are the grade, recovery and absences that the typed-grade
  // cases read back. Bimester is a parameter, unlike in the class fixture of carddata.
  const QString med = QStringLiteral(
      "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
      "MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES (?, '2025', '5S', 'A', ?, ?, ?, ?, ?, ?, ?)");
  const QVariant null;
  // Seat 02's HISTIPMAT 'T' is the transfer that makes it non-editable. Unit 02 reuses pupil 00001
  // and seat 01 with other values, so any leak across units shows up. The UXADDSP row exempts seat
  // 01 from 001 in bimester 02. The second lesson row belongs to unit 02, so 01/001/02 counts 0
  // lessons.
  return exec(db, alu, {"01", "00001", "ANA LIMA", "N"}, error) &&
         exec(db, alu, {"01", "00002", "BRUNO COSTA", "N"}, error) &&
         exec(db, alu, {"01", "00003", "CAIO DIAS", "O"}, error) &&
         exec(db, alu, {"02", "00001", "OUTRA ESCOLA", "N"}, error) &&
         exec(db, his, {"01", "00001", "01", "N"}, error) && exec(db, his, {"01", "00002", "02", "T"}, error) &&
         exec(db, his, {"01", "00003", "03", "N"}, error) && exec(db, his, {"02", "00001", "09", "N"}, error) &&
         exec(db, med, {"01", "01", "001", "01", null, null, null, "00001"}, error) &&
         exec(db, med, {"01", "02", "001", "01", 0.1, 0.0, 2, "00002"}, error) &&
         exec(db, med, {"01", "03", "001", "01", 7.5, 8.0, 3, "00003"}, error) &&
         exec(db, med, {"01", "01", "002", "01", -1.0, 0.0, 0, "00001"}, error) &&
         exec(db, med, {"02", "01", "001", "01", 3.0, 0.0, 9, "00001"}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADDSP VALUES ('01', '2025', '5S', 'A', '01', '001', '02')"), {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, "
                                 "AULCODMAT, AULNUMDA1) VALUES (?, '2025', '5S', 'A', '01', '001', ?)"),
              {"01", 40}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADAUL (AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, "
                                 "AULCODMAT, AULNUMDA1) VALUES (?, '2025', '5S', 'A', '02', '001', ?)"),
              {"02", 99}, error);
}

class ClassGradesTest : public ::testing::Test {
 protected:
  // The run log handed to workScope collects one entry per written row, as the save tests count
  // it. The class key is built from lower-case série and class.
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2025"), &runLog);
    key = scope.classKey(QStringLiteral("5s"), QStringLiteral("a"));
    // A save writes only in a série the unit has.
    ASSERT_TRUE(exec(tdb.db(), QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ) VALUES "
                                              "('01', '5S', '5a SERIE', 5)"),
                     {}, nullptr));
  }
  // An empty subject and period load the whole class: four stored rows of unit 01. A failed load
  // is reported through EXPECT, so the test goes on with an empty ClassGrades.
  ClassGrades load(const QString& subject = {}, const QString& period = {}) {
    ClassGrades g;
    QString error;
    EXPECT_TRUE(loadClassGrades(scope, {key, subject, period}, &g, &error)) << error.toStdString();
    return g;
  }
  // The audit file sits in the test database's directory as Latin-1 lines ending in CRLF. A
  // missing file reads as an empty list, which the failing-save tests depend on.
  QStringList auditFile() {
    QFile f(QDir(tdb.dir()).filePath(QStringLiteral("ANAuxa.log")));
    if (!f.open(QIODevice::ReadOnly)) return {};
    return QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  }
  // Returns grade|recovery|absences|pupil number of one row in unit, seat, subject and bimester,
  // or an empty string when there is no row. NULL shows as <null>, and numbers print with a dot,
  // as QVariant::toString gives them (9.5, 0.1, 3).
  QString row(const QString& unit, const QString& chamada, const QString& subject, const QString& period) {
    QString out;
    uxa::db::forEachRow(
        tdb.db(),
        QStringLiteral("SELECT MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT FROM UXADMED WHERE MEDNUMUNI = ? AND "
                       "MEDDATLET = '2025' AND MEDNUMSER = '5S' AND MEDTIPTUR = 'A' AND MEDNUMCHA = ? AND "
                       "MEDCODMAT = ? AND MEDDATBIM = ?"),
        {unit, chamada, subject, period}, [&](const uxa::db::RowReader& r) {
          const auto v = [&](int i) {
            return r.value(i).isNull() ? QStringLiteral("<null>") : r.value(i).toString();
          };
          out = QStringLiteral("%1|%2|%3|%4").arg(v(0), v(1), v(2), r.text(3));
        });
    return out;
  }

  TestDatabase tdb{QStringLiteral("academic-classgrades"), classContent};
  uxa::core::Scope scope;
  QStringList runLog;
  uxa::core::ClassKey key;
};

}  // namespace

// Seats come in roll order, 01 to 03.
TEST_F(ClassGradesTest, SeatsComeFromTheUnitOnlyInRollOrder) {
  const ClassGrades g = load();
  ASSERT_EQ(g.seats.size(), 3);
  EXPECT_EQ(g.seats[0].chamada, "01");
  EXPECT_EQ(g.seats[0].nome, "ANA LIMA");  // not unit 02's pupil of the same number
  EXPECT_TRUE(g.seats[0].editable());
  EXPECT_FALSE(g.seats[1].editable());  // transferred
  EXPECT_FALSE(g.seats[2].listed());
  // An unpadded "3" finds seat 03. "09" exists only in unit 02, so it finds nothing.
  EXPECT_EQ(g.seat(QStringLiteral("3")), &g.seats[2]);
  EXPECT_EQ(g.seat(QStringLiteral("09")), nullptr);
}

TEST_F(ClassGradesTest, GradesAreTypedOnceAsStored) {
  const ClassGrades g = load();
  struct Case {
    const char* name;
    const char* chamada;
    const char* subject;
    const char* period;
    bool stored;
    const char* grade;     // storedText()
    const char* recovery;
    int absences;
    bool exempt;
    int lessons;
  };
  // The stored flag tells a row that exists (even all NULL, or -1) from one that is absent. The
  // exemption comes from UXADDSP with no grade row. Lessons come from UXADAUL for unit 01 only.
  const Case cases[] = {
      {"NULL columns are no grade", "01", "001", "01", true, "-", "-", 0, false, 40},
      {"0.1 is the real zero, apart from no grade", "02", "001", "01", true, "0,1", "-", 2, false, 40},
      {"a grade and its recovery", "03", "001", "01", true, "7,5", "8,0", 3, false, 40},
      {"a stored -1 is no grade", "01", "002", "01", true, "-", "-", 0, false, 0},
      {"an exemption without a grade row", "01", "001", "02", false, "-", "-", 0, true, 0},
      {"no row and no lessons recorded", "02", "003", "04", false, "-", "-", 0, false, 0},
  };
  for (const Case& c : cases) {
    const GradeEntry e = g.entry(c.chamada, c.subject, c.period);
    EXPECT_EQ(e.stored, c.stored) << c.name;
    EXPECT_EQ(e.grade.storedText(), c.grade) << c.name;
    EXPECT_EQ(e.recovery.storedText(), c.recovery) << c.name;
    EXPECT_EQ(e.absences, c.absences) << c.name;
    EXPECT_EQ(e.exempt, c.exempt) << c.name;
    EXPECT_EQ(e.lessons, c.lessons) << c.name;
  }
  EXPECT_TRUE(g.entry("02", "001", "01").grade.isRealZero());
  EXPECT_TRUE(g.entry("01", "001", "01").grade.isNone());
  // An exempt entry with no grade shows "D" instead of "-".
  EXPECT_EQ(g.entry("01", "001", "02").shownGrade().printed(), "D");
  // Unit 01 has four grade rows; unit 02's row is never read.
  EXPECT_EQ(g.storedEntries().size(), 4);  // unit 02's row is not among them
}

TEST_F(ClassGradesTest, ASelectionReadsOneSubjectAndPeriod) {
  // Loading subject 002 in bimester 01 narrows the grades but not the seats, which still cover the
  // whole class.
  const ClassGrades g = load(QStringLiteral("002"), QStringLiteral("01"));
  const QList<GradeEntry> rows = g.storedEntries();
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].subject, "002");
  EXPECT_EQ(g.seats.size(), 3);
  // Subject 001 has 40 lessons stored for bimester 01, yet a 002 selection does not read them, so
  // 0 comes back.
  EXPECT_EQ(g.lessons(QStringLiteral("001"), QStringLiteral("01")), 0);  // another subject: not read
}

TEST_F(ClassGradesTest, SaveWritesTheChangedRowsAndOneAuditLineEach) {
  // This updates seat 03's existing row, given as "3", with 9,5, an empty recovery and 4 absences.
  // No fields are set on the change, and the row read back shows its stored 8,0 recovery replaced
  // by 0.
  GradeChange update{QStringLiteral("3"), QStringLiteral("00003"), QStringLiteral("001"), QStringLiteral("01"),
                     GradeValue::stored(Decimal::fromParts(95, 1)), GradeValue(), 4, QString()};
  // This inserts a new row for bimester 03 with a typed "0,0". The text " minha linha" is checked
  // at the end of that row's audit line.
  GradeChange insert{QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("001"), QStringLiteral("03"),
                     GradeValue::fromText(QStringLiteral("0,0")), GradeValue(), 0, QStringLiteral(" minha linha")};
  const GradeSaveResult r = saveGrades(scope, key, {update, insert});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.written, 2);
  EXPECT_EQ(row("01", "03", "001", "01"), "9.5|0|4|00003");
  // A typed 0,0 is stored as 0.1, so on reload it is the real zero and not "no grade".
  EXPECT_EQ(row("01", "01", "001", "03"), "0.1|0|0|00001");  // the real zero stays apart from no grade
  EXPECT_EQ(row("02", "01", "001", "01"), "3|0|9|00001");    // unit 02 untouched
  EXPECT_TRUE(load().entry("01", "001", "03").grade.isRealZero());

  const QStringList audit = auditFile();
  ASSERT_EQ(audit.size(), 2);
  // The audit line ends with série, class, bimester, subject, padded seat, the grade with a
  // decimal comma, and absences.
  EXPECT_TRUE(audit[0].endsWith(" medias bimestrais SERIE:5S TURMA:A BIM:01 Discip.:001 N.O:03 NOTA:9,5 FALTA:4"))
      << audit[0].toStdString();
  EXPECT_TRUE(audit[1].startsWith("ANA "));
  EXPECT_TRUE(audit[1].endsWith(" minha linha"));
  // Each written row adds one run-log entry: two rows give two entries.
  EXPECT_EQ(runLog.size(), 2);
}

TEST_F(ClassGradesTest, AFailedSaveWritesNothing) {
  GradeChange good{QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("001"), QStringLiteral("01"),
                   GradeValue::stored(Decimal::fromInt(8)), GradeValue(), 1, QString()};
  // A period longer than its column makes the second row fail in the database.
  GradeChange bad = good;
  // Period is not among the codes checked before the save, so the oversized value reaches the
  // database and fails there on the second row.
  bad.period = QStringLiteral("123");
  const GradeSaveResult r = saveGrades(scope, key, {good, bad});
  EXPECT_FALSE(r.ok);
  // What was not done and why, without "tente mais tarde" (waiting mends
  // nothing here); the engine's text only below.
  EXPECT_EQ(r.message, "Erro ao tentar gravar registro. Um texto é mais longo do que o campo aceita.\n" + r.error);
  EXPECT_FALSE(r.error.isEmpty());
  // The first change of the batch is undone with the failing one; its row is still all NULL.
  EXPECT_EQ(row("01", "01", "001", "01"), "<null>|<null>|<null>|00001");  // still the NULL row
  EXPECT_TRUE(load().entry("01", "001", "01").grade.isNone());
  // No audit line and no run-log entry are written for a batch that did not commit.
  EXPECT_TRUE(auditFile().isEmpty());
  EXPECT_TRUE(runLog.isEmpty());
}

// A code longer than its column never reaches the database: the save is
// refused naming the box, nothing written.
TEST_F(ClassGradesTest, ACodeLongerThanItsColumnIsRefusedBeforeTheSave) {
  GradeChange good{QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("001"), QStringLiteral("01"),
                   GradeValue::stored(Decimal::fromInt(8)), GradeValue(), 1, QString()};
  struct Case {
    const char* what;
    std::function<void(GradeChange&)> spoil;
    const char* says;
  } cases[] = {
      {"subject", [](GradeChange& c) { c.subject = "1234"; }, "Valor \"1234\" inválido em \"Matéria\": até 3 caracteres."},
      {"roll", [](GradeChange& c) { c.chamada = "123"; }, "Valor \"123\" inválido em \"Chamada\": até 2 caracteres."},
  };
  // Each case spoils one field of the second change only. The valid first change must not be
  // written either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    GradeChange bad = good;
    c.spoil(bad);
    const GradeSaveResult r = saveGrades(scope, key, {good, bad});
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf8(c.says));
    // No database error text exists, since the check rejects the batch before any statement runs.
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(row("01", "01", "001", "01"), "<null>|<null>|<null>|00001");
  }
}

TEST_F(ClassGradesTest, ALostConnectionIsCalledSo) {
  GradeChange change{QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("001"), QStringLiteral("01"),
                     GradeValue::stored(Decimal::fromInt(8)), GradeValue(), 1, QString()};
  QString err;
  // With the connection cut, the save fails in the database layer rather than in validation.
  ASSERT_TRUE(tdb.cutConnection(tdb.db(), &err)) << err.toStdString();
  const GradeSaveResult r = saveGrades(scope, key, {change});
  EXPECT_FALSE(r.ok);
  // Only the first line is compared. Unlike the other failures, this one asks to retry later and
  // names the lost connection.
  EXPECT_EQ(r.message.section('\n', 0, 0), "Erro ao tentar gravar registro, tente mais tarde. " +
                                                uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost));
  EXPECT_TRUE(auditFile().isEmpty());
}

TEST_F(ClassGradesTest, EntryScreensSeeTheStoredColumnsAndWriteOnlyTheChangedValues) {
  const ClassGrades g = load(QStringLiteral("002"), QStringLiteral("01"));
  // storedGrade keeps the raw column, so a stored -1 is visible to entry screens even though the
  // entry counts it as no grade.
  EXPECT_EQ(g.entry("01", "002", "01").storedGrade, Decimal::fromInt(-1));  // no grade, yet not 0
  // A NULL grade column gives no stored value at all.
  EXPECT_FALSE(load(QStringLiteral("001"), QStringLiteral("01")).entry("01", "001", "01").storedGrade.has_value());

  // Only the absences of a stored row: its grades stay; a typed "-" is -1.
  GradeChange absences{QStringLiteral("03"), QStringLiteral("00003"), QStringLiteral("001"), QStringLiteral("01"),
                       GradeValue(), GradeValue(), 6, QString()};
  // With only the absences field set, seat 03's 7.5 and 8 stay and only the absences change, from
  // 3 to 6.
  absences.fields = kAbsencesField;
  GradeChange dash{QStringLiteral("02"), QStringLiteral("00002"), QStringLiteral("001"), QStringLiteral("01"),
                   GradeValue(), GradeValue(), 0, QString()};
  dash.fields = kGradeField;
  // A dash typed in the grade cell is written as -1, and seat 02's absences of 2 are left as they
  // were.
  dash.grade = uxa::core::GradeCell::dash();
  // A row not yet stored gets every value, whatever changed.
  GradeChange added{QStringLiteral("01"), QStringLiteral("00001"), QStringLiteral("003"), QStringLiteral("01"),
                    GradeValue::stored(Decimal::fromInt(6)), GradeValue(), 0, QString()};
  // Seat 01 has no row for subject 003, so despite the grade-only mask the insert writes grade 6,
  // recovery 0 and absences 0.
  added.fields = kGradeField;
  const GradeSaveResult r = saveGrades(scope, key, {absences, dash, added});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(row("01", "03", "001", "01"), "7.5|8|6|00003");
  EXPECT_EQ(row("01", "02", "001", "01"), "-1|0|2|00002");
  EXPECT_EQ(row("01", "01", "003", "01"), "6|0|0|00001");
}

// Another desktop is saving a grade of the class: the save gives up within
// the lock time-out with the reason, and the rows it wrote before the held
// one are undone with it.
TEST_F(ClassGradesTest, AGradeAnotherDesktopHoldsIsRefusedWithinSecondsAndNothingIsWritten) {
  // Each change sets only the grade of seat chamada in 001, bimester 01.
  const auto change = [](const char* chamada, const char* rgm, int grade) {
    GradeChange c{QString::fromLatin1(chamada), QString::fromLatin1(rgm), QStringLiteral("001"), QStringLiteral("01"),
                  GradeValue::stored(Decimal::fromInt(grade)), GradeValue(), 0, QString()};
    c.fields = kGradeField;
    return c;
  };
  // The lock time-out is set to 2 s for this test and put back to 0 after the held rows are
  // released, so later tests do not inherit it.
  uxa::db::setLockTimeoutSeconds(2);
  QElapsedTimer clock;
  GradeSaveResult r;
  {
    // Another connection keeps seat 03's row locked by an uncommitted update until this block
    // ends.
    uxa::test::HeldRows other(tdb.settings(),
                              "UPDATE UXADMED SET MEDVALNOT = 9 WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '03' AND "
                              "MEDCODMAT = '001' AND MEDDATBIM = '01'",
                              {});
    QString error;
    ASSERT_TRUE(other.held(&error)) << error.toStdString();
    clock.start();
    // Seat 02's row is written first, then seat 03's waits on the lock until the time-out.
    r = saveGrades(scope, key, {change("02", "00002", 6), change("03", "00003", 4)});
    // The lock time-out of 2 s, with the room a loaded machine needs, and
    // far from the minute the other desktop keeps the row.
    EXPECT_LT(clock.elapsed(), 30000);
  }
  uxa::db::setLockTimeoutSeconds(0);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.message.contains(QString::fromUtf8(". Outro computador está alterando este registro.")))
      << r.message.toStdString();
  // Seat 02's write was rolled back with the failed batch and keeps its 0.1. Seat 03 keeps 7.5,
  // and the other connection's 9 is not kept either.
  EXPECT_EQ(row("01", "02", "001", "01"), "0.1|0|2|00002");
  EXPECT_EQ(row("01", "03", "001", "01"), "7.5|8|3|00003");
  EXPECT_TRUE(auditFile().isEmpty());

  // Once the other desktop is done, the same save goes through.
  r = saveGrades(scope, key, {change("02", "00002", 6), change("03", "00003", 4)});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // After the lock is gone, the same batch commits. Only the grade changes, so seat 03 keeps its
  // recovery 8 and absences 3.
  EXPECT_EQ(row("01", "03", "001", "01"), "4|8|3|00003");
}

// Two desktops typing the same class and subject at once: one the grades,
// the other the absences, of seats that have no row yet. Every row is
// written once and keeps both desktops' values.
TEST_F(ClassGradesTest, TwoDesktopsSavingTheSameClassLoseNothing) {
  constexpr int kRolls = 30;
  // Thirty seats are saved six times by each desktop, which gives many overlapping inserts of rows
  // that do not exist yet.
  constexpr int kRounds = 6;
  // Pupil 000nn holds number nn (the fixture has 01 to 03).
  const auto rgmOf = [](int n) { return QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')); };
  for (int n = 4; n <= kRolls; ++n) {
    QString error;
    ASSERT_TRUE(uxa::db::execute(tdb.db(),
                                 QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, "
                                                "HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES ('01', ?, '2025', '5S', 'A', ?, 'N')"),
                                 {rgmOf(n), QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'))}, &error))
        << error.toStdString();
  }
  // Two connections run the body at once. Desktop 0 saves only grades and desktop 1 only absences,
  // both in subject 004, bimester 02, where no row exists at first.
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    // Each desktop uses its own connection and user. A null run log keeps concurrent writes out of
    // the shared list.
    uxa::core::Scope desk = scope;
    desk.connectionName = db.connectionName();
    desk.user = QStringLiteral("DESK%1").arg(who);
    desk.runLog = nullptr;
    for (int round = 1; round <= kRounds; ++round) {
      QList<GradeChange> changes;
      for (int n = 1; n <= kRolls; ++n) {
        // Seat numbers are passed unpadded, so the save's own padding decides which row each
        // change meets.
        GradeChange c{QString::number(n), rgmOf(n), QStringLiteral("004"), QStringLiteral("02"),
                      GradeValue::stored(Decimal::fromInt(round)), GradeValue(), round, QString()};
        c.fields = who == 0 ? kGradeField : kAbsencesField;
        changes << c;
      }
      const GradeSaveResult r = saveGrades(desk, key, changes);
      // The first failed round ends that desktop and returns its message and database text.
      if (!r.ok) return r.message + QStringLiteral(" ") + r.error;
    }
    return QString();
  });
  ASSERT_EQ(errors, QStringList({QString(), QString()}));
  QString error;
  const QVariant count = uxa::db::scalar(
      tdb.db(), QStringLiteral("SELECT COUNT(*) FROM UXADMED WHERE MEDCODMAT = '004' AND MEDDATBIM = '02'"), {}, &error);
  // Thirty rows mean each seat was inserted exactly once, though both desktops tried to create it.
  EXPECT_EQ(count.toInt(), kRolls) << error.toStdString();
  for (int n = 1; n <= kRolls; ++n) {
    const QString roll = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
    // Each row ends with round 6 in both grade and absences, so neither desktop's mask overwrote
    // the other's column.
    EXPECT_EQ(row("01", roll, "004", "02"), QStringLiteral("%1|0|%1|%2").arg(kRounds).arg(rgmOf(n))) << n;
  }
}

// Two desktops loaded the same class; the one that saves a cell later wins it.
TEST_F(ClassGradesTest, TheLaterSaveOfACellWins) {
  // A second connection stands for another desktop that loaded the same class.
  QSqlDatabase other = tdb.connect(QStringLiteral("second-desk"));
  uxa::core::Scope second = scope;
  second.connectionName = other.connectionName();
  const auto change = [](int grade) {
    GradeChange c{QStringLiteral("03"), QStringLiteral("00003"), QStringLiteral("001"), QStringLiteral("01"),
                  GradeValue::stored(Decimal::fromInt(grade)), GradeValue(), 0, QString()};
    c.fields = kGradeField;
    return c;
  };
  ASSERT_TRUE(saveGrades(scope, key, {change(4)}).ok);
  ASSERT_TRUE(saveGrades(second, key, {change(9)}).ok);
  // The second desktop's later 9 replaces the first's 4 without any conflict check; recovery 8 and
  // absences 3 stay.
  EXPECT_EQ(row("01", "03", "001", "01"), "9|8|3|00003");
  ASSERT_TRUE(saveGrades(scope, key, {change(5)}).ok);
  // The first desktop saving again wins back the cell with 5.
  EXPECT_EQ(row("01", "03", "001", "01"), "5|8|3|00003");
}

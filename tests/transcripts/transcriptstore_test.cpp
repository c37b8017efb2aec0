// The transcript store on a real database: a pupil's transcript read as typed
// rows (one unit only), and the saves of the entry by school year: the year
// row's confirmation and "*", the grades with their year row in one
// transaction, refusals and failures that leave every table as it was, and
// the remark of a level.
#include <gtest/gtest.h>

#include <functional>

#include "transcripts/transcriptstore.h"
#include "core/school/series.h"
#include "platform/db/errors.h"
#include "platform/db/transactionstart.h"
#include "tests/support/desktops.h"
#include "tests/transcripts/transcriptfixture.h"

using namespace uxa::transcripts;
using uxa::core::Decimal;
using uxa::db::scalar;

namespace {

class TranscriptStoreTest : public ::testing::Test, public uxa::test::TranscriptFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }

  Transcript read(const QString& rgm = QStringLiteral("00001")) {
    Transcript t;
    QString error;
    EXPECT_TRUE(readTranscript(scope, rgm, &t, &error)) << error.toStdString();
    return t;
  }
  YearEntry entry(const QString& year, const QString& serie) {
    YearEntry e;
    e.rgm = QStringLiteral("1");
    e.year = year;
    e.serie = serie;
    e.school = QStringLiteral("ESCOLA NOVA");
    e.city = QStringLiteral("CAMPINAS");
    e.state = QStringLiteral("SP");
    e.remark = QStringLiteral("OBS NOVA");
    e.situation = QStringLiteral("A");
    return e;
  }
  QString year(const QString& y, const QString& s, const char* column) {
    return uxa::db::trimmedText(scalar(tdb.db(),
                                       QStringLiteral("SELECT %1 FROM UXADOUT WHERE OUTNUMUNI = '01' AND "
                                                      "OUTNUMMAT = '00001' AND OUTANOLET = ? AND OUTNUMSER = ?")
                                           .arg(QLatin1String(column)),
                                       {y, s}));
  }
};

}  // namespace

TEST_F(TranscriptStoreTest, ReadsThePupilsWholeTranscriptInOrder) {
  const Transcript t = read(QStringLiteral(" 1 "));
  EXPECT_EQ(t.rgm, "00001");
  EXPECT_TRUE(t.registered);
  EXPECT_EQ(t.name, "ANA SILVA");

  QStringList years;
  for (const TranscriptYear& y : t.years) years << y.year + y.serie + y.situation;
  EXPECT_EQ(years, (QStringList{"20061SA", "20072SA", "20083SA", "20094ST", "20105SR", "20115SA", "20126SC"}));
  const TranscriptYear* transfer = t.yearRow("2009", "4S");
  ASSERT_TRUE(transfer);
  EXPECT_EQ(transfer->school, "ESCOLA MUNICIPAL Y");
  EXPECT_FALSE(transfer->ownSchool());
  EXPECT_EQ(transfer->city, "JUNDIAI");
  EXPECT_EQ(transfer->remark, "OBS");
  EXPECT_FALSE(transfer->totalWorkload);

  // Years here: by the enrolment, or by the own-school mark; the others elsewhere.
  EXPECT_TRUE(t.yearRow("2010", "5S")->ownSchool());
  EXPECT_TRUE(t.spentHere("2010"));
  EXPECT_TRUE(t.spentHere("2012"));
  EXPECT_FALSE(t.spentHere("2006"));
  EXPECT_FALSE(t.spentHere("2009"));
  EXPECT_EQ(t.enrolledSerie("2011"), "5S");
  EXPECT_EQ(t.enrolledSerie("2009"), "");
  EXPECT_EQ(t.firstYearRow("2011")->serie, "5S");
  ASSERT_EQ(t.enrolments.size(), 3);

  // Grades by subject, then year: the repeated year's grade and the later one.
  QStringList grades;
  for (const TranscriptGrade& g : t.grades) grades << g.subject + " " + g.year + " " + g.serie + " " + g.grade.storedText();
  EXPECT_EQ(grades, (QStringList{"001 2006 1S 7,5", "001 2010 5S 4,0", "001 2011 5S 6,5", "002 2012 6S -",
                                 "003 2010 5S 3,0", "010 2012 6S 8,0"}));
  const TranscriptGrade* concept = t.grade("2012", "6S", "002");
  ASSERT_TRUE(concept);
  EXPECT_TRUE(concept->grade.isNone());
  EXPECT_EQ(concept->storedGrade, Decimal());
  EXPECT_EQ(concept->concept, "A");
  EXPECT_EQ(concept->workload.kind(), Workload::Kind::NoWorkload);
  EXPECT_EQ(t.grade("2006", "1S", "001")->grade.storedValue(), Decimal::fromParts(75, 1));
  EXPECT_EQ(t.grade("2006", "1S", "001")->workload.countedHours(), 160);
  EXPECT_EQ(t.grade("2012", "6S", "010")->workload.kind(), Workload::Kind::NoneTyped);
  EXPECT_FALSE(t.grade("2012", "6S", "010")->storedWorkload);
  EXPECT_EQ(t.gradesOf("2010", "5S").size(), 2);

  EXPECT_EQ(t.remark("1"), "LINHA 1\r\nLINHA 2");
  EXPECT_EQ(t.remark("2"), "");

  // The annual workloads of the pupil's years and séries only.
  ASSERT_EQ(t.annualWorkloads.size(), 1);
  EXPECT_EQ(t.annualWorkload("2012", "6S", "010"), 120);
  EXPECT_FALSE(t.annualWorkload("2012", "7S", "010"));
}

TEST_F(TranscriptStoreTest, AnotherUnitsRowsAreNeverRead) {
  // Unit 01's pupil 00001 holds none of unit 02's year, grade or remark.
  const Transcript ours = read();
  EXPECT_FALSE(ours.grade("2011", "5S", "001")->grade.storedValue() == Decimal::fromParts(99, 1));
  EXPECT_EQ(ours.yearRow("2011", "5S")->school, "KOVELA");
  EXPECT_EQ(ours.enrolledSerie("2013"), "");

  // Unit 02's scope sees only its own.
  uxa::core::Scope other = scope;
  other.unit = QStringLiteral("02");
  Transcript theirs;
  ASSERT_TRUE(readTranscript(other, "00001", &theirs));
  EXPECT_EQ(theirs.name, "OUTRO");
  ASSERT_EQ(theirs.years.size(), 1);
  EXPECT_EQ(theirs.years[0].school, "OUTRA ESCOLA");
  ASSERT_EQ(theirs.grades.size(), 1);
  EXPECT_EQ(theirs.grades[0].grade.storedText(), "9,9");
  EXPECT_EQ(theirs.remark("1"), "OUTRA");
  EXPECT_EQ(theirs.annualWorkload("2011", "5S", "001"), 140);
  EXPECT_FALSE(ours.annualWorkload("2011", "5S", "001"));

  // A pupil of unit 02 only is not in unit 01's register and has no rows here.
  const Transcript stranger = read(QStringLiteral("00003"));
  EXPECT_FALSE(stranger.registered);
  EXPECT_TRUE(stranger.years.isEmpty());
  EXPECT_EQ(checkYearHeader(scope, "3", "2012", "6S"), unknownStudentMessage());
}

TEST_F(TranscriptStoreTest, SubjectsPlaceAndSeriesOfTheUnit) {
  QList<Subject> subjects;
  ASSERT_TRUE(readSubjects(scope, &subjects));
  ASSERT_EQ(subjects.size(), 4);
  EXPECT_EQ(subjects[0].label(), "PORTUGUES - C");
  EXPECT_EQ(subjects[0].level, 3);
  EXPECT_EQ(subjects[1].level, 0);
  QList<Subject> byType;
  ASSERT_TRUE(readSubjects(scope, &byType, true));
  EXPECT_EQ(byType.last().code, "010");
  SchoolPlace place;
  ASSERT_TRUE(readSchoolPlace(scope, &place));
  EXPECT_EQ(place.name, "COLEGIO ALFA");
  EXPECT_EQ(place.city, QString::fromUtf8("SÃO PAULO"));
  uxa::core::SchoolSeries series;
  ASSERT_TRUE(uxa::core::readSchoolSeries(scope, &series, nullptr));
  EXPECT_EQ(series.codes(), (QStringList{"5S", "6S"}));
}

TEST_F(TranscriptStoreTest, ConfirmingAYear) {
  // A new year spent here stores the own-school mark, whatever the box says.
  YearEntry here = entry("2013", "7S");
  here.ownSchool = true;
  TranscriptSaveResult r = confirmYear(scope, here);
  ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();
  EXPECT_EQ(year("2013", "7S", "OUTNOMESC"), "KOVELA");
  EXPECT_EQ(year("2013", "7S", "OUTCIDESC"), "CAMPINAS");
  EXPECT_EQ(year("2013", "7S", "OUTSITALU"), "A");

  // An existing year takes only its school name at the confirmation.
  YearEntry elsewhere = entry("2009", "4S");
  elsewhere.city = QStringLiteral("OUTRA CIDADE");
  elsewhere.situation = QStringLiteral("a");
  r = confirmYear(scope, elsewhere);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(year("2009", "4S", "OUTNOMESC"), "ESCOLA NOVA");
  EXPECT_EQ(year("2009", "4S", "OUTCIDESC"), "JUNDIAI");
  EXPECT_EQ(year("2009", "4S", "OUTSITALU"), "T");
  EXPECT_TRUE(log.isEmpty());
}

// "*" deletes a year row only when no grade of its year and série exists, and
// is never stored.
TEST_F(TranscriptStoreTest, StarDeletesOnlyAYearWithoutGrades) {
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT) "
                              "VALUES ('01', '00001', '2014', '8S', '001', 7)",
                              {}, nullptr));
  struct Case {
    const char* what;
    const char* year;
    const char* serie;
    TranscriptSaveResult::Outcome outcome;
    bool rowAfter;
  } cases[] = {
      {"stored year without grades", "2009", "4S", TranscriptSaveResult::Outcome::Deleted, false},
      {"stored year with grades", "2011", "5S", TranscriptSaveResult::Outcome::Refused, true},
      {"new year whose série has grades", "2014", "8S", TranscriptSaveResult::Outcome::Refused, false},
      {"new year without grades", "2015", "9S", TranscriptSaveResult::Outcome::Deleted, false},
  };
  for (const Case& c : cases) {
    const QStringList before = uxa::test::transcriptTables(tdb.db());
    YearEntry e = entry(c.year, c.serie);
    e.situation = QStringLiteral("*");
    const TranscriptSaveResult r = confirmYear(scope, e);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    if (c.outcome == TranscriptSaveResult::Outcome::Refused) {
      EXPECT_EQ(r.message, QString::fromUtf8("Aluno possue nota nesse ano\re a escola não pode ser apagado")) << c.what;
      EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before) << c.what;
    }
    EXPECT_EQ(!year(c.year, c.serie, "OUTANOLET").isEmpty(), c.rowAfter) << c.what;
  }
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADOUT WHERE OUTSITALU = '*'").toInt(), 0);

  // The deleted year takes no grades: they would have no year row.
  const GradeEntry row = uxa::test::typedRow(1, "001", "7,0", " ", "80");
  const TranscriptSaveResult r = saveYearGrades(scope, entry("2009", "4S"), {row});
  EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Refused);
  EXPECT_EQ(r.message, yearRowMissingMessage("2009", "4S"));
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADNOT WHERE NOTANOLET = '2009'").toInt(), 0);
  // "*" is not a situation the grades' save stores.
  YearEntry star = entry("2011", "5S");
  star.situation = QStringLiteral("*");
  EXPECT_EQ(saveYearGrades(scope, star, {}).outcome, TranscriptSaveResult::Outcome::Refused);
  EXPECT_EQ(year("2011", "5S", "OUTSITALU"), "A");
}

TEST_F(TranscriptStoreTest, GradesAreSavedWithTheirYearRow) {
  YearEntry e = entry("2012", "6S");
  e.ownSchool = true;
  e.situation = QStringLiteral("A");
  using uxa::test::typedRow;
  const QList<GradeEntry> rows = {
      typedRow(1, "2", "7,5", " ", "120"),   // over the concept "A"
      typedRow(2, "10", "-", "-1", "-"),     // concept -1: deleted
      typedRow(3, "3", "-", "-", "-"),       // a new row of dashes: grade and workload 0
      typedRow(4, "-", "9,0", "", "80"),     // no code: skipped
      typedRow(5, "0", "9,0", "", "80"),     // code 0: skipped
      typedRow(6, "1", "10", "", "9999"),    // a new grade without workload
  };
  const TranscriptSaveResult r = saveYearGrades(scope, e, rows);
  ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << r.message.toStdString() << r.error.toStdString();

  const Transcript t = read();
  const TranscriptYear* y = t.yearRow("2012", "6S");
  ASSERT_TRUE(y);
  EXPECT_EQ(y->school, "KOVELA");
  EXPECT_EQ(y->city, "CAMPINAS");
  EXPECT_EQ(y->remark, "OBS NOVA");
  EXPECT_EQ(y->situation, "A");
  QStringList grades;
  for (const TranscriptGrade& g : t.gradesOf("2012", "6S"))
    grades << g.subject + " " + g.grade.storedText() + " [" + g.concept + "] " +
                  QString::number(g.workload.storedValue());
  EXPECT_EQ(grades, (QStringList{"001 10,0 [] 9999", "002 7,5 [] 120", "003 - [-] 0"}));

  ASSERT_EQ(log.size(), 1);
  EXPECT_TRUE(uxa::test::auditMatches(log[0], "ANA AL @ outas escolas rgm:00001 SERIE:6S ano:2012")) << log[0].toStdString();
}

// Bad input is refused with a message naming the box or the row; nothing is
// written and no audit line.
TEST_F(TranscriptStoreTest, BadInputIsRefusedAndWritesNothing) {
  const QList<GradeEntry> good = {uxa::test::typedRow(1, "001", "7,0", " ", "80")};
  auto grade = [](const char* text) { return uxa::core::GradeValue::stored(*Decimal::parse(QString::fromLatin1(text))); };
  struct Case {
    const char* what;
    std::function<void(YearEntry&, QList<GradeEntry>&)> change;
    QString message;  // the whole message, or a part of it
  } cases[] = {
      {"empty RGM", [](YearEntry& e, QList<GradeEntry>&) { e.rgm = ""; }, QString::fromUtf8("Preencha o campo \"RGM\".")},
      {"unknown RGM", [](YearEntry& e, QList<GradeEntry>&) { e.rgm = "00077"; }, "CODIGO NÃO EXISTE"},
      {"another unit's RGM", [](YearEntry& e, QList<GradeEntry>&) { e.rgm = "3"; }, "CODIGO NÃO EXISTE"},
      {"empty série", [](YearEntry& e, QList<GradeEntry>&) { e.serie = " "; }, "Preencha o campo \"Série\"."},
      {"unknown série", [](YearEntry& e, QList<GradeEntry>&) { e.serie = "9X"; }, "Valor \"9X\" inválido em \"Série\"."},
      {"year 1900", [](YearEntry& e, QList<GradeEntry>&) { e.year = "1900"; }, "Valor \"1900\" inválido em \"Ano\"."},
      {"year not a number", [](YearEntry& e, QList<GradeEntry>&) { e.year = "20x1"; }, "Valor \"20x1\" inválido em \"Ano\"."},
      {"unknown situation", [](YearEntry& e, QList<GradeEntry>&) { e.situation = "X"; }, "\"Situação\""},
      {"state too long", [](YearEntry& e, QList<GradeEntry>&) { e.state = "SPX"; }, "\"Estado\""},
      // Typed values out of their ranges (the grid's reading refuses such
      // texts first, rules_test.cpp), however they reach the store.
      {"grade above 10", [&](YearEntry&, QList<GradeEntry>& g) { g[0].grade = grade("10,5"); }, "Nota \"10,5\" inválida em linha 1"},
      {"grade with two decimals", [&](YearEntry&, QList<GradeEntry>& g) { g[0].grade = grade("7,25"); }, "Nota \"7,25\" inválida em linha 1"},
      {"grade exempt", [](YearEntry&, QList<GradeEntry>& g) { g[0].grade = uxa::core::GradeValue::exempt(); }, "Nota \"D\" inválida em linha 1"},
      {"workload below 0", [](YearEntry&, QList<GradeEntry>& g) { g[0].workload = -5; }, "Carga horária \"-5\" inválida em linha 1"},
      {"workload above 9999", [](YearEntry&, QList<GradeEntry>& g) { g[0].workload = 10000; }, "Carga horária \"10000\" inválida em linha 1"},
      {"concept too long", [](YearEntry&, QList<GradeEntry>& g) { g[0].concept = "ABCDE"; }, "Conceito \"ABCDE\""},
  };
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  for (const Case& c : cases) {
    YearEntry e = entry("2011", "5S");
    QList<GradeEntry> rows = good;
    c.change(e, rows);
    const TranscriptSaveResult r = saveYearGrades(scope, e, rows);
    EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Refused) << c.what;
    EXPECT_TRUE(r.message.contains(c.message)) << c.what << ": " << r.message.toStdString();
    if (QString(c.what).contains("grade") || QString(c.what).contains("workload") || QString(c.what).contains("concept"))
      continue;
    EXPECT_EQ(confirmYear(scope, e).outcome, TranscriptSaveResult::Outcome::Refused) << c.what;
  }
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_TRUE(log.isEmpty());
  // The header's own check: 1901 is the first year the entry takes.
  EXPECT_FALSE(checkYearHeader(scope, "1", "1900", "5S").isEmpty());
  EXPECT_TRUE(checkYearHeader(scope, "1", "1901", "5S").isEmpty());
  EXPECT_EQ(checkYearHeader(scope, "00000", "2011", "5S"), QString::fromUtf8("Preencha o campo \"RGM\"."));
}

// A grade the database refuses undoes the year row and the grades before it:
// nothing written, the general message, the database's reason, no audit line.
TEST_F(TranscriptStoreTest, FailedSaveWritesNothing) {
  QString error;
  ASSERT_TRUE(uxa::test::addFailingTriggers(tdb.db(), &error)) << error.toStdString();
  const QStringList before = uxa::test::transcriptTables(tdb.db());
  YearEntry e = entry("2011", "5S");
  const TranscriptSaveResult r =
      saveYearGrades(scope, e, {uxa::test::typedRow(1, "001", "9,0", " ", "80"), uxa::test::typedRow(2, "002", "8,0", " ", "80"),
                                uxa::test::typedRow(3, "999", "5,0", " ", "80")});
  EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Failed);
  EXPECT_EQ(r.message, QString::fromUtf8("Erro ao tentar gravar registro. O banco de dados recusou a "
                                         "operação.\n") + r.error);
  EXPECT_TRUE(r.error.contains("refused by the test")) << r.error.toStdString();
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
  EXPECT_TRUE(log.isEmpty());

  // A new year row the database refuses at its confirmation is not stored.
  YearEntry failing = entry("2013", "7S");
  failing.city = QStringLiteral("FALHA");
  EXPECT_EQ(confirmYear(scope, failing).outcome, TranscriptSaveResult::Outcome::Failed);
  EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
}

// Another desktop keeps saving the year row: the year entry's save has its
// answer within the lock time-out however often the row is taken again: the
// held-row sentence and nothing written, or saved when a retry came between
// two of the other's saves; a row free again within the time-out is saved.
TEST_F(TranscriptStoreTest, AYearRowAnotherDesktopKeepsSavingIsAnsweredWithinTheTimeOut) {
  constexpr int kLockTimeout = 5;
  uxa::db::setLockTimeoutSeconds(kLockTimeout);
  for (const uxa::test::Resaving& how : uxa::test::kResavings) {
    SCOPED_TRACE(how.name);
    // What an earlier case saved is in the audit log: each case reads its own.
    log.clear();
    const QString resave = QStringLiteral(
        "UPDATE UXADOUT SET OUTNOMESC = 'OUTRO DESKTOP' WHERE OUTNUMUNI = '01' AND OUTNUMMAT = '00001' AND "
        "OUTANOLET = '2011' AND OUTNUMSER = '5S'");
    // The tables as the other desktop's saves leave them.
    ASSERT_TRUE(uxa::db::execute(tdb.db(), resave));
    const QStringList before = uxa::test::transcriptTables(tdb.db());
    TranscriptSaveResult r;
    const uxa::test::SaveAnswer answer = uxa::test::answerWhileResaved(
        tdb.settings(), resave, {}, how, "the year entry's save", [&] {
          r = saveYearGrades(scope, entry("2011", "5S"), {uxa::test::typedRow(1, "001", "9,0", " ", "80")});
          return r.ok() ? QString() : r.message;
        });
    ASSERT_TRUE(answer.failure.isEmpty()) << answer.failure.toStdString();
    // Within the time-out, not when the other desktop stops saving
    // (SaveAnswer::dueMs says what room the engine and a loaded machine get).
    EXPECT_LE(answer.ms, answer.dueMs(kLockTimeout));
    // A retry may also come in the moment between two saves of the other
    // desktop: the save then goes through as well.
    EXPECT_TRUE(r.ok() || !answer.freedInTime(how, kLockTimeout)) << r.message.toStdString();
    if (r.ok()) {
      EXPECT_EQ(year("2011", "5S", "OUTNOMESC"), "ESCOLA NOVA");
      continue;
    }
    EXPECT_EQ(r.outcome, TranscriptSaveResult::Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("Erro ao tentar gravar registro, tente mais tarde. ") +
                                     uxa::db::causeSentence(uxa::db::ErrorCause::RowInUse)))
        << r.message.toStdString();
    EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before);
    EXPECT_TRUE(log.isEmpty());
  }
  uxa::db::setLockTimeoutSeconds(0);
}

TEST_F(TranscriptStoreTest, RemarkOfALevel) {
  // The entry's save writes no audit line; the matrix's writes " IN " then " AL ".
  TranscriptSaveResult r = saveRemark(scope, "1", remarkLevel("9S"), "NOVA\r\nOBS");
  ASSERT_TRUE(r.ok()) << r.error.toStdString();
  EXPECT_EQ(read().remark("1"), "NOVA\r\nOBS");
  EXPECT_TRUE(log.isEmpty());

  ASSERT_TRUE(saveRemark(scope, "1", remarkLevel("4E"), "NORMAL", true).ok());
  ASSERT_TRUE(saveRemark(scope, "1", remarkLevel("4E"), "NORMAL 2", true).ok());
  EXPECT_EQ(read().remark("3"), "NORMAL 2");
  ASSERT_EQ(log.size(), 2);
  EXPECT_TRUE(uxa::test::auditMatches(log[0], "ANA IN @ OBS his. rgm:00001")) << log[0].toStdString();
  EXPECT_TRUE(uxa::test::auditMatches(log[1], "ANA AL @ OBS his. rgm:00001")) << log[1].toStdString();

  // A série without a level keeps its remark under an empty level.
  ASSERT_TRUE(saveRemark(scope, "1", remarkLevel("J1"), "INFANTIL").ok());
  EXPECT_EQ(read().remark(""), "INFANTIL");
  // Unit 02's remark of the same pupil number is untouched.
  EXPECT_EQ(scalar(tdb.db(), "SELECT COUNT(*) FROM UXADOBH2 WHERE OBH2NUMUNI = '02'").toInt(), 1);
  EXPECT_EQ(saveRemark(scope, "3", "1", "X").message, unknownStudentMessage());
}

// The entry by school year writes only what was typed since the screen read
// the year: what another desktop committed in the meantime stands, and a
// stored value the screen shows rounded (7,25 as "7,3") is never written back.
TEST_F(TranscriptStoreTest, OnlyWhatWasTypedSinceTheReadIsWritten) {
  QSqlDatabase other = tdb.connect(QStringLiteral("second-desk"));
  // Year 2013 7S as entry() types it: 001 = 6, 002 = 6, 003 = 7,25, each of 80 hours.
  auto seed = [&] {
    for (const char* sql :
         {"DELETE FROM UXADNOT WHERE NOTANOLET = '2013'", "DELETE FROM UXADOUT WHERE OUTANOLET = '2013'",
          "INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, "
          "OUTOBSESC, OUTSITALU, OUTTOTCHO) VALUES ('01', '00001', '2013', '7S', 'ESCOLA NOVA', 'CAMPINAS', "
          "'SP', 'OBS NOVA', 'A', 800)",
          "INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, "
          "NOTCARHOR) SELECT '01', '00001', '2013', '7S', MATCODMAT, IIF(MATCODMAT = '003', 7.25, 6), ' ', 80 "
          "FROM UXADMAT WHERE MATNUMUNI = '01' AND MATCODMAT < '010'"})
      ASSERT_TRUE(uxa::test::exec(tdb.db(), QString::fromLatin1(sql), {}, nullptr)) << sql;
  };
  // A row's cells as the grid reads them, `typed` the cells typed since.
  enum Typed { kGrade = 1, kConcept = 2, kWorkload = 4 };
  static auto retype = [](GradeEntry& row, const QString& grade, const QString& concept, const QString& workload,
                          int typed) {
    row = uxa::test::typedRow(row.row, row.code, grade, concept, workload);
    row.gradeTyped = typed & kGrade;
    row.conceptTyped = typed & kConcept;
    row.workloadTyped = typed & kWorkload;
  };
  // The year as the screen read and showed it, nothing typed yet.
  auto shown = [&] {
    YearEntry e = entry("2013", "7S");
    e.readSchool = e.school;
    e.readCity = e.city;
    e.readState = e.state;
    e.readRemark = e.remark;
    e.readSituation = e.situation;
    return e;
  };
  struct Case {
    const char* what;
    const char* meanwhile;  // what another desktop commits after the read
    std::function<void(YearEntry&, QList<GradeEntry>&)> typed;
    QStringList grades;  // 001, 002, 003 afterwards
    QString city;
    QString remark;
    bool audited;
  } cases[] = {
      {"another desktop's grade stands",
       "UPDATE UXADNOT SET NOTAVANOT = 9 WHERE NOTANOLET = '2013' AND NOTCODMAT = '001'",
       [](YearEntry&, QList<GradeEntry>& g) { retype(g[1], "7,0", " ", "80", kGrade); },
       {"9| |80", "7| |80", "7.25| |80"}, "CAMPINAS", "OBS NOVA", true},
      {"nothing typed changes nothing", nullptr, [](YearEntry&, QList<GradeEntry>&) {},
       {"6| |80", "6| |80", "7.25| |80"}, "CAMPINAS", "OBS NOVA", false},
      {"a workload typed keeps the stored 7,25", nullptr,
       [](YearEntry&, QList<GradeEntry>& g) { retype(g[2], "7,3", " ", "100", kWorkload); },
       {"6| |80", "6| |80", "7.25| |100"}, "CAMPINAS", "OBS NOVA", true},
      {"the grade typed over a rounded one is stored", nullptr,
       [](YearEntry&, QList<GradeEntry>& g) { retype(g[2], "7,5", " ", "80", kGrade); },
       {"6| |80", "6| |80", "7.5| |80"}, "CAMPINAS", "OBS NOVA", true},
      {"another desktop's box stands",
       "UPDATE UXADOUT SET OUTCIDESC = 'SANTOS' WHERE OUTANOLET = '2013'",
       [](YearEntry& e, QList<GradeEntry>&) { e.remark = "OUTRA OBS"; },
       {"6| |80", "6| |80", "7.25| |80"}, "SANTOS", "OUTRA OBS", true},
      {"another desktop's workload stands beside a grade typed",
       "UPDATE UXADNOT SET NOTCARHOR = 120 WHERE NOTANOLET = '2013' AND NOTCODMAT = '002'",
       [](YearEntry&, QList<GradeEntry>& g) { retype(g[1], "8,0", " ", "80", kGrade); },
       {"6| |80", "8| |120", "7.25| |80"}, "CAMPINAS", "OBS NOVA", true},
  };
  for (const Case& c : cases) {
    seed();
    log.clear();
    YearEntry e = shown();
    QList<GradeEntry> rows;
    for (const char* code : {"001", "002", "003"}) {
      const QString grade = QString::fromLatin1(code) == "003" ? "7,3" : "6,0";
      rows.append(uxa::test::typedRow(int(rows.size()) + 1, code, grade, " ", "80"));
      retype(rows.last(), grade, " ", "80", 0);  // read, not typed since
    }
    rows.append(uxa::test::typedRow(4, "-", "-", " ", "-"));  // an empty row
    if (c.meanwhile) ASSERT_TRUE(uxa::test::exec(other, QString::fromLatin1(c.meanwhile), {}, nullptr)) << c.what;
    const QStringList before = uxa::test::transcriptTables(tdb.db());
    c.typed(e, rows);
    const TranscriptSaveResult r = saveYearGrades(scope, e, rows);
    ASSERT_EQ(r.outcome, TranscriptSaveResult::Outcome::Saved) << c.what << r.error.toStdString();
    EXPECT_EQ(QStringList({stored("2013", "7S", "001"), stored("2013", "7S", "002"), stored("2013", "7S", "003")}),
              c.grades)
        << c.what;
    EXPECT_EQ(year("2013", "7S", "OUTCIDESC"), c.city) << c.what;
    EXPECT_EQ(year("2013", "7S", "OUTOBSESC"), c.remark) << c.what;
    EXPECT_EQ(year("2013", "7S", "OUTTOTCHO"), "800") << c.what;
    EXPECT_EQ(log.size(), c.audited ? 1 : 0) << c.what;
    if (!c.audited) EXPECT_EQ(uxa::test::transcriptTables(tdb.db()), before) << c.what;
  }
}

// What the entry saves is the school's, told apart from what the final
// position wrote: a situation typed (its box typed over, the letter shown
// included, or saved other than the stored one) withdraws the run's record ("a", "r", "t") from the enrolment of that year
// and série (another program's value stays), and a grade written without a
// workload stores none (NULL), the grade corrected over the run's workload 0
// included.
TEST_F(TranscriptStoreTest, WhatTheEntrySavesIsTheSchoolsNotTheFinalPositions) {
  const auto record = [&] {
    return uxa::db::trimmedText(scalar(tdb.db(),
                                       "SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = '01' AND HISNUMMAT = '00001' "
                                       "AND HISANOLET = '2011'"));
  };
  struct Case {
    const char* what;
    const char* stored;  // HISTIPRES before the save
    const char* typed;   // the situation box (the stored year shows "A")
    bool typedOver;      // a letter typed in the box, whatever it shows now
    const char* after;
  } cases[] = {
      {"the run's letter left as shown", "a", "A", false, "a"},
      {"the run's letter typed over itself", "a", "A", true, ""},
      {"another letter typed over the run's", "a", "R", true, ""},
      {"the letter cleared", "a", "", true, ""},
      {"another program's value stays", "R", "R", true, "R"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(uxa::test::exec(tdb.db(),
                                "UPDATE UXADOUT SET OUTSITALU = 'A' WHERE OUTNUMUNI = '01' AND OUTANOLET = '2011'", {},
                                nullptr));
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADHIS SET HISTIPRES = ? WHERE HISANOLET = '2011'",
                                {QString::fromLatin1(c.stored)}, nullptr));
    YearEntry e = entry("2011", "5S");
    e.readSchool = e.school;
    e.readCity = e.city;
    e.readState = e.state;
    e.readRemark = e.remark;
    if (!c.typedOver) e.readSituation = QStringLiteral("A");
    e.situation = QString::fromLatin1(c.typed);
    const TranscriptSaveResult r = saveYearGrades(scope, e, {});
    ASSERT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
    EXPECT_EQ(year("2011", "5S", "OUTSITALU"), QString::fromLatin1(c.typed));
    EXPECT_EQ(record(), QString::fromLatin1(c.after));
  }

  // A grade as the run writes it (workload 0), its grade corrected; a new
  // grade without a workload.
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "INSERT INTO UXADNOT (NOTNUMUNI, NOTNUMMAT, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, "
                              "NOTLETNOT, NOTCARHOR) VALUES ('01', '00001', '2011', '5S', '002', 7, '', 0)",
                              {}, nullptr));
  GradeEntry corrected = uxa::test::typedRow(1, "2", "9,0", "", "0");
  corrected.conceptTyped = corrected.workloadTyped = false;
  YearEntry e = entry("2011", "5S");
  e.readSchool = e.school;
  e.readCity = e.city;
  e.readState = e.state;
  e.readRemark = e.remark;
  e.readSituation = e.situation;
  const TranscriptSaveResult r =
      saveYearGrades(scope, e, {corrected, uxa::test::typedRow(2, "3", "8,0", "", "")});
  ASSERT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
  EXPECT_EQ(scalar(tdb.db(),
                   "SELECT COUNT(*) FROM UXADNOT WHERE NOTNUMUNI = '01' AND NOTNUMMAT = '00001' AND NOTANOLET = "
                   "'2011' AND NOTNUMSER = '5S' AND NOTCODMAT IN ('002', '003') AND NOTCARHOR IS NULL AND "
                   "NOTAVANOT > 7.5")
                .toInt(),
            2);
}

// The year's end on a real database: the final position of a série (the
// transcript grades, final results and transcript years it writes, a rerun,
// refusals and a failed run), its form and the student register's option 5,
// and the final results per class with their screen.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QPointer>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "academic/carddata.h"
#include "academic/finalposition.h"
#include "academic/finalresults.h"
#include "academic/resultforms.h"
#include "registers/registers.h"
#include "registers/studentform.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptpages.h"
#include "transcripts/transcriptrules.h"

using namespace uxa::academic;
using uxa::test::child;

namespace {

// Unit 01, year 2009: série 5S with turmas A (grid 001, 002, 003) and B (grid
// 001); subject 003 never retains. Unit 02 holds a class of the same name
// with other grades at the same rolls.
//   00001 5S A 01: 001 6,0 6,5 6,5 6,0; 002 5,0 6,0 6,0 6,0; 003 1,0 x4
//   00002 5S A 02: 001 4,0 (recovery 6,0) 7 7 7; 002 2 3 2 3, "05" 4,0,
//                  "06" 8,0; 003 7 x4 and -1 in "05"
//   00003 5S A 03: 001 4,0 4,5 4,0 4,5; no 002 row (his year is not over);
//                  003 the real zero x4
//   00004 5S A 04: no grade row
//   00005 5S B 01: 001 8,0 x4
class FinalResultsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    uxa::core::FormRegistry::instance().clear();
    // The unit's own city and state go with every year of this school.
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID, UNIDESUFE) VALUES ('01', 'ESCOLA MODELO', ?, 'SP')",
         {QString::fromUtf8("SÃO PAULO")});
    for (const auto& m : {std::make_tuple("01", "001", "PORT", "S"), std::make_tuple("01", "002", "MAT", "S"),
                          std::make_tuple("01", "003", "ART", "N"), std::make_tuple("02", "001", "PORT", "S")})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV) VALUES (?, ?, ?, ?, ?)",
           {std::get<0>(m), std::get<1>(m), std::get<2>(m), std::get<2>(m), std::get<3>(m)});
    for (const auto& g : {std::make_tuple("01", "A", "001"), std::make_tuple("01", "A", "002"),
                          std::make_tuple("01", "A", "003"), std::make_tuple("01", "B", "001"),
                          std::make_tuple("02", "A", "001")})
      exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
           "VALUES (?, '2009', '5S', ?, 'M', ?)",
           {std::get<0>(g), std::get<1>(g), std::get<2>(g)});
    for (const auto& c : {std::make_tuple("01", "5S", 1), std::make_tuple("01", "6S", 2)})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES (?, ?, ?)",
           {std::get<0>(c), std::get<1>(c), std::get<2>(c)});
    pupil("01", "00001", "A", "01");
    pupil("01", "00002", "A", "02");
    pupil("01", "00003", "A", "03");
    pupil("01", "00004", "A", "04");
    pupil("01", "00005", "B", "01");
    pupil("02", "00001", "A", "01");
    bimesters("01", "A", "01", "001", {6.0, 6.5, 6.5, 6.0});
    bimesters("01", "A", "01", "002", {5.0, 6.0, 6.0, 6.0});
    bimesters("01", "A", "01", "003", {1.0, 1.0, 1.0, 1.0});
    bimesters("01", "A", "02", "001", {4.0, 7.0, 7.0, 7.0});
    exec("UPDATE UXADMED SET MEDNOTREC = 6.0 WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '02' AND MEDCODMAT = '001' "
         "AND MEDDATBIM = '01'");
    bimesters("01", "A", "02", "002", {2.0, 3.0, 2.0, 3.0, 4.0, 8.0});
    bimesters("01", "A", "02", "003", {7.0, 7.0, 7.0, 7.0, -1.0});
    bimesters("01", "A", "03", "001", {4.0, 4.5, 4.0, 4.5});
    bimesters("01", "A", "03", "003", {0.1, 0.1, 0.1, 0.1});
    bimesters("01", "B", "01", "001", {8.0, 8.0, 8.0, 8.0});
    bimesters("02", "A", "01", "001", {1.0, 1.0, 1.0, 1.0});
    scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2009"));
  }
  void TearDown() override {
    uxa::core::FormRegistry::instance().clear();
    FormTest::TearDown();
  }

  void pupil(const char* unit, const char* rgm, const char* turma, const char* chamada) {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, 'N')",
         {unit, rgm, QString("ALUNO ") + rgm});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, HISTIPPER) "
         "VALUES (?, ?, '2009', '5S', ?, ?, 'N', 'M')",
         {unit, rgm, turma, chamada});
  }
  // Grades of periods "01", "02"... in order.
  void bimesters(const char* unit, const char* turma, const char* chamada, const char* subject,
                 const QList<double>& grades) {
    for (int i = 0; i < grades.size(); ++i)
      exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
           "MEDVALNOT) VALUES (?, '2009', '5S', ?, ?, ?, ?, ?)",
           {unit, turma, chamada, subject, QString("0%1").arg(i + 1), grades.at(i)});
  }

  // The rows the run writes, in key order.
  QStringList transcriptGrades() {
    return rowsOf("SELECT NOTNUMUNI, NOTNUMMAT, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT FROM UXADNOT "
                  "WHERE NOTANOLET = '2009' ORDER BY NOTNUMUNI, NOTNUMMAT, NOTCODMAT");
  }
  QStringList finalResults() {
    return rowsOf("SELECT ATANUMUNI, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATAVALNOT, ATATIPRES, ATALETNOT "
                  "FROM UXADATA WHERE ATADATLET = '2009' ORDER BY ATANUMUNI, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM");
  }
  QStringList transcriptYears() {
    return rowsOf("SELECT OUTNUMUNI, OUTNUMMAT, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC, OUTSITALU, "
                  "OUTTOTCHO FROM UXADOUT WHERE OUTANOLET = '2009' ORDER BY OUTNUMUNI, OUTNUMMAT");
  }
  QStringList everything() { return transcriptGrades() + finalResults() + transcriptYears(); }

  FinalPositionResult run(const QString& serie, const QString& turma = {}, const QString& rgm = {}) {
    return runFinalPosition(scope, {serie, turma, rgm});
  }

  // The results screen showing 5S A (after the final position of 5S).
  Tentra_res* consultedResults() {
    EXPECT_TRUE(run("5S").ok);
    auto* f = open<Tentra_res>();
    child<QComboBox>(f, "CBSER")->setEditText("5S");
    child<QComboBox>(f, "CBTUR")->setEditText("A");
    child<QToolButton>(f, "fbtn_consulta3")->click();
    EXPECT_TRUE(child(f, "pnot")->isVisibleTo(f));
    return f;
  }

  uxa::core::Scope scope;
};

// ---------------------------------------------------------------------------
// The final position

TEST_F(FinalResultsTest, FinalPositionAveragesAWholeSerieIntoTheTranscriptRows) {
  // Rows written by hand before: a transcript grade with a workload (the
  // run keeps it and names it), a transcript year "T" with its total
  // workload.
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT) "
       "VALUES ('01', '2009', '5S', '001', '00001', 9.5, 120, 'X')");
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU, OUTTOTCHO) "
       "VALUES ('01', '00003', '2009', '5S', 'OUTRA', 'T', 800)");
  // Rows of an earlier run with other grades (its record on the enrolment
  // names the "R" it wrote): corrected.
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
       "VALUES ('01', '00002', '2009', '5S', 'KOVELA', 'R')");
  exec("UPDATE UXADHIS SET HISTIPRES = 'r' WHERE HISNUMUNI = '01' AND HISNUMMAT = '00002'");
  exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATAVALNOT, "
       "ATATIPRES, ATALETNOT) VALUES ('01', '2009', '5S', 'A', '01', '002', '00', 1.0, 'R', '')");
  // A result of another period is left alone.
  exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATAVALNOT, "
       "ATATIPRES) VALUES ('01', '2009', '5S', 'A', '01', '001', '01', 3.0, 'X')");
  std::vector<std::string> progress;
  const FinalPositionResult r = runFinalPosition(scope, {"5s", "", ""}, [&](const QString& t) {
    progress.push_back(t.toStdString());
  });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // The first line counts the pupils decided (00003's typed "T" among them)
  // and undecided; the details name each undecided one with his reason.
  EXPECT_EQ(r.message,
            QString::fromUtf8(
                "Posição final gerada: 3 aluno(s) com a situação do ano decidida e 1 com o ano ainda não decidido. "
                "1 aluno(s) sem nenhuma nota lançada ficaram de fora.\n\n"
                "Os resultados digitados pela escola foram mantidos, embora as notas deem outro valor:\n"
                "00001 (5S A nº 01): PORT 9,5 no histórico (pela posição final, 6,5)\n"
                "Confira-os em \"05 - Resultados por turma (ATA)\" e em \"07 - Notas do Histórico\".\n\n"
                "A situação do ano não foi gerada para 1 aluno(s), cujo ano ainda não está decidido (nem o resultado "
                "das disciplinas incompletas):\n"
                "00001 (5S A nº 01): média abaixo de 7,0 em PORT (6,5) e MAT (5,5); a escola o decide com as notas "
                "de recuperação e a posição final gerada de novo, com a situação do ano digitada em \"07 - Notas do "
                "Histórico\" ou com a aprovação do conselho de classe"));
  EXPECT_EQ(r.decided, 3);
  EXPECT_EQ(r.typedRowsKept.size(), 1);
  EXPECT_EQ(r.pupils, 4);
  EXPECT_EQ(r.skipped, 1);  // 00004 has no grade row
  EXPECT_EQ(r.subjects, 10);
  EXPECT_EQ(r.subjectRowsWritten, 9);  // one subject's bimesters are still to come
  EXPECT_EQ(progress.front(), "  Série: 5S   turma : A  N.O: 01");
  EXPECT_EQ(progress.back(), "  Série: 5S   turma : B  N.O: 01");

  EXPECT_EQ(transcriptGrades(), (QStringList{
                                    "01|00001|5S|001|9.5|120|X",  // typed: kept
                                    "01|00001|5S|002|5.5|0|",   // four grades summing to 23,0
                                    "01|00001|5S|003|1|0|*",    // never retains
                                    "01|00002|5S|001|7|0|",     // the recovery 6,0 replaced 4,0
                                    "01|00002|5S|002|8|0|",     // "06" replaced the mean
                                    "01|00002|5S|003|7|0|*",    // a stored -1 is no grade
                                    "01|00003|5S|001|4.5|0|",
                                    // no 002: its bimesters are still to come
                                    "01|00003|5S|003|0|0|*",    // real zeros
                                    "01|00005|5S|001|8|0|",
                                }));
  EXPECT_EQ(finalResults(), (QStringList{
                                "01|A|01|001|00|6.5|A|",
                                "01|A|01|001|01|3|X|<null>",
                                "01|A|01|002|00|5.5|A|",
                                "01|A|01|003|00|1|A|",
                                "01|A|02|001|00|7|A|",
                                "01|A|02|002|00|8|A|",
                                "01|A|02|003|00|7|A|",
                                "01|A|03|001|00|4.5|R|",  // below 5,0 in a subject that retains
                                "01|A|03|003|00|0|A|",    // never "R" where the subject never retains
                                "01|B|01|001|00|8|A|",
                            }));
  EXPECT_EQ(transcriptYears(),
            (QStringList{
                QString::fromUtf8("01|00001|5S|KOVELA|SÃO PAULO|SP||<null>|<null>"),  // a mean below 7,0
                QString::fromUtf8("01|00002|5S|KOVELA|SÃO PAULO|SP||A|<null>"),
                QString::fromUtf8("01|00003|5S|KOVELA|SÃO PAULO|SP||T|800"),  // "T" set by hand stays
                QString::fromUtf8("01|00005|5S|KOVELA|SÃO PAULO|SP||A|<null>"),
            }));

  // A second run edits the same rows and adds none.
  const QStringList first = everything();
  ASSERT_TRUE(run("5S").ok);
  EXPECT_EQ(everything(), first);

  // One turma, then one pupil, write only their rows.
  exec("DELETE FROM UXADNOT");
  exec("DELETE FROM UXADATA WHERE ATADATBIM = '00'");
  exec("DELETE FROM UXADOUT");
  EXPECT_EQ(run("5S", "B").pupils, 1);
  EXPECT_EQ(transcriptYears().size(), 1);
  const FinalPositionResult one = run("5S", "A", "2");
  EXPECT_EQ(one.pupils, 1);
  EXPECT_EQ(one.subjects, 3);
  EXPECT_EQ(rowsOf("SELECT DISTINCT NOTNUMMAT FROM UXADNOT ORDER BY 1"), (QStringList{"00002", "00005"}));
}

// Two enrolments on one class position: each pupil's year is decided by the
// grade rows that name him, a row naming nobody there decides nothing for
// either, and the position's results per subject, which name no pupil, are
// written for neither.
TEST_F(FinalResultsTest, AClassPositionTwoPupilsShareGivesEachOnlyHisOwnGrades) {
  struct Case {
    const char* what;
    QList<std::pair<const char*, const char*>> named;  // subject of 5S A nº 01 -> the pupil its rows name
    QStringList grades;  // UXADNOT of 00001 and 00006: a subject whose bimesters are still to come has none
    int skipped;
    QStringList shared;
  };
  const QList<Case> cases = {
      {"rows naming nobody", {}, {}, 3, {}},
      {"all rows naming 00001",
       {{"001", "00001"}, {"002", "00001"}, {"003", "00001"}},
       {"00001|001|6.5|", "00001|002|5.5|", "00001|003|1|*"},
       2,
       {"00001 (5S A nº 01)"}},
      {"rows of each pupil",
       {{"001", "00001"}, {"002", "00006"}},
       {"00001|001|6.5|", "00006|002|5.5|"},
       1,
       {"00001 (5S A nº 01)", "00006 (5S A nº 01)"}},
  };
  pupil("01", "00006", "A", "01");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec("DELETE FROM UXADNOT");
    exec("DELETE FROM UXADATA");
    exec("DELETE FROM UXADOUT");
    exec("UPDATE UXADHIS SET HISTIPRES = NULL");
    exec("UPDATE UXADMED SET MEDNUMMAT = NULL");
    for (const auto& [subject, rgm] : c.named)
      exec("UPDATE UXADMED SET MEDNUMMAT = ? WHERE MEDNUMUNI = '01' AND MEDTIPTUR = 'A' AND MEDNUMCHA = '01' AND "
           "MEDCODMAT = ?",
           {rgm, subject});
    const FinalPositionResult r = run("5S");
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    EXPECT_EQ(r.skipped, c.skipped);  // 00004 and whoever has no row of his own
    EXPECT_EQ(r.sharedPositions, c.shared);
    EXPECT_EQ(rowsOf("SELECT NOTNUMMAT, NOTCODMAT, NOTAVANOT, NOTLETNOT FROM UXADNOT WHERE NOTNUMMAT IN "
                     "('00001', '00006') ORDER BY NOTNUMMAT, NOTCODMAT"),
              c.grades);
    EXPECT_EQ(r.message.contains(sharedPositionsResultsMessage(c.shared)), !c.shared.isEmpty())
        << r.message.toStdString();
    // The shared position's results are nobody's; the class's others are written.
    EXPECT_EQ(rowsOf("SELECT DISTINCT ATATIPTUR || ATANUMCHA FROM UXADATA ORDER BY 1"),
              (QStringList{"A02", "A03", "B01"}));
  }
}

// The rows the final position writes are the transcript's: read through the
// transcript store, shown on the whole-course matrix, edited there and read
// back with the rest of the year as it was.
TEST_F(FinalResultsTest, TheFinalPositionsRowsAreEditedOnTheTranscript) {
  ASSERT_TRUE(run("5S").ok);
  using namespace uxa::transcripts;
  Transcript t;
  ASSERT_TRUE(readTranscript(scope, QStringLiteral("1"), &t));
  const TranscriptYear* year = t.yearRow("2009", "5S");
  ASSERT_TRUE(year);
  EXPECT_TRUE(year->school == QLatin1String("KOVELA"));
  ASSERT_EQ(t.gradesOf("2009", "5S").size(), 3);

  TranscriptMatrix m;
  ASSERT_TRUE(loadMatrix(scope, QStringLiteral("1"), &m));
  const int column = matrixColumn(QStringLiteral("5S"));
  EXPECT_EQ(m.years[column], "2009");
  ASSERT_EQ(m.rows.size(), 3);
  EXPECT_EQ(m.rows[0].code, "001");
  EXPECT_EQ(m.rows[0].cells[column].grade.text, "6,5");
  EXPECT_EQ(m.rows[1].cells[column].grade.text, "5,5");
  QString refused;
  ASSERT_TRUE(readMatrixCell("7,5", "120", matrixCellPlace("001", "5S"), &m.rows[0].cells[column], &refused))
      << refused.toStdString();
  const MatrixSaveResult saved = saveMatrix(scope, m);
  ASSERT_TRUE(saved.ok()) << saved.message.toStdString() << saved.error.toStdString();
  EXPECT_EQ(saved.written, 1);

  EXPECT_EQ(rowsOf("SELECT NOTCODMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT FROM UXADNOT WHERE NOTNUMUNI = '01' "
                   "AND NOTNUMMAT = '00001' AND NOTANOLET = '2009' ORDER BY NOTCODMAT"),
            (QStringList{"001|7.5|120|", "002|5.5|0|", "003|1|0|*"}));
  ASSERT_TRUE(readTranscript(scope, QStringLiteral("1"), &t));
  ASSERT_TRUE(t.yearRow("2009", "5S"));
  EXPECT_TRUE(t.yearRow("2009", "5S")->school == QLatin1String("KOVELA"));
}

TEST_F(FinalResultsTest, FinalPositionRefusalsWriteNothing) {
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES) VALUES ('01', '2008', 'S')");
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES) VALUES ('02', '2009', 'S')");
  struct Case {
    const char* name;
    const char* year;
    const char* serie;
    const char* turma;
    const char* rgm;
    QString message;
  };
  const Case cases[] = {
      {"a year already closed", "2008", "5S", "", "", finalPositionDoneMessage()},
      {"an empty série", "2009", " ", "A", "", finalPositionNoSerieMessage()},
      {"a série without a grid", "2009", "6S", "", "", finalPositionNoGridMessage()},
      {"a turma without a grid", "2009", "5S", "C", "", finalPositionNoGridMessage()},
      {"a pupil without grades", "2009", "5S", "A", "00004", finalPositionNoPupilMessage()},
      {"a pupil of another série", "2009", "5S", "", "99999", finalPositionNoPupilMessage()},
  };
  for (const Case& c : cases) {
    const FinalPositionResult r = runFinalPosition(scope.withYear(c.year), {c.serie, c.turma, c.rgm});
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.message, c.message) << c.name;
    EXPECT_TRUE(everything().isEmpty()) << c.name;
  }
  EXPECT_EQ(finalPositionDoneMessage(), QString::fromUtf8("POSIÇÃO FINAL JA FOI REALIZADA PARA ESTE ANO LETIVO"));
  // The flag of another unit's year does not close this unit's.
  bool done = true;
  ASSERT_TRUE(finalPositionDone(scope, &done));
  EXPECT_FALSE(done);
}

TEST_F(FinalResultsTest, AFailedFinalPositionWritesNoRowAtAll) {
  // The last pupil's transcript year cannot be written: the rows of the
  // pupils before him are undone with it.
  exec("ALTER TABLE UXADOUT ADD CONSTRAINT CK_NO_00005 CHECK (OUTNUMMAT <> '00005')");
  const FinalPositionResult r = run("5S");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QStringLiteral("Erro ao tentar gravar registro. O banco de dados recusou a operação.\n") + r.error);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_TRUE(everything().isEmpty());
}

// The year is decided by the subjects that take grades and that the pupil is
// not exempt from, and a pupil who left is never approved; the documents'
// rule (academic/carddata.h) reads the same decision off the same class.
//   004 takes no grades but may retain; 00002 has absences typed there.
//   00006: exempt from 002 in the four bimesters, absences typed there.
//   00007: exempt from 001 in "01", where a 1,0 is stored.
//   00008: left the school (enrolment "T") with every mean at 8,0, no year row.
//   00009: the same, his year row stored "T" by hand.
TEST_F(FinalResultsTest, TheYearIsDecidedByGradedSubjectsAndNeverApprovesAPupilWhoLeft) {
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, MATREPROV) "
       "VALUES ('01', '004', 'REL', 'REL', 'N', 'S')");
  exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
       "VALUES ('01', '2009', '5S', 'A', 'M', '004')");
  const auto absences = [&](const char* chamada, const char* subject) {
    for (const char* period : {"01", "02", "03", "04"})
      exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
           "MEDFALME1) VALUES ('01', '2009', '5S', 'A', ?, ?, ?, 2)",
           {chamada, subject, period});
  };
  const auto exempt = [&](const char* chamada, const char* subject, std::initializer_list<const char*> periods) {
    for (const char* period : periods)
      exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
           "VALUES ('01', '2009', '5S', 'A', ?, ?, ?)",
           {chamada, subject, period});
  };
  absences("02", "004");
  pupil("01", "00006", "A", "05");
  bimesters("01", "A", "05", "001", {8.0, 8.0, 8.0, 8.0});
  absences("05", "002");
  exempt("05", "002", {"01", "02", "03", "04"});
  bimesters("01", "A", "05", "003", {7.0, 7.0, 7.0, 7.0});
  pupil("01", "00007", "A", "06");
  bimesters("01", "A", "06", "001", {1.0, 8.0, 8.0, 8.0});
  exempt("06", "001", {"01"});
  bimesters("01", "A", "06", "002", {7.0, 7.0, 7.0, 7.0});
  bimesters("01", "A", "06", "003", {7.0, 7.0, 7.0, 7.0});
  for (const auto& [rgm, chamada] : {std::pair("00008", "07"), std::pair("00009", "08")}) {
    pupil("01", rgm, "A", chamada);
    exec("UPDATE UXADHIS SET HISTIPMAT = 'T' WHERE HISNUMMAT = ?", {rgm});
    for (const char* subject : {"001", "002", "003"}) bimesters("01", "A", chamada, subject, {8.0, 8.0, 8.0, 8.0});
  }
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
       "VALUES ('01', '00009', '2009', '5S', 'KOVELA', 'T')");

  ASSERT_TRUE(run("5S", "A").ok);
  EXPECT_EQ(rowsOf("SELECT OUTNUMMAT, OUTSITALU FROM UXADOUT WHERE OUTANOLET = '2009' ORDER BY OUTNUMMAT"),
            (QStringList{"00001|<null>",  // a mean below 7,0
                         "00002|A",       // 004 takes no grades: neither its absences nor its lack of rows count
                         "00003|<null>",  // 001 at 4,5, but 002 has no grade yet: not over
                         "00006|A", "00007|A", "00008|T", "00009|T"}));
  EXPECT_EQ(rowsOf("SELECT ATANUMCHA, ATACODMAT, ATAVALNOT, ATATIPRES FROM UXADATA WHERE ATADATLET = '2009' "
                   "AND ATADATBIM = '00' AND ATANUMCHA IN ('02', '05', '06') AND ATACODMAT IN ('001', '002', '004') "
                   "ORDER BY ATANUMCHA, ATACODMAT"),
            (QStringList{"02|001|7|A", "02|002|8|A", "02|004|0|A",  // rows without a grade, no "R"
                         "05|001|8|A", "05|002|0|A", "05|004|0|A",  // exempt: no "R"
                         "06|001|8|A",                             // the exempt 1,0 does not count
                         "06|002|7|A", "06|004|0|A"}));

  // The documents' rule gives each pupil the run's result.
  QHash<QString, bool> retainedByRun;
  for (const QString& row : rowsOf("SELECT ATANUMCHA, ATATIPRES FROM UXADATA WHERE ATADATLET = '2009' AND "
                                   "ATANUMSER = '5S' AND ATATIPTUR = 'A' AND ATADATBIM = '00'")) {
    const QStringList f = row.split('|');
    retainedByRun[f[0]] = retainedByRun.value(f[0]) || f[1] == "R";
  }
  uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Stored);
  const uxa::academic::CardClass* cls = classes.find("5S", "A");
  ASSERT_TRUE(cls);
  ASSERT_EQ(retainedByRun.size(), 7);
  for (auto it = retainedByRun.cbegin(); it != retainedByRun.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_EQ(uxa::academic::retainedInYear(*cls, it.key()), it.value());
    // Grades are missing only in 00003's 002, a subject that retains.
    bool missing = false;
    for (const uxa::academic::CardSubject& subject : cls->subjects)
      missing = missing || uxa::academic::finalResult(*cls, it.key(), subject).gradesMissing();
    EXPECT_EQ(missing, it.key() == "03");
  }
  EXPECT_TRUE(retainedByRun.value("03"));  // 001 at 4,5
}

// The run writes what the year decided, also over what an earlier run
// wrote, and the transcript reads it: a grade corrected after a run and run
// again moves "A" to "R" and back; the class council's approval, recorded
// before or after a run, makes the year "A"; a situation typed by hand
// stays where the grades decide nothing (00001: means from 5,0 to 6,5 under
// a typed "R"); a retention replaces "C"; a typed "T" stays whatever the
// grades and the council say.
TEST_F(FinalResultsTest, ARunAgainWritesWhatTheCorrectedGradesDecide) {
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
       "VALUES ('01', '00001', '2009', '5S', 'KOVELA', 'R')");
  exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
       "VALUES ('01', '00003', '2009', '5S', 'KOVELA', 'C')");
  const auto gradesOf00005 = [&](double grade) {
    exec("UPDATE UXADMED SET MEDVALNOT = ? WHERE MEDNUMUNI = '01' AND MEDTIPTUR = 'B' AND MEDNUMCHA = '01'", {grade});
  };
  const auto council = [&](const char* flag) {
    exec("UPDATE UXADHIS SET HISCONSELHO = ? WHERE HISNUMUNI = '01' AND HISNUMMAT = '00005'", {flag});
  };
  const auto situations = [&] {
    return rowsOf("SELECT OUTNUMMAT, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTANOLET = '2009' "
                  "ORDER BY OUTNUMMAT");
  };
  // The nine-year page's result word of 00005's 5S column.
  const auto printedResult = [&] {
    uxa::transcripts::Transcript t;
    EXPECT_TRUE(uxa::transcripts::readTranscript(scope, QStringLiteral("5"), &t));
    return uxa::transcripts::placeYears(uxa::transcripts::TranscriptCourse::NineYear, t.years, {}).results.value(4);
  };
  const auto retainedByTheDocuments = [&] {
    uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Stored);
    const uxa::academic::CardClass* cls = classes.find("5S", "B");
    EXPECT_TRUE(cls);
    return cls && retainedInYear(*cls, "01");
  };

  // 00001's "R" and 00003's "C" were typed on the transcript: they stand.
  FinalPositionResult first = run("5S");
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(situations(), (QStringList{"00001|R", "00002|A", "00003|C", "00005|A"}));
  EXPECT_EQ(printedResult(), "Aprov.");

  struct Step {
    const char* name;
    double grade;        // 00005's four bimesters in 001
    const char* council;  // HISCONSELHO
    const char* typed;    // OUTSITALU typed before the run; nullptr: as the last run left it
    const char* situation;
    const char* printed;
    bool named;           // the run's message names 00005: his typed letter stood against his grades
  };
  const Step steps[] = {
      {"retained, approved by the council: \"A\"", 3.0, "S", nullptr, "A", "Aprov.", false},
      {"retained: the run's \"R\" over its earlier \"A\"", 3.0, "N", nullptr, "R", "Reprov.", false},
      {"the council's approval recorded after the run: \"A\" over the run's \"R\"", 3.0, "S", nullptr, "A",
       "Aprov.", false},
      {"a typed \"C\" stands beside the council's approval", 3.0, "S", "C", "C", "Cursando", false},
      {"the council's approval over a year still open", 6.0, "S", "", "A", "Aprov.", false},
      {"retained again: \"R\"", 3.0, "N", nullptr, "R", "Reprov.", false},
      {"corrected to 6,0 after the retaining run: the run's \"R\" gives way to the open year", 6.0, "N", nullptr,
       "<null>", "-", false},
      {"corrected to 8,0: \"A\" again", 8.0, "N", nullptr, "A", "Aprov.", false},
      {"a typed \"R\" (absences) with every mean at 8,0 stands", 8.0, "N", "R", "R", "Reprov.", true},
      {"the typed \"R\" stands run after run", 8.0, "N", nullptr, "R", "Reprov.", true},
      {"the typed \"R\" beside a retention", 3.0, "N", nullptr, "R", "Reprov.", false},
      {"a typed \"A\" against a retention stands", 3.0, "N", "A", "A", "Aprov.", true},
      {"the typed letter cleared: the run decides again", 8.0, "N", "", "A", "Aprov.", false},
      {"a typed \"T\" with every mean at 8,0 stays", 8.0, "N", "T", "T", "Transf.", false},
      {"a typed \"T\" stays beside the council's approval", 3.0, "S", "T", "T", "Transf.", false},
      {"a typed \"T\" stays beside a retention", 3.0, "N", "T", "T", "Transf.", false},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    gradesOf00005(step.grade);
    council(step.council);
    if (step.typed)
      exec("UPDATE UXADOUT SET OUTSITALU = ? WHERE OUTNUMUNI = '01' AND OUTNUMMAT = '00005'",
           {*step.typed ? QVariant(QLatin1String(step.typed)) : QVariant(QMetaType(QMetaType::QString))});
    const FinalPositionResult r = run("5S");
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(situations(), (QStringList{"00001|R", "00002|A", "00003|C", QString("00005|") + step.situation}));
    EXPECT_EQ(printedResult(), QLatin1String(step.printed));
    EXPECT_EQ(r.typedAgainstGrades.contains(QStringLiteral("00005 (5S)")), step.named);
    if (step.named) EXPECT_TRUE(r.message.contains(QStringLiteral("00005 (5S)"))) << r.message.toStdString();
    // The documents' rule reads the grades alone; the council is theirs to print.
    EXPECT_EQ(retainedByTheDocuments(), step.grade < 5.0);
  }
}

// The run's record on the enrolment is its own lower-case mark: a letter an
// older program left in that column never makes the stored situation the
// run's (it stands as typed), and the run never erases it; only its own
// record lets it replace what it wrote. 00001's means are below 7,0 (his year
// open), 00005's at 8,0.
TEST_F(FinalResultsTest, TheRunsRecordIsItsOwnLowerCaseMark) {
  const struct {
    const char* name;
    const char* rgm;
    const char* record;     // HISTIPRES before the run; nullptr: none
    const char* stored;     // OUTSITALU before the run; nullptr: no transcript year
    const char* situation;  // OUTSITALU after the run
    const char* recordAfter;
  } cases[] = {
      {"an older program's \"A\" beside an \"A\": typed, it stands", "00001", "A", "A", "A", "A"},
      {"the run's own \"a\": its letter withdrawn from an open year", "00001", "a", "A", "<null>", "<null>"},
      {"an older program's \"R\" with no situation: the run writes its own", "00005", "R", nullptr, "A", "a"},
      {"an older program's \"-\" beside an \"R\": typed, it stands", "00005", "-", "R", "R", "-"},
      {"nothing stored: the run writes and records", "00005", nullptr, nullptr, "A", "a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    exec("DELETE FROM UXADOUT");
    exec("UPDATE UXADHIS SET HISTIPRES = NULL");
    exec("UPDATE UXADHIS SET HISTIPRES = ? WHERE HISNUMUNI = '01' AND HISNUMMAT = ?",
         {c.record ? QVariant(QLatin1String(c.record)) : QVariant(QMetaType(QMetaType::QString)), c.rgm});
    if (c.stored)
      exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTSITALU) "
           "VALUES ('01', ?, '2009', '5S', 'KOVELA', ?)",
           {c.rgm, QLatin1String(c.stored)});
    ASSERT_TRUE(run("5S").ok);
    EXPECT_EQ(rowsOf("SELECT OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTANOLET = '2009' AND OUTNUMMAT = ?",
                     {c.rgm}),
              QStringList{QLatin1String(c.situation)});
    EXPECT_EQ(rowsOf("SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2009' AND HISNUMMAT = ?",
                     {c.rgm}),
              QStringList{QLatin1String(c.recordAfter)});
  }
  EXPECT_EQ(yearRunSituation("a"), "A");
  EXPECT_EQ(yearRunSituation(" r "), "R");
  for (const char* foreign : {"A", "R", "T", "-", "", "ab"}) EXPECT_EQ(yearRunSituation(foreign), "") << foreign;
}

// A subject found incomplete again loses what a run wrote for it, the
// transcript grade and the final result; what the school typed for it stays
// (a result corrected on "05", a transcript grade whose workload was typed on
// "07"); the year the run decided before is withdrawn and named.
TEST_F(FinalResultsTest, ASubjectIncompleteAgainLosesOnlyWhatTheRunWroteForIt) {
  ASSERT_TRUE(run("5S", "A").ok);
  const auto subjectRows = [&] {
    QStringList out;
    for (const QString& row : rowsOf("SELECT NOTCODMAT, NOTAVANOT, NOTCARHOR FROM UXADNOT WHERE NOTNUMMAT = '00002' "
                                     "ORDER BY NOTCODMAT"))
      out << "NOT|" + row;
    for (const QString& row : rowsOf("SELECT ATACODMAT, ATAVALNOT, ATATIPRES FROM UXADATA WHERE ATANUMUNI = '01' AND "
                                     "ATANUMCHA = '02' AND ATADATBIM = '00' ORDER BY ATACODMAT"))
      out << "ATA|" + row;
    return out;
  };
  EXPECT_EQ(subjectRows(), (QStringList{"NOT|001|7|0", "NOT|002|8|0", "NOT|003|7|0", "ATA|001|7|A", "ATA|002|8|A",
                                        "ATA|003|7|A"}));
  // "05": MAT corrected to 9,0; "07": ART's workload typed.
  const ResultSaveResult saved =
      saveFinalResults(scope, scope.classKey("5S", "A"), {ResultCell{"02", "002", true, readResultCell("9", true), "00002"}});
  ASSERT_TRUE(saved.ok) << saved.message.toStdString();
  exec("UPDATE UXADNOT SET NOTCARHOR = 80 WHERE NOTNUMMAT = '00002' AND NOTCODMAT = '003'");
  exec("DELETE FROM UXADMED WHERE MEDNUMUNI = '01' AND MEDNUMCHA = '02' AND MEDDATBIM = '04'");

  // Before the run, the run's "A" no longer holds: the papers say so.
  YearConclusions years(scope);
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns(YearConclusions::columns());
  query.selection.choice = uxa::roster::Choice::Rgm;
  query.selection.rgm = "00002";
  QList<uxa::roster::RosterPupil> pupils;
  ASSERT_TRUE(uxa::roster::readRoster(scope, query, &pupils));
  ASSERT_EQ(pupils.size(), 1);
  YearConclusion year;
  ASSERT_TRUE(years.conclusionOf(pupils.front(), &year));
  EXPECT_EQ(year.kind, Conclusion::Undecided);
  EXPECT_EQ(year.runSituation, "A");
  // MAT's result typed on "05" is its final, its 4th bimester or not.
  EXPECT_EQ(undecidedReason(year), QString::fromUtf8("faltam as notas do 4º bimestre de PORT e ART"));
  EXPECT_TRUE(runChangedText(year).contains("gere a posição final (\"91 - Posição Final\")"));

  // The run takes back its PORT rows; MAT's transcript grade carries the
  // result typed on "05".
  const FinalPositionResult again = run("5S", "A");
  ASSERT_TRUE(again.ok);
  EXPECT_EQ(subjectRows(), (QStringList{"NOT|002|9|0", "NOT|003|7|80", "ATA|002|9|A"}));
  EXPECT_EQ(rowsOf("SELECT OUTSITALU, HISTIPRES FROM UXADOUT JOIN UXADHIS ON HISNUMUNI = OUTNUMUNI AND "
                   "HISNUMMAT = OUTNUMMAT AND HISANOLET = OUTANOLET WHERE OUTNUMUNI = '01' AND OUTNUMMAT = '00002'"),
            QStringList{"<null>|<null>"});
  EXPECT_TRUE(again.notOver.contains(
      QString::fromUtf8("00002 (5S A nº 02): faltam as notas do 4º bimestre de PORT e ART")));
  // Run again, nothing else goes.
  ASSERT_TRUE(run("5S", "A").ok);
  EXPECT_EQ(subjectRows(), (QStringList{"NOT|002|9|0", "NOT|003|7|80", "ATA|002|9|A"}));
  // A grade typed on "07" without a workload looks like the run's, but the
  // run never writes one without its final result: it stays.
  exec("INSERT INTO UXADNOT (NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT) "
       "VALUES ('01', '2009', '5S', '001', '00002', 6, 0, '')");
  ASSERT_TRUE(run("5S", "A").ok);
  EXPECT_EQ(subjectRows(), (QStringList{"NOT|001|6|0", "NOT|002|9|0", "NOT|003|7|80", "ATA|002|9|A"}));
}

// A subject registered as never retaining gives its mean and "A", and
// holds the year neither open nor retained, however low its mean.
TEST_F(FinalResultsTest, ASubjectThatNeverRetainsHoldsNoYearOpen) {
  exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
       "VALUES ('01', '2009', '5S', 'B', 'M', '003')");
  bimesters("01", "B", "01", "003", {3.0, 3.0, 3.0, 3.0});
  const FinalPositionResult r = run("5S", "B");
  ASSERT_TRUE(r.ok);
  EXPECT_TRUE(r.notOver.isEmpty()) << r.message.toStdString();
  EXPECT_EQ(rowsOf("SELECT ATACODMAT, ATAVALNOT, ATATIPRES FROM UXADATA WHERE ATANUMUNI = '01' AND ATATIPTUR = 'B' "
                   "AND ATADATBIM = '00' ORDER BY ATACODMAT"),
            (QStringList{"001|8|A", "003|3|A"}));
  EXPECT_EQ(rowsOf("SELECT OUTSITALU FROM UXADOUT WHERE OUTNUMMAT = '00005'"), QStringList{"A"});
  // The papers conclude it, before the run as after it.
  exec("DELETE FROM UXADOUT");
  exec("UPDATE UXADHIS SET HISTIPRES = NULL");
  uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Stored);
  const uxa::academic::CardClass* cls = classes.find("5S", "B");
  ASSERT_TRUE(cls);
  EXPECT_TRUE(yearConclusion(yearFacts(*cls, "01", false, false)).concluded());
}

// ---------------------------------------------------------------------------
// The final position's form and the student register's option 5

TEST_F(FinalResultsTest, FinalPositionFormRunsTheChosenSerieAndHonoursAClosedYear) {
  registerResultForms();
  expectEntryOpensWithItsRight("util02", "Frm_GERACAO_POSICAO_FINAL_Unit", QString::fromUtf8("Geração da posição final"));
  messages.clear();
  auto* f = open<TFrm_GERACAO_POSICAO_FINAL_Unit>();
  EXPECT_TRUE(child(f, "ppos")->isEnabled());
  EXPECT_EQ(child<QComboBox>(f, "EdANO")->currentText(), "2009");
  auto* serie = child<QComboBox>(f, "EdSERIE");
  QStringList series;
  for (int i = 0; i < serie->count(); ++i) series << serie->itemText(i);
  EXPECT_EQ(series, (QStringList{"5S", "6S"}));
  // With no série nothing runs.
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(messages.texts(), QStringList{finalPositionNoSerieMessage()});
  messages.clear();
  serie->setEditText("5S");
  child<QToolButton>(f, "sb1")->click();
  // 00001's year is open and 00003's not over: the message names each with
  // his reason, and says no success.
  EXPECT_EQ(messages.texts(),
            QStringList{finalPositionEndMessage(2, 2, 1) + "\n\n" +
                        yearsNotOverMessage({QString::fromUtf8("00001 (5S A nº 01): média abaixo de 7,0 em PORT (6,5) e "
                                                               "MAT (5,5); a escola o decide com as notas de "
                                                               "recuperação e a posição final gerada de novo, com a "
                                                               "situação do ano digitada em \"07 - Notas do "
                                                               "Histórico\" ou com a aprovação do conselho de classe"),
                                             QString::fromUtf8("00003 (5S A nº 03): faltam as notas do 1º, 2º, 3º e 4º "
                                                               "bimestres de MAT")})});
  EXPECT_FALSE(messages.texts().value(0).contains("sucesso"));
  EXPECT_EQ(child<QLabel>(f, "lstatus")->text(), "  Série: 5S   turma : B  N.O: 01");
  EXPECT_EQ(transcriptYears().size(), 4);

  // The year closed: the panel is disabled when the form opens; a year typed
  // afterwards is checked again when it runs.
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES) VALUES ('01', '2009', 'S')");
  messages.clear();
  auto* closed = open<TFrm_GERACAO_POSICAO_FINAL_Unit>();
  EXPECT_EQ(messages.texts(), QStringList{finalPositionDoneMessage()});
  EXPECT_FALSE(child(closed, "ppos")->isEnabled());
  messages.clear();
  child<QComboBox>(f, "EdANO")->setEditText("2009");
  exec("DELETE FROM UXADOUT");
  child<QToolButton>(f, "sb1")->click();
  EXPECT_EQ(messages.texts(), QStringList{finalPositionDoneMessage()});
  EXPECT_TRUE(transcriptYears().isEmpty());
}

TEST_F(FinalResultsTest, OptionFiveRunsTheFinalPositionOfThePupilOnScreen) {
  uxa::registers::registerForms();
  registerResultForms();
  // The register shows the pupil's enrolment of the working year.
  auto* f = open<uxa::registers::TFrm_CadAluno_Unit>();
  child<QLineEdit>(f, "Ed_Localizar")->setText("00002");
  child<QAbstractButton>(f, "BtnLocalizar")->click();
  auto* op = child<QComboBox>(f, "CBop");
  auto* model = qobject_cast<QStandardItemModel*>(op->model());
  ASSERT_TRUE(model);
  EXPECT_TRUE(model->item(4)->isEnabled());
  QStringList shown;
  runner.driver = [&](QDialog* d) {
    shown << d->objectName();
    EXPECT_EQ(child<QComboBox>(d, "EdSERIE")->currentText(), "5S");
    EXPECT_EQ(child<QComboBox>(d, "EdTURMA")->currentText(), "A");
    EXPECT_EQ(child<QLineEdit>(d, "EdRGM")->text(), "00002");
    EXPECT_FALSE(child(d, "EdSERIE")->isEnabled());
    d->close();
  };
  op->setCurrentIndex(4);
  child<QAbstractButton>(f, "btIr")->click();
  EXPECT_EQ(shown, QStringList{"Frm_GERACAO_POSICAO_FINAL_Unit"});
  EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(
                                  "Geração da posição final concluída com sucesso: 1 aluno(s) com a situação do ano "
                                  "decidida.")});
  // Only this pupil's rows, averaged under his own série and turma.
  EXPECT_EQ(rowsOf("SELECT NOTNUMMAT, NOTCODMAT, NOTAVANOT FROM UXADNOT ORDER BY 1, 2"),
            (QStringList{"00002|001|7", "00002|002|8", "00002|003|7"}));
  EXPECT_EQ(transcriptYears(), QStringList{QString::fromUtf8("01|00002|5S|KOVELA|SÃO PAULO|SP||A|<null>")});

  // A closed year: the form says so and nothing runs.
  exec("DELETE FROM UXADNOT");
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITRES) VALUES ('01', '2009', 'S')");
  messages.clear();
  shown.clear();
  child<QAbstractButton>(f, "btIr")->click();
  EXPECT_EQ(shown, QStringList{"Frm_GERACAO_POSICAO_FINAL_Unit"});
  EXPECT_EQ(messages.texts(), QStringList{finalPositionDoneMessage()});
  EXPECT_TRUE(transcriptGrades().isEmpty());

  // Without the right of program 91 the option is refused.
  exec("DELETE FROM UXADPAR");
  QString rights(101, QLatin1Char('S'));
  rights[91 - 1] = 'N';
  uxa::core::context().direitosUsuario = rights;
  messages.clear();
  shown.clear();
  child<QAbstractButton>(f, "btIr")->click();
  EXPECT_TRUE(shown.isEmpty());
  EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."});
  EXPECT_TRUE(transcriptGrades().isEmpty());
}

// ---------------------------------------------------------------------------
// Final results per class

TEST_F(FinalResultsTest, ResultsTableShowsRollsUpToTheLastEnrolledResult) {
  const auto key = scope.classKey("5S", "A");
  for (const auto& a : {std::make_tuple("02", "001", 7.5), std::make_tuple("03", "002", 6.0),
                        std::make_tuple("07", "001", 9.0)})  // roll 07 has no pupil: not counted
    exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, "
         "ATAVALNOT, ATATIPRES) VALUES ('01', '2009', '5S', 'A', ?, ?, '00', ?, 'A')",
         {std::get<0>(a), std::get<1>(a), std::get<2>(a)});
  exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, "
       "ATAVALNOT) VALUES ('01', '2009', '5S', 'A', '01', '001', '01', 2.0)");  // another period: not shown
  FinalResultsTable t;
  QString message;
  ASSERT_TRUE(loadFinalResults(scope, key, &t, &message)) << message.toStdString();
  QStringList subjects;
  for (const ResultSubject& s : t.subjects) subjects << s.code + "=" + s.abbreviation;
  EXPECT_EQ(subjects, (QStringList{"001=PORT", "002=MAT", "003=ART"}));
  EXPECT_EQ(t.chamadas, (QStringList{"01", "02", "03"}));
  EXPECT_EQ(t.nomes, (QStringList{"ALUNO 00001", "ALUNO 00002", "ALUNO 00003"}));
  QList<QStringList> shown;
  for (const auto& row : t.cells) {
    shown << QStringList();
    for (const auto& cell : row) shown.last() << resultCellText(cell);
  }
  EXPECT_EQ(shown, (QList<QStringList>{{"-", "-", "-"}, {"7,5", "-", "-"}, {"-", "6", "-"}}));

  // A class without results shows roll "01" only; one without a grid is refused.
  ASSERT_TRUE(loadFinalResults(scope, scope.classKey("5S", "B"), &t, &message));
  EXPECT_EQ(t.chamadas, QStringList{"01"});
  EXPECT_FALSE(loadFinalResults(scope, scope.classKey("6S", "A"), &t, &message));
  EXPECT_EQ(message, QString::fromUtf8("Turma não existe no ano Letivo"));
}

TEST_F(FinalResultsTest, ResultsSaveReadsEachCellAsItsKindAndWritesAllOrNothing) {
  const auto key = scope.classKey("5S", "A");
  // A cell typed over a table that showed a result of 4 (`exists`) or none.
  const auto typed = [](const char* chamada, const char* subject, const char* text, bool exists) {
    const QString t = QString::fromUtf8(text).trimmed();
    const bool changed = !t.isEmpty() && t != "-" && t != (exists ? "4" : "-");
    return ResultCell{chamada, subject, changed, changed ? readResultCell(t, exists) : ResultCellValue{}, {}, t};
  };
  const auto stored = [&](const char* chamada, const char* subject) {
    const QStringList r = rowsOf("SELECT ATAVALNOT, ATATIPRES FROM UXADATA WHERE ATANUMUNI = '01' AND ATANUMCHA = ? "
                                 "AND ATACODMAT = ? AND ATADATBIM = '00'",
                                 {chamada, subject});
    return r.value(0, "none");
  };
  struct Case {
    const char* name;
    bool exists;  // a result with 4,0 and "X" is stored before
    const char* text;
    const char* expected;  // the stored grade and letter afterwards
  };
  const Case cases[] = {
      {"a corrected grade keeps the letter", true, "7,5", "7.5|X"},
      {"a typed point is the comma", true, "7.5", "7.5|X"},
      {"a letter after the grade", true, "5R", "5|R"},
      {"a small letter in capitals", true, "8a", "8|A"},
      {"another character keeps the letter", true, "5%", "5|X"},
      {"a new result below 6,0", false, "5,9", "5.9|R"},
      {"a new 6", false, "6", "6|A"},
      {"a new 6,0", false, "6,0", "6|A"},
      {"a new 10", false, "10", "10|A"},
      {"a new 0", false, "0", "0|R"},
      {"a dash writes nothing", true, "-", "4|X"},
      {"an empty cell writes nothing", false, "", "none"},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM UXADATA");
    if (c.exists)
      exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, "
           "ATAVALNOT, ATATIPRES) VALUES ('01', '2009', '5S', 'A', '05', '001', '00', 4.0, 'X')");
    const ResultSaveResult r = saveFinalResults(scope, key, {typed("5", "001", c.text, c.exists)});
    EXPECT_TRUE(r.ok) << c.name << " " << r.message.toStdString();
    EXPECT_EQ(stored("05", "001"), c.expected) << c.name;
  }

  // A cell that cannot be read refuses the whole save with its kind's message,
  // then the cell by number and subject, what was typed and what the cell
  // takes; the good cells before it are not written either.
  struct Refused {
    const char* name;
    bool exists;
    const char* text;
    QString kind;
    const char* takes;
  };
  const Refused refused[] = {
      {"a letter on a new result", false, "8,5A", resultInsertFailedMessage(),
       "a letra do resultado (\"5R\") só vai onde o aluno já tem resultado nesta disciplina"},
      {"a new grade above 10", false, "95", resultInsertFailedMessage(), "uma nota de 0 a 10 com vírgula"},
      {"a corrected grade above 10", true, "11", resultUpdateFailedMessage(),
       "uma nota de 0 a 10 com vírgula (\"7,5\"), seguida ou não da letra do resultado (\"5R\")"},
      {"a negative grade", true, "-1", resultUpdateFailedMessage(), "uma nota de 0 a 10"},
      {"no number", true, "abc", resultUpdateFailedMessage(), "uma nota de 0 a 10"},
  };
  for (const Refused& c : refused) {
    exec("DELETE FROM UXADATA");
    if (c.exists)
      exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, "
           "ATAVALNOT, ATATIPRES) VALUES ('01', '2009', '5S', 'A', '05', '001', '00', 4.0, 'X')");
    const ResultSaveResult r =
        saveFinalResults(scope, key, {typed("01", "002", "9,0", false), typed("05", "001", c.text, c.exists)});
    EXPECT_FALSE(r.ok) << c.name;
    EXPECT_EQ(r.refused, 1) << c.name;
    const QStringList lines = r.message.split('\n');
    EXPECT_EQ(lines.value(0), c.kind) << c.name;
    EXPECT_TRUE(lines.value(1).startsWith(QStringLiteral("Nº 05, disciplina 001: \"%1\" não foi aceito. A célula recebe ")
                                              .arg(QString::fromUtf8(c.text))))
        << c.name << " " << r.message.toStdString();
    EXPECT_TRUE(lines.value(1).contains(QString::fromUtf8(c.takes))) << c.name << " " << r.message.toStdString();
    EXPECT_TRUE(lines.value(1).endsWith(QString::fromUtf8("Nada foi gravado, e o que foi digitado continua na tela.")))
        << c.name;
    EXPECT_EQ(stored("01", "002"), "none") << c.name;
    EXPECT_EQ(stored("05", "001"), c.exists ? "4|X" : "none") << c.name;
  }
}

TEST_F(FinalResultsTest, ResultsScreenConsultsCorrectsAndSavesTheClass) {
  registerResultForms();
  expectEntryOpensWithItsRight("sec05", "entra_res", "Resultados por turma");
  messages.clear();
  // 00003's year complete, so that the run writes each of his results.
  bimesters("01", "A", "03", "002", {5.0, 5.0, 5.0, 5.0});
  ASSERT_TRUE(run("5S").ok);
  auto* f = open<Tentra_res>();
  EXPECT_FALSE(child(f, "pnot")->isVisibleTo(f));
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), "Consultando medias");
  child<QComboBox>(f, "CBSER")->setEditText("6S");
  child<QComboBox>(f, "CBTUR")->setEditText("A");
  child<QToolButton>(f, "fbtn_consulta3")->click();
  EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Turma não existe no ano Letivo")});
  EXPECT_FALSE(child(f, "pnot")->isVisibleTo(f));
  messages.clear();

  child<QComboBox>(f, "CBSER")->setEditText("5s");
  child<QToolButton>(f, "fbtn_consulta3")->click();
  EXPECT_TRUE(messages.entries.isEmpty());
  EXPECT_TRUE(child(f, "pnot")->isVisibleTo(f));
  EXPECT_FALSE(child(f, "Pcab")->isEnabled());
  auto* grid = child<QTableWidget>(f, "stg1");
  ASSERT_EQ(grid->columnCount(), 5);  // "Nº", "Nome" and the three subjects
  ASSERT_EQ(grid->rowCount(), 3);  // roll 04 has no result
  EXPECT_EQ(grid->horizontalHeaderItem(3)->text(), "MAT");
  // Each row names its pupil.
  for (int r = 0; r < 3; ++r) {
    EXPECT_EQ(grid->item(r, 0)->text(), QStringLiteral("0%1").arg(r + 1));
    EXPECT_EQ(grid->item(r, 1)->text(), QStringLiteral("ALUNO 0000%1").arg(r + 1));
  }
  EXPECT_EQ(grid->item(0, 2)->text(), "6,5");
  EXPECT_EQ(grid->item(2, 2)->text(), "4,5");

  // A refused cell keeps the table open and writes nothing.
  grid->item(0, 2)->setText("7,0");
  grid->item(2, 3)->setText("95");
  child<QToolButton>(f, "fbtn_gravar3")->click();
  // The message names the cell as the table shows it: number, pupil, subject.
  EXPECT_EQ(messages.texts(),
            QStringList{resultUpdateFailedMessage() +
                        QString::fromUtf8("\nNº 03 (ALUNO 00003), disciplina MAT: \"95\" não foi aceito. A célula recebe "
                                          "uma nota de 0 a 10 com vírgula (\"7,5\"), seguida ou não da letra do "
                                          "resultado (\"5R\"). Nada foi gravado, e o que foi digitado continua na "
                                          "tela.")});
  EXPECT_EQ(grid->item(2, 3)->text(), "95");
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(grid->currentColumn(), 3);
  EXPECT_TRUE(child(f, "pnot")->isVisibleTo(f));
  EXPECT_EQ(finalResults().value(0), "01|A|01|001|00|6.5|A|");
  messages.clear();

  grid->item(2, 3)->setText("9R");
  child<QToolButton>(f, "fbtn_gravar3")->click();
  EXPECT_TRUE(messages.entries.isEmpty());
  EXPECT_EQ(child<QLabel>(f, "Lstatus")->text(), QString::fromUtf8("Alteração efetuada"));
  EXPECT_FALSE(child(f, "pnot")->isVisibleTo(f));
  EXPECT_TRUE(child(f, "Pcab")->isEnabled());
  // A result saved here is the school's: its letter-grade column is NULL,
  // which no run of the final position removes.
  EXPECT_EQ(finalResults().value(0), "01|A|01|001|00|7|A|<null>");
  EXPECT_TRUE(finalResults().contains("01|A|03|002|00|9|R|<null>"));
}

// Every way out of the results table with cells typed and not saved asks;
// "Não" keeps the form and the cells as typed, "Sim" writes nothing. A cell
// still in its editor counts as typed.
TEST_F(FinalResultsTest, ResultsScreenNeverDropsTypedCellsWithoutAQuestion) {
  registerResultForms();
  const QString question = QString::fromUtf8("Deseja sair sem gravar as alterações?");
  struct Way {
    const char* name;
    bool closesForm;
    std::function<void(QDialog*)> leave;
  };
  const Way ways[] = {
      {"Cancelar", false, [](QDialog* f) { child<QToolButton>(f, "fbtn_cancelar3")->click(); }},
      {"Sair", true, [](QDialog* f) { child<QToolButton>(f, "FlatButton2")->click(); }},
      {"Escape", true, [](QDialog* f) { QTest::keyClick(f, Qt::Key_Escape); }},
      {"close box", true, [](QDialog* f) { f->close(); }},
  };
  for (const bool inEditor : {false, true})
    for (const Way& way : ways) {
      const std::string what = std::string(way.name) + (inEditor ? " (cell in its editor)" : "");
      exec("DELETE FROM UXADATA");
      QPointer<QDialog> f = consultedResults();
      f->show();
      const QStringList stored = finalResults();
      auto* grid = child<QTableWidget>(f, "stg1");
      QLineEdit* editor = nullptr;
      if (inEditor) {
        grid->setCurrentCell(0, 2);
        grid->editItem(grid->item(0, 2));
        editor = qobject_cast<QLineEdit*>(grid->indexWidget(grid->currentIndex()));
        ASSERT_TRUE(editor) << what;
        editor->setText("7,0");
      } else {
        grid->item(0, 2)->setText("7,0");
      }
      messages.clear();
      messages.answers = {uxa::MsgAnswer::No};
      way.leave(f);
      EXPECT_EQ(messages.texts(), QStringList{question}) << what;
      ASSERT_TRUE(f) << what;
      EXPECT_TRUE(f->isVisible()) << what;
      EXPECT_TRUE(child(f, "pnot")->isVisibleTo(f)) << what;
      EXPECT_EQ(inEditor ? editor->text() : grid->item(0, 2)->text(), "7,0") << what;

      messages.clear();
      messages.answers = {uxa::MsgAnswer::Yes};
      way.leave(f);
      EXPECT_EQ(messages.texts(), QStringList{question}) << what;
      if (way.closesForm) {
        EXPECT_TRUE(!f || f->isHidden()) << what;
      } else {
        ASSERT_TRUE(f) << what;
        EXPECT_FALSE(child(f, "pnot")->isVisibleTo(f)) << what;
        messages.clear();
        EXPECT_TRUE(f->close()) << what;  // nothing left to lose
        EXPECT_TRUE(messages.texts().isEmpty()) << what;
      }
      EXPECT_EQ(finalResults(), stored) << what;
      if (f) delete f.data();
    }
}

// The header is disabled over the table; a consult reached anyway asks, and
// "Não" puts the boxes back on the class shown. A table left as loaded, or
// saved, holds nothing to lose.
TEST_F(FinalResultsTest, ResultsOfAnotherClassOverTypedCellsAskFirst) {
  const QString question = QString::fromUtf8("Deseja sair sem gravar as alterações?");
  Tentra_res* f = consultedResults();
  auto* grid = child<QTableWidget>(f, "stg1");
  messages.clear();
  f->consult();  // nothing typed: no question
  EXPECT_TRUE(messages.texts().isEmpty());

  grid->item(0, 2)->setText("7,0");
  child<QComboBox>(f, "CBTUR")->setEditText("B");
  messages.answers = {uxa::MsgAnswer::No};
  f->consult();
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(child<QComboBox>(f, "CBTUR")->currentText(), "A");
  EXPECT_EQ(grid->item(0, 2)->text(), "7,0");

  messages.clear();
  child<QToolButton>(f, "fbtn_gravar3")->click();
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  EXPECT_EQ(finalResults().value(0), "01|A|01|001|00|7|A|<null>");
  EXPECT_TRUE(f->close());
  EXPECT_TRUE(messages.texts().isEmpty());
}

// A number two enrolments share (an older database): the table warns of it
// as the grade screens do, shows its results on neither pupil and takes no
// typing there; the other numbers stay as they were.
TEST_F(FinalResultsTest, ResultsScreenShowsASharedNumberOnNeitherPupilAndWarns) {
  Tentra_res* f = consultedResults();
  auto* grid = child<QTableWidget>(f, "stg1");
  const QString stored = grid->item(0, 2)->text();
  ASSERT_NE(stored, "-");
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', '00077', 'ZECA', 'N')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00077', '2009', '5S', 'A', '01', 'N')");
  messages.clear();
  f->consult();
  QStringList warnings;
  for (const QString& text : messages.texts())
    if (text.startsWith(QString::fromUtf8("O número 01 da série 5S turma A está na matrícula dos alunos "))) warnings << text;
  EXPECT_EQ(warnings.size(), 1) << messages.texts().join("|").toStdString();
  EXPECT_TRUE(warnings.value(0).contains("00077")) << warnings.value(0).toStdString();
  EXPECT_EQ(grid->item(0, 2)->text(), "-");
  EXPECT_FALSE(grid->item(0, 2)->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid->item(1, 2)->flags() & Qt::ItemIsEditable);
}

// The série and turma boxes take only their items (in any capitals); a cell
// holding what the database cannot store is refused naming it.
TEST_F(FinalResultsTest, ResultsScreenRefusesTypedChoicesAndUnstorableText) {
  ASSERT_TRUE(run("5S").ok);
  auto* f = open<Tentra_res>();
  struct Case {
    const char* serie;
    const char* turma;
    QString message;
  };
  const Case cases[] = {
      {"9X", "A", QString::fromUtf8("Valor \"9X\" inválido em \"Série\".")},
      {"5S", "Z", QString::fromUtf8("Valor \"Z\" inválido em \"Turma\".")},
  };
  for (const Case& c : cases) {
    child<QComboBox>(f, "CBSER")->setEditText(c.serie);
    child<QComboBox>(f, "CBTUR")->setEditText(c.turma);
    messages.clear();
    child<QToolButton>(f, "fbtn_consulta3")->click();
    EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.serie << c.turma;
    EXPECT_FALSE(child(f, "pnot")->isVisibleTo(f));
  }

  const QStringList stored = finalResults();
  child<QComboBox>(f, "CBSER")->setEditText("5s");
  child<QComboBox>(f, "CBTUR")->setEditText("a");
  messages.clear();
  child<QToolButton>(f, "fbtn_consulta3")->click();
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  ASSERT_TRUE(child(f, "pnot")->isVisibleTo(f));
  EXPECT_EQ(child<QComboBox>(f, "CBSER")->currentText(), "5S");
  child<QTableWidget>(f, "stg1")->item(0, 2)->setText(QString::fromUtf8("7✓"));
  child<QToolButton>(f, "fbtn_gravar3")->click();
  EXPECT_EQ(messages.texts(),
            QStringList{QString::fromUtf8("Caractere \"✓\" não pode ser gravado em \"Disciplinas / PORT\".")});
  EXPECT_EQ(finalResults(), stored);
}

}  // namespace

// ---------------------------------------------------------------------------
// The text of a results cell, without a database

TEST(ResultCellText, ShowsTheStoredMeanAndTellsNoResultFromAZero) {
  using uxa::core::GradeValue;
  const auto column = [](double stored) { return std::optional(GradeValue::fromColumn(stored)); };
  struct Case {
    const char* name;
    std::optional<GradeValue> result;
    const char* text;
  };
  const Case cases[] = {
      {"no result", std::nullopt, "-"},
      {"a stored 0 is a result", column(0.0), "0"},
      {"a NULL grade is a result", std::optional(GradeValue()), "0"},
      {"the real zero as stored", column(0.1), "0,1"},
      {"a whole mean", column(6.0), "6"},
      {"one decimal", column(7.5), "7,5"},
      {"two decimals at most", column(6.333), "6,33"},
      {"binary noise", column(5.7499999999999991), "5,75"},
  };
  for (const Case& c : cases) EXPECT_EQ(resultCellText(c.result), QString::fromUtf8(c.text)) << c.name;
}

// ---------------------------------------------------------------------------
// The rule of one subject, without a database

TEST(FinalSubjectRule, GradedSubjectsDecideAndExemptBimestersDoNotCount) {
  using uxa::core::GradeValue;
  struct Row {
    const char* period;
    std::optional<double> grade;  // nothing: absences typed, no grade
  };
  struct Case {
    const char* name;
    SubjectFlags flags;
    std::initializer_list<Row> rows;
    std::initializer_list<const char*> exempt;
    const char* mean;  // printed
    const char* letter;
    bool keepsYearOpen;
    bool gradesMissing;
  };
  const SubjectFlags graded{true, true}, noGrades{false, true}, neverRetains{true, false};
  const std::initializer_list<Row> noGrade = {{"01", {}}, {"02", {}}, {"03", {}}, {"04", {}}};
  const std::initializer_list<const char*> allFour = {"01", "02", "03", "04"};
  const Case cases[] = {
      {"no grades, no rows", noGrades, {}, {}, "-", "A", false, false},
      {"no grades, rows without a grade", noGrades, noGrade, {}, "-", "A", false, false},
      {"no grades, rows below 5,0", noGrades, {{"01", 2.0}, {"02", 2.0}}, {}, "2,0", "A", false, false},
      {"exempt in all four, rows without a grade", graded, noGrade, allFour, "-", "A", false, false},
      {"exempt in all four, no rows", graded, {}, allFour, "-", "A", false, false},
      {"exempt in one: its low grade does not count",
       graded,
       {{"01", 1.0}, {"02", 8.0}, {"03", 8.0}, {"04", 8.0}},
       {"01"},
       "8,0",
       "A",
       false,
       false},
      {"exempt in one, its row the only one", graded, {{"01", 1.0}}, {"01"}, "-", "A", true, true},
      {"graded, no rows", graded, {}, {}, "-", "A", true, true},
      {"graded, rows without a grade", graded, noGrade, {}, "-", "R", true, false},
      {"graded, 5,5", graded, {{"01", 5.0}, {"02", 6.0}, {"03", 6.0}, {"04", 6.0}}, {}, "5,5", "A", true, false},
      {"graded, 7,0", graded, {{"01", 6.5}, {"02", 7.0}, {"03", 7.0}, {"04", 7.0}}, {}, "7,0", "A", false, false},
      {"graded, 4,0", graded, {{"01", 4.0}, {"02", 4.0}}, {}, "4,0", "R", true, false},
      // A subject that never retains holds no year open, whatever its mean.
      {"never retains, no rows", neverRetains, {}, {}, "-", "A", false, false},
      {"never retains, 2,0", neverRetains, {{"01", 2.0}}, {}, "2,0", "A", false, false},
      {"never retains, 3,0", neverRetains, {{"01", 3.0}, {"02", 3.0}, {"03", 3.0}, {"04", 3.0}}, {}, "3,0", "A", false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The exemptions are marked before and after the rows are taken: the same.
    for (bool exemptFirst : {true, false}) {
      FinalSubjectGrades grades;
      if (exemptFirst)
        for (const char* p : c.exempt) grades.exempt(p);
      for (const Row& r : c.rows)
        grades.take(r.period, r.grade ? GradeValue::fromColumn(*r.grade) : GradeValue(), GradeValue());
      if (!exemptFirst)
        for (const char* p : c.exempt) grades.exempt(p);
      const FinalSubjectResult result = finalSubjectResult(grades, c.flags);
      EXPECT_EQ(result.mean.printed(), QString::fromUtf8(c.mean));
      EXPECT_EQ(result.letter, QLatin1String(c.letter));
      EXPECT_EQ(result.keepsYearOpen(), c.keepsYearOpen);
      EXPECT_EQ(result.gradesMissing(), c.gradesMissing);
    }
  }
}

// ---------------------------------------------------------------------------
// Whether a year counts as concluded, without a database

TEST(YearConclusionRule, AStoredSituationDecidesElseTheGradesOfAYearThatIsOver) {
  // A judged subject that may retain, with rows, its mean and letter.
  const auto subject = [](int mean, const char* letter) {
    FinalSubjectResult r;
    r.mean = uxa::core::Media::of(uxa::core::Decimal::fromInt(mean));
    r.letter = QLatin1String(letter);
    r.hasRows = r.judged = r.mayRetain = true;
    return r;
  };
  const FinalSubjectResult eight = subject(8, "A"), open = subject(6, "A"), retained = subject(3, "R");
  // How far the year went: its bimesters still without a grade, whether
  // the stored letter is the one the final position wrote, and whether the
  // year is closed. A run decides nothing by itself: a year with a bimester
  // missing stays undecided after it.
  struct Year {
    QList<int> missingBimesters;
    bool storedByRun, closed;
    bool schoolOver = false;  // the school's graded séries have their 4th bimester
  };
  const Year over{{}, false, false}, june{{3, 4}, false, false}, run{{}, true, false}, runHalf{{4}, false, false},
      closedHalf{{4}, false, true}, closedByRun{{}, true, true}, typedAfterRun{{}, false, false},
      runErased{{4}, true, false}, runErasedClosed{{4}, true, true}, schoolEnded{{}, false, false, true},
      schoolClosed{{}, false, true}, runSchoolEnded{{}, true, false, true}, runJune{{}, true, false};
  struct Case {
    const char* name;
    QList<FinalSubjectResult> subjects;
    bool left, council;
    const char* stored;
    bool missing;
    Year year;
    YearOutcome outcome;
    Conclusion conclusion;
    bool retainedYear;
    Mend mend;
    bool takesGrades = true;
    const char* runSituation = "";  // the run's letter that no longer holds
  };
  const Case cases[] = {
      {"approved", {eight}, false, false, "", false, over, YearOutcome::Approved, Conclusion::Concluded, false,
       Mend::None},
      {"open: passed below 7,0", {eight, open}, false, false, "", false, over, YearOutcome::Open, Conclusion::Open,
       false, Mend::None},
      {"retained", {eight, retained}, false, false, "", false, over, YearOutcome::Retained, Conclusion::Retained,
       true, Mend::None},
      {"retained, the council approves", {retained}, false, true, "", false, over, YearOutcome::CouncilApproved,
       Conclusion::Concluded, false, Mend::None},
      {"open, the council approves", {open}, false, true, "", false, over, YearOutcome::CouncilApproved,
       Conclusion::Concluded, false, Mend::None},
      {"left", {eight}, true, false, "", false, over, YearOutcome::Left, Conclusion::Left, false, Mend::None},
      {"left, the council approves", {eight}, true, true, "", false, over, YearOutcome::Left, Conclusion::Left, false,
       Mend::None},
      {"grades missing", {eight, open}, false, false, "", true, over, YearOutcome::Open, Conclusion::GradesMissing,
       false, Mend::None},
      {"grades missing, retained", {retained}, false, false, "", true, over, YearOutcome::Retained,
       Conclusion::Retained, true, Mend::None},
      {"stored A over a retention", {retained}, false, false, "A", false, over, YearOutcome::Retained,
       Conclusion::Concluded, false, Mend::None},
      {"stored A over missing grades", {open}, false, false, " A ", true, over, YearOutcome::Open,
       Conclusion::Concluded, false, Mend::None},
      {"stored A, left during the year", {eight}, true, false, "A", false, run, YearOutcome::Left, Conclusion::Left,
       false, Mend::None},
      {"stored A typed, left during the year", {eight}, true, false, "A", false, over, YearOutcome::Left,
       Conclusion::Left, false, Mend::None},
      {"stored R over approved grades", {eight}, false, false, "R", false, over, YearOutcome::Approved,
       Conclusion::Stored, true, Mend::Transcript},
      {"stored R, the council approves", {retained}, false, true, "R", false, over, YearOutcome::CouncilApproved,
       Conclusion::Stored, true, Mend::Transcript},
      // The run's letter counts only while the year as it is now gives it.
      {"the run's R, the council approves since", {retained}, false, true, "R", false, run,
       YearOutcome::CouncilApproved, Conclusion::Concluded, false, Mend::None, true, "R"},
      {"the run's R, grades corrected since", {eight}, false, false, "R", false, run, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None, true, "R"},
      {"the run's R, the year closed, grades corrected", {eight}, false, false, "R", false, closedByRun,
       YearOutcome::Approved, Conclusion::Concluded, false, Mend::None, true, "R"},
      {"the run's A, still approved", {eight}, false, false, "A", false, run, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None},
      {"the run's A, a grade erased since", {eight}, false, false, "A", false, runErased, YearOutcome::Approved,
       Conclusion::Undecided, false, Mend::None, true, "A"},
      {"the run's A, a grade erased, the year closed", {eight}, false, false, "A", false, runErasedClosed,
       YearOutcome::Approved, Conclusion::Concluded, false, Mend::None},
      {"the run's A, a subject added below 7,0", {eight, open}, false, false, "A", false, run, YearOutcome::Open,
       Conclusion::Open, false, Mend::None, true, "A"},
      {"the run's A, a subject added that retains", {eight, retained}, false, false, "A", false, run,
       YearOutcome::Retained, Conclusion::Retained, true, Mend::None, true, "A"},
      {"R typed after a run", {eight}, false, false, "R", false, typedAfterRun, YearOutcome::Approved,
       Conclusion::Stored, true, Mend::Transcript},
      {"the run's R, still retained", {retained}, false, false, "R", false, run, YearOutcome::Retained,
       Conclusion::Stored, true, Mend::None},
      {"the run's T, the transfer undone", {eight}, false, false, "T", false, run, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None, true, "T"},
      {"stored C", {eight}, false, false, "C", false, over, YearOutcome::Approved, Conclusion::Stored, false,
       Mend::Transcript},
      {"stored T", {retained}, false, false, "T", false, over, YearOutcome::Retained, Conclusion::Stored, false,
       Mend::None},
      {"another letter", {open}, false, false, "X", false, over, YearOutcome::Open, Conclusion::Stored, false,
       Mend::None},
      // The year is not over.
      {"June, passing so far", {eight}, false, false, "", false, june, YearOutcome::Approved, Conclusion::Undecided,
       false, Mend::None},
      {"June, retained so far", {retained}, false, false, "", false, june, YearOutcome::Retained,
       Conclusion::Undecided, false, Mend::None},
      {"June, the council approves", {retained}, false, true, "", false, june, YearOutcome::CouncilApproved,
       Conclusion::Concluded, false, Mend::None},
      {"June, left", {eight}, true, false, "", false, june, YearOutcome::Left, Conclusion::Left, false, Mend::None},
      {"a bimester missing after the run", {retained}, false, false, "", false, runHalf, YearOutcome::Retained,
       Conclusion::Undecided, false, Mend::None},
      {"a bimester missing, passing, after the run", {eight}, false, false, "", false, runHalf,
       YearOutcome::Approved, Conclusion::Undecided, false, Mend::None},
      {"a bimester missing, the year closed", {open}, false, false, "", false, closedHalf, YearOutcome::Open,
       Conclusion::Open, false, Mend::None},
      {"a bimester missing, passing, the year closed", {eight}, false, false, "", false, closedHalf,
       YearOutcome::Approved, Conclusion::Concluded, false, Mend::None},
      {"a subject missing, the year closed", {open}, false, false, "", true, closedHalf, YearOutcome::Open,
       Conclusion::GradesMissing, false, Mend::None},
      // A série whose subjects take no grades: over with the school's year.
      {"no grades taken, June", {}, false, false, "", true, june, YearOutcome::Approved, Conclusion::Undecided, false,
       Mend::None, false},
      {"no grades taken, the school's year ended", {}, false, false, "", true, schoolEnded, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None, false},
      {"no grades taken, the year closed", {}, false, false, "", true, schoolClosed, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None, false},
      {"no grades taken, June, the council approves", {}, false, true, "", true, june,
       YearOutcome::CouncilApproved, Conclusion::Concluded, false, Mend::None, false},
      {"no grades taken, June, A typed", {}, false, false, "A", true, june, YearOutcome::Approved,
       Conclusion::Concluded, false, Mend::None, false},
      {"no grades taken, the run's A in June", {}, false, false, "A", true, runJune, YearOutcome::Approved,
       Conclusion::Undecided, false, Mend::None, false, "A"},
      {"no grades taken, the run's A, the school's year ended", {}, false, false, "A", true, runSchoolEnded,
       YearOutcome::Approved, Conclusion::Concluded, false, Mend::None, false},
      {"no grades taken, left", {}, true, false, "", true, june, YearOutcome::Left, Conclusion::Left, false,
       Mend::None, false},
      {"no grades taken, stored R", {}, false, false, "R", true, june, YearOutcome::Approved, Conclusion::Stored,
       true, Mend::Transcript, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const YearOutcome outcome = yearOutcome(c.subjects, c.left, c.council);
    EXPECT_EQ(outcome, c.outcome);
    YearFacts f;
    f.stored = QLatin1String(c.stored);
    f.outcome = outcome;
    f.takesGrades = c.takesGrades;
    f.gradesMissing = c.missing;
    if (!c.year.missingBimesters.isEmpty()) f.gaps.append({QStringLiteral("Matemática"), c.year.missingBimesters});
    f.belowSeven = {QStringLiteral("Matemática (6,0)")};
    f.storedByRun = c.year.storedByRun;
    f.closed = c.year.closed;
    f.schoolYearOver = c.year.schoolOver;
    const YearConclusion conclusion = yearConclusion(f);
    EXPECT_EQ(conclusion.runSituation, QLatin1String(c.runSituation));
    // A série without grades waits for the school's year, and says so.
    EXPECT_EQ(conclusion.schoolYearPending, !c.takesGrades && c.conclusion == Conclusion::Undecided);
    if (conclusion.schoolYearPending) EXPECT_TRUE(undecidedReason(conclusion).contains(QString::fromUtf8("ano letivo da escola ainda não terminou")));
    EXPECT_EQ(conclusion.kind, c.conclusion);
    EXPECT_EQ(conclusion.concluded(), c.conclusion == Conclusion::Concluded);
    EXPECT_EQ(conclusion.retained(), c.retainedYear);
    EXPECT_EQ(conclusion.mend, c.mend);
    // What keeps the year from being decided is named, never the run.
    if (c.takesGrades &&
        (c.conclusion == Conclusion::Undecided || (c.conclusion == Conclusion::GradesMissing && c.year.closed)))
      EXPECT_EQ(conclusion.gaps.value(0).bimesters, c.year.missingBimesters);
    if (c.conclusion == Conclusion::Open) EXPECT_EQ(conclusion.belowSeven, f.belowSeven);
  }
}

// What keeps the school's year open, as a refusal tells it: how many pupils,
// with closing the year as the other way out, then each pupil named on a
// line with his class position and subjects; a school without grades says so.
TEST(YearConclusionRule, TheSchoolsOpenYearIsToldPupilByPupil) {
  const auto pupil = [](int n, QStringList subjects) {
    return OpenYearPupil{QStringLiteral("4S"), QStringLiteral("B"), QString::number(n),
                         QStringLiteral("000%1").arg(n, 2, 10, QLatin1Char('0')), QStringLiteral("ALUNO %1").arg(n),
                         subjects};
  };
  SchoolYearOpening two;
  two.anyGraded = true;
  two.pupils = {pupil(8, {QStringLiteral("PORTUGUÊS")}),
                pupil(16, {QStringLiteral("MATEMÁTICA"), QStringLiteral("INGLÊS"), QStringLiteral("ARTE")})};
  SchoolYearOpening many = two;
  many.more = 3;
  SchoolYearOpening none;
  SchoolYearOpening ended;
  ended.anyGraded = true;
  const QString closed =
      QString::fromUtf8("ou quando o ano for encerrado (\"Resultados Efetuados\" S em \"30 - Cadastro de Parametros\").");
  const struct {
    const char* what;
    const SchoolYearOpening& opening;
    QString text;
  } cases[] = {
      {"two pupils", two,
       QString::fromUtf8("Faltam as notas do 4º bimestre (ou a dispensa) de 2 aluno(s); o ano letivo da escola termina "
                         "quando forem digitadas, ") +
           closed.chopped(1) +
           QString::fromUtf8(":\n"
                             "4S B nº 08 - ALUNO 8 (RGM 00008): PORTUGUÊS\n"
                             "4S B nº 16 - ALUNO 16 (RGM 00016): MATEMÁTICA, INGLÊS e ARTE")},
      {"more than are named", many,
       QString::fromUtf8("Faltam as notas do 4º bimestre (ou a dispensa) de 5 aluno(s), os 2 primeiros abaixo; o ano "
                         "letivo da escola termina quando forem digitadas, ") +
           closed.chopped(1) +
           QString::fromUtf8(":\n"
                             "4S B nº 08 - ALUNO 8 (RGM 00008): PORTUGUÊS\n"
                             "4S B nº 16 - ALUNO 16 (RGM 00016): MATEMÁTICA, INGLÊS e ARTE")},
      {"no pupil with grades", none,
       QString::fromUtf8("Nenhum aluno tem notas lançadas neste ano letivo: o ano letivo da escola termina quando as "
                         "séries com notas tiverem as notas do 4º bimestre, ") +
           closed},
      {"the year ended since", ended,
       QString::fromUtf8("As séries com notas já têm agora as notas do 4º bimestre: peça o documento de novo.")},
  };
  for (const auto& c : cases) EXPECT_EQ(schoolYearOpeningText(c.opening), c.text) << c.what;
}

TEST(YearConclusionRule, APupilLeavesDuringTheYearUntilItsEnd) {
  struct Case {
    const char* type;
    QDate transfer;
    bool left;
  };
  const Case cases[] = {
      {"T", QDate(2026, 9, 15), true},   {"T", QDate(2026, 12, 19), true}, {"T", QDate(), true},
      {"T", QDate(2026, 12, 20), false}, {"T", QDate(2027, 2, 1), false},  {"N", QDate(2026, 9, 15), false},
      {" T", QDate(2026, 3, 1), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " " + c.transfer.toString(Qt::ISODate).toStdString());
    EXPECT_EQ(leftInYear(QLatin1String(c.type), c.transfer, QStringLiteral("2026")), c.left);
  }
}

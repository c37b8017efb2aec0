// The automatic enrolment on a real database: who moves one série up, what
// the new enrolment copies, who is left out, and the year's guard.
#include <gtest/gtest.h>

#include <QLabel>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/autoenrolment.h"
#include "utilities/yearlyforms.h"

using namespace uxa::utilities;

namespace {

class AutoEnrolmentTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2010", &runLog);
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITMAT) VALUES ('01', '2010', 'N')");
    // Two séries share display order 2: the first in code order is taken.
    for (auto [code, seq] : {std::pair{"1S", 1}, {"2S", 2}, {"2A", 2}, {"3S", 3}})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('01', ?, ?)", {code, seq});
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('02', '1S', 7)");
    pupil("00001", "ANA", "1S");                   // -> 2A
    pupil("00002", "BIA", "2S");                   // -> 3S
    pupil("00003", "CAIO", "3S");                  // last série: stays
    pupil("00004", "DINO", "1S", "N", "T");        // transferred in the register: stays
    pupil("00005", "ELO", "1S", "T");              // only the enrolment says transferred: moves
    pupil("00006", "FABI", "1S", "A");             // type "A": never read
    pupil("00007", "GUGA", "1S", "");              // no type: a regular enrolment
    pupil("00008", "HUGO", "1S");                  // already enrolled in 2011
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
         "VALUES ('01', '00008', '2011', '4S', 'C', '09')");
    // ANA's number is in unit 02's register too: one enrolment all the same.
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00001', 'OUTRA')");
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
         "MEDNUMMAT) VALUES ('01', '2010', '1S', 'B', '01', '001', '01', 7.5, '00001')");
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void pupil(const char* rgm, const char* name, const char* serie, const char* type = "N", const char* alutipmat = "") {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, ?)", {rgm, name, alutipmat});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISTIPPER, HISNUMCHA, HISTIPMAT, "
         "HISDATMAT, HISOBS1, HISOBS3, HISVALOR) VALUES ('01', ?, '2010', ?, 'B', 'M', ?, ?, '2010-02-01', 'OBS', 'NAO', 10)",
         {rgm, serie, QString(rgm).right(2), QString(type).isEmpty() ? QVariant() : QVariant(type)});
  }
  QStringList nextYear() {
    QStringList out;
    uxa::db::forEachRow(tdb.db(),
                        "SELECT HISNUMMAT, HISNUMSER, HISTIPTUR, HISTIPPER, HISNUMCHA, HISTIPMAT, HIS_CARNE, HIS_ARQ_REM, "
                        "HISOBS1, HISOBS3, HISVALOR, HISDATMAT FROM UXADHIS WHERE HISANOLET = '2011' ORDER BY 1",
                        {}, [&](const uxa::db::RowReader& r) {
                          QStringList f;
                          for (int i = 0; i < 11; ++i) f << r.text(i);
                          f << r.value(11).toDate().toString("dd/MM/yyyy");
                          out << f.join(' ');
                        });
    return out;
  }

  uxa::test::TestDatabase tdb;
  QStringList runLog;
  uxa::core::Scope scope;
};

}  // namespace

TEST_F(AutoEnrolmentTest, EnrolsEachPupilOneSerieUpKeepingClassAndNumber) {
  AutoEnrolmentCounts counts;
  const auto r = enrolIntoNextYear(scope, {}, &counts);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(counts.enrolled, 4);
  EXPECT_EQ(counts.alreadyEnrolled, 1);
  EXPECT_EQ(r.message,
            "Transferência realizada com sucesso...\n4 aluno(s) matriculado(s) em 2011.\n"
            "1 aluno(s) já matriculado(s) em 2011 ficaram como estavam.");
  EXPECT_EQ(nextYear(), QStringList({"00001 2A B M 01 N S S OBS  10 01/02/2010", "00002 3S B M 02 N S S OBS  10 01/02/2010",
                                     "00005 2A B M 05 N S S OBS  10 01/02/2010", "00007 2A B M 07 N S S OBS  10 01/02/2010",
                                     "00008 4S C  09       "}));
  // The year's grades stay at their class position with their pupil.
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADMED WHERE MEDDATLET = '2010' AND MEDNUMMAT = '00001' "
                                      "AND MEDNUMSER = '1S' AND MEDNUMCHA = '01'").toInt(), 1);
  ASSERT_EQ(runLog.size(), 1);
  EXPECT_TRUE(runLog[0].endsWith(" Matrícula automática ANO:2010 -> 2011 Alunos:4")) << runLog[0].toStdString();
}

TEST_F(AutoEnrolmentTest, AGuardedYearOrACancelWritesNothing) {
  exec("UPDATE UXADPAR SET PARSITMAT = 'S'");
  auto r = enrolIntoNextYear(scope);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, "MATRÍCULAS AUTOMÁTICAS JÁ FORAM REALIZADA PARA ESTE ANO LETIVO");
  exec("UPDATE UXADPAR SET PARSITMAT = 'N'");
  r = enrolIntoNextYear(scope, [](const uxa::academic::YearlyRunProgress& p) { return p.text != "ELO"; });
  EXPECT_TRUE(r.cancelled);
  EXPECT_EQ(nextYear(), QStringList({"00008 4S C  09       "}));
  EXPECT_TRUE(runLog.isEmpty());
}

// A grade already kept at the class position a pupil would take next year
// (another pupil's) refuses the run: it would become his.
TEST_F(AutoEnrolmentTest, ARollNumberWithRowsInTheNextYearRefusesTheRun) {
  exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
       "VALUES ('01', '2011', '3S', 'B', '02', '001', '01')");
  const auto r = enrolIntoNextYear(scope);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, seatTakenMessage("00002", "02", "3S", "B", "2011"));
  EXPECT_EQ(nextYear(), QStringList({"00008 4S C  09       "}));
}

TEST_F(AutoEnrolmentTest, TheFormShowsBothYearsAndRuns) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  TFrm_AutoMtric_Unit form(scope);
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "pANO1")->text(), "2010");
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "pANO2")->text(), "2011");
  uxa::test::child<QToolButton>(&form, "sb1")->click();
  ASSERT_EQ(sink.entries.size(), 1);
  EXPECT_TRUE(sink.last().startsWith("Transferência realizada com sucesso...")) << sink.last().toStdString();
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "StatusBar1")->text(), "Transferência realizada com sucesso...");
  EXPECT_EQ(nextYear().size(), 5);
}

// The automatic enrolment on a real database: who moves one série up, what
// the new enrolment copies, who is left out, and the year's guard.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <cstdio>
#include <QLabel>
#include <QMap>
#include <QToolButton>

#include "academic/carddata.h"
#include "core/roster/roster.h"
#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/demoschool.h"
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
    for (auto [code, seq] : {std::pair{"1S", 1}, {"2S", 2}, {"3S", 3}})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('01', ?, ?)", {code, seq});
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('02', '1S', 7)");
    pupil("00001", "ANA", "1S");                   // -> 2S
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
  // A pupil whose year 2010 concluded ("A" typed on his transcript year).
  void pupil(const char* rgm, const char* name, const char* serie, const char* type = "N", const char* alutipmat = "") {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, ?)", {rgm, name, alutipmat});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISTIPPER, HISNUMCHA, HISTIPMAT, "
         "HISDATMAT, HISOBS1, HISOBS3, HISVALOR) VALUES ('01', ?, '2010', ?, 'B', 'M', ?, ?, '2010-02-01', 'OBS', 'NAO', 10)",
         {rgm, serie, QString(rgm).right(2), QString(type).isEmpty() ? QVariant() : QVariant(type)});
    situation(rgm, "A");
  }
  // The situation of his year 2010 typed on the transcript; empty: none.
  void situation(const char* rgm, const char* letter) {
    exec("DELETE FROM UXADOUT WHERE OUTNUMUNI = '01' AND OUTNUMMAT = ? AND OUTANOLET = '2010'", {rgm});
    if (*letter)
      exec("INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTSITALU) SELECT HISNUMUNI, HISNUMMAT, "
           "HISANOLET, HISNUMSER, ? FROM UXADHIS WHERE HISNUMUNI = '01' AND HISNUMMAT = ? AND HISANOLET = '2010'",
           {letter, rgm});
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
  // The final position's record of the old year stays with it.
  exec("UPDATE UXADHIS SET HISTIPRES = 'A' WHERE HISANOLET = '2010'");
  AutoEnrolmentCounts counts;
  const auto r = enrolIntoNextYear(scope, {}, &counts);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(counts.enrolled, 4);
  EXPECT_EQ(counts.alreadyEnrolled, 1);
  EXPECT_EQ(counts.withoutNextSerie, 1);
  EXPECT_EQ(r.message,
            "Transferência realizada com sucesso...\n4 aluno(s) matriculado(s) em 2011.\n"
            "1 aluno(s) já matriculado(s) em 2011 ficaram como estavam.\n"
            "1 aluno(s) sem série seguinte na unidade não foram matriculados: 3S (1).\n"
            "1 aluno(s) já matriculado(s) em 2011 numa série que não segue a de 2010 (confira no cadastro de alunos): "
            "00008 HUGO (1S em 2010, 4S em 2011, a seguinte é 2S).");
  EXPECT_EQ(nextYear(), QStringList({"00001 2S B M 01 N S S OBS  10 01/02/2010", "00002 3S B M 02 N S S OBS  10 01/02/2010",
                                     "00005 2S B M 05 N S S OBS  10 01/02/2010", "00007 2S B M 07 N S S OBS  10 01/02/2010",
                                     "00008 4S C  09       "}));
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT COUNT(*) FROM UXADHIS WHERE HISANOLET = '2011' AND HISTIPRES IS NOT NULL "
                                      "AND HISNUMMAT <> '00008'").toInt(), 0);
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

// Where each pupil goes is his year's: concluded one série up, retained his
// own série again (the last of a course too) under his own number or, taken,
// the next free one, undecided one up and named. Run again after the year
// was decided otherwise, the run names whose next year no longer follows it.
TEST_F(AutoEnrolmentTest, EachPupilGoesWhereHisYearPlacesHim) {
  pupil("00009", "IVO", "1S");
  exec("UPDATE UXADHIS SET HISNUMCHA = '02' WHERE HISNUMMAT = '00009'");  // one up, he takes BIA's number
  situation("00002", "R");
  situation("00003", "R");
  situation("00007", "");  // no grid to judge 1S by: undecided
  AutoEnrolmentCounts counts;
  auto r = enrolIntoNextYear(scope, {}, &counts);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(counts.enrolled, 6);
  EXPECT_EQ(counts.retained, 2);
  EXPECT_EQ(counts.withoutNextSerie, 0);
  EXPECT_EQ(r.message.split('\n'),
            QStringList({"Transferência realizada com sucesso...", "6 aluno(s) matriculado(s) em 2011.",
                         "2 aluno(s) retido(s) em 2010 matriculado(s) de novo na mesma série.",
                         "1 aluno(s) retido(s) com outro número, o seu já ocupado: 00002 BIA (2S B nº 02, em 2011 nº 03).",
                         "1 aluno(s) já matriculado(s) em 2011 ficaram como estavam.",
                         "1 aluno(s) já matriculado(s) em 2011 numa série que não segue a de 2010 (confira no cadastro "
                         "de alunos): 00008 HUGO (1S em 2010, 4S em 2011, a seguinte é 2S).",
                         "1 aluno(s) matriculado(s) em 2011 antes de decidido o ano de 2010, na série seguinte (decidido "
                         "o ano, corrija a série no cadastro de alunos): 00007 GUGA (1S)."}))
      << r.message.toStdString();
  EXPECT_EQ(nextYear(), QStringList({"00001 2S B M 01 N S S OBS  10 01/02/2010", "00002 2S B M 03 N S S OBS  10 01/02/2010",
                                     "00003 3S B M 03 N S S OBS  10 01/02/2010", "00005 2S B M 05 N S S OBS  10 01/02/2010",
                                     "00007 2S B M 07 N S S OBS  10 01/02/2010", "00008 4S C  09       ",
                                     "00009 2S B M 02 N S S OBS  10 01/02/2010"}));

  // GUGA's year is decided since: retained.
  situation("00007", "R");
  r = enrolIntoNextYear(scope, {}, &counts);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(counts.enrolled, 0);
  EXPECT_EQ(r.message.split('\n'),
            QStringList({"Transferência realizada com sucesso...", "0 aluno(s) matriculado(s) em 2011.",
                         "7 aluno(s) já matriculado(s) em 2011 ficaram como estavam.",
                         "2 aluno(s) já matriculado(s) em 2011 numa série que não segue a de 2010 (confira no cadastro "
                         "de alunos): 00007 GUGA (1S em 2010, retido, 2S em 2011, a seguinte é 1S); 00008 HUGO (1S em "
                         "2010, 4S em 2011, a seguinte é 2S)."}))
      << r.message.toStdString();
}

TEST(AutoEnrolmentNumbers, ARetainedPupilKeepsHisNumberWhenFreeElseTheNextFreeOne) {
  const struct {
    const char* what;
    const char* own;
    QSet<QString> taken;
    const char* number;
  } cases[] = {
      {"his own is free", "05", {"04", "06"}, "05"},
      {"the next free one above", "05", {"05", "06", "08"}, "07"},
      {"above all taken, the first free below", "98", {"98", "99", "01"}, "02"},
      {"none free", "2", {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, ""},
      {"a one-digit number stays one digit", "8", {"8"}, "9"},
      {"no number", "", {"01"}, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(freeRollNumber(c.own, c.taken), QString(c.number)) << c.what;
}

// A class position holds one pupil. A pupil already typed into next year's
// class, another pupil of the run, or rows already kept at the position
// (another pupil's grades would become his) refuse the whole run, every
// clash named; nothing is written.
TEST_F(AutoEnrolmentTest, APositionTakenInTheNextYearRefusesTheRunNamingEveryClash) {
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00020', 'NOVATO')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
       "VALUES ('01', '00020', '2011', '2S', 'B', '01')");
  exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
       "VALUES ('01', '2011', '3S', 'B', '02', '001', '01')");
  // A pupil on BIA's number already (an older database): both would go to 3S B 02.
  pupil("00102", "JUCA", "2S");
  const auto r = enrolIntoNextYear(scope);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message.split('\n'),
            QStringList({"A matrícula automática não pode ser feita, nada foi gravado: um número de chamada guarda um "
                         "só aluno, e estes números de 2011 já pertencem a outro aluno ou já têm notas, faltas, "
                         "dispensas ou ocorrências:",
                         "00001 ANA (1S B nº 01) iria para 2S B nº 01, que já é de 00020 NOVATO;",
                         "00002 BIA (2S B nº 02) iria para 3S B nº 02, que já tem notas, faltas, dispensas ou ocorrências;",
                         "00102 JUCA (2S B nº 02) e 00002 BIA (2S B nº 02), ambos desta matrícula, iriam para 3S "
                         "B nº 02."}))
      << r.message.toStdString();
  EXPECT_EQ(nextYear(), QStringList({"00008 4S C  09       ", "00020 2S B  01       "}));
}

// The last série and séries the unit does not list: the pupils stay out,
// counted by série; another unit's numbering of the same codes is not read.
TEST_F(AutoEnrolmentTest, PupilsWithoutANextSerieAreLeftOutAndCountedBySerie) {
  exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('02', '9S', 2)");
  exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('02', '4S', 4)");
  pupil("00033", "LIA", "7X");
  pupil("00034", "MIA", "3S");
  AutoEnrolmentCounts counts;
  const auto r = enrolIntoNextYear(scope, {}, &counts);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(counts.enrolled, 4);
  EXPECT_EQ(counts.withoutNextSerie, 2);
  EXPECT_EQ(counts.unlistedSerie, 1);
  EXPECT_EQ(r.message,
            "Transferência realizada com sucesso...\n4 aluno(s) matriculado(s) em 2011.\n"
            "1 aluno(s) já matriculado(s) em 2011 ficaram como estavam.\n"
            "2 aluno(s) sem série seguinte na unidade não foram matriculados: 3S (2).\n"
            "1 aluno(s) de série que a unidade não cadastra não foram matriculados: 7X (1).\n"
            "1 aluno(s) já matriculado(s) em 2011 numa série que não segue a de 2010 (confira no cadastro de alunos): "
            "00008 HUGO (1S em 2010, 4S em 2011, a seguinte é 2S).");
}

// A série the register holds without a number, with a number out of range
// (an older register took them; 1215752191 is 99999999999 as it stored it)
// or with one another série holds has no place in the order: the run is
// refused whole, naming the séries to number and what each holds, and
// nobody is sent back or past a série.
TEST_F(AutoEnrolmentTest, ASerieWithoutANumberRefusesTheWholeRun) {
  struct Case {
    const char* what;
    const char* unit;
    const char* serie;
    QVariant seq;
    const char* named;  // nullptr: the run goes on
  } cases[] = {
      {"2S without a number", "01", "2S", QVariant(), "2S (sem número)"},
      {"1S and 3S without a number", "01", "1S|3S", QVariant(), "1S (sem número), 3S (sem número)"},
      {"2S stored as 0", "01", "2S", 0, "2S (0)"},
      {"2S stored as -5", "01", "2S", -5, "2S (-5)"},
      {"3S stored as 1000", "01", "3S", 1000, "3S (1000)"},
      {"2S stored as 99999999999 was", "01", "2S", 1215752191, "2S (1215752191)"},
      {"3S stored with 1S's number", "01", "3S", 1, "1S e 3S (ambas com 1)"},
      {"another unit's série without one", "02", "1S", QVariant(), nullptr},
      {"another unit's série with 01's number", "02", "1S", 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& code : QString(c.serie).split('|'))
      exec("UPDATE UXADCLA SET CLANUMSEQ = ? WHERE CLANUMUNI = ? AND CLACODSER = ?", {c.seq, c.unit, code});
    const auto r = enrolIntoNextYear(scope);
    if (c.named) {
      EXPECT_FALSE(r.ok);
      EXPECT_EQ(r.message, unnumberedSeriesMessage(QString::fromUtf8(c.named).split(", ")));
      EXPECT_TRUE(r.message.endsWith(QString::fromUtf8(": %1.").arg(QString::fromUtf8(c.named))))
          << r.message.toStdString();
      EXPECT_EQ(nextYear(), QStringList({"00008 4S C  09       "}));
    } else {
      EXPECT_TRUE(r.ok) << r.message.toStdString();
      exec("DELETE FROM UXADHIS WHERE HISANOLET = '2011' AND HISNUMMAT <> '00008'");
      exec("UPDATE UXADPAR SET PARSITMAT = 'N'");
    }
    exec("UPDATE UXADCLA SET CLANUMSEQ = 7 WHERE CLANUMUNI = '02'");
    exec("UPDATE UXADCLA SET CLANUMSEQ = CASE CLACODSER WHEN '1S' THEN 1 WHEN '2S' THEN 2 ELSE 3 END "
         "WHERE CLANUMUNI = '01'");
  }
}

// A refusal of hundreds of lines leaves the form's status line one line.
TEST_F(AutoEnrolmentTest, ALongRefusalLeavesTheStatusLineOneLine) {
  for (int i = 0; i < 300; ++i) {
    const QString rgm = QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0'));
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', ?, 'MUITOS')", {rgm});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', ?, '2010', '1S', ?, ?, 'N')",
         {rgm, QString(QChar(u'C' + i / 60)), QStringLiteral("%1").arg(1 + i % 60, 2, 10, QLatin1Char('0'))});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', ?, '2011', '2S', ?, ?, 'N')",
         {QStringLiteral("2%1").arg(i, 4, 10, QLatin1Char('0')), QString(QChar(u'C' + i / 60)),
          QStringLiteral("%1").arg(1 + i % 60, 2, 10, QLatin1Char('0'))});
  }
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  TFrm_AutoMtric_Unit form(scope);
  form.resize(800, 600);
  uxa::test::child<QToolButton>(&form, "sb1")->click();
  ASSERT_EQ(sink.entries.size(), 1);
  EXPECT_EQ(sink.last().count('\n'), 300);
  auto* status = uxa::test::child<QLabel>(&form, "StatusBar1");
  EXPECT_FALSE(status->text().contains('\n'));
  EXPECT_LE(status->sizeHint().height(), 2 * status->fontMetrics().height() + 8);
  EXPECT_LE(form.sizeHint().width(), 1280);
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

// A demo school enrolled into 2027, both units whole, as its year 2026
// stands (December, before the final position's run): every pupil whose year
// concluded or is still undecided one série up in his course, none of the
// last série of the secondary course (the teacher-training course, numbered
// after it, follows the primary one) nor of the teacher-training course's;
// every pupil the year retained in his own série and turma, under his own
// number unless another pupil took it. The undecided are named. Then the
// year decided otherwise for two pupils, and the run again names them.
void enrolTheDemoSchool(uxa::demo::Size size) {
  uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const QHash<QString, QString> up = {
      {"N1", "N2"}, {"N2", "N3"}, {"N3", "N4"}, {"N4", "N5"}, {"N5", "J1"}, {"J1", "J2"}, {"J2", "1S"},
      {"1S", "2S"}, {"2S", "3S"}, {"3S", "4S"}, {"4S", "5S"}, {"5S", "6S"}, {"6S", "7S"}, {"7S", "8S"},
      {"8S", "9S"}, {"9S", "1C"}, {"1C", "2C"}, {"2C", "3C"}, {"3C", ""},   {"1M", "2M"}, {"2M", "3M"},
      {"3M", "4M"}, {"4M", ""}};
  struct Seat {
    QString serie, turma, chamada;
    uxa::roster::RosterPupil pupil;
  };
  const auto positions = [&](const QString& unit, const QString& year) {
    QHash<QString, Seat> rows;  // RGM -> the position of the pupils the run reads
    QList<uxa::roster::RosterPupil> pupils;
    QString error;
    uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUTIPMAT")});
    query.excludedTypes = {QStringLiteral("A")};
    EXPECT_TRUE(uxa::roster::readYearRoster(uxa::test::workScope(school, unit, year), query, &pupils, &error))
        << error.toStdString();
    for (const uxa::roster::RosterPupil& p : pupils)
      if (p.text(QStringLiteral("A.ALUTIPMAT")) != QLatin1String("T")) rows.insert(p.rgm, {p.serie, p.turma, p.chamada, p});
    return rows;
  };
  int retainedSeen = 0, renumberedSeen = 0, undecidedSeen = 0, concludedSeen = 0;
  for (const char* unit : {"01", "02"}) {
    SCOPED_TRACE(unit);
    QStringList runLog;
    const uxa::core::Scope scope = uxa::test::workScope(school, unit, "2026", &runLog);
    const QHash<QString, Seat> before = positions(unit, "2026");
    ASSERT_FALSE(before.isEmpty());
    uxa::academic::YearConclusions years(scope);
    QHash<QString, uxa::academic::YearConclusion> decided;
    QString error;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
      ASSERT_TRUE(years.conclusionOf(it->pupil, &decided[it.key()], &error)) << error.toStdString();
    AutoEnrolmentCounts counts;
    const auto r = enrolIntoNextYear(scope, {}, &counts);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    const QHash<QString, Seat> after = positions(unit, "2027");
    QHash<QString, QString> holderOf;  // "série turma número" of 2027 -> RGM
    for (auto it = after.cbegin(); it != after.cend(); ++it) {
      const QString seat = it->serie + ' ' + it->turma + ' ' + it->chamada;
      EXPECT_FALSE(holderOf.contains(seat)) << seat.toStdString() << " twice";
      holderOf.insert(seat, it.key());
    }
    int leftOut = 0, retained = 0;
    QStringList undecided, concluded;
    for (auto it = before.cbegin(); it != before.cend(); ++it) {
      SCOPED_TRACE(it.key().toStdString() + " " + it->serie.toStdString());
      const uxa::academic::YearConclusion& year = decided.value(it.key());
      ASSERT_TRUE(up.contains(it->serie));
      const Seat there = after.value(it.key());
      if (year.retained()) {
        ++retained;
        EXPECT_EQ(there.serie, it->serie);
        EXPECT_EQ(there.turma, it->turma);
        // Another number only where another pupil took his: one who moved
        // up, or one retained at the same number (a number two pupils share).
        if (there.chamada != it->chamada) {
          ++renumberedSeen;
          const QString own = it->serie + ' ' + it->turma + ' ' + it->chamada;
          EXPECT_TRUE(holderOf.contains(own) && holderOf.value(own) != it.key()) << own.toStdString();
          EXPECT_TRUE(r.message.contains(QStringLiteral("%1 %2 (%3 %4 nº %5, em 2027 nº %6)")
                                             .arg(it.key(), it->pupil.nome, it->serie, it->turma, it->chamada,
                                                  there.chamada)));
        }
        continue;
      }
      const QString next = up.value(it->serie);
      if (next.isEmpty()) {
        ++leftOut;
        EXPECT_TRUE(there.serie.isEmpty());
        continue;
      }
      EXPECT_EQ(QStringList({there.serie, there.turma, there.chamada}), QStringList({next, it->turma, it->chamada}));
      using uxa::academic::Conclusion;
      if (year.concluded()) concluded << it.key();
      else if (year.kind != Conclusion::Left && !(year.kind == Conclusion::Stored && year.situation == "T"))
        undecided << it.key();
    }
    EXPECT_EQ(counts.enrolled, before.size() - leftOut);
    EXPECT_EQ(counts.retained, retained);
    EXPECT_EQ(counts.withoutNextSerie, leftOut);
    for (const QString& rgm : undecided)
      EXPECT_TRUE(r.message.contains(QStringLiteral("%1 %2 (%3)").arg(rgm, before.value(rgm).pupil.nome,
                                                                      before.value(rgm).serie)))
          << rgm.toStdString();
    if (!undecided.isEmpty())
      EXPECT_TRUE(r.message.contains(QStringLiteral("\n%1 aluno(s) matriculado(s) em 2027 antes de decidido o ano de 2026")
                                         .arg(undecided.size())))
          << r.message.toStdString();
    retainedSeen += retained;
    undecidedSeen += int(undecided.size());
    concludedSeen += int(concluded.size());

    // The school decides otherwise since: a pupil who concluded and one still
    // undecided are retained; the run again names both, and enrols nobody.
    if (concluded.isEmpty() || undecided.isEmpty()) continue;
    for (const QString& rgm : {concluded.first(), undecided.first()})
      ASSERT_TRUE(uxa::test::exec(school.db(),
                                  "UPDATE OR INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTSITALU) "
                                  "VALUES (?, ?, '2026', ?, 'R') MATCHING (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER)",
                                  {QString(unit), rgm, before.value(rgm).serie}, &error))
          << error.toStdString();
    const auto again = enrolIntoNextYear(scope, {}, &counts);
    ASSERT_TRUE(again.ok) << again.message.toStdString();
    EXPECT_EQ(counts.enrolled, 0);
    for (const QString& rgm : {concluded.first(), undecided.first()}) {
      const Seat& seat = before.value(rgm);
      EXPECT_TRUE(again.message.contains(QStringLiteral("%1 %2 (%3 em 2026, retido, %4 em 2027, a seguinte é %3)")
                                             .arg(rgm, seat.pupil.nome, seat.serie, up.value(seat.serie))))
          << again.message.toStdString();
    }
    // Still undecided: named again.
    if (undecided.size() > 1)
      EXPECT_TRUE(again.message.contains(QStringLiteral("%1 %2 (%3)").arg(undecided.last(),
                                                                            before.value(undecided.last()).pupil.nome,
                                                                            before.value(undecided.last()).serie)));
  }
  std::printf("enrolled into 2027: %d concluded, %d retained (%d under another number), %d undecided\n",
              concludedSeen, retainedSeen, renumberedSeen, undecidedSeen);
  EXPECT_GT(concludedSeen, 0);
  EXPECT_GT(retainedSeen, 0);
  EXPECT_GT(undecidedSeen, 0);
}

TEST(AutoEnrolmentDemo, TheDefaultSchoolPlacesEachPupilWhereHisYearSays) {
  enrolTheDemoSchool(uxa::demo::Size::Default);
}

TEST(AutoEnrolmentDemo, TheLargeSchoolPlacesEachPupilWhereHisYearSays) { enrolTheDemoSchool(uxa::demo::Size::Large); }

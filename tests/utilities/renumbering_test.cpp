// The alphabetical renumbering on a real database: the numbers each order
// gives, the grades, exemptions, results and occurrences that follow their
// pupil, and the refusals that leave the class as it was.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTimer>
#include <QRadioButton>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/renumbering.h"
#include "utilities/yearlyforms.h"

using namespace uxa::utilities;

TEST(RollNumbers, EachOrderNumbersAsTheSchoolHasAlwaysHadIt) {
  struct Case {
    const char* what;
    RollOrder order;
    QStringList sexes;  // in the query's order
    QStringList numbers;
  } cases[] = {
      {"by name", RollOrder::Name, {"M", "F", "M"}, {"01", "02", "03"}},
      {"girls first", RollOrder::GirlsFirst, {"F", "F", "M"}, {"01", "02", "03"}},
      {"boys first", RollOrder::BoysFirst, {"F", "F", "M", "M"}, {"03", "04", "01", "02"}},
      {"boys first, no boys", RollOrder::BoysFirst, {"F", "F"}, {"01", "02"}},
      {"boys first, a sex that is neither", RollOrder::BoysFirst, {"", "F", "M", "X"}, {"01", "02", "01", "01"}},
  };
  for (const Case& c : cases) {
    QList<RollPupil> pupils;
    for (const QString& s : c.sexes) pupils.append({"", "", s, ""});
    EXPECT_EQ(rollNumbers(pupils, c.order), c.numbers) << c.what;
  }
}

namespace {

class RenumberingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2010", &runLog);
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITFOR) VALUES ('01', '2010', 'N')");
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ) VALUES ('01', '5S', '5a SERIE', 5)");
    // 5S A: CARLA at 01, ANA at 02, BRUNO at 03, DANIEL transferred at 04.
    pupil("00001", "CARLA", "F", "01");
    pupil("00002", "ANA", "F", "02");
    pupil("00003", "BRUNO", "M", "03");
    pupil("00004", "DANIEL", "M", "04", "T");
    // The same seats of another turma stay where they are.
    pupil("00005", "ZECA", "M", "01", "N", "B");
    for (const char* seat : {"01", "02", "03", "04"}) seatRows("A", seat);
    seatRows("B", "01");
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void pupil(const char* rgm, const char* name, const char* sex, const char* seat, const char* type = "N",
             const char* turma = "A") {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPSEX) VALUES ('01', ?, ?, ?)", {rgm, name, sex});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', ?, '2010', '5S', ?, ?, ?)",
         {rgm, turma, seat, type});
  }
  // A grade (the seat's own number as value), an exemption, a result and an
  // occurrence at a class position, each marked with the pupil's number.
  void seatRows(const char* turma, const char* seat) {
    const QString rgm = uxa::db::trimmedText(uxa::db::scalar(
        tdb.db(), "SELECT HISNUMMAT FROM UXADHIS WHERE HISTIPTUR = ? AND HISNUMCHA = ?", {turma, seat}));
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
         "MEDNUMMAT) VALUES ('01', '2010', '5S', ?, ?, '001', '01', ?, ?)",
         {turma, seat, QString(seat).toDouble(), rgm});
    exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
         "VALUES ('01', '2010', '5S', ?, ?, ?, '01')",
         {turma, seat, rgm.right(3)});
    exec("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATALETNOT) "
         "VALUES ('01', '2010', '5S', ?, ?, '001', '00', ?)",
         {turma, seat, rgm.right(4)});
    exec("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
         "VALUES ('01', '2010', '01', '5S', ?, ?, '001', 1, ?)",
         {turma, seat, rgm.right(3)});
  }
  // "rgm:seat" of the turma's enrolments, by student number.
  QStringList seats(const char* turma = "A") {
    QStringList out;
    uxa::db::forEachRow(tdb.db(), "SELECT HISNUMMAT, HISNUMCHA FROM UXADHIS WHERE HISTIPTUR = ? ORDER BY 1", {turma},
                        [&](const uxa::db::RowReader& r) { out << r.text(0) + ":" + r.text(1); });
    return out;
  }
  // Per seat of the turma: whose grade, exemption, result and occurrence it holds.
  QStringList rowsBySeat(const char* turma = "A") {
    QStringList out;
    uxa::db::forEachRow(
        tdb.db(),
        "SELECT M.MEDNUMCHA, M.MEDNUMMAT, D.DSPCODMAT, A.ATALETNOT, O.CODOCOR1 FROM UXADMED M "
        "JOIN UXADDSP D ON D.DSPNUMCHA = M.MEDNUMCHA AND D.DSPTIPTUR = M.MEDTIPTUR "
        "JOIN UXADATA A ON A.ATANUMCHA = M.MEDNUMCHA AND A.ATATIPTUR = M.MEDTIPTUR "
        "JOIN UXADALOC O ON O.CHAMADA = M.MEDNUMCHA AND O.TURMA = M.MEDTIPTUR "
        "WHERE M.MEDTIPTUR = ? ORDER BY 1",
        {turma}, [&](const uxa::db::RowReader& r) {
          out << QStringList{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}.join(' ');
        });
    return out;
  }

  uxa::test::TestDatabase tdb;
  QStringList runLog;
  uxa::core::Scope scope;
};

}  // namespace

// Renumbered by name, every row of a class position follows its pupil; the
// transferred pupil and the other turma keep theirs. A pupil whose number is
// in the register of another unit too is numbered once.
TEST_F(RenumberingTest, GradesExemptionsResultsAndOccurrencesFollowTheirPupil) {
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPSEX) VALUES ('02', '00003', 'AAA OUTRA UNIDADE', 'M')");
  const QStringList before = rowsBySeat();
  EXPECT_EQ(before.first(), "01 00001 001 0001 001");
  const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  ASSERT_TRUE(r.ok) << r.error.toStdString() << r.message.toStdString();
  EXPECT_EQ(r.message, "Ordenação Terminada");
  EXPECT_EQ(seats(), QStringList({"00001:03", "00002:01", "00003:02", "00004:04"}));
  EXPECT_EQ(rowsBySeat(), QStringList({"01 00002 002 0002 002", "02 00003 003 0003 003", "03 00001 001 0001 001",
                                       "04 00004 004 0004 004"}));
  EXPECT_EQ(rowsBySeat("B"), QStringList({"01 00005 005 0005 005"}));
  EXPECT_EQ(seats("B"), QStringList({"00005:01"}));
  // The grade's own value went with it.
  EXPECT_EQ(uxa::db::scalar(tdb.db(), "SELECT MEDVALNOT FROM UXADMED WHERE MEDNUMMAT = '00001'").toDouble(), 1.0);
  EXPECT_EQ(runLog.size(), 3);
}

// The new order gives a transferred pupil's number, where his rows are, to
// a pupil who brings rows of his own: refused, nothing changes.
TEST_F(RenumberingTest, ANumberKeptWithRowsIsNotGivenToAnotherPupilsRows) {
  pupil("00006", "EVA", "F", "07");
  seatRows("A", "07");
  const QStringList seatsBefore = seats();
  const QStringList rowsBefore = rowsBySeat();
  const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message,
            "A ordenação não pode ser feita: no número 04 ficariam notas, faltas, dispensas ou ocorrências de dois alunos.");
  EXPECT_EQ(seats(), seatsBefore);
  EXPECT_EQ(rowsBySeat(), rowsBefore);
  EXPECT_TRUE(runLog.isEmpty());
  // Without rows of her own EVA takes the number: nothing mixes.
  exec("DELETE FROM UXADMED WHERE MEDNUMCHA = '07'");
  exec("DELETE FROM UXADDSP WHERE DSPNUMCHA = '07'");
  exec("DELETE FROM UXADATA WHERE ATANUMCHA = '07'");
  exec("DELETE FROM UXADALOC WHERE CHAMADA = '07'");
  ASSERT_TRUE(renumberClass(scope, "5S", "A", RollOrder::Name).ok);
  EXPECT_EQ(seats(), QStringList({"00001:03", "00002:01", "00003:02", "00004:04", "00006:04"}));
}

TEST_F(RenumberingTest, TwoEnrolmentsSharingANumberWithRowsAreRefused) {
  exec("UPDATE UXADHIS SET HISNUMCHA = '03' WHERE HISNUMMAT = '00002'");
  const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, seatRowsMixMessage("03"));
  EXPECT_EQ(seats(), QStringList({"00001:01", "00002:03", "00003:03", "00004:04"}));
}

TEST_F(RenumberingTest, AGuardedYearIsRefused) {
  exec("UPDATE UXADPAR SET PARSITFOR = 'S'");
  const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, QString::fromUtf8("ORDENAÇÃO ALFABETICA JÁ FOI REALIZADA PARA ESTE ANO LETIVO"));
  EXPECT_EQ(seats(), QStringList({"00001:01", "00002:02", "00003:03", "00004:04"}));
}

// The form: boys first, run by its button, the message once committed; a
// guarded year opens disabled.
TEST_F(RenumberingTest, TheFormRenumbersTheTurmaTyped) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  {
    TFRM_ORD_ALFA form(scope);
    EXPECT_TRUE(sink.texts().isEmpty());
    EXPECT_EQ(uxa::test::child<QComboBox>(&form, "serbox")->currentText(), "1S");
    uxa::test::child<QComboBox>(&form, "serbox")->setEditText("5S");
    uxa::test::child<QRadioButton>(&form, "r2")->setChecked(true);
    uxa::test::child<QToolButton>(&form, "sb1")->click();
    EXPECT_EQ(sink.texts(), QStringList{"Ordenação Terminada"});
    EXPECT_EQ(seats(), QStringList({"00001:03", "00002:02", "00003:01", "00004:04"}));
    EXPECT_TRUE(uxa::test::child(&form, "PALFA")->isEnabled());
  }
  exec("UPDATE UXADPAR SET PARSITFOR = 'S'");
  sink.clear();
  TFRM_ORD_ALFA form(scope);
  EXPECT_EQ(sink.texts(), QStringList{"ORDENAÇÃO ALFABETICA JÁ FOI REALIZADA PARA ESTE ANO LETIVO"});
  EXPECT_FALSE(uxa::test::child(&form, "PALFA")->isEnabled());
}

// The progress bar's "Cancelar", and Escape or the close box while the run
// goes on, stop the run: nothing is written, the message says so, and the
// form stays open with its panel usable.
TEST_F(RenumberingTest, CancellingTheRunFromTheFormWritesNothing) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  TFRM_ORD_ALFA form(scope);
  uxa::test::child<QComboBox>(&form, "serbox")->setEditText("5S");
  for (const char* way : {"button", "escape"}) {
    sink.clear();
    QTimer::singleShot(0, &form, [&form, way] {
      if (QString(way) == "button")
        uxa::test::child<QPushButton>(&form, "BtnCancelarExecucao")->click();
      else
        form.reject();
    });
    uxa::test::child<QToolButton>(&form, "sb1")->click();
    EXPECT_EQ(sink.texts(), QStringList{"Operação cancelada: nada foi gravado."}) << way;
    EXPECT_EQ(seats(), QStringList({"00001:01", "00002:02", "00003:03", "00004:04"})) << way;
    EXPECT_TRUE(uxa::test::child(&form, "PALFA")->isEnabled()) << way;
    EXPECT_FALSE(form.runInProgress()) << way;
  }
}

// Rows left at a number that no enrolment of the turma holds (a pupil who
// moved without them): a number the order gives to a pupil is refused,
// naming what it keeps and who would get it, whatever kind of row it is and
// whether she brings rows of her own; a number given to nobody keeps them.
TEST_F(RenumberingTest, RowsNobodyHoldsAreGivenToNobody) {
  struct Case {
    const char* what;
    QStringList dropped;  // the kinds of row removed from number 01 first
    const char* kinds;    // what the message names
    bool anaBringsRows;
  } cases[] = {
      {"every kind, she brings rows", {}, "notas e faltas, dispensas, resultados, ocorrências", true},
      {"every kind, she brings none", {}, "notas e faltas, dispensas, resultados, ocorrências", false},
      {"grades alone", {"UXADDSP", "UXADATA", "UXADALOC"}, "notas e faltas", true},
      {"an exemption alone", {"UXADMED", "UXADATA", "UXADALOC"}, "dispensas", true},
      {"a result alone", {"UXADMED", "UXADDSP", "UXADALOC"}, "resultados", false},
      {"an occurrence alone", {"UXADMED", "UXADDSP", "UXADATA"}, "ocorrências", true},
  };
  const QMap<QString, QString> seatColumn = {
      {"UXADMED", "MEDNUMCHA"}, {"UXADDSP", "DSPNUMCHA"}, {"UXADATA", "ATANUMCHA"}, {"UXADALOC", "CHAMADA"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // CARLA left number 01 for 07 without her rows; by name ANA gets 01.
    exec("UPDATE UXADHIS SET HISNUMCHA = '07' WHERE HISNUMMAT = '00001'");
    for (const QString& table : c.dropped) exec(QString("DELETE FROM %1 WHERE %2 = '01'").arg(table, seatColumn[table]));
    if (!c.anaBringsRows)
      for (auto it = seatColumn.cbegin(); it != seatColumn.cend(); ++it)
        exec(QString("DELETE FROM %1 WHERE %2 = '02'").arg(it.key(), it.value()));
    QStringList rowsBefore;
    for (auto it = seatColumn.cbegin(); it != seatColumn.cend(); ++it)
      rowsBefore << QString::number(uxa::db::scalar(tdb.db(), QString("SELECT COUNT(*) FROM %1 WHERE %2 = '01'")
                                                                  .arg(it.key(), it.value())).toInt());
    const QStringList seatsBefore = seats();
    const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QString::fromUtf8("A ordenação não pode ser feita, nada foi alterado: o número 01 da série 5S "
                                           "turma A guarda %1 que não são de nenhum aluno matriculado nesse número, e "
                                           "passariam ao aluno 00002 ANA, a quem a ordenação daria esse número.")
                             .arg(QString::fromUtf8(c.kinds)));
    EXPECT_EQ(seats(), seatsBefore);
    QStringList rowsAfter;
    for (auto it = seatColumn.cbegin(); it != seatColumn.cend(); ++it)
      rowsAfter << QString::number(uxa::db::scalar(tdb.db(), QString("SELECT COUNT(*) FROM %1 WHERE %2 = '01'")
                                                                 .arg(it.key(), it.value())).toInt());
    EXPECT_EQ(rowsAfter, rowsBefore);
    EXPECT_TRUE(runLog.isEmpty());
    // Back to the class of the fixture.
    for (auto it = seatColumn.cbegin(); it != seatColumn.cend(); ++it)
      exec(QString("DELETE FROM %1 WHERE %2 IN ('01', '02')").arg(it.key(), it.value()));
    exec("UPDATE UXADHIS SET HISNUMCHA = '01' WHERE HISNUMMAT = '00001'");
    seatRows("A", "01");
    seatRows("A", "02");
  }

  // Rows at a number the order gives to nobody stay where they are, nobody's.
  exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
       "MEDNUMMAT) VALUES ('01', '2010', '5S', 'A', '09', '001', '01', 9, '00531')");
  const auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(seats(), QStringList({"00001:03", "00002:01", "00003:02", "00004:04"}));
  EXPECT_EQ(uxa::db::trimmedText(uxa::db::scalar(tdb.db(), "SELECT MEDNUMMAT FROM UXADMED WHERE MEDNUMCHA = '09'")),
            "00531");
}

// Rows left at a number that name the very pupil who gets it back are hers:
// she takes them when she brings none, and the renumbering is refused, in
// Portuguese, where her rows of two numbers would meet.
TEST_F(RenumberingTest, RowsLeftAtANumberThatNameItsNewPupilAreHers) {
  // ANA left 01 (her grade there) for 02; CARLA went to 07 with none of hers.
  exec("DELETE FROM UXADDSP WHERE DSPNUMCHA = '01'");
  exec("DELETE FROM UXADATA WHERE ATANUMCHA = '01'");
  exec("DELETE FROM UXADALOC WHERE CHAMADA = '01'");
  exec("UPDATE UXADMED SET MEDNUMMAT = '00002' WHERE MEDNUMCHA = '01'");
  exec("UPDATE UXADHIS SET HISNUMCHA = '07' WHERE HISNUMMAT = '00001'");
  exec("DELETE FROM UXADMED WHERE MEDNUMCHA = '07'");
  auto r = renumberClass(scope, "5S", "A", RollOrder::Name);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, seatRowsMixMessage("01"));
  EXPECT_EQ(seats(), QStringList({"00001:07", "00002:02", "00003:03", "00004:04"}));
  for (const char* table : {"UXADMED", "UXADDSP", "UXADATA"}) {
    const QString seat = QString(table) == "UXADMED" ? "MEDNUMCHA" : QString(table) == "UXADDSP" ? "DSPNUMCHA" : "ATANUMCHA";
    exec(QString("DELETE FROM %1 WHERE %2 = '02'").arg(table, seat));
  }
  exec("DELETE FROM UXADALOC WHERE CHAMADA = '02'");
  r = renumberClass(scope, "5S", "A", RollOrder::Name);
  ASSERT_TRUE(r.ok) << r.message.toStdString();
  EXPECT_EQ(seats(), QStringList({"00001:03", "00002:01", "00003:02", "00004:04"}));
  EXPECT_EQ(uxa::db::trimmedText(uxa::db::scalar(tdb.db(), "SELECT MEDNUMMAT FROM UXADMED WHERE MEDNUMCHA = '01'")),
            "00002");
}

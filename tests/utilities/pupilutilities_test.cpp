// The association of siblings and the reservation of student numbers on a
// real database, and their forms.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/pupilforms.h"
#include "utilities/reservation.h"
#include "utilities/siblings.h"

using namespace uxa::utilities;

namespace {

// Each test gets a fresh database holding four unit-01 pupils. PAULO is 00010 with guardian 00100,
// SARA is 00011 with 00200, TIAGO is 00012 and not enrolled in 2010, and UGO is 00013 with 00400.
// There is one guardian row for 00200 and a unit counter.
class PupilUtilitiesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed ASSERT inside SetUp ends SetUp and fails the test, so no test body runs against a
    // database that failed to open.
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    // The scope works on unit 01 in 2010 and appends its audit lines to runLog, so tests can count
    // what was logged.
    scope = uxa::test::workScope(tdb, "01", "2010", &runLog);
    pupil("00010", "PAULO", "00100", true);
    pupil("00011", "SARA", "00200", true);
    pupil("00012", "TIAGO", "00300", false);  // registered, not enrolled in 2010
    pupil("00013", "UGO", "00400", true);
    // SARA's guardian row lets the association test check that guardian rows are neither removed
    // nor rewritten.
    exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('01', '00200', 'PAI DA SARA')");
    // The last issued number is 20: reserveNumber accepts "20" and refuses "21", and the
    // reservation form shows "20".
    exec("INSERT INTO UXADGER (GERNUMUNI, GERULTMAT, GERULTCOD) VALUES ('01', 20, 20)");
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    // ASSERT_TRUE in a void helper returns only from the helper. A failed statement marks the test
    // failed, but the test goes on.
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void pupil(const char* rgm, const char* name, const char* guardian, bool enrolled, const char* unit = "01") {
    // The unit defaults to "01". The unit-02 case in the placeholder test uses this to add a pupil
    // elsewhere.
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES (?, ?, ?, ?)", {unit, rgm, name, guardian});
    // Only enrolled pupils get a 2010 history row, in series 5S turma A.
    if (enrolled)
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR) VALUES (?, ?, '2010', '5S', 'A')",
           {unit, rgm});
  }
  // "rgm guardian mark" of unit 01's pupils.
  QStringList family() {
    QStringList out;
    // Fields are joined with single spaces and only the ends are trimmed. A null guardian with a
    // mark gives "00013  *", and a null guardian with no mark gives just "00011".
    uxa::db::forEachRow(tdb.db(), "SELECT ALUNUMMAT, ALUNUMCOD, ALUTIPPRI FROM UXADALU WHERE ALUNUMUNI = '01' ORDER BY 1",
                        {}, [&](const uxa::db::RowReader& r) { out << (r.text(0) + " " + r.text(1) + " " + r.text(2)).trimmed(); });
    return out;
  }
  // Used for COUNT(*) queries; the scalar is read as an int.
  int count(const QString& sql) { return uxa::db::scalar(tdb.db(), sql).toInt(); }

  uxa::test::TestDatabase tdb;
  QStringList runLog;
  uxa::core::Scope scope;
};

}  // namespace

// The box is trimmed, padded on the left with zeros to five characters, and cut to its first five:
// "1234567" gives "12345", and an empty box gives "00000".
TEST(SiblingNumber, ABoxGivesFiveDigits) {
  EXPECT_EQ(siblingNumber(" 123 "), "00123");
  EXPECT_EQ(siblingNumber(""), "00000");
  EXPECT_EQ(siblingNumber("1234567"), "12345");
}

// Enrolled siblings take the principal's guardian code; a sibling not
// enrolled, an empty box and the principal typed again are skipped, and the
// principal keeps his mark. No guardian row changes.
TEST_F(PupilUtilitiesTest, SiblingsTakeThePrincipalsGuardian) {
  // SARA starts as a principal, so the expected rows show that her mark is cleared when she
  // becomes PAULO's sibling.
  exec("UPDATE UXADALU SET ALUTIPPRI = '*' WHERE ALUNUMMAT = '00011'");
  // "10" pads to 00010. "12" is TIAGO, who is not enrolled. "00010" is the principal typed again,
  // and "" is empty. So SARA alone is associated.
  const AssociationResult r = associateSiblings(scope, "10", {"00011", "12", "00010", ""});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.message, "Associação efetuada");
  EXPECT_EQ(family(), QStringList({"00010 00100 *", "00011 00100", "00012 00300", "00013 00400"}));
  EXPECT_EQ(count("SELECT COUNT(*) FROM UXADRES WHERE RESNUMCOD = '00200'"), 1);
  // Two audit lines are written, and the second one names the single associated pair.
  ASSERT_EQ(runLog.size(), 2);
  EXPECT_TRUE(runLog[1].endsWith(" Associação de irmãos PRINCIPAL:00010 IRMÃO:00011 Resp.:00100")) << runLog[1].toStdString();
}

TEST_F(PupilUtilitiesTest, APrincipalNotEnrolledIsRefusedAndAnEmptyCodeIsShared) {
  // TIAGO has no 2010 enrolment, so he cannot be a principal.
  AssociationResult r = associateSiblings(scope, "12", {"00011"});
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, principalNotEnrolledMessage());
  EXPECT_EQ(family(), QStringList({"00010 00100", "00011 00200", "00012 00300", "00013 00400"}));
  // After the refusal, no audit line is written.
  EXPECT_TRUE(runLog.isEmpty());
  // UGO's guardian code is made null, so the next association copies an empty code to SARA.
  exec("UPDATE UXADALU SET ALUNUMCOD = NULL WHERE ALUNUMMAT = '00013'");
  r = associateSiblings(scope, "13", {"11"});
  ASSERT_TRUE(r.ok);
  // UGO, now the principal, gets the mark with no code, giving "00013  *". SARA keeps no code at
  // all.
  EXPECT_EQ(family(), QStringList({"00010 00100", "00011", "00012 00300", "00013  *"}));
}

// The form: "check" names each box's pupil; the look-up fills its box only
// when a pupil is picked with "OK"; "associate" writes and clears the form.
TEST_F(PupilUtilitiesTest, TheAssociationFormChecksLooksUpAndAssociates) {
  uxa::RecordingSink sink;
  // Messages shown by the form go to the sink while the guard lives.
  uxa::ScopedMessageSink guard(&sink);
  uxa::test::RecordingRunner runner;
  uxa::setModalRunner(&runner);
  TFrm_ASSOCIA_IRMAO form(scope);
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "LNPRI")->text(), "-");
  uxa::test::child<QLineEdit>(&form, "MKPRI")->setText("00010");
  uxa::test::child<QLineEdit>(&form, "MKN2")->setText("00012");
  // The check button sets each name label. The empty MKN1 box also gets the not-enrolled text.
  uxa::test::child<QToolButton>(&form, "SpeedButton2")->click();
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "LNPRI")->text(), "PAULO");
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "LN2")->text(), notEnrolledText());
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "LN1")->text(), notEnrolledText());

  // Closed without "OK": the box keeps what it had.
  runner.driver = [](QDialog* d) { d->reject(); };
  uxa::test::child<QToolButton>(&form, "BitBtn2")->click();
  EXPECT_EQ(uxa::test::child<QLineEdit>(&form, "MKN2")->text(), "00012");
  // Searched by name and picked.
  runner.driver = [](QDialog* d) {
    // "SA" matches SARA, whose number fills MKN1 once "OK" is pressed.
    auto* box = d->findChild<QLineEdit*>("EdLocalizar");
    box->setText("SA");
    d->findChild<QPushButton*>("BtnLocalizar")->click();
    d->findChild<QPushButton*>("btnOK")->click();
  };
  uxa::test::child<QToolButton>(&form, "BitBtn1")->click();
  // The runner records the name of each dialog it shows.
  EXPECT_EQ(runner.shown.last(), "Frm_CON_ALUNO_asso");
  EXPECT_EQ(uxa::test::child<QLineEdit>(&form, "MKN1")->text(), "00011");
  uxa::test::child<QToolButton>(&form, "sbExecute")->click();
  EXPECT_EQ(sink.last(), "Associação efetuada");
  EXPECT_EQ(family(), QStringList({"00010 00100 *", "00011 00100", "00012 00300", "00013 00400"}));
  // A successful association empties the principal box.
  EXPECT_TRUE(uxa::test::child<QLineEdit>(&form, "MKPRI")->text().isEmpty());
  uxa::setModalRunner(nullptr);
}

// ---------------------------------------------------------------------------

TEST_F(PupilUtilitiesTest, OnlyAnIssuedNumberThatNoStudentHoldsIsReserved) {
  // The cases run in order on one database, so the second "20" finds the placeholder that the
  // first one wrote.
  struct Case {
    const char* typed;
    bool ok;
    const char* message;
  } cases[] = {
      {"0", false, "O ALUNO NÃO PODE SER CADASTRADO"},
      {"", false, "O ALUNO NÃO PODE SER CADASTRADO"},
      {"abc", false, "O ALUNO NÃO PODE SER CADASTRADO"},
      {"21", false, "O ALUNO NÃO PODE SER CADASTRADO"},
      {"11", false, "O aluno:00011 - \nSARA\n  Já está Cadastrado"},
      {"20", true, "DADOS do ALUNO INSERIDOS COM SUCESSO!!!"},
      {"20", false, "O aluno:00020 - \nreservado\n  Já está Cadastrado"},
      {"200", false, "O ALUNO NÃO PODE SER CADASTRADO"},
  };
  for (const Case& c : cases) {
    const ReservationResult r = reserveNumber(scope, c.typed);
    EXPECT_EQ(r.ok, c.ok) << c.typed;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message)) << c.typed;
  }
  // A placeholder pupil is named "reservado", and its guardian code equals its number.
  EXPECT_EQ(count("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = '01' AND ALUNUMMAT = '00020' AND ALUNUMCOD = '00020' "
                  "AND ALUNOMALU = 'reservado'"),
            1);
  EXPECT_EQ(count("SELECT COUNT(*) FROM UXADRES WHERE RESNUMUNI = '01' AND RESNUMCOD = '00020' AND RESNOMPAI = 'reservado'"), 1);
  // There are five pupils: the four from the fixture plus the placeholder for 00020.
  EXPECT_EQ(count("SELECT COUNT(*) FROM UXADALU"), 5);
  // No audit line.
  EXPECT_TRUE(runLog.isEmpty());
}

// From another unit the number is looked for, and written, in unit 01; a
// family's row with the same code is left as it is.
TEST_F(PupilUtilitiesTest, PlaceholdersGoToUnit01AndKeepAFamilysRow) {
  uxa::core::Scope other = scope;
  other.unit = "02";
  // A unit-02 pupil holding 00015 does not block the reservation, because the number is looked for
  // in unit 01.
  pupil("00015", "DA UNIDADE 2", "00015", false, "02");
  exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('01', '00015', 'UMA FAMILIA')");
  ASSERT_TRUE(reserveNumber(other, "15").ok);
  EXPECT_EQ(count("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = '01' AND ALUNUMMAT = '00015'"), 1);
  EXPECT_EQ(uxa::db::trimmedText(uxa::db::scalar(tdb.db(), "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMCOD = '00015'")),
            "UMA FAMILIA");
  // From unit 02, number 11 is still found as SARA in unit 01.
  EXPECT_EQ(reserveNumber(other, "11").message, QString::fromUtf8("O aluno:00011 - \nSARA\n  Já está Cadastrado"));
}

// Two desktops reserving the same number at once: one reservation; the
// other is told who holds it.
TEST_F(PupilUtilitiesTest, TwoDesktopsNeverReserveTheSameNumber) {
  for (const char* number : {"14", "16", "17"}) {
    // Each desktop writes only its own slot, by its index.
    QStringList messages(2);
    const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
      uxa::core::Scope s = scope;
      s.connectionName = db.connectionName();
      // Each desktop uses its own connection and logs nothing.
      s.runLog = nullptr;
      const ReservationResult r = reserveNumber(s, number);
      messages[who] = r.message;
      // A "Já está Cadastrado" answer is the expected loss of the race, so it is not returned as
      // an error.
      return r.ok || r.message.contains("Já está Cadastrado") ? QString() : r.message + " " + r.error;
    });
    EXPECT_EQ(errors, QStringList({"", ""})) << number;
    // Sorting makes the check independent of which desktop won.
    messages.sort();
    EXPECT_EQ(messages, QStringList({"DADOS do ALUNO INSERIDOS COM SUCESSO!!!",
                                     QString("O aluno:000%1 - \nreservado\n  Já está Cadastrado").arg(number)}))
        << number;
    EXPECT_EQ(count(QString("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMMAT = '000%1'").arg(number)), 1);
  }
}

TEST_F(PupilUtilitiesTest, TheReservationFormShowsTheCounterAndReserves) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  Tfrm_val_aluno form(scope);
  // The label shows the counter of 20 set in SetUp.
  EXPECT_EQ(uxa::test::child<QLabel>(&form, "lger")->text(), "20");
  uxa::test::child<QLineEdit>(&form, "ergm")->setText("19");
  uxa::test::child<QToolButton>(&form, "sb1")->click();
  EXPECT_EQ(sink.texts(), QStringList{"DADOS do ALUNO INSERIDOS COM SUCESSO!!!"});
  // The reserve button stays usable after a success.
  EXPECT_TRUE(uxa::test::child<QToolButton>(&form, "sb1")->isEnabled());
}

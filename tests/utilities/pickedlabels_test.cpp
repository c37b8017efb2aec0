// The picked labels: the pick lines, the user's rows of the work table, the
// labels printed through the list window's layouts, and the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/cardforms.h"
#include "utilities/pickedlabels.h"

using namespace uxa::utilities;

namespace {

// The texts of the boxes whose names begin with `prefix` on the first sheet,
// in the order of the places, empty places left out.
QStringList placed(const uxa::report::Document& doc, const QString& prefix) {
  QStringList out;
  if (doc.pages.empty()) return out;
  for (const uxa::report::PageItem& item : doc.pages[0].items)
    if (item.name.startsWith(prefix) && !item.text.trimmed().isEmpty()) out << item.text;
  return out;
}

class PickedLabelsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2026");
    scope.unitName = " ESCOLA DO TESTE";
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('01', '5S', '5a SERIE')");
    family("00100", "JOSE", "MARIA", "TIA", "RUA A, 1");
    family("00200", "PEDRO", "ANA", "TIO", "RUA B, 2");
    pupil("00001", "BRUNA", "A", "02", "N", "00100", "P", "M");
    pupil("00002", "CAIO", "A", "01", "T", "00100", "P", "P");  // transferred
    pupil("00003", "DAVI", "B", "01", "N", "00200", "M", "T");
    pupil("00004", "EDU", "A", "03", "N", "00200", "A", "X");
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void family(const char* code, const char* father, const char* mother, const char* third, const char* address) {
    exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESNOMTER, RESDESEND, RESDESCID, RESDESUFE, "
         "RESNUMCEP) VALUES ('01', ?, ?, ?, ?, ?, 'SAO PAULO', 'SP', '01000-000')",
         {code, father, mother, third, address});
  }
  void pupil(const char* rgm, const char* name, const char* turma, const char* seat, const char* type,
             const char* guardian, const char* pedagogical, const char* mail) {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD, ALURESPEDA, ALUMAERES) VALUES ('01', ?, ?, ?, ?, ?)",
         {rgm, name, guardian, pedagogical, mail});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
         "VALUES ('01', ?, '2026', '5S', ?, ?, ?)",
         {rgm, turma, seat, type});
  }
  QStringList pupilLines(const LabelPick& pick) {
    QStringList lines;
    QString err;
    EXPECT_TRUE(pickPupilLines(scope, pick, &lines, &err)) << err.toStdString();
    return lines;
  }
  QStringList guardianLines(const LabelPick& pick) {
    QStringList lines;
    QString err;
    EXPECT_TRUE(pickGuardianLines(scope, pick, &lines, &err)) << err.toStdString();
    return lines;
  }
  uxa::report::Document pupilSheet(const uxa::core::Scope& s) {
    PickedLabels rows;
    rows.school = s.unitName;
    QString err;
    EXPECT_TRUE(readPickedPupils(s, &rows.pupils, &err)) << err.toStdString();
    return buildPupilLabels(rows, QDate(2026, 3, 1)).render();
  }
  QStringList etiq() {
    QStringList out;
    uxa::db::forEachRow(tdb.db(), "SELECT USUARIO, NUM, CODIGO FROM ETIQ ORDER BY USUARIO, CODIGO", {},
                        [&](const uxa::db::RowReader& r) {
                          out << r.text(0) + "|" + r.value(1).toString() + "|" + r.text(2);
                        });
    return out;
  }

  uxa::test::TestDatabase tdb;
  uxa::core::Scope scope;
};

}  // namespace

TEST_F(PickedLabelsTest, PicksGiveOneLinePerPupilOrGuardian) {
  EXPECT_EQ(pupilLines({"5S", "", ""}), QStringList({"00001;BRUNA;5S;A;02", "00004;EDU;5S;A;03", "00003;DAVI;5S;B;01"}));
  EXPECT_EQ(pupilLines({"5S", "B", ""}), QStringList({"00003;DAVI;5S;B;01"}));
  EXPECT_EQ(pupilLines({"", "", "3"}), QStringList({"00003;DAVI;5S;B;01"}));
  EXPECT_EQ(pupilLines({"", "", "2"}), QStringList({";;;;"}));  // transferred
  EXPECT_EQ(pupilLines({"", "", "x"}), QStringList({";;;;"}));
  // By guardian code: the pedagogical guardian, "P" or "A" the father, "M"
  // the mother, another value an empty line.
  EXPECT_EQ(guardianLines({"5S", "", ""}), QStringList({"00001;JOSE", "00003;ANA", "00004;PEDRO"}));
  exec("UPDATE UXADALU SET ALURESPEDA = 'Z' WHERE ALUNUMMAT = '00004'");
  EXPECT_EQ(guardianLines({"", "", "4"}), QStringList({""}));
  EXPECT_EQ(guardianLines({"", "", "2"}), QStringList({""}));
}

// Each print replaces the user's own rows only; empty lines are skipped and
// a line counts by its first five characters.
TEST_F(PickedLabelsTest, TheUsersPicksReplaceOnlyHerOwnRows) {
  exec("INSERT INTO ETIQ (USUARIO, NUM, CODIGO) VALUES ('BETO', ' ', '00003')");
  exec("INSERT INTO ETIQ (USUARIO, NUM, CODIGO) VALUES ('ANA', ' ', '00009')");
  ASSERT_TRUE(storePicks(scope, "00001;BRUNA;5S;A;02\n\n00004 hand typed\r\n00001"));
  EXPECT_EQ(etiq(), QStringList({"ANA| |00001", "ANA| |00001", "ANA| |00004", "BETO| |00003"}));
  // A user name with a quote is stored as it is.
  uxa::core::Scope quoted = scope;
  quoted.user = "D'ARC";
  ASSERT_TRUE(storePicks(quoted, "00003"));
  EXPECT_TRUE(etiq().contains("D'ARC| |00003"));
  ASSERT_TRUE(storePicks(scope, ""));
  EXPECT_EQ(etiq(), QStringList({"BETO| |00003", "D'ARC| |00003"}));
}

// The labels of the user's picks, by class and roll number, twice when picked
// twice; the transferred pupil typed by hand and a number of nobody print
// nothing and leave no gap; another user's picks never mix in.
TEST_F(PickedLabelsTest, LabelsPrintTheUsersPicksThroughTheLabelLayouts) {
  ASSERT_TRUE(storePicks(scope, "00004\n00002\n99999\n00001\n00004"));
  uxa::core::Scope beto = scope;
  beto.user = "BETO";
  ASSERT_TRUE(storePicks(beto, "00003"));
  const uxa::report::Document doc = pupilSheet(scope);
  EXPECT_EQ(placed(doc, "QRnom_"), QStringList({"BRUNA", "EDU", "EDU"}));
  EXPECT_EQ(placed(doc, "QRser_"), QStringList({QString::fromUtf8("Nº:02 Serie:5a SERIE A"), QString::fromUtf8("Nº:03 Serie:5a SERIE A"), QString::fromUtf8("Nº:03 Serie:5a SERIE A")}));
  EXPECT_EQ(placed(doc, "QRtitulo_").value(0).trimmed(), "ESCOLA DO TESTE");
  EXPECT_EQ(placed(pupilSheet(beto), "QRnom_"), QStringList({"DAVI"}));

  // Guardian labels name the guardian who receives the school's mail.
  PickedLabels rows;
  ASSERT_TRUE(readPickedGuardians(scope, &rows.pupils));
  const uxa::report::Document guardians = buildGuardianLabels(rows, QDate(2026, 3, 1)).render();
  // CAIO's (the father), BRUNA's (the mother), EDU's twice (no name: "X").
  EXPECT_EQ(placed(guardians, "QRRES_"), QStringList({"JOSE", "MARIA"}));
  EXPECT_EQ(placed(guardians, "QRCID_").size(), 4);
  EXPECT_EQ(placed(guardians, "QRCID_").value(0), "SAO PAULO - SP");
}

TEST_F(PickedLabelsTest, TheFormGathersPicksAndPrintsThem) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  uxa::test::RecordingRunner runner;
  uxa::setModalRunner(&runner);
  Tfrm_etiq2 form(scope);
  auto* memo = uxa::test::child<QPlainTextEdit>(&form, "m1");
  uxa::test::child<QComboBox>(&form, "CBSER")->setEditText("5S");
  uxa::test::child<QComboBox>(&form, "CBTUR")->setEditText("B");
  uxa::test::child<QToolButton>(&form, "sb1")->click();
  // One student number clears the class boxes.
  uxa::test::typeText(uxa::test::child<QLineEdit>(&form, "edrgm"), "1");
  EXPECT_TRUE(uxa::test::child<QComboBox>(&form, "CBSER")->currentText().isEmpty());
  uxa::test::child<QToolButton>(&form, "sb1")->click();
  EXPECT_EQ(memo->toPlainText(), "00003;DAVI;5S;B;01\n00001;BRUNA;5S;A;02");
  uxa::test::child<QToolButton>(&form, "printa")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(placed(runner.previews[0], "QRnom_"), QStringList({"BRUNA", "DAVI"}));
  EXPECT_EQ(memo->toPlainText(), "00003;DAVI;5S;B;01\n00001;BRUNA;5S;A;02");
  uxa::test::child<QRadioButton>(&form, "RB2")->setChecked(true);
  uxa::test::child<QToolButton>(&form, "printa")->click();
  ASSERT_EQ(runner.previews.size(), 2u);
  EXPECT_EQ(placed(runner.previews[1], "QRRES_"), QStringList({"MARIA", "TIO"}));
  uxa::test::child<QToolButton>(&form, "b1")->click();
  EXPECT_TRUE(memo->toPlainText().isEmpty());
  uxa::setModalRunner(nullptr);
}

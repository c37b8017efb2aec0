// Program 30: the school-year parameters.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "core/admin/parameters.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {
// Fixture for the parameters screen that finds its line edits and combo boxes by object name.
class ParametersTest : public FormTest {
 protected:
  QLineEdit* edit(QWidget* f, const char* name) { return f->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  QComboBox* combo(QWidget* f, const char* name) { return f->findChild<QComboBox*>(QString::fromLatin1(name)); }
};
}  // namespace

// A year must be digits only and no earlier than 1980; empty, blank, signed or non-numeric text
// and 0 are all refused.
TEST(SchoolYear, From1980OnAndAWholeNumber) {
  struct Case {
    const char* year;
    bool valid;
  } cases[] = {{"1979", false}, {"1980", true}, {"2009", true}, {"", false},
               {"abc", false},  {"0", false},   {" ", false},   {"-2009", false}};
  // A failing case prints its year, so the case that broke can be seen.
  for (const Case& c : cases) EXPECT_EQ(validSchoolYear(QString::fromLatin1(c.year)), c.valid) << c.year;
}

TEST_F(ParametersTest, OpensOnTheCurrentYearOfTheUnit) {
  // Unit 01 gets 2008, with a rate of 1.5, and 2009; unit 02's 2009 must not be listed.
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARJUROS) VALUES ('01', '2008', 1.5)");
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES ('01', '2009')");
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES ('02', '2009')");
  auto* f = open<TFrm_PARAMETROS_Unit>();
  EXPECT_EQ(f->searchBox()->objectName(), "MKLOOK");
  // The search box, named MKLOOK, opens filled with the current year, and the grid holds only unit
  // 01's two years.
  EXPECT_EQ(f->searchBox()->text(), "2009");
  EXPECT_EQ(f->findChild<QLabel*>("lano")->text(), "2009");
  EXPECT_EQ(f->rows().rowCount(), 2);
  EXPECT_EQ(f->rows().text("PARDATLET"), "2009");
  EXPECT_EQ(f->model()->headerData(2, Qt::Horizontal).toString(), "% Juros");
  // Model row 0 must be the 2008 row, because it is the only one with a rate; 1.5 is shown as
  // 1,50, with a decimal comma and two places.
  EXPECT_EQ(f->model()->index(0, 2).data().toString(), "1,50");
  f->searchBox()->clear();
  // Typing 200 finds the first year that starts with it, 2008.
  QTest::keyClicks(f->searchBox(), "200");
  EXPECT_EQ(f->rows().text("PARDATLET"), "2008");
}

TEST_F(ParametersTest, AYearBefore1980IsRefusedAndAValidOneSaved) {
  auto* f = open<TFrm_PARAMETROS_Unit>();
  ASSERT_TRUE(f->add());
  // A new row takes the current unit, 01, without being typed.
  EXPECT_EQ(edit(f, "PARNUMUNI")->text(), "01");
  edit(f, "PARDATLET")->setText("1979");
  // 1979 is refused with a single error message, the form stays on its edit page, and nothing is
  // written.
  EXPECT_FALSE(f->save());
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].text, "Ano Letivo Inválido.");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Error);
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADPAR").toInt(), 0);

  edit(f, "PARDATLET")->setText("1980");
  edit(f, "PARTOTLET")->setText("200");
  // Numbers are typed with a decimal comma and stored with a point, so 6,5 becomes 6.5 and 0,033
  // becomes 0.033; the combo left unset is stored as null.
  edit(f, "PARMEDNOT")->setText("6,5");
  edit(f, "PARJURO12")->setText("0,033");
  edit(f, "PARAVA01")->setText("Prova bimestral");
  combo(f, "PARSITRES")->setCurrentText("S");
  EXPECT_TRUE(f->save());
  EXPECT_FALSE(f->onEditPage());
  EXPECT_EQ(rowsOf("SELECT PARNUMUNI, PARDATLET, PARTOTLET, PARMEDNOT, PARJURO12, PARAVA01, PARSITRES, PARSITDIG "
                   "FROM UXADPAR"),
            QStringList{"01|1980|200|6.5|0.033|Prova bimestral|S|<null>"});
  // Editing shows the numbers with the decimal comma.
  ASSERT_TRUE(f->edit());
  EXPECT_EQ(edit(f, "PARMEDNOT")->text(), "6,5");
  EXPECT_EQ(combo(f, "PARSITRES")->currentText(), "S");
  // A stored null shows as an empty combo, while a stored S is selected again.
  EXPECT_EQ(combo(f, "PARSITCAL")->currentText(), "");
  // Going back leaves the edit without saving it again.
  f->back();
}

TEST_F(ParametersTest, AYearAlreadyKeptIsNotSavedTwice) {
  exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES ('01', '2009')");
  auto* f = open<TFrm_PARAMETROS_Unit>();
  ASSERT_TRUE(f->add());
  edit(f, "PARDATLET")->setText("2009");
  // A second 2009 for unit 01 breaks the table key, so the save fails and exactly one message is
  // shown.
  EXPECT_FALSE(f->save());
  // What was not done and why; the engine's text only on the line below.
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0), "Erro ao tentar gravar registro. Este registro já existe.");
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("violation of PRIMARY or UNIQUE KEY"));
  // Neither the table nor the grid gains a row from the failed save.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADPAR").toInt(), 1);
  EXPECT_EQ(f->rows().rowCount(), 1);
}

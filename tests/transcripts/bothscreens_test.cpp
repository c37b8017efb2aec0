// The two entry screens on one database: a year typed by school year is the
// matrix's column, a cell changed in the matrix is what the entry by school
// year shows of that year afterwards, and a column typed on each screen
// stands beside the other.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

#include "tests/core/forms/formfixture.h"
#include "tests/transcripts/transcriptfixture.h"
#include "transcripts/matrixform.h"
#include "transcripts/yearentryform.h"

using namespace uxa::transcripts;
using uxa::test::child;

namespace {

class BothScreensTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    QString error;
    ASSERT_TRUE(uxa::test::transcriptSchool(tdb.db(), &error)) << error.toStdString();
  }

  // The entry by school year at pupil 2's year 2005, 4S, confirmed: its grid.
  QTableWidget* yearGrid(Tentra_his2* f) {
    child<QLineEdit>(f, "MKRGM")->setText(QStringLiteral("2"));
    f->enterStudent();
    child<QLineEdit>(f, "MKANO")->setText(QStringLiteral("2005"));
    child<QComboBox>(f, "CBSER")->setEditText(QStringLiteral("4S"));
    child<QToolButton>(f, "fbtn_consultar5")->click();
    for (const auto& [box, value] : {std::pair{"ESCO", "ESCOLA Z"}, {"ECID", "SANTOS"}, {"EUF", "SP"}, {"ESIT", "A"}})
      child<QLineEdit>(f, box)->setText(QLatin1String(value));
    child<QToolButton>(f, "fbtn_consulta5B")->click();
    return child<QTableWidget>(f, "StG1");
  }
  // The matrix of pupil 2.
  QTableWidget* matrix(TFrm_dig_hist* f) {
    child<QLineEdit>(f, "MKRGM")->setText(QStringLiteral("2"));
    child<QPushButton>(f, "Btbusca")->click();
    child<QPushButton>(f, "Btbusca2")->click();
    return child<QTableWidget>(f, "STG1");
  }
  static int gradeColumn(const char* serie) { return 2 + 2 * matrixColumn(QString::fromLatin1(serie)); }
  // Subject 001 of pupil 2's year 2005 typed and saved on the entry by school year.
  void typeFirstGrade(const QString& grade, const QString& workload) {
    Tentra_his2* entry = shown<Tentra_his2>();
    QTableWidget* grid = yearGrid(entry);
    grid->item(0, 0)->setText(QStringLiteral("1"));
    grid->item(0, 2)->setText(grade);
    grid->item(0, 4)->setText(workload);
    child<QToolButton>(entry, "fbtn_gravar5B")->click();
  }
};

}  // namespace

TEST_F(BothScreensTest, AYearTypedOnOneScreenIsReadOnTheOther) {
  typeFirstGrade(QStringLiteral("7,5"), QStringLiteral("160"));

  TFrm_dig_hist* whole = shown<TFrm_dig_hist>();
  QTableWidget* stg1 = matrix(whole);
  const int column = gradeColumn("4S");
  EXPECT_EQ(stg1->item(0, column)->text(), "4S");
  EXPECT_EQ(stg1->item(1, column)->text(), "2005");
  ASSERT_GE(stg1->rowCount(), 3);
  EXPECT_EQ(stg1->item(2, 0)->text(), "001");
  EXPECT_EQ(stg1->item(2, column)->text(), "7,5");
  EXPECT_EQ(stg1->item(2, column + 1)->text(), "160");

  // Changed in the matrix, the grade is the year entry's the next time.
  stg1->item(2, column)->setText(QStringLiteral("8"));
  stg1->item(2, column + 1)->setText(QStringLiteral("170"));
  child<QPushButton>(whole, "Btgrava2")->click();
  ASSERT_TRUE(child<QWidget>(whole, "GBCAB")->isEnabled()) << messages.texts().join("|").toStdString();

  Tentra_his2* again = shown<Tentra_his2>();
  QTableWidget* after = yearGrid(again);
  EXPECT_EQ(after->item(0, 0)->text(), "001");
  EXPECT_EQ(after->item(0, 2)->text(), "8,0");
  EXPECT_EQ(after->item(0, 4)->text(), "170");
}

// The matrix open on a grade while the entry by school year changes its
// grade: the matrix's save writes the workload typed on it, and the grade
// typed on the other screen stands.
TEST_F(BothScreensTest, AColumnTypedOnEachScreenBothStand) {
  typeFirstGrade(QStringLiteral("5,1"), QStringLiteral("160"));

  TFrm_dig_hist* whole = shown<TFrm_dig_hist>();
  QTableWidget* stg1 = matrix(whole);
  const int column = gradeColumn("4S");
  ASSERT_EQ(stg1->item(2, column)->text(), "5,1");

  Tentra_his2* other = shown<Tentra_his2>();
  QTableWidget* otherGrid = yearGrid(other);
  ASSERT_EQ(otherGrid->item(0, 2)->text(), "5,1");
  otherGrid->item(0, 2)->setText(QStringLiteral("7,8"));
  child<QToolButton>(other, "fbtn_gravar5B")->click();

  stg1->item(2, column + 1)->setText(QStringLiteral("201"));
  child<QPushButton>(whole, "Btgrava2")->click();
  ASSERT_TRUE(child<QWidget>(whole, "GBCAB")->isEnabled()) << messages.texts().join("|").toStdString();

  QTableWidget* after = yearGrid(shown<Tentra_his2>());
  EXPECT_EQ(after->item(0, 2)->text(), "7,8");
  EXPECT_EQ(after->item(0, 4)->text(), "201");
}

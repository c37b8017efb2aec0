// The entry grid: what each kind of cell accepts, and the grid driven by keys
// as a person would, headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include "core/forms/entrygrid.h"
#include "core/forms/keynavigation.h"
#include "platform/messages/messages.h"
#include "tests/support/printers.h"

using namespace uxa::core;

namespace {

GridColumn column(CellKind kind, int max, const QString& marks = QStringLiteral("X")) {
  GridColumn c;
  c.title = QStringLiteral("c");
  c.kind = kind;
  c.max = max;
  c.marks = marks;
  return c;
}

}  // namespace

TEST(EntryCells, AcceptTheirKindAndNameTheRollWhenRefusing) {
  const GridColumn grade = column(CellKind::Grade, 100);
  const GridColumn absences = column(CellKind::Integer, 99);
  const GridColumn code = column(CellKind::Code, 3);
  const GridColumn mark = column(CellKind::Mark, 0, QStringLiteral("XE"));
  struct Case {
    const char* name;
    const GridColumn& column;
    const char* typed;
    bool ok;
    const char* result;  // the normal text, or the message
  };
  const Case cases[] = {
      {"one digit is whole points", grade, "7", true, "7,0"},
      {"a leading zero", grade, "07", true, "7,0"},
      {"ten", grade, "10", true, "10,0"},
      {"comma and tenths", grade, "9,5", true, "9,5"},
      {"a point is the comma", grade, "9.5", true, "9,5"},
      {"tenths only", grade, ",5", true, "0,5"},
      {"a comma without tenths", grade, "9,", true, "9,0"},
      {"zero is no grade", grade, "0", true, "0,0"},
      {"the real zero", grade, "0,1", true, "0,1"},
      {"blanks around", grade, " 8,5 ", true, "8,5"},
      {"above ten", grade, "10,1", false, "Nº 07: valor 10,1 inválido, o máximo é 10,0."},
      {"two digits are not tenths", grade, "95", false, "Nº 07: valor 95,0 inválido, o máximo é 10,0."},
      {"two decimals", grade, "7,55", false, "Nº 07: valor 7,55 inválido."},
      {"a negative grade", grade, "-1,0", false, "Nº 07: valor -1,0 inválido."},
      {"no digit", grade, ",", false, "Nº 07: valor \",\" inválido, digite um número."},
      {"empty", grade, "", false, "Nº 07: valor \"\" inválido, digite um número."},
      {"absences", absences, "03", true, "3"},
      {"absences at the maximum", absences, "99", true, "99"},
      {"absences above", absences, "100", false, "Nº 07: valor 100 inválido, o máximo é 99."},
      {"absences with a sign", absences, "-1", false, "Nº 07: valor -1 inválido."},
      {"absences empty", absences, " ", false, "Nº 07: valor \"\" inválido, digite um número."},
      {"a code", code, "012", true, "012"},
      {"an empty code", code, "", true, ""},
      {"a code too long", code, "1234", false, "Nº 07: código 1234 inválido."},
      {"a code with a letter", code, "1a", false, "Nº 07: código 1a inválido."},
      {"a mark in capitals", mark, "x", true, "X"},
      {"no mark", mark, "", true, ""},
      {"another letter", mark, "Y", false, "Nº 07: valor Y inválido, use X ou E."},
  };
  for (const Case& c : cases) {
    const CellCheck check = checkCell(c.column, QStringLiteral("7"), QString::fromUtf8(c.typed));
    EXPECT_EQ(check.ok, c.ok) << c.name;
    EXPECT_EQ(c.ok ? check.text : check.message, QString::fromUtf8(c.result)) << c.name;
  }
}

// A column with a blank mark takes it, and an empty cell, as "nothing typed".
TEST(EntryCells, ABlankMarkStandsForNothing) {
  GridColumn grade = column(CellKind::Grade, 100);
  GridColumn absences = column(CellKind::Integer, 99);
  grade.blankMark = absences.blankMark = QStringLiteral("-");
  for (const GridColumn& c : {grade, absences}) {
    EXPECT_EQ(checkCell(c, QStringLiteral("1"), QStringLiteral(" - ")).text, "-");
    EXPECT_TRUE(checkCell(c, QStringLiteral("1"), QString()).ok);
    EXPECT_FALSE(checkCell(c, QStringLiteral("1"), QStringLiteral("--")).ok);
  }
  EXPECT_EQ(checkCell(grade, QStringLiteral("1"), QStringLiteral("7")).text, "7,0");
  EXPECT_FALSE(checkCell(column(CellKind::Grade, 100), QStringLiteral("1"), QStringLiteral("-")).ok);
}

TEST(EntryCells, GradeTextsAreTheStoredValues) {
  EXPECT_TRUE(tenthsValue(QStringLiteral("0,0")).isNone());
  EXPECT_TRUE(tenthsValue(QStringLiteral("0,1")).isRealZero());
  EXPECT_EQ(tenthsValue(QStringLiteral("7,0")).storedValue(), Decimal::fromInt(7));
  EXPECT_EQ(tenthsText(GradeValue()), "0,0");
  EXPECT_EQ(tenthsText(GradeValue::stored(Decimal::fromParts(1, 1))), "0,1");
  EXPECT_EQ(tenthsText(GradeValue::stored(Decimal::fromInt(10))), "10,0");
}

class EntryGridTest : public ::testing::Test {
 protected:
  enum { Nota, Rec, Falta };
  void SetUp() override {
    GridColumn nota = column(CellKind::Grade, 100);
    nota.title = QStringLiteral("Nota");
    GridColumn rec = column(CellKind::Grade, 100);
    rec.title = QStringLiteral("Rec.");
    GridColumn falta = column(CellKind::Integer, 99);
    falta.title = QStringLiteral("Falta");
    grid = new EntryGrid({nota, rec, falta}, &window);
    other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    // The forms' own Enter-as-Tab leaves the grid's cells to the grid.
    new KeyNavigator(&window, false);
    grid->setRows({{"1", "ANA", true, {"7,5", "0,0", "2"}},
                   {"2", "BRUNO", false, {"5,0", "0,0", "0"}},
                   {"3", "CAIO", true, {"0,1", "0,0", "0"}}});
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
  }
  // Keys as typed, each to the control that has the focus at that moment.
  void type(const QString& keys) {
    for (const QChar ch : keys) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }
  void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }
  void at(int row, int column) { grid->setCurrentCell(row, grid->tableColumn(column)); }
  int currentColumn() const { return grid->declaredColumn(grid->currentColumn()); }

  QWidget window;
  EntryGrid* grid = nullptr;
  QLineEdit* other = nullptr;
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard{&messages};
};

TEST_F(EntryGridTest, EnterMovesAsTabAndAPointIsTheComma) {
  at(0, Nota);
  type(QStringLiteral("9.5"));
  press(Qt::Key_Return);
  EXPECT_EQ(grid->value(0, Nota), "9,5");
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_EQ(currentColumn(), Rec);
  type(QStringLiteral("7"));
  press(Qt::Key_Enter);
  EXPECT_EQ(grid->value(0, Rec), "7,0");  // whole points, not 0,7
  type(QStringLiteral("10"));
  press(Qt::Key_Tab);
  EXPECT_EQ(grid->value(0, Falta), "10");
  // Past the transferred pupil's row, to the next editable cell.
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(currentColumn(), Nota);
  // Enter on a cell that is not being edited moves on as well.
  press(Qt::Key_Return);
  EXPECT_EQ(currentColumn(), Rec);
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
}

TEST_F(EntryGridTest, AGradeLeftWithoutEnterIsWholePoints) {
  at(2, Nota);
  type(QStringLiteral("7"));
  other->setFocus();  // a click elsewhere
  EXPECT_EQ(grid->value(2, Nota), "7,0");
  EXPECT_EQ(grid->grade(2, Nota).storedValue(), Decimal::fromInt(7));
}

TEST_F(EntryGridTest, ARefusedValueKeepsTheCellAndItsValue) {
  at(2, Nota);
  type(QStringLiteral("11"));
  press(Qt::Key_Return);
  EXPECT_EQ(messages.last(), "Nº 03: valor 11,0 inválido, o máximo é 10,0.");
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor && grid->isAncestorOf(editor));  // still editing, with what was typed
  EXPECT_EQ(editor->text(), "11");
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(currentColumn(), Nota);
  EXPECT_EQ(grid->value(2, Nota), "0,1");
  // A text without a digit, then leaving the cell: the stored value stays.
  press(Qt::Key_Backspace);
  press(Qt::Key_Backspace);
  type(QStringLiteral(","));
  other->setFocus();
  EXPECT_EQ(messages.last(), "Nº 03: valor \",\" inválido, digite um número.");
  EXPECT_EQ(grid->value(2, Nota), "0,1");
  EXPECT_TRUE(grid->changedRows().isEmpty());
}

TEST_F(EntryGridTest, DisabledRowsCannotBeEditedAndOnlyChangedRowsCount) {
  EXPECT_FALSE(grid->isRowEnabled(1));
  EXPECT_FALSE(grid->item(1, grid->tableColumn(Nota))->flags() & Qt::ItemIsEditable);
  EXPECT_FALSE(grid->item(1, 1)->flags() & Qt::ItemIsEnabled);
  EXPECT_TRUE(grid->changedRows().isEmpty());
  at(0, Rec);
  type(QStringLiteral("0"));  // the same value as loaded
  press(Qt::Key_Return);
  EXPECT_TRUE(grid->changedRows().isEmpty());
  at(2, Falta);
  type(QStringLiteral("4"));
  press(Qt::Key_Return);
  EXPECT_EQ(grid->changedRows(), QList<int>({2}));
  EXPECT_TRUE(grid->validate());
}

TEST_F(EntryGridTest, ValidateReportsTheFirstRefusedValueOfTheEnabledRows) {
  grid->setRows({{"1", "ANA", true, {"7,5", "0,0", "2"}},
                 {"2", "BRUNO", false, {"-1,0", "0,0", "0"}},  // not checked: may not be edited
                 {"3", "CAIO", true, {"-1,0", "0,0", "0"}},
                 {"4", "DORA", true, {"5,0", "0,0", "120"}}});
  EXPECT_FALSE(grid->validate());
  EXPECT_EQ(messages.texts(), QStringList({"Nº 03: valor -1,0 inválido."}));
  EXPECT_EQ(grid->currentRow(), 2);
  EXPECT_EQ(currentColumn(), Nota);
  grid->setValue(2, Nota, QStringLiteral("6,0"));
  EXPECT_FALSE(grid->validate());
  EXPECT_EQ(messages.last(), "Nº 04: valor 120 inválido, o máximo é 99.");
  grid->setValue(3, Falta, QStringLiteral("12"));
  EXPECT_TRUE(grid->validate());
  EXPECT_EQ(grid->changedRows(), QList<int>({2, 3}));
}

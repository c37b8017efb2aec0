// The entry grid: its declared columns and rows, and the grid driven by keys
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
    grid->setRows({{"01", {"01", "ANA"}, true, {"7,5", "0,0", "2"}},
                   {"02", {"02", "BRUNO"}, false, {"5,0", "0,0", "0"}},
                   {"03", {"03", "CAIO"}, true, {"0,1", "0,0", "0"}}});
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
  grid->setRows({{"01", {"01", "ANA"}, true, {"7,5", "0,0", "2"}},
                 {"02", {"02", "BRUNO"}, false, {"-1,0", "0,0", "0"}},  // not checked: may not be edited
                 {"03", {"03", "CAIO"}, true, {"-1,0", "0,0", "0"}},
                 {"04", {"04", "DORA"}, true, {"5,0", "0,0", "120"}}});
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

// A grid keyed by something other than a roll: its own header columns, its
// cells named by column and key, messages naming the row by its label.
class KeyedGridTest : public ::testing::Test {
 protected:
  enum { Nota, Faltas, Codigo };
  void SetUp() override {
    GridColumn rgm = column(CellKind::Grade, 0);  // declared as a header: read-only whatever its kind
    rgm.title = QStringLiteral("RGM");
    rgm.objectName = QStringLiteral("R");
    GridColumn nota = column(CellKind::Grade, 100);
    nota.objectName = QStringLiteral("E");
    nota.blankMark = QStringLiteral("-");
    GridColumn faltas = column(CellKind::Integer, 99);
    faltas.objectName = QStringLiteral("F");
    GridColumn codigo = column(CellKind::Code, 3);  // a column without a name: its cells have none
    grid = new EntryGrid({rgm}, {nota, faltas, codigo}, &window);
    new QVBoxLayout(&window);
    window.layout()->addWidget(grid);
    grid->setRows({{"1234", {"1234"}, true, {"10", "3", "7"}, "RGM 1234"},
                   {"0077", {"0077"}, true, {"-", "0", ""}, "RGM 0077"}});
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
  }

  QWidget window;
  EntryGrid* grid = nullptr;
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard{&messages};
};

TEST_F(KeyedGridTest, HeaderColumnsAreDeclaredAndReadOnly) {
  EXPECT_EQ(grid->columnCount(), 4);
  EXPECT_EQ(grid->horizontalHeaderItem(0)->text(), "RGM");
  EXPECT_EQ(grid->tableColumn(Nota), 1);
  EXPECT_EQ(grid->declaredColumn(0), -1);
  EXPECT_EQ(grid->item(0, 0)->text(), "1234");
  EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
  EXPECT_EQ(grid->rowOf(QStringLiteral("0077")), 1);
  EXPECT_EQ(grid->rowOf(QStringLiteral("77")), -1);  // a key is not a roll number
  // The first cell typed into is the first value column.
  EXPECT_EQ(grid->currentRow(), 0);
  EXPECT_EQ(grid->currentColumn(), grid->tableColumn(Nota));
}

TEST_F(KeyedGridTest, CellsAreNamedByColumnAndKey) {
  struct Case {
    const char* name;
    int row, tableColumn;  // -1: no such cell
  };
  const Case cases[] = {
      {"E1234", 0, 1}, {"F0077", 1, 2}, {"R0077", 1, 0}, {"E77", -1, -1}, {"X1234", -1, -1}, {"", -1, -1},
  };
  for (const Case& c : cases) {
    const QModelIndex at = grid->cellNamed(QString::fromUtf8(c.name));
    EXPECT_EQ(at.isValid() ? at.row() : -1, c.row) << c.name;
    EXPECT_EQ(at.isValid() ? at.column() : -1, c.tableColumn) << c.name;
  }
  EXPECT_EQ(grid->cellName(0, grid->tableColumn(Codigo)), "");
  // The editor of a named cell takes its name, so a form's test finds it.
  ASSERT_TRUE(grid->goToCell(QStringLiteral("F0077")));
  QTest::keyClicks(grid, QStringLiteral("5"));
  auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
  ASSERT_TRUE(editor);
  EXPECT_EQ(editor->objectName(), "F0077");
  EXPECT_TRUE(grid->hasChanges());  // typed, not yet left
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(grid->integer(1, Faltas), 5);
}

TEST_F(KeyedGridTest, MessagesNameTheRowByItsLabel) {
  grid->setValue(1, Faltas, QStringLiteral("100"));
  EXPECT_FALSE(grid->validate());
  EXPECT_EQ(messages.last(), "RGM 0077: valor 100 inválido, o máximo é 99.");
}

TEST_F(KeyedGridTest, ValuesComeOutTyped) {
  EXPECT_EQ(grid->gradeCell(0, Nota), GradeCell(GradeValue::stored(Decimal::fromInt(10))));
  EXPECT_TRUE(grid->gradeCell(1, Nota).isDash());
  EXPECT_TRUE(grid->grade(1, Nota).isNone());  // the dash is no grade
  EXPECT_EQ(grid->integer(0, Faltas), 3);
  EXPECT_EQ(grid->value(0, Codigo), "7");
  // Typed values in: the text a column shows for them.
  const GridColumn& nota = grid->columns().at(Nota);
  EXPECT_EQ(EntryGrid::cellText(nota, GradeCell::dash()), "-");
  EXPECT_EQ(EntryGrid::cellText(nota, GradeValue::stored(Decimal::fromParts(75, 1))), "7,5");
  EXPECT_EQ(EntryGrid::cellText(nota, GradeValue()), "0,0");
}

// Only a value whose normal form differs from the one loaded is a change.
TEST_F(KeyedGridTest, ChangesAreTheNormalFormsThatDiffer) {
  struct Case {
    const char* name;
    int row, column;
    const char* text;
    QList<int> changed;  // the changed columns of the row
  };
  const Case cases[] = {
      {"the same grade written otherwise", 0, Nota, "10,0", {}},
      {"a point for the comma", 0, Nota, "10.0", {}},
      {"a leading zero", 0, Faltas, "03", {}},
      {"blanks around the dash", 1, Nota, " - ", {}},
      {"another grade", 0, Nota, "9,5", {Nota}},
      {"the dash typed over a grade", 0, Nota, "-", {Nota}},
      {"no grade over the dash", 1, Nota, "0", {Nota}},
      {"a code typed", 1, Codigo, "12", {Codigo}},
  };
  for (const Case& c : cases) {
    const QString before = grid->value(c.row, c.column);
    grid->setValue(c.row, c.column, QString::fromUtf8(c.text));
    EXPECT_EQ(grid->changedColumns(c.row), c.changed) << c.name;
    EXPECT_EQ(grid->hasChanges(), !c.changed.isEmpty()) << c.name;
    EXPECT_EQ(grid->changedRows(), c.changed.isEmpty() ? QList<int>() : QList<int>{c.row}) << c.name;
    grid->setValue(c.row, c.column, before);
  }
}

// A grid of boxes: each value cell of a named column is a line edit of its
// own, named as the cell, holding the value; a disabled row's box is disabled.
TEST(EntryGridBoxes, EachNamedValueCellIsABoxOfItsOwn) {
  QWidget window;
  GridColumn count = column(CellKind::Code, 3);
  count.objectName = QStringLiteral("E");
  GridColumn note = column(CellKind::Code, 3);  // no name: an ordinary cell
  auto* grid = new EntryGrid({count, note}, &window);
  grid->setCellBoxes(true);
  grid->setRows({{"1", {"1", "ANA"}, true, {"2", ""}}, {"2", {"2", "BRUNO"}, false, {"", ""}}});
  auto* first = window.findChild<QLineEdit*>(QStringLiteral("E1"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first, grid->box(0, 0));
  EXPECT_EQ(first->text(), "2");
  EXPECT_FALSE(window.findChild<QLineEdit*>(QStringLiteral("E2"))->isEnabled());
  EXPECT_EQ(grid->box(0, 1), nullptr);
  // The box takes only digits, up to the column's length.
  QTest::keyClicks(first, QStringLiteral("a12345"));
  EXPECT_EQ(first->text(), "212");
  EXPECT_EQ(grid->value(0, 0), "212");
  EXPECT_EQ(grid->changedRows(), QList<int>{0});
  grid->setValue(0, 0, QStringLiteral(" 2"));
  EXPECT_FALSE(grid->hasChanges());  // the same count, blanks aside
  // Rows shown again take their boxes with them.
  grid->setRows({{"1", {"1", "ANA"}, true, {"5", ""}}});
  EXPECT_EQ(window.findChildren<QLineEdit*>(QStringLiteral("E2")).size(), 0);
  EXPECT_EQ(window.findChild<QLineEdit*>(QStringLiteral("E1"))->text(), "5");
}

// Enter, Tab and the arrows walk the enabled boxes in reading order.
TEST(EntryGridBoxes, KeysWalkTheEnabledBoxes) {
  QWidget window;
  GridColumn count = column(CellKind::Code, 3);
  count.objectName = QStringLiteral("E");
  auto* grid = new EntryGrid({count}, &window);
  new QVBoxLayout(&window);
  window.layout()->addWidget(grid);
  grid->setCellBoxes(true);
  grid->setRows({{"1", {"1", "ANA"}, true, {""}}, {"2", {"2", "BRUNO"}, false, {""}}, {"3", {"3", "CAIO"}, true, {""}}});
  window.show();
  QApplication::setActiveWindow(&window);
  struct Case {
    const char* from;
    Qt::Key key;
    const char* to;
  };
  const Case cases[] = {
      {"E1", Qt::Key_Return, "E3"}, {"E1", Qt::Key_Tab, "E3"}, {"E1", Qt::Key_Down, "E3"},
      {"E3", Qt::Key_Up, "E1"},     {"E3", Qt::Key_Backtab, "E1"}, {"E3", Qt::Key_Return, "E3"},  // the last keeps it
  };
  for (const Case& c : cases) {
    auto* from = window.findChild<QLineEdit*>(QString::fromUtf8(c.from));
    from->setFocus();
    QTest::keyClick(from, c.key);
    ASSERT_TRUE(QApplication::focusWidget()) << c.from;
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromUtf8(c.to)) << c.from << " " << c.key;
  }
}

// The entry grid: its declared columns and rows, and the grid driven by keys
// as a person would, headless.
#include <gtest/gtest.h>

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QRegularExpression>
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

// Cells a row locks (a title row, a code already stored) are shown but never
// typed into, checked or counted as changed; Enter walks past them.
TEST_F(EntryGridTest, LockedCellsAreShownButNeverTyped) {
  GridRow titles{"T", {"", "TITULOS"}, true, {"Nota", "Rec.", "Falta"}, QString(), {Nota, Rec, Falta}};
  GridRow one{"01", {"01", "ANA"}, true, {"7,5", "0,0", "2"}, QString(), {Nota}};
  grid->setRows({titles, one});
  EXPECT_EQ(grid->value(0, Nota), "Nota");
  for (int c : {Nota, Rec, Falta}) EXPECT_FALSE(grid->item(0, grid->tableColumn(c))->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid->item(0, grid->tableColumn(Nota))->flags() & Qt::ItemIsEnabled);
  EXPECT_FALSE(grid->item(1, grid->tableColumn(Nota))->flags() & Qt::ItemIsEditable);
  EXPECT_TRUE(grid->validate());  // the titles are no grades, but never checked
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(currentColumn(), Rec);  // the first cell that takes typing
  grid->setValue(1, Nota, QStringLiteral("9,0"));  // what the screen itself writes
  EXPECT_TRUE(grid->changedRows().isEmpty());
  EXPECT_FALSE(grid->hasChanges());
  type(QStringLiteral("4"));
  press(Qt::Key_Return);
  EXPECT_EQ(grid->changedColumns(1), QList<int>({Rec}));
}

// A screen whose rows are no roll shows more than a class's sixty.
TEST_F(EntryGridTest, TheScreenMaySetTheMostRows) {
  QList<GridRow> rows;
  for (int r = 1; r <= 70; ++r) rows << GridRow{QString::number(r), {QString::number(r), "X"}, true, {"", "", ""}};
  grid->setRows(rows);
  EXPECT_EQ(grid->rowCountLoaded(), EntryGrid::kMaxRows);
  grid->setMaxRows(80);
  grid->setRows(rows);
  EXPECT_EQ(grid->rowCountLoaded(), 70);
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

// A grid whose columns follow rules of the screen's own: a grade of 0 to 10
// with at most one decimal, "-" for no grade and an empty cell for none typed,
// its message naming the cell as the screen does; and a result column that
// shows its grade with the letter of the result.
class RuledGridTest : public ::testing::Test {
 protected:
  enum { Nota, Resultado };
  void SetUp() override {
    GridColumn nota = column(CellKind::Grade, 100);
    nota.title = QStringLiteral("P2");
    GridColumn resultado = column(CellKind::Code, 4);
    resultado.title = QStringLiteral("Res");
    grid = new EntryGrid({nota, resultado}, &window);
    other = new QLineEdit(&window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(grid);
    layout->addWidget(other);
    ColumnRule grade;
    grade.length = 4;
    grade.check = [this](int row, const QString& text) {
      const QString t = text.trimmed();
      static const QRegularExpression scale(QStringLiteral("^(10|[0-9])(,[0-9])?$"));
      if (t.isEmpty() || t == QLatin1String("-") || (scale.match(t).hasMatch() && t != QLatin1String("10,1") &&
                                                      !t.startsWith(QLatin1String("10,")) ))
        return CellCheck{true, t, QString()};
      if (t == QLatin1String("10,0")) return CellCheck{true, QStringLiteral("10"), QString()};
      return CellCheck{false, QString(),
                       QStringLiteral("Disciplina %1, P2: nota \"%2\" inválida.").arg(grid->key(row), t)};
    };
    grid->setColumnRule(Nota, grade);
    ColumnRule result;
    result.check = [](int, const QString& text) {
      QString t = text.trimmed().toUpper();
      if (t.endsWith(QLatin1Char('R'))) t.chop(1);
      return CellCheck{true, t, QString()};
    };
    result.display = [](const QString& normal) { return normal.isEmpty() ? normal : normal + QLatin1Char('R'); };
    grid->setColumnRule(Resultado, result);
    grid->setRows({{"001", {"001", "PORTUGUES"}, true, {"10", "5"}},
                   {"002", {"002", "MATEMATICA"}, true, {"-", ""}},
                   {"003", {"003", "HISTORIA"}, true, {"", ""}},
                   {"004", {"004", "GEOGRAFIA"}, true, {"0", ""}}});
    window.show();
    QApplication::setActiveWindow(&window);
    grid->setFocus();
  }
  void type(const QString& keys) {
    for (const QChar ch : keys) QTest::keyClicks(QApplication::focusWidget(), QString(ch));
  }

  QWidget window;
  EntryGrid* grid = nullptr;
  QLineEdit* other = nullptr;
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard{&messages};
};

TEST_F(RuledGridTest, TheRuleChecksAndShowsTheCells) {
  // Loaded as the screen gives them: "10" stays 10, no grade "-", none typed
  // an empty cell, the zero "0"; the result with its letter.
  EXPECT_EQ(grid->item(0, 2)->text(), "10");
  EXPECT_EQ(grid->item(1, 2)->text(), "-");
  EXPECT_EQ(grid->item(2, 2)->text(), "");
  EXPECT_EQ(grid->item(3, 2)->text(), "0");
  EXPECT_EQ(grid->item(0, 3)->text(), "5R");
  EXPECT_FALSE(grid->hasChanges());
  struct Case {
    const char* name;
    int row;
    int column;
    const char* typed;
    Qt::Key key;       // Qt::Key_unknown: the cell is left for another box
    bool keepRefused;
    const char* shown;    // what the cell shows afterwards
    const char* message;  // empty: none
    bool changed;
  };
  const Case cases[] = {
      {"the same grade", 0, Nota, "10,0", Qt::Key_Return, false, "10", "", false},
      {"a grade", 2, Nota, "7.5", Qt::Key_Return, false, "7,5", "", true},
      {"no grade over an empty cell", 2, Nota, "-", Qt::Key_Tab, false, "-", "", true},
      {"two decimals, Enter", 0, Nota, "7,55", Qt::Key_Return, false, "10", "Disciplina 001, P2: nota \"7,55\" inválida.", false},
      {"two decimals, left", 0, Nota, "7,55", Qt::Key_unknown, false, "10", "Disciplina 001, P2: nota \"7,55\" inválida.", false},
      {"two decimals, left and kept", 0, Nota, "7,55", Qt::Key_unknown, true, "7,55", "", true},
      {"the editor's length", 1, Nota, "12345", Qt::Key_unknown, true, "1234", "", true},
      {"a result shown with its letter", 1, Resultado, "6r", Qt::Key_Return, false, "6R", "", true},
      {"the letter typed too", 0, Resultado, "5R", Qt::Key_Return, false, "5R", "", false},
  };
  for (const Case& c : cases) {
    messages.clear();
    grid->setKeepRefused(c.keepRefused);
    const QString before = grid->value(c.row, c.column);
    grid->goTo(c.row, grid->tableColumn(c.column));
    type(QString::fromUtf8(c.typed));
    if (c.key == Qt::Key_unknown)
      other->setFocus();
    else
      QTest::keyClick(QApplication::focusWidget(), c.key);
    if (*c.message) {
      EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.name;
      if (c.key != Qt::Key_unknown) {  // Enter keeps the cell open with the text
        EXPECT_EQ(qobject_cast<QLineEdit*>(QApplication::focusWidget())->text(), QString::fromUtf8(c.typed)) << c.name;
        other->setFocus();  // leaving drops it
      }
    } else {
      EXPECT_TRUE(messages.texts().isEmpty()) << c.name;
    }
    EXPECT_EQ(grid->value(c.row, c.column), QString::fromUtf8(c.shown)) << c.name;
    EXPECT_EQ(grid->hasChanges(), c.changed) << c.name;
    grid->setValue(c.row, c.column, before);
    EXPECT_FALSE(grid->hasChanges()) << c.name;
  }
}

TEST_F(RuledGridTest, AKeptRefusedTextIsRefusedAgainAtTheSave) {
  grid->setKeepRefused(true);
  grid->goTo(3, grid->tableColumn(Nota));
  type(QStringLiteral("95"));
  EXPECT_TRUE(grid->commitEditing());  // no message yet: the save checks
  EXPECT_TRUE(messages.texts().isEmpty());
  EXPECT_EQ(grid->value(3, Nota), "95");
  EXPECT_FALSE(grid->validate());
  EXPECT_EQ(messages.texts(), QStringList{"Disciplina 004, P2: nota \"95\" inválida."});
  EXPECT_EQ(grid->currentRow(), 3);
}

TEST(EntryGridCellText, AGradeMayBeEmpty) {
  GridColumn nota = column(CellKind::Grade, 100);
  nota.blankMark = QStringLiteral("-");
  struct Case {
    const char* name;
    std::optional<GradeCell> grade;
    const char* shown;
  };
  const Case cases[] = {
      {"nothing stored", std::nullopt, ""},
      {"the dash", GradeCell::dash(), "-"},
      {"no grade", GradeCell(GradeValue()), "0,0"},
      {"a grade", GradeCell(tenthsValue(QStringLiteral("7,5"))), "7,5"},
  };
  for (const Case& c : cases) EXPECT_EQ(EntryGrid::optionalCellText(nota, c.grade), QString::fromUtf8(c.shown)) << c.name;
}

// Columns declared afresh, as the subjects of another class.
TEST(EntryGridColumns, DeclaredAfresh) {
  QWidget window;
  GridColumn a = column(CellKind::Grade, 100);
  a.title = QStringLiteral("POR");
  auto* grid = new EntryGrid({}, {a}, &window);
  grid->setRows({{"01", {}, true, {"5"}}});
  GridColumn b = a;
  b.title = QStringLiteral("MAT");
  grid->setColumns({}, {a, b});
  EXPECT_EQ(grid->rowCount(), 0);
  EXPECT_EQ(grid->columnCount(), 2);
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), "MAT");
  grid->setRows({{"01", {}, true, {"5", "6"}}});
  EXPECT_EQ(grid->item(0, 1)->text(), "6,0");
  // The row header a screen shows stays shown; the grid starts without one.
  EXPECT_TRUE(grid->verticalHeader()->isHidden());
  grid->verticalHeader()->setVisible(true);
  grid->setColumns(EntryGrid::rollHeads(), {a});
  EXPECT_FALSE(grid->verticalHeader()->isHidden());
  EXPECT_EQ(grid->horizontalHeaderItem(1)->text(), QStringLiteral("Nome"));
}

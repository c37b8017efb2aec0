// The register form on a real database: adding, editing, saving, going back,
// deleting, searching, the codes drawn at save, its messages and its keys.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

#include "core/forms/formrules.h"
#include "core/forms/registerform.h"
#include "platform/db/rowset.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

// A small register of the areas of unit "01", numbered "01", "02" ...
class AreaRegister : public RegisterForm {
 public:
  // Binds each edit box to its column, then declares the query with its unit parameter, the key
  // columns that writes go through, the grid, the search column and the numbering. load() comes
  // last, once the query it runs is set.
  explicit AreaRegister(const Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
    setWindowTitle(QStringLiteral("Áreas"));
    auto* code = bindEdit(new QLineEdit(editPage()), QStringLiteral("ARECODARE"));
    // The code is never typed: it is drawn at save by the numbering below, and the focus passes
    // over it when adding or editing.
    code->setReadOnly(true);
    // Upper turns typed letters to capitals, as "linguagens" becoming "LINGUAGENS" shows.
    desc = bindEdit(new QLineEdit(editPage()), QStringLiteral("AREDESARE"), FieldKind::Upper, 40);
    hist = bindEdit(new QLineEdit(editPage()), QStringLiteral("AREHISARE"), FieldKind::Text, 60);
    for (QWidget* w : {static_cast<QWidget*>(code), static_cast<QWidget*>(desc), static_cast<QWidget*>(hist)})
      editLayout()->addWidget(w);
    setQuery(QStringLiteral("SELECT * FROM UXADARE WHERE ARENUMUNI = ? ORDER BY ARECODARE"), {QStringLiteral("01")});
    // Updates and deletes find their row by unit and code together.
    setUpdateTable(QStringLiteral("UXADARE"), {QStringLiteral("ARENUMUNI"), QStringLiteral("ARECODARE")});
    setGridColumns({QStringLiteral("ARECODARE"), QStringLiteral("AREDESARE")},
                   {QStringLiteral("Código"), QStringLiteral("Descrição")});
    setSearchField(QStringLiteral("AREDESARE"));
    // Two-digit codes are counted within the same ARENUMUNI, so unit 02's codes never raise unit
    // 01's next code.
    setNumbering(QStringLiteral("ARECODARE"), 2, QStringLiteral("UXADARE"), {QStringLiteral("ARENUMUNI")});
    load();
  }
  QLineEdit* desc;
  QLineEdit* hist;
  // Holds one entry per afterSave call: true after an insert, false after an update.
  QList<bool> saves;
  // Holds the row values afterDelete receives, one map per deleted row.
  QList<QVariantMap> deleted;

 protected:
  // Fills in the unit of each added row. That is the column the query filters on and the numbering
  // groups by.
  void initNewRow() override { rows().setValue(QStringLiteral("ARENUMUNI"), QStringLiteral("01")); }
  // Refuses an empty description with this exact text, trailing space included, which the
  // refused-validation test compares.
  bool validate() override {
    if (rows().text(QStringLiteral("AREDESARE")).isEmpty()) {
      uxa::showError(QStringLiteral("DESCRIÇÃO INVÁLIDA "));
      return false;
    }
    return true;
  }
  void afterSave(bool inserted) override { saves << inserted; }
  void afterDelete(const QVariantMap& row) override { deleted << row; }
};

// Teachers with a birth date, for the date boxes.
class TeacherRegister : public RegisterForm {
 public:
  explicit TeacherRegister(const Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
    name = bindEdit(new QLineEdit(editPage()), QStringLiteral("PRONOMPRO"), FieldKind::Upper, 60);
    // A date box shows a stored date as dd/mm/yyyy and stores either a valid date or null. A day
    // that does not exist refuses the save.
    birth = bindEdit(new QLineEdit(editPage()), QStringLiteral("PRODATNAS"), FieldKind::Date);
    editLayout()->addWidget(name);
    editLayout()->addWidget(birth);
    setQuery(QStringLiteral("SELECT * FROM UXADPRO WHERE PRONUMUNI = ?"), {QStringLiteral("01")});
    setUpdateTable(QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD")});
    setNumbering(QStringLiteral("PRONUMCOD"), 3, QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI")});
    load();
  }
  QLineEdit* name;
  QLineEdit* birth;

 protected:
  void initNewRow() override { rows().setValue(QStringLiteral("PRONUMUNI"), QStringLiteral("01")); }
};

class RegisterFormTest : public FormTest {
 protected:
  void area(const QString& unit, const QString& code, const QString& desc) {
    exec(QStringLiteral("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES (?, ?, ?)"), {unit, code, desc});
  }
  // Reads every area of all units as "unit|code|description|history" lines, with <null> for a null
  // column.
  QStringList areas() {
    return rowsOf(QStringLiteral("SELECT ARENUMUNI, ARECODARE, AREDESARE, AREHISARE FROM UXADARE "
                                 "ORDER BY ARENUMUNI, ARECODARE"));
  }
};

}  // namespace

// Non-numeric and empty codes are skipped, and a result wider than the width is not cut. For
// example, {" 7", "x", "", "0009"} gives 9 + 1 = "0010", and {"99"} gives "100".
TEST(NextCode, HighestWholeNumberPlusOneWithTheGivenDigits) {
  struct Case {
    QStringList codes;
    int width;
    QString next;
  } cases[] = {
      {{}, 2, "01"},
      {{"01", "03"}, 2, "04"},
      {{"03", "01"}, 2, "04"},        // table order does not matter
      {{" 7", "x", "", "0009"}, 4, "0010"},
      {{"99"}, 2, "100"},
  };
  for (const Case& c : cases) EXPECT_EQ(nextCode(c.codes, c.width), c.next) << c.codes.join(',').toStdString();
}

// Add hides the list tab while editing. Back discards the appended row, so neither the table nor
// the row set keeps it, and no question is asked.
TEST_F(RegisterFormTest, AddingShowsTheEditPageAndGoingBackLeavesNoRow) {
  auto* f = open<AreaRegister>();
  ASSERT_TRUE(f->add());
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(f->statusLabel()->text(), "Adicionar...");
  EXPECT_FALSE(f->pages()->isTabVisible(f->pages()->indexOf(f->listPage())));
  f->button(RegisterForm::Button::Back)->click();
  EXPECT_FALSE(f->onEditPage());
  EXPECT_TRUE(areas().isEmpty());
  EXPECT_EQ(f->rows().rowCount(), 0);
  EXPECT_TRUE(messages.entries.isEmpty());
}

// The code is drawn from the table at save, not when Add is pressed. The other connection's 04
// makes this save take 05, and unit 02's 07 is ignored.
TEST_F(RegisterFormTest, TheCodeOfANewRowIsDrawnAtSaveFromTheUnitsHighestCode) {
  area("01", "01", "EXATAS");
  area("01", "03", "HUMANAS");
  area("02", "07", "OUTRA UNIDADE");
  auto* f = open<AreaRegister>();
  ASSERT_TRUE(f->add());
  QTest::keyClicks(f->desc, "linguagens");
  EXPECT_EQ(f->desc->text(), "LINGUAGENS");
  // Another desktop saves code 04 while this one is typing.
  QSqlDatabase other = tdb.connect(QStringLiteral("other"));
  ASSERT_TRUE(uxa::db::execute(other,
                               QStringLiteral("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES ('01', '04', 'X')")));
  ASSERT_TRUE(f->save());
  EXPECT_FALSE(f->onEditPage());
  EXPECT_EQ(f->statusLabel()->text(), "");
  EXPECT_EQ(areas(), QStringList({"01|01|EXATAS|<null>", "01|03|HUMANAS|<null>", "01|04|X|<null>",
                                  "01|05|LINGUAGENS|<null>", "02|07|OUTRA UNIDADE|<null>"}));
  EXPECT_EQ(f->saves, QList<bool>{true});
  EXPECT_EQ(f->rows().text("ARECODARE"), "05");  // the saved row is the current one
  EXPECT_TRUE(messages.entries.isEmpty());
}

// Only the description changes. The history read into its box goes back unchanged, and the save
// reports an update.
TEST_F(RegisterFormTest, EditingWritesOnlyWhatTheUserChanged) {
  area("01", "01", "EXATAS");
  exec(QStringLiteral("UPDATE UXADARE SET AREHISARE = 'HISTÓRICO' WHERE ARECODARE = '01'"));
  auto* f = open<AreaRegister>();
  ASSERT_TRUE(f->edit());
  EXPECT_EQ(f->statusLabel()->text(), "Editar...");
  EXPECT_EQ(f->desc->text(), "EXATAS");
  EXPECT_EQ(f->hist->text(), "HISTÓRICO");
  f->desc->setText("CIÊNCIAS EXATAS");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(areas(), QStringList{"01|01|CIÊNCIAS EXATAS|HISTÓRICO"});
  EXPECT_EQ(f->saves, QList<bool>{false});
  // Emptying a box stores no value.
  ASSERT_TRUE(f->edit());
  f->hist->clear();
  ASSERT_TRUE(f->save());
  EXPECT_EQ(areas(), QStringList{"01|01|CIÊNCIAS EXATAS|<null>"});
}

// The refused save writes nothing and keeps the page open. Once the description is filled in, the
// row saves with 01, the first code of an empty unit.
TEST_F(RegisterFormTest, ARefusedValidationStaysOnTheEditPage) {
  auto* f = open<AreaRegister>();
  ASSERT_TRUE(f->add());
  EXPECT_FALSE(f->save());
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(messages.texts(), QStringList{"DESCRIÇÃO INVÁLIDA "});
  f->desc->setText("ARTES");
  EXPECT_TRUE(f->save());
  EXPECT_EQ(areas(), QStringList{"01|01|ARTES|<null>"});
}

// The other connection deletes the row under the open edit, so the update finds nothing to change.
TEST_F(RegisterFormTest, AFailedSaveShowsItsMessageWritesNothingAndKeepsTheTyping) {
  area("01", "01", "EXATAS");
  auto* f = open<AreaRegister>();
  ASSERT_TRUE(f->edit());
  f->desc->setText("NOVO NOME");
  // Another desktop deletes the row meanwhile.
  QSqlDatabase other = tdb.connect(QStringLiteral("other"));
  ASSERT_TRUE(uxa::db::execute(other, QStringLiteral("DELETE FROM UXADARE")));
  EXPECT_FALSE(f->save());
  ASSERT_EQ(messages.entries.size(), 1);
  // The form's sentence, and below it why the row could not be written.
  EXPECT_EQ(messages.entries[0].text, "Erro ao tentar gravar registro, tente mais tarde.\nRegistro não encontrado ou alterado por outro usuário.");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Error);
  // The edit page stays as it was typed: nothing of it is lost, nothing written.
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(f->desc->text(), "NOVO NOME");
  EXPECT_TRUE(areas().isEmpty());
  // afterSave is not called for a save that failed.
  EXPECT_TRUE(f->saves.isEmpty());
}

// With no rows loaded there is no current row, so edit and remove each show the same edit message
// and return false.
TEST_F(RegisterFormTest, EditingOrDeletingWithoutARowShowsTheEditMessage) {
  auto* f = open<AreaRegister>();
  EXPECT_FALSE(f->edit());
  EXPECT_FALSE(f->remove());
  EXPECT_EQ(messages.texts(), QStringList({"Erro ao tentar editar registro, tente mais tarde.",
                                           "Erro ao tentar editar registro, tente mais tarde."}));
  EXPECT_FALSE(f->onEditPage());
}

// last() makes code 02 current. The No answer leaves the table as it was and the row set back in
// Browse.
TEST_F(RegisterFormTest, DeletingAsksAndDeletesAtOnceOnlyOnYes) {
  area("01", "01", "EXATAS");
  area("01", "02", "HUMANAS");
  auto* f = open<AreaRegister>();
  f->rows().last();
  messages.answers = {uxa::MsgAnswer::No};
  EXPECT_FALSE(f->remove());
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].text, "Você deseja excluir este registro ?");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Question);
  EXPECT_EQ(messages.entries[0].buttons, uxa::MsgButtons::YesNo);
  EXPECT_EQ(areas().size(), 2);
  EXPECT_EQ(f->rows().state(), uxa::db::RowSet::State::Browse);

  messages.answers = {uxa::MsgAnswer::Yes};
  // The Delete button goes through the same question. Yes removes the current row at once and
  // passes its values to afterDelete.
  f->button(RegisterForm::Button::Delete)->click();
  EXPECT_EQ(areas(), QStringList{"01|01|EXATAS|<null>"});
  ASSERT_EQ(f->deleted.size(), 1);
  EXPECT_EQ(f->deleted[0].value("ARECODARE").toString(), "02");
}

// The row vanishes under the cursor. The first message is the Yes/No question and the second is
// the error, and the row set still holds both rows with nothing pending.
TEST_F(RegisterFormTest, AFailedDeleteShowsTheEditMessageAndKeepsTheRow) {
  area("01", "01", "EXATAS");
  area("01", "02", "HUMANAS");
  auto* f = open<AreaRegister>();
  f->rows().last();
  // Another desktop deletes the row meanwhile.
  ASSERT_TRUE(uxa::db::execute(tdb.connect(QStringLiteral("other")),
                               QStringLiteral("DELETE FROM UXADARE WHERE ARECODARE = ?"), {QStringLiteral("02")}));
  messages.answers = {uxa::MsgAnswer::Yes};
  EXPECT_FALSE(f->remove());
  ASSERT_EQ(messages.entries.size(), 2);
  EXPECT_EQ(messages.entries[1].text, "Erro ao tentar editar registro, tente mais tarde.\nRegistro não encontrado ou alterado por outro usuário.");
  EXPECT_EQ(messages.entries[1].icon, uxa::MsgIcon::Error);
  EXPECT_TRUE(f->deleted.isEmpty());
  EXPECT_EQ(f->rows().rowCount(), 2);
  EXPECT_FALSE(f->rows().hasPendingUpdates());
  EXPECT_FALSE(f->onEditPage());
}

// Each typed letter searches the description column with the whole box text. "h" stops on 02
// HUMANAS, the first match in code order, "hi" stops on 03 HISTÓRIA, and the grid's current row
// follows.
TEST_F(RegisterFormTest, TheSearchBoxFindsTheRowAsTheUserTypes) {
  area("01", "01", "EXATAS");
  area("01", "02", "HUMANAS");
  area("01", "03", "HISTÓRIA");
  auto* f = open<AreaRegister>();
  QTest::keyClicks(f->searchBox(), "h");
  EXPECT_EQ(f->rows().text("ARECODARE"), "02");
  QTest::keyClicks(f->searchBox(), "i");
  EXPECT_EQ(f->rows().text("ARECODARE"), "03");
  EXPECT_EQ(f->grid()->currentIndex().row(), 2);
  QTest::keyClicks(f->searchBox(), "zz");  // nothing found: stays
  EXPECT_EQ(f->rows().text("ARECODARE"), "03");
  // Picking a row in the grid makes it current.
  f->grid()->setCurrentIndex(f->model()->index(0, 0));
  EXPECT_EQ(f->rows().text("ARECODARE"), "01");
}

// Each case adds a teacher named PROF n, types into the date box and checks what the table stores.
TEST_F(RegisterFormTest, DateBoxesStoreADateOrNothing) {
  auto* f = open<TeacherRegister>();
  struct Case {
    const char* typed;
    const char* stored;
    bool refused;  // a day that does not exist: refused, then saved with the box emptied
  } cases[] = {{"05031990", "1990-03-05", false}, {"", "<null>", false}, {"31022000", "<null>", true}};
  int n = 0;
  for (const Case& c : cases) {
    ASSERT_TRUE(f->add());
    f->name->setText(QStringLiteral("PROF %1").arg(++n));
    f->birth->setFocus();
    // Typing starts from the box's first position, so the eight digits become day, month and year
    // in turn.
    f->birth->setCursorPosition(0);
    QTest::keyClicks(f->birth, QString::fromLatin1(c.typed));
    if (c.refused) {
      EXPECT_FALSE(f->save());
      EXPECT_EQ(messages.texts(), QStringList{invalidDateMessage("PRODATNAS", "31/02/2000")});
      EXPECT_TRUE(f->onEditPage());
      EXPECT_EQ(scalar(QStringLiteral("SELECT COUNT(*) FROM UXADPRO WHERE PRONOMPRO = ?"),
                       {QStringLiteral("PROF %1").arg(n)}).toInt(), 0);
      messages.clear();
      // The invalid day is dropped from the box, and the next save stores the row with a null
      // date.
      f->birth->clear();
    }
    ASSERT_TRUE(f->save()) << messages.texts().join('|').toStdString();
    const QVariant v = scalar(QStringLiteral("SELECT PRODATNAS FROM UXADPRO WHERE PRONOMPRO = ?"),
                              {QStringLiteral("PROF %1").arg(n)});
    EXPECT_EQ(v.isNull() ? QStringLiteral("<null>") : v.toDate().toString(Qt::ISODate), QString::fromLatin1(c.stored))
        << c.typed;
  }
  // Refused saves drew no code, so the three saved teachers hold 001, 002 and 003.
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT PRONUMCOD FROM UXADPRO ORDER BY PRONUMCOD")),
            QStringList({"001", "002", "003"}));
  // The stored date shows as dd/mm/yyyy.
  f->rows().first();
  ASSERT_TRUE(f->edit());
  EXPECT_EQ(f->birth->text(), "05/03/1990");
  // A typo never erases a stored date.
  f->birth->setText("31/02/2019");
  EXPECT_FALSE(f->save());
  // back() drops the refused edit, and the date read back from the table is still 5 March 1990.
  f->back();
  EXPECT_EQ(scalar(QStringLiteral("SELECT PRODATNAS FROM UXADPRO WHERE PRONUMCOD = '001'")).toDate(), QDate(1990, 3, 5));
}

// Return and Down move to the next box and Up to the previous one. Escape on an unchanged edit
// closes the form without asking.
TEST_F(RegisterFormTest, EnterAndArrowsMoveTheFocusAndEscapeCloses) {
  area("01", "01", "EXATAS");
  QPointer<AreaRegister> f = open<AreaRegister>();
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(f->edit());
  f->desc->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), f->desc);
  QTest::keyClick(f->desc, Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), f->hist);
  QTest::keyClick(f->hist, Qt::Key_Up);
  EXPECT_EQ(QApplication::focusWidget(), f->desc);
  QTest::keyClick(f->desc, Qt::Key_Down);
  EXPECT_EQ(QApplication::focusWidget(), f->hist);
  EXPECT_TRUE(f->rows().isOpen());
  QTest::keyClick(f->hist, Qt::Key_Escape);
  // Deletion after closing is deferred, so the posted delete events must run before the QPointer
  // can read null.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());  // closed and deleted
  // Closing with nothing changed writes nothing.
  EXPECT_EQ(areas().size(), 1);
}

// Add and Edit both put the focus on the description, the first box that can be typed in.
TEST_F(RegisterFormTest, AddingOrEditingPutsTheFocusOnTheFirstFieldToType) {
  area("01", "01", "EXATAS");
  auto* f = open<AreaRegister>();
  f->show();
  QApplication::setActiveWindow(f);
  for (RegisterForm::Button b : {RegisterForm::Button::Add, RegisterForm::Button::Edit}) {
    f->button(b)->setFocus();
    f->button(b)->click();
    EXPECT_EQ(QApplication::focusWidget(), f->desc) << int(b);  // the read-only code is passed over
    f->back();
  }
}

TEST_F(RegisterFormTest, LeavingWithUnsavedChangesAsksFirst) {
  area("01", "01", "EXATAS");
  QPointer<AreaRegister> f = open<AreaRegister>();
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(f->edit());
  // Moves the cursor to the end so the typed X is appended, giving "EXATASX".
  f->desc->end(false);
  QTest::keyClicks(f->desc, "X");
  // Escape, then closing: "No" keeps the form and what was typed.
  messages.answers = {uxa::MsgAnswer::No, uxa::MsgAnswer::No};
  QTest::keyClick(f->desc, Qt::Key_Escape);
  f->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_FALSE(f.isNull());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(f->desc->text(), "EXATASX");
  EXPECT_EQ(messages.texts(), QStringList({unsavedChangesQuestion(), unsavedChangesQuestion()}));
  // "Yes" closes without saving, asked once.
  messages.clear();
  // With the answers cleared, one question is asked and the form closes. The table still holds
  // EXATAS, so nothing was saved.
  QTest::keyClick(f->desc, Qt::Key_Escape);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(messages.texts(), QStringList{unsavedChangesQuestion()});
  EXPECT_EQ(areas(), QStringList{"01|01|EXATAS|<null>"});
}

TEST_F(RegisterFormTest, EnterInTheSearchBoxFindsTheRowAndStaysThere) {
  area("01", "01", "EXATAS");
  area("01", "02", "HUMANAS");
  auto* f = open<AreaRegister>();
  f->show();
  QApplication::setActiveWindow(f);
  f->searchBox()->setFocus();
  f->searchBox()->setText("hu");  // set, not typed: only Enter searches
  EXPECT_EQ(f->rows().text("ARECODARE"), "01");
  // Return runs the search and leaves the focus in the box, unlike Return in an edit box, which
  // moves to the next one.
  QTest::keyClick(f->searchBox(), Qt::Key_Return);
  EXPECT_EQ(f->rows().text("ARECODARE"), "02");
  EXPECT_EQ(QApplication::focusWidget(), f->searchBox());
}

// What no retry can store is refused before anything is: a character the
// columns cannot hold, or a drop-down's text that is none of its items. The
// typed values stay for the user to mend, and then the save goes through.
TEST_F(RegisterFormTest, TypedTextThatCannotBeKeptIsRefusedBeforeTheSave) {
  area("01", "01", "EXATAS");
  auto* f = open<AreaRegister>();
  auto* kind = new QComboBox(f->editPage());
  kind->setObjectName(QStringLiteral("Tipo"));
  kind->setEditable(true);
  kind->addItems({QStringLiteral("A"), QStringLiteral("B")});
  // After this, the save refuses a box text that is none of its items. A text matching an item in
  // another case is taken as that item.
  acceptOnlyItems(kind);
  ASSERT_TRUE(f->edit());
  // The check mark cannot be stored, but the first save reports only the drop-down. The character
  // is reported once the choice is valid.
  f->desc->setText(QString::fromUtf8("CIÊNCIAS ✓"));
  kind->setEditText(QStringLiteral("Z"));
  EXPECT_FALSE(f->save());
  EXPECT_EQ(messages.texts(), QStringList{invalidChoiceMessage("Tipo", "Z")});
  kind->setEditText(QStringLiteral("b"));
  messages.clear();
  EXPECT_FALSE(f->save());
  EXPECT_EQ(messages.texts(), QStringList{unstorableCharacterMessage("AREDESARE", QString::fromUtf8("✓"))});
  EXPECT_EQ(kind->currentText(), "B");  // typed in another case, taken as the item
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(areas(), QStringList{"01|01|EXATAS|<null>"});
  EXPECT_TRUE(f->saves.isEmpty());

  messages.clear();
  // ª and º can be stored, so this save goes through with the choice B still set.
  f->desc->setText(QString::fromUtf8("CIÊNCIAS ª º"));
  EXPECT_TRUE(f->save());
  EXPECT_TRUE(messages.entries.isEmpty());
  EXPECT_EQ(areas(), QStringList{QString::fromUtf8("01|01|CIÊNCIAS ª º|<null>")});
}

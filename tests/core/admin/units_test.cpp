// Program 31: school units, their logo and letterhead.
#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include "core/admin/units.h"
#include "core/forms/formrules.h"
#include "core/forms/unitnotices.h"
#include "core/shell/mainwindow.h"
#include "platform/richtext/rtf.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

// Fixture for the unit form that also records each SavedUnit that UnitNotices::unitSaved carries,
// so tests can check what a save announced and how often.
class UnitsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    // The connection is kept in heard_ so that TearDown can cut it. The lambda captures this, so a
    // signal sent after the fixture is gone would otherwise append to a destroyed list.
    heard_ = QObject::connect(&UnitNotices::instance(), &UnitNotices::unitSaved,
                              [this](const SavedUnit& u) { announced << u; });
  }
  void TearDown() override {
    QObject::disconnect(heard_);
    FormTest::TearDown();
  }
  // Inserts a unit row directly. An empty timbre is bound as a null QVariant, so the column stays
  // NULL rather than holding an empty string.
  void unit(const char* code, const char* name, const QString& timbre = QString()) {
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDTIMBRE) VALUES (?, ?, ?)",
         {code, name, timbre.isEmpty() ? QVariant() : QVariant(timbre)});
  }
  QLineEdit* edit(QWidget* f, const char* name) { return f->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  // The letterhead file is looked for next to the test database. The tests expect it rewritten
  // only when the logged-in unit is saved.
  QString timbreFile() { return QDir(tdb.dir()).filePath("timbre.rtf"); }
  QByteArray readFile(const QString& path) {
    QFile f(path);
    // Yields an empty array when the file cannot be opened, so a missing file never equals
    // non-empty expected content.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // The units the register announced, as the shell hears them.
  QList<SavedUnit> announced;

 private:
  QMetaObject::Connection heard_;
};

// The RTF has a bold first paragraph, an escaped accented letter and a second paragraph. The
// editor and rtfToPlainText are expected to read it as two lines.
const QString kRtf02 = QStringLiteral("{\\rtf1\\ansi {\\b COL\\'c9GIO DOIS}\\par Rua B\\par}");

}  // namespace

// Adding on an empty table leaves the code box blank. back() discards the pending row, so only a
// saved add gets a code, and the first code is "01".
TEST_F(UnitsTest, TheFirstUnitIsNumbered01AndGoingBackKeepsNoRow) {
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->add());
  EXPECT_EQ(edit(f, "UNINUMUNI")->text(), "");
  f->back();
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADUNI").toInt(), 0);
  ASSERT_TRUE(f->add());
  edit(f, "UNIDESUNI")->setText("ESCOLA UM");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(rowsOf("SELECT UNINUMUNI, UNIDESUNI FROM UXADUNI"), QStringList{"01|ESCOLA UM"});
}

// The rows are inserted out of order with codes 03 and 01. The new code is the highest plus one
// (04), not the row count plus one (03), and the save shows no message.
TEST_F(UnitsTest, TheNextUnitFollowsTheHighestCode) {
  unit("03", "TRES");
  unit("01", "UM");
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->add());
  edit(f, "UNIDESUNI")->setText("QUATRO");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(scalar("SELECT UNINUMUNI FROM UXADUNI WHERE UNIDESUNI = 'QUATRO'").toString(), "04");
  EXPECT_TRUE(messages.entries.isEmpty());
}

// With all four letters only CONSERVATORIO (03) would match. Landing on 02 shows that the letters
// after the second are ignored.
TEST_F(UnitsTest, TheSearchUsesTheFirstTwoLettersTyped) {
  unit("01", "ESCOLA UM");
  unit("02", "COLEGIO DOIS");
  unit("03", "CONSERVATORIO");
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  QTest::keyClicks(f->searchBox(), "cons");  // "co" finds the first unit beginning with it
  EXPECT_EQ(f->rows().text("UNINUMUNI"), "02");
}

// Unit 01 plays the logged-in unit here. The following test saves unit 02 and shows the file
// untouched.
TEST_F(UnitsTest, SavingTheLoggedInUnitRewritesTheLetterhead) {
  unit("01", "ESCOLA UM", kRtf02);
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->edit());
  QTextEdit* editor = f->letterheadEditor();
  EXPECT_EQ(editor->toPlainText(), "COLÉGIO DOIS\nRua B");
  // Saving without touching the letterhead keeps its stored RTF.
  edit(f, "UNIDESEND")->setText("RUA A, 10");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(scalar("SELECT UNIDTIMBRE FROM UXADUNI").toString(), kRtf02);
  // The file receives the same RTF as Latin-1 bytes, equal to what the database keeps.
  EXPECT_EQ(readFile(timbreFile()), kRtf02.toLatin1());
  ASSERT_EQ(announced.size(), 1);
  EXPECT_EQ(announced.last().code, "01");
  EXPECT_EQ(announced.last().name, "ESCOLA UM");
  EXPECT_EQ(announced.last().letterhead, kRtf02.toLatin1());

  // An edited letterhead is stored as RTF and written to the file.
  ASSERT_TRUE(f->edit());
  // The cursor goes to the end of the last paragraph, so the text is added after "Rua B" and not
  // on a new line.
  QTextCursor c(editor->document());
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral(" - São Paulo"));
  ASSERT_TRUE(f->save());
  const QByteArray stored = scalar("SELECT UNIDTIMBRE FROM UXADUNI").toString().toLatin1();
  // Only the prefix is checked because the stored RTF is regenerated from the editor rather than
  // being the original string.
  EXPECT_TRUE(stored.startsWith("{\\rtf"));
  EXPECT_EQ(uxa::richtext::rtfToPlainText(stored), "COLÉGIO DOIS\nRua B - São Paulo");
  EXPECT_EQ(readFile(timbreFile()), stored);
  EXPECT_EQ(announced.last().letterhead, stored);
  EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(UnitsTest, SavingAnotherUnitLeavesTheLetterheadAlone) {
  unit("01", "ESCOLA UM");
  unit("02", "COLEGIO DOIS", kRtf02);
  {
    // The inner scope closes the QFile, so its content is on disk before the form runs.
    QFile file(timbreFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{\\rtf1 UM}");
  }
  // The context letterhead is set to the file's content, so the checks after the save show that
  // neither one moved.
  context().timbre = "{\\rtf1 UM}";
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->rows().locate("UNINUMUNI", "02"));
  ASSERT_TRUE(f->edit());
  edit(f, "UNIDESCID")->setText("SANTOS");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(scalar("SELECT UNIDESCID FROM UXADUNI WHERE UNINUMUNI = '02'").toString(), "SANTOS");
  EXPECT_EQ(readFile(timbreFile()), QByteArray("{\\rtf1 UM}"));
  EXPECT_EQ(context().timbre, QByteArray("{\\rtf1 UM}"));
  ASSERT_EQ(announced.size(), 1);  // the shell leaves a unit not logged in alone
  EXPECT_EQ(announced.last().code, "02");
}

// The main window shows the logged-in unit as it was committed: a saved
// name and letterhead replace its caption and letterhead at once; a save
// that failed announces nothing and changes neither.
TEST_F(UnitsTest, TheMainWindowFollowsTheCommittedUnitOnly) {
  unit("01", "ESCOLA UM", kRtf02);
  const WorkingContext run = context();
  TMENU_REL window(tdb.dir());
  context() = run;  // the window starts the run's context afresh; the fixture is the login
  // The caption starts in "code - name" form, and the first save must replace the name part.
  window.setUnitLabel("01 - ESCOLA UM");
  auto* caption = window.findChild<QLabel*>("LUNI");
  auto* letterhead = window.findChild<QTextEdit*>("timbre");
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->edit());
  edit(f, "UNIDESUNI")->setText("ESCOLA NOVA");
  ASSERT_TRUE(f->save());
  EXPECT_EQ(caption->text(), "01 - ESCOLA NOVA");
  EXPECT_EQ(letterhead->toPlainText(), QString::fromUtf8("COLÉGIO DOIS\nRua B"));
  EXPECT_EQ(context().timbre, kRtf02.toLatin1());

  // The trigger makes every update of the table fail in the database, after the form's own checks
  // have passed.
  exec("CREATE EXCEPTION E_FALHA 'falha'");
  exec("CREATE TRIGGER T_FALHA FOR UXADUNI BEFORE UPDATE AS BEGIN EXCEPTION E_FALHA; END");
  // This drops the first save's announcement so that the failed save's is not masked.
  announced.clear();
  ASSERT_TRUE(f->edit());
  edit(f, "UNIDESUNI")->setText("ESCOLA FALHA");
  QTextCursor c(f->letterheadEditor()->document());
  c.movePosition(QTextCursor::End);
  c.insertText(QStringLiteral(" - nova"));
  EXPECT_FALSE(f->save());
  EXPECT_EQ(messages.entries.size(), 1);
  EXPECT_TRUE(announced.isEmpty());
  // Caption, letterhead and context keep the first save's values, even though the letterhead
  // editor was changed before the failed save.
  EXPECT_EQ(caption->text(), "01 - ESCOLA NOVA");
  EXPECT_EQ(letterhead->toPlainText(), QString::fromUtf8("COLÉGIO DOIS\nRua B"));
  EXPECT_EQ(context().timbre, kRtf02.toLatin1());
}

TEST_F(UnitsTest, TheLogoIsLoadedFromAnImageFileAndStoredAsBmp) {
  unit("01", "ESCOLA UM");
  // A 20x10 solid red image is saved as PNG, so a successful save proves the logo was converted.
  QImage image(20, 10, QImage::Format_RGB32);
  image.fill(Qt::red);
  const QString png = QDir(tdb.dir()).filePath("logo.png");
  ASSERT_TRUE(image.save(png));
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  ASSERT_TRUE(f->edit());
  // A path that is no image is refused with exactly one message and leaves the label empty.
  EXPECT_FALSE(f->loadLogo(QDir(tdb.dir()).filePath("caminho.txt")));
  EXPECT_EQ(messages.entries.size(), 1);
  ASSERT_TRUE(f->loadLogo(png));
  EXPECT_FALSE(f->findChild<QLabel*>("UNILOGO")->pixmap().isNull());
  ASSERT_TRUE(f->save());
  const QByteArray stored = scalar("SELECT UNILOGO FROM UXADUNI").toByteArray();
  // "BM" is the BMP header, so the PNG bytes were re-encoded rather than copied.
  EXPECT_TRUE(stored.startsWith("BM"));
  const QImage back = QImage::fromData(stored);
  EXPECT_EQ(back.size(), QSize(20, 10));
  // BMP is lossless, so both the size and an inner pixel must survive the round trip.
  EXPECT_EQ(back.pixelColor(5, 5), QColor(Qt::red));
}

// The letterhead is kept as RTF, which holds any character: a check mark
// there is stored, while a box of the unit's row refuses it. Enter on the
// last box goes into the letterhead and Tab leaves it for the logo.
TEST_F(UnitsTest, TheLetterheadTakesAnyCharacterAndTabLeavesIt) {
  unit("01", "ESCOLA UM");
  auto* f = open<TFrm_Cadastro_Unidade_Unit>();
  // The form is shown and made active so that focusWidget reports real focus and key clicks move
  // it.
  f->show();
  QApplication::setActiveWindow(f);
  ASSERT_TRUE(f->edit());
  QTextEdit* editor = f->letterheadEditor();
  edit(f, "UNINOMATA")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(QApplication::focusWidget(), editor);
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), f->findChild<QWidget*>("BtnLogo"));
  // The unit was inserted without a timbre, so the editor starts empty.
  EXPECT_EQ(editor->toPlainText(), "");

  QTextCursor c(editor->document());
  // None of these characters are in Latin-1, and the last one lies outside the Basic Multilingual
  // Plane, as a surrogate pair.
  c.insertText(QString::fromUtf8("COLÉGIO ✓ → 😀"));
  edit(f, "UNIDESUNI")->setText(QString::fromUtf8("ESCOLA ✓"));
  // The name box refuses its check mark. The message names the box caption "Nome" and the
  // character, and the stored name is unchanged.
  EXPECT_FALSE(f->save());
  EXPECT_EQ(messages.texts(), QStringList{unstorableCharacterMessage("Nome", QString::fromUtf8("✓"))});
  EXPECT_EQ(scalar("SELECT UNIDESUNI FROM UXADUNI").toString(), "ESCOLA UM");
  messages.clear();
  edit(f, "UNIDESUNI")->setText("ESCOLA UM");
  // With the name restored, the save succeeds although the letterhead still holds the same
  // characters.
  ASSERT_TRUE(f->save());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  const QByteArray stored = scalar("SELECT UNIDTIMBRE FROM UXADUNI").toString().toLatin1();
  EXPECT_EQ(uxa::richtext::rtfToPlainText(stored), QString::fromUtf8("COLÉGIO ✓ → 😀"));
}

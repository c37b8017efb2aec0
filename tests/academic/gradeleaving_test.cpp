// Typed values on the five grade screens (by class, in the class grid, by
// pupil, of dependency subjects, exemptions) are never dropped without the
// question, whichever way the page is left; and their selection boxes take
// only their items. Driven by object name on a real database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>

#include "academic/gradeentryforms.h"
#include "academic/studentgradeforms.h"
#include "core/forms/entrygrid.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::academic;
using uxa::test::child;

namespace {

// Class 5S A of 2009 in unit 01: ANA at roll 01 and BRUNO at roll 02; the
// grid holds 001 LÍNGUA PORTUGUESA and 007 MATEMÁTICA; 101 is a dependency
// subject. ANA's grade of 001 in bimester 01 is 10 with a recovery of 0.
class GradeLeavingTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLACODGRA, CLANUMSEQ) VALUES ('01', '5S', '5', 1)");
    exec("INSERT INTO UXADSES (SESNUMUNI, SESNUMSER, SESTIPTUR) VALUES ('01', '5S', 'A')");
    for (const QVariantList& v : QList<QVariantList>{
             {"001", "LÍNGUA PORTUGUESA"}, {"007", "MATEMÁTICA"}, {"101", "DP FÍSICA"}})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)", v);
    for (const char* subject : {"001", "007"})
      exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
           "VALUES ('01', '2009', '5S', 'A', '1', ?)",
           {subject});
    for (const QVariantList& v : QList<QVariantList>{{"00001", "ANA", "01"}, {"00002", "BRUNO", "02"}}) {
      exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, 'N')", {v[0], v[1]});
      exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
           "VALUES ('01', ?, '2009', '5S', 'A', ?, 'N')",
           {v[0], v[2]});
    }
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
         "MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES ('01', '2009', '5S', 'A', '01', '001', '01', 10, 0, 1, "
         "'00001')");
  }

  // Everything the screens write.
  QStringList written() {
    return rowsOf("SELECT MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1 FROM UXADMED "
                  "ORDER BY MEDNUMCHA, MEDCODMAT, MEDDATBIM") +
           rowsOf("SELECT DSPNUMCHA, DSPCODMAT, DSPDATBIM FROM UXADDSP ORDER BY DSPNUMCHA");
  }

  static void click(QWidget* form, const char* name) { child<QAbstractButton>(form, name)->click(); }
  static QComboBox* box(QWidget* form, const char* name) { return child<QComboBox>(form, name); }
  static void choose(QWidget* form, const char* name, const QString& text) {
    QComboBox* b = box(form, name);
    if (b->isEditable())
      b->setEditText(text);
    else
      b->setCurrentIndex(b->findText(text, Qt::MatchStartsWith));
  }

  // Each screen on class 5S A, subject 001 (101 for dependencies), bimester
  // 01, its page shown; one value typed on it; the value that page shows.
  struct Screen {
    const char* name;
    std::function<QDialog*(GradeLeavingTest*)> openPage;
    std::function<void(QDialog*)> type;
    std::function<QString(QDialog*)> value;
    const char* typedValue;
    const char* header;  // closed while the page is shown
    const char* leave;   // "Sair"
    bool leaveOnPage;    // false: "Sair" sits in the header, closed with it
    const char* cancel;  // "Cancelar": back to the choice of a class
    const char* save;
    std::function<void(QDialog*)> reload;  // the consultation, again
  };

  static QList<Screen> screens() {
    return {
        {"by class",
         [](GradeLeavingTest* t) -> QDialog* {
           auto* f = t->shown<Tentra_med>();
           choose(f, "CBSER", "5S");
           choose(f, "CBTUR", "A");
           click(f, "FlatButton2");
           choose(f, "cbmat", "001");
           click(f, "fbtn_consulta1");
           return f;
         },
         [](QDialog* f) { child<QLineEdit>(f, "E1")->setText("8,0"); },
         [](QDialog* f) { return child<QLineEdit>(f, "E1")->text(); }, "8,0", "Pcab", "FlatButton1", true,
         "fbtn_cancelar1", "fbtn_gravar1", [](QDialog* f) { static_cast<Tentra_med*>(f)->load(); }},
        {"class grid",
         [](GradeLeavingTest* t) -> QDialog* {
           auto* f = t->shown<Tentra_med2>();
           choose(f, "CBSER", "5S");
           choose(f, "CBTUR", "A");
           choose(f, "DBLookupComboBox1", "LÍNGUA PORTUGUESA");
           choose(f, "cbbim", "01");
           click(f, "fbtn_consulta2");
           return f;
         },
         [](QDialog* f) { child<uxa::core::EntryGrid>(f, "stg1")->setValue(0, 0, "8"); },
         [](QDialog* f) { return child<uxa::core::EntryGrid>(f, "stg1")->value(0, 0); }, "8", "GBcab",
         "fbtn_sair2", false, "fbtn_cancelar2", "fbtn_gravar2", [](QDialog* f) { static_cast<Tentra_med2*>(f)->load(); }},
        {"by pupil",
         [](GradeLeavingTest* t) -> QDialog* {
           auto* f = t->shown<Tentra_med_alu>();
           choose(f, "cbser", "5S");
           choose(f, "cbtur", "A");
           child<QLineEdit>(f, "edcha")->setText("01");
           click(f, "fbtn_consulta2");
           return f;
         },
         [](QDialog* f) { child<uxa::core::EntryGrid>(f, "stg1")->item(0, 1)->setText("8"); },
         [](QDialog* f) { return child<uxa::core::EntryGrid>(f, "stg1")->item(0, 1)->text(); }, "8", "gcab", "fbtn_sair2", true,
         "fbtn_cancelar2", "fbtn_gravar2", [](QDialog* f) { static_cast<Tentra_med_alu*>(f)->consult(); }},
        {"dependency",
         [](GradeLeavingTest* t) -> QDialog* {
           auto* f = t->shown<Tentra_med2_DP>();
           choose(f, "CBSER", "5S");
           choose(f, "CBTUR", "A");
           click(f, "SBCONF");
           return f;
         },
         [](QDialog* f) { child<uxa::core::EntryGrid>(f, "stg1")->item(0, 1)->setText("8"); },
         [](QDialog* f) { return child<uxa::core::EntryGrid>(f, "stg1")->item(0, 1)->text(); }, "8", "Pcab", "fbtn_sair4", false,
         "sbcancelar", "sbgravar", [](QDialog* f) { static_cast<Tentra_med2_DP*>(f)->consult(); }},
        {"exemptions",
         [](GradeLeavingTest* t) -> QDialog* {
           auto* f = t->shown<Tentra_dsp>();
           choose(f, "CBSER", "5S");
           choose(f, "CBtur", "A");
           click(f, "BTBUSCA");
           click(f, "BtoK");
           return f;
         },
         [](QDialog* f) { child<QLineEdit>(f, "E1")->setText("X"); },
         [](QDialog* f) { return child<QLineEdit>(f, "E1")->text(); }, "X", "PCAB", "fbtn_sair9", true,
         "fbtn_cancelar1", "fbtn_gravar1", [](QDialog* f) { static_cast<Tentra_dsp*>(f)->showSeats(); }},
    };
  }

  // A page shown with a value typed on it, nothing said yet.
  QDialog* typedPage(const Screen& s) {
    QDialog* f = s.openPage(this);
    EXPECT_FALSE(child<QWidget>(f, s.header)->isEnabled()) << s.name << ": " << messages.texts().join("|").toStdString();
    s.type(f);
    messages.clear();
    return f;
  }
  static void finish(QDialog* f) {
    if (auto* p = qobject_cast<uxa::core::ProgramForm*>(f)) p->closeWithoutAsking();
  }

  const QStringList question{uxa::core::unsavedChangesQuestion()};
};

enum class Way { Leave, Cancel, Escape, CloseBox };

void leaveBy(Way way, QDialog* f, const char* leave, const char* cancel) {
  switch (way) {
    case Way::Leave: child<QAbstractButton>(f, leave)->click(); break;
    case Way::Cancel: child<QAbstractButton>(f, cancel)->click(); break;
    case Way::Escape: QTest::keyClick(f, Qt::Key_Escape); break;
    case Way::CloseBox: f->close(); break;
  }
}

TEST_F(GradeLeavingTest, EveryWayOutAsksBeforeDroppingTypedValues) {
  const struct {
    Way way;
    const char* name;
  } ways[] = {{Way::Leave, "Sair"}, {Way::Cancel, "Cancelar"}, {Way::Escape, "Escape"}, {Way::CloseBox, "close box"}};
  const QStringList before = written();
  for (const Screen& s : screens())
    for (const auto& w : ways) {
      const std::string where = std::string(s.name) + " / " + w.name;
      QDialog* f = typedPage(s);
      QPointer<QDialog> alive(f);
      if (w.way == Way::Leave && !s.leaveOnPage) {
        // No way out there: the page is left by Cancelar first.
        EXPECT_FALSE(child<QWidget>(f, s.leave)->isEnabled()) << where;
        finish(f);
        continue;
      }

      messages.answers = {uxa::MsgAnswer::No};
      leaveBy(w.way, f, s.leave, s.cancel);
      EXPECT_EQ(messages.texts(), question) << where;
      ASSERT_TRUE(alive && alive->isVisible()) << where;
      EXPECT_FALSE(child<QWidget>(f, s.header)->isEnabled()) << where;  // the page is still up
      EXPECT_EQ(s.value(f), s.typedValue) << where;

      messages.clear();
      messages.answers = {uxa::MsgAnswer::Yes};
      leaveBy(w.way, f, s.leave, s.cancel);
      EXPECT_EQ(messages.texts(), question) << where;
      if (w.way == Way::Cancel) {
        ASSERT_TRUE(alive && alive->isVisible()) << where;
        EXPECT_TRUE(child<QWidget>(f, s.header)->isEnabled()) << where;  // back to the choice
      } else {
        EXPECT_FALSE(alive && alive->isVisible()) << where;
      }
      EXPECT_EQ(written(), before) << where;
      if (alive) finish(alive);
      messages.clear();
    }
}

TEST_F(GradeLeavingTest, NothingTypedOrEverythingSavedLeavesWithoutAQuestion) {
  const QStringList before0 = written();
  for (const Screen& s : screens()) {
    QDialog* f = s.openPage(this);
    QPointer<QDialog> alive(f);
    messages.clear();
    f->close();
    EXPECT_TRUE(messages.texts().isEmpty()) << s.name << ": " << messages.texts().join("|").toStdString();
    EXPECT_FALSE(alive && alive->isVisible()) << s.name;

    const QStringList before = written();
    f = typedPage(s);
    alive = f;
    click(f, s.save);
    EXPECT_TRUE(messages.texts().isEmpty()) << s.name << ": " << messages.texts().join("|").toStdString();
    EXPECT_NE(written(), before) << s.name;
    click(f, s.leave);
    EXPECT_TRUE(messages.texts().isEmpty()) << s.name << ": " << messages.texts().join("|").toStdString();
    EXPECT_FALSE(alive && alive->isVisible()) << s.name;
    // What was saved is put back for the next screen.
    exec("DELETE FROM UXADDSP");
    exec("DELETE FROM UXADMED WHERE MEDCODMAT <> '001' OR MEDDATBIM <> '01'");
    exec("UPDATE UXADMED SET MEDVALNOT = 10, MEDNOTREC = 0, MEDFALME1 = 1");
    ASSERT_EQ(written(), before0) << s.name;
  }
}

// The class, bimester and subject boxes are closed while a page is shown;
// consulting again (another class or subject) asks before the typed rows go.
TEST_F(GradeLeavingTest, ConsultingAgainAsksAndNoKeepsTheTypedRows) {
  const QStringList before = written();
  for (const Screen& s : screens()) {
    QDialog* f = typedPage(s);
    messages.answers = {uxa::MsgAnswer::No};
    s.reload(f);
    EXPECT_EQ(messages.texts(), question) << s.name;
    EXPECT_EQ(s.value(f), s.typedValue) << s.name;
    EXPECT_FALSE(child<QWidget>(f, s.header)->isEnabled()) << s.name;

    messages.clear();
    messages.answers = {uxa::MsgAnswer::Yes};
    s.reload(f);
    EXPECT_EQ(messages.texts(), question) << s.name;
    EXPECT_NE(s.value(f), s.typedValue) << s.name;  // read again from the database
    EXPECT_EQ(written(), before) << s.name;
    finish(f);
    messages.clear();
  }
}

// A cell still being typed holds a value too: Escape from its editor asks,
// and "Não" leaves the editor with what was typed.
TEST_F(GradeLeavingTest, ACellBeingTypedCountsAsTyped) {
  for (const Screen& s : screens()) {
    QDialog* f = s.openPage(this);
    auto* grid = f->findChild<QTableWidget*>("stg1");
    if (!grid) {
      finish(f);
      continue;
    }
    QPointer<QDialog> alive(f);
    grid->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), "7");
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor) << s.name;
    messages.clear();
    messages.answers = {uxa::MsgAnswer::No};
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(messages.texts(), question) << s.name;
    ASSERT_TRUE(alive && alive->isVisible()) << s.name;
    EXPECT_EQ(QApplication::focusWidget(), editor) << s.name;
    EXPECT_EQ(editor->text(), "7") << s.name;
    finish(f);
  }
}

// A série typed that is none of the box's items is refused when a class is
// consulted, naming the box; nothing is shown.
TEST_F(GradeLeavingTest, SelectionBoxesTakeOnlyTheirItems) {
  const struct {
    const char* name;
    std::function<QDialog*()> open;
    const char* serie;
    const char* consult;
    const char* header;
  } cases[] = {
      {"by class", [this]() -> QDialog* { return shown<Tentra_med>(); }, "CBSER", "FlatButton2",
       "Pcab"},
      {"class grid", [this]() -> QDialog* { return shown<Tentra_med2>(); }, "CBSER",
       "fbtn_consulta2", "GBcab"},
      {"by pupil", [this]() -> QDialog* { return shown<Tentra_med_alu>(); }, "cbser",
       "fbtn_consulta2", "gcab"},
      {"dependency", [this]() -> QDialog* { return shown<Tentra_med2_DP>(); }, "CBSER", "SBCONF",
       "Pcab"},
      {"exemptions", [this]() -> QDialog* { return shown<Tentra_dsp>(); }, "CBSER", "BTBUSCA",
       "PCAB"},
  };
  for (const auto& c : cases) {
    QDialog* f = c.open();
    messages.clear();
    box(f, c.serie)->setEditText("5X");
    click(f, c.consult);
    EXPECT_EQ(messages.texts(), QStringList{"Valor \"5X\" inválido em \"Série\"."}) << c.name;
    EXPECT_TRUE(child<QWidget>(f, c.header)->isEnabled()) << c.name;
    // Typed in other case or with blanks, an item is taken as that item.
    messages.clear();
    box(f, c.serie)->setEditText(" 5s");
    click(f, c.consult);
    EXPECT_EQ(box(f, c.serie)->currentText(), "5S") << c.name;
    EXPECT_FALSE(messages.texts().contains("Valor \" 5s\" inválido em \"Série\".")) << c.name;
    finish(f);
  }
}

// Typing "007" into the subject box of the exemptions, the cursor inside the
// text, made "001 - LÍNGUA PORT007UGUESA", and the marks went to 001.
TEST_F(GradeLeavingTest, ExemptionsNeverSaveForASubjectOtherThanTheOneShown) {
  const QString mixed = "001 - LÍNGUA PORT007UGUESA";
  const QString refusal = "Valor \"001 - LÍNGUA PORT007UGUESA\" inválido em \"Disciplina\".";
  auto* f = shown<Tentra_dsp>();
  choose(f, "CBSER", "5S");
  choose(f, "CBtur", "A");
  click(f, "BTBUSCA");
  QComboBox* subject = box(f, "cbmat");
  ASSERT_EQ(subject->currentText(), "001 - LÍNGUA PORTUGUESA");
  subject->setFocus();
  subject->lineEdit()->setCursorPosition(QStringLiteral("001 - LÍNGUA PORT").size());
  QTest::keyClicks(subject->lineEdit(), "007");
  ASSERT_EQ(subject->currentText(), mixed);
  messages.clear();
  click(f, "BtoK");
  EXPECT_EQ(messages.texts(), QStringList{refusal});
  EXPECT_FALSE(child<QWidget>(f, "POC")->isVisible());
  click(f, "fbtn_gravar1");
  EXPECT_TRUE(rowsOf("SELECT DSPNUMCHA FROM UXADDSP").isEmpty());

  // The marks of 001 shown: a subject box made to show anything else (its
  // text, or another of its items) stops the save.
  choose(f, "cbmat", "001 - LÍNGUA PORTUGUESA");
  click(f, "BtoK");
  ASSERT_TRUE(child<QWidget>(f, "POC")->isVisible());
  child<QLineEdit>(f, "E1")->setText("X");
  const struct {
    const char* shown;
    const char* message;
  } cases[] = {
      {"001 - LÍNGUA PORT007UGUESA", "Valor \"001 - LÍNGUA PORT007UGUESA\" inválido em \"Disciplina\"."},
      {"007 - MATEMÁTICA", "Valor \"007 - MATEMÁTICA\" inválido em \"Disciplina\"."},
  };
  for (const auto& c : cases) {
    messages.clear();
    if (subject->findText(c.shown) >= 0)
      subject->setCurrentIndex(subject->findText(c.shown));
    else
      subject->setEditText(c.shown);
    click(f, "fbtn_gravar1");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.message)}) << c.shown;
    EXPECT_TRUE(child<QWidget>(f, "POC")->isVisible()) << c.shown;
    EXPECT_TRUE(rowsOf("SELECT DSPNUMCHA FROM UXADDSP").isEmpty()) << c.shown;
  }
  // Back on its own subject, the marks are saved for it.
  messages.clear();
  subject->setCurrentIndex(0);
  click(f, "fbtn_gravar1");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.last().toStdString();
  EXPECT_EQ(rowsOf("SELECT DSPNUMCHA, DSPCODMAT, DSPDATBIM FROM UXADDSP"), QStringList{"01|001|01"});
}

}  // namespace

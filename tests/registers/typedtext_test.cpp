// Text the register screens cannot store: a character that Windows-1252
// lacks, or a control character, is refused before the save on every kind of
// screen (the student register, a register on the register-form base, the
// guardian dialog, the medical questionnaire), naming the box and the
// character and showing the box; nothing is written. Plain Portuguese text
// is stored as typed.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "core/forms/formrules.h"
#include "registers/guardiandialog.h"
#include "registers/masterregisters.h"
#include "registers/medicalform.h"
#include "registers/studentform.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::registers;
using uxa::test::FormTest;
using uxa::test::child;

namespace {

// One box of one screen: how the screen opens ready to save, the box, how
// messages name it, the save button and the stored value of the box.
struct Screen {
  const char* name;
  std::function<QWidget*()> open;
  const char* box;
  QString caption;
  const char* save;
  const char* stored;  // SQL
};

void typeInto(QWidget* box, const QString& text) {
  if (auto* e = qobject_cast<QLineEdit*>(box))
    e->setText(text);
  else if (auto* m = qobject_cast<QPlainTextEdit*>(box))
    m->setPlainText(text);
}

class TypedTextTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES ('01', '1S', 1)");
    exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('01', '00009', 'PAI')");
  }

  template <class Form>
  Form* keep(Form* form) {
    forms << QPointer<QWidget>(form);
    return form;
  }
  // A new pupil of série 1S named ANA, on screen.
  QWidget* newPupil() {
    auto* f = open<TFrm_CadAluno_Unit>();
    child<QPushButton>(f, "BtnNovo")->click();
    child<QComboBox>(f, "Ed_SERIE")->setCurrentText("1S");
    child<QLineEdit>(f, "Ed_NOME")->setText("ANA");
    return f;
  }

  QList<Screen> screens() {
    return {
        {"student name", [this] { return newPupil(); }, "Ed_NOME", "Nome", "BtnGravar",
         "SELECT ALUNOMALU FROM UXADALU"},
        {"student neighbourhood", [this] { return newPupil(); }, "Ed_BAIRRO", "Bairro", "BtnGravar",
         "SELECT RESDESBAI FROM UXADRES WHERE RESNUMCOD <> '00009'"},
        {"student remarks", [this] { return newPupil(); }, "MemoObs", QString::fromUtf8("Observações"), "BtnGravar",
         "SELECT ALUOBS FROM UXADALU"},
        {"teacher register",
         [this] {
           auto* f = open<TFrm_Cadastro_Prof_Unit>();
           f->add();
           return f;
         },
         "PRONOMPRO", "Nome", "BtnGravar", "SELECT PRONOMPRO FROM UXADPRO"},
        {"guardian dialog",
         [this] { return keep(new TFrm_Cadastro_Respon2_Unit(nullptr, tdb.db(), "01", "2009", "00009")); },
         "RESPROPAI", QString::fromUtf8("Profissão"), "BtnGravar",
         "SELECT RESPROPAI FROM UXADRES WHERE RESNUMCOD = '00009'"},
        {"medical questionnaire, third page",
         [this] { return keep(new TFRM_FICHA_MEDICA(nullptr, tdb.db(), "01", "00001", "ANA")); }, "FICQUES18E",
         QString::fromUtf8("OBSERVAÇÕES"), "fbtn_gravar2", "SELECT FICQUES18E FROM UXADFIC"},
    };
  }
};

}  // namespace

TEST_F(TypedTextTest, ACharacterThatCannotBeStoredIsRefusedNamingTheBox) {
  const QString characters[] = {QString::fromUtf8("→"), QString::fromUtf8("✓"), QString::fromUtf8("😀"),
                                QString(QChar(0x01))};
  for (const Screen& s : screens()) {
    for (const QString& ch : characters) {
      SCOPED_TRACE(std::string(s.name) + " / U+" + QString::number(ch.toUcs4().value(0), 16).toStdString());
      QWidget* form = s.open();
      const QStringList before = rowsOf(s.stored);
      QWidget* box = child(form, s.box);
      typeInto(box, QStringLiteral("MARIA ") + ch + QStringLiteral(" SILVA"));
      messages.clear();
      child<QPushButton>(form, s.save)->click();
      EXPECT_EQ(messages.texts(), QStringList{uxa::core::unstorableCharacterMessage(s.caption, ch)});
      EXPECT_EQ(rowsOf(s.stored), before);
      EXPECT_EQ(scalar("SELECT COALESCE(MAX(GERULTMAT), 0) FROM UXADGER").toInt(), 0);  // no number drawn
      // The box is shown (its page, its panel) and holds the focus.
      EXPECT_EQ(form->focusWidget(), box);
      EXPECT_TRUE(box->isVisibleTo(form));
      delete form;
    }
  }
}

TEST_F(TypedTextTest, PlainPortugueseTextIsStoredAsTyped) {
  const QString typed = QString::fromUtf8("ÁÇÃÕÉ ç ã º ª");
  for (const Screen& s : screens()) {
    SCOPED_TRACE(s.name);
    for (const char* table : {"UXADALU", "UXADHIS", "UXADFIC", "UXADPRO"}) exec(QString("DELETE FROM %1").arg(table));
    exec("DELETE FROM UXADRES WHERE RESNUMCOD <> '00009'");
    QPointer<QWidget> form = s.open();
    typeInto(child(form, s.box), typed);
    messages.clear();
    child<QPushButton>(form, s.save)->click();
    for (const QString& m : messages.texts()) EXPECT_FALSE(m.startsWith("Caractere")) << m.toStdString();
    EXPECT_EQ(rowsOf(s.stored), QStringList{typed});
    delete form.data();
  }
}

// The student register driven by its controls on a real database: a pupil
// registered, found, edited; refusals; the look-up, the guardian dialog, the
// photograph, the options and the medical questionnaire.
#include <gtest/gtest.h>

#include "academic/grademove.h"

#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <QToolButton>

#include "core/forms/formrules.h"
#include "core/numbers.h"
#include "core/shell/programs.h"
#include "core/shell/serverwaitnotice.h"
#include "core/textfiles.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/serverwait.h"
#include "registers/medicalform.h"
#include "registers/studentform.h"
#include "registers/studentlookup.h"
#include "registers/studentstore.h"
#include "core/forms/formhelpers.h"
#include "platform/db/transactionstart.h"
#include "tests/core/forms/formfixture.h"
#include "tests/registers/boxes.h"
#include "tests/support/desktops.h"
#include "tests/support/ownserver.h"
#include "tests/support/serverstops.h"

using namespace uxa::registers;
using uxa::core::FormRegistry;
using uxa::test::FormTest;
using uxa::test::child;
using uxa::test::typeText;

namespace {

void setText(QWidget* form, const char* name, const QString& text) {
  QWidget* w = child(form, name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setFocus();
    e->selectAll();
    if (e->inputMask().isEmpty()) {
      e->clear();
      typeText(e, text);
    } else {
      e->setText(text);
    }
    emit e->editingFinished();
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    const int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
    if (c->isEditable()) c->setEditText(text);
  }
}

QString textOf(QWidget* form, const char* name) {
  QWidget* w = child(form, name);
  if (auto* e = qobject_cast<QLineEdit*>(w)) return e->text();
  if (auto* c = qobject_cast<QComboBox*>(w)) return c->currentText();
  return QString();
}

void click(QWidget* form, const char* name) {
  auto* b = child<QAbstractButton>(form, name);
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->isEnabled()) << name;
  b->click();
}

void choose(QWidget* form, const char* group, int index) {
  child<QRadioButton>(form, (QString::fromLatin1(group) + QString::number(index)).toLatin1().constData())->click();
}

// A program form of another layer, standing in with the controls that the
// register's options fill.
class StandIn : public uxa::core::ProgramForm {
 public:
  StandIn(const uxa::core::Scope& scope, QWidget* owner, const QString& caption, const QStringList& edits,
          const QStringList& buttons = {})
      : ProgramForm(scope, owner) {
    setWindowTitle(caption);
    for (const QString& e : edits) {
      if (e == QLatin1String("BIMBOX")) {
        auto* c = new QComboBox(this);
        c->setObjectName(e);
        c->addItems({"1", "2", "3", "4", "5"});
        c->setEnabled(false);
      } else if (e == QLatin1String("R3")) {
        auto* r = new QRadioButton(QStringLiteral("RGM"), this);
        r->setObjectName(e);
      } else {
        auto* l = new QLineEdit(this);
        l->setObjectName(e);
      }
    }
    for (const QString& b : buttons) {
      auto* p = new QPushButton(b, this);
      p->setObjectName(b);
      connect(p, &QPushButton::clicked, this, [this] { ++clicks; });
    }
  }
  int clicks = 0;
};

class StudentFormTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FormRegistry::instance().clear();
    for (const auto& s : {std::make_tuple("01", "1S", 1), std::make_tuple("01", "2S", 2),
                          std::make_tuple("01", "1C", 3), std::make_tuple("02", "9X", 1)})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES (?, ?, ?)",
           {std::get<0>(s), std::get<1>(s), std::get<2>(s)});
    uxa::core::context().today = kToday;
  }
  void TearDown() override {
    FormRegistry::instance().clear();
    FormTest::TearDown();
  }

  // Registers a pupil through the save path (not the screen); without a
  // roll number, the first on 07 and each other on a number of his own.
  QString store(const QString& nome, const QString& serie = "1S", const QString& turma = "A",
                QString chamada = QString()) {
    if (chamada.isEmpty()) chamada = storedPupils_ == 0 ? QStringLiteral("07") : QString::number(40 + storedPupils_);
    ++storedPupils_;
    StudentEntry e;
    e.mode = EntryMode::Inserting;
    e.tipoMatricula = "N";
    e.aluno = {{"ALUNOMALU", nome}, {"ALUNUM9S", "N"}};
    e.matricula = {{"HISNUMSER", serie}, {"HISTIPTUR", turma}, {"HISNUMCHA", chamada}, {"HISTIPPER", "M"}};
    e.familia = {{"RESNOMPAI", "PAI " + nome}, {"RESNOMMAE", "MAE " + nome}};
    StudentSaveResult r = saveStudent(uxa::core::currentScope(), e);
    EXPECT_TRUE(r.saved()) << r.error.toStdString();
    return r.rgm;
  }

  TFrm_CadAluno_Unit* openRegister() { return open<TFrm_CadAluno_Unit>(); }

  int storedPupils_ = 0;

  void locate(TFrm_CadAluno_Unit* f, const QString& rgm) {
    setText(f, "Ed_Localizar", rgm);
    click(f, "BtnLocalizar");
  }

  // The day of the run: what a new pupil's enrolment date proposes.
  const QDate kToday{2009, 3, 2};
};

}  // namespace

TEST_F(StudentFormTest, RegisterFindAndEditAPupilWithFamilyAndEnrolment) {
  TFrm_CadAluno_Unit* f = openRegister();
  EXPECT_EQ(f->windowTitle(), "Cadastro de Alunos");
  // Browse: only the search box and its buttons.
  EXPECT_TRUE(child(f, "Ed_Localizar")->isEnabled());
  EXPECT_FALSE(child(f, "BtnGravar")->isEnabled());
  EXPECT_FALSE(child(f, "btIr")->isEnabled());
  // The personal panel's inputs are locked; its captions stay enabled and readable.
  for (QWidget* w : child(f, "PnPessoais")->findChildren<QWidget*>()) {
    if (qobject_cast<QLabel*>(w)) EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractButton*>(w) || qobject_cast<QComboBox*>(w))
      EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  }
  // The "Série" box offers this unit's séries in display order.
  auto* serie = child<QComboBox>(f, "Ed_SERIE");
  QStringList series;
  for (int i = 0; i < serie->count(); ++i) series << serie->itemText(i);
  EXPECT_EQ(series, (QStringList{"1S", "2S", "1C"}));

  click(f, "BtnNovo");
  EXPECT_EQ(f->mode(), EntryMode::Inserting);
  EXPECT_FALSE(child(f, "BTFECHA")->isEnabled());
  EXPECT_FALSE(child(f, "Ed_Localizar")->isEnabled());
  EXPECT_EQ(textOf(f, "Ed_DATMAT"), "02/03/2009");  // the scope's day, not the clock's
  EXPECT_EQ(textOf(f, "CBTIPOMAT"), "N - Normal");
  EXPECT_TRUE(child<QRadioButton>(f, "RGRESPFIN0")->isChecked());
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADGER").toInt(), 1);  // the counter row, nothing drawn
  EXPECT_EQ(scalar("SELECT GERULTMAT FROM UXADGER").toInt(), 0);

  setText(f, "Ed_SERIE", "1S");
  setText(f, "Ed_TURMA", "A");
  setText(f, "Ed_NCHAMADA", "07");
  setText(f, "Ed_PERIODO", "M");
  setText(f, "Ed_NOME", QString::fromUtf8("ana d'ávila"));
  setText(f, "Ed_NASCIMENTO", "05/03/2015");
  setText(f, "Ed_NOMEPAI", "JOSE");
  setText(f, "Ed_NOMEMAE", "MARIA");
  setText(f, "Ed_EMAIL", "Casa@Mail.com");
  choose(f, "RGCOR", 3);
  EXPECT_EQ(textOf(f, "Ed_NOME"), QString::fromUtf8("ANA D'ÁVILA"));
  click(f, "BtnGravar");

  ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
  EXPECT_EQ(messages.entries[0].text, "RM:00001 foi gravado com sucesso.");
  EXPECT_EQ(messages.entries[0].title, "ok");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Information);
  EXPECT_EQ(rowsOf("SELECT ALUNUMMAT, ALUNOMALU, ALUNUMCOD, ALUNUMRES, ALUTIPCOR, ALUMAERES FROM UXADALU"),
            QStringList{QString::fromUtf8("00001|ANA D'ÁVILA|00001|00001|4|M")});
  EXPECT_EQ(rowsOf("SELECT HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, HISTIPMAT FROM UXADHIS"),
            QStringList{"2009|1S|A|07|M|N"});
  EXPECT_EQ(rowsOf("SELECT RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESEMAIL FROM UXADRES"),
            QStringList{"01|00001|JOSE|MARIA|casa@mail.com"});
  // The screen is ready for the next pupil.
  EXPECT_EQ(f->mode(), EntryMode::None);
  EXPECT_EQ(textOf(f, "Ed_Localizar"), "");
  EXPECT_EQ(textOf(f, "Ed_NOME"), "");
  EXPECT_TRUE(child(f, "BTFECHA")->isEnabled());
  const QStringList audit = auditFile();
  ASSERT_GE(audit.size(), 5);
  EXPECT_EQ(audit[0], "");
  EXPECT_TRUE(audit[1].startsWith("ANA Nova Chave-Ocr: GRAVADO - "));  // the counter row created
  EXPECT_TRUE(audit[2].startsWith("ANA Nova Chave-Ocr: GRAVADO - "));  // the numbers drawn
  EXPECT_TRUE(audit[3].startsWith("ANA Cad.Alunos-Ocr/: GRAVADO - "));
  EXPECT_TRUE(audit[3].endsWith(" Cadast. Alu. Ano:2009 rgm:00001 serie:1S turma:A chamada:07 periodo:M cod.Resp00001"));
  EXPECT_TRUE(audit[4].startsWith(QString::fromUtf8("ANA HISTÓPRICO Ocr: GRAVADO - ")));
  EXPECT_EQ(uxa::core::context().memolog.size(), 4);

  // Found again by number: the typed 1 becomes 00001.
  messages.clear();
  locate(f, "1");
  EXPECT_EQ(textOf(f, "Ed_Localizar"), "00001");
  EXPECT_EQ(f->mode(), EntryMode::Editing);
  EXPECT_EQ(child<QLabel>(f, "LbStatus")->text(), "Editando...");
  EXPECT_EQ(textOf(f, "Ed_NOME"), QString::fromUtf8("ANA D'ÁVILA"));
  EXPECT_EQ(textOf(f, "Ed_SERIE"), "1S");
  EXPECT_EQ(textOf(f, "Ed_NASCIMENTO"), "05/03/2015");
  EXPECT_EQ(textOf(f, "Ed_CODRESP"), "00001");
  EXPECT_EQ(textOf(f, "Ed_NOMEMAE"), "MARIA");
  EXPECT_TRUE(child<QRadioButton>(f, "RGCOR3")->isChecked());
  EXPECT_TRUE(child(f, "btIr")->isEnabled());
  EXPECT_FALSE(child(f, "BtnNovo")->isEnabled());

  // Edited: the new class and the mother's name, no new number, no message.
  setText(f, "Ed_SERIE", "2S");
  setText(f, "Ed_NOMEMAE", "MARIA JOSE");
  click(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(scalar("SELECT HISNUMSER FROM UXADHIS").toString(), "2S");
  EXPECT_EQ(scalar("SELECT RESNOMMAE FROM UXADRES").toString(), "MARIA JOSE");
  EXPECT_EQ(scalar("SELECT GERULTMAT FROM UXADGER").toInt(), 1);
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADALU").toInt(), 1);

  // An unknown number, then 0 (which clears the screen).
  locate(f, "77");
  EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Registro não localizado, tente novamente.")});
  EXPECT_EQ(f->mode(), EntryMode::None);
  setText(f, "Ed_Localizar", "0");
  click(f, "BtnLocalizar");
  EXPECT_EQ(textOf(f, "Ed_Localizar"), "");
  EXPECT_EQ(child<QLabel>(f, "LbStatus")->text(), " ");
}

TEST_F(StudentFormTest, ARefusedSaveWritesNothingAndTheRetryGetsTheFirstNumber) {
  TFrm_CadAluno_Unit* f = openRegister();
  click(f, "BtnNovo");
  setText(f, "Ed_NOME", "SEM TIPO");
  setText(f, "Ed_SERIE", "1S");
  child<QComboBox>(f, "CBTIPOMAT")->setCurrentIndex(-1);
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(),
            QStringList{QString::fromUtf8("Falta Selecionar o TIPO DE MATRÍCULA, gravação abortada.")});
  for (const char* table : {"UXADALU", "UXADHIS", "UXADRES"})
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 0) << table;
  EXPECT_EQ(scalar("SELECT GERULTMAT FROM UXADGER").toInt(), 0);
  EXPECT_EQ(f->mode(), EntryMode::Inserting);  // still on screen, as typed
  EXPECT_EQ(textOf(f, "Ed_NOME"), "SEM TIPO");

  messages.clear();
  child<QComboBox>(f, "CBTIPOMAT")->setCurrentIndex(1);
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{"RM:00001 foi gravado com sucesso."});
  EXPECT_EQ(rowsOf("SELECT ALUNUMMAT, ALUNOMALU FROM UXADALU"), QStringList{"00001|SEM TIPO"});
  EXPECT_EQ(scalar("SELECT HISTIPMAT FROM UXADHIS").toString(), "B");
}

// Another desktop is saving the same pupil: Gravar gives up within the lock
// time-out with the reason, writes nothing (not even the family, written
// before the pupil), and the typed values stay for the next Gravar.
TEST_F(StudentFormTest, APupilAnotherDesktopHoldsIsRefusedWithinSecondsAndTheTypingStays) {
  const QString rgm = store("ANA");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, rgm);
  setText(f, "Ed_NOME", "ANA NOVA");
  setText(f, "Ed_NOMEMAE", "MAE NOVA");
  uxa::db::setLockTimeoutSeconds(2);
  QElapsedTimer clock;
  {
    uxa::test::HeldRows other(tdb.settings(),
                              "UPDATE UXADALU SET ALUNOMALU = 'OUTRO DESKTOP' WHERE ALUNUMUNI = '01' AND ALUNUMMAT = ?",
                              {rgm});
    QString error;
    ASSERT_TRUE(other.held(&error)) << error.toStdString();
    clock.start();
    click(f, "BtnGravar");
    // The lock time-out of 2 s, with the room a loaded machine needs, and
    // far from the minute the other desktop keeps the row.
    EXPECT_LT(clock.elapsed(), 30000);
  }
  uxa::db::setLockTimeoutSeconds(0);
  ASSERT_EQ(messages.texts().size(), 1);
  EXPECT_TRUE(messages.texts()[0].startsWith(QString::fromUtf8(
      "Não foi possível gravar dados de Aluno. Outro computador está alterando este registro.")))
      << messages.texts()[0].toStdString();
  EXPECT_EQ(rowsOf("SELECT ALUNOMALU FROM UXADALU"), QStringList{"ANA"});
  EXPECT_EQ(rowsOf("SELECT RESNOMMAE FROM UXADRES"), QStringList{"MAE ANA"});
  EXPECT_EQ(f->mode(), EntryMode::Editing);
  EXPECT_EQ(textOf(f, "Ed_NOME"), "ANA NOVA");
  EXPECT_EQ(textOf(f, "Ed_NOMEMAE"), "MAE NOVA");

  // The other desktop is done: the same typing saves.
  messages.clear();
  click(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT ALUNOMALU FROM UXADALU"), QStringList{"ANA NOVA"});
  EXPECT_EQ(rowsOf("SELECT RESNOMMAE FROM UXADRES"), QStringList{"MAE NOVA"});
}

TEST_F(StudentFormTest, NewWithATypedNumberOpensThatPupilOrNothing) {
  store("EXISTE");
  TFrm_CadAluno_Unit* f = openRegister();
  setText(f, "Ed_Localizar", "5");
  click(f, "BtnNovo");
  EXPECT_EQ(f->mode(), EntryMode::None);
  EXPECT_TRUE(child(f, "BTFECHA")->isEnabled());
  setText(f, "Ed_Localizar", "1");
  click(f, "BtnNovo");
  EXPECT_EQ(f->mode(), EntryMode::Editing);
  EXPECT_EQ(textOf(f, "Ed_NOME"), "EXISTE");
  // Cancel clears everything back to browsing.
  click(f, "BtnCancelar");
  EXPECT_EQ(f->mode(), EntryMode::None);
  EXPECT_EQ(textOf(f, "Ed_NOME"), "");
  EXPECT_EQ(textOf(f, "Ed_9ANOS"), "N");
  EXPECT_FALSE(child(f, "sbCADRESPON")->isEnabled());
}

TEST_F(StudentFormTest, TheLookUpFindsANameWithAnApostropheAndRemembersTheSearch) {
  store(QString::fromUtf8("ANA D'ÁVILA"));
  store(QString::fromUtf8("JOÃO SILVA"));
  store("MARIA SILVEIRA");
  store("SILAS");
  TFrm_CadAluno_Unit* f = openRegister();

  int shown = 0;
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "Frm_CON_ALUNO_Unit") return;
    ++shown;
    auto* nome = child<QLineEdit>(d, "EdNome");
    auto* sobrenome = child<QCheckBox>(d, "CBSobrenome");
    auto* grid = child<QTableView>(d, "DBGrid1");
    if (shown == 1) {
      EXPECT_EQ(d->windowTitle(), "Localizar  aluno");
      sobrenome->setChecked(true);
      typeText(nome, QString::fromUtf8("d'áv"));
      EXPECT_EQ(nome->text(), QString::fromUtf8("D'ÁV"));
      click(d, "BtnLocalizar");
      ASSERT_EQ(grid->model()->rowCount(), 1);
      EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QString::fromUtf8("ANA D'ÁVILA"));
      QTest::keyClick(grid, Qt::Key_Return);  // Enter confirms
    } else if (shown == 2) {
      // The last search comes back, standing on the pupil chosen.
      EXPECT_TRUE(sobrenome->isChecked());
      EXPECT_EQ(nome->text(), QString::fromUtf8("D'ÁV"));
      EXPECT_EQ(grid->currentIndex().row(), 0);
      // Type-ahead in the grid: a new search for SIL anywhere in the name.
      nome->setText("SIL");
      click(d, "BtnLocalizar");
      ASSERT_EQ(grid->model()->rowCount(), 3);
      QTest::keyClicks(grid, "MA");
      EXPECT_EQ(grid->currentIndex().row(), 1);
      QTest::keyClick(grid, Qt::Key_Backspace);
      QTest::keyClicks(grid, "S");
      EXPECT_EQ(grid->currentIndex().row(), 2);
      click(d, "BtnCancelar");
    } else {
      // A number finds that RGM; nothing found empties the box.
      nome->setText("2");
      click(d, "BtnLocalizar");
      EXPECT_EQ(grid->model()->rowCount(), 1);
      nome->setText("XYZ");
      click(d, "BtnLocalizar");
      EXPECT_EQ(nome->text(), "");
      click(d, "BtnCancelar");
    }
  };
  click(f, "BtnLocalizar");  // empty search box: the look-up
  EXPECT_EQ(f->mode(), EntryMode::Editing);
  EXPECT_EQ(textOf(f, "Ed_Localizar"), "00001");
  EXPECT_EQ(textOf(f, "Ed_NOME"), QString::fromUtf8("ANA D'ÁVILA"));
  EXPECT_EQ(f->memoriaConsulta(), (QStringList{"TRUE", QString::fromUtf8("D'ÁV"), "00001"}));

  click(f, "BtnCancelar");
  click(f, "BtnLocalizar");
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(f->mode(), EntryMode::None);  // cancelled: nothing located
  EXPECT_EQ(f->memoriaConsulta(), QStringList{"00000"});
  click(f, "BtnLocalizar");
  EXPECT_EQ(shown, 3);
}

TEST_F(StudentFormTest, TheGuardianDialogEditsTheWholeFamily) {
  store("FILHO");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  // The button comes alive on a change while the code box holds a code.
  setText(f, "Ed_RG", "123");
  ASSERT_TRUE(child(f, "sbCADRESPON")->isEnabled());
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "Frm_Cadastro_Respon2_Unit") return;
    EXPECT_EQ(d->windowTitle(), QString::fromUtf8("Dados do Responsável"));
    EXPECT_EQ(textOf(d, "RESNOMPAI"), "PAI FILHO");
    setText(d, "RESNOMPAI", "PAI NOVO");
    setText(d, "RESPROPAI", "medico");
    setText(d, "RESAMAILPA", "Pai@Mail.com");
    setText(d, "RESNASMAE", "10/10/1980");
    click(d, "BtnGravar");
  };
  click(f, "sbCADRESPON");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT RESNOMPAI, RESPROPAI, RESAMAILPA, RESEMAILPAI FROM UXADRES"),
            QStringList{"PAI NOVO|MEDICO|pai@mail.com|pai@mail.com"});
  EXPECT_EQ(scalar("SELECT RESNASMAE FROM UXADRES").toDateTime().date(), QDate(1980, 10, 10));
  EXPECT_EQ(textOf(f, "Ed_NOMEPAI"), "PAI NOVO");  // the register shows the family as it now stands

  // Cancel drops what was typed.
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "Frm_Cadastro_Respon2_Unit") return;
    setText(d, "RESNOMPAI", "OUTRO");
    click(d, "BtnCancelar");
  };
  click(f, "sbCADRESPON");
  EXPECT_EQ(scalar("SELECT RESNOMPAI FROM UXADRES").toString(), "PAI NOVO");
}

TEST_F(StudentFormTest, ALostConnectionIsCalledSoByEverySaveAndLookUp) {
  // A pupil on the screen, its série changed, then the connection goes (a
  // stopped server, a cut network): every read and write that fails says so,
  // never "invalid value" or "not found".
  store("ANA");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  ASSERT_EQ(f->mode(), EntryMode::Editing);
  setText(f, "Ed_SERIE", "2S");
  setText(f, "Ed_NOMEMAE", "MARIA");
  QString err;
  ASSERT_TRUE(tdb.cutConnection(tdb.db(), &err)) << err.toStdString();
  const QString lost = uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost);
  const auto saysLost = [&](const char* step) {
    SCOPED_TRACE(step);
    ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
    const QString first = messages.entries[0].text.section('\n', 0, 0);
    EXPECT_TRUE(first.endsWith(lost)) << first.toStdString();
    EXPECT_FALSE(first.contains(QString::fromUtf8("inválido"))) << first.toStdString();
    EXPECT_FALSE(first.contains(QString::fromUtf8("não localizado"))) << first.toStdString();
    messages.clear();
  };

  click(f, "BtnGravar");
  saysLost("Gravar");
  EXPECT_EQ(textOf(f, "Ed_SERIE"), "2S");  // what was typed stays on the screen
  EXPECT_EQ(textOf(f, "Ed_NOMEMAE"), "MARIA");

  click(f, "sbCADRESPON");
  saysLost("the guardian's dialog");

  click(f, "BtnCancelar");
  messages.clear();
  locate(f, "1");
  saysLost("Localizar");
  EXPECT_NE(f->mode(), EntryMode::Editing);
}

TEST_F(StudentFormTest, ThePhotographComesFromTheWorkingDirectoryAndThePhotoFolder) {
  store("COM FOTO");
  store("SEM FOTO");
  QImage img(40, 50, QImage::Format_RGB32);
  img.fill(Qt::red);
  ASSERT_TRUE(img.save(QDir(tdb.dir()).filePath("FOTO.BMP"), "BMP"));
  img.fill(Qt::blue);
  ASSERT_TRUE(img.save(QDir(tdb.dir()).filePath("f00001.bmp"), "BMP"));

  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "2");
  EXPECT_TRUE(f->arquivoFoto().endsWith("FOTO.BMP")) << f->arquivoFoto().toStdString();
  click(f, "BtnCancelar");
  locate(f, "1");
  EXPECT_TRUE(f->arquivoFoto().endsWith("f00001.bmp")) << f->arquivoFoto().toStdString();
  EXPECT_EQ(f->foto().pixelColor(0, 0), QColor(Qt::blue));
  EXPECT_FALSE(child<QLabel>(f, "ImgFoto")->pixmap().isNull());

  // The folder of pathfoto.txt holds the JPEG photographs.
  const QString folder = QDir(tdb.dir()).filePath("fotos");
  ASSERT_TRUE(QDir().mkpath(folder));
  img.fill(Qt::green);
  ASSERT_TRUE(img.save(QDir(folder).filePath("F00001.JPG"), "JPG"));
  ASSERT_TRUE(uxa::core::writeTextFile(QDir(tdb.dir()).filePath("pathfoto.txt"), {folder + "/"}));
  click(f, "BtnCancelar");
  locate(f, "1");
  EXPECT_TRUE(f->arquivoFoto().endsWith("fotos/F00001.JPG")) << f->arquivoFoto().toStdString();
  // A folder that does not exist is ignored.
  ASSERT_TRUE(uxa::core::writeTextFile(QDir(tdb.dir()).filePath("pathfoto.txt"), {"/nao/existe/"}));
  click(f, "BtnCancelar");
  locate(f, "1");
  EXPECT_TRUE(f->arquivoFoto().endsWith("f00001.bmp"));
  EXPECT_TRUE(messages.entries.isEmpty());
}

TEST_F(StudentFormTest, OptionsOpenTheirProgramsOnlyWhenPresentAndAllowed) {
  store("ALUNO", "1S", "A", "07");
  {
    // With no form of the later programs installed their options are off.
    TFrm_CadAluno_Unit* f = openRegister();
    auto* model = qobject_cast<QStandardItemModel*>(child<QComboBox>(f, "CBop")->model());
    ASSERT_TRUE(model);
    QList<bool> enabled;
    for (int i = 0; i < 7; ++i) enabled << model->item(i)->isEnabled();
    EXPECT_EQ(enabled, (QList<bool>{true, false, false, false, false, true, true}));
    f->close();
  }
  FormRegistry& reg = FormRegistry::instance();
  reg.add("TREL_IND5", "REL_IND5",
          [](QWidget* o, const uxa::core::Scope& scope) { return new StandIn(scope, o, QString::fromUtf8("RELATÓRIO INDIVIDUAL"), {"R3", "BIMBOX", "Edit1"}); });
  reg.add("Trel_hist_mod4", "rel_hist_mod4", [](QWidget* o, const uxa::core::Scope& scope) { return new StandIn(scope, o, "HISTÓRICO ESCOLAR", {"Edit1"}); });
  reg.add("Tentra_med_alu", "entra_med_alu",
          [](QWidget* o, const uxa::core::Scope& scope) { return new StandIn(scope, o, "Médias por turma", {"cbser", "cbtur", "edcha"}); });
  reg.add("TFrm_GERACAO_POSICAO_FINAL_Unit", "Frm_GERACAO_POSICAO_FINAL_Unit", [](QWidget* o, const uxa::core::Scope& scope) {
    return new StandIn(scope, o, QString::fromUtf8("Geração da posição final"), {"EdANO", "EdSERIE", "EdTURMA", "EdRGM"},
                       {"sb1"});
  });

  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  auto* op = child<QComboBox>(f, "CBop");
  QStringList seen;
  int sb1Clicks = -1;
  runner.driver = [&](QDialog* d) {
    seen << d->objectName();
    if (d->objectName() == "REL_IND5") {
      EXPECT_TRUE(child<QRadioButton>(d, "R3")->isChecked());
      EXPECT_TRUE(child(d, "BIMBOX")->isEnabled());
      EXPECT_EQ(textOf(d, "BIMBOX"), "5");
      EXPECT_EQ(textOf(d, "Edit1"), "00001");
    } else if (d->objectName() == "rel_hist_mod4") {
      EXPECT_EQ(textOf(d, "Edit1"), "00001");
    } else if (d->objectName() == "entra_med_alu") {
      EXPECT_EQ(textOf(d, "cbser") + textOf(d, "cbtur") + textOf(d, "edcha"), "1SA07");
    } else if (d->objectName() == "Frm_GERACAO_POSICAO_FINAL_Unit") {
      EXPECT_EQ(textOf(d, "EdANO") + textOf(d, "EdSERIE") + textOf(d, "EdTURMA") + textOf(d, "EdRGM"),
                "20091SA00001");
      EXPECT_FALSE(child(d, "EdSERIE")->isEnabled());
      sb1Clicks = static_cast<StandIn*>(d)->clicks;
    }
    EXPECT_TRUE(d->windowState() & Qt::WindowMaximized);
  };
  for (int option : {2, 3, 4, 5}) {
    op->setCurrentIndex(option - 1);
    click(f, "btIr");
  }
  EXPECT_EQ(seen, (QStringList{"REL_IND5", "rel_hist_mod4", "entra_med_alu", "Frm_GERACAO_POSICAO_FINAL_Unit"}));
  EXPECT_EQ(sb1Clicks, 1);  // the run started for the pupil
  for (const char* cls : {"TREL_IND5", "Trel_hist_mod4", "Tentra_med_alu", "TFrm_GERACAO_POSICAO_FINAL_Unit"})
    EXPECT_TRUE(reg.variable(cls).isNull()) << cls;  // freed after closing
  EXPECT_TRUE(messages.entries.isEmpty());

  // A série of no transcript opens nothing; without the target's right: refused.
  seen.clear();
  setText(f, "Ed_SERIE", "N1");
  op->setCurrentIndex(2);
  click(f, "btIr");
  EXPECT_TRUE(seen.isEmpty());
  QString rights(101, QLatin1Char('S'));
  rights[83 - 1] = 'N';
  uxa::core::context().direitosUsuario = rights;
  op->setCurrentIndex(1);
  click(f, "btIr");
  EXPECT_TRUE(seen.isEmpty());
  EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."});
}

TEST_F(StudentFormTest, OptionTwoOpensTheIndividualRecordOfTheSchoolsModel) {
  store("ALUNO", "1S", "A", "07");
  FormRegistry& reg = FormRegistry::instance();
  reg.add("TREL_IND5", "REL_IND5",
          [](QWidget* o, const uxa::core::Scope& scope) { return new StandIn(scope, o, QString::fromUtf8("RELATÓRIO INDIVIDUAL"), {"R3", "BIMBOX", "Edit1"}); });
  const struct {
    int model;
    bool tavroInstalled;
    QStringList shown;
  } cases[] = {
      {0, true, {"REL_IND5"}},
      {6, true, {"REL_IND_tavro"}},
      {6, false, {}},  // the model's form is not installed: the option is off
      {4, true, {"REL_IND5"}},
  };
  for (const auto& c : cases) {
    if (c.tavroInstalled)
      reg.add("TREL_IND_tavro", "REL_IND_tavro", [](QWidget* o, const uxa::core::Scope& scope) {
        return new StandIn(scope, o, QString::fromUtf8("RELATÓRIO INDIVIDUAL"), {"R3", "BIMBOX", "Edit1"});
      });
    else
      reg.clear();
    uxa::core::context().modeloEscola = c.model;
    TFrm_CadAluno_Unit* f = openRegister();
    locate(f, "1");
    auto* model = qobject_cast<QStandardItemModel*>(child<QComboBox>(f, "CBop")->model());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->item(1)->isEnabled(), !c.shown.isEmpty()) << c.model;
    QStringList seen;
    runner.driver = [&](QDialog* d) {
      seen << d->objectName();
      EXPECT_TRUE(child<QRadioButton>(d, "R3")->isChecked());
      EXPECT_EQ(textOf(d, "BIMBOX"), "5");
      EXPECT_EQ(textOf(d, "Edit1"), "00001");
    };
    child<QComboBox>(f, "CBop")->setCurrentIndex(1);
    click(f, "btIr");
    EXPECT_EQ(seen, c.shown) << c.model;
    f->close();
    if (!c.tavroInstalled)
      reg.add("TREL_IND5", "REL_IND5", [](QWidget* o, const uxa::core::Scope& scope) {
        return new StandIn(scope, o, QString::fromUtf8("RELATÓRIO INDIVIDUAL"), {"R3", "BIMBOX", "Edit1"});
      });
  }
  EXPECT_TRUE(messages.entries.isEmpty());
}

// A série corrected after the next year was enrolled from the old one: the
// register names the next year's enrolment and, on "Sim", moves it to the
// série after the new one with the same save; "Cancelar" saves nothing.
TEST_F(StudentFormTest, ASerieCorrectedAfterTheNextYearAsksAboutIt) {
  store("ALUNO", "1S", "A", "07");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) "
       "VALUES ('01', '00001', '2010', '2S', 'A', '07', 'N')");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  setText(f, "Ed_SERIE", "2S");
  const QString question = QString::fromUtf8(
      "A série muda de 1S para 2S, mas o aluno já está matriculado em 2010 em 2S turma A nº 07, a série seguinte a "
      "1S.\nSim: passar a matrícula de 2010 para 1C turma A nº 07, a série seguinte a 2S.\nNão: deixar a matrícula "
      "de 2010 em 2S.\nCancelar: não gravar.");
  messages.clear();
  messages.answers = {uxa::MsgAnswer::Cancel};
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(rowsOf("SELECT HISANOLET, HISNUMSER FROM UXADHIS ORDER BY 1"), QStringList({"2009|1S", "2010|2S"}));
  messages.clear();
  messages.answers = {uxa::MsgAnswer::Yes};
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{question});
  EXPECT_EQ(rowsOf("SELECT HISANOLET, HISNUMSER FROM UXADHIS ORDER BY 1"), QStringList({"2009|2S", "2010|1C"}));
  EXPECT_EQ(auditFile().filter(QString::fromUtf8("Matrícula de 2010: 2S -> 1C")).size(), 1);
}

// Option 6 from a number another pupil's enrolment shares (an older
// database): before anything is saved the register says what stays at the
// number, and "Não" leaves everything where it was; "Sim" takes only the
// pupil's own grades.
TEST_F(StudentFormTest, ClassTransferFromASharedNumberSaysWhatStays) {
  store("ALUNO", "1S", "A", "07");
  exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
       "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '1S', 'A', '07', '001', '01', 7.5, '00001')");
  exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
       "VALUES ('01', '2009', '1S', 'A', '07', '002', '01')");
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00077', 'OUTRO')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
       "VALUES ('01', '00077', '2009', '1S', 'A', '07')");
  const QString question = QString::fromUtf8(
      "O número 07 da série 1S turma A é também do aluno 00077: a transferência leva só as notas e faltas que levam "
      "a matrícula 00001. Ficam no número 07: dispensas, que não levam aluno. Deseja fazer a transferência assim?");
  EXPECT_EQ(uxa::academic::sharedSeatTransferQuestion(
                "1S", "A", "07", uxa::academic::SharedSeatRows{{"00001", "00077"}, {"00077"}, {"dispensas"}}, "00001"),
            question);
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  auto* op = child<QComboBox>(f, "CBop");
  op->setCurrentIndex(5);
  setText(f, "Ed_TURMA", "B");
  setText(f, "Ed_NCHAMADA", "09");
  messages.clear();
  messages.answers = {uxa::MsgAnswer::Yes, uxa::MsgAnswer::No};
  click(f, "btIr");
  EXPECT_EQ(messages.texts(), (QStringList{QString::fromUtf8("Você deseja fazer a TRANSFERÊNCIA ?"), question}));
  EXPECT_EQ(rowsOf("SELECT HISNUMMAT, HISTIPTUR, HISNUMCHA FROM UXADHIS ORDER BY 1"),
            QStringList({"00001|A|07", "00077|A|07"}));
  EXPECT_EQ(rowsOf("SELECT MEDTIPTUR, MEDNUMCHA FROM UXADMED"), QStringList{"A|07"});

  messages.clear();
  messages.answers = {uxa::MsgAnswer::Yes, uxa::MsgAnswer::Yes};
  click(f, "btIr");
  EXPECT_EQ(messages.texts(),
            (QStringList{QString::fromUtf8("Você deseja fazer a TRANSFERÊNCIA ?"), question, "DADOS ALTERADOS"}));
  EXPECT_EQ(rowsOf("SELECT HISNUMMAT, HISTIPTUR, HISNUMCHA FROM UXADHIS ORDER BY 1"),
            QStringList({"00001|B|09", "00077|A|07"}));
  EXPECT_EQ(rowsOf("SELECT MEDTIPTUR, MEDNUMCHA FROM UXADMED"), QStringList{"B|09"});
  EXPECT_EQ(rowsOf("SELECT DSPTIPTUR, DSPNUMCHA FROM UXADDSP"), QStringList{"A|07"});
}

TEST_F(StudentFormTest, ClassTransferMovesTheGradesAndSavesTheEnrolment) {
  store("ALUNO", "1S", "A", "07");
  for (const char* bim : {"01", "02"})
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
         "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '1S', 'A', '07', '001', ?, 7.5, '00001')",
         {bim});
  exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
       "VALUES ('01', '2009', '1S', 'A', 'M', '001')");
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '001', 'PORTUGUES')");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  auto* op = child<QComboBox>(f, "CBop");
  // Option 1: the pupil's plain-text report card in the preview.
  op->setCurrentIndex(0);
  click(f, "btIr");
  EXPECT_EQ(runner.shown, QStringList{"textPreview"});
  EXPECT_TRUE(messages.entries.isEmpty());

  op->setCurrentIndex(5);

  // A new série on screen: refused, nothing moved.
  setText(f, "Ed_SERIE", "2S");
  click(f, "btIr");
  EXPECT_EQ(messages.texts(), (QStringList{QString::fromUtf8("Você deseja fazer a TRANSFERÊNCIA ?"),
                                           TFrm_CadAluno_Unit::transferSerieMessage()}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADMED WHERE MEDTIPTUR = 'A'").toInt(), 2);

  messages.clear();
  setText(f, "Ed_SERIE", "1S");
  setText(f, "Ed_TURMA", "B");
  setText(f, "Ed_NCHAMADA", "09");
  click(f, "btIr");
  EXPECT_EQ(messages.texts(), (QStringList{QString::fromUtf8("Você deseja fazer a TRANSFERÊNCIA ?"), "DADOS ALTERADOS"}));
  EXPECT_EQ(rowsOf("SELECT DISTINCT MEDTIPTUR, MEDNUMCHA FROM UXADMED"), QStringList{"B|09"});
  EXPECT_EQ(rowsOf("SELECT HISTIPTUR, HISNUMCHA FROM UXADHIS"), QStringList{"B|09"});
  bool logged = false;
  for (const QString& l : auditFile())
    logged = logged || (l.startsWith("ANA ") && l.endsWith(" <GRAVANDO COM SUCESSO  TRANSF. TURMA> >: Ano LETIVO:2009 "
                                                           "SERIE :1S TURMA: B CHAMADA: 09"));
  EXPECT_TRUE(logged);

  // Answering No changes nothing.
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  locate(f, "1");
  setText(f, "Ed_TURMA", "C");
  op->setCurrentIndex(5);
  click(f, "btIr");
  EXPECT_EQ(rowsOf("SELECT HISTIPTUR FROM UXADHIS"), QStringList{"B"});
}

// The grades move in the transaction of the pupil's save: an enrolment the
// database refuses, or a target that another pupil holds, changes neither.
TEST_F(StudentFormTest, ClassTransferThatCannotBeSavedMovesNoGrade) {
  store("ALUNO", "1S", "A", "07");
  exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
       "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '1S', 'A', '07', '001', '01', 7.5, '00001')");
  exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
       "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '1S', 'B', '03', '001', '01', 5.0, '00099')");
  exec("CREATE EXCEPTION TEST_REFUSED 'refused by the test'");
  exec("CREATE TRIGGER TEST_HIS FOR UXADHIS BEFORE UPDATE AS BEGIN "
       "IF (NEW.HISTIPTUR = 'C') THEN EXCEPTION TEST_REFUSED; END");
  struct Case {
    const char* turma;
    const char* chamada;
    const char* message;
    const char* engine;  // the engine's words on the line below, if any
  } cases[] = {
      {"C", "09", "Não foi possível gravar dados do Histórico. O banco de dados recusou a operação.",
       "refused by the test"},
      {"B", "03", "O número 03 da série 1S turma B guarda notas e faltas de outro aluno: escolha um número livre.", ""},
  };
  TFrm_CadAluno_Unit* f = openRegister();
  for (const Case& c : cases) {
    messages.clear();
    locate(f, "1");
    setText(f, "Ed_TURMA", c.turma);
    setText(f, "Ed_NCHAMADA", c.chamada);
    child<QComboBox>(f, "CBop")->setCurrentIndex(5);
    click(f, "btIr");
    // The reason follows the form's sentence; the engine's text, when there is one, only below.
    QStringList shown;
    for (const QString& t : messages.texts()) shown << t.section('\n', 0, 0);
    EXPECT_EQ(shown,
              (QStringList{QString::fromUtf8("Você deseja fazer a TRANSFERÊNCIA ?"), QString::fromUtf8(c.message)}))
        << c.turma;
    const QString below = messages.texts().last().section('\n', 1);
    EXPECT_TRUE(*c.engine ? below.contains(QLatin1String(c.engine)) : below.isEmpty()) << below.toStdString();
    EXPECT_EQ(rowsOf("SELECT MEDTIPTUR, MEDNUMCHA FROM UXADMED WHERE MEDNUMMAT = '00001'"), QStringList{"A|07"});
    EXPECT_EQ(rowsOf("SELECT HISTIPTUR, HISNUMCHA FROM UXADHIS"), QStringList{"A|07"});
    click(f, "BtnCancelar");
  }
  for (const QString& l : auditFile()) EXPECT_FALSE(l.contains("TRANSF. TURMA")) << l.toStdString();
}

TEST_F(StudentFormTest, TheMedicalQuestionnaireKeepsOneRowPerPupil) {
  store("PRIMEIRO");
  store("SEGUNDO");
  // A remark row of a yearly record shares unit and number.
  exec("INSERT INTO UXADFIC (FICNUMUNI, FICNUMMAT, FICANOLET, FICQUES01) VALUES ('01', '00001', '2009', 'X')");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  auto* op = child<QComboBox>(f, "CBop");
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "FRM_FICHA_MEDICA") return;
    EXPECT_EQ(d->windowTitle(), "CADASTRO  DE FICHA MEDICA");
    EXPECT_EQ(child<QLabel>(d, "LbNome")->text(), "PRIMEIRO");
    EXPECT_EQ(textOf(d, "FICQUES01"), "N");  // defaults of a first questionnaire
    EXPECT_EQ(textOf(d, "FICQUES02"), "1 - HOMEOPATA");
    setText(d, "FICQUES01", "S");
    child<QPlainTextEdit>(d, "FICQUES01A")->setPlainText("DIPIRONA");
    setText(d, "FICQUES02", "2 - ALOPATA");
    child<QCheckBox>(d, "FICQUES73")->setChecked(true);
    setText(d, "FICQ18NOME1", "irmao");
    click(d, "fbtn_gravar2");
  };
  op->setCurrentIndex(6);
  click(f, "btIr");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT FICANOLET, FICQUES01, FICQUES01A, FICQUES02, FICQUES71, FICQUES73, FICQUES06, FICQ18NOME1 "
                   "FROM UXADFIC WHERE FICNUMMAT = '00001' ORDER BY FICANOLET"),
            (QStringList{"|S|DIPIRONA|2 - ALOPATA|N|S|N|IRMAO", "2009|X|<null>|<null>|<null>|<null>|<null>|<null>"}));

  // Opened again: the stored answers; a disease box cleared stores "N".
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "FRM_FICHA_MEDICA") return;
    EXPECT_EQ(textOf(d, "FICQUES01"), "S");
    EXPECT_EQ(textOf(d, "FICQUES02"), "2 - ALOPATA");
    EXPECT_TRUE(child<QCheckBox>(d, "FICQUES73")->isChecked());
    child<QCheckBox>(d, "FICQUES73")->setChecked(false);
    click(d, "fbtn_gravar2");
  };
  click(f, "btIr");
  EXPECT_EQ(scalar("SELECT FICQUES73 FROM UXADFIC WHERE FICNUMMAT = '00001' AND FICANOLET = ''").toString(), "N");

  // A first questionnaire cancelled leaves no row.
  click(f, "BtnCancelar");
  locate(f, "2");
  runner.driver = [&](QDialog* d) {
    if (d->objectName() == "FRM_FICHA_MEDICA") click(d, "fbtn_cancelar2");
  };
  op->setCurrentIndex(6);
  click(f, "btIr");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADFIC WHERE FICNUMMAT = '00002'").toInt(), 0);
}

TEST_F(StudentFormTest, TheTranscriptNameLookUpFillsTheTranscriptForm) {
  store(QString::fromUtf8("ANA D'ÁVILA"));
  store("BRUNO");
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00050', 'ANA OUTRA')");
  FormRegistry& reg = FormRegistry::instance();
  reg.add("Tentra_his2", "entra_his2", [](QWidget* o, const uxa::core::Scope& scope) { return new StandIn(scope, o, QString::fromUtf8("NOTAS DO HISTÓRICO"), {"MKRGM"}); });
  QDialog* entrada = reg.create("Tentra_his2", nullptr);
  forms << QPointer<QWidget>(entrada);
  reg.variable("Tentra_his2") = entrada;

  auto* look = new TFrm_CON_ALUNO_his(uxa::core::currentScope(), entrada);
  EXPECT_EQ(look->windowTitle(), "Localizar aluno...");
  auto* grid = child<QTableView>(look, "DBGrid1");
  click(look, "BtnLocalizar");  // an empty box runs no query
  EXPECT_EQ(grid->model()->rowCount(), 0);
  QTest::keyClicks(child<QLineEdit>(look, "EdLocalizar"), "ana");
  click(look, "BtnLocalizar");
  ASSERT_EQ(grid->model()->rowCount(), 1);  // the other unit's pupil is not listed
  click(look, "btnOK");
  EXPECT_EQ(textOf(entrada, "MKRGM"), "00001");
}

// What the boxes hold is checked before anything is drawn or written: a
// day that does not exist, or a value a drop-down does not offer, is refused
// naming the box; the roll number is stored with two digits and an emptied
// "Cumpre 9 anos?" stores "N".
TEST_F(StudentFormTest, TypedValuesAreCheckedBeforeTheSave) {
  struct Case {
    const char* box;
    const char* typed;
    QString message;  // empty: saved
  } cases[] = {
      {"Ed_SERIE", "9X", uxa::core::invalidChoiceMessage(QString::fromUtf8("Série"), "9X")},  // another unit's
      {"Ed_9ANOS", "X", uxa::core::invalidChoiceMessage("Cumpre 9 anos?", "X")},
      {"Ed_TURMA", "Z", uxa::core::invalidChoiceMessage("Turma", "Z")},
      {"Ed_NCHAMADA", "61", uxa::core::invalidChoiceMessage(QString::fromUtf8("Número"), "61")},
      {"Ed_ESTADO", "XX", uxa::core::invalidChoiceMessage("Estado", "XX")},
      {"Ed_NASCIMENTO", "31/02/2019", uxa::core::invalidDateMessage("Nascimento", "31/02/2019")},
      {"Ed_DATTRAN", "00/13/2020", uxa::core::invalidDateMessage("Data de Transf.", "00/13/2020")},
  };
  TFrm_CadAluno_Unit* f = openRegister();
  for (const Case& c : cases) {
    messages.clear();
    click(f, "BtnNovo");
    setText(f, "Ed_NOME", "RECUSADO");
    setText(f, "Ed_SERIE", "1S");
    setText(f, "Ed_NCHAMADA", "07");
    setText(f, c.box, QString::fromLatin1(c.typed));
    click(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.box;
    EXPECT_EQ(f->mode(), EntryMode::Inserting) << c.box;  // as typed, on screen
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADALU").toInt(), 0) << c.box;
    EXPECT_EQ(scalar("SELECT GERULTMAT FROM UXADGER").toInt(), 0) << c.box;  // no number drawn
    click(f, "BtnCancelar");
  }

  messages.clear();
  click(f, "BtnNovo");
  setText(f, "Ed_NOME", "ACEITO");
  setText(f, "Ed_SERIE", "1s");
  setText(f, "Ed_NCHAMADA", "7");
  setText(f, "Ed_9ANOS", "");
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{"RM:00001 foi gravado com sucesso."});
  EXPECT_EQ(rowsOf("SELECT HISNUMSER, HISNUMCHA FROM UXADHIS"), QStringList{"1S|07"});
  EXPECT_EQ(scalar("SELECT ALUNUM9S FROM UXADALU").toString(), "N");

  // A stored birth date is never erased by a typo.
  messages.clear();
  exec("UPDATE UXADALU SET ALUDATNAS = '2015-03-05'");
  locate(f, "1");
  setText(f, "Ed_NASCIMENTO", "31/02/2015");
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::invalidDateMessage("Nascimento", "31/02/2015")});
  EXPECT_EQ(scalar("SELECT ALUDATNAS FROM UXADALU").toDateTime().date(), QDate(2015, 3, 5));
}

TEST_F(StudentFormTest, NewStartsOnTheFirstFieldAndLeavingWithChangesAsks) {
  store("FULANO");
  QPointer<TFrm_CadAluno_Unit> f = openRegister();
  f->show();
  QApplication::setActiveWindow(f);
  child(f, "BtnNovo")->setFocus();
  click(f, "BtnNovo");
  QWidget* serie = child(f, "Ed_SERIE");
  EXPECT_TRUE(QApplication::focusWidget() == serie || serie->isAncestorOf(QApplication::focusWidget()));
  click(f, "BtnCancelar");

  // A pupil shown but not changed closes without a question.
  locate(f, "1");
  EXPECT_FALSE(f->hasUnsavedChanges());
  setText(f, "Ed_NOME", "FULANO DE TAL");
  EXPECT_TRUE(f->hasUnsavedChanges());
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No, uxa::MsgAnswer::No};
  QTest::keyClick(child(f, "Ed_NOME"), Qt::Key_Escape);
  f->close();
  ASSERT_FALSE(f.isNull());
  EXPECT_TRUE(f->isVisible());
  EXPECT_EQ(messages.texts(), QStringList({uxa::core::unsavedChangesQuestion(), uxa::core::unsavedChangesQuestion()}));
  messages.clear();
  f->close();
  EXPECT_FALSE(!f.isNull() && f->isVisible());
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::unsavedChangesQuestion()});
  EXPECT_EQ(scalar("SELECT ALUNOMALU FROM UXADALU").toString(), "FULANO");
}

TEST_F(StudentFormTest, LookUpFindsNamesWithoutAccentsAndKeepsTheFocusInTheBox) {
  store(QString::fromUtf8("MARIA DA CONCEIÇÃO"));
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00050', 'CONCEIÇÃO OUTRA')");

  // In the register's look-up the focus stays in the box after the search;
  // the Down arrow moves to the grid.
  TFrm_CadAluno_Unit* f = openRegister();
  runner.driver = [&](QDialog* d) {
    d->show();
    QApplication::setActiveWindow(d);
    auto* nome = child<QLineEdit>(d, "EdNome");
    nome->setFocus();
    typeText(nome, "conceicao");
    QTest::keyClick(nome, Qt::Key_Return);
    auto* grid = child<QTableView>(d, "DBGrid1");
    EXPECT_EQ(grid->model()->rowCount(), 0);  // the name does not begin so
    typeText(nome, "conceicao");
    child<QCheckBox>(d, "CBSobrenome")->setChecked(true);
    click(d, "BtnLocalizar");
    EXPECT_EQ(grid->model()->rowCount(), 1);
    EXPECT_EQ(QApplication::focusWidget(), nome);
    QTest::keyClick(nome, Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), grid);
    QTest::keyClick(grid, Qt::Key_Return);
  };
  click(f, "BtnLocalizar");
  EXPECT_EQ(textOf(f, "Ed_NOME"), QString::fromUtf8("MARIA DA CONCEIÇÃO"));
}

// Enter leaves each drop-down of the register as it leaves a text box, with
// what was typed.
TEST_F(StudentFormTest, EnterLeavesEveryDropDownWithTheTypedText) {
  TFrm_CadAluno_Unit* f = openRegister();
  f->show();
  QApplication::setActiveWindow(f);
  click(f, "BtnNovo");
  struct Case {
    const char* box;
    const char* typed;
  } cases[] = {{"Ed_SERIE", "2S"}, {"Ed_TURMA", "B"},   {"Ed_NCHAMADA", "12"}, {"Ed_PERIODO", "V"},
               {"Ed_SEXO", "F"},   {"Ed_ESTADO", "SP"}, {"Ed_9ANOS", "S"}};
  for (const Case& c : cases) {
    auto* box = child<QComboBox>(f, c.box);
    box->setFocus();
    box->lineEdit()->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now && now != box && !box->isAncestorOf(now)) << c.box;
    EXPECT_EQ(box->currentText(), QString::fromLatin1(c.typed)) << c.box;
  }
}

// A pupil is never stored without a name: a new one or one being edited,
// the name empty or only blanks; the name box takes the focus and nothing is
// written or drawn.
TEST_F(StudentFormTest, ANameLeftEmptyIsRefused) {
  store("GUARDADO");
  struct Case {
    const char* what;
    const char* rgm;  // empty: a new pupil
    const char* name;
  } cases[] = {{"new, empty", "", ""}, {"new, blanks", "", "   "}, {"edited, emptied", "1", ""}};
  TFrm_CadAluno_Unit* f = openRegister();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    if (*c.rgm)
      locate(f, c.rgm);
    else
      click(f, "BtnNovo");
    setText(f, "Ed_SERIE", "1S");
    child<QLineEdit>(f, "Ed_NOME")->setText(QString::fromLatin1(c.name));
    click(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8("Preencha o campo \"Nome\".")});
    EXPECT_EQ(f->focusWidget(), child(f, "Ed_NOME"));
    EXPECT_NE(f->mode(), EntryMode::None);  // still on screen, as typed
    EXPECT_EQ(rowsOf("SELECT ALUNUMMAT, ALUNOMALU FROM UXADALU"), QStringList{"00001|GUARDADO"});
    EXPECT_EQ(scalar("SELECT GERULTMAT FROM UXADGER").toInt(), 1);
    click(f, "BtnCancelar");
  }

  // The store refuses it too, whoever calls it.
  StudentEntry e;
  e.mode = EntryMode::Inserting;
  e.tipoMatricula = "N";
  e.aluno = {{"ALUNOMALU", " "}};
  const StudentSaveResult r = saveStudent(uxa::core::currentScope(), e);
  EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(r.message, QString::fromUtf8("Preencha o campo \"Nome\"."));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADALU").toInt(), 1);
}

// The class boxes take only their values: text that is none is refused when
// the box is left and the box goes back to what it held (nothing, for a
// pupil started after another was shown); a roll number is read as a number.
TEST_F(StudentFormTest, TheClassBoxesTakeOnlyTheirValues) {
  store("MOSTRADO", "2S", "B", "07");
  TFrm_CadAluno_Unit* f = openRegister();
  f->show();
  QApplication::setActiveWindow(f);
  struct Case {
    const char* box;
    const char* typed;
    const char* shown;    // after the box is left
    QString message;      // empty: none
  } cases[] = {
      {"Ed_SERIE", "9X", "", uxa::core::invalidChoiceMessage(QString::fromUtf8("Série"), "9X")},
      {"Ed_SERIE", "2s", "2S", {}},
      {"Ed_TURMA", "Z", "", uxa::core::invalidChoiceMessage("Turma", "Z")},
      {"Ed_NCHAMADA", "7", "07", {}},
      {"Ed_NCHAMADA", "61", "", uxa::core::invalidChoiceMessage(QString::fromUtf8("Número"), "61")},
      {"Ed_ESTADO", "XX", "", uxa::core::invalidChoiceMessage("Estado", "XX")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.box) + " " + c.typed);
    // The pupil shown before holds the items that a new one must not inherit.
    locate(f, "1");
    click(f, "BtnCancelar");
    click(f, "BtnNovo");
    messages.clear();
    auto* box = child<QComboBox>(f, c.box);
    box->setFocus();
    QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(c.typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(box->currentText(), QString::fromLatin1(c.shown));
    EXPECT_EQ(messages.texts(), c.message.isEmpty() ? QStringList{} : QStringList{c.message});
    click(f, "BtnCancelar");
  }

  // An erased box holds nothing: no message, and the pupil is saved so.
  locate(f, "1");
  messages.clear();
  auto* turma = child<QComboBox>(f, "Ed_TURMA");
  turma->setFocus();
  turma->lineEdit()->selectAll();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(turma->currentText(), "");
  click(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT HISNUMSER, HISTIPTUR FROM UXADHIS"), QStringList{"2S|"});
  // Leave as the program does, closing the form before it is deleted: the
  // search box, which holds the focus after the save, must finish its edit
  // while the form is whole, not from the dialog's destructor.
  f->close();
}

// A roll number another pupil of the class holds is refused with the class
// transfer's sentence; the screen keeps what was typed to be corrected.
TEST_F(StudentFormTest, ATakenRollNumberIsRefusedAndWhatWasTypedStays) {
  store("PRIMEIRO");  // 00001, 1S A 07
  store("SEGUNDO");   // 00002, 1S A 41
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  setText(f, "Ed_NOME", "PRIMEIRO NOME");
  setText(f, "Ed_NCHAMADA", "41");
  messages.clear();
  click(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{"Turma e número de chamada de destino já pertencem a outro aluno."});
  EXPECT_EQ(f->mode(), EntryMode::Editing);
  EXPECT_EQ(textOf(f, "Ed_NCHAMADA"), "41");
  EXPECT_EQ(textOf(f, "Ed_NOME"), "PRIMEIRO NOME");
  EXPECT_EQ(rowsOf("SELECT HISNUMMAT, HISNUMCHA FROM UXADHIS ORDER BY HISNUMMAT"), (QStringList{"00001|07", "00002|41"}));
  EXPECT_EQ(rowsOf("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = '00001'"), QStringList{"PRIMEIRO"});

  setText(f, "Ed_NCHAMADA", "42");
  messages.clear();
  click(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT HISNUMMAT, HISNUMCHA FROM UXADHIS ORDER BY HISNUMMAT"), (QStringList{"00001|42", "00002|41"}));
}

// A new série while the pupil's position keeps his grades asks what becomes
// of them, listing what each choice does, and confirms: given up at either
// question, nothing is written and the screen keeps what was typed; taken
// along, the grade goes with him to 2S A 30 in the same save. A pupil whose
// position another enrolment shares is shown with a warning naming it.
TEST_F(StudentFormTest, ANewSerieWithThePupilsRowsAsksWhatBecomesOfThemAndASharedPositionIsNamed) {
  store("PRIMEIRO");  // 00001, 1S A 07
  exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
       "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '1S', 'A', '07', '001', '01', 7.5, '00001')");
  exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
       "VALUES ('01', '2009', '2S', 'A', 'M', '001')");
  TFrm_CadAluno_Unit* f = openRegister();
  locate(f, "1");
  EXPECT_TRUE(messages.entries.isEmpty());
  setText(f, "Ed_SERIE", "2S");
  setText(f, "Ed_NCHAMADA", "30");
  setText(f, "Ed_NOME", "PRIMEIRO NOME");
  const struct {
    const char* what;
    QList<uxa::MsgAnswer> answers;
  } givenUp[] = {
      {"cancelled at the question", {uxa::MsgAnswer::Cancel}},
      {"taking them, not confirmed", {uxa::MsgAnswer::Yes, uxa::MsgAnswer::No}},
      {"removing them, not confirmed", {uxa::MsgAnswer::No, uxa::MsgAnswer::No}},
  };
  for (const auto& c : givenUp) {
    SCOPED_TRACE(c.what);
    messages.clear();
    messages.answers = c.answers;
    click(f, "BtnGravar");
    ASSERT_EQ(messages.entries.size(), c.answers.size());
    EXPECT_EQ(messages.entries[0].buttons, uxa::MsgButtons::YesNoCancel);
    EXPECT_TRUE(messages.entries[0].text.contains(QString::fromUtf8("Sim: levá-los para 2S A nº 30 (notas e faltas: 1)")))
        << messages.entries[0].text.toStdString();
    EXPECT_TRUE(messages.entries[0].text.contains(QString::fromUtf8("Não: removê-los todos (notas e faltas: 1)")));
    EXPECT_EQ(f->mode(), EntryMode::Editing);
    EXPECT_EQ(textOf(f, "Ed_SERIE"), "2S");
    EXPECT_EQ(textOf(f, "Ed_NCHAMADA"), "30");
    EXPECT_EQ(textOf(f, "Ed_NOME"), "PRIMEIRO NOME");
    EXPECT_EQ(rowsOf("SELECT HISNUMSER, HISNUMCHA FROM UXADHIS"), QStringList{"1S|07"});
    EXPECT_EQ(rowsOf("SELECT MEDNUMSER, MEDNUMCHA FROM UXADMED"), QStringList{"1S|07"});
    EXPECT_EQ(rowsOf("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = '00001'"), QStringList{"PRIMEIRO"});
  }
  messages.clear();
  messages.answers = {uxa::MsgAnswer::Yes, uxa::MsgAnswer::Yes};
  click(f, "BtnGravar");
  ASSERT_GE(messages.entries.size(), 2);
  EXPECT_EQ(messages.entries[1].text,
            QString::fromUtf8("Confirma levar os registros do aluno de 1S A nº 07 para 2S A nº 30?"));
  EXPECT_EQ(f->mode(), EntryMode::None);
  EXPECT_EQ(rowsOf("SELECT HISNUMSER, HISNUMCHA FROM UXADHIS"), QStringList{"2S|30"});
  EXPECT_EQ(rowsOf("SELECT MEDNUMSER, MEDNUMCHA, MEDVALNOT FROM UXADMED"), QStringList{"2S|30|7.5"});
  EXPECT_EQ(rowsOf("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = '00001'"), QStringList{"PRIMEIRO NOME"});
  EXPECT_EQ(auditFile().filter(QString::fromUtf8("Mudança de série")).size(), 1);
  exec("UPDATE UXADHIS SET HISNUMSER = '1S', HISNUMCHA = '07'");
  exec("UPDATE UXADMED SET MEDNUMSER = '1S', MEDNUMCHA = '07'");

  // An older database with a second enrolment on 1S A 07.
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00077', 'OUTRO')");
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
       "VALUES ('01', '00077', '2009', '1S', 'A', '07')");
  f->cancelar();
  messages.clear();
  locate(f, "1");
  // 00001's grade names him: 00077 is the one to move.
  EXPECT_TRUE(messages.texts().contains(uxa::academic::sharedSeatMessage(
      "1S", "A", "07", uxa::academic::SharedSeatRows{{"00001", "00077"}, {"00077"}, {}})))
      << messages.texts().join('|').toStdString();
}

// The register fits the area the main window docks it in (790 wide, about
// 600 high at 1280 x 800) without scrolling, and at that size the longest
// neighbourhood and R.A. the columns hold show whole.
TEST_F(StudentFormTest, TheRegisterFitsTheDockedAreaWithWholeValues) {
  TFrm_CadAluno_Unit* f = openRegister();
  EXPECT_LE(f->minimumSizeHint().width(), 790);
  EXPECT_LE(f->minimumSizeHint().height(), 600);
  f->resize(790, 600);
  f->show();
  click(f, "BtnNovo");
  struct Case {
    const char* box;
    const char* table;
    const char* column;
    const char* longest;
  } cases[] = {
      {"Ed_BAIRRO", "UXADRES", "RESDESBAI", "JARDIM DAS ACÁCIAS DO PARQUE SÃO DOMINGO"},
      {"Ed_RA", "UXADALU", "ALUNUMRA", "000.123.456.789-0/SP"},
  };
  for (const Case& c : cases)
    uxa::test::expectShowsTheLongest(tdb.db(), child<QLineEdit>(f, c.box), c.table, c.column,
                                     QString::fromUtf8(c.longest));
}

// Enter on the box before a memo goes into it and starts new lines there;
// Tab leaves a memo for the next box instead of typing a tab.
TEST_F(StudentFormTest, MemosTakeEnterAndLetTabGoOn) {
  store("COM FICHA");
  TFrm_CadAluno_Unit* f = openRegister();
  f->show();
  QApplication::setActiveWindow(f);
  locate(f, "1");
  auto* medical = new TFRM_FICHA_MEDICA(nullptr, tdb.db(), "01", "00001", "COM FICHA");
  forms << QPointer<QWidget>(medical);
  struct Case {
    QWidget* form;
    const char* from;
    Qt::Key key;
    const char* to;
  } cases[] = {
      {f, "Ed_CIDADE", Qt::Key_Return, "MemoObs"},  // the remarks open over the form
      {f, "MemoObs", Qt::Key_Return, "MemoObs"},
      {f, "MemoObs", Qt::Key_Tab, "BtnFechaObs"},
      {medical, "FICQUES01", Qt::Key_Return, "FICQUES01A"},
      {medical, "FICQUES01A", Qt::Key_Return, "FICQUES01A"},
      {medical, "FICQUES01A", Qt::Key_Tab, "FICQUES02"},
  };
  child<QPushButton>(f, "BtnObs")->click();
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " -> " + c.to);
    c.form->show();
    QApplication::setActiveWindow(c.form->window());
    QWidget* from = child(c.form, c.from);
    from->setFocus();
    QTest::keyClick(QApplication::focusWidget(), c.key);
    QWidget* now = QApplication::focusWidget();
    QWidget* to = child(c.form, c.to);
    EXPECT_TRUE(now == to || (now && to->isAncestorOf(now))) << (now ? now->objectName().toStdString() : "none");
  }
  for (QPlainTextEdit* memo : {child<QPlainTextEdit>(f, "MemoObs"), child<QPlainTextEdit>(medical, "FICQUES01A")})
    EXPECT_EQ(memo->toPlainText(), "\n") << memo->objectName().toStdString();
}

// Enter goes from box to box in the order the screen is read, row by row.
TEST_F(StudentFormTest, EnterFollowsTheRowsOfTheScreen) {
  TFrm_CadAluno_Unit* f = openRegister();
  f->show();
  QApplication::setActiveWindow(f);
  click(f, "BtnNovo");
  const QList<QStringList> runs = {
      {"Ed_SERIE", "Ed_TURMA", "Ed_NCHAMADA", "Ed_PERIODO", "CBTIPOMAT", "Ed_DATMAT", "Ed_DATTRAN"},
      {"Ed_NOME", "Ed_SEXO", "Ed_NACIONALIDADE", "Ed_NATURALIDADE", "Ed_ESTADO", "Ed_NASCIMENTO", "Ed_DATENT",
       "Ed_9ANOS", "Ed_RG", "Ed_EXPRG", "Ed_RA", "Ed_CERTIDAO", "Ed_LIVRO", "Ed_FOLHA"},
      {"Ed_NOMEPAI", "Ed_TELEFONE", "Ed_NOMEMAE", "Ed_EMAIL", "Ed_NOMETER", "Ed_CEP", "Ed_ENDERECO", "Ed_UF",
       "Ed_BAIRRO", "Ed_CIDADE"},
  };
  for (const QStringList& run : runs) {
    for (int i = 0; i + 1 < run.size(); ++i) {
      child(f, run[i])->setFocus();
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QWidget* next = child(f, run[i + 1]);
      QWidget* now = QApplication::focusWidget();
      EXPECT_TRUE(now == next || (now && next->isAncestorOf(now)))
          << run[i].toStdString() << " -> " << (now ? now->objectName().toStdString() : "none");
    }
  }
}

namespace {

using uxa::test::OwnServerFirst;

struct SilentCase {
  const char* name;
  const char* button;  // what the secretary presses while the server is silent
  // Where the server stops: at once, or at the end of the first read the
  // button makes (the driver's end of its transaction).
  uxa::test::StopAt stopAt = uxa::test::StopAt::Now;
  bool newPupil = false;  // "Novo" before the typing: the save draws the pupil's number first
};

void PrintTo(const SilentCase& c, std::ostream* os) { *os << c.name; }

class StudentFormOnASilentServer : public OwnServerFirst,
                                   public StudentFormTest,
                                   public ::testing::WithParamInterface<SilentCase> {
 protected:
  void SetUp() override {
    if (!server) GTEST_SKIP() << "on a server of its own only, where one is installed";
    ASSERT_TRUE(server->ok()) << server->error().toStdString();
    StudentFormTest::SetUp();
  }
  void TearDown() override {
    if (server) server->thaw();
    uxa::db::setLockTimeoutSeconds(0);
    uxa::db::setServerWaitNotice({});
    StudentFormTest::TearDown();
  }
};

// The server stops answering (SIGSTOP) under "Gravar" and under "Localizar":
// within the lock time-out and a few seconds the form says that the server
// named did not answer and nothing was saved; the typed values stay on the
// screen, the form draws all along under an "Aguarde" that counts the
// seconds, and nothing reached the database.
TEST_P(StudentFormOnASilentServer, IsNamedWithinSecondsWhileTheFormDraws) {
  const QString rgm = store("ANA");
  TFrm_CadAluno_Unit* f = openRegister();
  f->show();
  // On the screen (its showing taken): what it draws is seen.
  QCoreApplication::processEvents();
  // What was typed: the pupil's new name, or the number to look for.
  const bool saving = QString::fromLatin1(GetParam().button) == QLatin1String("BtnGravar");
  const char* typedBox = saving ? "Ed_NOME" : "Ed_Localizar";
  const QString typed = saving ? QStringLiteral("ANA NOVA") : rgm;
  if (saving && GetParam().newPupil) {
    click(f, "BtnNovo");
    ASSERT_EQ(f->mode(), EntryMode::Inserting);
  } else if (saving) {
    locate(f, rgm);
    ASSERT_EQ(f->mode(), EntryMode::Editing);
  }
  setText(f, typedBox, typed);
  uxa::db::setLockTimeoutSeconds(1);
  uxa::core::showServerWaits();

  // Each time the notice over the form paints, what it says is kept and the
  // form is asked to draw; what the form draws is counted.
  struct Paints : QObject {
    QWidget* form = nullptr;
    int count = 0;
    QStringList notices;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() != QEvent::Paint) return false;
      if (o == form) ++count;
      if (o->objectName() == QLatin1String("AguardeServidor"))
        if (auto* label = o->findChild<QLabel*>()) {
          notices << label->text();
          form->update();
        }
      return false;
    }
  } paints;
  paints.form = f;
  qApp->installEventFilter(&paints);
  const QStringList& notices = paints.notices;

  if (GetParam().stopAt == uxa::test::StopAt::Now)
    ASSERT_TRUE(server->freeze());
  else
    uxa::test::stopServerAt(GetParam().stopAt, [this] { server->freeze(); });
  // A round trip the watch misses holds this thread while the server is
  // stopped: it answers again past the deadline, and the times below fail
  // the test instead of hanging it.
  uxa::test::ThawDeadline deadline(*server);
  QElapsedTimer clock;
  clock.start();
  click(f, GetParam().button);
  const qint64 waitedMs = clock.elapsed();
  deadline.done();
  qApp->removeEventFilter(&paints);
  const bool stopped = GetParam().stopAt == uxa::test::StopAt::Now || uxa::test::serverStopped();
  uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
  ASSERT_TRUE(server->thaw());
  ASSERT_TRUE(stopped) << "the server was never stopped";

  const int silent = uxa::db::silentServerSeconds();
  EXPECT_GE(waitedMs, silent * 1000 - 1000);
  EXPECT_LT(waitedMs, 60000);  // a form held by the silent server would wait for ever
  ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
  const QString first = messages.entries[0].text.section('\n', 0, 0);
  std::printf("%s with the server silent: %lld ms, \"%s\"\n", GetParam().name, static_cast<long long>(waitedMs),
              first.toUtf8().constData());
  // What was kept: the typing of a save, the database of a search.
  EXPECT_TRUE(first.contains(QStringLiteral("O servidor do banco de dados \"%1\" não respondeu em %2 s%3")
                                 .arg(tdb.connectionString())
                                 .arg(silent)
                                 .arg(saving ? QStringLiteral(": nada foi gravado, e o que foi digitado continua na tela.")
                                             : QStringLiteral("; nada foi alterado no banco de dados."))))
      << first.toStdString();
  EXPECT_FALSE(messages.entries[0].text.contains(QLatin1String("Firebird"))) << messages.entries[0].text.toStdString();
  // A save cut at its first begin, the draw of the number's, is the save's failure.
  if (saving) EXPECT_TRUE(first.startsWith(uxa::db::saveFailedMessage())) << first.toStdString();
  EXPECT_EQ(textOf(f, typedBox), typed);
  // It drew while it waited (a form held by the server draws nothing until
  // it answers), under the notice of the seconds gone.
  EXPECT_GE(paints.count, 3);
  ASSERT_FALSE(notices.isEmpty());
  for (const QString& notice : notices) {
    bool known = false;
    // A save's wait says that the typing stays, a search's that nothing changes.
    const auto kind = saving ? uxa::core::ServerWaitKind::TypedSave : uxa::core::ServerWaitKind::Read;
    for (int seconds = 1; seconds <= silent; ++seconds)
      known = known || notice == uxa::core::serverWaitText(tdb.connectionString(), seconds, kind);
    EXPECT_TRUE(known) << notice.toStdString();
  }
  // The notice has gone with the wait.
  for (QWidget* w : QApplication::topLevelWidgets())
    EXPECT_FALSE(w->objectName() == QLatin1String("AguardeServidor") && w->isVisible());

  QSqlDatabase other = tdb.connect(QStringLiteral("outro"));
  ASSERT_TRUE(other.isOpen());
  EXPECT_EQ(uxa::db::scalar(other, QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = ?"), {rgm})
                .toString()
                .trimmed(),
            "ANA");
  EXPECT_EQ(uxa::db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM UXADALU")).toInt(), 1);
  uxa::db::closeDatabase(QStringLiteral("outro"));
}

const SilentCase kSilentCases[] = {
    {"Gravar", "BtnGravar"},
    {"Gravar_a_new_pupil", "BtnGravar", uxa::test::StopAt::Now, true},
    {"Localizar", "BtnLocalizar"},
    {"Gravar_at_a_read_end", "BtnGravar", uxa::test::StopAt::AfterLastRow},
    {"Localizar_at_a_read_end", "BtnLocalizar", uxa::test::StopAt::AfterLastRow},
};

INSTANTIATE_TEST_SUITE_P(Buttons, StudentFormOnASilentServer, ::testing::ValuesIn(kSilentCases),
                         [](const ::testing::TestParamInfo<SilentCase>& info) { return std::string(info.param.name); });

}  // namespace

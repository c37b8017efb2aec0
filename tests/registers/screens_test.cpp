// The registers inside the main window, as the secretary sees them: docked
// under the title strip, legible in every state, grids that show whole
// names, and the screenshots of the student register, a master register and
// a print preview at 1024 x 768 (build/screenshots/).
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <cmath>
#include <memory>

#include "core/forms/formlook.h"
#include "core/shell/context.h"
#include "core/shell/mainwindow.h"
#include "core/shell/programs.h"
#include "registers/guardiandialog.h"
#include "registers/registers.h"
#include "tests/core/forms/formfixture.h"

using uxa::core::FormRegistry;
using uxa::core::TMENU_REL;
using uxa::test::FormTest;
using uxa::test::child;
using uxa::test::typeText;

namespace {

// WCAG contrast ratio of two colours (1 to 21; 4.5 is the usual floor for text).
double contrast(const QColor& a, const QColor& b) {
  // Relative luminance of a colour: each channel is linearised (values up to 0.03928 are divided
  // by 12.92, higher ones go through the 2.4 power curve), then the channels are weighted 0.2126,
  // 0.7152 and 0.0722 for red, green and blue.
  auto lum = [](const QColor& c) {
    auto ch = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    return 0.2126 * ch(c.redF()) + 0.7152 * ch(c.greenF()) + 0.0722 * ch(c.blueF());
  };
  // The lighter luminance always goes on top, so the ratio never falls below 1. The 0.05 added to
  // both sides keeps black from dividing by zero: white on black gives (1 + 0.05) / (0 + 0.05) =
  // 21.
  const double la = lum(a), lb = lum(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Creates the folder named by the build-time UXA_SCREENSHOT_DIR macro on every call, so a fresh
// build tree can take screenshots. mkpath on a folder that already exists simply succeeds.
QString shotDir() {
  const QString dir = QStringLiteral(UXA_SCREENSHOT_DIR);
  QDir().mkpath(dir);
  return dir;
}

class ScreensTest : public FormTest {
 protected:
  // The registry is cleared and refilled, and the unit, year and three classes are inserted,
  // before the window is created and started. Those rows are therefore in place before startUp
  // runs.
  void SetUp() override {
    FormTest::SetUp();
    FormRegistry::instance().clear();
    uxa::registers::registerForms();
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIESCOLA) VALUES (?, ?, ?)", {"01", "ESCOLA MODELO", 1});
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET) VALUES (?, ?)", {"01", "2009"});
    for (const char* s : {"1S", "2S", "3S"})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLANUMSEQ) VALUES (?, ?, ?)", {"01", s, 1});
    window = std::make_unique<TMENU_REL>(tdb.dir());
    // Replaces the window's terminate action with one that does nothing, so a terminate call
    // during a test has no effect.
    window->setTerminate([] {});
    ASSERT_TRUE(window->startUp());
    // What the login sets.
    uxa::core::WorkingContext& ctx = uxa::core::context();
    ctx.unitLabel = QStringLiteral("01 - ESCOLA MODELO");
    ctx.year = QStringLiteral("2009");
    ctx.usuarioLogado = QStringLiteral("ANA");
    // Fills all 120 positions of the rights string with 'S'.
    ctx.direitosUsuario = QString(120, QLatin1Char('S'));
    ctx.modeloEscola = 1;
    window->setUnitLabel(ctx.unitLabel);
    window->setLoggedUser(ctx.usuarioLogado, QDate(2009, 3, 2));
    // 1024 x 768 is the size of the screenshots the tests save.
    window->resize(1024, 768);
    window->show();
    QApplication::processEvents();
  }
  void TearDown() override {
    window.reset();
    FormRegistry::instance().clear();
    FormTest::TearDown();
  }
  // Pending events are processed first, so layout and repaint are done before the grab. A failed
  // save is a non-fatal failure.
  void shoot(const QString& name) {
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(QDir(shotDir()).filePath(name)));
  }

  std::unique_ptr<TMENU_REL> window;
};

}  // namespace

TEST_F(ScreensTest, TheStudentRegisterSitsInTheWindowWithReadableLockedPanels) {
  bool checked = false;
  // The driver is handed every dialog the menu action opens. The name check skips the others, and
  // checked records that the student register was reached.
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "Frm_CadAluno_Unit") return;
    checked = true;
    // Docked means the form is not a top-level window, and its left edge sits 2 pixels inside the
    // main window.
    EXPECT_FALSE(d->isWindow());
    EXPECT_EQ(d->mapTo(window.get(), QPoint(0, 0)).x(), 2);
    // Browsing: the panels' inputs are locked, their captions are not.
    for (const char* panel : {"PnPessoais", "PnMatricula"}) {
      QWidget* p = child(d, panel);
      EXPECT_TRUE(p->isEnabled()) << panel;
      for (QLabel* l : p->findChildren<QLabel*>()) EXPECT_TRUE(l->isEnabled()) << l->text().toStdString();
      for (QLineEdit* e : p->findChildren<QLineEdit*>()) EXPECT_FALSE(e->isEnabled()) << e->objectName().toStdString();
      for (QAbstractButton* b : p->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    }
    // Disabled text stays readable: captions and radio captions on the form,
    // the RGM box and the locked boxes on their fields.
    const QPalette pal = child(d, "Ed_NOME")->palette();
    const QColor form = d->palette().color(QPalette::Window);
    EXPECT_EQ(form, QColor(0xBF, 0xBF, 0xBF));
    // 4.5 is the text floor from contrast() for the text in a locked box, captions and radio
    // captions. The box-to-form ratio only needs 1.3 so the box's edge shows.
    EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::Text), pal.color(QPalette::Disabled, QPalette::Base)), 4.5);
    EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::WindowText), form), 4.5);
    EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::ButtonText), form), 4.5);
    EXPECT_GE(contrast(pal.color(QPalette::Disabled, QPalette::Base), form), 1.3);  // a box stands out of the form
    shoot("student-register-browse.png");

    // New record switches the form to entry mode. Every personal-data input opens except
    // Ed_CODRESP, while the guardian lookup and the search box stay locked.
    child<QPushButton>(d, "BtnNovo")->click();
    for (QLineEdit* e : child(d, "PnPessoais")->findChildren<QLineEdit*>())
      if (e->objectName() != "Ed_CODRESP") EXPECT_TRUE(e->isEnabled()) << e->objectName().toStdString();
    EXPECT_FALSE(child(d, "sbCADRESPON")->isEnabled());  // no guardian code yet
    EXPECT_FALSE(child(d, "Ed_Localizar")->isEnabled());
    // One look for every date box: the same mask and width.
    QList<QLineEdit*> dates;
    for (const char* name : {"Ed_DATMAT", "Ed_DATTRAN", "Ed_NASCIMENTO", "Ed_DATENT", "Ed_EXPRG"})
      dates << child<QLineEdit>(d, name);
    for (QLineEdit* e : dates) {
      EXPECT_EQ(e->inputMask(), "99/99/9999;_") << e->objectName().toStdString();
      EXPECT_EQ(e->minimumWidth(), dates.first()->minimumWidth()) << e->objectName().toStdString();
      // Each date box must be wide enough for a full date in its own font.
      EXPECT_GE(e->width(), e->fontMetrics().horizontalAdvance("00/00/0000")) << e->objectName().toStdString();
    }
    // A telephone number with its area code shows whole.
    auto* fone = child<QLineEdit>(d, "Ed_TELEFONE");
    // 8 pixels are taken off the width as room for the frame and margins before the sample number
    // is measured.
    EXPECT_GE(fone->width() - 8, fone->fontMetrics().horizontalAdvance("(11) 99999-9999"));
    auto* nome = child<QLineEdit>(d, "Ed_NOME");
    nome->setFocus();
    typeText(nome, QString::fromUtf8("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS"));
    child<QComboBox>(d, "Ed_SERIE")->setCurrentIndex(0);
    shoot("student-register.png");
    // Queues a Yes for the question raised when the form is closed during an edit.
    messages.answers = {uxa::MsgAnswer::Yes};
    d->close();
  };
  // checked is read after trigger returns, so the test fails if the form never opened.
  window->menuAction("cad01")->trigger();
  EXPECT_TRUE(checked);
}

TEST_F(ScreensTest, MasterRegisterGridsShowWholeNamesAndHeaders) {
  const QStringList subjects = {"LÍNGUA PORTUGUESA E LITERATURA BRASILEIRA", "MATEMÁTICA",
                                "EDUCAÇÃO FÍSICA", "HISTÓRIA E GEOGRAFIA DO ESTADO DE SÃO PAULO"};
  for (int i = 0; i < subjects.size(); ++i)
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT) VALUES (?, ?, ?, ?)",
         {"01", QString("%1").arg(i + 1, 3, 10, QChar('0')), subjects[i], subjects[i].left(4)});
  bool checked = false;
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "cad_mat") return;
    checked = true;
    auto* grid = child<QTableView>(d, "DBGrid1");
    // An ASSERT inside the lambda only leaves the driver, and checked is already true by then.
    ASSERT_GT(grid->model()->rowCount(), 0);
    QApplication::processEvents();
    EXPECT_FALSE(grid->wordWrap());
    QHeaderView* header = grid->horizontalHeader();
    const int last = grid->model()->columnCount() - 1;
    for (int c = 0; c <= last; ++c) {
      const QString title = grid->model()->headerData(c, Qt::Horizontal).toString();
      // Each column must be at least as wide as its header's size hint and as the text of every
      // cell in it. Long names such as the first subject therefore may not be cut off.
      EXPECT_GE(grid->columnWidth(c), header->sectionSizeHint(c)) << title.toStdString();
      for (int r = 0; r < grid->model()->rowCount(); ++r) {
        const QString text = grid->model()->index(r, c).data().toString();
        EXPECT_GE(grid->columnWidth(c), grid->fontMetrics().horizontalAdvance(text)) << text.toStdString();
      }
    }
    shoot("master-register.png");
    d->close();
  };
  window->menuAction("cad05")->trigger();
  EXPECT_TRUE(checked);
}

TEST_F(ScreensTest, APrintPreviewOverTheMainWindow) {
  const QStringList kinds = {"ATRASO", "FALTA DE MATERIAL", "INDISCIPLINA EM SALA DE AULA"};
  for (int i = 0; i < kinds.size(); ++i)
    exec("INSERT INTO UXADOCO (UNIDADE, OCONUMCOD, OCODESOCO, OCODISOCO) VALUES ('01', ?, ?, 'N')",
         {QString("%1").arg(i + 1, 3, 10, QChar('0')), kinds[i]});
  bool previewed = false;
  runner.driver = [&](QDialog* d) {
    // The occurrence form opens first, and its print button opens the preview as a further dialog.
    // Any dialog other than the form is treated as that preview.
    if (d->objectName() == "Frm_Cadastro_Ocorrencia_Unit") {
      child<QPushButton>(d, "BtnImprimir")->click();
      d->close();
      return;
    }
    previewed = true;
    d->resize(1024, 768);
    d->show();
    QApplication::processEvents();
    EXPECT_TRUE(d->grab().save(QDir(shotDir()).filePath("print-preview.png")));
    d->close();
  };
  window->menuAction("cad06")->trigger();
  EXPECT_TRUE(previewed);
  // Exactly one preview must have been recorded by the runner.
  EXPECT_EQ(runner.previews.size(), 1u);
}

TEST_F(ScreensTest, TheGuardianDialogShowsAWholeName) {
  const QString name = QString::fromUtf8("JOSÉ ANTÔNIO DE ALBUQUERQUE CAVALCANTI MAGALHÃES FILHO");
  exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESTELPAI) VALUES (?, ?, ?, ?)",
       {"01", "00001", name, "(011) 98765-4321"});
  // Built directly, not through the menu, with no parent. The code "00001" matches the inserted
  // guardian row, so the boxes are filled from it.
  uxa::registers::TFrm_Cadastro_Respon2_Unit dialog(nullptr, tdb.db(), "01", "2009", "00001");
  dialog.show();
  QApplication::processEvents();
  for (const char* box : {"RESNOMPAI", "RESTELPAI"}) {
    auto* e = child<QLineEdit>(&dialog, box);
    // Both the long name and the telephone with area code must show whole, with the same 8-pixel
    // allowance for frame and margins.
    EXPECT_GE(e->width() - 8, e->fontMetrics().horizontalAdvance(e->text())) << box << " " << e->text().toStdString();
  }
  EXPECT_TRUE(dialog.grab().save(QDir(shotDir()).filePath("guardian-dialog.png")));
}

// On the office's 1280 x 800 screen the student register is docked whole:
// nothing to scroll, and every box of the personal data inside the area.
TEST_F(ScreensTest, TheStudentRegisterFitsA1280By800Window) {
  // The window is resized before the menu opens the form, so the form docks into the larger area.
  window->resize(1280, 800);
  QApplication::processEvents();
  bool checked = false;
  runner.driver = [&](QDialog* d) {
    if (d->objectName() != "Frm_CadAluno_Unit") return;
    checked = true;
    QApplication::processEvents();
    auto* dock = window->findChild<QScrollArea*>("dock");
    ASSERT_TRUE(dock);
    // A scroll maximum of 0 means the content fits with nothing to scroll. The form's minimum size
    // hint is printed on failure to show how far it overflows.
    EXPECT_EQ(dock->verticalScrollBar()->maximum(), 0) << d->minimumSizeHint().height();
    EXPECT_EQ(dock->horizontalScrollBar()->maximum(), 0) << d->minimumSizeHint().width();
    const QRect shown = dock->viewport()->rect();
    for (QWidget* w : child(d, "PnPessoais")->findChildren<QWidget*>()) {
      // Hidden widgets are skipped, since only what the secretary can see has to fit.
      if (!w->isVisible()) continue;
      // Maps the widget's origin into viewport coordinates and keeps its size, so the rectangle
      // can be compared with the visible area.
      const QRect r(w->mapTo(dock->viewport(), QPoint(0, 0)), w->size());
      EXPECT_TRUE(shown.contains(r)) << w->objectName().toStdString();
    }
    child<QPushButton>(d, "BtnNovo")->click();
    // Long values are typed in so the screenshot shows how the boxes hold them.
    typeText(child(d, "Ed_NOME"), QString::fromUtf8("MARIA DA CONCEIÇÃO APARECIDA DOS SANTOS"));
    typeText(child(d, "Ed_BAIRRO"), QString::fromUtf8("JARDIM DAS ACÁCIAS DO PARQUE SÃO DOMINGO"));
    typeText(child(d, "Ed_RA"), QStringLiteral("000.123.456.789-0/SP"));
    shoot("student-register-1280x800.png");
    messages.answers = {uxa::MsgAnswer::Yes};
    d->close();
  };
  window->menuAction("cad01")->trigger();
  EXPECT_TRUE(checked);
}

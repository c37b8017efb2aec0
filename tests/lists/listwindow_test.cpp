// The list window on a small school: its tree, the boxes each list shows,
// the right of each list, the search and the preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QTreeWidget>

#include "lists/listforms.h"
#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/lists/listfixture.h"

namespace {

using uxa::lists::Tfrm_face;
using uxa::test::child;

// Each test opens its own Tfrm_face; SetUp resets listWindowState, which otherwise carries the
// boxes from one form to the next, and installs the recording runner that captures previews.
class ListWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    uxa::setModalRunner(&runner);
    uxa::lists::listWindowState() = {};
    // One character per list, all granted; the list numbered 43 reads index 42.
    scope.rights = QString(101, QLatin1Char('S'));
  }
  void TearDown() override {
    delete form;
    uxa::setModalRunner(nullptr);
  }
  // The form takes the scope when built, so changes to rights, user or runLog must come before
  // open.
  Tfrm_face* open() {
    form = new Tfrm_face(scope);
    form->show();
    return form;
  }
  // Selects the node of `text` in the tree.
  void choose(const QString& text) {
    auto* tree = child<QTreeWidget>(form, QStringLiteral("TreeView1"));
    const auto found = tree->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // A fatal assertion here leaves only this helper; the test carries on with the node chosen
    // before.
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    tree->setCurrentItem(found.first());
  }
  // Sets the edit text rather than picking an item, as a typed value would.
  void setBox(const char* name, const QString& text) { child<QComboBox>(form, QLatin1String(name))->setEditText(text); }
  bool visible(const char* name) { return child<QWidget>(form, QLatin1String(name))->isVisible(); }
  void search() { child<QPushButton>(form, QStringLiteral("Btok"))->click(); }

  // tdb must precede scope, which reads it; sinkGuard follows messages, so it is built after and
  // destroyed before the sink it installs.
  uxa::test::TestDatabase tdb{QStringLiteral("lists-small"), uxa::test::listContent};
  uxa::core::Scope scope = uxa::test::listScope(tdb);
  uxa::test::RecordingRunner runner;
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink sinkGuard{&messages};
  Tfrm_face* form = nullptr;
};

// The trailing space of "41 - Responsaveis " is part of the node text, and the exact match of
// choose needs it.
TEST_F(ListWindow, TheTreeHoldsEveryListUnderItsGroup) {
  open();
  auto* tree = child<QTreeWidget>(form, QStringLiteral("TreeView1"));
  ASSERT_EQ(tree->topLevelItemCount(), 3);
  EXPECT_EQ(tree->topLevelItem(0)->text(0), "Listas");
  EXPECT_EQ(tree->topLevelItem(0)->childCount(), 20);
  EXPECT_EQ(tree->topLevelItem(1)->child(0)->text(0), "41 - Responsaveis ");
  EXPECT_EQ(tree->topLevelItem(1)->child(2)->text(0), "64 - alunos 6781");
  EXPECT_EQ(tree->topLevelItem(2)->child(1)->text(0), "60 - Professores");
}

TEST_F(ListWindow, EachListShowsItsBoxesAndItsPageOfOptions) {
  open();
  const struct {
    const char* node;
    bool serie, bimestre, chamada;
    int page;
  } cases[] = {
      {"43 - Classes", true, false, false, 1},        {"51 - Targetas", true, false, false, 2},
      {"56 - Solicitação de Docs.", true, false, true, 3}, {"57 - Percentual de frequencia", true, true, false, 0},
      {"58 - Conferencia de notas", true, true, false, 4}, {"59 - Disciplinas", false, false, false, 0},
      {"62 - Aniversário", true, false, false, 5},     {"63 - Pais", true, false, false, 6},
      {"Etiquetas", true, false, false, 0},
  };
  // All cases run in turn on one form, so each node must set the boxes and the page anew rather
  // than keep the previous node's.
  for (const auto& c : cases) {
    choose(QString::fromUtf8(c.node));
    EXPECT_EQ(visible("cbser"), c.serie) << c.node;
    EXPECT_EQ(visible("CBTUR"), c.serie) << c.node;
    EXPECT_EQ(visible("cbbim"), c.bimestre) << c.node;
    EXPECT_EQ(visible("CBcha"), c.chamada) << c.node;
    EXPECT_EQ(child<QStackedWidget>(form, QStringLiteral("nb1"))->currentIndex(), c.page) << c.node;
    EXPECT_EQ(child<QLabel>(form, QStringLiteral("Lstatus"))->text(), QString::fromUtf8(c.node).toUpper());
  }
  // The grade check sheet's page offers the unit's teachers.
  choose(QStringLiteral("58 - Conferencia de notas"));
  EXPECT_EQ(child<QComboBox>(form, QStringLiteral("CBprof"))->itemText(0), "010 - PROF. LIMA");
}

// Searching on the group node asks for a list. Denied list 43 gives two messages and no preview
// button; runLog stays empty while one UXADLOG row keeps the unit, the user and a text ending in
// the program number padded to 043.
TEST_F(ListWindow, SearchChecksTheListsOwnRightAndNeedsAList) {
  scope.rights[42] = QLatin1Char('N');  // list 43
  scope.user = QStringLiteral("BETO");
  QStringList runLog;
  scope.runLog = &runLog;
  open();
  choose(QStringLiteral("Listas"));
  search();
  EXPECT_EQ(messages.texts(), QStringList{"Selecione a lista que deseja imprimir."});
  messages.clear();
  choose(QStringLiteral("43 - Classes"));
  search();
  EXPECT_EQ(messages.texts(), (QStringList{"Acesso negado.", "SEM ACESSO"}));
  EXPECT_FALSE(visible("Btvis"));
  // The run log keeps the refusal at once, a row of the user's: which unit, which list.
  EXPECT_TRUE(runLog.isEmpty());
  QStringList rows;
  // LOGHIS is read as bytes and decoded as UTF-8.
  uxa::db::forEachRow(scope.db(), QStringLiteral("SELECT LOGNUMUNI, LOGUSU, LOGHIS FROM UXADLOG"), {},
                      [&](const uxa::db::RowReader& row) {
                        rows << row.text(0) + "|" + row.text(1) + "|" + QString::fromUtf8(row.value(2).toByteArray());
                      });
  ASSERT_EQ(rows.size(), 1);
  EXPECT_TRUE(rows[0].startsWith("01|BETO|BETO Acesso negado ")) << rows[0].toStdString();
  EXPECT_TRUE(rows[0].endsWith(" Unidade:01 Programa:043")) << rows[0].toStdString();
  messages.clear();
  // List 47 is granted, so its search offers both preview and print.
  choose(QStringLiteral("47 - Assinatura dos Responsaveis"));
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("A"));
  search();
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join(u'|').toStdString();
  EXPECT_TRUE(visible("Btvis"));
  EXPECT_TRUE(visible("btimp"));
  // A changed box needs a new search.
  setBox("CBTUR", QStringLiteral("B"));
  EXPECT_FALSE(visible("Btvis"));
  EXPECT_FALSE(visible("btimp"));
}

// Turma Z matches no pupil: exactly one information message titled Busca, and no preview offered.
TEST_F(ListWindow, ASearchThatFindsNobodySaysSo) {
  open();
  choose(QStringLiteral("43 - Classes"));
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("Z"));
  search();
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].text, "Nenhum registro encontrado.");
  EXPECT_EQ(messages.entries[0].title, "Busca");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Information);
  EXPECT_FALSE(visible("Btvis"));
}

// Dropping UXADRES makes the read of list 43 fail; the error message names the table, and neither
// preview nor print is offered.
TEST_F(ListWindow, AFailedReadIsShownAndOffersNothingToPrint) {
  QString error;
  ASSERT_TRUE(uxa::db::execute(tdb.db(), QStringLiteral("DROP TABLE UXADRES"), {}, &error)) << error.toStdString();
  open();
  choose(QStringLiteral("43 - Classes"));
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("A"));
  search();
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Error);
  EXPECT_TRUE(messages.entries[0].text.contains(QStringLiteral("UXADRES"), Qt::CaseInsensitive))
      << messages.entries[0].text.toStdString();
  EXPECT_FALSE(visible("Btvis"));
  EXPECT_FALSE(visible("btimp"));
}

// CB4 is set through its checked property, being looked up only as a QWidget. The preview carries
// the unit name with its leading space, RG as column title, the three 1S A names and QRContador 2;
// afterwards the preview button hides and search stays enabled.
TEST_F(ListWindow, ThePreviewShowsTheListWithTheWindowsOptionsAndAsksForANewSearch) {
  open();
  choose(QStringLiteral("43 - Classes"));
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("A"));
  child<QWidget>(form, QStringLiteral("CB4"))->setProperty("checked", true);
  search();
  child<QPushButton>(form, QStringLiteral("Btvis"))->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Page& page = runner.previews[0].pages.at(0);
  EXPECT_EQ(page.text(QStringLiteral("QRTitulo")), " ESCOLA TESTE");
  EXPECT_EQ(page.text(QStringLiteral("TituloRGRA")), "RG");
  EXPECT_EQ(runner.previews[0].texts(QStringLiteral("NOME")), (QStringList{"ANA", "BETO", "CAIO"}));
  EXPECT_EQ(page.text(QStringLiteral("QRContador")), "2");
  EXPECT_FALSE(visible("Btvis"));
  EXPECT_TRUE(child<QPushButton>(form, QStringLiteral("Btok"))->isEnabled());
}

// The boxes are set before any node is chosen and carry over both nodes. Messages are cleared
// before each search so a failure shows only that node's.
TEST_F(ListWindow, PrintPrintsTheBirthdaysAndTheParentsToo) {
  open();
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("A"));
  for (const char* node : {"62 - Aniversário", "63 - Pais"}) {
    choose(QString::fromUtf8(node));
    messages.clear();
    search();
    ASSERT_TRUE(visible("btimp")) << node << messages.texts().join(u'|').toStdString();
    child<QPushButton>(form, QStringLiteral("btimp"))->click();
    // Printing, not a preview: here, where no printer is installed, it says so.
    EXPECT_TRUE(runner.previews.empty()) << node;
    EXPECT_EQ(messages.last(), QString::fromUtf8("Nenhuma impressora disponível.")) << node;
  }
}

// Until the box takes focus it holds its design items; focus loads the two séries 1S and 2S and
// selects the first. setActiveWindow lets the focus take, and processEvents delivers it.
TEST_F(ListWindow, TheSerieBoxOffersTheUnitsSeriesOnceEntered) {
  open();
  auto* serie = child<QComboBox>(form, QStringLiteral("cbser"));
  EXPECT_EQ(serie->itemText(0), "M1");  // the design items until then
  QApplication::setActiveWindow(form);
  serie->setFocus();
  QApplication::processEvents();
  ASSERT_EQ(serie->count(), 2);
  EXPECT_EQ(serie->itemText(0), "1S");
  EXPECT_EQ(serie->itemText(1), "2S");
  EXPECT_EQ(serie->currentText(), "1S");
}

// Return in the turma box runs the same search as Btok, so the preview button shows.
TEST_F(ListWindow, EnterInABoxSearches) {
  open();
  QApplication::setActiveWindow(form);
  choose(QStringLiteral("46 - Quadriculada"));
  setBox("cbser", QStringLiteral("1S"));
  auto* turma = child<QComboBox>(form, QStringLiteral("CBTUR"));
  turma->setFocus();
  turma->setEditText(QStringLiteral("A"));
  QTest::keyClick(turma, Qt::Key_Return);
  EXPECT_TRUE(visible("Btvis")) << messages.texts().join(u'|').toStdString();
}

// Only that the screenshot saves under UXA_SCREENSHOT_DIR is checked, not how it looks.
TEST_F(ListWindow, LooksAsASecretaryExpects) {
  open();
  form->resize(790, 560);
  choose(QStringLiteral("56 - Solicitação de Docs."));
  EXPECT_TRUE(form->grab().save(QStringLiteral(UXA_SCREENSHOT_DIR "/frm_face.png")));
}

// listWindowState keeps the last search's boxes after the form is deleted; the reopened form shows
// 1S A and a subject box of an all-subjects entry followed by the unit's two subjects.
TEST_F(ListWindow, TheBoxesKeepTheLastSearchAcrossOpenings) {
  open();
  choose(QStringLiteral("51 - Targetas"));
  setBox("cbser", QStringLiteral("1S"));
  setBox("CBTUR", QStringLiteral("A"));
  search();
  delete form;
  form = nullptr;
  open();
  EXPECT_EQ(child<QComboBox>(form, QStringLiteral("cbser"))->currentText(), "1S");
  EXPECT_EQ(child<QComboBox>(form, QStringLiteral("CBTUR"))->currentText(), "A");
  auto* subjects = child<QComboBox>(form, QStringLiteral("cBmat"));
  ASSERT_EQ(subjects->count(), 3);
  EXPECT_EQ(subjects->itemText(0), "000 - Imprime todas disciplinas ");
  EXPECT_EQ(subjects->itemText(1), QString::fromUtf8("001 - MATEMÁTICA"));
}

}  // namespace

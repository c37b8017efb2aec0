// The administration programs open from the menu with their rights check.
#include <gtest/gtest.h>

#include "core/admin/adminforms.h"
#include "core/shell/programs.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {
// Fixture in which the registry holds only the admin forms, and the runner records each shown
// dialog's title and closes it at once, so openEntry returns without anyone at the screen.
class AdminFormsTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FormRegistry::instance().clear();
    registerAdminForms();
    runner.driver = [this](QDialog* d) {
      titles << d->windowTitle();
      d->close();
    };
  }
  void TearDown() override {
    // Clearing again keeps the admin forms out of the registry that later tests start from.
    FormRegistry::instance().clear();
    FormTest::TearDown();
  }
  // Searches menuTable linearly for the item; null when none matches, which callers stop on with
  // ASSERT_TRUE.
  const MenuEntry* entry(const QString& item) {
    for (const MenuEntry& m : menuTable())
      if (m.item == item) return &m;
    return nullptr;
  }
  QStringList titles;
};
}  // namespace

TEST_F(AdminFormsTest, EveryProgramOpensFromItsMenuEntry) {
  struct Case {
    const char* item;
    const char* formVariable;
    const char* caption;
  } cases[] = {
      {"util09", "Frm_SENHA_Unit", "Senha"},
      {"N33AdministraodeSenhasProfessor1", "Frm_SENHA_PRO", "Senha"},
      {"util08", "frm_cons_log", "Consulta do log"},
      {"cad10", "Frm_PARAMETROS_Unit", "Cadastro de Parametros"},
      {"cad11", "Frm_Cadastro_Unidade_Unit", "Cadastramento de Unidades Escolares"},
      {"cad12", "frm_cadasdro_mod", "Cadastro de Modulos do sistema"},
      {"util01", "FRM_HELP", "LISTAS DE CLASSE"},
  };
  for (const Case& c : cases) {
    const MenuEntry* m = entry(QString::fromLatin1(c.item));
    ASSERT_TRUE(m) << c.item;
    // Cleared per case so each expectation sees only the form this entry opened.
    runner.shown.clear();
    titles.clear();
    EXPECT_TRUE(openEntry(*m, nullptr)) << c.item;
    EXPECT_EQ(runner.shown, QStringList{QString::fromLatin1(c.formVariable)}) << c.item;
    EXPECT_EQ(titles, QStringList{QString::fromUtf8(c.caption)}) << c.item;
    // Runs the deletions queued when the dialog closed, so the registry check below sees the form
    // freed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    const QString cls = formClassFor(*m, 0);
    EXPECT_TRUE(FormRegistry::instance().variable(cls).isNull()) << c.item;  // freed on close
  }
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
}

TEST_F(AdminFormsTest, AProgramIsRefusedWithoutItsRight) {
  // The rights are indexed by program number minus one: 101 'S' grant all, then index 97 refuses
  // program 98, which util09 needs here.
  QString rights(101, QLatin1Char('S'));
  rights[98 - 1] = QLatin1Char('N');
  context().direitosUsuario = rights;
  EXPECT_FALSE(openEntry(*entry("util09"), nullptr));
  EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."});
  EXPECT_TRUE(runner.shown.isEmpty());
  // "90 - Ajuda" needs the right of program 100.
  messages.clear();
  // 99 characters reach only program 99, so program 100, which util01 needs, is refused.
  context().direitosUsuario = QString(99, QLatin1Char('S'));
  EXPECT_FALSE(openEntry(*entry("util01"), nullptr));
  EXPECT_EQ(messages.texts(), QStringList{"Acesso negado."});
}

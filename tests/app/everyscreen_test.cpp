// Every screen of the menu, opened through the real opener and closed through
// the real event loop (QDialog::exec, the form freeing itself on close), as a
// secretary opens and closes them: a recording runner that never runs a loop
// would not see a form touched after it was freed.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHash>
#include <QLineEdit>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "app/programforms.h"
#include "core/codelengths.h"
#include "core/shell/context.h"
#include "core/shell/mainwindow.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "tools/demo/demo.h"
#include "tests/support/testdatabase.h"

using namespace uxa::core;

namespace {

bool fillDemo(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, uxa::demo::Size::Small, uxa::demo::kDefaultSeed, error);
}

enum class CloseWay { Button, Escape };

const char* wayName(CloseWay way) { return way == CloseWay::Button ? "its button" : "Escape"; }

// The button that leaves a screen: "Sair" or, on the registers, "Fechar";
// on the list window "Voltar".
QAbstractButton* leaveButton(QWidget* form) {
  for (const char* caption : {"Sair", "Fechar", "Voltar"})
    for (QAbstractButton* b : form->findChildren<QAbstractButton*>()) {
      QString text = b->text();
      text.remove(QLatin1Char('&'));
      if (text.trimmed().compare(QLatin1String(caption), Qt::CaseInsensitive) == 0 && b->isVisible() && b->isEnabled()) return b;
    }
  return nullptr;
}

// One screen to open: a menu entry and the school model that opens this class.
struct Screen {
  QString item;
  QString className;
  int model = 0;
};

// Every registered form class of every visible menu entry, once per class.
QList<Screen> everyScreen() {
  QList<Screen> screens;
  QSet<QString> seen;
  for (const MenuEntry& entry : menuTable()) {
    if (entry.way != OpenWay::Generic && entry.way != OpenWay::Direct) continue;
    if (entry.hidden && entry.item != QLatin1String("dochCN")) continue;
    for (int model = 0; model <= 9; ++model) {
      const QString cls = formClassFor(entry, model);
      if (cls.isEmpty() || !FormRegistry::instance().has(cls) || seen.contains(entry.item + cls)) continue;
      seen.insert(entry.item + cls);
      screens << Screen{entry.item, cls, model};
    }
  }
  return screens;
}

class EveryScreen : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { uxa::app::registerProgramForms(); }

  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    window = std::make_unique<TMENU_REL>(tdb.dir());
    window->setTerminate([this] { terminated = true; });
    ASSERT_TRUE(window->startUp());
    // The login through its own modal run: unit 1, the administrator.
    QTimer::singleShot(0, window.get(), [this] {
      auto* login = window->findChild<QDialog*>(QStringLiteral("frmpsw"));
      ASSERT_NE(login, nullptr);
      QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("eduni")), QStringLiteral("1"));
      QTest::keyClicks(login->findChild<QLineEdit*>(QStringLiteral("edsen")), QStringLiteral("ADMIN"));
      login->findChild<QPushButton*>(QStringLiteral("FBTN_ok"))->click();
    });
    ASSERT_TRUE(window->logIn());
    window->resize(1280, 800);
    window->show();
    QCoreApplication::processEvents();
  }

  void TearDown() override {
    if (window) {
      window->setTerminate([] {});
      window->close();
    }
  }

  // Opens `screen` from its menu entry and, once its modal run is going,
  // closes the innermost docked form the given way. Returns what went wrong.
  QString openAndClose(const Screen& screen, CloseWay way, const QList<QString>& typed = {}) {
    window->setSchoolModel(screen.model);
    QAction* action = window->menuAction(screen.item);
    if (!action || !action->isVisible()) return QStringLiteral("no menu entry");
    // Entries the menu shows inactive still have their screen: open it the same way.
    const bool enabled = action->isEnabled();
    action->setEnabled(true);
    QString problem;
    bool docked = false;
    QTimer::singleShot(0, window.get(), [&] {
      const QList<QDialog*> forms = dockedForms();
      if (forms.isEmpty()) return;
      docked = true;
      QDialog* form = forms.last();
      if (form->property("formClass").toString() != screen.className)
        problem = QStringLiteral("opened %1").arg(form->property("formClass").toString());
      if (way == CloseWay::Escape) {
        QWidget* target = form->focusWidget() ? form->focusWidget() : form;
        QTest::keyClick(target, Qt::Key_Escape);
      } else if (QAbstractButton* b = leaveButton(form)) {
        b->click();
      } else {
        problem = QStringLiteral("no Sair / Fechar button");
      }
    });
    // A screen that does not close would hold the test for ever: after a
    // while it is noted and closed without asking.
    QTimer watchdog;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      if (clock.elapsed() < 10000) return;
      problem = QStringLiteral("still open after %1 (%2)").arg(QLatin1String(wayName(way)), messages.texts().join(" | "));
      if (QWidget* modal = QApplication::activeModalWidget()) modal->close();
      for (QDialog* f : dockedForms())
        if (auto* p = qobject_cast<ProgramForm*>(f)) p->closeWithoutAsking();
        else f->reject();
    });
    watchdog.start(200);
    action->trigger();
    action->setEnabled(enabled);
    watchdog.stop();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    if (!docked && problem.isEmpty()) problem = QStringLiteral("not shown docked (%1)").arg(messages.texts().join(" | "));
    if (!dockedForms().isEmpty()) problem += QStringLiteral(" a form is still docked");
    if (FormRegistry::instance().variable(screen.className))
      problem += QStringLiteral(" its form variable is not empty");
    if (!window->menuBar()->isEnabled()) problem += QStringLiteral(" the menu stays inactive");
    if (!window->isVisible() || terminated) problem += QStringLiteral(" the program ended");
    return problem;
  }

  uxa::test::TestDatabase tdb{uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed), fillDemo};
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard{&messages};
  std::unique_ptr<TMENU_REL> window;
  bool terminated = false;
};

TEST_F(EveryScreen, OpensAndClosesEveryScreenByItsButtonAndByEscape) {
  const QList<Screen> screens = everyScreen();
  ASSERT_GT(screens.size(), 40);
  QStringList failures;
  for (const Screen& screen : screens)
    for (CloseWay way : {CloseWay::Button, CloseWay::Escape}) {
      messages.clear();
      const QString problem = openAndClose(screen, way);
      if (!problem.isEmpty())
        failures << QStringLiteral("%1 (%2) by %3: %4")
                        .arg(screen.item, screen.className, QLatin1String(wayName(way)), problem);
    }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
  // The program is still running, with its menu.
  EXPECT_TRUE(window->isVisible());
  EXPECT_TRUE(window->menuBar()->isEnabled());
  EXPECT_FALSE(terminated);
}

// A screen that holds what is typed in its box until it is saved.
class TypedForm : public ProgramForm {
 public:
  TypedForm(const Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
    setWindowTitle(QStringLiteral("Digitação"));
    box = new QLineEdit(this);
    box->setObjectName(QStringLiteral("box"));
  }
  bool hasUnsavedChanges() const override { return !box->text().isEmpty(); }
  QLineEdit* box;
};

TEST_F(EveryScreen, TheTitleStripNamesTheOpenScreen) {
  struct Case {
    const char* item;
    const char* title;
  };
  for (const Case& c : {Case{"sec01", "Corva001-Médias por turma"}, Case{"sec03", "Corva002-Médias por Aluno"},
                        Case{"cad01", "Corva021-Cadastro de Alunos"}}) {
    QString seen;
    QTimer::singleShot(0, window.get(), [&] {
      seen = window->title();
      dockedForms().last()->close();
    });
    window->menuAction(QString::fromLatin1(c.item))->trigger();
    EXPECT_EQ(seen, QString::fromUtf8(c.title));
  }
}

TEST_F(EveryScreen, ClosingTheMainWindowAsksForTypedValuesAndNoKeepsThem) {
  FormRegistry::instance().add(QStringLiteral("TTypedForm"), QStringLiteral("TypedForm"),
                               [](QWidget* owner, const Scope& scope) { return new TypedForm(scope, owner); });
  setDockFrame(DockFrame{window.get(), window->dockArea(), nullptr});
  bool keptAfterNo = false;
  QTimer::singleShot(0, window.get(), [&] {
    auto* form = dynamic_cast<TypedForm*>(dockedForms().value(0));
    ASSERT_NE(form, nullptr);
    QTest::keyClicks(form->box, QStringLiteral("7,5"));
    messages.answers = {uxa::MsgAnswer::No};
    window->close();  // the window's close box
    keptAfterNo = window->isVisible() && dockedForms().size() == 1 && form->box->text() == QLatin1String("7,5");
    messages.answers = {uxa::MsgAnswer::Yes};
    window->close();
  });
  abrePrograma(1, QStringLiteral("TTypedForm"), window.get());
  QCoreApplication::processEvents();
  EXPECT_TRUE(keptAfterNo);
  EXPECT_EQ(messages.texts(), QStringList({unsavedChangesQuestion(), unsavedChangesQuestion()}));
  EXPECT_TRUE(dockedForms().isEmpty());
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(window->shutdownDone());
  window.reset();
}

}  // namespace

// Every entry of the menu that opens a screen has that screen registered, in
// every school model: no entry of the menu leads nowhere.
TEST(EveryMenuEntry, HasItsScreenInEveryModel) {
  uxa::app::registerProgramForms();
  QStringList missing;
  for (const MenuEntry& entry : menuTable()) {
    if (entry.way != OpenWay::Generic && entry.way != OpenWay::Direct) continue;
    if (entry.hidden) continue;
    for (int model = 0; model <= 9; ++model) {
      const QString cls = formClassFor(entry, model);
      if (cls.isEmpty() || FormRegistry::instance().has(cls)) continue;
      const QString what = entry.item + QLatin1Char(' ') + cls;
      if (!missing.contains(what)) missing << what;
    }
  }
  EXPECT_TRUE(missing.isEmpty()) << missing.join(QStringLiteral(", ")).toStdString();
}

// Every box of every screen where a code is typed (the screens' own names
// for them) holds no more characters than the column the code is kept in.
TEST_F(EveryScreen, EveryCodeBoxHoldsAtMostItsColumnsLength) {
  using uxa::core::CodeKind;
  const QHash<QString, CodeKind> codeBoxes{
      {"CBSER", CodeKind::Serie},      {"CBser", CodeKind::Serie},        {"CBSER2", CodeKind::Serie},
      {"cbser", CodeKind::Serie},      {"serbox", CodeKind::Serie},       {"SERBOX", CodeKind::Serie},
      {"Ed_SERIE", CodeKind::Serie},   {"EdSERIE", CodeKind::Serie},      {"CBTUR", CodeKind::Turma},
      {"CBtur", CodeKind::Turma},      {"CBTUR2", CodeKind::Turma},       {"cbtur", CodeKind::Turma},
      {"edtur", CodeKind::Turma},      {"TURBOX", CodeKind::Turma},       {"Ed_TURMA", CodeKind::Turma},
      {"CBANO", CodeKind::Year},       {"CBANO2", CodeKind::Year},        {"anobox", CodeKind::Year},
      {"PARDATLET", CodeKind::Year},   {"USUANOLET", CodeKind::Year},     {"MKANO", CodeKind::Year},
      {"editAno", CodeKind::Year},     {"EdANO", CodeKind::Year},         {"Edit1", CodeKind::Rgm},
      {"MKRGM", CodeKind::Rgm},        {"EdRGM", CodeKind::Rgm},          {"edrgm", CodeKind::Rgm},
      {"ERGM", CodeKind::Rgm},         {"ergm", CodeKind::Rgm},           {"Ed_Localizar", CodeKind::Rgm},
      {"MKPRI", CodeKind::Rgm},        {"MKN1", CodeKind::Rgm},           {"edcha", CodeKind::Roll},
      {"CBcha", CodeKind::Roll},       {"PARNUMUNI", CodeKind::Unit},     {"Ed_USUNUMUNI", CodeKind::Unit},
  };
  QStringList failures;
  int checked = 0;
  for (const Screen& screen : everyScreen()) {
    window->setSchoolModel(screen.model);
    std::unique_ptr<QDialog> form(FormRegistry::instance().create(screen.className, window.get()));
    ASSERT_NE(form, nullptr) << screen.className.toStdString();
    // A drop-down box still shows its items whole.
    for (const QComboBox* combo : form->findChildren<QComboBox*>())
      for (int i = 0; combo->lineEdit() && i < combo->count(); ++i)
        if (combo->itemText(i).size() > combo->lineEdit()->maxLength())
          failures << QStringLiteral("%1 %2 cuts \"%3\"").arg(screen.className, combo->objectName(), combo->itemText(i));
    for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
      const QWidget* named = qobject_cast<QComboBox*>(box->parentWidget()) ? box->parentWidget() : box;
      const auto kind = codeBoxes.constFind(named->objectName());
      if (kind == codeBoxes.constEnd() || box->isReadOnly()) continue;
      ++checked;
      if (box->maxLength() > uxa::core::codeLength(*kind))
        failures << QStringLiteral("%1 %2 holds %3").arg(screen.className, named->objectName()).arg(box->maxLength());
    }
  }
  EXPECT_GT(checked, 100);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

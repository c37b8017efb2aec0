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
#include "core/forms/keynavigation.h"
#include "core/shell/context.h"
#include "core/shell/mainwindow.h"
#include "core/shell/programs.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "tools/demo/demo.h"
#include "tests/app/loginrun.h"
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

// The control that has the focus in `form` once the events of its opening
// have run.
QWidget* focusAfterOpening(QDialog* form) {
  for (int i = 0; i < 40; ++i) {
    QWidget* now = QApplication::focusWidget();
    if (now && form->isAncestorOf(now) && isInputBox(now)) return now;
    QTest::qWait(5);
  }
  QWidget* now = QApplication::focusWidget();
  return now && form->isAncestorOf(now) ? now : form->focusWidget();
}

// A box of `form` a secretary can type or choose in at once.
bool hasBox(QDialog* form) {
  for (QWidget* w : form->findChildren<QWidget*>())
    if (isInputBox(w) && w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && formOf(w) == form)
      return true;
  return false;
}

QString describe(const QWidget* w) {
  return w ? QStringLiteral("%1 %2").arg(QLatin1String(w->metaObject()->className()), w->objectName())
           : QStringLiteral("nothing");
}

// The words of a caption that name something: accents and case dropped,
// words of three letters or more but the little words between them.
QStringList namingWords(const QString& caption) {
  static const QStringList little = {"por", "dos", "das", "para", "com", "mod", "de", "do", "da"};
  QString plain;
  for (const QChar c : caption.normalized(QString::NormalizationForm_D))
    if (c.isLetter() && c.unicode() < 0x80) plain += c.toLower();
    else if (!c.isMark()) plain += QLatin1Char(' ');
  QStringList words;
  for (const QString& w : plain.split(QLatin1Char(' '), Qt::SkipEmptyParts))
    if (w.size() >= 3 && !little.contains(w)) words << w;
  return words;
}

// Two captions share a naming word: the same first five letters (a plural
// and its singular), or one word the end of the other ("log", "elog").
bool shareAWord(const QString& a, const QString& b) {
  for (const QString& x : namingWords(a))
    for (const QString& y : namingWords(b))
      if (x.left(5) == y.left(5) || x.endsWith(y) || y.endsWith(x)) return true;
  return false;
}

// A save of the screen: its button says so by its caption or its name.
bool isSaveButton(const QAbstractButton* b) {
  QString text = b->text();
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  for (const char* caption : {"Gravar", "Salvar", "Cadastrar", "Confirmar"})
    if (text.compare(QLatin1String(caption), Qt::CaseInsensitive) == 0) return true;
  const QString name = b->objectName().toLower();
  return name.contains(QLatin1String("grav")) || name.contains(QLatin1String("salv")) ||
         name.contains(QLatin1String("save"));
}

// The rows this connection inserted, updated and deleted so far.
QString writesSoFar(QSqlDatabase db) {
  QString writes;
  uxa::db::firstRow(db,
                    QStringLiteral("SELECT R.MON$RECORD_INSERTS, R.MON$RECORD_UPDATES, R.MON$RECORD_DELETES "
                                   "FROM MON$ATTACHMENTS A JOIN MON$RECORD_STATS R ON R.MON$STAT_ID = A.MON$STAT_ID "
                                   "WHERE A.MON$ATTACHMENT_ID = CURRENT_CONNECTION"),
                    {}, [&](const uxa::db::RowReader& row) {
                      writes = QStringLiteral("%1 inserted, %2 updated, %3 deleted")
                                   .arg(row.value(0).toLongLong())
                                   .arg(row.value(1).toLongLong())
                                   .arg(row.value(2).toLongLong());
                    });
  return writes;
}

const MenuEntry* entryOf(const QString& item) {
  for (const MenuEntry& e : menuTable())
    if (e.item == item) return &e;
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
    // Unit 1, the administrator.
    ASSERT_TRUE(uxa::test::logInThroughTheLogin(*window, QStringLiteral("1"), QStringLiteral("ADMIN")));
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

  // Opens `screen` from its menu entry and, once its modal run is going, lets
  // `inspect` look at it (what it returns is a problem) and closes the
  // innermost docked form the given way. Returns what went wrong.
  QString openAndClose(const Screen& screen, CloseWay way,
                       const std::function<QString(QDialog*)>& inspect = nullptr) {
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
      if (inspect) problem += inspect(form);
      if (dockedForms().isEmpty()) return;  // it closed itself
      form = dockedForms().last();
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
    // minute (far past what a loaded machine needs) it is noted and closed
    // without asking.
    QTimer watchdog;
    QElapsedTimer clock;
    clock.start();
    QObject::connect(&watchdog, &QTimer::timeout, [&] {
      if (clock.elapsed() < 60000) return;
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

// Every screen opens with the focus on its first box (a secretary types at
// once; Enter on a button would press it), and the title strip names that
// screen: its words are those of its menu entry, and no two entries share it.
TEST_F(EveryScreen, EveryScreenOpensOnItsFirstBoxUnderItsOwnName) {
  QStringList failures;
  QMap<QString, QString> entryOfStrip;
  for (const Screen& screen : everyScreen()) {
    const MenuEntry* entry = entryOf(screen.item);
    QString strip;
    const QString problem = openAndClose(screen, CloseWay::Button, [&](QDialog* form) {
      strip = window->title();
      QWidget* focused = focusAfterOpening(form);
      if (hasBox(form) && !isInputBox(focused))
        return QStringLiteral("opens with the focus on %1").arg(describe(focused));
      return QString();
    });
    if (!problem.isEmpty()) failures << QStringLiteral("%1 (%2): %3").arg(screen.item, screen.className, problem);
    const QString code = programCode(entry->number, QString());
    const QString name = strip.mid(code.size());
    if (!strip.startsWith(code) || !shareAWord(name, entry->caption))
      failures << QStringLiteral("%1 (%2): the strip reads \"%3\" under \"%4\"")
                      .arg(screen.item, screen.className, strip, entry->caption);
    const QString other = entryOfStrip.value(name);
    if (!other.isEmpty() && other != screen.item)
      failures << QStringLiteral("%1 and %2 both read \"%3\"").arg(other, screen.item, name);
    entryOfStrip.insert(name, screen.item);
  }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

// Every button of a save pressed on every screen right after it opened,
// before any class or record was loaded (hidden ones too, as a script or an
// accessibility tool can press them): no screen crashes, and nothing is written.
TEST_F(EveryScreen, SavesPressedBeforeAnythingIsLoadedWriteNothing) {
  QStringList failures;
  int pressed = 0;
  for (const Screen& screen : everyScreen()) {
    messages.clear();
    const QString problem = openAndClose(screen, CloseWay::Button, [&](QDialog* form) {
      const QString before = writesSoFar(context().db());
      // A save that asks where (a file to write) is answered "Cancelar".
      QTimer dismiss;
      QObject::connect(&dismiss, &QTimer::timeout, [] {
        if (auto* asking = qobject_cast<QDialog*>(QApplication::activeModalWidget())) asking->reject();
      });
      dismiss.start(20);
      QStringList names;
      for (const QPointer<QAbstractButton>& b : form->findChildren<QAbstractButton*>()) {
        if (!b || !isSaveButton(b) || !b->isEnabled()) continue;
        names << b->objectName();
        ++pressed;
        b->click();
      }
      QCoreApplication::processEvents();
      const QString after = writesSoFar(context().db());
      return after == before ? QString()
                             : QStringLiteral("%1 pressed: %2 before, %3 after (%4)")
                                   .arg(names.join(QLatin1Char(',')), before, after, messages.texts().join(" | "));
    });
    if (!problem.isEmpty()) failures << QStringLiteral("%1 (%2): %3").arg(screen.item, screen.className, problem);
  }
  EXPECT_GT(pressed, 20);
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(window->isVisible());
  EXPECT_FALSE(terminated);
}

// Program 1 by keys alone: the série, Enter, the turma, Enter, the bimester,
// Enter reach "Disciplinas", and Enter there lists the class's subjects.
TEST_F(EveryScreen, ClassGradesTakeTheirSubjectsByEnter) {
  QApplication::setActiveWindow(window.get());
  QString serie;
  QStringList subjects;
  QString focusedAtTheButton;
  QTimer::singleShot(0, window.get(), [&] {
    QDialog* form = dockedForms().last();
    auto* cbser = form->findChild<QComboBox*>(QStringLiteral("CBSER"));
    if (!cbser || cbser->count() == 0 || focusAfterOpening(form) != cbser) {
      form->close();
      return;
    }
    serie = cbser->itemText(0);
    auto key = [](Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); };
    QTest::keyClicks(QApplication::focusWidget(), serie);
    key(Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("A"));
    key(Qt::Key_Return);
    key(Qt::Key_Return);  // the bimester as it stands
    focusedAtTheButton = QApplication::focusWidget()->objectName();
    key(Qt::Key_Return);
    auto* cbmat = form->findChild<QComboBox*>(QStringLiteral("cbmat"));
    for (int i = 0; i < cbmat->count(); ++i) subjects << cbmat->itemText(i);
    form->close();
  });
  window->menuAction(QStringLiteral("sec01"))->trigger();
  EXPECT_FALSE(serie.isEmpty()) << "the screen did not open on its série box";
  EXPECT_EQ(focusedAtTheButton, QStringLiteral("FlatButton2"));
  EXPECT_FALSE(subjects.isEmpty()) << serie.toStdString() << " A: " << messages.texts().join(" | ").toStdString();
}

// The occurrence screens' subject box takes a code typed alone, as a
// secretary types it: the item it begins is chosen. Anything else is refused
// naming the box, as before.
TEST_F(EveryScreen, OccurrenceSubjectsTakeTheirCodeTypedAlone) {
  QApplication::setActiveWindow(window.get());
  struct Case {
    const char* what;
    bool codeOfTheFirst;  // else the text below
    const char* typed;
    bool taken;
  } cases[] = {
      {"the code of the first subject", true, "", true},
      {"a code no subject has", false, "9Z9", false},
      {"the start of a code", false, "0", false},
  };
  for (const Case& c : cases) {
    messages.clear();
    QString shown;
    QString item;
    QTimer::singleShot(0, window.get(), [&] {
      QDialog* form = dockedForms().last();
      auto* cbmat = form->findChild<QComboBox*>(QStringLiteral("cbmat"));
      if (!cbmat || cbmat->count() == 0) {
        form->close();
        return;
      }
      item = cbmat->itemText(0);
      const QString typed = c.codeOfTheFirst ? item.left(item.indexOf(QLatin1Char('-'))).trimmed()
                                             : QString::fromLatin1(c.typed);
      cbmat->setFocus();
      cbmat->lineEdit()->clear();
      for (const QChar ch : typed) QTest::keyClick(cbmat->lineEdit(), ch.toLatin1());
      // The completion a drop-down offers as it is typed is not taken: only the code.
      cbmat->lineEdit()->setText(typed);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      shown = cbmat->currentText();
      form->close();
    });
    window->setSchoolModel(1);
    window->menuAction(QStringLiteral("sec11"))->trigger();
    ASSERT_FALSE(item.isEmpty()) << "no subject to type";
    if (c.taken) {
      EXPECT_EQ(shown, item) << c.what;
      EXPECT_TRUE(messages.texts().isEmpty()) << c.what << ": " << messages.texts().join(" | ").toStdString();
    } else {
      EXPECT_EQ(messages.texts().size(), 1) << c.what;
      EXPECT_TRUE(messages.texts().value(0).contains(QStringLiteral("MATÉRIA"))) << messages.texts().join(" | ").toStdString();
    }
  }
}

// The list window: a click into the empty série box puts the unit's first
// série in it, selected, so that the série typed next replaces it.
TEST_F(EveryScreen, TheSerieTheListWindowPutsInIsReplacedByTyping) {
  QApplication::setActiveWindow(window.get());
  QString first;
  QString selected;
  QString afterTyping;
  QTimer::singleShot(0, window.get(), [&] {
    QDialog* form = dockedForms().last();
    auto* cbser = form->findChild<QComboBox*>(QStringLiteral("cbser"));
    if (!cbser) {
      form->close();
      return;
    }
    cbser->setEditText(QString());
    QTest::mouseClick(cbser->lineEdit(), Qt::LeftButton, Qt::NoModifier, cbser->lineEdit()->rect().center());
    QTest::qWait(10);
    first = cbser->currentText();
    selected = cbser->lineEdit()->selectedText();
    QTest::keyClicks(cbser->lineEdit(), QStringLiteral("2S"));
    afterTyping = cbser->currentText();
    form->close();
  });
  window->menuAction(QStringLiteral("Listas2"))->trigger();
  EXPECT_FALSE(first.isEmpty());
  EXPECT_EQ(selected, first);
  EXPECT_EQ(afterTyping, QStringLiteral("2S"));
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

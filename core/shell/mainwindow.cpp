#include "core/shell/mainwindow.h"

#include <algorithm>
#include <memory>

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QTextCursor>
#include <QTextEdit>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

#include "core/accesstrace.h"
#include "core/forms/unitnotices.h"
#include "core/shell/context.h"
#include "core/shell/ending.h"
#include "core/shell/login.h"
#include "core/shell/look.h"
#include "core/shell/programs.h"
#include "core/shell/serverwaitnotice.h"
#include "core/shell/startup.h"
#include "core/shell/termination.h"
#include "core/shell/windowsshown.h"
#include "platform/db/connection.h"
#include "platform/db/detach.h"
#include "platform/db/transaction.h"
#include "platform/files/files.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "platform/richtext/rtf.h"

namespace uxa::core {

namespace {
const QString kMainTitle = QStringLiteral("MENU PRINCIPAL");
}

TMENU_REL::TMENU_REL(const QString& workDir, QWidget* parent)
    : QMainWindow(parent), workDir_(workDir.isEmpty() ? QDir::currentPath() : workDir) {
  setObjectName(QStringLiteral("MENU_REL"));
  setWindowTitle(QStringLiteral("Trivelqua"));
  setMouseTracking(true);
  terminate_ = [] { QCoreApplication::exit(0); };
  showServerWaits();

  WorkingContext& ctx = context();
  ctx = WorkingContext();
  ctx.workDir = workDir_;

  auto* central = new QWidget(this);
  central->setMouseTracking(true);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  auto* strip = strip_ = new QWidget(central);
  strip->setObjectName(QStringLiteral("ScrollBox1"));
  strip->setFixedHeight(31);
  buildToolbar(strip);
  layout->addWidget(strip);

  titulo_ = new QWidget(central);
  titulo_->setObjectName(QStringLiteral("Ptitulo"));
  titulo_->setFixedHeight(27);
  titulo_->setAutoFillBackground(true);
  QPalette tp = titulo_->palette();
  tp.setColor(QPalette::Window, QColor(0x1F, 0x3F, 0x7F));
  tp.setColor(QPalette::WindowText, Qt::white);
  titulo_->setPalette(tp);
  auto* tl = new QHBoxLayout(titulo_);
  tl->setContentsMargins(6, 0, 6, 0);
  luni_ = new QLabel(QStringLiteral(" "), titulo_);
  luni_->setObjectName(QStringLiteral("LUNI"));
  lmem_ = new QLabel(kMainTitle, titulo_);
  lmem_->setObjectName(QStringLiteral("lmem"));
  lmem_->setAlignment(Qt::AlignCenter);
  QFont bold = lmem_->font();
  bold.setBold(true);
  lmem_->setFont(bold);
  auto* anoLabel = new QLabel(QStringLiteral("Ano"), titulo_);
  year_ = new QComboBox(titulo_);
  year_->setObjectName(QStringLiteral("EdAnoLetivo"));
  year_->setEditable(false);
  year_->setMinimumWidth(70);
  tl->addWidget(luni_, 2);
  tl->addWidget(lmem_, 3);
  tl->addWidget(anoLabel);
  tl->addWidget(year_);
  layout->addWidget(titulo_);

  auto* area = new QWidget(central);
  area->setMouseTracking(true);
  layout->addWidget(area, 1);

  logo_ = new QLabel(central);
  logo_->setObjectName(QStringLiteral("logo"));
  logo_->setFixedSize(105, 105);
  logo_->hide();
  timbre_ = new QTextEdit(central);
  timbre_->setObjectName(QStringLiteral("timbre"));
  timbre_->hide();
  memolog_ = new QPlainTextEdit(central);
  memolog_->setObjectName(QStringLiteral("memolog"));
  memolog_->hide();
  connect(&UnitNotices::instance(), &UnitNotices::unitSaved, this, &TMENU_REL::unitSaved);

  dock_ = new QScrollArea(central);
  dock_->setObjectName(QStringLiteral("dock"));
  dock_->setFrameShape(QFrame::NoFrame);
  dock_->setWidgetResizable(false);
  auto* page = new QWidget;
  page->setObjectName(QStringLiteral("dockPage"));
  applyFormLook(page);
  dock_->setWidget(page);
  applyFormLook(dock_->viewport());
  dock_->hide();
  central->installEventFilter(this);

  setCentralWidget(central);
  buildMenu();
  auto* f10 = new QAction(this);
  f10->setObjectName(QStringLiteral("menuKey"));
  f10->setShortcut(Qt::Key_F10);
  connect(f10, &QAction::triggered, this, &TMENU_REL::openMenuBar);
  addAction(f10);

  connect(year_, &QComboBox::currentTextChanged, this, &TMENU_REL::yearChanged);
  setTitleSink([this](const QString& t) { setTitle(t); });
}

TMENU_REL::~TMENU_REL() {
  // The run may end at the login before the database has opened: the engine
  // is not left in the middle of its open.
  settleOpening();
  setTitleSink(nullptr);
  setDockFrame(DockFrame());
}

void TMENU_REL::buildToolbar(QWidget* strip) {
  auto* tb = new QHBoxLayout(strip);
  tb->setContentsMargins(2, 0, 2, 0);
  tb->setSpacing(1);
  // Each button shows what it opens; the desktop style's icon stands in when
  // the icon theme is missing.
  const struct {
    const char* button;
    const char* icon;
    QStyle::StandardPixmap fallback;
  } icons[] = {
      {"SpeedButton1", "x-office-document", QStyle::SP_FileDialogDetailedView},
      {"SpeedButton6", "x-office-document-template", QStyle::SP_FileDialogInfoView},
      {"sbRGA", "application-certificate", QStyle::SP_DialogApplyButton},
      {"SB3", "x-office-spreadsheet", QStyle::SP_FileIcon},
      {"SB4", "x-office-spreadsheet-template", QStyle::SP_FileDialogContentsView},
      {"SB5", "address-book-new", QStyle::SP_DirIcon},
      {"SB6", "x-office-calendar", QStyle::SP_BrowserReload},
      {"SB9", "format-justify-fill", QStyle::SP_FileDialogListView},
      {"SB8", "contact-new", QStyle::SP_DirHomeIcon},
      {"SB7", "appointment-new", QStyle::SP_MediaSeekForward},
      {"SpeedButton3", "accessories-text-editor", QStyle::SP_FileDialogNewFolder},
      {"SpeedButton5", "accessories-calculator", QStyle::SP_DialogSaveButton},
      {"SpeedButton11", "x-office-address-book", QStyle::SP_ComputerIcon},
  };
  useToolbarIconTheme();
  for (const QString& name : toolbarOrder()) {
    auto* b = new QToolButton(strip);
    b->setObjectName(name);
    b->setAutoRaise(true);
    for (const auto& i : icons)
      if (name == QLatin1String(i.button))
        b->setIcon(QIcon::fromTheme(QString::fromLatin1(i.icon), style()->standardIcon(i.fallback)));
    b->setIconSize(QSize(24, 24));
    b->setFixedSize(29, 29);
    tb->addWidget(b);
    toolButtons_.insert(name, b);
  }
  tb->addStretch(1);
  lUser_ = new QLabel(QStringLiteral(" "), strip);
  lUser_->setObjectName(QStringLiteral("l_user"));
  tb->addWidget(lUser_);
}

void TMENU_REL::buildMenu() {
  QMenuBar* bar = menuBar();
  bar->setObjectName(QStringLiteral("MainMenu2"));
  // The top menus in their order; "Listas" and "Finalizar" are entries of the bar itself.
  for (const QString& top : menuBarOrder()) {
    if (top == QLatin1String("Listas") || top == QLatin1String("Finalizar")) continue;
    QMenu* m = new QMenu(menuTitle(top), bar);
    m->setObjectName(top);
    menus_.insert(top, m);
  }
  const FormRegistry& reg = FormRegistry::instance();
  QMap<QString, QAction*> barEntries;
  for (const MenuEntry& entry : menuTable()) {
    QMenu* menu = nullptr;
    if (!entry.menuPath.isEmpty()) {
      const QStringList path = entry.menuPath.split(QLatin1Char('/'));
      menu = menus_.value(path.first());
      for (int k = 1; k < path.size() && menu; ++k) {
        const QString key = path.mid(0, k + 1).join(QLatin1Char('/'));
        if (!menus_.contains(key)) {
          QMenu* sub = menu->addMenu(menuTitle(path[k]));
          sub->setObjectName(path[k]);
          menus_.insert(key, sub);
        }
        menu = menus_.value(key);
      }
    }
    auto* action = new QAction(entry.caption, this);
    action->setObjectName(entry.item);
    // The program exists only once its form class is registered.
    bool available = true;
    if (entry.way == OpenWay::Generic || entry.way == OpenWay::Direct) {
      for (const FormVariant& v : entry.variants) available = available && reg.has(v.className);
    }
    action->setVisible(!entry.hidden && available);
    action->setEnabled(!entry.disabled);
    action->setProperty("available", available);
    const MenuEntry* e = &entry;
    connect(action, &QAction::triggered, this, [this, e] { runEntry(*e); });
    actions_.insert(entry.item, action);
    if (menu) {
      if (entry.separatorBefore) menu->addSeparator();
      menu->addAction(action);
    } else {
      action->setText(menuTitle(entry.caption));
      barEntries.insert(entry.caption, action);
    }
    if (!entry.toolButton.isEmpty()) {
      if (QToolButton* b = toolButtons_.value(entry.toolButton)) {
        b->setToolTip(entry.hint);
        b->setEnabled(available && !entry.disabled);
        connect(b, &QToolButton::clicked, action, &QAction::trigger);
      }
    }
  }
  for (const QString& top : menuBarOrder()) {
    if (QMenu* m = menus_.value(top))
      bar->addMenu(m);
    else if (QAction* a = barEntries.value(top))
      bar->addAction(a);
  }
  showFilledMenus();
}

void TMENU_REL::showFilledMenus() {
  // Deepest first, so that a menu holding only empty sub-menus hides too.
  QList<QMenu*> menus = menus_.values();
  std::sort(menus.begin(), menus.end(), [this](QMenu* a, QMenu* b) {
    return menus_.key(a).count(QLatin1Char('/')) > menus_.key(b).count(QLatin1Char('/'));
  });
  for (QMenu* m : menus) {
    bool filled = false;
    for (QAction* a : m->actions()) filled = filled || (a->isVisible() && !a->isSeparator());
    m->menuAction()->setVisible(filled);
  }
}

QString TMENU_REL::title() const { return lmem_->text(); }

void TMENU_REL::setTitle(const QString& text) { lmem_->setText(text); }

bool TMENU_REL::beginStartUp() {
  WorkingContext& ctx = context();
  // The letterhead, when the file exists.
  const QString timbre = uxa::findFileIgnoringCase(QDir(workDir_).filePath(QStringLiteral("timbre.rtf")));
  if (!timbre.isEmpty()) {
    QFile f(timbre);
    if (f.open(QIODevice::ReadOnly)) ctx.timbre = f.read(uxa::richtext::kMaxRtfBytes + 1);
    const QString refusal = uxa::richtext::rtfRefusal(ctx.timbre);
    if (!refusal.isEmpty()) {
      ctx.timbre.clear();
      showError(refusal);
    }
    showLetterhead();
  }
  uxa::db::ConnectionSettings settings;
  QString message;
  if (!uxa::db::readSettings(workDir_, &settings, &message)) {
    showError(message);
    return false;
  }
  ctx.connectionName = QStringLiteral("uxa-main-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  rememberEndingDatabase(settings);
  opening_ = new DatabaseOpening(settings, ctx.connectionName, this);
  connect(opening_, &DatabaseOpening::finished, this, [this] {
    if (completeStartUp()) return;
    // Held by another program while the login was up: the run ends, as it
    // would have before the login.
    terminating_ = true;
    QCoreApplication::exit(1);
  });
  return true;
}

bool TMENU_REL::finishStartUp() {
  settleOpening();
  return completeStartUp();
}

bool TMENU_REL::awaitDatabase() {
  if (opening_ && !opening_->wait(true)) return false;
  return !startRefused_ && !terminating_;
}

void TMENU_REL::settleOpening() {
  if (!opening_) return;
  // Whoever waits here goes on by itself: the open's notice ends no run.
  opening_->disconnect(this);
  opening_->wait(false);
}

bool TMENU_REL::completeStartUp() {
  if (startCompleted_) return !startRefused_;
  startCompleted_ = true;
  // The database client has just set its own handlers of the termination signals.
  TerminationSignals::reclaim();
  const QString message = opening_ ? opening_->message() : QString();
  // Another program on the same database is stuck in the engine.
  if (opening_ && opening_->timedOut()) endAfterStuckOpen(message);
  const bool open = opening_ && opening_->database().isOpen();
  reportDatabaseOpened(open);
  if (!open && message == uxa::db::databaseInUseMessage()) {
    // Another copy of the program holds the file: there is nothing to log in to.
    showError(message);
    startRefused_ = true;
    return false;
  }
  if (!open) connectionError_ = message;
  lerAnoLetivo();
  return true;
}

void TMENU_REL::showLetterhead() {
  timbre_->clear();
  uxa::richtext::readRtf(context().timbre, timbre_->document());
  // The letterhead is shown centred.
  QTextCursor cursor(timbre_->document());
  cursor.select(QTextCursor::Document);
  QTextBlockFormat centred;
  centred.setAlignment(Qt::AlignHCenter);
  cursor.mergeBlockFormat(centred);
}

void TMENU_REL::lerAnoLetivo() {
  QString error;
  QStringList years;
  if (connectionError_.isEmpty()) {
    years = schoolYears(context().db(), &error);
    if (!error.isEmpty()) {
      // A database that opens but cannot be read (damaged, not ours) is no
      // database to log in to: the login says so instead of offering an empty year.
      connectionError_ = uxa::db::describeError(error) + QLatin1Char('\n') + error;
      showError(connectionError_);
    }
  } else {
    // The year query is the first to need the database: say once why it cannot.
    showError(connectionError_);
  }
  year_->blockSignals(true);
  year_->clear();
  year_->addItems(years);
  const QString current = QString::number(QDate::currentDate().year());
  bool damaged = false;
  const QString wanted = readYearFile(workDir_, current, &damaged);
  year_->setCurrentIndex(yearIndex(years, wanted));
  year_->blockSignals(false);
  if (damaged)
    showWarning(QStringLiteral("O arquivo ano.txt da pasta %1 está vazio ou danificado: o ano letivo da última "
                               "sessão não pôde ser lido e o ano %2 foi aberto. Confira o ano antes de digitar.")
                    .arg(QDir::toNativeSeparators(workDir_), year_->currentText().isEmpty() ? wanted
                                                                                              : year_->currentText()));
  yearChanged();
}

void TMENU_REL::yearChanged() { context().year = year_->currentText(); }

bool TMENU_REL::event(QEvent* ev) {
  if (ev->type() == QEvent::WindowActivate) {
    // A message box closing gives the activation back: the open screen keeps its title.
    if (!busy_) setTitle(kMainTitle);
    if (!context().loginExibido) {
      // After the activation has been handled: the login is modal.
      QMetaObject::invokeMethod(this, &TMENU_REL::openLogin, Qt::QueuedConnection);
      context().loginExibido = true;
    }
  }
  return QMainWindow::event(ev);
}

void TMENU_REL::openLogin() { logIn(); }

bool TMENU_REL::logIn() {
  context().loginExibido = true;
  // The dialog may finish after a test's runner returned: the answer outlives this call.
  auto accepted = std::make_shared<bool>(false);
  auto* dialog = new Tfrmpsw(this);
  connect(dialog, &Tfrmpsw::leaveProgram, this, &TMENU_REL::terminateNow);
  // The engine's first open takes the processor the login needs to be drawn
  // (and the dynamic loader's lock, for its libraries): it begins once the
  // login is on the screen, and the secretary types while it runs.
  if (opening_) connect(dialog, &Tfrmpsw::drawn, opening_, &DatabaseOpening::start);
  if (!isVisible()) {
    // Shown before the main window, and perhaps with no window manager to place it.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      dialog->adjustSize();
      dialog->move(screen->availableGeometry().center() - dialog->rect().center());
    }
  }
  connect(dialog, &QDialog::finished, this, [this, dialog, accepted](int result) {
    *accepted = result == QDialog::Accepted;
    loginClosed(dialog->tentativasLogin());
  });
  uxa::runModal(dialog);
  return *accepted && !terminating_ && !shutdownDone_;
}

void TMENU_REL::setUnitLabel(const QString& text) {
  luni_->setText(text);
  context().unitLabel = text;
}

void TMENU_REL::unitSaved(const SavedUnit& unit) {
  if (unit.code != context().unitCode()) return;
  setUnitLabel(unit.code + QStringLiteral(" - ") + unit.name);
  setUnitLogo(unit.logo);
  context().timbre = unit.letterhead;
  showLetterhead();
}

void TMENU_REL::setUnitLogo(const QByteArray& picture) {
  QImage image;
  image.loadFromData(picture);
  context().logo = image;
  logo_->setPixmap(QPixmap::fromImage(image));
}

void TMENU_REL::setSchoolModel(int model) {
  context().modeloEscola = model;
  if (model == 3)
    if (QAction* a = actions_.value(QStringLiteral("dochCN")))
      a->setVisible(a->property("available").toBool());
  showFilledMenus();
}

void TMENU_REL::setYearEditable(bool editable) { year_->setEnabled(editable); }

void TMENU_REL::setLoggedUser(const QString& name, const QDate& date) {
  context().usuarioLogado = name;
  lUser_->setText(QStringLiteral("Usuário:") + name + QStringLiteral(" - ") +
                  date.toString(QStringLiteral("dd/MM/yyyy")));
}

void TMENU_REL::loginClosed(int failedAttempts) {
  if (failedAttempts >= 3) close();
  const QString y = year_->currentText().trimmed();
  if (y.isEmpty() || y.size() != 4) {
    const int i = year_->findText(QString::number(QDate::currentDate().year()));
    if (i >= 0) year_->setCurrentIndex(i);
  }
}

void TMENU_REL::terminateNow() {
  // "Sair" leaves no year file, but the wrong passwords typed before it stay
  // in the run log: leaving is no way to guess without a trace.
  if (!context().memolog.isEmpty()) shutdown(true, false);
  terminating_ = true;
  if (terminate_) terminate_();
}

void TMENU_REL::endRun() {
  // A run that never got past the login leaves no run log, unless wrong
  // passwords were typed there.
  shutdown(!context().usuarioLogado.isEmpty() || !context().memolog.isEmpty());
  terminating_ = true;
  close();
}

void TMENU_REL::runEntry(const MenuEntry& entry) {
  switch (entry.way) {
    case OpenWay::CloseMain:
      close();
      return;
    case OpenWay::Repair:
      runRepair();
      return;
    case OpenWay::Generic:
    case OpenWay::Direct: {
      DockFrame frame;
      frame.owner = this;
      frame.area = dock_;
      frame.setBusy = [this](bool busy) { setBusy(busy); };
      setDockFrame(frame);
      placeDock();
      openEntry(entry, this);
      return;
    }
    case OpenWay::None:
      return;
  }
}

// A fixed correction of one student's transcript rows, kept for the office:
// only with the right to the transcript grades, after a confirmation, for the
// logged-in unit, in one transaction; success is said only after the commit.
void TMENU_REL::runRepair() {
  if (!verificaAcesso(programCode(7, QStringLiteral("Manutenção (Campos/dados)")))) return;
  if (!askYesNo(QStringLiteral("Alterar o RGM 06521 para 06660 nos dados do histórico desta unidade?")))
    return;
  QSqlDatabase db = context().db();
  const QString unit = context().unitCode();
  QString error;
  const bool ok = uxa::db::runInTransaction(db, [&](QString* err) {
    if (!uxa::db::execute(db, QStringLiteral("UPDATE UXADOUT SET OUTNUMMAT = ? WHERE OUTNUMMAT = ? AND OUTNUMUNI = ?"),
                          {QStringLiteral("06660"), QStringLiteral("06521"), unit}, err)) {
      *err = QStringLiteral("erro arq escolas");
      return false;
    }
    if (!uxa::db::execute(db, QStringLiteral("UPDATE UXADNOT SET NOTNUMMAT = ? WHERE NOTNUMMAT = ? AND NOTNUMUNI = ?"),
                          {QStringLiteral("06660"), QStringLiteral("06521"), unit}, err)) {
      *err = QStringLiteral("erro arq notas");
      return false;
    }
    return true;
  }, &error);
  if (ok)
    showInfo(QStringLiteral("dados histórico rgm: 06660  alterados"));
  else
    showError(error.startsWith(QLatin1String("erro arq")) ? error : QStringLiteral("erro ao conectar"));
}

void TMENU_REL::placeDock() {
  QWidget* central = centralWidget();
  if (central->layout()) central->layout()->activate();
  const int top = titulo_->y() + 70;
  const int bar = dock_->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  dock_->setGeometry(2, top, qMin(790 + bar, qMax(central->width() - 2, 0)), qMax(central->height() - top, 0));
  fitDockedForms();
}

bool TMENU_REL::eventFilter(QObject* watched, QEvent* event) {
  if (watched == centralWidget() && event->type() == QEvent::Resize) placeDock();
  return QMainWindow::eventFilter(watched, event);
}

void TMENU_REL::setBusy(bool busy) {
  busy_ = busy;
  menuBar()->setEnabled(!busy);
  strip_->setEnabled(!busy);
  titulo_->setEnabled(!busy);
}

void TMENU_REL::openMenuBar() {
  if (busy_) return;
  for (QAction* a : menuBar()->actions())
    if (a->isVisible() && a->isEnabled() && a->menu()) {
      menuBar()->setActiveAction(a);
      return;
    }
}

void TMENU_REL::mouseMoveEvent(QMouseEvent* event) {
  // While a form is open its program's title stays.
  if (!busy_) setTitle(kMainTitle);
  QMainWindow::mouseMoveEvent(event);
}

void TMENU_REL::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Down:
      focusNextChild();
      return;
    case Qt::Key_Up:
      focusPreviousChild();
      return;
    default:
      QMainWindow::keyPressEvent(event);
  }
}

void TMENU_REL::closeEvent(QCloseEvent* event) {
  // A screen holding typed values asks first; "Não" keeps the program and the values.
  if (!terminating_ && !closeDockedForms()) {
    event->ignore();
    return;
  }
  if (!terminating_) shutdown();
  event->accept();
}

void TMENU_REL::shutdown(bool keepRunLog, bool keepYear) {
  if (shutdownDone_) return;
  shutdownDone_ = true;
  // A signal at the login may come while the database still opens: the
  // connection is closed once it has. Nobody chose a year then: ano.txt is
  // kept as it is.
  settleOpening();
  WorkingContext& ctx = context();
  QString y = year_->currentText();
  if (y.trimmed().isEmpty()) y = QString::number(QDate::currentDate().year());
  QString yearError;
  // The year of the last session stays in the file when the disk does not
  // take the new one: the run log tells why the next start opens it.
  if (startCompleted_ && keepYear && !writeYearFile(workDir_, y, &yearError)) ctx.memolog << yearError;
  memolog_->setPlainText(ctx.memolog.join(QLatin1Char('\n')));
  // From here the database's steps have the end's deadline: a server that
  // does not answer holds a statement inside the client library for good,
  // and the program then ends without it (core/shell/ending.h), the run log
  // unwritten.
  uxa::db::beginEnd();
  if (keepRunLog && ctx.db().isOpen()) {
    QString unit = ctx.unitLabel.left(2);
    if (unit.trimmed().isEmpty()) unit = QStringLiteral(" ");
    uxa::db::runWithinEndDeadline([db = ctx.db(), unit, user = ctx.usuarioLogado, memo = ctx.memolog,
                                   now = QDateTime::currentDateTime()] { writeRunRecord(db, unit, user, memo, now); });
  }
  // Last, once the year file and the run log are written: a stuck engine may
  // keep the detach for good, and the program then ends without it.
  uxa::db::closeDatabaseWithin(ctx.connectionName);
}

}  // namespace uxa::core

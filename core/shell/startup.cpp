#include "core/shell/startup.h"

#include "core/accesstrace.h"

#include <QCoreApplication>
#include <QDir>
#include <QIcon>
#include <QStandardPaths>
#include <QLibraryInfo>
#include <QTranslator>
#include <QFile>
#include <QRegularExpression>
#include <QEventLoop>
#include <QSqlDriver>
#include <QThread>
#include <cstdio>
#include <csignal>
#include <pthread.h>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "core/shell/termination.h"
#include "platform/db/engineroot.h"
#include "platform/db/lockfolder.h"
#include "platform/db/sql.h"
#include "platform/files/files.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"

#include <unistd.h>

namespace uxa::core {

QString missingDisplayMessage(const QProcessEnvironment& environment, const QStringList& arguments) {
  for (const char* variable : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (!environment.value(QString::fromLatin1(variable)).isEmpty()) return QString();
  if (arguments.contains(QStringLiteral("-platform"))) return QString();
  return QStringLiteral(
      "uxa: o UXA precisa de uma sessão gráfica (X11 ou Wayland) e nenhuma foi encontrada: "
      "as variáveis DISPLAY e WAYLAND_DISPLAY estão vazias.\n"
      "Abra o programa na sessão gráfica do computador (ou por \"ssh -X\"); sem uma, "
      "numa tela virtual: xvfb-run -a ./run.sh (veja o README).\n");
}

namespace {
// Long work (runningwork.h) begins only while the disk of the embedded
// engine's shared files has the room they may still take: their blocks are
// reserved anew (a file the engine made since) and the room is measured.
void checkEngineRoomBeforeWork(const db::ConnectionSettings& settings) {
  if (settings.isRemote()) return;
  setWorkCheck([] {
    const QString folder = db::engineLockFolder();
    db::reserveEngineFiles(folder);
    return db::lockFolderRoomMessage(folder);
  });
}
// A database made by an earlier version gets what this one counts guesses
// on. A database that cannot take it now (another program holds the table)
// still opens: the guesses then say why they are not answered.
void bringUpToDate(QSqlDatabase db) {
  if (!db.isOpen()) return;
  QString error;
  if (!prepareGuessTables(db, &error))
    std::fprintf(stderr, "uxa: as colunas das tentativas de senha não puderam ser criadas: %s\n", qPrintable(error));
}

}  // namespace

QSqlDatabase openProgramDatabase(const db::ConnectionSettings& settings, const QString& connectionName,
                                 QString* message) {
  checkEngineRoomBeforeWork(settings);
  QString text;
  bool timedOut = false;
  QSqlDatabase db = db::openDatabase(settings, connectionName, &text, &timedOut);
  if (timedOut) endAfterStuckOpen(text);
  bringUpToDate(db);
  if (message) *message = text;
  return db;
}

void endAfterStuckOpen(const QString& message) {
  showError(message);
  ::_exit(1);
}

struct DatabaseOpening::State {
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;                     // under mutex
  DatabaseOpening* receiver = nullptr;  // under mutex; cleared when it goes
  QString message;
  bool timedOut = false;
};

DatabaseOpening::DatabaseOpening(const db::ConnectionSettings& settings, const QString& connectionName,
                                 QObject* parent)
    : QObject(parent), state_(std::make_shared<State>()), settings_(settings), connectionName_(connectionName) {
  state_->receiver = this;
}

void DatabaseOpening::start() {
  if (started_) return;
  started_ = true;
  // The engine reads these from the environment: set here, in the thread that
  // runs the windows, and not by the open's thread while a window reads it.
  if (!settings_.isRemote()) {
    db::prepareEmbeddedEngine();
    db::useLockFolderFor(settings_.database);
  }
  checkEngineRoomBeforeWork(settings_);
  // The database client sets handlers of its own for the termination signals early
  // in its first open, and a signal they took would shut the engine down
  // under the open (the process then crashes, or its end never returns).
  // Until the open has ended and the program's handlers are back, this
  // thread and every thread started from here (the open's, the engine's)
  // hold the signals: a termination that comes meanwhile is handled once the
  // open has ended, at most at its deadline; in the program, the end's guard
  // takes it at once and ends the process within the end's deadline
  // (guardEndDeadline, termination.h), the open still waiting or not.
  sigset_t ending;
  sigemptyset(&ending);
  for (int signal : kTerminationSignals) sigaddset(&ending, signal);
  sigset_t before;
  pthread_sigmask(SIG_BLOCK, &ending, &before);
  sigemptyset(&held_);
  for (int signal : kTerminationSignals)
    if (!sigismember(&before, signal)) sigaddset(&held_, signal);
  QThread* const taker = QThread::currentThread();
  std::thread([state = state_, settings = settings_, connectionName = connectionName_, taker] {
    QString message;
    bool timedOut = false;
    {
      QSqlDatabase db = db::openDatabase(settings, connectionName, &message, &timedOut);
      bringUpToDate(db);
      if (db.isOpen()) db.driver()->moveToThread(taker);
    }
    // The database client set its own handlers of the termination signals in
    // its first open: taken back before any thread takes a signal again.
    TerminationSignals::reclaim();
    std::lock_guard<std::mutex> lock(state->mutex);
    state->message = message;
    state->timedOut = timedOut;
    state->done = true;
    state->ended.notify_all();
    if (state->receiver)
      QMetaObject::invokeMethod(state->receiver, &DatabaseOpening::deliver, Qt::QueuedConnection);
  }).detach();
}

DatabaseOpening::~DatabaseOpening() {
  std::lock_guard<std::mutex> lock(state_->mutex);
  state_->receiver = nullptr;
}

void DatabaseOpening::deliver() {
  if (delivered_) return;
  delivered_ = true;
  // The program's handlers are back (the open's thread took them back): a
  // signal held meanwhile is taken now.
  TerminationSignals::reclaim();
  pthread_sigmask(SIG_UNBLOCK, &held_, nullptr);
  emit finished();
}

bool DatabaseOpening::wait(bool events) {
  if (delivered_) return true;
  start();
  if (events) {
    QEventLoop loop;
    connect(this, &DatabaseOpening::finished, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return delivered_;
  }
  {
    std::unique_lock<std::mutex> lock(state_->mutex);
    state_->ended.wait(lock, [this] { return state_->done; });
  }
  deliver();
  return true;
}

QSqlDatabase DatabaseOpening::database() const { return QSqlDatabase::database(connectionName_, false); }

QString DatabaseOpening::message() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->message;
}

bool DatabaseOpening::timedOut() const {
  std::lock_guard<std::mutex> lock(state_->mutex);
  return state_->timedOut;
}

QStringList schoolYears(QSqlDatabase db, QString* error) {
  QStringList years;
  uxa::db::forEachRow(db, QStringLiteral("SELECT PARDATLET FROM UXADPAR WHERE PARNUMUNI = ? ORDER BY PARDATLET"),
                      {QStringLiteral("01")},
                      [&](const uxa::db::RowReader& row) { years << row.text(0).trimmed(); }, error);
  return years;
}

QString readYearFile(const QString& dir, const QString& currentYear, bool* damaged) {
  if (damaged) *damaged = false;
  const QString path = QDir(dir).filePath(QStringLiteral("ano.txt"));
  QFile f(path);
  if (!f.exists()) {
    writeYearFile(dir, currentYear);
    return currentYear;
  }
  // A year is four digits: nothing beyond the first short line is read.
  const QString line = QString::fromLatin1(uxa::readFirstLine(path, 64)).trimmed();
  static const QRegularExpression fourDigits(QStringLiteral("^[0-9]{4}$"));
  if (fourDigits.match(line).hasMatch()) return line;
  if (damaged) *damaged = true;
  return currentYear;
}

bool writeYearFile(const QString& dir, const QString& year, QString* error) {
  return uxa::writeWholeFile(QDir(dir).filePath(QStringLiteral("ano.txt")), year.toLatin1() + "\r\n", error);
}

int yearIndex(const QStringList& years, const QString& year) {
  // Every item is searched: a year past the twenty-first stays reachable.
  return int(years.indexOf(year.trimmed()));
}

QString emptyRunLogText(const QDateTime& now) {
  return QStringLiteral("Não houve ocorrência ") + now.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"));
}

bool writeRunLog(QSqlDatabase db, const QString& unitCode, const QString& user,
                 const QStringList& memo, const QDateTime& now, QString* error) {
  QString text = memo.join(QStringLiteral("\r\n"));
  if (text.trimmed().isEmpty()) text = emptyRunLogText(now);
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS) "
                                         "VALUES (?, ?, ?, ?)"),
                          {unitCode, user, now, text}, error);
}

bool installPortugueseTranslations() {
  const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
  bool loaded = false;
  for (const char* name : {"qtbase_pt_BR", "qt_pt_BR"}) {
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QString::fromLatin1(name), folder)) {
      QCoreApplication::installTranslator(translator);
      loaded = true;
    } else {
      delete translator;
    }
  }
  return loaded;
}

QString toolbarIconTheme() { return QStringLiteral("Tango"); }

void useToolbarIconTheme() {
  QStringList paths = QIcon::themeSearchPaths();
  for (const QString& dir :
       QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, QStringLiteral("icons"),
                                 QStandardPaths::LocateDirectory))
    if (!paths.contains(dir)) paths << dir;
  QIcon::setThemeSearchPaths(paths);
  // The program's own look on every desktop: a desktop theme of symbolic icons
  // would not have the pictures the toolbar needs.
  QIcon::setThemeName(toolbarIconTheme());
}

}  // namespace uxa::core

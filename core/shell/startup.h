#pragma once
// Start-up and shutdown steps that need no window: the database's open, the
// year file, the choice of the year, the run-log row.
#include <QDateTime>
#include <QObject>
#include <QProcessEnvironment>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <csignal>
#include <memory>

#include "platform/db/connection.h"

namespace uxa::core {

// What the program says on stderr, and ends, when it starts without a
// graphical session (a root shell over SSH): no DISPLAY, no WAYLAND_DISPLAY,
// no QT_QPA_PLATFORM and no "-platform" argument. Empty when there is one.
// Checked before the application object exists: Qt itself would abort with
// an English message that suggests reinstalling the program.
QString missingDisplayMessage(const QProcessEnvironment& environment, const QStringList& arguments);

// Opens the program's database (db::openDatabase). When the open runs past
// its deadline, another program on the same database is stuck in the engine:
// shows the deadline message (platform/messages) and ends the process at once
// with status 1 (_exit), since a normal exit would wait on the same engine.
// Any other failure comes back as `message`, as openDatabase gives it.
QSqlDatabase openProgramDatabase(const db::ConnectionSettings& settings, const QString& connectionName,
                                 QString* message);
// Shows the message of an open past its deadline and ends the process at once
// with status 1 (_exit): a normal exit would wait on the stuck engine.
[[noreturn]] void endAfterStuckOpen(const QString& message);

// The program database's open, run in a thread of its own once the login is
// on the screen (start()), so that the engine's first open, most of a start,
// neither delays the login nor takes the processor it needs to be drawn. It
// is db::openDatabase as it is (its deadline, its messages), the connection
// handed to the thread that began it. The engine's environment (its root,
// the lock folder) is set in that thread before the open begins, never
// beside a running window. The termination signals are held while the open runs
// (see start()): the run then ends as termination.h says.
class DatabaseOpening : public QObject {
  Q_OBJECT
 public:
  // Nothing runs yet: the open begins with start() (or with the first wait).
  DatabaseOpening(const db::ConnectionSettings& settings, const QString& connectionName, QObject* parent = nullptr);
  ~DatabaseOpening() override;

  // Begins the open in its thread; once.
  void start();

  // True once the open has ended and finished() has been emitted.
  bool isFinished() const { return delivered_; }
  // Waits until the open has ended (at most its deadline) and finished() has
  // been emitted. With `events`, the wait runs a loop that takes no user input
  // but delivers everything else (the notifier of a termination signal): it
  // returns false when something ended that loop first (QCoreApplication::exit).
  // Without, it blocks.
  bool wait(bool events);

  // The outcome, once finished: the open database or an invalid one, the
  // message of openDatabase, and whether it ran past its deadline.
  QSqlDatabase database() const;
  QString message() const;
  bool timedOut() const;

 signals:
  void finished();

 private:
  struct State;
  void deliver();
  std::shared_ptr<State> state_;
  db::ConnectionSettings settings_;
  QString connectionName_;
  bool started_ = false;
  bool delivered_ = false;
  sigset_t held_{};  // the termination signals this object holds until the open has ended
};

// The school years of the year box: PARDATLET of unit "01", in order.
QStringList schoolYears(QSqlDatabase db, QString* error = nullptr);

// The year of "ano.txt" in `dir`; when the file is missing it is created
// holding `currentYear`. A file that holds no four-digit year (empty, cut,
// garbled) gives `currentYear`, and `damaged` says so: the secretary is told
// which year opened instead of the one the file should have named.
QString readYearFile(const QString& dir, const QString& currentYear, bool* damaged = nullptr);
// Rewrites "ano.txt" with `year` as its only line, whole or not at all: the
// file that was there stays when the disk does not take the new one. False,
// with the reason as the secretary reads it, then.
bool writeYearFile(const QString& dir, const QString& year, QString* error = nullptr);

// Index of `year` in `years`, or -1 when it is not there.
int yearIndex(const QStringList& years, const QString& year);

// "Não houve ocorrência " + date and time, for a run that logged nothing.
QString emptyRunLogText(const QDateTime& now);

// Appends the run's row to UXADLOG: unit code, user, moment and the run log
// (the empty-run text when it holds only blanks). Returns false on failure.
bool writeRunLog(QSqlDatabase db, const QString& unitCode, const QString& user,
                 const QStringList& memo, const QDateTime& now, QString* error = nullptr);

// Loads Debian's Brazilian Portuguese translations of Qt's own dialogs (file,
// print, page set-up, colour, the standard buttons) into the application.
// False when they are not installed (the dialogs then stay in English).
bool installPortugueseTranslations();

// The icon theme of the toolbar (a Debian icon theme with full-colour icons),
// found in the system's icon folders also when the desktop names no theme.
QString toolbarIconTheme();
void useToolbarIconTheme();

}  // namespace uxa::core

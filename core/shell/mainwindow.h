#pragma once
// The main window: owns the connection, opens the login on its first
// activation, carries the numbered menu and toolbar, holds the working
// context, and on closing keeps the school year and the run's log.
#include <QDate>
#include <QMainWindow>
#include <QMap>
#include <functional>

#include "core/shell/login.h"

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QScrollArea;
class QTextEdit;
class QToolButton;

namespace uxa::core {

struct MenuEntry;
struct SavedUnit;
class DatabaseOpening;

class TMENU_REL : public QMainWindow, public LoginHost {
  Q_OBJECT

 public:
  // `workDir`: the working directory (caminho.txt, ano.txt, timbre.rtf ...).
  explicit TMENU_REL(const QString& workDir = QString(), QWidget* parent = nullptr);
  ~TMENU_REL() override;

  // The creation steps: letterhead, connection string and connection, year box.
  // False when caminho.txt is missing or another program holds the database:
  // its message was shown and the program must end.
  bool startUp() { return beginStartUp() && finishStartUp(); }
  // The same in two halves, so that the login is drawn before the database
  // opens: the first reads the letterhead and caminho.txt and prepares the
  // open (false when caminho.txt is missing), which begins in its own thread
  // once the login is drawn (logIn) or something waits for it; the second
  // waits for it (blocking) and fills the year box. When the open ends by
  // itself first, its end runs at once from the event loop (the login's), and
  // a database held by another program ends the run (startRefused()).
  bool beginStartUp();
  bool finishStartUp();
  // Another program held the database: its message was shown and the run ended.
  bool startRefused() const { return startRefused_; }
  void lerAnoLetivo();

  // The login, once per run: main() shows it before the main window, so it
  // shows on any display (a window manager or none); true when a user logged
  // in. False when the user left, three passwords failed or the database is
  // unusable: the program ends without showing the menu.
  bool logIn();
  // The same, for a window shown without it (the first activation calls it).
  void openLogin();

  // What the login sets.
  QWidget* hostWindow() override { return this; }
  void setUnitLabel(const QString& text) override;
  void setUnitLogo(const QByteArray& picture) override;
  void setSchoolModel(int model) override;
  void setYearEditable(bool editable) override;
  void setLoggedUser(const QString& name, const QDate& date) override;
  void loginClosed(int failedAttempts);

  // Ends at once, without the shutdown steps (the login's "Sair"); only
  // wrong passwords typed before it are stored as the run's log.
  void terminateNow();
  // Ends the run for a termination signal, at any moment (the login
  // included) but never under running work: the shutdown steps run without a
  // question (what open forms hold unsaved is not saved; the run log only
  // when a user had logged in or wrong passwords were typed) and the window
  // closes; the caller then ends
  // the event loops.
  void endRun();
  // How the program ends at once (tests replace it).
  void setTerminate(std::function<void()> terminate) { terminate_ = std::move(terminate); }

  QAction* menuAction(const QString& item) const { return actions_.value(item); }
  QToolButton* toolButton(const QString& name) const { return toolButtons_.value(name); }
  QString title() const;
  // The area where program forms are docked.
  QScrollArea* dockArea() const { return dock_; }
  bool shutdownDone() const { return shutdownDone_; }
  // The error of the connection at start, if any.
  QString connectionError() const override { return connectionError_; }
  // Waits for the start's open while it runs, the events of a termination
  // signal still handled; false when the run ends instead.
  bool awaitDatabase() override;

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void buildMenu();
  void buildToolbar(QWidget* strip);
  // A menu shows only while it holds a visible entry.
  void showFilledMenus();
  void runEntry(const MenuEntry& entry);
  void runRepair();
  // Keeps the school year and stores the run log (unless told not to), and
  // closes the connection; once per run.
  void shutdown(bool keepRunLog = true, bool keepYear = true);
  // The start's open has ended: the signals taken back from the database
  // client, its error kept for the login, the year box filled. False when
  // another program holds the database (its message shown). Once per run; a
  // timed-out open shows its message and ends the process (openProgramDatabase).
  bool completeStartUp();
  // Waits, blocking, for an open still running (at most its deadline), so
  // that nothing closes or leaves the engine in the middle of it; the open's
  // end then runs only where the caller asks for it (completeStartUp).
  void settleOpening();
  void setTitle(const QString& text);
  void yearChanged();
  void showLetterhead();
  // A unit was saved: the logged-in unit's label, logo and letterhead follow it.
  void unitSaved(const SavedUnit& unit);
  // Places the dock of program forms in the client area: left 2, title
  // strip + 70, 790 wide (plus its scroll bar), down to the window's bottom.
  void placeDock();
  // The menu, toolbar and title strip are inactive while a form is open.
  void setBusy(bool busy);
  // Opens the menu bar's first menu (F10).
  void openMenuBar();

  QString workDir_;
  QLabel* lmem_ = nullptr;
  QLabel* luni_ = nullptr;
  QLabel* lUser_ = nullptr;
  QComboBox* year_ = nullptr;
  QLabel* logo_ = nullptr;
  QTextEdit* timbre_ = nullptr;
  QPlainTextEdit* memolog_ = nullptr;
  QWidget* titulo_ = nullptr;
  QWidget* strip_ = nullptr;
  QScrollArea* dock_ = nullptr;
  bool busy_ = false;
  QMap<QString, QAction*> actions_;
  QMap<QString, QToolButton*> toolButtons_;
  QMap<QString, QMenu*> menus_;
  std::function<void()> terminate_;
  QString connectionError_;
  DatabaseOpening* opening_ = nullptr;
  bool startCompleted_ = false;
  bool startRefused_ = false;
  bool terminating_ = false;
  bool shutdownDone_ = false;
};

}  // namespace uxa::core

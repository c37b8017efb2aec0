#pragma once
// Wrong passwords and refused programs are on record the moment they happen,
// and guessing a password is slow whatever the program does meanwhile.
//
// Within a unit the password alone identifies a user, so two things are
// guesses: a password typed at the login, and a new password that a password
// screen checks against the other users of its unit (taken or not, the
// answer tells something). Each failure is a row of its own in the run log
// (UXADLOG), committed before the program answers or waits: the unit it
// concerns, the guesses' clock (below), and under LOGUSU a name of its own
// ("(senha incorreta)", "(senha recusada)", "(senha conferida)") that the
// run-log screen lists beside the users. A refused program is a row under
// the user's name. A typed password is never written anywhere.
//
// Guesses are counted where they are made. The login's belong to the desktop
// that typed them, as the database engine sees it (the client's address on a
// server, the machine's name when the engine runs in this program), written
// into each row's line ("Estação:..."). Where the engine runs in this
// program, only this machine opens the file: every wrong password of the
// unit is its own, whatever name the machine gives itself (a name is as easy
// to change as a time zone). A password screen's belong to the
// user who checks, whose name begins the line. A free password given by a
// user who may give passwords (the users screen's right) is no guess: it is
// neither recorded nor waited for; a taken one still is.
//
// The clock of the rows and of their count is one nobody at a desktop moves:
// the server's on a server; where the engine runs in this program, the
// operating system's universal time, never the process's time zone. Rows are
// dated by it (LOGDATA); the line shows the office's time.
//
// The rule, for one kind of guess and one unit, on the rows of the run log
// (so a new start, a kill or a second desktop changes nothing):
// - a failure counts for the delay while it is less than an hour old, and
//   for the lock while it is less than a day old (a row dated ahead of the
//   clock, by a clock set back, counts as written now, up to a day ahead; a
//   row further ahead is a clock gone wrong and is left out);
// - the n-th failure of the hour is answered after 2^(n-1) s, at most a
//   minute; a right password, while the hour holds n failures, waits as the
//   (n+1)-th would, so the answer's time tells nothing. The hour, like the
//   day, is the guesser's: the desktop's at the login, the user's on a screen;
// - once the day holds ten failures of one desktop (of one user on a
//   screen), that desktop (that user) is refused every guess of the kind (a
//   right password too, unchecked) until a quarter of an hour after its
//   newest: from there on one guess a quarter of an hour, about a hundred a
//   day, however many starts try; the other desktops and users go on;
// - guesses of one unit take their turns (its UXADUNI row is held while one
//   is checked and recorded), so two programs guessing at once from one
//   desktop count each other;
// - a failure that cannot be recorded is not answered: the guess is refused.
// The login also ends its turn at the third wrong password of the run, and a
// password screen closes at its third refusal.
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>

namespace uxa::core {

// Guesses in one turn: the third ends the login or closes the screen.
inline constexpr int kGuessesPerTurn = 3;

inline constexpr std::chrono::hours kDelayWindow{1};
inline constexpr std::chrono::hours kLockWindow{24};
inline constexpr int kFailuresBeforeLock = 10;
inline constexpr std::chrono::minutes kLockTime{15};

enum class GuessKind {
  Login,           // a password at the login; a failure is a wrong one
  PasswordScreen,  // a new password checked on "98" or "33"; every check counts but a free
                   // password given by a user who may give passwords
};

// The run-log names (LOGUSU) of the rows of guesses.
QString wrongPasswordName();      // "(senha incorreta)"
QString takenPasswordName();      // "(senha recusada)"
QString checkedPasswordName();    // "(senha conferida)"

// What the run log holds of one kind of guess for one unit and one guesser
// (a desktop at the login, a user on a password screen).
struct GuessRecord {
  int lastHour = 0;  // the guesser's failures within the delay window
  int lastDay = 0;   // the guesser's failures within the lock window
  QDateTime newest;  // the newest of the guesser's (never after now); invalid when none
};

// The delay that answers the n-th failure of the hour (n from 1); none for 0.
std::chrono::milliseconds delayOf(int failures);
// Until when the guesser is refused guesses of the kind; invalid when it is not.
QDateTime lockedUntil(const GuessRecord& record, const QDateTime& now);

// "Senha incorreta <dd/mm/yyyy hh:mm:ss> Unidade:01 Estação:192.168.0.12 Tentativa:2"
QString wrongPasswordLine(const QString& unit, const QString& desktop, int attempt, const QDateTime& moment);
// The desktop a wrong-password line names; empty when it names none.
QString desktopOfLine(const QString& line);
// "<user> Acesso negado <moment> Unidade:01 Programa:098"
QString refusedProgramLine(const QString& user, const QString& unit, int program, const QDateTime& moment);
// "<user> Senha recusada, já utilizada <moment> Unidade:01 Programa:098 Tentativa:1"
QString takenPasswordLine(const QString& user, const QString& unit, int program, int attempt,
                          const QDateTime& moment);
// "<user> Senha conferida, não utilizada <moment> Unidade:01 Programa:098 Tentativa:1"
QString checkedPasswordLine(const QString& user, const QString& unit, int program, int attempt,
                            const QDateTime& moment);

// The sentence of the login's end after its third wrong password.
QString loginEndedMessage();
// The sentence of a password screen closed after its third refused password.
QString passwordScreenClosedMessage();
// The guesser (`who`: the desktop, or the user of a password screen) is
// refused guesses of the kind in the unit until `until`.
QString lockedMessage(GuessKind kind, const QString& unit, const QString& who, const QDateTime& until);
// A guess whose failure could not be recorded is not answered.
QString notRecordedMessage(const QString& error);

// One guess to judge (see judgeGuess).
struct Guess {
  GuessKind kind = GuessKind::Login;
  QString unit;
  // A password screen's: the user who checks, whose guesses these are (the
  // login's are its desktop's, which judgeGuess reads).
  QString user;
  // A password screen's: whether a free password counts as a guess; not for
  // a user who may give passwords.
  bool freeCounts = true;
  // Checks the guess inside the judging transaction: true when it fails (a
  // wrong password, a taken one); false with `error` set when the check
  // itself could not be made.
  std::function<bool(QString* error)> fails;
  // A password screen's run-log line of the check at `moment`, the guesser's
  // n-th of the day; it begins with the user's name. The login's line is
  // wrongPasswordLine.
  std::function<QString(const QDateTime& moment, int attempt, bool failed)> line;
};

struct GuessAnswer {
  enum class Outcome { Right, Wrong, Locked, NotRecorded };
  Outcome outcome = Outcome::NotRecorded;
  std::chrono::milliseconds delay{0};  // to wait before answering
  QDateTime until;                     // Locked: refused until then
  QString who;                         // whose guesses were counted: the desktop or the user
  QString error;                       // NotRecorded: why
};

// Judges a guess in one short transaction: takes the unit's turn, reads the
// guesser's record, refuses when it is locked, checks the guess, and records
// it when it fails (and every check of a password screen that counts);
// committed before it returns. The caller waits `delay` and only then answers.
GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess);

// Reads the record of one kind of guess for one unit and guesser (`who`: the
// desktop, empty for every desktop, or the user of a password screen) at the
// guesses' clock's `now`.
bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who,
                     const QDateTime& now, GuessRecord* record, QString* error = nullptr);

// A moment of the guesses' clock.
struct GuessMoment {
  QDateTime at;     // as the rows are dated and counted (a time without zone, held as UTC)
  QDateTime shown;  // the same moment on the office's clock, for people
  bool oneDesktop = false;  // the engine runs in this program: the unit's logins are all this machine's
};
// Reads the guesses' clock and the desktop this connection comes from, as
// the engine sees it: the client's address on a server (its clock the
// server's), the machine's name when the engine runs in this program (its
// clock the system's universal time). False with the reason when it cannot.
bool readGuessClock(QSqlDatabase db, GuessMoment* now, QString* desktop, QString* error = nullptr);
// A moment of the office's clock as the guesses' rows are dated (for the
// bounds of a search among them); invalid when the clock cannot be read.
QDateTime guessStampOf(QSqlDatabase db, const QDateTime& officeMoment, QString* error = nullptr);
// The database server's clock.
QDateTime serverNow(QSqlDatabase db, QString* error = nullptr);

// Writes one run-log row at once (committed), at the server's moment:
// `line` is given that moment. False with the reason when it cannot.
bool recordRunLogRow(QSqlDatabase db, const QString& unit, const QString& name,
                     const std::function<QString(const QDateTime& moment)>& line, QString* error = nullptr);

// Records a refused program at once, a row under the user's name; a line that
// cannot be written goes to `runLog`, stored with the run's own row at its end.
void recordRefusedProgram(QSqlDatabase db, const QString& user, const QString& unit, int program,
                          QStringList* runLog);

// The wait before an answer.
class GuessWait {
 public:
  // Waits `delay`; false when the run was ended meanwhile.
  using Wait = std::function<bool(std::chrono::milliseconds delay)>;

  // Waits before the caller answers (nothing for no delay). The real wait
  // keeps the window drawn and lets a termination signal end the run; what
  // is typed or clicked meanwhile is dropped, so an impatient Enter is no
  // second guess. False when the run ended meanwhile: answer nothing then.
  bool wait(std::chrono::milliseconds delay);
  // Tests answer on a clock of their own; an empty function restores the real wait.
  void setWait(Wait wait) { wait_ = std::move(wait); }

 private:
  Wait wait_;
};

// The program's one wait, shared by the login and the password screens.
GuessWait& guessWait();

}  // namespace uxa::core

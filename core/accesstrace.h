#pragma once
// Wrong passwords and refused programs are on record the moment they happen,
// and guessing a password is slow whatever the program does meanwhile.
//
// Within a unit the password alone identifies a user, so two things are
// guesses: a password typed at the login, and a new password that a password
// screen checks against the other users of its unit (taken or not, the
// answer tells something). Each failure is a row of its own in the run log
// (UXADLOG), committed before the program answers or waits: the unit it
// concerns, the database server's moment, and under LOGUSU a name of its own
// ("(senha incorreta)", "(senha recusada)", "(senha conferida)") that the
// run-log screen lists beside the users. A refused program is a row under
// the user's name. A typed password is never written anywhere.
//
// The rule, for one kind of guess and one unit, on the rows of the run log
// (so a new start, a kill or a second desktop changes nothing):
// - a failure counts for the delay while it is less than an hour old, and
//   for the lock while it is less than a day old (by the server's clock; a
//   row dated ahead of it, by a clock set back, counts as written now, up to
//   a day ahead; a row further ahead is a clock gone wrong and is left out);
// - the n-th failure of the hour is answered after 2^(n-1) s, at most a
//   minute; a right password, while the hour holds n failures, waits as the
//   (n+1)-th would, so the answer's time tells nothing;
// - once the day holds ten failures, the unit refuses every guess of the kind
//   (a right password too, unchecked) until a quarter of an hour after the
//   newest: from there on one guess a quarter of an hour, about a hundred
//   a day in all, however many desktops or starts try;
// - guesses of one unit take their turns (its UXADUNI row is held while one
//   is checked and recorded), so desktops guessing at once count each other;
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
  PasswordScreen,  // a new password checked on "98" or "33"; every check counts
};

// The run-log names (LOGUSU) of the rows of guesses.
QString wrongPasswordName();      // "(senha incorreta)"
QString takenPasswordName();      // "(senha recusada)"
QString checkedPasswordName();    // "(senha conferida)"

// What the run log holds of one kind of guess for one unit.
struct GuessRecord {
  int lastHour = 0;  // failures within the delay window
  int lastDay = 0;   // failures within the lock window
  QDateTime newest;  // the newest of them (never after now); invalid when none
};

// The delay that answers the n-th failure of the hour (n from 1); none for 0.
std::chrono::milliseconds delayOf(int failures);
// Until when the unit refuses guesses of the kind; invalid when it does not.
QDateTime lockedUntil(const GuessRecord& record, const QDateTime& now);

// "Senha incorreta <dd/mm/yyyy hh:mm:ss> Unidade:01 Tentativa:2"
QString wrongPasswordLine(const QString& unit, int attempt, const QDateTime& moment);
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
// The unit refuses guesses of the kind until `until`.
QString lockedMessage(GuessKind kind, const QString& unit, const QDateTime& until);
// A guess whose failure could not be recorded is not answered.
QString notRecordedMessage(const QString& error);

// One guess to judge (see judgeGuess).
struct Guess {
  GuessKind kind = GuessKind::Login;
  QString unit;
  // Checks the guess inside the judging transaction: true when it fails (a
  // wrong password, a taken one); false with `error` set when the check
  // itself could not be made.
  std::function<bool(QString* error)> fails;
  // The run-log line of the guess at `moment`, the n-th of the day.
  std::function<QString(const QDateTime& moment, int attempt, bool failed)> line;
};

struct GuessAnswer {
  enum class Outcome { Right, Wrong, Locked, NotRecorded };
  Outcome outcome = Outcome::NotRecorded;
  std::chrono::milliseconds delay{0};  // to wait before answering
  QDateTime until;                     // Locked: refused until then
  QString error;                       // NotRecorded: why
};

// Judges a guess in one short transaction: takes the unit's turn, reads its
// record, refuses when it is locked, checks the guess, and records it when
// it fails (and every check of a password screen); committed before it
// returns. The caller waits `delay` and only then answers.
GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess);

// Reads the record of one kind of guess for one unit at the server's `now`.
bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QDateTime& now,
                     GuessRecord* record, QString* error = nullptr);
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

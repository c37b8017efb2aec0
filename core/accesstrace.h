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
// that typed them: a known desktop (below) by its mark, any other as the
// database engine sees it (the client's address on a server, the machine's
// name when the engine runs in this program). Each row says whose it was
// (LOGQUEM, counted on the index, never by reading the lines) and its line
// names the desktop ("Estação:..."), in characters the database's WIN1252
// holds (desktopWord), so that no name keeps a guess off the record. Where
// the engine runs in this program, only this machine opens the file: every
// wrong password of the unit from a desktop not known is its own, whatever
// name the machine gives itself. A password screen's guesses belong to the
// user who checks, whose name begins the line.
//
// A known desktop is one where the right password of the unit was given in
// the last kKnownDesktopDays days: it keeps a random mark in an owner-only
// file of its working folder, and the database keeps the mark's SHA-256
// digest (UXADEST) with the moment of that password and the moment it
// became known. Its guesses are counted by its mark whatever address it
// comes from, so that guesses from its address by anyone else (a NAT, the
// server's own machine) neither slow nor lock it. A unit gains known
// desktops at a bounded pace: at most kNewKnownDesktops new ones (or known
// again after their days ran out) in any kNewKnownDesktopDays days; a right
// password beyond that logs in, and its desktop stays not known, saying so.
//
// One clock for every row of the run log and for the count: the office's,
// which nobody at a desktop moves: the server's on a server; where the engine
// runs in this program, the system's own time zone (the one the machine is
// set to, never the process's TZ). A row's line, its LOGDATA and the run-log
// screen tell the same moment.
//
// The rule, for one kind of guess and one unit, on the rows of the run log
// (so a new start, a kill or a second desktop changes nothing):
// - every guess is on record before it is checked, and no guess holds
//   anything another desktop waits for. A guesser that its failures on
//   record refuse (its own count, a ceiling) is refused from a read, and
//   writes nothing. Any other guess writes its row in a short transaction of
//   its own and commits it, then is counted again with every other row of
//   the guesser, a check still under way (LOGVEZ set) as a failure: free so,
//   its password is compared; locked by the failures on record alone, it is
//   refused unchecked and its row stays. Between the two the checks under
//   way before it decide: it draws its turn and waits for them to end (at
//   most until they are kCheckTime old: a check cut off, killed or frozen
//   counts as a failure then). So guesses made at once count each other, no
//   password is compared without its row, no more are compared than the
//   bounds allow, and a desktop frozen or cut off at any moment of its guess
//   keeps no other out. The row of a right password is then taken away
//   again (a right password is no failure); a screen's row then says
//   whether the password was taken, and a free password given by a user who
//   may give passwords (the users screen's right) leaves none and is not
//   waited for. A guess whose row cannot be written is refused unchecked;
//   one whose check cannot be made stays on record, refused;
// - a failure counts for the delay while it is less than an hour old, and
//   for the lock while it is less than a day old (a row dated ahead of the
//   clock, by a clock set back, counts as written now, up to a day ahead; a
//   row further ahead is a clock gone wrong and is left out);
// - the n-th failure of the hour is answered after 2^(n-1) s, at most a
//   minute; a right password, while the hour holds n failures, waits as the
//   (n+1)-th would, so the answer's time tells nothing. A check under way
//   is no failure of the hour yet: guesses at once, right passwords above
//   all, do not slow each other. The hour, like the
//   day, is the guesser's: the desktop's at the login, the user's on a screen;
// - once the day holds ten failures of one desktop (of one user on a
//   screen), that desktop (that user) is refused every guess of the kind (a
//   right password too, unchecked) until a quarter of an hour after its
//   newest: from there on one guess a quarter of an hour, about a hundred a
//   day, however many starts try; the other desktops and users go on;
// - the unit's two ceilings, so that no address, mark or working folder
//   widens what the unit answers: once the last day holds kSchoolCeiling
//   wrong passwords from desktops that are not known, such a desktop is
//   refused every login until the oldest of those is a day old (where the
//   engine runs in this program the machine's own count already bounds
//   them); once it holds kKnownCeiling wrong passwords from known desktops,
//   a known desktop is refused every login while its own day holds a wrong
//   password: one whose day is clear still logs in (each known desktop adds
//   at most one answer a day past the ceiling, and the pace bounds how many
//   there are). Known desktops never meet the first ceiling, nor the others
//   the second.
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
// How long a check of a password may be under way: a row still checked
// after it is a guess cut off, and counts as a failure.
inline constexpr std::chrono::seconds kCheckTime{2};
// Wrong passwords from desktops not known of a unit in a day beyond which
// only known desktops log in.
inline constexpr int kSchoolCeiling = 300;
// Wrong passwords from known desktops of a unit in a day beyond which only
// known desktops without a wrong password of their own in the day log in.
inline constexpr int kKnownCeiling = 300;
// How long a desktop stays known after the right password was given there.
inline constexpr int kKnownDesktopDays = 90;
// The pace at which a unit gains known desktops: at most kNewKnownDesktops
// in any kNewKnownDesktopDays days.
inline constexpr int kNewKnownDesktops = 10;
inline constexpr int kNewKnownDesktopDays = 30;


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

// "Senha incorreta <dd/mm/yyyy hh:mm:ss> Unidade:01 Estação:192.168.0.12 Tentativa:2"; a
// known desktop's also names its mark's tag: "... Estação:192.168.0.12 Marca:1a2b3c4d5e6f Tentativa:2".
QString wrongPasswordLine(const QString& unit, const QString& desktop, int attempt, const QDateTime& moment,
                          const QString& markTag = QString());
// The desktop a wrong-password line names; empty when it names none.
QString desktopOfLine(const QString& line);
// A desktop's name as a row holds it: one word of at most 60 characters, in
// characters the database's WIN1252 holds: blanks and what does not print
// are left out, and any other character (and "#", which begins a known
// desktop's tag) is written "\u" and four hex digits ("\U" and eight
// beyond them); "?" for a name left empty. A word is its own word.
QString desktopWord(const QString& name);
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
// The guesser (`who`: the desktop as the machine calls it, or the user of a
// password screen) is refused guesses of the kind in the unit until `until`.
QString lockedMessage(GuessKind kind, const QString& unit, const QString& who, const QDateTime& until);
// A known desktop, named by its mark's tag, is refused logins until `until`.
QString knownDesktopLockedMessage(const QString& unit, const QString& markTag, const QDateTime& until);
// The unit's ceiling: desktops not known are refused logins until `until`.
QString schoolLockedMessage(const QString& unit, const QDateTime& until);
// The known desktops' ceiling: those with a wrong password of their own in
// the day are refused logins until `until`.
QString knownCeilingMessage(const QString& unit, const QDateTime& until);
// A guess whose row could not be written is not checked.
QString notRecordedMessage(const QString& error);
// A guess on record whose check could not be made.
QString notCheckedMessage(const QString& error);
// This desktop was not made known to the unit: `reason` says why (its mark
// could not be written, the pace, the database).
QString desktopNotKnownMessage(const QString& unit, const QString& reason);
// The reason a right password's desktop is not made known: the unit gained
// its new known desktops of the pace already.
QString knownDesktopsPaceMessage();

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
  // The login's: the digest of this desktop's mark (readDesktopMark); empty
  // when it has none.
  QString mark;
  // Checks the guess once its row is on record: true when it fails (a wrong
  // password, a taken one); false with `error` set when the check itself
  // could not be made. It is called only for a guess on record.
  std::function<bool(QString* error)> fails;
  // A password screen's run-log line of the check at `moment`, the guesser's
  // n-th of the day; it begins with the user's name. The login's line is
  // wrongPasswordLine.
  std::function<QString(const QDateTime& moment, int attempt, bool failed)> line;
};

struct GuessAnswer {
  // NotRecorded: its row could not be written, and it was not checked;
  // NotChecked: on record, but the check could not be made.
  enum class Outcome { Right, Wrong, Locked, NotRecorded, NotChecked };
  Outcome outcome = Outcome::NotRecorded;
  std::chrono::milliseconds delay{0};  // to wait before answering
  QDateTime until;                     // Locked: refused until then
  bool ceiling = false;                // Locked by a ceiling of the unit, not by the guesser's own count
  QString who;                         // the desktop (its address or name) as its rows name it, or the user
  QString name;                        // the desktop as the machine calls it (its messages say so), or the user
  QString mark;                        // a known desktop's tag (whose guesses were counted); empty for others
  QString error;                       // NotRecorded, NotChecked: why
};

// What the secretary reads of a guess refused (Locked, NotRecorded, NotChecked).
QString refusalMessage(GuessKind kind, const QString& unit, const GuessAnswer& answer);

// Judges a guess: refuses it from a read when the guesser is locked;
// otherwise writes the guess's row and commits it, counts again with it and
// only then checks the guess, and takes the row of a right password away
// again (see the rule above). The caller waits `delay` and only then answers.
GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess);

// Reads the record of one kind of guess for one unit and guesser (`who`: the
// rows' LOGQUEM, empty for every row of the kind) at the office clock's `now`.
bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who,
                     const QDateTime& now, GuessRecord* record, QString* error = nullptr);
// Until when the unit's ceiling refuses desktops not known; invalid when it does not.
bool readSchoolCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, QDateTime* until,
                       QString* error = nullptr);
// Until when the known desktops' ceiling refuses those with a wrong password
// of their own in the day; invalid when it does not.
bool readKnownCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, QDateTime* until,
                      QString* error = nullptr);

// A moment of the office clock.
struct GuessMoment {
  QDateTime at;             // as the rows are dated, written and counted (a time without zone, held as UTC)
  bool oneDesktop = false;  // the engine runs in this program: the unit's logins are all this machine's
  QString name;             // the desktop as the engine sees it, as the machine calls it (its rows hold desktopWord)
};
// Reads the office clock and the desktop this connection comes from, as the
// engine sees it: the client's address on a server (the clock the server's),
// the machine's name when the engine runs in this program (the clock the
// system's time zone's). False with the reason when it cannot.
bool readGuessClock(QSqlDatabase db, GuessMoment* now, QString* desktop, QString* error = nullptr);
// Tests name this machine as a process given another host name sees it
// (where the engine runs in this program); an empty name restores the real one.
void setMachineNameForTests(const QString& name);

// The file of this desktop's mark, in its working folder.
QString desktopMarkFileName();  // "estacao.chave"
// The SHA-256 digest (hex) of the mark kept in `dir`; empty when there is none
// (or what stands there is no mark, or no regular file).
QString readDesktopMark(const QString& dir);
// The digest of the mark of `dir`, made (random, owner-only) when there is
// none; empty with the reason when it cannot be written.
QString makeDesktopMark(const QString& dir, QString* error = nullptr);
// What a known desktop's rows hold under LOGQUEM and its lines name: a tag
// drawn from the digest, which tells nothing of it.
QString markTag(const QString& digest);
// Whether the desktop of `digest` is known in the unit at `now`.
bool isKnownDesktop(QSqlDatabase db, const QString& unit, const QString& digest, const QDateTime& now, bool* known,
                    QString* error = nullptr);
// The right password was given at the desktop of `digest` (its own short
// transaction): a known desktop stays known for kKnownDesktopDays days from
// now, waiting for no other desktop; another becomes known when the pace
// allows, in the turn of the unit's desktops made known (a row of UXADEST
// that only they take, waited for a second at most). False with the reason when it is not known now (the reason is
// knownDesktopsPaceMessage() when the pace held it back).
bool rememberDesktop(QSqlDatabase db, const QString& unit, const QString& digest, QString* error = nullptr);

// Gives a database made before the guesses' columns its LOGQUEM and LOGVEZ,
// its indexes and UXADEST with ESTDESDE (a desktop known already counts as new from its
// last right password); nothing when it has them. Run when the program opens it.
bool prepareGuessTables(QSqlDatabase db, QString* error = nullptr);

// Writes one run-log row at once (committed), at the office clock's moment:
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

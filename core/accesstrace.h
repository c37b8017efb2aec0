#pragma once
// Wrong passwords and refused programs leave a trace in the run log, and
// guessing a password is slow.
//
// Within a unit the password alone identifies a user, so two things are
// guesses: a wrong password at the login, and a password that a password
// screen refuses because another user of the unit already has it. Every
// guess of the run is answered only after a delay that doubles with each one
// (1 s, 2 s, 4 s ... at most a minute), and the third of one turn (one
// login, one opening of a password screen) ends that turn with a sentence
// that says why. Each guess and each refused program is one line of the run
// log (stored with the run's row when the program ends): the unit, the
// moment, and the user and the program when there are any. A typed
// password is never written anywhere.
#include <QDateTime>
#include <QString>
#include <chrono>
#include <functional>

namespace uxa::core {

// Guesses in one turn: the third ends the login or closes the screen.
inline constexpr int kGuessesPerTurn = 3;

// "Senha incorreta <dd/mm/yyyy hh:mm:ss> Unidade:01 Tentativa:2"
QString wrongPasswordLine(const QString& unit, int attempt, const QDateTime& moment);
// "<user> Acesso negado <moment> Unidade:01 Programa:098"
QString refusedProgramLine(const QString& user, const QString& unit, int program, const QDateTime& moment);
// "<user> Senha recusada, já utilizada <moment> Unidade:01 Programa:098 Tentativa:1"
QString takenPasswordLine(const QString& user, const QString& unit, int program, int attempt,
                          const QDateTime& moment);

// The sentence of the login's end after its third wrong password.
QString loginEndedMessage();
// The sentence of a password screen closed after its third refused password.
QString passwordScreenClosedMessage();

// The guesses of the run and their growing delay.
class PasswordGuesses {
 public:
  // Waits `delay`; false when the run was ended meanwhile.
  using Wait = std::function<bool(std::chrono::milliseconds delay)>;

  // The delay that answers the n-th guess of the run (n from 1).
  static std::chrono::milliseconds delayOf(int guess);

  // Counts one more guess and waits its delay before the caller answers it.
  // The real wait runs the event loop without user input (the window is
  // still drawn and a termination signal still ends the run): false when
  // the run ended meanwhile, and the caller then answers nothing.
  bool answerGuess();
  int count() const { return count_; }
  // A new run: no guess yet.
  void reset() { count_ = 0; }
  // Tests answer on a clock of their own; an empty function restores the real wait.
  void setWait(Wait wait) { wait_ = std::move(wait); }

 private:
  int count_ = 0;
  Wait wait_;
};

// The run's one count, shared by the login and the password screens.
PasswordGuesses& passwordGuesses();

}  // namespace uxa::core

#include "core/accesstrace.h"

#include <QEventLoop>
#include <QTimer>

#include "core/numbers.h"

namespace uxa::core {

namespace {

constexpr std::chrono::milliseconds kFirstDelay{1000};
constexpr std::chrono::milliseconds kLongestDelay{60000};

bool waitWithoutInput(std::chrono::milliseconds delay) {
  QEventLoop loop;
  bool elapsed = false;
  QTimer::singleShot(delay, &loop, [&] {
    elapsed = true;
    loop.quit();
  });
  // Keys and clicks wait for the answer; painting and a termination signal do not.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  return elapsed;
}

QString unitAndMoment(const QString& unit, const QDateTime& moment) {
  return formatDateTime(moment) + QStringLiteral(" Unidade:") + unit.trimmed();
}

}  // namespace

QString wrongPasswordLine(const QString& unit, int attempt, const QDateTime& moment) {
  return QStringLiteral("Senha incorreta ") + unitAndMoment(unit, moment) + QStringLiteral(" Tentativa:") +
         QString::number(attempt);
}

QString refusedProgramLine(const QString& user, const QString& unit, int program, const QDateTime& moment) {
  return user + QStringLiteral(" Acesso negado ") + unitAndMoment(unit, moment) + QStringLiteral(" Programa:") +
         formatNumber(program, u"000");
}

QString takenPasswordLine(const QString& user, const QString& unit, int program, int attempt,
                          const QDateTime& moment) {
  return user + QStringLiteral(" Senha recusada, já utilizada ") + unitAndMoment(unit, moment) +
         QStringLiteral(" Programa:") + formatNumber(program, u"000") + QStringLiteral(" Tentativa:") +
         QString::number(attempt);
}

QString loginEndedMessage() {
  return QStringLiteral("Senha incorreta três vezes: o programa será encerrado.");
}

QString passwordScreenClosedMessage() {
  return QStringLiteral("Senha recusada três vezes: a tela será fechada.");
}

std::chrono::milliseconds PasswordGuesses::delayOf(int guess) {
  std::chrono::milliseconds delay = kFirstDelay;
  for (int n = 1; n < guess && delay < kLongestDelay; ++n) delay *= 2;
  return std::min(delay, kLongestDelay);
}

bool PasswordGuesses::answerGuess() {
  ++count_;
  const std::chrono::milliseconds delay = delayOf(count_);
  return wait_ ? wait_(delay) : waitWithoutInput(delay);
}

PasswordGuesses& passwordGuesses() {
  static PasswordGuesses guesses;
  return guesses;
}

}  // namespace uxa::core

#include "core/accesstrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QTimer>

#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::core {

namespace {

constexpr std::chrono::milliseconds kFirstDelay{1000};
constexpr std::chrono::milliseconds kLongestDelay{60000};

// Eats what the secretary types or clicks while an answer waits.
class InputDropper : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    switch (event->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::ShortcutOverride:
      case QEvent::Shortcut:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::Wheel:
      case QEvent::TouchBegin:
      case QEvent::TouchUpdate:
      case QEvent::TouchEnd:
        return true;
      default:
        return QObject::eventFilter(watched, event);
    }
  }
};

bool waitDroppingInput(std::chrono::milliseconds delay) {
  QEventLoop loop;
  bool elapsed = false;
  QTimer::singleShot(delay, &loop, [&] {
    elapsed = true;
    loop.quit();
  });
  // Input that arrives meanwhile is taken and dropped here, not queued for
  // the moment the answer comes; painting and a termination signal go on.
  InputDropper dropper;
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(&dropper);
  loop.exec();
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(&dropper);
  return elapsed;
}

QString unitAndMoment(const QString& unit, const QDateTime& moment) {
  return formatDateTime(moment) + QStringLiteral(" Unidade:") + unit.trimmed();
}

QString screenLine(const QString& user, const QString& what, const QString& unit, int program, int attempt,
                   const QDateTime& moment) {
  return user + what + unitAndMoment(unit, moment) + QStringLiteral(" Programa:") + formatNumber(program, u"000") +
         QStringLiteral(" Tentativa:") + QString::number(attempt);
}

const QString kInsertRow =
    QStringLiteral("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS) VALUES (?, ?, ?, ?)");

}  // namespace

QString wrongPasswordName() { return QStringLiteral("(senha incorreta)"); }
QString takenPasswordName() { return QStringLiteral("(senha recusada)"); }
QString checkedPasswordName() { return QStringLiteral("(senha conferida)"); }

std::chrono::milliseconds delayOf(int failures) {
  if (failures <= 0) return std::chrono::milliseconds{0};
  std::chrono::milliseconds delay = kFirstDelay;
  for (int n = 1; n < failures && delay < kLongestDelay; ++n) delay *= 2;
  return std::min(delay, kLongestDelay);
}

QDateTime lockedUntil(const GuessRecord& record, const QDateTime& now) {
  if (record.lastDay < kFailuresBeforeLock || !record.newest.isValid()) return QDateTime();
  const QDateTime until = record.newest.addSecs(std::chrono::seconds(kLockTime).count());
  return now < until ? until : QDateTime();
}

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
  return screenLine(user, QStringLiteral(" Senha recusada, já utilizada "), unit, program, attempt, moment);
}

QString checkedPasswordLine(const QString& user, const QString& unit, int program, int attempt,
                            const QDateTime& moment) {
  return screenLine(user, QStringLiteral(" Senha conferida, não utilizada "), unit, program, attempt, moment);
}

QString loginEndedMessage() {
  return QStringLiteral("Senha incorreta três vezes: o programa será encerrado.");
}

QString passwordScreenClosedMessage() {
  return QStringLiteral("Senha recusada três vezes: a tela será fechada.");
}

QString lockedMessage(GuessKind kind, const QString& unit, const QDateTime& until) {
  const QString when = formatDateTime(until);
  if (kind == GuessKind::Login)
    return QStringLiteral("Senhas incorretas demais na unidade %1: o acesso está bloqueado até %2.")
        .arg(unit.trimmed(), when);
  return QStringLiteral("Senhas novas conferidas demais na unidade %1: a troca de senha está bloqueada até %2.")
      .arg(unit.trimmed(), when);
}

QString notRecordedMessage(const QString& error) {
  return db::errorMessage(QStringLiteral("A tentativa não pôde ser registrada no log: a senha não foi conferida."),
                          error);
}

QDateTime serverNow(QSqlDatabase db, QString* error) {
  return db::scalar(db, QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"), {}, error).toDateTime();
}

bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QDateTime& now,
                     GuessRecord* record, QString* error) {
  *record = GuessRecord();
  const QString first = kind == GuessKind::Login ? wrongPasswordName() : takenPasswordName();
  const QString second = kind == GuessKind::Login ? wrongPasswordName() : checkedPasswordName();
  const qint64 day = std::chrono::seconds(kLockWindow).count();
  const QDateTime hourAgo = now.addSecs(-std::chrono::seconds(kDelayWindow).count());
  return db::forEachRow(
      db,
      QStringLiteral("SELECT LOGDATA FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU IN (?, ?) "
                     "AND LOGDATA > ? AND LOGDATA <= ?"),
      {unit, first, second, now.addSecs(-day), now.addSecs(day)},
      [&](const db::RowReader& row) {
        // A row dated ahead of the server's clock counts as written now.
        const QDateTime moment = std::min(row.value(0).toDateTime(), now);
        ++record->lastDay;
        if (moment > hourAgo) ++record->lastHour;
        if (!record->newest.isValid() || moment > record->newest) record->newest = moment;
      },
      error);
}

GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess) {
  GuessAnswer answer;
  GuessRecord before;
  bool failed = false;
  bool recorded = false;
  QDateTime until;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        err->clear();
        failed = recorded = false;
        // Guesses of one unit take their turns: the unit's row is held until the commit.
        if (!db::forEachRow(db, QStringLiteral("SELECT UNINUMUNI FROM UXADUNI WHERE UNINUMUNI = ? WITH LOCK"),
                            {guess.unit}, [](const db::RowReader&) {}, err))
          return false;
        const QDateTime now = serverNow(db, err);
        if (!now.isValid()) {
          if (err->isEmpty()) *err = QStringLiteral("sem data do servidor");
          return false;
        }
        if (!readGuessRecord(db, guess.kind, guess.unit, now, &before, err)) return false;
        until = lockedUntil(before, now);
        if (until.isValid()) return true;
        failed = guess.fails(err);
        if (!err->isEmpty()) return false;
        if (!failed && guess.kind == GuessKind::Login) return true;
        recorded = true;
        const QString name = guess.kind == GuessKind::Login ? wrongPasswordName()
                             : failed                       ? takenPasswordName()
                                                            : checkedPasswordName();
        return db::execute(db, kInsertRow, {guess.unit, name, now, guess.line(now, before.lastDay + 1, failed)},
                           err);
      },
      &error);
  if (!ok) {
    answer.outcome = GuessAnswer::Outcome::NotRecorded;
    answer.error = error;
    return answer;
  }
  if (until.isValid()) {
    answer.outcome = GuessAnswer::Outcome::Locked;
    answer.until = until;
    return answer;
  }
  answer.outcome = failed ? GuessAnswer::Outcome::Wrong : GuessAnswer::Outcome::Right;
  // A right password while the hour holds failures waits as one more failure would.
  if (recorded || before.lastHour > 0) answer.delay = delayOf(before.lastHour + 1);
  return answer;
}

bool recordRunLogRow(QSqlDatabase db, const QString& unit, const QString& name,
                     const std::function<QString(const QDateTime& moment)>& line, QString* error) {
  return db::runInTransaction(
      db,
      [&](QString* err) {
        const QDateTime now = serverNow(db, err);
        if (!now.isValid()) return false;
        return db::execute(db, kInsertRow, {unit, name, now, line(now)}, err);
      },
      error);
}

void recordRefusedProgram(QSqlDatabase db, const QString& user, const QString& unit, int program,
                          QStringList* runLog) {
  auto line = [&](const QDateTime& moment) { return refusedProgramLine(user, unit, program, moment); };
  if (!db.isOpen() || !recordRunLogRow(db, unit, user, line))
    if (runLog) runLog->append(line(QDateTime::currentDateTime()));
}

bool GuessWait::wait(std::chrono::milliseconds delay) {
  if (delay.count() <= 0) return true;
  return wait_ ? wait_(delay) : waitDroppingInput(delay);
}

GuessWait& guessWait() {
  static GuessWait wait;
  return wait;
}

}  // namespace uxa::core

#include "core/accesstrace.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>
#include <cmath>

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

const QString kDesktopLabel = QStringLiteral(" Estação:");

// The guesses' moments are read as milliseconds from this one, so that no
// conversion through the process's time zone touches them.
const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
const QString kMillisOf = QStringLiteral("DATEDIFF(MILLISECOND FROM CAST('2000-01-01 00:00:00' AS TIMESTAMP) TO %1)");

QDateTime momentOf(const QVariant& millis) { return kEpoch.addMSecs(qint64(std::llround(millis.toDouble()))); }

// The fields of a moment, held as UTC, so that arithmetic on them meets no
// zone's shift.
QDateTime fieldsOf(const QDateTime& moment) { return QDateTime(moment.date(), moment.time(), Qt::UTC); }

// A desktop's name as a line holds it: one word, of a sensible length.
QString desktopWord(const QString& name) {
  QString word;
  for (const QChar c : name.trimmed())
    if (!c.isSpace() && c.isPrint()) word += c;
  return word.isEmpty() ? QStringLiteral("?") : word.left(60);
}

// Whether a row's line is one of the guesser's.
bool madeBy(GuessKind kind, const QString& line, const QString& who) {
  // No desktop named: every login of the unit (the engine in this program).
  if (kind == GuessKind::Login) return who.isEmpty() || desktopOfLine(line) == who;
  return line.startsWith(who + QStringLiteral(" Senha "));
}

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

QString wrongPasswordLine(const QString& unit, const QString& desktop, int attempt, const QDateTime& moment) {
  return QStringLiteral("Senha incorreta ") + unitAndMoment(unit, moment) + kDesktopLabel + desktopWord(desktop) +
         QStringLiteral(" Tentativa:") + QString::number(attempt);
}

QString desktopOfLine(const QString& line) {
  const qsizetype at = line.lastIndexOf(kDesktopLabel);
  if (at < 0) return QString();
  const qsizetype from = at + kDesktopLabel.size();
  const qsizetype end = line.indexOf(QLatin1Char(' '), from);
  return line.mid(from, end < 0 ? -1 : end - from);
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

QString lockedMessage(GuessKind kind, const QString& unit, const QString& who, const QDateTime& until) {
  const QString when = formatDateTime(until);
  if (kind == GuessKind::Login)
    return QStringLiteral("Senhas incorretas demais nesta estação (%1) na unidade %2: o acesso por ela está "
                          "bloqueado até %3. As outras estações entram normalmente.")
        .arg(desktopWord(who), unit.trimmed(), when);
  return QStringLiteral("Senhas novas conferidas demais por %1 na unidade %2: a troca de senha está bloqueada até %3.")
      .arg(who.trimmed(), unit.trimmed(), when);
}

QString notRecordedMessage(const QString& error) {
  return db::errorMessage(QStringLiteral("A tentativa não pôde ser registrada no log: a senha não foi conferida."),
                          error);
}

QDateTime serverNow(QSqlDatabase db, QString* error) {
  return db::scalar(db, QStringLiteral("SELECT CURRENT_TIMESTAMP FROM RDB$DATABASE"), {}, error).toDateTime();
}

bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who,
                     const QDateTime& now, GuessRecord* record, QString* error) {
  *record = GuessRecord();
  const QString first = kind == GuessKind::Login ? wrongPasswordName() : takenPasswordName();
  const QString second = kind == GuessKind::Login ? wrongPasswordName() : checkedPasswordName();
  const qint64 day = std::chrono::seconds(kLockWindow).count();
  const QDateTime hourAgo = now.addSecs(-std::chrono::seconds(kDelayWindow).count());
  return db::forEachRow(
      db,
      QStringLiteral("SELECT %1, LOGHIS FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU IN (?, ?) "
                     "AND LOGDATA > ? AND LOGDATA <= ?")
          .arg(kMillisOf.arg(QStringLiteral("LOGDATA"))),
      {unit, first, second, now.addSecs(-day), now.addSecs(day)},
      [&](const db::RowReader& row) {
        // A row dated ahead of the clock counts as written now.
        const QDateTime moment = std::min(momentOf(row.value(0)), now);
        const bool mine = madeBy(kind, row.value(1).toString(), who);
        // The delay is the guesser's own, as the lock is: a desktop that guesses
        // never slows the logins of the office's other desktops.
        if (!mine) return;
        if (moment > hourAgo) ++record->lastHour;
        ++record->lastDay;
        if (!record->newest.isValid() || moment > record->newest) record->newest = moment;
      },
      error);
}

QDateTime guessStampOf(QSqlDatabase db, const QDateTime& officeMoment, QString* error) {
  GuessMoment now;
  QString desktop;
  if (!readGuessClock(db, &now, &desktop, error)) return QDateTime();
  return fieldsOf(officeMoment).addMSecs(fieldsOf(now.shown).msecsTo(now.at));
}

bool readGuessClock(QSqlDatabase db, GuessMoment* now, QString* desktop, QString* error) {
  bool read = false;
  const bool ok = db::firstRow(
      db,
      QStringLiteral("SELECT %1, RDB$GET_CONTEXT('SYSTEM', 'CLIENT_ADDRESS') FROM RDB$DATABASE")
          .arg(kMillisOf.arg(QStringLiteral("CURRENT_TIMESTAMP"))),
      {},
      [&](const db::RowReader& row) {
        read = true;
        // "192.168.0.12/50312": the address, without the connection's own port.
        const QString address = row.value(1).toString().trimmed();
        if (!address.isEmpty()) {
          const qsizetype port = address.lastIndexOf(QLatin1Char('/'));
          *desktop = desktopWord(port > 0 ? address.left(port) : address);
          now->at = momentOf(row.value(0));
          now->shown = now->at;
          return;
        }
        // The engine runs in this program, whose time zone anyone starting
        // it can set: the system's universal time, shown on the office's clock.
        *desktop = desktopWord(QSysInfo::machineHostName());
        now->at = QDateTime::currentDateTimeUtc();
        now->shown = now->at.toLocalTime();
        now->oneDesktop = true;
      },
      error);
  if (ok && !read && error) *error = QStringLiteral("sem data do servidor");
  return ok && read;
}

GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess) {
  GuessAnswer answer;
  GuessRecord before;
  bool failed = false;
  bool recorded = false;
  QDateTime until;
  GuessMoment now;
  QString who;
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
        QString desktop;
        if (!readGuessClock(db, &now, &desktop, err)) return false;
        who = guess.kind == GuessKind::Login ? desktop : guess.user;
        const QString counted = guess.kind == GuessKind::Login && now.oneDesktop ? QString() : who;
        if (!readGuessRecord(db, guess.kind, guess.unit, counted, now.at, &before, err)) return false;
        until = lockedUntil(before, now.at);
        if (until.isValid()) return true;
        failed = guess.fails(err);
        if (!err->isEmpty()) return false;
        // A right password is no failure; nor is a free one given by a user who may give passwords.
        if (!failed && (guess.kind == GuessKind::Login || !guess.freeCounts)) return true;
        recorded = true;
        const int attempt = before.lastDay + 1;
        if (guess.kind == GuessKind::Login)
          return db::execute(db, kInsertRow,
                             {guess.unit, wrongPasswordName(), now.at,
                              wrongPasswordLine(guess.unit, desktop, attempt, now.shown)},
                             err);
        return db::execute(db, kInsertRow,
                           {guess.unit, failed ? takenPasswordName() : checkedPasswordName(), now.at,
                            guess.line(now.shown, attempt, failed)},
                           err);
      },
      &error);
  answer.who = who;
  if (!ok) {
    answer.outcome = GuessAnswer::Outcome::NotRecorded;
    answer.error = error;
    return answer;
  }
  if (until.isValid()) {
    answer.outcome = GuessAnswer::Outcome::Locked;
    // Said on the office's clock.
    answer.until = until.addMSecs(now.at.msecsTo(fieldsOf(now.shown)));
    return answer;
  }
  answer.outcome = failed ? GuessAnswer::Outcome::Wrong : GuessAnswer::Outcome::Right;
  // A right password at the login while the hour holds failures waits as one more failure would.
  if (recorded || (guess.kind == GuessKind::Login && before.lastHour > 0)) answer.delay = delayOf(before.lastHour + 1);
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

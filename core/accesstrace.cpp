#include "core/accesstrace.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTimeZone>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>
#include <cctype>
#include <cmath>

#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/files/files.h"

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
    QStringLiteral("INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM) VALUES (?, ?, ?, ?, ?)");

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

// The office's time zone where the engine runs in this program: the one the
// machine is set to (/etc/localtime), which a TZ given to one start does not
// move; universal time where the machine names none.
QTimeZone officeZone() {
  static const QTimeZone zone = [] {
    const QString target = QFileInfo(QStringLiteral("/etc/localtime")).canonicalFilePath();
    const qsizetype at = target.indexOf(QLatin1String("zoneinfo/"));
    if (at >= 0) {
      const QTimeZone named(target.mid(at + 9).toUtf8());
      if (named.isValid()) return named;
    }
    const QTimeZone written(readFirstLine(QStringLiteral("/etc/timezone")).trimmed());
    return written.isValid() ? written : QTimeZone::utc();
  }();
  return zone;
}

constexpr qint64 kDaySeconds = std::chrono::seconds(kLockWindow).count();

const QString kLockUnit = QStringLiteral("SELECT UNINUMUNI FROM UXADUNI WHERE UNINUMUNI = ? WITH LOCK");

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

QString wrongPasswordLine(const QString& unit, const QString& desktop, int attempt, const QDateTime& moment,
                          const QString& markTag) {
  return QStringLiteral("Senha incorreta ") + unitAndMoment(unit, moment) + kDesktopLabel + desktopWord(desktop) +
         (markTag.isEmpty() ? QString() : QStringLiteral(" Marca:") + markTag) + QStringLiteral(" Tentativa:") +
         QString::number(attempt);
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

QString schoolLockedMessage(const QString& unit, const QDateTime& until) {
  return QStringLiteral("Senhas incorretas demais na unidade %1 nas últimas 24 horas: até %2 só entram as "
                        "estações onde a senha certa foi dada nos últimos %3 dias.")
      .arg(unit.trimmed(), formatDateTime(until))
      .arg(kKnownDesktopDays);
}

QString refusalMessage(GuessKind kind, const QString& unit, const GuessAnswer& answer) {
  if (answer.outcome == GuessAnswer::Outcome::NotRecorded) return notRecordedMessage(answer.error);
  return answer.ceiling ? schoolLockedMessage(unit, answer.until) : lockedMessage(kind, unit, answer.who, answer.until);
}

QString notRecordedMessage(const QString& error) {
  return db::errorMessage(QStringLiteral("A tentativa não pôde ser registrada no log: a senha não foi conferida."),
                          error);
}

bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who,
                     const QDateTime& now, GuessRecord* record, QString* error) {
  *record = GuessRecord();
  const QStringList names = kind == GuessKind::Login ? QStringList{wrongPasswordName()}
                                                     : QStringList{takenPasswordName(), checkedPasswordName()};
  // One name a read, on the index of the guesser's rows (a list of names
  // would lead the engine to the unit's day instead): a guesser has a
  // handful a day (ten, then one a quarter of an hour), however many the unit holds.
  for (const QString& name : names) {
    QVariantList values{now.addSecs(-std::chrono::seconds(kDelayWindow).count()), unit, name};
    if (!who.isEmpty()) values << who;
    values << now.addSecs(-kDaySeconds) << now.addSecs(kDaySeconds);
    const bool read = db::firstRow(
        db,
        QStringLiteral("SELECT COUNT(*), COUNT(IIF(LOGDATA > ?, 1, NULL)), %1 FROM UXADLOG "
                       "WHERE LOGNUMUNI = ? AND LOGUSU = ? %2 AND LOGDATA > ? AND LOGDATA <= ?")
            .arg(kMillisOf.arg(QStringLiteral("MAX(LOGDATA)")),
                 who.isEmpty() ? QString() : QStringLiteral("AND LOGQUEM = ?")),
        values,
        [&](const db::RowReader& row) {
          const int day = row.value(0).toInt();
          if (day == 0) return;
          record->lastDay += day;
          record->lastHour += row.value(1).toInt();
          // A row dated ahead of the clock counts as written now.
          const QDateTime newest = std::min(momentOf(row.value(2)), now);
          if (!record->newest.isValid() || newest > record->newest) record->newest = newest;
        },
        error);
    if (!read) return false;
  }
  return true;
}

bool readSchoolCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, QDateTime* until,
                       QString* error) {
  *until = QDateTime();
  QString err;
  // The ceiling's oldest failure, walked to on the descending index: at most
  // kSchoolCeiling rows are read, however many the day holds.
  const bool found = db::firstRow(
      db,
      QStringLiteral("SELECT FIRST 1 SKIP ? %1 FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU = ? "
                     "AND LOGDATA > ? AND LOGDATA <= ? ORDER BY LOGNUMUNI DESC, LOGUSU DESC, LOGDATA DESC")
          .arg(kMillisOf.arg(QStringLiteral("LOGDATA"))),
      {kSchoolCeiling - 1, unit, wrongPasswordName(), now.addSecs(-kDaySeconds), now.addSecs(kDaySeconds)},
      [&](const db::RowReader& row) {
        const QDateTime lifted = std::min(momentOf(row.value(0)), now).addSecs(kDaySeconds);
        if (now < lifted) *until = lifted;
      },
      &err);
  if (error) *error = err;
  return found || err.isEmpty();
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
          now->oneDesktop = false;
          return;
        }
        // The engine runs in this program, whose time zone anyone starting
        // it can set: the time of the zone the machine is set to.
        *desktop = desktopWord(QSysInfo::machineHostName());
        now->at = fieldsOf(QDateTime::currentDateTimeUtc().toTimeZone(officeZone()));
        now->oneDesktop = true;
      },
      error);
  if (ok && !read && error) *error = QStringLiteral("sem data do servidor");
  return ok && read;
}

QString desktopMarkFileName() { return QStringLiteral("estacao.chave"); }

namespace {

constexpr int kMarkBytes = 32;

QString digestOf(const QByteArray& mark) {
  return QString::fromLatin1(QCryptographicHash::hash(mark, QCryptographicHash::Sha256).toHex());
}

bool isMark(const QByteArray& text) {
  if (text.size() != 2 * kMarkBytes) return false;
  for (char c : text)
    if (!std::isxdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

}  // namespace

QString readDesktopMark(const QString& dir) {
  const QString path = QDir(dir).filePath(desktopMarkFileName());
  if (!isRegularFile(path)) return QString();
  const QByteArray text = readFirstLine(path, 2 * kMarkBytes + 2).trimmed();
  if (!isMark(text)) return QString();
  // A mark copied with a looser mode is the owner's again.
  constexpr QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                              QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  if (QFile::permissions(path) & others) makeOwnerOnly(path);
  return digestOf(text);
}

QString makeDesktopMark(const QString& dir, QString* error) {
  const QString held = readDesktopMark(dir);
  if (!held.isEmpty()) return held;
  const QString path = QDir(dir).filePath(desktopMarkFileName());
  if (isOtherThanRegularFile(path)) {
    if (error) *error = notRegularFileMessage(path);
    return QString();
  }
  QByteArray mark(kMarkBytes, Qt::Uninitialized);
  QRandomGenerator::system()->generate(mark.begin(), mark.end());
  const QByteArray text = mark.toHex();
  WholeFile file(path);
  if (!file.create(error) || file.write(text + "\r\n") != text.size() + 2 || !file.commit(error)) return QString();
  return digestOf(text);
}

QString markTag(const QString& digest) {
  return QString::fromLatin1(QCryptographicHash::hash(digest.toLatin1(), QCryptographicHash::Sha256).toHex().left(12));
}

bool isKnownDesktop(QSqlDatabase db, const QString& unit, const QString& digest, const QDateTime& now, bool* known,
                    QString* error) {
  *known = false;
  QString err;
  const bool found = db::firstRow(
      db, QStringLiteral("SELECT 1 FROM UXADEST WHERE ESTNUMUNI = ? AND ESTCHAVE = ? AND ESTDATA > ?"),
      {unit, digest, now.addDays(-kKnownDesktopDays)}, [&](const db::RowReader&) { *known = true; }, &err);
  if (error) *error = err;
  return found || err.isEmpty();
}

namespace {

// Runs `write` in a short transaction of its own, given the office clock's
// moment and the desktop this connection comes from.
bool writeNow(QSqlDatabase db, const std::function<bool(const QDateTime& at, const QString& desktop, QString* err)>& write,
              QString* error) {
  return db::runInTransaction(
      db,
      [&](QString* err) {
        GuessMoment now;
        QString desktop;
        return readGuessClock(db, &now, &desktop, err) && write(now.at, desktop, err);
      },
      error);
}

}  // namespace

bool rememberDesktop(QSqlDatabase db, const QString& unit, const QString& digest, QString* error) {
  return writeNow(
      db,
      [&](const QDateTime& at, const QString& desktop, QString* err) {
        return db::upsert(db, QStringLiteral("UXADEST"),
                          {{QStringLiteral("ESTNUMUNI"), unit},
                           {QStringLiteral("ESTCHAVE"), digest},
                           {QStringLiteral("ESTDATA"), at},
                           {QStringLiteral("ESTENDERECO"), desktop}},
                          {QStringLiteral("ESTNUMUNI"), QStringLiteral("ESTCHAVE")}, err);
      },
      error);
}

bool prepareGuessTables(QSqlDatabase db, QString* error) {
  struct Step {
    const char* missing;  // counts what the step makes: 0 when it is missing
    const char* name;
    const char* make;
  };
  // The same definitions as schema/uxa.sql; each step its own transaction,
  // since the engine uses a new column or table only once it is committed.
  static const Step steps[] = {
      {"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'UXADLOG' AND RDB$FIELD_NAME = ?",
       "LOGQUEM", "ALTER TABLE UXADLOG ADD LOGQUEM VARCHAR(60)"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_USU",
       "CREATE INDEX IX_UXADLOG_USU ON UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_QUEM",
       "CREATE INDEX IX_UXADLOG_QUEM ON UXADLOG (LOGNUMUNI, LOGUSU, LOGQUEM, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_RECENTES",
       "CREATE DESCENDING INDEX IX_UXADLOG_RECENTES ON UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", "UXADEST",
       "CREATE TABLE UXADEST (ESTNUMUNI VARCHAR(2) NOT NULL, ESTCHAVE VARCHAR(64) NOT NULL, ESTDATA TIMESTAMP, "
       "ESTENDERECO VARCHAR(60), CONSTRAINT PK_UXADEST PRIMARY KEY (ESTNUMUNI, ESTCHAVE))"},
  };
  for (const Step& step : steps) {
    QString err;
    const QVariant held = db::scalar(db, QString::fromLatin1(step.missing), {QString::fromLatin1(step.name)}, &err);
    if (!held.isValid()) {
      if (error) *error = err;
      return false;
    }
    if (held.toInt() > 0) continue;
    if (!db::runInTransaction(
            db, [&](QString* e) { return db::execute(db, QString::fromLatin1(step.make), {}, e); }, error))
      return false;
  }
  if (error) error->clear();
  return true;
}

namespace {

// Where a guesser stands at one moment of the office clock.
struct Standing {
  GuessRecord record;
  QDateTime until;  // refused until then; invalid when not
  bool ceiling = false;
};

bool readStanding(QSqlDatabase db, const Guess& guess, const QDateTime& now, const QString& who, bool ceilingHolds,
                  Standing* standing, QString* error) {
  *standing = Standing();
  if (!readGuessRecord(db, guess.kind, guess.unit, who, now, &standing->record, error)) return false;
  standing->until = lockedUntil(standing->record, now);
  if (standing->until.isValid() || !ceilingHolds) return true;
  if (!readSchoolCeiling(db, guess.unit, now, &standing->until, error)) return false;
  standing->ceiling = standing->until.isValid();
  return true;
}

GuessAnswer lockedAnswer(GuessAnswer answer, const Standing& standing) {
  answer.outcome = GuessAnswer::Outcome::Locked;
  answer.until = standing.until;
  answer.ceiling = standing.ceiling;
  return answer;
}

}  // namespace

GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess) {
  GuessAnswer answer;
  const auto notRecorded = [&answer](const QString& error) {
    answer.outcome = GuessAnswer::Outcome::NotRecorded;
    answer.error = error;
    return answer;
  };
  QString error;
  GuessMoment now;
  QString desktop;
  if (!readGuessClock(db, &now, &desktop, &error)) return notRecorded(error);
  const bool login = guess.kind == GuessKind::Login;
  bool known = false;
  if (login && !guess.mark.isEmpty() && !isKnownDesktop(db, guess.unit, guess.mark, now.at, &known, &error))
    return notRecorded(error);
  const QString tag = known ? markTag(guess.mark) : QString();
  // Whose rows count: a known desktop's mark, else the address (every row of
  // the unit where only this machine opens the file); a screen's user.
  const QString who = !login ? guess.user.trimmed()
                      : known ? QStringLiteral("#") + tag
                      : now.oneDesktop ? QString() : desktop;
  const bool ceilingHolds = login && !known && !now.oneDesktop;
  answer.who = login ? desktop : guess.user;

  // Read and checked without holding anything: a right password waits for no
  // other desktop's guess.
  Standing standing;
  if (!readStanding(db, guess, now.at, who, ceilingHolds, &standing, &error)) return notRecorded(error);
  if (standing.until.isValid()) return lockedAnswer(answer, standing);
  const bool failed = guess.fails(&error);
  if (!error.isEmpty()) return notRecorded(error);
  // A right password is no failure; nor is a free one given by a user who may give passwords.
  if (!failed && (login || !guess.freeCounts)) {
    answer.outcome = GuessAnswer::Outcome::Right;
    // While the hour holds failures it waits as one more failure would.
    if (login && standing.record.lastHour > 0) answer.delay = delayOf(standing.record.lastHour + 1);
    return answer;
  }

  // On record before it is answered. The unit's turn is taken for the count
  // again and the insert alone, so that guesses made at once count each
  // other and the ceiling holds however many addresses guess together.
  bool lockedMeanwhile = false;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        err->clear();
        lockedMeanwhile = false;
        if (!db::forEachRow(db, kLockUnit, {guess.unit}, [](const db::RowReader&) {}, err)) return false;
        if (!readGuessClock(db, &now, &desktop, err)) return false;
        if (!readStanding(db, guess, now.at, who, ceilingHolds, &standing, err)) return false;
        if (standing.until.isValid()) return lockedMeanwhile = true;
        const int attempt = standing.record.lastDay + 1;
        const QString rowWho = who.isEmpty() ? desktop : who;
        if (login)
          return db::execute(db, kInsertRow,
                             {guess.unit, wrongPasswordName(), now.at,
                              wrongPasswordLine(guess.unit, desktop, attempt, now.at, tag), rowWho},
                             err);
        return db::execute(db, kInsertRow,
                           {guess.unit, failed ? takenPasswordName() : checkedPasswordName(), now.at,
                            guess.line(now.at, attempt, failed), rowWho},
                           err);
      },
      &error);
  if (!ok) return notRecorded(error);
  if (lockedMeanwhile) return lockedAnswer(answer, standing);
  answer.outcome = failed ? GuessAnswer::Outcome::Wrong : GuessAnswer::Outcome::Right;
  answer.delay = delayOf(standing.record.lastHour + 1);
  return answer;
}

bool recordRunLogRow(QSqlDatabase db, const QString& unit, const QString& name,
                     const std::function<QString(const QDateTime& moment)>& line, QString* error) {
  return writeNow(
      db,
      [&](const QDateTime& at, const QString&, QString* err) {
        return db::execute(db, kInsertRow, {unit, name, at, line(at), QVariant()}, err);
      },
      error);
}

void recordRefusedProgram(QSqlDatabase db, const QString& user, const QString& unit, int program,
                          QStringList* runLog) {
  auto line = [&](const QDateTime& moment) { return refusedProgramLine(user, unit, program, moment); };
  if (!db.isOpen() || !recordRunLogRow(db, unit, user, line))
    if (runLog) runLog->append(line(fieldsOf(QDateTime::currentDateTimeUtc().toTimeZone(officeZone()))));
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

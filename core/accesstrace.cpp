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
#include <QThread>
#include <QTimer>
#include <QElapsedTimer>
#include <cctype>
#include <cstdint>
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

const QString kInsertRow = QStringLiteral(
    "INSERT INTO UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS, LOGQUEM, LOGVEZ) VALUES (?, ?, ?, ?, ?, ?)");

const QString kDesktopLabel = QStringLiteral(" Estação:");

// The guesses' moments are read as milliseconds from this one, so that no
// conversion through the process's time zone touches them.
const QDateTime kEpoch(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
const QString kMillisOf = QStringLiteral("DATEDIFF(MILLISECOND FROM CAST('2000-01-01 00:00:00' AS TIMESTAMP) TO %1)");

QDateTime momentOf(const QVariant& millis) { return kEpoch.addMSecs(qint64(std::llround(millis.toDouble()))); }

// The fields of a moment, held as UTC, so that arithmetic on them meets no
// zone's shift.
QDateTime fieldsOf(const QDateTime& moment) { return QDateTime(moment.date(), moment.time(), Qt::UTC); }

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

QString desktopWord(const QString& name) {
  QString word;
  for (const char32_t c : name.toUcs4()) {
    if (QChar::isSpace(c) || !QChar::isPrint(c)) continue;
    // What WIN1252 holds for certain, whatever its table: printable Latin-1.
    const bool held = (c > 0x20 && c < 0x7F) || (c > 0xA0 && c <= 0xFF);
    if (held && c != U'#')
      word += QChar(c);
    else if (c <= 0xFFFF)
      word += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
    else
      word += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
  }
  return word.isEmpty() ? QStringLiteral("?") : word.left(60);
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
        .arg(who.trimmed(), unit.trimmed(), when);
  return QStringLiteral("Senhas novas conferidas demais por %1 na unidade %2: a troca de senha está bloqueada até %3.")
      .arg(who.trimmed(), unit.trimmed(), when);
}

QString schoolLockedMessage(const QString& unit, const QDateTime& until) {
  return QStringLiteral("Senhas incorretas demais na unidade %1 nas últimas 24 horas: até %2 só entram as "
                        "estações onde a senha certa foi dada nos últimos %3 dias.")
      .arg(unit.trimmed(), formatDateTime(until))
      .arg(kKnownDesktopDays);
}

QString knownDesktopLockedMessage(const QString& unit, const QString& markTag, const QDateTime& until) {
  return QStringLiteral("Senhas incorretas demais nesta estação (a da marca %1 em %2) na unidade %3: o acesso por ela "
                        "está bloqueado até %4. As outras estações entram normalmente.")
      .arg(markTag, desktopMarkFileName(), unit.trimmed(), formatDateTime(until));
}

QString knownCeilingMessage(const QString& unit, const QDateTime& until) {
  return QStringLiteral("Senhas incorretas demais nas estações conhecidas da unidade %1 nas últimas 24 horas: até %2 "
                        "só entram as estações conhecidas sem senha incorreta nas últimas 24 horas.")
      .arg(unit.trimmed(), formatDateTime(until));
}

QString refusalMessage(GuessKind kind, const QString& unit, const GuessAnswer& answer) {
  if (answer.outcome == GuessAnswer::Outcome::NotRecorded) return notRecordedMessage(answer.error);
  if (answer.outcome == GuessAnswer::Outcome::NotChecked) return notCheckedMessage(answer.error);
  const bool known = kind == GuessKind::Login && !answer.mark.isEmpty();
  if (answer.ceiling) return known ? knownCeilingMessage(unit, answer.until) : schoolLockedMessage(unit, answer.until);
  return known ? knownDesktopLockedMessage(unit, answer.mark, answer.until)
               : lockedMessage(kind, unit, answer.name.isEmpty() ? answer.who : answer.name, answer.until);
}

QString notRecordedMessage(const QString& error) {
  return db::errorMessage(QStringLiteral("A tentativa não pôde ser registrada no log: a senha não foi conferida."),
                          error);
}

QString notCheckedMessage(const QString& error) {
  return db::errorMessage(
      QStringLiteral("A tentativa foi registrada no log, mas a senha não pôde ser conferida: tente outra vez."), error);
}

QString desktopNotKnownMessage(const QString& unit, const QString& reason) {
  return db::errorMessage(
      QStringLiteral("Esta estação não passou a ser conhecida na unidade %1: ela entra normalmente, mas não quando a "
                     "unidade passar do limite de senhas incorretas das estações que não são conhecidas.")
          .arg(unit.trimmed()),
      reason);
}

QString knownDesktopsPaceMessage() {
  return QStringLiteral("A unidade já ganhou %1 estações conhecidas nos últimos %2 dias, o máximo; a senha certa "
                        "dada aqui depois disso a torna conhecida.")
      .arg(kNewKnownDesktops)
      .arg(kNewKnownDesktopDays);
}

namespace {

// Which rows of guesses a count takes for failures. A row whose password is
// being checked (LOGVEZ set) is one only for some counts: see judgeGuess.
struct Counted {
  QString sql;  // a condition on the row
  QVariantList values;
};

Counted everyRow() { return {QStringLiteral("1 = 1"), {}}; }

// What every count after a guess's own row is written leaves out: that row.
Counted notMine(Counted counted, double mine) {
  if (mine == 0) return counted;
  counted.sql = QStringLiteral("(%1) AND LOGVEZ IS DISTINCT FROM ?").arg(counted.sql);
  counted.values << mine;
  return counted;
}

// The failures on record: rows answered, and rows of checks that never
// ended (cut off, killed, frozen past kCheckTime); not a check under way.
Counted settledRows(const QDateTime& now, double mine = 0) {
  return notMine({QStringLiteral("LOGVEZ IS NULL OR LOGDATA <= ?"),
                  {now.addMSecs(-std::chrono::milliseconds(kCheckTime).count())}},
                 mine);
}

// Every other row, a check under way as if it failed.
Counted everyOtherRow(double mine) { return notMine(everyRow(), mine); }

// The failures on record and the checks under way before the guess of
// `turn` (or with no turn drawn yet, which may be before it).
Counted rowsBefore(const QDateTime& now, double turn) {
  return notMine({QStringLiteral("LOGVEZ IS NULL OR LOGDATA <= ? OR LOGVEZ < ?"),
                  {now.addMSecs(-std::chrono::milliseconds(kCheckTime).count()), turn}},
                 turn);
}

// One record for each of `views`, read on the index of the guesser's rows.
bool readRecords(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who, const QDateTime& now,
                 const std::vector<Counted>& views, std::vector<GuessRecord>* records, QString* error) {
  records->assign(views.size(), GuessRecord());
  const QStringList names = kind == GuessKind::Login ? QStringList{wrongPasswordName()}
                                                     : QStringList{takenPasswordName(), checkedPasswordName()};
  QStringList columns;
  QVariantList values;
  for (const Counted& view : views) {
    columns << QStringLiteral("COUNT(IIF(%1, 1, NULL))").arg(view.sql)
            << QStringLiteral("COUNT(IIF(LOGDATA > ? AND (%1), 1, NULL))").arg(view.sql)
            << kMillisOf.arg(QStringLiteral("MAX(IIF(%1, LOGDATA, NULL))").arg(view.sql));
    values << view.values << now.addSecs(-std::chrono::seconds(kDelayWindow).count()) << view.values
           << view.values;
  }
  // One name a read, on the index of the guesser's rows (a list of names
  // would lead the engine to the unit's day instead): a guesser has a
  // handful a day (ten, then one a quarter of an hour), however many the unit holds.
  for (const QString& name : names) {
    QVariantList bound = values;
    bound << unit << name;
    if (!who.isEmpty()) bound << who;
    bound << now.addSecs(-kDaySeconds) << now.addSecs(kDaySeconds);
    const bool read = db::firstRow(
        db,
        QStringLiteral("SELECT %1 FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU = ? %2 AND LOGDATA > ? AND LOGDATA <= ?")
            .arg(columns.join(QStringLiteral(", ")), who.isEmpty() ? QString() : QStringLiteral("AND LOGQUEM = ?")),
        bound,
        [&](const db::RowReader& row) {
          for (size_t v = 0; v < views.size(); ++v) {
            const int at = int(3 * v);
            const int day = row.value(at).toInt();
            if (day == 0) continue;
            GuessRecord& record = (*records)[v];
            record.lastDay += day;
            record.lastHour += row.value(at + 1).toInt();
            // A row dated ahead of the clock counts as written now.
            const QDateTime newest = std::min(momentOf(row.value(at + 2)), now);
            if (!record.newest.isValid() || newest > record.newest) record.newest = newest;
          }
        },
        error);
    if (!read) return false;
  }
  return true;
}

}  // namespace

bool readGuessRecord(QSqlDatabase db, GuessKind kind, const QString& unit, const QString& who,
                     const QDateTime& now, GuessRecord* record, QString* error) {
  std::vector<GuessRecord> records;
  const bool read = readRecords(db, kind, unit, who, now, {everyRow()}, &records, error);
  *record = records.front();
  return read;
}

namespace {

// Until when a ceiling of `ceiling` wrong passwords of the day, from known
// desktops or from the others, holds by the rows `counted` takes. Its oldest
// failure is walked to on the descending index of the unit's day, newest
// first: the rows read are the ceiling's and those of the other kind of
// desktop among them, however many older ones the day holds. A row of a
// known desktop names its tag under LOGQUEM ("#..."), which no other name
// begins with (desktopWord); rows from before LOGQUEM are no known desktop's.
bool readCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, bool knownDesktops, int ceiling,
                 const Counted& counted, QDateTime* until, QString* error) {
  *until = QDateTime();
  QString err;
  const bool found = db::firstRow(
      db,
      QStringLiteral("SELECT FIRST 1 SKIP ? %1 FROM UXADLOG WHERE LOGNUMUNI = ? AND LOGUSU = ? "
                     "AND LOGDATA > ? AND LOGDATA <= ? AND %2 AND (%3) "
                     "ORDER BY LOGNUMUNI DESC, LOGUSU DESC, LOGDATA DESC")
          .arg(kMillisOf.arg(QStringLiteral("LOGDATA")),
               knownDesktops ? QStringLiteral("LEFT(LOGQUEM, 1) = '#'")
                             : QStringLiteral("COALESCE(LEFT(LOGQUEM, 1), '') <> '#'"),
               counted.sql),
      QVariantList{ceiling - 1, unit, wrongPasswordName(), now.addSecs(-kDaySeconds), now.addSecs(kDaySeconds)} +
          counted.values,
      [&](const db::RowReader& row) {
        const QDateTime lifted = std::min(momentOf(row.value(0)), now).addSecs(kDaySeconds);
        if (now < lifted) *until = lifted;
      },
      &err);
  if (error) *error = err;
  return found || err.isEmpty();
}

}  // namespace

bool readSchoolCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, QDateTime* until,
                       QString* error) {
  return readCeiling(db, unit, now, false, kSchoolCeiling, everyRow(), until, error);
}

bool readKnownCeiling(QSqlDatabase db, const QString& unit, const QDateTime& now, QDateTime* until,
                      QString* error) {
  return readCeiling(db, unit, now, true, kKnownCeiling, everyRow(), until, error);
}

namespace {

QString& machineNameForTests() {
  static QString name;
  return name;
}

QString machineName() {
  const QString& given = machineNameForTests();
  return given.isEmpty() ? QSysInfo::machineHostName() : given;
}

}  // namespace

void setMachineNameForTests(const QString& name) { machineNameForTests() = name; }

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
          now->name = port > 0 ? address.left(port) : address;
          *desktop = desktopWord(now->name);
          now->at = momentOf(row.value(0));
          now->oneDesktop = false;
          return;
        }
        // The engine runs in this program, whose time zone anyone starting
        // it can set: the time of the zone the machine is set to.
        now->name = machineName();
        *desktop = desktopWord(now->name);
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
  if (!file.create(error)) return QString();
  file.write(text + "\r\n");
  // A write that failed (a full disk) is what commit() refuses, saying why.
  if (!file.commit(error)) return QString();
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
  bool paced = false;
  // A desktop made known takes a row of the unit that nothing else takes
  // (its empty mark), so that desktops made known at once count each
  // other; it waits for it a second at most, and a known desktop, a login
  // and a guess never take it: one frozen there keeps only new desktops
  // from being known, never a desktop from logging in.
  const db::LockWaitLimit shortWait(1);
  const bool ok = writeNow(
      db,
      [&](const QDateTime& at, const QString& desktop, QString* err) {
        paced = false;
        for (const bool turnTaken : {false, true}) {
          if (turnTaken && !db::execute(db,
                                        QStringLiteral("UPDATE OR INSERT INTO UXADEST (ESTNUMUNI, ESTCHAVE) "
                                                       "VALUES (?, '') MATCHING (ESTNUMUNI, ESTCHAVE)"),
                                        {unit}, err))
            return false;
          bool known = false;
          if (!isKnownDesktop(db, unit, digest, at, &known, err)) return false;
          if (known)
            return db::execute(db,
                               QStringLiteral("UPDATE UXADEST SET ESTDATA = ?, ESTENDERECO = ? "
                                              "WHERE ESTNUMUNI = ? AND ESTCHAVE = ?"),
                               {at, desktop, unit, digest}, err);
        }
        const QVariant made =
            db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADEST WHERE ESTNUMUNI = ? AND ESTDESDE > ?"),
                       {unit, at.addDays(-kNewKnownDesktopDays)}, err);
        if (!made.isValid()) return false;
        if (made.toInt() >= kNewKnownDesktops) return paced = true;
        return db::upsert(db, QStringLiteral("UXADEST"),
                          {{QStringLiteral("ESTNUMUNI"), unit},
                           {QStringLiteral("ESTCHAVE"), digest},
                           {QStringLiteral("ESTDATA"), at},
                           {QStringLiteral("ESTDESDE"), at},
                           {QStringLiteral("ESTENDERECO"), desktop}},
                          {QStringLiteral("ESTNUMUNI"), QStringLiteral("ESTCHAVE")}, err);
      },
      error);
  if (!ok || !paced) return ok;
  if (error) *error = knownDesktopsPaceMessage();
  return false;
}

bool prepareGuessTables(QSqlDatabase db, QString* error) {
  struct Step {
    const char* missing;  // counts what the step makes: 0 when it is missing
    const char* name;
    const char* make;
    const char* then = nullptr;  // run once what it made is committed
  };
  // The same definitions as schema/uxa.sql; each step its own transaction,
  // since the engine uses a new column or table only once it is committed.
  static const Step steps[] = {
      {"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'UXADLOG' AND RDB$FIELD_NAME = ?",
       "LOGQUEM", "ALTER TABLE UXADLOG ADD LOGQUEM VARCHAR(60)"},
      {"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'UXADLOG' AND RDB$FIELD_NAME = ?",
       "LOGVEZ", "ALTER TABLE UXADLOG ADD LOGVEZ DOUBLE PRECISION"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_USU",
       "CREATE INDEX IX_UXADLOG_USU ON UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_QUEM",
       "CREATE INDEX IX_UXADLOG_QUEM ON UXADLOG (LOGNUMUNI, LOGUSU, LOGQUEM, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$INDICES WHERE RDB$INDEX_NAME = ?", "IX_UXADLOG_RECENTES",
       "CREATE DESCENDING INDEX IX_UXADLOG_RECENTES ON UXADLOG (LOGNUMUNI, LOGUSU, LOGDATA)"},
      {"SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?", "UXADEST",
       "CREATE TABLE UXADEST (ESTNUMUNI VARCHAR(2) NOT NULL, ESTCHAVE VARCHAR(64) NOT NULL, ESTDATA TIMESTAMP, "
       "ESTENDERECO VARCHAR(60), ESTDESDE TIMESTAMP, CONSTRAINT PK_UXADEST PRIMARY KEY (ESTNUMUNI, ESTCHAVE))"},
      {"SELECT COUNT(*) FROM RDB$RELATION_FIELDS WHERE RDB$RELATION_NAME = 'UXADEST' AND RDB$FIELD_NAME = ?",
       "ESTDESDE", "ALTER TABLE UXADEST ADD ESTDESDE TIMESTAMP",
       "UPDATE UXADEST SET ESTDESDE = ESTDATA WHERE ESTDESDE IS NULL"},
  };
  for (const Step& step : steps) {
    QString err;
    const QVariant held = db::scalar(db, QString::fromLatin1(step.missing), {QString::fromLatin1(step.name)}, &err);
    if (!held.isValid()) {
      if (error) *error = err;
      return false;
    }
    if (held.toInt() > 0) continue;
    for (const char* sql : {step.make, step.then})
      if (sql && !db::runInTransaction(
                     db, [&](QString* e) { return db::execute(db, QString::fromLatin1(sql), {}, e); }, error))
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

// Which of the unit's ceilings the guesser may meet.
enum class Ceiling { None, NotKnown, Known };

// Whose guess is judged, and how its rows are counted.
struct Guesser {
  const Guess& guess;
  QString who;  // the rows' LOGQUEM that count; empty for every row of the unit
  Ceiling ceiling;
};

// Where the guesser stands by each of `views` (the ceilings read only where
// its own count leaves it free, and only for the first `ceilingViews`).
bool readStandings(QSqlDatabase db, const Guesser& guesser, const QDateTime& now, const std::vector<Counted>& views,
                   std::vector<Standing>* standings, QString* error, size_t ceilingViews = SIZE_MAX) {
  std::vector<GuessRecord> records;
  if (!readRecords(db, guesser.guess.kind, guesser.guess.unit, guesser.who, now, views, &records, error))
    return false;
  standings->assign(views.size(), Standing());
  for (size_t v = 0; v < views.size(); ++v) {
    Standing& standing = (*standings)[v];
    standing.record = records[v];
    standing.until = lockedUntil(standing.record, now);
    if (standing.until.isValid() || guesser.ceiling == Ceiling::None || v >= ceilingViews) continue;
    // A known desktop whose day is clear goes on past the known desktops' ceiling.
    if (guesser.ceiling == Ceiling::Known && standing.record.lastDay == 0) continue;
    const bool known = guesser.ceiling == Ceiling::Known;
    if (!readCeiling(db, guesser.guess.unit, now, known, known ? kKnownCeiling : kSchoolCeiling, views[v],
                     &standing.until, error))
      return false;
    standing.ceiling = standing.until.isValid();
  }
  return true;
}

GuessAnswer lockedAnswer(GuessAnswer answer, const Standing& standing) {
  answer.outcome = GuessAnswer::Outcome::Locked;
  answer.until = standing.until;
  answer.ceiling = standing.ceiling;
  return answer;
}

// The row a guess writes before its check. While the check is under way
// LOGVEZ holds a number of its own: first a random negative one, then, if
// the guess must know which checks under way came before it, its turn (the
// number of the transaction that drew it, which the engine gives in the
// order transactions begin). Rows are found again by what they hold.
struct GuessRow {
  QString unit, name, who;
  QDateTime at;
  double mark = 0;
};

const QString kRowOfGuess =
    QStringLiteral("LOGNUMUNI = ? AND LOGUSU = ? AND LOGQUEM = ? AND LOGDATA = ? AND LOGVEZ = ?");

QVariantList rowValues(const GuessRow& row) { return {row.unit, row.name, row.who, row.at, row.mark}; }

// A number no other check under way holds: negative, exact in a double.
double pendingMark() { return -double((QRandomGenerator::system()->generate64() >> 12) + 1); }

bool changeRow(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  return db::runInTransaction(db, [&](QString* err) { return db::execute(db, sql, values, err); }, nullptr);
}

// The check ended: the row stays a failure (renamed, for a screen's taken password).
bool settleRow(QSqlDatabase db, const GuessRow& row, const QString& name = QString(), const QString& line = QString()) {
  if (name.isEmpty())
    return changeRow(db, QStringLiteral("UPDATE UXADLOG SET LOGVEZ = NULL WHERE ") + kRowOfGuess, rowValues(row));
  return changeRow(db, QStringLiteral("UPDATE UXADLOG SET LOGVEZ = NULL, LOGUSU = ?, LOGHIS = ? WHERE ") + kRowOfGuess,
                   QVariantList{name, line} + rowValues(row));
}

bool dropRow(QSqlDatabase db, const GuessRow& row) {
  return changeRow(db, QStringLiteral("DELETE FROM UXADLOG WHERE ") + kRowOfGuess, rowValues(row));
}

// Draws the guess's turn, after its row was committed.
bool drawTurn(QSqlDatabase db, GuessRow* row, QString* error) {
  double turn = 0;
  const bool drawn = db::runInTransaction(
      db,
      [&](QString* err) {
        const QVariant number = db::scalar(db, QStringLiteral("SELECT CURRENT_TRANSACTION FROM RDB$DATABASE"), {}, err);
        if (!number.isValid()) return false;
        turn = number.toDouble();
        return db::execute(db, QStringLiteral("UPDATE UXADLOG SET LOGVEZ = ? WHERE ") + kRowOfGuess,
                           QVariantList{turn} + rowValues(*row), err);
      },
      error);
  if (drawn) row->mark = turn;
  return drawn;
}

enum class Verdict { Check, Locked, Failed };

// Decides, with the guess's own row on record, whether its password is
// checked. Every other row counts, a check under way as a failure: a guess
// that is free so is checked. One that the failures on record alone lock
// is refused. Between the two, the checks under way decide: the guess
// draws its turn and waits for those before it (or without a turn yet) to
// end, or to be a kCheckTime old, when they count as failures; the checks
// after it wait for it in turn. So guesses made at once count each other,
// however many there are no more are checked than the guesser's bounds allow,
// and a right password is not refused for a check that ends as right.
Verdict decide(QSqlDatabase db, const Guesser& guesser, GuessRow* row, Standing* standing, GuessRecord* onRecord,
               QString* error) {
  QElapsedTimer waited;
  waited.start();
  bool turnDrawn = false;
  for (;;) {
    GuessMoment now;
    QString desktop;
    if (!readGuessClock(db, &now, &desktop, error)) return Verdict::Failed;
    std::vector<Standing> by;
    const Counted counted = turnDrawn ? rowsBefore(now.at, row->mark) : everyOtherRow(row->mark);
    if (!readStandings(db, guesser, now.at, {counted, settledRows(now.at, row->mark)}, &by, error))
      return Verdict::Failed;
    *onRecord = by[1].record;
    if (!by[0].until.isValid()) return Verdict::Check;
    *standing = by[1].until.isValid() ? by[1] : by[0];
    if (by[1].until.isValid()) return Verdict::Locked;
    if (!turnDrawn) {
      if (!drawTurn(db, row, error)) return Verdict::Failed;
      turnDrawn = true;
      continue;
    }
    // Checks under way end in moments and count as failures past
    // kCheckTime: the wait cannot pass it by much.
    if (waited.elapsed() > 4 * std::chrono::milliseconds(kCheckTime).count()) return Verdict::Locked;
    QThread::msleep(20);
  }
}

}  // namespace

GuessAnswer judgeGuess(QSqlDatabase db, const Guess& guess) {
  GuessAnswer answer;
  const auto refused = [&answer](GuessAnswer::Outcome outcome, const QString& error) {
    answer.outcome = outcome;
    answer.error = error;
    return answer;
  };
  const auto notRecorded = [&refused](const QString& error) {
    return refused(GuessAnswer::Outcome::NotRecorded, error);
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
  const Guesser guesser{guess,
                        !login  ? guess.user.trimmed()
                        : known ? QStringLiteral("#") + tag
                        : now.oneDesktop ? QString()
                                         : desktop,
                        !login           ? Ceiling::None
                        : known          ? Ceiling::Known
                        : now.oneDesktop ? Ceiling::None
                                         : Ceiling::NotKnown};
  answer.who = login ? desktop : guess.user;
  answer.name = login ? now.name : guess.user;
  answer.mark = tag;

  // A guesser that its failures on record refuse is refused from this read:
  // it writes nothing and waits for nothing, however often it guesses.
  // Its line counts every guess of the day on record, a check under way too.
  std::vector<Standing> before;
  if (!readStandings(db, guesser, now.at, {settledRows(now.at), everyRow()}, &before, &error, 1))
    return notRecorded(error);
  if (before.front().until.isValid()) return lockedAnswer(answer, before.front());

  // On record before it is checked: its row, in a short transaction of its
  // own that nobody else waits for. Counted as a failure until its check
  // says otherwise: a guess cut off before its answer stays on record as one.
  GuessRow row;
  const int attempt = before.back().record.lastDay + 1;
  const bool written = db::runInTransaction(
      db,
      [&](QString* err) {
        if (!readGuessClock(db, &now, &desktop, err)) return false;
        row = {guess.unit, login ? wrongPasswordName() : checkedPasswordName(),
               guesser.who.isEmpty() ? desktop : guesser.who, now.at, pendingMark()};
        const QString line = login ? wrongPasswordLine(guess.unit, desktop, attempt, now.at, tag)
                                   : guess.line(now.at, attempt, false);
        return db::execute(db, kInsertRow, {row.unit, row.name, row.at, line, row.who, row.mark}, err);
      },
      &error);
  if (!written) return notRecorded(error);

  Standing standing;
  GuessRecord onRecord;
  switch (decide(db, guesser, &row, &standing, &onRecord, &error)) {
    case Verdict::Check:
      break;
    case Verdict::Locked:
      // Refused unchecked; its row stays, a guess like any other.
      settleRow(db, row);
      return lockedAnswer(answer, standing);
    case Verdict::Failed:
      settleRow(db, row);
      return refused(GuessAnswer::Outcome::NotChecked, error);
  }

  const bool failed = guess.fails(&error);
  if (!error.isEmpty()) {
    settleRow(db, row);
    return refused(GuessAnswer::Outcome::NotChecked, error);
  }
  // Checks under way elsewhere are no failures yet: a right password is not
  // slowed by another's, and the answer's time is the same either way.
  const std::chrono::milliseconds delay = delayOf(onRecord.lastHour + 1);
  if (failed) {
    // A taken password's row says so; a row that cannot be settled still counts.
    if (login)
      settleRow(db, row);
    else
      settleRow(db, row, takenPasswordName(), guess.line(row.at, attempt, true));
    answer.outcome = GuessAnswer::Outcome::Wrong;
    answer.delay = delay;
    return answer;
  }
  answer.outcome = GuessAnswer::Outcome::Right;
  // A right password is no failure, nor a free one given by a user who may
  // give passwords (that one is not waited for either); a row that cannot be
  // taken away counts as a failure once kCheckTime has passed.
  if (login || !guess.freeCounts)
    dropRow(db, row);
  else
    settleRow(db, row);
  // A right password, while the hour holds failures, waits as one more failure would.
  if (login ? onRecord.lastHour > 0 : guess.freeCounts) answer.delay = delay;
  return answer;
}

bool recordRunLogRow(QSqlDatabase db, const QString& unit, const QString& name,
                     const std::function<QString(const QDateTime& moment)>& line, QString* error) {
  return writeNow(
      db,
      [&](const QDateTime& at, const QString&, QString* err) {
        return db::execute(db, kInsertRow, {unit, name, at, line(at), QVariant(), QVariant()}, err);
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

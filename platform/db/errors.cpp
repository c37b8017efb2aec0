#include "platform/db/errors.h"
#include "platform/db/heldrow.h"

#include "platform/db/connection.h"
#include "platform/db/serverwait.h"

#include <QRegularExpression>

namespace uxa::db {

namespace {

// The mark engineText() puts before the engine's text, with the code when
// the driver gave one.
const QRegularExpression& engineMark() {
  static const QRegularExpression re(QStringLiteral("(?:Firebird|SQLite)(?: (-?\\d+))?: "));
  return re;
}

bool containsAny(const QString& lower, std::initializer_list<const char*> parts) {
  for (const char* p : parts)
    if (lower.contains(QLatin1String(p))) return true;
  return false;
}

// The engine's messages (Firebird 3 gives them in English only), most
// specific first: a deadlock's text also says "update conflicts", a full disk
// comes as an I/O error.
ErrorCause causeFromText(const QString& text) {
  const QString t = text.toLower();
  // Checked first: a file the engine may read but not write is no file in
  // use, whatever else its text says.
  if (cannotBeWritten(text)) return ErrorCause::ReadOnly;
  if (isDatabaseInUse(text) || t.contains(QLatin1String("database is locked"))) return ErrorCause::DatabaseInUse;
  if (containsAny(t, {"no space left", "disk is full", "disk full"})) return ErrorCause::DiskFull;
  if (containsAny(t, {"lock conflict", "deadlock", "update conflicts", "lock time-out", "concurrent transaction"}))
    return ErrorCause::RowInUse;
  if (containsAny(t, {"connection shutdown", "connection lost", "unable to complete network request",
                      "error reading data from the connection", "error writing data to the connection",
                      "connection rejected", "unavailable database"}) ||
      QRegularExpression(QStringLiteral("database .* shutdown")).match(t).hasMatch())
    return ErrorCause::ConnectionLost;
  if (containsAny(t, {"i/o error", "error while trying to write", "error while trying to read", "disk i/o"}))
    return ErrorCause::DiskError;
  if (containsAny(t, {"no permission for", "permission denied"})) return ErrorCause::NoRights;
  if (containsAny(t, {"read-only", "readonly"})) return ErrorCause::ReadOnly;
  if (containsAny(t, {"violation of primary or unique key", "attempt to store duplicate value", "unique constraint"}))
    return ErrorCause::AlreadyExists;
  if (t.contains(QLatin1String("foreign key references are present"))) return ErrorCause::StillReferenced;
  if (t.contains(QLatin1String("foreign key"))) return ErrorCause::MissingReference;
  if (t.contains(QLatin1String("string right truncation"))) return ErrorCause::TooLong;
  if (containsAny(t, {"numeric overflow", "arithmetic exception", "numeric value is out of range"}))
    return ErrorCause::OutOfRange;
  if (t.contains(QLatin1String("validation error for column")) && t.contains(QLatin1String("null")))
    return ErrorCause::RequiredEmpty;
  if (t.contains(QLatin1String("not null constraint"))) return ErrorCause::RequiredEmpty;
  return ErrorCause::None;
}

// One line: the driver joins the engine's messages with " - ", but a line
// break may still come from a message of its own.
QString oneLine(const QString& text) { return text.simplified(); }

}  // namespace

QString engineText(const QSqlError& error, const QSqlDriver* driver) {
  QString head = driver && driver->dbmsType() == QSqlDriver::SQLite ? QStringLiteral("SQLite") : QStringLiteral("Firebird");
  if (!error.nativeErrorCode().isEmpty()) head += QLatin1Char(' ') + error.nativeErrorCode();
  QString body = oneLine(error.databaseText());
  const QString driverText = oneLine(error.driverText());
  if (!driverText.isEmpty() && driverText != body)
    body = body.isEmpty() ? driverText : body + QStringLiteral(" (") + driverText + QLatin1Char(')');
  const QString text = head + QStringLiteral(": ") + body;
  return driver && connectionCut(driver) ? QLatin1String(kCutConnectionMark) + QLatin1Char(' ') + text : text;
}

bool cannotBeWritten(const QString& text) {
  const QString t = text.toLower();
  // The engine opens a file it may not write (read-only, immutable, another
  // user's) read-only, then refuses it with "no permission for read-write
  // access"; the system's own words come with a file's or a folder's path.
  // A missing right on a table ("no permission for SELECT access") is the
  // database user's, not the file's.
  return containsAny(t, {"no permission for read-write access", "read-only file system", "operation not permitted"}) ||
         (t.contains(QLatin1String("permission denied")) && !t.contains(QLatin1String("no permission for")));
}

bool curedByWaiting(ErrorCause cause) { return cause == ErrorCause::RowInUse || cause == ErrorCause::ConnectionLost; }

ErrorCause errorCause(const QString& nativeCode, const QString& text) {
  // A wait for a row another desktop held ran out: whatever the engine then
  // said (a key it took for existing, a clash), the row was held.
  if (text.contains(QLatin1String("lock time-out"), Qt::CaseInsensitive) || text.contains(QLatin1String(kHeldRowMark)))
    return ErrorCause::RowInUse;
  bool numeric = false;
  const int code = nativeCode.trimmed().toInt(&numeric);
  const ErrorCause byText = causeFromText(text);
  if (numeric) {
    switch (code) {
      case -913:  // deadlock: another desktop changed the row first
        return ErrorCause::RowInUse;
      case -803:  // isc_unique_key_violation, isc_no_dup
        return ErrorCause::AlreadyExists;
      case -802:  // isc_arith_except, with isc_string_truncation for a text
        return byText == ErrorCause::TooLong ? ErrorCause::TooLong : ErrorCause::OutOfRange;
      case -530:  // isc_foreign_key
        return byText == ErrorCause::StillReferenced ? ErrorCause::StillReferenced : ErrorCause::MissingReference;
      case -551:  // isc_no_priv: on a table the user's, "read-write access to database" the file's
        return byText == ErrorCause::ReadOnly ? ErrorCause::ReadOnly : ErrorCause::NoRights;
      case -817:  // isc_read_only_trans, isc_read_only_database
        return ErrorCause::ReadOnly;
      default:    // -901, -902, -904 and the rest cover many errors: the text tells
        break;
    }
  }
  return byText;
}

ErrorCause errorCause(const QString& error) {
  if (error.contains(QLatin1String(kCutConnectionMark))) return ErrorCause::ConnectionLost;
  if (error.contains(QLatin1String(kHeldRowMark))) return ErrorCause::RowInUse;
  const QRegularExpressionMatch m = engineMark().match(error);
  if (!m.hasMatch()) return causeFromText(error);
  const ErrorCause cause = errorCause(m.captured(1), error.mid(m.capturedEnd()));
  return cause == ErrorCause::None ? ErrorCause::Other : cause;
}

ErrorCause errorCause(const QSqlError& error) {
  if (error.type() == QSqlError::NoError) return ErrorCause::None;
  const ErrorCause cause = errorCause(error.nativeErrorCode(), error.text());
  return cause == ErrorCause::None ? ErrorCause::Other : cause;
}

QString causeSentence(ErrorCause cause) {
  switch (cause) {
    case ErrorCause::None:
      return {};
    case ErrorCause::RowInUse:
      return QStringLiteral("Outro computador está alterando este registro. Tente novamente em instantes.");
    case ErrorCause::ConnectionLost: {
      // The program itself cut the connection to a server that kept silent.
      const SilentServer silent = silentServerCut();
      if (silent.server.isEmpty())
        return QStringLiteral(
            "A conexão com o banco de dados foi perdida. Verifique a rede e o servidor e abra o programa novamente.");
      if (silent.atCommit)
        return QStringLiteral(
                   "O servidor do banco de dados \"%1\" não respondeu em %2 s enquanto uma gravação era "
                   "confirmada: ela pode ter sido feita ou não. Quando o servidor voltar a responder, confira os "
                   "dados antes de gravar outra vez.")
            .arg(silent.server)
            .arg(silent.seconds);
      // What was kept follows what was under way: a save's typing stays on
      // its screen, a read (a search, the login, a backup's or a document's
      // reading) changed nothing. The next action opens the connection again
      // (reopenIfCut, serverwait.h): the way on is to try again.
      const QString kept = !lastRoundTripSaved() ? QStringLiteral("nada foi alterado no banco de dados")
                           : typingKept()        ? QStringLiteral("nada foi gravado, e o que foi digitado continua na tela")
                                                 : QStringLiteral("nada foi gravado");
      const QString cause = silent.refused ? QStringLiteral("O servidor do banco de dados \"%1\" recusou a nova conexão")
                                                 .arg(silent.server)
                                           : QStringLiteral("O servidor do banco de dados \"%1\" não respondeu em %2 s")
                                                 .arg(silent.server)
                                                 .arg(silent.seconds);
      return cause + (lastRoundTripSaved() ? QStringLiteral(": ") : QStringLiteral("; ")) + kept +
             QStringLiteral(". Verifique a rede e o servidor e tente de novo: o programa volta a se conectar assim "
                            "que o servidor responder.");
    }
    case ErrorCause::DiskFull:
      return QStringLiteral("O disco do banco de dados está cheio. Libere espaço e tente novamente.");
    case ErrorCause::DiskError:
      return QStringLiteral("O arquivo do banco de dados não pôde ser lido ou gravado.");
    case ErrorCause::NoRights:
      return QStringLiteral("O usuário do banco de dados não tem permissão para esta operação.");
    case ErrorCause::ReadOnly:
      return QStringLiteral(
          "O banco de dados não pode ser gravado: o arquivo está protegido contra gravação ou aberto somente para "
          "leitura.");
    case ErrorCause::DatabaseInUse:
      return QStringLiteral("O banco de dados está em uso por outro programa.");
    case ErrorCause::TooLong:
      return QStringLiteral("Um texto é mais longo do que o campo aceita.");
    case ErrorCause::OutOfRange:
      return QStringLiteral("Um número está fora do limite que o campo aceita.");
    case ErrorCause::AlreadyExists:
      return QStringLiteral("Este registro já existe.");
    case ErrorCause::StillReferenced:
      return QStringLiteral("Há outros registros ligados a este.");
    case ErrorCause::MissingReference:
      return QStringLiteral("O registro ao qual este se liga não existe.");
    case ErrorCause::RequiredEmpty:
      return QStringLiteral("Um campo obrigatório ficou vazio.");
    case ErrorCause::Other:
      return QStringLiteral("O banco de dados recusou a operação.");
  }
  return {};
}

namespace {
thread_local int t_nothingTypedKept = 0;
}  // namespace

NothingTypedKept::NothingTypedKept() { ++t_nothingTypedKept; }
NothingTypedKept::~NothingTypedKept() { --t_nothingTypedKept; }
bool typingKept() { return t_nothingTypedKept == 0; }

namespace {
const QLatin1String kHolderOpen("Em uso (");
const QLatin1String kHolderClose("): ");
}  // namespace

QString heldBy(const QString& holder, const QString& error) {
  if (holder.isEmpty() || !rowHolder(error).isEmpty()) return error;
  return kHolderOpen + holder + kHolderClose + error;
}

QString rowHolder(const QString& error) {
  if (!error.startsWith(kHolderOpen)) return {};
  const int end = error.indexOf(kHolderClose, kHolderOpen.size());
  return end < 0 ? QString() : error.mid(kHolderOpen.size(), end - kHolderOpen.size());
}

QString withoutHolder(const QString& error) {
  const QString holder = rowHolder(error);
  return holder.isEmpty() ? error : error.mid(kHolderOpen.size() + holder.size() + kHolderClose.size());
}

QString operationFailedMessage() { return QStringLiteral("Não foi possível concluir a operação."); }

namespace {

// "…, tente mais tarde." promises what waiting cannot give for a value the
// column cannot hold or a key that exists: the clause goes, the sentence stays.
QString withoutTryLater(const QString& sentence) {
  static const QRegularExpression tryLater(QStringLiteral("[,;]?\\s*tente (novamente )?mais tarde"),
                                           QRegularExpression::CaseInsensitiveOption);
  QString out = sentence;
  out.remove(tryLater);
  return out.trimmed();
}

QString compose(const QString& whatFailed, ErrorCause cause, const QString& technical) {
  QString what = whatFailed.isEmpty() ? operationFailedMessage() : whatFailed.trimmed();
  if (!curedByWaiting(cause)) what = withoutTryLater(what);
  // A sentence of ours without its full stop still ends before the reason.
  static const QRegularExpression ended(QStringLiteral("[.!?:]$"));
  if (!ended.match(what).hasMatch()) what += QLatin1Char('.');
  const QString holder = rowHolder(technical);
  const QString reason = holder.isEmpty() || cause != ErrorCause::RowInUse
                             ? causeSentence(cause)
                             : QStringLiteral("Outro computador está %1. Tente novamente em instantes.").arg(holder);
  // A connection the program cut for its server's silence is told whole by
  // the sentence: the client's words for the cut ("Error reading data from
  // the connection") would only mislead.
  const bool cutHere = cause == ErrorCause::ConnectionLost && !silentServerCut().server.isEmpty();
  // A held row is a wait, said in Portuguese: the engine's words for it
  // ("deadlock", "update conflicts ...") tell the secretary nothing more.
  const bool engineWait = cause == ErrorCause::RowInUse && !technical.contains(QLatin1String(kHeldRowMark));
  const bool alone = cutHere || engineWait;
  return what + QLatin1Char(' ') + reason + (alone ? QString() : QLatin1Char('\n') + oneLine(withoutHolder(technical)));
}

}  // namespace

QString errorMessage(const QString& whatFailed, const QString& error) {
  if (error.trimmed().isEmpty()) return whatFailed;
  // A message made here already (our sentence, then the engine's line) is
  // not made again when a caller above hands it on.
  const int lineEnd = error.indexOf(QLatin1Char('\n'));
  if (lineEnd > 0 && errorCause(error.left(lineEnd)) == ErrorCause::None &&
      engineMark().match(error, lineEnd).hasMatch())
    return whatFailed.isEmpty() ? error : whatFailed + QLatin1Char('\n') + error;
  const ErrorCause cause = errorCause(error);
  if (cause != ErrorCause::None) return compose(whatFailed, cause, error);
  return whatFailed.isEmpty() ? error : whatFailed + QLatin1Char('\n') + error;
}

QString errorMessage(const QString& whatFailed, const QSqlError& error) {
  const ErrorCause cause = errorCause(error);
  if (cause == ErrorCause::None) return whatFailed;
  return compose(whatFailed, cause, engineText(error));
}

}  // namespace uxa::db

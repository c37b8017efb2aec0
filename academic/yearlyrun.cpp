#include "academic/yearlyrun.h"

#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

QString yearFlagColumn(YearFlag flag) {
  switch (flag) {
    case YearFlag::ClassesFormed:
      return QStringLiteral("PARSITFOR");
    case YearFlag::CalendarFormed:
      return QStringLiteral("PARSITCAL");
    case YearFlag::TimetableFormed:
      return QStringLiteral("PARSITHOR");
    case YearFlag::ResultsDone:
      return QStringLiteral("PARSITRES");
    case YearFlag::EnrolmentsDone:
      return QStringLiteral("PARSITMAT");
  }
  return QStringLiteral("PARSITRES");
}

QString yearParametersMissingMessage(const QString& year) {
  return QStringLiteral("Parâmetros do ano letivo %1 não cadastrados para esta unidade: "
                        "cadastre-os antes de continuar.")
      .arg(year);
}

QString yearlyRunCancelledMessage() { return QStringLiteral("Operação cancelada: nada foi gravado."); }

YearlyRun::YearlyRun(const uxa::core::Scope& scope, const YearlyRunMonitor& monitor, int steps)
    : scope_(scope), monitor_(monitor), steps_(steps) {}

bool YearlyRun::progress(const QString& text, int done, int total) {
  if (cancelled_) return false;
  if (monitor_ && !monitor_({step_, steps_, done, total, text})) cancelled_ = true;
  return !cancelled_;
}

// The runner's side of a run: what the steps do not touch.
struct YearlyRunAccess {
  // Starts a new attempt of the whole run: a retry must not keep what the
  // undone attempt queued.
  static void restart(YearlyRun& run) {
    run.step_ = 0;
    run.refusal_.clear();
    run.audit_.clear();
  }
  static bool startStep(YearlyRun& run, int step, const QString& caption) {
    run.step_ = step;
    return run.progress(caption);
  }
  static bool cancelled(const YearlyRun& run) { return run.cancelled_; }
  static const QString& refusal(const YearlyRun& run) { return run.refusal_; }
  static const QStringList& audit(const YearlyRun& run) { return run.audit_; }
};

namespace {

enum class Guard { Open, Missing, Done };

// Reads the run's flag in the parameter row of the scope's unit and year.
bool readGuard(QSqlDatabase db, const uxa::core::Scope& scope, const QString& column, Guard* guard,
               QString* error) {
  // The column is one of yearFlagColumn's names, never typed text.
  QString flag;
  QString e;
  const bool found = db::firstRow(
      db,
      QStringLiteral("SELECT ") + column + QStringLiteral(" FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
      {scope.unit, scope.year.trimmed()}, [&](const db::RowReader& row) { flag = row.text(0); }, &e);
  if (!e.isEmpty()) {
    if (error) *error = e;
    return false;
  }
  *guard = !found ? Guard::Missing : flag == QLatin1String("S") ? Guard::Done : Guard::Open;
  return true;
}

}  // namespace

YearlyRunResult runYearly(const uxa::core::Scope& scope, const YearlyRunOptions& options,
                          const QList<YearlyRunStep>& steps, const YearlyRunMonitor& monitor) {
  // A run keeps nothing typed: its failure says only that nothing was saved.
  const db::NothingTypedKept nothingTyped;
  YearlyRunResult result;
  QSqlDatabase db = scope.db();
  const QString column = yearFlagColumn(options.flag);
  const bool joined = db::Transaction::active(db);
  YearlyRun run(scope, monitor, int(steps.size()));
  Guard guard = Guard::Open;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* error) {
        YearlyRunAccess::restart(run);
        if (!readGuard(db, scope, column, &guard, error)) return false;
        if (guard != Guard::Open) {
          if (error) *error = QStringLiteral("refused");
          return false;
        }
        // Set first: the row stays locked by this run until it ends, so a
        // second desktop running the same year waits, then finds it done.
        if (options.setFlag &&
            !db::execute(db,
                         QStringLiteral("UPDATE UXADPAR SET ") + column +
                             QStringLiteral(" = 'S' WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                         {scope.unit, scope.year.trimmed()}, error))
          return false;
        for (int i = 0; i < steps.size(); ++i) {
          if (!YearlyRunAccess::startStep(run, i + 1, steps[i].caption)) return false;
          if (!steps[i].work(run, error)) return false;
          if (YearlyRunAccess::cancelled(run)) return false;
        }
        return true;
      },
      &result.error);
  if (ok) {
    result.ok = true;
    result.message = options.successMessage;
    result.auditLines = YearlyRunAccess::audit(run);
    // Inside the caller's transaction nothing is committed yet: its lines
    // wait for the caller's commit.
    if (!joined) {
      for (const QString& text : result.auditLines) scope.audit(text);
      result.auditWritten = true;
    }
  } else if (guard != Guard::Open) {
    result.message = guard == Guard::Missing ? yearParametersMissingMessage(scope.year.trimmed()) : options.doneMessage;
    result.error.clear();
  } else if (YearlyRunAccess::cancelled(run)) {
    result.cancelled = true;
    result.message = yearlyRunCancelledMessage();
  } else if (!YearlyRunAccess::refusal(run).isEmpty()) {
    result.message = YearlyRunAccess::refusal(run);
  } else {
    result.message = db::errorMessage(db::saveFailedMessage(), result.error);
  }
  return result;
}

}  // namespace uxa::academic

#pragma once
// A run over a whole school year of a unit (the copy of the curriculum grid,
// the alphabetical renumbering, the promotions, the final position), without
// any window. Every such run keeps the same rules:
//   - the school-year parameter row (UXADPAR of the scope's unit and year) is
//     read first, inside the run's transaction; a year without that row is
//     refused with yearParametersMissingMessage(), and a year whose flag of
//     the run holds "S" (the run is done) with the run's own message. Nothing
//     is written then, and no step runs;
//   - every step runs in one transaction: all rows or none. A step that
//     fails, or a cancel, undoes the whole run; the flag is set to "S" in the
//     same transaction when the caller asks for it, so a run that does not
//     commit leaves it as it was;
//   - the steps' audit lines are written through the scope only once the
//     run's transaction has committed (a rolled-back run writes none, a run
//     retried after a clash with another desktop writes them once). A run
//     called inside the caller's open transaction joins it: it writes no
//     audit line but hands them back in the result for the caller to write
//     after its own commit, and its refusal, failure or cancel undoes the
//     caller's whole transaction;
//   - progress goes out through a callback, which answers whether to go on:
//     the form wires it to a progress bar and a cancel button. Nothing here
//     shows a window or a message; the result carries the message to show.
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "core/scope.h"

namespace uxa::academic {

// A flag of the school-year parameter row: "S" says the run it names is done.
enum class YearFlag {
  ClassesFormed,     // PARSITFOR
  CalendarFormed,    // PARSITCAL
  TimetableFormed,   // PARSITHOR
  ResultsDone,       // PARSITRES (the final position)
  EnrolmentsDone,    // PARSITMAT
};
// The column of a flag in UXADPAR.
QString yearFlagColumn(YearFlag flag);

// "Parâmetros do ano letivo <year> não cadastrados para esta unidade: ..."
QString yearParametersMissingMessage(const QString& year);
// "Operação cancelada: nada foi gravado."
QString yearlyRunCancelledMessage();

// Where a run stands, for the progress bar: step `step` of `steps` (from 1),
// and inside it `done` of `total` items when the step counts them (0 of 0
// when it does not), with the text to show.
struct YearlyRunProgress {
  int step = 0;
  int steps = 0;
  int done = 0;
  int total = 0;
  QString text;
};
// Called as the run moves on; returns false to cancel the run.
using YearlyRunMonitor = std::function<bool(const YearlyRunProgress&)>;

// What a step works with: the scope, the run's database connection (inside
// the run's transaction), the progress channel and the audit lines.
class YearlyRun {
 public:
  YearlyRun(const uxa::core::Scope& scope, const YearlyRunMonitor& monitor, int steps);

  const uxa::core::Scope& scope() const { return scope_; }
  QSqlDatabase db() const { return scope_.db(); }

  // Reports the step's progress. False once the user has cancelled: the
  // step then stops and returns false, and the whole run is undone.
  bool progress(const QString& text, int done = 0, int total = 0);
  // An audit line (the text after the user and the time), written once the
  // run has committed.
  void audit(const QString& text) { audit_ << text; }
  // Stops the run with a message of the step's own for the user (a série
  // without a grid ...): the step returns false after it.
  void refuse(const QString& message) { refusal_ = message; }

 private:
  friend struct YearlyRunAccess;


  const uxa::core::Scope& scope_;
  const YearlyRunMonitor& monitor_;
  int steps_ = 0;
  int step_ = 0;
  QString caption_;
  bool cancelled_ = false;
  QString refusal_;
  QStringList audit_;
};

// One step of a run: the caption shown while it works, and the work, which
// returns false (with the database's reason in `error`) to undo the run.
struct YearlyRunStep {
  QString caption;
  std::function<bool(YearlyRun& run, QString* error)> work;
};

struct YearlyRunOptions {
  YearFlag flag = YearFlag::ResultsDone;  // the flag the run reads
  QString doneMessage;      // the refusal when the flag holds "S"
  QString successMessage;   // the message of a run that committed
  bool setFlag = false;     // sets the flag to "S" with the run's rows
};

struct YearlyRunResult {
  bool ok = false;          // committed
  bool cancelled = false;   // the user cancelled: nothing was written
  QString message;          // what the form shows (empty: nothing to show)
  QString error;            // the database's reason of a failure
  // The audit texts of a committed run: already written when the run had
  // its own transaction; to be written by the caller whose transaction the
  // run joined.
  QStringList auditLines;
  bool auditWritten = false;
};

// Runs `steps` in order for the scope's unit and year under the rules at the
// top of this file.
YearlyRunResult runYearly(const uxa::core::Scope& scope, const YearlyRunOptions& options,
                          const QList<YearlyRunStep>& steps, const YearlyRunMonitor& monitor = {});

}  // namespace uxa::academic

/*
 * Reads and saves the grades of a dependency subject for one class and bimester.
 * loadDependencySheet builds a DependencySheet from the class roster and the stored grade rows.
 * saveDependencySheet compares the typed cells with that sheet and passes only the changed rows to
 * writeGradeRows. The loaded sheet is the baseline the save relies on: its roll numbers, pupils
 * and stored flags decide what is written, removed or skipped.
 */
#include "academic/dependencygrades.h"

#include "academic/classgrades.h"
#include "academic/studentgrades.h"
#include "core/codelengths.h"
#include "core/numbers.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"

namespace uxa::academic {

namespace {

using uxa::core::Decimal;
using uxa::core::Seat;

// Rows 1 to 60 are built; a pupil or grade row at a higher roll number gets no index and is
// ignored.
constexpr int kLastRoll = 60;

// The grade a removal is asked with.
bool isRemoval(const SheetGrade& grade) { return grade.grade().storedValue() == Decimal::fromParts(2, 1); }

}  // namespace

bool dependencySubjects(const uxa::core::Scope& scope, QList<DependencySubject>* out, QString* error) {
  out->clear();
  QList<std::pair<qint64, DependencySubject>> found;
  const bool ok = uxa::db::forEachRow(
      scope.db(), QStringLiteral("SELECT MATCODMAT, MATDESMAT FROM UXADMAT WHERE MATNUMUNI = ?"), {scope.unit},
      [&](const uxa::db::RowReader& r) {
        // Codes are compared and sorted as numbers, so "105" comes before "110"; a code that does
        // not parse as a number is skipped.
        const auto code = uxa::core::parseInteger(r.text(0));
        if (code && *code >= 100 && *code <= 199) found.append({*code, DependencySubject{r.text(0), r.text(1)}});
      },
      error);
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (const auto& f : found) *out << f.second;
  return ok;
}

QString noDependencySubjectMessage() {
  return QStringLiteral("Não há disciplina de dependência (código 100 a 199) cadastrada.");
}

bool loadDependencySheet(const uxa::core::Scope& scope, const ClassKey& k, const QString& subject,
                         const QString& bimester, DependencySheet* out, QString* error) {
  *out = DependencySheet();
  out->classKey = k;
  out->subject = subject;
  out->bimester = bimester;
  // A subject or class code too long for its column gives an empty sheet with success, not an
  // error.
  if (!uxa::core::codesFit(k, {{uxa::core::CodeKind::Subject, subject}})) return true;
  QList<DependencyRow> rows;
  for (int r = 1; r <= kLastRoll; ++r) {
    DependencyRow row;
    row.chamada = Seat::normalRoll(QString::number(r));
    rows << row;
  }
  // One past the highest index holding an included pupil; the rows beyond it are cut at the end.
  // Example: if the last pupil sits at roll 23, last is 23 and rows 1 to 23 remain.
  int last = 0;
  // Pupils whose own type is "T", or who have none, take no dependency grade.
  const QString pupilType = QStringLiteral("A.ALUTIPMAT");
  QList<uxa::roster::RosterPupil> enrolled;
  const bool pupils = uxa::roster::readClassPupils(scope, k, uxa::roster::RosterQuery::withColumns({pupilType}), &enrolled, error);
  QSet<QString> holders, shared;  // roll numbers held, and held by two enrolments
  // Counted over every enrolment, transferred ones included, so a number also held by a "T"
  // enrolment counts as shared.
  for (const uxa::roster::RosterPupil& p : enrolled) {
    const QString roll = Seat::normalRoll(p.chamada);
    if (holders.contains(roll)) shared.insert(roll);
    holders.insert(roll);
  }
  for (const uxa::roster::RosterPupil& p : enrolled) {
    if (p.value(pupilType).isNull() || p.text(pupilType) == QLatin1String("T")) continue;
    const auto i = rollIndex(p.chamada, kLastRoll);
    if (!i) continue;
    DependencyRow& row = rows[*i];
    row.rgm = p.rgm;
    row.nome = p.nome;
    last = std::max(last, *i + 1);
  }
  if (!pupils) return false;
  const bool grades = uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT MEDNUMCHA, MEDVALNOT, MEDFALME1, MEDNUMMAT FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? "
                     "AND MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDCODMAT = ? AND MEDDATBIM = ?"),
      {k.unit, k.year, k.serie, k.turma, subject, bimester},
      [&](const uxa::db::RowReader& r) {
        const auto i = rollIndex(r.text(0), kLastRoll);
        if (!i) return;
        DependencyRow& row = rows[*i];
        if (!row.hasPupil()) return;
        // Only the pupil's own row: one that names another, or at a shared number nobody, is not his.
        const QString named = r.text(QStringLiteral("MEDNUMMAT"));
        // Example: at roll 07, held by two enrolments, a grade row with an empty MEDNUMMAT is
        // ignored; a row naming 00012 counts only at the row whose rgm is 00012.
        if (named.isEmpty() ? shared.contains(row.chamada) : named != row.rgm) return;
        row.stored = true;
        row.grade = SheetGrade::fromColumn(r.value(QStringLiteral("MEDVALNOT")));
        row.absences = SheetAbsences::fromColumn(r.value(QStringLiteral("MEDFALME1")));
      },
      error);
  if (!grades) return false;
  out->rows = rows.mid(0, last);
  return true;
}

DependencySave saveDependencySheet(const uxa::core::Scope& scope, const DependencySheet& sheet,
                                   const QList<DependencyTyped>& typed) {
  if (const QString tooLong = uxa::core::tooLongCode(sheet.classKey, {{uxa::core::CodeKind::Subject, sheet.subject}});
      !tooLong.isEmpty())
    return uxa::core::refusedResult<DependencySave>(tooLong);
  DependencySave result;
  QList<GradeRowWrite> writes;
  for (int r = 0; r < sheet.rows.size() && r < typed.size(); ++r) {
    const DependencyRow& row = sheet.rows[r];
    if (!row.hasPupil()) continue;
    const DependencyTyped& cells = typed[r];
    // An unchanged row is skipped before any check, so a loaded value that the checks would refuse
    // does not stop the save.
    if (cells.grade.value == row.grade && cells.absences.value == row.absences) continue;
    // Without a grade nothing is stored, whatever the absences say.
    const bool noGrade = cells.grade.value && (cells.grade.value->kind() == SheetGrade::Kind::Dash ||
                                               cells.grade.value->kind() == SheetGrade::Kind::Empty);
    const bool gradeOk = noGrade || cells.grade.ok();
    // The first refused row ends the save with nothing written. The grade is checked before the
    // absences, and `absences` is true only when the grade passed and the absences failed.
    if (!gradeOk || !cells.absences.ok()) {
      result.message = gradeOk ? cells.absences.message : cells.grade.message;
      result.row = r;
      result.absences = gradeOk;
      return result;
    }
    if (noGrade) continue;
    GradeRowWrite w;
    w.chamada = row.chamada;
    w.subject = sheet.subject;
    w.period = sheet.bimester;
    w.grade = *cells.grade.value;
    w.absences = cells.absences.value->stored();
    w.rgm = row.rgm;
    // A grade equal to the one value isRemoval matches turns this write into a deletion of the
    // row.
    w.remove = isRemoval(w.grade);
    // Removing a row that was never stored would change nothing, so it is neither written nor
    // counted.
    if (w.remove && !row.stored) continue;
    writes << w;
    // These counts stand only if the write succeeds; a failed write resets both to zero.
    ++(w.remove ? result.removed : result.written);
  }
  SaveRefusal refused;
  if (!writeGradeRows(scope, sheet.classKey, writes, &result.error, &refused)) {
    // A refusal's own message, such as a seat taken meanwhile, wins over the generic database
    // failure text.
    result.message = refused.message.isEmpty() ? uxa::db::errorMessage(gradeSaveFailedMessage(), result.error)
                                               : refused.message;
    result.seatsChanged = refused.seatsChanged;
    result.written = result.removed = 0;
    return result;
  }
  result.ok = true;
  return result;
}

}  // namespace uxa::academic

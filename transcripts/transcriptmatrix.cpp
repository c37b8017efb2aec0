/*
 * Edits a pupil's transcript as a grid of subjects by série. loadMatrix reads the transcript and
 * the unit's subjects into rows of cells, one column per série of matrixSeries, and readMatrixCell
 * takes what is typed into one cell. saveMatrix checks every cell to write, then writes in one
 * transaction only the cells typed or moved, measured against the grades stored at that moment,
 * and leaves an audit line per cell once the transaction succeeds. saveYearRow and deleteYearRow
 * keep the year rows (year, série, school, situation) separately, and refuse to move or delete a
 * year that holds grades.
 */
#include "transcripts/transcriptmatrix.h"

#include <QDateTime>
#include <QHash>

#include "core/courses.h"
#include "core/fieldmessages.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"
#include "transcripts/transcriptwrites.h"

namespace uxa::transcripts {

// Built once and shared, so a column index means the same série in every matrix and cell list.
const QStringList& matrixSeries() {
  static const QStringList series = uxa::core::regularSeries(8);
  return series;
}

// Returns -1 for a série outside the grid; callers skip such years and grades.
int matrixColumn(const QString& serie) { return int(matrixSeries().indexOf(serie)); }

QString matrixRemarkLevel(bool secondary) { return secondary ? QStringLiteral("2") : QStringLiteral("1"); }

// Every row gets one default cell per série, so any column index from matrixColumn can be used on
// row.cells directly.
MatrixRow TranscriptMatrix::emptyRow(const QString& code, const QString& name) {
  MatrixRow row;
  row.code = code;
  row.name = name;
  row.cells = QList<MatrixCell>(matrixSeries().size());
  return row;
}

MatrixGrade MatrixGrade::ofNumber(const Decimal& value, const QString& text) {
  MatrixGrade g;
  g.kind = Kind::Number;
  g.number = GradeValue::stored(value);
  g.text = text;
  return g;
}

MatrixGrade MatrixGrade::ofConcept(const QString& concept) {
  MatrixGrade g;
  g.kind = Kind::Concept;
  g.concept = concept;
  g.text = concept;
  return g;
}

// A grade that is not numeric shows its concept. Otherwise the stored number is used with its
// printed text, which assumes storedGrade is set whenever the grade is numeric.
MatrixGrade matrixGrade(const TranscriptGrade& grade) {
  if (!grade.grade.isGrade()) return MatrixGrade::ofConcept(grade.concept);
  return MatrixGrade::ofNumber(*grade.storedGrade, transcriptGradeText(grade));
}

namespace {

// The grade typed into a cell: `grade` as read, or the message refusing it.
QString readMatrixGrade(const QString& text, const QString& place, MatrixGrade* grade) {
  // Works on a local value and writes `grade` only on success, so a refused text leaves the
  // caller's grade as it was.
  MatrixGrade read;
  read.text = text.trimmed();
  // "-1" marks the stored grade for removal. "-" keeps the default kind. Both are accepted before
  // any number parsing.
  if (read.text == QLatin1String("-1")) read.kind = MatrixGrade::Kind::Remove;
  if (read.text == QLatin1String("-") || read.text == QLatin1String("-1")) {
    *grade = read;
    return QString();
  }
  const TypedNumber number = readGradeText(text, place, true);
  if (!number.message.isEmpty()) return number.message;
  // Parsing that yields no number makes the text a concept, which must then pass the concept
  // check. A number keeps the trimmed text as typed.
  read = number.value ? MatrixGrade::ofNumber(*number.value, read.text) : MatrixGrade::ofConcept(read.text);
  if (!number.value)
    if (QString refusal = checkConceptText(read.concept, place); !refusal.isEmpty()) return refusal;
  *grade = read;
  return QString();
}

}  // namespace

bool readMatrixCell(const QString& grade, const QString& workload, const QString& place, MatrixCell* cell,
                    QString* message, MatrixTyping typing) {
  // The cell is changed through a copy and copied back only when nothing was refused, so a refusal
  // leaves the whole cell untouched.
  MatrixCell read = *cell;
  QString refusal;
  // The gradeTyped and workloadTyped flags mark which columns the save may write over a stored
  // row.
  if (typing.grade) {
    read.gradeTyped = true;
    refusal = readMatrixGrade(grade, place, &read.grade);
  }
  if (typing.workload) {
    read.workloadTyped = true;
    read.workloadText = workload.trimmed();
    const TypedNumber hours = readWorkloadText(workload, place);
    // Hours that do not parse leave the workload empty, but the text typed is still kept for
    // display and the audit line.
    read.workload = hours.value ? std::optional<int>(hours.whole()) : std::nullopt;
    // Nothing is written beside a grade that is nothing or removed.
    const bool written = read.grade.kind == MatrixGrade::Kind::Number || read.grade.kind == MatrixGrade::Kind::Concept;
    // A grade refusal takes precedence over the hours. When only the workload is typed, the check
    // uses the grade the cell already holds.
    if (refusal.isEmpty() && written) refusal = hours.message;
  }
  if (!refusal.isEmpty()) {
    *message = refusal;
    return false;
  }
  *cell = read;
  return true;
}

namespace {

// Empty when no workload is stored, so the cell shows a blank rather than 0.
QString workloadText(const TranscriptGrade& grade) {
  return grade.storedWorkload ? QString::number(*grade.storedWorkload) : QString();
}

// Whether a subject's row is hidden as retained: its earliest grade belongs to
// a série whose first year row is a retention.
bool retainedRow(const Transcript& t, const TranscriptGrade& earliest) {
  // Only the first year row of the série counts. With "R" then "A" for the same série, the row
  // stays hidden.
  for (const TranscriptYear& y : t.years)
    if (y.serie == earliest.serie) return y.situation == QLatin1String("R");
  return false;
}

}  // namespace

bool matrixCellSaved(const TranscriptMatrix& matrix, const MatrixRow& row, int column) {
  const auto code = uxa::core::parseInteger(row.code);
  // A cell can be saved only on a row with a code from 1 to 999 that is not retained, and only
  // under a column whose year text passes the year check (minimum 1900).
  return !row.retained && code && *code >= 1 && *code <= 999 && column >= 0 && column < matrix.years.size() &&
         checkYearText(matrix.years[column].trimmed(), 1900).isEmpty();
}

bool readMatrixSubjects(const Scope& scope, QList<MatrixSubject>* out, QString* error) {
  QList<MatrixSubject> subjects;
  const bool ok = db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT, MATREDMAT FROM UXADMAT WHERE MATNUMUNI = ? "
                     "ORDER BY MATTIPMAT, MATCODMAT"),
      {scope.unit},
      [&](const db::RowReader& r) {
        // The first four columns form the Subject part, and MATREDMAT rides beside it. MATGRAMAT
        // is read by name.
        subjects.append({{r.text(0), r.text(1), r.text(2), int(r.integer(QStringLiteral("MATGRAMAT")))}, r.text(4)});
      },
      error);
  // On a failed read `out` keeps its earlier contents.
  if (ok) *out = subjects;
  return ok;
}

bool loadMatrix(const Scope& scope, const QString& rgm, TranscriptMatrix* out, QString* error) {
  Transcript t;
  QList<Subject> subjects;
  // The transcript and the subject list must both read. The first failure returns with its error
  // and leaves `out` unchanged.
  if (!readTranscript(scope, rgm, &t, error) || !readSubjects(scope, &subjects, true, error)) return false;
  TranscriptMatrix m;
  m.rgm = t.rgm;
  m.registered = t.registered;
  m.name = t.name;
  // "-" marks a série with no year, and matrixCellSaved refuses such a column.
  m.years = QStringList(matrixSeries().size(), QStringLiteral("-"));
  for (const TranscriptYear& y : t.years)  // year order: the latest year of a série stays
    if (const int c = matrixColumn(y.serie); c >= 0) m.years[c] = y.year;

  // The grades arrive by subject, then year and série.
  QHash<QString, QList<const TranscriptGrade*>> bySubject;
  for (const TranscriptGrade& g : t.grades) bySubject[g.subject].append(&g);
  // Rows follow the subjects' order and exist only for subjects that have grades. Grades of a code
  // missing from the subject list are not shown.
  for (const Subject& s : subjects) {
    const auto grades = bySubject.constFind(s.code);
    if (grades == bySubject.constEnd()) continue;
    MatrixRow row = TranscriptMatrix::emptyRow(s.code, s.name);
    // Grades arrive by subject, then year and série, so first() is the subject's earliest grade.
    row.retained = retainedRow(t, *grades->first());
    if (!row.retained) {
      for (const TranscriptGrade* g : *grades) {
        const int c = matrixColumn(g->serie);
        // Only the grade of the year shown in the column fills the cell. A grade of the same série
        // from an earlier year is not shown.
        if (c < 0 || g->year != m.years[c]) continue;
        MatrixCell& cell = row.cells[c];
        cell.grade = matrixGrade(*g);
        cell.workload = g->storedWorkload;
        cell.workloadText = workloadText(*g);
        // stored and readYear record what was read, and untouched() and moved() compare them with
        // the column's year at save time.
        cell.stored = true;
        cell.readYear = g->year;
      }
    }
    m.rows.append(row);
  }
  *out = m;
  return true;
}

namespace {

// A cell to write, read from the matrix.
struct CellWrite {
  QString code;
  QString serie;
  QString year;
  QString gradeText;     // as shown, for the audit line
  QString workloadText;  // as shown, for the audit line
  bool remove = false;
  std::optional<Decimal> grade;  // a number typed
  QString concept;               // a text typed (when no number)
  int workload = 0;
  // The columns typed: only they are written over a row stored when the
  // save runs; a row no longer stored is written whole.
  bool gradeTyped = true;
  bool workloadTyped = true;

  // The values to store over `stored` (null: none is stored).
  GradeValues over(const GradeValues* stored) const {
    // With a stored row, gradeTyped true and workloadTyped false, the new grade replaces the
    // stored one while the stored workload stays. With no stored row, every value comes from the
    // cell.
    GradeValues v = stored ? *stored : GradeValues{};
    if (!stored || gradeTyped) {
      v.grade = grade;
      // A number keeps the concept stored beside it; a new row gets " ".
      v.concept = grade ? (stored ? stored->concept : QStringLiteral(" ")) : concept;
    }
    if (!stored || workloadTyped) v.workload = workload;
    return v;
  }
};

// Reads the cells to save; the message refusing the first bad one otherwise.
QString cellsToWrite(const TranscriptMatrix& m, QList<CellWrite>* out) {
  for (const MatrixRow& row : m.rows) {
    const auto code = uxa::core::parseInteger(row.code);
    // Retained rows and rows with no positive code are skipped without a message. A code above 999
    // refuses the whole save.
    if (row.retained || !code || *code < 1) continue;
    if (*code > 999) return uxa::core::invalidChoiceMessage(QStringLiteral("Cod.Disc."), row.code.trimmed());
    // Subject codes are written as three digits: 7 becomes "007".
    const QString subject = uxa::core::formatNumber(*code, u"000");
    for (int c = 0; c < matrixSeries().size() && c < row.cells.size(); ++c) {
      const QString& serie = matrixSeries()[c];
      if (!matrixCellSaved(m, row, c)) continue;
      const QString year = m.years[c].trimmed();
      const MatrixCell& cell = row.cells[c];
      // A blank cell, or one left as it was read for the same year, writes nothing.
      if (cell.grade.kind == MatrixGrade::Kind::Blank || cell.untouched(year)) continue;
      const QString place = matrixCellPlace(subject, serie);
      CellWrite w;
      w.code = subject;
      w.serie = serie;
      w.year = year;
      w.gradeText = cell.grade.text;
      w.workloadText = cell.workloadText;
      // A cell whose column year changed since it was read is written whole, whichever parts were
      // typed.
      w.gradeTyped = cell.gradeTyped || cell.moved(year);
      w.workloadTyped = cell.workloadTyped || cell.moved(year);
      if (cell.grade.kind == MatrixGrade::Kind::Remove) {
        w.remove = true;
        out->append(w);
        continue;
      }
      // What was not typed holds what was read, written only when the row
      // is gone meanwhile: only the typed columns are checked.
      if (cell.grade.kind == MatrixGrade::Kind::Number) {
        if (w.gradeTyped)
          if (const QString m = checkGradeValue(cell.grade.number, place); !m.isEmpty()) return m;
        // A number that fails to give a stored value writes a default Decimal.
        w.grade = cell.grade.number.storedValue().value_or(Decimal());
      } else {
        w.concept = cell.grade.concept.trimmed();
        if (w.gradeTyped)
          if (const QString m = checkConceptText(w.concept, place); !m.isEmpty()) return m;
      }
      if (w.workloadTyped)
        if (const QString m = checkWorkloadHours(cell.workload, place); !m.isEmpty()) return m;
      // A missing workload is written as 0.
      w.workload = cell.workload.value_or(0);
      out->append(w);
    }
  }
  // On a refusal `out` may already hold earlier cells. saveMatrix discards them and writes
  // nothing.
  return QString();
}

}  // namespace

MatrixSaveResult saveMatrix(const Scope& scope, const TranscriptMatrix& matrix) {
  MatrixSaveResult result;
  auto finish = [&](const TranscriptSaveResult& r) {
    // Copies the base result into the matrix result, leaving the matrix-only fields at their
    // defaults.
    static_cast<TranscriptSaveResult&>(result) = r;
    return result;
  };
  const QString rgm = formataRgm(matrix.rgm);
  if (auto r = checkPupil(scope, rgm, QStringLiteral("RM"))) return finish(*r);
  QList<CellWrite> cells;
  // All cells are checked before the transaction starts, so one bad cell stops the save before
  // anything is written.
  if (const QString m = cellsToWrite(matrix, &cells); !m.isEmpty()) return finish(refusedResult(m));
  QString error;

  QSqlDatabase db = scope.db();
  QList<bool> existed;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        // Cleared on entry so that existed holds exactly one flag per cell of this run of the
        // body, matched to cells by index.
        existed.clear();
        // What is stored now decides between a new and a changed grade, gives
        // the concept a number typed over a stored grade keeps, keeps the
        // column of a cell that was not typed as another desktop left it, and
        // spares the rows a cell leaves as they are.
        StoredGrades storedGrades;
        if (!readStoredGrades(db, scope.unit, rgm, &storedGrades, err)) return false;
        GradeWriter writer(db);
        for (const CellWrite& w : cells) {
          // Looked up by year, série and code. A cell whose row was deleted meanwhile finds
          // nothing and is written as a new row.
          const auto found = storedGrades.constFind(gradeRowId(w.year, w.serie, w.code));
          const GradeValues* stored = found == storedGrades.constEnd() ? nullptr : &*found;
          existed.append(stored != nullptr);
          const GradeKey key{scope.unit, rgm, w.year, w.serie, w.code};
          if (w.remove) {
            if (!writer.removeStored(key, stored, err)) return false;
            continue;
          }
          if (!writer.writeChanged(key, stored, w.over(stored), err)) return false;
        }
        // The writer's pending work must finish inside the transaction, or the whole save rolls
        // back.
        return writer.done(err);
      },
      &error);
  if (!ok) return finish(failedResult(error));

  // Audit lines are written only after the commit. " AL" marks a changed row, " IN" a new one,
  // judged by what was stored when the save ran.
  for (int i = 0; i < cells.size(); ++i) {
    const CellWrite& w = cells[i];
    const QString now = uxa::core::formatDateTime(QDateTime::currentDateTime());
    scope.auditLine(scope.user + (existed[i] ? QStringLiteral(" AL") : QStringLiteral(" IN")) + now +
                    QStringLiteral(" Notas his.") + QStringLiteral(" rgm:") + rgm + QStringLiteral(" SERIE:") +
                    w.serie + QStringLiteral(" Discip.:") + w.code + QStringLiteral(" Nota:") + w.gradeText +
                    QStringLiteral(" c.h.:") + w.workloadText);
    // A removal also gets its own line, naming the year.
    if (w.remove)
      scope.auditLine(scope.user + QStringLiteral("eX ") + now + QStringLiteral(" outras escolas MOD2") +
                      QStringLiteral(" rgm:") + rgm + QStringLiteral(" ano:") + w.year);
  }
  result.outcome = TranscriptSaveResult::Outcome::Saved;
  // Counts the cells sent to the writer, including removals and cells the writer may find
  // unchanged.
  result.written = int(cells.size());
  return result;
}

// --- year rows -----------------------------------------------------------------

QString yearMoveHasGradesMessage() {
  return QStringLiteral("Aluno possue nota nesse ano: o ano e a série não podem ser alterados.");
}

QString yearRowExistsMessage(const QString& year, const QString& serie) {
  return QStringLiteral("O ano %1 da série %2 já está no histórico do aluno.").arg(year, serie);
}

namespace {

QString checkYearRowEdit(const YearRowEdit& row) {
  // Returns the first field's refusal, in the order of the boxes: year, série, school (45), city
  // (25), state (2), situation.
  for (const QString& m :
       {checkYearText(row.year, 1900, QStringLiteral("ANO")), checkSerieText(row.serie, QStringLiteral("SÉRIE")),
        checkTextBox(row.school, QStringLiteral("ESCOLA"), 45), checkTextBox(row.city, QStringLiteral("CIDADE"), 25),
        checkTextBox(row.state, QStringLiteral("UF"), 2), checkSituationText(row.situation, QStringLiteral("SITUAÇÃO"))})
    if (!m.isEmpty()) return m;
  const QString total = row.totalWorkload.trimmed();
  const auto n = uxa::core::parseInteger(total);
  // The total workload may be empty. Otherwise it must be a whole number from 0 to 2147483647, so
  // that toInt in saveYearRow cannot overflow.
  if (!total.isEmpty() && (!n || *n < 0 || *n > 2147483647))
    return uxa::core::invalidChoiceMessage(QStringLiteral("CH. TOTAL"), total);
  return QString();
}

}  // namespace

TranscriptSaveResult saveYearRow(const Scope& scope, const QString& typedRgm, const std::optional<YearKey>& stored,
                                 const YearRowEdit& typed) {
  const QString rgm = formataRgm(typedRgm);
  if (auto r = checkPupil(scope, rgm, QStringLiteral("RM"))) return *r;
  if (const QString m = checkYearRowEdit(typed); !m.isEmpty())
    return refusedResult(m);

  YearRowValues v;
  v.year = typed.year.trimmed();
  v.serie = typed.serie.trimmed().toUpper();
  v.school = typed.school.trimmed();
  v.city = typed.city.trimmed();
  v.state = typed.state.trimmed();
  v.situation = typed.situation.trimmed().toUpper();
  const QString total = typed.totalWorkload.trimmed();
  // An empty total is stored as a null integer, not as 0.
  const QVariant totalValue = total.isEmpty() ? QVariant(QMetaType::fromType<int>()) : QVariant(total.toInt());
  const YearRowKey newKey{scope.unit, rgm, v.year, v.serie};
  const std::optional<YearRowKey> oldKey =
      stored ? std::optional<YearRowKey>(YearRowKey{scope.unit, rgm, stored->year.trimmed(), stored->serie.trimmed()})
             : std::nullopt;
  // A new row counts as moved, so the taken-key check also covers inserts.
  const bool moved = !oldKey || oldKey->year != newKey.year || oldKey->serie != newKey.serie;

  QSqlDatabase db = scope.db();
  QString refusal;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        // Cleared on entry so a refusal reflects only this run of the body.
        refusal.clear();
        QString readError;
        if (moved) {
          bool taken = false;
          if (!yearRowExists(db, newKey, &taken, err)) return false;
          if (taken) {
            refusal = yearRowExistsMessage(v.year, v.serie);
            // Returning true ends the transaction without any write and without an error. The
            // refusal is reported after it.
            return true;
          }
        }
        // A situation typed is the school's decision, whatever the final
        // position wrote before.
        if (!oldKey)
          return insertYearRow(db, newKey, v, totalValue, err) &&
                 (v.situation.isEmpty() || typedSituation(db, newKey, err));
        // A row with grades keeps its year and série. Moving it is refused.
        if (moved) {
          int grades = 0;
          if (!countYearGrades(db, *oldKey, &grades, err)) return false;
          if (grades > 0) {
            refusal = yearMoveHasGradesMessage();
            return true;
          }
        }
        // The grid does not show the remark of the year: the stored one stays.
        v.remark.clear();
        QString storedSituation;
        db::firstRow(db,
                     QStringLiteral("SELECT OUTOBSESC, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTNUMMAT = ? AND "
                                    "OUTANOLET = ? AND OUTNUMSER = ?"),
                     {oldKey->unit, oldKey->rgm, oldKey->year, oldKey->serie},
                     [&](const db::RowReader& r) {
                       v.remark = r.text(0);
                       storedSituation = r.text(1);
                     },
                     &readError);
        if (!readError.isEmpty()) {
          if (err) *err = readError;
          return false;
        }
        // A letter the row keeps as shown, unchanged, leaves the record.
        const bool kept = !moved && storedSituation == v.situation && !typedSince(v.situation, typed.readSituation);
        return updateYearRow(db, *oldKey, newKey, v, totalValue, err) &&
               (kept || v.situation.isEmpty() || typedSituation(db, newKey, err));
      },
      &error);
  if (!ok) return failedResult(error);
  if (!refusal.isEmpty()) return refusedResult(refusal);
  return savedResult();
}

TranscriptSaveResult deleteYearRow(const Scope& scope, const QString& typedRgm, const YearKey& stored) {
  const QString rgm = formataRgm(typedRgm);
  if (auto r = checkPupil(scope, rgm, QStringLiteral("RM"))) return *r;
  const YearRowKey key{scope.unit, rgm, stored.year.trimmed(), stored.serie.trimmed()};
  QSqlDatabase db = scope.db();
  bool hasGrades = false;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) { return removeYearWithoutGrades(db, key, &hasGrades, err); },
      &error);
  if (!ok) return failedResult(error);
  if (hasGrades) return refusedResult(yearHasGradesMessage());
  return savedResult(TranscriptSaveResult::Outcome::Deleted);
}

}  // namespace uxa::transcripts

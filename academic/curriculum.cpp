/*
 * Reads and writes the curriculum tables of a class: the grid (UXADGRD), its order column, the
 * série's workloads (UXADCHO) and the lessons given (UXADAUL). Each load is one SELECT bound to
 * the class key, and it returns true with no rows when the key's codes do not fit their columns.
 * The workload and lesson loads share loadCounts and differ only in the count table they join.
 * Each save first refuses a bad selection, an over-long code or a bad number without touching the
 * database. It then hands a writing lambda to writeAll, which locks the série, runs the lambda in
 * one transaction and emits the collected audit lines only after the commit.
 */
#include "academic/curriculum.h"

#include <functional>

#include "academic/classgrades.h"
#include "academic/lookups.h"
#include "core/codelengths.h"
#include "core/codes.h"
#include "core/numbers.h"
#include "core/school/series.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace db = uxa::db;
using uxa::core::Decimal;
using uxa::core::threeDigitCode;

namespace {

// Runs `write` in one transaction, inside the lock of the série `serie` of
// the unit (core::lockSerie): a série the unit does not have gets
// no row, and the save says so. `write` collects the audit texts of the
// rows it wrote; they are written only once the transaction has committed
// (a retried attempt starts with none).
CurriculumSaveResult writeAll(const Scope& scope, const QString& unit, const QString& serie, uxa::core::SerieSeen seen,
                              const std::function<bool(QStringList* audit, QString* error)>& write) {
  CurriculumSaveResult result;
  QStringList audit;
  QString missing;  // the refusal of a série the unit does not have
  const bool ok = db::runInTransaction(
      scope.db(),
      [&](QString* error) {
        audit.clear();
        // The lock comes before any write. A missing série leaves `missing` set, and the lambda
        // returns before `write` runs.
        if (!uxa::core::lockSerie(scope.db(), unit, serie, &missing, error, seen)) return false;
        return write(&audit, error);
      },
      &result.error);
  // A missing série is checked before `ok`. Its own message replaces the database-error text that
  // a failed transaction would otherwise produce.
  if (!missing.isEmpty()) {
    result.message = missing;
    return result;
  }
  if (!ok) {
    result.message = db::errorMessage(gradeSaveFailedMessage(), result.error);
    return result;
  }
  // Audit lines are emitted only here, after the commit, so `written` counts the rows of the
  // attempt that committed.
  for (const QString& line : audit) scope.audit(line);
  result.ok = true;
  result.written = int(audit.size());
  return result;
}

// A refusal made before any transaction. ok stays false, written stays 0 and error stays empty,
// because the database was never reached.
CurriculumSaveResult refused(const QString& message) {
  CurriculumSaveResult result;
  result.message = message;
  return result;
}

// The refusal of the first subject code longer than its column: "1001" is
// no subject, and cut to "100" it would name another.
template <typename Row>
QString tooLongSubject(const QList<Row>& rows) {
  // Stops at the first subject that tooLongCode rejects, so only one message is shown even when
  // several rows are too long.
  for (const Row& r : rows)
    if (const QString tooLong = uxa::core::tooLongCode({{uxa::core::CodeKind::Subject, r.subject}}); !tooLong.isEmpty())
      return tooLong;
  return QString();
}

// The stored value of each row's count, or the message of the first bad one.
bool readCounts(const QList<SubjectCount>& rows, qint64 most, bool decimals, const QString& what,
                const QString& range, QList<QVariant>* values, QString* message) {
  // Code lengths are checked before any number, so a row with both problems reports its code.
  if (const QString tooLong = tooLongSubject(rows); !tooLong.isEmpty()) {
    *message = tooLong;
    return false;
  }
  for (const SubjectCount& r : rows) {
    const CellNumber n = readCellNumber(r.count, most, decimals);
    // A ticked row is deleted, so its number is not checked. An invalid one still appends its null
    // value below, which keeps values[i] paired with rows[i]. Example with most 999: rows "007" =
    // "12" and "008" = "abc" give "Quantidade de aulas inválida na disciplina 008: informe um
    // número de 0 a 999."
    if (!r.remove && !n.valid) {
      *message = QStringLiteral("%1 inválida na disciplina %2: informe %3.").arg(what, r.subject, range);
      return false;
    }
    values->append(n.value);
  }
  return true;
}

// The subjects of a class's grid (whatever the period) with the number that
// `countSql` joins as its alias C: "C.<column>, C.<key column>".
bool loadCounts(const Scope& scope, const ClassKey& k, const QString& countColumns, const QString& countJoin,
                const QVariantList& joinValues, QList<SubjectCount>* rows, QString* error) {
  // The list is emptied first, so a key whose codes do not fit gives an empty list and true, not
  // an error.
  rows->clear();
  if (!uxa::core::codesFit(k)) return true;
  // The join's placeholders come before the WHERE clause's in the SQL text, so their values are
  // bound first.
  QVariantList values = joinValues;
  values << k.unit << k.year << k.serie << k.turma;
  // There is no period filter on the grid. A subject that is in the grid under two periods appears
  // once, because DISTINCT merges rows whose count columns are equal.
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT DISTINCT G.GRDCODMAT, M.MATDESMAT, %1 FROM UXADGRD G "
                     "LEFT JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "%2 "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                     "ORDER BY 1")
          .arg(countColumns, countJoin),
      values,
      [&](const db::RowReader& r) {
        SubjectCount row;
        row.subject = r.text(0);
        row.subjectName = r.text(1);
        // STORED is the count table's key column, and it is null only when the LEFT JOIN found no
        // row; such a subject shows "0". A stored row with a NULL count leaves the text empty, and
        // any other count goes through the "###0.##" pattern.
        if (r.isNull(QStringLiteral("STORED")))
          row.count = QStringLiteral("0");
        else if (!r.value(2).isNull())
          row.count = uxa::core::formatNumber(Decimal::fromDouble(r.value(2).toDouble()), u"###0.##");
        *rows << row;
      },
      error);
}

}  // namespace

ClassKey curriculumClass(const Scope& scope, const QString& serie, const QString& turma) {
  // Long text is cut rather than refused: a série "10S" becomes "10" and a turma "AB" becomes "A".
  // The unit and year come from the scope.
  return ClassKey::of(scope.unit, scope.year, serie.trimmed().left(2), turma.trimmed().left(1));
}

// Only the first character counts: "manhã" gives "M". Empty text gives an empty period, which
// saveGrid refuses.
QString gridPeriod(const QString& text) { return text.trimmed().left(1).toUpper(); }

QString lessonPeriod(const QString& text) {
  // Reads at most the first two characters after trimming. " 4" gives "04", while "0" or "12"
  // falls outside 1 to 6 and gives an empty period.
  const auto n = uxa::core::parseInteger(text.trimmed().left(2));
  if (!n || *n < 1 || *n > 6) return QString();
  return uxa::core::formatNumber(*n, u"00");
}

QString invalidSelectionMessage() { return QStringLiteral("CONSULTA INVALIDA"); }

QString noGridMessage(const ClassKey& k) {
  return QStringLiteral("A turma %1 da série %2 não tem grade curricular em %3.").arg(k.turma, k.serie, k.year);
}

CellNumber readCellNumber(const QString& text, qint64 most, bool decimals) {
  CellNumber out;
  const QString t = text.trimmed();
  // An empty cell is accepted with a null value, which the saves write as NULL.
  if (t.isEmpty()) {
    out.valid = true;
    return out;
  }
  if (decimals) {
    const auto d = Decimal::parse(t);
    // With decimals, the limit is compared as a Decimal and the value is stored as a double. A
    // negative number, or one above `most`, leaves `valid` false.
    if (!d || d->isNegative() || *d > Decimal::fromInt(most)) return out;
    out.valid = true;
    out.value = d->toDouble();
    return out;
  }
  const auto n = uxa::core::parseInteger(t);
  // Digits only: a sign is not a number of lessons or hours.
  if (!n || !t.front().isDigit() || *n < 0 || *n > most) return out;
  out.valid = true;
  out.value = *n;
  return out;
}

// ---------------------------------------------------------------------------

bool loadGrid(const Scope& scope, const ClassKey& k, const QString& period, QList<GridRow>* rows, QString* error) {
  rows->clear();
  if (!uxa::core::codesFit(k)) return true;
  // Subject and teacher names come from LEFT JOINs, so a grid row whose subject or teacher is not
  // registered still loads.
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT G.GRDCODMAT, M.MATDESMAT, G.GRDCODPRO, P.PRONOMRED FROM UXADGRD G "
                     "LEFT JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "LEFT JOIN UXADPRO P ON P.PRONUMUNI = G.GRDNUMUNI AND P.PRONUMCOD = G.GRDCODPRO "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                     "AND G.GRDTIPPER = ? ORDER BY G.GRDCODMAT"),
      {k.unit, k.year, k.serie, k.turma, period},
      [&](const db::RowReader& r) { *rows << GridRow{r.text(0), r.text(1), r.text(2), r.text(3)}; }, error);
}

CurriculumSaveResult saveGrid(const Scope& scope, const ClassKey& k, const QString& period,
                              const QList<GridChange>& changes, uxa::core::SerieSeen seen) {
  // Every check runs before writeAll, so a refused save never opens a transaction.
  if (!k.isComplete() || period.isEmpty()) return refused(invalidSelectionMessage());
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty()) return refused(tooLong);
  if (const QString tooLong = tooLongSubject(changes); !tooLong.isEmpty()) return refused(tooLong);
  return writeAll(scope, k.unit, k.serie, seen, [&](QStringList* audit, QString* error) {
    for (const GridChange& c : changes) {
      // The subject is padded to three digits for the key, but the audit line below keeps the text
      // as typed.
      const QString typed = c.subject.trimmed();
      const QString subject = threeDigitCode(typed);
      if (c.remove) {
        // A ticked row whose subject gives no code has nothing to delete. It is skipped rather
        // than failing the save.
        if (subject.isEmpty()) continue;
        if (!db::execute(scope.db(),
                         QStringLiteral("DELETE FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND GRDNUMSER = ? "
                                        "AND GRDTIPTUR = ? AND GRDTIPPER = ? AND GRDCODMAT = ?"),
                         {k.unit, k.year, k.serie, k.turma, period, subject}, error))
          return false;
        continue;
      }
      // A blank row or "0" stores nothing, so the empty rows of the panel pass through the loop
      // without effect.
      if (typed.isEmpty() || typed == QLatin1String("0")) continue;
      // GRDNUMAUL is not among these columns, so saving a subject again with a new teacher keeps
      // its document order.
      const db::ColumnValues columns = {
          {QStringLiteral("GRDNUMUNI"), k.unit},       {QStringLiteral("GRDANOLET"), k.year},
          {QStringLiteral("GRDNUMSER"), k.serie},      {QStringLiteral("GRDTIPTUR"), k.turma},
          {QStringLiteral("GRDTIPPER"), period},       {QStringLiteral("GRDCODMAT"), subject},
          {QStringLiteral("GRDCODPRO"), threeDigitCode(c.teacher)},
      };
      // The six key columns make the upsert change the subject's existing row in this period
      // instead of adding a second one.
      if (!db::upsert(scope.db(), QStringLiteral("UXADGRD"), columns,
                      {QStringLiteral("GRDNUMUNI"), QStringLiteral("GRDANOLET"), QStringLiteral("GRDNUMSER"),
                       QStringLiteral("GRDTIPTUR"), QStringLiteral("GRDTIPPER"), QStringLiteral("GRDCODMAT")},
                      error))
        return false;
      *audit << QStringLiteral(" grade curicular SERIE:") + k.serie + QStringLiteral(" TURMA:") + k.turma +
                    QStringLiteral(" Discip.:") + typed;
    }
    return true;
  });
}

// ---------------------------------------------------------------------------

bool loadGridOrder(const Scope& scope, const ClassKey& k, QList<OrderRow>* rows, QString* error) {
  rows->clear();
  if (!uxa::core::codesFit(k)) return true;
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT G.GRDTIPPER, G.GRDCODMAT, M.MATDESMAT, G.GRDNUMAUL FROM UXADGRD G "
                     "LEFT JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                     "ORDER BY G.GRDTIPPER, G.GRDCODMAT"),
      {k.unit, k.year, k.serie, k.turma},
      [&](const db::RowReader& r) { *rows << OrderRow{r.text(0), r.text(1), r.text(2), r.text(3)}; }, error);
}

CurriculumSaveResult saveGridOrder(const Scope& scope, const ClassKey& k, const QList<OrderRow>& rows,
                                   uxa::core::SerieSeen seen) {
  // No period is checked here, because each row carries its own period from loadGridOrder.
  if (!k.isComplete()) return refused(invalidSelectionMessage());
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty()) return refused(tooLong);
  QList<QVariant> orders;
  for (const OrderRow& r : rows) {
    // Every order is read before the transaction, and the first bad one, such as "abc" or "1000",
    // refuses the whole save.
    const CellNumber n = readCellNumber(r.order, 999);
    if (!n.valid)
      return refused(QStringLiteral("Ordem inválida na disciplina %1: informe um número inteiro de 0 a 999.")
                         .arg(r.subject));
    // orders[i] stays paired with rows[i] because each row appends exactly one value, a null one
    // for an empty cell.
    orders << n.value;
  }
  return writeAll(scope, k.unit, k.serie, seen, [&](QStringList* audit, QString* error) {
    for (int i = 0; i < rows.size(); ++i) {
      int changed = 0;
      // This is an UPDATE and never an insert: an order only applies to grid rows that still
      // exist, and `changed` reports how many rows it matched.
      if (!db::execute(scope.db(),
                       QStringLiteral("UPDATE UXADGRD SET GRDNUMAUL = ? WHERE GRDNUMUNI = ? AND GRDANOLET = ? "
                                      "AND GRDNUMSER = ? AND GRDTIPTUR = ? AND GRDTIPPER = ? AND GRDCODMAT = ?"),
                       {orders[i], k.unit, k.year, k.serie, k.turma, rows[i].period, rows[i].subject}, error,
                       &changed))
        return false;
      // A row that another desktop removed meanwhile is not written.
      if (changed > 0)
        *audit << QStringLiteral(" Ordem da grade SERIE:") + k.serie + QStringLiteral(" Discip.:") + rows[i].subject;
    }
    return true;
  });
}

// ---------------------------------------------------------------------------

bool loadWorkloads(const Scope& scope, const QString& serie, QList<SubjectCount>* rows, QString* error) {
  // Workloads are kept per série, not per class, so the grid of class "A" supplies the série's
  // subjects.
  const ClassKey k = curriculumClass(scope, serie, QStringLiteral("A"));
  return loadCounts(scope, k, QStringLiteral("C.CHOCARHOR, C.CHOCODMAT AS STORED"),
                    QStringLiteral("LEFT JOIN UXADCHO C ON C.CHONUMUNI = G.GRDNUMUNI AND C.CHOANOLET = G.GRDANOLET "
                                   "AND C.CHONUMSER = G.GRDNUMSER AND C.CHOCODMAT = G.GRDCODMAT"),
                    {}, rows, error);
}

CurriculumSaveResult saveWorkloads(const Scope& scope, const QString& serie, const QList<SubjectCount>& rows,
                                   const QString& seedTurma, uxa::core::SerieSeen seen) {
  // The seed turma doubles as the class whose lessons are set. When it is empty, k.turma is empty
  // and no lessons are touched.
  const ClassKey k = curriculumClass(scope, serie, seedTurma);
  if (k.serie.isEmpty()) return refused(invalidSelectionMessage());
  // The length check uses the texts as given, not as curriculumClass cut them, so a longer série
  // or turma is refused instead of being truncated to another code.
  if (const QString tooLong = uxa::core::tooLongCode(ClassKey::of(k.unit, k.year, serie, seedTurma));
      !tooLong.isEmpty())
    return refused(tooLong);
  QList<QVariant> hours;
  QString message;
  if (!readCounts(rows, 9999, false, QStringLiteral("Carga horária"), QStringLiteral("um número inteiro de 0 a 9999"),
                  &hours, &message))
    return refused(message);
  const bool seed = !k.turma.isEmpty();
  return writeAll(scope, k.unit, k.serie, seen, [&](QStringList* audit, QString* error) {
    db::RowSet lessons;
    // The class's lesson rows of every period are opened once inside the transaction and passed to
    // gravaAulasBimestres for each subject.
    if (seed && !lessons.open(scope.db(),
                              QStringLiteral("SELECT * FROM UXADAUL WHERE AULNUMUNI = ? AND AULDATLET = ? "
                                             "AND AULNUMSER = ? AND AULTIPTUR = ?"),
                              {k.unit, k.year, k.serie, k.turma}, error))
      return false;
    for (int i = 0; i < rows.size(); ++i) {
      const QString subject = threeDigitCode(rows[i].subject);
      // A row whose subject gives no code is skipped without a refusal.
      if (subject.isEmpty()) continue;
      // A ticked row deletes only the série's workload. The class's stored lessons are left as
      // they are, and no audit line is written.
      if (rows[i].remove) {
        if (!db::execute(scope.db(),
                         QStringLiteral("DELETE FROM UXADCHO WHERE CHONUMUNI = ? AND CHOANOLET = ? AND CHONUMSER = ? "
                                        "AND CHOCODMAT = ?"),
                         {k.unit, k.year, k.serie, subject}, error))
          return false;
        continue;
      }
      const db::ColumnValues columns = {{QStringLiteral("CHONUMUNI"), k.unit},
                                        {QStringLiteral("CHOANOLET"), k.year},
                                        {QStringLiteral("CHONUMSER"), k.serie},
                                        {QStringLiteral("CHOCODMAT"), subject},
                                        {QStringLiteral("CHOCARHOR"), hours[i]}};
      if (!db::upsert(scope.db(), QStringLiteral("UXADCHO"), columns,
                      {QStringLiteral("CHONUMUNI"), QStringLiteral("CHOANOLET"), QStringLiteral("CHONUMSER"),
                       QStringLiteral("CHOCODMAT")},
                      error))
        return false;
      // The lessons of each bimester: a quarter of the workload as stored
      // (none stored: no lessons).
      if (seed) {
        // Computed in Decimal so the quarter is exact before it becomes a double: 1200 hours give
        // 300 per bimester and 30 give 7.5. An empty cell's null value reads as 0.
        const double quarter = Decimal::fromInt(hours[i].toLongLong()).dividedBy(4).toDouble();
        if (!gravaAulasBimestres(lessons, k.year, k.serie, k.turma, subject, quarter, k.unit, error))
          return false;
      }
      *audit << QStringLiteral(" carga horaria SERIE:") + k.serie + QStringLiteral(" Discip.:") + subject;
    }
    return true;
  });
}

// ---------------------------------------------------------------------------

bool loadLessons(const Scope& scope, const ClassKey& k, const QString& period, QList<SubjectCount>* rows,
                 QString* error) {
  // The period is bound inside the join rather than the WHERE clause, so subjects without a lesson
  // row in that period still appear, showing "0".
  return loadCounts(scope, k, QStringLiteral("C.AULNUMDA1, C.AULCODMAT AS STORED"),
                    QStringLiteral("LEFT JOIN UXADAUL C ON C.AULNUMUNI = G.GRDNUMUNI AND C.AULDATLET = G.GRDANOLET "
                                   "AND C.AULNUMSER = G.GRDNUMSER AND C.AULTIPTUR = G.GRDTIPTUR "
                                   "AND C.AULCODMAT = G.GRDCODMAT AND C.AULDATBIM = ?"),
                    {period}, rows, error);
}

CurriculumSaveResult saveLessons(const Scope& scope, const ClassKey& k, const QString& period,
                                 const QList<SubjectCount>& rows, uxa::core::SerieSeen seen) {
  // Lesson counts accept decimals, so a quarter such as 7.5 written by saveWorkloads can be shown
  // and saved again.
  if (!k.isComplete() || period.isEmpty()) return refused(invalidSelectionMessage());
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty()) return refused(tooLong);
  QList<QVariant> counts;
  QString message;
  if (!readCounts(rows, 999, true, QStringLiteral("Quantidade de aulas"), QStringLiteral("um número de 0 a 999"),
                  &counts, &message))
    return refused(message);
  return writeAll(scope, k.unit, k.serie, seen, [&](QStringList* audit, QString* error) {
    for (int i = 0; i < rows.size(); ++i) {
      const QString subject = threeDigitCode(rows[i].subject);
      if (subject.isEmpty()) continue;
      if (rows[i].remove) {
        if (!db::execute(scope.db(),
                         QStringLiteral("DELETE FROM UXADAUL WHERE AULNUMUNI = ? AND AULDATLET = ? AND AULNUMSER = ? "
                                        "AND AULTIPTUR = ? AND AULDATBIM = ? AND AULCODMAT = ?"),
                         {k.unit, k.year, k.serie, k.turma, period, subject}, error))
          return false;
        continue;
      }
      const db::ColumnValues columns = {
          {QStringLiteral("AULNUMUNI"), k.unit},  {QStringLiteral("AULDATLET"), k.year},
          {QStringLiteral("AULNUMSER"), k.serie}, {QStringLiteral("AULTIPTUR"), k.turma},
          {QStringLiteral("AULDATBIM"), period},  {QStringLiteral("AULCODMAT"), subject},
          {QStringLiteral("AULNUMDA1"), counts[i]},
      };
      // The key includes the period, so each period keeps its own count for the same subject.
      if (!db::upsert(scope.db(), QStringLiteral("UXADAUL"), columns,
                      {QStringLiteral("AULNUMUNI"), QStringLiteral("AULDATLET"), QStringLiteral("AULNUMSER"),
                       QStringLiteral("AULTIPTUR"), QStringLiteral("AULDATBIM"), QStringLiteral("AULCODMAT")},
                      error))
        return false;
      *audit << QStringLiteral(" Aulas dadas SERIE:") + k.serie + QStringLiteral(" TURMA:") + k.turma +
                    QStringLiteral(" Discip.:") + subject;
    }
    return true;
  });
}

}  // namespace uxa::academic

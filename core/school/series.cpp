/*
 * Holds a unit's séries from UXADCLA in unit order and locks séries before writing.
 * readSchoolSeries fills a SchoolSeries and reuses the copy a ReadingRun keeps on the same
 * connection. SchoolSeries keeps rows_ sorted by sequence and then code, and its look-ups go
 * through order(), which returns the row count for an unknown code. lockSerie and lockSeries lock
 * UXADCLA rows with SELECT ... WITH LOCK. A missing série becomes a refusal text, and a row in use
 * becomes a message naming the screens that write séries.
 */
#include "core/school/series.h"

#include <algorithm>

#include "platform/db/errors.h"
#include "platform/db/heldrow.h"
#include "platform/db/sql.h"

namespace uxa::core {

namespace {

bool beforeInUnitOrder(const SchoolSerie& a, const SchoolSerie& b) {
  // Sequence first; the code breaks ties.
  return a.seq != b.seq ? a.seq < b.seq : a.code < b.code;
}

}  // namespace

void SchoolSeries::add(const SchoolSerie& serie) {
  // upper_bound places a série after any with the same sequence and code, so rows_ stays sorted
  // and equal entries keep the order they were added.
  rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), serie, beforeInUnitOrder), serie);
}

QList<SchoolSerie> SchoolSeries::rows(SerieOrder order) const {
  QList<SchoolSerie> rows = rows_;
  if (order == SerieOrder::Code)
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SchoolSerie& a, const SchoolSerie& b) { return a.code < b.code; });
  return rows;
}

QStringList SchoolSeries::codes(SerieOrder order) const {
  QStringList codes;
  for (const SchoolSerie& s : rows(order)) codes << s.code;
  return codes;
}

QList<UnitSerie> SchoolSeries::unitOrder() const {
  QList<UnitSerie> order;
  for (const SchoolSerie& s : rows_) order.append({s.code, s.seq, s.numbered});
  return order;
}

// order returns rows_.size() for an unknown code, so this is the found test.
bool SchoolSeries::contains(const QString& code) const { return order(code) < rows_.size(); }

SchoolSerie SchoolSeries::find(const QString& code) const {
  const int at = order(code);
  return at < rows_.size() ? rows_.at(at) : SchoolSerie();
}

SchoolSerie SchoolSeries::next(const QString& code) const { return find(nextInUnitOrder(unitOrder(), code)); }

SchoolSerie SchoolSeries::courseEnd(const QString& code) const {
  const Course course = courseOf(code);
  // No course or an unknown code gives an empty série, and so does a course that has a série
  // listed by unnumbered().
  if (course == Course::None || !contains(code)) return SchoolSerie();
  for (const QString& u : unnumbered())
    if (courseOf(u) == course) return SchoolSerie();
  SchoolSerie end = find(code);
  // Each step goes one série up, so the walk ends within the unit's séries.
  for (int steps = 0; steps < rows_.size(); ++steps) {
    const SchoolSerie after = next(end.code);
    if (!after.known() || courseOf(after.code) != course) return end;
    end = after;
  }
  return SchoolSerie();
}

int SchoolSeries::order(const QString& code) const {
  for (int i = 0; i < rows_.size(); ++i)
    if (rows_.at(i).code == code) return i;
  return rows_.size();
}

bool readSchoolSeries(const Scope& scope, SchoolSeries* out, QString* error) {
  // Within a reading run (a whole-school print) the register is read once.
  uxa::db::ReadingRun* run = uxa::db::ReadingRun::of(scope.db());
  // The copy is kept per unit, under "UXADCLA|" followed by the unit code.
  std::any* kept = run ? &run->kept(QStringLiteral("UXADCLA|") + scope.unit) : nullptr;
  // any_cast gives null when the kept slot is empty or holds another type; the register is then
  // read.
  if (const SchoolSeries* held = kept ? std::any_cast<SchoolSeries>(kept) : nullptr) {
    *out = *held;
    return true;
  }
  SchoolSeries series;
  if (!uxa::db::forEachRow(
          scope.db(),
          QStringLiteral("SELECT CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ, CLACODGRA FROM UXADCLA "
                         "WHERE CLANUMUNI = ?"),
          {scope.unit},
          [&](const uxa::db::RowReader& r) {
            // A NULL CLANUMSEQ reads as sequence 0 and marks the série as not numbered.
            series.add({r.text(0), r.text(1), r.text(2), int(r.integer(QStringLiteral("CLANUMSEQ"), 0)), r.text(4),
                        !r.isNull(QStringLiteral("CLANUMSEQ"))});
          },
          error))
    return false;
  // The copy is stored only after a successful read.
  if (kept) *kept = series;
  *out = series;
  return true;
}

SeriePlace SchoolSeries::nextYearPlace(const SeriePlace& place) const {
  // Class and roll number carry over; only the série moves to the next one.
  return {next(place.serie).code, place.turma, place.chamada};
}

SerieSeen seenIn(const SchoolSeries& read, const QString& serie) {
  return read.contains(serie) ? SerieSeen::Registered : SerieSeen::Unregistered;
}

SerieSeen seeSerie(const Scope& scope, const QString& serie) {
  SchoolSeries read;
  // A failed read gives Unknown, and its reason is dropped.
  return readSchoolSeries(scope, &read, nullptr) ? seenIn(read, serie) : SerieSeen::Unknown;
}

QString serieMissingMessage(const QString& serie, SerieSeen seen) {
  QString why;
  switch (seen) {
    case SerieSeen::Registered:
      why = QStringLiteral("a série %1 não está mais no cadastro de classes da unidade: outro computador a removeu (ou "
                           "mudou o seu código) depois que esta tela a leu");
      break;
    case SerieSeen::Unregistered:
      why = QStringLiteral("a série %1 não está cadastrada nesta unidade (cadastro de classes)");
      break;
    case SerieSeen::Unknown:
      why = QStringLiteral("a unidade não tem a série %1 no cadastro de classes (outro computador a removeu ou mudou o "
                           "seu código, ou ela nunca foi cadastrada)");
      break;
  }
  // The série fills why first, and why then fills the outer text.
  return QStringLiteral("Nada foi gravado: %1, e nada fica numa série que a unidade não tem. Escolha a série de novo.")
      .arg(why.arg(serie));
}

QString serieHolders() {
  // Every writer that calls lockSerie or lockSeries, by the menu's words.
  return QStringLiteral("cadastro de alunos (21), médias (01 a 03), resultados por turma (05), ocorrências (11), "
                        "dispensas (12), posição final (91), matrícula automática (92), ordenação alfabética (93), "
                        "importação de notas (96), grade curricular e sua ordem (10), carga horária (09), aulas dadas "
                        "(06), cópia da grade (95) ou o cadastro de classes (24)");
}

bool lockSerie(QSqlDatabase db, const QString& unit, const QString& serie, QString* refusal, QString* error,
               SerieSeen seen) {
  // Cleared first, so false with an empty refusal means a database failure, and false with a
  // refusal means the série is not there.
  refusal->clear();
  bool found = false;
  // The row is fetched, which is what takes the lock.
  if (!uxa::db::forEachRow(
          db, QStringLiteral("SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = ? AND CLACODSER = ? WITH LOCK"),
          {unit, serie}, [&](const uxa::db::RowReader&) { found = true; }, error)) {
    // Only a row-in-use failure is reworded, naming the screens that write to the série.
    if (error && uxa::db::errorCause(*error) == uxa::db::ErrorCause::RowInUse)
      *error = uxa::db::heldBy(QStringLiteral("gravando na série %1 (%2)").arg(serie, serieHolders()), *error);
    return false;
  }
  if (!found) *refusal = serieMissingMessage(serie, seen);
  return found;
}

bool lockSeries(QSqlDatabase db, const QString& unit, QStringList series, QString* refusal, QString* error,
                QStringList* absent) {
  // Blank codes and duplicates are dropped and the rest sorted, so callers lock overlapping sets
  // in the same order. The list is a copy, so the caller's list is not changed.
  series.removeAll(QString());
  series.removeDuplicates();
  series.sort();
  for (const QString& serie : series) {
    if (lockSerie(db, unit, serie, refusal, error)) continue;
    // A database failure always stops. A missing série also stops unless absent is given; it is
    // then recorded, its refusal cleared, and the loop goes on.
    if (!absent || refusal->isEmpty()) return false;
    *absent << serie;
    refusal->clear();
  }
  return true;
}

}  // namespace uxa::core

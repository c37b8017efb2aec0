/*
 * Reads the enrolments of UXADHIS with their pupils from UXADALU, and their guardians from UXADRES
 * when asked, into RosterPupil rows. Each public read fixes a RosterQuery and a Reach and calls
 * readRows. readRows checks the extra column names, builds one statement whose bound values are
 * appended in the order of its markers, and maps each row. readMatchingPupils narrows the
 * statement by the codes given and filters the rest on the rows read.
 */
#include "core/roster/roster.h"

#include <algorithm>

#include "core/codelengths.h"
#include "platform/db/sql.h"

namespace uxa::roster {

namespace {

// The columns every pupil carries, before the extra ones.
constexpr int kFixedColumns = 7;

// A name passes with 1 to 31 characters, no leading digit, and only ASCII letters, digits and
// underscores: "ALUNUMRA" passes, while "1A" and "NOME;X" do not.
bool isPlainName(QStringView name) {
  if (name.isEmpty() || name.size() > 31 || name.front().isDigit()) return false;
  for (QChar c : name)
    if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_')) return false;
  return true;
}

QVariant trimmedValue(const QVariant& value) {
  // NULLs and non-strings pass unchanged, so a missing guardian column stays NULL.
  if (value.isNull() || value.typeId() != QMetaType::QString) return value;
  return db::trimmedText(value);
}

}  // namespace

bool isRosterColumn(const QString& column) {
  // "A.ALUNUMRA" is a prefix letter, a dot and a plain name. "R." alone is too short, and "X.NOME"
  // has the wrong prefix.
  if (column.size() < 3 || column.at(1) != QLatin1Char('.')) return false;
  if (column.at(0) != QLatin1Char('A') && column.at(0) != QLatin1Char('H') && column.at(0) != QLatin1Char('R'))
    return false;
  return isPlainName(QStringView(column).mid(2));
}

QString refusedColumnMessage(const QString& column) {
  return QStringLiteral("Coluna \"%1\" não é uma coluna do aluno, da matrícula nem do responsável.").arg(column);
}

bool selectionFits(const Selection& selection) {
  using core::CodeKind;
  // Choice::None has no codes to check and counts as fitting; readRows turns it away on its own.
  switch (selection.choice) {
    case Choice::Turma:
      return core::codesFit({{CodeKind::Serie, selection.serie}, {CodeKind::Turma, selection.turma}});
    case Choice::Serie:
      return core::codesFit({{CodeKind::Serie, selection.serie}});
    case Choice::Rgm:
      return core::codesFit({{CodeKind::Rgm, selection.rgm}});
    case Choice::None:
      break;
  }
  return true;
}

QString selectionCondition(const Selection& selection, QVariantList* values) {
  switch (selection.choice) {
    // Values are appended in the same order as the markers of the returned text.
    case Choice::Turma:
      *values << selection.serie << selection.turma;
      return QStringLiteral(" AND H.HISNUMSER = ? AND H.HISTIPTUR = ?");
    case Choice::Serie:
      *values << selection.serie;
      return QStringLiteral(" AND H.HISNUMSER = ?");
    case Choice::Rgm:
      *values << selection.rgm;
      return QStringLiteral(" AND H.HISNUMMAT = ?");
    case Choice::None:
      break;
  }
  return QString();
}

namespace {

// What the roster's one statement reads: the query's selection in the
// scope's year, every pupil of the year, or one student's enrolments of
// every year (the query's selection names him).
enum class Reach { Selection, WholeYear, EveryYear };

bool readRows(const core::Scope& scope, const RosterQuery& query, Reach reach, QList<RosterPupil>* pupils,
              QString* error) {
  const bool wholeYear = reach == Reach::WholeYear;
  // The list is cleared first, so every early return below leaves it empty.
  pupils->clear();
  // Every extra column is checked before anything else, even for a whole-year read; the first
  // refused one ends the read with its message.
  for (const QString& column : query.extraColumns) {
    if (isRosterColumn(column)) continue;
    if (error) *error = refusedColumnMessage(column);
    return false;
  }
  // A None or overlong selection, or a scope whose codes do not fit, selects nobody: true, no
  // rows, and no statement run.
  if (!wholeYear && (query.selection.choice == Choice::None || !selectionFits(query.selection))) return true;
  if (!core::codesFit(scope)) return true;
  QString sql =
      QStringLiteral("SELECT H.HISNUMMAT, A.ALUNOMALU, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISTIPMAT, H.HISANOLET");
  // Extra column i lands at index kFixedColumns + i, after the seven fixed ones, which is where
  // the row mapping below reads it.
  for (const QString& column : query.extraColumns) sql += QStringLiteral(", ") + column;
  // Every condition is on the enrolments, so they lead the join: written as
  // an inner join, Firebird may start from the unit's whole register instead
  // (it does where the index statistics are stale, as in any database filled
  // after its indexes were made) and a class's read grows with the school.
  // The left join fixes the order; the pupils without a register row are
  // dropped in the WHERE unless the query keeps them.
  sql += QStringLiteral(
      " FROM UXADHIS H LEFT JOIN UXADALU A ON H.HISNUMUNI = A.ALUNUMUNI AND H.HISNUMMAT = A.ALUNUMMAT");
  // The guardian only when asked for: one row per pupil at most (the
  // register's key), none for a pupil without a guardian code.
  const bool withGuardian = std::any_of(query.extraColumns.begin(), query.extraColumns.end(),
                                        [](const QString& c) { return c.startsWith(QLatin1Char('R')); });
  // The guardian join uses A's columns, so an enrolment kept without a pupil row also reads every
  // R column as NULL.
  if (withGuardian)
    sql += QStringLiteral(
        " LEFT JOIN UXADRES R ON R.RESNUMUNI = A.ALUNUMUNI AND R.RESNUMCOD = A.ALUNUMCOD AND A.ALUNUMCOD <> ''");
  sql += QStringLiteral(" WHERE H.HISNUMUNI = ?");
  QVariantList values{scope.unit};
  // The markers run unit, year (except for EveryYear), the selection's codes, then one per
  // excluded type; values grows in the same order.
  if (reach != Reach::EveryYear) {
    sql += QStringLiteral(" AND H.HISANOLET = ?");
    values << scope.year;
  }
  if (!query.keepsEnrolmentsWithoutPupil) sql += QStringLiteral(" AND A.ALUNUMMAT IS NOT NULL");
  if (!wholeYear) sql += selectionCondition(query.selection, &values);
  for (const QString& type : query.excludedTypes) {
    // A NULL type never compares as unequal in SQL, so the IS NULL branch keeps enrolments without
    // a type.
    sql += QStringLiteral(" AND (H.HISTIPMAT IS NULL OR H.HISTIPMAT <> ?)");
    values << type;
  }
  // A read of every year sorts by year first, whatever query.order says.
  if (reach == Reach::EveryYear)
    sql += QStringLiteral(" ORDER BY H.HISANOLET, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA");
  else
    sql += query.order == RosterOrder::ByName
               ? QStringLiteral(" ORDER BY A.ALUNOMALU, H.HISNUMMAT")
               : QStringLiteral(" ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT");
  return db::forEachRow(
      scope.db(), sql, values,
      [&](const db::RowReader& r) {
        RosterPupil p;
        p.rgm = r.text(0);
        p.nome = r.text(1);
        p.serie = r.text(2);
        p.turma = r.text(3);
        p.chamada = r.text(4);
        p.tipo = r.text(5);
        p.ano = r.text(6);
        // The seat takes the scope's unit and the row's own year, so each enrolment of an
        // every-year read gets the class of its year.
        p.seat = core::Seat::of(core::ClassKey::of(scope.unit, p.ano, p.serie, p.turma), p.chamada);
        for (int i = 0; i < query.extraColumns.size(); ++i)
          p.extras.insert(query.extraColumns.at(i), trimmedValue(r.value(kFixedColumns + i)));
        pupils->append(p);
      },
      error);
}

}  // namespace

bool readRoster(const core::Scope& scope, const RosterQuery& query, QList<RosterPupil>* pupils, QString* error) {
  return readRows(scope, query, Reach::Selection, pupils, error);
}

bool readClassPupils(const core::Scope& scope, const core::ClassKey& key, RosterQuery query,
                     QList<RosterPupil>* pupils, QString* error) {
  // The Turma selection and seat order overwrite what the query held, and the key's unit and year
  // replace the scope's, so the class may lie outside the caller's scope.
  query.selection.choice = Choice::Turma;
  query.selection.serie = key.serie;
  query.selection.turma = key.turma;
  query.order = RosterOrder::BySeat;
  core::Scope classScope = scope;
  classScope.unit = key.unit;
  classScope.year = key.year;
  return readRoster(classScope, query, pupils, error);
}

bool readYearRoster(const core::Scope& scope, const RosterQuery& query, QList<RosterPupil>* pupils,
                    QString* error) {
  return readRows(scope, query, Reach::WholeYear, pupils, error);
}

bool readMatchingPupils(const core::Scope& scope, const RosterMatch& match, RosterQuery query,
                        QList<RosterPupil>* pupils, QString* error) {
  Selection& selection = query.selection;
  // The selection is reset, so no choice or bimester from the caller remains. A student number
  // wins over série and class, and a class letter alone leaves Choice::None.
  selection = Selection();
  if (!match.rgm.isEmpty()) {
    selection.choice = Choice::Rgm;
    selection.rgm = match.rgm;
  } else if (!match.serie.isEmpty()) {
    selection.choice = match.turma.isEmpty() ? Choice::Serie : Choice::Turma;
    selection.serie = match.serie;
    selection.turma = match.turma;
  }
  query.order = RosterOrder::BySeat;
  QList<RosterPupil> read;
  // Here None means the whole year, not nobody. With only turma "B", every enrolment of the year
  // is read and the "B" ones are kept below.
  const Reach reach = selection.choice == Choice::None ? Reach::WholeYear : Reach::Selection;
  if (!readRows(scope, query, reach, &read, error)) return false;
  pupils->clear();
  // Each given code is checked again on every row, which applies the codes the statement left out,
  // such as the série when a student number chose it.
  for (const RosterPupil& p : read) {
    if (match.withSerieOnly && p.serie.isEmpty()) continue;
    if (!match.serie.isEmpty() && p.serie != match.serie) continue;
    if (!match.turma.isEmpty() && p.turma != match.turma) continue;
    if (!match.rgm.isEmpty() && p.rgm != match.rgm) continue;
    pupils->append(p);
  }
  return true;
}

bool readPupilYears(const core::Scope& scope, const QString& rgm, RosterQuery query, QList<RosterPupil>* pupils,
                    QString* error) {
  // Reach::EveryYear drops the year condition and sorts by year, so the query's order is not used.
  query.selection = Selection{};
  query.selection.choice = Choice::Rgm;
  query.selection.rgm = rgm;
  return readRows(scope, query, Reach::EveryYear, pupils, error);
}

}  // namespace uxa::roster

/*
 * Turns a secretary's label picks into text lines, keeps them per user in ETIQ, and reads them
 * back joined with the year's registers to print pupil or guardian labels. Both line builders get
 * their pupils through readPick, which filters by série, turma or student number and drops pupils
 * of type "T". appendLines then cuts a student-number pick down to one line. storePicks replaces
 * the user's ETIQ rows inside one transaction. The two readers join those rows through CODIGO, and
 * the two builders hand the result to the list window's label layouts.
 */
#include "utilities/pickedlabels.h"

#include <algorithm>
#include <utility>

#include "core/codelengths.h"
#include "core/print/selection.h"
#include "core/roster/pupilsearch.h"
#include "core/roster/roster.h"
#include "core/school/series.h"
#include "lists/labels.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::utilities {

using uxa::lists::ListPupil;

namespace {

using uxa::roster::RosterPupil;

// Trimmed here so that storing and both readers key ETIQ rows by the same user text.
QString userName(const uxa::core::Scope& scope) { return scope.user.trimmed(); }

// The scope with its school year as the picks store it.
uxa::core::Scope yearScope(const uxa::core::Scope& scope) {
  uxa::core::Scope s = scope;
  // Only the year is trimmed; every other field of the scope is copied as it is.
  s.year = scope.year.trimmed();
  return s;
}

// The student number of a pick: a whole number in its five-digit form; text
// that is none finds nobody.
QString pickedNumber(const QString& typed) {
  bool ok = false;
  // Example: " 42 " parses to 42 and gives "00042"; "4a" fails to parse and gives an empty string.
  const int n = typed.trimmed().toInt(&ok);
  return ok ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : QString();
}

// The pupils of a pick in the scope's year, not transferred, with a série,
// by seat, with `columns`.
bool readPick(const uxa::core::Scope& scope, const LabelPick& pick, const QStringList& columns,
              QList<RosterPupil>* pupils, QString* error) {
  pupils->clear();
  using uxa::core::CodeKind;
  // A code that codesFit rejects is not an error: the list stays empty and true is returned, so
  // the caller adds only the nobody line, or nothing for a class pick.
  if (!uxa::core::codesFit({{CodeKind::Serie, pick.serie}, {CodeKind::Turma, pick.turma}, {CodeKind::Rgm, pick.rgm}}))
    return true;
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns(columns);
  // Every pupil of type "T" is left out of every pick.
  query.excludedTypes = {QStringLiteral("T")};
  uxa::roster::RosterMatch match;
  match.serie = pick.serie.trimmed();
  match.turma = pick.turma.trimmed();
  if (!pick.rgm.trimmed().isEmpty()) {
    match.rgm = pickedNumber(pick.rgm);
    // A typed number that is not a whole number finds nobody but still succeeds, so appendLines
    // adds the nobody line.
    if (match.rgm.isEmpty()) return true;
  }
  return uxa::roster::readMatchingPupils(yearScope(scope), match, query, pupils, error);
}

// A student number typed gives one line: the first pupil's, or `nobody`.
void appendLines(const LabelPick& pick, QStringList found, const QString& nobody, QStringList* lines) {
  // With a number typed, exactly one line is appended: the first one found, or `nobody` when found
  // is empty. A class pick appends every line it found.
  if (!pick.rgm.trimmed().isEmpty()) found = QStringList{found.value(0, nobody)};
  *lines << found;
}

}  // namespace

bool pickPupilLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines, QString* error) {
  QList<RosterPupil> pupils;
  if (!readPick(scope, pick, {}, &pupils, error)) return false;
  QStringList found;
  for (const RosterPupil& p : pupils)
    found << QStringList{p.rgm, p.nome, p.serie, p.turma, p.chamada}.join(QLatin1Char(';'));
  appendLines(pick, found, QStringLiteral(";;;;"), lines);
  return true;
}

bool pickGuardianLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines, QString* error) {
  const QString code = QStringLiteral("A.ALUNUMCOD");
  const QString who = QStringLiteral("A.ALURESPEDA");
  QList<RosterPupil> pupils;
  // Asks for the guardian kind and the guardian code besides the default columns. The code links
  // each pupil to its family row.
  if (!readPick(scope, pick, {who, code}, &pupils, error)) return false;
  QStringList codes;
  for (const RosterPupil& p : pupils) codes << p.text(code);
  QHash<QString, QVariantMap> families;
  if (!uxa::roster::readFamilies(scope, codes, &families, error)) return false;
  // Only pupils with a pedagogical guardian and a family row, by guardian
  // code and student number.
  QList<RosterPupil> guarded;
  for (const RosterPupil& p : pupils)
    if (!p.text(who).isEmpty() && families.contains(p.text(code))) guarded << p;
  // Sorting by guardian code, then student number, puts pupils of one family next to each other.
  std::sort(guarded.begin(), guarded.end(), [&](const RosterPupil& a, const RosterPupil& b) {
    return std::make_pair(a.text(code), a.rgm) < std::make_pair(b.text(code), b.rgm);
  });
  QStringList found;
  for (const RosterPupil& p : guarded) {
    const QVariantMap& family = families[p.text(code)];
    const QString guardian = p.text(who);
    // "P" or "A" takes the father's name and "M" the mother's. Any other kind still adds an empty
    // line, which can become the single line of a number pick.
    if (guardian == QLatin1String("P") || guardian == QLatin1String("A"))
      found << p.rgm + QLatin1Char(';') + uxa::db::trimmedText(family.value(QStringLiteral("RESNOMPAI")));
    else if (guardian == QLatin1String("M"))
      found << p.rgm + QLatin1Char(';') + uxa::db::trimmedText(family.value(QStringLiteral("RESNOMMAE")));
    else
      found << QString();
  }
  // A number pick that finds nobody here yields an empty line.
  appendLines(pick, found, QString(), lines);
  return true;
}

QString storePicksFailedMessage() { return QStringLiteral("Tente de novo"); }

bool storePicks(const uxa::core::Scope& scope, const QString& memo, QString* error) {
  QSqlDatabase db = scope.db();
  const QString user = userName(scope);
  return uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        // The delete runs inside the same transaction as the inserts, so a failed insert leaves
        // the user's earlier rows in place. Other users' rows are never touched.
        if (!uxa::db::execute(db, QStringLiteral("DELETE FROM ETIQ WHERE USUARIO = ?"), {user}, err)) return false;
        uxa::db::Batch insert(db, QStringLiteral("ETIQ"),
                              {QStringLiteral("USUARIO"), QStringLiteral("NUM"), QStringLiteral("CODIGO")});
        for (const QString& line : memo.split(QLatin1Char('\n'))) {
          QString text = line;
          // Removing '\r' lets Windows line ends count as empty lines. A line made only of spaces
          // is not empty and is still stored.
          text.remove(QLatin1Char('\r'));
          if (text.isEmpty()) continue;
          // Only the first five characters become CODIGO, and NUM is always a single space.
          // Example: "00042;ANA;1;A;3" stores "00042".
          if (!insert.add({user, QStringLiteral(" "), text.left(5)}, err)) return false;
        }
        return insert.done(err);
      },
      error);
}

namespace {

// The columns of a picked pupil's label rows.
const char* kPupilColumns =
    "SELECT A.ALUNUMMAT, A.ALUNOMALU, A.ALUMAERES, H.HISANOLET, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISTIPMAT";

// Columns are read by their bare names, without the table prefixes of the SELECT.
ListPupil pupilOf(const uxa::db::RowReader& r, const uxa::core::SchoolSerie& serie) {
  ListPupil p;
  p.rgm = r.text(QStringLiteral("ALUNUMMAT"));
  p.nome = r.text(QStringLiteral("ALUNOMALU"));
  p.maeResponsavel = r.text(QStringLiteral("ALUMAERES"));
  p.ano = r.text(QStringLiteral("HISANOLET"));
  p.serie = r.text(QStringLiteral("HISNUMSER"));
  p.turma = r.text(QStringLiteral("HISTIPTUR"));
  p.chamada = r.text(QStringLiteral("HISNUMCHA"));
  p.tipo = r.text(QStringLiteral("HISTIPMAT"));
  p.serieNome = serie.name;
  p.serieNome2 = serie.name9;
  return p;
}

}  // namespace

bool readPickedPupils(const uxa::core::Scope& scope, QList<ListPupil>* pupils, QString* error) {
  pupils->clear();
  uxa::core::SchoolSeries series;
  // The séries are read before the rows so that each row can look up its name.
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  // A pupil of a série the unit no longer registers has no série name to print.
  return uxa::db::forEachRow(
      scope.db(),
      QString::fromLatin1(kPupilColumns) +
          QStringLiteral(" FROM ETIQ E JOIN UXADHIS H ON H.HISNUMMAT = E.CODIGO "
                         "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                         "WHERE E.USUARIO = ? AND H.HISNUMUNI = ? AND H.HISANOLET = ? "
                         "ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT"),
      {userName(scope), scope.unit, scope.year.trimmed()},
      [&](const uxa::db::RowReader& r) {
        const uxa::core::SchoolSerie serie = series.find(r.text(QStringLiteral("HISNUMSER")));
        // A row whose série is not known is dropped.
        if (serie.known()) pupils->append(pupilOf(r, serie));
      },
      error);
}

bool readPickedGuardians(const uxa::core::Scope& scope, QList<ListPupil>* pupils, QString* error) {
  pupils->clear();
  // How often each number was picked: a line picked twice prints twice.
  QHash<QString, int> picked;
  if (!uxa::db::forEachRow(
          scope.db(), QStringLiteral("SELECT CODIGO FROM ETIQ WHERE USUARIO = ?"), {userName(scope)},
          [&](const uxa::db::RowReader& r) { ++picked[r.text(0)]; }, error))
    return false;
  const QString code = QStringLiteral("A.ALUNUMCOD");
  QList<RosterPupil> year;
  if (!uxa::roster::readYearRoster(yearScope(scope),
                                   uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUMAERES"), code}), &year,
                                   error))
    return false;
  QStringList codes;
  for (const RosterPupil& p : year)
    if (picked.contains(p.rgm)) codes << p.text(code);
  QHash<QString, QVariantMap> families;
  if (!uxa::roster::readFamilies(scope, codes, &families, error)) return false;
  // Output order follows the year roster's order, not the order of the ETIQ rows.
  for (const RosterPupil& r : year) {
    const auto family = families.constFind(r.text(code));
    // A picked pupil with no family row gets no label.
    if (!picked.contains(r.rgm) || family == families.constEnd()) continue;
    auto column = [&](const char* name) { return uxa::db::trimmedText(family->value(QLatin1String(name))); };
    ListPupil p;
    p.rgm = r.rgm;
    p.maeResponsavel = r.text(QStringLiteral("A.ALUMAERES"));
    p.pai = column("RESNOMPAI");
    p.mae = column("RESNOMMAE");
    p.terceiro = column("RESNOMTER");
    p.endereco = column("RESDESEND");
    p.cidade = column("RESDESCID");
    p.uf = column("RESDESUFE");
    p.cep = column("RESNUMCEP");
    // The same label is appended once for each time the number was picked.
    for (int n = picked.value(r.rgm); n > 0; --n) pupils->append(p);
  }
  return true;
}

uxa::core::print::Printable buildPupilLabels(const PickedLabels& rows, const QDate& printDate) {
  QList<QStringList> labels;
  for (const ListPupil& p : rows.pupils)
    if (const auto label = uxa::lists::pupilLabel(p, rows.school)) labels << *label;
  return uxa::lists::labelDocument(uxa::lists::LabelLayout::Pupil, labels, printDate);
}

uxa::core::print::Printable buildGuardianLabels(const PickedLabels& rows, const QDate& printDate) {
  QList<QStringList> labels;
  // Every row gets a guardian label, with no filtering.
  for (const ListPupil& p : rows.pupils) labels << uxa::lists::guardianLabel(p);
  return uxa::lists::labelDocument(uxa::lists::LabelLayout::Guardian, labels, printDate);
}

}  // namespace uxa::utilities

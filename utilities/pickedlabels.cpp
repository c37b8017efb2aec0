#include "utilities/pickedlabels.h"

#include <functional>

#include "core/codelengths.h"
#include "core/print/selection.h"
#include "lists/labels.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::utilities {

using uxa::lists::ListPupil;

namespace {

// The conditions of a pick on the enrolment H and the pupil A.
QString pickCondition(const LabelPick& pick, QVariantList* values) {
  QString sql;
  if (!pick.serie.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND H.HISNUMSER = ?");
    *values << pick.serie.trimmed();
  }
  if (!pick.turma.trimmed().isEmpty()) {
    sql += QStringLiteral(" AND H.HISTIPTUR = ?");
    *values << pick.turma.trimmed();
  }
  if (!pick.rgm.trimmed().isEmpty()) {
    // A number is read as a whole number; text that is none finds nobody.
    bool ok = false;
    const int n = pick.rgm.trimmed().toInt(&ok);
    sql += QStringLiteral(" AND A.ALUNUMMAT = ?");
    *values << (ok ? QStringLiteral("%1").arg(n, 5, 10, QLatin1Char('0')) : QString());
  }
  return sql;
}

QString userName(const uxa::core::Scope& scope) { return scope.user.trimmed(); }

}  // namespace

namespace {

// The lines of a pick: `select` (on the enrolment H and the pupil A) with the
// pick's conditions and then `tail` (conditions of its own, the order), each
// row made a line by `line`. A student number typed
// gives one line: the first row's, or `nobody`.
bool pickLines(const uxa::core::Scope& scope, const QString& select, const QString& tail, const LabelPick& pick,
               const std::function<QString(const uxa::db::RowReader&)>& line, const QString& nobody,
               QStringList* lines, QString* error) {
  QVariantList values{scope.unit, scope.year.trimmed()};
  const QString sql = select +
                      QStringLiteral(" WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND COALESCE(H.HISTIPMAT, '') <> 'T' "
                                     "AND COALESCE(H.HISNUMSER, '') <> ''") +
                      pickCondition(pick, &values) + tail;
  QStringList found;
  using uxa::core::CodeKind;
  const bool fits =
      uxa::core::codesFit({{CodeKind::Serie, pick.serie}, {CodeKind::Turma, pick.turma}, {CodeKind::Rgm, pick.rgm}});
  if (fits && !uxa::db::forEachRow(scope.db(), sql, values, [&](const uxa::db::RowReader& r) { found << line(r); }, error))
    return false;
  if (!pick.rgm.trimmed().isEmpty()) found = QStringList{found.value(0, nobody)};
  *lines << found;
  return true;
}

}  // namespace

bool pickPupilLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines, QString* error) {
  return pickLines(
      scope,
      QStringLiteral("SELECT A.ALUNUMMAT, A.ALUNOMALU, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA FROM UXADHIS H "
                     "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT"),
      QStringLiteral(" ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA"), pick,
      [](const uxa::db::RowReader& r) {
        return QStringList{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}.join(QLatin1Char(';'));
      },
      QStringLiteral(";;;;"), lines, error);
}

bool pickGuardianLines(const uxa::core::Scope& scope, const LabelPick& pick, QStringList* lines, QString* error) {
  return pickLines(
      scope,
      QStringLiteral("SELECT A.ALUNUMMAT, A.ALURESPEDA, R.RESNOMPAI, R.RESNOMMAE FROM UXADHIS H "
                     "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                     "JOIN UXADRES R ON R.RESNUMUNI = A.ALUNUMUNI AND R.RESNUMCOD = A.ALUNUMCOD"),
      QStringLiteral(" AND COALESCE(A.ALURESPEDA, '') <> '' ORDER BY R.RESNUMCOD"), pick,
      [](const uxa::db::RowReader& r) {
        const QString who = r.text(1);
        if (who == QLatin1String("P") || who == QLatin1String("A")) return r.text(0) + QLatin1Char(';') + r.text(2);
        if (who == QLatin1String("M")) return r.text(0) + QLatin1Char(';') + r.text(3);
        return QString();
      },
      QString(), lines, error);
}

QString storePicksFailedMessage() { return QStringLiteral("Tente de novo"); }

bool storePicks(const uxa::core::Scope& scope, const QString& memo, QString* error) {
  QSqlDatabase db = scope.db();
  const QString user = userName(scope);
  return uxa::db::runInTransaction(
      db,
      [&](QString* err) {
        if (!uxa::db::execute(db, QStringLiteral("DELETE FROM ETIQ WHERE USUARIO = ?"), {user}, err)) return false;
        uxa::db::Batch insert(db, QStringLiteral("ETIQ"),
                              {QStringLiteral("USUARIO"), QStringLiteral("NUM"), QStringLiteral("CODIGO")});
        for (const QString& line : memo.split(QLatin1Char('\n'))) {
          QString text = line;
          text.remove(QLatin1Char('\r'));
          if (text.isEmpty()) continue;
          if (!insert.add({user, QStringLiteral(" "), text.left(5)}, err)) return false;
        }
        return insert.done(err);
      },
      error);
}

namespace {

// The columns of a picked pupil's label rows.
const char* kPupilColumns =
    "SELECT A.ALUNUMMAT, A.ALUNOMALU, A.ALUMAERES, H.HISANOLET, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISTIPMAT, "
    "C.CLADESSER, C.CLADESSER2";

ListPupil pupilOf(const uxa::db::RowReader& r) {
  ListPupil p;
  p.rgm = r.text(QStringLiteral("ALUNUMMAT"));
  p.nome = r.text(QStringLiteral("ALUNOMALU"));
  p.maeResponsavel = r.text(QStringLiteral("ALUMAERES"));
  p.ano = r.text(QStringLiteral("HISANOLET"));
  p.serie = r.text(QStringLiteral("HISNUMSER"));
  p.turma = r.text(QStringLiteral("HISTIPTUR"));
  p.chamada = r.text(QStringLiteral("HISNUMCHA"));
  p.tipo = r.text(QStringLiteral("HISTIPMAT"));
  p.serieNome = r.text(QStringLiteral("CLADESSER"));
  p.serieNome2 = r.text(QStringLiteral("CLADESSER2"));
  return p;
}

}  // namespace

bool readPickedPupils(const uxa::core::Scope& scope, QList<ListPupil>* pupils, QString* error) {
  pupils->clear();
  return uxa::db::forEachRow(
      scope.db(),
      QString::fromLatin1(kPupilColumns) +
          QStringLiteral(" FROM ETIQ E JOIN UXADHIS H ON H.HISNUMMAT = E.CODIGO "
                         "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                         "JOIN UXADCLA C ON C.CLANUMUNI = H.HISNUMUNI AND C.CLACODSER = H.HISNUMSER "
                         "WHERE E.USUARIO = ? AND H.HISNUMUNI = ? AND H.HISANOLET = ? "
                         "ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT"),
      {userName(scope), scope.unit, scope.year.trimmed()}, [&](const uxa::db::RowReader& r) { pupils->append(pupilOf(r)); },
      error);
}

bool readPickedGuardians(const uxa::core::Scope& scope, QList<ListPupil>* pupils, QString* error) {
  pupils->clear();
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT A.ALUNUMMAT, A.ALUMAERES, R.RESNOMPAI, R.RESNOMMAE, R.RESNOMTER, R.RESDESEND, "
                     "R.RESDESCID, R.RESDESUFE, R.RESNUMCEP FROM ETIQ E JOIN UXADHIS H ON H.HISNUMMAT = E.CODIGO "
                     "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                     "JOIN UXADRES R ON R.RESNUMUNI = A.ALUNUMUNI AND R.RESNUMCOD = A.ALUNUMCOD "
                     "WHERE E.USUARIO = ? AND H.HISNUMUNI = ? AND H.HISANOLET = ? "
                     "ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT"),
      {userName(scope), scope.unit, scope.year.trimmed()},
      [&](const uxa::db::RowReader& r) {
        ListPupil p;
        p.rgm = r.text(0);
        p.maeResponsavel = r.text(1);
        p.pai = r.text(2);
        p.mae = r.text(3);
        p.terceiro = r.text(4);
        p.endereco = r.text(5);
        p.cidade = r.text(6);
        p.uf = r.text(7);
        p.cep = r.text(8);
        pupils->append(p);
      },
      error);
}

uxa::core::print::Printable buildPupilLabels(const PickedLabels& rows, const QDate& printDate) {
  QList<QStringList> labels;
  for (const ListPupil& p : rows.pupils)
    if (const auto label = uxa::lists::pupilLabel(p, rows.school)) labels << *label;
  return uxa::lists::labelDocument(uxa::lists::LabelLayout::Pupil, labels, printDate);
}

uxa::core::print::Printable buildGuardianLabels(const PickedLabels& rows, const QDate& printDate) {
  QList<QStringList> labels;
  for (const ListPupil& p : rows.pupils) labels << uxa::lists::guardianLabel(p);
  return uxa::lists::labelDocument(uxa::lists::LabelLayout::Guardian, labels, printDate);
}

}  // namespace uxa::utilities

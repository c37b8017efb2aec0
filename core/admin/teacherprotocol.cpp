/*
 * Reads one bimester's teacher submissions from UXADPROT, joined with the teacher and subject
 * names, and lays them out as a paged text document. readProtocol fills the list in subject-code
 * order, and the Scope overload only passes in the scope's unit and year. protocolDocument takes
 * that list and writes the heading through protocolHeading, then one submission per line. When a
 * page is full, the next submission starts a new page with the heading repeated, without the date.
 */
#include "core/admin/teacherprotocol.h"

#include "core/codelengths.h"
#include "core/numbers.h"
#include "core/print/textbuilders.h"
#include "platform/db/sql.h"

namespace uxa::core {

namespace {

constexpr int kFirstRowLine = 7;
constexpr int kLastRowLine = 58;

void protocolHeading(textprint::TextDocument& doc, const QString& year, const QString& bimester,
                     const QString& date) {
  QString particulars = QStringLiteral("BIMESTRE: ") + bimester;
  // Continuation pages pass an empty date, so their heading shows only the bimester.
  if (!date.isEmpty()) particulars += QStringLiteral("        DATA:") + date;
  print::printTextHeading(doc, {QStringLiteral("RELAÇÃO PROF/DISCIPLINA PROTOCOLADA - ANO LETIVO: ") + year,
                                particulars,
                                {{1, QStringLiteral("Disciplinas")}, {25, QStringLiteral("PROFESSOR")}}});
}

}  // namespace

QString noProtocolMessage() { return QStringLiteral("Não há protocolos no Bimestre."); }

bool readProtocol(QSqlDatabase db, const QString& unit, const QString& year, const QString& bimester,
                  QList<ProtocolRow>* rows, QString* error) {
  rows->clear();
  // When the unit or year code fails codesFit, the list stays empty and true is returned without
  // querying, so callers see an empty protocol rather than an error.
  if (!codesFit({{CodeKind::Unit, unit}, {CodeKind::Year, year}})) return true;
  // A submission whose teacher or subject row is missing still prints, with
  // an empty name.
  return db::forEachRow(
      db,
      QStringLiteral("SELECT M.MATDESMAT, P.PRONOMPRO, T.PROTNUMSER, T.PROTTIPTUR, T.PROTDATREG "
                     "FROM UXADPROT T "
                     "LEFT JOIN UXADPRO P ON P.PRONUMUNI = T.PROTNUMUNI AND P.PRONUMCOD = T.PROTCODPRO "
                     "LEFT JOIN UXADMAT M ON M.MATNUMUNI = T.PROTNUMUNI AND M.MATCODMAT = T.PROTCODMAT "
                     "WHERE T.PROTNUMUNI = ? AND T.PROTANOLET = ? AND T.PROTDATBIM = ? "
                     "ORDER BY T.PROTCODMAT"),
      {unit, year, bimester},
      [&](const db::RowReader& row) {
        ProtocolRow r;
        r.materia = row.text(0);
        r.professor = row.text(1);
        r.serie = row.text(2);
        r.turma = row.text(3);
        // PROTDATREG is read as a date-time and only its date part is kept.
        r.data = row.value(4).toDateTime().date();
        rows->append(r);
      },
      error);
}

bool readProtocol(const Scope& scope, const QString& bimester, QList<ProtocolRow>* rows, QString* error) {
  return readProtocol(scope.db(), scope.unit, scope.year, bimester, rows, error);
}

textprint::TextDocument protocolDocument(const QString& year, const QString& bimester, const QDate& today,
                                         const QList<ProtocolRow>& rows) {
  textprint::TextDocument doc;
  protocolHeading(doc, year, bimester, formatDate(today));
  int line = kFirstRowLine;
  for (const ProtocolRow& r : rows) {
    if (line > kLastRowLine) {
      // Only a submission that follows a full page starts another one.
      doc.newPage();
      protocolHeading(doc, year, bimester, QString());
      line = kFirstRowLine;
    }
    doc.print(line, 1, r.materia);
    doc.print(line, 26, r.professor);
    doc.print(line, 58, r.serie);
    doc.print(line, 61, r.turma);
    doc.print(line, 64, formatDate(r.data));
    ++line;
  }
  return doc;
}

}  // namespace uxa::core

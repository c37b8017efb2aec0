/*
 * Reads the occurrence report's rows and lays them out as a banded A4 report. readOccurrenceReport
 * first reads the chosen pupils from the roster, then runs one query over the unit's occurrence
 * rows. It copies each row once for every pupil holding that row's year, série, turma and roll
 * number who is not marked transferred. occurrenceReportDocument turns those rows into a row
 * source whose PUPIL field groups them, so each seat gets a header band, one detail line per row
 * and a closing rule. The row source and the report live in one shared object that the returned
 * Printable keeps alive.
 */
#include "academic/occurrenceprint.h"

#include <memory>

#include "core/codelengths.h"
#include "core/courses.h"
#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/roster/roster.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::academic {

using namespace uxa::report;

QString occurrenceSerieName(const QString& serie) {
  return uxa::core::serieWord(serie, uxa::core::SerieWording::OccurrenceReport);
}

namespace {

// Joins the four seat parts with '|'. For example, 2004, 05, A, 12 gives "2004|05|A|12", so parts
// of different lengths cannot run together into the same key.
QString seatId(const QString& ano, const QString& serie, const QString& turma, const QString& chamada) {
  return ano + QLatin1Char('|') + serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada;
}

}  // namespace

// Returns true with an empty list when a typed code does not fit its column or no pupil matches.
// It returns false only when a roster or database read fails, and then error is set.
bool readOccurrenceReport(const uxa::core::Scope& scope, const OccurrenceReportSelection& sel,
                          QList<OccurrenceReportRow>* rows, QString* error) {
  using uxa::core::CodeKind;
  using uxa::roster::Choice;
  // Cleared first, so a selection that finds nothing leaves the list empty rather than holding an
  // earlier result.
  rows->clear();
  // The pupils first, from the roster: a pupil whose register row says he
  // was transferred ("T") prints no occurrence, nor does a seat nobody holds.
  const QString pupilType = QStringLiteral("A.ALUTIPMAT");
  // The register column is fetched with each pupil so the transferred mark can be tested below.
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({pupilType});
  QList<uxa::roster::RosterPupil> pupils;
  // The base query, which each case below extends with its own AND clause. Its parameters are
  // appended in the same order as the placeholders, starting with the unit.
  QString sql = QStringLiteral(
      "SELECT A.ANO, A.SERIE, A.TURMA, A.CHAMADA, A.BIM, A.QTD, D.OCODESOCO, D.OCODISOCO, E.MATDESMAT "
      "FROM UXADALOC A "
      "JOIN UXADOCO D ON D.UNIDADE = A.UNIDADE AND D.OCONUMCOD = A.CODOCOR1 "
      "JOIN UXADMAT E ON E.MATNUMUNI = A.UNIDADE AND E.MATCODMAT = A.CODMAT "
      "WHERE A.UNIDADE = ? AND COALESCE(A.CODOCOR1, '') <> '' ");
  QVariantList values = {scope.unit};
  // The série and turma readings use a scope set to the chosen year; the RGM reading keeps the
  // plain scope because it spans every year.
  const uxa::core::Scope yearScope = scope.withYear(sel.year.trimmed());
  switch (sel.choice) {
    case OccurrenceChoice::Rgm: {
      // A code too long for its column cannot match any row, so this gives an empty result, not an
      // error.
      if (!uxa::core::codesFit({{CodeKind::Rgm, sel.rgm}})) return true;
      // Every year of the pupil: his seats name the occurrences.
      if (!uxa::roster::readPupilYears(scope, sel.rgm.trimmed(), query, &pupils, error)) return false;
      if (pupils.isEmpty()) return true;
      // One bracketed condition per seat the pupil held, joined by OR; a pupil enrolled in two
      // years gives two groups and eight parameters.
      QStringList seats;
      for (const uxa::roster::RosterPupil& p : pupils) {
        seats << QStringLiteral("(A.ANO = ? AND A.SERIE = ? AND A.TURMA = ? AND A.CHAMADA = ?)");
        values << p.ano << p.serie << p.turma << p.chamada;
      }
      sql += QStringLiteral("AND (") + seats.join(QStringLiteral(" OR ")) + QStringLiteral(") ");
      break;
    }
    case OccurrenceChoice::Turma:
      if (!uxa::core::codesFit({{CodeKind::Year, sel.year}, {CodeKind::Serie, sel.serie}, {CodeKind::Turma, sel.turma}}))
        return true;
      query.selection = {Choice::Turma, sel.serie.trimmed(), sel.turma.trimmed(), {}, {}};
      if (!uxa::roster::readRoster(yearScope, query, &pupils, error)) return false;
      sql += QStringLiteral("AND A.ANO = ? AND A.SERIE = ? AND A.TURMA = ? ");
      values << sel.year.trimmed() << sel.serie.trimmed() << sel.turma.trimmed();
      break;
    case OccurrenceChoice::Serie:
      if (!uxa::core::codesFit({{CodeKind::Year, sel.year}, {CodeKind::Serie, sel.serie}})) return true;
      query.selection = {Choice::Serie, sel.serie.trimmed(), {}, {}, {}};
      if (!uxa::roster::readRoster(yearScope, query, &pupils, error)) return false;
      sql += QStringLiteral("AND A.ANO = ? AND A.SERIE = ? ");
      values << sel.year.trimmed() << sel.serie.trimmed();
      break;
  }
  // A seat key keeps a list because more than one pupil can hold the same seat; a seat absent from
  // the map prints nothing.
  QHash<QString, QList<uxa::roster::RosterPupil>> bySeat;
  for (const uxa::roster::RosterPupil& p : pupils)
    if (p.text(pupilType) != QLatin1String("T")) bySeat[seatId(p.ano, p.serie, p.turma, p.chamada)] << p;
  // With no pupil left to print, the occurrence query is not run at all.
  if (bySeat.isEmpty()) return true;
  sql += QStringLiteral("ORDER BY A.ANO, A.SERIE, A.TURMA, A.CHAMADA, A.BIM, A.CODMAT");
  return uxa::db::forEachRow(
      scope.db(), sql, values,
      [&](const uxa::db::RowReader& r) {
        OccurrenceReportRow row;
        row.ano = r.text(0);
        row.serie = r.text(1);
        row.turma = r.text(2);
        row.chamada = r.text(3);
        row.bim = r.text(4);
        // A null count stays empty on the report instead of printing 0.
        row.qtd = r.isNull(QStringLiteral("QTD")) ? QString() : QString::number(r.integer(QStringLiteral("QTD")));
        row.subjectName = r.text(8);
        row.occurrence = r.text(6);
        // OCODISOCO "S" marks a type bound to a subject, so the subject's name is appended after
        // the type's description, separated by a space.
        if (r.text(7) == QLatin1String("S")) row.occurrence += QLatin1Char(' ') + row.subjectName;
        // A seat with no listed pupil adds no row; a seat held by two pupils adds the row twice,
        // each copy with its own RGM and name.
        for (const uxa::roster::RosterPupil& p : bySeat.value(seatId(row.ano, row.serie, row.turma, row.chamada))) {
          row.rgm = p.rgm;
          row.nome = p.nome;
          rows->append(row);
        }
      },
      error);
}

namespace {

// Keeps the row source and the report in one object, so the report's master pointer stays valid as
// long as anything holds this object.
struct OccurrenceDocument {
  // Field names in the order addRow fills them below; a new column must be added at the same
  // position in both.
  VectorRowSource rows{QStringList{"PUPIL", "HISNUMMAT", "SERIENAME", "HISTIPTUR", "ALUNOMALU", "HISNUMCHA", "BIM",
                                   "QRMAT", "QRDSOCOR1", "QTD"}};
  Report report{QStringLiteral("QRP1")};
};

}  // namespace

uxa::core::print::Printable occurrenceReportDocument(const QList<OccurrenceReportRow>& rows, const QDate& printDate) {
  using namespace uxa::core::print;
  auto doc = std::make_shared<OccurrenceDocument>();
  for (const OccurrenceReportRow& r : rows)
    doc->rows.addRow(QVariantList{r.ano + r.serie + r.turma + r.chamada, r.rgm, occurrenceSerieName(r.serie), r.turma,
                                  r.nome, r.chamada, r.bim, r.subjectName, r.occurrence, r.qtd});
  Report& rep = doc->report;
  rep.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  rep.setMaster(&doc->rows);
  rep.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  // The A4 width of 210 less the two side margins of 10.
  const double width = 190;

  // The group band repeats its header each time the PUPIL key changes.
  Band* group = rep.addGroup(QStringLiteral("QRGroup1"), 31, Report::fieldsKey({QStringLiteral("PUPIL")}));
  auto caption = [&](const QString& name, const QRectF& rect, const QString& text) {
    Label* l = group->addLabel(name, rect, text);
    l->setBold(true);
    return l;
  };
  caption(QStringLiteral("QRLabelData"), QRectF(0, 1, 12, 5), QStringLiteral("DATA"));
  group->addLabel(QStringLiteral("QRData"), QRectF(13, 1, 30, 5), uxa::core::formatDate(printDate));
  addTitle(group, QStringLiteral("QRTitulo"), QRectF(0, 1, width, 6), QStringLiteral("OCORRÊNCIAS DO ALUNO"));
  PupilStrip strip;
  strip.items = {
      {QStringLiteral("RGM:"), 0, 9, 12, QStringLiteral("QRDBRGM"), 20, QStringLiteral("HISNUMMAT"), {}, 13,
       QStringLiteral("QRLabelRGM")},
      {QStringLiteral("Serie:"), 40, 9, 14, QStringLiteral("QRSER"), 40, QStringLiteral("SERIENAME"), {}, 55,
       QStringLiteral("QRLabelSerie")},
      {{}, 96, 9, 0, QStringLiteral("QRDBTurma"), 10, QStringLiteral("HISTIPTUR")},
      {QStringLiteral("Nome:"), 0, 15, 12, QStringLiteral("QRDBNome"), 130, QStringLiteral("ALUNOMALU"), {}, 13,
       QStringLiteral("QRLabelNome")},
      {QStringLiteral("Nº"), 150, 15, 8, QStringLiteral("QRDBNum"), 10, QStringLiteral("HISNUMCHA"), {}, 159,
       QStringLiteral("QRLabelNum")},
  };
  addPupilStrip(group, strip);
  // Shared by the column titles and the detail labels, so each title sits over its data; the last
  // column runs from 170 to 190, the full width.
  const double colX[] = {0, 25, 90, 170};
  const double colW[] = {24, 64, 79, 20};
  const char* titles[] = {"BIMESTRE", "MATÉRIA", "OCORRÊNCIA", "QTD"};
  for (int i = 0; i < 4; ++i)
    caption(QStringLiteral("QRTit%1").arg(i + 1), QRectF(colX[i], 23, colW[i], 5), QString::fromUtf8(titles[i]));
  group->addLine(QStringLiteral("QRLinhaTit"), QPointF(0, 29), QPointF(width, 29));

  Band* detail = rep.addBand(BandType::Detail, QStringLiteral("QRBand2"), 6);
  const char* fields[] = {"BIM", "QRMAT", "QRDSOCOR1", "QTD"};
  for (int i = 0; i < 4; ++i)
    detail->addDataLabel(QString::fromLatin1(fields[i]), QRectF(colX[i], 0.5, colW[i], 5), QString::fromLatin1(fields[i]));
  // The footer draws a rule under each pupil's last line.
  Band* footer = group->addFooter(QStringLiteral("QRBand1"), 4);
  footer->addLine(QStringLiteral("QRShape1"), QPointF(0, 2), QPointF(width, 2));

  // The aliasing pointer addresses the report but shares ownership of the whole document, so the
  // row source lives exactly as long as the report.
  Printable out = Printable::banded(std::shared_ptr<Report>(doc, &doc->report), doc);
  out.setTitle(QStringLiteral("BOLETIM DE OCORRÊNCIAS")).setPreviewName(QStringLiteral("PreviewOcorrenciasAluno"));
  return out;
}

}  // namespace uxa::academic

/*
 * Builds the recovery list and prints it. readRecoveryList checks the selection and finds the
 * turmas to walk: the chosen turma, or every turma with history rows for the série that year. For
 * each turma it loads the class's bimester grades and keeps each pupil who has a stored grade in
 * recovery, either in the chosen subject or in any subject of the grid. recoveryDocument turns
 * those rows into a banded A4 report that starts a new page at each turma, so it prints a list
 * already read.
 */
#include "academic/recoverylist.h"

#include <memory>

#include "academic/classgrades.h"
#include "academic/classlists.h"
#include "core/codelengths.h"
#include "core/courses.h"
#include "core/print/builders.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::academic {

using namespace uxa::report;
using uxa::core::Decimal;
using uxa::core::GradeValue;

// A value that is not a grade, or has no worth, is never listed. Otherwise the exact decimal is
// compared with 6, so 5,9 is listed and 6,0 is not.
bool inRecovery(const GradeValue& grade) {
  const std::optional<Decimal> worth = grade.worth();
  if (!grade.isGrade() || !worth) return false;
  // The real zero is worth 0 and is a grade: it is listed.
  return *worth < Decimal::fromInt(6);
}

QString recoveryLevelText(const QString& serie) {
  using namespace uxa::core;
  return courseText(serie, SerieList::Recovery, CourseStyle::Capitals);
}

QString recoveryNoSerieMessage() { return QStringLiteral("Informe a série."); }
QString recoveryBadBimesterMessage() { return QStringLiteral("Bimestre inválido."); }
QString recoveryNoSubjectMessage() { return QStringLiteral("Informe a disciplina."); }

bool readRecoveryList(const uxa::core::Scope& scope, const RecoverySelection& selection, RecoveryList* out,
                      QString* error) {
  *out = RecoveryList();
  out->selection = selection;
  auto refuse = [&](const QString& message) {
    if (error) *error = message;
    return false;
  };
  const QString year = selection.year.trimmed();
  const QString serie = selection.serie.trimmed().toUpper();
  const QString turma = selection.turma.trimmed().toUpper();
  if (serie.isEmpty()) return refuse(recoveryNoSerieMessage());
  const QString bim = selection.bimester.trimmed();
  // A single character makes the text comparison a plain digit range, so "0", "6" and "10" are
  // refused. A valid "3" becomes period "03".
  if (bim.size() != 1 || bim < QLatin1String("1") || bim > QLatin1String("5")) return refuse(recoveryBadBimesterMessage());
  out->period = QLatin1Char('0') + bim;
  // By subject: its first three characters name it (a shorter text finds no grade).
  const QString subject = selection.subject.trimmed().left(3);
  // Only "Geral" may go without a subject; by subject, an empty one is refused before any query.
  if (!selection.general && subject.isEmpty()) return refuse(recoveryNoSubjectMessage());
  using uxa::core::CodeKind;
  // Codes too long for their columns give an empty list and no error. Nothing is read, enrolments
  // stays 0 and the report prints no pages.
  if (!uxa::core::codesFit({{CodeKind::Year, year}, {CodeKind::Serie, serie}, {CodeKind::Turma, turma}})) return true;
  out->subjectText = selection.general ? QStringLiteral("-") : selection.subject.trimmed();
  out->levelText = recoveryLevelText(serie);

  const uxa::core::Scope yearScope = scope.withYear(year);
  uxa::core::SchoolSeries series;
  // A failed read of the séries is not an error; the série name just stays empty on the report.
  if (uxa::core::readSchoolSeries(scope, &series, nullptr)) out->serieName = series.find(serie).name;

  QStringList turmas;
  // With no turma chosen, each turma with a history row for the unit, year and série is walked in
  // turma order. The rows therefore come out grouped the way the report's page break on turma
  // expects.
  if (!turma.isEmpty()) {
    turmas << turma;
  } else if (!uxa::db::forEachRow(
                 scope.db(),
                 QStringLiteral("SELECT DISTINCT HISTIPTUR FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? "
                                "AND HISNUMSER = ? ORDER BY HISTIPTUR"),
                 {scope.unit, year, serie}, [&](const uxa::db::RowReader& r) { turmas << r.text(0); }, error)) {
    return false;
  }

  for (const QString& t : turmas) {
    const uxa::core::ClassKey key = yearScope.classKey(serie, t);
    ClassGrades grades;
    // For "Geral" the grades are loaded with no subject, so the loop below can read each grid
    // subject's entry; by subject only that subject is asked for.
    if (!loadClassGrades(yearScope, {key, selection.general ? QString() : subject, out->period}, &grades, error))
      return false;
    QStringList subjects;
    if (selection.general) {
      QList<SubjectItem> grid;
      if (!readClassSubjects(yearScope, key, &grid, error)) return false;
      for (const SubjectItem& s : grid) subjects << s.code;
    } else {
      subjects << subject;
    }
    for (const SeatRow& seat : grades.seats) {
      // Every enrolment is counted, transferred ones too, before the skip. The count decides
      // whether a list with no rows still prints its header page.
      ++out->enrolments;
      if (seat.tipoAluno == QLatin1String("T") || seat.tipoMatricula == QLatin1String("T")) continue;
      bool listed = false;
      // One subject in recovery is enough, and the pupil gets a single row however many subjects
      // are below 6. An entry that is not stored never lists a pupil.
      for (const QString& s : subjects) {
        const GradeEntry e = grades.entry({seat.chamada, seat.rgm}, s, out->period);
        if (e.stored && inRecovery(e.grade)) {
          listed = true;
          break;
        }
      }
      if (listed) out->rows.append({seat.rgm, seat.chamada, seat.nome, key.turma});
    }
  }
  return true;
}

namespace {

// What the report walks and prints; kept alive with the document.
struct RecoveryReport {
  // These field names are the ones the data labels, the group key and the turma handler read; the
  // signature column has no field here.
  VectorRowSource rows{QStringList{"HISNUMMAT", "HISNUMCHA", "ALUNOMALU", "HISTIPTUR"}};
  Report report{QStringLiteral("QuickRep1")};
};

}  // namespace

uxa::core::print::Printable recoveryDocument(const uxa::core::Scope& scope, const RecoveryList& list,
                                             const QDate& printDate) {
  using namespace uxa::core::print;
  // The rows and the report live in one shared block, so the row source the report walks lives as
  // long as the returned report.
  auto doc = std::make_shared<RecoveryReport>();
  for (const RecoveryRow& r : list.rows) doc->rows.addRow(QVariantList{r.rgm, r.chamada, r.nome, r.turma});
  Report& rep = doc->report;
  rep.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  rep.setMaster(&doc->rows);
  rep.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  // Enrolments none of which is listed still give the page with its header.
  rep.setPrintIfEmpty(list.enrolments > 0);

  const double width = 190;
  Band* header = rep.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 52);
  HeadingLayout heading;
  heading.logo = QRectF(0, 0, 22, 18);
  heading.name = QRectF(25, 2, width - 25, 7);
  heading.nameSize = 13;
  addSchoolHeading(header, SchoolHeading::of(scope), heading);
  addTitle(header, QStringLiteral("QRLabel1"), QRectF(0, 20, width, 7), QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO"));
  // Adds a bold caption and, right after it, the value label. It returns the value label so its
  // text can be changed while printing.
  auto pair = [&](const QString& name, const QString& caption, double x, double y, double captionW, double valueW,
                  const QString& value) {
    Label* c = header->addLabel(name + QStringLiteral("Cap"), QRectF(x, y, captionW, 5), caption);
    c->setBold(true);
    return header->addLabel(name, QRectF(x + captionW, y, valueW, 5), value);
  };
  pair(QStringLiteral("QRSerie"), QStringLiteral("SÉRIE:"), 0, 30, 14, 80, list.serieName);
  pair(QStringLiteral("QRGrau"), QStringLiteral("GRAU:"), 100, 30, 13, 77, list.levelText);
  // This starts as the selected turma, which is empty when every turma is listed; the handler
  // below replaces it page by page.
  Label* turma = pair(QStringLiteral("QRTurma"), QStringLiteral("TURMA"), 0, 36, 15, 20, list.selection.turma.trimmed().toUpper());
  pair(QStringLiteral("QRBimestre"), QStringLiteral("BIMESTRE:"), 40, 36, 20, 12, list.period);
  header->addLabel(QStringLiteral("QRDisciplina"), QRectF(75, 36, width - 75, 5), list.subjectText);
  const QString rule(99, QLatin1Char('_'));
  header->addLabel(QStringLiteral("QRLinha1"), QRectF(0, 41, width, 5), rule);
  header->addLabel(QStringLiteral("QRLinha2"), QRectF(0, 46, width, 5), rule);
  // The turma of the page: the first row printed on it.
  VectorRowSource* rows = &doc->rows;
  header->setBeforePrint([turma, rows](BandEvent&) {
    // With no current row, as on an empty list's header page, the label keeps its starting text.
    if (rows->currentRow() >= 0) turma->setText(rows->text(QStringLiteral("HISTIPTUR")));
  });

  ColumnTable table;
  table.gapMm = 3;
  // Widths 18 + 10 + 95 + 58 = 181 mm, plus three gaps of 3 mm, fill the 190 mm width.
  table.columns = {{QStringLiteral("RGM"), QStringLiteral("HISNUMMAT"), 18, Qt::AlignLeft, {}, QStringLiteral("QRLabelRGM")},
                   {QStringLiteral("Nº"), QStringLiteral("HISNUMCHA"), 10, Qt::AlignLeft, {}, QStringLiteral("QRLabelNum")},
                   {QStringLiteral("Nome do Aluno"), QStringLiteral("ALUNOMALU"), 95, Qt::AlignLeft, {},
                    QStringLiteral("QRLabelNome")},
                   {QStringLiteral("Assinatura"), QStringLiteral("ASSINATURA"), 58, Qt::AlignLeft, {},
                    QStringLiteral("QRLabelAss")}};
  Band* columns = rep.addBand(BandType::ColumnHeader, QStringLiteral("QRBand2"), 8);
  addColumnTitles(columns, table, 1, 5);
  columns->addLine(QStringLiteral("QRShape1"), QPointF(0, 7.5), QPointF(width, 7.5));

  // Each turma on its own page.
  Band* group = rep.addGroup(QStringLiteral("QRGroup1"), 0, Report::fieldsKey({QStringLiteral("HISTIPTUR")}));
  group->setForceNewPage(true);

  Band* detail = rep.addBand(BandType::Detail, QStringLiteral("QRBand3"), 8);
  const QList<QRectF> boxes = table.boxes(1.5, 5);
  // Only the first three columns print data; the fourth, the signature, gets the line below
  // instead.
  for (int i = 0; i < 3; ++i)
    detail->addDataLabel(QStringLiteral("QRDB") + table.columns[i].field, boxes[i], table.columns[i].field);
  // The signature cell: a line to sign on.
  detail->addLine(QStringLiteral("QRAssinatura"), QPointF(boxes[3].left(), 6.5), QPointF(boxes[3].right(), 6.5));

  // The aliasing shared_ptr points at the report but owns the whole block, keeping the rows alive
  // as long as it.
  Printable out = Printable::banded(std::shared_ptr<Report>(doc, &doc->report), doc);
  out.setTitle(QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO POR DISCIPLINA"))
      .setPreviewName(QStringLiteral("PreviewRecuperacao"));
  return out;
}

}  // namespace uxa::academic

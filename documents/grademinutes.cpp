/*
 * Builds the grade minutes of one turma. readGradeMinutes gathers the heading, the subjects that
 * fit the 15 columns and one row of cells per pupil, using minutesLine, which fills the cells for
 * the chosen mode and decides whether the pupil prints; gradeNeeded supplies the cells of "Nota
 * para Aprovação". gradeMinutesDocument wraps those rows in a GradeMinutesReport. That report
 * keeps its own copy of the rows and a master row source, adds every band, and only then moves the
 * source to its first row; its before-print handlers look up the pupil of the current master row
 * in that copy.
 */
#include "documents/grademinutes.h"

#include <QHash>
#include <memory>

#include "core/formatting.h"
#include "core/values.h"
#include "core/print/builders.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "documents/classsheets.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::documents {

using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using namespace uxa::report;

// Each enum value has its own case; None leaves the switch and gets an empty name, so minutesTitle
// then ends in the two blanks alone.
QString minutesModeName(MinutesMode mode) {
  switch (mode) {
    case MinutesMode::Media:
      return QStringLiteral("Média");
    case MinutesMode::Recuperacao:
      return QStringLiteral("ALUNOS EM RECUPERAÇÃO");
    case MinutesMode::SemNota:
      return QStringLiteral("Sem Nota");
    case MinutesMode::NotaAprovacao:
      return QStringLiteral("Nota para Aprovação");
    case MinutesMode::None:
      break;
  }
  return QString();
}

// Each bimester counts as the better of grade and recovery grade, read back as a number; a
// bimester without a readable grade adds zero. Example: 6,0, 7,5 and nothing give 24 − 13,5 =
// 10,5; 9,0, 9,0 and 8,0 give 24 − 26 = −2, printed with one decimal, as it is.
QString gradeNeeded(const CardClass& cls, const uxa::academic::PupilSeat& seat, const QString& subject) {
  Decimal sum;
  for (const char* period : {"01", "02", "03"}) {
    const GradeEntry e = cls.entry(seat, subject, QLatin1String(period));
    sum += uxa::core::lerNota(uxa::core::notaOuRecuperacao(e.grade, e.recovery)).value_or(Decimal());
  }
  return uxa::core::formatNumber(Decimal::fromInt(24) - sum, u"##0.0");
}

// printed starts true, so Média and Nota para Aprovação keep every pupil; only the last two
// statements can drop one. There is one cell per subject, in the order of `subjects`, even when it
// is empty, so cell k always matches column heading k.
MinutesLine minutesLine(const CardClass& cls, const QList<CardSubject>& subjects, const uxa::academic::PupilSeat& seat,
                        const QString& period, MinutesMode mode) {
  MinutesLine line;
  bool hasRecovery = false;
  bool lacksGrade = false;
  const Decimal ten = Decimal::fromInt(10);
  for (const CardSubject& subject : subjects) {
    const GradeEntry e = cls.entry(seat, subject.code, period);
    // A subject without a grade row lacks its grade as much as one with an
    // empty grade.
    if (!e.grade.isGrade()) lacksGrade = true;
    // A recovery grade whose stored value is above 10 does not count, so it never makes the pupil
    // print in the recovery mode.
    if (e.recovery.isGrade() && *e.recovery.storedValue() <= ten) hasRecovery = true;
    QString cell;
    switch (mode) {
      case MinutesMode::Media:
        cell = uxa::core::notaOuRecuperacao(e.grade, e.recovery);
        // notaOuRecuperacao gives "-" when there is no grade; Média shows a blank cell instead.
        if (cell == QLatin1String("-")) cell.clear();
        break;
      case MinutesMode::Recuperacao:
        cell = e.recovery.printed();
        break;
      case MinutesMode::SemNota:
        cell = e.grade.printed();
        break;
      case MinutesMode::NotaAprovacao:
        // Only a recorded grade replaces the grade still needed.
        cell = e.grade.isGrade() ? e.grade.printed() : gradeNeeded(cls, seat, subject.code);
        break;
      case MinutesMode::None:
        break;
    }
    line.cells << cell;
  }
  // Both flags are gathered over all subjects, so one subject is enough to print the pupil.
  if (mode == MinutesMode::Recuperacao) line.printed = hasRecovery;
  if (mode == MinutesMode::SemNota) line.printed = lacksGrade;
  return line;
}

// Compared as text, so only an exact "5" (readGradeMinutes trims it) picks the final titles.
QString minutesTitle(const QString& bimestre, const QString& year, MinutesMode mode) {
  if (bimestre == QLatin1String("5"))
    return mode == MinutesMode::Media ? QStringLiteral("CONSELHO DE CLASSE") : QStringLiteral("RESULTADOS FINAIS");
  return bimestre + QStringLiteral("º BIMESTRE DE ") + year + QStringLiteral("  ") + minutesModeName(mode);
}

// The rows are reset first, so pupils from an earlier read never stay. On a false return the rows
// hold what was filled before the failing step, and `error` is whatever the failing reader set.
bool readGradeMinutes(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, MinutesMode mode,
                      GradeMinutesRows* rows, QString* error) {
  *rows = GradeMinutesRows();
  rows->school = scope.unitName.left(99);  // the title holds 99 characters
  rows->city = uxa::core::unitCity(scope);
  rows->logo = scope.logo;
  rows->year = scope.year;
  rows->serie = selection.serie.trimmed();
  rows->turma = selection.turma.trimmed();
  rows->bimestre = selection.bimestre.trimmed();
  rows->mode = mode;

  uxa::roster::RosterQuery query;
  query.selection = selection;
  // The whole turma is read, whatever choice of pupils the selection carried.
  query.selection.choice = uxa::roster::Choice::Turma;
  // HISTIPPER feeds the period in the page header; ALUTIPMAT is read only to skip transferred
  // pupils.
  query.extraColumns = {QStringLiteral("H.HISTIPPER"), QStringLiteral("A.ALUTIPMAT")};
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;

  QHash<QString, uxa::academic::SerieNames> names;
  if (!uxa::academic::readSerieNames(scope, rows->serie, &names, error)) return false;
  // A série missing from the names gives an empty name.
  rows->serieName = names.value(rows->serie).name;

  uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Stored);
  const CardClass* cls = classes.find(rows->serie, rows->turma, error);
  if (!cls) return false;
  // Cells are built from fit.printed, not from the whole grid, so a pupil's cells stay aligned
  // with the printed headings.
  const uxa::academic::SlotFit fit = uxa::academic::fitSlots(cls->subjects, kMinutesColumns);
  rows->leftOut = fit.leftOut;
  for (const CardSubject& s : fit.printed) rows->subjects << s.shortName;
  // "5" becomes "05", the code used for the final stage.
  const QString period = QStringLiteral("0") + rows->bimestre;

  for (const uxa::roster::RosterPupil& p : pupils) {
    // Transferred pupils are skipped before any cell is computed.
    if (p.text(QStringLiteral("A.ALUTIPMAT")) == QLatin1String("T")) continue;
    const MinutesLine line = minutesLine(*cls, fit.printed, {p.chamada, p.rgm}, period, mode);
    if (!line.printed) continue;
    rows->pupils.append({p.chamada, p.nome, p.text(QStringLiteral("H.HISTIPPER")), line.cells});
  }
  return true;
}

// ---------------------------------------------------------------------------
// The document

namespace {

// In the page's units: each of the 15 subject cells is (190 − 8 − 72) / 15 ≈ 7,33 wide.
constexpr double kWidth = 190;
constexpr double kNumberWidth = 8;
constexpr double kNameWidth = 72;
constexpr double kCellWidth = (kWidth - kNumberWidth - kNameWidth) / kMinutesColumns;
constexpr double kRowHeight = 5.5;
constexpr double kHeadHeight = 8;

// Column 0 starts at 80, right after the number and the name; column 14 ends at 80 + 15 × 7,33 =
// 190, the full width.
double cellX(int k) { return kNumberWidth + kNameWidth + k * kCellWidth; }

class GradeMinutesReport {
 public:
  GradeMinutesReport(const GradeMinutesRows& rows, const QDate& printDate);
  Report& report() { return report_; }

 private:
  void addHeader();
  void addColumnHeader();
  void addGroup(const QDate& printDate);
  void addDetail();
  // Returns null for a master row outside the pupils, and both handlers rely on that check.
  const MinutesPupil* pupil(int row) const {
    return row >= 0 && row < rows_.pupils.size() ? &rows_.pupils[row] : nullptr;
  }

  // The handlers capture `this` and read rows_, so this object has to outlive the printing;
  // gradeMinutesDocument makes sure of that.
  GradeMinutesRows rows_;
  VectorRowSource master_;
  Report report_;
};

GradeMinutesReport::GradeMinutesReport(const GradeMinutesRows& rows, const QDate& printDate) : rows_(rows) {
  QStringList chamadas;
  for (const MinutesPupil& p : rows_.pupils) chamadas << p.chamada;
  // The handlers index rows_.pupils by master row, so the roll numbers are passed in the same
  // order as rows_.pupils.
  startMinutesReport(report_, master_, rows_.turma, chamadas, printDate);
  addHeader();
  addColumnHeader();
  addGroup(printDate);
  addDetail();
  // With no pupils the source is left where it is.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

void GradeMinutesReport::addHeader() {
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 28);
  ClassHeading heading;
  heading.school = rows_.school;
  heading.logo = rows_.logo;
  heading.logoBox = QRectF(0, 0, 22, 16);
  heading.caption = QStringLiteral("ATA DE RESULTADOS");
  heading.captionName = QStringLiteral("QRLabelAta");
  addClassHeading(header, kWidth, heading);
  const double y = 14;
  header->addLabel(QStringLiteral("QRLabelCurso"), QRectF(24, y, 14, 5), QStringLiteral("CURSO: "));
  header->addLabel(QStringLiteral("QRCUR"), QRectF(38, y, 46, 5));
  header->addLabel(QStringLiteral("CLADESSER"), QRectF(86, y, 40, 5), rows_.serieName);
  header->addLabel(QStringLiteral("HISTIPTUR"), QRectF(126, y, 8, 5), rows_.turma);
  header->addLabel(QStringLiteral("QRLabelPeriodo"), QRectF(136, y, 18, 5), QStringLiteral("PERÍODO:"));
  header->addLabel(QStringLiteral("QRPER"), QRectF(154, y, 36, 5));
  Label* bim = header->addLabel(QStringLiteral("QRBIM"), QRectF(24, y + 6, 120, 5),
                                minutesTitle(rows_.bimestre, rows_.year, rows_.mode));
  bim->setBold(true);
  header->addLabel(QStringLiteral("QRLabelData"), QRectF(150, y + 6, 12, 5), QStringLiteral("DATA:"));
  header->addSystemField(QStringLiteral("QRSysData"), QRectF(162, y + 6, 28, 5), QStringLiteral("{date}"));
  // Course and period are set on each header print; the period comes from the pupil of the current
  // master row, and an empty period is passed with "TARDE" when there is none.
  header->setBeforePrint([this](BandEvent& e) {
    const MinutesPupil* p = pupil(e.masterRow);
    e.report.label(QStringLiteral("QRCUR"))->setText(classCourse(rows_.serie));
    e.report.label(QStringLiteral("QRPER"))->setText(classPeriod(p ? p->periodo : QString(), QStringLiteral("TARDE")));
  });
}

// The subjects' boxes are drawn for the turma's subjects only.
void GradeMinutesReport::addColumnHeader() {
  Band* band = report_.addBand(BandType::ColumnHeader, QStringLiteral("QRBand3"), kHeadHeight);
  addPupilHeads(band, kNumberWidth, kNameWidth, kHeadHeight, false);
  const int n = rows_.subjects.size();
  for (int k = 0; k < kMinutesColumns; ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kHeadHeight);
    Label* l = addBoxedCell(band, headingName(k + 1), box, k < n);
    l->setText(rows_.subjects.value(k));
    l->setFontSize(7);
  }
}

void GradeMinutesReport::addGroup(const QDate& printDate) {
  // A new group starts for each turma value on a fresh page, and its footer holds the date in
  // words from the unit's city and the print date, plus the two signature lines.
  Band* group = report_.addGroup(QStringLiteral("QRGroup1"), 0, Report::fieldsKey({QStringLiteral("HISTIPTUR")}));
  group->setForceNewPage(true);
  Band* footer = group->addFooter(QStringLiteral("QRBand4"), 30);
  footer->addLabel(QStringLiteral("QREXDATA"), QRectF(0, 3, 120, 5), uxa::core::dataExtenso(rows_.city, printDate));
  footer->addLabel(QStringLiteral("QRLabelDiretor"), QRectF(0, 12, 80, 5), QStringLiteral("Visto do diretor:"));
  footer->addLine(QStringLiteral("QRShapeDiretor"), QPointF(0, 24), QPointF(80, 24));
  footer->addLabel(QStringLiteral("QRLabelSecretario"), QRectF(100, 12, 80, 5), QStringLiteral("Visto do Secretário:"));
  footer->addLine(QStringLiteral("QRShapeSecretario"), QPointF(100, 24), QPointF(180, 24));
}

void GradeMinutesReport::addDetail() {
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand1"), kRowHeight);
  addPupilCells(band, kNumberWidth, kNameWidth, kRowHeight, QStringLiteral("HISNUMCHA"), QStringLiteral("ALUNOMALU"));
  const int n = rows_.subjects.size();
  for (int k = 0; k < kMinutesColumns; ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kRowHeight);
    addBoxedCell(band, cellName(k + 1), box, k < n);
  }
  band->setBeforePrint([this](BandEvent& e) {
    const MinutesPupil* p = pupil(e.masterRow);
    // A master row with no pupil prints nothing, so an empty list produces no detail lines.
    if (!p) {
      e.print = false;
      return;
    }
    e.report.label(QStringLiteral("HISNUMCHA"))->setText(p->chamada);
    e.report.label(QStringLiteral("ALUNOMALU"))->setText(p->nome);
    // value(k) gives an empty text where a pupil has fewer than 15 cells.
    for (int k = 0; k < kMinutesColumns; ++k) e.report.label(cellName(k + 1))->setText(p->cells.value(k));
  });
}

}  // namespace

uxa::core::print::Printable gradeMinutesDocument(const GradeMinutesRows& rows, const QDate& printDate) {
  auto doc = std::make_shared<GradeMinutesReport>(rows, printDate);
  // Aliasing constructor: the Report pointer shares ownership of the whole GradeMinutesReport, so
  // rows_ and master_ live as long as the printable keeps the report.
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(QStringLiteral("Ata de notas"))
      .setPreviewName(QStringLiteral("PreviewAta"))
      .setDocumentName(QStringLiteral("ata-notas"))
      .setClassOf(rows.serie, rows.turma);
  return printable;
}

}  // namespace uxa::documents

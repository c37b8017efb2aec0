/*
 * Reads one turma's grades, recoveries or absences for one bimester into plain rows, then lays
 * those rows out as a banded report. readGradeSheet fetches the roster, the série name and the
 * turma's subjects, and fits the subjects into half the sheet's columns. For each pupil it calls
 * subjectCells once per printed subject: the result fills the subject's cell k and its recovery
 * cell n + k. GradeSheetReport builds a report whose master source has one row per pupil, and each
 * band's before-print handler looks that pupil up by master row and copies the prepared cells into
 * the labels. gradeSheetDocument hands the report out with shared ownership of the whole
 * GradeSheetReport.
 */
#include "documents/gradesheets.h"

#include <QHash>
#include <QSet>
#include <memory>

#include "academic/carddata.h"
#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/grades.h"
#include "core/print/builders.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "documents/classsheets.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::documents {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using namespace uxa::report;

namespace {

// The pass mark of the standard sheets; model 6 takes its pass mark from the school year instead.
const Decimal kSix = Decimal::fromInt(6);
// Subtracted from the pass mark to give the lower edge of the model-6 council band.
const Decimal kHalf = Decimal::fromParts(5, 1);

// The sign of an empty cell: "-" on the standard grades sheet, nothing on
// the recoveries sheet, "-" or a blank by "Usar Traço" in model 6.
QString emptySign(const SheetOptions& o) {
  if (o.model6) return o.usarTraco ? QStringLiteral("-") : QStringLiteral(" ");
  return o.kind == SheetKind::Grades ? QStringLiteral("-") : QString();
}

// False for a cell with no grade, so a missing grade never counts as below; callers that want it
// counted test isGrade themselves.
bool below(const GradeValue& g, Decimal limit) { return g.isGrade() && *g.storedValue() < limit; }

// The grade text of a cell: the stored value "#0.0" (0,1 prints "0,1").
QString gradeText(const GradeValue& g, const QString& sign) { return g.isGrade() ? g.storedText() : sign; }

// Bold below the pass mark: 6,0 on the standard sheets, the school year's in model 6.
bool failing(const SheetOptions& o, const QString& year, const QString& text) {
  return o.model6 ? uxa::core::notaEmDestaqueAno(year, text) : uxa::core::notaEmDestaque(text);
}

// The grade rows of the class and period whose absences were never typed
// (MEDFALME1 empty), by roll number and subject: the absences sheet leaves
// their cells empty, where a count of 0 prints "0".
bool readUntypedAbsences(const uxa::core::Scope& scope, const QString& serie, const QString& turma,
                         const QString& period, QSet<QString>* untyped, QString* error) {
  // Fails with the database's text in error. The key "chamada/code" must be built the same way as
  // the lookup in readGradeSheet, or no cell is ever cleared.
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT MEDNUMCHA, MEDCODMAT FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND "
                     "MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDDATBIM = ? AND MEDFALME1 IS NULL"),
      {scope.unit, scope.year, serie, turma, period},
      [&](const uxa::db::RowReader& r) { untyped->insert(r.text(0) + QLatin1Char('/') + r.text(1)); }, error);
}

}  // namespace

// Half of the columns hold grades and half hold recoveries, so at most 15 subjects fit on the
// standard sheets and 13 in model 6.
int sheetColumns(bool model6) { return model6 ? 27 : 30; }

SubjectCells subjectCells(const SheetOptions& o, const QString& year, const GradeEntry& e) {
  SubjectCells c;
  const QString sign = emptySign(o);
  if (o.kind == SheetKind::Absences) {
    // A pupil with no stored grade row prints "0". readGradeSheet later empties the cells whose
    // absences were never typed.
    c.first.text = e.stored ? QString::number(e.absences) : QStringLiteral("0");
    return c;
  }
  const Decimal pass = o.model6 ? uxa::core::notaDeAprovacao(year) : kSix;
  // A subject still below the pass mark after its recovery goes to the
  // council in dark red.
  c.maroon = !e.recovery.isGrade() || *e.recovery.storedValue() < pass;
  if (o.kind == SheetKind::Grades) {
    c.first.text = gradeText(e.grade, sign);
    c.first.bold = failing(o, year, c.first.text);
    c.second.text = gradeText(e.recovery, sign);
    c.second.bold = true;
    // A stored subject is listed if it is not exempt and below the pass mark, or if it has any
    // recovery grade. For example, 5,0 with no recovery is listed, and an exempt 4,0 with a
    // recovery of 7,0 is listed too. Only model 6 uses this.
    c.listed = e.stored && ((!e.exempt && below(e.grade, pass)) || e.recovery.isGrade());
    return c;
  }
  // Recoveries.
  c.first.text = sign;
  c.second.text = sign;
  if (o.model6) {
    // With pass 6,0 the band is 5,5 up to but not including 6,0. So 5,7 is shown, while 5,4 and
    // 6,0 are not.
    const bool inBand = e.grade.isGrade() && *e.grade.storedValue() >= pass - kHalf && below(e.grade, pass);
    if (e.stored && !e.exempt && inBand) c.first.text = e.grade.storedText();
    // The recovery grade prints for any stored row, even when the subject is exempt or its grade
    // is outside the band.
    if (e.stored && e.recovery.isGrade()) c.second.text = e.recovery.storedText();
    c.listed = e.stored && inBand;
  } else if (e.stored && !e.exempt) {
    // A grade of 6,0 or more keeps the empty sign.
    if (below(e.grade, kSix)) c.first.text = e.grade.storedText();
    // A row without a grade counts as below 6,0.
    if ((!e.grade.isGrade() || below(e.grade, kSix)) && e.recovery.isGrade()) c.second.text = e.recovery.storedText();
  }
  // Bold is judged on the text as printed, not on the stored value.
  c.first.bold = failing(o, year, c.first.text);
  c.second.bold = failing(o, year, c.second.text);
  return c;
}

QString sheetBimesterLine(const SheetOptions& o, const QString& bimestre, const QString& year) {
  // Compared as given; readGradeSheet trims the bimester before it reaches here.
  if (bimestre == QLatin1String("5")) {
    if (o.kind != SheetKind::Grades) return QStringLiteral("CONSELHO DE CLASSE");
    return o.finalRecovery ? QStringLiteral("Nota da recuperação e Conselho") : QStringLiteral("RESULTADOS FINAIS");
  }
  // For example, bimester "2" and year "2005" give "2º BIMESTRE DE 2005  ".
  return bimestre + QStringLiteral("º BIMESTRE DE ") + year + QStringLiteral("  ");
}

QString sheetPeriod(const SheetOptions& o, const QString& bimestre) {
  // For example, bimester " 3" reads period "03". A final-recovery grades sheet reads "05"
  // whatever bimester was chosen.
  if (o.kind == SheetKind::Grades && o.finalRecovery) return QStringLiteral("05");
  return QStringLiteral("0") + bimestre.trimmed();
}

bool readGradeSheet(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                    const SheetOptions& options, GradeSheetRows* rows, QString* error) {
  *rows = GradeSheetRows();
  rows->options = options;
  rows->school = scope.unitName.left(99);  // the title holds 99 characters
  rows->city = uxa::core::unitCity(scope);
  rows->logo = scope.logo;
  rows->year = scope.year;
  rows->serie = selection.serie.trimmed();
  rows->turma = selection.turma.trimmed();
  rows->bimestre = selection.bimestre.trimmed();
  // A série or turma longer than its column is no class: there is nothing to print.
  if (!uxa::core::codesFit(scope.classKey(rows->serie, rows->turma))) return true;

  // A sheet always covers one turma of one série.
  uxa::roster::RosterQuery query;
  query.selection = selection;
  // Forced to one turma whatever the selection chose, so all pupils share the same turma.
  query.selection.choice = uxa::roster::Choice::Turma;
  // The pupil's HISTIPPER supplies the period shown in the page header.
  query.extraColumns = {QStringLiteral("H.HISTIPPER")};
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;

  QHash<QString, uxa::academic::SerieNames> names;
  if (!uxa::academic::readSerieNames(scope, rows->serie, &names, error)) return false;
  // A série with no name entry prints an empty name rather than failing.
  rows->serieName = names.value(rows->serie).name;

  CardClasses classes(scope, uxa::academic::SubjectOrder::Code);
  // On failure, find leaves its text in error.
  const CardClass* cls = classes.find(rows->serie, rows->turma, error);
  if (!cls) return false;
  const int columns = sheetColumns(options.model6);
  // Subjects beyond columns / 2 slots are named in leftOut instead of printed, so n is at most 15,
  // or 13 in model 6.
  const uxa::academic::SlotFit fit = uxa::academic::fitSlots(cls->subjects, columns / 2);
  rows->leftOut = fit.leftOut;
  for (const CardSubject& s : fit.printed) rows->subjects.append(s.shortName);
  // Since n is at most columns / 2, the recovery index n + k never passes the last column.
  const int n = fit.printed.size();
  const QString period = sheetPeriod(options, rows->bimestre);
  QSet<QString> untyped;
  // Filled only for the absences sheet; on the other sheets the set stays empty and no cell is
  // cleared.
  if (options.kind == SheetKind::Absences &&
      !readUntypedAbsences(scope, rows->serie, rows->turma, period, &untyped, error))
    return false;

  for (const uxa::roster::RosterPupil& p : pupils) {
    SheetPupil pupil;
    pupil.chamada = p.chamada;
    pupil.nome = p.nome;
    pupil.periodo = p.text(QStringLiteral("H.HISTIPPER"));
    // Every row gets exactly one default-empty cell per column. When fewer subjects fit, the cells
    // from 2n onward stay blank.
    pupil.cells = QList<SheetCell>(columns);
    for (int k = 0; k < n; ++k) {
      const CardSubject& subject = fit.printed[k];
      // The entry is looked up by roll number and RGM, subject code and period.
      const SubjectCells c = subjectCells(options, scope.year, cls->entry({p.chamada, p.rgm}, subject.code, period));
      pupil.cells[k] = c.first;
      // Empties only the subject's own cell, so an untyped absences row prints nothing instead of
      // its count or "0".
      if (untyped.contains(p.chamada + QLatin1Char('/') + subject.code)) pupil.cells[k].text.clear();
      pupil.cells[n + k] = c.second;
      // Only model 6 fills the observation column; the other sheets leave the list empty.
      if (options.model6 && c.listed) pupil.observation.append({subject.shortName, c.maroon});
    }
    rows->pupils.append(pupil);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The document

namespace {

// Widths in mm (a cell box of the layout is 27 design pixels).
constexpr double kNumberWidth = 8;
// Column k starts at number width + name width + k cells. The standard sheet's cells end at 8 + 60
// + 30 × 7,1 = 281 mm. Model 6 ends at 8 + 70 + 27 × 7,1 = 269,7 mm, and the observation column
// then reaches 329,7 mm.
constexpr double kCellWidth = 7.1;
constexpr double kObservationWidth = 60;
constexpr double kRowHeight = 5.5;
constexpr double kHeadHeight = 10;

// The standard sheets use A4 landscape, and the recoveries sheet there gets a wider last margin.
// Model 6 uses Legal with per-kind margins.
PageSetup sheetPage(const SheetOptions& o) {
  if (!o.model6) {
    const double right = o.kind == SheetKind::Recoveries ? 8 : 5;
    return PageSetup::a4(Orientation::Landscape, Margins{2, 30, 10, right});
  }
  // Legal, landscape, from the first paper bin, as the model-6 schools print them.
  PageSetup page = PageSetup::legal(Orientation::Landscape, Margins{2, 30, 10, 2});
  if (o.kind == SheetKind::Grades) page.margins = Margins{2, 10, 10, 5};
  if (o.kind == SheetKind::Recoveries) page.margins = Margins{2, 30, 10, 8};
  page.firstPaperBin = true;
  return page;
}

// The recoveries sheet has no caption.
QString sheetTitle(SheetKind kind) {
  switch (kind) {
    case SheetKind::Grades:
      return QStringLiteral("MAPA PARA O CONSELHO");
    case SheetKind::Recoveries:
      return QString();
    case SheetKind::Absences:
      break;
  }
  return QStringLiteral("MAPA PARA O CONSELHO - FALTAS");
}

// Every abbreviation, the last one included, is followed by a comma. Names are HTML-escaped, and
// dark red marks a subject whose recovery is still below the pass mark.
QString observationHtml(const QList<ListedSubject>& listed) {
  QString html = QStringLiteral("<span style=\"font-family:Arial; font-size:7pt\">");
  for (const ListedSubject& s : listed)
    html += QStringLiteral("<span style=\"color:%1\">%2,</span>")
                .arg(s.maroon ? QStringLiteral("#800000") : QStringLiteral("#000000"), s.shortName.toHtmlEscaped());
  return html + QStringLiteral("</span>");
}

// Owns a copy of the rows, the master row source and the report that points at it. The constructor
// adds the bands in order: header, column header, turma group, detail. The band handlers read
// rows_ through the master row, so this object must live as long as its report.
class GradeSheetReport {
 public:
  GradeSheetReport(const GradeSheetRows& rows, const QDate& printDate);
  Report& report() { return report_; }

 private:
  bool model6() const { return rows_.options.model6; }
  int columns() const { return sheetColumns(model6()); }
  double nameWidth() const { return model6() ? 70 : 60; }
  double cellX(int k) const { return kNumberWidth + nameWidth() + k * kCellWidth; }
  double observationX() const { return cellX(columns()); }
  double width() const { return report_.page().bodyMm().width(); }
  // Null outside the pupils, which makes the detail band skip that row.
  const SheetPupil* pupil(int row) const {
    return row >= 0 && row < rows_.pupils.size() ? &rows_.pupils[row] : nullptr;
  }
  void addHeader();
  void addColumnHeader();
  void addGroup(const QDate& printDate);
  void addDetail();

  // Kept as a copy, so the handlers never depend on the caller's rows after construction.
  GradeSheetRows rows_;
  VectorRowSource master_;
  Report report_;
  // Restarted at every page start, both by the report's handler and by the header's; the detail
  // band asks it whether a row begins a page.
  RowsPerPage rowsPerPage_;
};

GradeSheetReport::GradeSheetReport(const GradeSheetRows& rows, const QDate& printDate) : rows_(rows) {
  // HISTIPTUR keys the turma group. Every row carries the same turma, so the group has one
  // instance.
  master_.setFields({QStringLiteral("HISTIPTUR"), QStringLiteral("HISNUMCHA")});
  for (const SheetPupil& p : rows_.pupils) master_.addRow(QVariantList{rows_.turma, p.chamada});
  report_.setPage(sheetPage(rows_.options));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  report_.setFont(font);
  // The report keeps a pointer to master_, which is one more reason this object must outlive it.
  report_.setMaster(&master_);
  report_.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  report_.setBeforePrint([this](Report&) { rowsPerPage_.pageStarts(); });
  addHeader();
  addColumnHeader();
  addGroup(printDate);
  addDetail();
  // Positioned on the first pupil only when there is one, so an empty sheet leaves the source
  // unmoved.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

// The page header (the title band on the first page only, on the absences
// sheet): school, title, course, série, turma, period and bimester.
void GradeSheetReport::addHeader() {
  const SheetOptions& o = rows_.options;
  // Only the model-6 recoveries sheet prints the council paragraph. Its band is 42 mm tall so the
  // memo, set 27 mm down and 14 mm high, fits.
  const bool council = model6() && o.kind == SheetKind::Recoveries;
  // On the absences sheet the heading is a title band, so it appears only on the first page.
  const BandType type = o.kind == SheetKind::Absences ? BandType::Title : BandType::PageHeader;
  Band* header = report_.addBand(type, QStringLiteral("QRBand2"), council ? 42 : 28);
  const double w = width();
  ClassHeading heading;
  heading.school = rows_.school;
  heading.logo = rows_.logo;
  // The standard grades sheet leaves its image area empty; the others show
  // the unit's logo (model 6: the school's emblem).
  if (o.kind != SheetKind::Grades || model6()) heading.logoBox = QRectF(0, 0, 24, 18);
  heading.logoName = QStringLiteral("QRImage2");
  heading.caption = sheetTitle(o.kind);
  heading.captionName = QStringLiteral("QRLabelMapa");
  addClassHeading(header, w, heading);
  const double y = 14;
  header->addLabel(QStringLiteral("QRLabelCurso"), QRectF(30, y, 14, 5), QStringLiteral("CURSO: "));
  // QRCUR and QRPER stay empty here; the header's handler fills them each time it prints.
  header->addLabel(QStringLiteral("QRCUR"), QRectF(44, y, 50, 5));
  header->addLabel(QStringLiteral("CLADESSER"), QRectF(96, y, 44, 5), rows_.serieName);
  header->addLabel(QStringLiteral("QRLabelTurma"), QRectF(142, y, 14, 5), QStringLiteral("TURMA:"));
  header->addLabel(QStringLiteral("HISTIPTUR"), QRectF(156, y, 8, 5), rows_.turma);
  header->addLabel(QStringLiteral("QRLabelPeriodo"), QRectF(166, y, 18, 5), QStringLiteral("PERÍODO:"));
  header->addLabel(QStringLiteral("QRPER"), QRectF(184, y, 30, 5));
  Label* bim = header->addLabel(QStringLiteral("QRBIM"), QRectF(30, y + 6, 110, 5),
                                sheetBimesterLine(o, rows_.bimestre, rows_.year));
  bim->setBold(true);
  if (o.kind == SheetKind::Absences) {
    header->addLabel(QStringLiteral("QRLabelData"), QRectF(166, y + 6, 12, 5), QStringLiteral("DATA:"));
    header->addSystemField(QStringLiteral("QRSysData"), QRectF(178, y + 6, 25, 5), QStringLiteral("{date}"));
  }
  if (council) {
    QString text = uxa::core::textoConselho(rows_.year, rows_.bimestre);
    // Carriage returns become line breaks so the memo breaks lines there.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    uxa::report::Memo* cab =
        uxa::core::print::addObservation(header, QStringLiteral("QRcab"), QRectF(0, 27, w, 14), text, 9);
    cab->setBold(true);
  }
  // The course comes from the série. The period comes from the pupil at the current master row, or
  // an empty text when no pupil is there.
  header->setBeforePrint([this](BandEvent& e) {
    rowsPerPage_.pageStarts();
    const SheetPupil* p = pupil(e.masterRow);
    e.report.label(QStringLiteral("QRCUR"))->setText(classCourse(rows_.serie));
    e.report.label(QStringLiteral("QRPER"))
        ->setText(classPeriod(p ? p->periodo : QString(), QStringLiteral("VESPERTINO")));
  });
}

// "Nº ", "ALUNO: " and the doubled headings: the abbreviations in regular
// type, then again in bold over the recovery columns.
void GradeSheetReport::addColumnHeader() {
  Band* band = report_.addBand(BandType::ColumnHeader, QStringLiteral("QRBand3"), kHeadHeight);
  addPupilHeads(band, kNumberWidth, nameWidth(), kHeadHeight, true);
  const int n = rows_.subjects.size();
  // For example, 12 subjects on 30 columns give names in 0–11, the same names in bold in 12–23,
  // and boxed blank headings in 24–29.
  for (int k = 0; k < columns(); ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kHeadHeight);
    QString text;
    if (k < n)
      text = rows_.subjects[k];
    else if (k < 2 * n)
      text = rows_.subjects[k - n];
    Label* l = addBoxedCell(band, headingName(k + 1), box);
    l->setText(text);
    l->setFontSize(model6() ? 7 : 6);
    l->setBold(k >= n && k < 2 * n);
  }
  // Model 6 adds a framed observation column after the last cell. The absences sheet keeps the
  // frame but leaves out its heading text.
  if (model6()) {
    const QRectF box(observationX(), 0, kObservationWidth, kHeadHeight);
    band->addFrame(QStringLiteral("QRShapeObs"), box);
    if (rows_.options.kind != SheetKind::Absences) {
      uxa::report::Memo* m = uxa::core::print::addObservation(
          band, QStringLiteral("QRMemoObs"), box.adjusted(1, 0.5, 0, 0),
          QStringLiteral("O aluno não atingiu os objetivos em\nAprovado pelo conselho em"), 6);
      m->setBold(true);
    }
  }
}

// The turma's group: its footer carries the date line and the teacher's
// signature line.
void GradeSheetReport::addGroup(const QDate& printDate) {
  // One group per turma value, each starting on a new page; its footer closes the sheet.
  Band* group = report_.addGroup(QStringLiteral("QRGroup1"), 0, Report::fieldsKey({QStringLiteral("HISTIPTUR")}));
  group->setForceNewPage(true);
  Band* footer = group->addFooter(QStringLiteral("QRBand4"), 24);
  // A typed date line wins on the grades and recoveries sheets. Otherwise, and always on the
  // absences sheet, the line is the unit's city with the print date in words.
  const QString date = rows_.options.kind != SheetKind::Absences && rows_.options.dateLine
                           ? *rows_.options.dateLine
                           : uxa::core::dataExtenso(rows_.city, printDate);
  Label* l = footer->addLabel(QStringLiteral("QREXDATA"), QRectF(0, 3, 140, 5), date);
  l->setBold(true);
  Label* sig = uxa::core::print::addSignature(footer, QStringLiteral("QRLabelProfessor"), QRectF(0, 17, 80, 5),
                                              QStringLiteral("Professor(a)"));
  sig->setBold(true);
}

void GradeSheetReport::addDetail() {
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand1"), kRowHeight);
  // The number and name labels are named HISNUMCHA and ALUNOMALU, the names the handler looks up.
  addPupilCells(band, kNumberWidth, nameWidth(), kRowHeight, QStringLiteral("HISNUMCHA"), QStringLiteral("ALUNOMALU"));
  for (int k = 0; k < columns(); ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kRowHeight);
    addBoxedCell(band, cellName(k + 1), box)->setFontSize(model6() ? 8 : 6);
  }
  if (model6()) {
    const QRectF box(observationX(), 0, kObservationWidth, kRowHeight);
    band->addFrame(QStringLiteral("QRShapeObsLinha"), box);
    if (rows_.options.kind != SheetKind::Absences)
      band->addRichText(QStringLiteral("qRobs"), box.adjusted(0.5, 0, 0, 0));
  }
  // The rule under each row runs to the end of the observation column in model 6, and to the last
  // cell otherwise.
  band->addLine(QStringLiteral("QRShapeLinha"), QPointF(0, kRowHeight),
                QPointF(observationX() + (model6() ? kObservationWidth : 0), kRowHeight));

  // The standard and model-6 grades and recoveries sheets break after 18
  // rows on the first page and 19 on the others.
  const bool breaks = rows_.options.kind != SheetKind::Absences;
  band->setBeforePrint([this, breaks](BandEvent& e) {
    const SheetPupil* p = pupil(e.masterRow);
    if (!p) {
      e.print = false;
      return;
    }
    // The page break is decided per row by the counter. The absences sheet never forces one.
    if (breaks) e.band.setForceNewPage(rowsPerPage_.rowStartsPage());
    Report& r = e.report;
    r.label(QStringLiteral("HISNUMCHA"))->setText(p->chamada);
    r.label(QStringLiteral("ALUNOMALU"))->setText(p->nome);
    for (int k = 0; k < columns(); ++k) {
      Label* cell = r.label(cellName(k + 1));
      // value(k) gives an empty, non-bold cell if a row has fewer cells than columns.
      const SheetCell c = p->cells.value(k);
      cell->setText(c.text);
      cell->setBold(c.bold);
    }
    // qRobs exists only on the model-6 grades and recoveries sheets; elsewhere the lookup fails
    // and nothing is set.
    if (auto* obs = r.element<RichText>(QStringLiteral("qRobs"))) obs->setHtml(observationHtml(p->observation));
  });
}

// The grades and recoveries sheets share one title.
QString documentTitle(SheetKind kind) {
  return kind == SheetKind::Absences ? QStringLiteral("Ata de Faltas") : QStringLiteral("Ata de notas");
}

QString documentName(SheetKind kind) {
  switch (kind) {
    case SheetKind::Grades:
      return QStringLiteral("mapa-notas");
    case SheetKind::Recoveries:
      return QStringLiteral("mapa-recuperacoes");
    case SheetKind::Absences:
      break;
  }
  return QStringLiteral("mapa-faltas");
}

}  // namespace

uxa::core::print::Printable gradeSheetDocument(const GradeSheetRows& rows, const QDate& printDate) {
  auto doc = std::make_shared<GradeSheetReport>(rows, printDate);
  // This aliasing pointer shares ownership of the whole GradeSheetReport, so rows_, master_ and
  // the band handlers stay alive as long as the Report.
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(documentTitle(rows.options.kind))
      .setPreviewName(QStringLiteral("PreviewLenco"))
      .setDocumentName(documentName(rows.options.kind))
      .setClassOf(rows.serie, rows.turma);
  return printable;
}

}  // namespace uxa::documents

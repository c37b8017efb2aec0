/*
 * Reads the council blocks and lays them out as a banded report. readCouncilRows walks the
 * search's students in order. Once per série it loads the RA and period extras and the série
 * names, then for each pupil it finds the class grid, fits its subjects into 18 columns and turns
 * each subject's six period entries into cells with councilCells. councilDocument wraps the rows
 * in a CouncilReport, which owns a copy of the rows, a master source of one (série, class) row per
 * pupil and the report. The report's page header and detail block fill their labels in
 * before-print callbacks indexed by the master row.
 */
#include "reportcards/councilsheet.h"

#include <QHash>
#include <memory>

#include "academic/carddata.h"
#include "core/courses.h"
#include "core/grades.h"
#include "core/print/builders.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using uxa::academic::GradeEntry;
using namespace uxa::report;

namespace {

// Printed for every empty cell, and for every unused subject heading.
const QString kNone = QStringLiteral("-");
// Indexed 0 to 5: the four bimesters first, then "05" and "06". Sheet uses periods 4 and 5 for its
// mean, and Record shows period 4 as Recup.
const QStringList kPeriods{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                           QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};

// Only the four bimester entries count. A subject with rows only for "05" or "06" therefore prints
// "-" in its whole column.
bool hasBimesterRow(const CouncilPeriods& periods) {
  for (int i = 0; i < 4; ++i)
    if (periods[i].stored) return true;
  return false;
}

// Six cells: four bimesters, Total and Média. Each bimester takes notaComRecuperacaoMaior of its
// grade and its recovery grade.
QStringList sheetCells(const CouncilPeriods& periods) {
  QStringList cells(6, kNone);
  if (!hasBimesterRow(periods)) return cells;
  uxa::core::Bimestres notas;
  for (int i = 0; i < 4; ++i) {
    notas[i] = uxa::core::notaComRecuperacaoMaior(periods[i].grade, periods[i].recovery);
    cells[i] = notas[i].storedText();
  }
  const uxa::core::SomaBimestres soma = uxa::core::somaBimestres(notas);
  // Total is filled only when at least one bimester grade was counted (soma.notas > 0); otherwise
  // it keeps "-". The sum is printed through Media's formatting.
  if (soma.notas > 0) cells[4] = uxa::core::Media::of(soma.soma).printed();
  // Média always gets a value once a bimester row exists. mediaConselho takes the four grades plus
  // the grades of periods "05" and "06".
  cells[5] = uxa::core::mediaConselho(notas, periods[4].grade, periods[5].grade).printed();
  return cells;
}

// Seven cells: the four bimesters as stored, then M.Anual, Recup and M.Final. Only period "05"
// enters the means, and period "06" is not read.
QStringList recordCells(const CouncilPeriods& periods) {
  QStringList cells(7, kNone);
  if (!hasBimesterRow(periods)) return cells;
  uxa::core::Bimestres notas;
  for (int i = 0; i < 4; ++i) {
    notas[i] = periods[i].grade;
    cells[i] = notas[i].storedText();
  }
  const uxa::core::MediasFicha medias = uxa::core::mediasFichaConselho(notas, periods[4].grade);
  cells[4] = medias.anual.printed();
  // Recup prints the stored period "05" grade itself, not a computed value.
  cells[5] = periods[4].grade.storedText();
  cells[6] = medias.final.printed();
  return cells;
}

// What the blocks print of a pupil beside his class: his RA and period.
const QString kRa = QStringLiteral("A.ALUNUMRA");
// These column names are both the extra columns asked of the roster and the keys read back with
// text().
const QString kPeriodo = QStringLiteral("H.HISTIPPER");

// The key joins the number and the class, e.g. "1234" and "B" give "1234/B". The same number in
// two classes of a série therefore stays apart.
QString seatId(const QString& rgm, const QString& turma) { return rgm + QLatin1Char('/') + turma; }

// The RA and period of the série's pupils, by student number and class.
bool readExtras(const uxa::core::Scope& scope, const QString& serie,
                QHash<QString, uxa::roster::RosterPupil>* extras, QString* error) {
  // The whole série is read, not only the pupils of the selection, so that one read serves every
  // later pupil of that série.
  uxa::roster::RosterQuery query;
  query.selection.choice = uxa::roster::Choice::Serie;
  query.selection.serie = serie;
  query.extraColumns = {kRa, kPeriodo};
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  // A repeated number/class key keeps the pupil inserted last.
  for (const uxa::roster::RosterPupil& p : pupils) extras->insert(seatId(p.rgm, p.turma), p);
  return true;
}

}  // namespace

QStringList councilCells(CouncilLayout layout, const CouncilPeriods& periods) {
  // Any layout other than Sheet gets the Record cells.
  return layout == CouncilLayout::Sheet ? sheetCells(periods) : recordCells(periods);
}

QStringList councilRowCaptions(CouncilLayout layout) {
  if (layout == CouncilLayout::Sheet)
    return {QStringLiteral("1ª Bim"), QStringLiteral("2ª Bim"), QStringLiteral("3ª Bim"),
            QStringLiteral("4ª Bim"), QStringLiteral("Total"),  QStringLiteral("Média")};
  return {QStringLiteral("1º Bim"),  QStringLiteral("2º Bim"), QStringLiteral("3º Bim"), QStringLiteral("4º Bim"),
          QStringLiteral("M.Anual"), QStringLiteral("Recup"),  QStringLiteral("M.Final")};
}

uxa::core::print::StudentFilter councilStudentFilter(CouncilLayout layout) {
  uxa::core::print::StudentFilter filter;
  // Only Sheet excludes enrolment type "T". Record returns a default filter with no exclusions.
  if (layout == CouncilLayout::Sheet) filter.excludedTypes = {QStringLiteral("T")};
  return filter;
}

bool readCouncilRows(const uxa::core::Scope& scope, CouncilLayout layout,
                     const QList<uxa::roster::RosterPupil>& students, CouncilRows* rows, QString* error) {
  *rows = CouncilRows();
  rows->layout = layout;
  rows->school = scope.unitName;
  rows->unit = scope.unit;
  rows->year = scope.year;
  // The class grids load their subjects ordered by code, and that order is the column order.
  CardClasses classes(scope, SubjectOrder::Code);
  QHash<QString, QHash<QString, uxa::roster::RosterPupil>> extrasBySerie;
  QHash<QString, uxa::academic::SerieNames> serieNames;
  for (const uxa::roster::RosterPupil& s : students) {
    // The first pupil of each série triggers its two reads. A failure stops the whole run with the
    // rows filled only so far.
    if (!extrasBySerie.contains(s.serie)) {
      QHash<QString, uxa::roster::RosterPupil> extras;
      if (!readExtras(scope, s.serie, &extras, error)) return false;
      extrasBySerie.insert(s.serie, extras);
      if (!uxa::academic::readSerieNames(scope, s.serie, &serieNames, error)) return false;
    }
    // A null result means the class was not found. error carries the reason and the run stops.
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    if (!cls) return false;

    CouncilPupil pupil;
    // Copies the roster part of the pupil into the base of the block. The added fields are filled
    // below.
    static_cast<uxa::roster::RosterPupil&>(pupil) = s;
    pupil.serieName = serieNames.value(s.serie).name;
    // A pupil missing from the série's extras reads a default-constructed RosterPupil for his RA
    // and period.
    const uxa::roster::RosterPupil extras = extrasBySerie.value(s.serie).value(seatId(s.rgm, s.turma));
    pupil.ra = extras.text(kRa);
    pupil.periodo = extras.text(kPeriodo);

    // fitSlots splits the grid into the subjects that get one of the 18 columns and those left
    // over. The leftover names are gathered across pupils, each once, in first-seen order.
    const SlotFit fit = fitSlots(cls->subjects, kCouncilColumns);
    for (const QString& name : fit.leftOut)
      if (!rows->leftOut.contains(name)) rows->leftOut.append(name);
    for (const CardSubject& subject : fit.printed) {
      CouncilPeriods periods;
      // Each period entry is looked up by the pupil's roll number and RGM, the subject code and
      // the period code "01" to "06".
      for (int i = 0; i < 6; ++i) periods[i] = cls->entry({s.chamada, s.rgm}, subject.code, kPeriods[i]);
      pupil.subjects.append(subject.shortName);
      pupil.columns.append(councilCells(layout, periods));
    }
    rows->pupils.append(pupil);
  }
  return true;
}

QString councilCourse(CouncilLayout layout, const QString& serie, const QString& serieName) {
  using namespace uxa::core;
  // Sheet text comes only from the council-sheet série list and style.
  if (layout == CouncilLayout::Sheet) return courseText(serie, SerieList::CouncilSheet, CourseStyle::CouncilSheet);
  const QString course = courseText(serie, SerieList::CouncilRecord, CourseStyle::Title);
  // An empty course returns an empty string, so the header never prefixes "Curso:" to nothing.
  // Otherwise the result reads like "Curso: <course> - Série: <name>".
  if (course.isEmpty()) return QString();
  return QStringLiteral("Curso: ") + course + QStringLiteral(" - Série: ") + serieName;
}

QString councilPeriod(const QString& periodo) {
  if (periodo == QLatin1String("M")) return QStringLiteral("Periodo: Matutino");
  if (periodo == QLatin1String("V")) return QStringLiteral("Periodo: Vespertino");
  // Every code other than "M" or "V", the empty one included, prints Noturno.
  return QStringLiteral("Periodo: Noturno");
}

// ---------------------------------------------------------------------------
// The document

namespace {

// Page geometry in mm: A4 portrait with 10 mm margins all round.
constexpr double kWidth = 190;
constexpr double kCaptionWidth = 16;
// (190 − 16) / 18 ≈ 9.67 mm per subject column.
constexpr double kColumnWidth = (kWidth - kCaptionWidth) / kCouncilColumns;
constexpr double kRowHeight = 4.6;

QRectF columnRect(int k, double y, double height) {
  // Column k starts 16 mm plus k widths in. Column 17 therefore ends exactly at 190 mm.
  return QRectF(kCaptionWidth + k * kColumnWidth, y, kColumnWidth, height);
}

// The labels of the subject abbreviations: MatRed1, MatRed2, matred3 ... matred18.
QString subjectLabelName(int k) {
  // k is 0-based: k = 0 gives "MatRed1", and k = 2 gives "matred3".
  return (k < 2 ? QStringLiteral("MatRed%1") : QStringLiteral("matred%1")).arg(k + 1);
}

// The cell label name prefixes of each row, top to bottom.
QStringList cellPrefixes(CouncilLayout layout) {
  if (layout == CouncilLayout::Sheet) return {"b1n", "b2n", "b3n", "b4n", "tot", "med"};
  // Prefixes pair with the captions by index. In Record, M.Anual, Recup and M.Final use "med",
  // "rec" and "tot", and a cell's name is prefix plus 1-based column, e.g. "rec5".
  return {"b1n", "b2n", "b3n", "b4n", "med", "rec", "tot"};
}

Label* addText(Band* band, const QString& name, const QRectF& rect, const QString& text = QString()) {
  return band->addLabel(name, rect, text);
}

// The report with its rows: kept together for as long as the document lives.
class CouncilReport {
 public:
  CouncilReport(const CouncilRows& rows, const QDate& printDate);
  Report& report() { return report_; }

 private:
  void addPageHeader();
  void addGroup();
  void addBlock();
  // Returns null for any row outside the pupils. The header and block callbacks both rely on this
  // check.
  const CouncilPupil* pupil(int row) const {
    return row >= 0 && row < rows_.pupils.size() ? &rows_.pupils[row] : nullptr;
  }
  bool sheet() const { return rows_.layout == CouncilLayout::Sheet; }

  // rows_ and master_ are declared before report_, which keeps a pointer to master_ once setMaster
  // is called.
  CouncilRows rows_;
  VectorRowSource master_;
  Report report_;
};

CouncilReport::CouncilReport(const CouncilRows& rows, const QDate& printDate) : rows_(rows) {
  master_.setFields({QStringLiteral("HISNUMSER"), QStringLiteral("HISTIPTUR")});
  // One master row per pupil, holding the two fields the class group compares.
  for (const CouncilPupil& p : rows_.pupils) master_.addRow(QVariantList{p.serie, p.turma});
  report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  QFont font(sheet() ? QStringLiteral("Verdana") : QStringLiteral("Arial"));
  font.setPointSizeF(8);
  report_.setFont(font);
  report_.setMaster(&master_);
  // The report's print time is midnight of printDate, which the header's {date} field shows.
  report_.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  addPageHeader();
  addGroup();
  addBlock();
  // Positions the master on its first row only when there is one. An empty master is left as it
  // is.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

void CouncilReport::addPageHeader() {
  // Starts at 27 mm and is set to its final height once the rules are placed.
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 27);
  double rulesTop = 13;
  if (sheet()) {
    uxa::core::print::HeadingLayout heading;
    heading.name = QRectF(0, 0, kWidth, 6);
    heading.nameSize = 11;
    heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
    // The school heading shows only the unit's name, with an empty image.
    uxa::core::print::addSchoolHeading(header, {rows_.school, QImage(), {}, {}}, heading);
    addText(header, QStringLiteral("qrcur1"), QRectF(0, 7, 80, 5));
    addText(header, QStringLiteral("QRLabelSerie"), QRectF(80, 7, 12, 5), QStringLiteral("SÉRIE:"));
    addText(header, QStringLiteral("CLADESSER"), QRectF(92, 7, 30, 5));
    addText(header, QStringLiteral("QRLabelTurma"), QRectF(122, 7, 13, 5), QStringLiteral("TURMA:"));
    addText(header, QStringLiteral("HISTIPTUR"), QRectF(135, 7, 6, 5));
    addText(header, QStringLiteral("QRLabelAno"), QRectF(141, 7, 25, 5), QStringLiteral("ANO LETIVO DE"));
    addText(header, QStringLiteral("qrano"), QRectF(166, 7, 10, 5), rows_.year);
    addText(header, QStringLiteral("QRLabelPag"), QRectF(176, 7, 7, 5), QStringLiteral("pag."));
    header->addSystemField(QStringLiteral("QRSysPag"), QRectF(183, 7, 7, 5), QStringLiteral("{page}"));
  } else {
    // The school, its unit and the document's kind on one line, in Verdana whatever the report's font.
    uxa::core::print::addHeadingLines(
        header, {{QStringLiteral("QRLabelTitulo"), QRectF(0, 0, 170, 6),
                  rows_.school + QStringLiteral(" - ") + rows_.unit +
                      QStringLiteral("   F I C H A  P A R A  O  C O N S E L H O  D E  C L A S S E"),
                  9, true, Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Verdana")}});
    addText(header, QStringLiteral("QRLabelPag"), QRectF(172, 0, 8, 6), QStringLiteral("Pag."));
    header->addSystemField(QStringLiteral("QRSysPag"), QRectF(180, 0, 10, 6), QStringLiteral("{page}"));
    addText(header, QStringLiteral("qrcur1"), QRectF(0, 7, 88, 5));
    addText(header, QStringLiteral("QRLabel6"), QRectF(88, 7, 20, 5));
    addText(header, QStringLiteral("qrlblPeriodo"), QRectF(108, 7, 36, 5));
    addText(header, QStringLiteral("QRLabel32"), QRectF(144, 7, 28, 5), QStringLiteral("Ano Letivo: ") + rows_.year);
    header->addSystemField(QStringLiteral("QRSysData"), QRectF(172, 7, 18, 5), QStringLiteral("{date}"));
  }
  Line* top = header->addLine(QStringLiteral("QRShapeTopo"), QPointF(0, rulesTop), QPointF(kWidth, rulesTop));
  top->setPenStyle(Qt::DashLine);
  addText(header, QStringLiteral("QRLabelMaterias"), QRectF(0, rulesTop + 1, kCaptionWidth, 5),
          QStringLiteral("MATÉRIAS:"));
  // Eighteen heading labels, all "-" until the before-print callback fills them from the page's
  // first pupil.
  for (int k = 0; k < kCouncilColumns; ++k) {
    Label* l = addText(header, subjectLabelName(k), columnRect(k, rulesTop + 1, 5), kNone);
    l->setFontSize(7);
    l->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }
  Line* bottom = header->addLine(QStringLiteral("QRShapeBase"), QPointF(0, rulesTop + 7), QPointF(kWidth, rulesTop + 7));
  bottom->setPenStyle(Qt::DashLine);
  // 13 + 8 = 21 mm, one millimetre below the lower dashed rule.
  header->setHeight(rulesTop + 8);

  // The page shows the class of the first pupil printed on it.
  header->setBeforePrint([this](BandEvent& e) {
    const CouncilPupil* p = pupil(e.masterRow);
    // With no pupil for the row, a default CouncilPupil is used, so every header label is still
    // overwritten.
    const CouncilPupil none;
    if (!p) p = &none;
    Report& r = e.report;
    r.label(QStringLiteral("qrcur1"))->setText(councilCourse(rows_.layout, p->serie, p->serieName));
    if (sheet()) {
      r.label(QStringLiteral("CLADESSER"))->setText(p->serieName);
      r.label(QStringLiteral("HISTIPTUR"))->setText(p->turma);
    } else {
      r.label(QStringLiteral("QRLabel6"))->setText(QStringLiteral("Turma: ") + p->turma);
      r.label(QStringLiteral("qrlblPeriodo"))->setText(councilPeriod(p->periodo));
    }
    for (int k = 0; k < kCouncilColumns; ++k)
      r.label(subjectLabelName(k))->setText(k < p->subjects.size() ? p->subjects[k] : kNone);
  });
}

// Every class ends its page: the group on the class, with a footer that
// starts a new page after it and prints nothing.
void CouncilReport::addGroup() {
  // The group compares série and class together. A change in either closes the group, and its
  // footer forces the new page.
  Band* group = report_.addGroup(QStringLiteral("QRGroup1"), 0,
                                 Report::fieldsKey({QStringLiteral("HISNUMSER"), QStringLiteral("HISTIPTUR")}));
  Band* footer = group->addFooter(QStringLiteral("QRBand3"), 0);
  footer->setForceNewPage(true);
}

void CouncilReport::addBlock() {
  const QStringList captions = councilRowCaptions(rows_.layout);
  const QStringList prefixes = cellPrefixes(rows_.layout);
  const double rowsTop = 7;
  // Band height is 7 + rows × 4.6 + 2: Sheet's 6 rows give 36.6 mm, and Record's 7 rows give 41.2
  // mm.
  Band* block = report_.addBand(BandType::Detail, QStringLiteral("QRBand1"),
                                rowsTop + captions.size() * kRowHeight + 2);
  if (sheet()) {
    addText(block, QStringLiteral("QRLabelRa"), QRectF(0, 1, 6, 5), QStringLiteral("RA"));
    addText(block, QStringLiteral("alunumra"), QRectF(6, 1, 32, 5));
  }
  // Sheet shifts the number and name 40 mm right to leave room for the RA. Record starts them at
  // the left edge.
  const double x = sheet() ? 40 : 0;
  addText(block, QStringLiteral("QRLabelNumero"), QRectF(x, 1, 7, 5), QStringLiteral("Nº "));
  addText(block, QStringLiteral("HISNUMCHA"), QRectF(x + 7, 1, 8, 5));
  addText(block, QStringLiteral("QRLabelNome"), QRectF(x + 16, 1, 13, 5),
          sheet() ? QStringLiteral("ALUNO:") : QStringLiteral("NOME:"));
  // The name fills the rest of the width: 190 − 40 − 29 = 121 mm on the Sheet, and 161 mm on the
  // Record.
  Label* nome = addText(block, QStringLiteral("ALUNOMALU"), QRectF(x + 29, 1, kWidth - x - 29, 5));
  nome->setBold(true);
  for (int row = 0; row < captions.size(); ++row) {
    const double y = rowsTop + row * kRowHeight;
    Label* caption = addText(block, QStringLiteral("QRLabelLinha%1").arg(row + 1), QRectF(0, y, kCaptionWidth, kRowHeight),
                             captions[row]);
    caption->setBold(!sheet());
    caption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int k = 0; k < kCouncilColumns; ++k) {
      Label* cell = addText(block, prefixes[row] + QString::number(k + 1), columnRect(k, y, kRowHeight), kNone);
      if (sheet()) {
        cell->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
      } else {
        cell->setBold(true);
        cell->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
      }
    }
  }

  // prefixes is captured by value, so the callback keeps the cell names after addBlock returns.
  block->setBeforePrint([this, prefixes](BandEvent& e) {
    const CouncilPupil* p = pupil(e.masterRow);
    if (!p) {
      // With no pupil for the master row, the block is not printed at all.
      e.print = false;
      return;
    }
    Report& r = e.report;
    if (sheet()) r.label(QStringLiteral("alunumra"))->setText(p->ra);
    r.label(QStringLiteral("HISNUMCHA"))->setText(p->chamada);
    r.label(QStringLiteral("ALUNOMALU"))->setText(p->nome);
    for (int row = 0; row < prefixes.size(); ++row)
      for (int k = 0; k < kCouncilColumns; ++k) {
        // A missing column, or a column with fewer cells than rows, prints "-".
        const QString text = k < p->columns.size() ? p->columns[k].value(row, kNone) : kNone;
        r.label(prefixes[row] + QString::number(k + 1))->setText(text);
      }
  });
}

}  // namespace

uxa::core::print::Printable councilDocument(const CouncilRows& rows, const QDate& printDate) {
  auto doc = std::make_shared<CouncilReport>(rows, printDate);
  // The aliasing shared_ptr points at the Report but owns the whole CouncilReport. The rows and
  // master source therefore live as long as the printable holds the report.
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(QStringLiteral("Ficha para o Conselho"))
      .setPreviewName(rows.layout == CouncilLayout::Sheet ? QStringLiteral("PreviewFichaConselho")
                                                          : QStringLiteral("PreviewFichaConselhoUjo"))
      .setDocumentName(QStringLiteral("ficha-conselho"));
  return printable;
}

}  // namespace uxa::reportcards

/*
 * Reads one sheet per pupil of a selection with the bimester's grades and lays it out as a banded
 * report. readBimesterSheet gathers the roster and fits each pupil's class subjects into
 * kBimesterSheetRows slots. Each slot gets the better of grade and recovery grade.
 * bimesterSheetDocument wraps these rows in a report whose master source has one row per pupil.
 * Its single detail band starts a new page each time it prints, and its before-print handler
 * refills the named labels from the pupil at the current master row, so the labels are created
 * once and reused on every page.
 */
#include "documents/bimestersheet.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <memory>

#include "academic/carddata.h"
#include "core/formatting.h"
#include "core/values.h"
#include "core/print/builders.h"
#include "core/school/calendar.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::documents {

using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using namespace uxa::report;

// Bimestre "2" and year "2026" give "AVALIAÇÕES - 2ºBimestre - 2026".
QString bimesterSheetTitle(const QString& bimestre, const QString& year) {
  return QStringLiteral("AVALIAÇÕES - ") + bimestre + QStringLiteral("º") + QStringLiteral("Bimestre - ") + year;
}

bool readBimesterSheet(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                       BimesterSheetRows* rows, QString* error) {
  *rows = BimesterSheetRows();
  rows->logo = scope.logo;
  rows->timbre = scope.timbre;
  rows->city = uxa::core::unitCity(scope);
  rows->year = scope.year;
  rows->bimestre = selection.bimestre.trimmed();
  uxa::roster::RosterQuery query;
  query.selection = selection;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;

  uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Display);
  QHash<QString, uxa::academic::SerieNames> names;
  // The period code the grade entries are looked up by: bimestre "2" gives "02".
  const QString period = QStringLiteral("0") + rows->bimestre;
  const QString none = QStringLiteral("-");
  for (const uxa::roster::RosterPupil& p : pupils) {
    // names gathers the série names across pupils; the pupil's série name is taken from it below.
    if (!uxa::academic::readSerieNames(scope, p.serie, &names, error)) return false;
    const CardClass* cls = classes.find(p.serie, p.turma, error);
    if (!cls) return false;
    // The class's subjects are fitted to the sheet's rows; each subject left out is listed once
    // across all pupils, with no repeats.
    const uxa::academic::SlotFit fit = uxa::academic::fitSlots(cls->subjects, kBimesterSheetRows);
    for (const QString& s : fit.leftOut)
      if (!rows->leftOut.contains(s)) rows->leftOut << s;
    // Every slot starts as "-", so rows past the printed subjects show "-" for both name and
    // grade.
    BimesterPupil pupil{p.nome,
                        p.chamada,
                        names.value(p.serie).name,
                        p.turma,
                        QStringList(kBimesterSheetRows, none),
                        QStringList(kBimesterSheetRows, none)};
    for (int i = 0; i < fit.printed.size(); ++i) {
      const CardSubject& s = fit.printed[i];
      // A grade is found by the pupil's roll number and rgm, the subject code and the period.
      const uxa::academic::GradeEntry e = cls->entry({p.chamada, p.rgm}, s.code, period);
      pupil.subjects[i] = s.name;
      pupil.grades[i] = uxa::core::notaOuRecuperacao(e.grade, e.recovery);
    }
    rows->pupils << pupil;
  }
  return true;
}

// ---------------------------------------------------------------------------
// The document

namespace {

constexpr double kWidth = 190;
// Subject rows start at kTableTop + kTableHeadHeight = 68 and step down by kTableRowHeight = 8;
// the names column ends at 140 and the grade column takes the remaining 50 of kWidth.
constexpr double kTableTop = 56;
constexpr double kTableHeadHeight = 12;
constexpr double kTableRowHeight = 8;
constexpr double kNameColumn = 140;

// Label names mix letter case (slot 8 is "MAT8", the others "mat1", "mat2"...). The before-print
// handler reaches the labels through these same functions, so creation and filling always agree on
// the names.
QString subjectName(int i) { return (i == 8 ? QStringLiteral("MAT%1") : QStringLiteral("mat%1")).arg(i); }
QString gradeName(int i) {
  // Slots 8 and 14 are "QRn8" and "QRn14", slot 15 is "QRN15", and the rest are "qrn1", "qrn2"...
  if (i == 8 || i == 14) return QStringLiteral("QRn%1").arg(i);
  if (i == 15) return QStringLiteral("QRN15");
  return QStringLiteral("qrn%1").arg(i);
}

// Owns the pupils, the master row source and the report that points to that source. It must
// outlive the report's use, so bimesterSheetDocument hands the report out through a shared pointer
// that keeps this whole object alive.
class BimesterSheetReport {
 public:
  BimesterSheetReport(const BimesterSheetRows& rows, const QDate& printDate);
  Report& report() { return report_; }

 private:
  void addPage();
  // Null for a row outside the pupils, so the band can skip a master row that has no pupil.
  const BimesterPupil* pupil(int row) const {
    return row >= 0 && row < rows_.pupils.size() ? &rows_.pupils[row] : nullptr;
  }

  BimesterSheetRows rows_;
  VectorRowSource master_;
  Report report_;
};

BimesterSheetReport::BimesterSheetReport(const BimesterSheetRows& rows, const QDate& printDate) : rows_(rows) {
  master_.setFields({QStringLiteral("HISNUMCHA")});
  // The master source holds one row per pupil, in the same order, so a master row number is also
  // the index into rows_.pupils.
  for (const BimesterPupil& p : rows_.pupils) master_.addRow(QVariantList{p.chamada});
  report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(10);
  report_.setFont(font);
  report_.setMaster(&master_);
  // The report prints even with no pupils; the band's handler then finds no pupil and suppresses
  // the band.
  report_.setPrintIfEmpty(true);
  report_.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  addPage();
  // The source is positioned on its first row only when there is one.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

// One band fills the page of a pupil.
void BimesterSheetReport::addPage() {
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand1"), 250);
  // Each print of the band starts a new page, so every pupil gets a page of his own.
  band->setForceNewPage(true);
  uxa::core::print::HeadingLayout heading;
  heading.logo = QRectF(0, 0, 30, 22);
  heading.timbre = QRectF(32, 0, kWidth - 32, 22);
  heading.logoName = QStringLiteral("QRLOGO");
  heading.timbreName = QStringLiteral("QRTIMBRE");
  uxa::core::print::SchoolHeading school;
  school.logo = rows_.logo;
  school.timbre = rows_.timbre;
  const uxa::core::print::HeadingElements added = uxa::core::print::addSchoolHeading(band, school, heading);
  // A timbre, when the heading added one, is centred by giving each of its text blocks centred
  // alignment.
  if (added.timbre)
    for (QTextBlock b = added.timbre->document()->begin(); b.isValid(); b = b.next()) {
      QTextCursor cursor(b);
      QTextBlockFormat format = b.blockFormat();
      format.setAlignment(Qt::AlignHCenter);
      cursor.setBlockFormat(format);
    }

  const double y = 26;
  band->addLabel(QStringLiteral("QRLabelAluno"), QRectF(0, y, 14, 6), QStringLiteral("Aluno:"));
  band->addLabel(QStringLiteral("alunomalu"), QRectF(14, y, 96, 6))->setBold(true);
  band->addLabel(QStringLiteral("QRLabelNumero"), QRectF(112, y, 8, 6), QStringLiteral("Nº"));
  band->addLabel(QStringLiteral("hisnumcha"), QRectF(120, y, 10, 6));
  band->addLabel(QStringLiteral("QRLabelSerie"), QRectF(132, y, 14, 6), QStringLiteral("SÉRIE"));
  band->addLabel(QStringLiteral("cladesser"), QRectF(146, y, 34, 6));
  band->addLabel(QStringLiteral("histiptur"), QRectF(182, y, 8, 6));
  band->addLine(QStringLiteral("QRShapeRegua"), QPointF(0, y + 7), QPointF(kWidth, y + 7));
  Label* title = band->addLabel(QStringLiteral("QrTit"), QRectF(0, 40, kWidth, 10),
                                bimesterSheetTitle(rows_.bimestre, rows_.year));
  title->setFontSize(16);
  title->setBold(true);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

  // The framed table: "Componente Curricular" over "Áreas de Conhecimento"
  // on the left, "Notas" on the right, then a ruled row per subject.
  const double tableHeight = kTableHeadHeight + kBimesterSheetRows * kTableRowHeight;
  // The frame grows with kBimesterSheetRows, 8 per row below a head of 12.
  band->addFrame(QStringLiteral("QRShapeTabela"), QRectF(0, kTableTop, kWidth, tableHeight));
  band->addLine(QStringLiteral("QRShapeColuna"), QPointF(kNameColumn, kTableTop),
                QPointF(kNameColumn, kTableTop + tableHeight));
  Label* head = band->addLabel(QStringLiteral("QRLabelComponente"), QRectF(2, kTableTop, kNameColumn - 2, 6),
                               QStringLiteral("Componente Curricular "));
  head->setBold(true);
  band->addLabel(QStringLiteral("QRLabelAreas"), QRectF(2, kTableTop + 6, kNameColumn - 2, 6),
                 QStringLiteral("Áreas de Conhecimento"));
  Label* notas =
      band->addLabel(QStringLiteral("QRLabelNotas"),
                     QRectF(kNameColumn, kTableTop, kWidth - kNameColumn, kTableHeadHeight), QStringLiteral("Notas"));
  notas->setBold(true);
  notas->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  for (int i = 0; i < kBimesterSheetRows; ++i) {
    const double top = kTableTop + kTableHeadHeight + i * kTableRowHeight;
    // Each subject row draws a line at its top; the frame closes the bottom of the last row.
    band->addLine(QStringLiteral("QRShapeLinha%1").arg(i + 1), QPointF(0, top), QPointF(kWidth, top));
    // The "-" shown here is replaced for each pupil before the band prints.
    band->addLabel(subjectName(i + 1), QRectF(2, top, kNameColumn - 2, kTableRowHeight), QStringLiteral("-"))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    band->addLabel(gradeName(i + 1), QRectF(kNameColumn, top, kWidth - kNameColumn, kTableRowHeight),
                   QStringLiteral("-"))
        ->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  }

  // "São Paulo, ____ de ______________ de <year>" to fill in by hand, in the
  // unit's city.
  const double dateY = kTableTop + tableHeight + 16;
  // The unit's city begins the line for a date written in by hand.
  band->addLabel(QStringLiteral("QRLabelSaoPaulo"), QRectF(60, dateY, 22, 6),
                 uxa::core::placeAnd(rows_.city, QString(), uxa::core::LetterCase::Lower).trimmed());
  band->addLine(QStringLiteral("QRShapeDia"), QPointF(83, dateY + 5), QPointF(95, dateY + 5));
  band->addLabel(QStringLiteral("QRLabelDe"), QRectF(96, dateY, 6, 6), QStringLiteral("de"));
  band->addLine(QStringLiteral("QRShapeMes"), QPointF(103, dateY + 5), QPointF(135, dateY + 5));
  band->addLabel(QStringLiteral("QRanodt"), QRectF(135, dateY, 20, 6), QStringLiteral(" de ") + rows_.year);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelAssinatura"), QRectF(50, dateY + 28, 90, 6),
                                 QStringLiteral("Assinatura do pai ou responsável"));

  // The handler captures this, which the shared pointer from bimesterSheetDocument keeps alive.
  // Labels are looked up through the report by name.
  band->setBeforePrint([this](BandEvent& e) {
    const BimesterPupil* p = pupil(e.masterRow);
    if (!p) {
      e.print = false;
      return;
    }
    Report& r = e.report;
    r.label(QStringLiteral("alunomalu"))->setText(p->nome);
    r.label(QStringLiteral("hisnumcha"))->setText(p->chamada);
    r.label(QStringLiteral("cladesser"))->setText(p->serieName);
    r.label(QStringLiteral("histiptur"))->setText(p->turma);
    for (int i = 0; i < kBimesterSheetRows; ++i) {
      // Both lists are built with kBimesterSheetRows entries, so every index here is within range.
      r.label(subjectName(i + 1))->setText(p->subjects.value(i));
      r.label(gradeName(i + 1))->setText(p->grades.value(i));
    }
  });
}

}  // namespace

uxa::core::print::Printable bimesterSheetDocument(const BimesterSheetRows& rows, const QDate& printDate) {
  auto doc = std::make_shared<BimesterSheetReport>(rows, printDate);
  // The aliasing pointer gives out the Report while sharing ownership of the whole
  // BimesterSheetReport, so its rows, master source and the handler's this live as long as the
  // printable holds the report.
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(QStringLiteral("Ficha do Bimestre"))
      .setPreviewName(QStringLiteral("PreviewFichaBimestre"))
      .setDocumentName(QStringLiteral("ficha-bimestre"));
  return printable;
}

}  // namespace uxa::documents

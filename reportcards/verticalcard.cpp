/*
 * Builds the vertical report cards and lays them out one per detail band. readVerticalCards reads
 * the letterhead, the school's séries and each pupil's class, and verticalCard fills one card per
 * pupil from the subjects that fitSlots lets into kVerticalSlots rows. For each of those subjects,
 * verticalCells gives every bimester's grade, absences and grade after recovery. Subjects that do
 * not fit are gathered, once each, in the run's leftOut list. VerticalReport builds its labels
 * once, and the detail band's before-print hook refills all of them from the card at the event's
 * master row.
 */
#include "reportcards/verticalcard.h"

#include <QHash>
#include <memory>

#include "core/courses.h"
#include "core/formatting.h"
#include "core/school/series.h"
#include "core/values.h"
#include "core/print/layouts.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "reportcards/horizontalcard.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using namespace uxa::report;
using uxa::academic::GradeEntry;
using uxa::core::print::addCell;
using uxa::core::print::addPupilStrip;
using uxa::core::print::addSchoolHeading;
using uxa::core::print::HeadingLayout;
using uxa::core::print::Printable;
using uxa::core::print::PupilStrip;
using uxa::core::print::StripElements;
using uxa::core::print::SubjectGrid;
using uxa::core::print::SchoolHeading;
using uxa::roster::RosterPupil;

namespace {
const QString kDash = QStringLiteral("-");
}  // namespace

// An entry without a stored row, or whose grade is not a grade, returns the cells as VerticalCells
// starts them. Absences print as a plain number, so 0 prints "0".
VerticalCells verticalCells(const GradeEntry& entry) {
  VerticalCells c;
  if (!entry.stored || !entry.grade.isGrade()) return c;
  c.grade = entry.grade.storedText();
  c.absences = QString::number(entry.absences);
  // The cell for the grade after recovery is set only when a recovery grade exists and
  // notaOuRecuperacao returns text; otherwise it keeps its start value.
  if (entry.recovery.isGrade()) {
    const QString after = uxa::core::notaOuRecuperacao(entry.grade, entry.recovery);
    if (!after.isEmpty()) c.after = after;
  }
  return c;
}

QString verticalCardTitle(const QString& serie) {
  using namespace uxa::core;
  // The série is trimmed and upper-cased before the lookup, so " 5s" and "5S" look up the same
  // course.
  const QString course = courseText(serie.trimmed().toUpper(), SerieList::Cards, CourseStyle::CapitalsCycle);
  return course.isEmpty() ? QString() : QStringLiteral("BOLETIM ESCOLAR ") + course;
}

VerticalCard verticalCard(const RosterPupil& student, const QString& serieName, const CardClass& cls) {
  VerticalCard card;
  card.nome = student.nome;
  card.chamada = student.chamada;
  card.serie = student.serie;
  card.turma = student.turma;
  card.serieName = serieName;
  card.title = verticalCardTitle(student.serie);
  // Only the subjects that fitSlots prints get rows. Row r reads the pupil's entries for periods
  // "01" to "04" of that subject.
  const SlotFit fit = fitSlots(cls.subjects, kVerticalSlots);
  for (int r = 0; r < fit.printed.size(); ++r) {
    const CardSubject& s = fit.printed[r];
    card.subjects << s.name;
    for (int b = 0; b < 4; ++b)
      card.cells[r][b] = verticalCells(cls.entry({student.chamada, student.rgm}, s.code, QStringLiteral("0%1").arg(b + 1)));
  }
  return card;
}

bool readVerticalCards(const uxa::core::Scope& scope, const QList<RosterPupil>& students, VerticalRun* run,
                       QString* error) {
  run->cards.clear();
  run->leftOut.clear();
  // The letterhead always holds the unit name once the address is read, so an empty list means the
  // address read failed.
  run->letterhead = verticalLetterhead(scope, error);
  if (run->letterhead.isEmpty()) return false;
  uxa::core::SchoolSeries series;
  // The séries are read once for the whole run, and each card takes its série's name from them.
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  CardClasses classes(scope, SubjectOrder::Display);
  for (const RosterPupil& s : students) {
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    // A class that cannot be found ends the run with false and keeps the cards made so far.
    if (!cls) return false;
    // Names that are left out are kept once each, in the order they are first met across pupils.
    for (const QString& name : fitSlots(cls->subjects, kVerticalSlots).leftOut)
      if (!run->leftOut.contains(name)) run->leftOut << name;
    run->cards << verticalCard(s, series.find(s.serie).name, *cls);
  }
  return true;
}

QStringList verticalLetterhead(const uxa::core::Scope& scope, QString* error) {
  QStringList address;
  if (!uxa::core::print::readSchoolAddress(scope, &address, error)) return {};
  // The unit's trimmed name comes first, followed by the address lines in the order they were
  // read.
  return QStringList{scope.unitName.trimmed()} + address;
}

namespace {

// The card's layout in mm on an A4 page. The figures keep the card where it
// has always printed, so most of them are not round.
constexpr double kWidth = 189.1771;
constexpr double kTableTop = 13.8906, kTableBottom = 113.7708;  // first table
constexpr double kHeadTop = 14.3316, kHeadHeight = 8.158;       // its column heads
constexpr double kBimLine = 18.5208;                            // under "1º BIM.", over "N" and "F"
constexpr double kBoxBottom = 140.2292;                         // the signatures and the result
constexpr double kSecondTop = 145.9618, kSecondBottom = 222.9115;  // second table

class VerticalReport {
 public:
  VerticalReport(const QList<VerticalCard>& cards, const SchoolHeading& school, const QDate& printDate,
                 const QStringList& letterhead);
  std::shared_ptr<Report> report;

 private:
  void fill(const VerticalCard& card);

  QList<VerticalCard> cards_;
  // One row per card, holding its index under CARD; the detail band reads cards_ by that row.
  VectorRowSource rows_{QStringList{QStringLiteral("CARD")}};
  Label* title_ = nullptr;
  Label* nome_ = nullptr;
  Label* chamada_ = nullptr;
  Label* serie_ = nullptr;
  // For each slot, the subject label of the first table (mat_) and of the second table (qrmat_);
  // fill gives both the same name.
  std::array<Label*, kVerticalSlots> mat_{}, qrmat_{};
  std::array<std::array<std::array<Label*, 3>, 4>, kVerticalSlots> cells_{};  // [row][bimester][N, F, after]
};

VerticalReport::VerticalReport(const QList<VerticalCard>& cards, const SchoolHeading& school,
                               const QDate& printDate, const QStringList& letterhead)
    : report(std::make_shared<Report>(QStringLiteral("QuickRep1"))), cards_(cards) {
  Report& r = *report;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 5, 10, 10}));
  r.setFont(QFont(QStringLiteral("Verdana"), 8));
  // The report is asked to print even when it has no rows.
  r.setPrintIfEmpty(true);
  r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  for (int i = 0; i < cards_.size(); ++i) rows_.addRow(QVariantList{i});
  r.setMaster(&rows_);
  const Qt::Alignment center = Qt::AlignHCenter;
  const QColor navy(0, 0, 128);

  // The letterhead: logo, the unit's lines, a heavy rule.
  Band* header = r.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 32.2);
  // Three centred lines laid out once; plain labels keep thousands of pages light.
  const QStringList lines = letterhead.isEmpty() ? QStringList{school.name} : letterhead;
  HeadingLayout heading;
  heading.logo = QRectF(0, 0.441, 30.4271, 30.4271);
  heading.name = QRectF(33.0729, 6.6146, 154.3403, 6.6146);
  heading.address = {QRectF(33.0729, 14.1111, 154.3403, 4.4097), QRectF(33.0729, 18.9618, 154.3403, 4.4097)};
  heading.nameSize = 14;
  heading.alignment = center | Qt::AlignVCenter;
  heading.nameName = QStringLiteral("QRTimbre");
  heading.addressNames = {QStringLiteral("QRTimbre2"), QStringLiteral("QRTimbre3")};
  // Only the first three lines print: the name and two address lines. value gives an empty string
  // for a missing line, and lines past the third are dropped.
  addSchoolHeading(header, {lines.value(0), school.logo, {}, {lines.value(1), lines.value(2)}}, heading);
  header->addLine(QStringLiteral("QRShape1"), QPointF(0, 31.5295), QPointF(kWidth, 31.5295), 0.441);

  // One 248.9 mm detail band per card, so each card fills most of a portrait A4 page.
  Band* band = r.addBand(BandType::Detail, QStringLiteral("QRBand3"), 248.9);
  title_ = addCell(band, QStringLiteral("qrlcur"), QRectF(0, 0.2205, kWidth, 5.2917), kDash, 12, center, true);
  title_->setColor(navy);
  PupilStrip strip;
  strip.lineHeight = 3.9688;
  strip.captionSize = 8;
  strip.valueSize = 8;
  strip.vertical = Qt::AlignVCenter;
  strip.items = {
      {QStringLiteral("ALUNO:"), 0.6615, 8.8194, 12.3472, QStringLiteral("alunomalu"), 91.2813, {}, {}, 14.5521,
       QStringLiteral("QRLabel1")},
      {QStringLiteral("Nº:"), 108.0382, 8.8194, 6.6146, QStringLiteral("hisnumcha"), 8.8194, {}, {}, 115.0938,
       QStringLiteral("QRLabel2")},
      {QStringLiteral("SÉRIE:"), 130.0868, 8.8194, 12.3472, QStringLiteral("cladesser"), 46.3021, {}, {}, 142.875,
       QStringLiteral("QRLabel3")},
  };
  const StripElements pupil = addPupilStrip(band, strip);
  nome_ = pupil.label(0);
  chamada_ = pupil.label(1);
  serie_ = pupil.label(2);

  // The rows of the first table: subject, N and F of each bimester, the five finals.
  SubjectGrid grid;
  grid.slotCount = kVerticalSlots;
  grid.cellsPerPeriod = 2;
  grid.left = 0.6615;
  grid.top = 28.2222;
  grid.subjectWidth = 28.6632;
  grid.periodLeft = 30.2066;
  grid.cellWidth = 10.418;
  grid.rowStep = 5.7326;
  grid.rowHeight = 4.4097;
  // The five final columns reuse the grid's rows, with one 15.1253 mm cell per column starting at
  // 113.5503 mm.
  SubjectGrid finalCells = grid;
  finalCells.periods = 5;
  finalCells.cellsPerPeriod = 1;
  finalCells.periodLeft = 113.5503;
  finalCells.cellWidth = 15.1253;

  // First table: grade and absences of each bimester.
  band->addFrame(QStringLiteral("QRShape2"), QRectF(0, kTableTop, kWidth, kTableBottom - kTableTop));
  addCell(band, QStringLiteral("QRLabel4"), QRectF(grid.left, kHeadTop, 28.8837, kHeadHeight),
          QStringLiteral("Componentes Curriculares"), 8, center, true)
      ->setWordWrap(true);
  for (int b = 0; b < 4; ++b) {
    const QString bim = QString::number(b + 1);
    // half is one cell's width, so each bimester heading spans two cells, N then F, split by a
    // thin rule that runs from kBimLine down.
    const double x = grid.periodX(b), half = grid.cellWidth;
    band->addLine(QStringLiteral("QRLinhaBim") + bim, QPointF(x, kTableTop), QPointF(x, kTableBottom));
    band->addLine(QStringLiteral("QRLinhaNF") + bim, QPointF(x + half, kBimLine), QPointF(x + half, kTableBottom), 0.1);
    addCell(band, QStringLiteral("QRBim") + bim, QRectF(x, kHeadTop, 2 * half, 3.9688),
            QStringLiteral("%1º BIM.").arg(b + 1), 8, center, true);
    band->addLine(QStringLiteral("QRLinhaBimTit") + bim, QPointF(x, kBimLine), QPointF(x + 2 * half, kBimLine), 0.1);
    addCell(band, QStringLiteral("QRN") + bim, QRectF(x, 18.7413, half, 3.7483), QStringLiteral("N"), 8, center, true);
    addCell(band, QStringLiteral("QRF") + bim, QRectF(x + half, 18.7413, half, 3.7483), QStringLiteral("F"), 8, center,
            true);
  }
  const QString finals[] = {QStringLiteral("Média Anual"), QStringLiteral("Exame"), QStringLiteral("Média Final"),
                            QStringLiteral("Recuperar"), QStringLiteral("Média Anual")};
  for (int k = 0; k < 5; ++k) {
    const double x = finalCells.periodX(k);
    band->addLine(QStringLiteral("QRLinhaFinal%1").arg(k + 1), QPointF(x, kTableTop), QPointF(x, kTableBottom));
    addCell(band, QStringLiteral("QRFinal%1").arg(k + 1), QRectF(x + 0.2205, kHeadTop, 14.6844, kHeadHeight), finals[k],
            7, center, true)
        ->setWordWrap(true);
  }
  band->addLine(QStringLiteral("QRLinhaTitulo"), QPointF(0, 22.9306), QPointF(kWidth, 22.9306));
  const QString finalNames[] = {QStringLiteral("ma"), QStringLiteral("exa"), QStringLiteral("mf"),
                                QStringLiteral("rec"), QStringLiteral("mma")};
  constexpr double kRuleAbove = 0.8819;
  for (int row = 0; row < kVerticalSlots; ++row) {
    const QString n = QString::number(row + 1);
    if (row > 0) {
      // From the second row on, each rule sits kRuleAbove above the row's top; the first row has
      // none, because the heading line already runs above it.
      const double y = grid.rowY(row) - kRuleAbove;
      band->addLine(QStringLiteral("QRLinhaNota") + n, QPointF(0, y), QPointF(kWidth, y), 0.1);
    }
    mat_[row] = addCell(band, QStringLiteral("mat") + n, grid.subjectBox(row), kDash, 7);
    for (int b = 0; b < 4; ++b) {
      const QString bim = QString::number(b + 1);
      cells_[row][b][0] =
          addCell(band, QStringLiteral("n%1b%2").arg(n, bim), grid.cellBox(row, b, 0), kDash, 8, center);
      cells_[row][b][1] =
          addCell(band, QStringLiteral("n%1f%2").arg(n, bim), grid.cellBox(row, b, 1), kDash, 8, center);
    }
    for (int k = 0; k < 5; ++k) addCell(band, finalNames[k] + n, finalCells.cellBox(row, k, 0), kDash, 8, center);
  }

  // The guardian's signatures and the result box.
  band->addFrame(QStringLiteral("QRShape3"), QRectF(0, kTableBottom, kWidth, kBoxBottom - kTableBottom));
  addCell(band, QStringLiteral("QRLabel5"), QRectF(1.3229, 114.6528, 123.4722, 3.5278),
          QStringLiteral("DECLARO HAVER TOMADO CONHECIMENTO DAS NOTAS OBTIDAS"), 7, Qt::AlignLeft, true);
  for (int b = 1; b <= 4; ++b) {
    // The four signature lines step 4.4097 mm from 119.0625 mm, so bimester 3 sits at 119.0625 + 2
    // × 4.4097 = 127.8819 mm.
    const double y = 119.0625 + (b - 1) * 4.4097;
    addCell(band, QStringLiteral("QRLabelAss%1").arg(b), QRectF(1.3229, y, 12.3472, 3.5278),
            QStringLiteral("%1º BIM.").arg(b), 7);
    band->addLine(QStringLiteral("QRLinhaAss%1").arg(b), QPointF(14.1111, y + 3.3073), QPointF(123.4722, y + 3.3073),
                  0.1);
  }
  addCell(band, QStringLiteral("QRLabel6"), QRectF(14.1111, 136.2604, 109.3611, 3.5278),
          QStringLiteral("ASSINATURA DO PAI OU RESPONSÁVEL"), 7, center);
  band->addFrame(QStringLiteral("QRShape4"), QRectF(127.8819, 115.0938, 59.5313, 23.8125));
  addCell(band, QStringLiteral("QRLabel7"), QRectF(129.6458, 115.9757, 26.4583, 3.5278), QStringLiteral("RESULTADO:"),
          8, Qt::AlignLeft, true);
  for (int k = 1; k <= 3; ++k) {
    // Three result lines at 124.7951, 129.2048 and 133.6145 mm inside the result box.
    const double y = 120.3854 + k * 4.4097;
    band->addLine(QStringLiteral("QRLinhaRes%1").arg(k), QPointF(129.6458, y), QPointF(185.6493, y), 0.1);
  }

  // Second table: the grades after the recovery exams.
  SubjectGrid after;
  after.slotCount = kVerticalSlots;
  after.left = grid.left;
  after.top = 151.6944;
  after.subjectWidth = 87.3125;
  after.periodLeft = 88.8559;
  after.cellWidth = 25.0803;
  after.rowStep = 4.6302;
  after.rowHeight = 3.9688;
  addCell(band, QStringLiteral("QRLabel8"), QRectF(after.left, 140.6701, kWidth, 4.4097),
          QStringLiteral("MÉDIAS OBTIDAS APÓS A  R.P."), 9, Qt::AlignLeft, true);
  band->addFrame(QStringLiteral("QRShape5"), QRectF(0, kSecondTop, kWidth, kSecondBottom - kSecondTop));
  addCell(band, QStringLiteral("QRLabel9"), QRectF(after.left, 146.6233, 87.533, after.rowHeight),
          QStringLiteral("COMPONENTES CURRICULARES"), 8, Qt::AlignLeft, true);
  band->addLine(QStringLiteral("QRLinhaRP"), QPointF(0, 150.8125), QPointF(kWidth, 150.8125));
  for (int b = 0; b < 4; ++b) {
    const double x = after.periodX(b);
    band->addLine(QStringLiteral("QRLinhaRPBim%1").arg(b + 1), QPointF(x, kSecondTop), QPointF(x, kSecondBottom));
    addCell(band, QStringLiteral("QRRPBim%1").arg(b + 1), QRectF(x, 146.6233, after.cellWidth, after.rowHeight),
            QStringLiteral("%1º BIM.").arg(b + 1), 8, center, true);
  }
  constexpr double kAfterRuleAbove = 0.441;
  for (int row = 0; row < kVerticalSlots; ++row) {
    const QString n = QString::number(row + 1);
    if (row > 0) {
      const double y = after.rowY(row) - kAfterRuleAbove;
      band->addLine(QStringLiteral("QRLinhaRP") + n, QPointF(0, y), QPointF(kWidth, y), 0.1);
    }
    qrmat_[row] = addCell(band, QStringLiteral("qrmat") + n, after.subjectBox(row), kDash, 7);
    for (int b = 0; b < 4; ++b)
      cells_[row][b][2] =
          addCell(band, QStringLiteral("n%1mb%2").arg(n).arg(b + 1), after.cellBox(row, b, 0), kDash, 8, center);
  }

  // Foot: the guardian signs each bimester.
  constexpr double kQuarter = kWidth / 4, kInset = 2.2049;
  for (int b = 1; b <= 4; ++b) {
    // kQuarter is kWidth / 4, about 47.29 mm, and each signature line is inset 2.2049 mm at both
    // ends of its quarter.
    const double x = (b - 1) * kQuarter;
    band->addLine(QStringLiteral("QRLinhaPe%1").arg(b), QPointF(x + kInset, 233.7153),
                  QPointF(x + kQuarter - kInset, 233.7153), 0.1);
    addCell(band, QStringLiteral("QRLabelPe%1").arg(b), QRectF(x, 234.1563, kQuarter, 3.5278),
            QStringLiteral("%1º Bim.").arg(b), 7, center);
  }
  addCell(band, QStringLiteral("QRLabel10"), QRectF(0, 239.0069, kWidth, 3.5278),
          QStringLiteral("ASSINATURA DO PAI OU RESPONSÁVEL"), 7, center, true);

  band->setBeforePrint([this](BandEvent& e) {
    // A master row outside the cards suppresses the band instead of reading cards_ out of range.
    if (e.masterRow < 0 || e.masterRow >= cards_.size()) {
      e.print = false;
      return;
    }
    fill(cards_[e.masterRow]);
  });
}

void VerticalReport::fill(const VerticalCard& card) {
  title_->setText(card.title);
  nome_->setText(card.nome);
  chamada_->setText(card.chamada);
  // The série cell shows the série's name combined with the class through serieAndClass.
  serie_->setText(uxa::core::print::serieAndClass(card.serieName, card.turma));
  for (int row = 0; row < kVerticalSlots; ++row) {
    // value gives an empty name for slots past the card's subjects. Every label is set for each
    // card, so nothing from the previous card stays printed.
    const QString name = card.subjects.value(row);
    mat_[row]->setText(name);
    qrmat_[row]->setText(name);
    for (int b = 0; b < 4; ++b) {
      const VerticalCells& c = card.cells[row][b];
      cells_[row][b][0]->setText(c.grade);
      cells_[row][b][1]->setText(c.absences);
      cells_[row][b][2]->setText(c.after);
    }
  }
}

}  // namespace

Printable verticalCardDocument(const QList<VerticalCard>& cards, const SchoolHeading& school, const QDate& printDate,
                               const QStringList& letterhead) {
  // The detail band's hook captures the VerticalReport, so the owner goes into the Printable
  // together with its report.
  auto owner = std::make_shared<VerticalReport>(cards, school, printDate, letterhead);
  Printable doc = Printable::banded(owner->report, owner);
  doc.setTitle(QStringLiteral("BOLETIM ESCOLAR"))
      .setPreviewName(QStringLiteral("PreviewBoletimVertical"))
      .setDocumentName(QStringLiteral("boletim-vertical"));
  return doc;
}

}  // namespace uxa::reportcards

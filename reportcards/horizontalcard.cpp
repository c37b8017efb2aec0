/*
 * Turns each selected pupil's class grid and grade rows into a typed HorizontalCard, then lays the
 * cards out as a landscape A4 banded report with one card per page. readHorizontalCards reads the
 * série names and finds each pupil's class. It fits the class's subjects into kHorizontalSlots
 * rows and collects the names that did not fit. horizontalCard fills each row's four bimester
 * cells through horizontalCells. HorizontalReport creates every label once under a fixed name and
 * caches the ones a card fills; its detail band's before-print hook then copies the current master
 * row's card into them. horizontalCardDocument hands both the report and its owner to the
 * Printable, so the labels and the cards live as long as the document.
 */
#include "reportcards/horizontalcard.h"

#include <memory>

#include "core/formatting.h"
#include "core/school/series.h"
#include "core/values.h"
#include "core/print/layouts.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"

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
using uxa::core::print::addHeadingLines;
using uxa::core::print::addPupilStrip;
using uxa::core::print::addSchoolHeading;
using uxa::core::print::Choice;
using uxa::core::print::HeadingLayout;
using uxa::core::print::PupilStrip;
using uxa::core::print::SubjectGrid;
using uxa::core::print::Printable;
using uxa::core::print::SchoolHeading;
using uxa::roster::RosterPupil;

namespace {

// Every cell with nothing to print shows this dash.
const QString kDash = QStringLiteral("-");

// orDash turns an empty text into "-", so a formatter that returns "" for no value still prints a
// dash.
QString orDash(const QString& text) { return text.isEmpty() ? kDash : text; }

// A grade column with no stored value prints "-" without calling formataNota.
QString gradeText(const std::optional<uxa::core::Decimal>& stored) {
  return stored ? orDash(uxa::core::formataNota(*stored)) : kDash;
}

}  // namespace

HorizontalCells horizontalCells(const GradeEntry& entry) {
  HorizontalCells c;
  // With no stored row, all four fields keep the struct's "-" defaults.
  if (!entry.stored) return c;
  c.grade = gradeText(entry.storedGrade);
  c.recovery = gradeText(entry.storedRecovery);
  // The "MFB" cell is built from entry.grade and entry.recovery rather than the stored columns.
  // notaOuRecuperacao chooses the text, and an empty result prints "-".
  c.after = orDash(uxa::core::notaOuRecuperacao(entry.grade, entry.recovery));
  c.absences = orDash(uxa::core::formataFaltas(entry.absences));
  return c;
}

HorizontalCard horizontalCard(const RosterPupil& student, const QString& serieName, const QString& year,
                              const CardClass& cls) {
  HorizontalCard card;
  card.rgm = student.rgm;
  card.nome = student.nome;
  card.chamada = student.chamada;
  card.serie = student.serie;
  card.turma = student.turma;
  card.serieName = serieName;
  card.year = year;
  // fitSlots splits the class's subjects into the printed ones (at most kHorizontalSlots) and the
  // left-out ones. Rows past the printed subjects keep empty names and "-" cells.
  const SlotFit fit = fitSlots(cls.subjects, kHorizontalSlots);
  for (int r = 0; r < fit.printed.size(); ++r) {
    const CardSubject& s = fit.printed[r];
    card.subjects << s.name;
    for (int b = 0; b < 4; ++b)
      card.cells[r][b] = horizontalCells(cls.entry({student.chamada, student.rgm}, s.code, QStringLiteral("0%1").arg(b + 1)));
  }
  return card;
}

bool readHorizontalCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                         const QList<RosterPupil>& students, HorizontalRun* run, QString* error) {
  // Both lists are cleared first, so a repeated or failed read never mixes in cards from an
  // earlier run.
  run->cards.clear();
  run->leftOut.clear();
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  // A single CardClasses serves the whole run, with each class's subjects in code order.
  CardClasses classes(scope, SubjectOrder::Code);
  for (const RosterPupil& s : students) {
    // Transferred pupils (type "T") are skipped in série or class runs; a search by RGM prints the
    // pupil whatever his type.
    if (selection.choice != Choice::Rgm && s.tipo == QLatin1String("T")) continue;
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    // A class that cannot be found stops the whole run with the error text, and the cards read so
    // far stay in run.
    if (!cls) return false;
    // fitSlots runs again here only to collect the names that did not fit. Each name is added
    // once, in the order first met, however many pupils share the class.
    for (const QString& name : fitSlots(cls->subjects, kHorizontalSlots).leftOut)
      if (!run->leftOut.contains(name)) run->leftOut << name;
    // The série's name comes from the série register; the header says it is empty for a série that
    // is not registered.
    run->cards << horizontalCard(s, series.find(s.serie).name, scope.year, *cls);
  }
  return true;
}

namespace {

// The card's layout in mm on a landscape A4 page. The figures keep the card
// where it has always printed, so most of them are not round.
constexpr double kLeft = 0.5292, kUpperRight = 223.8375;     // the tables' frames
constexpr double kUpperTop = 30.6917, kUpperBottom = 116.9458;  // grades
constexpr double kLowerTop = 120.9146, kLowerBottom = 200.5542;  // absences
constexpr double kLowerRight = 158.75;
// One line of text is 4.2333 mm high; the pupil strips, headings and grid rows all use it.
constexpr double kLine = 4.2333;  // a line of text

// HorizontalReport owns the report and the cards its hook reads. The hook captures this, so the
// object has to outlive rendering, which horizontalCardDocument ensures by passing it as the
// Printable's owner.
class HorizontalReport {
 public:
  HorizontalReport(const QList<HorizontalCard>& cards, const SchoolHeading& school, const QString& bimestre,
                   const QDate& printDate);
  std::shared_ptr<Report> report;

 private:
  void fill(const HorizontalCard& card);

  QList<HorizontalCard> cards_;
  // The master source has a single column, and each of its rows holds the index of one card in
  // cards_.
  VectorRowSource rows_{QStringList{QStringLiteral("CARD")}};
  // The labels a card fills, found once.
  QHash<QString, Label*> fields_;
  // mat_ holds the subject labels of the grades table and rmat_ those of the absences table, both
  // indexed by row.
  std::array<Label*, kHorizontalSlots> mat_{}, rmat_{};
  std::array<std::array<std::array<Label*, 4>, 4>, kHorizontalSlots> cells_{};  // [row][bimester][N, R, M, F]
};

HorizontalReport::HorizontalReport(const QList<HorizontalCard>& cards, const SchoolHeading& school,
                                   const QString& bimestre, const QDate& printDate)
    : report(std::make_shared<Report>(QStringLiteral("QuickRep1"))), cards_(cards) {
  Report& r = *report;
  // The page is landscape A4 with 2 mm margins; every coordinate below is in mm inside those
  // margins.
  r.setPage(PageSetup::a4(Orientation::Landscape, Margins{2, 2, 2, 2}));
  // With no cards, no page is produced.
  r.setPrintIfEmpty(false);
  // The report's print time is midnight of printDate, so only the date carries over.
  r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  // One master row per card, each holding that card's index; the detail band prints once per row.
  for (int i = 0; i < cards_.size(); ++i) rows_.addRow(QVariantList{i});
  r.setMaster(&rows_);

  // The detail band is 201.9 mm high and forces a new page, so each card fills its own page.
  Band* band = r.addBand(BandType::Detail, QStringLiteral("QRBand1"), 201.9);
  band->setForceNewPage(true);
  const Qt::Alignment center = Qt::AlignHCenter;

  // Heading: the school, the kind of card, the logo at the right; the pupil strip under them.
  HeadingLayout heading;
  heading.logo = QRectF(189.9708, 1.5875, 16.9333, 15.875);
  heading.name = QRectF(0, 2.1167, 224.8958, 5.8208);
  heading.alignment = center | Qt::AlignVCenter;
  addSchoolHeading(band, school, heading);
  addHeadingLines(band, {{QStringLiteral("QRLabel1"), QRectF(0, 10.0542, 224.8958, 5.2917),
                          QStringLiteral("BOLETIM ESCOLAR -  ENSINO MÉDIO"), 11, true, center | Qt::AlignVCenter}});
  PupilStrip strip;
  strip.lineHeight = kLine;
  strip.captionSize = 9;
  strip.valueSize = 9;
  strip.vertical = Qt::AlignVCenter;
  // Only the BIMESTRE item is given a fixed text here: the chosen bimester trimmed with "º" added,
  // so " 3" prints "3º". The other values are set per card by fill.
  strip.items = {
      {QStringLiteral("ALUNO: "), 1.5875, 19.05, 13.2292, QStringLiteral("ALUNOMALU"), 132.2917, {}, {}, 14.8167,
       QStringLiteral("QRLabel2")},
      {QStringLiteral("Nº DE CHAMADA: "), 158.75, 19.05, 29.1042, QStringLiteral("HISNUMCHA"), 10.5833, {}, {},
       188.3833, QStringLiteral("QRLabel3")},
      {QStringLiteral("SÉRIE: "), 1.5875, 24.6062, 13.2292, QStringLiteral("CLADESSER"), 52.9167, {}, {}, 14.8167,
       QStringLiteral("QRLabel4")},
      {QStringLiteral("BIMESTRE: "), 79.375, 24.6062, 21.1667, QStringLiteral("QRBIM"), 10.5833, {},
       bimestre.trimmed() + QStringLiteral("º"), 100.5417, QStringLiteral("QRLabel5")},
      {QStringLiteral("ANO LETIVO: "), 158.75, 24.6062, 26.4583, QStringLiteral("HISANOLET"), 15.875, {}, {},
       185.2083, QStringLiteral("QRLabel6")},
  };
  addPupilStrip(band, strip);

  // The rows of the upper table: subject, M, REC. and MFB of each bimester, then MF, C.C and MFD.
  SubjectGrid grid;
  // The upper grid has 14 rows of a subject and, for each bimester, three cells (M, REC., MFB)
  // 11.1125 mm wide, with rows 4.7625 mm apart.
  grid.slotCount = kHorizontalSlots;
  grid.cellsPerPeriod = 3;
  grid.left = 1.5875;
  grid.top = 46.5667;
  grid.subjectWidth = 44.4499;  // 168 px: just under 44.45, as the card always printed it
  grid.periodLeft = 47.625;
  grid.cellWidth = 11.1125;
  grid.rowStep = 4.7625;
  grid.rowHeight = kLine;
  // finalCells starts as a copy of grid, so it keeps the same rows, and then becomes three periods
  // of one 14.2875 mm cell each from x 180.975, for MF, C.C and MFD.
  SubjectGrid finalCells = grid;
  finalCells.periods = 3;
  finalCells.cellsPerPeriod = 1;
  finalCells.periodLeft = 180.975;
  finalCells.cellWidth = 14.2875;

  // Upper table: grades by bimester.
  constexpr double kHeadRule = 35.9833, kHeadWidth = 45.5083;
  // The frame covers the grades table, from kLeft to kUpperRight and from kUpperTop to
  // kUpperBottom.
  band->addFrame(QStringLiteral("QRShapeNotas"),
                 QRectF(kLeft, kUpperTop, kUpperRight - kLeft, kUpperBottom - kUpperTop));
  addCell(band, QStringLiteral("QRLabel7"), QRectF(grid.left, 31.2208, 222.25, kLine),
          QStringLiteral("VERIFICAÇÃO DO RENDIMENTO ESCOLAR"), 9, center, true);
  band->addLine(QStringLiteral("QRLinhaNotas1"), QPointF(kLeft, kHeadRule), QPointF(kUpperRight, kHeadRule));
  addCell(band, QStringLiteral("QRLabel8"), QRectF(grid.left, 38.6292, kHeadWidth, kLine),
          QStringLiteral("DISCIPLINAS"), 8, Qt::AlignLeft, true);
  // Each bimester heading spans grid.step(), the width of that bimester's three cells, and its
  // rule runs down the table's full height.
  for (int b = 0; b < 4; ++b) {
    const QString bim = QString::number(b + 1);
    const double x = grid.periodX(b);
    addCell(band, QStringLiteral("QRBimestre") + bim, QRectF(x, 36.5125, grid.step(), kLine),
            QStringLiteral("%1º BIMESTRE").arg(b + 1), 8, center, true);
    const char* heads[] = {"M", "REC.", "MFB"};
    for (int k = 0; k < 3; ++k)
      addCell(band, QStringLiteral("QRB%1Tit%2").arg(bim).arg(k + 1),
              QRectF(x + k * grid.cellWidth, 41.275, grid.cellWidth, kLine), QString::fromLatin1(heads[k]), 8, center,
              true);
    band->addLine(QStringLiteral("QRLinhaBim") + bim, QPointF(x, kHeadRule), QPointF(x, kUpperBottom));
    band->addLine(QStringLiteral("QRLinhaBimTit") + bim, QPointF(x, 41.0104), QPointF(x + grid.step(), 41.0104));
  }
  const char* finals[] = {"MF", "C.C", "MFD"};
  for (int k = 0; k < 3; ++k) {
    const double x = finalCells.periodX(k);
    addCell(band, QStringLiteral("QRFinal%1").arg(k + 1), QRectF(x, 38.6292, finalCells.cellWidth, kLine),
            QString::fromLatin1(finals[k]), 8, center, true);
    band->addLine(QStringLiteral("QRLinhaFinal%1").arg(k + 1), QPointF(x, kHeadRule), QPointF(x, kUpperBottom));
  }
  constexpr double kRowsRule = 45.5083;
  band->addLine(QStringLiteral("QRLinhaNotas2"), QPointF(kLeft, kRowsRule), QPointF(kUpperRight, kRowsRule));
  constexpr double kRuleBelow = 4.4979;
  // Cell names combine the bimester, the kind and the row: "B2N5" is the grade of bimester 2 in
  // row 5. The label lookups further down depend on these exact names.
  for (int row = 0; row < kHorizontalSlots; ++row) {
    const QString n = QString::number(row + 1);
    addCell(band, QStringLiteral("MAT") + n, grid.subjectBox(row), QString(), 7);
    for (int b = 0; b < 4; ++b) {
      const QString bim = QString::number(b + 1);
      addCell(band, QStringLiteral("B%1N%2").arg(bim, n), grid.cellBox(row, b, 0), kDash, 8, center);
      addCell(band, QStringLiteral("B%1R%2").arg(bim, n), grid.cellBox(row, b, 1), kDash, 8, center);
      addCell(band, QStringLiteral("B%1M%2").arg(bim, n), grid.cellBox(row, b, 2), kDash, 8, center);
    }
    // fill never sets MED, CC or FIM, so these columns print "-" on every card.
    addCell(band, QStringLiteral("MED") + n, finalCells.cellBox(row, 0, 0), kDash, 8, center);
    addCell(band, QStringLiteral("CC") + n, finalCells.cellBox(row, 1, 0), kDash, 8, center);
    addCell(band, QStringLiteral("FIM") + n, finalCells.cellBox(row, 2, 0), kDash, 8, center);
    // A thin rule sits 4.4979 mm below the top of each row except the last, whose lower edge is
    // the table's frame.
    if (row + 1 < kHorizontalSlots) {
      const double y = grid.rowY(row) + kRuleBelow;
      band->addLine(QStringLiteral("QRLinhaLinha") + n, QPointF(kLeft, y), QPointF(kUpperRight, y), 0.1);
    }
  }

  // Lower table: absences; its rows give the subject, each bimester and the total.
  SubjectGrid absences = grid;
  absences.top = 132.2917;
  absences.periods = 5;
  absences.cellsPerPeriod = 1;
  absences.periodLeft = 47.625;
  absences.cellWidth = 22.225;
  constexpr double kAbsenceHead = 121.7083;
  band->addFrame(QStringLiteral("QRShapeFaltas"),
                 QRectF(kLeft, kLowerTop, kLowerRight - kLeft, kLowerBottom - kLowerTop));
  addCell(band, QStringLiteral("QRLabel9"), QRectF(grid.left, kAbsenceHead, kHeadWidth, kLine),
          QStringLiteral("FALTAS"), 9, Qt::AlignLeft, true);
  const QString falHeads[] = {QStringLiteral("1º BIM."), QStringLiteral("2º BIM."), QStringLiteral("3º BIM."),
                              QStringLiteral("4º BIM."), QStringLiteral("TOTAL")};
  for (int k = 0; k < 5; ++k) {
    const double x = absences.periodX(k);
    addCell(band, QStringLiteral("QRFaltasTit%1").arg(k + 1), QRectF(x, kAbsenceHead, absences.cellWidth, kLine),
            falHeads[k], 8, center, true);
    band->addLine(QStringLiteral("QRLinhaFaltas%1").arg(k + 1), QPointF(x, kLowerTop), QPointF(x, kLowerBottom));
  }
  band->addLine(QStringLiteral("QRLinhaFaltasTit"), QPointF(kLeft, 126.4708), QPointF(kLowerRight, 126.4708));
  // The PAR1 to PAR4 and PARTOT cells are never filled, so they print "-".
  for (int k = 0; k < 5; ++k)
    addCell(band, k < 4 ? QStringLiteral("PAR%1").arg(k + 1) : QStringLiteral("PARTOT"),
            QRectF(absences.periodX(k), 127.0, absences.cellWidth, kLine), kDash, 8, center);
  constexpr double kAbsenceRuleAbove = 0.5292;
  for (int row = 0; row < kHorizontalSlots; ++row) {
    const QString n = QString::number(row + 1);
    // Each absence row has a thin rule 0.5292 mm above its top.
    const double y = absences.rowY(row) - kAbsenceRuleAbove;
    band->addLine(QStringLiteral("QRLinhaFalta") + n, QPointF(kLeft, y), QPointF(kLowerRight, y), 0.1);
    addCell(band, QStringLiteral("RMAT") + n, absences.subjectBox(row), QString(), 7);
    // Only these "B…F…" cells receive absences from a card; fill also writes to them through
    // cells_[row][b][3].
    for (int b = 0; b < 4; ++b)
      addCell(band, QStringLiteral("B%1F%2").arg(QString::number(b + 1), n), absences.cellBox(row, b, 0), kDash, 8,
              center);
    // The FAL total cells are never set by fill and print "-".
    addCell(band, QStringLiteral("FAL") + n, absences.cellBox(row, 4, 0), kDash, 8, center);
  }

  // The identification strip at the right, cut off along its rules.
  constexpr double kStripX = 247.1208;
  constexpr double kStripW = 44.4499;  // just under 44.45, as the strip always printed it
  // Two thicker rules at x 226.4833 and 245.0042 mark the edges of the identification strip.
  band->addLine(QStringLiteral("QRLinhaDestaque1"), QPointF(226.4833, 0), QPointF(226.4833, kLowerBottom), 0.3);
  band->addLine(QStringLiteral("QRLinhaDestaque2"), QPointF(245.0042, 0), QPointF(245.0042, kLowerBottom), 0.3);
  addCell(band, QStringLiteral("QRLabel10"), QRectF(kStripX, 5.2917, kStripW, 4.7625),
          QStringLiteral("BOLETIM ESCOLAR"), 10, Qt::AlignLeft, true);
  PupilStrip cut;
  cut.lineHeight = kLine;
  cut.captionSize = 8;
  cut.valueSize = 8;
  cut.vertical = Qt::AlignVCenter;
  cut.items = {
      {QStringLiteral("ANO LETIVO: "), kStripX, 15.875, 21.1667, QStringLiteral("HISANOLET2"), 15.875, {}, {}, -1,
       QStringLiteral("QRLabel11")},
      {QStringLiteral("BIMESTRE"), kStripX, 21.6958, 18.5208, QStringLiteral("qrbim2"), 10.5833, {},
       bimestre.trimmed(), -1, QStringLiteral("QRLabel12")},
      {QStringLiteral("RGM: "), kStripX, 27.5167, 10.5833, QStringLiteral("HISNUMMAT"), 21.1667, {}, {}, -1,
       QStringLiteral("QRLabel13")},
      {QString(), kStripX, 33.3375, 0, QStringLiteral("CLADESSER2"), kStripW},
      {QStringLiteral("Nº : "), kStripX, 39.1583, 7.9375, QStringLiteral("HISNUMCHA2"), 10.5833, {}, {}, -1,
       QStringLiteral("QRLabel14")},
  };
  addPupilStrip(band, cut);
  // The name label is 16.9333 mm high and wraps, so a long name runs onto further lines instead of
  // being cut off.
  Label* nome = addCell(band, QStringLiteral("ALUNOMALU2"), QRectF(kStripX, 44.9792, 39.1583, 16.9333), QString(), 8);
  nome->setWordWrap(true);
  nome->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  // The labels are looked up once here, so the hook does not search for them on every card. Each
  // name has to match a label created above.
  for (const char* name : {"ALUNOMALU", "ALUNOMALU2", "HISNUMCHA", "HISNUMCHA2", "CLADESSER", "CLADESSER2",
                           "HISANOLET", "HISANOLET2", "HISNUMMAT"})
    fields_.insert(QLatin1String(name), r.label(QLatin1String(name)));
  for (int row = 0; row < kHorizontalSlots; ++row) {
    mat_[row] = r.label(QStringLiteral("MAT%1").arg(row + 1));
    rmat_[row] = r.label(QStringLiteral("RMAT%1").arg(row + 1));
    for (int b = 0; b < 4; ++b) {
      const char* kinds[] = {"N", "R", "M", "F"};
      for (int k = 0; k < 4; ++k)
        cells_[row][b][k] = r.label(QStringLiteral("B%1%2%3").arg(b + 1).arg(QLatin1String(kinds[k])).arg(row + 1));
    }
  }

  // The hook runs before each detail band. A master row with no matching card is suppressed via
  // e.print; any other row has its card copied into the labels.
  band->setBeforePrint([this](BandEvent& e) {
    if (e.masterRow < 0 || e.masterRow >= cards_.size()) {
      e.print = false;
      return;
    }
    fill(cards_[e.masterRow]);
  });
}

void HorizontalReport::fill(const HorizontalCard& card) {
  // Both the main strip and the cut-off strip show the série name combined with the class.
  const QString serie = uxa::core::print::serieAndClass(card.serieName, card.turma);
  const QString values[][2] = {{QStringLiteral("ALUNOMALU"), card.nome},   {QStringLiteral("ALUNOMALU2"), card.nome},
                               {QStringLiteral("HISNUMCHA"), card.chamada}, {QStringLiteral("HISNUMCHA2"), card.chamada},
                               {QStringLiteral("CLADESSER"), serie},        {QStringLiteral("CLADESSER2"), serie},
                               {QStringLiteral("HISANOLET"), card.year},    {QStringLiteral("HISANOLET2"), card.year},
                               {QStringLiteral("HISNUMMAT"), card.rgm}};
  // Each key in values is one of the nine labels cached in the constructor.
  for (const auto& v : values) fields_.value(v[0])->setText(v[1]);
  for (int row = 0; row < kHorizontalSlots; ++row) {
    // The labels are reused from card to card, so every row is written each time. subjects.value
    // returns "" for rows past the card's subjects, and default cells hold "-", which clears
    // whatever the previous card left.
    const QString name = card.subjects.value(row);
    mat_[row]->setText(name);
    rmat_[row]->setText(name);
    for (int b = 0; b < 4; ++b) {
      const HorizontalCells& c = card.cells[row][b];
      cells_[row][b][0]->setText(c.grade);
      cells_[row][b][1]->setText(c.recovery);
      cells_[row][b][2]->setText(c.after);
      cells_[row][b][3]->setText(c.absences);
    }
  }
}

}  // namespace

Printable horizontalCardDocument(const QList<HorizontalCard>& cards, const SchoolHeading& school,
                                 const QString& bimestre, const QDate& printDate) {
  // The shared owner goes into the Printable with the report, keeping the hook's this pointer and
  // cards_ alive for as long as the document exists.
  auto owner = std::make_shared<HorizontalReport>(cards, school, bimestre, printDate);
  Printable doc = Printable::banded(owner->report, owner);
  doc.setTitle(QStringLiteral("BOLETIM ESCOLAR - ENSINO MÉDIO"))
      .setPreviewName(QStringLiteral("PreviewBoletim2"))
      .setDocumentName(QStringLiteral("boletim-horizontal"));
  return doc;
}

}  // namespace uxa::reportcards

/*
 * Builds the text of each Ujo-layout report card and prints the cards as a banded report.
 * readUjoCards reads the selected pupils, finds each pupil's own class and reads the year's
 * conclusion when it is needed, then builds each card with ujoCardText. ujoCardDocument wraps a
 * UjoReport, whose band events only copy those ready texts into labels and the chart. The report
 * and its events index pupils and cards by the same master row, so the two lists must stay
 * parallel: one card is appended per pupil.
 */
#include "reportcards/ujocard.h"

#include "core/formatting.h"
#include "core/grades.h"
#include "core/print/builders.h"
#include "platform/report/chart.h"
#include "platform/report/report.h"
#include "reportcards/resultline.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::SubjectOrder;
using namespace uxa::report;
using uxa::core::print::addColumnCells;
using uxa::core::print::addColumnHeads;
using uxa::core::print::ColumnTable;
using uxa::core::Decimal;

namespace {

// Period codes of bimesters 1 to 4. Index b of every per-bimester array maps to kPeriods[b]; the
// recovery exam "05" is read apart.
const QString kPeriods[] = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")};

// Only bimesters 01 to 04 count, so a subject holding only a recovery entry is treated as having
// no grade row.
bool hasGradeRow(const CardClass& cls, const uxa::academic::PupilSeat& seat, const QString& subject) {
  for (const QString& p : kPeriods)
    if (cls.entry(seat, subject, p).stored) return true;
  return false;
}

}  // namespace

// One line per subject of cls.subjects, in order. Result codes and chart sums come only from
// subjects that are registered and hold a grade row.
UjoCardText ujoCardText(const CardClass& cls, const uxa::academic::PupilSeat& seat, const UjoCardOptions& o, bool pupilCouncil) {
  UjoCardText card;
  QStringList codes;
  std::array<Decimal, 4> sums{};
  std::array<int, 4> counts{};
  // Box 5 still prints four bimesters: min(5, 4) = 4. Box 2 prints two.
  const int shown = std::min(o.bimester, 4);  // bimesters printed
  for (const CardSubject& s : cls.subjects) {
    UjoSubjectLine line;
    if (!s.registered) {
      // Not in the subject register: dashes, and no part in the results.
      card.subjects.append(line);
      continue;
    }
    line.name = s.name;
    const bool numeric = s.gradeKind != QLatin1String("N");
    // "100%" is filled before the grade-row check, so an "N" subject without grades still shows
    // it. At box 5 its cells stay "-".
    if (!numeric && o.bimester <= 4)
      for (int b = 0; b < shown; ++b) line.grade[b] = QStringLiteral("100%");
    if (!hasGradeRow(cls, seat, s.code)) {
      card.subjects.append(line);
      continue;
    }
    line.graded = true;
    for (int b = 0; b < shown; ++b) {
      const uxa::academic::GradeEntry e = cls.entry(seat, s.code, kPeriods[b]);
      if (!e.stored) continue;
      // Only a grade above zero prints and counts. A stored 0 or -1 leaves "-" in the cell and is
      // kept out of the chart.
      if (e.storedGrade && *e.storedGrade > Decimal()) {
        line.grade[b] = b == 0 ? uxa::core::formataNota(*e.storedGrade) : oneDecimal(*e.storedGrade);
        if (numeric) {
          // The chart sums the grade's worth, not the printed value. A missing worth adds 0 but
          // still raises the count.
          sums[b] += e.grade.worth().value_or(Decimal());
          ++counts[b];
        }
      }
      // Absences print for every stored entry, even one whose grade stays "-".
      line.absences[b] = uxa::core::formataFaltas(e.absences);
      // Bold is judged on the grade text before model 7 replaces it with a percentage. The
      // percentage keeps that face.
      line.gradeBold[b] = uxa::core::notaEmDestaqueAno(o.year, line.grade[b]);
      if (!numeric && o.model7) line.grade[b] = uxa::core::formataPercentual(e.absences, e.lessons);
    }
    // The recovery exam prints only at box 5 and only when its grade is above zero. At other boxes
    // recoveryBold keeps its default.
    if (o.bimester == 5) {
      const uxa::academic::GradeEntry e = cls.entry(seat, s.code, QStringLiteral("05"));
      if (e.stored && e.storedGrade && *e.storedGrade > Decimal()) line.recovery = oneDecimal(*e.storedGrade);
      line.recoveryBold = uxa::core::notaEmDestaqueAno(o.year, line.recovery);
    }
    // A subject whose bimesters are not all typed has no mean: its year's
    // columns keep "-" and no result rests on them.
    const uxa::academic::SubjectFinal final =
        o.bimester >= 4 && numeric ? uxa::academic::subjectFinal(cls, seat, s) : uxa::academic::SubjectFinal();
    // At box 4 the recovery prints "-", so the final mean equals the annual one. The result is
    // judged as box 4.
    if (o.bimester == 4 && final.has && !final.typed) {
      // The rule's mean of the four bimesters, as the minutes read it (an
      // exempt bimester not counted); the recovery exam is not printed at
      // this box, so the final mean is the annual one.
      line.annual = line.final = final.printedAnnual();
      line.result = uxa::core::resultadoFinal(line.final, line.recovery, 4, s.fails);
    }
    // A result the school typed is the subject's final mean at either box.
    if ((o.bimester == 5 || final.typed) && final.has) {
      // The whole year with its recovery exam: the rule's means, as the
      // minutes and the transcript print them.
      line.annual = final.printedAnnual();
      line.final = final.printed();
      line.result = uxa::core::resultadoFinal(line.final, line.recovery, 5, s.fails);
    }
    // No result rests on a final mean of "-".
    if (line.final == QLatin1String("-")) line.result = QStringLiteral("-");
    // Dashed results are still passed on; resultLine weighs them.
    codes << line.result;
    card.subjects.append(line);
  }
  // Example: grades 6.0 and 8.0 in bimester 1 give a bar of 7.0. Bimesters past `shown` and
  // bimesters without grades stay 0.
  for (int b = 0; b < shown; ++b)
    card.chart[b] = counts[b] > 0 ? sums[b].dividedBy(counts[b]).toDouble() : 0.0;
  card.resultLine = resultLine(codes, o.council || pupilCouncil);
  return card;
}

// The output is reset first. On any failure it returns false with the cards appended so far left
// in place.
bool readUjoCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                  const UjoCardOptions& options, UjoCards* out, QString* error) {
  out->options = options;
  out->school = scope.unitName;
  out->cards.clear();
  if (!readCardPupils(scope, selection, &out->pupils, error)) return false;
  CardClasses classes(scope, SubjectOrder::Code);
  uxa::academic::YearConclusions years(scope);
  for (const CardPupil& p : out->pupils) {
    // One pupil whose class cannot be found aborts the whole read.
    const CardClass* cls = classes.find(p.student.serie, p.student.turma, error);
    if (!cls) return false;
    const bool yearEnd = options.bimester == 5;
    const bool council = options.council || p.council;
    uxa::academic::YearConclusion year;
    // The conclusion is read only at year end or under the council. Otherwise a
    // default-constructed year reaches councilConcludes.
    if ((yearEnd || council) && !years.conclusionOf(p.student, *cls, &year, error)) return false;
    const bool approved = councilConcludes(year, council);
    // The council is already folded into `approved` through councilConcludes. Leaving o.council
    // set would print the approval without the year's rule.
    UjoCardOptions o = options;
    o.council = false;
    UjoCardText card = ujoCardText(*cls, {p.student.chamada, p.student.rgm}, o, approved);
    // The whole year with its recovery exam states the year as the
    // certificate, the transcript and the minutes do.
    if (yearEnd) card.resultLine = yearResultLine(year, approved);
    out->cards.append(card);
  }
  return true;
}

namespace {

constexpr double kWidth = 198;  // A4 less the margins of 7 and 5 mm
constexpr double kRow = 5.9;
constexpr double kCellFont = 8;

ColumnTable ujoTable() {
  FourBimesterTable layout;
  layout.subjectWidth = 50;
  layout.cells = {{QStringLiteral("Notas"), QStringLiteral("b%1n1"), 11, Qt::AlignRight, true},
                  {QStringLiteral("Faltas"), QStringLiteral("b%1f1"), 10, Qt::AlignHCenter, true}};
  layout.closingWidths = {13, 12, 11, 13, 13};
  layout.recoveryHead = QStringLiteral("Rec.");
  layout.finalHead = QStringLiteral("Média\nFinal");
  ColumnTable t = fourBimesterTable(layout);
  // Centres the table horizontally within the printable width.
  t.left = (kWidth - t.width()) / 2;
  return t;
}

// The report with what it walks.
struct UjoReport : ChartCardReport {
  std::shared_ptr<const UjoCards> cards;
  Label *qrnom = nullptr, *qrser = nullptr, *qrcur2 = nullptr;

  UjoReport(std::shared_ptr<const UjoCards> c, const QString& observation) : cards(std::move(c)) {
    const Bands bands = setUp(
        cards->pupils,
        [this](int row) {
          // A pupil row without a card gets no subject rows.
          return row < this->cards->cards.size() ? static_cast<int>(this->cards->cards[row].subjects.size()) : 0;
        },
        5, kRow, 59.1, 120.5);
    const ColumnTable table = ujoTable();
    buildHeader(bands.header, table);
    addColumnCells(bands.rows, table, kRow, kCellFont);
    buildFooter(bands.footer, observation);

    // The labels are looked up only after every band is built, so that their names exist.
    findElements();
    qrnom = report.label(QStringLiteral("qrnom"));
    qrser = report.label(QStringLiteral("qrser"));
    qrcur2 = report.label(QStringLiteral("QRCUR2"));
    // Events index pupils and cards by e.masterRow, which relies on the one-card-per-pupil order.
    bands.header->setBeforePrint([this](BandEvent& e) {
      setHeader(cards->options.year, cards->options.bimester, cards->pupils[e.masterRow]);
    });
    bands.rows->setBeforePrint([this](BandEvent& e) {
      const UjoSubjectLine& s = cards->cards[e.masterRow].subjects[e.subRow];
      setLine(s, s.recovery, s.recoveryBold);
    });
    bands.footer->setBeforePrint([this](BandEvent& e) { footerEvent(e); });
  }

  void buildHeader(Band* band, const ColumnTable& table) {
    // The card keeps a place for the logo and an address line it never filled.
    uxa::core::print::HeadingLayout heading;
    heading.logo = QRectF(0, 0, 18, 18);
    heading.name = QRectF(22, 1, 120, 6);
    heading.address = {QRectF(22, 8, 120, 5)};
    heading.nameSize = 14;
    heading.logoName = QStringLiteral("QRImage1");
    heading.nameName = QStringLiteral("QRLabel1");
    heading.addressNames = {QStringLiteral("QRLabel2")};
    // Only the school name is given; the address line stays empty.
    uxa::core::print::addSchoolHeading(band, {cards->school, {}, {}, {}}, heading);
    addPupilLines(band, kWidth, 39);
    addColumnHeads(band, table, 47, 6, 7);
  }

  void buildFooter(Band* band, const QString& observation) {
    // The chart is centred in the printable width.
    BarChart* chart = band->addChart(QStringLiteral("QRChart1"), QRectF((kWidth - 104.4) / 2, 1, 104.4, 52.0));
    chart->setTitle(QStringLiteral("Médias dos Bimestres"));
    chart->setBarWidth(0.4);
    chart->setValueAxis(0, 10, 1);
    chart->setFont(QFont(QStringLiteral("Arial"), 7));
    BarSeries& bars = chart->series(0);
    bars.name = QStringLiteral("Series1");
    bars.brush = QBrush(Qt::black, Qt::FDiagPattern);
    bars.outline = QPen(Qt::black, 2);
    addCaption(band, QString(), QRectF(0, 56, 22, 5), QStringLiteral("Mensagem:"), 9, true);
    Memo* memo = band->addMemo(QStringLiteral("qrobs"), QRectF(22, 56, kWidth - 22, 18));
    memo->setText(observation);
    memo->setWordWrap(true);
    memo->setFontSize(9);
    Label* result = addCaption(band, QStringLiteral("QRRES"), QRectF(0, 76, kWidth, 7), QStringLiteral("RESULTADO"), 12, true);
    result->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    Shape* scissors = band->addShape(QStringLiteral("QRImage2"), QRectF(0, 85, 4, 3), ShapeKind::Ellipse);
    scissors->setPenWidth(0.3);
    Line* cut = band->addLine(QStringLiteral("QRShape1"), QPointF(5, 86.5), QPointF(kWidth, 86.5), 0.3);
    cut->setPenStyle(Qt::DotLine);
    addCaption(band, QString(), QRectF(0, 91, 12, 5), QStringLiteral("Nome:"));
    addCaption(band, QStringLiteral("qrnom"), QRectF(12, 91, 130, 5), QString(), 9, true);
    addCaption(band, QString(), QRectF(0, 97, 12, 5), QStringLiteral("Série"));
    addCaption(band, QStringLiteral("qrser"), QRectF(12, 97, 180, 5), QString(), 9, true);
    addCaption(band, QStringLiteral("QRCUR2"), QRectF(12, 103, 80, 5), QString(), 9, true);
    Line* sign = band->addLine(QString(), QPointF(0, 113), QPointF(110, 113), 0.2);
    sign->setPenStyle(Qt::DotLine);
    addCaption(band, QString(), QRectF(20, 114, 80, 5), QStringLiteral("Assinatura do pai ou responsável"), 8);
    addCaption(band, QString(), QRectF(140, 109, 50, 5), QStringLiteral("......./......./......."));
    addCaption(band, QString(), QRectF(155, 114, 20, 5), QStringLiteral("Data"), 8);
  }

  // Runs once per pupil. It sets the result, name, série and course lines, then refills the chart.
  void footerEvent(BandEvent& e) {
    const CardPupil& p = cards->pupils[e.masterRow];
    const UjoCardText& card = cards->cards[e.masterRow];
    qrres->setText(card.resultLine);
    qrnom->setText(p.student.nome);
    qrser->setText(p.serieName + QStringLiteral("   ") + p.student.turma + QStringLiteral("            Numero:  ") +
                   p.student.chamada + QStringLiteral("            RGM:  ") + p.student.rgm);
    qrcur2->setText(courseName(p.student.serie, true));
    BarSeries& bars = chart->series(0);
    // Cleared so that the previous pupil's bars do not remain.
    bars.clear();
    // Always four bars labelled 1 to 4; bimesters not printed show 0.
    for (int b = 0; b < 4; ++b) bars.addPoint(card.chart[b], QString::number(b + 1));
  }
};

}  // namespace

uxa::core::print::Printable ujoCardDocument(std::shared_ptr<const UjoCards> cards, const QString& observation,
                                            const QDate& printDate) {
  auto holder = std::make_shared<UjoReport>(std::move(cards), observation);
  // The print time is fixed at noon of printDate.
  holder->report.setPrintTime(QDateTime(printDate, QTime(12, 0)));
  // This aliasing shared_ptr points at the report but owns the holder. It keeps the cards and the
  // `this` captured by the band events alive for as long as the document lives.
  uxa::core::print::Printable doc = uxa::core::print::Printable::banded(std::shared_ptr<Report>(holder, &holder->report));
  doc.setTitle(QStringLiteral("BOLETIM DE NOTAS E FALTAS"))
      .setPreviewName(QStringLiteral("PreviewBoletimUjo"))
      .setDocumentName(QStringLiteral("boletim-ujo"));
  return doc;
}

}  // namespace uxa::reportcards

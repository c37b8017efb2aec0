/*
 * Computes and prints the report card with class averages. readClassAverageCards reads the run's
 * pupils and finds each pupil's class. It cuts the class's subjects down to the page's slots,
 * computes the class series once per class and builds each pupil's ClassAverageCardText; at
 * bimester 5 it replaces the result line with the year's conclusion. classAverageCardDocument
 * wraps the finished cards in ClassAverageReport, which builds the header, subject-row and footer
 * bands on ChartCardReport. Its band events only copy the precomputed texts and chart points of
 * the master row (pupil) and sub-row (subject) being printed.
 */
#include "reportcards/classaveragecard.h"

#include <QSet>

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
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using namespace uxa::report;
using uxa::core::print::addColumnCells;
using uxa::core::print::addColumnHeads;
using uxa::core::print::ColumnTable;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;
using uxa::core::GradeValue;

namespace {

// Bimester 3 gives the period key "03".
QString period(int bimester) { return QStringLiteral("0%1").arg(bimester); }

// A bimester's value for the chart: the recovery grade when there is one,
// else the grade; nothing when neither is a grade.
std::optional<Decimal> chartValue(const GradeEntry& e) {
  // A recovery value wins even when it is lower than the grade: grade 6.0 with recovery 4.0 gives
  // 4.0.
  if (const auto rec = e.recovery.worth()) return rec;
  return e.grade.worth();
}

// Falls back to the subject code when there is no short name.
QString chartLabel(const CardSubject& s) { return s.shortName.isEmpty() ? s.code : s.shortName; }

// An empty, zero or negative value is not positive, so a stored 0 or -1 leaves the text "-".
bool positive(const std::optional<Decimal>& v) { return v && *v > Decimal(); }

}  // namespace

QList<double> classAverageSeries(const CardClass& cls, const QList<CardSubject>& subjects, int bimester) {
  QList<double> series;
  for (const CardSubject& s : subjects) {
    Decimal sum;
    qint64 count = 0;
    for (const uxa::academic::SeatRow& seat : cls.grades.seats) {
      const GradeEntry e = cls.entry({seat.chamada, seat.rgm}, s.code, period(bimester));
      // Unstored and exempt entries are skipped, and entries with no value are not counted either.
      // Example: 6.0, 8.0 and an exemption average (6+8)/2 = 7.0.
      if (!e.stored || e.exempt) continue;
      if (const auto v = chartValue(e)) {
        sum += *v;
        ++count;
      }
    }
    // Exactly one value per subject, in `subjects` order, is appended, 0.0 when nobody counted, so
    // index i matches subjects[i] in classAverageCardText.
    series << (count > 0 ? sum.dividedBy(count).toDouble() : 0.0);
  }
  return series;
}

ClassAverageCardText classAverageCardText(const CardClass& cls, const QList<CardSubject>& subjects,
                                          const uxa::academic::PupilSeat& seat, const ClassAverageOptions& o,
                                          const QList<double>& classSeries) {
  ClassAverageCardText card;
  QStringList codes;
  // Capped at 4, so choice 5 fills all four bimesters.
  const int shown = std::min(o.bimester, 4);
  for (int i = 0; i < subjects.size(); ++i) {
    const CardSubject& s = subjects[i];
    ClassAverageLine line;
    card.chartLabels << chartLabel(s);
    // value(i) yields 0 when the series is shorter than the subject list.
    card.classChart << classSeries.value(i);
    double pupilPoint = 0;
    bool graded = false;
    // A subject is graded when any of bimesters 1 to 4 has a stored entry; an unregistered subject
    // is never graded.
    for (int b = 1; b <= 4 && s.registered; ++b) graded = graded || cls.entry(seat, s.code, period(b)).stored;
    if (!graded) {
      // Not in the subject register, or no grade row: dashes, no part in the results.
      if (s.registered) line.name = s.name;
      // Such a line is never added to `codes`, so it takes no part in the result line, and its
      // chart point stays 0.
      card.subjects.append(line);
      card.pupilChart << pupilPoint;
      continue;
    }
    line.name = s.name;
    line.graded = true;
    for (int b = 1; b <= 4; ++b) {
      const GradeEntry e = cls.entry(seat, s.code, period(b));
      // Set before the stored and shown checks, so "D" appears even after the chosen bimester; a
      // positive grade written below replaces it.
      if (e.exempt) line.grade[b - 1] = QStringLiteral("D");
      if (b > shown || !e.stored) continue;
      if (positive(e.storedGrade)) line.grade[b - 1] = oneDecimal(*e.storedGrade);
      if (positive(e.storedRecovery)) line.recovery[b - 1] = uxa::core::formataNota(*e.storedRecovery);
      line.absences[b - 1] = uxa::core::formataFaltas(e.absences);
      // Bold is judged on the printed text, which may still be "-" or "D".
      line.gradeBold[b - 1] = uxa::core::notaEmDestaqueAno(o.year, line.grade[b - 1]);
    }
    // The chart point comes from the chosen bimester, 5 included; an unstored entry or one without
    // a value leaves 0.
    if (o.bimester >= 1 && o.bimester <= 5) {
      const GradeEntry e = cls.entry(seat, s.code, period(o.bimester));
      if (e.stored) pupilPoint = chartValue(e).value_or(Decimal()).toDouble();
    }
    // When both values are positive, the recovery assignment comes second and wins the
    // recovery-exam cell.
    if (o.bimester == 5) {
      const GradeEntry e = cls.entry(seat, s.code, period(5));
      if (e.stored) {
        if (positive(e.storedGrade)) line.recoveryExam = oneDecimal(*e.storedGrade);
        if (positive(e.storedRecovery)) line.recoveryExam = uxa::core::formataNota(*e.storedRecovery);
      }
      line.recoveryExamBold = uxa::core::notaEmDestaqueAno(o.year, line.recoveryExam);
    }
    // A subject whose bimesters are not all typed has no mean: its year's
    // columns keep "-" and no result rests on them.
    const uxa::academic::SubjectFinal final =
        o.bimester >= 4 ? uxa::academic::subjectFinal(cls, seat, s) : uxa::academic::SubjectFinal();
    // Sums the four printed absence texts, with "0" passed for the two extra places.
    if (o.bimester == 4 || o.bimester == 5)
      line.totalAbsences = uxa::core::somaFaltas6(line.absences[0], line.absences[1], line.absences[2],
                                                  line.absences[3], QStringLiteral("0"), QStringLiteral("0"));
    if ((o.bimester == 4 || o.bimester == 5) && final.has) {
      // The annual mean is the rule's mean of the four bimesters, as the
      // minutes read it (an exempt bimester not counted); "-" beside a
      // result the school typed when they are not all typed.
      line.annual = final.printedAnnual();
      // At choice 4 without a typed result, the result comes from the annual mean: no mean at all
      // gives "RE", and the final cell copies the annual one.
      if (o.bimester == 4 && !final.typed) {
        // A subject with grade rows but no grade in them goes to recovery;
        // the subject's MATREPROV takes no part.
        line.result = final.annual.kind() == uxa::core::Media::Kind::None
                          ? QStringLiteral("RE")
                          : uxa::core::resultadoFinalB(final.annual, 4);
        line.final = line.annual;
      } else {
        // The year's final mean is the rule's, as the minutes print it (a
        // result the school typed, at either box).
        line.final = final.printed();
        // This path also covers choice 4 with a typed result; in that case recoveryExam is still
        // "-".
        line.result = uxa::core::resultadoFinal(line.final, line.recoveryExam, 5, s.fails);
      }
      // No result rests on a final mean of "-".
      if (line.final == QLatin1String("-")) line.result = QStringLiteral("-");
    }
    // Only graded subjects reach `codes`, and so the result line.
    codes << line.result;
    card.subjects.append(line);
    card.pupilChart << pupilPoint;
  }
  card.resultLine = resultLine(codes);
  return card;
}

bool readClassAverageCards(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                           const ClassAverageOptions& options, ClassAverageCards* out, QString* error) {
  // Options and heading are copied and the lists cleared first, so a reused `out` holds no earlier
  // run; on a later failure it holds the cards built so far.
  out->options = options;
  out->unitName = scope.unitName;
  out->logo = scope.logo;
  out->cards.clear();
  out->leftOut.clear();
  if (!readCardPupils(scope, selection, &out->pupils, error)) return false;
  CardClasses classes(scope, SubjectOrder::Code);
  uxa::academic::YearConclusions years(scope);
  // The class series is computed once per class of the run.
  QHash<const CardClass*, QList<double>> classSeries;
  for (const CardPupil& p : out->pupils) {
    const CardClass* cls = classes.find(p.student.serie, p.student.turma, error);
    if (!cls) return false;
    // The fit is redone for each pupil, but each left-out name is added to `leftOut` only once for
    // the whole run.
    const SlotFit fit = fitSlots(cls->subjects, kClassAverageSlots);
    for (const QString& name : fit.leftOut)
      if (!out->leftOut.contains(name)) out->leftOut << name;
    auto series = classSeries.find(cls);
    if (series == classSeries.end())
      series = classSeries.insert(cls, classAverageSeries(*cls, fit.printed, options.bimester));
    out->cards.append(classAverageCardText(*cls, fit.printed, {p.student.chamada, p.student.rgm}, options, *series));
    // At the year's end the line states the year as every other paper does.
    if (options.bimester == 5) {
      uxa::academic::YearConclusion year;
      if (!years.conclusionOf(p.student, *cls, &year, error)) return false;
      // Overwrites the line that classAverageCardText built from the subject results.
      out->cards.last().resultLine = yearResultLine(year);
    }
  }
  return true;
}

namespace {

constexpr double kWidth = 200;  // A4 less the margins of 7 and 3 mm
// Row height in mm, used both for the sub-detail band and for its cells.
constexpr double kRow = 6.2;
constexpr double kCellFont = 8;

ColumnTable classAverageTable() {
  FourBimesterTable layout;
  layout.subjectWidth = 44;
  // Cell names: b%1n1 are grades, B%1C1 recoveries (found in the constructor) and b%1f1 absences.
  // Widths: 44 + 4×(9+9+8) + (11+11+9+11+10) = 44 + 104 + 52 = 200, which is kWidth.
  layout.cells = {{QStringLiteral("Nota"), QStringLiteral("b%1n1"), 9, Qt::AlignRight, false},
                  {QStringLiteral("cons"), QStringLiteral("B%1C1"), 9, Qt::AlignRight, false},
                  {QStringLiteral("Fal"), QStringLiteral("b%1f1"), 8, Qt::AlignHCenter, true}};
  layout.closingWidths = {11, 11, 9, 11, 10};
  return fourBimesterTable(layout);
}

struct ClassAverageReport : ChartCardReport {
  std::shared_ptr<const ClassAverageCards> cards;
  std::array<Label*, 4> recoveries{};

  // setUp gets a right margin of 3 mm, rows of kRow, a 56.4 mm header and an 85.3 mm footer.
  ClassAverageReport(std::shared_ptr<const ClassAverageCards> c, const QString& observation) : cards(std::move(c)) {
    const Bands bands = setUp(
        cards->pupils,
        [this](int row) {
          // A master row past the built cards gets no subject rows.
          return row < this->cards->cards.size() ? static_cast<int>(this->cards->cards[row].subjects.size()) : 0;
        },
        3, kRow, 56.4, 85.3);
    bands.footer->setAlignToBottom(true);
    const ColumnTable table = classAverageTable();
    buildHeader(bands.header, table);
    addColumnCells(bands.rows, table, kRow, kCellFont);
    buildFooter(bands.footer, observation);

    // Runs after all three bands hold their elements; the recovery labels are looked up here
    // because only this card has them.
    findElements();
    for (int b = 0; b < 4; ++b) recoveries[b] = report.label(QStringLiteral("B%1C1").arg(b + 1));
    // The events capture `this`, which stays alive because the Printable shares ownership of the
    // holder.
    bands.header->setBeforePrint([this](BandEvent& e) {
      setHeader(cards->options.year, cards->options.bimester, cards->pupils[e.masterRow]);
    });
    bands.rows->setBeforePrint([this](BandEvent& e) { rowEvent(e); });
    bands.footer->setBeforePrint([this](BandEvent& e) { footerEvent(e); });
  }

  void buildHeader(Band* band, const ColumnTable& table) {
    uxa::core::print::HeadingLayout heading;
    heading.logo = QRectF(0, 0, 18, 18);
    heading.name = QRectF(22, 4, 170, 7);
    heading.nameSize = 14;
    heading.logoName = QStringLiteral("QRImage1");
    heading.nameName = QStringLiteral("QRtitulo");
    uxa::core::print::addSchoolHeading(band, {cards->unitName, cards->logo, {}, {}}, heading);
    addPupilLines(band, kWidth, 38);
    // The column heads start at 45 mm, below the title at 38 mm.
    addColumnHeads(band, table, 45, 5.6, 7);
  }

  void buildFooter(Band* band, const QString& observation) {
    // The chart is 160.2 mm wide, leaving the key at 164 mm clear.
    BarChart* chart = band->addChart(QStringLiteral("QRChart1"), QRectF(0, 1, 160.2, 49.4));
    chart->setBarWidth(0.6);
    chart->setValueAxis(0, 10, 1);
    chart->setFont(QFont(QStringLiteral("Arial"), 6));
    // Series 0 is the class (solid, matching the solid QRShape1 key) and series 1 the pupil
    // (hatched).
    BarSeries& classBars = chart->series(0);
    classBars.name = QStringLiteral("Series2");
    classBars.brush = QBrush(Qt::black, Qt::SolidPattern);
    BarSeries& pupilBars = chart->series(1);
    pupilBars.name = QStringLiteral("Series1");
    pupilBars.brush = QBrush(Qt::black, Qt::FDiagPattern);
    pupilBars.outline = QPen(Qt::black, 2);
    Shape* classKey = band->addShape(QStringLiteral("QRShape1"), QRectF(164, 10, 4, 4));
    classKey->setFill(Qt::black);
    addCaption(band, QString(), QRectF(170, 9.5, 28, 5), QStringLiteral("TURMA"), 8);
    Shape* pupilKey = band->addShape(QStringLiteral("QRShape2"), QRectF(164, 18, 4, 4));
    pupilKey->setFill(Qt::black, Qt::BDiagPattern);
    addCaption(band, QString(), QRectF(170, 17.5, 28, 5), QStringLiteral("ALUNO"), 8);
    Label* legend = addCaption(band, QString(), QRectF(164, 26, 36, 10), QStringLiteral("D - Dispensado na disciplina"), 7);
    legend->setWordWrap(true);
    // Named QRRES so that findElements finds it and footerEvent can set the result line.
    Label* result = addCaption(band, QStringLiteral("QRRES"), QRectF(0, 53, kWidth, 7), QStringLiteral("RESULTADO"), 12, true);
    result->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    addCaption(band, QString(), QRectF(0, 62, 22, 5), QStringLiteral("Mensagem:"), 9, true);
    Memo* memo = band->addMemo(QStringLiteral("qrobs"), QRectF(22, 62, kWidth - 22, 22));
    memo->setText(observation);
    memo->setWordWrap(true);
    memo->setFontSize(9);
  }

  void rowEvent(BandEvent& e) {
    // Indexes without checks; the count lambda keeps subRow below the pupil's subject count.
    const ClassAverageLine& s = cards->cards[e.masterRow].subjects[e.subRow];
    setLine(s, s.recoveryExam, s.recoveryExamBold);
    for (int b = 0; b < 4; ++b) recoveries[b]->setText(s.recovery[b]);
  }

  void footerEvent(BandEvent& e) {
    const ClassAverageCardText& card = cards->cards[e.masterRow];
    qrres->setText(card.resultLine);
    BarSeries& classBars = chart->series(0);
    BarSeries& pupilBars = chart->series(1);
    // Cleared for each pupil, so the previous pupil's bars are not kept.
    classBars.clear();
    pupilBars.clear();
    for (int i = 0; i < card.chartLabels.size(); ++i) {
      classBars.addPoint(card.classChart.value(i), card.chartLabels[i]);
      pupilBars.addPoint(card.pupilChart.value(i), card.chartLabels[i]);
    }
  }
};

}  // namespace

uxa::core::print::Printable classAverageCardDocument(std::shared_ptr<const ClassAverageCards> cards,
                                                     const QString& observation, const QDate& printDate) {
  auto holder = std::make_shared<ClassAverageReport>(std::move(cards), observation);
  // The print time is noon of the chosen print date.
  holder->report.setPrintTime(QDateTime(printDate, QTime(12, 0)));
  uxa::core::print::Printable doc =
      uxa::core::print::Printable::banded(std::shared_ptr<Report>(holder, &holder->report));
  doc.setTitle(QStringLiteral("BOLETIM DE NOTAS E FALTAS"))
      .setPreviewName(QStringLiteral("PreviewBoletimMedias"))
      .setDocumentName(QStringLiteral("boletim-media-turma"));
  return doc;
}

}  // namespace uxa::reportcards

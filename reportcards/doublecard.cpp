/*
 * Builds the double report card in three steps. doubleCardsOf reads each pupil's RA, nine-year
 * flag and class, and fits the class's subjects into kDoubleCardSlots rows. doubleCardLine turns
 * one subject's period entries into that row's texts. doubleCardDocument copies the run into a
 * shared row holder and lays out a banded report: its master rows are the cards and its sub-detail
 * rows are each card's lines, filled by name in before-print handlers indexed by master and sub
 * row. A sheet counter, reset before each rendering, pushes every third card onto a new sheet.
 */
#include "reportcards/doublecard.h"

#include <memory>

#include "core/formatting.h"
#include "core/grades.h"
#include "core/numbers.h"
#include "core/print/layouts.h"
#include "core/school/series.h"
#include "core/textroutines.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "reportcards/chartcardparts.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using uxa::core::GradeValue;
using namespace uxa::report;
using uxa::core::print::addCell;
using uxa::core::print::addPupilStrip;
using uxa::core::print::PupilStrip;
using uxa::core::print::StripItem;

namespace {

// The text of every empty cell, and the marker the last check of doubleCardLine compares the final
// mean against.
const QString kDash = QStringLiteral("-");

// Period codes: bimester 1 gives "01" and 4 gives "04"; the exam is read as "05" and the second
// grade as "06".
QString period(int b) { return QStringLiteral("0%1").arg(b); }

}  // namespace

DoubleCardLine doubleCardLine(const CardSubject& subject, const CardClass& cls, const uxa::academic::PupilSeat& seat,
                              const QString& bimestre) {
  DoubleCardLine line;
  line.subject = kDash;
  // Every cell starts as "-", so each early return below still yields a complete printable row.
  for (int b = 0; b < 4; ++b) line.grade[b] = line.recovery[b] = line.absences[b] = kDash;
  line.annual = line.totalAbsences = line.examGrade = line.examAbsences = line.finalAverage = line.result = kDash;

  uxa::academic::GradeEntry bims[4];
  bool found = false;
  for (int b = 0; b < 4; ++b) {
    bims[b] = cls.entry(seat, subject.code, period(b + 1));
    // A subject counts as present when any of bimesters 1 to 4 has a stored row or an exemption;
    // rows in "05" or "06" alone don't make it print.
    found = found || bims[b].stored || bims[b].exempt;
  }
  // Nothing found: even the subject name stays "-".
  if (!found) return line;
  line.subject = subject.name;

  for (int b = 0; b < 4; ++b) {
    const uxa::academic::GradeEntry& e = bims[b];
    // An exempt bimester prints "D" with or without a stored row. Without one, its recovery and
    // absences keep "-". With one, "D" stays in place of the grade, but the recovery and absences
    // still print.
    if (e.exempt) line.grade[b] = QStringLiteral("D");
    if (!e.stored) continue;
    if (!e.exempt) line.grade[b] = e.grade.printed();
    line.recovery[b] = e.recovery.printed();
    line.absences[b] = uxa::core::formataFaltas(e.absences);
  }
  // The exam columns fill only from a stored "05" row; an unstored one keeps both at "-".
  const uxa::academic::GradeEntry exam = cls.entry(seat, subject.code, QStringLiteral("05"));
  if (exam.stored) {
    line.examGrade = exam.grade.printed();
    line.examAbsences = uxa::core::formataFaltas(exam.absences);
  }
  // Read here but used only for the box "5" result: any grade in "06" swaps the subject's fail
  // code for "AC".
  const GradeValue second = cls.entry(seat, subject.code, QStringLiteral("06")).grade;

  // Text that is not a number gets 1 as the fallback passed to parseInteger, and so stops after
  // the grades, as "1" to "3" do.
  const int n = static_cast<int>(uxa::core::parseInteger(bimestre.trimmed(), 1));
  if (n != 4 && n != 5) return line;
  // The sum takes the printed absence texts, so a bimester without a stored row reaches it as "-";
  // the two "0" fill the helper's last two places.
  line.totalAbsences = uxa::core::somaFaltas6(line.absences[0], line.absences[1], line.absences[2],
                                              line.absences[3], QStringLiteral("0"), QStringLiteral("0"));
  // A subject whose bimesters are not all typed has no mean of them: its
  // annual column keeps "-", and its final one the result the school typed,
  // if any; no result rests on a "-".
  const uxa::academic::SubjectFinal final = uxa::academic::subjectFinal(cls, seat, subject);
  if (!final.has) return line;
  // The annual mean is the rule's mean of the four bimesters (the recovery
  // exams out, an exempt bimester not counted), as the minutes read it.
  const uxa::core::Media annual = final.annual;
  line.annual = annual.printed();
  // Three ways to the final column. A typed result is judged with 5 at either box. At box "4"
  // without one, the annual mean doubles as the final mean and is judged with 4. At box "5" the
  // rule's final mean prints, judged with 5 and possibly "AC".
  if (final.typed) {
    line.finalAverage = final.printed();
    line.result = uxa::core::resultadoFinal(final.mean, exam.grade, 5, subject.fails);
  } else if (n == 4) {
    line.finalAverage = line.annual;
    line.result = uxa::core::resultadoFinal(annual, exam.grade, 4, subject.fails);
  } else {
    // The year's final mean is the rule's, as the minutes print it.
    line.finalAverage = final.printed();
    line.result = uxa::core::resultadoFinal(annual, exam.grade, 5,
                                            second.isGrade() ? QStringLiteral("AC") : subject.fails);
  }
  // Whatever branch ran, a final mean of "-" blanks the result, so no code stands beside a missing
  // mean.
  if (line.finalAverage == kDash) line.result = kDash;
  return line;
}

bool doubleCardsOf(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& students,
                   const QString& bimestre, DoubleCardRun* run, QString* error) {
  // Both lists are emptied first; after a false return they hold only the pupils read before the
  // failure.
  run->cards.clear();
  run->leftOut.clear();
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  CardClasses classes(scope, SubjectOrder::Code);
  for (const uxa::roster::RosterPupil& s : students) {
    DoubleCard card;
    card.student = s;
    card.course = uxa::core::nomeCurso(s.serie);
    QString nineYears;
    // No register row leaves the RA and the nine-year flag empty, so the plain série name prints;
    // with several rows, the last one read wins.
    if (!uxa::db::forEachRow(
            scope.db(), QStringLiteral("SELECT ALUNUMRA, ALUNUM9S FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
            {scope.unit, s.rgm},
            [&](const uxa::db::RowReader& row) {
              card.ra = row.text(0);
              nineYears = row.text(1).trimmed();
            },
            error))
      return false;
    const uxa::core::SchoolSerie serie = series.find(s.serie);
    // Only a flag of exactly "S" after trimming picks the nine-year caption.
    card.serieCaption = nineYears == QLatin1String("S") ? serie.name9 : serie.name;
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    // A class that cannot be found stops the whole run with its error, not just this pupil.
    if (!cls) return false;
    const SlotFit fit = fitSlots(cls->subjects, kDoubleCardSlots);
    // Each left-out name is kept once across all pupils, in the order first met.
    for (const QString& name : fit.leftOut)
      if (!run->leftOut.contains(name)) run->leftOut << name;
    for (const CardSubject& subject : fit.printed)
      card.lines << doubleCardLine(subject, *cls, {s.chamada, s.rgm}, bimestre);
    run->cards << card;
  }
  return true;
}

namespace {

// What the report reads while it renders.
struct DoubleCardRows {
  // A copy of doubleCardDocument's argument, so the handlers read data this holder owns.
  DoubleCardRun run;
  // One row per card holding its rgm; the master row index is the card index every handler uses.
  VectorRowSource master{QStringList{QStringLiteral("ALUNUMMAT")}};
  std::unique_ptr<CountedRows> lines;  // the subject rows of the master's current pupil
  // Cards already printed on the current sheet; the header handler counts it up to 2 and then
  // forces a new page.
  int cardsOnSheet = 0;
};

// Legal is 215.9 mm wide; 215.9 − 12 = 203.9.
constexpr double kWidth = 203.9;  // Legal less the side margins

// The cells of a subject row, left to right: name, width.
struct Cell {
  QString name;
  double x;
  double width;
};

// Bimester b starts at 49.9 + 25·(b−1): 9 mm grade, 9 mm recovery, 7 mm absences. The fourth ends
// at 149.9, and the six year cells run to 196.9 + 7 = 203.9, exactly kWidth. Header and row both
// call this, so their rules line up; 19 cells in all.
QList<Cell> rowCells() {
  QList<Cell> cells{{QStringLiteral("QRmat"), 0, 49.9}};
  double x = 49.9;
  for (int b = 1; b <= 4; ++b) {
    cells << Cell{QStringLiteral("b%1n1").arg(b), x, 9} << Cell{QStringLiteral("b%1r1").arg(b), x + 9, 9}
          << Cell{QStringLiteral("b%1f1").arg(b), x + 18, 7};
    x += 25;
  }
  cells << Cell{QStringLiteral("qrma"), 149.9, 11} << Cell{QStringLiteral("qrptf"), 160.9, 10}
        << Cell{QStringLiteral("QRrec"), 170.9, 9} << Cell{QStringLiteral("QRrf"), 179.9, 7}
        << Cell{QStringLiteral("QRmf"), 186.9, 10} << Cell{QStringLiteral("qrfim"), 196.9, 7};
  return cells;
}

// A strip of the card: captions and values 8 points on lines 5 mm high, the values bold.
PupilStrip cardStrip() {
  PupilStrip strip;
  strip.captionSize = 8;
  strip.valueSize = 8;
  strip.captionBold = false;
  strip.valueBold = true;
  strip.vertical = Qt::AlignVCenter;
  return strip;
}

void addHeader(Band* band, const DoubleCardHeading& heading) {
  // A 30 mm ruled box around the logo, the school name and the pupil strip.
  band->addFrame(QStringLiteral("QRShape1"), QRectF(0, 0, kWidth, 30), 0.3);
  uxa::core::print::HeadingLayout layout;
  layout.logo = QRectF(2, 2, 22, 22);
  layout.name = QRectF(26, 2, kWidth - 28, 7);
  layout.logoName = QStringLiteral("QRImage1");
  layout.nameName = QStringLiteral("QRtitulo");
  const auto added = uxa::core::print::addSchoolHeading(band, heading.school, layout);
  if (added.name) added.name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);

  // The year and bimester, then the pupil: plain captions, bold values.
  PupilStrip strip = cardStrip();
  strip.items = {
      {QStringLiteral("Ano letivo:"), 28, 10, 20, QStringLiteral("qrano"), 12, {}, heading.year, 46,
       QStringLiteral("QRLabelAno")},
      {QStringLiteral("-"), 57, 10, 3, QStringLiteral("qrbim"), 6, {},
       heading.bimestre.trimmed() + QStringLiteral("º"), -1, QStringLiteral("QRLabelTraco")},
      {QStringLiteral("Bimestre"), 66, 10, 20, {}, 0, {}, {}, -1, QStringLiteral("QRLabelBim")},
      {QStringLiteral("RGM:"), 28, 16, 10, QStringLiteral("ALUNUMMAT"), 16, {}, {}, 37, QStringLiteral("QRLabelRgm")},
      {QStringLiteral("Nome do aluno:"), 56, 16, 24, QStringLiteral("ALUNOMALU"), 124, {}, {}, 78,
       QStringLiteral("QRLabelNome")},
      {QStringLiteral("Série:"), 28, 22, 10, QStringLiteral("QRser"), 40, {}, {}, 37, QStringLiteral("QRLabelSerie")},
      {QStringLiteral("Turma:"), 78, 22, 11, QStringLiteral("HISTIPTUR"), 6, {}, {}, -1,
       QStringLiteral("QRLabelTurma")},
      {QStringLiteral("N.o"), 96, 22, 6, QStringLiteral("HISNUMCHA"), 7, {}, {}, -1, QStringLiteral("QRLabelNo")},
      {QStringLiteral("Curso"), 111, 22, 10, QStringLiteral("qrcur1"), 36, {}, {}, -1, QStringLiteral("QRLabelCurso")},
      {QStringLiteral("RA:"), 158, 22, 6, QStringLiteral("ALUNUMra"), 38, {}, {}, -1, QStringLiteral("QRLabelRa")},
  };
  addPupilStrip(band, strip);

  addCell(band, QStringLiteral("QRLabelTitulo"), QRectF(0, 31, kWidth, 5), QStringLiteral("BOLETIM DE NOTAS E FALTAS"),
          10, Qt::AlignHCenter, true);

  // Column heads on two lines, in a ruled box.
  const double top = 37, mid = 42.4, bottom = 47.9;
  band->addFrame(QStringLiteral("QRShapeCab"), QRectF(0, top, kWidth, bottom - top), 0.2);
  addCell(band, QStringLiteral("QRLabelDisc"), QRectF(1, top, 48, bottom - top), QStringLiteral("Disciplinas"), 8,
          Qt::AlignLeft, true);
  const QList<Cell> cells = rowCells();
  const QString under[] = {QStringLiteral("Nota"), QStringLiteral("Rec"), QStringLiteral("Fal")};
  for (int b = 1; b <= 4; ++b) {
    const double x = 49.9 + 25 * (b - 1);
    addCell(band, QStringLiteral("QRLabelB%1").arg(b), QRectF(x, top, 25, mid - top),
            QStringLiteral("%1º Bimestre").arg(b), 7, Qt::AlignHCenter, true);
    band->addLine(QStringLiteral("QRShapeB%1").arg(b), QPointF(x, mid), QPointF(x + 25, mid));
    for (int k = 0; k < 3; ++k) {
      const Cell& c = cells[1 + 3 * (b - 1) + k];
      addCell(band, QStringLiteral("QRLabelB%1%2").arg(b).arg(k + 1), QRectF(c.x, mid, c.width, bottom - mid), under[k],
              7, Qt::AlignHCenter);
    }
  }
  // "Recup." spans 16 mm, QRrec's 9 plus QRrf's 7, so it has no second caption; its "Nota" and
  // "Fal" are added separately below.
  const struct {
    const char* name;
    double x, width;
    const char* first;
    const char* second;
  } heads[] = {{"QRLabelMedia", 149.9, 11, "Média", "Anual"}, {"QRLabelTotal", 160.9, 10, "Total", "Faltas"},
               {"QRLabelRecup", 170.9, 16, "Recup.", nullptr},  {"QRLabelMedF", 186.9, 10, "Méd", "Final"},
               {"QRLabelRes", 196.9, 7, "Res.", "final"}};
  for (const auto& h : heads) {
    const QString name = QString::fromLatin1(h.name);
    addCell(band, name + QStringLiteral("1"), QRectF(h.x, top, h.width, mid - top), QString::fromUtf8(h.first), 7,
            Qt::AlignHCenter, true);
    if (h.second)
      addCell(band, name + QStringLiteral("2"), QRectF(h.x, mid, h.width, bottom - mid), QString::fromUtf8(h.second), 7,
              Qt::AlignHCenter, true);
  }
  band->addLine(QStringLiteral("QRShapeRecup"), QPointF(170.9, mid), QPointF(186.9, mid));
  addCell(band, QStringLiteral("QRLabelRecN"), QRectF(170.9, mid, 9, bottom - mid), QStringLiteral("Nota"), 7,
          Qt::AlignHCenter);
  addCell(band, QStringLiteral("QRLabelRecF"), QRectF(179.9, mid, 7, bottom - mid), QStringLiteral("Fal"), 7,
          Qt::AlignHCenter);
  // Each column rule is drawn at its cell's left edge. Inner bimester cells (recovery, absences)
  // and QRrf start at mid, so the caption above them spans the group. For example, i = 2 (b1r1 at
  // 58.9) rules 42.4 to 47.9, while i = 4 (b2n1 at 74.9) rules the full 37 to 47.9.
  for (int i = 1; i < cells.size(); ++i) {
    const double x = cells[i].x;
    const bool bimesterInner = i <= 12 && (i - 1) % 3 != 0;
    const bool examInner = cells[i].name == QLatin1String("QRrf");
    band->addLine(QStringLiteral("QRShapeCol%1").arg(i), QPointF(x, bimesterInner || examInner ? mid : top),
                  QPointF(x, bottom));
  }
}

// One 5.8 mm subject row. Every label starts as "-" until the sub-detail handler sets it. The name
// cell is inset 1 mm, left-aligned, 7 pt and not bold; the others are centred, bold and 8 pt. Each
// cell has a left rule, plus a closing rule at kWidth and a base line.
void addRow(Band* band) {
  const QList<Cell> cells = rowCells();
  for (int i = 0; i < cells.size(); ++i) {
    const Cell& c = cells[i];
    const bool name = i == 0;
    addCell(band, c.name, QRectF(c.x + (name ? 1 : 0), 0, c.width - (name ? 1 : 0), 5.8), kDash, name ? 7 : 8,
            name ? Qt::AlignLeft : Qt::AlignHCenter, !name);
    band->addLine(QStringLiteral("QRShapeV%1").arg(i), QPointF(c.x, 0), QPointF(c.x, 5.8));
  }
  band->addLine(QStringLiteral("QRShapeVFim"), QPointF(kWidth, 0), QPointF(kWidth, 5.8));
  band->addLine(QStringLiteral("QRShapeBase"), QPointF(0, 5.8), QPointF(kWidth, 5.8));
}

// The observation box is 14 mm high, the dotted cut line sits at 18 mm, and the stub below it ends
// in a heavier rule at 45 mm of the 46 mm band.
void addFooter(Band* band, const DoubleCardHeading& heading) {
  addCell(band, QStringLiteral("QRLabelMsg"), QRectF(0, 1.5, 18, 5), QStringLiteral("Mensagem:"), 8, Qt::AlignLeft,
          true);
  uxa::core::print::addObservation(band, QStringLiteral("qrobs"), QRectF(19, 2, kWidth - 19, 14), heading.observation,
                                   8);
  Line* cut = band->addLine(QStringLiteral("QRShapeCorte"), QPointF(0, 18), QPointF(kWidth, 18));
  cut->setPenStyle(Qt::DotLine);

  // The stub the guardian signs and returns: the pupil, the bimester and the day.
  PupilStrip stub = cardStrip();
  stub.items = {
      {QStringLiteral("RGM:"), 0, 21, 10, QStringLiteral("QRpRGM"), 16, {}, {}, 9, QStringLiteral("QRLabelpRgm")},
      {QStringLiteral("Nome:"), 28, 21, 11, QStringLiteral("QRpNome"), 164, {}, {}, 38, QStringLiteral("QRLabelpNome")},
      {QStringLiteral("Série:"), 0, 28, 10, QStringLiteral("hisnumser"), 8, {}, {}, -1,
       QStringLiteral("QRLabelpSerie")},
      {QStringLiteral("Turma:"), 20, 28, 11, QStringLiteral("QRpTurma"), 6, {}, {}, -1,
       QStringLiteral("QRLabelpTurma")},
      {QStringLiteral("N.o"), 38, 28, 6, QStringLiteral("QRpChamada"), 8, {}, {}, -1, QStringLiteral("QRLabelpNo")},
  };
  addPupilStrip(band, stub);
  // This blank prints only until the header handler overwrites QRpbim with the chosen bimester.
  addCell(band, QStringLiteral("QRpbim"), QRectF(56, 28, 30, 5), QStringLiteral("___º  Bimestre"), 8);
  addCell(band, QStringLiteral("QRLabelData"), QRectF(90, 28, 30, 5), QStringLiteral("____/____/_____"), 8);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelAss"), QRectF(125, 37, 77, 5),
                                 QStringLiteral("Assinatura do responsável"));
  band->addLine(QStringLiteral("QRShapeFim"), QPointF(0, 45), QPointF(kWidth, 45), 0.8);
}

// A name with no label in the report is ignored.
void setText(Report& r, const QString& name, const QString& value) {
  if (Label* l = r.label(name)) l->setText(value);
}

}  // namespace

uxa::core::print::Printable doubleCardDocument(const DoubleCardRun& run, const DoubleCardHeading& heading,
                                               const QDate& printDate) {
  // Shared because Printable::banded takes the rows together with the report.
  auto rows = std::make_shared<DoubleCardRows>();
  rows->run = run;
  for (const DoubleCard& card : rows->run.cards) rows->master.addRow(QVariantList{card.student.rgm});
  // The count reads the holder's copy of the run, not the argument; a master index past the last
  // card gives 0 sub rows.
  rows->lines = std::make_unique<CountedRows>(&rows->master, [run = &rows->run](int card) {
    return card < run->cards.size() ? static_cast<int>(run->cards[card].lines.size()) : 0;
  });

  auto report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
  Report& r = *report;
  r.setPage(PageSetup::legal(Orientation::Portrait, Margins{5, 5, 7, 5}));
  r.setFont(QFont(QStringLiteral("Arial"), 8));
  r.setMaster(&rows->master);
  r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  DoubleCardRows* data = rows.get();
  // Resetting here makes each rendering count sheets from zero.
  r.setBeforePrint([data](Report&) { data->cardsOnSheet = 0; });

  // A full card is 47.9 + 13 × 5.8 + 46 = 169.3 mm, so two take 338.6 mm of the 355.6 mm Legal
  // sheet; this is why kDoubleCardSlots is 13.
  Band* sub = r.addSubDetail(QStringLiteral("QRSubDetail1"), 5.8, rows->lines.get());
  Band* header = sub->addHeader(QStringLiteral("QRBand1"), 47.9);
  Band* footer = sub->addFooter(QStringLiteral("QRBand2"), 46.0);
  addHeader(header, heading);
  addRow(sub);
  addFooter(footer, heading);

  // Two cards to a sheet: the third, fifth... card starts a new sheet.
  header->setBeforePrint([data, bimestre = heading.bimestre](BandEvent& e) {
    const DoubleCard& card = data->run.cards[e.masterRow];
    Report& rep = e.report;
    setText(rep, QStringLiteral("ALUNUMMAT"), card.student.rgm);
    setText(rep, QStringLiteral("ALUNOMALU"), card.student.nome);
    setText(rep, QStringLiteral("QRser"), card.serieCaption);
    setText(rep, QStringLiteral("HISTIPTUR"), card.student.turma);
    setText(rep, QStringLiteral("HISNUMCHA"), card.student.chamada);
    setText(rep, QStringLiteral("qrcur1"), card.course);
    setText(rep, QStringLiteral("ALUNUMra"), card.ra);
    // The footer's stub label is set here because the footer handler fills only the pupil fields;
    // it uses the untrimmed box text.
    setText(rep, QStringLiteral("QRpbim"), bimestre + QStringLiteral(" º Bimestre"));
    // Trace: card 1 sees 0 and card 2 sees 1, so both stay on the sheet. Card 3 sees 2, resets the
    // counter, forces a new page and leaves the counter at 1. The flag is cleared first so it
    // doesn't stick to later cards.
    e.band.setForceNewPage(false);
    if (data->cardsOnSheet == 2) {
      data->cardsOnSheet = 0;
      e.band.setForceNewPage(true);
    }
    ++data->cardsOnSheet;
  });
  sub->setBeforePrint([data](BandEvent& e) {
    // subRow stays below the count that the CountedRows function gave for this card.
    const DoubleCardLine& line = data->run.cards[e.masterRow].lines[e.subRow];
    Report& rep = e.report;
    setText(rep, QStringLiteral("QRmat"), line.subject);
    for (int b = 0; b < 4; ++b) {
      setText(rep, QStringLiteral("b%1n1").arg(b + 1), line.grade[b]);
      setText(rep, QStringLiteral("b%1r1").arg(b + 1), line.recovery[b]);
      setText(rep, QStringLiteral("b%1f1").arg(b + 1), line.absences[b]);
    }
    setText(rep, QStringLiteral("qrma"), line.annual);
    setText(rep, QStringLiteral("qrptf"), line.totalAbsences);
    setText(rep, QStringLiteral("QRrec"), line.examGrade);
    setText(rep, QStringLiteral("QRrf"), line.examAbsences);
    setText(rep, QStringLiteral("QRmf"), line.finalAverage);
    setText(rep, QStringLiteral("qrfim"), line.result);
  });
  footer->setBeforePrint([data](BandEvent& e) {
    const DoubleCard& card = data->run.cards[e.masterRow];
    Report& rep = e.report;
    setText(rep, QStringLiteral("QRpRGM"), card.student.rgm);
    setText(rep, QStringLiteral("QRpNome"), card.student.nome);
    // The stub prints the pupil's raw série code, while the header prints the caption read from
    // the series table.
    setText(rep, QStringLiteral("hisnumser"), card.student.serie);
    setText(rep, QStringLiteral("QRpTurma"), card.student.turma);
    setText(rep, QStringLiteral("QRpChamada"), card.student.chamada);
  });

  uxa::core::print::Printable doc = uxa::core::print::Printable::banded(report, rows);
  doc.setTitle(QStringLiteral("Boletim duplo"))
      .setPreviewName(QStringLiteral("PreviewBoletimDuplo"))
      .setDocumentName(QStringLiteral("boletim-duplo"));
  return doc;
}

}  // namespace uxa::reportcards

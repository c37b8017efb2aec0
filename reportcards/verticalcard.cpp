#include "reportcards/verticalcard.h"

#include <QHash>
#include <memory>

#include "core/courses.h"
#include "core/formatting.h"
#include "core/print/layouts.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "reportcards/horizontalcard.h"
#include "reportcards/pixelcard.h"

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

VerticalCells verticalCells(const GradeEntry& entry) {
  VerticalCells c;
  if (!entry.stored || !entry.grade.isGrade()) return c;
  c.grade = entry.grade.storedText();
  c.absences = QString::number(entry.absences);
  if (entry.recovery.isGrade()) {
    const QString after = uxa::core::notaOuRecuperacao(entry.grade, entry.recovery);
    if (!after.isEmpty()) c.after = after;
  }
  return c;
}

QString verticalCardTitle(const QString& serie) {
  using namespace uxa::core;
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
  const SlotFit fit = fitSlots(cls.subjects, kVerticalSlots);
  for (int r = 0; r < fit.printed.size(); ++r) {
    const CardSubject& s = fit.printed[r];
    card.subjects << s.name;
    for (int b = 0; b < 4; ++b)
      card.cells[r][b] = verticalCells(cls.entry(student.chamada, s.code, QStringLiteral("0%1").arg(b + 1)));
  }
  return card;
}

bool readVerticalCards(const uxa::core::Scope& scope, const QList<RosterPupil>& students, VerticalRun* run,
                       QString* error) {
  run->cards.clear();
  run->leftOut.clear();
  run->letterhead = verticalLetterhead(scope, error);
  if (run->letterhead.isEmpty()) return false;
  QHash<QString, QString> serieNames;
  if (!readSerieNames(scope, &serieNames, error)) return false;
  CardClasses classes(scope, SubjectOrder::Display);
  for (const RosterPupil& s : students) {
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    if (!cls) return false;
    for (const QString& name : fitSlots(cls->subjects, kVerticalSlots).leftOut)
      if (!run->leftOut.contains(name)) run->leftOut << name;
    run->cards << verticalCard(s, serieNames.value(s.serie), *cls);
  }
  return true;
}

QStringList verticalLetterhead(const uxa::core::Scope& scope, QString* error) {
  QStringList address;
  if (!uxa::core::print::readSchoolAddress(scope, &address, error)) return {};
  return QStringList{scope.unitName.trimmed()} + address;
}

namespace {

// The design of the card: pixels of an 861 x 1129 band at zoom 120.
constexpr double kWidth = 858;
constexpr double kSubjectX = 3, kSubjectW = 134;
constexpr double kBimX = 137, kBimW = 94.5;    // per bimester "N" and "F"
constexpr double kFinalX = 515, kFinalW = 68.6;  // five final columns
constexpr double kTableTop = 63, kTableBottom = 516, kHeadBottom = 102;
constexpr double kBoxBottom = 636;
constexpr double kSecondTop = 662, kSecondBottom = 1011, kSecondRowY = 688, kSecondStep = 21, kSecondRowH = 18;
constexpr double kSecondSubjectW = 400, kSecondBimW = (kWidth - kSubjectX - kSecondSubjectW) / 4;

class VerticalReport : public PixelCardReport {
 public:
  VerticalReport(const QList<VerticalCard>& cards, const SchoolHeading& school, const QDate& printDate,
                 const QStringList& letterhead);

 private:
  void fill(const VerticalCard& card);

  QList<VerticalCard> cards_;
  VectorRowSource rows_{QStringList{QStringLiteral("CARD")}};
  Label* title_ = nullptr;
  Label* nome_ = nullptr;
  Label* chamada_ = nullptr;
  Label* serie_ = nullptr;
  std::array<Label*, kVerticalSlots> mat_{}, qrmat_{};
  std::array<std::array<std::array<Label*, 3>, 4>, kVerticalSlots> cells_{};  // [row][bimester][N, F, after]
};

VerticalReport::VerticalReport(const QList<VerticalCard>& cards, const SchoolHeading& school,
                               const QDate& printDate, const QStringList& letterhead)
    : PixelCardReport(std::make_shared<Report>(QStringLiteral("QuickRep1"))), cards_(cards) {
  Report& r = *report;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 5, 10, 10}));
  r.setZoom(120);
  r.setFont(QFont(QStringLiteral("Verdana"), 8));
  r.setPrintIfEmpty(true);
  r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  for (int i = 0; i < cards_.size(); ++i) rows_.addRow(QVariantList{i});
  r.setMaster(&rows_);
  const Qt::Alignment center = Qt::AlignHCenter;
  const QColor navy(0, 0, 128);

  // The letterhead: logo, the unit's lines, a rule of width 2.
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
  addSchoolHeading(header, {lines.value(0), school.logo, {}, {lines.value(1), lines.value(2)}}, heading);
  hline(header, QStringLiteral("QRShape1"), 0, kWidth, 143, r.px(2));

  Band* band = r.addBand(BandType::Detail, QStringLiteral("QRBand3"), 248.9);
  title_ = label(band, QStringLiteral("qrlcur"), 0, 1, kWidth, 24, kDash, 12, true, center);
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

  // First table: grade and absences of each bimester.
  band->addFrame(QStringLiteral("QRShape2"), r.pxRect(0, kTableTop, kWidth, kTableBottom - kTableTop));
  Label* subjectHead = label(band, QStringLiteral("QRLabel4"), kSubjectX, 65, kSubjectW - 3, 37,
                             QStringLiteral("Componentes Curriculares"), 8, true, center);
  subjectHead->setWordWrap(true);
  for (int b = 1; b <= 4; ++b) {
    const double x = kBimX + (b - 1) * kBimW;
    vline(band, QStringLiteral("QRLinhaBim%1").arg(b), x, kTableTop, kTableBottom);
    vline(band, QStringLiteral("QRLinhaNF%1").arg(b), x + kBimW / 2, 84, kTableBottom, 0.1);
    label(band, QStringLiteral("QRBim%1").arg(b), x, 65, kBimW, 18, QStringLiteral("%1º BIM.").arg(b), 8, true,
          center);
    hline(band, QStringLiteral("QRLinhaBimTit%1").arg(b), x, x + kBimW, 84, 0.1);
    label(band, QStringLiteral("QRN%1").arg(b), x, 85, kBimW / 2, 17, QStringLiteral("N"), 8, true, center);
    label(band, QStringLiteral("QRF%1").arg(b), x + kBimW / 2, 85, kBimW / 2, 17, QStringLiteral("F"), 8, true,
          center);
  }
  const QString finals[] = {QStringLiteral("Média Anual"), QStringLiteral("Exame"), QStringLiteral("Média Final"),
                            QStringLiteral("Recuperar"), QStringLiteral("Média Anual")};
  for (int k = 0; k < 5; ++k) {
    const double x = kFinalX + k * kFinalW;
    vline(band, QStringLiteral("QRLinhaFinal%1").arg(k + 1), x, kTableTop, kTableBottom);
    Label* l = label(band, QStringLiteral("QRFinal%1").arg(k + 1), x + 1, 65, kFinalW - 2, 37, finals[k], 7, true,
                     center);
    l->setWordWrap(true);
  }
  hline(band, QStringLiteral("QRLinhaTitulo"), 0, kWidth, kHeadBottom + 2);
  const QString finalNames[] = {QStringLiteral("ma"), QStringLiteral("exa"), QStringLiteral("mf"),
                                QStringLiteral("rec"), QStringLiteral("mma")};
  // The rows of the first table in mm: subject, N and F of each bimester, the five finals.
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
  SubjectGrid finalCells = grid;
  finalCells.periods = 5;
  finalCells.cellsPerPeriod = 1;
  finalCells.periodLeft = 113.5503;
  finalCells.cellWidth = 15.1253;
  constexpr double kRuleAbove = 0.8819, kWidthMm = 189.1771;
  for (int row = 0; row < kVerticalSlots; ++row) {
    const QString n = QString::number(row + 1);
    if (row > 0) {
      const double y = grid.rowY(row) - kRuleAbove;
      band->addLine(QStringLiteral("QRLinhaNota") + n, QPointF(0, y), QPointF(kWidthMm, y), 0.1);
    }
    mat_[row] = addCell(band, QStringLiteral("mat") + n, grid.subjectBox(row), kDash, 7);
    for (int b = 0; b < 4; ++b) {
      const QString bim = QString::number(b + 1);
      cells_[row][b][0] = addCell(band, QStringLiteral("n%1b%2").arg(n, bim), grid.cellBox(row, b, 0), kDash, 8, center);
      cells_[row][b][1] = addCell(band, QStringLiteral("n%1f%2").arg(n, bim), grid.cellBox(row, b, 1), kDash, 8, center);
    }
    for (int k = 0; k < 5; ++k) addCell(band, finalNames[k] + n, finalCells.cellBox(row, k, 0), kDash, 8, center);
  }

  // The guardian's signatures and the result box.
  band->addFrame(QStringLiteral("QRShape3"), r.pxRect(0, kTableBottom, kWidth, kBoxBottom - kTableBottom));
  label(band, QStringLiteral("QRLabel5"), 6, 520, 560, 16,
        QStringLiteral("DECLARO HAVER TOMADO CONHECIMENTO DAS NOTAS OBTIDAS"), 7, true);
  for (int b = 1; b <= 4; ++b) {
    const double y = 540 + (b - 1) * 20;
    label(band, QStringLiteral("QRLabelAss%1").arg(b), 6, y, 56, 16, QStringLiteral("%1º BIM.").arg(b), 7);
    hline(band, QStringLiteral("QRLinhaAss%1").arg(b), 64, 560, y + 15, 0.1);
  }
  label(band, QStringLiteral("QRLabel6"), 64, 618, 496, 16, QStringLiteral("ASSINATURA DO PAI OU RESPONSÁVEL"), 7,
        false, center);
  band->addFrame(QStringLiteral("QRShape4"), r.pxRect(580, 522, 270, 108));
  label(band, QStringLiteral("QRLabel7"), 588, 526, 120, 16, QStringLiteral("RESULTADO:"), 8, true);
  for (int k = 1; k <= 3; ++k) hline(band, QStringLiteral("QRLinhaRes%1").arg(k), 588, 842, 546 + k * 20, 0.1);

  // Second table: the grades after the recovery exams.
  label(band, QStringLiteral("QRLabel8"), kSubjectX, 638, kWidth, 20, QStringLiteral("MÉDIAS OBTIDAS APÓS A  R.P."),
        9, true);
  band->addFrame(QStringLiteral("QRShape5"), r.pxRect(0, kSecondTop, kWidth, kSecondBottom - kSecondTop));
  label(band, QStringLiteral("QRLabel9"), kSubjectX, 665, kSecondSubjectW - 3, 18,
        QStringLiteral("COMPONENTES CURRICULARES"), 8, true);
  hline(band, QStringLiteral("QRLinhaRP"), 0, kWidth, 684);
  for (int b = 1; b <= 4; ++b) {
    const double x = kSubjectX + kSecondSubjectW + (b - 1) * kSecondBimW;
    vline(band, QStringLiteral("QRLinhaRPBim%1").arg(b), x, kSecondTop, kSecondBottom);
    label(band, QStringLiteral("QRRPBim%1").arg(b), x, 665, kSecondBimW, 18, QStringLiteral("%1º BIM.").arg(b), 8,
          true, center);
  }
  for (int row = 1; row <= kVerticalSlots; ++row) {
    const double y = kSecondRowY + (row - 1) * kSecondStep;
    if (row > 1) hline(band, QStringLiteral("QRLinhaRP%1").arg(row), 0, kWidth, y - 2, 0.1);
    qrmat_[row - 1] =
        label(band, QStringLiteral("qrmat%1").arg(row), kSubjectX, y, kSecondSubjectW - 4, kSecondRowH, kDash, 7);
    for (int b = 1; b <= 4; ++b)
      cells_[row - 1][b - 1][2] = label(band, QStringLiteral("n%1mb%2").arg(row).arg(b),
                                        kSubjectX + kSecondSubjectW + (b - 1) * kSecondBimW, y, kSecondBimW,
                                        kSecondRowH, kDash, 8, false, center);
  }

  // Foot: the guardian signs each bimester.
  for (int b = 1; b <= 4; ++b) {
    const double x = (b - 1) * (kWidth / 4);
    hline(band, QStringLiteral("QRLinhaPe%1").arg(b), x + 10, x + kWidth / 4 - 10, 1060, 0.1);
    label(band, QStringLiteral("QRLabelPe%1").arg(b), x, 1062, kWidth / 4, 16, QStringLiteral("%1º Bim.").arg(b), 7,
          false, center);
  }
  label(band, QStringLiteral("QRLabel10"), 0, 1084, kWidth, 16, QStringLiteral("ASSINATURA DO PAI OU RESPONSÁVEL"), 7,
        true, center);

  band->setBeforePrint([this](BandEvent& e) {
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
  serie_->setText(card.serieName + card.turma);
  for (int row = 0; row < kVerticalSlots; ++row) {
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
  auto owner = std::make_shared<VerticalReport>(cards, school, printDate, letterhead);
  Printable doc = Printable::banded(owner->report, owner);
  doc.setTitle(QStringLiteral("BOLETIM ESCOLAR"))
      .setPreviewName(QStringLiteral("PreviewBoletimVertical"))
      .setDocumentName(QStringLiteral("boletim-vertical"));
  return doc;
}

}  // namespace uxa::reportcards

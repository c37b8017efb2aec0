/*
 * Builds the parts both chart cards share. readCardPupils joins a selection's roster with each
 * pupil's série description and the council approvals, fillPupilRows turns those pupils into the
 * master rows, and CountedRows gives each master row its count of subject rows.
 * ChartCardReport::setUp wires the page, master rows and sub-detail with its header and footer.
 * The card then adds its elements to those bands. Only after that can findElements look the
 * elements up by name, and setHeader and setLine write through the pointers it finds, so the order
 * is setUp, band building, findElements.
 */
#include "reportcards/chartcardparts.h"

#include <QHash>
#include <QSet>

#include "core/courses.h"
#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "platform/report/chart.h"
#include "platform/report/elements.h"
#include "reportcards/resultline.h"

namespace uxa::reportcards {

using namespace uxa::report;

bool readCardPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                    QList<CardPupil>* pupils, QString* error) {
  // Cleared first, so a failed read or an empty roster leaves no pupils from an earlier run;
  // appending happens only after every read succeeds.
  pupils->clear();
  uxa::roster::RosterQuery query;
  query.selection = selection;
  QList<uxa::roster::RosterPupil> students;
  if (!uxa::roster::readRoster(scope, query, &students, error)) return false;
  // An empty roster returns true without reading séries or council approvals: no pupils and no
  // error.
  if (students.isEmpty()) return true;
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  QSet<QString> council;
  if (!readCouncilApprovals(scope, &council, error)) return false;
  // Pupils keep the roster's order; council is true only when the pupil's rgm is in the approval
  // set.
  for (const auto& s : students) pupils->append({s, series.find(s.serie).name, council.contains(s.rgm)});
  return true;
}

QString courseName(const QString& serie, bool strip) {
  using namespace uxa::core;
  // The série is trimmed and uppercased before the lookup, so " 1s" and "1S" give the same course;
  // `strip` picks the Title style, otherwise ShortTitle.
  return courseText(serie.trimmed().toUpper(), SerieList::CardsNormal,
                    strip ? CourseStyle::Title : CourseStyle::ShortTitle);
}

int bimesterChoice(const QString& text) {
  const QString t = text.trimmed();
  // Only a single character from '1' to '5' passes: " 3 " trims to "3" and returns 3, while "6",
  // "12", "a" or an empty text return 0.
  if (t.size() != 1 || t[0] < QLatin1Char('1') || t[0] > QLatin1Char('5')) return 0;
  return t[0].digitValue();
}

QString oneDecimal(uxa::core::Decimal value) { return uxa::core::formatNumber(value, u"#0.0"); }

void fillPupilRows(const QList<CardPupil>& pupils, VectorRowSource* rows) {
  rows->setFields({QStringLiteral("ALUNUMMAT"), QStringLiteral("ALUNOMALU"), QStringLiteral("CLADESSER"),
                   QStringLiteral("HISNUMSER"), QStringLiteral("HISTIPTUR"), QStringLiteral("HISNUMCHA")});
  rows->clear();
  for (const CardPupil& p : pupils)
    rows->addRow(QVariantList{p.student.rgm, p.student.nome, p.serieName, p.student.serie, p.student.turma,
                              p.student.chamada});
}

uxa::core::print::ColumnTable fourBimesterTable(const FourBimesterTable& layout) {
  using uxa::core::print::cellColumn;
  uxa::core::print::ColumnTable t;
  // No gap, so neighbouring cells share their frame lines.
  t.gapMm = 0;
  t.columns << cellColumn(QString(), QStringLiteral("Disciplinas"), QStringLiteral("QRmat"), layout.subjectWidth,
                          Qt::AlignLeft, false);
  // Each cell name gets the bimester number. With three cells per bimester the table has 1 + 4×3 +
  // 5 = 18 columns, and "b%1n1" becomes b1n1 to b4n1 under "1º Bimestre" to "4º Bimestre";
  // findElements looks for these names.
  for (int b = 1; b <= 4; ++b) {
    const QString group = QStringLiteral("%1º Bimestre").arg(b);
    for (const BimesterCell& c : layout.cells)
      t.columns << cellColumn(group, c.head, c.name.arg(b), c.widthMm, c.alignment, c.bold);
  }
  // closingWidths is read in the order annual average, total absences, recovery, final average,
  // result.
  const std::array<double, 5>& w = layout.closingWidths;
  t.columns << cellColumn(QString(), QStringLiteral("Média\nanual"), QStringLiteral("qrma"), w[0], Qt::AlignRight, true)
            << cellColumn(QString(), QStringLiteral("Total\nFaltas"), QStringLiteral("qrptf"), w[1], Qt::AlignHCenter, true)
            << cellColumn(QString(), layout.recoveryHead, QStringLiteral("re1"), w[2], Qt::AlignRight, true)
            << cellColumn(QString(), layout.finalHead, QStringLiteral("qrmf"), w[3], Qt::AlignRight, true)
            << cellColumn(QString(), QStringLiteral("Result.\nfinal"), QStringLiteral("qrfim"), w[4], Qt::AlignHCenter, true);
  return t;
}

int CountedRows::rowCount() const {
  const int master = master_->currentRow();
  // Before the master row is first moved (currentRow -1) the sub-detail has no rows. Otherwise
  // count_ is asked on each call, so the count follows the pupil being printed.
  return master < 0 ? 0 : count_(master);
}

bool CountedRows::moveTo(int row) {
  // Out-of-range moves fail and leave current_ unchanged; when rowCount is 0, every move fails.
  if (row < 0 || row >= rowCount()) return false;
  current_ = row;
  return true;
}

Label* addCaption(Band* band, const QString& name, const QRectF& rect, const QString& text, double size, bool bold) {
  Label* l = band->addLabel(name, rect, text);
  l->setFontSize(size);
  l->setBold(bold);
  return l;
}

void addPupilLines(Band* band, double width, double titleY) {
  using uxa::core::print::PupilField;
  using uxa::core::print::pupilCaption;
  uxa::core::print::PupilStrip strip;
  strip.captionSize = 9;
  strip.valueSize = 9;
  strip.captionBold = false;
  strip.valueBold = true;
  // The year and bimester labels overlap their captions' boxes as the card was drawn.
  strip.items = {
      {QStringLiteral("Ano letivo:"), 0, 20, 22, QStringLiteral("qrano"), 12, {}, {}, 20},
      {QStringLiteral("-"), 32, 20, 4},
      {{}, 36, 20, 0, QStringLiteral("qrbim"), 8},
      {QStringLiteral("Bimestre"), 44, 20, 20},
      {pupilCaption(PupilField::Rgm), 0, 26, 10, {}, 18, QStringLiteral("ALUNUMMAT")},
      {pupilCaption(PupilField::Name), 30, 26, 26, {}, 140, QStringLiteral("ALUNOMALU")},
      {pupilCaption(PupilField::Serie), 0, 32, 12, {}, 60, QStringLiteral("CLADESSER")},
      {pupilCaption(PupilField::Turma), 74, 32, 13, {}, 8, QStringLiteral("HISTIPTUR")},
      {pupilCaption(PupilField::Number), 97, 32, 8, {}, 10, QStringLiteral("HISNUMCHA")},
      {pupilCaption(PupilField::Course), 118, 32, 12, QStringLiteral("qrcur1"), 66},
  };
  uxa::core::print::addPupilStrip(band, strip);
  uxa::core::print::addTitle(band, QStringLiteral("QRLabel3"), QRectF(0, titleY, width, 6),
                             QStringLiteral("BOLETIM DE NOTAS E FALTAS"), 12);
}

ChartCardReport::Bands ChartCardReport::setUp(const QList<CardPupil>& cardPupils,
                                              std::function<int(int masterRow)> subjectCount, double rightMargin,
                                              double rowHeight, double headerHeight, double footerHeight) {
  // subjects keeps a pointer to `pupils`, so this object must stay at one address while the report
  // runs.
  fillPupilRows(cardPupils, &pupils);
  subjects = std::make_unique<CountedRows>(&pupils, std::move(subjectCount));
  report.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 7, rightMargin}));
  report.setFont(QFont(QStringLiteral("Arial"), 9));
  report.setMaster(&pupils);
  Bands bands;
  // The header and footer are attached to the sub-detail band, not to the report itself.
  bands.rows = report.addSubDetail(QStringLiteral("QRSubDetail1"), rowHeight, subjects.get());
  bands.header = bands.rows->addHeader(QStringLiteral("QRBand1"), headerHeight);
  bands.footer = bands.rows->addFooter(QStringLiteral("QRBand2"), footerHeight);
  return bands;
}

void ChartCardReport::findElements() {
  // These names are the ones that addPupilLines, fourBimesterTable and the card's own footer
  // (QRRES, QRChart1) give their elements.
  qrano = report.label(QStringLiteral("qrano"));
  qrbim = report.label(QStringLiteral("qrbim"));
  qrcur1 = report.label(QStringLiteral("qrcur1"));
  qrmat = report.label(QStringLiteral("QRmat"));
  qrma = report.label(QStringLiteral("qrma"));
  qrptf = report.label(QStringLiteral("qrptf"));
  re1 = report.label(QStringLiteral("re1"));
  qrmf = report.label(QStringLiteral("qrmf"));
  qrfim = report.label(QStringLiteral("qrfim"));
  qrres = report.label(QStringLiteral("QRRES"));
  for (int b = 0; b < 4; ++b) {
    // b is 0-based but the names are 1-based: grades[0] is b1n1 and absences[0] is b1f1.
    grades[b] = report.label(QStringLiteral("b%1n1").arg(b + 1));
    absences[b] = report.label(QStringLiteral("b%1f1").arg(b + 1));
  }
  chart = report.element<BarChart>(QStringLiteral("QRChart1"));
}

void ChartCardReport::setHeader(const QString& year, int bimester, const CardPupil& pupil) {
  qrano->setText(year);
  // A bimester choice of 5 prints "5º".
  qrbim->setText(QString::number(bimester) + QStringLiteral("º"));
  // `strip` is left at false here, so the header shows the ShortTitle style.
  qrcur1->setText(courseName(pupil.student.serie));
}

}  // namespace uxa::reportcards

/*
 * Builds the final-results minutes of one class ("ATA DE RESULTADOS FINAIS"). readFinalMinutes
 * checks the typed cut-off year, then reads the class's pupils through the roster, the série's
 * names, the class's subjects and each pupil's year conclusion, and turns them into
 * FinalMinutesRows holding one row of printed cells per pupil. finalMinutesDocument lays those
 * rows out as a banded report through FinalMinutesReport, which owns the rows, a row source of
 * roll numbers and the report; its band callbacks look pupils up by master row. The verso flag
 * prints the back of the sheet: no page header, no roll numbers or names, no averages, and the
 * closing statement with its signatures.
 */
#include "documents/finalminutes.h"

#include <QHash>
#include <QRegularExpression>
#include <memory>

#include "core/print/builders.h"
#include "documents/classsheets.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::documents {

using uxa::academic::CardClass;
using uxa::academic::CardSubject;
using uxa::core::Decimal;
using uxa::core::Media;
using namespace uxa::report;

// Concluded is tested before retained, so a conclusion that answers both prints "A"; anything that
// is neither concluded, retained nor a transfer prints an empty result.
QString finalMinutesResult(const uxa::academic::YearConclusion& year) {
  using uxa::academic::Conclusion;
  if (year.concluded()) return QStringLiteral("A");
  if (year.retained()) return QStringLiteral("R");
  // A pupil who left during the year (by the rule's own date, whatever cut-off was typed) is "T".
  if (year.kind == Conclusion::Left) return QStringLiteral("T");
  if (year.kind == Conclusion::Stored && year.situation == QLatin1String("T")) return QStringLiteral("T");
  return QString();
}

// Returns one Media per subject, in the order of `subjects`; a subject whose final mean is not yet
// there gets a default Media.
QList<Media> finalAverages(const CardClass& cls, const uxa::academic::PupilSeat& seat,
                          const QList<CardSubject>& subjects) {
  QList<Media> averages;
  // A subject without its final mean (bimesters still to come) prints "-".
  for (const CardSubject& s : subjects) {
    const uxa::academic::SubjectFinal final = uxa::academic::subjectFinal(cls, seat, s);
    averages << (final.has ? final.mean : Media());
  }
  return averages;
}

// Lays out kFinalColumns cells: one per average, the result in the cell right after the averages,
// and "T" in the last column for a pupil who left. The number of averages must stay below
// kFinalColumns, because cells[n] is written. Example: averages 7.5, "-" and 0 with result "A"
// give "7.5", "-", "-", "A", and the remaining cells stay empty. A pupil who left gets "-" in
// every average cell, no result and "T" last. The back returns only that "T".
QStringList finalCells(const QList<Media>& averages, bool leftBefore, bool verso, const QString& result) {
  QStringList cells(kFinalColumns);
  if (leftBefore) cells[kFinalColumns - 1] = QStringLiteral("T");
  if (verso) return cells;
  const int n = averages.size();
  for (int k = 0; k < n; ++k) {
    // "-" and "D" are no average: they print "-".
    const Decimal value = averages[k].kind() == Media::Kind::Value ? *averages[k].value() : Decimal();
    cells[k] = QStringLiteral("-");
    if (!leftBefore && value > Decimal()) cells[k] = averages[k].printed();
  }
  // A pupil who left during the year has no result: the mark is his.
  if (!leftBefore) cells[n] = result;
  return cells;
}

// Three lines of the minutes' opening text, dated the twenty-second of December of `year`, naming
// the série, class, period and course.
QStringList openingLines(const QString& year, const QString& serieName, const QString& turma, const QString& periodo,
                         const QString& course) {
  return {QStringLiteral("Aos vinte e dois do mês de Dezembro de ") + year +
              QStringLiteral(", terminou-se o processo de apuração dos conceitos finais e avaliação global"),
          QStringLiteral("dos alunos da ") + serieName + QStringLiteral(" serie Turma ") + turma +
              QStringLiteral(" do turno ") + periodo + QStringLiteral(" do curso ") + course +
              QStringLiteral(" deste estabelecimento com os "),
          QStringLiteral("seguintes resultados.")};
}

// Builds a legend entry such as "MAT= Matemática", cut to 30 characters so it fits the legend
// memo.
QString legendLine(const QString& shortName, const QString& name) {
  return (shortName + QStringLiteral("= ") + name).left(30);
}

QString invalidCutYearMessage(const QString& text) {
  return QStringLiteral("O ano \"%1\" não é válido para a data de transferência.").arg(text.trimmed());
}

bool readFinalMinutes(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      const QString& cutYear, bool verso, FinalMinutesRows* rows, QString* error) {
  *rows = FinalMinutesRows();
  // The cut-off year is checked before anything is read: a text that is no
  // year would stop the minutes at the first transferred pupil.
  static const QRegularExpression yearPattern(QStringLiteral("^\\d{4}$"));
  // Trimmed, "2009 " passes, while "09" or "2009a" is refused before rows holds anything but its
  // reset.
  if (!yearPattern.match(cutYear.trimmed()).hasMatch()) {
    if (error) *error = invalidCutYearMessage(cutYear);
    return false;
  }
  rows->verso = verso;
  rows->school = scope.unitName;
  rows->logo = scope.logo;
  rows->year = scope.year;
  rows->serie = selection.serie.trimmed();
  rows->turma = selection.turma.trimmed();

  uxa::roster::RosterQuery query;
  query.selection = selection;
  // Forces the class choice, so only the selected série and class are read, whatever the caller's
  // selection asked for.
  query.selection.choice = uxa::roster::Choice::Turma;
  // Adds the period type for the opening, the nine-year flag for the série line, and the columns
  // the conclusion rule reads.
  query.extraColumns = QStringList{QStringLiteral("H.HISTIPPER"), QStringLiteral("A.ALUNUM9S")} +
                       uxa::academic::YearConclusions::columns();
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;

  QHash<QString, uxa::academic::SerieNames> names;
  if (!uxa::academic::readSerieNames(scope, rows->serie, &names, error)) return false;
  // A série missing from the names read gives default, empty names rather than a failure.
  const uxa::academic::SerieNames serieNames = names.value(rows->serie);

  uxa::academic::CardClasses classes(scope, uxa::academic::SubjectOrder::Stored);
  const CardClass* cls = classes.find(rows->serie, rows->turma, error);
  // find reports its own error through `error`, so a missing class stops the minutes here.
  if (!cls) return false;
  // Only the subjects that fit the kFinalSubjects slots get a column and a legend entry; the ones
  // left out are kept in rows->leftOut.
  const uxa::academic::SlotFit fit = uxa::academic::fitSlots(cls->subjects, kFinalSubjects);
  rows->leftOut = fit.leftOut;
  for (const CardSubject& s : fit.printed) {
    rows->subjects << s.shortName;
    rows->legend << legendLine(s.shortName, s.name);
  }

  uxa::academic::YearConclusions years(scope);
  for (const uxa::roster::RosterPupil& p : pupils) {
    const QList<Media> averages = finalAverages(*cls, {p.chamada, p.rgm}, fit.printed);
    const bool nineYears = p.text(QStringLiteral("A.ALUNUM9S")) == QLatin1String("S");
    FinalMinutesPupil pupil;
    pupil.chamada = p.chamada;
    pupil.nome = p.nome;
    // A nine-year name is joined to the class letter with no space; the other name takes a space.
    pupil.serieLine = nineYears ? serieNames.nineYearName + p.turma : serieNames.name + QLatin1Char(' ') + p.turma;
    // Who left and who concluded are the rule's, whatever cut-off year was
    // typed, so the row never contradicts the certificate or the transcript.
    uxa::academic::YearConclusion year;
    if (!years.conclusionOf(p, *cls, &year, error)) return false;
    const bool left = year.kind == uxa::academic::Conclusion::Left;
    // A pupil who left is given no result string, so finalCells prints only its "T" mark for him.
    pupil.cells = finalCells(averages, left, verso, left ? QString() : finalMinutesResult(year));
    rows->pupils.append(pupil);
  }
  // The period is taken from the first pupil, so a class with no pupils gets no opening lines.
  if (!pupils.isEmpty())
    rows->opening = openingLines(scope.year, serieNames.name, rows->turma,
                                 pupils.first().text(QStringLiteral("H.HISTIPPER")), classCourse(rows->serie));
  return true;
}

// ---------------------------------------------------------------------------
// The document

namespace {

constexpr double kWidth = 190;
constexpr double kNumberWidth = 8;
constexpr double kNameWidth = 62;
// Numbers, name and the kFinalColumns cells share the 190 width, so each cell is (190 - 8 - 62) /
// kFinalColumns wide.
constexpr double kCellWidth = (kWidth - kNumberWidth - kNameWidth) / kFinalColumns;
constexpr double kRowHeight = 5.5;
constexpr double kHeadHeight = 8;

// Cell 0 starts at 70, right after the number and name columns.
double cellX(int k) { return kNumberWidth + kNameWidth + k * kCellWidth; }

// Cell labels B1M1..B1M13, b1m14, b1m15 and QRres in column 16.
QString finalCellName(int k) { return k == kFinalColumns ? QStringLiteral("QRres") : cellName(k); }

QStringList closingStatement() {
  // The run of 61 underscores leaves a blank for the secretary's name to be written in by hand.
  return {QString(), QStringLiteral("É , para constar, ") + QString(61, QLatin1Char('_')), QString(),
          QStringLiteral("Secretário lavrei a presente ata que vai assinada pelo Supervisor Pedagógico e pelo "
                         "Diretor do Estalecimento .")};
}

class FinalMinutesReport {
 public:
  FinalMinutesReport(const FinalMinutesRows& rows, const QDate& printDate);
  Report& report() { return report_; }

 private:
  void addHeader();
  void addColumnHeader();
  void addGroup();
  void addDetail();
  // Returns null for a master row outside the pupils, which the callbacks take as nothing to
  // print.
  const FinalMinutesPupil* pupil(int row) const {
    return row >= 0 && row < rows_.pupils.size() ? &rows_.pupils[row] : nullptr;
  }

  // Declared in this order so rows_ is copied before master_ and report_ are built from it in the
  // constructor body.
  FinalMinutesRows rows_;
  VectorRowSource master_;
  Report report_;
};

FinalMinutesReport::FinalMinutesReport(const FinalMinutesRows& rows, const QDate& printDate) : rows_(rows) {
  QStringList chamadas;
  for (const FinalMinutesPupil& p : rows_.pupils) chamadas << p.chamada;
  // The roll numbers become the rows of master_; the bands are added only after startMinutesReport
  // has set up the report.
  startMinutesReport(report_, master_, rows_.turma, chamadas, printDate);
  addHeader();
  addColumnHeader();
  addGroup();
  addDetail();
  // Moves to the first row only when there is one; with no pupils the source is left where it is.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

// The front's page header; the back has none.
void FinalMinutesReport::addHeader() {
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBh1"), 22);
  // The header band is always built but is switched off for the back.
  header->setEnabled(!rows_.verso);
  ClassHeading heading;
  heading.school = rows_.school;
  heading.logo = rows_.logo;
  heading.logoBox = QRectF(0, 0, 22, 16);
  heading.nameName = QStringLiteral("QRLabel1");
  heading.caption = QStringLiteral("ATA DE RESULTADOS FINAIS");
  heading.captionName = QStringLiteral("qrano");
  heading.captionY = 8;
  addClassHeading(header, kWidth, heading)->setUnderline(true);
  Label* ser = header->addLabel(QStringLiteral("qrser"), QRectF(0, 14, kWidth, 5));
  ser->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  // The callback captures this; finalMinutesDocument keeps this object alive for as long as the
  // report exists.
  header->setBeforePrint([this](BandEvent& e) {
    const FinalMinutesPupil* p = pupil(e.masterRow);
    e.report.label(QStringLiteral("qrser"))->setText(p ? p->serieLine : QString());
  });
}

// Headings over the subjects and "Obs" over the column after them; boxes
// for those columns only.
void FinalMinutesReport::addColumnHeader() {
  Band* band = report_.addBand(BandType::ColumnHeader, QStringLiteral("QRBand3"), kHeadHeight);
  addPupilHeads(band, kNumberWidth, kNameWidth, kHeadHeight, false);
  const int n = rows_.subjects.size();
  for (int k = 0; k < kFinalColumns; ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kHeadHeight);
    // Boxes are drawn for the subject columns and the "Obs" column right after them (k <= n); the
    // later columns have no box and no text.
    Label* l = addBoxedCell(band, headingName(k + 1), box, k <= n);
    l->setText(k < n ? rows_.subjects[k] : k == n ? QStringLiteral("Obs") : QString());
    l->setFontSize(7);
  }
}

// The legend of the abbreviations, a signature line, and on the back the
// closing statement with the directors' signatures.
void FinalMinutesReport::addGroup() {
  // Grouped on HISTIPTUR with a forced new page; the footer closes each group.
  Band* group = report_.addGroup(QStringLiteral("QRGroup1"), 0, Report::fieldsKey({QStringLiteral("HISTIPTUR")}));
  group->setForceNewPage(true);
  Band* footer = group->addFooter(QStringLiteral("QRBf1"), 96);
  // The legend is split into its first six entries and the rest, each memo led by a blank line.
  const QStringList first = QStringList{QStringLiteral(" ")} + rows_.legend.mid(0, 6);
  const QStringList second = QStringList{QStringLiteral(" ")} + rows_.legend.mid(6);
  uxa::core::print::addObservation(footer, QStringLiteral("QRMMAT"), QRectF(0, 0, 90, 30), first.join(u'\n'), 7);
  uxa::core::print::addObservation(footer, QStringLiteral("QRMMAT2"), QRectF(95, 0, 95, 40), second.join(u'\n'), 7);
  footer->addLine(QStringLiteral("QRShapeAssinatura"), QPointF(0, 46), QPointF(80, 46));
  Memo* closing = uxa::core::print::addObservation(footer, QStringLiteral("QRM2"), QRectF(0, 50, kWidth, 24),
                                                   closingStatement().join(u'\n'), 8);
  closing->setEnabled(rows_.verso);
  const struct {
    const char* name;
    double x;
    const char* caption;
  } signatures[] = {{"QRLabelDiretorPedagogico", 10, "Diretor Pedagógico"}, {"QRLabelDiretor", 110, "Diretor"}};
  for (const auto& s : signatures) {
    Label* l = uxa::core::print::addSignature(footer, QLatin1String(s.name), QRectF(s.x, 86, 70, 5),
                                              QString::fromUtf8(s.caption));
    l->setEnabled(rows_.verso);
    // The signature's line is found by its name plus "Linha", hidden on the front and drawn
    // dashed.
    footer->element(QLatin1String(s.name) + QStringLiteral("Linha"))->setEnabled(rows_.verso);
    if (auto* line = qobject_cast<Line*>(footer->element(QLatin1String(s.name) + QStringLiteral("Linha"))))
      line->setPenStyle(Qt::DashLine);
  }
}

void FinalMinutesReport::addDetail() {
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand1"), kRowHeight);
  addPupilCells(band, kNumberWidth, kNameWidth, kRowHeight, QStringLiteral("QRDBchama"), QStringLiteral("QRdBnome"));
  // The back of the sheet leaves the roll numbers and names to the front.
  band->element(QStringLiteral("QRDBchama"))->setEnabled(!rows_.verso);
  band->element(QStringLiteral("QRdBnome"))->setEnabled(!rows_.verso);
  const int n = rows_.subjects.size();
  for (int k = 0; k < kFinalColumns; ++k) {
    const QRectF box(cellX(k), 0, kCellWidth, kRowHeight);
    // Cell names are 1-based, so column kFinalColumns takes the name "QRres" through
    // finalCellName.
    addBoxedCell(band, finalCellName(k + 1), box, k <= n);
  }
  band->setBeforePrint([this](BandEvent& e) {
    const FinalMinutesPupil* p = pupil(e.masterRow);
    // A master row with no pupil behind it prints no detail line at all.
    if (!p) {
      e.print = false;
      return;
    }
    e.report.label(QStringLiteral("QRDBchama"))->setText(p->chamada);
    e.report.label(QStringLiteral("QRdBnome"))->setText(p->nome);
    for (int k = 0; k < kFinalColumns; ++k) e.report.label(finalCellName(k + 1))->setText(p->cells.value(k));
  });
}

}  // namespace

uxa::core::print::Printable finalMinutesDocument(const FinalMinutesRows& rows, const QDate& printDate) {
  auto doc = std::make_shared<FinalMinutesReport>(rows, printDate);
  // The aliasing shared_ptr points at the Report but shares ownership of the whole
  // FinalMinutesReport, so the rows and row source the band callbacks use live as long as the
  // report does.
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(QStringLiteral("Ata de Resultados Finais"))
      .setPreviewName(QStringLiteral("PreviewAtaResultados"))
      .setDocumentName(rows.verso ? QStringLiteral("ata-resultados-verso") : QStringLiteral("ata-resultados"))
      .setClassOf(rows.serie, rows.turma);
  return printable;
}

}  // namespace uxa::documents

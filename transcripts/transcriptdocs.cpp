/*
 * Turns a pupil's record into a printable transcript. TranscriptPageReader::read reads the
 * particulars and transcript, settles the situation letter of the years taken at this school,
 * reads the unit's subjects, place and address once per reader, and passes them with the form's
 * inputs to composeTranscriptPage; transcriptDocument then lays the page out in a
 * TranscriptReport, one layout per course, at fixed millimetre positions with fixed cell names.
 * The reader keeps its unit data and per-year decisions between calls, so one reader can serve
 * many pupils, while readTranscriptPage makes a new one each time. Remark files are read and
 * written as Windows-1252 text.
 */
#include "transcripts/transcriptdocs.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <memory>

#include "academic/carddata.h"
#include "core/codelengths.h"
#include "core/formatting.h"
#include "core/numbers.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/school/calendar.h"
#include "platform/db/sql.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"
#include "core/textfiles.h"

namespace uxa::transcripts {

using namespace uxa::report;

// ---------------------------------------------------------------------------
// Reading and composing

namespace {

// Column order is what readParticulars reads by index, from 0 the name to 10 the certificate book;
// the parameters are the unit and the number.
const char* const kParticulars =
    "SELECT ALUNOMALU, ALUNUMRA, ALUDATNAS, ALUTIPNAT, ALUTIPEST, ALUNUMRG, ALUESTRG, ALUDATRG, ALUNUMCN, ALUFOLCN, "
    "ALULIVCN FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?";

// Fills a local record and copies it out only on success, so a failed query leaves out untouched.
// The number is kept even when nobody is found; found turns true only when a row comes back. A
// number too long for its column skips the query and succeeds with found false.
bool readParticulars(uxa::db::PreparedSelect& statement, const QString& unit, const QString& rgm,
                     PupilParticulars* out, QString* error) {
  PupilParticulars p;
  p.rgm = rgm;
  // A number longer than the column is no pupil's.
  const bool ok = !uxa::core::codesFit({{uxa::core::CodeKind::Rgm, rgm}}) || statement.forEachRow(
      {unit, rgm},
      [&](const uxa::db::RowReader& r) {
        // Each row overwrites the last, so with several rows the last one stands.
        p.found = true;
        p.name = r.text(0);
        p.ra = r.text(1);
        p.birthDate = r.value(2).toDate();
        p.birthCity = r.text(3);
        p.birthState = r.text(4);
        p.rg = r.text(5);
        p.rgState = r.text(6);
        p.rgDate = r.value(7).toDate();
        p.birthCertificate = r.text(8);
        p.certificateSheet = r.text(9);
        p.certificateBook = r.text(10);
      },
      error);
  if (!ok) return false;
  *out = p;
  return true;
}

}  // namespace

// Prepares the statement for this one call; TranscriptPageReader keeps its own for repeated reads.
bool readPupilParticulars(const uxa::core::Scope& scope, const QString& rgm, PupilParticulars* out,
                          QString* error) {
  uxa::db::PreparedSelect statement(scope.db(), QLatin1String(kParticulars));
  return readParticulars(statement, scope.unit, rgm, out, error);
}

// The general remark of the teacher-training page when none is given, and the form's remark box
// when normal.his cannot be read.
QStringList normalDefaultRemark() {
  return {QStringLiteral("Legislação: Lei Federal n.º 9.394/96."),
          QStringLiteral("SISTEMA DE PROMOÇÃO: Até 1996: Média final mínima 5,0 (cinco) por componente curricular."),
          QStringLiteral("                                        A partir de 1997: Média final mínima 6,0 (seis) por "
                         "componente curricular."),
          QStringLiteral("Nos componentes curriculares Educação Física, Artes, Ensino Religioso e Informática é "
                         "utilizado o critério de assiduidade.")};
}

namespace {

// The key of the remark stored in the transcript: "2" secondary, "3" teacher training, "1" the
// eight-year and nine-year courses; loadPupil reads the same "1" and "2".
QString levelOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::Secondary: return QStringLiteral("2");
    case TranscriptCourse::Normal: return QStringLiteral("3");
    default: return QStringLiteral("1");
  }
}

// A memo's lines as typed (CR LF, LF or CR between them).
QStringList linesOf(const QString& text) {
  QString t = text;
  // CR LF goes first so it becomes one line end, not two: "a\r\nb\rc" gives "a", "b", "c".
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  // An empty text gives no lines, where split would give one empty line.
  return t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n'));
}

}  // namespace

// Builds the page from data already read; it reads nothing. The years are placed first, since the
// sentences, conclusions and grid all take them; the grid comes last because it also needs the
// studying column that only the eight-year and secondary sentences give.
TranscriptPage composeTranscriptPage(TranscriptCourse course, const Transcript& transcript,
                                     const QList<Subject>& subjects, const OwnSchool& own,
                                     const PupilParticulars& pupil, const TranscriptInputs& inputs) {
  TranscriptPage page;
  page.course = course;
  page.school = own.name;
  page.pupil = pupil;
  page.inputs = inputs;
  page.years = placeYears(course, transcript.years, own, inputs.equivalence);
  const QString stored = transcript.remark(levelOf(course));
  int studying = 0;
  switch (course) {
    case TranscriptCourse::EightYear:
    case TranscriptCourse::Secondary: {
      const Sentence s = course == TranscriptCourse::EightYear ? eightYearSentence(page.years, pupil.name, own.name)
                                                               : secondarySentence(page.years, pupil.name, own.name);
      studying = s.studyingColumn;
      // A remark the caller sets, even an empty one, wins over the stored remark; the form always
      // sets it from its box.
      const QString remark = inputs.remark.value_or(stored);
      // "Cancelar Observação padrão": the remark takes the sentence's place.
      if (inputs.remarkForSentence) {
        page.sentence = remark;
      } else {
        page.sentence = s.text;
        page.remarkLines = linesOf(remark);
      }
      // Only the secondary one of these two courses gets a conclusion row.
      if (course == TranscriptCourse::Secondary) page.conclusion = primaryConclusion(transcript.years, own);
      break;
    }
    case TranscriptCourse::NineYear:
      page.sentence = nineYearCertificate(page.years, pupil.name, own.name);
      // The typed remark comes first and the stored one after it; both are printed.
      page.remarkLines = linesOf(inputs.remark.value_or(QString()));
      if (!stored.isEmpty()) page.remarkLines << linesOf(stored);
      break;
    case TranscriptCourse::Normal:
      page.sentence = normalSentence(page.years);
      // Here the stored remark gives the remark lines and the caller's remark becomes the general
      // remark, the default one when unset.
      page.remarkLines = linesOf(stored);
      page.generalRemark = inputs.remark ? linesOf(*inputs.remark) : normalDefaultRemark();
      // Two conclusion rows, chosen by normalConclusion from the years with different code lists;
      // an unset one hides its block on the back page.
      page.conclusion = normalConclusion(transcript.years, {QStringLiteral("8S")}, own);
      page.secondConclusion = normalConclusion(transcript.years, {QStringLiteral("3C"), QStringLiteral("3E")}, own);
      break;
  }
  page.grid = buildGrid(course, transcript, subjects, page.years, inputs.equivalence, studying);
  return page;
}

QString issueDateLine(const QString& city) {
  // The city with an empty second part, in lower case, as placeAnd composes it.
  return uxa::core::placeAnd(city, QString(), uxa::core::LetterCase::Lower);
}

// One database connection serves the reader; the particulars statement is prepared once and reused
// by each read.
TranscriptPageReader::TranscriptPageReader(const uxa::core::Scope& scope)
    : scope_(scope), reading_(scope.db()), particulars_(scope.db(), QLatin1String(kParticulars)), transcripts_(scope) {}

// Reads the subjects, the school's place and address once; the flag is set only after all three
// succeed, so a failure is retried on the next call. A place without a name takes the unit's name,
// and empty address lines are dropped so the heading has no blank lines.
bool TranscriptPageReader::readUnit(QString* error) {
  if (unitRead_) return true;
  if (!readSubjects(scope_, &subjects_, true, error) || !readSchoolPlace(scope_, &place_, error) ||
      !uxa::core::print::readSchoolAddress(scope_, &address_, error))
    return false;
  if (place_.name.isEmpty()) place_.name = scope_.unitName;
  address_.removeAll(QString());
  unitRead_ = true;
  return true;
}

// Reads one pupil's page. A pupil not found still gets a page with empty transcript data, so the
// caller must check pupil.found. Inputs left empty or unset are filled here: the RG date from the
// record and the date line from the unit's city. The page is written only on success.
bool TranscriptPageReader::read(TranscriptCourse course, const QString& rgm, const TranscriptInputs& inputs,
                                TranscriptPage* page, QString* error) {
  PupilParticulars pupil;
  Transcript transcript;
  if (!readParticulars(particulars_, scope_.unit, rgm, &pupil, error)) return false;
  // A pupil not found skips both, so decideYears never runs on an empty transcript.
  if (pupil.found && (!transcripts_.read(rgm, &transcript, error) || !decideYears(rgm, &transcript, error)))
    return false;
  if (!readUnit(error)) return false;
  TranscriptInputs in = inputs;
  if (in.rgDate.isEmpty()) in.rgDate = uxa::core::formatDate(pupil.rgDate);
  if (!in.dateLine) in.dateLine = issueDateLine(place_.city);
  *page = composeTranscriptPage(course, transcript, subjects_, OwnSchool::of(place_), pupil, in);
  page->address = address_;
  page->logo = scope_.logo;
  return true;
}

namespace {

// The letter a transcript year of this school prints for what the year's
// rule gives it: "T" left during the year, "A" concluded, "R" retained,
// none for a year nobody decided; nothing (the letter stored stays) for a
// letter of the school's that is not "A".
std::optional<QString> printedSituation(const uxa::academic::YearConclusion& c) {
  using uxa::academic::Conclusion;
  if (c.kind == Conclusion::Left) return QStringLiteral("T");
  if (c.concluded()) return QStringLiteral("A");
  if (c.retained()) return QStringLiteral("R");
  // nullopt keeps the stored letter; the empty text of the last line clears it.
  if (c.kind == Conclusion::Stored) return std::nullopt;
  return QString();
}

// The separator keeps "1"+"23" apart from "12"+"3"; the same helper keys a class by série and
// turma.
QString stayKey(const QString& rgm, const QString& serie) { return rgm + QLatin1Char('|') + serie; }

}  // namespace

// Replaces the situation letter of each year taken at this school with the one the year's rule
// gives. A transcript without such a year reads nothing more; otherwise all his enrolments are
// read once and each year is matched to one by year and série, the first match winning.
bool TranscriptPageReader::decideYears(const QString& rgm, Transcript* transcript, QString* error) {
  if (std::none_of(transcript->years.cbegin(), transcript->years.cend(),
                   [](const TranscriptYear& y) { return y.ownSchool(); }))
    return true;
  // His enrolments of every year, in one read.
  QList<uxa::roster::RosterPupil> stays;
  if (!uxa::roster::readPupilYears(scope_, rgm, uxa::roster::RosterQuery(), &stays, error)) return false;
  for (TranscriptYear& y : transcript->years) {
    if (!y.ownSchool()) continue;
    // The enrolment's fields are compared as they are, the transcript's trimmed.
    const auto stay = std::find_if(stays.cbegin(), stays.cend(), [&](const uxa::roster::RosterPupil& p) {
      return p.ano == y.year.trimmed() && p.serie == y.serie.trimmed();
    });
    // A year typed for a série he was not enrolled in here stays as typed.
    if (stay == stays.cend()) continue;
    std::optional<QString> situation;
    if (!decideStay(*stay, &situation, error)) return false;
    // Only a decided letter replaces the stored one (printedSituation).
    if (situation) y.situation = *situation;
  }
  return true;
}

// Answers from decided_, the cache of each school year: situations by number and série, the
// classes already read, and the year's rule. On a miss the whole class is decided at once, so the
// next classmate asked about is a cache hit. The class roster is read only the first time; on a
// later miss the list holds no one but him.
bool TranscriptPageReader::decideStay(const uxa::roster::RosterPupil& stay, std::optional<QString>* situation,
                                      QString* error) {
  // An entry for a year not seen yet is made empty here.
  DecidedYear& year = decided_[stay.ano];
  const QString key = stayKey(stay.rgm, stay.serie);
  if (const auto known = year.situations.constFind(key); known != year.situations.cend()) {
    *situation = *known;
    return true;
  }
  const uxa::core::Scope scope = scope_.withYear(stay.ano);
  // Made once per year and shared by every class of that year.
  if (!year.rule) year.rule = std::make_shared<uxa::academic::YearConclusions>(scope);
  // His whole class at once: its grades are read once for all its pupils,
  // each pupil's year decided, and the grades let go.
  QList<uxa::roster::RosterPupil> pupils;
  const QString classId = stayKey(stay.serie, stay.turma);
  if (!year.classes.contains(classId)) {
    if (!uxa::roster::readClassPupils(scope, scope.classKey(stay.serie, stay.turma), uxa::roster::RosterQuery(),
                                      &pupils, error))
      return false;
    year.classes.insert(classId);
  }
  // He is added when the roster lacks him or was not read, so his key always gets a value for the
  // lookup at the end.
  if (std::none_of(pupils.cbegin(), pupils.cend(), [&](const uxa::roster::RosterPupil& p) {
        return stayKey(p.rgm, p.serie) == key;
      }))
    pupils.append(stay);
  for (const uxa::roster::RosterPupil& p : pupils) {
    uxa::academic::YearConclusion c;
    // A rule error stops the decision; situations cached so far for the class stay.
    if (!year.rule->conclusionOf(p, &c, error)) return false;
    // Every pupil of the class is cached under his number and série, including those whose letter
    // is nullopt.
    year.situations.insert(stayKey(p.rgm, p.serie), printedSituation(c));
  }
  year.rule->forgetClass(stay.serie, stay.turma);
  *situation = year.situations.value(key);
  return true;
}

// A new reader each call, so nothing read or decided is kept between pages.
bool readTranscriptPage(const uxa::core::Scope& scope, TranscriptCourse course, const QString& rgm,
                        const TranscriptInputs& inputs, TranscriptPage* page, QString* error) {
  return TranscriptPageReader(scope).read(course, rgm, inputs, page, error);
}

// ---------------------------------------------------------------------------
// The pages

namespace {

using uxa::core::print::addCell;
using uxa::core::print::addFramedHead;
using uxa::core::print::addTextLines;
using uxa::core::print::addVerticalWord;
using uxa::core::print::addWrappedText;
using uxa::core::print::FramedTable;
using uxa::core::print::StripItem;
using uxa::core::print::SubjectGrid;

// Printed in an empty cell of the secondary page's conclusion row.
const QString kDash = QStringLiteral("-");
// The names of a table of years' cells: <prefix><year> by column, the first column unnamed.
const QStringList kYearCellPrefixes = {QString(), QStringLiteral("ANO"), QStringLiteral("ESTA"), QStringLiteral("MUN"),
                                       QStringLiteral("EST"), QStringLiteral("OBS")};

QString dateText(const QDate& d) { return uxa::core::formatDate(d); }

// A cell's text at 8 points, the transcripts' size for particulars.
Label* addText(Band* band, const QString& name, const QRectF& rect, const QString& text, double size = 8,
               bool bold = false, Qt::Alignment alignment = Qt::AlignLeft) {
  return addCell(band, name, rect, text, size, alignment, bold);
}

void addBox(Band* band, const QRectF& rect) { band->addFrame(QString(), rect); }

// The pupil's particulars: bold captions, each value after its caption, the
// name bold as well.
void addIdentification(Band* band, const QList<StripItem>& items) {
  uxa::core::print::PupilStrip strip;
  strip.items = items;
  strip.captionSize = 8;
  strip.valueSize = 8;
  strip.vertical = Qt::AlignVCenter;
  const uxa::core::print::StripElements added = uxa::core::print::addPupilStrip(band, strip);
  // The name's value label is found by its value name; a strip without it stays plain.
  for (int i = 0; i < items.size(); ++i)
    if (items[i].valueName == QLatin1String("ALUNOMALU")) added.label(i)->setBold(true);
}

// The grade grid's lines as the grid builder prints them.
QList<uxa::core::print::SubjectLine> subjectLines(const GradeGrid& grid) {
  QList<uxa::core::print::SubjectLine> lines;
  lines.reserve(grid.rows.size());
  for (const GridRow& row : grid.rows) lines.append({row.name, row.header, row.cells});
  return lines;
}

// A grade grid whose rows are named MAT<row> and cells N<row><column>S, both from 1.
void addGradeRows(Band* band, const SubjectGrid& grid, const GradeGrid& grades,
                  const std::function<QString(int)>& nameOf = nullptr) {
  // The builder counts slots and periods from 0, the names from 1: slot 0, period 2 is cell
  // "N13S", and nameOf gets 1 for the first slot. Grades print at 7 points.
  uxa::core::print::addFramedSubjects(
      band, grid, subjectLines(grades),
      [&nameOf](int slot) { return nameOf ? nameOf(slot + 1) : QStringLiteral("MAT%1").arg(slot + 1); },
      [](int slot, int period) { return QStringLiteral("N%1%2S").arg(slot + 1).arg(period + 1); }, 7);
}

// The grid of the classic pages: names in [nameX, colX), `periods` cells of
// `colW` from colX, a gap between the common and the diversified part.
SubjectGrid classicGrid(double rowsY, double rowH, double nameX, double colX, double colW, int periods) {
  // 25 slots of one row height each; gapFrom and gap mark the split at slot 14 that
  // classicLegislation frames between the common and the diversified part.
  SubjectGrid g;
  g.slotCount = 25;
  g.periods = periods;
  g.left = nameX;
  g.top = rowsY;
  g.subjectWidth = colX - nameX;
  g.periodLeft = colX;
  g.cellWidth = colW;
  g.rowStep = rowH;
  g.rowHeight = rowH;
  g.gapFrom = 14;
  g.gap = 1.5;
  return g;
}

void addLeftOut(Band* band, const QRectF& rect, const QStringList& leftOut) {
  // An empty list adds nothing; the note is red only when it was added.
  if (leftOut.isEmpty()) return;
  Memo* m = uxa::core::print::addLeftOutNote(band, QStringLiteral("QRLeftOut"), rect, leftOut, 6);
  if (m) m->setColor(Qt::darkRed);
}

// The cell names of a table of school years, in lower case on the line of
// `lastYear` (0: none).
std::function<QString(int, int)> yearCellNames(const QStringList& prefixes, int lastYear) {
  return [prefixes, lastYear](int line, int col) {
    const int k = line + 1;
    if (col == 0) return QString();
    return (k == lastYear ? prefixes[col].toLower() : prefixes[col]) + QString::number(k);
  };
}

// ---------------------------------------------------------------------------

class TranscriptReport {
 public:
  TranscriptReport(const TranscriptPage& page, const QDate& printDate, TranscriptSides sides);
  Report& report() { return report_; }

 private:
  void eightYear();
  void secondary();
  void nineYear();
  void normalFront(Band* band);
  void normalBack(Band* band);
  uxa::core::print::HeadingElements schoolHeading(Band* band, const QImage& logo, const QString& name,
                                                  const QString& nameName, const QRectF& nameBox, double nameSize,
                                                  const QStringList& lines, const QRectF& linesBox, double linesSize);
  Band* pageHeader(double height, const QString& title, double titleSize, bool underline);
  void classicIdentification(Band* band, const QString& nameCaption);
  void classicSignatures(Band* band, double y, const QString& directorCaption);
  // The frame and the words down the left edge of a classic grid.
  void classicLegislation(Band* band, double rowsY, double dTop, double bottom, double gap,
                          const QStringList& commonWords, double commonSize);
  void addClassicTotals(Band* band, const SubjectGrid& grid, double bottom, const QString& caption,
                        const QString& cellPattern);
  QString yearCell(int line, int column, const QString& ordinal, int dashes) const;

  // A copy of the page, kept for as long as the report.
  TranscriptPage page_;
  QDate printDate_;
  // Holds one row, the pupil's number, when he was found. It is declared before report_, which
  // points to it, so it outlives the report.
  VectorRowSource master_;
  Report report_;
};

// Sets up the master row, the print time (printDate at midnight), Arial 8 and the page per course,
// then builds that course's bands. The teacher-training course has a front and a back band, the
// back on a new page; sides turns one of them off: Front keeps only the front, Back only the back,
// Both keeps both.
TranscriptReport::TranscriptReport(const TranscriptPage& page, const QDate& printDate, TranscriptSides sides)
    : page_(page), printDate_(printDate), report_(QStringLiteral("QuickRepHist")) {
  master_.setFields({QStringLiteral("ALUNUMMAT")});
  if (page_.pupil.found) master_.addRow(QVariantList{page_.pupil.rgm});
  report_.setMaster(&master_);
  report_.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  report_.setFont(font);
  switch (page_.course) {
    case TranscriptCourse::EightYear:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 8, 5}));
      eightYear();
      break;
    case TranscriptCourse::Secondary:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 8, 5}));
      secondary();
      break;
    case TranscriptCourse::NineYear:
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{2, 2, 8, 6}));
      nineYear();
      break;
    case TranscriptCourse::Normal: {
      report_.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 5, 5}));
      Band* front = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 277);
      Band* back = report_.addBand(BandType::Detail, QStringLiteral("QRBand3"), 200);
      back->setForceNewPage(true);
      normalFront(front);
      normalBack(back);
      front->setEnabled(sides != TranscriptSides::Back);
      back->setEnabled(sides != TranscriptSides::Front);
      break;
    }
  }
  // Positions the source on its only row, when there is one.
  if (master_.rowCount() > 0) master_.moveTo(0);
}

// The logo at the left, the school's name centred over its lines (the
// address, or the letterhead typed for the teacher-training page).
uxa::core::print::HeadingElements TranscriptReport::schoolHeading(Band* band, const QImage& logo,
                                                                  const QString& name, const QString& nameName,
                                                                  const QRectF& nameBox, double nameSize,
                                                                  const QStringList& lines, const QRectF& linesBox,
                                                                  double linesSize) {
  // The logo is a fixed 22 by 18 mm box at the top left. The name label is then centred vertically
  // as well, over the top alignment the heading was laid out with.
  uxa::core::print::HeadingLayout heading;
  heading.logo = QRectF(0, 0, 22, 18);
  heading.logoName = QStringLiteral("QRImage1");
  heading.name = nameBox;
  heading.nameName = nameName;
  heading.nameSize = nameSize;
  heading.addressBlock = linesBox;
  heading.addressBlockName = QStringLiteral("QRMemo1");
  heading.addressSize = linesSize;
  heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
  const auto added = uxa::core::print::addSchoolHeading(band, {name, logo, {}, lines}, heading);
  added.name->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  return added;
}

// A page header band of the given height: the school's name across the full body width, the
// address inset by 25 mm on each side, and the title in the band's last 8 mm; with height 28 the
// title sits at 20.
Band* TranscriptReport::pageHeader(double height, const QString& title, double titleSize, bool underline) {
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), height);
  const double width = report_.page().bodyMm().width();
  const auto heading = schoolHeading(header, page_.logo, page_.school, QStringLiteral("QRLabel1"),
                                     QRectF(0, 0, width, 7), 12, page_.address, QRectF(25, 7.5, width - 50, 9), 7);
  heading.name->setFont(QFont(QStringLiteral("Tahoma"), 12, QFont::Bold));
  heading.name->setUnderline(underline);
  addText(header, QStringLiteral("QRLabel2"), QRectF(0, height - 8, width, 7), title, titleSize, true,
          Qt::AlignHCenter);
  return header;
}

// Three lines of particulars 5 mm apart; the ra value has no caption, and the RG date and issuer
// come from the form's inputs, the rest from the record.
void TranscriptReport::classicIdentification(Band* band, const QString& nameCaption) {
  const PupilParticulars& p = page_.pupil;
  addIdentification(
      band, {{QStringLiteral("Matrícula:"), 0, 0, 17, QStringLiteral("ALUNUMMAT"), 12, {}, p.rgm},
             {{}, 29, 0, 0, QStringLiteral("ALUNUMRA"), 30, {}, p.ra},
             {nameCaption, 60, 0, 24, QStringLiteral("ALUNOMALU"), 113, {}, p.name},
             {QStringLiteral("Data de Nascimento:"), 0, 5, 30, QStringLiteral("ALUDATNAS"), 25, {}, dateText(p.birthDate)},
             {QStringLiteral("Cidade:"), 60, 5, 12, QStringLiteral("ALUTIPNAT"), 60, {}, p.birthCity},
             {QStringLiteral("Estado:"), 140, 5, 13, QStringLiteral("ALUTIPEST"), 10, {}, p.birthState},
             {QStringLiteral("Nº do RG:"), 0, 10, 16, QStringLiteral("ALUNUMRG"), 40, {}, p.rg},
             {QStringLiteral("Data de Expedição:"), 60, 10, 29, QStringLiteral("QRdatarg"), 25, {}, page_.inputs.rgDate},
             {QStringLiteral("Orgão Emissor:"), 118, 10, 24, QStringLiteral("QRorexp"), 55, {}, page_.inputs.rgIssuer}});
}

// Three columns: the print date over the DATA line, then the secretary and the director, each name
// above the signature line (y + 8) and the RG under it (y + 13).
void TranscriptReport::classicSignatures(Band* band, double y, const QString& directorCaption) {
  const TranscriptInputs& in = page_.inputs;
  using uxa::core::print::addSignature;
  addText(band, QStringLiteral("QRLDataEmissao"), QRectF(0, y, 55, 5), dateText(printDate_), 8, false,
          Qt::AlignHCenter);
  addSignature(band, QStringLiteral("QRLabelData"), QRectF(0, y + 8, 55, 5), QStringLiteral("DATA"));
  addText(band, QStringLiteral("qrsecret"), QRectF(65, y, 60, 5), in.secretary, 8, false, Qt::AlignHCenter);
  addSignature(band, QStringLiteral("QRLabelSecretaria"), QRectF(65, y + 8, 60, 5), QStringLiteral("SECRETÁRIA (O)"));
  addText(band, QStringLiteral("qrrgsec"), QRectF(65, y + 13, 60, 5), QStringLiteral("RG:") + in.secretaryRg, 8, false,
          Qt::AlignHCenter);
  addText(band, QStringLiteral("QRdiret"), QRectF(135, y, 62, 5), in.director, 8, false, Qt::AlignHCenter);
  addSignature(band, QStringLiteral("QRLabelDiretora"), QRectF(135, y + 8, 62, 5), directorCaption);
  addText(band, QStringLiteral("QRrgdir"), QRectF(135, y + 13, 62, 5), QStringLiteral("RG:") + in.directorRg, 8, false,
          Qt::AlignHCenter);
}

void TranscriptReport::classicLegislation(Band* band, double rowsY, double dTop, double bottom, double gap,
                                          const QStringList& commonWords, double commonSize) {
  addBox(band, QRectF(0, rowsY, 7, bottom - rowsY));
  addVerticalWord(band, QString(), QRectF(0, rowsY, 7, bottom - rowsY), QStringLiteral("LEI FEDERAL 9394/96"), 5.5);
  // The common frame stops short of the gap above the diversified part.
  const double commonHeight = dTop - rowsY - gap;
  addBox(band, QRectF(7, rowsY, 7, commonHeight));
  // The words share the 7 mm column evenly: two words get 3.5 mm each.
  const double wordWidth = 7.0 / commonWords.size();
  for (int i = 0; i < commonWords.size(); ++i)
    addVerticalWord(band, QString(), QRectF(7 + i * wordWidth, rowsY, wordWidth, commonHeight), commonWords[i],
                    commonSize);
  const double dHeight = bottom - dTop;
  addBox(band, QRectF(7, dTop, 7, dHeight));
  // Three 2.4 mm strips carry the diversified part's caption in three pieces.
  addVerticalWord(band, QString(), QRectF(7, dTop, 2.4, dHeight), QStringLiteral("PARTE"), 4.5);
  addVerticalWord(band, QString(), QRectF(9.3, dTop, 2.4, dHeight), QStringLiteral("DIVERSI"), 4.5);
  addVerticalWord(band, QString(), QRectF(11.6, dTop, 2.4, dHeight), QStringLiteral("FICADA"), 4.5);
}

// --- eight-year primary course ------------------------------------------------

void TranscriptReport::eightYear() {
  // The eight-year page: a 28 mm header, the particulars, a grid of 25 subject slots by 8 school
  // years with totals, each year's remark written down its column, a table of the eight years, the
  // sentence, the remark lines and the signatures at a fixed 222 mm.
  pageHeader(28, QStringLiteral("HISTÓRICO ESCOLAR DO FUNDAMENTAL"), 12, true);
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 247);
  classicIdentification(band, QStringLiteral("Nome do Aluno:"));

  const double top = 17, headY = 22, rowsY = 30, rowH = 4.2, gap = 1.5;
  // Eight columns share 115 mm: 14.375 mm each, from 82 to 197.
  const double nameX = 14, colX = 82, colW = 115.0 / 8;
  const SubjectGrid grid = classicGrid(rowsY, rowH, nameX, colX, colW, 8);
  addFramedHead(band, QString(), QRectF(0, top, 197, 5),
                QStringLiteral("RESULTADOS DOS ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"), 8);
  addBox(band, QRectF(0, headY, nameX, rowsY - headY));
  addTextLines(band, QString(), QRectF(0, headY, nameX, rowsY - headY), {QStringLiteral("LEGIS-"), QStringLiteral("LAÇÃO")},
               5, Qt::AlignHCenter | Qt::AlignVCenter);
  addFramedHead(band, QString(), QRectF(nameX, headY, colX - nameX, rowsY - headY),
                QStringLiteral("COMPONENTES CURRICULARES"));
  addFramedHead(band, QString(), QRectF(colX, headY, 197 - colX, 4), QStringLiteral("NOTA"));
  for (int k = 1; k <= 8; ++k)
    addFramedHead(band, QString(), QRectF(colX + (k - 1) * colW, headY + 4, colW, rowsY - headY - 4),
                  QStringLiteral("%1ª").arg(k));
  // The foot of the 25th slot.
  const double bottom = grid.rowY(24) + rowH;
  classicLegislation(band, rowsY, grid.rowY(14), bottom, gap, {QStringLiteral("BASE NACIONAL COMUM")}, 5);
  addGradeRows(band, grid, page_.grid);
  addClassicTotals(band, grid, bottom, QStringLiteral("CARGA HORÁRIA TOTAL DO CURSO"), QStringLiteral("CAR%1S"));
  // The remark of a school year, down its column over the common part.
  for (int k = 1; k <= 8; ++k) {
    const QString remark = page_.years.column(k).remark;
    Label* l = addWrappedText(band, k == 1 ? QStringLiteral("qrm1s") : QStringLiteral("QRm%1s").arg(k),
                              QRectF(colX + (k - 1) * colW + 0.5, rowsY + 0.5, colW - 1, 14 * rowH - 1), remark, 6);
    // A column whose year has no remark keeps its label but hides it.
    l->setEnabled(!remark.trimmed().isEmpty());
  }
  addLeftOut(band, QRectF(0, bottom + 5.2, 197, 4), page_.grid.leftOut);

  // The years' table starts 9 mm under the grid, leaving room for the left-out note at bottom +
  // 5.2.
  const double stampY = bottom + 9;
  addFramedHead(band, QString(), QRectF(0, stampY, 197, 5), QStringLiteral("ESTUDOS REALIZADOS NO ENSINO FUNDAMENTAL"),
                8);
  FramedTable years;
  years.edges = {0, 15, 30, 130, 180, 197};
  years.heads = {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"),
                 QStringLiteral("MUNICÍPIO"), QStringLiteral("ESTADO")};
  years.top = stampY + 5;
  years.rows = 8;
  years.rowHeight = 4.2;
  // The first row's série cell is "ser1", the others "SER2" to "SER8".
  years.cellName = [](int line, int c) {
    const int k = line + 1;
    switch (c) {
      case 0: return k == 1 ? QStringLiteral("ser1") : QStringLiteral("SER%1").arg(k);
      case 1: return QStringLiteral("ANO%1").arg(k);
      case 2: return QStringLiteral("ESTA%1").arg(k);
      case 3: return QStringLiteral("MUN%1").arg(k);
      default: return QStringLiteral("EST%1").arg(k);
    }
  };
  years.cellText = [this](int line, int c) { return yearCell(line, c, QStringLiteral("%1ª"), 0); };
  uxa::core::print::addFramedTable(band, years);
  // Below the stamp (5), the table's heads (4.5), its eight rows of 4.2 and 3 to spare: 46.1 mm
  // under stampY.
  const double memY = stampY + 5 + 4.5 + 8 * 4.2 + 3;
  addWrappedText(band, QStringLiteral("MEM"), QRectF(0, memY, 197, 9), page_.sentence, 8);
  addTextLines(band, QStringLiteral("QRMobs"), QRectF(0, memY + 10, 197, 20), page_.remarkLines, 8);
  classicSignatures(band, 222, QStringLiteral("DIRETORA"));
}

// --- secondary course ------------------------------------------------------------

void TranscriptReport::secondary() {
  // The secondary page: a 35 mm header with the name not underlined, three grade columns of 25 mm
  // from 122 to 197, the primary conclusion row, a table of the three years, the remark and the
  // sentence, and the signatures at 217 mm.
  pageHeader(35, QStringLiteral("HISTÓRICO ESCOLAR - ENSINO MÉDIO"), 11, false);
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 235);
  classicIdentification(band, QStringLiteral("Nome :"));

  const double headY = 17, rowsY = 25, rowH = 4.6, gap = 1.5;
  const double nameX = 14, colX = 122, colW = 25;
  const SubjectGrid grid = classicGrid(rowsY, rowH, nameX, colX, colW, 3);
  addBox(band, QRectF(0, headY, nameX, rowsY - headY));
  addText(band, QString(), QRectF(0, headY, nameX, rowsY - headY), QStringLiteral("LEGISLAÇÃO"), 4.5, true,
          Qt::AlignHCenter);
  addFramedHead(band, QString(), QRectF(nameX, headY, colX - nameX, rowsY - headY),
                QStringLiteral("COMPONENTES CURRICULARES"));
  addFramedHead(band, QString(), QRectF(colX, headY, 3 * colW, 4), QStringLiteral("NOTA"));
  for (int k = 1; k <= 3; ++k)
    addFramedHead(band, QString(), QRectF(colX + (k - 1) * colW, headY + 4, colW, rowsY - headY - 4),
                  QStringLiteral("%1ª").arg(k));
  const double bottom = grid.rowY(24) + rowH;
  classicLegislation(band, rowsY, grid.rowY(14), bottom, gap, {QStringLiteral("BASENACIONAL"), QStringLiteral("COMUM")},
                     4.5);
  addGradeRows(band, grid, page_.grid,
               [](int r) { return r <= 22 ? QStringLiteral("MAT%1").arg(r) : QStringLiteral("mat%1").arg(r); });
  addClassicTotals(band, grid, bottom, QStringLiteral("CARGA HORARIA TOTAL DO CURSO"), QStringLiteral("CAR%1"));
  addLeftOut(band, QRectF(0, bottom + 5.2, 197, 4), page_.grid.leftOut);

  const double concY = bottom + 9;
  addFramedHead(band, QString(), QRectF(0, concY, 197, 4.5), QStringLiteral("CONCLUSÃO DO ENSINO FUNDAMENTAL:"));
  const YearColumn conclusion = page_.conclusion.value_or(YearColumn());
  const QStringList concNames{QStringLiteral("QRcano"), QStringLiteral("QRcesta"), QStringLiteral("qrcmun"),
                              QStringLiteral("qrcuf")};
  const QStringList concValues{conclusion.year, conclusion.school, conclusion.city, conclusion.state};
  FramedTable done;
  done.edges = {0, 20, 130, 180, 197};
  done.heads = {QStringLiteral("ANO"), QStringLiteral("ETABELECIMENTO"), QStringLiteral("MUNICÍPIO"),
                QStringLiteral("U.F")};
  done.top = concY + 4.5;
  done.rows = 1;
  done.rowHeight = 4.2;
  done.cellName = [&](int, int col) { return concNames[col]; };
  // Both lambdas capture the local lists by reference, so they are good only while this method
  // runs; an empty value prints a dash.
  done.cellText = [&](int, int col) { return concValues[col].isEmpty() ? kDash : concValues[col]; };
  uxa::core::print::addFramedTable(band, done);

  // Under the conclusion's title (4.5), its heads (4.5) and its one row (4.2), with 2.5 to spare.
  const double stampY = concY + 4.5 + 4.5 + 4.2 + 2.5;
  FramedTable years;
  years.edges = {0, 15, 30, 130, 180, 197};
  years.heads = {QStringLiteral("SÉRIE"), QStringLiteral("ANO"), QStringLiteral("ESTUDOS REALIZADOS ANTERIORMENTE"),
                 QStringLiteral("MUNICÍPIO"), QStringLiteral("U.F")};
  years.top = stampY;
  years.rows = 3;
  years.rowHeight = 4.2;
  years.cellName = yearCellNames(kYearCellPrefixes, 0);
  years.cellText = [this](int line, int c) { return yearCell(line, c, QStringLiteral("%1ª"), 0); };
  uxa::core::print::addFramedTable(band, years);
  const double obsY = stampY + 4.5 + 3 * 4.2 + 2.5;
  addText(band, QString(), QRectF(0, obsY, 20, 5), QStringLiteral("Obs"), 8, true);
  addTextLines(band, QStringLiteral("QRMobs"), QRectF(20, obsY, 177, 16), page_.remarkLines, 8);
  addText(band, QString(), QRectF(0, obsY + 17, 20, 5), QStringLiteral("Certificado"), 8, true);
  addWrappedText(band, QStringLiteral("mem"), QRectF(20, obsY + 17, 177, 10), page_.sentence, 8);
  classicSignatures(band, 217, QStringLiteral("DIRETORA (O)"));
}

// The totals line under a classic grid: the resolution, the caption, one
// total a column.
void TranscriptReport::addClassicTotals(Band* band, const SubjectGrid& grid, double bottom, const QString& caption,
                                        const QString& cellPattern) {
  // The resolution fills the 14 mm legislation column, the caption the name column, and each
  // period's total its own boxed cell, named by cellPattern: "CAR%1S" gives "CAR3S" for the third.
  // A missing total prints empty.
  const double nameX = grid.left, colX = grid.periodLeft, colW = grid.cellWidth;
  addBox(band, QRectF(0, bottom, colX, 5));
  addTextLines(band, QString(), QRectF(0, bottom, 14, 5), {QStringLiteral("RES.CNE/CEB."), QStringLiteral("Nº 3 26/98")},
               4.5, Qt::AlignHCenter | Qt::AlignVCenter);
  addText(band, QString(), QRectF(nameX + 1, bottom, colX - nameX - 1, 5), caption, 7, true);
  for (int k = 1; k <= grid.periods; ++k) {
    const QRectF cell(colX + (k - 1) * colW, bottom, colW, 5);
    addBox(band, cell);
    addText(band, cellPattern.arg(k), cell, page_.grid.totals.value(k - 1), 7, true, Qt::AlignHCenter);
  }
}

// A school year's cell of a table of years: its série (`ordinal` of its
// column), year, school, city, state and remark (dashes when none).
QString TranscriptReport::yearCell(int line, int column, const QString& ordinal, int dashes) const {
  const YearColumn& y = page_.years.column(line + 1);
  switch (column) {
    case 0: return ordinal.arg(line + 1);
    case 1: return y.year;
    case 2: return y.school;
    case 3: return y.city;
    case 4: return y.state;
    default: return y.remark.isEmpty() ? QString(dashes, QLatin1Char('-')) : y.remark;
  }
}

// --- nine-year primary course --------------------------------------------------

void TranscriptReport::nineYear() {
  // The nine-year page: a 15 mm header with no logo and the school's name in capitals, the
  // particulars with the page's title under them, a grid of 25 slots by 9 years with a result and
  // a total row, the table of the nine years, the remark, the certificate sentence, the date line
  // and two signatures; the band ends 16 mm below the signatures' top.
  const double width = 196;
  Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("QRBand1"), 15);
  schoolHeading(header, QImage(), page_.school.toUpper(), QStringLiteral("QRLabel1"), QRectF(0, 0, width, 6), 12,
                page_.address, QRectF(20, 6, width - 40, 9), 6.5);
  Band* band = report_.addBand(BandType::Detail, QStringLiteral("QRBand2"), 270);
  const PupilParticulars& p = page_.pupil;
  addIdentification(band, {{QStringLiteral("NOME"), 0, 0, 12, QStringLiteral("ALUNOMALU"), 104, {}, p.name},
                           {QStringLiteral("RGM:"), 118, 0, 10, QStringLiteral("ALUNUMMAT"), 14, {}, p.rgm},
                           {QStringLiteral("RA:"), 144, 0, 8, QStringLiteral("ALUNUMRA"), 44, {}, p.ra},
                           {QStringLiteral("DATA DE NASCIMENTO:"), 0, 5, 36, QStringLiteral("ALUDATNAS"), 20, {},
                            dateText(p.birthDate)},
                           {QStringLiteral("RG:"), 58, 5, 8, QStringLiteral("ALUNUMRG"), 26, {}, p.rg},
                           {{}, 92, 5, 0, QStringLiteral("ALUESTRG"), 6, {}, p.rgState},
                           {QStringLiteral("CIDADE:"), 100, 5, 15, QStringLiteral("ALUTIPNAT"), 52, {}, p.birthCity},
                           {QStringLiteral("Estado:"), 168, 5, 14, QStringLiteral("ALUTIPEST"), 14, {}, p.birthState},
                           {QStringLiteral("Cert. Nasc.:"), 0, 10, 20, QStringLiteral("ALUNUMCN"), 60, {},
                            p.birthCertificate},
                           {{}, 82, 10, 0, QStringLiteral("ALULIVCN"), 20, {}, p.certificateBook},
                           {{}, 104, 10, 0, QStringLiteral("ALUFOLCN"), 20, {}, p.certificateSheet}});
  addText(band, QStringLiteral("QRLabel3"), QRectF(0, 16, width, 6),
          QStringLiteral("HISTÓRICO ESCOLAR - ENSINO FUNDAMENTAL - 9 ANOS"), 10, true, Qt::AlignHCenter);

  const double headY = 23, rowsY = 33, rowH = 4.3;
  // Nine columns share the 126 mm after the names: 14 mm each.
  const double nameX = 8, colX = 70, colW = (width - colX) / 9;
  SubjectGrid grid = classicGrid(rowsY, rowH, nameX, colX, colW, 9);
  grid.gapFrom = 0;
  addFramedHead(band, QString(), QRectF(0, headY, colX, rowsY - headY), QStringLiteral("COMPONENTES CURRICULARES"));
  for (int k = 1; k <= 9; ++k) {
    addFramedHead(band, QString(), QRectF(colX + (k - 1) * colW, headY, colW, 5), QStringLiteral("%1º").arg(k));
    // The first column is headed "PRÉ", the others by the série before them: column 5 reads "4ª
    // Série".
    addFramedHead(band, QString(), QRectF(colX + (k - 1) * colW, headY + 5, colW, 5),
                  k == 1 ? QStringLiteral("PRÉ") : QStringLiteral("%1ª Série").arg(k - 1), 6);
  }
  // The common frame covers 15 slots, the diversified one the 10 from slot 15.
  addBox(band, QRectF(0, rowsY, nameX, 15 * rowH));
  addVerticalWord(band, QString(), QRectF(0, rowsY, nameX, 15 * rowH), QStringLiteral("BASE NACIONAL COMUM"), 5);
  addBox(band, QRectF(0, grid.rowY(15), nameX, 10 * rowH));
  addVerticalWord(band, QString(), QRectF(0, grid.rowY(15), 4, 10 * rowH), QStringLiteral("PARTE"), 5);
  addVerticalWord(band, QString(), QRectF(4, grid.rowY(15), 4, 10 * rowH), QStringLiteral("DIVERSIFICADA"), 4.5);
  addGradeRows(band, grid, page_.grid);
  // The result row sits right under the 25th slot and the total row 5 mm below it.
  const double resultY = grid.rowY(25), totalY = resultY + 5;
  addBox(band, QRectF(0, resultY, colX, 5));
  addText(band, QString(), QRectF(1, resultY, colX - 1, 5), QStringLiteral("Resultado Final"), 7, true);
  addBox(band, QRectF(0, totalY, colX, 5));
  addText(band, QString(), QRectF(1, totalY, colX - 1, 5), QStringLiteral("Carga Horária Total"), 7, true);
  for (int k = 1; k <= 9; ++k) {
    const double x = colX + (k - 1) * colW;
    addBox(band, QRectF(x, resultY, colW, 5));
    // Cells 1 to 8 are named in lower case, the ninth in upper case ("RES9", "CAR9").
    addText(band, k == 9 ? QStringLiteral("RES9") : QStringLiteral("res%1").arg(k), QRectF(x, resultY, colW, 5),
            page_.years.results.value(k - 1), 6.5, false, Qt::AlignHCenter);
    addBox(band, QRectF(x, totalY, colW, 5));
    addText(band, k == 9 ? QStringLiteral("CAR9") : QStringLiteral("car%1").arg(k), QRectF(x, totalY, colW, 5),
            page_.grid.totals.value(k - 1), 7, true, Qt::AlignHCenter);
  }
  addLeftOut(band, QRectF(0, totalY + 5.2, width, 4), page_.grid.leftOut);

  const double tableY = totalY + 9;
  FramedTable years;
  // Six columns; the last ends at the page's 196 mm width.
  years.edges = {0, 12, 24, 104, 139, 147, width};
  years.heads = {QStringLiteral("SÉRIE"),     QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"),
                 QStringLiteral("MUNICÍPIO"), QStringLiteral("U F"), QStringLiteral("OBS.")};
  years.top = tableY;
  years.rows = 9;
  years.rowHeight = 4.1;
  years.pointSize = 6.5;
  years.cellName = yearCellNames(kYearCellPrefixes, 9);
  years.cellText = [this](int line, int c) { return yearCell(line, c, QStringLiteral("%1º"), 22); };
  uxa::core::print::addFramedTable(band, years);
  // Under the table's heads (4.5) and its nine rows of 4.1, with 2 to spare.
  const double obsY = tableY + 4.5 + 9 * 4.1 + 2;
  addText(band, QString(), QRectF(0, obsY, 40, 5), QStringLiteral("OBSERVAÇÃO"), 8, true);
  addTextLines(band, QStringLiteral("QRMobs"), QRectF(0, obsY + 5, width, 17), page_.remarkLines, 7.5);
  addText(band, QString(), QRectF(0, obsY + 23, 30, 5), QStringLiteral("CERTIFICADO:"), 8, true);
  addWrappedText(band, QStringLiteral("mem"), QRectF(0, obsY + 28, width, 9), page_.sentence, 8);
  const TranscriptInputs& in = page_.inputs;
  // read always sets the date line; a page composed elsewhere without it prints an empty line.
  addText(band, QStringLiteral("QRdate"), QRectF(0, obsY + 39, width, 5), in.dateLine.value_or(QString()));
  const double signY = obsY + 48;
  const auto signature = [&](double x, const QString& name, const QString& nameName, const QString& line,
                             const QString& caption, const QString& rg, const QString& rgName) {
    addText(band, nameName, QRectF(x, signY, 80, 5), name, 8, false, Qt::AlignHCenter);
    uxa::core::print::addSignature(band, line, QRectF(x, signY + 5.5, 80, 5), caption);
    addText(band, rgName, QRectF(x, signY + 10, 80, 5), QStringLiteral("RG:") + rg, 8, false, Qt::AlignHCenter);
  };
  signature(10, in.secretary, QStringLiteral("qrnsec"), QStringLiteral("QRLabelSecretaria"),
            QStringLiteral("Secretaria (o) Escolar"), in.secretaryRg, QStringLiteral("qrrgsec"));
  signature(106, in.director, QStringLiteral("QRndir"), QStringLiteral("QRLabelDiretora"), QStringLiteral("Diretora"),
            in.directorRg, QStringLiteral("qrrgdir"));
  band->setHeight(signY + 16);
}

// --- teacher-training course -----------------------------------------------------

void TranscriptReport::normalFront(Band* band) {
  // The teacher-training front: the typed letterhead in place of the address, the particulars, and
  // a grid of four years, each split into a grade half (N/C) and a workload half (C.H.) of 16 mm.
  // The grid has as many rows as the page's grid, not a fixed 25, so the totals follow its last
  // row: 20 rows put them at 61 + 20 × 4.4 = 149 mm.
  const double width = 200;
  const PupilParticulars& p = page_.pupil;
  const auto heading = schoolHeading(band, page_.logo, page_.school, QStringLiteral("QRLabel19"),
                                     QRectF(0, 0, width, 6), 11, page_.inputs.letterhead,
                                     QRectF(25, 6, width - 50, 14), 6.5);
  // The letterhead typed on the form keeps its blank lines.
  heading.addressBlock->setLines(page_.inputs.letterhead);
  addText(band, QStringLiteral("QRLabel2"), QRectF(0, 21, width, 6), QStringLiteral("HISTÓRICO ESCOLAR"), 11, true,
          Qt::AlignHCenter);
  addText(band, QStringLiteral("QRLabel22"), QRectF(0, 27, width, 5), QStringLiteral("CURSO: CURSO NORMAL"), 9, true,
          Qt::AlignHCenter);
  const double y0 = 34;
  addIdentification(
      band, {{QStringLiteral("Matrícula:"), 0, y0, 17, QStringLiteral("ALUNUMMAT"), 14, {}, p.rgm},
             {QStringLiteral("Nome do Aluno:"), 34, y0, 24, QStringLiteral("ALUNOMALU"), 142, {}, p.name},
             {QStringLiteral("Data de Nascimento:"), 0, y0 + 5, 30, QStringLiteral("ALUDATNAS"), 20, {},
              dateText(p.birthDate)},
             {QStringLiteral("Cidade:"), 54, y0 + 5, 12, QStringLiteral("ALUTIPNAT"), 60, {}, p.birthCity},
             {QStringLiteral("Estado:"), 130, y0 + 5, 13, QStringLiteral("ALUTIPEST"), 10, {}, p.birthState},
             {QStringLiteral("Cert. Nascimento:"), 0, y0 + 10, 28, QStringLiteral("ALUNUMCN"), 50, {},
              p.birthCertificate},
             {QStringLiteral("Folha:"), 80, y0 + 10, 11, QStringLiteral("ALUFOLCN"), 12, {}, p.certificateSheet},
             {QStringLiteral("Livro:"), 105, y0 + 10, 11, QStringLiteral("ALULIVCN"), 14, {}, p.certificateBook},
             {QStringLiteral("RG:"), 134, y0 + 10, 7, QStringLiteral("qrrg"), 59, {},
              p.rg + QStringLiteral("/") + p.rgState}});

  // Each year's grade and its workload side by side.
  const double headY = 51, rowsY = 61, rowH = 4.4, colX = 72, colW = 32;
  addFramedHead(band, QString(), QRectF(0, headY, colX, rowsY - headY), QStringLiteral("COMPONENTES CURRICULARES"));
  for (int k = 1; k <= 4; ++k) {
    const double x = colX + (k - 1) * colW;
    addFramedHead(band, QString(), QRectF(x, headY, colW, 5), QStringLiteral("%1ª").arg(k));
    addFramedHead(band, QString(), QRectF(x, headY + 5, colW / 2, 5), QStringLiteral("N/C"), 6.5);
    addFramedHead(band, QString(), QRectF(x + colW / 2, headY + 5, colW / 2, 5), QStringLiteral("C.H."), 6.5);
  }
  for (int r = 1; r <= page_.grid.rows.size(); ++r) {
    const GridRow& row = page_.grid.rows[r - 1];
    const double y = rowsY + (r - 1) * rowH;
    addBox(band, QRectF(0, y, colX, rowH));
    // A header row prints bold.
    addText(band, QStringLiteral("MAT%1").arg(r), QRectF(1, y, colX - 2, rowH), row.name, 6.5, row.header);
    for (int k = 1; k <= 4; ++k) {
      const double x = colX + (k - 1) * colW;
      addBox(band, QRectF(x, y, colW / 2, rowH));
      addBox(band, QRectF(x + colW / 2, y, colW / 2, rowH));
      addText(band, QStringLiteral("N%1%2S").arg(r).arg(k), QRectF(x, y, colW / 2, rowH), row.cells.value(k - 1), 6.5,
              false, Qt::AlignHCenter);
      // Workloads sit right-aligned, 1 mm inside their half.
      addText(band, QStringLiteral("C%1%2S").arg(r).arg(k), QRectF(x + colW / 2, y, colW / 2 - 1, rowH),
              row.workloads.value(k - 1), 6.5, false, Qt::AlignRight);
    }
  }
  const double totalY = rowsY + page_.grid.rows.size() * rowH;
  addBox(band, QRectF(0, totalY, width, 5));
  addText(band, QStringLiteral("QRLabel61"), QRectF(1, totalY, colX - 1, 5),
          QStringLiteral("CARGA HORÁRIA TOTAL DO CURSO"), 7, true);
  // Totals fill only the workload halves.
  for (int k = 1; k <= 4; ++k)
    addText(band, QStringLiteral("TTCH%1").arg(k), QRectF(colX + (k - 1) * colW + colW / 2, totalY, colW / 2 - 1, 5),
            page_.grid.totals.value(k - 1), 7, true, Qt::AlignRight);
  addLeftOut(band, QRectF(0, totalY + 5.2, width, 4), page_.grid.leftOut);
}

// The teacher-training back: two conclusion blocks, a table of the four years, the general remark,
// the sentence, the remark lines, the print date and three signature lines without names.
// Everything is drawn 7.7 mm further right through at(), and the band is cut to 170 mm.
void TranscriptReport::normalBack(Band* band) {
  // The back page's wider margin.
  const double inset = 7.7, width = 184.6;
  const auto at = [inset](double x, double y, double w, double h) { return QRectF(x + inset, y, w, h); };
  // A framed title and a one-row table whose cell names take suffix, empty for the first block and
  // "2" for the second.
  auto conclusionBlock = [&](double y, const QString& title, const std::optional<YearColumn>& row,
                             const QString& suffix, const QString& cover) {
    addFramedHead(band, QString(), at(0, y, width, 5), title, 7.5);
    const YearColumn v = row.value_or(YearColumn());
    const QStringList names{QStringLiteral("qrlblAnoConclusao"), QStringLiteral("qrlblEstabelecimento"),
                            QStringLiteral("qrlblMunicipio"), QStringLiteral("qrlblUF")};
    const QStringList values{v.year, v.school, v.city, v.state};
    FramedTable done;
    done.edges = {0, 20, 120, 170, width};
    done.heads = {QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"), QStringLiteral("MUNICÍPIO"),
                  QStringLiteral("UF")};
    done.left = inset;
    done.top = y + 5;
    done.rows = 1;
    done.cellName = [&](int, int c) { return names[c] + suffix; };
    done.cellText = [&](int, int c) { return values[c]; };
    uxa::core::print::addFramedTable(band, done);
    // No such year: a white cover hides the block.
    Shape* tampao = band->addShape(cover, at(-0.5, y - 0.5, width + 1, 15), ShapeKind::Rectangle);
    tampao->setPenStyle(Qt::NoPen);
    tampao->setFill(Qt::white);
    tampao->setEnabled(!row.has_value());
  };
  conclusionBlock(0, QStringLiteral("CONCLUSÃO DO ENSINO FUNDAMENTAL"), page_.conclusion, QString(),
                  QStringLiteral("tampao1"));
  conclusionBlock(17, QStringLiteral("CONCLUSÃO DO ENSINO MÉDIO"), page_.secondConclusion, QStringLiteral("2"),
                  QStringLiteral("tampao2"));

  FramedTable years;
  years.edges = {0, 12, 24, 94, 129, 137, width};
  years.heads = {QStringLiteral("SÉRIE"),     QStringLiteral("ANO"), QStringLiteral("ESTABELECIMENTO"),
                 QStringLiteral("MUNICÍPIO"), QStringLiteral("U.F"), QStringLiteral("OBS.")};
  years.left = inset;
  years.top = 36;
  years.rows = 4;
  years.pointSize = 6.5;
  years.cellName = yearCellNames(kYearCellPrefixes, 4);
  years.cellText = [this](int line, int c) { return yearCell(line, c, QStringLiteral("%1ª"), 27); };
  uxa::core::print::addFramedTable(band, years);
  addTextLines(band, QStringLiteral("QRMemo2"), at(0, 63, width, 26), page_.generalRemark, 6.5);
  addText(band, QStringLiteral("QRLabel16"), at(0, 91, 28, 5), QStringLiteral("OBSERVAÇÕES:"), 8, true);
  addWrappedText(band, QStringLiteral("mem"), at(28, 91.8, width - 28, 10), page_.sentence, 8);
  addTextLines(band, QStringLiteral("QRMobs"), at(0, 103, width, 40), page_.remarkLines, 8);
  // A system field, unlike the date text of the classic pages.
  SystemField* date = band->addSystemField(QStringLiteral("QRSysData1"), at(0, 155, 50, 5), QStringLiteral("{date}"));
  date->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelData"), at(0, 161, 50, 5), QStringLiteral("DATA"));
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelSecretaria"), at(62, 161, 55, 5),
                                 QStringLiteral("SECRETÁRIA"));
  uxa::core::print::addSignature(band, QStringLiteral("QRLabelDiretora"), at(129, 161, 55, 5),
                                 QStringLiteral("DIRETORA"));
  band->setHeight(170);
}

// The base of the document name; transcriptDocument adds the number: "historico-medio-00123".
QString documentName(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return QStringLiteral("historico-fundamental");
    case TranscriptCourse::Secondary: return QStringLiteral("historico-medio");
    case TranscriptCourse::Normal: return QStringLiteral("historico-normal");
    case TranscriptCourse::NineYear: return QStringLiteral("historico-fundamental-9");
  }
  return QString();
}

// The same captions the forms use as window titles (namesOf).
QString titleOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return QStringLiteral("HISTÓRICO ESCOLAR");
    case TranscriptCourse::Secondary: return QStringLiteral("RELATÓRIO HISTORICO DO ENSINO MÉDIO");
    case TranscriptCourse::Normal: return QStringLiteral("RELATÓRIO HISTORICO DO CURSO NORMAL");
    case TranscriptCourse::NineYear: return QStringLiteral("HISTORICO DO FUNDAMENTAL 9 anos");
  }
  return QString();
}

}  // namespace

// The report is made shared and handed on through an aliasing pointer to its Report, so the whole
// TranscriptReport, with its page copy and master source, lives as long as the Printable keeps
// that pointer.
uxa::core::print::Printable transcriptDocument(const TranscriptPage& page, const QDate& printDate,
                                               TranscriptSides sides) {
  auto doc = std::make_shared<TranscriptReport>(page, printDate, sides);
  auto printable = uxa::core::print::Printable::banded(std::shared_ptr<Report>(doc, &doc->report()));
  printable.setTitle(titleOf(page.course))
      .setPreviewName(QStringLiteral("PreviewHistorico"))
      .setDocumentName(documentName(page.course) + QLatin1Char('-') + page.pupil.rgm);
  return printable;
}

// ---------------------------------------------------------------------------
// Remark files

namespace {
// 1 MiB; a larger remark file is refused.
constexpr qint64 kRemarkFileLimit = 1024 * 1024;
}

// Reads at most one byte past the limit, so a file of exactly 1 MiB passes and a larger one is
// caught without reading it all. The bytes are decoded as Windows-1252, CR LF becomes LF and a
// lone CR stays: "a\r\nb\r\n" gives "a\nb". On failure text is left as it was.
bool readRemarkFile(const QString& path, QString* text, QString* error) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    *error = QStringLiteral("Não foi possível abrir o arquivo ") + path;
    return false;
  }
  const QByteArray bytes = file.read(kRemarkFileLimit + 1);
  if (bytes.size() > kRemarkFileLimit) {
    *error = QStringLiteral("O arquivo \"%1\" é grande demais (mais de 1 MB).").arg(QFileInfo(path).fileName());
    return false;
  }
  QString t = uxa::core::decodeWindows1252(bytes);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  if (t.endsWith(QLatin1Char('\n'))) t.chop(1);  // a final line end adds no empty line
  *text = t;
  return true;
}

// Refuses the whole text, writing nothing, when a character cannot be stored, and names that
// character. Otherwise CR LF becomes LF and the text is written as lines, an empty text as no
// lines, in Windows-1252; how lines end in the file is up to writeTextFile.
bool writeRemarkFile(const QString& path, const QString& text, QString* error) {
  const QString bad = uxa::core::firstUnstorableCharacter(text, true);
  if (!bad.isEmpty()) {
    *error = QStringLiteral("O caractere \"%1\" não pode ser gravado no arquivo.").arg(bad);
    return false;
  }
  QString t = text;
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return uxa::core::writeTextFile(path, t.isEmpty() ? QStringList() : t.split(QLatin1Char('\n')), "windows-1252", error);
}

}  // namespace uxa::transcripts

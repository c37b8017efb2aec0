/*
 * Turns the selected enrolments into typed individual records and lays them out as a banded
 * report. readUjoRecords reads the pupils, their observations, each pupil's class and, when box 5
 * or a council approval needs it, the year's conclusion. ujoRecord then walks the class's
 * subjects, building each row through fillBimesters, fillYear and applyResult, which all write
 * into one UjoTotals that becomes the record's totals row and result line. UjoRecordReport drives
 * one master row per record and one sub-detail row per subject, and its bands find their record by
 * the event's master and sub rows. ujoRecordDocument wraps that report, together with the object
 * that owns its band closures, as a Printable.
 */
#include "reportcards/ujorecord.h"

#include <memory>

#include "core/courses.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/formatting.h"
#include "core/grades.h"
#include "core/print/builders.h"
#include "core/print/layouts.h"
#include "core/textroutines.h"
#include "platform/db/sql.h"
#include "reportcards/chartcardparts.h"
#include "reportcards/observations.h"
#include "reportcards/resultline.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::SubjectOrder;

namespace db = uxa::db;
using namespace uxa::report;
using uxa::core::Decimal;
using uxa::core::print::addCell;
using uxa::core::print::addHeadingLines;
using uxa::core::print::addPupilStrip;
using uxa::core::print::addSchoolHeading;
using uxa::core::print::HeadingLayout;
using uxa::core::print::Printable;
using uxa::core::print::PupilStrip;
using uxa::core::print::Selection;
using uxa::core::print::StripElements;

// ---------------------------------------------------------------------------
// Pupils

bool readRecordPupils(const uxa::core::Scope& scope, const Selection& selection, QList<RecordPupil>* pupils,
                      QString* error) {
  // The extra columns go into the roster query and are read back from each roster row by these
  // same keys, so a key changed here changes both places at once.
  static const QString kNascimento = QStringLiteral("A.ALUDATNAS");
  static const QString kNoveAnos = QStringLiteral("A.ALUNUM9S");
  static const QString kPeriodo = QStringLiteral("H.HISTIPPER");
  static const QString kConselho = QStringLiteral("H.HISCONSELHO");
  // The list is cleared first; on a failure it keeps the pupils appended before the one that
  // failed.
  pupils->clear();
  uxa::roster::RosterQuery query;
  query.selection = selection;
  query.extraColumns = {kNascimento, kNoveAnos, kPeriodo, kConselho};
  // Every enrolment prints, even one whose student row is missing.
  query.keepsEnrolmentsWithoutPupil = true;
  QList<uxa::roster::RosterPupil> roster;
  if (!uxa::roster::readRoster(scope, query, &roster, error)) return false;
  QHash<QString, uxa::academic::SerieNames> serieNames;
  for (const uxa::roster::RosterPupil& r : roster) {
    RecordPupil p;
    // Copies the roster fields into the RecordPupil's base part; the fields the record adds are
    // filled one by one below.
    static_cast<uxa::roster::RosterPupil&>(p) = r;
    // A value that does not convert gives an invalid QDate, which the header's before-print hook
    // prints as an empty cell.
    p.nascimento = r.value(kNascimento).toDate();
    p.noveAnos = r.text(kNoveAnos);
    p.periodo = r.text(kPeriodo);
    p.conselho = r.text(kConselho);
    // The same hash is handed to every call, and each pupil's série names are then looked up in it
    // by the pupil's série.
    if (!uxa::academic::readSerieNames(scope, r.serie, &serieNames, error)) return false;
    p.serieNome = serieNames.value(r.serie).name;
    p.serieNome9 = serieNames.value(r.serie).nineYearName;
    pupils->append(p);
  }
  return true;
}

// The code must match exactly, with no trimming or case folding: "m" or "M " gives an empty shift.
QString turnoText(const QString& periodo) {
  if (periodo == QLatin1String("M")) return QStringLiteral("Matutino");
  if (periodo == QLatin1String("V")) return QStringLiteral("Vespertino");
  if (periodo == QLatin1String("N")) return QStringLiteral("Noturno");
  return QString();
}

QString ujoCursoText(const QString& serie) {
  using namespace uxa::core;
  return courseText(serie, SerieList::Ujo, CourseStyle::UjoRecord);
}

// ---------------------------------------------------------------------------
// One record

namespace {

const QString kDash = QStringLiteral("-");

// Reads a printed count back as a number. Text that does not parse, such as "-", counts 0, and "
// 12 " counts 12.
int wholeNumber(const QString& text) {
  bool ok = false;
  const int n = text.trimmed().toInt(&ok);
  return ok ? n : 0;
}

// Builds the stored period code: bimester 3 gives "03". Only single-digit numbers get the
// two-character form.
QString period(int bimester) { return QStringLiteral("0%1").arg(bimester); }

// An exempt seat prints "D", which no mean counts, as the year's final
// position leaves the bimester out.
UjoCell gradeCell(const uxa::academic::GradeEntry& e) {
  UjoCell c;
  c.text = e.shownGrade().printed();
  // Boldness is judged from the printed text itself, so the cell and its emphasis always agree.
  c.bold = uxa::core::notaEmDestaque(c.text);
  return c;
}

// The totals of one pupil, kept while his subjects print.
struct UjoTotals {
  // Both arrays are indexed by bimester minus one. faltas adds every stored entry's absences;
  // aulas adds only the lessons that fillBimesters lets through.
  std::array<int, 4> faltas{};
  std::array<int, 4> aulas{};
  int totalFaltas = 0;
  int totalAulas = 0;
  // The sum of the final averages that lerNota could read; ujoRecord divides it by medias at the
  // end.
  Decimal somaMedias;
  int medias = 0;  // subjects with a final average
  // Once a retained subject sets this, later approved subjects can no longer replace the retained
  // text.
  bool retido = false;
  // The bare caption stays when no subject changes it, as it always does in boxes 1 to 3.
  QString resultado = QStringLiteral("Resultado:");
};

// Also true for a row that was never filled, because every grade cell starts as "-".
bool noGrades(const UjoSubjectRow& row) {
  for (const UjoCell& c : row.notas)
    if (c.text != kDash) return false;
  return true;
}

// The grade, absence and lessons cells of the bimesters up to the box and
// the year's recovery exam ("5").
void fillBimesters(UjoSubjectRow* row, const CardClass& cls, const RecordPupil& pupil, const QString& code,
                   const UjoOptions& options, UjoTotals* totals) {
  // The loop stops at the chosen box: box 2 fills bimesters 1 and 2, while boxes 4 and 5 fill all
  // four.
  for (int b = 1; b <= 4; ++b) {
    if (options.box < b) break;
    const uxa::academic::GradeEntry e = cls.entry({pupil.chamada, pupil.rgm}, code, period(b));
    // An entry with no stored row keeps the row's "-" defaults and adds nothing to the totals.
    if (!e.stored) continue;
    row->notas[b - 1] = gradeCell(e);
    row->faltas[b - 1] = uxa::core::formataFaltas(e.absences);
    // Absences are summed from the entry's number, not read back from the formatted cell, so the
    // totals do not depend on how formataFaltas prints them.
    totals->faltas[b - 1] += e.absences;
    row->aulas[b - 1] = uxa::core::formataFaltas(e.lessons);
    // With partial approval an ungraded bimester shows its lessons but
    // leaves them out of the totals.
    if (!(options.partial && row->notas[b - 1].text == kDash)) totals->aulas[b - 1] += e.lessons;
  }
  // Only box 5 reads period "05"; with box 4 the recovery cell keeps "-".
  if (options.box == 5) {
    const uxa::academic::GradeEntry e = cls.entry({pupil.chamada, pupil.rgm}, code, QStringLiteral("05"));
    if (e.stored) row->recuperacao = gradeCell(e);
  }
}

// Averages, totals and the subject's result code (full year only). A
// subject without its final mean (`final`: its bimesters not all typed, nor
// its result typed) keeps "-" in its means and gives no code; the whole
// year with its recovery exam prints the rule's means.
QString fillYear(UjoSubjectRow* row, const QString& fails, const uxa::academic::SubjectFinal& final,
                 const UjoOptions& options, UjoTotals* totals) {
  using namespace uxa::core;
  // When this holds, the annual and final means print separately and can differ. A final that
  // exists but fails both conditions falls to the branch below, where both cells show the annual
  // mean.
  if (final.has && (options.box == 5 || final.typed)) {
    row->mediaAnual = final.printedAnnual();
    row->mediaFinal = final.printed();
  } else if (final.has) {
    // The rule's mean of the four bimesters (an exempt one not counted); no
    // recovery grade prints at this box.
    row->mediaAnual = row->mediaFinal = final.printedAnnual();
  }
  // somaFaltas6 takes six absence texts, and the last two are given as "0" so that only the four
  // bimester cells supply values.
  row->totalFaltas = somaFaltas6(row->faltas[0], row->faltas[1], row->faltas[2], row->faltas[3],
                                 QStringLiteral("0"), QStringLiteral("0"));
  row->totalAulas = somaFaltas4(row->aulas[0], row->aulas[1], row->aulas[2], row->aulas[3]);
  // Only a final average that lerNota reads enters the pupil's mean. Any other text leaves both
  // the sum and the count unchanged, which keeps the division in ujoRecord over graded subjects
  // only.
  if (const auto media = lerNota(row->mediaFinal)) {
    totals->somaMedias += *media;
    ++totals->medias;
  }
  // The row's printed total is parsed back, so a total printed as "-" adds 0.
  totals->totalFaltas += wholeNumber(row->totalFaltas);
  // Mirrors the bimester rule: with partial approval, a subject that has no grade at all adds
  // nothing to the year's lessons.
  if (!(options.partial && noGrades(*row))) totals->totalAulas += wholeNumber(row->totalAulas);
  // A subject with no final mean returns "-", which applyResult matches as neither "RT" nor "AP".
  if (!final.has) return kDash;
  // fillYear runs only for boxes 4 and 5, so the rule receives 4 for box 4 and 5 for box 5.
  return resultadoFinalB(row->mediaFinal, row->recuperacao.text, options.box == 4 ? 4 : 5, fails);
}

void applyResult(UjoSubjectRow* row, const QString& code, const RecordPupil& pupil, const UjoOptions& options,
                 UjoTotals* totals) {
  // For boxes 1 to 3 the row stays as filled and the result keeps its caption.
  const bool fullYear = options.box >= 4;
  if (!fullYear) return;
  // The checks run in this order, and each one may overwrite the text. On the same subject, an
  // "AP" replaces the transfer text set here, and the council text replaces everything else.
  if (row->notas[3].text == kDash) totals->resultado = QStringLiteral("RESULTADO: TRANSFERÊNCIA");
  if (code == QLatin1String("RT") && !totals->retido) {
    totals->retido = true;
    totals->resultado = QStringLiteral("RESULTADO: RETIDO");
  }
  if (code == QLatin1String("AP") && !totals->retido) totals->resultado = QStringLiteral("RESULTADO: APROVADO");
  // With partial approval, a subject with no grade is reset to its defaults except for its name,
  // and it approves.
  if (options.partial && noGrades(*row)) {
    const QString name = row->name;
    *row = UjoSubjectRow();
    row->name = name;
    totals->resultado = QStringLiteral("RESULTADO: APROVADO");
  }
  // Both the run's option and the pupil's own flag reach here. readUjoRecords clears both when the
  // year's rule does not conclude the year by the council.
  if (options.council || pupil.conselho == QLatin1String("S"))
    totals->resultado = QStringLiteral("RESULTADO: APROVADO PELO CONSELHO");
}

// Only bimesters 1 to 4 are checked, so a stored recovery row on its own does not make a subject
// graded.
bool hasGradeRows(const CardClass& cls, const uxa::academic::PupilSeat& seat, const QString& code) {
  for (int b = 1; b <= 4; ++b)
    if (cls.entry(seat, code, period(b)).stored) return true;
  return false;
}

}  // namespace

UjoRecord ujoRecord(const RecordPupil& pupil, const QString& ano, const CardClass* cls, const UjoOptions& options) {
  UjoRecord rec;
  rec.pupil = pupil;
  rec.ano = ano;
  rec.curso = ujoCursoText(pupil.serie);
  // The série cell takes the first two characters of the série's name; an empty name gives an
  // empty cell.
  rec.serie = pupil.serieNome.left(2);
  rec.turno = turnoText(pupil.periodo);
  UjoTotals totals;
  const bool fullYear = options.box >= 4;
  rec.noGrid = !cls || cls->subjects.isEmpty();
  if (cls) {
    for (const CardSubject& s : cls->subjects) {
      UjoSubjectRow row;
      // A subject missing from the register prints "-" everywhere; its
      // empty final average still decides a result, as a subject's would.
      if (s.registered) {
        row.name = s.name;
        // A registered subject with no bimester rows is appended with its name and dashes only. It
        // skips the totals, fillYear and applyResult.
        if (!hasGradeRows(*cls, {pupil.chamada, pupil.rgm}, s.code)) {
          rec.subjects.append(row);
          continue;
        }
        fillBimesters(&row, *cls, pupil, s.code, options, &totals);
      }
      // Outside the full year the code stays "AP", and applyResult returns before reading it for
      // boxes 1 to 3.
      QString code = QStringLiteral("AP");
      if (fullYear) {
        const uxa::academic::SubjectFinal final =
            s.registered ? uxa::academic::subjectFinal(*cls, {pupil.chamada, pupil.rgm}, s)
                         : uxa::academic::SubjectFinal{true};
        code = fillYear(&row, s.fails, final, options, &totals);
      }
      applyResult(&row, code, pupil, options, &totals);
      rec.subjects.append(row);
    }
  }
  for (int b = 0; b < 4; ++b) {
    // The totals are formatted once, after every subject has added to them.
    rec.faltas[b] = uxa::core::formataFaltas(totals.faltas[b]);
    rec.aulas[b] = uxa::core::formataFaltas(totals.aulas[b]);
  }
  // The mean of the final averages over the subjects that have one.
  rec.mediaFinal = totals.medias > 0 ? uxa::core::formataNota(totals.somaMedias.dividedBy(totals.medias)) : kDash;
  rec.totalFaltas = uxa::core::formataFaltas(totals.totalFaltas);
  rec.totalAulas = uxa::core::formataFaltas(totals.totalAulas);
  rec.resultado = totals.resultado;
  return rec;
}

// The checks run in this order, so a concluded year wins over retention, and retention wins over a
// transfer.
QString ujoYearResult(const uxa::academic::YearConclusion& year, bool council) {
  using uxa::academic::Conclusion;
  if (year.concluded())
    return council ? QStringLiteral("RESULTADO: APROVADO PELO CONSELHO") : QStringLiteral("RESULTADO: APROVADO");
  if (year.retained()) return QStringLiteral("RESULTADO: RETIDO");
  // A transfer covers a pupil who left and a stored conclusion whose situation is "T"; any other
  // kind gets the bare caption.
  if (year.kind == Conclusion::Left || (year.kind == Conclusion::Stored && year.situation == QLatin1String("T")))
    return QStringLiteral("RESULTADO: TRANSFERÊNCIA");
  return QStringLiteral("Resultado:");
}

bool readUjoRecords(const uxa::core::Scope& scope, const Selection& selection, const UjoOptions& options,
                    QList<UjoRecord>* records, QString* error) {
  // The list is cleared first; any failure returns false and keeps the records appended so far.
  records->clear();
  QList<RecordPupil> pupils;
  if (!readRecordPupils(scope, selection, &pupils, error)) return false;
  QHash<QString, QString> observations;
  // The observations are keyed by the pupil's rgm when they are read back below; a pupil without
  // one gets an empty text.
  if (!loadObservations(scope, ObservationKind::IndividualRecord, &observations, error)) return false;
  // Classes come in subject-code order and are looked up by série and turma for each pupil. A
  // class that cannot be found ends the whole run.
  CardClasses classes(scope, SubjectOrder::Code);
  uxa::academic::YearConclusions years(scope);
  for (const RecordPupil& p : pupils) {
    const CardClass* cls = classes.find(p.serie, p.turma, error);
    if (!cls) return false;
    const bool yearEnd = options.box == 5;
    const bool council = options.council || p.conselho.trimmed() == QLatin1String("S");
    uxa::academic::YearConclusion year;
    // The conclusion is read only when box 5 or a council approval needs it; otherwise year keeps
    // its default when it is passed to councilConcludes.
    if ((yearEnd || council) && !years.conclusionOf(p, *cls, &year, error)) return false;
    // The council's approval prints only where the rule concludes the year by it.
    const bool approved = councilConcludes(year, council);
    // The copies carry the decision for this pupil: the option takes the value of approved, and
    // the enrolment's flag is cleared when approved is false, so applyResult's flag check cannot
    // bring the council text back.
    RecordPupil pupil = p;
    UjoOptions o = options;
    o.council = approved;
    if (!approved) pupil.conselho.clear();
    UjoRecord rec = ujoRecord(pupil, scope.year, cls, o);
    // The printed record keeps the pupil as read, with the council flag that the copy may have
    // cleared.
    rec.pupil = p;
    // The year with its recovery exam states the year by its one rule, as
    // the certificate, the transcript and the minutes do.
    if (yearEnd) rec.resultado = ujoYearResult(year, approved);
    rec.observacao = observations.value(p.rgm);
    records->append(rec);
  }
  return true;
}

// ---------------------------------------------------------------------------
// The document

namespace {

// Columns of the grid, in mm from the left margin.
constexpr double kNameW = 40;
constexpr double kNotaW = 9, kFalW = 7, kAulW = 7;
// One bimester block is 9 + 7 + 7 = 23 mm wide.
constexpr double kBimW = kNotaW + kFalW + kAulW;
constexpr double kYearX = kNameW + 4 * kBimW;  // 132
constexpr double kYearCols[] = {11, 10, 11, 11, 12};  // qrma, RE1, qrmf, QRPTF, qrtotad
constexpr double kCellSize = 6.5;

// The left edge of bimester block b: b = 2 gives 40 + 2 × 23 = 86 mm.
double bimX(int b) { return kNameW + b * kBimW; }  // b from 0
// The left edge of year column i, summing the widths before it: i = 2 gives 132 + 11 + 10 = 153
// mm.
double yearX(int i) {
  double x = kYearX;
  for (int k = 0; k < i; ++k) x += kYearCols[k];
  return x;
}
// 132 + 55 = 187 mm is the right edge of the last year column, and every frame and full-width cell
// spans it.
constexpr double kWidth = kYearX + 11 + 10 + 11 + 11 + 12;

// The record's bands reading the typed records by the row being printed.
class UjoRecordReport {
 public:
  UjoRecordReport(const QList<UjoRecord>& records, const QString& schoolName, const QString& city,
                  const QDate& printDate);
  std::shared_ptr<Report> report;

 private:
  void buildHeader(Band* band, const QString& schoolName);
  void buildRow(Band* band);
  void buildFooter(Band* band);
  void buildPageFooter(Band* band, const QString& city, const QDate& printDate);
  // The bands find their record by the event's master row; at() expects that row to be in range.
  const UjoRecord& record(const BandEvent& e) const { return records_.at(e.masterRow); }

  QList<UjoRecord> records_;
  // One row per record, holding its rgm under ALUNUMMAT. The rows are added in record order, so
  // the master row index equals the record index.
  VectorRowSource master_;
  CountedRows rows_;  // the subjects of the record being printed
};

UjoRecordReport::UjoRecordReport(const QList<UjoRecord>& records, const QString& schoolName, const QString& city,
                                 const QDate& printDate)
    : report(std::make_shared<Report>(QStringLiteral("QuickRep1"))),
      records_(records),
      master_(QStringList{QStringLiteral("ALUNUMMAT")}),
      rows_(&master_, [this](int m) {
        // Tells the sub-detail how many subject rows each master row has; a master row past the
        // records gets none.
        return m < records_.size() ? static_cast<int>(records_.at(m).subjects.size()) : 0;
      }) {
  for (const UjoRecord& r : records_) master_.addRow(QVariantList{r.pupil.rgm});
  Report& r = *report;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  r.setFont(QFont(QStringLiteral("Verdana"), 8));
  r.setMaster(&master_);
  // The sub-detail repeats a 4.5 mm row for each subject. Its 41 mm header and 34 mm footer open
  // and close each record's block, so blocks follow one another on the page.
  Band* sub = r.addSubDetail(QStringLiteral("QRSubDetail1"), 4.5, &rows_);
  buildHeader(sub->addHeader(QStringLiteral("QRBand1"), 41), schoolName);
  buildRow(sub);
  buildFooter(sub->addFooter(QStringLiteral("QRBand2"), 34));
  // The page footer is added to the report, not to the sub-detail, so it closes each page rather
  // than each record.
  buildPageFooter(r.addBand(BandType::PageFooter, QStringLiteral("QRBand3"), 26), city, printDate);
}

void UjoRecordReport::buildHeader(Band* band, const QString& schoolName) {
  // The school's name over its address line (the record is given none, so
  // the line prints empty), then the document's kind before the year.
  HeadingLayout heading;
  heading.name = QRectF(0, 0, kWidth, 6);
  heading.address = {QRectF(0, 6, kWidth, 4)};
  heading.addressSize = 8;
  heading.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  heading.nameName = QStringLiteral("QRLabel1");
  heading.addressNames = {QStringLiteral("QRLabel2")};
  addSchoolHeading(band, {schoolName, QImage(), {}, {}}, heading);
  addHeadingLines(band, {{QStringLiteral("QRLabel3"), QRectF(40, 11, 70, 5), QStringLiteral("FICHA INDIVIDUAL "), 10,
                          true, Qt::AlignRight | Qt::AlignVCenter},
                         {QStringLiteral("QRLabel4"), QRectF(112, 11, 30, 5), QStringLiteral("ANO LETIVO DE"), 10,
                          false, Qt::AlignLeft | Qt::AlignVCenter}});
  // The year and course labels start empty and are set for each record by the before-print hook
  // below.
  Label* ano = addCell(band, QStringLiteral("qrano"), QRectF(142, 11, 15, 5), QString(), 10, Qt::AlignLeft, true);
  Label* curso = addCell(band, QStringLiteral("qrcur1"), QRectF(0, 16, kWidth, 4.5), QString(), 9, Qt::AlignHCenter);

  struct Field {
    const char* caption;
    const char* name;
    double x, w, y;
  };
  // x and y place each caption and w is its value's width. The order must match the texts array in
  // the before-print hook, which is indexed in step with these labels.
  const Field fields[] = {
      {"Nº DE MATRÍCULA:", "ALUNUMMAT", 0, 14, 21.5}, {"ALUNO:", "ALUNOMALU", 44, 90, 21.5},
      {"Nº DE CHAMADA:", "HISNUMCHA", 160, 8, 21.5},  {"SÉRIE:", "QRser", 0, 10, 26},
      {"TURMA:", "HISTIPTUR", 26, 6, 26},              {"TURNO:", "qrTurno", 48, 20, 26},
      {"DATA DE NASCIMENTO:", "ALUDATNAS", 96, 20, 26}};
  // Each caption as wide as its text, its value 1 mm after it.
  PupilStrip strip;
  strip.lineHeight = 4;
  strip.captionSize = 7;
  strip.valueSize = 7.5;
  strip.captionBold = false;
  strip.valueBold = true;
  strip.vertical = Qt::AlignVCenter;
  for (const Field& f : fields) {
    const QString caption = QString::fromUtf8(f.caption);
    // The caption width is estimated at 1.55 mm per character. "ALUNO:" has 6 characters, so it is
    // 9.3 mm wide and its value starts at 44 + 9.3 + 1 = 54.3 mm.
    const double cw = caption.size() * 1.55;
    strip.items.append({caption, f.x, f.y, cw, QLatin1String(f.name), f.w, {}, {}, f.x + cw + 1,
                        QStringLiteral("lbl") + QLatin1String(f.name)});
  }
  const StripElements pupil = addPupilStrip(band, strip);
  QList<Label*> values;
  for (int i = 0; i < strip.items.size(); ++i) values << pupil.label(i);

  // Column headings.
  const double top = 31;
  // The heading frame runs from 31 to 41 mm, the header band's full height.
  band->addFrame(QStringLiteral("QRShape1"), QRectF(0, top, kWidth, 10));
  addCell(band, QStringLiteral("QRLabel5"), QRectF(0, top + 3, kNameW, 4), QStringLiteral("DISCIPLINAS"), kCellSize,
          Qt::AlignHCenter, true);
  for (int b = 0; b < 4; ++b) {
    const double x = bimX(b);
    band->addLine(QStringLiteral("QRLinhaB%1").arg(b + 1), QPointF(x, top), QPointF(x, top + 10));
    addCell(band, QStringLiteral("QRBim%1").arg(b + 1), QRectF(x, top + 0.5, kBimW, 4),
            QStringLiteral("%1º BIMESTRE").arg(b + 1), kCellSize, Qt::AlignHCenter, true);
    const char* sub[] = {"NOTA", "FAL", "AUL"};
    const double w[] = {kNotaW, kFalW, kAulW};
    double cx = x;
    for (int k = 0; k < 3; ++k) {
      addCell(band, QStringLiteral("QRCab%1%2").arg(b + 1).arg(QLatin1String(sub[k])), QRectF(cx, top + 5.5, w[k], 4),
              QLatin1String(sub[k]), 5.5, Qt::AlignHCenter);
      cx += w[k];
    }
  }
  // The captions break at "\n" inside memos 9.5 mm tall, and their order follows kYearCols and the
  // row's year labels.
  const char* stacked[] = {"MÉDIA\nANUAL", "REC.", "MÉDIA\nFINAL", "TOTAL\nFALTAS", "TOTAL\nAULAS\nDADAS"};
  for (int i = 0; i < 5; ++i) {
    band->addLine(QStringLiteral("QRLinhaA%1").arg(i + 1), QPointF(yearX(i), top), QPointF(yearX(i), top + 10));
    Memo* m = band->addMemo(QStringLiteral("QRAno%1").arg(i + 1), QRectF(yearX(i), top + 0.5, kYearCols[i], 9.5));
    m->setText(QString::fromUtf8(stacked[i]));
    m->setFontSize(5.5);
    m->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  }

  // Runs before each record's header prints and sets values[i] from texts[i]; both hold seven
  // entries in the order of the fields.
  band->setBeforePrint([this, ano, curso, values](BandEvent& e) {
    const UjoRecord& rec = record(e);
    ano->setText(rec.ano);
    curso->setText(rec.curso);
    const QString texts[] = {rec.pupil.rgm, rec.pupil.nome,  rec.pupil.chamada,
                             rec.serie,     rec.pupil.turma, rec.turno,
                             rec.pupil.nascimento.isValid() ? rec.pupil.nascimento.toString(QStringLiteral("dd/MM/yyyy"))
                                                            : QString()};
    for (int i = 0; i < values.size(); ++i) values[i]->setText(texts[i]);
  });
}

void UjoRecordReport::buildRow(Band* band) {
  const double h = 4.5;
  // Cells sit 0.5 mm inside their column and are 1 mm narrower (1.5 mm in the year columns), so
  // their text clears the rules.
  Label* name = addCell(band, QStringLiteral("QRmat"), QRectF(0.5, 0.5, kNameW - 1, h - 1), QString(), kCellSize,
                        Qt::AlignLeft, true);
  QList<Label*> notas, faltas, aulas;
  for (int b = 0; b < 4; ++b) {
    const double x = bimX(b);
    notas << addCell(band, QStringLiteral("b%1n1").arg(b + 1), QRectF(x, 0.5, kNotaW - 1, h - 1), QString(), kCellSize,
                     Qt::AlignRight);
    faltas << addCell(band, QStringLiteral("b%1f1").arg(b + 1), QRectF(x + kNotaW, 0.5, kFalW - 1, h - 1), QString(),
                      kCellSize, Qt::AlignRight);
    aulas << addCell(band, QStringLiteral("b%1ad1").arg(b + 1), QRectF(x + kNotaW + kFalW, 0.5, kAulW - 1, h - 1),
                     QString(), kCellSize, Qt::AlignRight);
  }
  const char* yearNames[] = {"qrma", "RE1", "qrmf", "QRPTF", "qrtotad"};
  QList<Label*> year;
  for (int i = 0; i < 5; ++i)
    year << addCell(band, QLatin1String(yearNames[i]), QRectF(yearX(i), 0.5, kYearCols[i] - 1.5, h - 1), QString(),
                    kCellSize, Qt::AlignRight);
  // The row's frame and the rules between the subject, the bimesters and the year's columns.
  band->addFrame(QStringLiteral("QRLinhaSubFrame"), QRectF(0, 0, kWidth, h));
  // Nine vertical rules: after the name, between bimesters 1 to 4, and at the left edge of each of
  // the five year columns.
  const double rules[] = {kNameW, bimX(1), bimX(2), bimX(3), yearX(0), yearX(1), yearX(2), yearX(3), yearX(4)};
  for (int i = 0; i < 9; ++i)
    band->addLine(QStringLiteral("QRLinhaSub%1").arg(i + 1), QPointF(rules[i], 0), QPointF(rules[i], h));

  band->setBeforePrint([this, name, notas, faltas, aulas, year](BandEvent& e) {
    // subRow indexes the record's subjects in the order ujoRecord appended them.
    const UjoSubjectRow& row = record(e).subjects.at(e.subRow);
    name->setText(row.name);
    for (int b = 0; b < 4; ++b) {
      notas[b]->setText(row.notas[b].text);
      notas[b]->setBold(row.notas[b].bold);
      faltas[b]->setText(row.faltas[b]);
      aulas[b]->setText(row.aulas[b]);
    }
    year[0]->setText(row.mediaAnual);
    year[1]->setText(row.recuperacao.text);
    year[1]->setBold(row.recuperacao.bold);
    year[2]->setText(row.mediaFinal);
    year[3]->setText(row.totalFaltas);
    year[4]->setText(row.totalAulas);
  });
}

void UjoRecordReport::buildFooter(Band* band) {
  const double h = 4.5;
  band->addFrame(QStringLiteral("QRShape2"), QRectF(0, 0, kWidth, h));
  addCell(band, QStringLiteral("QRLabelTotal"), QRectF(0.5, 0.5, kNameW - 1, h - 1), QStringLiteral("TOTAL"), kCellSize,
          Qt::AlignLeft, true);
  QList<Label*> tb, ta;
  for (int b = 0; b < 4; ++b) {
    const double x = bimX(b);
    // Each bimester gets only absence and lesson totals; the grade columns have no total.
    tb << addCell(band, QStringLiteral("QRTB%1").arg(b + 1), QRectF(x + kNotaW, 0.5, kFalW - 1, h - 1), QString(),
                  kCellSize, Qt::AlignRight);
    ta << addCell(band, QStringLiteral("QRTA%1").arg(b + 1), QRectF(x + kNotaW + kFalW, 0.5, kAulW - 1, h - 1),
                  QString(), kCellSize, Qt::AlignRight);
  }
  // The mean of the final averages prints under the final-mean column; the annual-mean and
  // recovery columns stay empty.
  Label* tmf = addCell(band, QStringLiteral("qrtmf"), QRectF(yearX(2), 0.5, kYearCols[2] - 1.5, h - 1), QString(),
                       kCellSize, Qt::AlignRight);
  Label* ttf = addCell(band, QStringLiteral("qrttf"), QRectF(yearX(3), 0.5, kYearCols[3] - 1.5, h - 1), QString(),
                       kCellSize, Qt::AlignRight);
  Label* tad = addCell(band, QStringLiteral("qrtad"), QRectF(yearX(4), 0.5, kYearCols[4] - 1.5, h - 1), QString(),
                       kCellSize, Qt::AlignRight);
  // The result line sits below the totals row across 150 mm, with the observation memo under it.
  Label* res = addCell(band, QStringLiteral("QRRES"), QRectF(0, 6, 150, 4.5), QString(), 8, Qt::AlignLeft, true);
  addCell(band, QStringLiteral("QRLabelObs"), QRectF(0, 11.5, 40, 4), QStringLiteral("OBSERVAÇÕES:"), 7);
  Memo* obs = uxa::core::print::addObservation(band, QStringLiteral("qrobs"), QRectF(0, 15.5, kWidth, 17), QString(),
                                               7.5);
  obs->setWordWrap(true);

  band->setBeforePrint([this, tb, ta, tmf, ttf, tad, res, obs](BandEvent& e) {
    const UjoRecord& rec = record(e);
    for (int b = 0; b < 4; ++b) {
      tb[b]->setText(rec.faltas[b]);
      ta[b]->setText(rec.aulas[b]);
    }
    tmf->setText(rec.mediaFinal);
    ttf->setText(rec.totalFaltas);
    tad->setText(rec.totalAulas);
    res->setText(rec.resultado);
    obs->setText(rec.observacao);
  });
}

void UjoRecordReport::buildPageFooter(Band* band, const QString& city, const QDate& printDate) {
  // The place and date line is built once, from the city and the print date, and is right-aligned.
  addCell(band, QStringLiteral("QRDATA"), QRectF(0, 1, kWidth, 4.5), uxa::core::dataExtenso(city, printDate), 8,
          Qt::AlignRight);
  uxa::core::print::addSignature(band, QStringLiteral("QRSecretaria"), QRectF(10, 16, 70, 4),
                                 QStringLiteral("Secretária"));
  uxa::core::print::addSignature(band, QStringLiteral("QRDiretora"), QRectF(110, 16, 70, 4),
                                 QStringLiteral("Diretora"));
}

}  // namespace

Printable ujoRecordDocument(const QList<UjoRecord>& records, const QString& schoolName, const QString& city,
                            const QDate& printDate) {
  // The bands' closures capture this object, so it goes into the Printable together with its
  // report and must live as long as the printing does.
  auto doc = std::make_shared<UjoRecordReport>(records, schoolName, city, printDate);
  // The print time is midnight of printDate.
  doc->report->setPrintTime(QDateTime(printDate, QTime(0, 0)));
  Printable out = Printable::banded(doc->report, doc);
  out.setTitle(QStringLiteral("FICHA INDIVIDUAL"))
      .setPreviewName(QStringLiteral("PreviewFichaIndividual"))
      .setDocumentName(QStringLiteral("ficha-individual"));
  return out;
}

}  // namespace uxa::reportcards

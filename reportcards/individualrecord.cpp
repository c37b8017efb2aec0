/*
 * Reads and prints the individual record of grades and absences, one portrait A4 page per pupil,
 * in a default layout and in the Tavro layout. readIndividualRecords gathers the school, the
 * pupils with their série names and guardian, each pupil's year conclusion and, for every fitted
 * subject, six period entries, any typed result and, in Tavro years up to 2003, the transcript
 * grade. recordLine turns one subject into printed texts and a result code under RecordRules, and
 * recordResult and recordPageResult give the page's final result. individualRecordDocument builds
 * a report whose master walks the pupils and whose sub-detail walks their subjects. The header's
 * hook computes the current pupil's lines into a shared RecordState, and the row and footer hooks
 * read from it, so each header must print before its rows and footer.
 */
#include "reportcards/individualrecord.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/codelengths.h"
#include "core/courses.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/formatting.h"
#include "core/grades.h"
#include "core/numbers.h"
#include "core/print/layouts.h"
#include "platform/db/sql.h"
#include "platform/report/rowsource.h"
#include "reportcards/resultline.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;

namespace db = uxa::db;
using uxa::academic::GradeEntry;
using uxa::core::Decimal;

namespace {

// Every cell with no value shows this dash.
const QString kDash = QStringLiteral("-");

// A stored grade column as the record reads it: an empty column reads 0.
Decimal storedOrZero(const std::optional<Decimal>& v) { return v.value_or(Decimal()); }

// The grade cell of a bimester from its grade row. Bimester 1 prints through
// formataNota (0.1 prints "0,0"); bimesters 2 to 4 print the stored value
// (0.1 prints "0,1"). A stored 0 or -1 is no grade: "-". A recovery grade
// above the grade replaces it.
QString gradeCell(const GradeEntry& e, int bimestre) {
  // An empty grade column reads as 0, so it prints "-".
  const Decimal grade = storedOrZero(e.storedGrade);
  QString cell = kDash;
  // Only a positive grade prints. Bimester 1 goes through formataNota, while bimesters 2 to 4 use
  // the "#0.0" pattern, so a stored 0.1 prints differently in the two cases.
  if (grade > Decimal()) {
    cell = bimestre == 1 ? uxa::core::formataNota(grade) : uxa::core::formatNumber(grade, u"#0.0");
  }
  const Decimal recovery = storedOrZero(e.storedRecovery);
  // The recovery grade replaces the cell only when it is positive and strictly above the grade:
  // grade 4.0 with recovery 6.5 prints formataNota(6.5), while recovery 4.0 leaves the grade cell
  // as it was.
  if (recovery > Decimal() && recovery > grade) cell = uxa::core::formataNota(recovery);
  return cell;
}

// yearOf reads the trimmed text as an integer: " 2003 " gives 2003, and "" or text that is not a
// number gives fallback.
int yearOf(const QString& text, int fallback) {
  const auto v = uxa::core::parseInteger(text.trimmed());
  return v ? int(*v) : fallback;
}

}  // namespace

RecordLine recordLine(const RecordSubject& s, const RecordRules& rules) {
  const bool tavro = rules.layout == RecordLayout::Tavro;
  // box is the bimester clamped to 1..5, where 5 means the whole year: 7 becomes 5 and 0 becomes
  // 1. Bimesters after box are not printed.
  const int box = std::clamp(rules.bimestre, 1, 5);
  RecordLine l;
  bool graded = true;
  int totalLessons = 0;
  QString r2 = kDash;

  // A subject not in the register skips this block and keeps RecordLine's defaults for the name
  // and cells; hasFinal and fourTyped below count as true for it.
  if (s.subject.registered) {
    l.materia = s.subject.name;
    graded = s.subject.gradeKind.trimmed() != QLatin1String("N");
    // An ungraded subject shows a placeholder in the bimesters of the box.
    if (!graded && box != 5)
      for (int b = 1; b <= 4; ++b)
        if (box >= b) l.nota[b - 1] = tavro ? QStringLiteral("100%") : QStringLiteral("100");
    bool hasRows = false;
    for (int b = 0; b < 4; ++b) hasRows = hasRows || s.periods[b].stored;
    // Without a stored row in any of the four bimesters, the line keeps only the name and
    // placeholders, with no means, total or result.
    if (!hasRows) return l;  // name and "-": no average and no result

    for (int b = 1; b <= 4; ++b) {
      const GradeEntry& e = s.periods[b - 1];
      // A bimester is skipped when it has no stored row or comes after the box.
      if (!e.stored || box < b) continue;
      // A bimester without a lessons row counts 0 lessons.
      const int lessons = e.lessons;
      totalLessons += lessons;
      // An exempt bimester counts nowhere: its "D" leaves the stored grade
      // out of the means, as the year's final position does.
      const QString cell = e.exempt && !tavro ? QStringLiteral("D") : gradeCell(e, b);
      l.nota[b - 1] = cell;
      // Bold is decided per layout: Tavro uses the year-aware rule with rules.year, and the
      // default layout uses the plain rule.
      l.negrito[b - 1] = tavro ? uxa::core::notaEmDestaqueAno(rules.year, cell) : uxa::core::notaEmDestaque(cell);
      l.faltas[b - 1] = uxa::core::formataFaltas(e.absences);
      // An ungraded subject shows the absence percentage of the bimester in place of a grade.
      if (!graded) l.nota[b - 1] = uxa::core::formataPercentual(e.absences, lessons);
      // Frequency starts as "100" when bimester 4 has no absences. Any bimester with lessons and
      // absences sets the percentage, and the last such bimester printed wins.
      if (b == 4 && e.absences == 0) l.frequencia = QStringLiteral("100");
      if (lessons > 0 && e.absences > 0) l.frequencia = uxa::core::formataPercentual(e.absences, lessons);
    }
    // Only the whole-year box reads the recovery exam, periods[4] (code "05"), and the second
    // exam, periods[5] (code "06").
    if (box == 5) {
      const GradeEntry& exam = s.periods[4];
      if (exam.stored) {
        const Decimal grade = storedOrZero(exam.storedGrade);
        // A stored 0 is no recovery grade: "-", and it counts nowhere.
        if (grade > Decimal()) l.recuperacao = uxa::core::formatNumber(grade, u"#0.0");
        if (tavro) {
          const Decimal recovery = storedOrZero(exam.storedRecovery);
          // On Tavro the exam row's own recovery grade replaces the exam grade when it is positive
          // and higher.
          if (recovery > Decimal() && recovery > grade) l.recuperacao = uxa::core::formataNota(recovery);
        }
      }
      const GradeEntry& second = s.periods[5];
      if (!tavro && second.stored && storedOrZero(second.storedGrade) > Decimal())
        r2 = uxa::core::formatNumber(*second.storedGrade, u"#0.0");
    }
  }

  // The total adds the four absence cells as printed; the last two of somaFaltas6's six arguments
  // are "0".
  auto totalFaltas = [&] {
    return uxa::core::somaFaltas6(l.faltas[0], l.faltas[1], l.faltas[2], l.faltas[3], QStringLiteral("0"),
                                  QStringLiteral("0"));
  };

  // Whether the subject has its final mean: without one its mean columns
  // print "-" and no code rests on them. A mean of the bimesters is worked
  // out only when the four are typed (`fourTyped`); a result the school
  // typed is the final mean at any box.
  const uxa::academic::SubjectFinal final =
      uxa::academic::subjectFinal(s.periods, s.subject, s.typed ? &*s.typed : nullptr);
  // An unregistered subject counts as having its final mean and all four bimesters typed.
  const bool hasFinal = !s.subject.registered || final.has;
  const bool fourTyped = !s.subject.registered || final.complete;
  // cellsMean passes the four grade cells and the recovery cell to mediaFinalB at the given stage,
  // and gives "-" unless all four bimesters are typed.
  auto cellsMean = [&](int estagio) {
    return fourTyped ? uxa::core::mediaFinalB(l.nota[0], l.nota[1], l.nota[2], l.nota[3], l.recuperacao, estagio)
                     : kDash;
  };
  // The 4th bimester's means: of the four bimesters, the result typed as the final.
  auto fourthBimesterMeans = [&] {
    l.media = cellsMean(4);
    // A result the school typed takes precedence over the mean worked out from the cells for the
    // final column.
    l.mediaFinal = final.typed ? final.printed() : l.media;
  };

  if (!tavro) {
    // At box 4 in the default layout, only a graded subject with a final mean gets its means, and
    // only a graded subject gets its absence total.
    if (box == 4 && graded && hasFinal) fourthBimesterMeans();
    if (box == 4 && graded) l.totalFaltas = totalFaltas();
    if (box == 5) {
      if (graded && hasFinal) {
        // The year's means are the rule's, as the minutes and the cards print them.
        l.media = s.subject.registered ? final.printedAnnual() : kDash;
        l.mediaFinal = s.subject.registered ? final.printed() : kDash;
        // The result code comes from the final mean with a pass mark of 5 and the subject's fails
        // flag.
        l.resultado = uxa::core::resultadoFinalB(l.mediaFinal, QStringLiteral("0"), 5, s.subject.fails);
        // A final mean of no grade counts 0: a subject with grade rows but no
        // grade, or missing from the subject register, retains the pupil.
        if (l.mediaFinal == kDash) l.resultado = QStringLiteral("RT");
      }
      l.totalFaltas = totalFaltas();
      // A total of "12" over 160 lessons, for instance, prints formataPercentual(12, 160); a total
      // of "-" leaves the frequency set by the bimesters.
      if (l.totalFaltas != kDash)
        l.frequencia = uxa::core::formataPercentual(int(uxa::core::parseInteger(l.totalFaltas, 0)), totalLessons);
    }
    // The default layout ends here; everything below applies only to Tavro.
    return l;
  }

  // Model 6: exemptions, the pass mark of the title year, the transcript
  // grade for school years up to 2003.
  for (int b = 0; b < 4; ++b)
    if (s.periods[b].exempt) l.nota[b] = QStringLiteral("D");
  // The pass mark is 5 when the title year is before 2005 and 6 otherwise; an unreadable title
  // year counts as 2005, which gives 6.
  const Decimal passMark = Decimal::fromInt(yearOf(rules.titleYear, 2005) < 2005 ? 5 : 6);
  // Years up to 2003 use the transcript grade; an unreadable year counts as 2005, so it does not.
  const bool transcriptYear = yearOf(rules.year, 2005) <= 2003;
  // A mean that does not parse counts as 0 and gives "RT". With a pass mark of 6, a mean of 5.5
  // gives "RT" and 6.0 to 10 give "AP", while a negative mean or one above 10 leaves the code as
  // it was.
  auto codeOf = [&](const QString& mean, QString* code) {
    const Decimal v = Decimal::parse(mean).value_or(Decimal());
    if (v >= Decimal() && v < passMark)
      *code = QStringLiteral("RT");
    else if (v >= passMark && v <= Decimal::fromInt(10))
      *code = QStringLiteral("AP");
  };
  // The transcript grade of the years up to 2003 is the school's own.
  const bool meanPrints = transcriptYear || hasFinal;
  if (box == 4 && graded) {
    if (transcriptYear) {
      l.media = l.mediaFinal = s.transcriptGrade;
    } else if (meanPrints) {
      fourthBimesterMeans();
    }
    l.totalFaltas = totalFaltas();
  }
  // Before box 4 the result is "AP". At box 4 or 5 it is "AP" only when a mean prints, and
  // otherwise "-", and box 5 may replace it below.
  l.resultado = box < 4 || meanPrints ? QStringLiteral("AP") : kDash;
  if (box == 5) {
    if (graded && meanPrints) {
      // The layout's own means of the four bimesters typed; a result the
      // school typed is the final mean and gives the code.
      l.media = cellsMean(4);
      // The annual mean sets the code only when all four bimesters are typed; a final mean that
      // parses then overrides that code.
      if (fourTyped) codeOf(l.media, &l.resultado);
      if (transcriptYear) {
        l.mediaFinal = s.transcriptGrade;
      } else {
        l.mediaFinal = final.typed ? final.printed() : cellsMean(5);
        if (Decimal::parse(l.mediaFinal)) codeOf(l.mediaFinal, &l.resultado);
      }
    }
    l.totalFaltas = totalFaltas();
  }
  // A subject exempt in all four bimesters passes, replacing any "RT" set above.
  if (std::all_of(l.nota.begin(), l.nota.end(), [](const QString& n) { return n == QLatin1String("D"); }))
    l.resultado = QStringLiteral("AP");
  // With results hidden, the year columns print "-", although resultado is kept; recordResult
  // ignores it in that case anyway.
  if (!rules.showResult) {
    l.media = l.totalFaltas = l.mediaFinal = l.recuperacao = l.frequencia = kDash;
  }
  return l;
}

// recordResult gives "RETIDO" on the first line marked "RT", "APROVADO" if any line is "AP", and
// "-" otherwise, including for an empty list.
QString recordResult(const QList<RecordLine>& lines, const RecordRules& rules) {
  // Only the whole year gives a result.
  if (rules.bimestre != 5 || !rules.showResult) return kDash;
  bool approved = false;
  for (const RecordLine& l : lines) {
    if (l.resultado == QLatin1String("RT")) return QStringLiteral("RETIDO");
    approved = approved || l.resultado == QLatin1String("AP");
  }
  return approved ? QStringLiteral("APROVADO") : kDash;
}

QString recordPageResult(const RecordPage& page, const QList<RecordLine>& lines, const RecordRules& rules) {
  // Outside the whole-year box, or with results hidden, recordResult returns "-". Otherwise the
  // page shows the line of its year conclusion, and an empty line shows "-".
  if (rules.bimestre != 5 || !rules.showResult) return recordResult(lines, rules);
  const QString year = yearResultLine(page.year);
  return year.isEmpty() ? kDash : year;
}

QString recordCourse(const QString& serie, RecordLayout layout) {
  using namespace uxa::core;
  // Tavro describes the course from the eight-year record list, and the default layout from the
  // record list.
  const SerieList list = layout == RecordLayout::Tavro ? SerieList::RecordEightYears : SerieList::Record;
  return courseText(serie.trimmed(), list, CourseStyle::Capitals);
}

QString recordDateLine(const QString& city, const QDate& today, const QString& schoolYear) {
  using namespace uxa::core;
  // An invalid date falls back to day 1 of month 1.
  const int day = today.isValid() ? today.day() : 1;
  const int month = today.isValid() ? today.month() : 1;
  // Day 5, month 3 and year "2005" give the city joined with "5 de " + monthName(3) + " de 2005".
  return placeAnd(city,
                  QStringLiteral("%1 de %2 de %3").arg(day).arg(monthName(month, LetterCase::Title), schoolYear.trimmed()),
                  LetterCase::Title);
}

bool readTranscriptGrade(const uxa::core::Scope& scope, const QString& rgm, const QString& subject,
                         const QString& serie, const QString& year, QString* grade, QString* error) {
  *grade = kDash;
  using uxa::core::CodeKind;
  // Codes that do not fit their column lengths are not an error: the grade stays "-" and the call
  // returns true.
  if (!uxa::core::codesFit(
          {{CodeKind::Rgm, rgm}, {CodeKind::Subject, subject}, {CodeKind::Serie, serie}, {CodeKind::Year, year}}))
    return true;
  // Only the first row returned is read. A NULL value, or one that is 0 or less, leaves the grade
  // at "-".
  bool first = true;
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT NOTAVANOT FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTNUMMAT = ? AND NOTCODMAT = ? "
                     "AND NOTNUMSER = ? AND NOTANOLET = ? ORDER BY NOTANOLET"),
      {scope.unit, rgm, subject, serie, year},
      [&](const db::RowReader& r) {
        if (!first) return;
        first = false;
        const QVariant v = r.value(0);
        if (v.isNull()) return;
        const Decimal d = Decimal::fromDouble(v.toDouble());
        if (d > Decimal()) *grade = uxa::core::formatNumber(d, u"#0.0");
      },
      error);
}

namespace {

// The address joins the non-empty parts with " - ": an address and a city alone give "address -
// city".
bool readSchool(const uxa::core::Scope& scope, RecordSchool* school, QString* error) {
  school->heading = uxa::core::print::SchoolHeading::of(scope);
  uxa::core::SchoolUnit unit;
  if (!uxa::core::readSchoolUnit(scope, &unit, error)) return false;
  QStringList parts;
  for (const QString& part : {unit.address, unit.district, unit.city, unit.state})
    if (!part.isEmpty()) parts << part;
  school->endereco = parts.join(QStringLiteral(" - "));
  school->telefone = unit.phone;
  school->secretario = unit.secretary;
  school->diretor = unit.director;
  school->cidade = unit.city;
  return true;
}

// The guardian's address of a pupil, read once per guardian code for the run.
struct Guardian {
  bool found = false;
  QString endereco, complemento, bairro, cidade, uf, telefone;
};

bool readGuardian(const uxa::core::Scope& scope, const QString& code, QHash<QString, Guardian>* known,
                  QString* error) {
  // Each guardian code is queried once per run. A code with no row is also cached, as found =
  // false, so it is not queried again.
  if (known->contains(code)) return true;
  Guardian g;
  QString failure;
  db::firstRow(scope.db(),
               QStringLiteral("SELECT RESDESEND, RESCOMPLE, RESDESBAI, RESDESCID, RESDESUFE, RESNUMTEL FROM UXADRES "
                              "WHERE RESNUMUNI = ? AND RESNUMCOD = ?"),
               {scope.unit, code},
               [&](const db::RowReader& r) {
                 // The fields are filled in the order of the SELECT columns.
                 g = {true, r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5)};
               },
               &failure);
  // A failed query is detected by its non-empty error text, and error may be null.
  if (!failure.isEmpty()) {
    if (error) *error = failure;
    return false;
  }
  known->insert(code, g);
  return true;
}

// The pupil's own columns the page prints.
const QString kNascimento = QStringLiteral("A.ALUDATNAS");
const QString kNatural = QStringLiteral("A.ALUTIPNAT");
const QString kEstado = QStringLiteral("A.ALUTIPEST");
const QString kResponsavel = QStringLiteral("A.ALUMAERES");
const QString kRg = QStringLiteral("A.ALUNUMRG");
const QString kNoveAnos = QStringLiteral("A.ALUNUM9S");
const QString kGuardianCode = QStringLiteral("A.ALUNUMCOD");

// The guardian and the série's names are looked up beside the roster: a
// pupil without either row still prints, once.
bool readPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                QList<IndividualPupil>* pupils, QString* error) {
  pupils->clear();
  uxa::roster::RosterQuery query;
  query.selection = selection;
  query.extraColumns = {kNascimento, kNatural, kEstado, kResponsavel, kRg, kNoveAnos, kGuardianCode};
  QList<uxa::roster::RosterPupil> roster;
  if (!uxa::roster::readRoster(scope, query, &roster, error)) return false;
  QHash<QString, uxa::academic::SerieNames> serieNames;
  QHash<QString, Guardian> guardians;
  for (const uxa::roster::RosterPupil& r : roster) {
    IndividualPupil p;
    // The roster part of the pupil is copied in whole, and the record's own fields are added after
    // it.
    static_cast<uxa::roster::RosterPupil&>(p) = r;
    const QVariant birth = r.value(kNascimento);
    // A non-NULL birth date prints as dd/MM/yyyy; a NULL one leaves the field empty.
    if (!birth.isNull()) p.nascimento = birth.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    p.natural = r.text(kNatural);
    p.estado = r.text(kEstado);
    p.responsavel = r.text(kResponsavel);
    p.rg = r.text(kRg);
    p.noveAnos = r.text(kNoveAnos);
    // readSerieNames fills the shared cache keyed by série. A série without names yields empty
    // texts through value(), and the pupil still prints.
    if (!uxa::academic::readSerieNames(scope, r.serie, &serieNames, error)) return false;
    p.serieNome = serieNames.value(r.serie).name;
    p.serieNome2 = serieNames.value(r.serie).nineYearName;
    // With a NULL guardian code, the address fields stay empty and temResponsavel keeps its
    // default.
    if (!r.value(kGuardianCode).isNull()) {
      const QString code = r.text(kGuardianCode);
      if (!readGuardian(scope, code, &guardians, error)) return false;
      // readGuardian has stored this code in guardians just before, so operator[] finds the entry
      // and adds none.
      const Guardian& g = guardians[code];
      p.temResponsavel = g.found;
      p.endereco = g.endereco;
      p.complemento = g.complemento;
      p.bairro = g.bairro;
      p.cidade = g.cidade;
      p.uf = g.uf;
      p.telefone = g.telefone;
    }
    pupils->append(p);
  }
  return true;
}

}  // namespace

bool readIndividualRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                           RecordLayout layout, RecordRun* run, QString* error, int slotCount) {
  *run = RecordRun();
  if (!readSchool(scope, &run->school, error)) return false;
  QList<IndividualPupil> pupils;
  if (!readPupils(scope, selection, &pupils, error)) return false;
  // Transcript grades are read only for Tavro in a school year up to 2003; an unreadable year
  // counts as 2005.
  const bool transcript = layout == RecordLayout::Tavro && yearOf(scope.year, 2005) <= 2003;
  // Period codes 01 to 04 are the bimesters, 05 the recovery exam and 06 the second exam read by
  // recordLine.
  static const char* const kPeriods[] = {"01", "02", "03", "04", "05", "06"};
  CardClasses classes(scope, SubjectOrder::Code);
  uxa::academic::YearConclusions years(scope);
  // named ensures each left-out subject is reported once across all pupils.
  QSet<QString> named;
  for (const IndividualPupil& p : pupils) {
    const CardClass* cls = classes.find(p.serie, p.turma, error);
    if (!cls) return false;
    RecordPage page;
    page.pupil = p;
    // Each page keeps the pupil's year conclusion, which recordPageResult prints as the whole-year
    // result.
    if (!years.conclusionOf(p, *cls, &page.year, error)) return false;
    const SlotFit fit = fitSlots(cls->subjects, slotCount);
    for (const QString& name : fit.leftOut) {
      if (named.contains(name)) continue;
      named.insert(name);
      run->leftOut << name;
    }
    for (const CardSubject& subject : fit.printed) {
      RecordSubject row;
      row.subject = subject;
      // Entries are looked up by roll number and RGM for each of the six period codes.
      for (int i = 0; i < 6; ++i) row.periods[i] = cls->entry({p.chamada, p.rgm}, subject.code, QLatin1String(kPeriods[i]));
      if (const auto* typed = uxa::academic::typedResult(*cls, {p.chamada, p.rgm}, subject.code)) row.typed = *typed;
      // In transcript years this runs one query per subject per pupil, and the first failure stops
      // the run.
      if (transcript &&
          !readTranscriptGrade(scope, p.rgm, subject.code, p.serie, scope.year, &row.transcriptGrade, error))
        return false;
      page.subjects << row;
    }
    run->pages << page;
  }
  return true;
}


// ---------------------------------------------------------------------------
// The printed record

namespace {

using uxa::core::print::addCell;
using uxa::core::print::addPupilStrip;
using uxa::core::print::PupilStrip;
using uxa::core::print::StripItem;
using uxa::report::Band;
using uxa::report::BandEvent;
using uxa::report::BandType;
using uxa::report::Label;
using uxa::report::Report;

// A cursor over rows counted by the subclass.
class CursorRows : public uxa::report::RowSource {
 public:
  int currentRow() const override { return current_; }
  // An out-of-range row leaves the cursor where it was and returns false.
  bool moveTo(int row) override {
    if (row < 0 || row >= rowCount()) return false;
    current_ = row;
    return true;
  }

 private:
  // The cursor starts before the first row, at -1.
  int current_ = -1;
};

// The pupils of a run, one master row each.
class PupilRows : public CursorRows {
 public:
  explicit PupilRows(const RecordRun* run) : run_(run) {}
  int rowCount() const override { return int(run_->pages.size()); }
  QVariant value(const QString& field) const override {
    // No field has a value until the cursor has moved to a row.
    if (currentRow() < 0) return {};
    const IndividualPupil& p = run_->pages[currentRow()].pupil;
    // Only the RGM and the name are served, matched without regard to case; any other field gives
    // an empty value.
    if (field.compare(QLatin1String("ALUNUMMAT"), Qt::CaseInsensitive) == 0) return p.rgm;
    if (field.compare(QLatin1String("ALUNOMALU"), Qt::CaseInsensitive) == 0) return p.nome;
    return {};
  }

 private:
  const RecordRun* run_;
};

// The subject rows of the master's current pupil.
class SubjectRows : public CursorRows {
 public:
  SubjectRows(const RecordRun* run, const PupilRows* pupils) : run_(run), pupils_(pupils) {}
  // The subject count follows the master's current pupil: it is 0 before the master moves and
  // changes as the pupils advance.
  int rowCount() const override {
    const int page = pupils_->currentRow();
    return page < 0 ? 0 : int(run_->pages[page].subjects.size());
  }
  // Subject rows serve no fields; the row hook reads st->lines by the sub-row index.
  QVariant value(const QString&) const override { return {}; }

 private:
  const RecordRun* run_;
  const PupilRows* pupils_;
};

// What the document keeps while it renders.
struct RecordState {
  RecordRun run;
  RecordRules rules;
  QString observation;
  QString dateLine;
  std::unique_ptr<PupilRows> pupils;
  std::unique_ptr<SubjectRows> subjects;
  // The header hook rebuilds lines for each pupil, and the row and footer hooks read them after
  // it.
  QList<RecordLine> lines;  // the current pupil's rows
  int page = 0;             // the current pupil's page of the run
};

// 190 mm is the A4 width of 210 mm less the two 10 mm margins.
constexpr double kWidth = 190;
constexpr double kRow = 5;
// Columns of the grid: the subject, four bimesters of grade and absences,
// then the year's five columns.
constexpr double kSubjectWidth = 44;
constexpr double kGradeWidth = 10;
constexpr double kAbsenceWidth = 9;
constexpr double kYearWidth = 14;

// Each bimester takes a 10 mm grade column and a 9 mm absence column after the 44 mm subject
// column: bimester 3 starts at 44 + 2 × 19 = 82.
double bimesterX(int b) { return kSubjectWidth + (b - 1) * (kGradeWidth + kAbsenceWidth); }
// The year's columns follow the four bimesters: column 0 starts at 44 + 76 = 120, and column 4
// ends at 176 + 14 = 190, the full width.
double yearX(int i) { return kSubjectWidth + 4 * (kGradeWidth + kAbsenceWidth) + i * kYearWidth; }

Label* cell(Band* band, const QString& name, const QRectF& rect, const QString& caption, double size = 7,
            bool bold = false) {
  // Each cell is a frame named after the label with "Box" added, with a centred, wrapped label on
  // top of it.
  band->addFrame(name + QStringLiteral("Box"), rect);
  Label* l = addCell(band, name, rect, caption, size, Qt::AlignCenter, bold);
  l->setWordWrap(true);
  return l;
}

// A caption and, beside it, the label a band event fills (named after it).
StripItem field(const QString& caption, double x, double y, double captionWidth, const QString& name, double width) {
  // The caption's label is named after the value's label with "Caption" added, so the hooks
  // address values by the plain name.
  return {caption, x, y, captionWidth, name, width, {}, {}, -1, name + QStringLiteral("Caption")};
}

// The pupil's particulars on lines 5 mm high, the captions bold.
void addFields(Band* band, const QList<StripItem>& items) {
  PupilStrip strip;
  strip.items = items;
  strip.captionSize = 8;
  strip.valueSize = 8;
  strip.vertical = Qt::AlignVCenter;
  addPupilStrip(band, strip);
}

// The grid's column headings from `y` (13.5 mm).
void addColumnHeadings(Band* band, double y) {
  // Three heading rows of 4.5 mm make 13.5 mm, which is the amount the header's height adds below
  // gridTop.
  const double h = 4.5;
  cell(band, QStringLiteral("QRLDisciplinas"), QRectF(0, y, kSubjectWidth, 3 * h), QStringLiteral("DISCIPLINAS"), 8,
       true);
  cell(band, QStringLiteral("QRLNotasFaltas"), QRectF(kSubjectWidth, y, 4 * (kGradeWidth + kAbsenceWidth), h),
       QStringLiteral("N O T A S   E   F A L T A S"), 7, true);
  for (int b = 1; b <= 4; ++b) {
    cell(band, QStringLiteral("QRLBim%1").arg(b), QRectF(bimesterX(b), y + h, kGradeWidth + kAbsenceWidth, h),
         QStringLiteral("%1º BIMESTRE").arg(b), 6, true);
    cell(band, QStringLiteral("QRLNota%1").arg(b), QRectF(bimesterX(b), y + 2 * h, kGradeWidth, h),
         QStringLiteral("Nota"), 6);
    cell(band, QStringLiteral("QRLFalta%1").arg(b), QRectF(bimesterX(b) + kGradeWidth, y + 2 * h, kAbsenceWidth, h),
         QStringLiteral("Falta"), 6);
  }
  const char* const titles[] = {"MÉDIA ANUAL", "TOTAL FALTAS", "% DE FREQ.", "NOTA REC.", "MÉDIA FINAL"};
  for (int i = 0; i < 5; ++i)
    cell(band, QStringLiteral("QRLAno%1").arg(i + 1), QRectF(yearX(i), y, kYearWidth, 3 * h),
         QString::fromUtf8(titles[i]), 6, true);
}

// A name with no label in the report is ignored.
void setText(Report& r, const QString& name, const QString& value) {
  if (Label* l = r.label(name)) l->setText(value);
}

}  // namespace

uxa::core::print::Printable individualRecordDocument(const RecordRun& run, const RecordRules& rules,
                                                     const QString& observation, const QString& dateLine,
                                                     const QDate& printDate) {
  const bool tavro = rules.layout == RecordLayout::Tavro;
  auto state = std::make_shared<RecordState>();
  // The run is copied into the state, so the caller's run does not need to outlive the document.
  state->run = run;
  state->rules = rules;
  state->observation = observation;
  state->dateLine = dateLine;
  // The sources point at state->run, not at the caller's run.
  state->pupils = std::make_unique<PupilRows>(&state->run);
  state->subjects = std::make_unique<SubjectRows>(&state->run, state->pupils.get());
  RecordState* st = state.get();

  auto report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
  Report& r = *report;
  r.setPage(uxa::report::PageSetup::a4(uxa::report::Orientation::Portrait, uxa::report::Margins{10, 10, 10, 10}));
  r.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  r.setMaster(st->pupils.get());

  // One band per subject row; the heading and the footer of each pupil are
  // the sub-detail's header and footer, and the heading starts a page.
  Band* rows = r.addSubDetail(QStringLiteral("QRSubDetail1"), kRow, st->subjects.get());
  // Tavro starts the grid lower, at 72 mm, making room for its residence and remarks lines, which
  // end at 66 mm.
  const double gridTop = tavro ? 72 : 56;
  Band* head = rows->addHeader(QStringLiteral("QRBand1"), gridTop + 13.5);
  // The header forces a new page, so each pupil starts a page of his own.
  head->setForceNewPage(true);
  Band* foot = rows->addFooter(QStringLiteral("QRBand2"), 60);

  // Heading: the logo, the school's name and its address under it. The
  // Tavro layout keeps the logo's box empty and prints its courses over a
  // one-line address.
  const RecordSchool& school = st->run.school;
  // On Tavro an empty frame takes the logo's name and place, and no logo is drawn.
  if (tavro) head->addFrame(QStringLiteral("QRImage1"), QRectF(0, 0, 22, 22));
  uxa::core::print::HeadingLayout heading;
  if (!tavro) heading.logo = QRectF(0, 0, 22, 22);
  heading.name = QRectF(0, 0, kWidth, 7);
  heading.alignment = Qt::AlignCenter;
  heading.logoName = QStringLiteral("QRImage1");
  heading.nameName = QStringLiteral("QRLTITULO1");
  if (!tavro) {
    heading.addressBlock = QRectF(24, 8, kWidth - 48, 18);
    heading.addressSize = 7;
  }
  const QString phone = school.telefone.isEmpty() ? QString() : QStringLiteral("Telefone: ") + school.telefone;
  // The school name is cut to its first 40 characters. The address block gets the address and,
  // only when the school has a phone, the "Telefone: " line.
  const auto added = uxa::core::print::addSchoolHeading(
      head, {school.heading.name.left(40), school.heading.logo, {}, {school.endereco, phone}}, heading);
  // The address block exists only when the layout asked for one, so Tavro skips this step.
  if (added.addressBlock) added.addressBlock->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  if (tavro)
    uxa::core::print::addHeadingLines(
        head, {{QStringLiteral("QRLCursos"), QRectF(24, 8, kWidth - 48, 5),
                QStringLiteral("EDUCAÇÃO INFANTIL - ENSINO FUNDAMENTAL - ENSINO MÉDIO "), 8, false, Qt::AlignCenter},
               {QStringLiteral("QRLEndereco"), QRectF(24, 13, kWidth - 48, 5), school.endereco, 8, false,
                Qt::AlignCenter}});
  addCell(head, QStringLiteral("QRLANOLETIVO"), QRectF(0, 27, kWidth, 6), QString(), 11, Qt::AlignCenter, true);
  addFields(head, {field(QStringLiteral("Nº MATRÍCULA:"), 0, 36, 24, QStringLiteral("QRLMATRICULA"), 22),
                   field(QStringLiteral("Nº DE CHAMADA: "), 48, 36, 27, QStringLiteral("QRLCHAMADA"), 10),
                   field(QStringLiteral("ALUNO: "), 88, 36, 13, QStringLiteral("QRLALUNO"), 89),
                   field(QStringLiteral("SÉRIE:"), 0, 42, 12, QStringLiteral("QRser"), 48),
                   field(QStringLiteral("TURMA:"), 62, 42, 13, QStringLiteral("QRLTURMA"), 10)});
  addCell(head, QStringLiteral("CUR1"), QRectF(90, 42, 100, 5), QString(), 8, Qt::AlignLeft, true);
  if (tavro) {
    // The remarks value is "-" and the header hook never sets it.
    StripItem remarks = field(QStringLiteral("OBSERVAÇÕES:"), 0, 66, 25, QStringLiteral("QRLOBS1"), 165);
    remarks.text = kDash;
    addFields(head, {field(QStringLiteral("DATA DE NASCIMENTO:"), 0, 48, 36, QStringLiteral("QRLNASCIMENTO"), 22),
                     field(QStringLiteral("NATURAL DE:"), 60, 48, 21, QStringLiteral("QRLNATURAL"), 60),
                     field(QStringLiteral("ESTADO:"), 145, 48, 15, QStringLiteral("QRLESTADO"), 30),
                     field(QStringLiteral("RESIDÊNCIA:"), 0, 54, 22, QStringLiteral("QRLENDRES"), 103),
                     field(QStringLiteral("BAIRRO:"), 127, 54, 15, QStringLiteral("QRLBAIRES"), 48),
                     field(QStringLiteral("CIDADE:"), 0, 60, 15, QStringLiteral("QRLCIDRES"), 60),
                     field(QStringLiteral("ESTADO:"), 77, 60, 15, QStringLiteral("QRLESTRES"), 12),
                     field(QStringLiteral("TELEFONE:"), 106, 60, 19, QStringLiteral("QRLTELRES"), 65), remarks});
  } else {
    addFields(head, {field(QStringLiteral("NASCIMENTO:"), 0, 48, 22, QStringLiteral("QRLNASCIMENTO"), 24),
                     field(QStringLiteral("NATURAL DE:"), 50, 48, 21, QStringLiteral("QRLNATURAL"), 60),
                     field(QStringLiteral("RG:"), 135, 48, 7, QStringLiteral("QRLCIDRES"), 48)});
  }
  addColumnHeadings(head, gridTop);

  head->setBeforePrint([st, tavro](BandEvent& ev) {
    Report& rep = ev.report;
    // The master row chooses the page, and the pupil's lines are computed once here for the rows
    // and the footer.
    const RecordPage& page = st->run.pages[ev.masterRow];
    const IndividualPupil& p = page.pupil;
    st->page = ev.masterRow;
    st->lines.clear();
    for (const RecordSubject& s : page.subjects) st->lines << recordLine(s, st->rules);
    setText(rep, QStringLiteral("QRLANOLETIVO"),
            QStringLiteral("FICHA INDIVIDUAL DE NOTAS E FALTAS - ANO DE ") +
                (tavro ? st->rules.titleYear : st->rules.year));
    setText(rep, QStringLiteral("QRLMATRICULA"), p.rgm);
    setText(rep, QStringLiteral("QRLCHAMADA"), p.chamada);
    setText(rep, QStringLiteral("QRLALUNO"), p.nome);
    setText(rep, QStringLiteral("QRLTURMA"), p.turma);
    setText(rep, QStringLiteral("CUR1"), recordCourse(p.serie, st->rules.layout));
    setText(rep, QStringLiteral("QRLNASCIMENTO"), p.nascimento);
    setText(rep, QStringLiteral("QRLNATURAL"), p.natural);
    // The guardian's address or the RG prints only when the responsible party is "P" or "M".
    const bool parent = p.responsavel == QLatin1String("P") || p.responsavel == QLatin1String("M");
    if (tavro) {
      setText(rep, QStringLiteral("QRser"), p.serieNome);
      setText(rep, QStringLiteral("QRLESTADO"), p.estado);
      // Tavro prints the residence only when the guardian's row was found as well.
      const bool address = parent && p.temResponsavel;
      setText(rep, QStringLiteral("QRLENDRES"), address ? p.endereco + QStringLiteral("  ") + p.complemento : QString());
      setText(rep, QStringLiteral("QRLBAIRES"), address ? p.bairro : QString());
      setText(rep, QStringLiteral("QRLCIDRES"), address ? p.cidade : QString());
      setText(rep, QStringLiteral("QRLESTRES"), address ? p.uf : QString());
      setText(rep, QStringLiteral("QRLTELRES"), address ? p.telefone : QString());
    } else {
      // Pupils marked "S" get the nine-year name of the série.
      setText(rep, QStringLiteral("QRser"), p.noveAnos == QLatin1String("S") ? p.serieNome2 : p.serieNome);
      setText(rep, QStringLiteral("QRLCIDRES"), parent ? p.rg : QString());
    }
  });

  // Subject row.
  cell(rows, QStringLiteral("MAT1"), QRectF(0, 0, kSubjectWidth, kRow), kDash, 7)
      ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  for (int b = 1; b <= 4; ++b) {
    cell(rows, QStringLiteral("B%1N1").arg(b), QRectF(bimesterX(b), 0, kGradeWidth, kRow), kDash, 7.5);
    cell(rows, QStringLiteral("B%1F1").arg(b), QRectF(bimesterX(b) + kGradeWidth, 0, kAbsenceWidth, kRow), kDash, 7.5);
  }
  const char* const yearCells[] = {"qrMA", "qrpTF", "PFQ1", "qrRec", "qrFIM"};
  for (int i = 0; i < 5; ++i)
    cell(rows, QLatin1String(yearCells[i]), QRectF(yearX(i), 0, kYearWidth, kRow), kDash, 7.5);
  rows->setBeforePrint([st](BandEvent& ev) {
    Report& rep = ev.report;
    // A sub-row with no line leaves the labels as the last row set them.
    if (ev.subRow < 0 || ev.subRow >= st->lines.size()) return;
    const RecordLine& l = st->lines[ev.subRow];
    // Only the subject's name is left-aligned.
    setText(rep, QStringLiteral("MAT1"), l.materia);
    for (int b = 1; b <= 4; ++b) {
      if (Label* n = rep.label(QStringLiteral("B%1N1").arg(b))) {
        n->setText(l.nota[b - 1]);
        // Bold is set on every row, so the emphasis of a previous row does not carry over.
        n->setBold(l.negrito[b - 1]);
      }
      setText(rep, QStringLiteral("B%1F1").arg(b), l.faltas[b - 1]);
    }
    setText(rep, QStringLiteral("qrMA"), l.media);
    setText(rep, QStringLiteral("qrpTF"), l.totalFaltas);
    setText(rep, QStringLiteral("PFQ1"), l.frequencia);
    setText(rep, QStringLiteral("qrRec"), l.recuperacao);
    setText(rep, QStringLiteral("qrFIM"), l.mediaFinal);
  });

  // Footer.
  addCell(foot, QStringLiteral("QRLResultado"), QRectF(0, 3, 30, 5), QStringLiteral("Resultado Final:"), 9,
          Qt::AlignLeft, true);
  addCell(foot, QStringLiteral("QRRES"), QRectF(30, 3, 60, 5), kDash, 9, Qt::AlignLeft, true);
  addCell(foot, QStringLiteral("QRLObservacoes"), QRectF(0, 10, 40, 5), QStringLiteral("Observações:"), 8,
          Qt::AlignLeft, true);
  auto* obs = foot->addMemo(QStringLiteral("QRLOBS2"), QRectF(0, 15, kWidth, 15));
  obs->setFontSize(8);
  obs->setWordWrap(true);
  if (tavro) {
    addCell(foot, QStringLiteral("QRdata1"), QRectF(0, 32, kWidth, 5), QString(), 9, Qt::AlignCenter);
    addCell(foot, QStringLiteral("QRLData"), QRectF(0, 37, kWidth, 4), QStringLiteral("DATA"), 7, Qt::AlignCenter);
  } else {
    addCell(foot, QStringLiteral("QRDATA"), QRectF(0, 32, kWidth, 5), QString(), 9, Qt::AlignRight | Qt::AlignVCenter,
            true);
  }
  const QString secretary = tavro ? QStringLiteral("Secretária") : QStringLiteral("Secretário");
  const QString director = tavro ? QStringLiteral("Diretora") : QStringLiteral("Diretora (o)");
  uxa::core::print::addSignature(foot, QStringLiteral("QRLSecretario"), QRectF(10, 48, 70, 5), secretary);
  uxa::core::print::addSignature(foot, QStringLiteral("QRLDiretor"), QRectF(110, 48, 70, 5), director);
  addCell(foot, QStringLiteral("QRLNomeSecretario"), QRectF(10, 53, 70, 5), school.secretario, 7, Qt::AlignCenter);
  addCell(foot, QStringLiteral("QRLNomeDiretor"), QRectF(110, 53, 70, 5), school.diretor, 7, Qt::AlignCenter);
  foot->setBeforePrint([st, tavro](BandEvent& ev) {
    Report& rep = ev.report;
    // value() gives an empty page for an index out of range. The result uses st->lines, which the
    // header hook filled.
    setText(rep, QStringLiteral("QRRES"), recordPageResult(st->run.pages.value(st->page), st->lines, st->rules));
    if (auto* memo = rep.element<uxa::report::Memo>(QStringLiteral("QRLOBS2"))) memo->setText(st->observation);
    // Each layout prints the date line into its own label.
    setText(rep, tavro ? QStringLiteral("QRdata1") : QStringLiteral("QRDATA"), st->dateLine);
  });

  // Before rendering, the master cursor moves from -1 to the first pupil, so the subject source
  // has a current pupil.
  r.setBeforePrint([st](Report&) { st->pupils->moveTo(0); });
  // The state is passed as owner, which keeps the hooks' st pointer and the row sources alive as
  // long as the document.
  auto doc = uxa::core::print::Printable::banded(report, state);
  doc.setTitle(QStringLiteral("RELATÓRIO INDIVIDUAL"))
      .setPreviewName(tavro ? QStringLiteral("PreviewFichaIndividualTavro") : QStringLiteral("PreviewFichaIndividual"))
      .setDocumentName(QStringLiteral("relatorio-individual"));
  return doc;
}

}  // namespace uxa::reportcards

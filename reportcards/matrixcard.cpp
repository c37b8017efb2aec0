/*
 * Turns each pupil's class rows into typed dot-matrix report cards, then into text pages.
 * matrixCardsOf reads the série table and the council approvals once. For each pupil not
 * registered as transferred, it finds his class and keeps the subjects of grade kind "S". It fits
 * them to the page's slots, builds one line per printed subject with matrixCardLine, and records
 * retention, council approval and the year's conclusion. matrixCardPages then lays out one page
 * per card through header and page, and matrixCardResult picks the result line from the heading's
 * bimester box.
 */
#include "reportcards/matrixcard.h"

#include <QSet>

#include "core/courses.h"
#include "core/formatting.h"
#include "core/grades.h"
#include "core/numbers.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "reportcards/resultline.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::fitSlots;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using uxa::core::GradeValue;
using uxa::textprint::Pitch;
using uxa::textprint::TextDocument;

namespace {

// Fill for grade and recovery cells with no stored row, kept apart from "-", which marks a row
// without a grade.
const QString kBlank = QStringLiteral(" ");

// Surrounding spaces are ignored, so " 5" counts as the year's end, while "05" counts as neither
// box.
bool fullYear(const QString& bimestre) {
  const QString b = bimestre.trimmed();
  return b == QLatin1String("4") || b == QLatin1String("5");
}

}  // namespace

// Every bimester starts at a blank grade and "0" absences, and only a stored entry overwrites
// them, so a missing bimester still yields a full four-column line.
MatrixCardLine matrixCardLine(const CardSubject& subject, const CardClass& cls, const uxa::academic::PupilSeat& seat) {
  MatrixCardLine line;
  line.subject = subject.name;
  line.recovery = kBlank;
  // A subject whose fails field is "N" shows the absence percentage in its grade cells and prints
  // "-" as its mean.
  const bool attendanceOnly = subject.fails == QLatin1String("N");
  for (int b = 0; b < 4; ++b) {
    line.grade[b] = kBlank;
    line.absences[b] = QStringLiteral("0");
    // Bimester b is stored under "0" followed by b+1: b = 0 reads "01" and b = 3 reads "04"; the
    // recovery exam below reads "05".
    const uxa::academic::GradeEntry e = cls.entry(seat, subject.code, QStringLiteral("0%1").arg(b + 1));
    if (!e.stored) continue;
    // Set before the attendance branch, so attendance-only subjects also add to the total.
    line.absences[b] = QString::number(e.absences);
    if (attendanceOnly) {
      // Its grade columns show the attendance: no grade reaches the mean.
      line.grade[b] = uxa::core::formataPercentual(e.absences, e.lessons);
      continue;
    }
    line.grade[b] = e.grade.storedText();
  }
  const uxa::academic::GradeEntry exam = cls.entry(seat, subject.code, QStringLiteral("05"));
  if (exam.stored) line.recovery = exam.grade.storedText();

  // The year's mean is the final position's, so the card and the minutes
  // print the mean the year was decided on; a subject whose bimesters are
  // not all typed has none ("-").
  line.average = attendanceOnly ? QStringLiteral("-") : uxa::academic::subjectFinal(cls, seat, subject).printed();
  // The last two of the six operands are "0" because this card has only four bimesters.
  line.totalAbsences = uxa::core::somaFaltas6(line.absences[0], line.absences[1], line.absences[2],
                                              line.absences[3], QStringLiteral("0"), QStringLiteral("0"));
  return line;
}

bool matrixCardRetained(const CardClass& cls, const uxa::academic::PupilSeat& seat) {
  // The printed mean is the plain sum over four: it decides nothing, since
  // the rule takes the rounding band and the recovery exams into account,
  // and a subject left off the page still counts.
  return uxa::academic::retainedInYear(cls, seat);
}

QString matrixCardResult(const MatrixCard& card, const MatrixCardHeading& heading) {
  if (!fullYear(heading.bimestre)) return QString();
  // The form's box or the pupil's own recorded approval only proposes the council line;
  // councilConcludes still checks it against the year's conclusion.
  const bool council = councilConcludes(card.year, heading.council || card.council);
  if (heading.bimestre.trimmed() != QLatin1String("4")) {
    if (card.year.retained()) return QStringLiteral("RESULTADO: REPROVADO");
    if (!card.year.concluded()) return QString();
    return council ? QStringLiteral("RESULTADO: APROVADO PELO CONSELHO") : QStringLiteral("RESULTADO: APROVADO");
  }
  if (council) return QStringLiteral("RESULTADO: APROVADO PELO CONSELHO");
  if (!card.retained) return QStringLiteral("RESULTADO: APROVADO");
  // Before the recovery exams nobody is failed yet.
  return heading.bimestre.trimmed() == QLatin1String("4") ? QStringLiteral("RESULTADO: RECUPERAÇÃO")
                                                          : QStringLiteral("RESULTADO: REPROVADO");
}

// Both outputs are cleared first, so after a false return run holds only the cards built before
// the failure.
bool matrixCardsOf(const uxa::core::Scope& scope, const QList<uxa::roster::RosterPupil>& students,
                   MatrixCardRun* run, QString* error) {
  run->cards.clear();
  run->leftOut.clear();
  uxa::core::SchoolSeries series;
  if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
  QSet<QString> council;
  // Approvals are read only when there are pupils; an empty list returns true with an empty run.
  if (!students.isEmpty() && !readCouncilApprovals(scope, &council, error)) return false;
  CardClasses classes(scope, SubjectOrder::Code);
  uxa::academic::YearConclusions years(scope);
  for (const uxa::roster::RosterPupil& s : students) {
    const CardClass* cls = classes.find(s.serie, s.turma, error);
    // A class that cannot be found ends the whole run with its error.
    if (!cls) return false;
    const uxa::academic::SeatRow* seat = cls->grades.seat(s.chamada);
    // A pupil is skipped only when the seat at his call number carries his own rgm and type "T"; a
    // seat held by another rgm does not skip him.
    if (seat && seat->rgm == s.rgm && seat->tipoAluno == QLatin1String("T")) continue;
    MatrixCard card;
    card.student = s;
    // Empty when the unit's série table lacks the pupil's série, so the header prints "Série:"
    // with nothing after it.
    card.serieCode = series.contains(s.serie.trimmed()) ? s.serie.trimmed() : QString();
    QList<CardSubject> graded;
    for (const CardSubject& subject : cls->subjects)
      if (subject.gradeKind.trimmed() == QLatin1String("S")) graded << subject;
    const SlotFit fit = fitSlots(graded, kMatrixCardSlots);
    // Names that do not fit are collected once for the whole run, however many pupils share them.
    for (const QString& name : fit.leftOut)
      if (!run->leftOut.contains(name)) run->leftOut << name;
    for (const CardSubject& subject : fit.printed) card.lines << matrixCardLine(subject, *cls, {s.chamada, s.rgm});
    // Retention covers the whole grid, including subjects fitSlots left off the page.
    card.retained = matrixCardRetained(*cls, {s.chamada, s.rgm});
    card.council = council.contains(s.rgm);
    if (!years.conclusionOf(s, *cls, &card.year, error)) return false;
    run->cards << card;
  }
  return true;
}

namespace {

void header(TextDocument& doc, const MatrixCard& card, const MatrixCardHeading& heading) {
  const QString rule(79, QLatin1Char('-'));
  doc.print(1, 13, QStringLiteral("EDUCAÇÃO INFANTIL - ENSINO FUNDAMENTAL - ENSINO MÉDIO"));
  doc.print(2, 29, heading.schoolName.left(40).toUpper());
  doc.print(7, 1, rule);
  doc.print(8, 5, QStringLiteral("Matric:") + card.student.rgm);
  doc.print(8, 21, QStringLiteral("Aluno:") + card.student.nome);
  doc.print(8, 68, QStringLiteral("Ano Let.:") + heading.year);
  doc.print(9, 5, QStringLiteral("Série:") + card.serieCode);
  doc.print(9, 21, QStringLiteral("Turma:") + card.student.turma);
  using uxa::core::Course;
  using uxa::core::SerieList;
  const QString serie = card.student.serie.trimmed();
  const QString course =
      QStringLiteral("Curso:") + uxa::core::courseText(serie, SerieList::Cards, uxa::core::CourseStyle::Title);
  // The card places the two courses' lines at their own columns.
  switch (uxa::core::courseOf(serie, SerieList::Cards)) {
    case Course::Fundamental:
      doc.print(9, 39, QStringLiteral("Nº:") + card.student.chamada);
      doc.print(9, 51, course);
      break;
    case Course::Medio:
      doc.print(9, 40, QStringLiteral("Nº:") + card.student.chamada);
      doc.print(9, 57, course);
      break;
    default:
      break;
  }
  doc.print(10, 1, rule);
  doc.print(11, 16,
            QStringLiteral("1ºBimestre   2ºBimestre   3ºBimestre   4ºBimestre     REC   MF   TF  Result"),
            Pitch::Cpi12);
  doc.print(12, 1, QStringLiteral("DISCIPLINAS"), Pitch::Cpi12);
  // One head per bimester, 11 columns apart, matching the grade columns page() uses.
  for (int column : {15, 26, 37, 48}) doc.print(12, column, QStringLiteral("Notas|Fal."), Pitch::Cpi12);
}

void page(TextDocument& doc, const MatrixCard& card, const MatrixCardHeading& heading) {
  header(doc, card, heading);
  const bool full = fullYear(heading.bimestre);
  // Subject rows start at 14; with the 33 slots they can reach row 46.
  int line = 14;
  for (const MatrixCardLine& l : card.lines) {
    doc.print(line, 1, l.subject, Pitch::Cpi17);
    for (int b = 0; b < 4; ++b) {
      // Bimester b's grade goes at column 16 + 11b and its absences six columns to the right: b =
      // 2 gives 38 and 44. A "0" absence is left blank.
      doc.print(line, 16 + 11 * b, l.grade[b], Pitch::Cpi17);
      if (l.absences[b] != QLatin1String("0")) doc.print(line, 22 + 11 * b, l.absences[b], Pitch::Cpi17);
    }
    if (full) {
      doc.print(line, 61, l.recovery, Pitch::Cpi17);
      doc.print(line, 66, l.average, Pitch::Cpi17);
      doc.print(line, 71, l.totalAbsences, Pitch::Cpi17);
    }
    ++line;
  }
  const int count = static_cast<int>(card.lines.size());
  if (full) doc.print(line + 1, 1, matrixCardResult(card, heading));
  doc.print(line + 3, 5, QStringLiteral("OBSERVAÇÕES "), Pitch::Cpi12);
  doc.print(line + 4, 5, QString(75, QLatin1Char('-')));
  const QStringList obs = heading.observation.split(QLatin1Char('\n'));
  // At most twelve observation lines print, at rows line + 5 to line + 16, just above the closing
  // rule at line + 17; an empty line keeps its row but prints nothing.
  for (int i = 0; i < 12 && i < obs.size(); ++i)
    if (!obs[i].isEmpty()) doc.print(line + 5 + i, 9, obs[i], Pitch::Cpi17);
  doc.print(line + 17, 5, QString(76, QLatin1Char('-')));
  // The dividers run from row 14 to the last subject row, 13 + count; a card with no lines draws
  // none.
  if (count > 0)
    for (int column : {24, 35, 46, 57, 65, 70, 73}) doc.verticalLine(column, 14, 13 + count);
}

}  // namespace

TextDocument matrixCardPages(const MatrixCardRun& run, const MatrixCardHeading& heading) {
  TextDocument doc;
  doc.setTransliterate(true);
  for (int i = 0; i < run.cards.size(); ++i) {
    // A page break comes before every card but the first.
    if (i > 0) doc.newPage();
    page(doc, run.cards[i], heading);
  }
  return doc;
}

QString tooManyObservationLinesMessage() {
  return QStringLiteral("Observação não pode ter mais de doze linhas");
}

bool observationTooLong(const QString& observation) {
  // An empty text counts as zero lines. Twelve lines ending in a newline split into thirteen
  // pieces, the last one empty, and are refused.
  return !observation.isEmpty() && observation.split(QLatin1Char('\n')).size() > 12;
}

}  // namespace uxa::reportcards

#pragma once
// The lists of the list window that compute from the grade tables or count
// pupils: the bimester averages, the attendance percentage, the grade check
// sheet, the grade-entry cards and the lauda, the pupil count summary. The
// computing is in the plain functions below; the builds lay their results out.
#include <QDate>
#include <QList>
#include <QString>
#include <array>

#include "core/print/printable.h"
#include "lists/listrows.h"

namespace uxa::lists {

// --- bimester averages ---------------------------------------------------

// The pupil's mean of all grades of each bimester "01" to "04" in the
// pupil's seat (year, série, turma, roll number): the plain mean of the
// grades, "#0.0", or "-" when the bimester holds no grade or the mean is
// not above 0. No grade (0, -1) is neither summed nor counted; the real
// zero counts as 0; the recovery rows ("05", "06") and the yearly row never
// enter a mean.
std::array<QString, 4> bimesterMeans(const ListPupil& pupil, const QList<ListGrade>& grades);

// --- attendance percentage -----------------------------------------------

// The share of absences in the lessons given, as the attendance list prints
// it: "##0.0" when it reaches the threshold of the bimester (75 % in the
// fourth, 25 % in the others) and is above 0, "-" otherwise (also when no
// lesson was given). Compared exactly: 10 absences in 40 lessons reach 25 %.
struct AbsenceShare {
  QString text;
  bool reached = false;
};
AbsenceShare percentualFaltas(int faltas, int aulas, const QString& bimestre);

// --- grade check sheet -----------------------------------------------------

// One pupil's line in one subject: Bim1..Bim4, F1..F4, REC and M.F, and the
// transfer mark. The grades are looked for only when the pupil has a row of
// bimester "01" to "04" in the subject; without one every cell is "-".
struct GradeCheckLine {
  QString marca;  // "T" transferred, " " otherwise
  std::array<QString, 4> notas;
  std::array<QString, 4> faltas;
  QString recuperacao;
  QString media;
};
GradeCheckLine gradeCheckLine(const ListPupil& pupil, const QString& materia, const QList<ListGrade>& grades);

// --- pupil count summary ----------------------------------------------------

// A line of the summary, in print order.
struct SummaryLine {
  enum class Kind { Level, Shift, Class, LevelTotal, GrandTotal };
  Kind kind;
  QString caption;  // "ENSINO: ENS. FUND.", "MANHÃ", the série name, "E.F."...
  QString turma;    // a class line's turma
  int count = 0;
};
// The pupils not transferred counted per class (a class without any prints
// no line), per level and in all; a level or a shift begins again whenever
// the next pupil's differs, in the pupils' order.
QList<SummaryLine> pupilSummary(const QList<ListPupil>& pupils);

// --- layouts -----------------------------------------------------------------

core::print::Printable lauda(const ListRows& rows, const QDate& printDate);             // 49
core::print::Printable pupilCount(const ListRows& rows, const QDate& printDate);        // 50
core::print::Printable gradeCards(const ListRows& rows, const QDate& printDate);        // 51
core::print::Printable bimesterAverages(const ListRows& rows, const QDate& printDate);  // 54
core::print::Printable attendanceList(const ListRows& rows, const QDate& printDate);    // 57
core::print::Printable gradeCheckSheet(const ListRows& rows, const QDate& printDate);   // 58

}  // namespace uxa::lists

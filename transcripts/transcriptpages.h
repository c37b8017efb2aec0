#pragma once
// What the printed transcripts compute from a pupil's transcript, as plain
// functions that read no database and show nothing: which column of the page
// a school year fills, the stamp table of the years, the grade grid with its
// workload totals, and the sentence on the pupil's situation.
//
// Four courses, one page each (the teacher-training course two):
//   EightYear  séries 1S to 8S, columns 1 to 8;
//   Secondary  séries 1C to 3C, columns 1 to 3;
//   Normal     the teacher-training course, séries 1C, 2C, 3E and 4E as its
//              transcript rows carry them, columns 1 to 4;
//   NineYear   séries 1S to 9S, columns 1 to 9; with the equivalence of the
//              séries, a year of the eight-year course (up to 2006) moves one
//              column to the right, so 8S and 9S of those years share column 9.
//
// The rules every course keeps:
// - Every year row of the pupil is read, in year and série order; a later row
//   of the same column replaces the earlier one, so a column holds the latest
//   year spent in that série, and that year selects the column's grades.
// - A year spent in this school carries the own-school mark: the page prints
//   the unit's name, city and state in its place, and the unit's annual
//   workload of that year fills a grade's workload that was not typed.
// - A workload of 9999 is "no workload" and never counts in a total.
// - A grade whose stored value is empty, 0 or negative prints its concept;
//   any other value prints "#0.0" with the decimal comma.
// - The grid never writes a subject over another: a subject that finds no
//   row of its part of the grid is left out, and leftOut names it for the
//   message the form shows.
#include <QList>
#include <QString>
#include <QStringList>

#include "transcripts/transcriptstore.h"

namespace uxa::transcripts {

enum class TranscriptCourse { EightYear, Secondary, Normal, NineYear };

// The number of série columns of a course's page.
int courseColumns(TranscriptCourse course);

// Whether a série code is one of the course's séries (a grade in it places
// the subject on the page).
bool isCourseSerie(TranscriptCourse course, const QString& serie);

// The column (1 up) a year row of `serie` in `year` fills; 0 for a série of
// another course. Only the nine-year course reads the year and the
// equivalence: with it, 1S to 8S of a year up to 2006 go one column to the
// right (a year that is no number counts as 2007 or later).
int transcriptColumn(TranscriptCourse course, const QString& serie, const QString& year, bool equivalence = false);

// The série whose grades and workloads a column shows for the year it holds;
// empty for a column the grid does not read (column 1 with the equivalence).
QString columnSerie(TranscriptCourse course, int column, const QString& year, bool equivalence = false);

// One column of the page: the year row that fills it, as printed.
struct YearColumn {
  QString year = QStringLiteral("-");
  QString school = QStringLiteral("-");
  QString city = QStringLiteral("-");
  QString state = QStringLiteral("-");
  QString remark;
  QString situation;
  bool ownSchool = false;  // the year was spent in this school

  bool filled() const { return year != QLatin1String("-"); }
};

// The unit's name, city and state that a year of this school prints.
struct OwnSchool {
  QString name;
  QString city;
  QString state;
  // From the unit's register; a city or state it lacks prints empty.
  static OwnSchool of(const SchoolPlace& place);
};

// The columns of a course filled from the pupil's year rows.
struct YearColumns {
  QList<YearColumn> columns;  // columns[0] is column 1
  // Nine-year course: the result row ("Aprov.", "Reprov.", "Cursando",
  // "Transf." or "-", the word of the column's latest year) and the column whose empty grade cells print "-"
  // because the pupil's last year row was a retention there (0: none).
  QStringList results;
  int dashedColumn = 0;

  const YearColumn& column(int k) const { return columns[k - 1]; }
};

YearColumns placeYears(TranscriptCourse course, const QList<TranscriptYear>& years, const OwnSchool& own,
                       bool equivalence = false);

// A year row as a conclusion line prints it (school, city and state of this
// school for the own-school mark).
YearColumn printedYear(TranscriptCourse course, const TranscriptYear& row, const OwnSchool& own);

// Secondary page: the conclusion of the primary course, from the latest "9S"
// row whose year concluded ("A"; a year of this school carries the letter the
// year's rule gives it, none while nobody decided it); nothing (the line
// prints "-") when there is none.
std::optional<YearColumn> primaryConclusion(const QList<TranscriptYear>& years, const OwnSchool& own);

// Teacher-training back page: the conclusion of the primary course (the
// latest "8S" row) and of the secondary course (the latest "3C" row, else
// "3E"), each from the rows whose year concluded ("A", as above): a year
// retained, left, being studied or undecided concludes nothing; nothing (the
// block stays covered) when there is none.
std::optional<YearColumn> normalConclusion(const QList<TranscriptYear>& years, const QStringList& series,
                                           const OwnSchool& own);

// The sentence on the pupil's situation and the column being studied (0 for
// none), for the eight-year and secondary pages: the highest column whose
// latest year is not a transfer decides.
struct Sentence {
  QString text;
  int studyingColumn = 0;
};
Sentence eightYearSentence(const YearColumns& columns, const QString& name, const QString& school);
Sentence secondarySentence(const YearColumns& columns, const QString& name, const QString& school);
// Teacher training: the série the pupil may enrol in, or the right to go on
// to higher studies; a year retained, transferred or without a situation
// gives no right.
QString normalSentence(const YearColumns& columns);
// Nine-year certificate: a year approved, a year being studied, the course
// concluded (column 9), or the enrolment in the next série (column 9 being
// studied); a retained or transferred year and a situation that is no
// situation write no sentence.
QString nineYearCertificate(const YearColumns& columns, const QString& name, const QString& school);

// One row of the grade grid.
struct GridRow {
  QString name;
  QStringList cells;      // one per column
  QStringList workloads;  // one per column (printed by the teacher-training page only)
  bool header = false;    // a part's heading (teacher-training page)
};

struct GradeGrid {
  QList<GridRow> rows;
  QStringList totals;    // one per column, as printed
  QStringList leftOut;   // subjects that found no row
};

// The rows of a course's grid: 25 (47 on the teacher-training page). The
// eight-year and secondary pages write the word CURSANDO down the column
// being studied (`studyingColumn`, from their sentence). On the
// teacher-training page a column whose série was retained prints no grade,
// and "-" in the grade cells of its headings and of the rows no subject fills.
GradeGrid buildGrid(TranscriptCourse course, const Transcript& transcript, const QList<Subject>& subjects,
                    const YearColumns& columns, bool equivalence = false, int studyingColumn = 0);

}  // namespace uxa::transcripts

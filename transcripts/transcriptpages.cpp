/*
 * Turns a pupil's stored year rows and grades into the printed transcript pages of four courses.
 * placeYears lays the year rows into a course's columns; with equivalence on the nine-year page, a
 * year up to 2006 moves one column right. The sentence functions read those YearColumns to word
 * the certificate, and buildGrid fills the grade grid, finding each cell's grade through
 * columnSerie with the same columns' years. transcriptColumn and columnSerie are each other's
 * inverse, so a change to one must be matched in the other. Nothing is shared between calls
 * besides the constant texts.
 */
#include "transcripts/transcriptpages.h"

#include "core/courses.h"
#include "core/numbers.h"

namespace uxa::transcripts {

using uxa::core::parseInteger;

namespace {

// Marks empty grade, result and total cells, and names the unused rows of the eight-year and
// secondary grids.
const QString kDash = QStringLiteral("-");

// The séries of a course's columns, in column order; the teacher-training
// columns as its transcript rows carry them (1C, 2C, 3E, 4E).
QStringList columnSeries(TranscriptCourse course) {
  using uxa::core::Course;
  // transcriptColumn and columnSerie take a série's index in this list plus one as its column.
  switch (course) {
    case TranscriptCourse::EightYear: return uxa::core::courseSeries(Course::Fundamental, 8);
    case TranscriptCourse::Secondary: return uxa::core::courseSeries(Course::Medio);
    case TranscriptCourse::Normal: return uxa::core::listSeries(uxa::core::SerieList::TranscriptNormal);
    case TranscriptCourse::NineYear: return uxa::core::courseSeries(Course::Fundamental);
  }
  // Reached only for a value outside the enum, so no série belongs to it.
  return {};
}

// A year of the eight-year course, which the equivalence of the séries moves:
// up to 2006. A year that is no number is a later one.
bool eightYearCourseYear(const QString& year) {
  // Example: " 2006 " counts as an eight-year course year; "2007" does not.
  const auto y = parseInteger(year.trimmed());
  return y && *y <= 2006;
}

// The width the school name is cut to on a year column, and whether it is upper-cased (the
// nine-year page only).
struct Widths {
  int school;
  bool upperSchool;
};

Widths widthsOf(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::Normal: return {50, false};
    case TranscriptCourse::NineYear: return {45, true};
    default: return {40, false};
  }
}

// The word of the nine-year page's results line; any other letter, or none, gives empty, which
// placeYears prints as "-".
QString resultWord(const QString& situation) {
  if (situation == QLatin1String("A")) return QStringLiteral("Aprov.");
  if (situation == QLatin1String("R")) return QStringLiteral("Reprov.");
  if (situation == QLatin1String("C")) return QStringLiteral("Cursando");
  if (situation == QLatin1String("T")) return QStringLiteral("Transf.");
  return QString();
}

// The year as a whole number where the sentence prints it so ("2002"); a
// year that is no number prints as stored.
QString wholeYear(const QString& year) {
  const auto y = parseInteger(year.trimmed());
  return y ? QString::number(*y) : year.trimmed();
}

// Opens the sentences of a year studied or retained and of the nine-year right to enrol, naming
// the school.
QString principalOpening(const QString& school) {
  return QStringLiteral("A Diretora do ") + school + QStringLiteral(", certifica que o(a) aluno(a) ");
}

// Opens the sentences of a concluded year; kDirectorPlain is the same text without "o(a)
// aluno(a)", for the conclusion of a whole course.
const QString kDirectorOpening = QStringLiteral(
    "O Diretor deste estabelecimento de ensino, de acordo com o Inciso VII, Artigo 24, da Lei 9.394/96, certifica "
    "que o(a) aluno(a) ");
const QString kDirectorPlain = QStringLiteral(
    "O Diretor deste estabelecimento de ensino, de acordo com o Inciso VII, Artigo 24, da Lei 9.394/96, certifica "
    "que ");

}  // namespace

// The page's column count; columnSerie and placeYears keep to 1 to this number.
int courseColumns(TranscriptCourse course) {
  switch (course) {
    case TranscriptCourse::EightYear: return 8;
    case TranscriptCourse::Secondary: return 3;
    case TranscriptCourse::Normal: return 4;
    case TranscriptCourse::NineYear: return 9;
  }
  return 0;
}

bool isCourseSerie(TranscriptCourse course, const QString& serie) {
  return columnSeries(course).contains(serie);
}

int transcriptColumn(TranscriptCourse course, const QString& serie, const QString& year, bool equivalence) {
  // 0 is read by the callers as "no column": the row or grade is not printed.
  if (!isCourseSerie(course, serie)) return 0;
  const int column = int(columnSeries(course).indexOf(serie)) + 1;
  // Only the nine-year page with equivalence moves: a série of column 3 in 2005 prints in column
  // 4, in 2010 it stays in column 3. Column 9 never moves.
  if (course != TranscriptCourse::NineYear || column == 9) return column;
  return equivalence && eightYearCourseYear(year) ? column + 1 : column;
}

QString columnSerie(TranscriptCourse course, int column, const QString& year, bool equivalence) {
  // An out-of-range column gives an empty série, under which no grade is found.
  if (column < 1 || column > courseColumns(course)) return QString();
  const QStringList series = columnSeries(course);
  if (course != TranscriptCourse::NineYear || column == 9 || !equivalence) return series.value(column - 1);
  // With equivalence, column 1 has no série whatever the year; nineYearGrid starts its search at
  // column 2 for that.
  if (column == 1) return QString();
  // Inverse of transcriptColumn: column 4 in 2005 reads the série of column 3; in 2010 the série
  // of column 4.
  return series.value(eightYearCourseYear(year) ? column - 2 : column - 1);
}

OwnSchool OwnSchool::of(const SchoolPlace& place) {
  OwnSchool own;
  own.name = place.name;
  // A blank city or state leaves OwnSchool's default rather than a blank.
  if (!place.city.trimmed().isEmpty()) own.city = place.city.trimmed();
  if (!place.state.trimmed().isEmpty()) own.state = place.state.trimmed();
  return own;
}

YearColumn printedYear(TranscriptCourse course, const TranscriptYear& row, const OwnSchool& own) {
  const Widths w = widthsOf(course);
  YearColumn c;
  // The cuts fit the page's boxes: year 4 characters, city 20, state 2, remark 40, situation its
  // first letter.
  c.year = row.year.trimmed().left(4);
  // A row of this school prints the school's own name and place, not the texts stored on the row.
  c.ownSchool = row.ownSchool();
  QString school = c.ownSchool ? own.name : row.school;
  // Upper case by the whole alphabet: "Colégio" prints "COLÉGIO".
  if (w.upperSchool) school = school.toUpper();
  c.school = school.left(w.school);
  c.city = (c.ownSchool ? own.city : row.city).left(20);
  c.state = (c.ownSchool ? own.state : row.state).left(2);
  c.remark = row.remark.left(40);
  c.situation = row.situation.trimmed().left(1);
  return c;
}

YearColumns placeYears(TranscriptCourse course, const QList<TranscriptYear>& years, const OwnSchool& own,
                       bool equivalence) {
  YearColumns out;
  // Every column starts empty, so a column with no year row prints blank; only the nine-year page
  // has a results line.
  const int n = courseColumns(course);
  for (int k = 0; k < n; ++k) out.columns.append(YearColumn());
  const bool nine = course == TranscriptCourse::NineYear;
  if (nine) out.results = QStringList(n, kDash);
  // Rows are taken in list order and each overwrites its whole column, so of two rows falling in
  // one column the later in `years` is printed.
  for (const TranscriptYear& row : years) {
    const int k = transcriptColumn(course, row.serie.trimmed(), row.year, equivalence);
    if (k == 0) continue;
    out.columns[k - 1] = printedYear(course, row, own);
    // A later year fills its column whole: without a situation it prints
    // "-", never the word of the earlier year it replaced.
    if (nine) {
      const QString word = resultWord(out.columns[k - 1].situation);
      out.results[k - 1] = word.isEmpty() ? kDash : word;
    }
  }
  // A pupil whose last year was a retention: that year's column shows "-"
  // where no subject prints.
  if (nine && !years.isEmpty() && years.last().situation.trimmed() == QLatin1String("R"))
    out.dashedColumn = transcriptColumn(course, years.last().serie.trimmed(), years.last().year, equivalence);
  return out;
}

namespace {

// The latest row of `serie` whose year concluded it ("A": for a year of this
// school, the letter the year's rule gives it), as `course` prints it. A
// year retained, left, still studied or that nobody decided concluded nothing.
std::optional<YearColumn> latestConcluded(TranscriptCourse course, const QList<TranscriptYear>& years,
                                          const QString& serie, const OwnSchool& own) {
  // Overwritten at each match, so the last matching row in list order is kept; none gives nullopt.
  std::optional<YearColumn> found;
  for (const TranscriptYear& row : years)
    if (row.serie.trimmed() == serie && row.situation.trimmed() == QLatin1String("A"))
      found = printedYear(course, row, own);
  return found;
}

}  // namespace

std::optional<YearColumn> primaryConclusion(const QList<TranscriptYear>& years, const OwnSchool& own) {
  // Looks for série "9S" and prints it with the secondary page's widths (40 characters, not
  // upper-cased).
  return latestConcluded(TranscriptCourse::Secondary, years, QStringLiteral("9S"), own);
}

std::optional<YearColumn> normalConclusion(const QList<TranscriptYear>& years, const QStringList& series,
                                           const OwnSchool& own) {
  // The séries are tried in the given order; the first with a concluded row decides, whatever
  // later séries hold.
  for (const QString& serie : series)
    if (auto found = latestConcluded(TranscriptCourse::Normal, years, serie, own)) return found;
  return std::nullopt;
}

Sentence eightYearSentence(const YearColumns& columns, const QString& name, const QString& school) {
  Sentence out;
  const QString opening = principalOpening(school) + name.left(40);
  // Each filled column that is not "T" replaces the sentence, so the last one is printed; a column
  // with a letter other than C, A or R keeps the earlier text.
  for (int k = 1; k <= columns.columns.size(); ++k) {
    const YearColumn& c = columns.column(k);
    if (!c.filled() || c.situation == QLatin1String("T")) continue;
    const QString ordinal = QString::number(k) + QStringLiteral("ª");
    const QString course = QStringLiteral(" série do Ensino Fundamental no ano Letivo de ");
    if (c.situation == QLatin1String("C")) {
      out.text = opening + QStringLiteral("  está cursando a  ") + ordinal + course + c.year;
      // The studying column is recorded for the caller and never cleared by a later column.
      out.studyingColumn = k;
    } else if (c.situation == QLatin1String("A")) {
      // Concluded and retained years print as whole numbers, a year being studied as stored.
      out.text = opening + QStringLiteral(" concluiu a  ") + ordinal + course + wholeYear(c.year);
    } else if (c.situation == QLatin1String("R")) {
      out.text = opening + QStringLiteral(" ficou retido na  ") + ordinal + course + wholeYear(c.year);
    }
  }
  return out;
}

Sentence secondarySentence(const YearColumns& columns, const QString& name, const QString& school) {
  Sentence out;
  const QString pupil = name.left(40);
  for (int k = 1; k <= columns.columns.size(); ++k) {
    const YearColumn& c = columns.column(k);
    if (!c.filled() || c.situation == QLatin1String("T")) continue;
    // Cleared per column, unlike eightYearSentence, so a last filled column with a letter other
    // than C, A or R leaves no sentence.
    out.text.clear();
    const QString number = QString::number(k);
    if (c.situation == QLatin1String("C")) {
      out.text = principalOpening(school) + pupil + QStringLiteral(" está cursando o ") + number +
                 QStringLiteral("º ano do Ensino Médio no ano Letivo de ") + c.year;
      out.studyingColumn = k;
    } else if (c.situation == QLatin1String("A") && k < 3) {
      out.text = kDirectorOpening + pupil + QStringLiteral(" concluiu o ") + number +
                 QStringLiteral("ª Ano do Ensino Médio, no ano letivo de ") + c.year;
    } else if (c.situation == QLatin1String("A")) {
      out.text = kDirectorPlain + pupil + QStringLiteral(" concluiu o Ensino Médio, no ano letivo de ") + c.year +
                 QStringLiteral(", estando apto(a) ao prosseguimento de estudos no Ensino Médio Superior.");
    } else if (c.situation == QLatin1String("R")) {
      out.text = principalOpening(school) + pupil + QStringLiteral(" ficou retido no ") + number +
                 QStringLiteral("ª ano do Ensino Médio no ano Letivo de ") + c.year;
    }
  }
  return out;
}

QString normalSentence(const YearColumns& columns) {
  QString text;
  for (int k = 1; k <= columns.columns.size(); ++k) {
    const YearColumn& c = columns.column(k);
    // A year without a situation was not decided: it gives no right.
    if (!c.filled() || c.situation.isEmpty() || c.situation == QLatin1String("T") ||
        c.situation == QLatin1String("R"))
      continue;
    const bool studying = c.situation == QLatin1String("C");
    // A decided fourth column not being studied gives the right to higher studies instead of a
    // série.
    if (k == 4 && !studying) {
      text = QStringLiteral("O(A) Aluno(a) está apto(a) ao prosseguimento de estudos em nível superior.");
      continue;
    }
    // Example: column 2 "A" gives "3ª série", column 2 "C" gives "2ª série"; the last column kept
    // here decides the text.
    const int n = studying ? k : k + 1;
    text = QStringLiteral("O(A) Aluno(a) tem direito a matricular-se na ") + QString::number(n) +
           QStringLiteral("ª série do Curso Normal.");
  }
  return text;
}

QString nineYearCertificate(const YearColumns& columns, const QString& name, const QString& school) {
  const QString pupil = name.left(40);
  QString text;
  // The year the pupil may enrol in, carried forward to column 9's "C" sentence.
  QString n;
  for (int i = 1; i <= columns.columns.size(); ++i) {
    const YearColumn& c = columns.column(i);
    if (!c.filled()) continue;
    const QString& s = c.situation;
    if (s == QLatin1String("T")) {
      // A transfer points the right to enrol at that column's own year.
      n = QString::number(i) + QStringLiteral("ª");
      continue;
    }
    if (s == QLatin1String("R")) continue;
    const QString ordinal = QString::number(i) + QStringLiteral("º");
    if (i < 9) {
      if (s == QLatin1String("C")) {
        // A year still in progress: the pupil is studying it.
        n = ordinal;
        text = principalOpening(school) + pupil + QStringLiteral(" está cursando o ") + ordinal +
               QStringLiteral(" Ano do Ensino Fundamental no ano Letivo de ") + c.year;
        continue;
      }
      // Any letter but C advances the right, even one that writes no text. Example: column 8 "A"
      // sets "9º", so column 9 "C" prints "matricular-se na  9º série".
      n = QString::number(i + 1) + QStringLiteral("º");
      if (s == QLatin1String("A"))
        text = kDirectorOpening + pupil + QStringLiteral(" concluiu o ") + ordinal +
               QStringLiteral(" Ano do Ensino Fundamental, no ano letivo de ") + c.year;
      continue;
    }
    if (s == QLatin1String("C"))
      text = principalOpening(school) + pupil + QStringLiteral("  tem direito a matricular-se na  ") + n +
             QStringLiteral(" série do Ensino Fundamental no ano Letivo de ") + c.year;
    else if (s == QLatin1String("A"))
      text = kDirectorOpening + pupil + QStringLiteral(" concluiu o Ensino Fundamental, no ano letivo de ") + c.year +
             QStringLiteral(", estando apto(a) ao prosseguimento de estudos no Ensino Médio.");
  }
  return text;
}

// ---------------------------------------------------------------------------
// The grade grid

namespace {

// Level 3 prints on every page; level 1 only on the primary pages, level 2 on the others.
bool takesLevel(TranscriptCourse course, int level) {
  const bool primary = course == TranscriptCourse::EightYear || course == TranscriptCourse::NineYear;
  return level == 3 || level == (primary ? 1 : 2);
}

// A subject takes a row only when some grade of it lies in a série of the course, in any year.
bool hasGradeInCourse(TranscriptCourse course, const Transcript& t, const QString& subject) {
  for (const TranscriptGrade& g : t.grades)
    if (g.subject == subject && isCourseSerie(course, g.serie.trimmed())) return true;
  return false;
}

// The totals pass every workload text through here, "-" and empty included; the 0 given to
// parseInteger is what counts for text it does not read.
qint64 hoursOf(const QString& text) { return parseInteger(text, 0); }

// Each row has the given name, `columns` empty grade and workload texts, and is no heading.
GradeGrid emptyGrid(int rows, int columns, const QString& name) {
  GradeGrid grid;
  for (int r = 0; r < rows; ++r) grid.rows.append({name, QStringList(columns), QStringList(columns), false});
  return grid;
}

// The rows of a grid's two parts: the common subjects from row 1, the
// diversified ones from the first row after the common part. A subject that
// would fall past its part takes no row (0) and nothing already placed moves.
class GridRows {
 public:
  GridRows(int commonRows, int rows) : commonRows_(commonRows), rows_(rows) {}
  // With 14 common rows: the first "D" subject goes to row 15 even after three common ones; a
  // fifteenth common subject before any "D" gets 0. Once the diversified part starts, any subject,
  // common too, takes the next row there.
  int place(bool isDiversified) {
    int next = row_ + 1;
    const bool starts = isDiversified && !diversified_;
    if (starts) next = commonRows_ + 1;
    if ((!diversified_ && !starts && next > commonRows_) || next > rows_) return 0;
    diversified_ = diversified_ || starts;
    row_ = next;
    return row_;
  }
  // A row prints its grades when its subject belongs to that part.
  bool printsGrades(const QString& type, int row) const {
    // A common subject placed in the diversified part shows its name but no grades; a type other
    // than C or D never prints grades.
    return (type == QLatin1String("C") && row <= commonRows_) || (type == QLatin1String("D") && row > commonRows_);
  }

 private:
  int commonRows_;
  int rows_;
  int row_ = 0;
  bool diversified_ = false;
};

// The eight-year and secondary pages: common subjects in rows 1 to 14,
// diversified ones in rows 15 to 25.
GradeGrid classicGrid(TranscriptCourse course, const Transcript& t, const QList<Subject>& subjects,
                      const YearColumns& columns, int studyingColumn) {
  const int n = courseColumns(course);
  constexpr int kRows = 25;
  GradeGrid grid = emptyGrid(kRows, n, kDash);
  GridRows rows(14, kRows);
  for (const Subject& s : subjects) {
    // Subjects keep the order of `subjects`, which decides who takes the limited rows.
    if (!takesLevel(course, s.level) || !hasGradeInCourse(course, t, s.code)) continue;
    const int row = rows.place(s.type == QLatin1String("D"));
    if (row == 0) {
      grid.leftOut.append(s.name);
      continue;
    }
    GridRow& r = grid.rows[row - 1];
    r.name = s.name;
    QStringList line(n, kDash);
    for (int k = 1; k <= n; ++k) {
      const YearColumn& c = columns.column(k);
      // A column being studied shows no grade or workload here; the CURSANDO block below fills it.
      if (c.situation == QLatin1String("C")) continue;
      const TranscriptGrade* g = t.grade(c.year, columnSerie(course, k, c.year), s.code);
      if (!g) continue;
      line[k - 1] = transcriptGradeText(*g);
      QString workload;
      // Workload: blank under no-workload; else the stored hours when non-zero; else, for a year
      // of this school, the annual workload; another school's year stays blank.
      if (g->workload.kind() == Workload::Kind::NoWorkload) {
        workload.clear();
      } else if (g->storedWorkload && *g->storedWorkload != 0) {
        workload = QString::number(*g->storedWorkload);
      } else if (c.ownSchool) {
        if (const auto hours = t.annualWorkload(c.year, columnSerie(course, k, c.year), s.code))
          workload = QString::number(*hours);
      }
      // Kept even for a row that prints no grades, so it still counts in the totals.
      r.workloads[k - 1] = workload;
    }
    // Otherwise the row's cells keep emptyGrid's empty texts.
    if (rows.printsGrades(s.type, row)) r.cells = line;
  }
  for (int k = 0; k < n; ++k) {
    qint64 sum = 0;
    for (const GridRow& r : grid.rows) sum += hoursOf(r.workloads[k]);
    grid.totals.append(sum == 0 ? kDash : QString::number(sum));
  }
  if (studyingColumn >= 1 && studyingColumn <= n) {
    const QString word = QStringLiteral("CURSANDO");
    // Example: rows 1 to 8 of the column read C, U, R, S, A, N, D, O; rows 9 to 25 read "-".
    for (int r = 0; r < kRows; ++r) grid.rows[r].cells[studyingColumn - 1] = r < word.size() ? QString(word[r]) : kDash;
    grid.totals[studyingColumn - 1] = kDash;
  }
  return grid;
}

// The nine-year page: common subjects in rows 1 to 15, diversified ones in
// rows 16 to 25; every workload found counts in its column's total.
GradeGrid nineYearGrid(const Transcript& t, const QList<Subject>& subjects, const YearColumns& columns,
                       bool equivalence) {
  const TranscriptCourse course = TranscriptCourse::NineYear;
  constexpr int kColumns = 9, kRows = 25;
  GradeGrid grid = emptyGrid(kRows, kColumns, QString());
  // The retained last year's column is dashed in every row; placed rows replace it with their
  // line, where that column's cells are also "-".
  if (columns.dashedColumn >= 1)
    for (GridRow& r : grid.rows) r.cells[columns.dashedColumn - 1] = kDash;
  qint64 totals[kColumns] = {};
  GridRows rows(15, kRows);
  for (const Subject& s : subjects) {
    if (!takesLevel(course, s.level) || !hasGradeInCourse(course, t, s.code)) continue;
    QStringList line(kColumns, kDash);
    bool found = false;
    // Column 1 has no série under equivalence, so the search starts at column 2.
    for (int col = equivalence ? 2 : 1; col <= kColumns; ++col) {
      const YearColumn& c = columns.column(col);
      if (c.situation == QLatin1String("R")) continue;
      const QString serie = columnSerie(course, col, c.year, equivalence);
      const TranscriptGrade* g = t.grade(c.year, serie, s.code);
      if (!g) continue;
      found = true;
      line[col - 1] = transcriptGradeText(*g);
      QString workload = kDash;
      // Stored hours above 0 win, else the annual workload; a no-workload grade forces "0" over
      // both and adds nothing.
      if (g->storedWorkload && *g->storedWorkload > 0)
        workload = QString::number(*g->storedWorkload);
      else if (const auto hours = t.annualWorkload(c.year, serie, s.code))
        workload = QString::number(*hours);
      if (g->workload.kind() == Workload::Kind::NoWorkload) workload = QStringLiteral("0");
      // Counted before placement, so a subject left out, or whose grades are not printed, still
      // adds to its column's total.
      totals[col - 1] += hoursOf(workload);
    }
    if (!found) continue;  // grades only in retained years or years the page does not hold
    const int row = rows.place(s.type == QLatin1String("D"));
    if (row == 0) {
      grid.leftOut.append(s.name);
      continue;
    }
    GridRow& r = grid.rows[row - 1];
    r.name = s.name;
    if (rows.printsGrades(s.type, row)) r.cells = line;
  }
  for (qint64 total : totals)
    grid.totals.append(total > 0 && total < Workload::kNoWorkload ? uxa::core::formatNumber(total, u"#000") : kDash);
  return grid;
}

// The teacher-training page: 47 rows with the parts' headings, a grade and a
// workload per column; a retained year prints no grade. The grade cells of a
// retained série's column start as "-" and a subject's row writes its own
// (empty) cells over them, so the dashes stay in the headings and in the rows
// below the last subject.
GradeGrid normalGrid(const Transcript& t, const QList<Subject>& subjects, const YearColumns& columns) {
  const TranscriptCourse course = TranscriptCourse::Normal;
  constexpr int kColumns = 4, kRows = 47;
  const QString common = QStringLiteral("BASE NACIONAL COMUM");
  const QString diversifiedHeading = QStringLiteral("PARTE DIVERSIFICADA - MÍNIMO PROFISSIONALIZANTE");
  GradeGrid grid = emptyGrid(kRows, kColumns, QString());
  // A retained year's column starts dashed in every row, headings included.
  for (int k = 1; k <= kColumns; ++k)
    if (columns.column(k).situation == QLatin1String("R"))
      for (GridRow& r : grid.rows) r.cells[k - 1] = kDash;
  grid.rows[0].name = common;
  grid.rows[0].header = true;
  qint64 sums[kColumns] = {};
  // The last row used; row 1 holds the common part's heading.
  int row = 1;
  bool headingPending = true;
  for (const Subject& s : subjects) {
    if (!takesLevel(course, s.level) || !hasGradeInCourse(course, t, s.code)) continue;
    ++row;
    if (s.type == QLatin1String("D") && headingPending) {
      headingPending = false;
      // Row 2 means no common subject came before, so heading row 1 becomes the diversified
      // heading.
      if (row == 2) {
        grid.rows[0].name = diversifiedHeading;
      } else {
        // The heading takes the current row, if on the page, and the subject the next; past 47 the
        // row still counts, so the subject is left out.
        if (row <= kRows) {
          grid.rows[row - 1].name = diversifiedHeading;
          grid.rows[row - 1].header = true;
        }
        ++row;
      }
    }
    QStringList grades(kColumns), workloads(kColumns);
    bool found = false;
    for (int k = 1; k <= kColumns; ++k) {
      const YearColumn& c = columns.column(k);
      if (c.situation == QLatin1String("R")) continue;
      const QString serie = columnSerie(course, k, c.year);
      const TranscriptGrade* g = t.grade(c.year, serie, s.code);
      if (!g) continue;
      found = true;
      const int stored = g->storedWorkload.value_or(0);
      const QString storedText = g->storedWorkload ? QString::number(*g->storedWorkload) : QString();
      QString grade = transcriptGradeText(*g);
      QString workload;
      // Trace: stored hours from 1 up to the no-workload value print as stored; the no-workload
      // value prints blank; otherwise the annual workload if found, else, for an absent, zero or
      // negative grade, the stored text ("0" for stored 0, blank if none).
      if (!g->storedGrade || g->storedGrade->isZero() || g->storedGrade->isNegative()) {
        if (stored != Workload::kNoWorkload) workload = storedText;
      }
      if (stored > 0 && stored < Workload::kNoWorkload) {
        workload = storedText;
      } else if (stored != Workload::kNoWorkload) {
        if (const auto hours = t.annualWorkload(c.year, serie, s.code)) workload = QString::number(*hours);
      }
      // Both texts are cut to 5 characters.
      grades[k - 1] = grade.left(5);
      workloads[k - 1] = workload.left(5);
    }
    if (!found) {
      // The subject gives its row back; a diversified heading already placed for it stays.
      --row;
      continue;
    }
    // The counter never goes back, so once past row 47 this and every later subject are left out.
    if (row > kRows) {
      grid.leftOut.append(s.name);
      continue;
    }
    // The whole row is replaced, so in a retained column the subject's empty cells replace the
    // dashes.
    grid.rows[row - 1] = {s.name, grades, workloads, false};
    for (int k = 0; k < kColumns; ++k) sums[k] += hoursOf(workloads[k]);
  }
  // A total of 0 prints blank, unlike the other pages' "-".
  for (qint64 sum : sums) grid.totals.append(sum > 0 ? QString::number(sum) : QString());
  return grid;
}

}  // namespace

GradeGrid buildGrid(TranscriptCourse course, const Transcript& transcript, const QList<Subject>& subjects,
                    const YearColumns& columns, bool equivalence, int studyingColumn) {
  // Only the nine-year grid takes `equivalence`, and only the eight-year and secondary grid takes
  // `studyingColumn`.
  switch (course) {
    case TranscriptCourse::NineYear: return nineYearGrid(transcript, subjects, columns, equivalence);
    case TranscriptCourse::Normal: return normalGrid(transcript, subjects, columns);
    default: return classicGrid(course, transcript, subjects, columns, studyingColumn);
  }
}

}  // namespace uxa::transcripts

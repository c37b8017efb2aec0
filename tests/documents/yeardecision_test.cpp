// The year's decision on a whole demo school: the final position run for
// every série of every unit, then every document that states a pupil's result
// of the year read back beside the run's own rows.
//   - the transcript year: never "A" for a pupil who left the school in the
//     year; "A" for every pupil the run passes with every graded mean at 7,0
//     or above (a subject that takes no grades, or one he is exempt from in
//     the four bimesters, aside);
//   - the dot-matrix card: "REPROVADO" for exactly the pupils the run retains,
//     a council approval recorded on the enrolment aside;
//   - the minutes of final results: "R" for those pupils and, beyond them,
//     only for a pupil with a graded subject that may retain him and holds no
//     counted grade row of his; the mean of every subject is the one the run
//     wrote, and so is the dot-matrix card's;
//   - the transcript year: "R" for every pupil the run retains (a council
//     approval aside, a situation "T" typed by hand stays); on the printed
//     transcripts no conclusion line and no "concluiu" sentence names a year
//     the run retains, the nine-year result row says "Reprov." under it and
//     never under a year the run passes;
//   - the certificate of conclusion, the declaration of conclusion and the
//     transfer's right to the next série, class by class and by student
//     number: only for a year concluded (not left during it, and its
//     transcript year "A", or with no situation stored: a kindergarten
//     class, approved by the council or neither retained nor without the
//     grades it needs); a transfer names the
//     pupil's own série for a year retained; no declaration of attendance
//     for a pupil who left.
// Between a first run and the one compared, the secretary works as she
// would after the year's end: the council approves retained pupils, a
// transfer and a year still studied are typed on the transcript, a pupil's
// grade rows are lost (all of them, or one subject's), and a 10,0 typed in
// a bimester is exempted there; the individual and Ujo records then print
// the mean the run wrote.
// The expectations are counted from the stored rows, not from the rule.
//
// The same school's last year is also compared as it stood in June (the
// last two bimesters and the recovery exams not typed, no run) and in
// December before the run: a year not over is neither concluded nor
// retained, a kindergarten year (its grid takes no grades) is concluded
// with or without absences once the school's year has ended (its graded
// séries have their 4th bimester), never in June, and a year whose grades are complete states
// before the run what the run then decides. Last, the sequences a school
// goes through after a run (a council approval, a late transfer and its
// undoing, a retention typed, grades corrected, a closed year) are run as
// a table on two pupils.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <functional>

#include "academic/finalposition.h"
#include "academic/finalresults.h"
#include "core/print/registry.h"
#include "core/roster/roster.h"
#include "core/school/series.h"
#include "documents/classdocuments.h"
#include "documents/declarationdocs.h"
#include "documents/finalminutes.h"
#include "platform/db/sql.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/documents.h"
#include "reportcards/individualrecord.h"
#include "reportcards/matrixcard.h"
#include "reportcards/ujorecord.h"
#include "tests/support/demoschool.h"
#include "tests/support/fixtures.h"
#include "transcripts/documents.h"
#include "transcripts/transcriptdocs.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptstore.h"

namespace {

using uxa::db::RowReader;

QString key(const QString& serie, const QString& turma, const QString& chamada) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada;
}

// What the tables say of one unit's year after the run.
struct YearRows {
  struct Enrolment {
    QString rgm, serie, turma, chamada;
    bool left = false;     // HISTIPMAT "T" dated before 20/12 of the year, or not dated
    bool council = false;  // HISCONSELHO "S"
    bool enrolledT = false;  // HISTIPMAT "T", whenever he left
  };
  QList<Enrolment> enrolments;
  QHash<QString, bool> retained;          // class position -> the run wrote an "R"
  QHash<QString, QString> means;          // position|subject -> the run's mean, printed
  QHash<QString, QStringList> subjectsNamed;  // MATDESMAT, and MATREDMAT -> subject codes
  QHash<QString, QString> subjectName;        // subject code -> MATDESMAT
  QHash<QString, QHash<QString, double>> gradedMeans;  // class position -> subject that takes grades and may retain -> the run's mean
  QHash<QString, QString> situation;      // rgm|série -> OUTSITALU
  QSet<QString> gradeRows;                // position|subject|period of UXADMED
  QSet<QString> gradedRows;               // the same, holding a grade or a recovery grade
  QSet<QString> exemptions;               // position|subject|period of UXADDSP
  QHash<QString, QStringList> grids;      // série|turma -> subjects that take grades and may retain
  QSet<QString> gradedClasses, classesWithGrid;  // série|turma whose grid has a subject that takes grades; any
  QHash<QString, QStringList> gradedGrids;  // série|turma -> subjects that take grades

  // Whether the run wrote `printed` as the mean of a subject so named at
  // the position (the papers name their subjects, not their codes); a
  // subject whose bimesters are still to come has no mean of the run, and
  // the papers print the mean so far.
  bool meanIs(const QString& position, const QString& name, const QString& printed) const {
    bool written = false;
    for (const QString& code : subjectsNamed.value(name)) {
      if (means.value(position + '|' + code) == printed) return true;
      written = written || means.contains(position + '|' + code);
    }
    return !written;
  }

  // The year's right to a paper of conclusion as the stored rows give it:
  // a pupil who left during the year never concludes; a stored situation
  // decides; with none, a class whose grid takes no grades concludes, the
  // council's approval does, and otherwise a year whose grades are
  // complete, the run wrote, neither retained by it, nor without grade rows
  // (none at all, or none in a subject that may retain him), nor held open
  // by a mean below 7,0.
  bool concluded(const Enrolment& e) const {
    if (e.left) return false;
    const QString stored = situation.value(e.rgm + '|' + e.serie);
    if (!stored.isEmpty()) return stored == "A";
    if (e.council) return true;
    if (takesNoGrades(e)) return schoolYearOver();
    if (!gradesComplete(e)) return false;
    const QString position = key(e.serie, e.turma, e.chamada);
    return retained.contains(position) && !retained.value(position) && !gradesMissing(e) &&
           allGradedAtSeven(position);
  }
  // The year retained him: his transcript year "R" or, with no situation
  // stored, the run's "R" in a year whose grades are complete, without the
  // council's approval.
  bool retainedYear(const Enrolment& e) const {
    if (e.left) return false;
    const QString stored = situation.value(e.rgm + '|' + e.serie);
    if (!stored.isEmpty()) return stored == "R";
    return !e.council && gradesComplete(e) && retained.value(key(e.serie, e.turma, e.chamada));
  }
  // The letter the minutes print in their last column: "A" for a year
  // concluded, "R" for one retained, "T" for a transfer typed, and none for a
  // year not decided.
  QString minutesLetter(const Enrolment& e) const {
    if (concluded(e)) return "A";
    if (retainedYear(e)) return "R";
    return situation.value(e.rgm + '|' + e.serie) == "T" ? "T" : "";
  }

  // Every mean the run wrote in a subject that takes grades, may retain and
  // that he is not exempt from in the four bimesters is 7,0 or above.
  bool allGradedAtSeven(const QString& position) const {
    const QHash<QString, double> means = gradedMeans.value(position);
    for (auto it = means.cbegin(); it != means.cend(); ++it)
      if (it.value() < 7.0 - 1e-9 && !exemptInFour(position, it.key())) return false;
    return true;
  }
  bool exemptInFour(const QString& position, const QString& subject) const {
    for (const char* p : {"01", "02", "03", "04"})
      if (!exemptions.contains(position + '|' + subject + '|' + p)) return false;
    return true;
  }
  // The school has reached its year's end: some pupil (a class position an
  // enrolment of the year holds, its pupil not gone during it) has a bimester
  // grade in a subject of his grid that takes grades, and every such pupil
  // has, in each of those subjects, a grade or an exemption in the 4th
  // bimester.
  bool schoolYearOver() const {
    bool anyGraded = false;
    return openYear(&anyGraded).isEmpty() && anyGraded;
  }
  // The pupils the school's year waits for: class position -> the subjects
  // of his grid that take grades without a grade or an exemption in the 4th
  // bimester. `anyGraded`: some pupil counts at all.
  QHash<QString, QStringList> openYear(bool* anyGraded) const {
    QSet<QString> held, pupils;
    for (const Enrolment& e : enrolments)
      if (!e.left) held.insert(key(e.serie, e.turma, e.chamada));
    for (const QString& row : gradedRows) {
      const QStringList f = row.split('|');  // série, turma, roll, subject, period
      const QString position = key(f[0], f[1], f[2]);
      if (f[4] >= "01" && f[4] <= "04" && gradedGrids.value(f[0] + '|' + f[1]).contains(f[3]) &&
          held.contains(position))
        pupils.insert(position);
    }
    QHash<QString, QStringList> open;
    for (const QString& position : pupils)
      for (const QString& subject : gradedGrids.value(position.section('|', 0, 1))) {
        const QString fourth = position + '|' + subject + "|04";
        if (!gradedRows.contains(fourth) && !exemptions.contains(fourth)) open[position] << subject;
      }
    *anyGraded = !pupils.isEmpty();
    return open;
  }
  // A class whose grid has subjects and none takes grades.
  bool takesNoGrades(const Enrolment& e) const {
    const QString cls = e.serie + '|' + e.turma;
    return classesWithGrid.contains(cls) && !gradedClasses.contains(cls);
  }
  // Every subject that takes grades, unless he is exempt from it in the four
  // bimesters, has a grade (or an exemption) in each bimester.
  bool gradesComplete(const Enrolment& e) const {
    const QString position = key(e.serie, e.turma, e.chamada);
    for (const QString& subject : gradedGrids.value(e.serie + '|' + e.turma)) {
      if (exemptInFour(position, subject)) continue;
      for (const char* p : {"01", "02", "03", "04"}) {
        const QString row = position + '|' + subject + '|' + p;
        if (!gradedRows.contains(row) && !exemptions.contains(row)) return false;
      }
    }
    return true;
  }

  // A graded subject that may retain him and holds no grade row of his
  // outside the bimesters he is exempt from.
  bool gradesMissing(const Enrolment& e) const {
    const QString position = key(e.serie, e.turma, e.chamada);
    for (const QString& subject : grids.value(e.serie + '|' + e.turma)) {
      if (exemptInFour(position, subject)) continue;
      bool counted = false;
      for (const char* p : {"01", "02", "03", "04", "05", "06"}) {
        const QString row = position + '|' + subject + '|' + p;
        counted = counted || (gradeRows.contains(row) && !exemptions.contains(row));
      }
      if (!counted) return true;
    }
    return false;
  }
};

// position|subject|period of each row `sql` reads (série, turma, roll
// number, subject, period).
bool readPeriods(QSqlDatabase db, const char* sql, const QVariantList& scope, QSet<QString>* rows, QString* error) {
  return uxa::db::forEachRow(
      db, sql, scope,
      [&](const RowReader& r) { rows->insert(key(r.text(0), r.text(1), r.text(2)) + '|' + r.text(3) + '|' + r.text(4)); },
      error);
}

bool readYear(QSqlDatabase db, const QString& unit, const QString& year, YearRows* rows, QString* error) {
  const QVariantList scope = {unit, year};
  return uxa::db::forEachRow(
             db,
             "SELECT HISNUMMAT, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, HISCONSELHO, HISTRAN FROM UXADHIS "
             "WHERE HISNUMUNI = ? AND HISANOLET = ?",
             scope,
             [&](const RowReader& r) {
               const QDate transfer = r.value(6).toDate();
               const bool typeT = r.text(4) == "T";
               rows->enrolments.append({r.text(0), r.text(1), r.text(2), r.text(3),
                                        typeT && (!transfer.isValid() || transfer < QDate(year.toInt(), 12, 20)),
                                        r.text(5) == "S", typeT});
             },
             error) &&
         uxa::db::forEachRow(
             db,
             "SELECT A.ATANUMSER, A.ATATIPTUR, A.ATANUMCHA, A.ATACODMAT, A.ATAVALNOT, A.ATATIPRES, M.MATAVANOT, "
             "M.MATREPROV "
             "FROM UXADATA A LEFT JOIN UXADMAT M ON M.MATNUMUNI = A.ATANUMUNI AND M.MATCODMAT = A.ATACODMAT "
             "WHERE A.ATANUMUNI = ? AND A.ATADATLET = ? AND A.ATADATBIM = '00'",
             scope,
             [&](const RowReader& r) {
               const QString position = key(r.text(0), r.text(1), r.text(2));
               rows->retained[position] = rows->retained.value(position) || r.text(5) == "R";
               rows->means[position + '|' + r.text(3)] =
                   uxa::core::Media::of(uxa::core::Decimal::fromDouble(r.value(4).toDouble())).printed();
               // Only a subject that may retain holds a year open.
               if (r.text(6) != "N" && r.text(7) == "S") rows->gradedMeans[position][r.text(3)] = r.value(4).toDouble();
             },
             error) &&
         uxa::db::forEachRow(
             db,
             "SELECT OUTNUMMAT, OUTNUMSER, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ?", scope,
             [&](const RowReader& r) { rows->situation[r.text(0) + '|' + r.text(1)] = r.text(2); }, error) &&
         readPeriods(db,
                     "SELECT MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM FROM UXADMED "
                     "WHERE MEDNUMUNI = ? AND MEDDATLET = ?",
                     scope, &rows->gradeRows, error) &&
         readPeriods(db,
                     "SELECT MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM FROM UXADMED "
                     "WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND (MEDVALNOT > 0 OR MEDNOTREC > 0)",
                     scope, &rows->gradedRows, error) &&
         readPeriods(db,
                     "SELECT DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM FROM UXADDSP "
                     "WHERE DSPNUMUNI = ? AND DSPANOLET = ?",
                     scope, &rows->exemptions, error) &&
         uxa::db::forEachRow(
             db,
             "SELECT DISTINCT G.GRDNUMSER, G.GRDTIPTUR, G.GRDCODMAT FROM UXADGRD G "
             "JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
             "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND M.MATAVANOT <> 'N' AND M.MATREPROV = 'S'",
             scope, [&](const RowReader& r) { rows->grids[r.text(0) + '|' + r.text(1)] << r.text(2); }, error) &&
         uxa::db::forEachRow(
             db,
             "SELECT DISTINCT G.GRDNUMSER, G.GRDTIPTUR, M.MATAVANOT, G.GRDCODMAT FROM UXADGRD G "
             "LEFT JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
             "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ?",
             scope,
             [&](const RowReader& r) {
               const QString cls = r.text(0) + '|' + r.text(1);
               rows->classesWithGrid.insert(cls);
               if (r.text(2) != "N") {
                 rows->gradedClasses.insert(cls);
                 rows->gradedGrids[cls] << r.text(3);
               }
             },
             error) &&
         uxa::db::forEachRow(
             db, "SELECT MATCODMAT, MATDESMAT, MATREDMAT FROM UXADMAT WHERE MATNUMUNI = ?", {unit},
             [&](const RowReader& r) {
               rows->subjectsNamed[r.text(1)] << r.text(0);
               rows->subjectsNamed[r.text(2)] << r.text(0);
               rows->subjectName[r.text(0)] = r.text(1);
             },
             error);
}

// Every série of the unit's register, run as the secretary runs them;
// `notOver`, when given, gathers the pupils each run names as not over.
void runEverySerie(const uxa::core::Scope& scope, QSqlDatabase db, QStringList* classes,
                   QStringList* notOver = nullptr) {
  QString error;
  QStringList series;
  ASSERT_TRUE(uxa::db::forEachRow(
      db, "SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = ? ORDER BY CLANUMSEQ", {scope.unit},
      [&](const RowReader& r) { series << r.text(0); }, &error))
      << error.toStdString();
  for (const QString& serie : series) {
    const uxa::academic::FinalPositionResult r = uxa::academic::runFinalPosition(scope, {serie, "", ""});
    // A série without a grid or pupils that year is refused and writes nothing.
    if (!r.ok) {
      EXPECT_TRUE(r.message == uxa::academic::finalPositionNoGridMessage() ||
                  r.message == uxa::academic::finalPositionNoPupilMessage())
          << serie.toStdString() << ": " << r.message.toStdString() << r.error.toStdString();
      continue;
    }
    if (notOver) *notOver << r.notOver;
    ASSERT_TRUE(uxa::db::forEachRow(
        db, "SELECT DISTINCT HISTIPTUR FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMSER = ?",
        {scope.unit, scope.year, serie}, [&](const RowReader& r) { *classes << serie + '|' + r.text(0); }, &error))
        << error.toStdString();
  }
}

// Every série of the scope's unit run, then what the year's tables say.
void runTheYear(const uxa::core::Scope& scope, QSqlDatabase db, YearRows* rows) {
  QStringList classes;
  runEverySerie(scope, db, &classes);
  if (testing::Test::HasFatalFailure()) return;
  QString error;
  ASSERT_TRUE(readYear(db, scope.unit, scope.year, rows, &error)) << error.toStdString();
}

// What a school's comparison went through, so that a school whose rows miss
// a case fails instead of passing on nothing.
struct Compared {
  int left = 0, approved = 0, retainedCards = 0, retainedYears = 0, pages = 0, certificates = 0, refused = 0;
  int ownSerieTransfers = 0, refusedByNumber = 0, averageCards = 0;
  int council = 0, typedT = 0, typedC = 0, noGradeRows = 0, subjectLost = 0, exempt = 0;
  int conclusionBlocks = 0;
};

// What the secretary changed after the first run, by student number.
struct AfterTheRun {
  QStringList council;        // retained by the run, then approved by the council
  QStringList typedT, typedC;  // the transcript year typed "T" over an "A", "C" over no situation
  QStringList noGradeRows;    // every grade row and the transcript year lost
  QStringList subjectLost;    // the rows of one subject that may retain him lost, the situation cleared
  QString exemptPosition, exemptSubject;  // 10,0 in "01" exempted there; 8,0, 8,5, 9,0 after it

  bool touched(const QString& rgm) const {
    return council.contains(rgm) || typedT.contains(rgm) || typedC.contains(rgm) || noGradeRows.contains(rgm) ||
           subjectLost.contains(rgm) || exemptPosition.endsWith('|' + rgm);
  }
};

// The secretary's work after a first run, two pupils of each kind where the
// year has them.
void workAfterTheRun(QSqlDatabase db, const QString& unit, const QString& year, const YearRows& rows,
                     AfterTheRun* changes) {
  QString error;
  const auto run = [&](const char* sql, const QVariantList& values) {
    ASSERT_TRUE(uxa::test::exec(db, sql, values, &error)) << error.toStdString() << " " << sql;
  };
  const auto position = [&](const YearRows::Enrolment& e) {
    return QVariantList{unit, year, e.serie, e.turma, e.chamada};
  };
  const char* const kPosition = "%1NUMUNI = ? AND %2 = ? AND %1NUMSER = ? AND %1TIPTUR = ? AND %1NUMCHA = ?";
  const auto where = [&](const char* prefix, const char* yearColumn) {
    return QString::fromLatin1(kPosition).arg(QLatin1String(prefix), QLatin1String(yearColumn));
  };
  const QString deleteGrades = "DELETE FROM UXADMED WHERE " + where("MED", "MEDDATLET");
  for (const YearRows::Enrolment& e : rows.enrolments) {
    const QString pos = key(e.serie, e.turma, e.chamada);
    if (e.left || e.council || !rows.retained.contains(pos) || changes->touched(e.rgm)) continue;
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    const QVariantList yearRow{unit, year, e.rgm, e.serie};
    const QString subject = rows.grids.value(e.serie + '|' + e.turma).value(0);
    if (rows.retained.value(pos) && changes->council.size() < 2) {
      run("UPDATE UXADHIS SET HISCONSELHO = 'S' WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMMAT = ? "
          "AND HISNUMSER = ?",
          yearRow);
      changes->council << e.rgm;
    } else if (situation == "A" && changes->typedT.size() < 2) {
      run("UPDATE UXADOUT SET OUTSITALU = 'T' WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ? "
          "AND OUTNUMSER = ?",
          yearRow);
      changes->typedT << e.rgm;
    } else if (situation.isEmpty() && !rows.retained.value(pos) && changes->typedC.size() < 2) {
      run("UPDATE UXADOUT SET OUTSITALU = 'C' WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ? "
          "AND OUTNUMSER = ?",
          yearRow);
      changes->typedC << e.rgm;
    } else if (situation == "A" && changes->noGradeRows.size() < 2) {
      run(deleteGrades.toUtf8().constData(), position(e));
      run(("DELETE FROM UXADATA WHERE " + where("ATA", "ATADATLET")).toUtf8().constData(), position(e));
      run("DELETE FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ? AND OUTNUMSER = ?", yearRow);
      changes->noGradeRows << e.rgm;
    } else if (situation == "A" && !subject.isEmpty() && !rows.exemptInFour(pos, subject) &&
               changes->subjectLost.size() < 2) {
      run((deleteGrades + " AND MEDCODMAT = ?").toUtf8().constData(), position(e) << subject);
      run("UPDATE UXADOUT SET OUTSITALU = NULL WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ? "
          "AND OUTNUMSER = ?",
          yearRow);
      changes->subjectLost << e.rgm;
    } else if (situation == "A" && !subject.isEmpty() && changes->exemptPosition.isEmpty()) {
      run((deleteGrades + " AND MEDCODMAT = ?").toUtf8().constData(), position(e) << subject);
      run(("DELETE FROM UXADDSP WHERE " + where("DSP", "DSPANOLET") + " AND DSPCODMAT = ?").toUtf8().constData(),
          position(e) << subject);
      const double grades[] = {10.0, 8.0, 8.5, 9.0};
      for (int b = 0; b < 4; ++b)
        run("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
            "MEDVALNOT) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
            position(e) << subject << QStringLiteral("0%1").arg(b + 1) << grades[b]);
      run("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
          "VALUES (?, ?, ?, ?, ?, ?, '01')",
          position(e) << subject);
      changes->exemptPosition = pos + '|' + e.rgm;
      changes->exemptSubject = subject;
    }
    if (testing::Test::HasFatalFailure()) return;
  }
}

using uxa::transcripts::TranscriptCourse;
const TranscriptCourse kCourses[] = {TranscriptCourse::EightYear, TranscriptCourse::Secondary,
                                     TranscriptCourse::Normal, TranscriptCourse::NineYear};

// The printed transcripts of a pupil against the year the run decided:
// `retained` (the run retained him, no council approval) or passed.
void comparePages(uxa::transcripts::TranscriptPageReader& reader, const YearRows::Enrolment& e, const QString& year,
                  bool retained, bool concluded, const QString& situation, Compared* total) {
  for (TranscriptCourse course : kCourses) {
    // The pages that print the year: its course's, and the next course's
    // conclusion of the course it ends.
    const bool prints = uxa::transcripts::isCourseSerie(course, e.serie) ||
                        (course == TranscriptCourse::Secondary && e.serie == "9S") ||
                        (course == TranscriptCourse::Normal && (e.serie == "8S" || e.serie == "3C"));
    if (!prints) continue;
    uxa::transcripts::TranscriptPage page;
    QString error;
    ASSERT_TRUE(reader.read(course, e.rgm, {}, &page, &error)) << error.toStdString();
    ++total->pages;
    const std::string where = (e.rgm + " " + e.serie + " " + year).toStdString() + " course " +
                              std::to_string(static_cast<int>(course));
    if (retained) {
      for (const auto& conclusion : {page.conclusion, page.secondConclusion})
        if (conclusion) EXPECT_NE(conclusion->year, year) << where << ": a conclusion of a retained year";
      EXPECT_FALSE(page.sentence.contains("concluiu") && page.sentence.contains(year))
          << where << ": " << page.sentence.toStdString();
    }
    // The block that certifies the end of the course this série closes names
    // the year only where it stands concluded, and names it where it does.
    const std::optional<uxa::transcripts::YearColumn>* block =
        (course == TranscriptCourse::Secondary && e.serie == "9S") ||
                (course == TranscriptCourse::Normal && e.serie == "8S")
            ? &page.conclusion
            : course == TranscriptCourse::Normal && e.serie == "3C" ? &page.secondConclusion : nullptr;
    if (block) {
      ++total->conclusionBlocks;
      if (*block && (*block)->year == year)
        EXPECT_EQ(situation, "A") << where << ": a conclusion of a year that does not stand concluded";
      else if (concluded)
        ADD_FAILURE() << where << ": no conclusion of a year concluded";
    }
    if (course != TranscriptCourse::NineYear) continue;
    const int column = uxa::transcripts::transcriptColumn(course, e.serie, year);
    if (column == 0 || page.years.column(column).year != year) continue;
    const QString word = page.years.results.value(column - 1);
    if (retained)
      EXPECT_EQ(word, situation == "T" ? "Transf." : "Reprov.") << where;
    else
      EXPECT_NE(word, "Reprov.") << where;
  }
}

void compareTheYear(const uxa::test::TestDatabase& school, const QString& unit, const QString& year,
                    Compared* total) {
  SCOPED_TRACE((unit + " " + year).toStdString());
  const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
  QSqlDatabase db = school.db();
  QString error;
  QStringList classes;
  runEverySerie(scope, db, &classes);
  if (testing::Test::HasFatalFailure()) return;
  AfterTheRun changes;
  {
    YearRows first;
    ASSERT_TRUE(readYear(db, unit, year, &first, &error)) << error.toStdString();
    workAfterTheRun(db, unit, year, first, &changes);
    if (testing::Test::HasFatalFailure()) return;
  }
  YearRows before;  // the situations the second run finds
  ASSERT_TRUE(readYear(db, unit, year, &before, &error)) << error.toStdString();
  classes.clear();
  runEverySerie(scope, db, &classes);
  if (testing::Test::HasFatalFailure()) return;
  ASSERT_FALSE(classes.isEmpty());
  YearRows rows;
  ASSERT_TRUE(readYear(db, unit, year, &rows, &error)) << error.toStdString();

  // What the secretary did stands: the council's approval makes the year
  // "A", a typed "T" and a typed "C" stay, a year without grade rows gets
  // no transcript year, one without a subject's rows no situation.
  const auto situationOf = [&](const QString& rgm) {
    for (const YearRows::Enrolment& e : rows.enrolments)
      if (e.rgm == rgm) return rows.situation.value(rgm + '|' + e.serie, "<none>");
    return QString("<no enrolment>");
  };
  for (const auto& [list, expected] : {std::pair(&changes.council, "A"), std::pair(&changes.typedT, "T"),
                                       std::pair(&changes.typedC, "C"), std::pair(&changes.noGradeRows, "<none>"),
                                       std::pair(&changes.subjectLost, "")})
    for (const QString& rgm : *list) EXPECT_EQ(situationOf(rgm), expected) << rgm.toStdString();
  total->council += int(changes.council.size());
  total->typedT += int(changes.typedT.size());
  total->typedC += int(changes.typedC.size());
  total->noGradeRows += int(changes.noGradeRows.size());
  total->subjectLost += int(changes.subjectLost.size());

  // The transcript year.
  int left = 0, approved = 0;
  for (const YearRows::Enrolment& e : rows.enrolments) {
    const QString position = key(e.serie, e.turma, e.chamada);
    if (!rows.retained.contains(position)) continue;  // left out of the run: no grade row
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    if (e.left) {
      ++left;
      EXPECT_NE(situation, "A") << e.rgm.toStdString() << " left the school in " << year.toStdString();
    } else if ((rows.allGradedAtSeven(position) && rows.gradesComplete(e)) || e.council) {
      // A stored "T" is a transfer the grades know nothing of.
      ++approved;
      const bool typedT = before.situation.value(e.rgm + '|' + e.serie) == "T";
      EXPECT_EQ(situation, typedT ? "T" : "A") << e.rgm.toStdString() << " " << position.toStdString();
    }
  }
  total->left += left;
  total->approved += approved;

  // The transcript year and the printed transcripts.
  uxa::transcripts::TranscriptPageReader reader(scope);
  for (const YearRows::Enrolment& e : rows.enrolments) {
    const QString position = key(e.serie, e.turma, e.chamada);
    if (!rows.retained.contains(position) || e.left || e.council) continue;
    // A year with grades still to come is decided by nobody.
    const bool retained = rows.retained.value(position) && rows.gradesComplete(e);
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    if (retained) {
      ++total->retainedYears;
      EXPECT_TRUE(situation == "R" || situation == "T") << e.rgm.toStdString() << " " << position.toStdString();
    }
    // Approved by his grades, complete, and standing "A": the year is concluded.
    const bool concluded = !retained && rows.allGradedAtSeven(position) && rows.gradesComplete(e) && situation == "A";
    comparePages(reader, e, year, retained, concluded, situation, total);
    if (testing::Test::HasFatalFailure()) return;
  }

  // The dot-matrix card of the year's end and the minutes, class by class.
  QHash<QString, const YearRows::Enrolment*> byPosition;
  for (const YearRows::Enrolment& e : rows.enrolments) byPosition.insert(key(e.serie, e.turma, e.chamada), &e);
  uxa::reportcards::MatrixCardHeading heading;
  heading.bimestre = QStringLiteral("5");
  int cards = 0, retainedCards = 0, minutesRows = 0, missingOnly = 0;
  for (const QString& cls : classes) {
    const QString serie = cls.section('|', 0, 0), turma = cls.section('|', 1, 1);
    uxa::roster::RosterQuery query;
    query.selection.choice = uxa::roster::Choice::Turma;
    query.selection.serie = serie;
    query.selection.turma = turma;
    QList<uxa::roster::RosterPupil> pupils;
    ASSERT_TRUE(uxa::roster::readRoster(scope, query, &pupils, &error)) << error.toStdString();
    uxa::reportcards::MatrixCardRun run;
    ASSERT_TRUE(uxa::reportcards::matrixCardsOf(scope, pupils, &run, &error)) << error.toStdString();
    for (const uxa::reportcards::MatrixCard& card : run.cards) {
      const QString position = key(serie, turma, card.student.chamada);
      for (const uxa::reportcards::MatrixCardLine& line : card.lines)
        if (line.average != "-")
          EXPECT_TRUE(rows.meanIs(position, line.subject, line.average))
              << position.toStdString() << " " << line.subject.toStdString() << " " << line.average.toStdString();
      const YearRows::Enrolment* e = byPosition.value(position);
      ASSERT_TRUE(e) << position.toStdString();
      // The year's one rule: no result line for a year nobody decided.
      const bool retained = rows.retainedYear(*e);
      const QString expected = rows.concluded(*e) ? (card.council ? "RESULTADO: APROVADO PELO CONSELHO"
                                                                  : "RESULTADO: APROVADO")
                               : retained         ? "RESULTADO: REPROVADO"
                                                  : "";
      EXPECT_EQ(uxa::reportcards::matrixCardResult(card, heading), expected) << position.toStdString();
      ++cards;
      if (retained) ++retainedCards;
    }

    uxa::core::print::Selection selection;
    selection.choice = uxa::roster::Choice::Turma;
    selection.serie = serie;
    selection.turma = turma;
    // The chart card at the year's end states the year by the same rule.
    uxa::reportcards::ClassAverageCards averages;
    ASSERT_TRUE(uxa::reportcards::readClassAverageCards(scope, selection, {year, 5}, &averages, &error))
        << error.toStdString();
    for (int i = 0; i < averages.cards.size(); ++i) {
      const uxa::roster::RosterPupil& p = averages.pupils.at(i).student;
      const YearRows::Enrolment* e = byPosition.value(key(serie, turma, p.chamada));
      if (!e || e->rgm != p.rgm) continue;
      EXPECT_EQ(averages.cards.at(i).resultLine,
                rows.concluded(*e) ? "APROVADO" : rows.retainedYear(*e) ? "RETIDO" : "")
          << p.rgm.toStdString() << " " << serie.toStdString();
      ++total->averageCards;
    }
    uxa::documents::FinalMinutesRows minutes;
    ASSERT_TRUE(uxa::documents::readFinalMinutes(scope, selection, year, false, &minutes, &error))
        << error.toStdString();
    for (const uxa::documents::FinalMinutesPupil& p : minutes.pupils) {
      const QString position = key(serie, turma, p.chamada);
      const YearRows::Enrolment* e = byPosition.value(position);
      ASSERT_TRUE(e) << position.toStdString();
      for (int k = 0; k < minutes.subjects.size(); ++k)
        if (p.cells.value(k) != "-")
          EXPECT_TRUE(rows.meanIs(position, minutes.subjects.at(k), p.cells.value(k)))
              << position.toStdString() << " " << minutes.subjects.at(k).toStdString();
      const QString cell = p.cells.value(int(minutes.subjects.size()));
      // A pupil who left during the year has the transfer mark alone.
      if (e->left) {
        EXPECT_EQ(p.cells.value(uxa::documents::kFinalColumns - 1), "T") << position.toStdString();
        if (minutes.subjects.size() < uxa::documents::kFinalColumns - 1) EXPECT_EQ(cell, "") << position.toStdString();
        continue;
      }
      // The year's one rule: the council's approval, a typed letter, a year not decided.
      EXPECT_EQ(cell, rows.minutesLetter(*e)) << position.toStdString();
      ++minutesRows;
      if (cell.isEmpty()) ++missingOnly;
    }

    // The class's certificates (the back page, which any série prints, in
    // both models), declarations of conclusion, of attendance and of
    // transfer.
    QStringList concluded, attending;
    QList<bool> retainedYears;
    for (const uxa::roster::RosterPupil& p : pupils) {
      const YearRows::Enrolment* e = byPosition.value(key(serie, turma, p.chamada));
      ASSERT_TRUE(e);
      retainedYears << rows.retainedYear(*e);
      if (rows.concluded(*e)) concluded << p.nome;
      if (!e->enrolledT) attending << p.nome;
    }
    uxa::documents::CertificateDetails back;
    back.page = 2;
    for (auto model : {uxa::documents::CertificateModel::Standard, uxa::documents::CertificateModel::Tavro}) {
      uxa::documents::CertificateRun certificates;
      ASSERT_TRUE(uxa::documents::readCertificates(scope, selection, model, back, &certificates, &error))
          << error.toStdString();
      QStringList certified;
      for (const uxa::documents::CertificateFields& f : certificates.pupils) certified << f.nome;
      EXPECT_EQ(certified, concluded) << cls.toStdString() << " model " << static_cast<int>(model);
      if (model != uxa::documents::CertificateModel::Standard) continue;
      total->certificates += int(certified.size());
      total->refused += int(pupils.size() - certified.size());
    }
    const auto declared = [&](uxa::documents::Declaration kind, uxa::documents::DeclarationRun* run) {
      QStringList names;
      if (!uxa::documents::readDeclarations(scope, selection, kind, false, run, &error)) {
        ADD_FAILURE() << cls.toStdString() << ": " << error.toStdString();
        return names;
      }
      for (const uxa::documents::DeclarationPupil& p : run->pupils) names << p.nome;
      return names;
    };
    uxa::documents::DeclarationRun declarations;
    EXPECT_EQ(declared(uxa::documents::Declaration::Frequencia, &declarations), attending) << cls.toStdString();
    EXPECT_EQ(declared(uxa::documents::Declaration::Conclusao, &declarations), concluded) << cls.toStdString();
    // A transfer grants the next série only to a year not retained; a
    // retained one reads as with "Ano atual".
    for (auto kind : {uxa::documents::Declaration::Transferencia, uxa::documents::Declaration::TransferenciaUjo}) {
      ASSERT_EQ(declared(kind, &declarations).size(), pupils.size()) << cls.toStdString();
      for (int i = 0; i < pupils.size(); ++i) {
        const uxa::documents::DeclarationPupil& p = declarations.pupils.at(i);
        EXPECT_EQ(p.retained, retainedYears.at(i)) << cls.toStdString() << " " << p.nome.toStdString();
        if (!p.retained) continue;
        EXPECT_EQ(uxa::documents::declarationText(kind, p, declarations.series, false, year),
                  uxa::documents::declarationText(kind, p, declarations.series, true, year))
            << p.nome.toStdString();
        if (kind == uxa::documents::Declaration::Transferencia) ++total->ownSerieTransfers;
      }
    }
  }

  // Asked for by his number, a pupil whose year is not concluded gets
  // neither paper of conclusion, and is told why.
  int others = 0;
  for (const YearRows::Enrolment& e : rows.enrolments) {
    if (rows.concluded(e)) continue;
    // Every pupil the secretary's work left without a concluded year, and
    // one in ten of the others.
    if (!changes.touched(e.rgm) && others++ % 10 != 0) continue;
    ++total->refusedByNumber;
    uxa::core::print::Selection one;
    one.choice = uxa::roster::Choice::Rgm;
    one.rgm = e.rgm;
    uxa::documents::CertificateDetails back;
    back.page = 2;
    uxa::documents::CertificateRun certificates;
    QString why;
    EXPECT_FALSE(uxa::documents::readCertificates(scope, one, uxa::documents::CertificateModel::Standard, back,
                                                  &certificates, &why))
        << e.rgm.toStdString();
    EXPECT_TRUE(why.contains(e.rgm) && why.contains("não há certificado de conclusão para ele(a)."))
        << why.toStdString();
    uxa::documents::DeclarationRun declaration;
    why.clear();
    EXPECT_FALSE(uxa::documents::readDeclarations(scope, one, uxa::documents::Declaration::Conclusao, false,
                                                  &declaration, &why))
        << e.rgm.toStdString();
    EXPECT_TRUE(why.contains(e.rgm) && why.contains("não há declaração de conclusão para ele(a)."))
        << why.toStdString();
  }

  // The 10,0 exempted in "01" counts on neither record: both print the
  // run's mean.
  if (!changes.exemptPosition.isEmpty()) {
    const QStringList at = changes.exemptPosition.split('|');
    const QString position = key(at[0], at[1], at[2]);
    const QString mean = rows.means.value(position + '|' + changes.exemptSubject);
    EXPECT_EQ(mean, "8,5");
    uxa::core::print::Selection one;
    one.choice = uxa::roster::Choice::Rgm;
    one.rgm = at[3];
    uxa::reportcards::RecordRun records;
    ASSERT_TRUE(uxa::reportcards::readIndividualRecords(scope, one, uxa::reportcards::RecordLayout::Default,
                                                        &records, &error))
        << error.toStdString();
    ASSERT_EQ(records.pages.size(), 1);
    uxa::reportcards::RecordRules whole;
    whole.bimestre = 5;
    whole.year = year;
    int printed = 0;
    for (const uxa::reportcards::RecordSubject& s : records.pages.front().subjects) {
      if (s.subject.code != changes.exemptSubject) continue;
      EXPECT_EQ(uxa::reportcards::recordLine(s, whole).mediaFinal, mean) << "individual record";
      ++printed;
    }
    QList<uxa::reportcards::UjoRecord> ujo;
    ASSERT_TRUE(uxa::reportcards::readUjoRecords(scope, one, {}, &ujo, &error)) << error.toStdString();
    ASSERT_EQ(ujo.size(), 1);
    // Its result of the whole year is the year's one rule.
    for (const YearRows::Enrolment& e : rows.enrolments)
      if (e.rgm == at[3] && e.serie == at[0])
        EXPECT_EQ(ujo.front().resultado, rows.concluded(e)      ? "RESULTADO: APROVADO"
                                         : rows.retainedYear(e) ? "RESULTADO: RETIDO"
                                                                : "Resultado:");
    for (const uxa::reportcards::UjoSubjectRow& r : ujo.front().subjects)
      if (rows.subjectsNamed.value(r.name).contains(changes.exemptSubject)) {
        EXPECT_EQ(r.mediaFinal, mean) << "Ujo record";
        ++printed;
      }
    EXPECT_EQ(printed, 2);
    ++total->exempt;
  }
  std::printf("%s %s: %lld classes, %d pupils who left, %d approved at 7,0 or by the council, %d cards (%d "
              "REPROVADO), %d rows of minutes (%d without a letter: the year not decided); so far %d years retained, %d "
              "transcript pages, %d certificates, %d pupils without one (%d by number), %d transfers naming the "
              "pupil's own série\n",
              qPrintable(unit), qPrintable(year), static_cast<long long>(classes.size()), left, approved, cards,
              retainedCards, minutesRows, missingOnly, total->retainedYears, total->pages, total->certificates,
              total->refused, total->refusedByNumber, total->ownSerieTransfers);
  total->retainedCards += retainedCards;
}

void compareTheSchool(uxa::demo::Size size) {
  uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QString error;
  // The demo school closed 2025; the year is run again over what it stored,
  // its yearly results aside, so that every one read back is the run's.
  ASSERT_TRUE(uxa::test::exec(school.db(), "UPDATE UXADPAR SET PARSITRES = 'N'", {}, &error)) << error.toStdString();
  ASSERT_TRUE(uxa::test::exec(school.db(), "DELETE FROM UXADATA WHERE ATADATBIM = '00'", {}, &error))
      << error.toStdString();
  Compared total;
  for (const char* unit : {"01", "02"})
    for (const char* year : {"2025", "2026"}) {
      compareTheYear(school, unit, year, &total);
      if (testing::Test::HasFatalFailure()) return;
    }
  EXPECT_GT(total.left, 0);
  EXPECT_GT(total.approved, 0);
  EXPECT_GT(total.retainedCards, 0);
  EXPECT_GT(total.retainedYears, 0);
  EXPECT_GT(total.refused, 0);
  EXPECT_GT(total.refusedByNumber, 0);
  for (int done : {total.council, total.typedT, total.typedC, total.noGradeRows, total.subjectLost, total.exempt})
    EXPECT_GT(done, 0);
  EXPECT_GT(total.ownSerieTransfers, 0);
  EXPECT_GT(total.averageCards, 0);
  EXPECT_GT(total.conclusionBlocks, 0);
}

// ---------------------------------------------------------------------------
// Before and after the year's end

// What the papers of conclusion of a year say of each pupil, asked class by
// class as the secretary asks them.
struct Papers {
  bool certified = false;  // both certificate models (the back page, which any série prints)
  bool declared = false;   // the declaration of conclusion
  bool ownSerie = false;   // both transfers name his own série, as retained
  bool inSerie = false;    // both transfers name his own série, retained or not decided
  bool known = true;       // false: a classmate has his name, the papers cannot tell them apart
};

QHash<QString, Papers> papersOf(const uxa::core::Scope& scope, const YearRows& rows) {
  QHash<QString, Papers> out;
  QSet<QString> classes;
  for (const YearRows::Enrolment& e : rows.enrolments) classes.insert(e.serie + '|' + e.turma);
  QString error;
  for (const QString& cls : classes) {
    uxa::core::print::Selection selection;
    selection.choice = uxa::roster::Choice::Turma;
    selection.serie = cls.section('|', 0, 0);
    selection.turma = cls.section('|', 1, 1);
    uxa::roster::RosterQuery query;
    query.selection = selection;
    QList<uxa::roster::RosterPupil> pupils;
    EXPECT_TRUE(uxa::roster::readRoster(scope, query, &pupils, &error)) << error.toStdString();
    QHash<QString, QString> rgmOf;
    QSet<QString> shared;
    for (const uxa::roster::RosterPupil& p : pupils) {
      if (rgmOf.contains(p.nome)) shared.insert(p.nome);
      rgmOf.insert(p.nome, p.rgm);
    }
    for (const uxa::roster::RosterPupil& p : pupils)
      if (shared.contains(p.nome)) out[p.rgm].known = false;
    uxa::documents::CertificateDetails back;
    back.page = 2;
    QHash<QString, int> certified;
    for (auto model : {uxa::documents::CertificateModel::Standard, uxa::documents::CertificateModel::Tavro}) {
      uxa::documents::CertificateRun run;
      EXPECT_TRUE(uxa::documents::readCertificates(scope, selection, model, back, &run, &error))
          << cls.toStdString() << ": " << error.toStdString();
      for (const uxa::documents::CertificateFields& f : run.pupils) ++certified[rgmOf.value(f.nome)];
    }
    for (const uxa::roster::RosterPupil& p : pupils) out[p.rgm].certified = certified.value(p.rgm) == 2;
    uxa::documents::DeclarationRun run;
    EXPECT_TRUE(uxa::documents::readDeclarations(scope, selection, uxa::documents::Declaration::Conclusao, false,
                                                 &run, &error))
        << cls.toStdString() << ": " << error.toStdString();
    for (const uxa::documents::DeclarationPupil& p : run.pupils) out[rgmOf.value(p.nome)].declared = true;
    QHash<QString, int> own, in;
    for (auto kind : {uxa::documents::Declaration::Transferencia, uxa::documents::Declaration::TransferenciaUjo}) {
      EXPECT_TRUE(uxa::documents::readDeclarations(scope, selection, kind, false, &run, &error)) << error.toStdString();
      for (const uxa::documents::DeclarationPupil& p : run.pupils) {
        if (p.retained) ++own[rgmOf.value(p.nome)];
        if (p.retained || p.undecided) ++in[rgmOf.value(p.nome)];
      }
    }
    for (const uxa::roster::RosterPupil& p : pupils) {
      out[p.rgm].ownSerie = own.value(p.rgm) == 2;
      out[p.rgm].inSerie = in.value(p.rgm) == 2;
    }
  }
  return out;
}

// One absence typed for the first pupil of the first kindergarten class: a
// grade row without a grade. Returns his student number (empty when the
// year has no such class).
QString absenceInTheKindergarten(QSqlDatabase db, const QString& unit, const QString& year, const YearRows& rows) {
  for (const YearRows::Enrolment& e : rows.enrolments) {
    if (e.left || !rows.takesNoGrades(e)) continue;
    QString error, subject;
    EXPECT_TRUE(uxa::db::forEachRow(
        db, "SELECT FIRST 1 GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND GRDNUMSER = ? "
            "AND GRDTIPTUR = ?",
        {unit, year, e.serie, e.turma}, [&](const RowReader& r) { subject = r.text(0); }, &error))
        << error.toStdString();
    EXPECT_TRUE(uxa::test::exec(db,
                                "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                                "MEDCODMAT, MEDDATBIM, MEDFALME1) VALUES (?, ?, ?, ?, ?, ?, '01', 3)",
                                {unit, year, e.serie, e.turma, e.chamada, subject}, &error))
        << error.toStdString();
    return e.rgm;
  }
  return QString();
}

// Unit 01's last year of the default demo school, as the tests build it.
struct DefaultDemoYear {
  uxa::test::TestDatabase school{uxa::test::demoKey(uxa::demo::Size::Default),
                                 uxa::test::demoFill(uxa::demo::Size::Default)};
  QSqlDatabase db = school.db();
  const QString unit = QStringLiteral("01"), year = QStringLiteral("2026");
  const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
};

// The declaration of conclusion of the pupil `rgm` asked for by his number:
// refused, and why.
QString conclusionRefused(const uxa::core::Scope& scope, const QString& rgm) {
  uxa::core::print::Selection one;
  one.choice = uxa::roster::Choice::Rgm;
  one.rgm = rgm;
  uxa::documents::DeclarationRun declaration;
  QString why;
  EXPECT_FALSE(uxa::documents::readDeclarations(scope, one, uxa::documents::Declaration::Conclusao, false,
                                                &declaration, &why));
  return why;
}

// A refusal because the school's year has not ended names what keeps it
// open, as the stored rows give it: how many pupils the year waits for and
// that closing the year ends it, then each of them, up to ten, on a line of
// his own ("1M A nº 08 - NOME (RGM 00123): PORTUGUÊS") with every subject he
// lacks. Returns the pupils named, "série turma nº NN".
QStringList expectNamesTheOpenYear(const QString& why, const YearRows& rows) {
  bool anyGraded = false;
  const QHash<QString, QStringList> open = rows.openYear(&anyGraded);
  EXPECT_TRUE(why.contains(QString::fromUtf8("ou quando o ano for encerrado (\"Resultados Efetuados\" S em "
                                             "\"30 - Cadastro de Parametros\")")))
      << why.toStdString();
  if (!open.isEmpty())
    EXPECT_TRUE(why.contains(QStringLiteral("de %1 aluno(s)%2;")
                                 .arg(open.size())
                                 .arg(open.size() > 10 ? QStringLiteral(", os 10 primeiros abaixo") : QString())))
        << why.toStdString();
  QHash<QString, QString> byShown;  // "série turma nº NN" -> position
  for (const QString& position : open.keys()) {
    const QStringList f = position.split('|');
    byShown.insert(f[0] + ' ' + f[1] + QString::fromUtf8(" nº ") + uxa::core::Seat::normalRoll(f[2]), position);
  }
  const QRegularExpression line(QString::fromUtf8("^(\\S+ \\S+ nº \\S+) - .* \\(RGM \\d{5}\\): (.+)$"));
  QStringList named;
  for (const QString& text : why.split('\n')) {
    const QRegularExpressionMatch m = line.match(text);
    if (!m.hasMatch()) continue;
    named << m.captured(1);
    const QString position = byShown.value(m.captured(1));
    EXPECT_FALSE(position.isEmpty()) << "named, yet not keeping the year open: " << text.toStdString();
    for (const QString& subject : open.value(position))
      EXPECT_TRUE(m.captured(2).contains(rows.subjectName.value(subject, subject))) << text.toStdString();
  }
  EXPECT_EQ(named.size(), std::min<int>(open.size(), 10)) << why.toStdString();
  EXPECT_EQ(QSet<QString>(named.begin(), named.end()).size(), named.size()) << why.toStdString();
  if (!anyGraded) EXPECT_TRUE(why.contains("Nenhum aluno tem notas")) << why.toStdString();
  return named;
}

struct Seasons {
  int juneGraded = 0, juneRefusedByNumber = 0, kindergarten = 0, withAbsence = 0, kindergartenRefused = 0;
  int juneKindergartenAfterRuns = 0;
  int juneAfterRuns = 0, juneNamed = 0;
  int decemberComplete = 0, decemberUndecided = 0, concludedAfterRun = 0, decemberNamed = 0;
};

// The pupils a run left undecided, each named with his reason: grades
// still to come ("00012 (5S A nº 03): faltam as notas do 3º e 4º bimestres
// de ..."), a mean below 7,0 in a year whose grades are complete, or a
// kindergarten year before the school's year has ended.
int namedNotOver(const QStringList& named, const YearRows& rows) {
  QHash<QString, const YearRows::Enrolment*> byRgm;
  for (const YearRows::Enrolment& e : rows.enrolments) byRgm.insert(e.rgm, &e);
  for (const QString& line : named) {
    const YearRows::Enrolment* e = byRgm.value(line.left(5));
    EXPECT_TRUE(e) << line.toStdString();
    if (!e) continue;
    EXPECT_FALSE(e->left || e->council) << line.toStdString();
    if (rows.takesNoGrades(*e))
      EXPECT_TRUE(line.contains("o ano letivo da escola ainda não terminou") && !rows.schoolYearOver())
          << line.toStdString();
    else if (rows.gradesComplete(*e))
      EXPECT_TRUE(line.contains(QString::fromUtf8(": média abaixo de 7,0 em ")) &&
                  !rows.allGradedAtSeven(key(e->serie, e->turma, e->chamada)))
          << line.toStdString();
    else
      EXPECT_TRUE(line.contains(": faltam as notas do ") && line.contains(" bimestre")) << line.toStdString();
    EXPECT_TRUE(rows.situation.value(e->rgm + '|' + e->serie).isEmpty()) << line.toStdString();
  }
  return int(named.size());
}

// The school's last year as it stood in June (bimesters 3 and 4 and the
// recovery exams not typed, no run) and in December before the run: no paper
// certifies or retains a year that is not over, a kindergarten year is
// concluded whatever absences are typed, and a year whose grades are
// complete states before the run what the run then decides.
void compareTheSeasons(uxa::demo::Size size, const char* unit, Seasons* seen) {
  const QString year = QStringLiteral("2026");
  SCOPED_TRACE(std::string(unit));
  QString error;
  for (bool june : {true, false}) {
    SCOPED_TRACE(june ? "June" : "December");
    uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
    ASSERT_TRUE(school.ok()) << school.error().toStdString();
    QSqlDatabase db = school.db();
    const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
    if (june) {
      for (const char* sql : {"DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDDATBIM > '02'",
                              "DELETE FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ? AND DSPDATBIM > '02'"})
        ASSERT_TRUE(uxa::test::exec(db, sql, {QLatin1String(unit), year}, &error)) << error.toStdString();
    }
    YearRows before;
    ASSERT_TRUE(readYear(db, unit, year, &before, &error)) << error.toStdString();
    const QString absent = absenceInTheKindergarten(db, unit, year, before);
    if (!absent.isEmpty()) ++seen->withAbsence;
    const QHash<QString, Papers> papers = papersOf(scope, before);
    for (const YearRows::Enrolment& e : before.enrolments) {
      SCOPED_TRACE(e.rgm.toStdString() + " " + e.serie.toStdString());
      const Papers p = papers.value(e.rgm);
      if (!p.known) continue;
      EXPECT_EQ(p.certified, p.declared);
      // A kindergarten year is over with the school's: not in June, whatever
      // the date, nor in December while a graded pupil still lacks his 4th
      // bimester; its transfer names the level he is in until then.
      if (before.takesNoGrades(e)) {
        if (june) EXPECT_FALSE(before.schoolYearOver());
        EXPECT_EQ(p.declared, !e.left && (before.schoolYearOver() || e.council));
        EXPECT_FALSE(p.ownSerie);
        if (!e.left) EXPECT_EQ(p.inSerie, !before.schoolYearOver() && !e.council);
        ++seen->kindergarten;
        continue;
      }
      // Not over: neither concluded (the council's approval aside) nor retained.
      if (!before.gradesComplete(e) && !e.left) {
        EXPECT_EQ(p.declared, e.council);
        EXPECT_FALSE(p.ownSerie);
        if (june) ++seen->juneGraded;
        else ++seen->decemberUndecided;
      } else if (!june && !e.left) {
        ++seen->decemberComplete;
      }
    }
    // Asked for by his number in June, a kindergarten pupil is told the
    // school's year has not ended.
    // His declaration of conclusion asked for by his number: refused, with why.
    const auto refusal = [&](const QString& rgm) { return conclusionRefused(scope, rgm); };
    for (const YearRows::Enrolment& e : before.enrolments) {
      if (!june || e.left || e.council || !before.takesNoGrades(e)) continue;
      const QString why = refusal(e.rgm);
      EXPECT_TRUE(why.contains("o ano letivo da escola ainda não terminou")) << why.toStdString();
      expectNamesTheOpenYear(why, before);
      ++seen->kindergartenRefused;
      break;
    }
    // Asked for by his number, a graded pupil in June is told the year is not over.
    int asked = 0;
    for (const YearRows::Enrolment& e : before.enrolments) {
      if (!june || e.left || e.council || before.takesNoGrades(e) || asked++ % 15 != 0) continue;
      const QString why = refusal(e.rgm);
      EXPECT_TRUE(why.contains("o ano letivo de 2026 ainda não terminou", Qt::CaseInsensitive) &&
                  why.contains("faltam as notas do ") && why.contains("3º e 4º bimestres") && !why.contains("retido"))
          << why.toStdString();
      ++seen->juneRefusedByNumber;
    }
    // The school's run of every série, then the year as it left it; the
    // pupils the runs name as not over.
    const auto runTheYear = [&](YearRows* rows) {
      QStringList classes, named;
      runEverySerie(scope, db, &classes, &named);
      if (testing::Test::HasFatalFailure()) return 0;
      EXPECT_TRUE(readYear(db, unit, year, rows, &error)) << error.toStdString();
      return namedNotOver(named, *rows);
    };
    if (june) {
      // June after the school's run, twice: it decides nobody whose grades
      // are still to come, and names each of them with what is missing.
      for (int run = 0; run < 2; ++run) {
        YearRows afterRun;
        seen->juneNamed += runTheYear(&afterRun);
        if (testing::Test::HasFatalFailure()) return;
        const QHash<QString, Papers> decided = papersOf(scope, afterRun);
        for (const YearRows::Enrolment& e : afterRun.enrolments) {
          SCOPED_TRACE(e.rgm.toStdString() + " " + e.serie.toStdString() + " after a June run");
          const Papers p = decided.value(e.rgm);
          if (!p.known || e.left) continue;
          // The run decides no kindergarten year before the school's year
          // ends (a pupil without a grade row it leaves out altogether).
          if (afterRun.takesNoGrades(e)) {
            const QString situation = afterRun.situation.value(e.rgm + '|' + e.serie);
            EXPECT_TRUE(situation.isEmpty() || (e.council && situation == "A")) << situation.toStdString();
            EXPECT_EQ(p.declared, e.council);
            ++seen->juneKindergartenAfterRuns;
            continue;
          }
          if (afterRun.gradesComplete(e)) continue;
          EXPECT_EQ(afterRun.situation.value(e.rgm + '|' + e.serie), e.council ? "A" : "");
          EXPECT_EQ(p.declared, e.council);
          EXPECT_EQ(p.certified, e.council);
          EXPECT_FALSE(p.ownSerie);
          ++seen->juneAfterRuns;
        }
      }
      continue;
    }

    // December: the run decides what the complete grades already said, and
    // names the pupils with a hole.
    YearRows after;
    seen->decemberNamed += runTheYear(&after);
    if (testing::Test::HasFatalFailure()) return;
    const QHash<QString, Papers> decided = papersOf(scope, after);
    for (const YearRows::Enrolment& e : after.enrolments) {
      SCOPED_TRACE(e.rgm.toStdString() + " " + e.serie.toStdString());
      const Papers p = decided.value(e.rgm);
      if (!p.known) continue;
      EXPECT_EQ(p.declared, after.concluded(e));
      EXPECT_EQ(p.certified, after.concluded(e));
      EXPECT_EQ(p.ownSerie, after.retainedYear(e));
      if (p.declared) ++seen->concludedAfterRun;
      if (before.gradesComplete(e) || before.takesNoGrades(e) || e.left) {
        EXPECT_EQ(p.declared, papers.value(e.rgm).declared);
        EXPECT_EQ(p.ownSerie, papers.value(e.rgm).ownSerie);
      }
    }
  }
}

void compareTheSchoolsSeasons(uxa::demo::Size size) {
  Seasons seen;
  for (const char* unit : {"01", "02"}) {
    compareTheSeasons(size, unit, &seen);
    if (testing::Test::HasFatalFailure()) return;
  }
  std::printf("June: %d graded pupils undecided (%d asked by number), %d still undecided after two runs (%d "
              "named by the runs); December: %d complete, %d undecided (%d named by the run), %d concluded after the "
              "run; %d kindergarten pupil-years (%d classes with an absence, %d kindergarten pupils after June runs)\n",
              seen.juneGraded, seen.juneRefusedByNumber, seen.juneAfterRuns, seen.juneNamed, seen.decemberComplete,
              seen.decemberUndecided, seen.decemberNamed, seen.concludedAfterRun, seen.kindergarten,
              seen.withAbsence, seen.juneKindergartenAfterRuns);
  for (int n : {seen.juneGraded, seen.juneRefusedByNumber, seen.juneAfterRuns, seen.juneNamed,
                seen.decemberComplete, seen.decemberNamed, seen.concludedAfterRun, seen.kindergarten,
                seen.withAbsence, seen.kindergartenRefused, seen.juneKindergartenAfterRuns})
    EXPECT_GT(n, 0);
}

TEST(YearDecision, BeforeTheYearsEndTheDefaultDemoSchoolCertifiesNoYearNotOver) {
  compareTheSchoolsSeasons(uxa::demo::Size::Default);
}

TEST(YearDecision, BeforeTheYearsEndTheLargeDemoSchoolCertifiesNoYearNotOver) {
  compareTheSchoolsSeasons(uxa::demo::Size::Large);
}

// The kindergarten's year ends with the school's, as its graded pupils reach
// their 4th bimester, step by step from June on a demo school's last year:
// one 4th-bimester grade typed early in each graded série ends nothing; the
// 4th bimester typed for every pupil but one subject of one pupil ends
// nothing; that subject exempted there, or the pupil gone during the year,
// ends it; the same pupil gone after the year's end does not; the year
// closed ends it. At each step the rule, the stored rows counted apart and
// the kindergarten's papers agree.
TEST(YearDecision, TheKindergartenConcludesOnlyWhenEveryGradedPupilHasHisFourthBimester) {
  DefaultDemoYear demo;
  ASSERT_TRUE(demo.school.ok()) << demo.school.error().toStdString();
  QSqlDatabase db = demo.db;
  const QString unit = demo.unit, year = demo.year;
  const uxa::core::Scope& scope = demo.scope;
  QString error;
  const auto exec = [&](const char* sql, QVariantList values = {}) {
    EXPECT_TRUE(uxa::test::exec(db, sql, QVariantList{unit, year} + values, &error)) << error.toStdString() << sql;
  };
  exec("DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDDATBIM > '02'");
  exec("DELETE FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ? AND DSPDATBIM > '02'");
  YearRows june;
  ASSERT_TRUE(readYear(db, unit, year, &june, &error)) << error.toStdString();
  // The kindergarten pupils, and one graded pupil who stays to the end with
  // a grade in the first subject of his grid that takes grades.
  YearRows kindergarten = june;
  kindergarten.enrolments.clear();
  const YearRows::Enrolment* graded = nullptr;
  QString subject;
  for (const YearRows::Enrolment& e : june.enrolments) {
    if (june.takesNoGrades(e) && !e.left) kindergarten.enrolments << e;
    const QString first = june.gradedGrids.value(e.serie + '|' + e.turma).value(0);
    if (!graded && !e.enrolledT && !first.isEmpty() &&
        june.gradedRows.contains(key(e.serie, e.turma, e.chamada) + '|' + first + "|01")) {
      graded = &e;
      subject = first;
    }
  }
  ASSERT_FALSE(kindergarten.enrolments.isEmpty());
  ASSERT_TRUE(graded);
  const QVariantList at = {graded->serie, graded->turma, graded->chamada};
  const auto transferred = [&](const QDate& day) {
    EXPECT_TRUE(uxa::test::exec(db,
                                "UPDATE UXADHIS SET HISTIPMAT = 'T', HISTRAN = ? WHERE HISNUMUNI = ? AND "
                                "HISANOLET = ? AND HISNUMMAT = ?",
                                {QDateTime(day, QTime(0, 0)), unit, year, graded->rgm}, &error))
        << error.toStdString();
  };
  const struct Step {
    const char* name;
    std::function<void()> change;
    bool over;
    bool waitsForHim = false;  // the year waits for the graded pupil's one subject alone
  } steps[] = {
      {"June", [] {}, false},
      {"one 4th-bimester grade typed early in each graded série",
       [&] {
         exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
              "MEDVALNOT) SELECT D.MEDNUMUNI, D.MEDDATLET, D.MEDNUMSER, D.MEDTIPTUR, D.MEDNUMCHA, D.MEDCODMAT, '04', "
              "8 FROM UXADMED D WHERE D.MEDNUMUNI = ? AND D.MEDDATLET = ? AND D.MEDDATBIM = '01' AND D.MEDVALNOT > 0 "
              "AND NOT EXISTS (SELECT 1 FROM UXADMED E WHERE E.MEDNUMUNI = D.MEDNUMUNI AND E.MEDDATLET = "
              "D.MEDDATLET AND E.MEDNUMSER = D.MEDNUMSER AND E.MEDDATBIM = '01' AND E.MEDVALNOT > 0 AND "
              "(E.MEDTIPTUR || E.MEDNUMCHA || E.MEDCODMAT) < (D.MEDTIPTUR || D.MEDNUMCHA || D.MEDCODMAT))");
       },
       false},
      {"the 4th bimester typed for every pupil in every subject but one of one pupil",
       [&] {
         exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
              "MEDVALNOT) SELECT DISTINCT H.HISNUMUNI, H.HISANOLET, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, "
              "G.GRDCODMAT, '04', 8 FROM UXADHIS H JOIN UXADGRD G ON G.GRDNUMUNI = H.HISNUMUNI AND G.GRDANOLET = "
              "H.HISANOLET AND G.GRDNUMSER = H.HISNUMSER AND G.GRDTIPTUR = H.HISTIPTUR LEFT JOIN UXADMAT M ON "
              "M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? "
              "AND (M.MATAVANOT IS NULL OR M.MATAVANOT <> 'N') AND NOT EXISTS (SELECT 1 FROM UXADMED E WHERE "
              "E.MEDNUMUNI = H.HISNUMUNI AND E.MEDDATLET = H.HISANOLET AND E.MEDNUMSER = H.HISNUMSER AND "
              "E.MEDTIPTUR = H.HISTIPTUR AND E.MEDNUMCHA = H.HISNUMCHA AND E.MEDCODMAT = G.GRDCODMAT AND "
              "E.MEDDATBIM = '04')");
         exec("DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? AND MEDTIPTUR = ? AND "
              "MEDNUMCHA = ? AND MEDCODMAT = ? AND MEDDATBIM = '04'",
              at + QVariantList{subject});
       },
       false, true},
      {"an absence typed in that subject's 4th bimester: a row without a grade",
       [&] {
         exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
              "MEDFALME1) VALUES (?, ?, ?, ?, ?, ?, '04', 2)",
              at + QVariantList{subject});
       },
       false, true},
      {"the pupil exempted from it in the 4th bimester",
       [&] {
         exec("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
              "VALUES (?, ?, ?, ?, ?, ?, '04')",
              at + QVariantList{subject});
       },
       true},
      {"the exemption withdrawn, the pupil transferred in September",
       [&] {
         exec("DELETE FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ? AND DSPNUMSER = ? AND DSPTIPTUR = ? AND "
              "DSPNUMCHA = ? AND DSPCODMAT = ? AND DSPDATBIM = '04'",
              at + QVariantList{subject});
         transferred(QDate(2026, 9, 15));
       },
       true},
      {"the transfer dated after the year's end", [&] { transferred(QDate(2027, 1, 10)); }, false, true},
      {"the year closed", [&] { exec("UPDATE UXADPAR SET PARSITRES = 'S' WHERE PARNUMUNI = ? AND PARDATLET = ?"); },
       true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    bool over = false;
    ASSERT_TRUE(uxa::academic::schoolYearOver(scope, &over, &error)) << error.toStdString();
    YearRows rows;
    ASSERT_TRUE(readYear(db, unit, year, &rows, &error)) << error.toStdString();
    bool closed = false;
    ASSERT_TRUE(uxa::academic::finalPositionDone(scope, &closed, &error));
    EXPECT_EQ(over || closed, step.over);
    if (!closed) EXPECT_EQ(rows.schoolYearOver(), over) << "the rule and the rows counted apart disagree";
    // The kindergarten's papers: concluded with the school's year, else
    // refused with why, and the transfer names the level he is in.
    const QHash<QString, Papers> papers = papersOf(scope, kindergarten);
    for (const YearRows::Enrolment& e : kindergarten.enrolments) {
      const Papers p = papers.value(e.rgm);
      if (!p.known) continue;
      EXPECT_EQ(p.declared, step.over || e.council) << e.rgm.toStdString();
      EXPECT_EQ(p.inSerie, !step.over && !e.council) << e.rgm.toStdString();
    }
    for (const YearRows::Enrolment& e : kindergarten.enrolments) {
      if (e.council || step.over) continue;
      const QString why = conclusionRefused(scope, e.rgm);
      EXPECT_TRUE(why.contains("o ano letivo da escola ainda não terminou")) << why.toStdString();
      const QStringList named = expectNamesTheOpenYear(why, rows);
      // The one subject of the one pupil the year still waits for.
      if (step.waitsForHim)
        EXPECT_EQ(named, QStringList{graded->serie + ' ' + graded->turma + QString::fromUtf8(" nº ") +
                                     uxa::core::Seat::normalRoll(graded->chamada)});
      break;
    }
  }
}

// In December the default demo school's year waits for a dozen pupils, each
// without a grade of the 4th bimester in a subject or two: the declaration of
// conclusion of a kindergarten pupil asked for by his number is refused
// naming ten of them with their subjects, counting the rest, and saying that
// closing the year ends it. Once the year waits for two pupils of two séries
// alone, it names those two.
TEST(YearDecision, TheKindergartensRefusalNamesWhoKeepsTheSchoolsYearOpen) {
  DefaultDemoYear demo;
  ASSERT_TRUE(demo.school.ok()) << demo.school.error().toStdString();
  QString error;
  YearRows rows;
  ASSERT_TRUE(readYear(demo.db, demo.unit, demo.year, &rows, &error)) << error.toStdString();
  const YearRows::Enrolment* pupil = nullptr;
  for (const YearRows::Enrolment& e : rows.enrolments)
    if (!pupil && rows.takesNoGrades(e) && !e.left && !e.council) pupil = &e;
  ASSERT_TRUE(pupil);
  const auto refusal = [&] {
    const QString why = conclusionRefused(demo.scope, pupil->rgm);
    EXPECT_TRUE(why.contains("o ano letivo da escola ainda não terminou")) << why.toStdString();
    return why;
  };
  bool anyGraded = false;
  const QHash<QString, QStringList> open = rows.openYear(&anyGraded);
  ASSERT_GT(open.size(), 10) << "the demo school no longer holds more pupils than a refusal names";
  expectNamesTheOpenYear(refusal(), rows);

  // Every 4th bimester the year waits for exempted but those of two pupils
  // of two séries.
  QStringList kept;
  QString keptSerie;
  QStringList positions = open.keys();
  std::sort(positions.begin(), positions.end());
  for (const QString& position : positions) {
    const QStringList f = position.split('|');
    if (kept.size() < 2 && f[0] != keptSerie) {
      keptSerie = f[0];
      kept << f[0] + ' ' + f[1] + QString::fromUtf8(" nº ") + uxa::core::Seat::normalRoll(f[2]);
      continue;
    }
    for (const QString& subject : open.value(position))
      ASSERT_TRUE(uxa::test::exec(demo.db,
                                  "INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, "
                                  "DSPCODMAT, DSPDATBIM) VALUES (?, ?, ?, ?, ?, ?, '04')",
                                  {demo.unit, demo.year, f[0], f[1], f[2], subject}, &error))
          << error.toStdString();
  }
  ASSERT_EQ(kept.size(), 2);
  YearRows two;
  ASSERT_TRUE(readYear(demo.db, demo.unit, demo.year, &two, &error)) << error.toStdString();
  const QString why = refusal();
  QStringList named = expectNamesTheOpenYear(why, two);
  std::sort(named.begin(), named.end());
  EXPECT_EQ(named, kept) << why.toStdString();
  EXPECT_TRUE(why.contains("de 2 aluno(s);")) << why.toStdString();
}

// What a school does after a run, step by step on two pupils of a demo
// school's last year (one the run approved, one it retained), each followed
// by the série's run or not, and what the transcript year and the papers of
// conclusion say then.
// A result saved on "05 - Resultados por turma (ATA)" as the secretary
// types it in the pupil's cell: over the result the table showed there
// (`shown`), or in a cell that showed none.
void correctOn05(const uxa::core::Scope& scope, const YearRows::Enrolment& e, const QString& code, const char* cell,
                 bool shown = true) {
  uxa::academic::ResultCell c;
  c.chamada = e.chamada;
  c.subject = code;
  c.changed = true;
  c.value = uxa::academic::readResultCell(QString::fromLatin1(cell), shown);
  c.rgm = e.rgm;
  const uxa::academic::ResultSaveResult r =
      uxa::academic::saveFinalResults(scope, scope.classKey(e.serie, e.turma), {c});
  EXPECT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
}

void redecideWhatChanged(uxa::demo::Size size) {
  uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  const QString unit = QStringLiteral("01"), year = QStringLiteral("2026");
  const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
  YearRows rows;
  runTheYear(scope, db, &rows);
  if (testing::Test::HasFatalFailure()) return;
  QString error;
  const YearRows::Enrolment *approved = nullptr, *retained = nullptr;
  for (const YearRows::Enrolment& e : rows.enrolments) {
    if (e.enrolledT || e.council) continue;
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    // The last série of the secondary course where the year has one: its
    // transcript states the course concluded.
    if (situation == "A" && rows.gradesComplete(e) && (!approved || (approved->serie != "3C" && e.serie == "3C")))
      approved = &e;
    if (!retained && situation == "R") retained = &e;
  }
  ASSERT_TRUE(approved && retained);
  EXPECT_EQ(approved->serie, "3C");

  const auto exec = [&](const YearRows::Enrolment* e, const char* sql, QVariantList values = {}) {
    values << unit << year << e->rgm;
    EXPECT_TRUE(uxa::test::exec(db, sql, values, &error)) << error.toStdString() << " " << sql;
  };
  const auto onHis = [&](const char* set) {
    return QString("UPDATE UXADHIS SET %1 WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMMAT = ?").arg(set);
  };
  const auto typed = [&](const YearRows::Enrolment* e, const char* letter) {
    exec(e,
         "UPDATE UXADOUT SET OUTSITALU = ? WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ?",
         {letter ? QVariant(QLatin1String(letter)) : QVariant(QMetaType(QMetaType::QString))});
  };
  const auto grades = [&](const YearRows::Enrolment* e, double grade) {
    EXPECT_TRUE(uxa::test::exec(db,
                                "UPDATE UXADMED SET MEDVALNOT = ?, MEDNOTREC = NULL WHERE MEDNUMUNI = ? AND "
                                "MEDDATLET = ? AND MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDNUMCHA = ?",
                                {grade, unit, year, e->serie, e->turma, e->chamada}, &error))
        << error.toStdString();
  };
  const auto his = [&](const YearRows::Enrolment* e, const char* set, const QVariantList& values = {}) {
    exec(e, onHis(set).toUtf8().constData(), values);
  };
  const YearRows::Enrolment* const A = approved;
  const YearRows::Enrolment* const R = retained;
  // A subject of his grid that may retain, and its 4th-bimester grade row.
  const QString subject = rows.grids.value(A->serie + '|' + A->turma).value(0);
  ASSERT_FALSE(subject.isEmpty());
  const auto erased = [&](const YearRows::Enrolment* e, bool erase) {
    const QVariantList at = {unit, year, e->serie, e->turma, e->chamada, subject};
    EXPECT_TRUE(uxa::test::exec(db,
                                erase ? "DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? "
                                        "AND MEDTIPTUR = ? AND MEDNUMCHA = ? AND MEDCODMAT = ? AND MEDDATBIM = '04'"
                                      : "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                                        "MEDCODMAT, MEDDATBIM, MEDVALNOT) VALUES (?, ?, ?, ?, ?, ?, '04', 8)",
                                at, &error))
        << error.toStdString();
  };
  // The transcript grade and final result the run holds of one subject.
  const auto subjectRows = [&](const YearRows::Enrolment* e, const QString& code) {
    QStringList out;
    for (const char* sql : {"SELECT NOTAVANOT, NOTLETNOT FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTANOLET = ? AND "
                            "NOTNUMSER = ? AND NOTNUMMAT = ? AND NOTCODMAT = ?",
                            "SELECT ATAVALNOT, ATATIPRES, ATALETNOT FROM UXADATA WHERE ATANUMUNI = ? AND ATADATLET = ? "
                            "AND ATANUMSER = ? AND ATATIPTUR = ? AND ATANUMCHA = ? AND ATACODMAT = ? AND "
                            "ATADATBIM = '00'"}) {
      const QVariantList at = QString(sql).contains("UXADNOT")
                                  ? QVariantList{unit, year, e->serie, e->rgm, code}
                                  : QVariantList{unit, year, e->serie, e->turma, e->chamada, code};
      EXPECT_TRUE(uxa::db::forEachRow(
          db, sql, at,
          [&](const RowReader& r) {
            QStringList f;
            for (int i = 0; i < (QString(sql).contains("UXADNOT") ? 2 : 3); ++i)
              f << (i == 0 ? QString::number(r.value(0).toDouble()) : r.text(i));
            out << f.join('|');
          },
          &error))
          << error.toStdString();
    }
    return out;
  };
  // A subject "PROJETO" that may retain (`retains` "S") added to his
  // turma's grid, or taken off it (nullptr).
  const auto added = [&](const char* retains) {
    const QVariantList grid = {unit, year, A->serie, A->turma};
    if (!retains) {
      EXPECT_TRUE(uxa::test::exec(db, "DELETE FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? AND GRDNUMSER = ? "
                                      "AND GRDTIPTUR = ? AND GRDCODMAT = '099'", grid, &error));
      return;
    }
    EXPECT_TRUE(uxa::test::exec(db, "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATREPROV) "
                                    "VALUES (?, '099', 'PROJETO', 'PROJ', ?)", {unit, retains}, &error))
        << error.toStdString();
    EXPECT_TRUE(uxa::test::exec(db, "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                    "GRDCODMAT) VALUES (?, ?, ?, ?, 'M', '099')", grid, &error))
        << error.toStdString();
  };
  // The subject registered as never retaining, and 3,0 in each bimester.
  const auto neverRetains = [&](const YearRows::Enrolment* e) {
    EXPECT_TRUE(uxa::test::exec(db, "UPDATE UXADMAT SET MATREPROV = 'N' WHERE MATNUMUNI = ? AND MATCODMAT = '099'",
                                {unit}, &error));
    for (const char* period : {"01", "02", "03", "04"})
      EXPECT_TRUE(uxa::test::exec(db,
                                  "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                                  "MEDCODMAT, MEDDATBIM, MEDVALNOT) VALUES (?, ?, ?, ?, ?, '099', ?, 3)",
                                  {unit, year, e->serie, e->turma, e->chamada, QLatin1String(period)}, &error))
          << error.toStdString();
  };
  // The secretary's "07 - Notas do Histórico": the year panel as it shows the
  // stored row with `letter` typed in its situation box (nullptr: left as
  // shown), and the grade cells typed.
  const auto on07 = [&](const YearRows::Enrolment* e, const char* letter,
                        const QList<uxa::transcripts::GradeEntry>& cells = {}) {
    QString shown;
    EXPECT_TRUE(uxa::db::forEachRow(
        db, "SELECT OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ? AND OUTNUMSER = ?",
        {unit, year, e->rgm, e->serie}, [&](const RowReader& r) { shown = r.text(0); }, &error));
    uxa::transcripts::YearEntry entry;
    entry.rgm = e->rgm;
    entry.year = year;
    entry.serie = e->serie;
    entry.ownSchool = true;
    entry.readSchool = entry.readCity = entry.readState = entry.readRemark = QString();
    entry.situation = letter ? QString::fromLatin1(letter) : shown;
    entry.readSituation = shown;
    const uxa::transcripts::TranscriptSaveResult r = uxa::transcripts::saveYearGrades(scope, entry, cells);
    EXPECT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
  };
  // The secretary's "08 - Notas do Histórico Mod 2": the pupil's year row as
  // its grid shows it, `letter` chosen on its situation cell.
  const auto on08 = [&](const YearRows::Enrolment* e, const char* letter) {
    uxa::transcripts::YearRowEdit row{year, e->serie};
    EXPECT_TRUE(uxa::db::forEachRow(
        db,
        "SELECT OUTNOMESC, OUTCIDESC, OUTESTESC, OUTTOTCHO FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND "
        "OUTNUMMAT = ? AND OUTNUMSER = ?",
        {unit, year, e->rgm, e->serie},
        [&](const RowReader& r) {
          row.school = r.text(0);
          row.city = r.text(1);
          row.state = r.text(2);
          row.totalWorkload = r.text(3);
        },
        &error));
    row.situation = QString::fromLatin1(letter);
    const uxa::transcripts::TranscriptSaveResult r =
        uxa::transcripts::saveYearRow(scope, e->rgm, uxa::transcripts::YearKey{year, e->serie}, row);
    EXPECT_TRUE(r.ok()) << r.message.toStdString() << r.error.toStdString();
  };
  // The final position's record of the letter it wrote on his year is gone.
  const auto noRunRecord = [&] {
    QString record;
    EXPECT_TRUE(uxa::db::forEachRow(
        db, "SELECT HISTIPRES FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMMAT = ?",
        {unit, year, A->rgm}, [&](const RowReader& r) { record = r.text(0); }, &error));
    EXPECT_EQ(record, "");
  };
  // A transcript grade corrected on "07": the grade cell alone, its workload
  // left as the run wrote it.
  const auto gradeCell = [&](const QString& code, const char* grade) {
    uxa::transcripts::GradeEntry cell;
    cell.row = 1;
    cell.code = code;
    cell.grade = uxa::core::GradeValue::stored(*uxa::core::Decimal::parse(QString::fromLatin1(grade)));
    cell.conceptTyped = cell.workloadTyped = false;
    return cell;
  };
  const auto on05 = [&](const YearRows::Enrolment* e, const QString& code, const char* cell) {
    correctOn05(scope, *e, code, cell);
  };
  // The message of the last run.
  QString lastRun;
  struct Step {
    const char* name;
    const YearRows::Enrolment* pupil;
    std::function<void()> change;
    bool run;               // the série's run after the change
    const char* situation;  // the transcript year's then
    const char* why;        // empty: the papers of conclusion print; else a part of their refusal
    bool named = false;     // the run's message names him: a typed letter against his grades
    std::function<void()> check = {};  // what else the step leaves
  };
  const Step steps[] = {
      {"the council approves after the run", R, [&] { his(R, "HISCONSELHO = 'S'"); }, true, "A", ""},
      {"the council's approval withdrawn", R, [&] { his(R, "HISCONSELHO = 'N'"); }, true, "R",
       "registra a situação \"R\" (retido(a))"},
      {"a transfer typed late, before the run", A,
       [&] { his(A, "HISTIPMAT = 'T', HISTRAN = ?", {QDate(2026, 9, 15)}); }, false, "A",
       "foi transferido(a) em 15/09/2026"},
      {"a transfer typed late, run", A, [] {}, true, "T", "foi transferido(a) em 15/09/2026"},
      // The run's "T" no longer holds: the grades decide the year now.
      {"the transfer undone, before the run", A, [&] { his(A, "HISTIPMAT = 'N', HISTRAN = NULL"); }, false, "T",
       ""},
      {"the transfer undone, run", A, [] {}, true, "A", ""},
      {"a transfer after the year's end", A, [&] { his(A, "HISTIPMAT = 'T', HISTRAN = ?", {QDate(2027, 1, 10)}); },
       true, "A", ""},
      {"a retention for absences typed", A,
       [&] {
         his(A, "HISTIPMAT = 'N', HISTRAN = NULL");
         typed(A, "R");
       },
       true, "R", "\"07 - Notas do Histórico\"", true},
      {"the typed retention stands run after run", A, [] {}, true, "R", "\"07 - Notas do Histórico\"", true},
      {"an older program's \"R\" in the run's record column", A, [&] { his(A, "HISTIPRES = 'R'"); }, true, "R",
       "\"07 - Notas do Histórico\"", true},
      {"the typed retention cleared", A, [&] { typed(A, nullptr); }, true, "A", ""},
      // The run's "A" stands only while the year it came from does.
      {"a 4th-bimester grade erased after the run", A, [&] { erased(A, true); }, false, "A",
       "gere a posição final (\"91 - Posição Final\")"},
      {"the grade erased, run", A, [] {}, true, "", "faltam as notas do 4º bimestre de ", false,
       [&] { EXPECT_EQ(subjectRows(A, subject), QStringList{}) << "the run's mean of an incomplete subject stays"; }},
      {"the grade typed again, run", A, [&] { erased(A, false); }, true, "A", "", false,
       [&] { EXPECT_EQ(subjectRows(A, subject).size(), 2); }},
      {"a graded subject added to his grid after the run", A, [&] { added("S"); }, false, "A",
       "gere a posição final (\"91 - Posição Final\")"},
      {"the subject added, run", A, [] {}, true, "", "faltam as notas do 1º, 2º, 3º e 4º bimestres de PROJETO"},
      {"the subject never retains, 3,0 in it, run", A, [&] { neverRetains(A); }, true, "A", "", false,
       [&] { EXPECT_EQ(subjectRows(A, "099"), (QStringList{"3|*", "3|A|"})); }},
      {"the subject removed from his grid, run", A, [&] { added(nullptr); }, true, "A", ""},
      // What the school corrected stays through a run again, named.
      {"a result corrected on \"05\", a transcript grade on \"07\" (its workload left), run", A,
       [&] {
         on05(A, subject, "9,9");
         on07(A, nullptr, {gradeCell(subject, "9,9")});
       },
       true, "A", "", false,
       [&] {
         EXPECT_EQ(subjectRows(A, subject), (QStringList{"9.9|", "9.9|A|"}));
         const QString pupil = A->rgm + " (" + A->serie + " " + A->turma + QString::fromUtf8(" nº ") + A->chamada + "): ";
         EXPECT_TRUE(lastRun.contains("Os resultados digitados pela escola foram mantidos") &&
                     lastRun.contains(pupil) && lastRun.contains(" 9,9 no histórico (pela posição final, ") &&
                     lastRun.contains(" 9,9 A na ata (pela posição final, "))
             << lastRun.toStdString();
       }},
      {"the corrections stand run after run", A, [] {}, true, "A", "", false,
       [&] { EXPECT_EQ(subjectRows(A, subject), (QStringList{"9.9|", "9.9|A|"})); }},
      // A letter typed on "07" is the school's, even the run's own: in an
      // open year the run the refusal advises leaves it.
      {"grades corrected to 6,0 after the run: its \"A\" no longer holds", A, [&] { grades(A, 6.0); }, false, "A",
       "gere a posição final (\"91 - Posição Final\")"},
      {"\"R\" typed on \"07\"", A, [&] { on07(A, "R"); }, false, "R", "registra a situação \"R\""},
      {"\"A\" typed on \"07\" over it", A, [&] { on07(A, "A"); }, false, "A", ""},
      {"the run the refusal advised, the year open: the typed \"A\" stands", A, [] {}, true, "A", ""},
      // The same on "08": the run's "A" chosen again on the matrix's year row.
      {"the run's \"A\" again, no longer holding", A, [&] { his(A, "HISTIPRES = 'a'"); }, false, "A",
       "gere a posição final (\"91 - Posição Final\")"},
      {"\"A\" chosen again over it on \"08\"", A, [&] { on08(A, "A"); }, false, "A", "", false, noRunRecord},
      {"the run the refusal advised: the \"A\" saved on \"08\" stands", A, [] {}, true, "A", "", false,
       noRunRecord},
      // The run's "R" no longer holds once the grades pass him.
      {"grades corrected to pass, before the run", R, [&] { grades(R, 8.0); }, false, "R", ""},
      {"grades corrected to pass, run", R, [] {}, true, "A", ""},
      {"grades corrected to 6,0, run: the year open", R, [&] { grades(R, 6.0); }, true, "",
       "média abaixo de 7,0 em "},
      {"grades corrected to fail, run", R, [&] { grades(R, 2.0); }, true, "R",
       "registra a situação \"R\" (retido(a))"},
      {"the year closed, a typed R, then the council approves", R,
       [&] {
         EXPECT_TRUE(uxa::test::exec(db, "UPDATE UXADPAR SET PARSITRES = 'S' WHERE PARNUMUNI = ? AND PARDATLET = ?",
                                     {unit, year}, &error));
         his(R, "HISTIPRES = NULL");
         his(R, "HISCONSELHO = 'S'");
       },
       true, "R", "\"07 - Notas do Histórico\""},
      // The run's own "R" in a closed year yields to the council's approval.
      {"the year closed, the run's R, the council approves", R, [&] { his(R, "HISTIPRES = 'r'"); }, false, "R", ""},
      // In a closed year the refusal sends the school to "07": what it types
      // there stands, the letter the run wrote included.
      {"the year closed, the run's \"A\" no longer holds", A, [&] { his(A, "HISTIPRES = 'a'"); }, false, "A",
       "o ano está encerrado: registre a situação do ano em \"07 - Notas do Histórico\""},
      {"the year closed, \"R\" typed on \"07\"", A, [&] { on07(A, "R"); }, false, "R",
       "registra a situação \"R\""},
      {"the year closed, \"A\" typed on \"07\" over it", A, [&] { on07(A, "A"); }, false, "A", ""},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    step.change();
    const YearRows::Enrolment* e = step.pupil;
    if (step.run) {
      const uxa::academic::FinalPositionResult r = uxa::academic::runFinalPosition(scope, {e->serie, "", ""});
      bool closed = false;
      ASSERT_TRUE(uxa::academic::finalPositionDone(scope, &closed, &error));
      EXPECT_EQ(r.ok, !closed) << r.message.toStdString();
      EXPECT_EQ(r.message.contains(e->rgm + " (" + e->serie + ")"), step.named) << r.message.toStdString();
      lastRun = r.message;
    }
    QString situation;
    ASSERT_TRUE(uxa::db::forEachRow(
        db, "SELECT OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ? AND OUTNUMMAT = ?",
        {unit, year, e->rgm}, [&](const RowReader& r) { situation = r.text(0); }, &error));
    EXPECT_EQ(situation, QLatin1String(step.situation));
    uxa::core::print::Selection one;
    one.choice = uxa::roster::Choice::Rgm;
    one.rgm = e->rgm;
    uxa::documents::CertificateDetails back;
    back.page = 2;
    uxa::documents::CertificateRun certificate;
    QString why;
    const bool certified = uxa::documents::readCertificates(scope, one, uxa::documents::CertificateModel::Standard,
                                                            back, &certificate, &why);
    uxa::documents::DeclarationRun declaration;
    QString declared;
    const bool concluded = uxa::documents::readDeclarations(scope, one, uxa::documents::Declaration::Conclusao,
                                                            false, &declaration, &declared);
    EXPECT_EQ(certified, !*step.why) << why.toStdString();
    EXPECT_EQ(concluded, !*step.why) << declared.toStdString();
    // The transcripts of his course say the same of the year.
    uxa::transcripts::TranscriptPageReader reader(scope);
    for (TranscriptCourse course : kCourses) {
      if (!uxa::transcripts::isCourseSerie(course, e->serie)) continue;
      uxa::transcripts::TranscriptPage page;
      ASSERT_TRUE(reader.read(course, e->rgm, {}, &page, &error)) << error.toStdString();
      if (*step.why) {
        for (const auto& conclusion : {page.conclusion, page.secondConclusion})
          if (conclusion) EXPECT_NE(conclusion->year, year) << "a conclusion of a year not concluded";
        EXPECT_FALSE(page.sentence.contains("concluiu") && page.sentence.contains(year))
            << page.sentence.toStdString();
      }
      const int column = uxa::transcripts::transcriptColumn(course, e->serie, year);
      if (column == 0 || page.years.column(column).year != year) continue;
      EXPECT_EQ(page.years.column(column).situation == "A", !*step.why)
          << "course " << static_cast<int>(course) << ": " << page.years.column(column).situation.toStdString();
    }
    if (*step.why) {
      EXPECT_TRUE(why.contains(QString::fromUtf8(step.why))) << why.toStdString();
      EXPECT_TRUE(declared.contains(QString::fromUtf8(step.why))) << declared.toStdString();
    }
    if (step.check) step.check();
  }
}

TEST(YearDecision, TheRunReDecidesWhatChangedAndATypedLetterStandsInTheDefaultDemoSchool) {
  redecideWhatChanged(uxa::demo::Size::Default);
}

TEST(YearDecision, TheRunReDecidesWhatChangedAndATypedLetterStandsInTheLargeDemoSchool) {
  redecideWhatChanged(uxa::demo::Size::Large);
}

// ---------------------------------------------------------------------------
// A result corrected on "05"

using uxa::report::ItemKind;
using uxa::report::Page;
using uxa::report::PageItem;

// The documents of the table, as the program's menus run them.
const uxa::core::print::DocumentTable& documentTable() {
  static const uxa::core::print::DocumentTable table = [] {
    uxa::core::print::DocumentTable t;
    uxa::reportcards::registerReportCardDocuments(t);
    uxa::transcripts::registerTranscriptDocuments(t);
    uxa::documents::registerClassDocuments(t);
    return t;
  }();
  return table;
}

// The page model of one document of the table for `selection`.
uxa::report::Document pagesOf(const uxa::core::Scope& scope, const QString& id,
                              const uxa::core::print::Selection& selection) {
  uxa::core::print::DocumentRows rows;
  QString error;
  const uxa::core::print::Printable printable = uxa::core::print::runDocument(
      documentTable(), id, scope, selection, {}, QDate(2026, 12, 15), &rows, &error);
  EXPECT_FALSE(printable.isEmpty()) << id.toStdString() << ": " << error.toStdString();
  return printable.render();
}

// The texts by item name of the printed row that holds an item printing
// `text` and an item named `needed` (any, when empty): the items level with
// it on its page.
QHash<QString, QString> rowOf(const uxa::report::Document& doc, const std::function<bool(const QString&)>& text,
                              const QString& needed) {
  for (const Page& page : doc.pages)
    for (const PageItem& item : page.items) {
      if (item.kind != ItemKind::Text || !text(item.text)) continue;
      QHash<QString, QString> row;
      for (const PageItem& other : page.items)
        if (other.kind == ItemKind::Text && std::abs(other.rect.top() - item.rect.top()) < 0.01)
          row.insert(other.name, other.text);
      if (needed.isEmpty() || row.contains(needed)) return row;
    }
  return {};
}

// A name as the dot-matrix printer prints it: capitals without accents.
QString plain(const QString& text) {
  QString out;
  for (QChar c : text.normalized(QString::NormalizationForm_D))
    if (c.unicode() < 128) out += c.toUpper();
  return out;
}

// A result the school corrects on "05" is the subject's final grade and
// letter for the year's rule and on every paper that prints a final mean,
// its bimesters complete or not: one subject with its four bimesters typed,
// another without its 4th, then a retention typed over complete grades.
// Every layout is read from its page model through the document table, at
// the 4th bimester and at the whole year: the final mean is the typed
// result, the annual mean of the subject missing a bimester is "-" (no
// mean of the bimesters present), no result code stands beside a "-"; the
// minutes, the transcript, the declaration of conclusion and the year's
// rule say the same of the year.
TEST(YearDecision, AResultCorrectedOnTheFinalResultsScreenIsTheSubjectsFinalOnEveryPaper) {
  uxa::test::TestDatabase school(uxa::test::demoKey(uxa::demo::Size::Default),
                                 uxa::test::demoFill(uxa::demo::Size::Default));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QSqlDatabase db = school.db();
  const QString unit = QStringLiteral("01"), year = QStringLiteral("2026");
  const uxa::core::Scope scope = uxa::test::workScope(school, unit, year);
  YearRows rows;
  runTheYear(scope, db, &rows);
  if (testing::Test::HasFatalFailure()) return;
  QString error;
  // A secondary pupil the run concluded, with two subjects that may retain.
  const YearRows::Enrolment* pupil = nullptr;
  for (const YearRows::Enrolment& e : rows.enrolments)
    if (!pupil && !e.enrolledT && !e.council && (e.serie == "1C" || e.serie == "2C") &&
        rows.situation.value(e.rgm + '|' + e.serie) == "A" && rows.gradesComplete(e) &&
        rows.grids.value(e.serie + '|' + e.turma).size() >= 2)
      pupil = &e;
  ASSERT_TRUE(pupil);
  const YearRows::Enrolment& e = *pupil;
  const QString complete = rows.grids.value(e.serie + '|' + e.turma).at(0);
  const QString incomplete = rows.grids.value(e.serie + '|' + e.turma).at(1);
  uxa::academic::CardClasses classesRead(scope, uxa::academic::SubjectOrder::Code);
  const uxa::academic::CardClass* cls = classesRead.find(e.serie, e.turma, &error);
  ASSERT_TRUE(cls) << error.toStdString();
  QHash<QString, uxa::academic::CardSubject> subjects;
  for (const uxa::academic::CardSubject& s : cls->subjects) subjects.insert(s.code, s);
  const QString byGrades = rows.means.value(key(e.serie, e.turma, e.chamada) + '|' + complete);
  ASSERT_NE(byGrades, "9,9");

  const auto run = [&] {
    const uxa::academic::FinalPositionResult r = uxa::academic::runFinalPosition(scope, {e.serie, "", ""});
    EXPECT_TRUE(r.ok) << r.message.toStdString() << r.error.toStdString();
    return r.message;
  };
  const struct State {
    const char* name;
    std::function<void()> change;
    const char* first;   // the complete subject's final on every paper
    const char* second;  // the final of the subject missing its 4th bimester
    bool concluded;      // the year: concluded, else retained
  } states[] = {
      {"9,9 typed over complete grades, 8,5 for a subject missing its 4th bimester",
       [&] {
         EXPECT_TRUE(uxa::test::exec(db,
                                     "DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? AND "
                                     "MEDTIPTUR = ? AND MEDNUMCHA = ? AND MEDCODMAT = ? AND MEDDATBIM = '04'",
                                     {unit, year, e.serie, e.turma, e.chamada, incomplete}, &error))
             << error.toStdString();
         // The run takes back its result of the subject now incomplete.
         run();
         correctOn05(scope, e, complete, "9,9");
         correctOn05(scope, e, incomplete, "8,5", false);
       },
       "9,9", "8,5", true},
      {"a retention typed over complete grades", [&] { correctOn05(scope, e, complete, "4,0R"); }, "4,0", "8,5",
       false},
  };
  for (const State& state : states) {
    SCOPED_TRACE(state.name);
    state.change();
    const QString message = run();
    // The run keeps what the school typed and names it where the grades give another.
    EXPECT_TRUE(message.contains(QStringLiteral(" %1 %2 na ata (pela posição final, %3 A)")
                                     .arg(QLatin1String(state.first), state.concluded ? "A" : "R", byGrades)))
        << message.toStdString();
    const QString want[2] = {QLatin1String(state.first), QLatin1String(state.second)};
    const QString codes[2] = {complete, incomplete};

    // The year's rule, the situation the run wrote and the transcript grades.
    uxa::roster::RosterQuery query;
    query.selection.choice = uxa::roster::Choice::Rgm;
    query.selection.rgm = e.rgm;
    QList<uxa::roster::RosterPupil> roster;
    ASSERT_TRUE(uxa::roster::readRoster(scope, query, &roster, &error)) << error.toStdString();
    ASSERT_EQ(roster.size(), 1);
    uxa::academic::YearConclusions rule(scope);
    uxa::academic::YearConclusion decided;
    ASSERT_TRUE(rule.conclusionOf(roster.first(), &decided, &error)) << error.toStdString();
    EXPECT_EQ(decided.concluded(), state.concluded) << uxa::academic::undecidedReason(decided).toStdString();
    EXPECT_EQ(decided.retained(), !state.concluded);
    const QString letter = state.concluded ? "A" : "R";
    YearRows after;
    ASSERT_TRUE(readYear(db, unit, year, &after, &error)) << error.toStdString();
    EXPECT_EQ(after.situation.value(e.rgm + '|' + e.serie), letter);
    for (int i = 0; i < 2; ++i) {
      QString transcriptGrade;
      ASSERT_TRUE(uxa::db::forEachRow(
          db, "SELECT NOTAVANOT FROM UXADNOT WHERE NOTNUMUNI = ? AND NOTANOLET = ? AND NOTNUMMAT = ? AND NOTCODMAT = ?",
          {unit, year, e.rgm, codes[i]},
          [&](const RowReader& r) { transcriptGrade = uxa::core::GradeValue::fromColumn(r.value(0)).printed(); },
          &error));
      EXPECT_EQ(transcriptGrade, want[i]) << codes[i].toStdString();
    }

    // Every card and record of the pupil, at the 4th bimester and the whole year.
    const struct Paper {
      const char* id;
      const char* annual;  // the item of the annual mean
      const char* final;   // the item of the final mean
      const char* code;    // the item of the subject's result code; nullptr: none
    } papers[] = {
        {"ficha-individual", "qrMA", "qrFIM", nullptr},   {"ficha-individual-tavro", "qrMA", "qrFIM", nullptr},
        {"ficha-individual-ujo", "qrma", "qrmf", nullptr}, {"boletim-duplo", "qrma", "QRmf", "qrfim"},
        {"boletim-ujo", "qrma", "qrmf", "qrfim"},         {"boletim-media-classe", "qrma", "qrmf", "qrfim"},
    };
    for (const Paper& paper : papers)
      for (const char* box : {"4", "5"}) {
        SCOPED_TRACE(std::string(paper.id) + " box " + box);
        uxa::core::print::Selection one;
        one.choice = uxa::roster::Choice::Rgm;
        one.rgm = e.rgm;
        one.bimestre = QLatin1String(box);
        const uxa::report::Document doc = pagesOf(scope, QLatin1String(paper.id), one);
        for (int i = 0; i < 2; ++i) {
          const QString name = subjects.value(codes[i]).name;
          const QHash<QString, QString> row =
              rowOf(doc, [&](const QString& t) { return t == name; }, QLatin1String(paper.final));
          EXPECT_EQ(row.value(QLatin1String(paper.final)), want[i]) << name.toStdString();
          // Three bimesters give no annual mean.
          if (i == 1) EXPECT_EQ(row.value(QLatin1String(paper.annual)), "-") << name.toStdString();
        }
        // No code beside a final mean of "-", on any subject's row.
        if (paper.code)
          for (const Page& page : doc.pages)
            for (const PageItem& item : page.items) {
              if (item.name != QLatin1String(paper.final) || item.text != "-") continue;
              for (const PageItem& other : page.items)
                if (other.name == QLatin1String(paper.code) && std::abs(other.rect.top() - item.rect.top()) < 0.01)
                  EXPECT_EQ(other.text, "-") << "a code beside \"-\" at " << item.rect.top();
            }
      }

    // The dot-matrix card prints the final mean at its column 66.
    {
      uxa::core::print::Selection one;
      one.choice = uxa::roster::Choice::Rgm;
      one.rgm = e.rgm;
      one.bimestre = QStringLiteral("5");
      const uxa::report::Document doc = pagesOf(scope, QStringLiteral("boletim-matricial"), one);
      for (int i = 0; i < 2; ++i) {
        const QString name = plain(subjects.value(codes[i]).name).left(12);
        QString line;
        for (const Page& page : doc.pages)
          for (const PageItem& item : page.items)
            if (line.isEmpty() && item.name.endsWith(QLatin1String("C1")) && plain(item.text).startsWith(name))
              line = item.name.chopped(2);
        ASSERT_FALSE(line.isEmpty()) << name.toStdString();
        EXPECT_EQ(doc.texts(line + QStringLiteral("C66")).value(0), want[i]) << "dot-matrix card " << name.toStdString();
      }
    }

    // The minutes of the class: his row's subject cells and the year's letter.
    {
      uxa::core::print::Selection turma;
      turma.choice = uxa::roster::Choice::Turma;
      turma.serie = e.serie;
      turma.turma = e.turma;
      const uxa::report::Document doc = pagesOf(scope, QStringLiteral("ata-resultados"), turma);
      QHash<QString, int> column;  // MATREDMAT (and "Obs", the year's letter) -> column
      static const QRegularExpression header(QStringLiteral("^MAT(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
      for (const PageItem& item : doc.pages.front().items)
        if (const auto m = header.match(item.name); m.hasMatch() && !item.text.isEmpty())
          column.insert(item.text, m.captured(1).toInt());
      const QHash<QString, QString> row =
          rowOf(doc, [&](const QString& t) { return t == roster.first().nome; }, QStringLiteral("QRDBchama"));
      static const QRegularExpression cell(QStringLiteral("^B\\d+M(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
      QHash<int, QString> cells;
      for (auto it = row.cbegin(); it != row.cend(); ++it)
        if (const auto m = cell.match(it.key()); m.hasMatch()) cells.insert(m.captured(1).toInt(), it.value());
      for (int i = 0; i < 2; ++i)
        EXPECT_EQ(cells.value(column.value(subjects.value(codes[i]).shortName)), want[i]) << "minutes";
      EXPECT_EQ(cells.value(column.value(QStringLiteral("Obs"))), letter) << "minutes";

    }

    // His transcript: the grades of the year and its situation.
    {
      uxa::core::print::Selection one;
      one.choice = uxa::roster::Choice::Rgm;
      one.rgm = e.rgm;
      const uxa::report::Document doc = pagesOf(scope, QStringLiteral("historico-medio"), one);
      const int yearColumn = uxa::transcripts::transcriptColumn(TranscriptCourse::Secondary, e.serie, year);
      static const QRegularExpression grade(QStringLiteral("^N\\d+(\\d)S$"));
      for (int i = 0; i < 2; ++i) {
        const QString name = subjects.value(codes[i]).name;
        const QHash<QString, QString> row = rowOf(doc, [&](const QString& t) { return t == name; }, QString());
        QString printed;
        for (auto it = row.cbegin(); it != row.cend(); ++it)
          if (const auto m = grade.match(it.key()); m.hasMatch() && m.captured(1).toInt() == yearColumn)
            printed = it.value();
        EXPECT_EQ(printed, want[i]) << "transcript " << name.toStdString();
      }
      uxa::transcripts::TranscriptPage page;
      ASSERT_TRUE(uxa::transcripts::readTranscriptPage(scope, TranscriptCourse::Secondary, e.rgm, {}, &page, &error))
          << error.toStdString();
      EXPECT_EQ(page.years.column(yearColumn).situation, letter) << "transcript";
    }
    uxa::documents::DeclarationRun declaration;
    uxa::core::print::Selection one;
    one.choice = uxa::roster::Choice::Rgm;
    one.rgm = e.rgm;
    EXPECT_EQ(uxa::documents::readDeclarations(scope, one, uxa::documents::Declaration::Conclusao, false,
                                               &declaration, &error),
              state.concluded)
        << error.toStdString();
  }
}

// Every declaration (attendance, conclusion, transfer, in both wordings) of
// every série of both units of both demo schools, for a year concluded,
// retained and not decided, with and without "Ano atual": each names its
// course with its article and ends its sentence, and a pupil who concluded
// his course's last série is declared to have concluded the course.
TEST(YearDecision, EveryDeclarationOfEverySerieNamesItsCourseAndEndsItsSentence) {
  using uxa::documents::Declaration;
  const QStringList courses = {"Ensino Fundamental", "Ensino Médio", "Educação Infantil", "EDUCAÇÃO INFANTIL",
                               "Curso Normal", "Curso Normal."};
  // A dangling article or preposition before the full stop or at the end, a
  // blank before the full stop, an article that disagrees with the ordinal.
  const QRegularExpression dangling(QStringLiteral("(\\b(no|na|o|a|do|da|Curso)\\s*\\.?$)|( \\.)"));
  const QRegularExpression disagreeing(
      QStringLiteral("\\b(na|a) (\\d+º|N[ÍI]VEL|JARDIM|MATERNAL)|\\b(no|o) \\d+ª"));
  const struct {
    const char* name;
    bool retained, undecided, concluded;
  } years[] = {{"concluded", false, false, true}, {"retained", true, false, false}, {"undecided", false, true, false}};
  int texts = 0, graduates = 0;
  for (uxa::demo::Size size : {uxa::demo::Size::Default, uxa::demo::Size::Large}) {
    uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
    ASSERT_TRUE(school.ok()) << school.error().toStdString();
    for (const char* unit : {"01", "02"}) {
      uxa::core::SchoolSeries series;
      QString error;
      ASSERT_TRUE(uxa::core::readSchoolSeries(uxa::test::workScope(school, unit, "2026"), &series, &error))
          << error.toStdString();
      for (const uxa::core::SchoolSerie& serie : series.rows()) {
        const bool lastOfCourse =
            !series.next(serie.code).known() && series.courseEnd(serie.code).code == serie.code;
        for (Declaration kind : {Declaration::Frequencia, Declaration::FrequenciaUjo, Declaration::Conclusao,
                                 Declaration::Transferencia, Declaration::TransferenciaUjo})
          for (const auto& y : years)
            for (bool anoAtual : {false, true}) {
              uxa::documents::DeclarationPupil pupil{"ANA LIMA", "12.345.678-9", "1", serie.code, "A",
                                                     y.retained, y.undecided, y.concluded};
              const QStringList lines = uxa::documents::declarationText(kind, pupil, series, anoAtual, "2026");
              const std::string where = std::string(unit) + " " + serie.code.toStdString() + " kind " +
                                        std::to_string(static_cast<int>(kind)) + " " + y.name +
                                        (anoAtual ? " ano atual" : "");
              // The sentence that names the série and its course.
              QString sentence;
              for (const QString& line : lines)
                if (line.contains("cursando") || line.contains("freqüentando") || line.contains("matricular-se") ||
                    line.contains("concluiu o Curso") || line.contains("matriculado(a) neste"))
                  sentence = line.trimmed();
              ASSERT_FALSE(sentence.isEmpty()) << where;
              EXPECT_TRUE(sentence.endsWith('.')) << where << ": " << sentence.toStdString();
              EXPECT_FALSE(dangling.match(sentence).hasMatch()) << where << ": " << sentence.toStdString();
              EXPECT_FALSE(disagreeing.match(sentence).hasMatch()) << where << ": " << sentence.toStdString();
              EXPECT_TRUE(std::any_of(courses.cbegin(), courses.cend(),
                                      [&](const QString& c) { return sentence.contains(c); }))
                  << where << ": " << sentence.toStdString();
              // A graduate's transfer: the course concluded, never a série he passed.
              const bool graduate = uxa::documents::isTransfer(kind) && lastOfCourse && y.concluded && !anoAtual;
              EXPECT_EQ(sentence.contains("concluiu o Curso "), graduate) << where << ": " << sentence.toStdString();
              if (graduate) {
                EXPECT_FALSE(sentence.contains("matricular-se")) << where;
                EXPECT_TRUE(sentence.endsWith(" em 20/12/2026.")) << where << ": " << sentence.toStdString();
                ++graduates;
              }
              ++texts;
            }
      }
    }
  }
  std::printf("%d declaration texts, %d of a graduate's transfer\n", texts, graduates);
  EXPECT_GT(graduates, 0);
}

TEST(YearDecision, EveryDocumentOfTheDefaultDemoSchoolStatesWhatTheRunDecided) {
  compareTheSchool(uxa::demo::Size::Default);
}

TEST(YearDecision, EveryDocumentOfTheLargeDemoSchoolStatesWhatTheRunDecided) {
  compareTheSchool(uxa::demo::Size::Large);
}

}  // namespace

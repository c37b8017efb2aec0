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
//   - the certificate of conclusion and the declaration of attendance of
//     every class: no certificate for a pupil retained or who left, no
//     declaration of attendance for a pupil who left.
// The expectations are counted from the stored rows, not from the rule.
#include <gtest/gtest.h>

#include <QHash>
#include <QSet>

#include "academic/finalposition.h"
#include "core/roster/roster.h"
#include "documents/declarationdocs.h"
#include "documents/finalminutes.h"
#include "platform/db/sql.h"
#include "reportcards/matrixcard.h"
#include "tests/support/demoschool.h"
#include "tests/support/fixtures.h"
#include "transcripts/transcriptdocs.h"

namespace {

using uxa::db::RowReader;

QString key(const QString& serie, const QString& turma, const QString& chamada) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada;
}

// What the tables say of one unit's year after the run.
struct YearRows {
  struct Enrolment {
    QString rgm, serie, turma, chamada;
    bool left = false;     // HISTIPMAT "T"
    bool council = false;  // HISCONSELHO "S"
  };
  QList<Enrolment> enrolments;
  QHash<QString, bool> retained;          // class position -> the run wrote an "R"
  QHash<QString, QString> means;          // position|subject -> the run's mean, printed
  QHash<QString, QStringList> subjectsNamed;  // MATDESMAT, and MATREDMAT -> subject codes
  QHash<QString, QHash<QString, double>> gradedMeans;  // class position -> subject that takes grades -> the run's mean
  QHash<QString, QString> situation;      // rgm|série -> OUTSITALU
  QSet<QString> gradeRows;                // position|subject|period of UXADMED
  QSet<QString> exemptions;               // position|subject|period of UXADDSP
  QHash<QString, QStringList> grids;      // série|turma -> subjects that take grades and may retain

  // Whether the run wrote `printed` as the mean of a subject so named at
  // the position (the papers name their subjects, not their codes).
  bool meanIs(const QString& position, const QString& name, const QString& printed) const {
    for (const QString& code : subjectsNamed.value(name))
      if (means.value(position + '|' + code) == printed) return true;
    return false;
  }

  // Every mean the run wrote in a subject that takes grades and that he is
  // not exempt from in the four bimesters is 7,0 or above.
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
             "SELECT HISNUMMAT, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, HISCONSELHO FROM UXADHIS "
             "WHERE HISNUMUNI = ? AND HISANOLET = ?",
             scope,
             [&](const RowReader& r) {
               rows->enrolments.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4) == "T",
                                        r.text(5) == "S"});
             },
             error) &&
         uxa::db::forEachRow(
             db,
             "SELECT A.ATANUMSER, A.ATATIPTUR, A.ATANUMCHA, A.ATACODMAT, A.ATAVALNOT, A.ATATIPRES, M.MATAVANOT "
             "FROM UXADATA A LEFT JOIN UXADMAT M ON M.MATNUMUNI = A.ATANUMUNI AND M.MATCODMAT = A.ATACODMAT "
             "WHERE A.ATANUMUNI = ? AND A.ATADATLET = ? AND A.ATADATBIM = '00'",
             scope,
             [&](const RowReader& r) {
               const QString position = key(r.text(0), r.text(1), r.text(2));
               rows->retained[position] = rows->retained.value(position) || r.text(5) == "R";
               rows->means[position + '|' + r.text(3)] =
                   uxa::core::Media::of(uxa::core::Decimal::fromDouble(r.value(4).toDouble())).printed();
               if (r.text(6) != "N") rows->gradedMeans[position][r.text(3)] = r.value(4).toDouble();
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
             db, "SELECT MATCODMAT, MATDESMAT, MATREDMAT FROM UXADMAT WHERE MATNUMUNI = ?", {unit},
             [&](const RowReader& r) {
               rows->subjectsNamed[r.text(1)] << r.text(0);
               rows->subjectsNamed[r.text(2)] << r.text(0);
             },
             error);
}

// Every série of the unit's register, run as the secretary runs them.
void runEverySerie(const uxa::core::Scope& scope, QSqlDatabase db, QStringList* classes) {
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
    ASSERT_TRUE(uxa::db::forEachRow(
        db, "SELECT DISTINCT HISTIPTUR FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? AND HISNUMSER = ?",
        {scope.unit, scope.year, serie}, [&](const RowReader& r) { *classes << serie + '|' + r.text(0); }, &error))
        << error.toStdString();
  }
}

// What a school's comparison went through, so that a school whose rows miss
// a case fails instead of passing on nothing.
struct Compared {
  int left = 0, approved = 0, retainedCards = 0, retainedYears = 0, pages = 0, certificates = 0, refused = 0;
};

using uxa::transcripts::TranscriptCourse;
const TranscriptCourse kCourses[] = {TranscriptCourse::EightYear, TranscriptCourse::Secondary,
                                     TranscriptCourse::Normal, TranscriptCourse::NineYear};

// The printed transcripts of a pupil against the year the run decided:
// `retained` (the run retained him, no council approval) or passed.
void comparePages(uxa::transcripts::TranscriptPageReader& reader, const YearRows::Enrolment& e, const QString& year,
                  bool retained, const QString& situation, Compared* total) {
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
  ASSERT_FALSE(classes.isEmpty());
  YearRows rows;
  ASSERT_TRUE(readYear(db, unit, year, &rows, &error)) << error.toStdString();

  // The transcript year.
  int left = 0, approved = 0;
  for (const YearRows::Enrolment& e : rows.enrolments) {
    const QString position = key(e.serie, e.turma, e.chamada);
    if (!rows.retained.contains(position)) continue;  // left out of the run: no grade row
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    if (e.left) {
      ++left;
      EXPECT_NE(situation, "A") << e.rgm.toStdString() << " left the school in " << year.toStdString();
    } else if (rows.allGradedAtSeven(position)) {
      ++approved;
      EXPECT_EQ(situation, "A") << e.rgm.toStdString() << " " << position.toStdString();
    }
  }
  total->left += left;
  total->approved += approved;

  // The transcript year and the printed transcripts.
  uxa::transcripts::TranscriptPageReader reader(scope);
  for (const YearRows::Enrolment& e : rows.enrolments) {
    const QString position = key(e.serie, e.turma, e.chamada);
    if (!rows.retained.contains(position) || e.left || e.council) continue;
    const bool retained = rows.retained.value(position);
    const QString situation = rows.situation.value(e.rgm + '|' + e.serie);
    if (retained) {
      ++total->retainedYears;
      EXPECT_TRUE(situation == "R" || situation == "T") << e.rgm.toStdString() << " " << position.toStdString();
    }
    comparePages(reader, e, year, retained, situation, total);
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
      const bool retained = rows.retained.value(position);
      const QString expected = card.council ? "RESULTADO: APROVADO PELO CONSELHO"
                               : retained   ? "RESULTADO: REPROVADO"
                                            : "RESULTADO: APROVADO";
      EXPECT_EQ(uxa::reportcards::matrixCardResult(card, heading), expected) << position.toStdString();
      ++cards;
      if (retained && !card.council) ++retainedCards;
    }

    uxa::core::print::Selection selection;
    selection.choice = uxa::roster::Choice::Turma;
    selection.serie = serie;
    selection.turma = turma;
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
      if (cell == "T" && e->left) continue;  // the transfer mark in the last column
      const bool retained = rows.retained.value(position);
      const bool missing = rows.gradesMissing(*e);
      EXPECT_EQ(cell, retained || missing ? "R" : "A") << position.toStdString();
      ++minutesRows;
      if (missing && !retained) ++missingOnly;
    }

    // The class's certificates (the back page, which any série prints) and
    // declarations of attendance.
    QStringList concluded, attending;
    for (const uxa::roster::RosterPupil& p : pupils) {
      const YearRows::Enrolment* e = byPosition.value(key(serie, turma, p.chamada));
      ASSERT_TRUE(e);
      if (e->left) continue;
      attending << p.nome;
      if (!rows.retained.value(key(serie, turma, p.chamada)) || e->council) concluded << p.nome;
    }
    uxa::documents::CertificateDetails back;
    back.page = 2;
    uxa::documents::CertificateRun certificates;
    ASSERT_TRUE(uxa::documents::readCertificates(scope, selection, uxa::documents::CertificateModel::Standard, back,
                                                 &certificates, &error))
        << error.toStdString();
    QStringList certified;
    for (const uxa::documents::CertificateFields& f : certificates.pupils) certified << f.nome;
    EXPECT_EQ(certified, concluded) << cls.toStdString();
    total->certificates += int(certified.size());
    total->refused += int(pupils.size() - certified.size());
    uxa::documents::DeclarationRun declarations;
    ASSERT_TRUE(uxa::documents::readDeclarations(scope, selection, uxa::documents::Declaration::Frequencia, false,
                                                 &declarations, &error))
        << error.toStdString();
    QStringList declared;
    for (const uxa::documents::DeclarationPupil& p : declarations.pupils) declared << p.nome;
    EXPECT_EQ(declared, attending) << cls.toStdString();
  }
  std::printf("%s %s: %lld classes, %d pupils who left, %d approved at 7,0, %d cards (%d REPROVADO), "
              "%d rows of minutes (%d \"R\" for grades missing only); so far %d years retained, %d transcript "
              "pages, %d certificates, %d pupils without one\n",
              qPrintable(unit), qPrintable(year), static_cast<long long>(classes.size()), left, approved, cards,
              retainedCards, minutesRows, missingOnly, total->retainedYears, total->pages, total->certificates,
              total->refused);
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
}

TEST(YearDecision, EveryDocumentOfTheDefaultDemoSchoolStatesWhatTheRunDecided) {
  compareTheSchool(uxa::demo::Size::Default);
}

TEST(YearDecision, EveryDocumentOfTheLargeDemoSchoolStatesWhatTheRunDecided) {
  compareTheSchool(uxa::demo::Size::Large);
}

}  // namespace

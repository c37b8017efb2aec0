// The conclusion blocks of the printed transcripts against a database: the
// secondary page's "CONCLUSÃO DO ENSINO FUNDAMENTAL" (the pupil's 9S year)
// and the teacher-training back page's two blocks (8S; 3C) name a year only
// when the year's rule concludes it. A year of this school is decided by its
// grades, the school's letters and the final position's record; another
// school's year by the letter stored for it.
//
// The school: unit 01 "COLEGIO ALFA" (SÃO PAULO, SP); subjects 001 PORTUGUES
// and 002 MATEMATICA, both may retain; the grids of 2025 9S A, 8S A and 3C A
// hold both. Each case is one pupil per série, enrolled in 2025 class A when
// the year is this school's (roll number = the case's line), with the same
// grades in both subjects, and a transcript year 2025 of that série. The
// pages are read in 2026, so the rule is asked for a year other than the
// scope's.
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "transcripts/transcriptdocs.h"

using namespace uxa::transcripts;

namespace {

struct Case {
  const char* name;
  bool ownSchool;         // this school's year (KOVELA, with enrolment and grades), else "ESCOLA ESTADUAL X"
  const char* situation;  // OUTSITALU
  const char* record;     // HISTIPRES: the final position's own record ("a": it wrote the "A")
  const char* bimesters;  // the grade of bimesters 1 to 4 in both subjects, "-" not typed
  bool left;              // enrolment "T", transferred in June
  bool concludes;         // the block names the year
};

const Case kCases[] = {
    {"concluded by its grades, nothing stored", true, "", "", "8888", false, true},
    {"concluded, the run's A still holding", true, "A", "a", "8888", false, true},
    {"undecided: bimesters 3 and 4 not typed", true, "", "", "88--", false, false},
    {"undecided: the run's A over grades erased since", true, "A", "a", "888-", false, false},
    {"open: a mean below 7,0 nobody decided", true, "", "", "6666", false, false},
    {"retained by its grades", true, "", "", "3333", false, false},
    {"retained, the run's R", true, "R", "r", "3333", false, false},
    {"C typed over complete grades", true, "C", "", "8888", false, false},
    {"A typed by the school over an undecided year", true, "A", "", "88--", false, true},
    {"left in June, an A stored", true, "A", "", "8888", true, false},
    {"another school's A", false, "A", "", "", false, true},
    {"another school's C", false, "C", "", "", false, false},
    {"another school's year without a letter", false, "", "", "", false, false},
};

// The block a série's year prints in: the page and the member.
struct Block {
  const char* serie;
  TranscriptCourse course;
  std::function<const std::optional<YearColumn>&(const TranscriptPage&)> of;
};
const Block kBlocks[] = {
    {"9S", TranscriptCourse::Secondary, [](const TranscriptPage& p) -> const auto& { return p.conclusion; }},
    {"8S", TranscriptCourse::Normal, [](const TranscriptPage& p) -> const auto& { return p.conclusion; }},
    {"3C", TranscriptCourse::Normal, [](const TranscriptPage& p) -> const auto& { return p.secondConclusion; }},
};

QString rgmOf(int block, int line) { return QStringLiteral("%1").arg((block + 1) * 100 + line + 1, 5, 10, QLatin1Char('0')); }
QString rollOf(int line) { return QStringLiteral("%1").arg(line + 1, 2, 10, QLatin1Char('0')); }

bool conclusionSchool(QSqlDatabase db, QString* error) {
  using uxa::test::exec;
  for (const char* sql :
       {"INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI, UNIDESCID, UNIDESUFE) VALUES ('01', 'COLEGIO ALFA', 'SÃO PAULO', 'SP')",
        "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT, MATREPROV) "
        "VALUES ('01', '001', 'PORTUGUES', 'C', 2, 'S')",
        "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT, MATREPROV) "
        "VALUES ('01', '002', 'MATEMATICA', 'C', 2, 'S')"})
    if (!exec(db, QString::fromUtf8(sql), {}, error)) return false;
  for (int b = 0; b < int(std::size(kBlocks)); ++b) {
    const QString serie = QLatin1String(kBlocks[b].serie);
    for (const char* subject : {"001", "002"})
      if (!exec(db,
                "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                "VALUES ('01', '2025', ?, 'A', 'M', ?)",
                {serie, subject}, error))
        return false;
    for (int line = 0; line < int(std::size(kCases)); ++line) {
      const Case& c = kCases[line];
      const QString rgm = rgmOf(b, line);
      if (!exec(db, "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', ?, ?)",
                {rgm, QStringLiteral("ALUNO %1").arg(rgm)}, error) ||
          !exec(db,
                "INSERT INTO UXADOUT (OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, "
                "OUTSITALU) VALUES ('01', ?, '2025', ?, ?, ?, 'SP', ?)",
                {rgm, serie, c.ownSchool ? QStringLiteral("KOVELA") : QStringLiteral("ESCOLA ESTADUAL X"),
                 c.ownSchool ? QStringLiteral("SÃO PAULO") : QStringLiteral("CAMPINAS"), QLatin1String(c.situation)},
                error))
        return false;
      if (!c.ownSchool) continue;
      if (!exec(db,
                "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT, "
                "HISTRAN, HISTIPRES) VALUES ('01', ?, '2025', ?, 'A', ?, ?, ?, ?)",
                {rgm, serie, rollOf(line), c.left ? QStringLiteral("T") : QStringLiteral("R"),
                 c.left ? QVariant(QDate(2025, 6, 2)) : QVariant(QMetaType::fromType<QDate>()),
                 QLatin1String(c.record)},
                error))
        return false;
      for (int bim = 0; bim < 4; ++bim) {
        const QChar grade = QLatin1String(c.bimesters).at(bim);
        if (grade == QLatin1Char('-')) continue;
        for (const char* subject : {"001", "002"})
          if (!exec(db,
                    "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
                    "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2025', ?, 'A', ?, ?, ?, ?, ?)",
                    {serie, rollOf(line), subject, QStringLiteral("0%1").arg(bim + 1), double(grade.digitValue()), rgm},
                    error))
            return false;
      }
    }
  }
  return true;
}

}  // namespace

TEST(TranscriptConclusionBlocks, NameAYearOnlyWhenTheRuleConcludesIt) {
  uxa::test::TestDatabase tdb(QStringLiteral("transcript-conclusions-1"), conclusionSchool);
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const uxa::core::Scope scope = uxa::test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"));
  for (int b = 0; b < int(std::size(kBlocks)); ++b) {
    const Block& block = kBlocks[b];
    // One reader over every pupil, as a run over the whole school reads, from
    // the class's last pupil to its first; and each pupil on his own, as the
    // form reads him.
    TranscriptPageReader run(scope);
    for (int line = int(std::size(kCases)) - 1; line >= 0; --line) {
      const Case& c = kCases[line];
      const QString rgm = rgmOf(b, line);
      const std::string where = std::string(block.serie) + ", " + c.name;
      TranscriptPage inRun, alone;
      QString error;
      ASSERT_TRUE(run.read(block.course, rgm, {}, &inRun, &error)) << where << ": " << error.toStdString();
      ASSERT_TRUE(readTranscriptPage(scope, block.course, rgm, {}, &alone, &error))
          << where << ": " << error.toStdString();
      for (const TranscriptPage* page : {&inRun, &alone}) {
        const std::optional<YearColumn>& printed = block.of(*page);
        if (!c.concludes) {
          EXPECT_FALSE(printed) << where << ": names " << printed->year.toStdString();
          continue;
        }
        ASSERT_TRUE(printed) << where;
        EXPECT_EQ(printed->year, QStringLiteral("2025")) << where;
        EXPECT_EQ(printed->school, c.ownSchool ? QStringLiteral("COLEGIO ALFA") : QStringLiteral("ESCOLA ESTADUAL X"))
            << where;
      }
    }
  }
}

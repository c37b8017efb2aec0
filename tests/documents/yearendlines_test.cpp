// The year-end lines of the cards, records and minutes on both demo schools,
// against the year's one rule:
//   - a council mark set on a pupil the year retained or who left during
//     it prints no council approval on any card or record, with the form's
//     "approve the whole run" box ticked or not; one set on a pupil who
//     concluded does;
//   - the minutes' rows follow the rule whatever cut-off year is typed: a
//     pupil who concluded and left after the year's end prints his means
//     and "A", one who left during the year "T" alone.
#include <gtest/gtest.h>

#include <QDate>
#include <functional>

#include "academic/carddata.h"
#include "core/roster/roster.h"
#include "documents/finalminutes.h"
#include "platform/db/sql.h"
#include "reportcards/matrixcard.h"
#include "reportcards/ujocard.h"
#include "reportcards/ujorecord.h"
#include "tests/support/demoschool.h"
#include "tests/support/fixtures.h"

namespace {

using uxa::academic::Conclusion;
using uxa::academic::YearConclusion;
using uxa::roster::RosterPupil;

const QString kCouncil = QStringLiteral("APROVADO PELO CONSELHO");

// The pupils of the scope's year, each with what the rule says of his year.
struct Decided {
  RosterPupil pupil;
  YearConclusion year;
};

QList<Decided> decidedPupils(const uxa::core::Scope& scope, QString* error) {
  QList<RosterPupil> pupils;
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns(uxa::academic::YearConclusions::columns());
  if (!uxa::roster::readYearRoster(scope, query, &pupils, error)) return {};
  uxa::academic::YearConclusions years(scope);
  QList<Decided> out;
  for (const RosterPupil& p : pupils) {
    Decided d{p, {}};
    if (!years.conclusionOf(p, &d.year, error)) return {};
    out << d;
  }
  return out;
}

uxa::core::print::Selection byRgm(const QString& rgm) {
  uxa::core::print::Selection s;
  s.choice = uxa::roster::Choice::Rgm;
  s.rgm = rgm;
  return s;
}

// The year-end line each card or record prints for one pupil, at a
// bimester box, with the form's council box ticked or not.
struct Paper {
  const char* name;
  std::function<QString(const uxa::core::Scope&, const RosterPupil&, int box, bool council)> line;
};

const Paper kPapers[] = {
    {"Ujo card",
     [](const uxa::core::Scope& scope, const RosterPupil& p, int box, bool council) {
       uxa::reportcards::UjoCards cards;
       QString error;
       EXPECT_TRUE(uxa::reportcards::readUjoCards(scope, byRgm(p.rgm), {scope.year, box, false, council}, &cards, &error))
           << error.toStdString();
       return cards.cards.size() == 1 ? cards.cards[0].resultLine : QStringLiteral("(no card)");
     }},
    {"Ujo record",
     [](const uxa::core::Scope& scope, const RosterPupil& p, int box, bool council) {
       QList<uxa::reportcards::UjoRecord> records;
       QString error;
       uxa::reportcards::UjoOptions options;
       options.box = box;
       options.council = council;
       EXPECT_TRUE(uxa::reportcards::readUjoRecords(scope, byRgm(p.rgm), options, &records, &error))
           << error.toStdString();
       return records.size() == 1 ? records[0].resultado : QStringLiteral("(no record)");
     }},
    {"dot-matrix card",
     [](const uxa::core::Scope& scope, const RosterPupil& p, int box, bool council) {
       uxa::reportcards::MatrixCardRun run;
       QString error;
       EXPECT_TRUE(uxa::reportcards::matrixCardsOf(scope, {p}, &run, &error)) << error.toStdString();
       uxa::reportcards::MatrixCardHeading heading;
       heading.bimestre = QString::number(box);
       heading.council = council;
       // A pupil the register marks as transferred gets no card.
       return run.cards.size() == 1 ? uxa::reportcards::matrixCardResult(run.cards[0], heading) : QString();
     }},
};

void setCouncil(QSqlDatabase db, const uxa::core::Scope& scope, const RosterPupil& p) {
  QString error;
  ASSERT_TRUE(uxa::test::exec(db,
                              "UPDATE UXADHIS SET HISCONSELHO = 'S' WHERE HISNUMUNI = ? AND HISANOLET = ? AND "
                              "HISNUMMAT = ? AND HISNUMSER = ?",
                              {scope.unit, scope.year, p.rgm, p.serie}, &error))
      << error.toStdString();
}

// A pupil retained in a closed year by the school, one retained by the
// final position, one who left during the year and one who concluded, each
// with a council mark; every card and record at its
// bimester boxes "4" and "5".
void compareTheCouncilMarks(uxa::demo::Size size) {
  uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const uxa::core::Scope scope = uxa::test::workScope(school, "01", "2025");
  QString error;
  const QList<Decided> before = decidedPupils(scope, &error);
  ASSERT_FALSE(before.isEmpty()) << error.toStdString();
  const Decided *retained = nullptr, *retainedByRun = nullptr, *left = nullptr, *concluded = nullptr;
  for (const Decided& d : before) {
    // Retained pupils the dot-matrix card prints (a pupil the register marks
    // as transferred since gets none).
    if (d.year.kind == Conclusion::Stored && d.year.situation == "R" && (!retained || !retainedByRun) &&
        !kPapers[2].line(scope, d.pupil, 5, false).isEmpty()) {
      if (!retained)
        retained = &d;
      else if (!retainedByRun)
        retainedByRun = &d;
    }
    if (!left && d.year.kind == Conclusion::Left) left = &d;
    // One of a graded série, whose cards print a line before the recovery exams too.
    if (!concluded && d.year.concluded() && d.year.situation == "A" && d.pupil.serie.front().isDigit())
      concluded = &d;
  }
  ASSERT_TRUE(retained && retainedByRun && left && concluded);
  // A retention the school typed on the transcript stands before the
  // council; one the final position wrote holds only while the council has
  // not approved him since.
  ASSERT_TRUE(uxa::test::exec(school.db(),
                              "UPDATE UXADHIS SET HISTIPRES = 'R' WHERE HISNUMUNI = ? AND HISANOLET = ? AND "
                              "HISNUMMAT = ?",
                              {scope.unit, scope.year, retained->pupil.rgm}, &error))
      << error.toStdString();
  for (const Decided* d : {retained, retainedByRun, left, concluded}) setCouncil(school.db(), scope, d->pupil);

  struct Case {
    const char* what;
    const Decided* pupil;
    Conclusion kind;             // what the rule still says with the mark
    const char* yearEnd[3];      // box "5": Ujo card, Ujo record, dot-matrix card
  };
  const Case cases[] = {
      {"retained by the school", retained, Conclusion::Stored,
       {"RETIDO", "RESULTADO: RETIDO", "RESULTADO: REPROVADO"}},
      {"retained by the run, approved by the council since",
       retainedByRun,
       Conclusion::Concluded,
       {"APROVADO PELO CONSELHO", "RESULTADO: APROVADO PELO CONSELHO", "RESULTADO: APROVADO PELO CONSELHO"}},
      {"left during the year", left, Conclusion::Left, {"", "RESULTADO: TRANSFERÊNCIA", ""}},
      {"concluded",
       concluded,
       Conclusion::Concluded,
       {"APROVADO PELO CONSELHO", "RESULTADO: APROVADO PELO CONSELHO", "RESULTADO: APROVADO PELO CONSELHO"}},
  };
  const QList<Decided> after = decidedPupils(scope, &error);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.what) + " " + c.pupil->pupil.rgm.toStdString());
    for (const Decided& d : after)
      if (d.pupil.rgm == c.pupil->pupil.rgm) EXPECT_EQ(d.year.kind, c.kind);
    for (int k = 0; k < 3; ++k) {
      const Paper& paper = kPapers[k];
      SCOPED_TRACE(paper.name);
      for (bool box : {false, true}) {
        SCOPED_TRACE(box ? "the form's council box ticked" : "the pupil's mark alone");
        EXPECT_EQ(paper.line(scope, c.pupil->pupil, 5, box), QString::fromUtf8(c.yearEnd[k]));
        // Before the recovery exams the line is the subjects' own, but the
        // council approves only a year the rule concludes.
        const QString before = paper.line(scope, c.pupil->pupil, 4, box);
        EXPECT_EQ(before.endsWith(kCouncil), c.kind == Conclusion::Concluded && !before.isEmpty())
            << before.toStdString();
      }
    }
  }
}

TEST(YearEndLines, ACouncilMarkApprovesOnlyAYearTheRuleConcludesOnTheDefaultDemoSchool) {
  compareTheCouncilMarks(uxa::demo::Size::Default);
}

TEST(YearEndLines, ACouncilMarkApprovesOnlyAYearTheRuleConcludesOnTheLargeDemoSchool) {
  compareTheCouncilMarks(uxa::demo::Size::Large);
}

// A pupil who concluded and left on 22/12, and one who left on 19/08, on the
// minutes with the cut-off typed before, in and after the school year.
void compareTheCutOffs(uxa::demo::Size size) {
  uxa::test::TestDatabase school(uxa::test::demoKey(size), uxa::test::demoFill(size));
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const uxa::core::Scope scope = uxa::test::workScope(school, "01", "2026");
  QString error;
  const QList<Decided> pupils = decidedPupils(scope, &error);
  ASSERT_FALSE(pupils.isEmpty()) << error.toStdString();
  // Two pupils of one turma who concluded, neither marked as leaving.
  const Decided *stays = nullptr, *goes = nullptr;
  for (const Decided& d : pupils) {
    if (!d.year.concluded() || d.pupil.tipo == "T" || d.pupil.chamada.isEmpty()) continue;
    if (!stays)
      stays = &d;
    else if (d.pupil.serie == stays->pupil.serie && d.pupil.turma == stays->pupil.turma) {
      goes = &d;
      break;
    }
  }
  ASSERT_TRUE(stays && goes);
  uxa::core::print::Selection selection;
  selection.choice = uxa::roster::Choice::Turma;
  selection.serie = stays->pupil.serie;
  selection.turma = stays->pupil.turma;
  const auto rowOf = [&](const QString& cutYear, const Decided* d) {
    uxa::documents::FinalMinutesRows rows;
    EXPECT_TRUE(uxa::documents::readFinalMinutes(scope, selection, cutYear, false, &rows, &error)) << error.toStdString();
    for (const uxa::documents::FinalMinutesPupil& p : rows.pupils)
      if (p.chamada == d->pupil.chamada) return std::make_pair(p.cells, int(rows.subjects.size()));
    ADD_FAILURE() << "no row for " << d->pupil.chamada.toStdString();
    return std::make_pair(QStringList(), 0);
  };
  const auto [concludedRow, subjects] = rowOf("2026", stays);
  ASSERT_EQ(concludedRow.value(subjects), "A");
  ASSERT_LT(subjects, uxa::documents::kFinalColumns - 1);

  const auto leave = [&](const Decided* d, const QDate& day) {
    EXPECT_TRUE(uxa::test::exec(school.db(),
                                "UPDATE UXADHIS SET HISTIPMAT = 'T', HISTRAN = ? WHERE HISNUMUNI = ? AND HISANOLET = ? "
                                "AND HISNUMMAT = ? AND HISNUMSER = ?",
                                {day, scope.unit, scope.year, d->pupil.rgm, d->pupil.serie}, &error))
        << error.toStdString();
  };
  leave(stays, QDate(2026, 12, 22));
  leave(goes, QDate(2026, 8, 19));
  QStringList leftRow(uxa::documents::kFinalColumns);
  for (int k = 0; k < subjects; ++k) leftRow[k] = "-";
  leftRow[uxa::documents::kFinalColumns - 1] = "T";
  for (const char* cut : {"2025", "2026", "2027", "2004"}) {
    SCOPED_TRACE(std::string("cut-off ") + cut);
    EXPECT_EQ(rowOf(cut, stays).first, concludedRow);
    EXPECT_EQ(rowOf(cut, goes).first, leftRow);
  }
}

TEST(YearEndLines, TheMinutesFollowTheRuleWhateverCutOffOnTheDefaultDemoSchool) {
  compareTheCutOffs(uxa::demo::Size::Default);
}

TEST(YearEndLines, TheMinutesFollowTheRuleWhateverCutOffOnTheLargeDemoSchool) {
  compareTheCutOffs(uxa::demo::Size::Large);
}

}  // namespace

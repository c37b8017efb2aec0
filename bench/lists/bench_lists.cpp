// List benchmarks on the large demo school: the class roll ("43 - Classes")
// of every class and the pupils' labels ("42 - Aluno") of every pupil of the
// busiest school year, read and built through the document table, every
// page written to one PDF, three ways, alternating round by round:
//   - as the list window's "all classes" choice runs them: one read per
//     unit, each in a reading run of its own;
//   - as the window runs them one selection per class (a secretary printing
//     class after class), each read on its own;
//   - in one reading run over the whole school (each statement prepared once,
//     the unit and its séries read once), the floor the window is held to.
// Goals, the first round: the whole school through the window's "all
// classes" under 1 s, and within 1.5 x the single reading run (medians, as
// the rounds alternate); one class's roll or labels through the window under
// 0.1 s on average, what a secretary waits for at each "Buscar" and preview;
// the window's reads make no write call (a list writes no database page).
// Run: build/bench/bench_lists [folder]  (a temporary folder by default; a
// folder that already holds the demo school is used as it is).
#include "bench/support/documentrun.h"
#include "lists/documents.h"

int main(int argc, char** argv) {
  using uxa::bench::Reading;
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  uxa::bench::Verdict verdict;
  uxa::bench::SchoolRounds rounds;
  constexpr double kGoalS = 1.0;
  if (!uxa::bench::runSchoolRounds(
          demoSchool, uxa::lists::registerListDocuments,
          {{"lista-classe", "class roll", QStringLiteral("1")}, {"etiqueta-aluno", "pupils' labels", QStringLiteral("1")}},
          QStringLiteral("listas.pdf"), "class rolls of every class and labels of every pupil",
          {{Reading::EachUnitAtOnce, kGoalS}, {Reading::EachClass, 0}, {Reading::OneRun, kGoalS}}, verdict, &rounds))
    return 1;
  const double floor = rounds.whole[Reading::OneRun].median();
  const double window = rounds.whole[Reading::EachUnitAtOnce].median();
  std::printf("the window's \"all classes\" against one reading run: %.2f x (medians %.0f / %.0f ms)\n",
              window / floor, window, floor);
  verdict.goal(QStringLiteral("the window's \"all classes\" against one reading run, medians"), window / floor, 1.5,
               QStringLiteral("x"));
  // A list only reads: the window's reads write no database page (each page
  // written waits for the disk, the database having forced writes).
  for (Reading window : {Reading::EachUnitAtOnce, Reading::EachClass})
    verdict.goal(QStringLiteral("write calls of the reads of %1, the most in a round")
                     .arg(QString::fromUtf8(uxa::bench::readingName(window))),
                 double(rounds.readWrites[window]), 0, QStringLiteral("calls"));
  const int reads = std::max(1, rounds.reads[Reading::EachClass]);
  verdict.goal(QStringLiteral("a class's list through the window, on average, first round"),
               rounds.whole[Reading::EachClass].first() / reads, 100);
  return verdict.exitCode();
}

// Student register benchmarks on the large demo school (about 2,000 pupils):
// the look-ups by number, name and surname, locating a pupil on the register's
// screen, and registering 500 new pupils through the save path (numbers drawn,
// pupil, family and enrolment written in one transaction each), every one
// read back. Goals (the first round): a look-up or a locate under 50 ms, a
// registration under 50 ms; the 500 registrations under 10 s in all.
// The save's cost must not grow with the school: --size huge runs the same on
// the school four times the large one.
// Run: build/bench/bench_registers [folder] [--size large|huge]  (a temporary folder by default).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/freeseats.h"
#include "core/shell/context.h"
#include "platform/db/connection.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "registers/studentform.h"
#include "registers/studentstore.h"

using uxa::bench::ms;
using uxa::bench::Stats;
using uxa::bench::stats;

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchoolOptions options;
  int kept = 1;  // the arguments but --size and its value
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") != 0) {
      argv[kept++] = argv[i];
    } else if (i + 1 == argc || !uxa::demo::parseSize(QString::fromLocal8Bit(argv[++i]), &options.size)) {
      return uxa::bench::fail(QStringLiteral("--size: large or huge"));
    }
  }
  uxa::bench::DemoSchool demoSchool(kept, argv);
  const QString dir = demoSchool.dir;
  if (!demoSchool.open(options)) return 1;
  const uxa::demo::Counts& counts = demoSchool.counts;
  std::printf("%s demo school created in %.0f ms: %d students, %d guardians, %d enrolments\n",
              qPrintable(uxa::demo::sizeName(options.size)), demoSchool.createMs, counts.students(),
              counts.guardians(), counts.enrolments());
  QSqlDatabase db = demoSchool.db;
  QElapsedTimer t;
  t.start();

  // The unit with the most pupils and its latest school year.
  QString unit = QStringLiteral("01");
  QString year = QStringLiteral("2026");
  {
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT ALUNUMUNI, COUNT(*) FROM UXADALU GROUP BY ALUNUMUNI ORDER BY 2 DESC")) &&
        q.next())
      unit = q.value(0).toString().trimmed();
    q.finish();
    const QVariant y = uxa::db::scalar(db, QStringLiteral("SELECT MAX(HISANOLET) FROM UXADHIS WHERE HISNUMUNI = ?"),
                                       {unit});
    if (y.isValid() && !y.isNull()) year = y.toString().trimmed();
  }
  QStringList rgms, names;
  {
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT ALUNUMMAT, ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ?"));
    q.addBindValue(unit);
    q.exec();
    while (q.next()) {
      rgms << q.value(0).toString().trimmed();
      names << q.value(1).toString().trimmed();
    }
    q.finish();
  }
  std::printf("unit %s, year %s: %lld students\n", qPrintable(unit), qPrintable(year), qint64(rgms.size()));
  uxa::bench::Verdict verdict;
  if (!verdict.check(!rgms.isEmpty(), QStringLiteral("unit %1 has no student").arg(unit))) return verdict.exitCode();

  QRandomGenerator rng(2026);
  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = unit;
  scope.year = year;
  scope.user = QStringLiteral("BENCH");
  constexpr int kRounds = 200;

  // Look-up by number, by the beginning of a name, and anywhere in the name.
  struct Search {
    const char* what;
    bool sobrenome;
    std::function<QString()> text;
  } searches[] = {
      {"look-up by number", false, [&] { return rgms[rng.bounded(int(rgms.size()))]; }},
      {"look-up by first name (prefix, 3 letters)", false,
       [&] { return names[rng.bounded(int(names.size()))].left(3); }},
      {"look-up by surname (anywhere, 4 letters)", true,
       [&] {
         const QString n = names[rng.bounded(int(names.size()))];
         const int space = n.lastIndexOf(QLatin1Char(' '));
         return n.mid(space + 1, 4);
       }},
  };
  for (const Search& s : searches) {
    std::vector<double> times;
    qint64 rows = 0;
    int empty = 0;
    for (int i = 0; i < kRounds; ++i) {
      uxa::db::RowSet found;
      const QString text = s.text();
      t.restart();
      uxa::roster::searchPupils(found, db, unit, {text, s.sobrenome, true});
      times.push_back(ms(t));
      rows += found.rowCount();
      // Every text is taken from a pupil of the unit: he is found.
      if (found.rowCount() == 0) ++empty;
    }
    const Stats st = stats(times);
    std::printf("%-45s %.2f ms the first round, median %.2f ms, p95 %.2f ms, max %.2f ms (%.1f rows on average)\n",
                s.what, times.front(), st.median, st.p95, st.max, double(rows) / kRounds);
    verdict.check(empty == 0, QStringLiteral("%1: %2 of %3 look-ups found nobody").arg(s.what).arg(empty).arg(kRounds));
    verdict.goal(QStringLiteral("%1, first round").arg(s.what), times.front(), 50);
  }

  // Type-ahead in the look-up's grid over the whole unit.
  {
    uxa::db::RowSet all;
    uxa::roster::searchPupils(all, db, unit, {QString(), true, true});
    std::vector<double> times;
    for (int i = 0; i < kRounds; ++i) {
      const QString prefix = names[rng.bounded(int(names.size()))].left(5);
      t.restart();
      all.locate(QStringLiteral("ALUNOMALU"), prefix, uxa::db::LocateOptions{true, true});
      times.push_back(ms(t));
    }
    const Stats st = stats(times);
    std::printf("%-45s median %.3f ms, p95 %.3f ms over %d names\n", "type-ahead in the look-up grid", st.median,
                st.p95, all.rowCount());
  }

  // Locating a pupil on the register's screen: the three loads, the photo
  // and the boxes filled.
  uxa::core::WorkingContext& wc = uxa::core::context();
  wc.connectionName = QStringLiteral("bench");
  wc.workDir = dir;
  wc.unitLabel = unit + QStringLiteral(" - ESCOLA");
  wc.year = year;
  wc.usuarioLogado = QStringLiteral("BENCH");
  wc.direitosUsuario = QString(120, QLatin1Char('S'));
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  {
    auto* form = new uxa::registers::TFrm_CadAluno_Unit(uxa::core::currentScope(), nullptr);
    auto* box = form->findChild<QLineEdit*>(QStringLiteral("Ed_Localizar"));
    std::vector<double> times;
    int notShown = 0;
    auto* name = form->findChild<QLineEdit*>(QStringLiteral("Ed_NOME"));
    for (int i = 0; i < kRounds; ++i) {
      const int n = rng.bounded(int(rgms.size()));
      box->setText(rgms[n]);
      t.restart();
      form->localizar();
      times.push_back(ms(t));
      if (name && name->text().trimmed() != names[n]) ++notShown;
      form->cancelar();
    }
    const Stats st = stats(times);
    std::printf("%-45s %.2f ms the first round, median %.2f ms, p95 %.2f ms, max %.2f ms\n",
                "locate a pupil on the register's screen", times.front(), st.median, st.p95, st.max);
    verdict.check(name != nullptr, QStringLiteral("the register's screen has no name box"));
    verdict.check(notShown == 0, QStringLiteral("locate: %1 of %2 pupils not shown with their name").arg(notShown).arg(kRounds));
    verdict.goal(QStringLiteral("locate, first round"), times.front(), 50);
    delete form;
  }

  // Registering 500 new pupils through the save path, each on a class
  // position that is free (a taken one would be refused).
  {
    QMap<QString, QList<uxa::bench::FreeSeat>> free;
    QString seatsError;
    if (!uxa::bench::freeSeats(db, unit, year, &free, &seatsError)) {
      std::fprintf(stderr, "free positions: %s\n", qPrintable(seatsError));
      return 1;
    }
    QList<uxa::bench::FreeSeat> seats;
    for (const auto& inSerie : free) seats += inSerie;
    if (seats.size() < 500) {
      std::fprintf(stderr, "only %lld free class positions for 500 pupils\n", static_cast<long long>(seats.size()));
      return 1;
    }
    std::vector<double> times;
    int failed = 0;
    QElapsedTimer all;
    all.start();
    for (int i = 0; i < 500; ++i) {
      uxa::registers::StudentEntry e;
      e.mode = uxa::registers::EntryMode::Inserting;
      e.tipoMatricula = QStringLiteral("N");
      e.aluno = {{"ALUNOMALU", QStringLiteral("ALUNO DE TESTE %1").arg(i)},
                 {"ALUTIPSEX", i % 2 ? "M" : "F"},
                 {"ALUNUM9S", "S"},
                 {"ALUDATNAS", "10/05/2016"},
                 {"ALUMAERES", "M"}};
      e.matricula = {{"HISNUMSER", seats.at(i).serie},
                     {"HISTIPTUR", seats.at(i).turma},
                     {"HISNUMCHA", seats.at(i).chamada},
                     {"HISTIPPER", "M"},
                     {"HISDATMAT", "01/02/2026"}};
      e.familia = {{"RESNOMPAI", QStringLiteral("PAI %1").arg(i)}, {"RESNOMMAE", QStringLiteral("MAE %1").arg(i)}};
      t.restart();
      const uxa::registers::StudentSaveResult r = uxa::registers::saveStudent(scope, e);
      times.push_back(ms(t));
      if (!r.saved()) ++failed;
    }
    const double total = ms(all);
    const Stats st = stats(times);
    std::printf("%-45s %.0f ms in all, %.2f ms the first, median %.2f ms, p95 %.2f ms, max %.2f ms per pupil, %d "
                "failed\n",
                "register 500 pupils (numbers + 3 rows each)", total, times.front(), st.median, st.p95, st.max, failed);
    // Read back: each pupil with his enrolment in the year.
    const int stored = uxa::db::scalar(db,
                                       QStringLiteral("SELECT COUNT(*) FROM UXADALU A JOIN UXADHIS H ON H.HISNUMUNI = "
                                                      "A.ALUNUMUNI AND H.HISNUMMAT = A.ALUNUMMAT AND H.HISANOLET = ? "
                                                      "WHERE A.ALUNUMUNI = ? AND A.ALUNOMALU STARTING WITH ?"),
                                       {year, unit, QStringLiteral("ALUNO DE TESTE ")})
                           .toInt();
    verdict.check(failed == 0, QStringLiteral("register: %1 of 500 saves failed").arg(failed));
    verdict.check(stored == 500, QStringLiteral("register: %1 of 500 pupils read back with their enrolment").arg(stored));
    verdict.goal(QStringLiteral("register one pupil, the first"), times.front(), 50);
    verdict.goal(QStringLiteral("register 500 pupils"), total / 1000, 10, QStringLiteral("s"));
  }

  db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("bench"));
  return verdict.exitCode();
}

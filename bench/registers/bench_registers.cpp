// Student register benchmarks on the large demo school (about 2,000 pupils):
// the look-ups by number, name and surname, locating a pupil on the register's
// screen, and registering 500 new pupils through the save path (numbers drawn,
// pupil, family and enrolment written in one transaction each).
// Run: build/bench/bench_registers [folder]  (a temporary folder by default).
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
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
  uxa::bench::DemoSchool demoSchool(argc, argv);
  const QString dir = demoSchool.dir;
  if (!demoSchool.open()) return 1;
  const uxa::demo::Counts& counts = demoSchool.counts;
  std::printf("large demo school created in %.0f ms: %d students, %d guardians, %d enrolments\n",
              demoSchool.createMs, counts.students(), counts.guardians(), counts.enrolments());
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
  if (rgms.isEmpty()) return 1;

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
    for (int i = 0; i < kRounds; ++i) {
      uxa::db::RowSet found;
      const QString text = s.text();
      t.restart();
      uxa::roster::searchPupils(found, db, unit, {text, s.sobrenome, true});
      times.push_back(ms(t));
      rows += found.rowCount();
    }
    const Stats st = stats(times);
    std::printf("%-45s median %.2f ms, p95 %.2f ms, max %.2f ms (%.1f rows on average)\n", s.what, st.median,
                st.p95, st.max, double(rows) / kRounds);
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
    for (int i = 0; i < kRounds; ++i) {
      box->setText(rgms[rng.bounded(int(rgms.size()))]);
      t.restart();
      form->localizar();
      times.push_back(ms(t));
      form->cancelar();
    }
    const Stats st = stats(times);
    std::printf("%-45s median %.2f ms, p95 %.2f ms, max %.2f ms\n", "locate a pupil on the register's screen",
                st.median, st.p95, st.max);
    delete form;
  }

  // Registering 500 new pupils through the save path.
  {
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
      e.matricula = {{"HISNUMSER", "1S"},
                     {"HISTIPTUR", QString(QChar('A' + i % 8))},
                     {"HISNUMCHA", QStringLiteral("%1").arg(1 + i % 60, 2, 10, QLatin1Char('0'))},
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
    std::printf("%-45s %.0f ms in all, median %.2f ms, p95 %.2f ms, max %.2f ms per pupil, %d failed\n",
                "register 500 pupils (numbers + 3 rows each)", total, st.median, st.p95, st.max, failed);
  }

  db = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("bench"));
  return 0;
}

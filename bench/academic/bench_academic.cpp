// Class grade entry benchmarks on the small demo school with a class of 50
// added: loading the class on the grade screen and saving its 50 grade rows
// (one transaction) through the screen's save path, and typing the whole
// class by key events (grade, Enter, recovery, Enter, absences, Enter for
// each of the 50 rolls).
// Run: build/bench/bench_academic [folder]  (a temporary folder by default).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "academic/gradeentryforms.h"
#include "core/shell/context.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "tools/demo/demo.h"

using uxa::bench::median;
using uxa::bench::ms;

namespace {



// Class 9Z A of 2026 in unit 01: 50 pupils and one subject in its grid.
bool addClass(QSqlDatabase db, QString* error) {
  using uxa::db::execute;
  if (!execute(db, QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '901', 'BANCADA')"),
               {}, error) ||
      !execute(db, QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                                  "VALUES ('01', '2026', '9Z', 'A', '1', '901')"),
               {}, error))
    return false;
  return uxa::bench::addPupils(db, 50, error);
}

// The grade screen on class 9Z A, subject 901, period 01, loaded.
uxa::academic::Tentra_med* openClass(double* loadMs) {
  auto* f = new uxa::academic::Tentra_med(uxa::core::currentScope(), nullptr);
  f->show();
  QApplication::setActiveWindow(f);
  f->findChild<QComboBox*>(QStringLiteral("CBSER"))->setEditText(QStringLiteral("9Z"));
  f->findChild<QComboBox*>(QStringLiteral("CBTUR"))->setEditText(QStringLiteral("A"));
  QElapsedTimer t;
  t.start();
  f->loadSubjects();
  f->findChild<QComboBox*>(QStringLiteral("cbmat"))->setCurrentIndex(0);
  f->load();
  if (loadMs) *loadMs = ms(t);
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  const QString dir = demoSchool.dir;
  QString error;
  if (!demoSchool.open({uxa::demo::Size::Small})) return 1;
  QSqlDatabase db = demoSchool.db;
  if (!addClass(db, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard(&messages);
  uxa::core::WorkingContext& wc = uxa::core::context();
  wc.connectionName = db.connectionName();
  wc.workDir = dir;
  wc.unitLabel = QStringLiteral("01 - ESCOLA");
  wc.year = QStringLiteral("2026");
  wc.usuarioLogado = QStringLiteral("BENCH");
  wc.direitosUsuario = QString(101, QLatin1Char('S'));

  // Load and save: every round changes all 50 grades, so 50 rows are written.
  constexpr int kRounds = 9;
  std::vector<double> loads, saves;
  for (int round = 0; round < kRounds; ++round) {
    double loadMs = 0;
    auto* f = openClass(&loadMs);
    loads.push_back(loadMs);
    for (int n = 1; n <= 50; ++n)
      f->findChild<QLineEdit*>(QStringLiteral("E%1").arg(n))->setText(QStringLiteral("%1,5").arg(round % 9 + 1));
    QElapsedTimer t;
    t.start();
    f->save();
    saves.push_back(ms(t));
    delete f;
  }
  const int rows = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM UXADMED WHERE MEDCODMAT = '901'")).toInt();
  std::printf("load a class of 50 on the grade screen: %.1f ms median of %d\n", median(loads), kRounds);
  std::printf("save its 50 grade rows through the screen (one transaction): %.1f ms median of %d (%d rows)\n",
              median(saves), kRounds, rows);

  // A whole class typed by keys: grade, Enter, recovery, Enter, absences, Enter.
  std::vector<double> typing;
  for (int round = 0; round < 5; ++round) {
    auto* f = openClass(nullptr);
    QElapsedTimer t;
    t.start();
    for (int n = 1; n <= 50; ++n) {
      for (const char* keys : {"7", "5", "2"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
    }
    typing.push_back(ms(t));
    const QString last = f->findChild<QLineEdit*>(QStringLiteral("F50"))->text();
    if (last != QLatin1String("2")) std::fprintf(stderr, "typing did not reach roll 50 (%s)\n", qPrintable(last));
    delete f;
  }
  std::printf("type a whole class by key events (50 x grade, Enter, recovery, Enter, absences, Enter): %.0f ms median of 5\n",
              median(typing));
  if (!messages.entries.isEmpty()) std::fprintf(stderr, "messages: %s\n", qPrintable(messages.texts().join('|')));
  return 0;
}

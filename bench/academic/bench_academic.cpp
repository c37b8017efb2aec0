// Class grade entry benchmarks on the large demo school's largest class of
// its last year (the one with the most pupils on the grade screen's 50
// rolls): loading the class on the grade screen, saving a new grade for every
// pupil through the screen's save path (one transaction), and typing the
// whole class by key events (grade, Enter, recovery, Enter, absences, Enter
// for each pupil). Fails when the screen refuses the class, shows any
// message, or a save leaves a pupil's grade unwritten.
// Run: build/bench/bench_academic [folder]  (a temporary folder by default;
// a folder that already holds the demo school is used as it is).
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTest>
#include <cstdio>
#include <vector>

#include "academic/gradeentryforms.h"
#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "core/shell/context.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

using uxa::bench::ms;

namespace {

struct GradeClass {
  QString unit, year, serie, turma;
  int pupils = 0;
};

// The class of the last year with the most pupils on rolls 1 to 50, among the
// séries the grade screen offers and the classes that have a grid.
GradeClass largestClass(QSqlDatabase db, QString* error) {
  GradeClass c;
  uxa::db::firstRow(
      db,
      QStringLiteral("SELECT H.HISNUMUNI, H.HISANOLET, H.HISNUMSER, H.HISTIPTUR, COUNT(*) FROM UXADHIS H "
                     "JOIN UXADCLA C ON C.CLANUMUNI = H.HISNUMUNI AND C.CLACODSER = H.HISNUMSER "
                     "WHERE H.HISANOLET = (SELECT MAX(PARDATLET) FROM UXADPAR) "
                     "AND C.CLACODGRA <> '0' AND C.CLACODGRA <> 'P' AND H.HISNUMCHA BETWEEN '01' AND '50' "
                     "AND EXISTS (SELECT 1 FROM UXADGRD G WHERE G.GRDNUMUNI = H.HISNUMUNI "
                     "AND G.GRDANOLET = H.HISANOLET AND G.GRDNUMSER = H.HISNUMSER AND G.GRDTIPTUR = H.HISTIPTUR) "
                     "GROUP BY H.HISNUMUNI, H.HISANOLET, H.HISNUMSER, H.HISTIPTUR ORDER BY 5 DESC, 1, 3, 4"),
      {},
      [&](const uxa::db::RowReader& r) {
        c = {r.text(0), r.text(1), r.text(2), r.text(3), int(r.value(4).toInt())};
      },
      error);
  return c;
}

// The grade screen on the class, its first subject and period "01", loaded.
uxa::academic::Tentra_med* openClass(const GradeClass& c, double* loadMs) {
  auto* f = new uxa::academic::Tentra_med(uxa::core::currentScope(), nullptr);
  f->show();
  QApplication::setActiveWindow(f);
  f->findChild<QComboBox*>(QStringLiteral("CBSER"))->setEditText(c.serie);
  f->findChild<QComboBox*>(QStringLiteral("CBTUR"))->setEditText(c.turma);
  QElapsedTimer t;
  t.start();
  f->loadSubjects();
  f->findChild<QComboBox*>(QStringLiteral("cbmat"))->setCurrentIndex(0);
  f->load();
  if (loadMs) *loadMs = ms(t);
  return f;
}

// The grade boxes the screen opened for typing, by roll.
QList<QLineEdit*> openBoxes(QWidget* form, const QString& prefix) {
  QList<QLineEdit*> boxes;
  for (int n = 1; n <= uxa::academic::Tentra_med::kRolls; ++n)
    if (auto* box = form->findChild<QLineEdit*>(prefix + QString::number(n)); box && box->isEnabled()) boxes << box;
  return boxes;
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QApplication app(argc, argv);
  uxa::bench::DemoSchool demoSchool(argc, argv);
  if (!demoSchool.openKept()) return 1;
  QSqlDatabase db = demoSchool.db;
  QString error;
  const GradeClass cls = largestClass(db, &error);
  if (cls.pupils == 0) return uxa::bench::fail(QStringLiteral("no class with a grid: ") + error);

  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard(&messages);
  uxa::core::WorkingContext& wc = uxa::core::context();
  wc.connectionName = db.connectionName();
  wc.workDir = demoSchool.dir;
  wc.unitLabel = cls.unit + QStringLiteral(" - ESCOLA");
  wc.year = cls.year;
  wc.usuarioLogado = QStringLiteral("BENCH");
  wc.direitosUsuario = QString(101, QLatin1Char('S'));
  const auto refused = [&](const QString& what) {
    return uxa::bench::fail(
        QStringLiteral("%1 (class %2 %3 of unit %4, %5): %6")
            .arg(what, cls.serie, cls.turma, cls.unit, cls.year, messages.texts().join(QLatin1Char('|'))));
  };

  // Load and save: every round gives each pupil a grade other than his own,
  // so every pupil's row is written.
  constexpr int kRounds = 9;
  uxa::bench::Rounds loads, saves;
  int pupils = 0;
  for (int round = 0; round < kRounds; ++round) {
    double loadMs = 0;
    auto* f = openClass(cls, &loadMs);
    loads.add(loadMs);
    const QList<QLineEdit*> boxes = openBoxes(f, QStringLiteral("E"));
    if (boxes.isEmpty() || !messages.entries.isEmpty()) return refused(QStringLiteral("the grade screen refused"));
    pupils = int(boxes.size());
    QStringList typed;
    for (QLineEdit* box : boxes) {
      typed << (box->text() == QLatin1String("7,5") ? QStringLiteral("8,5") : QStringLiteral("7,5"));
      box->setText(typed.last());
    }
    QElapsedTimer t;
    t.start();
    f->save();
    saves.add(ms(t));
    delete f;
    if (!messages.entries.isEmpty()) return refused(QStringLiteral("the save was refused"));
    // Each pupil's grade as stored now: the one typed.
    auto* check = openClass(cls, nullptr);
    const QList<QLineEdit*> saved = openBoxes(check, QStringLiteral("E"));
    int written = 0;
    for (int i = 0; i < saved.size() && i < typed.size(); ++i)
      if (saved[i]->text() == typed[i]) ++written;
    delete check;
    if (written != pupils) return refused(QStringLiteral("%1 of %2 grades saved").arg(written).arg(pupils));
  }
  std::printf("class %s %s of unit %s, %s (%d pupils on the grade screen)\n", qPrintable(cls.serie),
              qPrintable(cls.turma), qPrintable(cls.unit), qPrintable(cls.year), pupils);
  std::printf("load the class on the grade screen: %s (goal: under 1 s)\n", qPrintable(loads.text()));
  std::printf(
      "save its %d grade rows through the screen (one transaction): %s (every row written and read back; goal: "
      "under 50 ms)\n",
      pupils, qPrintable(saves.text()));

  // The whole class typed by keys: grade, Enter, recovery, Enter, absences,
  // Enter.
  uxa::bench::Rounds typing;
  for (int round = 0; round < 5; ++round) {
    auto* f = openClass(cls, nullptr);
    const QList<QLineEdit*> absences = openBoxes(f, QStringLiteral("F"));
    QElapsedTimer t;
    t.start();
    for (int n = 0; n < pupils; ++n)
      for (const char* keys : {"7", "5", "2"}) {
        QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(keys));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      }
    typing.add(ms(t));
    const QString last = absences.isEmpty() ? QString() : absences.last()->text();
    delete f;  // the typed values are left unsaved
    if (last != QLatin1String("2"))
      return refused(QStringLiteral("typing did not reach the last pupil (his absences read \"%1\")").arg(last));
  }
  std::printf(
      "type the whole class by key events (%d x grade, Enter, recovery, Enter, absences, Enter): %s (goal: under "
      "1 s)\n",
      pupils, qPrintable(typing.text()));
  if (!messages.entries.isEmpty()) return refused(QStringLiteral("the screen showed a message"));
  uxa::bench::Verdict verdict;
  verdict.goal(QStringLiteral("load of the class, first round"), loads.first(), 1000);
  verdict.goal(QStringLiteral("save of the class, first round"), saves.first(), 50);
  verdict.goal(QStringLiteral("the class typed by keys, first round"), typing.first(), 1000);
  return verdict.exitCode();
}

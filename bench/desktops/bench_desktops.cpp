// Four desktops saving at the same moment on the small demo school: 4 x 250
// pupils registered through the student save path, then 4 x 200 teachers
// added through the register's numbered save. Prints the time per save and
// how many saves failed (the goal: none).
// Run: build/bench/bench_desktops [host/port]  (embedded engine by default;
// with a server, ISC_USER and ISC_PASSWORD give its user).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMutex>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "core/forms/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/rowset.h"
#include "registers/studentstore.h"
#include "tests/support/desktops.h"
#include "tools/demo/demo.h"

namespace {

constexpr int kDesktops = 4;

struct Run {
  std::vector<double> ms;
  int failed = 0;
  QMutex mutex;
  void add(double t, bool ok) {
    QMutexLocker lock(&mutex);
    ms.push_back(t);
    if (!ok) ++failed;
  }
  void print(const char* what, double wallMs) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(ms.size() * q))]; };
    std::printf("%-34s %5zu saves  %3d failed  per save: median %6.1f ms  p95 %6.1f ms  max %7.1f ms  wall %6.0f ms\n",
                what, ms.size(), failed, at(0.5), at(0.95), ms.empty() ? 0.0 : ms.back(), wallMs);
  }
};

double since(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

uxa::registers::StudentEntry newPupil(const QString& name) {
  uxa::registers::StudentEntry e;
  e.mode = uxa::registers::EntryMode::Inserting;
  e.tipoMatricula = QStringLiteral("N");
  e.aluno = {{"ALUNOMALU", name}, {"ALUTIPSEX", "F"}, {"ALUNUM9S", "N"}, {"ALUDATNAS", "05/03/2015"}};
  e.matricula = {{"HISNUMSER", "1S"}, {"HISTIPTUR", "A"}, {"HISNUMCHA", "07"}, {"HISTIPPER", "M"}};
  e.familia = {{"RESNOMPAI", "JOSE " + name}, {"RESNOMMAE", "MARIA " + name}};
  return e;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir tmp;
  QString error;
  if (!uxa::demo::createDemoDatabase(tmp.path(), uxa::demo::Size::Small, uxa::demo::kDefaultSeed, &error)) {
    std::fprintf(stderr, "demo: %s\n", qPrintable(error));
    return 1;
  }
  uxa::db::ConnectionSettings settings;
  if (!uxa::db::readSettings(tmp.path(), &settings, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  if (argc > 1) settings.database = QString::fromLocal8Bit(argv[1]) + QLatin1Char(':') + settings.database;

  Run pupils;
  QElapsedTimer wall;
  wall.start();
  QStringList errors = uxa::test::runDesktops(settings, kDesktops, [&](QSqlDatabase db, int who) {
    uxa::core::Scope scope;
    scope.connectionName = db.connectionName();
    scope.unit = QStringLiteral("01");
    scope.year = QStringLiteral("2025");
    scope.user = QStringLiteral("USER%1").arg(who);
    for (int i = 0; i < 250; ++i) {
      QElapsedTimer t;
      t.start();
      const auto r = uxa::registers::saveStudent(scope, newPupil(QStringLiteral("BANCO %1 %2").arg(who).arg(i)));
      pupils.add(since(t), r.saved());
    }
    return QString();
  });
  pupils.print("4 desktops x 250 pupils", since(wall));

  Run teachers;
  wall.restart();
  errors += uxa::test::runDesktops(settings, kDesktops, [&](QSqlDatabase db, int who) {
    uxa::db::RowSet rows;
    QString err;
    if (!rows.open(db, QStringLiteral("SELECT * FROM UXADPRO WHERE PRONUMUNI = ?"), {QStringLiteral("02")}, &err))
      return err;
    rows.setUpdateTable(QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD")});
    const uxa::core::CodeNumbering numbering{QStringLiteral("PRONUMCOD"), 3, QStringLiteral("UXADPRO"),
                                             {QStringLiteral("PRONUMUNI")}, QString()};
    for (int i = 0; i < 200; ++i) {
      QElapsedTimer t;
      t.start();
      rows.append();
      rows.setValue(QStringLiteral("PRONUMUNI"), QStringLiteral("02"));
      rows.setValue(QStringLiteral("PRONOMPRO"), QStringLiteral("PROFESSOR %1-%2").arg(who).arg(i));
      const bool ok = uxa::core::saveWithNumbering(rows, numbering, true, &err) == uxa::core::NumberedSave::Saved;
      if (!ok) rows.cancelUpdates();
      teachers.add(since(t), ok);
    }
    return QString();
  });
  teachers.print("4 desktops x 200 teachers", since(wall));
  for (const QString& e : errors)
    if (!e.isEmpty()) std::fprintf(stderr, "%s\n", qPrintable(e));
  return pupils.failed + teachers.failed == 0 ? 0 : 2;
}

// Four desktops saving at the same moment on the small demo school: 4 x 250
// pupils registered through the student save path, each on a free class
// position of its own (the desktops in séries of their own, as secretaries
// at work on different classes), then 4 x 200 teachers added through the
// register's numbered save, three rounds. Prints the time per save, the wall
// time and how many saves failed, and counts each round's saves in the
// database. Then the four desktops race onto one free position at a time,
// many times: one save of each race goes through, the others are refused,
// and the database holds one pupil on each. Fails when a save failed or is
// missing, when a race left two pupils on a position or none, or when the
// first round's median save or wall time misses its goal.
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

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "bench/support/freeseats.h"
#include "core/forms/numbering.h"
#include "platform/db/connection.h"
#include "platform/db/rowset.h"
#include "registers/studentstore.h"
#include "academic/grademove.h"
#include "tests/support/desktops.h"
#include "tools/demo/demo.h"

namespace {

constexpr int kDesktops = 4;
constexpr int kPupils = 250;    // each desktop's
constexpr int kTeachers = 200;  // each desktop's
constexpr int kRounds = 3;
constexpr int kRaces = 40;      // the four desktops onto one position
// Goals from the figures on the development machine, quiet, embedded engine:
// 27 ms a pupil and 2.7 ms a teacher, the median; about 7 s and 0.6 s for a
// desktop's 250 pupils and 200 teachers one after the other. Four times
// those, for a busy machine; a private server (72 and 10 ms) stays within
// them too.
constexpr double kPupilGoalMs = 100;
constexpr double kTeacherGoalMs = 25;
constexpr double kPupilsWallGoalS = 30;
constexpr double kTeachersWallGoalS = 5;

struct Run {
  std::vector<double> ms;
  int failed = 0;
  QMutex mutex;
  void add(double t, bool ok) {
    QMutexLocker lock(&mutex);
    ms.push_back(t);
    if (!ok) ++failed;
  }
  double median() {
    std::sort(ms.begin(), ms.end());
    return uxa::bench::median(ms);
  }
  void print(const char* what, double wallMs) {
    std::sort(ms.begin(), ms.end());
    const auto at = [&](double q) { return ms.empty() ? 0.0 : ms[std::min(ms.size() - 1, size_t(ms.size() * q))]; };
    std::printf("%-34s %5zu saves  %3d failed  per save: median %6.1f ms  p95 %6.1f ms  max %7.1f ms  wall %6.0f ms\n",
                what, ms.size(), failed, at(0.5), at(0.95), ms.empty() ? 0.0 : ms.back(), wallMs);
  }
};

// The scope of desktop `who`, on that desktop's own connection.
uxa::core::Scope desktopScope(QSqlDatabase db, int who) {
  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = QStringLiteral("01");
  scope.year = QStringLiteral("2025");
  scope.user = QStringLiteral("USER%1").arg(who);
  return scope;
}

double since(const QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

uxa::registers::StudentEntry newPupil(const QString& name, const uxa::bench::FreeSeat& seat) {
  uxa::registers::StudentEntry e;
  e.mode = uxa::registers::EntryMode::Inserting;
  e.tipoMatricula = QStringLiteral("N");
  e.aluno = {{"ALUNOMALU", name}, {"ALUTIPSEX", "F"}, {"ALUNUM9S", "N"}, {"ALUDATNAS", "05/03/2015"}};
  e.matricula = {{"HISNUMSER", seat.serie}, {"HISTIPTUR", seat.turma}, {"HISNUMCHA", seat.chamada}, {"HISTIPPER", "M"}};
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

  // Three rounds; the goals hold for the first. Every save is counted in the
  // database after its round, on a connection of its own.
  uxa::bench::Verdict verdict;
  QSqlDatabase check = uxa::db::openDatabase(settings, QStringLiteral("readback"), &error);
  if (!check.isOpen()) return uxa::bench::fail(error);
  // The free positions of the year: séries dealt to the desktops in turn,
  // and a reserve for the races.
  QMap<QString, QList<uxa::bench::FreeSeat>> free;
  if (!uxa::bench::freeSeats(check, QStringLiteral("01"), QStringLiteral("2025"), &free, &error))
    return uxa::bench::fail(error);
  QList<uxa::bench::FreeSeat> seatsOf[kDesktops];
  QList<uxa::bench::FreeSeat> raceSeats;
  {
    int n = 0;
    for (const auto& inSerie : free) {
      if (n++ % (kDesktops + 1) == kDesktops) raceSeats += inSerie;
      else seatsOf[(n - 1) % (kDesktops + 1)] += inSerie;
    }
  }
  for (int who = 0; who < kDesktops; ++who)
    if (seatsOf[who].size() < kRounds * kPupils) return uxa::bench::fail(QStringLiteral("too few free class positions"));
  if (raceSeats.size() < kRaces) return uxa::bench::fail(QStringLiteral("too few free class positions for the races"));
  uxa::bench::Rounds pupilWalls, teacherWalls;
  for (int round = 1; round <= kRounds; ++round) {
    Run pupils;
    QElapsedTimer wall;
    wall.start();
    QStringList errors = uxa::test::runDesktops(settings, kDesktops, [&](QSqlDatabase db, int who) {
      const uxa::core::Scope scope = desktopScope(db, who);
      for (int i = 0; i < kPupils; ++i) {
        QElapsedTimer t;
        t.start();
        const auto r = uxa::registers::saveStudent(
            scope, newPupil(QStringLiteral("BANCO %1-%2 %3").arg(round).arg(who).arg(i),
                            seatsOf[who].at((round - 1) * kPupils + i)));
        pupils.add(since(t), r.saved());
      }
      return QString();
    });
    const double pupilsWall = since(wall);
    pupils.print("4 desktops x 250 pupils", pupilsWall);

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
      for (int i = 0; i < kTeachers; ++i) {
        QElapsedTimer t;
        t.start();
        rows.append();
        rows.setValue(QStringLiteral("PRONUMUNI"), QStringLiteral("02"));
        rows.setValue(QStringLiteral("PRONOMPRO"), QStringLiteral("PROFESSOR %1-%2-%3").arg(round).arg(who).arg(i));
        const bool ok = uxa::core::saveWithNumbering(rows, numbering, true, &err) == uxa::core::NumberedSave::Saved;
        if (!ok) rows.cancelUpdates();
        teachers.add(since(t), ok);
      }
      return QString();
    });
    const double teachersWall = since(wall);
    teachers.print("4 desktops x 200 teachers", teachersWall);
    for (const QString& e : errors)
      if (!e.isEmpty()) verdict.shortfall(e);

    const int storedPupils =
        uxa::db::scalar(check, QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU STARTING WITH ?"),
                        {QStringLiteral("BANCO %1-").arg(round)})
            .toInt();
    const int storedTeachers =
        uxa::db::scalar(check,
                        QStringLiteral("SELECT COUNT(*) FROM UXADPRO WHERE PRONUMUNI = '02' AND PRONOMPRO STARTING WITH ?"),
                        {QStringLiteral("PROFESSOR %1-").arg(round)})
            .toInt();
    std::printf("round %d read back: %d of %d pupils, %d of %d teachers\n", round, storedPupils, kDesktops * kPupils,
                storedTeachers, kDesktops * kTeachers);
    verdict.check(pupils.failed == 0 && teachers.failed == 0,
                  QStringLiteral("round %1: %2 pupil and %3 teacher saves failed").arg(round).arg(pupils.failed).arg(teachers.failed));
    verdict.check(storedPupils == kDesktops * kPupils && storedTeachers == kDesktops * kTeachers,
                  QStringLiteral("round %1: %2 pupils and %3 teachers in the database")
                      .arg(round).arg(storedPupils).arg(storedTeachers));
    // The register's codes have three digits: the round's teachers go, so
    // that the next round numbers from where the first did.
    if (!uxa::db::execute(check, QStringLiteral("DELETE FROM UXADPRO WHERE PRONUMUNI = '02' AND PRONOMPRO STARTING WITH ?"),
                          {QStringLiteral("PROFESSOR %1-").arg(round)}, &error))
      return uxa::bench::fail(error);
    pupilWalls.add(pupilsWall);
    teacherWalls.add(teachersWall);
    if (round == 1) {
      verdict.goal(QStringLiteral("pupil save, median, first round"), pupils.median(), kPupilGoalMs);
      verdict.goal(QStringLiteral("teacher save, median, first round"), teachers.median(), kTeacherGoalMs);
    }
  }
  // The races: four new pupils onto one free position at the same moment.
  {
    Run saves;
    int won = 0, refused = 0, other = 0, onePupil = 0;
    QMutex counting;
    for (int race = 0; race < kRaces; ++race) {
      const uxa::bench::FreeSeat& seat = raceSeats.at(race);
      const QStringList errors = uxa::test::runDesktops(settings, kDesktops, [&](QSqlDatabase db, int who) {
        const uxa::core::Scope scope = desktopScope(db, who);
        QElapsedTimer t;
        t.start();
        const auto r = uxa::registers::saveStudent(
            scope, newPupil(QStringLiteral("CORRIDA %1-%2").arg(race).arg(who), seat));
        saves.add(since(t), true);
        QMutexLocker lock(&counting);
        if (r.saved()) ++won;
        else if (r.message == uxa::academic::targetTakenMessage()) ++refused;
        else ++other;
        return r.saved() || r.message == uxa::academic::targetTakenMessage() ? QString() : r.message;
      });
      for (const QString& e : errors)
        if (!e.isEmpty()) verdict.shortfall(QStringLiteral("race %1: %2").arg(race).arg(e));
      const int holders =
          uxa::db::scalar(check,
                          QStringLiteral("SELECT COUNT(*) FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2025' "
                                         "AND HISNUMSER = ? AND HISTIPTUR = ? AND HISNUMCHA = ?"),
                          {seat.serie, seat.turma, seat.chamada})
              .toInt();
      if (holders == 1) ++onePupil;
    }
    saves.print("4 desktops onto one position", 0);
    std::printf("races onto one position: %d, %d saved, %d refused as taken, %d other answers; %d of %d positions "
                "hold one pupil\n",
                kRaces, won, refused, other, onePupil, kRaces);
    verdict.check(won == kRaces && refused == kRaces * (kDesktops - 1) && onePupil == kRaces,
                  QStringLiteral("races: %1 saved and %2 refused of %3, %4 positions with one pupil")
                      .arg(won).arg(refused).arg(kRaces * kDesktops).arg(onePupil));
  }
  std::printf("4 desktops x 250 pupils, wall: %s\n", qPrintable(pupilWalls.text()));
  std::printf("4 desktops x 200 teachers, wall: %s\n", qPrintable(teacherWalls.text()));
  verdict.goal(QStringLiteral("4 desktops x 250 pupils, wall, first round"), pupilWalls.first() / 1000,
               kPupilsWallGoalS, QStringLiteral("s"));
  verdict.goal(QStringLiteral("4 desktops x 200 teachers, wall, first round"), teacherWalls.first() / 1000,
               kTeachersWallGoalS, QStringLiteral("s"));
  check = QSqlDatabase();
  uxa::db::closeDatabase(QStringLiteral("readback"));
  return verdict.exitCode();
}

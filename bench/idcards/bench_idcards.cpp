// The student ID cards on the large demo school (year 2026, both units),
// each run in a process of its own so that its peak memory is its own:
//   - every pupil's card, série by série, to the page model the preview
//     shows, without photographs (goal: under 1 s) and with a photograph of
//     300 x 400 for every pupil in the working folder (goal: under 10 s);
//   - a série of 24 pupils with phone photographs of 4000 x 3000 (goals:
//     under 1 s, under 200 MB of memory at most).
// Each phase runs three rounds; the time goals hold for the first.
// The bench writes the photographs it uses, each size in a folder of its own
// (a small one for every student of the school, as a school's folder holds
// them), and adds the série of 24 pupils ("9Z") to the school once. A run that
// prints fewer cards than pupils, finds fewer photographs than it wrote or
// goes over its goal exits with 1.
//
// Usage: bench_idcards [dir]   (dir keeps the demo school and the
// photographs for the next run; bench_idcards dir --school-without,
// --school-with or --phone runs that phase alone on a prepared dir)
#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <cstdio>

#include "bench/support/benchstats.h"
#include "bench/support/demoschool.h"
#include "core/print/selection.h"
#include "platform/db/sql.h"
#include "utilities/idcards.h"

using uxa::bench::ms;
using uxa::core::print::Choice;

namespace {

const QString kYear = QStringLiteral("2026");
const QStringList kUnits = {QStringLiteral("01"), QStringLiteral("02")};
const QString kSmallPhotos = QStringLiteral("fotos-300x400");
const QString kPhonePhotos = QStringLiteral("fotos-4000x3000");
const QString kNoPhotos = QStringLiteral("sem-fotos");
const QString kPhoneSerie = QStringLiteral("9Z");
constexpr int kPhonePupils = 24;
constexpr double kSchoolGoalMs = 10000;
constexpr double kPhoneGoalMb = 200;

double peakMb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_maxrss) / 1024;  // kilobytes on Linux
}

// A photograph that costs what a real one costs to decode: no flat colour.
QImage photograph(const QSize& size, int seed) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 120, 230));
  gradient.setColorAt(1, QColor::fromHsv(seed * 91 % 360, 200, 90));
  painter.fillRect(image.rect(), gradient);
  painter.setBrush(QColor(240, 200, 170));
  painter.drawEllipse(QRectF(size.width() * 0.25, size.height() * 0.15, size.width() * 0.5, size.height() * 0.55));
  return image;
}

QString photoPath(const QString& folder, const QString& rgm) {
  return QDir(folder).filePath(QStringLiteral("F%1.JPG").arg(rgm));
}

// Writes a photograph for every number into `folder` (kept from an earlier
// run when it is there); the count written, or -1.
int writePhotos(const QString& folder, const QStringList& numbers, const QSize& size) {
  QDir().mkpath(folder);
  int seed = 0;
  for (const QString& rgm : numbers) {
    const QString path = photoPath(folder, rgm);
    if (!QFile::exists(path) && !photograph(size, ++seed).save(path, "JPG", 85)) return -1;
  }
  return int(numbers.size());
}

uxa::core::Scope scopeOf(const QSqlDatabase& db, const QString& unit, const QString& workDir) {
  uxa::core::Scope s = uxa::bench::schoolScope(db, unit, kYear);
  s.workDir = workDir;
  s.today = QDate(2026, 3, 1);
  return s;
}

// The numbers of the pupils of the year that get a card (not transferred, in
// a série their unit lists), of one série or of the whole school.
bool pupilNumbers(const QSqlDatabase& db, const QString& serie, QStringList* numbers, QString* error) {
  QString sql = QStringLiteral(
      "SELECT H.HISNUMMAT FROM UXADHIS H JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND "
      "A.ALUNUMMAT = H.HISNUMMAT JOIN UXADCLA C ON C.CLANUMUNI = H.HISNUMUNI AND C.CLACODSER = H.HISNUMSER "
      "WHERE H.HISANOLET = ? AND (H.HISTIPMAT IS NULL OR H.HISTIPMAT <> ?)");
  QVariantList values{kYear, QStringLiteral("T")};
  if (!serie.isEmpty()) {
    sql += QStringLiteral(" AND H.HISNUMSER = ?");
    values << serie;
  }
  return uxa::db::forEachRow(db, sql, values, [&](const uxa::db::RowReader& r) { *numbers << r.text(0); }, error);
}

// The série of 24 pupils of unit 01 that the phone photographs belong to.
bool addPhoneSerie(QSqlDatabase db, QString* error) {
  const QVariant listed = uxa::db::scalar(
      db, QStringLiteral("SELECT COUNT(*) FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = ?"), {kPhoneSerie}, error);
  if (!listed.isValid()) return false;
  if (listed.toInt() > 0) return true;
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLADESSER2, CLANUMSEQ) "
                                         "VALUES ('01', ?, 'FOTOS', 'FOTOS', 99)"),
                          {kPhoneSerie}, error) &&
         uxa::bench::addPupils(db, kPhonePupils, error);
}

struct Run {
  int pupils = 0;
  int cards = 0;
  int pages = 0;
  int photos = 0;
  double readMs = 0;
  double pagesMs = 0;
};

// The cards of every série of both units (or of one série of unit 01),
// read with the photographs of `folder`, then laid out as the preview shows them.
bool runCards(const QSqlDatabase& db, const QString& folder, const QString& onlySerie, Run* run, QString* error) {
  QElapsedTimer t;
  t.start();
  uxa::utilities::IdCards all;
  for (const QString& unit : kUnits) {
    const uxa::core::Scope scope = scopeOf(db, unit, folder);
    QStringList series;
    if (!onlySerie.isEmpty())
      series << onlySerie;
    else if (!uxa::core::print::readSeries(scope, uxa::core::print::SerieList::All, &series, error))
      return false;
    for (const QString& serie : series) {
      uxa::core::print::Selection selection;
      selection.choice = Choice::Serie;
      selection.serie = serie;
      uxa::utilities::IdCards part;
      if (!uxa::utilities::readIdCards(scope, selection, QStringLiteral("31/12/2026"), &part, error)) return false;
      if (all.cards.isEmpty()) all = part;
      else all.cards += part.cards;
    }
    if (!onlySerie.isEmpty()) break;
  }
  run->readMs = ms(t);
  for (const uxa::utilities::IdCard& card : all.cards) run->photos += card.foto.isNull() ? 0 : 1;
  run->cards = int(all.cards.size());
  run->pages = uxa::utilities::buildIdCards(all, QDate(2026, 3, 1)).render().pageCount();
  run->pagesMs = ms(t) - run->readMs;
  return true;
}

// A run in a process of its own: its switch, its working folder, what it
// is and its time goal for the first round.
struct Phase {
  const char* option;
  QString folder;
  const char* what;
  QString serie;  // empty: the whole school
  double goalMs;
};

// The whole school without photographs is read and laid out in about 0.2 s
// quiet; 1 s leaves room for a busy machine. With photographs the decoding
// takes about 2 s; the phone série 0.15 s.
const Phase kPhases[] = {
    {"--school-without", kNoPhotos, "the whole school without photographs", QString(), 1000},
    {"--school-with", kSmallPhotos, "the whole school with photographs of 300 x 400", QString(), kSchoolGoalMs},
    {"--phone", kPhonePhotos, "a série with phone photographs of 4000 x 3000", kPhoneSerie, 1000},
};

constexpr int kRounds = 3;

int runPhase(int argc, char** argv, const Phase& phase) {
  uxa::bench::DemoSchool school(argc, argv);
  if (!school.open({uxa::demo::Size::Large, /*keepExisting=*/true})) return 1;
  const QString folder = QDir(school.dir).filePath(phase.folder);
  const int inFolder = int(QDir(folder).entryList({QStringLiteral("F*.JPG")}, QDir::Files).size());
  QString error;
  QStringList numbers;
  if (!pupilNumbers(school.db, phase.serie, &numbers, &error)) return uxa::bench::fail(error);
  // The photographs written for the pupils that get a card.
  int written = 0;
  for (const QString& rgm : numbers) written += QFile::exists(photoPath(folder, rgm)) ? 1 : 0;
  uxa::bench::Verdict verdict;
  uxa::bench::Rounds rounds;
  for (int round = 1; round <= kRounds; ++round) {
    Run run;
    if (!runCards(school.db, folder, phase.serie, &run, &error)) return uxa::bench::fail(error);
    run.pupils = int(numbers.size());
    rounds.add(run.readMs + run.pagesMs);
    std::printf("ID cards of %s, round %d: %d pupils, %d cards, %d pages, %d of their %d photographs found (%d in "
                "the folder); %.2f s (read %.2f s, pages %.2f s)\n",
                phase.what, round, run.pupils, run.cards, run.pages, run.photos, written, inFolder,
                (run.readMs + run.pagesMs) / 1000, run.readMs / 1000, run.pagesMs / 1000);
    verdict.check(run.pupils > 0 && run.cards >= run.pupils && run.pages >= run.cards,
                  QStringLiteral("round %1: %2 cards on %3 pages for %4 pupils")
                      .arg(round).arg(run.cards).arg(run.pages).arg(run.pupils));
    verdict.check(run.photos >= written,
                  QStringLiteral("round %1: %2 photographs found of %3 written").arg(round).arg(run.photos).arg(written));
  }
  const double peak = peakMb();
  std::printf("ID cards of %s: %s; %.0f MB of memory at most\n", phase.what, qPrintable(rounds.text()), peak);
  if (phase.folder == kPhonePhotos) {
    verdict.check(written == kPhonePupils,
                  QStringLiteral("%1 phone photographs of %2 written").arg(written).arg(kPhonePupils));
    verdict.goal(QStringLiteral("memory of the phone série"), peak, kPhoneGoalMb, QStringLiteral("MB"));
  }
  if (phase.folder == kSmallPhotos) verdict.check(written > 0, QStringLiteral("no photograph of 300 x 400 written"));
  verdict.goal(QStringLiteral("ID cards of %1, first round").arg(QString::fromUtf8(phase.what)), rounds.first() / 1000,
               phase.goalMs / 1000, QStringLiteral("s"));
  return verdict.exitCode();
}

}  // namespace

int main(int argc, char** argv) {
  uxa::bench::offscreenByDefault();
  QGuiApplication app(argc, argv);
  if (argc > 2)
    for (const Phase& phase : kPhases)
      if (QByteArray(argv[2]) == phase.option) return runPhase(argc, argv, phase);

  // Prepare the school and the photographs, then hand the database over to
  // one process per phase (the embedded engine lets one process open it).
  uxa::bench::DemoSchool school(argc, argv);
  if (!school.open({uxa::demo::Size::Large, /*keepExisting=*/true})) return 1;
  QString error;
  QStringList everyone, phonePupils;
  const auto addNumber = [&everyone](const uxa::db::RowReader& r) { everyone << r.text(0); };
  if (!addPhoneSerie(school.db, &error) ||
      !uxa::db::forEachRow(school.db, QStringLiteral("SELECT DISTINCT ALUNUMMAT FROM UXADALU"), {}, addNumber, &error) ||
      !pupilNumbers(school.db, kPhoneSerie, &phonePupils, &error)) {
    std::fprintf(stderr, "%s\n", qPrintable(error));
    return 1;
  }
  QElapsedTimer t;
  t.start();
  const QDir dir(school.dir);
  QDir().mkpath(dir.filePath(kNoPhotos));
  if (writePhotos(dir.filePath(kSmallPhotos), everyone, QSize(300, 400)) < 0 ||
      writePhotos(dir.filePath(kPhonePhotos), phonePupils, QSize(4000, 3000)) < 0) {
    std::fprintf(stderr, "could not write the photographs in %s\n", qPrintable(school.dir));
    return 1;
  }
  std::printf("photographs: %d of 300 x 400 (every student of the school), %d of 4000 x 3000 (%.1f s to write "
              "those missing)\n",
              int(everyone.size()), int(phonePupils.size()), ms(t) / 1000);
  std::fflush(stdout);
  school.db.close();
  school.db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("bench"));

  int failed = 0;
  for (const Phase& phase : kPhases) {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedChannels);
    child.start(app.applicationFilePath(), {school.dir, QString::fromLatin1(phase.option)});
    if (!child.waitForFinished(-1) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0) ++failed;
  }
  return failed == 0 ? 0 : 1;
}

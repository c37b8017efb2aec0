// uxa-demo: creates the demo school database in a folder.
//   uxa-demo --size small|default|large|huge --dir DIR [--seed N] [--force]
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

#include "tools/demo/demo.h"

// Exit codes are 2 for a bad argument, 1 when the old database cannot be replaced or generation
// fails, and 0 on success with a report of the rows written.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("uxa-demo"));
  QTextStream out(stdout);
  QTextStream err(stderr);

  QCommandLineParser parser;
  parser.setApplicationDescription(
      QStringLiteral("Creates the demo school database (uxa.fdb, caminho.txt, uxa.ini) in a folder."));
  parser.addHelpOption();
  const QCommandLineOption sizeOption(QStringLiteral("size"),
                                      QStringLiteral("small, default, large or huge (the large school four times over)."),
                                      QStringLiteral("size"), QStringLiteral("default"));
  const QCommandLineOption dirOption(QStringLiteral("dir"), QStringLiteral("Folder of the database."),
                                     QStringLiteral("dir"));
  const QCommandLineOption seedOption(QStringLiteral("seed"), QStringLiteral("Seed of the random data."),
                                      QStringLiteral("n"), QString::number(uxa::demo::kDefaultSeed));
  const QCommandLineOption forceOption(QStringLiteral("force"),
                                       QStringLiteral("Replace an existing uxa.fdb in the folder."));
  parser.addOptions({sizeOption, dirOption, seedOption, forceOption});
  // Handles --help and exits there, and also ends the program on unknown options or a missing
  // option value.
  parser.process(app);

  uxa::demo::Size size;
  // With no --size the option's default "default" is parsed, giving Size::Default.
  if (!uxa::demo::parseSize(parser.value(sizeOption), &size)) {
    err << "uxa-demo: unknown size \"" << parser.value(sizeOption) << "\" (small, default, large or huge)\n";
    return 2;
  }
  // --dir has no default, and an explicit empty value such as --dir "" is refused as well.
  if (!parser.isSet(dirOption) || parser.value(dirOption).isEmpty()) {
    err << "uxa-demo: --dir is required\n";
    return 2;
  }
  bool seedOk = false;
  // toUInt fails on text, negative numbers and anything above 4294967295, so "-1" or "4294967296"
  // end the program with code 2.
  const quint32 seed = parser.value(seedOption).toUInt(&seedOk);
  if (!seedOk) {
    err << "uxa-demo: the seed must be a whole number from 0 to 4294967295\n";
    return 2;
  }

  // Relative folders resolve against the current working directory, so the report shows absolute
  // paths.
  const QString dir = QFileInfo(parser.value(dirOption)).absoluteFilePath();
  const QString database = QDir(dir).absoluteFilePath(QStringLiteral("uxa.fdb"));
  // createDemoDatabase refuses an existing uxa.fdb, so --force must delete it first. Only the
  // database file is removed here.
  if (QFileInfo::exists(database)) {
    if (!parser.isSet(forceOption)) {
      err << "uxa-demo: " << database << " already exists (use --force to replace it)\n";
      return 1;
    }
    if (!QFile::remove(database)) {
      err << "uxa-demo: cannot remove " << database << "\n";
      return 1;
    }
  }

  // Times only the creation and filling of the database, not the argument checks or the removal.
  QElapsedTimer timer;
  timer.start();
  QString error;
  uxa::demo::Counts counts;
  if (!uxa::demo::createDemoDatabase(dir, size, seed, &error, &counts)) {
    err << "uxa-demo: " << error << "\n";
    return 1;
  }
  const qint64 ms = timer.elapsed();

  out << "Demo school (" << uxa::demo::sizeName(size) << ", seed " << seed << ") created in " << dir << "\n";
  out << "  database  " << database << "\n";
  out << "  students " << counts.students() << ", guardians " << counts.guardians() << ", enrolments "
      << counts.enrolments() << ", grades " << counts.grades() << "\n";
  // QMap yields its keys sorted, so tables print in name order. leftJustified pads names to ten
  // characters and does not cut longer ones.
  for (auto it = counts.rows.constBegin(); it != counts.rows.constEnd(); ++it)
    out << "  " << it.key().leftJustified(10) << QString::number(it.value()).rightJustified(8) << "\n";
  out << "  total     " << QString::number(counts.total()).rightJustified(8) << " rows in " << ms << " ms\n";
  return 0;
}

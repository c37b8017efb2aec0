// Golden pages: every document of the table is rendered on the small demo
// school with a fixed print date and its page dump compared with
// tests/golden/<document>.txt. After a deliberate change to a document, run
// this test with UXA_UPDATE_GOLDEN=1 to rewrite the files, and review their
// diff in the commit. Page 1 of each document is also written to
// <build>/pages/<document>.png to look at.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <functional>
#include <memory>

#include "core/admin/reportcard.h"
#include "core/admin/runlog.h"
#include "core/admin/teachers.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "platform/report/pagedump.h"
#include "platform/textprint/textoutput.h"
#include "registers/occurrencereport.h"
#include "tests/support/testdatabase.h"
#include "tools/demo/demo.h"

namespace {

// Documents print the day they are made: every golden page is made on this one.
const QDate kPrintDate(2026, 12, 1);

// A rendered document: its pages and their dump.
struct Rendered {
  uxa::report::Document pages;
  QString dump;
  QString error;
};

Rendered textPages(const uxa::textprint::TextDocument& doc) {
  return {uxa::textprint::toPageModel(doc), uxa::textprint::dumpText(doc), QString()};
}

Rendered failed(const QString& error) { return {{}, QString(), error}; }

Rendered occurrenceTypes(QSqlDatabase db) {
  uxa::db::RowSet rows;
  QString error;
  if (!rows.open(db, QStringLiteral("SELECT * FROM UXADOCO WHERE UNIDADE = ? ORDER BY OCONUMCOD"),
                 {QStringLiteral("01")}, &error))
    return failed(error);
  uxa::registers::OccurrenceReport report(rows);
  report.report().setPrintTime(QDateTime(kPrintDate, QTime(9, 30)));
  uxa::report::Document doc = report.render();
  const QString dump = uxa::report::dumpDocument(doc);
  return {std::move(doc), dump, QString()};
}

// The report card of the student at a class position of unit 01.
Rendered reportCard(QSqlDatabase db, const QString& year, const QString& serie, const QString& turma,
                    const QString& chamada) {
  QString name, error;
  if (!uxa::db::forEachRow(
          db,
          QStringLiteral("SELECT A.ALUNOMALU FROM UXADHIS H "
                         "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                         "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND H.HISNUMSER = ? AND H.HISTIPTUR = ? "
                         "AND H.HISNUMCHA = ?"),
          {QStringLiteral("01"), year, serie, turma, chamada},
          [&](const uxa::db::RowReader& r) { name = r.text(0); }, &error))
    return failed(error);
  if (name.isEmpty()) return failed(QStringLiteral("no student at that class position"));
  QList<uxa::core::BoletimRow> rows;
  if (!uxa::core::readBoletimRows(db, QStringLiteral("01"), year, serie, turma, chamada, &rows, &error))
    return failed(error);
  return textPages(uxa::core::boletimDocument(year, serie, turma, chamada, name, rows));
}

// A finished year with recovery grades above the grade and a bimester left at 0.
Rendered reportCardFinishedYear(QSqlDatabase db) {
  return reportCard(db, QStringLiteral("2025"), QStringLiteral("1C"), QStringLiteral("A"), QStringLiteral("02"));
}

// The current year, part of the bimesters given, one of them left at 0.
Rendered reportCardCurrentYear(QSqlDatabase db) {
  return reportCard(db, QStringLiteral("2026"), QStringLiteral("1C"), QStringLiteral("A"), QStringLiteral("01"));
}

Rendered protocolList(QSqlDatabase db) {
  QList<uxa::core::ProtocolRow> rows;
  QString error;
  if (!uxa::core::readProtocol(db, QStringLiteral("01"), QStringLiteral("2026"), QStringLiteral("01"), &rows,
                               &error))
    return failed(error);
  return textPages(uxa::core::protocolDocument(QStringLiteral("2026"), QStringLiteral("01"), kPrintDate, rows));
}

Rendered runLog(QSqlDatabase db) {
  QStringList lines;
  QString error;
  if (!uxa::core::runLogLines(db, QStringLiteral("01"), QStringLiteral("ADMINISTRADOR"), QDate(2026, 11, 1),
                              QDate(2026, 12, 31), &lines, &error))
    return failed(error);
  return textPages(uxa::core::runLogDocument(lines));
}

struct GoldenCase {
  const char* document;  // the golden file's name, without ".txt"
  std::function<Rendered(QSqlDatabase)> render;
};

// Every document of the program has its row here.
const GoldenCase kDocuments[] = {
    {"occurrence-types", occurrenceTypes},
    {"report-card-text", reportCardFinishedYear},
    {"report-card-text-current-year", reportCardCurrentYear},
    {"teacher-protocol", protocolList},
    {"run-log", runLog},
};

bool fillDemo(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, uxa::demo::Size::Small, uxa::demo::kDefaultSeed, error);
}

QString readFile(const QString& path, bool* found) {
  QFile file(path);
  *found = file.open(QIODevice::ReadOnly);
  return *found ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

// Where the two texts part: the first line that differs, both versions.
std::string firstDifference(const QString& expected, const QString& actual) {
  const QStringList a = expected.split(QLatin1Char('\n'));
  const QStringList b = actual.split(QLatin1Char('\n'));
  for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QString x = i < a.size() ? a[i] : QStringLiteral("<end>");
    const QString y = i < b.size() ? b[i] : QStringLiteral("<end>");
    if (x != y)
      return QStringLiteral("line %1\n  golden: %2\n  now:    %3").arg(i + 1).arg(x, y).toStdString();
  }
  return "no difference";
}

class GoldenPages : public ::testing::TestWithParam<GoldenCase> {
 protected:
  static void SetUpTestSuite() {
    school_ = new uxa::test::TestDatabase(
        uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed), fillDemo);
  }
  static void TearDownTestSuite() {
    delete school_;
    school_ = nullptr;
  }
  static uxa::test::TestDatabase* school_;
};

uxa::test::TestDatabase* GoldenPages::school_ = nullptr;

}  // namespace

TEST_P(GoldenPages, MatchTheReviewedDump) {
  ASSERT_TRUE(school_->ok()) << school_->error().toStdString();
  const GoldenCase& c = GetParam();
  const Rendered rendered = c.render(school_->db());
  ASSERT_TRUE(rendered.error.isEmpty()) << rendered.error.toStdString();
  ASSERT_GT(rendered.pages.pageCount(), 0);

  QDir().mkpath(QStringLiteral(UXA_PAGES_DIR));
  const QString png = QStringLiteral(UXA_PAGES_DIR "/%1.png").arg(QLatin1String(c.document));
  EXPECT_TRUE(uxa::report::savePagePng(rendered.pages, 0, png)) << png.toStdString();

  const QString golden = QStringLiteral(UXA_GOLDEN_DIR "/%1.txt").arg(QLatin1String(c.document));
  if (qEnvironmentVariableIntValue("UXA_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(writeFile(golden, rendered.dump)) << golden.toStdString();
    return;
  }
  bool found = false;
  const QString expected = readFile(golden, &found);
  ASSERT_TRUE(found) << golden.toStdString() << " is missing: run with UXA_UPDATE_GOLDEN=1 and review it";
  EXPECT_TRUE(expected == rendered.dump) << c.document << ": " << firstDifference(expected, rendered.dump);
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenPages, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return QString::fromLatin1(info.param.document).remove(QLatin1Char('-')).toStdString();
                         });

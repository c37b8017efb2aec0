// Pages kept in a spool on disk: the same pages as the page model in memory,
// item by item, in the PDF and in the preview.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>
#include <functional>

#include "platform/report/output.h"
#include "platform/report/pagedump.h"
#include "platform/report/pagespool.h"
#include "platform/report/preview.h"
#include "platform/report/report.h"
#include "tests/platform/report/gtest_qt.h"
#include "tests/support/smalldisk.h"

using namespace uxa::report;

namespace {

// The school's logo: one image that every report of a run prints.
const QImage& logo() {
  static const QImage image = [] {
    QImage i(40, 20, QImage::Format_RGB32);
    i.fill(Qt::white);
    QPainter p(&i);
    p.fillRect(5, 5, 30, 10, Qt::darkBlue);
    return i;
  }();
  return image;
}

// A report of `pupils` pupils, two pages each, with every kind of
// item: a letterhead in rich text and a logo on each page, "Página x de y",
// texts in two fonts, a memo, lines, a frame, hatched and filled shapes and a
// chart of the pupil's grades.
class LongReport {
 public:
  explicit LongReport(int pupils, const QString& prefix = QStringLiteral("ALUNO")) : rows_({QStringLiteral("NOME")}) {
    for (int i = 0; i < pupils; ++i) rows_.addRow(QVariantList{QStringLiteral("%1 %2").arg(prefix).arg(i + 1)});
    report_.setPage(PageSetup::a4());
    report_.setMaster(&rows_);
    Band* header = report_.addBand(BandType::PageHeader, QStringLiteral("cabecalho"), 30);
    header->addImage(QStringLiteral("logo"), QRectF(0, 0, 20, 10), logo());
    header->addRichText(QStringLiteral("timbre"), QRectF(25, 0, 150, 20))
        ->setHtml(QStringLiteral("<p align=center><b>ESCOLA MODELO</b><br>Rua das Flores, 100</p>"));
    header->addSystemField(QStringLiteral("pagina"), QRectF(150, 22, 40, 5), QStringLiteral("Página {page} de {pages}"));

    Band* detail = report_.addBand(BandType::Detail, QStringLiteral("aluno"), 150);
    detail->setForceNewPage(true);
    auto* name = detail->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 120, 6), QStringLiteral("NOME"));
    name->setFontSize(14);
    name->setBold(true);
    detail->addMemo(QStringLiteral("obs"), QRectF(0, 10, 60, 20))
        ->setText(QStringLiteral("Uma observação longa que quebra em várias linhas\nsegunda linha"));
    detail->addLine(QStringLiteral("regua"), QPointF(0, 35), QPointF(190, 35), 0.5);
    detail->addFrame(QStringLiteral("caixa"), QRectF(0, 40, 80, 20), 0.3);
    detail->addShape(QStringLiteral("cheio"), QRectF(90, 40, 20, 20), ShapeKind::Ellipse)->setFill(Qt::gray);
    detail->addShape(QStringLiteral("hachura"), QRectF(120, 40, 20, 20))->setFill(Qt::black, Qt::FDiagPattern);
    BarChart* chart = detail->addChart(QStringLiteral("grafico"), QRectF(0, 70, 120, 60));
    chart->setValueAxis(0, 10, 2);
    chart->setLegendVisible(true);
    BarSeries& grades = chart->series(0);
    grades.name = QStringLiteral("Notas");
    for (const char* subject : {"PORT", "MAT", "HIST"}) grades.addPoint(7.5, QString::fromLatin1(subject));
    // It does not fit under the first: each pupil takes a second page.
    Band* more = report_.addBand(BandType::Detail, QStringLiteral("mais"), 120);
    more->addLabel(QStringLiteral("continua"), QRectF(0, 0, 80, 6), QStringLiteral("continuação"));
  }
  Report& report() { return report_; }

 private:
  Report report_;
  VectorRowSource rows_;
};

// Every field of two items that the drawing uses, beside the dump.
void expectSameItems(const Page& spooled, const Page& memory, int pageIndex) {
  ASSERT_EQ(spooled.items.size(), memory.items.size()) << "page " << pageIndex;
  EXPECT_EQ(spooled.number, memory.number);
  EXPECT_EQ(spooled.setup, memory.setup);
  for (std::size_t i = 0; i < memory.items.size(); ++i) {
    const PageItem& a = spooled.items[i];
    const PageItem& b = memory.items[i];
    const std::string where = "page " + std::to_string(pageIndex) + " item " + b.name.toStdString();
    EXPECT_EQ(a.kind, b.kind) << where;
    EXPECT_EQ(a.text, b.text) << where;
    EXPECT_EQ(a.rect, b.rect) << where;
    EXPECT_EQ(a.font, b.font) << where;
    EXPECT_EQ(a.color, b.color) << where;
    EXPECT_EQ(a.alignment, b.alignment) << where;
    EXPECT_EQ(a.wordWrap, b.wordWrap) << where;
    EXPECT_EQ(a.line, b.line) << where;
    EXPECT_EQ(a.penWidthMm, b.penWidthMm) << where;
    EXPECT_EQ(a.penStyle, b.penStyle) << where;
    EXPECT_EQ(a.shape, b.shape) << where;
    EXPECT_EQ(a.fillColor, b.fillColor) << where;
    EXPECT_EQ(a.fillStyle, b.fillStyle) << where;
    EXPECT_EQ(a.value, b.value) << where;
    EXPECT_EQ(a.image, b.image) << where;
    EXPECT_EQ(bool(a.richText), bool(b.richText)) << where;
    if (a.richText && b.richText) EXPECT_EQ(a.richText->toHtml(), b.richText->toHtml()) << where;
  }
}

// The text the PDF shows on its page `page` (1-based), or why none.
QString pdfPageText(const QString& path, int page) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  QProcess p;
  p.start(pdftotext, {QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page),
                      QStringLiteral("-layout"), path, QStringLiteral("-")});
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

}  // namespace

// One report, and two reports after each other in one spool (as a run over
// every class adds them): each report's "Página x de y" counts its own pages.
TEST(PageSpool, GivesBackThePagesOfTheModelInMemory) {
  const struct {
    const char* name;
    std::vector<int> reports;  // pupils of each report added
  } cases[] = {{"one report", {12}}, {"two reports", {3, 5}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PageSpool spool;
    Document memory;
    int first = 0;
    for (std::size_t r = 0; r < c.reports.size(); ++r) {
      LongReport one(c.reports[r], QStringLiteral("ALUNO%1").arg(r));
      LongReport other(c.reports[r], QStringLiteral("ALUNO%1").arg(r));
      ASSERT_TRUE(one.report().render(spool));
      const Document doc = other.report().render();
      ASSERT_EQ(doc.pageCount(), 2 * c.reports[r]);
      EXPECT_EQ(spool.pageAt(first).text(QStringLiteral("pagina")),
                QStringLiteral("Página 1 de %1").arg(doc.pageCount()));
      first += doc.pageCount();
      for (const Page& page : doc.pages) memory.pages.push_back(page);
    }
    ASSERT_TRUE(spool.ok()) << spool.error().toStdString();
    ASSERT_EQ(spool.pageCount(), memory.pageCount());
    const Document back = spool.toDocument();
    EXPECT_EQ(dumpDocument(back), dumpDocument(memory));
    // Read out of order, as the preview reads them.
    for (int i : {memory.pageCount() - 1, 0, memory.pageCount() / 2, 1})
      expectSameItems(spool.pageAt(i), memory.pages[std::size_t(i)], i);
    // The logo is one image on every page, so a PDF holds it once.
    EXPECT_EQ(back.pages.front().item(QStringLiteral("logo"))->image.cacheKey(),
              back.pages.back().item(QStringLiteral("logo"))->image.cacheKey());
  }
}

// The spool's file has no name once open: a run killed while its pages are
// made leaves nothing in the temporary folder.
TEST(PageSpool, LeavesNoFileInTheTemporaryFolder) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  const QByteArray previous = qgetenv("TMPDIR");
  qputenv("TMPDIR", QFile::encodeName(temp.path()));
  {
    PageSpool spool;
    LongReport one(2, QStringLiteral("ALUNO"));
    ASSERT_TRUE(one.report().render(spool));
    EXPECT_TRUE(QDir(temp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    ASSERT_TRUE(spool.ok()) << spool.error().toStdString();
    EXPECT_EQ(spool.pageAt(3).text(QStringLiteral("pagina")), QStringLiteral("Página 4 de 4"));
  }
  if (previous.isEmpty())
    qunsetenv("TMPDIR");
  else
    qputenv("TMPDIR", previous);
}

namespace {

// TMPDIR set for a test's life, then as it was.
class TemporaryFolder {
 public:
  explicit TemporaryFolder(const QString& path) : previous_(qgetenv("TMPDIR")) {
    qputenv("TMPDIR", QFile::encodeName(path));
  }
  ~TemporaryFolder() {
    if (previous_.isEmpty())
      qunsetenv("TMPDIR");
    else
      qputenv("TMPDIR", previous_);
  }

 private:
  QByteArray previous_;
};

}  // namespace

// A temporary folder that is missing or full stops the spool with a reason in
// Portuguese (a full disk in the backup's words); the system's English only
// on a second line.
TEST(PageSpool, FileErrorsAreToldInPortuguese) {
  QTemporaryDir temp;
  ASSERT_TRUE(temp.isValid());
  {
    // The temporary folder removed (a clean-up) after the spool was made.
    const QString removed = temp.filePath(QStringLiteral("removida"));
    ASSERT_TRUE(QDir().mkpath(removed));
    const QString named = QDir(removed).canonicalPath();
    const TemporaryFolder folder(removed);
    PageSpool spool;
    ASSERT_TRUE(QDir(removed).removeRecursively());
    LongReport one(2);
    one.report().render(spool);
    ASSERT_FALSE(spool.ok());
    EXPECT_EQ(spool.error(),
              QStringLiteral("Não foi possível criar o arquivo temporário das páginas: a pasta temporária %1 não existe."
                             "\nNo such file or directory")
                  .arg(named));
  }
  const QString full = temp.filePath(QStringLiteral("cheio"));
  const uxa::test::SmallDisk disk(full, 64);
  if (!disk.mounted()) GTEST_SKIP() << "a small disk needs root and mount";
  disk.fill();
  const TemporaryFolder folder(full);
  PageSpool spool;
  LongReport many(40);
  many.report().render(spool);
  spool.pageAt(0);  // the pages still in the buffer are written now
  ASSERT_FALSE(spool.ok());
  EXPECT_EQ(spool.error(),
            QStringLiteral("Espaço insuficiente no disco para gravar as páginas do documento na pasta temporária %1.")
                .arg(full));
}

TEST(PageSpool, PdfFromTheSpoolHasTheSamePagesAsFromMemory) {
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) GTEST_SKIP() << "poppler-utils not installed";
  LongReport one(6);
  LongReport other(6);
  PageSpool spool;
  ASSERT_TRUE(one.report().render(spool));
  const Document memory = other.report().render();
  QTemporaryDir dir;
  const QString fromSpool = dir.filePath(QStringLiteral("spool.pdf"));
  const QString fromMemory = dir.filePath(QStringLiteral("memory.pdf"));
  QString error;
  ASSERT_TRUE(writePdf(spool, fromSpool, &error)) << error.toStdString();
  ASSERT_TRUE(writePdf(memory, fromMemory, &error)) << error.toStdString();
  for (int page : {1, 4, memory.pageCount()}) {
    const QString text = pdfPageText(fromSpool, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Página %1 de %2").arg(page).arg(memory.pageCount()))) << page;
    EXPECT_EQ(text, pdfPageText(fromMemory, page)) << page;
  }
  EXPECT_TRUE(pdfPageText(fromSpool, memory.pageCount() + 1).trimmed().isEmpty());
  // The logo is embedded once, not once per page: the files are alike in size.
  EXPECT_LT(QFile(fromSpool).size(), QFile(fromMemory).size() * 11 / 10);
}

TEST(PageSpool, PreviewPagesForwardAndBackThroughTheSpool) {
  LongReport one(8);
  LongReport other(8);
  auto spool = std::make_shared<PageSpool>();
  ASSERT_TRUE(one.report().render(*spool));
  const Document memory = other.report().render();
  PreviewDialog preview{std::shared_ptr<const PageSource>(spool)};
  auto* label = preview.findChild<QLabel*>(QStringLiteral("lblPagina"));
  auto* image = preview.findChild<QLabel*>(QStringLiteral("lblImagem"));
  auto* next = preview.findChild<QPushButton*>(QStringLiteral("btnProxima"));
  auto* previous = preview.findChild<QPushButton*>(QStringLiteral("btnAnterior"));
  ASSERT_TRUE(label && image && next && previous);
  const QString count = QString::number(memory.pageCount());
  const struct {
    const char* step;
    std::function<void()> act;
    int page;  // 0-based
  } steps[] = {
      {"opened", [] {}, 0},
      {"next", [&] { next->click(); }, 1},
      {"next again", [&] { next->click(); }, 2},
      {"back", [&] { previous->click(); }, 1},
      {"last", [&] { preview.lastPage(); }, memory.pageCount() - 1},
      {"back from the last", [&] { previous->click(); }, memory.pageCount() - 2},
      {"first", [&] { preview.firstPage(); }, 0},
  };
  for (const auto& s : steps) {
    s.act();
    EXPECT_EQ(preview.currentPage(), s.page) << s.step;
    EXPECT_EQ(label->text(), QStringLiteral("Página %1 de %2").arg(s.page + 1).arg(count)) << s.step;
    EXPECT_EQ(image->pixmap().toImage().convertToFormat(QImage::Format_RGB32),
              pageImage(memory.pages[std::size_t(s.page)], 96).convertToFormat(QImage::Format_RGB32))
        << s.step;
  }
  // What tests read of a preview: every page, as in memory.
  EXPECT_EQ(dumpDocument(preview.document()), dumpDocument(memory));
}

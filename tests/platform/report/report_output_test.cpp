// Output drawn from the page model (PNG, PDF, preview window) and the
// rich-text letterhead element.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QPushButton>
#include <QProgressDialog>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/report/output.h"
#include "platform/report/preview.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "platform/report/report.h"
#include "tests/platform/report/gtest_qt.h"
#include "tests/support/testfiles.h"
#include "tests/support/longpdf.h"
#include "tests/support/smalldisk.h"

using namespace uxa::report;

namespace {

bool isDark(QRgb c) { return qGray(c) < 128; }

// Dark pixels inside `mm` of a page image drawn at `dpi`.
int darkPixels(const QImage& image, const QRectF& mm, double dpi) {
  const double k = dpi / 25.4;
  const QRect r = QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k).toAlignedRect();
  int n = 0;
  for (int y = r.top(); y <= r.bottom(); ++y)
    for (int x = r.left(); x <= r.right(); ++x)
      if (image.valid(x, y) && isDark(image.pixel(x, y))) ++n;
  return n;
}

QString runTool(const QString& tool, const QStringList& args) {
  QProcess p;
  p.start(tool, args);
  p.waitForFinished(30000);
  return QString::fromUtf8(p.readAllStandardOutput());
}

// `count` pages, one name on each.
Document namePages(int count) {
  Report r;
  r.setPage(PageSetup::a4());
  VectorRowSource rows({QStringLiteral("NOME")});
  for (int i = 0; i < count; ++i) rows.addRow(QVariantList{QStringLiteral("P%1").arg(i)});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 10);
  det->setForceNewPage(true);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 30, 5), QStringLiteral("NOME"));
  return r.render();
}

// Where each toolbar button of a shown preview stands, by name.
QStringList buttonPlaces(const PreviewDialog& preview) {
  QStringList places;
  for (const QPushButton* b : preview.findChildren<QPushButton*>())
    places << QStringLiteral("%1 %2,%3 %4x%5")
                  .arg(b->objectName())
                  .arg(b->x())
                  .arg(b->y())
                  .arg(b->width())
                  .arg(b->height());
  return places;
}

const char* kLetterhead =
    "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}"
    "{\\colortbl ;\\red0\\green0\\blue0;}"
    "\\pard\\qc\\b\\f0\\fs28 Col\\'e9gio Sunai\\b0\\par "
    "\\fs18 Rua das Flores, 100 - Centro\\par "
    "S\\'e3o Paulo - Tel. 1234-5678\\par}";

}  // namespace

TEST(ReportOutput, PngShowsItemsWhereTheModelPutsThem) {
  Report r;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  VectorRowSource rows({QStringLiteral("NOME")});
  rows.addRow(QVariantList{"ANA"});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 100);
  det->addFrame(QStringLiteral("caixa"), QRectF(10, 10, 50, 30), 0.5);
  det->addShape(QStringLiteral("cheio"), QRectF(80, 10, 20, 20))->setFill(Qt::black);
  auto* big = det->addLabel(QStringLiteral("grande"), QRectF(10, 60, 120, 20), QStringLiteral("MMMM"));
  big->setFontSize(36);
  det->addLine(QStringLiteral("regua"), QPointF(0, 90), QPointF(150, 90), 1.0);

  const Document doc = r.render();
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("p1.png"));
  ASSERT_TRUE(savePagePng(doc, 0, path, 96));
  EXPECT_FALSE(savePagePng(doc, 1, dir.filePath(QStringLiteral("none.png"))));
  QImage image(path);
  ASSERT_FALSE(image.isNull());
  EXPECT_NEAR(image.width(), 794, 1);
  EXPECT_NEAR(image.height(), 1123, 1);

  // Frame outline dark, its inside white; the filled shape dark throughout.
  EXPECT_GT(darkPixels(image, QRectF(20, 20, 50, 0.5), 96), 100);
  EXPECT_EQ(darkPixels(image, QRectF(25, 25, 30, 20), 96), 0);
  EXPECT_GT(darkPixels(image, QRectF(92, 22, 16, 16), 96), 3000);
  EXPECT_GT(darkPixels(image, QRectF(20, 70, 60, 15), 96), 200);  // text
  EXPECT_GT(darkPixels(image, QRectF(10, 99.5, 150, 1), 96), 300);  // rule
  EXPECT_EQ(darkPixels(image, QRectF(150, 150, 50, 100), 96), 0);
}

TEST(ReportOutput, PdfHoldsEveryPageWithItsTextAndPaper) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (pdftotext.isEmpty() || pdfinfo.isEmpty()) GTEST_SKIP() << "poppler-utils not installed";

  Report r;
  r.setPage(PageSetup::a4(Orientation::Landscape, Margins{2, 2, 2, 2}));
  VectorRowSource rows({QStringLiteral("ALUNOMALU")});
  rows.addRow(QVariantList{QStringLiteral("JOÃO DA CONCEIÇÃO")});
  rows.addRow(QVariantList{QStringLiteral("MARIA ÂNGELA")});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("QRBand1"), 201.9);
  det->setForceNewPage(true);
  det->addLabel(QStringLiteral("titulo"), QRectF(10, 10, 200, 8),
                QStringLiteral("BOLETIM ESCOLAR -  ENSINO MÉDIO"));
  det->addDataLabel(QStringLiteral("nome"), QRectF(10, 30, 200, 8), QStringLiteral("ALUNOMALU"));

  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim.pdf"));
  QString error;
  ASSERT_TRUE(writePdf(r.render(), path, &error)) << error.toStdString();

  const QString info = runTool(pdfinfo, {QStringLiteral("-f"), QStringLiteral("1"),
                                         QStringLiteral("-l"), QStringLiteral("2"), path});
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2"))));
  EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page\\s+2 size:\\s+84[12](\\.\\d+)? x 595"))))
      << info.toStdString();

  const QString page1 = runTool(pdftotext, {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                            QStringLiteral("1"), path, QStringLiteral("-")});
  const QString page2 = runTool(pdftotext, {QStringLiteral("-f"), QStringLiteral("2"), QStringLiteral("-l"),
                                            QStringLiteral("2"), path, QStringLiteral("-")});
  EXPECT_TRUE(page1.contains(QStringLiteral("ENSINO MÉDIO")));
  EXPECT_TRUE(page1.contains(QStringLiteral("JOÃO DA CONCEIÇÃO")));
  EXPECT_FALSE(page1.contains(QStringLiteral("MARIA")));
  EXPECT_TRUE(page2.contains(QStringLiteral("MARIA ÂNGELA")));

  EXPECT_FALSE(writePdf(Document(), dir.filePath(QStringLiteral("vazio.pdf")), &error));
}

TEST(ReportOutput, LetterheadRichTextPrints) {
  Report r;
  r.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 5, 10, 10}));
  VectorRowSource rows({QStringLiteral("X")});
  rows.addRow(QVariantList{"1"});
  r.setMaster(&rows);
  Band* header = r.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 32.2);
  RichText* timbre = header->addRichText(QStringLiteral("QRTimbre"), QRectF(40, 0, 150, 25));
  ASSERT_TRUE(timbre->setRtf(kLetterhead));
  r.addBand(BandType::Detail, QStringLiteral("det"), 10);

  const Document doc = r.render();
  const PageItem* item = doc.pages[0].item(QStringLiteral("QRTimbre"));
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->kind, ItemKind::RichText);
  EXPECT_EQ(item->text, QStringLiteral("Colégio Sunai\nRua das Flores, 100 - Centro\n"
                                       "São Paulo - Tel. 1234-5678"));
  // Centred: ink around the middle of the box, none at its left edge.
  const QImage image = pageImage(doc.pages[0], 150);
  EXPECT_GT(darkPixels(image, QRectF(90, 10, 50, 6), 150), 50);
  EXPECT_EQ(darkPixels(image, QRectF(40, 10, 20, 20), 150), 0);
  // The element's later changes do not alter the page already made.
  timbre->setPlainText(QStringLiteral("outro"));
  EXPECT_TRUE(item->text.startsWith(QStringLiteral("Colégio")));
}

TEST(ReportOutput, PreviewNavigatesAndZooms) {
  Report r;
  r.setPage(PageSetup::a4());
  VectorRowSource rows({QStringLiteral("NOME")});
  for (int i = 0; i < 3; ++i) rows.addRow(QVariantList{QStringLiteral("P%1").arg(i)});
  r.setMaster(&rows);
  Band* det = r.addBand(BandType::Detail, QStringLiteral("det"), 10);
  det->setForceNewPage(true);
  det->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 30, 5), QStringLiteral("NOME"));

  PreviewDialog preview(r.render());
  auto* label = preview.findChild<QLabel*>(QStringLiteral("lblPagina"));
  auto* next = preview.findChild<QPushButton*>(QStringLiteral("btnProxima"));
  auto* image = preview.findChild<QLabel*>(QStringLiteral("lblImagem"));
  ASSERT_TRUE(label && next && image);
  EXPECT_EQ(label->text(), QStringLiteral("Página 1 de 3"));
  next->click();
  EXPECT_EQ(preview.currentPage(), 1);
  preview.lastPage();
  EXPECT_EQ(label->text(), QStringLiteral("Página 3 de 3"));
  EXPECT_FALSE(next->isEnabled());
  preview.nextPage();
  EXPECT_EQ(preview.currentPage(), 2);

  const int width100 = image->pixmap().width();
  preview.setZoom(200);
  EXPECT_NEAR(image->pixmap().width(), 2 * width100, 2);
  EXPECT_EQ(preview.findChild<QComboBox*>(QStringLiteral("cbZoom"))->currentText(),
            QStringLiteral("200%"));

  QTemporaryDir dir;
  EXPECT_TRUE(preview.saveAsPdf(dir.filePath(QStringLiteral("out.pdf"))));
  EXPECT_GT(QFile(dir.filePath(QStringLiteral("out.pdf"))).size(), 0);

  PreviewDialog empty{Document()};
  EXPECT_EQ(empty.currentPage(), -1);
  EXPECT_EQ(empty.findChild<QLabel*>(QStringLiteral("lblPagina"))->text(),
            QStringLiteral("Nenhuma página"));
}

// The buttons stay under the mouse: the page counter's text ("Página 9 de
// 12", "Página 10 de 12", "Nenhuma página") never moves them, in one preview
// or in the next one opened after it closed.
TEST(ReportOutput, PreviewButtonsKeepTheirPlaces) {
  QStringList first;
  {
    PreviewDialog preview(namePages(3));
    preview.show();
    QApplication::processEvents();
    first = buttonPlaces(preview);
    ASSERT_EQ(first.size(), 7) << first.join(" | ").toStdString();
    preview.accept();
  }
  const struct {
    const char* name;
    int pages;
    int shown;  // page shown, 0-based
  } cases[] = {{"the same document again", 3, 0},
               {"a two-digit counter", 12, 9},
               {"the last of twelve", 12, 11},
               {"no pages", 0, 0}};
  for (const auto& c : cases) {
    PreviewDialog preview(namePages(c.pages));
    preview.show();
    preview.showPage(c.shown);
    QApplication::processEvents();
    EXPECT_EQ(buttonPlaces(preview), first) << c.name;
    preview.accept();
  }
}

TEST(ReportOutput, PdfFileNameKeepsPlainCharactersOnly) {
  const struct {
    QStringList parts;
    const char* name;
  } cases[] = {
      {{"boletim-vertical", "1S", "B"}, "boletim-vertical-1S-B.pdf"},
      {{"boletim-vertical", "1S", ""}, "boletim-vertical-1S.pdf"},
      {{"relação de alunos em recuperação", "5ª"}, "relacao-de-alunos-em-recuperacao-5a.pdf"},
      {{"../../etc/passwd"}, "etc-passwd.pdf"},
      {{"C:\\Windows\\x", "a/b"}, "C-Windows-x-a-b.pdf"},
      {{"ficha_conselho", " *?\"<>| "}, "ficha_conselho.pdf"},
      {{}, "documento.pdf"},
      {{"", "..", "/"}, "documento.pdf"},
  };
  for (const auto& c : cases) EXPECT_EQ(pdfFileName(c.parts), QString::fromUtf8(c.name)) << c.name;
}

TEST(ReportOutput, SavePdfProposesTheDocumentsNameAndACancelWritesNothing) {
  uxa::RecordingSink messages;
  uxa::ScopedMessageSink guard(&messages);
  QTemporaryDir dir;
  QStringList proposed;
  QString answer;
  PreviewDialog::setPdfAsker([&](QWidget*, const QString& name) {
    proposed << name;
    return answer;
  });
  PreviewDialog preview(namePages(2));
  preview.setWindowTitle(QStringLiteral("BOLETIM ESCOLAR"));
  preview.askSavePdf();  // cancelled
  preview.setPdfName(QStringLiteral("boletim-vertical-1S-B.pdf"));
  answer = dir.filePath(QStringLiteral("escolhido"));
  preview.askSavePdf();
  PreviewDialog::setPdfAsker({});
  EXPECT_EQ(proposed, (QStringList{"BOLETIM-ESCOLAR.pdf", "boletim-vertical-1S-B.pdf"}));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"escolhido.pdf"});
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.last().toStdString();
}

namespace {

// The length of the PDF the kill test writes.
constexpr int kKilledPdfPages = 200;

}  // namespace

// "Salvar PDF" adds ".pdf" before it looks for a file of that name, so a
// name typed without it asks before a file is replaced as the full name
// does; "Não" replaces nothing.
TEST(ReportOutput, SavePdfAsksBeforeReplacingAFileWhateverTheNameTyped) {
  const struct {
    const char* name;
    const char* typed;
    bool existing;  // "teste.pdf" is there before
    bool replace;   // the answer to the question
    bool asked;
    const char* written;  // the file holding the new PDF; "" none
  } cases[] = {
      {"no suffix over an existing file, Sim", "teste", true, true, true, "teste.pdf"},
      {"no suffix over an existing file, Não", "teste", true, false, true, ""},
      {"the suffix over an existing file, Não", "teste.pdf", true, false, true, ""},
      {"no suffix, a new file", "teste", false, true, false, "teste.pdf"},
      {"a capital suffix stays", "teste.PDF", false, true, false, "teste.PDF"},
  };
  for (const auto& c : cases) {
    uxa::RecordingSink messages;
    uxa::ScopedMessageSink guard(&messages);
    messages.answers << (c.replace ? uxa::MsgAnswer::Yes : uxa::MsgAnswer::No);
    QTemporaryDir dir;
    const QString old = dir.filePath(QStringLiteral("teste.pdf"));
    if (c.existing) ASSERT_TRUE(uxa::test::writeBytes(old, "antigo"));
    PreviewDialog::setPdfAsker([&](QWidget*, const QString&) { return dir.filePath(QString::fromUtf8(c.typed)); });
    PreviewDialog preview(namePages(2));
    preview.askSavePdf();
    PreviewDialog::setPdfAsker({});
    EXPECT_EQ(messages.texts().contains(QStringLiteral("teste.pdf já existe. Deseja substituí-la?")), c.asked)
        << c.name << ": " << messages.texts().join(" | ").toStdString();
    if (c.existing && !c.replace) {
      EXPECT_EQ(uxa::test::readBytes(old), QByteArray("antigo")) << c.name;
    }
    if (*c.written) EXPECT_TRUE(uxa::test::wholePdf(uxa::test::readBytes(dir.filePath(QString::fromUtf8(c.written))))) << c.name;
  }
}

// A PDF goes in place owner-only, whatever the umask the program was
// started with, and whatever mode the file it replaces had.
TEST(ReportOutput, APdfIsOwnerOnlyWhateverTheUmask) {
  for (const mode_t mask : {mode_t(022), mode_t(0), mode_t(077)}) {
    const mode_t before = ::umask(mask);
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("novo.pdf"));
    const QString replaced = dir.filePath(QStringLiteral("antigo.pdf"));
    ASSERT_TRUE(uxa::test::writeBytes(replaced, "antigo"));
    ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                    QFileDevice::ReadGroup | QFileDevice::ReadOther));
    QString error;
    EXPECT_TRUE(writePdf(namePages(2), fresh, &error)) << error.toStdString();
    EXPECT_TRUE(writePdf(namePages(2), replaced, &error)) << error.toStdString();
    ::umask(before);
    EXPECT_EQ(uxa::test::fileMode(fresh), uxa::test::kOwnerOnlyMode) << "umask " << mask;
    EXPECT_EQ(uxa::test::fileMode(replaced), uxa::test::kOwnerOnlyMode) << "umask " << mask;
  }
}

// "Cancelar" in the progress of a long PDF, or the end's request, stops the
// write at its next page: the file under the name is what was there before
// (or none), nothing is left beside it, and the secretary is told.
TEST(ReportOutput, ALongPdfStoppedLeavesTheFileThatWasThere) {
  const struct {
    const char* name;
    bool existing;
    bool byTheEnd;  // the end's request rather than "Cancelar"
  } cases[] = {
      {"Cancelar over an existing file", true, false},
      {"Cancelar, a new file", false, false},
      {"the end's request over an existing file", true, true},
  };
  const Document doc = uxa::test::longDocument(400);
  for (const auto& c : cases) {
    uxa::RecordingSink messages;
    uxa::ScopedMessageSink guard(&messages);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("relatório final.pdf"));
    if (c.existing) ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
    PreviewDialog preview(doc);
    // The stop comes at page 20 whatever the machine's speed: "Cancelar" is
    // pressed on the write's own progress window.
    constexpr int kStopAt = 20;
    int pagesSeen = 0;
    int pagesAfterStop = 0;
    PreviewDialog::setPdfPageWatcher([&](int page) {
      if (pagesSeen >= kStopAt) {
        ++pagesAfterStop;
        return;
      }
      pagesSeen = page + 1;
      if (pagesSeen < kStopAt) return;
      if (c.byTheEnd) {
        uxa::requestStop();
        return;
      }
      auto* progress = preview.findChild<QProgressDialog*>(QStringLiteral("ProgressoPdf"));
      ASSERT_NE(progress, nullptr) << c.name;
      progress->cancel();
    });
    const bool saved = preview.saveAsPdf(path);
    PreviewDialog::setPdfPageWatcher({});
    uxa::clearStopRequest();
    EXPECT_FALSE(saved) << c.name;
    EXPECT_EQ(pagesSeen, kStopAt) << c.name;
    EXPECT_EQ(pagesAfterStop, 0) << c.name << ": the write went on after the stop";
    QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    EXPECT_EQ(left, c.existing ? QStringList{QStringLiteral("relatório final.pdf")} : QStringList()) << c.name;
    if (c.existing) {
      EXPECT_EQ(uxa::test::readBytes(path), QByteArray("antigo")) << c.name;
    }
    // The end's request shows no message (nobody is there to read it).
    EXPECT_EQ(messages.texts(), c.byTheEnd ? QStringList() : QStringList{stoppedPdfMessage(path)}) << c.name;
  }
}

// A write into a folder that takes none says so in Portuguese and leaves the
// file that was there.
TEST(ReportOutput, APdfThatCannotBeWrittenLeavesTheFileThatWasThere) {
  if (::geteuid() == 0) GTEST_SKIP() << "the superuser writes into any folder";
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("fixo.pdf"));
  ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
  ASSERT_TRUE(QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner));
  QString error;
  EXPECT_FALSE(writePdf(namePages(2), path, &error));
  QFile::setPermissions(dir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  EXPECT_TRUE(error.contains(QStringLiteral("não foi possível gravar o arquivo"))) << error.toStdString();
  EXPECT_EQ(uxa::test::readBytes(path), QByteArray("antigo"));
}

// A full disk under a long PDF: the secretary reads why in Portuguese, and
// the file under the name is the one that was there.
TEST(ReportOutput, APdfOnAFullDiskLeavesTheFileThatWasThere) {
  QTemporaryDir dir;
  const uxa::test::SmallDisk disk(dir.filePath(QStringLiteral("pendrive")), 64);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const QString path = dir.filePath(QStringLiteral("pendrive/lista de alunos.pdf"));
  ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
  QString error;
  EXPECT_FALSE(writePdf(uxa::test::longDocument(100), path, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Espaço insuficiente no disco"))) << error.toStdString();
  EXPECT_EQ(uxa::test::readBytes(path), QByteArray("antigo"));
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("pendrive"))).entryList(QDir::Files | QDir::Hidden),
            QStringList{"lista de alunos.pdf"});
}

// The disk fills while the PDF's last bytes (its trailer) are written: the
// file that was there stays, never a PDF cut short of its end.
TEST(ReportOutput, APdfWhoseLastBlockFindsTheDiskFullLeavesTheFileThatWasThere) {
  QTemporaryDir dir;
  const Document doc = uxa::test::longDocument(20);
  const QString roomy = dir.filePath(QStringLiteral("inteiro.pdf"));
  ASSERT_TRUE(writePdf(doc, roomy));
  const qint64 blocks = (QFileInfo(roomy).size() + 4095) / 4096;
  const uxa::test::SmallDisk disk(dir.filePath(QStringLiteral("pendrive")), int(blocks * 4 + 64));
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const QString path = dir.filePath(QStringLiteral("pendrive/geral.pdf"));
  ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
  disk.fillLeaving((blocks - 1) * 4096);
  QString error;
  EXPECT_FALSE(writePdf(doc, path, &error));
  EXPECT_TRUE(error.startsWith(QStringLiteral("Espaço insuficiente no disco para gravar geral.pdf"))) << error.toStdString();
  EXPECT_EQ(uxa::test::readBytes(path), QByteArray("antigo"));
  EXPECT_EQ(QDir(dir.filePath(QStringLiteral("pendrive"))).entryList(QDir::Files | QDir::Hidden),
            QStringList({"enche.bin", "geral.pdf"}));
}

// A PDF chosen into a folder that is not there says so in Portuguese.
TEST(ReportOutput, APdfIntoAMissingFolderSaysTheFolderDoesNotExist) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("sumiu"));
  QString error;
  EXPECT_FALSE(writePdf(uxa::test::longDocument(1), QDir(missing).filePath(QStringLiteral("geral.pdf")), &error));
  EXPECT_EQ(error, QStringLiteral("Não foi possível gravar o arquivo geral.pdf: a pasta %1 não existe.").arg(missing));
}

// A process killed at any moment of a write (a kill, a power cut) leaves
// under the name the file that was there or the whole new PDF, never a part.
// The write runs in a process of its own: this test program run again, which
// says when it reaches the page it is to be killed at and waits there, so the
// kill comes at that page however fast the machine writes.
TEST(ReportOutput, APdfWriteKilledAtAnyMomentLeavesTheOldFileOrTheWholeNewOne) {
  const QByteArray child = qgetenv("UXA_PDF_WRITE_TO");
  if (!child.isEmpty()) return;  // the child's part is the test below
  const struct {
    int page;  // the page being written when killed; -1: once written
    bool whole;  // the new PDF under the name, else the old file
  } moments[] = {{0, false}, {1, false}, {kKilledPdfPages / 2, false}, {kKilledPdfPages - 1, false}, {-1, true}};
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("boletim geral.pdf"));
  for (const auto& m : moments) {
    ASSERT_TRUE(uxa::test::writeBytes(path, "antigo"));
    QProcess writer;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("UXA_PDF_WRITE_TO"), path);
    env.insert(QStringLiteral("UXA_PDF_KILL_AT"), QString::number(m.page));
    writer.setProcessEnvironment(env);
    writer.setReadChannel(QProcess::StandardError);
    writer.start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=ReportOutput.PdfWriterForTheKillTest")});
    ASSERT_TRUE(writer.waitForStarted(30000));
    QByteArray said;
    while (!said.contains("waiting") && writer.waitForReadyRead(120000)) said += writer.readAllStandardError();
    ASSERT_TRUE(said.contains("waiting")) << said.toStdString();
    ::kill(pid_t(writer.processId()), SIGKILL);
    ASSERT_TRUE(writer.waitForFinished(30000));
    const QByteArray bytes = uxa::test::readBytes(path);
    if (m.whole)
      EXPECT_TRUE(uxa::test::wholePdf(bytes)) << "killed once written: " << bytes.size() << " bytes";
    else
      EXPECT_EQ(bytes, QByteArray("antigo")) << "killed at page " << m.page << ": " << bytes.size() << " bytes";
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"boletim geral.pdf"});
  }
}

// The writer the test above kills: skipped unless that test started it. It
// says "waiting" at the page UXA_PDF_KILL_AT names (-1: once the file is
// written) and waits there for its end.
TEST(ReportOutput, PdfWriterForTheKillTest) {
  const QString path = qEnvironmentVariable("UXA_PDF_WRITE_TO");
  if (path.isEmpty()) GTEST_SKIP() << "started by the kill test only";
  const int killAt = qEnvironmentVariableIntValue("UXA_PDF_KILL_AT");
  const auto waitForTheKill = [] {
    std::fputs("waiting\n", stderr);
    std::fflush(stderr);
    for (;;) ::pause();
  };
  QString error;
  EXPECT_TRUE(writePdf(uxa::test::longDocument(kKilledPdfPages), path, &error, [&](int page, int) {
    if (page == killAt) waitForTheKill();
    return true;
  })) << error.toStdString();
  waitForTheKill();
}

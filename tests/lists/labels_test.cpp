// The label sheets: every label where its stock puts it, read from the page
// model to the tenth of a millimetre; the labels' lines; a PDF read back.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "lists/labels.h"
#include "platform/report/output.h"

#include "tests/support/printers.h"

namespace {

using namespace uxa::lists;

// Labels numbered from 1, each of two lines "NOME i" and "LINHA i", so a label's text tells its
// position in the run.
QList<QStringList> numbered(int count) {
  QList<QStringList> labels;
  for (int i = 1; i <= count; ++i) labels << QStringList{QStringLiteral("NOME %1").arg(i), QStringLiteral("LINHA %1").arg(i)};
  return labels;
}

TEST(LabelSheets, EachLabelFallsOnItsStockToTheTenth) {
  // All measures are in millimetres: left and top place the first label, pitchX and pitchY
  // separate label origins, and lineX, lineY place the first line inside its label.
  const struct {
    const char* name;
    LabelLayout layout;
    const char* firstLine;  // the element of the label's first line
    double lineX, lineY;    // the line's offset inside the label
    int across, down;
    double left, top, pitchX, pitchY;
  } cases[] = {
      {"guardians, Letter 3 x 10", LabelLayout::Guardian, "QRRES", 2, 2, 3, 10, 6, 10, 68.9, 25.9},
      {"pupils, Letter 3 x 10", LabelLayout::Pupil, "QRtitulo", 2, 1.5, 3, 10, 6, 10, 68.9, 25.9},
      {"pupils, stock 6187", LabelLayout::Pupil6187, "QRnom", 1, 0.4, 4, 21, 1.27, 1.27, 56.4, 12.7},
  };
  for (const auto& c : cases) {
    // Letter 3 x 10 holds 30 labels a sheet, stock 6187 4 x 21 holds 84.
    const int perSheet = c.across * c.down;
    // One label more than a sheet holds forces exactly one label onto a second page.
    const QList<QStringList> labels = numbered(perSheet + 1);
    uxa::core::print::Printable doc = labelDocument(c.layout, labels, QDate(2026, 12, 1));
    const uxa::report::Document pages = doc.render();
    ASSERT_EQ(pages.pageCount(), 2) << c.name;
    // Both stocks are on a 215.9 by 279.4 mm page, US Letter; the tolerance of 0.05 mm checks to
    // the tenth.
    EXPECT_NEAR(pages.pages[0].sizeMm().width(), 215.9, 0.05) << c.name;
    EXPECT_NEAR(pages.pages[0].sizeMm().height(), 279.4, 0.05) << c.name;
    // The first, the last of the first row, the last of the sheet and the first of the next sheet.
    for (int index : {0, c.across - 1, perSheet - 1, perSheet}) {
      // Worked case for Letter 3 x 10, index 29: onSheet 29, row 9, column 2, so left is 6 + 2 ×
      // 68.9 + 2 = 145.8 and top is 10 + 9 × 25.9 + 2 = 245.1; index 30 is the first label of page
      // 1.
      const int onSheet = index % perSheet;
      const int row = onSheet / c.across, column = onSheet % c.across;
      const uxa::report::Page& page = pages.pages[index / perSheet];
      // Item names count from 1 again on each sheet, so the first label of the second sheet is
      // named like the first of the first.
      const QString name = QStringLiteral("%1_%2").arg(QLatin1String(c.firstLine)).arg(onSheet + 1);
      const uxa::report::PageItem* item = page.item(name);
      ASSERT_TRUE(item) << c.name << " " << name.toStdString();
      EXPECT_NEAR(item->rect.left(), c.left + column * c.pitchX + c.lineX, 0.05) << c.name << " label " << index;
      EXPECT_NEAR(item->rect.top(), c.top + row * c.pitchY + c.lineY, 0.05) << c.name << " label " << index;
    }
    // The last label of the first sheet ends inside the sheet.
    const uxa::core::print::LabelStock stock = labelStock(c.layout);
    EXPECT_TRUE(stock.fits()) << c.name;
  }
}

TEST(LabelSheets, ALabelsLinesFollowTheGuardianAndLeaveTheTransferredOut) {
  ListPupil p;
  p.pai = QStringLiteral("PAI");
  p.mae = QStringLiteral("MAE");
  p.terceiro = QStringLiteral("TIA");
  p.endereco = QStringLiteral("RUA A, 1");
  p.cidade = QStringLiteral("SANTOS");
  p.uf = QStringLiteral("SP");
  p.cep = QStringLiteral("11000-000");
  const struct {
    const char* who;
    const char* name;
  } cases[] = {{"P", "PAI"}, {"M", "MAE"}, {"T", "TIA"}, {"X", ""}, {"", ""}};
  for (const auto& c : cases) {
    p.maeResponsavel = QLatin1String(c.who);
    EXPECT_EQ(guardianLabel(p), (QStringList{QLatin1String(c.name), "RUA A, 1", "SANTOS - SP", "11000-000"})) << c.who;
  }
  p.nome = QStringLiteral("ANA");
  p.chamada = QStringLiteral("03");
  p.serieNome = QStringLiteral("1ª SÉRIE");
  p.turma = QStringLiteral("B");
  EXPECT_EQ(pupilLabel(p).value(), (QStringList{"ANA", QString::fromUtf8("Nº:03 Serie:1ª SÉRIE B")}));
  EXPECT_EQ(pupilLabel(p, QStringLiteral(" ESCOLA")).value().first(), " ESCOLA");
  // A pupil of type T gets no label at all, not an empty one.
  p.tipo = QStringLiteral("T");
  EXPECT_FALSE(pupilLabel(p).has_value());
  // A run without labels still gives its (empty) sheet.
  EXPECT_EQ(labelPages(labelStock(LabelLayout::Pupil), {}).size(), 1);
  // The label document of an empty run also renders one page.
  EXPECT_EQ(labelDocument(LabelLayout::Pupil, {}, QDate(2026, 12, 1)).render().pageCount(), 1);
}

TEST(LabelSheets, ThePdfReadsBackTheLabels) {
  // QProcess::execute returns a negative value when the program cannot be started or crashes, so
  // the test is skipped on machines without pdftotext.
  if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "no pdftotext";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("etiquetas.pdf"));
  const uxa::report::Document pages = labelDocument(LabelLayout::Pupil6187, numbered(3), QDate(2026, 12, 1)).render();
  QString error;
  ASSERT_TRUE(uxa::report::writePdf(pages, pdf, &error)) << error.toStdString();
  QProcess p;
  // The "-" argument makes pdftotext write the text to standard output, read back here.
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished());
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  // The first and last of the three names and a second line of a middle label must all be found in
  // the text.
  for (const char* t : {"NOME 1", "NOME 3", "LINHA 2"}) EXPECT_TRUE(text.contains(QLatin1String(t))) << t;
}

}  // namespace

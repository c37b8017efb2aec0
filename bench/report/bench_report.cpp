// Speed of the report layer against a plain QPainter loop.
//
// Both write the same 1,000 report-card pages to PDF: a page header with the
// logo, the school's name and "Página x de y"; the student's name and number;
// a grid of 15 subjects x 10 columns of grades with its rules. The layer's
// time covers rendering the page model and drawing it to PDF. Goals: the
// layer within 1.1 times the plain loop, the median of seven rounds; within
// 1.5 times the first round. The first round is the one a secretary's first
// large document pays: the layer holds its pages as a model (about 60 MB for
// 1,000 pages), and the first round is when the process gets that memory
// from the system (some 15,000 page faults, printed with each round); the
// rounds after it reuse the memory the first one freed. The plain loop draws
// straight to the PDF and holds no model.
//
// Usage: bench_report [pages] [--png file]   (--png saves the first page)
#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QPdfWriter>
#include <QDir>
#include <QTemporaryDir>
#include <cstdio>
#include <sys/resource.h>
#include <functional>

#include "bench/support/pdfcheck.h"
#include "platform/report/output.h"
#include "platform/report/report.h"

using namespace uxa::report;

namespace {

constexpr int kRounds = 7;

constexpr int kRows = 15;
constexpr int kCols = 10;
constexpr double kGridLeft = 0;
constexpr double kGridTop = 20;
constexpr double kCellW = 12;
constexpr double kNameW = 60;
constexpr double kCellH = 8;
const char* const kColumns[kCols] = {"1ºB", "Rec", "2ºB", "Rec", "3ºB",
                                      "Rec", "4ºB", "Rec", "Média", "Res."};

// The grade printed in a cell: the same numbers in both runs.
QString grade(int student, int row, int col) {
  const unsigned v = (student * 7919u + row * 104729u + col * 1299709u) % 101u;
  if (col == kCols - 1) return v > 50 ? QStringLiteral("AP") : QStringLiteral("RE");
  if (v == 0) return QStringLiteral("-");
  return QStringLiteral("%1,%2").arg(v / 10).arg(v % 10);
}

QString subject(int row) { return QStringLiteral("DISCIPLINA %1").arg(row + 1); }
QString student(int i) { return QStringLiteral("ALUNO NÚMERO %1 DA SILVA").arg(i + 1); }

QImage makeLogo() {
  QImage logo(300, 300, QImage::Format_ARGB32_Premultiplied);
  logo.fill(Qt::white);
  QPainter p(&logo);
  p.setRenderHint(QPainter::Antialiasing);
  p.setBrush(QColor(0, 0, 128));
  p.drawEllipse(10, 10, 280, 280);
  p.setPen(Qt::white);
  p.setFont(QFont(QStringLiteral("Arial"), 60, QFont::Bold));
  p.drawText(logo.rect(), Qt::AlignCenter, QStringLiteral("UXA"));
  return logo;
}

const PageSetup kPage = PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10});

// --- the report layer ------------------------------------------------------

// The minor page faults of the process so far: memory the kernel hands it
// for the first time.
long minorFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

struct LayerTimes {
  double render = 0;  // page model
  double total = 0;   // page model and PDF
  long renderFaults = 0;  // minor page faults while the page model was made
  long pdfFaults = 0;     // and while it was drawn to PDF
  int pages = 0;      // in the page model
  QString error;      // why the PDF was not written
};

LayerTimes runLayer(int pages, const QImage& logo, const QString& pdf, const QString& png) {
  const long faults = minorFaults();
  QElapsedTimer timer;
  timer.start();
  Report r;
  r.setPage(kPage);
  r.setFont(QFont(QStringLiteral("Arial"), 8));
  VectorRowSource rows({QStringLiteral("ALUNOMALU"), QStringLiteral("ALUNUMMAT")});
  for (int i = 0; i < pages; ++i)
    rows.addRow(QVariantList{student(i), QStringLiteral("%1").arg(i + 1, 5, 10, QLatin1Char('0'))});
  r.setMaster(&rows);

  Band* header = r.addBand(BandType::PageHeader, QStringLiteral("QRBand2"), 30);
  header->addImage(QStringLiteral("QRlogo"), QRectF(0, 0, 25, 25), logo);
  auto* title = header->addLabel(QStringLiteral("QRtitulo"), QRectF(30, 5, 150, 8),
                                 QStringLiteral("COLÉGIO DE TESTE - BOLETIM ESCOLAR"));
  title->setFont(QFont(QStringLiteral("Arial"), 14, QFont::Bold));
  header->addSystemField(QStringLiteral("pag"), QRectF(140, 18, 50, 5),
                         QStringLiteral("Página {page} de {pages}"))
      ->setAlignment(Qt::AlignRight | Qt::AlignTop);
  header->addLine(QStringLiteral("regua"), QPointF(0, 27), QPointF(190, 27), 0.5);

  Band* card = r.addBand(BandType::Detail, QStringLiteral("QRBand3"), 200);
  card->setForceNewPage(true);
  card->addDataLabel(QStringLiteral("nome"), QRectF(0, 0, 120, 6), QStringLiteral("ALUNOMALU"));
  card->addDataLabel(QStringLiteral("rgm"), QRectF(130, 0, 40, 6), QStringLiteral("ALUNUMMAT"));
  for (int c = 0; c < kCols; ++c) {
    auto* head = card->addLabel(QStringLiteral("h%1").arg(c),
                                QRectF(kNameW + c * kCellW, kGridTop - kCellH, kCellW, kCellH),
                                QString::fromUtf8(kColumns[c]));
    head->setAlignment(Qt::AlignCenter);
    head->setBold(true);
  }
  Label* cells[kRows][kCols];
  for (int row = 0; row < kRows; ++row) {
    const double y = kGridTop + row * kCellH;
    card->addLabel(QStringLiteral("mat%1").arg(row + 1), QRectF(1, y, kNameW - 2, kCellH),
                   subject(row))
        ->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (int c = 0; c < kCols; ++c) {
      cells[row][c] = card->addLabel(QStringLiteral("b%1n%2").arg(c + 1).arg(row + 1),
                                     QRectF(kNameW + c * kCellW, y, kCellW, kCellH));
      cells[row][c]->setAlignment(Qt::AlignCenter);
    }
  }
  for (int row = 0; row <= kRows + 1; ++row) {
    const double y = kGridTop - kCellH + row * kCellH;
    card->addLine(QStringLiteral("hl%1").arg(row), QPointF(0, y),
                  QPointF(kNameW + kCols * kCellW, y));
  }
  for (int c = 0; c <= kCols + 1; ++c) {
    const double x = c == 0 ? 0 : kNameW + (c - 1) * kCellW;
    card->addLine(QStringLiteral("vl%1").arg(c), QPointF(x, kGridTop - kCellH),
                  QPointF(x, kGridTop + kRows * kCellH));
  }
  card->setBeforePrint([&](BandEvent& e) {
    for (int row = 0; row < kRows; ++row)
      for (int c = 0; c < kCols; ++c) cells[row][c]->setText(grade(e.masterRow, row, c));
  });

  const Document doc = r.render();
  LayerTimes times;
  times.render = timer.nsecsElapsed() / 1e6;
  times.renderFaults = minorFaults() - faults;
  times.pages = doc.pageCount();
  if (!writePdf(doc, pdf, &times.error) && times.error.isEmpty()) times.error = QStringLiteral("PDF not written");
  times.total = timer.nsecsElapsed() / 1e6;
  times.pdfFaults = minorFaults() - faults - times.renderFaults;
  if (!png.isEmpty()) savePagePng(doc, 0, png, 120);
  return times;
}

// --- the plain loop --------------------------------------------------------

double runPlain(int pages, const QImage& logo, const QString& pdf) {
  QElapsedTimer timer;
  timer.start();
  QPdfWriter writer(pdf);
  writer.setPageLayout(kPage.pageLayout());
  QPainter p(&writer);
  const double k = writer.resolution() / 25.4;
  auto mm = [k](double x, double y, double w, double h) { return QRectF(x * k, y * k, w * k, h * k); };
  const QFont normal(QStringLiteral("Arial"), 8);
  QFont bold = normal;
  bold.setBold(true);
  const QFont titleFont(QStringLiteral("Arial"), 14, QFont::Bold);
  QPen thin(Qt::black, 0.2 * k);
  QPen thick(Qt::black, 0.5 * k);
  const double left = 10;
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    p.drawImage(mm(left, 10, 25, 25), logo);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    p.drawText(mm(left + 30, 15, 150, 8), Qt::TextDontClip,
               QStringLiteral("COLÉGIO DE TESTE - BOLETIM ESCOLAR"));
    p.setFont(normal);
    p.drawText(mm(left + 140, 28, 50, 5), Qt::AlignRight | Qt::AlignTop | Qt::TextDontClip,
               QStringLiteral("Página %1 de %2").arg(page + 1).arg(pages));
    p.setPen(thick);
    p.drawLine(QPointF(left * k, 37 * k), QPointF((left + 190) * k, 37 * k));
    const double top = 40;
    p.setPen(Qt::black);
    p.drawText(mm(left, top, 120, 6), Qt::TextDontClip, student(page));
    p.drawText(mm(left + 130, top, 40, 6), Qt::TextDontClip,
               QStringLiteral("%1").arg(page + 1, 5, 10, QLatin1Char('0')));
    p.setFont(bold);
    for (int c = 0; c < kCols; ++c)
      p.drawText(mm(left + kNameW + c * kCellW, top + kGridTop - kCellH, kCellW, kCellH),
                 Qt::AlignCenter | Qt::TextDontClip, QString::fromUtf8(kColumns[c]));
    p.setFont(normal);
    for (int row = 0; row < kRows; ++row) {
      const double y = top + kGridTop + row * kCellH;
      p.drawText(mm(left + 1, y, kNameW - 2, kCellH), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
                 subject(row));
      for (int c = 0; c < kCols; ++c)
        p.drawText(mm(left + kNameW + c * kCellW, y, kCellW, kCellH),
                   Qt::AlignCenter | Qt::TextDontClip, grade(page, row, c));
    }
    p.setPen(thin);
    for (int row = 0; row <= kRows + 1; ++row) {
      const double y = top + kGridTop - kCellH + row * kCellH;
      p.drawLine(QPointF(left * k, y * k), QPointF((left + kNameW + kCols * kCellW) * k, y * k));
    }
    for (int c = 0; c <= kCols + 1; ++c) {
      const double x = left + (c == 0 ? 0 : kNameW + (c - 1) * kCellW);
      p.drawLine(QPointF(x * k, (top + kGridTop - kCellH) * k),
                 QPointF(x * k, (top + kGridTop + kRows * kCellH) * k));
    }
  }
  p.end();
  return timer.nsecsElapsed() / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  installFontSubstitutions();
  int pages = 1000;
  QString png;
  const QStringList args = app.arguments();
  for (int i = 1; i < args.size(); ++i) {
    if (args[i] == QLatin1String("--png") && i + 1 < args.size()) {
      png = args[++i];
    } else {
      pages = std::max(1, args[i].toInt());
    }
  }
  // The PDFs go to memory where the system has it: the disk's write-back
  // would time the disk, not the two ways of drawing.
  QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm/uxa-bench-report-XXXXXX")
                                                              : QDir::tempPath() + QStringLiteral("/uxa-bench-report-XXXXXX"));
  const QImage logo = makeLogo();
  // Warm-up (fonts, PDF engine), then the better of two runs each.
  runPlain(5, logo, dir.filePath(QStringLiteral("warm.pdf")));
  runLayer(5, logo, dir.filePath(QStringLiteral("warm2.pdf")), QString());
  // Seven rounds each, taking turns (one round of the two varies by a tenth
  // or more on a quiet machine): every round's pages counted in the model and
  // read back from both files.
  uxa::bench::Verdict verdict;
  uxa::bench::Rounds plainRounds, layerRounds;
  std::vector<double> ratios;
  LayerTimes layer;
  for (int run = 0; run < kRounds; ++run) {
    const QString plainPdf = dir.filePath(QStringLiteral("plain.pdf"));
    const QString layerPdf = dir.filePath(QStringLiteral("layer.pdf"));
    const long plainFaults = minorFaults();
    const double plain = runPlain(pages, logo, plainPdf);
    const long plainFaultCount = minorFaults() - plainFaults;
    const LayerTimes t = runLayer(pages, logo, layerPdf, run == 0 ? png : QString());
    verdict.check(t.error.isEmpty(), QStringLiteral("round %1: %2").arg(run + 1).arg(t.error));
    verdict.check(t.pages == pages, QStringLiteral("round %1: the page model holds %2 pages of %3")
                                        .arg(run + 1).arg(t.pages).arg(pages));
    uxa::bench::checkPdf(verdict, plainPdf, pages);
    const uxa::bench::PdfReadBack back = uxa::bench::checkPdf(verdict, layerPdf, pages);
    if (run == 0) std::printf("PDF of the report layer: %d pages, %.1f MB\n", back.pages, back.bytes / 1e6);
    std::printf("round %d: plain %.0f ms (%ld page faults); layer %.0f ms (page model %.0f ms, %ld page faults; PDF "
                "%.0f ms, %ld page faults)\n",
                run + 1, plain, plainFaultCount, t.total, t.render, t.renderFaults, t.total - t.render, t.pdfFaults);
    plainRounds.add(plain);
    layerRounds.add(t.total);
    ratios.push_back(t.total / plain);
    if (run == 0) layer = t;
  }
  std::printf("pages: %d, after a warm-up of 5\n", pages);
  std::printf("plain QPainter loop: %s\n", qPrintable(plainRounds.text()));
  std::printf("report layer:        %s (the first round: page model %.0f ms, PDF %.0f ms)\n",
              qPrintable(layerRounds.text()), layer.render, layer.total - layer.render);
  std::printf("ratio layer/plain:   %.2f the first round, %.2f best, %.2f median\n", ratios.front(),
              *std::min_element(ratios.begin(), ratios.end()), uxa::bench::median(ratios));
  verdict.goal(QStringLiteral("ratio layer/plain, median"), uxa::bench::median(ratios), 1.10, QStringLiteral("x"));
  verdict.goal(QStringLiteral("ratio layer/plain, first round"), ratios.front(), 1.50, QStringLiteral("x"));
  return verdict.exitCode();
}

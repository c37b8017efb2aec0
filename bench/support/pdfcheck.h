#pragma once
// A PDF a benchmark wrote, read back: its size and its page count, so that a
// benchmark that printed nothing, or a file cut short, never passes.
//
// The count comes from poppler's pdfinfo when it is installed (it also reads
// the file's cross-reference table, so a damaged file fails); without it, from
// the page objects in the file ("/Type /Page", not "/Pages"), read in pieces.
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QString>

#include "bench/support/benchstats.h"

namespace uxa::bench {

struct PdfReadBack {
  qint64 bytes = 0;
  int pages = -1;  // -1: the file could not be read as a PDF
  QString error;
  bool ok() const { return pages >= 0; }
};

inline int countPageObjects(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return -1;
  const QByteArray mark = "/Type /Page";
  int pages = 0;
  QByteArray carry;
  while (!f.atEnd()) {
    const QByteArray chunk = carry + f.read(1 << 20);
    int at = 0;
    // A mark at the very end may be "/Pages" in the next piece: left for it.
    while ((at = chunk.indexOf(mark, at)) >= 0 && at + mark.size() < chunk.size()) {
      if (chunk.at(at + mark.size()) != 's') ++pages;
      at += mark.size();
    }
    carry = chunk.right(mark.size());
  }
  if (carry == mark) ++pages;
  return pages;
}

inline PdfReadBack readBackPdf(const QString& path) {
  PdfReadBack r;
  const QFileInfo info(path);
  if (!info.isFile()) {
    r.error = QStringLiteral("no file %1").arg(path);
    return r;
  }
  r.bytes = info.size();
  QFile head(path);
  if (!head.open(QIODevice::ReadOnly) || !head.read(5).startsWith("%PDF-")) {
    r.error = QStringLiteral("%1 is no PDF").arg(path);
    return r;
  }
  const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
  if (pdfinfo.isEmpty()) {
    r.pages = countPageObjects(path);
    return r;
  }
  QProcess p;
  p.start(pdfinfo, {path});
  if (!p.waitForFinished(120000) || p.exitCode() != 0) {
    r.error = QStringLiteral("pdfinfo refused %1: %2").arg(path, QString::fromLocal8Bit(p.readAllStandardError()));
    return r;
  }
  static const QRegularExpression pages(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption);
  const QRegularExpressionMatch m = pages.match(QString::fromLocal8Bit(p.readAllStandardOutput()));
  if (!m.hasMatch()) {
    r.error = QStringLiteral("pdfinfo gave no page count for %1").arg(path);
    return r;
  }
  r.pages = m.captured(1).toInt();
  return r;
}

// Reads `path` back; a shortfall in `verdict` when it is no PDF or does not
// hold `expectedPages` pages (not checked when negative).
inline PdfReadBack checkPdf(Verdict& verdict, const QString& path, int expectedPages) {
  const PdfReadBack r = readBackPdf(path);
  if (!r.ok())
    verdict.shortfall(r.error);
  else if (expectedPages >= 0 && r.pages != expectedPages)
    verdict.shortfall(QStringLiteral("%1 holds %2 pages where %3 were printed").arg(path).arg(r.pages).arg(expectedPages));
  return r;
}

}  // namespace uxa::bench

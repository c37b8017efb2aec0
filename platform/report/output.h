#pragma once
// Drawing the page model: on a painter, into images and PNG files and into
// PDF; the printer draws the same pages through paintPage (preview.h).
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/report/pagemodel.h"

class QPainter;

namespace uxa::report {

// Called before each page is drawn (0-based index, page count); returning
// false stops the output.
using PageProgress = std::function<bool(int page, int pageCount)>;

// Draws `page` on `painter`, whose origin is the sheet's top-left corner and
// whose device has `dpi` pixels per inch.
void paintPage(QPainter& painter, const Page& page, double dpi);

// The page as an image at `dpi` (white paper).
QImage pageImage(const Page& page, double dpi = 96);
// Saves page `index` (0-based) as PNG; false on a bad index or a write error.
bool savePagePng(const Document& doc, int index, const QString& path, double dpi = 96);

// Writes every page to a PDF file, each with its own paper size. The file
// takes its name only when whole, owner-only (platform/files/files.h): a
// write stopped by `progress` or failed leaves what was there before.
bool writePdf(const Document& doc, const QString& path, QString* error = nullptr,
              const PageProgress& progress = PageProgress());
// The same from pages read one at a time (a spool on disk, pagespool.h).
bool writePdf(const PageSource& pages, const QString& path, QString* error = nullptr,
              const PageProgress& progress = PageProgress());

// What a PDF write stopped before its last page says.
QString stoppedPdfMessage(const QString& path);

// A plain file name from `parts` joined by "-": ASCII letters, digits, "-"
// and "_" only (accents dropped, any other character a "-", so no folder or
// drive can come in), then ".pdf"; "documento.pdf" when nothing is left.
// {"boletim-vertical", "1S", "B"} gives "boletim-vertical-1S-B.pdf".
QString pdfFileName(const QStringList& parts);

}  // namespace uxa::report

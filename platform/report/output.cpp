/*
 * Turns the page model into painter calls. paintPage walks a page's items in print order, scales
 * millimetres to device pixels by k = dpi / 25.4, and hands each kind to its own branch. A
 * PenCache and a remembered font skip pen and font changes that would repeat; the rich-text branch
 * marks both unknown afterwards. pageImage paints onto a white image, and savePagePng saves that
 * image. writePdf pulls pages one at a time from a PageSource into a QPdfWriter over a WholeFile,
 * changes the page layout only when a page's setup differs from the last, and commits the file
 * only after the painter has ended without error.
 */
#include "platform/report/output.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>

#include "platform/files/files.h"

namespace uxa::report {

namespace {

// Each coordinate is multiplied by k: at 300 dpi k ≈ 11.81, so a rectangle 10 mm wide becomes
// about 118.1 px wide.
QRectF scaled(const QRectF& mm, double k) {
  return QRectF(mm.x() * k, mm.y() * k, mm.width() * k, mm.height() * k);
}

// Sets the painter's pen only when it changes: pages repeat the same few
// pens and fonts many times.
class PenCache {
 public:
  // In the Unknown state, the next text() or graphic() call always sets a pen; in any other state,
  // a call that matches the remembered values returns without touching the painter.
  PenCache(QPainter& painter, double k) : painter_(painter), k_(k) {}

  void text(const QColor& color) {
    if (state_ == State::Text && color == color_) return;
    painter_.setPen(color);
    state_ = State::Text;
    color_ = color;
  }
  void graphic(const PageItem& item) {
    if (state_ == State::Graphic && item.color == color_ && item.penWidthMm == width_ &&
        item.penStyle == style_)
      return;
    QPen pen(item.color);
    // The width is compared in mm but set in device pixels, never below 1 px: 0.2 mm at 96 dpi is
    // 0.756 px and is raised to 1, so thin rules stay visible on screen images.
    pen.setWidthF(std::max(item.penWidthMm * k_, 1.0));
    pen.setStyle(item.penStyle);
    // With a flat cap, a line ends exactly at its end points instead of running half a pen width
    // past them.
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
    state_ = State::Graphic;
    color_ = item.color;
    width_ = item.penWidthMm;
    style_ = item.penStyle;
  }
  // Must be called after anything that sets the painter's pen outside this cache, or the next
  // matching call would wrongly be skipped.
  void reset() { state_ = State::Unknown; }

 private:
  enum class State { Unknown, Text, Graphic };
  QPainter& painter_;
  double k_;
  State state_ = State::Unknown;
  QColor color_;
  double width_ = 0;
  Qt::PenStyle style_ = Qt::SolidLine;
};

// The document is laid out at 96 dpi. The painter is moved to the item's corner in device pixels
// and then scaled by dpi / 96, so the clip is given in layout units: 50 mm is 188.98 units, and at
// 600 dpi the scale is 6.25. save/restore undoes the transform and the clip. The black palette
// text colour applies to runs that have no colour of their own.
void drawRichText(QPainter& painter, const PageItem& item, double dpi) {
  if (!item.richText) return;
  const double k = dpi / 25.4;
  const double toLayout = 96.0 / 25.4;  // the document is laid out at 96 dpi
  painter.save();
  painter.translate(item.rect.x() * k, item.rect.y() * k);
  painter.scale(dpi / 96.0, dpi / 96.0);
  const QRectF clip(0, 0, item.rect.width() * toLayout, item.rect.height() * toLayout);
  painter.setClipRect(clip, Qt::IntersectClip);
  QAbstractTextDocumentLayout::PaintContext context;
  context.clip = clip;
  context.palette.setColor(QPalette::Text, Qt::black);
  item.richText->documentLayout()->draw(&painter, context);
  painter.restore();
}

// Qt's pattern brushes repeat every 8 device pixels: on a 600-dpi printer
// the hatching that tells a chart's series apart would shrink into grey.
// Hatched fills are drawn as lines kHatchMm apart instead, the same on every
// device. Returns false for a style that is not hatching.
constexpr double kHatchMm = 1.2;

// Lines are drawn across the whole bounding rectangle, and the clip path cuts them to the shape.
// Horizontal and vertical lines start half a step in, so none lies on an edge. At 600 dpi one step
// is 1.2 × 23.62 ≈ 28.35 px.
bool drawHatching(QPainter& painter, const QPainterPath& area, const QColor& color, Qt::BrushStyle style,
                  double k) {
  const bool horizontal = style == Qt::HorPattern || style == Qt::CrossPattern;
  const bool vertical = style == Qt::VerPattern || style == Qt::CrossPattern;
  const bool forward = style == Qt::FDiagPattern || style == Qt::DiagCrossPattern;    // "\"
  const bool backward = style == Qt::BDiagPattern || style == Qt::DiagCrossPattern;   // "/"
  if (!horizontal && !vertical && !forward && !backward) return false;
  const QRectF r = area.boundingRect();
  const double step = kHatchMm * k;
  painter.save();
  painter.setClipPath(area, Qt::IntersectClip);
  QPen pen(color);
  pen.setWidthF(std::max(0.15 * k, 1.0));
  painter.setPen(pen);
  if (horizontal)
    for (double y = r.top() + step / 2; y < r.bottom(); y += step) painter.drawLine(QLineF(r.left(), y, r.right(), y));
  if (vertical)
    for (double x = r.left() + step / 2; x < r.right(); x += step) painter.drawLine(QLineF(x, r.top(), x, r.bottom()));
  // Each diagonal moves h across for h down, so it lies at 45°. Starting the sweep at left − h
  // lets the first lines still reach the lower-left corner.
  const double h = r.height();
  for (double x = r.left() - h; x < r.right(); x += step) {
    if (forward) painter.drawLine(QLineF(x, r.top(), x + h, r.bottom()));
    if (backward) painter.drawLine(QLineF(x, r.bottom(), x + h, r.top()));
  }
  painter.restore();
  return true;
}

// A shape or bar: its fill, then its outline.
void drawShape(QPainter& painter, PenCache& pens, const PageItem& item, double k) {
  const QRectF r = scaled(item.rect, k);
  // A Bar is always a plain rectangle, whatever its shape field holds.
  const ShapeKind shape = item.kind == ItemKind::Bar ? ShapeKind::Rectangle : item.shape;
  if (item.fillColor.isValid() && item.fillStyle != Qt::NoBrush) {
    QPainterPath area;
    switch (shape) {
      case ShapeKind::Rectangle: area.addRect(r); break;
      // The corner radius is 2 mm, scaled to device pixels.
      case ShapeKind::RoundedRectangle: area.addRoundedRect(r, 2.0 * k, 2.0 * k); break;
      case ShapeKind::Ellipse: area.addEllipse(r); break;
    }
    // Solid fills and other non-hatch styles go to an ordinary Qt brush.
    if (!drawHatching(painter, area, item.fillColor, item.fillStyle, k))
      painter.fillPath(area, QBrush(item.fillColor, item.fillStyle));
  }
  // The fill is already drawn at this point, so a shape with NoPen prints filled but without an
  // outline.
  if (item.penStyle == Qt::NoPen) return;
  pens.graphic(item);
  // Clearing the brush makes the draw calls below paint only the outline over the fill.
  painter.setBrush(Qt::NoBrush);
  switch (shape) {
    case ShapeKind::Rectangle: painter.drawRect(r); break;
    case ShapeKind::RoundedRectangle: painter.drawRoundedRect(r, 2.0 * k, 2.0 * k); break;
    case ShapeKind::Ellipse: painter.drawEllipse(r); break;
  }
}

}  // namespace

// Antialiasing is turned on only when painting into a QImage; printer and PDF painters keep their
// own defaults. fontSet forces the first text item to set its font, because a default QFont could
// compare equal to that item's font without being the painter's current font.
void paintPage(QPainter& painter, const Page& page, double dpi) {
  const double k = dpi / 25.4;
  if (painter.device() && painter.device()->devType() == QInternal::Image) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  }
  QFont currentFont;
  bool fontSet = false;
  PenCache pens(painter, k);
  for (const PageItem& item : page.items) {
    switch (item.kind) {
      case ItemKind::Text: {
        if (!fontSet || !(item.font == currentFont)) {
          painter.setFont(item.font);
          currentFont = item.font;
          fontSet = true;
        }
        pens.text(item.color);
        // Without TextDontClip, drawText clips to the rectangle, so wrapped text stays inside its
        // box. An unwrapped line may overrun its box.
        const int flags = static_cast<int>(item.alignment) |
                          (item.wordWrap ? Qt::TextWordWrap : Qt::TextDontClip);
        painter.drawText(scaled(item.rect, k), flags, item.text);
        break;
      }
      case ItemKind::RichText:
        drawRichText(painter, item, dpi);
        // The layout's draw can change the painter's pen and font, so neither cache can be trusted
        // after it.
        pens.reset();
        fontSet = false;
        break;
      case ItemKind::Image:
        painter.drawImage(scaled(item.rect, k), item.image);
        break;
      case ItemKind::Chart:  // its lines, bars and labels follow as items of their own
        break;
      case ItemKind::Line:
        pens.graphic(item);
        // The end points are in mm and are scaled one by one.
        painter.drawLine(QLineF(item.line.p1() * k, item.line.p2() * k));
        break;
      case ItemKind::Frame:
        pens.graphic(item);
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(scaled(item.rect, k));
        break;
      case ItemKind::Shape:
      case ItemKind::Bar:
        drawShape(painter, pens, item, k);
        break;
    }
  }
}

// Each side is rounded to whole pixels and is at least 1: 210 mm at 96 dpi is 793.7, which becomes
// 794. The resolution stored in the file is 96 / 0.0254 ≈ 3780 dots per metre. An RGB32 image
// starts with undefined pixels, so it is filled white before painting.
QImage pageImage(const Page& page, double dpi) {
  const QSizeF mm = page.sizeMm();
  const QSize size(std::max(1, qRound(mm.width() * dpi / 25.4)),
                   std::max(1, qRound(mm.height() * dpi / 25.4)));
  QImage image(size, QImage::Format_RGB32);
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  image.fill(Qt::white);
  QPainter painter(&image);
  paintPage(painter, page, dpi);
  painter.end();
  return image;
}

// The index is checked first because the page vector is indexed as an unsigned size.
bool savePagePng(const Document& doc, int index, const QString& path, double dpi) {
  if (index < 0 || index >= doc.pageCount()) return false;
  return pageImage(doc.pages[static_cast<std::size_t>(index)], dpi).save(path, "PNG");
}

bool writePdf(const Document& doc, const QString& path, QString* error, const PageProgress& progress) {
  return writePdf(DocumentPages(doc), path, error, progress);
}

// An empty source fails before any file is created.
bool writePdf(const PageSource& pages, const QString& path, QString* error, const PageProgress& progress) {
  const int count = pages.pageCount();
  if (count == 0) {
    if (error) *error = QStringLiteral("O relatório não tem páginas.");
    return false;
  }
  keepFreedMemory();
  // The pages go to a file beside the name, which takes the name only once
  // the PDF has its last page and its trailer: a stop, a signal, a kill or a
  // full disk leave what was there before (platform/files/files.h).
  uxa::WholeFile file(path);
  if (!file.create(error)) return false;
  QPdfWriter writer(&file);
  writer.setCreator(QStringLiteral("UXA"));
  // The first page's layout must be set before begin(), because the first page takes the layout
  // the writer has at that point. Each later page's layout is set before newPage() for the same
  // reason.
  PageSetup setup = pages.pageAt(0).setup;
  writer.setPageLayout(setup.pageLayout());
  QPainter painter;
  if (!painter.begin(&writer)) {
    if (error) *error = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(path);
    return false;
  }
  const double dpi = writer.resolution();
  for (int i = 0; i < count; ++i) {
    // Progress is asked before every page, the first included. Ending the painter without commit
    // leaves the target file as it was.
    if (progress && !progress(i, count)) {
      painter.end();
      if (error) *error = stoppedPdfMessage(path);
      return false;
    }
    const Page& page = pages.pageAt(i);
    if (i > 0) {
      if (page.setup != setup) writer.setPageLayout(page.setup.pageLayout());
      writer.newPage();
    }
    setup = page.setup;
    paintPage(painter, page, dpi);
  }
  // A source that failed to read a page, such as a spool file, is checked only after the loop; its
  // message is passed on and the file is not committed.
  if (!pages.error().isEmpty()) {
    painter.end();
    if (error) *error = pages.error();
    return false;
  }
  // end() flushes the PDF, so a full disk shows up here and is reported with the file's own system
  // error.
  if (!painter.end()) {
    if (error) *error = uxa::writeFailure(path, file.systemError());
    return false;
  }
  return file.commit(error);
}

QString stoppedPdfMessage(const QString& path) {
  return QStringLiteral("A gravação do PDF foi interrompida: o arquivo %1 não foi alterado.").arg(path);
}

// NFKD splits an accented letter into its base letter and a combining mark, and the mark is
// dropped. Every other unsafe character becomes "-", runs of dashes collapse, and dashes at either
// end are trimmed. "Diário / Turma A" becomes "Diario---Turma-A" and then "Diario-Turma-A". A part
// left empty is skipped, so no double dash appears between parts.
QString pdfFileName(const QStringList& parts) {
  static const QRegularExpression dashes(QStringLiteral("-{2,}"));
  QStringList kept;
  for (const QString& part : parts) {
    QString plain;
    for (const QChar c : part.normalized(QString::NormalizationForm_KD)) {
      if (c.isMark()) continue;  // the accent of a letter taken apart
      const char16_t u = c.unicode();
      const bool safe = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                        u == u'_' || u == u'-';
      plain += safe ? c : QLatin1Char('-');
    }
    plain.replace(dashes, QStringLiteral("-"));
    while (plain.startsWith(QLatin1Char('-'))) plain.remove(0, 1);
    while (plain.endsWith(QLatin1Char('-'))) plain.chop(1);
    if (!plain.isEmpty()) kept << plain;
  }
  return (kept.isEmpty() ? QStringLiteral("documento") : kept.join(QLatin1Char('-'))) + QStringLiteral(".pdf");
}

}  // namespace uxa::report

/*
 * Turns a band's elements into page items. Each element keeps its rectangle in millimetres
 * relative to its band; render() shifts it by the context's origin and adds one item of the
 * matching kind to the context. Text elements share a builder that copies font, colour, alignment
 * and wrap, and graphics share one that copies pen settings. Fonts come from the band's report, or
 * Arial 10 without one. Rich text is cloned at each render, so the item keeps the document as it
 * stood when the band printed.
 */
#include "platform/report/elements.h"

#include <QImage>
#include <QAbstractTextDocumentLayout>
#include <QTextDocument>

#include "platform/report/band.h"
#include "platform/report/rendercontext.h"
#include "platform/report/report.h"
#include "platform/richtext/rtf.h"

namespace uxa::report {

namespace {

// Rich text is laid out against a fixed 96-dpi device, so its line breaks do
// not depend on the screen or on the device it is later drawn on.
QPaintDevice* layoutDevice() {
  // Built once, on the first call; 96 dpi in dots per metre is 96 / 0.0254 ≈ 3779.5, rounded to
  // 3780.
  static QImage device = [] {
    QImage img(1, 1, QImage::Format_ARGB32_Premultiplied);
    img.setDotsPerMeterX(qRound(96 / 0.0254));
    img.setDotsPerMeterY(qRound(96 / 0.0254));
    return img;
  }();
  return &device;
}

QFont reportFont(Band* band) {
  Report* report = band ? band->report() : nullptr;
  return report ? report->font() : QFont(QStringLiteral("Arial"), 10);
}

}  // namespace

// --- Element ----------------------------------------------------------------

Element::Element(const QString& name, const QRectF& rectMm, Band* band)
    : QObject(band), rect_(rectMm) {
  setObjectName(name);
}

Band* Element::band() const { return qobject_cast<Band*>(parent()); }

// For example, a rect (10, 2, 30×5) with origin (15, 40) is placed at (25, 42, 30×5).
QRectF Element::placed(const RenderContext& ctx) const { return rect_.translated(ctx.origin); }

// --- TextElement ------------------------------------------------------------

TextElement::TextElement(const QString& name, const QRectF& rectMm, Band* band)
    : Element(name, rectMm, band), font_(reportFont(band)) {}

PageItem TextElement::textItem(const RenderContext& ctx, const QString& text) const {
  PageItem item;
  item.kind = ItemKind::Text;
  item.name = name();
  item.text = text;
  item.rect = placed(ctx);
  item.font = font_;
  item.bold = font_.bold();
  item.color = color_;
  item.alignment = alignment_;
  item.wordWrap = wordWrap_;
  return item;
}

// Prints whatever text() returns at print time, so a DataLabel shows its field's value for the
// current row.
void TextElement::render(RenderContext& ctx) const { ctx.add(textItem(ctx, text())); }

// --- Label, DataLabel, Memo -------------------------------------------------

Label::Label(const QString& name, const QRectF& rectMm, const QString& text, Band* band)
    : TextElement(name, rectMm, band), text_(text) {}

DataLabel::DataLabel(const QString& name, const QRectF& rectMm, const QString& field, Band* band,
                     RowSource* source)
    : TextElement(name, rectMm, band), field_(field), source_(source) {}

// Resolution order: the label's own source, then its SubDetail band's source, then the report's
// master. A label on a SubDetail band without its own source therefore reads the sub-detail's
// current row, while a label on a Detail band reads the master row.
RowSource* DataLabel::source() const {
  if (source_) return source_;
  Band* b = band();
  if (b && b->type() == BandType::SubDetail && b->source()) return b->source();
  Report* report = b ? b->report() : nullptr;
  return report ? report->master() : nullptr;
}

QString DataLabel::text() const {
  RowSource* rows = source();
  // No row source at all yields an empty text rather than an error.
  if (!rows) return QString();
  const QVariant value = rows->value(field_);
  // A formatter, when set, takes the raw value; otherwise fieldText formats it.
  return formatter_ ? formatter_(value) : fieldText(value);
}

Memo::Memo(const QString& name, const QRectF& rectMm, Band* band)
    : TextElement(name, rectMm, band) {
  setWordWrap(true);
}

void Memo::setText(const QString& text) {
  QString normalized = text;
  // CRLF is folded to LF first, so no line keeps a trailing carriage return; an empty text still
  // gives one empty line.
  normalized.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  lines_ = normalized.split(QLatin1Char('\n'));
}

// --- SystemField ------------------------------------------------------------

SystemField::SystemField(const QString& name, const QRectF& rectMm, const QString& pattern,
                         Band* band)
    : TextElement(name, rectMm, band), pattern_(pattern) {}

void SystemField::render(RenderContext& ctx) const {
  QString text = pattern_;
  // The placeholders are replaced literally; for example, "Página {page} de {pages}" on page 3
  // becomes "Página 3 de {pages}".
  text.replace(QLatin1String("{page}"), QString::number(ctx.page));
  text.replace(QLatin1String("{date}"), ctx.printTime.date().toString(QStringLiteral("dd/MM/yyyy")));
  text.replace(QLatin1String("{time}"), ctx.printTime.time().toString(QStringLiteral("hh:mm:ss")));
  // The item's index is taken before add(), so it is the index this item will occupy; without
  // pageCountItems, "{pages}" stays in the printed text.
  if (text.contains(QLatin1String("{pages}")) && ctx.pageCountItems)
    ctx.pageCountItems->emplace_back(ctx.items->size(), text);
  ctx.add(textItem(ctx, text));
}

// --- RichText ---------------------------------------------------------------

RichText::RichText(const QString& name, const QRectF& rectMm, Band* band)
    : Element(name, rectMm, band), doc_(new QTextDocument(this)) {
  // doc_ is a QObject child of this element and goes with it; a zero margin makes the text start
  // at the rectangle's edge.
  doc_->setDefaultFont(reportFont(band));
  doc_->setDocumentMargin(0);
}

RichText::~RichText() = default;

bool RichText::setRtf(const QByteArray& rtf) { return uxa::richtext::readRtf(rtf, doc_); }

void RichText::setHtml(const QString& html) { doc_->setHtml(html); }

void RichText::setPlainText(const QString& text) { doc_->setPlainText(text); }

QString RichText::text() const { return doc_->toPlainText(); }

void RichText::render(RenderContext& ctx) const {
  PageItem item;
  item.kind = ItemKind::RichText;
  item.name = name();
  item.rect = placed(ctx);
  item.text = doc_->toPlainText();
  item.font = doc_->defaultFont();
  // The clone is parentless and owned by the shared_ptr, so later changes to doc_ (the next row's
  // text) leave pages already made unchanged.
  std::shared_ptr<QTextDocument> copy(doc_->clone());
  copy->documentLayout()->setPaintDevice(layoutDevice());
  copy->setDocumentMargin(0);
  // Millimetres are converted to 96-dpi pixels to match the layout device; for example, 50 mm
  // gives 50 × 96 / 25.4 ≈ 189 px.
  copy->setTextWidth(item.rect.width() * 96.0 / 25.4);
  item.richText = std::move(copy);
  ctx.add(std::move(item));
}

// --- Image ------------------------------------------------------------------

Image::Image(const QString& name, const QRectF& rectMm, Band* band)
    : Element(name, rectMm, band) {}

void Image::render(RenderContext& ctx) const {
  // A null image adds no item at all, not even an empty box.
  if (image_.isNull()) return;
  PageItem item;
  item.kind = ItemKind::Image;
  item.name = name();
  item.rect = placed(ctx);
  item.image = image_;
  ctx.add(std::move(item));
}

// --- Graphic, Line, Frame, Shape --------------------------------------------

Graphic::Graphic(const QString& name, const QRectF& rectMm, Band* band)
    : Element(name, rectMm, band) {}

PageItem Graphic::graphicItem(const RenderContext& ctx, ItemKind kind) const {
  PageItem item;
  item.kind = kind;
  item.name = name();
  item.rect = placed(ctx);
  item.color = color_;
  item.penWidthMm = penWidth_;
  item.penStyle = penStyle_;
  return item;
}

Line::Line(const QString& name, const QPointF& from, const QPointF& to, Band* band)
    : Graphic(name, QRectF(from, to).normalized(), band), from_(from), to_(to) {}

void Line::setPoints(const QPointF& from, const QPointF& to) {
  from_ = from;
  to_ = to;
  // The rect is updated along with the points, so placement and the band-bottom cut-off follow the
  // new line.
  setRect(QRectF(from, to).normalized());
}

void Line::render(RenderContext& ctx) const {
  PageItem item = graphicItem(ctx, ItemKind::Line);
  // The endpoints are shifted one by one, because item.rect has lost the line's direction.
  item.line = QLineF(from_ + ctx.origin, to_ + ctx.origin);
  ctx.add(std::move(item));
}

Frame::Frame(const QString& name, const QRectF& rectMm, Band* band)
    : Graphic(name, rectMm, band) {}

void Frame::render(RenderContext& ctx) const { ctx.add(graphicItem(ctx, ItemKind::Frame)); }

Shape::Shape(const QString& name, const QRectF& rectMm, ShapeKind kind, Band* band)
    : Graphic(name, rectMm, band), kind_(kind) {}

void Shape::setFill(const QColor& color, Qt::BrushStyle style) {
  fillColor_ = color;
  fillStyle_ = style;
}

void Shape::render(RenderContext& ctx) const {
  PageItem item = graphicItem(ctx, ItemKind::Shape);
  item.shape = kind_;
  // Fill colour and style are only read here; setFill changes both together.
  item.fillColor = fillColor_;
  item.fillStyle = fillStyle_;
  ctx.add(std::move(item));
}

}  // namespace uxa::report

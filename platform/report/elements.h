#pragma once
// The printable elements of a band.
//
// Elements are persistent objects owned by their band (QObject children named
// by the element's name), so a band event can find one by name and change it,
// and an element keeps its text from one band print to the next until an event
// sets it again. Positions are in mm from the band's top-left corner. A
// disabled element does not print.
#include <QColor>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "platform/report/pagemodel.h"

class QTextDocument;

namespace uxa::report {

class Band;
class Report;
class RowSource;
struct RenderContext;

class Element : public QObject {
  Q_OBJECT

 public:
  Element(const QString& name, const QRectF& rectMm, Band* band);

  QString name() const { return objectName(); }
  Band* band() const;

  QRectF rect() const { return rect_; }
  void setRect(const QRectF& rectMm) { rect_ = rectMm; }
  void moveTo(const QPointF& topLeftMm) { rect_.moveTopLeft(topLeftMm); }

  bool isEnabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }

  // Adds this element's page items, positioned at the band's origin.
  virtual void render(RenderContext& ctx) const = 0;

 protected:
  QRectF placed(const RenderContext& ctx) const;

 private:
  QRectF rect_;
  bool enabled_ = true;
};

// Base of the elements that print one text in a box.
class TextElement : public Element {
  Q_OBJECT

 public:
  TextElement(const QString& name, const QRectF& rectMm, Band* band);

  QFont font() const { return font_; }
  void setFont(const QFont& font) { font_ = font; }
  void setFontSize(double points) { font_.setPointSizeF(points); }
  bool isBold() const { return font_.bold(); }
  void setBold(bool bold) { font_.setBold(bold); }
  void setItalic(bool italic) { font_.setItalic(italic); }
  void setUnderline(bool underline) { font_.setUnderline(underline); }

  QColor color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }

  // Horizontal and vertical alignment inside the box (left, top by default).
  Qt::Alignment alignment() const { return alignment_; }
  void setAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

  // With word wrap the text is wrapped and clipped to the box; without it
  // one line is printed and may run past the box, as an auto-sized label.
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool wrap) { wordWrap_ = wrap; }

  // The text that would print now.
  virtual QString text() const = 0;

  void render(RenderContext& ctx) const override;

 protected:
  PageItem textItem(const RenderContext& ctx, const QString& text) const;

 private:
  QFont font_;
  QColor color_ = Qt::black;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
  bool wordWrap_ = false;
};

// A caption set at design time or by a band event.
class Label : public TextElement {
  Q_OBJECT

 public:
  Label(const QString& name, const QRectF& rectMm, const QString& text, Band* band);
  QString text() const override { return text_; }
  void setText(const QString& text) { text_ = text; }

 private:
  QString text_;
};

// The value of a field of a row source's current row, read when its band
// prints. Without a source of its own it reads the rows of its sub-detail
// band, or else the report's master rows.
class DataLabel : public TextElement {
  Q_OBJECT

 public:
  using Formatter = std::function<QString(const QVariant&)>;

  DataLabel(const QString& name, const QRectF& rectMm, const QString& field, Band* band,
            RowSource* source = nullptr);

  QString field() const { return field_; }
  void setField(const QString& field) { field_ = field; }
  RowSource* source() const;
  void setSource(RowSource* source) { source_ = source; }
  // How the value becomes text (default: dates "dd/MM/yyyy", else as is).
  void setFormatter(Formatter formatter) { formatter_ = std::move(formatter); }

  QString text() const override;

 private:
  QString field_;
  RowSource* source_ = nullptr;
  Formatter formatter_;
};

// Several lines in a fixed box, word-wrapped.
class Memo : public TextElement {
  Q_OBJECT

 public:
  Memo(const QString& name, const QRectF& rectMm, Band* band);
  QStringList lines() const { return lines_; }
  void setLines(const QStringList& lines) { lines_ = lines; }
  void setText(const QString& text);  // split on line ends
  QString text() const override { return lines_.join(QLatin1Char('\n')); }

 private:
  QStringList lines_;
};

// Page number, page count and print date/time, from a template with the
// placeholders {page}, {pages}, {date} ("dd/MM/yyyy") and {time} ("hh:mm:ss").
class SystemField : public TextElement {
  Q_OBJECT

 public:
  SystemField(const QString& name, const QRectF& rectMm, const QString& pattern, Band* band);
  QString pattern() const { return pattern_; }
  void setPattern(const QString& pattern) { pattern_ = pattern; }
  QString text() const override { return pattern_; }
  void render(RenderContext& ctx) const override;

 private:
  QString pattern_;
};

// Formatted text (a letterhead read from RTF, paragraphs with runs of
// different fonts and colours), laid out to the element's width.
class RichText : public Element {
  Q_OBJECT

 public:
  RichText(const QString& name, const QRectF& rectMm, Band* band);
  ~RichText() override;

  QTextDocument* document() const { return doc_; }
  // Replaces the contents with RTF; false when `rtf` is not RTF.
  bool setRtf(const QByteArray& rtf);
  void setHtml(const QString& html);
  void setPlainText(const QString& text);
  QString text() const;

  void render(RenderContext& ctx) const override;

 private:
  QTextDocument* doc_;
};

// A picture stretched to the element's box (a logo, a photograph, artwork).
class Image : public Element {
  Q_OBJECT

 public:
  Image(const QString& name, const QRectF& rectMm, Band* band);
  QImage image() const { return image_; }
  void setImage(const QImage& image) { image_ = image; }
  void clear() { image_ = QImage(); }
  void render(RenderContext& ctx) const override;

 private:
  QImage image_;
};

// Base of lines, frames and shapes: a pen.
class Graphic : public Element {
  Q_OBJECT

 public:
  Graphic(const QString& name, const QRectF& rectMm, Band* band);
  double penWidth() const { return penWidth_; }
  void setPenWidth(double mm) { penWidth_ = mm; }
  Qt::PenStyle penStyle() const { return penStyle_; }
  void setPenStyle(Qt::PenStyle style) { penStyle_ = style; }
  QColor color() const { return color_; }
  void setColor(const QColor& color) { color_ = color; }

 protected:
  PageItem graphicItem(const RenderContext& ctx, ItemKind kind) const;

 private:
  double penWidth_ = 0.2;
  Qt::PenStyle penStyle_ = Qt::SolidLine;
  QColor color_ = Qt::black;
};

// A straight line between two points of the band (rules, cut lines).
class Line : public Graphic {
  Q_OBJECT

 public:
  Line(const QString& name, const QPointF& from, const QPointF& to, Band* band);
  QPointF from() const { return from_; }
  QPointF to() const { return to_; }
  void setPoints(const QPointF& from, const QPointF& to);
  void render(RenderContext& ctx) const override;

 private:
  QPointF from_;
  QPointF to_;
};

// The outline of a box (around a cell, a title area).
class Frame : public Graphic {
  Q_OBJECT

 public:
  Frame(const QString& name, const QRectF& rectMm, Band* band);
  void render(RenderContext& ctx) const override;
};

// A rectangle, rounded rectangle or ellipse, outlined and optionally filled.
class Shape : public Graphic {
  Q_OBJECT

 public:
  Shape(const QString& name, const QRectF& rectMm, ShapeKind kind, Band* band);
  ShapeKind kind() const { return kind_; }
  void setKind(ShapeKind kind) { kind_ = kind; }
  QColor fillColor() const { return fillColor_; }
  // An invalid colour leaves the shape unfilled.
  void setFill(const QColor& color, Qt::BrushStyle style = Qt::SolidPattern);
  void render(RenderContext& ctx) const override;

 private:
  ShapeKind kind_;
  QColor fillColor_;
  Qt::BrushStyle fillStyle_ = Qt::SolidPattern;
};

}  // namespace uxa::report

/*
 * Builds a band's structure and contents. The constructor makes the band a QObject child of its
 * report and registers it there; the add methods then create header, footer and child bands
 * parented to that same report, and elements parented to this band, so the report's object tree
 * owns everything made here. Lookups read the band's direct QObject children of type Element, so
 * only elements added to this band are found, never bands.
 */
#include "platform/report/band.h"

#include "platform/report/chart.h"
#include "platform/report/report.h"

namespace uxa::report {

Band::Band(BandType type, const QString& name, double heightMm, Report* report)
    : QObject(report), type_(type), height_(heightMm) {
  setObjectName(name);
  // A band made without a report has no parent and is not registered; report() then returns null,
  // and any bands it adds get no report either.
  if (report) report->registerBand(this);
}

// Derived from the QObject parent rather than stored, so it is null whenever the parent is not a
// Report.
Report* Band::report() const { return qobject_cast<Report*>(parent()); }

Band* Band::addHeader(const QString& name, double heightMm) {
  // Only a SubDetail takes a header; any other type gets null and nothing is created.
  if (type_ != BandType::SubDetail) return nullptr;
  header_ = new Band(BandType::SubDetailHeader, name, heightMm, report());
  return header_;
}

Band* Band::addFooter(const QString& name, double heightMm) {
  BandType footerType;
  if (type_ == BandType::SubDetail) {
    footerType = BandType::SubDetailFooter;
  } else if (type_ == BandType::GroupHeader) {
    footerType = BandType::GroupFooter;
  } else {
    // Other band types have no footer: null, and nothing is created.
    return nullptr;
  }
  // A second call replaces footer_, while the band made earlier stays registered with the report.
  footer_ = new Band(footerType, name, heightMm, report());
  return footer_;
}

Band* Band::addChild(const QString& name, double heightMm) {
  // Parented to the report like every band, not to this one; children_ keeps the order in which
  // they print.
  auto* child = new Band(BandType::Child, name, heightMm, report());
  children_.append(child);
  return child;
}

Label* Band::addLabel(const QString& name, const QRectF& rectMm, const QString& text) {
  return new Label(name, rectMm, text, this);
}

DataLabel* Band::addDataLabel(const QString& name, const QRectF& rectMm, const QString& field,
                              RowSource* source) {
  return new DataLabel(name, rectMm, field, this, source);
}

Memo* Band::addMemo(const QString& name, const QRectF& rectMm) {
  return new Memo(name, rectMm, this);
}

SystemField* Band::addSystemField(const QString& name, const QRectF& rectMm,
                                  const QString& pattern) {
  return new SystemField(name, rectMm, pattern, this);
}

RichText* Band::addRichText(const QString& name, const QRectF& rectMm) {
  return new RichText(name, rectMm, this);
}

Image* Band::addImage(const QString& name, const QRectF& rectMm, const QImage& image) {
  auto* element = new Image(name, rectMm, this);
  // The image is set after construction, so an empty default image leaves the element printing
  // nothing.
  element->setImage(image);
  return element;
}

Line* Band::addLine(const QString& name, const QPointF& from, const QPointF& to, double widthMm) {
  auto* element = new Line(name, from, to, this);
  // The pen width is set after construction; the 0.2 mm default comes from the declaration.
  element->setPenWidth(widthMm);
  return element;
}

Frame* Band::addFrame(const QString& name, const QRectF& rectMm, double widthMm) {
  auto* element = new Frame(name, rectMm, this);
  element->setPenWidth(widthMm);
  return element;
}

Shape* Band::addShape(const QString& name, const QRectF& rectMm, ShapeKind kind) {
  return new Shape(name, rectMm, kind, this);
}

BarChart* Band::addChart(const QString& name, const QRectF& rectMm) {
  return new BarChart(name, rectMm, this);
}

Element* Band::element(const QString& name) const {
  // With two direct elements of the same name, only one of them is returned.
  return findChild<Element*>(name, Qt::FindDirectChildrenOnly);
}

QList<Element*> Band::elements() const {
  // An empty name matches every direct child Element, in the order the elements were added.
  return findChildren<Element*>(QString(), Qt::FindDirectChildrenOnly);
}

}  // namespace uxa::report

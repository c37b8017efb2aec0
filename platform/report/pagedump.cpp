/*
 * Writes each page as a header line followed by one space-separated line per item. The helpers
 * above dumpPage turn a length in mm, an item kind, a fill and a text into their written form.
 * dumpDocument joins the pages and adds a final "cancelled" line when the render was cancelled.
 */
#include "platform/report/pagedump.h"

#include <QStringList>

namespace uxa::report {

namespace {

QString mm(double value) {
  // -0.0 and 0.0 read the same.
  const double rounded = qRound64(value * 10) / 10.0;
  return QString::number(rounded == 0 ? 0.0 : rounded, 'f', 1);
}

QString kindName(ItemKind kind) {
  switch (kind) {
    case ItemKind::Text: return QStringLiteral("text");
    case ItemKind::RichText: return QStringLiteral("richtext");
    case ItemKind::Image: return QStringLiteral("image");
    case ItemKind::Line: return QStringLiteral("line");
    case ItemKind::Frame: return QStringLiteral("frame");
    case ItemKind::Shape: return QStringLiteral("shape");
    case ItemKind::Chart: return QStringLiteral("chart");
    case ItemKind::Bar: return QStringLiteral("bar");
  }
  // Reached only by a value outside the enumeration.
  return QStringLiteral("?");
}

QString fillName(const PageItem& item) {
  // An invalid colour reads "empty" whatever the style. A black fill gives only the style name,
  // and any other colour adds its "#rrggbb" name. A style with no name here is written as
  // "pattern" plus its number.
  if (!item.fillColor.isValid()) return QStringLiteral("empty");
  QString style;
  switch (item.fillStyle) {
    case Qt::SolidPattern: style = QStringLiteral("solid"); break;
    case Qt::FDiagPattern: style = QStringLiteral("fdiag"); break;
    case Qt::BDiagPattern: style = QStringLiteral("bdiag"); break;
    case Qt::DiagCrossPattern: style = QStringLiteral("diagcross"); break;
    case Qt::HorPattern: style = QStringLiteral("hor"); break;
    case Qt::VerPattern: style = QStringLiteral("ver"); break;
    case Qt::CrossPattern: style = QStringLiteral("cross"); break;
    default: style = QStringLiteral("pattern%1").arg(static_cast<int>(item.fillStyle)); break;
  }
  return item.fillColor == Qt::black ? style : style + QLatin1Char(' ') + item.fillColor.name();
}

QString quoted(QString text) {
  // Backslashes are escaped first so the backslashes added below are not doubled. CRLF is replaced
  // before the lone \n and \r, so one Windows line end becomes a single "\n".
  text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  text.replace(QLatin1Char('"'), QStringLiteral("\\\""));
  text.replace(QLatin1String("\r\n"), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  text.replace(QLatin1Char('\r'), QStringLiteral("\\n"));
  return QLatin1Char('"') + text + QLatin1Char('"');
}

QString itemLine(const PageItem& item) {
  // An unnamed item is written as "-" so that every line keeps its name column.
  QStringList parts{item.name.isEmpty() ? QStringLiteral("-") : item.name, kindName(item.kind)};
  if (item.kind == ItemKind::Line) {
    parts << mm(item.line.x1()) << mm(item.line.y1()) << mm(item.line.x2()) << mm(item.line.y2());
    return parts.join(QLatin1Char(' '));
  }
  parts << mm(item.rect.x()) << mm(item.rect.y()) << mm(item.rect.width()) << mm(item.rect.height());
  switch (item.kind) {
    case ItemKind::Image:
      parts << QStringLiteral("%1x%2px").arg(item.image.width()).arg(item.image.height());
      break;
    case ItemKind::Chart:
      for (const ChartSeriesValues& s : item.chartSeries) {
        QStringList points;
        // A value with no matching label gets an empty label. Values {7.5, 8} with labels {"A"}
        // give [A=7.50 =8.00].
        for (int i = 0; i < s.values.size(); ++i)
          points << (i < s.labels.size() ? s.labels[i] : QString()) + QLatin1Char('=') +
                        QString::number(s.values[i], 'f', 2);
        parts << quoted(s.name) + QLatin1Char('[') + points.join(QLatin1Char(' ')) + QLatin1Char(']');
      }
      break;
    case ItemKind::Bar:
      parts << quoted(item.text) << QString::number(item.value, 'f', 2) << fillName(item);
      break;
    case ItemKind::Frame:
    case ItemKind::Shape:
      break;
    case ItemKind::Text:
    case ItemKind::RichText:
    case ItemKind::Line:
      // The 'g' format with 4 significant digits writes 10.5 as "10.5" and 12 as "12".
      parts << quoted(item.font.family()) << QString::number(item.font.pointSizeF(), 'g', 4);
      if (item.bold) parts << QStringLiteral("bold");
      parts << quoted(item.text);
      break;
  }
  return parts.join(QLatin1Char(' '));
}

}  // namespace

QString dumpPage(const Page& page) {
  const QSizeF size = page.sizeMm();
  // The page number is written as stored in the page, and the size comes from its setup.
  QString out = QStringLiteral("page %1 %2x%3\n").arg(page.number).arg(mm(size.width()), mm(size.height()));
  for (const PageItem& item : page.items) out += itemLine(item) + QLatin1Char('\n');
  return out;
}

QString dumpDocument(const Document& doc) {
  QString out;
  for (const Page& page : doc.pages) out += dumpPage(page);
  if (doc.cancelled) out += QStringLiteral("cancelled\n");
  return out;
}

}  // namespace uxa::report

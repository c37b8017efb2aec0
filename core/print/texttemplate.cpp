/*
 * Fills {FIELD} placeholders in a template from a value map, and adds a justified, word-wrapped
 * memo to a band.
 */
#include "core/print/texttemplate.h"

#include <QRegularExpression>

#include "core/textroutines.h"

namespace uxa::core::print {

QString fillTemplate(const QString& text, const QHash<QString, QString>& values, QStringList* unknown) {
  QHash<QString, QString> byUpper;
  // Keys are uppercased once so each lookup ignores case; two keys differing only in case leave
  // one value, whichever the hash visits last.
  for (auto it = values.cbegin(); it != values.cend(); ++it) byUpper.insert(it.key().toUpper(), it.value());
  // A field is braces around one or more characters that are neither braces nor whitespace, so "{
  // NOME }" and "{}" stay plain text.
  static const QRegularExpression field(QStringLiteral("\\{([^{}\\s]+)\\}"));
  QString out;
  int from = 0;
  for (auto it = field.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    // Copies the literal text between the previous field's end and this field's start.
    out += QStringView(text).mid(from, m.capturedStart() - from);
    const auto value = byUpper.constFind(m.captured(1).toUpper());
    if (value != byUpper.cend()) {
      out += *value;
    } else {
      out += m.captured(0);
      // Unknown names are listed as written, with duplicates checked case-sensitively, so "{nome}"
      // and "{NOME}" both appear.
      if (unknown && !unknown->contains(m.captured(1))) *unknown << m.captured(1);
    }
    from = m.capturedEnd();
  }
  // Appends the text after the last field, or the whole text when there was no field.
  out += QStringView(text).mid(from);
  return out;
}

uxa::report::Memo* addParagraph(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                const QString& text, double pointSize) {
  uxa::report::Memo* memo = band->addMemo(name, rect);
  memo->setWordWrap(true);
  memo->setFontSize(pointSize);
  memo->setAlignment(Qt::AlignJustify | Qt::AlignTop);
  memo->setText(text);
  return memo;
}

}  // namespace uxa::core::print

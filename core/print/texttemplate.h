#pragma once
// Text documents written from a template (declarations, certificates,
// letters to guardians): a paragraph whose fields, written {NAME}, take the
// values of one pupil, printed justified; and the date in words as such
// texts write it, "13 de dezembro de 2026".
//
// Field names are matched ignoring letter case; a field without a value is
// left as written and reported, so a mistyped template shows on the page
// instead of printing a blank where a name should be.
#include <QDate>
#include <QHash>
#include <QRectF>
#include <QString>
#include <QStringList>

#include "platform/report/band.h"
#include "platform/report/elements.h"

namespace uxa::core::print {

// `text` with each {FIELD} replaced by its value in `values` (keys in any
// case). Fields with no value stay as written and are listed in `unknown`
// (each once, as written in the template).
QString fillTemplate(const QString& text, const QHash<QString, QString>& values, QStringList* unknown = nullptr);

// The filled paragraph justified in `rect`, wrapped at its width.
uxa::report::Memo* addParagraph(uxa::report::Band* band, const QString& name, const QRectF& rect,
                                const QString& text, double pointSize = 11);

}  // namespace uxa::core::print

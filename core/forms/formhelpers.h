#pragma once
// What the register forms share besides the form kit's bases: the text a
// date box shows for a date value, boxes limited to the width of their
// column, Enter running a box's own action, and pictures read from files
// whatever the case of their name.
//
// columnWidths reads the database's system tables once per connection and
// table; the values are bound. Case forcing (fieldbinder.h), the date box
// (formlook.h) and the radio group of codes (radiogroup.h) come with it, as
// every register form uses them.
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <functional>

#include "core/forms/fieldbinder.h"
#include "core/forms/formlook.h"
#include "core/forms/radiogroup.h"

class QLineEdit;
class QWidget;

namespace uxa::core {

// The text of a date value for a date box ("dd/mm/yyyy"; empty for null).
QString dateText(const QVariant& value);

// The text widths of a table's columns (upper-case names).
QMap<QString, int> columnWidths(const QSqlDatabase& db, const QString& table);
// Limits each line edit of `boxes` to the width of its column; a box with an
// input mask, or already shorter, keeps its length.
void limitToColumns(const QList<QPair<QLineEdit*, QString>>& boxes, const QSqlDatabase& db,
                    const QString& table);

// Enter (or Return) in `box` runs `action` instead of moving the focus on
// (the filter sits on the application, ahead of the forms' key handling).
void onEnter(QWidget* box, std::function<void()> action);

// The picture of `path`, found whatever the case of its name; a null image
// when there is none or it cannot be read.
QImage loadPicture(const QString& path);

}  // namespace uxa::core

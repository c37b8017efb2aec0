#pragma once
// Small helpers shared by the register forms: date texts, Enter moving to
// the next box, the widths of a table's text columns, and pictures from
// files. Case forcing and the radio group of codes come from the form kit.
#include "core/forms/fieldbinder.h"
#include "core/forms/formlook.h"
#include "core/forms/radiogroup.h"
#include "platform/files/files.h"
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>

class QButtonGroup;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace uxa::db {
class RowSet;
}

namespace uxa::registers {

using uxa::core::forceLowerCase;
using uxa::core::forceUpperCase;

// The date box of every form (core/forms/formlook.h).
using uxa::core::newDateBox;
// The text of a date value for a date box ("dd/mm/yyyy"; empty for null).
QString dateText(const QVariant& value);

using uxa::core::choiceCode;
using uxa::core::RadioGroup;
using uxa::core::selectChoice;

// The text widths of a table's columns (upper-case names), read once per
// connection from the database's system tables.
QMap<QString, int> columnWidths(const QSqlDatabase& db, const QString& table);
// Limits each line edit of `boxes` to the width of its column.
void limitToColumns(const QList<QPair<QLineEdit*, QString>>& boxes, const QSqlDatabase& db,
                    const QString& table);

// Enter (or Return) in `box` runs `action` instead of moving the focus on
// (the filter sits on the application, ahead of the forms' key handling).
void onEnter(QWidget* box, std::function<void()> action);

using uxa::findFileIgnoringCase;
QImage loadPicture(const QString& path);

}  // namespace uxa::registers

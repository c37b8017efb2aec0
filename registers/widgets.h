#pragma once
#include "platform/files/files.h"
// Small helpers shared by the register forms: upper-case and date boxes, a
// radio group that holds a code letter, the binding of boxes to the columns
// of a row set, Enter moving to the next box, and pictures from files.
#include <QGroupBox>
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

// The box turns what is typed into capitals (or small letters).
void forceUpperCase(QLineEdit* edit);
void forceLowerCase(QLineEdit* edit);
void forceUpperCase(QComboBox* box);  // an editable drop-down

// A date box with the mask "99/99/9999".
QLineEdit* newDateEdit(const QString& name, QWidget* parent);
// The text of a date value for a date box ("dd/mm/yyyy"; empty for null).
QString dateText(const QVariant& value);
// The value a date column stores from a date box: NULL for an empty or invalid date.
QVariant dateValue(const QString& text);

// Choices of the form "M - Mãe": the code is the text before " - ".
class RadioGroup : public QGroupBox {
  Q_OBJECT
 public:
  RadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent);
  // The code of the chosen entry; " " when none is chosen.
  QString value() const;
  // Chooses the entry of `code`; a code of no entry leaves none chosen.
  void setValue(const QString& code);
  void clear();
  int checkedIndex() const;
 signals:
  void chosen(const QString& code);

 private:
  QButtonGroup* group_;
  QStringList codes_;
};

// The code of a choice text: the text before " - " ("N - Normal" gives "N"),
// or the whole trimmed text when it has no " - ".
QString choiceCode(const QString& text);
// Selects the entry of a drop-down whose code is `code` (-1 when none).
void selectChoice(QComboBox* box, const QString& code);

// Boxes bound to the columns of a row set's current row.
class FieldBinding {
 public:
  enum class Kind { Text, Date, Choice, Memo };
  void addText(QLineEdit* edit, const QString& column);
  void addDate(QLineEdit* edit, const QString& column);
  // A drop-down whose column keeps the code of the chosen entry.
  void addChoice(QComboBox* box, const QString& column);
  // An editable drop-down whose column keeps its text.
  void addComboText(QComboBox* box, const QString& column);
  void addMemo(QPlainTextEdit* memo, const QString& column);

  // Copies the current row into the boxes (empty boxes when there is none).
  void load(const uxa::db::RowSet& rows) const;
  void clear() const;
  // Copies the boxes into the current row (which must be in edit or insert state).
  void store(uxa::db::RowSet& rows) const;
  QStringList columns() const;

 private:
  struct Item {
    QWidget* widget;
    QString column;
    Kind kind;
    bool comboText = false;
  };
  QList<Item> items_;
};

// Enter (and Return) in a box of `form` moves the focus to the next box, as
// Tab does; multi-line memos keep their Enter.
void enterMovesFocus(QWidget* form);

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

#pragma once
// Controls bound to the columns of a row: what a form shows and stores.
//
// A form declares its fields as a table of {control, column, kind, maximum
// length}; the binder prepares each control for its kind (capitals while
// typing, digits only, a date mask, the length limit), shows a row in the
// controls (load) and writes back into the row being edited or added only
// the fields whose control the user changed (store), so a column the form
// shows but the user did not touch keeps its stored value exactly.
//
// Kinds and their rules:
//   Text, Upper   line edit; Upper turns what is typed into capitals. Shown
//                 right-trimmed (CHAR padding); an empty box stores NULL.
//   Integer       line edit of digits; an empty box stores NULL.
//   Number        line edit of a decimal number with the comma ("6,5");
//                 an empty box stores NULL.
//   Date          line edit "dd/mm/yyyy" (a box without a mask gets one);
//                 an empty box, or a day that does not exist, stores NULL.
//                 firstInvalidDate() names a box whose typed day does not exist.
//   Choice        drop-down of "X - Text" entries holding the code "X";
//                 IntegerChoice the same code as a whole number. No entry
//                 chosen leaves the column as it is.
//   ComboText     drop-down (or editable drop-down) holding its text; an
//                 empty text stores NULL.
//   Memo          multi-line text box; an empty box stores NULL. Enter
//                 starts a new line, Tab leaves the box.
//   Radio         RadioGroup holding the code of the chosen entry.
// Any other control binds with addCustom: `show` receives the column's value,
// `read` returns the value to store or nothing to leave the column alone.
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;
class QLineEdit;
class QWidget;

namespace uxa::db {
class RowSet;
}

namespace uxa::core {

enum class FieldKind { Text, Upper, Integer, Number, Date, Choice, IntegerChoice, ComboText, Memo, Radio };

struct Field {
  QWidget* control = nullptr;
  QString column;
  FieldKind kind = FieldKind::Text;
  int maxLength = 0;  // 0: no limit of the binder's own
};

// A field declared before its control exists, for the tables of an edit
// page: caption, column, kind and maximum length. newControl makes the
// control of a kind (a line edit, a drop-down, a memo).
struct FieldRow {
  const char* label;
  const char* column;
  FieldKind kind;
  int maxLength;
};
QWidget* newControl(FieldKind kind, QWidget* parent);

class FieldBinder {
 public:
  FieldBinder();
  ~FieldBinder();
  FieldBinder(const FieldBinder&) = delete;
  FieldBinder& operator=(const FieldBinder&) = delete;

  // Binds a control (named after its column when it has no name yet) and
  // prepares it for its kind. Returns the control.
  QWidget* add(const Field& field);
  // Makes the control of a declared field in `parent` and binds it.
  QWidget* add(const FieldRow& row, QWidget* parent);
  void add(std::initializer_list<Field> fields);
  void add(const QList<Field>& fields);
  void addCustom(const QString& column, std::function<void(const QVariant&)> show,
                 std::function<std::optional<QVariant>()> read);

  // Shows the current row (or the row being added) in the controls; empty
  // controls when there is none. A column the rows do not have shows empty.
  void load(const db::RowSet& rows) const;
  // Shows values by column (a column missing from `values` shows empty).
  void load(const QVariantMap& values) const;
  // Empties every control (what they show becomes the unchanged state).
  void clear() const;
  // Writes the changed controls into the row being edited or added (nothing
  // when the rows are not in edit or insert state).
  void store(db::RowSet& rows) const;
  // The changed fields and the values they store.
  QVariantMap changes() const;
  // What each control holds, as typed, by column: the texts of line edits
  // and memos, the trimmed text of a drop-down (the code for Choice), the
  // code of a radio group. Custom fields are left out.
  QMap<QString, QString> texts() const;
  QStringList columns() const;
  // The control bound to `column` (null for none or a custom field).
  QWidget* control(const QString& column) const;

  // The first date box whose typed day does not exist ("31/02/2020"), or null.
  QLineEdit* firstInvalidDate() const;

 private:
  struct Item;
  std::vector<std::unique_ptr<Item>> items_;
};

// The box turns what is typed into capitals (or small letters).
void forceUpperCase(QLineEdit* edit);
void forceLowerCase(QLineEdit* edit);
void forceUpperCase(QComboBox* box);  // an editable drop-down

}  // namespace uxa::core

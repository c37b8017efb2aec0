#pragma once
// The register form: the layout and working shared by the editing forms of
// the registers (school units, school-year parameters, modules, users,
// students, teachers, subjects ...).
//
// A notebook with a list page (a "Localizar:" box that finds a row as the
// user types, and a grid over the loaded rows) and an edit page with the
// register's own controls. "Adicionar" appends a row and shows the edit page
// ("Adicionar..." in the status label), "Editar" edits the current row
// ("Editar..."); either puts the focus on the first field of the edit page.
// "Gravar" validates, writes the row (committed before the user sees the
// result) and returns to the list; a write that stored nothing (a row another
// desktop holds, a silent server, any refusal) leaves the edit page as it was
// typed, for "Gravar" to save once the cause is gone. So does a commit cut
// for a silent server, which may have stored the row: the next "Gravar"
// first reads the row by its key and, found, takes it as saved, so the row
// is never stored twice. A date box holding a
// day that does not exist, a drop-down whose text is none of its items
// (acceptOnlyItems), a box holding a character that Windows-1252 cannot
// store, or a required field left empty, is refused with a message naming
// the box and nothing is written. "Voltar" drops the changes, "Excluir" asks "Você deseja excluir
// este registro ?" and deletes at once.
// Enter and the Down arrow move to the next control, the Up arrow to the
// previous one; Enter in the "Localizar:" box searches. Escape closes the
// form; closing with unsaved changes on the edit page asks first
// ("Deseja sair sem gravar as alterações?"); closing closes the rows.
//
// A register supplies its SQL and key, the grid columns, the search field,
// the controls of the edit page bound to their fields, and its validation.
// A register that numbers its rows gets the next code at save time (the
// highest code + 1, read in the save's transaction; when another desktop
// takes the same code first, the key refuses the row and the code is drawn
// again), so adding and going back leaves no row behind.
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <QVBoxLayout>
#include <QVector>
#include <functional>
#include <optional>

#include "core/forms/fieldbinder.h"
#include "core/forms/formrules.h"
#include "core/forms/numbering.h"
#include "core/forms/programform.h"
#include "platform/db/rowset.h"
#include "platform/db/rowsetmodel.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QTextEdit;
namespace uxa::core {

class KeyNavigator;

class RegisterForm : public ProgramForm {
  Q_OBJECT

 public:
  enum class Button { Add, Edit, Delete, Close, Save, Back };

  explicit RegisterForm(const Scope& scope, QWidget* owner = nullptr);
  ~RegisterForm() override;

  db::RowSet& rows() { return rows_; }
  db::RowSetModel* model() const { return model_; }
  QTabWidget* pages() const { return pages_; }
  QWidget* listPage() const { return listPage_; }
  QWidget* editPage() const { return editPage_; }
  QLineEdit* searchBox() const { return search_; }
  QTableView* grid() const { return grid_; }
  QLabel* statusLabel() const { return status_; }
  QPushButton* button(Button which) const;
  bool onEditPage() const;

  // Runs the register's query; the grid shows the rows.
  bool load();

  // The actions of the buttons.
  virtual bool add();
  virtual bool edit();
  virtual bool save();
  virtual void back();
  virtual bool remove();
  // Finds the row of the search text (the search box calls it as the user types).
  void search(const QString& text);

  // The confirmation of a deletion.
  static QString deleteQuestion();

  // The edit page shows changes that were not saved.
  bool hasUnsavedChanges() const override;

 protected:
  void closeEvent(QCloseEvent* event) override;

  // --- configuration (in the register's constructor) -----------------------
  void setQuery(const QString& sql, const QVariantList& values = {});
  void setUpdateTable(const QString& table, const QStringList& keyFields);
  void setGridColumns(const QStringList& fields, const QStringList& titles);
  // The search box finds the first row whose `field` begins with the text,
  // letter case ignored.
  void setSearchField(const QString& field);
  // New rows get `codeField` = the highest code of `table` among the rows
  // with the new row's values of `scopeFields`, plus 1, written with `width`
  // digits ("0001"); drawn when the new row is saved.
  void setNumbering(const QString& codeField, int width, const QString& table,
                    const QStringList& scopeFields = {});
  // A row is not saved while `column` (a bound field) is empty: the message
  // names the field by its caption.
  void requireField(const QString& column);

  // The layout of the edit page (the register adds its controls there).
  QVBoxLayout* editLayout() const { return editLayout_; }
  // The layout of the list page above the buttons (for extra labels).
  QVBoxLayout* listLayout() const { return listLayout_; }

  // --- binding controls to fields -------------------------------------------
  // The controls of the edit page bound to the fields of the row (see
  // fieldbinder.h); only what the user changed is written back.
  FieldBinder& binder() { return binder_; }
  void bind(std::initializer_list<Field> fields) { binder_.add(fields); }
  QLineEdit* bindEdit(QLineEdit* edit, const QString& field, FieldKind kind = FieldKind::Text,
                      int maxLength = 0);
  // The text of the combo box (its current item or typed text).
  QComboBox* bindCombo(QComboBox* combo, const QString& field);
  // Any other control: `show` receives the field's value; `read` returns the
  // value to store, or nothing to leave the field as it is.
  void bindCustom(const QString& field, const std::function<void(const QVariant&)>& show,
                  const std::function<std::optional<QVariant>()>& read);

  // Shows the current row (or the row being added) in the bound controls.
  void loadFields();
  // Stores the bound controls into the row being edited or added.
  void storeFields();

  // --- steps the register may change ----------------------------------------
  // Fields of a new row (unit code ...), set right after it is appended.
  virtual void initNewRow() {}
  // Checks the edited row (its controls are already stored); shows the
  // register's message and answers false to stay on the edit page.
  virtual bool validate() { return true; }
  // Writes the checked row and commits (saveWithNumbering by default): a
  // register whose save takes more than its row in the same transaction
  // writes it here. Refused: nothing written and the row still being edited,
  // `error` the message shown as it stands.
  virtual NumberedSave writeRow(bool inserting, QString* error);
  // After a committed save (audit line, files ...).
  virtual void afterSave(bool inserted) { Q_UNUSED(inserted); }
  // After a committed deletion, with the deleted row's values.
  virtual void afterDelete(const QVariantMap& row) { Q_UNUSED(row); }
  // The message of a failed save.
  virtual QString saveFailedText() const;
  // Finds the row of the search text.
  virtual void searchRows(const QString& text);
  // After the rows were (re)loaded.
  virtual void rowsLoaded() {}

  void showListPage();
  void showEditPage();
  // The focus goes to the first field of the edit page that takes typing.
  void focusFirstField();
  // The values of the current row by field name.
  QVariantMap currentRow() const;
  // The stored values of the row being edited, as they were when "Editar"
  // was pressed (empty while adding).
  const QVariantMap& originalRow() const { return original_; }
  // Moves the grid to the row set's current row.
  void syncGrid();
  // After a write that stored nothing: the row set edits (or adds) the row
  // again with the values `typed` it had before the write; the edit page
  // stays as it is.
  void resumeEditing(bool inserting, const QVariantMap& typed);
  // After a save whose commit a silent server left unconfirmed: whether the
  // row of that save is stored now (found by its key), read once the server
  // answers. Stored: the rows are read again and the save is done. False
  // with the message shown when the database could not tell.
  bool settleUnconfirmed(bool* stored);

  // The audit line goes to the user's audit file and the run log.
  void audit(const QString& line) const { scope().auditLine(line); }
  // The date and time of an audit line.
  static QString auditMoment();

 private:
  db::RowSet rows_;
  db::RowSetModel* model_ = nullptr;
  QTabWidget* pages_ = nullptr;
  QWidget* listPage_ = nullptr;
  QWidget* editPage_ = nullptr;
  QVBoxLayout* editLayout_ = nullptr;
  QVBoxLayout* listLayout_ = nullptr;
  QLineEdit* search_ = nullptr;
  QTableView* grid_ = nullptr;
  QLabel* status_ = nullptr;
  QPushButton* buttons_[6] = {};
  KeyNavigator* keys_ = nullptr;
  QString sql_;
  QVariantList values_;
  QString searchField_;
  CodeNumbering numbering_;
  FieldBinder binder_;
  QVariantMap original_;
  QVariantMap shownValues_;  // the bound fields as loadFields showed them
  // The key of a row whose commit a silent server left unconfirmed, and
  // whether it was being added: "Gravar" first looks whether it was stored.
  QVariantMap unconfirmed_;
  bool unconfirmedInsert_ = false;
  QStringList required_;
  bool syncing_ = false;
};


}  // namespace uxa::core

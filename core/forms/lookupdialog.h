#pragma once
// The look-up dialog: a search box over a grid of rows that a query finds.
//
// A caption and a box ("Digite o Nome:"), extra controls of the dialog, and
// a "Localizar" button make the search line; below it a read-only grid shows
// the declared columns of the rows found (the first column 60 pixels wide,
// the last one stretched). Enter in the box or the button runs the search;
// the focus stays in the box after a search, and the Down arrow moves it to
// the grid. The row set's cursor follows the grid. A dialog either declares its query
// (setQuery: the typed text becomes the bound values) or fills the rows its
// own way (fill). The dialog takes the run's scope like any program form.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantList>
#include <functional>

#include "core/forms/programform.h"

class QHBoxLayout;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace uxa::db {
class RowSet;
class RowSetModel;
}  // namespace uxa::db

namespace uxa::core {

struct LookupColumn {
  QString field;
  QString title;
};

class LookupDialog : public ProgramForm {
  Q_OBJECT
 public:
  LookupDialog(const Scope& scope, QWidget* owner, const QString& caption, const QString& boxName, const QList<LookupColumn>& columns);

  QLineEdit* searchBox() const { return box_; }
  QPushButton* searchButton() const { return button_; }
  QTableView* grid() const { return grid_; }
  db::RowSet& rows() { return *rows_; }

  // The query of a search: `sql` with the values `bind` makes of the typed
  // text, on `db`.
  void setQuery(QSqlDatabase db, const QString& sql, std::function<QVariantList(const QString&)> bind);

  // Runs the search for the box's text (nothing for an empty box) and
  // shows the first row found.
  virtual void search();

 protected:
  // Fills the rows for `text`; by default runs the declared query.
  virtual void fill(const QString& text);
  // Makes `row` the grid's current row and scrolls to it.
  void showRow(int row);
  // Adds a control to the search line, before the "Localizar" button.
  void addToSearchLine(QWidget* w);
  QVBoxLayout* mainLayout() const { return layout_; }
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  db::RowSet* rows_;
  db::RowSetModel* model_;
  QVBoxLayout* layout_;
  QHBoxLayout* line_;
  QLineEdit* box_;
  QPushButton* button_;
  QTableView* grid_;
  QSqlDatabase db_;
  QString sql_;
  std::function<QVariantList(const QString&)> bind_;
};

}  // namespace uxa::core

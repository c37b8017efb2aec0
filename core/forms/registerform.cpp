#include "core/forms/registerform.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/forms/formlook.h"
#include "core/forms/keynavigation.h"
#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/db/rowsetmodel.h"
#include "platform/db/save.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

QPushButton* makeButton(QWidget* parent, const char* name, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setAutoDefault(false);
  b->setDefault(false);
  return b;
}


}  // namespace

QString RegisterForm::deleteQuestion() { return QStringLiteral("Você deseja excluir este registro ?"); }

RegisterForm::RegisterForm(const Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  auto* top = new QVBoxLayout(this);
  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  top->addWidget(pages_);
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("lstatus"));
  top->addWidget(status_);

  // List page: search box, grid, buttons.
  listPage_ = new QWidget;
  listPage_->setObjectName(QStringLiteral("TabLista"));
  listLayout_ = new QVBoxLayout(listPage_);
  auto* searchRow = new QHBoxLayout;
  auto* searchLabel = new QLabel(QStringLiteral("Localizar:"), listPage_);
  searchLabel->setObjectName(QStringLiteral("LLocalizar"));
  search_ = new QLineEdit(listPage_);
  search_->setObjectName(QStringLiteral("EdLocalizar"));
  searchLabel->setBuddy(search_);
  searchRow->addWidget(searchLabel);
  searchRow->addWidget(search_, 1);
  listLayout_->addLayout(searchRow);
  grid_ = new QTableView(listPage_);
  grid_->setObjectName(QStringLiteral("DBGrid1"));
  grid_->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid_->setSelectionMode(QAbstractItemView::SingleSelection);
  grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid_->verticalHeader()->hide();
  listLayout_->addWidget(grid_, 1);
  auto* listButtons = new QHBoxLayout;
  buttons_[int(Button::Add)] = makeButton(listPage_, "BtnAdicionar", QStringLiteral("Adicionar"));
  buttons_[int(Button::Edit)] = makeButton(listPage_, "BtnEditar", QStringLiteral("Editar"));
  buttons_[int(Button::Delete)] = makeButton(listPage_, "BtnExcluir", QStringLiteral("Excluir"));
  buttons_[int(Button::Close)] = makeButton(listPage_, "BtnSair", QStringLiteral("Sair"));
  for (Button b : {Button::Add, Button::Edit, Button::Delete, Button::Close})
    listButtons->addWidget(buttons_[int(b)]);
  listButtons->addStretch(1);
  listLayout_->addLayout(listButtons);
  pages_->addTab(listPage_, QStringLiteral("Lista"));

  // Edit page: the register's controls, then save and back.
  editPage_ = new QWidget;
  editPage_->setObjectName(QStringLiteral("TabEdicao"));
  auto* editOuter = new QVBoxLayout(editPage_);
  editLayout_ = new QVBoxLayout;
  editOuter->addLayout(editLayout_, 1);
  auto* editButtons = new QHBoxLayout;
  buttons_[int(Button::Save)] = makeButton(editPage_, "BtnGravar", QStringLiteral("Gravar"));
  buttons_[int(Button::Back)] = makeButton(editPage_, "BtnVoltar", QStringLiteral("Voltar"));
  editButtons->addWidget(buttons_[int(Button::Save)]);
  editButtons->addWidget(buttons_[int(Button::Back)]);
  editButtons->addStretch(1);
  editOuter->addLayout(editButtons);
  pages_->addTab(editPage_, QStringLiteral("Edição"));

  model_ = new db::RowSetModel(&rows_, this);
  model_->setReadOnly(true);
  grid_->setModel(model_);
  fitColumnsToContents(grid_);

  connect(buttons_[int(Button::Add)], &QPushButton::clicked, this, [this] { add(); });
  connect(buttons_[int(Button::Edit)], &QPushButton::clicked, this, [this] { edit(); });
  connect(buttons_[int(Button::Delete)], &QPushButton::clicked, this, [this] { remove(); });
  connect(buttons_[int(Button::Close)], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[int(Button::Save)], &QPushButton::clicked, this, [this] { save(); });
  connect(buttons_[int(Button::Back)], &QPushButton::clicked, this, [this] { back(); });
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { search(t); });
  // Enter in the search box finds the row instead of moving on.
  search_->setProperty("uxaOwnEnter", true);
  connect(search_, &QLineEdit::returnPressed, this, [this] { search(search_->text()); });

  // The grid follows the current row and moves it when the user picks a row.
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { syncGrid(); });
  connect(&rows_, &db::RowSet::currentChanged, this, [this](int) { syncGrid(); });
  connect(grid_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& current) {
            if (syncing_ || !current.isValid() || rows_.state() != db::RowSet::State::Browse) return;
            rows_.moveTo(current.row());
          });

  keys_ = new KeyNavigator(this);
  showListPage();
}

RegisterForm::~RegisterForm() { rows_.close(); }

QPushButton* RegisterForm::button(Button which) const { return buttons_[int(which)]; }

bool RegisterForm::onEditPage() const { return pages_->currentWidget() == editPage_; }

bool RegisterForm::hasUnsavedChanges() const {
  const auto state = rows_.state();
  if (!onEditPage() || (state != db::RowSet::State::Edit && state != db::RowSet::State::Insert)) return false;
  return !binder_.changes().isEmpty();
}

void RegisterForm::closeEvent(QCloseEvent* event) {
  ProgramForm::closeEvent(event);
  if (event->isAccepted()) rows_.close();
}

void RegisterForm::setQuery(const QString& sql, const QVariantList& values) {
  sql_ = sql;
  values_ = values;
}

void RegisterForm::setUpdateTable(const QString& table, const QStringList& keyFields) {
  rows_.setUpdateTable(table, keyFields);
}

void RegisterForm::setGridColumns(const QStringList& fields, const QStringList& titles) {
  model_->setColumns(fields, titles);
}

void RegisterForm::requireField(const QString& column) { required_ << column; }

void RegisterForm::setSearchField(const QString& field) { searchField_ = field; }

void RegisterForm::setNumbering(const QString& codeField, int width, const QString& table,
                                const QStringList& scopeFields) {
  numbering_ = CodeNumbering{codeField, width, table, scopeFields, QString()};
}

bool RegisterForm::load() {
  QString error;
  const bool ok = rows_.open(scope().db(), sql_, values_, &error);
  if (!ok) showError(uxa::db::errorMessage(QString(), error));
  rows_.first();
  syncGrid();
  rowsLoaded();
  return ok;
}

void RegisterForm::syncGrid() {
  if (syncing_) return;
  syncing_ = true;
  const int p = rows_.recNo();
  if (p >= 0 && p < model_->rowCount())
    grid_->setCurrentIndex(model_->index(p, 0));
  else
    grid_->clearSelection();
  syncing_ = false;
}

void RegisterForm::search(const QString& text) {
  if (rows_.state() != db::RowSet::State::Browse) return;
  searchRows(text);
  syncGrid();
}

void RegisterForm::searchRows(const QString& text) {
  if (searchField_.isEmpty() || text.isEmpty()) return;
  db::LocateOptions options;
  options.partial = true;
  options.caseInsensitive = true;
  rows_.locate(searchField_, text, options);
}

// --- binding ----------------------------------------------------------------

QLineEdit* RegisterForm::bindEdit(QLineEdit* edit, const QString& field, FieldKind kind, int maxLength) {
  binder_.add({edit, field, kind, maxLength});
  return edit;
}

QComboBox* RegisterForm::bindCombo(QComboBox* combo, const QString& field) {
  binder_.add({combo, field, FieldKind::ComboText});
  return combo;
}

void RegisterForm::bindCustom(const QString& field, const std::function<void(const QVariant&)>& show,
                              const std::function<std::optional<QVariant>()>& read) {
  binder_.addCustom(field, show, read);
}

void RegisterForm::loadFields() {
  binder_.load(rows_);
  shownValues_.clear();
  for (const QString& column : binder_.columns())
    if (rows_.hasField(column)) shownValues_.insert(column, rows_.value(column));
}

void RegisterForm::storeFields() {
  // A box stores only what was typed since the row was shown: a save refused
  // after an earlier store starts again from what was shown, so that a box
  // typed back to its shown value is not left with the refused one.
  if (rows_.state() == db::RowSet::State::Edit || rows_.state() == db::RowSet::State::Insert)
    for (auto it = shownValues_.cbegin(); it != shownValues_.cend(); ++it) rows_.setValue(it.key(), it.value());
  binder_.store(rows_);
}

// --- pages --------------------------------------------------------------------

void RegisterForm::showListPage() {
  pages_->setTabVisible(pages_->indexOf(listPage_), true);
  pages_->setCurrentWidget(listPage_);
  pages_->setTabVisible(pages_->indexOf(editPage_), false);
  status_->clear();
  syncGrid();
}

void RegisterForm::showEditPage() {
  pages_->setTabVisible(pages_->indexOf(editPage_), true);
  pages_->setCurrentWidget(editPage_);
  pages_->setTabVisible(pages_->indexOf(listPage_), false);
  if (isVisible()) focusFirstField();
}

void RegisterForm::focusFirstField() {
  QWidget* w = editPage_;
  for (int guard = 0; guard < 1000; ++guard) {
    w = w->nextInFocusChain();
    if (!w || w == editPage_) return;
    if (!editPage_->isAncestorOf(w) || w->focusProxy() || !w->isVisible() || !w->isEnabled() ||
        !(w->focusPolicy() & Qt::TabFocus) || qobject_cast<QAbstractButton*>(w))
      continue;
    if (auto* e = qobject_cast<QLineEdit*>(w); e && e->isReadOnly()) continue;
    w->setFocus(Qt::TabFocusReason);
    return;
  }
}

QVariantMap RegisterForm::currentRow() const {
  QVariantMap out;
  if (!rows_.isOpen() || rows_.recNo() < 0) return out;
  for (const QString& f : rows_.fieldNames()) out.insert(f, rows_.value(f));
  return out;
}

// --- actions ------------------------------------------------------------------

bool RegisterForm::add() {
  original_.clear();
  if (!rows_.isOpen() || !rows_.append()) {
    showError(db::addFailedMessage());
    return false;
  }
  status_->setText(QStringLiteral("Adicionar..."));
  initNewRow();
  loadFields();
  showEditPage();
  status_->setText(QStringLiteral("Adicionar..."));
  return true;
}

bool RegisterForm::edit() {
  original_ = currentRow();
  if (!rows_.isOpen() || rows_.isEmpty() || !rows_.edit()) {
    showError(db::editFailedMessage());
    return false;
  }
  loadFields();
  showEditPage();
  status_->setText(QStringLiteral("Editar..."));
  return true;
}

QString RegisterForm::saveFailedText() const { return db::saveFailedMessage(); }

bool RegisterForm::save() {
  // A server silent at any of its reads is told as the save's (serverwait.h).
  const db::SaveUnderWay saving;
  if (rows_.state() != db::RowSet::State::Edit && rows_.state() != db::RowSet::State::Insert) {
    showListPage();
    return false;
  }
  // A typed day that does not exist is refused before anything is stored:
  // the row keeps the date it had.
  if (QLineEdit* bad = binder_.firstInvalidDate()) {
    showError(invalidDateMessage(fieldCaption(bad), bad->text()));
    bad->setFocus();
    return false;
  }
  // So is a choice that is none of its drop-down's items, or a character the
  // columns cannot hold: no retry would store either.
  if (!refuseTypedEntry(editPage_)) return false;
  storeFields();
  for (const QString& column : required_) {
    if (!rows_.text(column).trimmed().isEmpty()) continue;
    QWidget* control = binder_.control(column);
    showError(requiredFieldMessage(control ? fieldCaption(control) : column));
    if (control) control->setFocus();
    return false;
  }
  if (!validate()) return false;
  const bool inserting = rows_.state() == db::RowSet::State::Insert;
  bool stored = false;
  if (!settleUnconfirmed(&stored)) return false;
  if (stored) {
    afterSave(inserting);
    showListPage();
    return true;
  }
  QString error;
  if (numbering_.isSet() && numbering_.caption.isEmpty())
    if (QWidget* codeBox = binder_.control(numbering_.field)) numbering_.caption = fieldCaption(codeBox);
  // The row as the edit page stands, before the write posts it and draws its
  // code: a failed write goes back to it.
  QVariantMap typed;
  for (const QString& f : rows_.fieldNames()) typed.insert(f, rows_.value(f));
  const NumberedSave saved = writeRow(inserting, &error);
  if (saved == NumberedSave::Refused) {
    // No retry would store it (a code that does not fit, the register's own
    // refusal): the typed row stays on the screen.
    resumeEditing(inserting, typed);
    showError(error);
    return false;
  }
  if (saved == NumberedSave::Failed) {
    // Nothing was written (a held row, a silent server, the database's
    // refusal): the edit page stays as it was typed, and "Gravar" saves it
    // again once the cause is gone.
    resumeEditing(inserting, typed);
    showError(db::errorMessage(saveFailedText(), error));
    return false;
  }
  if (saved == NumberedSave::Unconfirmed) {
    // The server went silent under the commit: the row may be stored. It
    // stays as typed, and the next "Gravar" looks for it first.
    unconfirmedInsert_ = inserting;
    unconfirmed_.clear();
    for (const QString& key : rows_.keyFields()) unconfirmed_.insert(key, rows_.value(key));
    resumeEditing(inserting, typed);
    showError(db::errorMessage(saveFailedText(), error));
    return false;
  }
  if (saved == NumberedSave::Reloaded) {
    // The commit itself failed: the rows were read again as the database
    // has them, and nobody can say whether the row is among them.
    showError(db::errorMessage(saveFailedText(), error));
    showListPage();
    return false;
  }
  afterSave(inserting);
  showListPage();
  return true;
}

bool RegisterForm::settleUnconfirmed(bool* stored) {
  *stored = false;
  if (unconfirmed_.isEmpty()) return true;
  QStringList where;
  QVariantList values;
  for (auto it = unconfirmed_.cbegin(); it != unconfirmed_.cend(); ++it) {
    where << it.key() + QStringLiteral(" = ?");
    values << it.value();
  }
  QString error;
  const bool found = db::firstRow(scope().db(),
                                  QStringLiteral("SELECT 1 FROM %1 WHERE %2")
                                      .arg(rows_.updateTable(), where.join(QStringLiteral(" AND "))),
                                  values, [](const db::RowReader&) {}, &error);
  if (!found && !error.isEmpty()) {
    showError(db::errorMessage(saveFailedText(), error));
    return false;
  }
  const QVariantMap key = unconfirmed_;
  unconfirmed_.clear();
  // An edit that kept its key and was stored is stored again, unchanged. A
  // row added, or given a new key, is there only if that commit stored it.
  bool keyChanged = unconfirmedInsert_;
  for (auto it = key.cbegin(); it != key.cend(); ++it)
    keyChanged = keyChanged || original_.value(it.key()) != it.value();
  *stored = found && keyChanged;
  // The rows were taken as written when the commit went: they are read
  // again as the database has them, and the typing goes back on its row.
  const bool inserting = rows_.state() == db::RowSet::State::Insert;
  QVariantMap typed;
  for (const QString& f : rows_.fieldNames()) typed.insert(f, rows_.value(f));
  rows_.cancel();
  load();
  if (*stored) {
    rows_.locate(key.keys(), key.values());
    syncGrid();
    return true;
  }
  if (!inserting) {
    QStringList fields;
    QVariantList values;
    for (const QString& k : rows_.keyFields()) {
      fields << k;
      values << original_.value(k);
    }
    rows_.locate(fields, values);
  }
  resumeEditing(inserting, typed);
  return true;
}

void RegisterForm::resumeEditing(bool inserting, const QVariantMap& typed) {
  if (rows_.state() == db::RowSet::State::Edit || rows_.state() == db::RowSet::State::Insert) return;
  // The write posted the row and may have drawn its code: the pending change
  // goes, and the row is edited again with the values it had. The controls
  // were never touched; what they show was the last thing stored.
  rows_.cancelUpdates();
  if (inserting ? !rows_.append() : !rows_.edit()) {
    showListPage();
    return;
  }
  for (auto it = typed.cbegin(); it != typed.cend(); ++it) rows_.setValue(it.key(), it.value());
}

NumberedSave RegisterForm::writeRow(bool inserting, QString* error) {
  return saveWithNumbering(rows_, numbering_, inserting, error);
}

void RegisterForm::back() {
  rows_.cancel();
  showListPage();
}

bool RegisterForm::remove() {
  if (!rows_.isOpen() || rows_.isEmpty() || !rows_.edit()) {
    showError(db::editFailedMessage());
    showListPage();
    return false;
  }
  if (!askYesNo(deleteQuestion())) {
    rows_.cancel();
    showListPage();
    return false;
  }
  rows_.cancel();
  const QVariantMap row = currentRow();
  const db::SaveResult deleted = db::deleteRow(rows_);
  if (deleted)
    afterDelete(row);
  else
    showError(deleted.message);
  showListPage();
  return deleted.ok;
}

// --- audit ----------------------------------------------------------------------

QString RegisterForm::auditMoment() { return formatDateTime(QDateTime::currentDateTime()); }

}  // namespace uxa::core

#include "core/forms/registerform.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSqlError>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "core/numbers.h"
#include "platform/db/rowsetmodel.h"
#include "platform/db/save.h"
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

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// The text a line edit shows for a value.
QString textOf(const QVariant& v, FieldKind kind) {
  if (isNullValue(v)) return QString();
  switch (kind) {
    case FieldKind::Integer:
      return QString::number(v.toLongLong());
    case FieldKind::Number: {
      QString s = QString::number(Decimal::fromDouble(v.toDouble()).toDouble(), 'f', 9);
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case FieldKind::Date:
      if (v.metaType().id() == QMetaType::QDateTime) return formatDate(v.toDateTime().date());
      if (v.metaType().id() == QMetaType::QDate) return formatDate(v.toDate());
      return db::trimmedText(v);
    default:
      return db::trimmedText(v);
  }
}

// The value a line edit's text stores.
QVariant valueOf(const QString& text, FieldKind kind) {
  const QString t = text.trimmed();
  switch (kind) {
    case FieldKind::Integer: {
      const auto n = parseInteger(t);
      return n ? QVariant(*n) : QVariant();
    }
    case FieldKind::Number: {
      const auto d = Decimal::parse(t);
      return d ? QVariant(d->toDouble()) : QVariant();
    }
    case FieldKind::Date: {
      const QDate d = parseDate(t);
      return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    default:
      return text.isEmpty() ? QVariant() : QVariant(text);
  }
}

bool retryable(const QString& error) {
  return db::isConflict(error) || error.contains(QLatin1String("PRIMARY or UNIQUE KEY"), Qt::CaseInsensitive) ||
         error.contains(QLatin1String("violation of PRIMARY"), Qt::CaseInsensitive);
}

}  // namespace

QString nextCode(const QStringList& codes, int width) {
  qint64 highest = 0;
  for (const QString& c : codes) {
    if (const auto n = parseInteger(c.trimmed()); n && *n > highest) highest = *n;
  }
  return formatNumber(highest + 1, QString(qMax(width, 1), QLatin1Char('0')));
}

QString RegisterForm::deleteQuestion() { return QStringLiteral("Você deseja excluir este registro ?"); }

RegisterForm::RegisterForm(QWidget* owner) : ProgramForm(owner) {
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

  connect(buttons_[int(Button::Add)], &QPushButton::clicked, this, [this] { add(); });
  connect(buttons_[int(Button::Edit)], &QPushButton::clicked, this, [this] { edit(); });
  connect(buttons_[int(Button::Delete)], &QPushButton::clicked, this, [this] { remove(); });
  connect(buttons_[int(Button::Close)], &QPushButton::clicked, this, [this] { close(); });
  connect(buttons_[int(Button::Save)], &QPushButton::clicked, this, [this] { save(); });
  connect(buttons_[int(Button::Back)], &QPushButton::clicked, this, [this] { back(); });
  connect(search_, &QLineEdit::textEdited, this, [this](const QString& t) { search(t); });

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

void RegisterForm::closeEvent(QCloseEvent* event) {
  rows_.close();
  ProgramForm::closeEvent(event);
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

void RegisterForm::setSearchField(const QString& field) { searchField_ = field; }

void RegisterForm::setNumbering(const QString& codeField, int width, const QString& table,
                                const QStringList& scopeFields) {
  numbering_ = Numbering{codeField, width, table, scopeFields};
}

bool RegisterForm::load() {
  QString error;
  const bool ok = rows_.open(scope().db(), sql_, values_, &error);
  if (!ok) showError(error);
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
  if (maxLength > 0) edit->setMaxLength(maxLength);
  if (edit->objectName().isEmpty()) edit->setObjectName(field);
  switch (kind) {
    case FieldKind::Upper:
      connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& t) {
        const QString upper = t.toUpper();
        if (upper == t) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
      });
      break;
    case FieldKind::Integer:
      edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), edit));
      break;
    case FieldKind::Number:
      edit->setValidator(
          new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*(,\\d*)?")), edit));
      break;
    case FieldKind::Date:
      edit->setInputMask(QStringLiteral("99/99/9999;_"));
      break;
    case FieldKind::Text:
      break;
  }
  QPointer<QLineEdit> e(edit);
  bindings_.push_back(Binding{
      field,
      [e, kind](const QVariant& v) {
        if (!e) return;
        const QString t = textOf(v, kind);
        e->setText(t);
        e->setProperty("shownText", e->text());
      },
      [e, kind]() -> std::optional<QVariant> {
        if (!e) return std::nullopt;
        if (e->text() == e->property("shownText").toString()) return std::nullopt;
        return valueOf(kind == FieldKind::Date && e->text().trimmed() == QLatin1String("//") ? QString()
                                                                                           : e->text(),
                       kind);
      }});
  return edit;
}

QComboBox* RegisterForm::bindCombo(QComboBox* combo, const QString& field) {
  if (combo->objectName().isEmpty()) combo->setObjectName(field);
  QPointer<QComboBox> c(combo);
  bindings_.push_back(Binding{
      field,
      [c](const QVariant& v) {
        if (!c) return;
        const QString t = db::trimmedText(v);
        const int i = c->findText(t);
        if (i >= 0)
          c->setCurrentIndex(i);
        else if (c->isEditable())
          c->setEditText(t);
        else
          c->setCurrentIndex(-1);
        c->setProperty("shownText", c->currentText());
      },
      [c]() -> std::optional<QVariant> {
        if (!c) return std::nullopt;
        const QString t = c->currentText();
        if (t == c->property("shownText").toString()) return std::nullopt;
        return t.trimmed().isEmpty() ? QVariant() : QVariant(t.trimmed());
      }});
  return combo;
}

void RegisterForm::bindCustom(const QString& field, const std::function<void(const QVariant&)>& show,
                              const std::function<std::optional<QVariant>()>& read) {
  bindings_.push_back(Binding{field, show, read});
}

void RegisterForm::loadFields() {
  const bool hasRow = rows_.state() == db::RowSet::State::Insert || (rows_.isOpen() && rows_.recNo() >= 0);
  for (const Binding& b : bindings_) {
    if (b.show) b.show(hasRow ? rows_.value(b.field) : QVariant());
  }
}

void RegisterForm::storeFields() {
  if (rows_.state() != db::RowSet::State::Edit && rows_.state() != db::RowSet::State::Insert) return;
  for (const Binding& b : bindings_) {
    if (!b.read) continue;
    if (const auto v = b.read()) rows_.setValue(b.field, *v);
  }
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
  // The first control of the page takes the focus.
  if (isVisible()) {
    editPage_->setFocus();
    moveFocus(this, true);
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

bool RegisterForm::drawNewCodes(QString* error) {
  if (numbering_.field.isEmpty()) return true;
  QStringList where;
  QVariantList values;
  for (const QString& f : numbering_.scope) {
    where << f + QStringLiteral(" = ?");
    values << rows_.value(f);
  }
  QString sql = QStringLiteral("SELECT %1 FROM %2").arg(numbering_.field, numbering_.table);
  if (!where.isEmpty()) sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
  QStringList codes;
  if (!db::forEachRow(rows_.database(), sql, values,
                      [&](const db::RowReader& row) { codes << row.value(0).toString(); }, error))
    return false;
  if (rows_.state() == db::RowSet::State::Browse && !rows_.edit()) {
    if (error) *error = QStringLiteral("registro não localizado");
    return false;
  }
  rows_.setValue(numbering_.field, nextCode(codes, numbering_.width));
  return true;
}

QString RegisterForm::saveFailedText() const { return db::saveFailedMessage(); }

bool RegisterForm::save() {
  if (rows_.state() != db::RowSet::State::Edit && rows_.state() != db::RowSet::State::Insert) {
    showListPage();
    return false;
  }
  storeFields();
  if (!validate()) return false;
  const bool inserting = rows_.state() == db::RowSet::State::Insert;
  QSqlDatabase db = rows_.database();
  QString error;
  bool ok = false;
  bool reloaded = false;
  for (int attempt = 0; attempt < 10 && !ok; ++attempt) {
    db::Transaction tx(db);
    if (!tx.ok()) {
      error = db.lastError().text();
      break;
    }
    if (inserting && !drawNewCodes(&error)) {
      tx.rollback();
      break;
    }
    if (!rows_.applyUpdates(&error)) {
      tx.rollback();
      if (inserting && retryable(error)) continue;
      break;
    }
    if (!tx.commit(&error)) {
      // The rows were taken as written: read them again from the database.
      rows_.refresh();
      reloaded = true;
      break;
    }
    ok = true;
  }
  if (!ok) {
    if (!reloaded) rows_.cancelUpdates();
    showError(saveFailedText());
    showListPage();
    return false;
  }
  afterSave(inserting);
  showListPage();
  return true;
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

#include "registers/studentlookup.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/programs.h"
#include "platform/db/rowset.h"
#include "platform/db/rowsetmodel.h"
#include "registers/studentstore.h"
#include "registers/widgets.h"

namespace uxa::registers {

namespace {

QTableView* newGrid(QWidget* parent, uxa::db::RowSetModel* model) {
  auto* grid = new QTableView(parent);
  grid->setObjectName(QStringLiteral("DBGrid1"));
  grid->setModel(model);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->setColumnWidth(0, 60);
  return grid;
}

// Keeps the row set's cursor on the grid's current row.
void followGrid(QTableView* grid, uxa::db::RowSet* rows) {
  QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                   [rows](const QModelIndex& current) {
                     if (current.isValid()) rows->moveTo(current.row());
                   });
}

void showRow(QTableView* grid, int row) {
  if (row < 0) return;
  const QModelIndex idx = grid->model()->index(row, 0);
  grid->setCurrentIndex(idx);
  grid->scrollTo(idx);
}

}  // namespace

// ---------------------------------------------------------------------------

TFrm_CON_ALUNO_Unit::TFrm_CON_ALUNO_Unit(QWidget* owner, QSqlDatabase db, const QString& unit,
                                         QStringList* memoria, QString* rgmSelecionado)
    : QDialog(owner),
      db_(db),
      unit_(unit),
      memoria_(memoria),
      rgmSelecionado_(rgmSelecionado),
      rows_(new uxa::db::RowSet(this)),
      model_(new uxa::db::RowSetModel(rows_, this)) {
  setObjectName(QStringLiteral("Frm_CON_ALUNO_Unit"));
  setWindowTitle(QStringLiteral("Localizar  aluno"));
  setModal(true);
  model_->setColumns({QStringLiteral("ALUNUMMAT"), QStringLiteral("ALUNOMALU")},
                     {QStringLiteral("RM"), QStringLiteral("Nome do Aluno")});
  model_->setReadOnly(true);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral(" Nome "), this));
  nome_ = new QLineEdit(this);
  nome_->setObjectName(QStringLiteral("EdNome"));
  nome_->setMaxLength(50);
  forceUpperCase(nome_);
  top->addWidget(nome_, 1);
  sobrenome_ = new QCheckBox(QStringLiteral("Sobrenome"), this);
  sobrenome_->setObjectName(QStringLiteral("CBSobrenome"));
  top->addWidget(sobrenome_);
  localizar_ = new QPushButton(QStringLiteral("Localizar"), this);
  localizar_->setObjectName(QStringLiteral("BtnLocalizar"));
  localizar_->setAutoDefault(false);
  top->addWidget(localizar_);
  layout->addLayout(top);
  grid_ = newGrid(this, model_);
  followGrid(grid_, rows_);
  grid_->installEventFilter(this);
  layout->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Confirmar"), this);
  ok->setObjectName(QStringLiteral("BtnOk"));
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("BtnCancelar"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  resize(520, 420);

  connect(localizar_, &QPushButton::clicked, this, &TFrm_CON_ALUNO_Unit::search);
  connect(nome_, &QLineEdit::returnPressed, this, &TFrm_CON_ALUNO_Unit::search);
  connect(ok, &QPushButton::clicked, this, &TFrm_CON_ALUNO_Unit::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid_, &QTableView::doubleClicked, this, &TFrm_CON_ALUNO_Unit::confirm);
}

TFrm_CON_ALUNO_Unit::~TFrm_CON_ALUNO_Unit() = default;

void TFrm_CON_ALUNO_Unit::search() {
  searchStudents(*rows_, db_, unit_, nome_->text(), sobrenome_->isChecked());
  typeAhead_.clear();
  if (rows_->isEmpty()) {
    nome_->clear();
    nome_->setFocus();
    return;
  }
  showRow(grid_, 0);
  grid_->setFocus();
}

void TFrm_CON_ALUNO_Unit::confirm() { accept(); }

void TFrm_CON_ALUNO_Unit::prepare() {
  typeAhead_.clear();
  if (memoria_ && !memoria_->isEmpty()) {
    sobrenome_->setChecked(memoria_->value(0) == QLatin1String("TRUE"));
    nome_->setText(memoria_->value(1));
    const QString lembrado = memoria_->value(2);
    if (!nome_->text().trimmed().isEmpty()) {
      search();
      if (!rows_->isEmpty()) {
        int row = 0;
        for (int i = 0; i < rows_->rowCount(); ++i)
          if (rows_->valueAt(i, QStringLiteral("ALUNUMMAT")).toString().trimmed() == lembrado) row = i;
        showRow(grid_, row);
      }
    }
    memoria_->clear();
  }
}

void TFrm_CON_ALUNO_Unit::done(int result) {
  if (rgmSelecionado_) rgmSelecionado_->clear();
  if (result == QDialog::Accepted && !rows_->isEmpty() && rows_->recNo() >= 0) {
    const QString rgm = rows_->text(QStringLiteral("ALUNUMMAT"));
    if (rgmSelecionado_) *rgmSelecionado_ = rgm;
    if (memoria_)
      *memoria_ = QStringList{sobrenome_->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                              nome_->text(), rgm};
  } else if (memoria_) {
    memoria_->append(QStringLiteral("00000"));
  }
  QDialog::done(result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

void TFrm_CON_ALUNO_Unit::goToName(const QString& prefix) {
  if (rows_->locate(QStringLiteral("ALUNOMALU"), prefix, {true, true})) showRow(grid_, rows_->recNo());
}

bool TFrm_CON_ALUNO_Unit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid_ && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      confirm();
      return true;
    }
    if (key->key() == Qt::Key_Backspace) {
      typeAhead_.clear();
      return true;
    }
    const QString text = key->text();
    if (!rows_->isEmpty() && !text.isEmpty() && text.at(0).isPrint()) {
      typeAhead_ += text;
      goToName(typeAhead_);
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrm_CON_ALUNO_his::TFrm_CON_ALUNO_his(QWidget* owner)
    : ProgramForm(owner), rows_(new uxa::db::RowSet(this)), model_(new uxa::db::RowSetModel(rows_, this)) {
  setObjectName(QStringLiteral("Frm_CON_ALUNO_his"));
  setWindowTitle(QStringLiteral("Localizar aluno..."));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  unit_ = scope().unit;
  model_->setColumns({QStringLiteral("ALUNUMMAT"), QStringLiteral("ALUNOMALU")},
                     {QStringLiteral("RGM"), QStringLiteral("Nome do Aluno")});
  model_->setReadOnly(true);

  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  top->addWidget(new QLabel(QStringLiteral("Digite o Nome:"), this));
  nome_ = new QLineEdit(this);
  nome_->setObjectName(QStringLiteral("EdLocalizar"));
  nome_->setMaxLength(50);
  forceUpperCase(nome_);
  top->addWidget(nome_, 1);
  localizar_ = new QPushButton(QStringLiteral("Localizar"), this);
  localizar_->setObjectName(QStringLiteral("BtnLocalizar"));
  localizar_->setToolTip(QStringLiteral("Localizar..."));
  localizar_->setAutoDefault(false);
  top->addWidget(localizar_);
  layout->addLayout(top);
  grid_ = newGrid(this, model_);
  followGrid(grid_, rows_);
  layout->addWidget(grid_, 1);
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("btnOK"));
  ok->setAutoDefault(false);
  layout->addWidget(ok, 0, Qt::AlignRight);
  resize(520, 420);

  connect(localizar_, &QPushButton::clicked, this, &TFrm_CON_ALUNO_his::search);
  connect(nome_, &QLineEdit::returnPressed, this, &TFrm_CON_ALUNO_his::search);
  connect(ok, &QPushButton::clicked, this, &TFrm_CON_ALUNO_his::ok);
}

void TFrm_CON_ALUNO_his::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
    retakeScope();
    unit_ = scope().unit;
  }
  ProgramForm::changeEvent(event);
}

void TFrm_CON_ALUNO_his::search() {
  if (nome_->text().isEmpty()) return;
  localizar_->setEnabled(false);
  searchStudentNames(*rows_, scope().db(), unit_, nome_->text());
  if (!rows_->isEmpty()) showRow(grid_, 0);
  localizar_->setEnabled(true);
}

void TFrm_CON_ALUNO_his::ok() {
  uxa::core::FormRegistry& registry = uxa::core::FormRegistry::instance();
  if (!rows_->isEmpty() && rows_->recNo() >= 0 && registry.has(QStringLiteral("Tentra_his2"))) {
    QPointer<QDialog>& entrada = registry.variable(QStringLiteral("Tentra_his2"));
    if (entrada) {
      if (auto* mkrgm = entrada->findChild<QLineEdit*>(QStringLiteral("MKRGM")))
        mkrgm->setText(rows_->text(QStringLiteral("ALUNUMMAT")));
    }
  }
  close();
}

}  // namespace uxa::registers

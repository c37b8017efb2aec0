#include "registers/guardiandialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/messages/messages.h"

namespace uxa::registers {

namespace {

struct Box {
  const char* label;
  const char* column;
  bool date;
};

}  // namespace

TFrm_Cadastro_Respon2_Unit::TFrm_Cadastro_Respon2_Unit(QWidget* owner, QSqlDatabase db, const QString& unit,
                                                       const QString& year, const QString& codigo)
    : QDialog(owner), db_(db), rows_(new uxa::db::RowSet(this)) {
  setObjectName(QStringLiteral("Frm_Cadastro_Respon2_Unit"));
  setWindowTitle(QStringLiteral("Dados do Responsável"));
  setAttribute(Qt::WA_DeleteOnClose);
  setProperty("tag", codigo);

  rows_->open(db, QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?"), {unit, codigo});
  rows_->setUpdateTable(QStringLiteral("UXADRES"), {QStringLiteral("RESNUMUNI"), QStringLiteral("RESNUMCOD")});

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* ano = new QLabel(QStringLiteral("Ano Letivo: ") + year, this);
  ano->setObjectName(QStringLiteral("LbAno"));
  auto* cod = new QLabel(QStringLiteral("Código: ") + codigo, this);
  cod->setObjectName(QStringLiteral("LbCodigo"));
  head->addWidget(ano);
  head->addStretch();
  head->addWidget(cod);
  layout->addLayout(head);

  QList<QPair<QLineEdit*, QString>> limits;
  auto addPage = [&](QWidget* page, const QList<Box>& boxes) {
    auto* form = new QFormLayout(page);
    for (const Box& b : boxes) {
      QLineEdit* e = b.date ? newDateEdit(QString::fromLatin1(b.column), page) : new QLineEdit(page);
      e->setObjectName(QString::fromLatin1(b.column));
      const QString column = QString::fromLatin1(b.column);
      if (column.contains(QLatin1String("MAIL")))
        forceLowerCase(e);
      else
        forceUpperCase(e);
      binding_.add({e, column, b.date ? uxa::core::FieldKind::Date : uxa::core::FieldKind::Text});
      limits << qMakePair(e, column);
      form->addRow(QString::fromUtf8(b.label), e);
    }
  };
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("PageControl1"));
  auto* pai = new QWidget(tabs);
  pai->setObjectName(QStringLiteral("TabPai"));
  addPage(pai, {{"Nome:", "RESNOMPAI", false},       {"Nascimento:", "RESNASPAI", true},
                {"Nacionalidade:", "RESNACPAI", false}, {"Profissão:", "RESPROPAI", false},
                {"Empresa:", "RESEMPPAI", false},    {"R.G.:", "RESPAIRG", false},
                {"CPF:", "RESCPFPAI", false},        {"Telefone:", "RESTELPAI", false},
                {"Celular:", "RESCELPAI", false},    {"Ramal:", "RESPAIRAM", false},
                {"Fone Com.:", "RESTELCON", false},  {"e-mail:", "RESAMAILPA", false},
                {"Endereço:", "RESENDCOM", false},   {"Bairro:", "RESBAICOM", false},
                {"Cidade:", "RESCIDCOM", false},     {"CEP:", "RESCEPCOM", false},
                {"UF:", "RESUFECOM", false}});
  tabs->addTab(pai, QStringLiteral("Pai"));
  auto* mae = new QWidget(tabs);
  mae->setObjectName(QStringLiteral("TabMae"));
  addPage(mae, {{"Nome:", "RESNOMMAE", false},       {"Nascimento:", "RESNASMAE", true},
                {"Nacionalidade:", "RESNACMAE", false}, {"Profissão:", "RESPROMAE", false},
                {"Empresa:", "RESEMPMAE", false},    {"R.G.:", "RESMAERG", false},
                {"CPF:", "RESCPFMAE", false},        {"Telefone:", "RESTELMAE", false},
                {"Celular:", "RESCELMAE", false},    {"Ramal:", "RESMAERAM", false},
                {"Fone Com.:", "RESTELCOM", false},  {"e-mail:", "RESEMAILMAE", false},
                {"Endereço:", "RESENDMAE", false},   {"Bairro:", "RESBAICOR", false},
                {"Cidade:", "RESCIDCOR", false},     {"CEP:", "RESCEPCOR", false},
                {"UF:", "RESUFECOR", false}});
  tabs->addTab(mae, QStringLiteral("Mãe"));
  layout->addWidget(tabs, 1);
  auto* corr = new QGroupBox(QStringLiteral("Correspondência"), this);
  corr->setObjectName(QStringLiteral("GBCorrespondencia"));
  addPage(corr, {{"Contato:", "RESNOMCON", false}, {"Fone Recado:", "RESTELRECA", false},
                 {"Complemento:", "RESCOMPLE", false}});
  layout->addWidget(corr);
  limitToColumns(limits, db, QStringLiteral("UXADRES"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = new QPushButton(QStringLiteral("Gravar"), this);
  gravar->setObjectName(QStringLiteral("BtnGravar"));
  gravar->setAutoDefault(false);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar->setObjectName(QStringLiteral("BtnCancelar"));
  cancelar->setAutoDefault(false);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  layout->addLayout(buttons);
  connect(gravar, &QPushButton::clicked, this, [this] { save(); });
  connect(cancelar, &QPushButton::clicked, this, &TFrm_Cadastro_Respon2_Unit::cancel);

  binding_.load(*rows_);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

bool TFrm_Cadastro_Respon2_Unit::found() const { return rows_->isOpen() && !rows_->isEmpty(); }

bool TFrm_Cadastro_Respon2_Unit::save() {
  if (!found()) return false;
  if (!rows_->edit()) {
    uxa::showError(uxa::db::editFailedMessage());
    return false;
  }
  binding_.store(*rows_);
  // The father's e-mail is read under both names by the documents and exports.
  rows_->setValue(QStringLiteral("RESEMAILPAI"), rows_->value(QStringLiteral("RESAMAILPA")));
  QString err;
  if (!rows_->applyUpdates(&err)) {
    uxa::showError(uxa::db::saveFailedMessage());
    return false;
  }
  accept();
  return true;
}

void TFrm_Cadastro_Respon2_Unit::cancel() {
  rows_->cancelUpdates();
  reject();
}

void TFrm_Cadastro_Respon2_Unit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace uxa::registers

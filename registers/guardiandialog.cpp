/*
 * Builds the guardian dialog over one UXADRES row, read by unit and family code. The head shows
 * the year and the code, two tabs hold the father's and the mother's boxes, and a group holds the
 * correspondence boxes; each page is built from one FieldRow table. Every box is named after its
 * column and bound to it through binder(). It is forced to capitals, or to small letters for the
 * e-mail columns, then limited to its column's length and widened. The row is opened before any
 * box exists and shown only after all of them are bound.
 */
#include "registers/guardiandialog.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "platform/db/rowset.h"
#include "core/forms/formhelpers.h"

namespace uxa::registers {

using uxa::core::FieldKind;
using uxa::core::FieldRow;

namespace {

// The boxes of a parent's page, in order; the names are the columns.
const FieldRow kFather[] = {
    {"Nome:", "RESNOMPAI", FieldKind::Text, 0},       {"Nascimento:", "RESNASPAI", FieldKind::Date, 0},
    {"Nacionalidade:", "RESNACPAI", FieldKind::Text, 0}, {"Profissão:", "RESPROPAI", FieldKind::Text, 0},
    {"Empresa:", "RESEMPPAI", FieldKind::Text, 0},    {"R.G.:", "RESPAIRG", FieldKind::Text, 0},
    {"CPF:", "RESCPFPAI", FieldKind::Text, 0},        {"Telefone:", "RESTELPAI", FieldKind::Text, 0},
    {"Celular:", "RESCELPAI", FieldKind::Text, 0},    {"Ramal:", "RESPAIRAM", FieldKind::Text, 0},
    {"Fone Com.:", "RESTELCON", FieldKind::Text, 0},  {"e-mail:", "RESAMAILPA", FieldKind::Text, 0},
    {"Endereço:", "RESENDCOM", FieldKind::Text, 0},   {"Bairro:", "RESBAICOM", FieldKind::Text, 0},
    {"Cidade:", "RESCIDCOM", FieldKind::Text, 0},     {"CEP:", "RESCEPCOM", FieldKind::Text, 0},
    {"UF:", "RESUFECOM", FieldKind::Text, 0},
};
// The mother's page, box for box in the same order and with the same kinds as the father's.
const FieldRow kMother[] = {
    {"Nome:", "RESNOMMAE", FieldKind::Text, 0},       {"Nascimento:", "RESNASMAE", FieldKind::Date, 0},
    {"Nacionalidade:", "RESNACMAE", FieldKind::Text, 0}, {"Profissão:", "RESPROMAE", FieldKind::Text, 0},
    {"Empresa:", "RESEMPMAE", FieldKind::Text, 0},    {"R.G.:", "RESMAERG", FieldKind::Text, 0},
    {"CPF:", "RESCPFMAE", FieldKind::Text, 0},        {"Telefone:", "RESTELMAE", FieldKind::Text, 0},
    {"Celular:", "RESCELMAE", FieldKind::Text, 0},    {"Ramal:", "RESMAERAM", FieldKind::Text, 0},
    {"Fone Com.:", "RESTELCOM", FieldKind::Text, 0},  {"e-mail:", "RESEMAILMAE", FieldKind::Text, 0},
    {"Endereço:", "RESENDMAE", FieldKind::Text, 0},   {"Bairro:", "RESBAICOR", FieldKind::Text, 0},
    {"Cidade:", "RESCIDCOR", FieldKind::Text, 0},     {"CEP:", "RESCEPCOR", FieldKind::Text, 0},
    {"UF:", "RESUFECOR", FieldKind::Text, 0},
};
// Three boxes shown in the group below the tabs rather than in a tab of their own.
const FieldRow kCorrespondence[] = {
    {"Contato:", "RESNOMCON", FieldKind::Text, 0},
    {"Fone Recado:", "RESTELRECA", FieldKind::Text, 0},
    {"Complemento:", "RESCOMPLE", FieldKind::Text, 0},
};

}  // namespace

TFrm_Cadastro_Respon2_Unit::TFrm_Cadastro_Respon2_Unit(QWidget* owner, QSqlDatabase db, const QString& unit,
                                                       const QString& year, const QString& codigo)
    : RecordDialog(owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Respon2_Unit"));
  setWindowTitle(QStringLiteral("Dados do Responsável"));
  setProperty("tag", codigo);
  // Reads the one row of this unit and family code; the two key columns name the row when UXADRES
  // is written back.
  openRow(db, QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND RESNUMCOD = ?"), {unit, codigo},
          QStringLiteral("UXADRES"), {QStringLiteral("RESNUMUNI"), QStringLiteral("RESNUMCOD")});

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

  // Every box in capitals but the e-mails, in small letters; no longer than its column.
  QList<QPair<QLineEdit*, QString>> limits;
  // Generic, so it takes any of the three tables. Each box gets its column as object name, is
  // bound to that column and is kept in `limits` for the length pass, which runs once all three
  // pages exist.
  auto addPage = [&](QWidget* page, const auto& fields) {
    auto* form = new QFormLayout(page);
    for (const FieldRow& f : fields) {
      const QString column = QString::fromLatin1(f.column);
      QLineEdit* e = f.kind == FieldKind::Date ? uxa::core::newDateBox(column, page) : new QLineEdit(page);
      e->setObjectName(column);
      // Matches RESAMAILPA and RESEMAILMAE only; every other column, dates included, is forced to
      // capitals.
      if (column.contains(QLatin1String("MAIL")))
        uxa::core::forceLowerCase(e);
      else
        uxa::core::forceUpperCase(e);
      binder().add({e, column, f.kind});
      limits << qMakePair(e, column);
      form->addRow(QString::fromUtf8(f.label), e);
    }
  };
  auto* tabs = new QTabWidget(this);
  tabs->setObjectName(QStringLiteral("PageControl1"));
  auto* pai = new QWidget(tabs);
  pai->setObjectName(QStringLiteral("TabPai"));
  addPage(pai, kFather);
  tabs->addTab(pai, QStringLiteral("Pai"));
  auto* mae = new QWidget(tabs);
  mae->setObjectName(QStringLiteral("TabMae"));
  addPage(mae, kMother);
  tabs->addTab(mae, QStringLiteral("Mãe"));
  layout->addWidget(tabs, 1);
  auto* corr = new QGroupBox(QStringLiteral("Correspondência"), this);
  corr->setObjectName(QStringLiteral("GBCorrespondencia"));
  addPage(corr, kCorrespondence);
  layout->addWidget(corr);
  // Runs once over the boxes of all three pages, after every box exists, so none is left without
  // its column's limit.
  uxa::core::limitToColumns(limits, db, QStringLiteral("UXADRES"));
  // A box is as wide as the text its column holds: a whole name shows.
  for (const auto& l : limits)
    if (l.first->inputMask().isEmpty()) uxa::core::widenForLength(l.first);

  addButtons(layout, QStringLiteral("BtnGravar"), QStringLiteral("BtnCancelar"));
  // Last, so the row's values reach boxes that are all bound and sized.
  showRow();
}

void TFrm_Cadastro_Respon2_Unit::beforeWrite() {
  // The father's e-mail is read under both names by the documents and exports:
  // a typed one goes to both; an untouched box changes neither.
  const QString typed = QStringLiteral("RESAMAILPA");
  // The value comes back from rows(), where the box's text was taken, so RESEMAILPAI receives
  // exactly what RESAMAILPA does.
  if (binder().changes().contains(typed)) rows().setValue(QStringLiteral("RESEMAILPAI"), rows().value(typed));
}

}  // namespace uxa::registers

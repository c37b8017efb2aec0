#include "registers/medicalform.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/messages/messages.h"

namespace uxa::registers {

QStringList TFRM_FICHA_MEDICA::yesNoColumns() {
  return {QStringLiteral("FICQUES01"),  QStringLiteral("FICQUES05"),  QStringLiteral("FICQUES06"),
          QStringLiteral("FICQUES08"),  QStringLiteral("FICQUES09"),  QStringLiteral("FICQUES10"),
          QStringLiteral("FICQUES11"),  QStringLiteral("FICQUES12"),  QStringLiteral("FICQUES12A"),
          QStringLiteral("FICQUES13"),  QStringLiteral("FICQUES14"),  QStringLiteral("FICQUES15"),
          QStringLiteral("FICQUES18A"), QStringLiteral("FICQUES18C"), QStringLiteral("FICQUES18F")};
}

QStringList TFRM_FICHA_MEDICA::diseaseColumns() {
  return {QStringLiteral("FICQUES71"), QStringLiteral("FICQUES72"), QStringLiteral("FICQUES73"),
          QStringLiteral("FICQUES74"), QStringLiteral("FICQUES75"), QStringLiteral("FICQUES76")};
}

namespace {

QLabel* label(const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setWordWrap(true);
  return l;
}

}  // namespace

TFRM_FICHA_MEDICA::TFRM_FICHA_MEDICA(QWidget* owner, QSqlDatabase db, const QString& unit, const QString& rgm,
                                     const QString& nome)
    : QDialog(owner), db_(db), unit_(unit), rgm_(rgm), rows_(new uxa::db::RowSet(this)) {
  setObjectName(QStringLiteral("FRM_FICHA_MEDICA"));
  setWindowTitle(QStringLiteral("CADASTRO  DE FICHA MEDICA"));
  setAttribute(Qt::WA_DeleteOnClose);

  auto* layout = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  auto* lbNome = new QLabel(nome, this);
  lbNome->setObjectName(QStringLiteral("LbNome"));
  auto* lbRgm = new QLabel(QStringLiteral("RGM: ") + rgm, this);
  lbRgm->setObjectName(QStringLiteral("LbRgm"));
  head->addWidget(new QLabel(QStringLiteral("NOME"), this));
  head->addWidget(lbNome, 1);
  head->addWidget(lbRgm);
  layout->addLayout(head);

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("PageControl1"));
  layout->addWidget(pages_, 1);

  QList<QPair<QLineEdit*, QString>> limits;
  auto yesNo = [&](const QString& column, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(column);
    box->addItems({QStringLiteral("N"), QStringLiteral("S")});
    // A first questionnaire starts on "N"; a box left without an answer
    // keeps what the row holds.
    box->setCurrentIndex(0);
    binding_.add({box, column, uxa::core::FieldKind::ComboText});
    return box;
  };
  auto memo = [&](const QString& column, QWidget* parent) {
    auto* m = new QPlainTextEdit(parent);
    m->setObjectName(column);
    m->setMaximumHeight(60);
    binding_.add({m, column, uxa::core::FieldKind::Memo});
    return m;
  };
  auto edit = [&](const QString& column, QWidget* parent) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(column);
    forceUpperCase(e);
    binding_.add({e, column, uxa::core::FieldKind::Text});
    limits << qMakePair(e, column);
    return e;
  };
  auto newPage = [&](const QString& name, const QString& title) {
    auto* scroll = new QScrollArea(pages_);
    scroll->setWidgetResizable(true);
    auto* page = new QWidget(scroll);
    page->setObjectName(name);
    scroll->setWidget(page);
    pages_->addTab(scroll, title);
    auto* grid = new QGridLayout(page);
    return std::make_pair(page, grid);
  };
  auto row = [](QGridLayout* grid) { return grid->rowCount(); };

  // 1ª PARTE
  {
    auto [page, grid] = newPage(QStringLiteral("TabSheet1"), QStringLiteral("1ª PARTE"));
    int r = row(grid);
    grid->addWidget(label(QStringLiteral("1-) O ALUNO É ALÉRGICO A ALGUM MEDICAMENTO TÓPICO, \n"
                                         "ORAL OU INJETAVEL?  "),
                          page),
                    r, 0);
    grid->addWidget(yesNo(QStringLiteral("FICQUES01"), page), r, 1);
    grid->addWidget(label(QStringLiteral("QUAIS?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES01A"), page), r, 1);
    grid->addWidget(label(QStringLiteral("2-) O MÉDICO DO ALUNO É?"), page), ++r, 0);
    auto* medico = new QComboBox(page);
    medico->setObjectName(QStringLiteral("FICQUES02"));
    medico->addItems({QStringLiteral("1 - HOMEOPATA"), QStringLiteral("2 - ALOPATA")});
    medico->setCurrentIndex(0);
    binding_.add({medico, QStringLiteral("FICQUES02"), uxa::core::FieldKind::ComboText});
    grid->addWidget(medico, r, 1);
    grid->addWidget(label(QStringLiteral("3-) DADOS DO MÉDICO"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES03"), page), r, 1);
    grid->addWidget(label(QStringLiteral("4-) EM CASO DE FEBRE ALTA NÃO SENDO LOCALIZADOS OS PAIS OU RESPONSAVEIS PELO\n"
                                         "ALUNO COM QUAL MEDICAMENTO ELE DEVERÁ SER MEDICADO, POR INDICAÇÃO MÉDICA?"),
                          page),
                    ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES04"), page), r, 1);
    grid->addWidget(label(QStringLiteral("5-) A CRIANÇA TEM DOENÇA CONGÊNITA?"), page), ++r, 0);
    grid->addWidget(yesNo(QStringLiteral("FICQUES05"), page), r, 1);
    grid->addWidget(label(QStringLiteral("QUAL?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES05A"), page), r, 1);
  }
  // 2ª PARTE
  {
    auto [page, grid] = newPage(QStringLiteral("TabSheet2"), QStringLiteral("2ª PARTE"));
    int r = row(grid);
    grid->addWidget(label(QStringLiteral("6-) TEM PRESSÃO ALTA?"), page), r, 0);
    grid->addWidget(yesNo(QStringLiteral("FICQUES06"), page), r, 1);
    grid->addWidget(label(QStringLiteral("7-) QUAIS DOENÇAS CONTAGIOSAS DA INFANCIA JA CONTRAIDAS?"), page), ++r, 0);
    auto* boxes = new QWidget(page);
    auto* h = new QHBoxLayout(boxes);
    h->setContentsMargins(0, 0, 0, 0);
    const QStringList names = {QStringLiteral("CACHUMBA"), QStringLiteral("SARAMPO"), QStringLiteral("RUBEOLA"),
                               QStringLiteral("CATAPORA"), QStringLiteral("ESCARLATINA"),
                               QStringLiteral("COQUELUCHE")};
    const QStringList cols = diseaseColumns();
    for (int i = 0; i < cols.size(); ++i) {
      auto* c = new QCheckBox(names[i], boxes);
      c->setObjectName(cols[i]);
      QPointer<QCheckBox> box(c);
      binding_.addCustom(
          cols[i], [box](const QVariant& v) { box->setChecked(v.toString().trimmed() == QLatin1String("S")); },
          [box]() -> std::optional<QVariant> { return QVariant(box->isChecked() ? QStringLiteral("S") : QStringLiteral("N")); });
      h->addWidget(c);
    }
    grid->addWidget(boxes, r, 1);
    grid->addWidget(label(QStringLiteral("OUTRAS?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES07A"), page), r, 1);
    const QList<QPair<const char*, const char*>> questions = {
        {"8-) É EPILÉTICO?", "FICQUES08"},
        {"9-) É HEMOFILICO?", "FICQUES09"},
        {"10 -) É DEFICIENTE VISUAL?", "FICQUES10"},
        {"11-) É DEFICIENTE FISICO?", "FICQUES11"},
        {"12-) É DIABÉTICO", "FICQUES12"},
        {"CASO AFIRMATIVO  É DEPENDENTE DE INSULINA?", "FICQUES12A"},
        {"13-) É ASMATICO", "FICQUES13"},
    };
    for (const auto& q : questions) {
      QString text = QString::fromUtf8(q.first);
      if (text.at(0).isDigit()) text += QStringLiteral(" ..........");
      grid->addWidget(label(text, page), ++r, 0);
      grid->addWidget(yesNo(QString::fromLatin1(q.second), page), r, 1);
    }
    grid->addWidget(label(QStringLiteral("14-) ESTÁ FAZENDO ALGUM TRATAMENTO MEDICO.."), page), ++r, 0);
    grid->addWidget(yesNo(QStringLiteral("FICQUES14"), page), r, 1);
    grid->addWidget(label(QStringLiteral("QUAL?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES14A"), page), r, 1);
    grid->addWidget(label(QStringLiteral("15-) ESTA IGERINDO MEDICAÇÃO ESPECIFICA? .........."), page), ++r, 0);
    grid->addWidget(yesNo(QStringLiteral("FICQUES15"), page), r, 1);
    grid->addWidget(label(QStringLiteral("QUAL?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES15A"), page), r, 1);
    grid->addWidget(label(QStringLiteral("16-) EM CASO DE EMERGENCIA, NÃO SENDO LOCALIZADOS OS PAIS \n"
                                         "OU RESPONSAVEIS PELOS ALUNO, QUEM SEVERA SER AVISADO?"),
                          page),
                    ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES16"), page), r, 1);
    grid->addWidget(label(QStringLiteral("17-) O ALUNO POSSUI ALGUM TIPO DE PLANO DE SAÚDE?"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES17"), page), r, 1);
  }
  // 3ª PARTE
  {
    auto [page, grid] = newPage(QStringLiteral("TabSheet3"), QStringLiteral("3ª PARTE"));
    int r = row(grid);
    grid->addWidget(label(QStringLiteral("O ALUNO ESTA AUTORIZADO A DEIXAR ESCOLA SOZINHO?"), page), r, 0, 1, 4);
    grid->addWidget(yesNo(QStringLiteral("FICQUES18A"), page), r, 4);
    grid->addWidget(label(QStringLiteral("EM CASO NEGATIVO AS UNICAS PESSOAS AUTORIZADOS A RETIRA-LO DA ESCOLA SÃO:"),
                          page),
                    ++r, 0, 1, 5);
    grid->addWidget(memo(QStringLiteral("FICQUES18B"), page), ++r, 0, 1, 5);
    grid->addWidget(label(QStringLiteral("O ALUNO TEM IRMÃOS?"), page), ++r, 0, 1, 4);
    grid->addWidget(yesNo(QStringLiteral("FICQUES18C"), page), r, 4);
    grid->addWidget(label(QStringLiteral("SE A RESPOSTA FOR SIM PREENCHA O QUADRO ABAIXO:"), page), ++r, 0, 1, 5);
    ++r;
    grid->addWidget(label(QStringLiteral("NOME DO IRMÃO"), page), r, 0);
    grid->addWidget(label(QStringLiteral("IDADE"), page), r, 1);
    grid->addWidget(label(QStringLiteral("SÉRIE QUE ESTUDA"), page), r, 2);
    grid->addWidget(label(QStringLiteral("EM QUAL ESCOLA ESTUDA"), page), r, 3, 1, 2);
    for (int i = 1; i <= 4; ++i) {
      ++r;
      grid->addWidget(edit(QStringLiteral("FICQ18NOME%1").arg(i), page), r, 0);
      grid->addWidget(edit(QStringLiteral("FICQ18IDAD%1").arg(i), page), r, 1);
      grid->addWidget(edit(QStringLiteral("FICQ18SER%1").arg(i), page), r, 2);
      grid->addWidget(edit(QStringLiteral("FICQ18ESC%1").arg(i), page), r, 3, 1, 2);
    }
    grid->addWidget(label(QStringLiteral("18-) EM CASO DE EMERGÊNCIA, PARA QUAL HOSPITAL OU CLÍNICA O ALUNO DEVERÁ SER LEVADO?"),
                          page),
                    ++r, 0, 1, 5);
    grid->addWidget(memo(QStringLiteral("FICQUES18"), page), ++r, 0, 1, 5);
    grid->addWidget(label(QStringLiteral("RELIGIÃO?"), page), ++r, 0);
    grid->addWidget(edit(QStringLiteral("FICQUES18D"), page), r, 1, 1, 2);
    grid->addWidget(label(QStringLiteral("PAIS SEPARADOS?"), page), r, 3);
    grid->addWidget(yesNo(QStringLiteral("FICQUES18F"), page), r, 4);
    grid->addWidget(label(QStringLiteral("OBSERVAÇÕES:"), page), ++r, 0);
    grid->addWidget(memo(QStringLiteral("FICQUES18E"), page), ++r, 0, 1, 5);
  }
  limitToColumns(limits, db, QStringLiteral("UXADFIC"));

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = new QPushButton(QStringLiteral("Gravar"), this);
  gravar->setObjectName(QStringLiteral("fbtn_gravar2"));
  gravar->setAutoDefault(false);
  auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar->setObjectName(QStringLiteral("fbtn_cancelar2"));
  cancelar->setAutoDefault(false);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  layout->addLayout(buttons);
  connect(gravar, &QPushButton::clicked, this, [this] { save(); });
  connect(cancelar, &QPushButton::clicked, this, &TFRM_FICHA_MEDICA::cancel);

  // The questionnaire is the pupil's row without a school year; the yearly
  // remark rows of the records share unit and number and are left alone.
  rows_->open(db, QStringLiteral("SELECT * FROM UXADFIC WHERE FICNUMUNI = ? AND FICNUMMAT = ? AND FICANOLET = ?"),
              {unit, rgm, QString()});
  rows_->setUpdateTable(QStringLiteral("UXADFIC"),
                        {QStringLiteral("FICNUMUNI"), QStringLiteral("FICNUMMAT"), QStringLiteral("FICANOLET")});
  novo_ = rows_->isEmpty();
  if (!novo_) binding_.load(*rows_);
  pages_->setCurrentIndex(0);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

bool TFRM_FICHA_MEDICA::save() {
  if (!rows_->isOpen()) return false;
  if (novo_ && rows_->isEmpty()) {
    rows_->append();
    rows_->setValue(QStringLiteral("FICNUMUNI"), unit_);
    rows_->setValue(QStringLiteral("FICNUMMAT"), rgm_);
    rows_->setValue(QStringLiteral("FICANOLET"), QString());
  } else if (rows_->state() == uxa::db::RowSet::State::Browse && !rows_->edit()) {
    uxa::showError(uxa::db::editFailedMessage());
    return false;
  }
  binding_.store(*rows_);
  QString err;
  if (!rows_->applyUpdates(&err)) {
    uxa::showError(uxa::db::saveFailedMessage());
    return false;
  }
  novo_ = false;
  accept();
  return true;
}

void TFRM_FICHA_MEDICA::cancel() {
  rows_->cancelUpdates();
  reject();
}

void TFRM_FICHA_MEDICA::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape) {
    cancel();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace uxa::registers

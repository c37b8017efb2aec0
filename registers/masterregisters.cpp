#include "registers/masterregisters.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/numbers.h"
#include "core/print/show.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "registers/occurrencereport.h"
#include "registers/widgets.h"

namespace uxa::registers {

using uxa::core::FieldKind;

namespace {

QComboBox* choices(const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

QLineEdit* lineEdit(QWidget* parent) { return new QLineEdit(parent); }

// Area code -> description of the unit's areas.
QMap<QString, QString> unitAreas(const QSqlDatabase& db, const QString& unit) {
  QMap<QString, QString> areas;
  uxa::db::forEachRow(db, QStringLiteral("SELECT * FROM UXADARE WHERE ARENUMUNI = ? ORDER BY ARECODARE"),
                      {unit}, [&](const uxa::db::RowReader& row) {
                        areas.insert(row.text(QStringLiteral("ARECODARE")).trimmed(),
                                     row.text(QStringLiteral("AREDESARE")).trimmed());
                      });
  return areas;
}

const QStringList kSimNao = {QStringLiteral("S - SIM"), QStringLiteral("N - NÃO")};

}  // namespace

// ---------------------------------------------------------------------------

UnitRegister::UnitRegister(QWidget* owner) : RegisterForm(owner) {
  unit_ = scope().unit;
  auto* ano = new QLabel(QStringLiteral("Ano Letivo: ") + scope().year, listPage());
  ano->setObjectName(QStringLiteral("LAnoLetivo"));
  listLayout()->insertWidget(0, ano);
  auto* form = new QFormLayout;
  form->setObjectName(QStringLiteral("EditForm"));
  editLayout()->addLayout(form);
  editLayout()->addStretch(1);
}

void UnitRegister::addRow(const QString& label, QWidget* control) {
  auto* form = editPage()->findChild<QFormLayout*>(QStringLiteral("EditForm"));
  if (!form) return;
  control->setParent(editPage());
  form->addRow(label, control);
}

void UnitRegister::searchPrefix(const QString& field, const QString& text, int chars) {
  const QString t = chars > 0 ? text.left(chars) : text;
  if (t.isEmpty()) return;
  rows().locate(field, t, uxa::db::LocateOptions{true, true});
}

void UnitRegister::bindChoice(QComboBox* box, const QString& field, bool asInteger) {
  if (box->objectName().isEmpty()) box->setObjectName(field);
  QPointer<QComboBox> b(box);
  bindCustom(
      field,
      [b](const QVariant& v) {
        if (!b) return;
        const QString code = v.isNull() ? QString() : v.toString().trimmed();
        selectChoice(b, code);
        b->setProperty("shownCode", b->currentIndex() >= 0 ? choiceCode(b->currentText()) : code);
      },
      [b, asInteger]() -> std::optional<QVariant> {
        if (!b || b->currentIndex() < 0) return std::nullopt;
        const QString code = choiceCode(b->currentText());
        if (code == b->property("shownCode").toString()) return std::nullopt;
        if (asInteger) return QVariant(code.toInt());
        return QVariant(code);
      });
}

// ---------------------------------------------------------------------------
// Teachers

TFrm_Cadastro_Prof_Unit::TFrm_Cadastro_Prof_Unit(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Prof_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Professores"));
  setQuery(QStringLiteral("SELECT * FROM UXADPRO WHERE PRONUMUNI = ?"), {unit_});
  setUpdateTable(QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD")});
  setNumbering(QStringLiteral("PRONUMCOD"), 3, QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI")});
  setGridColumns({QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD"), QStringLiteral("PRONOMPRO"),
                  QStringLiteral("PRONUMTEL"), QStringLiteral("PROTELCON"), QStringLiteral("PROTIPSEX")},
                 {QStringLiteral("Unidade"), QStringLiteral("Código"), QStringLiteral("Nome"),
                  QStringLiteral("Telefone"), QStringLiteral("Telefone (Com)"), QStringLiteral("Sexo")});
  setSearchField(QStringLiteral("PRONOMPRO"));
  rows().addIndex(QStringLiteral("PRONUMCOD"), {QStringLiteral("PRONUMCOD")});

  const QMap<QString, int> widths = columnWidths(scope().db(), QStringLiteral("UXADPRO"));
  auto text = [&](const char* label, const char* field, FieldKind kind = FieldKind::Text, int max = 0) {
    QLineEdit* e = bindEdit(lineEdit(editPage()), QString::fromLatin1(field), kind,
                            max ? max : widths.value(QString::fromLatin1(field)));
    addRow(QString::fromUtf8(label), e);
    return e;
  };
  QLineEdit* codigo = text("Código:", "PRONUMCOD");
  codigo->setReadOnly(true);
  text("Nome:", "PRONOMPRO");
  text("Nome Reduzido:", "PRONOMRED");
  QComboBox* sexo = choices({QStringLiteral("Masculino"), QStringLiteral("Femenino")}, editPage());
  sexo->setObjectName(QStringLiteral("PROTIPSEX"));
  QPointer<QComboBox> sx(sexo);
  bindCustom(
      QStringLiteral("PROTIPSEX"),
      [sx](const QVariant& v) {
        const QString c = v.toString().trimmed().toUpper();
        sx->setCurrentIndex(c == QLatin1String("M") ? 0 : c == QLatin1String("F") ? 1 : -1);
        sx->setProperty("shown", sx->currentIndex());
      },
      [sx]() -> std::optional<QVariant> {
        if (sx->currentIndex() < 0 || sx->currentIndex() == sx->property("shown").toInt()) return std::nullopt;
        return QVariant(sx->currentText().left(1));
      });
  addRow(QStringLiteral("Sexo"), sexo);
  text("RG :", "PRONUMRG");
  text("Nascimento:", "PRODATNAS", FieldKind::Date);
  text("Admissão :", "PRODATADM", FieldKind::Date);
  text("Demissão :", "PRODATDEM", FieldKind::Date);
  text("Endereço :", "PRODESEND");
  text("Bairro :", "PRODESBAI");
  text("Cidade:", "PRODESCID");
  text("U.F. :", "PRODESUFE");
  text("C.E.P. :", "PRONUMCEP");
  text("Telefone :", "PRONUMTEL");
  text("Fone p/ contato :", "PROTELCON");

  // The area box offers the unit's areas by description and keeps the code.
  area_ = new QComboBox(editPage());
  area_->setObjectName(QStringLiteral("PROCODARE"));
  areas_ = unitAreas(scope().db(), unit_);
  for (auto it = areas_.begin(); it != areas_.end(); ++it) area_->addItem(it.value(), it.key());
  area_->setCurrentIndex(-1);
  QPointer<QComboBox> ar(area_);
  bindCustom(
      QStringLiteral("PROCODARE"),
      [ar](const QVariant& v) {
        ar->setCurrentIndex(ar->findData(v.toString().trimmed()));
        ar->setProperty("shown", ar->currentIndex());
      },
      [ar]() -> std::optional<QVariant> {
        if (ar->currentIndex() < 0 || ar->currentIndex() == ar->property("shown").toInt()) return std::nullopt;
        return ar->currentData();
      });
  addRow(QStringLiteral("Área :"), area_);
  text("Informações :", "PROINFO", FieldKind::Text);

  load();
  rows().setIndex(QStringLiteral("PRONUMCOD"));
  rows().first();
  syncGrid();
}

void TFrm_Cadastro_Prof_Unit::initNewRow() { rows().setValue(QStringLiteral("PRONUMUNI"), unit_); }

void TFrm_Cadastro_Prof_Unit::searchRows(const QString& text) {
  searchPrefix(QStringLiteral("PRONOMPRO"), text, 2);
}

// ---------------------------------------------------------------------------
// Séries

TFrm_Cadastro_Classe_Unit::TFrm_Cadastro_Classe_Unit(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Classe_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Classes"));
  setQuery(QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = ? ORDER BY CLACODSER"), {unit_});
  setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
  setGridColumns({QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER"), QStringLiteral("CLADESSER"),
                  QStringLiteral("CLADESSER2"), QStringLiteral("CLANUMSEQ"), QStringLiteral("CLATOTTUR")},
                 {QStringLiteral("Unidade"), QStringLiteral("Classe"), QStringLiteral("Descrição / Série"),
                  QStringLiteral("Desc. ano"), QStringLiteral("Seqüencia"), QStringLiteral("Total Aluno/Turma")});

  // "Localizar:" is a drop-down of the unit's série codes.
  searchBox()->hide();
  localizar_ = new QComboBox(listPage());
  localizar_->setObjectName(QStringLiteral("CBLocalizar"));
  localizar_->setEditable(true);
  localizar_->setInsertPolicy(QComboBox::NoInsert);
  forceUpperCase(localizar_);
  if (auto* row = qobject_cast<QHBoxLayout*>(listLayout()->itemAt(1)->layout())) row->addWidget(localizar_, 1);
  connect(localizar_, &QComboBox::currentTextChanged, this, [this](const QString& t) { search(t); });

  const QMap<QString, int> widths = columnWidths(scope().db(), QStringLiteral("UXADCLA"));
  auto text = [&](const char* label, const char* field, FieldKind kind = FieldKind::Text, int max = 0) {
    QLineEdit* e = bindEdit(lineEdit(editPage()), QString::fromLatin1(field), kind,
                            max ? max : (kind == FieldKind::Upper || kind == FieldKind::Text
                                             ? widths.value(QString::fromLatin1(field))
                                             : 0));
    addRow(QString::fromUtf8(label), e);
    return e;
  };
  text("Codigo :", "CLACODSER", FieldKind::Upper);
  text("Desc. da Série :", "CLADESSER");
  text("Desc. dos anos:", "CLADESSER2");
  text("Seqüencia :", "CLANUMSEQ", FieldKind::Integer);
  QComboBox* ensino = choices({QStringLiteral("0 - PRÉ-ESCOLA"), QStringLiteral("1 - Fundamental"),
                               QStringLiteral("2 - Médio"), QStringLiteral("3 - Técnico")},
                              editPage());
  bindChoice(ensino, QStringLiteral("CLACODGRA"));
  addRow(QStringLiteral("Ensino :"), ensino);
  QComboBox* periodo = choices({QStringLiteral("M - MATUTINO"), QStringLiteral("V - VESPERTINO"),
                                QStringLiteral("N - NOTURNO")},
                               editPage());
  bindChoice(periodo, QStringLiteral("CLACODPER"));
  addRow(QStringLiteral("Período :"), periodo);
  QComboBox* avaliacao = choices(kSimNao, editPage());
  bindChoice(avaliacao, QStringLiteral("CLATIPAVA"));
  addRow(QStringLiteral("Avaliação :"), avaliacao);
  text("Total de Turmas:", "CLATOTTUR", FieldKind::Integer);
  text("Nº da sala :", "CLANUMSAL", FieldKind::Integer);
  text("Valor do Matrícula :", "CLAMAT", FieldKind::Number);
  text("Valor do Índice :", "CLAVALIND", FieldKind::Number);
  text("Cód. do Índice :", "CLACODIND", FieldKind::Upper, 3);
  text("Conta :", "CLACODCON");

  load();
}

void TFrm_Cadastro_Classe_Unit::rowsLoaded() {
  if (!localizar_) return;
  const QSignalBlocker block(localizar_);
  localizar_->clear();
  for (int i = 0; i < rows().rowCount(); ++i)
    localizar_->addItem(rows().valueAt(i, QStringLiteral("CLACODSER")).toString().trimmed());
  localizar_->setCurrentIndex(-1);
  localizar_->setEditText(QString());
}

void TFrm_Cadastro_Classe_Unit::initNewRow() { rows().setValue(QStringLiteral("CLANUMUNI"), unit_); }

void TFrm_Cadastro_Classe_Unit::searchRows(const QString& text) {
  searchPrefix(QStringLiteral("CLACODSER"), text, 2);
}

bool TFrm_Cadastro_Classe_Unit::remove() { return edit(); }

// ---------------------------------------------------------------------------
// Subjects

QString Tcad_mat::areaNotFoundMessage() { return QStringLiteral("Não existe esse código!"); }

Tcad_mat::Tcad_mat(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("cad_mat"));
  setWindowTitle(QStringLiteral("Cadastro de Dísciplinas"));
  setQuery(QStringLiteral("SELECT * FROM UXADMAT WHERE MATNUMUNI = ?"), {unit_});
  setUpdateTable(QStringLiteral("UXADMAT"), {QStringLiteral("MATNUMUNI"), QStringLiteral("MATCODMAT")});
  setNumbering(QStringLiteral("MATCODMAT"), 3, QStringLiteral("UXADMAT"), {QStringLiteral("MATNUMUNI")});
  setGridColumns({QStringLiteral("MATCODMAT"), QStringLiteral("MATDESMAT"), QStringLiteral("MATDESMAP"),
                  QStringLiteral("MATTIPMAT"), QStringLiteral("MATGRAMAT")},
                 {QStringLiteral("Disciplina"), QStringLiteral("Descrição"), QStringLiteral("Abreviação"),
                  QStringLiteral("TIPO"), QStringLiteral("GRAU")});
  setSearchField(QStringLiteral("MATDESMAT"));
  rows().addIndex(QStringLiteral("MATCODMAT"), {QStringLiteral("MATCODMAT")});

  codigo_ = bindEdit(lineEdit(editPage()), QStringLiteral("MATCODMAT"), FieldKind::Upper, 3);
  codigo_->setReadOnly(true);
  addRow(QStringLiteral("Código da Disciplina :"), codigo_);
  addRow(QStringLiteral("Desc. da matéria :"),
         bindEdit(lineEdit(editPage()), QStringLiteral("MATDESMAT"), FieldKind::Text, 50));
  addRow(QStringLiteral("Abreviatura :"), bindEdit(lineEdit(editPage()), QStringLiteral("MATREDMAT"), FieldKind::Text, 4));
  addRow(QStringLiteral("Desc. p/ o mapa :"),
         bindEdit(lineEdit(editPage()), QStringLiteral("MATDESMAP"), FieldKind::Text, 10));
  auto* ensinoRow = new QWidget(editPage());
  auto* eh = new QHBoxLayout(ensinoRow);
  eh->setContentsMargins(0, 0, 0, 0);
  QComboBox* ensino = choices({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                              ensinoRow);
  bindChoice(ensino, QStringLiteral("MATGRAMAT"), true);
  eh->addWidget(ensino);
  auto* legend = new QLabel(QStringLiteral("1 - Fundamental   2 - Médio   3 - Ambos   4 - Fora da grade"), ensinoRow);
  legend->setObjectName(QStringLiteral("LLegendaEnsino"));
  eh->addWidget(legend, 1);
  addRow(QStringLiteral("Ensino :"), ensinoRow);
  QComboBox* tipo = choices({QStringLiteral("C - COMUM"), QStringLiteral("D - DIVERSIFICADO")}, editPage());
  bindChoice(tipo, QStringLiteral("MATTIPMAT"));
  addRow(QStringLiteral("Tipo :"), tipo);
  for (const auto& c : {std::make_pair("Avaliação :", "MATAVANOT"), std::make_pair("Conceito :", "MATAVACON"),
                        std::make_pair("Reprovação :", "MATREPROV")}) {
    QComboBox* box = choices(kSimNao, editPage());
    bindChoice(box, QString::fromLatin1(c.second));
    addRow(QString::fromUtf8(c.first), box);
  }

  // The area: its code typed in the box, its name shown beside it.
  areas_ = unitAreas(scope().db(), unit_);
  auto* areaRow = new QWidget(editPage());
  auto* ah = new QHBoxLayout(areaRow);
  ah->setContentsMargins(0, 0, 0, 0);
  area_ = new QLineEdit(areaRow);
  area_->setObjectName(QStringLiteral("MATCODARE"));
  area_->setMaxLength(3);
  area_->setFixedWidth(50);
  areaNome_ = new QLabel(areaRow);
  areaNome_->setObjectName(QStringLiteral("LAreaNome"));
  ah->addWidget(area_);
  ah->addWidget(areaNome_, 1);
  addRow(QStringLiteral("Desc. da área :"), areaRow);
  connect(area_, &QLineEdit::editingFinished, this, &Tcad_mat::lookUpArea);
  bindCustom(
      QStringLiteral("MATCODARE"),
      [this](const QVariant& v) {
        areaCode_ = v.isNull() ? QString() : v.toString().trimmed();
        area_->setText(areaCode_);
        areaLookedUp_ = areaCode_;
        areaNome_->setText(areas_.value(areaCode_));
        area_->setProperty("shownCode", areaCode_);
      },
      [this]() -> std::optional<QVariant> {
        if (area_->text() != areaLookedUp_) lookUpArea();
        if (areaCode_ == area_->property("shownCode").toString()) return std::nullopt;
        return QVariant(areaCode_);
      });

  // The orders on the documents are shown but not kept by this register.
  auto* ordem = new QWidget(editPage());
  auto* oh = new QHBoxLayout(ordem);
  oh->setContentsMargins(0, 0, 0, 0);
  auto* ordemFun = new QLineEdit(ordem);
  ordemFun->setObjectName(QStringLiteral("EdOrdemEF"));
  auto* ordemMed = new QLineEdit(ordem);
  ordemMed->setObjectName(QStringLiteral("EdOrdemEM"));
  oh->addWidget(ordemFun);
  oh->addWidget(new QLabel(QStringLiteral("Ordem E.M."), ordem));
  oh->addWidget(ordemMed);
  addRow(QStringLiteral("Ordem E.F."), ordem);

  load();
  rows().setIndex(QStringLiteral("MATCODMAT"));
  rows().first();
  syncGrid();
}

void Tcad_mat::lookUpArea() {
  const QString typed = area_->text().trimmed();
  if (typed == areaLookedUp_) return;
  areaLookedUp_ = area_->text();
  if (typed.isEmpty()) return;
  const auto n = uxa::core::parseInteger(typed);
  const QString code = n ? uxa::core::formatNumber(*n, u"00") : typed;
  if (!areas_.contains(code)) {
    uxa::showError(areaNotFoundMessage());
    return;
  }
  area_->setText(code);
  areaLookedUp_ = code;
  areaCode_ = code;
  areaNome_->setText(areas_.value(code));
}

bool Tcad_mat::add() {
  areas_ = unitAreas(scope().db(), unit_);
  return RegisterForm::add();
}

bool Tcad_mat::edit() {
  areas_ = unitAreas(scope().db(), unit_);
  return RegisterForm::edit();
}

void Tcad_mat::initNewRow() { rows().setValue(QStringLiteral("MATNUMUNI"), unit_); }

void Tcad_mat::searchRows(const QString& text) { searchPrefix(QStringLiteral("MATDESMAT"), text, 0); }

void Tcad_mat::afterSave(bool) {
  audit(scope().user + QStringLiteral(" ") + auditMoment() + QStringLiteral(" Cad. Disp :") +
        rows().text(QStringLiteral("MATDESMAT")));
}

void Tcad_mat::afterDelete(const QVariantMap& row) {
  audit(scope().user + QStringLiteral(" ex ") + auditMoment() + QStringLiteral(" Cad. Disp :") +
        row.value(QStringLiteral("MATDESMAT")).toString().trimmed());
}

// ---------------------------------------------------------------------------
// Occurrence types

TFrm_Cadastro_Ocorrencia_Unit::TFrm_Cadastro_Ocorrencia_Unit(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Ocorrencia_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Área"));
  setQuery(QStringLiteral("SELECT * FROM UXADOCO WHERE UNIDADE = ? ORDER BY OCONUMCOD"), {unit_});
  setUpdateTable(QStringLiteral("UXADOCO"), {QStringLiteral("UNIDADE"), QStringLiteral("OCONUMCOD")});
  setNumbering(QStringLiteral("OCONUMCOD"), 3, QStringLiteral("UXADOCO"), {QStringLiteral("UNIDADE")});
  setGridColumns({QStringLiteral("OCONUMCOD"), QStringLiteral("OCODESOCO"), QStringLiteral("OCODISOCO")},
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Disciplina")});
  if (auto* l = listPage()->findChild<QLabel*>(QStringLiteral("LLocalizar"))) l->setText(QStringLiteral("Busca"));

  QLineEdit* codigo = bindEdit(lineEdit(editPage()), QStringLiteral("OCONUMCOD"), FieldKind::Upper, 3);
  codigo->setReadOnly(true);
  addRow(QStringLiteral("Código:"), codigo);
  addRow(QStringLiteral("Descrição:"), bindEdit(lineEdit(editPage()), QStringLiteral("OCODESOCO"), FieldKind::Text, 40));
  QComboBox* disciplina = choices({QStringLiteral("S"), QStringLiteral("N")}, editPage());
  bindCombo(disciplina, QStringLiteral("OCODISOCO"));
  addRow(QStringLiteral("Veincula a Disciplina:"), disciplina);

  auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), listPage());
  imprimir->setObjectName(QStringLiteral("BtnImprimir"));
  imprimir->setAutoDefault(false);
  if (QPushButton* sair = button(Button::Close))
    if (auto* row = qobject_cast<QHBoxLayout*>(sair->parentWidget()->layout()->itemAt(
            sair->parentWidget()->layout()->count() - 1)->layout()))
      row->insertWidget(row->count() - 1, imprimir);
  connect(imprimir, &QPushButton::clicked, this, &TFrm_Cadastro_Ocorrencia_Unit::imprimir);
  load();
}

void TFrm_Cadastro_Ocorrencia_Unit::initNewRow() {
  rows().setValue(QStringLiteral("UNIDADE"), unit_);
  rows().setValue(QStringLiteral("OCODISOCO"), QStringLiteral("N"));
}

void TFrm_Cadastro_Ocorrencia_Unit::searchRows(const QString& text) {
  // A number finds its code ("2" finds 002), any other text a description.
  if (const auto n = uxa::core::parseInteger(text.trimmed()); n && *n >= 0)
    searchPrefix(QStringLiteral("OCONUMCOD"), uxa::core::formatNumber(*n, u"000"), 0);
  else
    searchPrefix(QStringLiteral("OCODESOCO"), text, 0);
}

void TFrm_Cadastro_Ocorrencia_Unit::imprimir() {
  const int current = rows().recNo();
  uxa::core::print::showDocument(occurrenceTypesDocument(rows(), QDate::currentDate()),
                                 uxa::core::print::ShowMode::Preview, this);
  // The list stays on the row it showed before.
  if (current >= 0) rows().moveTo(current);
}

// ---------------------------------------------------------------------------
// Areas

TFrm_Cadastro_Area_Unit::TFrm_Cadastro_Area_Unit(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Area_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Área"));
  setQuery(QStringLiteral("SELECT * FROM UXADARE WHERE ARENUMUNI = ? ORDER BY ARECODARE"), {unit_});
  setUpdateTable(QStringLiteral("UXADARE"), {QStringLiteral("ARENUMUNI"), QStringLiteral("ARECODARE")});
  setNumbering(QStringLiteral("ARECODARE"), 2, QStringLiteral("UXADARE"), {QStringLiteral("ARENUMUNI")});
  setGridColumns({QStringLiteral("ARENUMUNI"), QStringLiteral("ARECODARE"), QStringLiteral("AREDESARE"),
                  QStringLiteral("AREHISARE")},
                 {QStringLiteral("Unidade"), QStringLiteral("Códgio"), QStringLiteral("Descrição"),
                  QStringLiteral("Desc. p/ Histórico")});
  if (auto* l = listPage()->findChild<QLabel*>(QStringLiteral("LLocalizar"))) l->setText(QStringLiteral("Busca"));
  const QMap<QString, int> widths = columnWidths(scope().db(), QStringLiteral("UXADARE"));
  QLineEdit* codigo = bindEdit(lineEdit(editPage()), QStringLiteral("ARECODARE"), FieldKind::Upper, 2);
  codigo->setReadOnly(true);
  addRow(QStringLiteral("Código:"), codigo);
  addRow(QStringLiteral("Descrição:"),
         bindEdit(lineEdit(editPage()), QStringLiteral("AREDESARE"), FieldKind::Text, widths.value("AREDESARE")));
  addRow(QStringLiteral("Desc. p/Histórico:"),
         bindEdit(lineEdit(editPage()), QStringLiteral("AREHISARE"), FieldKind::Text, widths.value("AREHISARE")));
  load();
}

void TFrm_Cadastro_Area_Unit::initNewRow() { rows().setValue(QStringLiteral("ARENUMUNI"), unit_); }

void TFrm_Cadastro_Area_Unit::searchRows(const QString& text) {
  searchPrefix(QStringLiteral("AREDESARE"), text, 2);
}

// ---------------------------------------------------------------------------
// Guardians

QString Tcad_res::familyInUseMessage() {
  return QStringLiteral("Exclusão não permitida: existem alunos ligados a este responsável.");
}

Tcad_res::Tcad_res(QWidget* owner) : UnitRegister(owner) {
  setObjectName(QStringLiteral("cad_res"));
  setWindowTitle(QStringLiteral("Cadastro de Responsáveis"));
  setUpdateTable(QStringLiteral("UXADRES"), {QStringLiteral("RESNUMUNI"), QStringLiteral("RESNUMCOD")});
  setGridColumns({QStringLiteral("RESNUMCOD"), QStringLiteral("RESNOMPAI"), QStringLiteral("RESNOMMAE")},
                 {QStringLiteral("CodREs"), QStringLiteral("Nome do Pai"), QStringLiteral("Nome da Mãe")});
  button(Button::Add)->hide();
  if (auto* ano = listPage()->findChild<QLabel*>(QStringLiteral("LAnoLetivo"))) ano->hide();

  // "Localizar:" with the choice of parent and a search button.
  forceUpperCase(searchBox());
  tipo_ = new QComboBox(listPage());
  tipo_->setObjectName(QStringLiteral("CBTipo"));
  tipo_->addItems({QStringLiteral("Pai"), QStringLiteral("Mãe")});
  tipo_->setCurrentIndex(0);
  buscar_ = new QPushButton(QStringLiteral("Buscar"), listPage());
  buscar_->setObjectName(QStringLiteral("BtnBuscar"));
  buscar_->setAutoDefault(false);
  if (auto* row = qobject_cast<QHBoxLayout*>(listLayout()->itemAt(1)->layout())) {
    row->addWidget(tipo_);
    row->addWidget(buscar_);
  }
  connect(buscar_, &QPushButton::clicked, this, &Tcad_res::buscar);
  onEnter(searchBox(), [this] { buscar(); });

  const QMap<QString, int> widths = columnWidths(scope().db(), QStringLiteral("UXADRES"));
  auto box = [&](QFormLayout* form, QWidget* parent, const char* label, const char* field,
                 FieldKind kind = FieldKind::Text) {
    const QString f = QString::fromLatin1(field);
    const bool nome = f.startsWith(QLatin1String("RESNOM"));
    int max = nome ? 50 : 20;
    if (widths.value(f) > 0) max = qMin(max, widths.value(f));
    QLineEdit* e = bindEdit(new QLineEdit(parent), f, kind, kind == FieldKind::Date ? 0 : max);
    form->addRow(QString::fromUtf8(label), e);
    return e;
  };
  QLineEdit* codigo = bindEdit(lineEdit(editPage()), QStringLiteral("RESNUMCOD"), FieldKind::Text, 5);
  codigo->setReadOnly(true);
  addRow(QStringLiteral("Código:"), codigo);
  auto group = [&](const QString& title, const QString& name) {
    auto* g = new QGroupBox(title, editPage());
    g->setObjectName(name);
    auto* form = new QFormLayout(g);
    editLayout()->insertWidget(editLayout()->count() - 1, g);
    return std::make_pair(g, form);
  };
  {
    auto [g, form] = group(QStringLiteral("Pai"), QStringLiteral("GBPai"));
    box(form, g, "Nome:", "RESNOMPAI");
    box(form, g, "Profissão:", "RESPROPAI");
    box(form, g, "Nascimento:", "RESNASPAI", FieldKind::Date);
    box(form, g, "Fone:", "RESTELPAI");
    box(form, g, "Ramal:", "RESPAIRAM");
    box(form, g, "Nac:", "RESNACPAI");
  }
  {
    auto [g, form] = group(QStringLiteral("Mãe"), QStringLiteral("GBMae"));
    box(form, g, "Nome:", "RESNOMMAE");
    box(form, g, "Profissão:", "RESPROMAE");
    box(form, g, "Nascimento:", "RESNASMAE", FieldKind::Date);
    box(form, g, "Fone:", "RESTELMAE");
    box(form, g, "Ramal:", "RESMAERAM");
    box(form, g, "Nac:", "RESNACMAE");
  }
  {
    auto [g, form] = group(QStringLiteral("Responsável p/Cobrança"), QStringLiteral("GBCobranca"));
    box(form, g, "End. com. :", "RESDESEND");
    box(form, g, "Bairro:", "RESDESBAI");
    box(form, g, "Cep.:", "RESNUMCEP");
    box(form, g, "Contato:", "RESNOMCON");
    box(form, g, "Fone :", "RESTELCON");
    box(form, g, "Complemento:", "RESCOMPLE");
  }
}

void Tcad_res::buscar() {
  const QString text = searchBox()->text();
  if (text.isEmpty()) return;
  buscar_->setEnabled(false);
  const bool mae = tipo_->currentIndex() == 1;
  const QString column = mae ? QStringLiteral("RESNOMMAE") : QStringLiteral("RESNOMPAI");
  setQuery(QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND %1 LIKE ? ORDER BY %1").arg(column),
           {unit_, text + QStringLiteral("%")});
  load();
  buscar_->setEnabled(true);
}

bool Tcad_res::remove() {
  if (rows().isOpen() && !rows().isEmpty() && rows().recNo() >= 0) {
    // A family that pupils of the unit still point to stays.
    const QVariant n = uxa::db::scalar(
        rows().database(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMCOD = ?"),
        {unit_, rows().text(QStringLiteral("RESNUMCOD"))});
    if (!n.isValid() || n.toInt() > 0) {
      uxa::showError(familyInUseMessage());
      return false;
    }
  }
  return RegisterForm::remove();
}

void Tcad_res::afterDelete(const QVariantMap& row) {
  audit(scope().user + QStringLiteral(" ex ") + auditMoment() + QStringLiteral(" Cad. Respons. :") +
        row.value(QStringLiteral("RESNUMCOD")).toString().trimmed());
}

}  // namespace uxa::registers

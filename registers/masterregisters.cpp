/*
 * Builds the unit's master registers on RegisterForm: teachers, classes, subjects, occurrence
 * types, areas and guardians. UnitRegister gives each of them a year label on the list page and
 * one edit form that addRow fills. It also adds field binding sized by column widths, prefix
 * search and choice binding. Each constructor sets the unit-filtered query, the table and key
 * columns written back, the grid and the boxes; all but the guardians end with load(), and the
 * guardians load only when buscar sets a query. Boxes bound with bindCustom show the stored value
 * and hand back nothing while it is unchanged.
 */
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

#include "core/courses.h"
#include "core/numbers.h"
#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "registers/occurrencereport.h"
#include "registers/seriesave.h"
#include "registers/studentstore.h"
#include "core/forms/formhelpers.h"

namespace uxa::registers {

using uxa::core::FieldKind;

namespace {

// Nothing is selected at first, so no item shows until a row sets one.
QComboBox* choices(const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->addItems(items);
  box->setCurrentIndex(-1);
  return box;
}

QLineEdit* lineEdit(QWidget* parent) { return new QLineEdit(parent); }

// Area code -> description of the unit's areas; `error` gets the database's
// reason when they could not be read.
QMap<QString, QString> unitAreas(const QSqlDatabase& db, const QString& unit, QString* error = nullptr) {
  QMap<QString, QString> areas;
  // Cleared first, so an empty `error` after the call means the areas were read; lookUpArea relies
  // on that to tell a missing code from a failed read.
  if (error) error->clear();
  uxa::db::forEachRow(db, QStringLiteral("SELECT * FROM UXADARE WHERE ARENUMUNI = ? ORDER BY ARECODARE"),
                      {unit}, [&](const uxa::db::RowReader& row) {
                        // Code and description are trimmed, so a code stored with spaces around it
                        // is still found by its plain text; the map keeps codes sorted, which
                        // gives the teachers' area box its order.
                        areas.insert(row.text(QStringLiteral("ARECODARE")).trimmed(),
                                     row.text(QStringLiteral("AREDESARE")).trimmed());
                      }, error);
  return areas;
}

// Shared by the classes' evaluation box and the subjects' three yes/no boxes.
const QStringList kSimNao = {QStringLiteral("S - SIM"), QStringLiteral("N - NÃO")};

}  // namespace

// ---------------------------------------------------------------------------

UnitRegister::UnitRegister(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  // Kept so every later query and every new row uses the unit of the scope the register was opened
  // with.
  unit_ = this->scope().unit;
  auto* ano = new QLabel(QStringLiteral("Ano Letivo: ") + this->scope().year, listPage());
  ano->setObjectName(QStringLiteral("LAnoLetivo"));
  // Index 0 puts the year above the search row, which therefore sits at item 1 of the list layout;
  // the classes and guardians registers place their own controls there.
  listLayout()->insertWidget(0, ano);
  auto* form = new QFormLayout;
  // addRow finds the form by this name, so it must stay unchanged.
  form->setObjectName(QStringLiteral("EditForm"));
  editLayout()->addLayout(form);
  // The stretch after the form keeps the rows at the top; Tcad_res inserts its groups just before
  // it.
  editLayout()->addStretch(1);
}

void UnitRegister::addRow(const QString& label, QWidget* control) {
  auto* form = editPage()->findChild<QFormLayout*>(QStringLiteral("EditForm"));
  // Without the form the control is left unplaced.
  if (!form) return;
  // Reparented to the edit page, because a box may have been created with another parent.
  control->setParent(editPage());
  form->addRow(label, control);
}

void UnitRegister::addFields(std::initializer_list<uxa::core::FieldRow> fields, const QMap<QString, int>& widths) {
  for (uxa::core::FieldRow f : fields) {
    // Only text kinds take a width. A 0 length becomes the column's width from `widths`, and a
    // column missing there stays 0; dates and numbers keep the length given.
    const bool text = f.kind == FieldKind::Text || f.kind == FieldKind::Upper;
    if (f.maxLength == 0 && text) f.maxLength = widths.value(QString::fromLatin1(f.column));
    QWidget* box = binder().add(f, editPage());
    // The longest text of its column shows whole.
    if (auto* e = qobject_cast<QLineEdit*>(box); e && text) uxa::core::widenForLength(e);
    // The row's label is the table's UTF-8 text, in the order the fields are listed.
    addRow(QString::fromUtf8(f.label), box);
  }
}

void UnitRegister::searchPrefix(const QString& field, const QString& text, int chars) {
  // With `chars` 2, "SILVA" is looked up as "SI"; a count of 0 or less uses the whole text.
  const QString t = chars > 0 ? text.left(chars) : text;
  // An empty prefix leaves the current row where it is.
  if (t.isEmpty()) return;
  rows().locate(field, t, uxa::db::LocateOptions{true, true});
}

void UnitRegister::bindChoice(QComboBox* box, const QString& field, bool asInteger) {
  // `asInteger` picks the integer kind, which the subjects use for MATGRAMAT's digit choices.
  binder().add({box, field, asInteger ? FieldKind::IntegerChoice : FieldKind::Choice});
}

// ---------------------------------------------------------------------------
// Teachers

TFrm_Cadastro_Prof_Unit::TFrm_Cadastro_Prof_Unit(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Prof_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Professores"));
  // Only the unit's teachers are read; unit and code together name the row written back.
  setQuery(QStringLiteral("SELECT * FROM UXADPRO WHERE PRONUMUNI = ?"), {unit_});
  setUpdateTable(QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD")});
  setNumbering(QStringLiteral("PRONUMCOD"), 3, QStringLiteral("UXADPRO"), {QStringLiteral("PRONUMUNI")});
  setGridColumns({QStringLiteral("PRONUMUNI"), QStringLiteral("PRONUMCOD"), QStringLiteral("PRONOMPRO"),
                  QStringLiteral("PRONUMTEL"), QStringLiteral("PROTELCON"), QStringLiteral("PROTIPSEX")},
                 {QStringLiteral("Unidade"), QStringLiteral("Código"), QStringLiteral("Nome"),
                  QStringLiteral("Telefone"), QStringLiteral("Telefone (Com)"), QStringLiteral("Sexo")});
  setSearchField(QStringLiteral("PRONOMPRO"));
  rows().addIndex(QStringLiteral("PRONUMCOD"), {QStringLiteral("PRONUMCOD")});

  const QMap<QString, int> widths = uxa::core::columnWidths(this->scope().db(), QStringLiteral("UXADPRO"));
  addFields({{"Código:", "PRONUMCOD", FieldKind::Text, 0},
             {"Nome:", "PRONOMPRO", FieldKind::Text, 0},
             {"Nome Reduzido:", "PRONOMRED", FieldKind::Text, 0}},
            widths);
  // The code comes from setNumbering on PRONUMCOD, so its box is read only.
  findChild<QLineEdit*>(QStringLiteral("PRONUMCOD"))->setReadOnly(true);
  requireField(QStringLiteral("PRONOMPRO"));
  QComboBox* sexo = choices({QStringLiteral("Masculino"), QStringLiteral("Femenino")}, editPage());
  sexo->setObjectName(QStringLiteral("PROTIPSEX"));
  QPointer<QComboBox> sx(sexo);
  bindCustom(
      QStringLiteral("PROTIPSEX"),
      [sx](const QVariant& v) {
        const QString c = v.toString().trimmed().toUpper();
        // "M" selects the first item and "F" the second. Any other stored value, blank included,
        // selects nothing. The shown index is kept so that the getter can tell a choice made by
        // the user.
        sx->setCurrentIndex(c == QLatin1String("M") ? 0 : c == QLatin1String("F") ? 1 : -1);
        sx->setProperty("shown", sx->currentIndex());
      },
      [sx]() -> std::optional<QVariant> {
        // Nothing is written when no item is chosen or the choice is still the one shown;
        // otherwise the first letter of the item, "M" or "F", is written.
        if (sx->currentIndex() < 0 || sx->currentIndex() == sx->property("shown").toInt()) return std::nullopt;
        return QVariant(sx->currentText().left(1));
      });
  addRow(QStringLiteral("Sexo"), sexo);
  addFields({{"RG :", "PRONUMRG", FieldKind::Text, 0},
             {"Nascimento:", "PRODATNAS", FieldKind::Date, 0},
             {"Admissão :", "PRODATADM", FieldKind::Date, 0},
             {"Demissão :", "PRODATDEM", FieldKind::Date, 0},
             {"Endereço :", "PRODESEND", FieldKind::Text, 0},
             {"Bairro :", "PRODESBAI", FieldKind::Text, 0},
             {"Cidade:", "PRODESCID", FieldKind::Text, 0},
             {"U.F. :", "PRODESUFE", FieldKind::Text, 0},
             {"C.E.P. :", "PRONUMCEP", FieldKind::Text, 0},
             {"Telefone :", "PRONUMTEL", FieldKind::Text, 0},
             {"Fone p/ contato :", "PROTELCON", FieldKind::Text, 0}},
            widths);

  // The area box offers the unit's areas by description and keeps the code.
  area_ = new QComboBox(editPage());
  area_->setObjectName(QStringLiteral("PROCODARE"));
  // Read once, when the register opens: one item per area, with the description shown, the code as
  // data, and the items in code order.
  areas_ = unitAreas(this->scope().db(), unit_);
  for (auto it = areas_.begin(); it != areas_.end(); ++it) area_->addItem(it.value(), it.key());
  area_->setCurrentIndex(-1);
  QPointer<QComboBox> ar(area_);
  bindCustom(
      QStringLiteral("PROCODARE"),
      [ar](const QVariant& v) {
        // findData matches the trimmed code; a code that is not among the unit's areas leaves the
        // box empty.
        ar->setCurrentIndex(ar->findData(v.toString().trimmed()));
        ar->setProperty("shown", ar->currentIndex());
      },
      [ar]() -> std::optional<QVariant> {
        if (ar->currentIndex() < 0 || ar->currentIndex() == ar->property("shown").toInt()) return std::nullopt;
        // The code, not the description, is stored; an empty or unchanged choice writes nothing.
        return ar->currentData();
      });
  addRow(QStringLiteral("Área :"), area_);
  addFields({{"Informações :", "PROINFO", FieldKind::Text, 0}}, widths);

  // Rows load once every box is bound; then they are ordered by the code index and put on the
  // first row before the grid is brought in step.
  load();
  rows().setIndex(QStringLiteral("PRONUMCOD"));
  rows().first();
  syncGrid();
}

// New teachers take the register's unit, the value the query filters on.
void TFrm_Cadastro_Prof_Unit::initNewRow() { rows().setValue(QStringLiteral("PRONUMUNI"), unit_); }

void TFrm_Cadastro_Prof_Unit::searchRows(const QString& text) {
  // Locates by the first two characters of the typed name.
  searchPrefix(QStringLiteral("PRONOMPRO"), text, 2);
}

// ---------------------------------------------------------------------------
// Séries

TFrm_Cadastro_Classe_Unit::TFrm_Cadastro_Classe_Unit(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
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
  // Editable, yet it lists only the loaded codes; NoInsert keeps typed text out of the list.
  localizar_ = new QComboBox(listPage());
  localizar_->setObjectName(QStringLiteral("CBLocalizar"));
  localizar_->setEditable(true);
  localizar_->setInsertPolicy(QComboBox::NoInsert);
  uxa::core::forceUpperCase(localizar_);
  // The search row is item 1 of the list layout; when that is not a horizontal layout, the box is
  // not placed.
  if (auto* row = qobject_cast<QHBoxLayout*>(listLayout()->itemAt(1)->layout())) row->addWidget(localizar_, 1);
  // Every change of text, typed or chosen, searches at once.
  connect(localizar_, &QComboBox::currentTextChanged, this, [this](const QString& t) { search(t); });
  // Enter searches, as in every "Localizar:" box.
  localizar_->setProperty("uxaOwnEnter", true);
  // Enter searches the current text again, even when it did not change.
  connect(localizar_->lineEdit(), &QLineEdit::returnPressed, this, [this] { search(localizar_->currentText()); });

  const QMap<QString, int> widths = uxa::core::columnWidths(this->scope().db(), QStringLiteral("UXADCLA"));
  // The code has no numbering here: it is typed in capitals, and writeRow passes both the old and
  // the new code to saveSerie.
  addFields({{"Codigo :", "CLACODSER", FieldKind::Upper, 0},
             {"Desc. da Série :", "CLADESSER", FieldKind::Text, 0},
             {"Desc. dos anos:", "CLADESSER2", FieldKind::Text, 0},
             {"Seqüencia :", "CLANUMSEQ", FieldKind::Integer, 0}},
            widths);
  requireField(QStringLiteral("CLACODSER"));
  requireField(QStringLiteral("CLADESSER"));
  requireField(QStringLiteral("CLANUMSEQ"));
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
  addFields({{"Total de Turmas:", "CLATOTTUR", FieldKind::Integer, 0},
             {"Nº da sala :", "CLANUMSAL", FieldKind::Integer, 0},
             {"Valor do Matrícula :", "CLAMAT", FieldKind::Number, 0},
             {"Valor do Índice :", "CLAVALIND", FieldKind::Number, 0},
             {"Cód. do Índice :", "CLACODIND", FieldKind::Upper, 3},
             {"Conta :", "CLACODCON", FieldKind::Text, 0}},
            widths);

  // The class codes for CBLocalizar are filled in by rowsLoaded, once rows are in.
  load();
}

void TFrm_Cadastro_Classe_Unit::rowsLoaded() {
  // There is nothing to fill until the constructor has made the box.
  if (!localizar_) return;
  // Blocked so that clearing and refilling do not fire currentTextChanged and start a search.
  const QSignalBlocker block(localizar_);
  localizar_->clear();
  // One item per row, trimmed, in the query's CLACODSER order.
  for (int i = 0; i < rows().rowCount(); ++i)
    localizar_->addItem(rows().valueAt(i, QStringLiteral("CLACODSER")).toString().trimmed());
  // Nothing chosen and no text, so the list does not jump to the first code.
  localizar_->setCurrentIndex(-1);
  localizar_->setEditText(QString());
}

void TFrm_Cadastro_Classe_Unit::initNewRow() { rows().setValue(QStringLiteral("CLANUMUNI"), unit_); }

void TFrm_Cadastro_Classe_Unit::searchRows(const QString& text) {
  // Locates by the first two characters of the class code.
  searchPrefix(QStringLiteral("CLACODSER"), text, 2);
}

bool TFrm_Cadastro_Classe_Unit::remove() { return edit(); }

QString TFrm_Cadastro_Classe_Unit::sequenceMessage() { return sequenceRangeMessage(); }

bool TFrm_Cadastro_Classe_Unit::validate() {
  // CLANUMSEQ must parse as a whole number that serieNumberInRange accepts; text that does not
  // parse is refused the same way as a number out of range.
  const auto seq = uxa::core::parseInteger(rows().text(QStringLiteral("CLANUMSEQ")));
  if (seq && uxa::core::serieNumberInRange(*seq)) return true;
  showError(sequenceMessage());
  // Focus moves only when a box is bound to the column.
  if (QWidget* box = binder().control(QStringLiteral("CLANUMSEQ"))) box->setFocus();
  return false;
}

uxa::core::NumberedSave TFrm_Cadastro_Classe_Unit::writeRow(bool inserting, QString* error) {
  // An edit passes the code as it was read, so saveSerie can tell that the code changed; an insert
  // passes an empty code.
  const QString stored = inserting ? QString() : originalRow().value(QStringLiteral("CLACODSER")).toString().trimmed();
  // A sequence that does not parse is passed as 0.
  const qint64 seq = uxa::core::parseInteger(rows().text(QStringLiteral("CLANUMSEQ"))).value_or(0);
  QString refusedColumn;
  const uxa::core::NumberedSave saved =
      saveSerie(rows(), unit_, stored, rows().text(QStringLiteral("CLACODSER")).trimmed(), seq, error, &refusedColumn);
  // saveSerie names the column it refused, and that column's box takes the focus.
  if (saved == uxa::core::NumberedSave::Refused)
    if (QWidget* box = binder().control(refusedColumn)) box->setFocus();
  return saved;
}

// ---------------------------------------------------------------------------
// Subjects

QString Tcad_mat::areaNotFoundMessage() { return QStringLiteral("Não existe esse código!"); }

Tcad_mat::Tcad_mat(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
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

  // Given an empty widths map, so each of these lengths is fixed here.
  addFields({{"Código da Disciplina :", "MATCODMAT", FieldKind::Upper, 3},
             {"Desc. da matéria :", "MATDESMAT", FieldKind::Text, 50},
             {"Abreviatura :", "MATREDMAT", FieldKind::Text, 4},
             {"Desc. p/ o mapa :", "MATDESMAP", FieldKind::Text, 10}},
            {});
  codigo_ = findChild<QLineEdit*>(QStringLiteral("MATCODMAT"));
  // The code comes from setNumbering on MATCODMAT, so it is not typed.
  codigo_->setReadOnly(true);
  requireField(QStringLiteral("MATDESMAT"));
  auto* ensinoRow = new QWidget(editPage());
  auto* eh = new QHBoxLayout(ensinoRow);
  eh->setContentsMargins(0, 0, 0, 0);
  QComboBox* ensino = choices({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4")},
                              ensinoRow);
  // Stored as the integer of the chosen digit, 1 to 4, explained by the legend beside it.
  bindChoice(ensino, QStringLiteral("MATGRAMAT"), true);
  eh->addWidget(ensino);
  auto* legend = new QLabel(QStringLiteral("1 - Fundamental   2 - Médio   3 - Ambos   4 - Fora da grade"), ensinoRow);
  legend->setObjectName(QStringLiteral("LLegendaEnsino"));
  eh->addWidget(legend, 1);
  addRow(QStringLiteral("Ensino :"), ensinoRow);
  QComboBox* tipo = choices({QStringLiteral("C - COMUM"), QStringLiteral("D - DIVERSIFICADO")}, editPage());
  bindChoice(tipo, QStringLiteral("MATTIPMAT"));
  addRow(QStringLiteral("Tipo :"), tipo);
  // Three yes/no boxes, each bound to its column and labelled in this order.
  for (const auto& c : {std::make_pair("Avaliação :", "MATAVANOT"), std::make_pair("Conceito :", "MATAVACON"),
                        std::make_pair("Reprovação :", "MATREPROV")}) {
    QComboBox* box = choices(kSimNao, editPage());
    bindChoice(box, QString::fromLatin1(c.second));
    addRow(QString::fromUtf8(c.first), box);
  }

  // The area: its code typed in the box, its name shown beside it.
  areas_ = unitAreas(this->scope().db(), unit_, &areasError_);
  auto* areaRow = new QWidget(editPage());
  auto* ah = new QHBoxLayout(areaRow);
  ah->setContentsMargins(0, 0, 0, 0);
  area_ = new QLineEdit(areaRow);
  area_->setObjectName(QStringLiteral("MATCODARE"));
  // Up to three characters are typed; lookUpArea pads a number to two digits.
  area_->setMaxLength(3);
  area_->setFixedWidth(50);
  areaNome_ = new QLabel(areaRow);
  areaNome_->setObjectName(QStringLiteral("LAreaNome"));
  ah->addWidget(area_);
  ah->addWidget(areaNome_, 1);
  addRow(QStringLiteral("Desc. da área :"), areaRow);
  // Leaving the box, or pressing Enter in it, looks the typed code up.
  connect(area_, &QLineEdit::editingFinished, this, &Tcad_mat::lookUpArea);
  bindCustom(
      QStringLiteral("MATCODARE"),
      [this](const QVariant& v) {
        // A null column shows as no code. The code is recorded three times: areaCode_ as the value
        // to write, areaLookedUp_ so that lookUpArea skips it, and "shownCode" to tell a change.
        areaCode_ = v.isNull() ? QString() : v.toString().trimmed();
        area_->setText(areaCode_);
        areaLookedUp_ = areaCode_;
        // A code that is not among the unit's areas shows with an empty name.
        areaNome_->setText(areas_.value(areaCode_));
        area_->setProperty("shownCode", areaCode_);
      },
      [this]() -> std::optional<QVariant> {
        // A code typed but not yet looked up is checked first, so areaCode_ reflects it when it
        // exists.
        if (area_->text() != areaLookedUp_) lookUpArea();
        // When areaCode_ still equals the shown code, nothing is written. A typed code that was
        // not found leaves areaCode_ as it was.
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

  // Loaded, ordered by the code index and put on the first row, as for the teachers.
  load();
  rows().setIndex(QStringLiteral("MATCODMAT"));
  rows().first();
  syncGrid();
}

void Tcad_mat::lookUpArea() {
  const QString typed = area_->text().trimmed();
  // Compared trimmed with the last text looked up, so the same code leaving the box twice is
  // looked up once.
  if (typed == areaLookedUp_) return;
  // Kept untrimmed, so the getter's comparison with area_->text() matches the text exactly.
  areaLookedUp_ = area_->text();
  // An emptied box changes nothing else: areaCode_ keeps its code.
  if (typed.isEmpty()) return;
  const auto n = uxa::core::parseInteger(typed);
  // "3" becomes "03" and "12" stays "12"; text that is not a number is looked up as typed.
  const QString code = n ? uxa::core::formatNumber(*n, u"00") : typed;
  if (!areas_.contains(code)) {
    // Areas that could not be read say so: the code may well exist.
    uxa::showError(areasError_.isEmpty()
                       ? areaNotFoundMessage()
                       : uxa::db::errorMessage(QStringLiteral("Não foi possível consultar as áreas."), areasError_));
    // The box keeps the typed text and areaCode_ keeps its previous code.
    return;
  }
  // The box shows the padded code, and that code is what the row receives.
  area_->setText(code);
  areaLookedUp_ = code;
  areaCode_ = code;
  areaNome_->setText(areas_.value(code));
}

bool Tcad_mat::add() {
  // Read again on each add and each edit, so areas created since the register opened are found;
  // the error is refreshed along with them.
  areas_ = unitAreas(scope().db(), unit_, &areasError_);
  return RegisterForm::add();
}

bool Tcad_mat::edit() {
  areas_ = unitAreas(scope().db(), unit_, &areasError_);
  return RegisterForm::edit();
}

void Tcad_mat::initNewRow() { rows().setValue(QStringLiteral("MATNUMUNI"), unit_); }

// Locates by the whole typed text, as a prefix of the description.
void Tcad_mat::searchRows(const QString& text) { searchPrefix(QStringLiteral("MATDESMAT"), text, 0); }

void Tcad_mat::afterSave(bool) {
  // The audit line gives the user, the moment and the description as it stands after the save.
  audit(scope().user + QStringLiteral(" ") + auditMoment() + QStringLiteral(" Cad. Disp :") +
        rows().text(QStringLiteral("MATDESMAT")));
}

void Tcad_mat::afterDelete(const QVariantMap& row) {
  // The deleted row's values come from `row`, with the description trimmed; " ex " marks the line
  // as a deletion.
  audit(scope().user + QStringLiteral(" ex ") + auditMoment() + QStringLiteral(" Cad. Disp :") +
        row.value(QStringLiteral("MATDESMAT")).toString().trimmed());
}

// ---------------------------------------------------------------------------
// Occurrence types

TFrm_Cadastro_Ocorrencia_Unit::TFrm_Cadastro_Ocorrencia_Unit(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
  setObjectName(QStringLiteral("Frm_Cadastro_Ocorrencia_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Área"));
  setQuery(QStringLiteral("SELECT * FROM UXADOCO WHERE UNIDADE = ? ORDER BY OCONUMCOD"), {unit_});
  setUpdateTable(QStringLiteral("UXADOCO"), {QStringLiteral("UNIDADE"), QStringLiteral("OCONUMCOD")});
  setNumbering(QStringLiteral("OCONUMCOD"), 3, QStringLiteral("UXADOCO"), {QStringLiteral("UNIDADE")});
  setGridColumns({QStringLiteral("OCONUMCOD"), QStringLiteral("OCODESOCO"), QStringLiteral("OCODISOCO")},
                 {QStringLiteral("Código"), QStringLiteral("Descrição"), QStringLiteral("Disciplina")});
  // The search label reads "Busca" only when the base page has a label named LLocalizar.
  if (auto* l = listPage()->findChild<QLabel*>(QStringLiteral("LLocalizar"))) l->setText(QStringLiteral("Busca"));

  // Given an empty widths map, so the lengths 3 and 40 are fixed here.
  addFields({{"Código:", "OCONUMCOD", FieldKind::Upper, 3}, {"Descrição:", "OCODESOCO", FieldKind::Text, 40}}, {});
  findChild<QLineEdit*>(QStringLiteral("OCONUMCOD"))->setReadOnly(true);
  requireField(QStringLiteral("OCODESOCO"));
  QComboBox* disciplina = choices({QStringLiteral("S"), QStringLiteral("N")}, editPage());
  bindCombo(disciplina, QStringLiteral("OCODISOCO"));
  addRow(QStringLiteral("Veincula a Disciplina:"), disciplina);

  auto* imprimir = new QPushButton(QStringLiteral("Imprimir"), listPage());
  imprimir->setObjectName(QStringLiteral("BtnImprimir"));
  imprimir->setAutoDefault(false);
  // Imprimir goes into the last layout of the close button's parent, just before that row's last
  // item. Without a close button, or without a horizontal layout there, it is not placed.
  if (QPushButton* sair = button(Button::Close))
    if (auto* row = qobject_cast<QHBoxLayout*>(sair->parentWidget()->layout()->itemAt(
            sair->parentWidget()->layout()->count() - 1)->layout()))
      row->insertWidget(row->count() - 1, imprimir);
  connect(imprimir, &QPushButton::clicked, this, &TFrm_Cadastro_Ocorrencia_Unit::imprimir);
  load();
}

void TFrm_Cadastro_Ocorrencia_Unit::initNewRow() {
  rows().setValue(QStringLiteral("UNIDADE"), unit_);
  // A new occurrence type starts with "N" in its subject column.
  rows().setValue(QStringLiteral("OCODISOCO"), QStringLiteral("N"));
}

// "2", "02" and "002" all locate code "002"; a negative number is searched as description text.
void TFrm_Cadastro_Ocorrencia_Unit::searchRows(const QString& text) {
  // A number finds its code ("2" finds 002), any other text a description.
  if (const auto n = uxa::core::parseInteger(text.trimmed()); n && *n >= 0)
    searchPrefix(QStringLiteral("OCONUMCOD"), uxa::core::formatNumber(*n, u"000"), 0);
  else
    searchPrefix(QStringLiteral("OCODESOCO"), text, 0);
}

void TFrm_Cadastro_Ocorrencia_Unit::imprimir() {
  // Kept because the document is built by walking rows() itself, which moves the current row.
  const int current = rows().recNo();
  // Built from the rows the register already holds, dated with the scope's today.
  uxa::core::print::showDocument(occurrenceTypesDocument(rows(), scope().today),
                                 uxa::core::print::ShowMode::Preview, this);
  // The list stays on the row it showed before.
  if (current >= 0) rows().moveTo(current);
}

// ---------------------------------------------------------------------------
// Areas

TFrm_Cadastro_Area_Unit::TFrm_Cadastro_Area_Unit(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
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
  const QMap<QString, int> widths = uxa::core::columnWidths(this->scope().db(), QStringLiteral("UXADARE"));
  addFields({{"Código:", "ARECODARE", FieldKind::Upper, 2},
             {"Descrição:", "AREDESARE", FieldKind::Text, 0},
             {"Desc. p/Histórico:", "AREHISARE", FieldKind::Text, 0}},
            widths);
  // The code comes from setNumbering on ARECODARE, so it is not typed.
  findChild<QLineEdit*>(QStringLiteral("ARECODARE"))->setReadOnly(true);
  requireField(QStringLiteral("AREDESARE"));
  load();
}

void TFrm_Cadastro_Area_Unit::initNewRow() { rows().setValue(QStringLiteral("ARENUMUNI"), unit_); }

void TFrm_Cadastro_Area_Unit::searchRows(const QString& text) {
  // Locates by the first two characters of the description.
  searchPrefix(QStringLiteral("AREDESARE"), text, 2);
}

// ---------------------------------------------------------------------------
// Guardians

QString Tcad_res::familyInUseMessage() {
  return QStringLiteral("Exclusão não permitida: existem alunos ligados a este responsável.");
}

Tcad_res::Tcad_res(const uxa::core::Scope& scope, QWidget* owner) : UnitRegister(scope, owner) {
  setObjectName(QStringLiteral("cad_res"));
  setWindowTitle(QStringLiteral("Cadastro de Responsáveis"));
  // No query is set and nothing is loaded here: rows come only from the query buscar sets.
  setUpdateTable(QStringLiteral("UXADRES"), {QStringLiteral("RESNUMUNI"), QStringLiteral("RESNUMCOD")});
  setGridColumns({QStringLiteral("RESNUMCOD"), QStringLiteral("RESNOMPAI"), QStringLiteral("RESNOMMAE")},
                 {QStringLiteral("CodREs"), QStringLiteral("Nome do Pai"), QStringLiteral("Nome da Mãe")});
  // Families are not added from this register.
  button(Button::Add)->hide();
  if (auto* ano = listPage()->findChild<QLabel*>(QStringLiteral("LAnoLetivo"))) ano->hide();

  // "Localizar:" with the choice of parent and a search button.
  uxa::core::forceUpperCase(searchBox());
  tipo_ = new QComboBox(listPage());
  tipo_->setObjectName(QStringLiteral("CBTipo"));
  tipo_->addItems({QStringLiteral("Pai"), QStringLiteral("Mãe")});
  tipo_->setCurrentIndex(0);
  buscar_ = new QPushButton(QStringLiteral("Buscar"), listPage());
  buscar_->setObjectName(QStringLiteral("BtnBuscar"));
  buscar_->setAutoDefault(false);
  // The same search row, item 1 of the list layout, takes the parent choice and the button.
  if (auto* row = qobject_cast<QHBoxLayout*>(listLayout()->itemAt(1)->layout())) {
    row->addWidget(tipo_);
    row->addWidget(buscar_);
  }
  connect(buscar_, &QPushButton::clicked, this, &Tcad_res::buscar);
  // Enter in the search box runs the same search as the button.
  uxa::core::onEnter(searchBox(), [this] { buscar(); });

  const QMap<QString, int> widths = uxa::core::columnWidths(this->scope().db(), QStringLiteral("UXADRES"));
  // The code box is five characters long and read only.
  QLineEdit* codigo = bindEdit(lineEdit(editPage()), QStringLiteral("RESNUMCOD"), FieldKind::Text, 5);
  codigo->setReadOnly(true);
  addRow(QStringLiteral("Código:"), codigo);
  // A group of boxes: names take up to 50 characters, the others 20, never
  // more than their column.
  auto group = [&](const QString& title, const QString& name, std::initializer_list<uxa::core::FieldRow> fields) {
    auto* g = new QGroupBox(title, editPage());
    g->setObjectName(name);
    auto* form = new QFormLayout(g);
    // count() - 1 puts each group before the stretch that UnitRegister added, with the groups in
    // call order.
    editLayout()->insertWidget(editLayout()->count() - 1, g);
    for (uxa::core::FieldRow f : fields) {
      const QString column = QString::fromLatin1(f.column);
      if (f.kind != FieldKind::Date) {
        // RESNOMPAI gets 50 and RESTELPAI 20. A name column 40 wide cuts the 50 to 40, and a
        // column whose width is unknown keeps 50 or 20. Dates keep their own length.
        f.maxLength = column.startsWith(QLatin1String("RESNOM")) ? 50 : 20;
        if (widths.value(column) > 0) f.maxLength = qMin(f.maxLength, widths.value(column));
      }
      form->addRow(QString::fromUtf8(f.label), binder().add(f, g));
    }
  };
  group(QStringLiteral("Pai"), QStringLiteral("GBPai"),
        {{"Nome:", "RESNOMPAI", FieldKind::Text, 0},
         {"Profissão:", "RESPROPAI", FieldKind::Text, 0},
         {"Nascimento:", "RESNASPAI", FieldKind::Date, 0},
         {"Fone:", "RESTELPAI", FieldKind::Text, 0},
         {"Ramal:", "RESPAIRAM", FieldKind::Text, 0},
         {"Nac:", "RESNACPAI", FieldKind::Text, 0}});
  group(QStringLiteral("Mãe"), QStringLiteral("GBMae"),
        {{"Nome:", "RESNOMMAE", FieldKind::Text, 0},
         {"Profissão:", "RESPROMAE", FieldKind::Text, 0},
         {"Nascimento:", "RESNASMAE", FieldKind::Date, 0},
         {"Fone:", "RESTELMAE", FieldKind::Text, 0},
         {"Ramal:", "RESMAERAM", FieldKind::Text, 0},
         {"Nac:", "RESNACMAE", FieldKind::Text, 0}});
  group(QStringLiteral("Responsável p/Cobrança"), QStringLiteral("GBCobranca"),
        {{"End. com. :", "RESDESEND", FieldKind::Text, 0},
         {"Bairro:", "RESDESBAI", FieldKind::Text, 0},
         {"Cep.:", "RESNUMCEP", FieldKind::Text, 0},
         {"Contato:", "RESNOMCON", FieldKind::Text, 0},
         {"Fone :", "RESTELCON", FieldKind::Text, 0},
         {"Complemento:", "RESCOMPLE", FieldKind::Text, 0}});
}

void Tcad_res::buscar() {
  const QString text = searchBox()->text();
  // An empty search leaves the list as it is.
  if (text.isEmpty()) return;
  // Disabled while the query loads, then enabled again.
  buscar_->setEnabled(false);
  // Index 1 is "Mãe": the mother's name is searched; otherwise the father's name is.
  const bool mae = tipo_->currentIndex() == 1;
  const QString column = mae ? QStringLiteral("RESNOMMAE") : QStringLiteral("RESNOMPAI");
  // The unit and the pattern go as bound values; the column is one of the two fixed names, and the
  // list is ordered by it.
  setQuery(QStringLiteral("SELECT * FROM UXADRES WHERE RESNUMUNI = ? AND ") + uxa::roster::nameCondition(column) +
               QStringLiteral(" ORDER BY ") + column,
           {unit_, uxa::roster::namePattern(text)});
  load();
  buscar_->setEnabled(true);
}

bool Tcad_res::remove() {
  // Checked only when there is a current row; otherwise the base remove alone decides.
  if (rows().isOpen() && !rows().isEmpty() && rows().recNo() >= 0) {
    // A family that pupils of the unit still point to stays.
    QString error;
    // Counts the unit's pupils whose ALUNUMCOD equals this family's code.
    const QVariant n = uxa::db::scalar(
        rows().database(), QStringLiteral("SELECT COUNT(*) FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMCOD = ?"),
        {unit_, rows().text(QStringLiteral("RESNUMCOD"))}, &error);
    // A count that could not be read keeps the family, with its own reason.
    if (!n.isValid()) {
      // Reported as an edit failure, with the database's reason appended.
      uxa::showError(uxa::db::errorMessage(uxa::db::editFailedMessage(), error));
      return false;
    }
    // One linked pupil is enough to keep the family.
    if (n.toInt() > 0) {
      uxa::showError(familyInUseMessage());
      return false;
    }
  }
  return RegisterForm::remove();
}

void Tcad_res::afterDelete(const QVariantMap& row) {
  // The audit line gives the user, the moment and the deleted family's code, trimmed.
  audit(scope().user + QStringLiteral(" ex ") + auditMoment() + QStringLiteral(" Cad. Respons. :") +
        row.value(QStringLiteral("RESNUMCOD")).toString().trimmed());
}

}  // namespace uxa::registers

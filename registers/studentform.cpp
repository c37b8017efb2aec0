/*
 * Runs a pupil register dialog: a top bar finds a pupil by RGM or starts a new one, and the
 * enrolment, personal, family and remarks boxes below show and edit that pupil. Searching calls
 * loadStudent and fills the boxes while loading_ is set, so those fills do not count as typing.
 * onBoxChanged only counts real edits, through changed_ and the Gravar button. The form switches
 * between browse (inputs locked) and edit (inputs open), and mode_ records whether the record is
 * new or loaded. save checks the boxes and calls saveStudent, asking the secretary up to two
 * follow-up questions before saving again. The options drop-down opens other programs' forms
 * through FormRegistry, or it moves the pupil's grades with a save.
 */
#include "registers/studentform.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QToolButton>
#include <QVBoxLayout>
#include <utility>

#include "core/admin/reportcard.h"
#include "core/admin/reportcardpreview.h"
#include "core/auditlog.h"
#include "core/courses.h"
#include "core/forms/seriebox.h"
#include "core/numbers.h"
#include "core/textfiles.h"
#include "core/values.h"
#include "platform/files/files.h"
#include "core/forms/keynavigation.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/serverwait.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"
#include "registers/guardiandialog.h"
#include "registers/medicalform.h"
#include "registers/studentlookup.h"
#include "core/forms/formhelpers.h"

namespace uxa::registers {

namespace {

// Builds an editable drop-down that never adds typed text as a new item and starts blank.
// maxLength limits what can be typed only when it is positive; 0 leaves the typing unbounded.
QComboBox* newCombo(const QString& name, const QStringList& items, int maxLength, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  // Both steps are needed: clearing the index alone can leave text in the edit line, and clearing
  // the text alone can leave an item chosen.
  box->setCurrentIndex(-1);
  box->setEditText(QString());
  if (maxLength > 0) box->lineEdit()->setMaxLength(maxLength);
  uxa::core::forceUpperCase(box);
  // Codes of a letter or two: the box is as wide as they are.
  box->setMinimumContentsLength(qMax(maxLength, 2) + 1);
  box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // A fixed size policy keeps the grid from stretching the box past that width.
  box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  return box;
}

// Upper-case line edit. A maxLength of 0 keeps QLineEdit's default limit, so the caller can set
// the limit later.
QLineEdit* newEdit(const QString& name, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  if (maxLength > 0) e->setMaxLength(maxLength);
  uxa::core::forceUpperCase(e);
  return e;
}

// findText gives -1 for text that is not an item, so the index is cleared but the edit line still
// shows the text. For example, "X" with no item "X" gives index -1 and the text "X".
void setComboText(QComboBox* box, const QString& text) {
  const int i = box->findText(text);
  box->setCurrentIndex(i);
  box->setEditText(text);
}

QString comboText(const QComboBox* box) { return box->currentText().trimmed(); }

// A missing key gives an invalid QVariant, which isNull reports as null, so both a missing column
// and a NULL column read as an empty string. Any other value is trimmed.
QString text(const QVariantMap& m, const char* column) {
  const QVariant v = m.value(QString::fromLatin1(column));
  return v.isNull() ? QString() : v.toString().trimmed();
}

// Sets a box of another program's form, whatever kind of box it is.
void setBoxText(QWidget* w, const QString& value) {
  // Only line edits and drop-downs are handled; any other kind of widget is left as it is.
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    e->setText(value);
  } else if (auto* c = qobject_cast<QComboBox*>(w)) {
    // A non-editable drop-down whose items lack the value keeps its current choice, because the
    // index is only set when the value is found.
    const int i = c->findText(value);
    if (i >= 0) c->setCurrentIndex(i);
    if (c->isEditable()) c->setEditText(value);
  }
}

}  // namespace

QString TFrm_CadAluno_Unit::transferSerieMessage() {
  return QStringLiteral("A série não pode ser alterada na transferência de turma.");
}

// Gives the form classes behind an option; updateOptions enables the option when any one of them
// is registered. Options 1, 6 and 7 return an empty list and so always stay available.
QStringList TFrm_CadAluno_Unit::optionClasses(int option) {
  switch (option) {
    case 2: return {QStringLiteral("TREL_IND5")};
    case 3: return {QStringLiteral("Trel_hist_mod4"), QStringLiteral("TREL_HISMED_mod4"), QStringLiteral("Trel_hisFUN_9")};
    case 4: return {QStringLiteral("Tentra_med_alu")};
    case 5: return {QStringLiteral("TFrm_GERACAO_POSICAO_FINAL_Unit")};
    default: return {};
  }
}

QString TFrm_CadAluno_Unit::individualRecordClass(int model) {
  // The menu entry numbered 83 decides, through formClassFor, which class serves the given model.
  // When no such entry exists, TREL_IND5 is used.
  for (const uxa::core::MenuEntry& e : uxa::core::menuTable())
    if (e.number == 83) return uxa::core::formClassFor(e, model);
  return QStringLiteral("TREL_IND5");
}

TFrm_CadAluno_Unit::TFrm_CadAluno_Unit(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("Frm_CadAluno_Unit"));
  setWindowTitle(QStringLiteral("Cadastro de Alunos"));
  // buildUi must run first: updateOptions reads opcoes_ and setBrowse locks the panels that
  // buildUi creates.
  buildUi();
  updateOptions();
  setBrowse();
  // The remarks panel is placed by geometry over the form, so it starts hidden until showRemarks
  // raises it.
  if (pnObs_) pnObs_->hide();
}

TFrm_CadAluno_Unit::~TFrm_CadAluno_Unit() = default;

void TFrm_CadAluno_Unit::buildUi() {
  // The whole register fits the docked area of the main window (790 wide,
  // about 600 high on a 1280 x 800 screen) without scrolling: rows close
  // together, the choices side by side.
  auto* root = new QVBoxLayout(this);
  root->setContentsMargins(6, 6, 6, 6);
  root->setSpacing(4);
  root->addLayout(buildTopBar());
  // The status line is created here but added to the layout last, so it sits below the personal
  // group.
  status_ = new QLabel(QStringLiteral(" "), this);
  status_->setObjectName(QStringLiteral("LbStatus"));
  status_->setFrameShape(QFrame::Panel);
  status_->setFrameShadow(QFrame::Sunken);
  root->addLayout(buildEnrolment());
  auto* pessoais = new QGroupBox(QStringLiteral("Dados Pessoais"), this);
  pessoais->setObjectName(QStringLiteral("PnPessoais"));
  // buildPersonal and buildFamily take pnPessoais_ as the parent of their boxes, so it must be set
  // before they are called.
  pnPessoais_ = pessoais;
  auto* column = new QVBoxLayout(pessoais);
  column->setSpacing(4);
  column->addLayout(buildPersonal());
  column->addLayout(buildFamily());
  column->addStretch(1);
  // Stretch factor 1 gives the personal group all the spare height.
  root->addWidget(pessoais, 1);
  root->addWidget(status_);
  // The remarks panel is not in any layout; it floats over the form at a fixed position.
  buildRemarks();
  // connectActions runs after every box exists, because it hooks all the line edits found at that
  // moment; a box made later would never mark the form changed.
  connectActions();
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  resize(790, 600);
}

namespace {

// A caption and its control in a grid: the caption at `column`, the control
// in the next column (or at `column` itself when there is no caption). The
// caption is the control's buddy: messages name the box by it.
struct Cell {
  const char* label;
  QWidget* control;
  int row;
  int column;
  int rowSpan = 1;
  int columnSpan = 1;
};

// A captioned cell takes two grid columns. For example, {"Sexo", sexo_, 0, 4} puts the caption at
// (0, 4) and the box at (0, 5). The spans apply only to the control.
void place(QGridLayout* grid, QWidget* parent, std::initializer_list<Cell> cells) {
  for (const Cell& c : cells) {
    int column = c.column;
    if (c.label) {
      auto* caption = new QLabel(QString::fromUtf8(c.label), parent);
      caption->setBuddy(c.control);
      grid->addWidget(caption, c.row, column++);
    }
    grid->addWidget(c.control, c.row, column, c.rowSpan, c.columnSpan);
  }
}

QGridLayout* newGrid() {
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(3);
  return grid;
}

QPushButton* newButton(const QString& caption, const char* name, QWidget* parent) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(QString::fromLatin1(name));
  return b;
}

}  // namespace

QHBoxLayout* TFrm_CadAluno_Unit::buildTopBar() {
  auto* top = new QHBoxLayout;
  auto* rgm = new QLabel(QStringLiteral("RGM"), this);
  top->addWidget(rgm);
  localizar_ = new QLineEdit(this);
  localizar_->setObjectName(QStringLiteral("Ed_Localizar"));
  // RGM codes are at most five characters; normalizeSearchBox reformats what was typed once the
  // box is left.
  localizar_->setMaxLength(5);
  localizar_->setFixedWidth(70);
  rgm->setBuddy(localizar_);
  top->addWidget(localizar_);
  btnLocalizar_ = newButton(QStringLiteral("Localizar"), "BtnLocalizar", this);
  btnNovo_ = newButton(QStringLiteral("Novo"), "BtnNovo", this);
  top->addWidget(btnLocalizar_);
  top->addWidget(btnNovo_);
  top->addSpacing(12);
  opcoes_ = new QComboBox(this);
  opcoes_->setObjectName(QStringLiteral("CBop"));
  // The leading digit of each entry is what ir() parses, and updateOptions enables item option -
  // 1, so the order and the numbering must stay in step.
  opcoes_->addItems({QStringLiteral("1 -  NOTAS"), QStringLiteral("2 -  FICHA INDIVIDUAL"),
                     QStringLiteral("3 -  HISTÓRICO ESCOLAR"), QStringLiteral("4 -  DIGITAÇÃO POR ALUNO"),
                     QStringLiteral("5 -  POSIÇÃO FINAL"), QStringLiteral("6 - TRANSFERENCIA DE TURMA (MÉDIAS)"),
                     QStringLiteral("7 - FICHA MÉDICA")});
  // No option is chosen at first: ir() then parses an empty string, openOption(0) is called, and
  // it does nothing.
  opcoes_->setCurrentIndex(-1);
  top->addWidget(opcoes_, 1);
  btIr_ = newButton(QStringLiteral("Editar"), "btIr", this);
  top->addWidget(btIr_);
  top->addStretch();
  btFecha_ = newButton(QStringLiteral("Fechar"), "BTFECHA", this);
  top->addWidget(btFecha_);
  return top;
}

QHBoxLayout* TFrm_CadAluno_Unit::buildEnrolment() {
  auto* middle = new QHBoxLayout;
  auto* matricula = new QGroupBox(QStringLiteral("Matrícula"), this);
  matricula->setObjectName(QStringLiteral("PnMatricula"));
  pnMatricula_ = matricula;
  QGridLayout* mg = newGrid();
  matricula->setLayout(mg);
  // The class boxes offer only the listed values: the série list comes from serieBoxItems, and the
  // others come from choiceValues for the named columns.
  serie_ = newCombo(QStringLiteral("Ed_SERIE"), uxa::core::serieBoxItems(scope(), uxa::core::SerieBox::Unit), 2,
                    matricula);
  turma_ = newCombo(QStringLiteral("Ed_TURMA"), choiceValues(QStringLiteral("HISTIPTUR")), 1, matricula);
  numero_ = newCombo(QStringLiteral("Ed_NCHAMADA"), choiceValues(QStringLiteral("HISNUMCHA")), 2, matricula);
  periodo_ = newCombo(QStringLiteral("Ed_PERIODO"), choiceValues(QStringLiteral("HISTIPPER")), 1, matricula);
  // The enrolment type is not editable; entry() sends only its code, through choiceCode, and only
  // when an item is chosen.
  tipoMatricula_ = new QComboBox(matricula);
  tipoMatricula_->setObjectName(QStringLiteral("CBTIPOMAT"));
  tipoMatricula_->addItems({QStringLiteral("N - Normal"), QStringLiteral("B - Bolsista"),
                            QStringLiteral("D - Desconto"), QStringLiteral("F - Filho de Professor"),
                            QStringLiteral("S - Seguro Escola"), QStringLiteral("T - Transferido")});
  tipoMatricula_->setCurrentIndex(-1);
  dataMatricula_ = uxa::core::newDateBox(QStringLiteral("Ed_DATMAT"), matricula);
  dataTransf_ = uxa::core::newDateBox(QStringLiteral("Ed_DATTRAN"), matricula);
  btnGravar_ = newButton(QStringLiteral("Gravar"), "BtnGravar", matricula);
  btnCancelar_ = newButton(QStringLiteral("Cancelar"), "BtnCancelar", matricula);
  // The class codes side by side, then the dates and the buttons in columns.
  auto* classRow = new QHBoxLayout;
  classRow->setSpacing(6);
  for (const auto& [caption, box] : {std::pair<const char*, QWidget*>{"Série", serie_}, {"Turma", turma_},
                                     {"Número", numero_}, {"Período", periodo_}}) {
    auto* label = new QLabel(QString::fromUtf8(caption), matricula);
    label->setBuddy(box);
    classRow->addWidget(label);
    classRow->addWidget(box);
    classRow->addSpacing(10);
  }
  classRow->addStretch(1);
  // The class row spans all eight grid columns that the rows below use.
  mg->addLayout(classRow, 0, 0, 1, 8);
  // Row 1 has the type caption at column 0 with its box over columns 1 to 3, and the date caption
  // at column 4 with its box over 5 to 7. The buttons share row 2 at columns 4 to 5 and 6 to 7.
  place(mg, matricula,
        {{"Tipo de Matricula", tipoMatricula_, 1, 0, 1, 3},
         {"Data da Matrícula", dataMatricula_, 1, 4, 1, 3},
         {"Data de Transf.", dataTransf_, 2, 0},
         {nullptr, btnGravar_, 2, 4, 1, 2},
         {nullptr, btnCancelar_, 2, 6, 1, 2}});
  middle->addWidget(matricula, 1);
  fotoLabel_ = new QLabel(this);
  fotoLabel_->setObjectName(QStringLiteral("ImgFoto"));
  // The photo area has a fixed 96 x 96 size, and showPhoto scales each picture to it.
  fotoLabel_->setFixedSize(96, 96);
  fotoLabel_->setFrameShape(QFrame::Box);
  fotoLabel_->setAlignment(Qt::AlignCenter);
  middle->addWidget(fotoLabel_, 0, Qt::AlignTop);
  return middle;
}

// The boxes are made in the order they are read, row by row: Enter and Tab
// follow that order.
QGridLayout* TFrm_CadAluno_Unit::buildPersonal() {
  // Relies on buildUi having set pnPessoais_ already.
  QWidget* pessoais = pnPessoais_;
  QGridLayout* pg = newGrid();
  nome_ = newEdit(QStringLiteral("Ed_NOME"), 50, pessoais);
  sexo_ = newCombo(QStringLiteral("Ed_SEXO"), choiceValues(QStringLiteral("ALUTIPSEX")), 1, pessoais);
  nacionalidade_ = newEdit(QStringLiteral("Ed_NACIONALIDADE"), 15, pessoais);
  naturalidade_ = newEdit(QStringLiteral("Ed_NATURALIDADE"), 25, pessoais);
  estado_ = newCombo(QStringLiteral("Ed_ESTADO"), choiceValues(QStringLiteral("ALUTIPEST")), 2, pessoais);
  nascimento_ = uxa::core::newDateBox(QStringLiteral("Ed_NASCIMENTO"), pessoais);
  dataEntrada_ = uxa::core::newDateBox(QStringLiteral("Ed_DATENT"), pessoais);
  noveAnos_ = newCombo(QStringLiteral("Ed_9ANOS"), choiceValues(QStringLiteral("ALUNUM9S")), 1, pessoais);
  rg_ = newEdit(QStringLiteral("Ed_RG"), 14, pessoais);
  expRg_ = uxa::core::newDateBox(QStringLiteral("Ed_EXPRG"), pessoais);
  ra_ = newEdit(QStringLiteral("Ed_RA"), 20, pessoais);
  certidao_ = newEdit(QStringLiteral("Ed_CERTIDAO"), 40, pessoais);
  livro_ = newEdit(QStringLiteral("Ed_LIVRO"), 6, pessoais);
  folha_ = newEdit(QStringLiteral("Ed_FOLHA"), 5, pessoais);
  cor_ = new uxa::core::RadioGroup(QStringLiteral("RGCOR"), QString(),
                        {QStringLiteral("1 - Branca "), QStringLiteral("2 - Preta"), QStringLiteral("3 - Indigena"),
                         QStringLiteral("4 - Parda"), QStringLiteral("5 - Amarela"),
                         QStringLiteral("6 - Não declarada")},
                        pessoais, Qt::Horizontal);
  uxa::core::widenForLength(ra_);
  // Book and page are capped at their minimum width so they do not grow when the column stretches.
  for (QLineEdit* e : {livro_, folha_}) {
    uxa::core::widenForLength(e);
    e->setMaximumWidth(e->minimumWidth());
  }
  // The birth certificate's book and page share the last column.
  auto* livroFolha = new QWidget(pessoais);
  auto* lf = new QHBoxLayout(livroFolha);
  lf->setContentsMargins(0, 0, 0, 0);
  lf->addWidget(livro_);
  auto* folha = new QLabel(QStringLiteral("Folha"), livroFolha);
  folha->setBuddy(folha_);
  lf->addWidget(folha);
  lf->addWidget(folha_);
  // The grid uses columns 0 to 5; the colour row spans five columns from its caption.
  place(pg, pessoais,
        {{"Nome", nome_, 0, 0, 1, 3},
         {"Sexo", sexo_, 0, 4},
         {"Nacionalidade", nacionalidade_, 1, 0},
         {"Naturalidade", naturalidade_, 1, 2},
         {"Estado", estado_, 1, 4},
         {"Nascimento", nascimento_, 2, 0},
         {"Data da Entrada", dataEntrada_, 2, 2},
         {"Cumpre 9 anos?", noveAnos_, 2, 4},
         {"R.G.", rg_, 3, 0},
         {"Exp Rg", expRg_, 3, 2},
         {"R.A.", ra_, 3, 4},
         {"Nº Certid.", certidao_, 4, 0, 1, 3},
         {"Cor / Raça", cor_, 5, 0, 1, 5}});
  auto* livro = new QLabel(QStringLiteral("Livro"), pessoais);
  livro->setBuddy(livro_);
  // Book's caption and the book-and-page strip fill row 4's last two columns, beside the
  // certificate number.
  pg->addWidget(livro, 4, 4);
  pg->addWidget(livroFolha, 4, 5);
  // Only columns 1 and 3, the first two boxes of each row, take spare width; the last box keeps
  // its natural size.
  pg->setColumnStretch(1, 1);
  pg->setColumnStretch(3, 1);
  return pg;
}

QGridLayout* TFrm_CadAluno_Unit::buildFamily() {
  QWidget* pessoais = pnPessoais_;
  QGridLayout* fg = newGrid();
  // Built directly rather than through newEdit, so the guardian code is not forced to upper case.
  codResp_ = new QLineEdit(pessoais);
  codResp_->setObjectName(QStringLiteral("Ed_CODRESP"));
  codResp_->setMaxLength(5);
  uxa::core::widenForLength(codResp_);
  sbCadRespon_ = new QToolButton(pessoais);
  sbCadRespon_->setObjectName(QStringLiteral("sbCADRESPON"));
  sbCadRespon_->setText(QStringLiteral("..."));
  sbCadRespon_->setToolTip(QStringLiteral("Dados do Responsável"));
  respFinanceiro_ = new uxa::core::RadioGroup(QStringLiteral("RGRESPFIN"), QStringLiteral("Resp. Financeiro"),
                                   {QStringLiteral("M - Mãe"), QStringLiteral("P - Pai"), QStringLiteral("T - Terceiro")},
                                   pessoais, Qt::Horizontal);
  respPedagogico_ = new uxa::core::RadioGroup(QStringLiteral("RGRESPPED"), QStringLiteral("Resp. pedagog."),
                                   {QStringLiteral("M - Mãe"), QStringLiteral("P - Pai"), QStringLiteral("A - Ambos")},
                                   pessoais, Qt::Horizontal);
  btnObs_ = newButton(QStringLiteral("Observações"), "BtnObs", pessoais);
  // A limit of 0 here leaves the length open; limitToColumns then gives these boxes their bounds
  // from their UXADRES columns.
  nomePai_ = newEdit(QStringLiteral("Ed_NOMEPAI"), 0, pessoais);
  telefone_ = newEdit(QStringLiteral("Ed_TELEFONE"), 0, pessoais);
  nomeMae_ = newEdit(QStringLiteral("Ed_NOMEMAE"), 0, pessoais);
  // The e-mail box is forced to lower case, so it does not use newEdit, which forces upper case.
  email_ = new QLineEdit(pessoais);
  email_->setObjectName(QStringLiteral("Ed_EMAIL"));
  email_->setMaxLength(40);
  uxa::core::forceLowerCase(email_);
  nomeTerceiro_ = newEdit(QStringLiteral("Ed_NOMETER"), 0, pessoais);
  cep_ = newEdit(QStringLiteral("Ed_CEP"), 10, pessoais);
  endereco_ = newEdit(QStringLiteral("Ed_ENDERECO"), 40, pessoais);
  uf_ = newEdit(QStringLiteral("Ed_UF"), 2, pessoais);
  bairro_ = newEdit(QStringLiteral("Ed_BAIRRO"), 0, pessoais);
  cidade_ = newEdit(QStringLiteral("Ed_CIDADE"), 0, pessoais);
  uxa::core::limitToColumns({{nomePai_, "RESNOMPAI"},
                  {nomeMae_, "RESNOMMAE"},
                  {nomeTerceiro_, "RESNOMTER"},
                  {telefone_, "RESNUMTEL"},
                  {bairro_, "RESDESBAI"},
                  {cidade_, "RESDESCID"}},
                 scope().db(), QStringLiteral("UXADRES"));
  // Runs after limitToColumns, so telephone and district are widened for the lengths it has set.
  for (QLineEdit* e : {telefone_, bairro_}) uxa::core::widenForLength(e);

  auto* codRow = new QHBoxLayout;
  auto* cod = new QLabel(QStringLiteral("Cód. Resp."), pessoais);
  cod->setBuddy(codResp_);
  codRow->addWidget(cod);
  codRow->addWidget(codResp_);
  codRow->addWidget(sbCadRespon_);
  codRow->addWidget(respFinanceiro_);
  codRow->addWidget(respPedagogico_);
  codRow->addStretch(1);
  codRow->addWidget(btnObs_, 0, Qt::AlignBottom);
  // The guardian code row spans the six grid columns used below it.
  fg->addLayout(codRow, 0, 0, 1, 6);
  place(fg, pessoais,
        {{"Nome do Pai", nomePai_, 1, 0, 1, 3},
         {"Telefone", telefone_, 1, 4},  // a whole number with its area code shows
         {"Nome da Mãe", nomeMae_, 2, 0, 1, 3},
         {"e-mail", email_, 2, 4},
         {"Nome do Terceiro", nomeTerceiro_, 3, 0, 1, 3},
         {"CEP", cep_, 3, 4},
         {"Endereço", endereco_, 4, 0, 1, 3},
         {"UF", uf_, 4, 4},
         {"Bairro", bairro_, 5, 0},
         {"Cidade", cidade_, 5, 2, 1, 3}});
  fg->setColumnStretch(1, 1);
  fg->setColumnStretch(3, 1);
  return fg;
}

void TFrm_CadAluno_Unit::buildRemarks() {
  // The remarks pop-up panel over the form, headed by the caption that
  // messages name the remarks by.
  auto* obsPanel = new QFrame(this);
  obsPanel->setObjectName(QStringLiteral("PnObs"));
  obsPanel->setFrameShape(QFrame::Panel);
  obsPanel->setFrameShadow(QFrame::Raised);
  obsPanel->setLineWidth(2);
  // The panel is placed by fixed geometry over the top of the form, not laid out, so it covers
  // other boxes while it is shown.
  obsPanel->setGeometry(136, 35, 545, 248);
  obsPanel->setAutoFillBackground(true);
  auto* ol = new QVBoxLayout(obsPanel);
  auto* caption = new QLabel(QStringLiteral("Observações"), obsPanel);
  ol->addWidget(caption);
  obs_ = new QPlainTextEdit(obsPanel);
  obs_->setObjectName(QStringLiteral("MemoObs"));
  // Tab leaves the remarks for the next box, as in every other box.
  obs_->setTabChangesFocus(true);
  caption->setBuddy(obs_);
  ol->addWidget(obs_);
  auto* fechaObs = newButton(QStringLiteral("Fechar"), "BtnFechaObs", obsPanel);
  ol->addWidget(fechaObs, 0, Qt::AlignRight);
  pnObs_ = obsPanel;
  // Closing only hides the panel; its text stays and is saved with the rest by entry().
  connect(fechaObs, &QPushButton::clicked, pnObs_, &QWidget::hide);
}

void TFrm_CadAluno_Unit::connectActions() {
  connect(btnLocalizar_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::localizar);
  connect(btnNovo_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::novo);
  connect(btIr_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::ir);
  // Fechar closes the dialog. novo and save turn this button off and on again around an insertion.
  connect(btFecha_, &QPushButton::clicked, this, &QDialog::close);
  connect(btnGravar_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::gravar);
  connect(btnCancelar_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::cancelar);
  connect(sbCadRespon_, &QToolButton::clicked, this, &TFrm_CadAluno_Unit::abreResponsavel);
  connect(btnObs_, &QPushButton::clicked, this, &TFrm_CadAluno_Unit::showRemarks);
  connect(localizar_, &QLineEdit::editingFinished, this, &TFrm_CadAluno_Unit::normalizeSearchBox);
  // Sex is upper-cased when its box is left; entry() upper-cases it again, for text that is saved
  // without leaving the box.
  connect(sexo_->lineEdit(), &QLineEdit::editingFinished, this,
          [this] { sexo_->setEditText(sexo_->currentText().toUpper()); });
  // What these boxes hold must be one of their values: text that is none is
  // refused when the box is left, and again at the save. Before that check,
  // an erased box holds nothing and a roll number is read as a number.
  for (QComboBox* c : choiceBoxes()) {
    connect(c->lineEdit(), &QLineEdit::editingFinished, this, [this, c] { tidyChoice(c); });
    uxa::core::acceptOnlyItems(c);
  }
  // Choosing an entry of a radio group moves the focus on.
  for (uxa::core::RadioGroup* g : {cor_, respFinanceiro_, respPedagogico_})
    connect(g, &uxa::core::RadioGroup::chosen, this, [g] {
      // Walks the focus chain for the next box that accepts Tab. It skips the group's own buttons
      // and any disabled, hidden or non-Tab widget, and it stops if it comes back round to the
      // group.
      QWidget* next = g->nextInFocusChain();
      while (next && next != g && (g->isAncestorOf(next) || !next->isEnabled() || !next->isVisible() ||
                                   !(next->focusPolicy() & Qt::TabFocus)))
        next = next->nextInFocusChain();
      if (next && next != g) next->setFocus(Qt::TabFocusReason);
    });

  // findChildren also returns the drop-downs' own line edits, so an edit in a drop-down reaches
  // onBoxChanged twice. That only sets the same flags again.
  for (QLineEdit* e : findChildren<QLineEdit*>())
    if (e != localizar_) connect(e, &QLineEdit::textChanged, this, &TFrm_CadAluno_Unit::onBoxChanged);
  for (QComboBox* c : choiceBoxes()) connect(c, &QComboBox::editTextChanged, this, &TFrm_CadAluno_Unit::onBoxChanged);
  // The enrolment type cannot be typed into, so a change of its chosen item stands for an edit.
  connect(tipoMatricula_, &QComboBox::currentIndexChanged, this, &TFrm_CadAluno_Unit::onBoxChanged);
  connect(obs_, &QPlainTextEdit::textChanged, this, &TFrm_CadAluno_Unit::onBoxChanged);
}

// ---------------------------------------------------------------------------
// States

void TFrm_CadAluno_Unit::setBrowse() {
  localizar_->setEnabled(true);
  btnLocalizar_->setEnabled(true);
  btnNovo_->setEnabled(true);
  btnGravar_->setEnabled(false);
  // Editar stays off until a pupil is loaded; localizar turns it on.
  btIr_->setEnabled(false);
  // Only the inputs lock: the captions stay readable.
  uxa::core::setInputsEnabled(pnMatricula_, false);
  uxa::core::setInputsEnabled(pnPessoais_, false);
  // Browse mode starts with no pending change.
  changed_ = false;
}

void TFrm_CadAluno_Unit::setEdit() {
  // The disabled RGM box keeps the form palette's light field, readable on the grey form.
  localizar_->setEnabled(false);
  btnLocalizar_->setEnabled(false);
  btnNovo_->setEnabled(false);
  btnGravar_->setEnabled(true);
  uxa::core::setInputsEnabled(pnMatricula_, true);
  uxa::core::setInputsEnabled(pnPessoais_, true);
  // The guardian button comes alive on a change while the code box holds a code.
  sbCadRespon_->setEnabled(false);
}

// Only real typing marks the form changed. Fills under loading_ and signals while the inputs are
// locked in browse mode are ignored, so clearBoxes inside cancelar cannot turn Gravar back on.
void TFrm_CadAluno_Unit::onBoxChanged() {
  if (loading_) return;
  if (!uxa::core::inputsEnabled(pnPessoais_)) return;
  changed_ = true;
  btnGravar_->setEnabled(true);
  // The guardian button can be used only while the code box holds something.
  sbCadRespon_->setEnabled(!codResp_->text().trimmed().isEmpty());
}

// These are the editable drop-downs; the enrolment type is left out because it cannot be typed
// into.
QList<QComboBox*> TFrm_CadAluno_Unit::choiceBoxes() const {
  return {serie_, turma_, numero_, periodo_, sexo_, estado_, noveAnos_};
}

void TFrm_CadAluno_Unit::tidyChoice(QComboBox* box) {
  const QString typed = box->currentText();
  // A box holding only spaces is cleared completely, so the index and the text agree.
  if (typed.trimmed().isEmpty()) {
    setComboText(box, QString());
  } else if (box == numero_) {
    const QString roll = uxa::core::Seat::normalRoll(typed);
    // The roll number is rewritten only when normalRoll changes it, which avoids an extra change
    // signal for text that is already normal.
    if (roll != typed) setComboText(numero_, roll);
  }
}

void TFrm_CadAluno_Unit::showRemarks() {
  // raise puts the floating panel above the group boxes it overlaps.
  pnObs_->raise();
  pnObs_->show();
  obs_->setFocus();
}

void TFrm_CadAluno_Unit::normalizeSearchBox() {
  // Only text whose code number is above zero is reformatted; anything else is left for localizar
  // to judge.
  if (codigoNumero(localizar_->text()) > 0) localizar_->setText(formataCodigo(localizar_->text()));
}

void TFrm_CadAluno_Unit::updateOptions() {
  auto* model = qobject_cast<QStandardItemModel*>(opcoes_->model());
  if (!model) return;
  const uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // Item option - 1 in the drop-down model is enabled when the option has no classes or when any
  // of its classes is registered. For example, option 3 stays on if only Trel_hisFUN_9 is
  // registered.
  for (int option = 1; option <= 7; ++option) {
    bool available = true;
    // Option 2 opens the individual record of the school's model.
    const QStringList classes =
        option == 2 ? QStringList{individualRecordClass(scope().model)} : optionClasses(option);
    if (!classes.isEmpty()) {
      available = false;
      // Once available is true, the || skips the remaining registry lookups.
      for (const QString& c : classes) available = available || reg.has(c);
    }
    if (QStandardItem* item = model->item(option - 1)) item->setEnabled(available);
  }
}

// ---------------------------------------------------------------------------
// Filling the boxes

void TFrm_CadAluno_Unit::clearBoxes() {
  // The earlier loading_ value is restored rather than cleared, so a call inside localizar, which
  // holds loading_ itself, does not end that guard early.
  const bool was = loading_;
  loading_ = true;
  for (QLineEdit* e : findChildren<QLineEdit*>()) {
    if (e == localizar_) continue;
    // Drop-downs are cleared through setComboText below, which also resets their chosen index.
    if (qobject_cast<QComboBox*>(e->parentWidget())) continue;  // the drop-downs' own boxes
    e->clear();
  }
  for (QComboBox* c : choiceBoxes()) setComboText(c, QString());
  // The nine-years answer defaults to N after the loop has blanked it.
  setComboText(noveAnos_, QStringLiteral("N"));
  tipoMatricula_->setCurrentIndex(-1);
  obs_->clear();
  cor_->clear();
  respFinanceiro_->clear();
  respPedagogico_->clear();
  loading_ = was;
}

// Fills the pupil's own boxes from a row of pupil columns; each missing or NULL column leaves its
// box empty.
void TFrm_CadAluno_Unit::fillPupil(const QVariantMap& a) {
  const bool was = loading_;
  loading_ = true;
  nome_->setText(text(a, "ALUNOMALU"));
  setComboText(sexo_, text(a, "ALUTIPSEX"));
  nacionalidade_->setText(text(a, "ALUTIPNAC"));
  naturalidade_->setText(text(a, "ALUTIPNAT"));
  setComboText(estado_, text(a, "ALUTIPEST"));
  nascimento_->setText(uxa::core::dateText(a.value("ALUDATNAS")));
  dataEntrada_->setText(uxa::core::dateText(a.value("ALUDATMAT")));
  expRg_->setText(uxa::core::dateText(a.value("ALUDATRG")));
  rg_->setText(text(a, "ALUNUMRG"));
  ra_->setText(text(a, "ALUNUMRA"));
  certidao_->setText(text(a, "ALUNUMCN"));
  livro_->setText(text(a, "ALULIVCN"));
  folha_->setText(text(a, "ALUFOLCN"));
  // An empty nine-years column shows as N, which matches the default of a cleared form.
  setComboText(noveAnos_, text(a, "ALUNUM9S").isEmpty() ? QStringLiteral("N") : text(a, "ALUNUM9S"));
  // The remarks are kept untrimmed, unlike the other columns, so their line breaks and spacing
  // survive.
  obs_->setPlainText(a.value("ALUOBS").isNull() ? QString() : a.value("ALUOBS").toString());
  cor_->setValue(text(a, "ALUTIPCOR"));
  respFinanceiro_->setValue(text(a, "ALUMAERES"));
  respPedagogico_->setValue(text(a, "ALURESPEDA"));
  codResp_->setText(formataCodigo(text(a, "ALUNUMCOD")));
  loading_ = was;
}

// tipoMatricula_ is chosen by its code through selectChoice, since its items carry a description
// after the code.
void TFrm_CadAluno_Unit::fillEnrolment(const QVariantMap& m) {
  const bool was = loading_;
  loading_ = true;
  setComboText(serie_, text(m, "HISNUMSER"));
  setComboText(turma_, text(m, "HISTIPTUR"));
  setComboText(numero_, text(m, "HISNUMCHA"));
  setComboText(periodo_, text(m, "HISTIPPER"));
  uxa::core::selectChoice(tipoMatricula_, text(m, "HISTIPMAT"));
  dataMatricula_->setText(uxa::core::dateText(m.value("HISDATMAT")));
  dataTransf_->setText(uxa::core::dateText(m.value("HISTRAN")));
  loading_ = was;
}

void TFrm_CadAluno_Unit::fillFamily(const QVariantMap& f) {
  const bool was = loading_;
  loading_ = true;
  // The guardian code is not read from the map; the code already in the box is reformatted. This
  // relies on fillPupil having put it there first, and a call with an empty map only clears the
  // other family boxes.
  codResp_->setText(formataCodigo(codResp_->text()));
  nomePai_->setText(text(f, "RESNOMPAI"));
  nomeMae_->setText(text(f, "RESNOMMAE"));
  nomeTerceiro_->setText(text(f, "RESNOMTER"));
  email_->setText(text(f, "RESEMAIL"));
  telefone_->setText(text(f, "RESNUMTEL"));
  cep_->setText(text(f, "RESNUMCEP"));
  cidade_->setText(text(f, "RESDESCID"));
  bairro_->setText(text(f, "RESDESBAI"));
  endereco_->setText(text(f, "RESDESEND"));
  uf_->setText(text(f, "RESDESUFE"));
  loading_ = was;
}

// Finds the pupil's picture in a fixed order: F<rgm>.BMP in the scope's folder, or FOTO.BMP when
// that fails or rgm is empty, then F<rgm>.jpg in the folder named in pathfoto.txt. A later hit
// replaces an earlier one. tryFile changes foto_ only when a file is found and loads, so a broken
// jpg keeps the BMP.
void TFrm_CadAluno_Unit::showPhoto(const QString& rgm) {
  foto_ = QImage();
  arquivoFoto_.clear();
  auto tryFile = [this](const QString& path) {
    const QString found = uxa::findFileIgnoringCase(path);
    if (found.isEmpty()) return false;
    const QImage img = uxa::core::loadPicture(found);
    if (img.isNull()) return false;
    foto_ = img;
    arquivoFoto_ = found;
    return true;
  };
  if (rgm.isEmpty() || !tryFile(scope().filePath(QStringLiteral("F") + rgm + QStringLiteral(".BMP"))))
    tryFile(scope().filePath(QStringLiteral("FOTO.BMP")));
  if (!rgm.isEmpty()) {
    // The photographs' folder: the first line of pathfoto.txt, joined to the
    // file name as it is written there.
    // Only the first line is read, however large the file.
    const QString folder =
        uxa::core::decodeWindows1252(uxa::readFirstLine(scope().filePath(QStringLiteral("pathfoto.txt")))).trimmed();
    if (!folder.isEmpty()) {
      const QString name = QStringLiteral("F") + rgm + QStringLiteral(".jpg");
      // The folder is first joined exactly as written, which suits a line that ends with a
      // separator. QDir then adds a separator: a folder of /fotos tries /fotosF12345.jpg, then
      // /fotos/F12345.jpg.
      if (!tryFile(folder + name)) tryFile(QDir(folder).filePath(name));
    }
  }
  // The picture is scaled to the 96 x 96 label, keeping its aspect ratio; with no picture the
  // label is emptied.
  if (foto_.isNull())
    fotoLabel_->clear();
  else
    fotoLabel_->setPixmap(QPixmap::fromImage(
        foto_.scaled(fotoLabel_->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

// ---------------------------------------------------------------------------
// Actions

void TFrm_CadAluno_Unit::localizar() {
  cor_->clear();
  respFinanceiro_->clear();
  respPedagogico_->clear();
  showPhoto(QString());
  if (localizar_->text().trimmed().isEmpty()) {
    if (!consulta_) {
      // The lookup dialog writes the chosen RGM into rgmSelecionado_ through the pointer it is
      // given, and consulta_ keeps a second lookup from opening.
      consulta_ = new TFrm_CON_ALUNO_Unit(scope(), this, scope().db(), scope().unit, &memoria_, &rgmSelecionado_);
      consulta_->setAttribute(Qt::WA_DeleteOnClose);
      consulta_->prepare();
      uxa::runModal(consulta_);
      // The dialog deletes itself on close, so it is deleted here only if it is still alive.
      if (consulta_) delete consulta_.data();
      if (!rgmSelecionado_.trimmed().isEmpty()) {
        localizar_->setText(rgmSelecionado_);
        // With the box now filled, this call takes the loading path and does not open the lookup
        // again.
        localizar();
      }
    }
    return;
  }
  const auto typed = uxa::core::parseInteger(localizar_->text().trimmed());
  // For example, "0" or text that is no integer reaches this reset rather than a database read.
  if (!typed || *typed <= 0) {
    status_->setText(QStringLiteral("Cancelamento solicitado..."));
    clearBoxes();
    localizar_->clear();
    showPhoto(QString());
    fotoLabel_->clear();
    foto_ = QImage();
    setBrowse();
    status_->setText(QStringLiteral(" "));
    return;
  }
  // The form is locked before the read, so a failed read leaves it in browse mode.
  setBrowse();
  normalizeSearchBox();
  const StudentRecord rec = loadStudent(scope(), localizar_->text());
  if (!rec.found) {
    // A pupil that could not be read is not "not found": the reason is told.
    uxa::showError(rec.error.isEmpty() ? alunoNaoLocalizadoMessage()
                                       : uxa::db::errorMessage(pupilNotReadMessage(), rec.error));
    return;
  }
  const QString rgm = formataCodigo(localizar_->text());
  localizar_->setText(rgm);
  clearBoxes();
  // loading_ is held over all three fills. fillFamily must come after fillPupil, because it
  // reformats the guardian code that fillPupil wrote.
  loading_ = true;
  fillEnrolment(rec.matricula);
  fillPupil(rec.aluno);
  fillFamily(rec.familia);
  loading_ = false;
  // The guardian code and série as loaded are kept: entry() sends the code, abreResponsavel
  // compares against it, and option 6 refuses a transfer when the série on screen differs.
  familiaCarregada_ = codResp_->text();
  serieCarregada_ = text(rec.matricula, "HISNUMSER");
  // A snapshot of the boxes as loaded; entry() hands it to the save in editing mode.
  shown_ = boxes();
  setEdit();
  btnNovo_->setEnabled(false);
  btIr_->setEnabled(true);
  showPhoto(rgm);
  status_->setText(QStringLiteral("Editando..."));
  mode_ = EntryMode::Editing;
  // The fills ran under loading_, so no change is pending when editing starts.
  changed_ = false;
  serie_->setFocus();
  if (!rec.sharedSeat.isEmpty()) uxa::showWarning(rec.sharedSeat);
}

// Starts a new pupil. When an RGM is typed and that pupil exists, the pupil is loaded instead;
// when it does not exist, nothing starts.
void TFrm_CadAluno_Unit::novo() {
  // Fechar stays off while a new record is being entered; save and cancelar turn it back on.
  btFecha_->setEnabled(false);
  sbCadRespon_->setEnabled(false);
  if (!localizar_->text().trimmed().isEmpty()) {
    const StudentRecord rec = loadStudent(scope(), localizar_->text());
    if (rec.found) {
      localizar();
    } else {
      // Nothing is started: the form stays as it was and can be closed.
      btFecha_->setEnabled(true);
    }
    return;
  }
  bool created = false;
  QString err;
  const QString now = uxa::core::formatDateTime(QDateTime::currentDateTime());
  // The audit tail is built before the boxes are cleared, so it records what was on screen at that
  // moment.
  const QString tail = auditTail(scope().year, localizar_->text(), comboText(serie_), comboText(turma_),
                                 comboText(numero_), comboText(periodo_), codResp_->text());
  // The counter row must exist before an insertion. Its creation is logged only when this call
  // created it, and a failure is logged and shown, leaving the form as it was.
  if (!ensureCounterRow(scope().db(), &created, &err)) {
    log(scope().user + QStringLiteral(" Nova Chave-Ocr/Erro:") + err.simplified() + QStringLiteral(" - ") + now + tail);
    uxa::showError(uxa::db::errorMessage(generatorFailedMessage(), err), QStringLiteral("Erro"));
    btFecha_->setEnabled(true);
    return;
  }
  if (created) log(scope().user + QStringLiteral(" Nova Chave-Ocr: GRAVADO - ") + now + tail);
  clearBoxes();
  loading_ = true;
  // fillFamily with an empty map blanks the family boxes; the code is cleared afterwards because
  // fillFamily only reformats it.
  fillFamily({});
  codResp_->clear();
  // A new enrolment defaults to today's date, type N, and M as the financial guardian.
  dataMatricula_->setText(uxa::core::formatDate(scope().today));
  uxa::core::selectChoice(tipoMatricula_, QStringLiteral("N"));
  respFinanceiro_->setValue(QStringLiteral("M"));
  loading_ = false;
  familiaCarregada_.clear();
  serieCarregada_.clear();
  // A new pupil has no loaded snapshot; entry() sends shown only in editing mode.
  shown_.reset();
  setEdit();
  showPhoto(QString());
  mode_ = EntryMode::Inserting;
  status_->setText(QStringLiteral("Inclusão do novo registro..."));
  changed_ = false;
  serie_->setFocus();
}

// Reads every box into the structure the store's check and save take. Column names pair with boxes
// the same way the fill methods read them.
StudentEntry TFrm_CadAluno_Unit::entry() const {
  StudentEntry e;
  e.mode = mode_;
  e.rgm = localizar_->text();
  e.codResp = codResp_->text();
  e.codRespCarregado = familiaCarregada_;
  // The type code is sent only when an item is chosen; with no choice it is empty.
  e.tipoMatricula = tipoMatricula_->currentIndex() >= 0 ? uxa::core::choiceCode(tipoMatricula_->currentText()) : QString();
  e.aluno = {{"ALUNOMALU", nome_->text()},
             {"ALUTIPCOR", cor_->value()},
             {"ALUNUM9S", comboText(noveAnos_)},
             {"ALUTIPSEX", comboText(sexo_).toUpper()},
             {"ALUTIPNAC", nacionalidade_->text()},
             {"ALUTIPNAT", naturalidade_->text()},
             {"ALUTIPEST", comboText(estado_)},
             {"ALUDATNAS", nascimento_->text()},
             {"ALUDATMAT", dataEntrada_->text()},
             {"ALUDATRG", expRg_->text()},
             {"ALUNUMRG", rg_->text()},
             {"ALUNUMRA", ra_->text()},
             {"ALUMAERES", respFinanceiro_->value()},
             {"ALURESPEDA", respPedagogico_->value()},
             {"ALUNUMCN", certidao_->text()},
             {"ALULIVCN", livro_->text()},
             {"ALUFOLCN", folha_->text()},
             {"ALUOBS", obs_->toPlainText()}};
  e.matricula = {{"HISNUMSER", comboText(serie_)},
                 {"HISTIPTUR", comboText(turma_)},
                 {"HISNUMCHA", comboText(numero_)},
                 {"HISTIPPER", comboText(periodo_)},
                 {"HISTRAN", dataTransf_->text()},
                 {"HISDATMAT", dataMatricula_->text()}};
  e.familia = {{"RESNOMPAI", nomePai_->text()},   {"RESNOMMAE", nomeMae_->text()},
               {"RESNOMTER", nomeTerceiro_->text()}, {"RESEMAIL", email_->text()},
               {"RESNUMTEL", telefone_->text()},  {"RESNUMCEP", cep_->text()},
               {"RESDESCID", cidade_->text()},    {"RESDESBAI", bairro_->text()},
               {"RESDESEND", endereco_->text()},  {"RESDESUFE", uf_->text()}};
  if (mode_ == EntryMode::Editing) e.shown = shown_;
  return e;
}

// The snapshot is read through entry(), so the baseline and the later save read the boxes the same
// way.
StudentBoxes TFrm_CadAluno_Unit::boxes() const {
  const StudentEntry e = entry();
  return {e.tipoMatricula, e.aluno, e.matricula, e.familia};
}

void TFrm_CadAluno_Unit::log(const QString& line) {
  scope().auditLine(line);
}

void TFrm_CadAluno_Unit::gravar() { save(std::nullopt); }

namespace {

// Asks what becomes of the rows a change of série leaves (academic/seriechange.h)
// and confirms the choice; nothing when the secretary gives up.
std::optional<SerieChangeDecision> askSerieChange(const uxa::academic::SerieChangePlan& plan) {
  using uxa::academic::SerieChangeChoice;
  const QString title = QStringLiteral("Mudança de série");
  const QString question = uxa::academic::serieChangeQuestion(plan);
  SerieChangeChoice choice = SerieChangeChoice::Remove;
  if (plan.canTake()) {
    const uxa::MsgAnswer answer =
        uxa::messageSink().show(question, uxa::MsgIcon::Question, uxa::MsgButtons::YesNoCancel, title);
    if (answer != uxa::MsgAnswer::Yes && answer != uxa::MsgAnswer::No) return std::nullopt;
    choice = answer == uxa::MsgAnswer::Yes ? SerieChangeChoice::Take : SerieChangeChoice::Remove;
  } else if (!uxa::askYesNo(question, title)) {
    return std::nullopt;
  }
  if (!uxa::askYesNo(uxa::academic::serieChangeConfirmation(plan, choice), title)) return std::nullopt;
  return SerieChangeDecision{choice, plan};
}

// The next year's enrolment that followed from the corrected série: moved
// to the série after the new one, left, or nothing saved (nullopt).
std::optional<NextYearDecision> askNextYear(const NextYearFollow& follow) {
  const QString title = QStringLiteral("Mudança de série");
  const QString question = nextYearQuestion(follow);
  // With no following série the enrolment can only be left, so a plain yes/no is asked.
  if (follow.followingSerie.isEmpty()) {
    if (!uxa::askYesNo(question, title)) return std::nullopt;
    return NextYearDecision{NextYearChoice::Leave, follow};
  }
  const uxa::MsgAnswer answer =
      uxa::messageSink().show(question, uxa::MsgIcon::Question, uxa::MsgButtons::YesNoCancel, title);
  if (answer != uxa::MsgAnswer::Yes && answer != uxa::MsgAnswer::No) return std::nullopt;
  // Yes moves the next year's enrolment and No leaves it; Cancel or closing the box gives up,
  // returning nullopt.
  return NextYearDecision{answer == uxa::MsgAnswer::Yes ? NextYearChoice::Move : NextYearChoice::Leave, follow};
}

}  // namespace

// Checks the boxes, saves, and answers the store's follow-up questions. It returns true only when
// the pupil was saved, and then it resets the form through cancelar. A transfer moves grades to
// another class inside the same save.
bool TFrm_CadAluno_Unit::save(const std::optional<GradeTransfer>& transfer) {
  // A server silent at any of its reads is told as the save's (serverwait.h).
  const uxa::db::SaveUnderWay saving;
  btFecha_->setEnabled(true);
  // With no record loaded or started, there is nothing to save.
  if (mode_ == EntryMode::None) return false;
  // What was typed is checked before anything is drawn: drop-downs and
  // characters first, each refusal on its box; then the name; then dates
  // and values as the store checks them.
  for (QComboBox* c : choiceBoxes()) tidyChoice(c);
  if (!uxa::core::refuseTypedEntry(this)) {
    // When the refused box is the remarks, the floating panel is shown so the focus is visible.
    if (pnObs_->isAncestorOf(focusWidget())) showRemarks();
    return false;
  }
  if (nome_->text().trimmed().isEmpty()) {
    uxa::showError(uxa::core::requiredFieldMessage(uxa::core::fieldCaption(nome_)));
    nome_->setFocus();
    return false;
  }
  // checkStudentEntry returns an empty string when the entry passes.
  if (const QString refused = checkStudentEntry(scope(), entry()); !refused.isEmpty()) {
    uxa::showError(refused);
    return false;
  }
  status_->setText(QStringLiteral("Gravando..."));
  QApplication::setOverrideCursor(Qt::WaitCursor);
  StudentSaveResult r = saveStudent(scope(), entry(), transfer);
  QApplication::restoreOverrideCursor();
  // A new série whose old number keeps the pupil's rows, then a next year
  // enrolled from the old série: the secretary chooses what becomes of each
  // and the save runs again with her choices.
  std::optional<SerieChangeDecision> rowsDecision;
  std::optional<NextYearDecision> nextYearDecision;
  // At most two rounds, one question each, with the série rows asked first. Example: the first
  // save asks about rows; the answer is saved again, the store now asks about next year, and the
  // second save carries both decisions. Giving up at any question returns false with the form
  // still in editing mode.
  for (int asked = 0; asked < 2 && r.outcome == StudentSaveResult::Outcome::Asks && (r.serieChange || r.nextYear);
       ++asked) {
    if (r.serieChange) rowsDecision = askSerieChange(*r.serieChange);
    else nextYearDecision = askNextYear(*r.nextYear);
    if (r.serieChange ? !rowsDecision : !nextYearDecision) {
      status_->setText(QStringLiteral("Editando..."));
      return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    r = saveStudent(scope(), entry(), transfer, rowsDecision, nextYearDecision);
    QApplication::restoreOverrideCursor();
  }
  // Audit lines are logged whatever the outcome, a refusal included.
  for (const QString& line : r.auditLines) log(line);
  if (!r.saved()) {
    // A refusal clears the status line; any other failure returns to editing with the message
    // shown.
    status_->setText(r.outcome == StudentSaveResult::Outcome::Refused ? QString() : QStringLiteral("Editando..."));
    uxa::messageSink().show(r.message, r.messageIcon, uxa::MsgButtons::Ok, r.messageTitle);
    return false;
  }
  if (transfer)
    log(scope().auditPrefix() + QStringLiteral(" <GRAVANDO COM SUCESSO  TRANSF. TURMA> >:") +
        QStringLiteral(" Ano LETIVO:") + scope().year +
        QStringLiteral(" SERIE :") + entry().matricula.value(QStringLiteral("HISNUMSER")).toString() +
        QStringLiteral(" TURMA: ") + transfer->turma + QStringLiteral(" CHAMADA: ") + transfer->chamada);
  // The RGM and guardian code the store assigned go into their boxes before the messages; cancelar
  // clears them afterwards.
  localizar_->setText(r.rgm);
  codResp_->setText(r.codResp);
  setBrowse();
  if (r.move && !r.move->message.isEmpty()) uxa::showInfo(r.move->message);
  if (!r.message.isEmpty()) uxa::messageSink().show(r.message, r.messageIcon, uxa::MsgButtons::Ok, r.messageTitle);
  localizar_->clear();
  // mode_ is cleared before cancelar, which resets the rest of the form.
  mode_ = EntryMode::None;
  cancelar();
  return true;
}

// Drops whatever is on screen and returns to browse mode with the search box focused. The snapshot
// and loaded values are cleared, so the next load starts fresh.
void TFrm_CadAluno_Unit::cancelar() {
  btFecha_->setEnabled(true);
  sbCadRespon_->setEnabled(false);
  status_->setText(QStringLiteral("Cancelamento solicitado..."));
  clearBoxes();
  showPhoto(QString());
  codResp_->clear();
  localizar_->clear();
  mode_ = EntryMode::None;
  familiaCarregada_.clear();
  serieCarregada_.clear();
  shown_.reset();
  pnObs_->hide();
  setBrowse();
  status_->setText(QStringLiteral(" "));
  localizar_->setFocus();
}

// Opens the guardian dialog for the code in the box, one at a time. When that guardian is not
// found, the dialog is dropped, and an error appears only when the read itself failed.
void TFrm_CadAluno_Unit::abreResponsavel() {
  if (responsavel_) return;
  const QString codigo = formataCodigo(codResp_->text());
  codResp_->setText(codigo);
  auto* dialog = new TFrm_Cadastro_Respon2_Unit(this, scope().db(), scope().unit, scope().year, codigo);
  if (!dialog->found()) {
    const QString readError = dialog->readError();
    delete dialog;
    if (!readError.isEmpty())
      uxa::showError(uxa::db::errorMessage(QStringLiteral("Não foi possível ler o registro do responsável."), readError));
    return;
  }
  responsavel_ = dialog;
  uxa::runModal(dialog);
  // The dialog is deleted only if it still exists after its modal run.
  if (responsavel_) delete responsavel_.data();
  // The register's boxes show the family as it now stands.
  const QVariantMap familia = uxa::roster::loadFamily(scope().db(), scope().unit, codigo);
  // An empty result leaves the boxes as they were.
  if (familia.isEmpty()) return;
  fillFamily(familia);
  // The dialog saved the pupil's own family: the boxes show it as stored,
  // which is no typing of the register's.
  if (shown_ && codigo == formataCodigo(familiaCarregada_)) shown_->familia = entry().familia;
}

// ---------------------------------------------------------------------------
// Options

bool TFrm_CadAluno_Unit::openTarget(const QString& className, int program,
                                    const std::function<void(QDialog*)>& setup) {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  if (!reg.has(className)) return false;
  QPointer<QDialog>& variable = reg.variable(className);
  if (variable) return false;
  // The option opens another program: the user needs that program's right.
  // The shell checks it against the rights of the run as they stand.
  if (!uxa::core::verificaAcesso(uxa::core::programCode(program, QString()))) return false;
  QDialog* form = reg.create(className, this);
  if (!form) return false;
  variable = form;
  QPointer<QDialog> guard(form);
  form->setWindowState(Qt::WindowMaximized);
  if (setup) setup(form);
  if (guard) uxa::runModal(form);
  if (guard && !guard->isVisible()) delete guard.data();
  return true;
}

void TFrm_CadAluno_Unit::ir() {
  // The option number is the first character of the entry, so "1 -  NOTAS" gives 1, and no
  // selection gives 0.
  const auto n = uxa::core::parseInteger(opcoes_->currentText().left(1));
  openOption(n ? int(*n) : 0);
}

bool TFrm_CadAluno_Unit::openOption(int option) {
  auto* model = qobject_cast<QStandardItemModel*>(opcoes_->model());
  // A disabled option does nothing, even when it is called directly.
  if (option >= 1 && option <= 7 && model && model->item(option - 1) && !model->item(option - 1)->isEnabled())
    return false;
  // The pupil's RGM and class are read once and passed to whichever option runs.
  const QString rgm = formataCodigo(localizar_->text());
  const QString serie = comboText(serie_);
  const QString turma = comboText(turma_);
  const QString chamada = comboText(numero_);
  switch (option) {
    case 1:
      uxa::core::imprimeBoletim(scope(), serie, turma, chamada, nome_->text(), this, rgm);
      return true;
    case 2:
      return openTarget(individualRecordClass(scope().model), 83, [&](QDialog* f) {
        // Each box of the opened form is filled only when it exists there, and enabled first so
        // that it takes the value.
        if (auto* r3 = f->findChild<QRadioButton*>(QStringLiteral("R3"))) r3->click();
        if (QWidget* bim = f->findChild<QWidget*>(QStringLiteral("BIMBOX"))) {
          bim->setEnabled(true);
          setBoxText(bim, QStringLiteral("5"));
        }
        if (QWidget* ed = f->findChild<QWidget*>(QStringLiteral("Edit1"))) {
          ed->setEnabled(true);
          setBoxText(ed, rgm);
        }
      });
    case 3: {
      QString cls;
      int program = 0;
      // A série that only the nine-year course has (9S) takes the nine-year transcript.
      using uxa::core::Course;
      using uxa::core::SerieList;
      // A série that is Fundamental in the nine-year list and unknown to the eight-year record
      // list takes the nine-year transcript. Other séries go by their second letter: "1S" opens
      // Trel_hist_mod4 and "1C" opens TREL_HISMED_mod4.
      if (uxa::core::courseOf(serie, SerieList::NineYears) == Course::Fundamental &&
          uxa::core::courseOf(serie, SerieList::RecordEightYears) == Course::None) {
        cls = QStringLiteral("Trel_hisFUN_9");
        program = 90;
      } else if (serie.mid(1, 1) == QLatin1String("S")) {
        cls = QStringLiteral("Trel_hist_mod4");
        program = 61;
      } else if (serie.mid(1, 1) == QLatin1String("C")) {
        cls = QStringLiteral("TREL_HISMED_mod4");
        program = 62;
      }
      // No matching transcript means nothing opens.
      if (cls.isEmpty()) return false;
      return openTarget(cls, program, [&](QDialog* f) {
        if (QWidget* ed = f->findChild<QWidget*>(QStringLiteral("Edit1"))) setBoxText(ed, rgm);
      });
    }
    case 4:
      return openTarget(QStringLiteral("Tentra_med_alu"), 2, [&](QDialog* f) {
        if (QWidget* w = f->findChild<QWidget*>(QStringLiteral("cbser"))) setBoxText(w, serie);
        if (QWidget* w = f->findChild<QWidget*>(QStringLiteral("cbtur"))) setBoxText(w, turma);
        if (QWidget* w = f->findChild<QWidget*>(QStringLiteral("edcha"))) setBoxText(w, chamada);
      });
    case 5:
      return openTarget(QStringLiteral("TFrm_GERACAO_POSICAO_FINAL_Unit"), 91, [&](QDialog* f) {
        // The run is for this pupil's year, série and class as on screen.
        const QList<QPair<const char*, QString>> boxes = {
            {"EdANO", scope().year}, {"EdSERIE", serie}, {"EdTURMA", turma}};
        for (const auto& b : boxes) {
          if (QWidget* w = f->findChild<QWidget*>(QString::fromLatin1(b.first))) {
            setBoxText(w, b.second);
            // Year, série and class are filled and locked, so the run cannot be pointed at another
            // class.
            w->setEnabled(false);
          }
        }
        if (QWidget* w = f->findChild<QWidget*>(QStringLiteral("EdRGM"))) setBoxText(w, rgm);
        // A year closed for the final position (its panel disabled by the
        // form) is not run.
        if (auto* sb1 = f->findChild<QAbstractButton*>(QStringLiteral("sb1")))
          if (sb1->isEnabled() && sb1->isVisibleTo(f) && (!sb1->parentWidget() || sb1->parentWidget()->isEnabled()))
            sb1->click();
      });
    case 6: {
      if (!uxa::askYesNo(QStringLiteral("Você deseja fazer a TRANSFERÊNCIA ?"))) return false;
      // The grades move to another class of the same série only: with a new
      // série on screen they would be left behind under the old one.
      if (!serieCarregada_.isEmpty() && serie != serieCarregada_) {
        uxa::showError(transferSerieMessage());
        return false;
      }
      // From a number another pupil shares, what stays there is said first.
      QString question, error;
      // A false return means the check could not read; an empty question means no other pupil
      // shares the number.
      if (!sharedSeatTransferQuestion(scope(), rgm, &question, &error)) {
        uxa::showError(uxa::db::errorMessage(uxa::db::saveFailedMessage(), error));
        return false;
      }
      if (!question.isEmpty() && !uxa::askYesNo(question)) return false;
      // The grades move with the pupil's save, in its transaction.
      return save(GradeTransfer{rgm, turma, chamada});
    }
    case 7: {
      // One medical form at a time. It is deleted after its run if it still exists.
      if (fichaMedica_) return false;
      fichaMedica_ = new TFRM_FICHA_MEDICA(this, scope().db(), scope().unit, rgm, nome_->text());
      fichaMedica_->setWindowState(Qt::WindowMaximized);
      uxa::runModal(fichaMedica_);
      if (fichaMedica_) delete fichaMedica_.data();
      return true;
    }
    default:
      return false;
  }
}

}  // namespace uxa::registers

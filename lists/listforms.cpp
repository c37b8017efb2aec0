/*
 * Builds the list-request window and drives one search-then-show cycle. The tree is filled from
 * the list catalog, and picking a node shows that list's filter boxes and its page of options.
 * "Buscar" saves the boxes into a run-wide state, checks the user's right to the list, and reads
 * its rows through the list's document-table entry. "Viualizar" and "Imprimir" then build the
 * pages from those stored rows and drop them afterwards. Editing any box or picking another node
 * also drops the rows and hides both buttons, so every preview or print needs a fresh "Buscar"
 * first.
 */
#include "lists/listforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateTime>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "core/accesstrace.h"
#include "core/courses.h"
#include "core/forms/radiogroup.h"
#include "core/print/selection.h"
#include "core/print/show.h"
#include "core/shell/programs.h"
#include "core/school/calendar.h"
#include "core/school/unit.h"
#include "core/textroutines.h"
#include "lists/documents.h"
#include "lists/listcatalog.h"
#include "lists/listqueries.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

namespace uxa::lists {

namespace print = uxa::core::print;

// A function-local static, so one state lasts for the whole run. The constructor pre-fills the
// boxes from it, BtokClick writes to it, and fillSubjects and fillTeachers read the série, turma
// and teacher from it.
ListWindowState& listWindowState() {
  static ListWindowState state;
  return state;
}

namespace {

// Built once, on the first call, by registerListDocuments. BtokClick and showList look entries up
// in it by the catalog's `id`.
const print::DocumentTable& listDocuments() {
  static const print::DocumentTable table = [] {
    print::DocumentTable t;
    registerListDocuments(t);
    return t;
  }();
  return table;
}

// Editable with NoInsert: whatever the user types stays in the edit line without becoming an item,
// so a filter box can hold text that is not in its list.
QComboBox* editableBox(const QString& name, const QStringList& items, QWidget* parent) {
  auto* box = new QComboBox(parent);
  box->setObjectName(name);
  box->setEditable(true);
  box->setInsertPolicy(QComboBox::NoInsert);
  box->addItems(items);
  return box;
}

QCheckBox* check(const QString& name, const QString& caption, QWidget* parent) {
  auto* box = new QCheckBox(caption, parent);
  box->setObjectName(name);
  return box;
}

// The list number of a node: its first two characters, 0 for a group.
int numberOf(const QTreeWidgetItem* item) {
  if (!item) return 0;
  bool ok = false;
  const int n = item->text(0).left(2).toInt(&ok);
  return ok ? n : 0;
}

}  // namespace

Tfrm_face::Tfrm_face(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("frm_face"));
  setWindowTitle(QStringLiteral("Solicitação de Listas"));
  auto* main = new QHBoxLayout(this);

  auto* left = new QGroupBox(QStringLiteral("Listas"), this);
  auto* leftLayout = new QVBoxLayout(left);
  leftLayout->addWidget(new QLabel(QStringLiteral("Selecione a lista que deseja imprimir."), left));
  tree_ = new QTreeWidget(left);
  tree_->setObjectName(QStringLiteral("TreeView1"));
  tree_->setHeaderHidden(true);
  tree_->setMinimumWidth(300);
  leftLayout->addWidget(tree_);
  main->addWidget(left, 1);

  auto* right = new QVBoxLayout();
  status_ = new QLabel(QStringLiteral("STATUS"), this);
  status_->setObjectName(QStringLiteral("Lstatus"));
  right->addWidget(status_);

  auto* search = new QGroupBox(QStringLiteral("Busca"), this);
  auto* grid = new QGridLayout(search);
  auto addBox = [&](int row, const QString& caption, QComboBox* box, QList<QWidget*>* parts) {
    auto* label = new QLabel(caption, search);
    label->setBuddy(box);
    grid->addWidget(label, row, 0);
    grid->addWidget(box, row, 1);
    *parts = {label, box};
  };
  const QStringList series = QStringList{QStringLiteral("M1")} +
                            uxa::core::courseSeries(uxa::core::Course::Infantil, 3) + uxa::core::regularSeries(8);
  serie_ = editableBox(QStringLiteral("cbser"), series, search);
  QStringList turmas;
  // The turmas offered are the single letters A to J.
  for (char c = 'A'; c <= 'J'; ++c) turmas << QString(QLatin1Char(c));
  turma_ = editableBox(QStringLiteral("CBTUR"), turmas, search);
  // Bimesters 1 to 6, plus an empty item so the box can hold no bimester.
  bimestre_ = editableBox(QStringLiteral("cbbim"),
                          {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("4"),
                           QStringLiteral("5"), QStringLiteral("6"), QString()},
                          search);
  QStringList rolls;
  // Roll numbers 1 to 44, zero-padded to two digits, e.g. 7 becomes "07".
  for (int i = 1; i <= 44; ++i) rolls << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
  chamada_ = editableBox(QStringLiteral("CBcha"), rolls, search);
  addBox(0, QStringLiteral("Série:"), serie_, &serieRow_);
  addBox(1, QStringLiteral("Turma:"), turma_, &turmaRow_);
  addBox(2, QStringLiteral("Bimestre:"), bimestre_, &bimestreRow_);
  addBox(3, QStringLiteral("Nº de chamada:"), chamada_, &chamadaRow_);
  right->addWidget(search);

  // The boxes open with the values of the last search of the run.
  const ListWindowState& state = listWindowState();
  // Set after the items are added, so the stored text shows even when it is not one of the items.
  // On the first window of a run these are the ListWindowState defaults: empty except bimestre
  // "1".
  serie_->setEditText(state.serie);
  turma_->setEditText(state.turma);
  bimestre_->setEditText(state.bimestre);
  chamada_->setEditText(state.chamada);

  right->addWidget(buildOptions(), 1);

  auto* buttons = new QHBoxLayout();
  auto button = [&](const QString& name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    buttons->addWidget(b);
    return b;
  };
  buscar_ = button(QStringLiteral("Btok"), QStringLiteral("Buscar"));
  visualizar_ = button(QStringLiteral("Btvis"), QStringLiteral("Viualizar"));
  imprimir_ = button(QStringLiteral("btimp"), QStringLiteral("Imprimir"));
  auto* voltar = button(QStringLiteral("BitBtn4"), QStringLiteral("Voltar"));
  buscar_->setDefault(true);
  right->addLayout(buttons);
  main->addLayout(right, 1);
  // Hidden until a "Buscar" has read rows.
  visualizar_->hide();
  imprimir_->hide();

  connect(buscar_, &QPushButton::clicked, this, &Tfrm_face::BtokClick);
  connect(visualizar_, &QPushButton::clicked, this, &Tfrm_face::BtvisClick);
  connect(imprimir_, &QPushButton::clicked, this, &Tfrm_face::btimpClick);
  connect(voltar, &QPushButton::clicked, this, &QDialog::close);
  // Any edit to a filter box hides the buttons and clears rows_, so the rows shown always come
  // from the boxes as they stood at the last "Buscar".
  for (QComboBox* box : {serie_, turma_, bimestre_, chamada_})
    connect(box, &QComboBox::editTextChanged, this, &Tfrm_face::hideButtons);
  // Lets eventFilter catch the série box's focus-in, which triggers the one-time refill in
  // cbserEnter.
  serie_->installEventFilter(this);

  buildTree();
  connect(tree_, &QTreeWidget::currentItemChanged, this,
          [this](QTreeWidgetItem* item, QTreeWidgetItem*) { TreeView1Change(item); });
  // Until a node is picked, only série and turma are shown. This matches ListInfo's default
  // `boxes` and TreeView1Change's fallback for group nodes.
  pexibebot(SerieBox | TurmaBox);
  // Filled once, when the window is built, from the class of the run's last search. It is not
  // refreshed by a later "Buscar".
  fillSubjects();
  tree_->setFocus();
}

// Groups come in listGroups order, and under each one its lists in catalog order. A list whose
// `group` is not among listGroups gets no node.
void Tfrm_face::buildTree() {
  for (const QString& group : listGroups()) {
    auto* top = new QTreeWidgetItem(tree_, {group});
    for (const ListInfo& list : listCatalog())
      if (list.group == group) new QTreeWidgetItem(top, {list.node});
    top->setExpanded(true);
  }
}

// Pages must be added in the order of the OptionPage values, because TreeView1Change uses the enum
// value directly as the stack index. The order is blank 0, class roll 1, cards 2, documents 3,
// grade check 4, birthdays 5, parents 6.
QWidget* Tfrm_face::buildOptions() {
  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("nb1"));
  auto page = [&](const QString& name) {
    auto* group = new QGroupBox(QStringLiteral("Detalhes"), pages_);
    group->setObjectName(name);
    pages_->addWidget(group);
    return group;
  };
  // Index 0, shown for OptionPage::None.
  page(QStringLiteral("branco"));

  // The class roll's columns.
  QGroupBox* roll = page(QStringLiteral("qr_cla"));
  auto* rollLayout = new QVBoxLayout(roll);
  nascimento_ = check(QStringLiteral("CB1"), QStringLiteral("Nascimento"), roll);
  matricula_ = check(QStringLiteral("CB2"), QStringLiteral("Data de Matrícula"), roll);
  cpf_ = check(QStringLiteral("CB3"), QStringLiteral("CPF"), roll);
  rg_ = check(QStringLiteral("CB4"), QStringLiteral("RG"), roll);
  ra_ = check(QStringLiteral("cbra"), QStringLiteral("RA"), roll);
  for (QWidget* w : {static_cast<QWidget*>(nascimento_), static_cast<QWidget*>(matricula_),
                     static_cast<QWidget*>(cpf_), static_cast<QWidget*>(rg_), static_cast<QWidget*>(ra_),
                     static_cast<QWidget*>(check(QStringLiteral("CBfonte"), QStringLiteral("Trocar a fonte"), roll)),
                     static_cast<QWidget*>(check(QStringLiteral("cbtran"), QStringLiteral("Ver Transferidos"), roll))})
    rollLayout->addWidget(w);
  rollLayout->addStretch();

  // The grade-entry cards: one subject or all, and the date.
  QGroupBox* cards = page(QStringLiteral("qr_targ"));
  auto* cardsLayout = new QFormLayout(cards);
  materia_ = new QComboBox(cards);
  materia_->setObjectName(QStringLiteral("cBmat"));
  data_ = new QLineEdit(cards);
  data_->setObjectName(QStringLiteral("editData"));
  // Pre-filled with the unit's city and today's date, written out by dataExtenso.
  data_->setText(uxa::core::dataExtenso(uxa::core::unitCity(scope()), scope().today));
  cardsLayout->addRow(QStringLiteral("Disciplinas"), materia_);
  cardsLayout->addRow(QStringLiteral("Data"), data_);

  // The missing documents' checklist.
  QGroupBox* docs = page(QStringLiteral("QR_DOC"));
  auto* docsLayout = new QGridLayout(docs);
  // Each entry gives a checkbox's object name, its caption, and the key under which options(56)
  // sends its checked state.
  const struct {
    const char* name;
    const char* caption;
    const char* option;
  } checklist[] = {
      {"chkFicMat", "Ficha de Matrícula", "fichaMatricula"},
      {"chkDecTransf", "Declaração de Transferência", "declaracaoTransferencia"},
      {"chkCertNas", "Certidão de Nascimento", "certidaoNascimento"},
      {"chkCertCas", "Certidão de Casamento", "certidaoCasamento"},
      {"chkRG", "R.G.", "rg"},
      {"chkTitEle", "Título Eleitoral", "tituloEleitor"},
      {"chkCertEF", "Certificado do Ensino Fundamental", "certificadoFundamental"},
      {"chkCertEM", "Certificado do Ensino Médio", "certificadoMedio"},
      {"chkRGEsc", "R.G. Escolar", "rgEscolar"},
      {"chkFoto", "Fotos", "fotos"},
  };
  int row = 0;
  for (const auto& c : checklist) {
    QCheckBox* box = check(QLatin1String(c.name), QString::fromUtf8(c.caption), docs);
    documents_.append({box, QLatin1String(c.option)});
    // Two columns, filled row by row: entry `row` goes to grid row row/2, column row%2. The tenth
    // entry (row 9) lands at row 4, column 1, which leaves rows 5 and 6 free for the two radio
    // groups.
    docsLayout->addWidget(box, row / 2, row % 2);
    ++row;
  }
  const QStringList choices = {QStringLiteral("Nenhum"), QStringLiteral("Xerox"), QStringLiteral("Original")};
  historicoFundamental_ = new uxa::core::RadioGroup(QStringLiteral("radioHEEF"),
                                                    QStringLiteral("Histórico Escolar do Ensino Fundamental"), choices,
                                                    docs, Qt::Horizontal);
  historicoMedio_ = new uxa::core::RadioGroup(QStringLiteral("radioHEEM"), QStringLiteral("Histórico Escolar do Ensino Médio"),
                                              choices, docs, Qt::Horizontal);
  // Both start at "Nenhum". options(56) sends their checked index, with any negative index sent as
  // 0, the same as the first choice.
  historicoFundamental_->setValue(QStringLiteral("Nenhum"));
  historicoMedio_->setValue(QStringLiteral("Nenhum"));
  docsLayout->addWidget(historicoFundamental_, 5, 0, 1, 2);
  docsLayout->addWidget(historicoMedio_, 6, 0, 1, 2);
  // Starts at "1" and holds at most two characters.
  comunicado_ = new QLineEdit(QStringLiteral("1"), docs);
  comunicado_->setObjectName(QStringLiteral("editComunicado"));
  comunicado_->setMaxLength(2);
  entrega_ = new QLineEdit(docs);
  entrega_->setObjectName(QStringLiteral("editDataEntrega"));
  entrega_->setMaxLength(50);
  docsLayout->addWidget(new QLabel(QStringLiteral("COMUNICADO Nº:"), docs), 7, 0);
  docsLayout->addWidget(comunicado_, 7, 1);
  docsLayout->addWidget(new QLabel(QStringLiteral("Data de Entrega:"), docs), 8, 0);
  docsLayout->addWidget(entrega_, 8, 1);

  // The grade check sheet's teacher.
  QGroupBox* check = page(QStringLiteral("qr_conf"));
  auto* checkLayout = new QFormLayout(check);
  professor_ = new QComboBox(check);
  professor_->setObjectName(QStringLiteral("CBprof"));
  professor_->setEditable(true);
  professor_->setInsertPolicy(QComboBox::NoInsert);
  checkLayout->addRow(QStringLiteral("Professor:"), professor_);

  // The birthdays' month.
  QGroupBox* birthdays = page(QStringLiteral("aniversario"));
  auto* birthdaysLayout = new QFormLayout(birthdays);
  mes_ = new QComboBox(birthdays);
  mes_->setObjectName(QStringLiteral("cbmes"));
  // Months "01" to "12"; options(62) sends the text as it is.
  for (int m = 1; m <= 12; ++m) mes_->addItem(QStringLiteral("%1").arg(m, 2, 10, QLatin1Char('0')));
  birthdaysLayout->addRow(QStringLiteral("Mes:"), mes_);

  // The parents' names.
  QGroupBox* parents = page(QStringLiteral("qr_res_nom"));
  auto* parentsLayout = new QVBoxLayout(parents);
  pai_ = new QRadioButton(QStringLiteral("Pai"), parents);
  pai_->setObjectName(QStringLiteral("rb1"));
  mae_ = new QRadioButton(QStringLiteral("Mãe"), parents);
  mae_->setObjectName(QStringLiteral("RB2"));
  ambos_ = new QRadioButton(QStringLiteral("Pai e Mãe"), parents);
  ambos_->setObjectName(QStringLiteral("RB3"));
  // Father is the default; options(63) maps father, mother and both to "1", "2" and "3".
  pai_->setChecked(true);
  for (QRadioButton* r : {pai_, mae_, ambos_}) parentsLayout->addWidget(r);
  parentsLayout->addStretch();
  // Opens on the blank page.
  pages_->setCurrentIndex(0);
  return pages_;
}

// The séries of the unit, the first time the série box is entered.
void Tfrm_face::cbserEnter() {
  // The flag is set before the read, so a failed or empty read is not retried for the life of the
  // window, and the constructor's items then stay.
  if (seriesFilled_) return;
  seriesFilled_ = true;
  QStringList series;
  if (!print::readSeries(scope(), print::SerieList::All, &series) || series.isEmpty()) return;
  const QString typed = serie_->currentText();
  serie_->clear();
  serie_->addItems(series);
  // Keeps what the user had typed. Only an empty box falls back to the first série the unit
  // registers.
  serie_->setEditText(typed.isEmpty() ? series.first() : typed);
  // The série the box put in by itself is selected, so that typing replaces
  // it; after the click that entered the box has placed its cursor.
  if (typed.isEmpty())
    QTimer::singleShot(0, serie_->lineEdit(), [edit = serie_->lineEdit()] { edit->selectAll(); });
}

bool Tfrm_face::eventFilter(QObject* watched, QEvent* event) {
  if (watched == serie_ && event->type() == QEvent::FocusIn) cbserEnter();
  // Passes the event on, so the box still receives its focus.
  return ProgramForm::eventFilter(watched, event);
}

// The subjects of the grid of the last search's class for the cards.
void Tfrm_face::fillSubjects() {
  materia_->clear();
  // The "000" item: options(51) sends the first three characters, so this item sends "000" for all
  // subjects.
  materia_->addItem(QStringLiteral("000 - Imprime todas disciplinas "));
  const ListWindowState& state = listWindowState();
  QList<GridRow> grid;
  // With an empty stored série, the nested filter is empty and selGrade reads the whole year's
  // grid. If the read fails, only the "000" item is left.
  if (!selGrade(scope(), ListFilter{state.serie, state.turma, QString(), QString()}, &grid)) return;
  QStringList added;
  // The grid comes one row per class and subject, ordered by série, turma and subject. A subject
  // repeated across turmas is listed once, under its first row. Items read "code - name", and
  // options(51) keeps the first three characters, e.g. "012 - …" gives "012".
  for (const GridRow& g : grid) {
    if (added.contains(g.materia)) continue;
    added << g.materia;
    materia_->addItem(g.materia + QStringLiteral(" - ") + g.materiaNome);
  }
}

// Re-read every time the grade-check page comes up, so the teachers are current for the unit.
// Items read "code - name"; options(58) and BtokClick keep the first three characters, trimmed,
// e.g. "003 - …" gives "003".
void Tfrm_face::fillTeachers() {
  professor_->clear();
  uxa::db::forEachRow(
      scope().db(), QStringLiteral("SELECT PRONUMCOD, PRONOMPRO FROM UXADPRO WHERE PRONUMUNI = ? ORDER BY PRONUMCOD"),
      {scope().unit}, [&](const uxa::db::RowReader& r) { professor_->addItem(r.text(0) + QStringLiteral(" - ") + r.text(1)); });
  // An empty teacher box gives every subject of the class.
  professor_->setEditText(listWindowState().professor.isEmpty() ? professor_->itemText(0) : professor_->currentText());
}

// Shows or hides both the label and the box of each row, one bit per row. For example, SerieBox |
// TurmaBox = 3 shows série and turma and hides bimester and roll.
void Tfrm_face::pexibebot(unsigned boxes) {
  for (QWidget* w : serieRow_) w->setVisible(boxes & SerieBox);
  for (QWidget* w : turmaRow_) w->setVisible(boxes & TurmaBox);
  for (QWidget* w : bimestreRow_) w->setVisible(boxes & BimestreBox);
  for (QWidget* w : chamadaRow_) w->setVisible(boxes & ChamadaBox);
}

void Tfrm_face::TreeView1Change(QTreeWidgetItem* item) {
  status_->setText(item ? item->text(0).toUpper() : QString());
  const ListInfo* list = listInfo(numberOf(item));
  // A group node or no node has no ListInfo, so the default série and turma boxes are shown.
  pexibebot(list ? list->boxes : (SerieBox | TurmaBox));
  const OptionPage page = list ? list->page : OptionPage::None;
  if (page == OptionPage::GradeCheck) fillTeachers();
  // The enum value is the page's index in the stack (see buildOptions).
  pages_->setCurrentIndex(static_cast<int>(page));
  // Rows read for the previous list are dropped.
  hideButtons();
}

void Tfrm_face::hideButtons() {
  visualizar_->hide();
  imprimir_->hide();
  rows_ = print::DocumentRows();
}

// Each list number reads only its own page's controls; any other number sends no options.
print::DocumentOptions Tfrm_face::options(int number) const {
  print::DocumentOptions o;
  switch (number) {
    case 43:
      o.insert(QStringLiteral("nascimento"), nascimento_->isChecked());
      o.insert(QStringLiteral("matricula"), matricula_->isChecked());
      o.insert(QStringLiteral("cpf"), cpf_->isChecked());
      // RA wins over RG; with neither checked, "R.G." is sent.
      o.insert(QStringLiteral("rgra"), ra_->isChecked()   ? QStringLiteral("RA")
                                       : rg_->isChecked() ? QStringLiteral("RG")
                                                          : QStringLiteral("R.G."));
      break;
    case 51:
      o.insert(QStringLiteral("disciplina"), materia_->currentText().left(3));
      break;
    case 56:
      for (const auto& d : documents_) o.insert(d.second, d.first->isChecked());
      o.insert(QStringLiteral("historicoFundamental"), std::max(0, historicoFundamental_->checkedIndex()));
      o.insert(QStringLiteral("historicoMedio"), std::max(0, historicoMedio_->checkedIndex()));
      o.insert(QStringLiteral("comunicado"), comunicado_->text());
      o.insert(QStringLiteral("entrega"), entrega_->text());
      // The roll number goes along with the checklist, so the document list can narrow to a single
      // pupil.
      o.insert(QStringLiteral("chamada"), chamada_->currentText().trimmed());
      break;
    case 58:
      o.insert(QStringLiteral("professor"), professor_->currentText().left(3).trimmed());
      break;
    case 62:
      o.insert(QStringLiteral("mes"), mes_->currentText());
      break;
    case 63:
      o.insert(QStringLiteral("pais"), mae_->isChecked() ? QStringLiteral("2")
                                       : ambos_->isChecked() ? QStringLiteral("3")
                                                             : QStringLiteral("1"));
      break;
    default:
      break;
  }
  return o;
}

// The boxes are saved before any check, so a refused or failed search still reopens with these
// values.
void Tfrm_face::BtokClick() {
  ListWindowState& state = listWindowState();
  state.serie = serie_->currentText().trimmed();
  state.turma = turma_->currentText().trimmed();
  state.bimestre = bimestre_->currentText().trimmed();
  state.chamada = chamada_->currentText().trimmed();
  state.professor = professor_->currentText().left(3).trimmed();
  const int number = numberOf(tree_->currentItem());
  const ListInfo* list = listInfo(number);
  // A group node or none names no list, so there is no right to check.
  if (!list) {
    uxa::showInfo(QStringLiteral("Selecione a lista que deseja imprimir."), QStringLiteral("Busca"));
    return;
  }
  // Stored once a real list is chosen, before its right is checked.
  state.lista = number;
  // Each list has its right: its number's position in the rights string.
  if (!uxa::core::hasRight(scope().rights, number)) {
    uxa::core::recordRefusedProgram(scope().db(), scope().user, scope().unit, number, scope().runLog);
    uxa::showInfo(uxa::core::accessDeniedMessage());
    uxa::showInfo(QStringLiteral("SEM ACESSO"));
    return;
  }
  // Cleared before reading, so a failed read leaves no earlier rows behind.
  hideButtons();
  const print::DocumentEntry* entry = listDocuments().find(list->id);
  // A list with no entry in the document table does nothing further.
  if (!entry) return;
  print::Selection selection;
  // A box this list hides does not narrow it, even if it holds text. The choice follows whichever
  // box is filled: turma "B" gives Turma whatever the série says, série "5" with an empty turma
  // gives Serie, and both empty give None.
  selection.serie = (list->boxes & SerieBox) ? state.serie : QString();
  selection.turma = (list->boxes & TurmaBox) ? state.turma : QString();
  selection.choice = !selection.turma.isEmpty()   ? print::Choice::Turma
                     : !selection.serie.isEmpty() ? print::Choice::Serie
                                                  : print::Choice::None;
  // The bimester is passed whether or not the list shows its box.
  selection.bimestre = state.bimestre;
  const print::DocumentRows rows = entry->read(scope(), selection, options(number));
  if (!rows.ok()) {
    // Finding nothing is an information message; any other failure goes through the database error
    // text as an error.
    if (rows.error() == noRecordsMessage())
      uxa::messageSink().show(rows.error(), uxa::MsgIcon::Information, uxa::MsgButtons::Ok, QStringLiteral("Busca"));
    else
      uxa::showError(uxa::db::errorMessage(QString(), rows.error()), QStringLiteral("Busca"));
    return;
  }
  // The number and the rows are set together and only on success. showList depends on the pair.
  number_ = number;
  rows_ = rows;
  visualizar_->show();
  imprimir_->show();
}

void Tfrm_face::showList(bool printIt) {
  // The entry is looked up again from the number stored at "Buscar", not from the tree's current
  // node.
  const print::DocumentEntry* entry = listInfo(number_) ? listDocuments().find(listInfo(number_)->id) : nullptr;
  if (!entry || !rows_.ok()) return;
  // The rows are copied before use, because rows_ is cleared afterwards.
  const print::DocumentRows rows = rows_;
  // "Buscar" is disabled while the document is shown, so no new search can replace the rows
  // mid-show.
  buscar_->setEnabled(false);
  visualizar_->hide();
  imprimir_->hide();
  // Guards against the window being destroyed while showDocument runs. In that case no member is
  // touched afterwards.
  QPointer<Tfrm_face> self(this);
  const print::Printable doc = entry->build(rows, scope().today);
  print::showDocument(doc, printIt ? print::ShowMode::Print : print::ShowMode::Preview, this);
  // A new "Buscar" comes before the next preview or print.
  if (self) {
    buscar_->setEnabled(true);
    rows_ = print::DocumentRows();
  }
}

void Tfrm_face::BtvisClick() { showList(false); }

void Tfrm_face::btimpClick() { showList(true); }

void registerListForms() {
  // Registers the window under its class name and its object name, with a factory that builds it
  // for the given owner and scope.
  uxa::core::FormRegistry::instance().add(
      QStringLiteral("Tfrm_face"), QStringLiteral("frm_face"),
      [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_face(scope, owner); });
}

}  // namespace uxa::lists

/*
 * Builds the three grade entry screens and registers them by name in the form registry. The first
 * takes the grades and absences of one pupil, the second the dependency grades of a class in one
 * subject and bimester, and the third the exemptions of a class in one subject and bimester. The
 * two grade screens share SheetForm, which holds the série and turma boxes, refills the série list
 * on focus and reports unsaved changes from its EntryGrid. Each screen chooses in its header and
 * consults to load a sheet into the grid while the header is locked. It then saves the typed
 * cells, the save reporting a refused cell or changed seats, or it cancels. The column rules name
 * cells from the loaded sheet.
 */
#include "academic/studentgradeforms.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "academic/grademove.h"
#include "academic/gradescreens.h"
#include "core/courses.h"
#include "core/forms/entrygrid.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/forms/seriebox.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

namespace {

using uxa::core::CellCheck;
using uxa::core::CellKind;
using uxa::core::ClassKey;
using uxa::core::ColumnRule;
using uxa::core::EntryGrid;
using uxa::core::GridColumn;
using uxa::core::GridRow;

// Sets only title, kind and width; every other GridColumn field keeps its default.
GridColumn sheetColumn(const QString& title, CellKind kind, int width) {
  GridColumn c;
  c.title = title;
  c.kind = kind;
  c.width = width;
  return c;
}

// A sheet's cell takes at most `length` characters and is checked by the
// screen's own rule; a refused text stays in the cell for the save to refuse.
ColumnRule sheetRule(int length, std::function<CellCheck(int, const QString&)> check) {
  ColumnRule rule;
  rule.length = length;
  rule.check = std::move(check);
  return rule;
}

QComboBox* combo(const char* name, const QStringList& items, bool editable, QWidget* parent) {
  auto* c = named(new QComboBox(parent), name);
  c->setEditable(editable);
  c->addItems(items);
  return c;
}

// Refills a série box with the unit's séries, its text emptied.
void refillSeries(const uxa::core::Scope& scope, QComboBox* box) {
  const QStringList series = uxa::core::serieBoxItems(scope, uxa::core::SerieBox::TakingGrades);
  // The edit text is emptied first, so what refillKeepingText keeps is an empty text.
  box->setEditText(QString());
  refillKeepingText(box, series);
}

// True when the box shows one of its items.
bool showsItem(const QComboBox* box) {
  // An editable box can keep a current index while its text was typed over: index at "5" with "5A"
  // typed reads false.
  return box->currentIndex() >= 0 && box->currentText() == box->itemText(box->currentIndex());
}

template <typename Value>
CellCheck checked(const SheetRead<Value>& read) {
  // A readable value becomes its own text, so the cell shows the read's normal form; otherwise the
  // read's message is the refusal.
  return read.ok() ? CellCheck{true, read.value->text(), QString()} : CellCheck{false, QString(), read.message};
}

// How a refusal names a row of the dependency sheet: "Nº 07".
QString dependencyRowName(const QString& chamada) { return QStringLiteral("Nº ") + chamada; }

QHBoxLayout* statusRow(QLabel* status) {
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(QStringLiteral("Status Geral:")));
  // The status label takes the rest of the row.
  row->addWidget(status, 1);
  return row;
}

}  // namespace

void registerStudentGradeForms() {
  // Each form is added under its class name and object name, with a factory that builds it on the
  // owner with the scope.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tentra_med_alu"), QStringLiteral("entra_med_alu"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_med_alu(scope, owner); });
  reg.add(QStringLiteral("Tentra_med2_DP"), QStringLiteral("entra_med2_DP"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_med2_DP(scope, owner); });
  reg.add(QStringLiteral("Tentra_dsp"), QStringLiteral("entra_dsp"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_dsp(scope, owner); });
}

// ---------------------------------------------------------------------------
// What the two sheet screens share

SheetForm::SheetForm(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {}

// A cell still being typed is committed while the form goes away: by then
// the sheet its check reads is gone.
SheetForm::~SheetForm() {
  // Clearing every rule drops the lambdas that read sheet_ through this, so a late commit finds no
  // check to call.
  if (stg1_)
    for (int c = 0; c < stg1_->columns().size(); ++c) stg1_->setColumnRule(c, ColumnRule());
}

bool SheetForm::eventFilter(QObject* watched, QEvent* event) {
  // Each time the série box takes the focus its list is read again, so it offers the séries as
  // they stand.
  if (watched == cbser_ && event->type() == QEvent::FocusIn) refillSeries(scope(), cbser_);
  return ProgramForm::eventFilter(watched, event);
}

void SheetForm::setUpClassBoxes() {
  // Runs after buildUi, which creates both boxes.
  refillSeries(scope(), cbser_);
  uxa::core::acceptOnlyItems(cbser_);
  uxa::core::acceptOnlyItems(cbtur_);
}

// Without a grid there is nothing to lose.
bool SheetForm::hasUnsavedChanges() const { return stg1_ && stg1_->hasChanges(); }

// ---------------------------------------------------------------------------
// Grades by pupil

Tentra_med_alu::Tentra_med_alu(const uxa::core::Scope& scope, QWidget* owner) : SheetForm(scope, owner) {
  setObjectName(QStringLiteral("entra_med_alu"));
  setWindowTitle(QStringLiteral("Médias por turma"));
  // The caption is shared with the class screen; the title strip names this one.
  setProperty(uxa::core::kTitleStripProperty, QStringLiteral("Médias por Aluno"));
  // buildUi must come first: setUpClassBoxes and the lines below use the boxes and grid it
  // creates.
  buildUi();
  setUpClassBoxes();
  new uxa::core::KeyNavigator(this);
  // Until the first consultation: a disabled grid with one row, "01".
  resetGrid(QStringLiteral("01"));
  stg1_->setEnabled(false);
  // The roll number box takes the first focus.
  edcha_->setFocus();
}

void Tentra_med_alu::buildUi() {
  auto* top = new QVBoxLayout(this);
  auto* head = new QHBoxLayout;
  head->addWidget(heading(QStringLiteral("Médias por Aluno"), this));
  head->addStretch();
  head->addWidget(new QLabel(QStringLiteral("Ano Letivo:"), this));
  // The year shown is the scope's; it is not chosen here.
  nano_ = named(heading(scope().year, this), "nano");
  head->addWidget(nano_);
  top->addLayout(head);

  gcab_ = named(new QGroupBox(this), "gcab");
  auto* g = new QHBoxLayout(gcab_);
  cbser_ = combo("cbser", {}, true, gcab_);
  cbtur_ = combo("cbtur", turmaLetters(QLatin1Char('H')), true, gcab_);
  cbtur_->setEditText(QString());
  edcha_ = named(new QLineEdit(gcab_), "edcha");
  // Roll numbers take two characters, such as "07".
  edcha_->setMaxLength(2);
  edcha_->setFixedWidth(40);
  consultar_ = pushButton("fbtn_consulta2", QStringLiteral("Consultar"), gcab_);
  g->addWidget(caption(QStringLiteral("Série"), cbser_, gcab_));
  g->addWidget(cbser_);
  g->addWidget(caption(QStringLiteral("Turma"), cbtur_, gcab_));
  g->addWidget(cbtur_);
  g->addWidget(caption(QStringLiteral("Nº"), edcha_, gcab_));
  g->addWidget(edcha_);
  g->addWidget(consultar_);
  g->addStretch();
  top->addWidget(gcab_);

  lnom_ = named(new QLabel(this), "lnom");
  top->addWidget(lnom_);

  QList<GridColumn> columns;
  // Each period adds a grade column and then an absence column: value column 2p is the grade and
  // 2p+1 the absences, so period index 1 uses values 2 and 3.
  for (int p = 0; p < kSheetPeriods; ++p)
    columns << sheetColumn(sheetGradeTitle(p), CellKind::Grade, 44)
            << sheetColumn(sheetAbsenceTitle(p), CellKind::Integer, 38);
  stg1_ = named(new EntryGrid({sheetColumn(QStringLiteral("Disciplinas"), CellKind::ReadOnly, 250)}, columns, this),
                "stg1");
  stg1_->verticalHeader()->setDefaultSectionSize(19);
  // Refused texts stay in the cell; the save reads them again and refuses with its own message.
  stg1_->setKeepRefused(true);
  // Rows past the loaded subjects, such as the placeholder row before a consultation, get an empty
  // code in their cell names.
  const auto code = [this](int row) {
    return row < sheet_.subjects.size() ? sheet_.subjects.at(row).subject.code : QString();
  };
  for (int p = 0; p < kSheetPeriods; ++p) {
    // Grades take at most four characters and absences two; each refusal names the cell by subject
    // code, period and kind.
    stg1_->setColumnRule(2 * p, sheetRule(4, [code, p](int row, const QString& text) {
                           return checked(readSheetGrade(text, sheetCellName(code(row), p, false)));
                         }));
    stg1_->setColumnRule(2 * p + 1, sheetRule(2, [code, p](int row, const QString& text) {
                           return checked(readSheetAbsences(text, sheetCellName(code(row), p, true)));
                         }));
  }
  top->addWidget(stg1_, 1);
  auto* legend = new QHBoxLayout;
  legend->addWidget(new QLabel(QStringLiteral("-  (sem nota)"), this));
  legend->addSpacing(24);
  legend->addWidget(new QLabel(QStringLiteral("0  (zero)"), this));
  legend->addStretch();
  top->addLayout(legend);

  auto* buttons = new QHBoxLayout;
  gravar_ = pushButton("fbtn_gravar2", QStringLiteral("Gravar"), this);
  cancelar_ = pushButton("fbtn_cancelar2", QStringLiteral("Cancelar"), this);
  sair_ = pushButton("fbtn_sair2", QStringLiteral("Sair"), this);
  gravar_->setEnabled(false);
  buttons->addWidget(gravar_);
  buttons->addWidget(cancelar_);
  buttons->addStretch();
  buttons->addWidget(sair_);
  top->addLayout(buttons);
  status_ = named(new QLabel(QStringLiteral("Consultando medias"), this), "Lstatus");
  top->addLayout(statusRow(status_));

  // Lets SheetForm::eventFilter refill the séries whenever the box takes the focus.
  cbser_->installEventFilter(this);
  connect(consultar_, &QPushButton::clicked, this, &Tentra_med_alu::consult);
  connect(gravar_, &QPushButton::clicked, this, &Tentra_med_alu::save);
  connect(cancelar_, &QPushButton::clicked, this, &Tentra_med_alu::cancel);
  connect(sair_, &QPushButton::clicked, this, &QDialog::close);
}

void Tentra_med_alu::resetGrid(const QString& first) {
  // One editable row keyed and labelled `first`, with no values.
  stg1_->setRows({GridRow{first, {first}, true, {}, QString()}});
}

void Tentra_med_alu::consult() {
  // Typing that would be lost is asked about first, and typed choices that are no item stop the
  // consultation before anything is read.
  if (!mayDropChanges() || !uxa::core::refuseTypedChoices(this)) return;
  stg1_->setEnabled(true);
  // The grid is cleared before the load, so a failed load shows no earlier pupil's grades.
  resetGrid();
  const ClassKey key = boxesClass(scope(), cbser_, cbtur_);
  // The typed number is normalized by sheetRoll and written back, so the box shows the number the
  // sheet was read for.
  const QString roll = sheetRoll(edcha_->text());
  edcha_->setText(roll);
  status_->setText(QStringLiteral("Consultando Resultados"));
  const SheetLoad load = loadStudentSheet(scope(), key, roll, &sheet_);
  // The name is shown whatever the load's outcome, as loadStudentSheet left it in sheet_.
  lnom_->setText(sheet_.nome);
  if (!load.ok) {
    // On failure the header stays open and saving stays off, so the user can choose again.
    gcab_->setEnabled(true);
    gravar_->setEnabled(false);
    showError(load.message);
    return;
  }
  // On success the header is locked, so the save writes to the class and number that were read.
  gcab_->setEnabled(false);
  gravar_->setEnabled(true);
  QList<GridRow> rows;
  for (const SubjectLine& line : sheet_.subjects) {
    GridRow row{line.subject.code, {line.label()}, true, {}, QString()};
    // Values follow the column order: grade then absences for each period.
    for (int p = 0; p < kSheetPeriods; ++p) row.values << line.periods[p].grade.text() << line.periods[p].absences.text();
    rows << row;
  }
  stg1_->setRows(rows);
  // Table column 1 is the first grade cell; column 0 holds the subject.
  stg1_->goTo(0, 1);
}

void Tentra_med_alu::save() {
  // A cell still being typed is committed first, or its text would not be read.
  stg1_->commitEditing();
  TypedSheet typed;
  for (int r = 0; r < sheet_.subjects.size(); ++r) {
    const QString code = sheet_.subjects.at(r).subject.code;
    std::array<TypedPeriod, kSheetPeriods> row;
    // Every cell of every subject is read, typed or not; saveStudentSheet judges the reads.
    for (int p = 0; p < kSheetPeriods; ++p)
      row[p] = {readSheetGrade(stg1_->value(r, 2 * p), sheetCellName(code, p, false)),
                readSheetAbsences(stg1_->value(r, 2 * p + 1), sheetCellName(code, p, true))};
    typed << row;
  }
  // The number passed is the box's, which stays locked while the sheet is shown.
  const SheetSave saved = saveStudentSheet(scope(), sheet_, typed, edcha_->text());
  // When the seats changed since the consultation, the sheet is dropped rather than kept for
  // another try.
  if (saved.seatsChanged) {
    showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    backToChoice();
    return;
  }
  if (!saved.ok) {
    // Focus goes to the refused cell: the value index 2p or 2p+1 plus one for the subject column,
    // so period 1's absences go to table column 4.
    if (saved.subject >= 0) stg1_->goTo(saved.subject, 2 * saved.period + (saved.absences ? 2 : 1));
    showError(saved.message);
    return;
  }
  status_->setText(QStringLiteral("Alteração efetuada"));
  backToChoice();
}

void Tentra_med_alu::cancel() {
  if (!mayDropChanges()) return;
  backToChoice();
}

void Tentra_med_alu::backToChoice() {
  gcab_->setEnabled(true);
  gravar_->setEnabled(false);
  lnom_->clear();
  resetGrid();
  // Emptying sheet_ leaves the rules' code lambda with no subjects, so cells are named without
  // codes until the next consultation.
  sheet_ = StudentSheet();
}

// ---------------------------------------------------------------------------
// Dependency grades

Tentra_med2_DP::Tentra_med2_DP(const uxa::core::Scope& scope, QWidget* owner) : SheetForm(scope, owner) {
  setObjectName(QStringLiteral("entra_med2_DP"));
  setWindowTitle(QStringLiteral("Médias por turma - DP"));
  setWindowState(Qt::WindowMaximized);
  buildUi();
  setUpClassBoxes();
  new uxa::core::KeyNavigator(this);
  QList<DependencySubject> subjects;
  // Each subject's code is kept as item data, which consult reads; the name is what the box shows.
  dependencySubjects(this->scope(), &subjects);
  for (const DependencySubject& s : subjects) subject_->addItem(s.name, s.code);
}

void Tentra_med2_DP::buildUi() {
  auto* top = new QVBoxLayout(this);
  pcab_ = named(new QFrame(this), "Pcab");
  pcab_->setFrameShape(QFrame::StyledPanel);
  auto* h = new QGridLayout(pcab_);
  nano_ = named(heading(scope().year, pcab_), "nano");
  cbser_ = combo("CBSER", {}, true, pcab_);
  cbtur_ = combo("CBTUR", turmaLetters(QLatin1Char('J')), true, pcab_);
  cbtur_->setEditText(QString());
  // Not editable, so only 01 to 04 can be chosen.
  cbbim_ = combo("cbbim", {"01", "02", "03", "04"}, false, pcab_);
  subject_ = combo("DBLookupComboBox1", {}, false, pcab_);
  subject_->setMinimumWidth(220);
  consultar_ = pushButton("SBCONF", QStringLiteral("Consultar"), pcab_);
  sair_ = pushButton("fbtn_sair4", QStringLiteral("Sair"), pcab_);
  const QStringList captions = {QStringLiteral("Ano Letivo"), QStringLiteral("Série"), QStringLiteral("Turma"),
                                QStringLiteral("Bimestre"), QStringLiteral("Disciplina")};
  const QList<QWidget*> boxes = {nano_, cbser_, cbtur_, cbbim_, subject_};
  // Captions go on row 0 and boxes on row 1, column by column; the buttons follow the boxes and a
  // stretch column takes the rest.
  for (int i = 0; i < boxes.size(); ++i) {
    h->addWidget(caption(captions[i], boxes[i], pcab_), 0, i);
    h->addWidget(boxes[i], 1, i);
  }
  h->addWidget(consultar_, 1, int(boxes.size()));
  h->addWidget(sair_, 1, int(boxes.size()) + 1);
  h->setColumnStretch(int(boxes.size()) + 2, 1);
  top->addWidget(pcab_);

  pnot_ = named(new QFrame(this), "pnot");
  auto* p = new QVBoxLayout(pnot_);
  p->addWidget(new QLabel(QStringLiteral("Notas e Faltas"), pnot_));
  // The value columns are titled once a sheet is shown.
  stg1_ = named(new EntryGrid({sheetColumn(QStringLiteral("Nº"), CellKind::ReadOnly, 34)},
                              {sheetColumn(QString(), CellKind::Grade, 75), sheetColumn(QString(), CellKind::Integer, 75)},
                              pnot_),
                "stg1");
  stg1_->verticalHeader()->setDefaultSectionSize(19);
  stg1_->setMinimumWidth(34 + 75 + 75 + 24);
  stg1_->setKeepRefused(true);
  const auto where = [this](int row) {
    // A row past the loaded rows is named "Nº " with no number.
    return dependencyRowName(row < sheet_.rows.size() ? sheet_.rows.at(row).chamada : QString());
  };
  stg1_->setColumnRule(0, sheetRule(4, [where](int row, const QString& text) {
                         // An empty grade is accepted as empty here; the absence column has no
                         // such case and goes straight to readSheetAbsences.
                         if (text.trimmed().isEmpty()) return CellCheck{true, QString(), QString()};
                         return checked(readSheetGrade(text, where(row)));
                       }));
  stg1_->setColumnRule(1, sheetRule(2, [where](int row, const QString& text) {
                         return checked(readSheetAbsences(text, where(row)));
                       }));
  auto* gridRow = new QHBoxLayout;
  gridRow->addWidget(stg1_);
  auto* side = new QVBoxLayout;
  gravar_ = pushButton("sbgravar", QStringLiteral("Gravar"), pnot_);
  cancelar_ = pushButton("sbcancelar", QStringLiteral("Cancelar"), pnot_);
  side->addWidget(gravar_);
  side->addWidget(cancelar_);
  side->addStretch();
  gridRow->addLayout(side);
  gridRow->addStretch();
  p->addLayout(gridRow, 1);
  top->addWidget(pnot_, 1);
  pnot_->hide();

  status_ = named(new QLabel(QStringLiteral("Consultando medias"), this), "Lstatus");
  top->addLayout(statusRow(status_));

  cbser_->installEventFilter(this);
  // Every widget of the header reports to eventFilter, so focusing any of them hides the grades.
  for (QWidget* w : pcab_->findChildren<QWidget*>()) w->installEventFilter(this);
  connect(consultar_, &QPushButton::clicked, this, &Tentra_med2_DP::consult);
  connect(gravar_, &QPushButton::clicked, this, &Tentra_med2_DP::save);
  connect(cancelar_, &QPushButton::clicked, this, &Tentra_med2_DP::cancel);
  connect(sair_, &QPushButton::clicked, this, &QDialog::close);
}

bool Tentra_med2_DP::eventFilter(QObject* watched, QEvent* event) {
  // Entering the header hides the grades.
  if (event->type() == QEvent::FocusIn && pcab_->isEnabled()) pnot_->hide();
  // The header is enabled only while no sheet is shown, so this hide never takes away a sheet
  // being typed.
  return SheetForm::eventFilter(watched, event);
}

void Tentra_med2_DP::consult() {
  if (!mayDropChanges() || !uxa::core::refuseTypedChoices(this)) return;
  // Without a dependency subject there is nothing to load, and a save would
  // write rows without a subject code.
  const QString subject = subject_->currentData().toString();
  if (subject.isEmpty()) {
    showError(noDependencySubjectMessage());
    return;
  }
  status_->setText(QStringLiteral("Consultando Resultados"));
  QString error;
  // Loads for the header's class, the subject's code and the bimester text.
  if (!loadDependencySheet(scope(), boxesClass(scope(), cbser_, cbtur_), subject, cbbim_->currentText(), &sheet_,
                           &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  if (sheet_.rows.isEmpty()) {
    // A class with no rows shows nothing and keeps the header open.
    showError(classWithoutPupilsMessage());
    return;
  }
  // The value columns get their titles only now; cancel blanks them again.
  stg1_->setHorizontalHeaderLabels({QStringLiteral("Nº"), QStringLiteral("Notas"), QStringLiteral("Faltas")});
  QList<GridRow> rows;
  // A roll number without a pupil takes no grade.
  for (const DependencyRow& row : sheet_.rows)
    rows << GridRow{row.chamada, {row.chamada}, row.hasPupil(), {row.grade.text(), row.absences.text()}, QString()};
  stg1_->setRows(rows);
  // Table column 0 is the roll number; its tooltip names the pupil at that number.
  for (int r = 0; r < sheet_.rows.size(); ++r) stg1_->item(r, 0)->setToolTip(sheet_.rows.at(r).nome);
  pcab_->setEnabled(false);
  pnot_->show();
  // Column 1 is the grade cell of the first row.
  stg1_->goTo(0, 1);
}

void Tentra_med2_DP::save() {
  // A cell still being typed is committed before the values are read.
  stg1_->commitEditing();
  QList<DependencyTyped> typed;
  for (int r = 0; r < sheet_.rows.size(); ++r) {
    const QString where = dependencyRowName(sheet_.rows.at(r).chamada);
    // Value 0 is the grade and value 1 the absences; every row is read, including those without a
    // pupil.
    typed << DependencyTyped{readSheetGrade(stg1_->value(r, 0), where), readSheetAbsences(stg1_->value(r, 1), where)};
  }
  const DependencySave saved = saveDependencySheet(scope(), sheet_, typed);
  if (saved.seatsChanged) {
    showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    // The grid is marked loaded before it is hidden, so the dropped typing does not count as
    // unsaved when the form later asks.
    stg1_->markLoaded();
    backToSelection();
    return;
  }
  if (!saved.ok) {
    // Table column 2 for a refused absence, 1 for a refused grade.
    if (saved.row >= 0) stg1_->goTo(saved.row, saved.absences ? 2 : 1);
    showError(saved.message);
    return;
  }
  status_->setText(QStringLiteral("Alteração efetuada"));
  // The saved texts become the loaded ones, so leaving asks nothing.
  stg1_->markLoaded();
  backToSelection();
}

void Tentra_med2_DP::cancel() {
  if (!mayDropChanges()) return;
  // Every value is blanked and then marked loaded, so the hidden grid holds nothing to lose.
  for (int r = 0; r < stg1_->rowCount(); ++r)
    for (int c = 0; c < stg1_->columns().size(); ++c) stg1_->setValue(r, c, QString());
  stg1_->markLoaded();
  // The value titles go blank until the next consultation sets them.
  stg1_->setHorizontalHeaderLabels({QStringLiteral("Nº"), QString(), QString()});
  backToSelection();
}

void Tentra_med2_DP::backToSelection() {
  // The grid keeps its rows while hidden; the header opens again with the focus on the série box.
  pnot_->hide();
  pcab_->setEnabled(true);
  cbser_->setFocus();
}

// ---------------------------------------------------------------------------
// Exemptions

Tentra_dsp::Tentra_dsp(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("entra_dsp"));
  setWindowTitle(QStringLiteral("Dispensa dos alunos"));
  setWindowState(Qt::WindowMaximized);
  buildUi();
  new uxa::core::KeyNavigator(this);
  // Starts in the class choice: marks hidden, subject and OK off until Buscar reads the subjects.
  backToClass();
}

void Tentra_dsp::buildUi() {
  auto* top = new QVBoxLayout(this);
  pcab_ = named(new QFrame(this), "PCAB");
  pcab_->setFrameShape(QFrame::StyledPanel);
  auto* h = new QGridLayout(pcab_);
  eano_ = named(heading(scope().year, pcab_), "EANO");
  cbser_ = combo("CBSER", uxa::core::regularSeries(8), true, pcab_);
  cbtur_ = combo("CBtur", turmaLetters(QLatin1Char('I')), true, pcab_);
  // Four bimesters need no typing: the box only offers them.
  cbbim_ = combo("CBBIM", {"01", "02", "03", "04"}, false, pcab_);
  cbmat_ = combo("cbmat", {}, true, pcab_);
  cbmat_->setMinimumWidth(240);
  // The bimester box is left out because it is not editable.
  for (QComboBox* box : {cbser_, cbtur_, cbmat_}) uxa::core::acceptOnlyItems(box);
  busca_ = pushButton("BTBUSCA", QStringLiteral("Buscar"), pcab_);
  ok_ = pushButton("BtoK", QStringLiteral("OK"), pcab_);
  // Captioned as on the other grade screens, so that a message names the
  // subject box "Disciplina" wherever it is refused.
  const QStringList captions = {QStringLiteral("Ano Letivo"), QStringLiteral("Série"), QStringLiteral("Turma"),
                                QStringLiteral("Bimestre"), QString(), QStringLiteral("Disciplina")};
  // Buscar sits in the header's fifth column, with no caption, between the bimester and the
  // subject.
  const QList<QWidget*> boxes = {eano_, cbser_, cbtur_, cbbim_, busca_, cbmat_};
  for (int i = 0; i < boxes.size(); ++i) {
    h->addWidget(caption(captions[i], boxes[i], pcab_), 0, i);
    h->addWidget(boxes[i], 1, i);
  }
  h->addWidget(ok_, 1, int(boxes.size()));
  h->setColumnStretch(int(boxes.size()) + 1, 1);
  top->addWidget(pcab_);

  poc_ = named(new QFrame(this), "POC");
  auto* p = new QVBoxLayout(poc_);
  // A box per roll number, named E1 to E50; every box takes one letter, in capitals.
  GridColumn mark = sheetColumn(QStringLiteral("Dispensa"), CellKind::Mark, 60);
  mark.marks = QStringLiteral("XE");
  mark.objectName = QStringLiteral("E");
  marks_ = named(new EntryGrid({sheetColumn(QStringLiteral("ALUNO"), CellKind::ReadOnly, 50)}, {mark}, poc_), "stgdsp");
  marks_->verticalHeader()->setDefaultSectionSize(19);
  // With a box per cell, box(i, 0) gives seat i's line edit, used below for focus, upper case and
  // colour.
  marks_->setCellBoxes(true);
  ColumnRule oneLetter;
  oneLetter.length = 1;
  // The rule only limits the length; no check is set, so the save judges the mark.
  marks_->setColumnRule(0, oneLetter);
  // Room for ten rows of 19 pixels plus 24.
  marks_->setMinimumHeight(10 * 19 + 24);
  p->addWidget(marks_, 1);
  // The seat rows exist from the start, built from default seats.
  showMarks({});
  auto* buttons = new QHBoxLayout;
  gravar_ = pushButton("fbtn_gravar1", QStringLiteral("Gravar"), poc_);
  cancelar_ = pushButton("fbtn_cancelar1", QStringLiteral("Cancelar"), poc_);
  buttons->addWidget(gravar_);
  buttons->addWidget(cancelar_);
  buttons->addStretch();
  p->addLayout(buttons);
  top->addWidget(poc_);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  sair_ = pushButton("fbtn_sair9", QStringLiteral("Sair"), this);
  bottom->addWidget(sair_);
  top->addLayout(bottom);

  connect(busca_, &QPushButton::clicked, this, &Tentra_dsp::fetchSubjects);
  connect(ok_, &QPushButton::clicked, this, &Tentra_dsp::showSeats);
  connect(gravar_, &QPushButton::clicked, this, &Tentra_dsp::save);
  connect(cancelar_, &QPushButton::clicked, this, &Tentra_dsp::cancel);
  connect(sair_, &QPushButton::clicked, this, &QDialog::close);
}

void Tentra_dsp::fetchSubjects() {
  // The subjects are read afresh: what the subject box shows no longer counts.
  cbmat_->setEnabled(false);
  ok_->setEnabled(false);
  // Subject and OK are turned off before the check, so a refused choice leaves them off and only
  // Buscar can go on.
  if (!uxa::core::refuseTypedChoices(this)) return;
  // Buscar is off during the read and returns here only on failure; reopenChoice or backToClass
  // turn it on again later.
  busca_->setEnabled(false);
  QList<SubjectItem> subjects;
  QString error;
  if (!readClassSubjects(scope(), boxesClass(scope(), cbser_, cbtur_), &subjects, &error)) {
    busca_->setEnabled(true);
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  cbmat_->clear();
  for (const SubjectItem& s : subjects) cbmat_->addItem(s.label());
  // The first subject is selected, or none when the class has none.
  cbmat_->setCurrentIndex(subjects.isEmpty() ? -1 : 0);
  cbmat_->setEnabled(true);
  ok_->setEnabled(true);
}

void Tentra_dsp::showSeats() {
  if (!mayDropChanges()) return;
  if (!uxa::core::refuseTypedChoices(this)) {
    // A refused typed choice reopens Buscar, subject and OK so the choice can be corrected.
    reopenChoice();
    return;
  }
  const ClassKey key = boxesClass(scope(), cbser_, cbtur_);
  // The subject code is the first three characters of the box text, trimmed: a text like "008
  // ARTES" gives "008".
  const QString subject = cbmat_->currentText().left(3).trimmed();
  const QString bimester = cbbim_->currentText().trimmed();
  QString refusal;
  bool inGrid = false;
  QString error;
  // Refusals are tried in order: no subject, bimester outside 01 to 04, failed grid read, subject
  // not in the class's grid. The first one found wins, and the sheet is then not read.
  if (subject.isEmpty()) {
    refusal = QStringLiteral("DISCIPLINA INVÁLIDA ");
  } else if (!QStringList{"01", "02", "03", "04"}.contains(bimester)) {
    refusal = QStringLiteral("BIMESTRE INVÁLIDO ");
  } else if (!gridHasSubject(scope(), key, subject, &inGrid, &error)) {
    refusal = error;
  } else if (!inGrid) {
    refusal = notInGridMessage();
  }
  if (refusal.isEmpty()) {
    // A loaded sheet with no markable seat is refused as a class without pupils.
    if (!loadExemptionSheet(scope(), key, subject, bimester, &sheet_, &error))
      refusal = error;
    else if (std::none_of(sheet_.seats.begin(), sheet_.seats.end(), [](const ExemptionSeat& s) { return s.markable; }))
      refusal = classWithoutPupilsMessage();
  }
  if (!refusal.isEmpty()) {
    reopenChoice();
    // Database errors and plain refusals go through the same errorMessage call.
    showError(uxa::db::errorMessage(QString(), refusal));
    return;
  }
  cbmat_->setEnabled(false);
  ok_->setEnabled(false);
  poc_->show();
  // Locking the header keeps the boxes on what was read; save still checks them with
  // boxOtherThanSheet.
  pcab_->setEnabled(false);
  showMarks(sheet_.seats);
  warnSharedSeats(scope(), sheet_.classKey, sheet_.shared);
  // Focus goes to the box of the first enabled seat.
  for (int i = 0; i < kExemptionSeats; ++i)
    if (marks_->isRowEnabled(i)) {
      marks_->box(i, 0)->setFocus();
      break;
    }
}

void Tentra_dsp::showMarks(const std::array<ExemptionSeat, kExemptionSeats>& seats) {
  QList<GridRow> rows;
  for (int i = 0; i < kExemptionSeats; ++i) {
    const ExemptionSeat& seat = seats[size_t(i)];
    // Seat i is keyed i + 1 and labelled like "7-". Only markable seats can be typed, and an
    // exempt seat loads as "X".
    const QString key = QString::number(i + 1);
    rows << GridRow{key, {key + QLatin1Char('-')}, seat.markable, {seat.exempt ? QStringLiteral("X") : QString()},
                    QString()};
  }
  marks_->setRows(rows);
  for (int i = 0; i < kExemptionSeats; ++i) {
    QLineEdit* box = marks_->box(i, 0);
    // Lower-case typing is raised at once, so every box holds capitals.
    connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
      if (t != t.toUpper()) box->setText(t.toUpper());
    });
    // Disabled seats are greyed.
    box->setStyleSheet(box->isEnabled() ? QStringLiteral("background: white") : QStringLiteral("background: #C0C0C0"));
  }
}

// The choice stays open: fetch again, or pick another subject.
void Tentra_dsp::reopenChoice() {
  busca_->setEnabled(true);
  cbmat_->setEnabled(true);
  ok_->setEnabled(true);
}

// Checks série, turma, bimester and subject in that order. It returns the first box that shows no
// item or differs from the loaded sheet, so the message names that box, and returns null when all
// four match.
QComboBox* Tentra_dsp::boxOtherThanSheet() const {
  const ClassKey shown = boxesClass(scope(), cbser_, cbtur_);
  if (!showsItem(cbser_) || shown.serie != sheet_.classKey.serie) return cbser_;
  if (!showsItem(cbtur_) || shown.turma != sheet_.classKey.turma) return cbtur_;
  if (!showsItem(cbbim_) || cbbim_->currentText() != sheet_.bimester) return cbbim_;
  if (!showsItem(cbmat_) || cbmat_->currentText().left(3).trimmed() != sheet_.subject) return cbmat_;
  return nullptr;
}

bool Tentra_dsp::hasUnsavedChanges() const {
  // Marks count only while they are shown.
  return !poc_->isHidden() && marks_->hasChanges();
}

void Tentra_dsp::save() {
  // Nothing to save while the marks are hidden.
  if (poc_->isHidden()) return;
  // The marks were read for one class, bimester and subject: boxes showing
  // anything else would write them to what the user does not see.
  if (QComboBox* box = boxOtherThanSheet()) {
    showError(uxa::core::invalidChoiceMessage(uxa::core::fieldCaption(box), box->currentText()));
    return;
  }
  std::array<QString, kExemptionSeats> marks;
  // Every seat's mark is passed, disabled seats included.
  for (int i = 0; i < kExemptionSeats; ++i) marks[size_t(i)] = marks_->value(i, 0);
  const ExemptionSave saved = saveExemptions(scope(), sheet_, marks);
  if (saved.seatsChanged) {
    // The seats changed since the load: the marks are dropped and the class choice reopens.
    showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    showMarks({});
    backToClass();
    return;
  }
  if (!saved.ok) {
    // A refused mark focuses its seat's box, and the sheet stays open.
    if (saved.seat >= 0) marks_->box(saved.seat, 0)->setFocus();
    showError(saved.message);
    return;
  }
  // The marks are cleared before they are hidden, so nothing carries over to the next class.
  showMarks({});
  backToClass();
}

void Tentra_dsp::cancel() {
  if (!mayDropChanges()) return;
  backToClass();
}

void Tentra_dsp::backToClass() {
  busca_->setEnabled(true);
  poc_->hide();
  pcab_->setEnabled(true);
  // Subject and OK stay off until Buscar reads the subjects again.
  cbmat_->setEnabled(false);
  ok_->setEnabled(false);
  cbser_->setFocus();
}

}  // namespace uxa::academic

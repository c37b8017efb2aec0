/*
 * Builds and registers four occurrence dialogs, each a header panel over a panel of entry boxes.
 * Tentra_ocor types one count per roll for a class, subject, occurrence type and bimester.
 * TENTRA_OCOR_ujo types up to three codes per roll for a class, subject and date, in two header
 * steps; it also starts the export and the occurrence report. TFRM_RECUPERACAO1_UNIT lists pupils
 * in recovery and previews or prints the list. In the two entry forms, `sheet_` holds the last
 * loaded selection and its seats, and a hidden `poc_` means nothing is loaded: save returns early
 * and no change counts as unsaved. Load must come before save, and save or cancel always ends back
 * on the header.
 */
#include "academic/occurrenceforms.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "academic/classlists.h"
#include "academic/grademove.h"
#include "academic/gradescreens.h"
#include "academic/occurrenceexport.h"
#include "academic/occurrencereportform.h"
#include "core/courses.h"
#include "core/forms/entrygrid.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/forms/radiogroup.h"
#include "core/forms/seriebox.h"
#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

namespace {

// An editable box; one whose text must be one of its items accepts only
// them, or the code of one typed alone ("001" for "001-PORTUGUES": the code
// is typed for speed). A year box takes any year.
QComboBox* combo(const QString& name, const QStringList& items, QWidget* parent, bool onlyItems = true) {
  auto* c = named(new QComboBox(parent), name);
  c->setEditable(true);
  c->addItems(items);
  // With `onlyItems` false the box takes free text, as the recovery form's year box does, so a
  // year missing from its list can still be typed.
  if (onlyItems) uxa::core::acceptOnlyItems(c, uxa::core::TypedChoice::WholeItemOrCode);
  return c;
}

// Puts `box` back on its item that begins with `code` ("001" for
// "001-PORTUGUES", "5S" for "5S").
void showCode(QComboBox* box, const QString& code) {
  // An empty code leaves the box untouched, and so does a code that begins no item; otherwise the
  // first matching item in list order is taken.
  if (code.isEmpty()) return;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemText(i).startsWith(code)) {
      box->setCurrentIndex(i);
      // The edit text is set as well, so text typed over the box is replaced by the item's full
      // text, e.g. "001" becomes "001-PORTUGUES".
      box->setEditText(box->itemText(i));
      return;
    }
}

// A code or count box: at most three digits.
QLineEdit* digitBox(const QString& name, QWidget* parent) {
  auto* box = named(new QLineEdit(parent), name);
  box->setMaxLength(3);
  box->setFixedWidth(36);
  // Up to three digits or blanks are accepted, and so is an empty box: "12 " and "" pass, "1a"
  // does not.
  box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9 ]{0,3}")), box));
  return box;
}

// A labelled row of header controls.
void addHeaderRow(QGridLayout* grid, const QStringList& captions, const QList<QWidget*>& controls) {
  for (int i = 0; i < controls.size(); ++i) {
    // `value(i)` gives an empty caption when there are fewer captions than controls; Tentra_ocor
    // passes seven controls and six captions, so its OK button gets an empty caption.
    grid->addWidget(caption(captions.value(i), controls[i], nullptr), 0, i);
    grid->addWidget(controls[i], 1, i);
  }
  // The stretch on the column after the last control keeps the controls packed to the left.
  grid->setColumnStretch(int(controls.size()), 1);
}

// The entry panel: five groups of ten roll numbers headed "COD. OCORR.",
// `perRoll` boxes each, named by `prefixes` + the roll number.
template <size_t N>
void layRollBoxes(QFrame* panel, QGridLayout* grid, const QStringList& prefixes,
                  std::array<std::array<QLineEdit*, N>, kOccurrenceSeats>* boxes) {
  // Each group takes one column for the roll label plus N box columns; with N = 3 the span is 4,
  // so group 2 starts at grid column 8.
  const int span = int(N) + 1;
  for (int col = 0; col < 5; ++col) {
    grid->addWidget(new QLabel(QStringLiteral("COD. OCORR."), panel), 0, col * span, 1, span);
    for (int row = 0; row < 10; ++row) {
      // Roll index runs down each group of ten and then across: col 1, row 3 gives i = 13,
      // labelled "14-".
      const int i = col * 10 + row;
      grid->addWidget(new QLabel(QStringLiteral("%1-").arg(i + 1), panel), row + 1, col * span, Qt::AlignRight);
      for (size_t b = 0; b < N; ++b) {
        // Boxes are named by prefix and roll, e.g. "E14", "O14", "C14" for roll 14 with three
        // boxes; `prefixes` needs at least N entries.
        QLineEdit* box = digitBox(prefixes[int(b)] + QString::number(i + 1), panel);
        // A hidden box keeps its place, so the five groups stay in line.
        QSizePolicy policy = box->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        box->setSizePolicy(policy);
        (*boxes)[size_t(i)][b] = box;
        grid->addWidget(box, row + 1, col * span + 1 + int(b));
      }
    }
  }
  // The stretch after the last of the five groups keeps the groups packed to the left.
  grid->setColumnStretch(5 * span, 1);
}

// The count screen's grid: the roll, then the count typed for it.
QList<uxa::core::GridColumn> countHeads() {
  // A single 40-wide head column that holds the roll number.
  uxa::core::GridColumn roll;
  roll.title = QStringLiteral("Nº");
  roll.width = 40;
  return {roll};
}

// The one editable column: a code cell of at most three characters, 90 wide.
uxa::core::GridColumn countColumn() {
  uxa::core::GridColumn count;
  count.title = QStringLiteral("COD. OCORR.");
  count.kind = uxa::core::CellKind::Code;
  count.max = 3;
  count.width = 90;
  count.objectName = QStringLiteral("E");
  return count;
}

// Names the occurrence form, maximised, and adds its header panel `PCAB`.
QFrame* startOccurrenceForm(QDialog* form, const QString& name, QVBoxLayout* top) {
  // The form is maximised, and the returned `PCAB` frame is left for the caller to lay out and
  // add.
  form->setObjectName(name);
  form->setWindowTitle(QStringLiteral("Ocorrências do aluno"));
  form->setWindowState(Qt::WindowMaximized);
  auto* pcab = named(new QFrame(form), QStringLiteral("PCAB"));
  pcab->setFrameShape(QFrame::StyledPanel);
  return pcab;
}

// The save and cancel buttons under the roll boxes.
std::pair<QPushButton*, QPushButton*> addSaveButtons(QFrame* panel, QVBoxLayout* layout) {
  auto* buttons = new QHBoxLayout;
  auto* gravar = pushButton(QStringLiteral("SpeedButton1"), QStringLiteral("Gravar"), panel);
  auto* cancelar = pushButton(QStringLiteral("BCAN"), QStringLiteral("Cancelar"), panel);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  buttons->addStretch();
  layout->addLayout(buttons);
  return {gravar, cancelar};
}

// Grey marks a seat that is not open; white marks one that can be typed in.
void setGrey(QLineEdit* box, bool grey) {
  box->setStyleSheet(grey ? QStringLiteral("background: #C0C0C0") : QStringLiteral("background: white"));
}

}  // namespace

// Each form is registered under its class name and its object name, with a factory that builds it
// for the given scope and owner; printOccurrences looks up "Trel_ocor" here.
void registerOccurrenceForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tentra_ocor"), QStringLiteral("entra_ocor"), [](QWidget* o, const uxa::core::Scope& scope) { return new Tentra_ocor(scope, o); });
  reg.add(QStringLiteral("TENTRA_OCOR_ujo"), QStringLiteral("ENTRA_OCOR_ujo"),
          [](QWidget* o, const uxa::core::Scope& scope) { return new TENTRA_OCOR_ujo(scope, o); });
  reg.add(QStringLiteral("TFRM_RECUPERACAO1_UNIT"), QStringLiteral("FRM_RECUPERACAO1_UNIT"),
          [](QWidget* o, const uxa::core::Scope& scope) { return new TFRM_RECUPERACAO1_UNIT(scope, o); });
  reg.add(QStringLiteral("Trel_ocor"), QStringLiteral("rel_ocor"), [](QWidget* o, const uxa::core::Scope& scope) { return new Trel_ocor(scope, o); });
}

// ---------------------------------------------------------------------------
// Counts per bimester

Tentra_ocor::Tentra_ocor(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  // Top to bottom: the header panel, the count panel `poc_`, then a row with the exit button.
  auto* top = new QVBoxLayout(this);
  pcab_ = startOccurrenceForm(this, QStringLiteral("entra_ocor"), top);
  auto* h = new QGridLayout(pcab_);
  // The year is a bold label, not a box: counts are always typed for the scope's own year.
  auto* eano = named(new QLabel(this->scope().year, pcab_), QStringLiteral("EANO"));
  QFont f = eano->font();
  f.setBold(true);
  eano->setFont(f);
  cbser_ = combo(QStringLiteral("CBSER"),
                 uxa::core::courseSeries(uxa::core::Course::Fundamental, 8) + uxa::core::legacySeries(), pcab_);
  cbtur_ = combo(QStringLiteral("CBtur"), turmaLetters(QLatin1Char('I')), pcab_);
  QList<SubjectItem> subjects;
  // Subjects are listed as "code-name"; load keeps only the first three characters.
  readUnitSubjects(this->scope(), &subjects);
  QStringList subjectItems;
  for (const SubjectItem& s : subjects) subjectItems << s.code + QLatin1Char('-') + s.name;
  cbmat_ = combo(QStringLiteral("cbmat"), subjectItems, pcab_);
  cbmat_->setMinimumWidth(200);
  QStringList types;
  readOccurrenceTypeItems(this->scope(), &types);
  cboco_ = combo(QStringLiteral("cboco"), types, pcab_);
  cboco_->setMinimumWidth(200);
  // Bimesters "01" to "04"; load takes the trimmed text whole, not a prefix.
  cbbim_ = combo(QStringLiteral("CBBIM"), {"01", "02", "03", "04"}, pcab_);
  auto* ok = pushButton(QStringLiteral("Button1"), QStringLiteral("OK"), pcab_);
  addHeaderRow(h, {"ANO LETIVO", "SÉRIE", "TURMA", "MATÉRIA", "OCORRÊNCIA", "BIMESTRE"},
               {eano, cbser_, cbtur_, cbmat_, cboco_, cbbim_, ok});
  top->addWidget(pcab_);

  poc_ = named(new QFrame(this), QStringLiteral("POC"));
  auto* p = new QVBoxLayout(poc_);
  grid_ = new uxa::core::EntryGrid(countHeads(), {countColumn()}, poc_);
  grid_->setObjectName(QStringLiteral("stg1"));
  grid_->setCellBoxes(true);
  p->addWidget(grid_, 1);
  auto [gravar, cancelar] = addSaveButtons(poc_, p);
  top->addWidget(poc_);
  top->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  auto* sair = pushButton(QStringLiteral("fbtn_sair9"), QStringLiteral("Sair"), this);
  bottom->addWidget(sair);
  top->addLayout(bottom);

  // OK loads a sheet, Gravar saves it, Cancelar returns to the header, and Sair closes the form.
  connect(ok, &QPushButton::clicked, this, &Tentra_ocor::load);
  connect(gravar, &QPushButton::clicked, this, &Tentra_ocor::save);
  connect(cancelar, &QPushButton::clicked, this, &Tentra_ocor::cancel);
  connect(sair, &QPushButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this);
  // Starting on the header with `poc_` hidden makes save a no-op until a load has succeeded.
  backToHeader();
}

void Tentra_ocor::load() {
  // Another selection over boxes typed and not saved: "Não" puts the header
  // back on the rows shown.
  if (!mayDropChanges()) {
    // `sheet_.selection` is what the panel currently shows; each box is put back on the item that
    // begins with its stored code.
    const CountSelection& shown = sheet_.selection;
    showCode(cbser_, shown.classKey.serie);
    showCode(cbtur_, shown.classKey.turma);
    showCode(cbmat_, shown.subject);
    showCode(cboco_, shown.occurrence);
    showCode(cbbim_, shown.bimester);
    return;
  }
  // A false return stops the load before anything is read, and the panel is left as it was.
  if (!uxa::core::refuseTypedChoices(this)) return;
  CountSelection sel;
  sel.classKey = boxesClass(scope(), cbser_, cbtur_);
  // `left(3)` keeps the code whether the full item or the code alone was typed: "001-PORTUGUES"
  // gives "001".
  sel.subject = cbmat_->currentText().trimmed().left(3);
  sel.occurrence = cboco_->currentText().trimmed().left(3);
  sel.bimester = cbbim_->currentText().trimmed();
  QString error;
  // On a failed read the error is shown and neither the panel nor the header changes state.
  if (!loadCountSheet(scope(), sel, &sheet_, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  warnSharedSeats(scope(), sel.classKey, sheet_.shared);
  poc_->show();
  // The header is disabled while counts are on screen, so the selection cannot change under typed
  // values; backToHeader enables it again.
  pcab_->setEnabled(false);
  QList<uxa::core::GridRow> rows;
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    const CountSeat& seat = sheet_.seats[size_t(i)];
    const QString roll = QString::number(i + 1);
    // One grid row per seat, keyed and labelled by its roll number, carrying whether the seat is
    // open and the count it shows.
    rows << uxa::core::GridRow{roll, {roll}, seat.open, {seat.shown}, QString()};
  }
  grid_->setRows(rows);
  QLineEdit* first = nullptr;
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    QLineEdit* box = grid_->box(i, 0);
    // Closed seats are greyed. Focus goes to the first open seat; when none is open, focus is left
    // where it was.
    setGrey(box, !sheet_.seats[size_t(i)].open);
    if (sheet_.seats[size_t(i)].open && !first) first = box;
  }
  if (first) first->setFocus();
}

void Tentra_ocor::save() {
  // The count boxes exist only once a class was loaded.
  if (poc_->isHidden()) return;
  if (!uxa::core::refuseUnstorableText(this)) return;
  std::array<QString, kOccurrenceSeats> texts;
  // Texts are taken in roll order, so index i is roll i + 1, the same indexing as `sheet_.seats`.
  for (int i = 0; i < kOccurrenceSeats; ++i) texts[size_t(i)] = grid_->value(i, 0);
  const OccurrenceSave saved = saveCounts(scope(), sheet_, texts);
  // When seats changed, every box is disabled and the header comes back, so the class must be
  // loaded again before anything more is typed.
  if (saved.seatsChanged) {
    uxa::showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    for (int i = 0; i < kOccurrenceSeats; ++i) grid_->box(i, 0)->setEnabled(false);
    backToHeader();
    return;
  }
  if (!saved.ok) {
    // A seat of -1 names no row, and focus is then left alone.
    if (saved.seat >= 0) grid_->box(saved.seat, 0)->setFocus();
    uxa::showError(saved.message);
    return;
  }
  // After a successful save the boxes are disabled and the header returns, ready for the next
  // selection.
  for (int i = 0; i < kOccurrenceSeats; ++i) grid_->box(i, 0)->setEnabled(false);
  backToHeader();
}

void Tentra_ocor::cancel() {
  if (!mayDropChanges()) return;
  backToHeader();
}

// While the panel is hidden there is nothing to lose, whatever the grid still holds.
bool Tentra_ocor::hasUnsavedChanges() const { return !poc_->isHidden() && grid_->hasChanges(); }

void Tentra_ocor::backToHeader() {
  poc_->hide();
  pcab_->setEnabled(true);
  cbser_->setFocus();
}

// ---------------------------------------------------------------------------
// Codes by date

TENTRA_OCOR_ujo::TENTRA_OCOR_ujo(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  // Step one picks série and turma (Btok1). Step two picks subject, date and the number of code
  // columns (btok); after a load the whole header is disabled.
  auto* top = new QVBoxLayout(this);
  pcab_ = startOccurrenceForm(this, QStringLiteral("ENTRA_OCOR_ujo"), top);
  auto* h = new QGridLayout(pcab_);
  cbser_ = combo(QStringLiteral("CBSER"), uxa::core::serieBoxItems(this->scope(), uxa::core::SerieBox::ByCode), pcab_);
  cbtur_ = combo(QStringLiteral("CBTUR"), turmaLetters(QLatin1Char('J')), pcab_);
  btok1_ = pushButton(QStringLiteral("Btok1"), QStringLiteral("OK"), pcab_);
  cbmat_ = combo(QStringLiteral("cbmat"), {}, pcab_);
  cbmat_->setMinimumWidth(220);
  mkdat_ = named(new QLineEdit(pcab_), QStringLiteral("mkdat"));
  // The mask needs digits in "dd/mm/yyyy" form and shows '_' for unfilled places; `text()` keeps
  // the slashes, and the date itself is checked by loadDatedSheet.
  mkdat_->setInputMask(QStringLiteral("99/99/9999;_"));
  mkdat_->setFixedWidth(90);
  colunas_ = named(new QGroupBox(QStringLiteral("Colunas"), pcab_), QStringLiteral("Colunas"));
  auto* cols = new QHBoxLayout(colunas_);
  // Radio buttons rb1 to rb3 choose how many code boxes per roll load shows; rb1 is the default.
  for (int i = 0; i < 3; ++i) {
    rb_[i] = named(new QRadioButton(QString::number(i + 1), colunas_), QStringLiteral("rb%1").arg(i + 1));
    cols->addWidget(rb_[i]);
  }
  rb_[0]->setChecked(true);
  btok_ = pushButton(QStringLiteral("btok"), QStringLiteral("OK"), pcab_);
  auto* sair = pushButton(QStringLiteral("Button5"), QStringLiteral("SAIR"), pcab_);
  h->addWidget(caption(QStringLiteral("SÉRIE"), cbser_, pcab_), 0, 0);
  h->addWidget(cbser_, 1, 0);
  h->addWidget(caption(QStringLiteral("TURMA"), cbtur_, pcab_), 0, 1);
  h->addWidget(cbtur_, 1, 1);
  h->addWidget(btok1_, 1, 2);
  h->addWidget(caption(QStringLiteral("MATÉRIA"), cbmat_, pcab_), 2, 0, 1, 3);
  h->addWidget(cbmat_, 3, 0, 1, 3);
  h->addWidget(caption(QStringLiteral("DATA"), mkdat_, pcab_), 2, 3);
  h->addWidget(mkdat_, 3, 3);
  h->addWidget(colunas_, 2, 4, 2, 1);
  h->addWidget(btok_, 3, 5);
  h->addWidget(sair, 3, 7);
  h->setColumnStretch(6, 1);
  top->addWidget(pcab_);

  auto* actions = new QHBoxLayout;
  auto* gerar = pushButton(QStringLiteral("Button3"), QStringLiteral("Gerar arq. para internet"), this);
  auto* imprimir = pushButton(QStringLiteral("Button4"), QStringLiteral("Impressão das ocorrências"), this);
  actions->addWidget(gerar);
  actions->addWidget(imprimir);
  actions->addStretch();
  top->addLayout(actions);

  poc_ = named(new QFrame(this), QStringLiteral("POC"));
  auto* p = new QVBoxLayout(poc_);
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(3);
  // This builds 150 boxes, named E1..E50, O1..O50 and C1..C50, for five groups of ten rolls with
  // three codes each.
  layRollBoxes<3>(poc_, grid, {QStringLiteral("E"), QStringLiteral("O"), QStringLiteral("C")}, &boxes_);
  p->addLayout(grid);
  auto [gravar, cancelar] = addSaveButtons(poc_, p);
  top->addWidget(poc_);
  top->addStretch(1);

  connect(btok1_, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::firstStep);
  connect(btok_, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::load);
  connect(gravar, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::save);
  connect(cancelar, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::cancel);
  connect(gerar, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::exportOccurrences);
  connect(imprimir, &QPushButton::clicked, this, &TENTRA_OCOR_ujo::printOccurrences);
  connect(sair, &QPushButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  // With the panel hidden, save and hasUnsavedChanges do nothing until a load.
  poc_->hide();
  toFirstStep();
}

// rb3 gives 3 columns, rb2 gives 2, and anything else gives 1.
int TENTRA_OCOR_ujo::columns() const { return rb_[2]->isChecked() ? 3 : rb_[1]->isChecked() ? 2 : 1; }

void TENTRA_OCOR_ujo::toFirstStep() {
  // Step two's controls are disabled and step one's enabled, so a subject can only be picked for a
  // class already read.
  for (QWidget* w : QList<QWidget*>{cbmat_, mkdat_, colunas_, btok_}) w->setEnabled(false);
  cbser_->setEnabled(true);
  cbtur_->setEnabled(true);
  btok1_->setEnabled(true);
}

void TENTRA_OCOR_ujo::firstStep() {
  // Another class over codes typed and not saved: asked first.
  if (!mayDropChanges()) {
    showCode(cbser_, sheet_.selection.classKey.serie);
    showCode(cbtur_, sheet_.selection.classKey.turma);
    return;
  }
  // Any shown panel is dropped once the user agreed, before the new class is checked.
  poc_->hide();
  pcab_->setEnabled(true);
  if (!uxa::core::refuseTypedChoices(this)) return;
  QList<SubjectItem> subjects;
  QString error;
  if (!readClassSubjects(scope(), boxesClass(scope(), cbser_, cbtur_), &subjects, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // The subject list always starts with "120 - Secretaria", selected, followed by the class's
  // subjects; load then takes "120" from it.
  cbmat_->clear();
  cbmat_->addItem(QStringLiteral("120 - Secretaria"));
  for (const SubjectItem& s : subjects) cbmat_->addItem(s.label());
  cbmat_->setCurrentIndex(0);
  for (QWidget* w : QList<QWidget*>{cbmat_, mkdat_, colunas_, btok_}) w->setEnabled(true);
  // The class boxes are locked so the subject list stays that of the class it was read for.
  cbser_->setEnabled(false);
  cbtur_->setEnabled(false);
  btok1_->setEnabled(false);
  cbmat_->setFocus();
}

void TENTRA_OCOR_ujo::load() {
  // Another subject or date over codes typed and not saved: asked first.
  if (!mayDropChanges()) {
    showCode(cbmat_, sheet_.selection.subject);
    // The date box is put back to the text that was loaded as well.
    mkdat_->setText(sheet_.selection.dateText);
    return;
  }
  if (!uxa::core::refuseTypedChoices(this)) return;
  DatedSelection sel;
  sel.classKey = boxesClass(scope(), cbser_, cbtur_);
  sel.subject = cbmat_->currentText().trimmed().left(3);
  // The date goes as typed, slashes and blanks included; a bad one fails the load, and focus
  // returns to the date box.
  sel.dateText = mkdat_->text();
  QString error;
  const bool loaded = loadDatedSheet(scope(), sel, &sheet_, &error);
  if (!loaded) {
    // A bad date or subject is typed again in the second step.
    uxa::showError(uxa::db::errorMessage(QString(), error));
    mkdat_->setFocus();
    return;
  }
  warnSharedSeats(scope(), sel.classKey, sheet_.shared);
  // After a load the header is disabled as a whole, and backToHeader returns to step one, so each
  // new sheet starts again from the class.
  toFirstStep();
  poc_->show();
  pcab_->setEnabled(false);
  // The column count is read once here; changing the radio later does not affect the boxes until
  // the next load.
  const int shown = columns();
  QLineEdit* first = nullptr;
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    const DatedSeat& seat = sheet_.seats[size_t(i)];
    for (int c = 0; c < 3; ++c) {
      QLineEdit* box = boxes_[size_t(i)][size_t(c)];
      // Every box gets its seat's loaded code, even the boxes then hidden. With shown = 2, boxes 0
      // and 1 of an open seat are visible and box 2 is hidden but still holds its code.
      box->setText(seat.codes[size_t(c)]);
      box->setVisible(seat.open && c < shown);
    }
    // Focus goes to the first code box of the first open seat, if there is one.
    if (seat.open && !first) first = boxes_[size_t(i)][0];
  }
  if (first) first->setFocus();
}

void TENTRA_OCOR_ujo::save() {
  // Nothing was read for a class: there is nothing of it to write.
  if (poc_->isHidden()) return;
  if (!uxa::core::refuseUnstorableText(this)) return;
  std::array<std::array<QString, 3>, kOccurrenceSeats> texts;
  for (int i = 0; i < kOccurrenceSeats; ++i)
    for (int c = 0; c < 3; ++c) texts[size_t(i)][size_t(c)] = boxes_[size_t(i)][size_t(c)]->text();
  const OccurrenceSave saved = saveDated(scope(), sheet_, texts);
  if (saved.seatsChanged) {
    uxa::showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    // Every box is hidden, so the next load sets each box's visibility anew.
    for (auto& row : boxes_)
      for (QLineEdit* box : row) box->hide();
    backToHeader();
    return;
  }
  if (!saved.ok) {
    uxa::showError(saved.message);
    return;
  }
  for (auto& row : boxes_)
    for (QLineEdit* box : row) box->hide();
  backToHeader();
}

void TENTRA_OCOR_ujo::cancel() {
  if (!mayDropChanges()) return;
  backToHeader();
}

void TENTRA_OCOR_ujo::backToHeader() {
  poc_->hide();
  pcab_->setEnabled(true);
  toFirstStep();
  cbser_->setFocus();
}

// Only open seats are compared, on all three boxes, including hidden ones, which hold their loaded
// codes. The text is trimmed, so "5 " against a loaded "5" is no change.
bool TENTRA_OCOR_ujo::hasUnsavedChanges() const {
  if (poc_->isHidden()) return false;
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    const DatedSeat& seat = sheet_.seats[size_t(i)];
    if (!seat.open) continue;
    for (int c = 0; c < 3; ++c)
      if (boxes_[size_t(i)][size_t(c)]->text().trimmed() != seat.codes[size_t(c)]) return true;
  }
  return false;
}

void TENTRA_OCOR_ujo::exportOccurrences() {
  // Only the result message is shown, as information on success and as an error otherwise; no form
  // state changes.
  const ExportResult result = uxa::academic::exportOccurrences(scope());
  if (result.ok)
    uxa::showInfo(result.message);
  else
    uxa::showError(result.message);
}

void TENTRA_OCOR_ujo::printOccurrences() {
  // The report takes the screen: rows typed and not saved are dropped only
  // when the user agrees.
  if (!poc_->isHidden()) {
    if (!mayDropChanges()) return;
    backToHeader();
  }
  uxa::core::FormRegistry& registry = uxa::core::FormRegistry::instance();
  // When the report form is not registered the button does nothing.
  if (!registry.has(QStringLiteral("Trel_ocor"))) return;
  // The report is a program of its own: its right is checked here too.
  if (!uxa::core::verificaAcesso(uxa::core::programCode(79, QString()))) return;
  // The registry keeps one guarded pointer per form name, so a report form still alive is reused
  // instead of built again.
  QPointer<QDialog>& variable = registry.variable(QStringLiteral("Trel_ocor"));
  if (!variable) variable = registry.create(QStringLiteral("Trel_ocor"), this);
  // The local guarded copy turns null if the form is deleted while it runs, and that is checked
  // before the delete.
  QPointer<QDialog> form = variable;
  if (!form) return;
  uxa::runModal(form);
  // A hidden form is deleted after its run; deleting it also nulls the registry's guarded pointer,
  // so the next call builds a fresh one.
  if (form && !form->isVisible()) delete form.data();
}

// ---------------------------------------------------------------------------
// Pupils in recovery

TFRM_RECUPERACAO1_UNIT::TFRM_RECUPERACAO1_UNIT(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("FRM_RECUPERACAO1_UNIT"));
  setWindowTitle(QStringLiteral("RELAÇÃO DE ALUNOS EM RECUPERAÇÃO POR DISCIPLINA"));
  setWindowState(Qt::WindowMaximized);
  auto* top = new QVBoxLayout(this);
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::StyledPanel);
  auto* grid = new QGridLayout(panel);

  QStringList years;
  // Years 1995 to 2005 are offered, but the box takes any year typed, and it starts on the scope's
  // year.
  for (int y = 1995; y <= 2005; ++y) years << QString::number(y);
  year_ = combo(QStringLiteral("ComboBox3"), years, panel, false);
  year_->setEditText(this->scope().year);
  serie_ = combo(QStringLiteral("ComboBox1"), uxa::core::serieBoxItems(this->scope(), uxa::core::SerieBox::ByCode),
                 panel);
  // Série, turma and bimester start blank, so the user picks each one.
  serie_->setEditText(QString());
  // No turma lists every turma of the série.
  turma_ = combo(QStringLiteral("ComboBox2"), turmaLetters(QLatin1Char('J')), panel);
  turma_->setEditText(QString());
  bimester_ = combo(QStringLiteral("BIMBOX"), {"1", "2", "3", "4", "5"}, panel);
  bimester_->setEditText(QString());
  // Subjects start empty and are filled by refillSubjects once year, série and turma are known.
  subject_ = combo(QStringLiteral("DISCP"), {}, panel);
  subject_->setMinimumWidth(240);
  mode_ = new uxa::core::RadioGroup(QStringLiteral("RG1"), QString(),
                                    {QStringLiteral("Por Disciplina"), QStringLiteral("Geral")}, panel);
  // "Geral" clears the subject box when chosen (see the connection below), and load sends it as
  // `general`.
  mode_->setValue(QStringLiteral("Por Disciplina"));
  const QStringList captions = {"Ano", "Série", "Turma", "Bimestre", "Disciplina"};
  const QList<QWidget*> boxes = {year_, serie_, turma_, bimester_, subject_};
  for (int i = 0; i < boxes.size(); ++i) {
    grid->addWidget(caption(captions[i], boxes[i], panel), 0, i);
    grid->addWidget(boxes[i], 1, i);
  }
  grid->addWidget(mode_, 0, int(boxes.size()), 2, 1);
  grid->setColumnStretch(int(boxes.size()) + 1, 1);
  top->addWidget(panel);

  auto* buttons = new QHBoxLayout;
  auto* checa = pushButton(QStringLiteral("CHECA"), QStringLiteral("Consultar"), this);
  preview_ = pushButton(QStringLiteral("PRINTA1"), QStringLiteral("Visualizar"), this);
  print_ = pushButton(QStringLiteral("PRINTA2"), QStringLiteral("Imprimir"), this);
  auto* sair = pushButton(QStringLiteral("FlatButton3"), QStringLiteral("Sair"), this);
  buttons->addWidget(checa);
  buttons->addWidget(preview_);
  buttons->addWidget(print_);
  buttons->addStretch();
  buttons->addWidget(sair);
  top->addLayout(buttons);
  top->addStretch(1);
  // Visualizar and Imprimir appear only after a successful Consultar.
  preview_->hide();
  print_->hide();

  // Leaving any of these four boxes refills the subject list for the class they now name.
  for (QComboBox* box : {year_, serie_, turma_, bimester_}) box->installEventFilter(this);
  connect(mode_, &uxa::core::RadioGroup::chosen, this, [this](const QString& code) {
    if (code == QLatin1String("Geral")) subject_->setEditText(QString());
  });
  connect(checa, &QPushButton::clicked, this, &TFRM_RECUPERACAO1_UNIT::load);
  connect(preview_, &QPushButton::clicked, this, &TFRM_RECUPERACAO1_UNIT::preview);
  connect(print_, &QPushButton::clicked, this, &TFRM_RECUPERACAO1_UNIT::print);
  connect(sair, &QPushButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this);
}

bool TFRM_RECUPERACAO1_UNIT::eventFilter(QObject* watched, QEvent* event) {
  // Every focus-out of a watched box refills the list, and the event still goes on to the base
  // class.
  if (event->type() == QEvent::FocusOut) refillSubjects();
  return ProgramForm::eventFilter(watched, event);
}

void TFRM_RECUPERACAO1_UNIT::refillSubjects() {
  const QString year = year_->currentText().trimmed();
  const QString serie = serie_->currentText().trimmed();
  const QString turma = turma_->currentText().trimmed();
  QStringList items;
  // The list is read only once year, série and turma are all filled; otherwise it is emptied while
  // the typed text stays.
  if (!year.isEmpty() && !serie.isEmpty() && !turma.isEmpty()) {
    QList<SubjectItem> subjects;
    // The class key is built in a scope moved to the typed year, so another year's class can be
    // listed.
    readClassSubjects(scope().withYear(year), scope().withYear(year).classKey(serie, turma), &subjects);
    for (const SubjectItem& s : subjects) items << s.code + QLatin1Char('-') + s.name;
  }
  // The subject chosen stays chosen when the class has it; text that names
  // no subject of the class stays as typed, for the load to refuse.
  refillKeepingText(subject_, items);
}

bool TFRM_RECUPERACAO1_UNIT::load() {
  if (!uxa::core::refuseTypedChoices(this)) return false;
  RecoverySelection sel;
  // The box texts are passed untrimmed, exactly as shown.
  sel.year = year_->currentText();
  sel.serie = serie_->currentText();
  sel.turma = turma_->currentText();
  sel.bimester = bimester_->currentText();
  // Index 1 of the radio group is "Geral".
  sel.general = mode_->checkedIndex() == 1;
  sel.subject = subject_->currentText();
  QString error;
  if (!readRecoveryList(scope(), sel, &list_, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  // A list is now in `list_`, so preview and print are offered.
  preview_->show();
  print_->show();
  return true;
}

bool TFRM_RECUPERACAO1_UNIT::showList(bool asPreview) {
  // The buttons are hidden after one showing, so another Consultar is needed before the next
  // preview or print.
  preview_->hide();
  print_->hide();
  // A valid `printDate_` is printed on the list; otherwise the scope's current date is used.
  const QDate date = printDate_.isValid() ? printDate_ : scope().today;
  const uxa::core::print::Printable doc = recoveryDocument(scope(), list_, date);
  return uxa::core::print::showDocument(
      doc, asPreview ? uxa::core::print::ShowMode::Preview : uxa::core::print::ShowMode::Print, this);
}

bool TFRM_RECUPERACAO1_UNIT::preview() { return showList(true); }
bool TFRM_RECUPERACAO1_UNIT::print() { return showList(false); }

}  // namespace uxa::academic

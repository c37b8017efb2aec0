/*
 * Edits one pupil's transcript in four stacked panels: a header that finds the pupil by number, a
 * year grid whose rows are stored or deleted one at a time as cells change, a remark editor for
 * the chosen level, and a subject-by-série matrix written as a whole. Control runs searchStudent,
 * then fillYearRows and applyYearRow for year edits, then loadMatrix and fillMatrix, and finally
 * saveMatrix through typedMatrix. Every write the form itself makes into either grid is wrapped in
 * filling_, so the itemChanged handlers do not take it for typing. pendingYearRows_ lists year
 * rows typed but not stored, and hasUnsavedChanges reads it together with the matrix and remark
 * state. Keys on both grids reach the form through eventFilter.
 */
#include "transcripts/matrixform.h"

#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <functional>

#include "core/forms/formhelpers.h"
#include "core/forms/entrygrid.h"
#include "core/numbers.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"

namespace uxa::transcripts {

namespace {

constexpr int kCodeColumn = 0;
constexpr int kNameColumn = 1;
// Row 0 of the matrix holds the column titles and row 1 the years, so subjects start at row 2;
// firstNewRow in the header also counts from that 2.
constexpr int kYearRow = 1;
constexpr int kFirstSubjectRow = 2;
// The matrix always offers at least this many subject rows, and a few empty
// ones below the loaded subjects for typing new ones.
constexpr int kSubjectRows = 28;
constexpr int kFreeRows = 5;

// Each série takes two columns after code and name: série 0 has its grade at column 2 and workload
// at 3, série 1 at 4 and 5, and so on.
int gradeColumn(int serie) { return 2 + 2 * serie; }
int workloadColumn(int serie) { return 3 + 2 * serie; }

// The year grid's columns.
enum YearColumn { kAno, kSerie, kEscola, kCidade, kUf, kSituacao, kChTotal, kYearColumns };

// Placeholder written into every empty code, name, year and workload cell; matrixCellChanged
// compares a typed code against it to recognise a cleared row.
QString dash() { return QStringLiteral("-"); }

// setAutoDefault(false) keeps a focused button from becoming the dialog's default, so Enter
// pressed in a field does not click it; the form binds Enter itself through onEnter.
QPushButton* button(const QString& name, const QString& text, const QString& hint, QWidget* parent) {
  auto* b = new QPushButton(text, parent);
  b->setObjectName(name);
  b->setToolTip(hint);
  b->setAutoDefault(false);
  return b;
}

// An empty name leaves the label's object name as Qt sets it.
QLabel* label(const QString& text, QWidget* parent, const QString& name = QString()) {
  auto* l = new QLabel(text, parent);
  if (!name.isEmpty()) l->setObjectName(name);
  return l;
}

// A pick list of the year grid: a drop-down that also takes a typed text.
// An item chosen or a text typed that is what the cell already holds changes
// nothing in the grid, so no change is signalled; `chosenAgain`, when set,
// hears of it.
class PickListDelegate : public QStyledItemDelegate {
 public:
  PickListDelegate(QStringList items, QObject* parent, std::function<void(int row)> chosenAgain = {})
      : QStyledItemDelegate(parent), items_(std::move(items)), chosenAgain_(std::move(chosenAgain)) {}
  // The editor starts without the kChosen property; activated and textEdited are emitted only for
  // user actions, not for setCurrentText, so the property marks a real choice and not the text
  // copied in by setEditorData.
  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override {
    auto* box = new QComboBox(parent);
    box->setEditable(true);
    box->addItems(items_);
    // Only what the user picks or types is a choice; an editor opened and
    // left is not.
    const auto chosen = [box] { box->setProperty(kChosen, true); };
    connect(box, &QComboBox::activated, box, chosen);
    connect(box->lineEdit(), &QLineEdit::textEdited, box, chosen);
    return box;
  }
  // An editable box shows the cell text even when it is not among the items.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    static_cast<QComboBox*>(editor)->setCurrentText(index.data().toString());
  }
  // The text is trimmed and upper-cased before it is written, so typing " a " stores "A". same is
  // taken against the old value before setData overwrites it; example: a cell showing "A" with "A"
  // picked again gives same true, and chosenAgain_ runs with the row.
  void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override {
    const QString text = static_cast<QComboBox*>(editor)->currentText().trimmed().toUpper();
    const bool same = text == index.data().toString();
    model->setData(index, text);
    if (same && editor->property(kChosen).toBool() && chosenAgain_) chosenAgain_(index.row());
  }

 private:
  // Set on the combo box itself, so the flag goes with the editor and each new editor starts
  // unchosen.
  static constexpr const char* kChosen = "chosen";
  QStringList items_;
  std::function<void(int row)> chosenAgain_;
};

// The matrix's columns: the subject's code (typed on a new row) and name,
// then a grade and a workload column per série, 34 pixels unless set, so the
// eleven séries fit beside the names. Whatever a cell takes is kept as
// typed: the save reads it and names a bad cell.
QList<uxa::core::GridColumn> matrixColumns() {
  auto column = [](const QString& title, uxa::core::CellKind kind, int width) {
    uxa::core::GridColumn c;
    c.title = title;
    c.kind = kind;
    c.width = width;
    return c;
  };
  // The name column is read-only: only pesqmat fills it from the chosen code.
  QList<uxa::core::GridColumn> columns = {column(QStringLiteral("Cod.Disc."), uxa::core::CellKind::Code, 50),
                                          column(QStringLiteral("Disciplina"), uxa::core::CellKind::ReadOnly, 150)};
  // Grade cells just wide enough for a year in bold.
  for (const QString& s : matrixSeries())
    columns << column(s, uxa::core::CellKind::Code, 48) << column(QStringLiteral("CH."), uxa::core::CellKind::Code, 34);
  return columns;
}

// Every column but the name gets a check that accepts the text and passes it back unchanged with
// an empty message, so the grid never rejects or reformats a cell; readMatrixCell in typedMatrix
// does the checking.
void takeAsTyped(uxa::core::EntryGrid* grid) {
  uxa::core::ColumnRule asTyped;
  asTyped.check = [](int, const QString& text) { return uxa::core::CellCheck{true, text, QString()}; };
  for (int c = 0; c < grid->columns().size(); ++c)
    if (c != kNameColumn) grid->setColumnRule(c, asTyped);
}

// The grid's widths as declared: a long subject name does not push the
// séries out of sight.
void keepDeclaredWidths(uxa::core::EntryGrid* grid) {
  for (int c = 0; c < grid->columns().size(); ++c) grid->setColumnWidth(c, grid->columns()[c].width);
}

}  // namespace

// Builds the four panels, stacks them with stretch 1 for the year panel and 3 for the matrix, and
// reads the subject catalogue once; pesqmat and searchSubjectByName search that list for the
// form's whole life.
TFrm_dig_hist::TFrm_dig_hist(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("Frm_dig_hist"));
  setWindowTitle(QStringLiteral("Digitação de Notas do Histórico"));
  resize(1150, 640);
  auto* layout = new QVBoxLayout(this);
  buildHeader();
  buildYearPanel();
  buildRemarkPanel();
  buildMatrixPanel();
  // Shown only while loadMatrix reads the matrix from the store.
  lespera_ = label(QStringLiteral("AGUARDE.............."), this, QStringLiteral("lespera"));
  lespera_->hide();
  layout->addWidget(gbcab_);
  layout->addWidget(gbout_, 1);
  layout->addWidget(pmem_);
  layout->addWidget(gbnota_, 3);
  layout->addWidget(lespera_);
  layout->addStretch(0);

  // A failed catalogue read is reported but does not stop the form; showStudentEntry runs either
  // way and leaves only the header visible.
  QString error;
  if (!readMatrixSubjects(this->scope(), &subjects_, &error))
    uxa::showError(uxa::db::errorMessage(saveFailedMessage(), error));
  showStudentEntry();
}

void TFrm_dig_hist::buildHeader() {
  gbcab_ = new QGroupBox(this);
  gbcab_->setObjectName(QStringLiteral("GBCAB"));
  auto* h = new QHBoxLayout(gbcab_);
  mkrgm_ = new QLineEdit(gbcab_);
  mkrgm_->setObjectName(QStringLiteral("MKRGM"));
  mkrgm_->setMaxLength(5);
  // Only zero to five digits can be typed, matching setMaxLength(5); an empty field is still
  // accepted and is passed to readTranscript as it is.
  mkrgm_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,5}")), mkrgm_));
  mkrgm_->setFixedWidth(70);
  lnome_ = label(dash(), gbcab_, QStringLiteral("LNOME"));
  lnome_->setAutoFillBackground(true);
  QPalette white = lnome_->palette();
  white.setColor(QPalette::Window, Qt::white);
  lnome_->setPalette(white);
  lnome_->setMinimumWidth(360);
  auto* busca = button(QStringLiteral("Btbusca"), QStringLiteral("BUSCAR"), QStringLiteral("Localizar..."), gbcab_);
  auto* fecha = button(QStringLiteral("Btfecha"), QStringLiteral("FECHAR"), QString(), gbcab_);
  h->addWidget(label(QStringLiteral("RM:"), gbcab_));
  h->addWidget(mkrgm_);
  h->addWidget(label(QStringLiteral("NOME:"), gbcab_));
  h->addWidget(lnome_, 1);
  h->addWidget(busca);
  h->addWidget(fecha);
  // Enter in the number field and the BUSCAR button both run searchStudent.
  uxa::core::onEnter(mkrgm_, [this] { searchStudent(); });
  connect(busca, &QPushButton::clicked, this, &TFrm_dig_hist::searchStudent);
  connect(fecha, &QPushButton::clicked, this, &QDialog::close);
}

void TFrm_dig_hist::buildYearPanel() {
  gbout_ = new QGroupBox(this);
  gbout_->setObjectName(QStringLiteral("GBOUT"));
  auto* v = new QVBoxLayout(gbout_);
  dbgout_ = new QTableWidget(0, kYearColumns, gbout_);
  dbgout_->setObjectName(QStringLiteral("DBGout"));
  dbgout_->setHorizontalHeaderLabels({QStringLiteral("ANO"), QStringLiteral("SÉRIE"), QStringLiteral("ESCOLA"),
                                      QStringLiteral("CIDADE"), QStringLiteral("UF"), QStringLiteral("SITUAÇÃO"),
                                      QStringLiteral("CH. TOTAL")});
  // Each declared width gets 12 pixels of padding, so the year column is 58 wide.
  const int widths[] = {46, 41, 258, 119, 29, 70, 80};
  for (int c = 0; c < kYearColumns; ++c) dbgout_->setColumnWidth(c, widths[c] + 12);
  // Only the situation cell wires chosenAgain, since only it keeps kShownSituationRole.
  dbgout_->setItemDelegateForColumn(kSerie, new PickListDelegate(matrixSeries(), dbgout_));
  dbgout_->setItemDelegateForColumn(
      kSituacao, new PickListDelegate({QStringLiteral("A"), QStringLiteral("T"), QStringLiteral("C"), QStringLiteral("R")},
                                      dbgout_, [this](int row) { situationChosenAgain(row); }));
  dbgout_->setSelectionMode(QAbstractItemView::SingleSelection);
  // The filter hands F8, Insert, Down on the last row and Delete to the form; see eventFilter.
  dbgout_->installEventFilter(this);
  // Each user edit of a year cell stores its row at once; writes made under filling_ are skipped,
  // which keeps fillYearRows and the role updates in applyYearRow from starting saves of their
  // own.
  connect(dbgout_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    if (!filling_) applyYearRow(item->row());
  });
  v->addWidget(dbgout_, 1);

  auto* strip = new QHBoxLayout;
  rbf_ = new QRadioButton(QStringLiteral("E.F."), gbout_);
  rbf_->setObjectName(QStringLiteral("RBf"));
  rbf_->setChecked(true);
  rbm_ = new QRadioButton(QStringLiteral("E.M."), gbout_);
  rbm_->setObjectName(QStringLiteral("RBm"));
  // Clicking a level returns focus to the grid so F8 reaches the filter; the checked button
  // chooses which remark F8 opens.
  for (QRadioButton* rb : {rbf_, rbm_})
    connect(rb, &QRadioButton::clicked, this, [this] { dbgout_->setFocus(Qt::OtherFocusReason); });
  auto* busca2 = button(QStringLiteral("Btbusca2"), QStringLiteral("BUSCAR"), QStringLiteral("Localizar..."), gbout_);
  auto* volta = button(QStringLiteral("Btvolta"), QStringLiteral("VOLTAR"), QStringLiteral("Voltar"), gbout_);
  strip->addWidget(rbf_);
  strip->addWidget(rbm_);
  strip->addWidget(label(QStringLiteral("<<F8 Ver Obs.>>"), gbout_, QStringLiteral("Label3")));
  strip->addStretch(1);
  strip->addWidget(busca2);
  strip->addWidget(volta);
  v->addLayout(strip);
  // This BUSCAR loads the matrix for rgm_; it does not look up a pupil.
  connect(busca2, &QPushButton::clicked, this, &TFrm_dig_hist::loadMatrix);
  connect(volta, &QPushButton::clicked, this, &TFrm_dig_hist::showStudentEntry);
}

void TFrm_dig_hist::buildRemarkPanel() {
  pmem_ = new QFrame(this);
  pmem_->setObjectName(QStringLiteral("Pmem"));
  pmem_->setFrameShape(QFrame::Panel);
  auto* v = new QVBoxLayout(pmem_);
  memo1_ = new QPlainTextEdit(pmem_);
  memo1_->setObjectName(QStringLiteral("Memo1"));
  memo1_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  v->addWidget(memo1_, 1);
  auto* strip = new QHBoxLayout;
  auto* grava = button(QStringLiteral("Btgrava"), QStringLiteral("GRAVAR"), QString(), pmem_);
  auto* volta = button(QStringLiteral("Btvolta3"), QStringLiteral("VOLTAR"), QString(), pmem_);
  strip->addStretch(1);
  strip->addWidget(grava);
  strip->addWidget(volta);
  v->addLayout(strip);
  connect(grava, &QPushButton::clicked, this, &TFrm_dig_hist::saveRemarkText);
  // leaveRemark takes the memo text as loaded, so once the user agrees to drop it,
  // hasUnsavedChanges stops counting the remark.
  connect(volta, &QPushButton::clicked, this, [this] {
    if (mayDropChanges()) leaveRemark();
  });
}

void TFrm_dig_hist::buildMatrixPanel() {
  gbnota_ = new QGroupBox(this);
  gbnota_->setObjectName(QStringLiteral("Gbnota"));
  auto* v = new QVBoxLayout(gbnota_);
  // A plain container, not a scroll area: the grid and the floating search panel share it so
  // pmmat_ can sit over the grid.
  auto* scroll = new QWidget(gbnota_);
  scroll->setToolTip(QStringLiteral("<<F2 - Ver Escolas>>"));
  auto* grid = new QGridLayout(scroll);
  grid->setContentsMargins(0, 0, 0, 0);
  stg1_ = new uxa::core::EntryGrid({}, matrixColumns(), scroll);
  stg1_->setObjectName(QStringLiteral("STG1"));
  takeAsTyped(stg1_);
  // The header is hidden because fillMatrix puts the titles into row 0 as a locked row.
  stg1_->horizontalHeader()->hide();
  stg1_->horizontalHeader()->setMinimumSectionSize(20);
  keepDeclaredWidths(stg1_);
  stg1_->verticalHeader()->setDefaultSectionSize(19);
  stg1_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  // Any key starts an edit, so typing on a selected cell replaces its text.
  stg1_->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                         QAbstractItemView::SelectedClicked);
  stg1_->installEventFilter(this);
  // Only code cells typed on new rows lead anywhere; see matrixCellChanged.
  connect(stg1_, &QTableWidget::itemChanged, this, &TFrm_dig_hist::matrixCellChanged);
  grid->addWidget(stg1_, 0, 0);

  // The subject search panel floats over the matrix.
  pmmat_ = new QFrame(scroll);
  pmmat_->setObjectName(QStringLiteral("PMMAT"));
  pmmat_->setFrameShape(QFrame::Panel);
  pmmat_->setAutoFillBackground(true);
  auto* p = new QGridLayout(pmmat_);
  p->addWidget(label(QStringLiteral("DIGITE A DESCRIÇÃO DA DISCIPLINA"), pmmat_), 0, 0, 1, 2);
  ematd_ = new QLineEdit(pmmat_);
  ematd_->setObjectName(QStringLiteral("EMATD"));
  p->addWidget(ematd_, 1, 0, 1, 2);
  const QString captions[] = {QStringLiteral("CÓDIGO"), QStringLiteral("DESCRIÇÃO"), QStringLiteral("NOME REDUZIDO"),
                              QStringLiteral("GRAU"), QStringLiteral("DIVERSIFICADA OU COMUM")};
  const QString fields[] = {QStringLiteral("MATCODMAT"), QStringLiteral("MATDESMAT"), QStringLiteral("MATREDMAT"),
                            QStringLiteral("MATGRAMAT"), QStringLiteral("MATTIPMAT")};
  // subjectTexts_ is filled in the order of fields, which searchSubjectByName relies on when it
  // writes its five texts by index.
  for (int i = 0; i < 5; ++i) {
    p->addWidget(label(captions[i], pmmat_), 2 + i, 0);
    QLabel* text = label(QString(), pmmat_, fields[i]);
    text->setMinimumWidth(200);
    subjectTexts_ << text;
    p->addWidget(text, 2 + i, 1);
  }
  auto* sair = button(QStringLiteral("SBSAIR"), QStringLiteral("Sair"), QString(), pmmat_);
  p->addWidget(sair, 7, 1, Qt::AlignRight);
  pmmat_->adjustSize();
  // Fixed place inside the container; hidden until a code that is not a positive number starts a
  // name search.
  pmmat_->move(200, 20);
  pmmat_->hide();
  // Each keystroke runs the prefix search again.
  connect(ematd_, &QLineEdit::textChanged, this, &TFrm_dig_hist::searchSubjectByName);
  // Enter in the search box acts as Sair, which writes the shown subject into the row.
  uxa::core::onEnter(ematd_, [sair] { sair->click(); });
  connect(sair, &QPushButton::clicked, this, &TFrm_dig_hist::closeSubjectSearch);
  v->addWidget(scroll, 1);

  auto* strip = new QHBoxLayout;
  auto* grava = button(QStringLiteral("Btgrava2"), QStringLiteral("GRAVAR"), QString(), gbnota_);
  auto* volta = button(QStringLiteral("btvolta2"), QStringLiteral("VOLTAR"), QString(), gbnota_);
  strip->addWidget(label(QStringLiteral("<<F2 - Ver Escolas>>"), gbnota_));
  strip->addStretch(1);
  strip->addWidget(grava);
  strip->addWidget(volta);
  v->addLayout(strip);
  connect(grava, &QPushButton::clicked, this, &TFrm_dig_hist::saveMatrix);
  connect(volta, &QPushButton::clicked, this, &TFrm_dig_hist::leaveMatrix);
}

// Matrix edits count only while the matrix panel is shown and the remark only while its panel is
// shown, so state left in a hidden panel never prompts; year rows typed but not stored count in
// any state.
bool TFrm_dig_hist::hasUnsavedChanges() const {
  return (gbnota_->isVisibleTo(this) && stg1_->hasChanges()) || (pmem_->isVisibleTo(this) && memo1_->toPlainText() != remarkLoaded_) ||
         !pendingYearRows_.isEmpty();
}

// --- student entry ---------------------------------------------------------------

void TFrm_dig_hist::showStudentEntry() {
  gbcab_->setEnabled(true);
  gbout_->setEnabled(true);
  gbout_->hide();
  gbnota_->hide();
  pmem_->hide();
  pmmat_->hide();
  // Rows typed and never stored are dropped from the pending list, so they stop counting as
  // unsaved.
  pendingYearRows_.clear();
  mkrgm_->setFocus(Qt::OtherFocusReason);
}

void TFrm_dig_hist::searchStudent() {
  Transcript t;
  QString error;
  // The field text goes to readTranscript unpadded; rgm_ is taken from the transcript returned,
  // not from the field.
  if (!readTranscript(scope(), mkrgm_->text(), &t, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // A successful read can still report a pupil who is not registered; then nothing in the form
  // changes.
  if (!t.registered) {
    uxa::showError(unknownStudentMessage());
    return;
  }
  rgm_ = t.rgm;
  lnome_->setText(t.name);
  fillYearRows(t.years);
  // The header is locked so the pupil cannot change while the year rows or the matrix belong to
  // rgm_; only showStudentEntry unlocks it.
  gbcab_->setEnabled(false);
  gbout_->setEnabled(true);
  gbout_->show();
  dbgout_->setFocus(Qt::OtherFocusReason);
  if (dbgout_->rowCount() > 0) dbgout_->setCurrentCell(0, kAno);
}

// --- year rows --------------------------------------------------------------------

namespace {

// The stored key of a year grid row, kept on its year cell; empty for a row
// not stored yet.
constexpr int kStoredKeyRole = Qt::UserRole + 1;
// The situation a stored row showed when it was read or last saved, kept on
// its situation cell; none once a letter was chosen there since.
constexpr int kShownSituationRole = Qt::UserRole + 2;

// A missing item reads as empty, and the text is trimmed, so spaces alone also count as empty.
QString cellText(const QTableWidget* grid, int row, int column) {
  const QTableWidgetItem* item = grid->item(row, column);
  return item ? item->text().trimmed() : QString();
}

}  // namespace

// Rebuilds the grid from the stored years under filling_, so no save starts. Each row's year cell
// keeps the stored key {year, série} and its situation cell the situation read, both of which
// applyYearRow passes to saveYearRow.
void TFrm_dig_hist::fillYearRows(const QList<TranscriptYear>& years) {
  filling_ = true;
  dbgout_->setRowCount(0);
  pendingYearRows_.clear();
  for (const TranscriptYear& y : years) {
    const int r = dbgout_->rowCount();
    dbgout_->insertRow(r);
    const QString texts[] = {y.year,  y.serie,     y.school,
                             y.city,  y.state,     y.situation,
                             y.totalWorkload ? QString::number(*y.totalWorkload) : QString()};
    for (int c = 0; c < kYearColumns; ++c) dbgout_->setItem(r, c, new QTableWidgetItem(texts[c]));
    dbgout_->item(r, kAno)->setData(kStoredKeyRole, QStringList{y.year, y.serie});
    dbgout_->item(r, kSituacao)->setData(kShownSituationRole, y.situation);
  }
  filling_ = false;
}

// Reads all seven cells of the row, trimmed, and hands them to saveYearRow together with the key
// the row is stored under, or none for a row not stored yet.
void TFrm_dig_hist::applyYearRow(int row) {
  const QStringList key = dbgout_->item(row, kAno) ? dbgout_->item(row, kAno)->data(kStoredKeyRole).toStringList()
                                                   : QStringList();
  YearRowEdit edit{cellText(dbgout_, row, kAno),    cellText(dbgout_, row, kSerie), cellText(dbgout_, row, kEscola),
                   cellText(dbgout_, row, kCidade), cellText(dbgout_, row, kUf),    cellText(dbgout_, row, kSituacao),
                   cellText(dbgout_, row, kChTotal)};
  // A new row is stored once its year and série are typed.
  if (key.isEmpty() && (edit.year.isEmpty() || edit.serie.isEmpty())) {
    // Example: Insert adds a blank row; typing 2019 in ANO leaves it pending, and once SÉRIE gets
    // a value that edit stores the row.
    if (!pendingYearRows_.contains(row)) pendingYearRows_ << row;
    return;
  }
  const std::optional<YearKey> stored = key.isEmpty() ? std::nullopt : std::optional<YearKey>(YearKey{key[0], key[1]});
  QTableWidgetItem* situation = dbgout_->item(row, kSituacao);
  const QVariant shown = situation ? situation->data(kShownSituationRole) : QVariant();
  // The situation shown at the read or last save goes along as readSituation; after
  // situationChosenAgain has cleared the role, none goes.
  if (shown.isValid()) edit.readSituation = shown.toString();
  const TranscriptSaveResult result = saveYearRow(scope(), rgm_, stored, edit);
  // A failed save keeps the row pending and its typed cells untouched, so the next edit of the row
  // tries again.
  if (!result.ok()) {
    if (!pendingYearRows_.contains(row)) pendingYearRows_ << row;
    uxa::showError(result.message);
    return;
  }
  pendingYearRows_.removeAll(row);
  filling_ = true;
  // The key becomes what was just saved, with the série upper-cased, so the next edit addresses
  // the row by its new year and série; filling_ keeps these role writes from firing itemChanged
  // again.
  dbgout_->item(row, kAno)->setData(kStoredKeyRole, QStringList{edit.year, edit.serie.toUpper()});
  if (situation) situation->setData(kShownSituationRole, edit.situation.toUpper());
  filling_ = false;
}

void TFrm_dig_hist::situationChosenAgain(int row) {
  QTableWidgetItem* situation = dbgout_->item(row, kSituacao);
  if (!situation) return;
  // The letter shown, chosen again, is the school's: saved as typed.
  filling_ = true;
  // With the role cleared, applyYearRow sends no readSituation; a successful save sets the role
  // again, so only this one save runs without it.
  situation->setData(kShownSituationRole, QVariant());
  filling_ = false;
  applyYearRow(row);
}

// Items are created for all seven cells so the other methods find one on the year cell; no key
// role marks the row as not stored. A blank inserted row is not pending until its first edit.
void TFrm_dig_hist::insertYearRow() {
  filling_ = true;
  const int r = dbgout_->rowCount();
  dbgout_->insertRow(r);
  for (int c = 0; c < kYearColumns; ++c) dbgout_->setItem(r, c, new QTableWidgetItem());
  filling_ = false;
  dbgout_->setCurrentCell(r, kAno);
}

void TFrm_dig_hist::deleteYearRow() {
  const int row = dbgout_->currentRow();
  // Nothing happens without a current row or when the user answers no.
  if (row < 0 || !uxa::askYesNo(QStringLiteral("Excluir registro?"))) return;
  const QStringList key = dbgout_->item(row, kAno) ? dbgout_->item(row, kAno)->data(kStoredKeyRole).toStringList()
                                                   : QStringList();
  // A row never stored is only removed from the grid.
  if (!key.isEmpty()) {
    const TranscriptSaveResult result = uxa::transcripts::deleteYearRow(scope(), rgm_, YearKey{key[0], key[1]});
    if (!result.ok()) {
      uxa::showError(result.message);
      return;
    }
  }
  pendingYearRows_.removeAll(row);
  // Pending rows below the deleted one move up by one: pending {2, 5} after deleting row 3 become
  // {2, 4}.
  for (int& r : pendingYearRows_)
    if (r > row) --r;
  dbgout_->removeRow(row);
}

// --- remark -----------------------------------------------------------------------

void TFrm_dig_hist::openRemark() {
  Transcript t;
  QString error;
  // The transcript is read again, so the remark shown is the stored one.
  if (!readTranscript(scope(), rgm_, &t, &error)) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // The checked level button chooses which remark is read; saveRemarkText uses the same button,
  // and with gbout_ disabled the level cannot change while the panel is open.
  remarkLoaded_ = t.remark(matrixRemarkLevel(rbm_->isChecked()));
  memo1_->setPlainText(remarkLoaded_);
  gbout_->setEnabled(false);
  pmem_->show();
  memo1_->setFocus(Qt::OtherFocusReason);
}

void TFrm_dig_hist::saveRemarkText() {
  const TranscriptSaveResult result =
      saveRemark(scope(), rgm_, matrixRemarkLevel(rbm_->isChecked()), memo1_->toPlainText(), true);
  if (!result.ok()) {
    uxa::showError(result.message);
    return;
  }
  remarkLoaded_ = memo1_->toPlainText();
  leaveRemark();
}

// Taking the current text as loaded makes hasUnsavedChanges ignore it from here, so callers save
// or ask first.
void TFrm_dig_hist::leaveRemark() {
  remarkLoaded_ = memo1_->toPlainText();
  pmem_->hide();
  gbout_->setEnabled(true);
  dbgout_->setFocus(Qt::OtherFocusReason);
}

// --- the matrix -------------------------------------------------------------------

void TFrm_dig_hist::loadMatrix() {
  // Year rows typed but not stored are dropped when the matrix opens, so the user is asked first.
  if (!pendingYearRows_.isEmpty() && !mayDropChanges()) return;
  gbout_->hide();
  lespera_->show();
  // repaint draws the wait label at once, before the read blocks the event loop until it returns.
  lespera_->repaint();
  TranscriptMatrix matrix;
  QString error;
  const bool ok = uxa::transcripts::loadMatrix(scope(), rgm_, &matrix, &error);
  lespera_->hide();
  // On failure the year panel comes back as it was.
  if (!ok) {
    uxa::showError(uxa::db::errorMessage(QString(), error));
    gbout_->show();
    return;
  }
  pendingYearRows_.clear();
  fillMatrix(matrix);
  gbnota_->show();
  stg1_->setFocus(Qt::OtherFocusReason);
  // The cursor starts on the first subject's first grade.
  stg1_->setCurrentCell(kFirstSubjectRow, gradeColumn(0));
}

void TFrm_dig_hist::fillMatrix(const TranscriptMatrix& matrix) {
  // loaded_ keeps the rows as read, so typedMatrix starts each loaded row from them and overwrites
  // only the typed cells.
  loaded_ = matrix.rows;
  loadedRows_ = int(matrix.rows.size());
  const int series = int(matrixSeries().size());
  // Two header rows plus at least 28 subject rows, and five free rows after the loaded ones: 30
  // loaded subjects give 2 + max(28, 35) = 37 rows.
  const int count = kFirstSubjectRow + std::max(kSubjectRows, loadedRows_ + kFreeRows);
  QList<int> everyColumn;
  for (int c = 0; c < stg1_->columns().size(); ++c) everyColumn << c;
  // The titles and the years are rows of the grid, never typed into.
  uxa::core::GridRow titles{QStringLiteral("T"), {}, true, {}, QString(), everyColumn};
  uxa::core::GridRow years{QStringLiteral("A"), {}, true, {QString(), QString()}, QString(), everyColumn};
  for (const uxa::core::GridColumn& c : stg1_->columns()) titles.values << c.title;
  // The year row gets, for each série, the stored year in its grade column or a dash when
  // matrix.years has none, and a dash in its workload column.
  for (int s = 0; s < series; ++s) years.values << matrix.years.value(s, dash()) << dash();
  QList<uxa::core::GridRow> rows = {titles, years};
  for (int r = kFirstSubjectRow; r < count; ++r) {
    const int i = r - kFirstSubjectRow;
    const bool loaded = i < loadedRows_;
    // Rows past the loaded ones start as empty rows with a dash for code and name.
    const MatrixRow row = loaded ? matrix.rows[i] : TranscriptMatrix::emptyRow(dash(), dash());
    uxa::core::GridRow line{QString::number(r), {}, true, {row.code, row.name}, QString()};
    for (int s = 0; s < series; ++s) line.values << row.cells[s].grade.text << row.cells[s].workloadText;
    // A loaded subject keeps its code; a retained one is shown and never typed.
    if (loaded) line.locked = row.retained ? everyColumn : QList<int>{kCodeColumn};
    rows << line;
  }
  filling_ = true;
  stg1_->setMaxRows(count);
  stg1_->setRows(rows);
  keepDeclaredWidths(stg1_);
  QFont bold = stg1_->font();
  bold.setBold(true);
  // Row 0 of titles and the year row are drawn bold.
  for (int r : {0, kYearRow})
    for (int c = 0; c < stg1_->columnCount(); ++c) stg1_->item(r, c)->setFont(bold);
  filling_ = false;
}

void TFrm_dig_hist::matrixCellChanged(QTableWidgetItem* item) {
  if (filling_) return;
  // Only the code column of rows after the loaded subjects reacts; the code of a loaded row is
  // locked.
  if (item->column() != kCodeColumn || item->row() < firstNewRow()) return;
  const QString code = item->text().trimmed();
  filling_ = true;
  // An emptied code sets both code and name to a dash, under filling_ so these writes do not come
  // back here.
  if (code == dash() || code.isEmpty()) {
    stg1_->setValue(item->row(), kCodeColumn, dash());
    stg1_->setValue(item->row(), kNameColumn, dash());
    filling_ = false;
    return;
  }
  filling_ = false;
  const auto number = uxa::core::parseInteger(code);
  // A positive number is looked up at once; zero, a negative number or text that is not an integer
  // opens the name search.
  if (number && *number > 0) {
    pesqmat(item->row());
    return;
  }
  // Letters in the code cell: the subject is sought by its name.
  searchRow_ = item->row();
  ematd_->clear();
  // Searching the empty text shows the first subject of the list, since every name starts with an
  // empty string.
  searchSubjectByName(QString());
  pmmat_->raise();
  pmmat_->show();
  ematd_->setFocus(Qt::OtherFocusReason);
}

void TFrm_dig_hist::pesqmat(int row) {
  const auto number = uxa::core::parseInteger(stg1_->value(row, kCodeColumn).trimmed());
  // The number is formatted with the pattern 000 and must then equal the catalogue's code text
  // exactly; anything else gives an empty wanted, which no subject matches.
  const QString wanted = number && *number > 0 ? uxa::core::formatNumber(*number, u"000") : QString();
  const MatrixSubject* found = nullptr;
  // If the catalogue repeats a code, the last subject with it wins.
  for (const MatrixSubject& s : subjects_)
    if (s.subject.code == wanted) found = &s;
  // A subject already on another row would be written twice by one save.
  bool twice = false;
  // Runs only when a subject was found; loaded rows are compared by their trimmed code text as
  // well.
  for (int r = kFirstSubjectRow; found && r < stg1_->rowCountLoaded(); ++r)
    if (r != row && stg1_->value(r, kCodeColumn).trimmed() == wanted) twice = true;
  filling_ = true;
  // A code not found, or already on another row, sets the row's code and name to a dash.
  stg1_->setValue(row, kCodeColumn, found && !twice ? wanted : dash());
  stg1_->setValue(row, kNameColumn, found && !twice ? found->subject.label() : dash());
  filling_ = false;
  if (twice) uxa::showError(QStringLiteral("A disciplina %1 já está na grade.").arg(wanted));
}

void TFrm_dig_hist::searchSubjectByName(const QString& text) {
  foundSubject_ = -1;
  // Takes the first subject whose name starts with the text, case-sensitively; with no match
  // foundSubject_ stays -1 and a default MatrixSubject is shown.
  for (int i = 0; i < subjects_.size() && foundSubject_ < 0; ++i)
    if (subjects_[i].subject.name.startsWith(text, Qt::CaseSensitive)) foundSubject_ = i;
  const MatrixSubject shown = foundSubject_ >= 0 ? subjects_[foundSubject_] : MatrixSubject{};
  const QString texts[] = {shown.subject.code, shown.subject.name, shown.shortName,
                           shown.subject.level ? QString::number(shown.subject.level) : QString(), shown.subject.type};
  for (int i = 0; i < subjectTexts_.size(); ++i) subjectTexts_[i]->setText(texts[i]);
}

void TFrm_dig_hist::closeSubjectSearch() {
  pmmat_->hide();
  // searchRow_ is reset before the write, so a second close only hides the panel.
  if (searchRow_ < 0) return;
  const int row = searchRow_;
  searchRow_ = -1;
  filling_ = true;
  // The found subject's code goes into the cell and pesqmat then checks it like a typed number,
  // duplicates included; with no match the row gets dashes.
  stg1_->setValue(row, kCodeColumn, foundSubject_ >= 0 ? subjects_[foundSubject_].subject.code : dash());
  filling_ = false;
  pesqmat(row);
  stg1_->setFocus(Qt::OtherFocusReason);
  stg1_->setCurrentCell(row, gradeColumn(0));
}

// The year panel shown over the matrix is disabled, so it can only be read there; showStudentEntry
// enables it again.
void TFrm_dig_hist::toggleYearPanel() {
  if (gbout_->isVisibleTo(this)) {
    gbout_->hide();
  } else {
    gbout_->setEnabled(false);
    gbout_->show();
  }
  stg1_->setFocus(Qt::OtherFocusReason);
}

bool TFrm_dig_hist::typedMatrix(TranscriptMatrix* out) const {
  TranscriptMatrix m;
  m.rgm = rgm_;
  m.registered = true;
  const int series = int(matrixSeries().size());
  // The years are read back from the year row's grade columns.
  for (int s = 0; s < series; ++s) m.years << stg1_->value(kYearRow, gradeColumn(s));
  // Each grid row from the first subject row on becomes a MatrixRow: loaded rows start from
  // loaded_, new ones from their code and name cells.
  for (int r = kFirstSubjectRow; r < stg1_->rowCountLoaded(); ++r) {
    const int i = r - kFirstSubjectRow;
    MatrixRow row = i < loadedRows_ ? loaded_[i]
                                    : TranscriptMatrix::emptyRow(stg1_->value(r, kCodeColumn),
                                                                 stg1_->value(r, kNameColumn));
    // Only the columns typed since the load are read; the others stay as
    // loaded, and the save leaves them as stored.
    const QList<int> typed = stg1_->changedColumns(r);
    for (int s = 0; s < series; ++s) {
      // Example: a loaded row where only série 2's workload was typed reads that série with grade
      // false and workload true; the other séries keep their cells from loaded_.
      const MatrixTyping typing{typed.contains(gradeColumn(s)), typed.contains(workloadColumn(s))};
      if (!typing.grade && !typing.workload) continue;
      // Cells matrixCellSaved turns down are skipped without a message.
      if (!matrixCellSaved(m, row, s)) continue;
      // The place named in a message uses the code formatted with 000, a code that is not a number
      // counting as 0.
      const QString place = matrixCellPlace(uxa::core::formatNumber(uxa::core::parseInteger(row.code, 0), u"000"),
                                            matrixSeries()[s]);
      QString message;
      if (!readMatrixCell(stg1_->value(r, gradeColumn(s)), stg1_->value(r, workloadColumn(s)), place, &row.cells[s],
                          &message, typing)) {
        uxa::showError(message);
        // The first bad cell ends the read and out is left untouched.
        return false;
      }
    }
    m.rows << row;
  }
  *out = m;
  return true;
}

void TFrm_dig_hist::saveMatrix() {
  // No pupil's matrix is loaded: there is nothing of one to write.
  if (gbnota_->isHidden()) return;
  stg1_->commitEditing();  // what is being typed goes into its cell first
  TranscriptMatrix typed;
  if (!typedMatrix(&typed)) {
    stg1_->setFocus(Qt::OtherFocusReason);
    return;
  }
  const MatrixSaveResult result = uxa::transcripts::saveMatrix(scope(), typed);
  if (!result.ok()) {
    uxa::showError(result.message);
    stg1_->setFocus(Qt::OtherFocusReason);
    return;
  }
  // After a committed save the pupil is cleared and the form returns to student entry, so the
  // matrix panel hides and its changes stop counting.
  lnome_->setText(dash());
  mkrgm_->clear();
  showStudentEntry();
}

// The same reset as after a save, once the user agrees to drop typed cells.
void TFrm_dig_hist::leaveMatrix() {
  if (!mayDropChanges()) return;
  lnome_->setText(dash());
  mkrgm_->clear();
  showStudentEntry();
}

bool TFrm_dig_hist::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == dbgout_) {  // keys typed into a cell go to its editor
      if (key->key() == Qt::Key_F8) {
        openRemark();
        // Returning true consumes the key, so the grid does not act on it as well.
        return true;
      }
      // Down on the last row appends a blank row instead of moving the cursor.
      if (key->key() == Qt::Key_Insert ||
          (key->key() == Qt::Key_Down && dbgout_->currentRow() == dbgout_->rowCount() - 1)) {
        insertYearRow();
        return true;
      }
      if (key->key() == Qt::Key_Delete) {
        deleteYearRow();
        return true;
      }
    }
    // F2 works only on the matrix grid.
    if (watched == stg1_ && key->key() == Qt::Key_F2) {
      toggleYearPanel();
      return true;
    }
  }
  return ProgramForm::eventFilter(watched, event);
}

// Registers the form under its class and object names with a factory that builds it for the given
// owner and scope.
void registerTranscriptMatrixForms() {
  uxa::core::FormRegistry::instance().add(
      QStringLiteral("TFrm_dig_hist"), QStringLiteral("Frm_dig_hist"),
      [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_dig_hist(scope, owner); });
}

}  // namespace uxa::transcripts

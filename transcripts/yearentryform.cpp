/*
 * Enters one school year of a pupil's transcript in four panels shown in turn: the header (RGM,
 * year, série), the year row (school, city, state, remark, situation), the grade grid, and the
 * remark of the level opened by F8. enterStudent and consult read the pupil into transcript_,
 * showYear fills the year panel from it, confirm saves the year through confirmYear and then loads
 * the grid, and saveGrades sends only the changed rows to saveYearGrades. transcript_ is read
 * again after every save, so later panels always show what is stored. yearShown_, situationTyped_
 * and remarkShown_ hold what was shown, for the save's comparisons and for the unsaved-changes
 * check. totalNotas_ splits the grid's loaded grades from its new rows, and fillingGrid_ marks
 * cell writes made by the code rather than by the user.
 */
#include "transcripts/yearentryform.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/fieldmessages.h"
#include "core/forms/fieldbinder.h"
#include "core/forms/formhelpers.h"
#include "core/forms/formlook.h"
#include "core/forms/keynavigation.h"
#include "core/forms/entrygrid.h"
#include "core/forms/pupillookup.h"
#include "core/forms/seriebox.h"
#include "core/numbers.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"

namespace uxa::transcripts {

namespace {

// Column indices of the grade grid; checkCellText, setGradeRules and every grid call index by
// them, so a reorder changes which rule checks which cell.
enum Column { kCode = 0, kName = 1, kGrade = 2, kConcept = 3, kWorkload = 4 };
constexpr int kColumns = 5;
// Rows of an empty grid and of a grid with grades.
constexpr int kRowsEmpty = 14;
// loadGrid shows 28 rows when the série has grades and 14 when it has none, and never fewer rows
// than the grades loaded.
constexpr int kRowsWithGrades = 28;

// Fills blank cells, and replaces a code or name that names no subject.
const QString kDash = QStringLiteral("-");

QToolButton* button(const QString& name, const QString& text, QWidget* parent) {
  auto* b = new QToolButton(parent);
  b->setObjectName(name);
  b->setText(text);
  b->setToolButtonStyle(Qt::ToolButtonTextOnly);
  b->setMinimumWidth(80);
  return b;
}

QLineEdit* box(const QString& name, int maxLength, QWidget* parent) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setMaxLength(maxLength);
  return e;
}

// The validator accepts zero up to `digits` digits, so the box can be emptied; with digits 5, ""
// and "12345" pass and "123456" or "12a" do not.
QLineEdit* digitsBox(const QString& name, int digits, QWidget* parent) {
  QLineEdit* e = box(name, digits, parent);
  e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), e));
  e->setMaximumWidth(70);
  return e;
}

QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setBuddy(buddy);
  return l;
}

// What a cell of each column accepts (`row` counts from 1); the typed text
// is kept as it is.
uxa::core::CellCheck checkCellText(int column, int row, const QString& text) {
  // The row's place is named in every message, so the user can find the refused cell.
  const QString place = gridRowPlace(row);
  QString message;
  switch (column) {
    case kCode:
      // A blank code or "0" means no subject and passes. Anything else must be a whole number from
      // 1 to 999, so "1000" or "ab" is refused.
      if (!isBlankCell(text) && text.trimmed() != QLatin1String("0")) {
        const auto n = uxa::core::parseInteger(text);
        if (!n || *n < 1 || *n > 999) message = uxa::core::invalidChoiceMessage(QStringLiteral("Cod.Discipl."), text.trimmed());
      }
      break;
    case kGrade: message = readGradeText(text, place, false).message; break;
    case kConcept: message = checkConceptText(text, place); break;
    case kWorkload: message = readWorkloadText(text, place).message; break;
    default: break;
  }
  // The cell is accepted exactly when no column rule gave a message.
  return {message.isEmpty(), text, message};
}

// The grade grid's columns: the code (of a new row only) and the name, then
// the grade, the concept and the workload, each checked by its column's rule
// when it is left by Enter or Tab.
QList<uxa::core::GridColumn> gradeColumns() {
  const QString titles[kColumns] = {QStringLiteral("Cod.Discipl."), QStringLiteral("Disciplina"),
                                    QStringLiteral("Nota"), QStringLiteral("Conceito"), QStringLiteral("Carga. hor.")};
  // The layout's widths, widened where a heading or a subject's name would be cut.
  const int widths[kColumns] = {64, 266, 64, 64, 64};
  QList<uxa::core::GridColumn> columns;
  for (int c = 0; c < kColumns; ++c) {
    uxa::core::GridColumn column;
    column.title = titles[c];
    // Only the name is read-only; the name of a new row is filled by codeTyped or by the picker.
    column.kind = c == kName ? uxa::core::CellKind::ReadOnly : uxa::core::CellKind::Code;
    column.width = widths[c];
    columns << column;
  }
  return columns;
}

void setGradeRules(uxa::core::EntryGrid* grid) {
  // The name's length is listed only to keep the array indexed by column; the loop below gives the
  // name column no rule.
  const int lengths[kColumns] = {3, 60, 4, 4, 6};
  for (int c : {kCode, kGrade, kConcept, kWorkload}) {
    uxa::core::ColumnRule rule;
    rule.length = lengths[c];
    // The grid passes a zero-based row, and the messages count rows from 1.
    rule.check = [c](int row, const QString& text) { return checkCellText(c, row + 1, text); };
    grid->setColumnRule(c, rule);
  }
  // A refused text left by a click stays as typed, for the save to refuse.
  grid->setKeepRefused(true);
}

}  // namespace

// ---------------------------------------------------------------------------

Tentra_his2::Tentra_his2(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  // Matches the object name under which registerTranscriptEntryForms registers the form.
  setObjectName(QStringLiteral("entra_his2"));
  setWindowTitle(QStringLiteral("NOTAS DO HISTÓRICO"));
  resize(640, 560);
  auto* layout = new QVBoxLayout(this);
  buildHeader();
  buildYearPanel();
  buildGradesPanel();
  buildRemarkPanel();
  layout->addWidget(gbcab_);
  layout->addWidget(gbout_);
  layout->addWidget(gbnot_, 1);
  layout->addWidget(pmem_, 1);
  layout->addStretch(0);
  // Only the header is shown at first; the other panels appear as the entry goes on and hide again
  // in backToStudentEntry.
  gbout_->hide();
  gbnot_->hide();
  pmem_->hide();

  QString error;
  // The reads stop at the first failure and show one message, but the form still opens, possibly
  // with no subjects, no school place or no séries.
  if (!readSubjects(this->scope(), &subjects_, false, &error) || !readSchoolPlace(this->scope(), &place_, &error) ||
      !uxa::core::fillSerieBox(cbser_, this->scope(), uxa::core::SerieBox::Unit, &error))
    showError(uxa::db::errorMessage(QString(), error));
  cbser_->setCurrentIndex(-1);
  // pickSubject relies on this "name - code" shape: it takes the last three characters as the code
  // and drops six to get the name.
  for (const Subject& s : subjects_) cbmat_->addItem(s.name + QStringLiteral(" - ") + s.code);
  cbmat_->setCurrentIndex(-1);

  new uxa::core::KeyNavigator(this);
  uxa::core::onEnter(mkrgm_, [this] { enterStudent(); });
  // The filter handles F8 in the remark box, Enter in the picker, and leaving the RGM or year box.
  mkrgm_->installEventFilter(this);
  mkano_->installEventFilter(this);
  eobs_->installEventFilter(this);
  cbmat_->installEventFilter(this);
  mkrgm_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::buildHeader() {
  gbcab_ = new QGroupBox(this);
  gbcab_->setObjectName(QStringLiteral("GBCAB"));
  auto* g = new QGridLayout(gbcab_);
  mkrgm_ = digitsBox(QStringLiteral("MKRGM"), 5, gbcab_);
  lnome_ = new QLabel(gbcab_);
  lnome_->setObjectName(QStringLiteral("LNOME"));
  lnome_->setAutoFillBackground(true);
  QPalette white = lnome_->palette();
  white.setColor(QPalette::Window, Qt::white);
  lnome_->setPalette(white);
  QFont bold = lnome_->font();
  bold.setBold(true);
  lnome_->setFont(bold);
  lnome_->setMinimumWidth(300);
  mkano_ = digitsBox(QStringLiteral("MKANO"), 4, gbcab_);
  cbser_ = new QComboBox(gbcab_);
  cbser_->setObjectName(QStringLiteral("CBSER"));
  cbser_->setEditable(true);
  cbser_->setInsertPolicy(QComboBox::NoInsert);
  cbser_->lineEdit()->setMaxLength(2);
  uxa::core::forceUpperCase(cbser_);
  auto* buscar = button(QStringLiteral("fbtn_consultar5"), QStringLiteral("Buscar"), gbcab_);
  auto* sair = button(QStringLiteral("fbtn_sair5"), QStringLiteral("Sair"), gbcab_);
  g->addWidget(caption(QStringLiteral("RGM:"), mkrgm_, gbcab_), 0, 0);
  g->addWidget(mkrgm_, 0, 1);
  g->addWidget(caption(QStringLiteral("Nome:"), lnome_, gbcab_), 0, 2);
  g->addWidget(lnome_, 0, 3, 1, 4);
  g->addWidget(caption(QStringLiteral("Ano:"), mkano_, gbcab_), 1, 0);
  g->addWidget(mkano_, 1, 1);
  g->addWidget(caption(QStringLiteral("Série:"), cbser_, gbcab_), 1, 2);
  g->addWidget(cbser_, 1, 3);
  g->setColumnStretch(4, 1);
  g->addWidget(buscar, 1, 5);
  g->addWidget(sair, 1, 6);
  // textEdited is sent only for user edits, so clearing the year in enterStudent or setting it in
  // code does not propose a série.
  connect(mkano_, &QLineEdit::textEdited, this, [this] { proposeSerie(); });
  connect(buscar, &QToolButton::clicked, this, &Tentra_his2::consult);
  connect(sair, &QToolButton::clicked, this, &QDialog::close);
}

void Tentra_his2::buildYearPanel() {
  gbout_ = new QGroupBox(this);
  gbout_->setObjectName(QStringLiteral("GBOUT"));
  auto* g = new QGridLayout(gbout_);
  esco_ = box(QStringLiteral("ESCO"), 45, gbout_);
  uxa::core::forceUpperCase(esco_);
  ecid_ = box(QStringLiteral("ECID"), 25, gbout_);
  euf_ = box(QStringLiteral("EUF"), 2, gbout_);
  euf_->setMaximumWidth(50);
  eobs_ = box(QStringLiteral("EOBS"), 30, gbout_);
  esit_ = box(QStringLiteral("ESIT"), 1, gbout_);
  esit_->setMaximumWidth(50);
  uxa::core::forceUpperCase(esit_);
  auto* buscar = button(QStringLiteral("fbtn_consulta5B"), QStringLiteral("Buscar"), gbout_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar5A"), QStringLiteral("Cancelar"), gbout_);
  g->addWidget(caption(QStringLiteral("Escola:"), esco_, gbout_), 0, 0);
  g->addWidget(esco_, 0, 1, 1, 3);
  g->addWidget(caption(QStringLiteral("Cidade:"), ecid_, gbout_), 1, 0);
  g->addWidget(ecid_, 1, 1);
  g->addWidget(caption(QStringLiteral("Estado:"), euf_, gbout_), 1, 2);
  g->addWidget(euf_, 1, 3);
  g->addWidget(caption(QStringLiteral("OBS.:"), eobs_, gbout_), 2, 0);
  g->addWidget(eobs_, 2, 1);
  g->addWidget(caption(QStringLiteral("Situação:"), esit_, gbout_), 2, 2);
  g->addWidget(esit_, 2, 3);
  g->addWidget(new QLabel(QStringLiteral("(A, R, T, C, *)"), gbout_), 2, 4);
  g->addWidget(new QLabel(QStringLiteral("Tecle <F8> P/ Observações"), gbout_), 3, 1);
  g->setColumnStretch(1, 1);
  g->addWidget(buscar, 0, 5);
  g->addWidget(cancelar, 1, 5);
  // Set only by user edits, never by showYear's setText, so yearEntry can tell a typed situation
  // from the one shown.
  connect(esit_, &QLineEdit::textEdited, this, [this] { situationTyped_ = true; });
  connect(buscar, &QToolButton::clicked, this, &Tentra_his2::confirm);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_his2::cancelYear);
}

void Tentra_his2::buildGradesPanel() {
  gbnot_ = new QGroupBox(this);
  gbnot_->setObjectName(QStringLiteral("GBNOT"));
  auto* v = new QVBoxLayout(gbnot_);
  grid_ = new uxa::core::EntryGrid({}, gradeColumns(), gbnot_);
  grid_->setObjectName(QStringLiteral("StG1"));
  setGradeRules(grid_);
  // As a child of the viewport the picker scrolls with the cells that placePicker lays it over.
  cbmat_ = new QComboBox(grid_->viewport());
  cbmat_->setObjectName(QStringLiteral("cbmat"));
  cbmat_->setProperty("uxaOwnEnter", true);
  cbmat_->hide();
  // Rows are as tall as the picker, so it covers a name cell without being clipped.
  grid_->verticalHeader()->setDefaultSectionSize(cbmat_->sizeHint().height());
  v->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = button(QStringLiteral("fbtn_gravar5B"), QStringLiteral("Cadastrar"), gbnot_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar5c"), QStringLiteral("Cancelar"), gbnot_);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  v->addLayout(buttons);
  connect(grid_, &QTableWidget::currentCellChanged, this, [this] { placePicker(); });
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    // Cells written by the code are skipped, or codeTyped's own write to the code cell would call
    // it again.
    if (!fillingGrid_ && item->column() == kCode) codeTyped(item->row());
  });
  connect(cbmat_, QOverload<int>::of(&QComboBox::activated), this, &Tentra_his2::pickSubject);
  connect(gravar, &QToolButton::clicked, this, &Tentra_his2::saveGrades);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_his2::cancelGrades);
}

void Tentra_his2::buildRemarkPanel() {
  auto* panel = new QFrame(this);
  panel->setFrameShape(QFrame::Panel);
  panel->setObjectName(QStringLiteral("Pmem"));
  pmem_ = panel;
  auto* v = new QVBoxLayout(pmem_);
  v->addWidget(new QLabel(QStringLiteral("Observações"), pmem_));
  memo_ = new QPlainTextEdit(pmem_);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  v->addWidget(memo_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = button(QStringLiteral("fbtn_gravar5"), QStringLiteral("Cadastrar"), pmem_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar5B"), QStringLiteral("Cancelar"), pmem_);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  v->addLayout(buttons);
  connect(gravar, &QToolButton::clicked, this, &Tentra_his2::saveRemark);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_his2::cancelRemark);
}

bool Tentra_his2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (watched == eobs_ && key->key() == Qt::Key_F8) {
      openRemark();
      // Returning true consumes the key, so F8 and Enter go no further.
      return true;
    }
    if (watched == cbmat_ && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      pickSubject(cbmat_->currentIndex());
      return true;
    }
  } else if (event->type() == QEvent::FocusOut) {
    if (watched == mkrgm_) {
      // The number shows in its five-digit form, unless it asks for the look-up.
      const QString t = mkrgm_->text().trimmed();
      // A number is turned into its five-digit form by formataRgm; text that is not a whole number
      // is left as typed.
      if (t != QLatin1String("0") && uxa::core::parseInteger(t)) mkrgm_->setText(formataRgm(t));
    } else if (watched == mkano_ && mkano_->text().trimmed().isEmpty()) {
      // An empty year becomes "0" when the box is left.
      mkano_->setText(QStringLiteral("0"));
    }
  }
  return ProgramForm::eventFilter(watched, event);
}

// --- student entry -----------------------------------------------------------

bool Tentra_his2::readPupil(const QString& rgm) {
  QString error;
  Transcript t;
  // Read into a local so that transcript_ keeps the previous pupil when the read fails.
  if (!readTranscript(scope(), rgm, &t, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  transcript_ = t;
  return true;
}

void Tentra_his2::enterStudent() {
  // Year and série are cleared, so nothing of the previous pupil is kept for the new one.
  mkano_->clear();
  cbser_->setCurrentIndex(-1);
  cbser_->setEditText(QString());
  if (mkrgm_->text().trimmed() == QLatin1String("0")) {
    // "OK" in the look-up brings the chosen number into MKRGM.
    QPointer<uxa::core::PupilNameLookup> look = new uxa::core::PupilNameLookup(scope(), this);
    look->setObjectName(QStringLiteral("Frm_CON_ALUNO_his"));
    look->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    look->setAttribute(Qt::WA_DeleteOnClose);
    runModal(look);
    if (look) {
      if (!look->picked().isEmpty()) mkrgm_->setText(look->picked());
      delete look.data();
    }
  }
  // After a cancelled look-up the box still holds "0", and it is formatted and read like any other
  // number.
  const QString rgm = formataRgm(mkrgm_->text());
  ownSchool_ = false;
  mkano_->setEnabled(true);
  cbser_->setEnabled(true);
  mkrgm_->setText(rgm);
  if (!readPupil(rgm)) return;
  // An unknown number clears the name and leaves focus in the RGM box, so the year cannot be
  // reached.
  if (!transcript_.registered) {
    lnome_->clear();
    showError(unknownStudentMessage());
    mkrgm_->setFocus(Qt::OtherFocusReason);
    mkrgm_->selectAll();
    return;
  }
  lnome_->setText(transcript_.name);
  mkano_->setFocus(Qt::OtherFocusReason);
}

// The série of the year typed: the pupil's enrolment of that year here, else
// his transcript row of it; nothing otherwise.
void Tentra_his2::proposeSerie() {
  const QString year = mkano_->text().trimmed();
  // transcript_ is used only when it belongs to the number now in the box; a number typed without
  // Enter proposes no série.
  QString serie = transcript_.rgm == formataRgm(mkrgm_->text()) ? transcript_.enrolledSerie(year) : QString();
  if (serie.isEmpty() && transcript_.rgm == formataRgm(mkrgm_->text()))
    if (const TranscriptYear* y = transcript_.firstYearRow(year)) serie = y->serie;
  cbser_->setEditText(serie);
}

void Tentra_his2::consult() {
  ownSchool_ = false;
  // checkYearHeader checks the number, year and série together; only the unknown-student message
  // also clears the name.
  const QString message = checkYearHeader(scope(), mkrgm_->text(), mkano_->text(), cbser_->currentText());
  if (!message.isEmpty()) {
    if (message == unknownStudentMessage()) lnome_->clear();
    showError(message);
    mkrgm_->setFocus(Qt::OtherFocusReason);
    return;
  }
  if (!readPupil(mkrgm_->text())) return;
  lnome_->setText(transcript_.name);
  showYear();
}

void Tentra_his2::showYear() {
  const QString year = mkano_->text().trimmed();
  const QString serie = cbser_->currentText().trimmed().toUpper();
  // Exact year and série first, else the year's first row, whose série then replaces the one
  // typed.
  const TranscriptYear* row = transcript_.yearRow(year, serie);
  if (!row) row = transcript_.firstYearRow(year);
  if (row) {
    cbser_->setEditText(row->serie);
    // For the school's own row, school, city and state show the school place instead of what the
    // row holds.
    ownSchool_ = row->ownSchool();
    esco_->setText(ownSchool_ ? place_.name : row->school);
    ecid_->setText(ownSchool_ ? place_.city : row->city);
    euf_->setText(ownSchool_ ? place_.state : row->state);
    eobs_->setText(row->remark);
    esit_->setText(row->situation);
  } else {
    const QString enrolled = transcript_.enrolledSerie(year);
    bool enrolledHere = false;
    // Any enrolment of the year marks it as this school's, even when enrolledSerie gives no série.
    for (const Enrolment& e : transcript_.enrolments) enrolledHere = enrolledHere || e.year == year;
    if (enrolledHere) {
      ownSchool_ = true;
      if (!enrolled.trimmed().isEmpty()) cbser_->setEditText(enrolled);
    }
    for (QLineEdit* e : {esco_, ecid_, euf_, eobs_, esit_}) e->clear();
  }
  // The snapshot feeds yearEntry's read values and hasUnsavedChanges.
  yearShown_ = yearTexts();
  situationTyped_ = false;
  gbcab_->setEnabled(false);
  gbout_->setEnabled(true);
  gbout_->show();
  esco_->setFocus(Qt::OtherFocusReason);
}

YearEntry Tentra_his2::yearEntry() const {
  YearEntry e;
  e.rgm = mkrgm_->text();
  e.year = mkano_->text();
  e.serie = cbser_->currentText();
  e.ownSchool = ownSchool_;
  e.school = esco_->text();
  e.city = ecid_->text();
  e.state = euf_->text();
  e.remark = eobs_->text();
  e.situation = esit_->text();
  // yearShown_ has five texts only after showYear; once backToStudentEntry clears it, the read
  // values stay empty.
  if (yearShown_.size() == 5) {
    e.readSchool = yearShown_[0];
    e.readCity = yearShown_[1];
    e.readState = yearShown_[2];
    e.readRemark = yearShown_[3];
    // A letter typed over the one shown, the same one included, is saved
    // as typed.
    if (!situationTyped_) e.readSituation = yearShown_[4];
  }
  return e;
}

QStringList Tentra_his2::yearTexts() const {
  return {esco_->text(), ecid_->text(), euf_->text(), eobs_->text(), esit_->text()};
}

// --- the year row ------------------------------------------------------------

void Tentra_his2::confirm() {
  // Computed before the save, because readPupil below replaces transcript_ with the saved state.
  const bool isNew = transcript_.yearRow(mkano_->text().trimmed(), cbser_->currentText().trimmed().toUpper()) == nullptr;
  const TranscriptSaveResult r = confirmYear(scope(), yearEntry());
  if (!r.ok()) {
    showError(r.message);
    return;
  }
  if (r.outcome == TranscriptSaveResult::Outcome::Deleted) {
    // A deleted year takes no grades.
    readPupil(mkrgm_->text());
    yearShown_ = yearTexts();
    situationTyped_ = false;
    backToStudentEntry();
    return;
  }
  // A new row was written with every box; an existing one only with its school.
  if (isNew) {
    yearShown_ = yearTexts();
    situationTyped_ = false;
  } else {
    // Only the school is marked as saved here, so the other boxes' edits still count as unsaved
    // changes.
    yearShown_[0] = esco_->text();
  }
  if (!readPupil(mkrgm_->text())) return;
  gbout_->setEnabled(false);
  loadGrid();
  gbnot_->show();
  grid_->setFocus(Qt::OtherFocusReason);
  // With loaded grades the cursor starts on the first grade; otherwise it starts on the first new
  // row's code.
  grid_->setCurrentCell(0, totalNotas_ > 0 ? kGrade : kCode);
}

void Tentra_his2::cancelYear() {
  if (!mayDropChanges()) return;
  backToStudentEntry();
}

void Tentra_his2::backToStudentEntry() {
  cbmat_->hide();
  pmem_->hide();
  gbnot_->hide();
  gbout_->hide();
  gbout_->setEnabled(true);
  gbcab_->setEnabled(true);
  // With yearShown_ empty, hasUnsavedChanges and yearEntry no longer compare against the year just
  // left.
  yearShown_.clear();
  mkrgm_->setFocus(Qt::OtherFocusReason);
}

// --- the grades ----------------------------------------------------------------

const Subject* Tentra_his2::subject(const QString& code) const {
  for (const Subject& s : subjects_)
    if (s.code == code) return &s;
  return nullptr;
}

void Tentra_his2::loadGrid() {
  const QList<TranscriptGrade> grades =
      transcript_.gradesOf(mkano_->text().trimmed(), cbser_->currentText().trimmed().toUpper());
  // Rows below totalNotas_ are loaded grades; rows from it on are new, and codeTyped, placePicker
  // and gradeRows treat the two kinds differently.
  totalNotas_ = int(grades.size());
  const int base = grades.isEmpty() ? kRowsEmpty : kRowsWithGrades;
  // Every grade of the série is shown, with room for more.
  const int count = totalNotas_ < base ? base : totalNotas_ + 5;
  // The concept of an empty row is a dash when the série has no grades, and a space otherwise.
  const QString blankConcept = grades.isEmpty() ? kDash : QStringLiteral(" ");
  QList<uxa::core::GridRow> rows;
  for (int r = 0; r < count; ++r) {
    uxa::core::GridRow row{QString::number(r + 1), {}, true, {kDash, kDash, kDash, blankConcept, kDash}, QString()};
    if (r < totalNotas_) {
      const TranscriptGrade& g = grades[r];
      const Subject* s = subject(g.subject);
      row.values = {g.subject, s ? s->label() : kDash,
                    g.storedGrade ? uxa::core::formatNumber(*g.storedGrade, u"#0.0") : QString(), g.concept,
                    g.storedWorkload ? QString::number(*g.storedWorkload) : QString()};
      // A loaded grade keeps its subject; a new row takes it by code or from the picker.
      row.locked = {kCode};
    }
    rows << row;
  }
  // setRows emits itemChanged for every cell, and the flag keeps codeTyped out of it.
  fillingGrid_ = true;
  grid_->setMaxRows(count);
  grid_->setRows(rows);
  fillingGrid_ = false;
}

// The rows to save, their cells read as they leave the grid: the rows with a
// subject code and something typed since the grid was read (every cell of a
// row read without a grade counts as typed); false after the message refusing
// the first bad cell.
bool Tentra_his2::gradeRows(QList<GradeEntry>* out) const {
  for (int r = 0; r < grid_->rowCountLoaded(); ++r) {
    const auto code = uxa::core::parseInteger(grid_->value(r, kCode));
    // Rows without a positive code (blank, dash or "0") are not saved.
    if (!code || *code < 1) continue;
    GradeEntry row;
    row.row = r + 1;
    row.code = grid_->value(r, kCode);
    // A loaded row is saved only when its grade, concept or workload changed; every new row with a
    // code is read.
    if (r < totalNotas_) {
      const QList<int> typed = grid_->changedColumns(r);
      row.gradeTyped = typed.contains(kGrade);
      row.conceptTyped = typed.contains(kConcept);
      row.workloadTyped = typed.contains(kWorkload);
      if (!row.gradeTyped && !row.conceptTyped && !row.workloadTyped) continue;
    }
    QString message;
    if (!readGradeEntry(grid_->value(r, kGrade), grid_->value(r, kConcept), grid_->value(r, kWorkload), &row,
                        &message)) {
      showError(message);
      return false;
    }
    *out << row;
  }
  return true;
}

// The picker lies over the name cell of a row that has no loaded grade.
void Tentra_his2::placePicker() {
  const int row = grid_->currentRow();
  // Hidden unless the cursor is on the name cell of a new row while the grid is shown.
  if (grid_->currentColumn() != kName || row < totalNotas_ || row < 0 || gbnot_->isHidden()) {
    cbmat_->hide();
    return;
  }
  const QRect cell = grid_->visualRect(grid_->model()->index(row, kName));
  // adjusted(1, 1, 1, 1) moves the cell rectangle one pixel right and down, keeping its size.
  cbmat_->setGeometry(cell.adjusted(1, 1, 1, 1));
  const QString code = grid_->value(row, kCode).trimmed();
  int index = -1;
  // -1 when the code names no subject, so the picker shows nothing chosen.
  for (int i = 0; i < subjects_.size(); ++i)
    if (subjects_[i].code == code) index = i;
  cbmat_->setCurrentIndex(index);
  cbmat_->show();
  cbmat_->raise();
  cbmat_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::pickSubject(int index) {
  const int row = grid_->currentRow();
  cbmat_->hide();
  grid_->setFocus(Qt::OtherFocusReason);
  // Without a current row the picker is only hidden and nothing is written.
  if (row < 0) return;
  if (index >= 0 && index < subjects_.size()) {
    // For an entry "HISTORIA - 012" the code is "012" and the name is "HISTORIA".
    const QString item = cbmat_->itemText(index);
    const QString code = item.right(3);
    const auto n = uxa::core::parseInteger(code);
    fillingGrid_ = true;
    if (!n) grid_->setValue(row, kCode, kDash);
    else if (*n >= 1 && *n <= 998) grid_->setValue(row, kCode, code);
    grid_->setValue(row, kName, item.left(item.size() - 6));
    fillingGrid_ = false;
  }
  // After a pick the cursor goes on to the row's grade.
  grid_->setCurrentCell(row, kGrade);
}

// A code typed in a new row is written with three digits and names its
// subject; an unknown code is taken back.
void Tentra_his2::codeTyped(int row) {
  // Only new rows: a loaded row's code is locked.
  if (row < totalNotas_ || row >= grid_->rowCountLoaded()) return;
  const QString typed = grid_->value(row, kCode).trimmed();
  fillingGrid_ = true;
  if (isBlankCell(typed) || typed == QLatin1String("0")) {
    grid_->setValue(row, kName, kDash);
  } else {
    // Padded to three digits, so a typed "7" is looked up as "007".
    const QString three = uxa::core::formatNumber(uxa::core::parseInteger(typed, 0), u"000");
    const Subject* s = subject(three);
    // An unknown code puts dashes in both cells, so gradeRows skips the row unless a code is typed
    // again.
    grid_->setValue(row, kCode, s ? three : kDash);
    grid_->setValue(row, kName, s ? s->label() : kDash);
    if (!s) showError(uxa::core::invalidChoiceMessage(QStringLiteral("Cod.Discipl."), typed));
  }
  fillingGrid_ = false;
}

void Tentra_his2::saveGrades() {
  // When the cell being edited is not accepted, nothing is read or saved.
  if (!grid_->acceptEditing()) return;
  QList<GradeEntry> rows;
  if (!gradeRows(&rows)) return;  // nothing is written: the grid keeps every value typed
  // The year's entry goes with the rows, so the save knows the year and série the grades belong
  // to.
  const TranscriptSaveResult r = saveYearGrades(scope(), yearEntry(), rows);
  if (!r.ok()) {
    // Nothing was written: the grid keeps every value typed.
    showError(r.message);
    return;
  }
  // Read again so the next showYear and loadGrid show the grades just saved.
  readPupil(mkrgm_->text());
  backToStudentEntry();
  uxa::showInfo(savedMessage());
}

void Tentra_his2::cancelGrades() {
  if (!mayDropChanges()) return;
  backToStudentEntry();
}

// --- the remark of the level ---------------------------------------------------

void Tentra_his2::openRemark() {
  // F8 works only while the year panel is shown and editable, not while the grid is open.
  if (gbout_->isHidden() || !gbout_->isEnabled()) return;
  remarkLevel_ = remarkLevel(cbser_->currentText());
  // Read again so the memo shows the remark as stored now.
  readPupil(mkrgm_->text());
  remarkShown_ = transcript_.remark(remarkLevel_);
  memo_->setPlainText(QString(remarkShown_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  // The baseline is taken back from the memo, so cancelRemark compares it with text in the memo's
  // own form.
  remarkShown_ = memo_->toPlainText();
  gbout_->setEnabled(false);
  pmem_->show();
  memo_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::saveRemark() {
  QString text = memo_->toPlainText();
  // The memo works with "\n" and the stored remark with "\r\n", so line ends are turned back
  // before saving.
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const TranscriptSaveResult r = uxa::transcripts::saveRemark(scope(), mkrgm_->text(), remarkLevel_, text);
  if (!r.ok()) {
    showError(r.message);
    return;
  }
  readPupil(mkrgm_->text());
  // The saved text becomes the new baseline, so a later cancel asks nothing.
  remarkShown_ = memo_->toPlainText();
  pmem_->hide();
  gbout_->setEnabled(true);
  eobs_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::cancelRemark() {
  // The question is asked only when the text differs from the one shown.
  if (memo_->toPlainText() != remarkShown_ && !uxa::askYesNo(uxa::core::unsavedChangesQuestion())) return;
  pmem_->hide();
  gbout_->setEnabled(true);
  eobs_->setFocus(Qt::OtherFocusReason);
}

// Only visible panels count: the open remark, the open grid, then the year boxes against
// yearShown_.
bool Tentra_his2::hasUnsavedChanges() const {
  if (!pmem_->isHidden() && memo_->toPlainText() != remarkShown_) return true;
  if (!gbnot_->isHidden() && grid_->hasChanges()) return true;
  return !gbout_->isHidden() && yearTexts() != yearShown_;
}

// ---------------------------------------------------------------------------

void registerTranscriptEntryForms() {
  // Registered under the class name and the object name, with a factory that builds the form for
  // the caller's scope.
  uxa::core::FormRegistry::instance().add(
      QStringLiteral("Tentra_his2"), QStringLiteral("entra_his2"),
      [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_his2(scope, owner); });
}

}  // namespace uxa::transcripts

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
#include "core/forms/pupillookup.h"
#include "core/forms/typinggrid.h"
#include "core/numbers.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"

namespace uxa::transcripts {

namespace {

enum Column { kCode = 0, kName = 1, kGrade = 2, kConcept = 3, kWorkload = 4 };
constexpr int kColumns = 5;
// Rows of an empty grid and of a grid with grades.
constexpr int kRowsEmpty = 14;
constexpr int kRowsWithGrades = 28;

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

// What a cell of each column accepts; the typed text is kept as it is.
uxa::core::CellCheck checkCellText(int column, int row, const QString& text) {
  const QString place = gridRowPlace(row);
  QString message;
  switch (column) {
    case kCode:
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
  return {message.isEmpty(), text, message};
}

}  // namespace

// The grade grid: typed cell by cell, Enter moving on as Tab; each cell's
// text checked as its column reads it when it is left by Enter or Tab.
class YearGradeGrid : public uxa::core::TypingGrid {
 public:
  explicit YearGradeGrid(QWidget* parent) : TypingGrid(parent) {}
};

namespace {

class GradeCellDelegate : public uxa::core::TypingDelegate {
 public:
  using TypingDelegate::TypingDelegate;

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QWidget* editor = TypingDelegate::createEditor(parent, option, index);
    static const int lengths[kColumns] = {3, 60, 4, 4, 6};
    static_cast<QLineEdit*>(editor)->setMaxLength(lengths[index.column()]);
    return editor;
  }

  // Whether a cell is being typed into with a text other than its own.
  bool typing() const { return open_ && open_->text() != openIndex_.data(Qt::EditRole).toString(); }
  // Checks the cell being typed into, if any; false after its message.
  bool commitOpen() {
    if (!open_) return true;
    if (!accept(open_, openIndex_)) return false;
    emit commitData(open_);
    return true;
  }

 protected:
  uxa::core::CellCheck checkTyped(const QModelIndex& index, const QString& text) const override {
    return checkCellText(index.column(), index.row() + 1, text);
  }
};

GradeCellDelegate* delegateOf(const YearGradeGrid* grid) {
  return static_cast<GradeCellDelegate*>(grid->itemDelegate());
}

}  // namespace

// ---------------------------------------------------------------------------

Tentra_his2::Tentra_his2(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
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
  gbout_->hide();
  gbnot_->hide();
  pmem_->hide();

  QString error;
  QStringList series;
  if (!readSubjects(this->scope(), &subjects_, false, &error) || !readSchoolPlace(this->scope(), &place_, &error) ||
      !readUnitSeries(this->scope(), &series, &error))
    showError(error);
  cbser_->addItems(series);
  cbser_->setCurrentIndex(-1);
  for (const Subject& s : subjects_) cbmat_->addItem(s.name + QStringLiteral(" - ") + s.code);
  cbmat_->setCurrentIndex(-1);

  new uxa::core::KeyNavigator(this);
  uxa::core::onEnter(mkrgm_, [this] { enterStudent(); });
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
  connect(buscar, &QToolButton::clicked, this, &Tentra_his2::confirm);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_his2::cancelYear);
}

void Tentra_his2::buildGradesPanel() {
  gbnot_ = new QGroupBox(this);
  gbnot_->setObjectName(QStringLiteral("GBNOT"));
  auto* v = new QVBoxLayout(gbnot_);
  grid_ = new YearGradeGrid(gbnot_);
  grid_->setObjectName(QStringLiteral("StG1"));
  grid_->setColumnCount(kColumns);
  grid_->setHorizontalHeaderLabels({QStringLiteral("Cod.Discipl."), QStringLiteral("Disciplina"), QStringLiteral("Nota"),
                                    QStringLiteral("Conceito"), QStringLiteral("Carga. hor.")});
  // The layout's widths, widened where a heading or a subject's name would be cut.
  const int widths[kColumns] = {64, 266, 64, 64, 64};
  for (int c = 0; c < kColumns; ++c) grid_->setColumnWidth(c, widths[c]);
  uxa::core::fitColumnsToContents(grid_);
  grid_->verticalHeader()->hide();
  grid_->setItemDelegate(new GradeCellDelegate(grid_));
  grid_->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                         QAbstractItemView::EditKeyPressed);
  cbmat_ = new QComboBox(grid_->viewport());
  cbmat_->setObjectName(QStringLiteral("cbmat"));
  cbmat_->setProperty("uxaOwnEnter", true);
  cbmat_->hide();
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
      if (t != QLatin1String("0") && uxa::core::parseInteger(t)) mkrgm_->setText(formataRgm(t));
    } else if (watched == mkano_ && mkano_->text().trimmed().isEmpty()) {
      mkano_->setText(QStringLiteral("0"));
    }
  }
  return ProgramForm::eventFilter(watched, event);
}

// --- student entry -----------------------------------------------------------

bool Tentra_his2::readPupil(const QString& rgm) {
  QString error;
  Transcript t;
  if (!readTranscript(scope(), rgm, &t, &error)) {
    showError(error);
    return false;
  }
  transcript_ = t;
  return true;
}

void Tentra_his2::enterStudent() {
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
  const QString rgm = formataRgm(mkrgm_->text());
  ownSchool_ = false;
  mkano_->setEnabled(true);
  cbser_->setEnabled(true);
  mkrgm_->setText(rgm);
  if (!readPupil(rgm)) return;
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
  QString serie = transcript_.rgm == formataRgm(mkrgm_->text()) ? transcript_.enrolledSerie(year) : QString();
  if (serie.isEmpty() && transcript_.rgm == formataRgm(mkrgm_->text()))
    if (const TranscriptYear* y = transcript_.firstYearRow(year)) serie = y->serie;
  cbser_->setEditText(serie);
}

void Tentra_his2::consult() {
  ownSchool_ = false;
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
  const TranscriptYear* row = transcript_.yearRow(year, serie);
  if (!row) row = transcript_.firstYearRow(year);
  if (row) {
    cbser_->setEditText(row->serie);
    ownSchool_ = row->ownSchool();
    esco_->setText(ownSchool_ ? place_.name : row->school);
    ecid_->setText(ownSchool_ ? place_.city : row->city);
    euf_->setText(ownSchool_ ? place_.state : row->state);
    eobs_->setText(row->remark);
    esit_->setText(row->situation);
  } else {
    const QString enrolled = transcript_.enrolledSerie(year);
    bool enrolledHere = false;
    for (const Enrolment& e : transcript_.enrolments) enrolledHere = enrolledHere || e.year == year;
    if (enrolledHere) {
      ownSchool_ = true;
      if (!enrolled.trimmed().isEmpty()) cbser_->setEditText(enrolled);
    }
    for (QLineEdit* e : {esco_, ecid_, euf_, eobs_, esit_}) e->clear();
  }
  yearShown_ = yearTexts();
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
  if (yearShown_.size() == 5) {
    e.readSchool = yearShown_[0];
    e.readCity = yearShown_[1];
    e.readState = yearShown_[2];
    e.readRemark = yearShown_[3];
    e.readSituation = yearShown_[4];
  }
  return e;
}

QStringList Tentra_his2::yearTexts() const {
  return {esco_->text(), ecid_->text(), euf_->text(), eobs_->text(), esit_->text()};
}

// --- the year row ------------------------------------------------------------

void Tentra_his2::confirm() {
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
    backToStudentEntry();
    return;
  }
  // A new row was written with every box; an existing one only with its school.
  if (isNew) yearShown_ = yearTexts();
  else yearShown_[0] = esco_->text();
  if (!readPupil(mkrgm_->text())) return;
  gbout_->setEnabled(false);
  loadGrid();
  gbnot_->show();
  grid_->setFocus(Qt::OtherFocusReason);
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
  yearShown_.clear();
  gridShown_.clear();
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
  totalNotas_ = int(grades.size());
  const int base = grades.isEmpty() ? kRowsEmpty : kRowsWithGrades;
  // Every grade of the série is shown, with room for more.
  const int rows = totalNotas_ < base ? base : totalNotas_ + 5;
  fillingGrid_ = true;
  grid_->clearContents();
  grid_->setRowCount(rows);
  const QString blankConcept = grades.isEmpty() ? kDash : QStringLiteral(" ");
  for (int r = 0; r < rows; ++r) {
    QStringList cells{kDash, kDash, kDash, blankConcept, kDash};
    if (r < totalNotas_) {
      const TranscriptGrade& g = grades[r];
      const Subject* s = subject(g.subject);
      cells = {g.subject, s ? s->label() : kDash,
               g.storedGrade ? uxa::core::formatNumber(*g.storedGrade, u"#0.0") : QString(), g.concept,
               g.storedWorkload ? QString::number(*g.storedWorkload) : QString()};
    }
    for (int c = 0; c < kColumns; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      // A loaded grade keeps its subject; a new row takes it by code or from the picker.
      if ((c == kCode || c == kName) && r < totalNotas_) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      if (c == kName) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
      grid_->setItem(r, c, item);
    }
  }
  fillingGrid_ = false;
  uxa::core::fitColumnsNow(grid_);
  gridShown_ = gridTexts();
}

QStringList Tentra_his2::gridTexts() const {
  QStringList out;
  for (int r = 0; r < grid_->rowCount(); ++r)
    for (int c = 0; c < kColumns; ++c) out << (grid_->item(r, c) ? grid_->item(r, c)->text() : QString());
  return out;
}

QList<GradeEntry> Tentra_his2::gradeRows() const {
  QList<GradeEntry> out;
  for (int r = 0; r < grid_->rowCount(); ++r) {
    auto text = [&](int c) { return grid_->item(r, c) ? grid_->item(r, c)->text() : QString(); };
    GradeEntry row{r + 1, text(kCode), text(kGrade), text(kConcept), text(kWorkload)};
    // A row loaded with a grade saves only the cells typed since.
    if (r < totalNotas_ && (r + 1) * kColumns <= gridShown_.size()) {
      row.readGrade = gridShown_[r * kColumns + kGrade];
      row.readConcept = gridShown_[r * kColumns + kConcept];
      row.readWorkload = gridShown_[r * kColumns + kWorkload];
    }
    out << row;
  }
  return out;
}

// The picker lies over the name cell of a row that has no loaded grade.
void Tentra_his2::placePicker() {
  const int row = grid_->currentRow();
  if (grid_->currentColumn() != kName || row < totalNotas_ || row < 0 || gbnot_->isHidden()) {
    cbmat_->hide();
    return;
  }
  const QRect cell = grid_->visualRect(grid_->model()->index(row, kName));
  cbmat_->setGeometry(cell.adjusted(1, 1, 1, 1));
  const QString code = grid_->item(row, kCode)->text().trimmed();
  int index = -1;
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
  if (row < 0) return;
  if (index >= 0 && index < subjects_.size()) {
    const QString item = cbmat_->itemText(index);
    const QString code = item.right(3);
    const auto n = uxa::core::parseInteger(code);
    fillingGrid_ = true;
    if (!n) grid_->item(row, kCode)->setText(kDash);
    else if (*n >= 1 && *n <= 998) grid_->item(row, kCode)->setText(code);
    grid_->item(row, kName)->setText(item.left(item.size() - 6));
    fillingGrid_ = false;
  }
  grid_->setCurrentCell(row, kGrade);
}

// A code typed in a new row is written with three digits and names its
// subject; an unknown code is taken back.
void Tentra_his2::codeTyped(int row) {
  if (row < totalNotas_) return;
  QTableWidgetItem* code = grid_->item(row, kCode);
  QTableWidgetItem* name = grid_->item(row, kName);
  if (!code || !name) return;
  const QString typed = code->text().trimmed();
  fillingGrid_ = true;
  if (isBlankCell(typed) || typed == QLatin1String("0")) {
    name->setText(kDash);
  } else {
    const QString three = uxa::core::formatNumber(uxa::core::parseInteger(typed, 0), u"000");
    const Subject* s = subject(three);
    code->setText(s ? three : kDash);
    name->setText(s ? s->label() : kDash);
    if (!s) showError(uxa::core::invalidChoiceMessage(QStringLiteral("Cod.Discipl."), typed));
  }
  fillingGrid_ = false;
}

void Tentra_his2::saveGrades() {
  if (!delegateOf(grid_)->commitOpen()) return;
  const TranscriptSaveResult r = saveYearGrades(scope(), yearEntry(), gradeRows());
  if (!r.ok()) {
    // Nothing was written: the grid keeps every value typed.
    showError(r.message);
    return;
  }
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
  if (gbout_->isHidden() || !gbout_->isEnabled()) return;
  remarkLevel_ = remarkLevel(cbser_->currentText());
  readPupil(mkrgm_->text());
  remarkShown_ = transcript_.remark(remarkLevel_);
  memo_->setPlainText(QString(remarkShown_).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  remarkShown_ = memo_->toPlainText();
  gbout_->setEnabled(false);
  pmem_->show();
  memo_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::saveRemark() {
  QString text = memo_->toPlainText();
  text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  const TranscriptSaveResult r = uxa::transcripts::saveRemark(scope(), mkrgm_->text(), remarkLevel_, text);
  if (!r.ok()) {
    showError(r.message);
    return;
  }
  readPupil(mkrgm_->text());
  remarkShown_ = memo_->toPlainText();
  pmem_->hide();
  gbout_->setEnabled(true);
  eobs_->setFocus(Qt::OtherFocusReason);
}

void Tentra_his2::cancelRemark() {
  if (memo_->toPlainText() != remarkShown_ && !uxa::askYesNo(uxa::core::unsavedChangesQuestion())) return;
  pmem_->hide();
  gbout_->setEnabled(true);
  eobs_->setFocus(Qt::OtherFocusReason);
}

bool Tentra_his2::hasUnsavedChanges() const {
  if (!pmem_->isHidden() && memo_->toPlainText() != remarkShown_) return true;
  if (!gbnot_->isHidden() && (delegateOf(grid_)->typing() || gridTexts() != gridShown_)) return true;
  return !gbout_->isHidden() && yearTexts() != yearShown_;
}

// ---------------------------------------------------------------------------

void registerTranscriptEntryForms() {
  uxa::core::FormRegistry::instance().add(
      QStringLiteral("Tentra_his2"), QStringLiteral("entra_his2"),
      [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_his2(scope, owner); });
}

}  // namespace uxa::transcripts

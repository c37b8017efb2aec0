#include "academic/gradeentryforms.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHash>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "academic/grademove.h"
#include "academic/studentgrades.h"
#include "core/forms/entrygrid.h"
#include "core/cellchecks.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "core/forms/seriebox.h"
#include "core/numbers.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

using uxa::core::CellCheck;
using uxa::core::CellKind;
using uxa::core::ClassKey;
using uxa::core::Decimal;
using uxa::core::formatNumber;
using uxa::core::GridColumn;
using uxa::core::GridRow;
using uxa::core::Seat;

namespace {

GridColumn gradeColumn(const QString& title, int width = 60) {
  GridColumn c;
  c.title = title;
  c.kind = CellKind::Grade;
  c.max = 100;  // 10,0
  c.width = width;
  return c;
}

GridColumn absencesColumn(const QString& title, int width = 60) {
  GridColumn c;
  c.title = title;
  c.kind = CellKind::Integer;
  c.max = 99;
  c.width = width;
  return c;
}

QComboBox* combo(const QString& name, bool editable, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->setMinimumContentsLength(2);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

bool hasDigit(const QString& text) { return text.contains(QRegularExpression(QStringLiteral("\\d"))); }

bool isEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// The periods of a class grade screen.
QStringList periods(int count) {
  QStringList out;
  for (int i = 1; i <= count; ++i) out << formatNumber(i, u"00");
  return out;
}

// A stored grade as the edits of the class screen show it: "#0.0" of the
// stored value ("-1,0" too), "0,0" for an empty column.
QString storedTenths(const std::optional<Decimal>& stored) {
  return formatNumber(stored.value_or(Decimal()), u"#0.0");
}

// A stored grade as the grid shows it: "-" for a negative value (the typed
// "-"), the value as stored ("10", "0", "7,5"), empty for an empty column.
QString storedCell(const std::optional<Decimal>& stored) {
  if (!stored) return QString();
  if (stored->isNegative()) return QStringLiteral("-");
  return plainNumber(*stored);
}

// A grid grade cell's text as the grid shows it: a number as stored ("10,0"
// is "10"); "-", "T" and an empty cell as they are.
QString shownGrade(const QString& text) {
  const auto value = Decimal::parse(text);
  return value && !value->isNegative() ? plainNumber(*value) : text;
}

// The boxes of a roll on the class screen.
enum ClassBox { kGradeBox = 0, kRecoveryBox = 1, kAbsencesBox = 2 };

// The class screen's value columns, each box named by its letter and the
// roll number ("E7").
QList<GridColumn> classColumns() {
  GridColumn grade = gradeColumn(QStringLiteral("Nota"));
  GridColumn recovery = gradeColumn(QStringLiteral("Rec."));
  GridColumn absences = absencesColumn(QStringLiteral("Falta"), 45);
  grade.objectName = QStringLiteral("E");
  recovery.objectName = QStringLiteral("R");
  absences.objectName = QStringLiteral("F");
  return {grade, recovery, absences};
}

// The row of roll `n` (key "7"), named in messages as "Nº 07".
GridRow classRow(int n, const QString& name, bool enabled, const QStringList& values) {
  const QString roll = formatNumber(n, u"00");
  return GridRow{QString::number(n), {roll, name}, enabled, values, uxa::core::rollLabel(roll)};
}

// Rolls 1 to `count`, none with a pupil: no grade and no absence, closed.
QList<GridRow> emptyRows(int count) {
  QList<GridRow> rows;
  for (int n = 1; n <= count; ++n)
    rows << classRow(n, QString(), false, {QStringLiteral("0,0"), QStringLiteral("0,0"), QStringLiteral("0")});
  return rows;
}

// Warns of each roll number two enrolments of the year share: its row is
// shown with only the grades that name the pupil listed, and takes none.
void warnSharedSeatsOf(const uxa::core::Scope& scope, const ClassGrades& grades) {
  SharedSeats shared;
  for (const SeatRow& seat : grades.seats)
    if (grades.shared(seat.chamada)) shared[Seat::normalRoll(seat.chamada)] << seat.rgm;
  warnSharedSeats(scope, grades.classKey, shared);
}

}  // namespace

// ---------------------------------------------------------------------------
// The boxes of the class screen

// Keeps the class screen's rules over the boxes of its grid, before the
// grid's own walk from box to box: a box is checked as a cell of its column
// when it is left by Enter, Tab or a click, and shows the grade as read; a
// text unchanged since the load stands as it is. A refused text gets its
// message naming the roll and keeps the focus; one without a digit gets back
// the text the box had when entered. "." is typed as ",".
class CheckedBoxes : public QObject {
 public:
  explicit CheckedBoxes(uxa::core::EntryGrid* grid) : QObject(grid), grid_(grid) {
    // Every value cell is a box: the grid opens no editor of its own and
    // hands the focus it gets to a box.
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->installEventFilter(this);
  }

  // Lets go of the boxes before the grid drops them.
  void forget() {
    for (auto at = boxes_.cbegin(); at != boxes_.cend(); ++at) at.key()->removeEventFilter(this);
    boxes_.clear();
  }

  // Takes the boxes of the rows shown, their texts as loaded.
  void watch(const QList<int>& lengths) {
    forget();
    for (int r = 0; r < grid_->rowCountLoaded(); ++r)
      for (int c = 0; c < grid_->columns().size(); ++c)
        if (QLineEdit* box = grid_->box(r, c)) {
          box->setAlignment(Qt::AlignRight);
          box->setMaxLength(lengths.value(c, 5));
          box->installEventFilter(this);
          boxes_.insert(box, {r, c, box->text(), box->text()});
        }
  }

  // Takes the text of `box` as typed: true when it stands; otherwise its
  // message is shown.
  bool commit(QLineEdit* box) {
    const auto at = boxes_.find(box);
    if (at == boxes_.end() || box->text() == at->loaded) return true;
    const CellCheck check = grid_->check(at->row, at->column, box->text());
    if (check.ok) {
      box->setText(check.text);
      return true;
    }
    showing_ = true;
    showError(check.message);
    showing_ = false;
    if (!hasDigit(box->text())) box->setText(at->entered);
    return false;
  }

  // Takes every enabled box, row by row: false at the first refused one,
  // which gets the focus.
  bool commitAll() {
    for (int r = 0; r < grid_->rowCountLoaded(); ++r)
      for (int c = 0; c < grid_->columns().size(); ++c) {
        QLineEdit* box = grid_->box(r, c);
        if (box && box->isEnabled() && !commit(box)) {
          box->setFocus(Qt::OtherFocusReason);
          return false;
        }
      }
    return true;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == grid_) {
      if (event->type() == QEvent::FocusIn) focusCurrentBox();
      return false;
    }
    auto* box = static_cast<QLineEdit*>(watched);
    if (!boxes_.contains(box)) return false;
    switch (event->type()) {
      case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->text() == QLatin1String(".")) {
          box->insert(QStringLiteral(","));
          return true;
        }
        const int k = key->key();
        // A refused text keeps the focus; an accepted one moves on as the grid walks.
        if (isEnter(k) || k == Qt::Key_Tab || k == Qt::Key_Backtab) return !commit(box);
        return false;
      }
      case QEvent::FocusIn:
        if (!showing_) boxes_[box].entered = box->text();
        return false;
      case QEvent::FocusOut: {
        // The message box takes the focus for a moment; so does another window.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (showing_ || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) return false;
        // Checked once the focus has settled (and never while the box goes).
        QTimer::singleShot(0, box, [this, box] {
          if (!box->isEnabled() || !box->isVisible() || box->hasFocus()) return;
          if (!commit(box)) box->setFocus(Qt::OtherFocusReason);
        });
        return false;
      }
      default:
        return false;
    }
  }

 private:
  // The box of the current cell, or the first enabled one, takes the focus.
  void focusCurrentBox() {
    QLineEdit* box = grid_->box(grid_->currentRow(), grid_->declaredColumn(grid_->currentColumn()));
    for (int r = 0; r < grid_->rowCountLoaded() && !(box && box->isEnabled()); ++r) box = grid_->box(r, 0);
    if (box && box->isEnabled()) box->setFocus(Qt::TabFocusReason);
  }

  struct Box {
    int row;
    int column;
    QString loaded;
    QString entered;  // the text when the box was entered
  };
  uxa::core::EntryGrid* grid_;
  QHash<QLineEdit*, Box> boxes_;
  bool showing_ = false;
};

// ---------------------------------------------------------------------------
// Tentra_med

Tentra_med::Tentra_med(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("entra_med"));
  setWindowTitle(QStringLiteral("Médias por turma"));
  resize(790, 560);
  auto* layout = new QVBoxLayout(this);

  auto* strip = new QFrame(this);
  strip->setFrameShape(QFrame::StyledPanel);
  buildHeader(strip);
  layout->addWidget(strip);
  buildPage();
  layout->addWidget(pnot_, 1);
  layout->addStretch();

  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(new QLabel(QStringLiteral("Status Geral:"), this));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Lstatus"));
  statusRow->addWidget(status_, 1);
  layout->addLayout(statusRow);

  // The série list of the unit, period "01".
  QString error;
  if (!uxa::core::fillSerieBox(cbser_, this->scope(), uxa::core::SerieBox::TakingGrades, &error))
    showError(uxa::db::errorMessage(QString(), error));
  cbser_->setCurrentIndex(-1);
  cbser_->setEditText(QString());
  cbbim_->setCurrentIndex(0);
  uxa::core::acceptOnlyItems(cbser_);
  uxa::core::acceptOnlyItems(cbtur_);

  new EscapeCloses(this, true);
  enterMovesOn(this, {cbser_, cbtur_, cbbim_});
  cbser_->installEventFilter(this);
  pcab_->installEventFilter(this);
}

void Tentra_med::buildHeader(QWidget* strip) {
  auto* v = new QVBoxLayout(strip);
  auto* title = new QHBoxLayout;
  auto* name = new QLabel(QStringLiteral("MÉDIAS POR TURMA"), strip);
  QFont f = name->font();
  f.setBold(true);
  f.setPointSize(f.pointSize() + 3);
  name->setFont(f);
  nano_ = new QLabel(scope().year, strip);
  nano_->setObjectName(QStringLiteral("nano"));
  nano_->setFont(f);
  title->addWidget(name);
  title->addStretch();
  title->addWidget(nano_);
  v->addLayout(title);

  pcab_ = new QWidget(strip);
  pcab_->setObjectName(QStringLiteral("Pcab"));
  auto* h = new QHBoxLayout(pcab_);
  h->setContentsMargins(0, 0, 0, 0);
  cbser_ = combo(QStringLiteral("CBSER"), true, pcab_);
  cbtur_ = combo(QStringLiteral("CBTUR"), true, pcab_);
  for (char c = 'A'; c <= 'J'; ++c) cbtur_->addItem(QString(QLatin1Char(c)));
  cbtur_->setCurrentIndex(-1);
  cbtur_->setEditText(QString());
  cbbim_ = combo(QStringLiteral("CBBIM"), false, pcab_);
  cbbim_->addItems(periods(6));
  auto* subjects = button(QStringLiteral("FlatButton2"), QStringLiteral("Disciplinas"), pcab_);
  cbmat_ = combo(QStringLiteral("cbmat"), false, pcab_);
  cbmat_->setMinimumWidth(150);
  cbmat_->setEnabled(false);
  consulta_ = button(QStringLiteral("fbtn_consulta1"), QStringLiteral("Consultar"), pcab_);
  consulta_->setEnabled(false);
  auto* leave = button(QStringLiteral("FlatButton1"), QStringLiteral("Sair"), strip);
  h->addWidget(caption(QStringLiteral("Série"), cbser_, pcab_));
  h->addWidget(cbser_);
  h->addWidget(caption(QStringLiteral("Turma"), cbtur_, pcab_));
  h->addWidget(cbtur_);
  h->addWidget(caption(QStringLiteral("Bimestre"), cbbim_, pcab_));
  h->addWidget(cbbim_);
  h->addWidget(subjects);
  h->addWidget(cbmat_, 1);
  h->addWidget(consulta_);
  auto* row = new QHBoxLayout;
  row->addWidget(pcab_, 1);
  row->addWidget(leave);
  v->addLayout(row);

  connect(subjects, &QToolButton::clicked, this, &Tentra_med::loadSubjects);
  connect(consulta_, &QToolButton::clicked, this, &Tentra_med::load);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
}

void Tentra_med::buildPage() {
  pnot_ = new QWidget(this);
  pnot_->setObjectName(QStringLiteral("pnot"));
  auto* v = new QVBoxLayout(pnot_);
  grid_ = new uxa::core::EntryGrid(uxa::core::EntryGrid::rollHeads(), classColumns(), pnot_);
  // Not "stg1": the boxes keep the screen's Escape, which does nothing while a
  // box has the focus, where a typed grid cell asks before leaving.
  grid_->setObjectName(QStringLiteral("stgNotas"));
  grid_->setCellBoxes(true);
  checks_ = new CheckedBoxes(grid_);
  v->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = button(QStringLiteral("fbtn_gravar1"), QStringLiteral("Gravar"), pnot_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar1"), QStringLiteral("Cancelar"), pnot_);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  v->addLayout(buttons);
  connect(gravar, &QToolButton::clicked, this, &Tentra_med::save);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_med::cancel);
  showRows(emptyRows(kRolls));
  pnot_->hide();
}

void Tentra_med::showEvent(QShowEvent* event) {
  // The year is read again whenever the screen comes up.
  nano_->setText(scope().year);
  ProgramForm::showEvent(event);
}

bool Tentra_med::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusIn && watched == cbser_) {
    // A class changed here needs its subjects loaded again.
    cbmat_->setEnabled(false);
    consulta_->setEnabled(false);
  }
  return ProgramForm::eventFilter(watched, event);
}

void Tentra_med::loadSubjects() {
  if (!uxa::core::refuseTypedChoices(this)) return;
  subjectsClass_ = chosenClass(scope(), cbser_->currentText(), cbtur_->currentText());
  QList<SubjectItem> subjects;
  QString error;
  if (!readClassSubjects(scope(), subjectsClass_, &subjects, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  cbmat_->clear();
  subjectCodes_.clear();
  for (const SubjectItem& s : subjects) {
    cbmat_->addItem(s.label());
    subjectCodes_ << s.code;
  }
  cbmat_->setCurrentIndex(-1);  // the user picks the subject
  cbmat_->setEnabled(true);
  consulta_->setEnabled(true);
}

void Tentra_med::showRows(const QList<GridRow>& rows) {
  checks_->forget();
  grid_->setRows(rows);
  checks_->watch({5, 5, 2});
}

void Tentra_med::load() {
  if (!mayDropChanges() || !uxa::core::refuseTypedChoices(this)) return;
  readClass();
}

bool Tentra_med::readClass() {
  const QString subject = cbmat_->currentIndex() >= 0 ? cbmat_->currentText().left(3).trimmed() : QString();
  const QString period = cbbim_->currentText();
  const ClassKey key = chosenClass(scope(), cbser_->currentText(), cbtur_->currentText());
  if (subject.isEmpty()) {
    showError(invalidSubjectMessage());
    return false;
  }
  if (!periods(6).contains(period)) {
    showError(invalidPeriodMessage());
    return false;
  }
  // The subjects were loaded for one class: another one typed since is refused.
  if (key != subjectsClass_ || !subjectCodes_.contains(subject)) {
    showError(notInGridMessage());
    return false;
  }
  status_->setText(QStringLiteral("Consultando Médias"));
  ClassGrades grades;
  QString error;
  QStringList withoutPupil;
  if (!loadClassGrades(scope(), {key, subject, period}, &grades, &error) ||
      !readSeatsWithoutPupil(scope(), key, &withoutPupil, &error)) {
    status_->clear();
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  rgm_ = QStringList(kRolls, QString());
  QList<GridRow> rows = emptyRows(kRolls);
  int listed = 0;
  for (const SeatRow& seat : grades.seats) {
    const int n = seat.rollNumber();
    if (n < 1 || n > kRolls) continue;
    rgm_[n - 1] = seat.rgm;
    if (!seat.listed()) continue;
    const GradeEntry entry = grades.entry({seat.chamada, seat.rgm}, subject, period);
    rows[n - 1] = classRow(n, seat.nome, seat.editable() && !grades.shared(seat.chamada),
                           {storedTenths(entry.storedGrade), storedTenths(entry.storedRecovery),
                            QString::number(entry.absences)});
    ++listed;
  }
  if (listed == 0) {
    status_->clear();
    showError(noPupilsMessage());
    return false;
  }
  showRows(rows);
  classKey_ = key;
  subject_ = subject;
  period_ = period;
  pcab_->setEnabled(false);
  pnot_->show();
  status_->clear();
  withoutPupil.erase(std::remove_if(withoutPupil.begin(), withoutPupil.end(),
                                    [](const QString& c) { return Seat::normalRoll(c).toInt() > kRolls; }),
                     withoutPupil.end());
  if (!withoutPupil.isEmpty()) showWarning(seatsWithoutPupilMessage(withoutPupil));
  warnSharedSeatsOf(scope(), grades);
  for (int r = 0; r < kRolls; ++r)
    if (QLineEdit* box = grid_->box(r, kGradeBox); box && box->isEnabled()) {
      box->setFocus(Qt::TabFocusReason);
      break;
    }
  return true;
}

QList<GradeChange> Tentra_med::changes() const {
  QList<GradeChange> out;
  for (int i = 0; i < kRolls; ++i) {
    const QLineEdit* gradeBox = grid_->box(i, kGradeBox);
    if (!gradeBox || !gradeBox->isEnabled()) continue;
    int fields = 0;
    for (int column : grid_->changedColumns(i))
      fields |= column == kGradeBox ? kGradeField : column == kRecoveryBox ? kRecoveryField : kAbsencesField;
    if (!fields) continue;
    const QString grade = grid_->value(i, kGradeBox);
    const QString absences = grid_->value(i, kAbsencesBox);
    GradeChange c;
    c.chamada = formatNumber(i + 1, u"00");
    c.rgm = rgm_[i];
    c.subject = subject_;
    c.period = period_;
    c.grade = uxa::core::tenthsValue(grade);
    c.recovery = uxa::core::tenthsValue(grid_->value(i, kRecoveryBox));
    c.absences = int(uxa::core::parseInteger(absences, 0));
    c.fields = fields;
    // The grade in tenths without the comma ("95"); the absences of rolls 1
    // to 20 keep the blank of an untyped second digit.
    QString falta = absences.trimmed();
    if (i < 20) falta = falta.leftJustified(2, QLatin1Char(' '));
    c.auditText = QStringLiteral(" Medias Bimestrais ") + classKey_.auditText() + QStringLiteral(" BIM:") + period_ +
                  QStringLiteral(" Discip.:") + subject_ + QStringLiteral(" N.O:") + c.chamada +
                  QStringLiteral(" NOTA:") + QString(grade).remove(QLatin1Char(',')) +
                  QStringLiteral(" FALTA:") + falta;
    out << c;
  }
  return out;
}

void Tentra_med::save() {
  // Every box is checked first: a refused value keeps the page as typed.
  if (!checks_->commitAll()) return;
  const GradeSaveResult result = saveGrades(scope(), classKey_, changes());
  if (result.seatsChanged) {
    reloadKeepingTyped(result.message);
    return;
  }
  if (!result.ok) {
    showError(result.message);
    return;
  }
  status_->setText(QStringLiteral("Alteração efetuada"));
  for (int r = 0; r < grid_->rowCountLoaded(); ++r)
    for (int c = 0; c < grid_->columns().size(); ++c)
      if (QLineEdit* box = grid_->box(r, c)) box->setEnabled(false);
  backToSelecting();
  cbmat_->setEnabled(true);
  consulta_->setEnabled(true);
}

void Tentra_med::reloadKeepingTyped(const QString& message) {
  struct Typed {
    QString rgm;
    QList<std::pair<int, QString>> cells;
  };
  QList<Typed> typed;
  for (int r = 0; r < grid_->rowCountLoaded(); ++r) {
    Typed t{rgm_.value(r), {}};
    for (int c : grid_->changedColumns(r)) t.cells.append({c, grid_->value(r, c)});
    typed << t;
  }
  if (!readClass()) {
    showError(message);
    return;
  }
  for (int r = 0; r < typed.size() && r < grid_->rowCountLoaded(); ++r) {
    // A number that holds another pupil now, or nobody, gets nothing typed for the one who left it.
    if (typed[r].rgm.isEmpty() || typed[r].rgm != rgm_.value(r)) continue;
    for (const auto& [c, text] : typed[r].cells)
      if (QLineEdit* box = grid_->box(r, c); box && box->isEnabled()) grid_->setValue(r, c, text);
  }
  showError(message + QLatin1Char('\n') + uxa::academic::seatsReloadedMessage());
}

void Tentra_med::cancel() {
  if (!mayDropChanges()) return;
  backToSelecting();
  cbmat_->setEnabled(false);
  consulta_->setEnabled(false);
}

bool Tentra_med::hasUnsavedChanges() const { return !pnot_->isHidden() && grid_->hasChanges(); }

void Tentra_med::backToSelecting() {
  pnot_->hide();
  pcab_->setEnabled(true);
  cbser_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------
// Tentra_med2

namespace {

enum GridValue { kNotas = 0, kFaltas = 1, kRecup = 2 };

QList<GridColumn> gridColumns() {
  GridColumn notas = gradeColumn(QStringLiteral("Notas"), 75);
  GridColumn faltas = absencesColumn(QStringLiteral("Faltas"), 75);
  GridColumn recup = gradeColumn(QStringLiteral("Recup."), 76);
  for (GridColumn* c : {&notas, &faltas, &recup}) c->blankMark = QStringLiteral("-");
  return {notas, faltas, recup};
}

}  // namespace

Tentra_med2::Tentra_med2(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("entra_med2"));
  setWindowTitle(QStringLiteral("Médias por turma"));
  resize(790, 560);
  auto* layout = new QVBoxLayout(this);

  gbcab_ = new QGroupBox(this);
  gbcab_->setObjectName(QStringLiteral("GBcab"));
  auto* h = new QHBoxLayout(gbcab_);
  cbser_ = combo(QStringLiteral("CBSER"), true, gbcab_);
  cbtur_ = combo(QStringLiteral("CBTUR"), true, gbcab_);
  cbbim_ = combo(QStringLiteral("cbbim"), false, gbcab_);
  cbbim_->addItems(periods(5));
  cbbim_->setCurrentIndex(-1);
  subjectBox_ = combo(QStringLiteral("DBLookupComboBox1"), false, gbcab_);
  subjectBox_->setMinimumWidth(160);
  auto* consulta = button(QStringLiteral("fbtn_consulta2"), QStringLiteral("Consultar"), gbcab_);
  auto* sair = button(QStringLiteral("fbtn_sair2"), QStringLiteral("Sair"), gbcab_);
  h->addWidget(caption(QStringLiteral("Série"), cbser_, gbcab_));
  h->addWidget(cbser_);
  h->addWidget(caption(QStringLiteral("Turma"), cbtur_, gbcab_));
  h->addWidget(cbtur_);
  h->addWidget(caption(QStringLiteral("Bimestre"), cbbim_, gbcab_));
  h->addWidget(cbbim_);
  h->addWidget(caption(QStringLiteral("Disciplina"), subjectBox_, gbcab_));
  h->addWidget(subjectBox_, 1);
  h->addWidget(consulta);
  h->addWidget(sair);
  layout->addWidget(gbcab_);

  gbnot_ = new QGroupBox(QStringLiteral("Notas e Faltas"), this);
  gbnot_->setObjectName(QStringLiteral("GBnot"));
  auto* v = new QVBoxLayout(gbnot_);
  auto* legend = new QHBoxLayout;
  auto* nano = new QLabel(this->scope().year, gbnot_);
  nano->setObjectName(QStringLiteral("nano"));
  legend->addWidget(nano);
  legend->addStretch();
  legend->addWidget(new QLabel(QStringLiteral("-  (sem nota)"), gbnot_));
  legend->addWidget(new QLabel(QStringLiteral("0  (zero)"), gbnot_));
  v->addLayout(legend);
  grid_ = new uxa::core::EntryGrid(gridColumns(), gbnot_);
  grid_->setObjectName(QStringLiteral("stg1"));
  grid_->setEnabled(false);
  v->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* gravar = button(QStringLiteral("fbtn_gravar2"), QStringLiteral("Gravar"), gbnot_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar2"), QStringLiteral("Cancelar"), gbnot_);
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  v->addLayout(buttons);
  layout->addWidget(gbnot_, 1);
  gbnot_->hide();
  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(new QLabel(QStringLiteral("Status:"), this));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Lstatus"));
  statusRow->addWidget(status_, 1);
  layout->addLayout(statusRow);

  QString error;
  if (!readUnitSubjects(this->scope(), &subjects_, &error)) showError(uxa::db::errorMessage(QString(), error));
  for (const SubjectItem& s : subjects_) subjectBox_->addItem(s.name);
  subjectBox_->setCurrentIndex(-1);
  // The série box holds its list from the start: its text must be one of them.
  readLists(cbser_);
  uxa::core::acceptOnlyItems(cbser_);
  uxa::core::acceptOnlyItems(cbtur_);
  // A grade typed shows as stored too: "10,0" becomes "10" once the cell is left.
  connect(grid_, &QTableWidget::itemChanged, this, [this](QTableWidgetItem* item) {
    const int column = grid_->declaredColumn(item->column());
    if (column != kNotas && column != kRecup) return;
    const QString shown = shownGrade(item->text());
    if (shown != item->text()) item->setText(shown);
  });

  new EscapeCloses(this, false);
  enterMovesOn(this, {cbser_, cbtur_, cbbim_, subjectBox_});
  cbser_->installEventFilter(this);
  cbtur_->installEventFilter(this);
  connect(consulta, &QToolButton::clicked, this, &Tentra_med2::load);
  connect(sair, &QToolButton::clicked, this, &QDialog::close);
  connect(gravar, &QToolButton::clicked, this, &Tentra_med2::save);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_med2::cancel);
}

bool Tentra_med2::eventFilter(QObject* watched, QEvent* event) {
  // The lists are read again each time their box is entered.
  if (event->type() == QEvent::FocusIn && (watched == cbser_ || watched == cbtur_))
    readLists(static_cast<QComboBox*>(watched));
  return ProgramForm::eventFilter(watched, event);
}

void Tentra_med2::readLists(QComboBox* box) {
  QString error;
  QStringList items;
  if (box == cbser_)
    items = uxa::core::serieBoxItems(scope(), uxa::core::SerieBox::TakingGrades, &error);
  else if (!readTurmas(scope(), cbser_->currentText(), &items))
    return;
  if (error.isEmpty()) refillKeepingText(box, items);
}

QString Tentra_med2::subjectCode() const {
  if (subjects_.isEmpty()) return QString();
  const QString name = subjectBox_->currentText();
  for (const SubjectItem& s : subjects_)
    if (subjectBox_->currentIndex() >= 0 && s.name == name) return s.code;
  return subjects_.first().code;
}

void Tentra_med2::load() {
  if (!mayDropChanges()) return;
  // The turmas are those of the série shown, whether or not its box was entered.
  readLists(cbser_);
  readLists(cbtur_);
  if (!uxa::core::refuseTypedChoices(this)) return;
  grid_->setEnabled(true);
  grid_->setRows({});
  const ClassKey key = chosenClass(scope(), cbser_->currentText(), cbtur_->currentText());
  const QString subject = subjectCode();
  const auto number = uxa::core::parseInteger(cbbim_->currentText());
  if (!number) cbbim_->setCurrentIndex(0);
  const QString period = formatNumber(number.value_or(1), u"00");
  if (subject.isEmpty()) {
    showError(invalidSubjectMessage());
    return;
  }
  if (!periods(5).contains(period)) {
    showError(invalidPeriodMessage());
    return;
  }
  status_->setText(QStringLiteral("Consultando Resultados"));
  bool inGrid = false;
  ClassGrades grades;
  QString error;
  if (!gridHasSubject(scope(), key, subject, &inGrid, &error) ||
      (inGrid && !loadClassGrades(scope(), {key, subject, period}, &grades, &error))) {
    status_->clear();
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  if (!inGrid) {
    status_->clear();
    showError(notInGridMessage());
    return;
  }
  // One row per roll number up to the highest with a pupil.
  int highest = 0;
  for (const SeatRow& seat : grades.seats) {
    const int n = seat.rollNumber();
    if (n >= 1 && n <= kRolls) highest = qMax(highest, n);
  }
  if (highest == 0) {
    status_->clear();
    showError(noPupilsMessage());
    return;
  }
  QList<GridRow> rows;
  rgm_.clear();
  stored_.clear();
  for (int n = 1; n <= highest; ++n) {
    const QString chamada = formatNumber(n, u"00");
    const SeatRow* seat = grades.seat(chamada);
    GridRow row;
    row.key = chamada;
    row.heads = {chamada, QString()};
    row.values = {QStringLiteral("-"), QStringLiteral("-"), QString()};
    // A roll without a pupil is shown but never written.
    row.enabled = seat != nullptr && seat->editable() && !grades.shared(chamada);
    bool stored = false;
    if (seat) {
      row.heads[1] = seat->nome;
      if (!seat->editable()) {
        row.values[kNotas] = row.values[kFaltas] = QStringLiteral("T");
      } else {
        const GradeEntry e = grades.entry({chamada, seat->rgm}, subject, period);
        if (e.stored) {
          stored = true;
          row.values = {storedCell(e.storedGrade), QString::number(e.absences), storedCell(e.storedRecovery)};
        }
      }
    }
    rows << row;
    rgm_ << (seat ? seat->rgm : QString());
    stored_ << stored;
  }
  grid_->setRows(rows);
  showGradesAsStored();
  warnSharedSeatsOf(scope(), grades);
  classKey_ = key;
  subject_ = subject;
  period_ = period;
  gbcab_->setEnabled(false);
  status_->clear();
  gbnot_->show();
  grid_->setFocus(Qt::OtherFocusReason);
}

// The grid keeps its cells in the typed normal form ("10,0"); shown as
// stored, "10" stands for the same grade.
void Tentra_med2::showGradesAsStored() {
  for (int r = 0; r < grid_->rowCountLoaded(); ++r)
    for (int c : {kNotas, kRecup}) grid_->setValue(r, c, shownGrade(grid_->value(r, c)));
}

bool Tentra_med2::hasUnsavedChanges() const { return !gbnot_->isHidden() && grid_->hasChanges(); }

QList<GradeChange> Tentra_med2::changes() const {
  QList<GradeChange> out;
  for (int r : grid_->changedRows()) {
    const QList<int> changed = grid_->changedColumns(r);
    GradeChange c;
    c.chamada = formatNumber(r + 1, u"00");
    c.rgm = rgm_.value(r);
    c.subject = subject_;
    c.period = period_;
    c.grade = grid_->gradeCell(r, kNotas);
    c.recovery = grid_->gradeCell(r, kRecup);
    c.absences = grid_->integer(r, kFaltas);
    c.fields = (changed.contains(kNotas) ? kGradeField : 0) | (changed.contains(kRecup) ? kRecoveryField : 0) |
               (changed.contains(kFaltas) ? kAbsencesField : 0);
    c.auditText = QStringLiteral(" medias bimestrais ") + classKey_.auditText() + QStringLiteral(" BIM:") + period_ +
                  (stored_.value(r) ? QStringLiteral(" Discip.:") : QStringLiteral(" discip.:")) + subject_ +
                  QStringLiteral(" N.O:") + c.chamada + QStringLiteral(" NOTA:") + grid_->normalValue(r, kNotas) +
                  QStringLiteral(" FALTA:") + grid_->normalValue(r, kFaltas);
    out << c;
  }
  return out;
}

void Tentra_med2::save() {
  if (!grid_->validate()) return;
  const GradeSaveResult result = saveGrades(scope(), classKey_, changes());
  if (result.seatsChanged) {
    showError(result.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    backToHeader();
    return;
  }
  if (!result.ok) {
    showError(result.message);
    return;
  }
  status_->setText(QStringLiteral("Alteração efetuada"));
  backToHeader();
}

void Tentra_med2::cancel() {
  if (!mayDropChanges()) return;
  backToHeader();
}

void Tentra_med2::backToHeader() {
  gbnot_->hide();
  gbcab_->setEnabled(true);
  cbser_->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------------------

void registerGradeEntryForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tentra_med"), QStringLiteral("entra_med"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_med(scope, owner); });
  reg.add(QStringLiteral("Tentra_med2"), QStringLiteral("entra_med2"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_med2(scope, owner); });
}

}  // namespace uxa::academic

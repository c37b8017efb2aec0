/*
 * Builds the three once-a-year forms on a shared YearlyForm base and adds them to the
 * FormRegistry. Each constructor lays out its widgets, creates its RunProgress and calls
 * applyGuard last, so a year whose flag says done finds every widget already built to disable. A
 * button handler reads its boxes and passes a lambda to runWithProgress. That call disables the
 * panel and the exit, hands the lambda the monitor from progress_->start(), re-enables them and
 * reports the result. While progress_ runs, reject and closeEvent cancel the run instead of
 * leaving. The grid copy needs a search before a copy, because copy sends rows_ and seen_, which
 * only search fills.
 */
#include "utilities/yearlyforms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/courses.h"
#include "core/forms/formlook.h"
#include "core/forms/keynavigation.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"
#include "utilities/autoenrolment.h"
#include "utilities/formparts.h"

namespace uxa::utilities {

using uxa::academic::YearlyRunMonitor;
using uxa::academic::YearlyRunResult;

namespace {

// A read-only grid of texts.
QTableWidget* textGrid(const QString& name, const QStringList& titles, QWidget* parent) {
  // The grid starts with no rows, and fillGrid sets the count later. The column count follows the
  // titles, so the origin grid gets seven columns and the target grid five.
  auto* g = new QTableWidget(0, int(titles.size()), parent);
  g->setObjectName(name);
  g->setHorizontalHeaderLabels(titles);
  // Cells cannot be edited, and a click selects the whole row.
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(19);
  g->horizontalHeader()->setStretchLastSection(true);
  uxa::core::fitColumnsToContents(g);
  return g;
}

// Replaces the grid's content with `rows`. setRowCount drops rows beyond the new count, and each
// given cell gets a new item owned by the table. A row shorter than the column count leaves its
// trailing cells untouched, and an empty list clears the grid.
void fillGrid(QTableWidget* grid, const QList<QStringList>& rows) {
  grid->setRowCount(int(rows.size()));
  for (int r = 0; r < rows.size(); ++r)
    for (int c = 0; c < rows.at(r).size(); ++c) grid->setItem(r, c, new QTableWidgetItem(rows.at(r).at(c)));
  uxa::core::fitColumnsNow(grid);
}

}  // namespace

// ---------------------------------------------------------------------------

YearlyForm::YearlyForm(const uxa::core::Scope& scope, QWidget* owner, const YearlyOperation& operation)
    : ProgramForm(scope, owner), operation_(operation) {}

// False until the constructor has created progress_, and false whenever the progress widget
// reports no run.
bool YearlyForm::runInProgress() const { return progress_ && progress_->running(); }

// panel_ is stored before the flag is read, so runWithProgress has a panel to toggle even when the
// read fails.
void YearlyForm::applyGuard(QWidget* panel) {
  panel_ = panel;
  bool done = false;
  QString error;
  // A failed read shows the database error but leaves the panel enabled and guarded_ false, so the
  // form can still be used.
  if (!yearlyOperationDone(scope(), operation_, &done, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // guarded_ is what runWithProgress checks before re-enabling the panel, so it is set together
  // with the disabling.
  if (done) {
    guarded_ = true;
    showError(operation_.doneMessage);
    panel_->setEnabled(false);
  }
}

// When workMayBegin refuses, the result comes back with only cancelled set, before anything is
// disabled and without any message shown.
YearlyRunResult YearlyForm::runWithProgress(const std::function<YearlyRunResult(const YearlyRunMonitor&)>& run,
                                            QWidget* exit) {
  if (!uxa::workMayBegin()) {
    YearlyRunResult refused;
    refused.cancelled = true;
    return refused;
  }
  // Only the panel and the exit are disabled, so Escape and the close box still reach reject and
  // closeEvent, which cancel through progress_.
  panel_->setEnabled(false);
  if (exit) exit->setEnabled(false);
  // The monitor from start() is what run reports through. finish() follows only once run has
  // returned.
  const YearlyRunResult result = run(progress_->start());
  progress_->finish();
  if (exit) exit->setEnabled(true);
  // After any run a guarded panel stays disabled, and an unguarded one is enabled again.
  panel_->setEnabled(!guarded_);
  // The kind of message follows the result: ok shows information, cancelled shows a warning, and
  // anything else shows an error.
  if (result.ok)
    showInfo(result.message);
  else if (result.cancelled)
    showWarning(result.message);
  else
    showError(result.message);
  return result;
}

// Escape during a run only asks progress_ to cancel, and the dialog stays open.
void YearlyForm::reject() {
  if (runInProgress()) {
    progress_->cancel();
    return;
  }
  ProgramForm::reject();
}

// Ignoring the event keeps the window open while the run is asked to cancel. A close after the run
// has ended goes through to ProgramForm.
void YearlyForm::closeEvent(QCloseEvent* event) {
  if (runInProgress()) {
    progress_->cancel();
    event->ignore();
    return;
  }
  ProgramForm::closeEvent(event);
}

// ---------------------------------------------------------------------------
// Copy of the curriculum grid

Tfrm_copiat_grade::Tfrm_copiat_grade(const uxa::core::Scope& scope, QWidget* owner)
    : YearlyForm(scope, owner, gridCopyOperation()) {
  // The PGRA group holds the origin boxes in Gcab, the origin grid, the target row and the target
  // grid. The progress bar and the exit sit outside it.
  setObjectName(QStringLiteral("frm_copiat_grade"));
  setWindowTitle(QStringLiteral("LISTAS DE CLASSE"));
  resize(790, 560);
  auto* layout = new QVBoxLayout(this);

  auto* pgra = new QGroupBox(QStringLiteral("Cópia da Grade Curricular"), this);
  pgra->setObjectName(QStringLiteral("PGRA"));
  auto* v = new QVBoxLayout(pgra);

  gcab_ = new QGroupBox(QStringLiteral("Origem"), pgra);
  gcab_->setObjectName(QStringLiteral("Gcab"));
  auto* origin = new QHBoxLayout(gcab_);
  // Both série boxes share this list, so the origin and the target offer the same séries.
  const QStringList series = uxa::core::regularSeries(8);
  // The origin year list is built from 1995 to 2005, while the target list below runs to 2010.
  cbano_ = typedCombo(QStringLiteral("CBANO"), yearItems(1995, 2005), gcab_);
  cbser_ = typedCombo(QStringLiteral("CBser"), series, gcab_);
  cbtur_ = typedCombo(QStringLiteral("CBtur"), turmaItems(QLatin1Char('I')), gcab_);
  auto* consulta = toolButton(QStringLiteral("fbtn_consulta1"), QStringLiteral("Consultar"), gcab_);
  origin->addWidget(captionFor(QStringLiteral("ANO ORIGEM:"), cbano_, gcab_));
  origin->addWidget(cbano_);
  origin->addWidget(captionFor(QStringLiteral("SERIE:"), cbser_, gcab_));
  origin->addWidget(cbser_);
  origin->addWidget(captionFor(QStringLiteral("TURMA:"), cbtur_, gcab_));
  origin->addWidget(cbtur_);
  origin->addWidget(consulta);
  origin->addStretch();
  v->addWidget(gcab_);

  const QStringList titles{QStringLiteral("Série"), QStringLiteral("Turma"), QStringLiteral("Período"),
                           QStringLiteral("Professor"), QStringLiteral("Disciplina"), QStringLiteral("Nome"),
                           QStringLiteral("Carga horária")};
  origin_ = textGrid(QStringLiteral("DBGrid1"), titles, pgra);
  v->addWidget(origin_, 1);

  auto* targetRow = new QHBoxLayout;
  cbano2_ = typedCombo(QStringLiteral("CBANO2"), yearItems(1995, 2010), pgra);
  cbser2_ = typedCombo(QStringLiteral("CBSER2"), series, pgra);
  cbtur2_ = typedCombo(QStringLiteral("CBTUR2"), turmaItems(QLatin1Char('I')), pgra);
  sb1_ = toolButton(QStringLiteral("sb1"), QStringLiteral("Copiar"), pgra);
  auto* cancela = toolButton(QStringLiteral("btcancela"), QStringLiteral("Cancelar"), pgra);
  targetRow->addWidget(captionFor(QStringLiteral("ANO DESTINO:"), cbano2_, pgra));
  targetRow->addWidget(cbano2_);
  targetRow->addWidget(captionFor(QStringLiteral("SERIE:"), cbser2_, pgra));
  targetRow->addWidget(cbser2_);
  targetRow->addWidget(captionFor(QStringLiteral("TURMA:"), cbtur2_, pgra));
  targetRow->addWidget(cbtur2_);
  targetRow->addWidget(sb1_);
  targetRow->addWidget(cancela);
  targetRow->addStretch();
  v->addLayout(targetRow);
  target_ = textGrid(QStringLiteral("DBGrid2"),
                     {QStringLiteral("Série"), QStringLiteral("Turma"), QStringLiteral("Período"),
                      QStringLiteral("Professor"), QStringLiteral("Disciplina")},
                     pgra);
  v->addWidget(target_, 1);
  layout->addWidget(pgra, 1);

  progress_ = new RunProgress(this);
  layout->addWidget(progress_);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch();
  exit_ = toolButton(QStringLiteral("fbtn_sair"), QStringLiteral("Sair"), this);
  bottom->addWidget(exit_);
  layout->addLayout(bottom);

  // Both year boxes start with the working year's text.
  cbano_->setEditText(this->scope().year);
  cbano2_->setEditText(this->scope().year);
  // The copy stays off until a search has filled rows_ and seen_.
  sb1_->setEnabled(false);

  connect(consulta, &QToolButton::clicked, this, &Tfrm_copiat_grade::search);
  connect(sb1_, &QToolButton::clicked, this, &Tfrm_copiat_grade::copy);
  connect(cancela, &QToolButton::clicked, this, &Tfrm_copiat_grade::restart);
  // Exit goes through close, so during a run closeEvent would turn it into a cancel, although
  // runWithProgress also disables exit_ for that time.
  connect(exit_, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  setTabOrder(cbano_, cbser_);
  // A done year disables the whole PGRA group, including Cancelar. exit_ lies outside it and stays
  // usable.
  applyGuard(pgra);
  cbano_->setFocus();
}

void Tfrm_copiat_grade::search() {
  QString error;
  // On a failed read the error is shown, and the grids, the Gcab group and sb1_ keep their state.
  if (!readGridOrigin(scope(), cbano_->currentText(), cbser_->currentText(), cbtur_->currentText(), &rows_, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // What the unit had when the screen read, so that a target série gone at
  // the copy is told as removed or as never registered.
  uxa::core::SchoolSeries series;
  // The reset keeps an earlier search's snapshot from lingering. When the séries cannot be read,
  // seen_ stays empty and the copy goes without one.
  seen_.reset();
  if (uxa::core::readSchoolSeries(scope(), &series, nullptr)) seen_ = series;
  // Locking the origin group keeps the shown rows matching rows_ until restart unlocks it. Only
  // from here can the copy be clicked.
  gcab_->setEnabled(false);
  sb1_->setEnabled(true);
  QList<QStringList> shown;
  for (const GridOriginRow& r : rows_)
    shown << QStringList{r.serie, r.turma, r.periodo, r.professor, r.materia, r.nome, QString::number(r.cargaHoraria)};
  fillGrid(origin_, shown);
  cbano2_->setFocus();
}

void Tfrm_copiat_grade::copy() {
  // Disabled at once so a second click cannot start another copy. It comes back only when the run
  // did not succeed, including a refused start.
  sb1_->setEnabled(false);
  // The target is taken from the boxes at the click. The lambda captures it and rows_ by reference
  // and is only called within runWithProgress.
  const GridTarget target{cbano2_->currentText(), cbser2_->currentText(), cbtur2_->currentText(), seen_};
  const YearlyRunResult result = runWithProgress(
      [&](const YearlyRunMonitor& monitor) { return copyGrid(scope(), rows_, target, monitor); }, exit_);
  if (!result.ok) {
    sb1_->setEnabled(true);
    return;
  }
  QString error;
  QList<QStringList> shown;
  // After a committed copy the target grid shows what the target now holds. A failed read leaves
  // the grid as it was and shows no error.
  if (readGridRows(scope(), target, &shown, &error)) fillGrid(target_, shown);
  // Unlocks the origin for the next search and clears the target série and turma, while sb1_ stays
  // off.
  restart();
}

// Leaves rows_, seen_, the origin grid and sb1_ as they are. Only a new search refreshes them.
void Tfrm_copiat_grade::restart() {
  gcab_->setEnabled(true);
  cbser2_->setEditText(QString());
  cbtur2_->setEditText(QString());
  cbser_->setFocus();
}

// ---------------------------------------------------------------------------
// Alphabetical renumbering

TFRM_ORD_ALFA::TFRM_ORD_ALFA(const uxa::core::Scope& scope, QWidget* owner)
    : YearlyForm(scope, owner, renumberingOperation()) {
  setObjectName(QStringLiteral("FRM_ORD_ALFA"));
  setWindowTitle(QStringLiteral("Ordenação Alfabética"));
  resize(790, 320);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("ORDENAÇÃO ALFABÉTICA"), this));
  titleRow->addStretch();
  exit_ = toolButton(QStringLiteral("SpeedButton1"), QStringLiteral("Sair"), this);
  titleRow->addWidget(exit_);
  layout->addLayout(titleRow);

  auto* palfa = new QGroupBox(this);
  palfa->setObjectName(QStringLiteral("PALFA"));
  auto* v = new QVBoxLayout(palfa);
  auto* boxes = new QHBoxLayout;
  // The run always takes the working year; the box only shows it.
  auto* anobox = new QLineEdit(this->scope().year, palfa);
  anobox->setObjectName(QStringLiteral("anobox"));
  anobox->setReadOnly(true);
  anobox->setFocusPolicy(Qt::NoFocus);
  anobox->setMaximumWidth(70);
  // Unlike the grid copy, the série list adds legacySeries to regularSeries(9), and turmaItems is
  // given 'H' rather than 'I'.
  serbox_ = typedCombo(QStringLiteral("serbox"), uxa::core::regularSeries(9) + uxa::core::legacySeries(), palfa);
  serbox_->setEditText(QStringLiteral("1S"));
  turbox_ = typedCombo(QStringLiteral("TURBOX"), turmaItems(QLatin1Char('H')), palfa);
  turbox_->setEditText(QStringLiteral("A"));
  boxes->addWidget(captionFor(QStringLiteral("ANO LETIVO:"), anobox, palfa));
  boxes->addWidget(anobox);
  boxes->addWidget(captionFor(QStringLiteral("SÉRIE:"), serbox_, palfa));
  boxes->addWidget(serbox_);
  boxes->addWidget(captionFor(QStringLiteral("TURMA"), turbox_, palfa));
  boxes->addWidget(turbox_);
  boxes->addStretch();
  v->addLayout(boxes);
  auto* orders = new QHBoxLayout;
  r1_ = new QRadioButton(QStringLiteral("Meninas primeiro"), palfa);
  r1_->setObjectName(QStringLiteral("r1"));
  r2_ = new QRadioButton(QStringLiteral("Meninos primeiro"), palfa);
  r2_->setObjectName(QStringLiteral("r2"));
  r3_ = new QRadioButton(QStringLiteral("Nome"), palfa);
  r3_->setObjectName(QStringLiteral("r3"));
  // Name is the default, and order() falls back to it whenever neither r1 nor r2 is checked.
  r3_->setChecked(true);
  orders->addWidget(r1_);
  orders->addWidget(r2_);
  orders->addWidget(r3_);
  orders->addStretch();
  v->addLayout(orders);
  name_ = new QLabel(palfa);
  name_->setObjectName(QStringLiteral("DBText1"));
  v->addWidget(name_);
  auto* run = new QHBoxLayout;
  sb1_ = toolButton(QStringLiteral("sb1"), QStringLiteral("Executar"), palfa);
  // The visible tool button only clicks this hidden button, whose clicked signal runs execute.
  // autoDefault is off so it does not become the dialog's default button.
  auto* b1 = new QPushButton(QStringLiteral("Executar"), palfa);
  b1->setObjectName(QStringLiteral("B1"));
  b1->setAutoDefault(false);
  b1->hide();
  run->addWidget(sb1_);
  run->addStretch();
  v->addLayout(run);
  layout->addWidget(palfa);
  progress_ = new RunProgress(this);
  layout->addWidget(progress_);
  layout->addStretch();

  connect(sb1_, &QToolButton::clicked, b1, &QPushButton::click);
  connect(b1, &QPushButton::clicked, this, &TFRM_ORD_ALFA::execute);
  connect(exit_, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  // A done year disables PALFA, which holds the boxes, the order choice and sb1_. The exit in the
  // title row stays usable.
  applyGuard(palfa);
  serbox_->setFocus();
}

// r1 is checked before r2, so if both read as checked, GirlsFirst wins. With only r2 checked the
// result is BoysFirst.
RollOrder TFRM_ORD_ALFA::order() const {
  if (r1_->isChecked()) return RollOrder::GirlsFirst;
  if (r2_->isChecked()) return RollOrder::BoysFirst;
  return RollOrder::Name;
}

// The série, turma and order are taken once before the run begins, and the lambdas capture them by
// reference.
void TFRM_ORD_ALFA::execute() {
  const QString serie = serbox_->currentText();
  const QString turma = turbox_->currentText();
  const RollOrder chosen = order();
  runWithProgress(
      [&](const YearlyRunMonitor& monitor) {
        // The name of the pupil being numbered shows above the bar.
        return renumberClass(scope(), serie, turma, chosen, [&](const uxa::academic::YearlyRunProgress& p) {
          // Only reports with a positive total change the label. Every report still goes to the
          // monitor, and its return value is handed back to renumberClass.
          if (p.total > 0) name_->setText(p.text);
          return monitor(p);
        });
      },
      exit_);
  // The name is cleared whatever the result, a refused start included.
  name_->clear();
}

// ---------------------------------------------------------------------------
// Automatic enrolment

TFrm_AutoMtric_Unit::TFrm_AutoMtric_Unit(const uxa::core::Scope& scope, QWidget* owner)
    : YearlyForm(scope, owner, autoEnrolmentOperation()) {
  setObjectName(QStringLiteral("Frm_AutoMtric_Unit"));
  setWindowTitle(QStringLiteral("Gerador de Matrícula Automática"));
  resize(790, 300);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("MATRÍCULA AUTOMÁTICA "), this));
  titleRow->addStretch();
  exit_ = toolButton(QStringLiteral("SpeedButton1"), QStringLiteral("Sair"), this);
  titleRow->addWidget(exit_);
  layout->addLayout(titleRow);

  auto* pmat = new QGroupBox(this);
  pmat->setObjectName(QStringLiteral("PMAT"));
  auto* v = new QVBoxLayout(pmat);
  auto* years = new QHBoxLayout;
  // The current year is trimmed for display, while nextSchoolYear is given the untrimmed text.
  auto* ano1 = new QLabel(this->scope().year.trimmed(), pmat);
  ano1->setObjectName(QStringLiteral("pANO1"));
  auto* ano2 = new QLabel(nextSchoolYear(this->scope().year), pmat);
  ano2->setObjectName(QStringLiteral("pANO2"));
  // Both year labels get a bold font six points above their own size, a panel frame, centred text
  // and a width of at least 120.
  for (QLabel* l : {ano1, ano2}) {
    QFont f = l->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() + 6);
    l->setFont(f);
    l->setFrameShape(QFrame::Panel);
    l->setAlignment(Qt::AlignCenter);
    l->setMinimumWidth(120);
  }
  auto* col1 = new QVBoxLayout;
  col1->addWidget(new QLabel(QStringLiteral("ANO ATUAL"), pmat));
  col1->addWidget(ano1);
  auto* col2 = new QVBoxLayout;
  col2->addWidget(new QLabel(QStringLiteral("PRÓXIMO ANO"), pmat));
  col2->addWidget(ano2);
  sb1_ = toolButton(QStringLiteral("sb1"), QStringLiteral("Executar"), pmat);
  years->addLayout(col1);
  years->addLayout(col2);
  // Aligned to the bottom so the button lines up with the year panels rather than their captions.
  years->addWidget(sb1_, 0, Qt::AlignBottom);
  years->addStretch();
  v->addLayout(years);
  status_ = new QLabel(pmat);
  status_->setObjectName(QStringLiteral("StatusBar1"));
  status_->setFrameShape(QFrame::StyledPanel);
  // A long line is cut at the panel's edge rather than widening it.
  status_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  v->addWidget(status_);
  layout->addWidget(pmat);
  progress_ = new RunProgress(this);
  layout->addWidget(progress_);
  layout->addStretch();

  connect(sb1_, &QToolButton::clicked, this, &TFrm_AutoMtric_Unit::execute);
  connect(exit_, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  // A done year disables PMAT, which holds the Executar button and the status line. The exit stays
  // in the title row.
  applyGuard(pmat);
  sb1_->setFocus();
}

// The opening text shows until the run's reports replace it. After the run the line is always
// rewritten: the success text when ok, otherwise the message's first line, e.g. "A\nB" leaves "A"
// and a refused start leaves it empty.
void TFrm_AutoMtric_Unit::execute() {
  status_->setText(QStringLiteral("Iniciando a transferência de alunos..."));
  const YearlyRunResult result = runWithProgress(
      [&](const YearlyRunMonitor& monitor) {
        return enrolIntoNextYear(scope(), [&](const uxa::academic::YearlyRunProgress& p) {
          // Only reports with a positive total change the status, and every report still passes
          // through the monitor.
          if (p.total > 0) status_->setText(p.text);
          return monitor(p);
        });
      },
      exit_);
  // The status line keeps to one line: the whole refusal is in the message.
  status_->setText(result.ok ? QStringLiteral("Transferência realizada com sucesso...")
                             : result.message.section(QLatin1Char('\n'), 0, 0));
}

// ---------------------------------------------------------------------------

void registerYearlyForms() {
  // Each entry pairs the class name with the object name its constructor sets, plus a factory
  // taking (owner, scope), which it passes on swapped to the constructor.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tfrm_copiat_grade"), QStringLiteral("frm_copiat_grade"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_copiat_grade(scope, owner); });
  reg.add(QStringLiteral("TFRM_ORD_ALFA"), QStringLiteral("FRM_ORD_ALFA"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFRM_ORD_ALFA(scope, owner); });
  reg.add(QStringLiteral("TFrm_AutoMtric_Unit"), QStringLiteral("Frm_AutoMtric_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_AutoMtric_Unit(scope, owner); });
}

}  // namespace uxa::utilities

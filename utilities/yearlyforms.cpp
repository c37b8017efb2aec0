#include "utilities/yearlyforms.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/forms/formlook.h"
#include "core/forms/keynavigation.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "utilities/formparts.h"

namespace uxa::utilities {

using uxa::academic::YearlyRunMonitor;
using uxa::academic::YearlyRunResult;

namespace {

// A read-only grid of texts.
QTableWidget* textGrid(const QString& name, const QStringList& titles, QWidget* parent) {
  auto* g = new QTableWidget(0, int(titles.size()), parent);
  g->setObjectName(name);
  g->setHorizontalHeaderLabels(titles);
  g->setEditTriggers(QAbstractItemView::NoEditTriggers);
  g->setSelectionBehavior(QAbstractItemView::SelectRows);
  g->verticalHeader()->setVisible(false);
  g->verticalHeader()->setDefaultSectionSize(19);
  g->horizontalHeader()->setStretchLastSection(true);
  uxa::core::fitColumnsToContents(g);
  return g;
}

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

bool YearlyForm::runInProgress() const { return progress_ && progress_->running(); }

void YearlyForm::applyGuard(QWidget* panel) {
  panel_ = panel;
  bool done = false;
  QString error;
  if (!yearlyOperationDone(scope(), operation_, &done, &error)) {
    showError(error);
    return;
  }
  if (done) {
    guarded_ = true;
    showError(operation_.doneMessage);
    panel_->setEnabled(false);
  }
}

YearlyRunResult YearlyForm::runWithProgress(const std::function<YearlyRunResult(const YearlyRunMonitor&)>& run,
                                            QWidget* exit) {
  panel_->setEnabled(false);
  if (exit) exit->setEnabled(false);
  const YearlyRunResult result = run(progress_->start());
  progress_->finish();
  if (exit) exit->setEnabled(true);
  panel_->setEnabled(!guarded_);
  if (result.ok)
    showInfo(result.message);
  else if (result.cancelled)
    showWarning(result.message);
  else
    showError(result.message);
  return result;
}

void YearlyForm::reject() {
  if (runInProgress()) {
    progress_->cancel();
    return;
  }
  ProgramForm::reject();
}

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
  const QStringList series{"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "1C", "2C", "3C"};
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

  cbano_->setEditText(this->scope().year);
  cbano2_->setEditText(this->scope().year);
  sb1_->setEnabled(false);

  connect(consulta, &QToolButton::clicked, this, &Tfrm_copiat_grade::search);
  connect(sb1_, &QToolButton::clicked, this, &Tfrm_copiat_grade::copy);
  connect(cancela, &QToolButton::clicked, this, &Tfrm_copiat_grade::restart);
  connect(exit_, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  setTabOrder(cbano_, cbser_);
  applyGuard(pgra);
  cbano_->setFocus();
}

void Tfrm_copiat_grade::search() {
  QString error;
  if (!readGridOrigin(scope(), cbano_->currentText(), cbser_->currentText(), cbtur_->currentText(), &rows_, &error)) {
    showError(error);
    return;
  }
  gcab_->setEnabled(false);
  sb1_->setEnabled(true);
  QList<QStringList> shown;
  for (const GridOriginRow& r : rows_)
    shown << QStringList{r.serie, r.turma, r.periodo, r.professor, r.materia, r.nome, QString::number(r.cargaHoraria)};
  fillGrid(origin_, shown);
  cbano2_->setFocus();
}

void Tfrm_copiat_grade::copy() {
  sb1_->setEnabled(false);
  const GridTarget target{cbano2_->currentText(), cbser2_->currentText(), cbtur2_->currentText()};
  const YearlyRunResult result = runWithProgress(
      [&](const YearlyRunMonitor& monitor) { return copyGrid(scope(), rows_, target, monitor); }, exit_);
  if (!result.ok) {
    sb1_->setEnabled(true);
    return;
  }
  QString error;
  QList<QStringList> shown;
  if (readGridRows(scope(), target, &shown, &error)) fillGrid(target_, shown);
  restart();
}

void Tfrm_copiat_grade::restart() {
  gcab_->setEnabled(true);
  cbser2_->setEditText(QString());
  cbtur2_->setEditText(QString());
  cbser_->setFocus();
}

// ---------------------------------------------------------------------------

void registerYearlyForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tfrm_copiat_grade"), QStringLiteral("frm_copiat_grade"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_copiat_grade(scope, owner); });
}

}  // namespace uxa::utilities

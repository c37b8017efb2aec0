/*
 * Runs two curriculum count screens. Tentra_CH edits the workload of each subject of a série and
 * can also seed the lessons given to one turma. Tentra_aula edits the lessons given to one class
 * in one period. Each consult() checks the choices, loads the rows and checks them through
 * loaded(), and keeps what it consulted: the série or class, the period and the seeSerie result.
 * It then fills the code panel and shows the rows. save() writes the panel against those kept
 * values rather than the current choices, and returns to the header only on success.
 */
#include "academic/countforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>

#include "core/forms/formrules.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

namespace {

// Loads the rows of a count screen; false (with its message shown) when
// there is nothing to show.
bool loaded(bool ok, const QString& error, const QList<SubjectCount>& rows, const ClassKey& gridClass) {
  // A failed query shows the database's reason wrapped in a generic message.
  if (!ok) {
    uxa::showError(uxa::db::errorMessage(QStringLiteral("Não foi possível consultar."), error));
    return false;
  }
  // No rows means the class's grid gives nothing to count, and the message names that class.
  if (rows.isEmpty()) {
    uxa::showInfo(noGridMessage(gridClass));
    return false;
  }
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------

Tentra_CH::Tentra_CH(const uxa::core::Scope& scope, QWidget* owner) : CurriculumScreen(scope, owner, QStringLiteral("CARGA HORÁRIA")) {
  serie_ = addChoice(QStringLiteral("CBSER"), QStringLiteral("Série:"), serieItems(8));
  connect(addHeaderButton(QStringLiteral("fbtn_consulta6"), QStringLiteral("Consultar")), &QPushButton::clicked, this,
          &Tentra_CH::consult);
  connect(addHeaderButton(QStringLiteral("FlatButton2"), QStringLiteral("Sair")), &QPushButton::clicked, this,
          &QDialog::close);
  buildRows(QStringLiteral("PCAR"), countColumns(QStringLiteral("Disciplina"), QStringLiteral("Carga hor.")), true,
            true);
  // The caption, the turma field and the checkbox are inserted at positions 0, 1 and 2 of the
  // rows' button row, ahead of the buttons added next. The buddy lets the caption's shortcut move
  // focus to the field.
  auto* seedCaption = new QLabel(QStringLiteral("Turma"), rowsPanel());
  rowsButtonLayout()->insertWidget(0, seedCaption);
  seedTurma_ = new QLineEdit(rowsPanel());
  seedCaption->setBuddy(seedTurma_);
  seedTurma_->setObjectName(QStringLiteral("edtur"));
  seedTurma_->setMaxLength(1);
  seedTurma_->setFixedWidth(30);
  rowsButtonLayout()->insertWidget(1, seedTurma_);
  seed_ = new QCheckBox(QStringLiteral("Aulas dadas"), rowsPanel());
  seed_->setObjectName(QStringLiteral("cbaul"));
  rowsButtonLayout()->insertWidget(2, seed_);
  connect(addRowsButton(QStringLiteral("fbtn_gravar6"), QStringLiteral("Gravar")), &QPushButton::clicked, this,
          &Tentra_CH::save);
  connect(addRowsButton(QStringLiteral("fbtn_cancelar6"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
          &Tentra_CH::showHeader);
}

bool Tentra_CH::hasUnsavedChanges() const {
  // Besides the base check, the screen is unsaved while the rows are shown and either the checkbox
  // differs from its state at consult or the turma field no longer reads the "A" that consult
  // wrote.
  if (CurriculumScreen::hasUnsavedChanges()) return true;
  return !rowsPanel()->isHidden() &&
         (seed_->isChecked() != consultedSeed_ || seedTurma_->text() != QLatin1String("A"));
}

void Tentra_CH::consult() {
  if (!refuseChoices()) return;
  // These are the two values hasUnsavedChanges compares against.
  seedTurma_->setText(QStringLiteral("A"));
  consultedSeed_ = seed_->isChecked();
  // The subjects are those of the série's class "A".
  const ClassKey gridClass = curriculumClass(scope(), serie_->currentText(), QStringLiteral("A"));
  // An empty série means the chosen text gave no class, and nothing is read.
  if (gridClass.serie.isEmpty()) {
    uxa::showInfo(invalidSelectionMessage());
    return;
  }
  QString error;
  const bool ok = loadWorkloads(scope(), gridClass.serie, &rows_, &error);
  if (!loaded(ok, error, rows_, gridClass)) return;
  // Kept only after a successful load, so save writes the consulted série even if the box changes
  // afterwards.
  shownSerie_ = gridClass.serie;
  seen_ = uxa::core::seeSerie(scope(), gridClass.serie);
  codePanel()->setRows(countPanelRows(rows_));
  showRows(QStringLiteral("Consultando Grade Curricular"));
  focusFirstCell(1);
}

void Tentra_CH::save() {
  if (!uxa::core::refuseUnstorableText(this)) return;
  // With the box unchecked an empty turma is passed on; the field's text is used only when the box
  // is checked.
  const QString turma = seed_->isChecked() ? seedTurma_->text().trimmed() : QString();
  // A checked box with a blank turma is refused before anything is written, and the focus goes to
  // the field.
  if (seed_->isChecked() && turma.isEmpty()) {
    uxa::showError(QStringLiteral("Informe a turma das aulas dadas."));
    seedTurma_->setFocus();
    return;
  }
  // The panel's values are read back against rows_ as loaded at consult, together with the seen_
  // value taken then.
  const CurriculumSaveResult result = saveWorkloads(scope(), shownSerie_, countsFromPanel(codePanel(), rows_), turma, seen_);
  if (!result.ok) {
    uxa::showError(result.message);
    return;
  }
  showHeader();
}

// ---------------------------------------------------------------------------

Tentra_aula::Tentra_aula(const uxa::core::Scope& scope, QWidget* owner) : CurriculumScreen(scope, owner, QStringLiteral("Aulas dadas por turma")) {
  serie_ = addChoice(QStringLiteral("CBSER"), QStringLiteral("Série:"), serieItems());
  turma_ = addChoice(QStringLiteral("cbtur"), QStringLiteral("Turma:"), turmaItems());
  QStringList periods;
  // Builds the period choices "01" to "06".
  for (int i = 1; i <= 6; ++i) periods << QStringLiteral("0%1").arg(i);
  period_ = addChoice(QStringLiteral("cbbim"), QStringLiteral("Bimestre:"), periods, lessonPeriod);
  connect(addHeaderButton(QStringLiteral("fbtn_consulta4"), QStringLiteral("Consultar")), &QPushButton::clicked, this,
          &Tentra_aula::consult);
  connect(addHeaderButton(QStringLiteral("fbtn_sair4"), QStringLiteral("Sair")), &QPushButton::clicked, this,
          &QDialog::close);
  buildRows(QStringLiteral("PCAR"), countColumns(QStringLiteral("Disciplina:"), QStringLiteral("Aulas:"), true), true, true);
  connect(addRowsButton(QStringLiteral("fbtn_gravar4"), QStringLiteral("Gravar")), &QPushButton::clicked, this,
          &Tentra_aula::save);
  connect(addRowsButton(QStringLiteral("fbtn_cancelar"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
          &Tentra_aula::showHeader);
}

void Tentra_aula::consult() {
  if (!refuseChoices()) return;
  const ClassKey k = curriculumClass(scope(), serie_->currentText(), turma_->currentText());
  const QString period = lessonPeriod(period_->currentText());
  // Série, turma and period must all resolve; if any is empty, no query runs.
  if (k.serie.isEmpty() || k.turma.isEmpty() || period.isEmpty()) {
    uxa::showInfo(invalidSelectionMessage());
    return;
  }
  QString error;
  const bool ok = loadLessons(scope(), k, period, &rows_, &error);
  if (!loaded(ok, error, rows_, k)) return;
  // class_ and shownPeriod_ change only after a successful load, so a failed consult leaves save
  // bound to the previous class.
  class_ = k;
  shownPeriod_ = period;
  seen_ = uxa::core::seeSerie(scope(), k.serie);
  codePanel()->setRows(countPanelRows(rows_));
  showRows(QStringLiteral("Consultando aulas dadas"));
  focusFirstCell(1);
}

void Tentra_aula::save() {
  if (!uxa::core::refuseUnstorableText(this)) return;
  // Saves against the consulted class and period, not the current choices.
  const CurriculumSaveResult result = saveLessons(scope(), class_, shownPeriod_, countsFromPanel(codePanel(), rows_), seen_);
  if (!result.ok) {
    uxa::showError(result.message);
    return;
  }
  showHeader();
}

}  // namespace uxa::academic

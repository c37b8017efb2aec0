/*
 * Builds the two year-end forms and registers them. In Tentra_res, Consultar loads a class's final
 * results into a grid of roll numbers by subjects, disables the header strip and shows the grid;
 * Gravar, Cancelar or a save that finds seats moved hide the grid and enable the header again. A
 * cell counts as changed only against the text it showed when loaded.
 * TFrm_GERACAO_POSICAO_FINAL_Unit checks on opening whether the scope's year already has its final
 * position. Gerar runs it for the chosen year, série, turma and pupil, with a label following the
 * progress.
 */
#include "academic/resultforms.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include "academic/classgrades.h"
#include "academic/finalposition.h"
#include "academic/grademove.h"
#include "academic/gradescreens.h"
#include "core/courses.h"
#include "core/forms/entrygrid.h"
#include "core/forms/formrules.h"
#include "core/forms/seriebox.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "platform/messages/runningwork.h"

namespace uxa::academic {

namespace {

// The box starts with no item chosen and, when editable, with empty text, so no first item is
// picked for the user.
QComboBox* combo(const QString& name, bool editable, const QStringList& items, QWidget* parent) {
  auto* c = new QComboBox(parent);
  c->setObjectName(name);
  c->setEditable(editable);
  c->addItems(items);
  c->setCurrentIndex(-1);
  if (editable) c->setEditText(QString());
  c->setMinimumContentsLength(4);
  c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  return c;
}

// A série or turma box: typed for speed, but only its items are taken.
QComboBox* choice(const QString& name, const QStringList& items, QWidget* parent) {
  QComboBox* c = combo(name, true, items, parent);
  uxa::core::acceptOnlyItems(c);
  return c;
}

// Each single-character item from the first character of `from` to that of `to`, both included:
// "A" to "J" gives ten letters.
QStringList letters(const char* from, const char* to) {
  QStringList out;
  for (char c = *from; c <= *to; ++c) out << QString(QLatin1Char(c));
  return out;
}

}  // namespace

// ---------------------------------------------------------------------------
// Final results per class

Tentra_res::Tentra_res(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("entra_res"));
  setWindowTitle(QStringLiteral("Resultados por turma"));
  resize(790, 560);
  auto* layout = new QVBoxLayout(this);

  // The title panel stays hidden; it holds the year of the run.
  auto* title = new QWidget(this);
  auto* titleRow = new QHBoxLayout(title);
  nano_ = heading(this->scope().year, title);
  nano_->setObjectName(QStringLiteral("nano"));
  titleRow->addWidget(nano_);
  title->hide();
  layout->addWidget(title);

  auto* strip = new QFrame(this);
  strip->setFrameShape(QFrame::StyledPanel);
  auto* stripRow = new QHBoxLayout(strip);
  // Only the boxes and Consultar sit in pcab_. Sair is outside it, so it stays usable while the
  // header is disabled during an edit.
  pcab_ = new QWidget(strip);
  pcab_->setObjectName(QStringLiteral("Pcab"));
  auto* h = new QHBoxLayout(pcab_);
  h->setContentsMargins(0, 0, 0, 0);
  cbser_ = choice(QStringLiteral("CBSER"), uxa::core::regularSeries(8), pcab_);
  cbtur_ = choice(QStringLiteral("CBTUR"), letters("A", "J"), pcab_);
  auto* consulta = button(QStringLiteral("fbtn_consulta3"), QStringLiteral("Consultar"), pcab_);
  h->addWidget(caption(QStringLiteral("Série:"), cbser_, pcab_));
  h->addWidget(cbser_);
  h->addWidget(caption(QStringLiteral("Turma:"), cbtur_, pcab_));
  h->addWidget(cbtur_);
  h->addWidget(consulta);
  h->addStretch();
  auto* leave = button(QStringLiteral("FlatButton2"), QStringLiteral("Sair"), strip);
  stripRow->addWidget(pcab_, 1);
  stripRow->addWidget(leave);
  layout->addWidget(strip);

  pnot_ = new QWidget(this);
  pnot_->setObjectName(QStringLiteral("pnot"));
  auto* page = new QVBoxLayout(pnot_);
  page->setContentsMargins(0, 0, 0, 0);
  // Each row names its pupil by roll number and name, as every grade screen
  // does; the columns are the subjects of the class consulted.
  grid_ = new uxa::core::EntryGrid(uxa::core::EntryGrid::rollHeads(), {}, pnot_);
  grid_->setObjectName(QStringLiteral("stg1"));
  page->addWidget(caption(QStringLiteral("Disciplinas"), grid_, pnot_));
  grid_->horizontalHeader()->setDefaultSectionSize(34);
  grid_->horizontalHeader()->setMinimumSectionSize(20);
  grid_->verticalHeader()->setDefaultSectionSize(19);
  page->addWidget(grid_, 1);
  auto* buttons = new QHBoxLayout;
  auto* gravar = button(QStringLiteral("fbtn_gravar3"), QStringLiteral("Gravar"), pnot_);
  auto* cancelar = button(QStringLiteral("fbtn_cancelar3"), QStringLiteral("Cancelar"), pnot_);
  buttons->addStretch();
  buttons->addWidget(gravar);
  buttons->addWidget(cancelar);
  page->addLayout(buttons);
  pnot_->hide();
  layout->addWidget(pnot_, 1);
  layout->addStretch();

  auto* statusRow = new QHBoxLayout;
  statusRow->addWidget(new QLabel(QStringLiteral("Status Geral:"), this));
  status_ = new QLabel(QStringLiteral("Consultando medias"), this);
  status_->setObjectName(QStringLiteral("Lstatus"));
  statusRow->addWidget(status_, 1);
  layout->addLayout(statusRow);

  connect(consulta, &QToolButton::clicked, this, &Tentra_res::consult);
  connect(gravar, &QToolButton::clicked, this, &Tentra_res::save);
  connect(cancelar, &QToolButton::clicked, this, &Tentra_res::cancel);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
  new EscapeCloses(this, false);
  enterMovesOn(this, {cbser_, cbtur_});
}

void Tentra_res::consult() {
  // Another class over cells typed and not saved: "Não" puts the boxes back
  // on the class shown.
  if (!mayDropChanges()) {
    // Both the item and the edit text go back to the class loaded, since an editable box could
    // otherwise keep the text just chosen.
    for (const auto& [box, shown] : {std::pair{cbser_, class_.serie}, std::pair{cbtur_, class_.turma}}) {
      box->setCurrentIndex(box->findText(shown));
      box->setEditText(shown);
    }
    return;
  }
  if (!uxa::core::refuseTypedChoices(this)) return;
  // The columns are cleared before loading, so a failed load leaves none of the previous class's
  // subject columns.
  grid_->setColumns(uxa::core::EntryGrid::rollHeads(), {});
  // class_ is replaced before the load, so after a failure it names the class asked for, not the
  // one shown before.
  class_ = chosenClass(scope(), cbser_->currentText(), cbtur_->currentText());
  status_->setText(QStringLiteral("Consultando Resultados"));
  QString message, error;
  if (!loadFinalResults(scope(), class_, &table_, &message, &error)) {
    showError(message);
    return;
  }
  QList<uxa::core::GridColumn> columns;
  for (const ResultSubject& s : table_.subjects) {
    uxa::core::GridColumn column;
    column.title = s.abbreviation;
    column.kind = uxa::core::CellKind::Code;
    column.width = 34;
    columns << column;
  }
  grid_->setColumns(uxa::core::EntryGrid::rollHeads(), columns);
  // A cell holds a grade and the letter of its result ("5R"): any text is
  // taken as typed, and the save reads it (readResultCell) and refuses it there.
  uxa::core::ColumnRule asTyped;
  asTyped.length = 4;
  // Every text passes this check, trimmed. Only the length of 4 bounds what is typed, and
  // readResultCell judges the rest when saving.
  asTyped.check = [](int, const QString& text) { return uxa::core::CellCheck{true, text.trimmed(), QString()}; };
  for (int c = 0; c < columns.size(); ++c) grid_->setColumnRule(c, asTyped);
  QList<uxa::core::GridRow> rows;
  for (int r = 0; r < table_.chamadas.size(); ++r) {
    // The third field is false for a roll number two enrolments share (sharedAt). The cells show
    // the loaded text, so typedOver starts false everywhere.
    uxa::core::GridRow row{table_.chamadas.at(r), {table_.chamadas.at(r), table_.nomes.at(r)}, !table_.sharedAt(r), {},
                           QString()};
    for (int c = 0; c < columns.size(); ++c) row.values << shownText(r, c);
    rows << row;
  }
  grid_->setRows(rows);
  // Disabling the header holds the boxes on the class shown until the grid is left through
  // toHeader.
  pcab_->setEnabled(false);
  pnot_->show();
  warnSharedSeats(scope(), class_, table_.shared);
  // The cursor goes to the first subject of the first row; tableColumn turns the subject index
  // into the grid's own column.
  grid_->goTo(0, grid_->tableColumn(0));
}

void Tentra_res::save() {
  // The cell being edited is committed first, so its text is read like every other cell.
  grid_->commitEditing();
  if (!uxa::core::refuseUnstorableText(this)) return;
  QList<ResultCell> cells;
  QList<QPair<int, int>> where;
  for (int r = 0; r < table_.chamadas.size(); ++r) {
    for (int c = 0; c < table_.subjects.size(); ++c) {
      // Every cell of the table goes into the list, changed or not. Only changed ones are parsed,
      // and readResultCell is told whether the loaded cell held a value.
      ResultCell cell{table_.chamadas.at(r), table_.subjects.at(c).code, typedOver(r, c), {}, table_.rgms.value(r),
                      grid_->value(r, c), table_.nomes.value(r), table_.subjects.at(c).abbreviation};
      if (cell.changed) cell.value = readResultCell(grid_->value(r, c), table_.cells.at(r).at(c).has_value());
      cells << cell;
      where << qMakePair(r, c);
    }
  }
  const ResultSaveResult saved = saveFinalResults(scope(), class_, cells);
  if (saved.seatsChanged) {
    showError(saved.message + QLatin1Char('\n') + seatsConsultAgainMessage());
    // When seats moved, the grid is hidden and the header enabled, so the next Consultar reads the
    // class again.
    toHeader();
    return;
  }
  if (!saved.ok) {
    showError(saved.message);
    // A negative index names no cell, and the cursor stays where it is.
    if (saved.refused >= 0)
      grid_->goTo(where.at(saved.refused).first, grid_->tableColumn(where.at(saved.refused).second));
    return;
  }
  status_->setText(QStringLiteral("Alteração efetuada"));
  toHeader();
}

void Tentra_res::cancel() {
  if (!mayDropChanges()) return;
  toHeader();
}

bool Tentra_res::hasUnsavedChanges() const {
  // A hidden grid never has changes, so closing from the header asks nothing.
  if (pnot_->isHidden()) return false;
  // Text still in an open editor counts before it reaches the cell.
  if (typingInCell(grid_)) return true;
  for (int r = 0; r < table_.chamadas.size(); ++r)
    for (int c = 0; c < table_.subjects.size(); ++c)
      if (typedOver(r, c)) return true;
  return false;
}

QString Tentra_res::shownText(int r, int c) const { return resultCellText(table_.cells.at(r).at(c)); }

// What the save would write: not empty, not "-", not as loaded.
bool Tentra_res::typedOver(int r, int c) const {
  // A cell loaded as "5R" and typed as "7A" is changed. An emptied cell, "-", or "5R" typed back
  // are not, so a save never clears a cell.
  const QString text = grid_->value(r, c).trimmed();
  return !text.isEmpty() && text != QLatin1String("-") && text != shownText(r, c);
}

void Tentra_res::toHeader() {
  pnot_->hide();
  pcab_->setEnabled(true);
  cbser_->setFocus();
}

// ---------------------------------------------------------------------------
// Final position

TFrm_GERACAO_POSICAO_FINAL_Unit::TFrm_GERACAO_POSICAO_FINAL_Unit(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("Frm_GERACAO_POSICAO_FINAL_Unit"));
  setWindowTitle(QStringLiteral("Geração da posição final"));
  resize(790, 300);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(heading(QStringLiteral("GERAÇÃO DA POSIÇÃO FINAL"), this));
  titleRow->addStretch();
  auto* close = button(QStringLiteral("SpeedButton1"), QStringLiteral("Sair"), this);
  titleRow->addWidget(close);
  layout->addLayout(titleRow);

  ppos_ = new QFrame(this);
  ppos_->setObjectName(QStringLiteral("ppos"));
  static_cast<QFrame*>(ppos_)->setFrameShape(QFrame::StyledPanel);
  auto* v = new QVBoxLayout(ppos_);
  auto* h = new QHBoxLayout;
  QStringList years;
  // The list holds 1996 to 2004, but the box is editable and starts with the scope's year even
  // when that year is not listed.
  for (int y = 1996; y <= 2004; ++y) years << QString::number(y);
  ano_ = combo(QStringLiteral("EdANO"), true, years, ppos_);
  ano_->setEditText(this->scope().year);
  QString error;
  const QStringList series = uxa::core::serieBoxItems(this->scope(), uxa::core::SerieBox::Unit, &error);
  // The form still opens when the séries cannot be read; the reason is shown with the same wording
  // as a failed grade save.
  if (!error.isEmpty()) showError(uxa::db::errorMessage(gradeSaveFailedMessage(), error));
  serie_ = choice(QStringLiteral("EdSERIE"), series, ppos_);
  // Turmas A to H, plus M and S. This box is not editable, so only these can be chosen.
  QStringList turmas = letters("A", "H");
  turmas << QStringLiteral("M") << QStringLiteral("S");
  turma_ = combo(QStringLiteral("EdTURMA"), false, turmas, ppos_);
  rgm_ = new QLineEdit(ppos_);
  rgm_->setObjectName(QStringLiteral("EdRGM"));
  rgm_->setMaxLength(5);
  rgm_->setMaximumWidth(80);
  auto* sb1 = button(QStringLiteral("sb1"), QStringLiteral("Gerar"), ppos_);
  h->addWidget(new QLabel(QStringLiteral("Ano:"), ppos_));
  h->addWidget(ano_);
  h->addWidget(caption(QStringLiteral("Série:"), serie_, ppos_));
  h->addWidget(serie_);
  h->addWidget(new QLabel(QStringLiteral("Turma:"), ppos_));
  h->addWidget(turma_);
  h->addWidget(new QLabel(QStringLiteral("RGM:"), ppos_));
  h->addWidget(rgm_);
  h->addWidget(sb1);
  h->addStretch();
  v->addLayout(h);
  status_ = new QLabel(QStringLiteral("Aluno:"), ppos_);
  status_->setObjectName(QStringLiteral("lstatus"));
  v->addWidget(status_);
  layout->addWidget(ppos_);
  layout->addStretch();

  connect(sb1, &QToolButton::clicked, this, &TFrm_GERACAO_POSICAO_FINAL_Unit::generate);
  connect(close, &QToolButton::clicked, this, &QDialog::close);

  bool done = false;
  // The check uses the scope's year, not EdANO, so changing the year box does not disable or
  // enable the panel; the run checks the year it is given.
  if (!uxa::academic::finalPositionDone(this->scope(), &done, &error)) {
    showError(uxa::db::errorMessage(gradeSaveFailedMessage(), error));
  } else if (done) {
    showError(finalPositionDoneMessage());
    ppos_->setEnabled(false);
  }
}

void TFrm_GERACAO_POSICAO_FINAL_Unit::generate() {
  if (!uxa::core::refuseTypedChoices(this)) return;
  if (!uxa::workMayBegin()) return;
  FinalPositionRequest request;
  request.serie = serie_->currentText();
  request.turma = turma_->currentText();
  request.rgm = rgm_->text();
  // The wait cursor is restored before any message, so the message box shows the normal cursor.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // The label names each pupil as he is written; the window is repainted
  // every few hundredths of a second, so a whole year is not slowed down.
  QElapsedTimer shown;
  shown.start();
  const FinalPositionResult result =
      runFinalPosition(scope().withYear(ano_->currentText().trimmed()), request, [&](const QString& text) {
        status_->setText(text);
        // Every text is set, but a repaint is forced only once 40 ms have passed since the last
        // one. A run of 1000 pupils at 1 ms each repaints about 25 times, not 1000.
        if (shown.elapsed() >= 40) {
          status_->repaint();
          shown.restart();
        }
      });
  QApplication::restoreOverrideCursor();
  if (result.ok)
    showInfo(result.message);
  else
    showError(result.message);
}

void registerResultForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  // Each form is registered under its class name and its object name, with a factory that builds
  // it for the owner and scope given.
  reg.add(QStringLiteral("Tentra_res"), QStringLiteral("entra_res"), [](QWidget* owner, const uxa::core::Scope& scope) { return new Tentra_res(scope, owner); });
  reg.add(QStringLiteral("TFrm_GERACAO_POSICAO_FINAL_Unit"), QStringLiteral("Frm_GERACAO_POSICAO_FINAL_Unit"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_GERACAO_POSICAO_FINAL_Unit(scope, owner); });
}

}  // namespace uxa::academic

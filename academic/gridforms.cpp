/*
 * Two dialogs of the curriculum grid. Tentra_gra reads série, turma and period from its header
 * boxes, loads that class's grid into a code panel and remembers the class and period it loaded.
 * The save sends each shown row with its tick to saveGrid under that remembered key, so changing
 * the header boxes after a consult does not change where the rows are written. When "Ver a Ordem"
 * is ticked, the consult opens the registered order form instead. That form reads the class from
 * its owner in its constructor, loads at once, and saves the typed order of the rows it loaded.
 * Both screens pass the série-seen value taken at load time to their save.
 */
#include "academic/gridforms.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/forms/codelookup.h"
#include "core/forms/keynavigation.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

using uxa::core::CodePanel;
using uxa::core::PanelColumn;
using uxa::core::PanelRow;

namespace {

// The name under which FormRegistry creates the order screen and keeps its open instance.
const char* const kOrderForm = "Tfrm_ord_grade";

// Puts a fixed lead text in front of the database's error text.
QString loadFailedMessage(const QString& error) {
  return uxa::db::errorMessage(QStringLiteral("Não foi possível consultar a grade curricular."), error);
}

}  // namespace

// ---------------------------------------------------------------------------

Tentra_gra::Tentra_gra(const uxa::core::Scope& scope, QWidget* owner) : CurriculumScreen(scope, owner, QStringLiteral("GRADE CURRICULAR")) {
  serie_ = addChoice(QStringLiteral("CBSER"), QStringLiteral("Série:"), serieItems());
  turma_ = addChoice(QStringLiteral("CBTUR"), QStringLiteral("Turma:"), turmaItems());
  period_ = addChoice(QStringLiteral("CBper"), QStringLiteral("Período:"), {QStringLiteral("M"), QStringLiteral("V")});
  period_->setCurrentText(QStringLiteral("M"));
  // Enter in the period box consults.
  period_->setProperty("uxaOwnEnter", true);
  // Key presses in the period box pass through Tentra_gra::eventFilter first. That is where Enter
  // runs the consult.
  period_->installEventFilter(this);
  showOrder_ = new QCheckBox(QStringLiteral("Ver a Ordem"), header());
  showOrder_->setObjectName(QStringLiteral("CkBord"));
  addHeaderWidget(showOrder_);
  connect(addHeaderButton(QStringLiteral("fbtn_consulta6"), QStringLiteral("Consultar")), &QPushButton::clicked, this,
          &Tentra_gra::consult);
  connect(addHeaderButton(QStringLiteral("fbtn_sair6"), QStringLiteral("Sair")), &QPushButton::clicked, this,
          &QDialog::close);

  PanelColumn subject{QStringLiteral("Disciplina"), QStringLiteral("E"), QStringLiteral("lma"),
                      uxa::core::subjectSource()};
  PanelColumn teacher{QStringLiteral("Professor"), QStringLiteral("F"), QStringLiteral("lpro"),
                      uxa::core::teacherSource()};
  buildRows(QStringLiteral("PGRA"), {subject, teacher}, true, false);
  connect(addRowsButton(QStringLiteral("FlatButton1"), QStringLiteral("Gravar")), &QPushButton::clicked, this,
          &Tentra_gra::save);
  // Cancel goes back to the header without writing anything.
  connect(addRowsButton(QStringLiteral("fbtn_cancelar6"), QStringLiteral("Cancelar")), &QPushButton::clicked, this,
          &Tentra_gra::showHeader);
}

ClassKey Tentra_gra::chosenClass() const {
  // Reads the current box texts each time it is called, so the order form gets whatever the boxes
  // show when it is built.
  return curriculumClass(scope(), serie_->currentText(), turma_->currentText());
}

bool Tentra_gra::eventFilter(QObject* object, QEvent* event) {
  if (object == period_ && event->type() == QEvent::KeyPress) {
    const int k = static_cast<QKeyEvent*>(event)->key();
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
      // The Enter press is consumed, so neither the box nor the dialog also handles it.
      consult();
      return true;
    }
  }
  return CurriculumScreen::eventFilter(object, event);
}

void Tentra_gra::consult() {
  // The tick sends the consult to the order form. The period box plays no part in that path.
  if (showOrder_->isChecked()) {
    openOrder();
    return;
  }
  const ClassKey k = chosenClass();
  const QString period = gridPeriod(period_->currentText());
  // The check happens before any query. An empty série, turma or period from gridPeriod is refused
  // with the invalid-selection message.
  if (k.serie.isEmpty() || k.turma.isEmpty() || period.isEmpty()) {
    uxa::showInfo(invalidSelectionMessage());
    return;
  }
  QList<GridRow> rows;
  QString error;
  // When the load fails, class_ and shownPeriod_ keep the values from the previous successful
  // consult.
  if (!loadGrid(scope(), k, period, &rows, &error)) {
    uxa::showError(loadFailedMessage(error));
    return;
  }
  // These are set only after a successful load. The save writes to them, not to the header boxes.
  class_ = k;
  shownPeriod_ = period;
  seen_ = uxa::core::seeSerie(scope(), k.serie);
  QList<PanelRow> shown;
  // Only the first CodePanel::kRows rows are shown. Rows beyond that are neither shown nor part of
  // the save.
  for (const GridRow& r : rows.mid(0, CodePanel::kRows))
    shown << PanelRow{{r.subject, r.teacher}, {r.subjectName, r.teacherName}, false};
  codePanel()->setRows(shown);
  showRows(QStringLiteral("Consultando Grade Curricular"));
  focusFirstCell(0);
}

void Tentra_gra::save() {
  // Validation refuses unknown codes before anything is written.
  if (!codePanel()->validate()) return;
  QList<GridChange> changes;
  // Every panel slot is visited and hidden ones are skipped. Value 0 is the subject and value 1
  // the teacher.
  for (int r = 0; r < CodePanel::kRows; ++r) {
    if (!codePanel()->isRowShown(r)) continue;
    const PanelRow row = codePanel()->row(r);
    changes << GridChange{row.values.value(0), row.values.value(1), row.ticked};
  }
  const CurriculumSaveResult result = saveGrid(scope(), class_, shownPeriod_, changes, seen_);
  if (!result.ok) {
    uxa::showError(result.message);
    return;
  }
  // Going back to the header happens only after a successful save. On failure the rows stay on
  // screen with the message.
  showHeader();
}

void Tentra_gra::openOrder() {
  uxa::core::FormRegistry& registry = uxa::core::FormRegistry::instance();
  // A form name that is not registered opens nothing and shows no message.
  if (!registry.has(QLatin1String(kOrderForm))) return;
  QPointer<QDialog>& variable = registry.variable(QLatin1String(kOrderForm));
  // If an instance is still alive, the QPointer is non-null and no second copy is opened.
  if (variable) return;
  QDialog* form = registry.create(QLatin1String(kOrderForm), this);
  variable = form;
  // Docked under the header of this screen, over its rows.
  form->setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  form->setWindowModality(Qt::ApplicationModal);
  const QPoint below = mapToGlobal(QPoint(0, header()->geometry().bottom()));
  // The height is at least 420. For example, a 300-pixel rows panel gives 420 and a 500-pixel one
  // gives 500.
  form->setGeometry(below.x(), below.y(), 780, qMax(rowsPanel()->height(), 420));
  QPointer<QDialog> guard(form);
  uxa::runModal(form);
  // The form may be deleted while it runs modally, so the guard is checked. It is deleted here
  // only if it still exists and is hidden.
  if (guard && !guard->isVisible()) delete guard.data();
}

// ---------------------------------------------------------------------------

Tfrm_ord_grade::Tfrm_ord_grade(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  // With an owner that is not Tentra_gra, class_ stays empty and load shows the invalid-selection
  // message.
  if (auto* grid = qobject_cast<Tentra_gra*>(owner)) class_ = grid->chosenClass();
  auto* layout = new QVBoxLayout(this);
  auto* frame = new QFrame(this);
  frame->setObjectName(QStringLiteral("PCAR"));
  frame->setFrameShape(QFrame::Panel);
  layout->addWidget(frame);
  auto* inner = new QVBoxLayout(frame);
  PanelColumn subject{QStringLiteral("Disciplina"), QStringLiteral("E"), QStringLiteral("lma"),
                      uxa::core::subjectSource()};
  subject.readOnly = true;
  PanelColumn order{QStringLiteral("Ordem"), QStringLiteral("F"), QString(), std::nullopt, 4, 48};
  panel_ = new CodePanel(this->scope().connectionName, this->scope().unit, {subject, order}, false, frame);
  panel_->setFixedRows(true);
  panel_->setWrapsAtEnd(true);
  inner->addWidget(panel_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  auto* consult = new QPushButton(QStringLiteral("Consultar"), frame);
  consult->setObjectName(QStringLiteral("fbtn_consulta6"));
  // The consult button stays hidden because the constructor loads directly.
  consult->hide();
  auto* saveButton = new QPushButton(QStringLiteral("Gravar"), frame);
  saveButton->setObjectName(QStringLiteral("fbtn_gravar6"));
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), frame);
  cancel->setObjectName(QStringLiteral("fbtn_cancelar6"));
  buttons->addWidget(consult);
  buttons->addWidget(saveButton);
  buttons->addWidget(cancel);
  inner->addLayout(buttons);
  connect(consult, &QPushButton::clicked, this, &Tfrm_ord_grade::load);
  connect(saveButton, &QPushButton::clicked, this, &Tfrm_ord_grade::save);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  // Escape does nothing here: the screen closes through its buttons.
  new uxa::core::KeyNavigator(this, false);
  // The load runs inside the constructor, so its messages can appear before the form is shown.
  load();
}

void Tfrm_ord_grade::load() {
  // Clearing first makes a failed load leave an empty panel and empty rows_. A save then writes
  // nothing and only closes.
  rows_.clear();
  panel_->setRows({});
  if (class_.serie.isEmpty() || class_.turma.isEmpty()) {
    uxa::showInfo(invalidSelectionMessage());
    return;
  }
  QString error;
  if (!loadGridOrder(scope(), class_, &rows_, &error)) {
    uxa::showError(loadFailedMessage(error));
    return;
  }
  if (rows_.isEmpty()) {
    uxa::showInfo(noGridMessage(class_));
    return;
  }
  // rows_ is cut to the panel's size so that index r in save refers to the same row in both rows_
  // and the panel.
  rows_ = rows_.mid(0, CodePanel::kRows);
  seen_ = uxa::core::seeSerie(scope(), class_.serie);
  QList<PanelRow> shown;
  for (const OrderRow& r : rows_) shown << PanelRow{{r.subject, r.order}, {r.subjectName, QString()}, false};
  panel_->setRows(shown);
  // Focus goes to the order cell of the first row, because the subject column is read-only.
  panel_->cell(0, 1)->setFocus();
}

void Tfrm_ord_grade::save() {
  QList<OrderRow> typed = rows_;
  // Each loaded row keeps its subject and takes the text of panel column 1 as its new order.
  for (int r = 0; r < typed.size(); ++r) typed[r].order = panel_->row(r).values.value(1);
  // With no loaded rows, nothing is saved and the form simply closes.
  if (!typed.isEmpty()) {
    const CurriculumSaveResult result = saveGridOrder(scope(), class_, typed, seen_);
    if (!result.ok) {
      uxa::showError(result.message);
      return;
    }
  }
  close();
}

}  // namespace uxa::academic

/*
 * Builds the common frame of the curriculum screens: a header of choice boxes and buttons, a
 * status line, and a panel of rows hidden until a consult. A screen adds its choices and header
 * buttons, then calls buildRows once before adding row buttons. A consult fills the panel and
 * calls showRows, which takes a snapshot of the rows and locks the header; showHeader goes back to
 * the header. hasUnsavedChanges compares the panel against that snapshot, and the free functions
 * turn SubjectCount lists into panel rows and back.
 */
#include "academic/curriculumscreen.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/forms/codelookup.h"
#include "core/forms/formrules.h"
#include "core/forms/keynavigation.h"
#include "platform/messages/messages.h"

namespace uxa::academic {

using uxa::core::CodePanel;
using uxa::core::PanelColumn;
using uxa::core::PanelRow;

// Items for séries 1 to lastS with an S, then 1C to 3C whatever lastS is: lastS 9 gives "1S" to
// "9S", twelve items in all.
QStringList serieItems(int lastS) {
  QStringList items;
  for (int i = 1; i <= lastS; ++i) items << QStringLiteral("%1S").arg(i);
  for (int i = 1; i <= 3; ++i) items << QStringLiteral("%1C").arg(i);
  return items;
}

QStringList turmaItems() {
  QStringList items;
  for (char c = 'A'; c <= 'J'; ++c) items << QString(QLatin1Char(c));
  return items;
}

QList<PanelRow> countPanelRows(const QList<SubjectCount>& rows) {
  QList<PanelRow> out;
  // Rows beyond the panel's kRows are dropped, and countsFromPanel reads back the same rows.
  for (const SubjectCount& r : rows.mid(0, CodePanel::kRows))
    out << PanelRow{{r.subject, r.count}, {r.subjectName, QString()}, false};
  return out;
}

QList<SubjectCount> countsFromPanel(const CodePanel* panel, const QList<SubjectCount>& loaded) {
  QList<SubjectCount> out;
  // Panel row r is paired with loaded[r]. The subject comes from the load, and only the count text
  // and the tick come from the panel.
  for (int r = 0; r < loaded.size() && r < CodePanel::kRows; ++r) {
    const PanelRow row = panel->row(r);
    SubjectCount c = loaded[r];
    // A missing second value gives an empty count, which the saves store as NULL.
    c.count = row.values.value(1);
    c.remove = row.ticked;
    out << c;
  }
  return out;
}

QList<PanelColumn> countColumns(const QString& subjectTitle, const QString& countTitle, bool decimals) {
  PanelColumn subject{subjectTitle, QStringLiteral("E"), QStringLiteral("lma"), uxa::core::subjectSource()};
  subject.readOnly = true;
  subject.width = 40;
  PanelColumn count{countTitle, QStringLiteral("F"), QString(), std::nullopt, 4, 48};
  count.decimals = decimals;
  return {subject, count};
}

CurriculumScreen::CurriculumScreen(const uxa::core::Scope& scope, QWidget* owner, const QString& caption)
    : ProgramForm(scope, owner) {
  setWindowTitle(caption);
  auto* layout = new QVBoxLayout(this);
  header_ = new QFrame(this);
  header_->setObjectName(QStringLiteral("Pcab"));
  header_->setFrameShape(QFrame::Panel);
  headerLayout_ = new QHBoxLayout(header_);
  headerLayout_->addStretch(1);
  layout->addWidget(header_);

  auto* statusLine = new QHBoxLayout;
  statusLine->addWidget(new QLabel(QStringLiteral("Status Geral:"), this));
  status_ = new QLabel(this);
  status_->setObjectName(QStringLiteral("Lstatus"));
  statusLine->addWidget(status_, 1);
  layout->addLayout(statusLine);

  rows_ = new QFrame(this);
  rows_->setFrameShape(QFrame::Panel);
  // The panel stays hidden until showRows, so hasUnsavedChanges reports false before any consult.
  rows_->hide();
  layout->addWidget(rows_, 1);
  new uxa::core::KeyNavigator(this);
}

QComboBox* CurriculumScreen::addChoice(const QString& name, const QString& caption, const QStringList& items,
                                       std::function<QString(const QString&)> itemOf) {
  auto* label = new QLabel(caption, header_);
  addHeaderWidget(label);
  auto* box = new QComboBox(header_);
  box->setObjectName(name);
  box->setEditable(true);
  box->addItems(items);
  box->setCurrentIndex(-1);
  box->setMinimumWidth(60);
  label->setBuddy(box);
  if (itemOf) {
    // Maps the typed text through itemOf to an item and selects it. Text that matches no item, or
    // that already equals the item, is left alone.
    const auto readTyped = [box, itemOf] {
      const int found = box->findText(itemOf(box->currentText()));
      if (found < 0 || box->currentText() == box->itemText(found)) return;
      box->setCurrentIndex(found);
      box->setEditText(box->itemText(found));
    };
    // Connected before the box's own check, so the check sees the item.
    connect(box->lineEdit(), &QLineEdit::editingFinished, box, readTyped);
    // Kept so that refuseChoices can apply the mapping to text still being typed, when no
    // editingFinished has fired.
    readTyped_ << readTyped;
  }
  uxa::core::acceptOnlyItems(box);
  addHeaderWidget(box);
  if (!firstChoice_) firstChoice_ = box;
  return box;
}

QPushButton* CurriculumScreen::addHeaderButton(const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, header_);
  b->setObjectName(name);
  addHeaderWidget(b);
  return b;
}

void CurriculumScreen::addHeaderWidget(QWidget* w) {
  // The controls keep to the left, before the stretch.
  headerLayout_->insertWidget(headerLayout_->count() - 1, w);
}

void CurriculumScreen::buildRows(const QString& panelName, const QList<PanelColumn>& columns, bool tickBoxes,
                                 bool fixedRows) {
  rows_->setObjectName(panelName);
  auto* layout = new QVBoxLayout(rows_);
  panel_ = new CodePanel(scope().connectionName, scope().unit, columns, tickBoxes, rows_);
  panel_->setFixedRows(fixedRows);
  layout->addWidget(panel_, 1);
  rowsButtons_ = new QHBoxLayout;
  // The stretch goes first, so the row buttons added later sit at the right.
  rowsButtons_->addStretch(1);
  layout->addLayout(rowsButtons_);
}

QPushButton* CurriculumScreen::addRowsButton(const QString& name, const QString& caption) {
  auto* b = new QPushButton(caption, rows_);
  b->setObjectName(name);
  rowsButtons_->addWidget(b);
  // Only buttons captioned "Cancelar" ask before showHeader drops typed rows.
  if (caption == QLatin1String("Cancelar")) cancelButtons_ << b;
  return b;
}

namespace {

QList<PanelRow> panelRows(const CodePanel* panel) {
  QList<PanelRow> rows;
  for (int r = 0; r < CodePanel::kRows; ++r) rows << panel->row(r);
  return rows;
}

bool sameRows(const QList<PanelRow>& a, const QList<PanelRow>& b) {
  if (a.size() != b.size()) return false;
  for (int r = 0; r < a.size(); ++r)
    if (a[r].values != b[r].values || a[r].ticked != b[r].ticked) return false;
  return true;
}

}  // namespace

bool CurriculumScreen::hasUnsavedChanges() const {
  return !rows_->isHidden() && !sameRows(consulted_, panelRows(panel_));
}

bool CurriculumScreen::refuseChoices() {
  for (const auto& readTyped : readTyped_) readTyped();
  return uxa::core::refuseTypedChoices(this);
}

void CurriculumScreen::showRows(const QString& status) {
  // The snapshot is taken here, so a screen must fill the panel before calling showRows; otherwise
  // every loaded row would count as a change.
  consulted_ = panelRows(panel_);
  status_->setText(status);
  // The header is disabled while the rows show, so the choices that keyed the consult cannot
  // change under them.
  header_->setEnabled(false);
  rows_->show();
}

void CurriculumScreen::showHeader() {
  // The screens wire their "Cancelar" straight to this, and their save calls
  // it once the rows are written: only the first drops typed rows.
  auto* from = qobject_cast<QPushButton*>(sender());
  // When a save calls this, the sender is not a registered Cancelar button, so no question is
  // asked.
  if (from && cancelButtons_.contains(from) && !mayDropChanges()) return;
  header_->setEnabled(true);
  rows_->hide();
  if (firstChoice_) firstChoice_->setFocus();
}

void CurriculumScreen::focusFirstCell(int column) {
  // Row 0 is hidden when the consult loaded no rows, and then the focus stays where it is.
  if (panel_->isRowShown(0)) panel_->cell(0, column)->setFocus();
}

}  // namespace uxa::academic

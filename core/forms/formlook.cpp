#include "core/forms/formlook.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>

#include "core/forms/formrules.h"

namespace uxa::core {

void fitColumnsNow(QTableView* grid) {
  if (!grid->model()) return;
  QHeaderView* header = grid->horizontalHeader();
  const int last = grid->model()->columnCount() - 1;
  for (int c = 0; c <= last; ++c) {
    if (grid->isColumnHidden(c)) continue;
    // The stretched last column only needs its contents as a minimum.
    if (c == last && header->stretchLastSection()) continue;
    // (public on the item view, protected on the table view)
    const int wanted = qMax(static_cast<QAbstractItemView*>(grid)->sizeHintForColumn(c), header->sectionSizeHint(c));
    if (wanted > grid->columnWidth(c)) grid->setColumnWidth(c, wanted);
  }
}

void fitColumnsToContents(QTableView* grid) {
  grid->setWordWrap(false);
  grid->horizontalHeader()->setTextElideMode(Qt::ElideNone);
  QAbstractItemModel* model = grid->model();
  if (!model) return;
  auto fit = [grid] { fitColumnsNow(grid); };
  // Bound to the header: a model that resets while its grid is being
  // destroyed (a table widget's own model) finds the connection gone.
  QHeaderView* header = grid->horizontalHeader();
  QObject::connect(model, &QAbstractItemModel::modelReset, header, fit);
  QObject::connect(model, &QAbstractItemModel::layoutChanged, header, fit);
  QObject::connect(model, &QAbstractItemModel::headerDataChanged, header, fit);
  fit();
}

void makeDateBox(QLineEdit* box) {
  // A box made with its own date mask keeps it.
  if (box->inputMask().isEmpty()) box->setInputMask(QStringLiteral("99/99/9999;_"));
  const int text = box->fontMetrics().horizontalAdvance(QStringLiteral("00/00/0000"));
  box->setMinimumWidth(text + 16);
  box->setMaximumWidth(text + 40);
}

QLineEdit* newDateBox(const QString& name, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(name);
  makeDateBox(box);
  return box;
}

namespace {
// A longer text (a note of 250 characters) takes the room the form gives it.
constexpr int kLongestLine = 60;
}  // namespace

void widenForLength(QLineEdit* box, int length) {
  const int chars = length > 0 ? length : box->maxLength();
  if (chars <= 0 || chars > kLongestLine) return;
  // Nine tenths of a capital N is a little above the mean of upper-case
  // Portuguese text with its blanks, and above a digit.
  const int text = box->fontMetrics().horizontalAdvance(QString(chars, QLatin1Char('N'))) * 9 / 10;
  box->setMinimumWidth(text + 16);
}

void revealControl(QWidget* control) {
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget()) {
    QWidget* parent = w->parentWidget();
    if (!parent) break;
    if (auto* stack = qobject_cast<QStackedWidget*>(parent))
      if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) tabs->setCurrentWidget(w);
  }
  // After the pages, so that each scroll area has its size.
  for (QWidget* w = control; w && !w->isWindow(); w = w->parentWidget())
    if (auto* area = qobject_cast<QScrollArea*>(w)) area->ensureWidgetVisible(control);
}

bool refuseTypedEntry(QWidget* area) {
  if (refuseTypedChoices(area) && refuseUnstorableText(area)) return true;
  if (QWidget* refused = area->focusWidget()) {
    revealControl(refused);
    refused->setFocus();
  }
  return false;
}

namespace {

const char* const kLocked = "uxaLockedInput";
const char* const kPanelLocked = "uxaInputsLocked";

bool isInput(QWidget* w) {
  if (qobject_cast<QComboBox*>(w->parentWidget())) return false;  // a drop-down's own box
  return qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractButton*>(w) ||
         qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QTextEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
         qobject_cast<QAbstractItemView*>(w);
}

}  // namespace

void setInputsEnabled(QWidget* panel, bool enabled) {
  panel->setProperty(kPanelLocked, !enabled);
  for (QWidget* w : panel->findChildren<QWidget*>()) {
    if (!isInput(w)) continue;
    if (!enabled) {
      if (w->isEnabledTo(panel) && !w->property(kLocked).toBool()) {
        w->setProperty(kLocked, true);
        w->setEnabled(false);
      }
    } else if (w->property(kLocked).toBool()) {
      w->setProperty(kLocked, false);
      w->setEnabled(true);
    }
  }
}

bool inputsEnabled(const QWidget* panel) { return !panel->property(kPanelLocked).toBool(); }

}  // namespace uxa::core

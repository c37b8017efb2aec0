#include "core/forms/formrules.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTextEdit>
#include <QWidget>

#include "core/forms/keynavigation.h"
#include "core/textfiles.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

QString cleanCaption(QString text) {
  text.remove(QLatin1Char('&'));
  text = text.trimmed();
  while (text.endsWith(QLatin1Char(':'))) text = text.chopped(1).trimmed();
  return text;
}

// The label of a form layout's row whose field is `control` or holds it.
QLabel* rowLabel(const QWidget* control) {
  for (const QWidget* w = control; w; w = w->parentWidget()) {
    const QWidget* parent = w->parentWidget();
    if (!parent) break;
    for (QFormLayout* form : parent->findChildren<QFormLayout*>()) {
      if (auto* label = qobject_cast<QLabel*>(form->labelForField(const_cast<QWidget*>(w)))) return label;
    }
  }
  return nullptr;
}

}  // namespace

QString fieldCaption(const QWidget* control) {
  if (!control) return QString();
  const QWidget* window = formOf(const_cast<QWidget*>(control));
  for (const QLabel* label : window->findChildren<QLabel*>())
    if (label->buddy() == control && !cleanCaption(label->text()).isEmpty()) return cleanCaption(label->text());
  if (const QLabel* label = rowLabel(control); label && !cleanCaption(label->text()).isEmpty())
    return cleanCaption(label->text());
  return control->objectName();
}

namespace {

const char* const kOnlyItems = "uxaOnlyItems";
const char* const kLastItem = "uxaLastItem";
const char* const kAnyCharacter = "uxaAnyCharacter";
const char* const kCodeNamesItem = "uxaCodeNamesItem";

// Refuses `character` found in `control`: the message, then the focus.
bool refuseCharacter(QWidget* control, const QString& caption, const QString& character) {
  showError(unstorableCharacterMessage(caption, character));
  control->setFocus();
  return false;
}

bool isChoiceItem(const QComboBox* box) {
  if (box->count() == 0 || box->currentIndex() < 0) return box->currentText().trimmed().isEmpty();
  return box->currentText() == box->itemText(box->currentIndex());
}

// Puts the box back on the item it held before the typing.
void restoreItem(QComboBox* box) {
  const int last = box->property(kLastItem).toInt();
  if (last >= 0 && last < box->count()) {
    box->setCurrentIndex(last);
    box->setEditText(box->itemText(last));
  } else {
    box->setCurrentIndex(-1);
    box->setEditText(QString());
  }
}

// The item the typed text of `box` names (TypedChoice), or -1.
int namedItem(const QComboBox* box) {
  const QString typed = box->currentText().trimmed();
  const int found = box->findText(typed, Qt::MatchFixedString);
  if (found >= 0 || typed.isEmpty() || !box->property(kCodeNamesItem).toBool()) return found;
  for (int i = 0; i < box->count(); ++i) {
    const QString item = box->itemText(i);
    const int dash = int(item.indexOf(QLatin1Char('-')));
    if (dash > 0 && item.left(dash).trimmed().compare(typed, Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

// Shows the item the typed text names; false when it names none.
bool takeNamedItem(QComboBox* box) {
  const int found = namedItem(box);
  if (found < 0) return false;
  box->setCurrentIndex(found);
  box->setEditText(box->itemText(found));
  return true;
}

// The box left: typed text that names an item selects it; other text is refused.
void checkTypedChoice(QComboBox* box) {
  if (box->property("uxaChecking").toBool() || isChoiceItem(box) || takeNamedItem(box)) return;
  box->setProperty("uxaChecking", true);
  const QString typed = box->currentText();
  restoreItem(box);
  showError(invalidChoiceMessage(fieldCaption(box), typed));
  box->setProperty("uxaChecking", false);
}

}  // namespace

bool refuseUnstorableText(QWidget* form) {
  if (!form) return true;
  for (QWidget* w : form->findChildren<QWidget*>()) {
    if (!w->isEnabled() || w->property(kAnyCharacter).toBool()) continue;
    QString bad;
    if (auto* edit = qobject_cast<QLineEdit*>(w)) {
      if (edit->isReadOnly()) continue;
      // An editable drop-down box is named by the box, not its line.
      QWidget* named = qobject_cast<QComboBox*>(edit->parentWidget()) ? edit->parentWidget() : edit;
      bad = firstUnstorableCharacter(edit->text());
      if (!bad.isEmpty()) return refuseCharacter(edit, fieldCaption(named), bad);
    } else if (auto* memo = qobject_cast<QPlainTextEdit*>(w)) {
      if (memo->isReadOnly()) continue;
      bad = firstUnstorableCharacter(memo->toPlainText(), true);
      if (!bad.isEmpty()) return refuseCharacter(memo, fieldCaption(memo), bad);
    } else if (auto* rich = qobject_cast<QTextEdit*>(w)) {
      if (rich->isReadOnly()) continue;
      // A paragraph end of a rich text is a line end.
      QString text = rich->toPlainText();
      text.replace(QChar::ParagraphSeparator, QLatin1Char('\n')).replace(QChar::LineSeparator, QLatin1Char('\n'));
      bad = firstUnstorableCharacter(text, true);
      if (!bad.isEmpty()) return refuseCharacter(rich, fieldCaption(rich), bad);
    } else if (auto* grid = qobject_cast<QTableWidget*>(w)) {
      if (grid->editTriggers() == QAbstractItemView::NoEditTriggers) continue;
      for (int r = 0; r < grid->rowCount(); ++r)
        for (int c = 0; c < grid->columnCount(); ++c) {
          const QTableWidgetItem* item = grid->item(r, c);
          if (!item || !(item->flags() & Qt::ItemIsEditable)) continue;
          bad = firstUnstorableCharacter(item->text());
          if (bad.isEmpty()) continue;
          grid->setCurrentCell(r, c);
          QString caption = fieldCaption(grid);
          if (const QTableWidgetItem* head = grid->horizontalHeaderItem(c)) caption += QStringLiteral(" / ") + head->text();
          return refuseCharacter(grid, caption, bad);
        }
    }
  }
  return true;
}

void acceptOnlyItems(QComboBox* box, TypedChoice typed) {
  if (box->isEditable() && box->currentText().isEmpty()) box->setCurrentIndex(-1);
  box->setProperty(kOnlyItems, true);
  box->setProperty(kCodeNamesItem, typed == TypedChoice::WholeItemOrCode);
  box->setProperty(kLastItem, box->currentIndex());
  if (!box->isEditable()) return;
  box->setInsertPolicy(QComboBox::NoInsert);
  // A box whose text is wiped chooses nothing (a turma left empty lists the
  // whole série): the form then says which choice is missing, instead of
  // refusing an empty text as a value.
  QObject::connect(box, &QComboBox::editTextChanged, box, [box](const QString& text) {
    if (text.isEmpty() && box->currentIndex() >= 0) box->setCurrentIndex(-1);
  });
  // No item (-1) is held too: a box its form emptied goes back to empty, not
  // to the item of the record shown before.
  QObject::connect(box, &QComboBox::currentIndexChanged, box,
                   [box](int index) { box->setProperty(kLastItem, index); });
  QObject::connect(box->lineEdit(), &QLineEdit::editingFinished, box, [box] { checkTypedChoice(box); });
}

bool refuseTypedChoices(QWidget* form) {
  if (!form) return true;
  for (QComboBox* box : form->findChildren<QComboBox*>()) {
    if (!box->property(kOnlyItems).toBool() || !box->isEnabled() || isChoiceItem(box) || takeNamedItem(box))
      continue;
    showError(invalidChoiceMessage(fieldCaption(box), box->currentText()));
    box->setFocus();
    return false;
  }
  return true;
}

}  // namespace uxa::core

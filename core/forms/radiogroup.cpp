/*
 * Turns choice texts of the form "code - label" into codes, either for a group of radio buttons or
 * for a drop-down. Each button's id is its position, so codes_ at that position holds its code.
 * The group reports a choice through chosen(code) and reads or sets its state as a code.
 */
#include "core/forms/radiogroup.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QComboBox>
#include <QRadioButton>

namespace uxa::core {

RadioGroup::RadioGroup(const QString& name, const QString& title, const QStringList& items, QWidget* parent,
                       Qt::Orientation orientation)
    : QGroupBox(title, parent), group_(new QButtonGroup(this)) {
  setObjectName(name);
  const bool across = orientation == Qt::Horizontal;
  auto* layout = new QBoxLayout(across ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom, this);
  layout->setContentsMargins(4, 2, 4, 2);
  layout->setSpacing(across ? 6 : 0);
  for (int i = 0; i < items.size(); ++i) {
    auto* b = new QRadioButton(items[i], this);
    b->setObjectName(name + QString::number(i));
    // The id equals the position in `items`, so codes_.value(id) finds the button's code.
    group_->addButton(b, i);
    layout->addWidget(b);
    codes_ << choiceCode(items[i]);
  }
  // The stretch keeps side-by-side buttons packed to the left.
  if (across) layout->addStretch(1);
  connect(group_, &QButtonGroup::idClicked, this, [this](int id) { emit chosen(codes_.value(id)); });
}

QString RadioGroup::value() const {
  const int i = group_->checkedId();
  // With no button checked the value is a single space, not an empty string.
  return i < 0 ? QStringLiteral(" ") : codes_.value(i);
}

int RadioGroup::checkedIndex() const { return group_->checkedId(); }

void RadioGroup::setValue(const QString& code) {
  const int i = codes_.indexOf(code.trimmed());
  // A blank code, or one matching no entry, unchecks every button rather than leaving the previous
  // choice.
  if (i < 0 || code.trimmed().isEmpty()) {
    clear();
    return;
  }
  group_->button(i)->setChecked(true);
}

void RadioGroup::clear() {
  // An exclusive group will not let its checked button be unchecked, so exclusivity is lifted
  // while clearing.
  group_->setExclusive(false);
  for (QAbstractButton* b : group_->buttons()) b->setChecked(false);
  group_->setExclusive(true);
}

QString choiceCode(const QString& text) {
  const int dash = text.indexOf(QStringLiteral(" - "));
  // "M - Mãe" has the dash at 1, giving "M"; "Normal" gives "Normal".
  return (dash >= 0 ? text.left(dash) : text).trimmed();
}

void selectChoice(QComboBox* box, const QString& code) {
  const QString c = code.trimmed();
  for (int i = 0; i < box->count(); ++i) {
    // The first matching entry wins; a blank code matches nothing, even an entry whose code is
    // blank.
    if (!c.isEmpty() && choiceCode(box->itemText(i)) == c) {
      box->setCurrentIndex(i);
      return;
    }
  }
  box->setCurrentIndex(-1);
  // An editable box would otherwise keep showing the text of the entry that was there before.
  if (box->isEditable()) box->setEditText(QString());
}

}  // namespace uxa::core

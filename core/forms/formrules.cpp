#include "core/forms/formrules.h"

#include <QFormLayout>
#include <QLabel>
#include <QWidget>

#include "core/forms/keynavigation.h"
#include "platform/messages/messages.h"

namespace uxa::core {

QString invalidDateMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("Data inválida em \"%1\": %2.").arg(caption, typed.trimmed());
}

QString requiredFieldMessage(const QString& caption) {
  return QStringLiteral("Preencha o campo \"%1\".").arg(caption);
}

QString invalidChoiceMessage(const QString& caption, const QString& typed) {
  return QStringLiteral("Valor \"%1\" inválido em \"%2\".").arg(typed.trimmed(), caption);
}

QString unsavedChangesQuestion() { return QStringLiteral("Deseja sair sem gravar as alterações?"); }

bool isBlankDate(const QString& text) {
  for (const QChar c : text)
    if (c != QLatin1Char('/') && !c.isSpace() && c != QLatin1Char('_')) return false;
  return true;
}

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

bool LeaveGuard::mayLeave(bool unsaved) {
  if (!unsaved || confirmed_) return true;
  confirmed_ = askYesNo(unsavedChangesQuestion());
  return confirmed_;
}

}  // namespace uxa::core

/*
 * Finds the code a box holds by matching its caption against a fixed table, then lowers the box's
 * maxLength to that code's column length. Captions are compared after plainCaption strips accents,
 * "º", case, extra spaces and trailing colons, so one entry covers every spelling the screens use.
 */
#include "core/forms/codeboxes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>

#include "core/forms/formrules.h"

namespace uxa::core {

namespace {

// The captions as the screens write them, in capitals without accents.
struct CodeCaption {
  const char* caption;
  CodeKind kind;
};

constexpr CodeCaption kCaptions[] = {
    {"UNIDADE", CodeKind::Unit},
    {"ANO", CodeKind::Year},
    {"ANO LETIVO", CodeKind::Year},
    {"ANO ORIGEM", CodeKind::Year},
    {"ANO DESTINO", CodeKind::Year},
    {"SERIE", CodeKind::Serie},
    {"TURMA", CodeKind::Turma},
    {"CHAMADA", CodeKind::Roll},
    {"N DE CHAMADA", CodeKind::Roll},
    {"RGM", CodeKind::Rgm},
    // Boxes without a label, known by their names.
    {"SERBOX", CodeKind::Serie},
    {"TURBOX", CodeKind::Turma},
    {"EDANO", CodeKind::Year},
};

// Example: "Nº de chamada:" loses its "º" and colon and becomes "N DE CHAMADA"; "Série" becomes
// "SERIE".
QString plainCaption(const QString& caption) {
  QString text = caption.normalized(QString::NormalizationForm_D);
  text.remove(QRegularExpression(QStringLiteral("[\\x{0300}-\\x{036f}]")));
  text.remove(QChar(0x00BA));  // "Nº" is "N"
  text = text.toUpper().simplified();
  while (text.endsWith(QLatin1Char(':'))) text = text.chopped(1).trimmed();
  return text;
}

void limit(QLineEdit* box, CodeKind kind) {
  const int length = codeLength(kind);
  // Only lowers the limit, so a box already shorter keeps its own.
  if (box->isReadOnly() || !box->inputMask().isEmpty()) return;
  if (box->maxLength() > length) box->setMaxLength(length);
}

}  // namespace

std::optional<CodeKind> codeOfCaption(const QString& caption) {
  const QString plain = plainCaption(caption);
  for (const CodeCaption& c : kCaptions)
    if (plain == QLatin1String(c.caption)) return c.kind;
  return std::nullopt;
}

void limitCodeBoxes(QWidget* form) {
  for (QLineEdit* box : form->findChildren<QLineEdit*>()) {
    // The line edit inside an editable drop-down box has no label of its own, so the caption is
    // taken from the drop-down around it.
    auto* combo = qobject_cast<QComboBox*>(box->parentWidget());
    if (const auto kind = codeOfCaption(fieldCaption(combo ? static_cast<QWidget*>(combo) : box))) limit(box, *kind);
  }
}

}  // namespace uxa::core

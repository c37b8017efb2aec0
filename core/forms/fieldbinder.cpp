/*
 * Binds form controls to named columns of a row: each add records an Item holding the control, its
 * column and its kind, and configures a line edit for that kind (forced case, digit validators,
 * date box). load shows a value in every item and records in `shown` what the control then holds;
 * read reports a value only when the control now holds something else, so store and changes carry
 * only edited fields. Custom items use their own show and read functions instead. Controls are
 * held through QPointer, so a deleted control reads as holding nothing.
 */
#include "core/forms/fieldbinder.h"

#include <QComboBox>
#include <QDateTime>
#include <QLineEdit>
#include <QMetaType>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>

#include "core/forms/formrules.h"
#include "core/forms/formlook.h"
#include "core/forms/radiogroup.h"
#include "core/numbers.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"

namespace uxa::core {

namespace {

void caseOnEdit(QLineEdit* edit, bool upper) {
  // textEdited fires only on user edits, not on setText, so the setText below does not trigger it
  // again.
  QObject::connect(edit, &QLineEdit::textEdited, edit, [edit, upper](const QString& text) {
    const QString changed = upper ? text.toUpper() : text.toLower();
    // An unchanged text returns early and keeps the cursor and undo history untouched.
    if (changed == text) return;
    const int pos = edit->cursorPosition();
    // setText moves the cursor to the end, so its position is saved before and restored after.
    edit->setText(changed);
    edit->setCursorPosition(pos);
  });
}

bool isNullValue(const QVariant& v) { return !v.isValid() || v.isNull(); }

// These kinds are the ones shown in a QLineEdit; every other kind uses another control.
bool isLineEditKind(FieldKind kind) {
  switch (kind) {
    case FieldKind::Text:
    case FieldKind::Upper:
    case FieldKind::Integer:
    case FieldKind::Number:
    case FieldKind::Date:
      return true;
    default:
      return false;
  }
}

// The text a line edit shows for a value.
QString textOf(const QVariant& v, FieldKind kind) {
  if (isNullValue(v)) return QString();
  switch (kind) {
    case FieldKind::Integer:
      return QString::number(v.toLongLong());
    case FieldKind::Number: {
      // The value passes through Decimal and is printed with nine decimals, then trailing zeros
      // and a bare point are cut: 2.5 gives "2.500000000", then "2.5", then "2,5"; 3.0 gives "3".
      QString s = QString::number(Decimal::fromDouble(v.toDouble()).toDouble(), 'f', 9);
      while (s.endsWith(QLatin1Char('0'))) s.chop(1);
      if (s.endsWith(QLatin1Char('.'))) s.chop(1);
      return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case FieldKind::Date: {
      if (v.metaType().id() == QMetaType::QDateTime) return formatDate(v.toDateTime().date());
      if (v.metaType().id() == QMetaType::QDate) return formatDate(v.toDate());
      const QDate d = parseDate(v.toString());
      // A stored text that parseDate cannot read is shown as it is, trimmed.
      return d.isValid() ? formatDate(d) : db::trimmedText(v);
    }
    default:
      return db::trimmedText(v);
  }
}

// The value a line edit's text stores.
QVariant valueOf(const QString& text, FieldKind kind) {
  const QString t = text.trimmed();
  switch (kind) {
    case FieldKind::Integer: {
      const auto n = parseInteger(t);
      // A text that does not parse stores null, and so does an empty one.
      return n ? QVariant(*n) : QVariant();
    }
    case FieldKind::Number: {
      const auto d = Decimal::parse(t);
      return d ? QVariant(d->toDouble()) : QVariant();
    }
    case FieldKind::Date: {
      if (isBlankDate(t)) return QVariant();
      const QDate d = parseDate(t);
      // A blank or unreadable date stores null; a valid one is stored at midnight.
      return d.isValid() ? QVariant(QDateTime(d, QTime(0, 0))) : QVariant();
    }
    default:
      // Default kinds keep the untrimmed text; only an empty text stores null.
      return text.isEmpty() ? QVariant() : QVariant(text);
  }
}

}  // namespace

void forceUpperCase(QLineEdit* edit) { caseOnEdit(edit, true); }
void forceLowerCase(QLineEdit* edit) { caseOnEdit(edit, false); }
void forceUpperCase(QComboBox* box) {
  // Only an editable combo has a line edit, so a fixed list is left alone.
  if (box->lineEdit()) caseOnEdit(box->lineEdit(), true);
}

// One bound control. `shown` is what the control held right after a row was
// shown in it: a control that still holds it is unchanged.
struct FieldBinder::Item {
  // Becomes null when the widget is deleted, which held() and show() check.
  QPointer<QWidget> control;
  QString column;
  FieldKind kind = FieldKind::Text;
  std::function<void(const QVariant&)> customShow;
  std::function<std::optional<QVariant>()> customRead;
  // show() is const but has to record the baseline here.
  mutable QString shown;

  QLineEdit* edit() const { return qobject_cast<QLineEdit*>(control.data()); }
  QComboBox* combo() const { return qobject_cast<QComboBox*>(control.data()); }
  QPlainTextEdit* memo() const { return qobject_cast<QPlainTextEdit*>(control.data()); }
  RadioGroup* radio() const { return qobject_cast<RadioGroup*>(control.data()); }
  bool custom() const { return bool(customShow) || bool(customRead); }

  // What the control holds now, in the form `shown` keeps; nothing when a
  // drop-down of codes has no entry chosen.
  std::optional<QString> held() const {
    if (!control) return std::nullopt;
    // A line-edit kind on a control that is not a QLineEdit holds nothing, so it never reads as
    // changed.
    if (isLineEditKind(kind)) return edit() ? std::optional<QString>(edit()->text()) : std::nullopt;
    switch (kind) {
      case FieldKind::Choice:
      case FieldKind::IntegerChoice:
        // With no entry chosen the control holds nothing; otherwise choiceCode of the entry's text
        // is compared.
        if (!combo() || combo()->currentIndex() < 0) return std::nullopt;
        return choiceCode(combo()->currentText());
      case FieldKind::ComboText:
        return combo() ? std::optional<QString>(combo()->currentText()) : std::nullopt;
      case FieldKind::Memo:
        return memo() ? std::optional<QString>(memo()->toPlainText()) : std::nullopt;
      case FieldKind::Radio:
        return radio() ? std::optional<QString>(radio()->value()) : std::nullopt;
      default:
        return std::nullopt;
    }
  }

  void show(const QVariant& v) const {
    // A custom item never touches a control; with no show function, showing does nothing.
    if (custom()) {
      if (customShow) customShow(v);
      return;
    }
    if (!control) return;
    const QString text = db::trimmedText(v);
    if (isLineEditKind(kind)) {
      if (QLineEdit* e = edit()) e->setText(textOf(v, kind));
    } else if (kind == FieldKind::Choice || kind == FieldKind::IntegerChoice) {
      if (QComboBox* c = combo()) {
        selectChoice(c, text);
        // The baseline is set directly: the chosen entry's code, or the trimmed value when no
        // entry matched, in which case held() reports nothing and the field reads as unchanged.
        shown = c->currentIndex() >= 0 ? choiceCode(c->currentText()) : text.trimmed();
        return;
      }
    } else if (kind == FieldKind::ComboText) {
      if (QComboBox* c = combo()) {
        const QString t = text.trimmed();
        // findText gives -1 for a missing text, which clears the selection; an editable combo
        // still shows the text.
        c->setCurrentIndex(c->findText(t));
        if (c->isEditable()) c->setEditText(t);
      }
    } else if (kind == FieldKind::Memo) {
      if (QPlainTextEdit* m = memo()) m->setPlainText(isNullValue(v) ? QString() : v.toString());
    } else if (kind == FieldKind::Radio) {
      if (RadioGroup* r = radio()) r->setValue(text.trimmed());
    }
    // The baseline is read back from the control, so it is in the control's own form: a Number
    // 2.50 gives "2,5".
    shown = held().value_or(QString());
  }

  std::optional<QVariant> read() const {
    // A custom item reports whatever its read function returns, with no comparison against a
    // baseline.
    if (custom()) return customRead ? customRead() : std::nullopt;
    const std::optional<QString> now = held();
    // Nothing held, or the same text as when shown, means no change to write.
    if (!now || *now == shown) return std::nullopt;
    if (isLineEditKind(kind)) return valueOf(*now, kind);
    switch (kind) {
      case FieldKind::IntegerChoice:
        // A code that is not a number becomes 0.
        return QVariant(now->toInt());
      case FieldKind::ComboText:
      case FieldKind::Radio: {
        const QString t = now->trimmed();
        // A text that is empty after trimming is stored as null.
        return t.isEmpty() ? QVariant() : QVariant(t);
      }
      default:
        return now->isEmpty() ? QVariant() : QVariant(*now);
    }
  }

  // What the control holds as the user typed it (texts()).
  QString typed() const {
    if (!control) return QString();
    // A ComboText reports its current text, trimmed; every other kind reports what held() gives,
    // or an empty text.
    if (kind == FieldKind::ComboText) return combo() ? combo()->currentText().trimmed() : QString();
    return held().value_or(QString());
  }
};

QWidget* newControl(FieldKind kind, QWidget* parent) {
  switch (kind) {
    case FieldKind::Choice:
    case FieldKind::IntegerChoice:
    case FieldKind::ComboText:
      return new QComboBox(parent);
    case FieldKind::Memo:
      return new QPlainTextEdit(parent);
    case FieldKind::Radio:
      // With no control, add(FieldRow) records nothing for a Radio field.
      return nullptr;  // a radio group is made with its entries
    default:
      return new QLineEdit(parent);
  }
}

FieldBinder::FieldBinder() = default;
FieldBinder::~FieldBinder() = default;

QWidget* FieldBinder::add(const Field& field) {
  QWidget* w = field.control;
  // A field with no control is not recorded at all.
  if (!w) return nullptr;
  // An unnamed control takes its column as its object name.
  if (w->objectName().isEmpty()) w->setObjectName(field.column);
  if (auto* e = qobject_cast<QLineEdit*>(w)) {
    if (field.maxLength > 0) e->setMaxLength(field.maxLength);
    switch (field.kind) {
      case FieldKind::Upper:
        forceUpperCase(e);
        break;
      case FieldKind::Integer:
        // Accepts an optional minus sign and then digits, such as "-12".
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), e));
        break;
      case FieldKind::Number:
        // The decimal mark is a comma, as in "-3,75"; a point is refused.
        e->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*(,\\d*)?")), e));
        break;
      case FieldKind::Date:
        makeDateBox(e);
        break;
      default:
        break;
    }
  } else if (auto* c = qobject_cast<QComboBox*>(w); c && c->lineEdit() && field.maxLength > 0) {
    c->lineEdit()->setMaxLength(field.maxLength);
  } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
    // Tab goes on to the next box: a tab typed into a memo is seldom meant.
    m->setTabChangesFocus(true);
  }
  auto item = std::make_unique<Item>();
  item->control = w;
  item->column = field.column;
  // The kind is recorded whatever the control is; the Item accessors return null for a type that
  // does not match.
  item->kind = field.kind;
  items_.push_back(std::move(item));
  return w;
}

QWidget* FieldBinder::add(const FieldRow& row, QWidget* parent) {
  return add(Field{newControl(row.kind, parent), QString::fromLatin1(row.column), row.kind, row.maxLength});
}

void FieldBinder::add(std::initializer_list<Field> fields) {
  for (const Field& f : fields) add(f);
}

void FieldBinder::add(const QList<Field>& fields) {
  for (const Field& f : fields) add(f);
}

void FieldBinder::addCustom(const QString& column, std::function<void(const QVariant&)> show,
                            std::function<std::optional<QVariant>()> read) {
  auto item = std::make_unique<Item>();
  item->column = column;
  item->customShow = std::move(show);
  item->customRead = std::move(read);
  items_.push_back(std::move(item));
}

void FieldBinder::load(const db::RowSet& rows) const {
  // There is a current row in insert state, or when the set is open, not empty and positioned on a
  // record; otherwise, or when a column is missing from the set, each item shows null and is
  // cleared.
  const bool hasRow = rows.state() == db::RowSet::State::Insert ||
                      (rows.isOpen() && !rows.isEmpty() && rows.recNo() >= 0);
  for (const auto& i : items_) i->show(hasRow && rows.hasField(i->column) ? rows.value(i->column) : QVariant());
}

void FieldBinder::load(const QVariantMap& values) const {
  for (const auto& i : items_) i->show(values.value(i->column));
}

void FieldBinder::clear() const {
  // Clearing also resets each baseline, so the cleared state counts as unchanged.
  for (const auto& i : items_) i->show(QVariant());
}

void FieldBinder::store(db::RowSet& rows) const {
  // Outside edit or insert state nothing is written. Baselines are not updated here, so the same
  // values still read as changed until the next load or clear.
  if (rows.state() != db::RowSet::State::Edit && rows.state() != db::RowSet::State::Insert) return;
  for (const auto& i : items_) {
    if (const auto v = i->read()) rows.setValue(i->column, *v);
  }
}

QVariantMap FieldBinder::changes() const {
  QVariantMap out;
  for (const auto& i : items_)
    if (const auto v = i->read()) out.insert(i->column, *v);
  return out;
}

QMap<QString, QString> FieldBinder::texts() const {
  QMap<QString, QString> out;
  for (const auto& i : items_)
    if (!i->custom()) out.insert(i->column, i->typed());
  return out;
}

QStringList FieldBinder::columns() const {
  QStringList out;
  for (const auto& i : items_) out << i->column;
  return out;
}

QWidget* FieldBinder::control(const QString& column) const {
  for (const auto& i : items_)
    if (i->column == column && i->control) return i->control.data();
  return nullptr;
}

QLineEdit* FieldBinder::firstInvalidDate() const {
  for (const auto& i : items_) {
    if (i->kind != FieldKind::Date || i->custom()) continue;
    QLineEdit* e = i->edit();
    // A blank date passes; a text that parseDate cannot read makes this box the one returned.
    if (e && !isBlankDate(e->text().trimmed()) && !parseDate(e->text().trimmed()).isValid()) return e;
  }
  return nullptr;
}

}  // namespace uxa::core

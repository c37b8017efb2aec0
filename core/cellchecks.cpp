/*
 * Checks and normalizes what is typed into grid cells. checkLabelledCell first lets a blank mark
 * or empty text through for Grade and Integer columns, then dispatches on the column's kind to a
 * checker. That checker returns an accepted normal text or a refusal naming the row. The grade
 * checker and tenthsValue both read text through readTenths, so they read the same strings alike,
 * and GradeCell adds the dash state on top of GradeValue.
 */
#include "core/cellchecks.h"

#include <QRegularExpression>

#include "core/numbers.h"
#include "core/values.h"

namespace uxa::core {

namespace {

bool hasDigit(const QString& text) {
  for (const QChar c : text)
    if (c.isDigit()) return true;
  return false;
}

CellCheck refused(const QString& rowLabel, const QString& what) {
  return CellCheck{false, QString(), rowLabel + QStringLiteral(": ") + what};
}

CellCheck notANumber(const QString& rowLabel, const QString& typed) {
  return refused(rowLabel, QStringLiteral("valor \"%1\" inválido, digite um número.").arg(typed.trimmed()));
}

CellCheck aboveMax(const QString& rowLabel, const QString& value, const QString& max) {
  return refused(rowLabel, QStringLiteral("valor %1 inválido, o máximo é %2.").arg(value, max));
}

// A grade in tenths: whole points, or points, comma and tenths.
std::optional<Decimal> readTenths(const QString& text) {
  // Example: "9,5" is 9 plus 5 tenths. ",5" reads the empty whole part as 0, and "7," reads an
  // empty tenth as 0, giving 7,0. "1234" and "9,55" match neither pattern.
  static const QRegularExpression kWhole(QStringLiteral("^\\d{1,3}$"));
  static const QRegularExpression kTenths(QStringLiteral("^(\\d{0,3}),(\\d?)$"));
  if (kWhole.match(text).hasMatch()) return Decimal::fromInt(text.toInt());
  const auto m = kTenths.match(text);
  if (!m.hasMatch()) return std::nullopt;
  return Decimal::fromInt(m.captured(1).toInt()) + Decimal::fromParts(m.captured(2).toInt(), 1);
}

CellCheck checkGrade(const GridColumn& column, const QString& rowLabel, const QString& typed) {
  // Example: "10.5" becomes "10,5". With max 100 it exceeds 10,0 and is refused, naming both
  // values in #0.0.
  const QString t = typed.trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
  // A text with no digit, such as "abc", gets the message asking for a number rather than the
  // plain invalid one.
  if (!hasDigit(t)) return notANumber(rowLabel, typed);
  const auto v = readTenths(t);
  if (!v) return refused(rowLabel, QStringLiteral("valor %1 inválido.").arg(t));
  const QString text = formatNumber(*v, u"#0.0");
  const Decimal max = Decimal::fromParts(column.max, 1);
  if (*v > max) return aboveMax(rowLabel, text, formatNumber(max, u"#0.0"));
  return CellCheck{true, text, QString()};
}

CellCheck checkInteger(const GridColumn& column, const QString& rowLabel, const QString& typed) {
  static const QRegularExpression kDigits(QStringLiteral("^\\d+$"));
  const QString t = typed.trimmed();
  if (!hasDigit(t)) return notANumber(rowLabel, typed);
  if (!kDigits.match(t).hasMatch()) return refused(rowLabel, QStringLiteral("valor %1 inválido.").arg(t));
  const QString text = QString::number(t.toLongLong());
  // More than nine digits counts as above the maximum whatever column.max is. "007" with max 10 is
  // accepted as "7".
  if (t.size() > 9 || t.toLongLong() > column.max) return aboveMax(rowLabel, text, QString::number(column.max));
  return CellCheck{true, text, QString()};
}

CellCheck checkCode(const GridColumn& column, const QString& rowLabel, const QString& typed) {
  static const QRegularExpression kDigits(QStringLiteral("^\\d*$"));
  const QString t = typed.trimmed();
  // An empty code matches the pattern and is accepted; a max of 0 sets no length limit.
  if (!kDigits.match(t).hasMatch() || (column.max > 0 && t.size() > column.max))
    return refused(rowLabel, QStringLiteral("código %1 inválido.").arg(t));
  return CellCheck{true, t, QString()};
}

CellCheck checkMark(const GridColumn& column, const QString& rowLabel, const QString& typed) {
  const QString t = typed.trimmed().toUpper();
  if (t.isEmpty() || (t.size() == 1 && column.marks.contains(t))) return CellCheck{true, t, QString()};
  // Splitting on an empty string yields the single letters, so marks "XE" are listed as "X ou E".
  return refused(rowLabel, QStringLiteral("valor %1 inválido, use %2.").arg(t, column.marks.split(QString(), Qt::SkipEmptyParts).join(QStringLiteral(" ou "))));
}

}  // namespace

QString rollLabel(const QString& chamada) { return QStringLiteral("Nº ") + Seat::normalRoll(chamada); }

CellCheck checkCell(const GridColumn& column, const QString& chamada, const QString& typed) {
  return checkLabelledCell(column, rollLabel(chamada), typed);
}

CellCheck checkLabelledCell(const GridColumn& column, const QString& rowLabel, const QString& typed) {
  // Runs before the kind checks: where a blank mark is set, an empty cell or the mark itself
  // passes unchanged.
  if (!column.blankMark.isEmpty() && (column.kind == CellKind::Grade || column.kind == CellKind::Integer)) {
    const QString t = typed.trimmed();
    if (t.isEmpty() || t == column.blankMark) return CellCheck{true, t, QString()};
  }
  switch (column.kind) {
    case CellKind::Grade: return checkGrade(column, rowLabel, typed);
    case CellKind::Integer: return checkInteger(column, rowLabel, typed);
    case CellKind::Code: return checkCode(column, rowLabel, typed);
    case CellKind::Mark: return checkMark(column, rowLabel, typed);
    case CellKind::ReadOnly: break;
  }
  // ReadOnly falls through and accepts the text untouched.
  return CellCheck{true, typed, QString()};
}

QString tenthsText(const GradeValue& grade) {
  return formatNumber(grade.storedValue().value_or(Decimal()), u"#0.0");
}

GradeValue tenthsValue(const QString& text) {
  const auto v = readTenths(text.trimmed().replace(QLatin1Char('.'), QLatin1Char(',')));
  return v ? GradeValue::stored(*v) : GradeValue();
}

GradeCell GradeCell::dash() {
  GradeCell c;
  c.dash_ = true;
  return c;
}

QVariant GradeCell::columnValue() const { return dash_ ? QVariant(-1.0) : grade_.columnValue(); }

GradeCell gradeCell(const GridColumn& column, const QString& text) {
  const QString t = text.trimmed();
  if (!column.blankMark.isEmpty() && t == column.blankMark) return GradeCell::dash();
  if (t.isEmpty()) return GradeCell();
  // A text that is not a grade is not refused here; tenthsValue makes it no grade.
  return GradeCell(tenthsValue(t));
}

}  // namespace uxa::core

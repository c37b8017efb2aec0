#pragma once
// Numbers, dates and times as the school's documents write them.
//
// Grades, means and percentages are decimal values: a mean of 5.75 must be
// 5.75, not the 5.7499999... of binary floating point, or a student's result
// changes. Decimal holds a value exactly in billionths; texts use the decimal
// comma whatever the machine's locale.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringView>
#include <QTime>
#include <QtGlobal>
#include <optional>
#include <type_traits>

namespace uxa::core {

// A decimal value held exactly as a whole number of billionths (1e-9).
// The range (about ±9.2e9) covers every grade, count and percentage.
class Decimal {
 public:
  static constexpr qint64 kScale = 1000000000;  // billionths per unit
  static constexpr int kDecimals = 9;

  constexpr Decimal() = default;

  // The value units × 1e-9.
  static constexpr Decimal fromUnits(qint64 units) { return Decimal(units); }
  static constexpr Decimal fromInt(qint64 value) { return Decimal(value * kScale); }
  // value × 10^-decimals, for constants: fromParts(57599, 4) is 5.7599.
  static constexpr Decimal fromParts(qint64 value, int decimals) {
    qint64 factor = 1;
    for (int i = decimals; i < kDecimals; ++i) factor *= 10;
    return Decimal(value * factor);
  }
  // The nearest billionth (halves away from zero), so binary noise such as
  // 5.7499999999999991 becomes 5.75. Not-a-number gives 0; values beyond the
  // range are clamped.
  static Decimal fromDouble(double value);
  // A number written with the decimal comma: optional blanks around it, an
  // optional sign, digits, optionally a comma and more digits ("7,5", "10",
  // "-1,0", ",5"). A point, an inner blank, a letter or an empty text is not a
  // number. Digits beyond the ninth decimal are rounded, halves away from zero.
  static std::optional<Decimal> parse(QStringView text);

  constexpr qint64 units() const { return units_; }
  double toDouble() const;

  // The whole part, truncated toward zero (-5.7 gives -5).
  Decimal wholePart() const { return Decimal(units_ / kScale * kScale); }
  // value - wholePart(): negative for a negative value.
  Decimal fractionPart() const { return Decimal(units_ % kScale); }
  // Rounded to `decimals` places (0 to 9), halves away from zero.
  Decimal rounded(int decimals) const;
  // value / divisor to the nearest billionth, halves away from zero.
  // A divisor of 0 gives 0.
  Decimal dividedBy(qint64 divisor) const;

  constexpr bool isZero() const { return units_ == 0; }
  constexpr bool isNegative() const { return units_ < 0; }

  friend constexpr Decimal operator+(Decimal a, Decimal b) { return Decimal(a.units_ + b.units_); }
  friend constexpr Decimal operator-(Decimal a, Decimal b) { return Decimal(a.units_ - b.units_); }
  friend constexpr Decimal operator-(Decimal a) { return Decimal(-a.units_); }
  friend constexpr Decimal operator*(Decimal a, qint64 k) { return Decimal(a.units_ * k); }
  Decimal& operator+=(Decimal b) {
    units_ += b.units_;
    return *this;
  }
  friend constexpr bool operator==(Decimal a, Decimal b) { return a.units_ == b.units_; }
  friend constexpr bool operator!=(Decimal a, Decimal b) { return a.units_ != b.units_; }
  friend constexpr bool operator<(Decimal a, Decimal b) { return a.units_ < b.units_; }
  friend constexpr bool operator<=(Decimal a, Decimal b) { return a.units_ <= b.units_; }
  friend constexpr bool operator>(Decimal a, Decimal b) { return a.units_ > b.units_; }
  friend constexpr bool operator>=(Decimal a, Decimal b) { return a.units_ >= b.units_; }

 private:
  constexpr explicit Decimal(qint64 units) : units_(units) {}
  qint64 units_ = 0;
};

// Writes a value with a number pattern of the documents:
//   "0"  a digit always written (leading zeros: "00000" writes 7 as 00007);
//   "#"  a digit written only when significant;
//   "."  the place of the decimal comma: the number of "0"/"#" after it is
//        the number of decimals, rounded halves away from zero; a trailing
//        "#" decimal is dropped when it is zero;
//   ","  in the whole part: thousands grouped with "." (1.234,50);
//   any other character before the first or after the last digit place is
//   written as it stands ("##0.0%" writes 87.5 as 87,5%; no scaling).
// Examples: "#0.0" 6.25 -> "6,3", 10 -> "10,0"; "##0" 3 -> "3";
// "#0.00" 6.333 -> "6,33"; "00000000000" 123 -> "00000000123".
// A value that rounds to zero carries no minus sign.
QString formatNumber(Decimal value, QStringView pattern);
QString formatNumber(double value, QStringView pattern);
QString formatNumber(qint64 value, QStringView pattern);
// Any other whole-number type (int, qsizetype ...) is written as a qint64.
template <typename T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, qint64>, int> = 0>
QString formatNumber(T value, QStringView pattern) {
  return formatNumber(qint64(value), pattern);
}

// A whole number: optional blanks around it, an optional sign and digits
// only ("12", " 3", "-2"). Anything else ("-", "", "2,0") is not one.
std::optional<qint64> parseInteger(QStringView text);
// The same, with `fallback` for a text that is not a whole number.
qint64 parseInteger(QStringView text, qint64 fallback);

// Dates "dd/mm/yyyy" and times "hh:mm:ss", whatever the machine's locale.
// An invalid date or time gives an empty text.
QString formatDate(const QDate& date);
QString formatTime(const QTime& time);
// "dd/mm/yyyy hh:mm:ss": the date-time text of the audit lines.
QString formatDateTime(const QDateTime& dateTime);
// Reads "dd/mm/yyyy" (blanks around it allowed; one-digit day and month
// accepted). An empty text or one that is not a real date gives an invalid
// QDate, which a date column stores as NULL.
QDate parseDate(QStringView text);

}  // namespace uxa::core

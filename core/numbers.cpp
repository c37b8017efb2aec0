/*
 * Implements the Decimal conversions and rounding, the number-pattern writer, and the whole-number
 * and date readers declared with them. Writing a number parses the pattern into a Pattern, rounds
 * the value to the pattern's decimals with Decimal::rounded, splits it into whole and fraction
 * digit texts and hands them to assemble. Every rounding here goes through divideRounded, so
 * Decimal::rounded, Decimal::dividedBy and formatNumber agree on halves. Every reader starts from
 * trimmedView, so blanks and control characters around a text are ignored the same way.
 */
#include "core/numbers.h"

#include <cmath>
#include <limits>

namespace uxa::core {

namespace {

// Indexed by kDecimals - decimals; rounded returns early for 9 or more places, so the index stays
// within 1 to 9.
constexpr qint64 kPowers[] = {1,         10,         100,        1000,      10000,
                              100000,    1000000,    10000000,   100000000, 1000000000};

bool isAsciiDigit(QChar c) { return c >= QLatin1Char('0') && c <= QLatin1Char('9'); }

// Removes blanks and control characters at both ends.
QStringView trimmedView(QStringView text) {
  qsizetype b = 0, e = text.size();
  while (b < e && (text[b].isSpace() || text[b].unicode() < 32)) ++b;
  while (e > b && (text[e - 1].isSpace() || text[e - 1].unicode() < 32)) --e;
  return text.mid(b, e - b);
}

// Divides rounding halves away from zero.
qint64 divideRounded(qint64 n, qint64 d) {
  // A zero divisor gives 0, which dividedBy passes on as its documented result.
  if (d == 0) return 0;
  qint64 q = n / d;
  const qint64 r = n % d;
  const qint64 absR = r < 0 ? -r : r;
  const qint64 absD = d < 0 ? -d : d;
  // Comparing |r| with |d| - |r| tests 2|r| >= |d| without doubling r. Example: 25 / 10 gives q 2,
  // r 5; 5 >= 5, so q becomes 3; -25 / 10 gives -3.
  if (absR >= absD - absR) q += ((n < 0) != (d < 0)) ? -1 : 1;
  return q;
}

// The parts of a number pattern.
struct Pattern {
  QString prefix;
  QString suffix;
  int minWhole = 0;      // "0" places before the decimal point
  bool grouping = false; // "," in the whole part
  int maxDecimals = 0;   // "0" and "#" places after the point
  int minDecimals = 0;   // up to the last "0" place after the point
};

// Example: "##0.0%" gives an empty prefix, suffix "%", minWhole 1, maxDecimals 1 and minDecimals
// 1.
Pattern parsePattern(QStringView p) {
  Pattern out;
  auto isPlace = [](QChar c) { return c == QLatin1Char('0') || c == QLatin1Char('#'); };
  auto isBody = [&](QChar c) { return isPlace(c) || c == QLatin1Char('.') || c == QLatin1Char(','); };
  qsizetype first = 0;
  while (first < p.size() && !isBody(p[first])) ++first;
  qsizetype last = p.size() - 1;
  while (last >= first && !isPlace(p[last])) --last;
  // minWhole -1 tells assemble to write only the prefix, which then holds the whole pattern.
  if (last < first) {  // no digit place at all: the text is written as it stands
    out.prefix = p.toString();
    out.minWhole = -1;
    return out;
  }
  out.prefix = p.left(first).toString();
  out.suffix = p.mid(last + 1).toString();
  bool afterPoint = false;
  int decimals = 0;
  for (qsizetype i = first; i <= last; ++i) {
    const QChar c = p[i];
    if (c == QLatin1Char('.')) {
      afterPoint = true;
    } else if (c == QLatin1Char(',')) {
      if (!afterPoint) out.grouping = true;
    } else if (isPlace(c)) {
      if (afterPoint) {
        ++decimals;
        // Remembers the position of the last "0" decimal, so "#0.0#" keeps one decimal always and
        // a second only when it is not zero.
        if (c == QLatin1Char('0')) out.minDecimals = decimals;
      } else if (c == QLatin1Char('0')) {
        ++out.minWhole;
      }
    }
  }
  // More decimals than Decimal holds cannot be written.
  out.maxDecimals = qMin(decimals, Decimal::kDecimals);
  out.minDecimals = qMin(out.minDecimals, out.maxDecimals);
  return out;
}

// Writes already rounded digits: `whole` without sign, `decimals` holding
// exactly pattern.maxDecimals digits.
QString assemble(const Pattern& pat, bool negative, QString whole, QString decimals) {
  if (pat.minWhole < 0) return pat.prefix;
  // A lone zero is dropped and then padded back to minWhole: "#0.0" writes 0.5 as 0,5, while a
  // pattern with no "0" before the point writes ,5.
  if (whole == QLatin1String("0")) whole.clear();
  while (whole.size() < pat.minWhole) whole.prepend(QLatin1Char('0'));
  if (pat.grouping && whole.size() > 3) {
    QString grouped;
    const qsizetype n = whole.size();
    for (qsizetype i = 0; i < n; ++i) {
      // A point goes before each group of three counted from the right: "1234" has n 4, and i 1
      // leaves 3 digits, giving 1.234.
      if (i > 0 && (n - i) % 3 == 0) grouped += QLatin1Char('.');
      grouped += whole[i];
    }
    whole = grouped;
  }
  while (decimals.size() > pat.minDecimals && decimals.endsWith(QLatin1Char('0'))) decimals.chop(1);
  QString out;
  if (negative) out += QLatin1Char('-');
  out += pat.prefix;
  out += whole;
  if (!decimals.isEmpty()) out += QLatin1Char(',') + decimals;
  out += pat.suffix;
  return out;
}

}  // namespace

// --- Decimal ---------------------------------------------------------------

Decimal Decimal::fromDouble(double value) {
  if (std::isnan(value)) return Decimal();
  // Half the qint64 range: larger values are clamped instead of overflowing in llround.
  constexpr double limit = double(std::numeric_limits<qint64>::max() / 2);
  const double scaled = value * double(kScale);
  if (scaled >= limit) return Decimal(qint64(limit));
  if (scaled <= -limit) return Decimal(-qint64(limit));
  return Decimal(std::llround(scaled));  // llround: halves away from zero
}

std::optional<Decimal> Decimal::parse(QStringView text) {
  const QStringView t = trimmedView(text);
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negative = t[i] == QLatin1Char('-');
    ++i;
  }
  qint64 whole = 0;
  int wholeDigits = 0;
  while (i < t.size() && isAsciiDigit(t[i])) {
    // Leading zeros do not count, so "007" is accepted; more than nine significant digits are
    // refused because whole * kScale must fit a qint64.
    if (whole > 0 || t[i] != QLatin1Char('0')) ++wholeDigits;
    if (wholeDigits > 9) return std::nullopt;  // out of range
    whole = whole * 10 + (t[i].unicode() - '0');
    ++i;
  }
  // A sign alone has no digit before the comma, so "-" is no number.
  const bool hadWhole = i > 0 && isAsciiDigit(t[i - 1]);
  qint64 fraction = 0;  // billionths
  int fractionDigits = 0;
  bool roundUp = false;
  bool hadFraction = false;
  if (i < t.size() && t[i] == QLatin1Char(',')) {
    ++i;
    while (i < t.size() && isAsciiDigit(t[i])) {
      const int d = t[i].unicode() - '0';
      // The first nine decimals are kept; only the tenth decides the rounding and later ones are
      // ignored. The sign is applied afterwards, so rounding goes away from zero.
      if (fractionDigits < kDecimals) {
        fraction = fraction * 10 + d;
      } else if (fractionDigits == kDecimals) {
        roundUp = d >= 5;
      }
      ++fractionDigits;
      hadFraction = true;
      ++i;
    }
  }
  // Trailing characters, or no digit on either side of the comma (",", "-"), make the text no
  // number.
  if (i != t.size() || (!hadWhole && !hadFraction)) return std::nullopt;
  // Scales the decimals read to billionths: ",5" has one digit, so 5 becomes 500000000.
  for (int k = fractionDigits; k < kDecimals; ++k) fraction *= 10;
  qint64 units = whole * kScale + fraction + (roundUp ? 1 : 0);
  return Decimal(negative ? -units : units);
}

double Decimal::toDouble() const {
  // Whole and fraction apart, so that the nearest double is produced.
  return double(units_ / kScale) + double(units_ % kScale) / double(kScale);
}

Decimal Decimal::rounded(int decimals) const {
  if (decimals >= kDecimals) return *this;
  if (decimals < 0) decimals = 0;
  // Example: 5.75 rounded to 1 place uses step 10^8; 5750000000 / 10^8 is 57.5, which rounds to
  // 58, giving 5.8.
  const qint64 step = kPowers[kDecimals - decimals];
  return Decimal(divideRounded(units_, step) * step);
}

Decimal Decimal::dividedBy(qint64 divisor) const {
  return Decimal(divideRounded(units_, divisor));
}

// --- number patterns -------------------------------------------------------

QString formatNumber(Decimal value, QStringView pattern) {
  const Pattern pat = parsePattern(pattern);
  // The sign is taken after rounding, so a value that rounds to zero has no minus sign.
  const Decimal r = value.rounded(pat.maxDecimals);
  qint64 units = r.units();
  const bool negative = units < 0;
  if (negative) units = -units;
  const QString whole = QString::number(units / Decimal::kScale);
  // Padding to nine digits keeps the leading zeros of the fraction: 0.05 is 50000000 units and
  // becomes "050000000" before it is cut to maxDecimals.
  QString decimals = QString::number(units % Decimal::kScale).rightJustified(Decimal::kDecimals, QLatin1Char('0'));
  decimals.truncate(pat.maxDecimals);
  return assemble(pat, negative, whole, decimals);
}

QString formatNumber(double value, QStringView pattern) {
  return formatNumber(Decimal::fromDouble(value), pattern);
}

QString formatNumber(qint64 value, QStringView pattern) {
  const Pattern pat = parsePattern(pattern);
  const bool negative = value < 0;
  // The magnitude as text, also for the smallest qint64.
  QString whole = QString::number(value);
  if (negative) whole.remove(0, 1);
  // Decimal digits are all zeros; assemble keeps only minDecimals of them.
  return assemble(pat, negative, whole, QString(pat.maxDecimals, QLatin1Char('0')));
}

// --- whole numbers ---------------------------------------------------------

std::optional<qint64> parseInteger(QStringView text) {
  const QStringView t = trimmedView(text);
  qsizetype i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
    negative = t[i] == QLatin1Char('-');
    ++i;
  }
  // An empty text or a sign alone is no number.
  if (i == t.size()) return std::nullopt;
  qint64 v = 0;
  for (; i < t.size(); ++i) {
    if (!isAsciiDigit(t[i])) return std::nullopt;
    // Refuses a digit before v * 10 + 9 could exceed the qint64 range.
    if (v > (std::numeric_limits<qint64>::max() - 9) / 10) return std::nullopt;
    v = v * 10 + (t[i].unicode() - '0');
  }
  return negative ? -v : v;
}

qint64 parseInteger(QStringView text, qint64 fallback) {
  return parseInteger(text).value_or(fallback);
}

// --- dates and times -------------------------------------------------------

QString formatDate(const QDate& date) {
  if (!date.isValid()) return QString();
  return QStringLiteral("%1/%2/%3")
      .arg(date.day(), 2, 10, QLatin1Char('0'))
      .arg(date.month(), 2, 10, QLatin1Char('0'))
      .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString formatTime(const QTime& time) {
  if (!time.isValid()) return QString();
  return QStringLiteral("%1:%2:%3")
      .arg(time.hour(), 2, 10, QLatin1Char('0'))
      .arg(time.minute(), 2, 10, QLatin1Char('0'))
      .arg(time.second(), 2, 10, QLatin1Char('0'));
}

QString formatDateTime(const QDateTime& dateTime) {
  if (!dateTime.isValid()) return QString();
  return formatDate(dateTime.date()) + QLatin1Char(' ') + formatTime(dateTime.time());
}

QDate parseDate(QStringView text) {
  const QStringView t = trimmedView(text);
  const auto parts = t.split(QLatin1Char('/'));
  if (parts.size() != 3) return QDate();
  const auto day = parseInteger(parts[0]);
  const auto month = parseInteger(parts[1]);
  const auto year = parseInteger(parts[2]);
  // The year needs exactly four characters and the day and month at most two; since parseInteger
  // allows blanks around each part, the trimmed-length checks refuse inner blanks such as "1
  // /02/2005".
  if (!day || !month || !year || parts[2].size() != 4 || parts[0].size() > 2 || parts[1].size() > 2 ||
      parts[0].trimmed().size() != parts[0].size() || parts[1].trimmed().size() != parts[1].size() ||
      *day <= 0 || *month <= 0 || *year <= 0)
    return QDate();
  // Day, month and year are checked for a real date by QDate itself, which is invalid when they
  // are not.
  return QDate(int(*year), int(*month), int(*day));  // invalid for 31/02 and the like
}

}  // namespace uxa::core

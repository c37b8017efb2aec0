/*
 * Exercises the core number, date and text-file helpers: parsing and arithmetic of Decimal values
 * written with a decimal comma, number patterns, whole numbers, day/month/year dates, and
 * Windows-1252 text files with CRLF line ends. Most tests walk a table of cases and tag each
 * failure with the case's text or name, so one run reports every failing case. The helper d turns
 * a literal into a Decimal for the tables, and readBytes gives a file's raw bytes so the encodings
 * and line ends can be checked byte by byte.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/numbers.h"
#include "core/textfiles.h"
#include "tests/support/printers.h"

using uxa::core::Decimal;

namespace {

// Builds a table value from text and records a non-fatal failure naming the text when it does not
// parse. It returns a default Decimal in that case so the case table still builds and the later
// comparison fails on its own.
Decimal d(const char* text) {
  const auto v = Decimal::parse(QString::fromUtf8(text));
  EXPECT_TRUE(v.has_value()) << text;
  return v.value_or(Decimal());
}

QByteArray readBytes(const QString& path) {
  QFile f(path);
  // Returns a marker rather than an empty array, so a missing file never matches an expected
  // content, not even an empty one.
  if (!f.open(QIODevice::ReadOnly)) return QByteArray("<missing>");
  return f.readAll();
}

}  // namespace

TEST(DecimalParse, ReadsNumbersWithTheDecimalCommaOnly) {
  struct Case {
    const char* text;
    std::optional<qint64> units;
  };
  // One whole unit is 1000000000 units, so the value keeps nine decimals: "7,5" gives 7500000000.
  // Nine whole digits are accepted ("999999999,5") and ten are refused ("1234567890"). In
  // "1,2345678905" the tenth decimal, 5, lifts the ninth: 1234567890 + 1 = 1234567891.
  const Case cases[] = {
      {"7,5", 7500000000},
      {" 6,0 ", 6000000000},
      {"\t8,0\r", 8000000000},
      {"0,0", 0},
      {"10", 10000000000},
      {"-1,0", -1000000000},
      {"+7", 7000000000},
      {",5", 500000000},
      {"5,", 5000000000},
      {"1,2345678905", 1234567891},  // tenth decimal rounds the ninth, half away from zero
      {"1,2345678904", 1234567890},
      {"999999999,5", 999999999500000000},
      {"7.5", std::nullopt},  // a point is not the decimal separator
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"-", std::nullopt},
      {"D", std::nullopt},
      {",", std::nullopt},
      {"5 ,0", std::nullopt},
      {"1e3", std::nullopt},
      {"7,5a", std::nullopt},
      {"1234567890", std::nullopt},  // beyond the range
  };
  for (const Case& c : cases) {
    const auto v = Decimal::parse(QString::fromUtf8(c.text));
    // The assert stops the test when presence differs, so the next line dereferences c.units only
    // when both sides hold a value.
    ASSERT_EQ(v.has_value(), c.units.has_value()) << '"' << c.text << '"';
    if (v) EXPECT_EQ(v->units(), *c.units) << c.text;
  }
}

TEST(DecimalArithmetic, RoundsAndDividesOnTheDecimalValue) {
  struct Case {
    const char* name;
    Decimal got;
    const char* expected;
  };
  // Each expectation is written as decimal-comma text and parsed with d, so every result is
  // compared as a Decimal. For 20/3 = 6,6666666666…, the ninth decimal rounds up to 6,666666667,
  // and the negative case mirrors it away from zero. fromDouble must land on the decimal the
  // double was meant to be: 0.1 + 0.2 is 0.30000000000000004 as a double and still gives 0,3.
  // fromParts(57599, 4) reads as 57599 × 10⁻⁴ = 5,7599.
  const Case cases[] = {
      {"23/4 is exactly 5.75", d("23").dividedBy(4), "5,75"},
      {"20/3 to the billionth", d("20").dividedBy(3), "6,666666667"},
      {"-20/3 rounds away from zero", d("-20").dividedBy(3), "-6,666666667"},
      {"division by zero gives 0", d("5").dividedBy(0), "0"},
      {"6.25 to one decimal", d("6,25").rounded(1), "6,3"},
      {"5.55 to one decimal", d("5,55").rounded(1), "5,6"},
      {"6.24999 to one decimal", d("6,24999").rounded(1), "6,2"},
      {"-6.25 to one decimal", d("-6,25").rounded(1), "-6,3"},
      {"6.005 to two decimals", d("6,005").rounded(2), "6,01"},
      {"whole part of -5.7", d("-5,7").wholePart(), "-5"},
      {"fraction of 5.75", d("5,75").fractionPart(), "0,75"},
      {"binary 5.3+5.1+5.9+6.7 over 4", Decimal::fromDouble((5.3 + 5.1 + 5.9 + 6.7) / 4), "5,75"},
      {"binary 0.1+0.2", Decimal::fromDouble(0.1 + 0.2), "0,3"},
      {"binary 5.55", Decimal::fromDouble(5.55), "5,55"},
      {"not a number", Decimal::fromDouble(std::nan("")), "0"},
      {"constant 5.7599", Decimal::fromParts(57599, 4), "5,7599"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, d(c.expected)) << c.name;
  EXPECT_DOUBLE_EQ(d("5,75").toDouble(), 5.75);
  EXPECT_DOUBLE_EQ(d("-6,1").toDouble(), -6.1);
}

TEST(NumberPatterns, WritesThePatternsOfTheDocuments) {
  struct Case {
    const char* name;
    QString got;
    const char* expected;
  };
  // In a pattern, '0' is a forced digit and '#' an optional one. '.' marks the decimal place and
  // prints as a comma, and ',' asks for thousands groups printed with '.'. '%' is copied as is,
  // with no multiplying by 100: 87.5 gives "87,5%". Rounding is half up on the decimal value, so
  // 99.995 with no decimals gives 100. A negative value that rounds to zero, such as -0.04, prints
  // without a sign. Forced digits only pad and never truncate: 123456 with five zeros keeps all
  // six digits.
  const Case cases[] = {
      {"half up on the decimal value", uxa::core::formatNumber(6.25, u"#0.0"), "6,3"},
      {"5.55 is not 5.5499...", uxa::core::formatNumber(5.55, u"#0.0"), "5,6"},
      {"0.2", uxa::core::formatNumber(0.2, u"#0.0"), "0,2"},
      {"10", uxa::core::formatNumber(10.0, u"#0.0"), "10,0"},
      {"a negative value", uxa::core::formatNumber(-1.0, u"#0.0"), "-1,0"},
      {"rounding to zero drops the sign", uxa::core::formatNumber(-0.04, u"#0.0"), "0,0"},
      {"plain digits", uxa::core::formatNumber(3, u"##0"), "3"},
      {"zero with ##0", uxa::core::formatNumber(0, u"##0"), "0"},
      {"a negative count", uxa::core::formatNumber(-5, u"##0"), "-5"},
      {"percent sign is a literal", uxa::core::formatNumber(87.5, u"##0.0%"), "87,5%"},
      {"whole percent", uxa::core::formatNumber(100.0, u"##0%"), "100%"},
      {"99.995 rounds to 100%", uxa::core::formatNumber(99.995, u"##0%"), "100%"},
      {"two decimals", uxa::core::formatNumber(6.333, u"#0.00"), "6,33"},
      {"two decimals half up", uxa::core::formatNumber(6.335, u"#0.00"), "6,34"},
      {"leading zeros", uxa::core::formatNumber(7, u"00000"), "00007"},
      {"more digits than places", uxa::core::formatNumber(123456, u"00000"), "123456"},
      {"eleven digits", uxa::core::formatNumber(123, u"00000000000"), "00000000123"},
      {"fourteen digits", uxa::core::formatNumber(qint64(12345678901234), u"00000000000"), "12345678901234"},
      {"thousands", uxa::core::formatNumber(1234.5, u"#,##0.00"), "1.234,50"},
      {"millions", uxa::core::formatNumber(1234567, u"#,##0"), "1.234.567"},
      {"optional decimal kept", uxa::core::formatNumber(2.5, u"#0.##"), "2,5"},
      {"optional decimals dropped", uxa::core::formatNumber(2.0, u"#0.##"), "2"},
      {"a Decimal", uxa::core::formatNumber(d("5,75"), u"#0.0"), "5,8"},
      {"an integer with decimals", uxa::core::formatNumber(7, u"#0.0"), "7,0"},
      {"a size", uxa::core::formatNumber(QStringList({"a", "b"}).size(), u"00"), "02"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.got, QString::fromUtf8(c.expected)) << c.name;
}

TEST(WholeNumberTexts, ReadsWholeNumbersOnly) {
  struct Case {
    const char* text;
    std::optional<qint64> value;
  };
  const Case cases[] = {
      {"12", 12}, {" 3", 3}, {"3 ", 3}, {"-2", -2}, {"+4", 4}, {"0007", 7},
      {"2,0", std::nullopt}, {"", std::nullopt}, {"-", std::nullopt}, {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"99999999999999999999", std::nullopt},
  };
  // Only an optional sign and digits, with surrounding blanks, are accepted. A decimal comma, an
  // inner blank, or a value beyond qint64 gives no value.
  for (const Case& c : cases) EXPECT_EQ(uxa::core::parseInteger(QString::fromUtf8(c.text)), c.value) << c.text;
  // The two-argument form returns the fallback only when the text does not parse.
  EXPECT_EQ(uxa::core::parseInteger(u"abc", 2005), 2005);
  EXPECT_EQ(uxa::core::parseInteger(u"2004", 2005), 2004);
}

TEST(DateTimeTexts, UseDayMonthYearAndTwentyFourHours) {
  EXPECT_EQ(uxa::core::formatDate(QDate(2009, 3, 5)), "05/03/2009");
  // Invalid dates and date-times format as an empty string rather than as text.
  EXPECT_EQ(uxa::core::formatDate(QDate()), "");
  EXPECT_EQ(uxa::core::formatTime(QTime(7, 5, 9)), "07:05:09");
  EXPECT_EQ(uxa::core::formatTime(QTime(23, 59, 59)), "23:59:59");
  EXPECT_EQ(uxa::core::formatDateTime(QDateTime(QDate(2024, 12, 31), QTime(18, 4, 0))),
            "31/12/2024 18:04:00");
  EXPECT_EQ(uxa::core::formatDateTime(QDateTime()), "");

  struct Case {
    const char* text;
    QDate expected;
  };
  // Blanks around the text and one-digit days or months are accepted. The year must have four
  // digits, the separators must be '/', and the date must exist on the calendar: 29/02 passes only
  // in the leap year 2008. Every refusal gives an invalid QDate.
  const Case cases[] = {
      {"05/03/2009", QDate(2009, 3, 5)},
      {" 5/3/2009 ", QDate(2009, 3, 5)},
      {"29/02/2008", QDate(2008, 2, 29)},
      {"29/02/2009", QDate()},
      {"31/04/2009", QDate()},
      {"", QDate()},
      {"  /  /    ", QDate()},
      {"05-03-2009", QDate()},
      {"05/03/09", QDate()},
      {"05/13/2009", QDate()},
      {"00/01/2009", QDate()},
  };
  for (const Case& c : cases) EXPECT_EQ(uxa::core::parseDate(QString::fromUtf8(c.text)), c.expected) << c.text;
}

TEST(WindowsTextFiles, AreWindows1252WithCrLf) {
  // Accented letters and the euro sign are single bytes; a character the code
  // page lacks becomes "?".
  EXPECT_EQ(uxa::core::encodeWindows1252(QStringLiteral("SÃO João €")), QByteArray("S\xC3O Jo\xE3o \x80"));
  EXPECT_EQ(uxa::core::encodeWindows1252(QStringLiteral("a\u4E00b")), QByteArray("a?b"));
  EXPECT_EQ(uxa::core::decodeWindows1252(QByteArray("\xC7\xE9\x80")), QStringLiteral("Çé€"));
  EXPECT_EQ(uxa::core::encodeText(QStringLiteral("Ç"), "CP850"), QByteArray("\x80"));

  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString path = dir.filePath("lista.txt");

  // Every line, the last and the empty one included, is written with CRLF. Reading it back gives
  // the same list.
  ASSERT_TRUE(uxa::core::writeTextFile(path, {QStringLiteral("AÇÃO"), QString(), "fim"}));
  EXPECT_EQ(readBytes(path), QByteArray("A\xC7\xC3O\r\n\r\nfim\r\n"));
  EXPECT_EQ(uxa::core::readTextFile(path), QStringList({QStringLiteral("AÇÃO"), QString(), "fim"}));

  // Rewriting replaces the whole file; appending adds at the end.
  ASSERT_TRUE(uxa::core::writeTextFile(path, {"novo"}));
  ASSERT_TRUE(uxa::core::appendTextLines(path, {"mais", "outra"}));
  EXPECT_EQ(readBytes(path), QByteArray("novo\r\nmais\r\noutra\r\n"));

  // Appending creates a missing file.
  const QString other = dir.filePath("novo.txt");
  ASSERT_TRUE(uxa::core::appendTextLines(other, {"um"}));
  EXPECT_EQ(readBytes(other), QByteArray("um\r\n"));

  // Lines ending in LF only, and a last line without an end.
  QFile lf(dir.filePath("lf.txt"));
  ASSERT_TRUE(lf.open(QIODevice::WriteOnly));
  // This mixes an LF-only end, a CRLF end and a last line with no end at all. All three forms are
  // read as lines.
  lf.write("um\ndois\r\ntr\xEAs");
  lf.close();
  EXPECT_EQ(uxa::core::readTextFile(lf.fileName()), QStringList({"um", "dois", QStringLiteral("três")}));

  // A missing file reads as no value. Neither writing nor appending creates a missing folder, and
  // both report failure.
  EXPECT_FALSE(uxa::core::readTextFile(dir.filePath("nada.txt")).has_value());
  EXPECT_FALSE(uxa::core::appendTextLines(dir.filePath("sem/pasta.txt"), {"x"}));
  EXPECT_FALSE(uxa::core::writeTextFile(dir.filePath("sem/pasta.txt"), {"x"}));
}

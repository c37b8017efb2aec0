/*
 * Checks two text routines through tables of cases: the course name, full and abbreviated, taken
 * from a serie code, and the normalising of a typed CPF to eleven digits. Each row holds an input
 * with its expected outputs, and every failure prints that input so the failing row can be found.
 */
#include <gtest/gtest.h>

#include <QString>

#include "core/textroutines.h"
#include "tests/support/printers.h"

namespace core = uxa::core;

TEST(NomeCurso, NamesTheCourseOfASerieCode) {
  struct Case {
    const char* code;
    const char* full;
    const char* abbreviated;
  };
  // A code must match exactly to get a course: a leading or trailing blank, a lower-case letter,
  // or a number outside the course's range, as N6 or 4C, gives empty text.
  const Case cases[] = {
      {"N1", "EDUCAÇÃO INFANTIL", "E.I."}, {"N5", "EDUCAÇÃO INFANTIL", "E.I."},
      {"J1", "EDUCAÇÃO INFANTIL", "E.I."}, {"J2", "EDUCAÇÃO INFANTIL", "E.I."},
      {"MT", "EDUCAÇÃO INFANTIL", "E.I."}, {"1S", "ENS. FUND.", "E.F."},
      {"9S", "ENS. FUND.", "E.F."},        {"1C", "ENS. MÉDIO", "E.M."},
      {"3C", "ENS. MÉDIO", "E.M."},
      // Codes without a course give an empty text, never a previous value.
      {"4C", "", ""}, {"0S", "", ""}, {"1M", "", ""}, {"N6", "", ""}, {" 1S", "", ""},
      {"1S ", "", ""}, {"1s", "", ""}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(core::nomeCurso(QString::fromUtf8(c.code)), QString::fromUtf8(c.full)) << c.code;
    EXPECT_EQ(core::nomeCursoAbrev(QString::fromUtf8(c.code)), QString::fromUtf8(c.abbreviated)) << c.code;
  }
}

TEST(FormataCPF, NormalisesToElevenDigits) {
  struct Case {
    const char* typed;
    const char* expected;
  };
  // Once dots, dashes and outer blanks are gone, a shorter number is padded with leading zeros, so
  // "2345678909" becomes "02345678909" and an empty or punctuation-only entry becomes eleven
  // zeros.
  const Case cases[] = {
      {"123.456.789-09", "12345678909"},
      {"12345678909", "12345678909"},
      {"2345678909", "02345678909"},
      {"034.567.890-12", "03456789012"},
      {"", "00000000000"},
      {"   ", "00000000000"},
      {"..-", "00000000000"},
      {" 123.456.789-09 ", "12345678909"},
      // Only the first 16 characters count.
      {"123.456.789-0912345", "1234567890912"},
      // Not a number once dots and dashes are gone: returned as typed.
      {"123.456/789-09", "123.456/789-09"},
      {"ABC", "ABC"},
      {"123 456", "123 456"},
  };
  for (const Case& c : cases) EXPECT_EQ(core::formataCPF(QString::fromUtf8(c.typed)), QString::fromUtf8(c.expected)) << c.typed;
}

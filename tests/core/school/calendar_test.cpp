// The calendar words as the documents print them: every month in the three
// letter cases, the place line of a unit in any city, and the lines a
// missing date or city leaves.
#include <gtest/gtest.h>

#include "core/school/calendar.h"

using namespace uxa::core;

// Months outside 1 to 12 give empty names in every case. dateInWords writes the day unpadded, as
// in 5 DE MARÇO DE 2009.
TEST(Calendar, EveryMonthInEveryCase) {
  const struct {
    int month;
    const char* capitals;
    const char* lower;
    const char* title;
  } cases[] = {
      {1, "JANEIRO", "janeiro", "Janeiro"},       {2, "FEVEREIRO", "fevereiro", "Fevereiro"},
      {3, "MARÇO", "março", "Março"},             {4, "ABRIL", "abril", "Abril"},
      {5, "MAIO", "maio", "Maio"},                {6, "JUNHO", "junho", "Junho"},
      {7, "JULHO", "julho", "Julho"},             {8, "AGOSTO", "agosto", "Agosto"},
      {9, "SETEMBRO", "setembro", "Setembro"},    {10, "OUTUBRO", "outubro", "Outubro"},
      {11, "NOVEMBRO", "novembro", "Novembro"},   {12, "DEZEMBRO", "dezembro", "Dezembro"},
      {0, "", "", ""},                            {13, "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.month);
    EXPECT_EQ(monthName(c.month, LetterCase::Capitals), QString::fromUtf8(c.capitals));
    EXPECT_EQ(monthName(c.month, LetterCase::Lower), QString::fromUtf8(c.lower));
    EXPECT_EQ(monthName(c.month, LetterCase::Title), QString::fromUtf8(c.title));
    if (c.month >= 1 && c.month <= 12)
      EXPECT_EQ(dateInWords(QDate(2009, c.month, 5), LetterCase::Capitals),
                QStringLiteral("5 DE %1 DE 2009").arg(QString::fromUtf8(c.capitals)));
  }
}

// In Lower and Title the city comes out in title case with de and dos kept lower, and only Title
// capitalises the month. Surrounding spaces are trimmed, and an empty city leaves the date alone
// with no comma.
TEST(Calendar, PlaceLineOfTheUnitsCity) {
  const QDate day(2009, 3, 5);
  const struct {
    const char* city;
    LetterCase letterCase;
    const char* line;
  } cases[] = {
      {"SÃO PAULO", LetterCase::Capitals, "SÃO PAULO, 5 DE MARÇO DE 2009"},
      {"SÃO PAULO", LetterCase::Lower, "São Paulo, 5 de março de 2009"},
      {"SÃO PAULO", LetterCase::Title, "São Paulo, 5 de Março de 2009"},
      {"Campinas", LetterCase::Capitals, "CAMPINAS, 5 DE MARÇO DE 2009"},
      {"SÃO JOSÉ DOS CAMPOS", LetterCase::Lower, "São José dos Campos, 5 de março de 2009"},
      {"  RIO DE JANEIRO ", LetterCase::Title, "Rio de Janeiro, 5 de Março de 2009"},
      {"", LetterCase::Capitals, "5 DE MARÇO DE 2009"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.city);
    EXPECT_EQ(placeLine(QString::fromUtf8(c.city), day, c.letterCase), QString::fromUtf8(c.line));
  }
  // An invalid date gives an empty line, even with a city.
  EXPECT_EQ(placeLine(QStringLiteral("SÃO PAULO"), QDate(), LetterCase::Capitals), QString());
  // dataExtenso matches the capitals form of the place line.
  EXPECT_EQ(dataExtenso(QStringLiteral("SÃO PAULO"), QDate(2024, 12, 31)), QStringLiteral("SÃO PAULO, 31 DE DEZEMBRO DE 2024"));
  // With an empty second part, placeAnd still ends in the comma and space.
  EXPECT_EQ(placeAnd(QStringLiteral("SÃO PAULO"), QString(), LetterCase::Lower), QStringLiteral("São Paulo, "));
  // The blank line keeps the shape of a date in underscores, with the city in capitals before it
  // or no city at all.
  EXPECT_EQ(blankPlaceLine(QStringLiteral("Osasco")), QStringLiteral("OSASCO, ___ DE ____________________ DE _______"));
  EXPECT_EQ(blankPlaceLine(QString()), QStringLiteral("___ DE ____________________ DE _______"));
}

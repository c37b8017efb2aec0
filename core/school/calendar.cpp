/*
 * Produces the Portuguese month names, dates in words and place-and-date lines the documents
 * print, in one of three letter cases. Month names are held in capitals and lowered by inCase.
 * cityIn upper-cases the city for Capitals and title-cases it otherwise. placeAnd, placeLine,
 * dataExtenso and blankPlaceLine are built on these.
 */
#include "core/school/calendar.h"

#include <QStringList>

namespace uxa::core {

namespace {

const char* const kMonths[] = {"JANEIRO", "FEVEREIRO", "MARÇO",    "ABRIL",   "MAIO",     "JUNHO",
                               "JULHO",   "AGOSTO",    "SETEMBRO", "OUTUBRO", "NOVEMBRO", "DEZEMBRO"};

QString inCase(const QString& capitals, LetterCase letterCase) {
  switch (letterCase) {
    case LetterCase::Capitals: return capitals;
    case LetterCase::Lower: return capitals.toLower();
    // Title keeps the first letter and lowers the rest: "MARÇO" gives "Março".
    case LetterCase::Title: return capitals.left(1) + capitals.mid(1).toLower();
  }
  return capitals;
}

QString cityIn(const QString& city, LetterCase letterCase) {
  const QString trimmed = city.trimmed();
  // Lower and Title both write the city in title case.
  return letterCase == LetterCase::Capitals ? trimmed.toUpper() : cityInTitleCase(trimmed);
}

}  // namespace

QString monthName(int month, LetterCase letterCase) {
  if (month < 1 || month > 12) return QString();
  return inCase(QString::fromUtf8(kMonths[month - 1]), letterCase);
}

QString dateInWords(const QDate& date, LetterCase letterCase) {
  if (!date.isValid()) return QString();
  const QString of = letterCase == LetterCase::Capitals ? QStringLiteral("DE") : QStringLiteral("de");
  // The day fills %1, "de" fills both %2, the month fills %3 and the year fills %4. Day 5 of month
  // 3 in Lower gives "5 de março de" and then the year.
  return QStringLiteral("%1 %2 %3 %2 %4").arg(date.day()).arg(of, monthName(date.month(), letterCase)).arg(date.year());
}

QString cityInTitleCase(const QString& city) {
  static const QStringList joining = {QStringLiteral("de"),  QStringLiteral("da"),  QStringLiteral("do"),
                                      QStringLiteral("das"), QStringLiteral("dos"), QStringLiteral("e")};
  QStringList words = city.simplified().toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
  for (int i = 0; i < words.size(); ++i)
    if (i == 0 || !joining.contains(words[i])) words[i][0] = words[i][0].toUpper();
  return words.join(QLatin1Char(' '));
}

QString placeAnd(const QString& city, const QString& rest, LetterCase letterCase) {
  const QString place = cityIn(city, letterCase);
  return place.isEmpty() ? rest : place + QStringLiteral(", ") + rest;
}

QString placeLine(const QString& city, const QDate& date, LetterCase letterCase) {
  const QString words = dateInWords(date, letterCase);
  // An invalid date gives an empty line even when a city is given.
  return words.isEmpty() ? QString() : placeAnd(city, words, letterCase);
}

QString dataExtenso(const QString& city, const QDate& date) {
  return placeLine(city, date, LetterCase::Capitals);
}

QString blankPlaceLine(const QString& city) {
  return placeAnd(city, QStringLiteral("___ DE ____________________ DE _______"), LetterCase::Capitals);
}

}  // namespace uxa::core

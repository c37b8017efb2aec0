#include "core/courses.h"

#include <algorithm>

namespace uxa::core {

namespace {

constexpr unsigned bit(SerieList l) { return static_cast<unsigned>(l); }

// The infantil codes each document knows: N1-N3 everywhere, N4-N5 on the
// names and the recovery list, J1, J2 and MT only on the names, M1 only on the
// recovery list.
constexpr unsigned kNursery =
    bit(SerieList::Names) | bit(SerieList::Recovery) | bit(SerieList::Record) | bit(SerieList::RecordEightYears);
constexpr unsigned kLevel = bit(SerieList::Names) | bit(SerieList::Recovery);
constexpr unsigned kNamesOnly = bit(SerieList::Names);
constexpr unsigned kRecoveryOnly = bit(SerieList::Recovery);

// 1S-8S and 1C-3C: every document knows them.
constexpr unsigned kEveryList = (1u << 10) - 1;
// 9S: only the documents of the nine-year course.
constexpr unsigned kNinth = bit(SerieList::Names) | bit(SerieList::Record) | bit(SerieList::CouncilSheet) |
                            bit(SerieList::NineYears);

// Teacher training: the council record knows only the last two years.
constexpr unsigned kNormalFirst = bit(SerieList::CardsNormal) | bit(SerieList::CouncilSheet) | bit(SerieList::Ujo);
constexpr unsigned kNormalLast = kNormalFirst | bit(SerieList::CouncilRecord);
constexpr unsigned kOldNormalFirst = bit(SerieList::Ujo);
constexpr unsigned kOldNormalLast = bit(SerieList::Ujo) | bit(SerieList::CouncilRecord);

constexpr Course I = Course::Infantil, F = Course::Fundamental, M = Course::Medio, T = Course::Normal;

}  // namespace

const std::vector<SerieRow>& serieRows() {
  static const std::vector<SerieRow> rows = {
      {"N1", I, 0, false, "N2", kNursery},
      {"N2", I, 0, false, "N3", kNursery},
      {"N3", I, 0, false, "N4", kNursery},
      {"N4", I, 0, false, "N5", kLevel},
      {"N5", I, 0, false, "J1", kLevel},
      {"J1", I, 0, false, "J2", kNamesOnly},
      {"J2", I, 0, false, "1S", kNamesOnly},
      {"MT", I, 0, false, "", kNamesOnly},
      {"M1", I, 0, false, "", kRecoveryOnly},
      {"1S", F, 1, false, "2S", kEveryList},
      {"2S", F, 1, false, "3S", kEveryList},
      {"3S", F, 1, false, "4S", kEveryList},
      {"4S", F, 1, false, "5S", kEveryList},
      {"5S", F, 2, false, "6S", kEveryList},
      {"6S", F, 2, false, "7S", kEveryList},
      {"7S", F, 2, false, "8S", kEveryList},
      {"8S", F, 2, false, "9S", kEveryList},
      {"9S", F, 2, false, "1C", kNinth},
      {"1C", M, 0, false, "2C", kEveryList},
      {"2C", M, 0, false, "3C", kEveryList},
      {"3C", M, 0, false, "", kEveryList},
      {"1M", T, 0, false, "2M", kNormalFirst},
      {"2M", T, 0, false, "3M", kNormalFirst},
      {"3M", T, 0, false, "4M", kNormalLast},
      {"4M", T, 0, false, "", kNormalLast},
      {"1N", T, 0, true, "", kOldNormalFirst},
      {"2N", T, 0, true, "", kOldNormalFirst},
      {"3N", T, 0, true, "", kOldNormalFirst},
      {"4N", T, 0, true, "", kOldNormalFirst},
      {"1E", T, 0, true, "", kOldNormalFirst},
      {"2E", T, 0, true, "", kOldNormalFirst},
      {"3E", T, 0, true, "", kOldNormalLast},
      {"4E", T, 0, true, "", kOldNormalLast},
  };
  return rows;
}

const SerieRow* serieRow(const QString& serie) {
  for (const SerieRow& row : serieRows())
    if (serie == QLatin1String(row.code)) return &row;
  return nullptr;
}

namespace {

const SerieRow* knownRow(const QString& serie, SerieList list) {
  const SerieRow* row = serieRow(serie);
  return row && (row->lists & bit(list)) ? row : nullptr;
}

// The wording of each course, in the order Infantil, Fundamental, Medio, Normal.
struct Wording {
  CourseStyle style;
  const char* texts[4];
};

const Wording kWordings[] = {
    {CourseStyle::Name, {"EDUCAÇÃO INFANTIL", "ENS. FUND.", "ENS. MÉDIO", ""}},
    {CourseStyle::Abbreviation, {"E.I.", "E.F.", "E.M.", ""}},
    {CourseStyle::Capitals, {"EDUCAÇÃO INFANTIL", "ENSINO FUNDAMENTAL", "ENSINO MÉDIO", "CURSO NORMAL"}},
    {CourseStyle::CapitalsCycle, {"", "ENSINO FUNDAMENTAL", "ENSINO MÉDIO", ""}},
    {CourseStyle::Title, {"", "Ensino Fundamental", "Ensino Médio", "Curso Normal"}},
    {CourseStyle::ShortTitle, {"", "Ensino Fundamental", "Ensino Médio", "Normal"}},
    {CourseStyle::CouncilSheet,
     {"", "Ensino Fundamental (1º Grau Regular)", "Ensino Médio (2º Grau Regular)", "Normal"}},
    {CourseStyle::UjoRecord, {"", "ENSINO FUNDAMENTAL", "Ensino Médio ", "Curso Normal"}},
    {CourseStyle::Request, {"Educação Infantil", "Ensino Fundamental", "Ensino Médio", "Normal"}},
};

QString wordingOf(const SerieRow* row, CourseStyle style) {
  if (!row) return QString();
  // The Ujo record prints the older teacher-training codes in capitals.
  if (style == CourseStyle::UjoRecord && row->oldNormalCode) style = CourseStyle::Capitals;
  for (const Wording& w : kWordings) {
    if (w.style != style) continue;
    QString text = QString::fromUtf8(w.texts[static_cast<int>(row->course) - 1]);
    if (style == CourseStyle::CapitalsCycle && row->cycle > 0)
      text += row->cycle == 1 ? QStringLiteral(" I") : QStringLiteral(" II");
    return text;
  }
  return QString();
}

}  // namespace

Course courseOf(const QString& serie, SerieList list) {
  const SerieRow* row = knownRow(serie, list);
  return row ? row->course : Course::None;
}

QString courseText(const QString& serie, SerieList list, CourseStyle style) {
  return wordingOf(knownRow(serie, list), style);
}

QString courseText(const QString& serie, CourseStyle style) { return wordingOf(serieRow(serie), style); }

QString nextSerie(const QString& serie) {
  const SerieRow* row = serieRow(serie);
  return row ? QString::fromUtf8(row->next) : QString();
}

QString nextInUnitOrder(const QList<UnitSerie>& series, const QString& serie) {
  const auto before = [](const UnitSerie& a, const UnitSerie& b) {
    return a.seq != b.seq ? a.seq < b.seq : a.code < b.code;
  };
  const auto own = std::find_if(series.cbegin(), series.cend(), [&](const UnitSerie& s) { return s.code == serie; });
  if (own == series.cend()) return QString();
  const UnitSerie* next = nullptr;
  for (const UnitSerie& s : series)
    if (before(*own, s) && (!next || before(s, *next))) next = &s;
  return next ? next->code : QString();
}

}  // namespace uxa::core

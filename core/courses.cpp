#include "core/courses.h"

#include <algorithm>
#include <functional>

#include <QHash>
#include <QSet>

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

// The declarations: every one knows the primary and the secondary course;
// each its own infantil codes, and the Ujo attendance the teacher training.
constexpr unsigned kDeclared = bit(SerieList::Attendance) | bit(SerieList::Conclusion) | bit(SerieList::Transfer) |
                               bit(SerieList::AttendanceUjo) | bit(SerieList::TransferUjo);
constexpr unsigned kUjoNursery = bit(SerieList::AttendanceUjo) | bit(SerieList::TransferUjo);
constexpr unsigned kLevelWords =
    bit(SerieList::Attendance) | bit(SerieList::Conclusion) | bit(SerieList::AttendanceUjo);
constexpr unsigned kInfantWords = bit(SerieList::Attendance) | bit(SerieList::Conclusion) | bit(SerieList::Transfer);
constexpr unsigned kTranscriptNormal = bit(SerieList::TranscriptNormal);
// The class sheets: N1-N3 and M1 of the infantil course, the primary and the
// secondary course.
constexpr unsigned kClassSheets = bit(SerieList::ClassSheets);

constexpr Course I = Course::Infantil, F = Course::Fundamental, M = Course::Medio, T = Course::Normal;

}  // namespace

const std::vector<SerieRow>& serieRows() {
  static const std::vector<SerieRow> rows = {
      {"N1", I, 0, false, kNursery | kUjoNursery | kClassSheets},
      {"N2", I, 0, false, kNursery | kUjoNursery | bit(SerieList::Conclusion) | kClassSheets},
      {"N3", I, 0, false, kNursery | kUjoNursery | bit(SerieList::Conclusion) | kClassSheets},
      {"N4", I, 0, false, kLevel | kLevelWords},
      {"N5", I, 0, false, kLevel | kLevelWords},
      {"J1", I, 0, false, kNamesOnly | kInfantWords},
      {"J2", I, 0, false, kNamesOnly | kInfantWords},
      {"MT", I, 0, false, kNamesOnly | kLevelWords},
      {"M1", I, 0, false, kRecoveryOnly | kInfantWords | kClassSheets},
      {"1S", F, 1, false, kEveryList | kDeclared | kClassSheets},
      {"2S", F, 1, false, kEveryList | kDeclared | kClassSheets},
      {"3S", F, 1, false, kEveryList | kDeclared | kClassSheets},
      {"4S", F, 1, false, kEveryList | kDeclared | kClassSheets},
      {"5S", F, 2, false, kEveryList | kDeclared | kClassSheets},
      {"6S", F, 2, false, kEveryList | kDeclared | kClassSheets},
      {"7S", F, 2, false, kEveryList | kDeclared | kClassSheets},
      {"8S", F, 2, false, kEveryList | kDeclared | kClassSheets},
      {"9S", F, 2, false, kNinth | kDeclared | kClassSheets},
      {"1C", M, 0, false, kEveryList | kDeclared | kTranscriptNormal | kClassSheets},
      {"2C", M, 0, false, kEveryList | kDeclared | kTranscriptNormal | kClassSheets},
      {"3C", M, 0, false, kEveryList | kDeclared | kClassSheets},
      {"1M", T, 0, false, kNormalFirst | bit(SerieList::AttendanceUjo)},
      {"2M", T, 0, false, kNormalFirst | bit(SerieList::AttendanceUjo)},
      {"3M", T, 0, false, kNormalLast | bit(SerieList::AttendanceUjo)},
      {"4M", T, 0, false, kNormalLast | bit(SerieList::AttendanceUjo)},
      {"1N", T, 0, true, kOldNormalFirst},
      {"2N", T, 0, true, kOldNormalFirst},
      {"3N", T, 0, true, kOldNormalFirst},
      {"4N", T, 0, true, kOldNormalFirst},
      {"1E", T, 0, true, kOldNormalFirst},
      {"2E", T, 0, true, kOldNormalFirst},
      {"3E", T, 0, true, kOldNormalLast | bit(SerieList::AttendanceUjo) | kTranscriptNormal},
      {"4E", T, 0, true, kOldNormalLast | bit(SerieList::AttendanceUjo) | kTranscriptNormal},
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
    {CourseStyle::Attendance, {" da EDUCAÇÃO INFANTIL", " do Ensino Fundamental", " do Ensino Médio", ""}},
    // The conclusion has always printed the infantil course so.
    {CourseStyle::Conclusion, {"da Educação Infantil", "do Ensino Fundamental", "do Ensino Médio", ""}},
    {CourseStyle::Transfer, {" da Educação Infantil.", " do Ensino Fundamental.", " do Ensino Médio.", ""}},
    {CourseStyle::AttendanceUjo, {"Educação Infantil", "Ensino Fundamental", "Ensino Médio", "Curso Normal"}},
    {CourseStyle::TransferUjo, {"EDUCAÇÃO INFANTIL.", "Ensino Fundamental.", "Ensino Médio.", ""}},
    {CourseStyle::EnrolmentRecord, {"E.I.", "Ens. Fundamental", "Ens. Médio", ""}},
};

QString textOf(const Wording& w, Course course) {
  return course == Course::None ? QString() : QString::fromUtf8(w.texts[static_cast<int>(course) - 1]);
}

QString wordingOf(const SerieRow* row, CourseStyle style) {
  if (!row) return QString();
  // The Ujo record prints the older teacher-training codes in capitals.
  if (style == CourseStyle::UjoRecord && row->oldNormalCode) style = CourseStyle::Capitals;
  for (const Wording& w : kWordings) {
    if (w.style != style) continue;
    QString text = textOf(w, row->course);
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

Course courseOf(const QString& serie) {
  const SerieRow* row = serieRow(serie);
  return row ? row->course : Course::None;
}

int serieYear(const QString& serie) {
  const SerieRow* row = serieRow(serie);
  return row && row->course != Course::Infantil ? QChar(QLatin1Char(row->code[0])).digitValue() : 0;
}

int serieCycle(const QString& serie) {
  const SerieRow* row = serieRow(serie);
  return row ? row->cycle : 0;
}

QString courseWord(Course course, CourseStyle style) {
  for (const Wording& w : kWordings)
    if (w.style == style) return textOf(w, course);
  return QString();
}

QString courseText(const QString& serie, SerieList list, CourseStyle style) {
  return wordingOf(knownRow(serie, list), style);
}

QString courseText(const QString& serie, CourseStyle style) { return wordingOf(serieRow(serie), style); }

namespace {

// The words of the séries some documents print by a word of their own, in
// the order of the enrolment record's sequence.
struct SerieWords {
  const char* code;
  const char* record;      // the enrolment record
  const char* recordNine;  // the enrolment record of the nine-year course
  const char* enrolmentRegister;
  const char* occurrence;  // the occurrence report
};

const SerieWords kSerieWords[] = {
    {"MM", "MINI MATERNAL", "MINI MATERNAL", "", ""},
    {"M1", "MATERNAL 1", "MATERNAL 1", "", "MATERNAL - EI"},
    {"M2", "MATERNAL 2", "MATERNAL 2", "", ""},
    {"JD", "JARDIM", "JARDIM", "JARDIM  I ", ""},
    {"PR", "PRÉ", "PRÉ", "", ""},
    {"P1", "", "", "PRÉ I ", ""},
    {"P2", "", "", "PRÉ II ", ""},
    {"P3", "", "", "PRÉ III ", ""},
    {"N1", "", "", "", "NÍVEL 1 - EI"},
    {"N2", "", "", "", "NÍVEL 2 - EI"},
    {"N3", "", "", "", "NÍVEL 3 - EI"},
    {"N4", "", "", "", "NÍVEL 4 - EI"},
    {"N5", "", "", "", "NÍVEL 5 - EI"},
    {"1S", "1ª SERIE", "1º ANO", "", "1ª SERIE - EF"},
    {"2S", "2ª SERIE", "2º ANO", "", "2ª SERIE - EF"},
    {"3S", "3ª SERIE", "3º ANO", "", "3ª SERIE - EF"},
    {"4S", "4ª SERIE", "4º ANO", "", "4ª SERIE - EF"},
    {"5S", "5ª SERIE", "5º ANO", "", "5ª SERIE - EF"},
    {"6S", "6ª SERIE", "6º ANO", "", "6ª SERIE - EF"},
    {"7S", "7ª SERIE", "7º ANO", "", "7ª SERIE - EF"},
    {"8S", "8ª SERIE", "8º ANO", "", "8ª SERIE - EF"},
    {"9S", "", "9º ANO", "", ""},
    // The occurrence report has always printed a blank after the last two.
    {"1C", "1ª SERIE", "1ª SERIE", "", "1ª SERIE - EM"},
    {"2C", "2ª SERIE", "2ª SERIE", "", "2ª SERIE - EM "},
    {"3C", "3ª SERIE", "3ª SERIE", "", "3ª SERIE - EM "},
};

const char* wordIn(const SerieWords& w, SerieWording wording) {
  switch (wording) {
    case SerieWording::EnrolmentRecord: return w.record;
    case SerieWording::EnrolmentRecordNineYears: return w.recordNine;
    case SerieWording::EnrolmentRegister: return w.enrolmentRegister;
    case SerieWording::OccurrenceReport: return w.occurrence;
  }
  return "";
}

}  // namespace

QString serieWord(const QString& serie, SerieWording wording) {
  for (const SerieWords& w : kSerieWords)
    if (serie == QLatin1String(w.code)) return QString::fromUtf8(wordIn(w, wording));
  return QString();
}

QString nextNamedSerie(const QString& serie, SerieWording wording) {
  bool found = false;
  for (const SerieWords& w : kSerieWords) {
    if (!*wordIn(w, wording)) continue;
    if (found) return QLatin1String(w.code);
    found = serie == QLatin1String(w.code);
  }
  return QString();
}

QStringList courseSeries(Course course, int count) {
  QStringList codes;
  for (const SerieRow& row : serieRows())
    if (row.course == course && !row.oldNormalCode && (count == 0 || codes.size() < count))
      codes << QLatin1String(row.code);
  return codes;
}

QStringList listSeries(SerieList list) {
  QStringList codes;
  for (const SerieRow& row : serieRows())
    if (row.lists & bit(list)) codes << QLatin1String(row.code);
  return codes;
}

QStringList regularSeries(int primaryYears) {
  return courseSeries(Course::Fundamental, primaryYears) + courseSeries(Course::Medio);
}

QStringList legacySeries() { return {QStringLiteral("L1"), QStringLiteral("L2"), QStringLiteral("L3")}; }

namespace {

// Whether a pupil of a série of the course `from` goes on into a série of
// the course `to`: his own course, or the one that begins where his ends
// (the primary course after the infantil one, the secondary or the
// teacher-training course after the primary one). The secondary and the
// teacher-training courses run side by side and lead nowhere else. A série
// the table does not know (a unit's own code) has no course: it is placed by
// its number alone, and only the infantil and the primary course lead into
// one.
bool leadsInto(Course from, Course to) {
  if (from == Course::None || from == to) return true;
  switch (from) {
    case Course::Infantil: return to == Course::Fundamental || to == Course::None;
    case Course::Fundamental: return to == Course::Medio || to == Course::Normal || to == Course::None;
    default: return false;
  }
}

}  // namespace

bool serieNumberInRange(qint64 number) { return number >= kFirstSerieNumber && number <= kLastSerieNumber; }

namespace {

// The séries with `numbered` false where they have no place in the order: no
// number, one out of range, or one another série holds too.
QList<UnitSerie> placedSeries(const QList<UnitSerie>& series) {
  QHash<int, int> holders;  // number -> séries that hold it
  for (const UnitSerie& s : series)
    if (s.numbered) ++holders[s.seq];
  QList<UnitSerie> placed = series;
  for (UnitSerie& s : placed) s.numbered = s.numbered && serieNumberInRange(s.seq) && holders.value(s.seq) == 1;
  return placed;
}

}  // namespace

QString nextInUnitOrder(const QList<UnitSerie>& unitSeries, const QString& serie) {
  const QList<UnitSerie> series = placedSeries(unitSeries);
  const auto own = std::find_if(series.cbegin(), series.cend(), [&](const UnitSerie& s) { return s.code == serie; });
  if (own == series.cend() || !own->numbered) return QString();
  const Course course = courseOf(serie);
  // Where a série of the course has no place, its order, and so the next
  // série, is unknown.
  const auto unknownIn = [&](const std::function<bool(Course)>& courses) {
    return std::any_of(series.cbegin(), series.cend(),
                       [&](const UnitSerie& s) { return !s.numbered && courses(courseOf(s.code)); });
  };
  if (unknownIn([&](Course c) { return c == course; })) return QString();
  const UnitSerie* next = nullptr;
  for (const UnitSerie& s : series) {
    if (!s.numbered || s.seq <= own->seq || !leadsInto(course, courseOf(s.code))) continue;
    if (!next || s.seq < next->seq) next = &s;
  }
  // Into the next course only where its first série is known.
  if (next && courseOf(next->code) != course &&
      unknownIn([&, nextCourse = courseOf(next->code)](Course c) { return c == nextCourse; }))
    return QString();
  return next ? next->code : QString();
}

QStringList unnumberedSeries(const QList<UnitSerie>& series) {
  QStringList codes;
  for (const UnitSerie& s : placedSeries(series))
    if (!s.numbered) codes << s.code;
  return codes;
}

QStringList unnumberedSeriesNamed(const QList<UnitSerie>& series) {
  const QList<UnitSerie> placed = placedSeries(series);
  QStringList named;
  QSet<int> told;  // numbers whose séries were named together
  for (int i = 0; i < series.size(); ++i) {
    const UnitSerie& s = series.at(i);
    if (placed.at(i).numbered) continue;
    if (!s.numbered) {
      named << QStringLiteral("%1 (sem número)").arg(s.code);
      continue;
    }
    QStringList sharing;
    for (const UnitSerie& other : series)
      if (other.numbered && other.seq == s.seq) sharing << other.code;
    if (sharing.size() == 1) {
      named << QStringLiteral("%1 (%2)").arg(s.code).arg(s.seq);
      continue;
    }
    if (told.contains(s.seq)) continue;
    told.insert(s.seq);
    const QString last = sharing.takeLast();
    named << QStringLiteral("%1 e %2 (%3 com %4)")
                 .arg(sharing.join(QStringLiteral(", ")), last,
                      sharing.size() == 1 ? QStringLiteral("ambas") : QStringLiteral("todas"))
                 .arg(s.seq);
  }
  return named;
}

}  // namespace uxa::core

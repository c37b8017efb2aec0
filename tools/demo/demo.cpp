/*
 * Fills a freshly created database with a fictional two-unit school: registers, three school years
 * of classes, enrolments, grades and final results, then the families, forms and other rows that
 * depend on all years. Generator::run builds the class list and the teachers in memory, then
 * writes in transactional phases: the registers, one phase per year, and a closing phase for
 * people and the rest. In each year phase buildYear moves last year's active students up a série
 * and fills the classes with new students, and writeYear writes grids, enrolments, grades and
 * results. Every random value comes from one Random seeded by the caller, so the order of calls
 * fixes the output. createDemoDatabase wraps this: it creates the file, opens a connection, calls
 * generate and writes the helper files beside the database.
 */
#include "tools/demo/demo.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QUuid>
#include <QVariant>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <tuple>
#include <vector>

#include "core/school/unit.h"
#include "platform/db/fbadmin.h"
#include "platform/db/sql.h"
#include "schema/schema.h"

namespace uxa::demo {

namespace {

// The generated years run from kFirstYear to kLastYear inclusive. writeYear treats every year
// before kLastYear as over and writes final results for it; kLastYear stays open, with no UXADATA,
// UXADNOT or UXADOUT rows from writeYear.
constexpr int kFirstYear = 2024;
constexpr int kLastYear = 2026;

// ---------------------------------------------------------------------------
// Small helpers

// Deterministic random numbers: only the raw output of mt19937 (fixed by the
// standard) is used, never the library's distributions.
class Random {
 public:
  // The seed alone decides every value drawn, so the same seed and the same sequence of calls give
  // the same database.
  explicit Random(quint32 seed) : engine_(seed) {}
  // Raw 32-bit engine output. range() reduces it modulo the span, so range(-1, 1) takes next() % 3
  // and adds -1, giving -1, 0 or 1.
  quint32 next() { return engine_(); }
  // Whole number from lo to hi, both included.
  int range(int lo, int hi) { return lo + int(next() % quint32(hi - lo + 1)); }
  // Divides by 2^32, so the result lies in [0, 1) and never reaches 1.
  double unit() { return next() / 4294967296.0; }
  // Because unit() stays below 1, chance(0) never fires and chance(1) always does; chance(0.35)
  // fires for about 35% of draws.
  bool chance(double p) { return unit() < p; }
  // Approximately normal (sum of twelve uniforms).
  double normal(double mean, double sd) {
    // Twelve uniforms sum to a value with mean 6 and variance 1, so (s - 6) is roughly standard
    // normal and bounded to ±6; for example s = 7.2 with mean 7 and sd 1.25 gives 8.5.
    double s = 0;
    for (int i = 0; i < 12; ++i) s += unit();
    return mean + (s - 6.0) * sd;
  }
  // Indexes by next() modulo the size, so the vector must not be empty; newStudent checks that
  // before calling.
  template <class T>
  const T& pick(const std::vector<T>& v) {
    return v[next() % v.size()];
  }

 private:
  // Each draw advances this single engine, so adding or removing a draw anywhere shifts every
  // later value.
  std::mt19937 engine_;
};

// Zero-pads to the given width, e.g. pad(7, 5) gives "00007"; a number wider than the width is
// kept whole.
QString pad(int n, int width) { return QStringLiteral("%1").arg(n, width, 10, QLatin1Char('0')); }
// The vocabulary literals hold accented letters, so they are decoded as UTF-8 rather than Latin-1.
QString S(const char* utf8) { return QString::fromUtf8(utf8); }
// An empty text that is not NULL (binds as '' rather than as NULL).
QString emptyText() { return QString(0, QChar()); }

// Rounds to one decimal place; std::round sends halves away from zero, so 6.25 becomes 62.5, then
// 63, then 6.3.
double round1(double v) { return std::round(v * 10.0) / 10.0; }
// Keeps a drawn grade within the 0 to 10 scale before it is rounded.
double clampGrade(double v) { return std::min(10.0, std::max(0.0, v)); }

// Hour and minute default to midnight, which is how the date-only columns are stored.
QDateTime day(int year, int month, int d, int hour = 0, int minute = 0) {
  return QDateTime(QDate(year, month, d), QTime(hour, minute));
}

// Letters without accents, for sorting names and building e-mail addresses.
QString plain(const QString& s) {
  // Decomposition splits an accented letter into its base letter and a combining mark, e.g. "É"
  // into "E" plus an acute accent and "Ç" into "C" plus a cedilla; the loop then drops the marks.
  QString out;
  const QString n = s.normalized(QString::NormalizationForm_D);
  for (const QChar c : n)
    if (c.category() != QChar::Mark_NonSpacing) out += c;
  return out;
}

// Rounds a mean to half points as the school's grade arithmetic does.
double roundHalf(double v) {
  // t is the integer part; the fraction is rounded to six decimals so binary error such as
  // 6.2999999 counts as 0.3. Traces: 6.3 gives 6.5, 6.5 gives 6.5, 6.8 gives 7.0 and 6.2 gives
  // 6.0.
  const double t = std::trunc(v);
  const double f = std::round((v - t) * 1e6) / 1e6;
  if ((f >= 0.25 && f <= 0.4999) || (f >= 0.5 && f <= 0.7499)) return t + 0.5;
  if (f >= 0.75 && f <= 0.9999) return t + 1.0;
  return t;
}

// CPF number with valid check digits (eleven digits, no punctuation).
QString cpf(Random& r) {
  // Nine random digits, then two check digits: the first weights digits 1 to 9 by 10 down to 2,
  // the second weights digits 1 to 10 by 11 down to 2; each takes (sum × 10) mod 11 and maps 10 to
  // 0.
  int d[11];
  for (int i = 0; i < 9; ++i) d[i] = r.range(0, 9);
  for (int k = 9; k < 11; ++k) {
    int sum = 0;
    for (int i = 0; i < k; ++i) sum += d[i] * (k + 1 - i);
    const int rest = (sum * 10) % 11;
    d[k] = rest == 10 ? 0 : rest;
  }
  QString s;
  // Each value 0 to 9 becomes its ASCII digit, giving an eleven-character string.
  for (int v : d) s += QChar(QLatin1Char(char('0' + v)));
  return s;
}

// Produces "NN.NNN.NNN-N" with the first block between 10 and 59 and the middle blocks zero-padded
// to three digits.
QString rg(Random& r) {
  return QStringLiteral("%1.%2.%3-%4")
      .arg(r.range(10, 59))
      .arg(pad(r.range(0, 999), 3))
      .arg(pad(r.range(0, 999), 3))
      .arg(r.range(0, 9));
}

// Both forms carry area code 11; a mobile number is "9" plus a block from 5000 to 9999, a landline
// starts with a block from 2000 to 5999.
QString phone(Random& r, bool mobile) {
  return mobile ? QStringLiteral("(11) 9%1-%2").arg(pad(r.range(5000, 9999), 4), pad(r.range(0, 9999), 4))
                : QStringLiteral("(11) %1-%2").arg(pad(r.range(2000, 5999), 4), pad(r.range(0, 9999), 4));
}

// A leading "0", four digits from 1000 to 4999, a dash and three zero-padded digits, always eight
// digits in all.
QString cep(Random& r) { return QStringLiteral("0%1-%2").arg(pad(r.range(1000, 4999), 4), pad(r.range(0, 999), 3)); }

// ---------------------------------------------------------------------------
// Vocabulary of the fictional school

const char* const kMaleNames[] = {
    "JOÃO", "JOSÉ", "ANTÔNIO", "FRANCISCO", "CARLOS", "PAULO", "PEDRO", "LUCAS", "LUIZ", "MARCOS",
    "LUÍS", "GABRIEL", "RAFAEL", "DANIEL", "MARCELO", "BRUNO", "EDUARDO", "FELIPE", "RODRIGO",
    "MATHEUS", "GUILHERME", "GUSTAVO", "VINÍCIUS", "THIAGO", "CAIO", "ENZO", "MIGUEL", "ARTHUR",
    "HEITOR", "DAVI", "BERNARDO", "SAMUEL", "ÍTALO", "OTÁVIO", "CAUÃ", "FÁBIO", "SÉRGIO", "ANDRÉ",
    "JOÃO PEDRO", "LUIZ FERNANDO", "JOSÉ ROBERTO", "RENÊ"};
// Names are picked uniformly by pickText; some entries have two words, which matters wherever only
// the first word is used, as in short names and e-mail addresses.
const char* const kFemaleNames[] = {
    "MARIA", "ANA", "FRANCISCA", "ANTÔNIA", "ADRIANA", "JULIANA", "MÁRCIA", "FERNANDA", "PATRÍCIA",
    "ALINE", "SANDRA", "CAMILA", "AMANDA", "BRUNA", "JÉSSICA", "LETÍCIA", "JÚLIA", "LUANA",
    "BEATRIZ", "LARISSA", "GIOVANNA", "ISABELA", "SOFIA", "ALICE", "LAURA", "VALENTINA", "HELENA",
    "LÍVIA", "CECÍLIA", "MÔNICA", "LÚCIA", "CLÁUDIA", "VÂNIA", "GLÓRIA", "RAQUEL", "TÂNIA",
    "ÉRICA", "NATÁLIA", "MARIA EDUARDA", "ANA CLARA", "ANA LUÍSA", "CONCEIÇÃO"};
// Some surnames carry an apostrophe, which the e-mail builder in newFamily removes.
const char* const kSurnames[] = {
    "SILVA", "SANTOS", "OLIVEIRA", "SOUZA", "RODRIGUES", "FERREIRA", "ALVES", "PEREIRA", "LIMA",
    "GOMES", "COSTA", "RIBEIRO", "MARTINS", "CARVALHO", "ALMEIDA", "LOPES", "SOARES", "FERNANDES",
    "VIEIRA", "BARBOSA", "ROCHA", "DIAS", "NASCIMENTO", "ANDRADE", "MOREIRA", "NUNES", "MARQUES",
    "MACHADO", "MENDES", "FREITAS", "CARDOSO", "RAMOS", "GONÇALVES", "SANTANA", "TEIXEIRA",
    "ARAÚJO", "CONCEIÇÃO", "D'ÁVILA", "MAGALHÃES", "BRAGANÇA", "FALCÃO", "ASSUNÇÃO", "PAIXÃO",
    "D'ANGELO", "SIMÕES", "GUIMARÃES", "LEÃO", "BRANDÃO", "CORRÊA", "PATRÍCIO"};
// Combined with a random house number in newFamily and writeTeachers.
const char* const kStreets[] = {
    "RUA DAS ACÁCIAS", "AV. DOS IPÊS", "RUA DOS JEQUITIBÁS", "RUA DAS MAGNÓLIAS", "RUA DOS CEDROS",
    "AV. DAS PAINEIRAS", "RUA DOS GIRASSÓIS", "RUA DAS ORQUÍDEAS", "TRAVESSA DOS LÍRIOS",
    "RUA DOS CAMBUCIS", "AV. DAS JABUTICABEIRAS", "RUA DOS MANACÁS"};
const char* const kDistricts[] = {"VILA MARIANA", "SAÚDE", "JABAQUARA", "MOEMA", "IPIRANGA",
                                  "CAMPO BELO", "SANTO AMARO", "CURSINO", "ACLIMAÇÃO", "VILA CLEMENTINO"};
// "SÃO PAULO" fills four of the seven entries, so it is picked with probability 4/7.
const char* const kCities[] = {"SÃO PAULO", "SÃO PAULO", "SÃO PAULO", "SÃO PAULO", "DIADEMA",
                               "SÃO BERNARDO DO CAMPO", "SANTO ANDRÉ"};
// Drawn separately for father and mother, so both may get the same profession.
const char* const kProfessions[] = {"ENGENHEIRO", "PROFESSORA", "COMERCIANTE", "MÉDICO", "ADVOGADA",
                                    "MOTORISTA", "ENFERMEIRA", "CONTADOR", "DO LAR", "ANALISTA DE SISTEMAS",
                                    "VENDEDOR", "AUTÔNOMO", "BANCÁRIO", "FARMACÊUTICA"};
const char* const kEmployers[] = {"AUTÔNOMO", "PREFEITURA DE SÃO PAULO", "COMÉRCIO LOCAL LTDA",
                                  "HOSPITAL SÃO LUCAS", "TRANSPORTES PAULISTA", "BANCO DO POVO",
                                  "ESCRITÓRIO CONTÁBIL ALVORADA", "INDÚSTRIA METALÚRGICA ABC"};
// Used only for the earlier-school rows of writeEarlierSchools.
const char* const kOtherSchools[] = {"E.E. PROF. ANTÔNIO DE OLIVEIRA", "E.M.E.F. MONTEIRO LOBATO",
                                     "COLÉGIO SÃO JUDAS TADEU", "E.E. DONA GENOVEVA FALCÃO",
                                     "ESCOLA MUNICIPAL CORA CORALINA"};
// Also the birthplace of the 15% of students not born in São Paulo.
const char* const kOtherCities[] = {"SÃO PAULO", "GUARULHOS", "OSASCO", "CAMPINAS", "SANTOS"};

// The count N comes from the array type, so it cannot drift from the list.
template <class T, std::size_t N>
QString pickText(Random& r, const T (&list)[N]) {
  return S(list[r.next() % N]);
}

// Séries (year levels) of both units, in display order.
struct SerieDef {
  const char* code;
  const char* desc;   // CLADESSER, at most 12 characters
  const char* desc2;  // CLADESSER2
  // Display order and also the link nextSerie and previousSerie follow by looking for seq ± 1; the
  // gap between 19 (3C) and 21 (1M) ends the secondary course and leaves the teacher-training
  // course with no predecessor.
  int seq;
  char level;  // '0' infant school, '1' primary, '2' secondary and teacher training
  int age;     // usual age at the start of the year
};
// Codes ending in 'M' are the teacher-training séries; gridOf and writeEarlierSchools test that
// suffix.
const SerieDef kSeries[] = {
    {"N1", "BERÇÁRIO", "BERÇÁRIO", 1, '0', 0},
    {"N2", "MATERNAL I", "MATERNAL I", 2, '0', 1},
    {"N3", "MATERNAL II", "MATERNAL II", 3, '0', 2},
    {"N4", "NÍVEL I", "NÍVEL I", 4, '0', 3},
    {"N5", "NÍVEL II", "NÍVEL II", 5, '0', 3},
    {"J1", "JARDIM I", "JARDIM I", 6, '0', 4},
    {"J2", "JARDIM II", "JARDIM II", 7, '0', 5},
    {"1S", "1ª SÉRIE", "1º ANO", 8, '1', 6},
    {"2S", "2ª SÉRIE", "2º ANO", 9, '1', 7},
    {"3S", "3ª SÉRIE", "3º ANO", 10, '1', 8},
    {"4S", "4ª SÉRIE", "4º ANO", 11, '1', 9},
    {"5S", "5ª SÉRIE", "5º ANO", 12, '1', 10},
    {"6S", "6ª SÉRIE", "6º ANO", 13, '1', 11},
    {"7S", "7ª SÉRIE", "7º ANO", 14, '1', 12},
    {"8S", "8ª SÉRIE", "8º ANO", 15, '1', 13},
    {"9S", "9ª SÉRIE", "9º ANO", 16, '1', 14},
    {"1C", "1ª SÉRIE EM", "1ª SÉRIE EM", 17, '2', 15},
    {"2C", "2ª SÉRIE EM", "2ª SÉRIE EM", 18, '2', 16},
    {"3C", "3ª SÉRIE EM", "3ª SÉRIE EM", 19, '2', 17},
    // Teacher training: entered after the primary course, parallel to the secondary one.
    {"1M", "1º NORMAL", "1º ANO NORMAL", 21, '2', 15},
    {"2M", "2º NORMAL", "2º ANO NORMAL", 22, '2', 16},
    {"3M", "3º NORMAL", "3º ANO NORMAL", 23, '2', 17},
    {"4M", "4º NORMAL", "4º ANO NORMAL", 24, '2', 18},
};

// Linear search over kSeries; an unknown code yields nullptr, which callers either test or never
// pass.
const SerieDef* serieDef(const QString& code) {
  for (const SerieDef& s : kSeries)
    if (code == QLatin1String(s.code)) return &s;
  return nullptr;
}

// The série that follows in display order, or empty after the last one of a course.
QString nextSerie(const QString& code) {
  // Finds the série whose seq is one higher: "9S" (16) gives "1C" (17), while "3C" (19) and "4M"
  // (24) give empty. An unknown code also gives empty, because d stays null.
  const SerieDef* d = serieDef(code);
  for (const SerieDef& s : kSeries)
    if (d && s.seq == d->seq + 1) return QLatin1String(s.code);
  return QString();
}

// "1C" gives "9S" and "1S" gives "J2"; "1M" gives empty because no série has seq 20.
QString previousSerie(const QString& code) {
  const SerieDef* d = serieDef(code);
  for (const SerieDef& s : kSeries)
    if (d && s.seq == d->seq - 1) return QLatin1String(s.code);
  return QString();
}

struct SubjectDef {
  const char* code;
  const char* desc;
  const char* red;  // at most 4
  const char* map;  // at most 10
  int gra;
  char tip;      // 'C' common, 'D' diversified
  char avanot;   // 'S' numeric grades
  char avacon;   // 'S' assessed by concept
  char reprov;   // 'S' can retain a student
  // Area code matching the rows written to UXADARE, "01" to "06".
  const char* area;
  int hours;     // annual workload
};
// The position in this table is used as the index into Student::bias and becomes MATODRFUN and
// MATODRMED, so inserting a row changes those values for every later subject.
const SubjectDef kSubjects[] = {
    {"001", "LÍNGUA PORTUGUESA", "PORT", "PORTUGUÊS", 3, 'C', 'S', 'N', 'S', "01", 200},
    {"002", "MATEMÁTICA", "MAT", "MATEMÁTICA", 3, 'C', 'S', 'N', 'S', "02", 200},
    {"003", "CIÊNCIAS", "CIE", "CIÊNCIAS", 1, 'C', 'S', 'N', 'S', "03", 120},
    {"004", "HISTÓRIA", "HIST", "HISTÓRIA", 3, 'C', 'S', 'N', 'S', "04", 80},
    {"005", "GEOGRAFIA", "GEO", "GEOGRAFIA", 3, 'C', 'S', 'N', 'S', "04", 80},
    {"006", "ARTE", "ARTE", "ARTE", 3, 'C', 'S', 'N', 'N', "01", 80},
    {"007", "EDUCAÇÃO FÍSICA", "EDF", "ED. FÍSICA", 3, 'C', 'S', 'N', 'N', "01", 80},
    {"008", "LÍNGUA INGLESA", "ING", "INGLÊS", 3, 'D', 'S', 'N', 'S', "01", 80},
    {"009", "ENSINO RELIGIOSO", "REL", "RELIGIÃO", 1, 'D', 'N', 'S', 'N', "05", 40},
    {"010", "FÍSICA", "FIS", "FÍSICA", 2, 'C', 'S', 'N', 'S', "03", 80},
    {"011", "QUÍMICA", "QUI", "QUÍMICA", 2, 'C', 'S', 'N', 'S', "03", 80},
    {"012", "BIOLOGIA", "BIO", "BIOLOGIA", 2, 'C', 'S', 'N', 'S', "03", 80},
    {"013", "FILOSOFIA", "FIL", "FILOSOFIA", 2, 'C', 'S', 'N', 'S', "04", 40},
    {"014", "SOCIOLOGIA", "SOC", "SOCIOLOGIA", 2, 'C', 'S', 'N', 'S', "04", 40},
    {"015", "LÍNGUA ESPANHOLA", "ESP", "ESPANHOL", 2, 'D', 'S', 'N', 'N', "01", 40},
    {"016", "DIDÁTICA", "DID", "DIDÁTICA", 2, 'D', 'S', 'N', 'S', "06", 120},
    {"017", "PSICOLOGIA DA EDUCAÇÃO", "PSI", "PSICOLOGIA", 2, 'D', 'S', 'N', 'S', "06", 80},
    {"018", "METODOLOGIA DO ENSINO", "MET", "METODOLOG.", 2, 'D', 'S', 'N', 'S', "06", 120},
    {"019", "ESTRUTURA E FUNC. DO ENSINO", "EST", "ESTRUTURA", 2, 'D', 'S', 'N', 'S', "06", 40},
    {"020", "LINGUAGEM ORAL E ESCRITA", "LING", "LINGUAGEM", 4, 'C', 'N', 'S', 'N', "01", 160},
    {"021", "NATUREZA E SOCIEDADE", "NAT", "NATUREZA", 4, 'C', 'N', 'S', 'N', "03", 80},
    {"022", "MOVIMENTO E MÚSICA", "MOV", "MOVIMENTO", 4, 'C', 'N', 'S', 'N', "01", 80},
    {"101", "MATEMÁTICA - DEPENDÊNCIA", "MDP", "MAT. DP", 2, 'C', 'S', 'N', 'S', "02", 80},
};
// Sizes Student::bias, so every subject has its own bias value.
constexpr int kSubjectCount = int(sizeof(kSubjects) / sizeof(kSubjects[0]));

// Returns -1 for an unknown code; callers index kSubjects directly with the result, so they pass
// only codes from gridOf.
int subjectIndex(const QString& code) {
  for (int i = 0; i < kSubjectCount; ++i)
    if (code == QLatin1String(kSubjects[i].code)) return i;
  return -1;
}

// Subjects of the curriculum grid of a série, in document order.
std::vector<QString> gridOf(const QString& serie) {
  // An unknown or infant série gets the three infant areas. The 'M' test comes before the level
  // '2' test because the teacher-training séries are level '2' too; seq up to 12 means 1S to 5S,
  // which have no English.
  const SerieDef* d = serieDef(serie);
  std::vector<const char*> codes;
  if (!d || d->level == '0') {
    codes = {"020", "021", "022"};
  } else if (serie.endsWith(QLatin1Char('M'))) {
    codes = {"001", "002", "004", "005", "007", "012", "016", "017", "018", "019"};
  } else if (d->level == '2') {
    codes = {"001", "002", "004", "005", "006", "007", "008", "010", "011", "012", "013", "014", "015"};
  } else if (d->seq <= 12) {  // 1S to 5S
    codes = {"001", "002", "003", "004", "005", "006", "007", "009"};
  } else {
    codes = {"001", "002", "003", "004", "005", "006", "007", "008", "009"};
  }
  std::vector<QString> out;
  for (const char* c : codes) out.push_back(QLatin1String(c));
  return out;
}

// Subjects taught by the class teacher in infant school and in 1S to 5S.
bool taughtByClassTeacher(const QString& serie, const QString& subject) {
  // Infant school: every subject. Levels 1S to 5S: subjects 001 to 005, compared through toInt so
  // "001" is 1. Arts, physical education and religion there, and all subjects elsewhere, go to
  // specialists.
  const SerieDef* d = serieDef(serie);
  if (!d) return false;
  if (d->level == '0') return true;
  return d->level == '1' && d->seq <= 12 && subject.toInt() >= 1 && subject.toInt() <= 5;
}

// ---------------------------------------------------------------------------
// Sizes

struct ClassSpec {
  const char* unit;
  const char* serie;
  // Number of parallel classes of the série; run() letters them A, B, C and so on.
  int turmas;
  int size;  // students per class at the start of a year
};

// Huge multiplies the Large class counts by four, so 1S in unit 01 gets 8 classes there against 2
// for Large; Small has only five séries.
std::vector<ClassSpec> classSpecs(Size size) {
  std::vector<ClassSpec> v;
  // Adds one spec per série listed, all with the same unit, class count and class size.
  auto range = [&v](const char* unit, std::initializer_list<const char*> series, int turmas, int n) {
    for (const char* s : series) v.push_back({unit, s, turmas, n});
  };
  switch (size) {
    case Size::Small:
      range("01", {"J2"}, 1, 6);
      range("01", {"1S", "2S"}, 1, 8);
      range("01", {"1C"}, 1, 8);
      range("02", {"5S"}, 1, 7);
      break;
    case Size::Default:
      range("01", {"N3", "N4", "N5", "J1", "J2"}, 1, 10);
      range("01", {"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S"}, 1, 22);
      range("01", {"1C", "2C", "3C"}, 1, 24);
      range("01", {"1M", "2M", "3M", "4M"}, 1, 12);
      range("02", {"1S", "2S", "3S", "4S", "5S"}, 1, 14);
      break;
    case Size::Large:
    case Size::Huge: {
      // Large and Huge differ only by this factor.
      const int times = size == Size::Huge ? 4 : 1;
      range("01", {"N1", "N2", "N3", "N4", "N5", "J1", "J2"}, 2 * times, 14);
      range("01", {"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S"}, 2 * times, 30);
      range("01", {"1C", "2C", "3C"}, 2 * times, 32);
      range("01", {"1M", "2M", "3M", "4M"}, 2 * times, 20);
      range("02", {"N4", "N5", "J1", "J2"}, 1 * times, 14);
      range("02", {"1S", "2S", "3S", "4S", "5S", "6S", "7S", "8S", "9S"}, 2 * times, 26);
      break;
    }
  }
  return v;
}

// ---------------------------------------------------------------------------
// People and enrolments held while the school is generated

struct Family {
  // code comes from nextGuardianCode and becomes the guardian number on the student and the
  // UXADRES key.
  QString unit, code;
  // third is filled only when maeres is 'T'.
  QString fatherFirst, fatherLast, motherFirst, motherMaiden, third;
  QChar maeres;  // financial guardian: 'M', 'P', 'T'
  // Drawn as 'M', 'P' or 'A' in newFamily.
  QChar pedagogical;
  QString street, district, city, cep, phone, complement;
  QString cpfFather, cpfMother, cpfThird;
  QDate birthFather, birthMother;
  QString profFather, profMother, empFather, empMother, rgFather, rgMother;
  QString mobileFather, mobileMother, emailFather, emailMother, email;
  // Indexes into students_ in joining order; the first one is marked as the principal child in
  // writePeople.
  std::vector<int> children;

  QString fatherName() const { return fatherFirst + QLatin1Char(' ') + fatherLast; }
  // The mother carries the father's surname last, e.g. "MARIA SOUZA SILVA" for maiden name SOUZA
  // and father's surname SILVA.
  QString motherName() const {
    return motherFirst + QLatin1Char(' ') + motherMaiden + QLatin1Char(' ') + fatherLast;
  }
};

struct Student {
  QString unit, rgm;
  // Index into families_.
  int family = 0;
  QString name;
  bool male = true;
  QDate birth, entry;
  // Centre of the student's drawn grades, clamped to 3.0 to 9.6 in newStudent.
  double skill = 7.0;
  // One offset per subject, indexed like kSubjects, so a student is stronger in some subjects than
  // in others.
  std::array<double, kSubjectCount> bias{};
  // One digit from '1' to '6'.
  QChar race;
  QString rgNumber, ra, certificate, book, page;
  QDate rgDate;
  QString obs;
  // Flow between the years.
  bool active = false;    // enrolled in the year just generated and may go on
  bool retained = false;  // repeats the série next year
  // The year ended with a mean from 5,0 to 6,5 in a subject that may retain:
  // the school decided it on the transcript, the final position could not.
  bool decidedBySchool = false;
  // Reflects only the latest enrolment, since buildYear overwrites it each year.
  bool transferred = false;
  QString serie, turma;  // of the last enrolment
  // The first série and year here; writeEarlierSchools counts back from them.
  QString firstSerie;
  int firstYear = 0;
};

struct Enrolment {
  int student = 0;
  // roll is a two-digit number given in alphabetical order within the class; type is a one-letter
  // code drawn in buildYear.
  QString unit, serie, turma, period, roll, type;
  int year = 0;
  QDate date;
  int transferBim = 0;  // first bimester missed by a student transferred during the year
  QDate transferDate;
  // True when the student was not carried over from the previous year's classes.
  bool newStudent = false;
};

struct ClassKey {
  QString unit, serie, turma;
  // Lexicographic order over unit, série and turma lets ClassKey act as a std::map key.
  bool operator<(const ClassKey& o) const {
    return std::tie(unit, serie, turma) < std::tie(o.unit, o.serie, o.turma);
  }
};

struct ClassInfo {
  ClassKey key;
  // "M" or "V", chosen in run().
  QString period;
  // Target number of students; buildYear varies it by one either way each year.
  int size = 0;
};

// ---------------------------------------------------------------------------
// Writing

// The rows of one table: a prepared INSERT executed once per row inside the
// transaction of the running phase; done() reports the first failure with
// the table's name.
using db::Batch;

// Adjacent literals are joined by the compiler, so every piece but the last ends with a comma;
// spaces after commas are trimmed and empty pieces skipped.
QStringList cols(const char* list) {
  QStringList out;
  for (const QString& c : QString::fromLatin1(list).split(QLatin1Char(','), Qt::SkipEmptyParts))
    out << c.trimmed();
  return out;
}

// ---------------------------------------------------------------------------
// The generator

class Generator {
 public:
  Generator(QSqlDatabase db, Size size, quint32 seed) : db_(db), size_(size), rnd_(seed) {}

  bool run(QString* error);

 private:
  // Registers
  bool writeUnits();
  bool writeSeries();
  bool writeAreasSubjectsOccurrences();
  void makeTeachers();
  bool writeTeachers();
  bool writeUsers();
  bool writeModules();
  // Years
  void buildYear(int year);
  bool writeYear(int year);
  // People and the rest
  int newStudent(const QString& unit, const QString& serie, int year);
  int newFamily(const QString& unit);
  QString nextRgm();
  QString nextGuardianCode();
  bool writePeople();
  bool writeForms();
  bool writeEarlierSchools();
  bool writeOccurrences();
  bool writeProtocolAndBooklets();
  bool writeLogs();
  bool writeParametersAndCounters();

  QString teacherOf(const ClassKey& k, const QString& subject) const;
  QString yearText(int y) const { return QString::number(y); }

  QSqlDatabase db_;
  Size size_;
  Random rnd_;
  QString error_;

  // Sorted by unit, série order and turma in run(); buildYear and writeYear walk it in this order,
  // so roll numbers and the order of draws follow it.
  std::vector<ClassInfo> classes_;
  std::vector<Family> families_;
  std::vector<Student> students_;
  std::vector<Enrolment> enrolments_;          // every year
  std::map<int, std::vector<int>> yearEnrolments_;  // year -> indexes into enrolments_
  std::map<QString, std::map<QString, QString>> specialists_;  // unit -> subject -> teacher
  // Filled only for classes whose série uses a class teacher.
  std::map<ClassKey, QString> classTeachers_;
  struct Teacher {
    QString unit, code, name, shortName;
    bool male;
    QString area;
  };
  // Unit 01 comes first and within a unit the specialists precede the class teachers; writeUsers
  // and writeProtocolAndBooklets both take the first two unit 01 entries.
  std::vector<Teacher> teachers_;
  // Last student number issued; nextRgm advances it.
  int lastRgm_ = 0;
  int lastGuardian_ = 0;
  // Enrolments per (unit, year), written as PARTOTMAT.
  std::map<std::pair<QString, int>, int> enrolmentsPerUnitYear_;
  std::map<int, std::pair<int, int>> countersAtYear_;  // year -> (last RGM, last guardian)
};

// After 00006 the next number is 00008.
QString Generator::nextRgm() {
  ++lastRgm_;
  // Number 7 was issued and then given up: no student holds it (the
  // student-number reservation can occupy it).
  if (lastRgm_ == 7) ++lastRgm_;
  return pad(lastRgm_, 5);
}

// The first family gets 00001.
QString Generator::nextGuardianCode() { return pad(++lastGuardian_, 5); }

// A class-teacher subject goes to the teacher recorded for that class, otherwise to the unit's
// specialist for the subject; an empty result is written as NULL in UXADGRD.
QString Generator::teacherOf(const ClassKey& k, const QString& subject) const {
  if (taughtByClassTeacher(k.serie, subject)) {
    auto it = classTeachers_.find(k);
    if (it != classTeachers_.end()) return it->second;
  }
  auto u = specialists_.find(k.unit);
  if (u == specialists_.end()) return QString();
  auto it = u->second.find(subject);
  return it == u->second.end() ? QString() : it->second;
}

bool Generator::run(QString* error) {
  // Classes offered every year.
  for (const ClassSpec& plan : classSpecs(size_)) {
    for (int t = 0; t < plan.turmas; ++t) {
      ClassInfo c;
      // The turma letter is 'A' plus the class number, so two classes are A and B.
      c.key = {QLatin1String(plan.unit), QLatin1String(plan.serie), QString(QLatin1Char(char('A' + t)))};
      c.size = plan.size;
      // Unit 02 always runs in the afternoon; in unit 01 turma A is mornings, B afternoons, C
      // mornings and so on.
      c.period = (QLatin1String(plan.unit) == QLatin1String("02") || t % 2 == 1) ? QStringLiteral("V")
                                                                                  : QStringLiteral("M");
      classes_.push_back(c);
    }
  }
  // serieDef never returns null here, since classSpecs uses only codes from kSeries.
  std::sort(classes_.begin(), classes_.end(),
            [](const ClassInfo& a, const ClassInfo& b) {
              const int sa = serieDef(a.key.serie)->seq, sb = serieDef(b.key.serie)->seq;
              return std::tie(a.key.unit, sa, a.key.turma) < std::tie(b.key.unit, sb, b.key.turma);
            });
  // Must follow the sort, because it reads classes_ and keys classTeachers_ by class.
  makeTeachers();

  // Three kinds of phases, each in one transaction: the registers, each
  // school year, and the students with everything that depends on all years.
  auto phase = [this](const std::function<bool()>& write) {
    if (!db_.transaction()) {
      error_ = db_.lastError().text();
      return false;
    }
    if (!write()) {
      db_.rollback();
      return false;
    }
    if (!db_.commit()) {
      error_ = db_.lastError().text();
      db_.rollback();
      return false;
    }
    return true;
  };
  // && stops at the first writer that fails, so later register tables are not attempted.
  bool ok = phase([this] {
    return writeUnits() && writeSeries() && writeAreasSubjectsOccurrences() && writeTeachers() && writeUsers() &&
           writeModules();
  });
  // Years run in order because buildYear(year) reads yearEnrolments_[year - 1] and the retained
  // flags writeYear(year - 1) set; a failed year stops the loop.
  for (int year = kFirstYear; ok && year <= kLastYear; ++year)
    ok = phase([this, year] {
      buildYear(year);
      return writeYear(year);
    });
  // Runs only after every year, since forms, earlier schools and counters read data from all of
  // them.
  ok = ok && phase([this] {
    return writePeople() && writeForms() && writeEarlierSchools() && writeOccurrences() &&
           writeProtocolAndBooklets() && writeLogs() && writeParametersAndCounters();
  });
  // error_ holds the first failure, reported only when the caller passed a pointer.
  if (!ok && error) *error = error_;
  return ok;
}

// --- registers -------------------------------------------------------------

QByteArray letterhead(const QString& name, const QString& address) {
  // RTF in Windows-1252 with \'xx escapes for the accented letters.
  auto rtf = [](const QString& s) {
    // Characters below 128 are copied; 128 to 255 become \' escapes with lower-case hex, e.g. "É"
    // (U+00C9) becomes \'c9; anything higher becomes '?'.
    QByteArray out;
    for (const QChar c : s) {
      const ushort u = c.unicode();
      if (u < 128) {
        out += char(u);
      } else if (u < 256) {
        out += "\\'" + QByteArray::number(u, 16);
      } else {
        out += '?';
      }
    }
    return out;
  };
  // The rest of the RTF is literal markup: the unit name centred in bold, then the address and a
  // fixed line in smaller sizes.
  return "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
         "\\pard\\qc\\b\\f0\\fs28 " + rtf(name) + "\\b0\\par\r\n"
         "\\fs20 " + rtf(address) + "\\par\r\n"
         "\\fs18 Ensino Infantil, Fundamental, M\\'e9dio e Normal\\par\r\n}\r\n";
}

// The unit's logo: a small bitmap (a green disc with a yellow ring).
QByteArray logo(int variant) {
  // 105 × 105 pixels centred on (52, 52): points nearer than 40 take the unit colour, 40 to 48 the
  // yellow ring, the rest stay white. Variant 1 gives green, any other value blue.
  QImage img(105, 105, QImage::Format_RGB32);
  img.fill(qRgb(255, 255, 255));
  const QRgb green = variant == 1 ? qRgb(20, 110, 60) : qRgb(20, 60, 130);
  for (int y = 0; y < 105; ++y)
    for (int x = 0; x < 105; ++x) {
      const double d = std::hypot(x - 52.0, y - 52.0);
      if (d < 40) img.setPixel(x, y, green);
      else if (d < 48) img.setPixel(x, y, qRgb(230, 190, 30));
    }
  // The image is encoded as BMP into an in-memory buffer, not to a file.
  QByteArray bytes;
  QBuffer buf(&bytes);
  buf.open(QIODevice::WriteOnly);
  img.save(&buf, "BMP");
  return bytes;
}

// Writes the two fixed unit rows with generated letterhead and logo bytes.
bool Generator::writeUnits() {
  Batch b(db_, QStringLiteral("UXADUNI"),
          cols("UNINUMUNI, UNIDESUNI, UNIDESEND, UNIDESBAI, UNIDESCID, UNINUMTEL, UNINUMCEP, UNINUMCGC,"
               "UNINUMINS, UNIDESUFE, UNINUMCCM, UNINOMSEC, UNINOMATA, UNIDTIMBRE, UNILOGO, UNIESCOLA"));
  b.add({QStringLiteral("01"), S("COLÉGIO JARDIM DAS ACÁCIAS"), S("RUA DAS PALMEIRAS, 1200"),
         S("VILA MARIANA"), S("SÃO PAULO"), QStringLiteral("(11) 5555-0101"), QStringLiteral("04101-000"),
         QStringLiteral("12.345.678/0001-90"), QStringLiteral("110.042.490.114"), QStringLiteral("SP"),
         QStringLiteral("1.234.567-8"), S("MARIA APARECIDA"), S("JOSÉ CARLOS DE ALMEIDA"),
         letterhead(S("COLÉGIO JARDIM DAS ACÁCIAS"),
                    S("Rua das Palmeiras, 1200 - Vila Mariana - São Paulo - SP - Fone (11) 5555-0101")),
         logo(1), 1});
  b.add({QStringLiteral("02"), S("COLÉGIO JARDIM DAS ACÁCIAS - UNIDADE II"), S("AV. DOS BANDEIRANTES, 45"),
         S("SANTO AMARO"), S("SÃO PAULO"), QStringLiteral("(11) 5555-0202"), QStringLiteral("04701-010"),
         QStringLiteral("12.345.678/0002-70"), QStringLiteral("110.042.490.115"), QStringLiteral("SP"),
         QStringLiteral("1.234.568-6"), S("SÔNIA REGINA"), S("ANA LÚCIA FERRAZ"),
         letterhead(S("COLÉGIO JARDIM DAS ACÁCIAS - UNIDADE II"),
                    S("Av. dos Bandeirantes, 45 - Santo Amaro - São Paulo - SP - Fone (11) 5555-0202")),
         logo(2), 1});
  return b.done(&error_);
}

// Writes one row per série for each unit, including séries with no classes.
bool Generator::writeSeries() {
  Batch cla(db_, QStringLiteral("UXADCLA"),
            cols("CLANUMUNI, CLACODSER, CLATOTTUR, CLANUMSAL, CLACODIND, CLAVALIND, CLACODGRA, CLADESSER,"
                 "CLADESSER2, CLANUMSEQ, CLACODPER, CLATIPAVA, CLACODCON, CLAMAT"));
  for (const char* unit : {"01", "02"}) {
    for (const SerieDef& s : kSeries) {
      // CLATOTTUR counts the generated classes, e.g. 0 for 9S under Small and 8 for 1S in unit 01
      // under Huge.
      int turmas = 0;
      for (const ClassInfo& c : classes_)
        if (c.key.unit == QLatin1String(unit) && c.key.serie == QLatin1String(s.code)) ++turmas;
      // Monthly fee by level: 780, 920 or 1080; writeYear writes the same figures into HISVALOR.
      const double fee = s.level == '0' ? 780.0 : (s.level == '1' ? 920.0 : 1080.0);
      cla.add({QLatin1String(unit), QLatin1String(s.code), turmas, s.seq, QStringLiteral("001"), 1.0,
               QString(QLatin1Char(s.level)), S(s.desc), S(s.desc2), s.seq, QStringLiteral("M"),
               s.level == '0' ? QStringLiteral("N") : QStringLiteral("S"),
               QStringLiteral("1.1.01.%1").arg(pad(s.seq, 3)), fee});
    }
  }
  if (!cla.done(&error_)) return false;

  // One row per generated class.
  Batch ses(db_, QStringLiteral("UXADSES"), cols("SESNUMUNI, SESNUMSER, SESTIPTUR"));
  for (const ClassInfo& c : classes_) ses.add({c.key.unit, c.key.serie, c.key.turma});
  if (!ses.done(&error_)) return false;

  // Two currency rows for unit 01 only.
  Batch moe(db_, QStringLiteral("UXADMOE"), cols("MOENUMUNI, MOECODMOE, MOEDESMOE, MOEDATMOE, MOEVALMOE"));
  moe.add({QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("REAL"), day(2024, 1, 2), 1.0});
  moe.add({QStringLiteral("01"), QStringLiteral("002"), QStringLiteral("UFESP"), day(2026, 1, 2), 37.02});
  return moe.done(&error_);
}

bool Generator::writeAreasSubjectsOccurrences() {
  struct Area {
    const char* code;
    const char* desc;
    const char* hist;
  };
  const Area areas[] = {{"01", "LINGUAGENS E CÓDIGOS", "LINGUAGENS, CÓDIGOS E SUAS TECNOLOGIAS"},
                        {"02", "MATEMÁTICA", "MATEMÁTICA E SUAS TECNOLOGIAS"},
                        {"03", "CIÊNCIAS DA NATUREZA", "CIÊNCIAS DA NATUREZA E SUAS TECNOLOGIAS"},
                        {"04", "CIÊNCIAS HUMANAS", "CIÊNCIAS HUMANAS E SUAS TECNOLOGIAS"},
                        {"05", "PARTE DIVERSIFICADA", "PARTE DIVERSIFICADA"},
                        {"06", "FORMAÇÃO PROFISSIONAL", "FORMAÇÃO ESPECÍFICA PARA O MAGISTÉRIO"}};
  // The six areas are written for both units with the same codes.
  Batch are(db_, QStringLiteral("UXADARE"), cols("ARENUMUNI, ARECODARE, AREDESARE, AREHISARE"));
  for (const char* unit : {"01", "02"})
    for (const Area& a : areas) are.add({QLatin1String(unit), QLatin1String(a.code), S(a.desc), S(a.hist)});
  if (!are.done(&error_)) return false;

  Batch mat(db_, QStringLiteral("UXADMAT"),
            cols("MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, MATREPROV, MATAVACON, MATGRAMAT,"
                 "MATTIPMAT, MATDESMAP, MATCODARE, MATODRFUN, MATODRMED"));
  // Every subject goes to both units; MATODRFUN and MATODRMED both take the table position plus
  // one, so subject "101", the 23rd row, gets "23".
  for (const char* unit : {"01", "02"})
    for (int i = 0; i < kSubjectCount; ++i) {
      const SubjectDef& s = kSubjects[i];
      mat.add({QLatin1String(unit), QLatin1String(s.code), S(s.desc), QLatin1String(s.red),
               QString(QLatin1Char(s.avanot)), QString(QLatin1Char(s.reprov)), QString(QLatin1Char(s.avacon)),
               s.gra, QString(QLatin1Char(s.tip)), S(s.map), QLatin1String(s.area), pad(i + 1, 2),
               pad(i + 1, 2)});
    }
  if (!mat.done(&error_)) return false;

  struct Occ {
    const char* code;
    const char* desc;
    char subject;
  };
  // The third field marks whether the occurrence refers to a subject.
  const Occ occs[] = {{"001", "ATRASO NA ENTRADA", 'N'},    {"002", "FALTA DE MATERIAL", 'S'},
                      {"003", "INDISCIPLINA EM SALA", 'S'}, {"004", "TAREFA NÃO REALIZADA", 'S'},
                      {"005", "ELOGIO", 'N'},               {"006", "SAÍDA ANTECIPADA", 'N'},
                      {"007", "UNIFORME INCOMPLETO", 'N'}};
  Batch oco(db_, QStringLiteral("UXADOCO"), cols("UNIDADE, OCONUMCOD, OCODESOCO, OCODISOCO"));
  for (const char* unit : {"01", "02"})
    for (const Occ& o : occs)
      oco.add({QLatin1String(unit), QLatin1String(o.code), S(o.desc), QString(QLatin1Char(o.subject))});
  return oco.done(&error_);
}

// For each unit with classes, creates one specialist per subject not taught by a class teacher in
// that unit's grids, then one class teacher per class of an infant or 1S–5S série. Codes count
// from 001 within each unit, specialists first.
void Generator::makeTeachers() {
  for (const char* unitC : {"01", "02"}) {
    const QString unit = QLatin1String(unitC);
    bool unitUsed = false;
    std::set<QString> subjects;
    for (const ClassInfo& c : classes_) {
      if (c.key.unit != unit) continue;
      unitUsed = true;
      for (const QString& s : gridOf(c.key.serie))
        if (!taughtByClassTeacher(c.key.serie, s)) subjects.insert(s);
    }
    // A unit without classes gets no teachers at all.
    if (!unitUsed) continue;
    int code = 0;
    auto add = [&](const QString& area) {
      Teacher t;
      t.unit = unit;
      t.code = pad(++code, 3);
      // About 35% of teachers are men.
      t.male = rnd_.chance(0.35);
      const QString first = t.male ? pickText(rnd_, kMaleNames) : pickText(rnd_, kFemaleNames);
      const QString last1 = pickText(rnd_, kSurnames), last2 = pickText(rnd_, kSurnames);
      // The second surname is dropped when it repeats the first.
      t.name = first + QLatin1Char(' ') + last1 + (last1 == last2 ? QString() : QLatin1Char(' ') + last2);
      // Short name: first word of the first name plus the second surname, cut to 20 characters.
      t.shortName = (first.section(QLatin1Char(' '), 0, 0) + QLatin1Char(' ') + last2).left(20);
      t.area = area;
      teachers_.push_back(t);
      return t.code;
    };
    // The set keeps subjects in ascending code order, so specialist codes follow subject codes;
    // each takes its subject's area.
    for (const QString& s : subjects) specialists_[unit][s] = add(QLatin1String(kSubjects[subjectIndex(s)].area));
    // Subject "001" stands for every class-teacher subject: if it goes to the class teacher, the
    // série has one.
    for (const ClassInfo& c : classes_)
      if (c.key.unit == unit && taughtByClassTeacher(c.key.serie, QStringLiteral("001")))
        classTeachers_[c.key] = add(QStringLiteral("01"));
  }
}

// The personal details are drawn here, not in makeTeachers, so they depend on the random state
// after the registers written before.
bool Generator::writeTeachers() {
  Batch b(db_, QStringLiteral("UXADPRO"),
          cols("PRONUMUNI, PRONUMCOD, PRONOMPRO, PRONOMRED, PROTIPSEX, PRONUMRG, PRODATNAS, PRODATADM,"
               "PRODESEND, PRODESBAI, PRODESCID, PRODESUFE, PRONUMCEP, PRONUMTEL, PROTELCON, PROCODARE, PROINFO"));
  for (const Teacher& t : teachers_) {
    // Birth between 1960 and 1995 on a day from 1 to 28; admission on 1 February of a year from
    // 2005 to 2023.
    const int born = rnd_.range(1960, 1995);
    b.add({t.unit, t.code, t.name, t.shortName, t.male ? QStringLiteral("M") : QStringLiteral("F"), rg(rnd_),
           day(born, rnd_.range(1, 12), rnd_.range(1, 28)), day(rnd_.range(2005, 2023), 2, 1),
           QStringLiteral("%1, %2").arg(pickText(rnd_, kStreets)).arg(rnd_.range(10, 2500)),
           pickText(rnd_, kDistricts), pickText(rnd_, kCities), QStringLiteral("SP"), cep(rnd_),
           phone(rnd_, false), phone(rnd_, true), t.area,
           rnd_.chance(0.2) ? QVariant(S("LICENCIATURA PLENA. DISPONÍVEL ÀS TERÇAS E QUINTAS.")) : QVariant()});
  }
  return b.done(&error_);
}

bool Generator::writeUsers() {
  Batch b(db_, QStringLiteral("UXADUSU"),
          cols("USUNUMUNI, USUSENHA, USUDESUSU, USUPGMS, USUPGMS2, USUALTERA, USUEXCLUI, USUINCLUI, USUGRUPO,"
               "USUCODPRO, USUANOLET, USUACESSO, USULOGIN"));
  // Rights are one 'S' or 'N' per program position, 120 in all.
  const QString all(120, QLatin1Char('S'));
  // Everything but the administration programs: parameters, units, modules,
  // teachers' passwords, backup, run log, passwords, imports.
  QString secretary = all;
  // Positions are 1-based, hence p - 1.
  for (int p : {30, 31, 32, 33, 96, 97, 98, 99, 100, 101}) secretary[p - 1] = QLatin1Char('N');
  // Grade entry, registers and the class lists only.
  QString clerk(120, QLatin1Char('N'));
  // Programs 1 to 29 and 43.
  for (int p = 1; p <= 29; ++p) clerk[p - 1] = QLatin1Char('S');
  clerk[43 - 1] = QLatin1Char('S');
  // Teacher users get 61 'N' flags in both rights columns.
  const QString teacherRights(61, QLatin1Char('N'));
  // Every user made here has program code "000" and NULL school year, access and login.
  auto user = [&](const char* unit, const char* password, const QString& name, const QString& rights,
                  const char* alter, const char* group) {
    b.add({QLatin1String(unit), QLatin1String(password), name, rights, QVariant(), QLatin1String(alter),
           QStringLiteral("S"), QStringLiteral("S"), QLatin1String(group), QStringLiteral("000"), QVariant(),
           QVariant(), QVariant()});
  };
  user("01", "ADMIN", QStringLiteral("ADMINISTRADOR"), all, "S", "SEC");
  user("01", "SEC1", QStringLiteral("LUCIANA"), secretary, "S", "SEC");
  user("01", "SEC2", S("CONCEIÇÃO"), clerk, "N", "SEC");
  user("01", "SUP1", QStringLiteral("SUPERVISORA"), all, "S", "SUP");
  user("02", "ADMIN", QStringLiteral("ADMINISTRADOR"), all, "S", "SEC");
  user("02", "SEC1", QStringLiteral("RENATA"), secretary, "S", "SEC");
  // Teachers of the teachers' grade-entry module.
  int n = 0;
  // The first two unit 01 teachers in teachers_ order get logins prof1 and prof2;
  // writeProtocolAndBooklets picks the same two by the same rule.
  for (const Teacher& t : teachers_) {
    if (t.unit != QLatin1String("01") || n >= 2) continue;
    ++n;
    b.add({t.unit, QStringLiteral("PROF%1").arg(n), t.shortName.toUpper(), teacherRights, teacherRights,
           QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("N"), QStringLiteral("PRO"), t.code,
           yearText(kLastYear), QStringLiteral("S"), QStringLiteral("prof%1").arg(n)});
  }
  return b.done(&error_);
}

// Three module rows, all for unit 01.
bool Generator::writeModules() {
  Batch b(db_, QStringLiteral("UXADMOD"),
          cols("MODNUMUNI, MODNUMCOD, MODDESMOD, MODNUMGRU, MODCODMENU, MODCOMMOD"));
  b.add({QStringLiteral("01"), QStringLiteral("0001"), S("CONTROLE ACADÊMICO"), QStringLiteral("01 - Secretaria"),
         QStringLiteral("01"), QStringLiteral("uxa")});
  b.add({QStringLiteral("01"), QStringLiteral("0002"), QStringLiteral("CADASTROS GERAIS"),
         QStringLiteral("02 - Cadastros"), QStringLiteral("21"), QStringLiteral("uxa")});
  b.add({QStringLiteral("01"), QStringLiteral("0003"), QStringLiteral("LISTAS DE CLASSE"),
         QStringLiteral("03 - Listas"), QStringLiteral("43"), QStringLiteral("uxa")});
  return b.done(&error_);
}

// --- people ----------------------------------------------------------------

int Generator::newFamily(const QString& unit) {
  // Draws a complete family and appends it, returning its index in families_.
  Family f;
  f.unit = unit;
  // Taken before anything else, so families are numbered in creation order.
  f.code = nextGuardianCode();
  f.fatherFirst = pickText(rnd_, kMaleNames);
  // The first family of the school carries an apostrophe in its name.
  f.fatherLast = families_.empty() ? S("D'ÁVILA") : pickText(rnd_, kSurnames);
  f.motherFirst = pickText(rnd_, kFemaleNames);
  // Redraws until the maiden name differs from the father's surname.
  do {
    f.motherMaiden = pickText(rnd_, kSurnames);
  } while (f.motherMaiden == f.fatherLast);
  // 1 to 55 gives 'M' (55%), 56 to 96 'P' (41%), 97 to 100 'T' (4%).
  const int roll = rnd_.range(1, 100);
  f.maeres = roll <= 55 ? QLatin1Char('M') : (roll <= 96 ? QLatin1Char('P') : QLatin1Char('T'));
  // Only a 'T' family gets a third guardian's name, ending with the mother's maiden name.
  if (f.maeres == QLatin1Char('T'))
    f.third = pickText(rnd_, kFemaleNames) + QLatin1Char(' ') + pickText(rnd_, kSurnames) + QLatin1Char(' ') +
              f.motherMaiden;
  // 1 to 5 gives 'M', 6 to 7 'P', 8 to 10 'A'.
  const int ped = rnd_.range(1, 10);
  f.pedagogical = ped <= 5 ? QLatin1Char('M') : (ped <= 7 ? QLatin1Char('P') : QLatin1Char('A'));
  f.street = QStringLiteral("%1, %2").arg(pickText(rnd_, kStreets)).arg(rnd_.range(10, 3200));
  f.district = pickText(rnd_, kDistricts);
  f.city = pickText(rnd_, kCities);
  f.cep = cep(rnd_);
  f.phone = phone(rnd_, false);
  // About 30% of families get an apartment number; the rest keep an empty complement, written as
  // NULL.
  f.complement = rnd_.chance(0.3) ? QStringLiteral("APTO %1").arg(rnd_.range(11, 184)) : QString();
  f.cpfFather = cpf(rnd_);
  f.cpfMother = cpf(rnd_);
  // cpfThird stays empty unless there is a third guardian.
  if (!f.third.isEmpty()) f.cpfThird = cpf(rnd_);
  // Days run only to 28, so every month gives a valid date.
  f.birthFather = QDate(rnd_.range(1965, 1992), rnd_.range(1, 12), rnd_.range(1, 28));
  f.birthMother = QDate(rnd_.range(1968, 1994), rnd_.range(1, 12), rnd_.range(1, 28));
  f.profFather = pickText(rnd_, kProfessions);
  f.profMother = pickText(rnd_, kProfessions);
  f.empFather = pickText(rnd_, kEmployers);
  f.empMother = pickText(rnd_, kEmployers);
  f.rgFather = rg(rnd_);
  f.rgMother = rg(rnd_);
  f.mobileFather = phone(rnd_, true);
  f.mobileMother = phone(rnd_, true);
  // First word of the first name, a dot and the first word of the surname, without accents, in
  // lower case and without apostrophes, plus a number from 1 to 99: JOÃO and D'ÁVILA give
  // "joao.davila" plus digits.
  auto mail = [&](const QString& first, const QString& last) {
    QString local = plain(first.section(QLatin1Char(' '), 0, 0) + QLatin1Char('.') +
                          last.section(QLatin1Char(' '), 0, 0))
                        .toLower();
    local.remove(QLatin1Char('\''));
    return local + QString::number(rnd_.range(1, 99)) + QStringLiteral("@exemplo.com.br");
  };
  // The mother's address uses her maiden name.
  f.emailFather = mail(f.fatherFirst, f.fatherLast);
  f.emailMother = mail(f.motherFirst, f.motherMaiden);
  // The family address follows the father for 'P' and the mother for 'M' and 'T'.
  f.email = f.maeres == QLatin1Char('P') ? f.emailFather : f.emailMother;
  families_.push_back(f);
  return int(families_.size()) - 1;
}

// Creates one student for the given unit, série and year, attached to an existing or a new family,
// and returns the student's index.
int Generator::newStudent(const QString& unit, const QString& serie, int year) {
  // One new student in nine joins a family that already has children here.
  int family = -1;
  // Only families of the same unit with fewer than three children can take the student; when none
  // qualifies, a new family is made.
  if (rnd_.chance(0.11)) {
    std::vector<int> open;
    for (int i = 0; i < int(families_.size()); ++i)
      if (families_[i].unit == unit && families_[i].children.size() < 3) open.push_back(i);
    if (!open.empty()) family = rnd_.pick(open);
  }
  if (family < 0) family = newFamily(unit);

  Student s;
  s.unit = unit;
  // Numbered after the family is chosen, so a new family takes its guardian code first.
  s.rgm = nextRgm();
  s.family = family;
  s.male = rnd_.chance(0.5);
  const Family& f = families_[family];
  const QString first = s.male ? pickText(rnd_, kMaleNames) : pickText(rnd_, kFemaleNames);
  // First name, mother's maiden name, father's surname; above 40 characters the maiden name is
  // dropped.
  s.name = first + QLatin1Char(' ') + f.motherMaiden + QLatin1Char(' ') + f.fatherLast;
  if (s.name.size() > 40) s.name = first + QLatin1Char(' ') + f.fatherLast;
  const SerieDef* d = serieDef(serie);
  // An unknown série falls back to age 6.
  const int age = d ? d->age : 6;
  // For 1S in 2025 (age 6) the base is 2019; 70% of students move to 2018 and 6% move one year
  // further.
  const int birthYear = year - age - (rnd_.chance(0.7) ? 1 : 0) - (rnd_.chance(0.06) ? 1 : 0);
  s.birth = QDate(birthYear, rnd_.range(1, 12), rnd_.range(1, 28));
  s.entry = QDate(year, 1, rnd_.range(15, 31));
  // Skill is drawn around 7.0 and clamped to 3.0 to 9.6.
  s.skill = std::min(9.6, std::max(3.0, rnd_.normal(7.0, 1.25)));
  for (double& b : s.bias) b = rnd_.normal(0.0, 0.7);
  // One of six codes, '1' to '6'.
  s.race = QLatin1Char(char('1' + rnd_.range(0, 5)));
  // Only students aged 7 or more get an RG; its year runs from the later of birth year + 1 and
  // year − 8 up to year − 1, e.g. 2018 to 2024 for a 2017 birth in 2025.
  if (age >= 7) {
    s.rgNumber = rg(rnd_);
    s.rgDate = QDate(rnd_.range(std::max(birthYear + 1, year - 8), year - 1), rnd_.range(1, 12), rnd_.range(1, 28));
  }
  // A twelve-digit zero-padded number, a dash and one random digit.
  s.ra = QStringLiteral("%1-%2").arg(pad(rnd_.range(1000000, 99999999), 12)).arg(rnd_.range(0, 9));
  s.certificate = QString::number(rnd_.range(10000, 999999));
  s.book = QStringLiteral("A-%1").arg(rnd_.range(10, 999));
  s.page = QString::number(rnd_.range(1, 300));
  // About 5% of students get one of two remarks.
  if (rnd_.chance(0.05))
    s.obs = rnd_.chance(0.5) ? S("ALÉRGICO(A) A LACTOSE. TRAZ LANCHE DE CASA.")
                             : S("ACOMPANHAMENTO FONOAUDIOLÓGICO ÀS SEXTAS-FEIRAS.");
  // Kept for writeEarlierSchools, which counts back from the first série.
  s.firstSerie = serie;
  s.firstYear = year;
  students_.push_back(s);
  // The child list is updated after push_back so the index matches the new student.
  families_[family].children.push_back(int(students_.size()) - 1);
  return int(students_.size()) - 1;
}

// --- years -----------------------------------------------------------------

void Generator::buildYear(int year) {
  // Assigns every student of the year to a class, continuing students first, then writes the
  // enrolments and the year's counters.
  std::map<ClassKey, std::vector<int>> members;  // class -> students
  std::map<QString, std::vector<int>> turmasOf;  // unit + série -> class indexes
  // Keys join unit and série, e.g. "01" + "1S" = "011S"; class indexes follow the sorted classes_,
  // so turmas come in letter order.
  for (int i = 0; i < int(classes_.size()); ++i)
    turmasOf[classes_[i].key.unit + classes_[i].key.serie].push_back(i);

  // Students of the previous year go on, one série up unless retained.
  if (year > kFirstYear) {
    // Walks last year's enrolments, so the order of movement follows last year's classes and
    // rolls.
    for (int idx : yearEnrolments_[year - 1]) {
      const Enrolment& e = enrolments_[idx];
      Student& s = students_[e.student];
      // Students transferred out, or already dropped, are not carried over.
      if (!s.active) continue;
      // Cleared here; only the new enrolment below sets it again.
      s.active = false;
      // 4% of students leave without re-enrolling.
      if (rnd_.chance(0.04)) continue;  // did not re-enrol
      // A retained student stays in the same série.
      const QString serie = s.retained ? e.serie : nextSerie(e.serie);
      if (serie.isEmpty()) continue;  // finished the course
      auto t = turmasOf.find(e.unit + serie);
      if (t == turmasOf.end()) continue;  // série not offered: leaves the school
      // Same turma letter when the série has it, else its last turma.
      const int turma = std::min(int(e.turma.at(0).unicode()) - 'A', int(t->second.size()) - 1);
      const ClassInfo& c = classes_[t->second[turma]];
      members[c.key].push_back(e.student);
    }
  }
  // Students carried over from last year; the rest of the year's enrolments count as new.
  std::set<int> continuing;
  for (auto& m : members)
    for (int s : m.second) continuing.insert(s);

  // New students fill each class.
  for (const ClassInfo& c : classes_) {
    // operator[] creates an empty list for a class with no carried students.
    std::vector<int>& list = members[c.key];
    const int target = c.size + rnd_.range(-1, 1);
    while (int(list.size()) < target) list.push_back(newStudent(c.key.unit, c.key.serie, year));
  }

  // Enrolments with roll numbers in alphabetical order.
  for (const ClassInfo& c : classes_) {
    // Copy sorted by accent-free name, with equal names ordered by student number, so roll numbers
    // run alphabetically.
    std::vector<int> list = members[c.key];
    std::sort(list.begin(), list.end(), [this](int a, int b) {
      const QString na = plain(students_[a].name), nb = plain(students_[b].name);
      return na == nb ? students_[a].rgm < students_[b].rgm : na < nb;
    });
    int roll = 0;
    for (int sid : list) {
      Student& s = students_[sid];
      Enrolment e;
      e.student = sid;
      e.unit = c.key.unit;
      e.year = year;
      e.serie = c.key.serie;
      e.turma = c.key.turma;
      e.period = c.period;
      // Roll numbers start at 01 in each class.
      e.roll = pad(++roll, 2);
      e.newStudent = !continuing.count(sid);
      // New students enrol between 5 and 31 January; continuing ones between 1 and 15 December of
      // the year before.
      e.date = e.newStudent ? QDate(year, 1, rnd_.range(5, 31)) : QDate(year - 1, 12, rnd_.range(1, 15));
      // 1 to 86 gives "N", 87 to 90 "B", 91 to 95 "D", 96 to 98 "F" and 99 to 100 "S".
      const int t = rnd_.range(1, 100);
      e.type = t <= 86 ? QStringLiteral("N")
                       : t <= 90 ? QStringLiteral("B")
                                 : t <= 95 ? QStringLiteral("D") : t <= 98 ? QStringLiteral("F") : QStringLiteral("S");
      // A 2% draw overrides the type with a transfer; transferBim 2, 3 or 4 places the transfer
      // date in June, August or October.
      if (rnd_.chance(0.02)) {
        e.type = QStringLiteral("T");
        e.transferBim = rnd_.range(2, 4);
        e.transferDate = QDate(year, 2 + 2 * e.transferBim, rnd_.range(1, 28));
      }
      // A transferred student is not carried into next year.
      s.active = e.type != QLatin1String("T");
      s.transferred = !s.active;
      // Reset for the new enrolment; writeYear sets it again from the grades.
      s.retained = false;
      s.serie = e.serie;
      s.turma = e.turma;
      enrolments_.push_back(e);
      yearEnrolments_[year].push_back(int(enrolments_.size()) - 1);
      ++enrolmentsPerUnitYear_[{e.unit, year}];
    }
  }
  // Snapshot after the year's new students, later written as that year's last student and guardian
  // numbers.
  countersAtYear_[year] = {lastRgm_, lastGuardian_};
}

// Writes one year: grids and lesson counts per class, one UXADHIS row per enrolment, bimester
// grades with exemptions, and, for finished years, final results and situations. It also sets
// retained and decidedBySchool, which the next buildYear reads.
bool Generator::writeYear(int year) {
  const QString y = yearText(year);
  const std::vector<int>& list = yearEnrolments_[year];

  // Curriculum grid and workloads.
  {
    // One row per class and grid subject, numbered from 1 in grid order, with NULL when no teacher
    // is found.
    Batch grd(db_, QStringLiteral("UXADGRD"),
              cols("GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDCODPRO, GRDNUMAUL"));
    for (const ClassInfo& c : classes_) {
      int order = 0;
      for (const QString& subject : gridOf(c.key.serie)) {
        const QString teacher = teacherOf(c.key, subject);
        grd.add({c.key.unit, y, c.key.serie, c.key.turma, c.period, subject,
                 teacher.isEmpty() ? QVariant() : QVariant(teacher), ++order});
      }
    }
    if (!grd.done(&error_)) return false;

    // One set of workloads per unit and série, not per class; infant séries get none.
    Batch cho(db_, QStringLiteral("UXADCHO"), cols("CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR"));
    std::set<std::pair<QString, QString>> done;
    for (const ClassInfo& c : classes_) {
      // insert fails for a pair already written, which skips the repeat.
      if (!done.insert({c.key.unit, c.key.serie}).second) continue;
      if (serieDef(c.key.serie)->level == '0') continue;
      for (const QString& subject : gridOf(c.key.serie))
        cho.add({c.key.unit, y, c.key.serie, subject, kSubjects[subjectIndex(subject)].hours});
    }
    if (!cho.done(&error_)) return false;

    // Lessons per bimester: a quarter of the annual hours minus 0 to 3, at least 1; 200 hours
    // gives 47 to 50, 40 hours gives 7 to 10.
    Batch aul(db_, QStringLiteral("UXADAUL"),
              cols("AULNUMUNI, AULDATLET, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, AULNUMDA1"));
    for (const ClassInfo& c : classes_)
      for (const QString& subject : gridOf(c.key.serie))
        for (int bim = 1; bim <= 4; ++bim) {
          const int quarter = kSubjects[subjectIndex(subject)].hours / 4;
          aul.add({c.key.unit, y, c.key.serie, c.key.turma, pad(bim, 2), subject,
                   double(std::max(1, quarter - rnd_.range(0, 3)))});
        }
    if (!aul.done(&error_)) return false;
  }

  // Enrolments.
  {
    // One row per enrolment of the year.
    Batch his(db_, QStringLiteral("UXADHIS"),
              cols("HISNUMUNI, HISNUMMAT, HISANOLET, HISDATMAT, HISMEDNOT, HISNUMSER, HISTIPTUR, HISTIPPER,"
                   "HISNUMCHA, HISTRAN, HISVALOR, HISTIPMAT, HISFICMAT, HISDECTRA, HISCERNAS, HISCERCAS,"
                   "HISCARRG, HISTITELE, HISESEF, HISESEM, HISCEREF, HISCEREM, HISRGESC, HISFOTO,"
                   "HISCONSELHO, HIS_CARNE, HIS_ARQ_REM"));
    for (int idx : list) {
      const Enrolment& e = enrolments_[idx];
      const Student& s = students_[e.student];
      const SerieDef* d = serieDef(e.serie);
      // New students outside infant school and 1S owe a primary transcript with probability 30%.
      const bool owesPrimaryTranscript = e.newStudent && d->level != '0' && e.serie != QLatin1String("1S") &&
                                         rnd_.chance(0.3);
      const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
      // Values in a braced list are evaluated left to right, so the rnd_ draws inside it happen in
      // a fixed order and the output stays reproducible.
      his.add({e.unit, s.rgm, y, QDateTime(e.date, QTime(0, 0)), 99.0, e.serie, e.turma, e.period, e.roll,
               e.transferDate.isValid() ? QVariant(QDateTime(e.transferDate, QTime(0, 0))) : QVariant(),
               d->level == '0' ? 780.0 : (d->level == '1' ? 920.0 : 1080.0), e.type, yes,
               e.newStudent && d->level != '0' && rnd_.chance(0.2) ? no : yes, yes, no,
               s.rgNumber.isEmpty() ? no : yes, no, owesPrimaryTranscript ? QStringLiteral("1") : QStringLiteral("0"),
               QStringLiteral("0"), no, no, d->level == '0' ? no : yes, rnd_.chance(0.9) ? yes : no,
               rnd_.chance(0.03) ? yes : no, yes, no});
    }
    if (!his.done(&error_)) return false;
  }

  // Grades, exemptions and, for the years that are over, the final results.
  Batch med(db_, QStringLiteral("UXADMED"),
            cols("MEDNUMUNI, MEDDATBIM, MEDCODMAT, MEDVALNOT, MEDNUMSER, MEDTIPTUR, MEDFALME1, MEDDATLET,"
                 "MEDNUMCHA, MEDNOTREC, MEDNUMMAT"));
  // A physical-education exemption covering bimesters bimFrom to bimTo; zero means none.
  struct Exemption {
    const Enrolment* e;
    int bimFrom, bimTo;
  };
  std::vector<Exemption> exemptions;
  // The final average and result of one subject for one enrolment, used for UXADATA and UXADNOT.
  struct Final {
    const Enrolment* e;
    QString subject;
    double average;
    QChar result;
  };
  std::vector<Final> finals;

  // The first graded student of every year also carries an exemption and an
  // actual zero, so that every size of the school has both.
  bool specialDone = false;
  // Infant enrolments get no grades; the others are graded subject by subject in grid order.
  for (int idx : list) {
    const Enrolment& e = enrolments_[idx];
    Student& s = students_[e.student];
    if (serieDef(e.serie)->level == '0') continue;
    const std::vector<QString> grid = gridOf(e.serie);
    // Only grids with physical education (007) can carry an exemption.
    const bool hasPe = std::find(grid.begin(), grid.end(), QStringLiteral("007")) != grid.end();
    Exemption ex{&e, 0, 0};
    // The first enrolment of the year, in list order, with physical education and no transfer.
    const bool special = !specialDone && hasPe && e.transferBim == 0;
    if (special) specialDone = true;
    // Otherwise 1.5% of eligible enrolments; from 1–3 and to from–4, so from 2 to 3 skips the PE
    // grades of bimesters 2 and 3 and yields two UXADDSP rows.
    if (hasPe && e.transferBim == 0 && (special || rnd_.chance(0.015))) {
      ex.bimFrom = rnd_.range(1, 3);
      ex.bimTo = rnd_.range(ex.bimFrom, 4);
      exemptions.push_back(ex);
    }
    // A student transferred in bimester 3 gets grades for bimesters 1 and 2 only.
    const int lastBim = e.transferBim ? e.transferBim - 1 : 4;
    bool failed = false;
    bool open = false;
    for (const QString& subject : grid) {
      const int si = subjectIndex(subject);
      const SubjectDef& def = kSubjects[si];
      // Subjects assessed by concept get no numeric grades.
      if (def.avanot != 'S') continue;
      // The student's expected grade in this subject.
      const double level = s.skill + s.bias[si];
      double b[4] = {0, 0, 0, 0};
      for (int bim = 1; bim <= lastBim; ++bim) {
        // bimFrom is nonzero only when an exemption was drawn, so subjects without one keep every
        // bimester.
        if (subject == QLatin1String("007") && bim >= ex.bimFrom && bim <= ex.bimTo && ex.bimFrom) continue;
        // Drawn around level with spread 0.8, clamped to 0–10 and rounded to one decimal.
        double v = round1(clampGrade(rnd_.normal(level, 0.8)));
        // A drawn zero is raised to 0.1 so it is not read as a missing grade.
        if (v <= 0.0) v = 0.1;  // an actual zero is stored as 0.1
        // 0.0 marks a grade never typed; it gets no recovery and drops out of the mean.
        if (rnd_.chance(0.004)) v = 0.0;  // no grade typed
        // Forces the special student's first mathematics grade to the stored form of zero.
        if (special && bim == 1 && subject == QLatin1String("002")) v = 0.1;
        double rec = 0.0;
        // A grade below 6.0 gets a recovery 70% of the time, 0.5 to 4.0 points higher and clamped,
        // e.g. 4.2 gives 4.7 to 8.2.
        if (v > 0.0 && v < 6.0 && rnd_.chance(0.7)) rec = round1(clampGrade(v + 0.5 + rnd_.unit() * 3.5));
        // 12% of grades carry 4 to 12 absences, the rest 0 to 3.
        int absences = rnd_.chance(0.12) ? rnd_.range(4, 12) : rnd_.range(0, 3);
        med.add({e.unit, pad(bim, 2), subject, v, e.serie, e.turma, absences, y, e.roll, rec, s.rgm});
        // The better of grade and recovery counts; exempted and missing bimesters stay 0 and are
        // left out of the mean.
        b[bim - 1] = rec > v ? rec : v;
      }
      // Recovery exams of the year for a subject below the pass mark.
      int n = 0;
      double sum = 0;
      for (double v : b)
        if (v > 0) {
          ++n;
          sum += v;
        }
      // Mean of the counted bimesters: 5.0, 6.0, 5.5 and one missing give 16.5 / 3 = 5.5. With no
      // counted bimester the divisor becomes 1 and the mean is 0.
      const double mean = round1(sum / std::max(1, n));
      double e1 = 0, e2 = 0;
      // Exam "05" only when the year was completed here and the mean is below 6.0.
      if (!e.transferBim && n > 0 && mean < 6.0) {
        e1 = round1(clampGrade(rnd_.normal(level + 0.8, 1.0)));
        if (e1 <= 0.0) e1 = 0.1;
        med.add({e.unit, QStringLiteral("05"), subject, e1, e.serie, e.turma, 0, y, e.roll, 0.0, s.rgm});
        // Exam "06" when the mean with the first exam stays below 5.0: mean 4.0 and e1 5.0 average
        // 4.5.
        if ((mean + e1) / 2 < 5.0) {
          e2 = round1(clampGrade(rnd_.normal(level + 1.2, 1.0)));
          if (e2 <= 0.0) e2 = 0.1;
          med.add({e.unit, QStringLiteral("06"), subject, e2, e.serie, e.turma, 0, y, e.roll, 0.0, s.rgm});
        }
      }
      if (year < kLastYear) {
        // The year's final average, as the final position computes it.
        double m = (n == 4 && std::fabs(round1(sum) - 23.0) < 1e-9) ? 5.5 : mean;
        // The first exam averages with m; a second exam replaces the result altogether.
        if (e1 > 0) m = (m + e1) / 2;
        if (e2 > 0) m = e2;
        // m = 4.9 gives 5.0 and passes; m = 4.2 gives 4.0 and, in a subject that can retain,
        // fails.
        const double avg = m > 0 ? roundHalf(m) : 0.0;
        // Subjects that cannot retain always pass.
        const QChar result = (avg < 5.0 && def.reprov == 'S') ? QLatin1Char('R') : QLatin1Char('A');
        if (result == QLatin1Char('R')) failed = true;
        // A passing average from 5.0 to 6.5 in a subject that can retain marks the year as decided
        // by the school.
        if (def.reprov == 'S' && avg >= 5.0 && avg < 7.0) open = true;
        finals.push_back({&e, subject, avg, result});
      }
    }
    // Only a failure outside a transfer keeps the student in the série; in kLastYear no finals are
    // computed, so both flags stay false.
    s.retained = failed && !e.transferBim;
    s.decidedBySchool = open && !failed && !e.transferBim;
  }
  if (!med.done(&error_)) return false;

  // One exemption row per exempted bimester, always for physical education.
  Batch dspRows(db_, QStringLiteral("UXADDSP"),
                cols("DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM"));
  for (const Exemption& ex : exemptions)
    for (int bim = ex.bimFrom; bim <= ex.bimTo; ++bim)
      dspRows.add({ex.e->unit, y, ex.e->serie, ex.e->turma, ex.e->roll, QStringLiteral("007"), pad(bim, 2)});
  if (!dspRows.done(&error_)) return false;

  // The finished years also get their final results and situations.
  if (year < kLastYear) {
    Batch ata(db_, QStringLiteral("UXADATA"),
              cols("ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATAVALNOT,"
                   "ATATIPRES, ATALETNOT"));
    // Final rows use bimester "00".
    for (const Final& f : finals)
      ata.add({f.e->unit, y, f.e->serie, f.e->turma, f.e->roll, f.subject, QStringLiteral("00"), f.average,
               QString(f.result), emptyText()});
    if (!ata.done(&error_)) return false;

    Batch nota(db_, QStringLiteral("UXADNOT"),
               cols("NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT"));
    // Subjects that cannot retain are marked "*" in NOTLETNOT.
    for (const Final& f : finals) {
      const SubjectDef& def = kSubjects[subjectIndex(f.subject)];
      nota.add({f.e->unit, y, f.e->serie, f.subject, students_[f.e->student].rgm, f.average, 0,
                def.reprov == 'S' ? emptyText() : QStringLiteral("*")});
    }
    if (!nota.done(&error_)) return false;

    Batch out(db_, QStringLiteral("UXADOUT"),
              cols("OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC,"
                   "OUTSITALU, OUTTOTCHO"));
    // Rows for the situation update below, in the bind order of its placeholders.
    QList<QVariantList> decided;
    for (int idx : list) {
      const Enrolment& e = enrolments_[idx];
      if (serieDef(e.serie)->level == '0') continue;
      const Student& s = students_[e.student];
      int hours = 0;
      for (const QString& subject : gridOf(e.serie)) hours += kSubjects[subjectIndex(subject)].hours;
      // T for transferred, R for retained, A otherwise.
      const QString situation = e.transferBim ? QStringLiteral("T") : s.retained ? QStringLiteral("R")
                                                                                : QStringLiteral("A");
      out.add({e.unit, s.rgm, y, e.serie, uxa::core::ownSchoolMark(), S("SÃO PAULO"), QStringLiteral("SP"),
               emptyText(), situation, hours});
      // The final position's own record: the letter it wrote, in lower case.
      // A year the school decided itself carries none.
      if (!s.decidedBySchool) decided.append({situation.toLower(), e.unit, s.rgm, y});
    }
    if (!out.done(&error_)) return false;
    // The final position's own record of the situation it wrote.
    Batch record(db_, QStringLiteral("UPDATE UXADHIS SET HISTIPRES = ? WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                                     "AND HISANOLET = ?"));
    // This batch reports its error per row; any failed row ends the year's phase.
    for (const QVariantList& values : decided)
      if (!record.add(values, &error_)) return false;
    if (!record.done(&error_)) return false;
  }
  return true;
}

// --- the rest --------------------------------------------------------------

bool Generator::writePeople() {
  // The last enrolment of each student decides whether the register marks
  // the student as transferred.
  Batch alu(db_, QStringLiteral("UXADALU"),
            cols("ALUNUMUNI, ALUNUMMAT, ALUNUMCOD, ALUNOMALU, ALUDATNAS, ALUTIPSEX, ALUTIPMAT, ALUTIPNAC,"
                 "ALUTIPNAT, ALUMAERES, ALUTIPEST, ALUNUMRG, ALUESTRG, ALUFOLCN, ALULIVCN, ALUDATMAT,"
                 "ALUNUMRES, ALURESPEDA, ALUTIPCOR, ALUNUM9S, ALUDATRG, ALUNUMRA, ALUNUMCN, ALUOBS,"
                 "ALUEMAIL, ALUTIPPRI"));
  // Covers students of all years, including those who left.
  for (int i = 0; i < int(students_.size()); ++i) {
    const Student& s = students_[i];
    const Family& f = families_[s.family];
    // The last série reached decides the nine-year flag and the student e-mail.
    const SerieDef* last = serieDef(s.serie);
    const bool nine = last && last->level == '1';  // follows the nine-year primary course
    // Age 14 and up means 9S or later; such students get an address built from the first name and
    // the student number.
    const bool older = last && last->age >= 14;
    QVariant principal;
    // Only families with several children mark a principal: "*" for the first child, empty text
    // for the others; single-child families get NULL.
    if (f.children.size() > 1) principal = f.children.front() == i ? QStringLiteral("*") : emptyText();
    alu.add({s.unit, s.rgm, f.code, s.name, QDateTime(s.birth, QTime(0, 0)),
             s.male ? QStringLiteral("M") : QStringLiteral("F"), s.transferred ? QStringLiteral("T") : QStringLiteral("N"),
             QStringLiteral("BRASILEIRA"), rnd_.chance(0.85) ? S("SÃO PAULO") : pickText(rnd_, kOtherCities),
             QString(f.maeres), QStringLiteral("SP"), s.rgNumber.isEmpty() ? QVariant() : QVariant(s.rgNumber),
             s.rgNumber.isEmpty() ? QVariant() : QVariant(QStringLiteral("SP")), s.page, s.book,
             QDateTime(s.entry, QTime(0, 0)), f.code, QString(f.pedagogical), QString(s.race),
             nine ? QStringLiteral("S") : QStringLiteral("N"),
             s.rgDate.isValid() ? QVariant(QDateTime(s.rgDate, QTime(0, 0))) : QVariant(), s.ra, s.certificate,
             s.obs.isEmpty() ? QVariant() : QVariant(s.obs),
             older ? QVariant(plain(s.name.section(QLatin1Char(' '), 0, 0)).toLower() + QLatin1Char('.') +
                              s.rgm + QStringLiteral("@aluno.exemplo.com.br"))
                   : QVariant(),
             principal});
  }
  if (!alu.done(&error_)) return false;

  Batch res(db_, QStringLiteral("UXADRES"),
            cols("RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESNOMTER, RESEMAIL, RESNUMTEL, RESNUMCEP,"
                 "RESDESCID, RESDESBAI, RESDESEND, RESDESUFE, RESCOMPLE, RESCPF, RESNASPAI, RESNACPAI,"
                 "RESPROPAI, RESEMPPAI, RESPAIRG, RESCPFPAI, RESTELPAI, RESCELPAI, RESAMAILPA, RESEMAILPAI,"
                 "RESNASMAE, RESNACMAE, RESPROMAE, RESEMPMAE, RESMAERG, RESCPFMAE, RESTELMAE, RESCELMAE,"
                 "RESEMAILMAE, RESTELCOM, RESTELCON"));
  for (const Family& f : families_) {
    // The financial guardian's CPF follows maeres; only 'T' families have cpfThird.
    const QString financialCpf = f.maeres == QLatin1Char('P')   ? f.cpfFather
                                 : f.maeres == QLatin1Char('M') ? f.cpfMother
                                                                : f.cpfThird;
    // The business and contact phones at the end are drawn afresh here.
    res.add({f.unit, f.code, f.fatherName(), f.motherName(), f.third.isEmpty() ? QVariant() : QVariant(f.third),
             f.email, f.phone, f.cep, f.city, f.district, f.street, QStringLiteral("SP"),
             f.complement.isEmpty() ? QVariant() : QVariant(f.complement), financialCpf,
             QDateTime(f.birthFather, QTime(0, 0)), QStringLiteral("BRASILEIRA"), f.profFather, f.empFather,
             f.rgFather, f.cpfFather, f.phone, f.mobileFather, f.emailFather, f.emailFather,
             QDateTime(f.birthMother, QTime(0, 0)), QStringLiteral("BRASILEIRA"), f.profMother, f.empMother,
             f.rgMother, f.cpfMother, f.phone, f.mobileMother, f.emailMother, phone(rnd_, false),
             phone(rnd_, false)});
  }
  return res.done(&error_);
}

// Writes medical questionnaires for some students and remark rows for some 2025 enrolments into
// the same table.
bool Generator::writeForms() {
  Batch fic(db_, QStringLiteral("UXADFIC"),
            cols("FICNUMUNI, FICNUMMAT, FICANOLET, FICOBS, FICOBSTRANSF, FICQUES01, FICQUES01A, FICQUES02,"
                 "FICQUES03, FICQUES04, FICQUES05, FICQUES06, FICQUES71, FICQUES72, FICQUES73, FICQUES74,"
                 "FICQUES75, FICQUES76, FICQUES08, FICQUES09, FICQUES10, FICQUES11, FICQUES12, FICQUES12A,"
                 "FICQUES13, FICQUES14, FICQUES15, FICQUES16, FICQUES17, FICQUES18, FICQUES18A, FICQUES18B,"
                 "FICQUES18C, FICQ18NOME1, FICQ18IDAD1, FICQ18SER1, FICQ18ESC1, FICQUES18D, FICQUES18E,"
                 "FICQUES18F"));
  const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
  // Returns "S" with probability p.
  auto yn = [&](double p) { return rnd_.chance(p) ? yes : no; };
  std::set<QString> medical;
  // About 15% of students get a medical form; medical records their numbers.
  for (const Student& s : students_) {
    if (!rnd_.chance(0.15)) continue;
    medical.insert(s.rgm);
    const Family& f = families_[s.family];
    const bool allergic = rnd_.chance(0.15);
    const bool siblings = f.children.size() > 1;
    QString sibling;
    // The first other child of the family, in joining order.
    if (siblings)
      for (int c : f.children)
        if (students_[c].rgm != s.rgm) {
          sibling = students_[c].name;
          break;
        }
    // The medical questionnaire row has an empty school year.
    fic.add({s.unit, s.rgm, emptyText(), QVariant(), QVariant(), allergic ? yes : no,
             allergic ? QVariant(S("DIPIRONA")) : QVariant(),
             rnd_.chance(0.8) ? QStringLiteral("2 - ALOPATA") : QStringLiteral("1 - HOMEOPATA"),
             S("DR. RICARDO MENDES - PEDIATRA - (11) 5555-7788"), S("PARACETAMOL 200MG/ML, 15 GOTAS"), no, no,
             yn(0.4), yn(0.5), yn(0.2), yn(0.6), no, yn(0.1), no, no, yn(0.05), no, no, no, yn(0.08), no, no,
             QStringLiteral("%1 - %2").arg(f.motherName(), f.mobileMother), S("PLANO SAÚDE PAULISTA"),
             S("HOSPITAL SÃO LUCAS"), no, QStringLiteral("%1 / %2").arg(f.motherName(), f.fatherName()),
             siblings ? yes : no, sibling.isEmpty() ? QVariant() : QVariant(sibling),
             siblings ? QVariant(QStringLiteral("10")) : QVariant(), QVariant(),
             siblings ? QVariant(S("COLÉGIO JARDIM DAS ACÁCIAS")) : QVariant(),
             rnd_.chance(0.5) ? S("CATÓLICA") : S("EVANGÉLICA"), QVariant(), rnd_.chance(0.1) ? yes : no});
  }
  // Remarks of the individual and transfer records of a few students in 2025,
  // always including one student without a medical form.
  bool withoutForm = false;
  // The year 2025 is written here as a literal, not derived from the year constants.
  for (int idx : yearEnrolments_[2025]) {
    const Enrolment& e = enrolments_[idx];
    if (serieDef(e.serie)->level == '0') continue;
    // The first 2025 enrolment outside infant school whose student has no medical form always gets
    // a row; the others only 3% of the time.
    const bool first = !withoutForm && !medical.count(students_[e.student].rgm);
    if (first) withoutForm = true;
    if (!first && !rnd_.chance(0.03)) continue;
    const bool transfer = e.type == QLatin1String("T");
    // Forty NULLs, one per column; index 3 is FICOBS and index 4 FICOBSTRANSF.
    QVariantList row(40);
    row[0] = e.unit;
    row[1] = students_[e.student].rgm;
    row[2] = QStringLiteral("2025");
    if (transfer)
      row[4] = S("TRANSFERIDO(A) A PEDIDO DOS RESPONSÁVEIS.");
    else
      row[3] = S("ALUNO(A) PARTICIPATIVO(A), CUMPRE AS TAREFAS.\r\nAPRESENTOU EVOLUÇÃO NO SEGUNDO SEMESTRE.");
    fic.add(row);
  }
  return fic.done(&error_);
}

// Invents years at other schools before each student's first série here, with their situations,
// grades and two remarks.
bool Generator::writeEarlierSchools() {
  // Years studied at other schools before the first enrolment here (up to
  // three séries back in the primary and secondary courses).
  Batch out(db_, QStringLiteral("UXADOUT"),
            cols("OUTNUMUNI, OUTNUMMAT, OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC,"
                 "OUTSITALU, OUTTOTCHO"));
  struct Row {
    const Student* s;
    int year;
    QString serie;
  };
  std::vector<Row> rows;
  for (const Student& s : students_) {
    QString serie = s.firstSerie;
    // Teacher-training students get no earlier years.
    if (serie.endsWith(QLatin1Char('M'))) continue;
    // A first série of 2S in 2024 gives only 1S in 2023, since J2 is infant; 1C in 2025 gives 9S,
    // 8S and 7S in 2024, 2023 and 2022.
    for (int k = 1; k <= 3; ++k) {
      serie = previousSerie(serie);
      const SerieDef* d = serieDef(serie);
      if (!d || d->level == '0') break;
      rows.push_back({&s, s.firstYear - k, serie});
    }
  }
  for (const Row& r : rows) {
    int hours = 0;
    // Total workload of the earlier série's grid.
    for (const QString& subject : gridOf(r.serie)) hours += kSubjects[subjectIndex(subject)].hours;
    out.add({r.s->unit, r.s->rgm, yearText(r.year), r.serie, pickText(rnd_, kOtherSchools),
             pickText(rnd_, kOtherCities), QStringLiteral("SP"), emptyText(), QStringLiteral("A"), hours});
  }
  if (!out.done(&error_)) return false;

  Batch notRows(db_, QStringLiteral("UXADNOT"),
                cols("NOTNUMUNI, NOTANOLET, NOTNUMSER, NOTCODMAT, NOTNUMMAT, NOTAVANOT, NOTCARHOR, NOTLETNOT"));
  for (const Row& r : rows)
    for (const QString& subject : gridOf(r.serie)) {
      const int si = subjectIndex(subject);
      const SubjectDef& def = kSubjects[si];
      // Concept subjects get grade 0, the full workload and "MB".
      if (def.avanot != 'S') {
        notRows.add({r.s->unit, yearText(r.year), r.serie, subject, r.s->rgm, 0.0, def.hours, QStringLiteral("MB")});
        continue;
      }
      // Clamped to 5–10 before roundHalf, so every earlier year shows a passing grade of at least
      // 5.
      const double v = roundHalf(std::min(10.0, std::max(5.0, rnd_.normal(r.s->skill + r.s->bias[si] + 0.3, 0.8))));
      notRows.add({r.s->unit, yearText(r.year), r.serie, subject, r.s->rgm, v, def.hours, emptyText()});
    }
  if (!notRows.done(&error_)) return false;

  Batch obh(db_, QStringLiteral("UXADOBH2"), cols("OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS"));
  int n = 0;
  std::set<QString> seen;
  for (const Row& r : rows) {
    // Only the first two distinct students get a remark; grade code "1" for a primary série,
    // otherwise "2".
    if (n >= 2 || !seen.insert(r.s->rgm).second) continue;
    const SerieDef* d = serieDef(r.serie);
    obh.add({r.s->unit, r.s->rgm, d->level == '1' ? QStringLiteral("1") : QStringLiteral("2"),
             S("ESTUDOS ANTERIORES REALIZADOS NA REDE PÚBLICA, CONFORME DOCUMENTAÇÃO\r\n"
               "ARQUIVADA NESTA SECRETARIA.")});
    ++n;
  }
  return obh.done(&error_);
}

// Writes occurrence rows for one class of unit 01 in kLastYear.
bool Generator::writeOccurrences() {
  // Counts of the first graded class of unit 01 in 2026 and a few dated rows.
  const Enrolment* firstOfClass = nullptr;
  std::vector<const Enrolment*> cls;
  for (int idx : yearEnrolments_[kLastYear]) {
    const Enrolment& e = enrolments_[idx];
    if (e.unit != QLatin1String("01") || serieDef(e.serie)->level == '0') continue;
    // The first unit 01 enrolment outside infant school in kLastYear, which follows the sorted
    // classes and rolls.
    if (!firstOfClass) firstOfClass = &e;
    // Collects that enrolment's classmates.
    if (e.serie == firstOfClass->serie && e.turma == firstOfClass->turma) cls.push_back(&e);
  }
  Batch b(db_, QStringLiteral("UXADALOC"),
          cols("UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1, CODOCOR2, CODOCOR3, DTOCOR"));
  const QString y = yearText(kLastYear);
  // Index 0, 3, 6… get a bimester 01 row for subject 001; 1, 5, 9… a bimester 02 row for 002; 2,
  // 7, 12… a dated row with NULL bimester and count, e.g. i = 7 on 17 March with second code
  // "007", i = 2 on 12 March with empty text.
  for (std::size_t i = 0; i < cls.size(); ++i) {
    const Enrolment& e = *cls[i];
    if (i % 3 == 0)
      b.add({e.unit, y, QStringLiteral("01"), e.serie, e.turma, e.roll, QStringLiteral("001"), rnd_.range(1, 3),
             QStringLiteral("004"), QVariant(), QVariant(), QVariant()});
    if (i % 4 == 1)
      b.add({e.unit, y, QStringLiteral("02"), e.serie, e.turma, e.roll, QStringLiteral("002"), rnd_.range(1, 2),
             QStringLiteral("002"), QVariant(), QVariant(), QVariant()});
    if (i % 5 == 2)
      b.add({e.unit, y, QVariant(), e.serie, e.turma, e.roll, QStringLiteral("120"), QVariant(),
             QStringLiteral("001"), i % 2 ? QVariant(QStringLiteral("007")) : QVariant(emptyText()),
             QVariant(emptyText()), day(kLastYear, 3, 10 + int(i % 15))});
  }
  return b.done(&error_);
}

// Writes grade-submission records for the two teacher users, then monthly payment rows for the
// first enrolments of unit 01 in kLastYear.
bool Generator::writeProtocolAndBooklets() {
  // Grades submitted through the teachers' module by the two teacher users.
  Batch prot(db_, QStringLiteral("UXADPROT"),
             cols("PROTNUMUNI, PROTANOLET, PROTDATBIM, PROTCODPRO, PROTCODMAT, PROTNUMSER, PROTTIPTUR, PROTDATREG"));
  std::vector<QString> teacherCodes;
  // Same rule as writeUsers: the first two unit 01 teachers in teachers_.
  for (const Teacher& t : teachers_)
    if (t.unit == QLatin1String("01") && teacherCodes.size() < 2) teacherCodes.push_back(t.code);
  // One row per unit 01 class and subject taught by that teacher, for bimesters 1 and 2, dated in
  // May and August.
  for (const QString& code : teacherCodes)
    for (const ClassInfo& c : classes_)
      for (const QString& subject : gridOf(c.key.serie))
        if (c.key.unit == QLatin1String("01") && teacherOf(c.key, subject) == code)
          for (int bim = 1; bim <= 2; ++bim)
            prot.add({c.key.unit, yearText(kLastYear), pad(bim, 2), code, subject, c.key.serie, c.key.turma,
                      day(kLastYear, 2 + 3 * bim, rnd_.range(1, 20), rnd_.range(8, 18), rnd_.range(0, 59))});
  if (!prot.done(&error_)) return false;

  // Payment booklets of the first class of unit 01 in 2026: three monthly instalments.
  Batch car(db_, QStringLiteral("UXADCAR"),
            cols("CARNUMUNI, CARNUMMAT, CARVALPAG, CARDATVEN, CARDATPAG, CARNUMPAR, CARTIPPAG, CARVALCAR,"
                 "CARANOLET, CARCODEVE"));
  // Stops after the first twelve unit 01 enrolments of the year.
  int done = 0;
  for (int idx : yearEnrolments_[kLastYear]) {
    const Enrolment& e = enrolments_[idx];
    if (e.unit != QLatin1String("01") || done >= 12) continue;
    ++done;
    for (int p = 1; p <= 3; ++p) {
      // Instalments 1 and 2 are always paid, the third half the time; an unpaid one has NULL paid
      // value and date.
      const bool paid = p < 3 || rnd_.chance(0.5);
      car.add({e.unit, students_[e.student].rgm, paid ? QVariant(850.0) : QVariant(),
               day(kLastYear, p + 1, 10), paid ? QVariant(day(kLastYear, p + 1, rnd_.range(1, 15))) : QVariant(),
               pad(p, 2), QStringLiteral("M"), 850.0, yearText(kLastYear), 0});
    }
  }
  return car.done(&error_);
}

// Two fixed log rows for unit 01.
bool Generator::writeLogs() {
  Batch b(db_, QStringLiteral("UXADLOG"), cols("LOGNUMUNI, LOGUSU, LOGDATA, LOGHIS"));
  b.add({QStringLiteral("01"), QStringLiteral("ADMINISTRADOR"), day(kLastYear, 11, 30, 17, 42),
         S("ADMINISTRADOR 30/11/2026 17:40:12 Medias Bimestrais SERIE:1S TURMA:A BIM:04 Discip.:001 "
           "N.O:01 NOTA:75 FALTA:0 \r\nADMINISTRADOR  30/11/2026 17:41:55  backup ")});
  b.add({QStringLiteral("01"), QStringLiteral("LUCIANA"), day(kLastYear, 12, 1, 12, 5),
         S("Não houve ocorrência 01/12/2026 12:05:00")});
  return b.done(&error_);
}

// Writes one parameter row per unit and year, then the single counter row with the last numbers
// issued.
bool Generator::writeParametersAndCounters() {
  Batch par(db_, QStringLiteral("UXADPAR"),
            cols("PARNUMUNI, PARDATLET, PARTOTLET, PARTOTMAT, PARULTMAT, PARULTCOD, PARMEDNOT, PARAVA01,"
                 "PARAVA02, PARAVA03, PARAVA04, PARAVA05, PARSITFOR, PARSITCAL, PARSITHOR, PARSITRES,"
                 "PARSITMAT, PARSITCAR, PARSITDIG, PARNUMSEQ, PARCONT, PARJURO01, PARJURO02, PARJURO03,"
                 "PARJURO04, PARJURO05, PARJURO06, PARJURO07, PARJURO08, PARJURO09, PARJURO10, PARJURO11,"
                 "PARJURO12, PARJUROS"));
  for (const char* unit : {"01", "02"})
    for (int year = kFirstYear; year <= kLastYear; ++year) {
      // Finished years get "S" in the two flags after the first three and "N" in the digit flag;
      // kLastYear gets the reverse.
      const bool over = year < kLastYear;
      const QString yes = QStringLiteral("S"), no = QStringLiteral("N");
      // operator[] gives 0 for a unit and year without enrolments; the counters are the snapshot
      // taken by buildYear.
      QVariantList v{QLatin1String(unit), yearText(year), 200,
                     enrolmentsPerUnitYear_[{QLatin1String(unit), year}], countersAtYear_[year].first,
                     countersAtYear_[year].second, 6.0, S("PROVA BIMESTRAL E TRABALHOS"),
                     S("PROVA BIMESTRAL E TRABALHOS"), S("PROVA BIMESTRAL, TRABALHOS E FEIRA DE CIÊNCIAS"),
                     S("PROVA BIMESTRAL E TRABALHOS"), S("RECUPERAÇÃO FINAL"), yes, yes, yes, over ? yes : no,
                     over ? yes : no, no, over ? no : yes, 1, 0};
      // Twelve monthly rates of 0.033 and then PARJUROS, completing the 34 values the columns
      // need.
      for (int m = 0; m < 12; ++m) v << 0.033;
      v << 2.0;
      par.add(v);
    }
  if (!par.done(&error_)) return false;

  // One counter row shared by both units: the last numbers issued.
  Batch ger(db_, QStringLiteral("UXADGER"), cols("GERNUMUNI, GERTOTMAT, GERULTMAT, GERULTCOD"));
  // The counters after the whole run, so a later new student gets the next number.
  ger.add({QStringLiteral("01"), 0, lastRgm_, lastGuardian_});
  return ger.done(&error_);
}

}  // namespace

// ---------------------------------------------------------------------------

int Counts::total() const {
  // Sum of the row counts of all tables.
  int n = 0;
  for (int v : rows) n += v;
  return n;
}

// Accepts the four names in any case and with surrounding spaces; on failure *size is left
// untouched.
bool parseSize(const QString& text, Size* size) {
  const QString t = text.trimmed().toLower();
  if (t == QLatin1String("small")) *size = Size::Small;
  else if (t == QLatin1String("default")) *size = Size::Default;
  else if (t == QLatin1String("large")) *size = Size::Large;
  else if (t == QLatin1String("huge")) *size = Size::Huge;
  else return false;
  return true;
}

// Gives the names parseSize accepts.
QString sizeName(Size size) {
  switch (size) {
    case Size::Small: return QStringLiteral("small");
    case Size::Default: return QStringLiteral("default");
    case Size::Large: return QStringLiteral("large");
    case Size::Huge: return QStringLiteral("huge");
  }
  // Reached only by a value outside the enumeration.
  return QString();
}

// Joins size, seed and the first eight hex digits of the SHA-1 of the compile date and time, so
// the key changes with each build of this file even for the same size and seed.
QString fixtureKey(Size size, quint32 seed) {
  const QByteArray build = QByteArrayLiteral(__DATE__ " " __TIME__);
  return QStringLiteral("demo-%1-%2-%3")
      .arg(sizeName(size))
      .arg(seed)
      .arg(QString::fromLatin1(QCryptographicHash::hash(build, QCryptographicHash::Sha1).toHex().left(8)));
}

// Counts every schema table, clearing earlier results first; stops at the first table whose count
// fails and prefixes the error with its name.
bool countRows(QSqlDatabase db, Counts* counts, QString* error) {
  counts->rows.clear();
  for (const QString& table : uxa::schema::tableNames()) {
    QString err;
    // The table name comes from the schema script, not from input.
    const QVariant rows = uxa::db::scalar(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(table), {}, &err);
    if (!rows.isValid()) {
      if (error) *error = table + QStringLiteral(": ") + err;
      return false;
    }
    counts->rows.insert(table, rows.toInt());
  }
  return true;
}

// Runs the generator and, when counts is given, counts the rows afterwards; either failure is
// copied to error.
bool generate(QSqlDatabase db, Size size, quint32 seed, QString* error, Counts* counts) {
  QString err;
  Generator g(db, size, seed);
  if (!g.run(&err)) {
    if (error) *error = err;
    return false;
  }
  // Counting is skipped when no Counts is given.
  if (counts && !countRows(db, counts, &err)) {
    if (error) *error = err;
    return false;
  }
  return true;
}

bool createDemoDatabase(const QString& dir, Size size, quint32 seed, QString* error, Counts* counts) {
  auto fail = [error](const QString& message) {
    if (error) *error = message;
    return false;
  };
  // mkpath succeeds when the folder already exists.
  if (!QDir().mkpath(dir)) return fail(QStringLiteral("cannot create the folder %1").arg(dir));
  const QDir d(dir);
  const QString path = QFileInfo(d.absoluteFilePath(QStringLiteral("uxa.fdb"))).absoluteFilePath();
  // An existing database file is never overwritten.
  if (QFileInfo::exists(path)) return fail(QStringLiteral("%1 already exists").arg(path));

  QString err;
  // The database starts with the full schema, which the generator then fills.
  if (!uxa::db::createDatabase(path, QStringLiteral("SYSDBA"), QStringLiteral("masterkey-unused"),
                               uxa::schema::script(), &err))
    return fail(QStringLiteral("cannot create %1: %2").arg(path, err));

  // A unique connection name keeps this connection apart from any other registered with Qt.
  const QString name = QStringLiteral("uxa-demo-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
  bool ok = false;
  {
    // The handle lives in this block so it is destroyed before removeDatabase; Qt warns when a
    // connection is removed while still in use.
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), name);
    db.setDatabaseName(path);
    db.setUserName(QStringLiteral("SYSDBA"));
    db.setPassword(QStringLiteral("masterkey-unused"));
    // UTF-8 connection charset, so the accented text round-trips.
    db.setConnectOptions(QStringLiteral("ISC_DPB_LC_CTYPE=UTF8"));
    if (!db.open()) {
      err = db.lastError().text();
    } else {
      ok = generate(db, size, seed, &err, counts);
      db.close();
    }
  }
  QSqlDatabase::removeDatabase(name);
  if (!ok) {
    // Removing a half-filled file lets a later run create it again instead of stopping at "already
    // exists".
    QFile::remove(path);
    return fail(err);
  }

  // The database path, encoded as a local file name and ended with CRLF.
  QFile caminho(d.absoluteFilePath(QStringLiteral("caminho.txt")));
  if (!caminho.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
      caminho.write(QFile::encodeName(path) + "\r\n") < 0)
    return fail(QStringLiteral("cannot write %1").arg(caminho.fileName()));
  caminho.close();

  // uxa.ini holds the database password: only its owner may read it.
  const QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  // Copies the uxa.ini bundled as a resource.
  QFile ini(QStringLiteral(":/demo/uxa.ini"));
  QFile target(d.absoluteFilePath(QStringLiteral("uxa.ini")));
  // Permissions given to open apply when the file is created; setPermissions also applies them to
  // a file that already existed.
  if (!ini.open(QIODevice::ReadOnly) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate, ownerOnly) ||
      !target.setPermissions(ownerOnly) || target.write(ini.readAll()) < 0)
    return fail(QStringLiteral("cannot write %1").arg(target.fileName()));
  return true;
}

}  // namespace uxa::demo

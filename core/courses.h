#pragma once
// The courses of the school and the séries that make them up, in one table.
//
// A série code ("N1", "1S", "9S", "1C", "3M"...) belongs to one course:
// infantil education, the primary course (1S-4S the first cycle, 5S-9S the
// second), the secondary course (1C-3C) or teacher training ("Normal": 1M-4M,
// and the older codes 1N-4N and 1E-4E).
//
// The documents were written years apart and do not all know the same
// séries: the older ones stop the primary course at 8S, some know only part
// of the infantil codes, and each teacher-training page knows its own codes.
// A document names the list it knows (SerieList); a série outside that list
// has no course for that document and its course text is empty.
//
// The course texts are the ones the documents print, letter for letter (the
// trailing blank of the Ujo record's "Ensino Médio " included); a document
// names its wording (CourseStyle).
//
// Codes are compared exactly as given: callers that accept blanks or lower
// case clean the code before asking.
#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

namespace uxa::core {

enum class Course { None, Infantil, Fundamental, Medio, Normal };

// The séries a document knows.
enum class SerieList : unsigned {
  Names = 1u << 0,           // nomeCurso / nomeCursoAbrev, the site export
  Recovery = 1u << 1,        // the recovery list
  Record = 1u << 2,          // the individual record
  RecordEightYears = 1u << 3,  // the individual record, Tavro layout
  Cards = 1u << 4,           // vertical and matrix report cards
  CardsNormal = 1u << 5,     // chart cards (with teacher training)
  CouncilSheet = 1u << 6,    // the council sheet
  CouncilRecord = 1u << 7,   // the council record
  Ujo = 1u << 8,             // the Ujo record and the Ujo transfer record
  NineYears = 1u << 9,       // the transfer record of the other schools
  Attendance = 1u << 10,     // the declaration of attendance
  Conclusion = 1u << 11,     // the declaration of conclusion
  Transfer = 1u << 12,       // the declaration of transfer
  AttendanceUjo = 1u << 13,  // the declaration of attendance, Ujo school
  TransferUjo = 1u << 14,    // the declaration of transfer, Ujo school
  TranscriptNormal = 1u << 15, // the teacher-training transcript's columns (1C, 2C, 3E, 4E)
  ClassSheets = 1u << 16,    // the class sheets
};

// How a document words a course.
enum class CourseStyle {
  Name,          // "EDUCAÇÃO INFANTIL", "ENS. FUND.", "ENS. MÉDIO"
  Abbreviation,  // "E.I.", "E.F.", "E.M."
  Capitals,      // "EDUCAÇÃO INFANTIL", "ENSINO FUNDAMENTAL", "ENSINO MÉDIO", "CURSO NORMAL"
  CapitalsCycle, // "ENSINO FUNDAMENTAL I" (1S-4S), "ENSINO FUNDAMENTAL II", "ENSINO MÉDIO"
  Title,         // "Ensino Fundamental", "Ensino Médio", "Curso Normal"
  ShortTitle,    // "Ensino Fundamental", "Ensino Médio", "Normal"
  CouncilSheet,  // "Ensino Fundamental (1º Grau Regular)", "Ensino Médio (2º Grau Regular)", "Normal"
  UjoRecord,     // "ENSINO FUNDAMENTAL", "Ensino Médio ", "CURSO NORMAL" (1N-4N, 1E-4E), "Curso Normal" (1M-4M)
  Request,       // "Educação Infantil", "Ensino Fundamental", "Ensino Médio", "Normal"
  Attendance,    // " da EDUCAÇÃO INFANTIL", " do Ensino Fundamental", " do Ensino Médio"
  Conclusion,    // "da Educação Infantil", "do Ensino Fundamental", "do Ensino Médio"
  Transfer,      // " da Educação Infantil.", " do Ensino Fundamental.", " do Ensino Médio."
  AttendanceUjo, // "Educação Infantil", "Ensino Fundamental", "Ensino Médio", "Curso Normal"
  TransferUjo,   // "EDUCAÇÃO INFANTIL.", "Ensino Fundamental.", "Ensino Médio."
  EnrolmentRecord, // "E.I.", "Ens. Fundamental", "Ens. Médio"
};

struct SerieRow {
  const char* code;
  Course course;
  int cycle;          // 1 or 2 in the primary course, else 0
  bool oldNormalCode; // 1N-4N and 1E-4E
  unsigned lists;     // the SerieList bits of the documents that know the série
};

// Every série of the school, in the order of the courses.
const std::vector<SerieRow>& serieRows();

// The row of a série code, or null for an unknown code.
const SerieRow* serieRow(const QString& serie);

// The course of a série for a document that knows `list`; None outside it.
Course courseOf(const QString& serie, SerieList list);

// The course of a série of the table; None for an unknown code.
Course courseOf(const QString& serie);

// The year of a série within its course: 1S → 1, 9S → 9, 3C → 3, 2M → 2,
// 4E → 4; 0 for the infantil codes and an unknown code.
int serieYear(const QString& serie);

// The cycle of a primary série: 1 for 1S-4S, 2 for 5S-9S; 0 for any other.
int serieCycle(const QString& serie);

// The text of a course in a wording; empty for a course the wording has no
// text for.
QString courseWord(Course course, CourseStyle style);

// The course text of a série for a document that knows `list`, in its
// wording; empty outside the list, and for a course the wording has no
// text for.
QString courseText(const QString& serie, SerieList list, CourseStyle style);
// The same for a document that knows every série of the table.
QString courseText(const QString& serie, CourseStyle style);

// --- the séries some documents name by a fixed word ----------------------------------

// The documents that print a série by a word of their own rather than by the
// unit's register, and the séries each one names.
enum class SerieWording {
  EnrolmentRecord,          // "MINI MATERNAL" ... "PRÉ", "1ª SERIE" ... "8ª SERIE", "1ª SERIE" ... "3ª SERIE"
  EnrolmentRecordNineYears, // the same with "1º ANO" ... "9º ANO"
  EnrolmentRegister,        // "JARDIM  I ", "PRÉ I " ... "PRÉ III " (the register's infantil codes)
  OccurrenceReport,         // "MATERNAL - EI", "NÍVEL 1 - EI" ... "1ª SERIE - EF" ... "3ª SERIE - EM "
};

// The word of a série in a wording; empty for a série it does not name.
QString serieWord(const QString& serie, SerieWording wording);

// The série named after `serie` in the wording's order (MM, M1, M2, JD, PR,
// the primary course, the secondary course); empty after the last and for a
// série the wording does not name.
QString nextNamedSerie(const QString& serie, SerieWording wording);

// --- the fixed sets of séries forms offer -----------------------------------------

// The first `count` séries of a course in the table's order (all of them
// when `count` is 0): courseSeries(Course::Fundamental, 8) is 1S-8S,
// courseSeries(Course::Infantil, 3) is N1-N3. Teacher training gives its
// current codes (1M-4M).
QStringList courseSeries(Course course, int count = 0);

// The séries of a list in the table's order.
QStringList listSeries(SerieList list);

// The primary course up to its `primaryYears`th série (8 or 9) and the
// secondary course: the set the older screens offer.
QStringList regularSeries(int primaryYears);

// "L1", "L2", "L3": codes a few older screens offer after the table's séries;
// no course of the table has them.
QStringList legacySeries();

// --- a unit's own order of séries ------------------------------------------------

// One série as a unit registers it (UXADCLA): its code and its number in
// the unit's order (CLANUMSEQ); `numbered` false when the register holds no
// number for it (`seq` then means nothing).
struct UnitSerie {
  QString code;
  int seq = 0;
  bool numbered = true;
};

// The numbers a série may hold in the unit's order ("Seqüencia"): a whole
// number from 1 to kLastSerieNumber that no other série of the unit holds.
inline constexpr int kFirstSerieNumber = 1;
inline constexpr int kLastSerieNumber = 999;
bool serieNumberInRange(qint64 number);

// The série a pupil of `serie` goes to in a unit (the one rule of the
// automatic enrolment, the transfer declarations and the enrolment request):
// the série numbered one up (CLANUMSEQ + 1); where no série holds it, the
// next number the unit has. Only a série of the pupil's own course or of the
// course that begins where his ends counts (infantil -> primary -> secondary
// or teacher training): the secondary and the teacher-training courses run
// side by side, so after 3C there is none, whatever the unit numbers after
// it. Empty after the last série of a course and for a code the unit does
// not register; `series` may come in any order.
// A série without a number has no known place: nor has one whose number is
// out of range (0, negative, above kLastSerieNumber: a register written
// before it refused them) or that another série of the unit holds too (one
// of the two is a slip, and nothing tells which). For a pupil of a course
// that has such a série, and where the next série would be the first of a
// following course that has one, the order is unknown and the result is
// empty (nothing guesses a place, so no pupil is sent back or past a série).
// unnumberedSeries names the séries to number.
QString nextInUnitOrder(const QList<UnitSerie>& series, const QString& serie);
// The codes of the séries that have no place in the order (no number, one
// out of range, or one another série holds too), in the order given.
QStringList unnumberedSeries(const QList<UnitSerie>& series);
// The same séries as the secretary reads them, with what each holds:
// "5S (sem número)", "6S (-5)", "1M e 2M (ambas 21)".
QStringList unnumberedSeriesNamed(const QList<UnitSerie>& series);

}  // namespace uxa::core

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
};

struct SerieRow {
  const char* code;
  Course course;
  int cycle;          // 1 or 2 in the primary course, else 0
  bool oldNormalCode; // 1N-4N and 1E-4E
  const char* next;   // the série a pupil goes to after this one; "" after the last of a course
  unsigned lists;     // the SerieList bits of the documents that know the série
};

// Every série of the school, in the order of the courses.
const std::vector<SerieRow>& serieRows();

// The row of a série code, or null for an unknown code.
const SerieRow* serieRow(const QString& serie);

// The course of a série for a document that knows `list`; None outside it.
Course courseOf(const QString& serie, SerieList list);

// The course text of a série for a document that knows `list`, in its
// wording; empty outside the list, and for a course the wording has no
// text for.
QString courseText(const QString& serie, SerieList list, CourseStyle style);
// The same for a document that knows every série of the table.
QString courseText(const QString& serie, CourseStyle style);

// The série a pupil goes to after this one (N1 → N2, J2 → 1S, 8S → 9S,
// 9S → 1C, 1M → 2M); empty after the last série of a course and for a code
// without a successor.
QString nextSerie(const QString& serie);

// --- a unit's own order of séries ------------------------------------------------

// One série as a unit registers it (UXADCLA): its code and its number in
// the unit's order (CLANUMSEQ).
struct UnitSerie {
  QString code;
  int seq = 0;
};

// The série that follows `serie` in the unit's order: the next one by
// CLANUMSEQ ascending (séries of one number by code), whatever gaps the
// numbering has and in whatever order `series` lists them; empty for the
// unit's last série and for a code the unit does not register.
QString nextInUnitOrder(const QList<UnitSerie>& series, const QString& serie);

}  // namespace uxa::core

#pragma once
// The unit's série register (UXADCLA), read one way for every store, form
// and document: the séries the unit keeps, their names, their course grade
// and their place in the unit's own order.
//
// The unit's order is CLANUMSEQ ascending, séries of one number by code; a
// série without a number (which the register no longer takes) comes first
// in lists. A série has a place in the order only with a number from 1 to
// 999 that no other série of the unit holds (core/courses.h,
// serieNumberInRange), which the register asks for. A pupil goes to the série
// numbered one up in his own course, or in the course that begins where his
// ends; a gap inside a course leads to its next série, a course's last série
// has none, and where a série of the course has no place there is no next
// série at all (core/courses.h, nextInUnitOrder).
// Lists and boxes that show the séries by code ask for the code order.
//
// A pupil is placed only in a série the unit has: every writer that places
// a pupil or his rows in a série, or the série's curriculum (its grids,
// workloads and lessons given), takes the série through lockSerie /
// lockSeries inside its transaction, which both holds the série for it and
// tells whether the unit has it, so that no writer can take the one without
// the other. A writer told the série is gone writes nothing: it rolls back
// and shows serieMissingMessage.
//
// The codes are given as registered; a caller that accepts typed codes
// cleans them before asking.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

#include "core/courses.h"
#include "core/scope.h"

namespace uxa::core {

// One série as the unit registers it.
struct SchoolSerie {
  QString code;   // CLACODSER
  QString name;   // CLADESSER
  QString name9;  // CLADESSER2, the name in the nine-year course
  int seq = 0;    // CLANUMSEQ (0 when it holds none)
  QString grade;  // CLACODGRA: "0" or "P" infantil, "1" fundamental, "2" médio, "3" technical
  bool numbered = true;  // false: CLANUMSEQ holds no number
  bool known() const { return !code.isEmpty(); }
  // A série with grades: any grade but the infantil levels "0" and "P" (a
  // série without one has none).
  bool takesGrades() const { return !grade.isEmpty() && grade != QLatin1String("0") && grade != QLatin1String("P"); }
  // A série of the primary or the secondary course (grades "1" and "2").
  bool primaryOrSecondary() const { return grade == QLatin1String("1") || grade == QLatin1String("2"); }
};

enum class SerieOrder { Unit, Code };

// A class position of a school year, by série, turma and roll number.
struct SeriePlace {
  QString serie, turma, chamada;
  friend bool operator==(const SeriePlace& a, const SeriePlace& b) {
    return a.serie == b.serie && a.turma == b.turma && a.chamada == b.chamada;
  }
};

// The séries of one unit.
class SchoolSeries {
 public:
  // Adds a série in its place in the unit's order.
  void add(const SchoolSerie& serie);
  bool isEmpty() const { return rows_.isEmpty(); }

  // Every série, in the unit's order or by code.
  QList<SchoolSerie> rows(SerieOrder order = SerieOrder::Unit) const;
  QStringList codes(SerieOrder order = SerieOrder::Unit) const;
  // The codes with their numbers, as nextInUnitOrder takes them.
  QList<UnitSerie> unitOrder() const;
  // The codes of the séries without a place in the order (core/courses.h,
  // unnumberedSeries), and the same with what each holds, for a message.
  QStringList unnumbered() const { return unnumberedSeries(unitOrder()); }
  QStringList unnumberedNamed() const { return unnumberedSeriesNamed(unitOrder()); }

  bool contains(const QString& code) const;
  // The série of a code; an empty entry when the unit has none.
  SchoolSerie find(const QString& code) const;
  // The série a pupil of `code` goes to (core/courses.h, nextInUnitOrder);
  // an empty entry where there is none and for an unknown code.
  SchoolSerie next(const QString& code) const;
  // Where the automatic enrolment places in the next year a pupil who is
  // at `place` this year: the série after his (next()) at his turma and
  // roll number. Its série is empty when there is none. The
  // correction of a série whose next year is enrolled asks the same.
  SeriePlace nextYearPlace(const SeriePlace& place) const;
  // The série that concludes the course of `code` in the unit's order: the
  // last one next() reaches without leaving the course (core/courses.h).
  // An empty entry for an unknown code, a code of no course, and where a
  // série of the course has no number (its end is then unknown).
  SchoolSerie courseEnd(const QString& code) const;
  // The position of a code in the unit's order (séries unknown go last).
  int order(const QString& code) const;

 private:
  QList<SchoolSerie> rows_;  // in the unit's order
};

// The séries of the scope's unit; false only when the read failed, with the
// database's text in `error`.
bool readSchoolSeries(const Scope& scope, SchoolSeries* out, QString* error);

// --- a série held by one desktop's transaction ------------------------------------

// What a screen saw of a série before its save: the unit's register held
// it when the screen read it (a box of the register's séries, a look when
// the screen loaded), did not hold it (a code typed by hand that the register
// never had), or the writer cannot tell.
enum class SerieSeen { Unknown, Registered, Unregistered };
// What `read` (the register as the screen read it) says of `serie`.
SerieSeen seenIn(const SchoolSeries& read, const QString& serie);
// What the scope's unit's register says of `serie` now, for a screen to keep
// from its consult to its save; Unknown when the register could not be read.
SerieSeen seeSerie(const Scope& scope, const QString& serie);

// "Nada foi gravado: ..." for a série the unit does not have at a save: one
// the screen saw is said removed by another computer, one it never saw not
// registered; where the writer cannot tell, both are named.
QString serieMissingMessage(const QString& serie, SerieSeen seen = SerieSeen::Unknown);
// What may be holding a série: every kind of screen and run that takes it
// through lockSerie ("cadastro de alunos, ... ou o cadastro de classes").
QString serieHolders();
// Takes the série `serie` of the unit for the caller's transaction (its
// register row, UXADCLA, locked) and tells whether the unit has it: a
// second desktop placing pupils in the same série, or saving the série
// itself, waits for the first until the lock time-out, then clashes and runs
// its save again, and its checks then see the first one's rows. Call it
// before looking at who holds a position of the série. False with
// `refusal` (serieMissingMessage, as `seen` tells it) when the unit has no
// such série, with `error` (the database's, saying what holds the série:
// db::heldBy, serieHolders) when the série could not be taken.
bool lockSerie(QSqlDatabase db, const QString& unit, const QString& serie, QString* refusal, QString* error,
               SerieSeen seen = SerieSeen::Unknown);
// Takes several séries of the unit (lockSerie), always in code order whatever
// order `series` gives, empty codes and repeats left out. Every writer that
// holds more than one série at once takes them through here: two desktops
// that need some of the same séries then meet at the first one they share,
// and one waits for the other instead of each holding what the other waits
// for until the time-out. With `absent`, a série the unit does not have is
// listed there and the rest are still taken, for a caller that refuses only
// some of them (a série a pupil leaves may be gone; one he goes into may not).
bool lockSeries(QSqlDatabase db, const QString& unit, QStringList series, QString* refusal, QString* error,
                QStringList* absent = nullptr);

}  // namespace uxa::core

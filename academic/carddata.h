#pragma once
// What every document of a pupil's class reads of it (report cards, student
// records, transcripts, class documents): the class's curriculum grid with
// the subject register beside it, and the class's seats, grades,
// recoveries, absences, exemptions and lessons given (classgrades.h). No
// window and no page layout: the documents lay the class out themselves.
//
// A document run keeps its classes in one CardClasses: each class is read
// the first time one of its pupils prints and kept for the rest of the run,
// so a whole-série run reads every class once and every pupil prints his own
// class's grid, grades and exemptions, never those of class "A". With the
// class come the final results the school typed (one read of UXADATA).
#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <array>
#include <memory>
#include <optional>

#include "academic/classgrades.h"
#include "academic/finalposition.h"
#include "core/numbers.h"
#include "core/roster/roster.h"
#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

// One subject of a class's grid.
struct CardSubject {
  QString code;        // GRDCODMAT, "007"
  QString name;        // MATDESMAT; empty when the subject is not registered
  QString shortName;   // MATREDMAT
  QString gradeKind;   // MATAVANOT
  QString fails;       // MATREPROV: "N" never fails the pupil
  QString teacher;     // GRDCODPRO
  int displayOrder = 0;  // GRDNUMAUL, 0 when empty
  bool registered = false;  // the subject register has the code
};

// In which order a document lists the grid's subjects.
enum class SubjectOrder {
  Code,     // by subject code
  Display,  // by the grid's display order, then code (no order last)
  Stored,   // as the grid's rows are stored: the order the grid was typed in
};

// A class of the year as the documents read it.
struct CardClass {
  uxa::core::ClassKey key;
  QList<CardSubject> subjects;       // every subject of the grid once, in the order asked for
  ClassGrades grades;  // seats, grades, exemptions, lessons
  // The final results the school typed on the final results screen
  // (UXADATA period "00" with ATALETNOT NULL, academic/finalresults.h), by
  // roll number and subject ("07|001"): the value and its letter.
  struct TypedResult {
    uxa::core::GradeValue grade;
    QString letter;
  };
  QHash<QString, TypedResult> typedResults;

  // A pupil's grade row in a subject and period ("01" to "06"); no grade,
  // no absences and stored = false when none is stored. An exempt seat's
  // shownGrade() is the exemption.
  GradeEntry entry(const PupilSeat& seat, const QString& subject, const QString& period) const {
    return grades.entry(seat, subject, period);
  }
};

// The grid of a class of the scope's unit and year: every subject once
// (a grid kept under two periods lists each subject once), with the
// subject register joined on the unit. False with the database's text.
bool readCardSubjects(const uxa::core::Scope& scope, const uxa::core::ClassKey& key, SubjectOrder order,
                      QList<CardSubject>* subjects, QString* error = nullptr);

// The names of a série as the unit registers it (UXADCLA); both empty when
// the série is not registered.
struct SerieNames {
  QString name;          // CLADESSER
  QString nineYearName;  // CLADESSER2, the name in the nine-year course
};
// The names of the scope's unit's série, the register read once for the run
// (core/school/series.h).
// False with the database's text.
bool readSerieNames(const uxa::core::Scope& scope, const QString& serie, QHash<QString, SerieNames>* known,
                    QString* error = nullptr);

// The classes of one document run, read on first use, each with the final
// results the school typed (CardClass::typedResults).
class CardClasses {
 public:
  CardClasses(const uxa::core::Scope& scope, SubjectOrder order) : scope_(scope), order_(order) {}

  // The class of a série and class letter of the scope's year; null with
  // the database's text in `error` when it cannot be read. A class without
  // a grid gives an empty subject list.
  const CardClass* find(const QString& serie, const QString& turma, QString* error = nullptr);
  // Lets a class go once the run has taken what it needs of it (a pointer
  // find gave for it is no longer valid); asked for again, it is read again.
  void forget(const QString& serie, const QString& turma);

 private:
  uxa::core::Scope scope_;
  SubjectOrder order_;
  QHash<QString, std::shared_ptr<CardClass>> classes_;
};

// The class mean of a subject in a period over the seats that hold a grade
// there (no grade neither summed nor counted; an exemption is no grade);
// nothing when no seat has one. The exact mean, not rounded.
std::optional<uxa::core::Decimal> classAverage(const CardClass& cls, const QString& subject, const QString& period);

// The year's decision in `subject` for the pupil at `seat`, as the final
// position and every paper take it: the result the school typed for him on
// the final results screen (typedResult, withTypedResult) when there is one,
// else the rule's on the grade rows of periods "01" to "06" the class holds
// for him, his exemptions and the subject register's flags
// (finalSubjectResult).
FinalSubjectResult finalResult(const CardClass& cls, const PupilSeat& seat, const CardSubject& subject);

// A subject's final mean as every paper prints it (the minutes of final
// results, every card's final columns, every record's final mean) and the
// year's rule reads it (finalResult): the one place that says whether the
// subject has one.
//   - A result the school typed on the final results screen for his roll
//     number (not a number two enrolments share): that value and letter,
//     its bimesters complete or not.
//   - Otherwise, its bimesters complete (FinalSubjectResult::complete: a
//     grade or an exemption in each of the four): the rule's mean and letter.
//   - Otherwise none: the final columns print "-" and no letter rests on it,
//     as the transcript prints no grade for it.
// `annual`, the mean of the bimesters before the recovery exams, is there
// only when the four are complete: no paper prints a mean of some of them.
// The bimester columns of a paper print as they are typed, whatever this says.
struct SubjectFinal {
  bool has = false;
  bool typed = false;       // the result the school typed stands for the mean
  bool complete = false;    // the four bimesters hold a grade or an exemption each
  uxa::core::Media annual;  // stage 4 (the bimesters alone); none unless complete
  uxa::core::Media mean;    // the typed result, or stage 5 with the recovery exams "05" and "06"
  QString letter;           // "A" or "R" (or the letter typed); empty without a mean
  // "#0.0", "-" without a mean.
  QString printed() const { return has ? mean.printed() : QStringLiteral("-"); }
  QString printedAnnual() const { return complete ? annual.printed() : QStringLiteral("-"); }
};
SubjectFinal subjectFinal(const CardClass& cls, const PupilSeat& seat, const CardSubject& subject);
// The same from the pupil's rows of the subject in periods "01" to "06", in
// that order (CardClass::entry), and the result the school typed for him
// (typedResult), if any.
SubjectFinal subjectFinal(const std::array<GradeEntry, 6>& periods, const CardSubject& subject,
                          const CardClass::TypedResult* typed);
// The result the school typed for the pupil at `seat` in `subject`; null
// when none, or when two enrolments share his roll number.
const CardClass::TypedResult* typedResult(const CardClass& cls, const PupilSeat& seat, const QString& subject);

// The pupil's result of the year as the final position decides it: retained
// when any subject of the class's grid, printed or not, retains him by its
// final result (finalResult: a subject without one retains nobody). Every
// document that prints a pupil's yearly result asks here.
bool retainedInYear(const CardClass& cls, const PupilSeat& seat);

// What the year decided for the pupil at roll number `chamada` (yearOutcome,
// academic/finalposition.h) from every subject of the class's grid; `left`
// his enrolment type "T", `council` the class council's approval on it.
YearOutcome yearOutcome(const CardClass& cls, const PupilSeat& seat, bool left, bool council);

// What the class's grades say of the year of the pupil at `seat` for yearConclusion (academic/finalposition.h): his outcome
// (`left`: he left during the year, leftInYear; `council`: the class
// council's approval), whether the grid takes grades, the grades missing
// and the bimesters still without a grade. The caller adds what is stored.
YearFacts yearFacts(const CardClass& cls, const PupilSeat& seat, bool left, bool council);

// The year of each pupil of one paper run, as a paper that certifies it or
// grants the next série asks it: the pupils' classes read on first use, and
// with each class, in one read, its enrolments' council approval, transfer
// date and the final position's record (UXADHIS) beside their transcript
// years' situations (UXADOUT); whether the year's final position is closed
// read once (whether the school's year has ended, schoolYearOver, once a
// pupil needs it), and once for a whole reading run (platform/db/sql.h), so
// that the rule never depends on the columns a paper's own roster read asked
// for and a paper of one class reads nothing of the others.
class YearConclusions {
 public:
  // The rule reads the final results the school typed with each class.
  explicit YearConclusions(const uxa::core::Scope& scope) : scope_(scope), classes_(scope, SubjectOrder::Code) {}
  // The enrolment columns the rule reads (the council's approval, the
  // transfer's date, the final position's record), for a paper that prints
  // them too.
  static QStringList columns();
  // False with the database's text.
  bool conclusionOf(const uxa::roster::RosterPupil& pupil, YearConclusion* conclusion, QString* error = nullptr);
  // The same over the pupil's class as the paper has read it already (the
  // order of its subjects is the paper's own: the rule reads none).
  bool conclusionOf(const uxa::roster::RosterPupil& pupil, const CardClass& cls, YearConclusion* conclusion,
                    QString* error = nullptr);
  // Lets the grades of a class go once its pupils are decided, so that a run
  // over many classes keeps one at a time; asked for again, it is read again.
  void forgetClass(const QString& serie, const QString& turma) { classes_.forget(serie, turma); }

 private:
  bool readYear(QString* error);
  bool readClass(const CardClass& cls, QString* error);

  uxa::core::Scope scope_;
  CardClasses classes_;
  bool yearRead_ = false;
  bool closed_ = false;
  bool schoolYearRead_ = false;
  bool schoolYearOver_ = false;
  // What is stored of the pupils' years, read a class at a time (with the
  // class's enrolments), so that a paper of one class never reads the year.
  QSet<QString> classesRead_;  // série|turma
  struct Enrolment {
    QString situation;  // OUTSITALU
    bool council = false;
    QDate transfer;
    QString record;
  };
  QHash<QString, Enrolment> enrolments_;  // student number|série -> his enrolment's columns
};

// The subjects that fit a layout's slots, and the names of those left out
// (the layout kit words the note: core/print/layouts.h, leftOutMessage).
struct SlotFit {
  QList<CardSubject> printed;
  QStringList leftOut;  // subject names (the code when it has none)
};
SlotFit fitSlots(const QList<CardSubject>& subjects, int slotCount);

}  // namespace uxa::academic

#pragma once
// What the report forms select: a whole série, one class or one student of
// the school year, and a bimester; and the students that a selection finds.
//
// The student statement joins the student to the year's enrolment on the
// unit and the student number, so another unit's rows never mix in; the
// values are bound, never written into the statement.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include "core/scope.h"

namespace uxa::core::print {

enum class Choice { None, Serie, Turma, Rgm };

struct Selection {
  Choice choice = Choice::None;
  QString serie;     // série code
  QString turma;     // class letter
  QString bimestre;  // as chosen ("1" to "5")
  QString rgm;       // the student number, in its five-digit form
};

// How a form reads the student number typed in the selection.
enum class RgmReading {
  AsTyped,   // used as typed (trimmed)
  AsNumber,  // a whole number written "00000"; a text that is no number gives "00000"
};

QString selectionRgm(const QString& typed, RgmReading reading);

// A student number is stored in five characters (ALUNUMMAT and every column
// that repeats it): a longer one is refused before any statement runs, or
// the database would answer with its own truncation error.
constexpr int kRgmLength = 5;
// Whether `typed`, read as the form reads it, fits in those five characters.
bool rgmFits(const QString& typed, RgmReading reading);
// "RGM "123456" inválido: o RGM tem até cinco dígitos.", naming the box by
// its caption.
QString rgmTooLongMessage(const QString& caption, const QString& typed);

// What a form configures of the student statement.
struct StudentFilter {
  QStringList excludedTypes;  // enrolment types (HISTIPMAT) left out: "T" transferred, "A"...
};

// One selected student with the enrolment of the year.
struct SelectedStudent {
  QString rgm;      // ALUNUMMAT
  QString nome;     // ALUNOMALU
  QString serie;    // HISNUMSER
  QString turma;    // HISTIPTUR
  QString chamada;  // HISNUMCHA
  QString tipo;     // HISTIPMAT
};

// The students of the selection in the scope's unit and year, in order of
// série, class and roll number. Choice::None selects nobody. False with the
// database's text on failure.
bool readSelectedStudents(const Scope& scope, const Selection& selection, const StudentFilter& filter,
                          QList<SelectedStudent>* students, QString* error = nullptr);

// The conditions of a selection on the enrolment H (UXADHIS) and the student
// A (UXADALU): " AND H.HISNUMSER = ?"... with their values appended to
// `values`; empty for Choice::None.
QString selectionCondition(const Selection& selection, QVariantList* values);

// Which séries the série box offers.
enum class SerieList {
  All,                 // every série of the unit
  PrimaryAndSecondary, // only séries of grade "1" and "2" (no infant school)
};

// The unit's série codes in the unit's order (CLANUMSEQ).
bool readSeries(const Scope& scope, SerieList which, QStringList* series, QString* error = nullptr);

}  // namespace uxa::core::print

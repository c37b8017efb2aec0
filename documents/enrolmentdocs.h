#pragma once
// The enrolment papers: the register book's pages ("REGISTRO DE
// MATRÍCULA"), the two enrolment requests, the enrolment record and the
// blank medical questionnaire. Each prints the pupils of a série, a class
// or one student number (the register and the first request also every
// pupil of the year), reading the pupils through the roster kit and their
// families (UXADRES) once per guardian code; a missing family prints empty.
#include <QDate>
#include <QList>
#include <QSet>
#include <QString>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "documents/declarationtexts.h"
#include "documents/paperparts.h"

namespace uxa::documents {

// One pupil of a paper with the columns the papers print ("ALUNOMALU",
// "HISNUMCHA", "RESNOMPAI"...; dates as "dd/mm/yyyy").
struct PaperPupil {
  QHash<QString, QString> values;
  QString value(const char* column) const { return values.value(QLatin1String(column)); }
};

// --- enrolment register --------------------------------------------------------------

struct RegisterRun {
  QString year;
  PaperSchool school;
  QList<PaperPupil> pupils;  // in the séries' order, class and roll number
};
// `wholeYear`: every pupil of the year with a série, a class and a roll
// number. Only pupils of the séries the unit registers are read.
bool readRegister(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, bool wholeYear,
                  RegisterRun* run, QString* error);
// A header page per class (série and class letter), a framed block per
// pupil; pupils of séries the book does not list and transferred pupils
// take no block.
uxa::core::print::Printable registerDocument(const RegisterRun& run, const QDate& printDate);

// --- enrolment requests -----------------------------------------------------------------

enum class RequestLayout {
  Data,    // the pupil's and the family's data to check and complete
  Letter,  // a letter asking for the série that follows the pupil's
};
struct RequestRun {
  RequestLayout layout = RequestLayout::Data;
  QString year;
  PaperSchool school;
  core::SchoolSeries series;
  QList<PaperPupil> pupils;
};
// The letter's "Ano:" prints `workingYear` (the scope's year when empty),
// whatever year its pupils are read for. The letter names the série that
// follows the pupil's in the unit's order and its course; a read that finds
// a pupil it cannot name them for is refused with requestRefusal's message.
bool readRequests(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, RequestLayout layout,
                  bool wholeYear, RequestRun* run, QString* error, const QString& workingYear = QString());
uxa::core::print::Printable requestDocument(const RequestRun& run, const QDate& printDate);

// --- enrolment record -------------------------------------------------------------------------

struct RecordRun {
  QString title;  // "Ficha de Matricula - 2009"
  PaperSchool school;
  bool nextYear = false;
  QList<PaperPupil> pupils;
};
bool readEnrolmentRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                          bool nextYear, RecordRun* run, QString* error);
uxa::core::print::Printable enrolmentRecordDocument(const RecordRun& run, const QDate& printDate);
// The record's values beyond the stored columns: colour ("COR"), the série
// the pupil goes to ("SERIE") and its course ("CURSO"), the period
// ("PERIODO") and the financial guardian ("GNOME", "GPROF", "GEMP", "GRG",
// "GCPF", "GEMAIL").
void addRecordValues(PaperPupil* pupil, bool nextYear);

// --- medical questionnaire ----------------------------------------------------------------------

struct MedicalRun {
  int page = 1;
  PaperSchool school;
  QList<PaperPupil> pupils;
};
// A série or a student number lists the pupils who have a questionnaire
// row (UXADFIC of no school year); a class lists every pupil.
bool readMedicalRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, int page,
                        MedicalRun* run, QString* error);
uxa::core::print::Printable medicalRecordDocument(const MedicalRun& run, const QDate& printDate);

}  // namespace uxa::documents

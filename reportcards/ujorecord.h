#pragma once
// The individual record of the Ujo school ("FICHA INDIVIDUAL"): for every
// selected pupil of the year, one block with his class's subjects and, per
// bimester up to the chosen one, the grade, the absences and the lessons
// given; with the full year ("4", or "5" with the year's recovery exam) also
// the annual and final averages, the subject's totals, a totals row and the
// result line; then the pupil's stored observation. Blocks follow one
// another on the page; a footer with the place and date and the two
// signatures closes every page.
//
// read gives typed records, computed from each pupil's own class (grid in
// subject-code order, grades, lessons given); ujoRecordDocument lays them
// out. The texts of a record come from the school's routines in
// core/grades.h and core/formatting.h:
//   - a grade cell prints the stored grade ("-" for no grade, 0, -1 or null;
//     "0,0" for the real zero) and is bold when failing; absences and lessons
//     print "-" for 0;
//   - a grade row without a lessons-given row counts 0 lessons and keeps its
//     grade;
//   - the result line: "RESULTADO: TRANSFERÊNCIA" when a graded subject has
//     no fourth-bimester grade, "RESULTADO: RETIDO" from the first retained
//     subject on (a later approval does not undo it), "RESULTADO: APROVADO"
//     for an approved subject, "RESULTADO: APROVADO PELO CONSELHO" when the
//     run or the pupil's enrolment (HISCONSELHO "S") says the council
//     approved him and the year's rule concludes his year (readUjoRecords,
//     councilConcludes); the last text written in grid order stands. These
//     rules apply to the full-year boxes only: the bimester boxes "1" to "3"
//     keep "Resultado:"; box "5" states the year by its one rule
//     (ujoYearResult).
//   - a subject without its final mean (subjectFinal, academic/carddata.h:
//     its bimesters not all typed, nor its result typed) prints "-" for its
//     averages and gives no result; box "5" prints the rule's annual and
//     final means.
//   - the mean of the final averages divides by the subjects that have one.
#include <QDate>
#include <QList>
#include <QString>
#include <array>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "core/scope.h"

namespace uxa::reportcards {

// A pupil with his enrolment of the year, as the records print him: the
// pupil of the roster and what the records add. What a missing student or
// série row would give prints empty.
struct RecordPupil : uxa::roster::RosterPupil {
  QDate nascimento;    // ALUDATNAS
  QString noveAnos;    // ALUNUM9S
  QString periodo;     // HISTIPPER
  QString conselho;    // HISCONSELHO: "S" approved by the class council
  QString serieNome;   // CLADESSER
  QString serieNome9;  // CLADESSER2
};

// The enrolments of the selection in the scope's unit and year (every
// enrolment type), each with its student and série rows of the same unit
// when they exist, in série, class and roll order. "RGM" takes the
// number's enrolment in whatever série. False with the database's text.
bool readRecordPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                      QList<RecordPupil>* pupils, QString* error = nullptr);

// The shift of a period: "Matutino", "Vespertino", "Noturno"; empty for another.
QString turnoText(const QString& periodo);

struct UjoOptions {
  int box = 5;           // BIMBOX: 1 to 3 the bimesters, 4 the year, 5 the year with its recovery exam
  bool council = false;  // CBAC: every record of the run approved by the council
  bool partial = false;  // cbap: subjects without any grade approve and count no lessons
};

struct UjoCell {
  QString text = QStringLiteral("-");
  bool bold = false;
};

struct UjoSubjectRow {
  QString name = QStringLiteral("-");                // QRmat
  std::array<UjoCell, 4> notas;                      // b1n1..b4n1
  std::array<QString, 4> faltas{"-", "-", "-", "-"};  // b1f1..b4f1
  std::array<QString, 4> aulas{"-", "-", "-", "-"};   // b1ad1..b4ad1
  QString mediaAnual = QStringLiteral("-");          // qrma
  UjoCell recuperacao;                               // RE1
  QString mediaFinal = QStringLiteral("-");          // qrmf
  QString totalFaltas = QStringLiteral("-");         // QRPTF
  QString totalAulas = QStringLiteral("-");          // qrtotad
};

struct UjoRecord {
  RecordPupil pupil;
  QString ano;    // qrano
  QString curso;  // qrcur1
  QString serie;  // QRser: the série's name, first two characters
  QString turno;  // qrTurno
  QList<UjoSubjectRow> subjects;
  std::array<QString, 4> faltas;  // QRTB1..QRTB4
  std::array<QString, 4> aulas;   // QRTA1..QRTA4
  QString mediaFinal;             // qrtmf
  QString totalFaltas;            // qrttf
  QString totalAulas;             // qrtad
  QString resultado;              // QRRES
  QString observacao;             // qrobs
  bool noGrid = false;            // the pupil's class has no curriculum grid
};

// The course line of the record: "ENSINO FUNDAMENTAL" (1S-8S), "Ensino
// Médio " (1C-3C), "CURSO NORMAL" (1N-4N, 1E-4E), "Curso Normal" (1M-4M);
// empty for another série.
QString ujoCursoText(const QString& serie);

// The record of a pupil in his class (null: a class that could not be read
// prints the subjects of none).
UjoRecord ujoRecord(const RecordPupil& pupil, const QString& ano, const uxa::academic::CardClass* cls, const UjoOptions& options);

// The records of the selection with their stored observations.
// The result line of the year with its recovery exam (box 5), from the
// year's one rule (yearConclusion): "RESULTADO: APROVADO" ("RESULTADO:
// APROVADO PELO CONSELHO" when `council`: the council's approval, his
// enrolment's or the run's, where the rule concludes the year),
// "RESULTADO: RETIDO", "RESULTADO: TRANSFERÊNCIA" for a pupil who left, and
// the bare caption "Resultado:" for a year nobody decided.
QString ujoYearResult(const uxa::academic::YearConclusion& year, bool council);

bool readUjoRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                    const UjoOptions& options, QList<UjoRecord>* records, QString* error = nullptr);

// The document of `records` under the unit's name `schoolName`; its footer
// dates the pages `printDate` in the unit's `city`.
uxa::core::print::Printable ujoRecordDocument(const QList<UjoRecord>& records, const QString& schoolName,
                                              const QString& city, const QDate& printDate);

}  // namespace uxa::reportcards

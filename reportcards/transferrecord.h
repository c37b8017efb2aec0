#pragma once
// The transfer record, handed to a pupil who leaves during the year: one
// page per enrolment with the pupil's class grid and, per subject, the
// lessons given so far and the grade and absences of each bimester up to
// the chosen one (failing grades in bold), the school-days line of the
// first four primary séries, the observation and two signatures. Every
// enrolment of the selection prints, transferred or not.
//
// Two layouts: the standard one (15 subject rows, under the school's
// letterhead) and the Ujo school's (16 rows, the pupil's shift, a short
// série caption, the teacher-training séries named as a course, no
// letterhead). A class with more printable subjects than rows prints the
// rows it has and names the subjects left out (leftOutMessage).
//
// Cells: a grade prints its stored value "#0.0" (the stored 0.1 of a real
// zero prints "0,1"); no grade, 0 and -1 print "-". Absences print up to
// three digits, "-" for none. A pupil or série row that is missing prints
// empty, never the previous record's.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

#include "academic/carddata.h"
#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"
#include "reportcards/ujorecord.h"

namespace uxa::reportcards {

enum class TransferLayout {
  Standard,  // 15 rows, letterhead
  Ujo,       // 16 rows, shift, no letterhead
};

int transferSlots(TransferLayout layout);

struct TransferCell {
  QString text = QStringLiteral("-");
  bool bold = false;
};

struct TransferSubjectRow {
  QString name = QStringLiteral("-");   // mat{r}
  QString aulas = QStringLiteral("-");  // au{r}
  std::array<TransferCell, 4> notas;    // b{b}n{r}
  std::array<QString, 4> faltas{QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"),
                                QStringLiteral("-")};  // b{b}f{r}
};

struct TransferRecord {
  RecordPupil pupil;
  QString ano;    // qrano
  QString serie;  // qrser
  QString curso;  // qrcur1
  QString turno;  // qrTurno (Ujo)
  QList<TransferSubjectRow> rows;  // exactly the layout's slots
  QString dias;                    // qrdia
  QStringList leftOut;             // subjects without a row
  bool noGrid = false;             // the pupil's class has no curriculum grid
};

// The course line of a layout for a série; empty for a série it does not name.
QString transferCursoText(TransferLayout layout, const QString& serie);

// The record of an enrolment in its class, bimesters up to `box` (1 to 5).
TransferRecord transferRecord(const RecordPupil& pupil, const QString& ano, const uxa::academic::CardClass* cls, int box,
                              TransferLayout layout);

// The records of the selection in the scope's unit and year.
bool readTransferRecords(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection, int box,
                         TransferLayout layout, QList<TransferRecord>* records, QString* error = nullptr);

// The subjects left out of any record, each named once.
QStringList leftOutSubjects(const QList<TransferRecord>& records);

// The document: one page per record, `observation` on every page; the
// standard layout prints `letterhead` (lines) at the top.
uxa::core::print::Printable transferRecordDocument(const QList<TransferRecord>& records, TransferLayout layout,
                                                   const QString& observation, const QString& letterhead,
                                                   const QDate& printDate);

}  // namespace uxa::reportcards

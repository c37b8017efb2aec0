#pragma once
// The occurrence report ("BOLETIM DE OCORRÊNCIAS"): pupil by pupil, the
// occurrences counted per bimester and subject, with the type's description
// (followed by the subject's name for a type bound to a subject) and the
// count. Pupils are chosen by RGM (every school year), by série or by turma
// of a year; pupils marked transferred are left out. Every join matches the
// unit, so another unit's pupils, types or subjects never mix in.
#include <QDate>
#include <QList>
#include <QString>

#include "core/print/printable.h"
#include "core/scope.h"

namespace uxa::academic {

enum class OccurrenceChoice { Rgm, Serie, Turma };

struct OccurrenceReportSelection {
  OccurrenceChoice choice = OccurrenceChoice::Turma;
  QString year;
  QString serie;
  QString turma;
  QString rgm;
};

struct OccurrenceReportRow {
  QString ano, serie, turma, chamada, bim, subjectName, occurrence, qtd;
  QString rgm, nome;
};

// The série name of the pupil header ("5ª SERIE - EF"); empty for a code
// outside the table.
QString occurrenceSerieName(const QString& serie);

// The rows, in year, série, turma, roll number, bimester and subject order;
// rows without an occurrence code are left out.
bool readOccurrenceReport(const uxa::core::Scope& scope, const OccurrenceReportSelection& selection,
                          QList<OccurrenceReportRow>* rows, QString* error = nullptr);

// A4 portrait: a header per pupil, one line per row, a rule after each pupil.
uxa::core::print::Printable occurrenceReportDocument(const QList<OccurrenceReportRow>& rows, const QDate& printDate);

}  // namespace uxa::academic

/*
 * Registers the academic documents in the print table. Each entry pairs a reader, which fills its
 * data from the scope, the selection and the options, with a builder that turns that data into a
 * document for a print date.
 */
#include "academic/documents.h"

#include "academic/occurrenceprint.h"
#include "academic/recoverylist.h"

namespace uxa::academic {

namespace print = uxa::core::print;

namespace {

// The list prints the school heading of the scope it was read for.
struct Recovery {
  // Kept beside the list because the builder receives only this struct and the date; it prints the
  // heading of the scope the list was read with.
  uxa::core::Scope scope;
  RecoveryList list;
};

}  // namespace

void registerAcademicDocuments(print::DocumentTable& table) {
  table.add(print::makeDocument<Recovery>(
      QStringLiteral("lista-recuperacao"), QStringLiteral("Lista de alunos em recuperação"),
      [](const uxa::core::Scope& scope, const print::Selection& selection, const print::DocumentOptions& options,
         Recovery* r, QString* error) {
        RecoverySelection s;
        // The school year comes from the scope, not from the selection.
        s.year = scope.year;
        s.serie = selection.serie;
        s.turma = selection.turma;
        s.bimester = selection.bimestre;
        s.general = options.value(QStringLiteral("geral")).toBool();
        s.subject = options.value(QStringLiteral("disciplina")).toString();
        r->scope = scope;
        return readRecoveryList(scope, s, &r->list, error);
      },
      [](const Recovery& r, const QDate& printDate) { return recoveryDocument(r.scope, r.list, printDate); }));
  table.add(print::makeDocument<QList<OccurrenceReportRow>>(
      QStringLiteral("ocorrencias"), QStringLiteral("Boletim de ocorrências"),
      [](const uxa::core::Scope& scope, const print::Selection& selection, const print::DocumentOptions&,
         QList<OccurrenceReportRow>* rows, QString* error) {
        OccurrenceReportSelection s;
        // Any selection choice other than student number or série is read as a turma.
        s.choice = selection.choice == print::Choice::Rgm     ? OccurrenceChoice::Rgm
                   : selection.choice == print::Choice::Serie ? OccurrenceChoice::Serie
                                                              : OccurrenceChoice::Turma;
        s.year = scope.year;
        s.serie = selection.serie;
        s.turma = selection.turma;
        s.rgm = selection.rgm;
        return readOccurrenceReport(scope, s, rows, error);
      },
      [](const QList<OccurrenceReportRow>& rows, const QDate& printDate) {
        return occurrenceReportDocument(rows, printDate);
      }));
}

}  // namespace uxa::academic

// The occurrence report's entry of the document table: its read and build
// live in occurrenceprint.cpp beside its form, so it is registered from the
// forms' library until they part, then from documents.cpp.
#include "academic/documents.h"
#include "academic/occurrenceprint.h"

namespace uxa::academic {

namespace print = uxa::core::print;

void registerOccurrenceScreenDocuments(print::DocumentTable& table) {
  table.add(print::makeDocument<QList<OccurrenceReportRow>>(
      QStringLiteral("ocorrencias"), QStringLiteral("Boletim de ocorrências"),
      [](const uxa::core::Scope& scope, const print::Selection& selection, const print::DocumentOptions&,
         QList<OccurrenceReportRow>* rows, QString* error) {
        OccurrenceReportSelection s;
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

// The administration's documents whose read and build live in the file of
// their screen (teachers.cpp, runlog.cpp): registered from this library
// until they part, then from documents.cpp.
#include "core/admin/documents.h"
#include "core/admin/runlog.h"
#include "core/admin/teachers.h"

namespace uxa::core {

namespace {

// Holds everything the read step gathers, so the build step needs neither the scope nor the
// database.
struct Protocol {
  QString year, bimester;
  QList<ProtocolRow> rows;
};

}  // namespace

// Each document pairs a read lambda, which fills a value and reports failure through its return
// and error, with a build lambda that turns that value into printable text.
void registerAdminScreenDocuments(print::DocumentTable& table) {
  table.add(print::makeDocument<Protocol>(
      QStringLiteral("protocolo-professores"), QStringLiteral("Protocolo dos professores"),
      [](const Scope& scope, const print::Selection& selection, const print::DocumentOptions&, Protocol* p,
         QString* error) {
        p->year = scope.year;
        p->bimester = selection.bimestre;
        return readProtocol(scope, p->bimester, &p->rows, error);
      },
      [](const Protocol& p, const QDate& printDate) {
        return print::Printable::text(protocolDocument(p.year, p.bimester, printDate, p.rows));
      }));
  table.add(print::makeDocument<QStringList>(
      QStringLiteral("log-execucao"), QStringLiteral("Log de execução"),
      [](const Scope& scope, const print::Selection&, const print::DocumentOptions& options, QStringList* lines,
         QString* error) {
        // The user and the day range come from the options under "usuario", "de" and "ate", not
        // from the selection.
        return runLogLines(scope, options.value(QStringLiteral("usuario")).toString(),
                           options.value(QStringLiteral("de")).toDate(),
                           options.value(QStringLiteral("ate")).toDate(), lines, error);
      },
      [](const QStringList& lines, const QDate&) { return print::Printable::text(runLogDocument(lines)); }));
}

}  // namespace uxa::core

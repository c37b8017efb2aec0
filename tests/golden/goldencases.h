#pragma once
// The rows of the golden pages (golden_test.cpp): one id of the document
// table with one selection on the small demo school. The core documents'
// rows are in golden_test.cpp; each later subsystem keeps its own in
// tests/golden/<subsystem>_cases.cpp and returns them here.
#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <ostream>
#include <vector>

#include "core/print/registry.h"
#include "platform/db/sql.h"

namespace uxa::golden {

using uxa::core::print::Choice;
using uxa::core::print::DocumentOptions;
using uxa::core::print::Selection;

struct GoldenCase {
  const char* page;  // the golden file's name, without ".txt"
  const char* id;    // the document's id in the table
  const char* year;  // of the demo school's unit 01
  Selection selection;
  DocumentOptions options = {};
  // Rows a case adds to the small demo school (a case the demo lacks, such
  // as more subjects than a layout has slots); the case then runs on a copy
  // of its own, so no other document sees them.
  bool (*extraRows)(QSqlDatabase db, QString* error) = nullptr;
  // Fills in the selection from the demo's rows (the pupil with an exemption).
  bool (*pick)(QSqlDatabase db, Selection* selection, QString* error) = nullptr;
};

// Failures name the case by its page (and not by its bytes).
inline void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.page; }

// The selections of the table.
inline Selection classOf(const char* serie, const char* turma, const char* bimestre = "") {
  return {Choice::Turma, QLatin1String(serie), QLatin1String(turma), QLatin1String(bimestre), {}};
}
inline Selection serieOf(const char* serie, const char* bimestre) {
  return {Choice::Serie, QLatin1String(serie), {}, QLatin1String(bimestre), {}};
}
inline Selection pupil(const char* rgm, const char* bimestre = "") {
  return {Choice::Rgm, {}, {}, QLatin1String(bimestre), QLatin1String(rgm)};
}
inline Selection bimesterOnly(const char* bimestre) { return {Choice::None, {}, {}, QLatin1String(bimestre), {}}; }
// A pupil that a pick function (below) finds in the demo's rows.
inline Selection pupilPicked() { return pupil("", "4"); }

inline DocumentOptions option(const char* key, const char* utf8) {
  return {{QLatin1String(key), QString::fromUtf8(utf8)}};
}
inline const DocumentOptions kParentsMeeting = option("observacao", "Reunião de pais no dia 10.");
inline const DocumentOptions kTransferred = option("observacao", "TRANSFERIDO(A) NO ANO LETIVO.");
inline const DocumentOptions kYearNote = option("observacao", "Observação do ano.");
// The administrator's runs of the last two months of the current year.
inline const DocumentOptions kAdministratorRuns = {{QStringLiteral("usuario"), QStringLiteral("ADMINISTRADOR")},
                                            {QStringLiteral("de"), QDate(2026, 11, 1)},
                                            {QStringLiteral("ate"), QDate(2026, 12, 31)}};

// The first row's first column of a query, as the selection's student number.
inline bool firstRgm(QSqlDatabase db, const QString& sql, Selection* selection, QString* error) {
  return uxa::db::forEachRow(
      db, sql, {}, [&](const uxa::db::RowReader& r) { if (selection->rgm.isEmpty()) selection->rgm = r.text(0); },
      error);
}

std::vector<GoldenCase> transcriptCases();
std::vector<GoldenCase> classDocumentCases();
std::vector<GoldenCase> declarationCases();
std::vector<GoldenCase> listCases();
std::vector<GoldenCase> utilityCases();

}  // namespace uxa::golden

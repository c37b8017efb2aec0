/*
 * Fills the document table with the class documents. There are six grade sheets, built from one
 * table of id, title, kind and model-6 flag, plus the minutes of grades, the minutes of final
 * results and the bimester sheet. Each entry pairs a reader lambda with the builder that prints
 * the rows the reader filled. The lambda turns the entry's option map into the reader's own
 * arguments.
 */
#include "documents/classdocuments.h"

#include "documents/bimestersheet.h"
#include "documents/finalminutes.h"
#include "documents/grademinutes.h"
#include "documents/gradesheets.h"

namespace uxa::documents {

namespace print = uxa::core::print;
using print::DocumentOptions;
using print::Selection;
using uxa::core::Scope;

namespace {

// The two flags are read with toBool. `dateLine` is only overwritten when a "data" option is
// present, so without one the SheetOptions default stands.
SheetOptions sheetOptions(SheetKind kind, bool model6, const DocumentOptions& options) {
  SheetOptions o;
  o.kind = kind;
  o.model6 = model6;
  o.finalRecovery = options.value(QStringLiteral("recuperacaoFinal")).toBool();
  o.usarTraco = options.value(QStringLiteral("usarTraco")).toBool();
  if (options.contains(QStringLiteral("data"))) o.dateLine = options.value(QStringLiteral("data")).toString();
  return o;
}

// Kind and model6 are captured by value, so each entry keeps its own layout after the registering
// loop has moved on.
void addGradeSheet(print::DocumentTable& table, const QString& id, const QString& title, SheetKind kind, bool model6) {
  table.add(print::makeDocument<GradeSheetRows>(
      id, title,
      [kind, model6](const Scope& scope, const Selection& selection, const DocumentOptions& options,
                     GradeSheetRows* rows, QString* error) {
        return readGradeSheet(scope, selection, sheetOptions(kind, model6, options), rows, error);
      },
      gradeSheetDocument));
}

// The match is exact and case-sensitive. Any other text, or no "modo" at all, gives
// MinutesMode::None.
MinutesMode minutesMode(const DocumentOptions& options) {
  const QString mode = options.value(QStringLiteral("modo")).toString();
  if (mode == QLatin1String("media")) return MinutesMode::Media;
  if (mode == QLatin1String("recuperacao")) return MinutesMode::Recuperacao;
  if (mode == QLatin1String("semnota")) return MinutesMode::SemNota;
  if (mode == QLatin1String("aprovacao")) return MinutesMode::NotaAprovacao;
  return MinutesMode::None;
}

}  // namespace

void registerClassDocuments(print::DocumentTable& table) {
  const struct {
    const char* id;
    const char* title;
    SheetKind kind;
    bool model6;
  } sheets[] = {
      {"mapa-notas", "Mapa para o conselho - notas", SheetKind::Grades, false},
      {"mapa-recuperacoes", "Mapa para o conselho - recuperações", SheetKind::Recoveries, false},
      {"mapa-faltas", "Mapa para o conselho - faltas", SheetKind::Absences, false},
      {"mapa-notas-tavro", "Mapa para o conselho - notas (modelo 6)", SheetKind::Grades, true},
      {"mapa-recuperacoes-tavro", "Mapa para o conselho - recuperações (modelo 6)", SheetKind::Recoveries, true},
      {"mapa-faltas-tavro", "Mapa para o conselho - faltas (modelo 6)", SheetKind::Absences, true},
  };
  // The ids are plain ASCII and go through QLatin1String. The titles hold accented letters
  // ("recuperações"), so they are decoded with fromUtf8.
  for (const auto& s : sheets) addGradeSheet(table, QLatin1String(s.id), QString::fromUtf8(s.title), s.kind, s.model6);
  table.add(print::makeDocument<GradeMinutesRows>(
      QStringLiteral("ata-notas"), QStringLiteral("Ata de notas"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, GradeMinutesRows* rows,
         QString* error) { return readGradeMinutes(scope, selection, minutesMode(options), rows, error); },
      gradeMinutesDocument));
  table.add(print::makeDocument<FinalMinutesRows>(
      QStringLiteral("ata-resultados"), QStringLiteral("Ata de Resultados Finais"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, FinalMinutesRows* rows,
         QString* error) {
        // value() with a fallback: when "anoCorte" is absent, the cut-off year is the scope's own
        // year.
        const QString cutYear = options.value(QStringLiteral("anoCorte"), scope.year).toString();
        return readFinalMinutes(scope, selection, cutYear, options.value(QStringLiteral("verso")).toBool(), rows,
                                error);
      },
      finalMinutesDocument));
  // This entry ignores the options entirely: the bimester sheet depends only on the scope and the
  // selection.
  table.add(print::makeDocument<BimesterSheetRows>(
      QStringLiteral("ficha-bimestre"), QStringLiteral("Ficha do Bimestre"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions&, BimesterSheetRows* rows,
         QString* error) { return readBimesterSheet(scope, selection, rows, error); },
      bimesterSheetDocument));
}

}  // namespace uxa::documents

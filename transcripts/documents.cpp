/*
 * Registers the four printed transcripts in the print document table. Each entry pairs two steps
 * through makeDocument. A reading lambda fills a TranscriptRows from the scope, the selection's
 * student number and the form options. A building lambda turns the filled page and a date into the
 * document, printing the chosen sides. The four entries differ only in identifier, title, course
 * and the way completaRgm reads the student number.
 */
#include "transcripts/documents.h"

#include "transcripts/rgm.h"
#include "transcripts/transcriptdocs.h"

namespace uxa::transcripts {

namespace print = uxa::core::print;

namespace {

// Carries what the reading step found to the building step; sides stays Both unless the "paginas"
// option picks one face.
struct TranscriptRows {
  TranscriptPage page;
  TranscriptSides sides = TranscriptSides::Both;
};

// Options missing from the form keep TranscriptInputs' own defaults, except the two flags. A
// missing "cancelarObservacao" or "equivalencia" reads as false, because toBool of an absent value
// is false.
TranscriptInputs inputsOf(const print::DocumentOptions& o) {
  TranscriptInputs in;
  // Assigns only when the key is present, so an absent box never overwrites a default with an
  // empty string.
  auto text = [&](const char* key, QString* into) {
    if (o.contains(QLatin1String(key))) *into = o.value(QLatin1String(key)).toString();
  };
  if (o.contains(QStringLiteral("observacao"))) in.remark = o.value(QStringLiteral("observacao")).toString();
  in.remarkForSentence = o.value(QStringLiteral("cancelarObservacao")).toBool();
  text("dataRg", &in.rgDate);
  text("orgaoExpedidor", &in.rgIssuer);
  text("secretaria", &in.secretary);
  text("rgSecretaria", &in.secretaryRg);
  text("diretora", &in.director);
  text("rgDiretora", &in.directorRg);
  in.equivalence = o.value(QStringLiteral("equivalencia")).toBool();
  if (o.contains(QStringLiteral("linhaData"))) in.dateLine = o.value(QStringLiteral("linhaData")).toString();
  if (o.contains(QStringLiteral("cabecalho")))
    in.letterhead = o.value(QStringLiteral("cabecalho")).toString().split(QLatin1Char('\n'));
  return in;
}

print::DocumentEntry entry(const QString& id, const QString& title, TranscriptCourse course, RgmReading reading) {
  return print::makeDocument<TranscriptRows>(
      id, title,
      [course, reading](const uxa::core::Scope& scope, const print::Selection& selection,
                        const print::DocumentOptions& options, TranscriptRows* rows, QString* error) {
        const QString pages = options.value(QStringLiteral("paginas")).toString();
        // The comparison is exact and case-sensitive: "frente" prints the front, "verso" the back,
        // and anything else prints both, including an absent option or "Frente".
        rows->sides = pages == QLatin1String("frente")  ? TranscriptSides::Front
                      : pages == QLatin1String("verso") ? TranscriptSides::Back
                                                        : TranscriptSides::Both;
        return readTranscriptPage(scope, course, completaRgm(selection.rgm, reading), inputsOf(options), &rows->page,
                                  error);
      },
      [](const TranscriptRows& rows, const QDate& date) { return transcriptDocument(rows.page, date, rows.sides); });
}

}  // namespace

void registerTranscriptDocuments(print::DocumentTable& table) {
  // The eight-year and secondary transcripts read the number with LongerGivesEmpty; the
  // teacher-training and nine-year ones use FirstFive.
  table.add(entry(QStringLiteral("historico-fundamental"), QStringLiteral("Histórico do Ensino Fundamental"),
                  TranscriptCourse::EightYear, RgmReading::LongerGivesEmpty));
  table.add(entry(QStringLiteral("historico-medio"), QStringLiteral("Histórico do Ensino Médio"),
                  TranscriptCourse::Secondary, RgmReading::LongerGivesEmpty));
  table.add(entry(QStringLiteral("historico-normal"), QStringLiteral("Histórico do Curso Normal"),
                  TranscriptCourse::Normal, RgmReading::FirstFive));
  table.add(entry(QStringLiteral("historico-fundamental-9"), QStringLiteral("Histórico do Ensino Fundamental 9 anos"),
                  TranscriptCourse::NineYear, RgmReading::FirstFive));
}

}  // namespace uxa::transcripts

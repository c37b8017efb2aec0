/*
 * Builds the document-table entries for the declarations, certificates, enrolment register,
 * enrolment requests, enrolment record and medical record. Each entry pairs an id and title with
 * two lambdas. The read lambda turns the form's DocumentOptions into the arguments of the matching
 * read function, which fills a run object or sets the error. The build lambda turns that run and a
 * print date into the printable document. registerDeclarationDocuments adds all twelve entries to
 * a table, and declarationDocuments builds that table once on first use and returns the same one
 * afterwards.
 */
#include "documents/declarations.h"

#include "documents/declarationdocs.h"
#include "documents/enrolmentdocs.h"

namespace uxa::documents {

namespace print = uxa::core::print;
using print::DocumentOptions;
using print::Selection;
using uxa::core::Scope;

namespace {

// An absent key yields an invalid QVariant, whose toString is empty, so a missing text option
// reads as an empty string.
QString text(const DocumentOptions& options, const char* key) { return options.value(QLatin1String(key)).toString(); }

// The kind is captured by the read lambda, so this one builder yields the five declaration entries
// that differ only by id, title and Declaration value; an absent "anoAtual" reads as false.
print::DocumentEntry declaration(const char* id, const char* title, Declaration kind) {
  return print::makeDocument<DeclarationRun>(
      QLatin1String(id), QString::fromUtf8(title),
      [kind](const Scope& scope, const Selection& selection, const DocumentOptions& options, DeclarationRun* run,
             QString* error) {
        return readDeclarations(scope, selection, kind, options.value(QStringLiteral("anoAtual")).toBool(), run,
                                error);
      },
      [](const DeclarationRun& run, const QDate& printDate) { return declarationDocument(run, printDate); });
}

CertificateDetails certificateDetails(const DocumentOptions& options) {
  CertificateDetails d;
  // Any value but 2 selects the front page: an absent option, 1 or 3 all give page 1.
  d.page = options.value(QStringLiteral("pagina"), 1).toInt() == 2 ? 2 : 1;
  d.termo = text(options, "termo");
  d.livro = text(options, "livro");
  d.pagina = text(options, "folha");
  d.data = text(options, "dataTermo");
  d.expedido = text(options, "expedido");
  // The two issuing-body fields are set only when their keys are present; otherwise they keep the
  // value CertificateDetails is constructed with.
  if (options.contains(QStringLiteral("orgao1"))) d.orgao1 = text(options, "orgao1");
  if (options.contains(QStringLiteral("orgao2"))) d.orgao2 = text(options, "orgao2");
  d.dataLinha = text(options, "dataLinha");
  return d;
}

// Both certificate entries share the title "Certificado", so only the id and the model tell them
// apart.
print::DocumentEntry certificate(const char* id, CertificateModel model) {
  return print::makeDocument<CertificateRun>(
      QLatin1String(id), QStringLiteral("Certificado"),
      [model](const Scope& scope, const Selection& selection, const DocumentOptions& options, CertificateRun* run,
              QString* error) {
        return readCertificates(scope, selection, model, certificateDetails(options), run, error);
      },
      [](const CertificateRun& run, const QDate& printDate) { return certificateDocument(run, printDate); });
}

// Reads a boolean option; an absent key gives an invalid QVariant, whose toBool is false.
bool flag(const DocumentOptions& options, const char* key) { return options.value(QLatin1String(key)).toBool(); }

print::DocumentEntry enrolmentRegister() {
  return print::makeDocument<RegisterRun>(
      QStringLiteral("livro-matriculas"), QStringLiteral("Livro de registro de matricula"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, RegisterRun* run,
         QString* error) { return readRegister(scope, selection, flag(options, "geral"), run, error); },
      [](const RegisterRun& run, const QDate& printDate) { return registerDocument(run, printDate); });
}

print::DocumentEntry request(const char* id, RequestLayout layout) {
  return print::makeDocument<RequestRun>(
      QLatin1String(id), QStringLiteral("Requerimento de matricula"),
      [layout](const Scope& scope, const Selection& selection, const DocumentOptions& options, RequestRun* run,
               QString* error) {
        // The working school year travels as the last argument; an absent "anoLetivo" passes an
        // empty string.
        return readRequests(scope, selection, layout, flag(options, "geral"), run, error, text(options, "anoLetivo"));
      },
      [](const RequestRun& run, const QDate& printDate) { return requestDocument(run, printDate); });
}

print::DocumentEntry enrolmentRecord() {
  return print::makeDocument<RecordRun>(
      QStringLiteral("ficha-matricula"), QStringLiteral("Ficha de matricula"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, RecordRun* run,
         QString* error) { return readEnrolmentRecords(scope, selection, flag(options, "proximoAno"), run, error); },
      [](const RecordRun& run, const QDate& printDate) { return enrolmentRecordDocument(run, printDate); });
}

print::DocumentEntry medicalRecord() {
  return print::makeDocument<MedicalRun>(
      QStringLiteral("ficha-medica"), QStringLiteral("Impressão da Ficha medica"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, MedicalRun* run,
         QString* error) {
        // The page number goes to the read as given, defaulting to 1 when absent, with no mapping
        // of other values onto 1 or 2.
        return readMedicalRecords(scope, selection, options.value(QStringLiteral("pagina"), 1).toInt(), run, error);
      },
      [](const MedicalRun& run, const QDate& printDate) { return medicalRecordDocument(run, printDate); });
}

}  // namespace

// Two pairs of entries share a title ("Declaração de Frequência", "Declaração de Transferência"),
// so the forms must look entries up by id.
void registerDeclarationDocuments(print::DocumentTable& table) {
  table.add(declaration("declaracao-frequencia", "Declaração de Frequência", Declaration::Frequencia));
  table.add(declaration("declaracao-frequencia-ujo", "Declaração de Frequência", Declaration::FrequenciaUjo));
  table.add(declaration("declaracao-transferencia", "Declaração de Transferência", Declaration::Transferencia));
  table.add(
      declaration("declaracao-transferencia-ujo", "Declaração de Transferência", Declaration::TransferenciaUjo));
  table.add(declaration("declaracao-conclusao", "Declaração de Conclusão", Declaration::Conclusao));
  table.add(certificate("certificado", CertificateModel::Standard));
  table.add(certificate("certificado-tavro", CertificateModel::Tavro));
  table.add(enrolmentRegister());
  table.add(request("requerimento-matricula", RequestLayout::Data));
  table.add(request("requerimento-matricula-carta", RequestLayout::Letter));
  table.add(enrolmentRecord());
  table.add(medicalRecord());
}

const print::DocumentTable& declarationDocuments() {
  // The function-local static is initialised once, on the first call, and C++ makes that
  // initialisation safe when calls race; later calls return the same table.
  static const print::DocumentTable table = [] {
    print::DocumentTable t;
    registerDeclarationDocuments(t);
    return t;
  }();
  return table;
}

}  // namespace uxa::documents

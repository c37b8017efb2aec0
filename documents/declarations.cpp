#include "documents/declarations.h"

#include "documents/declarationdocs.h"

namespace uxa::documents {

namespace print = uxa::core::print;
using print::DocumentOptions;
using print::Selection;
using uxa::core::Scope;

namespace {

QString text(const DocumentOptions& options, const char* key) { return options.value(QLatin1String(key)).toString(); }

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
  d.page = options.value(QStringLiteral("pagina"), 1).toInt() == 2 ? 2 : 1;
  d.termo = text(options, "termo");
  d.livro = text(options, "livro");
  d.pagina = text(options, "folha");
  d.data = text(options, "dataTermo");
  d.expedido = text(options, "expedido");
  if (options.contains(QStringLiteral("orgao1"))) d.orgao1 = text(options, "orgao1");
  if (options.contains(QStringLiteral("orgao2"))) d.orgao2 = text(options, "orgao2");
  d.dataLinha = text(options, "dataLinha");
  return d;
}

print::DocumentEntry certificate(const char* id, CertificateModel model) {
  return print::makeDocument<CertificateRun>(
      QLatin1String(id), QStringLiteral("Certificado"),
      [model](const Scope& scope, const Selection& selection, const DocumentOptions& options, CertificateRun* run,
              QString* error) {
        return readCertificates(scope, selection, model, certificateDetails(options), run, error);
      },
      [](const CertificateRun& run, const QDate& printDate) { return certificateDocument(run, printDate); });
}

}  // namespace

void registerDeclarationDocuments(print::DocumentTable& table) {
  table.add(declaration("declaracao-frequencia", "Declaração de Frequência", Declaration::Frequencia));
  table.add(declaration("declaracao-frequencia-ujo", "Declaração de Frequência", Declaration::FrequenciaUjo));
  table.add(declaration("declaracao-transferencia", "Declaração de Transferência", Declaration::Transferencia));
  table.add(
      declaration("declaracao-transferencia-ujo", "Declaração de Transferência", Declaration::TransferenciaUjo));
  table.add(declaration("declaracao-conclusao", "Declaração de Conclusão", Declaration::Conclusao));
  table.add(certificate("certificado", CertificateModel::Standard));
  table.add(certificate("certificado-tavro", CertificateModel::Tavro));
}

const print::DocumentTable& declarationDocuments() {
  static const print::DocumentTable table = [] {
    print::DocumentTable t;
    registerDeclarationDocuments(t);
    return t;
  }();
  return table;
}

}  // namespace uxa::documents

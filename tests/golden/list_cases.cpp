// The lists and label layouts: their rows of the golden pages.
#include "tests/golden/goldencases.h"

namespace uxa::golden {

namespace {

// Inserts each literal pair into a fresh DocumentOptions, turning the key into a QString, so a
// case row can give its options inline as {"key", value} pairs.
DocumentOptions options(std::initializer_list<std::pair<const char*, QVariant>> values) {
  DocumentOptions o;
  for (const auto& v : values) o.insert(QLatin1String(v.first), v.second);
  return o;
}

// A selection with no série or turma, only the bimester (empty by default), for the lists and
// label sheets that run over the whole year.
Selection wholeYear(const char* bimestre = "") { return bimesterOnly(bimestre); }

}  // namespace

// Each row gives the case name, the document id the registry runs, the school year, the selection
// and, where needed, the options the list window would set. A Selection from classOf with a third
// argument also fixes the bimester, as in the diary, cards, attendance and grade-check rows.
std::vector<GoldenCase> listCases() {
  // The class roll appears twice: once in 2026 with every optional column on and the RG column
  // titled, and once in 2025 over the série 1C with no turma.
  return {
      // The class roll with every column the window can switch on, and as it opens.
      {"list-class-roll", "lista-classe", "2026", classOf("1S", "A"),
       options({{"nascimento", true}, {"matricula", true}, {"cpf", true}, {"rgra", "RG"}})},
      {"list-class-roll-serie", "lista-classe", "2025", serieOf("1C", "")},
      {"list-curriculum", "lista-grade-curricular", "2026", classOf("1S", "A")},
      {"list-transferred", "lista-transferidos", "2025", wholeYear()},
      {"list-diary", "lista-diario-provisorio", "2026", classOf("J2", "A", "2")},
      {"list-squared", "lista-quadriculada", "2026", classOf("1S", "A")},
      {"list-signatures", "lista-assinatura-responsaveis", "2026", classOf("1S", "A")},
      {"list-provisional", "lista-provisoria", "2026", classOf("2S", "A")},
      {"list-lauda", "lista-lauda", "2026", classOf("1C", "A")},
      {"list-summary", "lista-resumo", "2026", wholeYear()},
      {"list-cards", "lista-targetas", "2026", classOf("2S", "A", "3"), options({{"disciplina", "000"}})},
      {"list-phones", "lista-telefones", "2026", classOf("1S", "A")},
      {"list-new-pupils", "lista-alunos-novos", "2026", wholeYear()},
      {"list-bimester-means", "lista-medias-bimestrais", "2025", classOf("1S", "A")},
      {"list-siblings", "lista-irmaos", "2026", wholeYear()},
      {"list-documents", "lista-solicitacao-documentos", "2026", classOf("1S", "A"),
       options({{"fichaMatricula", true},
                {"certidaoNascimento", true},
                {"fotos", true},
                {"historicoFundamental", 1},
                {"comunicado", "7"},
                {"entrega", "15/12/2026"}})},
      {"list-attendance", "lista-percentual-frequencia", "2025", classOf("1S", "A", "1")},
      {"list-grade-check", "lista-conferencia-notas", "2025", classOf("1S", "A", "4")},
      {"list-subjects", "lista-disciplinas", "2026", wholeYear()},
      {"list-teachers", "lista-professores", "2026", wholeYear()},
      {"list-emails", "lista-email", "2026", classOf("1S", "A")},
      {"list-birthdays", "lista-aniversario", "2026", wholeYear(), options({{"mes", "03"}})},
      {"list-parents", "lista-pais", "2026", classOf("1S", "A"), options({{"pais", "3"}})},
      // The label sheets: two sheets of the Letter stock, one of stock 6187.
      {"labels-guardians", "etiqueta-responsaveis", "2026", wholeYear()},
      {"labels-pupils", "etiqueta-aluno", "2026", wholeYear()},
      {"labels-pupils-6187", "etiqueta-aluno-6187", "2026", wholeYear()},
  };
}

}  // namespace uxa::golden

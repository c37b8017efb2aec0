#include "documents/declarationtexts.h"

#include "core/courses.h"
#include "core/print/texttemplate.h"
#include "core/school/calendar.h"
#include "core/textroutines.h"

namespace uxa::documents {

namespace {

bool inCodes(const QString& code, std::initializer_list<const char*> codes) {
  for (const char* c : codes)
    if (code == QLatin1String(c)) return true;
  return false;
}

// "1S".."9S": the primary course, eight and nine years.
bool primary(const QString& code) {
  return code.size() == 2 && code.at(1) == QLatin1Char('S') && code.at(0) >= QLatin1Char('1') &&
         code.at(0) <= QLatin1Char('9');
}
// "1C".."3C": the secondary course.
bool secondary(const QString& code) {
  return code.size() == 2 && code.at(1) == QLatin1Char('C') && code.at(0) >= QLatin1Char('1') &&
         code.at(0) <= QLatin1Char('3');
}

// The paragraph indents the declarations' texts begin with.
const QString kIndent = QStringLiteral("                       ");
const QString kShortIndent = QStringLiteral("          ");

}  // namespace

// --- date lines ----------------------------------------------------------------

QString declarationDateLine(const QString& city, const QDate& date) {
  QString line = uxa::core::placeLine(city, date, uxa::core::LetterCase::Lower);  // "São Paulo, 5 de março de 2008"
  const int of = line.indexOf(QStringLiteral(" de "), line.indexOf(QString::number(date.day())));
  if (of >= 0) line.replace(of, 4, QStringLiteral(" de  "));
  return line;
}

QString blankDateLine(const QString& city) { return uxa::core::blankPlaceLine(city); }

// --- the unit's séries ---------------------------------------------------------------

SerieEntry SerieTable::find(const QString& code) const {
  for (const SerieEntry& e : entries_)
    if (e.code == code) return e;
  return SerieEntry();
}

SerieEntry SerieTable::next(const QString& code) const {
  QList<uxa::core::UnitSerie> order;
  for (const SerieEntry& e : entries_) order.append({e.code, e.seq});
  return find(uxa::core::nextInUnitOrder(order, code));
}

int SerieTable::order(const QString& code) const {
  for (int i = 0; i < entries_.size(); ++i)
    if (entries_.at(i).code == code) return i;
  return entries_.size();
}

// --- declarations ------------------------------------------------------------------------

bool isTransfer(Declaration kind) {
  return kind == Declaration::Transferencia || kind == Declaration::TransferenciaUjo;
}

SerieEntry declarationSerie(Declaration kind, const SerieTable& series, const QString& serie, bool anoAtual) {
  if (isTransfer(kind) && !anoAtual) {
    const SerieEntry next = series.next(serie);
    if (next.known()) return next;
  }
  return series.find(serie);
}

QString seriePhrase(Declaration kind, const SerieEntry& named, const QString& code, bool anoAtual) {
  switch (kind) {
    case Declaration::Frequencia:
      if (primary(code)) return QStringLiteral("o ") + named.name9.left(6);
      if (secondary(code)) return QStringLiteral("a ") + named.name.left(8);
      return QStringLiteral("o ") + named.name9;
    case Declaration::Conclusao:
      if (primary(code)) return QStringLiteral("no ") + named.name9.left(6);
      if (secondary(code)) return QStringLiteral("na ") + named.name.left(8);
      return QStringLiteral("no ") + named.name9;
    case Declaration::Transferencia:
      if (primary(code)) return QStringLiteral("no ") + named.name9.left(6);
      if (secondary(code)) return QStringLiteral("na ") + named.name.left(8);
      return anoAtual ? named.name9 : QStringLiteral("no ") + named.name9;
    case Declaration::FrequenciaUjo:
    case Declaration::TransferenciaUjo:
      return named.name;
  }
  return QString();
}

QString courseWords(Declaration kind, const QString& code) {
  switch (kind) {
    case Declaration::Frequencia:
      if (inCodes(code, {"M1", "J1", "J2", "N4", "N5", "MT"})) return QStringLiteral(" da EDUCAÇÃO INFANTIL");
      if (primary(code)) return QStringLiteral(" do Ensino Fundamental");
      if (secondary(code)) return QStringLiteral(" do Ensino Médio");
      break;
    case Declaration::Conclusao:
      if (inCodes(code, {"M1", "J1", "J2", "N2", "N3", "N4", "N5", "MT"}))
        return QStringLiteral("da Educação Infsntil");
      if (primary(code)) return QStringLiteral("do Ensino Fundamental");
      if (secondary(code)) return QStringLiteral("do Ensino Médio");
      break;
    case Declaration::Transferencia:
      if (inCodes(code, {"M1", "J1", "J2"})) return QStringLiteral(" da Educação Infantil.");
      if (primary(code)) return QStringLiteral(" do Ensino Fundamental.");
      if (secondary(code)) return QStringLiteral(" do Ensino Médio.");
      break;
    case Declaration::FrequenciaUjo:
      if (inCodes(code, {"N1", "N2", "N3", "N4", "N5", "MT"})) return QStringLiteral("Educação Infantil");
      if (primary(code)) return QStringLiteral("Ensino Fundamental");
      if (secondary(code)) return QStringLiteral("Ensino Médio");
      if (inCodes(code, {"1M", "2M", "3M", "3E", "4E", "4M"})) return QStringLiteral("Curso Normal");
      break;
    case Declaration::TransferenciaUjo:
      if (inCodes(code, {"N1", "N2", "N3"})) return QStringLiteral("EDUCAÇÃO INFANTIL.");
      if (primary(code)) return QStringLiteral("Ensino Fundamental.");
      if (secondary(code)) return QStringLiteral("Ensino Médio.");
      break;
  }
  return QString();
}

QStringList declarationText(Declaration kind, const DeclarationPupil& pupil, const SerieTable& series,
                            bool anoAtual, const QString& year) {
  const SerieEntry named = declarationSerie(kind, series, pupil.serie, anoAtual);
  // The transfers name the série by the row they print; the others by the pupil's code.
  const QString code = isTransfer(kind) ? named.code : pupil.serie;
  const QString phrase = seriePhrase(kind, named, code, anoAtual);
  const QString course = courseWords(kind, code);
  // A pupil without an identity number is named without the clause.
  const QString who = pupil.rg.trimmed().isEmpty() ? pupil.nome : pupil.nome + QStringLiteral(", R.G. ") + pupil.rg;
  switch (kind) {
    case Declaration::Frequencia:
      return {kIndent + QStringLiteral("Declaramos,  a pedido e para  os devidos   fins, que ") + who + QStringLiteral(" ") +
              QStringLiteral("é aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino e está cursando, "
                             "até a presente data, ") +
              phrase + course + QStringLiteral(".")};
    case Declaration::FrequenciaUjo:
      return {kIndent + QStringLiteral("Declaro,  a pedido e para  os devidos   fins, que ") + who + QStringLiteral(" ") +
              QStringLiteral("é aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino e está "
                             "freqüentando, até a presente data, a ") +
              named.name + QStringLiteral(" do ") + course + QStringLiteral(".")};
    case Declaration::Conclusao:
      return {QStringLiteral("Declaro, para os devidos fins, que ") + who + QStringLiteral(" ") +
                  QStringLiteral("foi aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino ") + phrase +
                  QStringLiteral(" no Curso ") + course + QStringLiteral("."),
              QStringLiteral("Informamos, ainda, que o(a) aluno(a) concluiu o referido curso em 20/12/") + year +
                  QStringLiteral(" e que seu ") +
                  QStringLiteral("certificado sera expedido no prazo de 30 a 40 dias a contar desta data.")};
    case Declaration::Transferencia:
      return {kIndent +
                  QStringLiteral("Declaramos   para   fins   escolares,  que   deu   entrada neste estabelecimento de "
                                 "ensino pedido para transferência do(a) aluno(a) ") +
                  who + QStringLiteral("."),
              kIndent + QStringLiteral("O(A) Aluno(a) tem direito a matricular-se ") + phrase + course,
              kIndent + QStringLiteral("Seus documentos serão entregues, dentro prazo máximo de 60 dias desta data."),
              kShortIndent +
                  QStringLiteral("Por ser verdade, firmamos a presente para que produza os fins e efeitos de direito.")};
    case Declaration::TransferenciaUjo:
      return {kIndent + QStringLiteral("Declaro,  para   fins   escolares,  que   deu   entrada, nesta  data, na "),
              kShortIndent +
                  QStringLiteral("Secretaria    deste    Colégio,   um    pedido   de    transferência    do(a)   aluno(a)"),
              kShortIndent + who + QStringLiteral("."),
              kIndent + QStringLiteral("O(A) Aluno(a) tem direito a matricular-se na ") + phrase + QStringLiteral(" do ") +
                  course,
              kIndent + QStringLiteral("Sua documentação será entregue no prazo de 60 dias, a contar desta data,"),
              kShortIndent + QStringLiteral("servindo a presente como documento para inscrição condicional à matricula.")};
  }
  return {};
}

QString declarationTitle(Declaration kind) {
  switch (kind) {
    case Declaration::Frequencia: return QStringLiteral("Declaração de Frequência");
    case Declaration::FrequenciaUjo: return QStringLiteral("DECLARAÇÃO DE FREQÜÊNCIA");
    case Declaration::Transferencia: return QStringLiteral("Declaração de Transferência");
    case Declaration::TransferenciaUjo: return QStringLiteral("DECLARAÇÃO DE TRANSFERÊNCIA");
    case Declaration::Conclusao: return QStringLiteral("Declaração de Conclusão");
  }
  return QString();
}

// --- certificate --------------------------------------------------------------------------

CertificatePage certificatePage(const QString& serie) {
  if (serie == QLatin1String("8S")) return CertificatePage::Fundamental;
  if (serie == QLatin1String("3C")) return CertificatePage::Medio;
  return CertificatePage::None;
}

namespace {

QString filled(const char* text, const CertificateFields& f) {
  return uxa::core::print::fillTemplate(QString::fromUtf8(text), {{QStringLiteral("ESCOLA"), f.escola},
                                                                  {QStringLiteral("NOME"), f.nome},
                                                                  {QStringLiteral("RG"), f.rg},
                                                                  {QStringLiteral("EXPEDIDO"), f.expedido},
                                                                  {QStringLiteral("ORGAO1"), f.orgao1},
                                                                  {QStringLiteral("ORGAO2"), f.orgao2},
                                                                  {QStringLiteral("NATURAL"), f.natural},
                                                                  {QStringLiteral("NASCIMENTO"), f.nascimento},
                                                                  {QStringLiteral("ANO"), f.ano}});
}

}  // namespace

QString certificateFundamentalText(const CertificateFields& f) {
  return filled(
      "Certificamos que {NOME}, Portador do R.G. {RG}, expedido em {EXPEDIDO} pelo orgão emissor {ORGAO1} do "
      "{ORGAO2}, natural de {NATURAL}, nascido em {NASCIMENTO},  tendo   em   vista  os  resultados obtidos na 8ª "
      "série, concluiu o Curso do Ensino Fundamental, no ano de {ANO}, nos termos da Lei Federal nº 9394/1996.",
      f);
}

QString certificateMedioText(const CertificateFields& f) {
  return filled(
      "A Direção de {ESCOLA} certifica que {NOME}, Portador do RG {RG}, pelo orgão emissor {ORGAO1} do {ORGAO2}, "
      "natural de {NATURAL}, nascido em {NASCIMENTO}, tendo em vista os resultados obtidos no 3º ano, concluiu o "
      "Curso do Ensino Médio, no ano de {ANO}, de acordo  com o  inciso VII, do  artigo 24  da Lei  9394 de  20 de  "
      "dezembro de 1996  e o disposto no Regimento Escolar, estando apto ao prosseguimento de estudos em nível "
      "superior.",
      f);
}

QString certificateMedioTavroText(const CertificateFields& f) {
  return filled(
      "A Diretora de {ESCOLA} certifica que {NOME}, portador do RG {RG}, natural de {NATURAL} ,nascido em "
      "{NASCIMENTO}, tendo em vista os resultados obtidos no 3º ano, concluiu o Curso do Ensino Médio, no ano de "
      "{ANO},  de  acordo com o inciso VII, do  artigo 24  da Lei  9394 de  20 de  dezembro de 1996  e  o disposto "
      "no Regimento Escolar,  estando  apto ao prosseguimento de estudos em nível superior.",
      f);
}

QString certificateTermo(const QString& termo, const QString& livro, const QString& pagina, const QString& data) {
  // The note names the page before the book, as the books are kept.
  return QStringLiteral("Certificado expedido conforme termo nº ") + termo + QStringLiteral(", lavrado à página nº ") +
         pagina + QStringLiteral(", do livro nº ") + livro + QStringLiteral(", em ") + data;
}

QString certificateDateLine(const QString& typed, const QString& city, const QDate& date) {
  return typed.trimmed().isEmpty() ? uxa::core::dataExtenso(city, date) : typed;
}

// --- enrolment register -------------------------------------------------------------------

bool registerListsSerie(const QString& serie) {
  return inCodes(serie, {"JD", "P1", "P2", "P3"}) || primary(serie) || secondary(serie);
}

QString registerCourse(const QString& serie) {
  if (inCodes(serie, {"JD", "P1", "P2", "P3"})) return QStringLiteral("EDUCAÇÃO INFANTIL");
  if (primary(serie)) return QStringLiteral("ENSINO FUNDAMENTAL");
  if (secondary(serie)) return QStringLiteral("ENSINO MÉDIO");
  return QString();
}

QString registerSerie(const QString& serie, const QString& turma) {
  if (serie == QLatin1String("JD")) return QStringLiteral("JARDIM  I ") + turma;
  if (serie == QLatin1String("P1")) return QStringLiteral("PRÉ I ") + turma;
  if (serie == QLatin1String("P2")) return QStringLiteral("PRÉ II ") + turma;
  if (serie == QLatin1String("P3")) return QStringLiteral("PRÉ III ") + turma;
  if (primary(serie)) return serie.left(1) + QStringLiteral("º ") + turma;
  if (secondary(serie)) return serie.left(1) + QStringLiteral("º");
  return QString();
}

QString periodWord(const QString& period) {
  if (period == QLatin1String("M")) return QStringLiteral("MATUTINO");
  if (period == QLatin1String("V")) return QStringLiteral("VESPERTINO");
  if (period == QLatin1String("N")) return QStringLiteral("NOTURNO");
  return QString();
}

QString registerFather(const QString& stored) {
  return stored.toUpper() == QLatin1String("P") ? QString() : stored;
}

// --- enrolment requests -----------------------------------------------------------------------

QString requestCourse(const QString& code) {
  if (inCodes(code, {"JD", "P1", "P2", "P3"})) return QStringLiteral("Educação Infantil");
  return uxa::core::courseText(code, uxa::core::CourseStyle::Request);
}

QString requestRefusal(const SerieTable& series, const QString& serie) {
  const SerieEntry next = series.next(serie);
  if (!next.known())
    return QStringLiteral("Não há série seguinte à série %1 na unidade: o requerimento de matrícula não é impresso.")
        .arg(serie);
  if (next.name.trimmed().isEmpty() || requestCourse(next.code).isEmpty())
    return QStringLiteral("A série %1, seguinte à série %2, não tem descrição ou curso: o requerimento de matrícula "
                          "não é impresso.")
        .arg(next.code, serie);
  return QString();
}

QString requestText(const SerieTable& series, const QString& serie) {
  const SerieEntry next = series.next(serie);
  return QStringLiteral("Abaixo assinado, venho requerer a V.Sa. se digne mandar matricular o (a) aluno (a) na ") +
         next.name.left(10) + QStringLiteral(". ") + QStringLiteral("Do curso ") + requestCourse(next.code) +
         QStringLiteral(" deste estabelecimento de ensino, estando em pleno acordo ") +
         QStringLiteral("com os termos do Regimento Escolar, bem como ciente da responsabilidade financeira no que "
                        "diz às ") +
         QStringLiteral("despesas decorrentes da anuidade escolar.");
}

// --- enrolment record ---------------------------------------------------------------------------

namespace {

struct RecordSerie {
  const char* code;
  const char* name;
};

const QList<RecordSerie>& recordTable(RecordTable table) {
  static const QList<RecordSerie> eight = {
      {"MM", "MINI MATERNAL"}, {"M1", "MATERNAL 1"}, {"M2", "MATERNAL 2"}, {"JD", "JARDIM"},   {"PR", "PRÉ"},
      {"1S", "1ª SERIE"},      {"2S", "2ª SERIE"},   {"3S", "3ª SERIE"},   {"4S", "4ª SERIE"}, {"5S", "5ª SERIE"},
      {"6S", "6ª SERIE"},      {"7S", "7ª SERIE"},   {"8S", "8ª SERIE"},   {"1C", "1ª SERIE"}, {"2C", "2ª SERIE"},
      {"3C", "3ª SERIE"}};
  static const QList<RecordSerie> nine = {
      {"MM", "MINI MATERNAL"}, {"M1", "MATERNAL 1"}, {"M2", "MATERNAL 2"}, {"JD", "JARDIM"},   {"PR", "PRÉ"},
      {"1S", "1º ANO"},        {"2S", "2º ANO"},     {"3S", "3º ANO"},     {"4S", "4º ANO"},   {"5S", "5º ANO"},
      {"6S", "6º ANO"},        {"7S", "7º ANO"},     {"8S", "8º ANO"},     {"9S", "9º ANO"},   {"1C", "1ª SERIE"},
      {"2C", "2ª SERIE"},      {"3C", "3ª SERIE"}};
  return table == RecordTable::NineYears ? nine : eight;
}

}  // namespace

QString proximaSerie(const QString& serie, RecordTable table, RecordKind kind) {
  const QList<RecordSerie>& rows = recordTable(table);
  // The first sixteen entries are searched; the last série has none after it.
  for (int i = 0; i < 16 && i + 1 < rows.size(); ++i) {
    if (serie != QLatin1String(rows.at(i).code) || serie == QLatin1String("3C")) continue;
    const RecordSerie& next = rows.at(i + 1);
    return QString::fromUtf8(kind == RecordKind::Code ? next.code : next.name);
  }
  return serie;
}

QString cursoDaSerie(const QString& serie) {
  if (secondary(serie)) return QStringLiteral("Ens. Médio");
  if (primary(serie)) return QStringLiteral("Ens. Fundamental");
  return QStringLiteral("E.I.");
}

QString colourWord(const QString& code) {
  static const char* const words[] = {"Branca", "Preto", "Indigena", "Parda", "Amarela", "Indefinida "};
  bool ok = false;
  const int n = code.toInt(&ok);
  return ok && code.size() == 1 && n >= 1 && n <= 6 ? QString::fromUtf8(words[n - 1]) : QString();
}

QString recordPeriod(const QString& period) {
  if (period == QLatin1String("V")) return QStringLiteral("Vespertino");
  if (period == QLatin1String("N")) return QStringLiteral("Noturno");
  return QStringLiteral("Matutino");
}

GuardianLines financialGuardian(const QString& who, const QHash<QString, QString>& family) {
  GuardianLines g;
  const auto v = [&](const char* column) { return family.value(QLatin1String(column)); };
  if (who == QLatin1String("P")) {
    g = {v("RESNOMPAI"), v("RESPROPAI"), v("RESEMPPAI"), v("RESPAIRG"), v("RESCPF"), v("RESEMAIL")};
  } else if (who == QLatin1String("M")) {
    g = {v("RESNOMMAE"), v("RESPROMAE"), v("RESEMPMAE"), v("RESMAERG"), v("RESCPF"), v("RESEMAIL")};
  } else if (who == QLatin1String("T")) {
    g.nome = v("RESNOMTER");
    g.cpf = v("RESCPF");
    g.email = v("RESEMAIL");
  }
  return g;
}

}  // namespace uxa::documents

/*
 * Tests the text builders for declarations, certificates, enrolment requests, registers and
 * records, which turn a unit's séries and a pupil's fields into fixed Portuguese wording. Many
 * tests build a uxa::core::SchoolSeries, either with unitSeries() or with an inline lambda. They
 * pass it, together with a DeclarationPupil from pupil(), to free functions in uxa::documents,
 * then compare the result whole or through contains, startsWith and endsWith. Table-driven tests
 * stream each row's name into its expectations or set it as a SCOPED_TRACE, so a failure names its
 * row. The last test renders whole runs to check that page values do not carry over from one pupil
 * to the next.
 */
#include <gtest/gtest.h>

#include "documents/declarationdocs.h"
#include "documents/declarationtexts.h"
#include "documents/enrolmentdocs.h"
#include "tests/support/printers.h"

namespace docs = uxa::documents;
using docs::Declaration;

namespace {

// The séries of a unit as the demo school registers them, with gaps in the
// numbering (2S, 3S, 7S and 9S missing, 1M after a gap), 1M the last.
uxa::core::SchoolSeries unitSeries() {
  // Rows are added in table order, but the seq field, not insertion order, is what later tests
  // rely on to find the next série.
  uxa::core::SchoolSeries t;
  // Each row gives a code, the name and name9 texts that different declarations print, and a seq.
  // The seq gaps (9 and 10, 14, 19) line up with the codes the unit lacks, so the tests can check
  // that ordering skips them.
  const struct {
    const char *code, *name, *name9;
    int seq;
  } rows[] = {{"J2", "JARDIM II", "JARDIM II", 7},     {"1S", "1ª SÉRIE", "1º ANO", 8},
              {"4S", "4ª SÉRIE", "4º ANO", 11},        {"5S", "5ª SÉRIE", "5º ANO", 12},
              {"6S", "6ª SÉRIE", "6º ANO", 13},        {"8S", "8ª SÉRIE", "8º ANO", 15},
              {"1C", "1ª SÉRIE EM", "1ª SÉRIE EM", 16}, {"2C", "2ª SÉRIE EM", "2ª SÉRIE EM", 17},
              {"3C", "3ª SÉRIE EM", "3ª SÉRIE EM", 18}, {"1M", "1º NORMAL", "1º ANO NORMAL", 20}};
  // fromUtf8 is needed because the names hold accented letters; the codes are plain ASCII but are
  // converted the same way for uniformity.
  for (const auto& r : rows)
    t.add({QString::fromUtf8(r.code), QString::fromUtf8(r.name), QString::fromUtf8(r.name9), r.seq});
  return t;
}

// Only the série varies between pupils. The second value is the identity number printed after ",
// R.G. ", which the identity-number test overwrites through p.rg. The codes are ASCII, so
// QLatin1String is enough for them.
docs::DeclarationPupil pupil(const char* serie) {
  return {QStringLiteral("ANA LIMA"), QStringLiteral("12.345.678-9"), QStringLiteral("RA1"), QLatin1String(serie),
          QStringLiteral("A")};
}

}  // namespace

// The city is recased ("SÃO PAULO" becomes "São Paulo"), the day is unpadded, the month is
// lower-case, and two spaces follow the first "de". Any change to that spacing breaks these
// expectations.
TEST(DeclarationTexts, DateLineSpellsTheMonthInSmallLetters) {
  EXPECT_EQ(docs::declarationDateLine(QStringLiteral("SÃO PAULO"), QDate(2008, 3, 5)), QStringLiteral("São Paulo, 5 de  março de 2008"));
  EXPECT_EQ(docs::declarationDateLine(QStringLiteral("SÃO PAULO"), QDate(2026, 12, 31)), QStringLiteral("São Paulo, 31 de  dezembro de 2026"));
  // A null QDate gives an empty line rather than a partial one.
  EXPECT_EQ(docs::declarationDateLine(QStringLiteral("SÃO PAULO"), QDate()), QString());
  EXPECT_EQ(docs::declarationDateLine(QStringLiteral("CAMPINAS"), QDate(2008, 3, 5)), QStringLiteral("Campinas, 5 de  março de 2008"));
  // The blank form keeps the city exactly as passed, in capitals, and fills the day, month and
  // year with underscore runs.
  EXPECT_EQ(docs::blankDateLine(QStringLiteral("CAMPINAS")), QStringLiteral("CAMPINAS, ___ DE ____________________ DE _______"));
  // With no override, the certificate line is all upper-case, month included, unlike the
  // declaration line above.
  EXPECT_EQ(docs::certificateDateLine(QString(), QStringLiteral("SÃO PAULO"), QDate(2008, 3, 5)), QStringLiteral("SÃO PAULO, 5 DE MARÇO DE 2008"));
  // An override made only of spaces counts as absent, so the generated line is used.
  EXPECT_EQ(docs::certificateDateLine(QStringLiteral("  "), QStringLiteral("SÃO PAULO"), QDate(2008, 3, 5)),
            QStringLiteral("SÃO PAULO, 5 DE MARÇO DE 2008"));
  // A non-blank override is returned unchanged, even though it disagrees with the city and date
  // also passed.
  EXPECT_EQ(docs::certificateDateLine(QStringLiteral("Santos, 1 de julho"), QStringLiteral("SÃO PAULO"), QDate(2008, 3, 5)),
            QStringLiteral("Santos, 1 de julho"));
}

// next() follows seq order, not the digit in the code. For example, 1S (seq 8) goes to 4S (seq 11)
// because seq 9 and 10 are absent.
TEST(DeclarationTexts, NextSerieIsTheOneThatFollowsInTheUnitsOrder) {
  const uxa::core::SchoolSeries t = unitSeries();
  struct Case {
    const char *name, *code, *next;
  };
  // 3C (seq 18) returns nothing even though 1M (seq 20) follows it in seq, so next() does not
  // cross from the secondary course into teacher training. It does cross from 8S into 1C.
  const Case cases[] = {
      {"within primary", "5S", "6S"},
      {"primary to secondary", "8S", "1C"},
      {"consecutive after a gap", "4S", "5S"},
      {"across a gap of two", "1S", "4S"},
      {"across a gap of one", "6S", "8S"},
      {"the secondary course's last, teacher training after it", "3C", ""},
      {"the unit's last série", "1M", ""},
      {"a série the unit lacks", "9S", ""},
  };
  // Only .code is compared: a série with no successor, or one the unit lacks, yields an entry
  // whose code is empty rather than an error.
  for (const Case& c : cases) EXPECT_EQ(t.next(QLatin1String(c.code)).code, QLatin1String(c.next)) << c.name;
}

// The second line of a transfer and the attendance's one line, for pupils of each course.
TEST(DeclarationTexts, NameTheSerieAndCourseOfEachDeclaration) {
  const uxa::core::SchoolSeries t = unitSeries();
  struct Case {
    const char* name;
    Declaration kind;
    const char* serie;
    // When true, the transfer names the pupil's own série instead of the next one (5S gives 5º
    // ANO, not 6º ANO).
    bool anoAtual;
    // Index into the returned list: the série line is at 1 for Transferencia, 3 for
    // TransferenciaUjo and 0 for both attendance kinds.
    int line;
    const char* expected;
  };
  // Each checked line is expected to start with 23 spaces of indent added by declarationText.
  const QString indent(23, QLatin1Char(' '));
  // The expected wordings show that Transferencia and Frequencia print name9 (6S becomes 6º ANO),
  // while the Ujo kinds print name (1M becomes 1º NORMAL). A série with no successor (1M, 3C)
  // names its own série, and a série the unit lacks leaves the line ending at "no ". Infant school
  // words are mixed case in the plain transfer and capitals in the Ujo transfer and in attendance.
  const Case cases[] = {
      {"transfer names the next série", Declaration::Transferencia, "5S", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se no 6º ANO do Ensino Fundamental."},
      {"transfer from the primary to the secondary course", Declaration::Transferencia, "8S", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se na 1ª SÉRIE do Ensino Médio."},
      {"transfer in the current year", Declaration::Transferencia, "5S", true, 1,
       "O(A) Aluno(a) tem direito a matricular-se no 5º ANO do Ensino Fundamental."},
      {"transfer across a gap in the numbering", Declaration::Transferencia, "1S", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se no 4º ANO do Ensino Fundamental."},
      {"transfer from the unit's last série names its own", Declaration::Transferencia, "1M", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se no 1º ANO NORMAL do Curso Normal."},
      {"transfer from the secondary course's last série names its own", Declaration::Transferencia, "3C", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se na 3ª SÉRIE do Ensino Médio."},
      {"Ujo transfer from the secondary course's last série", Declaration::TransferenciaUjo, "3C", false, 3,
       "O(A) Aluno(a) tem direito a matricular-se na 3ª SÉRIE EM do Ensino Médio."},
      {"transfer from infant school", Declaration::Transferencia, "J2", true, 1,
       "O(A) Aluno(a) tem direito a matricular-se no JARDIM II da Educação Infantil."},
      {"teacher training in the current year", Declaration::Transferencia, "1M", true, 1,
       "O(A) Aluno(a) tem direito a matricular-se no 1º ANO NORMAL do Curso Normal."},
      {"Ujo transfer, teacher training", Declaration::TransferenciaUjo, "1M", false, 3,
       "O(A) Aluno(a) tem direito a matricular-se no 1º NORMAL do Curso Normal."},
      {"transfer of a série the unit lacks", Declaration::Transferencia, "9S", false, 1,
       "O(A) Aluno(a) tem direito a matricular-se no "},
      {"Ujo transfer", Declaration::TransferenciaUjo, "4S", false, 3,
       "O(A) Aluno(a) tem direito a matricular-se na 5ª SÉRIE do Ensino Fundamental."},
      {"Ujo transfer from infant school", Declaration::TransferenciaUjo, "J2", true, 3,
       "O(A) Aluno(a) tem direito a matricular-se no JARDIM II da EDUCAÇÃO INFANTIL."},
      {"attendance, primary", Declaration::Frequencia, "5S", false, 0,
       "Declaramos,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está cursando, até a presente data, o 5º ANO do Ensino "
       "Fundamental."},
      {"attendance, secondary", Declaration::Frequencia, "2C", false, 0,
       "Declaramos,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está cursando, até a presente data, a 2ª SÉRIE do Ensino "
       "Médio."},
      {"attendance, infant school", Declaration::Frequencia, "J2", false, 0,
       "Declaramos,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está cursando, até a presente data, o JARDIM II da "
       "EDUCAÇÃO INFANTIL."},
      {"attendance, teacher training", Declaration::Frequencia, "1M", false, 0,
       "Declaramos,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está cursando, até a presente data, o 1º ANO NORMAL do "
       "Curso Normal."},
      {"Ujo attendance, teacher training", Declaration::FrequenciaUjo, "1M", false, 0,
       "Declaro,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está freqüentando, até a presente data, o 1º NORMAL do "
       "Curso Normal."},
      {"Ujo attendance, primary", Declaration::FrequenciaUjo, "8S", false, 0,
       "Declaro,  a pedido e para  os devidos   fins, que ANA LIMA, R.G. 12.345.678-9 é aluno(a) regularmente "
       "matriculado(a) neste Estabelecimento de Ensino e está freqüentando, até a presente data, a 8ª SÉRIE do "
       "Ensino Fundamental."},
  };
  // ASSERT_GT returns from the whole test, so a too-short list stops the remaining cases as well
  // as the current one. That is preferred to calling at() out of range.
  for (const Case& c : cases) {
    // The year string is passed for every kind, although these lines do not show it.
    const QStringList lines = docs::declarationText(c.kind, pupil(c.serie), t, c.anoAtual, QStringLiteral("2008"));
    ASSERT_GT(lines.size(), c.line) << c.name;
    EXPECT_EQ(lines.at(c.line), indent + QString::fromUtf8(c.expected)) << c.name;
  }
}

// The conclusion is checked without the 23-space indent, and it must have exactly two lines.
TEST(DeclarationTexts, ConclusionGivesTheSchoolYearsLastDay) {
  const QStringList lines =
      docs::declarationText(Declaration::Conclusao, pupil("8S"), unitSeries(), false, QStringLiteral("2008"));
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines.at(0),
            QStringLiteral("Declaro, para os devidos fins, que ANA LIMA, R.G. 12.345.678-9 foi aluno(a) regularmente "
                           "matriculado(a) neste Estabelecimento de Ensino no 8º ANO no Curso do Ensino Fundamental."));
  // The date 20/12/2008 takes its year from the "2008" argument.
  EXPECT_EQ(lines.at(1), QStringLiteral("Informamos, ainda, que o(a) aluno(a) concluiu o referido curso em 20/12/2008 e "
                                        "que seu certificado será expedido no prazo de 30 a 40 dias a contar desta data."));
  // The infant school's words, spelt right.
  EXPECT_EQ(docs::courseWords(Declaration::Conclusao, QStringLiteral("N3")), QStringLiteral("da Educação Infantil"));
}

// A pupil without an identity number is named without the ", R.G. " clause,
// in every declaration; one with it keeps the clause.
TEST(DeclarationTexts, APupilWithoutIdentityNumberIsNamedWithoutTheClause) {
  const struct {
    const char* name;
    Declaration kind;
    const char* rg;
    int line;
    const char* expected;
  } cases[] = {
      {"attendance", Declaration::Frequencia, "", 0, "fins, que ANA LIMA é aluno(a)"},
      {"attendance, blanks only", Declaration::Frequencia, "   ", 0, "fins, que ANA LIMA é aluno(a)"},
      {"attendance, Ujo", Declaration::FrequenciaUjo, "", 0, "fins, que ANA LIMA é aluno(a)"},
      {"conclusion", Declaration::Conclusao, "", 0, "fins, que ANA LIMA foi aluno(a)"},
      {"transfer", Declaration::Transferencia, "", 0, "transferência do(a) aluno(a) ANA LIMA."},
      {"transfer, Ujo", Declaration::TransferenciaUjo, "", 2, "          ANA LIMA."},
      {"transfer with the number", Declaration::Transferencia, "12.345.678-9", 0,
       "transferência do(a) aluno(a) ANA LIMA, R.G. 12.345.678-9."},
  };
  for (const auto& c : cases) {
    // Every row uses 5S, so only the identity number and the kind vary.
    docs::DeclarationPupil p = pupil("5S");
    p.rg = QLatin1String(c.rg);
    const QStringList lines = docs::declarationText(c.kind, p, unitSeries(), false, QStringLiteral("2008"));
    ASSERT_GT(lines.size(), c.line) << c.name;
    EXPECT_TRUE(lines.at(c.line).contains(QString::fromUtf8(c.expected))) << c.name << ": " << lines.at(c.line).toStdString();
    // Trimming makes "   " count as empty. For those rows the whole text, joined, must contain no
    // "R.G." at all, not just the checked line.
    if (QByteArray(c.rg).trimmed().isEmpty()) EXPECT_FALSE(lines.join(QString()).contains(QStringLiteral("R.G."))) << c.name;
  }
}

// A code a declaration does not list gives no course words, whoever was printed before.
// A série the wording's list leaves out still names its course; only a code
// of no course has none.
TEST(DeclarationTexts, EverySerieOfACourseHasItsCourseWords) {
  const struct {
    Declaration kind;
    const char* code;
    const char* words;
  } cases[] = {
      {Declaration::Frequencia, "1M", " do Curso Normal"},
      {Declaration::Frequencia, "N1", " da EDUCAÇÃO INFANTIL"},
      {Declaration::Frequencia, "N4", " da EDUCAÇÃO INFANTIL"},
      {Declaration::Conclusao, "1M", "Normal"},
      {Declaration::Transferencia, "N4", " da Educação Infantil."},
      {Declaration::Transferencia, "9S", " do Ensino Fundamental."},
      {Declaration::TransferenciaUjo, "N4", "EDUCAÇÃO INFANTIL."},
      {Declaration::TransferenciaUjo, "N3", "EDUCAÇÃO INFANTIL."},
      {Declaration::TransferenciaUjo, "9S", "Ensino Fundamental."},
      {Declaration::FrequenciaUjo, "3E", "Curso Normal"}, {Declaration::FrequenciaUjo, "1N", "Curso Normal"},
      {Declaration::Conclusao, "", ""}, {Declaration::Transferencia, "XX", ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(docs::courseWords(c.kind, QLatin1String(c.code)), QString::fromUtf8(c.words)) << c.code;
}

TEST(DeclarationTexts, CertificateTextsFillThePupilsFields) {
  // f.serie carries the whole phrase, article included, so the text builder inserts it verbatim.
  docs::CertificateFields f;
  f.escola = QStringLiteral("COLÉGIO MODELO");
  f.nome = QStringLiteral("ANA LIMA");
  f.rg = QStringLiteral("12.345.678-9");
  f.expedido = QStringLiteral("10/01/2015");
  f.orgao1 = QStringLiteral("Secretaria de Segurança Pública");
  f.orgao2 = QStringLiteral("Estado de São Paulo");
  f.natural = QStringLiteral("SÃO PAULO");
  f.nascimento = QStringLiteral("02/03/2008");
  f.ano = QStringLiteral("2025");
  f.serie = QStringLiteral("na 8ª SÉRIE");
  // orgao1 and orgao2 are joined with " do ", and the padded spaces around "tendo em vista" are
  // part of the wording.
  EXPECT_EQ(docs::certificateFundamentalText(f),
            QStringLiteral("Certificamos que ANA LIMA, Portador do R.G. 12.345.678-9, expedido em 10/01/2015 pelo "
                           "orgão emissor Secretaria de Segurança Pública do Estado de São Paulo, natural de SÃO PAULO, "
                           "nascido em 02/03/2008,  tendo   em   vista  os  resultados obtidos na 8ª SÉRIE, concluiu o "
                           "Curso do Ensino Fundamental, no ano de 2025, nos termos da Lei Federal nº 9394/1996."));
  // The second certificate is checked by a prefix and one fragment only; the " ,nascido" spacing
  // is part of its wording.
  const QString tavro = docs::certificateMedioTavroText(f);
  EXPECT_TRUE(tavro.startsWith(QStringLiteral("A Diretora de COLÉGIO MODELO certifica que ANA LIMA, portador do RG "
                                              "12.345.678-9, natural de SÃO PAULO ,nascido em 02/03/2008,")));
  EXPECT_TRUE(tavro.contains(QStringLiteral("no ano de 2025,  de  acordo com o inciso VII")));
  // With every field set, the texts must contain no '{', so a brace left unfilled in the output
  // fails here.
  EXPECT_FALSE(docs::certificateMedioText(f).contains(QLatin1Char('{')));
  // The note names the page before the book.
  EXPECT_EQ(docs::certificateTermo(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("45"),
                                   QStringLiteral("20/12/2007")),
            QStringLiteral("Certificado expedido conforme termo nº 12, lavrado à página nº 45, do livro nº 3, em "
                           "20/12/2007"));
  EXPECT_FALSE(docs::certificateMedioTavroText(f).contains(QLatin1Char('{')));
}

// The certificate of a course belongs to the série that concludes it in the
// unit's order, and names that série as the unit does.
TEST(DeclarationTexts, CertificateBelongsToTheSerieThatConcludesTheCourse) {
  // Builds a unit from codes in list order, with seq running 1, 2, 3 and so on. A code ending in
  // 'C' gets "ª SÉRIE EM" for both names; any other code gets "ª SÉRIE" and "º ANO". For example,
  // 9S becomes 9ª SÉRIE and 9º ANO.
  const auto unit = [](std::initializer_list<const char*> codes) {
    uxa::core::SchoolSeries t;
    int seq = 1;
    for (const char* code : codes) {
      const QString c = QLatin1String(code);
      const bool medio = c.endsWith(QLatin1Char('C'));
      const QString name = c.left(1) + (medio ? QStringLiteral("ª SÉRIE EM") : QStringLiteral("ª SÉRIE"));
      const QString name9 = medio ? name : c.left(1) + QStringLiteral("º ANO");
      uxa::core::SchoolSerie s;
      s.code = c;
      s.name = name;
      s.name9 = name9;
      s.seq = seq++;
      t.add(s);
    }
    return t;
  };
  // nine ends its primary course at 9S, while eight ends it at 8S. Both end the secondary course
  // at 3C.
  const uxa::core::SchoolSeries nine = unit({"N3", "1S", "7S", "8S", "9S", "1C", "2C", "3C", "1M", "4M"});
  const uxa::core::SchoolSeries eight = unit({"1S", "7S", "8S", "1C", "2C", "3C"});
  uxa::core::SchoolSeries unnumbered = unit({"8S", "9S", "1C", "3C"});
  // 5S is added with seq 0 and its last field false, as in the "without a number" case of the
  // later test. This leaves the primary course's order unknown.
  unnumbered.add({QStringLiteral("5S"), QStringLiteral("5ª SÉRIE"), QStringLiteral("5º ANO"), 0, QString(), false});
  struct Case {
    const char* name;
    const uxa::core::SchoolSeries* series;
    const char* serie;
    docs::CertificatePage page;
    // The série whose code certificateSerie must return, or empty when there is none.
    const char* concluding;  // certificateSerie
  };
  // Only the concluding série gets a CertificatePage; any earlier série of the same course gets
  // None but still resolves to the concluder. Teacher training, infant school and absent codes
  // resolve to nothing. In unnumbered, 9S has no known end, but 3C still does, because only the
  // primary course holds the unnumbered 5S.
  const Case cases[] = {
      {"9S concludes where the unit has it", &nine, "9S", docs::CertificatePage::Fundamental, "9S"},
      {"8S before a 9S", &nine, "8S", docs::CertificatePage::None, "9S"},
      {"7S", &nine, "7S", docs::CertificatePage::None, "9S"},
      {"8S concludes where it is the last", &eight, "8S", docs::CertificatePage::Fundamental, "8S"},
      {"3C", &nine, "3C", docs::CertificatePage::Medio, "3C"},
      {"2C", &nine, "2C", docs::CertificatePage::None, "3C"},
      {"teacher training has no certificate", &nine, "4M", docs::CertificatePage::None, ""},
      {"infant school has none", &nine, "N3", docs::CertificatePage::None, ""},
      {"a série the unit lacks", &eight, "9S", docs::CertificatePage::None, ""},
      {"a série without a number leaves the end unknown", &unnumbered, "9S", docs::CertificatePage::None, ""},
      {"the secondary course's end is known all the same", &unnumbered, "3C", docs::CertificatePage::Medio, "3C"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(docs::certificatePage(*c.series, QLatin1String(c.serie)), c.page);
    EXPECT_EQ(docs::certificateSerie(*c.series, QLatin1String(c.serie)).code, QLatin1String(c.concluding));
  }
  // The primary phrase uses name9 with "no". The secondary one uses "na" and drops the " EM" that
  // the lambda put in 3C's name.
  EXPECT_EQ(docs::certificateSeriePhrase(nine.find(QStringLiteral("9S"))), QStringLiteral("no 9º ANO"));
  EXPECT_EQ(docs::certificateSeriePhrase(nine.find(QStringLiteral("3C"))), QStringLiteral("na 3ª SÉRIE"));
  // A série without the certificate is refused naming the one that has it.
  EXPECT_EQ(docs::certificateSerieMessage(nine, QStringLiteral("8S")),
            QStringLiteral("Certificado de conclusão do Ensino Fundamental: nesta unidade o curso se conclui na série "
                           "9S; o certificado é da série 9S, não da série 8S."));
  // A série of no certificate course gets a message listing the concluding série of each course
  // instead.
  EXPECT_EQ(docs::certificateSerieMessage(nine, QStringLiteral("4M")),
            QStringLiteral("Certificado de conclusão: escolha a série que conclui o Ensino Fundamental (9S) ou o "
                           "Ensino Médio (3C)."));
  // Only serie is set, to show that the phrase from certificateSeriePhrase goes into the text
  // unchanged.
  docs::CertificateFields f;
  f.serie = QStringLiteral("no 9º ANO");
  EXPECT_TRUE(docs::certificateFundamentalText(f).contains(
      QStringLiteral("resultados obtidos no 9º ANO, concluiu o Curso do Ensino Fundamental")));
}

// registerCourse and registerSerie work from the code and class alone. JD with class A becomes
// "JARDIM  I A", with two spaces, while 2C drops the class. PR, J2 and 1M give empty strings and
// are not listed.
TEST(DeclarationTexts, RegisterHeadingOfEachSerie) {
  const struct {
    const char *serie, *turma, *course, *named;
    bool listed;
  } cases[] = {
      {"JD", "A", "EDUCAÇÃO INFANTIL", "JARDIM  I A", true}, {"P2", "B", "EDUCAÇÃO INFANTIL", "PRÉ II B", true},
      {"5S", "C", "ENSINO FUNDAMENTAL", "5º C", true},       {"9S", "A", "ENSINO FUNDAMENTAL", "9º A", true},
      {"2C", "B", "ENSINO MÉDIO", "2º", true},               {"PR", "A", "", "", false},
      {"J2", "A", "", "", false},                            {"1M", "A", "", "", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(docs::registerCourse(QLatin1String(c.serie)), QString::fromUtf8(c.course)) << c.serie;
    EXPECT_EQ(docs::registerSerie(QLatin1String(c.serie), QLatin1String(c.turma)), QString::fromUtf8(c.named))
        << c.serie;
    EXPECT_EQ(docs::registerListsSerie(QLatin1String(c.serie)), c.listed) << c.serie;
  }
  // An unknown period letter yields an empty word rather than the letter itself.
  EXPECT_EQ(docs::periodWord(QStringLiteral("N")), QStringLiteral("NOTURNO"));
  EXPECT_EQ(docs::periodWord(QStringLiteral("X")), QString());
  // A one-letter value is dropped, while a full name is returned unchanged.
  EXPECT_EQ(docs::registerFather(QStringLiteral("p")), QString());
  EXPECT_EQ(docs::registerFather(QStringLiteral("PEDRO LIMA")), QStringLiteral("PEDRO LIMA"));
}

// requestRefusal must be empty first, because requestText is only meaningful for a série the
// request accepts.
TEST(DeclarationTexts, RequestNamesTheFollowingSerieAndItsCourse) {
  const uxa::core::SchoolSeries t = unitSeries();
  const struct {
    const char *name, *serie, *named, *course;
  } cases[] = {
      {"within primary", "5S", "na 6ª SÉRIE. ", "Do curso Ensino Fundamental deste"},
      {"primary to secondary", "8S", "na 1ª SÉRIE E. ", "Do curso Ensino Médio deste"},
      {"infant school to primary", "J2", "na 1ª SÉRIE. ", "Do curso Ensino Fundamental deste"},
      {"across a gap in the numbering", "1S", "na 4ª SÉRIE. ", "Do curso Ensino Fundamental deste"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(docs::requestRefusal(t, QLatin1String(c.serie)), QString()) << c.name;
    const QString text = docs::requestText(t, QLatin1String(c.serie));
    EXPECT_TRUE(text.contains(QStringLiteral("matricular o (a) aluno (a) ") + QString::fromUtf8(c.named))) << c.name;
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.course))) << c.name;
  }
}

// A letter the guardian signs never names an empty série or course: the
// run is refused, naming the série.
TEST(DeclarationTexts, RequestIsRefusedWithoutASerieAndCourseToName) {
  // The added rows use the four-field form. 7X (seq 14) fills the gap between 6S (13) and 8S (15),
  // so it becomes 6S's successor. XX (30), YY (31, with empty names) and 9S (32) are added after
  // 1M (20).
  uxa::core::SchoolSeries t = unitSeries();
  t.add({QStringLiteral("XX"), QStringLiteral("EXTRA"), QStringLiteral("EXTRA"), 30});
  t.add({QStringLiteral("YY"), QString(), QString(), 31});
  t.add({QStringLiteral("9S"), QStringLiteral("9ª SÉRIE"), QStringLiteral("9º ANO"), 32});
  t.add({QStringLiteral("7X"), QStringLiteral("7ª EXTRA"), QStringLiteral("7º EXTRA"), 14});
  const struct {
    const char *name, *serie, *refusal;
  } cases[] = {
      {"the unit's last série", "9S",
       "Não há série seguinte à série 9S na unidade: o requerimento de matrícula não é impresso."},
      {"a série the unit lacks", "7S",
       "Não há série seguinte à série 7S na unidade: o requerimento de matrícula não é impresso."},
      {"the secondary course's last série, teacher training after it", "3C",
       "Não há série seguinte à série 3C na unidade: o requerimento de matrícula não é impresso."},
      {"teacher training leads not into a code of the unit's own", "1M",
       "Não há série seguinte à série 1M na unidade: o requerimento de matrícula não é impresso."},
      {"the next série has no course", "6S",
       "A série 7X, seguinte à série 6S, não tem descrição ou curso: o requerimento de matrícula não é impresso."},
      {"the next série has no description", "XX",
       "A série YY, seguinte à série XX, não tem descrição ou curso: o requerimento de matrícula não é impresso."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(docs::requestRefusal(t, QLatin1String(c.serie)), QString::fromUtf8(c.refusal)) << c.name;
}

// A série saved without its number ("Seqüencia"), or stored with one out of
// range or that another série holds, leaves its course's order unknown: a
// pupil of that course is never sent back or past a série on his papers;
// the transfer names his own série and the request is refused, as after the
// last série of a course. Other courses go on as before.
TEST(DeclarationTexts, ACourseWithASerieWithoutANumberNamesNoNextSerie) {
  // 6S's seq (13) is reused so that the last way gives 5S a number another série already holds.
  const int sixth = unitSeries().find(QStringLiteral("6S")).seq;
  const struct {
    const char* how;
    int seq;  // 5S's
    // Feeds the last field of the row, which the first way sets false; all other rows keep it
    // true.
    bool numbered;
  } ways[] = {{"without a number", 0, false}, {"stored as 0", 0, true},           {"stored as -5", -5, true},
              {"stored as 1000", 1000, true}, {"typed as 6S's", sixth, true}};
  for (const auto& w : ways) {
    SCOPED_TRACE(w.how);
    uxa::core::SchoolSeries t;
    for (const auto& s : unitSeries().rows()) {
      const bool fifth = s.code == QLatin1String("5S");
      // Rebuilds the unit row by row, changing only 5S's seq and flag. The other fields, grade
      // included, are copied unchanged.
      t.add({s.code, s.name, s.name9, fifth ? w.seq : s.seq, s.grade, !fifth || w.numbered});
    }
    const struct {
      const char *name, *serie, *transfer;
      bool requested;
    } cases[] = {
        {"before it: never past it", "4S", "no 4º ANO do Ensino Fundamental.", false},
        {"the série itself: never back to 1S", "5S", "no 5º ANO do Ensino Fundamental.", false},
        {"after it", "6S", "no 6º ANO do Ensino Fundamental.", false},
        {"into the course from infant school", "J2", "JARDIM II da Educação Infantil.", false},
        {"another course goes on", "1C", "na 2ª SÉRIE do Ensino Médio.", true},
    };
    for (const auto& c : cases) {
      const QStringList lines =
          docs::declarationText(Declaration::Transferencia, pupil(c.serie), t, false, QStringLiteral("2008"));
      ASSERT_GT(lines.size(), 1) << c.name;
      EXPECT_TRUE(lines.at(1).endsWith(QString::fromUtf8(c.transfer))) << c.name << ": " << lines.at(1).toStdString();
      // The request is accepted exactly when the refusal text is empty.
      EXPECT_EQ(docs::requestRefusal(t, QLatin1String(c.serie)).isEmpty(), c.requested) << c.name;
    }
  }
}

TEST(DeclarationTexts, RecordNamesTheSeriePupilsGoTo) {
  using docs::RecordKind;
  using docs::RecordTable;
  // proximaSerie works from the code, table and kind alone. A code with no successor in the chosen
  // table comes back unchanged, as with 3C, 9S in EightYears, and N1.
  const struct {
    const char* serie;
    RecordTable table;
    RecordKind kind;
    const char* expected;
  } cases[] = {
      {"8S", RecordTable::EightYears, RecordKind::Name, "1ª SERIE"},
      {"8S", RecordTable::EightYears, RecordKind::Code, "1C"},
      {"5S", RecordTable::NineYears, RecordKind::Name, "6º ANO"},
      {"8S", RecordTable::NineYears, RecordKind::Code, "9S"},
      {"9S", RecordTable::NineYears, RecordKind::Name, "1ª SERIE"},
      {"PR", RecordTable::EightYears, RecordKind::Name, "1ª SERIE"},
      {"PR", RecordTable::NineYears, RecordKind::Name, "1º ANO"},
      {"MM", RecordTable::EightYears, RecordKind::Name, "MATERNAL 1"},
      {"2C", RecordTable::NineYears, RecordKind::Name, "3ª SERIE"},
      {"3C", RecordTable::EightYears, RecordKind::Name, "3C"},
      {"3C", RecordTable::NineYears, RecordKind::Code, "3C"},
      {"9S", RecordTable::EightYears, RecordKind::Name, "9S"},
      {"N1", RecordTable::NineYears, RecordKind::Name, "N1"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(docs::proximaSerie(QLatin1String(c.serie), c.table, c.kind), QString::fromUtf8(c.expected)) << c.serie;
  EXPECT_EQ(docs::cursoDaSerie(QStringLiteral("1C")), QStringLiteral("Ens. Médio"));
  EXPECT_EQ(docs::cursoDaSerie(QStringLiteral("8S")), QStringLiteral("Ens. Fundamental"));
  EXPECT_EQ(docs::cursoDaSerie(QStringLiteral("PR")), QStringLiteral("E.I."));
  // "6" maps to a word with a trailing space, while an unmapped or empty code gives an empty
  // string.
  EXPECT_EQ(docs::colourWord(QStringLiteral("6")), QStringLiteral("Indefinida "));
  EXPECT_EQ(docs::colourWord(QStringLiteral("7")), QString());
  EXPECT_EQ(docs::colourWord(QString()), QString());
  EXPECT_EQ(docs::recordPeriod(QStringLiteral("N")), QStringLiteral("Noturno"));
  EXPECT_EQ(docs::recordPeriod(QStringLiteral("V")), QStringLiteral("Vespertino"));
  EXPECT_EQ(docs::recordPeriod(QStringLiteral("M")), QStringLiteral("Matutino"));
}

TEST(DeclarationTexts, FinancialGuardianByWhoPays) {
  // Holds both parents' fields, a third person's name, and shared CPF and e-mail keys, so that
  // each payer code picks a different subset.
  const QHash<QString, QString> family = {
      {"RESNOMPAI", "PEDRO"}, {"RESPROPAI", "MÉDICO"},   {"RESEMPPAI", "HOSPITAL"}, {"RESPAIRG", "11"},
      {"RESNOMMAE", "MARIA"}, {"RESPROMAE", "ADVOGADA"}, {"RESEMPMAE", "ESCRITÓRIO"}, {"RESMAERG", "22"},
      {"RESNOMTER", "TIA"},   {"RESCPF", "123"},         {"RESEMAIL", "a@b"}};
  const auto p = docs::financialGuardian(QStringLiteral("P"), family);
  EXPECT_EQ(QStringList({p.nome, p.profissao, p.empresa, p.rg, p.cpf, p.email}),
            QStringList({"PEDRO", "MÉDICO", "HOSPITAL", "11", "123", "a@b"}));
  const auto m = docs::financialGuardian(QStringLiteral("M"), family);
  EXPECT_EQ(QStringList({m.nome, m.profissao, m.empresa, m.rg}), QStringList({"MARIA", "ADVOGADA", "ESCRITÓRIO", "22"}));
  // "T" takes only the name from RESNOMTER; profession, employer and identity number stay empty,
  // while CPF and e-mail still come from the shared keys.
  const auto t = docs::financialGuardian(QStringLiteral("T"), family);
  EXPECT_EQ(QStringList({t.nome, t.profissao, t.empresa, t.rg, t.cpf, t.email}),
            QStringList({"TIA", "", "", "", "123", "a@b"}));
  // With no payer code, even the shared CPF stays empty.
  const auto none = docs::financialGuardian(QString(), family);
  EXPECT_TRUE(none.nome.isEmpty() && none.cpf.isEmpty());
}

// One run of pages: a pupil whose série the unit lacks, printed after one
// whose série it has, gets no série or course words of the pupil before.
TEST(DeclarationTexts, APageNeverCarriesThePreviousPupilsWords) {
  docs::DeclarationRun declarations;
  declarations.kind = Declaration::Frequencia;
  declarations.series = unitSeries();
  // X9 is absent from unitSeries, and it follows a pupil whose série resolves, so any leftover
  // words would show up on its page.
  declarations.pupils = {pupil("5S"), pupil("X9")};
  const uxa::report::Document pages = docs::declarationDocument(declarations, QDate(2008, 3, 5)).render();
  ASSERT_EQ(pages.pageCount(), 2);
  EXPECT_TRUE(pages.pages.at(0).text(QStringLiteral("QRMemo1")).endsWith(QStringLiteral("o 5º ANO do Ensino Fundamental.")));
  // The second page's blanks stay empty ("o .") instead of repeating 5º ANO and its course.
  EXPECT_TRUE(pages.pages.at(1).text(QStringLiteral("QRMemo1")).endsWith(QStringLiteral("até a presente data, o .")));

  docs::RequestRun letters;
  letters.layout = docs::RequestLayout::Letter;
  letters.series = unitSeries();
  // Only 5S has a father identity number, so the 8S letter would show "11" if values carried over.
  // All three pupils pay through the father ("P").
  for (const char* serie : {"5S", "8S", "1M"}) {
    docs::PaperPupil p;
    p.values.insert(QStringLiteral("HISNUMSER"), QLatin1String(serie));
    p.values.insert(QStringLiteral("ALUMAERES"), QStringLiteral("P"));
    p.values.insert(QStringLiteral("RESPAIRG"), serie == QLatin1String("5S") ? QStringLiteral("11") : QString());
    letters.pupils << p;
  }
  // The pupil of the unit's last série gets no letter at all.
  const uxa::report::Document sheets = docs::requestDocument(letters, QDate(2008, 3, 5)).render();
  ASSERT_EQ(sheets.pageCount(), 2);
  EXPECT_EQ(sheets.pages.at(0).text(QStringLiteral("RGRESP")), QStringLiteral("11"));
  // The 8S sheet's empty identity number shows that the 5S value is not carried over.
  EXPECT_EQ(sheets.pages.at(1).text(QStringLiteral("RGRESP")), QString());
  EXPECT_TRUE(sheets.pages.at(1).text(QStringLiteral("QRMemoCorpo")).contains(QStringLiteral("aluno (a) na 1ª SÉRIE E. Do curso Ensino Médio deste")));
}

/*
 * Produces the wording of the printed papers: declaration paragraphs and titles, certificate texts
 * and registration note, enrolment register columns, request texts and refusals, and enrolment
 * record fields. Most functions classify a série code by its course through courseOf and take
 * words from the shared course and série wording helpers. For a declaration, declarationSerie
 * first chooses which série to name, the pupil's own or the next one. seriePhrase and courseWords
 * then word that série and its course, and declarationText joins the pieces into paragraphs. The
 * functions compute their results from their arguments and the SchoolSeries lookup alone.
 */
#include "documents/declarationtexts.h"

#include "core/courses.h"
#include "core/print/texttemplate.h"
#include "core/school/calendar.h"
#include "core/textroutines.h"

namespace uxa::documents {

namespace {

using uxa::core::Course;
using uxa::core::CourseStyle;
using uxa::core::SerieList;
using uxa::core::SerieWording;

// Course tests by code; a code in none of these three courses, such as a kindergarten one, falls
// to the default branches of the functions below.
bool primary(const QString& code) { return uxa::core::courseOf(code) == Course::Fundamental; }
bool secondary(const QString& code) { return uxa::core::courseOf(code) == Course::Medio; }
bool normal(const QString& code) { return uxa::core::courseOf(code) == Course::Normal; }

// The article a série's name takes: "na" for a name in the feminine
// ("1ª SÉRIE"), "no" otherwise ("1º ANO NORMAL").
QString articleOf(const QString& name) {
  return name.contains(QChar(0x00AA)) ? QStringLiteral("na") : QStringLiteral("no");
}

// The paragraph indents the declarations' texts begin with.
const QString kIndent = QStringLiteral("                       ");
const QString kShortIndent = QStringLiteral("          ");

}  // namespace

// --- date lines ----------------------------------------------------------------

QString declarationDateLine(const QString& city, const QDate& date) {
  QString line = uxa::core::placeLine(city, date, uxa::core::LetterCase::Lower);  // "São Paulo, 5 de março de 2008"
  // The search starts at the day's digits, so only the " de " between day and month gains a second
  // space: "São Paulo, 5 de março de 2008" becomes "São Paulo, 5 de  março de 2008". When no " de
  // " follows, the line is returned unchanged.
  const int of = line.indexOf(QStringLiteral(" de "), line.indexOf(QString::number(date.day())));
  if (of >= 0) line.replace(of, 4, QStringLiteral(" de  "));
  return line;
}

QString blankDateLine(const QString& city) { return uxa::core::blankPlaceLine(city); }

// --- declarations ------------------------------------------------------------------------

bool isTransfer(Declaration kind) {
  return kind == Declaration::Transferencia || kind == Declaration::TransferenciaUjo;
}

// A transfer that is not for the current year names the next série when the series table knows
// one. Every other case, and a transfer from a série without a next, names the pupil's own série
// through find.
core::SchoolSerie declarationSerie(Declaration kind, const core::SchoolSeries& series, const QString& serie,
                                   bool anoAtual) {
  if (isTransfer(kind) && !anoAtual) {
    const core::SchoolSerie next = series.next(serie);
    if (next.known()) return next;
  }
  return series.find(serie);
}

// The primary wording keeps the first 6 characters of name9 and the secondary the first 8 of name;
// a name "1ª SÉRIE …" keeps "1ª SÉRIE". Frequencia takes a bare "o"/"a" because its sentence
// already says "cursando, até a presente data,". Conclusao and Transferencia take "no"/"na". The
// two Ujo kinds return the bare name, and declarationText adds their article.
QString seriePhrase(Declaration kind, const core::SchoolSerie& named, const QString& code) {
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
      // The teacher-training course and the kindergarten read as a sentence, own série or next.
      return articleOf(named.name9) + QLatin1Char(' ') + named.name9;
    case Declaration::FrequenciaUjo:
    case Declaration::TransferenciaUjo:
      return named.name;
  }
  // Reached only for a value outside the enum.
  return QString();
}

// The teacher-training course is worded by hand for every kind. In the transfer kinds its words
// end with a full stop, because the transfer sentence adds none of its own. Conclusao gives the
// bare "Normal", since its sentence already reads "no Curso ". Other courses map each kind to a
// pair of série list and course style.
QString courseWords(Declaration kind, const QString& code) {
  // The teacher-training course, which the older wordings lack.
  const QString normalCourse = uxa::core::courseWord(Course::Normal, CourseStyle::Title);
  if (normal(code)) {
    switch (kind) {
      case Declaration::Frequencia: return QStringLiteral(" do ") + normalCourse;
      case Declaration::Conclusao: return QStringLiteral("Normal");
      case Declaration::Transferencia: return QStringLiteral(" do ") + normalCourse + QLatin1Char('.');
      case Declaration::TransferenciaUjo: return normalCourse + QLatin1Char('.');
      case Declaration::FrequenciaUjo: return normalCourse;
    }
  }
  struct Words {
    SerieList list;
    CourseStyle style;
  };
  const auto words = [kind]() -> Words {
    switch (kind) {
      case Declaration::Frequencia: return {SerieList::Attendance, CourseStyle::Attendance};
      case Declaration::Conclusao: return {SerieList::Conclusion, CourseStyle::Conclusion};
      case Declaration::Transferencia: return {SerieList::Transfer, CourseStyle::Transfer};
      case Declaration::FrequenciaUjo: return {SerieList::AttendanceUjo, CourseStyle::AttendanceUjo};
      // TransferenciaUjo breaks out to the shared return, which also covers any value outside the
      // enum.
      case Declaration::TransferenciaUjo: break;
    }
    return {SerieList::TransferUjo, CourseStyle::TransferUjo};
  }();
  // courseText with the kind's list first; when that gives nothing, the course wording in the same
  // style without the list.
  const QString listed = uxa::core::courseText(code, words.list, words.style);
  // A série the wording's list leaves out still belongs to its course.
  return listed.isEmpty() ? uxa::core::courseText(code, words.style) : listed;
}

namespace {

// "do" before a course, "da" before the kindergarten's ("da EDUCAÇÃO INFANTIL").
QString ofCourse(const QString& code) {
  // Every course other than Infantil takes "do".
  return uxa::core::courseOf(code) == Course::Infantil ? QStringLiteral("da") : QStringLiteral("do");
}

}  // namespace

QStringList declarationText(Declaration kind, const DeclarationPupil& pupil, const core::SchoolSeries& series,
                            bool anoAtualBox, const QString& year) {
  // A retained pupil, or one whose year is not decided, has no right to
  // the next série: his own is named.
  const bool anoAtual = anoAtualBox || pupil.retained || pupil.undecided;
  const core::SchoolSerie named = declarationSerie(kind, series, pupil.serie, anoAtual);
  // The last série of his course concluded: there is no série to grant, the
  // course is what he concluded.
  const bool courseConcluded = isTransfer(kind) && !anoAtual && pupil.concluded &&
                               !series.next(pupil.serie).known() &&
                               series.courseEnd(pupil.serie).code == pupil.serie;
  // The day and month are fixed and the year is appended as given: year "2008" gives "… em
  // 20/12/2008.".
  const QString concludedCourse = QStringLiteral("O(A) Aluno(a) concluiu o Curso ") +
                                  courseWords(Declaration::Conclusao, pupil.serie) +
                                  QStringLiteral(" em 20/12/") + year + QLatin1Char('.');
  // The transfers name the série by the row they print; the others by the pupil's code.
  const QString code = isTransfer(kind) ? named.code : pupil.serie;
  const QString phrase = seriePhrase(kind, named, code);
  // The course words use the same code as the phrase, so for a transfer both describe the row that
  // is printed.
  const QString course = courseWords(kind, code);
  // A pupil without an identity number is named without the clause.
  const QString who = pupil.rg.trimmed().isEmpty() ? pupil.nome : pupil.nome + QStringLiteral(", R.G. ") + pupil.rg;
  // Each kind returns its paragraphs in print order. Frequencia gives one, Conclusao two,
  // Transferencia four and TransferenciaUjo six lines, its opening sentence split over three lines
  // with the short indent.
  switch (kind) {
    case Declaration::Frequencia:
      return {kIndent + QStringLiteral("Declaramos,  a pedido e para  os devidos   fins, que ") + who + QStringLiteral(" ") +
              QStringLiteral("é aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino e está cursando, "
                             "até a presente data, ") +
              phrase + course + QStringLiteral(".")};
    case Declaration::FrequenciaUjo:
      return {kIndent + QStringLiteral("Declaro,  a pedido e para  os devidos   fins, que ") + who + QStringLiteral(" ") +
              QStringLiteral("é aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino e está "
                             "freqüentando, até a presente data, ") +
              articleOf(named.name).mid(1) + QLatin1Char(' ') + named.name + QLatin1Char(' ') + ofCourse(code) +
              QLatin1Char(' ') + course + QStringLiteral(".")};
    case Declaration::Conclusao:
      return {QStringLiteral("Declaro, para os devidos fins, que ") + who + QStringLiteral(" ") +
                  QStringLiteral("foi aluno(a) regularmente matriculado(a) neste Estabelecimento de Ensino ") + phrase +
                  QStringLiteral(" no Curso ") + course + QStringLiteral("."),
              QStringLiteral("Informamos, ainda, que o(a) aluno(a) concluiu o referido curso em 20/12/") + year +
                  QStringLiteral(" e que seu ") +
                  QStringLiteral("certificado será expedido no prazo de 30 a 40 dias a contar desta data.")};
    case Declaration::Transferencia:
      return {kIndent +
                  QStringLiteral("Declaramos   para   fins   escolares,  que   deu   entrada neste estabelecimento de "
                                 "ensino pedido para transferência do(a) aluno(a) ") +
                  who + QStringLiteral("."),
              kIndent + (courseConcluded ? concludedCourse
                                         : QStringLiteral("O(A) Aluno(a) tem direito a matricular-se ") + phrase +
                                               course),
              kIndent + QStringLiteral("Seus documentos serão entregues, dentro prazo máximo de 60 dias desta data."),
              kShortIndent +
                  QStringLiteral("Por ser verdade, firmamos a presente para que produza os fins e efeitos de direito.")};
    case Declaration::TransferenciaUjo:
      return {kIndent + QStringLiteral("Declaro,  para   fins   escolares,  que   deu   entrada, nesta  data, na "),
              kShortIndent +
                  QStringLiteral("Secretaria    deste    Colégio,   um    pedido   de    transferência    do(a)   aluno(a)"),
              kShortIndent + who + QStringLiteral("."),
              kIndent + (courseConcluded ? concludedCourse
                                         : QStringLiteral("O(A) Aluno(a) tem direito a matricular-se ") +
                                               articleOf(phrase) + QLatin1Char(' ') + phrase + QLatin1Char(' ') +
                                               ofCourse(code) + QLatin1Char(' ') + course),
              kIndent + QStringLiteral("Sua documentação será entregue no prazo de 60 dias, a contar desta data,"),
              kShortIndent + QStringLiteral("servindo a presente como documento para inscrição condicional à matricula.")};
  }
  // Reached only for a value outside the enum.
  return {};
}

QString declarationTitle(Declaration kind) {
  switch (kind) {
    case Declaration::Frequencia: return QStringLiteral("Declaração de Frequência");
    // The two Ujo kinds print their titles in capitals; the others use mixed case.
    case Declaration::FrequenciaUjo: return QStringLiteral("DECLARAÇÃO DE FREQÜÊNCIA");
    case Declaration::Transferencia: return QStringLiteral("Declaração de Transferência");
    case Declaration::TransferenciaUjo: return QStringLiteral("DECLARAÇÃO DE TRANSFERÊNCIA");
    case Declaration::Conclusao: return QStringLiteral("Declaração de Conclusão");
  }
  return QString();
}

// --- certificate --------------------------------------------------------------------------

core::SchoolSerie certificateSerie(const core::SchoolSeries& series, const QString& serie) {
  // Only primary and secondary courses have a certificate; any other code gets a
  // default-constructed SchoolSerie.
  if (!primary(serie) && !secondary(serie)) return core::SchoolSerie();
  return series.courseEnd(serie);
}

CertificatePage certificatePage(const core::SchoolSeries& series, const QString& serie) {
  const core::SchoolSerie end = certificateSerie(series, serie);
  // A page exists only for a pupil in his course's last série. A primary code that is its course
  // end gives Fundamental, and an earlier primary série gives None.
  if (!end.known() || end.code != serie) return CertificatePage::None;
  return primary(serie) ? CertificatePage::Fundamental : CertificatePage::Medio;
}

QString certificateSeriePhrase(const core::SchoolSerie& concluding) {
  // Uses the conclusion wording, "no"/"na" followed by the shortened série name.
  return seriePhrase(Declaration::Conclusao, concluding, concluding.code);
}

namespace {

QString filled(const char* text, const CertificateFields& f) {
  // Each {KEY} in the text is replaced by the matching field. The texts below use different
  // subsets: the Médio text has no {EXPEDIDO}, the Tavro text has no {EXPEDIDO}, {ORGAO1} or
  // {ORGAO2}, and the fundamental text has no {ESCOLA}.
  return uxa::core::print::fillTemplate(QString::fromUtf8(text), {{QStringLiteral("ESCOLA"), f.escola},
                                                                  {QStringLiteral("NOME"), f.nome},
                                                                  {QStringLiteral("RG"), f.rg},
                                                                  {QStringLiteral("EXPEDIDO"), f.expedido},
                                                                  {QStringLiteral("ORGAO1"), f.orgao1},
                                                                  {QStringLiteral("ORGAO2"), f.orgao2},
                                                                  {QStringLiteral("NATURAL"), f.natural},
                                                                  {QStringLiteral("NASCIMENTO"), f.nascimento},
                                                                  {QStringLiteral("ANO"), f.ano},
                                                                  {QStringLiteral("SERIE"), f.serie}});
}

}  // namespace

QString certificateFundamentalText(const CertificateFields& f) {
  return filled(
      "Certificamos que {NOME}, Portador do R.G. {RG}, expedido em {EXPEDIDO} pelo orgão emissor {ORGAO1} do "
      "{ORGAO2}, natural de {NATURAL}, nascido em {NASCIMENTO},  tendo   em   vista  os  resultados obtidos {SERIE}, "
      "concluiu o Curso do Ensino Fundamental, no ano de {ANO}, nos termos da Lei Federal nº 9394/1996.",
      f);
}

QString certificateMedioText(const CertificateFields& f) {
  return filled(
      "A Direção de {ESCOLA} certifica que {NOME}, Portador do RG {RG}, pelo orgão emissor {ORGAO1} do {ORGAO2}, "
      "natural de {NATURAL}, nascido em {NASCIMENTO}, tendo em vista os resultados obtidos {SERIE}, concluiu o "
      "Curso do Ensino Médio, no ano de {ANO}, de acordo  com o  inciso VII, do  artigo 24  da Lei  9394 de  20 de  "
      "dezembro de 1996  e o disposto no Regimento Escolar, estando apto ao prosseguimento de estudos em nível "
      "superior.",
      f);
}

QString certificateMedioTavroText(const CertificateFields& f) {
  return filled(
      "A Diretora de {ESCOLA} certifica que {NOME}, portador do RG {RG}, natural de {NATURAL} ,nascido em "
      "{NASCIMENTO}, tendo em vista os resultados obtidos {SERIE}, concluiu o Curso do Ensino Médio, no ano de "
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
  // A typed line that is not blank is printed verbatim; an empty or all-space one is replaced by
  // the city and date written out in full.
  return typed.trimmed().isEmpty() ? uxa::core::dataExtenso(city, date) : typed;
}

// --- enrolment register -------------------------------------------------------------------

namespace {

// The register's own infantil codes (JD, P1-P3), named by its word.
bool registerInfant(const QString& serie) {
  // A code counts as one of the register's infantil codes exactly when the register wording gives
  // it a word.
  return !uxa::core::serieWord(serie, SerieWording::EnrolmentRegister).isEmpty();
}

}  // namespace

// Only infantil, primary and secondary pupils appear in the register; any other code is left out.
bool registerListsSerie(const QString& serie) { return registerInfant(serie) || primary(serie) || secondary(serie); }

QString registerCourse(const QString& serie) {
  if (registerInfant(serie)) return uxa::core::courseWord(Course::Infantil, CourseStyle::Capitals);
  if (primary(serie) || secondary(serie)) return uxa::core::courseText(serie, CourseStyle::Capitals);
  return QString();
}

// Infantil codes print their word followed by the class, and primary codes print the first
// character with "º " and the class: a série starting with "5" in class "B" gives "5º B".
// Secondary codes print "2º" with no class, and other codes print an empty string.
QString registerSerie(const QString& serie, const QString& turma) {
  if (registerInfant(serie)) return uxa::core::serieWord(serie, SerieWording::EnrolmentRegister) + turma;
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

// A stored "P" or "p" prints as a blank father; any other value is kept as stored.
QString registerFather(const QString& stored) {
  return stored.toUpper() == QLatin1String("P") ? QString() : stored;
}

// --- enrolment requests -----------------------------------------------------------------------

QString requestCourse(const QString& code) {
  // The register's infantil codes get the Infantil course word in request style; any other code is
  // worded by courseText.
  if (registerInfant(code)) return uxa::core::courseWord(Course::Infantil, CourseStyle::Request);
  return uxa::core::courseText(code, CourseStyle::Request);
}

// Returns the reason a request cannot be printed, or an empty string when it can. requestText
// relies on a known next série with a name and a course, which is exactly what an empty result
// here guarantees, so this check belongs before it.
QString requestRefusal(const core::SchoolSeries& series, const QString& serie) {
  const core::SchoolSerie next = series.next(serie);
  if (!next.known())
    return QStringLiteral("Não há série seguinte à série %1 na unidade: o requerimento de matrícula não é impresso.")
        .arg(serie);
  if (next.name.trimmed().isEmpty() || requestCourse(next.code).isEmpty())
    return QStringLiteral("A série %1, seguinte à série %2, não tem descrição ou curso: o requerimento de matrícula "
                          "não é impresso.")
        .arg(next.code, serie);
  return QString();
}

QString requestText(const core::SchoolSeries& series, const QString& serie) {
  const core::SchoolSerie next = series.next(serie);
  // The next série's name is cut to its first 10 characters.
  return QStringLiteral("Abaixo assinado, venho requerer a V.Sa. se digne mandar matricular o (a) aluno (a) na ") +
         next.name.left(10) + QStringLiteral(". ") + QStringLiteral("Do curso ") + requestCourse(next.code) +
         QStringLiteral(" deste estabelecimento de ensino, estando em pleno acordo ") +
         QStringLiteral("com os termos do Regimento Escolar, bem como ciente da responsabilidade financeira no que "
                        "diz às ") +
         QStringLiteral("despesas decorrentes da anuidade escolar.");
}

// --- enrolment record ---------------------------------------------------------------------------

QString proximaSerie(const QString& serie, RecordTable table, RecordKind kind) {
  // The nine-year table picks its own wording, which decides both which série counts as next and
  // what it is called.
  const SerieWording wording =
      table == RecordTable::NineYears ? SerieWording::EnrolmentRecordNineYears : SerieWording::EnrolmentRecord;
  const QString next = uxa::core::nextNamedSerie(serie, wording);
  // When the wording knows no next série, the pupil's own code is returned as given, whichever
  // kind is asked.
  if (next.isEmpty()) return serie;
  return kind == RecordKind::Code ? next : uxa::core::serieWord(next, wording);
}

QString cursoDaSerie(const QString& serie) {
  const Course course = uxa::core::courseOf(serie);
  // Any course other than Fundamental or Medio, the teacher-training course included, is worded as
  // Infantil.
  return uxa::core::courseWord(course == Course::Fundamental || course == Course::Medio ? course : Course::Infantil,
                               CourseStyle::EnrolmentRecord);
}

QString colourWord(const QString& code) {
  static const char* const words[] = {"Branca", "Preto", "Indigena", "Parda", "Amarela", "Indefinida "};
  bool ok = false;
  const int n = code.toInt(&ok);
  // Only a single digit from 1 to 6 names a colour: "01" fails the size check, "7" fails the range
  // check, and both give an empty string.
  return ok && code.size() == 1 && n >= 1 && n <= 6 ? QString::fromUtf8(words[n - 1]) : QString();
}

QString recordPeriod(const QString& period) {
  if (period == QLatin1String("V")) return QStringLiteral("Vespertino");
  if (period == QLatin1String("N")) return QStringLiteral("Noturno");
  // Any period other than "V" or "N", an empty one included, prints as Matutino.
  return QStringLiteral("Matutino");
}

// "P" fills the lines from the father's columns and "M" from the mother's, in GuardianLines'
// member order, with the last two values taken from the shared RESCPF and RESEMAIL columns. "T"
// fills only the name, CPF and email. Any other value returns default lines, and a missing column
// reads as an empty string.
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

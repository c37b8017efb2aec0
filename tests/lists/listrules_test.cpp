// The rules the lists compute by: the attendance threshold, the bimester
// means, the grade check line, the pupil count, the notice's texts and the
// class roll's columns; each a table of cases without a database.
#include <gtest/gtest.h>

#include "lists/classlists.h"
#include "lists/gradelists.h"
#include "lists/notice.h"

#include "tests/support/printers.h"

namespace {

using namespace uxa::lists;
using uxa::core::Decimal;
using uxa::core::GradeValue;

// percentualFaltas prints the share to one decimal with a comma only once the threshold is
// reached, "-" otherwise: 10 of 40 is 25,0 and reaches the 25 % of the other bimesters, while
// bimester "4" needs 75 %, so 29 of 40 (72,5) stays "-". No absence or no lesson gives "-", and a
// share over 100 % still prints.
TEST(AttendanceShare, ReachesItsBimestersThresholdExactly) {
  const struct {
    int faltas, aulas;
    const char* bimestre;
    const char* text;
    bool reached;
  } cases[] = {
      {10, 40, "1", "25,0", true},   // exactly 25 %
      {249, 1000, "2", "-", false},  // 24,9 %
      {1, 3, "3", "33,3", true},
      {0, 40, "1", "-", false},      // no absence
      {10, 0, "1", "-", false},      // no lesson recorded
      {29, 40, "4", "-", false},     // 72,5 %: the fourth bimester asks 75 %
      {30, 40, "4", "75,0", true},
      {50, 40, "4", "125,0", true},  // more absences than lessons still prints
      {10, 40, "", "25,0", true},    // any text but "4" is the other bimesters' rule
  };
  for (const auto& c : cases) {
    const AbsenceShare s = percentualFaltas(c.faltas, c.aulas, QLatin1String(c.bimestre));
    EXPECT_EQ(s.text, QLatin1String(c.text)) << c.faltas << "/" << c.aulas << " bim " << c.bimestre;
    EXPECT_EQ(s.reached, c.reached) << c.faltas << "/" << c.aulas << " bim " << c.bimestre;
  }
}

// Every pupil built here is ANA of unit 01, 2026, 1S A; only the roll and the type vary.
ListPupil pupil(const char* chamada, const char* tipo = "N") {
  ListPupil p;
  p.unidade = QStringLiteral("01");
  p.ano = QStringLiteral("2026");
  p.serie = QStringLiteral("1S");
  p.turma = QStringLiteral("A");
  p.chamada = QLatin1String(chamada);
  p.tipo = QLatin1String(tipo);
  p.nome = QStringLiteral("ANA");
  return p;
}

// Builds a grade row of 2026 1S A; absences default to 0.
ListGrade grade(const char* chamada, const char* materia, const char* bim, GradeValue nota, int faltas = 0) {
  ListGrade g;
  g.ano = QStringLiteral("2026");
  g.serie = QStringLiteral("1S");
  g.turma = QStringLiteral("A");
  g.chamada = QLatin1String(chamada);
  g.materia = QLatin1String(materia);
  g.bimestre = QLatin1String(bim);
  g.nota = nota;
  g.faltas = faltas;
  return g;
}

// Parses the printed text with its decimal comma, so n("0,0") is a real zero, unlike
// GradeValue::fromColumn(0.0).
GradeValue n(const char* text) { return GradeValue::fromText(QLatin1String(text)); }

// Each mean is taken over the pupil's own seat rows of bimesters 01 to 04; a column -1 or 0 is
// neither summed nor counted, so 7,0 beside them stays 7,0. Thirds are rounded: (7 + 7 + 7,5) / 3
// = 7,166… prints 7,2.
TEST(BimesterMeans, ArePlainMeansOfTheGradesOfEachBimester) {
  const struct {
    const char* name;
    QList<ListGrade> grades;
    std::array<const char*, 4> expected;
  } cases[] = {
      {"two subjects", {grade("01", "001", "01", n("7,0")), grade("01", "002", "01", n("8,0"))}, {"7,5", "-", "-", "-"}},
      {"no grade (-1, 0) neither summed nor counted",
       {grade("01", "001", "01", n("7,0")), grade("01", "002", "01", GradeValue::fromColumn(-1.0)),
        grade("01", "003", "01", GradeValue::fromColumn(0.0))},
       {"7,0", "-", "-", "-"}},
      {"the real zero counts as 0", {grade("01", "001", "02", n("0,0")), grade("01", "002", "02", n("6,0"))},
       {"-", "3,0", "-", "-"}},
      {"grades from the second bimester on still print",
       {grade("01", "001", "02", n("6,0")), grade("01", "001", "04", n("9,0"))}, {"-", "6,0", "-", "9,0"}},
      {"recovery and yearly rows never enter",
       {grade("01", "001", "03", n("5,0")), grade("01", "001", "05", n("10,0")), grade("01", "001", "00", n("1,0"))},
       {"-", "-", "5,0", "-"}},
      {"another seat's grades are not the pupil's", {grade("02", "001", "01", n("7,0"))}, {"-", "-", "-", "-"}},
      {"a mean of one third is written to a tenth",
       {grade("01", "001", "01", n("7,0")), grade("01", "002", "01", n("7,0")), grade("01", "003", "01", n("7,5"))},
       {"7,2", "-", "-", "-"}},
  };
  for (const auto& c : cases) {
    // means[b] holds bimester b + 1, "-" where the seat has no counted grade.
    const auto means = bimesterMeans(pupil("01"), c.grades);
    for (int b = 0; b < 4; ++b) EXPECT_EQ(means[b], QLatin1String(c.expected[b])) << c.name << " bim " << b + 1;
  }
}

// For seat 01 and subject 001: bimester 03 has no row, so its grade and absences print "-", and an
// absence count of 0 prints "-" as well; the "0,0" of bimester 04 is a grade and enters the mean.
// A type N pupil gets a blank mark.
TEST(GradeCheckLine, FillsTheCellsOfTheSubjectAndTheAnnualMean) {
  const QList<ListGrade> grades = {grade("01", "001", "01", n("7,0"), 2),  grade("01", "001", "02", n("8,0"), 0),
                                   grade("01", "001", "04", n("0,0"), 1),  grade("01", "001", "05", n("6,0")),
                                   grade("01", "002", "01", n("9,0"), 5),  grade("02", "001", "05", n("9,0")),
                                   grade("03", "001", "03", GradeValue(), 4)};
  const GradeCheckLine ana = gradeCheckLine(pupil("01"), QStringLiteral("001"), grades);
  EXPECT_EQ(ana.marca, " ");
  EXPECT_EQ(ana.notas, (std::array<QString, 4>{"7,0", "8,0", "-", "0,0"}));
  EXPECT_EQ(ana.faltas, (std::array<QString, 4>{"2", "-", "-", "1"}));
  EXPECT_EQ(ana.recuperacao, "6,0");
  // (7 + 8 + 0) / 3 = 5, with the recovery grade (5 + 6) / 2.
  EXPECT_EQ(ana.media, "5,5");
  // Only a recovery grade: nothing is looked up.
  const GradeCheckLine onlyRecovery = gradeCheckLine(pupil("02", "T"), QStringLiteral("001"), grades);
  // The mark column shows the type T of this pupil.
  EXPECT_EQ(onlyRecovery.marca, "T");
  EXPECT_EQ(onlyRecovery.recuperacao, "-");
  EXPECT_EQ(onlyRecovery.media, "-");
  // A bimester row without a grade still gives its absences.
  const GradeCheckLine noGrade = gradeCheckLine(pupil("03"), QStringLiteral("001"), grades);
  EXPECT_EQ(noGrade.notas[2], "-");
  EXPECT_EQ(noGrade.faltas[2], "4");
}

// Transferred pupils are left out of the counts: 1S A counts 1 of its 2, and 1S B, all
// transferred, gets no line. Grau 1 pupils fall under ENS. FUND. with subtotal E.F. 2, grau 2
// under ENS. MÉDIO with E.M. 1; heading and period lines carry 0. An empty input gives no lines,
// not even the total.
TEST(PupilSummary, CountsThePupilsNotTransferredByClassLevelAndInAll) {
  auto p = [](const char* serie, const char* turma, const char* grau, const char* tipo) {
    ListPupil l = pupil("01", tipo);
    l.serie = QLatin1String(serie);
    l.turma = QLatin1String(turma);
    l.grau = QLatin1String(grau);
    l.periodo = QStringLiteral("M");
    l.serieNome = QLatin1String(serie);
    return l;
  };
  const QList<ListPupil> pupils = {p("1S", "A", "1", "N"), p("1S", "A", "1", "T"), p("1S", "B", "1", "T"),
                                   p("2S", "A", "1", "N"), p("1C", "A", "2", "N")};
  QStringList lines;
  for (const SummaryLine& l : pupilSummary(pupils))
    lines << QStringLiteral("%1|%2|%3").arg(l.caption, l.turma).arg(l.count);
  EXPECT_EQ(lines, (QStringList{QString::fromUtf8("ENSINO: ENS. FUND.||0"), QString::fromUtf8("MANHÃ||0"), "1S|A|1",
                                "2S|A|1", "E.F.||2", QString::fromUtf8("ENSINO: ENS. MÉDIO||0"),
                                QString::fromUtf8("MANHÃ||0"), "1C|A|1", "E.M.||1", "TOTAL GERAL:||3"}));
  EXPECT_TRUE(pupilSummary({}).isEmpty());
}

// With hasChecklist true the pupil's values win over the window: comunicado "9" over "3",
// historicoFundamental "1" prints the original, historicoMedio "0" prints nothing though the
// window holds 1, and the delivery 20/12 over 10/12; rg still comes from the window. The city
// prints as São Paulo, and série 1C gives 1ª and ENS. MÉDIO.
TEST(MissingDocumentsNotice, ThePupilsOwnValuesComeBeforeTheWindows) {
  DocumentRequest withColumns;
  withColumns.nome = QStringLiteral("ANA");
  withColumns.serie = QStringLiteral("1C");
  withColumns.turma = QStringLiteral("B");
  withColumns.chamada = QStringLiteral("07");
  withColumns.hasChecklist = true;
  withColumns.comunicado = QStringLiteral("9");
  withColumns.historicoFundamental = QStringLiteral("1");
  withColumns.historicoMedio = QStringLiteral("0");
  withColumns.entrega = QStringLiteral("20/12");
  const QVariantMap window = {{QStringLiteral("rg"), true},
                              {QStringLiteral("historicoFundamental"), 2},
                              {QStringLiteral("historicoMedio"), 1},
                              {QStringLiteral("comunicado"), QStringLiteral("3")},
                              {QStringLiteral("entrega"), QStringLiteral("10/12")}};
  const NoticeTexts t = noticeTexts(withColumns, window, QStringLiteral("SÃO PAULO"), QDate(2026, 3, 5));
  EXPECT_EQ(t.comunicado, QString::fromUtf8("COMUNICADO Nº 9"));
  EXPECT_EQ(t.documentos, (QStringList{"Carteira de Identidade (R.G.) (xerox)",
                                       QString::fromUtf8("Histórico Escolar do Ensino Fundamental (original)")}));
  EXPECT_EQ(t.entrega, "20/12 na Secretaria da Escola.");
  EXPECT_EQ(t.data, QString::fromUtf8("São Paulo, 5 de março de 2026"));
  EXPECT_EQ(t.serie, QString::fromUtf8("Série: 1ª"));
  EXPECT_EQ(t.curso, QString::fromUtf8("ENS. MÉDIO"));
  EXPECT_EQ(t.numero, QString::fromUtf8("Número: 07"));

  // Without the columns the window's choices stand; "Nenhum" prints no transcript.
  DocumentRequest without = withColumns;
  // The copy keeps the pupil's values, so the change below comes from hasChecklist alone: the
  // window's comunicado 3, delivery 10/12 and historicoMedio 1, printed as the xerox, now stand.
  without.hasChecklist = false;
  QVariantMap none = window;
  none.insert(QStringLiteral("historicoFundamental"), 0);
  const NoticeTexts u = noticeTexts(without, none, QStringLiteral("SÃO PAULO"), QDate(2026, 3, 5));
  EXPECT_EQ(u.comunicado, QString::fromUtf8("COMUNICADO Nº 3"));
  EXPECT_EQ(u.documentos, (QStringList{"Carteira de Identidade (R.G.) (xerox)",
                                       QString::fromUtf8("Histórico Escolar do Ensino Médio (xerox)")}));
  EXPECT_EQ(u.entrega, "10/12 na Secretaria da Escola.");
}

// Colour codes 1 to 6 map to two-letter texts; 7, an empty code and 10 give empty text.
TEST(ClassRollColumns, ColourRgAndNewPupils) {
  const struct {
    const char* code;
    const char* text;
  } colours[] = {{"1", "Br"}, {"2", "Pr"}, {"3", "In"}, {"4", "Pa"}, {"5", "Am"}, {"6", "Nd"}, {"7", ""}, {"", ""}, {"10", ""}};
  for (const auto& c : colours) EXPECT_EQ(colourText(QLatin1String(c.code)), QLatin1String(c.text)) << c.code;

  // Under the title RG a blank rg falls back to certidao, RA gives ra, and any other title, even
  // R.G., prints nothing; a filled rg is used as it stands.
  ListPupil p = pupil("01");
  p.rg = QStringLiteral("  ");
  p.certidao = QStringLiteral("CN-1");
  p.ra = QStringLiteral("RA-9");
  EXPECT_EQ(rgColumn(p, QStringLiteral("RG")), "CN-1");
  EXPECT_EQ(rgColumn(p, QStringLiteral("RA")), "RA-9");
  EXPECT_EQ(rgColumn(p, QStringLiteral("R.G.")), "");
  p.rg = QStringLiteral("12.345");
  EXPECT_EQ(rgColumn(p, QStringLiteral("RG")), "12.345");

  // isNewPupil looks for the rgm among the enrolments given: an empty list means new, a 2025
  // enrolment of 00001 means not new.
  p.rgm = QStringLiteral("00001");
  EXPECT_TRUE(isNewPupil(p, {}));
  EXPECT_FALSE(isNewPupil(p, {{QStringLiteral("00001"), QStringLiteral("2025"), QStringLiteral("J2"), {}, {}}}));

  // "03" prints MARÇO; the out-of-range "13" gives empty text.
  EXPECT_EQ(monthLine(QStringLiteral("03")), QString::fromUtf8("Mês : MARÇO"));
  EXPECT_EQ(monthLine(QStringLiteral("13")), "");
}

}  // namespace

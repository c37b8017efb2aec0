// The list reads on a small school: which pupils each keeps, how the
// filters nest, and that another unit never mixes in.
#include <gtest/gtest.h>

#include "lists/listqueries.h"
#include "tests/lists/listfixture.h"

#include "tests/support/printers.h"

namespace {

using namespace uxa::lists;
using uxa::test::TestDatabase;

// gtest builds the fixture anew for each test, so every test has its own database filled by
// listContent and a scope for unit 01, year 2026.
class ListQueries : public ::testing::Test {
 protected:
  TestDatabase tdb{QStringLiteral("lists-small"), uxa::test::listContent};
  // Must follow tdb: members are initialised in declaration order, and listScope reads tdb.
  uxa::core::Scope scope = uxa::test::listScope(tdb);

  // Returns the names in the order selAlunos gives them; a failed read becomes a non-fatal failure
  // carrying the error text, and the test goes on with the names gathered.
  QStringList pupilNames(const ListFilter& filter, const QString& onlyType = QString()) {
    QList<ListPupil> pupils;
    QString error;
    EXPECT_TRUE(selAlunos(scope, filter, onlyType, &pupils, &error)) << error.toStdString();
    QStringList names;
    for (const ListPupil& p : pupils) names << p.nome;
    return names;
  }
};

// Traced on the fixture: DORA's type A never lists, FABIO's 3S has no UXADCLA row and drops out,
// unit 02's ZULU stays out, and the quoted série is bound as a value, so it matches no série and
// gives an empty list.
TEST_F(ListQueries, PupilListsNestTheirFiltersAndKeepOnlyTheUnitsListablePupils) {
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const struct {
    const char* name;
    ListFilter filter;
    QString onlyType;
    QStringList expected;
  } cases[] = {
      {"a class: no type A, the transferred and the pupil without guardian kept",
       {QStringLiteral("1S"), QStringLiteral("A")}, {}, {"ANA", "BETO", "CAIO"}},
      {"a turma without a série reads the whole year; a série without register row is left out",
       {QString(), QStringLiteral("A")}, {}, {"ANA", "BETO", "CAIO", "EVA", "GUTO"}},
      {"a série alone", {QStringLiteral("2S"), QString()}, {}, {"EVA", "GUTO"}},
      {"the transferred pupils' list", {QStringLiteral("1S"), QString()}, QStringLiteral("T"), {"BETO"}},
      {"a typed quote is a value, not a statement", {QStringLiteral("1S' OR '1'='1"), QString()}, {}, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(pupilNames(c.filter, c.onlyType), c.expected) << c.name;
}

// Rows follow the roll, so index 2 is CAIO; his guardian 00099 has no UXADRES row, yet he stays,
// with empty guardian columns.
TEST_F(ListQueries, APupilCarriesHisGuardianAndSerieOrEmptyGuardianColumns) {
  QList<ListPupil> pupils;
  ASSERT_TRUE(selAlunos(scope, {QStringLiteral("1S"), QStringLiteral("A")}, {}, &pupils));
  ASSERT_EQ(pupils.size(), 3);
  EXPECT_EQ(pupils[0].pai, "PEDRO PAI");
  EXPECT_EQ(pupils[0].cidade, QString::fromUtf8("SÃO PAULO"));
  EXPECT_EQ(pupils[0].serieNome, QString::fromUtf8("1ª SÉRIE"));
  EXPECT_EQ(pupils[0].nascimento, QDate(2019, 3, 5));
  EXPECT_EQ(pupils[0].matricula, QDate(2026, 2, 1));
  EXPECT_EQ(pupils[2].nome, "CAIO");
  EXPECT_TRUE(pupils[2].pai.isEmpty());
  EXPECT_TRUE(pupils[2].endereco.isEmpty());
}

// All seven UXADMED rows belong to 1S A: ANA's six and CAIO's one. The stored -1 reads as no
// grade, the stored 0.1 as a real zero, and printed uses a decimal comma.
TEST_F(ListQueries, GradesAreTypedAndKeyedBySeat) {
  QList<ListGrade> grades;
  ASSERT_TRUE(selMedias(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &grades));
  ASSERT_EQ(grades.size(), 7);
  EXPECT_EQ(grades[0].bimestre, "01");
  EXPECT_EQ(grades[0].nota.printed(), "7,0");
  EXPECT_TRUE(grades[2].nota.isNone());      // the -1 of the entry screens
  EXPECT_TRUE(grades[3].nota.isRealZero());  // 0.1
  EXPECT_EQ(grades[0].faltas, 10);
}

// Subject 002 has a null teacher and still gives a row. The 160 workload exists for 1S 001 only,
// so the 1S 002 row carries 0.
TEST_F(ListQueries, GridReadsKeepSubjectsWithoutTeacherOrWorkload) {
  QList<GridRow> grid;
  ASSERT_TRUE(selGrade(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &grid));
  ASSERT_EQ(grid.size(), 2);
  EXPECT_EQ(grid[0].professorNome, "PROF. LIMA");
  EXPECT_TRUE(grid[1].professorNome.isEmpty());
  ListFilter teacher{QStringLiteral("1S"), QStringLiteral("A"), {}, QStringLiteral("010")};
  ASSERT_TRUE(selGrade(scope, teacher, &grid));
  EXPECT_EQ(grid.size(), 1);
  // A teacher without série and turma narrows nothing.
  ASSERT_TRUE(selGrade(scope, {{}, {}, {}, QStringLiteral("010")}, &grid));
  EXPECT_EQ(grid.size(), 3);
  // The grid with workloads: a turma alone narrows it.
  ASSERT_TRUE(selGradeCarga(scope, {{}, QStringLiteral("A")}, &grid));
  ASSERT_EQ(grid.size(), 3);
  EXPECT_EQ(grid[0].cargaHoraria, 160);
  EXPECT_EQ(grid[1].cargaHoraria, 0);
}

// Guardian 00001 links ANA, BETO and GUTO of 2S, so each of the first two counts three; DORA's
// type A row is kept here, giving four rows where the pupil lists give three.
TEST_F(ListQueries, SiblingsAreCountedAcrossClassesAndTypes) {
  QList<SiblingRow> rows;
  ASSERT_TRUE(selIrmaos(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &rows));
  ASSERT_EQ(rows.size(), 4);
  // By guardian code: ANA and BETO (00001, with GUTO of 2S: three), CAIO, DORA.
  EXPECT_EQ(rows[0].nome, "ANA");
  EXPECT_EQ(rows[0].irmaos, 3);
  EXPECT_EQ(rows[1].nome, "BETO");
  EXPECT_EQ(rows[3].irmaos, 1);
}

TEST_F(ListQueries, TheDocumentRequestsNarrowToARollNumber) {
  QList<DocumentRequest> rows;
  // The roll "3" finds CAIO's "03".
  ASSERT_TRUE(selSolicitacao(scope, {QStringLiteral("1S"), QStringLiteral("A"), QStringLiteral("3")}, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].nome, "CAIO");
  EXPECT_TRUE(rows[0].hasChecklist);
  // A roll number without the class narrows nothing.
  ASSERT_TRUE(selSolicitacao(scope, {QStringLiteral("1S"), QString(), QStringLiteral("03")}, &rows));
  // All four 1S pupils come back, DORA of type A among them.
  EXPECT_EQ(rows.size(), 4);
}

TEST_F(ListQueries, DocumentRequestsStillRunWithoutTheChecklistColumns) {
  QString error;
  ASSERT_TRUE(uxa::db::execute(tdb.db(), QStringLiteral("ALTER TABLE UXADHIS DROP HISDATA"), {}, &error))
      << error.toStdString();
  QList<DocumentRequest> rows;
  // Without HISDATA the read still returns all four rows, only with hasChecklist false.
  ASSERT_TRUE(selSolicitacao(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &rows, &error))
      << error.toStdString();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_FALSE(rows[0].hasChecklist);
}

// By birth date: CAIO 2019-01-02, ANA 03-05, DORA 03-15, BETO 07-20; the type A pupil stays in
// this list.
TEST_F(ListQueries, BirthdaysComeByBirthDateWithEveryEnrolmentType) {
  QList<ListPupil> pupils;
  ASSERT_TRUE(selAniversario(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &pupils));
  QStringList names;
  for (const ListPupil& p : pupils) names << p.nome;
  EXPECT_EQ(names, (QStringList{"CAIO", "ANA", "DORA", "BETO"}));
}

// Lessons add 30 + 10 = 40; ANA's 001 absences add over all her rows, recovery row included, to
// 10. With no UXADAUL row for 002 its key is absent, not 0.
TEST_F(ListQueries, AttendanceSumsAddEveryBimester) {
  AttendanceSums sums;
  ASSERT_TRUE(readAttendanceSums(scope, {QStringLiteral("1S"), QStringLiteral("A")}, &sums));
  EXPECT_EQ(sums.aulas.value(AttendanceSums::classKey("1S", "A", "001")), 40);
  EXPECT_EQ(sums.faltas.value(AttendanceSums::seatKey("1S", "A", "01", "001")), 10);
  EXPECT_EQ(sums.faltas.value(AttendanceSums::seatKey("1S", "A", "01", "002")), 3);
  EXPECT_FALSE(sums.aulas.contains(AttendanceSums::classKey("1S", "A", "002")));
}

// PORTUGUÊS comes second; the teacher's RG travels in tipo; the year 2025 holds only ANA's
// enrolment.
TEST_F(ListQueries, TheRegistersAndThePreviousYearsEnrolments) {
  QList<RegisterRow> rows;
  ASSERT_TRUE(selDisciplinas(scope, &rows));
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].descricao, QString::fromUtf8("PORTUGUÊS"));
  ASSERT_TRUE(selProfessores(scope, &rows));
  ASSERT_EQ(rows.size(), 1);
  EXPECT_EQ(rows[0].tipo, "11.111");
  QList<Enrolment> previous;
  ASSERT_TRUE(selMatriculas(scope.withYear(QStringLiteral("2025")), {}, &previous));
  ASSERT_EQ(previous.size(), 1);
  EXPECT_EQ(previous[0].rgm, "00001");
}

}  // namespace

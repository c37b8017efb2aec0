// The copy of the curriculum grid on a real database: what is copied and
// what stays, the year's guard, and a copy that fails leaving nothing.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QTableWidget>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/gridcopy.h"
#include "utilities/yearlyforms.h"

using namespace uxa::utilities;

namespace {

class GridCopyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2010", &runLog);
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITHOR) VALUES ('01', '2010', 'N')");
    for (const char* m : {"001", "002", "003"})
      exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)", {m, QString("MATERIA %1").arg(m)});
    // The origin: 5S A of 2009, three subjects; the third has no workload.
    grid("2009", "5S", "A", "001", "010");
    grid("2009", "5S", "A", "002", "020");
    grid("2009", "5S", "A", "003", "030");
    workload("2009", "5S", "001", 80);
    workload("2009", "5S", "002", 120);
    // Another unit's rows take no part.
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('02', '004', 'OUTRA')");
    exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
         "VALUES ('02', '2009', '5S', 'A', 'M', '004')");
    exec("INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES ('02', '2009', '5S', '004', 40)");
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void grid(const char* year, const char* serie, const char* turma, const char* materia, const char* prof,
            const QVariant& order = QVariant()) {
    exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDCODPRO, GRDNUMAUL) "
         "VALUES ('01', ?, ?, ?, 'M', ?, ?, ?)",
         {year, serie, turma, materia, prof, order});
  }
  void workload(const char* year, const char* serie, const char* materia, int hours) {
    exec("INSERT INTO UXADCHO (CHONUMUNI, CHOANOLET, CHONUMSER, CHOCODMAT, CHOCARHOR) VALUES ('01', ?, ?, ?, ?)",
         {year, serie, materia, hours});
  }
  // "série turma subject teacher order" of the unit's grid rows of a year.
  QStringList gridOf(const char* year) {
    QStringList out;
    uxa::db::forEachRow(tdb.db(),
                        "SELECT GRDNUMSER, GRDTIPTUR, GRDCODMAT, GRDCODPRO, GRDNUMAUL FROM UXADGRD "
                        "WHERE GRDNUMUNI = '01' AND GRDANOLET = ? ORDER BY 1, 2, 3",
                        {year}, [&](const uxa::db::RowReader& r) {
                          out << QStringList{r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}.join(' ');
                        });
    return out;
  }
  QStringList workloadsOf(const char* year) {
    QStringList out;
    uxa::db::forEachRow(tdb.db(),
                        "SELECT CHONUMSER, CHOCODMAT, CHOCARHOR FROM UXADCHO WHERE CHONUMUNI = '01' AND CHOANOLET = ? "
                        "ORDER BY 1, 2",
                        {year}, [&](const uxa::db::RowReader& r) {
                          out << QStringList{r.text(0), r.text(1), r.text(2)}.join(' ');
                        });
    return out;
  }
  QList<GridOriginRow> origin(const char* serie = "5S", const char* turma = "A") {
    QList<GridOriginRow> rows;
    QString err;
    EXPECT_TRUE(readGridOrigin(scope, "2009", serie, turma, &rows, &err)) << err.toStdString();
    return rows;
  }

  uxa::test::TestDatabase tdb;
  QStringList runLog;
  uxa::core::Scope scope;
};

}  // namespace

// Only subjects with a workload are copied; an existing target row takes the
// origin's teacher and keeps its display order; target rows the origin
// lacks stay; the workloads follow.
TEST_F(GridCopyTest, CopiesGridAndWorkloadsKeepingWhatTheOriginLacks) {
  grid("2010", "6S", "B", "001", "099", 3);
  grid("2010", "6S", "B", "002", "098");
  grid("2010", "6S", "B", "003", "097", 5);
  workload("2010", "6S", "001", 10);
  const QList<GridOriginRow> rows = origin();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].nome, "MATERIA 001");
  EXPECT_EQ(rows[1].cargaHoraria, 120);

  const auto r = copyGrid(scope, rows, {"2010", "6S", "B"});
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.message, "Cópia Finalizada");
  EXPECT_EQ(gridOf("2010"), QStringList({"6S B 001 010 3", "6S B 002 020 ", "6S B 003 097 5"}));
  EXPECT_EQ(workloadsOf("2010"), QStringList({"6S 001 80", "6S 002 120"}));
  ASSERT_EQ(runLog.size(), 1);
  EXPECT_TRUE(runLog[0].contains("Cópia da grade ANO:2010 SERIE:6S TURMA:B")) << runLog[0].toStdString();
}

// Empty target série and turma keep each row's own; a turma alone moves
// every row to it; several origin séries meeting on one target row: the
// later one wins.
TEST_F(GridCopyTest, TargetSerieAndTurmaAreOptional) {
  grid("2009", "5S", "B", "001", "011");
  grid("2009", "6S", "A", "001", "012");
  workload("2009", "6S", "001", 90);
  struct Case {
    const char* what;
    const char* serie;
    const char* turma;
    GridTarget target;
    QStringList grid;
  } cases[] = {
      {"rows keep their own class", "5S", "", {"2011", "", ""}, {"5S A 001 010 ", "5S A 002 020 ", "5S B 001 011 "}},
      {"a turma alone", "5S", "", {"2011", "", "C"}, {"5S C 001 011 ", "5S C 002 020 "}},
      {"two séries into one", "", "A", {"2011", "7S", ""}, {"7S A 001 012 ", "7S A 002 020 "}},
  };
  for (const Case& c : cases) {
    exec("DELETE FROM UXADGRD WHERE GRDANOLET = '2011'");
    const auto r = copyGrid(scope, origin(c.serie, c.turma), c.target);
    ASSERT_TRUE(r.ok) << c.what;
    EXPECT_EQ(gridOf("2011"), c.grid) << c.what;
  }
}

// A year whose PARSITHOR says done, a bad target year and a row the database
// refuses: nothing is written, and the message says why.
TEST_F(GridCopyTest, ACopyThatDoesNotRunLeavesNothing) {
  QList<GridOriginRow> refused = origin();
  refused.append({"5S", "A", "M", "010", "TOO LONG", "X", 1});
  struct Case {
    const char* what;
    const char* sithor;
    QList<GridOriginRow> rows;
    const char* year;
    const char* message;
  } cases[] = {
      {"guarded year", "S", origin(), "2010", "A CÓPIA DA GRADE JÁ FOI REALIZADA PARA ESTE ANO LETIVO"},
      {"bad target year", "N", origin(), "20", "ANO DESTINO INVÁLIDO"},
      {"a refused row", "N", refused, "2010",
       "Erro ao tentar gravar registro. Um texto é mais longo do que o campo aceita."},
  };
  for (const Case& c : cases) {
    exec("UPDATE UXADPAR SET PARSITHOR = ?", {c.sithor});
    runLog.clear();
    const auto r = copyGrid(scope, c.rows, {c.year, "6S", "B"});
    EXPECT_FALSE(r.ok) << c.what;
    // A failure's engine text follows on the line below the message.
    const QString below = r.error.isEmpty() ? QString() : QStringLiteral("\n") + r.error;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message) + below) << c.what;
    EXPECT_TRUE(gridOf("2010").isEmpty()) << c.what;
    EXPECT_TRUE(workloadsOf("2010").isEmpty()) << c.what;
    EXPECT_TRUE(runLog.isEmpty()) << c.what;
  }
}

// The form: a guarded year opens with the message and a disabled panel; an
// open year searches, copies and shows the target's rows.
TEST_F(GridCopyTest, TheFormGuardsSearchesAndCopies) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guardSink(&sink);
  exec("UPDATE UXADPAR SET PARSITHOR = 'S'");
  {
    Tfrm_copiat_grade form(scope);
    EXPECT_EQ(sink.texts(), QStringList{"A CÓPIA DA GRADE JÁ FOI REALIZADA PARA ESTE ANO LETIVO"});
    EXPECT_FALSE(uxa::test::child(&form, "PGRA")->isEnabled());
    EXPECT_TRUE(uxa::test::child(&form, "fbtn_sair")->isEnabled());
  }
  exec("UPDATE UXADPAR SET PARSITHOR = 'N'");
  sink.clear();
  Tfrm_copiat_grade form(scope);
  EXPECT_TRUE(sink.texts().isEmpty());
  auto* sb1 = uxa::test::child<QToolButton>(&form, "sb1");
  EXPECT_FALSE(sb1->isEnabled());
  EXPECT_EQ(uxa::test::child<QComboBox>(&form, "CBANO2")->currentText(), "2010");
  uxa::test::child<QComboBox>(&form, "CBANO")->setEditText("2009");
  uxa::test::child<QComboBox>(&form, "CBser")->setEditText("5S");
  uxa::test::child<QToolButton>(&form, "fbtn_consulta1")->click();
  EXPECT_EQ(uxa::test::child<QTableWidget>(&form, "DBGrid1")->rowCount(), 2);
  EXPECT_FALSE(uxa::test::child(&form, "Gcab")->isEnabled());
  uxa::test::child<QComboBox>(&form, "CBSER2")->setEditText("6S");
  sb1->click();
  EXPECT_EQ(sink.texts(), QStringList{"Cópia Finalizada"});
  EXPECT_EQ(gridOf("2010"), QStringList({"6S A 001 010 ", "6S A 002 020 "}));
  EXPECT_EQ(uxa::test::child<QTableWidget>(&form, "DBGrid2")->rowCount(), 2);
  EXPECT_FALSE(sb1->isEnabled());
  EXPECT_TRUE(uxa::test::child(&form, "Gcab")->isEnabled());
  EXPECT_TRUE(uxa::test::child<QComboBox>(&form, "CBSER2")->currentText().isEmpty());
}

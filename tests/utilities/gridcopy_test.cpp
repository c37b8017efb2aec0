// The copy of the curriculum grid on a real database: what is copied and
// what stays, the year's guard, a copy that fails leaving nothing, a target
// série the unit does not have, and a grid save of the same class on another
// desktop at the same moment.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QMutex>
#include <QTableWidget>
#include <QToolButton>
#include <cstdio>

#include "academic/curriculum.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/desktops.h"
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
    // The séries the unit has; a copy writes into no other.
    for (const char* serie : {"5S", "6S", "7S"})
      exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA) VALUES ('01', ?, ?, ?, '1')",
           {serie, QStringLiteral("SERIE %1").arg(serie), QString(serie).left(1).toInt()});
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
  auto* cbser2 = uxa::test::child<QComboBox>(&form, "CBSER2");
  EXPECT_FALSE(sb1->isEnabled());
  EXPECT_EQ(uxa::test::child<QComboBox>(&form, "CBANO2")->currentText(), "2010");
  uxa::test::child<QComboBox>(&form, "CBANO")->setEditText("2009");
  uxa::test::child<QComboBox>(&form, "CBser")->setEditText("5S");
  uxa::test::child<QToolButton>(&form, "fbtn_consulta1")->click();
  EXPECT_EQ(uxa::test::child<QTableWidget>(&form, "DBGrid1")->rowCount(), 2);
  EXPECT_FALSE(uxa::test::child(&form, "Gcab")->isEnabled());
  // A target série typed by hand that the unit does not have: refused,
  // nothing written, the boxes as typed for another try.
  cbser2->setEditText("ZZ");
  sb1->click();
  ASSERT_EQ(sink.texts().size(), 1);
  EXPECT_TRUE(sink.texts()[0].contains(QString::fromUtf8("a série ZZ não está cadastrada nesta unidade")))
      << sink.texts()[0].toStdString();
  EXPECT_TRUE(gridOf("2010").isEmpty());
  EXPECT_TRUE(sb1->isEnabled());
  EXPECT_EQ(cbser2->currentText(), "ZZ");
  sink.clear();
  cbser2->setEditText("6S");
  sb1->click();
  EXPECT_EQ(sink.texts(), QStringList{"Cópia Finalizada"});
  EXPECT_EQ(gridOf("2010"), QStringList({"6S A 001 010 ", "6S A 002 020 "}));
  EXPECT_EQ(uxa::test::child<QTableWidget>(&form, "DBGrid2")->rowCount(), 2);
  EXPECT_FALSE(sb1->isEnabled());
  EXPECT_TRUE(uxa::test::child(&form, "Gcab")->isEnabled());
  EXPECT_TRUE(cbser2->currentText().isEmpty());
}

// A target série the unit does not have: a code typed by hand, a série
// another desktop renamed after the screen read the unit's séries, each
// row's own série renamed when no target série is typed. The copy writes
// nothing and says which: gone since the screen read it, never registered,
// or both where the screen read no séries.
TEST_F(GridCopyTest, ACopyIntoASerieTheUnitDoesNotHaveWritesNothing) {
  uxa::core::SchoolSeries read;
  ASSERT_TRUE(uxa::core::readSchoolSeries(scope, &read, nullptr));
  struct Case {
    const char* what;
    const char* serie;   // the target série typed
    const char* renamed; // the série another desktop renames to "<first character>X" after the read
    bool seen;           // the screen read the unit's séries
    const char* says;
  } cases[] = {
      {"a code never registered", "ZZ", nullptr, true, "a série ZZ não está cadastrada nesta unidade"},
      {"a série renamed since the screen read it", "6S", "6S", true,
       "a série 6S não está mais no cadastro de classes da unidade: outro computador a removeu"},
      {"each row's own série, renamed", "", "5S", true,
       "a série 5S não está mais no cadastro de classes da unidade: outro computador a removeu"},
      {"a screen that read no séries", "ZZ", nullptr, false,
       "a unidade não tem a série ZZ no cadastro de classes (outro computador a removeu ou mudou o seu código, ou "
       "ela nunca foi cadastrada)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString renamed = c.renamed ? QString::fromUtf8(c.renamed) : QString();
    if (c.renamed)
      exec("UPDATE UXADCLA SET CLACODSER = ? WHERE CLANUMUNI = '01' AND CLACODSER = ?", {renamed.left(1) + "X", renamed});
    runLog.clear();
    GridTarget target{"2010", c.serie, "B"};
    if (c.seen) target.seen = read;
    const auto r = copyGrid(scope, origin(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("Nada foi gravado: ") + QString::fromUtf8(c.says)))
        << r.message.toStdString();
    EXPECT_FALSE(r.message.contains(QString::fromUtf8("renomeou"))) << r.message.toStdString();
    EXPECT_TRUE(r.error.isEmpty() || r.error == "refused") << r.error.toStdString();
    EXPECT_TRUE(gridOf("2010").isEmpty());
    EXPECT_TRUE(workloadsOf("2010").isEmpty());
    EXPECT_TRUE(runLog.isEmpty());
    if (c.renamed)
      exec("UPDATE UXADCLA SET CLACODSER = ? WHERE CLANUMUNI = '01' AND CLACODSER = ?", {renamed, renamed.left(1) + "X"});
  }
}

// "95" copies 5S A into 6S B while another desktop saves 6S B's grid ("10")
// with its rows in the other order, round after round at the same moment.
// Each takes the série first, so one waits for the other and then runs:
// never both refused, and the grid is whole, all the copy's teachers or all
// the save's.
TEST_F(GridCopyTest, ACopyAndAGridSaveOfTheSameClassNeverRefuseEachOther) {
  const QList<GridOriginRow> rows = origin();
  ASSERT_EQ(rows.size(), 2);
  const uxa::core::ClassKey k = uxa::academic::curriculumClass(scope, "6S", "B");
  // UXA_RACE_ROUNDS runs more of them.
  const int rounds = qMax(24, qEnvironmentVariableIntValue("UXA_RACE_ROUNDS"));
  int bothRefused = 0, refused = 0;
  QStringList answers;
  for (int round = 0; round < rounds; ++round) {
    exec("DELETE FROM UXADGRD WHERE GRDANOLET = '2010'");
    exec("DELETE FROM UXADCHO WHERE CHOANOLET = '2010'");
    QString copied, saved;
    QMutex lock;
    const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
      uxa::core::Scope desk = scope;
      desk.connectionName = db.connectionName();
      desk.user = QStringLiteral("DESK%1").arg(who);
      desk.runLog = nullptr;
      QString answer;
      if (who == 0) {
        const auto r = copyGrid(desk, rows, {"2010", "6S", "B"});
        if (!r.ok) answer = r.message;
      } else {
        // The grid screen writes its rows as they stand: 002 before 001.
        const auto r = uxa::academic::saveGrid(desk, k, QStringLiteral("M"),
                                               {{"002", "021", false}, {"001", "011", false}});
        if (!r.ok) answer = r.message;
      }
      QMutexLocker locked(&lock);
      (who == 0 ? copied : saved) = answer;
      return QString();
    });
    EXPECT_EQ(errors, QStringList({QString(), QString()}));
    if (!copied.isEmpty() && !saved.isEmpty()) ++bothRefused;
    for (const QString& answer : {copied, saved})
      if (!answer.isEmpty()) {
        ++refused;
        answers << answer;
      }
    const QStringList grid = gridOf("2010");
    EXPECT_TRUE(grid == QStringList({"6S B 001 010 ", "6S B 002 020 "}) ||
                grid == QStringList({"6S B 001 011 ", "6S B 002 021 "}))
        << grid.join('|').toStdString();
  }
  std::printf("\"95\" against \"10\" on 6S B, %d rounds at the same moment: %d both refused, %d refused\n", rounds,
              bothRefused, refused);
  EXPECT_EQ(bothRefused, 0);
  EXPECT_EQ(refused, 0) << answers.join(QStringLiteral("\n---\n")).toStdString();
}

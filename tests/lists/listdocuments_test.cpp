// Each list run by its id on a small school, as the list window and the
// golden pages run it: what it prints, leaves out and counts.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>

#include "core/print/registry.h"
#include "platform/report/output.h"
#include "lists/documents.h"
#include "tests/lists/listfixture.h"
#include "tests/support/desktops.h"
#include "tests/support/printers.h"

namespace {

namespace print = uxa::core::print;
using uxa::test::TestDatabase;

class ListDocuments : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    uxa::lists::registerListDocuments(table);
  }
  // The pages of a list for série 1S, turma A (or the whole year).
  uxa::report::Document run(const char* id, const print::DocumentOptions& options = {}, const char* bimestre = "1",
                            bool wholeYear = false, QString* error = nullptr) {
    print::Selection s;
    if (!wholeYear) {
      s.choice = print::Choice::Turma;
      s.serie = QStringLiteral("1S");
      s.turma = QStringLiteral("A");
    }
    s.bimestre = QLatin1String(bimestre);
    print::DocumentRows rows;
    QString e;
    const print::Printable doc = print::runDocument(table, QLatin1String(id), scope, s, options, QDate(2026, 12, 1), &rows, &e);
    if (error) *error = e;
    held.push_back(rows);
    return doc.render();
  }

  TestDatabase tdb{QStringLiteral("lists-small"), uxa::test::listContent};
  uxa::core::Scope scope = uxa::test::listScope(tdb);
  print::DocumentTable table;
  std::vector<print::DocumentRows> held;
};

TEST_F(ListDocuments, TheClassRollListsEveryPupilAndCountsThoseNotTransferred) {
  const uxa::report::Document pages = run("lista-classe");
  EXPECT_EQ(pages.texts(QStringLiteral("NOME")), (QStringList{"ANA", "BETO", "CAIO"}));
  EXPECT_EQ(pages.texts(QStringLiteral("TRANSF")), (QStringList{"", "Transf", ""}));
  EXPECT_EQ(pages.texts(QStringLiteral("QRContador")), QStringList{"2"});
  EXPECT_EQ(pages.texts(QStringLiteral("TituloRGRA")), QStringList{"R.G."});
  EXPECT_EQ(pages.texts(QStringLiteral("QRClasse")).value(0),
            QString::fromUtf8("GRAU: ENS. FUND.   SÉRIE: 1ª SÉRIE   TURMA: A   Ano: 2026"));
}

TEST_F(ListDocuments, TheUnitsLogoPrintsBesideTheHeadingWhenThereIsOne) {
  EXPECT_TRUE(run("lista-classe").itemsNamed(QStringLiteral("QRlogo")).empty());
  QImage logo(40, 30, QImage::Format_RGB32);
  logo.fill(Qt::blue);
  scope.logo = logo;
  EXPECT_EQ(run("lista-classe").itemsNamed(QStringLiteral("QRlogo")).size(), 1u);
}

TEST_F(ListDocuments, TheClassRollsPdfReadsBack) {
  if (QProcess::execute(QStringLiteral("pdftotext"), {QStringLiteral("-v")}) < 0) GTEST_SKIP() << "no pdftotext";
  QTemporaryDir dir;
  const QString pdf = dir.filePath(QStringLiteral("classe.pdf"));
  QString error;
  ASSERT_TRUE(uxa::report::writePdf(run("lista-classe"), pdf, &error)) << error.toStdString();
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished());
  const QString text = QString::fromUtf8(p.readAllStandardOutput());
  for (const char* t : {"ESCOLA TESTE", "NOME DO ALUNO", "BETO", "Transf", "TOTAL DE ALUNOS:"})
    EXPECT_TRUE(text.contains(QLatin1String(t))) << t;
}

TEST_F(ListDocuments, TheWholeYearGivesAPagePerClass) {
  const uxa::report::Document pages = run("lista-classe", {}, "1", true);
  ASSERT_EQ(pages.pageCount(), 2);
  EXPECT_EQ(pages.texts(QStringLiteral("QRContador")), (QStringList{"2", "2"}));
}

TEST_F(ListDocuments, NewPupilsAreThoseWithoutLastYearsEnrolmentAndTheTotalCountsThoseListed) {
  const uxa::report::Document pages = run("lista-alunos-novos");
  // ANA was a pupil in 2025; BETO is new but transferred.
  EXPECT_EQ(pages.texts(QStringLiteral("NOME")), QStringList{"CAIO"});
  EXPECT_EQ(pages.texts(QStringLiteral("QRContador")), QStringList{"1"});
}

TEST_F(ListDocuments, TheAttendanceListShowsOnlyThePupilsWhoReachTheThreshold) {
  const uxa::report::Document first = run("lista-percentual-frequencia");
  EXPECT_EQ(first.texts(QStringLiteral("NOME")), QStringList{"ANA"});
  EXPECT_EQ(first.texts(QStringLiteral("B1M1")), QStringList{"25,0"});
  EXPECT_EQ(first.texts(QStringLiteral("B1M2")), QStringList{"-"});  // no lessons recorded of 002
  EXPECT_EQ(first.texts(QStringLiteral("MAT1")), QStringList{"MAT"});
  // In the fourth bimester nobody reaches 75 %: the class prints its headings and foot alone.
  const uxa::report::Document fourth = run("lista-percentual-frequencia", {}, "4");
  ASSERT_EQ(fourth.pageCount(), 1);
  EXPECT_EQ(fourth.texts(QStringLiteral("NOME")), QStringList{""});
  EXPECT_EQ(fourth.texts(QStringLiteral("MAT1")), QStringList{"MAT"});
  EXPECT_EQ(fourth.texts(QStringLiteral("QRLabel11")), QStringList{"Visto do diretor:"});
}

TEST_F(ListDocuments, TheGradeCheckSheetGivesAPagePerSubjectOfTheTeacher) {
  const uxa::report::Document all = run("lista-conferencia-notas", {}, "4");
  EXPECT_EQ(all.pageCount(), 2);
  // The pupils of the class of every type, the transferred marked.
  EXPECT_EQ(all.pages[0].texts().contains(QStringLiteral("DORA")), true);
  EXPECT_EQ(all.texts(QStringLiteral("MARCA")).mid(0, 4), (QStringList{" ", "T", " ", " "}));
  EXPECT_EQ(all.texts(QStringLiteral("MF")).value(0), "5,5");
  const uxa::report::Document lima = run("lista-conferencia-notas", {{QStringLiteral("professor"), QStringLiteral("010")}}, "4");
  EXPECT_EQ(lima.pageCount(), 1);
}

TEST_F(ListDocuments, TheCardsGiveACardPerChosenSubjectWithEveryPupil) {
  EXPECT_EQ(run("lista-targetas").pageCount(), 2);
  const uxa::report::Document one = run("lista-targetas", {{QStringLiteral("disciplina"), QStringLiteral("002")}});
  ASSERT_EQ(one.pageCount(), 1);
  EXPECT_EQ(one.texts(QStringLiteral("NOME")), (QStringList{"ANA", "BETO", "CAIO"}));
  EXPECT_EQ(one.texts(QStringLiteral("QRData")), QStringList{QString::fromUtf8("SÃO PAULO, 1 DE DEZEMBRO DE 2026")});
}

TEST_F(ListDocuments, LabelsFollowTheGuardianAndSkipTheTransferred) {
  const uxa::report::Document guardians = run("etiqueta-responsaveis", {}, "1", true);
  EXPECT_EQ(guardians.texts(QStringLiteral("QRRES_1")), QStringList{"PEDRO PAI"});   // ANA: father
  EXPECT_EQ(guardians.texts(QStringLiteral("QRRES_2")), QStringList{"MARIA MAE"});   // BETO: mother
  EXPECT_EQ(guardians.texts(QStringLiteral("QRRES_3")), QStringList{""});            // CAIO: no guardian row
  EXPECT_EQ(guardians.texts(QStringLiteral("QRRES_4")), QStringList{QString::fromUtf8("TIA ZÉ")});  // EVA: third party
  EXPECT_EQ(guardians.texts(QStringLiteral("QRRES_5")), QStringList{""});            // GUTO: "X"
  const uxa::report::Document pupils = run("etiqueta-aluno");
  EXPECT_EQ(pupils.texts(QStringLiteral("QRnom_1")), QStringList{"ANA"});
  EXPECT_EQ(pupils.texts(QStringLiteral("QRnom_2")), QStringList{"CAIO"});
  EXPECT_EQ(pupils.texts(QStringLiteral("QRtitulo_1")), QStringList{" ESCOLA TESTE"});
  EXPECT_TRUE(pupils.texts(QStringLiteral("QRnom_3")).isEmpty());
}

TEST_F(ListDocuments, SiblingsAndTheNoticeAndTheMeans) {
  const uxa::report::Document siblings = run("lista-irmaos", {}, "1", true);
  // EVA's brother FABIO is in a série the list does not print, yet counts.
  EXPECT_EQ(siblings.texts(QStringLiteral("NOME")), (QStringList{"ANA", "BETO", "GUTO", "EVA"}));
  const uxa::report::Document notices =
      run("lista-solicitacao-documentos", {{QStringLiteral("chamada"), QStringLiteral("03")}, {QStringLiteral("fotos"), true}});
  ASSERT_EQ(notices.pageCount(), 1);
  EXPECT_EQ(notices.texts(QStringLiteral("QRNome1")), QStringList{"Comunico que CAIO"});
  const uxa::report::Document means = run("lista-medias-bimestrais");
  // ANA: 001 7,0 and 002 nothing in the first bimester; 8,0 and 5,0 in the second.
  EXPECT_EQ(means.texts(QStringLiteral("M1")).value(0), "7,0");
  EXPECT_EQ(means.texts(QStringLiteral("M2")).value(0), "6,5");
  EXPECT_EQ(means.texts(QStringLiteral("M3")).value(0), "-");
  EXPECT_EQ(means.texts(QStringLiteral("M4")).value(0), "-");
}

TEST_F(ListDocuments, BirthdaysOfTheMonthOrTheHeadingsAlone) {
  const uxa::report::Document march = run("lista-aniversario", {{QStringLiteral("mes"), QStringLiteral("03")}});
  // ANA and DORA (type A) are born in March; DORA's enrolment keeps her in the list.
  EXPECT_EQ(march.texts(QStringLiteral("NOME")), (QStringList{"ANA", "DORA"}));
  const uxa::report::Document june = run("lista-aniversario", {{QStringLiteral("mes"), QStringLiteral("06")}});
  ASSERT_EQ(june.pageCount(), 1);
  EXPECT_EQ(june.texts(QStringLiteral("NOME")), QStringList{""});
  EXPECT_EQ(june.texts(QStringLiteral("QRClasse")), QStringList{QString::fromUtf8("Ano: 2026   Mês : JUNHO")});
}

TEST_F(ListDocuments, AListThatFindsNobodyIsRefusedWithTheWindowsWords) {
  QString error;
  print::Selection s{print::Choice::Turma, QStringLiteral("1S"), QStringLiteral("Z"), QStringLiteral("1"), {}};
  const print::Printable doc = print::runDocument(table, QStringLiteral("lista-classe"), scope, s, {}, QDate(2026, 12, 1),
                                                  nullptr, &error);
  EXPECT_TRUE(doc.isEmpty());
  EXPECT_EQ(error, "Nenhum registro encontrado.");
}

}  // namespace

// Every list, a class at a time and the whole year, as the list window runs
// them: reading writes no page of the database file (a read's transaction
// that wrote used to cost a synchronous page write each).
TEST_F(ListDocuments, ListRunsWriteNoDatabasePage) {
  int pages = 0;
  const auto runEveryList = [&] {
    for (const QString& id : table.ids()) {
      for (const char* serie : {"1S", "2S", ""}) {
        print::Selection s;
        s.serie = QLatin1String(serie);
        s.turma = s.serie.isEmpty() ? QString() : QStringLiteral("A");
        s.choice = s.serie.isEmpty() ? print::Choice::None : print::Choice::Turma;
        s.bimestre = QStringLiteral("1");
        print::DocumentRows rows;
        const print::Printable doc = print::runDocument(table, id, scope, s, {}, QDate(2026, 12, 1), &rows);
        pages += doc.render().pageCount();
      }
    }
  };
  // A first run, then the engine's own tidying of what the fixture wrote
  // (its garbage collector writes pages a moment after a read meets old row
  // versions): the count is taken around a second run.
  runEveryList();
  const qint64 before = uxa::test::settledPageWrites(tdb.db(), {});
  ASSERT_GE(before, 0);
  pages = 0;
  runEveryList();
  EXPECT_GT(pages, 0);
  EXPECT_EQ(uxa::test::pageWrites(tdb.db()), before);
}

// The curriculum screens driven by their controls' names on a real database:
// the grid of a class with its order screen, the annual workloads with the
// lessons they seed, and the lessons given, reached from the menu with rights.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "academic/academicforms.h"
#include "academic/countforms.h"
#include "academic/gridforms.h"
#include "core/school/series.h"
#include "core/shell/programs.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::academic;
using uxa::core::FormRegistry;
using uxa::test::child;

namespace {

// Fixture for the grid, workload and lesson screens of unit 01, year 2009. It seeds three subjects
// of unit 01 and one of unit 02, série 5S of unit 01 and two teachers. It also seeds the morning
// grid of 5S A: 001 taught by 012 with order 2, and 002 by 015 with no order. Unit 02 gets a 5S A
// row of its own. The helpers reach every widget by object name through child, so a renamed
// control breaks the tests that use it.
class CurriculumFormsTest : public uxa::test::FormTest {
 protected:
  void SetUp() override {
    // The base SetUp comes first because exec and rowsOf need the database it prepares;
    // registerForms must run before any test calls open<>.
    FormTest::SetUp();
    registerForms();
    // Code 001 exists in both units with different names, and the tests expect unit 01's
    // "MATEMÁTICA", so a subject lookup that ignored the unit would fail them.
    const QString mat = QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, ?, ?)");
    for (const QVariantList& v : QList<QVariantList>{{"01", "001", "MATEMÁTICA"},
                                                     {"01", "002", "PORTUGUÊS"},
                                                     {"01", "007", "ARTES"},
                                                     {"02", "001", "OUTRA MATEMÁTICA"}})
      exec(mat, v);
    const QString pro =
        QStringLiteral("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO, PRONOMRED) VALUES (?, ?, ?, ?)");
    // Only unit 01 has série 5S registered; the renamed-série test changes this code to 5X and
    // back.
    exec(QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                        "VALUES ('01', '5S', '5ª SÉRIE', '1', 5)"));
    exec(pro, {"01", "012", "JOÃO DA SILVA", "JOÃO"});
    exec(pro, {"01", "015", "MARIA SOUZA", "MARIA"});
    // Order 2 on 001 and none on 002, so the expected grids read "M|001|012|2" and
    // "M|002|015|<null>".
    gridRow("01", "M", "001", "012", 2);
    gridRow("01", "M", "002", "015");
    // Another unit's class of the same name.
    gridRow("02", "M", "007", "012");
  }
  // Year 2009 and turma A are fixed. The default order is a null QVariant, which stores NULL, and
  // the série defaults to 5S.
  void gridRow(const QString& unit, const QString& period, const QString& subject, const QString& teacher,
               const QVariant& order = QVariant(), const QString& serie = QStringLiteral("5S")) {
    exec(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, "
                        "GRDCODPRO, GRDNUMAUL) VALUES (?, '2009', ?, 'A', ?, ?, ?, ?)"),
         {unit, serie, period, subject, teacher, order});
  }
  // Lists one unit's 5S rows in every turma and period, ordered by period and then subject, as
  // "period|subject|teacher|order". An afternoon row therefore sorts after all morning rows.
  QStringList grid(const QString& unit = QStringLiteral("01")) {
    return rowsOf(QStringLiteral("SELECT GRDTIPPER, GRDCODMAT, GRDCODPRO, GRDNUMAUL FROM UXADGRD WHERE GRDNUMUNI = ? "
                                 "AND GRDNUMSER = '5S' ORDER BY GRDTIPPER, GRDCODMAT"),
                  {unit});
  }
  // Chooses the header boxes and consults.
  void consult(QWidget* form, const QList<std::pair<const char*, const char*>>& boxes, const char* button) {
    // Boxes not listed keep the text an earlier consult left. Several tests depend on this, for
    // example consulting with only the period changed to V.
    for (const auto& [name, text] : boxes) child<QComboBox>(form, name)->setCurrentText(QString::fromUtf8(text));
    // QTest clicks the button, so its clicked signal fires as it would for a user.
    QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton);
  }
  void click(QWidget* form, const char* button) { QTest::mouseClick(child<QPushButton>(form, button), Qt::LeftButton); }
  // Row cells (E, F) are line edits, while names such as lma, lpro and Lstatus are labels. The
  // line edit is tried first, and child<QLabel> covers the rest.
  QString text(QWidget* form, const QString& name) {
    if (auto* e = form->findChild<QLineEdit*>(name)) return e->text();
    return child<QLabel>(form, name)->text();
  }
  void set(QWidget* form, const QString& name, const QString& value) { child<QLineEdit>(form, name)->setText(value); }
  // Uses isHidden rather than isVisible, because most forms here are never shown on screen.
  // isVisible would then be false for every panel, while isHidden reflects only an explicit hide.
  bool shown(QWidget* form, const QString& name) { return !child<QWidget>(form, name)->isHidden(); }
  QStringList auditTexts() {
    QStringList out;
    for (const QString& l : auditFile())
      if (!l.isEmpty()) out << l.mid(QStringLiteral("ANA dd/mm/yyyy hh:mm:ss").size());
    return out;
  }
};

}  // namespace

TEST_F(CurriculumFormsTest, TheMenuOpensEachScreenWithItsRight) {
  // The grid has its own number, 10.
  const std::pair<const char*, int> numbers[] = {{"sec10", 10}, {"sec09", 9}, {"sec06", 16}};
  // An item missing from menuTable makes this loop assert nothing; expectEntryOpensWithItsRight
  // below still checks that the item exists and opens its form.
  for (const auto& [item, number] : numbers)
    for (const uxa::core::MenuEntry& m : uxa::core::menuTable())
      if (m.item == QLatin1String(item)) EXPECT_EQ(m.number, number) << item;
  expectEntryOpensWithItsRight("sec10", "entra_gra", "GRADE CURRICULAR");
  expectEntryOpensWithItsRight("sec09", "entra_CH", "CARGA HORÁRIA");
  expectEntryOpensWithItsRight("sec06", "entra_aula", "Aulas dadas por turma");
}

TEST_F(CurriculumFormsTest, AGridIsSavedAndLoadedAgain) {
  auto* form = open<Tentra_gra>();
  // Lower-case "5s" and "a" still reach class 5S A, because the header boxes accept any capitals.
  consult(form, {{"CBSER", "5s"}, {"CBTUR", "a"}, {"CBper", "M"}}, "fbtn_consulta6");
  ASSERT_TRUE(shown(form, "PGRA"));
  // The header panel is locked while the grid panel is open, and it is unlocked again after a
  // save.
  EXPECT_FALSE(child<QWidget>(form, "Pcab")->isEnabled());
  EXPECT_EQ(text(form, "Lstatus"), "Consultando Grade Curricular");
  EXPECT_EQ(text(form, "E1"), "001");
  EXPECT_EQ(text(form, "lma1"), "MATEMÁTICA");
  EXPECT_EQ(text(form, "F1"), "012");
  EXPECT_EQ(text(form, "lpro1"), "JOÃO");
  EXPECT_EQ(text(form, "lpro2"), "MARIA");
  EXPECT_TRUE(shown(form, "E3"));  // one empty row for a new subject
  EXPECT_FALSE(shown(form, "E4"));

  // The teacher of 001 changes, 002 leaves, 7 joins with teacher 12.
  set(form, "F1", "015");
  // Ticking a row's check box removes that row on save, so 002 leaves the grid.
  child<QCheckBox>(form, "cb2")->setChecked(true);
  set(form, "E3", "7");
  set(form, "F3", "12");
  // A save with no message closes the grid panel.
  click(form, "FlatButton1");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  EXPECT_FALSE(shown(form, "PGRA"));
  EXPECT_TRUE(child<QWidget>(form, "Pcab")->isEnabled());
  // The typed "7" and "12" are stored as "007" and "012". Row 001 keeps its order 2 though its
  // teacher changed, and the new row has no order.
  EXPECT_EQ(grid(), QStringList({"M|001|015|2", "M|007|012|<null>"}));
  EXPECT_EQ(grid("02"), QStringList({"M|007|012|<null>"}));
  // There is one audit line per row written and none for the removed 002. The line carries the
  // code as typed ("7"), not the stored "007".
  EXPECT_EQ(auditTexts(), QStringList({" grade curicular SERIE:5S TURMA:A Discip.:001",
                                       " grade curicular SERIE:5S TURMA:A Discip.:7"}));

  // The header boxes still hold 5S A M, so a second consult reloads the saved grid, sorted by
  // code, with every removal box cleared.
  click(form, "fbtn_consulta6");
  EXPECT_EQ(text(form, "E1"), "001");
  EXPECT_EQ(text(form, "lpro1"), "MARIA");
  EXPECT_EQ(text(form, "E2"), "007");
  EXPECT_EQ(text(form, "lma2"), "ARTES");
  EXPECT_FALSE(child<QCheckBox>(form, "cb2")->isChecked());

  // The afternoon of the same class is an empty grid here.
  click(form, "fbtn_cancelar6");
  // Only the period box changes; série and turma stay from the earlier consult.
  consult(form, {{"CBper", "V"}}, "fbtn_consulta6");
  EXPECT_EQ(text(form, "E1"), "");
  EXPECT_TRUE(shown(form, "E1"));
  EXPECT_FALSE(shown(form, "E2"));
}

TEST_F(CurriculumFormsTest, TwentyOfTwentyThreeRowsAreShownAndTheRestKept) {
  // Adds 21 morning rows, codes "010" to "030" with order equal to i, giving 23 morning rows with
  // 001 and 002.
  for (int i = 10; i < 31; ++i) {
    const QString code = QStringLiteral("0%1").arg(i);
    exec(QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)"),
         {code, QStringLiteral("DISCIPLINA ") + code});
    gridRow("01", "M", code, "012", i);
  }
  gridRow("01", "V", "099", "012");  // another period: not shown
  auto* form = open<Tentra_gra>();
  consult(form, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}}, "fbtn_consulta6");
  // Only 20 rows fit. In code order they are 001, 002, then 010 to 027 (18 codes), so row 20 is
  // 027.
  EXPECT_EQ(form->codePanel()->shownRows(), 20);
  EXPECT_EQ(text(form, "E20"), "027");
  // Every shown row gets teacher 015; rows 028 to 030 are never on screen.
  for (int r = 1; r <= 20; ++r) set(form, QStringLiteral("F%1").arg(r), "015");
  click(form, "FlatButton1");
  const QStringList rows = grid();
  // 24 rows means 23 morning rows plus the afternoon one, so the save kept the three rows it never
  // showed.
  ASSERT_EQ(rows.size(), 24);
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  EXPECT_EQ(rows[19], "M|027|015|27");
  // The first row past the screen still has teacher 012 and its own order, 28.
  EXPECT_EQ(rows[20], "M|028|012|28");
  EXPECT_EQ(rows[22], "M|030|012|30");
  EXPECT_EQ(rows[23], "V|099|012|<null>");
  // Twenty audit lines: one per shown row saved, none for the kept rows.
  EXPECT_EQ(auditTexts().size(), 20);
}

TEST_F(CurriculumFormsTest, BadGridInputChangesNothing) {
  auto* form = open<Tentra_gra>();
  // An emptied period, série or turma.
  for (const auto& boxes : QList<QList<std::pair<const char*, const char*>>>{
           {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", ""}},
           {{"CBSER", ""}, {"CBTUR", "A"}, {"CBper", "M"}},
           {{"CBSER", "5S"}, {"CBTUR", " "}, {"CBper", "M"}}}) {
    messages.clear();
    // The blank " " turma counts as empty, like the empty period and série.
    consult(form, boxes, "fbtn_consulta6");
    EXPECT_EQ(messages.texts(), QStringList{"CONSULTA INVALIDA"});
    EXPECT_FALSE(shown(form, "PGRA"));
    EXPECT_TRUE(child<QWidget>(form, "Pcab")->isEnabled());
  }

  // An unknown subject or teacher code: the message, and nothing is stored.
  consult(form, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}}, "fbtn_consulta6");
  // The first case leaves E3 holding "99", an unknown subject. The second types a valid new row 7
  // and then gives row 1 the unknown teacher 77.
  for (const auto& [cell, code] : {std::pair{"E3", "99"}, std::pair{"F1", "77"}}) {
    set(form, "E3", "7");
    set(form, cell, code);
    messages.clear();
    click(form, "FlatButton1");
    EXPECT_EQ(messages.texts(), QStringList{"Não existe esse código!"}) << cell;
    EXPECT_TRUE(shown(form, "PGRA")) << cell;
    // Even the valid cells are not written: the code check refuses the whole save.
    EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>"})) << cell;
  }
  set(form, "F1", "012");

  // A save that fails in the database writes no row and no audit line.
  exec(QStringLiteral("CREATE EXCEPTION E_REFUSED 'refused row'"));
  // E3 still holds "7", so this save tries to insert 007, and the trigger refuses that insert.
  exec(QStringLiteral("CREATE TRIGGER T_REFUSE FOR UXADGRD BEFORE INSERT AS BEGIN "
                      "IF (NEW.GRDCODMAT = '007') THEN EXCEPTION E_REFUSED; END"));
  // Row 002 is also marked for removal. It is still stored afterwards, so the removal is undone
  // together with the refused insert.
  child<QCheckBox>(form, "cb2")->setChecked(true);
  messages.clear();
  click(form, "FlatButton1");
  // The reason follows the sentence; the engine's text only on the line below.
  ASSERT_EQ(messages.texts().size(), 1);
  // section('\n', 0, 0) takes the first line only; the engine's text follows on the lines after
  // it.
  EXPECT_EQ(messages.texts().first().section('\n', 0, 0), "Erro ao tentar gravar registro. O banco de dados recusou a operação.");
  EXPECT_TRUE(messages.texts().first().section('\n', 1).contains("refused row"));
  EXPECT_TRUE(shown(form, "PGRA"));
  EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>"}));
  // A failed save leaves no audit line, not even for rows handled before the refused one.
  EXPECT_TRUE(auditTexts().isEmpty());
}

TEST_F(CurriculumFormsTest, ClosingWithRowsNotSavedAsksFirst) {
  auto* form = open<Tentra_gra>();
  consult(form, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}}, "fbtn_consulta6");
  // Nothing was typed since the consult, so close returns true without a question.
  EXPECT_TRUE(form->close());  // nothing changed: no question
  EXPECT_TRUE(messages.texts().isEmpty());

  form = open<Tentra_gra>();
  consult(form, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}}, "fbtn_consulta6");
  set(form, "F1", "015");
  // The queued No answers the question and makes close return false.
  messages.answers = {uxa::MsgAnswer::No};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(messages.texts(), QStringList{"Deseja sair sem gravar as alterações?"});
  EXPECT_TRUE(shown(form, "PGRA"));
  messages.answers = {uxa::MsgAnswer::Yes};
  // Yes lets the form close, and nothing typed is written.
  EXPECT_TRUE(form->close());
  EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>"}));
}

TEST_F(CurriculumFormsTest, TheOrderScreenSetsTheOrderOfEveryPeriod) {
  // An afternoon row of the same class, so the order screen lists rows of every period.
  gridRow("01", "V", "007", "012");
  auto* form = open<Tentra_gra>();
  // With CkBord ticked, a consult opens the order dialog instead of the grid panel, and
  // runner.driver runs while that dialog is shown.
  child<QCheckBox>(form, "CkBord")->setChecked(true);
  int round = 0;
  runner.driver = [&](QDialog* d) {
    auto* order = qobject_cast<Tfrm_ord_grade*>(d);
    ASSERT_TRUE(order);
    // The registry names the dialog while it is open and holds null again once it closes.
    EXPECT_EQ(FormRegistry::instance().variable("Tfrm_ord_grade").data(), d);
    EXPECT_EQ(order->codePanel()->shownRows(), 3);
    EXPECT_EQ(text(d, "E1"), "001");
    EXPECT_FALSE(child<QLineEdit>(d, "E1")->isEnabled());
    EXPECT_EQ(text(d, "lma2"), "PORTUGUÊS");
    // F on the order screen is the order itself: 001's stored 2.
    EXPECT_EQ(text(d, "F1"), "2");
    EXPECT_EQ(text(d, "E3"), "007");  // stored under the afternoon
    ++round;
    // Above 999: refused, and the screen stays.
    set(d, "F1", "1234");
    set(d, "F2", "1");
    click(d, "fbtn_gravar6");
    EXPECT_EQ(messages.last(), "Ordem inválida na disciplina 001: informe um número inteiro de 0 a 999.");
    EXPECT_EQ(grid(), QStringList({"M|001|012|2", "M|002|015|<null>", "V|007|012|<null>"}));
    set(d, "F1", "10");
    set(d, "F3", "");
    click(d, "fbtn_gravar6");
  };
  consult(form, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "V"}}, "fbtn_consulta6");
  EXPECT_EQ(round, 1);
  EXPECT_EQ(runner.shown, QStringList{"frm_ord_grade"});
  // The orders of every period were written, though the consult was for period V.
  EXPECT_EQ(grid(), QStringList({"M|001|012|10", "M|002|015|1", "V|007|012|<null>"}));
  // One audit line per row of the order screen, including 007 with its emptied order.
  EXPECT_EQ(auditTexts(), QStringList({" Ordem da grade SERIE:5S Discip.:001", " Ordem da grade SERIE:5S Discip.:002",
                                       " Ordem da grade SERIE:5S Discip.:007"}));
  EXPECT_TRUE(FormRegistry::instance().variable("Tfrm_ord_grade").isNull());
  // The grid screen stays in its header state.
  EXPECT_FALSE(shown(form, "PGRA"));

  // Without a série the order screen says so and shows no row.
  runner.driver = [&](QDialog* d) {
    // Only runs if the dialog opens; the expected message shows the consult stops first.
    EXPECT_EQ(qobject_cast<Tfrm_ord_grade*>(d)->codePanel()->shownRows(), 0);
    click(d, "fbtn_cancelar6");
  };
  messages.clear();
  consult(form, {{"CBSER", ""}}, "fbtn_consulta6");
  EXPECT_EQ(messages.texts(), QStringList{"CONSULTA INVALIDA"});
}

// Workloads are per série. Turma edtur starts at A and may be retyped for the lesson seeding.
TEST_F(CurriculumFormsTest, WorkloadsSeedTheLessonsOfTheChosenClass) {
  auto* form = open<Tentra_CH>();
  consult(form, {{"CBSER", "5S"}}, "fbtn_consulta6");
  ASSERT_TRUE(shown(form, "PCAR"));
  EXPECT_EQ(text(form, "edtur"), "A");
  EXPECT_EQ(text(form, "E1"), "001");
  // Subject cells are read-only here. A subject with no stored workload shows 0.
  EXPECT_FALSE(child<QLineEdit>(form, "E1")->isEnabled());
  EXPECT_EQ(text(form, "lma2"), "PORTUGUÊS");
  EXPECT_EQ(text(form, "F1"), "0");
  EXPECT_FALSE(shown(form, "E3"));  // no row to add

  // Letters in a workload: refused, nothing written.
  set(form, "F1", "8O");
  click(form, "fbtn_gravar6");
  EXPECT_EQ(messages.texts(),
            QStringList{"Carga horária inválida na disciplina 001: informe um número inteiro de 0 a 9999."});
  EXPECT_TRUE(rowsOf(QStringLiteral("SELECT * FROM UXADCHO")).isEmpty());

  set(form, "F1", "80");
  set(form, "F2", "30");
  // cbaul asks the save to also seed the given lessons of the turma typed in edtur.
  child<QCheckBox>(form, "cbaul")->setChecked(true);
  // The seeding needs its class.
  set(form, "edtur", "");
  messages.clear();
  click(form, "fbtn_gravar6");
  EXPECT_EQ(messages.texts(), QStringList{"Informe a turma das aulas dadas."});
  EXPECT_TRUE(rowsOf(QStringLiteral("SELECT * FROM UXADCHO")).isEmpty());
  set(form, "edtur", "b");
  messages.clear();
  click(form, "fbtn_gravar6");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  EXPECT_FALSE(shown(form, "PCAR"));
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT CHONUMUNI, CHONUMSER, CHOCODMAT, CHOCARHOR FROM UXADCHO ORDER BY 3")),
            QStringList({"01|5S|001|80", "01|5S|002|30"}));
  // Each workload is split evenly over four bimesters: 80 / 4 = 20 and 30 / 4 = 7.5.
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT AULTIPTUR, AULCODMAT, AULDATBIM, AULNUMDA1 FROM UXADAUL ORDER BY 2, 3")),
            QStringList({"B|001|01|20", "B|001|02|20", "B|001|03|20", "B|001|04|20", "B|002|01|7.5", "B|002|02|7.5",
                         "B|002|03|7.5", "B|002|04|7.5"}));
  // Audit lines cover the workloads only; the seeded lessons add none.
  EXPECT_EQ(auditTexts(),
            QStringList({" carga horaria SERIE:5S Discip.:001", " carga horaria SERIE:5S Discip.:002"}));

  // A série whose class "A" has no grid.
  messages.clear();
  // 6S has no grid for turma A in 2009, so the workload screen refuses it with that message.
  consult(form, {{"CBSER", "6S"}}, "fbtn_consulta6");
  EXPECT_EQ(messages.texts(), QStringList{"A turma A da série 6S não tem grade curricular em 2009."});
  EXPECT_FALSE(shown(form, "PCAR"));
}

TEST_F(CurriculumFormsTest, LessonsGivenOfAClassAndPeriod) {
  // Série 6S gets a grid only in unit 02, so unit 01's lesson screen must still refuse it.
  gridRow("02", "M", "001", "012", QVariant(), QStringLiteral("6S"));
  auto* form = open<Tentra_aula>();
  // An empty bimester is no choice at all and gives CONSULTA INVALIDA.
  consult(form, {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", ""}}, "fbtn_consulta4");
  EXPECT_EQ(messages.texts(), QStringList{"CONSULTA INVALIDA"});
  EXPECT_FALSE(shown(form, "PCAR"));

  // Unit 02's class 6S A is not this unit's.
  messages.clear();
  // cbtur keeps A from the consult before.
  consult(form, {{"CBSER", "6S"}, {"cbbim", "01"}}, "fbtn_consulta4");
  EXPECT_EQ(messages.texts(), QStringList{"A turma A da série 6S não tem grade curricular em 2009."});

  messages.clear();
  // Bimester "1" is taken as "01", the AULDATBIM value later stored.
  consult(form, {{"CBSER", "5S"}, {"cbbim", "1"}}, "fbtn_consulta4");
  ASSERT_TRUE(shown(form, "PCAR"));
  EXPECT_EQ(text(form, "Lstatus"), "Consultando aulas dadas");
  EXPECT_EQ(text(form, "E2"), "002");
  EXPECT_EQ(text(form, "F2"), "0");
  EXPECT_FALSE(shown(form, "E3"));

  set(form, "F1", "1234");
  click(form, "fbtn_gravar4");
  EXPECT_EQ(messages.texts(),
            QStringList{"Quantidade de aulas inválida na disciplina 001: informe um número de 0 a 999."});
  EXPECT_TRUE(rowsOf(QStringLiteral("SELECT * FROM UXADAUL")).isEmpty());

  set(form, "F1", "12");
  // With cb2 ticked, no row is written for subject 002; only 001 reaches UXADAUL.
  child<QCheckBox>(form, "cb2")->setChecked(true);
  messages.clear();
  click(form, "fbtn_gravar4");
  EXPECT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  EXPECT_EQ(rowsOf(QStringLiteral("SELECT AULNUMUNI, AULNUMSER, AULTIPTUR, AULDATBIM, AULCODMAT, AULNUMDA1 "
                                  "FROM UXADAUL")),
            QStringList({"01|5S|A|01|001|12"}));
  EXPECT_EQ(auditTexts(), QStringList({" Aulas dadas SERIE:5S TURMA:A Discip.:001"}));
  // The same header again reads back the stored 12.
  consult(form, {}, "fbtn_consulta4");
  EXPECT_EQ(text(form, "F1"), "12");
}

// "Cancelar" over rows typed and not saved asks, and so do Escape and the
// close box; "Não" keeps the rows as typed. After "Sim" the rows are gone
// and "Sair" closes the screen without a question: nothing was lost unasked
// and nothing was written.
TEST_F(CurriculumFormsTest, CancelThenSairNeverDropsTypedRows) {
  const QString question = QStringLiteral("Deseja sair sem gravar as alterações?");
  // The three screens share the behaviour but not the widget names: the lesson screen's cancel is
  // fbtn_cancelar, the workloads' exit is FlatButton2.
  struct Screen {
    const char* name;
    std::function<QDialog*()> open;
    QList<std::pair<const char*, const char*>> boxes;
    const char* consultButton;
    const char* rows;
    const char* cancel;
    const char* sair;
  };
  const Screen screens[] = {
      {"grid", [this] { return open<Tentra_gra>(); }, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}},
       "fbtn_consulta6", "PGRA", "fbtn_cancelar6", "fbtn_sair6"},
      {"workloads", [this] { return open<Tentra_CH>(); }, {{"CBSER", "5S"}}, "fbtn_consulta6", "PCAR",
       "fbtn_cancelar6", "FlatButton2"},
      {"lessons", [this] { return open<Tentra_aula>(); }, {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", "01"}},
       "fbtn_consulta4", "PCAR", "fbtn_cancelar", "fbtn_sair4"},
  };
  // Snapshot of grids, workloads and lessons, compared after each screen to prove nothing was
  // written.
  const auto stored = [this] {
    return grid() + rowsOf(QStringLiteral("SELECT * FROM UXADCHO")) + rowsOf(QStringLiteral("SELECT * FROM UXADAUL"));
  };
  const QStringList before = stored();
  for (const Screen& s : screens) {
    // QPointer turns null if the dialog deletes itself on closing, so the checks test !form
    // instead of touching a freed widget.
    QPointer<QDialog> form = s.open();
    // Shown so that Escape and the close box act on a real window and isVisible means something.
    form->show();
    consult(form, s.boxes, s.consultButton);
    ASSERT_TRUE(shown(form, s.rows)) << s.name;
    set(form, "F1", "15");
    // Each way out is tried with No in turn, and each must ask once and keep the typed 15.
    for (const auto& leave : QList<std::function<void()>>{[&] { click(form, s.cancel); },
                                                          [&] { QTest::keyClick(form, Qt::Key_Escape); },
                                                          [&] { form->close(); }}) {
      messages.clear();
      messages.answers = {uxa::MsgAnswer::No};
      leave();
      EXPECT_EQ(messages.texts(), QStringList{question}) << s.name;
      ASSERT_TRUE(form) << s.name;
      EXPECT_TRUE(form->isVisible()) << s.name;
      EXPECT_TRUE(shown(form, s.rows)) << s.name;
      EXPECT_EQ(text(form, "F1"), "15") << s.name;
    }
    messages.clear();
    messages.answers = {uxa::MsgAnswer::Yes};
    // Yes on Cancel drops the typed rows and returns to the header; the exit after it then has
    // nothing to ask about.
    click(form, s.cancel);
    EXPECT_EQ(messages.texts(), QStringList{question}) << s.name;
    EXPECT_FALSE(shown(form, s.rows)) << s.name;
    messages.clear();
    click(form, s.sair);
    EXPECT_TRUE(messages.texts().isEmpty()) << s.name;
    // The form may have deleted itself or just hidden; either counts as closed.
    EXPECT_TRUE(!form || form->isHidden()) << s.name;
    EXPECT_EQ(stored(), before) << s.name;
    // A form still alive is deleted so that the next screen starts alone.
    if (form) delete form.data();
  }
}

// Another desktop renames the série a screen shows (its grid emptied
// first, so that nothing keeps the code): the save says the unit no longer
// has it, writes nothing, and the rows stay on the screen as typed.
TEST_F(CurriculumFormsTest, ASaveIntoASerieRenamedMeanwhileKeepsTheTyping) {
  struct Screen {
    const char* name;
    std::function<QDialog*()> open;
    QList<std::pair<const char*, const char*>> boxes;
    const char* consultButton;
    const char* rows;
    const char* save;
  };
  const Screen screens[] = {
      {"grid", [this] { return open<Tentra_gra>(); }, {{"CBSER", "5S"}, {"CBTUR", "A"}, {"CBper", "M"}},
       "fbtn_consulta6", "PGRA", "FlatButton1"},
      {"workloads", [this] { return open<Tentra_CH>(); }, {{"CBSER", "5S"}}, "fbtn_consulta6", "PCAR", "fbtn_gravar6"},
      {"lessons", [this] { return open<Tentra_aula>(); }, {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", "01"}},
       "fbtn_consulta4", "PCAR", "fbtn_gravar4"},
  };
  const auto stored = [this] {
    return grid() + rowsOf(QStringLiteral("SELECT * FROM UXADCHO")) + rowsOf(QStringLiteral("SELECT * FROM UXADAUL"));
  };
  for (const Screen& s : screens) {
    // Tags every failure below with the screen's name.
    SCOPED_TRACE(s.name);
    QPointer<QDialog> form = s.open();
    form->show();
    consult(form, s.boxes, s.consultButton);
    ASSERT_TRUE(shown(form, s.rows));
    set(form, "F1", "15");
    // The grid is deleted first, so no grid row still holds the code, and then the série is
    // renamed from 5S to 5X under the open screen.
    exec(QStringLiteral("DELETE FROM UXADGRD WHERE GRDNUMUNI = '01' AND GRDNUMSER = '5S'"));
    exec(QStringLiteral("UPDATE UXADCLA SET CLACODSER = '5X' WHERE CLANUMUNI = '01' AND CLACODSER = '5S'"));
    // Taken after the rename, so the comparison shows the save added nothing.
    const QStringList before = stored();
    messages.clear();
    click(form, s.save);
    // The screen saw 5S in the register at its consult: it is said gone.
    EXPECT_EQ(messages.texts(),
              QStringList{uxa::core::serieMissingMessage(QStringLiteral("5S"), uxa::core::SerieSeen::Registered)});
    // The message must say that another computer removed the série.
    EXPECT_TRUE(messages.texts().value(0).contains(QString::fromUtf8("outro computador a removeu")));
    EXPECT_TRUE(shown(form, s.rows));
    EXPECT_EQ(text(form, "F1"), "15");
    EXPECT_EQ(stored(), before);
    EXPECT_TRUE(auditTexts().isEmpty());
    // The série and its grid as they were, for the next screen.
    exec(QStringLiteral("UPDATE UXADCLA SET CLACODSER = '5S' WHERE CLANUMUNI = '01' AND CLACODSER = '5X'"));
    gridRow("01", "M", "001", "012", 2);
    gridRow("01", "M", "002", "015");
    // Yes is queued before the form, still holding the unsaved 15, is deleted.
    messages.answers = {uxa::MsgAnswer::Yes};
    if (form) delete form.data();
  }
}

// The workloads' seeding of the lessons is typed too; rows saved hold
// nothing to lose.
TEST_F(CurriculumFormsTest, TickingTheLessonsSeedIsAChangeAndASaveLeavesNone) {
  auto* form = open<Tentra_CH>();
  consult(form, {{"CBSER", "5S"}}, "fbtn_consulta6");
  // Ticking the seeding box alone is a change that makes close ask.
  child<QCheckBox>(form, "cbaul")->setChecked(true);
  messages.answers = {uxa::MsgAnswer::No};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(messages.texts(), QStringList{"Deseja sair sem gravar as alterações?"});
  child<QCheckBox>(form, "cbaul")->setChecked(false);
  set(form, "edtur", "B");
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  EXPECT_FALSE(form->close());
  EXPECT_EQ(messages.texts(), QStringList{"Deseja sair sem gravar as alterações?"});

  auto* lessons = open<Tentra_aula>();
  consult(lessons, {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", "01"}}, "fbtn_consulta4");
  set(lessons, "F1", "12");
  messages.clear();
  // After a successful save and a new consult, the lesson screen holds nothing unsaved, so close
  // asks nothing.
  click(lessons, "fbtn_gravar4");
  ASSERT_TRUE(messages.texts().isEmpty()) << messages.texts().join("; ").toStdString();
  consult(lessons, {}, "fbtn_consulta4");
  EXPECT_TRUE(lessons->close());
  EXPECT_TRUE(messages.texts().isEmpty());
}

// The header's boxes take only their items (any capitals; a period typed
// as "1" is "01"); the workloads' turma refuses what it cannot store.
TEST_F(CurriculumFormsTest, HeaderBoxesTakeOnlyTheirItems) {
  struct Case {
    const char* what;
    std::function<QDialog*()> open;
    QList<std::pair<const char*, const char*>> boxes;
    const char* consultButton;
    // An empty message means the case expects the rows to open with no message.
    QString message;  // empty: the rows are shown
  };
  const Case cases[] = {
      {"série", [this] { return open<Tentra_CH>(); }, {{"CBSER", "9X"}}, "fbtn_consulta6",
       "Valor \"9X\" inválido em \"Série\"."},
      {"turma", [this] { return open<Tentra_aula>(); }, {{"CBSER", "5S"}, {"cbtur", "Z"}, {"cbbim", "01"}},
       "fbtn_consulta4", "Valor \"Z\" inválido em \"Turma\"."},
      {"period", [this] { return open<Tentra_aula>(); }, {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", "7"}},
       "fbtn_consulta4", "Valor \"7\" inválido em \"Bimestre\"."},
      {"capitals", [this] { return open<Tentra_aula>(); }, {{"CBSER", "5s"}, {"cbtur", "a"}, {"cbbim", "1"}},
       "fbtn_consulta4", QString()},
      // A period chosen, then wiped: no choice, not a bad value.
      {"wiped",
       [this] {
         auto* f = open<Tentra_aula>();
         // Index 0 chooses the first period. The consult then sets the box to "", which counts as
         // no choice rather than a bad value.
         child<QComboBox>(f, "cbbim")->setCurrentIndex(0);
         return f;
       },
       {{"CBSER", "5S"}, {"cbtur", "A"}, {"cbbim", ""}}, "fbtn_consulta4", "CONSULTA INVALIDA"},
  };
  for (const Case& c : cases) {
    QDialog* form = c.open();
    messages.clear();
    consult(form, c.boxes, c.consultButton);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.texts().isEmpty()) << c.what << ": " << messages.texts().join("; ").toStdString();
      EXPECT_TRUE(shown(form, "PCAR")) << c.what;
      // The "1" typed in the capitals case is shown back as "01".
      EXPECT_EQ(child<QComboBox>(form, "cbbim")->currentText(), "01") << c.what;
    } else {
      EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.what;
      EXPECT_FALSE(shown(form, "PCAR")) << c.what;
    }
  }

  auto* form = open<Tentra_CH>();
  consult(form, {{"CBSER", "5S"}}, "fbtn_consulta6");
  child<QCheckBox>(form, "cbaul")->setChecked(true);
  set(form, "edtur", QStringLiteral("✓"));
  messages.clear();
  click(form, "fbtn_gravar6");
  EXPECT_EQ(messages.texts(), QStringList{"Caractere \"✓\" não pode ser gravado em \"Turma\"."});
  EXPECT_TRUE(shown(form, "PCAR"));
  EXPECT_TRUE(rowsOf(QStringLiteral("SELECT * FROM UXADCHO")).isEmpty());
}

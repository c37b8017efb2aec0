// Program 33: teacher logins, the teachers' module flag and year, and the
// protocol of the teachers' grade submissions.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "core/accesstrace.h"
#include "core/admin/teachers.h"
#include "core/admin/users.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/guessclock.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

// Tests program 33, the teacher-password screen TFrm_SENHA_PRO, and the printed protocol of
// teachers' grade submissions. protocolDocument lays the rows out on text pages, readProtocol
// fills them from UXADPROT for one unit, year and bimester, and the screen's preview button joins
// the two. The fixture seeds users of two units and several groups plus two teachers. Tests drive
// the screen through its named buttons and read messages, memolog and tables. The fixture's
// GuessClock records the waits that password checks request; protocolRows makes n rows differing
// only in the subject's number.
QList<ProtocolRow> protocolRows(int n) {
  QList<ProtocolRow> rows;
  for (int i = 1; i <= n; ++i)
    rows << ProtocolRow{QStringLiteral("MATEMATICA %1").arg(i), QStringLiteral("JOAO"), "5S", "A", QDate(2009, 4, 30)};
  return rows;
}

class TeachersTest : public FormTest {
 protected:
  // Unit 01 has a secretary, a supervisor and two teachers of group PRO with different years; unit
  // 02 has one teacher. The 2009 parameter row starts with PARSITDIG N.
  void SetUp() override {
    FormTest::SetUp();
    // Every user gets teacher code 001 and access S, so only unit, password, name, group and year
    // vary.
    auto user = [this](const char* unit, const char* pwd, const char* name, const char* group, const char* year) {
      exec("INSERT INTO UXADUSU (USUNUMUNI, USUSENHA, USUDESUSU, USUGRUPO, USUANOLET, USUCODPRO, USUACESSO) "
           "VALUES (?, ?, ?, ?, ?, '001', 'S')",
           {unit, pwd, name, group, year});
    };
    user("01", "AAA", "ANA", "SEC", "2008");
    user("01", "SSS", "SUSI", "SUP", "2008");
    user("01", "PP1", "PROF UM", "PRO", "2008");
    user("01", "PP2", "PROF DOIS", "PRO", "2009");
    user("02", "PP3", "PROF OUTRA", "PRO", "2008");
    // The teachers are inserted out of name order; the boxes list ALFREDO first.
    exec("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('01', '007', 'ZULMIRA')");
    exec("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('01', '002', 'ALFREDO')");
    exec("INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITDIG) VALUES ('01', '2009', 'N')");
  }
  QComboBox* combo(QWidget* f, const char* name) { return f->findChild<QComboBox*>(QString::fromLatin1(name)); }
  QLineEdit* edit(QWidget* f, const char* name) { return f->findChild<QLineEdit*>(QString::fromLatin1(name)); }
  // The tests tell the list, edit and options pages apart by which tabs are visible.
  QStringList visibleTabs(TFrm_SENHA_PRO* f) {
    QStringList out;
    for (int i = 0; i < f->pages()->count(); ++i)
      if (f->pages()->isTabVisible(i)) out << f->pages()->tabText(i);
    return out;
  }

  // The logged-in user from now on: `name`, with the right of this screen alone.
  void logAs(const QString& name) {
    // 101 rights with only the 33rd, index 32, set to S: the right to this screen alone.
    QString rights(101, QLatin1Char('N'));
    rights[33 - 1] = QLatin1Char('S');
    uxa::core::context().usuarioLogado = name;
    uxa::core::context().direitosUsuario = rights;
  }
  // A new password typed for `teacher` on `f` and saved; the messages said.
  QStringList givePassword(TFrm_SENHA_PRO* f, const char* teacher, const QString& password) {
    // Clearing first makes the returned list hold only this save's answers. A refused save leaves
    // the edit page open, and Voltar returns to the list so the next call can locate another row.
    messages.clear();
    EXPECT_TRUE(f->rows().locate("USUDESUSU", teacher));
    f->findChild<QPushButton*>("BtnEditar")->click();
    edit(f, "USUSENHA")->setText(password);
    f->findChild<QPushButton*>("BtnGravar")->click();
    if (f->onEditPage()) f->findChild<QPushButton*>("BtnVoltar")->click();
    return messages.texts();
  }

  uxa::test::GuessClock clock;
};

}  // namespace

// Each row is subject, teacher, series and class, and the date as dd/MM/yyyy. An empty teacher
// leaves its column blank while the later columns keep their place.
TEST(Protocol, PageHeadingAndRows) {
  const QList<ProtocolRow> rows = {
      {"MATEMATICA", "JOSE DA SILVA", "5S", "A", QDate(2009, 4, 30)},
      {"PORTUGUES", "", "6S", "B", QDate(2009, 5, 2)},
  };
  const uxa::textprint::TextDocument doc = protocolDocument("2009", "02", QDate(2009, 6, 1), rows);
  ASSERT_EQ(doc.pageCount(), 1);
  const QString rule(76, '=');
  EXPECT_EQ(doc.pageText(0).split('\n'),
            QStringList({"RELAÇÃO PROF/DISCIPLINA PROTOCOLADA - ANO LETIVO: 2009", "",
                         "BIMESTRE: 02        DATA:01/06/2009", rule,
                         "Disciplinas             PROFESSOR", rule,
                         "MATEMATICA               JOSE DA SILVA                   5S A  30/04/2009",
                         "PORTUGUES                                                6S B  02/05/2009"}));
}

TEST(Protocol, ANewPageOnlyWhenAnotherRowFollowsLine58) {
  // 52 rows fill lines 7 to 58 of one page.
  EXPECT_EQ(protocolDocument("2009", "01", QDate(2009, 6, 1), protocolRows(52)).pageCount(), 1);
  const uxa::textprint::TextDocument doc = protocolDocument("2009", "01", QDate(2009, 6, 1), protocolRows(53));
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.page(0).textAt(58, 1), "MATEMATICA 52");
  // The second page repeats the heading without the date.
  EXPECT_EQ(doc.page(1).textAt(1, 1), QStringLiteral("RELAÇÃO PROF/DISCIPLINA PROTOCOLADA - ANO LETIVO: 2009"));
  // The second page's bimester line ends after the number, without the first page's date.
  EXPECT_EQ(doc.page(1).textAt(3, 1), "BIMESTRE: 01");
  EXPECT_EQ(doc.page(1).textAt(7, 1), "MATEMATICA 53");
  EXPECT_EQ(doc.page(1).textAt(8, 1), "");
}

TEST_F(TeachersTest, TheProtocolOfTheUnitYearAndBimesterInSubjectOrder) {
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '002', 'PORTUGUES')");
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '001', 'MATEMATICA')");
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('02', '001', 'OUTRA MATEMATICA')");
  exec("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('02', '007', 'OUTRA PROF')");
  // All six submissions share series, class and timestamp. Only three match unit 01, 2009,
  // bimester 01; the rest differ in bimester, year or unit.
  auto prot = [this](const char* unit, const char* year, const char* bim, const char* prof, const char* mat) {
    exec("INSERT INTO UXADPROT (PROTNUMUNI, PROTANOLET, PROTDATBIM, PROTCODPRO, PROTCODMAT, PROTNUMSER, PROTTIPTUR, "
         "PROTDATREG) VALUES (?, ?, ?, ?, ?, '5S', 'A', ?)",
         {unit, year, bim, prof, mat, QDateTime(QDate(2009, 4, 30), QTime(10, 5))});
  };
  prot("01", "2009", "01", "002", "002");
  prot("01", "2009", "01", "007", "001");
  prot("01", "2009", "01", "999", "001");  // teacher no longer registered
  prot("01", "2009", "02", "007", "001");
  prot("01", "2008", "01", "007", "001");
  prot("02", "2009", "01", "007", "001");
  QList<ProtocolRow> rows;
  QString err;
  ASSERT_TRUE(readProtocol(tdb.db(), "01", "2009", "01", &rows, &err)) << err.toStdString();
  QStringList got;
  for (const ProtocolRow& r : rows)
    got << r.materia + "|" + r.professor + "|" + r.serie + r.turma + "|" + r.data.toString(Qt::ISODate);
  // Sorting first leaves only the last row's position to check order. Teacher 999 has no UXADPRO
  // row, yet his submission stays with an empty name.
  got.sort();
  EXPECT_EQ(got, QStringList({"MATEMATICA|ZULMIRA|5SA|2009-04-30", "MATEMATICA||5SA|2009-04-30",
                              "PORTUGUES|ALFREDO|5SA|2009-04-30"}));
  EXPECT_EQ(rows.last().materia, "PORTUGUES");

  // "Visulizar" shows them in the preview; a bimester without any says so.
  auto* f = open<TFrm_SENHA_PRO>();
  ASSERT_TRUE(f->add());
  // The preview of the starting bimester fits on one page.
  f->findChild<QPushButton*>("BtnVisulizar")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].pageCount(), 1);
  EXPECT_EQ(uxa::test::previewLine(runner.previews[0].pages[0], 1),
            QStringLiteral("RELAÇÃO PROF/DISCIPLINA PROTOCOLADA - ANO LETIVO: 2009"));
  // Bimester 04 has no submission, so visualizar returns false and shows an information message
  // instead of a preview.
  combo(f, "CBbim")->setCurrentText("04");
  EXPECT_FALSE(f->visualizar());
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].text, "Não há protocolos no Bimestre.");
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Information);
}

TEST_F(TeachersTest, ListsTeachersAndFillsTheTeacherBoxes) {
  auto* f = open<TFrm_SENHA_PRO>();
  // The list holds only unit 01's group-PRO users; PROF OUTRA and the other groups are left out.
  EXPECT_EQ(visibleTabs(f), QStringList{"Lista"});
  QStringList names;
  for (int i = 0; i < f->model()->rowCount(); ++i) names << f->model()->index(i, 1).data().toString();
  names.sort();
  EXPECT_EQ(names, QStringList({"PROF DOIS", "PROF UM"}));
  QComboBox* cbprof = combo(f, "CBPROF");
  ASSERT_EQ(cbprof->count(), 2);
  EXPECT_EQ(cbprof->itemText(0), "ALFREDO - 002");
  // Two fixed choices, none (000) and all (999), come before the two teachers. None is selected,
  // and the box's container is disabled.
  QComboBox* opcoes = combo(f, "CBprofessor");
  EXPECT_EQ(opcoes->count(), 4);
  EXPECT_EQ(opcoes->currentText(), "Nenhum Professor - 000");
  EXPECT_EQ(opcoes->itemText(1), "todos Professores - 999");
  EXPECT_FALSE(opcoes->parentWidget()->isEnabled());
}

TEST_F(TeachersTest, NovoCreatesATeacherWithNoRightsAndLogsTheSave) {
  auto* f = open<TFrm_SENHA_PRO>();
  f->findChild<QPushButton*>("BtnNovo")->click();
  EXPECT_EQ(visibleTabs(f), QStringList{"Edição"});
  edit(f, "USUSENHA")->setText("NOVA");
  EXPECT_EQ(edit(f, "USUSENHA")->echoMode(), QLineEdit::Password);
  edit(f, "USULOGIN")->setText("MARIA");
  edit(f, "USUDESUSU")->setText("PROFA MARIA");
  QComboBox* cbprof = combo(f, "CBPROF");
  // setCurrentIndex does not emit activated, so the test emits it. Choosing ZULMIRA copies her
  // code 007 into USUCODPRO.
  cbprof->setCurrentIndex(1);
  emit cbprof->activated(1);
  EXPECT_EQ(edit(f, "USUCODPRO")->text(), "007");
  combo(f, "CBacesso")->setCurrentText("N");
  f->findChild<QPushButton*>("BtnGravar")->click();
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(visibleTabs(f), QStringList{"Lista"});
  // The new user gets the screen's unit, group PRO and 61 N rights in both program fields.
  EXPECT_EQ(rowsOf("SELECT USUNUMUNI, USUSENHA, USULOGIN, USUCODPRO, USUGRUPO, USUACESSO, USUPGMS, USUPGMS2 "
                   "FROM UXADUSU WHERE USUDESUSU = 'PROFA MARIA'"),
            QStringList{"01|NOVA|MARIA|007|PRO|N|" + QString(61, 'N') + "|" + QString(61, 'N')});
  // One audit line by ANA names the user by description and never holds the password.
  ASSERT_EQ(uxa::core::context().memolog.size(), 1);
  const QString line = uxa::core::context().memolog[0];
  EXPECT_TRUE(line.startsWith("ANA al ")) << line.toStdString();
  EXPECT_TRUE(line.endsWith(" Adm. Senha do prof  Login:PROFA MARIA")) << line.toStdString();
  EXPECT_FALSE(line.contains("NOVA"));
}

TEST_F(TeachersTest, EditShowsPodeLogarAndADuplicatePasswordIsRefused) {
  auto* f = open<TFrm_SENHA_PRO>();
  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF UM"));
  f->findChild<QPushButton*>("BtnEditar")->click();
  EXPECT_EQ(visibleTabs(f), QStringList{"Edição"});
  EXPECT_EQ(combo(f, "CBacesso")->currentText(), "S");
  // The stored password stays PP1 and the edit page stays open.
  edit(f, "USUSENHA")->setText("AAA");  // the secretary's
  f->findChild<QPushButton*>("BtnGravar")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Senha já utilizada por outro usuário desta unidade."});
  EXPECT_EQ(visibleTabs(f), QStringList{"Edição"});
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toString(), "PP1");
  f->findChild<QPushButton*>("BtnVoltar")->click();
  EXPECT_EQ(visibleTabs(f), QStringList{"Lista"});
}

// A new password is a guess of a user who may not give passwords elsewhere,
// as at the login: on record before it is answered (never the password),
// answered after the user's growing delay, and the third taken one closes the
// screen saying why. A new opening of the screen goes on from the record. A
// save that keeps the stored password guesses nothing and waits for nothing.
TEST_F(TeachersTest, ThreeTakenPasswordsCloseTheScreenAndLeaveTheirTrace) {
  // ZECA may use only this screen, so each new password he types counts as one of his guesses.
  logAs("ZECA");
  QPointer<TFrm_SENHA_PRO> f = open<TFrm_SENHA_PRO>();
  f->show();  // on the screen, as the opener shows it
  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF DOIS"));
  f->findChild<QPushButton*>("BtnEditar")->click();
  // Renaming without a new password is a save with no check: no wait and no guess row.
  edit(f, "USUDESUSU")->setText("PROF 2");
  f->findChild<QPushButton*>("BtnGravar")->click();
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_TRUE(clock.waits.isEmpty());
  EXPECT_TRUE(guessRows().isEmpty());

  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF UM"));
  // Two taken passwords answer "in use", and the third closes the screen. A refusal keeps the edit
  // page open, so only the first pass clicks Editar.
  const QStringList answers = {passwordInUseMessage(), passwordInUseMessage(), passwordScreenClosedMessage()};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    ASSERT_FALSE(f.isNull());
    messages.clear();
    if (i == 0) f->findChild<QPushButton*>("BtnEditar")->click();
    edit(f, "USUSENHA")->setText(i == 1 ? "SSS" : "AAA");  // the supervisor's, the secretary's
    f->findChild<QPushButton*>("BtnGravar")->click();
    EXPECT_EQ(messages.texts(), QStringList{answers[i]});
    const QStringList rows = guessRows();
    ASSERT_EQ(rows.size(), i + 1);
    // Each guess row names unit 01, the refusal and ZECA, and its attempt number runs 1 to 3.
    EXPECT_TRUE(rows.last().startsWith("01|(senha recusada)|ZECA Senha recusada")) << rows.last().toStdString();
    EXPECT_TRUE(rows.last().endsWith(QStringLiteral(" Unidade:01 Programa:033 Tentativa:%1").arg(i + 1)))
        << rows.last().toStdString();
  }
  // The delay doubles from one second with each guess.
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000}));
  // The screen is deleted through a deferred delete, so those events are processed before the
  // QPointer is checked.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(f.isNull());
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toString(), "PP1");

  // Opened again (or on another start): the delay goes on from the record,
  // for a free password as for a taken one.
  f = open<TFrm_SENHA_PRO>();
  // On the new screen the fourth check waits 8 seconds, continuing from the record. The free
  // password NOVA is saved and logged as checked and unused.
  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF UM"));
  f->findChild<QPushButton*>("BtnEditar")->click();
  edit(f, "USUSENHA")->setText("NOVA");
  messages.clear();
  f->findChild<QPushButton*>("BtnGravar")->click();
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(clock.waits.value(3), 8000);
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toString(), "NOVA");
  const QStringList rows = guessRows();
  ASSERT_EQ(rows.size(), 4);
  EXPECT_TRUE(rows.last().startsWith(QString::fromUtf8("01|(senha conferida)|ZECA Senha conferida, não utilizada ")))
      << rows.last().toStdString();
  EXPECT_TRUE(rows.last().endsWith(" Unidade:01 Programa:033 Tentativa:4")) << rows.last().toStdString();
  // No guess row holds any typed password.
  for (const QString& row : rows)
    EXPECT_FALSE(row.contains("AAA") || row.contains("SSS") || row.contains("NOVA")) << row.toStdString();
}

// One user's checks are hers alone: ten by a user who may only give teachers
// passwords lock her own checks, while the administrator, a moment later,
// gives new passwords on "98" and on "33" without a wait or a refusal.
TEST_F(TeachersTest, OneUsersTenChecksNeverLockOrSlowAnothersPasswordScreens) {
  logAs("ZECA");
  auto* f = open<TFrm_SENHA_PRO>();
  // Free passwords are all accepted, yet each check waits: the delay doubles from 1 s and is
  // capped at 60 s, so 64 s becomes 60 s.
  for (int i = 0; i < kFailuresBeforeLock; ++i) {
    SCOPED_TRACE(i);
    EXPECT_TRUE(givePassword(f, "PROF UM", QStringLiteral("Z%1").arg(i)).isEmpty());
  }
  EXPECT_EQ(clock.waits, (QList<qint64>{1000, 2000, 4000, 8000, 16000, 32000, 60000, 60000, 60000, 60000}));
  // The next check is refused with a lock message naming ZECA and unit 01. PROF UM keeps Z9, the
  // last accepted password.
  const QStringList locked = givePassword(f, "PROF UM", "Z10");
  ASSERT_EQ(locked.size(), 1);
  EXPECT_TRUE(locked[0].startsWith(
      QString::fromUtf8("Senhas novas conferidas demais por ZECA na unidade 01: a troca de senha está bloqueada até ")))
      << locked[0].toStdString();
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toString(), "Z9");
  f->closeWithoutAsking();

  clock.waits.clear();
  // ANA, with every right, changes her own password on TFrm_SENHA_Unit and a teacher's here
  // without waiting, since ZECA's count is his alone.
  uxa::core::context().usuarioLogado = "ANA";
  uxa::core::context().direitosUsuario = QString(101, QLatin1Char('S'));
  auto* users = open<TFrm_SENHA_Unit>();
  users->rows().moveTo(0);  // ANA herself
  users->pages()->setCurrentWidget(users->editPage());
  users->findChild<QLineEdit*>("Ed_USUSENHA")->setText("ANA2");
  messages.clear();
  EXPECT_TRUE(users->save());
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  users->closeWithoutAsking();
  auto* teachers = open<TFrm_SENHA_PRO>();
  EXPECT_TRUE(givePassword(teachers, "PROF DOIS", "NOVA2").isEmpty());
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'ANA'").toString(), "ANA2");
  EXPECT_EQ(scalar("SELECT USUSENHA FROM UXADUSU WHERE USUDESUSU = 'PROF DOIS'").toString(), "NOVA2");
  EXPECT_TRUE(clock.waits.isEmpty());
  // Her taken one is a guess of her own, the first of her hour.
  EXPECT_EQ(givePassword(teachers, "PROF DOIS", "Z9"), QStringList{passwordInUseMessage()});  // PROF UM's
  // Z9 is now PROF UM's, so it is taken, and ANA's first guess waits one second.
  EXPECT_EQ(clock.waits, QList<qint64>{1000});
}

TEST_F(TeachersTest, ExcluirShowsOptionsAsksAndDeletes) {
  auto* f = open<TFrm_SENHA_PRO>();
  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF UM"));
  // The confirmation is answered Yes in advance. After the delete the options tab appears beside
  // the list, and one teacher remains.
  messages.answers = {uxa::MsgAnswer::Yes};
  f->findChild<QPushButton*>("BtnExcluir")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Você deseja excluir este registro ?"});
  EXPECT_EQ(visibleTabs(f), QStringList({"Lista", "Opções"}));
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toInt(), 0);
  EXPECT_EQ(f->rows().rowCount(), 1);
  // "Opções" shows the year's module flag when entered.
  exec("UPDATE UXADPAR SET PARSITDIG = 'S'");
  // Entering Opções reads PARSITDIG again, so the box shows S.
  f->pages()->setCurrentWidget(f->optionsPage());
  EXPECT_EQ(combo(f, "CBdig")->currentText(), "S");
  exec("UPDATE UXADPAR SET PARSITDIG = 'X'");  // neither S nor N: the box keeps its text
  f->pages()->setCurrentWidget(f->listPage());
  f->pages()->setCurrentWidget(f->optionsPage());
  EXPECT_EQ(combo(f, "CBdig")->currentText(), "S");
}

TEST_F(TeachersTest, ExecutarSetsTheFlagAndGivesTheYearToTheTeachersOnlyWhenAsked) {
  auto* f = open<TFrm_SENHA_PRO>();
  // With CBano N, Executar stores the flag and logs one bloq line, and no user's year changes.
  combo(f, "CBdig")->setCurrentText("S");
  combo(f, "CBano")->setCurrentText("N");
  f->findChild<QPushButton*>("BtnExecutar")->click();
  EXPECT_EQ(messages.texts(), QStringList{"operação concluida"});
  EXPECT_EQ(scalar("SELECT PARSITDIG FROM UXADPAR").toString(), "S");
  EXPECT_EQ(rowsOf("SELECT USUDESUSU, USUANOLET FROM UXADUSU ORDER BY USUDESUSU"),
            QStringList({"ANA|2008", "PROF DOIS|2009", "PROF OUTRA|2008", "PROF UM|2008", "SUSI|2008"}));
  ASSERT_EQ(uxa::core::context().memolog.size(), 1);
  EXPECT_TRUE(uxa::core::context().memolog[0].startsWith("ANA bloq mod prof "));

  messages.clear();
  uxa::core::context().memolog.clear();
  // With CBano S, PROF UM gets 2009. PROF DOIS already had it, so the memolog holds two lines, the
  // second being PROF UM's year change.
  combo(f, "CBano")->setCurrentText("S");
  EXPECT_TRUE(f->executar());
  // Only the unit's teachers get the year; one audit line per changed teacher.
  EXPECT_EQ(rowsOf("SELECT USUDESUSU, USUANOLET FROM UXADUSU ORDER BY USUDESUSU"),
            QStringList({"ANA|2008", "PROF DOIS|2009", "PROF OUTRA|2008", "PROF UM|2009", "SUSI|2008"}));
  const QStringList memo = uxa::core::context().memolog;
  ASSERT_EQ(memo.size(), 2);
  EXPECT_TRUE(memo[1].startsWith("ANA alt ano usu "));
  EXPECT_TRUE(memo[1].endsWith(" Adm. Senha do prof  Login:PROF UM")) << memo[1].toStdString();
  // The users were read again: editing one still saves.
  ASSERT_TRUE(f->rows().locate("USUDESUSU", "PROF UM"));
  ASSERT_TRUE(f->edit());
  edit(f, "USULOGIN")->setText("UM");
  EXPECT_TRUE(f->save());
  EXPECT_EQ(scalar("SELECT USULOGIN FROM UXADUSU WHERE USUDESUSU = 'PROF UM'").toString(), "UM");
}

TEST_F(TeachersTest, ExecutarWithoutTheYearsParameterRowLeavesTheFlag) {
  // No UXADPAR row exists for 2010, so the flag stays N and nothing is logged, yet the completion
  // message still shows.
  uxa::core::context().year = "2010";
  auto* f = open<TFrm_SENHA_PRO>();
  combo(f, "CBdig")->setCurrentText("S");
  EXPECT_TRUE(f->executar());
  EXPECT_EQ(scalar("SELECT PARSITDIG FROM UXADPAR").toString(), "N");
  EXPECT_TRUE(uxa::core::context().memolog.isEmpty());
  EXPECT_EQ(messages.texts(), QStringList{"operação concluida"});
}

// The registers of teachers, séries, subjects, occurrence types and areas,
// and the guardian register, driven by their controls on a real database.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <cstdio>

#include "core/forms/formrules.h"
#include "core/numbers.h"
#include "core/shell/programs.h"
#include "core/shell/serverwaitnotice.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/save.h"
#include "platform/db/serverwait.h"
#include "registers/masterregisters.h"
#include "registers/occurrencereport.h"
#include "registers/registers.h"
#include "registers/seriesave.h"
#include "tests/core/forms/formfixture.h"
#include "tests/registers/boxes.h"
#include "tests/support/desktops.h"
#include "tests/support/ownserver.h"
#include "tests/support/serverstops.h"
#include "platform/db/transactionstart.h"

using namespace uxa::registers;
using uxa::core::FormRegistry;
using uxa::core::RegisterForm;
using uxa::test::FormTest;
using uxa::test::child;
using uxa::test::typeText;

namespace {

void type(QWidget* form, const QString& name, const QString& text) {
  auto* e = child<QLineEdit>(form, name);
  if (!e) return;
  e->setFocus();
  if (e->inputMask().isEmpty()) {
    e->clear();
    typeText(e, text);
  } else {
    e->setText(text);
  }
  emit e->editingFinished();
}

void pick(QWidget* form, const QString& name, const QString& text) {
  auto* c = child<QComboBox>(form, name);
  if (!c) return;
  const int i = c->findText(text);
  EXPECT_GE(i, 0) << text.toStdString();
  c->setCurrentIndex(i);
}

void press(QWidget* form, const char* name) {
  auto* b = child<QPushButton>(form, QString::fromLatin1(name));
  ASSERT_TRUE(b);
  ASSERT_TRUE(b->isEnabled()) << name;
  b->click();
}

class RegistersTest : public FormTest {
 protected:
  void SetUp() override {
    FormTest::SetUp();
    FormRegistry::instance().clear();
  }
  void TearDown() override {
    FormRegistry::instance().clear();
    FormTest::TearDown();
  }
  // Inserts rows: `head` "INSERT INTO T (A, B)", each row its values' SQL text.
  void insertRows(const QString& head, const QStringList& rows) {
    for (const QString& r : rows) exec(head + " VALUES (" + r + ")");
  }
  QString gridText(RegisterForm* f, int row, int col) {
    return f->grid()->model()->index(row, col).data().toString();
  }
};

}  // namespace

TEST_F(RegistersTest, EveryRegisterOpensFromTheMenuWithItsRight) {
  registerForms();
  struct Case {
    const char* item;
    const char* formVariable;
    const char* title;
  } cases[] = {
      {"cad01", "Frm_CadAluno_Unit", "Cadastro de Alunos"},
      {"cad02", "cad_res", "Cadastro de Responsáveis"},
      {"cad03", "Frm_Cadastro_Prof_Unit", "Cadastro de Professores"},
      {"cad04", "Frm_Cadastro_Classe_Unit", "Cadastro de Classes"},
      {"cad05", "cad_mat", "Cadastro de Dísciplinas"},
      {"cad06", "Frm_Cadastro_Ocorrencia_Unit", "Cadastro de Área"},
      {"cad07", "Frm_Cadastro_Area_Unit", "Cadastro de Área"},
  };
  for (const Case& c : cases)
    expectEntryOpensWithItsRight(QString::fromLatin1(c.item), QString::fromLatin1(c.formVariable),
                                 QString::fromUtf8(c.title));
  EXPECT_TRUE(FormRegistry::instance().has("TFrm_CON_ALUNO_his"));
}

// The numbered registers draw the next code when the new row is saved.
TEST_F(RegistersTest, NumberedRegistersDrawTheNextCodeAtSave) {
  struct Case {
    const char* what;
    std::function<RegisterForm*()> open;
    const char* table;
    const char* unitField;
    const char* codeField;
    const char* nameField;
    const char* first;  // first code of an empty list
    const char* insertOther;  // rows already there (of this unit and another)
    const char* next;
  } cases[] = {
      {"teachers", [this] { return open<TFrm_Cadastro_Prof_Unit>(); }, "UXADPRO", "PRONUMUNI", "PRONUMCOD",
       "PRONOMPRO", "001", "INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD) SELECT '01', '007' FROM RDB$DATABASE UNION ALL SELECT '02', '050' FROM RDB$DATABASE", "008"},
      {"subjects", [this] { return open<Tcad_mat>(); }, "UXADMAT", "MATNUMUNI", "MATCODMAT", "MATDESMAT", "001",
       "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT) SELECT '01', '120' FROM RDB$DATABASE UNION ALL SELECT '02', '300' FROM RDB$DATABASE", "121"},
      {"occurrences", [this] { return open<TFrm_Cadastro_Ocorrencia_Unit>(); }, "UXADOCO", "UNIDADE", "OCONUMCOD",
       "OCODESOCO", "001", "INSERT INTO UXADOCO (UNIDADE, OCONUMCOD) SELECT '01', '009' FROM RDB$DATABASE UNION ALL SELECT '02', '099' FROM RDB$DATABASE", "010"},
      {"areas", [this] { return open<TFrm_Cadastro_Area_Unit>(); }, "UXADARE", "ARENUMUNI", "ARECODARE", "AREDESARE",
       "01", "INSERT INTO UXADARE (ARENUMUNI, ARECODARE) SELECT '01', '04' FROM RDB$DATABASE UNION ALL SELECT '02', '40' FROM RDB$DATABASE", "05"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString table = QString::fromLatin1(c.table);
    const QString code = QString::fromLatin1(c.codeField);
    RegisterForm* f = c.open();
    // Add and back: nothing stored.
    press(f, "BtnAdicionar");
    EXPECT_EQ(f->statusLabel()->text(), "Adicionar...");
    press(f, "BtnVoltar");
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 0);
    // The first code of an empty list.
    press(f, "BtnAdicionar");
    type(f, QString::fromLatin1(c.nameField), "PRIMEIRO");
    press(f, "BtnGravar");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf(QString("SELECT %1, %2, %3 FROM %4").arg(c.unitField, c.codeField, c.nameField, table)),
              QStringList{QString("01|%1|PRIMEIRO").arg(c.first)});
    EXPECT_FALSE(f->onEditPage());
    EXPECT_EQ(f->rows().text(code), QString::fromLatin1(c.first));
    // Another desktop added rows meanwhile: the code follows the highest of this unit.
    exec(QString::fromLatin1(c.insertOther));
    press(f, "BtnAdicionar");
    type(f, QString::fromLatin1(c.nameField), "SEGUNDO");
    press(f, "BtnGravar");
    EXPECT_EQ(scalar(QString("SELECT %1 FROM %2 WHERE %3 = 'SEGUNDO'").arg(code, table, c.nameField)).toString(),
              QString::fromLatin1(c.next));
    f->close();
  }
}

// A register whose highest code fills its column ("999", "99") has no code
// left to draw: the save is refused naming the code's box, before anything
// reaches the database (which would refuse "1000" in its own English and be
// told "tente mais tarde"); the typed row stays on the screen.
TEST_F(RegistersTest, ARegisterWithoutAFreeCodeRefusesTheSaveNamingTheBox) {
  struct Case {
    const char* what;
    std::function<RegisterForm*()> open;
    const char* table;
    const char* codeField;
    const char* nameField;
    const char* highest;
    const char* says;
  } cases[] = {
      {"subjects", [this] { return open<Tcad_mat>(); }, "UXADMAT", "MATCODMAT", "MATDESMAT", "999",
       "Não há código livre em \"Código da Disciplina\": o próximo, \"1000\", passa de 3 caracteres."},
      {"occurrences", [this] { return open<TFrm_Cadastro_Ocorrencia_Unit>(); }, "UXADOCO", "OCONUMCOD", "OCODESOCO",
       "999", "Não há código livre em \"Código\": o próximo, \"1000\", passa de 3 caracteres."},
      {"areas", [this] { return open<TFrm_Cadastro_Area_Unit>(); }, "UXADARE", "ARECODARE", "AREDESARE", "99",
       "Não há código livre em \"Código\": o próximo, \"100\", passa de 2 caracteres."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString table = QString::fromLatin1(c.table);
    const QString unitField = table == "UXADOCO" ? QString("UNIDADE") : table.mid(4, 3) + "NUMUNI";
    exec(QString("INSERT INTO %1 (%2, %3, %4) VALUES ('01', ?, 'ULTIMO')").arg(table, unitField, c.codeField, c.nameField),
         {QString::fromLatin1(c.highest)});
    RegisterForm* f = c.open();
    press(f, "BtnAdicionar");
    type(f, QString::fromLatin1(c.nameField), "NOVO");
    messages.clear();
    press(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{QString::fromUtf8(c.says)});
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM " + table).toInt(), 1);
    EXPECT_TRUE(f->onEditPage());
    EXPECT_EQ(child<QLineEdit>(f, QString::fromLatin1(c.nameField))->text(), "NOVO");
    press(f, "BtnVoltar");
    f->close();
  }
}

TEST_F(RegistersTest, TeachersKeepTheAreaCodeAndSearchByTheFirstTwoLetters) {
  insertRows("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE)",
             {"'01', '01', 'EXATAS'", "'01', '02', 'HUMANAS'", "'02', '03', 'OUTRA UNIDADE'"});
  insertRows("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO)",
             {"'01', '001', 'CARLOS'", "'01', '002', 'BEATRIZ'", "'01', '003', 'CAROLINA'"});
  auto* f = open<TFrm_Cadastro_Prof_Unit>();
  EXPECT_EQ(child<QLabel>(f, "LAnoLetivo")->text(), "Ano Letivo: 2009");
  EXPECT_EQ(gridText(f, 0, 1), "001");  // code order
  EXPECT_EQ(f->grid()->model()->headerData(4, Qt::Horizontal).toString(), "Telefone (Com)");
  auto* area = child<QComboBox>(f, "PROCODARE");
  EXPECT_EQ(area->count(), 2);
  // "CAXX": the first two letters find CARLOS.
  QTest::keyClicks(f->searchBox(), "caxx");
  EXPECT_EQ(f->rows().text("PRONOMPRO"), "CARLOS");
  f->searchBox()->clear();
  QTest::keyClicks(f->searchBox(), "be");
  EXPECT_EQ(f->rows().text("PRONOMPRO"), "BEATRIZ");

  press(f, "BtnEditar");
  EXPECT_EQ(f->statusLabel()->text(), "Editar...");
  pick(f, "PROCODARE", "HUMANAS");
  pick(f, "PROTIPSEX", "Femenino");
  type(f, "PRODATNAS", "31/12/1980");
  type(f, "PRODATADM", "  /  /    ");
  press(f, "BtnGravar");
  EXPECT_EQ(rowsOf("SELECT PROCODARE, PROTIPSEX, PRODATADM FROM UXADPRO WHERE PRONUMCOD = '002'"),
            QStringList{"02|F|<null>"});
  EXPECT_EQ(scalar("SELECT PRODATNAS FROM UXADPRO WHERE PRONUMCOD = '002'").toDateTime().date(), QDate(1980, 12, 31));
}

TEST_F(RegistersTest, SeriesAreTypedInFoundByCodeAndNeverDeleted) {
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '2S', '2a SERIE', 2", "'01', '1S', '1a SERIE', 1", "'02', '9X', 'OUTRA', 1"});
  auto* f = open<TFrm_Cadastro_Classe_Unit>();
  EXPECT_EQ(f->rows().rowCount(), 2);
  auto* localizar = child<QComboBox>(f, "CBLocalizar");
  EXPECT_EQ(localizar->count(), 2);
  localizar->setCurrentIndex(1);
  EXPECT_EQ(f->rows().text("CLACODSER"), "2S");
  // Enter in the box searches and the focus stays there.
  f->show();
  QApplication::setActiveWindow(f);
  localizar->setFocus();
  {
    const QSignalBlocker quiet(localizar);
    localizar->setEditText("1S");
  }
  EXPECT_EQ(f->rows().text("CLACODSER"), "2S");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(f->rows().text("CLACODSER"), "1S");
  EXPECT_TRUE(QApplication::focusWidget() == localizar || localizar->isAncestorOf(QApplication::focusWidget()));

  press(f, "BtnAdicionar");
  type(f, "CLACODSER", "1c");
  type(f, "CLADESSER", "1a Colegial");
  type(f, "CLANUMSEQ", "3");
  pick(f, "CLACODGRA", "2 - Médio");
  pick(f, "CLACODPER", "N - NOTURNO");
  pick(f, "CLATIPAVA", "S - SIM");
  type(f, "CLAMAT", "150,5");
  press(f, "BtnGravar");
  EXPECT_EQ(rowsOf("SELECT CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA, CLACODPER, CLATIPAVA, CLAMAT "
                   "FROM UXADCLA WHERE CLACODSER = '1C'"),
            QStringList{"01|1C|1a Colegial|3|2|N|S|150.5"});

  // A code already used: refused naming the série that has it, before the
  // write; nothing changes, the typing stays.
  press(f, "BtnAdicionar");
  type(f, "CLACODSER", "1S");
  type(f, "CLADESSER", "REPETIDA");
  type(f, "CLANUMSEQ", "4");
  press(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{serieCodeTakenMessage(QString(), "1S", "1a SERIE")});
  EXPECT_EQ(child<QLineEdit>(f, "CLADESSER")->text(), "REPETIDA");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADCLA WHERE CLANUMUNI = '01'").toInt(), 3);
  press(f, "BtnVoltar");

  // "Excluir" opens the série for editing.
  messages.clear();
  press(f, "BtnExcluir");
  EXPECT_TRUE(f->onEditPage());
  EXPECT_TRUE(messages.entries.isEmpty());
  press(f, "BtnVoltar");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADCLA").toInt(), 4);
}

TEST_F(RegistersTest, SubjectsLookUpTheirAreaAndWriteAuditLines) {
  insertRows("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE)", {"'01', '01', 'EXATAS'", "'02', '02', 'OUTRA'"});
  auto* f = open<Tcad_mat>();
  press(f, "BtnAdicionar");
  EXPECT_TRUE(child<QLineEdit>(f, "MATCODMAT")->isReadOnly());
  type(f, "MATDESMAT", QString::fromUtf8("MATEMÁTICA"));
  type(f, "MATREDMAT", "MAT");
  pick(f, "MATGRAMAT", "3");
  pick(f, "MATTIPMAT", "C - COMUM");
  pick(f, "MATAVANOT", "S - SIM");
  pick(f, "MATREPROV", "N - NÃO");
  // An area of another unit does not exist here.
  type(f, "MATCODARE", "2");
  EXPECT_EQ(messages.texts(), QStringList{"Não existe esse código!"});
  EXPECT_EQ(child<QLabel>(f, "LAreaNome")->text(), "");
  type(f, "MATCODARE", "1");
  EXPECT_EQ(child<QLineEdit>(f, "MATCODARE")->text(), "01");
  EXPECT_EQ(child<QLabel>(f, "LAreaNome")->text(), "EXATAS");
  press(f, "BtnGravar");
  EXPECT_EQ(rowsOf("SELECT MATCODMAT, MATDESMAT, MATREDMAT, MATGRAMAT, MATTIPMAT, MATAVANOT, MATREPROV, MATCODARE "
                   "FROM UXADMAT"),
            QStringList{QString::fromUtf8("001|MATEMÁTICA|MAT|3|C|S|N|01")});

  // Editing shows the area's name; deleting asks first.
  press(f, "BtnEditar");
  EXPECT_EQ(child<QLabel>(f, "LAreaNome")->text(), "EXATAS");
  press(f, "BtnVoltar");
  messages.clear();
  messages.answers = {uxa::MsgAnswer::No};
  press(f, "BtnExcluir");
  EXPECT_EQ(messages.texts(), QStringList{"Você deseja excluir este registro ?"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADMAT").toInt(), 1);
  press(f, "BtnExcluir");  // Yes
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADMAT").toInt(), 0);

  const QStringList audit = auditFile();
  ASSERT_EQ(audit.size(), 4);
  EXPECT_TRUE(audit[1].startsWith("ANA ") && audit[1].endsWith(QString::fromUtf8(" Cad. Disp :MATEMÁTICA")));
  EXPECT_FALSE(audit[1].startsWith("ANA ex "));
  EXPECT_TRUE(audit[2].startsWith("ANA ex ") && audit[2].endsWith(QString::fromUtf8(" Cad. Disp :MATEMÁTICA")));
}

TEST_F(RegistersTest, AnAreaThatCouldNotBeReadIsNoUnknownCode) {
  insertRows("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE)", {"'01', '01', 'EXATAS'"});
  auto* f = open<Tcad_mat>();
  QString err;
  ASSERT_TRUE(tdb.cutConnection(tdb.db(), &err)) << err.toStdString();
  press(f, "BtnAdicionar");
  messages.clear();
  type(f, "MATCODARE", "1");
  ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
  EXPECT_EQ(messages.entries[0].text.section('\n', 0, 0),
            QString::fromUtf8("Não foi possível consultar as áreas. ") +
                uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost));
}

TEST_F(RegistersTest, OccurrenceTypesAndTheirListReport) {
  auto* f = open<TFrm_Cadastro_Ocorrencia_Unit>();
  EXPECT_EQ(child<QLabel>(f, "LLocalizar")->text(), "Busca");
  for (const char* d : {"ATRASO", "FALTA DE MATERIAL", "INDISCIPLINA"}) {
    press(f, "BtnAdicionar");
    EXPECT_EQ(child<QComboBox>(f, "OCODISOCO")->currentText(), "N");
    type(f, "OCODESOCO", QString::fromLatin1(d));
    if (QString::fromLatin1(d) == "FALTA DE MATERIAL") pick(f, "OCODISOCO", "S");
    press(f, "BtnGravar");
  }
  EXPECT_EQ(rowsOf("SELECT OCONUMCOD, OCODESOCO, OCODISOCO FROM UXADOCO ORDER BY OCONUMCOD"),
            (QStringList{"001|ATRASO|N", "002|FALTA DE MATERIAL|S", "003|INDISCIPLINA|N"}));
  QTest::keyClicks(f->searchBox(), "ind");
  EXPECT_EQ(f->rows().text("OCONUMCOD"), "003");
  f->searchBox()->clear();
  QTest::keyClicks(f->searchBox(), "2");
  EXPECT_EQ(f->rows().text("OCONUMCOD"), "002");

  press(f, "BtnImprimir");
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Document& doc = runner.previews[0];
  ASSERT_EQ(doc.pageCount(), 1);
  const uxa::report::Page& page = doc.pages[0];
  EXPECT_NEAR(page.sizeMm().width(), 215.9, 0.1);  // Letter
  EXPECT_EQ(page.text("QRTitulo"), QString::fromUtf8("RELAÇÃO DE OCORRÊNCIA"));
  EXPECT_EQ(page.text("QRLabelData"), "DATA");
  EXPECT_EQ(page.text("QRSysData"), uxa::core::formatDate(QDate::currentDate()));
  EXPECT_EQ(page.text("QRLabelPag"), "PAG.");
  EXPECT_EQ(page.text("QRSysPag"), "1");
  EXPECT_EQ(page.text("QRCodigo") + "|" + page.text("QRDescricao") + "|" + page.text("QRMateria"),
            QString::fromUtf8("CODIGO|DESCRIÇÃO|MATÉRIA"));
  EXPECT_EQ(doc.texts("OCONUMCOD"), (QStringList{"001", "002", "003"}));
  EXPECT_EQ(doc.texts("OCODISOCO"), (QStringList{"N", "S", "N"}));
  EXPECT_EQ(f->rows().text("OCONUMCOD"), "002");  // the list stays where it was

  // A long list runs over several pages, each with its header.
  for (int i = 4; i <= 60; ++i)
    exec("INSERT INTO UXADOCO (UNIDADE, OCONUMCOD, OCODESOCO, OCODISOCO) VALUES ('01', ?, 'X', 'N')",
         {QString("%1").arg(i, 3, 10, QChar('0'))});
  f->load();
  OccurrenceReport report(f->rows());
  const uxa::report::Document longDoc = report.render();
  EXPECT_GE(longDoc.pageCount(), 2);
  EXPECT_EQ(longDoc.texts("OCONUMCOD").size(), 60);
  EXPECT_EQ(longDoc.pages.back().text("QRSysPag"), QString::number(longDoc.pageCount()));

  // No deletes the nothing; yes deletes at once.
  messages.answers = {uxa::MsgAnswer::No};
  press(f, "BtnExcluir");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADOCO").toInt(), 60);
  press(f, "BtnExcluir");
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADOCO").toInt(), 59);
}

TEST_F(RegistersTest, AreasSearchByTheFirstTwoLettersOfTheDescription) {
  insertRows("INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE, AREHISARE)",
             {"'01', '01', 'EXATAS', 'E'", "'01', '02', 'HUMANAS', 'H'", "'01', '03', 'HISTORIA', 'HI'"});
  auto* f = open<TFrm_Cadastro_Area_Unit>();
  EXPECT_EQ(f->grid()->model()->headerData(1, Qt::Horizontal).toString(), QString::fromUtf8("Códgio"));
  QTest::keyClicks(f->searchBox(), "hisxx");
  EXPECT_EQ(f->rows().text("ARECODARE"), "03");
  press(f, "BtnEditar");
  type(f, "AREHISARE", "Humanidades");
  press(f, "BtnGravar");
  EXPECT_EQ(scalar("SELECT AREHISARE FROM UXADARE WHERE ARECODARE = '03'").toString(), "Humanidades");
}

TEST_F(RegistersTest, GuardiansAreFoundByParentNameAndKeptWhilePupilsUseThem) {
  insertRows("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE)",
             {"'01', '00001', 'JOSE SILVA', 'ANA SOUZA'", "'01', '00002', 'PEDRO SOUZA', 'SILVIA LIMA'",
              "'01', '00003', 'ANTONIO', 'SILVANA'", "'02', '00004', 'OUTRO', 'SILVA OUTRA'"});
  exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('01', '00010', 'FILHO', '00003')");
  auto* f = open<Tcad_res>();
  EXPECT_FALSE(child<QPushButton>(f, "BtnAdicionar")->isVisible() &&
               child<QPushButton>(f, "BtnAdicionar")->isVisibleTo(f));
  EXPECT_EQ(f->grid()->model()->rowCount(), 0);
  // An empty box changes nothing.
  press(f, "BtnBuscar");
  EXPECT_EQ(f->grid()->model()->rowCount(), 0);

  QTest::keyClicks(f->searchBox(), "sil");
  pick(f, "CBTipo", QString::fromUtf8("Mãe"));
  QTest::keyClick(f->searchBox(), Qt::Key_Return);  // Enter searches
  ASSERT_EQ(f->grid()->model()->rowCount(), 2);
  EXPECT_EQ(gridText(f, 0, 2), "SILVANA");
  EXPECT_EQ(gridText(f, 1, 2), "SILVIA LIMA");
  pick(f, "CBTipo", "Pai");
  f->searchBox()->setText("JOSE \"");
  press(f, "BtnBuscar");
  EXPECT_EQ(f->grid()->model()->rowCount(), 0);
  f->searchBox()->setText("JO");
  press(f, "BtnBuscar");
  ASSERT_EQ(f->grid()->model()->rowCount(), 1);

  press(f, "BtnEditar");
  type(f, "RESPROPAI", "ENGENHEIRO");
  type(f, "RESNASPAI", "01/02/1970");
  press(f, "BtnGravar");
  EXPECT_EQ(scalar("SELECT RESPROPAI FROM UXADRES WHERE RESNUMCOD = '00001'").toString(), "ENGENHEIRO");

  // A family that a pupil points to is kept.
  pick(f, "CBTipo", QString::fromUtf8("Mãe"));
  f->searchBox()->setText("SILVANA");
  press(f, "BtnBuscar");
  press(f, "BtnExcluir");
  EXPECT_EQ(messages.texts(), QStringList{Tcad_res::familyInUseMessage()});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADRES WHERE RESNUMCOD = '00003'").toInt(), 1);
  // Another is deleted after the question, with its audit line.
  messages.clear();
  f->searchBox()->setText("SILVIA");
  press(f, "BtnBuscar");
  press(f, "BtnExcluir");
  EXPECT_EQ(messages.texts(), QStringList{"Você deseja excluir este registro ?"});
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADRES WHERE RESNUMCOD = '00002'").toInt(), 0);
  const QStringList audit = auditFile();
  ASSERT_GE(audit.size(), 3);
  const QString last = audit[audit.size() - 2];  // the file ends with a line end
  EXPECT_TRUE(last.startsWith("ANA ex ") && last.endsWith(" Cad. Respons. :00002")) << last.toStdString();
}

// "Adicionar" puts the focus on the first field; a row without its name or
// description is refused with a message naming the field, and nothing is
// stored.
TEST_F(RegistersTest, EveryRegisterStartsOnItsFirstFieldAndRefusesAnEmptyName) {
  struct Case {
    const char* what;
    std::function<RegisterForm*()> open;
    const char* firstField;
    const char* refusedFor;  // the caption in the message
    const char* table;
  } cases[] = {
      {"teachers", [this] { return open<TFrm_Cadastro_Prof_Unit>(); }, "PRONOMPRO", "Nome", "UXADPRO"},
      {"séries", [this] { return open<TFrm_Cadastro_Classe_Unit>(); }, "CLACODSER", "Codigo", "UXADCLA"},
      {"subjects", [this] { return open<Tcad_mat>(); }, "MATDESMAT", "Desc. da matéria", "UXADMAT"},
      {"occurrences", [this] { return open<TFrm_Cadastro_Ocorrencia_Unit>(); }, "OCODESOCO", "Descrição", "UXADOCO"},
      {"areas", [this] { return open<TFrm_Cadastro_Area_Unit>(); }, "AREDESARE", "Descrição", "UXADARE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    messages.clear();
    RegisterForm* f = c.open();
    f->show();
    QApplication::setActiveWindow(f);
    press(f, "BtnAdicionar");
    ASSERT_TRUE(QApplication::focusWidget());
    EXPECT_EQ(QApplication::focusWidget()->objectName(), QString::fromLatin1(c.firstField));
    press(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{uxa::core::requiredFieldMessage(QString::fromUtf8(c.refusedFor))});
    EXPECT_TRUE(f->onEditPage());
    EXPECT_EQ(scalar(QString("SELECT COUNT(*) FROM %1").arg(c.table)).toInt(), 0);
    press(f, "BtnVoltar");
    f->close();
  }
  // A série needs its description as well as its code.
  messages.clear();
  auto* series = open<TFrm_Cadastro_Classe_Unit>();
  press(series, "BtnAdicionar");
  type(series, "CLACODSER", "1S");
  press(series, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::requiredFieldMessage(QString::fromUtf8("Desc. da Série"))});
}

// A série's "Seqüencia" is its place in the unit's order, from which every
// pupil's next série is found: a série is saved only with a number from 1 to
// 999 that no other série of the unit holds (another unit's may), the
// refusal on the box with what was typed kept; a stored série keeps its
// number.
TEST_F(RegistersTest, ASerieIsSavedOnlyWithItsNumber) {
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '2M', '2o NORMAL', 22", "'02', '9X', 'OUTRA', 21"});
  struct Case {
    const char* typed;
    QString message;  // empty: saved
  } cases[] = {
      {"", uxa::core::requiredFieldMessage(QString::fromUtf8("Seqüencia"))},
      {"  ", uxa::core::requiredFieldMessage(QString::fromUtf8("Seqüencia"))},
      {"0", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"-3", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"-5", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"1000", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"3000000000", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"99999999999", TFrm_Cadastro_Classe_Unit::sequenceMessage()},
      {"22", sequenceTakenMessage(22, "2M")},
      {"21", QString()},
  };
  auto* f = open<TFrm_Cadastro_Classe_Unit>();
  f->show();
  QApplication::setActiveWindow(f);
  press(f, "BtnAdicionar");
  type(f, "CLACODSER", "1M");
  type(f, "CLADESSER", "1o NORMAL");
  for (const Case& c : cases) {
    messages.clear();
    type(f, "CLANUMSEQ", c.typed);
    press(f, "BtnGravar");
    if (c.message.isEmpty()) {
      EXPECT_TRUE(messages.entries.isEmpty()) << c.typed;
      break;
    }
    EXPECT_EQ(messages.texts(), QStringList{c.message}) << c.typed;
    EXPECT_TRUE(f->onEditPage()) << c.typed;
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), "CLANUMSEQ")
        << c.typed;
    EXPECT_EQ(child<QLineEdit>(f, "CLANUMSEQ")->text(), QString(c.typed).trimmed()) << c.typed;
    EXPECT_EQ(child<QLineEdit>(f, "CLADESSER")->text(), "1o NORMAL") << c.typed;
    EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADCLA").toInt(), 2) << c.typed;
  }
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLANUMSEQ FROM UXADCLA WHERE CLANUMUNI = '01' ORDER BY 1"),
            QStringList({"1M|21", "2M|22"}));
  // A stored série typed with another's number is refused; its own stays.
  f->rows().locate(QStringLiteral("CLACODSER"), QStringLiteral("2M"));
  press(f, "BtnEditar");
  type(f, "CLANUMSEQ", "21");
  messages.clear();
  press(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{sequenceTakenMessage(21, "1M")});
  EXPECT_EQ(child<QLineEdit>(f, "CLANUMSEQ")->text(), "21");
  type(f, "CLANUMSEQ", "22");
  messages.clear();
  press(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_FALSE(f->onEditPage());
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLANUMSEQ FROM UXADCLA WHERE CLANUMUNI = '01' ORDER BY 1"),
            QStringList({"1M|21", "2M|22"}));
  // The number of a stored série cannot be emptied.
  press(f, "BtnEditar");
  type(f, "CLANUMSEQ", "");
  messages.clear();
  press(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::requiredFieldMessage(QString::fromUtf8("Seqüencia"))});
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLANUMSEQ FROM UXADCLA WHERE CLANUMUNI = '01' ORDER BY 1"),
            QStringList({"1M|21", "2M|22"}));
}

// Another desktop is placing pupils in the série (its positions held, as a
// register save, "92" or "93" holds them): the série's save waits for it
// within the lock time-out, then says so in Portuguese with what was typed
// kept; once the other desktop is done, the same typing saves.
TEST_F(RegistersTest, ASerieWhosePupilsAnotherDesktopPlacesWaitsAndKeepsTheTyping) {
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '1M', '1o NORMAL', 21", "'01', '2M', '2o NORMAL', 22"});
  auto* f = open<TFrm_Cadastro_Classe_Unit>();
  f->rows().locate(QStringLiteral("CLACODSER"), QStringLiteral("2M"));
  press(f, "BtnEditar");
  type(f, "CLANUMSEQ", "25");
  type(f, "CLADESSER", "2o NORMAL B");
  // "Gravar" while another desktop holds the row `held` changes.
  const auto saveWhileHeld = [&](const char* held) {
    uxa::db::setLockTimeoutSeconds(2);
    {
      uxa::test::HeldRows other(tdb.settings(), held, {});
      QString error;
      ASSERT_TRUE(other.held(&error)) << error.toStdString();
      press(f, "BtnGravar");
    }
    uxa::db::setLockTimeoutSeconds(0);
  };
  saveWhileHeld("UPDATE UXADCLA SET CLANUMSEQ = CLANUMSEQ WHERE CLANUMUNI = '01' AND CLACODSER = '2M'");
  EXPECT_EQ(messages.texts(), QStringList{serieBusyMessage("2M")});
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(child<QLineEdit>(f, "CLANUMSEQ")->text(), "25");
  EXPECT_EQ(child<QLineEdit>(f, "CLADESSER")->text(), "2o NORMAL B");
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLADESSER, CLANUMSEQ FROM UXADCLA ORDER BY 1"),
            QStringList({"1M|1o NORMAL|21", "2M|2o NORMAL|22"}));

  messages.clear();
  press(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_FALSE(f->onEditPage());
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLADESSER, CLANUMSEQ FROM UXADCLA ORDER BY 1"),
            QStringList({"1M|1o NORMAL|21", "2M|2o NORMAL B|25"}));

  // Another desktop saving a série of the unit holds the unit's row: the
  // same wait, and a sentence of its own.
  if (scalar("SELECT COUNT(*) FROM UXADUNI WHERE UNINUMUNI = '01'").toInt() == 0)
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES ('01', 'ESCOLA')");
  f->rows().locate(QStringLiteral("CLACODSER"), QStringLiteral("1M"));
  press(f, "BtnEditar");
  type(f, "CLANUMSEQ", "26");
  messages.clear();
  saveWhileHeld("UPDATE UXADUNI SET UNIDESUNI = UNIDESUNI WHERE UNINUMUNI = '01'");
  EXPECT_EQ(messages.texts(), QStringList{seriesBeingSavedMessage("1M")});
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(child<QLineEdit>(f, "CLANUMSEQ")->text(), "26");
  EXPECT_EQ(rowsOf("SELECT CLACODSER, CLANUMSEQ FROM UXADCLA ORDER BY 1"), QStringList({"1M|21", "2M|25"}));
}

// Another desktop holds the row the register writes (it edits the same
// subject, or adds the code this one draws): "Gravar" waits within the lock
// time-out, then says so in Portuguese alone; the edit page stays as it was
// typed, nothing is written, and once the other desktop lets go the same
// "Gravar" saves it.
TEST_F(RegistersTest, ASaveAnotherDesktopHoldsKeepsTheTypingAndSavesOnceFree) {
  struct Case {
    const char* what;
    std::function<RegisterForm*()> open;
    const char* rows;     // the register's rows before
    bool adding;          // "Adicionar", else "Editar" on the first row
    const char* box;
    const char* held;     // what the other desktop holds
    const char* stored;   // the register's rows read back
    const char* before;
    const char* after;
  } cases[] = {
      {"a subject edited", [this] { return open<Tcad_mat>(); },
       "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '001', 'ANTIGA')", false, "MATDESMAT",
       "UPDATE UXADMAT SET MATDESMAT = MATDESMAT WHERE MATNUMUNI = '01'",
       "SELECT MATCODMAT, MATDESMAT FROM UXADMAT ORDER BY 1", "001|ANTIGA", "001|NOVA"},
      {"an area edited", [this] { return open<TFrm_Cadastro_Area_Unit>(); },
       "INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES ('01', '01', 'ANTIGA')", false, "AREDESARE",
       "UPDATE UXADARE SET AREDESARE = AREDESARE WHERE ARENUMUNI = '01'",
       "SELECT ARECODARE, AREDESARE FROM UXADARE ORDER BY 1", "01|ANTIGA", "01|NOVA"},
      {"a teacher edited", [this] { return open<TFrm_Cadastro_Prof_Unit>(); },
       "INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('01', '001', 'ANTIGA')", false, "PRONOMPRO",
       "UPDATE UXADPRO SET PRONOMPRO = PRONOMPRO WHERE PRONUMUNI = '01'",
       "SELECT PRONUMCOD, PRONOMPRO FROM UXADPRO ORDER BY 1", "001|ANTIGA", "001|NOVA"},
      {"a subject added under the code another desktop is adding", [this] { return open<Tcad_mat>(); },
       "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '001', 'ANTIGA')", true, "MATDESMAT",
       "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '002', 'DO OUTRO')",
       "SELECT MATCODMAT, MATDESMAT FROM UXADMAT ORDER BY 1", "001|ANTIGA", "001|ANTIGA;002|NOVA"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    exec(QString::fromLatin1(c.rows));
    RegisterForm* f = c.open();
    press(f, c.adding ? "BtnAdicionar" : "BtnEditar");
    const QString status = f->statusLabel()->text();
    type(f, QString::fromLatin1(c.box), QStringLiteral("NOVA"));
    messages.clear();
    uxa::db::setLockTimeoutSeconds(1);
    {
      uxa::test::HeldRows other(tdb.settings(), QString::fromLatin1(c.held), {});
      QString error;
      ASSERT_TRUE(other.held(&error)) << error.toStdString();
      press(f, "BtnGravar");
    }  // the other desktop lets go (rolls back)
    uxa::db::setLockTimeoutSeconds(0);
    ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
    const QString said = messages.entries[0].text;
    EXPECT_EQ(said.section('\n', 0, 0), uxa::db::saveFailedMessage() + QLatin1Char(' ') +
                                             uxa::db::causeSentence(uxa::db::ErrorCause::RowInUse));
    for (const char* english : {"Firebird", "deadlock", "conflict", "lock"})
      EXPECT_FALSE(said.contains(QLatin1String(english), Qt::CaseInsensitive)) << said.toStdString();
    EXPECT_TRUE(f->onEditPage());
    EXPECT_EQ(f->statusLabel()->text(), status);
    EXPECT_TRUE(f->hasUnsavedChanges());
    EXPECT_EQ(child<QLineEdit>(f, QString::fromLatin1(c.box))->text(), QStringLiteral("NOVA"));
    EXPECT_EQ(rowsOf(QString::fromLatin1(c.stored)).join(';'), QString::fromLatin1(c.before));

    messages.clear();
    press(f, "BtnGravar");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_FALSE(f->onEditPage());
    EXPECT_EQ(rowsOf(QString::fromLatin1(c.stored)).join(';'), QString::fromLatin1(c.after));
    f->close();
    exec(QStringLiteral("DELETE FROM ") + QString::fromLatin1(c.stored).section(QStringLiteral("FROM "), 1).section(' ', 0, 0));
  }
}

// A série's code is what every enrolment, grade, grid and result of it
// holds: "24" does not change it while any of them, of any year, names the
// série, and says what does by kind, with the typing kept and the focus on
// the code. A série nothing names is renamed.
TEST_F(RegistersTest, ASerieInUseKeepsItsCode) {
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '1S', '1o ANO', 1", "'02', '2S', 'OUTRA', 2"});
  struct Case {
    const char* what;
    QStringList rows;  // the statements that make the série used
    QStringList uses;  // as the refusal names them
  } cases[] = {
      {"an enrolment of another year",
       {"INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) VALUES ('01', "
        "'00001', '2019', '1S', 'A', '01')"},
       {"1 matrícula(s)"}},
      {"grades, a grid and a result",
       {"INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
        "MEDNUMMAT) VALUES ('01', '2025', '1S', 'A', '01', '001', '01', 7, '00001')",
        "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
        "MEDNUMMAT) VALUES ('01', '2025', '1S', 'A', '01', '001', '02', 8, '00001')",
        "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) VALUES ('01', '2025', "
        "'1S', 'A', 'B', '001')",
        "INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, ATATIPRES) "
        "VALUES ('01', '2025', '1S', 'A', '01', '001', '00', 'A')"},
       {"2 nota(s) e falta(s)", "1 disciplina(s) de grade curricular", "1 resultado(s)"}},
      {"an occurrence", {"INSERT INTO UXADALOC (UNIDADE, ANO, SERIE, TURMA, CHAMADA) VALUES ('01', '2025', '1S', 'A', '01')"},
       {"1 ocorrência(s)"}},
  };
  auto* f = open<TFrm_Cadastro_Classe_Unit>();
  f->show();
  QApplication::setActiveWindow(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& sql : c.rows) exec(sql);
    f->rows().locate(QStringLiteral("CLACODSER"), QStringLiteral("1S"));
    press(f, "BtnEditar");
    type(f, "CLACODSER", "1X");
    type(f, "CLADESSER", "1o ANO B");
    messages.clear();
    press(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{serieInUseMessage("1S", "1X", c.uses)});
    EXPECT_TRUE(f->onEditPage());
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), "CLACODSER");
    EXPECT_EQ(child<QLineEdit>(f, "CLACODSER")->text(), "1X");
    EXPECT_EQ(child<QLineEdit>(f, "CLADESSER")->text(), "1o ANO B");
    EXPECT_EQ(rowsOf("SELECT CLANUMUNI, CLACODSER, CLADESSER FROM UXADCLA ORDER BY 1, 2"),
              QStringList({"01|1S|1o ANO", "02|2S|OUTRA"}));
    // The code typed back, the rest saves.
    type(f, "CLACODSER", "1S");
    messages.clear();
    press(f, "BtnGravar");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(rowsOf("SELECT CLACODSER, CLADESSER FROM UXADCLA WHERE CLANUMUNI = '01'"), QStringList{"1S|1o ANO B"});
    exec("UPDATE UXADCLA SET CLADESSER = '1o ANO' WHERE CLACODSER = '1S'");
    for (const char* table : {"UXADHIS", "UXADMED", "UXADGRD", "UXADATA", "UXADALOC"})
      exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
    f->load();
  }
  // Nothing names it (another unit's série of the code does not count): renamed.
  exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER) VALUES ('02', '00001', '2025', '1S')");
  f->rows().locate(QStringLiteral("CLACODSER"), QStringLiteral("1S"));
  press(f, "BtnEditar");
  type(f, "CLACODSER", "1X");
  messages.clear();
  press(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_EQ(rowsOf("SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = '01'"), QStringList{"1X"});
}

// A code the unit already has is refused before anything is written,
// naming the série that has it, with the typing kept and the focus on
// "Codigo :": a new série and a série renamed, on the form and below it.
TEST_F(RegistersTest, ACodeTheUnitHasIsRefusedNamingItsSerie) {
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '1M', '1o NORMAL', 21", "'01', '2M', '2o NORMAL', 22", "'02', '3M', 'OUTRA', 23"});
  const QStringList stored{"01|1M|1o NORMAL|21", "01|2M|2o NORMAL|22", "02|3M|OUTRA|23"};
  const auto table = [&] { return rowsOf("SELECT CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ FROM UXADCLA ORDER BY 1, 2"); };
  struct Case {
    const char* what;
    const char* stored;  // empty: a new série
  } cases[] = {{"a new série", ""}, {"a série renamed", "1M"}};
  auto* f = open<TFrm_Cadastro_Classe_Unit>();
  f->show();
  QApplication::setActiveWindow(f);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString message = serieCodeTakenMessage(QString::fromLatin1(c.stored), "2M", "2o NORMAL");
    // Below the form.
    uxa::db::RowSet rows;
    QString error, refused;
    ASSERT_TRUE(rows.open(tdb.db(), QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = ?"),
                          {QString::fromLatin1(c.stored)}, &error))
        << error.toStdString();
    rows.setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
    ASSERT_TRUE(*c.stored ? rows.edit() : rows.append());
    for (const auto& [column, value] : {std::pair{"CLANUMUNI", "01"}, {"CLACODSER", "2M"}, {"CLADESSER", "NOVA"}})
      ASSERT_TRUE(rows.setValue(QLatin1String(column), QString::fromLatin1(value)));
    ASSERT_TRUE(rows.setValue(QStringLiteral("CLANUMSEQ"), 30) && rows.post());
    EXPECT_EQ(saveSerie(rows, "01", QString::fromLatin1(c.stored), "2M", 30, &error, &refused),
              uxa::core::NumberedSave::Refused);
    EXPECT_EQ(error, message);
    EXPECT_EQ(refused, "CLACODSER");
    EXPECT_EQ(rows.text(QStringLiteral("CLADESSER")), "NOVA");
    EXPECT_EQ(table(), stored);

    // On the form.
    f->load();
    if (*c.stored) {
      f->rows().locate(QStringLiteral("CLACODSER"), QString::fromLatin1(c.stored));
      press(f, "BtnEditar");
    } else {
      press(f, "BtnAdicionar");
    }
    type(f, "CLACODSER", "2M");
    type(f, "CLADESSER", "NOVA");
    type(f, "CLANUMSEQ", "30");
    messages.clear();
    press(f, "BtnGravar");
    EXPECT_EQ(messages.texts(), QStringList{message});
    EXPECT_TRUE(f->onEditPage());
    EXPECT_EQ(QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(), "CLACODSER");
    EXPECT_EQ(child<QLineEdit>(f, "CLACODSER")->text(), "2M");
    EXPECT_EQ(child<QLineEdit>(f, "CLADESSER")->text(), "NOVA");
    EXPECT_EQ(child<QLineEdit>(f, "CLANUMSEQ")->text(), "30");
    EXPECT_EQ(table(), stored);
    // Another code, the same typing saves.
    type(f, "CLACODSER", "4M");
    messages.clear();
    press(f, "BtnGravar");
    EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
    EXPECT_EQ(scalar("SELECT CLADESSER FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = '4M'").toString(), "NOVA");
    exec(*c.stored ? "UPDATE UXADCLA SET CLACODSER = '1M', CLADESSER = '1o NORMAL', CLANUMSEQ = 21 WHERE CLACODSER = '4M'"
                   : "DELETE FROM UXADCLA WHERE CLACODSER = '4M'");
  }
}

// Two desktops saving two séries with one new "Seqüencia" at the same
// moment, many rounds: one saves, the other is told the number is the
// first one's, and no two séries of the unit ever hold one number.
TEST_F(RegistersTest, TwoDesktopsNeverGiveTwoSeriesOneNumber) {
  if (scalar("SELECT COUNT(*) FROM UXADUNI WHERE UNINUMUNI = '01'").toInt() == 0)
    exec("INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES ('01', 'ESCOLA')");
  insertRows("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ)",
             {"'01', '2M', '2o NORMAL', 22", "'01', '3M', '3o NORMAL', 23"});
  const int rounds = qMax(20, qEnvironmentVariableIntValue("UXA_RACE_ROUNDS"));
  int saved = 0, refused = 0, twice = 0;
  QStringList other;
  for (int round = 0; round < rounds; ++round) {
    const qint64 number = 100 + round;
    QMutex lock;
    const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
      const QString serie = who == 0 ? QStringLiteral("2M") : QStringLiteral("3M");
      uxa::db::RowSet rows;
      QString error;
      if (!rows.open(db, QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = ?"), {serie},
                     &error))
        return error;
      rows.setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
      if (!rows.edit() || !rows.setValue(QStringLiteral("CLANUMSEQ"), number) || !rows.post())
        return QStringLiteral("not typed");
      const uxa::core::NumberedSave r = saveSerie(rows, QStringLiteral("01"), serie, serie, number, &error);
      const QString rival = who == 0 ? QStringLiteral("3M") : QStringLiteral("2M");
      QMutexLocker locked(&lock);
      if (r == uxa::core::NumberedSave::Saved) ++saved;
      else if (error == sequenceTakenMessage(number, rival)) ++refused;
      else other << error;
      return QString();
    });
    EXPECT_EQ(errors, QStringList({QString(), QString()}));
    if (scalar("SELECT COUNT(*) FROM UXADCLA WHERE CLANUMUNI = '01' AND CLANUMSEQ = ?", {number}).toInt() > 1) ++twice;
  }
  std::printf("two desktops giving two séries one new number, %d rounds: %d saved, %d refused as taken, %d other, %d "
              "numbers held twice\n",
              rounds, saved, refused, int(other.size()), twice);
  EXPECT_EQ(saved, rounds);
  EXPECT_EQ(refused, rounds);
  EXPECT_EQ(other, QStringList());
  EXPECT_EQ(twice, 0);
}

TEST_F(RegistersTest, ATeachersStoredDateSurvivesADayThatDoesNotExist) {
  insertRows("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO, PRODATNAS)", {"'01', '001', 'CARLOS', '1980-12-31'"});
  auto* f = open<TFrm_Cadastro_Prof_Unit>();
  press(f, "BtnEditar");
  type(f, "PRODATNAS", "31/02/2019");
  press(f, "BtnGravar");
  EXPECT_EQ(messages.texts(), QStringList{uxa::core::invalidDateMessage("Nascimento", "31/02/2019")});
  EXPECT_TRUE(f->onEditPage());
  EXPECT_EQ(scalar("SELECT PRODATNAS FROM UXADPRO").toDateTime().date(), QDate(1980, 12, 31));
}

TEST_F(RegistersTest, GuardianSearchIgnoresCaseAndAccentsAndTakesWildcardsAsTyped) {
  insertRows("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE)",
             {"'01', '00001', 'JOSE', 'MARIA DA CONCEIÇÃO'", "'01', '00002', 'JOÃO', 'ANA 100% SILVA'",
              "'01', '00003', 'JOSÉ_2', 'CONCEICAO'", "'02', '00004', 'JOSE', 'CONCEIÇÃO OUTRA'"});
  auto* f = open<Tcad_res>();
  struct Case {
    const char* parent;
    const char* typed;
    QStringList codes;
  } cases[] = {
      {"Pai", "jose", {"00001", "00003"}},
      {"Pai", "JOAO", {"00002"}},
      {"Mãe", "maria da conceicao", {"00001"}},
      {"Mãe", "conceição", {"00003"}},
      {"Mãe", "ANA 100%", {"00002"}},
      {"Mãe", "ANA 1%", {}},
      {"Pai", "JOSE_", {"00003"}},
      {"Pai", "JO_", {}},
  };
  for (const Case& c : cases) {
    pick(f, "CBTipo", QString::fromUtf8(c.parent));
    f->searchBox()->setText(QString::fromUtf8(c.typed));
    press(f, "BtnBuscar");
    QStringList codes;
    for (int i = 0; i < f->rows().rowCount(); ++i) codes << f->rows().valueAt(i, "RESNUMCOD").toString().trimmed();
    codes.sort();
    EXPECT_EQ(codes, c.codes) << c.typed;
  }
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
}

// The subject's boxes show the longest text their columns hold, at the width
// the main window docks the register in.
TEST_F(RegistersTest, SubjectBoxesShowTheLongestTextOfTheirColumns) {
  auto* f = open<Tcad_mat>();
  f->resize(790, 600);
  f->show();
  press(f, "BtnAdicionar");
  struct Case {
    const char* column;
    const char* longest;
  } cases[] = {
      {"MATDESMAT", "HISTÓRIA E GEOGRAFIA DO ESTADO DE SÃO PAULO - HGSP"},
      {"MATREDMAT", "PORT"},
      {"MATDESMAP", "MATEMÁTICA"},
  };
  for (const Case& c : cases)
    uxa::test::expectShowsTheLongest(tdb.db(), child<QLineEdit>(f, c.column), "UXADMAT", c.column,
                                     QString::fromUtf8(c.longest));
}

namespace {

// A register's save through its row set, the server silent when the count of
// the rows it changed is asked.
struct SilentSaveCase {
  const char* name;
  std::function<RegisterForm*(RegistersTest*)> open;
  const char* insert;  // the one row the register lists
  const char* table;
  const char* box;     // the description the secretary types
  uxa::test::StopAt stopAt;  // where the server stops answering
  bool adding = false;       // "Adicionar" instead of "Editar"
};

void PrintTo(const SilentSaveCase& c, std::ostream* os) { *os << c.name; }

class RegisterSaveOnASilentServer : public uxa::test::OwnServerFirst,
                                    public RegistersTest,
                                    public ::testing::WithParamInterface<SilentSaveCase> {
 public:
  template <typename Form>
  RegisterForm* openForm() {
    return open<Form>();
  }

 protected:
  void SetUp() override {
    if (!server) GTEST_SKIP() << "on a server of its own only, where one is installed";
    ASSERT_TRUE(server->ok()) << server->error().toStdString();
    RegistersTest::SetUp();
  }
  void TearDown() override {
    if (server) server->thaw();
    uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
    uxa::db::setLockTimeoutSeconds(0);
    uxa::db::setServerWaitNotice({});
    RegistersTest::TearDown();
  }
};

// "Editar" (or "Adicionar"), a new description, "Gravar": the server stops
// answering at the save's first read (the table's columns), once the update
// ran, when the row set asks how many rows it changed, or once it was told
// (the commit of a row added then meets the silence). The window draws under
// the "Aguarde" meanwhile; within the lock time-out and a few seconds the
// register says that the server did not answer and nothing was saved (or,
// at the commit, that it may have been), in Portuguese only, never a table
// that is missing; the edit page stays with the description typed, and the
// database keeps the old one. Once the server answers again, "Gravar" opens
// the connection again and stores the typing exactly once.
TEST_P(RegisterSaveOnASilentServer, IsToldWithinSecondsKeepsTheTypingAndSavesItOnceItAnswers) {
  const SilentSaveCase& c = GetParam();
  exec(QString::fromLatin1(c.insert));
  RegisterForm* f = c.open(this);
  f->show();
  press(f, c.adding ? "BtnAdicionar" : "BtnEditar");
  type(f, QString::fromLatin1(c.box), QStringLiteral("NOVA"));
  uxa::db::setLockTimeoutSeconds(1);
  uxa::core::showServerWaits();
  // The notice's paints while the save waits.
  struct Waits : QObject {
    int seen = 0;
    bool eventFilter(QObject* o, QEvent* e) override {
      if (e->type() == QEvent::Paint && o->objectName() == QLatin1String("AguardeServidor")) ++seen;
      return false;
    }
  } waits;
  qApp->installEventFilter(&waits);

  uxa::test::stopServerAt(c.stopAt, [this] { server->freeze(); });
  // A round trip the watch misses holds this thread while the server is
  // stopped: it answers again past the deadline, and the times below fail
  // the test instead of hanging it.
  uxa::test::ThawDeadline deadline(*server);
  QElapsedTimer clock;
  clock.start();
  press(f, "BtnGravar");
  const qint64 waitedMs = clock.elapsed();
  deadline.done();
  qApp->removeEventFilter(&waits);
  const int waitsSeen = waits.seen;
  const bool stopped = uxa::test::serverStopped();
  uxa::test::stopServerAt(uxa::test::StopAt::Now, nullptr);
  ASSERT_TRUE(server->thaw());
  ASSERT_TRUE(stopped) << "the server was never stopped";

  const int silent = uxa::db::silentServerSeconds();
  EXPECT_GE(waitedMs, silent * 1000 - 1000);
  EXPECT_LT(waitedMs, 60000);  // a window held by the silent server would wait for ever
  EXPECT_GT(waitsSeen, 0) << "no \"Aguarde\" while the server was silent";
  ASSERT_EQ(messages.entries.size(), 1) << messages.texts().join('|').toStdString();
  const QString said = messages.entries[0].text;
  std::printf("%s with the server silent: %lld ms, \"%s\"\n", c.name, static_cast<long long>(waitedMs),
              said.toUtf8().constData());
  const QString server = QStringLiteral("O servidor do banco de dados \"%1\" não respondeu em %2 s")
                             .arg(tdb.connectionString())
                             .arg(silent);
  const bool atCommit = said.contains(QStringLiteral("enquanto uma gravação era confirmada"));
  EXPECT_TRUE(said.contains(server + QStringLiteral(": nada foi gravado")) || (c.adding && atCommit))
      << said.toStdString();
  EXPECT_TRUE(said.startsWith(uxa::db::saveFailedMessage())) << said.toStdString();
  if (!atCommit) EXPECT_TRUE(said.contains(QLatin1String("o que foi digitado continua na tela"))) << said.toStdString();
  // There is a way on: nobody is sent to close the program.
  EXPECT_FALSE(said.contains(QLatin1String("abra o programa"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QLatin1String("Firebird"))) << said.toStdString();
  EXPECT_FALSE(said.contains(QString::fromUtf8("não encontrada"))) << said.toStdString();
  EXPECT_TRUE(f->onEditPage());
  EXPECT_TRUE(f->hasUnsavedChanges());
  EXPECT_EQ(child<QLineEdit>(f, QString::fromLatin1(c.box))->text(), QStringLiteral("NOVA"));

  const QString table = QString::fromLatin1(c.table);
  const QString box = QString::fromLatin1(c.box);
  QSqlDatabase other = tdb.connect(QStringLiteral("outro"));
  ASSERT_TRUE(other.isOpen());
  const auto count = [&](const QString& where) {
    return uxa::db::scalar(other, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(table, where)).toInt();
  };
  if (!atCommit) {
    EXPECT_EQ(count(QStringLiteral("1 = 1")), 1);
    EXPECT_EQ(count(box + QStringLiteral(" = 'ANTIGA'")), 1);
  }

  // The server answers again; the window's thread goes back to its loop, and
  // the secretary presses "Gravar" again: the connection opens again, the
  // row is stored once and the list comes back.
  messages.entries.clear();
  QCoreApplication::processEvents();
  press(f, "BtnGravar");
  EXPECT_TRUE(messages.entries.isEmpty()) << messages.texts().join('|').toStdString();
  EXPECT_FALSE(f->onEditPage());
  EXPECT_FALSE(uxa::db::connectionCut(tdb.db().driver()));
  EXPECT_EQ(count(QStringLiteral("1 = 1")), c.adding ? 2 : 1);
  EXPECT_EQ(count(box + QStringLiteral(" = 'NOVA'")), 1);
  EXPECT_EQ(count(box + QStringLiteral(" = 'ANTIGA'")), 1 - !c.adding);
  // The list shows the rows as the database has them.
  EXPECT_EQ(f->rows().rowCount(), c.adding ? 2 : 1);
  uxa::db::closeDatabase(QStringLiteral("outro"));
}

const SilentSaveCase kSilentSaves[] = {
    {"subjects", [](RegistersTest* t) { return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<Tcad_mat>(); },
     "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATGRAMAT, MATTIPMAT, MATAVANOT, MATREPROV) "
     "VALUES ('01', '001', 'ANTIGA', 'ANT', '3', 'C', 'S', 'N')",
     "UXADMAT", "MATDESMAT", uxa::test::StopAt::RowCount},
    {"subjects_at_the_first_read",
     [](RegistersTest* t) { return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<Tcad_mat>(); },
     "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATGRAMAT, MATTIPMAT, MATAVANOT, MATREPROV) "
     "VALUES ('01', '001', 'ANTIGA', 'ANT', '3', 'C', 'S', 'N')",
     "UXADMAT", "MATDESMAT", uxa::test::StopAt::Fetch},
    {"areas",
     [](RegistersTest* t) {
       return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<TFrm_Cadastro_Area_Unit>();
     },
     "INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES ('01', '01', 'ANTIGA')", "UXADARE",
     "AREDESARE", uxa::test::StopAt::RowCount},
    {"areas_at_the_first_read",
     [](RegistersTest* t) {
       return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<TFrm_Cadastro_Area_Unit>();
     },
     "INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES ('01', '01', 'ANTIGA')", "UXADARE",
     "AREDESARE", uxa::test::StopAt::Prepare},
    {"an_area_added_at_its_commit",
     [](RegistersTest* t) {
       return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<TFrm_Cadastro_Area_Unit>();
     },
     "INSERT INTO UXADARE (ARENUMUNI, ARECODARE, AREDESARE) VALUES ('01', '01', 'ANTIGA')", "UXADARE",
     "AREDESARE", uxa::test::StopAt::AfterRowCount, true},
    {"a_subject_added_at_its_commit",
     [](RegistersTest* t) { return static_cast<RegisterSaveOnASilentServer*>(t)->openForm<Tcad_mat>(); },
     "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATGRAMAT, MATTIPMAT, MATAVANOT, MATREPROV) "
     "VALUES ('01', '001', 'ANTIGA', 'ANT', '3', 'C', 'S', 'N')",
     "UXADMAT", "MATDESMAT", uxa::test::StopAt::AfterRowCount, true},
};

INSTANTIATE_TEST_SUITE_P(Registers, RegisterSaveOnASilentServer, ::testing::ValuesIn(kSilentSaves),
                         [](const ::testing::TestParamInfo<SilentSaveCase>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace

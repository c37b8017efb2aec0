// Program 32: the modules of the system.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "core/admin/modules.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {
// Form fixture for the modules screen; edit finds a line edit of the open form by its object name,
// and gives null when no child has that name.
class ModulesTest : public FormTest {
 protected:
  QLineEdit* edit(QWidget* f, const char* name) { return f->findChild<QLineEdit*>(QString::fromLatin1(name)); }
};
}  // namespace

TEST_F(ModulesTest, ModulesAreNumberedPerUnitAndEachSaveAndDeletionIsLogged) {
  // A module of unit 02 with code 0007 exists first, so the codes checked below show that
  // numbering counts only unit 01's rows.
  exec("INSERT INTO UXADMOD (MODNUMUNI, MODNUMCOD, MODDESMOD) VALUES ('02', '0007', 'OUTRA UNIDADE')");
  auto* f = open<Tfrm_cadasdro_mod>();
  EXPECT_EQ(f->windowTitle(), "Cadastro de Modulos do sistema");
  // The grid starts empty although the table holds that row, because only the current unit's
  // modules are listed.
  EXPECT_EQ(f->rows().rowCount(), 0);
  ASSERT_TRUE(f->add());
  f->back();  // nothing is kept
  // Unit 01 still has no row after going back from the unsaved new one.
  EXPECT_EQ(scalar("SELECT COUNT(*) FROM UXADMOD WHERE MODNUMUNI = '01'").toInt(), 0);

  for (const char* name : {"Secretaria", "Boletins"}) {
    ASSERT_TRUE(f->add());
    edit(f, "MODDESMOD")->setText(QString::fromLatin1(name));
    f->findChild<QComboBox*>("MODNUMGRU")->setCurrentText("05 - Utilitários");
    edit(f, "MODCOMMOD")->setText("c:\\uxa\\boletim.exe");
    ASSERT_TRUE(f->save());
  }
  // Unit 01's modules get 0001 and 0002 even though unit 02 already has 0007; fields never set on
  // the other unit's row come back as <null>.
  EXPECT_EQ(rowsOf("SELECT MODNUMUNI, MODNUMCOD, MODDESMOD, MODNUMGRU, MODCOMMOD FROM UXADMOD ORDER BY MODNUMUNI, "
                   "MODNUMCOD"),
            QStringList({"01|0001|Secretaria|05 - Utilitários|c:\\uxa\\boletim.exe",
                         "01|0002|Boletins|05 - Utilitários|c:\\uxa\\boletim.exe", "02|0007|OUTRA UNIDADE|<null>|<null>"}));
  // Each save adds one log entry, so two saves give two entries, and the later one names Boletins.
  QStringList memo = context().memolog;
  ASSERT_EQ(memo.size(), 2);
  EXPECT_TRUE(memo[1].startsWith("ANA ")) << memo[1].toStdString();
  EXPECT_TRUE(memo[1].endsWith(" Cad. modulo :Boletins")) << memo[1].toStdString();
  // The audit file holds the same two entries, on its second and third lines.
  EXPECT_EQ(auditFile().mid(1, 2), memo);

  QTest::keyClicks(f->searchBox(), "sec");
  EXPECT_EQ(f->rows().text("MODNUMCOD"), "0001");
  // Deleting asks the question once, and the fixture's answer lets it go on, since only 0002
  // remains afterwards.
  f->findChild<QPushButton*>("BtnExcluir")->click();
  EXPECT_EQ(messages.texts(), QStringList{"Você deseja excluir este registro ?"});
  EXPECT_EQ(rowsOf("SELECT MODNUMCOD FROM UXADMOD WHERE MODNUMUNI = '01'"), QStringList{"0002"});
  memo = context().memolog;
  ASSERT_EQ(memo.size(), 3);
  // A deletion's entry puts ex after the user and spells Modulo with a capital M, unlike a save's
  // entry.
  EXPECT_TRUE(memo[2].startsWith("ANA ex ")) << memo[2].toStdString();
  EXPECT_TRUE(memo[2].endsWith(" Cad. Modulo :Secretaria")) << memo[2].toStdString();
  // The next module is drawn from the highest number of the unit.
  ASSERT_TRUE(f->add());
  edit(f, "MODDESMOD")->setText("Listas");
  ASSERT_TRUE(f->save());
  // With 0001 deleted and 0002 left, the next code is 0003, so a freed lower code is not reused.
  EXPECT_EQ(scalar("SELECT MODNUMCOD FROM UXADMOD WHERE MODDESMOD = 'Listas'").toString(), "0003");
}

TEST_F(ModulesTest, PicturesAreLoadedAndTheSampleCanFillThePage) {
  QImage image(30, 30, QImage::Format_RGB32);
  image.fill(Qt::blue);
  const QString png = QDir(tdb.dir()).filePath("modulo.png");
  ASSERT_TRUE(image.save(png));
  auto* f = open<Tfrm_cadasdro_mod>();
  ASSERT_TRUE(f->add());
  edit(f, "MODDESMOD")->setText("Com figuras");
  ASSERT_TRUE(f->loadPicture("MODIMG", png));
  ASSERT_TRUE(f->loadPicture("SIMBIMG", png));
  auto* sample = f->findChild<QLabel*>("MODIMG");
  // The sample label starts in the fixed sample frame; Visualizar stretches it over the whole edit
  // page, and a click on it puts it at 374,24 with size 354 by 254.
  EXPECT_EQ(sample->geometry(), Tfrm_cadasdro_mod::sampleFrame());
  f->findChild<QPushButton*>("BtnVisualizar")->click();
  EXPECT_EQ(sample->geometry(), f->editPage()->rect());
  QTest::mouseClick(sample, Qt::LeftButton);
  EXPECT_EQ(sample->geometry(), QRect(374, 24, 354, 254));
  ASSERT_TRUE(f->save());
  const QStringList stored = rowsOf("SELECT MODIMG, SIMBIMG FROM UXADMOD");
  ASSERT_EQ(stored.size(), 1);
  // Both pictures, loaded from a PNG file, are stored as data that begins with BM, the bitmap file
  // signature.
  EXPECT_TRUE(scalar("SELECT MODIMG FROM UXADMOD").toByteArray().startsWith("BM"));
  EXPECT_TRUE(scalar("SELECT SIMBIMG FROM UXADMOD").toByteArray().startsWith("BM"));
}

// The student ID cards: the photograph found whatever its name's case and
// format, the pupils that get a card, the card's texts, and the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QToolButton>

#include "platform/db/sql.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "core/print/show.h"
#include "utilities/cardforms.h"
#include "utilities/idcards.h"

using namespace uxa::utilities;
using uxa::core::print::Choice;
using uxa::core::print::Selection;

namespace {

QImage picture(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::darkGreen);
  return image;
}

void writeFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

}  // namespace

TEST(PupilPhoto, JpegOrBitmapWhateverTheNameSaysAndNothingWhenUnreadable) {
  QTemporaryDir dir;
  ASSERT_TRUE(picture(40, 50).save(dir.filePath("F00001.JPG"), "JPG"));
  ASSERT_TRUE(picture(41, 50).save(dir.filePath("f00002.jpg"), "BMP"));  // a bitmap under a JPEG name
  ASSERT_TRUE(picture(42, 50).save(dir.filePath("F00003.BMP"), "BMP"));
  writeFile(dir.filePath("F00004.JPG"), "not a picture");
  ASSERT_TRUE(picture(43, 50).save(dir.filePath("F1.JPG"), "JPG"));
  struct Case {
    const char* rgm;
    int width;  // 0: no photograph
  } cases[] = {{"00001", 40}, {"00002", 41}, {"00003", 42}, {"00004", 0}, {"00005", 0}, {"1", 0}, {"../F0", 0}};
  for (const Case& c : cases) EXPECT_EQ(pupilPhoto(dir.path(), c.rgm).width(), c.width) << c.rgm;
}

namespace {

class IdCardsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2026");
    scope.unitName = " ESCOLA DO TESTE";
    scope.today = QDate(2026, 3, 1);
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER2) VALUES ('01', '5S', '5º ANO')");
    exec("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER2) VALUES ('01', 'P9', NULL)");
    pupil("00001", "BRUNA", "5S", "A", "N");
    pupil("00002", "ANA", "5S", "A", "T");      // transferred: no card
    pupil("00003", "CLARA", "5S", "B", "N");
    pupil("00004", "DORA", "P9", "A", "N");     // no abbreviation, no série name
    pupil("00005", "EVA", "7S", "A", "N");      // a série the unit does not list
    ASSERT_TRUE(picture(40, 50).save(QDir(tdb.dir()).filePath("F00001.JPG"), "JPG"));
  }

  void exec(const QString& sql, const QVariantList& values = {}) {
    QString err;
    ASSERT_TRUE(uxa::db::execute(tdb.db(), sql, values, &err)) << err.toStdString();
  }
  void pupil(const char* rgm, const char* name, const char* serie, const char* turma, const char* type) {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUDATNAS) VALUES ('01', ?, ?, '2015-04-09')", {rgm, name});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISTIPMAT) "
         "VALUES ('01', ?, '2026', ?, ?, ?)",
         {rgm, serie, turma, type});
  }
  IdCards read(Selection selection, const QString& validade = "  /  /    ") {
    IdCards cards;
    QString err;
    EXPECT_TRUE(readIdCards(scope, selection, validade, &cards, &err)) << err.toStdString();
    return cards;
  }

  uxa::test::TestDatabase tdb;
  uxa::core::Scope scope;
};

}  // namespace

TEST_F(IdCardsTest, EachPupilOfTheChoiceGetsACardInNameOrder) {
  struct Case {
    const char* what;
    Selection selection;
    QStringList rgms;
  } cases[] = {
      {"a série, by name; the transferred pupil is left out", {Choice::Serie, "5S", "", "", ""}, {"00001", "00003"}},
      {"a class", {Choice::Turma, "5S", "B", "", ""}, {"00003"}},
      {"one pupil", {Choice::Rgm, "", "", "", "00004"}, {"00004"}},
      {"a transferred pupil", {Choice::Rgm, "", "", "", "00002"}, {}},
      {"a série the unit does not list", {Choice::Rgm, "", "", "", "00005"}, {}},
  };
  for (const Case& c : cases) {
    QStringList rgms;
    for (const IdCard& card : read(c.selection).cards) rgms << card.rgm;
    EXPECT_EQ(rgms, c.rgms) << c.what;
  }
}

TEST_F(IdCardsTest, ACardPrintsItsTextsAndThePhotographWhenThereIsOne) {
  EXPECT_TRUE(read({Choice::Serie, "", "", "", ""}).cards.isEmpty());  // an empty série finds nobody
  IdCards cards = read({Choice::Serie, "5S", "", "", ""});
  cards.cards.append(read({Choice::Rgm, "", "", "", "00004"}).cards);
  const uxa::report::Document doc = buildIdCards(cards, QDate(2026, 3, 1)).render();
  ASSERT_EQ(doc.pageCount(), 3);
  EXPECT_EQ(doc.pages[0].sizeMm(), QSizeF(86, 54));
  EXPECT_EQ(doc.texts("qrnom"), QStringList({"BRUNA", "CLARA", "DORA"}));
  EXPECT_EQ(doc.texts("qrnas"), QStringList({"09/04/2015", "09/04/2015", "09/04/2015"}));
  EXPECT_EQ(doc.texts("qrval"), QStringList({"  /  /    ", "  /  /    ", "  /  /    "}));
  EXPECT_EQ(doc.texts("qrser"), QStringList({"5º ANO - A - E.F.", "5º ANO - B - E.F.", " - A - "}));
  EXPECT_EQ(doc.texts("QRano"), QStringList({"2026", "2026", "2026"}));
  EXPECT_EQ(doc.texts("QREscola").first(), "ESCOLA DO TESTE");
  // Only the first pupil has a photograph; the next card does not repeat it.
  ASSERT_NE(doc.pages[0].item("QRFOTO"), nullptr);
  EXPECT_EQ(doc.pages[0].item("QRFOTO")->rect, QRectF(65.1, 35.1, 15.9, 18.5));
  EXPECT_EQ(doc.pages[1].item("QRFOTO"), nullptr);
  EXPECT_EQ(doc.pages[2].item("QRFOTO"), nullptr);
}

// Written as a PDF, each card is a page of the card's own size, photograph
// included.
TEST_F(IdCardsTest, APdfHasOneCardSizedPagePerCard) {
  const IdCards cards = read({Choice::Serie, "5S", "", "", ""});
  QTemporaryDir dir;
  const QString pdf = dir.filePath("carteirinhas.pdf");
  ASSERT_TRUE(uxa::core::print::showDocument(buildIdCards(cards, QDate(2026, 3, 1)), uxa::core::print::ShowMode::Pdf,
                                             nullptr, pdf));
  QFile file(pdf);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  EXPECT_TRUE(bytes.startsWith("%PDF-"));
  EXPECT_EQ(bytes.count("/MediaBox [0 0 244.0"), 2);  // 86 x 54 mm: 243.8 x 153.1 points
  EXPECT_GE(bytes.count("/Subtype /Image"), 1);
}

TEST_F(IdCardsTest, TheFormReadsTheChoiceAndPreviewsWithTheValidityTyped) {
  uxa::RecordingSink sink;
  uxa::ScopedMessageSink guard(&sink);
  uxa::test::RecordingRunner runner;
  uxa::setModalRunner(&runner);
  Tlista_cart form(scope);
  EXPECT_FALSE(uxa::test::child(&form, "SERBOX")->isEnabled());
  EXPECT_FALSE(uxa::test::child(&form, "visua")->isVisible());
  uxa::test::child<QRadioButton>(&form, "R3")->click();
  EXPECT_TRUE(uxa::test::child(&form, "SERBOX")->isEnabled());
  EXPECT_TRUE(uxa::test::child(&form, "TURBOX")->isEnabled());
  uxa::test::child<QComboBox>(&form, "SERBOX")->setEditText("5S");
  uxa::test::child<QComboBox>(&form, "TURBOX")->setCurrentText("A");
  uxa::test::child<QLineEdit>(&form, "MKVAL")->setText("31122026");
  uxa::test::child<QToolButton>(&form, "CHECA")->click();
  EXPECT_FALSE(uxa::test::child(&form, "visua")->isHidden());
  uxa::test::child<QToolButton>(&form, "visua")->click();
  ASSERT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(runner.previews[0].texts("qrnom"), QStringList{"BRUNA"});
  EXPECT_EQ(runner.previews[0].texts("qrval"), QStringList{"31/12/2026"});
  EXPECT_TRUE(uxa::test::child(&form, "visua")->isHidden());
  // A number that is no number searches "00000" and finds nobody.
  uxa::test::child<QRadioButton>(&form, "R4")->click();
  uxa::test::child<QLineEdit>(&form, "MKRGM")->setText("abc");
  uxa::test::child<QToolButton>(&form, "CHECA")->click();
  uxa::test::child<QToolButton>(&form, "visua")->click();
  EXPECT_EQ(runner.previews.size(), 1u);
  EXPECT_EQ(sink.last(), "Nenhum registro encontrado.");
  uxa::setModalRunner(nullptr);
}

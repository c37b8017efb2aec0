// The student ID cards: the photograph found whatever its name's case and
// format and read at the card's size, the card's layout, the pupils that get
// a card, the card's texts, and the form.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFontMetricsF>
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

TEST(PupilPhotos, JpegOrBitmapWhateverTheNameSaysAndNothingWhenUnreadable) {
  QTemporaryDir dir;
  ASSERT_TRUE(picture(40, 50).save(dir.filePath("F00001.JPG"), "JPG"));
  ASSERT_TRUE(picture(41, 50).save(dir.filePath("f00002.jpg"), "BMP"));  // a bitmap under a JPEG name
  ASSERT_TRUE(picture(42, 50).save(dir.filePath("F00003.BMP"), "BMP"));
  writeFile(dir.filePath("F00004.JPG"), "not a picture");
  ASSERT_TRUE(picture(43, 50).save(dir.filePath("F1.JPG"), "JPG"));
  // The name as written wins over the same name in another case; an
  // unreadable one gives way to the next.
  ASSERT_TRUE(picture(44, 50).save(dir.filePath("F00006.JPG"), "JPG"));
  ASSERT_TRUE(picture(45, 50).save(dir.filePath("F00006.jpg"), "JPG"));
  writeFile(dir.filePath("F00007.JPG"), "not a picture");
  ASSERT_TRUE(picture(46, 50).save(dir.filePath("f00007.jpg"), "JPG"));
  const PupilPhotos photos(dir.path());
  struct Case {
    const char* rgm;
    int width;  // 0: no photograph
  } cases[] = {{"00001", 40}, {"00002", 41}, {"00003", 42}, {"00004", 0}, {"00005", 0},
               {"1", 0},      {"../F0", 0},  {"00006", 44}, {"00007", 46}};
  for (const Case& c : cases) EXPECT_EQ(photos.photo(c.rgm).width(), c.width) << c.rgm;
}

// A phone's photograph is read no larger than the card prints it, its
// proportions kept; a small one stays as it is.
TEST(PupilPhotos, ALargePhotographIsReadAtTheCardsSize) {
  QTemporaryDir dir;
  ASSERT_TRUE(picture(4000, 3000).save(dir.filePath("F00001.JPG"), "JPG"));
  ASSERT_TRUE(picture(3000, 4000).save(dir.filePath("F00002.BMP"), "BMP"));
  ASSERT_TRUE(picture(120, 160).save(dir.filePath("F00003.JPG"), "JPG"));
  const PupilPhotos photos(dir.path());
  const QSize box = idCardPhotoPixels();
  EXPECT_EQ(box, QSize(188, 219));  // 15.9 x 18.5 mm at 300 dots an inch
  EXPECT_EQ(photos.photo("00001", box).size(), QSize(188, 141));
  EXPECT_EQ(photos.photo("00002", box).size(), QSize(164, 219));
  EXPECT_EQ(photos.photo("00003", box).size(), QSize(120, 160));
}

namespace {

// Whether a text item's text, laid out at the printer's 300 dots an inch,
// stays within its rectangle.
bool textFits(const uxa::report::PageItem& item) {
  QImage device(1, 1, QImage::Format_RGB32);
  device.setDotsPerMeterX(qRound(300 / 0.0254));
  device.setDotsPerMeterY(qRound(300 / 0.0254));
  const double dotsPerMm = 300 / 25.4;
  const QRectF box(0, 0, item.rect.width() * dotsPerMm, item.rect.height() * dotsPerMm);
  const int flags = int(item.alignment) | (item.wordWrap ? int(Qt::TextWordWrap) : 0);
  const QRectF needed = QFontMetricsF(item.font, &device).boundingRect(box, flags, item.text);
  return needed.width() <= box.width() + 0.5 && needed.height() <= box.height() + 0.5;
}

}  // namespace

// The card's face sits centred on the card; the photograph's box, the
// heading and the fields stay inside it, clear of each other, each text
// within its box: a name of sixty letters too, and a card without a
// photograph.
TEST(IdCardLayout, TheFaceIsCentredAndEveryItemStaysInsideItClearOfTheOthers) {
  IdCards cards;
  cards.year = "2026";
  cards.schoolName = "ESCOLA DO TESTE";
  cards.logo = picture(80, 80);
  cards.validade = "31/12/2026";
  const QString longName = "MARIA APARECIDA DOS SANTOS NASCIMENTO DE OLIVEIRA FERNANDES";
  const QString widest = QString("WWWWWWWWWW ").repeated(6).left(60);
  cards.cards = {{"00001", "ANA", QDate(2015, 4, 9), "5º ANO - A - E.F.", picture(188, 141)},
                 {"00002", longName.leftJustified(60, 'S'), QDate(2015, 4, 9), "5º ANO - A - E.F.", QImage()},
                 {"00003", widest, QDate(2015, 4, 9), "5º ANO - A - E.F.", picture(164, 219)}};
  const uxa::report::Document doc = buildIdCards(cards, QDate(2026, 3, 1)).render();
  ASSERT_EQ(doc.pageCount(), 3);
  for (const uxa::report::Page& page : doc.pages) {
    const QString card = page.text("qrmat");
    const QRectF sheet(QPointF(0, 0), page.sizeMm());
    ASSERT_EQ(sheet.size(), QSizeF(86, 54));
    const QRectF face = page.item("QRImage1")->rect;
    EXPECT_NEAR(face.left(), sheet.right() - face.right(), 0.5) << card.toStdString();
    EXPECT_NEAR(face.top(), sheet.bottom() - face.bottom(), 0.5) << card.toStdString();
    EXPECT_TRUE(face.adjusted(1, 1, -1, -1).contains(page.item("QRMolduraFoto")->rect));
    EXPECT_LE(page.item("QRTitulo")->rect.bottom(), page.item("QRCapNome")->rect.top());
    std::vector<const uxa::report::PageItem*> placed;  // texts and pictures
    for (const uxa::report::PageItem& item : page.items) {
      const std::string what = (card + " " + item.name).toStdString();
      EXPECT_TRUE(sheet.adjusted(0.5, 0.5, -0.5, -0.5).contains(item.rect)) << what;
      if (item.name != "QRImage1") EXPECT_TRUE(face.contains(item.rect)) << what;
      if (item.kind == uxa::report::ItemKind::Text) EXPECT_TRUE(textFits(item)) << what;
      if (item.kind != uxa::report::ItemKind::Text && item.kind != uxa::report::ItemKind::Image) continue;
      for (const uxa::report::PageItem* other : placed) {
        const QRectF common = item.rect.intersected(other->rect);  // boxes may share an edge
        EXPECT_FALSE(common.width() > 0.05 && common.height() > 0.05) << what << " over " << other->name.toStdString();
      }
      placed.push_back(&item);
    }
  }
  // A short name keeps the field's type; a long one prints smaller.
  EXPECT_EQ(doc.pages[0].item("qrnom")->font.pointSizeF(), 8);
  EXPECT_LT(doc.pages[1].item("qrnom")->font.pointSizeF(), 8);
  EXPECT_EQ(doc.pages[1].text("qrnom").size(), 60);
  EXPECT_EQ(doc.pages[1].item("QRFOTO"), nullptr);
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
  EXPECT_EQ(doc.pages[0].item("QRFOTO")->rect, QRectF(66.5, 32.9, 15.9, 18.5));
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

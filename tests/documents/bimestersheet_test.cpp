// The bimester sheet: its title, a page per pupil with the rows past the
// grid showing "-" on both sides, and the one empty page of an empty run.
#include "documents/bimestersheet.h"

#include <gtest/gtest.h>

using namespace uxa::documents;

namespace {

TEST(BimesterSheet, TitleHasNoBlankBetweenTheOrdinalAndBimestre) {
  EXPECT_EQ(bimesterSheetTitle("3", "2006"), QStringLiteral("AVALIAÇÕES - 3ºBimestre - 2006"));
}

TEST(BimesterSheet, EachPupilHasHisPageAndRowsPastTheGridShowDashes) {
  BimesterSheetRows rows;
  rows.year = QStringLiteral("2006");
  rows.bimestre = QStringLiteral("3");
  for (const char* name : {"ANA", "BIA"}) {
    BimesterPupil p{QLatin1String(name),
                    QStringLiteral("01"),
                    QStringLiteral("QUINTA"),
                    QStringLiteral("A"),
                    QStringList(kBimesterSheetRows, QStringLiteral("-")),
                    QStringList(kBimesterSheetRows, QStringLiteral("-"))};
    p.subjects[0] = QStringLiteral("PORTUGUES");
    p.grades[0] = QStringLiteral("6,0");
    rows.pupils << p;
  }
  const uxa::report::Document doc = bimesterSheetDocument(rows, QDate(2006, 9, 1)).render();
  ASSERT_EQ(doc.pages.size(), 2);
  EXPECT_EQ(doc.pages[1].text("alunomalu"), QStringLiteral("BIA"));
  EXPECT_EQ(doc.pages[0].text("mat1"), QStringLiteral("PORTUGUES"));
  EXPECT_EQ(doc.pages[0].text("qrn1"), QStringLiteral("6,0"));
  EXPECT_EQ(doc.pages[0].text("MAT8"), QStringLiteral("-"));
  EXPECT_EQ(doc.pages[0].text("QRN15"), QStringLiteral("-"));
  EXPECT_EQ(doc.pages[0].text("QRanodt"), QStringLiteral(" de 2006"));
  EXPECT_EQ(doc.pages[0].text("QrTit"), QStringLiteral("AVALIAÇÕES - 3ºBimestre - 2006"));

  // Nobody selected: one empty page, as the sheet always printed.
  rows.pupils.clear();
  EXPECT_EQ(bimesterSheetDocument(rows, QDate(2006, 9, 1)).render().pages.size(), 1);
}

}  // namespace

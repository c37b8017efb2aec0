// The grade sheets: what a subject's grade row prints in each sheet (the
// standard and the model-6 layouts), the bimester line, the columns and
// the pages (18 pupils on the first page, 19 on the others).
#include "documents/gradesheets.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/numbers.h"
#include "documents/classsheets.h"

using namespace uxa::documents;
using uxa::academic::GradeEntry;
using uxa::core::GradeValue;

namespace {

// A grade row as the cases write it; a recovery of 0 counts as no recovery.
struct Row {
  double grade;
  double recovery = 0;
  bool exempt = false;
};

// With no row the entry is returned default-constructed, so stored is not set here; otherwise both
// numbers go through GradeValue::fromColumn, as a database column would.
GradeEntry entryOf(const std::optional<Row>& row) {
  GradeEntry e;
  if (!row) return e;
  e.stored = true;
  e.grade = GradeValue::fromColumn(row->grade);
  e.recovery = GradeValue::fromColumn(row->recovery);
  e.exempt = row->exempt;
  return e;
}

// Builds sheet options with only the kind, the model-6 layout and the "-" sign choice set, leaving
// every other option at its default.
SheetOptions optionsOf(SheetKind kind, bool model6 = false, bool traco = false) {
  SheetOptions o;
  o.kind = kind;
  o.model6 = model6;
  o.usarTraco = traco;
  return o;
}

// One table case: the expected text and bold flag of both cells; listed and maroon are checked
// only for model-6 options, and maroon only when listed is expected.
struct CellCase {
  const char* name;
  SheetOptions options;
  const char* year;
  std::optional<Row> row;
  const char* first;
  bool firstBold;
  const char* second;
  bool secondBold;
  bool listed = false;
  bool maroon = false;
};

TEST(GradeSheetCells, EachSheetPrintsItsGradesSignsAndBoldAsTheCouncilReadsThem) {
  const SheetOptions grades = optionsOf(SheetKind::Grades);
  const SheetOptions recoveries = optionsOf(SheetKind::Recoveries);
  const SheetOptions grades6 = optionsOf(SheetKind::Grades, true);
  const SheetOptions recoveries6 = optionsOf(SheetKind::Recoveries, true);
  const SheetOptions recoveries6Traco = optionsOf(SheetKind::Recoveries, true, true);
  // The grades sheet makes grades below 6,0 bold and prints "-" for a zero, negative or missing
  // grade; the recoveries sheet prints only grades below 6,0 and skips exempt subjects. In model 6
  // the bold mark depends on the year: 5,5 is regular in 2004 and bold in 2008. A listed pupil is
  // maroon without a recovery and black with one. The traço option prints "-" where the plain
  // model-6 cell prints a blank.
  const CellCase cases[] = {
      // Grades: the stored values, bold below 6,0; recoveries always bold.
      {"5,9 is bold", grades, "2025", Row{5.9}, "5,9", true, "-", true},
      {"6,0 is regular", grades, "2025", Row{6.0, 7.0}, "6,0", false, "7,0", true},
      {"a stored 0.1 prints 0,1 in bold", grades, "2025", Row{0.1}, "0,1", true, "-", true},
      {"grade 0 prints -", grades, "2025", Row{0.0, 6.5}, "-", false, "6,5", true},
      {"a negative grade prints -", grades, "2025", Row{-1.0}, "-", false, "-", true},
      {"no grade row prints -", grades, "2025", std::nullopt, "-", false, "-", true},
      {"an exemption plays no part", grades, "2025", Row{7.5, 0, true}, "7,5", false, "-", true},
      // Recoveries: only grades below 6,0; empty cells.
      {"5,5 with 7,0", recoveries, "2025", Row{5.5, 7.0}, "5,5", true, "7,0", false},
      {"4,0 with 5,0", recoveries, "2025", Row{4.0, 5.0}, "4,0", true, "5,0", true},
      {"4,0 without recovery", recoveries, "2025", Row{4.0}, "4,0", true, "", false},
      {"6,0 prints nothing", recoveries, "2025", Row{6.0, 7.0}, "", false, "", false},
      {"8,5 prints nothing", recoveries, "2025", Row{8.5}, "", false, "", false},
      {"grade 0 with a recovery", recoveries, "2025", Row{0.0, 6.5}, "", false, "6,5", false},
      {"a stored 0.1 in bold", recoveries, "2025", Row{0.1}, "0,1", true, "", false},
      {"an exempt subject prints nothing", recoveries, "2025", Row{4.0, 5.0, true}, "", false, "", false},
      {"the limit is 6,0 before 2005 too", recoveries, "2003", Row{5.5}, "5,5", true, "", false},
      // Model 6, grades: the pass mark of the year and the council list.
      {"2004: 4,8 bold, listed in dark red", grades6, "2004", Row{4.8}, "4,8", true, " ", true, true, true},
      {"2004: 4,8 with 5,0 listed in black", grades6, "2004", Row{4.8, 5.0}, "4,8", true, "5,0", true, true, false},
      {"2004: 5,5 is not bold", grades6, "2004", Row{5.5}, "5,5", false, " ", true},
      {"2008: 5,5 with 7,0 listed in black", grades6, "2008", Row{5.5, 7.0}, "5,5", true, "7,0", true, true, false},
      {"exempt with a recovery of 6,0 listed in black", grades6, "2008", Row{3.0, 6.0, true}, "3,0", true, "6,0", true,
       true, false},
      {"exempt without recovery not listed", grades6, "2008", Row{3.0, 0, true}, "3,0", true, " ", true},
      // Model 6, recoveries: only the council band.
      {"2008: 5,5 with 7,0", recoveries6, "2008", Row{5.5, 7.0}, "5,5", true, "7,0", false, true, false},
      {"2008: 4,0 is outside the band", recoveries6, "2008", Row{4.0, 5.0}, " ", false, "5,0", true},
      {"2008: 4,0 with the sign", recoveries6Traco, "2008", Row{4.0}, "-", false, "-", false},
      {"2004: 4,5 is in the band", recoveries6, "2004", Row{4.5}, "4,5", true, " ", false, true, true},
      {"2008: exempt in the band is listed, not shown", recoveries6, "2008", Row{5.6, 0, true}, " ", false, " ", false,
       true, true},
  };
  // SCOPED_TRACE tags each failure with the case name, so a failing row of the table can be told
  // apart.
  for (const CellCase& c : cases) {
    SCOPED_TRACE(c.name);
    const SubjectCells cells = subjectCells(c.options, QLatin1String(c.year), entryOf(c.row));
    EXPECT_EQ(cells.first.text, QLatin1String(c.first));
    EXPECT_EQ(cells.first.bold, c.firstBold);
    EXPECT_EQ(cells.second.text, QLatin1String(c.second));
    EXPECT_EQ(cells.second.bold, c.secondBold);
    // Cases of the other layouts leave listed and maroon at false, so these flags are compared
    // only where the layout sets them.
    if (c.options.model6) {
      EXPECT_EQ(cells.listed, c.listed);
      if (c.listed) EXPECT_EQ(cells.maroon, c.maroon);
    }
  }
}

// The absences sheet prints the count, 3, in a regular cell; an entry with no row prints "0", not
// "-".
TEST(GradeSheetCells, AbsencesPrintTheCountAndZeroWithoutARow) {
  const SheetOptions absences = optionsOf(SheetKind::Absences);
  GradeEntry e = entryOf(Row{7.0});
  e.absences = 3;
  EXPECT_EQ(subjectCells(absences, "2025", e).first.text, QStringLiteral("3"));
  EXPECT_FALSE(subjectCells(absences, "2025", e).first.bold);
  EXPECT_EQ(subjectCells(absences, "2025", entryOf(std::nullopt)).first.text, QStringLiteral("0"));
}

// Bimester "2" gives the line "2º BIMESTRE DE 2025" with two trailing spaces and the period "02".
TEST(GradeSheetHeader, BimesterLineAndPeriodFollowTheSheetAndTheResultsChoice) {
  SheetOptions grades = optionsOf(SheetKind::Grades);
  EXPECT_EQ(sheetBimesterLine(grades, "2", "2025"), QStringLiteral("2º BIMESTRE DE 2025  "));
  EXPECT_EQ(sheetBimesterLine(grades, "5", "2025"), QStringLiteral("RESULTADOS FINAIS"));
  EXPECT_EQ(sheetPeriod(grades, "2"), QStringLiteral("02"));
  // Turning finalRecovery on moves the period to "05" even for bimester "2" but keeps that
  // bimester's line; only bimester "5" changes its line.
  grades.finalRecovery = true;
  EXPECT_EQ(sheetBimesterLine(grades, "2", "2025"), QStringLiteral("2º BIMESTRE DE 2025  "));
  EXPECT_EQ(sheetPeriod(grades, "2"), QStringLiteral("05"));
  EXPECT_EQ(sheetBimesterLine(grades, "5", "2025"), QStringLiteral("Nota da recuperação e Conselho"));
  // Recoveries and absences sheets read "CONSELHO DE CLASSE" at bimester "5", with period "05" in
  // both.
  for (SheetKind kind : {SheetKind::Recoveries, SheetKind::Absences}) {
    EXPECT_EQ(sheetBimesterLine(optionsOf(kind), "5", "2025"), QStringLiteral("CONSELHO DE CLASSE"));
    EXPECT_EQ(sheetPeriod(optionsOf(kind), "5"), QStringLiteral("05"));
  }
  // Course and shift names come from the série and shift codes: "9S" and "M1" are named, "1M" is
  // not. The shift name follows the first argument alone, so "X" gives empty even with
  // "VESPERTINO" as the second.
  EXPECT_EQ(classCourse("9S"), QStringLiteral("ENSINO FUNDAMENTAL"));
  EXPECT_EQ(classCourse("M1"), QStringLiteral("EDUCAÇÃO INFANTIL"));
  EXPECT_EQ(classCourse("1M"), QString());
  EXPECT_EQ(classPeriod("N", "VESPERTINO"), QStringLiteral("NOTURNO"));
  EXPECT_EQ(classPeriod("X", "VESPERTINO"), QString());
  // Item names change case by column: 14 and 26 give lowercase "mat", 16 gives uppercase; cells
  // switch from "B1M" to "b1m" between 13 and 14.
  EXPECT_EQ(headingName(14), QStringLiteral("mat14"));
  EXPECT_EQ(headingName(16), QStringLiteral("MAT16"));
  EXPECT_EQ(headingName(26), QStringLiteral("mat26"));
  EXPECT_EQ(cellName(13), QStringLiteral("B1M13"));
  EXPECT_EQ(cellName(14), QStringLiteral("b1m14"));
}

// A turma of `count` pupils with two subjects.
GradeSheetRows turmaOf(int count, SheetOptions options) {
  // Builds a class of two subjects; each pupil gets a zero-padded roll, so pupil 7 gets "07". His
  // cells are sized by sheetColumns for the layout, and PORT is marked for observation while MAT
  // is not.
  GradeSheetRows rows;
  rows.options = options;
  rows.school = QStringLiteral("ESCOLA");
  rows.year = QStringLiteral("2025");
  rows.serie = QStringLiteral("5S");
  rows.turma = QStringLiteral("A");
  rows.bimestre = QStringLiteral("1");
  rows.subjects = {QStringLiteral("PORT"), QStringLiteral("MAT")};
  for (int i = 1; i <= count; ++i) {
    SheetPupil p;
    p.chamada = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    p.nome = QStringLiteral("ALUNO %1").arg(i);
    p.periodo = QStringLiteral("M");
    p.cells = QList<SheetCell>(sheetColumns(options.model6));
    p.observation = {{QStringLiteral("PORT"), true}, {QStringLiteral("MAT"), false}};
    rows.pupils.append(p);
  }
  return rows;
}

// Counts the items named ALUNOMALU on each page, one count per page in page order; a page without
// any counts 0.
QList<int> rowsPerPage(const uxa::report::Document& doc) {
  QList<int> counts;
  for (const uxa::report::Page& page : doc.pages) {
    int n = 0;
    for (const uxa::report::PageItem& item : page.items)
      if (item.name == QLatin1String("ALUNOMALU")) ++n;
    counts << n;
  }
  return counts;
}

// Both layouts and both grade kinds must split 40 pupils as 18 + 19 + 3 = 40. The QRTITULO title
// repeats on each of the three pages, while the QREXDATA footer prints once, after the last pupil.
TEST(GradeSheetPages, FortyPupilsPrintEighteenThenNineteenRowsAndTheFooterAfterTheLast) {
  for (bool model6 : {false, true}) {
    for (SheetKind kind : {SheetKind::Grades, SheetKind::Recoveries}) {
      const uxa::report::Document doc =
          gradeSheetDocument(turmaOf(40, optionsOf(kind, model6)), QDate(2025, 12, 1)).render();
      EXPECT_EQ(rowsPerPage(doc), (QList<int>{18, 19, 3})) << model6;
      int headers = 0, footers = 0;
      for (const uxa::report::Page& page : doc.pages)
        for (const uxa::report::PageItem& item : page.items) {
          headers += item.name == QLatin1String("QRTITULO");
          footers += item.name == QLatin1String("QREXDATA");
        }
      EXPECT_EQ(headers, 3);
      EXPECT_EQ(footers, 1);
    }
  }
}

// The absences sheet prints the title once and lets the first page hold more than 18 rows; its
// MAT1 heading repeats on every page. It does not use the first paper bin.
TEST(GradeSheetPages, AbsencesPrintTheTitleOnceAndFillThePages) {
  const uxa::report::Document doc =
      gradeSheetDocument(turmaOf(60, optionsOf(SheetKind::Absences)), QDate(2025, 12, 1)).render();
  EXPECT_FALSE(doc.pages[0].setup.firstPaperBin);
  ASSERT_GE(doc.pages.size(), 2);
  EXPECT_GT(rowsPerPage(doc).first(), 18);
  int titles = 0, headings = 0;
  for (const uxa::report::Page& page : doc.pages)
    for (const uxa::report::PageItem& item : page.items) {
      titles += item.name == QLatin1String("QRTITULO");
      headings += item.name == QLatin1String("MAT1");
    }
  EXPECT_EQ(titles, 1);
  EXPECT_EQ(headings, doc.pages.size());
}

// The model-6 recoveries sheet fits two pupils on one page, 355.6 mm wide, and takes the first
// paper bin.
TEST(GradeSheetPages, LegalLandscapeInModelSixWithTheCouncilListAndParagraph) {
  SheetOptions o = optionsOf(SheetKind::Recoveries, true);
  const uxa::report::Document doc = gradeSheetDocument(turmaOf(2, o), QDate(2025, 12, 1)).render();
  ASSERT_EQ(doc.pages.size(), 1);
  EXPECT_NEAR(doc.pages[0].sizeMm().width(), 355.6, 0.1);
  EXPECT_TRUE(doc.pages[0].setup.firstPaperBin);
  QString list, paragraph;
  for (const uxa::report::PageItem& item : doc.pages[0].items) {
    if (item.name == QLatin1String("qRobs")) list = item.text;
    if (item.name == QLatin1String("QRcab")) paragraph = item.text;
  }
  // The qRobs item reads the subjects as a comma-ended list, "PORT,MAT,"; the QRcab paragraph
  // opens with the sheet's year.
  EXPECT_EQ(list, QStringLiteral("PORT,MAT,"));
  EXPECT_TRUE(paragraph.startsWith(QStringLiteral("Primeiro Conselho no Ano 2025"))) << paragraph.toStdString();
}

}  // namespace

#pragma once
// What the class documents of one turma share (grade sheets, minutes of
// grades and of final results): the course and period words of their page
// headers, the names and boxes of their columns, and the page break of the
// grade sheets, which put 18 pupils on the first page and 19 on every
// later one whatever room the paper has.
//
// A code outside the lists gives an empty word, never the word of the
// previous page.
#include <QImage>
#include <QRectF>
#include <QString>

#include <QDate>
#include <QStringList>

namespace uxa::report {
class Band;
class Label;
class Report;
class VectorRowSource;
}  // namespace uxa::report

namespace uxa::documents {

// "EDUCAÇÃO INFANTIL" for "N1", "N2", "N3" and "M1"; "ENSINO FUNDAMENTAL"
// for "1S" to "9S"; "ENSINO MÉDIO" for "1C" to "3C"; empty otherwise.
QString classCourse(const QString& serie);

// The period of the page header: "MATUTINO" ("M"), `afternoon` ("V": the
// grade sheets print "VESPERTINO", the minutes of grades "TARDE"), "NOTURNO"
// ("N"); empty otherwise.
QString classPeriod(const QString& periodo, const QString& afternoon);

// The page header's heading: the school's name across `width` (12 pt bold,
// centred, named `nameName`), the document's caption under it at
// `captionY` (10 pt bold, centred; none when empty), and the logo in
// `logoBox` at the left (none when the box is empty or there is no logo).
struct ClassHeading {
  QString school;
  QImage logo;
  QRectF logoBox;
  QString logoName = QStringLiteral("QRImage1");
  QString nameName = QStringLiteral("QRTITULO");
  QString caption;
  QString captionName;
  double captionY = 7;
};

// Returns the name's label.
uxa::report::Label* addClassHeading(uxa::report::Band* band, double width, const ClassHeading& heading);

// The names of the layouts' column labels, column k counted from 1: the
// headings MAT1..MAT13, mat14, mat15, MAT16..MAT20, mat21..mat26,
// MAT27..MAT30 and the cells B1M1..B1M13, b1m14 onwards.
QString headingName(int k);
QString cellName(int k);

// A cell of the layouts' grids: the box "QRShape" + name, drawn only when
// `boxed`, and the label `name` centred in it.
uxa::report::Label* addBoxedCell(uxa::report::Band* band, const QString& name, const QRectF& rect, bool boxed = true);

// The pupil columns of a grid, in their boxes: "Nº " and "ALUNO: " on the
// column header (bold when asked), and on the detail band the roll number
// (centred) and the name (7 pt) under the names given.
void addPupilHeads(uxa::report::Band* head, double numberWidth, double nameWidth, double height, bool bold);
void addPupilCells(uxa::report::Band* detail, double numberWidth, double nameWidth, double height,
                   const QString& numberName, const QString& nameName);

// The minutes' report of a turma: A4 portrait, 10 mm margins, Arial 8 pt,
// one master row (HISTIPTUR, HISNUMCHA) per roll number, printed on
// `printDate`.
void startMinutesReport(uxa::report::Report& report, uxa::report::VectorRowSource& master, const QString& turma,
                        const QStringList& chamadas, const QDate& printDate);

// The grade sheets' page break: every page header resets the count; a row
// that would be the 19th of its page starts the next page, where it is the
// first row not counted, so page 1 holds 18 rows and later pages 19.
class RowsPerPage {
 public:
  void pageStarts() { count_ = 0; }
  // Counts a row; true when it starts a new page.
  bool rowStartsPage() { return ++count_ == kBreakAt; }

 private:
  static constexpr int kBreakAt = 19;
  int count_ = 0;
};

}  // namespace uxa::documents

/*
 * Provides the helpers the turma documents build their reports with. There are word lookups for a
 * course and a period, and the naming scheme of the grid columns. Builders add named frames and
 * labels to a report band for the heading, the grid cells and the pupil columns.
 * startMinutesReport prepares a minutes report: its page, its font and a master source with one
 * row per roll number. The fixed names given to frames and labels are what the documents later
 * look elements up by.
 */
#include "documents/classsheets.h"

#include <QStringList>

#include "core/courses.h"
#include "core/print/builders.h"
#include "platform/report/band.h"
#include "platform/report/elements.h"
#include "platform/report/report.h"
#include "platform/report/rowsource.h"

namespace uxa::documents {

// Delegates to courseText, using the class sheets' list of séries and capital letters.
QString classCourse(const QString& serie) {
  return uxa::core::courseText(serie, uxa::core::SerieList::ClassSheets, uxa::core::CourseStyle::Capitals);
}

// Only the exact single letters "M", "V" and "N" are matched. For "V" the caller's own word is
// returned, because the two documents word the afternoon differently.
QString classPeriod(const QString& periodo, const QString& afternoon) {
  if (periodo == QLatin1String("M")) return QStringLiteral("MATUTINO");
  if (periodo == QLatin1String("V")) return afternoon;
  if (periodo == QLatin1String("N")) return QStringLiteral("NOTURNO");
  return QString();
}

// Columns 14, 15 and 21 to 26 take the lower-case prefix. For example, k = 14 gives "mat14", k =
// 20 gives "MAT20" and k = 22 gives "mat22".
QString headingName(int k) {
  const bool small = k == 14 || k == 15 || (k >= 21 && k <= 26);
  return (small ? QStringLiteral("mat%1") : QStringLiteral("MAT%1")).arg(k);
}

// The switch falls at 13: k = 13 gives "B1M13" and k = 14 gives "b1m14".
QString cellName(int k) { return (k <= 13 ? QStringLiteral("B1M%1") : QStringLiteral("b1m%1")).arg(k); }

// The name box spans the full width at the top, 6 high. The two empty members passed to
// addSchoolHeading leave out its other lines. The caption line, 5 high at `captionY`, is added
// only for a non-empty caption.
uxa::report::Label* addClassHeading(uxa::report::Band* band, double width, const ClassHeading& heading) {
  uxa::core::print::HeadingLayout layout;
  layout.logo = heading.logoBox;
  layout.logoName = heading.logoName;
  layout.name = QRectF(0, 0, width, 6);
  layout.nameName = heading.nameName;
  layout.alignment = Qt::AlignHCenter | Qt::AlignVCenter;
  const auto added = uxa::core::print::addSchoolHeading(band, {heading.school, heading.logo, {}, {}}, layout);
  if (!heading.caption.isEmpty())
    uxa::core::print::addHeadingLines(band, {{heading.captionName, QRectF(0, heading.captionY, width, 5),
                                              heading.caption, 10, true, Qt::AlignHCenter | Qt::AlignVCenter}});
  return added.name;
}

// The frame is always created, under "QRShape" + name, and is only disabled when the cell is not
// boxed. That way the element exists under its name either way.
uxa::report::Label* addBoxedCell(uxa::report::Band* band, const QString& name, const QRectF& rect, bool boxed) {
  band->addFrame(QStringLiteral("QRShape") + name, rect)->setEnabled(boxed);
  uxa::report::Label* label = band->addLabel(name, rect);
  label->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  return label;
}

// The name column starts where the number column ends. Its label sits 1 inside the box's left edge
// and is 1 narrower, so the text clears the border.
void addPupilHeads(uxa::report::Band* head, double numberWidth, double nameWidth, double height, bool bold) {
  head->addFrame(QStringLiteral("QRShapeNumero"), QRectF(0, 0, numberWidth, height));
  uxa::report::Label* numero =
      head->addLabel(QStringLiteral("QRLabelNumero"), QRectF(0, 0, numberWidth, height), QStringLiteral("Nº "));
  head->addFrame(QStringLiteral("QRShapeAluno"), QRectF(numberWidth, 0, nameWidth, height));
  uxa::report::Label* aluno = head->addLabel(
      QStringLiteral("QRLabelAluno"), QRectF(numberWidth + 1, 0, nameWidth - 1, height), QStringLiteral("ALUNO: "));
  for (uxa::report::Label* l : {numero, aluno}) {
    l->setBold(bold);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  }
}

// The frames keep fixed names, and only the two labels take the names the caller passes in.
void addPupilCells(uxa::report::Band* detail, double numberWidth, double nameWidth, double height,
                   const QString& numberName, const QString& nameName) {
  detail->addFrame(QStringLiteral("QRShapeChamada"), QRectF(0, 0, numberWidth, height));
  detail->addLabel(numberName, QRectF(0, 0, numberWidth, height))->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
  detail->addFrame(QStringLiteral("QRShapeNome"), QRectF(numberWidth, 0, nameWidth, height));
  uxa::report::Label* nome = detail->addLabel(nameName, QRectF(numberWidth + 1, 0, nameWidth - 1, height));
  nome->setFontSize(7);
  nome->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// One master row is added per roll number, in the order of `chamadas`, each holding the turma and
// that number. An empty list leaves the master with no rows. The print time is midnight of
// `printDate`.
void startMinutesReport(uxa::report::Report& report, uxa::report::VectorRowSource& master, const QString& turma,
                        const QStringList& chamadas, const QDate& printDate) {
  using namespace uxa::report;
  // The field names are set before any row, so each row's two values map in order onto HISTIPTUR
  // and HISNUMCHA.
  master.setFields({QStringLiteral("HISTIPTUR"), QStringLiteral("HISNUMCHA")});
  for (const QString& chamada : chamadas) master.addRow(QVariantList{turma, chamada});
  report.setPage(PageSetup::a4(Orientation::Portrait, Margins{10, 10, 10, 10}));
  QFont font(QStringLiteral("Arial"));
  font.setPointSizeF(8);
  report.setFont(font);
  report.setMaster(&master);
  report.setPrintTime(QDateTime(printDate, QTime(0, 0)));
}

}  // namespace uxa::documents

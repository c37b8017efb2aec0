/*
 * Gathers what the one-page-per-pupil papers print and builds the report they print on. It reads
 * the school's name, logo, address lines and city, the roster pupils of a selection, and each
 * family's row as a map of upper-cased keys to text. paperReport makes a report whose master holds
 * one numbered row per page. Callers then lay out that page band with addPaperLetterhead and
 * addField; addField returns the value labels that a band event fills later.
 */
#include "documents/paperparts.h"

#include <QDateTime>

#include "core/print/builders.h"
#include "platform/db/sql.h"
#include "core/roster/pupilsearch.h"

namespace uxa::documents {

using namespace uxa::report;

bool readPaperSchool(const uxa::core::Scope& scope, PaperSchool* school, QString* error) {
  school->name = scope.unitName.trimmed();
  school->logo = scope.logo;
  uxa::core::SchoolUnit unit;
  // Name and logo come from the scope itself, so they are already set when the unit read fails and
  // false is returned; address and city are set only after a successful read.
  if (!uxa::core::readSchoolUnit(scope, &unit, error)) return false;
  school->address = uxa::core::print::schoolAddressLines(unit);
  school->city = unit.city;
  return true;
}

bool readPaperPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                     const QStringList& columns, bool wholeYear, QList<uxa::roster::RosterPupil>* pupils,
                     QString* error) {
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns(columns);
  query.selection = selection;
  // Both branches get the same column list and selection; only the roster function differs.
  return wholeYear ? uxa::roster::readYearRoster(scope, query, pupils, error)
                   : uxa::roster::readRoster(scope, query, pupils, error);
}

bool readFamilies(const uxa::core::Scope& scope, const QStringList& codes, QHash<QString, Family>* families,
                  QString* error) {
  QHash<QString, QVariantMap> rows;
  if (!uxa::roster::readFamilies(scope, codes, &rows, error)) return false;
  for (auto row = rows.cbegin(); row != rows.cend(); ++row) {
    Family family;
    // Keys are upper-cased so callers look fields up in capitals whatever case the row used; date
    // and datetime values go through dateText, anything else becomes its trimmed text.
    for (auto it = row->cbegin(); it != row->cend(); ++it)
      family.insert(it.key().toUpper(), it.value().typeId() == QMetaType::QDateTime || it.value().typeId() == QMetaType::QDate
                                            ? dateText(it.value())
                                            : it.value().toString().trimmed());
    families->insert(row.key(), family);
  }
  return true;
}

PaperReport paperReport(int rows, const PageSetup& setup, double bandHeight, const QDate& printDate,
                        const QString& font, double fontSize) {
  PaperReport p;
  p.report = std::make_shared<Report>(QStringLiteral("QuickRep1"));
  p.rows = std::make_shared<VectorRowSource>(QStringList{QStringLiteral("ROW")});
  // Row i holds just i in the single column ROW; the master drives the detail band once per row,
  // and that band forces a new page, so rows = 3 gives three pages.
  for (int i = 0; i < rows; ++i) p.rows->addRow(QVariantList{i});
  p.report->setPage(setup);
  p.report->setFont(QFont(font, int(fontSize)));
  p.report->setMaster(p.rows.get());
  p.report->setPrintTime(QDateTime(printDate, QTime(0, 0)));
  p.page = p.report->addBand(BandType::Detail, QStringLiteral("DetailBand1"), bandHeight);
  p.page->setForceNewPage(true);
  return p;
}

double addPaperLetterhead(Band* band, const PaperSchool& school, double top, double width,
                          const QStringList& firstLines) {
  uxa::core::print::HeadingLayout heading;
  heading.logo = QRectF(0, top, 22, 22);
  heading.name = QRectF(0, top, width, 7);
  heading.nameSize = 14;
  heading.alignment = Qt::AlignHCenter | Qt::AlignTop;
  heading.addressBlock = QRectF(24, top + 8, width - 48, 14);
  heading.addressBlockName = QStringLiteral("QRMemoTimbre");
  heading.addressSize = 8;
  uxa::core::print::addSchoolHeading(band, {school.name, school.logo, {}, firstLines + school.address}, heading);
  // The height returned is a fixed 23, the logo's 22 plus one, whatever the address lines actually
  // take.
  return 23;
}

Label* addField(Band* band, const QString& name, double x, double y, const QString& caption, double valueWidth,
                double fontSize) {
  // The caption's width grows with its length and font size: "NOME:" at 9 points is 5 × 9 × 0.21 +
  // 1 = 10.45 wide, and the value label starts half a unit further, at x + 10.95.
  Label* c = band->addLabel(name + QStringLiteral("Cap"), QRectF(x, y, caption.size() * fontSize * 0.21 + 1, 5),
                            caption);
  c->setFontSize(fontSize);
  c->setBold(true);
  const double vx = x + caption.size() * fontSize * 0.21 + 1.5;
  Label* v = band->addLabel(name, QRectF(vx, y, valueWidth, 5));
  v->setFontSize(fontSize);
  return v;
}

QString dateText(const QVariant& value) {
  if (value.isNull()) return QString();
  // A QDateTime is cut to its date; an invalid date, like a null value, yields an empty string
  // rather than text.
  const QDate d = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
  return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

}  // namespace uxa::documents

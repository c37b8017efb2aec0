#pragma once
// What the declarations, the certificate and the enrolment papers share:
// the school as their letterheads print it, the unit's séries, the pupils
// of a selection with the columns a paper asks for, their families, and
// the one-page-per-pupil report they are all printed on.
#include <QDate>
#include <QHash>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/roster/roster.h"
#include "core/scope.h"
#include "documents/declarationtexts.h"
#include "platform/report/report.h"

namespace uxa::documents {

// The school as a letterhead prints it: the unit's name, logo and address.
struct PaperSchool {
  QString name;
  QImage logo;
  QStringList address;  // street and district; city, state and telephone
  QString city;         // the place of the date lines
};
bool readPaperSchool(const uxa::core::Scope& scope, PaperSchool* school, QString* error);


// The pupils of the selection in the scope's unit and year, with the extra
// columns asked for ("A.ALUNUMRG"); `wholeYear` reads every pupil of the
// year whatever the selection.
bool readPaperPupils(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                     const QStringList& columns, bool wholeYear, QList<uxa::roster::RosterPupil>* pupils,
                     QString* error);

// The families of the pupils (UXADRES) by guardian code, read together for
// the whole paper; a pupil whose family row is missing has none (empty texts
// on the paper).
using Family = QHash<QString, QString>;
bool readFamilies(const uxa::core::Scope& scope, const QStringList& codes, QHash<QString, Family>* families,
                  QString* error);

// A report of one page per row: `rows` master rows, one detail band the
// height of the page body, forced onto a page of its own.
struct PaperReport {
  std::shared_ptr<uxa::report::Report> report;
  std::shared_ptr<uxa::report::VectorRowSource> rows;
  uxa::report::Band* page = nullptr;
};
PaperReport paperReport(int rows, const uxa::report::PageSetup& setup, double bandHeight, const QDate& printDate,
                        const QString& font = QStringLiteral("Arial"), double fontSize = 10);

// The letterhead across `width`: the logo at the left, the school's name
// and its address lines centred, from `top`; returns the height used.
double addPaperLetterhead(uxa::report::Band* band, const PaperSchool& school, double top, double width,
                          const QStringList& firstLines = {});

// A caption and its value on one line ("NOME:" and the pupil's name): the
// value label named `name`, returned for the band event to fill.
uxa::report::Label* addField(uxa::report::Band* band, const QString& name, double x, double y, const QString& caption,
                             double valueWidth, double fontSize = 9);

// "dd/mm/yyyy" of a date column's value; empty for none.
QString dateText(const QVariant& value);

}  // namespace uxa::documents

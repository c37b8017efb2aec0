#pragma once
// The bimester sheet (menu entry "80 - Ficha do Bimestre"): one page per
// pupil for the family, with the school's letterhead and logo, the pupil's
// name, roll number, série and turma, the title "AVALIAÇÕES - " with the
// bimester and the year, the subjects of the pupil's turma in the grid's
// display order beside the pupil's grade in each (the better of grade and
// recovery grade; "0,0" for a stored real zero, "-" without a grade), a date
// line to complete by hand and the line for the guardian's signature.
//
// The grid, the subjects and the grades are those of the scope's unit. The
// sheet has 15 rows: a grid with more subjects fills them and names the
// subjects left out; rows beyond the grid print "-" on both sides.
#include <QByteArray>
#include <QDate>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

#include "core/print/printable.h"
#include "core/print/selection.h"
#include "core/scope.h"

namespace uxa::documents {

constexpr int kBimesterSheetRows = 15;

struct BimesterPupil {
  QString nome;
  QString chamada;
  QString serieName;  // CLADESSER
  QString turma;
  QStringList subjects;  // MATDESMAT, kBimesterSheetRows of them ("-" past the grid)
  QStringList grades;
};

struct BimesterSheetRows {
  QImage logo;
  QByteArray timbre;
  QString city;  // the place of the line to fill in by hand
  QString year;
  QString bimestre;
  QStringList leftOut;
  QList<BimesterPupil> pupils;
};

// "AVALIAÇÕES - 3ºBimestre - 2006".
QString bimesterSheetTitle(const QString& bimestre, const QString& year);

bool readBimesterSheet(const uxa::core::Scope& scope, const uxa::core::print::Selection& selection,
                       BimesterSheetRows* rows, QString* error = nullptr);

uxa::core::print::Printable bimesterSheetDocument(const BimesterSheetRows& rows, const QDate& printDate);

}  // namespace uxa::documents

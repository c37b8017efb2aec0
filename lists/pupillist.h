#pragma once
// The shape every simple list of the list window shares: a page heading
// with the date and page line, the school's name and the list's name, the
// class line of the rows at hand, the column titles, one line per row and,
// when the list goes by class, a new page for each série and turma with the
// class's total at its foot.
//
// A list hands its rows as a row source whose fields its columns name; the
// fields SERIE and TURMA group the rows, CLASSE is the class line printed in
// the heading, and the total at the foot of the class counts the rows whose
// CONTA is true (every row when the field is absent).
#include <QDate>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

#include "core/print/builders.h"
#include "core/print/printable.h"
#include "lists/listqueries.h"
#include "lists/listrows.h"
#include "platform/report/pagesetup.h"
#include "platform/report/rowsource.h"

namespace uxa::lists {

struct PupilListLayout {
  QString name;      // the report's name and the preview's title
  QString previewName;
  QString title;     // first heading line: the school's name
  QString subtitle;  // second heading line: the list's name (may be empty)
  QImage logo;       // at the heading's left (none: nothing printed)
  int classLines = 1;  // lines of the class line (a line end in CLASSE starts the next)
  uxa::report::PageSetup page = uxa::report::PageSetup::a4();
  // A column of width 0 takes the width the others leave.
  QList<core::print::Column> columns;
  double gap = 2;
  double rowHeight = 6;
  double fontSize = 9;
  bool byClass = true;    // a new page for each série and turma
  // The fields whose change starts a class's page (SERIE and TURMA unless set).
  QStringList groupFields;
  QString totalCaption;   // at the foot of the class (or of the list); empty: none
  // Called with the detail band after the columns are laid, to add boxes or
  // lines of its own.
  std::function<void(uxa::report::Band* detail, const core::print::ColumnTable& table)> decorate;
  // Called with the band at the foot of each class (of the list when not by
  // class), after the total; its height may be changed.
  std::function<void(uxa::report::Band* foot)> decorateFoot;
};

// A list headed by the school's name and logo of `rows` and `subtitle`.
PupilListLayout listLayout(const QString& name, const QString& previewName, const ListRows& rows,
                           const QString& subtitle = QString());

// One row per pupil that `prints` keeps (every pupil when not given), with
// the fields of pupilFields and those `more` adds.
std::shared_ptr<uxa::report::VectorRowSource> pupilRows(
    const QList<ListPupil>& pupils, const std::function<bool(const ListPupil&)>& prints,
    const std::function<void(const ListPupil&, QVariantMap&)>& more = {});

// The fields every pupil row offers: RGM, NOME, CHAMADA, SEXO, NASC, MATR,
// SERIE, TURMA, ANO, SERIENOME (CLADESSER or CLADESSER2 for the nine-year
// course), CURSO (nomeCurso), PERIODO (as stored), TIPO, TRANSF ("Transf"
// for a transferred pupil).
QVariantMap pupilFields(const ListPupil& pupil);

// "GRAU: ENS. FUND.   SÉRIE: 1ª SÉRIE   TURMA: A   Ano: 2026" and its kin:
// the heading line of a class.
QString classLine(const ListPupil& pupil);

// The list of `rows` dated `printDate`.
core::print::Printable pupilList(const PupilListLayout& shape, std::shared_ptr<uxa::report::VectorRowSource> rows,
                                 const QDate& printDate);

}  // namespace uxa::lists

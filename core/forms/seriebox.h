#pragma once
// The série boxes of the forms, filled one way. A box offers the séries the
// unit registers (core/school/series.h), all of them or those of a kind, in
// the unit's order or by code; a form that offers a fixed set on purpose
// names it in core/courses.h (courseSeries) and hands it to the box as it is,
// whatever the unit registers.
#include <QComboBox>
#include <QStringList>

#include "core/scope.h"

namespace uxa::core {

enum class SerieBox {
  Unit,                // every série, in the unit's order
  ByCode,              // every série, by code
  TakingGrades,        // the séries with grades (no infantil level), in the unit's order
  PrimaryAndSecondary, // the séries of the primary and the secondary course, in the unit's order
};

// The codes a box of the unit's séries offers; empty, with the database's
// text in `error`, when the read failed.
QStringList serieBoxItems(const Scope& scope, SerieBox which, QString* error = nullptr);

// Fills `box` with serieBoxItems; false when the read failed (the box is
// left as it was).
bool fillSerieBox(QComboBox* box, const Scope& scope, SerieBox which, QString* error = nullptr);

}  // namespace uxa::core

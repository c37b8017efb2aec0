#pragma once
// The school unit's own particulars, read one way for every document and
// form: its name, address lines, city and state, telephone, the secretary's
// and the director's names. Documents print the unit's own city on their
// place line and never a fixed one (core/school/calendar.h).
//
// The own-school mark: a year a pupil spent in this school is stored in his
// transcript with the school name "KOVELA", whatever the unit is called, so
// that a renamed unit still finds its own years.
#include <QString>

#include "core/scope.h"

namespace uxa::core {

struct SchoolUnit {
  QString unit;       // UNINUMUNI
  QString name;       // UNIDESUNI
  QString address;    // UNIDESEND
  QString district;   // UNIDESBAI
  QString city;       // UNIDESCID
  QString state;      // UNIDESUFE
  QString phone;      // UNINUMTEL
  QString secretary;  // UNINOMSEC
  QString director;   // UNINOMATA
};

// The scope's unit. A unit without a row reads as particulars left empty
// (the documents print their lines without them); false only when the read
// failed, with the database's text in `error`.
bool readSchoolUnit(const Scope& scope, SchoolUnit* out, QString* error);

// The city of the scope's unit, empty when it has none or the read failed
// (a place line then prints the date alone).
QString unitCity(const Scope& scope);

// "KOVELA": the school name of the transcript years spent in this school.
QString ownSchoolMark();

}  // namespace uxa::core

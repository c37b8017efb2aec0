#pragma once
// The class data of the documents lives in the academic layer
// (academic/carddata.h); the report cards still name it in their own
// namespace (and the note on subjects left out from the layout kit), and
// their pixel-placed layout in reportcards/pixelcard.h.
#include "academic/carddata.h"
#include "core/print/layouts.h"
#include "reportcards/pixelcard.h"

namespace uxa::reportcards {

using uxa::academic::CardClass;
using uxa::academic::CardClasses;
using uxa::academic::CardSubject;
using uxa::academic::SlotFit;
using uxa::academic::SubjectOrder;
using uxa::academic::classAverage;
using uxa::academic::fitSlots;
using uxa::academic::readCardSubjects;
using uxa::core::print::leftOutMessage;

}  // namespace uxa::reportcards

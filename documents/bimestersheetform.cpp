/*
 * Builds the bimester sheet's report form on the shared selection frame, set up for the sheet's
 * séries and the bimesters "1" to "4". readDocument fills `rows_` through readBimesterSheet, and
 * buildDocument prints whatever that last read left there, so a read must come before each build.
 * registerBimesterSheetForm adds a factory for the form to the form registry.
 */
#include "documents/bimestersheetform.h"

#include <QComboBox>

#include "core/courses.h"
#include "core/forms/keynavigation.h"
#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"

namespace uxa::documents {

namespace {

// The nursery list is cut with mid(1), which drops only its first entry. The RGM box reads a
// number and copies the pupil's class into the frame, and the form has no observation box.
uxa::core::FrameConfig normaConfig() {
  uxa::core::FrameConfig config;
  // The sheet leaves the nursery's first série out.
  config.fixedSeries = uxa::core::courseSeries(uxa::core::Course::Infantil, 3).mid(1) + uxa::core::regularSeries(8) +
                       uxa::core::courseSeries(uxa::core::Course::Normal);
  config.rgmReading = uxa::core::print::RgmReading::AsNumber;
  config.rgmCopiesClass = true;
  config.observation = false;
  config.leaveButton = QStringLiteral("FlatButton4");
  return config;
}

}  // namespace

TREL_NORMA::TREL_NORMA(const uxa::core::Scope& scope, QWidget* owner) : SelectionFrame(scope, normaConfig(), owner) {
  setWindowTitle(QStringLiteral("Normas Disciplinares"));
  // The sheet is of one of the four bimesters.
  auto* bimbox = findChild<QComboBox*>(QStringLiteral("BIMBOX"));
  // If the box holds no "5", findText returns -1 and removeItem does nothing, so the list stays as
  // it is.
  bimbox->removeItem(bimbox->findText(QStringLiteral("5")));
  // Enter in a box moves on to the next, as Tab does.
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

bool TREL_NORMA::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  // A grid with more subjects than the sheet has rows does not stop the print: the read still
  // succeeds, and the user is only warned which subjects were left out.
  if (!readBimesterSheet(scope(), selection, &rows_, error)) return false;
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  return true;
}

uxa::core::print::Printable TREL_NORMA::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                      const QDate& printDate) {
  // The selection and the observation are ignored here, because everything the page needs was
  // stored in `rows_` by readDocument.
  return bimesterSheetDocument(rows_, printDate);
}

void registerBimesterSheetForm() {
  uxa::core::FormRegistry::instance().add(
      QStringLiteral("TREL_NORMA"), QStringLiteral("REL_NORMA"),
      [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_NORMA(scope, owner); });
}

}  // namespace uxa::documents

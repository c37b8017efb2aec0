/*
 * Defines the horizontal and the vertical report-card forms on the selection frame and puts both
 * in the form registry. Each constructor gives the frame its own configuration and window names. A
 * search calls readDocument, which fills run_ with the selected pupils' cards and warns once about
 * subjects left out. The preview and print buttons then call buildDocument, which lays out
 * whatever run_ holds, so a document reflects the last successful read.
 */
#include "reportcards/basiccardforms.h"

#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"

namespace uxa::reportcards {

using uxa::core::FrameConfig;
using uxa::core::print::Choice;
using uxa::core::print::Printable;
using uxa::core::print::SchoolHeading;
using uxa::core::print::Selection;

namespace {

// Starts with no choice made, drops type "A" from the filter, takes the student number as typed
// and shows no observation box.
FrameConfig horizontalConfig() {
  FrameConfig c;
  c.serieList = uxa::core::print::SerieList::PrimaryAndSecondary;
  c.defaultChoice = Choice::None;
  c.filter.excludedTypes = QStringList{QStringLiteral("A")};
  c.rgmReading = uxa::core::print::RgmReading::AsTyped;
  c.observation = false;
  c.leaveButton = QStringLiteral("SpeedButton4");
  return c;
}

// Differs from the horizontal setup: "Turma" is chosen at opening, the number is read as a number
// and copies its class, and the observation box is shown.
FrameConfig verticalConfig() {
  FrameConfig c;
  c.serieList = uxa::core::print::SerieList::PrimaryAndSecondary;
  c.defaultChoice = Choice::Turma;
  c.filter.excludedTypes = QStringList{QStringLiteral("A")};
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.rgmCopiesClass = true;
  c.observation = true;
  c.leaveButton = QStringLiteral("FlatButton4");
  return c;
}

// The subjects a card has no slot for are named once per search.
void tellLeftOut(const QStringList& leftOut) {
  // An empty list shows nothing, so a search where every subject fits stays silent.
  if (!leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(leftOut));
}

}  // namespace

TREL_BOLE2::TREL_BOLE2(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(scope, horizontalConfig(), owner) {
  setObjectName(QStringLiteral("REL_BOLE2"));
  setWindowTitle(QStringLiteral("BOLETIM ESCOLAR - ENSINO MÉDIO"));
}

bool TREL_BOLE2::readDocument(const Selection& selection, QString* error) {
  // A failed read returns its error to the frame without any left-out warning.
  if (!readHorizontalCards(SelectionFrame::scope(), selection, students(), &run_, error)) return false;
  tellLeftOut(run_.leftOut);
  return true;
}

// Only the bimester is taken from the selection; the observation text is ignored.
Printable TREL_BOLE2::buildDocument(const Selection& selection, const QString&, const QDate& printDate) {
  return horizontalCardDocument(run_.cards, SchoolHeading::of(SelectionFrame::scope()), selection.bimestre,
                                printDate);
}

TREL_BOLE_RUV::TREL_BOLE_RUV(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(scope, verticalConfig(), owner) {
  setObjectName(QStringLiteral("REL_BOLE_RUV"));
  setWindowTitle(QStringLiteral("BOLETIM ESCOLAR"));
}

bool TREL_BOLE_RUV::readDocument(const Selection&, QString* error) {
  // The selection is not passed on; the cards come from the frame's current students alone.
  if (!readVerticalCards(SelectionFrame::scope(), students(), &run_, error)) return false;
  tellLeftOut(run_.leftOut);
  return true;
}

Printable TREL_BOLE_RUV::buildDocument(const Selection&, const QString&, const QDate& printDate) {
  // The letterhead comes from the read itself, not from the scope.
  return verticalCardDocument(run_.cards, SchoolHeading::of(SelectionFrame::scope()), printDate, run_.letterhead);
}

// Each form is keyed by its class name and its object name, and the factory builds it on the
// caller's scope and owner.
void registerBasicCardForms() {
  auto& registry = uxa::core::FormRegistry::instance();
  registry.add(QStringLiteral("TREL_BOLE2"), QStringLiteral("REL_BOLE2"),
               [](QWidget* owner, const uxa::core::Scope& scope) -> QDialog* { return new TREL_BOLE2(scope, owner); });
  registry.add(QStringLiteral("TREL_BOLE_RUV"), QStringLiteral("REL_BOLE_RUV"),
               [](QWidget* owner, const uxa::core::Scope& scope) -> QDialog* { return new TREL_BOLE_RUV(scope, owner); });
}

}  // namespace uxa::reportcards

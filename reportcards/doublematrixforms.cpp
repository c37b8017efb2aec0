/*
 * Builds two pupil-selection forms on the shared SelectionFrame and registers them with the form
 * registry. Each form passes its static frameConfig() to the base constructor and then adds its
 * own controls to the frame's panel. readDocument fills the form's run_ and warns about any
 * subjects left off the cards. buildDocument then turns run_ and a heading into a Printable, so it
 * depends on a successful readDocument before it. The double card uses the pupils already chosen
 * on the frame. The dot-matrix card may re-read the roster for the year in its own year box, and
 * it keeps that year in runYear_ so the heading matches the data it read.
 */
#include "reportcards/doublematrixforms.h"

#include <QCheckBox>
#include <algorithm>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/courses.h"
#include "core/numbers.h"
#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"

namespace uxa::reportcards {

using uxa::core::FrameConfig;
using uxa::core::print::Choice;

// --- double report card -------------------------------------------------------

FrameConfig TREL_BOLE_PARCIAL::frameConfig() {
  FrameConfig c;
  c.serieList = uxa::core::print::SerieList::PrimaryAndSecondary;
  c.defaultChoice = Choice::Turma;
  // The frame's filter drops pupils whose type is "T" or "A" from this form's roster.
  c.filter.excludedTypes = {QStringLiteral("T"), QStringLiteral("A")};
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.leaveButton = QStringLiteral("FlatButton4");
  return c;
}

TREL_BOLE_PARCIAL::TREL_BOLE_PARCIAL(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(scope, frameConfig(), owner) {
  setObjectName(QStringLiteral("REL_BOLE_PARCIAL"));
  setWindowTitle(QStringLiteral("Boletim duplo"));
  addControls();
}

void TREL_BOLE_PARCIAL::addControls() {
  // The grid is built on the frame's panel with no margins, so these controls line up with the
  // panel's edges.
  auto* layout = new QGridLayout(panel());
  layout->setContentsMargins(0, 0, 0, 0);
  auto* council = new QCheckBox(QStringLiteral("APROV. CONSELHO"), panel());
  council->setObjectName(QStringLiteral("CBAC"));  // on the form; the cards do not read it
  auto* reminder = new QLabel(QStringLiteral("A IMPRESSÃO DEVE SER FEITA EM PAPEL OFFICIO"), panel());
  reminder->setObjectName(QStringLiteral("Label2"));
  layout->addWidget(council, 0, 0);
  layout->addWidget(reminder, 1, 0);
  // The empty stretching column 1 keeps the checkbox and the reminder pinned to the left.
  layout->setColumnStretch(1, 1);
}

bool TREL_BOLE_PARCIAL::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  // doubleCardsOf fills run_ for the frame's pupils and the chosen bimester. On failure the
  // message is left in error and false goes back to the frame.
  if (!doubleCardsOf(scope(), students(), selection.bimestre, &run_, error)) return false;
  // Subjects that found no slot are reported in one warning, and the read still succeeds, so the
  // cards print without them.
  if (!run_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(run_.leftOut));
  return true;
}

uxa::core::print::Printable TREL_BOLE_PARCIAL::buildDocument(const uxa::core::print::Selection& selection,
                                                             const QString& observation, const QDate& printDate) {
  // Every heading field comes from the scope and the selection; printDate is passed through to the
  // document unchanged.
  DoubleCardHeading heading;
  heading.school = uxa::core::print::SchoolHeading::of(scope());
  heading.year = scope().year;
  heading.bimestre = selection.bimestre;
  heading.observation = observation;
  return doubleCardDocument(run_, heading, printDate);
}

// --- dot-matrix report card ----------------------------------------------------------

FrameConfig TREL_IND2::frameConfig() {
  FrameConfig c;
  // The series list is fixed instead of being chosen through a SerieList, as the double card does.
  c.fixedSeries = uxa::core::regularSeries(8) + uxa::core::legacySeries();
  c.rgmReading = uxa::core::print::RgmReading::AsNumber;
  c.rgmCopiesClass = true;
  c.leaveButton = QStringLiteral("FlatButton4");
  c.previewButton = QStringLiteral("VERPRI");
  c.printButton = QStringLiteral("PRINTA");
  return c;
}

TREL_IND2::TREL_IND2(const uxa::core::Scope& scope, QWidget* owner) : SelectionFrame(scope, frameConfig(), owner) {
  setObjectName(QStringLiteral("REL_IND2"));
  setWindowTitle(QStringLiteral("Boletim para Matricial"));
  addControls();
}

void TREL_IND2::addControls() {
  auto* layout = new QGridLayout(panel());
  layout->setContentsMargins(0, 0, 0, 0);
  anobox_ = new QComboBox(panel());
  anobox_->setObjectName(QStringLiteral("anobox"));
  // A scope year that does not read as an integer counts as 2005.
  const int year = static_cast<int>(uxa::core::parseInteger(scope().year, 2005));
  // The box lists 1996 up to the scope year, but never stops before 2005. A scope year of 2010
  // lists 1996 to 2010, while "1999" or an unreadable year lists 1996 to 2005.
  for (int y = 1996; y <= std::max(2005, year); ++y) anobox_->addItem(QString::number(y));
  // On a non-editable combo box, setCurrentText changes the selection only when some item matches;
  // otherwise the first item, 1996, stays selected.
  anobox_->setCurrentText(scope().year);
  cbac_ = new QCheckBox(QStringLiteral("Aprovado pelo conselho"), panel());
  cbac_->setObjectName(QStringLiteral("cbac"));
  layout->addWidget(new QLabel(QStringLiteral("ANO LETIVO:"), panel()), 0, 0);
  layout->addWidget(anobox_, 0, 1);
  layout->addWidget(cbac_, 0, 2);
  // Column 3 stretches, so the label, box and checkbox stay packed at the left.
  layout->setColumnStretch(3, 1);
  // The observation buttons under the memo carry this form's names.
  const struct {
    const char* frame;
    const char* own;
  } names[] = {{"FlatButton1", "SpeedButton3"}, {"fbtn_abrir", "SpeedButton2"}, {"fbtn_gravar", "SpeedButton1"}};
  // The frame's buttons are found by their child names and renamed; a button that is not found is
  // skipped.
  for (const auto& n : names)
    if (auto* b = findChild<QPushButton*>(QString::fromLatin1(n.frame))) b->setObjectName(QString::fromLatin1(n.own));
}

// The box is read again on every call. readDocument saves its value in runYear_, so changing the
// box afterwards does not change a document built from that read.
QString TREL_IND2::year() const { return anobox_->currentText().trimmed(); }

bool TREL_IND2::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  // One year throughout: the pupils, their grades and the heading all of the year box.
  runYear_ = year();
  // Every query below uses this copy of the scope, with the chosen year in place of the frame's
  // year.
  const uxa::core::Scope yearScope = scope().withYear(runYear_);
  QList<uxa::roster::RosterPupil> chosen = students();
  // Only when the box's year differs from the scope year is the roster read again for that year;
  // otherwise the frame's own students() are printed.
  if (runYear_ != scope().year) {
    uxa::core::print::Selection s = selection;
    // For a search by RGM, the série and class are cleared so that the other year's roster is not
    // narrowed by the values still on the form.
    if (s.choice == Choice::Rgm) s.serie = s.turma = QString();
    uxa::roster::RosterQuery query;
    query.selection = s;
    // The re-read roster applies this form's own filter, the same one the frame used for
    // students().
    query.excludedTypes = config().filter.excludedTypes;
    if (!uxa::roster::readRoster(yearScope, query, &chosen, error)) return false;
  }
  // The cards are read with yearScope, so the pupils and their grades come from the same year.
  if (!matrixCardsOf(yearScope, chosen, &run_, error)) return false;
  if (!run_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(run_.leftOut));
  // An observation that is too long only warns and moves the focus to the memo; the read still
  // returns true.
  if (observationTooLong(observation())) {
    uxa::showWarning(tooManyObservationLinesMessage());
    if (auto* memo = findChild<QPlainTextEdit*>(QStringLiteral("MOBS"))) memo->setFocus();
  }
  return true;
}

uxa::core::print::Printable TREL_IND2::buildDocument(const uxa::core::print::Selection& selection,
                                                     const QString& observation, const QDate&) {
  MatrixCardHeading heading;
  heading.schoolName = scope().unitName;
  // runYear_ is used instead of the scope year, so the heading names the year the cards were read
  // for.
  heading.year = runYear_;
  heading.bimestre = selection.bimestre;
  // The council checkbox is read at build time, so its state when printing is what the cards show.
  heading.council = cbac_->isChecked();
  heading.observation = observation;
  // The pages are plain text, wrapped as a text Printable instead of a banded report.
  uxa::core::print::Printable doc = uxa::core::print::Printable::text(matrixCardPages(run_, heading));
  doc.setTitle(QStringLiteral("Visualização"))
      .setPreviewName(QStringLiteral("PreviewBoletimMatricial"))
      .setDocumentName(QStringLiteral("boletim-matricial"));
  return doc;
}

// --- registration ---------------------------------------------------------------------

void registerDoubleAndMatrixCardForms() {
  // Each entry pairs a class name and an object name with a factory that creates the form with the
  // opener's widget as its owner.
  auto& registry = uxa::core::FormRegistry::instance();
  registry.add(QStringLiteral("TREL_BOLE_PARCIAL"), QStringLiteral("REL_BOLE_PARCIAL"),
               [](QWidget* owner, const uxa::core::Scope& scope) -> QDialog* { return new TREL_BOLE_PARCIAL(scope, owner); });
  registry.add(QStringLiteral("TREL_IND2"), QStringLiteral("REL_IND2"),
               [](QWidget* owner, const uxa::core::Scope& scope) -> QDialog* { return new TREL_IND2(scope, owner); });
}

}  // namespace uxa::reportcards

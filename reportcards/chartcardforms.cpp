/*
 * Defines two chart report-card forms on the selection frame and registers them. TREL_BOLE_ujo
 * offers class letters A, B and C, adds a council box whose state goes into the read, and makes
 * Enter in four named boxes move the focus as Tab does. TREL_BOLE_tavro refills its class box from
 * UXADSES whenever the série changes. Both reads fall back to bimester 1 when bimesterChoice gives
 * 0, and they replace the stored cards only after a successful read. Until then, buildDocument
 * hands back an empty document.
 */
#include "reportcards/chartcardforms.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>

#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

namespace uxa::reportcards {

using uxa::core::FrameConfig;
using uxa::core::print::Selection;

namespace {

// Both forms share this setup and differ only in the class letters they pass.
FrameConfig chartCardConfig(const QStringList& classLetters) {
  FrameConfig config;
  config.classLetters = classLetters;
  config.rgmReading = uxa::core::print::RgmReading::AsNumber;
  config.rgmCopiesClass = true;
  config.leaveButton = QStringLiteral("FlatButton4");
  return config;
}

// The layout and the box belong to the panel, so the caller keeps a pointer only when it reads the
// box.
QCheckBox* councilBox(QWidget* panel) {
  auto* layout = new QHBoxLayout(panel);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* box = new QCheckBox(QStringLiteral("APROV. CONSELHO"), panel);
  box->setObjectName(QStringLiteral("CBAC"));
  layout->addWidget(box);
  layout->addStretch(1);
  return box;
}

}  // namespace

TREL_BOLE_ujo::TREL_BOLE_ujo(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(scope, chartCardConfig({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}), owner) {
  setObjectName(QStringLiteral("REL_BOLE_ujo"));
  setWindowTitle(QStringLiteral("Boletim Escolar Vertical"));
  // Kept so that readDocument can read the council choice at each search.
  cbac_ = councilBox(panel());
  // Enter moves to the next box as Tab does.
  for (const char* name : {"serbox", "TURBOX", "BIMBOX", "Edit1"})
    if (QWidget* w = findChild<QWidget*>(QLatin1String(name))) w->installEventFilter(this);
}

// Swallowing the key stops the frame from treating Enter as a search; every other event goes on to
// the frame's own filter.
bool TREL_BOLE_ujo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  return SelectionFrame::eventFilter(watched, event);
}

bool TREL_BOLE_ujo::readDocument(const Selection& selection, QString* error) {
  UjoCardOptions options;
  options.year = scope().year;
  options.bimester = bimesterChoice(selection.bimestre);
  // A zero from bimesterChoice, for example when no bimester was picked, reads the first bimester.
  if (options.bimester == 0) options.bimester = 1;
  options.model7 = scope().model == 7;
  options.council = cbac_->isChecked();
  // The cards are read into a fresh object and stored only on success, so a failed search leaves
  // the previous cards for preview and print.
  auto cards = std::make_shared<UjoCards>();
  if (!readUjoCards(scope(), selection, options, cards.get(), error)) return false;
  cards_ = cards;
  return true;
}

uxa::core::print::Printable TREL_BOLE_ujo::buildDocument(const Selection&, const QString& observation,
                                                         const QDate& printDate) {
  // A preview or print before any successful search yields an empty document.
  if (!cards_) return {};
  return ujoCardDocument(cards_, observation, printDate);
}

TREL_BOLE_tavro::TREL_BOLE_tavro(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(scope, chartCardConfig({}), owner) {
  setObjectName(QStringLiteral("REL_BOLE_tavro"));
  setWindowTitle(QStringLiteral("Boletim c/média por turma"));
  councilBox(panel());  // shown, read by nobody: this card has no council result
  // The button is created with its object name but stays hidden.
  auto* calc = new QPushButton(QStringLiteral("CALC"), panel());
  calc->setObjectName(QStringLiteral("calc1"));
  calc->hide();
  auto* serbox = findChild<QComboBox*>(QStringLiteral("serbox"));
  // The connection covers later changes; the call below fills the box for the série shown at
  // opening.
  connect(serbox, &QComboBox::currentTextChanged, this, [this](const QString& serie) { fillClasses(serie); });
  fillClasses(serbox->currentText());
}

void TREL_BOLE_tavro::fillClasses(const QString& serie) {
  auto* turbox = findChild<QComboBox*>(QStringLiteral("TURBOX"));
  // The class shown is chosen again if the new série still offers it; otherwise indexOf gives -1
  // and no class is selected. For example, "B" with a série offering only "A" and "C" ends with an
  // empty choice.
  const QString kept = turbox->currentText();
  QStringList letters;
  QString error;
  // An empty série skips the query. A failed query shows the database error, but the box is still
  // cleared and refilled with whatever letters were read.
  if (!serie.isEmpty() &&
      !uxa::db::forEachRow(scope().db(),
                           QStringLiteral("SELECT DISTINCT SESTIPTUR FROM UXADSES WHERE SESNUMUNI = ? "
                                          "AND SESNUMSER = ? ORDER BY SESTIPTUR"),
                           {scope().unit, serie}, [&](const uxa::db::RowReader& row) { letters << row.text(0); },
                           &error))
    uxa::showError(uxa::db::errorMessage(QString(), error));
  turbox->clear();
  turbox->addItems(letters);
  turbox->setCurrentIndex(letters.indexOf(kept));
}

bool TREL_BOLE_tavro::readDocument(const Selection& selection, QString* error) {
  ClassAverageOptions options;
  options.year = scope().year;
  options.bimester = bimesterChoice(selection.bimestre);
  if (options.bimester == 0) options.bimester = 1;
  auto cards = std::make_shared<ClassAverageCards>();
  if (!readClassAverageCards(scope(), selection, options, cards.get(), error)) return false;
  cards_ = cards;
  // This card warns about left-out subjects here, unlike the other chart card.
  if (!cards->leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(cards->leftOut));
  return true;
}

uxa::core::print::Printable TREL_BOLE_tavro::buildDocument(const Selection&, const QString& observation,
                                                           const QDate& printDate) {
  if (!cards_) return {};
  return classAverageCardDocument(cards_, observation, printDate);
}

// The factories build each form on the caller's scope and owner, under its class name and object
// name.
void registerChartCardForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TREL_BOLE_ujo"), QStringLiteral("REL_BOLE_ujo"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_BOLE_ujo(scope, owner); });
  reg.add(QStringLiteral("TREL_BOLE_tavro"), QStringLiteral("REL_BOLE_tavro"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_BOLE_tavro(scope, owner); });
}

}  // namespace uxa::reportcards

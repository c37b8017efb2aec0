/*
 * Builds the two class-council report forms on top of SelectionFrame and registers them by name.
 * frameConfig picks, per layout, the student filter, the séries or class letters offered and the
 * fixed frame options. CouncilForm hides the bimester box and its label. On each search,
 * readDocument checks a typed RGM, requires a non-empty students() list and fills rows_ through
 * readCouncilRows. buildDocument later turns those rows into the printable. The two subclasses
 * only add to this: TREL_BOLE7 shows the scope's year in a read-only box, and TREL_fic_cons_ujo
 * turns Enter into a move to the next control.
 */
#include "reportcards/councilforms.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "academic/carddata.h"
#include "core/courses.h"
#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"

namespace uxa::reportcards {

using uxa::core::FrameConfig;
using uxa::core::print::Choice;

namespace {

const QString kCaption = QStringLiteral("Ficha para o Conselho");

// Both layouts read the RGM as a number, let it copy the class and have no observation box. Sheet
// offers the fixed série list for council sheets, while Record offers only the class letters A, B
// and C instead.
FrameConfig frameConfig(CouncilLayout layout) {
  FrameConfig config;
  config.filter = councilStudentFilter(layout);
  config.rgmReading = uxa::core::print::RgmReading::AsNumber;
  config.rgmCopiesClass = true;
  config.observation = false;
  config.leaveButton = QStringLiteral("FlatButton4");
  if (layout == CouncilLayout::Sheet) {
    config.fixedSeries = uxa::core::listSeries(uxa::core::SerieList::CouncilSheet);
  } else {
    config.classLetters = QStringList{"A", "B", "C"};
  }
  return config;
}

// A student number typed for an "RGM" search must be a whole number.
bool isWholeNumber(const QString& text) {
  bool ok = false;
  // toLongLong fails on empty text, on stray characters and on values beyond a qint64. So "" and
  // "12a" are refused, while " 42 " passes once trimmed.
  text.trimmed().toLongLong(&ok);
  return ok;
}

}  // namespace

CouncilForm::CouncilForm(const uxa::core::Scope& scope, CouncilLayout layout, const FrameConfig& config,
                         QWidget* owner)
    : SelectionFrame(scope, config, owner), layout_(layout) {
  setWindowTitle(kCaption);
  // The sheets have no bimester.
  findChild<QComboBox*>(QStringLiteral("BIMBOX"))->hide();
  // Only labels that exist when this base constructor runs are checked. Widgets a subclass adds
  // afterwards are left as they are.
  for (QLabel* label : findChildren<QLabel*>())
    if (label->text() == QLatin1String("Bimestre")) label->hide();
}

bool CouncilForm::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  // Cleared first, so that a refused search leaves no earlier pupils for buildDocument to print.
  rows_ = CouncilRows();
  // The number check applies only to an RGM search. Other choices go straight to the empty-result
  // check.
  if (selection.choice == Choice::Rgm) {
    const QString typed = findChild<QLineEdit*>(QStringLiteral("Edit1"))->text();
    if (!isWholeNumber(typed)) {
      *error = QStringLiteral("'%1' não é um número de RGM válido.").arg(typed.trimmed());
      return false;
    }
  }
  if (students().isEmpty()) {
    *error = QStringLiteral("Nenhum aluno encontrado para a seleção no ano letivo de %1.").arg(scope().year);
    return false;
  }
  // A failure here returns the database's text in error. rows_ may then hold part of a run.
  if (!readCouncilRows(scope(), layout_, students(), &rows_, error)) return false;
  // Subjects that found no column are reported in a warning, but the search still succeeds and the
  // rows stay printable.
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  return true;
}

uxa::core::print::Printable CouncilForm::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                       const QDate& printDate) {
  // Prints whatever the last readDocument stored. The selection and observation arguments are not
  // used.
  return councilDocument(rows_, printDate);
}

TREL_BOLE7::TREL_BOLE7(const uxa::core::Scope& scope, QWidget* owner)
    : CouncilForm(scope, CouncilLayout::Sheet, frameConfig(CouncilLayout::Sheet), owner) {
  // The year row is laid out in the frame's panel. EANO holds the scope's year and cannot be
  // edited.
  auto* row = new QHBoxLayout(panel());
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(new QLabel(QStringLiteral("ANO LETIVO:"), panel()));
  auto* eano = new QLineEdit(this->scope().year, panel());
  eano->setObjectName(QStringLiteral("EANO"));
  eano->setReadOnly(true);
  eano->setMaximumWidth(80);
  row->addWidget(eano);
  row->addStretch(1);
  // Clicking either radio button R1 or R2 moves keyboard focus to EANO.
  for (const char* radio : {"R1", "R2"})
    connect(findChild<QRadioButton*>(QLatin1String(radio)), &QRadioButton::clicked, eano,
            [eano] { eano->setFocus(); });
}

TREL_fic_cons_ujo::TREL_fic_cons_ujo(const uxa::core::Scope& scope, QWidget* owner)
    : CouncilForm(scope, CouncilLayout::Record, frameConfig(CouncilLayout::Record), owner) {
  // The four selection boxes send their events through this form's eventFilter.
  for (const char* name : {"serbox", "TURBOX", "Edit1", "BIMBOX"})
    findChild<QWidget*>(QLatin1String(name))->installEventFilter(this);
}

// Enter in the selection boxes moves to the next control, as Tab does.
bool TREL_fic_cons_ujo::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // Return and Enter are consumed (true is returned), so the box itself never sees them. Focus
    // moves on as Tab would move it.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      focusNextChild();
      return true;
    }
  }
  // Every other event goes on to the base class unchanged.
  return CouncilForm::eventFilter(watched, event);
}

void registerCouncilForms() {
  // Each entry pairs the form's class name with a second name and a factory that builds the form
  // for an owner widget and a scope.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TREL_BOLE7"), QStringLiteral("REL_BOLE7"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_BOLE7(scope, owner); });
  reg.add(QStringLiteral("TREL_fic_cons_ujo"), QStringLiteral("fic_cons_ujo"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_fic_cons_ujo(scope, owner); });
}

}  // namespace uxa::reportcards

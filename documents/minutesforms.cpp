/*
 * Provides two selection frames that print minutes, each following the same order: readDocument
 * fills rows_ from the database and warns about subjects that found no column, then buildDocument
 * turns those stored rows into a Printable. buildDocument uses only rows_, so it depends on a
 * successful readDocument before it. Trel_ata adds a mode group that also stores the chosen mode's
 * name in a hidden box. TREL_ATAR_ruv adds a cut-off year, a sheet side and a memo for the opening
 * paragraph. registerMinutesForms registers both classes with factories that build them from an
 * owner and a scope.
 */
#include "documents/minutesforms.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include "core/courses.h"
#include "core/forms/keynavigation.h"
#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "documents/gradesheetforms.h"
#include "platform/messages/messages.h"

namespace uxa::documents {

using uxa::core::FrameConfig;

namespace {

// Shared by both frames: one turma as the default choice, no observation box, and the leave
// button's name.
FrameConfig ataConfig() {
  FrameConfig config;
  config.defaultChoice = uxa::core::print::Choice::Turma;
  config.observation = false;
  config.leaveButton = QStringLiteral("FlatButton4");
  return config;
}

}  // namespace

Trel_ata::Trel_ata(const uxa::core::Scope& scope, QWidget* owner) : SelectionFrame(scope, ataConfig(), owner) {
  setWindowTitle(QStringLiteral("Ata de notas"));
  keepOnlyTheTurma(this, true);
  findChild<QPushButton*>(QStringLiteral("CHECA"))->setObjectName(QStringLiteral("checa"));
  auto* r2 = findChild<QRadioButton*>(QStringLiteral("R2"));
  // R2 stays disabled until a mode is clicked; each mode's click handler enables it.
  r2->setEnabled(false);

  auto* row = new QHBoxLayout(panel());
  row->setContentsMargins(0, 0, 0, 0);
  auto* gnot = new QGroupBox(QStringLiteral("NOTAS"), panel());
  gnot->setObjectName(QStringLiteral("GNOT"));
  auto* box = new QHBoxLayout(gnot);
  auto* group = new QButtonGroup(gnot);
  // A hidden box that receives the chosen mode's name on each click.
  estatus_ = new QLineEdit(panel());
  estatus_->setObjectName(QStringLiteral("ESTATUS"));
  estatus_->hide();
  const struct {
    const char* name;
    const char* caption;
    MinutesMode mode;
  } modes[] = {{"RN1", "Média", MinutesMode::Media},
               {"RN2", "Recuperação", MinutesMode::Recuperacao},
               {"RN3", "Sem Nota", MinutesMode::SemNota},
               {"RN4", "Nota p / aprovação", MinutesMode::NotaAprovacao}};
  for (const auto& m : modes) {
    auto* radio = new QRadioButton(QString::fromUtf8(m.caption), gnot);
    radio->setObjectName(QLatin1String(m.name));
    group->addButton(radio);
    box->addWidget(radio);
    // Copied into a local so the click handler captures the mode by value.
    const MinutesMode mode = m.mode;
    connect(radio, &QRadioButton::clicked, this, [this, r2, mode] {
      mode_ = mode;
      estatus_->setText(minutesModeName(mode));
      r2->setEnabled(true);
    });
  }
  row->addWidget(gnot);
  row->addWidget(estatus_);
  row->addStretch(1);
  // Enter in a box moves on to the next, as Tab does.
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

bool Trel_ata::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  // If no mode was clicked, mode_ is still MinutesMode::None when the minutes are read.
  if (!readGradeMinutes(scope(), selection, mode_, &rows_, error)) return false;
  // Subjects that found no column only raise a warning; the minutes are still read.
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  return true;
}

uxa::core::print::Printable Trel_ata::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                    const QDate& printDate) {
  // Selection and observation are ignored; the document comes from the rows of the last successful
  // read.
  return gradeMinutesDocument(rows_, printDate);
}

TREL_ATAR_ruv::TREL_ATAR_ruv(const uxa::core::Scope& scope, QWidget* owner)
    : SelectionFrame(
          scope,
          [] {
            // Built in a lambda because the base class needs the finished config before the
            // constructor's body runs.
            FrameConfig config = ataConfig();
            config.fixedSeries = uxa::core::regularSeries(9);
            return config;
          }(),
          owner) {
  setWindowTitle(QStringLiteral("Ata de Resultados Finais"));
  keepOnlyTheTurma(this, true);
  // The whole série is not offered: the minutes are of one turma.
  findChild<QRadioButton*>(QStringLiteral("R1"))->show();
  // R1 is shown but disabled, so it cannot be chosen.
  findChild<QRadioButton*>(QStringLiteral("R1"))->setEnabled(false);
  // The frame's RGM choice gives its name to the side "Frente".
  findChild<QRadioButton*>(QStringLiteral("R3"))->setObjectName(QStringLiteral("R3Rgm"));
  // The bimester and the RGM play no part in the minutes.
  auto* bimbox = findChild<QComboBox*>(QStringLiteral("BIMBOX"));
  // "00" is added and selected, so the bimester box always holds that value.
  bimbox->addItem(QStringLiteral("00"));
  bimbox->setCurrentText(QStringLiteral("00"));
  auto* edit1 = findChild<QLineEdit*>(QStringLiteral("Edit1"));
  // Runs once now and again after every click on R2, so the bimester and RGM controls are disabled
  // after that choice too.
  auto keepUnused = [bimbox, edit1] {
    bimbox->setEnabled(false);
    edit1->setEnabled(false);
  };
  keepUnused();
  connect(findChild<QRadioButton*>(QStringLiteral("R2")), &QRadioButton::clicked, this, keepUnused);

  auto* row = new QHBoxLayout(panel());
  row->setContentsMargins(0, 0, 0, 0);
  auto* yearLabel = new QLabel(QStringLiteral("Ano:"), panel());
  cutYear_ = new QComboBox(panel());
  cutYear_->setObjectName(QStringLiteral("ComboBox1"));
  cutYear_->setEditable(true);
  // The list holds 1996 to 2004, but the box is editable and starts on the school year even when
  // that year is not in the list.
  for (int y = 1996; y <= 2004; ++y) cutYear_->addItem(QString::number(y));
  cutYear_->setCurrentText(this->scope().year);
  yearLabel->setBuddy(cutYear_);
  row->addWidget(yearLabel);
  row->addWidget(cutYear_);
  auto* folha = new QGroupBox(QStringLiteral("Folha"), panel());
  folha->setObjectName(QStringLiteral("GroupBox1"));
  auto* sides = new QHBoxLayout(folha);
  auto* frente = new QRadioButton(QStringLiteral("Frente"), folha);
  // Takes the name R3 after the frame's own R3 was renamed to R3Rgm, so no two children share that
  // name.
  frente->setObjectName(QStringLiteral("R3"));
  frente->setChecked(true);
  verso_ = new QRadioButton(QStringLiteral("Verso"), folha);
  verso_->setObjectName(QStringLiteral("R4"));
  auto* group = new QButtonGroup(folha);
  group->addButton(frente);
  group->addButton(verso_);
  sides->addWidget(frente);
  sides->addWidget(verso_);
  row->addWidget(folha);
  mcab_ = new QPlainTextEdit(panel());
  mcab_->setObjectName(QStringLiteral("mcab"));
  mcab_->setMinimumHeight(60);
  row->addWidget(mcab_, 1);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
}

bool TREL_ATAR_ruv::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  if (!readFinalMinutes(scope(), selection, cutYear_->currentText(), verso_->isChecked(), &rows_, error)) {
    // Focus moves to the year box only when the failure is the invalid cut-off year message for
    // the year as typed.
    if (error && *error == invalidCutYearMessage(cutYear_->currentText())) cutYear_->setFocus();
    return false;
  }
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  // An empty opening leaves whatever text the memo already holds.
  if (!rows_.opening.isEmpty()) mcab_->setPlainText(rows_.opening.join(u'\n'));
  return true;
}

uxa::core::print::Printable TREL_ATAR_ruv::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                         const QDate& printDate) {
  return finalMinutesDocument(rows_, printDate);
}

// Each entry pairs the class name and the form name with a factory that builds the frame.
void registerMinutesForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Trel_ata"), QStringLiteral("rel_ata"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Trel_ata(scope, owner); });
  reg.add(QStringLiteral("TREL_ATAR_ruv"), QStringLiteral("REL_ATAR_ruv"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TREL_ATAR_ruv(scope, owner); });
}

}  // namespace uxa::documents

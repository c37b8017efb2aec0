#include "documents/minutesforms.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "core/print/layouts.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"

namespace uxa::documents {

using uxa::core::FrameConfig;

namespace {

FrameConfig ataConfig() {
  FrameConfig config;
  config.defaultChoice = uxa::core::print::Choice::Turma;
  config.observation = false;
  config.leaveButton = QStringLiteral("FlatButton4");
  return config;
}

// Hides the frame's pupil choices a form fixes on the turma, and the RGM box.
void keepOnlyTheTurma(QWidget* form, bool keepTurmaButton) {
  for (const char* name : {"R1", "R3", "Edit1"}) form->findChild<QWidget*>(QLatin1String(name))->hide();
  if (!keepTurmaButton) form->findChild<QWidget*>(QStringLiteral("R2"))->hide();
  for (QLabel* label : form->findChildren<QLabel*>())
    if (label->text() == QLatin1String("RGM")) label->hide();
}

}  // namespace

Trel_ata::Trel_ata(const uxa::core::Scope& scope, QWidget* owner) : SelectionFrame(scope, ataConfig(), owner) {
  setWindowTitle(QStringLiteral("Ata de notas"));
  keepOnlyTheTurma(this, true);
  auto* r2 = findChild<QRadioButton*>(QStringLiteral("R2"));
  r2->setEnabled(false);

  auto* row = new QHBoxLayout(panel());
  row->setContentsMargins(0, 0, 0, 0);
  auto* gnot = new QGroupBox(QStringLiteral("NOTAS"), panel());
  gnot->setObjectName(QStringLiteral("GNOT"));
  auto* box = new QHBoxLayout(gnot);
  auto* group = new QButtonGroup(gnot);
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
}

bool Trel_ata::readDocument(const uxa::core::print::Selection& selection, QString* error) {
  if (!readGradeMinutes(scope(), selection, mode_, &rows_, error)) return false;
  if (!rows_.leftOut.isEmpty()) uxa::showWarning(uxa::core::print::leftOutMessage(rows_.leftOut));
  return true;
}

uxa::core::print::Printable Trel_ata::buildDocument(const uxa::core::print::Selection&, const QString&,
                                                    const QDate& printDate) {
  return gradeMinutesDocument(rows_, printDate);
}

void registerMinutesForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Trel_ata"), QStringLiteral("rel_ata"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Trel_ata(scope, owner); });
}

}  // namespace uxa::documents

#include "utilities/cardforms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/forms/keynavigation.h"
#include "core/print/show.h"
#include "core/shell/programs.h"
#include "platform/messages/messages.h"
#include "utilities/formparts.h"

namespace uxa::utilities {

using namespace uxa::core::print;

// ---------------------------------------------------------------------------
// Student ID cards

Tlista_cart::Tlista_cart(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("lista_cart"));
  setWindowTitle(QStringLiteral("CARTEIRINHA"));
  resize(790, 300);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("CARTEIRINHA"), this));
  titleRow->addStretch();
  auto* leave = toolButton(QStringLiteral("SpeedButton3"), QStringLiteral("Sair"), this);
  titleRow->addWidget(leave);
  layout->addLayout(titleRow);

  auto* choice = new QGroupBox(this);
  auto* grid = new QGridLayout(choice);
  r2_ = new QRadioButton(QStringLiteral("SÉRIE"), choice);
  r2_->setObjectName(QStringLiteral("R2"));
  r3_ = new QRadioButton(QStringLiteral("TURMA"), choice);
  r3_->setObjectName(QStringLiteral("R3"));
  r4_ = new QRadioButton(QStringLiteral("RGM"), choice);
  r4_->setObjectName(QStringLiteral("R4"));
  r4_->setChecked(true);
  QStringList series;
  for (int i = 1; i <= 9; ++i) series << QStringLiteral("%1S").arg(i);
  series << QStringLiteral("1C") << QStringLiteral("2C") << QStringLiteral("3C");
  serbox_ = typedCombo(QStringLiteral("SERBOX"), series, choice);
  serbox_->setEnabled(false);
  turbox_ = typedCombo(QStringLiteral("TURBOX"), turmaItems(QLatin1Char('J')), choice);
  turbox_->setEditable(false);
  turbox_->setEnabled(false);
  mkrgm_ = new QLineEdit(choice);
  mkrgm_->setObjectName(QStringLiteral("MKRGM"));
  mkrgm_->setMaxLength(5);
  mkrgm_->setMaximumWidth(80);
  mkval_ = new QLineEdit(choice);
  mkval_->setObjectName(QStringLiteral("MKVAL"));
  // The slashes stay; an empty box prints its blanks, "  /  /    ".
  mkval_->setInputMask(QStringLiteral("99/99/9999; "));
  mkval_->setMaximumWidth(100);
  grid->addWidget(r2_, 0, 0);
  grid->addWidget(serbox_, 0, 1);
  grid->addWidget(r3_, 1, 0);
  grid->addWidget(turbox_, 1, 1);
  grid->addWidget(r4_, 2, 0);
  grid->addWidget(mkrgm_, 2, 1);
  grid->addWidget(captionFor(QStringLiteral("VALIDADE:"), mkval_, choice), 3, 0);
  grid->addWidget(mkval_, 3, 1);
  grid->setColumnStretch(2, 1);
  layout->addWidget(choice);

  auto* buttons = new QHBoxLayout;
  auto* checa = toolButton(QStringLiteral("CHECA"), QStringLiteral("Consultar"), this);
  visua_ = toolButton(QStringLiteral("visua"), QStringLiteral("Visualizar"), this);
  printa_ = toolButton(QStringLiteral("PRINTA"), QStringLiteral("Imprimir"), this);
  visua_->hide();
  printa_->hide();
  buttons->addWidget(checa);
  buttons->addWidget(visua_);
  buttons->addWidget(printa_);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addStretch();

  for (QRadioButton* r : {r2_, r3_, r4_}) connect(r, &QRadioButton::clicked, this, &Tlista_cart::choose);
  connect(checa, &QToolButton::clicked, this, &Tlista_cart::check);
  connect(visua_, &QToolButton::clicked, this, &Tlista_cart::preview);
  connect(printa_, &QToolButton::clicked, this, &Tlista_cart::print);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  mkrgm_->setFocus();
}

// The option chosen enables its boxes; none is cleared.
void Tlista_cart::choose() {
  serbox_->setEnabled(!r4_->isChecked());
  turbox_->setEnabled(r3_->isChecked());
  if (r4_->isChecked())
    mkrgm_->setFocus();
  else
    serbox_->setFocus();
}

void Tlista_cart::check() {
  Selection selection;
  if (r2_->isChecked()) {
    selection.choice = Choice::Serie;
  } else if (r3_->isChecked()) {
    selection.choice = Choice::Turma;
  } else {
    selection.choice = Choice::Rgm;
  }
  selection.serie = serbox_->currentText().trimmed();
  selection.turma = turbox_->currentText().trimmed();
  selection.rgm = selectionRgm(mkrgm_->text(), RgmReading::AsNumber);
  IdCards cards;
  QString error;
  visua_->show();
  printa_->show();
  if (!readIdCards(scope(), selection, mkval_->displayText(), &cards, &error)) {
    document_ = Printable();
    showError(error);
    return;
  }
  document_ = buildIdCards(cards, scope().today.isValid() ? scope().today : QDate::currentDate());
}

void Tlista_cart::preview() {
  visua_->hide();
  printa_->hide();
  showDocument(document_, ShowMode::Preview, this);
}

void Tlista_cart::print() {
  visua_->hide();
  printa_->hide();
  showDocument(document_, ShowMode::Print, this);
}

// ---------------------------------------------------------------------------

void registerCardForms() {
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tlista_cart"), QStringLiteral("lista_cart"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tlista_cart(scope, owner); });
}

}  // namespace uxa::utilities

/*
 * Builds the two printing utility dialogs and registers them with the form registry. The ID-card
 * dialog builds a selection by série, turma or student number when CHECA is pressed, keeps the
 * built document in document_ and shows the preview and print buttons. Each of those buttons hides
 * both again, so a new check is needed before the next use. The labels dialog gathers lines into
 * the memo from pupil or guardian queries. Its print stores the memo's text, reads the picks back
 * for the scope and previews the labels, using the scope's date when it is valid.
 */
#include "utilities/cardforms.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/courses.h"
#include "core/forms/keynavigation.h"
#include "core/print/show.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"
#include "utilities/formparts.h"
#include "utilities/pickedlabels.h"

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
  // RGM starts checked, so the série and turma boxes below start disabled and focus starts in
  // MKRGM, matching what choose() would set.
  r4_->setChecked(true);
  serbox_ = typedCombo(QStringLiteral("SERBOX"), uxa::core::regularSeries(9), choice);
  serbox_->setEnabled(false);
  // turmaItems('J') lists the turmas A through J.
  turbox_ = typedCombo(QStringLiteral("TURBOX"), turmaItems(QLatin1Char('J')), choice);
  // Unlike the série box, the turma box takes no typed text, only one of the listed letters.
  turbox_->setEditable(false);
  turbox_->setEnabled(false);
  mkrgm_ = new QLineEdit(choice);
  mkrgm_->setObjectName(QStringLiteral("MKRGM"));
  // A student number is at most five characters here.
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
  // Preview and print stay hidden until a check has run.
  visua_->hide();
  printa_->hide();
  buttons->addWidget(checa);
  buttons->addWidget(visua_);
  buttons->addWidget(printa_);
  buttons->addStretch();
  layout->addLayout(buttons);
  layout->addStretch();

  // Every radio button runs the same choose(), which derives the boxes' state from whichever
  // option is checked, not from the one clicked.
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
  // Série is enabled for SÉRIE and TURMA, turma only for TURMA: with TURMA checked both boxes
  // open, and with RGM neither does.
  serbox_->setEnabled(!r4_->isChecked());
  turbox_->setEnabled(r3_->isChecked());
  if (r4_->isChecked())
    mkrgm_->setFocus();
  else
    serbox_->setFocus();
}

// All three texts go into the selection whatever the choice, so a disabled box still hands over
// what it last held.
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
  // The buttons appear before the read, so a failed read still leaves them shown, and they then
  // show an empty document.
  visua_->show();
  printa_->show();
  // displayText keeps the mask's blank characters, which text() leaves out, so the validity goes
  // to the cards exactly as the box shows it.
  if (!readIdCards(scope(), selection, mkval_->displayText(), &cards, &error)) {
    // A failed read drops the previous document, so a later preview cannot show the cards of an
    // earlier selection.
    document_ = Printable();
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  // The scope's date is used when it is valid; otherwise the system date is passed.
  document_ = buildIdCards(cards, scope().today.isValid() ? scope().today : QDate::currentDate());
}

void Tlista_cart::preview() {
  // Hiding both buttons lets each reading be used for one preview or one print; another check
  // brings them back.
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
// Picked labels

Tfrm_etiq2::Tfrm_etiq2(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("frm_etiq2"));
  setWindowTitle(QStringLiteral("Etiquetas"));
  resize(790, 520);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("ETIQUETAS ESPECIAIS"), this));
  titleRow->addStretch();
  auto* printa = toolButton(QStringLiteral("printa"), QStringLiteral("Imprimir"), this);
  auto* leave = toolButton(QStringLiteral("fbtn_sair"), QStringLiteral("Sair"), this);
  titleRow->addWidget(printa);
  titleRow->addWidget(leave);
  layout->addLayout(titleRow);

  auto* pickRow = new QHBoxLayout;
  cbser_ = typedCombo(QStringLiteral("CBSER"), uxa::core::regularSeries(8), this);
  cbtur_ = typedCombo(QStringLiteral("CBTUR"), turmaItems(QLatin1Char('J')), this);
  edrgm_ = new QLineEdit(this);
  edrgm_->setObjectName(QStringLiteral("edrgm"));
  edrgm_->setMaxLength(5);
  edrgm_->setMaximumWidth(80);
  rb1_ = new QRadioButton(QStringLiteral("Alunos"), this);
  rb1_->setObjectName(QStringLiteral("RB1"));
  rb1_->setChecked(true);
  rb2_ = new QRadioButton(QStringLiteral("Responsaveis"), this);
  rb2_->setObjectName(QStringLiteral("RB2"));
  sb1_ = toolButton(QStringLiteral("sb1"), QStringLiteral("Adicionar"), this);
  auto* b1 = toolButton(QStringLiteral("b1"), QStringLiteral("Limpar"), this);
  pickRow->addWidget(captionFor(QStringLiteral("Série:"), cbser_, this));
  pickRow->addWidget(cbser_);
  pickRow->addWidget(captionFor(QStringLiteral("Turma:"), cbtur_, this));
  pickRow->addWidget(cbtur_);
  pickRow->addWidget(captionFor(QStringLiteral("RGM:"), edrgm_, this));
  pickRow->addWidget(edrgm_);
  pickRow->addWidget(rb1_);
  pickRow->addWidget(rb2_);
  pickRow->addWidget(sb1_);
  pickRow->addWidget(b1);
  pickRow->addStretch();
  layout->addLayout(pickRow);
  // A fixed-width font keeps the memo's lines aligned under the "Rgm   -    Nome" heading.
  QFont mono(QStringLiteral("Courier New"));
  mono.setStyleHint(QFont::Monospace);
  auto* heading = new QLabel(QStringLiteral("Rgm   -    Nome"), this);
  heading->setFont(mono);
  layout->addWidget(heading);
  m1_ = new QPlainTextEdit(this);
  m1_->setObjectName(QStringLiteral("m1"));
  m1_->setFont(mono);
  layout->addWidget(m1_, 1);

  // A pick is a class or one student number: choosing one clears the other.
  for (QComboBox* box : {cbser_, cbtur_})
    connect(box, &QComboBox::currentTextChanged, this, [this](const QString& text) {
      // Only a non-empty text clears the RGM, so the empty texts set by the RGM handler below do
      // not clear it back.
      if (!text.isEmpty()) edrgm_->clear();
    });
  // textEdited fires only for the user's typing, so the clear() done by the combo handler does not
  // in turn empty the boxes.
  connect(edrgm_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (text.isEmpty()) return;
    cbser_->setEditText(QString());
    cbtur_->setEditText(QString());
  });
  connect(sb1_, &QToolButton::clicked, this, &Tfrm_etiq2::addPicks);
  connect(b1, &QToolButton::clicked, this, &Tfrm_etiq2::clearMemo);
  connect(printa, &QToolButton::clicked, this, &Tfrm_etiq2::print);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  cbser_->setFocus();
}

void Tfrm_etiq2::addPicks() {
  // The button is disabled during the read and re-enabled whatever the result.
  sb1_->setEnabled(false);
  // The raw texts go into the pick; the handlers above stop the class boxes and the RGM from both
  // being left filled by the user's last change.
  const LabelPick pick{cbser_->currentText(), cbtur_->currentText(), edrgm_->text()};
  QStringList lines;
  QString error;
  // The Alunos/Responsaveis choice is read at each add, so one memo can hold pupil and guardian
  // lines together.
  const bool ok = rb1_->isChecked() ? pickPupilLines(scope(), pick, &lines, &error)
                                    : pickGuardianLines(scope(), pick, &lines, &error);
  if (!ok)
    showError(uxa::db::errorMessage(QString(), error));
  else
    for (const QString& line : lines) m1_->appendPlainText(line);
  sb1_->setEnabled(true);
}

void Tfrm_etiq2::clearMemo() { m1_->clear(); }

void Tfrm_etiq2::print() {
  QString error;
  // The memo is stored before the empty check, so printing an empty memo still stores it and then
  // shows nothing.
  if (!storePicks(scope(), m1_->toPlainText(), &error)) {
    showError(uxa::db::errorMessage(storePicksFailedMessage(), error));
    return;
  }
  if (m1_->toPlainText().isEmpty()) return;
  PickedLabels rows;
  // The label kind follows the option checked at print time, not the one the lines were added
  // with.
  const bool pupils = rb1_->isChecked();
  rows.school = scope().unitName;
  // Guardian rows are read into the same pupils field, and the school name set above is kept for
  // either kind.
  if (!(pupils ? readPickedPupils(scope(), &rows.pupils, &error) : readPickedGuardians(scope(), &rows.pupils, &error))) {
    showError(uxa::db::errorMessage(QString(), error));
    return;
  }
  const QDate day = scope().today.isValid() ? scope().today : QDate::currentDate();
  // The memo is not cleared, so the same picks can be printed again.
  showDocument(pupils ? buildPupilLabels(rows, day) : buildGuardianLabels(rows, day), ShowMode::Preview, this);
}

// ---------------------------------------------------------------------------

void registerCardForms() {
  // Each form is added under its class name and object name with a factory; the factory takes
  // owner then scope, the reverse of the constructors' order.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("Tlista_cart"), QStringLiteral("lista_cart"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tlista_cart(scope, owner); });
  reg.add(QStringLiteral("Tfrm_etiq2"), QStringLiteral("frm_etiq2"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_etiq2(scope, owner); });
}

}  // namespace uxa::utilities

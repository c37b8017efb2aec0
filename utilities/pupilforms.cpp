/*
 * Builds the two utility forms over the student register and registers them with the program
 * opener. The siblings form keeps five number boxes and five name labels in two parallel lists
 * indexed 0 (the principal) to 4, and each row's look-up writes into its box through a hidden
 * transfer box. "Verificar" fills the labels from the register, and "Associar" hands box 0 and
 * boxes 1 to 4 to associateSiblings, clearing the form only on success. The reservation form shows
 * the last number issued, reserves the typed number from its button or Enter, and reads the last
 * number again after every attempt.
 */
#include "utilities/pupilforms.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/forms/fieldbinder.h"
#include "core/forms/formhelpers.h"
#include "core/forms/keynavigation.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/messages/messages.h"
#include "utilities/formparts.h"
#include "utilities/reservation.h"
#include "utilities/siblings.h"

namespace uxa::utilities {

// ---------------------------------------------------------------------------
// Name look-up

TFrm_CON_ALUNO_asso::TFrm_CON_ALUNO_asso(const uxa::core::Scope& scope, QWidget* owner)
    : PupilNameLookup(scope, owner) {
  setObjectName(QStringLiteral("Frm_CON_ALUNO_asso"));
  setModal(true);
  searchButton()->setObjectName(QStringLiteral("BtnLocalizar"));
  // A double click on a result row runs the same ok slot as the button, so it picks the pupil too.
  connect(grid(), &QTableView::doubleClicked, this, &TFrm_CON_ALUNO_asso::ok);
}

// ---------------------------------------------------------------------------
// Association of siblings

TFrm_ASSOCIA_IRMAO::TFrm_ASSOCIA_IRMAO(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("Frm_ASSOCIA_IRMAO"));
  setWindowTitle(QStringLiteral("Associar os irmãos"));
  resize(790, 360);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("ASSOCIAR OS IRMÃOS"), this));
  titleRow->addStretch();
  auto* check = toolButton(QStringLiteral("SpeedButton2"), QStringLiteral("Verificar"), this);
  auto* execute = toolButton(QStringLiteral("sbExecute"), QStringLiteral("Associar"), this);
  auto* novo = toolButton(QStringLiteral("sbnovo"), QStringLiteral("Novo"), this);
  auto* leave = toolButton(QStringLiteral("SpeedButton3"), QStringLiteral("Sair"), this);
  for (QToolButton* b : {check, execute, novo, leave}) titleRow->addWidget(b);
  layout->addLayout(titleRow);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(QStringLiteral("DIGITE O RGM"), this), 0, 1);
  const QStringList captions{QStringLiteral("PRINCIPAL:"), QStringLiteral("IRMÃO 1"), QStringLiteral("IRMÃO 2"),
                             QStringLiteral("IRMÃO 3"), QStringLiteral("IRMÃO 4")};
  const QStringList boxNames{QStringLiteral("MKPRI"), QStringLiteral("MKN1"), QStringLiteral("MKN2"),
                             QStringLiteral("MKN3"), QStringLiteral("MKN4")};
  const QStringList nameLabels{QStringLiteral("LNPRI"), QStringLiteral("LN1"), QStringLiteral("LN2"),
                               QStringLiteral("LN3"), QStringLiteral("LN4")};
  const QStringList finders{QStringLiteral("BtnLocalizar"), QStringLiteral("BitBtn1"), QStringLiteral("BitBtn2"),
                            QStringLiteral("BitBtn3"), QStringLiteral("BitBtn4")};
  // Each pass builds one row, and the same index i pairs boxes_.at(i) with names_.at(i); check and
  // lookUp both rely on that pairing.
  for (int i = 0; i < 5; ++i) {
    auto* box = new QLineEdit(this);
    box->setObjectName(boxNames.at(i));
    // The mask takes at most five optional characters, each a digit or a sign.
    box->setInputMask(QStringLiteral("#####;_"));
    box->setMaximumWidth(80);
    auto* find = toolButton(finders.at(i), QStringLiteral("..."), this);
    find->setToolTip(QStringLiteral("Localizar..."));
    find->setFocusPolicy(Qt::NoFocus);
    auto* name = new QLabel(QStringLiteral("-"), this);
    name->setObjectName(nameLabels.at(i));
    grid->addWidget(captionFor(captions.at(i), box, this), i + 1, 0);
    grid->addWidget(box, i + 1, 1);
    grid->addWidget(find, i + 1, 2);
    grid->addWidget(name, i + 1, 3);
    boxes_ << box;
    names_ << name;
    // The lambda captures i by value, so each "..." button opens the look-up for its own row.
    connect(find, &QToolButton::clicked, this, [this, i] { lookUp(i); });
  }
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  // A hidden box that relays the picked number from the look-up dialog to the row's box.
  transp_ = new QLineEdit(this);
  transp_->setObjectName(QStringLiteral("edtransp"));
  transp_->hide();
  layout->addStretch();

  connect(check, &QToolButton::clicked, this, &TFrm_ASSOCIA_IRMAO::check);
  connect(execute, &QToolButton::clicked, this, &TFrm_ASSOCIA_IRMAO::associate);
  connect(novo, &QToolButton::clicked, this, &TFrm_ASSOCIA_IRMAO::clearAll);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::All);
  boxes_.first()->setFocus();
}

void TFrm_ASSOCIA_IRMAO::check() {
  // Every label is reset first, so a read that fails part way leaves "-" on the later rows instead
  // of names from an earlier check.
  for (QLabel* l : names_) l->setText(QStringLiteral("-"));
  for (int i = 0; i < boxes_.size(); ++i) {
    QString shown, error;
    // The loop stops at the first box the register cannot answer, and the rows before it keep the
    // names just found.
    if (!nameOfEnrolled(scope(), boxes_.at(i)->text(), &shown, &error)) {
      showError(uxa::db::errorMessage(QString(), error));
      return;
    }
    names_.at(i)->setText(shown);
  }
}

void TFrm_ASSOCIA_IRMAO::associate() {
  QStringList siblings;
  // Boxes 1 to 4 are passed in order, empty ones included; box 0 is passed apart as the principal.
  for (int i = 1; i < boxes_.size(); ++i) siblings << boxes_.at(i)->text();
  const AssociationResult result = associateSiblings(scope(), boxes_.first()->text(), siblings);
  if (!result.ok) {
    showError(result.message);
    return;
  }
  showInfo(result.message);
  // The form is cleared only after a success, so a refused association keeps what was typed for
  // correction.
  clearAll();
}

void TFrm_ASSOCIA_IRMAO::clearAll() {
  // The labels are left empty here, while check shows "-" for a row it has not filled.
  for (QLabel* l : names_) l->clear();
  for (QLineEdit* b : boxes_) b->clear();
  boxes_.first()->setFocus();
}

void TFrm_ASSOCIA_IRMAO::lookUp(int i) {
  auto* dialog = new TFrm_CON_ALUNO_asso(scope(), this);
  // Deletion on close is turned off, so the dialog outlives its closing, picked() can still be
  // read and the explicit delete below frees it.
  dialog->setAttribute(Qt::WA_DeleteOnClose, false);
  const int answer = uxa::runModal(dialog);
  // Only a pupil picked with "OK" reaches the box.
  if (answer == QDialog::Accepted || dialog->result() == QDialog::Accepted) {
    transp_->setText(dialog->picked());
    boxes_.at(i)->setText(transp_->text());
  }
  delete dialog;
  // Focus goes back to the row's box whether or not a pupil was picked.
  boxes_.at(i)->setFocus();
}

// ---------------------------------------------------------------------------
// Reservation of a student number

Tfrm_val_aluno::Tfrm_val_aluno(const uxa::core::Scope& scope, QWidget* owner) : ProgramForm(scope, owner) {
  setObjectName(QStringLiteral("frm_val_aluno"));
  setWindowTitle(QStringLiteral("Validação dos alunos"));
  resize(790, 240);
  auto* layout = new QVBoxLayout(this);
  auto* titleRow = new QHBoxLayout;
  titleRow->addWidget(headingLabel(QStringLiteral("Validação dos Alunos"), this));
  titleRow->addStretch();
  auto* leave = toolButton(QStringLiteral("fbtn_sair"), QStringLiteral("Sair"), this);
  titleRow->addWidget(leave);
  layout->addLayout(titleRow);
  auto* grid = new QGridLayout;
  lger_ = new QLabel(this);
  lger_->setObjectName(QStringLiteral("lger"));
  ergm_ = new QLineEdit(this);
  ergm_->setObjectName(QStringLiteral("ergm"));
  // At most five characters are taken.
  ergm_->setMaxLength(5);
  ergm_->setMaximumWidth(80);
  sb1_ = toolButton(QStringLiteral("sb1"), QStringLiteral("Reservar"), this);
  grid->addWidget(new QLabel(QStringLiteral("Ultimo codigo gerado"), this), 0, 0);
  grid->addWidget(lger_, 0, 1);
  grid->addWidget(captionFor(QStringLiteral("Digite o rgm do aluno"), ergm_, this), 1, 0);
  grid->addWidget(ergm_, 1, 1);
  grid->addWidget(sb1_, 1, 2);
  grid->setColumnStretch(3, 1);
  layout->addLayout(grid);
  layout->addStretch();
  connect(sb1_, &QToolButton::clicked, this, &Tfrm_val_aluno::reserve);
  connect(leave, &QToolButton::clicked, this, &QDialog::close);
  uxa::core::onEnter(ergm_, [this] { reserve(); });
  new uxa::core::KeyNavigator(this, uxa::core::NavigationKeys::EnterInBoxes);
  // The label is filled at opening, before the user types.
  showLast();
  ergm_->setFocus();
}

void Tfrm_val_aluno::showLast() {
  int last = 0;
  QString error;
  // A failed read leaves the label as it was and drops the error text.
  if (lastIssuedNumber(scope(), &last, &error)) lger_->setText(QString::number(last));
}

void Tfrm_val_aluno::reserve() {
  // The button stays disabled while the reservation and its message run, so a second click cannot
  // start another reservation.
  sb1_->setEnabled(false);
  const ReservationResult result = reserveNumber(scope(), ergm_->text());
  // The last number is read again before the message, so the label is current after any attempt,
  // refused or not.
  showLast();
  if (result.ok)
    showInfo(result.message);
  else
    showError(result.message);
  sb1_->setEnabled(true);
  ergm_->setFocus();
}

// ---------------------------------------------------------------------------

void registerPupilForms() {
  // Each entry pairs a class name, an object name and a factory that builds the form from its
  // owner and scope.
  uxa::core::FormRegistry& reg = uxa::core::FormRegistry::instance();
  reg.add(QStringLiteral("TFrm_ASSOCIA_IRMAO"), QStringLiteral("Frm_ASSOCIA_IRMAO"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new TFrm_ASSOCIA_IRMAO(scope, owner); });
  reg.add(QStringLiteral("Tfrm_val_aluno"), QStringLiteral("frm_val_aluno"),
          [](QWidget* owner, const uxa::core::Scope& scope) { return new Tfrm_val_aluno(scope, owner); });
}

}  // namespace uxa::utilities

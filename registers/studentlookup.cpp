/*
 * The pupil look-up dialogs: the register's one fills its grid from a pupil search of the unit,
 * restores the register's search memory before each showing and writes back the chosen number and
 * the new memory when it closes; the transcript's one writes its choice into the open entry form.
 * In the first, prepare() runs before showing, search() and keys typed in the grid move the
 * current row, and done() writes through the two pointers the register owns, which may be null.
 * Keys reach the grid through the event filter first.
 */
#include "registers/studentlookup.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "core/shell/programs.h"
#include "platform/db/rowset.h"
#include "core/roster/pupilsearch.h"
#include "core/forms/formhelpers.h"

namespace uxa::registers {

// ---------------------------------------------------------------------------

TFrm_CON_ALUNO_Unit::TFrm_CON_ALUNO_Unit(const uxa::core::Scope& scope, QWidget* owner, QSqlDatabase db, const QString& unit,
                                         QStringList* memoria, QString* rgmSelecionado)
    : LookupDialog(scope, owner, QStringLiteral(" Nome "), QStringLiteral("EdNome"),
                   {{QStringLiteral("ALUNUMMAT"), QStringLiteral("RM")},
                    {QStringLiteral("ALUNOMALU"), QStringLiteral("Nome do Aluno")}}),
      db_(db),
      unit_(unit),
      memoria_(memoria),
      rgmSelecionado_(rgmSelecionado) {
  setObjectName(QStringLiteral("Frm_CON_ALUNO_Unit"));
  setWindowTitle(QStringLiteral("Localizar  aluno"));
  setModal(true);
  uxa::core::forceUpperCase(searchBox());
  sobrenome_ = new QCheckBox(QStringLiteral("Sobrenome"), this);
  sobrenome_->setObjectName(QStringLiteral("CBSobrenome"));
  addToSearchLine(sobrenome_);
  // The filter sees the grid's key presses before the table does, so Enter, Backspace and typed
  // letters go to eventFilter.
  grid()->installEventFilter(this);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  auto* ok = new QPushButton(QStringLiteral("Confirmar"), this);
  ok->setObjectName(QStringLiteral("BtnOk"));
  ok->setAutoDefault(false);
  auto* cancel = new QPushButton(QStringLiteral("Cancelar"), this);
  cancel->setObjectName(QStringLiteral("BtnCancelar"));
  cancel->setAutoDefault(false);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);
  mainLayout()->addLayout(buttons);
  resize(520, 420);

  connect(ok, &QPushButton::clicked, this, &TFrm_CON_ALUNO_Unit::confirm);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid(), &QTableView::doubleClicked, this, &TFrm_CON_ALUNO_Unit::confirm);
}

TFrm_CON_ALUNO_Unit::~TFrm_CON_ALUNO_Unit() = default;

void TFrm_CON_ALUNO_Unit::fill(const QString& text) {
  // The search takes the box's text and the surname option; rows() is refilled with what it finds.
  uxa::roster::searchPupils(rows(), db_, unit_, {text, sobrenome_->isChecked(), true});
}

void TFrm_CON_ALUNO_Unit::search() {
  fill(searchBox()->text());
  // The typed-ahead prefix belonged to the previous rows; the next letter typed in the grid starts
  // a new one.
  typeAhead_.clear();
  if (rows().isEmpty()) {
    searchBox()->clear();
    searchBox()->setFocus();
    return;
  }
  showRow(0);
  // The user may search again at once; the Down arrow moves to the grid.
  searchBox()->setFocus();
}

void TFrm_CON_ALUNO_Unit::confirm() { accept(); }

void TFrm_CON_ALUNO_Unit::prepare() {
  typeAhead_.clear();
  // A memory left by a cancel, such as {"00000"}, unchecks the surname option and gives an empty
  // text, so no search runs and the memory is just emptied.
  if (memoria_ && !memoria_->isEmpty()) {
    sobrenome_->setChecked(memoria_->value(0) == QLatin1String("TRUE"));
    searchBox()->setText(memoria_->value(1));
    const QString lembrado = memoria_->value(2);
    if (!searchBox()->text().trimmed().isEmpty()) {
      search();
      if (!rows().isEmpty()) {
        int row = 0;
        // The last row whose number matches wins; with no match, row 0 stays current.
        for (int i = 0; i < rows().rowCount(); ++i)
          if (rows().valueAt(i, QStringLiteral("ALUNUMMAT")).toString().trimmed() == lembrado) row = i;
        showRow(row);
      }
    }
    memoria_->clear();
  }
}

void TFrm_CON_ALUNO_Unit::done(int result) {
  // Cleared first so a cancel, or an accept with no current row, hands back no number from an
  // earlier showing.
  if (rgmSelecionado_) rgmSelecionado_->clear();
  if (result == QDialog::Accepted && !rows().isEmpty() && rows().recNo() >= 0) {
    const QString rgm = rows().text(QStringLiteral("ALUNUMMAT"));
    if (rgmSelecionado_) *rgmSelecionado_ = rgm;
    if (memoria_)
      *memoria_ = QStringList{sobrenome_->isChecked() ? QStringLiteral("TRUE") : QStringLiteral("FALSE"),
                              searchBox()->text(), rgm};
  } else if (memoria_) {
    // Appended rather than replaced: a memory emptied by prepare() becomes {"00000"}.
    memoria_->append(QStringLiteral("00000"));
  }
  // Any result other than Accepted reaches QDialog as Rejected.
  QDialog::done(result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected);
}

void TFrm_CON_ALUNO_Unit::goToName(const QString& prefix) {
  // When no name matches, the current row does not move.
  if (rows().locate(QStringLiteral("ALUNOMALU"), prefix, {true, true})) showRow(rows().recNo());
}

bool TFrm_CON_ALUNO_Unit::eventFilter(QObject* watched, QEvent* event) {
  if (watched == grid() && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      confirm();
      return true;
    }
    if (key->key() == Qt::Key_Backspace) {
      typeAhead_.clear();
      return true;
    }
    const QString text = key->text();
    // Only printable text extends the prefix; arrows and other keys fall through to the base
    // filter, so Down and Up still move in the grid.
    if (!rows().isEmpty() && !text.isEmpty() && text.at(0).isPrint()) {
      typeAhead_ += text;
      goToName(typeAhead_);
      return true;
    }
  }
  return LookupDialog::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------

TFrm_CON_ALUNO_his::TFrm_CON_ALUNO_his(const uxa::core::Scope& scope, QWidget* owner)
    : PupilNameLookup(scope, owner) {
  setObjectName(QStringLiteral("Frm_CON_ALUNO_his"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
}

void TFrm_CON_ALUNO_his::ok() {
  uxa::core::FormRegistry& registry = uxa::core::FormRegistry::instance();
  const QString rgm = current();
  // With no current pupil or no registered transcript form, nothing is written, and the dialog
  // closes either way.
  if (!rgm.isEmpty() && registry.has(QStringLiteral("Tentra_his2"))) {
    QPointer<QDialog>& entrada = registry.variable(QStringLiteral("Tentra_his2"));
    // The form variable may hold a closed form, which the QPointer reads as null.
    if (entrada) {
      if (auto* mkrgm = entrada->findChild<QLineEdit*>(QStringLiteral("MKRGM")))
        mkrgm->setText(rgm);
    }
  }
  close();
}

}  // namespace uxa::registers

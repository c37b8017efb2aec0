/*
 * Backs the users screen: the current unit's users are listed, the chosen one fills three boxes
 * and a checkable rights list, and only the values changed since then are written back. fillEdits
 * fills the boxes and keeps boxTexts in shown_, and save compares against that snapshot to pick
 * the columns to write. A new password first passes checkNewPassword (judged, delayed, counted).
 * It is then checked again by passwordInUse inside the transaction, before the row is updated and
 * the audit line written.
 */
#include "core/admin/users.h"
#include "core/numbers.h"

#include <QDateTime>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "core/accesstrace.h"
#include "core/forms/formhelpers.h"
#include "core/forms/formlook.h"
#include "core/shell/login.h"
#include "core/shell/programs.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {
// This screen's own program number. Holding its right makes a free password uncounted, and it
// names the program in the password check's records.
constexpr int kUsersProgram = 98;
}

// Example: "SN" gives 101 items, CORVA001 ticked and CORVA002 to CORVA101 unticked. A
// 120-character string gives 120 items, so no stored right is cut off. Any character other than
// "S" reads as not granted.
QList<RightItem> rightsItems(const QString& rights) {
  const QString r = rights.trimmed();
  const int count = qMax(int(r.size()), kHighestProgram);
  QList<RightItem> items;
  items.reserve(count);
  for (int n = 1; n <= count; ++n) {
    items.append(RightItem{QStringLiteral("CORVA") + formatNumber(n, u"000"),
                           n <= r.size() && r.at(n - 1) == QLatin1Char('S')});
  }
  return items;
}

// Item n becomes character n. A list filled from a short string therefore writes it back as 101
// characters, the added ones "N".
QString rightsString(const QList<bool>& granted) {
  QString out;
  out.reserve(granted.size());
  for (bool g : granted) out += g ? QLatin1Char('S') : QLatin1Char('N');
  return out;
}

QString passwordInUseMessage() { return QStringLiteral("Senha já utilizada por outro usuário desta unidade."); }
QString operationCancelledMessage() { return QStringLiteral("Operação cancelada, tente mais tarde."); }

bool passwordInUse(QSqlDatabase db, const QString& unit, const QString& password, const QVariantMap& original,
                   QString* error) {
  if (password.isEmpty()) return false;
  QString err;
  const QVariant count = db::scalar(
      db, QStringLiteral("SELECT COUNT(*) FROM UXADUSU WHERE USUNUMUNI = ? AND USUSENHA = ?"), {unit, password}, &err);
  // A failed query counts as in use, so the save is refused; callers tell this apart from a real
  // clash by whether `error` got text.
  if (!count.isValid()) {
    if (error) *error = err;
    return true;
  }
  // Example: the edited user holds "ABC" in unit 01 and nobody else does, so COUNT 1 drops to 0.
  // With a second holder, 1 remains. An original row from another unit was never counted, hence
  // the unit test.
  qint64 others = count.toLongLong();
  // The user being saved still holds its stored password: it is not another user.
  if (!original.isEmpty() && original.value(QStringLiteral("USUNUMUNI")).toString() == unit &&
      original.value(QStringLiteral("USUSENHA")).toString() == password)
    --others;
  return others > 0;
}

QString userAuditLine(const QString& loggedUser, const QString& moment, const QString& name) {
  return loggedUser + QStringLiteral(" al ") + moment + QStringLiteral(" Adm. Senha ") + QStringLiteral(" Login:") +
         name;
}

PasswordCheck checkNewPassword(ProgramForm* screen, int program, const QString& password,
                               const QVariantMap& original, int* refusals, QLineEdit* box) {
  const Scope scope = screen->scope();
  Guess guess;
  guess.kind = GuessKind::PasswordScreen;
  guess.unit = scope.unit;
  guess.user = scope.user;
  // Giving a password nobody has is the users screen's own work.
  guess.freeCounts = !hasRight(scope.rights, kUsersProgram);
  // Both lambdas capture locals by reference, so they are only usable while this call runs.
  guess.fails = [&](QString* error) { return passwordInUse(scope.db(), scope.unit, password, original, error); };
  guess.line = [&](const QDateTime& moment, int attempt, bool taken) {
    return taken ? takenPasswordLine(scope.user, scope.unit, program, attempt, moment)
                 : checkedPasswordLine(scope.user, scope.unit, program, attempt, moment);
  };
  const GuessAnswer answer = judgeGuess(scope.db(), guess);
  // Right means free and Wrong means taken. Any other outcome means the check was not answered, so
  // nothing waits.
  if (answer.outcome != GuessAnswer::Outcome::Right && answer.outcome != GuessAnswer::Outcome::Wrong) {
    showError(refusalMessage(GuessKind::PasswordScreen, scope.unit, answer));
    return PasswordCheck::Refused;
  }
  // The screen may be destroyed during the wait. The QPointer sees that, and the check is refused
  // instead of touching it.
  const QPointer<QObject> alive(screen);
  if (!guessWait().wait(answer.delay) || !alive) return PasswordCheck::Refused;
  if (answer.outcome == GuessAnswer::Outcome::Right) return PasswordCheck::Free;
  // refusals counts per screen opening. The refusal that reaches kGuessesPerTurn closes the screen
  // without asking and still returns Taken, so the save stops.
  if (++*refusals >= kGuessesPerTurn) {
    showError(passwordScreenClosedMessage());
    screen->closeWithoutAsking();
    return PasswordCheck::Taken;
  }
  box->clear();
  showError(passwordInUseMessage());
  return PasswordCheck::Taken;
}

QString movedWithoutPasswordMessage(const QString& name, const QString& unit) {
  return QStringLiteral("%1 passou para a unidade %2 sem senha: a senha é dada na tela \"98\" da unidade %2.")
      .arg(name.trimmed(), unit);
}

TFrm_SENHA_Unit::TFrm_SENHA_Unit(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  setWindowTitle(QStringLiteral("Senha"));
  // Users are only changed here: no search, no adding, no deleting.
  searchBox()->hide();
  findChild<QLabel*>(QStringLiteral("LLocalizar"))->hide();
  button(Button::Add)->hide();
  button(Button::Edit)->hide();
  button(Button::Delete)->hide();
  button(Button::Close)->setObjectName(QStringLiteral("BtnSair"));
  QPushButton* alterar = button(Button::Save);
  alterar->setText(QStringLiteral("Alterar"));
  alterar->setObjectName(QStringLiteral("BtnAlterar"));

  auto* form = new QFormLayout;
  unidade_ = new QLineEdit(editPage());
  unidade_->setObjectName(QStringLiteral("Ed_USUNUMUNI"));
  unidade_->setMaxLength(2);
  senha_ = new QLineEdit(editPage());
  senha_->setObjectName(QStringLiteral("Ed_USUSENHA"));
  senha_->setMaxLength(5);
  senha_->setEchoMode(QLineEdit::Password);
  senha_->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 35; }"));  // '#'
  nome_ = new QLineEdit(editPage());
  nome_->setObjectName(QStringLiteral("Ed_USUDESUSU"));
  form->addRow(QStringLiteral("Unidade:"), unidade_);
  form->addRow(QStringLiteral("Senha:"), senha_);
  form->addRow(QStringLiteral("Usuário:"), nome_);
  editLayout()->addLayout(form);
  // No box takes more than its column keeps.
  limitToColumns({{unidade_, QStringLiteral("USUNUMUNI")},
                  {senha_, QStringLiteral("USUSENHA")},
                  {nome_, QStringLiteral("USUDESUSU")}},
                 this->scope().db(), QStringLiteral("UXADUSU"));
  clb_ = new QListWidget(editPage());
  clb_->setObjectName(QStringLiteral("CLB"));
  clb_->setFlow(QListView::TopToBottom);
  clb_->setWrapping(true);
  clb_->setResizeMode(QListView::Adjust);
  editLayout()->addWidget(clb_, 1);
  // "Fechar" closes the form (the page's second button).
  button(Button::Back)->setText(QStringLiteral("Fechar"));
  button(Button::Back)->setObjectName(QStringLiteral("BtnFechar"));

  // Password and name are kept in upper case.
  for (QLineEdit* e : {senha_, nome_})
    connect(e, &QLineEdit::editingFinished, e, [e] { e->setText(e->text().toUpper()); });

  setQuery(QStringLiteral("SELECT * FROM UXADUSU WHERE USUNUMUNI = ? AND USUGRUPO <> ? AND USUGRUPO <> ?"),
           {this->scope().unit, QStringLiteral("PRO"), QStringLiteral("SUP")});
  // The table has no key: a user is found by all of its stored values.
  setUpdateTable(QStringLiteral("UXADUSU"), {});
  setGridColumns({QStringLiteral("USUDESUSU")}, {QStringLiteral("Usuário")});
  load();

  // Both pages stay reachable; every change of page shows the current user.
  pages()->setTabVisible(pages()->indexOf(editPage()), true);
  // Switching pages refills the boxes from the current row, so text typed but not saved is
  // dropped.
  connect(pages(), &QTabWidget::currentChanged, this, [this] { fillEdits(); });
  fillEdits();
}

void TFrm_SENHA_Unit::back() { close(); }

void TFrm_SENHA_Unit::fillEdits() {
  // With no open set or no current record, every box and the rights list are left empty.
  const bool hasRow = rows().isOpen() && rows().recNo() >= 0;
  unidade_->setText(hasRow ? rows().text(QStringLiteral("USUNUMUNI")) : QString());
  senha_->setText(hasRow ? rows().text(QStringLiteral("USUSENHA")) : QString());
  nome_->setText(hasRow ? rows().text(QStringLiteral("USUDESUSU")) : QString());
  clb_->hide();
  clb_->clear();
  if (hasRow) {
    for (const RightItem& item : rightsItems(rows().text(QStringLiteral("USUPGMS")))) {
      auto* it = new QListWidgetItem(item.caption, clb_);
      it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
      it->setCheckState(item.granted ? Qt::Checked : Qt::Unchecked);
    }
  }
  clb_->show();
  // This snapshot is what save compares against to tell which boxes were typed in.
  shown_ = boxTexts();
}

QMap<QString, QString> TFrm_SENHA_Unit::boxTexts() const {
  QList<bool> granted;
  for (int i = 0; i < clb_->count(); ++i) granted << (clb_->item(i)->checkState() == Qt::Checked);
  return {{QStringLiteral("USUNUMUNI"), unidade_->text()},
          {QStringLiteral("USUSENHA"), senha_->text()},
          {QStringLiteral("USUDESUSU"), nome_->text()},
          {QStringLiteral("USUPGMS"), rightsString(granted)}};
}

bool TFrm_SENHA_Unit::save() {
  if (!rows().isOpen() || rows().recNo() < 0) {
    showError(operationCancelledMessage());
    return false;
  }
  if (!refuseTypedEntry(editPage())) return false;
  // Only what was typed since the user was shown is written: a box left as
  // it was keeps its stored value (a NULL, small letters) exactly.
  const QMap<QString, QString> now = boxTexts();
  // Example: one tick changed gives a different rights string, so USUPGMS is written whole. A
  // password box left as shown is not written at all.
  auto typed = [&](const QString& column) { return now.value(column) != shown_.value(column); };
  QString unidade = unidade_->text();
  if (typed(QStringLiteral("USUNUMUNI")) && !unidade.isEmpty()) {
    // The login finds a user under the unit code it makes of what is typed
    // ("1" gives "01"): a unit kept otherwise, or one that is not
    // registered, would leave the user unable to log in at all.
    bool number = false;
    // toInt only tests that the text is a number. The stored code is the one findUnit returns for
    // unitCodeFromInput's code.
    unidade.trimmed().toInt(&number);
    UnitRow unit;
    if (!number || !findUnit(rows().database(), unitCodeFromInput(unidade), &unit)) {
      showError(invalidUnitMessage());
      unidade_->setFocus();
      return false;
    }
    unidade = unit.code;
  }
  // A user taken to another unit goes without his password: whether it is
  // taken there is for that unit's own screen to check, never this one's.
  const bool moved = typed(QStringLiteral("USUNUMUNI")) && !unidade.isEmpty() && unidade != scope().unit;
  // A moved user's password becomes NULL, and written() forces that column so the old password is
  // cleared.
  const QString senha = moved ? QString() : senha_->text().toUpper();
  const QString nome = nome_->text().toUpper();
  // Every empty text is written as NULL, not as an empty string; the rights string always has a
  // value.
  const QMap<QString, QVariant> values = {
      {QStringLiteral("USUNUMUNI"), unidade.isEmpty() ? QVariant() : QVariant(unidade)},
      {QStringLiteral("USUSENHA"), senha.isEmpty() ? QVariant() : QVariant(senha)},
      {QStringLiteral("USUDESUSU"), nome.isEmpty() ? QVariant() : QVariant(nome)},
      {QStringLiteral("USUPGMS"), now.value(QStringLiteral("USUPGMS"))}};
  auto written = [&](const QString& column) {
    return typed(column) || (moved && column == QLatin1String("USUSENHA"));
  };
  // Emptying the password is not a new password, so it skips the check.
  const bool newPassword = !moved && typed(QStringLiteral("USUSENHA")) && !senha.isEmpty();
  const QVariantMap original = currentRow();
  // Taken or Refused stops the save here with the boxes as typed.
  if (newPassword &&
      checkNewPassword(this, kUsersProgram, senha, original, &refusals_, senha_) != PasswordCheck::Free)
    return false;

  QString error;
  bool refused = false;
  const bool ok = db::runInTransaction(
      rows().database(),
      [&](QString* err) {
        // Another desktop may have given the password meanwhile.
        if (newPassword && passwordInUse(rows().database(), scope().unit, senha, original, err)) {
          refused = err->isEmpty();
          return false;
        }
        if (!rows().edit()) return false;
        for (auto it = values.begin(); it != values.end(); ++it)
          if (written(it.key())) rows().setValue(it.key(), it.value());
        if (rows().applyUpdates(err)) return true;
        rows().cancelUpdates();
        return false;
      },
      &error);
  if (!ok) {
    rows().cancel();
    // The typed values stay in the boxes for another try.
    showError(refused ? passwordInUseMessage() : db::errorMessage(operationCancelledMessage(), error));
    return false;
  }
  // Auditing and refilling happen only after a committed save. Refilling also renews shown_, so
  // the next save compares against what was just written.
  audit(userAuditLine(scope().user, auditMoment(), nome));
  fillEdits();
  if (moved)
    showInfo(movedWithoutPasswordMessage(
        nome.isEmpty() ? original.value(QStringLiteral("USUDESUSU")).toString() : nome, unidade));
  return true;
}

}  // namespace uxa::core

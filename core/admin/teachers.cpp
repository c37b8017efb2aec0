/*
 * Builds the teachers' user screen on RegisterForm: a list of the unit's UXADUSU users outside
 * groups SEC and SUP, an edit page for password, login, teacher code and access flag, and an
 * "Opções" page. The constructor binds the fields and fills both teacher combos from UXADPRO. add,
 * edit, back, save and remove wrap the base class and then call showOnly, so the page tabs are
 * shown one at a time. executar writes the module flag and the teachers' school year in one
 * transaction and audits afterwards, and visualizar previews the protocol built by
 * teacherprotocol.
 */
#include "core/admin/teachers.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "core/admin/users.h"
#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/messages/messages.h"

namespace uxa::core {

namespace {

// Program number handed to checkNewPassword when a typed password is checked.
constexpr int kTeachersProgram = 33;

// "S" is added first, so a fresh box shows "S" until something else is set.
QComboBox* yesNoBox(QWidget* parent, const char* name) {
  auto* c = new QComboBox(parent);
  c->setObjectName(QString::fromLatin1(name));
  c->addItems({QStringLiteral("S"), QStringLiteral("N")});
  return c;
}

}  // namespace

// A string of 61 "N" characters, written into both USUPGMS and USUPGMS2 by initNewRow.
QString newTeacherRights() { return QString(61, QLatin1Char('N')); }

// ---------------------------------------------------------------------------

TFrm_SENHA_PRO::TFrm_SENHA_PRO(const uxa::core::Scope& scope, QWidget* owner) : RegisterForm(scope, owner) {
  setWindowTitle(QStringLiteral("Senha"));
  // Unit and year are copied once; the list query, new rows, the flag and executar all use these
  // copies.
  unit_ = this->scope().unit;
  year_ = this->scope().year;

  // The search box and its "LLocalizar" label are hidden, so the list is browsed without
  // searching.
  searchBox()->hide();
  findChild<QLabel*>(QStringLiteral("LLocalizar"))->hide();
  const struct {
    Button b;
    const char* name;
    const char* caption;
  } captions[] = {{Button::Add, "BtnNovo", "Novo"},       {Button::Edit, "BtnEditar", "Editar"},
                  {Button::Delete, "BtnExcluir", "Excluir"}, {Button::Close, "BtnSair", "Sair"},
                  {Button::Save, "BtnGravar", "Gravar"},   {Button::Back, "BtnVoltar", "Voltar"}};
  for (const auto& c : captions) {
    button(c.b)->setObjectName(QString::fromLatin1(c.name));
    button(c.b)->setText(QString::fromLatin1(c.caption));
  }

  // Page "Edição".
  auto* form = new QFormLayout;
  // Bound upper-case edit of at most 10 characters, masked on screen; validate reads the bound
  // value through rows().
  senha_ = bindEdit(new QLineEdit(editPage()), QStringLiteral("USUSENHA"), FieldKind::Upper, 10);
  senha_->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("Senha:"), senha_);
  form->addRow(QStringLiteral("Login:"),
               bindEdit(new QLineEdit(editPage()), QStringLiteral("USULOGIN"), FieldKind::Upper, 20));
  // The teacher code is typed here or filled from cbprof_ by its activated handler below.
  codigo_ = bindEdit(new QLineEdit(editPage()), QStringLiteral("USUCODPRO"), FieldKind::Upper, 3);
  cbprof_ = new QComboBox(editPage());
  cbprof_->setObjectName(QStringLiteral("CBPROF"));
  auto* codeRow = new QHBoxLayout;
  codeRow->addWidget(codigo_);
  codeRow->addWidget(cbprof_, 1);
  form->addRow(QStringLiteral("Código Professor:"), codeRow);
  form->addRow(QStringLiteral("Ano Letivo:"),
               bindEdit(new QLineEdit(editPage()), QStringLiteral("USUANOLET"), FieldKind::Upper, 4));
  apelido_ = bindEdit(new QLineEdit(editPage()), QStringLiteral("USUDESUSU"), FieldKind::Upper, 40);
  form->addRow(QStringLiteral("Apelido:"), apelido_);
  form->addRow(QStringLiteral("Grupo:"),
               bindEdit(new QLineEdit(editPage()), QStringLiteral("USUGRUPO"), FieldKind::Upper, 3));
  acesso_ = yesNoBox(editPage(), "CBacesso");
  form->addRow(QStringLiteral("Pode Logar ?"), acesso_);
  editLayout()->addLayout(form);
  // "Pode Logar ?" shows "S" only for "S"; USUACESSO takes the answer the
  // user changed it to (an untouched box leaves a stored NULL or "s" alone).
  bindCustom(
      QStringLiteral("USUACESSO"),
      [this](const QVariant& v) {
        // After trimming, any stored value other than "S" (NULL, "N", "s") shows as "N". The shown
        // text is kept as a property so the writer can tell whether the user changed it.
        acesso_->setCurrentText(v.toString().trimmed() == QLatin1String("S") ? QStringLiteral("S")
                                                                            : QStringLiteral("N"));
        acesso_->setProperty("shown", acesso_->currentText());
      },
      [this]() -> std::optional<QVariant> {
        // Compared with what was shown, not with the stored value. Example: a stored NULL shows
        // "N"; choosing "S" and then "N" again writes nothing, so the column stays NULL.
        if (acesso_->currentText() == acesso_->property("shown").toString()) return std::nullopt;
        return QVariant(acesso_->currentText());
      });

  auto* protocol = new QGroupBox(QStringLiteral("Relação de protocolos"), editPage());
  protocol->setObjectName(QStringLiteral("GBprotocolo"));
  auto* protocolRow = new QHBoxLayout(protocol);
  protocolRow->addWidget(new QLabel(QStringLiteral("Bimestre"), protocol));
  bimestre_ = new QComboBox(protocol);
  bimestre_->setObjectName(QStringLiteral("CBbim"));
  bimestre_->addItems({QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04")});
  protocolRow->addWidget(bimestre_);
  auto* ver = new QPushButton(QStringLiteral("Visulizar"), protocol);
  ver->setObjectName(QStringLiteral("BtnVisulizar"));
  ver->setAutoDefault(false);
  protocolRow->addWidget(ver);
  protocolRow->addStretch(1);
  editLayout()->addWidget(protocol);
  editLayout()->addStretch(1);
  // The preview reads the protocol for the chosen bimester, whatever row is being edited.
  connect(ver, &QPushButton::clicked, this, [this] { visualizar(); });

  // Page "Opções".
  options_ = new QWidget;
  options_->setObjectName(QStringLiteral("TabOpcoes"));
  auto* optionsLayout = new QVBoxLayout(options_);
  auto* control = new QGroupBox(QStringLiteral("Controle de acesso "), options_);
  control->setObjectName(QStringLiteral("GBcontrole"));
  // The access-control group is built disabled, so its combo and radio buttons take no input while
  // it stays that way.
  control->setEnabled(false);
  auto* controlLayout = new QHBoxLayout(control);
  controlLayout->addWidget(new QLabel(QStringLiteral("Professor"), control));
  professorOpcoes_ = new QComboBox(control);
  professorOpcoes_->setObjectName(QStringLiteral("CBprofessor"));
  controlLayout->addWidget(professorOpcoes_, 1);
  auto* bloquear = new QRadioButton(QStringLiteral("Bloquear"), control);
  bloquear->setObjectName(QStringLiteral("RBbloquear"));
  auto* desbloquear = new QRadioButton(QStringLiteral("Desbloquear"), control);
  desbloquear->setObjectName(QStringLiteral("RBdesbloquear"));
  controlLayout->addWidget(bloquear);
  controlLayout->addWidget(desbloquear);
  optionsLayout->addWidget(control);
  auto* geral = new QGroupBox(QStringLiteral("Geral"), options_);
  geral->setObjectName(QStringLiteral("GBgeral"));
  auto* geralLayout = new QFormLayout(geral);
  cbdig_ = yesNoBox(geral, "CBdig");
  // No choice is shown until readModuleFlag finds "S" or "N" for the year. While the box is empty,
  // executar leaves PARSITDIG untouched.
  cbdig_->setCurrentIndex(-1);
  geralLayout->addRow(QStringLiteral("Módulo de digitação dos professores etá operante?"), cbdig_);
  anoTodos_ = yesNoBox(geral, "CBano");
  // Starts at "N": the school year goes to the teachers only if the user picks "S".
  anoTodos_->setCurrentText(QStringLiteral("N"));
  geralLayout->addRow(QStringLiteral("Colocar ano letivo atual para todo os professores?"), anoTodos_);
  auto* executarButton = new QPushButton(QStringLiteral("Executar"), geral);
  executarButton->setObjectName(QStringLiteral("BtnExecutar"));
  executarButton->setAutoDefault(false);
  geralLayout->addRow(executarButton);
  optionsLayout->addWidget(geral);
  optionsLayout->addStretch(1);
  pages()->addTab(options_, QStringLiteral("Opções"));
  connect(executarButton, &QPushButton::clicked, this, [this] { executar(); });
  // The flag is read again each time the Opções tab becomes current, so the combo reflects the
  // database as of that visit.
  connect(pages(), &QTabWidget::currentChanged, this, [this] {
    if (pages()->currentWidget() == options_) readModuleFlag();
  });

  // The unit's teachers.
  professorOpcoes_->addItems({QStringLiteral("Nenhum Professor - 000"), QStringLiteral("todos Professores - 999")});
  // Each teacher appears as "NAME - CODE" in both combos, ordered by name; no error output is
  // requested for this read.
  db::forEachRow(this->scope().db(),
                 QStringLiteral("SELECT PRONOMPRO, PRONUMCOD FROM UXADPRO WHERE PRONUMUNI = ? ORDER BY PRONOMPRO"),
                 {unit_}, [this](const db::RowReader& row) {
                   const QString entry = row.text(0) + QStringLiteral(" - ") + row.text(1);
                   cbprof_->addItem(entry);
                   professorOpcoes_->addItem(entry);
                 });
  cbprof_->setCurrentIndex(-1);
  professorOpcoes_->setCurrentIndex(0);
  // right(3) takes the last three characters, the code after " - ": "NAME - 012" gives "012",
  // which matches the code edit's limit of 3.
  connect(cbprof_, &QComboBox::activated, this, [this](int index) {
    const QString entry = cbprof_->itemText(index);
    codigo_->setText(entry.right(3));
  });

  // Rows whose USUGRUPO is SEC or SUP are left out. Under SQL's NULL rules, rows with a NULL
  // USUGRUPO fail both <> tests and are left out as well.
  setQuery(QStringLiteral("SELECT * FROM UXADUSU WHERE USUNUMUNI = ? AND USUGRUPO <> ? AND USUGRUPO <> ?"),
           {unit_, QStringLiteral("SEC"), QStringLiteral("SUP")});
  setUpdateTable(QStringLiteral("UXADUSU"), {});
  setGridColumns({QStringLiteral("USUCODPRO"), QStringLiteral("USUDESUSU")},
                 {QStringLiteral("Cod prof"), QStringLiteral("Usuário")});
  load();
  // At start only the list tab is visible.
  showOnly(listPage());
}

// The target tab is made visible and current before the others are hidden, so the tab widget
// always has a visible current tab.
void TFrm_SENHA_PRO::showOnly(QWidget* page) {
  QTabWidget* p = pages();
  p->setTabVisible(p->indexOf(page), true);
  p->setCurrentWidget(page);
  for (QWidget* other : {listPage(), editPage(), options_})
    if (other != page) p->setTabVisible(p->indexOf(other), false);
}

// A new user belongs to the unit, is in group PRO, may log in, and has no rights in either rights
// string.
void TFrm_SENHA_PRO::initNewRow() {
  rows().setValue(QStringLiteral("USUNUMUNI"), unit_);
  rows().setValue(QStringLiteral("USUGRUPO"), QStringLiteral("PRO"));
  rows().setValue(QStringLiteral("USUACESSO"), QStringLiteral("S"));
  rows().setValue(QStringLiteral("USUPGMS"), newTeacherRights());
  rows().setValue(QStringLiteral("USUPGMS2"), newTeacherRights());
}

bool TFrm_SENHA_PRO::add() {
  const bool ok = RegisterForm::add();
  if (ok) showOnly(editPage());
  return ok;
}

bool TFrm_SENHA_PRO::edit() {
  const bool ok = RegisterForm::edit();
  if (ok) showOnly(editPage());
  return ok;
}

void TFrm_SENHA_PRO::back() {
  RegisterForm::back();
  showOnly(listPage());
}

bool TFrm_SENHA_PRO::save() {
  const bool ok = RegisterForm::save();
  // Whatever the result, if the base class has left the edit page, the tabs go back to the list. A
  // save that stays on the edit page keeps its tab.
  if (!onEditPage()) showOnly(listPage());
  return ok;
}

bool TFrm_SENHA_PRO::validate() {
  // The password alone identifies a user of the unit at login.
  const QVariantMap original =
      rows().state() == db::RowSet::State::Edit ? originalRow() : QVariantMap();
  const QString password = rows().value(QStringLiteral("USUSENHA")).toString();
  // Example: editing a user whose stored password is "ABC" without touching the field leaves typed
  // false.
  const bool typed = !password.isEmpty() && password != original.value(QStringLiteral("USUSENHA")).toString();
  // A typed password goes through checkNewPassword, which counts refusals in refusals_. Only
  // PasswordCheck::Free lets the save go on.
  if (typed) return checkNewPassword(this, kTeachersProgram, password, original, &refusals_, senha_) ==
                    PasswordCheck::Free;
  // A stored password another user of the unit also has: nothing typed, so no guess.
  QString error;
  // With nothing new typed, a password another user of the unit also holds still blocks the save.
  // If the lookup itself fails, the database text is shown instead of the in-use message.
  if (passwordInUse(rows().database(), unit_, password, original, &error)) {
    showError(error.isEmpty() ? passwordInUseMessage() : db::errorMessage(operationCancelledMessage(), error));
    return false;
  }
  return true;
}

QString TFrm_SENHA_PRO::saveFailedText() const { return operationCancelledMessage(); }

void TFrm_SENHA_PRO::afterSave(bool) {
  // The audit names the acting user and the moment, and under "Login:" gives the row's USUDESUSU.
  audit(scope().user + QStringLiteral(" al ") + auditMoment() + QStringLiteral(" Adm. Senha do prof ") +
        QStringLiteral(" Login:") + rows().text(QStringLiteral("USUDESUSU")));
}

bool TFrm_SENHA_PRO::remove() {
  // Before the base removal, the list and options tabs are shown, the list is made current and the
  // edit tab is hidden.
  QTabWidget* p = pages();
  p->setTabVisible(p->indexOf(listPage()), true);
  p->setTabVisible(p->indexOf(options_), true);
  p->setCurrentWidget(listPage());
  p->setTabVisible(p->indexOf(editPage()), false);
  const bool ok = RegisterForm::remove();
  // The rows are reloaded after removing, whether or not it succeeded.
  load();
  return ok;
}

void TFrm_SENHA_PRO::readModuleFlag() {
  const QVariant flag = db::scalar(
      scope().db(), QStringLiteral("SELECT PARSITDIG FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"),
      {unit_, year_});
  // Trimmed, so "S " shows as "S". Any other value, NULL included, leaves the combo's previous
  // choice in place.
  const QString f = flag.toString().trimmed();
  if (f == QLatin1String("S") || f == QLatin1String("N")) cbdig_->setCurrentText(f);
}

bool TFrm_SENHA_PRO::executar() {
  QSqlDatabase db = scope().db();
  const QString flag = cbdig_->currentText();
  QStringList changedUsers;
  bool flagSet = false;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        // The captured results are reset at the start of the body, so the audits after the
        // transaction describe only what this body did.
        changedUsers.clear();
        flagSet = false;
        // The module's flag, when the school year has its parameter row.
        const QVariant exists = db::scalar(
            db, QStringLiteral("SELECT COUNT(*) FROM UXADPAR WHERE PARNUMUNI = ? AND PARDATLET = ?"), {unit_, year_},
            err);
        // An invalid count means the query failed; returning false ends the transaction as failed.
        if (!exists.isValid()) return false;
        // With no parameter row for the year, or no choice in cbdig_, the flag is skipped without
        // an error.
        if (exists.toLongLong() > 0 && !flag.isEmpty()) {
          if (!db::execute(db, QStringLiteral("UPDATE UXADPAR SET PARSITDIG = ? WHERE PARNUMUNI = ? AND PARDATLET = ?"),
                           {flag, unit_, year_}, err))
            return false;
          flagSet = true;
        }
        // The school year goes to the teachers only, and only when asked.
        if (anoTodos_->currentText() != QLatin1String("S")) return true;
        // IS DISTINCT FROM also matches a NULL USUANOLET, which a plain <> would miss. Names are
        // collected before the update so each changed user can be audited by name.
        if (!db::forEachRow(db,
                            QStringLiteral("SELECT USUDESUSU FROM UXADUSU WHERE USUNUMUNI = ? AND USUGRUPO = ? "
                                           "AND USUANOLET IS DISTINCT FROM ?"),
                            {unit_, QStringLiteral("PRO"), year_},
                            [&](const db::RowReader& row) { changedUsers << row.text(0); }, err))
          return false;
        return db::execute(db,
                           QStringLiteral("UPDATE UXADUSU SET USUANOLET = ? WHERE USUNUMUNI = ? AND USUGRUPO = ? "
                                          "AND USUANOLET IS DISTINCT FROM ?"),
                           {year_, unit_, QStringLiteral("PRO"), year_}, err);
      },
      &error);
  if (!ok) {
    showError(db::errorMessage(db::saveFailedMessage(), error));
    return false;
  }
  const QString user = scope().user;
  // Audits are written only after the transaction succeeded. The flag's audit takes its login text
  // from the apelido edit.
  if (flagSet)
    audit(user + QStringLiteral(" bloq mod prof ") + auditMoment() + QStringLiteral(" Adm. Senha do prof ") +
          QStringLiteral(" Login:") + apelido_->text());
  for (const QString& name : changedUsers)
    audit(user + QStringLiteral(" alt ano usu ") + auditMoment() + QStringLiteral(" Adm. Senha do prof ") +
          QStringLiteral(" Login:") + name);
  // The users' rows changed: read them again.
  if (!changedUsers.isEmpty()) load();
  showInfo(QStringLiteral("operação concluida"));
  return true;
}

bool TFrm_SENHA_PRO::visualizar() {
  const QString bimester = bimestre_->currentText();
  QList<ProtocolRow> protocol;
  QString error;
  if (!readProtocol(scope().db(), unit_, year_, bimester, &protocol, &error)) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  // An empty protocol is reported as information and returns false without a preview.
  if (protocol.isEmpty()) {
    showInfo(noProtocolMessage());
    return false;
  }
  return print::showDocument(print::Printable::text(protocolDocument(year_, bimester, scope().today, protocol)),
                             print::ShowMode::Preview, this);
}

}  // namespace uxa::core

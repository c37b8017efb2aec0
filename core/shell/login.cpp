#include "core/shell/login.h"

#include <QCloseEvent>
#include <QDate>
#include <QDateTime>
#include <QPointer>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QVBoxLayout>
#include <cstdio>

#include "core/accesstrace.h"
#include "core/shell/context.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/messages/messages.h"

namespace uxa::core {

QString unitCodeFromInput(const QString& text) {
  static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
  if (!whole.match(text).hasMatch()) return QStringLiteral("01");
  bool ok = false;
  const qlonglong n = text.trimmed().toLongLong(&ok);
  if (!ok) return QStringLiteral("01");
  return n < 0 ? QStringLiteral("-%1").arg(-n, 2, 10, QLatin1Char('0'))
               : QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString invalidUnitMessage() { return QStringLiteral("Unidade invalida"); }

QString notConnectedMessage(const QString& reason) {
  return QStringLiteral("O banco de dados não está conectado: ") + reason;
}

QString unitNotReadMessage(const QString& error) {
  return uxa::db::errorMessage(QStringLiteral("A unidade não pôde ser procurada."), error);
}

bool findUnit(QSqlDatabase db, const QString& code, UnitRow* unit, QString* error) {
  return uxa::db::firstRow(db,
                           QStringLiteral("SELECT UNINUMUNI, UNIDESUNI, UNILOGO, UNIESCOLA FROM UXADUNI "
                                          "WHERE UNINUMUNI = ?"),
                           {code}, [&](const uxa::db::RowReader& row) {
                             unit->code = row.text(0).trimmed();
                             unit->name = row.text(1).trimmed();
                             unit->logo = row.value(2).toByteArray();
                             unit->model = row.value(3).toInt();
                           },
                           error);
}

bool findUser(QSqlDatabase db, const QString& unit, const QString& password, UserRow* user, QString* error) {
  return uxa::db::firstRow(db,
                           QStringLiteral("SELECT USUDESUSU, USUPGMS, USUALTERA FROM UXADUSU "
                                          "WHERE USUNUMUNI = ? AND USUSENHA = ? ORDER BY RDB$DB_KEY"),
                           {unit, password}, [&](const uxa::db::RowReader& row) {
                             user->name = row.text(0).trimmed();
                             user->rights = row.text(1).trimmed();
                             user->mayChangeYear = row.text(2).trimmed();
                           },
                           error);
}

Tfrmpsw::Tfrmpsw(LoginHost* main) : QDialog(main->hostWindow()), main_(main) {
  setObjectName(QStringLiteral("frmpsw"));
  setWindowTitle(QStringLiteral("Usuário"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setModal(true);

  auto* layout = new QVBoxLayout(this);
  panel1_ = new QLabel(QStringLiteral(" "), this);
  panel1_->setObjectName(QStringLiteral("Panel1"));
  panel1_->setAlignment(Qt::AlignCenter);
  panel1_->setMinimumHeight(40);
  panel1_->setStyleSheet(QStringLiteral("QLabel { background: #1F3F7F; color: white; font-weight: bold; }"));
  layout->addWidget(panel1_);

  auto* unitRow = new QHBoxLayout;
  auto* unitLabel = new QLabel(QStringLiteral("Unidade"), this);
  eduni_ = new QLineEdit(this);
  eduni_->setObjectName(QStringLiteral("eduni"));
  eduni_->setMaxLength(2);
  unitLabel->setBuddy(eduni_);
  unitRow->addWidget(unitLabel);
  unitRow->addWidget(eduni_);
  layout->addLayout(unitRow);

  auto* passRow = new QHBoxLayout;
  auto* passLabel = new QLabel(QStringLiteral("Senha:"), this);
  edsen_ = new QLineEdit(this);
  edsen_->setObjectName(QStringLiteral("edsen"));
  edsen_->setMaxLength(10);
  edsen_->setEchoMode(QLineEdit::Password);
  passLabel->setBuddy(edsen_);
  passRow->addWidget(passLabel);
  passRow->addWidget(edsen_);
  layout->addLayout(passRow);

  auto* buttons = new QHBoxLayout;
  ok_ = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("OK"), this);
  ok_->setObjectName(QStringLiteral("FBTN_ok"));
  ok_->setFlat(true);
  ok_->setAutoDefault(false);
  sair_ = new QPushButton(QStringLiteral("Sair"), this);
  sair_->setObjectName(QStringLiteral("Button1"));
  sair_->setAutoDefault(false);
  buttons->addWidget(ok_);
  buttons->addWidget(sair_);
  layout->addLayout(buttons);

  image_ = new QLabel(this);
  image_->setObjectName(QStringLiteral("DBImage1"));
  image_->hide();

  connect(edsen_, &QLineEdit::textEdited, this, [this](const QString& t) {
    const int pos = edsen_->cursorPosition();
    edsen_->setText(t.toUpper());
    edsen_->setCursorPosition(pos);
  });
  connect(eduni_, &QLineEdit::returnPressed, this, &Tfrmpsw::unitEntered);
  connect(edsen_, &QLineEdit::returnPressed, ok_, &QPushButton::click);
  connect(ok_, &QPushButton::clicked, this, &Tfrmpsw::confirm);
  connect(sair_, &QPushButton::clicked, this, [this] { emit leaveProgram(); });
  setFixedWidth(320);
}

bool Tfrmpsw::locateUnit(UnitRow* unit, QString* error) {
  const QString code = unitCodeFromInput(eduni_->text());
  if (!findUnit(context().db(), code, unit, error)) {
    // A unit that could not be looked for is no wrong unit.
    if (!error->isEmpty()) showError(unitNotReadMessage(*error));
    return false;
  }
  panel1_->setText(unit->name);
  main_->setUnitLabel(unit->code + QStringLiteral(" - ") + unit->name);
  return true;
}

bool Tfrmpsw::databaseReady() {
  // The login showed before the database had opened: a unit or a password
  // typed in the meantime waits for it here.
  if (!main_->awaitDatabase()) return false;
  // Without a database no unit can be found: say why, not "Unidade invalida".
  if (main_->connectionError().isEmpty()) return true;
  showError(notConnectedMessage(main_->connectionError()));
  return false;
}

void Tfrmpsw::unitEntered() {
  if (!databaseReady()) return;
  UnitRow unit;
  QString error;
  if (!locateUnit(&unit, &error)) {
    if (!error.isEmpty()) return;
    eduni_->clear();
    panel1_->setText(QStringLiteral(" "));
    main_->setUnitLabel(QStringLiteral(" "));
    return;
  }
  edsen_->setFocus();
}

void Tfrmpsw::confirm() {
  if (!databaseReady()) return;
  UnitRow unit;
  QString error;
  if (!locateUnit(&unit, &error)) {
    if (error.isEmpty()) showError(invalidUnitMessage());
    return;
  }
  main_->setUnitLogo(unit.logo);
  main_->setSchoolModel(unit.model);

  // An empty password names nobody, also where a row was stored without
  // one; it is no guess either: nothing is checked, counted or waited for.
  const QString password = edsen_->text();
  if (password.isEmpty()) {
    edsen_->setFocus();
    return;
  }
  UserRow user;
  Guess guess;
  guess.kind = GuessKind::Login;
  guess.unit = unit.code;
  guess.mark = readDesktopMark(context().workDir);
  guess.fails = [&](QString* error) { return !findUser(context().db(), unit.code, password, &user, error); };
  // The password is on record before it is checked, and the answer, right
  // or wrong, waits what this desktop's record says.
  const GuessAnswer answer = judgeGuess(context().db(), guess);
  if (answer.outcome != GuessAnswer::Outcome::Right && answer.outcome != GuessAnswer::Outcome::Wrong) {
    edsen_->clear();
    showError(refusalMessage(GuessKind::Login, unit.code, answer));
    return;
  }
  const QPointer<Tfrmpsw> self(this);
  const bool answered = guessWait().wait(answer.delay);
  if (!self || !answered) return;  // the run ended meanwhile
  if (answer.outcome == GuessAnswer::Outcome::Wrong) {
    ++tries_;
    edsen_->clear();
    if (tries_ >= kGuessesPerTurn) {
      showError(loginEndedMessage());
      finish();
    }
    return;
  }
  // The right password makes this desktop known to the unit (or keeps it
  // so): guesses from elsewhere, or from its address without its mark, do
  // not keep it out. A mark that cannot be kept, or the unit's pace of new
  // known desktops, leaves it not known, and the secretary is told.
  QString why;
  const QString mark = guess.mark.isEmpty() ? makeDesktopMark(context().workDir, &why) : guess.mark;
  if (mark.isEmpty() || !rememberDesktop(context().db(), unit.code, mark, &why))
    showError(desktopNotKnownMessage(unit.code, why));
  if (user.mayChangeYear == QLatin1String("N")) main_->setYearEditable(false);
  main_->setLoggedUser(user.name, QDate::currentDate());
  loggedIn_ = true;
  context().direitosUsuario = user.rights;
  finish();
}

void Tfrmpsw::finish() {
  closing_ = true;
  done(loggedIn_ ? QDialog::Accepted : QDialog::Rejected);
}

void Tfrmpsw::reject() {
  // Only the dialog's own steps close it.
}

void Tfrmpsw::closeEvent(QCloseEvent* event) {
  // Alt+F4 and the like do not close the login: only its own steps do.
  if (closing_)
    event->accept();
  else
    event->ignore();
}

void Tfrmpsw::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  if (!drawn_) {
    drawn_ = true;
    emit drawn();
  }
  // The start-up benchmark times the real program up to this moment: with
  // UXA_REPORT_LOGIN_SHOWN set, the first drawing of the login says so on
  // the error output. Nothing else reads or changes.
  static bool reported = false;
  if (reported || qEnvironmentVariableIsEmpty("UXA_REPORT_LOGIN_SHOWN")) return;
  reported = true;
  std::fputs("uxa: login shown\n", stderr);
  std::fflush(stderr);
}

}  // namespace uxa::core

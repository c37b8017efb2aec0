#pragma once
// The login: a school-unit number and a password (the password alone
// identifies the user within the unit). Each password is a guess
// (core/accesstrace.h): a wrong one is recorded in the run log at once, and
// the answer waits what the unit's record says; the third wrong one of the
// run ends it with a sentence that says why.
#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace uxa::core {

// What the login sets in the window that opened it (the main window): the
// login knows this much of it and the main window includes the login, so
// neither includes the other both ways.
class LoginHost {
 public:
  virtual QWidget* hostWindow() = 0;
  // The error of the connection at start, if any (asked once awaitDatabase()
  // has returned true).
  virtual QString connectionError() const = 0;
  // The start's open may still run while the login is shown: waits for it
  // when it has not ended; false when the run ends instead.
  virtual bool awaitDatabase() = 0;
  virtual void setUnitLabel(const QString& text) = 0;
  virtual void setUnitLogo(const QByteArray& picture) = 0;
  virtual void setSchoolModel(int model) = 0;
  virtual void setYearEditable(bool editable) = 0;
  virtual void setLoggedUser(const QString& name, const QDate& date) = 0;

 protected:
  ~LoginHost() = default;
};

// The unit code typed: a whole number written with two digits ("1" -> "01");
// anything else gives "01".
QString unitCodeFromInput(const QString& text);

struct UnitRow {
  QString code;
  QString name;
  QByteArray logo;
  int model = 0;
};
// False when there is no such unit, or with `error` set when the units
// could not be read (a server that did not answer).
bool findUnit(QSqlDatabase db, const QString& code, UnitRow* unit, QString* error = nullptr);

struct UserRow {
  QString name;
  QString rights;
  QString mayChangeYear;  // USUALTERA
};
// The first user of the unit with exactly this password; false when there is
// none, or with `error` set when the database could not say.
bool findUser(QSqlDatabase db, const QString& unit, const QString& password, UserRow* user,
              QString* error = nullptr);

// "Unidade invalida"
QString invalidUnitMessage();
// "O banco de dados não está conectado: " + the reason.
QString notConnectedMessage(const QString& reason);
// The unit could not be looked for: the database's reason (a server that
// did not answer is named, with how to go on), never "Unidade invalida".
QString unitNotReadMessage(const QString& error);

class Tfrmpsw : public QDialog {
  Q_OBJECT
 public:
  explicit Tfrmpsw(LoginHost* main);
  int tentativasLogin() const { return tries_; }
  bool loggedIn() const { return loggedIn_; }

  void unitEntered();  // Enter in the unit field
  void confirm();      // the OK button

 public slots:
  void reject() override;  // Escape does not close the login

 signals:
  void leaveProgram();  // "Sair"
  void drawn();         // the first time the login is drawn

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  bool locateUnit(UnitRow* unit, QString* error);
  bool databaseReady();
  void finish();

  LoginHost* main_;
  QLabel* panel1_;
  QLineEdit* eduni_;
  QLineEdit* edsen_;
  QPushButton* ok_;
  QPushButton* sair_;
  QLabel* image_;
  int tries_ = 0;
  bool loggedIn_ = false;
  bool closing_ = false;
  bool drawn_ = false;
};

}  // namespace uxa::core

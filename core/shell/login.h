#pragma once
// The login: a school-unit number and a password (the password alone
// identifies the user within the unit); three wrong passwords end the run.
#include <QByteArray>
#include <QDialog>
#include <QSqlDatabase>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace uxa::core {

class TMENU_REL;

// The unit code typed: a whole number written with two digits ("1" -> "01");
// anything else gives "01".
QString unitCodeFromInput(const QString& text);

struct UnitRow {
  QString code;
  QString name;
  QByteArray logo;
  int model = 0;
};
bool findUnit(QSqlDatabase db, const QString& code, UnitRow* unit);

struct UserRow {
  QString name;
  QString rights;
  QString mayChangeYear;  // USUALTERA
};
// The first user of the unit with exactly this password.
bool findUser(QSqlDatabase db, const QString& unit, const QString& password, UserRow* user);

// "Unidade invalida"
QString invalidUnitMessage();
// "O banco de dados não está conectado: " + the reason.
QString notConnectedMessage(const QString& reason);

class Tfrmpsw : public QDialog {
  Q_OBJECT
 public:
  explicit Tfrmpsw(TMENU_REL* main);
  int tentativasLogin() const { return tries_; }
  bool loggedIn() const { return loggedIn_; }

  void unitEntered();  // Enter in the unit field
  void confirm();      // the OK button

 public slots:
  void reject() override;  // Escape does not close the login

 signals:
  void leaveProgram();  // "Sair"

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  bool locateUnit(UnitRow* unit);
  bool databaseReady();
  void finish();

  TMENU_REL* main_;
  QLabel* panel1_;
  QLineEdit* eduni_;
  QLineEdit* edsen_;
  QPushButton* ok_;
  QPushButton* sair_;
  QLabel* image_;
  int tries_ = 0;
  bool loggedIn_ = false;
  bool closing_ = false;
};

}  // namespace uxa::core

#pragma once
// Program 98: users and their program rights (UXADUSU), for the users of the
// current unit who are neither teachers nor supervisors.
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariantMap>

#include "core/forms/registerform.h"

class QLineEdit;
class QListWidget;

namespace uxa::core {

// The highest program number of the menu: the rights list always offers
// every program up to it, so any program can be granted.
constexpr int kHighestProgram = 101;

struct RightItem {
  QString caption;  // "CORVA" + the number as "000"
  bool granted = false;
};

// One item per character of the trimmed rights string, and at least one per
// program up to kHighestProgram; item n is ticked when character n is "S".
QList<RightItem> rightsItems(const QString& rights);
// One character per item, in order: "S" when ticked, "N" otherwise.
QString rightsString(const QList<bool>& granted);

// "Senha já utilizada por outro usuário desta unidade."
QString passwordInUseMessage();
// "Operação cancelada, tente mais tarde."
QString operationCancelledMessage();

// Whether `password` is already the password of another user of `unit`. The
// user being saved is `original` (its stored values; empty for a new user),
// which is not counted. An empty password is never "in use". On a database
// error the answer is true (the save is refused) and `error` has the text.
bool passwordInUse(QSqlDatabase db, const QString& unit, const QString& password,
                   const QVariantMap& original, QString* error = nullptr);

// The audit line of a changed user (the password is never written).
QString userAuditLine(const QString& loggedUser, const QString& moment, const QString& name);

class TFrm_SENHA_Unit : public RegisterForm {
  Q_OBJECT
 public:
  explicit TFrm_SENHA_Unit(const uxa::core::Scope& scope, QWidget* owner = nullptr);

  // "Alterar": stores the three boxes and the rights of the list.
  bool save() override;
  // "Fechar" closes the form.
  void back() override;
  // Shows the current user in the boxes and the rights list.
  void fillEdits();

 private:
  // What the boxes hold, by column; the rights as their string.
  QMap<QString, QString> boxTexts() const;

  QMap<QString, QString> shown_;  // boxTexts() as fillEdits left them
  QLineEdit* unidade_;
  QLineEdit* senha_;
  QLineEdit* nome_;
  QListWidget* clb_;
};

}  // namespace uxa::core

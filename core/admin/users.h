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

// Within a unit the password alone identifies a user, so a password screen
// that says whether a password is taken is a way to guess one: a new
// password it checks is a guess of the user who checks (core/accesstrace.h),
// on record before it is answered and answered only after that user's
// delay, taken or not, since a save that succeeds says "not taken" as
// plainly as a refusal says "taken". A user who may give passwords (the
// users screen's right) gives a free one at once and unrecorded; a taken one
// is her guess as anyone's. Only the screen's own unit is asked. A taken password
// empties `box` and says so; the third refusal of one opening of the screen
// closes it with the sentence that says why. Refused: the user's checks are
// locked, the check could not be recorded (both said), or the screen or the
// run went away meanwhile; the save goes no further.
enum class PasswordCheck { Free, Taken, Refused };
PasswordCheck checkNewPassword(ProgramForm* screen, int program, const QString& password,
                               const QVariantMap& original, int* refusals, QLineEdit* box);

// "<name> passou para a unidade 02 sem senha: ..." (a user moved to another unit).
QString movedWithoutPasswordMessage(const QString& name, const QString& unit);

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
  int refusals_ = 0;              // passwords refused as taken since the screen opened
  QLineEdit* unidade_;
  QLineEdit* senha_;
  QLineEdit* nome_;
  QListWidget* clb_;
};

}  // namespace uxa::core

/*
 * Associates siblings with a principal pupil by copying the principal's guardian code onto each
 * sibling's register row and marking the principal. Every typed box is first normalised by
 * siblingNumber. enrolled() reads the roster of the scope's unit and year for that number, decides
 * whether the pupil takes part and gives his name or guardian code. associateSiblings does all
 * checks and updates in one transaction and writes its audit lines only after the commit.
 * nameOfEnrolled gives the text shown beside a box.
 */
#include "utilities/siblings.h"

#include "core/codelengths.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/save.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::utilities {

// Examples: " 123 " gives "00123", "1234567" gives "12345", and an empty box gives "00000".
QString siblingNumber(const QString& text) { return text.trimmed().left(5).rightJustified(5, QLatin1Char('0')); }

QString notEnrolledText() { return QStringLiteral("ALUNO NÃO CADASTRADO NO ANO LETIVO"); }
QString principalNotEnrolledMessage() { return QStringLiteral("ALUNO PRINCIPAL  NÃO CADASTRADO NO ANO LETIVO"); }
QString associatedMessage() { return QStringLiteral("Associação efetuada"); }

namespace {

// Whether the pupil of `number` is enrolled in the scope's unit and year,
// with his register's name and guardian code.
bool enrolled(const uxa::core::Scope& scope, const QString& number, bool* found, QString* name, QString* guardian,
              QString* error) {
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUNUMCOD")});
  query.selection.choice = uxa::roster::Choice::Rgm;
  query.selection.rgm = number;
  query.keepsEnrolmentsWithoutPupil = true;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  *found = !pupils.isEmpty();
  if (*found && name) *name = pupils.first().nome;
  if (*found && guardian) *guardian = pupils.first().text(QStringLiteral("A.ALUNUMCOD"));
  return true;
}

}  // namespace

bool nameOfEnrolled(const uxa::core::Scope& scope, const QString& boxText, QString* shown, QString* error) {
  bool found = false;
  QString name;
  // A text too long for a student number is not looked up. It shows notEnrolledText() instead of
  // failing.
  const bool fits = uxa::core::codesFit({{uxa::core::CodeKind::Rgm, boxText}});
  if (fits && !enrolled(scope, siblingNumber(boxText), &found, &name, nullptr, error)) return false;
  *shown = found ? name : notEnrolledText();
  return true;
}

AssociationResult associateSiblings(const uxa::core::Scope& scope, const QString& principalText,
                                    const QStringList& siblingTexts) {
  for (const QString& text : QStringList{principalText} + siblingTexts)
    if (const QString tooLong = uxa::core::tooLongCode({{uxa::core::CodeKind::Rgm, text}}); !tooLong.isEmpty())
      return uxa::core::refusedResult<AssociationResult>(tooLong);
  AssociationResult result;
  QSqlDatabase db = scope.db();
  const QString principal = siblingNumber(principalText);
  QStringList audit;
  // This starts true so that a failed lookup, which leaves the flag untouched, is reported as a
  // database error and not as "principal not enrolled".
  bool principalFound = true;
  const bool ok = uxa::db::runInTransaction(
      db,
      [&](QString* error) {
        audit.clear();
        QString group;
        if (!enrolled(scope, principal, &principalFound, nullptr, &group, error)) return false;
        // Returning false with no reason rolls back everything. The check after the transaction
        // tells this case apart from a database failure.
        if (!principalFound) return false;
        if (!uxa::db::execute(db, QStringLiteral("UPDATE UXADALU SET ALUTIPPRI = '*' WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
                              {scope.unit, principal}, error))
          return false;
        audit << QStringLiteral(" Associação de irmãos PRINCIPAL:%1 Resp.:%2").arg(principal, group);
        for (const QString& text : siblingTexts) {
          if (text.trimmed().isEmpty()) continue;
          const QString sibling = siblingNumber(text);
          // The principal typed again as a sibling would lose his mark.
          if (sibling == principal) continue;
          bool found = false;
          if (!enrolled(scope, sibling, &found, nullptr, nullptr, error)) return false;
          if (!found) continue;
          // The sibling's own principal mark is cleared. An empty group code is written as an
          // empty text.
          if (!uxa::db::execute(db,
                                QStringLiteral("UPDATE UXADALU SET ALUNUMCOD = ?, ALUTIPPRI = NULL "
                                               "WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?"),
                                {group.isEmpty() ? QVariant(QString()) : QVariant(group), scope.unit, sibling}, error))
            return false;
          audit << QStringLiteral(" Associação de irmãos PRINCIPAL:%1 IRMÃO:%2 Resp.:%3").arg(principal, sibling, group);
        }
        return true;
      },
      &result.error);
  // This is checked before `ok`, because a principal who is not enrolled also makes `ok` false.
  if (!principalFound) {
    result.error.clear();
    result.message = principalNotEnrolledMessage();
    return result;
  }
  if (!ok) {
    result.message = uxa::db::errorMessage(uxa::db::saveFailedMessage(), result.error);
    return result;
  }
  // Audit lines are written only after the commit, so a rolled-back association leaves none. The
  // list is cleared at the start of the body.
  for (const QString& line : audit) scope.audit(line);
  result.ok = true;
  result.message = associatedMessage();
  return result;
}

}  // namespace uxa::utilities

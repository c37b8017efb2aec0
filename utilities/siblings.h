#pragma once
// The association of siblings: up to four brothers and sisters take the
// guardian code (ALUNUMCOD) of a principal pupil, who is marked "*" in
// ALUTIPPRI, so that they share one guardian record.
//
// Rules:
//   - each pupil is typed as a student number: blanks around it dropped,
//     cut to five characters, zeros on the left ("123" is "00123");
//   - only pupils enrolled in the scope's unit and year take part; a
//     principal who is not is refused with "ALUNO PRINCIPAL  NÃO CADASTRADO
//     NO ANO LETIVO" and nothing is written;
//   - a sibling box that is empty, names a pupil not enrolled, or names the
//     principal again is skipped (the principal keeps his mark);
//   - the principal's own guardian code is the group's, even when empty; no
//     guardian row is created, changed or deleted;
//   - the principal and every sibling are written in one transaction,
//     committed before "Associação efetuada", with one audit line each.
#include <QString>
#include <QStringList>

#include "core/scope.h"

namespace uxa::utilities {

// The student number a box's text stands for ("00000" for an empty box).
QString siblingNumber(const QString& text);

// "ALUNO NÃO CADASTRADO NO ANO LETIVO"
QString notEnrolledText();
// "ALUNO PRINCIPAL  NÃO CADASTRADO NO ANO LETIVO"
QString principalNotEnrolledMessage();
// "Associação efetuada"
QString associatedMessage();

// The name shown beside a box: the register's name of the pupil when
// enrolled in the scope's year, else notEnrolledText().
bool nameOfEnrolled(const uxa::core::Scope& scope, const QString& boxText, QString* shown, QString* error = nullptr);

struct AssociationResult {
  bool ok = false;
  QString message;
  QString error;
};

// Associates the siblings typed in `siblingTexts` (up to four boxes) to the
// principal typed in `principalText`.
AssociationResult associateSiblings(const uxa::core::Scope& scope, const QString& principalText,
                                    const QStringList& siblingTexts);

}  // namespace uxa::utilities

#pragma once
// The lists the grade screens choose from, read without any widget: the
// séries of the unit that take grades, the turmas of a série, the subjects of
// a class's curriculum grid and of the unit.
//
// Every query is bound to the scope's unit (and year where the table has
// one); the subjects of a class are joined to the subject register of the
// same unit, so another unit's rows never show.
#include <QList>
#include <QString>
#include <QStringList>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

// A subject as the selection boxes offer it.
struct SubjectItem {
  QString code;  // "001"
  QString name;
  // "001 - MATEMÁTICA"
  QString label() const { return code + QStringLiteral(" - ") + name; }
};

// The turmas of a série of the unit (UXADSES), in letter order.
bool readTurmas(const uxa::core::Scope& scope, const QString& serie, QStringList* turmas, QString* error = nullptr);
// The subjects of a class's curriculum grid (UXADGRD with UXADMAT of the same
// unit), in code order, each once.
bool readClassSubjects(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey,
                       QList<SubjectItem>* subjects, QString* error = nullptr);
// Every subject of the unit (UXADMAT), in code order.
bool readUnitSubjects(const uxa::core::Scope& scope, QList<SubjectItem>* subjects, QString* error = nullptr);
// Whether the class's grid holds the subject.
bool gridHasSubject(const uxa::core::Scope& scope, const uxa::core::ClassKey& classKey, const QString& subject,
                    bool* has, QString* error = nullptr);
// "Disciplina não consta na grade "
QString notInGridMessage();

}  // namespace uxa::academic

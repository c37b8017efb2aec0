#pragma once
// The plain-text report card of one pupil shown in the preview, from the
// student register. The card itself (read and text pages) is in
// core/admin/reportcard.h, without widgets.
#include <QString>

#include "core/scope.h"

class QWidget;

namespace uxa::core {

// Shows the report card in the preview ("Salvar PDF" proposes
// "boletim-consulta-<série>-<turma>.pdf"). Nothing (and false) when the
// student has no grade in a subject of the class's grid. With his student
// number `rgm`, only his rows of the position.
bool imprimeBoletim(const Scope& scope, const QString& serie, const QString& turma, const QString& chamada,
                    const QString& nome, QWidget* parent = nullptr, const QString& rgm = QString());

}  // namespace uxa::core

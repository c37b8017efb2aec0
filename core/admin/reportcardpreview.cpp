/*
 * Reads the card's rows and shows any read error as a message. With no rows it returns false and
 * opens nothing. Otherwise it wraps boletimDocument in a text Printable named for the class and
 * opens it in the preview.
 */
#include "core/admin/reportcardpreview.h"

#include "core/admin/reportcard.h"
#include "core/print/show.h"
#include "platform/db/errors.h"
#include "platform/messages/messages.h"

namespace uxa::core {

bool imprimeBoletim(const Scope& scope, const QString& serie, const QString& turma, const QString& chamada,
                    const QString& nome, QWidget* parent, const QString& rgm) {
  QList<BoletimRow> rows;
  QString error;
  if (!readBoletimRows(scope, serie, turma, chamada, &rows, &error, rgm)) {
    showError(uxa::db::errorMessage(QString(), error));
    return false;
  }
  if (rows.isEmpty()) return false;
  print::Printable doc = print::Printable::text(boletimDocument(scope.year, serie, turma, chamada, nome, rows));
  doc.setDocumentName(QStringLiteral("boletim-consulta")).setClassOf(serie, turma);
  return print::showDocument(doc, print::ShowMode::Preview, parent);
}

}  // namespace uxa::core

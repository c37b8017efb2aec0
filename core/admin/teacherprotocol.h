#pragma once
// The protocol of the teachers' grade submissions of a bimester (UXADPROT):
// read and printed without a window, for the teachers' screen and the
// document table alike.
#include <QDate>
#include <QList>
#include <QSqlDatabase>
#include <QString>

#include "core/scope.h"
#include "platform/textprint/textdocument.h"

namespace uxa::core {

// One submission of the protocol list.
struct ProtocolRow {
  QString materia;    // MATDESMAT
  QString professor;  // PRONOMPRO
  QString serie;      // PROTNUMSER
  QString turma;      // PROTTIPTUR
  QDate data;         // PROTDATREG
};

// The submissions of a unit, school year and bimester, in subject-code order.
// False with the database's text on failure.
bool readProtocol(QSqlDatabase db, const QString& unit, const QString& year, const QString& bimester,
                  QList<ProtocolRow>* rows, QString* error = nullptr);

// The same for the scope's unit and year.
bool readProtocol(const Scope& scope, const QString& bimester, QList<ProtocolRow>* rows, QString* error = nullptr);

// The printed protocol list: the heading on lines 1 to 6 (the date only on
// the first page), one submission per line from line 7 to line 58, a new page
// only when another submission follows line 58.
textprint::TextDocument protocolDocument(const QString& year, const QString& bimester, const QDate& today,
                                         const QList<ProtocolRow>& rows);

// "Não há protocolos no Bimestre."
QString noProtocolMessage();

}  // namespace uxa::core

#pragma once
// The missing-documents notice: one A4 page per pupil with two copies of the
// notice to the parents and a tear-off acknowledgement.
//
// Options (the list window's page of documents): "fichaMatricula",
// "declaracaoTransferencia", "certidaoNascimento", "certidaoCasamento",
// "rg", "tituloEleitor", "certificadoFundamental", "certificadoMedio",
// "rgEscolar", "fotos" (ticked: the line prints); "historicoFundamental" and
// "historicoMedio" 0 "Nenhum", 1 "Xerox", 2 "Original"; "comunicado" (the
// notice number, "1"); "entrega" (the delivery deadline).
#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "core/print/printable.h"
#include "lists/listrows.h"

namespace uxa::lists {

struct NoticeTexts {
  QString comunicado;  // "COMUNICADO Nº 1"
  QString nome;
  QStringList documentos;
  QString entrega;     // deadline + " na Secretaria da Escola."
  QString data;        // "São Paulo, 1 de dezembro de 2026"
  QString curso;
  QString serie;       // "Série: 1ª"
  QString turma;       // "Turma: A"
  QString numero;      // "Número: 03"
};

// The texts of one pupil's notice. The pupil's own notice number, deadline
// and transcripts owed (where the enrolment holds them) come before the
// window's; a transcript line prints only when it is owed and the window
// says "Xerox" or "Original".
NoticeTexts noticeTexts(const DocumentRequest& pupil, const QVariantMap& options, const QString& city,
                        const QDate& today);

core::print::Printable missingDocuments(const ListRows& rows, const QDate& printDate);  // 56

}  // namespace uxa::lists

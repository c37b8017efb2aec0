/*
 * Prints the missing-documents notice, one A4 page per requested pupil. noticeTexts turns one
 * DocumentRequest and the window's options into the finished wording of one notice.
 * missingDocuments builds every notice first and keeps them in a NoticeReport. Its master row
 * source holds only each notice's index. Before each page prints, a band hook reads that index and
 * fills the page's two copies and its tear-off from the matching notice.
 */
#include "lists/notice.h"

#include "core/school/calendar.h"
#include "core/textroutines.h"
#include "platform/report/report.h"

namespace uxa::lists {

using namespace uxa::report;
using uxa::core::print::Printable;

namespace {

// Whether a transcript is owed: the pupil's column as a whole number, or the
// window's choice when the column is missing or holds no number.
int owed(bool hasColumn, const QString& column, int choice) {
  // A number is owed only when the enrolment table has the column and the column parses: " 2 "
  // gives 2, while "x" or a missing column gives the window's choice.
  bool ok = false;
  const int value = column.trimmed().toInt(&ok);
  return hasColumn && ok ? value : choice;
}

QString transcriptLine(int owedValue, int choice, const char* course) {
  // The pupil's column decides whether the line prints, and the window's choice decides its
  // wording: column "1" with choice 2 prints "(original)", while column "0" prints nothing even
  // with choice 1.
  if (owedValue == 0) return QString();
  if (choice == 1) return QStringLiteral("Histórico Escolar do %1 (xerox)").arg(QString::fromUtf8(course));
  if (choice == 2) return QStringLiteral("Histórico Escolar do %1 (original)").arg(QString::fromUtf8(course));
  // A choice other than 1 or 2 prints no transcript line.
  return QString();
}

}  // namespace

NoticeTexts noticeTexts(const DocumentRequest& p, const QVariantMap& o, const QString& city, const QDate& today) {
  // An absent option converts to false, so an unticked or never-set document is left off.
  auto ticked = [&](const char* key) { return o.value(QLatin1String(key)).toBool(); };
  NoticeTexts t;
  // The typed number is used only when the enrolment holds no non-blank number of its own; absent,
  // it is "1".
  const QString typedNumber = o.value(QStringLiteral("comunicado"), QStringLiteral("1")).toString();
  t.comunicado = QStringLiteral("COMUNICADO Nº ") +
                 (p.hasChecklist && !p.comunicado.trimmed().isEmpty() ? p.comunicado : typedNumber);
  t.nome = p.nome;
  // Both options read 0 when absent, so transcripts are left out unless the window or the pupil's
  // column asks for them.
  const int ef = o.value(QStringLiteral("historicoFundamental")).toInt();
  const int em = o.value(QStringLiteral("historicoMedio")).toInt();
  const QString fundamental = transcriptLine(owed(p.hasChecklist, p.historicoFundamental, ef), ef, "Ensino Fundamental");
  const QString medio = transcriptLine(owed(p.hasChecklist, p.historicoMedio, em), em, "Ensino Médio");
  // The order here is the printed order; entries with a null key are the transcript lines, printed
  // whenever their text is not empty.
  const struct {
    const char* key;
    QString text;
  } lines[] = {
      {"fichaMatricula", QStringLiteral("Ficha de Matrícula")},
      {"declaracaoTransferencia", QStringLiteral("Declaração de Transferência")},
      {"certidaoNascimento", QStringLiteral("Certidão de Nascimento (xerox)")},
      {"certidaoCasamento", QStringLiteral("Certidão de Casamento (xerox)")},
      {"rg", QStringLiteral("Carteira de Identidade (R.G.) (xerox)")},
      {"tituloEleitor", QStringLiteral("Título Eleitoral (xerox)")},
      {nullptr, fundamental},
      {nullptr, medio},
      {"certificadoFundamental", QStringLiteral("Certificado de Conclusão do Ensino Fundamental (xerox)")},
      {"certificadoMedio", QStringLiteral("Certificado de Conclusão do Ensino Médio (xerox)")},
      {"rgEscolar", QStringLiteral("R.G. Escolar (xerox)")},
      {"fotos", QStringLiteral("3 fotos 3x4 (com nome completo e série em curso)")},
  };
  for (const auto& l : lines)
    if (l.key ? ticked(l.key) : !l.text.isEmpty()) t.documentos << l.text;
  // The deadline follows the same rule as the notice number; with no typed date the line starts
  // with " na Secretaria".
  const QString deadline = p.hasChecklist && !p.entrega.trimmed().isEmpty() ? p.entrega
                                                                          : o.value(QStringLiteral("entrega")).toString();
  t.entrega = deadline + QStringLiteral(" na Secretaria da Escola.");
  t.data = uxa::core::placeLine(city, today, uxa::core::LetterCase::Lower);
  t.curso = uxa::core::nomeCurso(p.serie);
  // Only the série's first character is printed, so a série starting with "3" reads "Série: 3ª".
  t.serie = QStringLiteral("Série: ") + p.serie.left(1) + QStringLiteral("ª");
  t.turma = QStringLiteral("Turma: ") + p.turma;
  t.numero = QStringLiteral("Número: ") + p.chamada;
  return t;
}

namespace {

// The report's master points at pupils, and the band hook reads notices, so all three must live
// together in one object.
struct NoticeReport {
  QList<NoticeTexts> notices;
  VectorRowSource pupils{{QStringLiteral("N")}};
  Report report;
};

// One copy of the notice from `top`, its elements named with `suffix`.
QList<Label*> addCopy(Band* band, double top, const QString& suffix, const QString& school) {
  auto label = [&](const char* name, const QRectF& r, const QString& text = QString()) {
    return band->addLabel(QLatin1String(name) + suffix, r.translated(0, top), text);
  };
  Label* title = label("QRTitulo", QRectF(0, 0, 190, 6), school);
  title->setBold(true);
  title->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
  QList<Label*> l;
  l << label("QRComunicado", QRectF(0, 7, 120, 5));
  label("QRSenhores", QRectF(0, 13, 100, 5), QStringLiteral("Senhores Pais:"));
  l << label("QRNome", QRectF(0, 19, 140, 5));
  label("QRDebito", QRectF(0, 25, 140, 10),
        QStringLiteral("está em débito com a Secretaria do Colégio com o(s) seguinte(s) documento(s) assinalado(s):"))
      ->setWordWrap(true);
  // The memo is not made through the lambda, so the copy's offset is added by hand.
  Memo* docs = band->addMemo(QStringLiteral("QRDocumentos") + suffix, QRectF(5, top + 35, 135, 50));
  docs->setFontSize(9);
  label("QRAinda", QRectF(0, 86, 190, 5),
        QStringLiteral("Comunico, ainda, que o(a) Aluno(a) deverá entregar o(s) documento(s) solicitado(s), até o dia"));
  l << label("QREntrega", QRectF(0, 91, 190, 5));
  l << label("QRDataLinha", QRectF(0, 98, 100, 5));
  label("QRSecretaria", QRectF(120, 103, 60, 5), QStringLiteral("Secretaria"));
  l << label("QRCurso", QRectF(145, 13, 45, 5)) << label("QRSerie", QRectF(145, 19, 45, 5))
    << label("QRTurma", QRectF(145, 25, 45, 5)) << label("QRNumero", QRectF(145, 31, 45, 5));
  return l;
}

}  // namespace

Printable missingDocuments(const ListRows& rows, const QDate& printDate) {
  auto run = std::make_shared<NoticeReport>();
  for (const DocumentRequest& r : rows.requests) {
    run->notices << noticeTexts(r, rows.options, rows.city, printDate);
    // Each row's N is the index of the notice just appended.
    run->pupils.addRow(QVariantList{run->notices.size() - 1});
  }
  Report& report = run->report;
  report.setObjectName(QStringLiteral("QR_DOC"));
  report.setPage(PageSetup::a4());
  report.setMaster(&run->pupils);
  report.setPrintTime(QDateTime(printDate, QTime(0, 0)));
  QFont font = report.font();
  font.setPointSizeF(9);
  report.setFont(font);
  // A detail band 277 high with a forced new page gives each pupil a page of their own; the second
  // copy starts at 112, above the cut at 224.
  Band* page = report.addBand(BandType::Detail, QStringLiteral("QRBand1"), 277);
  page->setForceNewPage(true);
  const QList<Label*> first = addCopy(page, 0, QStringLiteral("1"), rows.school);
  const QList<Label*> second = addCopy(page, 112, QStringLiteral("2"), rows.school);
  // The tear-off.
  page->addLine(QStringLiteral("QRCorte"), QPointF(0, 224), QPointF(190, 224), 0.2);
  Label* tearName = page->addLabel(QStringLiteral("QRNomeCanhoto"), QRectF(0, 228, 120, 5));
  Label* tearLine = page->addLabel(QStringLiteral("QRClasseCanhoto"), QRectF(0, 234, 190, 5));
  page->addLabel(QStringLiteral("QRCiente"), QRectF(0, 241, 40, 5), QStringLiteral("Ciente."));
  page->addLabel(QStringLiteral("QRAssinaturaLinha"), QRectF(60, 252, 120, 5),
                 QStringLiteral("______________________________________________"));
  page->addLabel(QStringLiteral("QRAssinatura"), QRectF(70, 257, 120, 5), QStringLiteral("Assinatura do Pai, Responsável ou Aluno"));
  page->addLabel(QStringLiteral("QRDataCanhoto"), QRectF(0, 257, 60, 5), QStringLiteral("______ / ______ / ______"));
  NoticeReport* self = run.get();
  // The hook keeps a raw pointer; it stays valid because the returned report shares ownership of
  // the whole NoticeReport.
  page->setBeforePrint([self, first, second, tearName, tearLine](BandEvent& e) {
    const NoticeTexts& t = self->notices.at(self->pupils.value(QStringLiteral("N")).toInt());
    for (const QList<Label*>& copy : {first, second}) {
      const QStringList texts = {t.comunicado, QStringLiteral("Comunico que ") + t.nome, t.entrega, t.data,
                                 QStringLiteral("Curso: ") + t.curso, t.serie, t.turma, t.numero};
      // The two lists are paired by index, and the loop stops at the shorter one.
      for (int i = 0; i < copy.size() && i < texts.size(); ++i) copy[i]->setText(texts[i]);
    }
    // The memos are found by name because addCopy returns only labels.
    for (const char* n : {"QRDocumentos1", "QRDocumentos2"})
      if (Memo* m = e.band.findChild<Memo*>(QLatin1String(n))) m->setLines(t.documentos);
    tearName->setText(t.nome);
    tearLine->setText(QStringLiteral("Curso: %1    %2    %3    %4").arg(t.curso, t.serie, t.turma, t.numero));
  });
  run->pupils.moveTo(0);
  // The aliasing constructor makes the Report pointer keep run alive, so the notices and the row
  // source last as long as the document.
  Printable doc = Printable::banded(std::shared_ptr<Report>(run, &run->report));
  doc.setTitle(QStringLiteral("Solicitação de Documentos")).setPreviewName(QStringLiteral("QR_DOC"));
  return doc;
}

}  // namespace uxa::lists

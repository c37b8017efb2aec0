/*
 * Adds three entries to the document table. Each entry pairs a reader, which fills a plain struct
 * from the scope, selection and options, with a renderer that turns that struct into printable
 * text. The report-card reader finds the pupil in the class roster by roll number before it reads
 * the grades. The protocol reader takes the selection's bimester, and the run-log reader passes a
 * user and a date range straight through.
 */
#include "core/admin/documents.h"

#include "core/admin/reportcard.h"
#include "core/admin/runlogstore.h"
#include "core/admin/teacherprotocol.h"
#include "core/roster/roster.h"

namespace uxa::core {

namespace {

// The card prints the pupil's name and class position beside the grades.
struct TextCard {
  QString year, serie, turma, chamada, name;
  QList<BoletimRow> rows;
};

bool readTextCard(const Scope& scope, const print::Selection& selection, const print::DocumentOptions& options,
                  TextCard* card, QString* error) {
  card->year = scope.year;
  card->serie = selection.serie;
  card->turma = selection.turma;
  card->chamada = options.value(QStringLiteral("chamada")).toString();
  // The roster is read for the whole class, using a copy of the selection narrowed to Turma, so
  // the pupil can be found among classmates by roll number.
  print::Selection classOf = selection;
  classOf.choice = print::Choice::Turma;
  uxa::roster::RosterQuery query;
  query.selection = classOf;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readRoster(scope, query, &pupils, error)) return false;
  QString rgm;
  // The roll number is compared as text, so "2" does not match "02". If several pupils share a
  // number, the loop keeps overwriting the name and rgm, so the last one in roster order wins.
  for (const uxa::roster::RosterPupil& p : pupils)
    if (p.chamada == card->chamada) {
      card->name = p.nome;
      rgm = p.rgm;
    }
  // An empty name means no pupil matched, or the match has no name. The card is refused with a
  // message naming the roll number, for example "Nenhum aluno no número de chamada 02.".
  if (card->name.isEmpty()) {
    if (error) *error = QStringLiteral("Nenhum aluno no número de chamada %1.").arg(card->chamada);
    return false;
  }
  // The matched pupil's rgm goes to the grade reader last, after the série, turma and roll number.
  return readBoletimRows(scope, card->serie, card->turma, card->chamada, &card->rows, error, rgm);
}

struct Protocol {
  QString year, bimester;
  QList<ProtocolRow> rows;
};

}  // namespace

void registerAdminDocuments(print::DocumentTable& table) {
  table.add(print::makeDocument<TextCard>(
      QStringLiteral("boletim-consulta"), QStringLiteral("Boletim (consulta)"), readTextCard,
      [](const TextCard& c, const QDate&) {
        return print::Printable::text(boletimDocument(c.year, c.serie, c.turma, c.chamada, c.name, c.rows));
      }));
  table.add(print::makeDocument<Protocol>(
      QStringLiteral("protocolo-professores"), QStringLiteral("Protocolo dos professores"),
      [](const Scope& scope, const print::Selection& selection, const print::DocumentOptions&, Protocol* p,
         QString* error) {
        p->year = scope.year;
        p->bimester = selection.bimestre;
        return readProtocol(scope, p->bimester, &p->rows, error);
      },
      [](const Protocol& p, const QDate& printDate) {
        return print::Printable::text(protocolDocument(p.year, p.bimester, printDate, p.rows));
      }));
  table.add(print::makeDocument<QStringList>(
      QStringLiteral("log-execucao"), QStringLiteral("Log de execução"),
      [](const Scope& scope, const print::Selection&, const print::DocumentOptions& options, QStringList* lines,
         QString* error) {
        return runLogLines(scope, options.value(QStringLiteral("usuario")).toString(),
                           options.value(QStringLiteral("de")).toDate(),
                           options.value(QStringLiteral("ate")).toDate(), lines, error);
      },
      [](const QStringList& lines, const QDate&) { return print::Printable::text(runLogDocument(lines)); }));
}

}  // namespace uxa::core

/*
 * Builds the report-card entries of the document table. Each helper hands makeDocument a rows
 * type, a key, a caption, a reader and a builder. The reader fills the rows from the scope,
 * selection and options, and the builder turns the filled rows and the print date into a
 * Printable. A reader refuses by returning false with a message in error, and several refuse an
 * empty selection through pupilsOf. registerReportCardDocuments adds the thirteen entries in one
 * fixed order.
 */
#include "reportcards/documents.h"

#include "core/print/builders.h"
#include "core/school/unit.h"
#include "reportcards/chartcardparts.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/councilsheet.h"
#include "reportcards/doublecard.h"
#include "reportcards/horizontalcard.h"
#include "reportcards/individualrecord.h"
#include "reportcards/matrixcard.h"
#include "reportcards/tavrorecord.h"
#include "reportcards/transferrecord.h"
#include "reportcards/ujocard.h"
#include "reportcards/ujorecord.h"
#include "reportcards/verticalcard.h"

namespace uxa::reportcards {

namespace print = uxa::core::print;
using uxa::core::Scope;
using print::DocumentOptions;
using print::Selection;

namespace {

// A missing option reads as an empty observation; councilOf likewise reads false for a missing
// "conselho".
QString observationOf(const DocumentOptions& options) { return options.value(QStringLiteral("observacao")).toString(); }
bool councilOf(const DocumentOptions& options) { return options.value(QStringLiteral("conselho")).toBool(); }

// The bimester box as the chart cards read it: a choice that is none reads 1.
int bimesterOf(const Selection& selection) {
  // bimesterChoice returns 0 for no bimester, and that 0 is read as bimester 1.
  const int b = bimesterChoice(selection.bimestre);
  return b == 0 ? 1 : b;
}

// The pupils of the selection, less the enrolment types the document's form
// leaves out; nobody is a refusal, as on the form.
bool pupilsOf(const Scope& scope, const Selection& selection, const QStringList& excluded,
              QList<uxa::roster::RosterPupil>* pupils, QString* error) {
  uxa::roster::RosterQuery query;
  query.selection = selection;
  query.excludedTypes = excluded;
  // The roster's own failure passes its error through unchanged.
  if (!uxa::roster::readRoster(scope, query, pupils, error)) return false;
  if (pupils->isEmpty()) {
    // A roster read that finds nobody becomes a refusal. The message is written only when an error
    // pointer was given.
    if (error) *error = QStringLiteral("Nenhum aluno selecionado.");
    return false;
  }
  return true;
}

struct HorizontalRows {
  print::SchoolHeading school;
  QString bimestre;
  HorizontalRun run;
};

struct VerticalRows {
  print::SchoolHeading school;
  VerticalRun run;
};

struct DoubleRows {
  DoubleCardRun run;
  DoubleCardHeading heading;
};

struct MatrixRows {
  MatrixCardRun run;
  MatrixCardHeading heading;
};

// The cards are shared, so the builder passes the same object the reader filled on to the
// document.
struct UjoCardRows {
  std::shared_ptr<const UjoCards> cards;
  QString observation;
};

struct ClassAverageRows {
  std::shared_ptr<const ClassAverageCards> cards;
  QString observation;
};

struct RecordRows {
  RecordRun run;
  RecordRules rules;
  QString observation;
};

struct UjoRecordRows {
  QList<UjoRecord> records;
  QString schoolName;
  QString city;
};

struct TransferRows {
  QList<TransferRecord> records;
  TransferLayout layout = TransferLayout::Standard;
  QString observation;
  QString schoolName;
};

print::DocumentEntry basicCard(bool horizontal) {
  // Both basic cards leave out enrolment type "A".
  const QStringList excluded{QStringLiteral("A")};
  if (horizontal)
    return print::makeDocument<HorizontalRows>(
        QStringLiteral("boletim-horizontal"), QStringLiteral("Boletim horizontal"),
        [excluded](const Scope& scope, const Selection& selection, const DocumentOptions&, HorizontalRows* rows,
                   QString* error) {
          QList<uxa::roster::RosterPupil> pupils;
          // The heading and bimester are set before any read, so they are filled even when the
          // read refuses.
          rows->school = print::SchoolHeading::of(scope);
          rows->bimestre = selection.bimestre;
          // The && stops at the first failure: cards are read only after pupilsOf found pupils.
          return pupilsOf(scope, selection, excluded, &pupils, error) &&
                 readHorizontalCards(scope, selection, pupils, &rows->run, error);
        },
        [](const HorizontalRows& rows, const QDate& printDate) {
          return horizontalCardDocument(rows.run.cards, rows.school, rows.bimestre, printDate);
        });
  return print::makeDocument<VerticalRows>(
      QStringLiteral("boletim-vertical"), QStringLiteral("Boletim vertical"),
      [excluded](const Scope& scope, const Selection& selection, const DocumentOptions&, VerticalRows* rows,
                 QString* error) {
        QList<uxa::roster::RosterPupil> pupils;
        rows->school = print::SchoolHeading::of(scope);
        return pupilsOf(scope, selection, excluded, &pupils, error) &&
               readVerticalCards(scope, pupils, &rows->run, error);
      },
      [](const VerticalRows& rows, const QDate& printDate) {
        // The letterhead comes from the vertical run the reader filled.
        return verticalCardDocument(rows.run.cards, rows.school, printDate, rows.run.letterhead);
      });
}

print::DocumentEntry doubleCard() {
  return print::makeDocument<DoubleRows>(
      QStringLiteral("boletim-duplo"), QStringLiteral("Boletim duplo"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, DoubleRows* rows,
         QString* error) {
        QList<uxa::roster::RosterPupil> pupils;
        rows->heading.school = print::SchoolHeading::of(scope);
        rows->heading.year = scope.year;
        rows->heading.bimestre = selection.bimestre;
        rows->heading.observation = observationOf(options);
        // The double card leaves out enrolment types "T" and "A".
        return pupilsOf(scope, selection, {QStringLiteral("T"), QStringLiteral("A")}, &pupils, error) &&
               doubleCardsOf(scope, pupils, selection.bimestre, &rows->run, error);
      },
      [](const DoubleRows& rows, const QDate& printDate) {
        return doubleCardDocument(rows.run, rows.heading, printDate);
      });
}

print::DocumentEntry matrixCard() {
  return print::makeDocument<MatrixRows>(
      QStringLiteral("boletim-matricial"), QStringLiteral("Boletim matricial"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, MatrixRows* rows,
         QString* error) {
        QList<uxa::roster::RosterPupil> pupils;
        // Filled in field order: unit name, year, bimester, the "conselho" flag and the
        // observation. This card excludes no enrolment types.
        rows->heading = {scope.unitName, scope.year, selection.bimestre, councilOf(options), observationOf(options)};
        return pupilsOf(scope, selection, {}, &pupils, error) && matrixCardsOf(scope, pupils, &rows->run, error);
      },
      [](const MatrixRows& rows, const QDate&) {
        // This card prints as text pages, and the print date is not used.
        return print::Printable::text(matrixCardPages(rows.run, rows.heading));
      });
}

print::DocumentEntry ujoCard() {
  return print::makeDocument<UjoCardRows>(
      QStringLiteral("boletim-ujo"), QStringLiteral("Boletim com gráfico"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, UjoCardRows* rows,
         QString* error) {
        UjoCardOptions o;
        o.year = scope.year;
        o.bimester = bimesterOf(selection);
        // model7 is true only when the scope's model is 7.
        o.model7 = scope.model == 7;
        o.council = councilOf(options);
        auto cards = std::make_shared<UjoCards>();
        rows->cards = cards;
        rows->observation = observationOf(options);
        // The selection is read by readUjoCards itself, so this reader does not run pupilsOf's
        // empty check.
        return readUjoCards(scope, selection, o, cards.get(), error);
      },
      [](const UjoCardRows& rows, const QDate& printDate) {
        return ujoCardDocument(rows.cards, rows.observation, printDate);
      });
}

print::DocumentEntry classAverageCard() {
  return print::makeDocument<ClassAverageRows>(
      QStringLiteral("boletim-media-classe"), QStringLiteral("Boletim c/média por turma"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, ClassAverageRows* rows,
         QString* error) {
        ClassAverageOptions o;
        o.year = scope.year;
        // Bimester 1 is used when the box holds no bimester, as on the chart cards.
        o.bimester = bimesterOf(selection);
        auto cards = std::make_shared<ClassAverageCards>();
        rows->cards = cards;
        rows->observation = observationOf(options);
        // As with the chart card, the selection goes straight to the reader, without pupilsOf.
        return readClassAverageCards(scope, selection, o, cards.get(), error);
      },
      [](const ClassAverageRows& rows, const QDate& printDate) {
        return classAverageCardDocument(rows.cards, rows.observation, printDate);
      });
}

print::DocumentEntry individualRecord(RecordLayout layout) {
  const bool tavro = layout == RecordLayout::Tavro;
  return print::makeDocument<RecordRows>(
      tavro ? QStringLiteral("ficha-individual-tavro") : QStringLiteral("ficha-individual"),
      tavro ? QStringLiteral("Ficha individual (modelo 6)") : QStringLiteral("Ficha individual"),
      [layout](const Scope& scope, const Selection& selection, const DocumentOptions& options, RecordRows* rows,
               QString* error) {
        rows->rules.layout = layout;
        // A blank or non-numeric box gives 0 from toInt, and that 0 becomes bimester 1.
        // bimesterChoice is not used here.
        const int bimestre = selection.bimestre.trimmed().toInt();
        rows->rules.bimestre = bimestre == 0 ? 1 : bimestre;
        rows->rules.year = scope.year;
        // The title year falls back to the scope's year when "anoTitulo" is not given.
        rows->rules.titleYear = options.value(QStringLiteral("anoTitulo"), scope.year).toString();
        rows->observation = observationOf(options);
        if (!readIndividualRecords(scope, selection, layout, &rows->run, error)) return false;
        // A run without pages is refused with the same message as an empty selection.
        if (rows->run.pages.isEmpty()) {
          if (error) *error = QStringLiteral("Nenhum aluno selecionado.");
          return false;
        }
        return true;
      },
      [tavro](const RecordRows& rows, const QDate& printDate) {
        // The date line is built from the school's city, the print date and the record year, and
        // goes to whichever builder the layout picks.
        const QString dateLine = recordDateLine(rows.run.school.cidade, printDate, rows.rules.year);
        return tavro ? tavroRecordDocument(rows.run, rows.rules, rows.observation, dateLine, printDate)
                     : individualRecordDocument(rows.run, rows.rules, rows.observation, dateLine, printDate);
      });
}

print::DocumentEntry ujoRecord() {
  return print::makeDocument<UjoRecordRows>(
      QStringLiteral("ficha-individual-ujo"), QStringLiteral("Ficha individual (Ujo)"),
      [](const Scope& scope, const Selection& selection, const DocumentOptions& options, UjoRecordRows* rows,
         QString* error) {
        UjoOptions o;
        // The box number is the plain toInt of the bimester text, so a blank box passes 0
        // unchanged.
        o.box = selection.bimestre.trimmed().toInt();
        o.council = councilOf(options);
        o.partial = options.value(QStringLiteral("parcial")).toBool();
        rows->schoolName = scope.unitName;
        rows->city = uxa::core::unitCity(scope);
        // The school name and city are set before the read, whether or not it succeeds.
        return readUjoRecords(scope, selection, o, &rows->records, error);
      },
      [](const UjoRecordRows& rows, const QDate& printDate) {
        return ujoRecordDocument(rows.records, rows.schoolName, rows.city, printDate);
      });
}

print::DocumentEntry transferRecord(TransferLayout layout) {
  const bool ujo = layout == TransferLayout::Ujo;
  return print::makeDocument<TransferRows>(
      ujo ? QStringLiteral("ficha-transferencia-ujo") : QStringLiteral("ficha-transferencia"),
      ujo ? QStringLiteral("Ficha de transferência (Ujo)") : QStringLiteral("Ficha de transferência"),
      [layout](const Scope& scope, const Selection& selection, const DocumentOptions& options, TransferRows* rows,
               QString* error) {
        rows->layout = layout;
        rows->observation = observationOf(options);
        rows->schoolName = scope.unitName;
        // The bimester goes in as an integer, 0 when the text is blank or not a number.
        return readTransferRecords(scope, selection, selection.bimestre.trimmed().toInt(), layout, &rows->records,
                                   error);
      },
      [](const TransferRows& rows, const QDate& printDate) {
        return transferRecordDocument(rows.records, rows.layout, rows.observation, rows.schoolName, printDate);
      });
}

print::DocumentEntry council(CouncilLayout layout) {
  const bool sheet = layout == CouncilLayout::Sheet;
  return print::makeDocument<CouncilRows>(
      sheet ? QStringLiteral("conselho-ficha") : QStringLiteral("conselho-registro"),
      sheet ? QStringLiteral("Ficha do conselho de classe") : QStringLiteral("Registro do conselho de classe"),
      [layout](const Scope& scope, const Selection& selection, const DocumentOptions&, CouncilRows* rows,
               QString* error) {
        uxa::roster::RosterQuery query;
        query.selection = selection;
        // The exclusions follow the form's filter: type "T" for Sheet and none for Record.
        query.excludedTypes = councilStudentFilter(layout).excludedTypes;
        QList<uxa::roster::RosterPupil> pupils;
        // An empty roster is not refused here. readCouncilRows then returns rows with no pupils,
        // and the document has nothing to print.
        return uxa::roster::readRoster(scope, query, &pupils, error) &&
               readCouncilRows(scope, layout, pupils, rows, error);
      },
      [](const CouncilRows& rows, const QDate& printDate) { return councilDocument(rows, printDate); });
}

}  // namespace

void registerReportCardDocuments(print::DocumentTable& table) {
  // Each entry is copied out of the list and then moved into the table, so the table's order
  // follows this list.
  for (print::DocumentEntry entry :
       {basicCard(true), basicCard(false), doubleCard(), matrixCard(), ujoCard(), classAverageCard(),
        individualRecord(RecordLayout::Default), individualRecord(RecordLayout::Tavro), ujoRecord(),
        transferRecord(TransferLayout::Standard), transferRecord(TransferLayout::Ujo),
        council(CouncilLayout::Sheet), council(CouncilLayout::Record)})
    table.add(std::move(entry));
}

}  // namespace uxa::reportcards

// Golden pages: every document of the table is rendered on the small demo
// school with a fixed print date and its page dump compared with
// tests/golden/<document>.txt. After a deliberate change to a document, run
// this test with UXA_UPDATE_GOLDEN=1 to rewrite the files, and review their
// diff in the commit. Page 1 of each document is also written to
// <build>/pages/<document>.png to look at.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <functional>
#include <memory>

#include "academic/occurrenceprint.h"
#include "academic/recoverylist.h"
#include "core/admin/reportcard.h"
#include "core/admin/runlog.h"
#include "core/admin/teachers.h"
#include "core/print/printable.h"
#include "core/scope.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "registers/occurrencereport.h"
#include "reportcards/individualrecord.h"
#include "reportcards/tavrorecord.h"
#include "reportcards/transferrecord.h"
#include "reportcards/ujorecord.h"
#include "reportcards/doublecard.h"
#include "reportcards/matrixcard.h"
#include "reportcards/horizontalcard.h"
#include "reportcards/verticalcard.h"
#include "reportcards/classaveragecard.h"
#include "reportcards/ujocard.h"
#include "reportcards/councilsheet.h"
#include "tests/support/testdatabase.h"
#include "tools/demo/demo.h"

namespace {

// Documents print the day they are made: every golden page is made on this one.
const QDate kPrintDate(2026, 12, 1);

// The demo school's unit 01 in a school year.
uxa::core::Scope demoScope(QSqlDatabase db, const QString& year) {
  uxa::core::Scope scope;
  scope.connectionName = db.connectionName();
  scope.unit = QStringLiteral("01");
  scope.unitName = QStringLiteral("ESCOLA MODELO");
  scope.year = year;
  scope.user = QStringLiteral("ADMINISTRADOR");
  return scope;
}

// A document built for the golden pages; what it reads is kept with it.
struct Built {
  uxa::core::print::Printable doc;
  QString error;
  std::shared_ptr<uxa::db::RowSet> rows;
};

Built failed(const QString& error) { return {{}, error, nullptr}; }

Built occurrenceTypes(QSqlDatabase db) {
  auto rows = std::make_shared<uxa::db::RowSet>();
  QString error;
  if (!uxa::registers::readOccurrenceTypes(demoScope(db, QStringLiteral("2026")), rows.get(), &error))
    return failed(error);
  return {uxa::registers::occurrenceTypesDocument(*rows, kPrintDate), QString(), rows};
}

// The report card of the student at a class position of unit 01.
Built reportCard(QSqlDatabase db, const QString& year, const QString& serie, const QString& turma,
                 const QString& chamada) {
  QString name, error;
  if (!uxa::db::forEachRow(
          db,
          QStringLiteral("SELECT A.ALUNOMALU FROM UXADHIS H "
                         "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                         "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND H.HISNUMSER = ? AND H.HISTIPTUR = ? "
                         "AND H.HISNUMCHA = ?"),
          {QStringLiteral("01"), year, serie, turma, chamada},
          [&](const uxa::db::RowReader& r) { name = r.text(0); }, &error))
    return failed(error);
  if (name.isEmpty()) return failed(QStringLiteral("no student at that class position"));
  QList<uxa::core::BoletimRow> rows;
  if (!uxa::core::readBoletimRows(demoScope(db, year), serie, turma, chamada, &rows, &error)) return failed(error);
  return {uxa::core::print::Printable::text(uxa::core::boletimDocument(year, serie, turma, chamada, name, rows)),
          QString(), nullptr};
}

// A finished year with recovery grades above the grade and a bimester left at 0.
Built reportCardFinishedYear(QSqlDatabase db) {
  return reportCard(db, QStringLiteral("2025"), QStringLiteral("1C"), QStringLiteral("A"), QStringLiteral("02"));
}

// The current year, part of the bimesters given, one of them left at 0.
Built reportCardCurrentYear(QSqlDatabase db) {
  return reportCard(db, QStringLiteral("2026"), QStringLiteral("1C"), QStringLiteral("A"), QStringLiteral("01"));
}

Built protocolList(QSqlDatabase db) {
  QList<uxa::core::ProtocolRow> rows;
  QString error;
  if (!uxa::core::readProtocol(demoScope(db, QStringLiteral("2026")), QStringLiteral("01"), &rows, &error))
    return failed(error);
  return {uxa::core::print::Printable::text(
              uxa::core::protocolDocument(QStringLiteral("2026"), QStringLiteral("01"), kPrintDate, rows)),
          QString(), nullptr};
}

Built runLog(QSqlDatabase db) {
  QStringList lines;
  QString error;
  if (!uxa::core::runLogLines(demoScope(db, QStringLiteral("2026")), QStringLiteral("ADMINISTRADOR"),
                              QDate(2026, 11, 1), QDate(2026, 12, 31), &lines, &error))
    return failed(error);
  return {uxa::core::print::Printable::text(uxa::core::runLogDocument(lines)), QString(), nullptr};
}

// A whole class of the demo school's unit 01 in a year, up to a bimester.
uxa::core::print::Selection classSelection(const char* serie, const char* turma, const char* bimestre) {
  uxa::core::print::Selection s;
  s.choice = uxa::core::print::Choice::Turma;
  s.serie = QLatin1String(serie);
  s.turma = QLatin1String(turma);
  s.bimestre = QLatin1String(bimestre);
  return s;
}

// The Ujo individual records of a finished year with recovery exams
// ("5"), transferred pupils among them, and their stored observations.
Built ujoIndividualRecords(QSqlDatabase db) {
  QList<uxa::reportcards::UjoRecord> records;
  QString error;
  uxa::reportcards::UjoOptions options;
  options.box = 5;
  if (!uxa::reportcards::readUjoRecords(demoScope(db, QStringLiteral("2025")), classSelection("1C", "A", "5"),
                                        options, &records, &error))
    return failed(error);
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  return {uxa::reportcards::ujoRecordDocument(records, scope.unitName, kPrintDate), QString(), nullptr};
}

Built transferRecords(QSqlDatabase db, const char* serie, uxa::reportcards::TransferLayout layout) {
  QList<uxa::reportcards::TransferRecord> records;
  QString error;
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  if (!uxa::reportcards::readTransferRecords(scope, classSelection(serie, "A", "4"), 4, layout, &records, &error))
    return failed(error);
  return {uxa::reportcards::transferRecordDocument(records, layout, QStringLiteral("TRANSFERIDO(A) NO ANO LETIVO."),
                                                   scope.unitName, kPrintDate),
          QString(), nullptr};
}

// First-primary pupils: the school-days line in place of the lessons given.
Built transferRecordsStandard(QSqlDatabase db) {
  return transferRecords(db, "1S", uxa::reportcards::TransferLayout::Standard);
}

Built transferRecordsUjo(QSqlDatabase db) {
  return transferRecords(db, "1C", uxa::reportcards::TransferLayout::Ujo);
}

// More subjects in 1C A of 2025 than the Ujo transfer record has rows.
bool moreSubjectsThanSlots(QSqlDatabase db, QString* error) {
  for (int i = 1; i <= 12; ++i) {
    const QString code = QStringLiteral("%1").arg(800 + i);
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATREDMAT, MATAVANOT, "
                                         "MATREPROV) VALUES ('01', ?, ?, 'OPT', 'S', 'N')"),
                          {code, QStringLiteral("OPTATIVA %1").arg(i)}, error) ||
        !uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                         "GRDCODMAT) VALUES ('01', '2025', '1C', 'A', 'M', ?)"),
                          {code}, error))
      return false;
  }
  return true;
}

// The pupils of a selection of unit 01 in 2025.
bool selectedPupils(QSqlDatabase db, uxa::core::print::Choice choice, const QString& serie, const QString& turma,
                    const QStringList& excluded, QList<uxa::core::print::SelectedStudent>* pupils, QString* error,
                    const QString& rgm = QString()) {
  uxa::core::print::Selection selection;
  selection.choice = choice;
  selection.serie = serie;
  selection.turma = turma;
  selection.rgm = rgm;
  uxa::core::print::StudentFilter filter;
  filter.excludedTypes = excluded;
  return uxa::core::print::readSelectedStudents(demoScope(db, QStringLiteral("2025")), selection, filter, pupils,
                                                error);
}

Built doubleCards(QSqlDatabase db, uxa::core::print::Choice choice, const QString& serie, const QString& turma,
                  const QString& bimestre) {
  QList<uxa::core::print::SelectedStudent> pupils;
  uxa::reportcards::DoubleCardRun run;
  QString error;
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  if (!selectedPupils(db, choice, serie, turma, {QStringLiteral("T"), QStringLiteral("A")}, &pupils, &error) ||
      !uxa::reportcards::doubleCardsOf(scope, pupils, bimestre, &run, &error))
    return failed(error);
  uxa::reportcards::DoubleCardHeading heading;
  heading.school = uxa::core::print::SchoolHeading::of(scope);
  heading.year = scope.year;
  heading.bimestre = bimestre;
  heading.observation = QStringLiteral("Reunião de pais no dia 10.");
  return {uxa::reportcards::doubleCardDocument(run, heading, kPrintDate), QString(), nullptr};
}

Built matrixCards(QSqlDatabase db, uxa::core::print::Choice choice, const QString& serie, const QString& turma,
                  const QString& bimestre) {
  QList<uxa::core::print::SelectedStudent> pupils;
  uxa::reportcards::MatrixCardRun run;
  QString error;
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  if (!selectedPupils(db, choice, serie, turma, {}, &pupils, &error) ||
      !uxa::reportcards::matrixCardsOf(scope, pupils, &run, &error))
    return failed(error);
  const uxa::reportcards::MatrixCardHeading heading{scope.unitName, scope.year, bimestre, false,
                                                    QStringLiteral("Reunião de pais no dia 10.")};
  return {uxa::core::print::Printable::text(uxa::reportcards::matrixCardPages(run, heading)), QString(), nullptr};
}

// A class of the finished year: recoveries, recovery exams, an exemption.
Built doubleCardClass(QSqlDatabase db) {
  return doubleCards(db, uxa::core::print::Choice::Turma, QStringLiteral("1C"), QStringLiteral("A"),
                     QStringLiteral("4"));
}
Built matrixCardClass(QSqlDatabase db) {
  return matrixCards(db, uxa::core::print::Choice::Turma, QStringLiteral("1C"), QStringLiteral("A"),
                     QStringLiteral("4"));
}

// The whole série 1S of 2025 with the rows of secondClass(): a pupil of
// class B and a pupil with no grades.
Built doubleCardSerie(QSqlDatabase db) {
  return doubleCards(db, uxa::core::print::Choice::Serie, QStringLiteral("1S"), QString(), QStringLiteral("5"));
}
Built matrixCardSerie(QSqlDatabase db) {
  return matrixCards(db, uxa::core::print::Choice::Serie, QStringLiteral("1S"), QString(), QStringLiteral("5"));
}

// Class 1S B of 2025 with the grid of class A and one pupil at roll number
// 01 (as class A's first pupil) with grades of his own and an exemption;
// and a pupil of class A with no grade at all.
bool secondClass(QSqlDatabase db, QString* error) {
  using uxa::db::execute;
  const QString unit = QStringLiteral("01"), year = QStringLiteral("2025"), serie = QStringLiteral("1S");
  const QString b = QStringLiteral("B");
  if (!execute(db,
               QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, "
                              "GRDNUMAUL) SELECT GRDNUMUNI, GRDANOLET, GRDNUMSER, CAST(? AS VARCHAR(1)), GRDTIPPER, "
                              "GRDCODMAT, GRDNUMAUL FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? "
                              "AND GRDNUMSER = ? AND GRDTIPTUR = ?"),
               {b, unit, year, serie, QStringLiteral("A")}, error))
    return false;
  const struct {
    const char* rgm;
    const char* name;
    const char* turma;
    const char* roll;
  } pupils[] = {{"99001", "ZECA DA TURMA B", "B", "01"}, {"99002", "YARA SEM NOTAS", "A", "30"}};
  for (const auto& p : pupils) {
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT, ALUNUM9S) "
                                "VALUES (?, ?, ?, ?, ?)"),
                 {unit, QLatin1String(p.rgm), QLatin1String(p.name), QStringLiteral("N"), QStringLiteral("N")},
                 error) ||
        !execute(db,
                 QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                "HISNUMCHA, HISTIPMAT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {unit, QLatin1String(p.rgm), year, serie, QLatin1String(p.turma), QLatin1String(p.roll),
                  QStringLiteral("N")},
                 error))
      return false;
  }
  // Every graded subject of the grid: 9,5 - 8,0 - 7,5 - 6,5 with two absences each.
  const double grades[] = {9.5, 8.0, 7.5, 6.5};
  for (int bim = 1; bim <= 4; ++bim)
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                                "MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) "
                                "SELECT G.GRDNUMUNI, G.GRDANOLET, G.GRDNUMSER, G.GRDTIPTUR, CAST(? AS VARCHAR(2)), "
                                "G.GRDCODMAT, CAST(? AS VARCHAR(2)), CAST(? AS DOUBLE PRECISION), 0, 2, "
                                "CAST(? AS VARCHAR(5)) FROM UXADGRD G JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI "
                                "AND M.MATCODMAT = G.GRDCODMAT WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? "
                                "AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? AND M.MATAVANOT = 'S'"),
                 {QStringLiteral("01"), QStringLiteral("0%1").arg(bim), grades[bim - 1], QStringLiteral("99001"),
                  unit, year, serie, b},
                 error))
      return false;
  return execute(db,
                 QStringLiteral("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, "
                                "DSPCODMAT, DSPDATBIM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                 {unit, year, serie, b, QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("02")}, error);
}

// The pupils of a class below the pass mark in one subject.
Built recoveryList(QSqlDatabase db) {
  uxa::academic::RecoverySelection selection;
  selection.year = QStringLiteral("2026");
  selection.serie = QStringLiteral("1C");
  selection.turma = QStringLiteral("A");
  selection.bimester = QStringLiteral("1");
  selection.subject = QStringLiteral("002-MATEMÁTICA");
  const uxa::core::Scope scope = demoScope(db, selection.year);
  uxa::academic::RecoveryList list;
  QString error;
  if (!uxa::academic::readRecoveryList(scope, selection, &list, &error)) return failed(error);
  return {uxa::academic::recoveryDocument(scope, list, kPrintDate), QString(), nullptr};
}

// The occurrence counts of the class that holds the demo school's counts.
Built occurrenceReport(QSqlDatabase db) {
  uxa::academic::OccurrenceReportSelection selection;
  selection.year = QStringLiteral("2026");
  QString error;
  if (!uxa::db::firstRow(db,
                         QStringLiteral("SELECT SERIE, TURMA FROM UXADALOC WHERE UNIDADE = '01' AND ANO = '2026' "
                                        "AND BIM IS NOT NULL ORDER BY SERIE, TURMA"),
                         {}, [&](const uxa::db::RowReader& r) {
                           selection.serie = r.text(0);
                           selection.turma = r.text(1);
                         }, &error))
    return failed(error.isEmpty() ? QStringLiteral("no occurrence counts") : error);
  QList<uxa::academic::OccurrenceReportRow> rows;
  if (!uxa::academic::readOccurrenceReport(demoScope(db, selection.year), selection, &rows, &error))
    return failed(error);
  return {uxa::academic::occurrenceReportDocument(rows, kPrintDate), QString(), nullptr};
}

// The cards with a chart of unit 01 in a school year.
uxa::core::print::Selection cardSelection(uxa::core::print::Choice choice, const QString& serie,
                                          const QString& turma, int bimester) {
  uxa::core::print::Selection s;
  s.choice = choice;
  s.serie = serie;
  s.turma = turma;
  s.bimestre = QString::number(bimester);
  return s;
}

Built ujoCards(QSqlDatabase db, const QString& year, const uxa::core::print::Selection& selection) {
  uxa::reportcards::UjoCardOptions options;
  options.year = year;
  options.bimester = selection.bimestre.toInt();
  auto cards = std::make_shared<uxa::reportcards::UjoCards>();
  QString error;
  if (!uxa::reportcards::readUjoCards(demoScope(db, year), selection, options, cards.get(), &error))
    return failed(error);
  return {uxa::reportcards::ujoCardDocument(cards, QStringLiteral("Reunião de pais no dia 10."), kPrintDate),
          QString(), nullptr};
}

Built classAverageCards(QSqlDatabase db, const QString& year, const uxa::core::print::Selection& selection) {
  uxa::reportcards::ClassAverageOptions options;
  options.year = year;
  options.bimester = selection.bimestre.toInt();
  auto cards = std::make_shared<uxa::reportcards::ClassAverageCards>();
  QString error;
  if (!uxa::reportcards::readClassAverageCards(demoScope(db, year), selection, options, cards.get(), &error))
    return failed(error);
  return {uxa::reportcards::classAverageCardDocument(cards, QStringLiteral("Reunião de pais no dia 10."),
                                                     kPrintDate),
          QString(), nullptr};
}

// A class B of 1C in 2025 beside the demo's class A: its own grid (class A's
// without its last subject), a pupil with grades of his own, recoveries in
// bimester 2 and an exemption in bimester 3 of the first subject, and a
// pupil with no grades.
bool classBRows(QSqlDatabase db, QString* error) {
  const QString unit = QStringLiteral("01"), year = QStringLiteral("2025"), serie = QStringLiteral("1C");
  QStringList subjects;
  if (!uxa::db::forEachRow(
          db,
          QStringLiteral("SELECT DISTINCT GRDCODMAT FROM UXADGRD WHERE GRDNUMUNI = ? AND GRDANOLET = ? "
                         "AND GRDNUMSER = ? AND GRDTIPTUR = ? ORDER BY GRDCODMAT"),
          {unit, year, serie, QStringLiteral("A")}, [&](const uxa::db::RowReader& r) { subjects << r.text(0); },
          error))
    return false;
  if (subjects.size() < 2) {
    if (error) *error = QStringLiteral("class 1C A of 2025 has no grid");
    return false;
  }
  subjects.removeLast();
  auto run = [&](const QString& sql, const QVariantList& values) { return uxa::db::execute(db, sql, values, error); };
  bool ok = run(QStringLiteral("INSERT INTO UXADSES (SESNUMUNI, SESNUMSER, SESTIPTUR) VALUES (?, ?, ?)"),
                {unit, serie, QStringLiteral("B")}) &&
            run(QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)"),
                {unit, QStringLiteral("09901"), QStringLiteral("BRUNO DA TURMA B"), QStringLiteral("N")}) &&
            run(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                               "HISNUMCHA, HISTIPMAT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {unit, QStringLiteral("09901"), year, serie, QStringLiteral("B"), QStringLiteral("01"),
                 QStringLiteral("N")}) &&
            run(QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES (?, ?, ?, ?)"),
                {unit, QStringLiteral("09902"), QStringLiteral("CLARA SEM NOTAS"), QStringLiteral("N")}) &&
            run(QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                               "HISNUMCHA, HISTIPMAT) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {unit, QStringLiteral("09902"), year, serie, QStringLiteral("B"), QStringLiteral("02"),
                 QStringLiteral("N")}) &&
            run(QStringLiteral("INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, "
                               "DSPCODMAT, DSPDATBIM) VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {unit, year, serie, QStringLiteral("B"), QStringLiteral("01"), subjects[0], QStringLiteral("03")});
  for (int i = 0; ok && i < subjects.size(); ++i) {
    ok = run(QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                            "GRDCODMAT, GRDNUMAUL) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {unit, year, serie, QStringLiteral("B"), QStringLiteral("M"), subjects[i], i + 1});
    for (int b = 1; ok && b <= 4; ++b) {
      if (i == 0 && b == 3) continue;  // exempt
      ok = run(QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, "
                              "MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) "
                              "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
               {unit, year, serie, QStringLiteral("B"), QStringLiteral("01"), subjects[i],
                QStringLiteral("0%1").arg(b), 4.0 + i + b * 0.5, b == 2 ? 7.5 : 0.0, b, QStringLiteral("09901")});
    }
  }
  return ok;
}

// Class 1C A of the finished year 2025, all four bimesters.
Built ujoCardsOfAClass(QSqlDatabase db) {
  return ujoCards(db, QStringLiteral("2025"), cardSelection(uxa::core::print::Choice::Turma, "1C", "A", 4));
}
// The whole série with class B, the recovery exams.
Built ujoCardsOfASerie(QSqlDatabase db) {
  return ujoCards(db, QStringLiteral("2025"), cardSelection(uxa::core::print::Choice::Serie, "1C", "", 5));
}
Built classAverageCardsOfAClass(QSqlDatabase db) {
  return classAverageCards(db, QStringLiteral("2025"), cardSelection(uxa::core::print::Choice::Turma, "1C", "A", 4));
}
Built classAverageCardsOfASerie(QSqlDatabase db) {
  return classAverageCards(db, QStringLiteral("2025"), cardSelection(uxa::core::print::Choice::Serie, "1C", "", 4));
}

// The horizontal and the vertical report card of a selection of unit 01 in 2025.
enum class CardLayout { Horizontal, Vertical };

Built basicCards(QSqlDatabase db, CardLayout layout, uxa::core::print::Choice choice, const QString& serie,
                 const QString& turma, const QString& rgm = QString()) {
  namespace print = uxa::core::print;
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  print::Selection sel;
  sel.choice = choice;
  sel.serie = serie;
  sel.turma = turma;
  sel.bimestre = QStringLiteral("4");
  sel.rgm = rgm;
  QList<print::SelectedStudent> students;
  QString error;
  if (!print::readSelectedStudents(scope, sel, {{QStringLiteral("A")}}, &students, &error)) return failed(error);
  if (students.isEmpty()) return failed(QStringLiteral("nobody selected"));
  const print::SchoolHeading school = print::SchoolHeading::of(scope);
  if (layout == CardLayout::Horizontal) {
    uxa::reportcards::HorizontalRun run;
    if (!uxa::reportcards::readHorizontalCards(scope, sel, students, &run, &error)) return failed(error);
    return {uxa::reportcards::horizontalCardDocument(run.cards, school, sel.bimestre, kPrintDate), QString(), nullptr};
  }
  uxa::reportcards::VerticalRun run;
  if (!uxa::reportcards::readVerticalCards(scope, students, &run, &error)) return failed(error);
  return {uxa::reportcards::verticalCardDocument(run.cards, school, kPrintDate, run.letterhead), QString(), nullptr};
}

// The first pupil of 2025 in unit 01 that a query finds (its first column the RGM).
Built cardOfPupil(QSqlDatabase db, CardLayout layout, const QString& sql) {
  QString rgm, error;
  if (!uxa::db::forEachRow(db, sql, {}, [&](const uxa::db::RowReader& r) { if (rgm.isEmpty()) rgm = r.text(0); },
                           &error))
    return failed(error);
  return basicCards(db, layout, uxa::core::print::Choice::Rgm, QString(), QString(), rgm);
}

// The pupil of 2025 exempted from a subject.
Built cardWithExemption(QSqlDatabase db, CardLayout layout) {
  return cardOfPupil(db, layout,
                     QStringLiteral("SELECT H.HISNUMMAT FROM UXADDSP D JOIN UXADHIS H ON H.HISNUMUNI = D.DSPNUMUNI "
                                    "AND H.HISANOLET = D.DSPANOLET AND H.HISNUMSER = D.DSPNUMSER AND H.HISTIPTUR = "
                                    "D.DSPTIPTUR AND H.HISNUMCHA = D.DSPNUMCHA WHERE D.DSPNUMUNI = '01' AND "
                                    "D.DSPANOLET = '2025' ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA"));
}

// The pupil of 2025 with the most bimester recovery grades.
Built cardWithRecoveries(QSqlDatabase db, CardLayout layout) {
  return cardOfPupil(db, layout,
                     QStringLiteral("SELECT H.HISNUMMAT, COUNT(*) FROM UXADMED M JOIN UXADHIS H ON H.HISNUMUNI = "
                                    "M.MEDNUMUNI AND H.HISANOLET = M.MEDDATLET AND H.HISNUMSER = M.MEDNUMSER AND "
                                    "H.HISTIPTUR = M.MEDTIPTUR AND H.HISNUMCHA = M.MEDNUMCHA WHERE M.MEDNUMUNI = '01' "
                                    "AND M.MEDDATLET = '2025' AND M.MEDNOTREC > 0 AND M.MEDDATBIM IN ('01', '02', "
                                    "'03', '04') GROUP BY H.HISNUMMAT ORDER BY 2 DESC, 1"));
}

// Class 1S B of 2025 (a grid of its own and one pupil at roll 01, with his
// own grades) and a pupil of 1S A without any grade row.
bool addClassBAndPupilWithoutGrades(QSqlDatabase db, QString* error) {
  using uxa::db::execute;
  const QString alu = QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, 'N')");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, HISTIPMAT) "
      "VALUES ('01', ?, '2025', '1S', ?, ?, 'M', 'N')");
  if (!execute(db, alu, {QStringLiteral("99901"), QStringLiteral("BRENO DA TURMA B")}, error) ||
      !execute(db, his, {QStringLiteral("99901"), QStringLiteral("B"), QStringLiteral("01")}, error) ||
      !execute(db, alu, {QStringLiteral("99902"), QStringLiteral("SOFIA SEM NOTAS")}, error) ||
      !execute(db, his, {QStringLiteral("99902"), QStringLiteral("A"), QStringLiteral("40")}, error))
    return false;
  const struct {
    const char* subject;
    int order;
  } grid[] = {{"002", 1}, {"001", 2}, {"003", 3}};
  for (const auto& g : grid)
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, "
                                "GRDNUMAUL) VALUES ('01', '2025', '1S', 'B', 'M', ?, ?)"),
                 {QLatin1String(g.subject), g.order}, error))
      return false;
  const struct {
    const char* subject;
    const char* bim;
    double grade, recovery;
    int absences;
  } grades[] = {{"001", "01", 9.5, 0, 1}, {"001", "02", 4.5, 7.0, 0}, {"002", "01", 0.1, 0, 2},
                {"002", "02", 8.0, 0, 0}, {"003", "03", 6.5, 0, 4}};
  for (const auto& g : grades)
    if (!execute(db,
                 QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                                "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) "
                                "VALUES ('01', '2025', '1S', 'B', '01', ?, ?, ?, ?, ?, '99901')"),
                 {QLatin1String(g.subject), QLatin1String(g.bim), g.grade, g.recovery, g.absences}, error))
      return false;
  return true;
}

Built horizontalClass(QSqlDatabase db) {
  return basicCards(db, CardLayout::Horizontal, uxa::core::print::Choice::Turma, "1C", "A");
}
Built horizontalExemption(QSqlDatabase db) { return cardWithExemption(db, CardLayout::Horizontal); }
Built horizontalRecoveries(QSqlDatabase db) { return cardWithRecoveries(db, CardLayout::Horizontal); }
Built horizontalNoGrades(QSqlDatabase db) {
  return basicCards(db, CardLayout::Horizontal, uxa::core::print::Choice::Rgm, {}, {}, "99902");
}
Built horizontalSerieClassB(QSqlDatabase db) {
  return basicCards(db, CardLayout::Horizontal, uxa::core::print::Choice::Serie, "1S", {});
}
Built verticalClass(QSqlDatabase db) {
  return basicCards(db, CardLayout::Vertical, uxa::core::print::Choice::Turma, "1S", "A");
}
Built verticalExemption(QSqlDatabase db) { return cardWithExemption(db, CardLayout::Vertical); }
Built verticalRecoveries(QSqlDatabase db) { return cardWithRecoveries(db, CardLayout::Vertical); }
Built verticalNoGrades(QSqlDatabase db) {
  return basicCards(db, CardLayout::Vertical, uxa::core::print::Choice::Rgm, {}, {}, "99902");
}
Built verticalSerieClassB(QSqlDatabase db) {
  return basicCards(db, CardLayout::Vertical, uxa::core::print::Choice::Serie, "1S", {});
}

// The individual record of one pupil of unit 01 in 2025, for the whole year.
Built individualRecord(QSqlDatabase db, const QString& rgm,
                       uxa::reportcards::RecordLayout layout = uxa::reportcards::RecordLayout::Default) {
  using namespace uxa::reportcards;
  const uxa::core::Scope scope = demoScope(db, QStringLiteral("2025"));
  uxa::core::print::Selection selection;
  selection.choice = uxa::core::print::Choice::Rgm;
  selection.rgm = rgm;
  selection.bimestre = QStringLiteral("5");
  RecordRun run;
  QString error;
  if (!readIndividualRecords(scope, selection, layout, &run, &error)) return failed(error);
  if (run.pages.isEmpty()) return failed(QStringLiteral("no pupil with that number"));
  RecordRules rules;
  rules.layout = layout;
  rules.bimestre = 5;
  rules.year = rules.titleYear = scope.year;
  const QString dateLine = recordDateLine(kPrintDate, scope.year);
  const QString observation = QStringLiteral("Observação do ano.");
  return {layout == RecordLayout::Tavro ? tavroRecordDocument(run, rules, observation, dateLine, kPrintDate)
                                        : individualRecordDocument(run, rules, observation, dateLine, kPrintDate),
          QString(), nullptr};
}

// Grades in all four bimesters, no recovery.
Built individualRecordFullYear(QSqlDatabase db) { return individualRecord(db, QStringLiteral("00046")); }
// Recovery grades above the grades, and the recovery exams.
Built individualRecordRecoveries(QSqlDatabase db) { return individualRecord(db, QStringLiteral("00027")); }
// A pupil whose guardian row is missing.
Built individualRecordNoGuardian(QSqlDatabase db) { return individualRecord(db, QStringLiteral("00090")); }
// A class whose grid has more subjects than the page has rows.
Built individualRecordMoreSubjects(QSqlDatabase db) { return individualRecord(db, QStringLiteral("00015")); }
// Model 6: a transferred pupil with the guardian's address.
Built individualRecordTavro(QSqlDatabase db) {
  return individualRecord(db, QStringLiteral("00050"), uxa::reportcards::RecordLayout::Tavro);
}

bool addPupilWithoutGuardian(QSqlDatabase db, QString* error) {
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNUMCOD, ALUNOMALU, ALUMAERES, "
                                         "ALUNUM9S) VALUES ('01', '00090', '00999', 'PUPILO SEM RESPONSAVEL', 'M', 'N')"),
                          {}, error) &&
         uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                         "HISNUMCHA, HISTIPMAT) VALUES ('01', '00090', '2025', '1S', 'A', '10', 'N')"),
                          {}, error);
}

// Thirty more subjects in the grid of 2S A of 2025.
bool addSubjectsBeyondTheSlots(QSqlDatabase db, QString* error) {
  for (int i = 1; i <= 30; ++i) {
    const QString code = QStringLiteral("9%1").arg(i, 2, 10, QLatin1Char('0'));
    if (!uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT, MATAVANOT, MATREPROV) "
                                         "VALUES ('01', ?, ?, 'S', 'S')"),
                          {code, QStringLiteral("OPTATIVA %1").arg(i)}, error) ||
        !uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                         "GRDCODMAT) VALUES ('01', '2025', '2S', 'A', 'M', ?)"),
                          {code}, error))
      return false;
  }
  return true;
}

// The class-council blocks of a selection of unit 01 in 2025.
Built councilBlocks(QSqlDatabase db, uxa::reportcards::CouncilLayout layout, uxa::core::print::Choice choice,
                    const QString& serie, const QString& turma, const QString& rgm = QString()) {
  QList<uxa::core::print::SelectedStudent> pupils;
  uxa::reportcards::CouncilRows rows;
  QString error;
  if (!selectedPupils(db, choice, serie, turma, uxa::reportcards::councilStudentFilter(layout).excludedTypes, &pupils,
                      &error, rgm) ||
      !uxa::reportcards::readCouncilRows(demoScope(db, QStringLiteral("2025")), layout, pupils, &rows, &error))
    return failed(error);
  return {uxa::reportcards::councilDocument(rows, kPrintDate), QString(), nullptr};
}

// A class of the finished year: recovery grades, year-end recovery exams.
Built councilSheet(QSqlDatabase db) {
  return councilBlocks(db, uxa::reportcards::CouncilLayout::Sheet, uxa::core::print::Choice::Turma,
                       QStringLiteral("1C"), QStringLiteral("A"));
}

// The same class in the layout that lists transferred pupils.
Built councilRecord(QSqlDatabase db) {
  return councilBlocks(db, uxa::reportcards::CouncilLayout::Record, uxa::core::print::Choice::Turma,
                       QStringLiteral("1C"), QStringLiteral("A"));
}

// One pupil with bimester recoveries and the year-end recovery exams.
Built councilSheetPupil(QSqlDatabase db) {
  return councilBlocks(db, uxa::reportcards::CouncilLayout::Sheet, uxa::core::print::Choice::Rgm, QString(),
                       QString(), QStringLiteral("00027"));
}

struct GoldenCase {
  const char* document;  // the golden file's name, without ".txt"
  std::function<Built(QSqlDatabase)> build;
  // Rows a case adds to the small demo school (a case the demo lacks, such
  // as more subjects than a layout has slots); the case then runs on a copy
  // of its own, so no other document sees them.
  bool (*extraRows)(QSqlDatabase db, QString* error) = nullptr;
};

// Every document of the program has its row here.
const GoldenCase kDocuments[] = {
    {"occurrence-types", occurrenceTypes},
    {"report-card-text", reportCardFinishedYear},
    {"report-card-text-current-year", reportCardCurrentYear},
    {"teacher-protocol", protocolList},
    {"run-log", runLog},
    {"individual-record-ujo", ujoIndividualRecords},
    {"transfer-record", transferRecordsStandard},
    {"transfer-record-ujo", transferRecordsUjo, moreSubjectsThanSlots},
    {"double-card", doubleCardClass},
    {"double-card-serie", doubleCardSerie, secondClass},
    {"matrix-card", matrixCardClass},
    {"matrix-card-serie", matrixCardSerie, secondClass},
    {"recovery-list", recoveryList},
    {"occurrence-report", occurrenceReport},
    {"report-card-horizontal-class", horizontalClass},
    {"report-card-horizontal-exemption", horizontalExemption},
    {"report-card-horizontal-recoveries", horizontalRecoveries},
    {"report-card-horizontal-no-grades", horizontalNoGrades, addClassBAndPupilWithoutGrades},
    {"report-card-horizontal-serie-class-b", horizontalSerieClassB, addClassBAndPupilWithoutGrades},
    {"report-card-vertical-class", verticalClass},
    {"report-card-vertical-exemption", verticalExemption},
    {"report-card-vertical-recoveries", verticalRecoveries},
    {"report-card-vertical-no-grades", verticalNoGrades, addClassBAndPupilWithoutGrades},
    {"report-card-vertical-serie-class-b", verticalSerieClassB, addClassBAndPupilWithoutGrades},
    {"individual-record", individualRecordFullYear},
    {"individual-record-recoveries", individualRecordRecoveries},
    {"individual-record-no-guardian", individualRecordNoGuardian, addPupilWithoutGuardian},
    {"individual-record-more-subjects", individualRecordMoreSubjects, addSubjectsBeyondTheSlots},
    {"individual-record-tavro", individualRecordTavro},
    {"ujo-card", ujoCardsOfAClass},
    {"ujo-card-serie", ujoCardsOfASerie, classBRows},
    {"class-average-card", classAverageCardsOfAClass},
    {"class-average-card-serie", classAverageCardsOfASerie, classBRows},
    {"council-sheet", councilSheet},
    {"council-record", councilRecord},
    {"council-sheet-pupil", councilSheetPupil},
    {"council-sheet-more-subjects", councilSheet, moreSubjectsThanSlots},
};

bool fillDemo(QSqlDatabase db, QString* error) {
  return uxa::demo::generate(db, uxa::demo::Size::Small, uxa::demo::kDefaultSeed, error);
}

QString readFile(const QString& path, bool* found) {
  QFile file(path);
  *found = file.open(QIODevice::ReadOnly);
  return *found ? QString::fromUtf8(file.readAll()) : QString();
}

bool writeFile(const QString& path, const QString& text) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  file.write(text.toUtf8());
  return file.commit();
}

// Where the two texts part: the first line that differs, both versions.
std::string firstDifference(const QString& expected, const QString& actual) {
  const QStringList a = expected.split(QLatin1Char('\n'));
  const QStringList b = actual.split(QLatin1Char('\n'));
  for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
    const QString x = i < a.size() ? a[i] : QStringLiteral("<end>");
    const QString y = i < b.size() ? b[i] : QStringLiteral("<end>");
    if (x != y)
      return QStringLiteral("line %1\n  golden: %2\n  now:    %3").arg(i + 1).arg(x, y).toStdString();
  }
  return "no difference";
}

class GoldenPages : public ::testing::TestWithParam<GoldenCase> {
 protected:
  static void SetUpTestSuite() {
    school_ = new uxa::test::TestDatabase(
        uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed), fillDemo);
  }
  static void TearDownTestSuite() {
    delete school_;
    school_ = nullptr;
  }
  static uxa::test::TestDatabase* school_;
};

uxa::test::TestDatabase* GoldenPages::school_ = nullptr;

// Test names and failures show the document's name.
void PrintTo(const GoldenCase& c, std::ostream* os) { *os << c.document; }

}  // namespace

// The copies with extra rows are cached under a name that changes with every
// build of this file, so a changed extraRows function never meets a copy made
// by the one before.
const QString kExtraRowsBuild = QString::fromLatin1(
    QCryptographicHash::hash(QByteArrayLiteral(__DATE__ " " __TIME__), QCryptographicHash::Sha1).toHex().left(8));

TEST_P(GoldenPages, MatchTheReviewedDump) {
  ASSERT_TRUE(school_->ok()) << school_->error().toStdString();
  const GoldenCase& c = GetParam();
  std::unique_ptr<uxa::test::TestDatabase> own;
  if (c.extraRows) {
    const auto extra = c.extraRows;
    own = std::make_unique<uxa::test::TestDatabase>(
        uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed) + QLatin1Char('-') +
            QLatin1String(c.document) + QLatin1Char('-') + kExtraRowsBuild,
        [extra](QSqlDatabase db, QString* error) { return fillDemo(db, error) && extra(db, error); });
    ASSERT_TRUE(own->ok()) << own->error().toStdString();
  }
  const Built built = c.build(own ? own->db() : school_->db());
  ASSERT_TRUE(built.error.isEmpty()) << built.error.toStdString();
  const uxa::report::Document pages = built.doc.render();
  ASSERT_GT(pages.pageCount(), 0);
  const QString dump = built.doc.dump();

  QDir().mkpath(QStringLiteral(UXA_PAGES_DIR));
  const QString png = QStringLiteral(UXA_PAGES_DIR "/%1.png").arg(QLatin1String(c.document));
  EXPECT_TRUE(uxa::report::savePagePng(pages, 0, png)) << png.toStdString();

  const QString golden = QStringLiteral(UXA_GOLDEN_DIR "/%1.txt").arg(QLatin1String(c.document));
  if (qEnvironmentVariableIntValue("UXA_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(writeFile(golden, dump)) << golden.toStdString();
    return;
  }
  bool found = false;
  const QString expected = readFile(golden, &found);
  ASSERT_TRUE(found) << golden.toStdString() << " is missing: run with UXA_UPDATE_GOLDEN=1 and review it";
  EXPECT_TRUE(expected == dump) << c.document << ": " << firstDifference(expected, dump);
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenPages, ::testing::ValuesIn(kDocuments),
                         [](const ::testing::TestParamInfo<GoldenCase>& info) {
                           return QString::fromLatin1(info.param.document).remove(QLatin1Char('-')).toStdString();
                         });

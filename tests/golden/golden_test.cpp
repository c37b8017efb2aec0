// Golden pages: every document of the document table (core/print/registry.h)
// is run by its id on the small demo school, read then built with a fixed
// print date, and its page dump compared with tests/golden/<page>.txt; a row
// of the tables (below, and one per subsystem in tests/golden/*_cases.cpp)
// is one id with one selection. After a deliberate change
// to a document, run this test with UXA_UPDATE_GOLDEN=1 to rewrite the files,
// and review their diff in the commit. Page 1 of each document is also
// written to <build>/pages/<page>.png to look at.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSet>
#include <cctype>
#include <memory>
#include <string>

#include "academic/documents.h"
#include "core/admin/documents.h"
#include "core/print/registry.h"
#include "core/scope.h"
#include "documents/classdocuments.h"
#include "documents/declarations.h"
#include "lists/documents.h"
#include "platform/db/sql.h"
#include "platform/report/output.h"
#include "registers/documents.h"
#include "reportcards/documents.h"
#include "tests/golden/goldencases.h"
#include "tests/support/testdatabase.h"
#include "transcripts/documents.h"
#include "utilities/documents.h"
#include "tools/demo/demo.h"

namespace {

namespace print = uxa::core::print;
using print::Choice;
using print::DocumentOptions;
using print::Selection;
using namespace uxa::golden;

// Documents print the day they are made: every golden page is made on this one.
const QDate kPrintDate(2026, 12, 1);

// Every document of the program, as the program registers them.
const print::DocumentTable& documents() {
  static const print::DocumentTable table = [] {
    print::DocumentTable t;
    uxa::registers::registerRegisterDocuments(t);
    uxa::core::registerAdminDocuments(t);
    uxa::academic::registerAcademicDocuments(t);
    uxa::reportcards::registerReportCardDocuments(t);
    uxa::transcripts::registerTranscriptDocuments(t);
    uxa::documents::registerClassDocuments(t);
    uxa::documents::registerDeclarationDocuments(t);
    uxa::lists::registerListDocuments(t);
    uxa::utilities::registerUtilityDocuments(t);
    return t;
  }();
  return table;
}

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

// The pupil of 2025 exempted from a subject.
bool exemptedPupil(QSqlDatabase db, Selection* selection, QString* error) {
  return firstRgm(db,
                  QStringLiteral("SELECT H.HISNUMMAT FROM UXADDSP D JOIN UXADHIS H ON H.HISNUMUNI = D.DSPNUMUNI "
                                 "AND H.HISANOLET = D.DSPANOLET AND H.HISNUMSER = D.DSPNUMSER AND H.HISTIPTUR = "
                                 "D.DSPTIPTUR AND H.HISNUMCHA = D.DSPNUMCHA WHERE D.DSPNUMUNI = '01' AND "
                                 "D.DSPANOLET = '2025' ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA"),
                  selection, error);
}

// The pupil of 2025 with the most bimester recovery grades.
bool pupilWithMostRecoveries(QSqlDatabase db, Selection* selection, QString* error) {
  return firstRgm(db,
                  QStringLiteral("SELECT H.HISNUMMAT, COUNT(*) FROM UXADMED M JOIN UXADHIS H ON H.HISNUMUNI = "
                                 "M.MEDNUMUNI AND H.HISANOLET = M.MEDDATLET AND H.HISNUMSER = M.MEDNUMSER AND "
                                 "H.HISTIPTUR = M.MEDTIPTUR AND H.HISNUMCHA = M.MEDNUMCHA WHERE M.MEDNUMUNI = '01' "
                                 "AND M.MEDDATLET = '2025' AND M.MEDNOTREC > 0 AND M.MEDDATBIM IN ('01', '02', "
                                 "'03', '04') GROUP BY H.HISNUMMAT ORDER BY 2 DESC, 1"),
                  selection, error);
}

// The class that holds the demo school's occurrence counts.
bool classWithOccurrences(QSqlDatabase db, Selection* selection, QString* error) {
  if (uxa::db::firstRow(db,
                        QStringLiteral("SELECT SERIE, TURMA FROM UXADALOC WHERE UNIDADE = '01' AND ANO = '2026' "
                                       "AND BIM IS NOT NULL ORDER BY SERIE, TURMA"),
                        {}, [&](const uxa::db::RowReader& r) {
                          selection->serie = r.text(0);
                          selection->turma = r.text(1);
                        }, error))
    return true;
  if (error && error->isEmpty()) *error = QStringLiteral("no occurrence counts");
  return false;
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

// Every document of the program has its rows here.
const GoldenCase kCorePages[] = {
    {"occurrence-types", "tipos-ocorrencia", "2026", {}},
    // A finished year with recovery grades above the grade and a bimester left at 0.
    {"report-card-text", "boletim-consulta", "2025", classOf("1C", "A"), option("chamada", "02")},
    // The current year, part of the bimesters given, one of them left at 0.
    {"report-card-text-current-year", "boletim-consulta", "2026", classOf("1C", "A"), option("chamada", "01")},
    {"teacher-protocol", "protocolo-professores", "2026", bimesterOnly("01")},
    {"run-log", "log-execucao", "2026", {}, kAdministratorRuns},
    // A finished year with recovery exams ("5"), transferred pupils among
    // them, and their stored observations.
    {"individual-record-ujo", "ficha-individual-ujo", "2025", classOf("1C", "A", "5")},
    // First-primary pupils: the school-days line in place of the lessons given.
    {"transfer-record", "ficha-transferencia", "2025", classOf("1S", "A", "4"), kTransferred},
    {"transfer-record-ujo", "ficha-transferencia-ujo", "2025", classOf("1C", "A", "4"), kTransferred,
     moreSubjectsThanSlots},
    // A class of the finished year: recoveries, recovery exams, an exemption.
    {"double-card", "boletim-duplo", "2025", classOf("1C", "A", "4"), kParentsMeeting},
    // The whole série with a pupil of class B and a pupil with no grades.
    {"double-card-serie", "boletim-duplo", "2025", serieOf("1S", "5"), kParentsMeeting, secondClass},
    {"matrix-card", "boletim-matricial", "2025", classOf("1C", "A", "4"), kParentsMeeting},
    {"matrix-card-serie", "boletim-matricial", "2025", serieOf("1S", "5"), kParentsMeeting, secondClass},
    // The pupils of a class below the pass mark in one subject.
    {"recovery-list", "lista-recuperacao", "2026", classOf("1C", "A", "1"), option("disciplina", "002-MATEMÁTICA")},
    {"occurrence-report", "ocorrencias", "2026", classOf("", ""), {}, nullptr, classWithOccurrences},
    {"report-card-horizontal-class", "boletim-horizontal", "2025", classOf("1C", "A", "4")},
    {"report-card-horizontal-exemption", "boletim-horizontal", "2025", pupilPicked(), {}, nullptr, exemptedPupil},
    {"report-card-horizontal-recoveries", "boletim-horizontal", "2025", pupilPicked(), {}, nullptr,
     pupilWithMostRecoveries},
    {"report-card-horizontal-no-grades", "boletim-horizontal", "2025", pupil("99902", "4"), {},
     addClassBAndPupilWithoutGrades},
    {"report-card-horizontal-serie-class-b", "boletim-horizontal", "2025", serieOf("1S", "4"), {},
     addClassBAndPupilWithoutGrades},
    {"report-card-vertical-class", "boletim-vertical", "2025", classOf("1S", "A", "4")},
    {"report-card-vertical-exemption", "boletim-vertical", "2025", pupilPicked(), {}, nullptr, exemptedPupil},
    {"report-card-vertical-recoveries", "boletim-vertical", "2025", pupilPicked(), {}, nullptr,
     pupilWithMostRecoveries},
    {"report-card-vertical-no-grades", "boletim-vertical", "2025", pupil("99902", "4"), {},
     addClassBAndPupilWithoutGrades},
    {"report-card-vertical-serie-class-b", "boletim-vertical", "2025", serieOf("1S", "4"), {},
     addClassBAndPupilWithoutGrades},
    // Grades in all four bimesters, no recovery.
    {"individual-record", "ficha-individual", "2025", pupil("00046", "5"), kYearNote},
    // Recovery grades above the grades, and the recovery exams.
    {"individual-record-recoveries", "ficha-individual", "2025", pupil("00027", "5"), kYearNote},
    // A pupil whose guardian row is missing.
    {"individual-record-no-guardian", "ficha-individual", "2025", pupil("00090", "5"), kYearNote,
     addPupilWithoutGuardian},
    // A class whose grid has more subjects than the page has rows.
    {"individual-record-more-subjects", "ficha-individual", "2025", pupil("00015", "5"), kYearNote,
     addSubjectsBeyondTheSlots},
    // Model 6: a transferred pupil with the guardian's address.
    {"individual-record-tavro", "ficha-individual-tavro", "2025", pupil("00050", "5"), kYearNote},
    // Class 1C A of the finished year, all four bimesters.
    {"ujo-card", "boletim-ujo", "2025", classOf("1C", "A", "4"), kParentsMeeting},
    // The whole série with class B, the recovery exams.
    {"ujo-card-serie", "boletim-ujo", "2025", serieOf("1C", "5"), kParentsMeeting, classBRows},
    {"class-average-card", "boletim-media-classe", "2025", classOf("1C", "A", "4"), kParentsMeeting},
    {"class-average-card-serie", "boletim-media-classe", "2025", serieOf("1C", "4"), kParentsMeeting, classBRows},
    // A class of the finished year: recovery grades, year-end recovery exams.
    {"council-sheet", "conselho-ficha", "2025", classOf("1C", "A")},
    // The same class in the layout that lists transferred pupils.
    {"council-record", "conselho-registro", "2025", classOf("1C", "A")},
    // One pupil with bimester recoveries and the year-end recovery exams.
    {"council-sheet-pupil", "conselho-ficha", "2025", pupil("00027")},
    {"council-sheet-more-subjects", "conselho-ficha", "2025", classOf("1C", "A"), {}, moreSubjectsThanSlots},
};

// The core pages, then each later subsystem's cases from its own file.
const std::vector<GoldenCase>& allPages() {
  static const std::vector<GoldenCase> pages = [] {
    std::vector<GoldenCase> all(std::begin(kCorePages), std::end(kCorePages));
    for (const auto& more : {uxa::golden::transcriptCases(), uxa::golden::classDocumentCases(),
                             uxa::golden::declarationCases(), uxa::golden::listCases(),
                             uxa::golden::utilityCases()})
      all.insert(all.end(), more.begin(), more.end());
    return all;
  }();
  return pages;
}

// Ids of the table without a golden page yet (none today): a new document
// gets its row above, or its id here until its page is reviewed.
const QStringList kWithoutPage = {};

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

// A case's test name: its page's name with every character that a test
// name cannot hold made "_" ("declaration-attendance" gives
// "declaration_attendance"); a name an earlier case took gets the case's
// number added.
std::string caseName(const ::testing::TestParamInfo<GoldenCase>& info) {
  auto plain = [](const char* page) {
    std::string name = page;
    for (char& ch : name)
      if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
  };
  const std::string name = plain(info.param.page);
  const std::vector<GoldenCase>& pages = allPages();
  for (size_t i = 0; i < info.index && i < pages.size(); ++i)
    if (plain(pages[i].page) == name) return name + '_' + std::to_string(info.index);
  return name;
}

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
            QLatin1String(c.page) + QLatin1Char('-') + kExtraRowsBuild,
        [extra](QSqlDatabase db, QString* error) { return fillDemo(db, error) && extra(db, error); });
    ASSERT_TRUE(own->ok()) << own->error().toStdString();
  }
  const QSqlDatabase db = own ? own->db() : school_->db();
  Selection selection = c.selection;
  QString error;
  if (c.pick) ASSERT_TRUE(c.pick(db, &selection, &error)) << error.toStdString();
  print::DocumentRows rows;  // the banded reports walk them while they render
  const print::Printable doc = print::runDocument(documents(), QLatin1String(c.id), demoScope(db, QLatin1String(c.year)),
                                                  selection, c.options, kPrintDate, &rows, &error);
  ASSERT_TRUE(error.isEmpty()) << error.toStdString();
  const uxa::report::Document pages = doc.render();
  ASSERT_GT(pages.pageCount(), 0);
  const QString dump = doc.dump();

  QDir().mkpath(QStringLiteral(UXA_PAGES_DIR));
  const QString png = QStringLiteral(UXA_PAGES_DIR "/%1.png").arg(QLatin1String(c.page));
  EXPECT_TRUE(uxa::report::savePagePng(pages, 0, png)) << png.toStdString();

  const QString golden = QStringLiteral(UXA_GOLDEN_DIR "/%1.txt").arg(QLatin1String(c.page));
  if (qEnvironmentVariableIntValue("UXA_UPDATE_GOLDEN") == 1) {
    ASSERT_TRUE(writeFile(golden, dump)) << golden.toStdString();
    return;
  }
  bool found = false;
  const QString expected = readFile(golden, &found);
  ASSERT_TRUE(found) << golden.toStdString() << " is missing: run with UXA_UPDATE_GOLDEN=1 and review it";
  EXPECT_TRUE(expected == dump) << c.page << ": " << firstDifference(expected, dump);
}

INSTANTIATE_TEST_SUITE_P(Documents, GoldenPages, ::testing::ValuesIn(allPages()), caseName);

// Two subsystems never claim one id, every id has its golden page, and every
// row of the pages names an id of the table.
TEST(DocumentTable, EveryIdIsUniqueAndHasAGoldenPage) {
  const print::DocumentTable& table = documents();
  EXPECT_TRUE(table.clashes().isEmpty()) << "claimed twice: " << table.clashes().join(u", ").toStdString();
  QSet<QString> paged;
  for (const GoldenCase& c : allPages()) {
    paged.insert(QLatin1String(c.id));
    EXPECT_NE(table.find(QLatin1String(c.id)), nullptr) << c.page << " names an id the table lacks: " << c.id;
  }
  for (const print::DocumentEntry& e : table.entries()) {
    EXPECT_TRUE(paged.contains(e.id) || kWithoutPage.contains(e.id)) << e.id.toStdString() << " has no golden page";
    EXPECT_FALSE(e.title.isEmpty()) << e.id.toStdString();
  }
}

// One-line text pages, for the table's own rules.
print::DocumentEntry lineDocument(const QString& id, bool readWorks) {
  return print::makeDocument<QString>(
      id, QStringLiteral("Linha"),
      [readWorks](const uxa::core::Scope&, const Selection& selection, const DocumentOptions&, QString* line,
                  QString*) {
        *line = selection.serie;
        return readWorks;
      },
      [](const QString& line, const QDate&) {
        uxa::textprint::TextDocument pages;
        pages.print(1, 1, line);
        return print::Printable::text(pages);
      });
}

TEST(DocumentTable, RefusesAnEmptyOrTakenIdAndBuildsOnlyFromItsOwnRows) {
  print::DocumentTable table;
  EXPECT_TRUE(table.add(lineDocument(QStringLiteral("linha"), true)));
  EXPECT_FALSE(table.add(lineDocument(QStringLiteral("linha"), false)));
  EXPECT_FALSE(table.add(lineDocument(QString(), true)));
  EXPECT_EQ(table.ids(), QStringList{QStringLiteral("linha")});
  EXPECT_EQ(table.clashes(), (QStringList{QStringLiteral("linha"), QString()}));

  const print::DocumentEntry& entry = *table.find(QStringLiteral("linha"));
  const print::DocumentRows rows = entry.read({}, serieOf("1S", "1"), {});
  ASSERT_TRUE(rows.ok());
  EXPECT_TRUE(entry.build(rows, kPrintDate).dump().contains(QStringLiteral("1S")));
  // Rows of another document's type build nothing rather than garbage.
  EXPECT_TRUE(entry.build(print::DocumentRows::of(42), kPrintDate).isEmpty());
  EXPECT_TRUE(entry.build(print::DocumentRows::failed(QStringLiteral("x")), kPrintDate).isEmpty());
}

TEST(DocumentTable, RunTellsWhyNothingWasBuilt) {
  print::DocumentTable table;
  table.add(lineDocument(QStringLiteral("falha"), false));
  const struct {
    const char* id;
    const char* error;
  } cases[] = {{"falha", "falha na leitura"}, {"nenhum", "documento desconhecido: nenhum"}};
  for (const auto& c : cases) {
    QString error;
    const print::Printable doc =
        print::runDocument(table, QLatin1String(c.id), {}, {}, {}, kPrintDate, nullptr, &error);
    EXPECT_TRUE(doc.isEmpty()) << c.id;
    EXPECT_EQ(error, QLatin1String(c.error)) << c.id;
  }
}

// A selection that finds nobody is refused with the form's words, never
// built into an empty page that a list would print.
TEST(DocumentTable, ReadsThatFindNobodyAreRefused) {
  uxa::test::TestDatabase school(uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed), fillDemo);
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  const struct {
    const char* id;
    Selection selection;
    DocumentOptions options;
    const char* error;
  } cases[] = {
      {"boletim-consulta", classOf("1C", "A"), option("chamada", "99"), "Nenhum aluno no número de chamada 99."},
      {"boletim-horizontal", pupil("77777", "4"), {}, "Nenhum aluno selecionado."},
      {"boletim-duplo", pupil("77777", "4"), {}, "Nenhum aluno selecionado."},
      {"ficha-individual", pupil("77777", "5"), {}, "Nenhum aluno selecionado."},
  };
  for (const auto& c : cases) {
    QString error;
    const print::Printable doc =
        print::runDocument(documents(), QLatin1String(c.id), demoScope(school.db(), QStringLiteral("2025")),
                           c.selection, c.options, kPrintDate, nullptr, &error);
    EXPECT_TRUE(doc.isEmpty()) << c.id;
    EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.id;
  }
}

// A database written before a roll number held one pupil: 99050, without a
// grade, enrolled on the number of a pupil of 2025 whose grades (all 9,7
// here) name her. Every paper of the table, run for each of them: hers show
// her grades, his never do; a paper of the whole class may list her grades
// under her name.
bool shareAPosition(QSqlDatabase db, QString* error) {
  QVariantList seat;
  if (!uxa::db::firstRow(db,
                         QStringLiteral("SELECT FIRST 1 H.HISNUMMAT, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISTIPPER "
                                        "FROM UXADHIS H JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = "
                                        "H.HISNUMMAT WHERE H.HISNUMUNI = '01' AND H.HISANOLET = '2025' AND H.HISTIPMAT "
                                        "= 'N' AND A.ALUTIPMAT = 'N' AND EXISTS (SELECT 1 FROM UXADMED M WHERE "
                                        "M.MEDNUMUNI = '01' AND M.MEDDATLET = '2025' AND M.MEDNUMMAT = H.HISNUMMAT) "
                                        "ORDER BY H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA"),
                         {}, [&](const uxa::db::RowReader& r) { seat = {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}; },
                         error) ||
      seat.isEmpty())
    return false;
  return uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) "
                                         "VALUES ('01', '99050', 'ALUNO SEM NOTAS', 'N')"),
                          {}, error) &&
         uxa::db::execute(db,
                          QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                         "HISNUMCHA, HISTIPPER, HISTIPMAT) VALUES ('01', '99050', '2025', ?, ?, ?, ?, 'N')"),
                          {seat[1], seat[2], seat[3], seat[4]}, error) &&
         uxa::db::execute(db,
                          QStringLiteral("UPDATE UXADMED SET MEDVALNOT = 9.7, MEDNOTREC = 0 WHERE MEDNUMUNI = '01' AND "
                                         "MEDDATLET = '2025' AND MEDNUMMAT = ?"),
                          {seat[0]}, error);
}

TEST(SharedPosition, EveryPaperShowsEachPupilOnlyTheGradesThatNameHim) {
  uxa::test::TestDatabase school(uxa::demo::fixtureKey(uxa::demo::Size::Small, uxa::demo::kDefaultSeed) +
                                     QStringLiteral("-shared-position"),
                                 [](QSqlDatabase db, QString* error) { return fillDemo(db, error) && shareAPosition(db, error); });
  ASSERT_TRUE(school.ok()) << school.error().toStdString();
  QString error;
  const QString her = uxa::db::trimmedText(uxa::db::scalar(
      school.db(),
      QStringLiteral("SELECT MIN(H.HISNUMMAT) FROM UXADHIS H JOIN UXADHIS S ON S.HISNUMUNI = H.HISNUMUNI AND "
                     "S.HISANOLET = H.HISANOLET AND S.HISNUMSER = H.HISNUMSER AND S.HISTIPTUR = H.HISTIPTUR AND "
                     "S.HISNUMCHA = H.HISNUMCHA WHERE S.HISNUMMAT = '99050' AND H.HISNUMMAT <> '99050' AND "
                     "H.HISANOLET = '2025'"),
      {}, &error));
  ASSERT_FALSE(her.isEmpty()) << error.toStdString();
  const QString herName = uxa::db::trimmedText(uxa::db::scalar(
      school.db(), QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = '01' AND ALUNUMMAT = ?"), {her}));
  const QString grade = QStringLiteral("9,7");
  QStringList herPapers, hisPapers, mixed;
  for (const QString& id : documents().ids()) {
    for (const QString& rgm : {her, QStringLiteral("99050")}) {
      for (const char* bimestre : {"4", "5"}) {
        print::DocumentRows rows;
        const print::Printable doc =
            print::runDocument(documents(), id, demoScope(school.db(), QStringLiteral("2025")),
                               pupil(rgm.toLatin1().constData(), bimestre), {}, kPrintDate, &rows, &error);
        if (doc.isEmpty()) continue;
        const QString dump = doc.dump();
        if (rgm == her) {
          if (dump.contains(grade)) herPapers << id;
        } else {
          hisPapers << id;
          if (dump.contains(grade) && !dump.contains(herName)) mixed << id;
        }
      }
    }
  }
  herPapers.removeDuplicates();
  hisPapers.removeDuplicates();
  mixed.removeDuplicates();
  std::printf("papers with her grades: %lld (%s); papers of the pupil without grades: %lld, %lld with her grades\n",
              static_cast<long long>(herPapers.size()), qPrintable(herPapers.join(QStringLiteral(", "))),
              static_cast<long long>(hisPapers.size()), static_cast<long long>(mixed.size()));
  for (const char* card : {"boletim-vertical", "boletim-horizontal", "ficha-individual"})
    EXPECT_TRUE(herPapers.contains(QLatin1String(card))) << card;
  EXPECT_TRUE(hisPapers.contains(QStringLiteral("boletim-vertical")));
  EXPECT_TRUE(mixed.isEmpty()) << mixed.join(QStringLiteral(", ")).toStdString();
}

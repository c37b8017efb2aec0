// Every store that takes a code a secretary types (unit, year, série, turma,
// roll number, student number, subject), called with each of those codes one
// character longer than its column, against the demo school: a search or a
// list answers as for a code that no row holds (nothing found, or its own
// Portuguese message), a save or a run is refused with a Portuguese message,
// the database's own English text never comes back, and no row of any table
// is added or removed.
#include <gtest/gtest.h>

#include <QMap>
#include <QSet>
#include <algorithm>
#include <functional>

#include "academic/carddata.h"
#include "academic/classgrades.h"
#include "academic/classlists.h"
#include "academic/curriculum.h"
#include "academic/dependencygrades.h"
#include "academic/documents.h"
#include "academic/exemptions.h"
#include "academic/finalposition.h"
#include "academic/finalresults.h"
#include "academic/occurrenceprint.h"
#include "academic/occurrences.h"
#include "academic/recoverylist.h"
#include "academic/studentgrades.h"
#include "core/admin/documents.h"
#include "academic/grademove.h"
#include "core/admin/reportcard.h"
#include "core/admin/siteexport.h"
#include "core/admin/teachers.h"
#include "core/codelengths.h"
#include "core/roster/roster.h"
#include "documents/classdocuments.h"
#include "documents/declarations.h"
#include "lists/documents.h"
#include "registers/documents.h"
#include "registers/studentstore.h"
#include "reportcards/documents.h"
#include "reportcards/individualrecord.h"
#include "reportcards/observations.h"
#include "tests/support/fixtures.h"
#include "tools/demo/demo.h"
#include "transcripts/documents.h"
#include "transcripts/transcriptdocs.h"
#include "transcripts/transcriptmatrix.h"
#include "transcripts/transcriptstore.h"
#include "transcripts/transcriptwrites.h"
#include "utilities/autoenrolment.h"
#include "utilities/classseats.h"
#include "utilities/documents.h"
#include "utilities/gridcopy.h"
#include "utilities/idcards.h"
#include "utilities/pickedlabels.h"
#include "utilities/renumbering.h"
#include "utilities/reservation.h"
#include "utilities/siblings.h"
#include "utilities/studentexport.h"

using namespace uxa;
using core::CodeKind;
using core::Scope;

namespace {

// Fills a fresh test database with the small demo school from the default seed, so every run sees
// the same pupils; the fixture's database is built through it.
bool fillDemo(QSqlDatabase db, QString* error) {
  return demo::generate(db, demo::Size::Small, demo::kDefaultSeed, error);
}

// The codes of one enrolled pupil of the demo school, each of which a case
// may make one character too long.
struct Codes {
  // Unit and year start as those of the fixture's scope; the other five codes stay empty until
  // SetUp copies them from a real enrolled row.
  QString unit = QStringLiteral("01");
  QString year = QStringLiteral("2026");
  QString serie, turma, chamada, rgm, subject;

  // The const overload reuses the non-const switch through a const_cast and only reads the
  // reference it gets back.
  const QString& of(CodeKind kind) const { return const_cast<Codes*>(this)->of(kind); }
  // Maps each code kind to the field that holds it, so a case can lengthen any one code by its
  // kind without a switch of its own.
  QString& of(CodeKind kind) {
    switch (kind) {
      case CodeKind::Unit: return unit;
      case CodeKind::Year: return year;
      case CodeKind::Serie: return serie;
      case CodeKind::Turma: return turma;
      case CodeKind::Roll: return chamada;
      case CodeKind::Rgm: return rgm;
      case CodeKind::Subject: return subject;
    }
    // Reached only for a value outside the seven listed enumerators; the unit field then stands in
    // as the answer.
    return unit;
  }
  // A code one character longer than its column: the valid one with a digit
  // or letter in front, as a secretary's slip of the finger would leave it.
  Codes overlong(CodeKind kind) const {
    // Works on a copy, so the fixture's valid codes stay as they are and every other code of the
    // copy remains valid.
    Codes c = *this;
    QString& code = c.of(kind);
    // A turma gets a letter in front, every other code a digit; the loop after it pads with '1'
    // until the code is longer than codeLength(kind). Turma "A" with a one-character column
    // becomes "XA"; a série "2S" with a two-character column becomes "12S"; an empty code would
    // become "1" and then grow to one past the column.
    code = (kind == CodeKind::Turma ? QStringLiteral("X") : QStringLiteral("1")) + code;
    while (code.size() <= core::codeLength(kind)) code.prepend(QLatin1Char('1'));
    return c;
  }
  // A code of the right length that no row holds.
  Codes absent(CodeKind kind) const {
    Codes c = *this;
    // Built once and shared by every call; value() would give an empty string for a kind not
    // listed, though all seven are.
    static const QMap<CodeKind, QString> nothing{{CodeKind::Unit, "99"},   {CodeKind::Year, "1901"},
                                                 {CodeKind::Serie, "9Z"},  {CodeKind::Turma, "Z"},
                                                 {CodeKind::Roll, "99"},   {CodeKind::Rgm, "99999"},
                                                 {CodeKind::Subject, "999"}};
    c.of(kind) = nothing.value(kind);
    return c;
  }
  // Only unit and year live in the scope; the other codes travel as separate arguments, so this is
  // how an overlong unit or year reaches a store that takes just a scope.
  Scope scope(const Scope& base) const {
    Scope s = base;
    s.unit = unit;
    s.year = year;
    return s;
  }
  // Joins the four class codes in the order unit, year, série, turma, as the stores that take a
  // class key receive them.
  core::ClassKey classKey() const { return core::ClassKey::of(unit, year, serie, turma); }
};

// What a store answered.
struct Outcome {
  // For a save, true means the store reported success; for a search, that it ran without error.
  bool ok = false;
  QString message;  // the refusal or the database's reason
  // Always 0 for a save; a search compares it with what the same search finds for a code no row
  // holds.
  int rows = 0;     // what a search or list found
};

// Works with any result type that has ok, message and error fields: the refusal text wins, and the
// database's error is used only when no message was set.
template <typename Result>
Outcome saved(const Result& r) {
  return {r.ok, r.message.isEmpty() ? r.error : r.message, 0};
}
// Narrows the found count to int so every case reports in the same type.
Outcome found(bool ok, const QString& error, qsizetype rows) { return {ok, error, int(rows)}; }

// Decides how an answer is judged: a Search must answer as for an absent code, a Save must fail
// with a message.
enum class Kind { Search, Save };

// One store call, run once for each code kind it lists, each time with that one code overlong.
struct StoreCase {
  const char* name;
  Kind kind;
  // The test lengthens each of these kinds in turn, one at a time, leaving the rest valid.
  QList<CodeKind> codes;  // the code parameters it takes
  // Receives the fixture scope and the codes with one of them overlong, and turns whatever the
  // store returns into an Outcome.
  std::function<Outcome(const Scope&, const Codes&)> call;
};

using CK = CodeKind;
const QList<CK> kClass{CK::Unit, CK::Year, CK::Serie, CK::Turma};
// Appends the extra kinds after the four class codes, e.g. classAnd({Subject}) gives unit, year,
// série, turma, subject.
QList<CK> classAnd(std::initializer_list<CK> more) { return kClass + QList<CK>(more); }

// Builds the list fresh on each call; every case lambda captures nothing, so it takes all it needs
// from its two arguments.
QList<StoreCase> storeCases() {
  using namespace uxa::academic;
  using uxa::utilities::GridTarget;
  QList<StoreCase> cases;
  // Both helpers capture the list by reference and append in declaration order, which is the order
  // failures are reported in.
  auto search = [&](const char* name, QList<CK> codes, std::function<Outcome(const Scope&, const Codes&)> call) {
    cases << StoreCase{name, Kind::Search, codes, call};
  };
  auto save = [&](const char* name, QList<CK> codes, std::function<Outcome(const Scope&, const Codes&)> call) {
    cases << StoreCase{name, Kind::Save, codes, call};
  };

  // The yearly runs and the export.
  search("readGridOrigin", {CK::Year, CK::Serie, CK::Turma}, [](const Scope& s, const Codes& c) {
    QList<utilities::GridOriginRow> rows;
    QString e;
    const bool ok = utilities::readGridOrigin(s, c.year, c.serie, c.turma, &rows, &e);
    return found(ok, e, rows.size());
  });
  search("readGridRows", {CK::Year, CK::Serie, CK::Turma}, [](const Scope& s, const Codes& c) {
    QList<QStringList> rows;
    QString e;
    const bool ok = utilities::readGridRows(s, GridTarget{c.year, c.serie, c.turma}, &rows, &e);
    return found(ok, e, rows.size());
  });
  save("copyGrid", {CK::Year, CK::Serie, CK::Turma}, [](const Scope& s, const Codes& c) {
    QList<utilities::GridOriginRow> rows;
    // The origin rows are read from the scope's own year with empty série and turma, and the
    // read's result is not checked; only the target class carries the typed codes.
    utilities::readGridOrigin(s, s.year, QString(), QString(), &rows);
    return saved(utilities::copyGrid(s, rows, GridTarget{c.year, c.serie, c.turma}));
  });
  save("renumberClass", {CK::Serie, CK::Turma}, [](const Scope& s, const Codes& c) {
    return saved(utilities::renumberClass(s, c.serie, c.turma, utilities::RollOrder::Name));
  });
  save("enrolIntoNextYear", {CK::Unit, CK::Year}, [](const Scope& s, const Codes& c) {
    // enrolIntoNextYear takes no separate codes, so an overlong unit or year is carried in through
    // the scope copy.
    return saved(utilities::enrolIntoNextYear(c.scope(s)));
  });
  save("exportStudents", {CK::Serie, CK::Turma}, [](const Scope& s, const Codes& c) {
    const auto r = utilities::exportStudents(s, utilities::StudentExportKind::Guardians, c.serie, c.turma);
    return Outcome{r.ok, r.error, 0};
  });
  search("seatsWithRows", kClass, [](const Scope& s, const Codes& c) {
    QSet<QString> seats;
    QString e;
    const bool ok = utilities::seatsWithRows(s.db(), c.classKey(), &seats, &e);
    return found(ok, e, seats.size());
  });
  search("pickPupilLines", {CK::Serie, CK::Turma, CK::Rgm}, [](const Scope& s, const Codes& c) {
    QStringList lines;
    QString e;
    const bool ok = utilities::pickPupilLines(s, {c.serie, c.turma, c.rgm}, &lines, &e);
    return found(ok, e, lines.size());
  });
  search("pickGuardianLines", {CK::Serie, CK::Turma, CK::Rgm}, [](const Scope& s, const Codes& c) {
    QStringList lines;
    QString e;
    const bool ok = utilities::pickGuardianLines(s, {c.serie, c.turma, c.rgm}, &lines, &e);
    return found(ok, e, lines.size());
  });
  search("nameOfEnrolled", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    QString shown, e;
    const bool ok = utilities::nameOfEnrolled(s, c.rgm, &shown, &e);
    // A name counts as found unless it is empty or the store's own not-enrolled text; both of
    // those answers count as nothing found.
    return found(ok, e, shown.isEmpty() || shown == utilities::notEnrolledText() ? 0 : 1);
  });
  save("associateSiblings", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    // The pupil is passed as its own only sibling, so an overlong number reaches both arguments.
    return saved(utilities::associateSiblings(s, c.rgm, {c.rgm}));
  });
  save("reserveNumber", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    return saved(utilities::reserveNumber(s, c.rgm));
  });

  // The curriculum, grades, results, exemptions and occurrences of a class.
  search("readTurmas", {CK::Serie}, [](const Scope& s, const Codes& c) {
    QStringList turmas;
    QString e;
    const bool ok = readTurmas(s, c.serie, &turmas, &e);
    return found(ok, e, turmas.size());
  });
  search("readClassSubjects", kClass, [](const Scope& s, const Codes& c) {
    QList<SubjectItem> rows;
    QString e;
    const bool ok = readClassSubjects(s, c.classKey(), &rows, &e);
    return found(ok, e, rows.size());
  });
  search("gridHasSubject", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    bool has = false;
    QString e;
    const bool ok = gridHasSubject(s, c.classKey(), c.subject, &has, &e);
    return found(ok, e, has ? 1 : 0);
  });
  search("loadGrid", kClass, [](const Scope& s, const Codes& c) {
    QList<GridRow> rows;
    QString e;
    const bool ok = loadGrid(s, c.classKey(), QStringLiteral("M"), &rows, &e);
    return found(ok, e, rows.size());
  });
  save("saveGrid", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    // Only the class key and the subject come from the typed codes; the period and the change's
    // second field are fixed values.
    return saved(saveGrid(s, c.classKey(), QStringLiteral("M"), {GridChange{c.subject, QStringLiteral("001")}}));
  });
  search("loadGridOrder", kClass, [](const Scope& s, const Codes& c) {
    QList<OrderRow> rows;
    QString e;
    const bool ok = loadGridOrder(s, c.classKey(), &rows, &e);
    return found(ok, e, rows.size());
  });
  save("saveGridOrder", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    return saved(saveGridOrder(s, c.classKey(), {OrderRow{QStringLiteral("M"), c.subject, QString(), "1"}}));
  });
  search("loadWorkloads", {CK::Serie}, [](const Scope& s, const Codes& c) {
    QList<SubjectCount> rows;
    QString e;
    const bool ok = loadWorkloads(s, c.serie, &rows, &e);
    return found(ok, e, rows.size());
  });
  save("saveWorkloads", {CK::Serie, CK::Turma, CK::Subject}, [](const Scope& s, const Codes& c) {
    return saved(saveWorkloads(s, c.serie, {SubjectCount{c.subject, QString(), "80"}}, c.turma));
  });
  search("loadLessons", kClass, [](const Scope& s, const Codes& c) {
    QList<SubjectCount> rows;
    QString e;
    const bool ok = loadLessons(s, c.classKey(), QStringLiteral("01"), &rows, &e);
    return found(ok, e, rows.size());
  });
  save("saveLessons", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    return saved(saveLessons(s, c.classKey(), QStringLiteral("01"), {SubjectCount{c.subject, QString(), "20"}}));
  });
  search("loadClassGrades", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    ClassGrades grades;
    QString e;
    const bool ok = loadClassGrades(s, {c.classKey(), c.subject, QStringLiteral("01")}, &grades, &e);
    // Counts the seats of the loaded class grades, not its subjects.
    return found(ok, e, grades.seats.size());
  });
  save("saveGrades", kClass, [](const Scope& s, const Codes& c) {
    GradeChange change;
    change.chamada = c.chamada;
    change.rgm = c.rgm;
    change.subject = c.subject;
    change.period = QStringLiteral("01");
    change.absences = 3;
    return saved(saveGrades(s, c.classKey(), {change}));
  });
  search("readClassRoster", kClass, [](const Scope& s, const Codes& c) {
    QList<roster::RosterPupil> pupils;
    QString e;
    const bool ok = readClassRoster(s, c.classKey(), {}, &pupils, &e);
    return found(ok, e, pupils.size());
  });
  search("loadStudentSheet", classAnd({CK::Roll}), [](const Scope& s, const Codes& c) {
    StudentSheet sheet;
    const SheetLoad load = loadStudentSheet(s, c.classKey(), c.chamada, &sheet);
    // A load that fails without an error text is counted as ok, so a sheet that only finds no
    // pupil compares equal to one for an absent code.
    return found(load.ok || load.error.isEmpty(), load.error, sheet.subjects.size());
  });
  save("writeGradeRows", kClass, [](const Scope& s, const Codes& c) {
    GradeRowWrite row;
    row.chamada = c.chamada;
    row.subject = c.subject;
    row.period = QStringLiteral("01");
    row.rgm = c.rgm;
    row.absences = 2;
    QString e;
    const bool ok = writeGradeRows(s, c.classKey(), {row}, &e);
    return Outcome{ok, e, 0};
  });
  search("loadDependencySheet", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    DependencySheet sheet;
    QString e;
    const bool ok = loadDependencySheet(s, c.classKey(), c.subject, QStringLiteral("01"), &sheet, &e);
    // Only rows that hold a pupil are counted, so empty rows of the sheet never count as found.
    return found(ok, e, std::count_if(sheet.rows.begin(), sheet.rows.end(), [](const DependencyRow& r) { return r.hasPupil(); }));
  });
  search("loadExemptionSheet", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    ExemptionSheet sheet;
    QString e;
    const bool ok = loadExemptionSheet(s, c.classKey(), c.subject, QStringLiteral("1"), &sheet, &e);
    int held = 0;
    // Counts markable seats rather than all seats of the sheet, so seats that cannot be marked do
    // not count as found.
    for (const ExemptionSeat& seat : sheet.seats) held += seat.markable ? 1 : 0;
    return found(ok, e, held);
  });
  save("saveExemptions", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    ExemptionSheet sheet;
    sheet.classKey = c.classKey();
    sheet.subject = c.subject;
    sheet.bimester = QStringLiteral("1");
    // One mark on the first seat gives the save one entry to write.
    std::array<QString, kExemptionSeats> marks;
    marks[0] = QStringLiteral("D");
    return saved(saveExemptions(s, sheet, marks));
  });
  search("loadFinalResults", kClass, [](const Scope& s, const Codes& c) {
    FinalResultsTable table;
    QString message, e;
    const bool ok = loadFinalResults(s, c.classKey(), &table, &message, &e);
    return found(ok, e, table.subjects.size());
  });
  search("loadCountSheet", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    CountSheet sheet;
    QString e;
    const bool ok = loadCountSheet(s, {c.classKey(), c.subject, QStringLiteral("01"), QStringLiteral("001")}, &sheet, &e);
    int open = 0;
    for (const CountSeat& seat : sheet.seats) open += seat.open ? 1 : 0;
    return found(ok, e, open);
  });
  save("saveCounts", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    CountSheet sheet;
    sheet.selection = {c.classKey(), c.subject, QStringLiteral("01"), QStringLiteral("001")};
    // The first seat is opened and its box below is given a count of 2, so the save has one entry
    // to write.
    sheet.seats[0].open = true;
    std::array<QString, kOccurrenceSeats> boxes;
    boxes[0] = QStringLiteral("2");
    return saved(saveCounts(s, sheet, boxes));
  });
  search("loadDatedSheet", classAnd({CK::Subject}), [](const Scope& s, const Codes& c) {
    DatedSheet sheet;
    QString e;
    const bool ok = loadDatedSheet(s, {c.classKey(), c.subject, QStringLiteral("10/03/2026")}, &sheet, &e);
    int open = 0;
    for (const DatedSeat& seat : sheet.seats) open += seat.open ? 1 : 0;
    return found(ok, e, open);
  });
  search("readOccurrenceReport", {CK::Year, CK::Serie, CK::Turma, CK::Rgm}, [](const Scope& s, const Codes& c) {
    QList<OccurrenceReportRow> rows;
    QString e;
    bool ok = true;
    // Both report choices are run; each read comes first in the expression, so it runs even when
    // an earlier one failed, and ok also turns false when a read leaves any row in the list. Only
    // the rows left after the second read are counted.
    for (OccurrenceChoice choice : {OccurrenceChoice::Turma, OccurrenceChoice::Rgm})
      ok = readOccurrenceReport(s, {choice, c.year, c.serie, c.turma, c.rgm}, &rows, &e) && rows.isEmpty() && ok;
    return found(ok, e, rows.size());
  });
  search("readRecoveryList", {CK::Year, CK::Serie, CK::Turma, CK::Subject}, [](const Scope& s, const Codes& c) {
    RecoveryList list;
    QString e;
    const bool ok = readRecoveryList(s, {c.year, c.serie, c.turma, QStringLiteral("1"), false, c.subject}, &list, &e);
    return found(ok, e, list.rows.size());
  });
  search("readCardSubjects", kClass, [](const Scope& s, const Codes& c) {
    QList<CardSubject> subjects;
    QString e;
    const bool ok = readCardSubjects(s, c.classKey(), SubjectOrder::Code, &subjects, &e);
    return found(ok, e, subjects.size());
  });
  save("runFinalPosition", {CK::Serie, CK::Turma, CK::Rgm}, [](const Scope& s, const Codes& c) {
    return saved(runFinalPosition(s, {c.serie, c.turma, c.rgm}));
  });

  // The pupils of a selection.
  search("readRoster", {CK::Serie, CK::Turma, CK::Rgm}, [](const Scope& s, const Codes& c) {
    int n = 0;
    QString e;
    bool ok = true;
    // The choice follows which code is too long: a number over 5 characters selects by pupil, a
    // turma over 1 by class, anything else runs both the série and the turma choice. With the
    // absent codes ("99999", "Z") the last branch is taken.
    const QList<roster::Choice> choices =
        c.rgm.size() > 5 ? QList<roster::Choice>{roster::Choice::Rgm}
        : c.turma.size() > 1 ? QList<roster::Choice>{roster::Choice::Turma}
                             : QList<roster::Choice>{roster::Choice::Serie, roster::Choice::Turma};
    for (roster::Choice choice : choices) {
      roster::RosterQuery q;
      q.selection = {choice, c.serie, c.turma, QStringLiteral("1"), c.rgm};
      QList<roster::RosterPupil> pupils;
      // readRoster is called before the && so every choice runs; ok keeps any failure, and n sums
      // the pupils of all choices.
      ok = roster::readRoster(s, q, &pupils, &e) && ok;
      n += int(pupils.size());
    }
    return found(ok, e, n);
  });
  search("readClassPupils", kClass, [](const Scope& s, const Codes& c) {
    QList<roster::RosterPupil> pupils;
    QString e;
    const bool ok = roster::readClassPupils(s, c.classKey(), {}, &pupils, &e);
    return found(ok, e, pupils.size());
  });

  // A pupil's register, report card, transcript and observations.
  search("loadStudent", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    const registers::StudentRecord r = registers::loadStudent(s, c.rgm);
    // The store reports through the record itself: an empty error means the load ran, and found
    // says whether the pupil exists.
    return found(r.error.isEmpty(), r.error, r.found ? 1 : 0);
  });
  search("readBoletimRows", {CK::Serie, CK::Turma, CK::Roll}, [](const Scope& s, const Codes& c) {
    QList<core::BoletimRow> rows;
    QString e;
    const bool ok = core::readBoletimRows(s, c.serie, c.turma, c.chamada, &rows, &e);
    return found(ok, e, rows.size());
  });
  save("alteraTurmaMedias", {CK::Rgm, CK::Turma, CK::Roll}, [](const Scope& s, const Codes& c) {
    const academic::GradeMove m = academic::alteraTurmaMedias(s, c.rgm, c.turma, c.chamada);
    // Only a Moved result counts as success; any other result is treated as not saved.
    return Outcome{m.result == academic::MoveResult::Moved, m.message.isEmpty() ? m.error : m.message, 0};
  });
  search("readProtocol", {CK::Unit, CK::Year}, [](const Scope& s, const Codes& c) {
    QList<core::ProtocolRow> rows;
    QString e;
    // readProtocol takes the connection and explicit unit and year instead of a scope, so the
    // typed codes go in directly; the third argument is fixed.
    const bool ok = core::readProtocol(s.db(), c.unit, c.year, QStringLiteral("1"), &rows, &e);
    return found(ok, e, rows.size());
  });
  save("exportaSite", {CK::Year}, [](const Scope& s, const Codes& c) {
    QString e;
    // The site export writes under the scope's work directory; only the year comes from the typed
    // codes.
    const bool ok = core::exportaSite(s.db(), s.workDir, c.year, {}, &e);
    return Outcome{ok, e, 0};
  });
  search("readTranscriptGrade", {CK::Rgm, CK::Subject, CK::Serie, CK::Year}, [](const Scope& s, const Codes& c) {
    QString grade, e;
    const bool ok = reportcards::readTranscriptGrade(s, c.rgm, c.subject, c.serie, c.year, &grade, &e);
    // A dash is read as no grade, like an empty one.
    return found(ok, e, grade.isEmpty() || grade == QLatin1String("-") ? 0 : 1);
  });
  search("loadObservation", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    QString text, e;
    const bool ok = reportcards::loadObservation(s, reportcards::ObservationKind::IndividualRecord, c.rgm, &text, &e);
    return found(ok, e, text.isEmpty() ? 0 : 1);
  });
  save("saveObservation", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    return saved(reportcards::saveObservation(s, reportcards::ObservationKind::IndividualRecord, c.rgm,
                                              QStringLiteral("Observação")));
  });
  search("readTranscript", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    transcripts::Transcript t;
    QString e;
    const bool ok = transcripts::readTranscript(s, c.rgm, &t, &e);
    return found(ok, e, t.registered ? 1 : 0);
  });
  search("loadMatrix", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    transcripts::TranscriptMatrix m;
    QString e;
    const bool ok = transcripts::loadMatrix(s, c.rgm, &m, &e);
    return found(ok, e, m.registered ? 1 : 0);
  });
  search("readPupilParticulars", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    transcripts::PupilParticulars p;
    QString e;
    const bool ok = transcripts::readPupilParticulars(s, c.rgm, &p, &e);
    return found(ok, e, p.found ? 1 : 0);
  });
  save("saveYearRow", {CK::Rgm, CK::Year, CK::Serie}, [](const Scope& s, const Codes& c) {
    transcripts::YearRowEdit row;
    row.year = c.year;
    row.serie = c.serie;
    row.school = QStringLiteral("ESCOLA");
    const auto r = transcripts::saveYearRow(s, c.rgm, std::nullopt, row);
    // saveYearRow, saveRemark and confirmYear answer through an ok() method, so saved() does not
    // fit them and the message-then-error choice is repeated here.
    return Outcome{r.ok(), r.message.isEmpty() ? r.error : r.message, 0};
  });
  save("saveRemark", {CK::Rgm}, [](const Scope& s, const Codes& c) {
    const auto r = transcripts::saveRemark(s, c.rgm, QStringLiteral("F"), QStringLiteral("Observação"));
    return Outcome{r.ok(), r.message.isEmpty() ? r.error : r.message, 0};
  });
  save("confirmYear", {CK::Rgm, CK::Year, CK::Serie}, [](const Scope& s, const Codes& c) {
    transcripts::YearEntry entry;
    entry.rgm = c.rgm;
    entry.year = c.year;
    entry.serie = c.serie;
    entry.school = QStringLiteral("ESCOLA");
    entry.situation = QStringLiteral("A");
    const auto r = transcripts::confirmYear(s, entry);
    return Outcome{r.ok(), r.message.isEmpty() ? r.error : r.message, 0};
  });
  return cases;
}

// The English words of the database's own errors.
bool speaksEnglish(const QString& text) {
  // A case-insensitive substring match against a fixed word list; any one word is enough to flag
  // the text.
  for (const char* word : {"truncation", "string", "arithmetic", "Dynamic SQL", "overflow", "Unable", "expected"})
    if (text.contains(QLatin1String(word), Qt::CaseInsensitive)) return true;
  return false;
}

class CodeLengths : public ::testing::Test {
 protected:
  // Each test gets the demo database, a scope for unit 01 and year 2026 with a fixed today, and
  // the codes of one real enrolled pupil.
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = test::workScope(tdb, QStringLiteral("01"), QStringLiteral("2026"));
    // A fixed date keeps any date-dependent store answer the same on every run.
    scope.today = QDate(2026, 3, 10);
    QStringList row;
    // The first enrolment of unit 01 in 2026 whose class also has a grid subject, ordered by
    // série, turma, roll and subject, so the same row is picked on every run of the fixed seed.
    ASSERT_TRUE(db::firstRow(
        tdb.db(),
        QStringLiteral("SELECT FIRST 1 H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, H.HISNUMMAT, G.GRDCODMAT FROM UXADHIS H "
                       "JOIN UXADGRD G ON G.GRDNUMUNI = H.HISNUMUNI AND G.GRDANOLET = H.HISANOLET "
                       "AND G.GRDNUMSER = H.HISNUMSER AND G.GRDTIPTUR = H.HISTIPTUR "
                       "WHERE H.HISNUMUNI = '01' AND H.HISANOLET = '2026' ORDER BY H.HISNUMSER, H.HISTIPTUR, "
                       "H.HISNUMCHA, G.GRDCODMAT"),
        {}, [&](const db::RowReader& r) { row = {r.text(0), r.text(1), r.text(2), r.text(3), r.text(4)}; }));
    // The row stays empty when the query found nothing, so this stops the test before any case
    // runs with empty valid codes.
    ASSERT_EQ(row.size(), 5);
    valid.serie = row[0];
    valid.turma = row[1];
    valid.chamada = row[2];
    valid.rgm = row[3];
    valid.subject = row[4];
  }

  // Uses EXPECT rather than ASSERT because gtest's fatal assertions can only be used in functions
  // returning void; a failed count still returns the struct as filled.
  demo::Counts counts() {
    demo::Counts c;
    QString error;
    EXPECT_TRUE(demo::countRows(tdb.db(), &c, &error)) << error.toStdString();
    return c;
  }

  // Keyed by demo size and seed, and filled through fillDemo.
  test::TestDatabase tdb{demo::fixtureKey(demo::Size::Small, demo::kDefaultSeed), fillDemo};
  Scope scope;
  Codes valid;
};

TEST_F(CodeLengths, EveryStoreFindsNothingOrRefusesACodeLongerThanItsColumn) {
  // The row totals before any case runs; the last check compares them after every case, saves
  // included, has run.
  const demo::Counts before = counts();
  QStringList failures;
  for (const StoreCase& c : storeCases())
    for (CodeKind kind : c.codes) {
      // Only one code is overlong per call; the others keep the valid values of the fixture.
      const Codes typed = valid.overlong(kind);
      // The label names the case, the box caption for the kind and the typed code, e.g.
      // renumberClass, Turma "XA".
      const QString where = QStringLiteral("%1, %2 \"%3\"").arg(QLatin1String(c.name), core::codeCaption(kind), typed.of(kind));
      // Only the first line of the message is checked for English, as the comment below says.
      const Outcome out = c.call(scope, typed);
      // The secretary reads the first line; the engine's own text may follow below it.
      if (speaksEnglish(out.message.section(QLatin1Char('\n'), 0, 0))) {
        failures << where + QStringLiteral(": ") + out.message;
      } else if (c.kind == Kind::Search) {
        // The same search with a code of the right length that no row holds gives the answer to
        // compare against: ok must match, the count must not be larger, and both must either carry
        // a message or not.
        const Outcome none = c.call(scope, valid.absent(kind));
        if (out.ok != none.ok || out.rows > none.rows || out.message.isEmpty() != none.message.isEmpty())
          failures << where + QStringLiteral(": found %1, ok %2, \"%3\" (a code no row holds: ok %4, \"%5\")")
                                  .arg(out.rows).arg(out.ok).arg(out.message).arg(none.ok).arg(none.message);
      } else if (c.kind == Kind::Save && (out.ok || out.message.isEmpty())) {
        // A save passes only when it failed and said why; success, or failure with no message, is
        // reported.
        failures << where + QStringLiteral(": not refused (\"%1\")").arg(out.message);
      }
    }
  // All failures are gathered and printed together, so a single run names every store that answers
  // wrongly.
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
  // No case may add or remove a row, whatever it answered.
  EXPECT_EQ(counts().rows, before.rows);
}

// A refusal of the stores' own check names the box the code was typed in.
TEST_F(CodeLengths, ARunRefusedNamesTheBox) {
  const Codes typed = valid.overlong(CodeKind::Turma);
  const auto renumbered = utilities::renumberClass(scope, typed.serie, typed.turma, utilities::RollOrder::Name);
  EXPECT_FALSE(renumbered.ok);
  // The whole refusal is compared: the typed turma, the box caption and the column length of one
  // character.
  EXPECT_EQ(renumbered.message, QStringLiteral("Valor \"%1\" inválido em \"Turma\": até 1 caractere.").arg(typed.turma));
  // A série one character too long with no turma; only the end of the error, naming the box and
  // the length, is checked.
  const auto exported =
      utilities::exportStudents(scope, utilities::StudentExportKind::Students, valid.overlong(CodeKind::Serie).serie, QString());
  EXPECT_FALSE(exported.ok);
  EXPECT_TRUE(exported.error.contains(QStringLiteral("\"Série\": até 2 caracteres."))) << exported.error.toStdString();
  // A refused export leaves no file name behind.
  EXPECT_TRUE(exported.fileName.isEmpty());
}

// Every document of the table, asked for a série, a class or a pupil whose
// code is too long, reads as for a code no row holds, without the database's error.
TEST_F(CodeLengths, EveryDocumentReadsAnOverlongSelectionAsOneNoRowHolds) {
  core::print::DocumentTable table;
  registers::registerRegisterDocuments(table);
  core::registerAdminDocuments(table);
  academic::registerAcademicDocuments(table);
  reportcards::registerReportCardDocuments(table);
  transcripts::registerTranscriptDocuments(table);
  documents::registerClassDocuments(table);
  documents::registerDeclarationDocuments(table);
  lists::registerListDocuments(table);
  utilities::registerUtilityDocuments(table);
  // More than 30 entries shows the registrations ran; an empty table would make the loop below
  // pass without reading anything.
  ASSERT_GT(table.entries().size(), 30);
  struct Pick {
    roster::Choice choice;
    CodeKind kind;
  };
  QStringList failures;
  // Every entry is read three times, with an overlong série, turma and pupil number in turn, each
  // under the choice that uses it.
  for (const core::print::DocumentEntry& entry : table.entries())
    for (const Pick pick : {Pick{roster::Choice::Serie, CodeKind::Serie}, Pick{roster::Choice::Turma, CodeKind::Turma},
                            Pick{roster::Choice::Rgm, CodeKind::Rgm}}) {
      const Codes typed = valid.overlong(pick.kind);
      // The bimester field is fixed at "1"; only the code of the pick is overlong, the others stay
      // valid.
      const core::print::Selection selection{pick.choice, typed.serie, typed.turma, QStringLiteral("1"), typed.rgm};
      const core::print::DocumentRows rows = entry.read(scope, selection, {});
      const Codes none = valid.absent(pick.kind);
      const core::print::DocumentRows absent =
          entry.read(scope, {pick.choice, none.serie, none.turma, QStringLiteral("1"), none.rgm}, {});
      // Here the whole error text is checked for English, not only its first line, and only ok is
      // compared with the absent code, not any count.
      if (rows.ok() != absent.ok() || speaksEnglish(rows.error()))
        failures << QStringLiteral("%1, %2: \"%3\" (a code no row holds: \"%4\")")
                        .arg(entry.id, core::codeCaption(pick.kind), rows.error(), absent.error());
    }
  EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
}

}  // namespace

// Each code's length is that of every column that keeps it.
TEST_F(CodeLengths, EachLengthIsThatOfItsColumns) {
  // One entry per column that keeps a code; a kind may have several columns across tables.
  struct Column {
    CodeKind kind;
    const char* table;
    const char* column;
  };
  const Column columns[] = {
      {CodeKind::Unit, "UXADUNI", "UNINUMUNI"},    {CodeKind::Unit, "UXADHIS", "HISNUMUNI"},
      {CodeKind::Year, "UXADPAR", "PARDATLET"},    {CodeKind::Year, "UXADHIS", "HISANOLET"},
      {CodeKind::Year, "UXADGRD", "GRDANOLET"},    {CodeKind::Serie, "UXADCLA", "CLACODSER"},
      {CodeKind::Serie, "UXADHIS", "HISNUMSER"},   {CodeKind::Serie, "UXADMED", "MEDNUMSER"},
      {CodeKind::Turma, "UXADHIS", "HISTIPTUR"},   {CodeKind::Turma, "UXADGRD", "GRDTIPTUR"},
      {CodeKind::Roll, "UXADHIS", "HISNUMCHA"},    {CodeKind::Roll, "UXADMED", "MEDNUMCHA"},
      {CodeKind::Rgm, "UXADALU", "ALUNUMMAT"},     {CodeKind::Rgm, "UXADHIS", "HISNUMMAT"},
      {CodeKind::Rgm, "UXADOUT", "OUTNUMMAT"},     {CodeKind::Subject, "UXADMAT", "MATCODMAT"},
      {CodeKind::Subject, "UXADGRD", "GRDCODMAT"}, {CodeKind::Subject, "UXADMED", "MEDCODMAT"},
  };
  for (const Column& c : columns) {
    // Reads the declared character length from Firebird's system tables, joining the column to its
    // domain; the table and column names are bound as parameters.
    const QVariant length = db::scalar(
        tdb.db(),
        QStringLiteral("SELECT F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F "
                       "ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = ? "
                       "AND RF.RDB$FIELD_NAME = ?"),
        {QLatin1String(c.table), QLatin1String(c.column)});
    // The message names the table and column, so a mismatch points at the exact column to compare
    // with codeLength.
    EXPECT_EQ(length.toInt(), core::codeLength(c.kind)) << c.table << "." << c.column;
  }
}

// A row typed on a screen lands on the pupil it was typed for, whatever
// another desktop moves meanwhile: every store that writes by roll number
// (grades by class and by pupil, exemptions, final results, occurrence counts
// and dated occurrences), with the register's class transfer ("6") run on a
// second connection between the screen's read and its save, and at the same
// moment as the save, many times.
#include <gtest/gtest.h>

#include <QDate>
#include <QMutex>
#include <cstdio>
#include <functional>

#include "academic/carddata.h"
#include "academic/classgrades.h"
#include "academic/curriculum.h"
#include "academic/exemptions.h"
#include "academic/finalresults.h"
#include "academic/grademove.h"
#include "academic/occurrences.h"
#include "academic/studentgrades.h"
#include "core/admin/reportcard.h"
#include "core/school/series.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "registers/seriesave.h"
#include "registers/studentstore.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/printers.h"
#include "tests/support/testdatabase.h"

using namespace uxa::academic;
using uxa::core::ClassKey;
using uxa::core::Decimal;
using uxa::core::GradeValue;
using uxa::core::Scope;
using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

const QString kAdriana = QStringLiteral("00531");
const QString kAline = QStringLiteral("00036");

// 1S A of 2026: 01 ADRIANA (LÍNGUA PORTUGUESA 6,0 in bimester 01), 02 ALINE
// (7,0), 40 CARLOS with a final result, so that the results table shows the
// numbers up to 40. Subjects 001 to 007 in the grid.
bool seatContent(QSqlDatabase db, QString* error) {
  bool ok = exec(db,
                 QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                                "VALUES ('01', '1S', '1º ANO', '1', 1)"),
                 {}, error);
  for (int s = 1; ok && s <= 7; ++s) {
    const QString code = QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
    ok = exec(db, QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)"),
              {code, s == 1 ? QStringLiteral("LÍNGUA PORTUGUESA") : QStringLiteral("DISCIPLINA ") + code}, error) &&
         exec(db,
              QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                             "VALUES ('01', '2026', '1S', 'A', 'B', ?)"),
              {code}, error);
  }
  const QString alu =
      QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, 'N')");
  const QString his = QStringLiteral(
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, HISTIPMAT) "
      "VALUES ('01', ?, '2026', '1S', 'A', ?, 'M', 'N')");
  const QString med = QStringLiteral(
      "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
      "MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES ('01', '2026', '1S', 'A', ?, '001', '01', ?, 0, 0, ?)");
  return ok && exec(db, alu, {kAdriana, QStringLiteral("ADRIANA MARTINS FERNANDES")}, error) &&
         exec(db, alu, {kAline, QStringLiteral("ALINE MAGALHÃES OLIVEIRA")}, error) &&
         exec(db, alu, {QStringLiteral("00777"), QStringLiteral("CARLOS")}, error) &&
         exec(db, his, {kAdriana, QStringLiteral("01")}, error) && exec(db, his, {kAline, QStringLiteral("02")}, error) &&
         exec(db, his, {QStringLiteral("00777"), QStringLiteral("40")}, error) &&
         exec(db, med, {QStringLiteral("01"), 6.0, kAdriana}, error) &&
         exec(db, med, {QStringLiteral("02"), 7.0, kAline}, error) &&
         exec(db,
              QStringLiteral("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, "
                             "ATADATBIM, ATAVALNOT, ATATIPRES) VALUES ('01', '2026', '1S', 'A', '40', '001', '00', 8, 'A')"),
              {}, error);
}

Scope desktopScope(QSqlDatabase db, const QString& user) {
  Scope s;
  s.connectionName = db.connectionName();
  s.unit = QStringLiteral("01");
  s.year = QStringLiteral("2026");
  s.user = user;
  return s;
}

ClassKey firstA() { return ClassKey::of(QStringLiteral("01"), QStringLiteral("2026"), QStringLiteral("1S"), QStringLiteral("A")); }

QString roll(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

// The register's save of the pupil read on its screen with only the roll
// number typed over (`chamada` of his class), and with the class transfer
// ("6 - TRANSFERENCIA DE TURMA (MÉDIAS)") when `transfer`: empty when saved,
// else what the register said.
// The register's screen showing the pupil `rgm` as stored; false with what
// went wrong in `error`.
bool registerEntry(const Scope& scope, const QString& rgm, uxa::registers::StudentEntry* e, QString* error) {
  using namespace uxa::registers;
  const StudentRecord rec = loadStudent(scope, rgm);
  if (!rec.found) {
    *error = QStringLiteral("not read: ") + rec.error;
    return false;
  }
  e->mode = EntryMode::Editing;
  e->rgm = rgm;
  e->tipoMatricula = QStringLiteral("N");
  e->aluno = {{"ALUNOMALU", rec.aluno.value("ALUNOMALU").toString().trimmed()}};
  for (const char* c : {"HISNUMSER", "HISTIPTUR", "HISNUMCHA", "HISTIPPER"})
    e->matricula[c] = rec.matricula.value(c).toString().trimmed();
  e->shown = StudentBoxes{QStringLiteral("N"), e->aluno, e->matricula, e->familia};
  return true;
}

QString saveNumber(const Scope& scope, const QString& rgm, const QString& chamada, bool transfer) {
  using namespace uxa::registers;
  StudentEntry e;
  QString error;
  if (!registerEntry(scope, rgm, &e, &error)) return error;
  e.matricula["HISNUMCHA"] = chamada;
  const StudentSaveResult r =
      transfer ? saveStudent(scope, e, GradeTransfer{rgm, e.matricula.value("HISTIPTUR").toString(), chamada})
               : saveStudent(scope, e);
  return r.saved() ? QString() : r.message + QLatin1Char(' ') + r.error;
}

// The register's class transfer of the pupil to `chamada` of his class.
QString moveBySix(const Scope& scope, const QString& rgm, const QString& chamada) {
  return saveNumber(scope, rgm, chamada, true);
}

QString numberOf(QSqlDatabase db, const QString& rgm) {
  return uxa::db::trimmedText(uxa::db::scalar(
      db, QStringLiteral("SELECT HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2026' AND HISNUMMAT = ?"),
      {rgm}));
}

// What a save answered.
struct Answer {
  bool ok = false;
  bool seatsChanged = false;
  QString message;
};

// One screen's store: `read` reads the screen's rows on a desktop and types
// round `round`'s value on ADRIANA's row as the screen shows her, and returns
// the save of it; `found` lists where that value is stored ("30|00531": the
// number and the pupil the row names, empty for rows that name nobody).
struct Store {
  const char* name;
  bool named;  // its rows name their pupil
  std::function<std::function<Answer()>(const Scope& scope, int round)> read;
  std::function<QStringList(QSqlDatabase db, int round)> found;
};

// A value of its own for each of 40 rounds running (1,0 to 4,9), never
// ADRIANA's 6,0 nor ALINE's 7,0: rounds beyond reuse a value long written over.
double gradeOf(int round) { return 1.0 + (round % 40) / 10.0; }
QString commaText(double v) { return QString::number(v, 'f', 1).replace(QLatin1Char('.'), QLatin1Char(',')); }
QString subjectOf(int round) { return QStringLiteral("%1").arg(1 + round % 7, 3, 10, QLatin1Char('0')); }
QString bimesterOf(int round) { return roll(1 + (round / 7) % 4); }
QDate dateOf(int round) { return QDate(2026, 3, 2).addDays(round); }

QStringList rowsOf(QSqlDatabase db, const QString& sql, const QVariantList& values) {
  QStringList out;
  uxa::db::forEachRow(db, sql, values, [&](const uxa::db::RowReader& r) {
    out << r.text(0) + QLatin1Char('|') + r.text(1);
  });
  out.sort();
  return out;
}

QStringList gradesFound(QSqlDatabase db, int round) {
  return rowsOf(db,
                QStringLiteral("SELECT MEDNUMCHA, MEDNUMMAT FROM UXADMED WHERE MEDNUMUNI = '01' AND MEDDATLET = '2026' "
                               "AND MEDNUMSER = '1S' AND MEDTIPTUR = 'A' AND MEDCODMAT = '001' AND MEDDATBIM = '01' "
                               "AND MEDVALNOT = ?"),
                {gradeOf(round)});
}

const Store kStores[] = {
    {"01 - Médias por Turma", true,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       ClassGrades g;
       loadClassGrades(scope, {firstA(), QStringLiteral("001"), QStringLiteral("01")}, &g);
       QString chamada;
       for (const SeatRow& s : g.seats)
         if (s.rgm == kAdriana) chamada = s.chamada;
       return [=] {
         GradeChange c{chamada, kAdriana, QStringLiteral("001"), QStringLiteral("01"),
                       GradeValue::stored(Decimal::parse(commaText(gradeOf(round))).value()), GradeValue(), 0, QString()};
         c.fields = kGradeField;
         const GradeSaveResult r = saveGrades(scope, firstA(), {c});
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     gradesFound},
    {"03 - Médias por aluno", true,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       // The secretary types ADRIANA's number; moved between the look and
       // the read, the sheet finds nobody there and she types the new one.
       StudentSheet sheet;
       for (int look = 0; look < 3 && sheet.rgm != kAdriana; ++look)
         loadStudentSheet(scope, firstA(), numberOf(scope.db(), kAdriana), &sheet);
       TypedSheet typed;
       for (const SubjectLine& line : sheet.subjects) {
         std::array<TypedPeriod, kSheetPeriods> row;
         for (int p = 0; p < kSheetPeriods; ++p)
           row[size_t(p)] = {{line.periods[size_t(p)].grade, {}}, {line.periods[size_t(p)].absences, {}}};
         if (line.subject.code == QLatin1String("001")) {
           row[0].grade = readSheetGrade(commaText(gradeOf(round)), QStringLiteral("Bim1"));
           if (!line.periods[0].stored) row[0].absences = readSheetAbsences(QStringLiteral("0"), QStringLiteral("Bim1"));
         }
         typed << row;
       }
       return [=] {
         const SheetSave r = saveStudentSheet(scope, sheet, typed, sheet.chamada);
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     gradesFound},
    {"12 - Dispensa dos alunos", false,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       ExemptionSheet sheet;
       loadExemptionSheet(scope, firstA(), subjectOf(round), bimesterOf(round), &sheet);
       std::array<QString, kExemptionSeats> marks;
       for (int i = 0; i < kExemptionSeats; ++i)
         if (sheet.seats[size_t(i)].rgm == kAdriana) marks[size_t(i)] = QStringLiteral("X");
       return [=] {
         const ExemptionSave r = saveExemptions(scope, sheet, marks);
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     [](QSqlDatabase db, int round) {
       return rowsOf(db,
                     QStringLiteral("SELECT DSPNUMCHA, '' FROM UXADDSP WHERE DSPNUMUNI = '01' AND DSPANOLET = '2026' AND "
                                    "DSPNUMSER = '1S' AND DSPTIPTUR = 'A' AND DSPCODMAT = ? AND DSPDATBIM = ?"),
                     {subjectOf(round), bimesterOf(round)});
     }},
    {"05 - Resultados por turma", false,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       FinalResultsTable t;
       QString message;
       loadFinalResults(scope, firstA(), &t, &message);
       QList<ResultCell> cells;
       for (int r = 0; r < t.chamadas.size(); ++r)
         if (t.rgms.value(r) == kAdriana) {
           const bool exists = t.cells.at(r).at(0).has_value();
           cells << ResultCell{t.chamadas.at(r), QStringLiteral("001"), true,
                               readResultCell(commaText(gradeOf(round)), exists), kAdriana};
         }
       return [=] {
         const ResultSaveResult r = saveFinalResults(scope, firstA(), cells);
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     [](QSqlDatabase db, int round) {
       return rowsOf(db,
                     QStringLiteral("SELECT ATANUMCHA, '' FROM UXADATA WHERE ATANUMUNI = '01' AND ATADATLET = '2026' AND "
                                    "ATANUMSER = '1S' AND ATATIPTUR = 'A' AND ATACODMAT = '001' AND ATAVALNOT = ?"),
                     {gradeOf(round)});
     }},
    {"11 - Ocorrências (quantidades)", false,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       CountSheet sheet;
       loadCountSheet(scope, {firstA(), QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("004")}, &sheet);
       std::array<QString, kOccurrenceSeats> boxes;
       for (int i = 0; i < kOccurrenceSeats; ++i)
         if (sheet.seats[size_t(i)].rgm == kAdriana) boxes[size_t(i)] = QString::number(round + 1);
       return [=] {
         const OccurrenceSave r = saveCounts(scope, sheet, boxes);
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     [](QSqlDatabase db, int round) {
       return rowsOf(db,
                     QStringLiteral("SELECT CHAMADA, '' FROM UXADALOC WHERE UNIDADE = '01' AND ANO = '2026' AND SERIE = '1S' "
                                    "AND TURMA = 'A' AND CODMAT = '001' AND BIM = '01' AND CODOCOR1 = '004' AND QTD = ?"),
                     {round + 1});
     }},
    {"11 - Ocorrências (por data)", false,
     [](const Scope& scope, int round) -> std::function<Answer()> {
       DatedSheet sheet;
       loadDatedSheet(scope, {firstA(), QStringLiteral("001"), dateOf(round).toString(QStringLiteral("dd/MM/yyyy"))},
                      &sheet);
       std::array<std::array<QString, 3>, kOccurrenceSeats> boxes;
       for (int i = 0; i < kOccurrenceSeats; ++i)
         if (sheet.seats[size_t(i)].rgm == kAdriana) boxes[size_t(i)][0] = QStringLiteral("4");
       return [=] {
         const OccurrenceSave r = saveDated(scope, sheet, boxes);
         return Answer{r.ok, r.seatsChanged, r.message};
       };
     },
     [](QSqlDatabase db, int round) {
       return rowsOf(db,
                     QStringLiteral("SELECT CHAMADA, '' FROM UXADALOC WHERE UNIDADE = '01' AND ANO = '2026' AND SERIE = '1S' "
                                    "AND TURMA = 'A' AND CODMAT = '001' AND DTOCOR >= ? AND DTOCOR < ?"),
                     {QDateTime(dateOf(round), QTime(0, 0)), QDateTime(dateOf(round).addDays(1), QTime(0, 0))});
     }},
};

// The grade of LÍNGUA PORTUGUESA in bimester 01 at a number, with the pupil
// its row names ("7|00036").
QString gradesFoundAt(QSqlDatabase db, const char* chamada) {
  const QStringList rows = rowsOf(
      db,
      QStringLiteral("SELECT MEDVALNOT, MEDNUMMAT FROM UXADMED WHERE MEDNUMUNI = '01' AND MEDDATLET = '2026' AND "
                     "MEDNUMSER = '1S' AND MEDTIPTUR = 'A' AND MEDCODMAT = '001' AND MEDDATBIM = '01' AND MEDNUMCHA = ?"),
      {QString::fromLatin1(chamada)});
  return rows.join(QLatin1Char(','));
}

// Where a round's value must be: at ADRIANA's number, naming her where the
// rows name their pupil.
QStringList onAdriana(const Store& store, const QString& chamada) {
  return {chamada + QLatin1Char('|') + (store.named ? kAdriana : QString())};
}

class SeatClaimsTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  TestDatabase tdb{QStringLiteral("academic-seatclaims"), seatContent};
};

}  // namespace

// The secretary's case: "01" shows ADRIANA at 01; the other desktop moves her
// to 30 and ALINE onto 01. The save writes nothing and says who went where;
// read again, the screen saves her value at 30, and ALINE's 7,0 stays hers.
TEST_F(SeatClaimsTest, ASaveAfterTheOtherDesktopMovedThePupilWritesNothingAndSaysWhere) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    TestDatabase db{QStringLiteral("academic-seatclaims"), seatContent};
    ASSERT_TRUE(db.ok());
    const Scope desk1 = desktopScope(db.db(), QStringLiteral("DESK1"));
    const Scope desk2 = desktopScope(db.connect(QStringLiteral("desk2")), QStringLiteral("DESK2"));
    const auto save = store.read(desk1, 0);
    ASSERT_EQ(moveBySix(desk2, kAdriana, QStringLiteral("30")), QString());
    ASSERT_EQ(moveBySix(desk2, kAline, QStringLiteral("01")), QString());
    const Answer refused = save();
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(refused.seatsChanged);
    EXPECT_EQ(refused.message, seatsChangedMessage() + QString::fromUtf8(
                                                           "\nO aluno 00531 ADRIANA MARTINS FERNANDES, do número 01, está "
                                                           "agora na série 1S turma A número 30.\nO número 01 é agora do "
                                                           "aluno 00036 ALINE MAGALHÃES OLIVEIRA."));
    EXPECT_EQ(store.found(db.db(), 0), QStringList());
    // Each keeps her own grade, at her own number.
    EXPECT_EQ(gradesFoundAt(db.db(), "01"), "7|00036");
    EXPECT_EQ(gradesFoundAt(db.db(), "30"), "6|00531");
    // Read again, the screen shows her at 30 and saves there.
    const Answer saved = store.read(desk1, 0)();
    EXPECT_TRUE(saved.ok) << saved.message.toStdString();
    EXPECT_EQ(store.found(db.db(), 0), onAdriana(store, QStringLiteral("30")));
  }
}

// "03" read at the number ADRIANA held a moment before finds nobody there
// (the other desktop has just moved her): whatever is then handed to the
// save, it writes nothing and says the sheet found no pupil, never that it
// saved.
TEST_F(SeatClaimsTest, APupilSheetThatFoundNobodySavesNothing) {
  const Scope desk1 = desktopScope(tdb.db(), QStringLiteral("DESK1"));
  const Scope desk2 = desktopScope(tdb.connect(QStringLiteral("desk2")), QStringLiteral("DESK2"));
  const QString looked = numberOf(desk1.db(), kAdriana);
  ASSERT_EQ(moveBySix(desk2, kAdriana, QStringLiteral("30")), QString());
  StudentSheet sheet;
  EXPECT_FALSE(loadStudentSheet(desk1, firstA(), looked, &sheet).ok);
  std::array<TypedPeriod, kSheetPeriods> typedLine;
  typedLine[0].grade = readSheetGrade(QStringLiteral("9,5"), QStringLiteral("Bim1"));
  typedLine[0].absences = readSheetAbsences(QStringLiteral("0"), QStringLiteral("Bim1"));
  for (const TypedSheet& typed : {TypedSheet(), TypedSheet{typedLine}}) {
    const SheetSave r = saveStudentSheet(desk1, sheet, typed, looked);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, sheetNotFoundMessage());
  }
  EXPECT_EQ(gradesFoundAt(tdb.db(), "01"), QString());
  EXPECT_EQ(gradesFoundAt(tdb.db(), "30"), "6|00531");
}

// Two desktops at once, many rounds: one types ADRIANA's value on a screen it
// has just read and saves; the other moves her between 01 and 30 with the
// class transfer at the same moment. Whatever the order, a saved value is at
// her number and names her, a refused one is nowhere, and ALINE's grade
// stays hers.
TEST_F(SeatClaimsTest, ScreensSavingWhileTheOtherDesktopMovesThePupilPutNothingOnAnother) {
  // UXA_RACE_ROUNDS runs more of them (hundreds, on a loaded machine).
  const int kRounds = qMax(25, qEnvironmentVariableIntValue("UXA_RACE_ROUNDS"));
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    TestDatabase db{QStringLiteral("academic-seatclaims"), seatContent};
    ASSERT_TRUE(db.ok());
    int saved = 0, refused = 0, wrong = 0, lost = 0;
    QStringList other;
    for (int round = 0; round < kRounds; ++round) {
      const QString target = numberOf(db.db(), kAdriana) == QLatin1String("01") ? QStringLiteral("30")
                                                                                  : QStringLiteral("01");
      Answer answer;
      QMutex lock;
      const QStringList errors = uxa::test::runDesktops(db.settings(), 2, [&](QSqlDatabase c, int who) {
        const Scope scope = desktopScope(c, QStringLiteral("DESK%1").arg(who));
        if (who == 1) return moveBySix(scope, kAdriana, target);
        const Answer a = store.read(scope, round)();
        QMutexLocker locked(&lock);
        answer = a;
        return QString();
      });
      EXPECT_EQ(errors, QStringList({QString(), QString()})) << round;
      const QStringList where = store.found(db.db(), round);
      const QString now = numberOf(db.db(), kAdriana);
      if (answer.ok) {
        ++saved;
        if (where != onAdriana(store, now)) (where.isEmpty() ? ++lost : ++wrong);
      } else if (answer.seatsChanged) {
        ++refused;
        if (!where.isEmpty()) ++wrong;
      } else {
        other << answer.message;
      }
      if (gradesFoundAt(db.db(), "02") != QLatin1String("7|00036")) ++wrong;
    }
    std::printf("%s, %d rounds of a save while the other desktop moves the pupil: %d saved, %d refused as moved, "
                "%d other, %d on the wrong pupil or number, %d lost\n",
                store.name, kRounds, saved, refused, int(other.size()), wrong, lost);
    EXPECT_EQ(saved + refused, kRounds);
    EXPECT_EQ(other, QStringList());
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(lost, 0);
  }
}

namespace {

// 1S A of 2026 holds ADRIANA alone at 01 (LÍNGUA PORTUGUESA 6,0 in bimester
// 01); 2S A has the same seven subjects in its grid and nobody.
bool goneContent(QSqlDatabase db, QString* error) {
  bool ok = exec(db,
                 QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                                "VALUES ('01', '1S', '1º ANO', '1', 1)"),
                 {}, error) &&
            exec(db,
                 QStringLiteral("INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLACODGRA, CLANUMSEQ) "
                                "VALUES ('01', '2S', '2º ANO', '1', 2)"),
                 {}, error);
  for (int s = 1; ok && s <= 7; ++s) {
    const QString code = QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0'));
    ok = exec(db, QStringLiteral("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', ?, ?)"),
              {code, QStringLiteral("DISCIPLINA ") + code}, error);
    for (const char* serie : {"1S", "2S"})
      ok = ok && exec(db,
                      QStringLiteral("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, "
                                     "GRDCODMAT) VALUES ('01', '2026', ?, 'A', 'B', ?)"),
                      {QString::fromLatin1(serie), code}, error);
  }
  return ok &&
         exec(db, QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, "
                                 "'ADRIANA MARTINS FERNANDES', 'N')"),
              {kAdriana}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                                 "HISTIPPER, HISTIPMAT) VALUES ('01', ?, '2026', '1S', 'A', '01', 'M', 'N')"),
              {kAdriana}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                                 "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1, MEDNUMMAT) VALUES ('01', '2026', '1S', "
                                 "'A', '01', '001', '01', 6, 0, 0, ?)"),
              {kAdriana}, error);
}

// The register moves ADRIANA to 2S A 55 taking her rows along: the save
// asks, and is saved again with the secretary's "take them". Empty when done.
QString moveOutOfTheSerie(const Scope& scope) {
  using namespace uxa::registers;
  StudentEntry e;
  QString error;
  if (!registerEntry(scope, kAdriana, &e, &error)) return error;
  e.matricula["HISNUMSER"] = QStringLiteral("2S");
  e.matricula["HISNUMCHA"] = QStringLiteral("55");
  const StudentSaveResult asked = saveStudent(scope, e);
  if (asked.outcome != StudentSaveResult::Outcome::Asks || !asked.serieChange)
    return QStringLiteral("did not ask: ") + asked.message + QLatin1Char(' ') + asked.error;
  const StudentSaveResult r = saveStudent(
      scope, e, std::nullopt, SerieChangeDecision{uxa::academic::SerieChangeChoice::Take, *asked.serieChange});
  return r.saved() ? QString() : r.message + QLatin1Char(' ') + r.error;
}

// The grid screen's save of 1S A with every row ticked. Empty when done.
QString emptyTheGrid(const Scope& scope) {
  QList<GridChange> ticked;
  for (int s = 1; s <= 7; ++s) ticked << GridChange{QStringLiteral("%1").arg(s, 3, 10, QLatin1Char('0')), QString(), true};
  const CurriculumSaveResult r = saveGrid(scope, firstA(), QStringLiteral("B"), ticked);
  return r.ok ? QString() : r.message;
}

// The séries register renames a série, as its screen does: the row read, its code
// typed over, saved. Empty when done.
QString renameTheSerie(const Scope& scope, const QString& from, const QString& to) {
  uxa::db::RowSet rows;
  QString error;
  if (!rows.open(scope.db(), QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = ?"), {from},
                 &error))
    return error;
  rows.setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
  if (!rows.edit() || !rows.setValue(QStringLiteral("CLACODSER"), to) || !rows.post())
    return QStringLiteral("not typed");
  return uxa::registers::saveSerie(rows, QStringLiteral("01"), from, to, 1, &error) ==
                 uxa::core::NumberedSave::Saved
             ? QString()
             : error;
}

// Every row of the grade tables that names a série, by table: "UXADMED|2S".
QStringList rowsBySerie(QSqlDatabase db) {
  return rowsOf(db,
                QStringLiteral("SELECT 'UXADMED', MEDNUMSER FROM UXADMED UNION ALL SELECT 'UXADATA', ATANUMSER FROM "
                               "UXADATA UNION ALL SELECT 'UXADDSP', DSPNUMSER FROM UXADDSP UNION ALL SELECT 'UXADALOC', "
                               "SERIE FROM UXADALOC"),
                {});
}

}  // namespace

// A grade screen is open on 1S A with ADRIANA at 01; the other desktop moves
// her to 2S A 55 with her rows, empties 1S A's grid and renames 1S, which
// nothing uses any more. The screen's save finds the série gone: it writes
// nothing, says so, and is no move of a pupil to read the class again for.
TEST_F(SeatClaimsTest, ASaveIntoASerieRenamedMeanwhileWritesNothing) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.name);
    TestDatabase db{QStringLiteral("academic-seriegone"), goneContent};
    ASSERT_TRUE(db.ok()) << db.error().toStdString();
    const Scope desk1 = desktopScope(db.db(), QStringLiteral("DESK1"));
    const Scope desk2 = desktopScope(db.connect(QStringLiteral("desk2")), QStringLiteral("DESK2"));
    const auto save = store.read(desk1, 0);
    ASSERT_EQ(moveOutOfTheSerie(desk2), QString());
    ASSERT_EQ(emptyTheGrid(desk2), QString());
    ASSERT_EQ(renameTheSerie(desk2, QStringLiteral("1S"), QStringLiteral("1X")), QString());
    const Answer refused = save();
    EXPECT_FALSE(refused.ok);
    EXPECT_FALSE(refused.seatsChanged);
    // The screen showed pupils in 1S, so the série was there when it read:
    // it is said removed by another computer, not "never registered".
    EXPECT_EQ(refused.message,
              uxa::core::serieMissingMessage(QStringLiteral("1S"), uxa::core::SerieSeen::Registered));
    EXPECT_EQ(rowsBySerie(db.db()), QStringList{"UXADMED|2S"});
    EXPECT_EQ(uxa::db::trimmedText(uxa::db::scalar(
                  db.db(), QStringLiteral("SELECT MEDNUMCHA || MEDNUMMAT FROM UXADMED WHERE MEDVALNOT = 6"))),
              QStringLiteral("5500531"));
    // The code may come back: nothing keeps it.
    EXPECT_EQ(renameTheSerie(desk2, QStringLiteral("1X"), QStringLiteral("1S")), QString()) << "the code is back";
  }
}

// A grade row at the pupil's number that names another pupil (left there by
// an older version) is never written over nor removed: the save says whose
// it is and writes nothing.
TEST_F(SeatClaimsTest, ARowThatNamesAnotherPupilIsNeverGivenToThePupilOfTheNumber) {
  ASSERT_TRUE(exec(tdb.db(),
                   QStringLiteral("UPDATE UXADMED SET MEDNUMMAT = ? WHERE MEDNUMCHA = '01'"), {kAline}, nullptr));
  const Scope scope = desktopScope(tdb.db(), QStringLiteral("DESK1"));
  struct Case {
    const char* name;
    std::function<QString()> save;
  } cases[] = {
      {"01 - Médias por Turma",
       [&] {
         GradeChange c{QStringLiteral("01"), kAdriana, QStringLiteral("001"), QStringLiteral("01"),
                       GradeValue::stored(Decimal::fromInt(9)), GradeValue(), 0, QString()};
         c.fields = kGradeField;
         return saveGrades(scope, firstA(), {c}).message;
       }},
      {"03 and the dependency grades: a grade",
       [&] {
         GradeRowWrite w;
         w.chamada = QStringLiteral("01");
         w.subject = QStringLiteral("001");
         w.period = QStringLiteral("01");
         w.grade = *readSheetGrade(QStringLiteral("9"), QString()).value;
         w.rgm = kAdriana;
         QString error;
         SaveRefusal refused;
         writeGradeRows(scope, firstA(), {w}, &error, &refused);
         return refused.message;
       }},
      {"the dependency grades: a removal",
       [&] {
         GradeRowWrite w;
         w.chamada = QStringLiteral("01");
         w.subject = QStringLiteral("001");
         w.period = QStringLiteral("01");
         w.rgm = kAdriana;
         w.remove = true;
         QString error;
         SaveRefusal refused;
         writeGradeRows(scope, firstA(), {w}, &error, &refused);
         return refused.message;
       }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.save(), gradeRowOfAnotherMessage(QStringLiteral("01"), QStringLiteral("001"), QStringLiteral("01"), kAline))
        << c.name;
    EXPECT_EQ(gradesFoundAt(tdb.db(), "01"), "6|00036") << c.name;
  }
}

namespace {

// 99050 (no grade) enrolled on ADRIANA's 01 as an older version let happen;
// the number keeps her grade, an exemption, a result, an occurrence and a
// grade row that names nobody.
bool sharedContent(QSqlDatabase db, QString* error) {
  return seatContent(db, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', '99050', "
                                 "'ALUNO SEM NOTAS', 'N')"),
              {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                                 "HISTIPPER, HISTIPMAT) VALUES ('01', '99050', '2026', '1S', 'A', '01', 'M', 'N')"),
              {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                                 "MEDDATBIM, MEDVALNOT, MEDNOTREC, MEDFALME1) VALUES ('01', '2026', '1S', 'A', '01', '002', "
                                 "'01', 4, 0, 0)"),
              {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADDSP VALUES ('01', '2026', '1S', 'A', '01', '001', '02')"), {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, "
                                 "ATADATBIM, ATAVALNOT, ATATIPRES) VALUES ('01', '2026', '1S', 'A', '01', '001', '00', 6, "
                                 "'A')"),
              {}, error) &&
         exec(db, QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD, CODOCOR1) "
                                 "VALUES ('01', '2026', '01', '1S', 'A', '01', '001', 2, '004')"),
              {}, error);
}

class SharedSeatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = desktopScope(tdb.db(), QStringLiteral("DESK1"));
  }
  QStringList rowsAt(const char* table, const char* seatColumn, const char* chamada) {
    return rowsOf(tdb.db(),
                  QStringLiteral("SELECT COUNT(*), '' FROM %1 WHERE %2 = ?").arg(QLatin1String(table), QLatin1String(seatColumn)),
                  {QString::fromLatin1(chamada)});
  }
  TestDatabase tdb{QStringLiteral("academic-sharedseat"), sharedContent};
  Scope scope;
};

}  // namespace

// What every paper and grade screen reads of the shared number: each pupil
// his own grade rows, the rows that name nobody on neither, and the number
// read alone as it stands.
TEST_F(SharedSeatTest, EachPupilReadsOnlyTheRowsThatNameHim) {
  CardClasses classes(scope, SubjectOrder::Code);
  const CardClass* cls = classes.find(QStringLiteral("1S"), QStringLiteral("A"));
  ASSERT_NE(cls, nullptr);
  EXPECT_TRUE(cls->grades.shared(QStringLiteral("1")));
  EXPECT_FALSE(cls->grades.shared(QStringLiteral("02")));
  struct Case {
    const char* name;
    PupilSeat seat;
    const char* subject;
    const char* period;
    bool stored;
    bool exempt;
  } cases[] = {
      {"her grade", {"01", kAdriana}, "001", "01", true, false},
      {"her grade, for him", {"01", QStringLiteral("99050")}, "001", "01", false, false},
      {"the row that names nobody, for her", {"01", kAdriana}, "002", "01", false, false},
      {"the row that names nobody, for him", {"01", QStringLiteral("99050")}, "002", "01", false, false},
      {"the exemption, for her", {"01", kAdriana}, "001", "02", false, false},
      {"the exemption, for him", {"01", QStringLiteral("99050")}, "001", "02", false, false},
      {"the number alone, as it stands", {"01"}, "002", "01", true, false},
      {"the number alone, its exemption", {"01"}, "001", "02", false, true},
      {"ALINE alone on 02", {"02", kAline}, "001", "01", true, false},
      {"ALINE's row asked for ADRIANA", {"02", kAdriana}, "001", "01", false, false},
  };
  for (const Case& c : cases) {
    const GradeEntry e = cls->entry(c.seat, QLatin1String(c.subject), QLatin1String(c.period));
    EXPECT_EQ(e.stored, c.stored) << c.name;
    EXPECT_EQ(e.exempt, c.exempt) << c.name;
  }
  // The class mean counts her grade once, not once for each holder.
  EXPECT_EQ(classAverage(*cls, QStringLiteral("001"), QStringLiteral("01")), Decimal::parse(QStringLiteral("6,5")));

  // "03" shows the number's first pupil with his own rows only.
  StudentSheet sheet;
  ASSERT_TRUE(loadStudentSheet(scope, firstA(), QStringLiteral("01"), &sheet).ok);
  EXPECT_EQ(sheet.rgm, kAdriana);
  EXPECT_TRUE(sheet.subjects.at(0).periods[0].stored);
  EXPECT_FALSE(sheet.subjects.at(1).periods[0].stored);

  // The sheets that mark the number take nothing there, and show its rows on neither.
  ExemptionSheet exemptions;
  ASSERT_TRUE(loadExemptionSheet(scope, firstA(), QStringLiteral("001"), QStringLiteral("02"), &exemptions));
  EXPECT_FALSE(exemptions.seats[0].markable);
  EXPECT_FALSE(exemptions.seats[0].exempt);
  EXPECT_TRUE(exemptions.seats[1].markable);
  EXPECT_EQ(exemptions.shared.keys(), QStringList{"01"});
  CountSheet counts;
  ASSERT_TRUE(
      loadCountSheet(scope, {firstA(), QStringLiteral("001"), QStringLiteral("01"), QStringLiteral("004")}, &counts));
  EXPECT_FALSE(counts.seats[0].open);
  EXPECT_FALSE(counts.seats[0].stored);
  EXPECT_TRUE(counts.seats[1].open);
  // "05" shows the number's result on neither pupil, names none there and
  // knows the number shared; 02 is ALINE's as ever.
  FinalResultsTable results;
  QString message;
  ASSERT_TRUE(loadFinalResults(scope, firstA(), &results, &message)) << message.toStdString();
  EXPECT_EQ(results.shared.keys(), QStringList{"01"});
  EXPECT_TRUE(results.sharedAt(0));
  EXPECT_FALSE(results.cells.at(0).at(0).has_value());
  EXPECT_EQ(results.nomes.at(0), QString());
  EXPECT_EQ(results.rgms.at(0), QString());
  EXPECT_FALSE(results.sharedAt(1));
  EXPECT_EQ(results.rgms.at(1), kAline);
  // CARLOS's result keeps the rows up to 40 on the table.
  EXPECT_EQ(results.chamadas.size(), 40);

  // The register's plain report card.
  for (const auto& [rgm, rows] : {std::pair<QString, int>{kAdriana, 1}, {QStringLiteral("99050"), 0}}) {
    QList<uxa::core::BoletimRow> read;
    ASSERT_TRUE(uxa::core::readBoletimRows(scope, QStringLiteral("1S"), QStringLiteral("A"), QStringLiteral("01"), &read,
                                           nullptr, rgm));
    EXPECT_EQ(read.size(), rows) << rgm.toStdString();
  }
}

// The register names the number, what it keeps of nobody and which pupil to
// move; that pupil moves with a plain save, and ADRIANA's class transfer
// takes only her own grades.
TEST_F(SharedSeatTest, TheRegisterSaysWhomToMoveAndTheTransferTakesOnlyHisRows) {
  const SharedSeatRows expected{{kAdriana, QStringLiteral("99050")},
                                {QStringLiteral("99050")},
                                {QStringLiteral("notas e faltas sem aluno"), QStringLiteral("dispensas"),
                                 QStringLiteral("resultados"), QString::fromUtf8("ocorrências")}};
  const QString message = sharedSeatMessage(QStringLiteral("1S"), QStringLiteral("A"), QStringLiteral("01"), expected);
  EXPECT_EQ(message, QString::fromUtf8(
                         "O número 01 da série 1S turma A está na matrícula dos alunos 00531 e 99050: um número guarda "
                         "um só aluno. Cada um deles mostra só as notas e faltas que levam a sua matrícula; notas e "
                         "faltas sem aluno, dispensas, resultados e ocorrências desse número não levam aluno e não "
                         "aparecem em nenhum deles. Mude para um número livre o aluno 99050, que não tem notas nesse "
                         "número."));
  for (const QString& rgm : {kAdriana, QStringLiteral("99050")})
    EXPECT_EQ(uxa::registers::loadStudent(scope, rgm).sharedSeat, message) << rgm.toStdString();

  // ADRIANA's transfer to 20: her grade goes, what names nobody stays.
  ASSERT_EQ(moveBySix(scope, kAdriana, QStringLiteral("20")), QString());
  EXPECT_EQ(gradesFoundAt(tdb.db(), "20"), "6|00531");
  for (const auto& [table, column] : {std::pair<const char*, const char*>{"UXADDSP", "DSPNUMCHA"},
                                      {"UXADATA", "ATANUMCHA"}, {"UXADALOC", "CHAMADA"}}) {
    EXPECT_EQ(rowsAt(table, column, "01"), QStringList{"1|"}) << table;
    EXPECT_EQ(rowsAt(table, column, "20"), QStringList{"0|"}) << table;
  }
  EXPECT_EQ(rowsOf(tdb.db(),
                   QStringLiteral("SELECT MEDNUMCHA, MEDCODMAT FROM UXADMED WHERE MEDNUMMAT IS NULL"), {}),
            QStringList{"01|002"});
}

// The pupil whose rows are not there leaves with a plain save of the
// register: nothing of the number is his.
TEST_F(SharedSeatTest, ThePupilWithoutRowsThereMovesWithAPlainSave) {
  EXPECT_EQ(saveNumber(scope, QStringLiteral("99050"), QStringLiteral("15"), false), QString());
  EXPECT_EQ(numberOf(tdb.db(), QStringLiteral("99050")), "15");
  EXPECT_TRUE(uxa::registers::loadStudent(scope, kAdriana).sharedSeat.isEmpty());
}

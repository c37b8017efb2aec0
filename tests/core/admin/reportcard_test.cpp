// The plain-text report card of one student and the move of a student's
// grades to another class position.
#include <gtest/gtest.h>

#include "academic/grademove.h"
#include "core/admin/reportcard.h"
#include "core/admin/reportcardpreview.h"
#include "platform/db/transaction.h"
#include "tests/core/forms/formfixture.h"

using namespace uxa::core;
using namespace uxa::academic;
using uxa::test::FormTest;

namespace {

// A line of text with each text at its column (1-based).
QString at(std::initializer_list<std::pair<int, QString>> parts) {
  // Builds a line by placing each text at its 1-based column. Each part pads with spaces up to
  // column-1 and then cuts the line there, so a later part overwrites anything that ran past its
  // column: {1,"ABCD"},{3,"X"} gives "ABX".
  QString line;
  for (const auto& [column, text] : parts) {
    if (line.size() < column - 1) line += QString(column - 1 - line.size(), QLatin1Char(' '));
    line = line.left(column - 1) + text;
  }
  return line;
}

// Recovery and absences default to a null value, which stands for a row without them.
BoletimRow row(const char* code, const char* subject, const char* teacher, const char* bim, QVariant grade,
               QVariant recovery = QVariant(), QVariant absences = QVariant()) {
  return BoletimRow::of(code, subject, teacher, bim, grade, recovery, absences);
}

// A rule of 76 equals signs frames the column heading, and 77 dashes close each subject.
const QString kRule = QString(76, '=');
const QString kDashes = QString(77, '-');
// Column heading: each period's grade is followed by its absences five columns later (for example
// 25 then 30), with recovery at 65 and the mean at 70.
const QString kColumns = at({{1, "Disciplinas"}, {25, "Bim1 Fal"}, {34, "Bim2 Fal"}, {45, "Bim3 Fal"},
                             {55, "Bim4 Fal"}, {65, "Rec"}, {70, "Media"}});

}  // namespace

TEST(Boletim, PrintsEachSubjectWithGradesAbsencesRecoveryMeanAndTeacher) {
  const QList<BoletimRow> rows = {
      row("001", "MATEMÁTICA", "JOSÉ DA SILVA SAUROFILHO", "01", 4.0, 6.0, 2),  // recovery above: 6,0
      row("001", "MATEMÁTICA", "JOSÉ DA SILVA SAUROFILHO", "02", 4.0, 3.0, 0),  // recovery below: 4,0
      row("001", "MATEMÁTICA", "JOSÉ DA SILVA SAUROFILHO", "03", 0.1),          // a real zero
      row("001", "MATEMÁTICA", "JOSÉ DA SILVA SAUROFILHO", "04", 0.0, QVariant(), 3),  // no grade
      row("001", "MATEMÁTICA", "JOSÉ DA SILVA SAUROFILHO", "05", 5.0),
      row("002", "PORTUGUÊS", "", "01", 7.0),
      row("002", "PORTUGUÊS", "", "02", -1.0, QVariant(), 4),  // nothing in the grade column
      row("002", "PORTUGUÊS", "", "06", 9.0),                   // not a period of the card
  };
  // The teacher and pupil names are given with accents, and the expected lines show them without
  // accents.
  const uxa::textprint::TextDocument doc = boletimDocument("2009", "5S", "A", "07", "JOÃO DA SILVA", rows);
  ASSERT_EQ(doc.pageCount(), 1);
  // Bimester 1 shows the recovery 6,0 because it is above the grade 4,0, while bimester 2 keeps
  // 4,0 because its recovery of 3,0 is lower. Bimester 3 prints 0,0 with no absence, bimester 4
  // prints - with 3 absences, and bimester 5 fills the Rec column. The teacher line is cut to 20
  // letters, an empty teacher gives an empty line, and bimester 06 is left out.
  EXPECT_EQ(doc.pageText(0).split('\n'),
            QStringList({"CONSULTA DO BOLETIM ESCOLAR - ANO LETIVO: 2009", "",
                         "Nome:JOAO DA SILVA   Serie:5S Turma:A  no:07", kRule, kColumns, kRule,
                         at({{1, "MATEMATICA"}, {25, "6,0"}, {30, "2"}, {35, "4,0"}, {40, "0"}, {45, "0,0"},
                             {55, "-"}, {60, "3"}, {65, "5,0"}, {70, "3,5"}}),
                         "JOSE DA SILVA SAUROF", kDashes,
                         at({{1, "PORTUGUES"}, {25, "7,0"}, {40, "4"}, {70, "7,0"}}), "", kDashes}));
}

TEST(Boletim, ASubjectThatWouldPassLine60StartsANewPageWithTheHeading) {
  QList<BoletimRow> rows;
  for (int i = 1; i <= 19; ++i)
    rows << row(qPrintable(QStringLiteral("%1").arg(i, 3, 10, QChar('0'))), qPrintable(QStringLiteral("MATERIA %1").arg(i)),
                "PROF", "01", 8.0);
  const uxa::textprint::TextDocument doc = boletimDocument("2009", "5S", "A", "07", "ANA", rows);
  ASSERT_EQ(doc.pageCount(), 2);
  EXPECT_EQ(doc.page(0).textAt(58, 1), "MATERIA 18");
  EXPECT_EQ(doc.page(0).textAt(60, 1), kDashes);
  EXPECT_EQ(doc.page(1).textAt(1, 1), "CONSULTA DO BOLETIM ESCOLAR - ANO LETIVO: 2009");
  EXPECT_EQ(doc.page(1).textAt(5, 70), "Media");
  EXPECT_EQ(doc.page(1).textAt(7, 1), "MATERIA 19");
}

namespace {

// Fixture that writes grades, enrolments and pupil-less rows and reads back where they stand.
class ReportCardTest : public FormTest {
 protected:
  void grade(const char* unit, const char* serie, const char* turma, const char* chamada, const char* mat,
             const char* bim, double value, const char* rgm = "00123", const char* year = "2009") {
    // Placeholders follow the column list: unit, year, série, turma, number, subject, period,
    // value, student.
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
         "MEDVALNOT, MEDNUMMAT) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)",
         {unit, year, serie, turma, chamada, mat, bim, value, rgm});
  }
  // The pupil's enrolment of 2009 in unit 01, in a série the unit has.
  void enrol(const char* rgm, const char* serie, const char* turma, const char* chamada) {
    // UPDATE OR INSERT with MATCHING keeps a single série row per unit and série, so a second
    // enrolment in the same série adds no duplicate.
    exec("UPDATE OR INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER) VALUES ('01', ?, 'SERIE') "
         "MATCHING (CLANUMUNI, CLACODSER)",
         {serie});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
         "VALUES ('01', ?, '2009', ?, ?, ?)",
         {rgm, serie, turma, chamada});
  }
  // A row that names no pupil (exemption, result, occurrence) kept at a
  // position of 2009 in unit 01.
  void keep(const char* table, const char* serie, const char* turma, const char* chamada) {
    const QString t = QLatin1String(table);
    // The table name chooses one of three inserts, and any name other than UXADDSP or UXADATA
    // writes to UXADALOC; only the position is a parameter.
    exec(t == "UXADDSP"   ? "INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, "
                            "DSPDATBIM) VALUES ('01', '2009', ?, ?, ?, '002', '01')"
         : t == "UXADATA" ? "INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, "
                            "ATADATBIM, ATATIPRES) VALUES ('01', '2009', ?, ?, ?, '001', '00', 'A')"
                          : "INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD) "
                            "VALUES ('01', '2009', '01', ?, ?, ?, '001', 1)",
         {serie, turma, chamada});
  }
  // Where the rows of `table` stand: série, turma and number of each.
  QStringList kept(const char* table) {
    const QString t = QLatin1String(table);
    // Reads the same three tables as keep, falling through to UXADALOC in the same way.
    return rowsOf(t == "UXADDSP"   ? "SELECT DSPNUMSER, DSPTIPTUR, DSPNUMCHA FROM UXADDSP ORDER BY 1, 2, 3"
                  : t == "UXADATA" ? "SELECT ATANUMSER, ATATIPTUR, ATANUMCHA FROM UXADATA ORDER BY 1, 2, 3"
                                   : "SELECT SERIE, TURMA, CHAMADA FROM UXADALOC ORDER BY 1, 2, 3");
  }
  QStringList positions(const char* rgm) {
    // Rows read as year|série|turma|number|subject|period and are sorted without turma or number,
    // so moving a row changes its text but not where it appears.
    return rowsOf("SELECT MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM FROM UXADMED WHERE MEDNUMMAT = ? "
                  "ORDER BY MEDDATLET, MEDNUMSER, MEDCODMAT, MEDDATBIM",
                  {rgm});
  }
};

}  // namespace

TEST_F(ReportCardTest, TheCardShowsTheGridsSubjectsOfTheUnitInThePreview) {
  for (const char* unit : {"01", "02"}) {
    // Both units have the same grid and subject 001, each with its own subject name, so the card
    // shows whose names it used.
    exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDCODPRO) "
         "VALUES (?, '2009', '5S', 'A', 'M', '001', '010')",
         {unit});
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES (?, '001', ?)",
         {unit, QStringLiteral("MATEMATICA %1").arg(unit)});
  }
  // Subject 002 is in unit 01's grid with teacher 099, who has no register.
  exec("INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT, GRDCODPRO) "
       "VALUES ('01', '2009', '5S', 'A', 'M', '002', '099')");  // teacher not registered
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '002', 'PORTUGUES')");
  // Subject 003 exists and has a grade but is not in the grid.
  exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '003', 'FORA DA GRADE')");
  exec("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('01', '010', 'PROFA UM')");
  exec("INSERT INTO UXADPRO (PRONUMUNI, PRONUMCOD, PRONOMPRO) VALUES ('02', '010', 'PROFA DOIS')");
  grade("01", "5S", "A", "07", "001", "01", 8.0);
  grade("01", "5S", "A", "07", "002", "01", 6.5);
  grade("01", "5S", "A", "07", "003", "01", 9.0);
  // Unit 02's grade and number 08's grade for the same subject must not reach number 07's card in
  // unit 01.
  grade("02", "5S", "A", "07", "001", "01", 3.0);
  grade("01", "5S", "A", "08", "001", "01", 2.0);

  EXPECT_TRUE(imprimeBoletim(currentScope(), "5S", "A", "07", "ANA"));
  ASSERT_EQ(runner.previews.size(), 1u);
  const uxa::report::Page& page = runner.previews[0].pages[0];
  EXPECT_EQ(uxa::test::previewLine(page, 7), at({{1, "MATEMATICA 01"}, {25, "8,0"}, {70, "8,0"}}));
  EXPECT_EQ(uxa::test::previewLine(page, 8), "PROFA UM");
  EXPECT_EQ(uxa::test::previewLine(page, 10), at({{1, "PORTUGUES"}, {25, "6,5"}, {70, "6,5"}}));
  // The teacher line of PORTUGUES is empty because teacher 099 has no register.
  EXPECT_EQ(uxa::test::previewLine(page, 11), "");
  EXPECT_EQ(uxa::test::previewLine(page, 13), "");
  // No grade in a subject of the grid: no preview and no message.
  EXPECT_FALSE(imprimeBoletim(currentScope(), "5S", "B", "07", "ANA"));
  EXPECT_EQ(runner.previews.size(), 1u);
  EXPECT_TRUE(messages.entries.isEmpty());
}

// The class transfer moves the rows of the pupil's position, all kinds
// together; his rows of another série (kept before a change of série), of
// another year, and other pupils' rows stay.
TEST_F(ReportCardTest, MovingAStudentsGradesMovesTheRowsOfHisPositionOnly) {
  // The pupil is enrolled at 5S A 07, so only rows at that position in 2009 should move.
  enrol("00123", "5S", "A", "07");
  grade("01", "5S", "A", "07", "001", "01", 8.0);
  grade("01", "5S", "A", "07", "001", "05", 6.0);
  grade("01", "6S", "A", "07", "002", "01", 7.0);                    // another série stays
  grade("01", "5S", "A", "07", "001", "01", 5.0, "00123", "2008");  // another year stays
  grade("01", "5S", "A", "08", "001", "01", 4.0, "00456");           // another student stays
  grade("02", "5S", "A", "07", "003", "01", 3.0);                    // another unit stays
  for (const char* table : {"UXADDSP", "UXADATA", "UXADALOC"}) {
    keep(table, "5S", "A", "07");
    keep(table, "6S", "A", "07");
  }
  // The typed number 123 is taken as 00123.
  const GradeMove move = alteraTurmaMedias(currentScope(), "123", "B", "09");
  EXPECT_EQ(move.result, MoveResult::Moved);
  EXPECT_TRUE(move.ok());
  EXPECT_EQ(move.message, "DADOS ALTERADOS");
  EXPECT_TRUE(messages.entries.isEmpty());  // the form shows it
  // Both 5S A 07 rows of 2009 go to B 09, while the 2008 row, the 6S row and unit 02's row stay
  // where they were.
  EXPECT_EQ(positions("00123"), QStringList({"2008|5S|A|07|001|01", "2009|5S|B|09|001|01", "2009|5S|B|09|001|05",
                                             "2009|5S|A|07|003|01", "2009|6S|A|07|002|01"}));
  EXPECT_EQ(positions("00456"), QStringList{"2009|5S|A|08|001|01"});
  // In each pupil-less table, the 5S A 07 row moves to B 09 and the 6S row stays.
  for (const char* table : {"UXADDSP", "UXADATA", "UXADALOC"})
    EXPECT_EQ(kept(table), QStringList({"5S|B|09", "6S|A|07"})) << table;
}

// Whatever the moving pupil has, a target that keeps any row of another
// pupil is refused and nothing moves, the message naming what the number
// keeps (no enrolment holds it); rows of his own there are no clash.
TEST_F(ReportCardTest, MovingOntoAPositionThatKeepsAnotherPupilsRowsIsRefused) {
  struct Case {
    const char* what;
    bool moverHasGrades;
    const char* table;       // the row the target keeps
    const char* owner;       // of a grade row
    MoveResult result;
    const char* kinds;       // what the refusal names
  } cases[] = {
      {"another's grades, mover with grades", true, "UXADMED", "00456", MoveResult::TargetTaken, "notas e faltas"},
      {"another's grades, mover without", false, "UXADMED", "00456", MoveResult::TargetTaken, "notas e faltas"},
      {"a grade row naming nobody", false, "UXADMED", nullptr, MoveResult::TargetTaken, "notas e faltas"},
      {"an exemption, mover with grades", true, "UXADDSP", nullptr, MoveResult::TargetTaken, "dispensas"},
      {"an exemption, mover without", false, "UXADDSP", nullptr, MoveResult::TargetTaken, "dispensas"},
      {"a result, mover without", false, "UXADATA", nullptr, MoveResult::TargetTaken, "resultados"},
      {"an occurrence, mover with grades", true, "UXADALOC", nullptr, MoveResult::TargetTaken, "ocorrências"},
      {"nothing there, mover without", false, nullptr, nullptr, MoveResult::NoRows, nullptr},
      {"nothing there, mover with grades", true, nullptr, nullptr, MoveResult::Moved, nullptr},
  };
  // Cases share one database, so every table they touch is emptied before each case is set up.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const char* t : {"UXADMED", "UXADDSP", "UXADATA", "UXADALOC", "UXADHIS"})
      exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
    enrol("00123", "5S", "A", "07");
    if (c.moverHasGrades) grade("01", "5S", "A", "07", "001", "01", 8.0);
    // The target's grade row is either another pupil's or a string-typed null that names nobody;
    // both must block the move.
    const QString table = c.table ? QLatin1String(c.table) : QString();
    if (table == "UXADMED")
      exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
           "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2009', '5S', 'B', '09', '004', '02', 5, ?)",
           {c.owner ? QVariant(QString::fromLatin1(c.owner)) : QVariant(QMetaType::fromType<QString>())});
    else if (!table.isEmpty())
      keep(c.table, "5S", "B", "09");
    // Only refused cases compare positions afterwards; NoRows and Moved cases check only the
    // result.
    const QStringList before = positions("00123");
    const GradeMove move = alteraTurmaMedias(currentScope(), "123", "B", "09");
    EXPECT_EQ(move.result, c.result);
    if (c.result == MoveResult::TargetTaken) {
      // The refusal text is built from the target position and the kind of row found there.
      EXPECT_EQ(move.message, seatKeepsRowsMessage("5S", "B", "09", {QString::fromUtf8(c.kinds)}));
      EXPECT_EQ(positions("00123"), before);
    }
  }
  // Held by another pupil's enrolment with his rows: the number is his.
  enrol("00456", "5S", "B", "10");
  grade("01", "5S", "B", "10", "001", "01", 7.0, "00456");
  // A target held by another pupil's enrolment with his grades gives a different message from one
  // that only keeps rows.
  EXPECT_EQ(alteraTurmaMedias(currentScope(), "123", "B", "10").message, targetTakenMessage());
  exec("DELETE FROM UXADHIS WHERE HISNUMMAT = '00456'");
  exec("DELETE FROM UXADMED WHERE MEDNUMMAT = '00456'");
  // His own grade rows at the target (left there before) are no clash.
  for (const char* t : {"UXADMED", "UXADHIS"}) exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
  enrol("00123", "5S", "A", "07");
  grade("01", "5S", "A", "07", "001", "01", 8.0);
  // The mover's own grade at the target is for subject 002 and his moving row is for 001, so no
  // key clashes.
  grade("01", "5S", "B", "09", "002", "01", 6.0);
  EXPECT_EQ(alteraTurmaMedias(currentScope(), "123", "B", "09").result, MoveResult::Moved);
  // Both rows end up at B 09.
  EXPECT_EQ(positions("00123"), QStringList({"2009|5S|B|09|001|01", "2009|5S|B|09|002|01"}));
}

// After a change of série the rows of the old série stay where they are:
// the transfer moves nothing of them.
TEST_F(ReportCardTest, MovingAfterAChangeOfSerieLeavesTheOldSeriesRows) {
  enrol("00123", "6S", "A", "01");
  grade("01", "5S", "A", "01", "001", "01", 8.0);
  keep("UXADDSP", "5S", "A", "01");
  const GradeMove move = alteraTurmaMedias(currentScope(), "123", "A", "25");
  // His enrolment is in 6S and his rows are in 5S, so nothing matches the position and even the
  // exemption stays.
  EXPECT_EQ(move.result, MoveResult::NoRows);
  EXPECT_EQ(positions("00123"), QStringList{"2009|5S|A|01|001|01"});
  EXPECT_EQ(kept("UXADDSP"), QStringList{"5S|A|01"});
}

TEST_F(ReportCardTest, MovingIsRefusedOrFailsWithoutChangingAnything) {
  enrol("00123", "5S", "A", "07");
  grade("01", "5S", "A", "07", "001", "01", 8.0);
  grade("01", "5S", "A", "07", "002", "01", 8.0);
  // Number B 03 holds another pupil's grade, which makes that target taken.
  grade("01", "5S", "B", "03", "009", "01", 4.0, "00456");
  // His own 002 row at B 05 clashes with the 002 row he would bring from A 07, so the write fails
  // on the existing key instead of being refused.
  grade("01", "5S", "B", "05", "002", "01", 8.0);  // the student's own row there already
  struct Case {
    const char* rgm;
    const char* turma;
    const char* chamada;
    MoveResult result;
    const char* message;
  } cases[] = {
      {"123", "B", "03", MoveResult::TargetTaken,
       "O número 03 da série 5S turma B guarda notas e faltas de outro aluno: escolha um número livre."},
      {"123", "B", "05", MoveResult::Failed, "Erro ao tentar gravar registro. Este registro já existe."},
      {"12a", "C", "01", MoveResult::InvalidNumber, "Número de matrícula inválido."},
      // Six digits do not fit the column: refused before any query.
      {"123456", "C", "01", MoveResult::InvalidNumber, "Número de matrícula inválido."},
      {"-123", "C", "01", MoveResult::InvalidNumber, "Número de matrícula inválido."},
      {"999", "C", "01", MoveResult::NoRows, ""},
  };
  // Positions are read once and compared after every case, so the failed write must leave nothing
  // behind either.
  const QStringList before = positions("00123");
  for (const Case& c : cases) {
    const GradeMove move = alteraTurmaMedias(currentScope(), c.rgm, c.turma, c.chamada);
    EXPECT_EQ(move.result, c.result) << c.rgm << c.turma;
    // Among these cases only NoRows counts as ok; the number 999 matches no row.
    EXPECT_EQ(move.ok(), c.result == MoveResult::NoRows) << c.rgm;
    // A failure's engine text follows on the line below the message.
    const QString below = c.result == MoveResult::Failed ? QStringLiteral("\n") + move.error : QString();
    EXPECT_EQ(move.message, QString::fromUtf8(c.message) + below) << c.rgm << c.turma;
    EXPECT_EQ(positions("00123"), before);
    EXPECT_EQ(positions("00456"), QStringList{"2009|5S|B|03|009|01"});
  }
  // No case shows a message box, because each outcome is given only through the returned move.
  EXPECT_TRUE(messages.entries.isEmpty());
}

TEST(MoveStudentNumber, IsAWholeNumberOfAtMostFiveDigits) {
  const struct {
    const char* typed;
    const char* number;
  } cases[] = {{"123", "00123"}, {"00123", "00123"}, {"99999", "99999"}, {"0", "00000"},
               {"100000", ""},   {"123456", ""},     {"-1", ""},         {"12a", ""},   {"", ""}};
  // Up to five digits are padded with zeros (0 becomes 00000); more digits, a sign, letters or
  // empty text give an empty result.
  for (const auto& c : cases) EXPECT_EQ(moveStudentNumber(c.typed), QString(c.number)) << c.typed;
}

// Inside the caller's transaction the move is written or undone with the
// caller's rows.
TEST_F(ReportCardTest, MovingJoinsTheCallersTransaction) {
  enrol("00123", "5S", "A", "07");
  grade("01", "5S", "A", "07", "001", "01", 8.0);
  grade("01", "5S", "B", "03", "009", "01", 4.0, "00456");
  // Positions are read before the cases, which reuse them as the unchanged expectation.
  const QStringList before = positions("00123");
  struct Case {
    const char* what;
    const char* chamada;
    bool callerFails;
    bool committed;
    QStringList after;
  } cases[] = {
      {"the caller fails after the move", "09", true, false, before},
      {"the move is refused, the caller goes on", "03", false, false, before},
      {"both succeed", "09", false, true, {"2009|5S|B|09|001|01"}},
  };
  for (const Case& c : cases) {
    QString error;
    // The move is assigned inside the transaction through the captured reference.
    GradeMove move;
    // runInTransaction runs the lambda and reports whether it committed, with the lambda's error
    // text put into error.
    const bool committed = uxa::db::runInTransaction(
        tdb.db(),
        [&](QString* err) {
          // The cases run in order, and since the first two leave nothing moved, the third starts
          // from the same rows.
          move = alteraTurmaMedias(currentScope(), "123", "B", c.chamada);
          if (c.callerFails) {
            *err = "caller";
            return false;
          }
          return true;  // even after a refused move
        },
        &error);
    // Even when the lambda returns true, a refused move must leave the transaction uncommitted; a
    // caller failing after a good move undoes that move too.
    EXPECT_EQ(committed, c.committed) << c.what;
    EXPECT_EQ(positions("00123"), c.after) << c.what;
  }
}

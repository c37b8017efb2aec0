// The export of the students and their guardians (program 94).
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <sys/stat.h>

#include "core/textfiles.h"
#include "tests/support/testfiles.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/studentexport.h"

using namespace uxa::utilities;
using uxa::test::TestDatabase;

// Only an empty field with a separator on each side is marked, pairing from the left. In "a;;;;e"
// the three empty fields become "-", "" and "-". In "a;;;d" they become "-" and "". An empty field
// before the first ';' or after the last one stays empty, as ";b;" and "a;;" show.
TEST(StudentExportLines, EmptyFieldsAreMarkedFromTheLeftOverTheWholeLine) {
  struct Case {
    const char* line;
    const char* marked;
  } cases[] = {
      {"a;b;c", "a;b;c"},
      {"a;;c", "a;-;c"},
      {"a;;;d", "a;-;;d"},
      {"a;;;;e", "a;-;;-;e"},
      {";b;", ";b;"},
      {"a;;", "a;-;"},
      {"", ""},
  };
  // Each case goes through fromUtf8, and the raw line is streamed with a failure so the broken
  // case is named.
  for (const Case& c : cases) EXPECT_EQ(ftiravazio(QString::fromUtf8(c.line)), QString::fromUtf8(c.marked)) << c.line;
  // A line longer than 256 characters is marked and written whole.
  const QString longLine = QString(300, QLatin1Char('x')) + QStringLiteral(";;fim");
  EXPECT_EQ(ftiravazio(longLine), QString(300, QLatin1Char('x')) + QStringLiteral(";-;fim"));
}

// P and A lines take the father's name, M lines the mother's, and T gives no line at all. Each
// takes that parent's e-mail, or the house e-mail when it is empty or blank, and lowercases it.
// "MÃE@X" becomes "mÃe@x", so Ã is left as it is. A comma inside a name becomes a space, so
// "SILVA, JOSÉ" gets two spaces.
TEST(StudentExportLines, TheGuardianLineFollowsThePedagogicalGuardian) {
  struct Case {
    GuardianExportRow row;
    const char* line;
  } cases[] = {
      {{"00001", "P", "JOSÉ", "MARIA", "Jose@X.COM", "m@x", "casa@x"}, "00001,JOSÉ,jose@x.com"},
      {{"00001", "A", "JOSÉ", "MARIA", "", "m@x", "Casa@X"}, "00001,JOSÉ,casa@x"},
      {{"00001", "P", "JOSÉ", "MARIA", "   ", "m@x", "CASA@X"}, "00001,JOSÉ,casa@x"},
      {{"00001", "M", "JOSÉ", "MARIA", "p@x", "MÃE@X", "c@x"}, "00001,MARIA,mÃe@x"},
      {{"00001", "M", "JOSÉ", "MARIA", "p@x", "", "C@X"}, "00001,MARIA,c@x"},
      {{"00001", "T", "JOSÉ", "MARIA", "p@x", "m@x", "c@x"}, ""},
      {{"00001", "P", "SILVA, JOSÉ", "", "p@x", "", ""}, "00001,SILVA  JOSÉ,p@x"},
  };
  // The expected line is compared through fromUtf8 because it holds accented letters.
  for (const Case& c : cases) EXPECT_EQ(guardianExportLine(c.row), QString::fromUtf8(c.line)) << c.line;
}

// The name is "Resp" followed by the série and turma exactly as typed, untrimmed, then ".txt".
// With both boxes empty it is plain "Resp.txt". Typed slashes or ".." must not let the name leave
// the folder, but their exact replacement is not pinned.
TEST(StudentExportLines, TheGuardianFileNameKeepsTheTypedBoxesButStaysInTheFolder) {
  EXPECT_EQ(guardianExportFileName("1S", "A"), QStringLiteral("Resp1SA.txt"));
  EXPECT_EQ(guardianExportFileName("", ""), QStringLiteral("Resp.txt"));
  EXPECT_EQ(guardianExportFileName(" 1S", "A "), QStringLiteral("Resp 1SA .txt"));
  const QString hostile = guardianExportFileName("../../etc/", "x");
  EXPECT_FALSE(hostile.contains('/'));
  EXPECT_FALSE(hostile.contains(".."));
}

namespace {

// Builds unit 01 with only série 1S registered in UXADCLA. It adds guardian records 00010 and
// 00011 and six pupils with their 2009 history rows. It returns false at the first failed
// statement, with error set by exec.
bool fillSchool(QSqlDatabase db, QString* error) {
  using uxa::test::exec;
  // Guardian 00010 has no father's phone and an empty mother e-mail, so the tests can see both a
  // null and an empty string on export.
  const char* const statements[] = {
      "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', '1S')",
      "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESTELPAI, RESNOMMAE, RESTELMAE, RESDESEND, RESDESBAI, "
      "RESNUMCEP, RESDESCID, RESDESUFE, RESNUMTEL, RESEMAILPAI, RESEMAILMAE, RESEMAIL) VALUES ('01', '00010', "
      "'JOSÉ', NULL, 'MARIA', '5555', 'RUA A', 'CENTRO', '01000-000', 'SÃO PAULO', 'SP', '1234', 'PAI@X.COM', '', "
      "'CASA@X.COM')",
      "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNOMMAE, RESEMAILMAE, RESEMAIL) VALUES ('01', '00011', "
      "NULL, 'ANA', 'ANA@X.COM', 'R@X')",
      // 00001 in 1S A, 00002 in 1C B, 00003 transferred, 00004 of type A,
      // 00005 without a guardian record, 00006 of another unit.
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPSEX, ALUNUMCOD, ALUMAERES, ALUDATNAS, ALUNUMRG, "
      "ALURESPEDA) VALUES ('01', '00001', 'PEDRO', 'M', '00010', 'P', '2001-02-03', '12.345', 'P')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPSEX, ALUNUMCOD, ALURESPEDA) VALUES ('01', '00002', "
      "'LIA', 'F', '00011', 'M')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('01', '00003', 'TRANSF', '00010')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('01', '00004', 'TIPO A', '00010')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('01', '00005', 'SEM RESP', '00099')",
      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('02', '00006', 'OUTRA', '00010')",
      "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD) VALUES ('02', '00010')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('01', '00001', '2009', '1S', 'A', '01', 'N')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('01', '00002', '2009', '1C', 'B', '02', 'N')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('01', '00003', '2009', '1S', 'A', '03', 'T')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('01', '00004', '2009', '1S', 'A', '04', 'A')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('01', '00005', '2009', '1S', 'A', '05', 'N')",
      "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPMAT) VALUES "
      "('02', '00006', '2009', '1S', 'A', '01', 'N')",
  };
  // The statements stop at the first failure, so later rows never rest on a missing earlier one.
  for (const char* s : statements)
    if (!exec(db, QString::fromUtf8(s), {}, error)) return false;
  return true;
}

// Each test gets its own database filled by fillSchool and a work scope of unit 01 in the year
// 2009.
class StudentExportTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString(); }
  // An unreadable file becomes the single line "<no file>". A comparison against it then fails
  // with a readable value and not an empty list.
  QStringList fileLines(const QString& name) {
    return uxa::core::readTextFile(QDir(tdb.dir()).filePath(name)).value_or(QStringList{"<no file>"});
  }
  // tdb is declared before scope, so it is built first. workScope depends on tdb, and reordering
  // these members would hand it a database that does not exist yet.
  TestDatabase tdb{QStringLiteral("transfers-studentexport-1"), fillSchool};
  uxa::core::Scope scope = uxa::test::workScope(tdb, "01", "2009");
};

}  // namespace

// Only LIA and PEDRO are exported. 00003 (type T), 00004 (type A), 00005 (whose guardian code
// 00099 has no record) and 00006 (unit 02) are all left out. LIA comes first because 1C sorts
// before 1S.
TEST_F(StudentExportTest, TheStudentFileListsTheEnrolledStudentsInSerieOrder) {
  QStringList rows;
  const StudentExportResult r =
      exportStudents(scope, StudentExportKind::Students, "", "", {}, [&](const QString& row) { rows << row; });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(rows, (QStringList{"00002-LIA", "00001-PEDRO"}));
  const QStringList lines = fileLines("aludados.txt");
  // r.lines must match what was read back from aludados.txt: the header plus one line per student.
  EXPECT_EQ(lines, r.lines);
  ASSERT_EQ(lines.size(), 3);
  EXPECT_EQ(lines[0], studentExportHeader());
  // Fields are ';'-separated and empty ones are marked as ftiravazio does. PEDRO's birth date
  // 2001-02-03 is written 03/02/2001.
  EXPECT_EQ(lines[1], QStringLiteral("00002;LIA;F;1C;B;02;-;;-;ANA;-;;-;;-;;-;;-;"));
  EXPECT_EQ(lines[2], QStringLiteral(
                          "00001;PEDRO;M;1S;A;01;P;JOSÉ;-;MARIA;5555;RUA A;CENTRO;01000-000;SÃO PAULO;SP;1234;"
                          "03/02/2001;12.345;"));
  // The raw bytes are read back to check the encoding and the CRLF line ends, which readTextFile
  // would hide.
  QFile f(QDir(tdb.dir()).filePath("aludados.txt"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QByteArray bytes = f.readAll();
  EXPECT_TRUE(bytes.contains("S\xC3O PAULO")) << "Windows-1252";
  EXPECT_TRUE(bytes.endsWith("\r\n"));
}

// The série box is trimmed before comparing, so " 1S " matches 1S, but a blank "  " matches
// nothing rather than everything. An empty série with turma B finds LIA alone. The size minus one
// discounts the header line.
TEST_F(StudentExportTest, TheBoxesFilterAsTyped) {
  struct Case {
    const char* serie;
    const char* turma;
    int rows;
  } cases[] = {{"1S", "", 1}, {" 1S ", "A", 1}, {"1S", "B", 0}, {"  ", "", 0}, {"", "B", 1}};
  for (const Case& c : cases) {
    const StudentExportResult r = exportStudents(scope, StudentExportKind::Students, c.serie, c.turma);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.lines.size() - 1, c.rows) << c.serie << "/" << c.turma;
  }
}

// The default name is "Resp.txt". PEDRO's pedagogical guardian is P, so the line gives the father
// JOSÉ and his lowercased e-mail.
TEST_F(StudentExportTest, TheGuardianFileNamesThePedagogicalGuardianOfStudentsWithASerieRegister) {
  StudentExportResult r = exportStudents(scope, StudentExportKind::Guardians, "", "");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.fileName, QStringLiteral("Resp.txt"));
  // 1C has no série register in the unit: LIA is left out.
  EXPECT_EQ(fileLines("Resp.txt"), (QStringList{"RGM ; RESPONSAVEL ; EMAIL", "00001,JOSÉ,pai@x.com"}));
  // Once 1C is registered, LIA (guardian M) gets a line with the mother ANA, and the file is named
  // after the typed boxes.
  ASSERT_TRUE(uxa::test::exec(tdb.db(), "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER) VALUES ('01', '1C')", {}, nullptr));
  r = exportStudents(scope, StudentExportKind::Guardians, "1C", "B");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(fileLines("Resp1CB.txt"), (QStringList{"RGM ; RESPONSAVEL ; EMAIL", "00002,ANA,ana@x.com"}));
}

// The exports name pupils and guardians: each file is the desktop
// account's alone, whatever the umask, also over a file that was not.
TEST_F(StudentExportTest, TheExportedFilesAreOwnerOnly) {
  // This file is created readable by group and others beforehand, so the export must also narrow a
  // file that already exists.
  const QString replaced = QDir(tdb.dir()).filePath("Resp.txt");
  {
    QFile f(replaced);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  }
  ASSERT_TRUE(QFile::setPermissions(replaced, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
  // With umask 0 nothing is masked away, so owner-only modes can only come from the export itself.
  // The umask is restored before any ASSERT, so a failure cannot leave the process unmasked.
  const mode_t umaskBefore = ::umask(0);
  const bool students = exportStudents(scope, StudentExportKind::Students, "", "").ok;
  const bool guardians = exportStudents(scope, StudentExportKind::Guardians, "", "").ok;
  ::umask(umaskBefore);
  ASSERT_TRUE(students && guardians);
  for (const char* name : {"aludados.txt", "Resp.txt"})
    EXPECT_EQ(uxa::test::fileMode(QDir(tdb.dir()).filePath(name)), uxa::test::kOwnerOnlyMode) << name;
}

// A folder named like the target file makes the write fail. The error must name the file, and no
// lines are returned for a file that was never written.
TEST_F(StudentExportTest, AFileThatCannotBeWrittenIsReported) {
  ASSERT_TRUE(QDir(tdb.dir()).mkdir("Resp1SA.txt"));  // a folder stands in its way
  const StudentExportResult r = exportStudents(scope, StudentExportKind::Guardians, "1S", "A");
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("Resp1SA.txt")) << r.error.toStdString();
  EXPECT_TRUE(r.lines.isEmpty());
}

// An enrolment stored without a type is a regular one: its student is in
// both files.
TEST_F(StudentExportTest, AnEnrolmentWithoutATypeIsExported) {
  // 00007 has no HISTIPMAT, so his type is NULL, and he must still be exported like a regular N
  // enrolment.
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD, ALURESPEDA) VALUES "
                              "('01', '00007', 'SEM TIPO', '00010', 'P')",
                              {}, nullptr));
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) "
                              "VALUES ('01', '00007', '2009', '1S', 'A', '07')",
                              {}, nullptr));
  QStringList rows;
  StudentExportResult r =
      exportStudents(scope, StudentExportKind::Students, "1S", "A", {}, [&](const QString& row) { rows << row; });
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  // Rows follow the call numbers, 01 then 07. Both pupils share guardian 00010, so the guardian
  // file repeats JOSÉ.
  EXPECT_EQ(rows, (QStringList{"00001-PEDRO", "00007-SEM TIPO"}));
  r = exportStudents(scope, StudentExportKind::Guardians, "1S", "A");
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.lines, (QStringList{"RGM ; RESPONSAVEL ; EMAIL", "00001,JOSÉ,pai@x.com", "00007,JOSÉ,pai@x.com"}));
}

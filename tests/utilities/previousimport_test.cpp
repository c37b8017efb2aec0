// The import from the previous school system: its dBASE tables "cadfam"
// and "parcel" into the guardians and the payment booklets of unit 01.
#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <chrono>
#include <functional>
#include <future>

#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/dbase/dbase.h"
#include "platform/files/files.h"
#include "tests/platform/report/gtest_qt.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/ownserver.h"
#include "tests/support/previoustables.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testdatabase.h"
#include "utilities/previousimport.h"

using namespace uxa::utilities;
using uxa::dbase::Field;
using uxa::test::TestDatabase;

// The expected codes show the rule case by case: four characters or fewer stay as they are
// ("1234", "12"), a longer code becomes a zero followed by its last four ("0012345" gives "02345",
// " 1234" gives "01234"), and any code with a letter or a dash gives an empty number. A guardian
// code drops its first character and keeps at most five: "0123456" gives "12345".
TEST(PreviousImportRules, StudentAndGuardianCodes) {
  struct Case {
    const char* code;
    const char* rgm;
  } rgms[] = {{"1234", "1234"}, {"0012345", "02345"}, {"123456", "03456"}, {" 1234", "01234"}, {"12", "12"},
              {"99AB1x", ""}, {"9-123", ""}};
  for (const Case& c : rgms) EXPECT_EQ(rgmOfStudentCode(c.code), QString::fromLatin1(c.rgm)) << c.code;
  EXPECT_EQ(guardianCodeOf("012345"), QStringLiteral("12345"));
  EXPECT_EQ(guardianCodeOf("0123"), QStringLiteral("123"));
  EXPECT_EQ(guardianCodeOf("0123456"), QStringLiteral("12345"));
}

// Each booklet code maps to a payment type and an event number. A code that matches none,
// including "10 " with a trailing space, leaves both null.
TEST(PreviousImportRules, BookletTypesAndValues) {
  struct Type {
    const char* code;
    QVariant tipo, evento;
  } types[] = {{"N", "P", QVariant()}, {"10", "M", 0},  {"11", "E", 1},  {"AT", "E", 8}, {"DD", "E", 9},
               {"1U", "E", 10},       {"2U", "E", 11}, {"10 ", QVariant(), QVariant()}, {"x", QVariant(), QVariant()}};
  // Type and event are checked for null first and compared only when expected, because a null
  // QVariant's toString or toInt would match an empty or zero expectation by accident.
  for (const Type& t : types) {
    const BookletType b = bookletTypeOf(t.code);
    EXPECT_EQ(b.tipo.isNull(), t.tipo.isNull()) << t.code;
    if (!t.tipo.isNull()) EXPECT_EQ(b.tipo.toString(), t.tipo.toString()) << t.code;
    EXPECT_EQ(b.evento.isNull(), t.evento.isNull()) << t.code;
    if (!t.evento.isNull()) EXPECT_EQ(b.evento.toInt(), t.evento.toInt()) << t.code;
  }
  // With a value of 100 and a discount of 10, paying on the due day or with no payment date gives
  // 90. A payment date after the due day gives the full 100. The 1949 date is earlier than the due
  // day, so it also gives 90.
  const QDate due(2010, 3, 10);
  struct Value {
    QVariant paid;
    double value;
  } values[] = {{QDate(2010, 3, 10), 90}, {QDate(2010, 3, 11), 100}, {QVariant(), 90}, {QDate(1949, 12, 1), 90}};
  for (const Value& v : values) EXPECT_DOUBLE_EQ(bookletValue(100.0, 10.0, due, v.paid), v.value);
  // With a null discount the test expects 0, not the nominal 100.
  EXPECT_DOUBLE_EQ(bookletValue(100.0, QVariant(), due, QVariant()), 0) << "no discount field: no difference";
}

namespace {

// The field lists of the two previous tables come from the support helpers and are shared by every
// test below, including the ones that patch descriptors by their position in kCadfam.
const QList<Field> kCadfam = uxa::test::previousFamilyFields();
const QList<Field> kParcel = uxa::test::previousInstalmentFields();

// Seeds every fixture database with guardian 00007 of unit 01, named "ANTIGO". The tests compare
// against that row to prove that a refused, cancelled or failed import changed nothing.
bool fillGuardian(QSqlDatabase db, QString* error) {
  return uxa::test::exec(db,
                         "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI, RESNACPAI, RESDESUFE, RESNUMCEP) "
                         "VALUES ('01', '00007', 'ANTIGO', 'PORTUGUESA', 'RJ', '20000-000')",
                         {}, error);
}

class PreviousImportTest : public ::testing::Test {
 protected:
  // The source folder is a subfolder of the test directory, and ORIGEM.txt names it.
  // importSourceFolder reads that file to find where the dBASE tables are. The family table is
  // written as "CADFAM.DBF" and the instalments as "parcel.dbf", so the import has to find both
  // whatever their letter case. Of the three families, the test below expects only two to be read.
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    source = QDir(tdb.dir()).filePath("sistema");
    ASSERT_TRUE(QDir().mkpath(source));
    QFile origem(QDir(tdb.dir()).filePath("ORIGEM.txt"));
    ASSERT_TRUE(origem.open(QIODevice::WriteOnly));
    origem.write("sistema\r\n");
    origem.close();
    ASSERT_TRUE(uxa::dbase::writeTable(QDir(source).filePath("CADFAM.DBF"), kCadfam,
                                       {
                                           {"000007", "JOSÉ NOVO", "12", 55551234, "MARIA", "5555-0000", "  RUA A  ",
                                            "10", "CENTRO", "SÃO PAULO", "SP", "01000-000", "FUNDOS", "3333"},
                                           {"012345", "PEDRO", "", QVariant(), "ANA", "", "  RUA B", "20", "VILA",
                                            "SANTOS", "SPX", "11000-000", "", ""},
                                           {"099999", "APAGADO", "", QVariant(), "", "", "", "", "", "", "", "", "", ""},
                                       },
                                       "LDID/2", {2}));
    // These five instalments cover the cases counted below: two 2010 instalments of code
    // "0012345", one 2010 instalment of code "1234", one instalment of December 2009 and one whose
    // student code "1AB2C" names no student.
    ASSERT_TRUE(uxa::dbase::writeTable(
        QDir(source).filePath("parcel.dbf"), kParcel,
        {
            {"0012345", "1003", 20, "10", 100.0, 10.0, QDate(2010, 3, 10), 100.0, QDate(2010, 3, 11)},
            {"0012345", "1003", 20, "11", 50.0, 5.0, QDate(2010, 3, 10), 45.0, QDate(2010, 3, 10)},
            {"1234", "1004", 20, "N", 80.0, 0.0, QDate(2010, 4, 10), QVariant(), QVariant()},
            {"1234", "0912", 20, "10", 80.0, 0.0, QDate(2009, 12, 10), QVariant(), QVariant()},
            {"1AB2C", "1005", 20, "ZZ", 70.0, 0.0, QDate(2010, 5, 10), QVariant(), QVariant()},
        },
        "LDID/2"));
  }
  // Reads each row column by column until value(i) returns an invalid QVariant, which marks the
  // end of the row. A NULL is written as "<null>", so an empty string and a NULL stay apart in the
  // expectations (RESPAIRAM "" against RESTELPAI "<null>").
  QStringList rows(const QString& sql) {
    QStringList out;
    uxa::db::forEachRow(tdb.db(), sql, {}, [&](const uxa::db::RowReader& r) {
      QStringList cols;
      for (int i = 0;; ++i) {
        const QVariant v = r.value(i);
        if (!v.isValid()) break;
        cols << (v.isNull() ? QStringLiteral("<null>") : r.text(i));
      }
      out << cols.join('|');
    });
    return out;
  }
  // Resolves the folder through ORIGEM.txt exactly as the program does and expects it to be the
  // folder SetUp wrote. The two flags are passed as the options for importing guardians and
  // booklets.
  PreviousImportResult run(bool guardians, bool booklets, const TransferMonitor& m = {}) {
    QString error;
    const QString folder = importSourceFolder(tdb.dir(), &error);
    EXPECT_EQ(folder, source) << error.toStdString();
    return runPreviousImport(tdb.db(), folder, {guardians, booklets}, m);
  }
  // Every test of this fixture gets its own database, seeded with the one "ANTIGO" guardian by
  // fillGuardian.
  TestDatabase tdb{QStringLiteral("transfers-import-1"), fillGuardian};
  QString source;
};

}  // namespace

// Only guardians are imported. The monitor's message callback records what the import tells the
// user at the end: a single "legal".
TEST_F(PreviousImportTest, FamiliesBecomeGuardiansOfUnit01NewOrUpdated) {
  QStringList messages;
  TransferMonitor m;
  m.message = [&](const QString& t) { messages << t; };
  const PreviousImportResult r = run(true, false, m);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(messages, QStringList{"legal"});
  EXPECT_EQ(r.guardians.read, 2) << "the deleted family is not read";
  EXPECT_EQ(r.guardians.written, 2);
  EXPECT_EQ(r.booklets.read, 0) << "Carnes not ticked: no booklet written";
  // The parcel table is still read for the grid even though no booklet is written: its five rows
  // are shown.
  EXPECT_EQ(r.shown.rows.size(), 5) << "the grid shows parcel";
  // Father 00007 already exists and is updated. The trimmed street and its number are joined ("
  // RUA A  " plus "10" gives "RUA A 10"), and both nationalities are set to BRASILEIRA. PEDRO's
  // absent phone becomes NULL, while his empty extension stays an empty string.
  EXPECT_EQ(rows("SELECT RESNUMCOD, RESNOMPAI, RESNACPAI, RESPAIRAM, RESTELPAI, RESNACMAE, RESDESEND, RESDESUFE, "
                 "RESNUMCEP, RESCOMPLE FROM UXADRES ORDER BY RESNUMCOD")
                .join("\n")
                .toStdString(),
            (QStringList{
                "00007|JOSÉ NOVO|BRASILEIRA|12|55551234|BRASILEIRA|RUA A 10|SP|01000-000|FUNDOS",
                // New: the same columns as an existing guardian gets; "SPX"
                // does not fit the state column, which stays empty.
                "12345|PEDRO|BRASILEIRA||<null>|BRASILEIRA|RUA B 20|<null>|11000-000|",
            }
                 .join("\n")
                 .toStdString()));
  // The booklets flag was off, so no instalment is written.
  EXPECT_EQ(rows("SELECT COUNT(*) FROM UXADCAR"), QStringList{"0"});
  // The state that did not fit is counted and named, never dropped in silence.
  EXPECT_EQ(r.guardians.unset, 1);
  // The value that did not fit is reported with the source table, its 1-based record number
  // (PEDRO's family is the second record), the family's key as read, the column and the rejected
  // text.
  ASSERT_EQ(r.unset.rows.size(), 1);
  const UnsetValues& u = r.unset.rows[0];
  EXPECT_EQ(u.table, QStringLiteral("cadfam"));
  EXPECT_EQ(u.record, 2);
  EXPECT_EQ(u.key, QStringLiteral("012345"));
  EXPECT_EQ(u.columns, QStringList{"RESDESUFE"});
  EXPECT_EQ(u.values, QStringList{"SPX"});
  EXPECT_TRUE(r.summary(true, false).endsWith("Valores que as colunas não comportam, deixados sem gravar: 1.\n"
                                               "cadfam, registro 2 (012345): RESDESUFE (\"SPX\")"))
      << r.summary(true, false).toStdString();
}

// The family table is rewritten under a lower-case name, its byte at offset 29 (the dBASE language
// driver byte) is cleared, and it is renamed to mixed case. The import must find the file ignoring
// case, fall back to Windows-1252, keep the accented names and say so in a note.
TEST_F(PreviousImportTest, AFamilyTableWithoutCodePageMarkInAnyLetterCaseKeepsItsNames) {
  // As a spreadsheet saves it: Windows-1252, no language driver byte, no .cpg.
  const QString path = QDir(source).filePath("cadfam.dbf");
  // The upper-case file from SetUp is removed first, so that exactly one family table remains once
  // the file is renamed.
  ASSERT_TRUE(QFile::remove(uxa::findFileIgnoringCase(path)));
  ASSERT_TRUE(uxa::dbase::writeTable(path, kCadfam,
                                     {{"000007", "JOSÉ ÉRICO", "", QVariant(), "CONCEIÇÃO", "", "RUA SÃO JOÃO", "1",
                                       "", "SÃO PAULO", "SP", "", "", ""}},
                                     "LDID/87"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite));
  ASSERT_TRUE(f.seek(29));
  ASSERT_EQ(f.write(QByteArray(1, '\0')), 1);
  f.close();
  ASSERT_TRUE(f.rename(QDir(source).filePath("CadFam.Dbf")));

  const PreviousImportResult r = run(true, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.guardians.written, 1);
  EXPECT_EQ(r.guardians.unset, 0) << r.summary(true, false).toStdString();
  EXPECT_EQ(rows("SELECT RESNOMPAI, RESNOMMAE, RESDESEND, RESDESCID FROM UXADRES WHERE RESNUMCOD = '00007'"),
            QStringList{"JOSÉ ÉRICO|CONCEIÇÃO|RUA SÃO JOÃO 1|SÃO PAULO"});
  // The note names the file as found on disk, "CadFam.Dbf", not the name the import looks for.
  EXPECT_EQ(r.notes, QStringList{"CadFam.Dbf não indica o código de página: lida como Windows-1252."});
  EXPECT_TRUE(r.summary(true, false).contains(r.notes[0]));
}

// Compares every column of UXADRES after two runs. Any column the second run rewrote differently,
// such as the father's extension left empty on the first, would show as a changed line.
TEST_F(PreviousImportTest, ASecondRunOverTheSameFamiliesChangesNoColumnOfAnyGuardian) {
  // Every column the families give, the father's extension among them.
  const QString all = "SELECT * FROM UXADRES ORDER BY RESNUMUNI, RESNUMCOD";
  PreviousImportResult r = run(true, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  const QStringList first = rows(all);
  ASSERT_EQ(first.size(), 2);
  EXPECT_EQ(rows("SELECT RESPAIRAM, RESNACPAI, RESNACMAE FROM UXADRES WHERE RESNUMCOD = '12345'"),
            QStringList{"|BRASILEIRA|BRASILEIRA"});
  // The second run still counts both families as written: they are rewritten, not skipped.
  r = run(true, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.guardians.written, 2);
  EXPECT_EQ(rows(all).join("\n").toStdString(), first.join("\n").toStdString());
}

// The bytes of "JOÃO" written with code page 850 and no language driver byte read as Portuguese in
// both 850 and Windows-1252. With no code page chosen, the import must ask before writing
// anything. A chosen code page asks nothing.
TEST_F(PreviousImportTest, AFamilyTableBothCodePagesReadAsPortugueseIsAskedAboutBeforeAnyRowIsWritten) {
  // 850 bytes, no mark: "JOÃO" in 850, "JOÇO" in Windows-1252.
  const QString path = uxa::findFileIgnoringCase(QDir(source).filePath("cadfam.dbf"));
  ASSERT_TRUE(uxa::dbase::writeTable(
      path, kCadfam, {{"000007", "JOÃO", "", QVariant(), "", "", "", "", "", "", "", "", "", ""}}, "LDID/2"));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(29));
  ASSERT_EQ(f.write(QByteArray(1, '\0')), 1);
  f.close();
  const QString father = "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMCOD = '00007'";

  // The cases share one database and run in order. The "no" case must come first: it is the only
  // one that expects the seeded "ANTIGO", because every later case leaves its own reading in the
  // row.
  struct Case {
    const char* what;
    QString codePage;
    bool answer;
    int questions;
    bool written;
    const char* father;
  } cases[] = {
      {"automatic, the secretary says no", "", false, 1, false, "ANTIGO"},
      {"automatic, the secretary says yes", "", true, 1, true, "JOÃO"},
      {"Windows-1252 chosen on the screen", "windows-1252", true, 0, true, "JOÇO"},
      {"850 chosen on the screen", "IBM850", true, 0, true, "JOÃO"},
  };
  for (const Case& c : cases) {
    QStringList questions, messages;
    TransferMonitor m;
    // Asserts that the question comes before the closing "legal" message, so the user is asked
    // before any guardian is written.
    m.ask = [&](const QString& q) {
      EXPECT_TRUE(messages.isEmpty()) << c.what << ": asked before \"legal\"";
      questions << q;
      return c.answer;
    };
    m.message = [&](const QString& t) { messages << t; };
    QString error;
    // The fourth option is the code page name. An empty name lets the import detect it and ask.
    const PreviousImportResult r =
        runPreviousImport(tdb.db(), importSourceFolder(tdb.dir(), &error), {true, false, c.codePage}, m);
    EXPECT_EQ(r.ok, c.written) << c.what << ": " << r.error.toStdString();
    EXPECT_EQ(r.cancelled, !c.written) << c.what;
    ASSERT_EQ(questions.size(), c.questions) << c.what;
    if (c.questions) {
      // The question shows the same name read both ways, so the user can choose between them.
      EXPECT_TRUE(questions[0].contains("como 850: \"JOÃO\"") && questions[0].contains("como Windows-1252: \"JOÇO\""))
          << questions[0].toStdString();
    }
    EXPECT_EQ(rows(father), QStringList{c.father}) << c.what;
    // Only an automatic, confirmed reading leaves a note, which names the reading it chose and
    // what the other one would have given.
    if (c.written && c.codePage.isEmpty())
      EXPECT_EQ(r.notes, QStringList{QFileInfo(path).fileName() +
                                     " não indica o código de página: lida como 850. A outra leitura, "
                                     "Windows-1252, daria \"JOÇO\" em vez de \"JOÃO\"."});
  }
}

// Of the five instalments read, three are written, the 2009 one is skipped and "1AB2C" is refused.
// The expected rows trace bookletTypeOf and bookletValue. Code "10", worth 100 with a discount of
// 10 and paid a day late, keeps its 100. Code "11", worth 50 with a discount of 5 and paid on
// time, becomes 45. Code "N", unpaid, keeps 80 with NULL payment fields.
TEST_F(PreviousImportTest, InstalmentsOf2010AreAddedAndASecondRunLeavesTheSameRows) {
  PreviousImportResult r = run(false, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.booklets.read, 5);
  EXPECT_EQ(r.booklets.written, 3);
  EXPECT_EQ(r.booklets.skipped, 1) << "the instalment of 2009";
  EXPECT_EQ(r.booklets.refused, 1) << "a student code that names no student";
  const QStringList expected = {
      "01|2010|02345|03|E|1|45|10/03/2010|45|10/03/2010",
      "01|2010|02345|03|M|0|100|10/03/2010|100|11/03/2010",
      "01|2010|1234|04|P|<null>|80|10/04/2010|<null>|<null>",
  };
  // The dates are formatted in the SQL as dd/mm/yyyy, so the comparison does not depend on how the
  // driver renders a date.
  const QString sql =
      "SELECT CARNUMUNI, CARANOLET, CARNUMMAT, CARNUMPAR, CARTIPPAG, CARCODEVE, CARVALCAR, "
      "LPAD(EXTRACT(DAY FROM CARDATVEN), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM CARDATVEN), 2, '0') || '/' || "
      "EXTRACT(YEAR FROM CARDATVEN), CARVALPAG, "
      "LPAD(EXTRACT(DAY FROM CARDATPAG), 2, '0') || '/' || LPAD(EXTRACT(MONTH FROM CARDATPAG), 2, '0') || '/' || "
      "EXTRACT(YEAR FROM CARDATPAG) FROM UXADCAR ORDER BY CARNUMMAT, CARTIPPAG";
  EXPECT_EQ(rows(sql), expected);

  // Again: the rows are found by their own key and rewritten with the same
  // values (the late payment keeps its nominal value), none added.
  r = run(false, true);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.booklets.written, 3);
  EXPECT_EQ(r.booklets.refused, 1);
  EXPECT_EQ(rows(sql), expected);
}

// The progress callback returns false on its fourth call, which cancels the import. Both the
// guardian seeded as "ANTIGO" and the empty booklet table must be as they were, so all writes were
// undone together.
TEST_F(PreviousImportTest, ACancelledImportWritesNothing) {
  TransferMonitor m;
  int calls = 0;
  m.progress = [&](double) { return ++calls < 4; };
  const PreviousImportResult r = run(true, true, m);
  EXPECT_TRUE(r.cancelled);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(rows("SELECT RESNOMPAI FROM UXADRES"), QStringList{"ANTIGO"});
  EXPECT_EQ(rows("SELECT COUNT(*) FROM UXADCAR"), QStringList{"0"});
}

// The spoils are not undone between cases. After the first case the parcel table still claims too
// many records, and the third case runs with no parcel table at all. Each run must still fail and
// leave the seeded guardian untouched.
TEST_F(PreviousImportTest, AMissingOrDamagedSourceUndoesEverything) {
  const QString parcel = QDir(source).filePath("parcel.dbf");
  struct Case {
    const char* what;
    std::function<void()> spoil;
    const char* says;
  } cases[] = {
      {"a header that claims a billion records",
       [&] {
         // Bytes 4 to 7 of a dBASE header hold the record count. The case expects that count
         // quoted in the error.
         QFile f(parcel);
         ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(4));
         f.write(QByteArray::fromHex("00ca9a3b"));
       },
       "1000000000"},
      {"no parcel table", [&] { QFile::remove(parcel); }, "parcel"},
      {"a family field of no width, which would shift every field after it",
       [&] {
         // Offset 32 + 32 + 16 is the width byte of the second field descriptor (each descriptor
         // is 32 bytes, starting at byte 32). The error names that field, NOMPAI_FAM.
         QFile f(uxa::findFileIgnoringCase(QDir(source).filePath("cadfam.dbf")));
         ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(32 + 32 + 16));
         f.write(QByteArray(1, '\0'));
       },
       "CADFAM.dbf: a tabela não pode ser lida: o campo NOMPAI_FAM tem largura 0"},
  };
  for (const Case& c : cases) {
    c.spoil();
    const PreviousImportResult r = run(true, true);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_TRUE(r.error.contains(c.says)) << c.what << ": " << r.error.toStdString();
    EXPECT_EQ(rows("SELECT RESNOMPAI FROM UXADRES"), QStringList{"ANTIGO"}) << c.what << ": the guardians were undone too";
  }

  // An ORIGEM.txt that names a folder that does not exist gives an empty path and an error that
  // names the folder. With no ORIGEM.txt at all, the working directory itself is the source.
  QFile origem(QDir(tdb.dir()).filePath("ORIGEM.txt"));
  ASSERT_TRUE(origem.open(QIODevice::WriteOnly));
  origem.write("naoexiste\r\n");
  origem.close();
  QString error;
  EXPECT_TRUE(importSourceFolder(tdb.dir(), &error).isEmpty());
  EXPECT_TRUE(error.contains("naoexiste"));
  QFile::remove(origem.fileName());
  EXPECT_EQ(importSourceFolder(tdb.dir()), tdb.dir()) << "without origem.TXT: the working directory";
}

namespace {

// Rewrites bytes of a table in place, as a damaged or hand-made file has them.
void patchFile(const QString& path, qint64 at, const QByteArray& bytes) {
  // Writes the bytes over the file at the given offset without changing its length. A failed open,
  // seek or short write stops the test.
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadWrite) && f.seek(at));
  ASSERT_EQ(f.write(bytes), bytes.size());
}

// The offset of the descriptor of field `index` (from 0) in a table's header.
qint64 descriptorAt(int index) { return 32 + 32 * qint64(index); }

}  // namespace

// Before each case the valid table is written again, so the damage does not build up from case to
// case. After each refused import, every column of the one guardian is compared one by one with
// its state before.
TEST_F(PreviousImportTest, AFamilyTableThatLiesIsRefusedWithItsReasonAndNoGuardianChanges) {
  // A guardian with every column the families set, so that a NULL written
  // over any of them shows.
  ASSERT_TRUE(uxa::test::exec(tdb.db(),
                              "UPDATE UXADRES SET RESNOMMAE = 'ANTIGA', RESPAIRAM = '9', RESTELPAI = '1111', "
                              "RESTELMAE = '2222', RESDESEND = 'RUA VELHA 1', RESDESBAI = 'BAIRRO', RESDESCID = 'RIO', "
                              "RESNUMTEL = '3333', RESCOMPLE = 'CASA', RESNACMAE = 'PORTUGUESA' WHERE RESNUMCOD = '00007'",
                              {}, nullptr));
  const QString all = "SELECT * FROM UXADRES ORDER BY RESNUMUNI, RESNUMCOD";
  const QStringList before = rows(all);
  ASSERT_EQ(before.size(), 1);
  const QString cadfam = uxa::findFileIgnoringCase(QDir(source).filePath("cadfam.dbf"));
  const QList<QVariantList> families = {
      {"000007", "JOSÉ NOVO", "12", 55551234, "MARIA", "5555-0000", "RUA A", "10", "CENTRO", "SÃO PAULO", "SP",
       "01000-000", "FUNDOS", "3333"},
  };
  // The families' fields with one of them left out.
  auto without = [&](const char* name) {
    // Drops the named field from the descriptors and the value at the same index from each row, so
    // the rest of the table stays consistent.
    QList<Field> fields;
    QList<QVariantList> rows = families;
    for (int i = 0; i < kCadfam.size(); ++i) {
      if (kCadfam[i].name == QLatin1String(name)) {
        for (QVariantList& r : rows) r.removeAt(i);
        continue;
      }
      fields << kCadfam[i];
    }
    ASSERT_TRUE(uxa::dbase::writeTable(cadfam, fields, rows, "LDID/2"));
  };
  // These positions are asserted against kCadfam, so a change in the support helper's field order
  // fails here and not inside a patch.
  const int nompai = 1, nommae = 4;  // positions in kCadfam
  ASSERT_EQ(kCadfam[nompai].name, QStringLiteral("NOMPAI_FAM"));
  ASSERT_EQ(kCadfam[nommae].name, QStringLiteral("NOMMAE_FAM"));
  // The header length is 32 bytes of header, 32 per field and a 1-byte terminator: 32 + 32 × 14 +
  // 1 = 481. The first case writes 482 into bytes 8 and 9, low byte first, which is what the
  // expected message quotes.
  const int header = 32 + 32 * int(kCadfam.size()) + 1;
  struct Case {
    const char* what;
    std::function<void()> lie;
    const char* says;
  } cases[] = {
      {"a header one byte long, the end-of-file mark then read as data",
       [&] { patchFile(cadfam, 8, QByteArray(1, char((header + 1) & 0xff)) + char((header + 1) >> 8)); },
       "o cabeçalho declara 482 bytes, mas a descrição dos seus 14 campos ocupa 481"},
      {"the father's name absent", [&] { without("NOMPAI_FAM"); },
       "falta o campo NOMPAI_FAM, que a importação lê"},
      {"the father's name running over its 11 bytes",
       [&] { patchFile(cadfam, descriptorAt(nompai) + 10, "X"); },
       "o nome do campo 2 (\"NOMPAI_FAMX\") não termina dentro dos seus 11 bytes"},
      {"the mother's field named as the father's",
       [&] { patchFile(cadfam, descriptorAt(nommae), QByteArray("NOMPAI_FAM\0", 11)); },
       "há dois campos de nome NOMPAI_FAM"},
      {"the father's name a memo", [&] { patchFile(cadfam, descriptorAt(nompai) + 11, "M"); },
       "o campo NOMPAI_FAM é do tipo \"M\", e a importação o lê como texto ou número"},
      {"the father's name of an unknown type", [&] { patchFile(cadfam, descriptorAt(nompai) + 11, "Q"); },
       "o campo NOMPAI_FAM é do tipo \"Q\""},
      {"the father's name a logical field of the same width",
       [&] { patchFile(cadfam, descriptorAt(nompai) + 11, "L"); }, "o campo NOMPAI_FAM é do tipo lógico"},
  };
  // Each failure must be reported as the whole table being unreadable, with the file path as the
  // import found it and the specific reason.
  for (const Case& c : cases) {
    ASSERT_TRUE(uxa::dbase::writeTable(cadfam, kCadfam, families, "LDID/2"));
    c.lie();
    const PreviousImportResult r = run(true, false);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.guardians.written, 0) << c.what;
    EXPECT_TRUE(r.error.startsWith(cadfam + ": a tabela não pode ser lida: ")) << c.what << ": " << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(c.says))) << c.what << ": " << r.error.toStdString();
    const QStringList after = rows(all);
    ASSERT_EQ(after.size(), before.size()) << c.what;
    const QStringList was = before[0].split('|'), is = after[0].split('|');
    for (int i = 0; i < was.size(); ++i) EXPECT_EQ(is.value(i), was[i]) << c.what << ": column " << i;
  }

  // A memo the import does not read is no reason to refuse the table.
  QList<Field> fields = kCadfam;
  // A text field appended after all the fields the import reads, whose type byte is then set to
  // "M". The import must accept the table because it never reads that field.
  fields << Field{"OBSERV_FAM", uxa::dbase::FieldType::Text, 10, 0};
  QList<QVariantList> rows = families;
  rows[0] << "1";
  ASSERT_TRUE(uxa::dbase::writeTable(cadfam, fields, rows, "LDID/2"));
  patchFile(cadfam, descriptorAt(int(kCadfam.size())) + 11, "M");
  const PreviousImportResult r = run(true, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(this->rows("SELECT RESNOMPAI, RESNOMMAE FROM UXADRES WHERE RESNUMCOD = '00007'"),
            QStringList{"JOSÉ NOVO|MARIA"});
}

// Removing the discount field, the sixth in kParcel, makes the table unusable for booklets. It is
// refused before any guardian is written even though guardians were also ticked.
TEST_F(PreviousImportTest, AnInstalmentTableThatLacksAFieldIsRefusedOnlyWhenItsBookletsAreImported) {
  const QString parcel = QDir(source).filePath("parcel.dbf");
  QList<Field> fields = kParcel;
  fields.removeAt(5);  // VALDES_PRC, the discount
  ASSERT_TRUE(uxa::dbase::writeTable(parcel, fields,
                                     {{"1234", "1004", 20, "N", 80.0, QDate(2010, 4, 10), QVariant(), QVariant()}},
                                     "LDID/2"));
  PreviousImportResult r = run(true, true);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.error.contains("falta o campo VALDES_PRC")) << r.error.toStdString();
  EXPECT_EQ(rows("SELECT RESNOMPAI FROM UXADRES"), QStringList{"ANTIGO"}) << "refused before any guardian";
  EXPECT_EQ(rows("SELECT COUNT(*) FROM UXADCAR"), QStringList{"0"});
  // Only shown in the grid: its fields are not read.
  r = run(true, false);
  ASSERT_TRUE(r.ok) << r.error.toStdString();
  EXPECT_EQ(r.shown.rows.size(), 1);
}

// The instalment table is made ambiguous between 850 and Windows-1252, so the import stops at its
// question after reading both tables. At that moment another desktop saves the same guardian. If
// the import held that row, the other save would wait for the lock time-out and fail.
TEST_F(PreviousImportTest, AnotherDesktopSavesAGuardianWhileTheImportAsksItsQuestion) {
  // The instalments name no code page and read as Portuguese both ways: the
  // question comes once the families are read, before any guardian is written.
  const QString parcel = QDir(source).filePath("parcel.dbf");
  ASSERT_TRUE(uxa::dbase::writeTable(parcel, kParcel,
                                     {{"JOÃO", "0912", 20, "10", 80.0, 0.0, QDate(2009, 12, 10), QVariant(), QVariant()}},
                                     "LDID/2"));
  // Clears the language driver byte at offset 29, so the code page must be guessed.
  patchFile(parcel, 29, QByteArray(1, '\0'));
  const QString guardian = "SELECT RESNOMPAI, RESEMAIL FROM UXADRES WHERE RESNUMCOD = '00007'";
  struct Case {
    const char* what;
    bool answer;
    const char* stored;  // the guardian afterwards: the import's name when it went on, the other desktop's e-mail
  } cases[] = {
      {"the secretary goes on", true, "JOSÉ NOVO|outro@escola"},
      {"the secretary says no", false, "ANTIGO|outro@escola"},
  };
  for (const Case& c : cases) {
    // Resets the guardian before each case, because the first case leaves the import's name and
    // the other desktop's e-mail in the row.
    ASSERT_TRUE(uxa::test::exec(tdb.db(), "UPDATE UXADRES SET RESNOMPAI = 'ANTIGO', RESEMAIL = NULL", {}, nullptr));
    QString otherError = "not run";
    bool otherEnded = false;
    std::future<QStringList> other;
    TransferMonitor m;
    // The other save runs on its own thread and connection while the import is still inside the
    // ask callback. Waiting up to 60 seconds tells a blocked save apart from a slow machine.
    m.ask = [&](const QString&) {
      // Another desktop saves the guardian the import is about to write.
      other = std::async(std::launch::async, [&] {
        return uxa::test::runDesktops(tdb.settings(), 1, [](QSqlDatabase db, int) {
          QString error;
          uxa::db::execute(db, "UPDATE UXADRES SET RESEMAIL = 'outro@escola' WHERE RESNUMCOD = '00007'", {},
                           &error);
          return error;
        });
      });
      // A row the import held would make the save wait until the lock
      // time-out and fail (otherError); a loaded machine only makes it slow.
      if (other.wait_for(std::chrono::seconds(60)) == std::future_status::ready) {
        otherEnded = true;
        otherError = other.get().join("; ");
      }
      return c.answer;
    };
    const PreviousImportResult r = run(true, true, m);
    // The async task captures this case's locals by reference, so it must end before the next
    // iteration reuses them.
    if (other.valid()) other.wait();  // held by the import: free once it has ended
    EXPECT_EQ(otherError.toStdString(), "") << c.what;
    EXPECT_TRUE(otherEnded) << c.what << ": the other desktop's save waited for the import";
    EXPECT_EQ(r.ok, c.answer) << c.what << ": " << r.error.toStdString();
    EXPECT_EQ(r.cancelled, !c.answer) << c.what;
    // In both cases the other desktop's e-mail survives. When the user goes on, the import's name
    // is written alongside it.
    EXPECT_EQ(rows(guardian).join('\n').toStdString(), c.stored) << c.what;
  }
}

// Needs a server it can stop: the test is skipped when none is installed. The server is stopped
// after the tables are written and before the import runs.
TEST(PreviousImportLostServer, TheImportSaysTheConnectionWasLost) {
  if (!uxa::test::OwnServer::installed()) GTEST_SKIP() << "no Firebird server installed";
  uxa::test::OwnServer server;
  ASSERT_TRUE(server.ok()) << server.error().toStdString();
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ASSERT_TRUE(uxa::dbase::writeTable(QDir(tdb.dir()).filePath("cadfam.dbf"), kCadfam,
                                     {{"000007", "JOSÉ", "", QVariant(), "", "", "", "", "", "", "", "", "", ""}},
                                     "LDID/2"));
  ASSERT_TRUE(uxa::dbase::writeTable(QDir(tdb.dir()).filePath("parcel.dbf"), kParcel, {}, "LDID/2"));
  ASSERT_TRUE(server.stop());
  const PreviousImportResult r = runPreviousImport(tdb.db(), tdb.dir(), {true, true});
  EXPECT_FALSE(r.ok);
  // The user's message is two lines: the Portuguese sentence with its cause, then the engine's own
  // text for the technician.
  const QString message = uxa::db::errorMessage("Importação não concluída: nada foi gravado.", r.error);
  const QStringList lines = message.split('\n');
  ASSERT_EQ(lines.size(), 2) << message.toStdString();
  EXPECT_EQ(lines[0].toStdString(), ("Importação não concluída: nada foi gravado. " +
                                      uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost))
                                         .toStdString());
  EXPECT_TRUE(lines[1].startsWith("Firebird")) << "the engine's text below, for the technician: "
                                                << lines[1].toStdString();
}

// The database's disk fills while the families are written: the secretary
// reads in Portuguese that nothing was written and that the disk is full;
// the engine's English only below.
TEST(PreviousImportFullDisk, TheImportSaysTheDiskIsFullAndWritesNothing) {
  // The database is copied to a small disk sized to the file plus 512 KiB. The disk is filled
  // before 20,000 families, each with names repeated four times, are imported, so the writes run
  // out of space partway.
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const QString folder = QDir(tdb.dir()).filePath("disco");
  // Mounting may be impossible on some machines: the test then skips instead of failing.
  const uxa::test::SmallDisk disk(folder, int(QFileInfo(tdb.filePath()).size() / 1024) + 512);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const QString copy = QDir(folder).filePath("uxa.fdb");
  ASSERT_TRUE(QFile::copy(tdb.filePath(), copy));
  // The server (when the tests use one) reads the file as its own user.
  QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther |
                                  QFileDevice::WriteOther | QFileDevice::ReadGroup | QFileDevice::WriteGroup);
  // Only the database path changes, so the connection uses the same server and credentials as the
  // fixture database.
  uxa::db::ConnectionSettings settings = tdb.settings();
  settings.database.replace(tdb.filePath(), copy);
  QString message;
  {
    QSqlDatabase db = uxa::db::openDatabase(settings, "disco-cheio", &message);
    ASSERT_TRUE(db.isOpen()) << message.toStdString();
    QList<QVariantList> families;
    for (int i = 1; i <= 20000; ++i)
      families.append({QString("%1").arg(i, 6, 10, QLatin1Char('0')), QString("PAI %1 ").arg(i).repeated(4), "", 5551234,
                       QString("MAE %1 ").arg(i).repeated(4), "5555-0000", "RUA A", "10", "CENTRO", "SAO PAULO", "SP",
                       "01000-000", "FUNDOS", "3333"});
    ASSERT_TRUE(uxa::dbase::writeTable(QDir(tdb.dir()).filePath("cadfam.dbf"), kCadfam, families, "LDID/2"));
    ASSERT_TRUE(uxa::dbase::writeTable(QDir(tdb.dir()).filePath("parcel.dbf"), kParcel, {}, "LDID/2"));
    // Fills the rest of the small disk. The file is removed after the import so the count query
    // below can run.
    disk.fill();
    const PreviousImportResult r = runPreviousImport(db, tdb.dir(), {true, false});
    EXPECT_FALSE(r.ok);
    message = uxa::db::errorMessage("Importação não concluída: nada foi gravado.", r.error);
    QFile::remove(QDir(folder).filePath("enche.bin"));
    // The copy was made before any family was written, so a count of zero means the import's
    // writes were all undone.
    EXPECT_EQ(uxa::db::scalar(db, "SELECT COUNT(*) FROM UXADRES").toInt(), 0) << "nothing of the import stays";
  }
  uxa::db::closeDatabase("disco-cheio");
  const QStringList lines = message.split('\n');
  ASSERT_GE(lines.size(), 2) << message.toStdString();
  // Every line but the last is the Portuguese part. It must name the full disk and contain none of
  // the engine's words.
  const QString portuguese = lines.mid(0, lines.size() - 1).join(' ');
  EXPECT_TRUE(lines[0].startsWith("Importação não concluída: nada foi gravado.")) << message.toStdString();
  EXPECT_TRUE(portuguese.contains(uxa::db::causeSentence(uxa::db::ErrorCause::DiskFull))) << message.toStdString();
  EXPECT_FALSE(portuguese.contains("Firebird")) << message.toStdString();
  EXPECT_FALSE(portuguese.contains("No space")) << message.toStdString();
  EXPECT_TRUE(lines.last().startsWith("Firebird")) << "the engine's text last: " << message.toStdString();
}

// The import is stopped after the first family (guardian 00007) is written, either by the user's
// cancel or by a program ending. In both cases a second connection must still see "ANTIGO" and one
// row. After a cancel, that connection must be able to update the row at once.
TEST_F(PreviousImportTest, AStoppedImportNeverWaitsForTheUndoOfWhatItWrote) {
  // Stopped once the family of guardian 00007 is written.
  struct Case {
    const char* what;
    bool ending;  // the program ends (a signal) rather than the user's "Cancelar"
  } cases[] = {{"Cancelar", false}, {"the end of the program", true}};
  for (const Case& c : cases) {
    // The fourth option is asked whether the program is ending. Only the "end of the program" case
    // answers true.
    PreviousImportOptions options{true, true, QString(), [&] { return c.ending; }};
    TransferMonitor m;
    int calls = 0;
    // The progress callback returns false on its second call, after one family has been written.
    m.progress = [&](double) { return ++calls < 2; };
    QString error;
    const PreviousImportResult r = runPreviousImport(tdb.db(), importSourceFolder(tdb.dir(), &error), options, m);
    EXPECT_TRUE(r.cancelled) << c.what;
    EXPECT_EQ(r.guardians.written, 1) << c.what;
    // Another desktop sees nothing of it.
    QSqlDatabase other = tdb.connect(QString("other-") + (c.ending ? "ending" : "cancel"));
    EXPECT_EQ(uxa::db::scalar(other, "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMCOD = '00007'").toString(),
              QStringLiteral("ANTIGO"))
        << c.what;
    EXPECT_EQ(uxa::db::scalar(other, "SELECT COUNT(*) FROM UXADRES").toInt(), 1) << c.what;
    // Only the cancel case tries a save: that save would block if the rolled-back row were still
    // locked.
    if (!c.ending) {
      // Undone aside: the guardian it had written is free for another desktop.
      QString saveError;
      EXPECT_TRUE(uxa::db::execute(other, "UPDATE UXADRES SET RESEMAIL = 'outro@escola' WHERE RESNUMCOD = '00007'",
                                   {}, &saveError))
          << saveError.toStdString();
    }
  }
}

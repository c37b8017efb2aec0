// The web-site export: the four text files and the site's database.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextEdit>
#include <iterator>
#include <sys/stat.h>

#include "core/admin/siteexport.h"
#include "core/textfiles.h"
#include "platform/db/errors.h"
#include "platform/files/files.h"
#include "platform/files/fileset.h"
#include "tests/core/forms/formfixture.h"
#include "tests/support/killshots.h"
#include "tests/support/smalldisk.h"
#include "tests/support/testfiles.h"

using namespace uxa::core;
using uxa::test::FormTest;

namespace {

// Checks the export that reads one school year's students, guardians, subjects and grades from the
// school database. It writes four semicolon-separated text files and a SQLite site database into a
// work folder. The fixture seeds two units, runs exportaSite, and compares the files byte for byte
// and the site tables read through a separate connection. Line-shaping helpers are tested without
// a database. The remaining tests force a lost connection, a locked commit, kills, a full disk and
// a non-regular file, and check that the previous five files survive and that the message names
// the cause.
const QString kZeros = QStringLiteral(";0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;");
// kZeros holds thirteen zero grades, na6 to na9 and nr1 to nr9, and kTail holds four more, tf6 to
// tf9. With rgm, subject, five na values and five tf values a media.txt line has 2 + 5 + 13 + 5 +
// 4 = 29 fields.
const QString kTail = QStringLiteral(";0,0;0,0;0,0;0,0");

class SiteExportTest : public FormTest {
 protected:
  // One student spread over two tables, the personal row in UXADALU and the school-year row in
  // UXADHIS, both keyed by unit and rgm. A null QVariant stands for an absent birth date, payer,
  // series or period.
  void student(const char* unit, const char* rgm, const char* name, const QVariant& born, const char* guardian,
               const QVariant& payer, const char* year, const QVariant& serie, const char* turma, const char* chamada,
               const QVariant& period, const char* kind = "N") {
    exec("INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUDATNAS, ALUNUMCOD, ALUMAERES) VALUES (?, ?, ?, ?, ?, ?)",
         {unit, rgm, QString::fromUtf8(name), born, guardian, payer});
    exec("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, HISTIPMAT) "
         "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
         {unit, rgm, year, serie, turma, chamada, period, kind});
  }
  void grade(const char* unit, const char* year, const char* rgm, const char* mat, const char* bim, double value,
             const QVariant& absences) {
    // Grades are always stored with series 5S and class A, and the call number is the last two
    // characters of rgm, so "00001" gives "01". Absences may be null.
    exec("INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
         "MEDFALME1, MEDNUMMAT) VALUES (?, ?, '5S', 'A', ?, ?, ?, ?, ?, ?)",
         {unit, year, QString::fromLatin1(rgm).right(2), mat, bim, value, absences, rgm});
  }
  void SetUp() override {
    FormTest::SetUp();
    // ANA was born in 1940 and her name holds a semicolon, so the text file and the site database
    // show her differently.
    student("01", "00001", "ANA; MARIA", QDateTime(QDate(1940, 3, 15), QTime(0, 0)), "00010", "M", "2009", "5S", "A",
            "07", "M");
    // Guardian 00010 of unit 01 has a mother without a CPF, a father whose CPF is bare digits and
    // a formatted RESCPF.
    exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMMAE, RESNOMPAI, RESCPF, RESCPFPAI) VALUES "
         "('01', '00010', ?, 'PAI DA ANA', '123.456.789-09', '11122233344')",
         {QStringLiteral("MÃE DA ANA")});
    // BRUNO points to guardian 00099, which has no row. His series ZZ maps to no course and his
    // period is null.
    student("01", "00002", "BRUNO", QDateTime(QDate(2001, 2, 3), QTime(0, 0)), "00099", "P", "2009", "ZZ", "B", "01",
            QVariant());
    // None of these three reaches aluno.txt: one has kind T, one an empty series, one a 2008
    // history row while the export asks for 2009.
    student("01", "00003", "TRANSFERIDO", QVariant(), "00010", "M", "2009", "5S", "A", "08", "M", "T");
    student("01", "00004", "SEM SERIE", QVariant(), "00010", "M", "2009", "", "A", "09", "M");
    student("01", "00006", "ANO PASSADO", QVariant(), "00010", "M", "2008", "5S", "A", "09", "M");
    // Same rgm as ANA but in unit 02, so both outputs carry two students numbered 00001. Payer T
    // selects the third party of the next insert.
    student("02", "00001", "CARLOS", QVariant(), "00010", "T", "2009", "1C", "A", "02", "N");
    exec("INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMTER, RESCPF) VALUES ('02', '00010', 'TIO', '98765432100')");

    // Code 001 exists in both units, and X01 is not numeric.
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '001', ?)", {QStringLiteral("MATEMÁTICA")});
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '002', ?)", {QStringLiteral("PORTUGUÊS")});
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('02', '001', 'MATEMATICA 2')");
    exec("INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('02', 'X01', 'ARTES')");

    // Bimesters 02 and 05 land in na2 and na5, and the null absences of 05 give an empty tf5. The
    // expected output leaves na6 and tf6 at zero despite the bimester 06 row.
    grade("01", "2009", "00001", "001", "02", 7.5, 3);
    grade("01", "2009", "00001", "001", "05", 0.1, QVariant());
    grade("01", "2009", "00001", "001", "06", 9.0, 2);
    grade("01", "2009", "00001", "002", "01", -1, 0);
    grade("01", "2009", "00002", "001", "01", 10.0, 1);
    // Neither this unit-02 grade nor the 2008 grade appears in any expected media row.
    grade("02", "2009", "00001", "001", "01", 5.0, 1);
    grade("01", "2008", "00001", "001", "01", 5.0, 1);
  }
  // An unreadable file yields the text <missing>, so the comparison fails with a visible value
  // instead of matching an empty expectation.
  QByteArray file(const char* name) {
    QFile f(QDir(tdb.dir()).filePath(QString::fromLatin1(name)));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Joins the lines with CR LF, ends the last one with CR LF too, and encodes the result with
  // encodeText.
  static QByteArray windowsLines(const QStringList& lines) { return encodeText(lines.join("\r\n") + "\r\n"); }
  // Each column becomes text, a null becomes <null>, and columns are joined with '|'. A failed
  // open or query yields an empty list, which fails any comparison.
  QStringList siteRows(const QString& sql) {
    QStringList out;
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "site-check");
    db.setDatabaseName(QDir(tdb.dir()).filePath("basesite.db"));
    if (db.open()) {
      QSqlQuery q(db);
      if (q.exec(sql)) {
        while (q.next()) {
          QStringList cols;
          for (int i = 0; i < q.record().count(); ++i)
            cols << (q.value(i).isNull() ? QStringLiteral("<null>") : q.value(i).toString());
          out << cols.join('|');
        }
      }
      db.close();
    }
    // The handle must be released before removeDatabase, or Qt warns that the connection is still
    // in use. The query has already left scope.
    db = QSqlDatabase();
    QSqlDatabase::removeDatabase("site-check");
    return out;
  }
  // A null pointer discards that channel. A failure is reported with the export's error text, and
  // the result is still returned so callers can ASSERT on it.
  bool run(QStringList* lines = nullptr, QList<QColor>* colours = nullptr) {
    ExportProgress p;
    p.addLine = [lines](const QString& l) {
      if (lines) *lines << l;
    };
    p.setColour = [colours](const QColor& c) {
      if (colours) *colours << c;
    };
    QString err;
    const bool ok = exportaSite(tdb.db(), tdb.dir(), "2009", p, &err);
    EXPECT_TRUE(ok) << err.toStdString();
    return ok;
  }
};

}  // namespace

// exportField turns the semicolon and each of CR and LF into one space, so "A;B\r\nC" gives "A B
// C". siteBirthDate maps any date before 1950-01-01, and an invalid one, to 2000-01-01.
TEST(SiteExportLines, FieldsNeverShiftAndEveryGradeLineHas29Fields) {
  EXPECT_EQ(exportField("A;B\r\nC"), "A B  C");
  EXPECT_EQ(mediaHeader().split(';').size(), 29);
  // A line with only rgm and subject set still has the header's 29 fields.
  SiteGrades g;
  g.rgm = "00001";
  g.materia = "001";
  EXPECT_EQ(mediaLine(g).split(';').size(), 29);
  EXPECT_EQ(siteBirthDate(QDate(1949, 12, 31)), QDate(2000, 1, 1));
  EXPECT_EQ(siteBirthDate(QDate(1950, 1, 1)), QDate(1950, 1, 1));
  EXPECT_EQ(siteBirthDate(QDate()), QDate(2000, 1, 1));
}

// In the file line the payer picks the name: M the mother, P the father, T the third party, and an
// empty payer "sem cadastro ". A missing CPF becomes eleven zeros. With RESCPF empty, the row
// takes the first CPF found in RESCPF, mother and father order, with that person's name, here
// always the father.
TEST(SiteExportLines, TheGuardianOfTheFileAndOfTheDatabaseRow) {
  SiteStudent s;
  s.rgm = "00001";
  s.nomeMae = "MAE";
  s.nomePai = "PAI";
  s.nomeTerceiro = "TIA";
  s.cpfMae = "";
  s.cpfPai = "111.222.333-44";
  s.cpfResponsavel = "";
  struct Case {
    const char* payer;
    const char* line;
    const char* rowName;
    const char* rowCpf;
  } cases[] = {
      {"M", "00001;MAE;00000000000", "PAI", "11122233344"},  // no CPF: RESCPF, then mother, then father
      {"P", "00001;PAI;11122233344", "PAI", "11122233344"},
      {"T", "00001;TIA;00000000000", "PAI", "11122233344"},
      {"", "00001;sem cadastro ;00000000000", "PAI", "11122233344"},
  };
  for (const Case& c : cases) {
    s.pagante = QString::fromLatin1(c.payer);
    EXPECT_EQ(responsLine(s), QString::fromLatin1(c.line)) << c.payer;
    QString nome, cpf;
    responsavelRow(s, &nome, &cpf);
    EXPECT_EQ(nome + "|" + cpf, QString::fromLatin1(c.rowName) + "|" + c.rowCpf) << c.payer;
  }
  // Once RESCPF is set, the name follows the payer and the CPF is left-padded to eleven digits:
  // "123" becomes "00000000123".
  s.pagante = "M";
  s.cpfResponsavel = "123";
  QString nome, cpf;
  responsavelRow(s, &nome, &cpf);
  EXPECT_EQ(nome + "|" + cpf, "MAE|00000000123");
}

TEST_F(SiteExportTest, WritesTheFourFilesExactly) {
  QStringList progress;
  QList<QColor> colours;
  ASSERT_TRUE(run(&progress, &colours));
  // Rows are ordered by rgm. The semicolon in ANA's name becomes a space, a missing birth date
  // becomes 00/00/0000, series 5S and 1C map to E.F. and E.M., and ZZ gets no course.
  EXPECT_EQ(file("aluno.txt"), windowsLines({"rgm;data_nasc;nome;num_cha;turma;serie;curso;turno",
                                             "00001;15/03/1940;ANA  MARIA;07;A;5S;E.F.;M",
                                             "00001;00/00/0000;CARLOS;02;A;1C;E.M.;N",
                                             "00002;03/02/2001;BRUNO;01;B;ZZ;;"}));
  // The file takes the payer's own CPF, not RESCPF, so ANA's mother gives zeros. BRUNO's missing
  // guardian gives an empty name.
  EXPECT_EQ(file("respons.txt"), windowsLines({"rgm;nome;cpf", QStringLiteral("00001;MÃE DA ANA;00000000000"),
                                               "00001;TIO;98765432100", "00002;;00000000000"}));
  EXPECT_EQ(file("discip.txt"), windowsLines({"id_disciplina;nome", QStringLiteral("001;MATEMÁTICA"),
                                              "001;MATEMATICA 2", QStringLiteral("002;PORTUGUÊS"), "X01;ARTES"}));
  // Decimals use a comma, with one line per student and subject.
  EXPECT_EQ(file("media.txt"),
            windowsLines({"rgm;id_disciplina;na1;na2;na3;na4;na5;na6;na7;na8;na9;nr1;nr2;nr3;nr4;nr5;nr6;nr7;nr8;nr9;"
                          "tf1;tf2;tf3;tf4;tf5;tf6;tf7;tf8;tf9",
                          "00001;001;0,0;7,5;0,0;0,0;0,1;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0,0;0;3;0;0;;"
                          "0,0;0,0;0,0;0,0",
                          "00001;002;-1,0;0,0;0,0;0,0;0,0" + kZeros + "0;0;0;0;0" + kTail,
                          "00002;001;10,0;0,0;0,0;0,0;0,0" + kZeros + "1;0;0;0;0" + kTail}));
  // The refused guardian gets a progress line of its own, before the responsavel line.
  EXPECT_EQ(progress, QStringList({"Processo  de exportação dos dados para internet... ", "... ", "... ",
                                   "aluno.txt finalizado", "responsavel:TIO não foi gravado",
                                   "responsavel.txt finalizado", "disciplina.txt finalizado", "medias.txt finalizado",
                                   "... "}));
  EXPECT_EQ(colours, QList<QColor>({QColor(0, 0, 128), QColor(Qt::red)}));
}

// Two runs leave one set of rows, so a run replaces the site tables rather than appending. The
// database keeps ANA's semicolon and stores dates before 1950 and missing dates as 2000-01-01. A
// missing course stays null, while a missing period is one space.
TEST_F(SiteExportTest, FillsTheSitesDatabaseAndRefillsItOnEveryRun) {
  ASSERT_TRUE(run());
  ASSERT_TRUE(run());
  EXPECT_EQ(siteRows("SELECT rgm, data_nasc, nome, num_cha, turma, serie, curso, turno FROM aluno ORDER BY rowid"),
            QStringList({"00001|2000-01-01|ANA; MARIA|07|A|5S|E.F.|M", "00001|2000-01-01|CARLOS|02|A|1C|E.M.|N",
                         "00002|2001-02-03|BRUNO|01|B|ZZ|<null>| "}));
  // TIO, a second guardian for rgm 00001, has no row. ANA's CPF is RESCPF reduced to its digits,
  // and BRUNO's is zeros with a null name.
  EXPECT_EQ(siteRows("SELECT rgm, cpf, nome FROM responsavel ORDER BY rowid"),
            QStringList({QStringLiteral("00001|12345678909|MÃE DA ANA"), "00002|00000000000|<null>"}));
  // id_disciplina is numeric here: 001 becomes 1 and X01 becomes null.
  EXPECT_EQ(siteRows("SELECT id_disciplina, nome FROM disciplina ORDER BY rowid"),
            QStringList({QStringLiteral("1|MATEMÁTICA"), "1|MATEMATICA 2", QStringLiteral("2|PORTUGUÊS"), "<null>|ARTES"}));
  // The null absences of bimester 05 stay null in tf5, while the others are 0.
  EXPECT_EQ(siteRows("SELECT rgm, id_disciplina, na1, na2, na3, na4, na5, tf1, tf2, tf3, tf4, tf5 FROM media ORDER BY rowid"),
            QStringList({"00001|1|0|7.5|0|0|0.1|0|3|0|0|<null>", "00001|2|-1|0|0|0|0|0|0|0|0|0",
                         "00002|1|10|0|0|0|0|1|0|0|0|0"}));
}

TEST_F(SiteExportTest, TheMemoShowsTheProgressAndAFailureThatStopsTheExport) {
  QTextEdit memo;
  EXPECT_TRUE(exportaSite(currentScope(), "2009", &memo));
  const QStringList shown = memo.toPlainText().split('\n');
  EXPECT_EQ(shown.first(), QStringLiteral("Processo  de exportação dos dados para internet... "));
  EXPECT_TRUE(shown.contains(QStringLiteral("responsavel:TIO não foi gravado")));
  EXPECT_EQ(shown.last(), "... ");
  // On success nothing goes to the message box; TIO's refusal shows only in the memo.
  EXPECT_TRUE(messages.entries.isEmpty());
  // A folder where the files cannot be written stops it with the reason.
  context().workDir = QDir(tdb.dir()).filePath("nao-existe");
  EXPECT_FALSE(exportaSite(currentScope(), "2009", &memo));
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].icon, uxa::MsgIcon::Error);
  EXPECT_FALSE(QFile::exists(QDir(tdb.dir()).filePath("nao-existe/aluno.txt")));
}

// The school's database lost under the export: the secretary reads why in
// Portuguese, the engine's text at most below it.
TEST_F(SiteExportTest, AReadOfTheSchoolThatFailsIsToldInPortuguese) {
  QString err;
  // Only the first line of the message is compared, since the engine's text may follow it.
  ASSERT_TRUE(tdb.cutConnection(tdb.db(), &err)) << err.toStdString();
  QTextEdit memo;
  EXPECT_FALSE(exportaSite(currentScope(), "2009", &memo));
  ASSERT_EQ(messages.entries.size(), 1);
  EXPECT_EQ(messages.entries[0].text.section('\n', 0, 0),
            uxa::db::operationFailedMessage() + QLatin1Char(' ') +
                uxa::db::causeSentence(uxa::db::ErrorCause::ConnectionLost));
}

TEST_F(SiteExportTest, AFailedCommitSaysSoAndLeavesThePreviousFilesAsTheyWere) {
  ASSERT_TRUE(run());
  // The five outputs and the folder listing after a good run must come back unchanged after the
  // failed one.
  const char* names[] = {"aluno.txt", "respons.txt", "discip.txt", "media.txt", "basesite.db"};
  QMap<QString, QByteArray> before;
  for (const char* n : names) before.insert(n, file(n));
  const QStringList folderBefore = QDir(tdb.dir()).entryList(QDir::Files);
  // A changed name makes any successful export differ from the snapshot.
  exec("UPDATE UXADALU SET ALUNOMALU = 'OUTRO NOME' WHERE ALUNUMMAT = '00002'");

  // Another program reads the new site database while the export writes it:
  // its commit cannot take the file and fails.
  const QString newBase = QDir(tdb.dir()).filePath("basesite.db.novo");
  {
    QSqlDatabase reader = QSqlDatabase::addDatabase("QSQLITE", "site-reader");
    QSqlQuery hold;
    // At the "journal" step, once the new database exists, the hook opens a reader with an open
    // read transaction and a live query. The export's commit then finds the file locked. Returning
    // true lets every step continue.
    uxa::files::setFileSetStepHook([&](const QString& step) {
      if (step == "journal" && QFile::exists(newBase) && !reader.isOpen()) {
        reader.setDatabaseName(newBase);
        EXPECT_TRUE(reader.open() && reader.transaction());
        hold = QSqlQuery(reader);
        EXPECT_TRUE(hold.exec("SELECT COUNT(*) FROM aluno") && hold.next());
      }
      return true;
    });
    ExportProgress p;
    QStringList progress;
    p.addLine = [&](const QString& l) { progress << l; };
    QString err;
    EXPECT_FALSE(exportaSite(tdb.db(), tdb.dir(), "2009", p, &err));
    // The hook is cleared before the checks so no later export runs with it.
    uxa::files::setFileSetStepHook({});
    EXPECT_TRUE(reader.isOpen()) << "the reader was there";
    EXPECT_TRUE(err.contains("basesite.db")) << err.toStdString();
    // What was not done and why in Portuguese; the engine's words only on the second line.
    const QString shown = progress.last().section('\n', 0, 0);
    EXPECT_EQ(shown, "Exportação não gravada: " + QDir(tdb.dir()).filePath("basesite.db") +
                         "; os arquivos anteriores foram mantidos. O banco de dados está em uso por outro programa.")
        << progress.join('\n').toStdString();
    EXPECT_TRUE(progress.last().section('\n', 1).contains("SQLite: database is locked"))
        << progress.last().toStdString();
    EXPECT_EQ(err.section('\n', 0, 0), "Não foi possível gravar o arquivo " +
                                           QDir(tdb.dir()).filePath("basesite.db") +
                                           ". O banco de dados está em uso por outro programa.");
    // No file is reported finished, since the whole set is dropped.
    EXPECT_FALSE(progress.join('|').contains("finalizado")) << progress.join('\n').toStdString();
    // The query and the transaction are released before close, and both objects leave scope before
    // removeDatabase, so Qt sees no connection in use.
    hold = QSqlQuery();
    reader.rollback();
    reader.close();
  }
  QSqlDatabase::removeDatabase("site-reader");
  // The failed commit leaves the five files byte for byte and nothing beside them, including
  // basesite.db.novo.
  for (const char* n : names) EXPECT_EQ(file(n), before.value(n)) << n;
  EXPECT_EQ(QDir(tdb.dir()).entryList(QDir::Files), folderBefore) << "no new or kept file stays";

  // Without the reader the next run succeeds and carries the changed name into both outputs.
  ASSERT_TRUE(run());
  EXPECT_TRUE(file("aluno.txt").contains("OUTRO NOME"));
  EXPECT_EQ(siteRows("SELECT nome FROM aluno WHERE rgm = '00002'"), QStringList{"OUTRO NOME"});
}

// The site's first export in a folder and an export over the previous one,
// killed before any step, and the start's recovery killed before any step of
// its own: the start after that leaves the five files as they were before
// the export (after a first one: none of them) or, once it had committed,
// the whole new five, with nothing beside them, and says which stay as they
// were and which it removed; never that it keeps a file of the export.
TEST_F(SiteExportTest, AKillAtAnyStepOfTheExportOrOfTheStartLeavesTheFiveWholeAndSaysWhatWasUndone) {
  QTemporaryDir firstFolder, previousFolder, shots;
  ExportProgress quiet;
  QString err;
  // previous is a complete export: the state a kill before commit must restore in the second case.
  ASSERT_TRUE(exportaSite(tdb.db(), previousFolder.path(), "2009", quiet, &err)) << err.toStdString();
  const QMap<QString, QByteArray> previous = uxa::test::filesBelow(previousFolder.path());
  ASSERT_EQ(previous.size(), 5);
  exec("UPDATE UXADALU SET ALUNOMALU = 'OUTRO NOME' WHERE ALUNUMMAT = '00002'");
  struct Case {
    const char* what;
    QString work;
    QMap<QString, QByteArray> before;
  } cases[] = {
      {"a first export", firstFolder.path(), {}},
      {"an export over the previous one", previousFolder.path(), previous},
  };
  // n gives each case its own subfolder for the kill harness.
  int n = 0;
  for (const Case& c : cases) {
    QMap<QString, QByteArray> whole;
    int points = 0;
    uxa::test::forEveryKill(
        c.work, "basesite.pendente", QDir(shots.path()).filePath(QString::number(n++)),
        [&] {
          QString error;
          ASSERT_TRUE(exportaSite(tdb.db(), c.work, "2009", quiet, &error)) << c.what << error.toStdString();
        },
        [](const QString& dir) {
          QString problem, notice;
          QStringList said;
          // Recovery's problem, if it failed, and its notice become the lines compared with
          // k.said.
          if (!recoverSiteExport(dir, &problem, &notice)) said << problem;
          if (!notice.isEmpty()) said << notice;
          return said;
        },
        [&](const uxa::test::KillPoint& k) {
          ++points;
          // Taken once from the work folder at the first check, this stands for the complete new
          // five. The end of the loop confirms it holds the changed name.
          if (whole.isEmpty()) whole = uxa::test::filesBelow(c.work);
          const std::string at = std::string(c.what) + ", " + k.where();
          EXPECT_EQ(k.said, k.undoneSays("da exportação para a internet", "basesite.pendente")) << at;
          // Comparing keys first reports a stray or missing file by name before the byte
          // comparison. After commit the folder holds the new five; before it, exactly what was
          // there (nothing for a first export).
          EXPECT_EQ(uxa::test::filesBelow(k.folder).keys(), (k.afterCommit ? whole : c.before).keys()) << at;
          EXPECT_EQ(uxa::test::filesBelow(k.folder), k.afterCommit ? whole : c.before) << at;
        });
    // Each case must reach more than thirty kill points.
    EXPECT_GT(points, 30) << c.what;
    EXPECT_TRUE(whole.value("aluno.txt").contains("OUTRO NOME")) << c.what;
  }
}

// A full working folder at any moment of an export (the previous site's
// database copied, the text files, the site's database taking its rows):
// every refusal names the file and the folder that is full, never the
// school's database, SQLite's words only on the line below; the previous
// five files stay exactly, and nothing is left beside them.
TEST_F(SiteExportTest, AFullWorkingFolderIsNamedWithTheFileAtEveryMoment) {
  const QString folder = QDir(tdb.dir()).filePath("cheio");
  // A small filesystem on a subfolder lets fillLeaving control the free bytes. The test is skipped
  // where none can be mounted.
  const uxa::test::SmallDisk disk(folder, 512);
  if (!disk.mounted()) GTEST_SKIP() << "no small disk can be mounted here";
  const char* names[] = {"aluno.txt", "respons.txt", "discip.txt", "media.txt", "basesite.db"};
  QString err;
  // This export runs before any filling, giving the five files that every later failure must leave
  // unchanged.
  ASSERT_TRUE(exportaSite(tdb.db(), folder, "2009", {}, &err)) << err.toStdString();
  QMap<QString, QByteArray> before;
  for (const char* n : names) before.insert(n, uxa::test::readBytes(QDir(folder).filePath(n)));
  exec("UPDATE UXADALU SET ALUNOMALU = 'OUTRO NOME' WHERE ALUNUMMAT = '00002'");

  QStringList named;  // the file each refusal named, by the room it had
  bool sqliteSaidIt = false;
  bool done = false;
  // Free space grows by 4096 bytes per try, up to 256 KiB, stopping at the first export that
  // succeeds.
  for (qint64 room = 0; room <= 256 * 1024 && !done; room += 4096) {
    disk.fillLeaving(room);
    QStringList memo;
    ExportProgress p;
    p.addLine = [&](const QString& l) { memo << l; };
    err.clear();
    done = exportaSite(tdb.db(), folder, "2009", p, &err);
    // The filler is removed after each try so the file count below sees only the export's files.
    QFile::remove(QDir(folder).filePath("enche.bin"));
    if (done) break;
    const QString first = err.section('\n', 0, 0);
    static const QRegularExpression sentence(
        "^Espaço insuficiente no disco para gravar (\\S+): o disco da pasta (.+) está cheio\\. Libere espaço e tente "
        "novamente\\.$");
    const QRegularExpressionMatch m = sentence.match(first);
    ASSERT_TRUE(m.hasMatch()) << room << ": " << err.toStdString();
    EXPECT_EQ(m.captured(2), folder);
    // A file of the set, or the set's journal, written before any of them.
    EXPECT_TRUE(before.contains(m.captured(1)) || m.captured(1) == "basesite.pendente") << m.captured(1).toStdString();
    // A full disk must never be blamed on the school's database.
    EXPECT_FALSE(err.contains("banco de dados")) << err.toStdString();
    named << m.captured(1);
    // SQLite's result code 13 is its disk-full error; when SQLite reports it, the file named must
    // be the site database.
    if (err.section('\n', 1).contains("SQLite 13")) {
      sqliteSaidIt = true;
      EXPECT_EQ(m.captured(1), "basesite.db");
    }
    EXPECT_FALSE(memo.join('|').contains("finalizado")) << memo.join('\n').toStdString();
    for (const char* n : names) EXPECT_EQ(uxa::test::readBytes(QDir(folder).filePath(n)), before.value(n)) << room << n;
    // Hidden files count too, so a leftover journal or temporary file fails here.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), int(std::size(names)))
        << room << ": " << QDir(folder).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();
  }
  EXPECT_TRUE(done) << "an export fits once there is room";
  // At least one try must have failed inside SQLite rather than while writing a text file.
  EXPECT_TRUE(sqliteSaidIt) << "SQLite itself found the disk full: " << named.join(' ').toStdString();
  EXPECT_TRUE(uxa::test::readBytes(QDir(folder).filePath("aluno.txt")).contains("OUTRO NOME"));
}

// What stands where the export keeps its previous site database and is no
// regular file (a pipe, a link) is never opened: the export stops naming it.
TEST_F(SiteExportTest, APipeOrALinkCalledLikeTheSitesDatabaseIsNamedAndNeverOpened) {
  ASSERT_TRUE(run());
  const QString basesite = QDir(tdb.dir()).filePath("basesite.db");
  const QByteArray aluno = file("aluno.txt");
  QTemporaryDir elsewhere;
  const QString outside = QDir(elsewhere.path()).filePath("fora.db");
  // The copy outside the folder is the link target. Its bytes are checked at the end to show
  // nothing was written through the link.
  ASSERT_TRUE(QFile::copy(basesite, outside));
  const QByteArray outsideBytes = uxa::test::readBytes(outside);
  // First a FIFO, then a symbolic link, each where basesite.db was. The second pass removes the
  // FIFO first.
  for (const bool pipe : {true, false}) {
    QFile::remove(basesite);
    ASSERT_TRUE(pipe ? ::mkfifo(QFile::encodeName(basesite).constData(), 0600) == 0 : QFile::link(outside, basesite));
    QString err;
    // The run stops with the not-a-regular-file message before aluno.txt changes and before the
    // basesite.pendente journal exists.
    EXPECT_FALSE(exportaSite(tdb.db(), tdb.dir(), "2009", {}, &err));
    EXPECT_EQ(err, uxa::notRegularFileMessage(basesite));
    EXPECT_EQ(file("aluno.txt"), aluno);
    EXPECT_FALSE(QFileInfo::exists(QDir(tdb.dir()).filePath("basesite.pendente")));
  }
  EXPECT_EQ(uxa::test::readBytes(outside), outsideBytes);
}

// The student save without a window: order of checks, numbering, the three
// rows written together, refusals and failures that leave nothing behind.
#include <gtest/gtest.h>

#include <QMutex>
#include <QSet>
#include <cstdio>
#include <functional>
#include <tuple>

#include "core/forms/formrules.h"
#include "platform/db/connection.h"
#include "platform/db/errors.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "platform/db/sql.h"
#include "core/school/series.h"
#include "registers/studentstore.h"
#include "tests/support/printers.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"

using namespace uxa::registers;
using uxa::db::execute;
using uxa::db::scalar;
using uxa::test::TestDatabase;

namespace {

int count(QSqlDatabase db, const QString& sql, const QVariantList& v = {}) {
  return scalar(db, sql, v).toInt();
}

StudentEntry newPupil(const QString& nome, const QString& serie = QStringLiteral("1S")) {
  StudentEntry e;
  e.mode = EntryMode::Inserting;
  e.tipoMatricula = QStringLiteral("N");
  e.aluno = {{"ALUNOMALU", nome},        {"ALUTIPSEX", "F"},       {"ALUNUM9S", "N"},
             {"ALUTIPCOR", "4"},         {"ALUMAERES", "M"},       {"ALURESPEDA", "A"},
             {"ALUDATNAS", "05/03/2015"}, {"ALUDATMAT", "  /  /    "}, {"ALUDATRG", "31/02/2020"},
             {"ALUOBS", ""}};
  e.matricula = {{"HISNUMSER", serie}, {"HISTIPTUR", "A"}, {"HISNUMCHA", "07"},
                 {"HISTIPPER", "M"},   {"HISDATMAT", "01/02/2025"}};
  e.familia = {{"RESNOMPAI", "JOSE " + nome}, {"RESNOMMAE", "MARIA " + nome}, {"RESEMAIL", "a@b.c"}};
  return e;
}

// A new pupil of desktop `who`, the `i`th it saves, on a class position of
// his own.
StudentEntry desktopPupil(int who, int i) {
  StudentEntry e = newPupil(QString("ALUNO %1 %2").arg(who).arg(i));
  e.matricula["HISTIPTUR"] = QString(QChar(u'A' + who));
  e.matricula["HISNUMCHA"] = QString::number(i + 1);
  return e;
}

// The scope of desktop `who`, on that desktop's own connection.
uxa::core::Scope desktopScope(QSqlDatabase db, int who) {
  uxa::core::Scope s;
  s.connectionName = db.connectionName();
  s.unit = QStringLiteral("01");
  s.year = QStringLiteral("2025");
  s.user = QStringLiteral("USER%1").arg(who);
  return s;
}

// The séries the pupils of these tests are placed in, as the unit registers them.
void registerSeries(QSqlDatabase db) {
  int seq = 100;
  for (const char* code : {"1S", "2S", "3S", "6S", "7S"})
    ASSERT_TRUE(execute(db,
                        "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA) VALUES ('01', ?, ?, "
                        "?, '1')",
                        {code, QStringLiteral("SERIE ") + code, ++seq}));
}

class StudentStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
    scope = uxa::test::workScope(tdb, "01", "2025");
    registerSeries(tdb.db());
  }
  TestDatabase tdb;
  uxa::core::Scope scope;
};

}  // namespace

TEST_F(StudentStoreTest, NewPupilGetsBothNumbersAndAllThreeRows) {
  StudentSaveResult r = saveStudent(scope, newPupil("ANA D'ÁVILA"));
  ASSERT_TRUE(r.saved()) << r.error.toStdString();
  EXPECT_EQ(r.rgm, "00001");
  EXPECT_EQ(r.codResp, "00001");
  EXPECT_EQ(r.message, "RM:00001 foi gravado com sucesso.");
  EXPECT_EQ(r.messageTitle, "ok");
  EXPECT_EQ(r.messageIcon, uxa::MsgIcon::Information);

  QSqlDatabase db = tdb.db();
  EXPECT_EQ(scalar(db, "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI='01' AND ALUNUMMAT='00001'").toString(),
            QString::fromUtf8("ANA D'ÁVILA"));
  EXPECT_EQ(scalar(db, "SELECT ALUNUMCOD FROM UXADALU").toString(), "00001");
  EXPECT_EQ(scalar(db, "SELECT ALUNUMRES FROM UXADALU").toString(), "00001");
  // Dates: a valid one is stored, an empty mask and an impossible day store NULL.
  EXPECT_EQ(scalar(db, "SELECT ALUDATNAS FROM UXADALU").toDateTime().date(), QDate(2015, 3, 5));
  EXPECT_TRUE(scalar(db, "SELECT ALUDATMAT FROM UXADALU").isNull());
  EXPECT_TRUE(scalar(db, "SELECT ALUDATRG FROM UXADALU").isNull());
  EXPECT_TRUE(scalar(db, "SELECT ALUOBS FROM UXADALU").isNull());
  EXPECT_EQ(scalar(db, "SELECT HISNUMSER FROM UXADHIS WHERE HISANOLET='2025' AND HISNUMMAT='00001'").toString(), "1S");
  EXPECT_EQ(scalar(db, "SELECT HISTIPMAT FROM UXADHIS").toString(), "N");
  EXPECT_EQ(scalar(db, "SELECT HISMEDNOT FROM UXADHIS").toDouble(), 99.0);
  EXPECT_EQ(scalar(db, "SELECT RESNOMMAE FROM UXADRES WHERE RESNUMUNI='01' AND RESNUMCOD='00001'").toString(),
            QString::fromUtf8("MARIA ANA D'ÁVILA"));

  // Audit lines: numbering (RGM box as it was), pupil, enrolment.
  ASSERT_EQ(r.auditLines.size(), 3);
  EXPECT_TRUE(r.auditLines[0].startsWith("ANA Nova Chave-Ocr: GRAVADO - "));
  EXPECT_TRUE(r.auditLines[0].endsWith(" Cadast. Alu. Ano:2025 rgm: serie:1S turma:A chamada:07 periodo:M cod.Resp"));
  EXPECT_TRUE(r.auditLines[1].startsWith("ANA Cad.Alunos-Ocr/: GRAVADO - "));
  EXPECT_TRUE(r.auditLines[1].endsWith(" rgm:00001 serie:1S turma:A chamada:07 periodo:M cod.Resp00001"));
  EXPECT_TRUE(r.auditLines[2].startsWith(QString::fromUtf8("ANA HISTÓPRICO Ocr: GRAVADO - ")));

  StudentEntry bruno = newPupil("BRUNO");
  bruno.matricula["HISNUMCHA"] = "08";
  StudentSaveResult second = saveStudent(scope, bruno);
  ASSERT_TRUE(second.saved());
  EXPECT_EQ(second.rgm, "00002");
  EXPECT_EQ(second.codResp, "00002");
}

TEST_F(StudentStoreTest, RefusedSaveWritesNothingAndDrawsNoNumber) {
  StudentEntry e = newPupil("CARLA");
  e.tipoMatricula.clear();
  StudentSaveResult r = saveStudent(scope, e);
  EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(r.message, QString::fromUtf8("Falta Selecionar o TIPO DE MATRÍCULA, gravação abortada."));
  EXPECT_TRUE(r.auditLines.isEmpty());
  for (const char* table : {"UXADALU", "UXADHIS", "UXADRES", "UXADGER"})
    EXPECT_EQ(count(tdb.db(), QString("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;

  // The retry with the type chosen gets the first number.
  e.tipoMatricula = "B";
  StudentSaveResult ok = saveStudent(scope, e);
  ASSERT_TRUE(ok.saved());
  EXPECT_EQ(ok.rgm, "00001");
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADRES"), 1);
}

// A value too long for its column fails that row after the numbers (and the
// rows before it) were written: all of it is undone, with the step's message.
TEST_F(StudentStoreTest, FailedWriteLeavesNoRowOfThePupil) {
  const QString tooLong(80, QLatin1Char('X'));
  struct Case {
    const char* what;
    QString column;
    const char* message;
    const char* audit;  // prefix of the audit line; empty: none
  } cases[] = {
      {"family", "RESNOMPAI", "Não foi possível gravar dados de Responsáveis.", ""},
      {"pupil", "ALUNOMALU", "Não foi possível gravar dados de Aluno.", "ANA Cad.Alunos-Ocr/Erro:"},
      {"enrolment", "HISNUMSER", "Não foi possível gravar dados do Histórico.", "ANA HISTÓPRICO Ocr:/Erro:"},
  };
  for (const Case& c : cases) {
    StudentEntry e = newPupil("FULANO");
    if (c.column.startsWith("RES")) e.familia[c.column] = tooLong;
    else if (c.column.startsWith("ALU")) e.aluno[c.column] = tooLong;
    else e.matricula[c.column] = tooLong;
    StudentSaveResult r = saveStudent(scope, e);
    EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Failed) << c.what;
    // The step's sentence and the reason; the engine's text only below.
    EXPECT_EQ(r.message, QString::fromUtf8(c.message) + QString::fromUtf8(" Um texto é mais longo do que o campo aceita.\n") +
                             r.error)
        << c.what;
    EXPECT_EQ(r.messageTitle, QString::fromUtf8("Responsáveis")) << c.what;
    if (*c.audit) {
      ASSERT_EQ(r.auditLines.size(), 1) << c.what;
      EXPECT_TRUE(r.auditLines[0].startsWith(QString::fromUtf8(c.audit))) << c.what;
      EXPECT_FALSE(r.auditLines[0].contains('\n'));
    } else {
      EXPECT_TRUE(r.auditLines.isEmpty()) << c.what;
    }
    // The numbers were drawn in a short transaction of their own: a failed
    // write leaves a gap in them, and no row of the pupil.
    for (const char* table : {"UXADALU", "UXADHIS", "UXADRES"})
      EXPECT_EQ(count(tdb.db(), QString("SELECT COUNT(*) FROM %1").arg(table)), 0) << c.what << " " << table;
  }
}

TEST_F(StudentStoreTest, SiblingCodeKeepsTheFamilyAndDrawsOnlyAnRgm) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('01', '00012', 'PAI')"));
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADGER VALUES ('01', 0, 40, 30)"));
  StudentEntry e = newPupil("IRMA");
  e.codResp = "12";
  StudentSaveResult r = saveStudent(scope, e);
  ASSERT_TRUE(r.saved()) << r.error.toStdString();
  EXPECT_EQ(r.rgm, "00041");
  EXPECT_EQ(r.codResp, "00012");
  EXPECT_EQ(count(tdb.db(), "SELECT GERULTCOD FROM UXADGER"), 30);
  EXPECT_EQ(scalar(tdb.db(), "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMCOD='00012'").toString(), "PAI");
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADRES"), 1);
  EXPECT_EQ(scalar(tdb.db(), "SELECT ALUNUMCOD FROM UXADALU").toString(), "00012");
}

TEST_F(StudentStoreTest, NumbersAlreadyInUseAreSkipped) {
  // A pupil imported with RGM 00001 in another unit and a family 00001 here.
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('02', '00001', 'OUTRO')"));
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('01', '00001', 'X')"));
  StudentSaveResult r = saveStudent(scope, newPupil("NOVO"));
  ASSERT_TRUE(r.saved()) << r.error.toStdString();
  EXPECT_EQ(r.rgm, "00002");
  EXPECT_EQ(r.codResp, "00002");
  EXPECT_EQ(scalar(tdb.db(), "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMCOD='00001'").toString(), "X");
}

TEST_F(StudentStoreTest, EditingUpdatesPupilFamilyAndCreatesTheYearsEnrolment) {
  StudentSaveResult first = saveStudent(scope, newPupil("EVA"));
  ASSERT_TRUE(first.saved());
  StudentRecord rec = loadStudent(scope, "1");
  ASSERT_TRUE(rec.found);
  EXPECT_EQ(rec.matricula.value("HISNUMSER").toString(), "1S");
  EXPECT_EQ(rec.familia.value("RESNOMPAI").toString(), "JOSE EVA");

  // The next school year: no enrolment yet; the save creates it.
  const uxa::core::Scope next = scope.withYear("2026");
  StudentRecord rec26 = loadStudent(next, "00001");
  ASSERT_TRUE(rec26.found);
  EXPECT_TRUE(rec26.matricula.isEmpty());

  StudentEntry e = newPupil("EVA SILVA", "2S");
  e.mode = EntryMode::Editing;
  e.rgm = "00001";
  e.codResp = "00001";
  e.codRespCarregado = "00001";
  e.tipoMatricula = "T";
  e.aluno["ALUOBS"] = QString::fromUtf8("Observação\nsegunda linha");
  e.familia["RESNOMPAI"] = "JOSE SILVA";
  StudentSaveResult r = saveStudent(next, e);
  ASSERT_TRUE(r.saved()) << r.error.toStdString();
  EXPECT_FALSE(r.numerosSorteados);
  EXPECT_TRUE(r.message.isEmpty());  // no "RM:" message for a pupil being edited
  EXPECT_EQ(r.auditLines.size(), 2);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU"), 1);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADHIS"), 2);
  EXPECT_EQ(count(tdb.db(), "SELECT COALESCE(MAX(GERULTMAT), 0) FROM UXADGER"), 1);
  StudentRecord after = loadStudent(next, "00001");
  EXPECT_EQ(after.aluno.value("ALUNOMALU").toString(), "EVA SILVA");
  EXPECT_EQ(after.aluno.value("ALUOBS").toString(), QString::fromUtf8("Observação\nsegunda linha"));
  EXPECT_EQ(after.matricula.value("HISNUMSER").toString(), "2S");
  EXPECT_EQ(after.matricula.value("HISTIPMAT").toString(), "T");
  EXPECT_EQ(after.familia.value("RESNOMPAI").toString(), "JOSE SILVA");

  // A blank série stores the pupil only; empty remarks keep the stored ones.
  StudentEntry noSerie = e;
  noSerie.matricula["HISNUMSER"] = "";
  noSerie.aluno["ALUOBS"] = "";
  noSerie.aluno["ALUNOMALU"] = "EVA S";
  const uxa::core::Scope y27 = scope.withYear("2027");
  StudentSaveResult r3 = saveStudent(y27, noSerie);
  ASSERT_TRUE(r3.saved());
  EXPECT_FALSE(r3.matriculaGravada);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADHIS"), 2);
  EXPECT_EQ(loadStudent(y27, "1").aluno.value("ALUOBS").toString(), QString::fromUtf8("Observação\nsegunda linha"));
}

// Saving a stored enrolment again changes its class but never a mean it
// already holds; one without a mean gets 99 as a new one does.
TEST_F(StudentStoreTest, SavingAStoredEnrolmentAgainKeepsItsMean) {
  struct Case {
    const char* what;
    QVariant stored;  // HISMEDNOT before the save
    double after;
  } cases[] = {
      {"a stored mean", 7.5, 7.5},
      {"no mean", QVariant(QMetaType::fromType<double>()), 99.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADHIS"));
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADALU"));
    ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00009', 'Z')"));
    ASSERT_TRUE(execute(tdb.db(),
                        "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISMEDNOT) "
                        "VALUES ('01', '00009', '2025', '1S', ?)",
                        {c.stored}));
    StudentEntry e = newPupil("Z", "3S");
    e.mode = EntryMode::Editing;
    e.rgm = "00009";
    StudentSaveResult r = saveStudent(scope, e);
    ASSERT_TRUE(r.saved()) << r.error.toStdString();
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADHIS"), 1);
    EXPECT_EQ(scalar(tdb.db(), "SELECT HISNUMSER FROM UXADHIS").toString(), "3S");
    EXPECT_EQ(scalar(tdb.db(), "SELECT HISMEDNOT FROM UXADHIS").toDouble(), c.after);
  }
}

TEST_F(StudentStoreTest, AnotherUnitsFamilyIsNeitherLoadedNorChanged) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADRES (RESNUMUNI, RESNUMCOD, RESNOMPAI) VALUES ('02', '00005', 'DE LA')"));
  ASSERT_TRUE(execute(tdb.db(),
                      "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUNUMCOD) VALUES ('01', '00009', 'Z', '00005')"));
  StudentRecord rec = loadStudent(scope, "9");
  ASSERT_TRUE(rec.found);
  EXPECT_TRUE(rec.familia.isEmpty());
  StudentEntry e = newPupil("Z");
  e.mode = EntryMode::Editing;
  e.rgm = "00009";
  e.codResp = "00005";
  e.codRespCarregado = "00005";
  ASSERT_TRUE(saveStudent(scope, e).saved());
  EXPECT_EQ(scalar(tdb.db(), "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMUNI='02'").toString(), "DE LA");
  EXPECT_EQ(scalar(tdb.db(), "SELECT RESNOMPAI FROM UXADRES WHERE RESNUMUNI='01'").toString(), "JOSE Z");
}

// Two desktops registering pupils at the same moment never share a number.
TEST(StudentStoreConcurrency, TwoDesktopsGetDifferentNumbers) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  registerSeries(tdb.db());
  constexpr int kEach = 15;
  QStringList rgms[2];
  // The counter row exists before the race (starting a new pupil creates it).
  bool created = false;
  ASSERT_TRUE(ensureCounterRow(tdb.db(), &created, nullptr));
  EXPECT_TRUE(created);
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
    const uxa::core::Scope c = desktopScope(db, who);
    for (int i = 0; i < kEach; ++i) {
      StudentSaveResult r = saveStudent(c, desktopPupil(who, i));
      if (!r.saved()) return r.message + " " + r.error;
      rgms[who] << r.rgm;
    }
    return QString();
  });
  ASSERT_EQ(errors, QStringList({QString(), QString()}));
  QSet<QString> all;
  for (const QStringList& l : rgms)
    for (const QString& r : l) all.insert(r);
  EXPECT_EQ(all.size(), 2 * kEach);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU"), 2 * kEach);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(DISTINCT ALUNUMCOD) FROM UXADALU"), 2 * kEach);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADGER"), 1);
}

TEST(StudentStoreConcurrency, FourDesktopsRegisteringAtOnceNeverFail) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  registerSeries(tdb.db());
  constexpr int kDesktops = 4;
  constexpr int kEach = 60;
  QStringList rgms[kDesktops];
  const QStringList errors = uxa::test::runDesktops(tdb.settings(), kDesktops, [&](QSqlDatabase db, int who) {
    const uxa::core::Scope c = desktopScope(db, who);
    for (int i = 0; i < kEach; ++i) {
      StudentSaveResult r = saveStudent(c, desktopPupil(who, i));
      if (!r.saved()) return QString("pupil %1: %2 %3").arg(i).arg(r.message, r.error);
      rgms[who] << r.rgm;
    }
    return QString();
  });
  EXPECT_EQ(errors, QStringList(kDesktops, QString()));
  QSet<QString> all;
  for (const QStringList& l : rgms)
    for (const QString& r : l) all.insert(r);
  EXPECT_EQ(all.size(), kDesktops * kEach);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(DISTINCT ALUNUMCOD) FROM UXADALU"), kDesktops * kEach);
}

// Whoever calls the save, a pupil without a name or with text the columns
// cannot hold is refused before any number is drawn, naming the box; the
// remarks may hold line ends and tabs, other boxes not.
TEST_F(StudentStoreTest, TextNoRetryCouldStoreIsRefusedBeforeTheNumbers) {
  struct Case {
    const char* column;
    QString value;
    QString message;  // empty: saved
  } cases[] = {
      {"ALUNOMALU", "", uxa::core::requiredFieldMessage("Nome")},
      {"ALUNOMALU", "  ", uxa::core::requiredFieldMessage("Nome")},
      {"ALUNOMALU", QString::fromUtf8("ANA ✓"), uxa::core::unstorableCharacterMessage("Nome", QString::fromUtf8("✓"))},
      {"ALUNOMALU", "ANA\tMARIA", uxa::core::unstorableCharacterMessage("Nome", "\t")},
      {"RESDESBAI", QString::fromUtf8("VILA → NOVA"), uxa::core::unstorableCharacterMessage("Bairro", QString::fromUtf8("→"))},
      {"ALUNUMRA", QStringLiteral("123") + QChar(0x1B), uxa::core::unstorableCharacterMessage("R.A.", QString(QChar(0x1B)))},
      {"ALUOBS", QString::fromUtf8("ALERGIA 😀"), uxa::core::unstorableCharacterMessage(QString::fromUtf8("Observações"), QString::fromUtf8("😀"))},
      {"ALUOBS", QString::fromUtf8("ALÉRGICO:\tSIM\r\nÇ ã º ª"), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.column) + " " + c.value.toStdString());
    StudentEntry e = newPupil("ANA");
    const QString column = QString::fromLatin1(c.column);
    (column.startsWith("RES") ? e.familia : e.aluno)[column] = c.value;
    const StudentSaveResult r = saveStudent(scope, e);
    if (c.message.isEmpty()) {
      ASSERT_TRUE(r.saved()) << r.error.toStdString();
      EXPECT_EQ(loadStudent(scope, r.rgm).aluno.value(column).toString(), c.value);
      continue;
    }
    EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
    EXPECT_EQ(r.message, c.message);
    for (const char* table : {"UXADALU", "UXADHIS", "UXADRES", "UXADGER"})
      EXPECT_EQ(count(tdb.db(), QString("SELECT COUNT(*) FROM %1").arg(table)), 0) << table;
  }
}

// Another desktop keeps saving the pupil: the register's save has its answer
// within the lock time-out however often the row is taken again: the
// held-row sentence and nothing written (not even the family, written before
// the pupil), or saved when a retry came between two of the other's saves;
// a row free again within the time-out is saved.
TEST_F(StudentStoreTest, ARowAnotherDesktopKeepsSavingIsAnsweredWithinTheTimeOut) {
  constexpr int kLockTimeout = 5;
  uxa::db::setLockTimeoutSeconds(kLockTimeout);
  for (const uxa::test::Resaving& how : uxa::test::kResavings) {
    SCOPED_TRACE(how.name);
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADHIS") && execute(tdb.db(), "DELETE FROM UXADALU") &&
                execute(tdb.db(), "DELETE FROM UXADRES"));
    const StudentSaveResult stored = saveStudent(scope, newPupil("EVA"));
    ASSERT_TRUE(stored.saved()) << stored.error.toStdString();
    StudentEntry e = newPupil("EVA NOVA");
    e.mode = EntryMode::Editing;
    e.rgm = stored.rgm;
    e.codResp = e.codRespCarregado = stored.codResp;
    e.familia["RESNOMPAI"] = "JOSE NOVO";
    StudentSaveResult r;
    const uxa::test::SaveAnswer answer = uxa::test::answerWhileResaved(
        tdb.settings(), "UPDATE UXADALU SET ALUNOMALU = 'OUTRO DESKTOP' WHERE ALUNUMUNI = '01' AND ALUNUMMAT = ?",
        {stored.rgm}, how, "the register's save", [&] {
          r = saveStudent(scope, e);
          return r.saved() ? QString() : r.message;
        });
    ASSERT_TRUE(answer.failure.isEmpty()) << answer.failure.toStdString();
    // Within the time-out, not when the other desktop stops saving
    // (SaveAnswer::dueMs says what room the engine and a loaded machine get).
    EXPECT_LE(answer.ms, answer.dueMs(kLockTimeout));
    const StudentRecord after = loadStudent(scope, stored.rgm);
    // A retry may also come in the moment between two saves of the other
    // desktop: the save then goes through as well.
    EXPECT_TRUE(r.saved() || !answer.freedInTime(how, kLockTimeout)) << r.message.toStdString();
    if (r.saved()) {
      EXPECT_EQ(after.aluno.value("ALUNOMALU").toString(), "EVA NOVA");
      EXPECT_EQ(after.familia.value("RESNOMPAI").toString(), "JOSE NOVO");
      continue;
    }
    EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Failed);
    EXPECT_TRUE(r.message.startsWith(QString::fromUtf8("Não foi possível gravar dados de Aluno. ") +
                                     uxa::db::causeSentence(uxa::db::ErrorCause::RowInUse)))
        << r.message.toStdString();
    EXPECT_TRUE(uxa::db::isLockTimeout(r.error)) << r.error.toStdString();
    EXPECT_EQ(after.aluno.value("ALUNOMALU").toString(), "OUTRO DESKTOP");
    EXPECT_EQ(after.familia.value("RESNOMPAI").toString(), "JOSE EVA");
  }
  uxa::db::setLockTimeoutSeconds(0);
}

// The class transfer: the pupil's grades move with the save, in its
// transaction, or stay where they were.
class StudentTransferTest : public StudentStoreTest {
 protected:
  void SetUp() override {
    StudentStoreTest::SetUp();
    ASSERT_TRUE(saveStudent(scope, newPupil("EVA")).saved());  // 00001, 1S A 07
    for (const char* subject : {"001", "002"}) grade("00001", "07", subject);
    grade("00002", "05", "001");
    // Rows that a trigger fails: a pupil named FALHA, an enrolment of type X.
    for (const char* sql :
         {"CREATE EXCEPTION TEST_REFUSED 'refused by the test'",
          "CREATE TRIGGER TEST_ALU FOR UXADALU BEFORE UPDATE AS BEGIN "
          "IF (NEW.ALUNOMALU = 'FALHA') THEN EXCEPTION TEST_REFUSED; END",
          "CREATE TRIGGER TEST_HIS FOR UXADHIS BEFORE UPDATE AS BEGIN "
          "IF (NEW.HISTIPMAT = 'X') THEN EXCEPTION TEST_REFUSED; END"}) {
      QString err;
      ASSERT_TRUE(execute(tdb.db(), sql, {}, &err)) << err.toStdString();
    }
  }
  void grade(const char* rgm, const char* chamada, const char* subject) {
    ASSERT_TRUE(execute(tdb.db(),
                        "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                        "MEDDATBIM, MEDVALNOT, MEDNUMMAT) VALUES ('01', '2025', '1S', 'B', ?, ?, '01', 7, ?)",
                        {chamada, subject, rgm}));
    if (QString(rgm) == "00001")
      ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADMED SET MEDTIPTUR = 'A' WHERE MEDNUMMAT = '00001'"));
  }
  // The pupil edited to class B, the roll number `chamada`.
  StudentEntry transferred(const char* chamada) {
    StudentEntry e = newPupil("EVA");
    e.mode = EntryMode::Editing;
    e.rgm = e.codResp = e.codRespCarregado = "00001";
    e.matricula["HISTIPTUR"] = "B";
    e.matricula["HISNUMCHA"] = chamada;
    return e;
  }
  int gradesAt(const char* turma, const char* chamada) {
    return count(tdb.db(),
                 "SELECT COUNT(*) FROM UXADMED WHERE MEDNUMMAT = '00001' AND MEDTIPTUR = ? AND MEDNUMCHA = ?",
                 {turma, chamada});
  }
  QString enrolmentClass() {
    return scalar(tdb.db(), "SELECT HISTIPTUR || HISNUMCHA FROM UXADHIS WHERE HISNUMMAT = '00001'").toString();
  }
};

TEST_F(StudentTransferTest, TheGradesMoveWithTheEnrolment) {
  const StudentSaveResult r = saveStudent(scope, transferred("09"), GradeTransfer{"00001", "B", "09"});
  ASSERT_TRUE(r.saved()) << r.error.toStdString();
  ASSERT_TRUE(r.move.has_value());
  EXPECT_EQ(r.move->result, uxa::academic::MoveResult::Moved);
  EXPECT_EQ(r.move->message, "DADOS ALTERADOS");
  EXPECT_TRUE(r.message.isEmpty());
  EXPECT_EQ(gradesAt("B", "09"), 2);
  EXPECT_EQ(enrolmentClass(), "B09");
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADMED WHERE MEDNUMMAT = '00002' AND MEDNUMCHA = '05'"), 1);

  // A pupil without grades is saved; nothing to move, nothing to tell.
  ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADMED"));
  const StudentSaveResult none = saveStudent(scope, transferred("10"), GradeTransfer{"00001", "B", "10"});
  ASSERT_TRUE(none.saved()) << none.error.toStdString();
  EXPECT_EQ(none.move->result, uxa::academic::MoveResult::NoRows);
  EXPECT_TRUE(none.move->message.isEmpty());
  EXPECT_EQ(enrolmentClass(), "B10");
}

TEST_F(StudentTransferTest, ASaveRefusedOrFailedLeavesTheGradesAndThePupilAsTheyWere) {
  struct Case {
    const char* what;
    const char* nome;
    const char* tipo;
    GradeTransfer transfer;
    StudentSaveResult::Outcome outcome;
    const char* message;
  } cases[] = {
      {"the pupil's row fails", "FALHA", "N", {"00001", "B", "09"}, StudentSaveResult::Outcome::Failed,
       "Não foi possível gravar dados de Aluno. O banco de dados recusou a operação."},
      {"the enrolment's row fails", "EVA", "X", {"00001", "B", "09"}, StudentSaveResult::Outcome::Failed,
       "Não foi possível gravar dados do Histórico. O banco de dados recusou a operação."},
      {"the target keeps another pupil's grades", "EVA", "N", {"00001", "B", "05"},
       StudentSaveResult::Outcome::Refused,
       "O número 05 da série 1S turma B guarda notas e faltas de outro aluno: escolha um número livre."},
      {"six digits", "EVA", "N", {"100001", "B", "09"}, StudentSaveResult::Outcome::Refused,
       "Número de matrícula inválido."},
  };
  for (const Case& c : cases) {
    StudentEntry e = transferred(c.transfer.chamada.toLatin1().constData());
    e.aluno["ALUNOMALU"] = c.nome;
    e.tipoMatricula = c.tipo;
    const StudentSaveResult r = saveStudent(scope, e, c.transfer);
    EXPECT_EQ(r.outcome, c.outcome) << c.what;
    // A failure's engine text follows on the line below the message.
    const QString below = r.error.isEmpty() ? QString() : QStringLiteral("\n") + r.error;
    EXPECT_EQ(r.message, QString::fromUtf8(c.message) + below) << c.what;
    EXPECT_EQ(r.error.contains("refused by the test"), c.outcome == StudentSaveResult::Outcome::Failed) << c.what;
    EXPECT_FALSE(r.move && r.move->ok()) << c.what;  // no "DADOS ALTERADOS" for a move undone
    EXPECT_EQ(gradesAt("A", "07"), 2) << c.what;
    EXPECT_EQ(enrolmentClass(), "A07") << c.what;
    EXPECT_EQ(scalar(tdb.db(), "SELECT ALUNOMALU FROM UXADALU").toString(), "EVA") << c.what;
  }
}

// A class position holds one pupil, and the rows kept at it stay his: the
// register refuses a position another pupil holds, and a new turma or number
// that would leave the pupil's rows behind. Nothing is written then.
class StudentPositionTest : public StudentStoreTest {
 protected:
  void SetUp() override {
    StudentStoreTest::SetUp();
    for (const auto& [rgm, chamada] : {std::pair{"00128", "05"}, {"00136", "06"}}) {
      ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', ?, ?)",
                          {rgm, QStringLiteral("ALUNO ") + rgm}));
      ASSERT_TRUE(execute(tdb.db(),
                          "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                          "HISTIPPER, HISTIPMAT) VALUES ('01', ?, '2025', '6S', 'A', ?, 'M', 'N')",
                          {rgm, chamada}));
    }
  }
  // 00128 as the register shows him, moved to `turma` and `chamada`.
  StudentEntry moved(const char* turma, const char* chamada) {
    StudentEntry e = newPupil("ALUNO 00128", "6S");
    e.mode = EntryMode::Editing;
    e.rgm = "00128";
    e.shown = StudentBoxes{"N", e.aluno, e.matricula, e.familia};
    e.shown->matricula["HISNUMCHA"] = "05";
    e.matricula["HISTIPTUR"] = turma;
    e.matricula["HISNUMCHA"] = chamada;
    return e;
  }
  QString position(const char* rgm) {
    return scalar(tdb.db(), "SELECT HISNUMSER || HISTIPTUR || HISNUMCHA FROM UXADHIS WHERE HISNUMMAT = ?", {rgm})
        .toString();
  }
  // A row of `table` kept at 6S A 05 of 2025 (a grade row of `owner`).
  void keepAt(const char* table, const char* chamada = "05", const char* owner = "00128") {
    const QString t = QLatin1String(table);
    QString sql;
    if (t == "UXADMED")
      sql = "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, "
            "MEDVALNOT, MEDNUMMAT) VALUES ('01', '2025', '6S', 'A', ?, '001', '01', 7, '" + QString(owner) + "')";
    else if (t == "UXADDSP")
      sql = "INSERT INTO UXADDSP (DSPNUMUNI, DSPANOLET, DSPNUMSER, DSPTIPTUR, DSPNUMCHA, DSPCODMAT, DSPDATBIM) "
            "VALUES ('01', '2025', '6S', 'A', ?, '002', '01')";
    else if (t == "UXADATA")
      sql = "INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, ATACODMAT, ATADATBIM, "
            "ATATIPRES) VALUES ('01', '2025', '6S', 'A', ?, '001', '00', 'A')";
    else
      sql = "INSERT INTO UXADALOC (UNIDADE, ANO, BIM, SERIE, TURMA, CHAMADA, CODMAT, QTD) "
            "VALUES ('01', '2025', '01', '6S', 'A', ?, '001', 1)";
    QString err;
    ASSERT_TRUE(execute(tdb.db(), sql, {chamada}, &err)) << err.toStdString();
  }
  static constexpr const char* kSeatTables[] = {"UXADMED", "UXADDSP", "UXADATA", "UXADALOC"};
  void clearRows() {
    for (const char* table : kSeatTables) ASSERT_TRUE(execute(tdb.db(), QString("DELETE FROM %1").arg(table)));
  }
  int rowsAt(const char* table, const char* turma, const char* chamada) {
    const QString t = QLatin1String(table);
    const QString where = t == "UXADMED"   ? "MEDTIPTUR = ? AND MEDNUMCHA = ?"
                          : t == "UXADDSP" ? "DSPTIPTUR = ? AND DSPNUMCHA = ?"
                          : t == "UXADATA" ? "ATATIPTUR = ? AND ATANUMCHA = ?"
                                           : "TURMA = ? AND CHAMADA = ?";
    return count(tdb.db(), QString("SELECT COUNT(*) FROM %1 WHERE %2").arg(t, where), {turma, chamada});
  }
};

TEST_F(StudentPositionTest, APositionAnotherPupilHoldsIsRefused) {
  const StudentSaveResult r = saveStudent(scope, moved("A", "06"));
  EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(r.message, "Turma e número de chamada de destino já pertencem a outro aluno.");
  EXPECT_TRUE(r.auditLines.isEmpty());
  EXPECT_EQ(position("00128"), "6SA05");
  EXPECT_EQ(scalar(tdb.db(), "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = '00128'").toString(), "ALUNO 00128");

  // A new pupil typed onto it: refused before his numbers are drawn.
  StudentEntry fresh = newPupil("NOVO", "6S");
  fresh.matricula["HISNUMCHA"] = "06";
  const StudentSaveResult n = saveStudent(scope, fresh);
  EXPECT_EQ(n.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(n.message, "Turma e número de chamada de destino já pertencem a outro aluno.");
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU"), 2);
  EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADGER"), 0);

  // The same number in another class is free.
  ASSERT_TRUE(saveStudent(scope, moved("B", "06")).saved());
  EXPECT_EQ(position("00128"), "6SB06");
  // Saved again where he stands: his own position is no clash.
  StudentEntry again = moved("B", "06");
  again.shown->matricula["HISTIPTUR"] = "B";
  again.shown->matricula["HISNUMCHA"] = "06";
  again.aluno["ALUNOMALU"] = "ALUNO CENTO E VINTE E OITO";
  EXPECT_TRUE(saveStudent(scope, again).saved());
}

// An enrolment stored without a turma (NULL, or empty) holds the number of
// no turma: a pupil typed there without one is refused, and the same number
// in a turma is free.
TEST_F(StudentPositionTest, AnEnrolmentWithoutATurmaHoldsTheNumberWithoutOne) {
  struct Case {
    const char* what;
    bool storedNull;
    const char* typed;
    bool saved;
  } cases[] = {
      {"stored NULL, typed without", true, "", false},
      {"stored empty, typed without", false, "", false},
      {"stored NULL, typed A", true, "A", true},
      {"stored empty, typed B", false, "B", true},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString rgm = QStringLiteral("0015%1").arg(n);
    const QString chamada = QStringLiteral("1%1").arg(n++);
    ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', ?, 'SEM TURMA')",
                        {rgm}));
    ASSERT_TRUE(execute(tdb.db(),
                        "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                        "HISTIPPER, HISTIPMAT) VALUES ('01', ?, '2025', '6S', '', ?, 'M', 'N')",
                        {rgm, chamada}));
    if (c.storedNull)
      ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISTIPTUR = NULL WHERE HISNUMMAT = ?", {rgm}));
    StudentEntry e = newPupil(QStringLiteral("NOVO ") + c.what, "6S");
    e.matricula["HISTIPTUR"] = c.typed;
    e.matricula["HISNUMCHA"] = chamada;
    const StudentSaveResult r = saveStudent(scope, e);
    EXPECT_EQ(r.saved(), c.saved) << r.message.toStdString();
    if (!c.saved) EXPECT_EQ(r.message, "Turma e número de chamada de destino já pertencem a outro aluno.");
  }
}

TEST_F(StudentPositionTest, RowsKeptAtThePupilsPositionRefuseANewNumberButMoveWithTheClassTransfer) {
  const QString stay = uxa::academic::seatRowsStayMessage("6S", "A", "05");
  EXPECT_EQ(stay,
            "O número 05 da série 6S turma A guarda notas, faltas, dispensas, resultados ou ocorrências do aluno, que "
            "ficariam para trás: para mudar a turma ou o número de chamada, use a opção \"6 - TRANSFERENCIA DE TURMA "
            "(MÉDIAS)\", que os leva junto.");
  for (const char* table : kSeatTables) {
    SCOPED_TRACE(table);
    clearRows();
    keepAt(table);
    for (const char* turma : {"A", "B"}) {
      const StudentSaveResult r = saveStudent(scope, moved(turma, "09"));
      EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused) << turma;
      EXPECT_EQ(r.message, stay) << turma;
      EXPECT_EQ(position("00128"), "6SA05");
    }
    // The class transfer takes them along with the grades.
    const StudentSaveResult t = saveStudent(scope, moved("B", "09"), GradeTransfer{"00128", "B", "09"});
    ASSERT_TRUE(t.saved()) << t.message.toStdString();
    EXPECT_EQ(position("00128"), "6SB09");
    EXPECT_EQ(rowsAt(table, "B", "09"), 1);
    EXPECT_EQ(rowsAt(table, "A", "05"), 0);
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISTIPTUR = 'A', HISNUMCHA = '05' WHERE HISNUMMAT = '00128'"));
  }
  // Rows the transfer's target already keeps (a pupil who left) are
  // refused, naming what the number keeps.
  clearRows();
  keepAt("UXADDSP", "05");
  keepAt("UXADALOC", "09");
  ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADALOC SET TURMA = 'B'"));
  const StudentSaveResult taken = saveStudent(scope, moved("B", "09"), GradeTransfer{"00128", "B", "09"});
  EXPECT_EQ(taken.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(taken.message, uxa::academic::seatKeepsRowsMessage("6S", "B", "09", {QString::fromUtf8("ocorrências")}));
  EXPECT_EQ(position("00128"), "6SA05");
  EXPECT_EQ(rowsAt("UXADDSP", "A", "05"), 1);
}

// What each kind of row is called in a refusal.
struct KeptKind {
  const char* table;
  const char* words;
};
constexpr KeptKind kKeptKinds[] = {{"UXADMED", "notas e faltas"},
                                   {"UXADDSP", "dispensas"},
                                   {"UXADATA", "resultados"},
                                   {"UXADALOC", "ocorrências"}};

// A position that keeps rows of another pupil (one who left it, or whose
// série changed before the save refused it) is refused to a pupil typed in
// late and to a pupil moved there by a plain save, naming what it keeps;
// nothing is written and no number drawn. Rows of his own are no clash.
TEST_F(StudentPositionTest, APositionThatKeepsAnotherPupilsRowsIsRefusedNamingThem) {
  EXPECT_EQ(uxa::academic::seatKeepsRowsMessage("6S", "A", "09", {"notas e faltas"}),
            "O número 09 da série 6S turma A guarda notas e faltas de outro aluno: escolha um número livre.");
  for (const KeptKind& k : kKeptKinds) {
    SCOPED_TRACE(k.table);
    clearRows();
    keepAt(k.table, "09", "00531");
    const QString refusal = uxa::academic::seatKeepsRowsMessage("6S", "A", "09", {QString::fromUtf8(k.words)});
    StudentEntry late = newPupil("ATRASADO", "6S");
    late.matricula["HISNUMCHA"] = "09";
    const StudentSaveResult n = saveStudent(scope, late);
    EXPECT_EQ(n.outcome, StudentSaveResult::Outcome::Refused);
    EXPECT_EQ(n.message, refusal);
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU"), 2);
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADGER"), 0);
    const StudentSaveResult m = saveStudent(scope, moved("A", "09"));
    EXPECT_EQ(m.outcome, StudentSaveResult::Outcome::Refused);
    EXPECT_EQ(m.message, refusal);
    EXPECT_EQ(position("00128"), "6SA05");
    EXPECT_EQ(rowsAt(k.table, "A", "09"), 1);
  }
  // Grades of another pupil and an exemption: both named.
  clearRows();
  keepAt("UXADMED", "09", "00531");
  keepAt("UXADDSP", "09");
  EXPECT_EQ(saveStudent(scope, moved("A", "09")).message,
            uxa::academic::seatKeepsRowsMessage("6S", "A", "09", {"notas e faltas", "dispensas"}));
  // His own grades beside another pupil's: the other's are named, and the
  // exemption is his.
  clearRows();
  keepAt("UXADMED", "09");
  keepAt("UXADDSP", "09");
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                                "MEDDATBIM, MEDVALNOT, MEDNUMMAT) VALUES ('01', '2025', '6S', 'A', '09', '002', '01', 7, "
                                "'00531')"));
  EXPECT_EQ(saveStudent(scope, moved("A", "09")).message,
            uxa::academic::seatKeepsRowsMessage("6S", "A", "09", {"notas e faltas"}));
  // His own grades left at the number (with an exemption of it): he may go back.
  clearRows();
  keepAt("UXADMED", "09");
  keepAt("UXADDSP", "09");
  ASSERT_TRUE(saveStudent(scope, moved("A", "09")).saved());
  EXPECT_EQ(position("00128"), "6SA09");
}

// A new série while the pupil's position keeps his rows asks first: the save
// writes nothing and hands back what each choice does. Saved again with the
// choice, each kind of row goes with him to 7S A 07 where the new class's
// grid has its subject (002 is not in it: removed) or is removed, in the
// save's transaction; nothing is left at 6S A 05 for its next pupil. Rows of
// another pupil there, or none, ask nothing.
TEST_F(StudentPositionTest, ANewSerieTakesThePupilsRowsAlongOrRemovesThemAsChosen) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                                "VALUES ('01', '2025', '7S', 'A', 'M', '001')"));
  const auto newSerie = [&](const char* chamada) {
    StudentEntry e = moved("A", chamada);
    e.matricula["HISNUMSER"] = "7S";
    return e;
  };
  using uxa::academic::SerieChangeChoice;
  struct Case {
    const char* what;
    const char* table;  // kept at 6S A 05; nullptr: nothing
    const char* owner;
    const char* words;  // nullptr: the save asks nothing
    bool inGrid;        // the row's subject is in 7S A's grid
  } cases[] = {
      {"his grades", "UXADMED", "00128", "notas e faltas", true},
      {"an exemption of a subject 7S lacks", "UXADDSP", nullptr, "dispensas", false},
      {"a result", "UXADATA", nullptr, "resultados", true},
      {"an occurrence", "UXADALOC", nullptr, "ocorrências", true},
      {"another pupil's grades only", "UXADMED", "00531", nullptr, true},
      {"nothing", nullptr, nullptr, nullptr, true},
  };
  for (const Case& c : cases) {
    for (SerieChangeChoice choice : {SerieChangeChoice::Take, SerieChangeChoice::Remove}) {
      SCOPED_TRACE(std::string(c.what) + (choice == SerieChangeChoice::Take ? ", taken" : ", removed"));
      clearRows();
      ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '6S', HISTIPTUR = 'A', HISNUMCHA = '05' "
                                    "WHERE HISNUMMAT = '00128'"));
      if (c.table) keepAt(c.table, "05", c.owner ? c.owner : "00128");
      const StudentSaveResult asked = saveStudent(scope, newSerie("07"));
      if (!c.words) {
        ASSERT_TRUE(asked.saved()) << asked.message.toStdString();
        EXPECT_EQ(position("00128"), "7SA07");
        if (c.table) EXPECT_EQ(rowsAt(c.table, "A", "05"), 1);  // not his: stays
        break;
      }
      ASSERT_EQ(asked.outcome, StudentSaveResult::Outcome::Asks) << asked.message.toStdString() << asked.error.toStdString();
      ASSERT_TRUE(asked.serieChange);
      EXPECT_EQ(asked.serieChange->rows,
                QList<uxa::academic::SerieChangeRows>({{QString::fromUtf8(c.words), 1, c.inGrid ? 0 : 1}}));
      EXPECT_EQ(asked.serieChange->outsideSubjects, c.inGrid ? QStringList() : QStringList{"002"});
      EXPECT_TRUE(asked.serieChange->canTake());
      EXPECT_TRUE(asked.auditLines.isEmpty());
      EXPECT_EQ(position("00128"), "6SA05");
      EXPECT_EQ(rowsAt(c.table, "A", "05"), 1);

      const StudentSaveResult r =
          saveStudent(scope, newSerie("07"), std::nullopt, SerieChangeDecision{choice, *asked.serieChange});
      ASSERT_TRUE(r.saved()) << r.message.toStdString();
      EXPECT_EQ(position("00128"), "7SA07");
      EXPECT_EQ(rowsAt(c.table, "A", "05"), 0);
      EXPECT_EQ(rowsAt(c.table, "A", "07"), choice == SerieChangeChoice::Take && c.inGrid ? 1 : 0);
      EXPECT_EQ(r.auditLines.filter(QString::fromUtf8("Mudança de série")).size(), 1);
    }
  }
}

// The question names what each choice does; a save whose position changed
// since the question, or that would take the rows where they cannot go, is
// refused and writes nothing.
TEST_F(StudentPositionTest, ASerieChangeIsCarriedOutOnlyAsShown) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADGRD (GRDNUMUNI, GRDANOLET, GRDNUMSER, GRDTIPTUR, GRDTIPPER, GRDCODMAT) "
                                "VALUES ('01', '2025', '7S', 'A', 'M', '001')"));
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADMAT (MATNUMUNI, MATCODMAT, MATDESMAT) VALUES ('01', '002', 'ARTES')"));
  for (const char* table : kSeatTables) keepAt(table);
  StudentEntry e = moved("A", "07");
  e.matricula["HISNUMSER"] = "7S";
  const StudentSaveResult asked = saveStudent(scope, e);
  ASSERT_EQ(asked.outcome, StudentSaveResult::Outcome::Asks);
  EXPECT_EQ(uxa::academic::serieChangeQuestion(*asked.serieChange).split('\n'),
            QStringList({"O aluno muda de 6S A nº 05 para 7S A nº 07, e o número 05 da série 6S turma A guarda "
                         "registros dele neste ano, que não podem ficar para o próximo aluno desse número.",
                         "Sim: levá-los para 7S A nº 07 (notas e faltas: 1; resultados: 1; ocorrências: 1); a grade "
                         "de 7S A não tem 002 ARTES, cujos registros são removidos (dispensas: 1).",
                         "Não: removê-los todos (notas e faltas: 1; dispensas: 1; resultados: 1; ocorrências: 1).",
                         "Cancelar: não gravar."}));
  // Another desktop typed a grade there meanwhile.
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, "
                                "MEDDATBIM, MEDVALNOT, MEDNUMMAT) VALUES ('01', '2025', '6S', 'A', '05', '001', '02', 8, "
                                "'00128')"));
  StudentSaveResult r = saveStudent(scope, e, std::nullopt,
                                    SerieChangeDecision{uxa::academic::SerieChangeChoice::Take, *asked.serieChange});
  EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(r.message, uxa::academic::serieChangeStaleMessage());
  EXPECT_EQ(position("00128"), "6SA05");
  EXPECT_EQ(rowsAt("UXADMED", "A", "05"), 2);

  // To a série without a number the rows cannot go along: only removal.
  e.matricula["HISNUMCHA"] = "";
  r = saveStudent(scope, e);
  ASSERT_EQ(r.outcome, StudentSaveResult::Outcome::Asks);
  EXPECT_FALSE(r.serieChange->canTake());
  EXPECT_TRUE(uxa::academic::serieChangeQuestion(*r.serieChange)
                  .contains(QString::fromUtf8("Não é possível levá-los: para levá-los, informe o número de chamada na "
                                              "série 7S.\nSim: removê-los todos")));
  r = saveStudent(scope, e, std::nullopt, SerieChangeDecision{uxa::academic::SerieChangeChoice::Take, *r.serieChange});
  EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
  EXPECT_EQ(position("00128"), "6SA05");
  for (const char* table : kSeatTables) EXPECT_EQ(rowsAt(table, "A", "05"), QString(table) == "UXADMED" ? 2 : 1);
}

// A database written before the save kept a position to one pupil may hold
// two enrolments on one: it still opens and saves, and the register names
// the position and the other pupil when it shows either of them, until one
// moves to a free number.
// "24" renames a série nothing uses (N1 to NZ) after the register read its
// séries: at "Gravar" the série is there (the form's check passes), at the
// save it is gone, with or without a question in between. The save is
// refused naming it, and the pupil is where he was.
TEST_F(StudentPositionTest, ASerieRenamedBeforeTheSaveOrItsAnswerHoldsNoPupil) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA) VALUES "
                                "('01', 'N1', 'NIVEL 1', 90, '1')"));
  const auto renameN1 = [&](const char* to) {
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADCLA SET CLACODSER = ? WHERE CLANUMUNI = '01' AND CLACODSER = ?",
                        {to, QString::fromLatin1(to) == "NZ" ? "N1" : "NZ"}));
  };
  StudentEntry fresh = newPupil("NOVO EM N1", "N1");
  StudentEntry move = moved("A", "09");
  move.matricula["HISNUMSER"] = "N1";
  for (StudentEntry* e : {&fresh, &move}) e->aluno["ALUDATRG"] = "";  // the form's check passes
  struct Case {
    const char* what;
    const StudentEntry* entry;
    const char* keptRows;  // kept at his position: the save asks about them first
  } cases[] = {
      {"a new pupil (\"Novo\")", &fresh, nullptr},
      {"a pupil moved from 6S", &move, nullptr},
      {"a pupil moved with his grades, renamed between the question and the answer", &move, "UXADMED"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    clearRows();
    if (c.keptRows) keepAt(c.keptRows);
    EXPECT_EQ(checkStudentEntry(scope, *c.entry), QString());  // "Gravar" finds N1
    std::optional<SerieChangeDecision> answer;
    if (c.keptRows) {
      const StudentSaveResult asked = saveStudent(scope, *c.entry);
      ASSERT_EQ(asked.outcome, StudentSaveResult::Outcome::Asks) << asked.message.toStdString();
      answer = SerieChangeDecision{uxa::academic::SerieChangeChoice::Take, *asked.serieChange};
    }
    renameN1("NZ");
    const StudentSaveResult r = saveStudent(scope, *c.entry, std::nullopt, answer);
    EXPECT_EQ(r.outcome, StudentSaveResult::Outcome::Refused);
    EXPECT_EQ(r.message, uxa::core::serieMissingMessage("N1"));
    EXPECT_EQ(position("00128"), "6SA05");
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU = 'NOVO EM N1'"), 0);
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADHIS WHERE HISNUMSER IN ('N1', 'NZ')"), 0);
    if (c.keptRows) EXPECT_EQ(rowsAt(c.keptRows, "A", "05"), 1);
    renameN1("N1");
  }
  // With the série back the same typing saves.
  clearRows();
  EXPECT_TRUE(saveStudent(scope, move).saved());
  EXPECT_EQ(position("00128"), "N1A09");
  // A série he leaves that the unit no longer has (renamed under him by
  // another program) does not stop the save that takes him out of it.
  renameN1("NZ");
  StudentEntry back = moved("A", "05");
  back.aluno["ALUDATRG"] = "";
  back.shown->matricula["HISNUMSER"] = "N1";
  back.shown->matricula["HISNUMCHA"] = "09";
  const StudentSaveResult saved = saveStudent(scope, back);
  EXPECT_TRUE(saved.saved()) << saved.message.toStdString();
  EXPECT_EQ(position("00128"), "6SA05");
  renameN1("N1");
}

// Another desktop holds 6S (placing a pupil there, or saving the série) for
// longer than the lock time-out: whatever path of the register waited for
// it, the first line says in Portuguese which série is held and to try
// again; no line of the engine's words follows, and nothing moved.
TEST_F(StudentPositionTest, AWaitForAHeldSerieIsToldInPortugueseNamingIt) {
  StudentEntry fresh = newPupil("NOVO", "6S");
  fresh.matricula["HISNUMCHA"] = "09";
  struct Case {
    const char* what;
    StudentEntry entry;
    std::optional<GradeTransfer> transfer;
  } cases[] = {
      {"option 6 to his own class and number", moved("A", "05"), GradeTransfer{"00128", "A", "05"}},
      {"option 6 to another number", moved("A", "09"), GradeTransfer{"00128", "A", "09"}},
      {"a move to another number", moved("B", "05"), std::nullopt},
      {"a new pupil", fresh, std::nullopt},
  };
  cases[0].entry.shown->matricula["HISNUMCHA"] = "05";
  uxa::db::setLockTimeoutSeconds(2);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudentSaveResult r;
    {
      uxa::test::HeldRows other(tdb.settings(),
                                "UPDATE UXADCLA SET CLANUMSEQ = CLANUMSEQ WHERE CLANUMUNI = '01' AND CLACODSER = '6S'",
                                {});
      QString error;
      ASSERT_TRUE(other.held(&error)) << error.toStdString();
      r = saveStudent(scope, c.entry, c.transfer);
    }
    EXPECT_FALSE(r.saved());
    const QStringList lines = r.message.split('\n');
    EXPECT_LE(lines.size(), 2) << r.message.toStdString();
    EXPECT_TRUE(lines[0].contains(QString::fromUtf8("Outro computador está gravando na série 6S")) &&
                lines[0].endsWith("Tente novamente em instantes."))
        << r.message.toStdString();
    for (const char* english : {"Firebird", "deadlock", "conflict", "lock"})
      EXPECT_FALSE(r.message.contains(QLatin1String(english), Qt::CaseInsensitive)) << r.message.toStdString();
    EXPECT_EQ(position("00128"), "6SA05");
    EXPECT_EQ(count(tdb.db(), "SELECT COUNT(*) FROM UXADALU WHERE ALUNOMALU = 'NOVO'"), 0);
  }
  uxa::db::setLockTimeoutSeconds(0);
}

TEST_F(StudentPositionTest, TwoEnrolmentsOnOnePositionAreNamedAndCanBeParted) {
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00140', 'DUPLO')"));
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                                "HISTIPPER, HISTIPMAT) VALUES ('01', '00140', '2025', '6S', 'A', '05', 'M', 'N')"));
  keepAt("UXADMED");
  struct Case {
    const char* rgm;
    const char* other;
  } cases[] = {{"00128", "00140"}, {"00140", "00128"}, {"00136", nullptr}};
  for (const Case& c : cases) {
    const StudentRecord rec = loadStudent(scope, c.rgm);
    ASSERT_TRUE(rec.found) << c.rgm;
    // The grade row names 00128: 00140 is the one to move, whichever is shown.
    EXPECT_EQ(rec.sharedSeat, c.other ? uxa::academic::sharedSeatMessage(
                                            "6S", "A", "05", uxa::academic::SharedSeatRows{{"00128", "00140"}, {"00140"}, {}})
                                      : QString())
        << c.rgm;
  }
  // Saved where he stands, the pupil's other boxes are written.
  StudentEntry same = moved("A", "05");
  same.aluno["ALUNOMALU"] = "ALUNO RENOMEADO";
  ASSERT_TRUE(saveStudent(scope, same).saved());
  EXPECT_EQ(scalar(tdb.db(), "SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMMAT = '00128'").toString(), "ALUNO RENOMEADO");
  // 00140 has no rows of his own there: he moves to a free number, and the
  // position is 00128's alone.
  StudentEntry parted = newPupil("DUPLO", "6S");
  parted.mode = EntryMode::Editing;
  parted.rgm = "00140";
  parted.shown = StudentBoxes{"N", parted.aluno, parted.matricula, parted.familia};
  parted.shown->matricula["HISNUMCHA"] = "05";
  parted.matricula["HISNUMCHA"] = "20";
  ASSERT_TRUE(saveStudent(scope, parted).saved());
  EXPECT_EQ(position("00140"), "6SA20");
  EXPECT_TRUE(loadStudent(scope, "00128").sharedSeat.isEmpty());
}

// Two desktops saving one free position at the same moment, many times:
// one of them saves, the other gets the class transfer's sentence, and the
// position holds one enrolment. New pupils, and existing pupils moved by a
// plain save.
TEST(StudentStoreConcurrency, TwoDesktopsSavingOnePositionAtOnceLeaveOnePupilThere) {
  TestDatabase tdb;
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ) "
                                "VALUES ('01', '1S', '1ª SÉRIE', 8)"));
  bool created = false;
  ASSERT_TRUE(ensureCounterRow(tdb.db(), &created, nullptr));
  for (const char* rgm : {"00901", "00902"}) {
    ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', ?, ?)",
                        {rgm, QString("ALUNO ") + rgm}));
    ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, "
                                  "HISNUMCHA, HISTIPPER, HISTIPMAT) VALUES ('01', ?, '2025', '1S', 'H', ?, 'M', 'N')",
                        {rgm, QString(rgm).right(2)}));
  }
  constexpr int kRounds = 25;
  struct Kind {
    const char* what;
    char turma;
    bool existing;
  } kinds[] = {{"new pupils", 'B', false}, {"existing pupils moved", 'C', true}};
  for (const Kind& kind : kinds) {
    int saved = 0, refused = 0, twoOnOne = 0;
    QStringList other;
    for (int round = 0; round < kRounds; ++round) {
      const QString turma = QString(QChar(kind.turma));
      const QString chamada = QStringLiteral("%1").arg(round + 1, 2, 10, QLatin1Char('0'));
      QMutex lock;
      const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
        StudentEntry e = newPupil(QString("CORRIDA %1 %2 %3").arg(kind.what).arg(round).arg(who));
        if (kind.existing) {
          const QString rgm = who == 0 ? "00901" : "00902";
          const StudentRecord rec = loadStudent(desktopScope(db, who), rgm);
          if (!rec.found) return QString("not read: ") + rec.error;
          e.mode = EntryMode::Editing;
          e.rgm = rgm;
          for (const QString& c : {QString("HISNUMSER"), QString("HISTIPTUR"), QString("HISNUMCHA")})
            e.matricula[c] = rec.matricula.value(c).toString().trimmed();
          e.shown = StudentBoxes{"N", e.aluno, e.matricula, e.familia};
        }
        e.matricula["HISNUMSER"] = "1S";
        e.matricula["HISTIPTUR"] = turma;
        e.matricula["HISNUMCHA"] = chamada;
        const StudentSaveResult r = saveStudent(desktopScope(db, who), e);
        QMutexLocker locked(&lock);
        if (r.saved()) ++saved;
        else if (r.message == uxa::academic::targetTakenMessage()) ++refused;
        else other << r.message + " " + r.error;
        return QString();
      });
      EXPECT_EQ(errors, QStringList({QString(), QString()}));
      const int holders = count(tdb.db(),
                                "SELECT COUNT(*) FROM UXADHIS WHERE HISANOLET = '2025' AND HISNUMSER = '1S' "
                                "AND HISTIPTUR = ? AND HISNUMCHA = ?",
                                {turma, chamada});
      if (holders != 1) ++twoOnOne;
    }
    std::printf("%s, %d rounds of two desktops on one position: %d saved, %d refused as taken, %d other, %d positions "
                "without exactly one pupil\n",
                kind.what, kRounds, saved, refused, int(other.size()), twoOnOne);
    EXPECT_EQ(saved, kRounds) << kind.what;
    EXPECT_EQ(refused, kRounds) << kind.what;
    EXPECT_EQ(other, QStringList()) << kind.what;
    EXPECT_EQ(twoOnOne, 0) << kind.what;
  }
}

// A série corrected in the register after the automatic enrolment made the
// next year: the next year's enrolment that followed from the old série is
// named, and moved to the série after the new one, left, or nothing is
// saved, as the secretary answers; in the same transaction as the save.
class NextYearFollowTest : public StudentStoreTest {
 protected:
  void SetUp() override {
    StudentStoreTest::SetUp();
    for (const auto& [code, seq, grade] : {std::tuple("8S", 8, "1"), std::tuple("9S", 9, "1"), std::tuple("1C", 10, "2"),
                                           std::tuple("2C", 11, "2"), std::tuple("1M", 20, "2"), std::tuple("2M", 21, "2")})
      ASSERT_TRUE(execute(tdb.db(),
                          "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA) VALUES ('01', ?, "
                          "?, ?, ?)",
                          {code, QStringLiteral("SERIE ") + code, seq, grade}));
    ASSERT_TRUE(execute(tdb.db(), "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU) VALUES ('01', '00199', 'ZE')"));
    for (const auto& [year, serie] : {std::pair{"2025", "9S"}, {"2026", "1C"}})
      ASSERT_TRUE(execute(tdb.db(),
                          "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, "
                          "HISTIPPER, HISTIPMAT) VALUES ('01', '00199', ?, ?, 'A', '05', 'M', 'N')",
                          {year, serie}));
  }
  // 00199 as the register shows him, with the série typed over.
  StudentEntry corrected(const char* serie) {
    StudentEntry e = newPupil("ZE", "9S");
    e.mode = EntryMode::Editing;
    e.rgm = "00199";
    e.matricula["HISNUMCHA"] = "05";
    e.shown = StudentBoxes{"N", e.aluno, e.matricula, e.familia};
    e.matricula["HISNUMSER"] = serie;
    return e;
  }
  QStringList enrolments() {
    QStringList out;
    uxa::db::forEachRow(tdb.db(),
                        "SELECT HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMMAT = '00199' "
                        "ORDER BY 1",
                        {}, [&](const uxa::db::RowReader& r) { out << r.text(0) + ' ' + r.text(1) + r.text(2) + r.text(3); });
    return out;
  }
};

TEST_F(NextYearFollowTest, TheRegisterNamesTheNextYearAndMovesOrLeavesItAsChosen) {
  const StudentSaveResult asked = saveStudent(scope, corrected("1M"));
  ASSERT_EQ(asked.outcome, StudentSaveResult::Outcome::Asks) << asked.message.toStdString();
  ASSERT_TRUE(asked.nextYear.has_value());
  EXPECT_FALSE(asked.serieChange.has_value());
  const NextYearFollow expected{"2026", "1C", "A", "05", "9S", "1M", "2M", "A", "05"};
  EXPECT_EQ(*asked.nextYear, expected);
  EXPECT_EQ(nextYearQuestion(*asked.nextYear),
            QString::fromUtf8("A série muda de 9S para 1M, mas o aluno já está matriculado em 2026 em 1C turma A nº 05, "
                              "a série seguinte a 9S.\nSim: passar a matrícula de 2026 para 2M turma A nº 05, a série "
                              "seguinte a 1M.\nNão: deixar a matrícula de 2026 em 1C.\nCancelar: não gravar."));
  EXPECT_EQ(enrolments(), QStringList({"2025 9SA05", "2026 1CA05"}));

  struct Case {
    const char* what;
    NextYearChoice choice;
    std::function<void()> meanwhile;  // what another desktop did after the question
    StudentSaveResult::Outcome outcome;
    QStringList after;
  };
  const auto others = [this](const char* sql) {
    return [this, sql] { ASSERT_TRUE(execute(tdb.db(), QString::fromLatin1(sql))); };
  };
  const Case cases[] = {
      {"moved", NextYearChoice::Move, {}, StudentSaveResult::Outcome::Saved, {"2025 1MA05", "2026 2MA05"}},
      {"left", NextYearChoice::Leave, {}, StudentSaveResult::Outcome::Saved, {"2025 1MA05", "2026 1CA05"}},
      {"the next year's number taken",
       NextYearChoice::Move,
       others("INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) VALUES ('01', "
              "'00777', '2026', '2M', 'A', '05')"),
       StudentSaveResult::Outcome::Refused,
       {"2025 9SA05", "2026 1CA05"}},
      {"the next year changed meanwhile", NextYearChoice::Leave,
       others("UPDATE UXADHIS SET HISTIPTUR = 'B' WHERE HISNUMMAT = '00199' AND HISANOLET = '2026'"),
       StudentSaveResult::Outcome::Refused, {"2025 9SA05", "2026 1CB05"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '9S' WHERE HISNUMMAT = '00199' AND HISANOLET = '2025'"));
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '1C', HISTIPTUR = 'A' WHERE HISNUMMAT = '00199' "
                                  "AND HISANOLET = '2026'"));
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADHIS WHERE HISNUMMAT = '00777'"));
    if (c.meanwhile) c.meanwhile();
    const StudentSaveResult r = saveStudent(scope, corrected("1M"), std::nullopt, std::nullopt,
                                            NextYearDecision{c.choice, expected});
    EXPECT_EQ(r.outcome, c.outcome) << r.message.toStdString();
    EXPECT_EQ(enrolments(), c.after);
    if (c.outcome == StudentSaveResult::Outcome::Refused) EXPECT_TRUE(r.message.startsWith("Nada foi gravado: "));
  }
  EXPECT_EQ(saveStudent(scope, corrected("1M"), std::nullopt, std::nullopt,
                        NextYearDecision{NextYearChoice::Leave, NextYearFollow{}})
                .message,
            nextYearStaleMessage());

  // A next year that does not follow from the old série, or none: no question.
  ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '8S' WHERE HISNUMMAT = '00199' AND HISANOLET = '2025'"));
  ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '2C', HISTIPTUR = 'A' WHERE HISNUMMAT = '00199' AND "
                                "HISANOLET = '2026'"));
  StudentEntry fromEighth = corrected("9S");
  fromEighth.shown->matricula["HISNUMSER"] = "8S";
  EXPECT_TRUE(saveStudent(scope, fromEighth).saved());
  EXPECT_EQ(enrolments(), QStringList({"2025 9SA05", "2026 2CA05"}));
  ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADHIS WHERE HISNUMMAT = '00199' AND HISANOLET = '2026'"));
  EXPECT_TRUE(saveStudent(scope, corrected("1M")).saved());
}

// "Sim" places the next year's enrolment where the automatic enrolment
// would have placed him from the corrected position: the série after the
// new one at the turma and number typed for the corrected year. It is
// refused only when that number is another pupil's (naming him) or keeps
// another's rows, or when the série is gone.
TEST_F(NextYearFollowTest, TheNextYearGoesWhereTheAutomaticEnrolmentWouldHavePlacedHim) {
  struct Case {
    const char* what;
    const char* turma;     // typed for 2025 with the série 1M
    const char* chamada;
    const char* meanwhile;  // another desktop's statement after the question; nullptr: none
    StudentSaveResult::Outcome outcome;
    QStringList after;
    const char* says;  // a part of the refusal
  } cases[] = {
      {"his own number, free", "A", "05", nullptr, StudentSaveResult::Outcome::Saved, {"2025 1MA05", "2026 2MA05"}, ""},
      {"a number typed with the série", "B", "07", nullptr, StudentSaveResult::Outcome::Saved,
       {"2025 1MB07", "2026 2MB07"}, ""},
      {"the next year's own number held by another, the number it gives free", "B", "07",
       "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) VALUES ('01', '00566', "
       "'2026', '2M', 'A', '05')",
       StudentSaveResult::Outcome::Saved, {"2025 1MB07", "2026 2MB07"}, ""},
      {"the number it gives held by another", "B", "07",
       "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA) VALUES ('01', '00566', "
       "'2026', '2M', 'B', '07')",
       StudentSaveResult::Outcome::Refused, {"2025 9SA05", "2026 1CA05"}, "2M turma B nº 07 de 2026, que já é do aluno 00566"},
      {"the number it gives keeps another's grade", "B", "07",
       "INSERT INTO UXADMED (MEDNUMUNI, MEDDATLET, MEDNUMSER, MEDTIPTUR, MEDNUMCHA, MEDCODMAT, MEDDATBIM, MEDVALNOT, "
       "MEDNUMMAT) VALUES ('01', '2026', '2M', 'B', '07', '001', '01', 7, '00566')",
       StudentSaveResult::Outcome::Refused, {"2025 9SA05", "2026 1CA05"}, "guarda notas e faltas de outro aluno"},
      {"the série after the new one renamed", "B", "07",
       "UPDATE UXADCLA SET CLACODSER = '2X' WHERE CLANUMUNI = '01' AND CLACODSER = '2M'",
       StudentSaveResult::Outcome::Refused, {"2025 9SA05", "2026 1CA05"}, "mudou desde a pergunta"},
      {"the série typed renamed", "B", "07",
       "UPDATE UXADCLA SET CLACODSER = '1X' WHERE CLANUMUNI = '01' AND CLACODSER = '1M'",
       StudentSaveResult::Outcome::Refused, {"2025 9SA05", "2026 1CA05"}, "a unidade não tem a série 1M"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StudentEntry e = corrected("1M");
    e.matricula["HISTIPTUR"] = c.turma;
    e.matricula["HISNUMCHA"] = c.chamada;
    const StudentSaveResult asked = saveStudent(scope, e);
    ASSERT_EQ(asked.outcome, StudentSaveResult::Outcome::Asks) << asked.message.toStdString();
    ASSERT_TRUE(asked.nextYear.has_value());
    EXPECT_EQ(asked.nextYear->followingSerie + asked.nextYear->followingTurma + asked.nextYear->followingChamada,
              QStringLiteral("2M") + c.turma + c.chamada);
    EXPECT_TRUE(nextYearQuestion(*asked.nextYear)
                    .contains(QString::fromUtf8("Sim: passar a matrícula de 2026 para 2M turma %1 nº %2,")
                                  .arg(c.turma, c.chamada)));
    if (c.meanwhile) ASSERT_TRUE(execute(tdb.db(), QString::fromLatin1(c.meanwhile)));
    const StudentSaveResult r =
        saveStudent(scope, e, std::nullopt, std::nullopt, NextYearDecision{NextYearChoice::Move, *asked.nextYear});
    EXPECT_EQ(r.outcome, c.outcome) << r.message.toStdString();
    EXPECT_EQ(enrolments(), c.after);
    EXPECT_TRUE(r.message.contains(QString::fromUtf8(c.says))) << r.message.toStdString();
    // Back as before for the next case.
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADHIS WHERE HISNUMMAT = '00566'"));
    ASSERT_TRUE(execute(tdb.db(), "DELETE FROM UXADMED"));
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADCLA SET CLACODSER = '2M' WHERE CLACODSER = '2X'"));
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADCLA SET CLACODSER = '1M' WHERE CLACODSER = '1X'"));
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '9S', HISTIPTUR = 'A', HISNUMCHA = '05' WHERE "
                                  "HISNUMMAT = '00199' AND HISANOLET = '2025'"));
    ASSERT_TRUE(execute(tdb.db(), "UPDATE UXADHIS SET HISNUMSER = '1C', HISTIPTUR = 'A', HISNUMCHA = '05' WHERE "
                                  "HISNUMMAT = '00199' AND HISANOLET = '2026'"));
  }
}

// Two desktops whose work each holds several séries' positions at once: the
// automatic enrolment ("92", every série of the unit) against the register's
// change of série and against the grade import, many rounds at the same
// moment. The unit's order of the séries (8S, 9S, 1M, 2M) is not their code
// order (1M, 2M, 8S, 9S): whichever comes first, the other waits for it and
// then runs, and nobody is told of another desktop or reads the engine.
#include <gtest/gtest.h>

#include <QMutex>
#include <cstdio>
#include <functional>

#include "core/school/series.h"
#include "platform/db/errors.h"
#include "platform/db/rowset.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/db/transactionstart.h"
#include "registers/seriesave.h"
#include "registers/studentstore.h"
#include "tests/support/desktops.h"
#include "tests/support/fixtures.h"
#include "tests/support/testdatabase.h"
#include "utilities/autoenrolment.h"
#include "utilities/gradeimport.h"

using uxa::test::TestDatabase;
using uxa::test::exec;

namespace {

const QString kMoved = QStringLiteral("00099");  // the pupil whose série changes
const QString kNinth = QStringLiteral("00001");  // 9S A 01 of 2026
const QString kFirst = QStringLiteral("00021");  // 1M A 01 of 2026

// Séries 8S, 9S (fundamental), 1M, 2M (médio) numbered 8 to 11; 20 pupils
// of 2026 in 9S A and 20 in 1M A, numbers 01 to 20; 00099 in 9S A 30 with
// no rows; the year open to the automatic enrolment.
bool seriesContent(QSqlDatabase db, QString* error) {
  bool ok = exec(db, "INSERT INTO UXADUNI (UNINUMUNI, UNIDESUNI) VALUES ('01', 'ESCOLA')", {}, error) &&
            exec(db, "INSERT INTO UXADPAR (PARNUMUNI, PARDATLET, PARSITMAT) VALUES ('01', '2026', 'N')", {}, error);
  for (const auto& [code, seq, grade] : {std::tuple("8S", 8, "1"), std::tuple("9S", 9, "1"),
                                         std::tuple("1M", 10, "2"), std::tuple("2M", 11, "2")})
    ok = ok && exec(db,
                    "INSERT INTO UXADCLA (CLANUMUNI, CLACODSER, CLADESSER, CLANUMSEQ, CLACODGRA) VALUES ('01', ?, ?, "
                    "?, ?)",
                    {code, QStringLiteral("SERIE ") + code, seq, grade}, error);
  const auto pupil = [&](const QString& rgm, const char* serie, const QString& chamada) {
    return exec(db, "INSERT INTO UXADALU (ALUNUMUNI, ALUNUMMAT, ALUNOMALU, ALUTIPMAT) VALUES ('01', ?, ?, 'N')",
                {rgm, QStringLiteral("ALUNO ") + rgm}, error) &&
           exec(db,
                "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISTIPPER, "
                "HISTIPMAT) VALUES ('01', ?, '2026', ?, 'A', ?, 'M', 'N')",
                {rgm, serie, chamada}, error);
  };
  for (int i = 1; ok && i <= 20; ++i) {
    const QString chamada = QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
    ok = pupil(QStringLiteral("%1").arg(i, 5, 10, QLatin1Char('0')), "9S", chamada) &&
         pupil(QStringLiteral("%1").arg(20 + i, 5, 10, QLatin1Char('0')), "1M", chamada);
  }
  return ok && pupil(kMoved, "9S", QStringLiteral("30"));
}

uxa::core::Scope desktopScope(const TestDatabase& tdb, QSqlDatabase db) {
  uxa::core::Scope s;
  s.connectionName = db.connectionName();
  s.unit = QStringLiteral("01");
  s.year = QStringLiteral("2026");
  s.user = QStringLiteral("DESK");
  s.workDir = tdb.dir();
  return s;
}

QString serieOf(QSqlDatabase db, const QString& rgm) {
  return uxa::db::trimmedText(uxa::db::scalar(
      db, "SELECT HISNUMSER FROM UXADHIS WHERE HISNUMUNI = '01' AND HISANOLET = '2026' AND HISNUMMAT = ?", {rgm}));
}

// The register's save of 00099 with only the série typed over; empty when saved.
QString changeSerie(const uxa::core::Scope& scope, const QString& serie) {
  using namespace uxa::registers;
  const StudentRecord rec = loadStudent(scope, kMoved);
  if (!rec.found) return QStringLiteral("not read: ") + rec.error;
  StudentEntry e;
  e.mode = EntryMode::Editing;
  e.rgm = kMoved;
  e.tipoMatricula = QStringLiteral("N");
  e.aluno = {{"ALUNOMALU", rec.aluno.value("ALUNOMALU").toString().trimmed()}};
  for (const char* c : {"HISNUMSER", "HISTIPTUR", "HISNUMCHA", "HISTIPPER"})
    e.matricula[c] = rec.matricula.value(c).toString().trimmed();
  e.shown = StudentBoxes{QStringLiteral("N"), e.aluno, e.matricula, e.familia};
  e.matricula["HISNUMSER"] = serie;
  StudentSaveResult r = saveStudent(scope, e);
  // "92" enrolled him from the old série: she leaves that year as it is.
  if (r.outcome == StudentSaveResult::Outcome::Asks && r.nextYear)
    r = saveStudent(scope, e, std::nullopt, std::nullopt, NextYearDecision{NextYearChoice::Leave, *r.nextYear});
  return r.saved() ? QString() : r.message + QLatin1Char('\n') + r.error;
}

// The import of one grade of a pupil of 9S and one of 1M, of a subject of
// the round's own; empty when both were added.
QString importTwo(QSqlDatabase db, int round) {
  uxa::mdb::Table t;
  t.columns = {"mednummat", "medcodmat", "meddatbim", "mednumser", "medtiptur", "mednumcha", "meddatlet",
               "medvalnot", "medfalme1"};
  const QString subject = QStringLiteral("%1").arg(100 + round, 3, 10, QLatin1Char('0'));
  t.rows = {{kFirst, subject, "01", "1M", "A", "01", "2026", "7", "0"},
            {kNinth, subject, "01", "9S", "A", "01", "2026", "8", "0"}};
  const uxa::utilities::GradeImportResult r = uxa::utilities::importGrades(db, t);
  if (!r.ok) return r.error;
  return r.added == 2 ? QString() : r.summary();
}

// What a secretary must never read: the engine's words of a clash.
bool speaksEngine(const QString& text) {
  const QString t = text.toLower();
  return t.contains(QLatin1String("deadlock")) || t.contains(QLatin1String("update conflicts")) ||
         t.contains(QLatin1String("lock time-out")) || t.contains(QLatin1String("lock conflict"));
}

}  // namespace

TEST(SerieLocks, TheAutomaticEnrolmentAndAnotherWriterOfSeveralSeriesBothRun) {
  TestDatabase tdb{QStringLiteral("utilities-serielocks"), seriesContent};
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  struct Contender {
    const char* name;
    std::function<QString(const uxa::core::Scope& scope, int round)> run;
  };
  const Contender contenders[] = {
      {"the register's change of série 9S <-> 1M",
       [](const uxa::core::Scope& scope, int) {
         return changeSerie(scope, serieOf(scope.db(), kMoved) == QLatin1String("9S") ? QStringLiteral("1M")
                                                                                       : QStringLiteral("9S"));
       }},
      {"the grade import of 9S and 1M", [](const uxa::core::Scope& scope, int round) { return importTwo(scope.db(), round); }},
  };
  // UXA_RACE_ROUNDS runs more of them.
  const int rounds = qMax(20, qEnvironmentVariableIntValue("UXA_RACE_ROUNDS"));
  for (const Contender& contender : contenders) {
    SCOPED_TRACE(contender.name);
    int failed = 0, engine = 0;
    QStringList failures;
    for (int round = 0; round < rounds; ++round) {
      ASSERT_TRUE(exec(tdb.db(), "DELETE FROM UXADHIS WHERE HISANOLET = '2027'", {}, nullptr));
      QString enrolment, other;
      QMutex lock;
      const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
        const uxa::core::Scope scope = desktopScope(tdb, db);
        QString answer;
        if (who == 0) {
          const auto r = uxa::utilities::enrolIntoNextYear(scope, {});
          if (!r.ok) answer = r.message + QLatin1Char('\n') + r.error;
        } else {
          answer = contender.run(scope, round);
        }
        QMutexLocker locked(&lock);
        (who == 0 ? enrolment : other) = answer;
        return QString();
      });
      EXPECT_EQ(errors, QStringList({QString(), QString()}));
      for (const QString& answer : {enrolment, other}) {
        if (answer.isEmpty()) continue;
        ++failed;
        if (speaksEngine(answer)) ++engine;
        failures << answer;
      }
      // "92" enrolled 00099 in the série after the one he was in when it ran.
      const QString next = uxa::db::trimmedText(uxa::db::scalar(
          tdb.db(), "SELECT HISNUMSER FROM UXADHIS WHERE HISANOLET = '2027' AND HISNUMMAT = ?", {kMoved}));
      if (enrolment.isEmpty()) EXPECT_TRUE(next == "1M" || next == "2M") << next.toStdString();
    }
    std::printf("%s against \"92\", %d rounds at the same moment: %d answers that were not done, %d in the engine's "
                "words\n",
                contender.name, rounds, failed, engine);
    EXPECT_EQ(failed, 0) << failures.join(QStringLiteral("\n---\n")).toStdString();
    EXPECT_EQ(engine, 0);
  }
}

// "24" renames a série nothing uses (2M to 2X) at the moment the register
// places 00099 in it, many rounds: whichever comes first, the other is
// refused in Portuguese. Either the rename stands and he is where he was
// (9S), or he is in 2M and the série kept its code; never in a série the
// unit no longer has.
TEST(SerieLocks, ASerieRenamedWhileThePupilIsPlacedInItNeverHoldsHim) {
  TestDatabase tdb{QStringLiteral("utilities-serielocks"), seriesContent};
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  const auto rename = [](QSqlDatabase db, const QString& from, const QString& to, QString* error) {
    uxa::db::RowSet rows;
    if (!rows.open(db, QStringLiteral("SELECT * FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER = ?"), {from},
                   error))
      return uxa::core::NumberedSave::Failed;
    rows.setUpdateTable(QStringLiteral("UXADCLA"), {QStringLiteral("CLANUMUNI"), QStringLiteral("CLACODSER")});
    if (!rows.edit() || !rows.setValue(QStringLiteral("CLACODSER"), to) || !rows.post())
      return uxa::core::NumberedSave::Failed;
    return uxa::registers::saveSerie(rows, QStringLiteral("01"), from, to, 11, error);
  };
  const int rounds = qMax(20, qEnvironmentVariableIntValue("UXA_RACE_ROUNDS"));
  int renamedFirst = 0, placedFirst = 0;
  QStringList wrong;
  for (int round = 0; round < rounds; ++round) {
    QString placed, renamed;
    uxa::core::NumberedSave renaming = uxa::core::NumberedSave::Failed;
    const QStringList errors = uxa::test::runDesktops(tdb.settings(), 2, [&](QSqlDatabase db, int who) {
      if (who == 0) renaming = rename(db, QStringLiteral("2M"), QStringLiteral("2X"), &renamed);
      else placed = changeSerie(desktopScope(tdb, db), QStringLiteral("2M"));
      return QString();
    });
    EXPECT_EQ(errors, QStringList({QString(), QString()}));
    const QString serie = serieOf(tdb.db(), kMoved);
    const QString codes = uxa::db::trimmedText(uxa::db::scalar(
        tdb.db(), "SELECT LIST(CLACODSER) FROM (SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = '01' AND CLACODSER "
                  "STARTING WITH '2' ORDER BY 1)"));
    if (renaming == uxa::core::NumberedSave::Saved && placed.startsWith(uxa::core::serieMissingMessage("2M")) &&
        serie == "9S" && codes == "2X") {
      ++renamedFirst;
      QString error;
      ASSERT_EQ(rename(tdb.db(), QStringLiteral("2X"), QStringLiteral("2M"), &error), uxa::core::NumberedSave::Saved)
          << error.toStdString();
    } else if (placed.isEmpty() && renaming == uxa::core::NumberedSave::Refused &&
               renamed.startsWith(QStringLiteral("A série 2M não foi")) && serie == "2M" && codes == "2M") {
      ++placedFirst;
      ASSERT_TRUE(changeSerie(desktopScope(tdb, tdb.db()), QStringLiteral("9S")).isEmpty());
    } else {
      wrong << QStringLiteral("round %1: pupil in %2, séries %3, register: %4, \"24\": %5")
                   .arg(round)
                   .arg(serie, codes, placed, renamed);
      break;
    }
  }
  std::printf("\"24\" renaming 2M while the register places a pupil in it, %d rounds: %d renamed first, %d placed "
              "first\n",
              rounds, renamedFirst, placedFirst);
  EXPECT_EQ(wrong, QStringList());
}

// Each refusal of a writer of séries names what truly stopped it: a série
// held names every kind of screen that takes a série (the lock's own wait as
// "24"'s refusal), the unit's row held names the unit's register, a série
// the screen saw and that is gone is said removed, a code never registered
// is said not registered, and only where the writer cannot tell are both
// named. No refusal says the série was renamed.
TEST(SerieLocks, EachRefusalNamesItsTrueCause) {
  TestDatabase tdb{QStringLiteral("utilities-serielocks"), seriesContent};
  ASSERT_TRUE(tdb.ok()) << tdb.error().toStdString();
  // The wait of a writer for a série another desktop holds, as any screen shows it.
  QString heldSerie;
  uxa::db::setLockTimeoutSeconds(1);
  {
    uxa::test::HeldRows other(tdb.settings(),
                              "UPDATE UXADCLA SET CLANUMSEQ = CLANUMSEQ WHERE CLANUMUNI = '01' AND CLACODSER = '9S'", {});
    QString error, refusal;
    ASSERT_TRUE(other.held(&error)) << error.toStdString();
    uxa::db::Transaction tx(tdb.db());
    EXPECT_FALSE(uxa::core::lockSerie(tdb.db(), QStringLiteral("01"), QStringLiteral("9S"), &refusal, &error));
    heldSerie = uxa::db::errorMessage(QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."), error);
  }
  uxa::db::setLockTimeoutSeconds(0);
  const QStringList everyHolder{"cadastro de alunos (21)", "médias (01 a 03)", "resultados por turma (05)",
                                "ocorrências (11)", "dispensas (12)", "posição final (91)",
                                "matrícula automática (92)", "ordenação alfabética (93)", "importação de notas",
                                "grade curricular e sua ordem (10)", "carga horária (09)", "aulas dadas (06)",
                                "cópia da grade (95)", "cadastro de classes (24)"};
  using uxa::core::SerieSeen;
  struct Case {
    const char* what;
    QString text;
    QStringList says;
    QStringList never;
  } cases[] = {
      {"a série held, at any writer", heldSerie, QStringList{"Outro computador está gravando na série 9S"} + everyHolder,
       {"lock", "deadlock"}},
      {"a série held, at \"24\"", uxa::registers::serieBusyMessage("2M"),
       QStringList{"outro computador está gravando nessa série"} + everyHolder, {}},
      {"the unit's row held, at \"24\"", uxa::registers::seriesBeingSavedMessage("1M"),
       {"registro desta unidade em uso", "cadastro de unidades sendo alterado"}, {"está gravando uma série"}},
      {"the stored série gone, at \"24\"", uxa::registers::serieGoneMessage("1S"),
       {"outro computador a removeu do cadastro de classes", "depois que esta tela a leu"}, {"renomeou"}},
      {"a série the screen saw, gone", uxa::core::serieMissingMessage("5S", SerieSeen::Registered),
       {"Nada foi gravado", "a série 5S não está mais no cadastro de classes", "outro computador a removeu",
        "depois que esta tela a leu"},
       {"renomeou", "nunca foi cadastrada"}},
      {"a code never registered", uxa::core::serieMissingMessage("ZZ", SerieSeen::Unregistered),
       {"Nada foi gravado", "a série ZZ não está cadastrada nesta unidade"}, {"removeu", "renomeou", "outro computador"}},
      {"a writer that cannot tell", uxa::core::serieMissingMessage("5S"),
       {"Nada foi gravado", "outro computador a removeu", "ou ela nunca foi cadastrada"}, {"renomeou"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const QString& words : c.says) EXPECT_TRUE(c.text.contains(words)) << words.toStdString() << "\n" << c.text.toStdString();
    for (const QString& words : c.never)
      EXPECT_FALSE(c.text.contains(words, Qt::CaseInsensitive)) << words.toStdString() << "\n" << c.text.toStdString();
  }
}

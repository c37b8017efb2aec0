#include "utilities/autoenrolment.h"

#include <algorithm>

#include <QMap>
#include <QSet>

#include "core/codelengths.h"
#include "core/courses.h"
#include "core/roster/roster.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "utilities/classseats.h"
#include "utilities/yearlyguard.h"

namespace uxa::utilities {

QString seatTakenMessage(const QString& rgm, const QString& chamada, const QString& serie, const QString& turma,
                         const QString& year) {
  return QStringLiteral("A matrícula automática não pode ser feita: o número %1 da série %2 turma %3 de %4 já tem "
                        "notas, faltas, dispensas ou ocorrências, e o aluno %5 iria para ele.")
      .arg(chamada, serie, turma, year, rgm);
}

QString nextSchoolYear(const QString& year) {
  bool ok = false;
  const int y = year.trimmed().toInt(&ok);
  return ok && y > 0 ? QString::number(y + 1) : QString();
}

namespace {

struct Pupil {
  QString rgm;
  QString nome;
  QString tipoCadastro;  // ALUTIPMAT
  QString serie;
  QString turma;
  QString chamada;
};

// The year's pupils but the "A" enrolments, by student number.
bool readPupils(const uxa::core::Scope& scope, QList<Pupil>* pupils, QString* error) {
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUTIPMAT")});
  query.excludedTypes = {QStringLiteral("A")};
  QList<uxa::roster::RosterPupil> roster;
  if (!uxa::roster::readYearRoster(scope, query, &roster, error)) return false;
  for (const uxa::roster::RosterPupil& p : roster)
    pupils->append({p.rgm, p.nome, p.text(QStringLiteral("A.ALUTIPMAT")), p.serie, p.turma, p.chamada});
  std::sort(pupils->begin(), pupils->end(), [](const Pupil& a, const Pupil& b) { return a.rgm < b.rgm; });
  return true;
}

}  // namespace

uxa::academic::YearlyRunResult enrolIntoNextYear(const uxa::core::Scope& scope,
                                                 const uxa::academic::YearlyRunMonitor& monitor,
                                                 AutoEnrolmentCounts* counts) {
  const QString year = scope.year.trimmed();
  uxa::core::Scope yearScope = scope;
  yearScope.year = year;
  const QString next = nextSchoolYear(year);
  if (const QString tooLong = uxa::core::tooLongCode(scope); !tooLong.isEmpty())
    return uxa::core::refusedResult<uxa::academic::YearlyRunResult>(tooLong);
  AutoEnrolmentCounts done;
  uxa::academic::YearlyRunStep enrol{
      QStringLiteral("Iniciando a transferência de alunos..."), [&](uxa::academic::YearlyRun& run, QString* error) {
        done = {};
        QSqlDatabase db = run.db();
        uxa::core::SchoolSeries series;
        QList<Pupil> pupils;
        QSet<QString> enrolledNext;
        QMap<QString, QSet<QString>> seatsOfNext;  // série|turma of the next year -> roll numbers with rows
        if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
        if (!readPupils(yearScope, &pupils, error)) return false;
        if (!uxa::db::forEachRow(db, QStringLiteral("SELECT HISNUMMAT FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ?"),
                                 {scope.unit, next},
                                 [&](const uxa::db::RowReader& r) { enrolledNext.insert(r.text(0)); }, error))
          return false;
        uxa::db::Batch insert(
            db, QStringLiteral(
                    "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISTIPPER, HISNUMCHA, "
                    "HISDATMAT, HISTIPRES, HISMEDNOT, HISNUMETI, HISTRAN, HISOBS1, HISOBS2, HISVALOR, HISPERI, "
                    "HIS_CARNE, HIS_ARQ_REM, HISTIPMAT) "
                    "SELECT HISNUMUNI, HISNUMMAT, ?, ?, HISTIPTUR, HISTIPPER, HISNUMCHA, HISDATMAT, HISTIPRES, HISMEDNOT, "
                    "HISNUMETI, HISTRAN, HISOBS1, HISOBS2, HISVALOR, HISPERI, 'S', 'S', 'N' "
                    "FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? AND HISANOLET = ?"));
        for (int i = 0; i < pupils.size(); ++i) {
          const Pupil& p = pupils.at(i);
          if (!run.progress(p.nome, i + 1, int(pupils.size()))) return false;
          if (p.tipoCadastro == QLatin1String("T")) continue;
          // The série that follows in the unit's own order, whatever gaps its
          // numbering has.
          const QString serie = series.next(p.serie).code;
          if (serie.isEmpty()) continue;
          if (enrolledNext.contains(p.rgm)) {
            ++done.alreadyEnrolled;
            continue;
          }
          // The pupil keeps his roll number: rows already kept at that class
          // position of the next year would become his.
          const uxa::core::ClassKey target = uxa::core::ClassKey::of(scope.unit, next, serie, p.turma);
          const QString classId = serie + QLatin1Char('|') + p.turma;
          if (!seatsOfNext.contains(classId)) {
            QSet<QString> seats;
            if (!seatsWithRows(db, target, &seats, error)) return false;
            seatsOfNext.insert(classId, seats);
          }
          if (seatsOfNext.value(classId).contains(p.chamada)) {
            run.refuse(seatTakenMessage(p.rgm, p.chamada, serie, p.turma, next));
            return false;
          }
          if (!insert.add({next, serie, scope.unit, p.rgm, year}, error)) return false;
          enrolledNext.insert(p.rgm);
          ++done.enrolled;
        }
        if (!insert.done(error)) return false;
        run.audit(QStringLiteral(" Matrícula automática ANO:%1 -> %2 Alunos:%3").arg(year, next).arg(done.enrolled));
        return true;
      }};
  uxa::academic::YearlyRunResult result =
      uxa::academic::runYearly(scope, yearlyRunOptions(autoEnrolmentOperation()), {enrol}, monitor);
  if (result.ok) {
    result.message += QStringLiteral("\n%1 aluno(s) matriculado(s) em %2.").arg(done.enrolled).arg(next);
    if (done.alreadyEnrolled > 0)
      result.message +=
          QStringLiteral("\n%1 aluno(s) já matriculado(s) em %2 ficaram como estavam.").arg(done.alreadyEnrolled).arg(next);
  }
  if (counts) *counts = done;
  return result;
}

}  // namespace uxa::utilities

#include "utilities/autoenrolment.h"

#include <algorithm>

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include "academic/grademove.h"
#include "core/codelengths.h"
#include "core/courses.h"
#include "core/roster/roster.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "utilities/classseats.h"
#include "utilities/yearlyguard.h"

namespace uxa::utilities {

QString seatsTakenMessage(const QList<SeatClash>& clashes, const QString& nextYear) {
  QStringList lines{QStringLiteral("A matrícula automática não pode ser feita, nada foi gravado: um número de chamada "
                                   "guarda um só aluno, e estes números de %1 já pertencem a outro aluno ou já têm "
                                   "notas, faltas, dispensas ou ocorrências:")
                        .arg(nextYear)};
  for (const SeatClash& c : clashes) {
    const QString who = QStringLiteral("%1 %2 (%3 %4 nº %5)").arg(c.rgm, c.nome, c.fromSerie, c.fromTurma, c.fromChamada);
    const QString where = QStringLiteral("%1 %2 nº %3").arg(c.serie, c.turma, c.chamada);
    if (c.holderRgm.isEmpty())
      lines << QStringLiteral("%1 iria para %2, que já tem notas, faltas, dispensas ou ocorrências;").arg(who, where);
    else if (!c.holderFromChamada.isEmpty())
      lines << QStringLiteral("%1 e %2 %3 (%4 %5 nº %6), ambos desta matrícula, iriam para %7;")
                   .arg(who, c.holderRgm, c.holderNome, c.holderFromSerie, c.holderFromTurma, c.holderFromChamada, where);
    else
      lines << QStringLiteral("%1 iria para %2, que já é de %3 %4;").arg(who, where, c.holderRgm, c.holderNome);
  }
  lines.last().chop(1);
  lines.last() += QLatin1Char('.');
  return lines.join(QLatin1Char('\n'));
}

QString unnumberedSeriesMessage(const QStringList& series) {
  return QStringLiteral("A matrícula automática não pode ser feita, nada foi gravado: sem o número de \"Seqüencia\" "
                        "não se sabe a série seguinte. Numere no cadastro de classes (\"24\"), cada uma com um número "
                        "de %1 a %2 que nenhuma outra série tenha, as séries: %3.")
      .arg(uxa::core::kFirstSerieNumber)
      .arg(uxa::core::kLastSerieNumber)
      .arg(series.join(QStringLiteral(", ")));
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

QString seatOf(const QString& serie, const QString& turma, const QString& chamada) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada;
}

// A pupil the run enrols, and where he goes (SchoolSeries::nextYearPlace).
struct Move {
  Pupil pupil;
  uxa::core::SeriePlace place;
};

// Who holds each class position of the next year: the unit's enrolments of
// that year, of any type, by position; and the pupils who have one.
struct NextYear {
  QHash<QString, QPair<QString, QString>> holders;  // seatOf -> RGM and name
  QHash<QString, Pupil> takenByRun;                 // seatOf -> the pupil of the run who takes it
  QSet<QString> enrolled;
  QHash<QString, QString> serieOf;  // RGM -> the série of his enrolment of the year
};

bool readNextYear(QSqlDatabase db, const QString& unit, const QString& year, NextYear* next, QString* error) {
  return uxa::db::forEachRow(
      db,
      QStringLiteral("SELECT H.HISNUMMAT, H.HISNUMSER, H.HISTIPTUR, H.HISNUMCHA, A.ALUNOMALU FROM UXADHIS H "
                     "LEFT JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                     "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ?"),
      {unit, year},
      [&](const uxa::db::RowReader& r) {
        next->enrolled.insert(r.text(0));
        next->serieOf.insert(r.text(0), r.text(1));
        if (!r.text(3).isEmpty()) next->holders.insert(seatOf(r.text(1), r.text(2), r.text(3)), {r.text(0), r.text(4)});
      },
      error);
}

// The positions the moves would take that a pupil already holds (of the next
// year, or another pupil of the run before him) or that hold rows.
bool findClashes(QSqlDatabase db, const QString& unit, const QString& year, const QList<Move>& moves,
                 NextYear* next, QList<SeatClash>* clashes, QString* error) {
  QHash<QString, QSet<QString>> seatsWithRowsOf;  // série|turma -> roll numbers with rows
  for (const Move& m : moves) {
    const Pupil& p = m.pupil;
    const uxa::core::SeriePlace& to = m.place;
    SeatClash clash{p.rgm, p.nome, p.serie, p.turma, p.chamada, to.serie, to.turma, to.chamada, {}, {}};
    const QString seat = seatOf(to.serie, to.turma, to.chamada);
    if (!to.chamada.isEmpty()) {
      if (const auto holder = next->holders.constFind(seat); holder != next->holders.cend()) {
        clash.holderRgm = holder->first;
        clash.holderNome = holder->second;
        if (const auto run = next->takenByRun.constFind(seat); run != next->takenByRun.cend()) {
          clash.holderFromSerie = run->serie;
          clash.holderFromTurma = run->turma;
          clash.holderFromChamada = run->chamada;
        }
        clashes->append(clash);
        continue;
      }
      next->holders.insert(seat, {p.rgm, p.nome});
      next->takenByRun.insert(seat, p);
    }
    const QString classId = to.serie + QLatin1Char('|') + to.turma;
    if (!seatsWithRowsOf.contains(classId)) {
      QSet<QString> seats;
      if (!seatsWithRows(db, uxa::core::ClassKey::of(unit, year, to.serie, to.turma), &seats, error)) return false;
      seatsWithRowsOf.insert(classId, seats);
    }
    if (seatsWithRowsOf.value(classId).contains(to.chamada)) clashes->append(clash);
  }
  std::stable_sort(clashes->begin(), clashes->end(), [](const SeatClash& a, const SeatClash& b) {
    return seatOf(a.serie, a.turma, a.chamada) < seatOf(b.serie, b.turma, b.chamada);
  });
  return true;
}

// "\n24 aluno(s) <what> não foram matriculados: 3C (24)." naming each série
// with its count.
QString leftOutLine(const QString& what, const QMap<QString, int>& bySerie) {
  int total = 0;
  QStringList series;
  for (auto it = bySerie.cbegin(); it != bySerie.cend(); ++it) {
    total += it.value();
    series << QStringLiteral("%1 (%2)").arg(it.key()).arg(it.value());
  }
  return QStringLiteral("\n%1 aluno(s) %2 não foram matriculados: %3.").arg(total).arg(what, series.join(QStringLiteral(", ")));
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
  QMap<QString, int> lastSeries, unlistedSeries;  // the séries of the pupils left out
  QStringList astray;  // pupils already enrolled in the next year in a série that does not follow theirs
  uxa::academic::YearlyRunStep enrol{
      QStringLiteral("Iniciando a transferência de alunos..."), [&](uxa::academic::YearlyRun& run, QString* error) {
        done = {};
        astray.clear();
        lastSeries.clear();
        unlistedSeries.clear();
        QSqlDatabase db = run.db();
        uxa::core::SchoolSeries series;
        QList<Pupil> pupils;
        NextYear nextYear;
        if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
        if (const QStringList unnumbered = series.unnumberedNamed(); !unnumbered.isEmpty()) {
          run.refuse(unnumberedSeriesMessage(unnumbered));
          return false;
        }
        // No register save places a pupil while the run looks at who holds
        // the next year's positions and takes them.
        QString missing;  // a série renamed since it was read
        if (!uxa::core::lockSeries(db, scope.unit, series.codes(), &missing, error)) {
          if (!missing.isEmpty()) run.refuse(missing);
          return false;
        }
        if (!readPupils(yearScope, &pupils, error)) return false;
        if (!readNextYear(db, scope.unit, next, &nextYear, error)) return false;
        QList<Move> moves;
        for (int i = 0; i < pupils.size(); ++i) {
          const Pupil& p = pupils.at(i);
          if (!run.progress(p.nome, i + 1, int(pupils.size()))) return false;
          if (p.tipoCadastro == QLatin1String("T")) continue;
          const uxa::core::SeriePlace place = series.nextYearPlace({p.serie, p.turma, p.chamada});
          const QString& serie = place.serie;
          if (serie.isEmpty()) {
            const bool listed = series.contains(p.serie);
            ++(listed ? lastSeries : unlistedSeries)[p.serie];
            ++(listed ? done.withoutNextSerie : done.unlistedSerie);
            continue;
          }
          if (nextYear.enrolled.contains(p.rgm)) {
            ++done.alreadyEnrolled;
            // A série corrected after the next year was enrolled: said, not changed.
            if (const QString there = nextYear.serieOf.value(p.rgm); there != serie)
              astray << QStringLiteral("%1 %2 (%3 em %4, %5 em %6, a seguinte é %7)")
                            .arg(p.rgm, p.nome, p.serie, year, there.isEmpty() ? QStringLiteral("sem série") : there,
                                 next, serie);
            continue;
          }
          moves.append({p, place});
        }
        QList<SeatClash> clashes;
        if (!findClashes(db, scope.unit, next, moves, &nextYear, &clashes, error)) return false;
        if (!clashes.isEmpty()) {
          run.refuse(seatsTakenMessage(clashes, next));
          return false;
        }
        // The new year starts without the final position's record of the old one.
        uxa::db::Batch insert(
            db, QStringLiteral(
                    "INSERT INTO UXADHIS (HISNUMUNI, HISNUMMAT, HISANOLET, HISNUMSER, HISTIPTUR, HISTIPPER, HISNUMCHA, "
                    "HISDATMAT, HISTIPRES, HISMEDNOT, HISNUMETI, HISTRAN, HISOBS1, HISOBS2, HISVALOR, HISPERI, "
                    "HIS_CARNE, HIS_ARQ_REM, HISTIPMAT) "
                    "SELECT HISNUMUNI, HISNUMMAT, ?, ?, HISTIPTUR, HISTIPPER, HISNUMCHA, HISDATMAT, NULL, HISMEDNOT, "
                    "HISNUMETI, HISTRAN, HISOBS1, HISOBS2, HISVALOR, HISPERI, 'S', 'S', 'N' "
                    "FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? AND HISANOLET = ?"));
        for (const Move& m : moves) {
          // His turma and number as stored are the place's (nextYearPlace).
          if (!insert.add({next, m.place.serie, scope.unit, m.pupil.rgm, year}, error)) return false;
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
    if (!lastSeries.isEmpty()) result.message += leftOutLine(QStringLiteral("sem série seguinte na unidade"), lastSeries);
    if (!unlistedSeries.isEmpty())
      result.message += leftOutLine(QStringLiteral("de série que a unidade não cadastra"), unlistedSeries);
    if (!astray.isEmpty())
      result.message += QStringLiteral("\n%1 aluno(s) já matriculado(s) em %2 numa série que não segue a de %3 (confira "
                                       "no cadastro de alunos): %4.")
                            .arg(astray.size())
                            .arg(next, year, astray.join(QStringLiteral("; ")));
  }
  if (counts) *counts = done;
  return result;
}

}  // namespace uxa::utilities

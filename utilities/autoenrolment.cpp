#include "utilities/autoenrolment.h"

#include <algorithm>

#include <QHash>
#include <QMap>
#include <QPair>
#include <QSet>

#include "academic/carddata.h"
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

NextYearPlace nextYearPlace(const uxa::core::SchoolSeries& series, const QString& serie,
                            const uxa::academic::YearConclusion& year) {
  NextYearPlace place;
  if (year.retained()) {
    place.kind = NextYearPlace::Again;
    if (series.contains(serie)) place.serie = serie;
    return place;
  }
  place.serie = series.nextYearPlace({serie, QString(), QString()}).serie;
  if (year.concluded()) return place;
  using uxa::academic::Conclusion;
  // Left during the year, or a transfer typed on the transcript: decided,
  // though not as a year concluded; he moves up as every pupil used to.
  if (year.kind == Conclusion::Left || (year.kind == Conclusion::Stored && year.situation == QLatin1String("T")))
    return place;
  place.kind = NextYearPlace::Undecided;
  return place;
}

QString freeRollNumber(const QString& own, const QSet<QString>& taken) {
  if (own.isEmpty() || !taken.contains(own)) return own;
  bool ok = false;
  const int n = own.toInt(&ok);
  if (!ok) return QString();
  const int width = int(own.size());
  int last = 1;
  for (int i = 0; i < width; ++i) last *= 10;
  --last;
  const auto number = [&](int k) { return QStringLiteral("%1").arg(k, width, 10, QLatin1Char('0')); };
  for (int k = n + 1; k <= last; ++k)
    if (!taken.contains(number(k))) return number(k);
  for (int k = 1; k < n; ++k)
    if (!taken.contains(number(k))) return number(k);
  return QString();
}

namespace {

struct Pupil {
  QString rgm;
  QString nome;
  QString tipoCadastro;  // ALUTIPMAT
  QString serie;
  QString turma;
  QString chamada;
  uxa::roster::RosterPupil roster;  // as the year's rule reads him
};

// The year's pupils but the "A" enrolments, by student number.
bool readPupils(const uxa::core::Scope& scope, QList<Pupil>* pupils, QString* error) {
  uxa::roster::RosterQuery query = uxa::roster::RosterQuery::withColumns({QStringLiteral("A.ALUTIPMAT")});
  query.excludedTypes = {QStringLiteral("A")};
  QList<uxa::roster::RosterPupil> roster;
  if (!uxa::roster::readYearRoster(scope, query, &roster, error)) return false;
  for (const uxa::roster::RosterPupil& p : roster)
    pupils->append({p.rgm, p.nome, p.text(QStringLiteral("A.ALUTIPMAT")), p.serie, p.turma, p.chamada, p});
  std::sort(pupils->begin(), pupils->end(), [](const Pupil& a, const Pupil& b) { return a.rgm < b.rgm; });
  return true;
}

QString seatOf(const QString& serie, const QString& turma, const QString& chamada) {
  return serie + QLatin1Char('|') + turma + QLatin1Char('|') + chamada;
}

// A pupil the run enrols, and the série and roll number he takes.
struct Move {
  Pupil pupil;
  QString serie;
  QString chamada;
  bool again = false;  // retained: his own série again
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

// The roll numbers of a class of the next year that hold rows, read once per class.
class SeatsWithRows {
 public:
  SeatsWithRows(QSqlDatabase db, const QString& unit, const QString& year) : db_(db), unit_(unit), year_(year) {}
  const QSet<QString>* of(const QString& serie, const QString& turma, QString* error) {
    const QString classId = serie + QLatin1Char('|') + turma;
    auto it = seats_.find(classId);
    if (it == seats_.end()) {
      QSet<QString> seats;
      if (!seatsWithRows(db_, uxa::core::ClassKey::of(unit_, year_, serie, turma), &seats, error)) return nullptr;
      it = seats_.insert(classId, seats);
    }
    return &*it;
  }

 private:
  QSqlDatabase db_;
  QString unit_, year_;
  QHash<QString, QSet<QString>> seats_;
};

// The roll numbers of a class of the next year that are not free: held by an
// enrolment (of that year, or one the run takes) or holding rows.
bool takenNumbers(const NextYear& next, SeatsWithRows* rows, const QString& serie, const QString& turma,
                  QSet<QString>* taken, QString* error) {
  const QSet<QString>* withRows = rows->of(serie, turma, error);
  if (!withRows) return false;
  *taken = *withRows;
  const QString prefix = serie + QLatin1Char('|') + turma + QLatin1Char('|');
  for (auto it = next.holders.cbegin(); it != next.holders.cend(); ++it)
    if (it.key().startsWith(prefix)) taken->insert(it.key().mid(prefix.size()));
  return true;
}

// The retained pupils take their numbers once every pupil who moves up
// holds his: his own number when it is free in his class, else the next
// free one (freeRollNumber). With none free he keeps his own, and the
// clash names who holds it.
bool numberTheRetained(QList<Move>* moves, const NextYear& next, SeatsWithRows* rows, QString* error) {
  QList<Move*> again;
  for (Move& m : *moves)
    if (m.again) again << &m;
  std::stable_sort(again.begin(), again.end(), [](const Move* a, const Move* b) {
    return seatOf(a->serie, a->pupil.turma, a->pupil.chamada) < seatOf(b->serie, b->pupil.turma, b->pupil.chamada);
  });
  QSet<QString> given;  // seatOf of the numbers given so far
  for (Move* m : again) {
    QSet<QString> taken;
    if (!takenNumbers(next, rows, m->serie, m->pupil.turma, &taken, error)) return false;
    const QString prefix = m->serie + QLatin1Char('|') + m->pupil.turma + QLatin1Char('|');
    for (const QString& seat : given)
      if (seat.startsWith(prefix)) taken.insert(seat.mid(prefix.size()));
    const QString number = freeRollNumber(m->pupil.chamada, taken);
    m->chamada = number.isEmpty() ? m->pupil.chamada : number;
    given.insert(prefix + m->chamada);
  }
  return true;
}

// The positions the moves would take that a pupil already holds (of the next
// year, or another pupil of the run before him) or that hold rows.
bool findClashes(const QList<Move>& moves, NextYear* next, SeatsWithRows* rows, QList<SeatClash>* clashes,
                 QString* error) {
  for (const Move& m : moves) {
    const Pupil& p = m.pupil;
    SeatClash clash{p.rgm, p.nome, p.serie, p.turma, p.chamada, m.serie, p.turma, m.chamada, {}, {}};
    const QString seat = seatOf(m.serie, p.turma, m.chamada);
    if (!m.chamada.isEmpty()) {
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
    const QSet<QString>* withRows = rows->of(m.serie, p.turma, error);
    if (!withRows) return false;
    if (withRows->contains(m.chamada)) clashes->append(clash);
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
  QStringList undecided;  // pupils whose year nobody decided yet, enrolled one up
  QStringList renumbered;  // retained pupils enrolled again under another roll number
  uxa::academic::YearlyRunStep enrol{
      QStringLiteral("Iniciando a transferência de alunos..."), [&](uxa::academic::YearlyRun& run, QString* error) {
        done = {};
        astray.clear();
        undecided.clear();
        renumbered.clear();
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
        uxa::academic::YearConclusions years(yearScope);
        QList<Move> up, again;
        for (int i = 0; i < pupils.size(); ++i) {
          const Pupil& p = pupils.at(i);
          if (!run.progress(p.nome, i + 1, int(pupils.size()))) return false;
          if (p.tipoCadastro == QLatin1String("T")) continue;
          uxa::academic::YearConclusion decided;
          if (!years.conclusionOf(p.roster, &decided, error)) return false;
          const NextYearPlace place = nextYearPlace(series, p.serie, decided);
          const QString& serie = place.serie;
          if (serie.isEmpty()) {
            const bool listed = series.contains(p.serie);
            ++(listed ? lastSeries : unlistedSeries)[p.serie];
            ++(listed ? done.withoutNextSerie : done.unlistedSerie);
            continue;
          }
          const QString who = QStringLiteral("%1 %2 (%3)").arg(p.rgm, p.nome, p.serie);
          if (place.kind == NextYearPlace::Undecided) undecided << who;
          if (nextYear.enrolled.contains(p.rgm)) {
            ++done.alreadyEnrolled;
            // A série corrected, or a year decided, after the next year was
            // enrolled: said, not changed.
            if (const QString there = nextYear.serieOf.value(p.rgm); there != serie)
              astray << QStringLiteral("%1 %2 (%3 em %4%5, %6 em %7, a seguinte é %8)")
                            .arg(p.rgm, p.nome, p.serie, year,
                                 place.kind == NextYearPlace::Again ? QStringLiteral(", retido") : QString(),
                                 there.isEmpty() ? QStringLiteral("sem série") : there, next, serie);
            continue;
          }
          const bool retained = place.kind == NextYearPlace::Again;
          (retained ? again : up).append({p, serie, p.chamada, retained});
        }
        SeatsWithRows rows(db, scope.unit, next);
        QList<SeatClash> clashes;
        if (!findClashes(up, &nextYear, &rows, &clashes, error)) return false;
        if (!numberTheRetained(&again, nextYear, &rows, error)) return false;
        if (!findClashes(again, &nextYear, &rows, &clashes, error)) return false;
        QList<Move> moves = up + again;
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
                    "SELECT HISNUMUNI, HISNUMMAT, ?, ?, HISTIPTUR, HISTIPPER, "
                    "COALESCE(CAST(? AS VARCHAR(2)), HISNUMCHA), HISDATMAT, NULL, HISMEDNOT, HISNUMETI, HISTRAN, "
                    "HISOBS1, HISOBS2, HISVALOR, HISPERI, 'S', 'S', 'N' "
                    "FROM UXADHIS WHERE HISNUMUNI = ? AND HISNUMMAT = ? AND HISANOLET = ?"));
        for (const Move& m : moves) {
          // Only a retained pupil who could not keep his number takes another.
          const bool otherNumber = m.chamada != m.pupil.chamada;
          if (!insert.add({next, m.serie, otherNumber ? QVariant(m.chamada) : QVariant(), scope.unit, m.pupil.rgm, year},
                          error))
            return false;
          ++done.enrolled;
          if (m.again) ++done.retained;
          if (otherNumber)
            renumbered << QStringLiteral("%1 %2 (%3 %4 nº %5, em %6 nº %7)")
                              .arg(m.pupil.rgm, m.pupil.nome, m.serie, m.pupil.turma, m.pupil.chamada, next, m.chamada);
        }
        if (!insert.done(error)) return false;
        run.audit(QStringLiteral(" Matrícula automática ANO:%1 -> %2 Alunos:%3").arg(year, next).arg(done.enrolled));
        return true;
      }};
  uxa::academic::YearlyRunResult result =
      uxa::academic::runYearly(scope, yearlyRunOptions(autoEnrolmentOperation()), {enrol}, monitor);
  if (result.ok) {
    result.message += QStringLiteral("\n%1 aluno(s) matriculado(s) em %2.").arg(done.enrolled).arg(next);
    if (done.retained > 0)
      result.message += QStringLiteral("\n%1 aluno(s) retido(s) em %2 matriculado(s) de novo na mesma série.")
                            .arg(done.retained)
                            .arg(year);
    if (!renumbered.isEmpty())
      result.message += QStringLiteral("\n%1 aluno(s) retido(s) com outro número, o seu já ocupado: %2.")
                            .arg(renumbered.size())
                            .arg(renumbered.join(QStringLiteral("; ")));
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
    if (!undecided.isEmpty())
      result.message += QStringLiteral("\n%1 aluno(s) matriculado(s) em %2 antes de decidido o ano de %3, na série "
                                       "seguinte (decidido o ano, corrija a série no cadastro de alunos): %4.")
                            .arg(undecided.size())
                            .arg(next, year, undecided.join(QStringLiteral("; ")));
  }
  if (counts) *counts = done;
  return result;
}

}  // namespace uxa::utilities

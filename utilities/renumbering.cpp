#include "utilities/renumbering.h"

#include <QMap>
#include <QSet>

#include "academic/grademove.h"
#include "core/codelengths.h"
#include "core/school/series.h"
#include "platform/db/sql.h"
#include "utilities/classseats.h"
#include "utilities/yearlyguard.h"

namespace uxa::utilities {

QStringList rollNumbers(const QList<RollPupil>& pupils, RollOrder order) {
  QStringList numbers;
  int counter = 0;
  for (int i = 0; i < pupils.size(); ++i) {
    // Girls first and by name: one after the other. Boys first, first pass:
    // only the boys move the counter; the others take it as it stands.
    if (order != RollOrder::BoysFirst || pupils.at(i).sexo == QLatin1String("M")) ++counter;
    numbers << QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
  }
  if (order == RollOrder::BoysFirst) {
    // Second pass from the top: the girls after the last boy, up to the
    // first boy.
    for (int i = 0; i < pupils.size(); ++i) {
      if (pupils.at(i).sexo == QLatin1String("M")) break;
      if (pupils.at(i).sexo == QLatin1String("F")) ++counter;
      numbers[i] = QStringLiteral("%1").arg(counter, 2, 10, QLatin1Char('0'));
    }
  }
  return numbers;
}

QString seatRowsMixMessage(const QString& chamada) {
  return QStringLiteral("A ordenação não pode ser feita: no número %1 ficariam notas, faltas, dispensas ou "
                        "ocorrências de dois alunos.")
      .arg(chamada);
}

QString unheldRowsMessage(const QString& serie, const QString& turma, const QString& chamada,
                          const QStringList& kinds, const RollPupil& heir) {
  return QStringLiteral("A ordenação não pode ser feita, nada foi alterado: o número %1 da série %2 turma %3 guarda %4 "
                        "que não são de nenhum aluno matriculado nesse número, e passariam ao aluno %5 %6, a quem a "
                        "ordenação daria esse número.")
      .arg(chamada, serie, turma, kinds.join(QStringLiteral(", ")), heir.rgm, heir.nome);
}

namespace {

bool readPupils(QSqlDatabase db, const uxa::core::ClassKey& k, RollOrder order, QList<RollPupil>* pupils,
                QString* error) {
  const QString sql = QStringLiteral(
                          "SELECT H.HISNUMMAT, A.ALUNOMALU, A.ALUTIPSEX, H.HISNUMCHA FROM UXADHIS H "
                          "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                          "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND H.HISNUMSER = ? AND H.HISTIPTUR = ? "
                          "AND COALESCE(H.HISTIPMAT, '') NOT IN ('T', 'A') ORDER BY ") +
                      (order == RollOrder::Name ? QStringLiteral("A.ALUNOMALU") : QStringLiteral("A.ALUTIPSEX, A.ALUNOMALU"));
  return uxa::db::forEachRow(
      db, sql, {k.unit, k.year, k.serie, k.turma},
      [&](const uxa::db::RowReader& r) { pupils->append({r.text(0), r.text(1), r.text(2), r.text(3)}); }, error);
}

// Every enrolment of the class, of any type: student number -> roll number.
bool readEnrolments(QSqlDatabase db, const uxa::core::ClassKey& k, QMap<QString, QString>* seats, QString* error) {
  return uxa::db::forEachRow(
      db,
      QStringLiteral("SELECT HISNUMMAT, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ? "
                     "AND HISNUMSER = ? AND HISTIPTUR = ?"),
      {k.unit, k.year, k.serie, k.turma}, [&](const uxa::db::RowReader& r) { seats->insert(r.text(0), r.text(1)); },
      error);
}

// The roll numbers that keep rows but that no enrolment of the class holds.
QSet<QString> unheldSeats(const QMap<QString, QString>& enrolled, const QSet<QString>& withRows) {
  QSet<QString> unheld = withRows;
  for (const QString& seat : enrolled) unheld.remove(seat);
  return unheld;
}

// The first pupil the order gives a number that keeps rows of no enrolment
// other than his own (they would become his), with what it keeps; false on
// a failed read. `at` -1: none.
bool inheritedSeat(QSqlDatabase db, const uxa::core::ClassKey& k, const QList<RollPupil>& pupils,
                   const QStringList& numbers, const QSet<QString>& unheld, int* at, QStringList* kinds,
                   QString* error) {
  *at = -1;
  for (int i = 0; i < pupils.size(); ++i) {
    if (!unheld.contains(numbers.at(i))) continue;
    QString holder;
    if (!uxa::academic::seatTaken(db, k, numbers.at(i), pupils.at(i).rgm, &holder, kinds, error)) return false;
    if (!kinds->isEmpty()) {
      *at = i;
      return true;
    }
  }
  return true;
}

// The first roll number where the rows of two pupils would meet, or "";
// rows at the numbers `unheld` stay where they are.
QString mixedSeat(const QList<RollPupil>& pupils, const QStringList& numbers, const QMap<QString, QString>& enrolled,
                  const QSet<QString>& withRows, const QSet<QString>& unheld = {}) {
  QMap<QString, int> holders;  // roll number -> enrolments holding it now
  for (const QString& seat : enrolled) holders[seat] += 1;
  QSet<QString> renumbered;
  for (const RollPupil& p : pupils) renumbered.insert(p.rgm);
  QMap<QString, QSet<QString>> sources;  // final roll number -> the numbers its rows come from
  for (auto it = enrolled.cbegin(); it != enrolled.cend(); ++it)
    if (!renumbered.contains(it.key()) && withRows.contains(it.value())) sources[it.value()].insert(it.value());
  for (const QString& seat : unheld) sources[seat].insert(seat);
  for (int i = 0; i < pupils.size(); ++i) {
    const QString from = pupils.at(i).chamada;
    if (!withRows.contains(from)) continue;
    // Rows of a number two enrolments share cannot be told apart.
    if (from != numbers.at(i) && holders.value(from) > 1) return from;
    sources[numbers.at(i)].insert(from);
  }
  for (auto it = sources.cbegin(); it != sources.cend(); ++it)
    if (it.value().size() > 1) return it.key();
  return QString();
}

}  // namespace

uxa::academic::YearlyRunResult renumberClass(const uxa::core::Scope& scope, const QString& serie,
                                             const QString& turma, RollOrder order,
                                             const uxa::academic::YearlyRunMonitor& monitor) {
  const uxa::core::ClassKey k = scope.classKey(serie.trimmed(), turma.trimmed());
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty())
    return uxa::core::refusedResult<uxa::academic::YearlyRunResult>(tooLong);
  uxa::academic::YearlyRunStep renumber{
      QStringLiteral("Ordenando"), [&](uxa::academic::YearlyRun& run, QString* error) {
        QList<RollPupil> pupils;
        QMap<QString, QString> enrolled;
        QSet<QString> withRows;
        // No register save places a pupil in the série while its numbers change.
        QString missing;
        if (!uxa::core::lockSerie(run.db(), k.unit, k.serie, &missing, error)) {
          if (!missing.isEmpty()) run.refuse(missing);
          return false;
        }
        if (!readPupils(run.db(), k, order, &pupils, error) || !readEnrolments(run.db(), k, &enrolled, error) ||
            !seatsWithRows(run.db(), k, &withRows, error))
          return false;
        const QStringList numbers = rollNumbers(pupils, order);
        QString mixed = mixedSeat(pupils, numbers, enrolled, withRows);
        if (!mixed.isEmpty()) {
          run.refuse(seatRowsMixMessage(mixed));
          return false;
        }
        // Rows nobody holds become nobody's: a number that keeps them goes to
        // no pupil, unless they are his and meet none of his others.
        const QSet<QString> unheld = unheldSeats(enrolled, withRows);
        int heir = -1;
        QStringList kinds;
        if (!inheritedSeat(run.db(), k, pupils, numbers, unheld, &heir, &kinds, error)) return false;
        if (heir >= 0) {
          run.refuse(unheldRowsMessage(k.serie, k.turma, numbers.at(heir), kinds, pupils.at(heir)));
          return false;
        }
        mixed = mixedSeat(pupils, numbers, enrolled, withRows, unheld);
        if (!mixed.isEmpty()) {
          run.refuse(seatRowsMixMessage(mixed));
          return false;
        }
        QList<QPair<QString, QString>> moves;
        for (int i = 0; i < pupils.size(); ++i) {
          const RollPupil& p = pupils.at(i);
          if (!run.progress(p.nome, i + 1, int(pupils.size()))) return false;
          if (p.chamada == numbers.at(i)) continue;
          if (withRows.contains(p.chamada)) moves << qMakePair(p.chamada, numbers.at(i));
          if (!uxa::db::execute(run.db(),
                                QStringLiteral("UPDATE UXADHIS SET HISNUMCHA = ? WHERE HISNUMUNI = ? AND HISNUMMAT = ? "
                                               "AND HISANOLET = ?"),
                                {numbers.at(i), k.unit, p.rgm, k.year}, error))
            return false;
          run.audit(QStringLiteral(" Ordenação alfabética SERIE:%1 TURMA:%2 RGM:%3 CHAMADA:%4 -> %5")
                        .arg(k.serie, k.turma, p.rgm, p.chamada, numbers.at(i)));
        }
        return moveSeatRows(run.db(), k, moves, error);
      }};
  return uxa::academic::runYearly(scope, yearlyRunOptions(renumberingOperation()), {renumber}, monitor);
}

}  // namespace uxa::utilities

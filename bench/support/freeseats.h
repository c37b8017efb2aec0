#pragma once
// The class positions of a unit's year that a new pupil may take: a série the
// unit registers, turma A to H and roll number 01 to 60, held by no
// enrolment of the year and keeping no grades, exemptions, results or
// occurrences. A benchmark that registers pupils puts each on one of them, so
// that its saves are real ones and not refusals of a taken position.
#include <QList>
#include <QMap>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include "platform/db/sql.h"

namespace uxa::bench {

struct FreeSeat {
  QString serie, turma, chamada;
};

// The free positions by série (in code order); false with the reason.
inline bool freeSeats(QSqlDatabase db, const QString& unit, const QString& year, QMap<QString, QList<FreeSeat>>* out,
                      QString* error) {
  const auto key = [](const QString& s, const QString& t, const QString& c) { return s + '|' + t + '|' + c; };
  QSet<QString> taken;
  const QString kept[] = {
      QStringLiteral("SELECT HISNUMSER, HISTIPTUR, HISNUMCHA FROM UXADHIS WHERE HISNUMUNI = ? AND HISANOLET = ?"),
      QStringLiteral("SELECT DISTINCT MEDNUMSER, MEDTIPTUR, MEDNUMCHA FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ?"),
      QStringLiteral("SELECT DISTINCT DSPNUMSER, DSPTIPTUR, DSPNUMCHA FROM UXADDSP WHERE DSPNUMUNI = ? AND DSPANOLET = ?"),
      QStringLiteral("SELECT DISTINCT ATANUMSER, ATATIPTUR, ATANUMCHA FROM UXADATA WHERE ATANUMUNI = ? AND ATADATLET = ?"),
      QStringLiteral("SELECT DISTINCT SERIE, TURMA, CHAMADA FROM UXADALOC WHERE UNIDADE = ? AND ANO = ?")};
  for (const QString& sql : kept)
    if (!uxa::db::forEachRow(
            db, sql, {unit, year},
            [&](const uxa::db::RowReader& r) { taken.insert(key(r.text(0), r.text(1), r.text(2))); }, error))
      return false;
  QStringList series;
  if (!uxa::db::forEachRow(
          db, QStringLiteral("SELECT CLACODSER FROM UXADCLA WHERE CLANUMUNI = ? ORDER BY CLACODSER"), {unit},
          [&](const uxa::db::RowReader& r) { series << r.text(0); }, error))
    return false;
  out->clear();
  for (const QString& serie : series) {
    for (QChar turma = u'A'; turma <= u'H'; turma = QChar(turma.unicode() + 1)) {
      for (int n = 1; n <= 60; ++n) {
        const QString chamada = QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        if (!taken.contains(key(serie, turma, chamada))) (*out)[serie].append({serie, QString(turma), chamada});
      }
    }
  }
  return true;
}

}  // namespace uxa::bench

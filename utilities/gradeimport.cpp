#include "utilities/gradeimport.h"

#include <QDir>
#include <QHash>
#include <QSet>
#include <algorithm>

#include "core/school/series.h"
#include "core/numbers.h"
#include "core/textfiles.h"
#include "core/values.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "platform/files/files.h"

namespace uxa::utilities {

namespace {

const QString kUnit = QStringLiteral("01");

QString key(const QString& year, const QString& rgm, const QString& subject, const QString& bimester) {
  return QStringList{year, rgm, subject, bimester}.join(QChar(0x1f));
}

// A class position of a year: year, série, turma and roll number (in its
// two-digit form).
QString positionKey(const QString& year, const QString& serie, const QString& turma, const QString& chamada) {
  return QStringList{year, serie, turma, uxa::core::Seat::normalRoll(chamada)}.join(QChar(0x1f));
}

// A grade row of a class position: the position, subject and bimester.
QString rowKey(const QString& position, const QString& subject, const QString& bimester) {
  return QStringList{position, subject, bimester}.join(QChar(0x1e));
}

// A text of the source for a text column of `width` characters; null when
// it is missing or does not fit (then noted in `unset`).
QVariant textOf(const QVariant& v, int width, const char* column, UnsetValues& unset) {
  const QString t = v.toString();
  if (v.isNull()) return QVariant(QMetaType(QMetaType::QString));
  if (t.size() > width || !uxa::core::firstUnstorableCharacter(t).isEmpty()) {
    unset.columns << QString::fromLatin1(column);
    unset.values << t;
    return QVariant(QMetaType(QMetaType::QString));
  }
  return t;
}

// A number of the source; none when it is missing or is not a number (then
// noted in `unset`).
std::optional<double> numberOf(const QVariant& v, const char* column, UnsetValues& unset) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const double d = v.toString().trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
  if (ok) return d;
  unset.columns << QString::fromLatin1(column);
  unset.values << v.toString();
  return std::nullopt;
}

}  // namespace

QString GradeImportResult::summary() const {
  QStringList lines{
      QStringLiteral("Importação concluída: %1 notas incluídas, %2 já existentes.").arg(added).arg(existing)};
  if (!unplaced.isEmpty()) {
    lines << QStringLiteral("Notas não incluídas porque o número da turma não é do aluno no ano: %1.")
                 .arg(unplaced.size());
    // A message box holds a screenful; the result keeps the rest.
    constexpr int kNamed = 20;
    lines << unplaced.mid(0, kNamed);
    if (unplaced.size() > kNamed) lines << QStringLiteral("… e mais %1 registros.").arg(unplaced.size() - kNamed);
  }
  return (lines << unset.lines()).join(QLatin1Char('\n'));
}

QString gradeSourcePath(const QString& workDir) {
  const QString path = QDir(workDir).filePath(QStringLiteral("alfa.mdb"));
  const QString found = uxa::findFileIgnoringCase(path);
  return found.isEmpty() ? path : found;
}

GradeImportResult importGrades(QSqlDatabase db, const uxa::mdb::Table& source, const TransferMonitor& monitor) {
  GradeImportResult result;
  auto column = [&](const char* name) { return source.columnIndex(QString::fromLatin1(name)); };
  for (const char* required : {"MEDNUMMAT", "MEDCODMAT", "MEDDATBIM", "MEDVALNOT"}) {
    if (column(required) < 0) {
      result.error = QStringLiteral("A tabela uxadmed de alfa.mdb não tem a coluna %1.").arg(QString::fromLatin1(required));
      return result;
    }
  }
  const int cMat = column("MEDNUMMAT"), cCod = column("MEDCODMAT"), cBim = column("MEDDATBIM"),
            cNot = column("MEDVALNOT"), cSer = column("MEDNUMSER"), cTur = column("MEDTIPTUR"),
            cCha = column("MEDNUMCHA"), cLet = column("MEDDATLET"), cFal = column("MEDFALME1");
  auto at = [](const QVariantList& row, int c) { return c < 0 ? QVariant(QMetaType(QMetaType::QString)) : row.value(c); };

  // The rows placed inside the transaction, counted in `result`; false with
  // the database's reason, or with none when the user cancelled.
  const auto placeRows = [&](QString* error) {
    // The séries the rows go to are taken first, so that no pupil moves
    // while the rows are placed.
    QStringList series;
    for (const QVariantList& row : source.rows) {
      const QString serie = at(row, cSer).toString();
      // A code longer than the column's is no série of the unit.
      if (!serie.isEmpty() && serie.size() <= 2 && !series.contains(serie)) series << serie;
    }
    // A série the unit does not have places no row, and the rest still go in.
    QStringList missingSeries;
    QString refusal;
    if (!uxa::core::lockSeries(db, kUnit, series, &refusal, error, &missingSeries)) return false;
    const QSet<QString> absent(missingSeries.cbegin(), missingSeries.cend());
    // Who holds each class position of the unit, by year.
    QHash<QString, QSet<QString>> holders;
    if (!uxa::db::forEachRow(
            db,
            QStringLiteral("SELECT HISANOLET, HISNUMSER, HISTIPTUR, HISNUMCHA, HISNUMMAT FROM UXADHIS WHERE "
                           "HISNUMUNI = ?"),
            {kUnit},
            [&](const uxa::db::RowReader& r) {
              holders[positionKey(r.text(0), r.text(1), r.text(2), r.text(3))].insert(r.text(4));
            },
            error))
      return false;
    // The grades there: by pupil, and by class position with the pupil each
    // row names.
    QSet<QString> keys;
    QHash<QString, QString> positionRows;
    if (!uxa::db::forEachRow(
            db,
            QStringLiteral("SELECT MEDDATLET, MEDNUMMAT, MEDCODMAT, MEDDATBIM, MEDNUMSER, MEDTIPTUR, MEDNUMCHA FROM "
                           "UXADMED WHERE MEDNUMUNI = ?"),
            {kUnit},
            [&](const uxa::db::RowReader& r) {
              keys.insert(key(r.text(0), r.text(1), r.text(2), r.text(3)));
              positionRows.insert(rowKey(positionKey(r.text(0), r.text(4), r.text(5), r.text(6)), r.text(2), r.text(3)),
                                  r.text(1));
            },
            error))
      return false;

    uxa::db::Batch insert(db, QStringLiteral("UXADMED"),
                          {QStringLiteral("MEDNUMUNI"), QStringLiteral("MEDNUMMAT"), QStringLiteral("MEDNUMSER"),
                           QStringLiteral("MEDTIPTUR"), QStringLiteral("MEDNUMCHA"), QStringLiteral("MEDCODMAT"),
                           QStringLiteral("MEDDATLET"), QStringLiteral("MEDDATBIM"), QStringLiteral("MEDVALNOT"),
                           QStringLiteral("MEDNOTREC"), QStringLiteral("MEDFALME1")});
    const int total = source.rows.size();
    for (int i = 0; i < total; ++i) {
      const QVariantList& row = source.rows[i];
      ++result.read;
      // The grade's own year is its key: a row of another year is found on the
      // next import and never added twice.
      const QString year = at(row, cLet).toString();
      const QString subject = at(row, cCod).toString(), bimester = at(row, cBim).toString();
      // The row goes to its class position only for the pupil who holds it:
      // the one the row names, or, when it names nobody, the one pupil there.
      const QString position =
          positionKey(year, at(row, cSer).toString(), at(row, cTur).toString(), at(row, cCha).toString());
      const QSet<QString> there = holders.value(position);
      QString rgm = at(row, cMat).toString();
      if (rgm.isEmpty() && there.size() == 1) rgm = *there.cbegin();
      const bool held = !rgm.isEmpty() && there.contains(rgm);
      // A row stored at the position for the subject and bimester stays: it is
      // his grade when it names him or, while he holds the number alone,
      // nobody; otherwise the source row has no place.
      const auto stored = positionRows.constFind(rowKey(position, subject, bimester));
      const bool storedHis = stored != positionRows.cend() &&
                             (*stored == rgm || (stored->isEmpty() && there.size() == 1));
      const QString k = key(year, rgm, subject, bimester);
      if (keys.contains(k) || (held && storedHis)) {
        ++result.existing;
      } else if (!held || stored != positionRows.cend() || absent.contains(at(row, cSer).toString())) {
        result.unplaced << QStringLiteral("uxadmed, registro %1 (aluno %2, disciplina %3, bimestre %4): %5 %6 nº %7 "
                                          "de %8%9")
                               .arg(i + 1)
                               .arg(at(row, cMat).toString(), subject, bimester, at(row, cSer).toString(),
                                    at(row, cTur).toString(), at(row, cCha).toString(), year,
                                    absent.contains(at(row, cSer).toString())
                                        ? QStringLiteral(", série que a unidade não tem")
                                        : QString());
      } else {
        UnsetValues unset{QStringLiteral("uxadmed"), i + 1,
                          QStringLiteral("aluno %1, disciplina %2, bimestre %3")
                              .arg(at(row, cMat).toString(), at(row, cCod).toString(), at(row, cBim).toString())};
        auto text = [&](int c, int width, const char* column) { return textOf(at(row, c), width, column, unset); };
        const auto nota = numberOf(at(row, cNot), "MEDVALNOT", unset);
        const auto faltas = numberOf(at(row, cFal), "MEDFALME1", unset);
        QVariant absences(QMetaType(QMetaType::Int));
        if (faltas && *faltas == double(qint64(*faltas))) {
          absences = int(*faltas);
        } else if (faltas) {
          unset.columns << QStringLiteral("MEDFALME1");
          unset.values << at(row, cFal).toString();
        }
        // The row names its pupil, at the roll number as the enrolment holds it.
        if (!insert.add({kUnit, rgm, text(cSer, 2, "MEDNUMSER"), text(cTur, 1, "MEDTIPTUR"),
                         uxa::core::Seat::normalRoll(at(row, cCha).toString()), text(cCod, 3, "MEDCODMAT"),
                         text(cLet, 4, "MEDDATLET"), text(cBim, 2, "MEDDATBIM"), nota.value_or(0.0), 0.0, absences},
                        error)) {
          // What was being written first, the engine's text last.
          *error = uxa::db::errorMessage(
              QStringLiteral("Nota do aluno %1, disciplina %2, bimestre %3 não gravada.")
                  .arg(at(row, cMat).toString(), at(row, cCod).toString(), at(row, cBim).toString()),
              *error);
          return false;
        }
        keys.insert(k);
        positionRows.insert(rowKey(position, subject, bimester), rgm);
        ++result.added;
        result.unset.add(unset);
      }
      if (monitor.progress && !monitor.progress(double(i + 1) / total)) {
        result.cancelled = true;
        return false;
      }
    }
    return insert.done(error);
  };
  // One transaction, run again from the start when it clashed with another
  // desktop (a pupil placed or a série taken meanwhile), as every save is.
  const GradeImportResult fresh = result;
  const bool ok = uxa::db::runInTransaction(
      db,
      [&](QString* error) {
        result = fresh;
        return placeRows(error);
      },
      &result.error);
  // A cancelled import wrote nothing and has no error to tell.
  if (result.cancelled) result.error.clear();
  result.ok = ok;
  return result;
}

}  // namespace uxa::utilities

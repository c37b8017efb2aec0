/*
 * Loads and saves a class's yearly results, the UXADATA rows of period "00", as a table of roll
 * numbers by grid subjects. loadFinalResults reads the grid's subjects, the class roster, the
 * shared seats and the stored results, then builds the rows from roll 1 up to the last enrolled
 * roll that holds a result. readResultCell turns one typed cell into a grade and letter.
 * saveFinalResults reads the stored results again to choose an update or an insert for each
 * changed cell, and refuses the whole save at the first unreadable one. It then passes the
 * statements, with one seat claim per changed cell, to runClaimedWrites.
 */
#include "academic/finalresults.h"

#include <QHash>
#include <QSet>

#include "academic/classgrades.h"
#include "academic/grademove.h"
#include "academic/studentgrades.h"
#include "core/codelengths.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Decimal;

// Stored rows and table rolls both pass through Seat::normalRoll, so a lookup compares rolls in
// the same normalized form.
QString cellKey(const QString& chamada, const QString& subject) {
  return uxa::core::Seat::normalRoll(chamada) + QLatin1Char('|') + subject;
}

using uxa::core::GradeValue;

// Stored results of period "00": cell key -> grade.
bool readResults(QSqlDatabase db, const uxa::core::ClassKey& k, QHash<QString, GradeValue>* grades, QString* error) {
  // Several stored rows with the same roll and subject collapse into one entry, because
  // QHash::insert keeps the last row read.
  return db::forEachRow(
      db,
      QStringLiteral("SELECT ATANUMCHA, ATACODMAT, ATAVALNOT FROM UXADATA WHERE ATANUMUNI = ? AND ATADATLET = ? "
                     "AND ATANUMSER = ? AND ATATIPTUR = ? AND ATADATBIM = '00'"),
      {k.unit, k.year, k.serie, k.turma},
      [&](const db::RowReader& r) { grades->insert(cellKey(r.text(0), r.text(1)), GradeValue::fromColumn(r.value(2))); }, error);
}

// The letter of a new result: "R" below 6,0, "A" otherwise.
QString newResultLetter(const GradeValue& grade) {
  // A grade without a stored value counts as 0, so it gets "R"; for example, 5,9 gives "R" and 6,0
  // gives "A".
  return grade.storedValue().value_or(Decimal()) < Decimal::fromInt(6) ? QStringLiteral("R") : QStringLiteral("A");
}

}  // namespace

QString classWithoutGridMessage() { return QStringLiteral("Turma não existe no ano Letivo"); }
QString resultUpdateFailedMessage() { return QStringLiteral("Erro ao tentar atualizar registro."); }
QString resultInsertFailedMessage() { return QStringLiteral("Erro ao tentar gravar registro."); }

// The first line is the update message when the result exists and the insert message otherwise.
// The pupil is shown as "07 (name)", or the roll alone when no name is known.
QString resultCellRefusedMessage(const ResultCell& cell, bool exists) {
  const QString roll = uxa::core::Seat::normalRoll(cell.chamada);
  const QString who = cell.pupil.trimmed().isEmpty() ? roll : QStringLiteral("%1 (%2)").arg(roll, cell.pupil.trimmed());
  const QString subject = cell.subjectName.trimmed().isEmpty() ? cell.subject : cell.subjectName.trimmed();
  const QString takes =
      exists ? QStringLiteral("uma nota de 0 a 10 com vírgula (\"7,5\"), seguida ou não da letra do resultado (\"5R\")")
             : QStringLiteral("uma nota de 0 a 10 com vírgula (\"7,5\"); a letra do resultado (\"5R\") só vai onde o "
                              "aluno já tem resultado nesta disciplina");
  return QStringLiteral("%1\nNº %2, disciplina %3: \"%4\" não foi aceito. A célula recebe %5. Nada foi gravado, e o "
                        "que foi digitado continua na tela.")
      .arg(exists ? resultUpdateFailedMessage() : resultInsertFailedMessage(), who, subject, cell.typed.trimmed(), takes);
}

QString resultCellText(const std::optional<GradeValue>& result) {
  if (!result) return QStringLiteral("-");
  // A result without a stored value shows as 0; any other value is rounded to two decimals before
  // plainNumber formats it.
  return plainNumber(result->storedValue().value_or(Decimal()).rounded(2));
}

bool loadFinalResults(const uxa::core::Scope& scope, const uxa::core::ClassKey& k, FinalResultsTable* out,
                      QString* message, QString* error) {
  *out = FinalResultsTable();
  QSqlDatabase db = scope.db();
  QString e;
  // The lambda reads `e` by reference, so it reports whatever the step that just failed wrote
  // there.
  const auto failed = [&] {
    if (message) *message = uxa::db::errorMessage(gradeSaveFailedMessage(), e);
    if (error) *error = e;
    return false;
  };
  QSet<QString> seen;
  // A class whose codes no row can hold has no grid, as one that is not there.
  if (uxa::core::codesFit(k) && !db::forEachRow(
          db,
          QStringLiteral("SELECT G.GRDCODMAT, M.MATREDMAT FROM UXADGRD G LEFT JOIN UXADMAT M "
                         "ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                         "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? "
                         "ORDER BY G.GRDCODMAT"),
          {k.unit, k.year, k.serie, k.turma},
          [&](const db::RowReader& r) {
            // A subject code that appears in more than one grid row is listed once, with the
            // abbreviation of its first row.
            if (!seen.contains(r.text(0))) out->subjects << ResultSubject{r.text(0), r.text(1)};
            seen.insert(r.text(0));
          },
          &e))
    return failed();
  if (out->subjects.isEmpty()) {
    if (message) *message = classWithoutGridMessage();
    return false;
  }
  QSet<int> enrolled;
  QHash<int, QString> names;
  QHash<int, QString> rgms;
  QList<uxa::roster::RosterPupil> pupils;
  if (!uxa::roster::readClassPupils(scope, k, {}, &pupils, &e)) return failed();
  for (const uxa::roster::RosterPupil& p : pupils) {
    const auto n = uxa::core::parseInteger(p.chamada);
    // A roll that is not a number counts as the last one.
    const int roll = n && *n >= 1 && *n <= 50 ? int(*n) : 50;
    enrolled.insert(roll);
    // A seat a transferred pupil left names the pupil who took it.
    if (!names.contains(roll) || p.tipo != QLatin1String("T")) {
      names.insert(roll, p.nome);
      rgms.insert(roll, p.rgm);
    }
  }
  if (!readSharedSeats(db, k, &out->shared, &e)) return failed();
  QHash<QString, GradeValue> results;
  if (!readResults(db, k, &results, &e)) return failed();
  int lastRoll = 0;
  QList<QList<std::optional<GradeValue>>> cells;
  // The loop scans all 50 rolls. lastRoll becomes the highest enrolled roll with any stored
  // result, and shared rolls count here even though their cells stay empty.
  for (int j = 1; j <= 50; ++j) {
    const QString chamada = uxa::core::Seat::normalRoll(QString::number(j));
    const bool shared = out->shared.contains(chamada);
    QList<std::optional<GradeValue>> row;
    for (const ResultSubject& s : out->subjects) {
      const auto found = results.constFind(cellKey(chamada, s.code));
      if (enrolled.contains(j) && found != results.cend()) lastRoll = j;
      // A shared number's result is neither pupil's: shown on none.
      if (enrolled.contains(j) && found != results.cend() && !shared) row << *found;
      else row << std::nullopt;
    }
    cells << row;
  }
  // When no enrolled roll has a result, the table still shows the single row "01".
  const int rows = lastRoll > 0 ? lastRoll : 1;
  for (int j = 1; j <= rows; ++j) {
    const QString chamada = uxa::core::Seat::normalRoll(QString::number(j));
    const bool shared = out->shared.contains(chamada);
    out->chamadas << chamada;
    out->nomes << (shared ? QString() : names.value(j));
    out->rgms << (shared ? QString() : rgms.value(j));
    out->cells << cells.at(j - 1);
  }
  return true;
}

ResultCellValue readResultCell(const QString& typed, bool exists) {
  ResultCellValue v;
  QString text = typed.trimmed();
  // The replacement lets "7.5" be read the same as "7,5".
  text.replace(QLatin1Char('.'), QLatin1Char(','));
  if (text.isEmpty()) return v;
  QString number = text;
  // A trailing letter is split off only for an existing result. For example, "5r" gives the number
  // "5" and the letter "R". A trailing non-letter such as "5-" is dropped and sets no letter. For
  // a new result, "5R" stays whole, fails to parse, and is refused.
  if (exists && !text.back().isDigit()) {
    number.chop(1);
    const QChar last = text.back().toUpper();
    if (last >= QLatin1Char('A') && last <= QLatin1Char('Z')) v.letter = last;
  }
  const std::optional<Decimal> grade = Decimal::parse(number.trimmed());
  // An unparseable grade, or one outside 0 to 10, returns with ok still false.
  if (!grade || *grade < Decimal() || *grade > Decimal::fromInt(10)) return v;
  v.ok = true;
  v.grade = GradeValue::stored(*grade);
  // A new result always takes its letter from the grade.
  if (!exists) v.letter = newResultLetter(v.grade);
  return v;
}

ResultSaveResult saveFinalResults(const uxa::core::Scope& scope, const uxa::core::ClassKey& k,
                                  const QList<ResultCell>& cells) {
  // A class code too long for the columns is refused before the database is touched.
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty())
    return uxa::core::refusedResult<ResultSaveResult>(tooLong);
  ResultSaveResult result;
  QSqlDatabase db = scope.db();
  QHash<QString, GradeValue> stored;
  if (!readResults(db, k, &stored, &result.error)) {
    result.message = uxa::db::errorMessage(gradeSaveFailedMessage(), result.error);
    return result;
  }
  struct Write {
    QString chamada;
    QString subject;
    ResultCellValue value;
    bool exists;
  };
  QList<Write> writes;
  QList<SeatClaim> claims;
  for (int i = 0; i < cells.size(); ++i) {
    const ResultCell& c = cells.at(i);
    if (!c.changed) continue;
    const QString chamada = uxa::core::Seat::normalRoll(c.chamada);
    // Whether a result exists is decided by the database at save time, not by the table as it was
    // loaded.
    const bool exists = stored.contains(cellKey(chamada, c.subject));
    ResultCellValue v = c.value;
    if (!exists && v.letter.isEmpty()) v.letter = newResultLetter(v.grade);
    // Only changed cells are checked. The first refused one stores its index in `refused` and ends
    // the save before anything is queued.
    if (!v.ok) {
      result.refused = i;
      result.message = resultCellRefusedMessage(c, exists);
      return result;
    }
    // Only the first three characters of the subject code are written.
    writes << Write{chamada, c.subject.left(3), v, exists};
    claims << SeatClaim{chamada, c.rgm};
  }
  const auto write = [&](QString*, QString* e) {
    for (const Write& w : writes) {
      const QVariantList key = {k.unit, k.year, k.serie, k.turma, w.chamada, w.subject};
      bool ok;
      // An existing result without a typed letter updates only the grade and keeps the stored
      // ATATIPRES. One with a letter updates both. A missing result is inserted with its letter.
      // Every branch leaves ATALETNOT empty.
      if (w.exists && w.value.letter.isEmpty()) {
        ok = db::execute(db,
                         QStringLiteral("UPDATE UXADATA SET ATAVALNOT = ?, ATALETNOT = NULL WHERE ATANUMUNI = ? AND ATADATLET = ? "
                                        "AND ATANUMSER = ? AND ATATIPTUR = ? AND ATANUMCHA = ? AND ATACODMAT = ? "
                                        "AND ATADATBIM = '00'"),
                         QVariantList{w.value.grade.columnValue()} + key, e);
      } else if (w.exists) {
        ok = db::execute(db,
                         QStringLiteral("UPDATE UXADATA SET ATAVALNOT = ?, ATATIPRES = ?, ATALETNOT = NULL WHERE ATANUMUNI = ? "
                                        "AND ATADATLET = ? AND ATANUMSER = ? AND ATATIPTUR = ? AND ATANUMCHA = ? "
                                        "AND ATACODMAT = ? AND ATADATBIM = '00'"),
                         QVariantList{w.value.grade.columnValue(), w.value.letter} + key, e);
      } else {
        ok = db::execute(db,
                         QStringLiteral("INSERT INTO UXADATA (ATANUMUNI, ATADATLET, ATANUMSER, ATATIPTUR, ATANUMCHA, "
                                        "ATACODMAT, ATADATBIM, ATAVALNOT, ATATIPRES) VALUES (?, ?, ?, ?, ?, ?, '00', ?, ?)"),
                         key + QVariantList{w.value.grade.columnValue(), w.value.letter}, e);
      }
      // The first failed statement stops the loop, and its reason is left in `e`.
      if (!ok) return false;
    }
    return true;
  };
  const ClaimedSave saved = runClaimedWrites(db, k, claims, write);
  // When takeClaimedSave returns false, `result` is returned as that call left it, with ok still
  // false.
  if (!takeClaimedSave(saved, gradeSaveFailedMessage(), &result)) return result;
  result.ok = true;
  // `written` counts the changed cells sent to the database, not the rows each statement affected.
  result.written = int(writes.size());
  return result;
}

}  // namespace uxa::academic

/*
 * Loads and saves the two occurrence entry sheets of a class, both kept in UXADALOC. One holds a
 * count per roll number for one subject, bimester and type; the other holds up to three occurrence
 * codes per roll number for one subject and day. A load checks the selection, marks which of the
 * 50 seats are open from the roster, then fills those seats from stored rows, ignoring rows of
 * seats that are not open. A save checks every box first and stops at the first refused one. It
 * then writes all rows in one transaction that claims each written roll number for the RGM the
 * load found there.
 */
#include "academic/occurrences.h"

#include <functional>

#include "academic/classgrades.h"
#include "academic/classlists.h"
#include "academic/grademove.h"
#include "core/codelengths.h"
#include "core/fieldmessages.h"
#include "core/numbers.h"
#include "core/textfiles.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Seat;

// Index 0 gives roll number 1, passed through the seat's normal roll form.
QString rollOf(int index) { return Seat::normalRoll(QString::number(index + 1)); }

// Sets the message only when error is non-null, and always returns false so that a load can end
// with return refuse(...).
bool refuse(QString* error, const QString& message) {
  if (error) *error = message;
  return false;
}

QString classIncompleteMessage() { return QStringLiteral("Informe a série e a turma."); }

// The open seats of a class: roll numbers 1 to 50 held by a pupil who is not
// transferred (neither the pupil nor the enrolment marked "T"). A roll
// number outside 1 to 50 has no box and is left out.
template <class Sheet>
bool readOpenSeats(const uxa::core::Scope& scope, const ClassKey& k, Sheet* sheet, QString* error) {
  // The transferred type is excluded in the roster query and tested again on the pupil's own
  // column below, so either mark closes the seat.
  const QString pupilType = QStringLiteral("A.ALUTIPMAT");
  uxa::roster::RosterQuery query;
  query.excludedTypes = {QStringLiteral("T")};
  query.extraColumns = {pupilType};
  QList<uxa::roster::RosterPupil> pupils;
  if (!readClassRoster(scope, k, query, &pupils, error) || !readSharedSeats(scope.db(), k, &sheet->shared, error))
    return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    // A roll number shared by more than one pupil stays closed, so no box writes into a seat that
    // is not one pupil's alone.
    if (p.text(pupilType) == QLatin1String("T") || sheet->shared.contains(uxa::core::Seat::normalRoll(p.chamada))) continue;
    // rollIndex yields nothing for a roll number outside 1 to 50, so such a pupil gets no seat.
    if (const auto i = rollIndex(p.chamada, kOccurrenceSeats)) {
      sheet->seats[size_t(*i)].open = true;
      sheet->seats[size_t(*i)].rgm = p.rgm;
    }
  }
  return true;
}

bool checkGrid(const uxa::core::Scope& scope, const ClassKey& k, const QString& subject, QString* error) {
  bool has = false;
  // Returns false on a read failure, or with the not-in-grid message when the class's grid lacks
  // the subject.
  if (!gridHasSubject(scope, k, subject, &has, error)) return false;
  return has || refuse(error, notInGridMessage());
}

// A dated row's date is stored at the start of its day; rows are found by
// their day, whatever time a row written elsewhere carries.
QDateTime dayStart(const QDate& date) { return QDateTime(date, QTime(0, 0)); }

// The refusal of a class or subject code longer than its column.
QString tooLongSelection(const ClassKey& k, const QString& subject) {
  return uxa::core::tooLongCode(k, {{uxa::core::CodeKind::Subject, subject}});
}

// A seat of -1 means the refusal concerns no particular box.
OccurrenceSave failedSave(const QString& message, int seat = -1) {
  OccurrenceSave s;
  s.message = message;
  s.seat = seat;
  return s;
}

// Runs the writes of one save in one transaction; success only once it has
// committed. Inside the série's lock, and only while each written number
// still holds the pupil the sheet showed there alone.
OccurrenceSave writeInOneTransaction(const uxa::core::Scope& scope, const ClassKey& k,
                                     const QList<SeatClaim>& claims, const std::function<bool(QString*)>& writes) {
  OccurrenceSave result;
  // The writes run only if every claim still holds at write time; takeClaimedSave turns a failure
  // into the result's message.
  const ClaimedSave saved = runClaimedWrites(scope.db(), k, claims, [&](QString*, QString* err) { return writes(err); });
  if (!takeClaimedSave(saved, gradeSaveFailedMessage(), &result)) return result;
  result.ok = true;
  // Counts the seats written, including those whose boxes were emptied.
  result.written = int(claims.size());
  return result;
}

}  // namespace

bool readOccurrenceTypeItems(const uxa::core::Scope& scope, QStringList* items, QString* error) {
  items->clear();
  // Items are "code-description", in code order, for the unit only.
  return uxa::db::forEachRow(
      scope.db(), QStringLiteral("SELECT OCONUMCOD, OCODESOCO FROM UXADOCO WHERE UNIDADE = ? ORDER BY OCONUMCOD"),
      {scope.unit}, [&](const uxa::db::RowReader& r) { *items << r.text(0) + QLatin1Char('-') + r.text(1); }, error);
}

// Pads to three digits: "5" gives "005" and "12" gives "012"; an empty text or one longer than
// three characters gives no code.
QString occurrenceCode(const QString& typed) {
  const QString t = typed.trimmed();
  // No code is stored as an empty text, not as NULL.
  if (t.size() < 1 || t.size() > 3) return QStringLiteral("");
  return QString(3 - t.size(), QLatin1Char('0')) + t;
}

// ---------------------------------------------------------------------------
// Counts

bool loadCountSheet(const uxa::core::Scope& scope, const CountSelection& sel, CountSheet* out, QString* error) {
  *out = CountSheet();
  // The selection is kept even when the load refuses, and saveCounts writes with this stored
  // selection, not with the boxes of the header.
  out->selection = sel;
  const ClassKey& k = sel.classKey;
  if (!k.isComplete()) return refuse(error, classIncompleteMessage());
  if (sel.subject.isEmpty()) return refuse(error, QStringLiteral("Informe a disciplina."));
  if (const QString tooLong = tooLongSelection(k, sel.subject); !tooLong.isEmpty()) return refuse(error, tooLong);
  if (sel.occurrence.isEmpty()) return refuse(error, QStringLiteral("Informe a ocorrência."));
  // The bimester must be exactly "01" to "04"; "1" or "05" is refused.
  if (!QStringList{"01", "02", "03", "04"}.contains(sel.bimester)) return refuse(error, QStringLiteral("Bimestre inválido."));
  // The grid is checked before the roster is read, so a subject outside the class's grid reads no
  // seats.
  if (!checkGrid(scope, k, sel.subject, error)) return false;
  if (!readOpenSeats(scope, k, out, error)) return false;
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT CHAMADA, QTD FROM UXADALOC WHERE UNIDADE = ? AND ANO = ? AND SERIE = ? AND TURMA = ? "
                     "AND CODMAT = ? AND BIM = ? AND CODOCOR1 = ?"),
      {k.unit, k.year, k.serie, k.turma, sel.subject, sel.bimester, sel.occurrence},
      [&](const uxa::db::RowReader& r) {
        const auto i = rollIndex(r.text(0), kOccurrenceSeats);
        if (!i) return;
        CountSeat& seat = out->seats[size_t(*i)];
        // A stored row on a seat that is not open is skipped, so it never shows or saves.
        if (!seat.open) return;
        seat.stored = true;
        // A null QTD shows as 0.
        seat.shown = QString::number(r.integer(QStringLiteral("QTD"), 0));
      },
      error);
}

OccurrenceSave saveCounts(const uxa::core::Scope& scope, const CountSheet& sheet,
                          const std::array<QString, kOccurrenceSeats>& boxes) {
  // The length check is repeated so a save refuses before any box is read.
  if (const QString tooLong = tooLongSelection(sheet.selection.classKey, sheet.selection.subject); !tooLong.isEmpty())
    return failedSave(tooLong);
  QList<std::pair<QString, qint64>> writes;  // roll number, count
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    if (!sheet.seats[size_t(i)].open) continue;
    const QString text = boxes[size_t(i)].trimmed();
    // Leaving a box empty keeps any stored count; it never deletes or zeroes a row.
    if (text.isEmpty()) continue;  // a stored count stays; no new row
    const std::optional<qint64> n = uxa::core::parseInteger(text);
    // Counts 0 to 999 are taken. "-1", "1000" or "x" stop the whole save, naming the roll number
    // and returning its seat index.
    if (!n || *n < 0 || *n > 999)
      return failedSave(QStringLiteral("Quantidade inválida no nº %1: %2.").arg(rollOf(i), text), i);
    writes.append({rollOf(i), *n});
  }
  const CountSelection& sel = sheet.selection;
  const ClassKey& k = sel.classKey;
  // These eight columns identify a count row, so the upsert replaces QTD for the same seat,
  // subject, bimester and type, or inserts a new row.
  const QStringList key = {"UNIDADE", "ANO", "BIM", "SERIE", "TURMA", "CHAMADA", "CODMAT", "CODOCOR1"};
  QList<SeatClaim> claims;
  // The claim carries the RGM the load saw at that seat, so the write is refused if another pupil
  // now holds it.
  for (const auto& w : writes) claims << SeatClaim{w.first, sheet.seats[size_t(w.first.toInt() - 1)].rgm};
  return writeInOneTransaction(scope, k, claims, [&](QString* err) {
        for (const auto& [roll, count] : writes) {
          const uxa::db::ColumnValues row = {{"UNIDADE", k.unit}, {"ANO", k.year},         {"BIM", sel.bimester},
                                             {"SERIE", k.serie},  {"TURMA", k.turma},      {"CHAMADA", roll},
                                             {"CODMAT", sel.subject}, {"CODOCOR1", sel.occurrence},
                                             {"QTD", count}};
          if (!uxa::db::upsert(scope.db(), QStringLiteral("UXADALOC"), row, key, err)) return false;
        }
        return true;
      });
}

// ---------------------------------------------------------------------------
// Codes by date

QDate occurrenceDate(const QString& typed, QString* message) {
  const QString caption = QStringLiteral("Data");
  // A blank date gives the required-field message; a text such as "31/02/2005" does not parse as
  // dd/MM/yyyy and gives the invalid-date message. Both return an invalid date.
  if (uxa::core::isBlankDate(typed)) {
    if (message) *message = uxa::core::requiredFieldMessage(caption);
    return QDate();
  }
  const QDate date = QDate::fromString(typed.trimmed(), QStringLiteral("dd/MM/yyyy"));
  if (!date.isValid() && message) *message = uxa::core::invalidDateMessage(caption, typed);
  return date;
}

bool loadDatedSheet(const uxa::core::Scope& scope, const DatedSelection& sel, DatedSheet* out, QString* error) {
  *out = DatedSheet();
  out->selection = sel;
  const ClassKey& k = sel.classKey;
  if (!k.isComplete()) return refuse(error, classIncompleteMessage());
  if (sel.subject.isEmpty()) return refuse(error, QStringLiteral("Informe a disciplina."));
  if (const QString tooLong = tooLongSelection(k, sel.subject); !tooLong.isEmpty()) return refuse(error, tooLong);
  QString dateMessage;
  out->date = occurrenceDate(sel.dateText, &dateMessage);
  if (!out->date.isValid()) return refuse(error, dateMessage);
  // The secretary office is no subject of the grid, so the grid check is skipped for it.
  if (sel.subject != kSecretaryOffice && !checkGrid(scope, k, sel.subject, error)) return false;
  if (!readOpenSeats(scope, k, out, error)) return false;
  // Rows are matched from the day's start up to the next day's start, so a stored time of day does
  // not hide a row.
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT CHAMADA, CODOCOR1, CODOCOR2, CODOCOR3 FROM UXADALOC WHERE UNIDADE = ? AND ANO = ? "
                     "AND SERIE = ? AND TURMA = ? AND CODMAT = ? AND DTOCOR >= ? AND DTOCOR < ?"),
      {k.unit, k.year, k.serie, k.turma, sel.subject, dayStart(out->date), dayStart(out->date.addDays(1))},
      [&](const uxa::db::RowReader& r) {
        const auto i = rollIndex(r.text(0), kOccurrenceSeats);
        if (!i) return;
        DatedSeat& seat = out->seats[size_t(*i)];
        if (!seat.open) return;
        seat.stored = true;
        seat.codes = {r.text(1), r.text(2), r.text(3)};
      },
      error);
}

OccurrenceSave saveDated(const uxa::core::Scope& scope, const DatedSheet& sheet,
                         const std::array<std::array<QString, 3>, kOccurrenceSeats>& boxes) {
  if (const QString tooLong = tooLongSelection(sheet.selection.classKey, sheet.selection.subject); !tooLong.isEmpty())
    return failedSave(tooLong);
  QString dateMessage;
  // The sheet's date must still be what its own date text parses to. If the parse succeeds on
  // another day, dateMessage stays empty and the invalid-date message is used.
  if (!sheet.date.isValid() || occurrenceDate(sheet.selection.dateText, &dateMessage) != sheet.date)
    return failedSave(dateMessage.isEmpty() ? uxa::core::invalidDateMessage(QStringLiteral("Data"), sheet.selection.dateText)
                                            : dateMessage);
  struct Write {
    QString roll;
    std::array<QString, 3> codes;
    bool stored;
  };
  QList<Write> writes;
  for (int i = 0; i < kOccurrenceSeats; ++i) {
    const DatedSeat& seat = sheet.seats[size_t(i)];
    if (!seat.open) continue;
    // Keeps whether the seat held a row, so an emptied stored seat is still written.
    Write w{rollOf(i), {}, seat.stored};
    bool any = false;
    for (int c = 0; c < 3; ++c) {
      const QString typed = boxes[size_t(i)][size_t(c)].trimmed();
      // The database would refuse the row, and no retry could mend it.
      if (const QString bad = uxa::core::firstUnstorableCharacter(typed); !bad.isEmpty())
        return failedSave(uxa::core::unstorableCharacterMessage(QStringLiteral("nº %1").arg(rollOf(i)), bad), i);
      if (!typed.isEmpty()) any = true;
      // Each box is normalized by occurrenceCode, so "7" is written as "007" and an empty box as
      // an empty code.
      w.codes[size_t(c)] = occurrenceCode(typed);
    }
    // A seat is written only when it held a row or has a typed code; an untouched empty seat is
    // skipped.
    if (seat.stored || any) writes.append(w);
  }
  const DatedSelection& sel = sheet.selection;
  const ClassKey& k = sel.classKey;
  QList<SeatClaim> claims;
  for (const Write& w : writes) claims << SeatClaim{w.roll, sheet.seats[size_t(w.roll.toInt() - 1)].rgm};
  return writeInOneTransaction(scope, k, claims, [&](QString* err) {
        for (const Write& w : writes) {
          int updated = 0;
          // The update comes first and is matched by day; when it changes a row, no insert
          // follows. An emptied stored row is updated to empty codes, not deleted.
          if (!uxa::db::execute(scope.db(),
                                QStringLiteral("UPDATE UXADALOC SET CODOCOR1 = ?, CODOCOR2 = ?, CODOCOR3 = ? "
                                               "WHERE UNIDADE = ? AND ANO = ? AND SERIE = ? AND TURMA = ? "
                                               "AND CHAMADA = ? AND CODMAT = ? AND DTOCOR >= ? AND DTOCOR < ?"),
                                {w.codes[0], w.codes[1], w.codes[2], k.unit, k.year, k.serie, k.turma, w.roll,
                                 sel.subject, dayStart(sheet.date), dayStart(sheet.date.addDays(1))},
                                err, &updated))
            return false;
          if (updated > 0) continue;
          // A row emptied on a seat that held none is not written.
          if (w.codes[0].isEmpty() && w.codes[1].isEmpty() && w.codes[2].isEmpty() && !w.stored) continue;
          // A new row is dated at the start of its day, which is what the day-range match of loads
          // and updates expects.
          if (!uxa::db::execute(scope.db(),
                                QStringLiteral("INSERT INTO UXADALOC (UNIDADE, ANO, SERIE, TURMA, CHAMADA, CODMAT, "
                                               "DTOCOR, CODOCOR1, CODOCOR2, CODOCOR3) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                                {k.unit, k.year, k.serie, k.turma, w.roll, sel.subject, dayStart(sheet.date),
                                 w.codes[0], w.codes[1], w.codes[2]},
                                err))
            return false;
        }
        return true;
      });
}

}  // namespace uxa::academic

/*
 * Loads one pupil's grade sheet for a class and roll number, and saves what was typed into it.
 * Loading finds the pupil, lists the class's subjects and fills each subject's period cells from
 * the stored grade rows. Typed text is read into grade and absence values. The save compares each
 * typed period with what was loaded and writes only the changed periods. A sheet must come from
 * loadStudentSheet before it is saved, with the typed cells matching its subjects one for one. All
 * writes run in one claimed write, so either every row is written or none is, and audit lines are
 * added only after success.
 */
#include "academic/studentgrades.h"

#include <QRegularExpression>

#include "academic/classgrades.h"
#include "academic/grademove.h"
#include "core/codelengths.h"
#include "core/roster/roster.h"
#include "platform/db/errors.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Seat;

// The text of the dash ("no grade") for grades and absences alike, both when shown and when typed.
const QString kNoGrade = QStringLiteral("-");

// The pupil at the seat (the lowest student number when two share it),
// leaving out "A" enrolments and those without a type; false when none (or
// on an error, in `error`).
bool findPupil(const uxa::core::Scope& scope, const ClassKey& k, const QString& chamada, StudentSheet* out,
               QString* error) {
  const QString type = QStringLiteral("H.HISTIPMAT");
  QList<uxa::roster::RosterPupil> pupils;
  // A read failure returns false with `error` set; loadStudentSheet tells it apart from "not
  // found" by that error being non-empty.
  if (!uxa::roster::readClassPupils(scope, k, uxa::roster::RosterQuery::withColumns({type}), &pupils, error)) return false;
  for (const uxa::roster::RosterPupil& p : pupils) {
    // An enrolment without a type was never shown here, as an "A" one is not.
    if (p.chamada != chamada || p.value(type).isNull() || p.text(type) == QLatin1String("A")) continue;
    // Only the seat, rgm and name are filled here; the caller has already set the class key.
    out->chamada = p.chamada;
    out->rgm = p.rgm;
    out->nome = p.nome;
    return true;
  }
  return false;
}

// Marks every stored row of this pupil's sheet in its subject and period cells. The query binds
// rgm twice, for the placeholders pupilGradeRowsCondition adds. A row whose subject is not a line
// of the sheet matches no line and is skipped.
bool readStoredGrades(const uxa::core::Scope& scope, StudentSheet* sheet, QString* error) {
  const ClassKey& k = sheet->classKey;
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT M.MEDCODMAT, M.MEDDATBIM, M.MEDVALNOT, M.MEDFALME1 FROM UXADMED M "
                     "WHERE M.MEDNUMUNI = ? AND M.MEDDATLET = ? AND M.MEDNUMSER = ? AND M.MEDTIPTUR = ? AND "
                     "M.MEDNUMCHA = ? AND ") +
          uxa::core::pupilGradeRowsCondition(QStringLiteral("M")),
      {k.unit, k.year, k.serie, k.turma, sheet->chamada, sheet->rgm, sheet->rgm},
      [&](const uxa::db::RowReader& r) {
        const QString subject = r.text(QStringLiteral("MEDCODMAT"));
        const QString period = r.text(QStringLiteral("MEDDATBIM"));
        int p = -1;
        // Periods are matched by text: a stored "03" is index 2.
        for (int i = 0; i < kSheetPeriods; ++i)
          if (sheetPeriod(i) == period) p = i;
        if (p < 0) return;  // a period the sheet does not show
        for (SubjectLine& line : sheet->subjects) {
          if (line.subject.code != subject) continue;
          PeriodCells& cells = line.periods[p];
          cells.stored = true;
          cells.grade = SheetGrade::fromColumn(r.value(QStringLiteral("MEDVALNOT")));
          cells.absences = SheetAbsences::fromColumn(r.value(QStringLiteral("MEDFALME1")));
        }
      },
      error);
}

// For example, "Disciplina MAT, Bim1: ..." for a refused cell.
QString refusal(const QString& where, const QString& what) { return where + QStringLiteral(": ") + what; }

}  // namespace

QString classWithoutPupilsMessage() { return QStringLiteral("Não há alunos nesta turma."); }

// Example: subject "MAT", index 4, grade cell gives "Disciplina MAT, P1", with the title's
// trailing spaces trimmed.
QString sheetCellName(const QString& subject, int period, bool absences) {
  return QStringLiteral("Disciplina %1, %2")
      .arg(subject, (absences ? sheetAbsenceTitle(period) : sheetGradeTitle(period)).trimmed());
}

QString storedPeriodKeptMessage(const QString& where, const PeriodCells& stored) {
  return refusal(where, QStringLiteral("\"-\" na nota e nas faltas não apaga o que está gravado (nota \"%1\", "
                                       "faltas \"%2\"). Para deixar o período sem nota, digite - na nota e 0 nas "
                                       "faltas.")
                            .arg(stored.grade.text(), stored.absences.text()));
}

QString plainNumber(Decimal value) {
  QString t = uxa::core::formatNumber(value, u"#0.000000000");
  while (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char(','))) t.chop(1);
  if (t.endsWith(QLatin1Char(','))) t.chop(1);
  return t;
}

// Index 0 gives "01" and index 4 gives "05", the period codes of the stored rows.
QString sheetPeriod(int index) { return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

// Indexes 0 to 3 give "Bim1" to "Bim4"; 4 and 5 give "P1" and "P2", padded with two spaces.
QString sheetGradeTitle(int index) {
  return index < 4 ? QStringLiteral("Bim%1").arg(index + 1) : QStringLiteral("P%1  ").arg(index - 3);
}

// Both P columns share the absence title "Fal ".
QString sheetAbsenceTitle(int index) {
  return index < 4 ? QStringLiteral("Fal%1").arg(index + 1) : QStringLiteral("Fal ");
}

SheetGrade SheetGrade::zero() {
  SheetGrade g;
  g.kind_ = Kind::Zero;
  return g;
}

SheetGrade SheetGrade::empty() {
  SheetGrade g;
  g.kind_ = Kind::Empty;
  return g;
}

// A value that is not a grade becomes Zero, not Empty.
SheetGrade SheetGrade::of(const uxa::core::GradeValue& grade) {
  if (!grade.isGrade()) return zero();
  SheetGrade g;
  g.kind_ = Kind::Grade;
  g.grade_ = grade;
  return g;
}

SheetGrade SheetGrade::fromColumn(const QVariant& column) {
  // A null or invalid column becomes Empty; a value of -1 becomes the dash and is written back as
  // -1.0.
  if (column.isNull() || !column.isValid()) return empty();
  // A negative value is the sheets' "no grade", whatever the other screens wrote.
  if (column.toDouble() < 0) return SheetGrade();
  return of(uxa::core::GradeValue::fromColumn(column));
}

// Zero is written as 0.0 and Empty as a null column.
QVariant SheetGrade::columnValue() const {
  switch (kind_) {
    case Kind::Dash: return -1.0;
    case Kind::Zero: return 0.0;
    case Kind::Empty: return QVariant();
    case Kind::Grade: break;
  }
  return grade_.columnValue();
}

QString SheetGrade::text() const {
  switch (kind_) {
    case Kind::Dash: return kNoGrade;
    case Kind::Zero: return QStringLiteral("0");
    case Kind::Empty: return QString();
    case Kind::Grade: break;
  }
  // A grade with no stored value prints as a default Decimal.
  return plainNumber(grade_.storedValue().value_or(Decimal()));
}

SheetAbsences SheetAbsences::fromColumn(const QVariant& column) {
  // A null column becomes Empty with a count of 0.
  if (column.isNull() || !column.isValid()) return {Kind::Empty, 0};
  return of(column.toInt());
}

QString SheetAbsences::text() const {
  switch (kind) {
    case Kind::Dash: return kNoGrade;
    case Kind::Empty: return QString();
    case Kind::Count: break;
  }
  return QString::number(count);
}

QString sheetNotFoundMessage() { return QStringLiteral("Grade ou Aluno não Cadastrada(o)"); }

// "7" gives "07"; text that does not parse gives "00".
QString sheetRoll(const QString& typed) {
  const auto n = uxa::core::parseInteger(typed);
  return uxa::core::formatNumber(n ? *n : 0, u"00");
}

SheetLoad loadStudentSheet(const uxa::core::Scope& scope, const ClassKey& classKey, const QString& chamada,
                           StudentSheet* out) {
  SheetLoad result;
  *out = StudentSheet();
  out->classKey = classKey;
  QList<SubjectItem> subjects;
  // A roll number too long for its code skips the pupil query and ends as "not found", not as an
  // error.
  const bool pupil = uxa::core::codesFit(classKey, {{uxa::core::CodeKind::Roll, chamada}}) &&
                     findPupil(scope, classKey, chamada, out, &result.error);
  // A database error wins over "not found". The subjects are read even when no pupil was found.
  if (!result.error.isEmpty() || !readClassSubjects(scope, classKey, &subjects, &result.error)) {
    result.message = uxa::db::errorMessage(QString(), result.error);
    return result;
  }
  if (!pupil || subjects.isEmpty()) {
    result.message = sheetNotFoundMessage();
    return result;
  }
  for (const SubjectItem& s : subjects) out->subjects << SubjectLine{s, {}};
  if (!readStoredGrades(scope, out, &result.error)) {
    result.message = uxa::db::errorMessage(QString(), result.error);
    return result;
  }
  result.ok = true;
  return result;
}

SheetRead<SheetGrade> readSheetGrade(const QString& text, const QString& where) {
  // Both "7.5" and "7,5" are read as seven and a half.
  const QString t = text.trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
  if (t == kNoGrade) return {SheetGrade(), QString()};
  const QString refused = refusal(
      where,
      QStringLiteral("nota \"%1\" inválida, digite de 0 a 10 com uma casa decimal ou - (sem nota).").arg(text.trimmed()));
  // An empty cell carries both the Empty value and the refusal. The save skips it when it matches
  // an Empty stored grade and refuses it only over a stored grade.
  if (t.isEmpty()) return {SheetGrade::empty(), refused};
  const auto v = Decimal::parse(t);
  // Only 0 to 10 with at most one decimal is accepted: "7,25" fails the rounding check, and "-1"
  // fails the sign check.
  if (!v || v->isNegative() || *v > Decimal::fromInt(10) || v->rounded(1) != *v) return {std::nullopt, refused};
  return {SheetGrade::of(uxa::core::GradeValue::stored(*v)), QString()};
}

SheetRead<SheetAbsences> readSheetAbsences(const QString& text, const QString& where) {
  const QString t = text.trimmed();
  if (t == kNoGrade) return {SheetAbsences(), QString()};
  if (t.isEmpty()) return {SheetAbsences{SheetAbsences::Kind::Empty, 0}, QString()};
  // One or two digits: "05" is read as 5, while "100" and "5,0" are refused.
  static const QRegularExpression kDigits(QStringLiteral("^\\d{1,2}$"));
  if (!kDigits.match(t).hasMatch())
    return {std::nullopt, refusal(where, QStringLiteral("faltas \"%1\" inválidas, digite de 0 a 99.").arg(t))};
  return {SheetAbsences::of(t.toInt()), QString()};
}

bool writeGradeRows(const uxa::core::Scope& scope, const ClassKey& k, const QList<GradeRowWrite>& rows,
                    QString* error, SaveRefusal* refused) {
  if (const QString tooLong = uxa::core::tooLongCode(k); !tooLong.isEmpty()) {
    if (error) *error = tooLong;
    return false;
  }
  QList<SeatClaim> claims;
  // One claim per row, so a pupil with several changed periods repeats the same claim.
  for (const GradeRowWrite& w : rows) claims << SeatClaim{w.chamada, w.rgm};
  const QSqlDatabase db = scope.db();
  // Inside the série's lock: each row still belongs to the pupil the screen
  // showed at its number, or nothing is written.
  const ClaimedSave saved = runClaimedWrites(db, k, claims, [&](QString* refusal, QString* err) {
    for (const GradeRowWrite& w : rows) {
      const GradeRowKey row{w.chamada, w.subject, w.period, w.rgm};
      if (w.remove) {
        // A failed remove or write returns false, and the claimed write then writes nothing.
        if (!removeNamedGradeRow(db, k, row, refusal, err)) return false;
        continue;
      }
      const uxa::db::ColumnValues values = {{QStringLiteral("MEDVALNOT"), w.grade.columnValue()},
                                            {QStringLiteral("MEDFALME1"), w.absences}};
      if (!writeNamedGradeRow(db, k, row, values, values, refusal, err)) return false;
    }
    return true;
  });
  // The error is copied even on success, when it may be empty.
  if (error) *error = saved.error;
  if (!saved.refusal.isEmpty()) {
    // Without a `refused` target, the refusal is reported as the error.
    if (refused) *refused = SaveRefusal{saved.refusal, saved.seatsChanged};
    else if (error) *error = saved.refusal;
    return false;
  }
  if (!saved.ok) return false;
  for (const GradeRowWrite& w : rows)
    if (!w.auditText.isEmpty()) scope.audit(w.auditText);
  return true;
}

SheetSave saveStudentSheet(const uxa::core::Scope& scope, const StudentSheet& sheet, const TypedSheet& typed,
                           const QString& rollText) {
  if (const QString tooLong = uxa::core::tooLongCode(sheet.classKey); !tooLong.isEmpty())
    return uxa::core::refusedResult<SheetSave>(tooLong);
  SheetSave result;
  // A sheet that was not loaded, or typed cells that do not line up with its subjects, counts as
  // not found.
  if (sheet.rgm.isEmpty() || sheet.subjects.isEmpty() || typed.size() != sheet.subjects.size()) {
    result.message = sheetNotFoundMessage();
    return result;
  }
  QList<GradeRowWrite> rows;
  for (int s = 0; s < sheet.subjects.size() && s < typed.size(); ++s) {
    const SubjectLine& line = sheet.subjects[s];
    for (int p = 0; p < kSheetPeriods; ++p) {
      const TypedPeriod& cells = typed[s][p];
      const PeriodCells& loaded = line.periods[p];
      const SheetGrade dash;
      // Both cells "-": the period is left as it is, and gets no row. Over a
      // stored row (which never shows so) that is a change the save would
      // not make: refused, saying what does record no grade.
      if (cells.grade.value == dash && cells.absences.value == SheetAbsences()) {
        if (!loaded.stored) continue;
        result.message = storedPeriodKeptMessage(sheetCellName(line.subject.code, p, false), loaded);
        result.subject = s;
        result.period = p;
        return result;
      }
      // Unchanged periods are skipped before checking, so invalid text stops the save only where
      // it differs from what was loaded.
      if (cells.grade.value == loaded.grade && cells.absences.value == loaded.absences) continue;
      if (!cells.grade.ok() || !cells.absences.ok()) {
        result.message = cells.grade.ok() ? cells.absences.message : cells.grade.message;
        result.subject = s;
        result.period = p;
        // `absences` is true only when the grade was read, meaning the absence cell is the refused
        // one.
        result.absences = cells.grade.ok();
        return result;
      }
      GradeRowWrite w;
      w.chamada = sheet.chamada;
      w.subject = line.subject.code;
      w.period = sheetPeriod(p);
      w.grade = *cells.grade.value;
      w.absences = cells.absences.value->stored();
      w.rgm = sheet.rgm;
      w.auditText = QStringLiteral(" Medias por aluno ") + sheet.classKey.auditText() + QStringLiteral(" BIM:") +
                    w.period + QStringLiteral(" Discip.:") + w.subject + QStringLiteral(" N.O:") + rollText +
                    QStringLiteral(" NOTA:") + w.grade.text() + QStringLiteral(" FALTA:") +
                    cells.absences.value->text();
      rows << w;
    }
  }
  SaveRefusal refused;
  if (!writeGradeRows(scope, sheet.classKey, rows, &result.error, &refused)) {
    // A seat refusal shows its own message; any other failure shows the save-failed message with
    // the database error.
    result.message = refused.message.isEmpty() ? uxa::db::errorMessage(gradeSaveFailedMessage(), result.error)
                                               : refused.message;
    result.seatsChanged = refused.seatsChanged;
    return result;
  }
  result.ok = true;
  result.written = int(rows.size());
  return result;
}

}  // namespace uxa::academic

#include "academic/studentgrades.h"

#include <QRegularExpression>

#include "academic/classgrades.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"

namespace uxa::academic {

namespace {

using uxa::core::Seat;

const QString kNoGrade = QStringLiteral("-");

QStringList medKeyColumns() {
  return {QStringLiteral("MEDNUMUNI"), QStringLiteral("MEDDATLET"), QStringLiteral("MEDNUMSER"),
          QStringLiteral("MEDTIPTUR"), QStringLiteral("MEDNUMCHA"), QStringLiteral("MEDCODMAT"),
          QStringLiteral("MEDDATBIM")};
}

// The sheet's text of a stored column: empty when NULL.
QString storedText(const uxa::db::RowReader& r, const QString& column) {
  if (r.isNull(column)) return QString();
  return plainNumber(Decimal::fromDouble(r.value(column).toDouble()));
}

// The pupil at the seat; false when none (or on an error, in `error`).
bool findPupil(const uxa::core::Scope& scope, const ClassKey& k, const QString& chamada, StudentSheet* out,
               QString* error) {
  return uxa::db::firstRow(
      scope.db(),
      QStringLiteral("SELECT H.HISNUMCHA, H.HISNUMMAT, A.ALUNOMALU FROM UXADHIS H "
                     "JOIN UXADALU A ON A.ALUNUMUNI = H.HISNUMUNI AND A.ALUNUMMAT = H.HISNUMMAT "
                     "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND H.HISNUMSER = ? AND H.HISTIPTUR = ? "
                     "AND H.HISNUMCHA = ? AND H.HISTIPMAT <> 'A' ORDER BY H.HISNUMMAT"),
      {k.unit, k.year, k.serie, k.turma, chamada},
      [&](const uxa::db::RowReader& r) {
        out->chamada = r.text(QStringLiteral("HISNUMCHA"));
        out->rgm = r.text(QStringLiteral("HISNUMMAT"));
        out->nome = r.text(QStringLiteral("ALUNOMALU"));
      },
      error);
}

bool readStoredGrades(const uxa::core::Scope& scope, StudentSheet* sheet, QString* error) {
  const ClassKey& k = sheet->classKey;
  return uxa::db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT MEDCODMAT, MEDDATBIM, MEDVALNOT, MEDFALME1 FROM UXADMED "
                     "WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDNUMCHA = ?"),
      {k.unit, k.year, k.serie, k.turma, sheet->chamada},
      [&](const uxa::db::RowReader& r) {
        const QString subject = r.text(QStringLiteral("MEDCODMAT"));
        const QString period = r.text(QStringLiteral("MEDDATBIM"));
        int p = -1;
        for (int i = 0; i < kSheetPeriods; ++i)
          if (sheetPeriod(i) == period) p = i;
        if (p < 0) return;  // a period the sheet does not show
        for (SubjectLine& line : sheet->subjects) {
          if (line.subject.code != subject) continue;
          PeriodCells& cells = line.periods[p];
          cells.stored = true;
          // A negative grade is this screen's "no grade".
          const bool negative = !r.isNull(QStringLiteral("MEDVALNOT")) &&
                                r.value(QStringLiteral("MEDVALNOT")).toDouble() < 0;
          cells.grade = negative ? kNoGrade : storedText(r, QStringLiteral("MEDVALNOT"));
          cells.absences = storedText(r, QStringLiteral("MEDFALME1"));
        }
      },
      error);
}

QString refusal(const QString& where, const QString& what) { return where + QStringLiteral(": ") + what; }

// A typed cell in its normal form, so that only a real change counts.
QString normalGrade(const QString& text) {
  const SheetValue v = readSheetGrade(text, QString());
  if (!v.value) return text.trimmed();
  return v.value->isNegative() ? kNoGrade : plainNumber(*v.value);
}

QString normalAbsences(const QString& text) {
  const QString t = text.trimmed();
  if (t == kNoGrade || t.isEmpty()) return t;
  const SheetValue v = readSheetAbsences(t, QString());
  return v.value ? plainNumber(*v.value) : t;
}

}  // namespace

QString classWithoutPupilsMessage() { return QStringLiteral("Não há alunos nesta turma."); }

QString plainNumber(Decimal value) {
  QString t = uxa::core::formatNumber(value, u"#0.000000000");
  while (t.endsWith(QLatin1Char('0')) && t.contains(QLatin1Char(','))) t.chop(1);
  if (t.endsWith(QLatin1Char(','))) t.chop(1);
  return t;
}

QString sheetPeriod(int index) { return QStringLiteral("%1").arg(index + 1, 2, 10, QLatin1Char('0')); }

QString sheetGradeTitle(int index) {
  return index < 4 ? QStringLiteral("Bim%1").arg(index + 1) : QStringLiteral("P%1  ").arg(index - 3);
}

QString sheetAbsenceTitle(int index) {
  return index < 4 ? QStringLiteral("Fal%1").arg(index + 1) : QStringLiteral("Fal ");
}

QString sheetNotFoundMessage() { return QStringLiteral("Grade ou Aluno não Cadastrada(o)"); }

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
  const bool pupil = findPupil(scope, classKey, chamada, out, &result.error);
  if (!result.error.isEmpty() || !readClassSubjects(scope, classKey, &subjects, &result.error)) {
    result.message = result.error;
    return result;
  }
  if (!pupil || subjects.isEmpty()) {
    result.message = sheetNotFoundMessage();
    return result;
  }
  for (const SubjectItem& s : subjects) out->subjects << SubjectLine{s, {}};
  if (!readStoredGrades(scope, out, &result.error)) {
    result.message = result.error;
    return result;
  }
  result.ok = true;
  return result;
}

SheetValue readSheetGrade(const QString& text, const QString& where) {
  const QString t = text.trimmed().replace(QLatin1Char('.'), QLatin1Char(','));
  if (t == kNoGrade) return SheetValue{Decimal::fromInt(-1), QString()};
  const auto v = Decimal::parse(t);
  if (!v || v->isNegative() || *v > Decimal::fromInt(10) || v->rounded(1) != *v)
    return SheetValue{std::nullopt,
                      refusal(where, QStringLiteral("nota \"%1\" inválida, digite de 0 a 10 com uma casa decimal "
                                                    "ou - (sem nota).")
                                         .arg(text.trimmed()))};
  return SheetValue{*v, QString()};
}

SheetValue readSheetAbsences(const QString& text, const QString& where) {
  const QString t = text.trimmed();
  if (t == kNoGrade || t.isEmpty()) return SheetValue{Decimal(), QString()};
  static const QRegularExpression kDigits(QStringLiteral("^\\d{1,2}$"));
  if (!kDigits.match(t).hasMatch())
    return SheetValue{std::nullopt,
                      refusal(where, QStringLiteral("faltas \"%1\" inválidas, digite de 0 a 99.").arg(t))};
  return SheetValue{Decimal::fromInt(t.toInt()), QString()};
}

bool writeGradeRows(const uxa::core::Scope& scope, const ClassKey& k, const QList<GradeRowWrite>& rows,
                    QString* error) {
  const bool ok = uxa::db::runInTransaction(
      scope.db(),
      [&](QString* err) {
        for (const GradeRowWrite& w : rows) {
          const QString roll = Seat::normalRoll(w.chamada);
          if (w.remove) {
            if (!uxa::db::execute(scope.db(),
                                  QStringLiteral("DELETE FROM UXADMED WHERE MEDNUMUNI = ? AND MEDDATLET = ? AND "
                                                 "MEDNUMSER = ? AND MEDTIPTUR = ? AND MEDNUMCHA = ? AND "
                                                 "MEDCODMAT = ? AND MEDDATBIM = ?"),
                                  {k.unit, k.year, k.serie, k.turma, roll, w.subject, w.period}, err))
              return false;
            continue;
          }
          const uxa::db::ColumnValues columns = {
              {QStringLiteral("MEDNUMUNI"), k.unit},
              {QStringLiteral("MEDDATLET"), k.year},
              {QStringLiteral("MEDNUMSER"), k.serie},
              {QStringLiteral("MEDTIPTUR"), k.turma},
              {QStringLiteral("MEDNUMCHA"), roll},
              {QStringLiteral("MEDCODMAT"), w.subject},
              {QStringLiteral("MEDDATBIM"), w.period},
              {QStringLiteral("MEDVALNOT"), w.grade.toDouble()},
              {QStringLiteral("MEDFALME1"), w.absences},
              {QStringLiteral("MEDNUMMAT"), w.rgm},
          };
          if (!uxa::db::upsert(scope.db(), QStringLiteral("UXADMED"), columns, medKeyColumns(), err)) return false;
        }
        return true;
      },
      error);
  if (!ok) return false;
  for (const GradeRowWrite& w : rows)
    if (!w.auditText.isEmpty()) scope.audit(w.auditText);
  return true;
}

SheetSave saveStudentSheet(const uxa::core::Scope& scope, const StudentSheet& sheet, const TypedSheet& typed,
                           const QString& rollText) {
  SheetSave result;
  QList<GradeRowWrite> rows;
  for (int s = 0; s < sheet.subjects.size() && s < typed.size(); ++s) {
    const SubjectLine& line = sheet.subjects[s];
    for (int p = 0; p < kSheetPeriods; ++p) {
      const TypedPeriod& cells = typed[s][p];
      const QString g = cells.grade.trimmed();
      const QString f = cells.absences.trimmed();
      // Both cells "-": the period is left as it is, and gets no row.
      if (g == kNoGrade && f == kNoGrade) continue;
      if (normalGrade(g) == normalGrade(line.periods[p].grade) &&
          normalAbsences(f) == normalAbsences(line.periods[p].absences))
        continue;
      const QString where = QStringLiteral("Disciplina %1, %2").arg(line.subject.code, sheetGradeTitle(p).trimmed());
      const SheetValue grade = readSheetGrade(g, where);
      const SheetValue absences =
          readSheetAbsences(f, QStringLiteral("Disciplina %1, %2").arg(line.subject.code, sheetAbsenceTitle(p).trimmed()));
      if (!grade.value || !absences.value) {
        result.message = grade.value ? absences.message : grade.message;
        result.subject = s;
        result.period = p;
        result.absences = bool(grade.value);
        return result;
      }
      GradeRowWrite w;
      w.chamada = sheet.chamada;
      w.subject = line.subject.code;
      w.period = sheetPeriod(p);
      w.grade = *grade.value;
      w.absences = int(absences.value->units() / Decimal::kScale);
      w.rgm = sheet.rgm;
      w.auditText = QStringLiteral(" Medias por aluno ") + sheet.classKey.auditText() + QStringLiteral(" BIM:") +
                    w.period + QStringLiteral(" Discip.:") + w.subject + QStringLiteral(" N.O:") + rollText +
                    QStringLiteral(" NOTA:") + g + QStringLiteral(" FALTA:") + f;
      rows << w;
    }
  }
  if (!writeGradeRows(scope, sheet.classKey, rows, &result.error)) {
    result.message = gradeSaveFailedMessage();
    return result;
  }
  result.ok = true;
  result.written = int(rows.size());
  return result;
}

}  // namespace uxa::academic

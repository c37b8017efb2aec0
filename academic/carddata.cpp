#include "academic/carddata.h"

#include <algorithm>
#include <array>

#include "core/codelengths.h"
#include "core/school/series.h"
#include "platform/db/sql.h"

namespace uxa::academic {

namespace db = uxa::db;
using uxa::core::ClassKey;
using uxa::core::Decimal;

bool readCardSubjects(const uxa::core::Scope& scope, const ClassKey& key, SubjectOrder order,
                      QList<CardSubject>* subjects, QString* error) {
  subjects->clear();
  if (!uxa::core::codesFit(key)) return true;
  QHash<QString, int> seen;
  const bool ok = db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT G.GRDCODMAT, M.MATDESMAT, M.MATREDMAT, M.MATAVANOT, M.MATREPROV, G.GRDCODPRO, "
                     "G.GRDNUMAUL, M.MATCODMAT FROM UXADGRD G "
                     "LEFT JOIN UXADMAT M ON M.MATNUMUNI = G.GRDNUMUNI AND M.MATCODMAT = G.GRDCODMAT "
                     "WHERE G.GRDNUMUNI = ? AND G.GRDANOLET = ? AND G.GRDNUMSER = ? AND G.GRDTIPTUR = ? ") +
          (order == SubjectOrder::Stored ? QStringLiteral("ORDER BY G.RDB$DB_KEY")
                                         : QStringLiteral("ORDER BY G.GRDCODMAT, G.GRDTIPPER")),
      {key.unit, key.year, key.serie, key.turma},
      [&](const db::RowReader& r) {
        CardSubject s;
        s.code = r.text(0);
        s.name = r.text(1);
        s.shortName = r.text(2);
        s.gradeKind = r.text(3);
        s.fails = r.text(4);
        s.teacher = r.text(5);
        s.displayOrder = static_cast<int>(r.integer(QStringLiteral("GRDNUMAUL")));
        s.registered = !r.isNull(QStringLiteral("MATCODMAT"));
        auto it = seen.find(s.code);
        if (it == seen.end()) {
          seen.insert(s.code, subjects->size());
          subjects->append(s);
        } else if (s.displayOrder > 0) {
          CardSubject& kept = (*subjects)[*it];
          if (kept.displayOrder == 0 || s.displayOrder < kept.displayOrder) kept.displayOrder = s.displayOrder;
        }
      },
      error);
  if (!ok) return false;
  if (order == SubjectOrder::Display) {
    std::stable_sort(subjects->begin(), subjects->end(), [](const CardSubject& a, const CardSubject& b) {
      const bool aHas = a.displayOrder > 0, bHas = b.displayOrder > 0;
      if (aHas != bHas) return aHas;
      return aHas && a.displayOrder < b.displayOrder;
    });
  }
  return true;
}

bool readSerieNames(const uxa::core::Scope& scope, const QString& serie, QHash<QString, SerieNames>* known,
                    QString* error) {
  if (known->contains(serie)) return true;
  // The whole register is read at the first série asked for, so a run reads it once.
  if (known->isEmpty()) {
    uxa::core::SchoolSeries series;
    if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
    for (const uxa::core::SchoolSerie& s : series.rows()) known->insert(s.code, {s.name, s.name9});
  }
  if (!known->contains(serie)) known->insert(serie, SerieNames());
  return true;
}

const CardClass* CardClasses::find(const QString& serie, const QString& turma, QString* error) {
  const ClassKey key = scope_.classKey(serie, turma);
  const QString id = key.serie + QLatin1Char('|') + key.turma;
  if (auto it = classes_.constFind(id); it != classes_.constEnd()) return it->get();
  auto cls = std::make_shared<CardClass>();
  cls->key = key;
  if (!readCardSubjects(scope_, key, order_, &cls->subjects, error)) return nullptr;
  if (!loadClassGrades(scope_, {key, QString(), QString()}, &cls->grades, error)) return nullptr;
  classes_.insert(id, cls);
  return cls.get();
}

void CardClasses::forget(const QString& serie, const QString& turma) {
  const ClassKey key = scope_.classKey(serie, turma);
  classes_.remove(key.serie + QLatin1Char('|') + key.turma);
}

std::optional<Decimal> classAverage(const CardClass& cls, const QString& subject, const QString& period) {
  Decimal sum;
  qint64 count = 0;
  for (const SeatRow& seat : cls.grades.seats) {
    const GradeEntry e = cls.grades.entry({seat.chamada, seat.rgm}, subject, period);
    if (e.exempt) continue;
    if (const auto worth = e.grade.worth()) {
      sum += *worth;
      ++count;
    }
  }
  if (count == 0) return std::nullopt;
  return sum.dividedBy(count);
}

FinalSubjectResult finalResult(const CardClass& cls, const PupilSeat& seat, const CardSubject& subject) {
  FinalSubjectGrades grades;
  for (const QString& period : {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"), QStringLiteral("04"),
                                QStringLiteral("05"), QStringLiteral("06")}) {
    const GradeEntry e = cls.entry(seat, subject.code, period);
    if (e.stored) grades.take(period, e.grade, e.recovery);
    if (e.exempt) grades.exempt(period);
  }
  return finalSubjectResult(grades, SubjectFlags::of(subject.gradeKind, subject.fails));
}

bool retainedInYear(const CardClass& cls, const PupilSeat& seat) {
  return yearOutcome(cls, seat, false, false) == YearOutcome::Retained;
}

YearOutcome yearOutcome(const CardClass& cls, const PupilSeat& seat, bool left, bool council) {
  QList<FinalSubjectResult> results;
  for (const CardSubject& subject : cls.subjects) results << finalResult(cls, seat, subject);
  return uxa::academic::yearOutcome(results, left, council);
}

YearFacts yearFacts(const CardClass& cls, const PupilSeat& seat, bool left, bool council) {
  QList<JudgedSubject> subjects;
  bool anyRow = false;
  for (const CardSubject& subject : cls.subjects) {
    for (const char* period : {"01", "02", "03", "04", "05", "06"})
      anyRow = anyRow || cls.entry(seat, subject.code, QLatin1String(period)).stored;
    subjects.append({subject.name.isEmpty() ? subject.code : subject.name,
                     SubjectFlags::of(subject.gradeKind, subject.fails).takesGrades, finalResult(cls, seat, subject)});
  }
  return subjectFacts(subjects, anyRow, left, council);
}

QStringList YearConclusions::columns() {
  return {QStringLiteral("H.HISCONSELHO"), QStringLiteral("H.HISTRAN"), yearRunRecordColumn()};
}

bool YearConclusions::conclusionOf(const uxa::roster::RosterPupil& pupil, YearConclusion* conclusion,
                                   QString* error) {
  if (!storedRead_) {
    if (!db::forEachRow(
            scope_.db(),
            QStringLiteral("SELECT OUTNUMMAT, OUTNUMSER, OUTSITALU FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTANOLET = ?"),
            {scope_.unit, scope_.year},
            [&](const db::RowReader& r) { situations_.insert(r.text(0) + QLatin1Char('|') + r.text(1), r.text(2)); },
            error))
      return false;
    if (!db::forEachRow(
            scope_.db(),
            QStringLiteral("SELECT HISNUMMAT, HISNUMSER, HISCONSELHO, HISTRAN, HISTIPRES FROM UXADHIS "
                           "WHERE HISNUMUNI = ? AND HISANOLET = ?"),
            {scope_.unit, scope_.year},
            [&](const db::RowReader& r) {
              enrolments_.insert(r.text(0) + QLatin1Char('|') + r.text(1),
                                 {r.text(2).trimmed() == QLatin1String("S"), r.value(3).toDate(), r.text(4)});
            },
            error))
      return false;
    if (!finalPositionDone(scope_, &closed_, error)) return false;
    storedRead_ = true;
  }
  const CardClass* cls = classes_.find(pupil.serie, pupil.turma, error);
  if (!cls) return false;
  const QString key = pupil.rgm + QLatin1Char('|') + pupil.serie;
  const Enrolment enrolment = enrolments_.value(key);
  YearFacts f = yearFacts(*cls, {pupil.chamada, pupil.rgm}, leftInYear(pupil.tipo, enrolment.transfer, scope_.year),
                          enrolment.council);
  f.stored = situations_.value(key);
  const QString ran = yearRunSituation(enrolment.record);
  f.storedByRun = !ran.isEmpty() && ran == f.stored.trimmed();
  f.closed = closed_;
  // Only a série without grades asks whether the school's year has ended:
  // read once, when first needed.
  if (!closed_ && !f.takesGrades) {
    if (!schoolYearRead_ && !schoolYearOver(scope_, &schoolYearOver_, error)) return false;
    schoolYearRead_ = true;
    f.schoolYearOver = schoolYearOver_;
  }
  *conclusion = yearConclusion(f);
  return true;
}

SlotFit fitSlots(const QList<CardSubject>& subjects, int slotCount) {
  SlotFit fit;
  for (const CardSubject& s : subjects) {
    if (fit.printed.size() < slotCount)
      fit.printed.append(s);
    else
      fit.leftOut.append(s.name.isEmpty() ? s.code : s.name);
  }
  return fit;
}

}  // namespace uxa::academic

/*
 * Reads a class's grid, grades and typed final results once for a document run, and derives each
 * pupil's subject results and year conclusion from them. CardClasses caches one CardClass per
 * série and turma, filled from the grid query, loadClassGrades and the typed results of UXADATA.
 * The result functions take a pupil's six period entries, build FinalSubjectGrades and let a typed
 * result override the grade rule through withTypedResult. YearConclusions sits on its own
 * CardClasses: it reads the year's closed flag once, each class's enrolments once, and joins them
 * with yearFacts into a yearConclusion per pupil. Year flags are kept through yearFlag for the
 * length of a reading run.
 */
#include "academic/carddata.h"

#include <algorithm>
#include <any>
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
  // Cleared first, so a key that does not fit gives an empty grid together with success.
  subjects->clear();
  // When codesFit rejects the key, no query runs and the caller gets no subjects with true.
  if (!uxa::core::codesFit(key)) return true;
  // Subject code to its index in the list: a grid row repeated for the same code, as under another
  // GRDTIPPER, merges into the first one kept instead of adding a second subject.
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
        // MATCODMAT comes from the LEFT JOIN, so it is null exactly when the subject register has
        // no row for the grid's code.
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
    // Stable sort: subjects with a positive display order come first, ascending. The rest go to
    // the end in query order, that is by code. Equal orders also keep query order. With codes A,
    // B, C and orders 0, 3, 1, the result is C, B, A.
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
  // A série already in the map, registered or not, returns at once without any read.
  if (known->contains(serie)) return true;
  // The whole register is read at the first série asked for, so a run reads it once.
  if (known->isEmpty()) {
    uxa::core::SchoolSeries series;
    if (!uxa::core::readSchoolSeries(scope, &series, error)) return false;
    for (const uxa::core::SchoolSerie& s : series.rows()) known->insert(s.code, {s.name, s.name9});
  }
  // An unregistered série is stored with empty names. This keeps later asks for it from reading,
  // and keeps the map non-empty so the register is never read again.
  if (!known->contains(serie)) known->insert(serie, SerieNames());
  return true;
}

namespace {

// The final results the school typed for a class: a run of the final
// position writes an empty ATALETNOT, the final results screen clears it.
bool readTypedResults(const uxa::core::Scope& scope, const ClassKey& key,
                      QHash<QString, CardClass::TypedResult>* out, QString* error) {
  // An unfitting key reads nothing and leaves the map empty with success.
  if (!uxa::core::codesFit(key)) return true;
  return db::forEachRow(
      scope.db(),
      QStringLiteral("SELECT ATANUMCHA, ATACODMAT, ATAVALNOT, ATATIPRES FROM UXADATA WHERE ATANUMUNI = ? AND "
                     "ATADATLET = ? AND ATANUMSER = ? AND ATATIPTUR = ? AND ATADATBIM = '00' AND ATALETNOT IS NULL"),
      {key.unit, key.year, key.serie, key.turma},
      [&](const db::RowReader& r) {
        // Keyed by normalized roll and subject code, the same shape typedResult looks up. A second
        // row for the same key replaces the first.
        out->insert(uxa::core::Seat::normalRoll(r.text(0)) + QLatin1Char('|') + r.text(1),
                    {uxa::core::GradeValue::fromColumn(r.value(2)), r.text(3)});
      },
      error);
}

// A fact of the scope's school year that `read` gives, read once for a
// whole reading run when one is held (a whole-school print): the run drops
// it at any write.
bool yearFlag(const uxa::core::Scope& scope, const QString& name,
              bool (*read)(const uxa::core::Scope&, bool*, QString*), bool* value, QString* error) {
  // Without a reading run, kept stays null and the flag is read on every call. With a run, the
  // slot is named by flag, unit and trimmed year.
  db::ReadingRun* run = db::ReadingRun::of(scope.db());
  std::any* kept =
      run ? &run->kept(name + QLatin1Char('|') + scope.unit + QLatin1Char('|') + scope.year.trimmed()) : nullptr;
  // any_cast on a pointer gives null when the slot is empty or holds another type, so the first
  // call falls through to the read.
  if (const bool* held = kept ? std::any_cast<bool>(kept) : nullptr) {
    *value = *held;
    return true;
  }
  if (!read(scope, value, error)) return false;
  // Only a successful read is kept. After a failure the slot stays empty, and the next call tries
  // again.
  if (kept) *kept = *value;
  return true;
}

// Period codes in the order subjectPeriods fills and subjectGrades reads them: the four bimesters,
// then the recovery periods "05" and "06".
const std::array<QString, 6> kFinalPeriods = {QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03"),
                                              QStringLiteral("04"), QStringLiteral("05"), QStringLiteral("06")};

std::array<GradeEntry, 6> subjectPeriods(const CardClass& cls, const PupilSeat& seat, const CardSubject& subject) {
  std::array<GradeEntry, 6> periods;
  for (int i = 0; i < 6; ++i) periods[i] = cls.entry(seat, subject.code, kFinalPeriods[i]);
  return periods;
}

FinalSubjectGrades subjectGrades(const std::array<GradeEntry, 6>& periods) {
  FinalSubjectGrades grades;
  for (int i = 0; i < 6; ++i) {
    const GradeEntry& e = periods[i];
    // A stored row gives its grade and recovery; an exemption is passed on its own, so one period
    // may have both.
    if (e.stored) grades.take(kFinalPeriods[i], e.grade, e.recovery);
    if (e.exempt) grades.exempt(kFinalPeriods[i]);
  }
  return grades;
}

}  // namespace

const CardClass* CardClasses::find(const QString& serie, const QString& turma, QString* error) {
  const ClassKey key = scope_.classKey(serie, turma);
  const QString id = key.serie + QLatin1Char('|') + key.turma;
  // A hit returns the pointer kept earlier without any read.
  if (auto it = classes_.constFind(id); it != classes_.constEnd()) return it->get();
  auto cls = std::make_shared<CardClass>();
  cls->key = key;
  // On any failure nothing is cached: the partly filled class is dropped with its shared_ptr, and
  // the next find reads it from the start.
  if (!readCardSubjects(scope_, key, order_, &cls->subjects, error)) return nullptr;
  // Empty subject and period in the selection load every subject and period of the class.
  if (!loadClassGrades(scope_, {key, QString(), QString()}, &cls->grades, error)) return nullptr;
  if (!readTypedResults(scope_, key, &cls->typedResults, error)) return nullptr;
  // The shared_ptr keeps each CardClass at a fixed address while the hash grows, so pointers
  // already handed out stay valid until forget.
  classes_.insert(id, cls);
  return cls.get();
}

void CardClasses::forget(const QString& serie, const QString& turma) {
  const ClassKey key = scope_.classKey(serie, turma);
  classes_.remove(key.serie + QLatin1Char('|') + key.turma);
}

// Seats are looked up with roll and rgm, so at a shared roll a row naming another pupil is not
// counted. For example, grades 6.0 and 7.5 plus an exempt seat with 9.0 give 13.5 / 2 = 6.75.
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
  // The grade rule's result is always computed; a typed result, when found, then overrides it.
  const FinalSubjectResult byGrades = finalSubjectResult(subjectGrades(subjectPeriods(cls, seat, subject)),
                                                         SubjectFlags::of(subject.gradeKind, subject.fails));
  const CardClass::TypedResult* typed = typedResult(cls, seat, subject.code);
  return typed ? withTypedResult(byGrades, typed->grade, typed->letter) : byGrades;
}

const CardClass::TypedResult* typedResult(const CardClass& cls, const PupilSeat& seat, const QString& subject) {
  // A typed result names a roll number, not a pupil: at a number two
  // enrolments share it is neither's.
  if (cls.typedResults.isEmpty() || cls.grades.shared(seat.chamada)) return nullptr;
  // Same key as readTypedResults builds: normalized roll, '|', then subject code.
  const auto typed = cls.typedResults.constFind(uxa::core::Seat::normalRoll(seat.chamada) + QLatin1Char('|') + subject);
  return typed == cls.typedResults.constEnd() ? nullptr : &*typed;
}

SubjectFinal subjectFinal(const std::array<GradeEntry, 6>& periods, const CardSubject& subject,
                          const CardClass::TypedResult* typed) {
  SubjectFinal out;
  const FinalSubjectGrades grades = subjectGrades(periods);
  const FinalSubjectResult byGrades = finalSubjectResult(grades, SubjectFlags::of(subject.gradeKind, subject.fails));
  // complete is recorded from the grade rule even when a typed result later stands for the mean.
  out.complete = byGrades.complete();
  // The annual mean is stage 4 of mediaFinal over the counted grades and both recovery grades. It
  // needs both complete() and hasRows.
  if (out.complete && byGrades.hasRows) out.annual = uxa::core::mediaFinal(grades.counted(), grades.r1(), grades.r2(), 4);
  // What the school typed comes first; the grades' mean only when complete.
  const FinalSubjectResult result = typed ? withTypedResult(byGrades, typed->grade, typed->letter) : byGrades;
  // Without a complete result, has stays false and mean and letter stay empty, so printed() gives
  // "-". complete and annual still hold what the grades gave.
  if (!result.complete()) return out;
  out.has = true;
  out.typed = result.typed;
  out.mean = result.mean;
  out.letter = result.letter;
  return out;
}

SubjectFinal subjectFinal(const CardClass& cls, const PupilSeat& seat, const CardSubject& subject) {
  // Gathers the six entries and the typed result, then defers to the overload above.
  return subjectFinal(subjectPeriods(cls, seat, subject), subject, typedResult(cls, seat, subject.code));
}

bool retainedInYear(const CardClass& cls, const PupilSeat& seat) {
  // Only a subject with its final result retains: a mean worked out of some
  // of the bimesters decides nothing.
  return std::any_of(cls.subjects.cbegin(), cls.subjects.cend(), [&](const CardSubject& subject) {
    const FinalSubjectResult result = finalResult(cls, seat, subject);
    return result.complete() && result.retained();
  });
}

YearOutcome yearOutcome(const CardClass& cls, const PupilSeat& seat, bool left, bool council) {
  QList<FinalSubjectResult> results;
  // One result per grid subject, in grid order, handed to the list overload of finalposition.
  for (const CardSubject& subject : cls.subjects) results << finalResult(cls, seat, subject);
  return uxa::academic::yearOutcome(results, left, council);
}

YearFacts yearFacts(const CardClass& cls, const PupilSeat& seat, bool left, bool council) {
  QList<JudgedSubject> subjects;
  bool anyRow = false;
  for (const CardSubject& subject : cls.subjects) {
    for (const char* period : {"01", "02", "03", "04", "05", "06"})
      anyRow = anyRow || cls.entry(seat, subject.code, QLatin1String(period)).stored;
    // An unregistered subject is named by its code.
    subjects.append({subject.name.isEmpty() ? subject.code : subject.name,
                     SubjectFlags::of(subject.gradeKind, subject.fails).takesGrades, finalResult(cls, seat, subject)});
  }
  return subjectFacts(subjects, anyRow, left, council);
}

QStringList YearConclusions::columns() {
  // The first two match readClass's select list; a paper selecting these can print them beside the
  // conclusion.
  return {QStringLiteral("H.HISCONSELHO"), QStringLiteral("H.HISTRAN"), yearRunRecordColumn()};
}

bool YearConclusions::readYear(QString* error) {
  // Read once per object. On a failure yearRead_ stays false, so the next pupil retries.
  if (yearRead_) return true;
  if (!yearFlag(scope_, QStringLiteral("closed"), finalPositionDone, &closed_, error)) return false;
  yearRead_ = true;
  return true;
}

bool YearConclusions::readClass(const CardClass& cls, QString* error) {
  // Same série|turma id as CardClasses keys its classes.
  const QString id = cls.key.serie + QLatin1Char('|') + cls.key.turma;
  if (classesRead_.contains(id)) return true;
  // A code no class can have holds no enrolment.
  if (!uxa::core::codesFit(cls.key)) return true;
  // The class's enrolments with their transcript years, one read through
  // the enrolments' class index and the transcript years' key.
  if (!db::forEachRow(
          scope_.db(),
          QStringLiteral("SELECT H.HISNUMMAT, H.HISNUMSER, H.HISCONSELHO, H.HISTRAN, H.HISTIPRES, O.OUTSITALU "
                         "FROM UXADHIS H LEFT JOIN UXADOUT O ON O.OUTNUMUNI = H.HISNUMUNI AND O.OUTNUMMAT = "
                         "H.HISNUMMAT AND O.OUTANOLET = H.HISANOLET AND O.OUTNUMSER = H.HISNUMSER "
                         "WHERE H.HISNUMUNI = ? AND H.HISANOLET = ? AND H.HISNUMSER = ? AND ") +
              // An enrolment without a turma is the class without one.
              (cls.key.turma.trimmed().isEmpty() ? QStringLiteral("(H.HISTIPTUR IS NULL OR H.HISTIPTUR = '')")
                                                 : QStringLiteral("H.HISTIPTUR = ?")),
          cls.key.turma.trimmed().isEmpty() ? QVariantList{cls.key.unit, cls.key.year, cls.key.serie}
                                            : QVariantList{cls.key.unit, cls.key.year, cls.key.serie, cls.key.turma},
          [&](const db::RowReader& r) {
            // Keyed by student number and série, the key conclusionOf builds from the pupil. The
            // situation comes from the joined transcript year, and council is true only for a
            // trimmed "S".
            enrolments_.insert(r.text(0) + QLatin1Char('|') + r.text(1),
                               {r.text(5), r.text(2).trimmed() == QLatin1String("S"), r.value(3).toDate(), r.text(4)});
          },
          error))
    return false;
  // A class is marked only after a successful read, so a failed one is read again on the next
  // pupil.
  classesRead_.insert(id);
  return true;
}

bool YearConclusions::conclusionOf(const uxa::roster::RosterPupil& pupil, YearConclusion* conclusion,
                                   QString* error) {
  // The class is read on first use. A null result carries its error out.
  const CardClass* cls = classes_.find(pupil.serie, pupil.turma, error);
  if (!cls) return false;
  return conclusionOf(pupil, *cls, conclusion, error);
}

bool YearConclusions::conclusionOf(const uxa::roster::RosterPupil& pupil, const CardClass& cls,
                                   YearConclusion* conclusion, QString* error) {
  // The year flag and the class's enrolments must both be read before the pupil can be decided.
  if (!readYear(error) || !readClass(cls, error)) return false;
  const QString key = pupil.rgm + QLatin1Char('|') + pupil.serie;
  // A pupil with no enrolment row gets a default Enrolment: no situation, no council approval, a
  // null transfer date and no record.
  const Enrolment enrolment = enrolments_.value(key);
  // leftInYear decides from the pupil's enrolment type, the transfer date and the scope's year.
  // The seat pairs roll with rgm, so rows of another pupil at a shared roll are ignored.
  YearFacts f = yearFacts(cls, {pupil.chamada, pupil.rgm}, leftInYear(pupil.tipo, enrolment.transfer, scope_.year),
                          enrolment.council);
  f.stored = enrolment.situation;
  const QString ran = yearRunSituation(enrolment.record);
  // storedByRun holds only when the run's record names a situation and it equals the stored one,
  // which is trimmed before comparing.
  f.storedByRun = !ran.isEmpty() && ran == f.stored.trimmed();
  f.closed = closed_;
  // Only a série without grades asks whether the school's year has ended:
  // read once, when first needed (once for a whole reading run).
  if (!closed_ && !f.takesGrades) {
    if (!schoolYearRead_) {
      if (!yearFlag(scope_, QStringLiteral("schoolYearOver"), schoolYearOver, &schoolYearOver_, error)) return false;
      schoolYearRead_ = true;
    }
    f.schoolYearOver = schoolYearOver_;
  }
  *conclusion = yearConclusion(f);
  return true;
}

// Keeps grid order: the first slotCount subjects print, and every later one is named in leftOut. A
// slotCount of zero or less prints none.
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

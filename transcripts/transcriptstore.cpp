/*
 * Reads a pupil's whole transcript and writes the entry made one school year at a time.
 * TranscriptReader prepares six queries, each keyed by unit and RGM, and read() fills the lists of
 * a Transcript; the Transcript lookups scan those lists in their stored order and return the first
 * match. An entry goes through normalised and checkHeader, then checkYearBoxes, and then either
 * confirmYear (create, rename or remove the year row) or saveYearGrades (typed boxes and grade
 * rows in one transaction). Boxes and cells left as the panel read them keep their stored values.
 * saveRemark inserts or updates one level's remark, and an audit line follows a write.
 */
#include "transcripts/transcriptstore.h"

#include <QDateTime>

#include "core/codelengths.h"
#include "core/courses.h"
#include "core/fieldmessages.h"
#include "core/grades.h"
#include "core/school/unit.h"
#include "platform/db/sql.h"
#include "platform/db/transaction.h"
#include "transcripts/rgm.h"
#include "transcripts/transcriptrules.h"
#include "transcripts/transcriptwrites.h"

namespace uxa::transcripts {

using uxa::db::RowReader;


// Blanks around the stored school name are ignored, so a padded mark still counts as this school.
bool isOwnSchoolMark(const QString& school) { return school.trimmed() == ownSchoolMark(); }

Decimal passMark(const QString& year) { return uxa::core::notaDeAprovacao(year); }

// The série's course picks the remark level "1", "2" or "3"; an unknown série or another course
// gives an empty level, which matches no remark.
QString remarkLevel(const QString& serie) {
  const uxa::core::SerieRow* row = uxa::core::serieRow(serie.trimmed().toUpper());
  if (!row) return QString();
  switch (row->course) {
    case uxa::core::Course::Fundamental: return QStringLiteral("1");
    case uxa::core::Course::Medio: return QStringLiteral("2");
    case uxa::core::Course::Normal: return QStringLiteral("3");
    default: return QString();
  }
}

// kNoWorkload becomes the NoWorkload kind, and any other nonzero value is hours. A 0 keeps the
// default kind, which storedValue gives back as 0, so hours(0) and hours(40) differ only in that
// hours(40) stores 40.
Workload Workload::hours(int hours) {
  Workload w;
  if (hours == kNoWorkload) {
    w.kind_ = Kind::NoWorkload;
  } else if (hours != 0) {
    w.kind_ = Kind::Hours;
    w.hours_ = hours;
  }
  return w;
}

// A null column or one that is no integer gives the default Workload, the same as a stored 0.
Workload Workload::fromColumn(const QVariant& column) {
  if (!column.isValid() || column.isNull()) return {};
  bool ok = false;
  const int n = column.toInt(&ok);
  return ok ? hours(n) : Workload();
}

int Workload::storedValue() const {
  switch (kind_) {
    case Kind::NoWorkload: return kNoWorkload;
    case Kind::Hours: return hours_;
    default: return 0;
  }
}

// --- the transcript of a pupil ---------------------------------------------

const TranscriptYear* Transcript::yearRow(const QString& year, const QString& serie) const {
  // The first match in list order; the reader fills years ordered by year and série.
  for (const TranscriptYear& y : years)
    if (y.year == year && y.serie == serie) return &y;
  return nullptr;
}

const TranscriptYear* Transcript::firstYearRow(const QString& year) const {
  for (const TranscriptYear& y : years)
    if (y.year == year) return &y;
  return nullptr;
}

QString Transcript::enrolledSerie(const QString& year) const {
  for (const Enrolment& e : enrolments)
    if (e.year == year) return e.serie;
  return QString();
}

// A year counts as spent here when it has an enrolment row or a year row carrying the own-school
// mark.
bool Transcript::spentHere(const QString& year) const {
  for (const Enrolment& e : enrolments)
    if (e.year == year) return true;
  for (const TranscriptYear& y : years)
    if (y.year == year && y.ownSchool()) return true;
  return false;
}

QList<TranscriptGrade> Transcript::gradesOf(const QString& year, const QString& serie) const {
  QList<TranscriptGrade> out;
  for (const TranscriptGrade& g : grades)
    if (g.year == year && g.serie == serie) out.append(g);
  return out;
}

const TranscriptGrade* Transcript::grade(const QString& year, const QString& serie, const QString& subject) const {
  for (const TranscriptGrade& g : grades)
    if (g.year == year && g.serie == serie && g.subject == subject) return &g;
  return nullptr;
}

QString Transcript::remark(const QString& level) const {
  for (const Remark& r : remarks)
    if (r.level == level) return r.text;
  return QString();
}

std::optional<int> Transcript::annualWorkload(const QString& year, const QString& serie,
                                              const QString& subject) const {
  // An empty optional means either that no row exists or that the row's hours column was null.
  for (const AnnualWorkload& w : annualWorkloads)
    if (w.year == year && w.serie == serie && w.subject == subject) return w.hours;
  return std::nullopt;
}

namespace {

// A text blob as the driver returns it (bytes in the connection's UTF-8).
QString memoText(const QVariant& v) {
  // A blob arriving as bytes is decoded as UTF-8; any other type is taken as text directly.
  if (v.isNull()) return QString();
  if (v.metaType().id() == QMetaType::QByteArray) return QString::fromUtf8(v.toByteArray());
  return v.toString();
}

// Null or text that is no integer gives nothing, so a stored 0 stays distinct from a missing
// value.
std::optional<int> optionalInt(const QVariant& v) {
  if (v.isNull()) return std::nullopt;
  bool ok = false;
  const int n = v.toInt(&ok);
  return ok ? std::optional<int>(n) : std::nullopt;
}

}  // namespace

// Every statement binds the same two values, unit then RGM. The workload query uses the RGM only
// inside EXISTS, so it reads the unit's annual workloads only for the year and série pairs the
// pupil has year rows for.
TranscriptReader::TranscriptReader(const Scope& scope)
    : unit_(scope.unit),
      pupil_(scope.db(), QStringLiteral("SELECT ALUNOMALU FROM UXADALU WHERE ALUNUMUNI = ? AND ALUNUMMAT = ?")),
      enrolments_(scope.db(), QStringLiteral("SELECT HISANOLET, HISNUMSER FROM UXADHIS WHERE HISNUMUNI = ? AND "
                                             "HISNUMMAT = ? ORDER BY HISANOLET")),
      years_(scope.db(),
             QStringLiteral("SELECT OUTANOLET, OUTNUMSER, OUTNOMESC, OUTCIDESC, OUTESTESC, OUTOBSESC, OUTSITALU, "
                            "OUTTOTCHO FROM UXADOUT WHERE OUTNUMUNI = ? AND OUTNUMMAT = ? "
                            "ORDER BY OUTANOLET, OUTNUMSER")),
      grades_(scope.db(),
              QStringLiteral("SELECT NOTANOLET, NOTNUMSER, NOTCODMAT, NOTAVANOT, NOTLETNOT, NOTCARHOR FROM UXADNOT "
                             "WHERE NOTNUMUNI = ? AND NOTNUMMAT = ? ORDER BY NOTCODMAT, NOTANOLET, NOTNUMSER")),
      remarks_(scope.db(), QStringLiteral("SELECT OBH2CODGRA, OBH2OBS FROM UXADOBH2 WHERE OBH2NUMUNI = ? AND "
                                          "OBH2NUMMAT = ? ORDER BY OBH2CODGRA")),
      workloads_(scope.db(),
                 QStringLiteral("SELECT C.CHOANOLET, C.CHONUMSER, C.CHOCODMAT, C.CHOCARHOR FROM UXADCHO C "
                                "WHERE C.CHONUMUNI = ? AND EXISTS (SELECT 1 FROM UXADOUT O WHERE O.OUTNUMUNI = "
                                "C.CHONUMUNI AND O.OUTNUMMAT = ? AND O.OUTANOLET = C.CHOANOLET AND O.OUTNUMSER = "
                                "C.CHONUMSER) ORDER BY C.CHOANOLET, C.CHONUMSER, C.CHOCODMAT")) {}

bool TranscriptReader::read(const QString& typedRgm, Transcript* out, QString* error) {
  Transcript t;
  t.rgm = formataRgm(typedRgm);
  // An RGM too long for its code length cannot belong to a pupil. read returns true with an empty,
  // unregistered transcript and runs no query.
  if (!uxa::core::codesFit({{uxa::core::CodeKind::Rgm, t.rgm}})) {  // a longer number is no pupil's
    *out = t;
    return true;
  }
  const QVariantList key{unit_, t.rgm};
  // With no pupil row, registered stays false, yet the other queries still run.
  bool ok = pupil_.forEachRow(
      key,
      [&](const RowReader& r) {
        t.registered = true;
        t.name = r.text(0);
      },
      error);
  // Chaining with ok && stops at the first failing query, which leaves its text in error.
  ok = ok && enrolments_.forEachRow(key, [&](const RowReader& r) { t.enrolments.append({r.text(0), r.text(1)}); },
                                    error);
  ok = ok && years_.forEachRow(
                 key,
                 [&](const RowReader& r) {
                   t.years.append({r.text(0), r.text(1), r.text(2), r.text(3), r.text(4), r.text(5), r.text(6),
                                   optionalInt(r.value(7))});
                 },
                 error);
  ok = ok && grades_.forEachRow(
                 key,
                 [&](const RowReader& r) {
                   TranscriptGrade g;
                   g.year = r.text(0);
                   g.serie = r.text(1);
                   g.subject = r.text(2);
                   const QVariant value = r.value(3);
                   g.grade = GradeValue::fromColumn(value);
                   // storedGrade keeps the raw column value for transcriptGradeText, alongside the
                   // GradeValue made from the same column.
                   if (!value.isNull()) g.storedGrade = Decimal::fromDouble(value.toDouble());
                   g.concept = r.text(4);
                   g.workload = Workload::fromColumn(r.value(5));
                   // storedWorkload keeps the raw number, 9999 and 0 included; workload folds
                   // those into its kinds.
                   g.storedWorkload = optionalInt(r.value(5));
                   t.grades.append(g);
                 },
                 error);
  ok = ok && remarks_.forEachRow(
                 key, [&](const RowReader& r) { t.remarks.append({r.text(0), memoText(r.value(1))}); }, error);
  ok = ok && workloads_.forEachRow(
                 key,
                 [&](const RowReader& r) {
                   t.annualWorkloads.append({r.text(0), r.text(1), r.text(2), optionalInt(r.value(3))});
                 },
                 error);
  // On failure out is left as it was.
  if (!ok) return false;
  *out = t;
  return true;
}

bool readTranscript(const Scope& scope, const QString& rgm, Transcript* out, QString* error) {
  return TranscriptReader(scope).read(rgm, out, error);
}

QString Subject::label() const { return name + QStringLiteral(" - ") + type; }

bool readSubjects(const Scope& scope, QList<Subject>* out, bool byType, QString* error) {
  QList<Subject> subjects;
  // byType sorts by type first, then by code within each type.
  const QString order = byType ? QStringLiteral("MATTIPMAT, MATCODMAT") : QStringLiteral("MATCODMAT");
  if (!db::forEachRow(scope.db(),
                      QStringLiteral("SELECT MATCODMAT, MATDESMAT, MATTIPMAT, MATGRAMAT FROM UXADMAT WHERE MATNUMUNI = ? "
                                     "ORDER BY ") + order,
                      {scope.unit},
                      [&](const RowReader& r) {
                        // MATGRAMAT is read by column name, not by position.
                        subjects.append({r.text(0), r.text(1), r.text(2), int(r.integer(QStringLiteral("MATGRAMAT")))});
                      },
                      error))
    return false;
  *out = subjects;
  return true;
}

bool readSchoolPlace(const Scope& scope, SchoolPlace* out, QString* error) {
  uxa::core::SchoolUnit unit;
  if (!uxa::core::readSchoolUnit(scope, &unit, error)) return false;
  *out = {unit.name, unit.city, unit.state};
  return true;
}

// --- messages ----------------------------------------------------------------

QString saveFailedMessage() { return QStringLiteral("Erro ao tentar gravar registro, tente mais tarde."); }

QString savedMessage() { return QStringLiteral("DADOS GRAVADOS!"); }

QString yearHasGradesMessage() {
  return QStringLiteral("Aluno possue nota nesse ano") + QLatin1Char('\r') +
         QStringLiteral("e a escola não pode ser apagado");
}

QString unknownStudentMessage() { return QStringLiteral("CODIGO NÃO EXISTE"); }

QString yearRowMissingMessage(const QString& year, const QString& serie) {
  return QStringLiteral("O ano %1 da série %2 não está no histórico do aluno: busque o ano novamente.")
      .arg(year, serie);
}

QString transcriptGradeText(const TranscriptGrade& grade) {
  // A stored grade that is absent, zero or negative prints the concept. Any other value prints
  // with one decimal, so a stored 7 prints as 7,0 with the decimal comma.
  if (!grade.storedGrade || grade.storedGrade->isZero() || grade.storedGrade->isNegative()) return grade.concept;
  return uxa::core::formatNumber(*grade.storedGrade, u"#0.0");
}

// --- the entry by school year ------------------------------------------------

bool typedSince(const QString& text, const ReadText& read) { return !read || text.trimmed() != read->trimmed(); }

// A concept of "-1" marks the row for removal and is accepted without reading the grade or the
// workload. Otherwise the first refusal among grade, workload and concept, in that order, is
// reported.
bool readGradeEntry(const QString& grade, const QString& concept, const QString& workload, GradeEntry* out,
                    QString* message) {
  const QString place = gridRowPlace(out->row);
  out->concept = concept;
  if (concept.trimmed() == QLatin1String("-1")) return true;
  const TypedNumber typedGrade = readGradeText(grade, place, false);
  const TypedNumber typedWorkload = readWorkloadText(workload, place);
  for (const QString& m : {typedGrade.message, typedWorkload.message, checkConceptText(concept, place)}) {
    if (m.isEmpty()) continue;
    *message = m;
    return false;
  }
  out->grade = typedGrade.value ? GradeValue::stored(*typedGrade.value) : GradeValue();
  // whole() loses nothing here, since readWorkloadText accepts only whole hours.
  out->workload = typedWorkload.value ? std::optional<int>(typedWorkload.whole()) : std::nullopt;
  return true;
}

namespace {

// The earliest year the header accepts.
constexpr int kFirstEntryYear = 1901;

// Trims every box and upper-cases série and situation, so "a" is stored as "A"; the read* texts
// stay as they were.
YearEntry normalised(const YearEntry& typed) {
  YearEntry in = typed;
  in.rgm = formataRgm(typed.rgm);
  in.year = typed.year.trimmed();
  in.serie = typed.serie.trimmed().toUpper();
  in.situation = typed.situation.trimmed().toUpper();
  in.school = typed.school.trimmed();
  in.city = typed.city.trimmed();
  in.state = typed.state.trimmed();
  in.remark = typed.remark.trimmed();
  return in;
}

// The header's refusal, or a failure to read the register.
TranscriptSaveResult checkHeader(const Scope& scope, const QString& rgm, const QString& year, const QString& serie,
                                 int firstYear) {
  // checkPupil gives a result only when it refuses the RGM or cannot read the register.
  if (auto r = checkPupil(scope, rgm, QStringLiteral("RGM"))) return *r;
  if (const QString m = checkYearText(year, firstYear); !m.isEmpty()) return refusedResult(m);
  if (const QString m = checkSerieText(serie); !m.isEmpty()) return refusedResult(m);
  return savedResult();
}

// A box of the year panel below the header: its caption, its text, what it
// showed when the panel read the year row, and its column of the year row.
struct YearBox {
  QString caption;
  // Also selects the check: a nonzero length is a text box, and 0 is the situation.
  int maxLength;  // 0: the situation, checked as one
  QString text;
  ReadText read;
  // A pointer to member lets yearValues and withTypedBoxes write each box into its field with one
  // loop.
  QString YearRowValues::*column;
};

QList<YearBox> yearBoxes(const YearEntry& in) {
  return {{QStringLiteral("Escola"), 45, in.school, in.readSchool, &YearRowValues::school},
          {QStringLiteral("Cidade"), 25, in.city, in.readCity, &YearRowValues::city},
          {QStringLiteral("Estado"), 2, in.state, in.readState, &YearRowValues::state},
          {QStringLiteral("OBS."), 30, in.remark, in.readRemark, &YearRowValues::remark},
          {QStringLiteral("Situação"), 0, in.situation, in.readSituation, &YearRowValues::situation}};
}

// The boxes typed since the panel read the year row; what it showed of the
// others is not checked, since it is not written.
QString checkYearBoxes(const YearEntry& in) {
  for (const YearBox& box : yearBoxes(in)) {
    // typedSince is true when the panel read nothing (a new row) or the trimmed text differs from
    // what it read.
    if (!typedSince(box.text, box.read)) continue;
    const QString m = box.maxLength ? checkTextBox(box.text, box.caption, box.maxLength)
                                    : checkSituationText(box.text, box.caption);
    if (!m.isEmpty()) return m;
  }
  return QString();
}

// The school name stored for the panel's school box.
QString storedSchool(const YearEntry& in) { return in.ownSchool ? ownSchoolMark() : in.school; }

// The year row with every box of the panel (a new row).
YearRowValues yearValues(const YearEntry& in) {
  YearRowValues v;
  v.year = in.year;
  v.serie = in.serie;
  // The loop writes the typed school text too; the next line replaces it with the stored school
  // name.
  for (const YearBox& box : yearBoxes(in)) v.*box.column = box.text;
  v.school = storedSchool(in);
  return v;
}

// The stored year row with the boxes typed since the panel read it.
YearRowValues withTypedBoxes(const YearEntry& in, YearRowValues row) {
  for (const YearBox& box : yearBoxes(in))
    if (typedSince(box.text, box.read)) row.*box.column = box.column == &YearRowValues::school ? storedSchool(in) : box.text;
  return row;
}

// A grade row of the grid with something typed since the grid read it.
struct GradeWrite {
  QString code;
  bool remove = false;
  GradeValues typed;  // the row's values as the grid shows them now
  bool gradeTyped = true;
  bool conceptTyped = true;
  bool workloadTyped = true;

  // The values to store over `stored` (null: none is stored): the typed
  // cells over the stored row.
  GradeValues over(const GradeValues* stored) const {
    // With no stored row, all typed values are used; otherwise only the typed cells replace the
    // stored ones. For example, stored grade 6 and concept "B", with only concept "A" typed, gives
    // grade 6 and concept "A".
    GradeValues v = stored ? *stored : typed;
    if (gradeTyped) v.grade = typed.grade;
    if (conceptTyped) v.concept = typed.concept;
    if (workloadTyped) v.workload = typed.workload;
    return v;
  }
};

// The grid's rows with something typed; the message refusing the first bad
// one otherwise.
QString gradeWrites(const QList<GradeEntry>& rows, QList<GradeWrite>* out) {
  for (const GradeEntry& row : rows) {
    const QString place = gridRowPlace(row.row);
    const auto code = uxa::core::parseInteger(row.code);
    // Rows with no code, or a code below 1, are skipped without a message (empty grid rows); a
    // code above 999 is refused.
    if (!code || *code < 1) continue;
    if (*code > 999) return uxa::core::invalidChoiceMessage(QStringLiteral("Cod.Discipl."), row.code.trimmed());
    GradeWrite w;
    // The code is padded to three digits, so 12 becomes "012".
    w.code = uxa::core::formatNumber(*code, u"000");
    w.gradeTyped = row.gradeTyped;
    w.conceptTyped = row.conceptTyped;
    w.workloadTyped = row.workloadTyped;
    // A row with no cell typed since the grid read it is not written.
    if (!w.gradeTyped && !w.conceptTyped && !w.workloadTyped) continue;
    // "-1" in a typed concept removes the stored row, with no check of the other cells.
    if (w.conceptTyped && row.concept.trimmed() == QLatin1String("-1")) {
      w.remove = true;
      out->append(w);
      continue;
    }
    for (const QString& m : {checkGradeValue(row.grade, place), checkWorkloadHours(row.workload, place),
                             checkConceptText(row.concept, place)})
      if (!m.isEmpty()) return m;
    // A blank grade is stored as a default Decimal and a blank workload as 0. A concept longer
    // than four characters only through blanks around it is trimmed, since checkConceptText
    // accepted its trimmed length.
    w.typed = {row.grade.storedValue().value_or(Decimal()), row.concept.size() > 4 ? row.concept.trimmed() : row.concept,
               row.workload.value_or(0)};
    out->append(w);
  }
  return QString();
}

}  // namespace

// Normalises the same way confirmYear does, so the header message a screen shows matches the one
// the save gives.
QString checkYearHeader(const Scope& scope, const QString& rgm, const QString& year, const QString& serie) {
  const TranscriptSaveResult r =
      checkHeader(scope, formataRgm(rgm), year.trimmed(), serie.trimmed().toUpper(), kFirstEntryYear);
  return r.ok() ? QString() : r.message;
}

TranscriptSaveResult confirmYear(const Scope& scope, const YearEntry& typed) {
  const YearEntry in = normalised(typed);
  if (TranscriptSaveResult r = checkHeader(scope, in.rgm, in.year, in.serie, kFirstEntryYear); !r.ok()) return r;
  // A situation of "*" asks for the year row's removal, and the boxes are then not checked.
  const bool remove = in.situation == QLatin1String("*");
  if (!remove)
    if (const QString m = checkYearBoxes(in); !m.isEmpty()) return refusedResult(m);

  const YearRowKey key{scope.unit, in.rgm, in.year, in.serie};
  const YearRowValues values = yearValues(in);
  QSqlDatabase db = scope.db();
  bool hasGrades = false;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        hasGrades = false;
        bool exists = false;
        if (!yearRowExists(db, key, &exists, err)) return false;
        // The row is removed only when it has no grades; hasGrades carries that refusal out of the
        // transaction.
        if (remove) return removeYearWithoutGrades(db, key, &hasGrades, err);
        // An existing row takes only its school name now; the other boxes are
        // written with the grades.
        if (exists) return !typedSince(in.school, in.readSchool) || updateYearSchool(db, key, values.school, err);
        // A new row is written with every box, and typedSituation is called only when a situation
        // was given.
        return insertYearRow(db, key, values, std::nullopt, err) &&
               (values.situation.isEmpty() || typedSituation(db, key, err));
      },
      &error);
  if (!ok) return failedResult(error);
  // The refusal for grades is reported after the transaction because nothing was removed.
  if (remove && hasGrades) return refusedResult(yearHasGradesMessage());
  return savedResult(remove ? TranscriptSaveResult::Outcome::Deleted : TranscriptSaveResult::Outcome::Saved);
}

TranscriptSaveResult saveYearGrades(const Scope& scope, const YearEntry& typed, const QList<GradeEntry>& rows) {
  const YearEntry in = normalised(typed);
  if (TranscriptSaveResult r = checkHeader(scope, in.rgm, in.year, in.serie, kFirstEntryYear); !r.ok()) return r;
  // "*" deletes a year only when it is confirmed; it is never stored.
  if (in.situation == QLatin1String("*"))
    return refusedResult(uxa::core::invalidChoiceMessage(QStringLiteral("Situação"), in.situation));
  if (const QString m = checkYearBoxes(in); !m.isEmpty()) return refusedResult(m);

  QList<GradeWrite> writes;
  if (const QString m = gradeWrites(rows, &writes); !m.isEmpty()) return refusedResult(m);

  const YearRowKey key{scope.unit, in.rgm, in.year, in.serie};
  QSqlDatabase db = scope.db();
  bool missing = false;
  bool written = false;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        YearRowValues stored;
        bool exists = false;
        // The year row is read inside the transaction, so the boxes are applied over what is
        // stored at that moment.
        if (!readYearRow(db, key, &stored, &exists, err)) return false;
        missing = !exists;
        // A missing year row ends the body without writing anything; it is refused after the
        // transaction with yearRowMissingMessage.
        if (missing) return true;
        const YearRowValues row = withTypedBoxes(in, stored);
        // written tracks whether anything changed, and only then is an audit line written.
        written = !(row == stored);
        if (written && !updateYearRow(db, key, key, row, std::nullopt, err)) return false;
        // A situation typed is the school's decision, whatever the final
        // position wrote before.
        if ((row.situation != stored.situation || typedSince(in.situation, in.readSituation)) &&
            !typedSituation(db, key, err))
          return false;
        StoredGrades storedGrades;
        // All of the pupil's stored grades are read once and looked up by gradeRowId for each
        // written row.
        if (!readStoredGrades(db, scope.unit, in.rgm, &storedGrades, err)) return false;
        GradeWriter writer(db);
        for (const GradeWrite& w : writes) {
          const auto found = storedGrades.constFind(gradeRowId(in.year, in.serie, w.code));
          const GradeValues* storedGrade = found == storedGrades.constEnd() ? nullptr : &*found;
          const GradeKey g{scope.unit, in.rgm, in.year, in.serie, w.code};
          // A removal with no stored row, or a write equal to what is stored, is left to the
          // writer to decide.
          if (!(w.remove ? writer.removeStored(g, storedGrade, err)
                         : writer.writeChanged(g, storedGrade, w.over(storedGrade), err)))
            return false;
        }
        written = written || writer.written() > 0;
        // The result of the writer's done call becomes the body's result, so a failure there rolls
        // everything back.
        return writer.done(err);
      },
      &error);
  if (!ok) return failedResult(error);
  if (missing) return refusedResult(yearRowMissingMessage(in.year, in.serie));
  // The audit line is written only when a year box or a grade actually changed.
  if (written)
    scope.auditLine(scope.user + QStringLiteral(" AL ") + uxa::core::formatDateTime(QDateTime::currentDateTime()) +
                    QStringLiteral(" outas escolas") + QStringLiteral(" rgm:") + in.rgm + QStringLiteral(" SERIE:") +
                    in.serie + QStringLiteral(" ano:") + in.year);
  return savedResult();
}

TranscriptSaveResult saveRemark(const Scope& scope, const QString& typedRgm, const QString& level,
                                const QString& text, bool auditLine) {
  const QString rgm = formataRgm(typedRgm);
  // A level longer than one character is refused; an empty level passes this check.
  if (level.size() > 1) return refusedResult(uxa::core::invalidChoiceMessage(QStringLiteral("Grau"), level));
  // A maxLength of 0 sets no length limit, and line breaks are allowed.
  if (const QString m = checkTextBox(text, QStringLiteral("Observações"), 0, true); !m.isEmpty()) return refusedResult(m);
  if (auto r = checkPupil(scope, rgm, QStringLiteral("RGM"))) return *r;

  QSqlDatabase db = scope.db();
  bool existed = false;
  QString error;
  const bool ok = db::runInTransaction(
      db,
      [&](QString* err) {
        existed = false;
        // The count of remark rows for unit, RGM and level decides between update and insert.
        const QVariant n = db::scalar(db,
                                      QStringLiteral("SELECT COUNT(*) FROM UXADOBH2 WHERE OBH2NUMUNI = ? AND "
                                                     "OBH2NUMMAT = ? AND OBH2CODGRA = ?"),
                                      {scope.unit, rgm, level}, err);
        // An invalid value means the count query failed, and err holds why.
        if (!n.isValid()) return false;
        existed = n.toInt() > 0;
        if (existed)
          return db::execute(db,
                             QStringLiteral("UPDATE UXADOBH2 SET OBH2OBS = ? WHERE OBH2NUMUNI = ? AND OBH2NUMMAT = ? "
                                            "AND OBH2CODGRA = ?"),
                             {text, scope.unit, rgm, level}, err);
        return db::execute(db,
                           QStringLiteral("INSERT INTO UXADOBH2 (OBH2NUMUNI, OBH2NUMMAT, OBH2CODGRA, OBH2OBS) "
                                          "VALUES (?, ?, ?, ?)"),
                           {scope.unit, rgm, level, text}, err);
      },
      &error);
  if (!ok) return failedResult(error);
  // The audit line tags an update " AL " and an insert " IN ".
  if (auditLine)
    scope.auditLine(scope.user + (existed ? QStringLiteral(" AL ") : QStringLiteral(" IN ")) +
                    uxa::core::formatDateTime(QDateTime::currentDateTime()) + QStringLiteral(" OBS his.") +
                    QStringLiteral(" rgm:") + rgm);
  return savedResult();
}

}  // namespace uxa::transcripts

/*
 * Builds grades, class keys and seats from database columns or typed text and turns them back into
 * column values or printed text. A GradeValue keeps only its kind and an exact Decimal; values at
 * or below zero become no grade on entry, and any stored value in the real-zero band reads back as
 * the real zero. ClassKey and Seat normalise their parts when built, so two keys typed differently
 * compare equal. The last two functions print the better of two grades and build an SQL condition.
 */
#include "core/values.h"

#include "core/formatting.h"

namespace uxa::core {

namespace {

// The stored value of a real zero, and the band the documents read as one
// (formataNota: above 0.019999, below 0.12222).
constexpr Decimal kRealZero = Decimal::fromParts(1, 1);

// Both bounds are open: 0.1 and 0.12 fall inside, 0.2 and 0.019999 do not.
bool inRealZeroBand(Decimal v) { return v > Decimal::fromParts(19999, 6) && v < Decimal::fromParts(12222, 5); }

}  // namespace

// value_ is set only for a positive value, so every no-grade value keeps the default Decimal and
// two of them compare equal.
GradeValue GradeValue::stored(Decimal value) {
  GradeValue g;
  if (value > Decimal()) {
    g.kind_ = Kind::Grade;
    g.value_ = value;
  }
  return g;
}

GradeValue GradeValue::exempt() {
  GradeValue g;
  g.kind_ = Kind::Exempt;
  return g;
}

GradeValue GradeValue::fromColumn(const QVariant& column) {
  if (!column.isValid() || column.isNull()) return {};
  bool ok = false;
  // A column that does not convert to a number is no grade; stored() then drops zero and
  // negatives.
  const double d = column.toDouble(&ok);
  if (!ok) return {};
  return stored(Decimal::fromDouble(d));
}

GradeValue GradeValue::fromText(const QString& text) {
  const QString t = text.trimmed();
  // Only an upper-case "D" after trimming is exempt; "d" fails to parse below and gives no grade.
  if (t == QLatin1String("D")) return exempt();
  const auto v = Decimal::parse(t);
  if (!v || v->isNegative()) return {};
  // "0,0" becomes the stored 0.1. "-", "" and negatives such as "-1" are no grade.
  if (v->isZero()) return stored(kRealZero);
  return stored(*v);
}

bool GradeValue::isRealZero() const { return isGrade() && inRealZeroBand(value_); }

std::optional<Decimal> GradeValue::storedValue() const {
  if (!isGrade()) return std::nullopt;
  return value_;
}

// In a mean, a stored 0.1 counts as 0, while 7.5 counts as 7.5.
std::optional<Decimal> GradeValue::worth() const {
  if (!isGrade()) return std::nullopt;
  if (isRealZero()) return Decimal();
  return value_;
}

QVariant GradeValue::columnValue() const { return isGrade() ? value_.toDouble() : 0.0; }

QString GradeValue::printed() const {
  switch (kind_) {
    case Kind::None: return QStringLiteral("-");
    case Kind::Exempt: return QStringLiteral("D");
    case Kind::Grade: break;
  }
  return formataNota(value_);
}

QString GradeValue::storedText() const {
  switch (kind_) {
    case Kind::None: return QStringLiteral("-");
    case Kind::Exempt: return QStringLiteral("D");
    case Kind::Grade: break;
  }
  return formatNumber(value_, u"#0.0");
}

ClassKey ClassKey::of(const QString& unit, const QString& year, const QString& serie, const QString& turma) {
  // Only série and class letter are upper-cased; all four parts are trimmed: " 5s " gives "5S".
  return ClassKey{unit.trimmed(), year.trimmed(), serie.trimmed().toUpper(), turma.trimmed().toUpper()};
}

bool ClassKey::isComplete() const {
  return !unit.isEmpty() && !year.isEmpty() && !serie.isEmpty() && !turma.isEmpty();
}

QString ClassKey::auditText() const {
  return QStringLiteral("SERIE:") + serie + QStringLiteral(" TURMA:") + turma;
}

QString Seat::normalRoll(const QString& chamada) {
  const auto n = parseInteger(chamada);
  // "7" gives "07" and "60" stays "60"; "0", "100" or "A" are returned only trimmed.
  if (n && *n >= 1 && *n <= 99) return formatNumber(*n, u"00");
  return chamada.trimmed();
}

Seat Seat::of(const ClassKey& classKey, const QString& chamada) { return Seat{classKey, normalRoll(chamada)}; }

QString notaOuRecuperacao(const GradeValue& nota, const GradeValue& recuperacao) {
  // Compared as printed: two grades that print alike keep the first one.
  const auto g = nota.storedValue();
  const auto r = recuperacao.storedValue();
  std::optional<Decimal> v = g ? std::optional(g->rounded(1)) : std::nullopt;
  // With grade 6.0 and recovery 6.0 the grade is kept; a recovery of 7.5 replaces it and prints
  // "7,5"; a recovery alone is used as it is.
  if (r && (!v || r->rounded(1) > *v)) v = r->rounded(1);
  if (!v) return QStringLiteral("-");
  // Only the real zero remains at or below 0.1, so it prints "0,0".
  if (*v > Decimal::fromParts(1, 1)) return formatNumber(*v, u"#0.0");
  return QStringLiteral("0,0");
}

QString pupilGradeRowsCondition(const QString& alias) {
  return QStringLiteral("(%1.MEDNUMMAT = ? OR ((%1.MEDNUMMAT IS NULL OR %1.MEDNUMMAT = '') AND NOT EXISTS (SELECT 1 "
                        "FROM UXADHIS HS WHERE HS.HISNUMUNI = %1.MEDNUMUNI AND HS.HISANOLET = %1.MEDDATLET AND "
                        "HS.HISNUMSER = %1.MEDNUMSER AND HS.HISTIPTUR = %1.MEDTIPTUR AND HS.HISNUMCHA = %1.MEDNUMCHA "
                        "AND HS.HISNUMMAT <> ?)))")
      .arg(alias);
}

}  // namespace uxa::core

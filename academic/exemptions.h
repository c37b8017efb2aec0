#pragma once
// Exemptions of a class from a subject in a bimester (UXADDSP): one row per
// exempt seat, its existence being the exemption. Like the grades, the rows
// are keyed by seat (roll number "01" to "50"), not by pupil.
//
// The mark sheet shows roll numbers 1 to 50: a seat held by a pupil who is
// not transferred can be marked; "X" exempts it, "E" removes its exemption,
// an empty box changes nothing. Save checks every mark first (a message
// naming the roll for anything else), then inserts and deletes the rows in
// one transaction.
#include <QList>
#include <QMap>
#include <QString>
#include <array>

#include "core/scope.h"
#include "core/values.h"

namespace uxa::academic {

using uxa::core::ClassKey;

constexpr int kExemptionSeats = 50;

struct ExemptionSeat {
  bool markable = false;  // a pupil (not transferred) holds the roll number
  bool exempt = false;    // an exemption row exists
  QString rgm;            // the pupil the sheet showed at the roll number
};

struct ExemptionSheet {
  ClassKey classKey;
  QString subject;
  QString bimester;
  std::array<ExemptionSeat, kExemptionSeats> seats;  // roll numbers 1 to 50
  // Numbers two enrolments share: neither can be marked, and an exemption
  // there (it names no pupil) shows on neither.
  QMap<QString, QStringList> shared;
};

bool loadExemptionSheet(const uxa::core::Scope& scope, const ClassKey& classKey, const QString& subject,
                        const QString& bimester, ExemptionSheet* out, QString* error = nullptr);

struct ExemptionSave {
  bool ok = false;
  int added = 0;
  int removed = 0;
  QString message;
  QString error;
  int seat = -1;  // the index of the refused mark
  bool seatsChanged = false;  // a pupil left his number meanwhile: read the sheet again
};

// `marks` holds the boxes' texts of roll numbers 1 to 50. Written inside the
// série's lock, and only while each changed number still holds the pupil the
// sheet showed there alone (seatsChanged otherwise, nothing written).
ExemptionSave saveExemptions(const uxa::core::Scope& scope, const ExemptionSheet& sheet,
                             const std::array<QString, kExemptionSeats>& marks);

}  // namespace uxa::academic

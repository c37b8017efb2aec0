#pragma once
// The rows that belong to a class position (unit, year, série, turma, roll
// number) rather than to the pupil: grades and absences (UXADMED),
// exemptions (UXADDSP), final results (UXADATA) and occurrences (UXADALOC).
// A pupil who changes roll number takes them along; these helpers move them
// inside the caller's transaction.
#include <QList>
#include <QPair>
#include <QSet>
#include <QSqlDatabase>
#include <QString>

#include "core/values.h"

namespace uxa::utilities {

// The roll numbers of `classKey` that hold any such row.
bool seatsWithRows(QSqlDatabase db, const uxa::core::ClassKey& classKey, QSet<QString>* seats,
                   QString* error = nullptr);

// Moves the rows of each (from, to) roll number of `classKey` at once, so
// that numbers may be exchanged or shifted along (01 -> 02, 02 -> 03 ...):
// every source is first parked on a number no pupil has, then placed.
bool moveSeatRows(QSqlDatabase db, const uxa::core::ClassKey& classKey, const QList<QPair<QString, QString>>& moves,
                  QString* error = nullptr);

}  // namespace uxa::utilities

#pragma once
// The individual record in the layout of the schools of model 6: the
// guardian's address in the heading, a school-year box of its own that sets
// the title and the pass mark (5.0 before 2005, 6.0 from 2005), the
// transcript grade in place of the computed average for school years up to
// 2003, bold grades by the year's pass mark, exemptions printed "D", and a
// "Resultado Final" choice that leaves the result and the final columns out.
#include <QDate>
#include <QString>

#include "reportcards/individualrecord.h"

namespace uxa::reportcards {

// The year typed in the title box as a whole number; nothing (and the
// message to show in `message`) for a text that is no year.
std::optional<int> tavroTitleYear(const QString& text, QString* message = nullptr);

// "O ano letivo do título deve ser um número (por exemplo 2026)."
QString tavroTitleYearMessage();

// The record of the schools of model 6 (`rules.layout` is taken as Tavro).
uxa::core::print::Printable tavroRecordDocument(const RecordRun& run, RecordRules rules, const QString& observation,
                                                const QString& dateLine, const QDate& printDate);

}  // namespace uxa::reportcards

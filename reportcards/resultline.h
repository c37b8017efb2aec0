#pragma once
// The one-line overall result that report cards print under the subjects,
// from the result codes of the subjects that hold grades, in print order:
//
//   - the first "RE" makes the line "RECUPERAÇÃO";
//   - the first "RT" makes it "RETIDO";
//   - an "AP" makes it "APROVADO" while no subject was "RE" or "RT";
//   - any other code ("-", "AC", "") leaves the line as it is.
//
// So once a subject is in recovery or retained, later approved subjects no
// longer change the line; a later first "RT" or first "RE" still does. With
// the class council's approval the line reads "APROVADO PELO CONSELHO" as
// soon as one subject holds grades. No subject: an empty line.
//
// The council's approval of a pupil is recorded on his enrolment of the
// year (HISCONSELHO "S"); every card that prints a result honours it as it
// honours the form's box of the run (readCouncilApprovals).
#include <QSet>
#include <QString>
#include <QStringList>

#include "academic/finalposition.h"
#include "core/scope.h"

namespace uxa::reportcards {

QString resultLine(const QStringList& codes, bool councilApproved = false);

// The line at the year's end, from the year's one rule (yearConclusion,
// academic/finalposition.h), so that the card states what the certificate,
// the transcript and the minutes do: "APROVADO" for a year concluded
// ("APROVADO PELO CONSELHO" when `council`, see councilConcludes), "RETIDO"
// for one retained, and an empty line for a year nobody decided or one he
// left.
QString yearResultLine(const uxa::academic::YearConclusion& year, bool council = false);

// Whether a card may say the council approved the pupil: the council's
// approval (his enrolment's mark, or the form's box that approves the whole
// run) stands on paper only where the year's rule concludes his year, so no
// card approves a pupil whom the rule retains, who left during the year or
// whose year is still open.
bool councilConcludes(const uxa::academic::YearConclusion& year, bool council);

// The student numbers whose enrolment of the scope's unit and year records
// the class council's approval. False with the database's text.
bool readCouncilApprovals(const uxa::core::Scope& scope, QSet<QString>* rgms, QString* error = nullptr);

}  // namespace uxa::reportcards

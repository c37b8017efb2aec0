#pragma once
// The simple lists of the list window, each a page of pupils (or subjects,
// teachers) by class: the curriculum grid with workloads, the class roll,
// the transferred pupils, the provisional diary, the squared list, the
// guardians' signatures, the provisional list, the telephones, the new
// pupils, the siblings, the registers of subjects and teachers, the e-mails,
// the birthdays and the parents' names.
#include <QDate>

#include "core/print/printable.h"
#include "lists/listrows.h"

namespace uxa::lists {

core::print::Printable gradeCurricular(const ListRows& rows, const QDate& printDate);       // 39
core::print::Printable classRoll(const ListRows& rows, const QDate& printDate);             // 43
core::print::Printable transferredPupils(const ListRows& rows, const QDate& printDate);     // 44
core::print::Printable provisionalDiary(const ListRows& rows, const QDate& printDate);      // 45
core::print::Printable squaredList(const ListRows& rows, const QDate& printDate);           // 46
core::print::Printable signatureList(const ListRows& rows, const QDate& printDate);         // 47
core::print::Printable provisionalList(const ListRows& rows, const QDate& printDate);       // 48
core::print::Printable telephoneList(const ListRows& rows, const QDate& printDate);         // 52
core::print::Printable newPupils(const ListRows& rows, const QDate& printDate);             // 53
core::print::Printable siblingList(const ListRows& rows, const QDate& printDate);           // 55
core::print::Printable subjectRegister(const ListRows& rows, const QDate& printDate);       // 59
core::print::Printable teacherRegister(const ListRows& rows, const QDate& printDate);       // 60
core::print::Printable emailList(const ListRows& rows, const QDate& printDate);             // 61
core::print::Printable birthdayList(const ListRows& rows, const QDate& printDate);          // 62
core::print::Printable parentsList(const ListRows& rows, const QDate& printDate);           // 63

// The colour of a pupil as the class roll prints it: "1" "Br", "2" "Pr",
// "3" "In", "4" "Pa", "5" "Am", "6" "Nd", anything else blank.
QString colourText(const QString& code);
// The class roll's RG column: with the heading "RG" the RG, or the birth
// certificate's number when the RG is blank; with "RA" the RA; else blank.
QString rgColumn(const ListPupil& pupil, const QString& heading);
// Whether a pupil is new: no enrolment of the previous year in any série.
bool isNewPupil(const ListPupil& pupil, const QList<Enrolment>& previousYear);
// "Mês : JANEIRO" ... "Mês : DEZEMBRO"; empty for another month text.
QString monthLine(const QString& month);

}  // namespace uxa::lists

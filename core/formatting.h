#pragma once
// How the documents print grades, absences and attendance, and which grades
// they print in bold.
//
// Stored grade values: 0 is no grade, 0.1 marks a real zero, other values are
// grades from 0.2 to 10 with one decimal; -1 is the "no grade" of two entry
// screens. A value that a routine does not cover gives an empty text, so a
// caller that reuses its variable never prints the previous row's value.
#include <QString>
#include <optional>

#include "core/numbers.h"

namespace uxa::core {

// A printed text field of a report: its caption and whether it is bold.
struct ReportLabel {
  QString caption;
  bool bold = false;
};

// The grade of a grade text, or nothing when the text holds no grade ("-",
// "", "D", any text that is no number, a negative value).
std::optional<Decimal> lerNota(const QString& texto);

// Grade text of a stored value: 0 gives "-"; from above 0.019999 to below
// 0.12222 (the stored 0.1 of a real zero) "0,0"; above 0.1999 "#0.0"
// (0.2 prints 0,2 and 10 prints 10,0); any other value an empty text.
QString formataNota(Decimal valor);

// Absence text: 0 gives "-", a positive count "##0", a negative one "".
QString formataFaltas(int faltas);

// Attendance percentage 100 - faltas x 100 / aulas (no lessons given counts
// as 100): 0 gives "-", up to 99.99 "##0.0%" (87,5%), above 99.99 "##0%"
// (100%); more absences than lessons give an empty text.
QString formataPercentual(int faltas, int aulas);

// Total of absence texts (each a whole number; any other text adds nothing):
// "-" unless the total is above 0, then "##0".
QString somaFaltas6(const QString& f1, const QString& f2, const QString& f3, const QString& f4,
                    const QString& f5, const QString& f6);
QString somaFaltas4(const QString& f1, const QString& f2, const QString& f3, const QString& f4);

// Whether a printed grade is a failing one: a caption read as a number above
// 0 and below 6.0, or exactly "D". "-" and "0,0" are not.
bool notaEmDestaque(const QString& caption);
// The same with the pass mark of the school year: 5.0 before 2005, 6.0 from
// 2005 on (a year text that is not a whole number counts as 2005).
bool notaEmDestaqueAno(const QString& ano, const QString& caption);

// Set the label plain, then bold when its caption is a failing grade.
void destacaNota(ReportLabel& label);
void destacaNotaAno(const QString& ano, ReportLabel& label);

}  // namespace uxa::core

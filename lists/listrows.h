#pragma once
// What a list of the list window reads, in one bag of typed rows: each list
// fills what it prints (the pupils, their grades, the class's grid...) and
// its build reads only that. The school's name and the year print in the
// headings; the options are the list window's boxes and ticks.
//
// Options a list reads (absent: the default in brackets):
//   "nascimento", "matricula", "cpf" (false)  class roll columns
//   "rgra" ("R.G.")                          class roll RG column: "RG" or "RA"
//   "disciplina" ("000")                     grade-entry cards: one subject
//   "professor" ("")                         grade check sheet: one teacher
//   "chamada" ("")                           missing documents: one roll number
//   "mes" ("01")                             birthdays: the month
//   "pais" ("1")                             parents' names: 1 father, 2 mother, 3 both
//   the notice's checklist: see notice.h
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include "lists/listqueries.h"

namespace uxa::lists {

struct ListRows {
  QString school;    // the unit's name as the headings print it
  QImage logo;       // the unit's logo beside the heading (none: nothing printed)
  QString year;
  QString bimestre;  // the bimester box as typed ("1" to "6")
  ListFilter filter;
  QVariantMap options;
  QList<ListPupil> pupils;
  QList<ListGrade> grades;
  QList<GridRow> grid;
  QList<RegisterRow> registers;
  QList<Enrolment> previous;
  QList<SiblingRow> siblings;
  QList<DocumentRequest> requests;
  AttendanceSums sums;
  QStringList address;  // the unit's address lines (the cards' letterhead)
  QString city;         // the place of the date lines

  QString option(const char* key, const QString& fallback = QString()) const;
  bool ticked(const char* key) const;
};

// The shift of a pupil as each list words it.
enum class ShiftWords {
  Caps,       // "MATUTINO", "TARDE", "NOITE"
  CapsEvening,// "MATUTINO", "VESPERTINO"
  Short,      // "Manhã", "Tarde", "Noite"
  Morning,    // "MANHÃ", "TARDE", "NOITE"
  Title,      // "Matutino", "Vespertino"
};
QString shiftText(const QString& periodo, ShiftWords words);

}  // namespace uxa::lists

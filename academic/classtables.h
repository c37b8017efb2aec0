#pragma once
// The tables whose rows are keyed by a class (unit, school year, série and
// turma): their names and key columns, declared once for every store that
// reads a class's rows or moves them from one roll number to another. Only
// these names go into the text of a query; every value is bound.
#include <QString>
#include <QVariantList>

#include "core/values.h"

namespace uxa::academic {

struct ClassTable {
  const char* table;
  const char* unit;
  const char* year;
  const char* serie;
  const char* turma;
  const char* seat;     // the roll number
  const char* subject;  // nullptr: the rows name no subject
  const char* period;   // nullptr: the rows name no period
};

inline constexpr ClassTable kGradeTable{"UXADMED",   "MEDNUMUNI", "MEDDATLET", "MEDNUMSER",
                                        "MEDTIPTUR", "MEDNUMCHA", "MEDCODMAT", "MEDDATBIM"};
inline constexpr ClassTable kExemptionTable{"UXADDSP",   "DSPNUMUNI", "DSPANOLET", "DSPNUMSER",
                                            "DSPTIPTUR", "DSPNUMCHA", "DSPCODMAT", "DSPDATBIM"};
inline constexpr ClassTable kLessonTable{"UXADAUL",   "AULNUMUNI", "AULDATLET", "AULNUMSER",
                                         "AULTIPTUR", nullptr,     "AULCODMAT", "AULDATBIM"};
inline constexpr ClassTable kMinutesTable{"UXADATA",   "ATANUMUNI", "ATADATLET", "ATANUMSER",
                                          "ATATIPTUR", "ATANUMCHA", nullptr,     nullptr};
inline constexpr ClassTable kSeatingTable{"UXADALOC", "UNIDADE", "ANO", "SERIE", "TURMA", "CHAMADA", nullptr, nullptr};

// Every table keyed by the class position: a pupil's roll number moves in
// all of them together.
inline constexpr ClassTable kSeatTables[] = {kGradeTable, kExemptionTable, kMinutesTable, kSeatingTable};

// "<unit> = ? AND <year> = ? AND <serie> = ? AND <turma> = ?" of `t`, bound
// with classValues.
QString classCondition(const ClassTable& t);
QVariantList classValues(const uxa::core::ClassKey& key);

}  // namespace uxa::academic

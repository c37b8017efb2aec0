#pragma once
// A class built in memory for the class documents' tests: the subjects of
// its grid and the grade rows of its pupils, as CardClasses reads them.
#include <initializer_list>

#include "academic/carddata.h"

namespace uxa::test {

struct StoredGrade {
  const char* chamada;
  const char* subject;
  const char* period;
  double grade;
  double recovery = 0;
};

inline uxa::academic::CardClass classWith(std::initializer_list<const char*> subjects,
                                          std::initializer_list<StoredGrade> rows) {
  uxa::academic::CardClass cls;
  for (const char* code : subjects) {
    uxa::academic::CardSubject s;
    s.code = QLatin1String(code);
    s.shortName = QLatin1String(code);
    cls.subjects << s;
  }
  for (const StoredGrade& r : rows) {
    uxa::academic::GradeEntry e;
    e.chamada = QLatin1String(r.chamada);
    e.subject = QLatin1String(r.subject);
    e.period = QLatin1String(r.period);
    e.stored = true;
    e.grade = uxa::core::GradeValue::fromColumn(r.grade);
    e.recovery = uxa::core::GradeValue::fromColumn(r.recovery);
    // The columns as stored, as the loader keeps them beside the values.
    e.storedGrade = uxa::core::Decimal::fromDouble(r.grade);
    e.storedRecovery = uxa::core::Decimal::fromDouble(r.recovery);
    cls.grades.addGrade(e);
  }
  return cls;
}

}  // namespace uxa::test

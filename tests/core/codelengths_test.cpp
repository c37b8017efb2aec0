// The typed codes checked against the length of their columns.
#include <gtest/gtest.h>

#include "core/codelengths.h"
#include "tests/support/printers.h"

using namespace uxa::core;

TEST(CodeLengths, RefusesTheFirstCodeLongerThanItsColumnNamingItsBox) {
  struct Case {
    const char* name;
    std::initializer_list<TypedCode> codes;
    QString refusal;
  };
  // The limits in characters, counted after trimming blanks, are: Série 2, Turma 1, RGM 5, Matéria
  // 3, Unidade 2, Ano 4, Chamada 2. A limit of 1 uses the singular "caractere". Only the first
  // too-long code in list order is named, so "AB" in Turma is reported before "123456" in RGM.
  const Case cases[] = {
      {"every code fits", {{CodeKind::Serie, "5S"}, {CodeKind::Turma, "A"}, {CodeKind::Rgm, "00123"}}, ""},
      {"empty codes fit", {{CodeKind::Serie, ""}, {CodeKind::Turma, ""}}, ""},
      {"blanks around do not count", {{CodeKind::Turma, " A "}, {CodeKind::Year, " 2026 "}}, ""},
      {"série of three", {{CodeKind::Serie, "5SX"}}, "Valor \"5SX\" inválido em \"Série\": até 2 caracteres."},
      {"turma of two", {{CodeKind::Turma, "AB"}}, "Valor \"AB\" inválido em \"Turma\": até 1 caractere."},
      {"RGM of six", {{CodeKind::Rgm, "123456"}}, "Valor \"123456\" inválido em \"RGM\": até 5 caracteres."},
      {"subject of four", {{CodeKind::Subject, "0012"}}, "Valor \"0012\" inválido em \"Matéria\": até 3 caracteres."},
      {"unit of three", {{CodeKind::Unit, "011"}}, "Valor \"011\" inválido em \"Unidade\": até 2 caracteres."},
      {"year of five", {{CodeKind::Year, "20266"}}, "Valor \"20266\" inválido em \"Ano\": até 4 caracteres."},
      {"roll of three", {{CodeKind::Roll, "001"}}, "Valor \"001\" inválido em \"Chamada\": até 2 caracteres."},
      {"the first one too long is named",
       {{CodeKind::Serie, "5S"}, {CodeKind::Turma, "AB"}, {CodeKind::Rgm, "123456"}},
       "Valor \"AB\" inválido em \"Turma\": até 1 caractere."},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(tooLongCode(c.codes), c.refusal) << c.name;
    // codesFit must agree exactly with tooLongCode returning empty.
    EXPECT_EQ(codesFit(c.codes), c.refusal.isEmpty()) << c.name;
  }
}

TEST(CodeLengths, AClassKeyIsCheckedWholeThenTheCodesBesideIt) {
  // When the key fits, the extra codes are checked next, so a fitting key with a four-digit
  // subject reports the subject.
  EXPECT_EQ(tooLongCode(ClassKey::of("01", "2026", "5S", "A")), QString());
  EXPECT_EQ(tooLongCode(ClassKey::of("01", "20266", "5S", "A")), "Valor \"20266\" inválido em \"Ano\": até 4 caracteres.");
  EXPECT_EQ(tooLongCode(ClassKey::of("01", "2026", "5S", "A"), {{CodeKind::Subject, "0012"}}),
            "Valor \"0012\" inválido em \"Matéria\": até 3 caracteres.");
  // A Scope with only unit and year set fits; a three-character unit is refused.
  Scope scope;
  scope.unit = "01";
  scope.year = "2026";
  EXPECT_TRUE(codesFit(scope));
  scope.unit = "001";
  EXPECT_EQ(tooLongCode(scope), "Valor \"001\" inválido em \"Unidade\": até 2 caracteres.");
}

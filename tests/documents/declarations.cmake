# The declarations, certificates and enrolment papers.
uxa_test(test_declaration_texts
  SOURCES declarationtexts_test.cpp
  LIBS uxa_declarations)
uxa_test(test_declaration_forms
  SOURCES declarationforms_test.cpp
  LIBS uxa_declaration_forms uxa_shell Qt6::Test
  LABELS server)

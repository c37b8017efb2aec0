# The declarations, certificates and enrolment papers.
uxa_test(test_declaration_texts
  SOURCES declarationtexts_test.cpp
  LIBS uxa_declarations)

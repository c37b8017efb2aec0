# The class documents.
uxa_test(test_gradesheets
  SOURCES gradesheets_test.cpp
  LIBS uxa_class_documents uxa_platform_report)
uxa_test(test_grademinutes
  SOURCES grademinutes_test.cpp classfixture.h
  LIBS uxa_class_documents)
uxa_test(test_finalminutes
  SOURCES finalminutes_test.cpp classfixture.h
  LIBS uxa_class_documents uxa_academic uxa_demo)
uxa_test(test_yeardecision
  SOURCES yeardecision_test.cpp yearendlines_test.cpp finalmeans_test.cpp
  LIBS uxa_class_documents uxa_academic uxa_reportcards uxa_reportcards_docs uxa_transcripts_docs uxa_declarations uxa_demo)
uxa_test(test_classdocumentforms
  SOURCES classdocumentforms_test.cpp
  LIBS uxa_class_document_forms uxa_platform_report Qt6::Test
  LABELS server)
target_compile_definitions(test_classdocumentforms PRIVATE UXA_SCREENSHOT_DIR="${CMAKE_BINARY_DIR}/screenshots")
uxa_test(test_bimestersheet
  SOURCES bimestersheet_test.cpp
  LIBS uxa_class_documents uxa_platform_report)

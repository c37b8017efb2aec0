# The class documents: grade sheets, minutes of grades and of final results,
# bimester sheet.
uxa_library(uxa_class_documents
  SOURCES classdocuments.h classdocuments.cpp
          classsheets.h classsheets.cpp
          gradesheets.h gradesheets.cpp
          grademinutes.h grademinutes.cpp
          finalminutes.h finalminutes.cpp
          bimestersheet.h bimestersheet.cpp
  LIBS Qt6::Core Qt6::Gui Qt6::Sql uxa_academic uxa_roster uxa_print uxa_core uxa_platform_db uxa_platform_report
       uxa_platform_textprint)
uxa_library(uxa_class_document_forms
  SOURCES classdocumentforms.h classdocumentforms.cpp
          gradesheetforms.h gradesheetforms.cpp
          minutesforms.h minutesforms.cpp
          bimestersheetform.h bimestersheetform.cpp
  LIBS Qt6::Widgets uxa_class_documents uxa_print uxa_print_show uxa_forms uxa_shell uxa_core uxa_platform_db
       uxa_platform_messages)

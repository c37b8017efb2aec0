# Declarations, the certificate of conclusion, the enrolment register,
# enrolment requests, the enrolment and medical records.
uxa_library(uxa_declarations
  SOURCES declarations.h declarations.cpp declarationtexts.h declarationtexts.cpp paperparts.h paperparts.cpp
          declarationdocs.h declarationdocs.cpp enrolmentdocs.h enrolmentdocs.cpp
  LIBS Qt6::Core Qt6::Gui Qt6::Sql uxa_academic uxa_roster uxa_print uxa_core uxa_platform_db
       uxa_platform_report uxa_platform_textprint)
uxa_library(uxa_declaration_forms
  SOURCES declarationforms.h declarationforms.cpp
  LIBS Qt6::Widgets uxa_declarations uxa_print uxa_print_show uxa_forms uxa_shell uxa_core uxa_platform_db
       uxa_platform_messages)

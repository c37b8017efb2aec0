# ID cards, picked labels and the yearly runs: uxa_utilities without any
# window, uxa_utility_forms their forms.
uxa_library(uxa_utilities
  SOURCES documents.h documents.cpp yearlyguard.h yearlyguard.cpp gridcopy.h gridcopy.cpp
          classseats.h classseats.cpp renumbering.h renumbering.cpp autoenrolment.h autoenrolment.cpp
          reservation.h reservation.cpp siblings.h siblings.cpp
          idcards.h idcards.cpp pickedlabels.h pickedlabels.cpp
  LIBS Qt6::Core Qt6::Gui Qt6::Sql uxa_lists uxa_academic uxa_print uxa_roster uxa_core uxa_platform_db uxa_platform_report
       uxa_platform_textprint)
uxa_library(uxa_utility_forms
  SOURCES utilityforms.h utilityforms.cpp formparts.h formparts.cpp yearlyforms.h yearlyforms.cpp
          pupilforms.h pupilforms.cpp cardforms.h cardforms.cpp
  LIBS Qt6::Widgets uxa_utilities uxa_print uxa_print_show uxa_forms uxa_shell uxa_core uxa_platform_db
       uxa_platform_messages)

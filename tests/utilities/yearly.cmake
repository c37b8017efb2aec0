# The ID cards, picked labels and yearly runs.
uxa_test(test_utilities_yearly
  SOURCES gridcopy_test.cpp renumbering_test.cpp autoenrolment_test.cpp
  LIBS uxa_utility_forms uxa_utilities uxa_curriculum uxa_demo Qt6::Test
  LABELS server)

uxa_test(test_utilities_pupils
  SOURCES pupilutilities_test.cpp
  LIBS uxa_utility_forms uxa_utilities Qt6::Test
  LABELS server)

uxa_test(test_utilities_cards
  SOURCES idcards_test.cpp pickedlabels_test.cpp
  LIBS uxa_utility_forms uxa_utilities Qt6::Test
  LABELS server)

uxa_test(test_utilities_serielocks
  SOURCES serielocks_test.cpp
  LIBS uxa_utilities uxa_transfers uxa_registers_store uxa_platform_mdb
  LABELS server)

# The printed transcripts.
uxa_test(test_transcripts_pages
  SOURCES transcriptpages_test.cpp
  LIBS uxa_transcripts_docs)

uxa_test(test_transcripts_print_forms
  SOURCES printforms_test.cpp
  LIBS uxa_transcript_print uxa_registers uxa_shell uxa_print_show Qt6::Test)

uxa_test(test_transcripts_conclusions
  SOURCES conclusionblocks_test.cpp
  LIBS uxa_transcripts_docs)

# The printed transcripts.
uxa_test(test_transcripts_pages
  SOURCES transcriptpages_test.cpp
  LIBS uxa_transcripts_docs)

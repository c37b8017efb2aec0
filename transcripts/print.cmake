# The printed transcripts: uxa_transcripts_docs reads through the transcript
# store and builds the pages without any window; uxa_transcript_print holds
# their report forms.
uxa_library(uxa_transcripts_docs
  SOURCES documents.h documents.cpp transcriptpages.h transcriptpages.cpp transcriptdocs.h transcriptdocs.cpp
  LIBS Qt6::Core Qt6::Gui Qt6::Sql uxa_transcripts uxa_academic uxa_roster uxa_print uxa_core uxa_platform_db uxa_platform_report
       uxa_platform_textprint)
uxa_library(uxa_transcript_print
  SOURCES printforms.h printforms.cpp
  LIBS Qt6::Widgets uxa_transcripts_docs uxa_print uxa_print_show uxa_forms uxa_shell uxa_core uxa_platform_db
       uxa_platform_messages)

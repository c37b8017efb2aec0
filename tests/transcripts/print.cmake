# The printed transcripts.

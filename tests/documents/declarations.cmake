# The declarations, certificates and enrolment papers.

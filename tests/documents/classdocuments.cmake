# The class documents.

# The ID cards, special labels and yearly runs.

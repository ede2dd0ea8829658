

# The puzzle instances still played as the script stub: a "solve" button over
# the host layer sets the instance's completion variable. A puzzle's module
# takes its row out when its type is built.
STUBBED = frozenset()

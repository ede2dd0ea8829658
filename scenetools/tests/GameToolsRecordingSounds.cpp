// The game toolkit's recording sound manager, built into this test program as
// well, so scene sounds are read back through the same recorder as the sound
// library's own tests.

#include "gametools/tests/RecordingSoundManager.cpp"

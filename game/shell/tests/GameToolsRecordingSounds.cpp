// The game toolkit's recording sound manager, built into this test program.
#include "gametools/tests/RecordingSoundManager.cpp"

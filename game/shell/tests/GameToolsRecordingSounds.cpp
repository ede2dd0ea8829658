// The game toolkit's recording sound manager, built into this test program.
#include "tools/testsupport/gametools/RecordingSoundManager.cpp"

#include "tools/testsupport/level/LevelWorld.h"

#include "game/logic/GameLogic.h"

namespace LevelSupport {

LevelWorld::LevelWorld(Pieces chosen) : pieces(chosen), factory(&Chosen()) {}

LevelWorld::~LevelWorld() { Drop(); }

TheGame::LevelPartsFactory& LevelWorld::Chosen() {
    if (pieces == Pieces::StandIns) return standIns;
    return gameParts;
}

std::unique_ptr<TheGame::GameLogic> LevelWorld::MakeOwn(const TheGame::LevelLogicParts& parts) {
    return std::make_unique<TheGame::GameLogic>(parts, Chosen());
}

TheGame::GameLogic& LevelWorld::Make(const TheGame::LevelLogicParts& parts) {
    Drop();
    level = MakeOwn(parts);
    return *level;
}

void LevelWorld::Drop() { level.reset(); }

int32_t LevelWorld::Load(TheGame::GameLogic& logic, int32_t most, bool* ready) {
    int32_t calls = 0;
    bool done = false;
    while (!done && calls < most) {
        done = logic.LoadStep();
        ++calls;
    }
    if (ready) *ready = done;
    return calls;
}

LevelProbe LevelWorld::Probe(const TheGame::GameLogic& logic) const {
    if (pieces == Pieces::StandIns) return LevelProbe(logic);
    return LevelProbe(logic, gameParts);
}

}  // namespace LevelSupport

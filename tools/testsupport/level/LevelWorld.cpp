/*
 * Runs levels in two ways: made directly from their parts and stepped by Load, or entered through
 * the shell's handlers in a session. Both take their pieces from the same chosen factory. For the
 * second way RunByHandlers comes first, then Enter and Leave, whose frame callback is expected to
 * process the handlers.
 */
#include "tools/testsupport/level/LevelWorld.h"

#include "game/logic/GameLogic.h"
#include "game/shell/ProfileManager.h"
#include "game/shell/handlers/GameHandlerGameLogic.h"
#include "game/shell/handlers/GameHandlerGameLogicLoading.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace LevelSupport {

// Chosen() reads pieces, so that member must be initialised before factory.
LevelWorld::LevelWorld(Pieces chosen) : pieces(chosen), factory(&Chosen()) {}

LevelWorld::~LevelWorld() {
    // The handler was given the session, so it goes before the session ends.
    handler.reset();
    session.End();
    Drop();
}

TheGame::LevelPartsFactory& LevelWorld::Chosen() {
    if (pieces == Pieces::StandIns) return standIns;
    return gameParts;
}

std::unique_ptr<TheGame::GameLogic> LevelWorld::MakeOwn(const TheGame::LevelLogicParts& parts) {
    return std::make_unique<TheGame::GameLogic>(parts, Chosen());
}

std::unique_ptr<TheGame::GameLogic> LevelWorld::MakeLoaded(const TheGame::LevelLogicParts& parts) {
    std::unique_ptr<TheGame::GameLogic> logic = MakeOwn(parts);
    Load(*logic);
    return logic;
}

TheGame::GameLogic& LevelWorld::Make(const TheGame::LevelLogicParts& parts) {
    // Dropped before the new level is built; the assignment alone would have both alive at once.
    Drop();
    level = MakeOwn(parts);
    return *level;
}

void LevelWorld::Drop() { level.reset(); }

// The finishing call counts too: a level done on its third step gives 3 and ready true; with most
// at 2 it gives 2 and false.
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

void LevelWorld::RunByHandlers(const TheGame::LevelLogicParts& parts, TheGame::LevelManager& levels,
                               TheGame::ProfileManager& profiles, SceneTools::SceneVariableManager& variables) {
    scriptVariables = &variables;
    // Made once and kept with the first call's managers, while the other handler is replaced on
    // each call.
    if (!loading)
        loading = std::make_unique<TheGame::GameHandlerGameLogicLoading>(&levels, &profiles, session, &variables);
    handler = std::make_unique<TheGame::GameHandlerGameLogic>(&factory, parts, &profiles, &variables, session);
}

void LevelWorld::ProcessHandlers(const Kestrix::FrameInput& input) {
    loading->Process(input);
    handler->Process(input);
}

TheGame::GameLogic* LevelWorld::Enter(const std::function<void()>& frame) {
    SceneTools::SceneVariableManager& variables = *scriptVariables;
    variables.SetVar(ScriptNames::kEngineLoadingGameLogicDataState, ScriptNames::kLoadingCanLoad);
    for (int count = 0; count < 500 && variables.GetVar(ScriptNames::kEngineLoadingGameLogicDataState) !=
                                           ScriptNames::kLoadingDone;
         ++count)
        frame();
    // Set only after the wait for the data. Neither wait reports running out of frames, so callers
    // should check the result for null.
    variables.SetVar(ScriptNames::kEngineCreateGameLogic, "1");
    for (int count = 0; count < 100 && variables.GetVar(ScriptNames::kEngineGameLogicState) != ScriptNames::kLevelInGame;
         ++count)
        frame();
    return RunningLevel(session);
}

void LevelWorld::Leave(const std::function<void()>& frame) {
    scriptVariables->SetVar(ScriptNames::kEngineDestroyGameLogic, "1");
    frame();
}

LevelProbe LevelWorld::Probe(const TheGame::GameLogic& logic) const {
    return LevelProbe(logic);
}

}  // namespace LevelSupport

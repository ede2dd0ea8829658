/*
 * Announces the level in the log when a controller is built, then turns function keys into
 * debug-key events each frame. Update polls the keys only while the console is enabled, and
 * OnDebugKey raises a flag that stays up until SetDebugKeyPressed clears it.
 */
#include "gameframework/GameLogicBase.h"

#include "engine/Console.h"
#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

#include <string>

namespace GameFramework {

GameLogicBase::GameLogicBase(LevelRecord* level, StageRecord* stage) : stage_(stage), level_(level) {
    const char* place = level && level->node ? level->node->GetAttribute("place") : nullptr;
    // Indices count from 0 but the log from 1: stage 0, level 4 reads "1-5". A null level gives
    // "0-0" with an empty place.
    const int32_t stageNumber = level ? level->stageIndex + 1 : 0;
    const int32_t levelNumber = level ? level->levelIndex + 1 : 0;
    Kestrix::LogMessageText(L"");
    Kestrix::LogMessageText(L"Loading level " + std::to_wstring(stageNumber) + L"-" + std::to_wstring(levelNumber) +
                            L" (" + Kestrix::ToWide(place ? place : "") + L") ...");
}

GameLogicBase::~GameLogicBase() = default;

void GameLogicBase::Update(const Kestrix::FrameInput& input) {
    if (IsConsoleEnabled()) HandleDebugKeys(input);
}

void GameLogicBase::SetState(int32_t state) { state_ = state; }

void GameLogicBase::OnDebugKey(bool, int32_t) { debugKey_ = true; }

bool GameLogicBase::IsConsoleEnabled() {
    const Kestrix::Console* console = Kestrix::Console::Get();
    return console && console->enabled;
}

void GameLogicBase::HandleDebugKeys(const Kestrix::FrameInput& input) {
    const bool shift = input.KeyDown("LSHIFT") || input.KeyDown("RSHIFT");
    // Several keys pressed in one frame each get their own call, in ascending order.
    for (int32_t n = 1; n <= 12; ++n) {
        if (input.KeyPressed("F" + std::to_string(n))) OnDebugKey(shift, n);
    }
}

}  // namespace GameFramework

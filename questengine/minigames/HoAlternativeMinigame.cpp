/*
 * Gives a game played in place of a hidden-object scene its neutral defaults: it is never
 * finished, finds no item, offers no hint targets and leaves a state untouched. A derived game
 * overrides what it needs and works with the pointers the constructor stores.
 */
#include "questengine/minigames/HoAlternativeMinigame.h"

#include "engine/core/MessageManager.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"

namespace QuestEngine {

HoAlternativeMinigame::HoAlternativeMinigame(GUITools::GUITextTool* textTool_,
                                             SceneTools::SceneVariableManager* variables_,
                                             GameTools::DataKeeper* gameKeeper_, GameTools::SoundLibrary* sounds_,
                                             Kestrix::GUIWindow* parentWindow_)
    : gameKeeper(gameKeeper_),
      textTool(textTool_),
      variables(variables_),
      sounds(sounds_),
      parentWindow(parentWindow_) {
    Kestrix::LogMessageText(L"HoAlternativeMinigame");
}

HoAlternativeMinigame::~HoAlternativeMinigame() { Kestrix::LogMessageText(L"~HoAlternativeMinigame"); }

void HoAlternativeMinigame::Refresh(bool, const Kestrix::FrameInput&) {}

void HoAlternativeMinigame::GetHintTargets(std::vector<AlternativeHintTarget>&) {}

// A game that can end must override this, or the level is never told.
bool HoAlternativeMinigame::IsFinished() const { return false; }

bool HoAlternativeMinigame::HasFoundItem() const { return false; }

void HoAlternativeMinigame::FlyFoundItemTo(float, float) {}

void HoAlternativeMinigame::SetItemCount(int32_t) {}

void HoAlternativeMinigame::OnAllItemsFound() {}

// Each call makes a new state owned by the caller. A game with its own kind of state overrides
// this along with SaveState and LoadState, so that all three agree on the type.
std::unique_ptr<HoAlternativeMinigameState> HoAlternativeMinigame::CreateState() const {
    return std::make_unique<HoAlternativeMinigameState>();
}

void HoAlternativeMinigame::SaveState(HoAlternativeMinigameState&) const {}

void HoAlternativeMinigame::LoadState(const HoAlternativeMinigameState&) {}

}  // namespace QuestEngine

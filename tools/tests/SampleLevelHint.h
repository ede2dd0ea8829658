#pragma once
// The sample level with the HUD's hint and skip button pushed as a player
// pushes it (or with the developer's F2), and the rings it shows.

#include "SampleLevelController.h"
#include "SampleWalkThrough.h"

#include "engine/Console.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/ShaderManager.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintArrowsManager.h"
#include "game/hud/HintRunes.h"
#include "game/hud/MiniGameDescription.h"
#include "game/inventory/GiveItemPopUpWindow.h"
#include "game/inventory/Inventory.h"
#include "game/inventory/InventorySlot.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/mahjong/MahjongGameplay.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/Sprite2D.h"
#include "questengine/hints/HiddenObjectsHintManager.h"
#include "questengine/hints/CompleteMiniGameQuest.h"
#include "questengine/hints/ConditionQuest.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Diary.h"
#include "questengine/objects/Group.h"
#include "questengine/objects/Item.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/progress/DifficultySettings.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace SampleSceneTests {

using Kestrix::Vector2;

class SampleLevelHint : public SampleLevelController {
protected:
    SampleLevelHint() {
        // The mahjong board's pictures, loaded at the game's start.
        gameData.LoadResources("data\\mahjong\\resources.xml", true);
    }

    TheGame::UI& Hud(const TheGame::GameLogic& level) { return Probe(level).Hud(); }
    TheGame::Inventory& Bar(const TheGame::GameLogic& level) {
        return Probe(level).Bar();
    }
    SceneTools::SceneVariableManager& Chapter() { return profile->GetCurrentVariables(); }

    // A click on the HUD's button; it counts when the button is let go.
    void PushButton(const TheGame::GameLogic& level, const char* path = TheGame::UI::kHintButton) {
        const Vector2 at = Spot(*Hud(level).GetScene()->GetLayer(path), {0.5f, 0.5f});
        world.Cursor(at.x, at.y);
        Frame();
        ClickAt(at);
        Frame();
    }
    // The developer's key, pressed for one frame; only cheat mode has it.
    void PressF2() {
        world.Press("F2");
        Frame();
        world.Press("F2", false, false);
    }
    // The close-up opened as a click on its opener opens it, its fade played.
    void OpenCloseUp(TheGame::GameLogic& level, const std::string& name) {
        Probe(level).Requests()[TheGame::VarOpenSubscreen] = name;
        for (int frame = 0; frame < 20; ++frame) Frame();
    }
    // The door close-up's puzzle made one without a skip, so that its
    // button is the hint button.
    bool KeepMoonDial(TheGame::GameLogic& level) {
        // The dial shows once the hinge is oiled, and opens as it fades in.
        Chapter().SetVar("hinge_oiled", "1");
        QuestEngine::MiniGameBase* game = nullptr;
        for (int frame = 0; frame < 30 && !(game = Probe(level).MiniGames().GetOpenMiniGame()); ++frame) Frame();
        if (!game || game->GetName() != "moon_dial") return false;
        game->SetSkipAllowed(false);
        Frame();
        return Hud(level).GetHintSkipMode() == TheGame::UI::ModeHint;
    }
    // The search's mahjong board asked for from the HUD, dealt and ready.
    TheGame::Mahjong::Gameplay* StartMahjong(TheGame::GameLogic& level) {
        Chapter().SetVar("_ho_alternative_minigame_active", "1");
        for (int frame = 0; frame < 60; ++frame) Frame();
        auto* board = LevelSupport::RunningAlternative(level);
        return board && board->GetPlayState() == TheGame::Mahjong::Playing ? board : nullptr;
    }
    size_t Errors() { return world.Messages(Kestrix::MessageError).size(); }
    // One ring, inside the named layer of the place.
    void ExpectRunesOn(const TheGame::GameLogic& level, const std::string& name) {
        const auto& runes = Hud(level).GetHintRunes();
        ASSERT_EQ(runes.size(), 1u) << name;
        const Kestrix::GUIWindow* window = Probe(level).Place()->GetLayer(name)->GetWindow();
        const Vector2 from = window->GetAbsolutePosition();
        const Vector2 to = from + window->GetSize();
        const Vector2 centre = runes[0]->GetCentre();
        EXPECT_TRUE(centre.x >= from.x && centre.x <= to.x && centre.y >= from.y && centre.y <= to.y)
            << name << ": " << centre.x << " " << centre.y;
    }
    // The place entered by a new player, its level settled; null when it
    // does not load.
    TheGame::GameLogic* EnterAsNewPlayer(const std::string& place, const std::wstring& name) {
        profile = TheGame::GameProfile(profiles.CreateProfile(name));
        if (!profile) return nullptr;
        profiles.currentProfile = profile;
        if (place == "jx_porch") SkipPorchWelcome();
        TheGame::GameLogic* level = Enter(place);
        for (int frame = 0; level && frame < 30; ++frame) Frame();
        return level;
    }

    // The developer console, which only cheat mode makes.
    Kestrix::Console console{"data\\console\\console", "console", L"Test", 0.95f, 308.0f, 1000.0f};
    TestSupport::ScopedGlobal<Kestrix::Console> consoleGlobal{&console};
};

// The runes' ring as it was asked for; the ring never closes below 80.
inline void ExpectRunes(const TheGame::HintRunes& runes, const Vector2& centre, float radius,
                        const Kestrix::GUIWindow* parent, const std::string& what) {
    EXPECT_NEAR(runes.GetCentre().x, centre.x, 0.01f) << what;
    EXPECT_NEAR(runes.GetCentre().y, centre.y, 0.01f) << what;
    EXPECT_NEAR(runes.GetTargetRadius(), std::max(radius, TheGame::HintRunes::kMinimumRadius), 0.01f) << what;
    EXPECT_EQ(runes.GetContainer()->GetParent(), parent) << what;
}

inline Vector2 LayerCentre(const SceneTools::SceneLayer& layer) {
    return layer.GetSprite()->GetScreenPosition() + layer.GetWindow()->GetSize() * 0.5f;
}

inline float LayerRadius(const SceneTools::SceneLayer& layer) {
    const Vector2 half = layer.GetWindow()->GetSize() * 0.5f;
    return std::sqrt(half.x * half.x + half.y * half.y) + 8.0f;
}

// The star each search place holds besides its list, by its found mark.
inline const std::map<std::string, std::string> kStarOfSearch = {{"jx_parlour", "star_2_found"},
                                                          {"qk_glasshouse", "star_5_found"}};

}  // namespace SampleSceneTests

#pragma once
// The sample-data tests of the level controller: the level world running it
// through the level handlers over the sample data and its game-wide pieces,
// a place entered as the scripts do, played a frame at a time on a stepped
// clock, clicked at and left again.

#include "tools/tests/SampleSceneWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GameData.h"
#include "game/shell/LevelManager.h"
#include "game/shell/MusicManager.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "gametools/SoundLibrary.h"
#include "gametools/SoundLibraryEntry.h"
#include "gametools/Sprite2D.h"
#include "questengine/inventory/InventorySlotBase.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/level/LevelProbe.h"
#include "tools/testsupport/level/LevelWorld.h"
#include "tools/testsupport/level/SampleLevelParts.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace SampleSceneTests {

// A point of a layer's window, at the given shares of its width and height.
inline Kestrix::Vector2 Spot(const SceneTools::SceneLayer& layer, const Kestrix::Vector2& share) {
    const Kestrix::GUIWindow* window = layer.GetWindow();
    const Kestrix::Vector2 size = window->GetSize();
    return window->GetAbsolutePosition() + Kestrix::Vector2(size.x * share.x, size.y * share.y);
}

class SampleLevelController : public ::testing::Test {
protected:
    // Over the sample data, or over a copy of it some of whose files a test
    // wrote itself.
    explicit SampleLevelController(const std::string& dataRoot = KX_SAMPLE_DATA_ROOT)
        : world(ModelTests::Device::Recording, dataRoot),
          sample({world.gui.get(), world.soundLibrary.get(), world.textTool.get(), saves.Path()}),
          levels(sample.levels),
          gameData(sample.gameData) {
        parts = sample.Parts();
        levelWorld.RunByHandlers(parts, levels, profiles, variables);
    }
    // The game's cursor among the level's parts, as the game has it: it
    // shows or hides itself and is asked whether a click was beside the
    // objects. The handler is made again over the parts.
    void UseGameCursor() {
        gameData.LoadResources("data\\cursors\\resources.xml", true);
        gameData.PreparePending();
        gameData.LoadPending(-1, 0.0f);
        cursorWindow.reset(world.gui->CreateEmptyWindow(nullptr));
        gameCursor = std::make_unique<TheGame::GUIGameCursor>(&gameData, cursorWindow.get());
        parts.cursor = gameCursor.get();
        levelWorld.RunByHandlers(parts, levels, profiles, variables);
    }

    // What the tests read of the running level, its pieces as the game's own.
    LevelSupport::LevelProbe Probe(const TheGame::GameLogic& level) const {
        return levelWorld.Probe(level);
    }

    void Frame() {
        world.BeginFrame(50);
        levelWorld.ProcessHandlers(QuestTests::ThisFrame());
        CountStarts();
        world.DrawFrame();
    }

    // Enters the place as the scripts do; the controller once it runs.
    TheGame::GameLogic* Enter(const std::string& place) {
        LevelSupport::PutProfileAt(*profile, levels, place);
        return levelWorld.Enter([this] { Frame(); });
    }
    // The porch's first visit plays the intro and Orrin's greeting; tests of
    // other things enter it as already welcomed.
    void SkipPorchWelcome() {
        SceneTools::SceneVariableManager& chapter = profile->GetCurrentVariables();
        chapter.SetVar("porch_intro_seen", "1");
        chapter.SetVar("orrin_greeting_started", "1");
    }
    // The porch entered as already welcomed, its first frames played.
    TheGame::GameLogic* EnterWelcomedPorch() {
        SkipPorchWelcome();
        TheGame::GameLogic* level = Enter("jx_porch");
        for (int frame = 0; level && frame < 10; ++frame) Frame();
        return level;
    }
    // Hovers points of the layer until it is the topmost hovered layer of the
    // place with the HUD left alone; false when none is.
    bool FreeSpot(const TheGame::GameLogic& level, SceneTools::SceneLayer& layer, Kestrix::Vector2& at) {
        const auto* hud = &Probe(level).Hud();
        for (int spot = 0; spot < 26; ++spot) {
            at = Spot(layer, spot == 0 ? Kestrix::Vector2{0.5f, 0.5f}
                                       : Kestrix::Vector2{0.1f + 0.2f * float((spot - 1) % 5),
                                                          0.1f + 0.2f * float((spot - 1) / 5)});
            world.Cursor(at.x, at.y);
            Frame();
            if (Probe(level).Place()->GetLayerContainer()->GetFirstHovered() == &layer &&
                !hud->GetScene()->GetLayerContainer()->IsAnyHovered())
                return true;
        }
        return false;
    }
    // The middle of the layer's window when the HUD is not over it there;
    // the layer itself need not take the mouse.
    bool OffTheHud(const TheGame::GameLogic& level, SceneTools::SceneLayer& layer, Kestrix::Vector2& at) {
        const auto* hud = &Probe(level).Hud();
        at = Spot(layer, {0.5f, 0.5f});
        world.Cursor(at.x, at.y);
        Frame();
        return !hud->GetScene()->GetLayerContainer()->IsAnyHovered();
    }
    // A person's click: the press, three frames held, the release, and the
    // frames after it, the mouse resting where it was. The mouse comes to
    // the point a frame before the press, or, not `restFirst`, with it.
    void PersonClick(const Kestrix::Vector2& at, int framesAfter = 30, bool restFirst = true) {
        if (restFirst) {
            world.Cursor(at.x, at.y);
            Frame();
        }
        world.SceneTests::SceneTestWorld::Cursor(at.x, at.y, true, true);
        Frame();
        for (int held = 0; held < 3; ++held) {
            world.SceneTests::SceneTestWorld::Cursor(at.x, at.y, true, false);
            Frame();
        }
        world.Cursor(at.x, at.y);
        for (int frame = 0; frame < framesAfter; ++frame) Frame();
    }
    void ClickAt(const Kestrix::Vector2& at) {
        world.Cursor(at.x, at.y, true);
        Frame();
        world.Cursor(at.x, at.y);
    }
    void Leave() {
        levelWorld.Leave([this] { Frame(); });
    }
    // How many times the sounds were asked for a sound the library lacks,
    // which it logs, so far.
    size_t Heard(const wchar_t* sound) {
        size_t count = 0;
        for (int32_t kind = Kestrix::MessagePlain; kind <= Kestrix::MessageError; ++kind)
            for (const std::wstring& message : world.Messages(kind))
                if (message.find(sound) != std::wstring::npos) ++count;
        return count;
    }
    // Every "ho_bad_click" the sounds have been asked for so far: started
    // from the library, or logged where the library lacks it.
    size_t BadClicks() { return Heard(L"ho_bad_click") + starts["sounds/ho_bad_click"]; }
    // The porch's oil can picked up, its pop-up closed and the bar settled.
    TheGame::Inventory* PickUpOilCan(TheGame::GameLogic& level) {
        SceneTools::SceneLayer* can = Probe(level).Place()->GetLayer("oil_can");
        Kestrix::Vector2 at;
        if (!can || !FreeSpot(level, *can, at)) return nullptr;
        ClickAt(at);
        return CloseGiveItemPopUp(level) ? &Probe(level).Bar() : nullptr;
    }
    // The welcomed porch with its oil can in the bar and the door's close-up
    // open: the door's hinge, or none.
    SceneTools::SceneLayer* HingeWithOilInBar(TheGame::GameLogic*& level) {
        level = EnterWelcomedPorch();
        if (!level || !PickUpOilCan(*level)) return nullptr;
        profile->GetCurrentVariables().SetVar("_open_subscreen", "jx_porch_sub_door");
        for (int frame = 0; frame < 20; ++frame) Frame();
        return Probe(*level).CloseUps().FindSubscreen("jx_porch_sub_door")->GetScene()->GetLayer("hinge");
    }
    // The give-item pop-up closed, by its close button when it stays, and
    // the item's copies landed in the bar; false when it stayed open.
    bool CloseGiveItemPopUp(TheGame::GameLogic& level) {
        auto* bar = &Probe(level).Bar();
        for (int frame = 0; frame < 100 && Probe(level).Bar().IsGiveItemPopUpOpen(); ++frame) Frame();
        if (Probe(level).Bar().IsGiveItemPopUpOpen()) {
            SceneTools::SceneLayer* close = bar->GetScene()->GetLayer("give_item_pop_up/window/background/close_button");
            ClickAt(Spot(*close, {0.5f, 0.5f}));
            for (int frame = 0; frame < 60; ++frame) Frame();
        }
        if (Probe(level).Bar().IsGiveItemPopUpOpen()) return false;
        for (int frame = 0; frame < 60 && bar->AreItemsFlying(); ++frame) Frame();
        return true;
    }
    // The bar rises under the mouse; a click on the item's slot takes it.
    bool TakeFromBar(TheGame::GameLogic& level, TheGame::Inventory& bar, const std::string& item) {
        world.Cursor(300.0f, 10.0f);
        for (int frame = 0; frame < 30; ++frame) Frame();
        const Kestrix::GUIWindow* slot = bar.FindSlot(item)->GetWindow();
        const Kestrix::Vector2 middle = slot->GetAbsolutePosition() + slot->GetSize() * 0.5f;
        world.Cursor(middle.x, middle.y);
        Frame();
        ClickAt(middle);
        // The bar takes the press in its next frame.
        Frame();
        return Probe(level).Bar().IsDraggingItem();
    }

    // The first layer with a sprite of each scene of the level, by scene name.
    std::map<std::string, SceneTools::SceneLayer*> FirstLayers(const TheGame::GameLogic& level) const {
        std::map<std::string, SceneTools::ScenePlayer*> scenes{{LevelSupport::LevelProbe(level).PlaceName(), Probe(level).Place()}};
        for (const auto& subscreen : Probe(level).CloseUps().GetSubscreens())
            scenes[subscreen->GetName()] = subscreen->GetScene();
        std::map<std::string, SceneTools::SceneLayer*> layers;
        for (const auto& [name, scene] : scenes)
            for (const auto& layer : scene->GetLayerContainer()->GetLayers())
                if (layer->GetSprite()) {
                    layers[name] = layer.get();
                    break;
                }
        return layers;
    }

    SampleSceneWorld world;
    // The flights of found objects leave trails.
    Kestrix::ParticleSystemManager particles;
    TestSupport::ScopedGlobal<Kestrix::ParticleSystemManager> particlesGlobal{&particles};
    TestSupport::TempDir saves;
    // The level file, the game-wide resources, the music, the windows and a
    // profile "tester" made current.
    LevelSupport::SampleLevelParts sample;
    TheGame::Profile* profile = &sample.NewProfile(L"tester");
    TheGame::ProfileManager& profiles = *sample.profiles;
    TheGame::LevelManager& levels;
    TheGame::GameData& gameData;
    SceneTools::SceneVariableManager variables;
    Kestrix::GUIWindowHandle cursorWindow;
    std::unique_ptr<TheGame::GUIGameCursor> gameCursor;
    TheGame::LevelLogicParts parts;
    // Made after everything the level's handlers are given, so gone first.
    LevelSupport::LevelWorld levelWorld{LevelSupport::LevelWorld::Pieces::Game};

private:
    // Each frame, the library's sounds started since the last: an entry's
    // start time moves when it starts.
    void CountStarts() {
        for (const GameTools::SoundLibraryEntry* entry : world.soundLibrary->GetEntries()) {
            float& seen = lastStarts[entry];
            if (entry->lastStartTime != seen) ++starts[entry->name];
            seen = entry->lastStartTime;
        }
    }
    std::map<const GameTools::SoundLibraryEntry*, float> lastStarts;
    std::map<std::string, size_t> starts;
};

// The sample data copied into the folder, for a test to rewrite some of its
// files; the copy's data folder.
inline std::filesystem::path CopySampleData(const std::string& folder) {
    const std::filesystem::path data = std::filesystem::path(folder) / "data";
    std::filesystem::copy(std::filesystem::path(KX_SAMPLE_DATA_ROOT) / "data", data,
                          std::filesystem::copy_options::recursive);
    return data;
}

// A copy of the sample data whose parlour lists two groups more (two of its
// clutter pictures) than the object list has places: those two wait off
// the list.
class CrowdedParlourData {
protected:
    CrowdedParlourData() {
        const std::filesystem::path data = CopySampleData(copy.Path());
        const std::string itemsFile = (data / "scenes/jx_parlour/items.xml").string();
        std::string items = TestSupport::ReadFile(itemsFile);
        const std::string end = "</items>";
        const size_t at = items.rfind(end);
        if (at != std::string::npos)
            items.insert(at, "  <clutter_01 group=\"clutter_01\" layer_full_name=\"clutter_01\">"
                             "<layer layer=\"clutter_01\" /></clutter_01>\n"
                             "  <clutter_03 group=\"clutter_03\" layer_full_name=\"clutter_03\">"
                             "<layer layer=\"clutter_03\" /></clutter_03>\n");
        TestSupport::WriteFile(itemsFile, items);
    }
    TestSupport::TempDir copy;
};

class SampleLevelCrowdedParlour : public CrowdedParlourData, public SampleLevelController {
protected:
    SampleLevelCrowdedParlour() : SampleLevelController(copy.Path()) {}
};

}  // namespace SampleSceneTests

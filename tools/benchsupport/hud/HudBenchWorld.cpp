/*
 * Puts the game's HUD over a started but hidden place and runs it with the flights of found
 * objects. The constructor goes from the resource lists to the groups, the HUD and the place,
 * since each takes pointers to what came before. Each frame is handed to the GUI bench engine,
 * with the HUD and the flights as its update.
 */
#include "tools/benchsupport/hud/HudBenchWorld.h"

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HiddenObjectFlight.h"
#include "game/hud/UI.h"
#include "gametools/DataKeeper.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/ScenePlayer.h"

namespace HudBench {

using namespace Kestrix;

HudBenchWorld::HudBenchWorld(const std::string& placeName) : base(L"HUD bench", KX_SAMPLE_DATA_ROOT, TestSupport::BenchPresent::AtOnce) {
    // For "jx_parlour" this is data\scenes\jx_parlour\, and the place's items.xml, resources.xml
    // and jx_parlour.xml are all read from there.
    const std::string folder = "data\\scenes\\" + placeName + "\\";
    // From here on ready stays false and the HUD is null, so Hud, Fly and Frame may not be used.
    if (!base.IsReady()) return;
    keeper = std::make_unique<GameTools::DataKeeper>();
    for (const std::string& list : {std::string("data\\ingame_ui\\resources.xml"),
                                    std::string("data\\scenes\\common\\resources.xml"),
                                    std::string("data\\scenes\\common\\resources_subscreens.xml"),
                                    folder + "resources.xml"})
        keeper->LoadResources(list, true);
    upper = base.Gui().CreateEmptyWindow(nullptr);
    groups = std::make_unique<QuestEngine::GroupManager>(folder + "items.xml", base.Texts(), placeName);
    ui = std::make_unique<TheGame::UI>(keeper.get(), base.Texts(), keeper.get(), base.Sounds(), groups.get(), upper,
                                       &variables);
    place = std::make_unique<SceneTools::ScenePlayer>(&variables, folder + placeName + ".xml", keeper.get(), nullptr,
                                                      base.Texts(), base.Sounds(), nullptr, nullptr, false, nullptr);
    place->Start();
    place->Update(base.Input());
    // Only the HUD is drawn; the flying objects leave the place's tree.
    place->GetRootWindow()->visible = false;
    place->GetRootWindow()->UpdateVisibility();
    ready = true;
}

// The flights hold plain pointers to the place, the HUD's item list, the groups, the keeper and
// the upper window, so they go first. The upper window is owned by hand and is deleted through the
// GUI, which lives on in base until the members are destroyed.
HudBenchWorld::~HudBenchWorld() {
    flights.clear();
    place.reset();
    ui.reset();
    groups.reset();
    if (upper) base.Gui().DeleteWindow(upper);
    keeper.reset();
}

// An item that belongs to no group adds nothing. A flight stays in the list, and is updated each
// frame, until this world is destroyed.
bool HudBenchWorld::Fly(const std::string& object) {
    QuestEngine::Group* group = groups->FindGroupOfItem(object);
    if (!group) return false;
    flights.push_back(std::make_unique<TheGame::HiddenObjectFlight>(
        base.Sounds(), place.get(), keeper.get(), group, ui->GetItemList()->FindTitle(group), place->GetLayer(object),
        upper, ui->GetItemList()));
    return true;
}

void HudBenchWorld::Frame(float step) {
    base.Frame(step, [this](const FrameInput& input) {
        ui->Update(false, false, false, input);
        // The flights move by the step given to Frame, after the HUD has updated the titles they
        // head for.
        for (const auto& flight : flights) flight->Update(input.timeStep);
    });
}

double HudBenchWorld::DrawCalls() const { return base.DrawCalls(); }

}  // namespace HudBench

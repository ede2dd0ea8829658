#include "tools/benchsupport/hud/HudBenchWorld.h"

#include "engine/core/Controls.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HiddenObjectFlight.h"
#include "game/hud/UI.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "questengine/objects/GroupManager.h"
#include "scenetools/ScenePlayer.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/RawGLContext.h"

namespace HudBench {

using namespace Kestrix;

HudBenchWorld::HudBenchWorld(const std::string& placeName) {
    const std::string folder = "data\\scenes\\" + placeName + "\\";
    engine = TestSupport::StartBenchEngine(L"HUD bench", KX_SAMPLE_DATA_ROOT,
                                           std::string(KX_SAMPLE_DATA_ROOT) + "/.bench", kWidth, kHeight);
    gui = GUIManager::Get();
    auto* device = dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Get());
    if (!gui || !device || !device->GetDevice()) return;
    sprites = std::make_unique<GameTools::SpriteManager>();
    spritesGlobal.emplace(sprites.get());
    fonts = std::make_unique<GUITools::GUIFontTool>();
    texts = std::make_unique<GUITools::GUITextTool>();
    sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    sounds->Load();
    keeper = std::make_unique<GameTools::DataKeeper>();
    for (const std::string& list : {std::string("data\\ingame_ui\\resources.xml"),
                                    std::string("data\\scenes\\common\\resources.xml"),
                                    std::string("data\\scenes\\common\\resources_subscreens.xml"),
                                    folder + "resources.xml"})
        keeper->LoadResources(list, true);
    upper = gui->CreateEmptyWindow(nullptr);
    groups = std::make_unique<QuestEngine::GroupManager>(folder + "items.xml", texts.get(), placeName);
    ui = std::make_unique<TheGame::UI>(keeper.get(), texts.get(), keeper.get(), sounds.get(), groups.get(), upper,
                                       &variables);
    place = std::make_unique<SceneTools::ScenePlayer>(&variables, folder + placeName + ".xml", keeper.get(), nullptr,
                                                      texts.get(), sounds.get(), nullptr, nullptr, false, nullptr);
    place->Start();
    place->Update(Input());
    // Only the HUD is drawn; the flying objects leave the place's tree.
    place->GetRootWindow()->visible = false;
    place->GetRootWindow()->UpdateVisibility();
    ready = true;
}

HudBenchWorld::~HudBenchWorld() {
    flights.clear();
    place.reset();
    ui.reset();
    groups.reset();
    if (gui && upper) gui->DeleteWindow(upper);
    keeper.reset();
    sounds.reset();
    texts.reset();
    fonts.reset();
    spritesGlobal.reset();
    sprites.reset();
    engine.reset();
}

// The frame's input as the game builds it: no key held, the cursor where the
// GUI has it.
FrameInput HudBenchWorld::Input() const {
    return FrameInput::From(*TimerManager::Get(), Require<Controls>(L"HudBenchWorld::Input"), gui->GetCursorPosition());
}

bool HudBenchWorld::Fly(const std::string& object) {
    QuestEngine::Group* group = groups->FindGroupOfItem(object);
    if (!group) return false;
    flights.push_back(std::make_unique<TheGame::HiddenObjectFlight>(
        sounds.get(), place.get(), keeper.get(), group, ui->GetItemList()->FindTitle(group), place->GetLayer(object),
        upper, ui->GetItemList()));
    return true;
}

void HudBenchWorld::Frame(float step) {
    engine->BeginFrame();
    TimerManager::Get()->SetFrameTime(step);
    sprites->Update();
    const FrameInput input = Input();
    ui->Update(false, false, false, input);
    for (const auto& flight : flights) flight->Update(input.timeStep);
    engine->Update();
    gui->PrepareRender();
    ModelManager::Get()->BuildDrawLists();
    ModelManager::Get()->Render();
    RenderSystem::Get()->SwapBuffers();
    BenchSupport::FinishCurrentContext();
}

double HudBenchWorld::DrawCalls() const { return static_cast<RenderSystem_D3D8*>(RenderSystem::Get())->GetDrawCalls(); }

}  // namespace HudBench

/*
 * Brings up the engine, the tool services and one place's resources once, then builds, steps and
 * drops levels over them. The constructor sets ready only at its very end, and BuildLevel refuses
 * to run without it. Parts lends the level pointers to what the constructor loaded, so the level
 * has to go before those do. Tick, Frame and SceneFrame share the counter nowMs and move it on
 * before anything is updated, so one call's work sees one time.
 */
#include "LevelBenchWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "game/logic/GameLogic.h"
#include "game/shell/Profile.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayersGroup.h"
#include "tools/benchsupport/BenchEngine.h"

#include <vector>

namespace LevelBench {

namespace {

// Bounds the loading loop, so a level that never reports itself loaded makes BuildLevel return
// false instead of hanging.
constexpr int kMostLoadingCalls = 1000;
// The HUD's and the bar's first motions, and the place's first scripts.
constexpr int kSettlingFrames = 30;
// 30 frames of 33 ms move the counter on 990 ms, so a first build takes nowMs from 1000 to 1990.
constexpr uint32_t kSettlingFrameMs = 33;

}  // namespace

std::unique_ptr<TheGame::GameLogicStepsBase> ViewedLevelParts::CreateSteps(TheGame::GameLogic& logic) {
    std::unique_ptr<TheGame::GameLogicStepsBase> made = LevelPartsFactoryImpl::CreateSteps(logic);
    // A borrowed pointer: ownership leaves with the return value, so DropLevel has to clear this
    // view.
    steps = made.get();
    return made;
}

LevelBenchWorld::LevelBenchWorld(const std::string& placeName, const LevelBenchSetup& chosen)
    : place(placeName), setup(chosen), configFolder(std::string(KX_SAMPLE_DATA_ROOT) + "/.bench") {
    // Installed before the engine, so every timer starts on it; the timers'
    // frame step waits until the clock has moved, which it does only here.
    if (setup.steppedClock) machineClock = Kestrix::SetMillisecondClock([this](bool) { return nowMs; });
    engine = TestSupport::StartBenchEngine(L"Level bench", KX_SAMPLE_DATA_ROOT, configFolder, kWidth, kHeight);
    gui = Kestrix::GUIManager::Get();
    if (!gui || !Kestrix::ShaderManager::Get()) return;
    sprites = std::make_unique<GameTools::SpriteManager>();
    GameTools::SpriteManager::Set(sprites.get());
    fonts = std::make_unique<GUITools::GUIFontTool>();
    texts = std::make_unique<GUITools::GUITextTool>();
    sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    if (setup.gamePieces) sounds->Load();
    sample = std::make_unique<LevelSupport::SampleLevelParts>(
        LevelSupport::SampleLevelServices{gui, sounds.get(), texts.get(), configFolder + "/profiles", setup.gamePieces});
    TheGame::LevelManager& levels = sample->levels;
    location = levels.FindLevelByPlace(place);
    levelRecord = levels.GetLevel(location);
    // An unknown place ends here with ready still false, before its stage index is used.
    if (!levelRecord) return;
    stage = levels.stages[size_t(location.stageIndex)].get();
    levelData = std::make_unique<TheGame::GameLogicData>();
    std::vector<std::string> lists;
    levels.GetLevelResources(location, lists);
    for (const std::string& list : lists) levelData->LoadResources(list, false);
    while (!levelData->IsLoaded()) levelData->LoadStep();
    ready = true;
}

// Takes things down in reverse order of their making, the level first because it holds borrowed
// pointers to the rest.
LevelBenchWorld::~LevelBenchWorld() {
    DropLevel();
    levelData.reset();
    sample.reset();
    sounds.reset();
    texts.reset();
    fonts.reset();
    GameTools::SpriteManager::Set(nullptr);
    sprites.reset();
    engine.reset();
    // The stepped clock's function captures this object, so the former clock goes back before the
    // object is gone, and after the engine that read it.
    if (setup.steppedClock) Kestrix::SetMillisecondClock(machineClock);
}

TheGame::LevelLogicParts LevelBenchWorld::Parts() {
    TheGame::LevelLogicParts made = sample->Parts();
    made.level = levelRecord;
    made.stage = stage;
    made.levelKeeper = levelData.get();
    return made;
}

void LevelBenchWorld::DropLevel() {
    level.reset();
    parts.steps = nullptr;
}

void LevelBenchWorld::NewProfile() {
    sample->NewProfile(L"bench");
    sample->PutProfileAt(place);
}

bool LevelBenchWorld::BuildLevel() {
    if (!ready) return false;
    // The old level goes before the new profile is made, so its teardown cannot touch the fresh
    // one.
    DropLevel();
    NewProfile();
    level = std::make_unique<TheGame::GameLogic>(Parts(), parts);
    bool loaded = false;
    for (int call = 0; call < kMostLoadingCalls && !loaded; ++call) loaded = level->LoadStep();
    for (int frame = 0; loaded && frame < kSettlingFrames; ++frame) Frame(kSettlingFrameMs);
    // Loading alone is not enough: Steps dereferences this pointer, so a level without its steps
    // counts as failed.
    return loaded && parts.steps != nullptr;
}

void LevelBenchWorld::Tick(uint32_t milliseconds) {
    nowMs += milliseconds;
    Kestrix::TimerManager::Get()->Update();
}

void LevelBenchWorld::HoverPass() {
    gui->Update();
    sprites->Update();
}

void LevelBenchWorld::Frame(uint32_t milliseconds) {
    nowMs += milliseconds;
    engine->BeginFrame();
    sprites->Update();
    if (level) level->Update();
    engine->Update();
}

// Has to match Frame call for call except for the level's line, or comparing the two would measure
// more than the level's own work.
void LevelBenchWorld::SceneFrame(uint32_t milliseconds) {
    nowMs += milliseconds;
    engine->BeginFrame();
    sprites->Update();
    if (level) level->GetContext().scenes.Update();
    engine->Update();
}

void LevelBenchWorld::PutCursor(const Kestrix::Vector2& point) { gui->SetCursorPosition(point); }

}  // namespace LevelBench

/*
 * Builds a level of the sample data in a headless engine and steps it without drawing. The
 * constructor starts the engine, makes the services, finds the place and fills its keeper; a level
 * is then made from the sample's parts joined with the current record, stage and keeper. The frame
 * methods share FrameWith, which moves the clock and runs the given work between the engine's
 * begin and update. The level points into the keeper and the sample's parts, so it is dropped
 * before either is replaced or destroyed.
 */
#include "tools/benchsupport/level/LevelBenchWorld.h"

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
#include "gametools/xml/XMLNode.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayersGroup.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <vector>

namespace LevelBench {

namespace {

constexpr int kMostLoadingCalls = 1000;
// The HUD's and the bar's first motions, and the place's first scripts.
constexpr int kSettlingFrames = 30;
// Thirty frames of 33 ms bring a new level 990 ms on before BuildLevel returns.
constexpr uint32_t kSettlingFrameMs = 33;

}  // namespace

LevelBenchWorld::LevelBenchWorld(const std::string& placeName, const LevelBenchSetup& chosen)
    : place(placeName),
      setup(chosen),
      configFolder(std::string(KX_SAMPLE_DATA_ROOT) + "/.bench"),
      levelWorld(chosen.gamePieces ? LevelSupport::LevelWorld::Pieces::Game
                                   : LevelSupport::LevelWorld::Pieces::StandIns) {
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
    // With an unknown place ready stays false and there is no keeper, but the sample is made, so
    // Places can still list the names that would work.
    if (!FindPlace(place)) return;
    levelData = std::make_unique<TheGame::GameLogicData>();
    for (const std::string& list : ResourceLists()) levelData->LoadResources(list, false);
    while (!levelData->IsLoaded()) levelData->LoadStep();
    ready = true;
}

// An unknown name returns before anything is changed, so the world stays at its old place. The
// stage is looked up only with a record in hand, as the location's index is not to be relied on
// without one.
bool LevelBenchWorld::FindPlace(const std::string& name) {
    TheGame::LevelManager& levels = sample->levels;
    if (!levels.HasPlace(name)) return false;
    place = name;
    location = levels.FindLevelByPlace(place);
    levelRecord = levels.GetLevel(location);
    stage = levelRecord ? levels.stages[size_t(location.stageIndex)].get() : nullptr;
    return levelRecord != nullptr;
}

std::vector<std::string> LevelBenchWorld::Places() const {
    std::vector<std::string> places;
    if (!sample) return places;
    for (const auto& chapter : sample->levels.levels)
        for (const auto& record : chapter) {
            // Empty slots and records with no place name are passed over.
            const char* name = record && record->node ? record->node->GetAttribute("place") : nullptr;
            if (name && *name) places.push_back(name);
        }
    return places;
}

// The place is found first, so the profile is put at the new one. The keeper still holds the old
// place's resources until SetLevelKeeper is given one filled from ResourceLists.
bool LevelBenchWorld::MoveTo(const std::string& name) {
    if (!sample || !FindPlace(name)) return false;
    if (sample->profile) sample->PutProfileAt(place);
    return true;
}

std::vector<std::string> LevelBenchWorld::ResourceLists() {
    std::vector<std::string> lists;
    sample->levels.GetLevelResources(location, lists);
    return lists;
}

void LevelBenchWorld::SetLevelKeeper(std::unique_ptr<TheGame::GameLogicData> keeper) {
    DropLevel();
    levelData = std::move(keeper);
}

// The level goes first, while its keeper, services and the engine still stand. The clock is put
// back last: the stepped one reads nowMs through this object, so it must not outlive it, and the
// engine may still ask the time while it shuts down.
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
    if (setup.steppedClock) Kestrix::SetMillisecondClock(machineClock);
}

TheGame::LevelLogicParts LevelBenchWorld::Parts() {
    TheGame::LevelLogicParts made = sample->Parts();
    made.level = levelRecord;
    made.stage = stage;
    made.levelKeeper = levelData.get();
    return made;
}

void LevelBenchWorld::DropLevel() { levelWorld.Drop(); }

void LevelBenchWorld::NewProfile() {
    sample->NewProfile(L"bench");
    sample->PutProfileAt(place);
}

// The old level is dropped before the new profile is made, because dropping saves it and would
// otherwise write into the fresh one. A level that did not finish loading gets no settling frames,
// and one that loaded without a steps piece also counts as failed.
bool LevelBenchWorld::BuildLevel() {
    if (!ready) return false;
    DropLevel();
    NewProfile();
    TheGame::GameLogic& level = MakeLevel();
    bool loaded = false;
    LevelSupport::LevelWorld::Load(level, kMostLoadingCalls, &loaded);
    for (int frame = 0; loaded && frame < kSettlingFrames; ++frame) Frame(kSettlingFrameMs);
    return loaded && LevelSupport::LevelProbe(level).StepsPiece() != nullptr;
}

TheGame::GameLogic& LevelBenchWorld::MakeLevel() {
    DropLevel();
    return levelWorld.Make(Parts());
}

// The clock moves before the timers are updated, because their frame step waits for it to move; on
// the stepped clock the step should therefore not be zero.
void LevelBenchWorld::Tick(uint32_t milliseconds) {
    nowMs += milliseconds;
    Kestrix::TimerManager::Get()->Update();
}

// Frame updates the sprites as well, so a benchmark that runs both does that work twice.
void LevelBenchWorld::HoverPass() {
    gui->Update();
    sprites->Update();
}

void LevelBenchWorld::Frame(uint32_t milliseconds) {
    FrameWith(milliseconds, [this]() {
        // With no level made, the frame still runs the engine and the sprites.
        if (TheGame::GameLogic* level = Level()) level->Update(QuestTests::ThisFrame());
    });
}

// The clock is moved on before BeginFrame, so the work sees a frame of the given length: from the
// starting 1000, a first frame of 33 ms runs at 1033.
void LevelBenchWorld::FrameWith(uint32_t milliseconds, const std::function<void()>& work) {
    nowMs += milliseconds;
    engine->BeginFrame();
    sprites->Update();
    work();
    engine->Update();
}

void LevelBenchWorld::SceneFrame(uint32_t milliseconds) {
    FrameWith(milliseconds, [this]() {
        // Only the scene group is updated, so the difference from Frame is the cost of the rest of
        // the level's update.
        if (TheGame::GameLogic* level = Level()) Probe(*level).Scenes().Update(QuestTests::ThisFrame());
    });
}

void LevelBenchWorld::PutCursor(const Kestrix::Vector2& point) { gui->SetCursorPosition(point); }

LevelSupport::LevelProbe LevelBenchWorld::Probe(const TheGame::GameLogic& logic) const {
    return levelWorld.Probe(logic);
}

}  // namespace LevelBench

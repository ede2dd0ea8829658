// The main thread's processor time of an idle frame of one screen, drawn as
// the game draws it: nothing pressed, the cursor still, the stepped clock
// moving 16 ms a frame. The screens:
//
//   menu              the game object over the generated data, its whole
//                     frame (handlers, engine, draw and swap) once the logos
//                     have passed and the main menu stands
//   place [name]      a place's level frame and the draw of the whole screen
//                     with the swap (jx_parlour when no name is given)
//   closeup [name]    the same with the place's first close-up open
//   mahjong           the search's board, refreshed and drawn on the same
//                     engine, the cursor off the board
//
// There is no raw side: the figures are the frame's own cost. Each round times
// kFrames frames after the warm ones; the median and the range of the
// rounds are printed, for a place and a close-up split into the update, the
// draw and the swap.

#include "app/shell/AppParts.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "engine/core/Timer.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"
#include "game/logic/GameLogic.h"
#include "game/logic/GameLogicVariableManager.h"
#include "game/logic/LevelContext.h"
#include "game/mahjong/MahjongGameplay.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "game/shell/handlers/GameHandlerLogos.h"
#include "platform/system/System.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManager.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/ThreadClock.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/level/LevelBenchWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr int kRounds = 5;
constexpr int kFrames = 300;
constexpr int kWarmFrames = 60;
// At most this many frames for the logos and the menu's reveal to pass at
// the stepped clock's pace, then the warm ones.
constexpr int kLogoFrames = 3000;
// At most this many frames more for a camera pan of the level's start, or
// a close-up's opening, to come to rest.
constexpr int kSettleFrames = 1000;

// Processor ms a frame of each phase in one round.
struct Phases {
    double update = 0.0;
    double draw = 0.0;
    double swap = 0.0;
    double Total() const { return update + draw + swap; }
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2.0;
}

void PrintRounds(const std::string& screen, const std::vector<Phases>& rounds, bool split) {
    std::vector<double> total, update, draw, swap;
    for (const Phases& p : rounds) {
        total.push_back(p.Total());
        update.push_back(p.update);
        draw.push_back(p.draw);
        swap.push_back(p.swap);
    }
    const auto range = [](const std::vector<double>& v) {
        return std::make_pair(*std::min_element(v.begin(), v.end()), *std::max_element(v.begin(), v.end()));
    };
    const auto [low, high] = range(total);
    std::printf("%s idle frame, main-thread processor ms a frame (%d rounds of %d frames): median %.3f (%.3f-%.3f)\n",
                screen.c_str(), kRounds, kFrames, Median(total), low, high);
    if (split)
        std::printf("  update %.3f, draw %.3f, swap %.3f (medians)\n", Median(update), Median(draw), Median(swap));
}

// kRounds rounds of kFrames frames: the update given, the draw of the
// whole screen, the swap.
std::vector<Phases> TimeRounds(const std::function<void()>& update) {
    std::vector<Phases> rounds;
    for (int r = 0; r < kRounds; ++r) {
        Phases p;
        for (int i = 0; i < kFrames; ++i) {
            const double t0 = BenchSupport::ThreadProcessorMs();
            update();
            const double t1 = BenchSupport::ThreadProcessorMs();
            Kestrix::GUIManager::Get()->PrepareRender();
            Kestrix::CameraManager::Get()->Reset();
            Kestrix::ShaderManager::Get()->Update();
            Kestrix::ModelManager::Get()->BuildDrawLists();
            Kestrix::ModelManager::Get()->Render();
            const double t2 = BenchSupport::ThreadProcessorMs();
            Kestrix::RenderSystem::Get()->SwapBuffers();
            const double t3 = BenchSupport::ThreadProcessorMs();
            p.update += t1 - t0;
            p.draw += t2 - t1;
            p.swap += t3 - t2;
        }
        p.update /= kFrames;
        p.draw /= kFrames;
        p.swap /= kFrames;
        rounds.push_back(p);
    }
    return rounds;
}

// The place's level frame; the close-up's when one is named.
int RunPlace(const std::string& place, bool closeUp) {
    LevelBench::LevelBenchWorld world(place);
    world.PutCursor(Kestrix::Vector2(512.0f, 384.0f));
    if (!world.BuildLevel()) {
        std::fprintf(stderr, "the place '%s' did not load\n", place.c_str());
        return 1;
    }
    TheGame::GameLogic& level = *world.Level();
    const auto drawnFrame = [&world]() {
        world.Frame(kFrameMs);
        TestSupport::DrawEngineFrame();
    };
    for (int i = 0; i < kWarmFrames; ++i) drawnFrame();
    std::string shown = place;
    if (closeUp) {
        const auto& closeUps = world.Probe(level).CloseUps().GetSubscreens();
        if (closeUps.empty()) {
            std::fprintf(stderr, "the place '%s' has no close-up\n", place.c_str());
            return 1;
        }
        shown = closeUps.front()->GetName();
        world.Probe(level).Requests()[TheGame::VarOpenSubscreen] = shown;
        for (int i = 0; i < kWarmFrames; ++i) drawnFrame();
        if (!closeUps.front()->IsOpen()) {
            std::fprintf(stderr, "the close-up '%s' did not open\n", shown.c_str());
            return 1;
        }
    }
    const auto resting = [&world, &level]() {
        return !world.Probe(level).Requests().IsSet(TheGame::VarSceneAnimationPlaying);
    };
    for (int i = 0; i < kSettleFrames && !resting(); ++i) drawnFrame();
    const std::vector<Phases> rounds = TimeRounds([&world]() { world.Frame(kFrameMs); });
    if (level.GetState() != GameFramework::GameLogicBase::StateRunning) {
        std::fprintf(stderr, "the level stopped running\n");
        return 1;
    }
    PrintRounds(shown, rounds, true);
    return 0;
}

// The search's mahjong board (the default layout over its background
// scene) on the same engine, its refresh in the level's update's stead; the
// cursor rests off the board.
int RunMahjong() {
    LevelBench::LevelBenchWorld world("jx_parlour");
    if (!world.IsReady()) return 1;
    GameTools::DataKeeper keeper;
    keeper.LoadResources("data\\mahjong\\resources.xml", true);
    SceneTools::SceneVariableManager variables;
    GameTools::XMLNode<char> node("level", nullptr);
    Kestrix::SetRandomSeed(1235);
    auto game = std::make_unique<TheGame::Mahjong::Gameplay>(nullptr, &keeper, world.TextTool(), &variables,
                                                             world.Sounds(), &node);
    world.PutCursor(Kestrix::Vector2(4.0f, float(LevelBench::LevelBenchWorld::kHeight) - 4.0f));
    const auto refresh = [&world, &game]() {
        world.FrameWith(kFrameMs, [&game]() { game->Refresh(false, QuestTests::ThisFrame()); });
    };
    for (int i = 0; i < kWarmFrames; ++i) {
        refresh();
        TestSupport::DrawEngineFrame();
    }
    const std::vector<Phases> rounds = TimeRounds(refresh);
    if (game->GetPlayState() != TheGame::Mahjong::Playing) {
        std::fprintf(stderr, "the board left play\n");
        return 1;
    }
    PrintRounds("mahjong", rounds, true);
    return 0;
}

// The game's main menu, its whole frame as the program runs it.
int RunMenu() {
    // The game's own folders (log, configuration, profiles) in a folder of
    // the benchmark's, and a window of the virtual screen's size.
    const std::string home = std::string(KX_SAMPLE_DATA_ROOT) + "/.bench/idle";
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    std::filesystem::create_directories(home + "/data/Tovrin/Quorvane");
    std::ofstream(home + "/data/Tovrin/Quorvane/Quorvane.ini") << "v_mode 1024x768x32\nv_fullscreen 0\n";
    uint32_t nowMs = 1000;
    const Kestrix::MillisecondClock machineClock = Kestrix::SetMillisecondClock([&nowMs](bool) { return nowMs; });
    int result = 0;
    {
        auto game = std::make_unique<TheGame::Game>(L"Tovrin", L"SOFTWARE\\Tovrin\\Quorvane", L"Quorvane", 100,
                                                    Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), "sample", 0,
                                                    KestrixApp::MakeGameParts());
        const auto frame = [&]() {
            nowMs += kFrameMs;
            game->RunFrame();
        };
        const auto* logos = dynamic_cast<const TheGame::GameHandlerLogos*>(
            game->GetHandlers()[GameFramework::HandlerLogos].get());
        for (int i = 0; i < kLogoFrames && logos && logos->GetSequence().GetState() != TheGame::LogoDone; ++i)
            frame();
        if (!logos || logos->GetSequence().GetState() != TheGame::LogoDone) {
            std::fprintf(stderr, "the logos did not pass\n");
            result = 1;
        }
        for (int i = 0; i < kWarmFrames; ++i) frame();
        std::vector<Phases> rounds;
        for (int r = 0; r < kRounds; ++r) {
            const double t0 = BenchSupport::ThreadProcessorMs();
            for (int i = 0; i < kFrames; ++i) frame();
            Phases p;
            p.update = (BenchSupport::ThreadProcessorMs() - t0) / kFrames;
            rounds.push_back(p);
        }
        if (result == 0 && game->GetMainMenu()->GetScene())
            PrintRounds("main menu", rounds, false);
        else
            result = 1;
    }
    Kestrix::SetMillisecondClock(machineClock);
    return result;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string screen = argc > 1 ? argv[1] : "place";
    const std::string place = argc > 2 ? argv[2] : "jx_parlour";
    Platform::TuneAllocator();
    if (screen == "menu") return RunMenu();
    if (screen == "place") return RunPlace(place, false);
    if (screen == "closeup") return RunPlace(place, true);
    if (screen == "mahjong") return RunMahjong();
    std::fprintf(stderr, "usage: %s menu | place [name] | closeup [name] | mahjong\n", argv[0]);
    return 2;
}

// Every place change of the sample data timed frame by frame as the game
// makes it. The places of the level file are entered in its order (the main
// chapter's, then the bonus chapter's, which is the walk-through's order),
// each from the place before it, the first from no level as from the menu:
//  - the leaving frame: the old level torn down (saving the profile) and its
//    keeper released;
//  - the resource frames: a new level keeper with the place's resource lists
//    queued, one keeper step a frame, each going on while its quarter-second
//    slice lasts, until the keeper is loaded;
//  - the building frames: the level controller made and its loading step
//    called once a frame until the place stands; the frame it finishes in
//    also runs the level's first update, as the game's level handler does;
//  - the first running frame of the place.
// Every frame is a whole frame of the game loop (the engine's frame start,
// the sprites, the work above, the engine's update) with the draw of the
// screen, waited for. The main thread's wall and processor time of every
// frame is taken; per place the number of frames, those over 50 ms, the
// longest frame by processor time and what it did (with the longest of each
// other kind) are printed, and the longest of all. There is no raw side:
// the figures are a growth measure, not a ratio.
//
// The world starts at the main chapter's first place, its resources loaded
// and released untimed; every other place is entered for the first time in
// the process. Every texture of a place is decoded and made anew: a keeper
// releases its own.

#include "tools/benchsupport/level/LevelBenchWorld.h"

#include "game/logic/GameLogic.h"
#include "game/shell/GameLogicData.h"
#include "platform/system/System.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/RawGLContext.h"
#include "tools/benchsupport/ThreadClock.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrameMs = 16;
constexpr size_t kMostFrames = 2000;
// The frames over it are counted, as a stall a player may notice.
constexpr double kFrameBoundMs = 50.0;

enum class Kind { Leaving, Resources, Building, Running };

const char* KindName(Kind kind) {
    switch (kind) {
    case Kind::Leaving: return "leaving";
    case Kind::Resources: return "resources";
    case Kind::Building: return "building";
    case Kind::Running: return "running";
    }
    return "";
}

struct FrameTime {
    Kind kind = Kind::Leaving;
    double wallMs = 0.0;
    double processorMs = 0.0;
    // What the frame did: the keeper's requests or the controller's loading
    // counter from and to.
    std::string what;
};

struct PlaceChange {
    std::string place;
    std::vector<FrameTime> frames;
    bool entered = false;

    // By main-thread processor time.
    const FrameTime* Longest() const {
        const auto longest = std::max_element(frames.begin(), frames.end(), [](const FrameTime& a, const FrameTime& b) {
            return a.processorMs < b.processorMs;
        });
        return longest == frames.end() ? nullptr : &*longest;
    }
};

class PlaceWalk {
public:
    PlaceWalk() : world(FirstPlace(), Setup()) {}

    static LevelBench::LevelBenchSetup Setup() {
        LevelBench::LevelBenchSetup setup;
        // The slices follow the machine's clock as in the game.
        setup.steppedClock = false;
        return setup;
    }

    // Where the world starts: the main chapter's first place.
    static std::string FirstPlace() { return "jx_porch"; }

    bool Ready() const { return world.IsReady(); }

    std::vector<PlaceChange> Walk() {
        std::vector<PlaceChange> changes;
        world.NewProfile();
        world.SetLevelKeeper(nullptr);
        for (const std::string& place : world.Places()) changes.push_back(Enter(place));
        world.DropLevel();
        return changes;
    }

private:
    // One frame of the game loop with the work in the level's update's
    // stead, timed with its draw; the work answers what it did.
    void TimeFrame(PlaceChange& change, Kind kind, const std::function<std::string()>& work) {
        std::string what;
        const auto wallStart = std::chrono::steady_clock::now();
        const double processorStart = BenchSupport::ThreadProcessorMs();
        world.FrameWith(kFrameMs, [&]() { what = work(); });
        TestSupport::DrawEngineFrame();
        BenchSupport::FinishCurrentContext();
        const std::chrono::duration<double, std::milli> wall = std::chrono::steady_clock::now() - wallStart;
        change.frames.push_back({kind, wall.count(), BenchSupport::ThreadProcessorMs() - processorStart, what});
    }

    PlaceChange Enter(const std::string& place) {
        PlaceChange change;
        change.place = place;
        TimeFrame(change, Kind::Leaving, [this]() {
            world.SetLevelKeeper(nullptr);
            return std::string("the old level and its keeper released");
        });
        if (!world.MoveTo(place)) return change;

        TheGame::GameLogicData* keeper = nullptr;
        TimeFrame(change, Kind::Resources, [&]() {
            world.SetLevelKeeper(std::make_unique<TheGame::GameLogicData>());
            keeper = &world.LevelKeeper();
            for (const std::string& list : world.ResourceLists()) keeper->LoadResources(list, false);
            return KeeperStep(*keeper);
        });
        while (!keeper->IsLoaded() && change.frames.size() < kMostFrames)
            TimeFrame(change, Kind::Resources, [&]() { return KeeperStep(*keeper); });

        TheGame::GameLogic* level = nullptr;
        bool loaded = false;
        // The level handler's frame: a loading step, and the first update in
        // the frame the level stands.
        const auto buildingStep = [&]() {
            const int32_t before = LevelSupport::LevelProbe(*level).LoadingCounter();
            loaded = level->LoadStep();
            if (loaded) level->Update(QuestTests::ThisFrame());
            return "loading counter " + std::to_string(before) + " to " + std::to_string(LevelSupport::LevelProbe(*level).LoadingCounter()) +
                   (loaded ? ", first update" : "");
        };
        TimeFrame(change, Kind::Building, [&]() {
            level = &world.MakeLevel();
            return "controller made, " + buildingStep();
        });
        while (!loaded && change.frames.size() < kMostFrames) TimeFrame(change, Kind::Building, buildingStep);
        if (!loaded) return change;
        TimeFrame(change, Kind::Running, [&]() {
            level->Update(QuestTests::ThisFrame());
            return std::string("update");
        });
        change.entered = level->GetState() == GameFramework::GameLogicBase::StateRunning;
        return change;
    }

    // One step of the keeper; answers what it loaded.
    static std::string KeeperStep(TheGame::GameLogicData& keeper) {
        const uint32_t step = keeper.GetStep();
        const uint32_t position = keeper.GetPosition();
        keeper.LoadStep();
        if (step == 0) return "lists prepared, " + std::to_string(keeper.GetQueueLength()) + " requests";
        const size_t reached = keeper.IsLoaded() ? keeper.GetQueueLength() : keeper.GetPosition();
        return "requests " + std::to_string(position) + " to " + std::to_string(reached) + " of " +
               std::to_string(keeper.GetQueueLength()) + RequestKinds(keeper, position, reached);
    }

    // The kinds of the queue's requests from `first` to before `end`, the
    // texture packs by file.
    static std::string RequestKinds(const TheGame::GameLogicData& keeper, size_t first, size_t end) {
        static const char* const kKinds[] = {"materials", "models", "particle systems", "texture packs"};
        size_t counts[4] = {};
        std::string packs;
        const auto& queue = keeper.GetQueue();
        for (size_t i = first; i < end && i < queue.size(); ++i) {
            const int32_t kind = queue[i]->kind;
            if (kind < 0 || kind > 3) continue;
            ++counts[kind];
            if (kind == GameTools::DataKeeper::KindTexturePack) packs += " " + queue[i]->file;
        }
        std::string kinds;
        for (size_t kind = 0; kind < 4; ++kind) {
            if (counts[kind])
                kinds += (kinds.empty() ? " (" : ", ") + std::to_string(counts[kind]) + " " + kKinds[kind];
        }
        if (!packs.empty()) kinds += ":" + packs;
        return kinds.empty() ? kinds : kinds + ")";
    }

    LevelBench::LevelBenchWorld world;
};

void PrintLongest(const char* label, const FrameTime& frame) {
    std::printf("%sprocessor %.1f ms (wall %.1f ms), %s: %s\n", label, frame.processorMs, frame.wallMs,
                KindName(frame.kind), frame.what.c_str());
}

}  // namespace

int main() {
    Platform::TuneAllocator();
    auto walk = std::make_unique<PlaceWalk>();
    if (!walk->Ready()) {
        std::printf("The engine did not start, or the level file has no %s.\n", PlaceWalk::FirstPlace().c_str());
        return 1;
    }
    const std::vector<PlaceChange> changes = walk->Walk();
    walk.reset();

    std::printf("Place changes, every frame timed (main-thread wall and processor time; no raw side: a growth "
                "measure, not a ratio):\n");
    bool all = !changes.empty();
    const PlaceChange* worst = nullptr;
    for (const PlaceChange& change : changes) {
        all = all && change.entered;
        const FrameTime* longest = change.Longest();
        if (!longest) continue;
        size_t kinds[4] = {};
        size_t overBound = 0;
        for (const FrameTime& frame : change.frames) {
            ++kinds[size_t(frame.kind)];
            if (frame.processorMs > kFrameBoundMs) ++overBound;
        }
        std::printf("  %-14s %3zu frames (%zu resources, %zu building), %zu over %.0f ms%s\n", change.place.c_str(),
                    change.frames.size(), kinds[size_t(Kind::Resources)], kinds[size_t(Kind::Building)], overBound,
                    kFrameBoundMs, change.entered ? "" : ", NOT ENTERED");
        PrintLongest("      longest ", *longest);
        for (Kind kind : {Kind::Leaving, Kind::Resources, Kind::Building, Kind::Running}) {
            const FrameTime* kindLongest = nullptr;
            for (const FrameTime& frame : change.frames)
                if (frame.kind == kind && (!kindLongest || frame.processorMs > kindLongest->processorMs))
                    kindLongest = &frame;
            if (kindLongest && kindLongest != longest) PrintLongest("      longest of its kind ", *kindLongest);
        }
        if (!worst || longest->processorMs > worst->Longest()->processorMs) worst = &change;
    }
    if (worst) {
        std::printf("Longest frame of all, entering %s: ", worst->place.c_str());
        PrintLongest("", *worst->Longest());
    }
    if (!all) std::printf("A place was not entered: its level did not load or does not run.\n");
    return all ? 0 : 1;
}

// One click in the parlour of the sample data, classified and served as the
// game does it: the frame's clocks, the GUI's hover pass over every window
// with the sprites' masks at the cursor, the place's hovered list, then the
// level controller's click steps (the hovered layer's kinds, and the click
// itself, which finds the hidden object under the cursor and sends it
// flying to its title). Each click finds the next object on the list, at a
// point of its mask where it lies on top, a brisk player's 300 ms after the
// last; when every listed object is found the level is built again from a
// fresh profile, outside the time. Against a raw loop of the same tests over
// the place's masked objects: from the topmost down, the object's rectangle,
// then its mask's bit under the point. Both sides' time per click and their
// quotient are printed; the loop finds the object but makes nothing, so the
// quotient is a growth measure, not the click's overhead.

#include "tools/benchsupport/level/LevelBenchWorld.h"

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "gametools/Sprite2D.h"
#include "gametools/TexturePack.h"
#include "platform/system/System.h"
#include "questengine/objects/GroupManager.h"
#include "questengine/objects/Item.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kPlace = "jx_parlour";
const char* const kEngineName = "GameLogicClickParlour";
const char* const kRawName = "RawMaskLoopParlour";
constexpr uint32_t kClickGapMs = 300;
constexpr int kEngineClicks = 300;
constexpr double kRawSeconds = 0.5;
// Points tried over an object's window, a grid of this many a side.
constexpr int kSpotGrid = 12;

// An object's rectangle in GUI units and its mask as the pack holds it.
struct RawObject {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> bits;
};

// The topmost object whose rectangle holds the point and whose mask is set
// there, skipping found ones; -1 when none.
int RawPick(const std::vector<RawObject>& objects, const std::vector<char>& live, float x, float y) {
    for (size_t i = objects.size(); i-- > 0;) {
        const RawObject& o = objects[i];
        if (!live[i] || !(o.left < x && x < o.right && o.top < y && y < o.bottom)) continue;
        if (o.bits.empty()) return int(i);
        const int32_t mx = std::min(int32_t((x - o.left) / o.scaleX), o.width - 1);
        const int32_t my = std::min(int32_t((y - o.top) / o.scaleY), o.height - 1);
        const size_t bit = size_t(my) * size_t(o.width) + size_t(mx);
        if ((bit >> 3) < o.bits.size() && (o.bits[bit >> 3] >> (bit & 7) & 1u) != 0) return int(i);
    }
    return -1;
}

struct Click {
    Kestrix::Vector2 at;
    std::string object;
    size_t rawIndex = 0;
};

class ParlourWorld {
public:
    ParlourWorld() : world(kPlace) {
        if (!world.BuildLevel()) return;
        TheGame::GameLogic& level = *world.Level();
        highlights = LevelSupport::LevelProbe(level).HighlightSprites().size();
        for (int kind = 0; kind < Kestrix::GUIManager::ListCount; ++kind)
            windows += Kestrix::GUIManager::Get()->GetList(Kestrix::GUIManager::ListKind(kind)).size();
        dropZones = world.Probe(level).DropZones().size();
        SceneTools::SceneLayerContainer& layers = *world.Probe(level).Place()->GetLayerContainer();
        QuestEngine::GroupManager* groups = LevelSupport::LevelProbe(level).Groups();
        const auto* hud = &world.Probe(level).Hud();
        if (!groups || !hud || !hud->GetItemList()) return;
        std::vector<SceneTools::SceneLayer*> listed;
        for (const auto& owned : layers.GetLayers()) {
            SceneTools::SceneLayer* layer = owned.get();
            if (!groups->FindItem(layer->GetName()) || !layer->GetWindow() || !layer->GetSprite()) continue;
            objectNames.push_back(layer->GetName());
            objects.push_back(Raw(*layer));
            if (hud->GetItemList()->FindTitle(groups->FindGroupOfItem(layer->GetName()))) listed.push_back(layer);
        }
        live.assign(objects.size(), 1);
        for (SceneTools::SceneLayer* layer : listed) {
            Click click;
            if (!FindSpot(level, *layer, click.at)) continue;
            click.object = layer->GetName();
            click.rawIndex = size_t(std::find(objectNames.begin(), objectNames.end(), click.object) -
                                    objectNames.begin());
            clicks.push_back(click);
        }
        // Both sides must name the same object at every point.
        for (const Click& click : clicks)
            if (RawPick(objects, live, click.at.x, click.at.y) != int(click.rawIndex)) return;
        ready = !clicks.empty();
    }

    static RawObject Raw(const SceneTools::SceneLayer& layer) {
        const Kestrix::GUIWindow* window = layer.GetWindow();
        const GameTools::Sprite2D& sprite = *layer.GetSprite();
        RawObject raw;
        const Kestrix::Vector2 at = window->GetAbsolutePosition();
        const Kestrix::Vector2 size = window->GetSize();
        raw.left = at.x;
        raw.top = at.y;
        raw.right = at.x + size.x;
        raw.bottom = at.y + size.y;
        raw.scaleX = sprite.GetScale().x;
        raw.scaleY = sprite.GetScale().y;
        const GameTools::TexturePack::Layer* pictures = sprite.GetLayer();
        if (sprite.GetTexturePack() && pictures && !pictures->frames.empty()) {
            const size_t shown = size_t(std::max(0, sprite.GetShownFrame()));
            const GameTools::TexturePack::Frame& frame = *pictures->frames[std::min(shown, pictures->frames.size() - 1)];
            raw.width = frame.mask_width;
            raw.height = frame.mask_height;
            raw.bits = frame.mask;
        }
        return raw;
    }

    // A point of the layer's window where the engine finds it on top, with
    // neither the HUD nor the bar under the cursor.
    bool FindSpot(TheGame::GameLogic& level, SceneTools::SceneLayer& layer, Kestrix::Vector2& at) {
        const Kestrix::GUIWindow* window = layer.GetWindow();
        const auto* hud = &world.Probe(level).Hud();
        SceneTools::SceneLayerContainer& layers = *world.Probe(level).Place()->GetLayerContainer();
        for (int spot = 0; spot <= kSpotGrid * kSpotGrid; ++spot) {
            const Kestrix::Vector2 share =
                spot == 0 ? Kestrix::Vector2(0.5f, 0.5f)
                          : Kestrix::Vector2((0.5f + float((spot - 1) % kSpotGrid)) / kSpotGrid,
                                             (0.5f + float((spot - 1) / kSpotGrid)) / kSpotGrid);
            at = window->GetAbsolutePosition() +
                 Kestrix::Vector2(std::floor(window->GetSize().x * share.x), std::floor(window->GetSize().y * share.y));
            world.PutCursor(at);
            world.HoverPass();
            layers.Update();
            if (layers.GetFirstHovered() == &layer && !hud->GetScene()->GetLayerContainer()->IsAnyHovered() &&
                !world.Probe(level).Bar().IsUnderCursor())
                return true;
        }
        return false;
    }

    // The level built anew; false (with the reason) when a click of the last
    // round found nothing or the level did not load.
    bool Rebuild(const char*& failure) {
        if (TheGame::GameLogic* level = world.Level()) {
            for (size_t i = 0; i < next; ++i) {
                const QuestEngine::Item* item = LevelSupport::LevelProbe(*level).Groups()->FindItem(clicks[i].object);
                if (!item || !item->found) {
                    failure = "a click did not find its object";
                    return false;
                }
            }
        }
        next = 0;
        if (!world.BuildLevel()) {
            failure = "the parlour did not load";
            return false;
        }
        return true;
    }

    // One click, served as the frame serves it.
    void EngineClick() {
        TheGame::GameLogic& level = *world.Level();
        world.Tick(kClickGapMs);
        world.PutCursor(clicks[next].at);
        world.HoverPass();
        world.Probe(level).Place()->GetLayerContainer()->Update();
        world.Probe(level).ClassifyAndClick();
        ++next;
    }

    // The same point's tests; the found objects are out of the loop as they
    // are out of the engine's hover pass.
    int RawClick() {
        if (rawNext == clicks.size()) {
            rawNext = 0;
            live.assign(objects.size(), 1);
        }
        const Click& click = clicks[rawNext++];
        const int picked = RawPick(objects, live, click.at.x, click.at.y);
        if (picked >= 0) live[size_t(picked)] = 0;
        return picked;
    }

    LevelBench::LevelBenchWorld world;
    std::vector<std::string> objectNames;
    std::vector<RawObject> objects;
    std::vector<char> live;
    std::vector<Click> clicks;
    size_t next = 0;
    size_t rawNext = 0;
    size_t highlights = 0;
    size_t dropZones = 0;
    size_t windows = 0;
    bool ready = false;
};

ParlourWorld& World() {
    static ParlourWorld world;
    return world;
}

void GameLogicClickParlour(benchmark::State& state) {
    ParlourWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("the parlour did not load, or its listed objects cannot be clicked");
        return;
    }
    const char* failure = nullptr;
    static bool warm = false;
    if (!warm) {
        while (world.next < world.clicks.size()) world.EngineClick();
        warm = true;
    }
    if (!world.Rebuild(failure)) {
        state.SkipWithError(failure);
        return;
    }
    for (auto _ : state) {
        if (world.next == world.clicks.size()) {
            state.PauseTiming();
            const bool built = world.Rebuild(failure);
            state.ResumeTiming();
            if (!built) {
                state.SkipWithError(failure);
                return;
            }
        }
        world.EngineClick();
    }
}

void RawMaskLoopParlour(benchmark::State& state) {
    ParlourWorld& world = World();
    if (!world.ready) {
        state.SkipWithError("the parlour did not load, or its listed objects cannot be clicked");
        return;
    }
    world.rawNext = world.clicks.size();
    for (auto _ : state) benchmark::DoNotOptimize(world.RawClick());
}

BENCHMARK(GameLogicClickParlour)
    ->Name(kEngineName)
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime()
    ->Iterations(kEngineClicks);
BENCHMARK(RawMaskLoopParlour)->Name(kRawName)->Unit(benchmark::kMicrosecond)->UseRealTime()->MinTime(kRawSeconds);

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    const ParlourWorld& world = World();
    std::printf("\nThe parlour (%zu masked objects, %zu of them listed and clicked in turn; %zu drop zones, "
                "%zu highlights), per click:\n",
                world.objects.size(), world.clicks.size(), world.dropZones, world.highlights);
    std::printf("  level controller (hover pass over %zu GUI windows, hovered list, click steps): %.2f us, "
                "processor %.2f us\n",
                world.windows, engine.real, engine.cpu);
    std::printf("  raw loop of the same mask tests: %.1f ns, processor %.1f ns\n", raw.real * 1000.0,
                raw.cpu * 1000.0);
    // The click makes the found object's flight (its trail's particle
    // system, path and window) and starts its sound; the loop only finds the
    // object. The quotient shows growth from run to run, not overhead.
    std::printf("  growth measure, not a ratio of equal work (the loop makes no flight, trail or sound): "
                "%.0f (processor %.0f)\n",
                engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}

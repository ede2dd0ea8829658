/*
 * Runs the board from frame to frame: Refresh dispatches on one state, and a press in PlayFrame
 * starts a walk that FinishMove later settles or turns back. A place refers to its totem by
 * pointer, so a move means swapping pointers between two places, while the pictures walk on their
 * own animation. The empty places share one totem object that ignores drawing calls. A win is
 * found by PlayFrame, whereas a skip enters through Complete and passes through two fades. Saving
 * turns the pointers into table indexes and back.
 */
#include "game/minigames/templegate/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {
namespace TempleGate {

// A totem's number is its position in this table, used by the places' start and solution columns
// and by the saved record. The empty entry must stay at position 6, the value of kEmpty.
const std::array<TempleTotemRow, 7> TempleTotemTable = {{{0, 0}, {0, 1}, {0, 2}, {1, 3}, {1, 4}, {1, 5}, {2, 6}}};

const std::array<TempleNodeRow, 13> TempleNodeTable = {{
#include "game/minigames/templegate/Places.inc"
}};

const std::array<TempleEdgeRow, 15> TempleEdgeTable = {{
#include "game/minigames/templegate/Paths.inc"
}};

namespace {

// The index runs on across both sides, so the remainder brings it back to 1 to 3: row {1, 4} with
// look 3 gives "totemr_2_03".
std::string TotemLayer(const TempleTotemRow& row, int32_t look) {
    return std::string("totem") + (row.side == 0 ? "l" : "r") + "_" + std::to_string(row.index % 3 + 1) + "_0" +
           std::to_string(look);
}

}  // namespace

bool IsPath(int32_t p, int32_t q) {
    return std::any_of(TempleEdgeTable.begin(), TempleEdgeTable.end(), [&](const TempleEdgeRow& edge) {
        return (edge.a == p && edge.b == q) || (edge.a == q && edge.b == p);
    });
}

int32_t Gameplay::RestFrame(int32_t place) {
    for (const TempleEdgeRow& edge : TempleEdgeTable) {
        if (edge.a == place) return edge.frameA;
        if (edge.b == place) return edge.frameB;
    }
    return 0;
}

// Unlike RestFrame this depends on the path taken, since a place carries a separate frame number
// in each path row. A pair without a path falls back to the rest frame.
int32_t Gameplay::PathFrame(int32_t place, int32_t other) {
    for (const TempleEdgeRow& edge : TempleEdgeTable) {
        if (edge.a == place && edge.b == other) return edge.frameA;
        if (edge.b == place && edge.a == other) return edge.frameB;
    }
    return RestFrame(place);
}

// Totems are built before places because each place takes a pointer into that list. The row of
// side 2 keeps four null layers, which is what makes IsReal false for it.
Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"TempleGate minigame constructor", Kestrix::MessageHighlight);
    for (const TempleTotemRow& row : TempleTotemTable) {
        std::array<SceneTools::SceneLayer*, 4> layers{};
        if (row.side != 2)
            for (int32_t look = 0; look < 4; ++look) layers[size_t(look)] = Layer(TotemLayer(row, look));
        totems.push_back(std::make_unique<TempleTotem>(row, layers));
    }
    for (int32_t k = 0; k < kPlaces; ++k) {
        auto place = std::make_unique<TempleNode>();
        place->row = &TempleNodeTable[size_t(k)];
        // Several places may start on the same empty totem; the Place call below does nothing for
        // it.
        place->totem = totems[size_t(place->row->start)].get();
        place->totem->Place(RestFrame(k));
        place->zone = Layer(std::string("active_zone_position_") + place->row->name);
        place->glow = LayerSprite(std::string("glow_") + place->row->name);
        place->zone->SetEnabled(true);
        places.push_back(std::move(place));
    }
    ownCursor = false;
    skipAllowed = false;
}

Gameplay::~Gameplay() = default;

// The sprite lookup is called for its check alone: it aborts with the layer's name, so a missing
// layer is reported here and not met later as a null pointer.
SceneTools::SceneLayer* Gameplay::Layer(const std::string& path) const {
    LayerSprite(path);
    return hostScene->GetLayer(path);
}

// Compares addresses, not sides, so two totems of one side keep different numbers.
int32_t Gameplay::TotemAt(int32_t place) const {
    const TempleTotem* totem = places[size_t(place)]->totem;
    for (size_t i = 0; i < totems.size(); ++i)
        if (totems[i].get() == totem) return int32_t(i);
    return kEmpty;
}

// Only a path with side 0 at one end and side 1 at the other counts. An empty place has side 2, so
// it is never an enemy and never has one.
bool Gameplay::HasEnemyNeighbour(int32_t place) const {
    return std::any_of(TempleEdgeTable.begin(), TempleEdgeTable.end(), [&](const TempleEdgeRow& edge) {
        if (edge.a != place && edge.b != place) return false;
        const int32_t a = places[size_t(edge.a)]->totem->row.side, b = places[size_t(edge.b)]->totem->row.side;
        return (a == 0 && b == 1) || (a == 1 && b == 0);
    });
}

// Appends without clearing, so the caller empties the list first. Empty neighbours are collected
// too, as side 2 differs from both others; Walk ignores them.
void Gameplay::CollectOpponents(int32_t side, int32_t place) {
    for (const TempleEdgeRow& edge : TempleEdgeTable) {
        const int32_t other = edge.a == place ? edge.b : edge.b == place ? edge.a : -1;
        if (other >= 0 && places[size_t(other)]->totem->row.side != side) opponents.push_back(other);
    }
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // A blocked frame returns before anything advances, so state, looks and glows hold still.
    if (inputBlocked) return;
    const float frameTime = TakeFrame(input).timeStep;
    // The cursor is chosen afresh each frame, and the last choice wins: PlayFrame runs later and
    // may replace it with the finger.
    cursorName = "default";
    const SceneTools::SceneLayer* back = hostScene->GetLayer("");
    if (back && back->IsMouseOver()) cursorName = "arrow_back";
    switch (state) {
        case Play:
            PlayFrame();
            break;
        case Moving:
            FinishMove();
            break;
        case Repelled: {
            TempleNode& to = *places[size_t(target)];
            // FinishMove has already put the totem on the target, so it is handed back to the old
            // place only once its return walk ends. The selection is not touched and therefore
            // still names that totem.
            if (to.totem->IsWalking()) break;
            places[size_t(selected)]->totem = to.totem;
            to.totem = Empty();
            target = -1;
            state = Play;
            break;
        }
        case SkipFadeOut:
        case SkipFadeIn:
            FadeForSkip(frameTime);
            break;
        default:
            break;
    }
    // Looks change only in Play, so a walking totem keeps the look it set out with. Standing on
    // the required side outranks selected, which outranks hovered.
    if (state == Play) {
        for (int32_t k = 0; k < kPlaces; ++k) {
            TempleNode& place = *places[size_t(k)];
            if (!place.totem->IsReal()) continue;
            place.totem->look = place.totem->row.side == place.row->requiredSide ? 3
                                : k == selected                                   ? 2
                                : k == hovered                                    ? 1
                                                                                  : 0;
        }
    }
    for (const auto& totem : totems) totem->ApplyLook();
    UpdateHighlights();
    for (const auto& place : places) {
        // At 2.0 per second a frame of 0.1 s moves the glow by 0.2, so a full change takes five
        // such frames.
        const float step = (place->highlighted ? 1.0f : -1.0f) * kGlowSpeed * frameTime;
        MiniGameCommon::AddWindowAlpha(place->glow, step);
    }
}

// A walking totem has arrived: it stays, or its new neighbours drive it back.
void Gameplay::FinishMove() {
    TempleNode& from = *places[size_t(selected)];
    TempleNode& to = *places[size_t(target)];
    if (from.totem->IsWalking()) return;
    // The pointers move before the neighbour check, which must see the totem on its new place and
    // its old place empty.
    to.totem = from.totem;
    from.totem = Empty();
    if (HasEnemyNeighbour(target)) {
        to.totem->Walk(PathFrame(target, selected), PathFrame(selected, target));
        // These places were collected when the move began. Their totems had walked towards the
        // target as well, so their frames are now played the other way.
        for (int32_t opponent : opponents)
            places[size_t(opponent)]->totem->Walk(PathFrame(target, opponent), PathFrame(opponent, target));
        sounds->Play(kAttackSound);
        state = Repelled;
    } else {
        selected = target;
        target = -1;
        state = Play;
    }
}

// The totems fade out, then come back in the solution's places.
void Gameplay::FadeForSkip(float frameTime) {
    if (state == SkipFadeOut) {
        // One faded totem is enough to go on, since all fade by the same step. The empty totem
        // never reports itself faded and so cannot end the wait.
        bool faded = false;
        for (const auto& place : places) {
            place->totem->FadeOut(frameTime);
            faded = place->totem->IsFadedOut() || faded;
        }
        if (faded) {
            PlaceSolution();
            state = SkipFadeIn;
        }
        return;
    }
    bool shown = false;
    for (const auto& place : places) {
        place->totem->FadeInFinal(frameTime);
        shown = place->totem->IsFinalShown() || shown;
    }
    if (shown) {
        // Reached once per skip, because SkipDone has no case in Refresh.
        variables->SetVar(kSkipVariable, "1");
        state = SkipDone;
    }
}

void Gameplay::PlayFrame() {
    SetHasOwnCursor(true);
    SetSkipAllowed(true);
    int32_t over = -1;
    // The search stops at the first zone hit, so where zones overlap the lower place number wins.
    for (int32_t k = 0; k < kPlaces && over < 0; ++k)
        if (places[size_t(k)]->zone->IsMouseOver()) over = k;
    if (over >= 0) {
        if (over != hovered) {
            if (hovered >= 0) places[size_t(hovered)]->totem->look = 0;
            hovered = over;
        }
        const bool empty = !places[size_t(over)]->totem->IsReal();
        if (!empty || (selected >= 0 && IsPath(selected, over))) cursorName = "finger";
    }
    const bool pressed = frame.leftPressed;
    if (pressed && over >= 0) {
        target = over;
        TempleNode& place = *places[size_t(target)];
        if (!place.totem->IsReal()) {
            if (selected >= 0 && IsPath(selected, target)) {
                // The walker stays recorded on its old place during the walk; FinishMove moves it
                // on arrival.
                TempleTotem& walker = *places[size_t(selected)]->totem;
                walker.Walk(PathFrame(selected, target), PathFrame(target, selected));
                // Both sides set out at once. Neighbours cannot change during the walk, so a real
                // opponent found here means the move will be repelled.
                opponents.clear();
                CollectOpponents(walker.row.side, target);
                for (int32_t opponent : opponents)
                    places[size_t(opponent)]->totem->Walk(PathFrame(opponent, target), PathFrame(target, opponent));
                sounds->Play(kMoveSound);
                state = Moving;
            }
        } else if (selected != target) {
            sounds->Play(kSelectSound);
            selected = target;
        }
    }
    if (pressed && over < 0) selected = -1;
    if (over < 0) hovered = -1;
    if (IsCompleted()) return;
    // Sides are compared, not totem numbers, so the three totems of a side may stand in any order.
    // A finished move is judged on the next frame, when PlayFrame runs again.
    for (const auto& place : places)
        if (place->totem->row.side != place->row->requiredSide) return;
    selected = -1;
    for (const auto& place : places) place->zone->SetEnabled(false);
    state = Won;
    Complete(false);
}

void Gameplay::PlaceSolution() {
    for (int32_t k = 0; k < kPlaces; ++k) {
        TempleNode& place = *places[size_t(k)];
        place.totem = totems[size_t(place.row->solution)].get();
        // Look 3 keeps ApplyLook from overwriting the alphas that the fade in is about to raise.
        place.totem->look = 3;
        place.totem->Place(RestFrame(k));
        place.totem->Disable();
        place.zone->SetEnabled(false);
    }
}

// Rebuilt from nothing each frame, so no glow outlives a change of selection or board.
void Gameplay::UpdateHighlights() {
    for (const auto& place : places) place->highlighted = false;
    if (selected < 0) return;
    places[size_t(selected)]->highlighted = true;
    for (int32_t k = 0; k < kPlaces; ++k)
        if (!places[size_t(k)]->totem->IsReal() && IsPath(selected, k)) places[size_t(k)]->highlighted = true;
}

void Gameplay::Complete(bool skippedByPlayer) {
    // A skip can interrupt a walk. The totems are stopped where they are, and the new state
    // replaces Moving, so FinishMove does not run with the cleared indexes.
    if (skippedByPlayer) {
        selected = target = hovered = -1;
        for (const auto& place : places) {
            place->highlighted = false;
            place->totem->Stop();
            place->totem->look = 3;
        }
        state = SkipFadeOut;
    }
    SetHasOwnCursor(false);
    SetSkipAllowed(false);
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
}

static_assert(std::tuple_size_v<decltype(SavedRecord::values)> == size_t(Gameplay::kPlaces),
              "a totem for every place");

SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    for (int32_t k = 0; k < kPlaces; ++k) saved.values[size_t(k)] = TotemAt(k);
    return saved;
}

// The whole record is checked before any place changes, so a refused one leaves the board as it
// was.
bool Gameplay::Accept(const SavedRecord& record) {
    const std::array<int32_t, kPlaces>& saved = record.values;
    // Each real totem exactly once; a lost totem could never reach its side.
    std::array<int32_t, 7> seen{};
    for (int32_t totem : saved) {
        // The range is tested before the value is used as an index into the seven counters.
        if (totem < 0 || totem > kEmpty) return false;
        ++seen[size_t(totem)];
    }
    // With 13 values and totems 0 to 5 once each, the other seven must be empty, so that count
    // needs no check.
    for (int32_t i = 0; i < kEmpty; ++i)
        if (seen[size_t(i)] != 1) return false;
    for (int32_t k = 0; k < kPlaces; ++k) {
        places[size_t(k)]->totem = totems[size_t(saved[size_t(k)])].get();
        places[size_t(k)]->totem->Place(RestFrame(k));
    }
    return true;
}

}  // namespace TempleGate
}  // namespace TheGame

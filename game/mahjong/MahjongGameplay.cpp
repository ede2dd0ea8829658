/*
 * Runs a tile-matching board on top of a background scene: two free tiles of the same type are
 * picked, fly to a waiting row and, outside extras mode, gather there until an item can be paid
 * for. Refresh drives it through a play state and one timer that the flights and the reshuffle
 * share, so a new phase has to start with the timer at zero. Layers own the tiles on the board and
 * the waiting row owns those taken off, while the selected, second and hovered tiles are plain
 * pointers into either. Blocking must be recomputed whenever a tile leaves the board.
 */
#include "game/mahjong/MahjongGameplay.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/math/Random.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/mahjong/MahjongLayout.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"

#include <algorithm>
#include <cstring>

namespace TheGame {
namespace Mahjong {

using Kestrix::Vector2;

namespace {

constexpr const char* kCloseButton = "background/close_button";
constexpr const char* kCloseLayer = "tarquell";
constexpr int32_t kFlyingDepth = 3000;
// Above the flying depth, so the two effects are ordered apart from the tiles they accompany.
constexpr int32_t kBurstDepth = 3030;
constexpr float kBurstFramesPerSecond = 12.0f;
const Vector2 kBurstSize(256.0f, 256.0f);
const Vector2 kBurstOffset(95.0f, 80.0f);
// A hint points at the tile's top face, not its thickness below.
constexpr float kHintHeightCut = 48.0f;

void SetVisible(GameTools::Sprite2D& sprite, bool visible) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    // Leaving early when nothing changes matters because the flight calls this in each of its
    // frames.
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

}  // namespace

Gameplay::Gameplay(Kestrix::GUIWindow* parentWindow_, GameTools::DataKeeper* gameKeeper_,
                   GUITools::GUITextTool* textTool_, SceneTools::SceneVariableManager* variables_,
                   GameTools::SoundLibrary* sounds_, GameTools::XMLNode<char>* node)
    : HoAlternativeMinigame(textTool_, variables_, gameKeeper_, sounds_, parentWindow_) {
    Kestrix::LogMessageText(L"Mahjong");
    if (!gameKeeper) Kestrix::LogAbort(L"Mahjong::Gameplay::Gameplay(): no data keeper");
    if (node) {
        if (const char* name = node->GetAttribute("mahjong_layout_file_name")) layoutFileName = name;
        extrasMode = std::strcmp(node->name, "extras") == 0;
    }
    // The scene comes before the layout because its base layer supplies the window that the tile
    // layers and bursts are attached to.
    background = std::make_unique<SceneTools::ScenePlayer>(variables, kBackgroundScene, gameKeeper, parentWindow,
                                                           textTool, sounds, nullptr, nullptr, false, nullptr);
    if (background->GetPlayState() == SceneTools::ScenePlayer::NotStarted) background->Start();
    if (extrasMode) background->FireEvent("is_in_extras");
    SceneTools::SceneLayer* base = background->GetLayer("mahjong_base");
    if (!base) Kestrix::LogAbort(L"Mahjong::Gameplay::Gameplay(): the background has no layer 'mahjong_base'");
    boardWindow = base->GetWindow();
    LoadLayout();
    UpdateBlocking();
    for (size_t i = 0; i < 2; ++i) {
        bursts[i] = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), gameKeeper->GetShader("mahjong/bang"),
                                                          Vector2(0.0f, 0.0f), kBurstSize);
        if (Kestrix::GUIWindow* window = bursts[i]->GetControl()) {
            window->SetParent(boardWindow);
            window->SetDepth(kBurstDepth);
        }
        SetVisible(*bursts[i], false);
        burstAnimations[i] = bursts[i]->GetFrameAnimation();
        if (!burstAnimations[i]) {
            ownBurstAnimations[i] = std::make_unique<Kestrix::AnimationControl>();
            burstAnimations[i] = ownBurstAnimations[i].get();
        }
        burstAnimations[i]->speed = kBurstFramesPerSecond;
        burstAnimations[i]->loop = false;
        burstAnimations[i]->playing = false;
    }
}

// Tiles and bursts hang from a window of the background scene, so they are released first and the
// scene last.
Gameplay::~Gameplay() {
    ClearBoard();
    for (auto& burst : bursts) burst.reset();
    background.reset();
}

// The plain pointers are dropped before the tiles they refer to. The waiting row goes before the
// layers because its tiles were built on the layers' sprites.
void Gameplay::ClearBoard() {
    selectedTile = secondTile = lastHoveredTile = nullptr;
    waitingRow.clear();
    layers.clear();
    tileCount = 0;
}

void Gameplay::AddLayer() {
    auto layer = std::make_unique<Layer>();
    if (Kestrix::GUIWindow* window = layer->sprite->GetControl()) window->SetParent(boardWindow);
    layers.push_back(std::move(layer));
}

// The layer named by the data must already exist, since the index is not checked. The returned
// reference stays valid as the list grows, because the list holds pointers and the tile itself
// does not move.
Tile& Gameplay::AddTile(const TileData& data, Tile::Depths depths) {
    Layer& layer = *layers[data.layer];
    layer.tiles.push_back(std::make_unique<Tile>(data, layer.sprite.get(), *gameKeeper, depths));
    ++tileCount;
    return *layer.tiles.back();
}

// One layer is added for each list in the layout, even an empty one, so the positions in the layer
// list follow those in the layout.
void Gameplay::LoadLayout() {
    ClearBoard();
    const std::vector<std::vector<TileData>> layout = ReadLayout(kLayoutFolder + layoutFileName);
    for (const auto& blocks : layout) {
        AddLayer();
        for (const TileData& block : blocks) AddTile(block, Tile::Depths::Layout);
    }
    // The pair count is fixed at loading and later serves as the measure of progress; tiles taken
    // off the board are counted separately.
    pairCount = tileCount / 2;
    UpdateBlocking();
}

// The blocking rules work on plain lists of tiles, so a small local view presents the layers as
// such lists without copying them. Tiles are changed in place through it.
void Gameplay::UpdateBlocking(bool unassignedOnly) {
    std::vector<std::vector<std::unique_ptr<Tile>>*> lists;
    for (auto& layer : layers) lists.push_back(&layer->tiles);
    struct Lists {
        std::vector<std::vector<std::unique_ptr<Tile>>*>& lists;
        size_t size() const { return lists.size(); }
        std::vector<std::unique_ptr<Tile>>& operator[](size_t i) { return *lists[i]; }
    } view{lists};
    ComputeBlocking(view, unassignedOnly);
}

bool Gameplay::BoardHoldsTiles() const {
    for (const auto& layer : layers)
        if (!layer->tiles.empty()) return true;
    return false;
}

bool Gameplay::IsShuffleButtonPushed() const { return background->IsButtonPushed(kShuffleButton); }

void Gameplay::PlaySound(const char* name) const {
    if (sounds) sounds->Play(name);
}

// The background keeps updating while input is blocked, but the board stops completely: flights
// and reshuffles do not advance until the block ends.
void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    background->Update(input);
    if (inputBlocked) return;
    // A push during a reshuffle is ignored, so the running slide is not started again.
    if (IsShuffleButtonPushed() && playState != Reshuffling) Shuffle();
    const bool acceptsInput = background->GetLayerContainer()->AcceptsInput();
    if (background->IsButtonPushed(kCloseButton) || (acceptsInput && background->IsMouseClickedOnLayer(kCloseLayer)))
        closeRequested = true;
    const float frameTime = input.timeStep;
    // ObjectReady has no case here, so the board rests in that state until FlyFoundItemTo starts
    // the next flight.
    switch (playState) {
        case Playing: RefreshPlaying(input.leftPressed); break;
        case PairFlying: RefreshPairFlying(frameTime); break;
        case ObjectFlying: RefreshObjectFlying(frameTime); break;
        case Reshuffling: RefreshReshuffling(frameTime); break;
        default: break;
    }
}

void Gameplay::ClearSelection() {
    for (auto& layer : layers)
        for (auto& tile : layer->tiles) tile->SetSelected(false);
}

// The tile must be on the board, as the search result is used unchecked. Ownership passes to the
// caller and the tile's address does not change, so the selection pointers remain usable; only the
// hover pointer is dropped.
std::unique_ptr<Tile> Gameplay::TakeFromBoard(Tile* tile) {
    auto& list = layers[tile->layer]->tiles;
    auto at = std::find_if(list.begin(), list.end(), [tile](const std::unique_ptr<Tile>& t) { return t.get() == tile; });
    std::unique_ptr<Tile> taken = std::move(*at);
    list.erase(at);
    if (lastHoveredTile == tile) lastHoveredTile = nullptr;
    return taken;
}

// Each tile shows whether it is covered or held between two neighbours.
void Gameplay::ShowLocks() {
    // The test comes before the decrement, which lets an unsigned index stop after layer 0 and
    // makes an empty board run no pass.
    for (size_t g = layers.size(); g-- > 0;) {
        for (auto& tile : layers[g]->tiles) {
            // Being covered takes precedence: a covered tile with neighbours on both sides still
            // shows the covered form.
            if (tile->covered)
                tile->ShowLock(true, false);
            else if (tile->leftNeighbour && tile->rightNeighbour)
                tile->ShowLock(true, true);
            else
                tile->ShowLock(false, false);
        }
    }
}

// The hovered tile of the topmost layer that has one.
Tile* Gameplay::FindHoveredTile() const {
    for (size_t g = layers.size(); g-- > 0;)
        for (const auto& tile : layers[g]->tiles)
            if (tile->IsHovered()) return tile.get();
    return nullptr;
}

void Gameplay::RefreshPlaying(bool click) {
    ShowLocks();
    std::vector<QuestEngine::AlternativeHintTarget> hints;
    GetHintTargets(hints);
    // GetHintTargets adds either two targets or none, so fewer than two means no free pair is
    // left. An empty board also gives none, and must go on to the finish below instead of being
    // shuffled.
    if (hints.size() < 2 && BoardHoldsTiles()) {
        Shuffle();
        return;
    }
    Tile* hovered = FindHoveredTile();
    Tile* usable = nullptr;
    if (hovered) {
        ClearSelection();
        if (hovered->IsFree()) {
            hovered->SetSelected(true);
            // The sound plays on entering a tile, not in each frame spent over it. Moving off, or
            // onto a blocked tile, resets the memory so that coming back sounds again.
            if (hovered != lastHoveredTile) PlaySound("sounds/mahjong/highlight");
            lastHoveredTile = hovered;
            usable = hovered;
        } else {
            lastHoveredTile = nullptr;
        }
    } else {
        lastHoveredTile = nullptr;
    }
    // A click on a blocked tile or beside the tiles gives up the current pick.
    if (click && !usable) {
        ClearSelection();
        selectedTile = nullptr;
    }
    if (!usable && !selectedTile) ClearSelection();
    if (click && usable) {
        PlaySound("sounds/mahjong/click");
        // A first pick, a second click on the same tile and a tile of another type all end with
        // the clicked tile as the pick. Only a different tile of the same type completes a pair.
        if (!selectedTile || usable == selectedTile || usable->type != selectedTile->type) {
            selectedTile = usable;
        } else {
            // The order fixes the places in the row: the tile picked first takes the left one,
            // matching the order of targets in the flight.
            waitingRow.push_back(TakeFromBoard(selectedTile));
            waitingRow.push_back(TakeFromBoard(usable));
            secondTile = usable;
            StartBursts();
            removedCount += 2;
            UpdateBlocking();
            timer = 0.0f;
            playState = PairFlying;
            PlaySound("sounds/mahjong/fly2");
        }
    }
    // The hover handling above may have cleared the mark of the picked tile, so it is set again
    // last.
    if (selectedTile) selectedTile->SetSelected(true);
    // The last pair has left the board while still in flight, so the play state is checked too;
    // the game ends only after that flight and any item flight have returned to Playing.
    if (!finished && !BoardHoldsTiles() && playState == Playing) finished = true;
}

float Gameplay::RowStart() const { return threePairMode && !extrasMode ? kThreePairRowStart : kRowStart; }

// The animations are only rewound and started here. The sprites stay hidden until the flight has
// positioned them, so they do not appear at the place of an earlier pair.
void Gameplay::StartBursts() {
    for (Kestrix::AnimationControl* animation : burstAnimations) {
        animation->position = 0.0f;
        animation->finished = false;
        animation->playing = true;
    }
}

void Gameplay::StopBursts() {
    for (size_t i = 0; i < 2; ++i) {
        SetVisible(*bursts[i], false);
        burstAnimations[i]->playing = false;
        burstAnimations[i]->position = 0.0f;
        burstAnimations[i]->currentFrame = 0;
    }
}

void Gameplay::RefreshPairFlying(float frameTime) {
    if (!selectedTile || !secondTile) {
        // A pair restored from a kept state has no flight left.
        SettlePair();
        return;
    }
    const float x0 = RowStart();
    // Both tiles are already in the row, hence the minus two: a second pair makes the size 4 and
    // takes places 2 and 3. Extras mode empties the row after each pair and uses the fixed places
    // 2 and 3.
    const int32_t slot = extrasMode ? 2 : static_cast<int32_t>(waitingRow.size()) - 2;
    Tile* const tiles[2] = {selectedTile, secondTile};
    const Vector2 targets[2] = {Vector2(x0 + kRowStep * static_cast<float>(slot), kRowY),
                                Vector2(x0 + kRowStep * static_cast<float>(slot + 1), kRowY)};
    timer += frameTime;
    if (timer < 1.0f) {
        for (size_t i = 0; i < 2; ++i) {
            Tile& tile = *tiles[i];
            // The start is recomputed from the tile's board coordinates, so each frame
            // interpolates from the same point. At timer 0.25 the tile is a quarter of the way
            // along.
            const Vector2 start = BoardPosition(tile.px, tile.py, tile.layer);
            tile.SetDepth(kFlyingDepth);
            tile.SetPosition(start + (targets[i] - start) * timer);
            tile.SetSelected(false);
            SetVisible(*bursts[i], true);
            bursts[i]->SetPosition(tile.GetPosition() - kBurstOffset);
            if (extrasMode) tile.SetAlpha(1.0f - timer);
        }
        return;
    }
    // The final step can overshoot 1, so the tiles are set exactly on their targets.
    for (size_t i = 0; i < 2; ++i) tiles[i]->SetPosition(targets[i]);
    StopBursts();
    SettlePair();
}

void Gameplay::SettlePair() {
    // Cleared before the row is emptied, since in extras mode that destroys both tiles.
    selectedTile = secondTile = nullptr;
    const size_t pairsPerItem = threePairMode ? 3 : 2;
    if (extrasMode) {
        waitingRow.clear();
        playState = Playing;
    } else {
        // An item costs two pairs, or three in three-pair mode, so the row must hold 4 or 6 tiles
        // before play pauses for it.
        playState = waitingRow.size() >= 2 * pairsPerItem ? ObjectReady : Playing;
    }
    timer = 0.0f;
}

void Gameplay::FlyFoundItemTo(float x, float y) {
    PlaySound("sounds/mahjong/fly");
    playState = ObjectFlying;
    timer = 0.0f;
    const float x0 = RowStart();
    // The tiles are put back on their row places first, because the flight computes its path from
    // those places and not from where a tile happens to be.
    for (size_t j = 0; j < waitingRow.size(); ++j) {
        waitingRow[j]->SetDepth(1);
        waitingRow[j]->SetPosition(Vector2(x0 + kRowStep * static_cast<float>(j), kRowY));
    }
    const Vector2 origin = boardWindow ? boardWindow->GetAbsolutePosition() : Vector2(0.0f, 0.0f);
    // The target arrives in absolute coordinates but tiles are placed relative to the board
    // window. With the board at (100, 50), a target of (700, 300) becomes (600, 250).
    flyTarget = Vector2(x, y) - origin;
}

void Gameplay::RefreshObjectFlying(float frameTime) {
    timer += frameTime;
    if (timer < 1.0f) {
        const float x0 = RowStart();
        for (size_t j = 0; j < waitingRow.size(); ++j) {
            const Vector2 row(x0 + kRowStep * static_cast<float>(j), kRowY);
            waitingRow[j]->SetPosition(row + (flyTarget - row) * timer);
            waitingRow[j]->SetAlpha(std::clamp(1.0f - timer, 0.0f, 1.0f));
        }
        return;
    }
    // Set before the check for remaining pairs, so that a state chosen by Shuffle is not
    // overwritten.
    playState = Playing;
    std::vector<QuestEngine::AlternativeHintTarget> hints;
    GetHintTargets(hints);
    if (hints.size() < 2 && BoardHoldsTiles()) Shuffle();
    FinishObjectFlight();
}

void Gameplay::FinishObjectFlight() {
    timer = 0.0f;
    waitingRow.clear();
    // Three-pair mode starts once at most three fifths of the pairs remain, rounded down, and is
    // not entered twice. With 36 pairs the limit is 21: after 14 removed pairs 22 remain and
    // nothing changes, after 16 there are 20 and the mode begins.
    if (!threePairMode && 3 * pairCount / 5 >= tileCount / 2 - removedCount / 2) {
        threePairMode = true;
        background->FireEvent("magic");
    }
}

void Gameplay::RefreshReshuffling(float frameTime) {
    timer += frameTime;
    const bool done = timer >= 1.0f;
    for (auto& layer : layers) {
        for (auto& tile : layer->tiles) {
            const Vector2 board = BoardPosition(tile->px, tile->py, tile->layer);
            // The slide runs from the position stored in the tile to its board place, and the last
            // frame uses the board place itself so no rounding or overshoot remains.
            tile->SetPosition(done ? board : tile->startPosition + (board - tile->startPosition) * timer);
        }
    }
    if (!done) return;
    playState = Playing;
    timer = 0.0f;
}

// New targets are appended without clearing the list, so callers pass an empty one when they count
// the result. Blocking is refreshed first because the choice depends on which tiles are free.
void Gameplay::GetHintTargets(std::vector<QuestEngine::AlternativeHintTarget>& targets) {
    UpdateBlocking();
    std::vector<Tile*> byType[kFaceCount];
    for (auto& layer : layers)
        for (auto& tile : layer->tiles)
            if (tile->IsFree()) byType[tile->type].push_back(tile.get());
    std::vector<int32_t> types;
    // A type with a single free tile cannot be matched now and is left out.
    for (int32_t type = 0; type < kFaceCount; ++type)
        if (byType[type].size() >= 2) types.push_back(type);
    if (types.empty()) return;
    auto mix = [](auto& list) {
        // A shuffle in place: each element is swapped with one at or before it, which relies on
        // RandomInt returning a value below its argument. Lists of one element are left as they
        // are.
        for (size_t i = 1; i < list.size(); ++i)
            std::swap(list[i], list[Kestrix::RandomInt(static_cast<int32_t>(i + 1))]);
    };
    mix(types);
    // Taking the first type after mixing gives a random type, and mixing its tiles gives a random
    // pair when more than two are free.
    std::vector<Tile*>& tiles = byType[types.front()];
    mix(tiles);
    for (size_t i = 0; i < 2; ++i) {
        const Kestrix::GUIWindow* window = tiles[i]->GetBase()->GetControl();
        const Vector2 size = window ? window->GetSize() : Vector2(0.0f, 0.0f);
        const Vector2 at = tiles[i]->GetBase()->GetScreenPosition();
        targets.push_back(QuestEngine::AlternativeHintTarget{size.x, size.y - kHintHeightCut, at.x, at.y});
    }
}

}  // namespace Mahjong
}  // namespace TheGame

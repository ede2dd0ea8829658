/*
 * Runs the route puzzle as a small state machine that Refresh steps. While playing, a click goes
 * to StepForward or StepBack, which keep the head, counters, predecessors, neighbour list and
 * strips in step. Reaching the end cell either finishes the game or wipes the route. A skip enters
 * the replay, which alternates between laying one cell and pausing until the stored path runs out.
 * Both ways lead to Finish, which hands over to the base class. Capture and Accept turn this state
 * into a record and back.
 */
#include "game/minigames/platformswitcher/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/DataFile.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <algorithm>
#include <cmath>
#include <cwchar>

namespace TheGame {
namespace PlatformSwitcher {

namespace {

using Kestrix::Point;
using Kestrix::Vector2;

const Vector2 kCellSize(46.0f, 46.0f);
const Vector2 kPlayOffset(20.0f, 26.0f);
const Vector2 kReplayOffset(18.0f, 28.0f);
constexpr float kFlySpeed = 400.0f;
constexpr float kReplayPause = 0.125f;
// Indexed by colour minus 1. The same words name the count attributes, build the highlight's
// shader name and are searched for in texture names during the replay, so all three uses must
// agree.
const char* const kColourWords[3] = {"red", "green", "blue"};
const char* const kLabels[3] = {"number_red", "number_green", "number_blue"};

// Offsets by row parity, in the order that decides between candidates.
const Point kOffsets[2][6] = {
#include "game/minigames/platformswitcher/NeighbourSteps.inc"
};

// The unsigned casts fold both bounds into one test: -1 becomes 4294967295, which is not below 8
// or 7.
bool OnGrid(const Point& at) {
    return uint32_t(at.x) < uint32_t(Gameplay::kColumns) && uint32_t(at.y) < uint32_t(Gameplay::kRows);
}

bool IsNone(const Point& at) { return at.x == 0 && at.y == 0; }

[[noreturn]] void ConfigAbort(const std::string& fault) {
    Kestrix::LogAbort(Kestrix::ToWide(std::string("Platform switcher configuration '") + Gameplay::kConfigFile +
                                      "': " + fault));
}

Vector2 Position(const GameTools::Sprite2D* sprite) { return sprite ? sprite->GetPosition() : Vector2(0.0f, 0.0f); }

}  // namespace

const Point Gameplay::kStart(0, 3);
const Point Gameplay::kEnd(7, 3);

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context)
    : RecordedGame(context), head(kStart) {
    Kestrix::LogMessageText(L"PlatformSwitcher Minigame started", Kestrix::MessagePlain);
    ownCursor = true;
    board = RequireWindow("mini_game");
    back = RequireWindow("back");
    for (size_t c = 0; c < labels.size(); ++c) {
        RequireWindow(kLabels[c]);
        labels[c] = hostScene->GetLayer(kLabels[c])->GetSprite()->GetTextLabel();
        if (!labels[c])
            Kestrix::LogAbort(L"Layer '" + Kestrix::ToWide(kLabels[c]) + L"' of minigame '" + Kestrix::ToWide(name) +
                              L"' is no text label!");
    }
    boardHeight = board->GetSize().y;
    std::string field;
    ReadConfiguration(field);
    for (int32_t i = 0; i < kCells; ++i)
        cells[size_t(i)].Create(field[size_t(i)], board, CellPosition(i, boardHeight), kCellSize, *levelKeeper);
    for (size_t c = 0; c < startCounts.size(); ++c) counters[c + 1] = startCounts[c];
    // This comes last because it takes a unit from the counters, toggles a created cell and writes
    // the labels. With head already at the start, the start cell records itself, (0, 3), as
    // predecessor and so counts as entered.
    SetCurrentCell(kStart.x, kStart.y);
}

Gameplay::~Gameplay() {
    flying.reset();
    DeleteSegments();
}

Kestrix::GUIWindow* Gameplay::RequireWindow(const std::string& layerPath) const {
    SceneTools::SceneLayer* layer = hostScene ? hostScene->GetLayer(layerPath) : nullptr;
    Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
    if (!window)
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(name) + L"' not contained layer '" +
                          Kestrix::ToWide(layerPath) + L"'!");
    return window;
}

Vector2 Gameplay::CellPosition(int32_t index, float height) {
    // Rows wrap every eight cells as the grid is indexed; even rows stand
    // half a cell to the right.
    const int32_t row = index / kColumns, column = index % kColumns;
    // Cell 24, the start, is row 3, column 0: x is 0 because the row is odd, and y is height - 64
    // - 141 = height - 205.
    return Vector2((row % 2 == 0 ? 23.0f : 0.0f) + 46.0f * float(column), height - 64.0f - 47.0f * float(row));
}

void Gameplay::ReadConfiguration(std::string& field) {
    const std::unique_ptr<GameTools::XMLNode<char>> root = MiniGameCommon::ReadDataFile(kConfigFile);
    const char* text = root->GetAttribute("field");
    field = text ? text : "";
    // This must come before the start and end cells are looked up, since they index the field at
    // 24 and 31.
    if (field.size() != size_t(kCells))
        ConfigAbort("the field has " + std::to_string(field.size()) + " characters, not 56");
    for (size_t c = 0; c < startCounts.size(); ++c) {
        const int64_t count = MiniGameCommon::UnsignedNumber(root->GetAttribute(kColourWords[c]));
        if (count < 0) ConfigAbort(std::string("there is no count '") + kColourWords[c] + "'");
        startCounts[c] = int32_t(count);
    }
    const auto coloured = [&](const Point& at) {
        const char letter = field[size_t(at.x + kColumns * at.y)];
        return letter == 'r' || letter == 'g' || letter == 'b';
    };
    if (!coloured(kStart) || !coloured(kEnd)) ConfigAbort("the start or end cell has no colour");
    const char* route = root->GetAttribute("path");
    path = route ? route : "";
    if (path.size() % 4 != 0) ConfigAbort("the path is not whole four-character entries");
    for (size_t at = 0; at < path.size(); at += 4) {
        // The entry "3,4;" gives (3, 4): only the first and third characters are read. Checking
        // every entry here lets UpdateReplay dereference GetCell's result without a test.
        const Point cell(path[at] - '0', path[at + 2] - '0');
        if (!OnGrid(cell)) ConfigAbort("path entry " + std::to_string(at / 4) + " '" + path.substr(at, 4) + "' is off the grid");
    }
}

Cell* Gameplay::GetCell(int32_t x, int32_t y) {
    return OnGrid(Point(x, y)) ? &cells[size_t(x + kColumns * y)] : nullptr;
}

Point Gameplay::Neighbour(const Point& at, int32_t k) const {
    const Point& offset = kOffsets[at.y % 2 == 0 ? 0 : 1][k];
    return Point(at.x + offset.x, at.y + offset.y);
}

// While playing, this must follow a change of head, because UpdatePlaying offers these cells for
// the next click. Steps off the grid become null, while colourless cells stay in the list.
void Gameplay::FindNeighbours() {
    for (int32_t k = 0; k < 6; ++k) {
        const Point at = Neighbour(head, k);
        neighbours[size_t(k)] = GetCell(at.x, at.y);
    }
}

// Enters a cell without checking that it is adjacent, free or affordable; UpdatePlaying tests that
// first. The old head becomes the cell's predecessor, which StepBack follows.
void Gameplay::SetCurrentCell(int32_t x, int32_t y) {
    const Point old = head;
    head = Point(x, y);
    headCell = GetCell(x, y);
    if (headCell) {
        headCell->Toggle();
        headCell->predecessor = old;
        if (--counters[size_t(headCell->colour)] == 0) PlaySound(kZeroSound);
    }
    FindNeighbours();
    ShowCounters();
}

void Gameplay::ShowLabel(int32_t colour, int32_t value) {
    labels[size_t(colour - 1)]->SetText(std::to_wstring(std::max(value, 0)));
}

int32_t Gameplay::LabelValue(int32_t colour) const {
    return int32_t(std::wcstoul(labels[size_t(colour - 1)]->GetText().c_str(), nullptr, 10));
}

void Gameplay::ShowCounters() {
    for (int32_t colour = 1; colour <= 3; ++colour) ShowLabel(colour, counters[size_t(colour)]);
}

void Gameplay::PlaySound(const char* sound) const {
    if (sounds) sounds->Play(sound);
}

void Gameplay::AddSegment(const Vector2& a, const Vector2& b) {
    auto segment = std::make_unique<RouteLine>(board, levelKeeper->GetShader(kLineShader));
    // The left end is stored as the start whichever way the route runs, so a segment's ends do not
    // tell its direction.
    segment->start = a.x < b.x ? a : b;
    segment->end = a.x < b.x ? b : a;
    segment->Update();
    segments.push_back(std::move(segment));
}

void Gameplay::DeleteSegments() {
    while (!segments.empty()) segments.pop_back();
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // Blocked input freezes the replay, the fades and the highlight as well, since they advance
    // only from here.
    if (inputBlocked) return;
    const float dt = TakeFrame(input).timeStep;
    SceneTools::SceneLayer* backLayer = hostScene->GetLayer("back");
    const Kestrix::GUIWindow* backHover = backLayer ? backLayer->GetHoverWindow() : back;
    ownCursor = backHover && backHover->hover;
    if (state == Playing)
        UpdatePlaying(dt);
    else if (state == ReplayStep || state == ReplayPause)
        UpdateReplay(dt);
    else
        Finish(dt);
}

void Gameplay::UpdatePlaying(float dt) {
    const bool clicked = frame.leftPressed;
    const bool down = frame.leftDown || clicked;
    if (headCell) headCell->UpdateHover(dt, down);
    const bool onHead = headCell && headCell->GetNormal() && headCell->IsUnderPointer();
    if (clicked && onHead && !(head == kStart)) {
        StepBack();
    } else {
        for (int32_t k = 0; k < 6; ++k) {
            Cell* next = neighbours[size_t(k)];
            // A cell with a predecessor is already on the route and cannot be entered again.
            // Colourless cells drop out through counters[0], which starts at zero and is put back
            // to zero by a reset.
            if (!next || !IsNone(next->predecessor) || counters[size_t(next->colour)] <= 0) continue;
            next->UpdateHover(dt, down);
            if (clicked && next->GetNormal() && next->IsUnderPointer()) {
                StepForward(*next, Neighbour(head, k));
                // StepForward has refilled neighbours around the new head, so going on would test
                // the same click against the new cell's neighbours and could step twice.
                break;
            }
        }
    }
    MoveFlyingHighlight(dt);
    if (!(head == kEnd)) return;
    if (counters[1] == 0 && counters[2] == 0 && counters[3] == 0) {
        PlaySound(kCompleteSound);
        state = Finished;
    } else {
        ResetRoute();
    }
}

// Needs a head cell other than the start. The predecessor is read before it is cleared, and
// clearing it makes the cell enterable again. The last strip is the one that led to the head, so
// removing it keeps strips and route matched.
void Gameplay::StepBack() {
    PlaySound(kClickSound);
    if (++counters[size_t(headCell->colour)] == 0) PlaySound(kZeroSound);
    headCell->Toggle();
    const Point previous = headCell->predecessor;
    headCell->predecessor = Point(0, 0);
    head = previous;
    headCell = GetCell(head.x, head.y);
    FindNeighbours();
    ShowCounters();
    flying.reset();
    if (!segments.empty()) segments.pop_back();
}

// The strip's ends are taken before SetCurrentCell moves headCell on. The colour must be 1 to 3,
// as it indexes labels and words by colour minus 1; the counter test in UpdatePlaying sees to
// that.
void Gameplay::StepForward(Cell& next, const Point& at) {
    PlaySound(kClickSound);
    AddSegment(Position(headCell ? headCell->GetNormal() : nullptr) + kPlayOffset,
               Position(next.GetNormal()) + kPlayOffset);
    flying.reset();
    Kestrix::GUITextLabel* label = labels[size_t(next.colour - 1)];
    const std::string shader = std::string("qk_wharf_sub_puzzle_gate/") + kColourWords[next.colour - 1] + "_p";
    flying = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), levelKeeper->GetShader(shader),
                                                   Vector2(0.0f, 0.0f), kCellSize);
    if (Kestrix::GUIWindow* window = flying->GetControl()) {
        window->SetParent(label);
        window->SetDepth(10);
    }
    // The highlight is a child of the label, so its position is the cell's absolute position less
    // the label's. The label then lies at (0, 0), the point MoveFlyingHighlight heads for.
    flying->SetPosition(next.GetNormal()->GetControl()->GetAbsolutePosition() - label->GetAbsolutePosition());
    flying->SetAlpha(0.5f);
    SetCurrentCell(at.x, at.y);
}

void Gameplay::MoveFlyingHighlight(float dt) {
    if (!flying) return;
    Vector2 p = flying->GetPosition();
    const float length = std::hypot(p.x, p.y);
    // From (-300, -400) the length is 500 and the direction (-0.6, -0.8), so a step of 0.1 seconds
    // moves 40 units to (-276, -368). At the origin the division is skipped, as the length would
    // be zero.
    const Vector2 d = length < 0.0001f ? p : Vector2(p.x / length, p.y / length);
    p = Vector2(p.x - kFlySpeed * dt * d.x, p.y - kFlySpeed * dt * d.y);
    flying->SetPosition(p);
    // The flight ends once y passes zero, so it relies on a start with a negative y.
    if (p.y > 0.0f) flying.reset();
}

void Gameplay::ResetRoute() {
    flying.reset();
    PlaySound(kResetSound);
    counters[0] = 0;
    for (size_t c = 0; c < startCounts.size(); ++c) counters[c + 1] = startCounts[c];
    for (Cell& cell : cells) {
        if (cell.IsOnRoute()) cell.Toggle();
        cell.predecessor = Point(0, 0);
    }
    DeleteSegments();
    headCell = nullptr;
    neighbours.fill(nullptr);
    // Set before SetCurrentCell so that the start records itself as predecessor, not the end cell
    // where the route stopped.
    head = kStart;
    cells[size_t(kEnd.x + kColumns * kEnd.y)].ShowPlain();
    SetCurrentCell(kStart.x, kStart.y);
    Cell& start = cells[size_t(kStart.x + kColumns * kStart.y)];
    if (!start.IsOnRoute()) start.Toggle();
}

void Gameplay::Complete(bool skippedByPlayer) {
    skipped = skippedByPlayer;
    if (skippedByPlayer) {
        replayTimer = 0.0f;
        state = ReplayStep;
        ClearRoute();
        replayPosition = 0;
    }
    flying.reset();
}

void Gameplay::ClearRoute() {
    DeleteSegments();
    for (Cell& cell : cells) {
        if (!IsNone(cell.predecessor) && cell.IsOnRoute()) cell.Toggle();
        cell.predecessor = Point(0, 0);
    }
    headCell = nullptr;
    neighbours.fill(nullptr);
    // The counters are refilled before SetCurrentCell, which takes the start cell's unit again: a
    // red start with 5 red units shows 4.
    for (size_t c = 0; c < startCounts.size(); ++c) counters[c + 1] = startCounts[c];
    SetCurrentCell(kStart.x, kStart.y);
}

void Gameplay::UpdateReplay(float dt) {
    if (state == ReplayPause) {
        // The pause ends by changing state only; the next cell is laid on a later Refresh, so
        // cells appear at least 0.125 seconds apart.
        replayTimer += dt;
        if (replayTimer >= kReplayPause) state = ReplayStep;
        return;
    }
    if (size_t(replayPosition) >= path.size()) {
        state = Finished;
        return;
    }
    const Point at(path[size_t(replayPosition)] - '0', path[size_t(replayPosition) + 2] - '0');
    replayPosition += 4;
    Cell& cell = *GetCell(at.x, at.y);
    if (!cell.IsOnRoute()) cell.Toggle();
    PlaySound(kClickSound);
    // Each strip runs from the cell the replay stood on, so the replay draws a route.
    const Cell* from = GetCell(head.x, head.y);
    AddSegment(Position(from ? from->GetNormal() : nullptr) + kReplayOffset, Position(cell.GetNormal()) + kReplayOffset);
    head = at;
    const std::string texture = cell.GetTextureName();
    for (int32_t colour = 1; colour <= 3; ++colour) {
        if (texture.find(kColourWords[colour - 1]) == std::string::npos) continue;
        // The counters follow the labels, so a save shows what the player saw.
        counters[size_t(colour)] = std::max(LabelValue(colour) - 1, 0);
        ShowLabel(colour, counters[size_t(colour)]);
    }
    state = ReplayPause;
    replayTimer = 0.0f;
}

void Gameplay::Finish(float dt) {
    // At 0.5 a second a light takes two seconds from 0 to the cap of 1. The loop stands before the
    // completed test, so the fade goes on after the game has completed.
    for (const char* light : {"light_start", "light_end"}) {
        SceneTools::SceneLayer* layer = hostScene->GetLayer(light);
        if (GameTools::Sprite2D* sprite = layer ? layer->GetSprite() : nullptr)
            if (Kestrix::GUIWindow* window = sprite->GetControl()) window->SetAlpha(std::min(window->ownAlpha + 0.5f * dt, 1.0f));
    }
    if (completed) return;
    cursorName = "default";
    ownCursor = false;
    // The base version is named outright: an unqualified call would reach this class's override,
    // which records the flag and starts the replay again after a skip.
    MiniGameCommon::MiniGameBase::Complete(skipped);
}

// One routine reads and writes, so the order of the calls is the stream's format. The count is
// checked before the resize, so a wrong one reserves no memory. The product is taken in 64 bits
// because 268435456 times 16 would wrap to 0 in 32.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    MiniGameCommon::SyncPoint(archive, head);
    archive.Field(replayPosition);
    for (int32_t& counter : counters) archive.Field(counter);
    for (Point& predecessor : predecessors) MiniGameCommon::SyncPoint(archive, predecessor);
    uint32_t count = uint32_t(segments.size());
    archive.Field(count);
    // Each segment is four floats: the count must fill the bytes left exactly.
    if (archive.IsLoading() && uint64_t(count) * 16u != Kestrix::BytesLeft(archive.GetFile())) return false;
    segments.resize(count);
    for (auto& [a, b] : segments) {
        archive.Field(a);
        archive.Field(b);
    }
    return true;
}

static_assert(std::tuple_size_v<decltype(SavedRecord::predecessors)> == size_t(Gameplay::kCells),
              "a predecessor for every cell");

// Counter slot 0 is not saved, so the record's index 0 is red, counters[1]. The flying highlight
// and the replay timer are not kept either.
SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    saved.state = state;
    saved.head = head;
    saved.replayPosition = replayPosition;
    for (size_t c = 0; c < saved.counters.size(); ++c) saved.counters[c] = counters[c + 1];
    for (size_t i = 0; i < saved.predecessors.size(); ++i) saved.predecessors[i] = cells[i].predecessor;
    for (const auto& segment : segments) saved.segments.emplace_back(segment->start, segment->end);
    return saved;
}

// All checks come before the first assignment, so a refused record leaves the board as it was.
bool Gameplay::Accept(const SavedRecord& saved) {
    if (saved.state != Playing && saved.state != ReplayStep && saved.state != Finished && saved.state != ReplayPause)
        return false;
    if (!OnGrid(saved.head) || saved.replayPosition < 0 || size_t(saved.replayPosition) > path.size() ||
        saved.replayPosition % 4 != 0)
        return false;
    for (size_t c = 0; c < saved.counters.size(); ++c)
        if (saved.counters[c] < 0 || saved.counters[c] > startCounts[c]) return false;
    for (const Point& predecessor : saved.predecessors)
        if (!IsNone(predecessor) && !OnGrid(predecessor)) return false;

    state = saved.state;
    replayPosition = saved.replayPosition;
    for (size_t c = 0; c < saved.counters.size(); ++c) counters[c + 1] = saved.counters[c];
    for (int32_t i = 0; i < kCells; ++i) {
        Cell& cell = cells[size_t(i)];
        cell.predecessor = saved.predecessors[size_t(i)];
        // Route membership is not saved but derived from the predecessors; the start, index 24, is
        // always on. Toggle flips, so it is called only where the present state differs.
        const bool onRoute = !IsNone(cell.predecessor) || i == kStart.x + kColumns * kStart.y;
        if (cell.IsOnRoute() != onRoute) cell.Toggle();
        cell.ShowPlain();
    }
    head = saved.head;
    // Set directly, since SetCurrentCell would take another unit and overwrite the loaded
    // predecessor.
    headCell = GetCell(head.x, head.y);
    FindNeighbours();
    ShowCounters();
    DeleteSegments();
    for (const auto& [a, b] : saved.segments) {
        auto segment = std::make_unique<RouteLine>(board, levelKeeper->GetShader(kLineShader));
        segment->start = a;
        segment->end = b;
        segment->Update();
        segments.push_back(std::move(segment));
    }
    flying.reset();
    return true;
}

}  // namespace PlatformSwitcher
}  // namespace TheGame

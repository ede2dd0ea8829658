/*
 * Turns a click on one of the moon's arrows into a slide across the wall grid and tests for the
 * win. Each unblocked frame updates the moon first, then Push walks the grid to the stopping cell.
 * The logical cell jumps there at once while the moon is still moving, so saves and the win test
 * see the destination.
 */
#include "game/minigames/alchemistritual/Gameplay.h"

#include "engine/core/FileFields.h"
#include "gametools/SoundLibrary.h"

namespace TheGame {
namespace AlchemistRitual {

namespace {

// Indexed by direction in the same order as the sides of a cell and the moon's arrows; the three
// orders must stay equal.
const Kestrix::Point kSteps[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};

}  // namespace

const Kestrix::Point Gameplay::kStartCell(4, 4);
const Kestrix::Point Gameplay::kGoalCell(11, 5);

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context)
    : RecordedGame(context), moon(std::make_unique<Moon>(*hostScene)), grid(CreateWallGrid()) {
    SetCell(kStartCell);
}

Gameplay::~Gameplay() = default;

Kestrix::Vector2 Gameplay::CellPosition(const Kestrix::Point& at) {
    return Moon::kHome + Kestrix::Vector2(float(at.x - kStartCell.x) * kStepX, float(at.y - kStartCell.y) * kStepY);
}

void Gameplay::SetCell(const Kestrix::Point& value) {
    cell = value;
    // The moon keeps this pointer into the grid, so the grid must not be resized after
    // construction.
    sides = &grid[size_t(kColumns * cell.y + cell.x)];
    moon->SetCell(sides);
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    moon->Update(input.timeStep, input.cursor);
    if (!input.leftDown) return;
    const int32_t direction = moon->PickArrow();
    if (direction >= 0) Push(direction);
    // Tested in the frame of the click, while the moon still slides in.
    if (cell == kGoalCell) MiniGameCommon::MiniGameBase::Complete(false);
}

void Gameplay::Push(int32_t direction) {
    const Kestrix::Point step = kSteps[direction];
    Kestrix::Point at = cell;
    bool leaves = false;
    // The first step is not checked: the arrow is offered only when that side is open.
    for (;;) {
        at.x += step.x;
        at.y += step.y;
        if (!IsInGrid(at.x, at.y)) {
            leaves = true;
            break;
        }
        // A wall ahead ends the walk in this cell: up from (4, 4) passes rows 5 and 6 and stops at
        // (4, 7).
        if (grid[size_t(kColumns * at.y + at.x)][size_t(direction)] == 0) break;
    }
    const Kestrix::Vector2 offset(float(at.x - cell.x) * kStepX, float(at.y - cell.y) * kStepY);
    moon->StartSlide(moon->GetPosition() + offset, leaves);
    if (sounds) sounds->Play(kClickSound);
    SetCell(leaves ? kStartCell : at);
}

void Gameplay::Reset() {
    SetCell(kStartCell);
    moon->Place(Moon::kHome);
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    MiniGameCommon::SyncPoint(archive, cell);
    return true;
}

SavedRecord Gameplay::Capture() const { return {cell}; }

bool Gameplay::Accept(const SavedRecord& saved) {
    // Checked before anything changes, so a refused record leaves the board as it was.
    if (!IsInGrid(saved.cell.x, saved.cell.y)) return false;
    SetCell(saved.cell);
    moon->Place(CellPosition(saved.cell));
    return true;
}

}  // namespace AlchemistRitual
}  // namespace TheGame

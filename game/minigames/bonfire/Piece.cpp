/*
 * Shows one piece through looks borrowed from the scene and, on the board, places them with a
 * matrix built from position and angle. SetLook swaps looks and shadow, while ApplyTransform
 * writes the matrix to the current look's window alone, so code that needs it on several looks
 * steps through them. The mask turns along with the angle, and the windows that catch the cursor
 * are built from it. The closing reuses the held look, whose depth marks that it has begun.
 */
#include "game/minigames/bonfire/Piece.h"

#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "gametools/Sprite2D.h"

#include <cmath>

namespace TheGame {
namespace Bonfire {

namespace {

// The turn and its wrap as the board's art was made for them.
constexpr float kQuarterTurn = 1.5707963705062866f;
// Four float subtractions of kQuarterTurn from 0 land exactly on -kFullTurn, so Rotate wraps on
// the fourth turn.
constexpr float kFullTurn = 6.2831854820251465f;

Kestrix::GUIWindow* Window(GameTools::Sprite2D* sprite) { return sprite->GetControl(); }

}  // namespace

const std::array<const char*, kPieceCount> Piece::kNames = {"z", "t", "l", "p", "o", "g"};
const std::array<const char*, kLookCount> Piece::kSuffixes = {"_01",    "_02",    "_03",    "_on_01",
                                                              "_on_02", "_on_03", "_shadow"};
const std::array<Mask, kPieceCount> Piece::kMasks = {{
#include "game/minigames/bonfire/PieceMasks.inc"
}};

// The sprites belong to the scene and may carry what an earlier piece of this type left on them,
// so alpha and held depth are set anew.
Piece::Piece(int32_t pieceType, const SceneTools::ScenePlayer* scene, const std::string& game,
             const Kestrix::Vector2& cell)
    : name(kNames[size_t(pieceType)]), type(pieceType), mask(kMasks[size_t(pieceType)]), cellSize(cell) {
    for (int32_t n = 0; n < kLookCount; ++n)
        looks[size_t(n)] = MiniGameCommon::RequireLayerSprite(scene, game, name + kSuffixes[size_t(n)]);
    hitArea = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(0.0f, 0.0f), Kestrix::Vector2(0.0f, 0.0f));
    for (GameTools::Sprite2D* sprite : looks) sprite->SetAlpha(0.0f);
    for (int32_t n : {LookBoard, LookBoardHover, LookHeld}) Window(looks[size_t(n)])->customTransform = true;
    Window(looks[LookHeld])->SetDepth(kHeldDepth);
}

// Defined here, where Sprite2D is a complete type, as the unique_ptr members need in order to
// delete it.
Piece::~Piece() = default;

int32_t Piece::CellCount(const Mask& cells) {
    int32_t count = 0;
    for (int32_t c : cells) count += c != 0;
    return count;
}

void Piece::ApplyTransform() {
    Kestrix::GUIWindow* window = Window(looks[size_t(look)]);
    Kestrix::Vector2 size = window->GetSize();
    const auto quarters = static_cast<int64_t>(std::fabs(angle / kQuarterTurn));
    // A quarter-turned quad lies across: it takes the look's height as its
    // width and its width as its height, so that turned it covers the same
    // cells as unturned, whatever the look's proportions (for a look of
    // 64 by 75 that is 1.171875 times the width and 64/75 of the height).
    if (quarters % 2 == 1) size = Kestrix::Vector2(size.y, size.x);
    Kestrix::Matrix4 scale;
    scale[0] = size.x;
    scale[5] = size.y;
    // Read from right to left: the unit quad is shifted so that its centre is at the origin,
    // scaled, turned about that centre and moved to (x, y).
    matrix = Kestrix::Matrix4::Translation(Kestrix::Vector3(x, y, z));
    Kestrix::Matrix4::RotateZ(matrix, angle);
    matrix = matrix * scale * Kestrix::Matrix4::Translation(Kestrix::Vector3(-0.5f, -0.5f, 0.0f));
    window->customMatrix = matrix;
}

// Looks 3 to 5 count as on the board, and the shadow changes only on crossing that border: 0 to 5
// hides it, 3 to 4 leaves it alone. The new look appears at full alpha, so a fade-in has to clear
// it afterwards.
void Piece::SetLook(int32_t n) {
    if (n == look) return;
    const bool wasOnBoard = look >= LookBoard && look <= LookHeld;
    const bool goesOnBoard = n >= LookBoard && n <= LookHeld;
    if (wasOnBoard && !goesOnBoard) looks[LookShadow]->SetAlpha(1.0f);
    if (!wasOnBoard && goesOnBoard) looks[LookShadow]->SetAlpha(0.0f);
    looks[size_t(look)]->SetAlpha(0.0f);
    looks[size_t(n)]->SetAlpha(1.0f);
    look = n;
}

void Piece::Rotate() {
    const Mask old = mask;
    // Cells are numbered row by row from the top left. Cell 7, below the centre, goes to 3 on its
    // left, and 5 on the right goes to 7.
    mask = {old[6], old[3], old[0], old[7], old[4], old[1], old[8], old[5], old[2]};
    angle -= kQuarterTurn;
    if (angle <= -kFullTurn) angle = 0.0f;
    ApplyTransform();
}

void Piece::MoveTo(const Kestrix::Vector2& point) {
    x = point.x;
    y = point.y;
    z = 0.0f;
    ApplyTransform();
}

void Piece::PlaceAt(const Kestrix::Vector2& point) {
    x = point.x;
    y = point.y;
    z = 0.0f;
    // Every board look carries the matrix, so hovering swaps looks without a jump.
    for (int32_t n : {LookBoardHover, LookHeld, LookBoard}) {
        // LookBoard comes last, so the piece ends in it.
        SetLook(n);
        ApplyTransform();
    }
    BuildHitCells(point);
}

// The corner of hitArea lies 1.5 cells left of and below the centre. y grows upwards, so mask row
// 0 sits 2 cells up and row 2 at 0. The mask is read as turned now; a piece turned later gets new
// cells when it is laid.
void Piece::BuildHitCells(const Kestrix::Vector2& point) {
    hitCells.clear();
    for (int32_t i = 0; i < 9; ++i) {
        if (!mask[size_t(i)]) continue;
        auto cell = std::make_unique<GameTools::Sprite2D>(
            Kestrix::Vector2(cellSize.x * float(i % 3), cellSize.y * float(2 - i / 3)), cellSize);
        cell->SetParent(hitArea.get());
        hitCells.push_back(std::move(cell));
    }
    hitArea->SetPosition(Kestrix::Vector2(point.x - 1.5f * cellSize.x, point.y - 1.5f * cellSize.y));
}

// On the board only covered cells count, so the empty corners of the 3 x 3 do not catch the
// cursor.
bool Piece::IsUnderCursor() const {
    if (look < LookBoard) return Window(looks[size_t(look)])->hover;
    for (const auto& cell : hitCells)
        if (cell->GetControl()->hover) return true;
    return false;
}

// A full fade takes a quarter of a second: at dt 0.05 each frame moves alpha by 0.2. Reaching
// either end clears fade.
bool Piece::UpdateFade(float dt) {
    if (fade == 0) return false;
    const float step = float(fade) * 4.0f * dt;
    const float alpha = looks[size_t(look)]->AddAlpha(step);
    if (look == LookRest) looks[LookShadow]->AddAlpha(step);
    if (alpha <= 0.0f || alpha >= 1.0f) fade = 0;
    return fade != 0;
}

void Piece::StartClosingFade() {
    // Refresh calls this on more than one frame; the depth check keeps a running or ended fade
    // from starting over.
    if (Window(looks[LookHeld])->GetDepth() == kClosingDepth) return;
    SetLook(LookHeld);
    Window(looks[LookHeld])->SetDepth(kClosingDepth);
    looks[LookHeld]->SetAlpha(0.0f);
    fade = 1;
}

void Piece::StartClosingOverShown() {
    if (Window(looks[LookHeld])->GetDepth() == kClosingDepth) return;
    const int32_t shown = look;
    SetLook(LookHeld);
    Window(looks[LookHeld])->SetDepth(kClosingDepth);
    looks[LookHeld]->SetAlpha(0.0f);
    // Gives the shown look its full alpha back. look is then set directly, since SetLook would
    // hide the shown look again and skip the fade.
    SetLook(shown);
    look = LookHeld;
    fade = 1;
}

PieceRecord Piece::Record() const {
    PieceRecord record;
    // A held piece goes back off the board when the game is opened again.
    record.look = look == LookHeld ? LookRest : look;
    record.mask = mask;
    record.position = Kestrix::Vector2(x, y);
    record.angle = angle;
    record.hitArea = hitArea->GetPosition();
    return record;
}

void Piece::Restore(const PieceRecord& record) {
    mask = record.mask;
    x = record.position.x;
    y = record.position.y;
    angle = record.angle;
    // Undoes the offset BuildHitCells applies: with cells of 64, a corner at 0 gives a centre of
    // 96 and comes back to 0. The saved corner is used because the position follows a carried
    // piece while its hit area stays behind.
    BuildHitCells(Kestrix::Vector2(record.hitArea.x + 1.5f * cellSize.x, record.hitArea.y + 1.5f * cellSize.y));
    for (int32_t n : {LookBoardHover, LookBoard, LookHeld}) {
        SetLook(n);
        ApplyTransform();
    }
    SetLook(record.look);
}

}  // namespace Bonfire
}  // namespace TheGame

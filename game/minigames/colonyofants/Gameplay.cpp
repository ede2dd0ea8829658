#include "game/minigames/colonyofants/Gameplay.h"

#include "engine/core/Controls.h"
#include "engine/core/Require.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <cstdlib>
#include <string>

namespace TheGame {
namespace ColonyOfAntsMinigame {

namespace {

// The maze as stored, top row first; PrepareMaze turns it so that text row
// ty is y = ty.
char gMaze[Gameplay::kTextRows][Gameplay::kTextColumns + 1] = {
#include "game/minigames/colonyofants/MazeRows.inc"
};
bool gMazePrepared = false;
Kestrix::Point gStartCell(0, 0);
// The cells the route's marks pass, the start first.
std::vector<Kestrix::Point> gRoute;

constexpr float kFadeRate = 5.0f;
constexpr float kFogLeft = 140.0f, kFogBottom = 181.0f, kFogRight = 880.0f, kFogTop = 710.0f;
constexpr float kFogHiddenAlpha = 0.0001f;
const Kestrix::Vector2 kAntOffset(-30.0f, -66.0f);
const Kestrix::Vector2 kCircleOffset(-103.0f, -121.0f);
const Kestrix::Vector2 kArrowsOffset(-588.0f, -450.0f);
// Left, right, up, down.
const Kestrix::Vector2 kArrowOffsets[4] = {{-5.0f, 17.0f}, {5.0f, 17.0f}, {0.0f, 17.0f}, {0.0f, 28.0f}};
const char* const kArrowNames[4] = {"left", "right", "up", "down"};
const char* const kFogParts[4] = {"fog_part_1", "fog_part_2", "fog_part_3", "fog_part_4"};
const char* const kPack = "university_hallway_ants_minigame/items1";

Kestrix::Point Offset(int32_t direction) {
    switch (direction) {
        case Gameplay::Right: return {1, 0};
        case Gameplay::Up: return {0, 1};
        case Gameplay::Left: return {-1, 0};
        default: return {0, -1};
    }
}


}  // namespace

const std::array<int32_t, Gameplay::kRouteLength> Gameplay::kSkipRoute = {
    2, 2, 2, 2, 2, 3, 4, 3, 3, 3, 3, 2, 3, 3, 2, 1, 2, 3, 3, 4, 4, 4,
    3, 3, 2, 3, 3, 2, 3, 4, 4, 4, 4, 1, 1, 4, 1, 1, 4, 3, 3, 3};

void Gameplay::PrepareMaze() {
    for (int32_t r = 0; r < kTextRows / 2; ++r)
        std::swap_ranges(gMaze[r], gMaze[r] + kTextColumns, gMaze[kTextRows - 1 - r]);
    for (int32_t ty = 0; ty < kTextRows; ++ty)
        for (int32_t tx = 0; tx < kTextColumns; ++tx)
            if (gMaze[ty][tx] == '@') gStartCell = Kestrix::Point(tx / 2, ty / 2);
}

void Gameplay::TraceRoute(int32_t tx, int32_t ty) {
    gRoute.assign(1, Kestrix::Point(tx / 2, ty / 2));
    for (;;) {
        bool stepped = false;
        for (int32_t d = Right; d <= Down && !stepped; ++d) {
            const Kestrix::Point step = Offset(d);
            const int32_t x = tx + step.x, y = ty + step.y;
            if (MazeAt(x, y) != '.') continue;
            gMaze[y][x] = ' ';
            tx = x;
            ty = y;
            if (tx % 2 == 0 && ty % 2 == 0) gRoute.emplace_back(tx / 2, ty / 2);
            stepped = true;
        }
        if (!stepped) return;
    }
}

char Gameplay::MazeAt(int32_t tx, int32_t ty) {
    if (tx < 0 || tx >= kTextColumns || ty < 0 || ty >= kTextRows) return '+';
    return gMaze[ty][tx];
}

bool Gameplay::IsOpen(int32_t tx, int32_t ty) {
    const char c = MazeAt(tx, ty);
    return c == ' ' || c == '*' || c == '.' || c == '@';
}

Kestrix::Point Gameplay::StartCell() { return gStartCell; }

Kestrix::Vector2 Gameplay::CellCentre(const Kestrix::Point& at) {
    const float x = (118.0f + 48.2f * float(at.x)) + 24.1f;
    const float y = (191.0f + 56.0f * float(at.y)) + 28.0f;
    return Kestrix::Vector2(x, y);
}

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"Colony Of Ants Minigame");
    SetHasOwnCursor(true);
    SetSkipAllowed(true);
    if (!gMazePrepared) {
        gMazePrepared = true;
        PrepareMaze();
        TraceRoute(2 * gStartCell.x, 2 * gStartCell.y);
    }
    ant.cell = gStartCell;
    Kestrix::GUIWindow* fog = LayerSprite("fog_layer")->GetControl();
    Kestrix::GUIWindow* arrows = LayerSprite("arrows_layer")->GetControl();
    Kestrix::GUIWindow* highlight = LayerSprite("highlight_layer")->GetControl();
    if (!levelKeeper) Kestrix::LogAbort(L"ColonyOfAntsMinigame: no level data keeper");
    auto antSprite = [&](const char* shader) {
        auto sprite = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), levelKeeper->GetShader(shader),
                                                            ant.position, Kestrix::Vector2(128.0f, 128.0f));
        sprite->GetControl()->SetParent(highlight);
        if (Kestrix::AnimationControl* frames = sprite->GetFrameAnimation()) {
            frames->speed = 24.0f;
            frames->loop = true;
            frames->playing = true;
        }
        return sprite;
    };
    staying = antSprite("university_hallway_ants_minigame/staying");
    walking = antSprite("university_hallway_ants_minigame/walking");
    walking->GetControl()->RotateTexture(false);
    staying->GetControl()->RotateTexture(false);
    GameTools::TexturePack* pack = levelKeeper->GetTexturePack(kPack);
    circle = std::make_unique<GameTools::Sprite2D>(pack, "empty_circle");
    circle->GetControl()->SetParent(fog);
    for (size_t i = 0; i < fogParts.size(); ++i) fogParts[i] = LayerSprite(kFogParts[i]);
    for (size_t i = 0; i < buttons.size(); ++i) {
        const std::string arrow = kArrowNames[i];
        buttons[i] = std::make_unique<ArrowButton>(
            arrows, std::make_unique<GameTools::Sprite2D>(pack, arrow + "_0"),
            std::make_unique<GameTools::Sprite2D>(pack, arrow + "_pressed"),
            std::make_unique<GameTools::Sprite2D>(pack, arrow + "_over"), Kestrix::Vector2(0.0f, 0.0f), context.input);
    }
    ResetAnt();
    UpdateAnt(0.0f);
    UpdateFog();
    ant.state = Playing;
}

Gameplay::~Gameplay() {
    if (sounds) sounds->Stop(kWalkingSound, false, 0.5f);
    walking.reset();
    staying.reset();
    circle.reset();
    for (size_t i = buttons.size(); i-- > 0;) buttons[i].reset();
}

void Gameplay::ResetAnt() {
    ant.moving = false;
    ant.elapsed = 0.0f;
    ant.position = ant.target = CellCentre(ant.cell);
    ant.velocity = Kestrix::Vector2(0.0f, 0.0f);
}

void Gameplay::StartMove(int32_t cells) {
    ant.target = CellCentre(ant.cell);
    ant.duration = float(cells) * kCellTime;
    ant.velocity = (ant.target - ant.position) * (1.0f / ant.duration);
    ant.moving = true;
    ant.elapsed = 0.0f;
}

void Gameplay::TurnSprites(int32_t direction) {
    const bool back = direction < ant.facing;
    for (int32_t turn = std::abs(direction - ant.facing); turn > 0; --turn) {
        walking->GetControl()->RotateTexture(back);
        staying->GetControl()->RotateTexture(back);
    }
    ant.facing = direction;
}

bool Gameplay::Slide(int32_t direction) {
    const Kestrix::Point step = Offset(direction);
    const bool across = direction == Right || direction == Left;
    int32_t steps = 0;
    for (;;) {
        const int32_t tx = 2 * ant.cell.x, ty = 2 * ant.cell.y;
        if (!IsOpen(tx + step.x, ty + step.y)) break;
        // The ant halts at every junction it reaches.
        const bool sideOpen = across ? IsOpen(tx, ty + 1) || IsOpen(tx, ty - 1) : IsOpen(tx - 1, ty) || IsOpen(tx + 1, ty);
        if (steps > 0 && sideOpen) break;
        ant.cell.x += step.x;
        ant.cell.y += step.y;
        ++steps;
    }
    if (steps > 0) StartMove(steps);
    TurnSprites(direction);
    return MazeAt(2 * ant.cell.x, 2 * ant.cell.y) == '*';
}

void Gameplay::Step(int32_t direction) {
    const Kestrix::Point step = Offset(direction);
    if (IsOpen(2 * ant.cell.x + step.x, 2 * ant.cell.y + step.y)) {
        ant.cell.x += step.x;
        ant.cell.y += step.y;
        StartMove(1);
    }
    TurnSprites(direction);
}

void Gameplay::UpdateAnt(float dt) {
    ant.position += ant.velocity * dt;
    ant.elapsed += dt;
    if (ant.elapsed >= ant.duration) {
        ant.moving = false;
        ant.position = ant.target;
    }
    walking->SetPosition(ant.position + kAntOffset);
    staying->SetPosition(ant.position + kAntOffset);
    for (size_t i = 0; i < buttons.size(); ++i) buttons[i]->SetPosition(ant.position + kArrowOffsets[i] + kArrowsOffset);
}

void Gameplay::UpdateFog() {
    const Kestrix::Vector2 c = ant.position + kCircleOffset;
    circle->SetPosition(c);
    const float left = std::max(c.x + 2.0f, kFogLeft);
    const float bottom = std::max(c.y + 2.0f, kFogBottom);
    const float right = std::min(c.x + 206.0f, kFogRight);
    const float top = std::min(c.y + 242.0f, kFogTop);
    SetFogPart(0, {kFogLeft, kFogBottom}, {left, kFogTop});
    SetFogPart(1, {left, kFogBottom}, {right, bottom});
    SetFogPart(2, {left, top}, {right, kFogTop});
    SetFogPart(3, {right, kFogBottom}, {kFogRight, kFogTop});
}

void Gameplay::SetFogPart(size_t i, const Kestrix::Vector2& low, const Kestrix::Vector2& high) {
    Kestrix::GUIWindow* window = fogParts[i]->GetControl();
    const Kestrix::Vector2 size = high - low;
    if (size.x != 0.0f && size.y != 0.0f) {
        window->SetSize(size);
        window->SetPosition(low);
        window->ownAlpha = 1.0f;
    } else {
        window->ownAlpha = kFogHiddenAlpha;
    }
    window->UpdateAlpha();
}

void Gameplay::PlayWalking() {
    if (sounds) sounds->Play(kWalkingSound, false, 0.2f);
    walkingSound = true;
}

void Gameplay::HandleInput(const Kestrix::FrameInput& input) {
    if (ant.moving) {
        UpdateAnt(input.timeStep);
        UpdateFog();
        return;
    }
    const bool mouse = input.leftDown;
    bool hovered[4], pressed[4];
    for (size_t i = 0; i < buttons.size(); ++i) {
        hovered[i] = buttons[i]->GetState() == ArrowButton::Hover;
        pressed[i] = (buttons[i]->IsOver(0, input.cursor) || buttons[i]->IsOver(1, input.cursor) ||
                      buttons[i]->IsOver(2, input.cursor)) &&
                     mouse;
    }
    // The arrow keys walk the ant as the buttons do.
    Kestrix::Controls& keys = Kestrix::Require<Kestrix::Controls>(L"ColonyOfAnts::Gameplay::HandleInput");
    int32_t direction = 0;
    if (pressed[2] || keys.IsDown("UPARROW"))
        direction = Up;
    else if (pressed[3] || keys.IsDown("DOWNARROW"))
        direction = Down;
    else if (pressed[0] || keys.IsDown("LEFTARROW"))
        direction = Left;
    else if (pressed[1] || keys.IsDown("RIGHTARROW"))
        direction = Right;
    const bool anyPressed = pressed[0] || pressed[1] || pressed[2] || pressed[3];
    if (direction && anyPressed && sounds) sounds->Play(kArrowSound, false, 0.2f);
    cursorName = hovered[0] || hovered[1] || hovered[2] || hovered[3] ? "finger" : "default";
    if (!direction) return;
    if (Slide(direction)) {
        Complete(false);
        HideArrows();
    }
    PlayWalking();
}

void Gameplay::WalkSkipRoute(float dt) {
    if (ant.moving) {
        UpdateAnt(dt);
        UpdateFog();
        return;
    }
    Step(kSkipRoute[size_t(ant.routeIndex)]);
    PlayWalking();
    if (++ant.routeIndex == kRouteLength) {
        if (variables) variables->SetVar(kSkippedVariable, "1");
        ant.state = SkipWalkDone;
    }
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    const float dt = input.timeStep;
    for (const auto& button : buttons) button->Update(input);
    switch (ant.state) {
        case Playing:
            HandleInput(input);
            break;
        case SkipWalk:
            WalkSkipRoute(dt);
            break;
        case Finished:
            if (!IsCompleted()) {
                cursorName = "default";
                SetHasOwnCursor(false);
                QuestEngine::MiniGameBase::Complete(skipped);
            }
            UpdateAnt(dt);
            UpdateFog();
            break;
        case SkipWalkDone:
            // The last step of the route is walked to its end: the ant stands on the goal.
            if (ant.moving) {
                UpdateAnt(dt);
                UpdateFog();
            }
            break;
        default:
            break;
    }
    MiniGameCommon::AddWindowAlpha(walking.get(), (ant.moving ? kFadeRate : -kFadeRate) * dt);
    MiniGameCommon::AddWindowAlpha(staying.get(), (ant.moving ? -kFadeRate : kFadeRate) * dt);
    // The walk's loop ends with the walk.
    if (walkingSound && !ant.moving) {
        if (sounds) sounds->Stop(kWalkingSound, true, 0.2f);
        walkingSound = false;
    }
}

void Gameplay::Complete(bool skippedByPlayer) {
    Kestrix::LogMessageText(std::wstring(L"ColonyOfAntsMinigame received Gameplay::Complete(") +
                                (skippedByPlayer ? L"1" : L"0") + L")",
                            Kestrix::MessageHighlight);
    SetSkipAllowed(false);
    skipped = skippedByPlayer;
    if (skippedByPlayer) {
        HideArrows();
        ant.state = SkipWalk;
        ant.routeIndex = 0;
        ant.cell = gRoute.empty() ? gStartCell : gRoute.front();
        ResetAnt();
    } else {
        ant.state = Finished;
    }
    Kestrix::LogMessageText(L"ColonyOfAntsMinigame: Calling MiniGameBase::Complete", Kestrix::MessageHighlight);
    QuestEngine::MiniGameBase::Complete(skippedByPlayer);
}

void Gameplay::HideArrows() {
    if (!ant.arrowsShown) return;
    ant.arrowsShown = false;
    for (const auto& button : buttons) button->Hide();
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    MiniGameCommon::SyncPoint(archive, cell);
    archive.Field(state);
    archive.Field(moving);
    archive.Field(arrowsShown);
    archive.Field(elapsed);
    archive.Field(duration);
    archive.Field(position);
    archive.Field(target);
    archive.Field(velocity);
    archive.Field(routeIndex);
    archive.Field(facing);
    return true;
}

SavedRecord Gameplay::Capture() const { return ant; }

bool Gameplay::Accept(const SavedRecord& saved) {
    if (saved.state < Playing || saved.state > SkipWalkDone || saved.facing < Right || saved.facing > Down)
        return false;
    if (saved.routeIndex < 0 || saved.routeIndex > kRouteLength) return false;
    const bool onBoard = saved.cell.x >= 0 && saved.cell.x < 15 && saved.cell.y >= 0 && saved.cell.y < 9;
    if (!onBoard || !IsOpen(2 * saved.cell.x, 2 * saved.cell.y)) return false;
    const int32_t facing = ant.facing;
    ant = saved;
    ant.facing = facing;
    if (ant.state == SkipWalk) {
        // The puzzle is already done: a skip walk left when the close-up
        // closed is not walked again from where it stood, the beetle comes
        // back on the goal where the walk ends.
        for (; ant.routeIndex < kRouteLength; ++ant.routeIndex) {
            const Kestrix::Point step = Offset(kSkipRoute[size_t(ant.routeIndex)]);
            if (!IsOpen(2 * ant.cell.x + step.x, 2 * ant.cell.y + step.y)) continue;
            ant.cell.x += step.x;
            ant.cell.y += step.y;
        }
        ant.state = SkipWalkDone;
        if (variables) variables->SetVar(kSkippedVariable, "1");
    }
    // The sprites face as a new game's do; later turns count from the facing.
    TurnSprites(saved.facing);
    // A move under way is dropped: the saved cell is already its destination.
    ResetAnt();
    UpdateAnt(0.0f);
    UpdateFog();
    if (ant.state == Finished || !ant.arrowsShown) {
        ant.arrowsShown = true;
        HideArrows();
    }
    return true;
}

}  // namespace ColonyOfAntsMinigame
}  // namespace TheGame

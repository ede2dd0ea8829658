/*
 * Runs the chip puzzle as a small state machine driven once per frame by Refresh. A click selects
 * a chip, a second click elsewhere plans a route on the board, and the following frames move the
 * chip leg by leg until it arrives or is stopped by another chip. An arrival test then either
 * completes the game or lets the player choose again. The selected chip, its route and the
 * returning flag are shared between these steps, and a chip's current point and progress decide
 * whether it is home. Once completed, Refresh only plays the closing fades.
 */
#include "game/minigames/galleyminigame/Gameplay.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/galleyminigame/GalleyState.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <cmath>

namespace TheGame {
namespace GalleyMinigame {

namespace {

using Kestrix::Vector2;

constexpr const char* kArt = "mini_games/newlywed_minigame/";
constexpr const char* kChipPlace = "chip_place";
constexpr const char* kGoBack = "active_zone_go_back";
constexpr const char* kReset = "reset_button/selection";
constexpr int32_t kScenePaths = 7;
const Vector2 kChipSize(256.0f, 256.0f);
const Vector2 kCursorOffset(20.0f, 20.0f);
// The same threshold as in GalleyChip::IsHome, so a chip counted as between points is never
// counted as home.
constexpr float kEpsilon = 0.0001f;

float Distance(const Vector2& a, const Vector2& b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool Hovered(const GameTools::Sprite2D* sprite) { return sprite && sprite->GetControl() && sprite->GetControl()->hover; }

void Attach(GameTools::Sprite2D& sprite, Kestrix::GUIWindow* parent, int32_t depth, float alpha) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    if (!window) return;
    window->SetParent(parent);
    window->SetDepth(depth);
    sprite.SetAlpha(alpha);
}

// Leaves early when nothing changes, so calling it for every chip at each arrival costs no
// needless visibility update.
void Show(GameTools::Sprite2D& sprite, bool visible) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    if (!window || window->visible == visible) return;
    window->visible = visible;
    window->UpdateVisibility();
}

}  // namespace

// The board has to be loaded before the chips are built, because CreateChip places each one at the
// position of its starting point.
Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : QuestEngine::MiniGameBase(context) {
    ownCursor = false;
    skipAllowed = false;
    board.Load();
    BuildBoard();
}

// Without this the looping move sound could go on after the game is closed in the middle of a
// move.
Gameplay::~Gameplay() { StopMoveLoop(); }

// Ends the game rather than return null, so callers use the layer and its window without a test.
SceneTools::SceneLayer* Gameplay::RequireLayer(const std::string& path) const {
    SceneTools::SceneLayer* layer = hostScene ? hostScene->GetLayer(path) : nullptr;
    if (!layer || !layer->GetWindow())
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(name) + L"' not contained layer '" +
                          Kestrix::ToWide(path) + L"'!");
    return layer;
}

void Gameplay::BuildBoard() {
    Kestrix::GUIWindow* chipPlace = RequireLayer(kChipPlace)->GetWindow();
    goBack = RequireLayer(kGoBack);
    // The result is not kept: this only makes sure the layer exists, as Refresh later asks the
    // scene for it by name.
    RequireLayer(kReset);
    Kestrix::GUIWindow* root = hostScene->GetRootWindow();
    GameTools::TexturePack* paths = levelKeeper->GetTexturePack("galley_minigame/paths");
    for (int32_t k = 0; k < kChipCount; ++k) {
        pathSprites[size_t(k)] = std::make_unique<GameTools::Sprite2D>(paths, "path" + std::to_string(k));
        Attach(*pathSprites[size_t(k)], root, 100, 0.0f);
    }
    // Sized before the loop because CreateChip fills an existing element through a reference.
    chips.resize(kChipCount);
    for (int32_t k = 0; k < kChipCount; ++k) CreateChip(k, chipPlace);
    clickMask = std::make_unique<GameTools::Sprite2D>(levelKeeper->GetTexturePack("galley_minigame/alpha_selection"),
                                                      "click_mask");
    Attach(*clickMask, root, 180, 1.0f);
}

// The highlight, home picture and click circle are attached to the main picture, so the rest of
// the code moves a chip by setting the main picture's position alone. That position is also what
// the distance tests between chips read.
void Gameplay::CreateChip(int32_t k, Kestrix::GUIWindow* chipPlace) {
    GalleyChip& chip = chips[size_t(k)];
    const std::string shader = std::string(kArt) + kChipTable[size_t(k)].name;
    auto picture = [&](const std::string& suffix) {
        return std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), levelKeeper->GetShader(shader + suffix),
                                                     Vector2(0.0f, 0.0f), kChipSize);
    };
    chip.main = picture("");
    Attach(*chip.main, chipPlace, 150, 1.0f);
    chip.highlight = picture("_s");
    Attach(*chip.highlight, chip.main->GetControl(), -1, 0.0f);
    chip.home = picture("_end");
    Attach(*chip.home, chip.main->GetControl(), 2, 0.0f);
    chip.clickCircle = std::make_unique<GameTools::Sprite2D>(
        levelKeeper->GetTexturePack(std::string(kArt) + "selections"), "active_zone_click_circle");
    Attach(*chip.clickCircle, chip.main->GetControl(), 3, 1.0f);
    chip.clickCircle->SetPosition(Vector2(10.0f, 10.0f));
    chip.goal = kChipTable[size_t(k)].goal;
    chip.current = kChipTable[size_t(k)].start;
    chip.main->SetPosition(board.GetPosition(chip.current));
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // A blocked frame is dropped whole: fades, moves and the skip animation stand still along with
    // the clicks.
    if (inputBlocked) return;
    frame = input;
    const float dt = frame.timeStep;
    if (completed) {
        if (skipped)
            SkipAnimation(dt);
        else
            FadeScenePaths(1.5f * dt);
        return;
    }
    if (!skipped) {
        SetSkipAllowed(true);
        SetHasOwnCursor(true);
    }
    UpdateFades(dt);
    UpdateCursor();
    switch (mode) {
    case Idle:
        SelectChip();
        break;
    // SelectChip comes last in the test because it changes the selection. A click on a chip
    // therefore switches to that chip, and only a click that hits none picks a destination.
    case Selected:
        // A click on the way back leaves the map: it sends no chip off as
        // the close-up shuts over it.
        if (frame.leftPressed && selected >= 0 && route.empty() &&
            !hostScene->IsMouseClickedOnLayer(kReset) && !OverWayBack() && !SelectChip())
            ChooseDestination();
        break;
    // While a chip moves, clicks are not read, so neither the selection nor the route can change
    // under it.
    default:
        MoveStep(dt);
        break;
    }
}

void Gameplay::UpdateFades(float dt) {
    for (size_t k = 0; k < chips.size(); ++k) {
        // Chip k and path picture k share an index and fade together. A chip that sets off has
        // progress above 0, so both start to fade out before it reaches another point.
        const float step = chips[k].IsHome() ? dt : -dt;
        chips[k].home->AddAlpha(step);
        pathSprites[k]->AddAlpha(step);
    }
}

void Gameplay::UpdateCursor() {
    const float step = 1.5f * frame.timeStep;
    bool chipHovered = false;
    for (size_t k = 0; k < chips.size(); ++k) {
        GalleyChip& chip = chips[k];
        const bool isSelected = int32_t(k) == selected;
        // A selected chip under the cursor gets the step twice and brightens at double speed: at
        // 0.02 seconds a frame, by 0.06 instead of 0.03.
        if (isSelected) chip.highlight->AddAlpha(step);
        if (Hovered(chip.clickCircle.get())) {
            chip.highlight->AddAlpha(step);
            chipHovered = true;
        } else if (!isSelected) {
            chip.highlight->AddAlpha(-step);
        }
    }
    if (chipHovered || (Hovered(clickMask.get()) && selected >= 0))
        cursorName = "finger";
    else
        cursorName = "default";
    // Tested last so that the way back overrides the finger cursor.
    if (OverWayBack()) cursorName = "arrow_back";
}

bool Gameplay::OverWayBack() const {
    const Kestrix::GUIWindow* back = goBack->GetHoverWindow();
    return back && back->hover;
}

// The first chip hit wins. A click that hits none clears every highlight but leaves the selection
// as it was, so the selected chip's highlight fades in again through UpdateCursor.
bool Gameplay::SelectChip() {
    if (!frame.leftPressed) return false;
    for (size_t k = 0; k < chips.size(); ++k) {
        chips[k].highlight->SetAlpha(0.0f);
        if (!Hovered(chips[k].clickCircle.get())) continue;
        selected = int32_t(k);
        chips[k].highlight->SetAlpha(1.0f);
        if (sounds) sounds->Play(kSelectSound, true, 0.2f);
        mode = Selected;
        return true;
    }
    return false;
}

void Gameplay::ChooseDestination() {
    GalleyChip& chip = chips[size_t(selected)];
    const Vector2& cursor = frame.cursor;
    const int32_t nearest = board.FindNearest(Vector2(cursor.x - kCursorOffset.x, cursor.y - kCursorOffset.y));
    // True after a stop against another chip, which leaves the progress of the unfinished leg in
    // place.
    const bool between = chip.progress > kEpsilon;
    // Routes start at the chip's current point, so a chip standing between points has to walk back
    // there first. The progress is cleared because the return leg uses it as its own clock.
    auto goBackFirst = [&] {
        returning = true;
        returnStart = chip.main->GetPosition();
        returnEnd = board.GetPosition(chip.current);
        chip.progress = 0.0f;
    };
    // Set even when no move follows: with no route and no return, the next MoveStep goes straight
    // to the arrival test, which sets the mode back to Selected.
    mode = Moving;
    if (nearest < 0) return;
    if (nearest == chip.current) {
        if (between) goBackFirst();
        return;
    }
    destination = nearest;
    // The chips' real positions are used rather than their current points, since a stopped chip
    // may stand partway along a path.
    std::vector<Vector2> others;
    for (size_t x = 0; x < chips.size(); ++x)
        if (int32_t(x) != selected) others.push_back(chips[x].main->GetPosition());
    route = board.FindRoute(chip.current, destination, board.FindBlocked(others, kStopDistance));
    // Without a route the chip stays where it is and keeps its progress.
    if (between && !route.empty()) goBackFirst();
}

void Gameplay::MoveStep(float dt) {
    if (selected < 0) {
        mode = Idle;
        return;
    }
    GalleyChip& chip = chips[size_t(selected)];
    // The return leg goes first, as the route is only valid from the point it leads to. With both
    // done, the arrival test ends the move.
    if (returning)
        MoveReturnLeg(chip, dt);
    else if (!route.empty())
        MoveLeg(chip, dt);
    else
        ArrivalTest();
}

void Gameplay::MoveReturnLeg(GalleyChip& chip, float dt) {
    chip.progress += dt;
    const float duration = Distance(returnEnd, returnStart) / kSpeed;
    // The test for a positive duration avoids dividing 0 by 0 when the chip already stands on the
    // point. After 0.2 of 0.5 seconds, f is 0.4.
    if (chip.progress <= duration && duration > 0.0f) {
        const float f = chip.progress / duration;
        chip.main->SetPosition(Vector2(returnStart.x + (returnEnd.x - returnStart.x) * f,
                                       returnStart.y + (returnEnd.y - returnStart.y) * f));
        StartMoveLoop();
        return;
    }
    // Set to the exact end, since the last step usually overshoots; the time left over is dropped.
    chip.main->SetPosition(returnEnd);
    chip.progress = 0.0f;
    returning = false;
    // With a route waiting, the sound runs on into its first leg.
    if (route.empty()) StopMoveLoop();
}

void Gameplay::MoveLeg(GalleyChip& chip, float dt) {
    const int32_t next = route.front();
    if (chip.firstHeading == 0) chip.firstHeading = next;
    chip.progress += dt;
    const Vector2 from = board.GetPosition(chip.current);
    const Vector2 to = board.GetPosition(next);
    const float duration = Distance(to, from) / kSpeed;
    auto at = [&](float progress) {
        // A leg between two points at one place has no duration and counts as finished, which also
        // avoids a division by zero.
        const float f = duration > 0.0f ? progress / duration : 1.0f;
        return Vector2(from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f);
    };
    if (chip.progress <= duration) {
        const Vector2 position = at(chip.progress);
        for (size_t x = 0; x < chips.size(); ++x) {
            if (int32_t(x) == selected || Distance(chips[x].main->GetPosition(), position) >= kStopDistance) continue;
            // Stopped short of another chip: the route is dropped, the progress kept.
            chip.progress -= dt;
            chip.main->SetPosition(at(chip.progress));
            StopMoveLoop();
            route.clear();
            return;
        }
        StartMoveLoop();
        chip.main->SetPosition(position);
        return;
    }
    // The leg is done: the point reached becomes the start of the next one. Both current and
    // progress must be set before the arrival test below, since IsHome reads them.
    route.erase(route.begin());
    chip.progress = 0.0f;
    chip.current = next;
    if (!route.empty()) {
        chip.main->SetPosition(to);
        return;
    }
    // The last point of a route is the destination, so this is the place just reached.
    chip.main->SetPosition(board.GetPosition(destination));
    StopMoveLoop();
    ArrivalTest();
}

// Counts the chips at home and shows or hides their home pictures to match. If any is missing, the
// mode goes back to Selected with the same chip still chosen, so it can be sent on without another
// click on it.
void Gameplay::ArrivalTest() {
    int32_t home = 0;
    for (GalleyChip& chip : chips) {
        Show(*chip.home, chip.IsHome());
        if (chip.IsHome()) ++home;
    }
    if (home == kChipCount)
        Complete(false);
    else
        mode = Selected;
}

// Runs three timed phases of about a second each: chips fade out, chips fade in, scene paths fade
// in. Within a phase the function returns early; a break ends the phase, clears the timer and
// moves on. After the third, the default case leaves everything as it is.
void Gameplay::SkipAnimation(float dt) {
    skipTimer += dt;
    switch (skipPhase) {
    case 0:
        if (skipTimer <= 1.0f) {
            for (GalleyChip& chip : chips) {
                chip.main->AddAlpha(-dt);
                chip.highlight->AddAlpha(-dt);
            }
            return;
        }
        // The chips are moved to their goals only after they have faded out, so the jump is not
        // seen.
        for (GalleyChip& chip : chips) {
            chip.highlight->SetAlpha(0.0f);
            chip.home->SetAlpha(1.0f);
            // The chips are home in fact, not only in the picture, so a save shows them there.
            Show(*chip.home, true);
            chip.current = chip.goal;
            chip.progress = 0.0f;
            chip.main->SetPosition(board.GetPosition(chip.goal));
        }
        // Drops a move that the skip interrupted, whose legs no longer start where the chip now
        // stands.
        route.clear();
        returning = false;
        break;
    case 1:
        if (skipTimer <= 1.0f) {
            for (GalleyChip& chip : chips) chip.main->AddAlpha(dt);
            return;
        }
        break;
    case 2:
        if (skipTimer <= 1.0f) {
            // At 1.5 per second a path goes from clear to full in about 0.67 seconds, within the
            // phase.
            FadeScenePaths(1.5f * dt);
            return;
        }
        break;
    default:
        return;
    }
    skipTimer = 0.0f;
    ++skipPhase;
}

void Gameplay::FadeScenePaths(float amount) {
    // These layers are numbered from 1, and unlike those taken through RequireLayer, one that is
    // absent is passed over.
    for (int32_t k = 1; k <= kScenePaths; ++k) {
        SceneTools::SceneLayer* layer = hostScene->GetLayer("path_" + std::to_string(k));
        Kestrix::GUIWindow* window = layer ? layer->GetWindow() : nullptr;
        if (window) window->AddAlpha(amount);
    }
}

// A sound state of 0 is taken as already playing, here and in StopMoveLoop. MoveLeg and
// MoveReturnLeg can thus call this every frame without starting the loop again.
void Gameplay::StartMoveLoop() {
    if (sounds && sounds->GetState(kMoveSound) != 0) sounds->Play(kMoveSound, true, 0.2f);
}

void Gameplay::StopMoveLoop() {
    if (sounds && sounds->GetState(kMoveSound) == 0) sounds->Stop(kMoveSound, false, 0.5f);
}

std::unique_ptr<QuestEngine::MiniGameStateBase> Gameplay::CreateState() const {
    return std::make_unique<GalleyState>();
}

void Gameplay::SaveState(QuestEngine::MiniGameStateBase& state) const {
    QuestEngine::MiniGameBase::SaveState(state);
    state.Write(name, [this](Kestrix::FieldArchive& archive) {
        // Records are told apart only by their order, so LoadState must read them in the same chip
        // order. The position is stored as well because a chip may stand between points.
        for (const GalleyChip& chip : chips) {
            const Vector2 at = chip.main->GetPosition();
            GalleyChipRecord{chip.current, chip.firstHeading, chip.progress, at.x, at.y}.Sync(archive);
        }
    });
}

bool Gameplay::LoadState(const QuestEngine::MiniGameStateBase& state) {
    // A state refused on reading was logged there.
    if (!state.holdsState) return true;
    // Read into a separate list first, so a refused state leaves the chips untouched.
    std::vector<GalleyChipRecord> records(chips.size());
    bool known = false;
    try {
        known = state.Read(name, [&records](Kestrix::FieldArchive& archive) {
            for (GalleyChipRecord& record : records) record.Sync(archive);
        }) == 0;
    } catch (const Kestrix::FileError&) {
        // Too short for five records: refused below.
    }
    // The ids are checked here because the board later uses them as indices without a test. A
    // first heading of 0 is allowed, as it stands for a chip that has not moved.
    for (const GalleyChipRecord& record : records)
        known = known && board.IsKnown(record.current) && (record.firstHeading == 0 || board.IsKnown(record.firstHeading));
    if (!known) {
        LogRefusedState(state, L"it does not hold five chips on points of the board");
        return false;
    }
    QuestEngine::MiniGameBase::LoadState(state);
    // The goals are not in the record; they stay as CreateChip set them from the chip table.
    for (size_t k = 0; k < chips.size(); ++k) {
        const GalleyChipRecord& record = records[k];
        chips[k].progress = record.progress;
        chips[k].current = record.current;
        chips[k].firstHeading = record.firstHeading;
        chips[k].main->SetPosition(Vector2(record.x, record.y));
    }
    // Selection and route are not saved. A chip saved between points stays there with its
    // progress, and its next trip begins by walking back to its current point.
    mode = Idle;
    return true;
}

}  // namespace GalleyMinigame
}  // namespace TheGame

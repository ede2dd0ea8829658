/*
 * Runs a puzzle in which the player joins dots with coloured chalk until each of three runes has
 * an unbroken chain of its colour between its two end dots. Refresh is the frame loop: it places
 * the tools at the pointer, runs the step for the current state and ends with CommonEnding. Steps
 * draw or erase ribs and then call CheckAllRunes, which recomputes what is finished from the rib
 * colours. Skipping replays kSolutions with three moving chalks. Capture and Accept save and
 * restore the rib colours and the state, and finished runes are worked out again.
 */
#include "game/minigames/runesonthefloorminigame/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/math/Color.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"

#include <cmath>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

using Kestrix::Vector2;
using MiniGameCommon::IsHovered;
using MiniGameCommon::Show;

namespace {

// Indexed by colour number, with white for None. The divisions bring 0 to 255 channel values into
// the 0 to 1 range.
const Kestrix::Color kTints[kColourCount] = {{1.0f, 1.0f, 1.0f, 1.0f},
                                             {95.0f / 255.0f, 155.0f / 255.0f, 219.0f / 255.0f, 1.0f},
                                             {47.0f / 255.0f, 177.0f / 255.0f, 139.0f / 255.0f, 1.0f},
                                             {231.0f / 255.0f, 128.0f / 255.0f, 102.0f / 255.0f, 1.0f}};

// The field order must match the rows of Runes.inc, which fill it by position.
struct RuneRow {
    int32_t pictureA, dotA, pictureB, dotB;
    const char* chalk;
};
const RuneRow kRuneRows[Gameplay::kRuneCount] = {
#include "game/minigames/runesonthefloorminigame/Runes.inc"
};
// The runes' colours, in the order of kRuneRows and of kSolutions.
const int32_t kRuneColours[Gameplay::kRuneCount] = {Gameplay::Red, Gameplay::Blue, Gameplay::Green};
// The replay draws the red, the green and then the blue stroke's ribs.
const uint32_t kReplayOrder[Gameplay::kRuneCount] = {0, 2, 1};

// Subtracted from the pointer to get the sprite's position: a pointer at (103, 145) puts the chalk
// at (100, 100).
const Vector2 kChalkOffset(3.0f, 45.0f);
const Vector2 kEraserOffset(6.0f, 53.0f);
// Added to a dot's centre to give the chalk's position in the replay.
const Vector2 kStrokeOffset(-4.0f, -44.0f);
const Vector2 kToolSize(64.0f, 64.0f);
// In front of every layer of the floor's scene (fewer than a hundred) and
// within the close-up's own steps: the notices and the give-item pop-up
// stand in front of the close-ups, and so of the chalk in hand.
constexpr int32_t kToolDepth = 400;

// Layer names carry at least two digits: 7 gives "07" and 12 gives "12".
std::string TwoDigits(int32_t n) { return (n < 10 ? "0" : "") + std::to_string(n); }

float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

// Each row is the pair of dots a rib joins. The row order is also the order of colours in a saved
// record, so reordering rows would give old saves' colours to the wrong ribs.
const std::array<std::array<uint32_t, 2>, Gameplay::kRibCount> Gameplay::kRibs = {{
#include "game/minigames/runesonthefloorminigame/Ribs.inc"
}};

// One path of dots per rune, in the order of kRuneColours. Rows must have eight entries, so a path
// of seven dots repeats its last one, as in 8, 8.
const std::array<std::array<uint32_t, 8>, Gameplay::kRuneCount> Gameplay::kSolutions = {{
    {1, 16, 10, 11, 15, 14, 8, 8},
    {2, 3, 9, 7, 13, 14, 18, 18},
    {4, 3, 6, 11, 17, 19, 20, 20},
}};

// The order matters: the rubber band needs linesWindow as its parent, SetChalkColour needs the
// chalk sprites, and the replay strokes at the end need the nodes made by BuildGraph.
Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    if (!levelKeeper) Kestrix::LogAbort(L"RunesOnTheFloorMinigame: there is no level data keeper");
    linesWindow = LayerSprite("parent_lines")->GetControl();
    rubberBand = std::make_unique<ChalkLine>(*levelKeeper, linesWindow, Blue);
    SetHasOwnCursor(true);
    SetSkipAllowed(true);
    BuildGraph();
    chalk = MakeSprite("lynns_room_minigame/chalk");
    chalkLight = MakeSprite("lynns_room_minigame/chalk_light");
    eraser = MakeSprite("lynns_room_minigame/eraser");
    rag = LayerSprite("tryapka");
    goBackZone = LayerSprite("active_zone_go_back");
    bookZone = LayerSprite("active_zone_sub_book");
    SetChalkColour(None);
    for (uint32_t k = 0; k < kRuneCount; ++k) {
        const RuneRow& row = kRuneRows[k];
        Rune& rune = runes[k];
        rune.colour = kRuneColours[k];
        rune.pictureA = row.pictureA;
        rune.dotA = row.dotA;
        rune.pictureB = row.pictureB;
        rune.dotB = row.dotB;
        rune.chalk = LayerSprite(row.chalk);
        rune.selectionA = LayerSprite("rune_selection_" + TwoDigits(row.pictureA));
        rune.selectionB = LayerSprite("rune_selection_" + TwoDigits(row.pictureB));
        int32_t side = 0;
        for (int32_t picture : {row.pictureA, row.pictureB}) {
            rune.pictures[side] = LayerSprite("rune_" + TwoDigits(picture));
            rune.glows[side] = LayerSprite("rglow_" + TwoDigits(picture));
            ++side;
        }
    }
    SetCursorVisible(true);
    Show(chalk.get(), false);
    Show(eraser.get(), false);
    for (uint32_t s = 0; s < kRuneCount; ++s)
        for (uint32_t dot : kSolutions[s]) strokes[s].points.push_back(nodes[dot]->GetCentre() + kStrokeOffset);
}

Gameplay::~Gameplay() {
    // The lines hang under the scene's window; they go before the game's
    // own sprites, as the game made them.
    for (auto& rib : ribs) rib->line.reset();
}

// The sprite comes back hidden, and the caller owns it. It hangs under the scene's root window,
// not under linesWindow, so its position needs no shift by the lines window's origin.
std::unique_ptr<GameTools::Sprite2D> Gameplay::MakeSprite(const char* shader) const {
    auto sprite = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), levelKeeper->GetShader(shader),
                                                        Vector2(0.0f, 0.0f), kToolSize);
    if (Kestrix::GUIWindow* window = sprite->GetControl()) {
        window->SetParent(hostScene->GetRootWindow());
        // In hand, a tool is drawn over every layer of the floor.
        window->SetDepth(kToolDepth);
    }
    Show(sprite.get(), false);
    return sprite;
}

void Gameplay::BuildGraph() {
    // A placeholder without a sprite fills index 0, so dot numbers from the tables index nodes
    // directly. Loops over the dots therefore start at 1.
    nodes.push_back(std::make_unique<Node>(0, nullptr));
    for (uint32_t n = 1; n <= kDotCount; ++n)
        nodes.push_back(std::make_unique<Node>(n, LayerSprite("parent_dots/d_" + TwoDigits(int32_t(n)))));
    for (const auto& rib : kRibs) AddRib(rib[0], rib[1]);
}

// The rib is owned by ribs, and both end nodes keep a plain pointer to it. Those pointers survive
// growth of the vector because each rib is allocated separately.
void Gameplay::AddRib(uint32_t first, uint32_t second) {
    ribs.push_back(std::make_unique<Rib>(nodes[first].get(), nodes[second].get()));
    nodes[first]->AddRib(ribs.back().get());
    nodes[second]->AddRib(ribs.back().get());
}

// The colour indexes kTints unchecked, so it must be 0 to 3. For None the rubber band keeps its
// last material, since LineShader has none to give.
void Gameplay::SetChalkColour(int32_t colour) {
    chalk->SetColor(kTints[colour]);
    chalkLight->SetColor(kTints[colour]);
    if (colour != None) rubberBand->GetSprite().SetShader(LineShader(*levelKeeper, colour));
}

// Where dots overlap, the lowest number wins.
Node* Gameplay::DotUnderPointer() const {
    for (uint32_t n = 1; n <= kDotCount; ++n)
        if (IsHovered(nodes[n]->sprite)) return nodes[n].get();
    return nullptr;
}

// The first match in kRibs order is returned, not the closest, and the rib may be uncoloured, so
// callers that erase test its colour.
Rib* Gameplay::RibNear(const Vector2& pointer) const {
    for (const auto& rib : ribs)
        if (rib->IsNear(pointer)) return rib.get();
    return nullptr;
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // Blocked input stops the whole frame, including the chalk's flight, the replay and the rune
    // fades.
    if (inputBlocked) return;
    const float frameTime = input.timeStep;
    // Dots, ribs and the pointer all in screen space.
    const Vector2 pointer = input.cursor;
    // The steps take this copy by reference, so one of them can use up the click before later
    // checks in the same frame see it.
    bool clicked = input.leftPressed;
    // During the replay these three sprites serve as the moving chalks of the strokes and must not
    // be pulled to the pointer.
    if (state != SkipReplay) {
        chalkLight->SetPosition(pointer - kChalkOffset);
        eraser->SetPosition(pointer - kEraserOffset);
        // In flight the chalk is moved by StepChalkFlyingBack, which continues from its current
        // position.
        if (state != ChalkFlyingBack) chalk->SetPosition(pointer - kChalkOffset);
        // The name was set by CommonEnding in the previous frame. Over a zone that call shows the
        // cursor again after it is hidden here; once the pointer has left, it stays hidden while a
        // tool is held.
        if (cursorName != "default") {
            Show(chalk.get(), false);
            Show(chalkLight.get(), false);
            Show(eraser.get(), false);
            // Once solved or replayed, nothing is in hand: the pointer stays
            // the player's.
            if (state != EmptyHanded && state != SolvedByPlayer && state != SkipReplayDone)
                SetCursorVisible(false);
        }
    }
    switch (state) {
    case EmptyHanded: StepEmptyHanded(pointer, clicked); break;
    case ChalkInHand: StepChalkInHand(pointer, clicked); break;
    case ChalkFlyingBack: StepChalkFlyingBack(frameTime); break;
    case RagInHand: StepRagInHand(pointer, clicked); break;
    case SolvedByPlayer:
        // The state remains SolvedByPlayer, so this test keeps completion from being reported
        // again on later frames.
        if (!IsCompleted()) Complete(false);
        break;
    case SkipReplay: StepSkipReplay(frameTime); break;
    default: break;
    }
    CommonEnding(frameTime);
}

void Gameplay::StepEmptyHanded(const Vector2& pointer, bool& clicked) {
    // Dots take precedence over ribs, so a click on a dot where coloured ribs meet erases nothing.
    if (!DotUnderPointer()) {
        Rib* rib = RibNear(pointer);
        if (rib && rib->colour != None) {
            Show(eraser.get(), true);
            SetCursorVisible(false);
            if (clicked) {
                rib->Erase();
                CheckAllRunes();
                sounds->Play(kEraseSound);
                // The click is spent, so the same press can't also pick up a chalk lying under the
                // pointer.
                clicked = false;
            }
        } else {
            SetCursorVisible(true);
            Show(eraser.get(), false);
            if (clicked && IsHovered(rag)) TakeRag();
        }
    }
    PickChalkUnderPointer(clicked);
}

void Gameplay::StepChalkInHand(const Vector2& pointer, bool& clicked) {
    const Vector2 origin = linesWindow->GetAbsolutePosition();
    // The pointer is in screen space while line ends are relative to the lines window, hence the
    // subtraction.
    rubberBand->end = pointer - origin;
    rubberBand->Update();
    Node* dot = nullptr;
    // A click on either selection area of the held colour's rune counts as a click on the matching
    // end dot. A dot directly under the pointer overrides this below.
    if (clicked) {
        for (const Rune& rune : runes) {
            if (rune.colour != selectedColour) continue;
            if (IsHovered(rune.selectionA))
                dot = nodes[rune.dotA].get();
            else if (IsHovered(rune.selectionB))
                dot = nodes[rune.dotB].get();
            break;
        }
    }
    if (Node* under = DotUnderPointer()) dot = under;
    if (dot) {
        Show(eraser.get(), false);
        Show(chalk.get(), true);
        Show(chalkLight.get(), true);
        if (clicked && anchor) {
            DrawStrokeTo(dot);
        } else if (clicked) {
            StartStroke(dot);
        }
    } else if (RibNear(pointer)) {
        // Clicking a rib away from its dots sends the chalk back at once, even in the middle of a
        // stroke.
        if (clicked) DropChalk();
    } else if (cursorName == "default") {
        Show(eraser.get(), false);
        if (selectedColour != None) {
            Show(chalk.get(), true);
            Show(chalkLight.get(), false);
        }
        if (clicked && anchor) {
            // The stroke ends; the next click away sends the chalk back.
            anchor = nullptr;
            rubberBand->SetVisible(false);
        } else if (clicked) {
            DropChalk();
            Show(eraser.get(), false);
        }
    }
    bool chalkUnderPointer = false;
    for (const Rune& rune : runes) chalkUnderPointer = chalkUnderPointer || IsHovered(rune.chalk);
    // This comes after the click handling above, so a click on a lying chalk may first end the
    // stroke or drop the chalk, and PickChalk then has the last word on state and anchor.
    if (chalkUnderPointer) {
        PickChalkUnderPointer(clicked);
    } else if (clicked && IsHovered(rag)) {
        TakeRag();
        // Clearing the colour lets CommonEnding fade out the pictures of the rune being drawn,
        // unless it is done.
        selectedColour = None;
        anchor = nullptr;
        CheckAllRunes();
    }
}

// The stroke from the anchor reaches the dot: the rib between them is drawn
// in the chalk's colour over whatever it had.
void Gameplay::DrawStrokeTo(Node* dot) {
    // The rib has to be looked up before StartStroke moves the anchor to the new dot. If no rib
    // joins the two dots, nothing is drawn and the stroke simply goes on from the new one.
    Rib* rib = dot->FindRib(dot, anchor);
    StartStroke(dot);
    if (!rib) return;
    if (rib->colour != None) rib->Erase();
    rib->Draw(selectedColour, *levelKeeper, linesWindow);
    if (CheckAllRunes()) {
        sounds->Play(kGameSound);
        // CheckRune may just have set ChalkFlyingBack for the last rune; assigning the state after
        // the check makes the solved state win.
        state = SolvedByPlayer;
        anchor = nullptr;
        rubberBand->SetVisible(false);
        // The floor is done with: the chalk is put down, not left under the
        // pointer, and the player has the pointer back.
        Show(chalk.get(), false);
        Show(chalkLight.get(), false);
        Show(eraser.get(), false);
        SetCursorVisible(true);
    } else {
        StartStroke(dot);
        sounds->Play(kDrawSound);
    }
}

// Moves the chalk towards its place on the floor, which is found through selectedColour. That
// colour must therefore stay set until landing, and it also keeps the rune's pictures lit during
// the flight.
void Gameplay::StepChalkFlyingBack(float frameTime) {
    Vector2 target = chalk->GetPosition();
    for (const Rune& rune : runes)
        if (rune.colour == selectedColour) target = rune.chalk->GetControl()->GetAbsolutePosition();
    const Vector2 d = target - chalk->GetPosition();
    const float step = kChalkReturnSpeed * frameTime;
    const float length = Length(d);
    // Less than one step away counts as arrived, so the chalk can't overshoot. Otherwise it covers
    // the fraction step / length of the way: with 100 left and a step of 30, it moves by 0.3 of d.
    if (length < step) {
        state = EmptyHanded;
        CheckAllRunes();
        selectedColour = None;
        Show(chalk.get(), false);
    } else {
        chalk->SetPosition(chalk->GetPosition() + d * (step / length));
    }
}

void Gameplay::StepRagInHand(const Vector2& pointer, bool& clicked) {
    if (cursorName == "default") Show(eraser.get(), true);
    if (clicked) {
        // The rag stays in hand after a click on any rib, coloured or not. Only a click away from
        // the ribs puts it down, and because the click isn't used up, the same press can pick up a
        // chalk.
        if (Rib* rib = RibNear(pointer)) {
            if (rib->colour != None) {
                rib->Erase();
                CheckAllRunes();
                sounds->Play(kEraseSound);
            }
        } else {
            SetCursorVisible(true);
            Show(eraser.get(), false);
            state = EmptyHanded;
        }
    }
    PickChalkUnderPointer(clicked);
}

void Gameplay::StepSkipReplay(float frameTime) {
    for (uint32_t s : kReplayOrder) {
        SolutionStroke& stroke = strokes[s];
        const uint32_t k = stroke.Advance(frameTime);
        // Segment k runs from point k - 1 to point k. For the red stroke, k = 2 draws the rib
        // between dots 16 and 10; a pair without a rib, such as the padding, is passed over.
        if (k < 1 || k > stroke.LastSegment()) continue;
        if (Rib* rib = GetRib(kSolutions[s][k - 1], kSolutions[s][k]))
            rib->Draw(kRuneColours[s], *levelKeeper, linesWindow);
    }
    // The strokes may finish at different times, and the result is checked only when the last one
    // has reached its final segment.
    for (const SolutionStroke& stroke : strokes)
        if (stroke.segment < stroke.LastSegment()) return;
    CheckAllRunes();
    sounds->Play(kGameSound);
    // Set last because CheckRune can change the state when it finds a newly finished rune.
    state = SkipReplayDone;
}

void Gameplay::CommonEnding(float frameTime) {
    cursorName = "default";
    if (IsHovered(goBackZone)) {
        cursorName = "arrow_back";
        SetCursorVisible(true);
    } else if (IsHovered(bookZone)) {
        cursorName = "loupe";
        SetCursorVisible(true);
    }
    const float step = kRuneFadeSpeed * frameTime;
    for (const Rune& rune : runes) {
        // Pictures fade in for the colour in use and for finished runes, while glows follow
        // finished runes only. With None selected no unfinished rune is lit, as no rune has that
        // colour.
        const bool lit = rune.colour == selectedColour || rune.done;
        for (int side = 0; side < 2; ++side) {
            MiniGameCommon::AddWindowAlpha(rune.pictures[side], lit ? step : -step);
            MiniGameCommon::AddWindowAlpha(rune.glows[side], rune.done ? step : -step);
        }
    }
}

void Gameplay::PickChalkUnderPointer(bool clicked) {
    for (uint32_t k = 0; k < kRuneCount; ++k) {
        if (!IsHovered(runes[k].chalk)) continue;
        if (clicked) PickChalk(k);
        return;
    }
}

// Resets anchor, so the first dot clicked starts a stroke instead of drawing a rib from the
// previous one. selectedRune lets CheckRune recognise whose chalk to send back.
void Gameplay::PickChalk(uint32_t rune) {
    selectedColour = runes[rune].colour;
    SetChalkColour(selectedColour);
    sounds->Play(kSelectSound);
    SetCursorVisible(false);
    Show(chalk.get(), true);
    Show(chalkLight.get(), false);
    Show(eraser.get(), false);
    selectedRune = int32_t(rune);
    state = ChalkInHand;
    anchor = nullptr;
    rubberBand->SetVisible(false);
}

// Changes only the tools shown and the state; a caller holding chalk clears selectedColour and
// anchor itself.
void Gameplay::TakeRag() {
    rubberBand->SetVisible(false);
    Show(chalk.get(), false);
    Show(chalkLight.get(), false);
    Show(eraser.get(), true);
    state = RagInHand;
    SetCursorVisible(false);
}

// Leaves selectedColour set, because the flight back needs it to find the target.
void Gameplay::DropChalk() {
    anchor = nullptr;
    rubberBand->SetVisible(false);
    Show(chalk.get(), true);
    Show(chalkLight.get(), false);
    SetCursorVisible(true);
    state = ChalkFlyingBack;
}

// Only the start is set here. The end keeps the pointer position that StepChalkInHand stored
// earlier in the frame.
void Gameplay::StartStroke(Node* dot) {
    anchor = dot;
    rubberBand->SetVisible(true);
    rubberBand->start = dot->GetCentre() - linesWindow->GetAbsolutePosition();
    rubberBand->Update();
}

// Looks for a chain of ribs in the rune's colour between its end dots and leaves the nodes passed
// in path. The sound and the chalk's return happen only when the rune turns from unfinished to
// done, so repeated checks don't trigger them again.
bool Gameplay::CheckRune(uint32_t k, bool silent) {
    Rune& rune = runes[k];
    const bool success =
        FindChain(nodes, nodes[uint32_t(rune.dotA)].get(), nodes[uint32_t(rune.dotB)].get(), rune.colour, path);
    if (!success) {
        rune.done = false;
        return false;
    }
    if (!rune.done) {
        if (!silent) sounds->Play(kRuneSound);
        rune.done = true;
        if (selectedRune == int32_t(k)) {
            // The chalk of a finished rune goes back by itself.
            selectedRune = kNoRune;
            Show(chalk.get(), true);
            Show(chalkLight.get(), false);
            SetCursorVisible(true);
            state = ChalkFlyingBack;
        }
    }
    // Ribs lie between neighbouring nodes, so a path of four nodes brightens three ribs. Coloured
    // ribs off the path keep the plain material.
    for (size_t i = 1; i < path.size(); ++i) {
        Rib* rib = path[i]->FindRib(path[i - 1], path[i]);
        rib->completedRune = true;
        if (rib->line) rib->line->GetSprite().SetShader(LineShader(*levelKeeper, rib->colour, true));
    }
    return true;
}

// Must run after rib colours change. It first returns the previously bright ribs to the plain
// material, then lets each rune brighten its current chain, so a broken chain loses its highlight.
bool Gameplay::CheckAllRunes(bool silent) {
    for (auto& rib : ribs) {
        if (!rib->completedRune) continue;
        rib->completedRune = false;
        if (rib->line) rib->line->GetSprite().SetShader(LineShader(*levelKeeper, rib->colour));
    }
    bool all = true;
    // CheckRune stands on the left of && so that it runs for every rune, even after one has
    // failed.
    for (uint32_t k = 0; k < kRuneCount; ++k) all = CheckRune(k, silent) && all;
    return all;
}

// Erases the ribs but leaves each rune's done flag until the next CheckAllRunes.
void Gameplay::ClearFloor() {
    for (auto& rib : ribs) rib->Erase();
}

// For a solution by the player this only logs and informs the base class. For a skip it first
// clears the floor and sets up the replay, which Refresh then advances frame by frame.
void Gameplay::Complete(bool skippedByPlayer) {
    Kestrix::LogMessageText(std::wstring(L"Lynn's room minigame Complete(") + (skippedByPlayer ? L"1" : L"0") + L")",
                            Kestrix::MessageHighlight);
    if (skippedByPlayer) {
        rubberBand->SetVisible(false);
        ClearFloor();
        SetCursorVisible(false);
        Show(chalk.get(), true);
        rubberBand->GetSprite().SetShader(LineShader(*levelKeeper, Red));
        chalk->SetColor(kTints[Red]);
        chalkLight->SetColor(kTints[Red]);
        // The replay needs three chalks at once, so the light and the eraser are replaced by chalk
        // sprites tinted green and blue.
        chalkLight = MakeSprite("lynns_room_minigame/chalk");
        chalkLight->SetColor(kTints[Green]);
        Show(chalkLight.get(), true);
        eraser = MakeSprite("lynns_room_minigame/chalk");
        eraser->SetColor(kTints[Blue]);
        Show(eraser.get(), true);
        // The strokes hold plain pointers, so they are set after the sprites have been replaced.
        // The indices follow kRuneColours: red, blue, green.
        strokes[0].chalk = chalk.get();
        strokes[1].chalk = eraser.get();
        strokes[2].chalk = chalkLight.get();
        for (SolutionStroke& stroke : strokes) stroke.Start();
        state = SkipReplay;
    }
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    archive.Field(ribCount);
    // The count is checked before the colours, so a record with a different number of ribs is
    // refused without reading them.
    if (ribCount != kRibs) return false;
    for (int32_t& colour : colours) archive.Field(colour);
    archive.Field(selectedColour);
    archive.Field(selectedRune);
    return true;
}

static_assert(SavedRecord::kRibs == int32_t(Gameplay::kRibCount), "a colour for every rib");

// Finished runes and the current anchor are not recorded; Accept derives the former from the
// colours.
SavedRecord Gameplay::Capture() const {
    SavedRecord saved;
    saved.state = state;
    saved.ribCount = int32_t(ribs.size());
    for (uint32_t i = 0; i < kRibCount && i < ribs.size(); ++i) saved.colours[i] = ribs[i]->colour;
    saved.selectedColour = selectedColour;
    saved.selectedRune = selectedRune;
    return saved;
}

// All values are checked before the first member changes, so a refused record leaves the game as
// it was. The colour checks also protect the table lookup in SetChalkColour.
bool Gameplay::Accept(const SavedRecord& saved) {
    switch (saved.state) {
    case EmptyHanded: case ChalkInHand: case ChalkFlyingBack: case SkipReplay:
    case RagInHand: case SolvedByPlayer: case SkipReplayDone: break;
    default: return false;
    }
    for (int32_t colour : saved.colours)
        if (colour < None || colour > Red) return false;
    if (saved.selectedColour < None || saved.selectedColour > Red) return false;
    if (saved.selectedRune != kNoRune && (saved.selectedRune < 0 || saved.selectedRune >= int32_t(kRuneCount)))
        return false;

    state = saved.state;
    for (uint32_t i = 0; i < kRibCount; ++i) {
        if (saved.colours[i] != None)
            ribs[i]->Draw(saved.colours[i], *levelKeeper, linesWindow);
        else
            ribs[i]->Erase();
    }
    selectedColour = saved.selectedColour;
    selectedRune = saved.selectedRune;
    SetChalkColour(selectedColour);
    for (Rune& rune : runes) rune.done = false;
    // The runes were complete when saved; restoring them makes no sound.
    CheckAllRunes(true);
    // A replay saved halfway isn't resumed: Complete clears the restored ribs and starts it from
    // the beginning.
    if (state == SkipReplay) Complete(true);
    return true;
}

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame

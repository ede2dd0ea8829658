/*
 * Runs the sliding-chip puzzle in a scene of its own inside the host layer. The constructor binds
 * the sprites and lays the start arrangement; after that Refresh drives one frame at a time, first
 * the handler of the current state, then the chips and the slot glows. A move therefore starts in
 * a handler and is carried on by UpdateChip, whose idle flags the next frame's UpdateAnimating
 * reads to return to input or declare the win. Arrange and MoveChip keep the slots' free flags in
 * step with the chips' slot pointers. Saves pass through Capture, Sync and Accept.
 */
#include "game/minigames/weaponcabinet/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/common/RequiredLayer.h"
#include "game/minigames/common/SceneSprites.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <cmath>

namespace TheGame {
namespace WeaponCabinet {

namespace {

using Kestrix::Vector2;

// The selection zone stands this far from the chip's corner.
const Vector2 kSelectionOffset(83.0f, 78.0f);
constexpr int32_t kMovingDepthStep = 20;
constexpr float kChipFadeSpeed = 3.0f;
constexpr float kSlotGlowSpeed = 2.5f;
constexpr float kLightStep = 0.3f;
constexpr float kFadeOutSpeed = 2.0f;

bool Over(const GameTools::Sprite2D* sprite) { return sprite->GetControl()->hover; }


void RaiseDepth(GameTools::Sprite2D* sprite, int32_t by) {
    Kestrix::GUIWindow* window = sprite->GetControl();
    window->SetDepth(window->GetDepth() + by);
}

}  // namespace

const std::array<std::vector<int32_t>, Gameplay::kSlotCount> Gameplay::kNeighbours = {{
#include "game/minigames/weaponcabinet/Grooves.inc"
}};

// Sprites are looked up once by layer names that count from 1, while the indices here count from
// 0. Skipping stays forbidden until Refresh sees the start variable.
Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    skipAllowed = false;
    softReset = true;
    SceneTools::SceneLayer* host = hostScene ? hostScene->GetLayer(kHostLayer) : nullptr;
    if (!host || !host->GetWindow())
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(kAbortName) + L"' not contained layer '" +
                          Kestrix::ToWide(kHostLayer) + L"'!");
    puzzle = std::make_unique<SceneTools::ScenePlayer>(variables, kSceneFile, levelKeeper, host->GetWindow(),
                                                       textTool, sounds, nullptr, nullptr, false, nullptr);
    if (puzzle->GetPlayState() == SceneTools::ScenePlayer::NotStarted) puzzle->Start();
    for (int32_t i = 0; i < kSlotCount; ++i) {
        const std::string n = std::to_string(i + 1);
        Slot& slot = slots[i];
        slot.selection = LayerSprite("slot_selection_" + n);
        slot.glow = LayerSprite("slot_glow_" + n);
        slot.index = i;
        slot.position = LayerSprite("slot_parent_" + n)->GetPosition();
        // The groove table counts slots from 1, so 7 becomes index 6.
        for (int32_t neighbour : kNeighbours[i]) slot.neighbours.push_back(neighbour - 1);
    }
    for (int32_t i = 0; i < kChipCount; ++i) {
        const std::string layer = "chip_" + std::to_string(i + 1);
        Chip& chip = chips[i];
        chip.chip = LayerSprite(layer + "/chip_image");
        chip.glow = LayerSprite(layer + "/glow_image");
        chip.light = LayerSprite(layer + "/light_image");
        chip.selection = LayerSprite(layer + "/selection");
        chip.index = i;
        chip.slot = &slots[i];
        // Measured before Arrange moves the sprites from where the scene put them. A glow at -5
        // beside a chip at 0 gives an offset of 5, and PlaceChip then sets it at 295 for a slot at
        // 300.
        chip.glowOffset = chip.chip->GetPosition() - chip.glow->GetPosition();
        chip.lightOffset = chip.chip->GetPosition() - chip.light->GetPosition();
        chip.visibleAlpha = MiniGameCommon::WindowAlpha(chip.chip);
    }
    Arrange(kStartSlots);
}

Gameplay::~Gameplay() = default;

GameTools::Sprite2D* Gameplay::LayerSprite(const std::string& path) const {
    return MiniGameCommon::RequireContainerSprite(puzzle.get(), kAbortName, path);
}

// Expects distinct slot indices in 0..6 and does not check them; Accept does so for saved ones. A
// chip still marked moving would be pulled back to its old path by UpdateChip, so callers clear
// the flag or run only at rest.
void Gameplay::Arrange(const std::array<int32_t, kChipCount>& slotOfChip) {
    for (Slot& slot : slots) slot.free = true;
    for (Chip& chip : chips) {
        chip.slot = &slots[slotOfChip[chip.index]];
        chip.slot->free = false;
        PlaceChip(chip, chip.slot->position);
    }
}

void Gameplay::PlaceChip(Chip& chip, const Vector2& at) {
    chip.chip->SetPosition(at);
    chip.glow->SetPosition(at - chip.glowOffset);
    chip.light->SetPosition(at - chip.lightOffset);
    chip.selection->SetPosition(at + kSelectionOffset);
}

// Books the move at once and leaves the sliding to UpdateChip: from the first frame the old slot
// is free and chip.slot is the target. Only the groove is tested here; UpdateInput tests that the
// clicked slot is free.
bool Gameplay::MoveChip(Chip& chip, Slot& slot) {
    if (!chip.slot || !chip.slot->HasNeighbour(slot.index)) return false;
    chip.slot->free = true;
    chip.start = chip.slot->position;
    chip.target = slot.position;
    chip.slot = &slot;
    chip.progress = 0.0f;
    slot.free = false;
    chip.moving = true;
    // A moving chip passes over the others.
    RaiseDepth(chip.chip, kMovingDepthStep);
    RaiseDepth(chip.glow, kMovingDepthStep);
    return true;
}

void Gameplay::Select(Chip* chip) {
    if (selected) selected->selected = false;
    selected = chip;
    if (selected) selected->selected = true;
}

void Gameplay::Play(const char* sound) {
    if (sounds) sounds->Play(sound);
}

// While input is blocked nothing advances, neither the slides nor the puzzle's scene.
void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    // The numbers cross: the first lock part shows chip 2, the second chip 1.
    if (!variables->GetVar(kLockPartVariable).empty()) LayerSprite("chip_2")->SetAlpha(1.0f);
    if (!variables->GetVar(kLockPart2Variable).empty()) LayerSprite("chip_1")->SetAlpha(1.0f);
    puzzle->Update(input);
    const bool pressed = input.leftPressed;
    const float frameTime = input.timeStep;
    switch (state) {
        case WaitingForStart:
            if (!variables->GetVar(kCanStartVariable).empty()) {
                state = Animating;
                SetHasOwnCursor(true);
                SetSkipAllowed(true);
            }
            break;
        case WaitingForInput: UpdateInput(pressed); break;
        case Animating: UpdateAnimating(pressed); break;
        case Lighting: UpdateLighting(frameTime); break;
        case FadingOut: UpdateFading(frameTime); break;
        default: break;
    }
    if (skipAllowed || IsCompleted())
        for (Chip& chip : chips) UpdateChip(chip, frameTime);
    for (Slot& slot : slots) {
        const bool lit = state == WaitingForInput && Over(slot.selection);
        slot.glow->AddAlpha((lit ? 1.0f : -1.0f) * kSlotGlowSpeed * frameTime);
    }
}

void Gameplay::UpdateInput(bool pressed) {
    for (Chip& chip : chips) {
        if (pressed && Over(chip.selection)) {
            Select(&chip);
            Play(kClickSound);
            state = Animating;
        }
    }
    // The second groove of a two-groove move. It waits here because this state returns only once
    // every chip is idle, so the first slide has ended.
    if (pending) {
        if (selected && MoveChip(*selected, *pending)) {
            state = Animating;
            Play(kMovingSound);
        }
        pending = nullptr;
    }
    if (!selected || !pressed) return;
    for (Slot& slot : slots) {
        if (!slot.free || !Over(slot.selection)) continue;
        Play(kClickSound);
        Chip& chip = *selected;
        if (chip.slot != &slot && chip.slot && chip.slot->HasNeighbour(slot.index)) {
            if (MoveChip(chip, slot)) {
                state = Animating;
                Play(kMovingSound);
            }
        } else if (chip.slot) {
            // Two grooves: through the first free slot joined to both.
            for (Slot& between : slots) {
                if (!between.free || !chip.slot->HasNeighbour(between.index) || !between.HasNeighbour(slot.index))
                    continue;
                // Kept before the first slide; a later UpdateInput takes it up when the chip rests
                // in the slot between.
                pending = &slot;
                if (MoveChip(chip, between)) {
                    state = Animating;
                    Play(kMovingSound);
                }
                break;
            }
        }
    }
}

// chip.slot already names the target during a slide, so being in place is not enough for a win:
// every chip must also be idle. The idle flags come from the previous frame's UpdateChip, so the
// win falls one frame after the last chip stops.
void Gameplay::UpdateAnimating(bool pressed) {
    bool allIdle = true;
    bool allInPlace = true;
    for (Chip& chip : chips) {
        chip.inPlace = chip.slot && chip.slot->index == chip.index;
        allIdle = allIdle && chip.idle;
        allInPlace = allInPlace && chip.inPlace;
        if (pressed && Over(chip.selection) && selected != &chip) {
            Select(&chip);
            Play(kClickSound);
        }
    }
    if (!allIdle) return;
    state = WaitingForInput;
    if (allInPlace) Complete(false);
}

// Chip 0 lights in the first frame, chip 1 after 0.3 s, chip 4 after 1.2 s; the fade begins past
// 0.3 * 6 = 1.8 s. After a played win every chip is in place already, so the stagger shows only
// after a skip.
void Gameplay::UpdateLighting(float frameTime) {
    lightingTime += frameTime;
    for (Chip& chip : chips) {
        if (lightingTime <= kLightStep * float(chip.index)) continue;
        chip.selected = false;
        chip.inPlace = true;
    }
    if (lightingTime > kLightStep * float(kChipCount + 1)) state = FadingOut;
}

// lightingTime no longer advances but stays above zero, which marks the game as finished in a
// save.
void Gameplay::UpdateFading(float frameTime) {
    Kestrix::GUIWindow* root = puzzle->GetRootWindow();
    if (!root) return;
    root->enabled = false;
    root->UpdateEnabled();
    if (root->ownAlpha > 0.0001f) root->AddAlpha(-kFadeOutSpeed * frameTime);
}

void Gameplay::UpdateChip(Chip& chip, float frameTime) {
    chip.idle = true;
    if (chip.moving) {
        // Clamped at 1 so that the chip lands exactly on its target. At 1.5 per second a slide
        // takes two thirds of a second, whatever the distance.
        chip.progress = std::clamp(chip.progress + frameTime * Chip::kSpeed, 0.0f, 1.0f);
        PlaceChip(chip, chip.start * (1.0f - chip.progress) + chip.target * chip.progress);
        chip.idle = false;
        if (chip.progress > 0.9999f) {
            chip.idle = true;
            chip.moving = false;
            RaiseDepth(chip.chip, -kMovingDepthStep);
            RaiseDepth(chip.glow, -kMovingDepthStep);
        }
    }
    const float fade = kChipFadeSpeed * frameTime;
    chip.glow->AddAlpha(Over(chip.selection) || chip.selected ? fade : -fade);
    chip.light->AddAlpha(chip.inPlace ? fade : -fade);
    // Towards the alpha the chip is shown with, from either side.
    const float alpha = MiniGameCommon::WindowAlpha(chip.chip);
    if (std::fabs(alpha - chip.visibleAlpha) > 0.0001f) {
        const float step = std::min(fade, std::fabs(chip.visibleAlpha - alpha));
        chip.chip->SetAlpha(alpha + (chip.visibleAlpha > alpha ? step : -step));
        chip.idle = false;
    }
}

void Gameplay::Complete(bool skippedByPlayer) {
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
    if (skippedByPlayer) {
        // Stops a slide the skip interrupted, or UpdateChip would carry the chip away again.
        for (Chip& chip : chips) chip.moving = false;
        Arrange({0, 1, 2, 3, 4});
    }
    state = Lighting;
    Select(nullptr);
}

void Gameplay::Reset() {
    if (state != WaitingForInput) return;
    Arrange(kStartSlots);
    Select(nullptr);
}

// The order of the fields is the layout of the stream. Five slots pass through whatever count
// says; Accept judges the count afterwards.
bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(count);
    for (int32_t& slot : slotOfChip) archive.Field(slot);
    archive.Field(lightingTime);
    return true;
}

// The record is declared before Gameplay and writes its 5 out, so this ties the two together.
static_assert(std::tuple_size_v<decltype(SavedRecord::slotOfChip)> == size_t(Gameplay::kChipCount),
              "a slot for every chip");

SavedRecord Gameplay::Capture() const {
    SavedRecord saved{kChipCount, {}, lightingTime};
    for (size_t i = 0; i < chips.size(); ++i) saved.slotOfChip[i] = chips[i].slot ? chips[i].slot->index : 0;
    return saved;
}

// Checks the whole record before changing anything, so a refused one leaves the board as it was.
bool Gameplay::Accept(const SavedRecord& saved) {
    if (saved.count != kChipCount) return false;
    // Two chips in one slot would leave a chip that can never be placed.
    std::array<bool, kSlotCount> taken{};
    for (int32_t slot : saved.slotOfChip) {
        if (slot < 0 || slot >= kSlotCount || taken[slot]) return false;
        taken[slot] = true;
    }
    for (Chip& chip : chips) chip.moving = false;
    Arrange(saved.slotOfChip);
    lightingTime = saved.lightingTime;
    // Skipping is allowed once the game has started, so the flag tells whether to play on or to
    // wait for the start variable.
    state = skipAllowed ? Animating : WaitingForStart;
    // Any lighting time means the puzzle was already won, so it comes back disabled and invisible
    // instead of fading again.
    if (lightingTime > 0.0001f) {
        state = FadingOut;
        if (Kestrix::GUIWindow* root = puzzle->GetRootWindow()) {
            root->enabled = false;
            root->UpdateEnabled();
            root->SetAlpha(0.0f);
        }
    }
    return true;
}

}  // namespace WeaponCabinet
}  // namespace TheGame

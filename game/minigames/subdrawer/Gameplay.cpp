/*
 * Runs a ring-turning puzzle as a small state machine stepped by Refresh. In the idle state a
 * click picks a ring and a direction and starts the frame animations of its three pictures; the
 * arrangement is permuted only once all three have finished, so until then it still tells which
 * pictures to watch. A solved board completes from the idle state, while a skip fades the pictures
 * out and ends in the solution state, which Refresh never leaves. StartAnimation finds the
 * pictures through the arrangement, so it runs after the arrangement has been filled, loaded or
 * solved.
 */
#include "game/minigames/subdrawer/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

namespace TheGame {
namespace SubDrawer {

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    Kestrix::LogMessageText(L"SubDrawer minigame started", Kestrix::MessageHighlight);
    for (int32_t k = 0; k < kPlaces; ++k) {
        pictures[k] = LayerSprite(kPlaceTable[k].picture);
        finals[k] = LayerSprite(kPlaceTable[k].final);
        glows[k] = LayerSprite(kPlaceTable[k].glow);
        arrangement[k] = kPlaceTable[k].startPicture;
    }
    // Looked up here only so that a missing button aborts at the start; Clicked fetches the layer
    // again by name and takes a missing one as not clicked.
    for (int32_t ring = 0; ring < kRings; ++ring)
        for (const char* button : kRingTable[ring].buttons)
            if (!hostScene->GetLayer(button))
                Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(name) +
                                  L"' not contained layer '" + Kestrix::ToWide(button) + L"'!");
    // Poses the pictures without playing them. A picture on a place shared by two rings keeps the
    // pose of the later ring.
    for (int32_t ring = 0; ring < kRings; ++ring) StartAnimation(ring, false);
}

bool Gameplay::IsSolved() const {
    for (int32_t k = 0; k < kPlaces; ++k)
        if (arrangement[k] != k) return false;
    return true;
}

void Gameplay::StartAnimation(int32_t ring, bool start) {
    const RingDescription& row = kRingTable[ring];
    for (int32_t i = 0; i < 3; ++i) {
        Kestrix::AnimationControl* animation = pictures[arrangement[row.places[i]]]->GetFrameAnimation();
        if (!animation) continue;
        // The frames belong to the slot in the ring, not to the picture standing there, and the
        // direction must be set before the call.
        const auto& range = row.frames[directions[ring]][i];
        animation->playing = false;
        animation->finished = false;
        animation->sequences.clear();
        animation->AddSequence(0, range[0], range[1]);
        animation->sequenceId = 0;
        // A segment plays once: the turn ends when every picture has finished its own.
        animation->loop = false;
        animation->position = 0.0f;
        animation->currentFrame = animation->nextFrame = range[0];
        animation->blend = 0.0f;
        animation->playing = start;
    }
}

bool Gameplay::IsAnimationFinished(int32_t ring) const {
    for (int32_t place : kRingTable[ring].places) {
        const Kestrix::AnimationControl* animation = pictures[arrangement[place]]->GetFrameAnimation();
        // A picture without frames has nothing to play.
        if (animation && !animation->finished) return false;
    }
    return true;
}

bool Gameplay::Clicked(const std::string& button, const Kestrix::FrameInput& input) const {
    const SceneTools::SceneLayer* layer = hostScene->GetLayer(button);
    return layer && layer->IsMouseOver() && input.leftPressed;
}

void Gameplay::TurnArrangement(int32_t ring) {
    const auto& p = kRingTable[ring].places;
    // The copy is needed because the loop overwrites entries it has yet to move. A ring holding 4,
    // 0, 2 becomes 2, 4, 0 in direction 0 and 0, 2, 4 in direction 1.
    const std::array<int32_t, 3> was = {arrangement[p[0]], arrangement[p[1]], arrangement[p[2]]};
    for (int32_t i = 0; i < 3; ++i) {
        // Direction 0 carries each picture one place on, direction 1 one place back.
        const int32_t to = directions[ring] == 0 ? (i + 1) % 3 : (i + 2) % 3;
        arrangement[p[to]] = was[i];
    }
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    // Blocked input freezes everything, the fades and the check for a finished turn included.
    if (inputBlocked) return;
    const float frameTime = input.timeStep;
    switch (drawerState) {
        case DrawerIdle: UpdateIdle(input); break;
        case DrawerTurning:
            if (!IsAnimationFinished(activeRing)) break;
            TurnArrangement(activeRing);
            // At most one match sound a turn, however many of the three places came right.
            for (int32_t place : kRingTable[activeRing].places) {
                if (arrangement[place] != place) continue;
                if (sounds) sounds->Play(kMatchSound);
                break;
            }
            drawerState = DrawerIdle;
            break;
        case DrawerFadingOut: {
            bool faded = false;
            // AddAlpha stands left of the || so that it runs for every picture; with faded first,
            // the others would stop fading once one was out. The first picture to reach zero ends
            // the fade, and ShowSolution hides the rest.
            for (GameTools::Sprite2D* picture : pictures)
                faded = picture->AddAlpha(-kFadeSpeed * frameTime) < 0.0001f || faded;
            if (!faded) break;
            ShowSolution();
            for (int32_t ring = 0; ring < kRings; ++ring) StartAnimation(ring, false);
            break;
        }
        case DrawerShowingSolution:
            for (int32_t k = 0; k < kPlaces; ++k) {
                glows[k]->AddAlpha(kFadeSpeed * frameTime);
                finals[k]->AddAlpha(kFadeSpeed * frameTime);
            }
            break;
        default: break;
    }
}

void Gameplay::UpdateIdle(const Kestrix::FrameInput& input) {
    // A solved board completes before any click is looked at, and a
    // completed one takes no more turns: a turn would undo the solution the
    // player was just paid for.
    if (!IsCompleted() && IsSolved()) {
        MiniGameCommon::MiniGameBase::Complete(false);
        SetHasOwnCursor(false);
    }
    for (int32_t ring = 0; ring < kRings && !IsCompleted(); ++ring) {
        const RingDescription& row = kRingTable[ring];
        const bool forward = Clicked(row.buttons[0], input);
        if (!forward && !Clicked(row.buttons[1], input)) continue;
        activeRing = ring;
        directions[ring] = forward ? 0 : 1;
        for (int32_t place : row.places) {
            finals[arrangement[place]]->SetAlpha(0.0f);
            glows[arrangement[place]]->SetAlpha(0.0f);
        }
        StartAnimation(ring, true);
        if (sounds) sounds->Play(kRotateSound);
        drawerState = DrawerTurning;
        break;
    }
    for (int32_t k = 0; k < kPlaces; ++k) {
        // At speed 2 a full fade takes half a second: a place holding its own picture lights up,
        // any other goes dark.
        const float rate = (arrangement[k] == k ? kFadeSpeed : -kFadeSpeed) * input.timeStep;
        finals[k]->AddAlpha(rate);
        glows[k]->AddAlpha(rate);
    }
}

void Gameplay::Complete(bool skippedByPlayer) {
    if (skippedByPlayer) {
        drawerState = DrawerFadingOut;
        SetSkipAllowed(false);
    }
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
}

// During a turn this still gives the arrangement from before it, since the change comes at the
// end.
SavedRecord Gameplay::Capture() const { return {arrangement}; }

bool Gameplay::Accept(const SavedRecord& saved) {
    // A picture on two places would leave another picture nowhere.
    std::array<bool, kPlaces> seen{};
    for (int32_t picture : saved.values) {
        // The range test must come before the index into seen. Seven values in range without a
        // repeat are a permutation, and nothing is stored until all have passed, so a refusal
        // leaves the board as it was.
        if (picture < 0 || picture >= kPlaces || seen[picture]) return false;
        seen[picture] = true;
    }
    arrangement = saved.values;
    // Relies on WasSkipped already telling about the saved game. The posing comes after, as
    // ShowSolution rewrites the arrangement.
    if (WasSkipped()) ShowSolution();
    for (int32_t ring = 0; ring < kRings; ++ring) StartAnimation(ring, false);
    return true;
}

void Gameplay::ShowSolution() {
    // A skipped drawer opened again shows what its skip ended on, whatever
    // moment of the skip was saved, and takes no turns: the pictures stay
    // faded out under the places' finals.
    for (int32_t k = 0; k < kPlaces; ++k) arrangement[k] = k;
    for (GameTools::Sprite2D* picture : pictures) picture->SetAlpha(0.0f);
    drawerState = DrawerShowingSolution;
}

}  // namespace SubDrawer
}  // namespace TheGame

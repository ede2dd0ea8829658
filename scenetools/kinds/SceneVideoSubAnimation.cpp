/*
 * Steers the video player held by the layer's sprite and mirrors its play state in the kind's own
 * playing flag. Change needs a player and aborts without one, as do SaveState and LoadState once
 * the kind is no longer untouched. Update and SetPaused accept a layer without a player.
 */
#include "scenetools/kinds/SceneVideoSubAnimation.h"

#include "engine/core/MessageManager.h"
#include "gametools/Sprite2D.h"
#include "gametools/VideoPlayer.h"
#include "scenetools/kinds/SceneVideoSubAnimationState.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace SceneTools {

SceneVideoSubAnimation::SceneVideoSubAnimation(const SceneSubAnimationContext& context)
    : SceneSubAnimation(context) {}

GameTools::VideoPlayer& SceneVideoSubAnimation::RequirePlayer(const wchar_t* operation) const {
    GameTools::VideoPlayer* player = sprite != nullptr ? sprite->GetVideo() : nullptr;
    if (player == nullptr)
        Kestrix::LogAbort(std::wstring(L"SceneVideoSubAnimation::") + operation + L": Layer is not a video layer.");
    // Relies on LogAbort not returning, since the pointer would be null here.
    return *player;
}

void SceneVideoSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    // Asked for before BeginChange, so a layer without a player aborts before the kind's own state
    // changes.
    GameTools::VideoPlayer& player = RequirePlayer(L"Change");
    BeginChange();
    // Remembered so that a stop counts as not playing at once, whatever state the player reports
    // at the end of the change.
    bool stopped = false;
    if (const char* state = node->GetAttribute("video_state")) {
        if (std::strcmp(state, "play") == 0) {
            player.Play();
        } else if (std::strcmp(state, "pause") == 0) {
            player.Pause();
        } else if (std::strcmp(state, "stop") == 0) {
            player.Stop();
            stopped = true;
        }
    }
    // The "count" attribute is read only together with "loop", where a number other than 0 means
    // true.
    if (const char* text = node->GetAttribute("loop")) runs.Apply(std::atoi(text) != 0, node->GetAttribute("count"), &player.loop);
    if (const char* text = node->GetAttribute("speed_multiplier")) player.speed = float(std::atof(text));
    playing = !stopped && player.GetPlayState() == GameTools::VideoPlayPlaying;
}

void SceneVideoSubAnimation::Update(float layerTime) {
    UpdateFlags();
    GameTools::VideoPlayer* player = sprite != nullptr ? sprite->GetVideo() : nullptr;
    if (player == nullptr) {
        playing = false;
        return;
    }
    const bool running = player->GetPlayState() == GameTools::VideoPlayPlaying;
    // Runs are counted only while the kind is playing; the callback starts the player again for a
    // further run. Otherwise the flag simply follows the player.
    if (runs.counted && playing)
        playing = runs.Advance(running, layerTime, [player](float) { player->Play(); });
    else
        playing = running;
}

void SceneVideoSubAnimation::SetPaused(bool paused) {
    if (GameTools::VideoPlayer* player = sprite != nullptr ? sprite->GetVideo() : nullptr) player->SetPaused(paused);
}

SceneSubAnimationState* SceneVideoSubAnimation::CreateState(int32_t typeId) {
    auto* state = new SceneVideoSubAnimationState(uint32_t(typeId));
    // Player data is created only for a layer with a player; when loading, a state that was played
    // but has none is refused.
    if (sprite != nullptr && sprite->GetVideo() != nullptr) state->player = std::make_unique<GameTools::VideoPlayerState>();
    return state;
}

void SceneVideoSubAnimation::SaveState(SceneSubAnimationState& state) {
    SceneSubAnimation::SaveState(state);
    auto& saved = state.As<SceneVideoSubAnimationState>(L"SceneVideoSubAnimation::SaveState");
    // Leaving here also spares an untouched kind the demand for a player, so saving it cannot
    // abort for lack of one.
    if (untouched) return;
    GameTools::VideoPlayer& player = RequirePlayer(L"SaveState");
    if (!saved.player) saved.player = std::make_unique<GameTools::VideoPlayerState>();
    player.SaveState(*saved.player);
}

void SceneVideoSubAnimation::LoadState(const SceneSubAnimationState& state) {
    SceneSubAnimation::LoadState(state);
    const auto& saved = state.As<SceneVideoSubAnimationState>(L"SceneVideoSubAnimation::LoadState");
    if (untouched) return;
    GameTools::VideoPlayer& player = RequirePlayer(L"LoadState");
    // A state without player data leaves the player as it is.
    if (saved.player) player.LoadState(*saved.player);
}

}  // namespace SceneTools

/*
 * Plays one full-screen video in its own window, steered by text variables. ProcessVariables runs
 * each frame: it reads the request, starts or stops a player, lets UpdateFade move the window's
 * alpha and count the frames after the end, and writes its answer into the same variable. Play and
 * RestoreState both build the player through CreatePlayer, which takes the names, size and
 * position from the members, so these must be set first. SaveState copies the same members into a
 * record for RestoreState.
 */
#include "game/shell/VideoManager.h"

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/VideoManagerState.h"
#include "gameframework/GameScreen.h"
#include "gametools/VideoPlayer.h"
#include "gametools/VideoPlayerState.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <cstdlib>

namespace TheGame {

namespace {

const char* const kState = ScriptNames::kFullscreenVideoState;
const char* const kFileName = ScriptNames::kFullScreenVideoFileName;
const char* const kSoundName = ScriptNames::kFullScreenVideoSoundName;
const char* const kSize = ScriptNames::kFullScreenVideoSize;
const char* const kPosition = ScriptNames::kFullScreenVideoPosition;

constexpr int32_t kWindowDepth = 10;
// Alpha per second of the fade-in.
constexpr float kFadeSpeed = 2.0f;

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// An empty variable keeps the caller's default, so an unset size stays 528; text that is no number
// gives 0, as atof does.
float NumberOr(const std::string& text, float otherwise) {
    return text.empty() ? otherwise : static_cast<float>(std::atof(text.c_str()));
}

}  // namespace

VideoManager::VideoManager(Kestrix::GUIWindow* parentWindow, GameTools::SoundLibrary* soundLibrary)
    : library(soundLibrary), parent(parentWindow) {}

VideoManager::~VideoManager() = default;

void VideoManager::CreatePlayer(float alpha, bool loop) {
    // The old player goes before the new one is built, so the two never exist side by side under
    // the parent window.
    player.reset();
    player = std::make_unique<GameTools::VideoPlayer>(fileName, "", "", soundName, library,
                                                      Kestrix::Vector2(0.0f, position),
                                                      Kestrix::Vector2(GameFramework::kScreenWidth, size), parent);
    Kestrix::GUIWindow* window = player->GetWindow();
    window->SetDepth(kWindowDepth);
    window->SetAlpha(alpha);
    window->visible = true;
    window->UpdateVisibility();
    player->show = true;
    player->loop = loop;
    player->Play();
}

void VideoManager::Play(const std::string& file, const std::string& sound, const VideoOptions& options) {
    player.reset();
    fileName = file;
    soundName = sound;
    size = options.size;
    position = options.position;
    CreatePlayer(options.fade ? 0.0f : 1.0f, options.loop);
    // Without this reset a second video would inherit the count of 2 or more from the last one and
    // vanish in its first stopped frame.
    stoppedFrames = 0;
    fadingIn = true;
    secondFlag = false;
}

void VideoManager::UpdateFade(float dt) {
    if (!player) return;
    Kestrix::GUIWindow* window = player->GetWindow();
    // The step is 2 alpha per second: with dt 0.05 the alpha moves by 0.1, so a full fade takes
    // half a second. The clamp holds it at 0 or 1 afterwards.
    window->SetAlpha(std::clamp(window->ownAlpha + (fadingIn ? kFadeSpeed : -kFadeSpeed) * dt, 0.0f, 1.0f));
    player->Update();
    if (player->GetPlayState() != GameTools::VideoPlayPlaying) {
        // The frame in which the end shows is still drawn; the window goes the next.
        if (++stoppedFrames >= 2) {
            fadingIn = false;
            window->SetAlpha(0.0f);
        }
    }
}

void VideoManager::ProcessVariables(SceneTools::SceneVariableManager& variables, float timeStep) {
    // Read once and kept: after a start the variable says "playing" while this copy still holds
    // the start text, so the end check below normally first applies in the next frame.
    const std::string request = variables.GetVar(kState);
    if (Contains(request, "start")) {
        VideoOptions options;
        options.fade = Contains(request, "fade");
        options.loop = Contains(request, "loop");
        options.size = NumberOr(variables.GetVar(kSize), options.size);
        options.position = NumberOr(variables.GetVar(kPosition), options.position);
        Play(variables.GetVar(kFileName), variables.GetVar(kSoundName), options);
        // Replacing the request keeps the next frame from starting the video over.
        variables.SetVar(kState, "playing");
    } else if (request == "stop") {
        // Hidden is not enough: a looping video would play on unseen, and
        // its sound with it.
        fadingIn = false;
        if (player) {
            player->GetWindow()->SetAlpha(0.0f);
            player->Stop();
        }
        variables.SetVar(kState, "stopped");
    }
    UpdateFade(timeStep);
    // Answers in the first frame the player is not playing, one frame before UpdateFade hides the
    // window; a "playing" variable without a player is answered too.
    if (Contains(request, "playing") && (!player || player->GetPlayState() != GameTools::VideoPlayPlaying)) {
        variables.SetVar(kState, "stopped");
    }
}

void VideoManager::StopShowing(bool fade) {
    // Only the direction changes here; later UpdateFade calls lower the alpha.
    fadingIn = false;
    if (!fade && player) player->GetWindow()->SetAlpha(0.0f);
}

bool VideoManager::CoversScreen() const {
    return player && player->GetWindow()->ownAlpha >= 1.0f - Kestrix::GUIWindow::AlphaTolerance;
}

void VideoManager::SaveState(SceneTools::SceneVariableManager& variables, VideoManagerState& record) {
    stateText = variables.GetVar(kState);
    // Without a player there is nothing to resume, and a "playing" record
    // must carry a player's state.
    if (stateText != "playing" || !player) return;
    record.fadingIn = fadingIn;
    record.secondFlag = secondFlag;
    record.stoppedFrames = stoppedFrames;
    record.stateText = stateText;
    record.fileName = fileName;
    record.soundName = soundName;
    record.size = size;
    record.position = position;
    player->SaveState(*record.player);
}

void VideoManager::RestoreState(const VideoManagerState& record, SceneTools::SceneVariableManager& variables) {
    if (record.stateText != "playing") return;
    // A save may outlive the data it names; a missing video would end the
    // program when opened.
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    if (!files || !files->Exists(record.fileName)) {
        Kestrix::LogError(L"(VideoManager::RestoreState): There is no video '" + Kestrix::FromUtf8(record.fileName) +
                          L"'");
        return;
    }
    fadingIn = record.fadingIn;
    secondFlag = record.secondFlag;
    stoppedFrames = record.stoppedFrames;
    stateText = record.stateText;
    fileName = record.fileName;
    soundName = record.soundName;
    size = record.size;
    position = record.position;
    // With the variable at "playing", the next ProcessVariables watches the restored video for its
    // end like a started one.
    variables.SetVar(kState, stateText);
    CreatePlayer(1.0f, false);
    player->LoadState(*record.player);
}

}  // namespace TheGame

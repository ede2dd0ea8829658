/*
 * Answers a burst of rapid clicks with a random comment, a screen-sized video and a sound.
 * ProcessRapidClicks feeds the click manager and starts the penalty when a burst is detected.
 * RapidClickPenalty::Update is a separate step that advances the video and hides it after playback
 * ends, so the caller has to run both.
 */
#include "game/hud/RapidClickPenalty.h"

#include "engine/core/Require.h"
#include "engine/core/math/Random.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GameSounds.h"
#include "gameframework/GameScreen.h"
#include "gametools/SoundLibrary.h"
#include "gametools/VideoPlayer.h"
#include "guitools/GUITextTool.h"
#include "questengine/objects/RapidClickManager.h"

#include <string>
#include <vector>

namespace TheGame {

using Kestrix::Vector2;

namespace {

constexpr const char* kComments = "gameplay/comments/rapid_clicks";
constexpr float kCommentTime = 3.0f;

void Show(Kestrix::GUIWindow* window, bool visible) {
    window->visible = visible;
    window->UpdateVisibility();
}

}  // namespace

RapidClickPenalty::RapidClickPenalty(GameTools::SoundLibrary* sounds_, Kestrix::GUIWindow* parent) : sounds(sounds_) {
    window.reset(Kestrix::Require<Kestrix::GUIManager>(L"RapidClickPenalty::RapidClickPenalty").CreateEmptyWindow(parent));
    window->SetPosition(Vector2(0.0f, 0.0f));
    window->SetDepth(-100);
    player = std::make_unique<GameTools::VideoPlayer>(kVideo, kAlphaVideo, "", "", sounds, Vector2(0.0f, 0.0f),
                                                      GameFramework::ScreenSize(), window.get());
    // The player holds its files only while its window shows.
    player->show = false;
    Show(player->GetWindow(), false);
}

// The player's window is a child of window, so the player is destroyed while that parent still
// exists.
RapidClickPenalty::~RapidClickPenalty() { player.reset(); }

void RapidClickPenalty::Start() {
    active = true;
    // Shown before Play, because the player has its files only while its window shows.
    Show(player->GetWindow(), true);
    player->show = true;
    player->Play();
    sounds->Play(GameSoundName(GameSound::RapidClickPenalty));
}

bool RapidClickPenalty::IsPlaying() const { return player->GetPlayState() == GameTools::VideoPlayPlaying; }

void RapidClickPenalty::Update() {
    // The active flag remembers that a run was started, so the hiding happens once, on the first
    // update that finds playback over.
    if (active) {
        active = IsPlaying();
        if (!active) {
            player->show = false;
            Show(player->GetWindow(), false);
        }
    }
    player->Update();
}

void ProcessRapidClicks(const RapidClickContext& context) {
    QuestEngine::RapidClickManager* manager = context.manager;
    if (!manager) return;
    // Comes before the checks below, so clicks are still tracked while the penalty is blocked or
    // disabled.
    manager->Update(context.paused);
    if (!manager->detected || context.blocked || !context.penaltyEnabled) return;
    std::vector<std::string> ids;
    context.textTool->GetChildIds(kComments, ids);
    // Without comment texts the penalty plays unannounced.
    if (!ids.empty()) {
        const std::string& id = ids[static_cast<size_t>(Kestrix::RandomInt(static_cast<int32_t>(ids.size())))];
        // An id "a" is looked up as "gameplay/comments/rapid_clicks/a".
        context.comments->Show(context.textTool->GetText(std::string(kComments) + "/" + id), kCommentTime, false);
    }
    // A running video is not restarted, but the burst is still used up below: clearing the flag
    // and the click times keeps the same clicks from counting again.
    if (!context.penalty->IsPlaying()) context.penalty->Start();
    manager->detected = false;
    manager->clickTimes.clear();
}

}  // namespace TheGame

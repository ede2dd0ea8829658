#pragma once
// The punishment for clicking blindly over a hidden-object picture: a
// full-screen video with its own sound over the scene, and the level step
// that starts it when the quest engine has seen too many wrong clicks too
// fast.

#include "engine/gui/GUIWindowHandle.h"

#include <memory>

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace Kestrix {
class GUIWindow;
}

namespace QuestEngine {
class RapidClickManager;
}

namespace TheGame {

class CommentBox;

class RapidClickPenalty {
public:
    static constexpr const char* kVideo = "data\\ingame_ui\\video\\rapid_click_penalty.ogv";
    static constexpr const char* kAlphaVideo = "data\\ingame_ui\\video\\rapid_click_penalty_alpha.ogv";

    RapidClickPenalty(GameTools::SoundLibrary* sounds, Kestrix::GUIWindow* parent);
    virtual ~RapidClickPenalty();
    RapidClickPenalty(const RapidClickPenalty&) = delete;
    RapidClickPenalty& operator=(const RapidClickPenalty&) = delete;

    void Start();
    // The player's state is "playing".
    bool IsPlaying() const;
    // Every frame, from the HUD: ends the penalty when the video has ended,
    // then advances the video.
    void Update();

    bool IsActive() const { return active; }
    Kestrix::GUIWindow* GetWindow() const { return window.get(); }
    GameTools::VideoPlayer* GetPlayer() const { return player.get(); }

private:
    GameTools::SoundLibrary* sounds = nullptr;
    Kestrix::GUIWindowHandle window;
    std::unique_ptr<GameTools::VideoPlayer> player;
    bool active = false;
};

// What the rapid-click step needs of the level.
struct RapidClickContext {
    // Null outside hidden-object places: then the step does nothing.
    QuestEngine::RapidClickManager* manager = nullptr;
    bool paused = false;
    // An inventory item is active, the give-item pop-up, the diary or the
    // artefact book is open, or the mahjong alternative runs.
    bool blocked = false;
    // The difficulty's penalty switch.
    bool penaltyEnabled = true;
    GUITools::GUITextTool* textTool = nullptr;
    CommentBox* comments = nullptr;
    RapidClickPenalty* penalty = nullptr;
};

// Every frame: a comment scolds the player and the penalty video starts when
// the wrong clicks came too fast; the click history then starts over.
void ProcessRapidClicks(const RapidClickContext& context);

}  // namespace TheGame

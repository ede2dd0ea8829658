#pragma once
// One full-screen video at a time in a window of its owner (the main menu or
// a level), driven by the owner's variables: fades it in, notices its end,
// and saves and restores a running video with the level.
//
// The variables: "_fullscreen_video_state" asks with a text containing
// "start" (and "fade", "loop" anywhere in it), is answered "playing", and
// "stop" (exactly) stops; the answer to a stop and to the end is "stopped".
// "_full_screen_video_file_name", "_full_screen_video_sound_name",
// "_full_screen_video_size" and "_full_screen_video_position" are the next
// video's parameters.

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class VideoManagerState;

struct VideoOptions {
    bool loop = false;
    bool fade = false;
    // The window's y; its x is 0.
    float position = 160.0f;
    // The window's height; its width is the screen's 1024.
    float size = 528.0f;
};

class VideoManager {
public:
    VideoManager(Kestrix::GUIWindow* parent, GameTools::SoundLibrary* library);
    virtual ~VideoManager();
    VideoManager(const VideoManager&) = delete;
    VideoManager& operator=(const VideoManager&) = delete;

    // Replaces the running video.
    void Play(const std::string& fileName, const std::string& soundName, const VideoOptions& options);
    // Once per frame, by the timer manager's frame time.
    void UpdateFade(float timeStep);
    // The owner's step each frame: serves the request in the variables,
    // updates the fade and answers the end of a video.
    void ProcessVariables(SceneTools::SceneVariableManager& variables, float timeStep);
    // The video is no longer asked to show: it fades out at the fade speed,
    // or without `fade` its window is gone at once.
    void StopShowing(bool fade);
    // Whether a fully faded-in video hides the owner's scene.
    bool CoversScreen() const;

    // Fills the record only while "_fullscreen_video_state" is "playing".
    void SaveState(SceneTools::SceneVariableManager& variables, VideoManagerState& record);
    // Starts the saved video again, fully visible, where it was; only a
    // "playing" record does anything.
    void RestoreState(const VideoManagerState& record, SceneTools::SceneVariableManager& variables);

    GameTools::VideoPlayer* GetPlayer() const { return player.get(); }
    bool IsFadingIn() const { return fadingIn; }
    int32_t GetStoppedFrames() const { return stoppedFrames; }
    const std::string& GetFileName() const { return fileName; }
    const std::string& GetSoundName() const { return soundName; }

private:
    void CreatePlayer(float alpha, bool loop);

    GameTools::SoundLibrary* library = nullptr;
    Kestrix::GUIWindow* parent = nullptr;
    std::unique_ptr<GameTools::VideoPlayer> player;
    bool fadingIn = false;
    // Kept with the saved state only.
    bool secondFlag = false;
    std::string stateText;
    std::string fileName;
    std::string soundName;
    float size = 528.0f;
    float position = 160.0f;
    int32_t stoppedFrames = 0;
};

}  // namespace TheGame

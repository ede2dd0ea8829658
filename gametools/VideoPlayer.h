#pragma once
// Ogg Theora video in a GUI window, converted each new frame into a texture
// with alpha. The alpha comes from a second video of the same size (its
// brightness), from the right half of the colour video itself, from a still
// mask, or from an alpha video and a mask together; a still picture can be
// animated by an alpha video alone. A named sound follows play, pause and stop.
// The texture exists only while the window is visible.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"
#include "gametools/VideoFile.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
class Image;
class Texture2D;
class Timer;
}  // namespace Kestrix

namespace GameTools {

class SoundLibrary;
class VideoPlayerState;

enum VideoPlayState : int32_t {
    VideoPlayNew = 0,
    VideoPlayPlaying = 3,
    VideoPlayPaused = 4,
    VideoPlayStopped = 5,
};

class VideoPlayer {
public:
    // Textures never grow past this side.
    static constexpr uint32_t kMaxTextureSide = 32768;
    // Alpha below this is written as transparent black.
    static constexpr uint32_t kAlphaCutoff = 3;

    VideoPlayer(const std::string& colourFile, const std::string& alphaVideo, const std::string& maskImage,
                const std::string& sound, SoundLibrary* library, const Kestrix::Vector2& position,
                const Kestrix::Vector2& size, Kestrix::GUIWindow* parent);
    virtual ~VideoPlayer();
    VideoPlayer(const VideoPlayer&) = delete;
    VideoPlayer& operator=(const VideoPlayer&) = delete;

    void Open();
    void Close();
    bool IsReady() const;
    void Update();
    void Play();
    void Pause();
    void Stop();
    void SetPaused(bool value);
    void SeekDiffuse(double seconds);
    void SeekAlpha(double seconds);
    void SaveState(VideoPlayerState& state) const;
    void LoadState(const VideoPlayerState& state);

    static std::wstring FormatSize(uint32_t width, uint32_t height);

    Kestrix::GUIWindow* GetWindow() const { return window.get(); }
    VideoFile* GetColourVideo() const { return colourVideo.get(); }
    VideoFile* GetAlphaVideo() const { return alphaVideo.get(); }
    Kestrix::Texture2D* GetTexture() const { return texture; }
    int32_t GetPlayState() const { return playState; }
    uint32_t GetVideoWidth() const { return videoWidth; }
    uint32_t GetVideoHeight() const { return videoHeight; }

    bool show = true;
    bool loop = false;
    float speed = 1.0f;

private:
    void CreateTexture(const Kestrix::Vector2& requested);
    void ReleaseTexture();
    void LoadMaskImage();
    void LoadDiffuseImage();
    void ConvertFrame();
    // The reference video: the alpha video for a still colour, else the colour video.
    VideoFile* Reference() const;
    // Back to the first frame: through the index, or by reading the stream
    // again when the video has none.
    void Rewind(VideoFile* video, double seconds);
    void StartAndDecodeFirst(VideoFile* video);
    void SoundPlay();
    void SoundPause();
    void SoundStop();

    SoundLibrary* library = nullptr;
    std::string soundName;
    uint32_t videoWidth = 0;
    uint32_t videoHeight = 0;
    std::string colourName;
    bool stillColour = false;
    std::string alphaName;
    std::string maskName;
    bool sameFile = false;
    std::unique_ptr<VideoFile> colourVideo;
    std::unique_ptr<Kestrix::Image> colourImage;
    std::unique_ptr<VideoFile> alphaVideo;
    std::unique_ptr<Kestrix::Image> maskImage;
    int32_t playState = VideoPlayNew;
    bool paused = false;
    double lastSeek = 0.0;
    Kestrix::Vector2 requestedSize;
    Kestrix::GUIWindow* parent = nullptr;
    // Deleted after the timer, when the player goes.
    Kestrix::GUIWindowHandle window;
    Kestrix::Timer* timer = nullptr;
    Kestrix::Texture2D* texture = nullptr;
    Kestrix::Image* textureImage = nullptr;
};

}  // namespace GameTools

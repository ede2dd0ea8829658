#pragma once
// One start-up logo over the whole 1024 x 768 screen: a picture (the top 768
// rows of its padded 1024 x 1024 texture) or a video with its sound. It is
// hidden until shown; a video plays only while shown.

#include <memory>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class SoundLibrary;
class VideoPlayer;
}  // namespace GameTools

namespace GameFramework {

class Logo {
public:
    // The file name is without its extension: the texture's name for a
    // picture, the name before ".ogv" for a video.
    Logo(const std::string& fileName, const std::string& soundName, bool isVideo, Kestrix::GUIWindow* parent,
         GameTools::SoundLibrary* library);
    virtual ~Logo();
    Logo(const Logo&) = delete;
    Logo& operator=(const Logo&) = delete;

    void SetVisible(bool visible);

    bool IsVisible() const { return visible; }
    bool IsVideo() const { return player != nullptr; }
    // Null for a video logo.
    Kestrix::GUIWindow* GetPicture() const { return picture; }
    GameTools::VideoPlayer* GetPlayer() const { return player.get(); }

    // Seconds since it became the current logo; its owner advances it.
    float elapsed = 0.0f;

private:
    Kestrix::GUIWindow* picture = nullptr;
    bool visible = false;
    std::unique_ptr<GameTools::VideoPlayer> player;
    GameTools::SoundLibrary* library = nullptr;
};

}  // namespace GameFramework

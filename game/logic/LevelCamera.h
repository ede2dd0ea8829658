#pragma once
// The level's camera and the animation that moves it, whose state each
// place keeps in its chapter folder.

#include <memory>
#include <string>

namespace GameTools {
class DataKeeper;
}
namespace Kestrix {
class Camera;
}
namespace SceneTools {
class SceneCameraAnimation;
class ScenePlayersGroup;
}

namespace TheGame {

class LevelCamera {
public:
    // The camera over the whole screen, from the camera manager.
    explicit LevelCamera(GameTools::DataKeeper* keeper);
    // The animation goes before the camera it moves goes back.
    ~LevelCamera();

    Kestrix::Camera* GetCamera() const { return camera_; }
    SceneTools::SceneCameraAnimation& GetAnimation() const { return *animation_; }
    // Every layer of every scene of the group drawn through the camera.
    void LendTo(SceneTools::ScenePlayersGroup& scenes) const;

    // The animation's state from the file; false when the file is damaged
    // (logged and refused: the camera starts fresh).
    bool Load(const std::wstring& path);
    // The animation's state into the file; a failed write throws and leaves
    // the old file whole.
    void Save(const std::wstring& path) const;

private:
    Kestrix::Camera* camera_ = nullptr;
    std::unique_ptr<SceneTools::SceneCameraAnimation> animation_;
};

}  // namespace TheGame

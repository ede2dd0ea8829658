#pragma once
// The list of every live sprite and the per-frame work of all of them:
// texture-pack animations advance and decide pixel-exact hover, and before
// drawing every sprite's frame, video and blending go into its GUI control.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/graphics/ObjectManager.h"

#include <vector>

namespace GameTools {

class Sprite2D;

class SpriteManager : public Kestrix::GlobalPointerHolder<SpriteManager> {
public:
    SpriteManager() = default;
    // Deletes every sprite still listed, each once.
    virtual ~SpriteManager();
    SpriteManager(const SpriteManager&) = delete;
    SpriteManager& operator=(const SpriteManager&) = delete;

    // A sprite lists itself when made and unlists itself when destroyed.
    void AddSprite(Sprite2D* sprite) { sprites.Add(sprite); }
    bool RemoveSprite(Sprite2D* sprite) { return sprites.Remove(sprite); }

    // After the GUI manager's input update, before the game's handlers.
    void Update();
    // After the engine's update, before the GUI manager prepares drawing.
    void PrepareDraw();

    const std::vector<Sprite2D*>& GetSprites() const { return sprites.GetObjects(); }

private:
    Kestrix::ObjectManager<Sprite2D> sprites;
};

}  // namespace GameTools

#pragma once
// A short sparkle over a layer of a place or close-up that draws the eye to
// something worth clicking. It shows while its scene is on screen, its
// layer can be clicked and its frames play, until every quest attached to
// it is done.

#include "engine/core/math/Vector2.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class AnimationControl;
class Shader;
}  // namespace Kestrix

namespace GameTools {
class Sprite2D;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace QuestEngine {

class QuestItem;
struct GlintScene;

class Glint {
public:
    static constexpr float kSize = 64.0f;
    static constexpr int32_t kDepth = 50;
    static constexpr float kFramesPerSecond = 10.0f;

    // Over the scene's overlay, centred on the layer (one with a sprite) and
    // moved by `offset`.
    Glint(const std::string& name, GlintScene* scene, Kestrix::Shader* shader, SceneTools::ScenePlayer* player,
          SceneTools::SceneLayer* layer, const Kestrix::Vector2& offset);
    virtual ~Glint();
    Glint(const Glint&) = delete;
    Glint& operator=(const Glint&) = delete;

    // Centred on the layer wherever it has moved.
    void Place();
    // Plays the frames from the first.
    void Restart();
    bool IsPlaying() const;
    // Not every attached quest done (none attached counts).
    bool IsWanted() const;
    // The layer's clickable window (its selection when it has one) is enabled.
    bool IsLayerEnabled() const;
    bool IsLayerVisible() const;
    void SetVisible(bool visible);
    void AttachQuest(const QuestItem* quest) { quests.push_back(quest); }

    const std::string& GetName() const { return name; }
    GlintScene* GetScene() const { return scene; }
    GameTools::Sprite2D* GetSprite() const { return sprite.get(); }
    Kestrix::AnimationControl* GetAnimation() const { return animation; }
    SceneTools::SceneLayer* GetLayer() const { return layer; }
    const std::vector<const QuestItem*>& GetQuests() const { return quests; }
    const Kestrix::Vector2& GetOffset() const { return offset; }

    bool enabled = true;

private:
    std::string name;
    GlintScene* scene = nullptr;
    std::unique_ptr<GameTools::Sprite2D> sprite;
    // The sprite's frame clock, or the glint's own when its picture has none.
    Kestrix::AnimationControl* animation = nullptr;
    std::unique_ptr<Kestrix::AnimationControl> ownAnimation;
    std::vector<const QuestItem*> quests;
    SceneTools::ScenePlayer* player = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    Kestrix::Vector2 offset{0.0f, 0.0f};
};

}  // namespace QuestEngine

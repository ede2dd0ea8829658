#pragma once
// One picture on screen shown through one GUI control of the sprite's kind.
// The picture comes from a registry model, a material (optionally moved and
// resized per frame by a movement file), a video, a texture-pack layer, or
// nothing (a bare container). Sprites list themselves in the sprite manager,
// which advances and draws them every frame and asks texture-pack sprites for
// pixel-exact hit tests against their frame masks.

#include "engine/core/math/Color.h"
#include "engine/core/math/Vector2.h"
#include "gametools/Sprite2DDescription.h"
#include "gametools/TexturePack.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class AnimationControl;
class GUIButton;
class GUICheckBox;
class GUIEditBox;
class GUIScrollArea;
class GUISlider;
class GUITextLabel;
class GUIWindow;
class Model;
class Shader;
class ShaderDescriptor;
}  // namespace Kestrix

namespace GameTools {

class DataKeeper;
class VideoPlayer;

class Sprite2D {
public:
    // Top-level controls stand at this depth.
    static constexpr float TopLevelZ = -175.0f;
    // Movement files are read whole up to this size.
    static constexpr uint32_t MovementFileThreshold = 2097152;
    static constexpr int32_t MovementFileVersion = 100;

    // From a layer element; a null element gives a bare window at 0, 0.
    Sprite2D(XMLNode<char>* element, const DataKeeper* keeper);
    // A window showing a model.
    Sprite2D(const Kestrix::Vector2& position, Kestrix::Model* model, Kestrix::Shader* material);
    // A window showing a material.
    Sprite2D(const Kestrix::Vector2& uvScale, Kestrix::Shader* material, const Kestrix::Vector2& position,
             const Kestrix::Vector2& size);
    // A window showing a pack layer.
    Sprite2D(TexturePack* pack, const std::string& layerName);
    // A bare window.
    Sprite2D(const Kestrix::Vector2& position, const Kestrix::Vector2& size);
    virtual ~Sprite2D();
    Sprite2D(const Sprite2D&) = delete;
    Sprite2D& operator=(const Sprite2D&) = delete;

    // Builds the control and the state, and lists the sprite in the sprite
    // manager. A bad movement file raises Kestrix::Error.
    void Create(const Sprite2DDescription& description);
    Kestrix::GUIWindow* CreateGUIControl(Kestrix::Model* model, Kestrix::Shader* material,
                                         const Kestrix::Vector2& position, const Kestrix::Vector2& size,
                                         const GUISoundNames& sounds);

    void SetParent(Sprite2D* parent);
    void SetPosition(const Kestrix::Vector2& position);
    Kestrix::Vector2 GetPosition() const;
    Kestrix::Vector2 GetScreenPosition() const;
    void SetScale(const Kestrix::Vector2& newScale);
    void SetColor(const Kestrix::Color& newColor);
    void SetAlpha(float alpha);
    float AddAlpha(float delta);
    void SetShaderDescriptor(const Kestrix::ShaderDescriptor& descriptor);
    void SetShader(Kestrix::Shader* shader);

    // Per frame, for texture-pack sprites and sprites with movement data.
    void ApplyTexturePackFrame();
    void ApplyMovementFrame();
    // Whether a point of GUI space hits a set pixel of the current pack
    // frame's mask; a frame without a mask is hit everywhere.
    bool HitTest(const Kestrix::Vector2& point) const;

    const std::string& GetName() const { return name; }
    // A scene names each layer's sprite after the layer's path.
    void SetName(const std::string& value) { name = value; }
    int32_t GetKind() const { return kind; }
    Kestrix::GUIWindow* GetControl() const { return control; }
    // The control as its own kind, or null for a control of another kind (a
    // check box is a button too, and an edit box a text label).
    Kestrix::GUIButton* GetButton() const { return typed.button; }
    Kestrix::GUICheckBox* GetCheckBox() const { return typed.checkBox; }
    Kestrix::GUISlider* GetSlider() const { return typed.slider; }
    Kestrix::GUITextLabel* GetTextLabel() const { return typed.textLabel; }
    Kestrix::GUIEditBox* GetEditBox() const { return typed.editBox; }
    TexturePack* GetTexturePack() const { return texturePack; }
    const TexturePack::Layer* GetLayer() const { return layer; }
    VideoPlayer* GetVideo() const { return video.get(); }
    bool HasMovementData() const { return !frameOffsets.empty() || !frameSizes.empty(); }
    const std::vector<Kestrix::Vector2>& GetFrameOffsets() const { return frameOffsets; }
    const std::vector<Kestrix::Vector2>& GetFrameSizes() const { return frameSizes; }
    const Kestrix::Vector2& GetScale() const { return scale; }
    const Kestrix::Color& GetColor() const { return color; }
    Kestrix::AnimationControl* GetFrameAnimation() const { return frameAnimation; }
    Kestrix::AnimationControl* GetModelAnimation() const { return modelAnimation; }
    int32_t GetShownFrame() const { return shownFrame; }

    bool disable_blend = false;
    bool disable_filter = false;
    int32_t blend_src = 4;
    int32_t blend_dst = 5;

private:
    // The sprite a description gives; a constructor that delegates to it has a
    // whole sprite, whose destructor runs should the rest of it fail.
    explicit Sprite2D(const Sprite2DDescription& description);
    void ApplyElementSettings(XMLNode<char>* element);
    void ReadMovementFile(const std::string& fileName, Kestrix::Shader* material);
    void RetakeFrameAnimation();
    const TexturePack::Frame* CurrentPackFrame() const;
    uint32_t CurrentFrame() const;
    void DestroyControl();

    std::string name;
    int32_t kind = SpriteWindow;
    Kestrix::GUIWindow* control = nullptr;
    // The same control under the types its kind gives it, set when it is made.
    struct TypedControl {
        Kestrix::GUIButton* button = nullptr;
        Kestrix::GUICheckBox* checkBox = nullptr;
        Kestrix::GUISlider* slider = nullptr;
        Kestrix::GUIScrollArea* scrollArea = nullptr;
        Kestrix::GUITextLabel* textLabel = nullptr;
        Kestrix::GUIEditBox* editBox = nullptr;
    } typed;
    TexturePack* texturePack = nullptr;
    std::string layerName;
    const TexturePack::Layer* layer = nullptr;
    int32_t shownFrame = -1;
    Kestrix::Vector2 packPosition{0.0f, 0.0f};
    Kestrix::Vector2 scale{1.0f, 1.0f};
    Kestrix::Color color{1.0f, 1.0f, 1.0f, 1.0f};
    std::unique_ptr<VideoPlayer> video;
    std::vector<Kestrix::Vector2> frameOffsets;
    std::vector<Kestrix::Vector2> frameSizes;
    Kestrix::Vector2 movementPosition{0.0f, 0.0f};
    // Owned for a texture-pack sprite, otherwise the material's.
    Kestrix::AnimationControl* frameAnimation = nullptr;
    std::unique_ptr<Kestrix::AnimationControl> ownAnimation;
    Kestrix::AnimationControl* modelAnimation = nullptr;
};

}  // namespace GameTools

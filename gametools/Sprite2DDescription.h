#pragma once
// What a sprite is made from: its control kind, its picture source (a model,
// a material, a video, a texture-pack layer or nothing) and how the picture
// is placed, mirrored, turned and blended. Filled from a layer element of a
// scene file or by the sprite's constructors in code.

#include "engine/core/math/Vector2.h"
#include "gametools/GUISoundNames.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class Model;
class Shader;
}  // namespace Kestrix

namespace GameTools {

class DataKeeper;
class TexturePack;
template <typename T>
class XMLNode;

enum SpriteKind : int32_t {
    SpriteWindow = 0,
    SpriteButton = 1,
    SpriteCheckBox = 2,
    SpriteSlider = 3,
    SpriteScrollArea = 4,
    SpriteTextLabel = 5,
    SpriteEditBox = 6,
};

struct Sprite2DDescription {
    int32_t kind = SpriteWindow;
    // Borrowed from the resource registry.
    Kestrix::Model* model = nullptr;
    Kestrix::Shader* shader = nullptr;
    TexturePack* texture_pack = nullptr;
    std::string texture_name;
    std::string video_file;
    std::string video_alpha_file;
    std::string alpha_mask_file;
    std::string sound_name;
    std::string movement_file;
    bool position_given = false;
    Kestrix::Vector2 position{0.0f, 0.0f};
    Kestrix::Vector2 scale{1.0f, 1.0f};
    // For a material sprite, both components below zero ask for the size of
    // the material's first texture.
    Kestrix::Vector2 size{0.0f, 0.0f};
    Kestrix::Vector2 uv_scale{1.0f, 1.0f};
    // Left-right and top-bottom mirrors.
    bool flip_u = false;
    bool flip_v = false;
    bool disable_blend = false;
    bool disable_filter = false;
    int32_t blend_src = 4;
    int32_t blend_dst = 5;
    GUISoundNames sounds;
    // Quarter turns of the texture coordinates, -4 .. 4.
    int32_t rotate_uv = 0;
    std::string name;
};

// Fills `description` from a layer element; registry names are looked up in
// `keeper` as they are read (unknown ones give the registry's defaults). A
// null element leaves the description as it is.
void ReadSprite2DDescription(XMLNode<char>* element, const DataKeeper* keeper, Sprite2DDescription& description);

// Blend factor names to their codes 1 .. 10; -1 for any other text ("zero"
// included: callers test it first).
int32_t ParseBlendFactor(const std::string& text);

}  // namespace GameTools

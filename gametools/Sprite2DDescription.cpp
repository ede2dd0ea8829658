/*
 * Turns the attributes of one layer element into the settings a sprite is built from. Registry
 * names are looked up while the element is read, and without a registry those fields stay as they
 * were. The size comes last, since its default depends on which material, model and pack were
 * found before it.
 */
#include "gametools/Sprite2DDescription.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "gametools/DataKeeper.h"
#include "gametools/xml/XMLAttributeReaders.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace GameTools {

namespace {

// The index of a name here is its SpriteKind value, so the order must follow that enum.
const char* const kKindNames[] = {"window", "button", "check_box", "slider", "scroll_area", "text_label", "edit_box"};

// Text without a leading number gives 0. Where long has 64 bits, 5000000000 is cut to 2147483647
// instead of wrapping in the cast.
int32_t IntAttribute(const char* text) {
    long value = std::strtol(text, nullptr, 10);
    if (value > INT32_MAX) value = INT32_MAX;
    if (value < INT32_MIN) value = INT32_MIN;
    return static_cast<int32_t>(value);
}

// One number stands for both axes; none gives 0, 0.
Kestrix::Vector2 ReadScale(const char* text) {
    // NaN marks a slot that no number filled, because 0 is a valid scale. Reading just 2 leaves
    // the second slot NaN, and the result is 2, 2.
    const float unset = std::numeric_limits<float>::quiet_NaN();
    float values[2] = {unset, unset};
    Kestrix::ParseFloats(text, values, 2);
    if (std::isnan(values[0])) return Kestrix::Vector2(0.0f, 0.0f);
    if (std::isnan(values[1])) values[1] = values[0];
    return Kestrix::Vector2(values[0], values[1]);
}

void ReadVideoCompanions(XMLNode<char>* element, Sprite2DDescription& d) {
    ReadStringAttribute(element, "video_alpha_file", d.video_alpha_file);
    ReadStringAttribute(element, "alpha_mask_file", d.alpha_mask_file);
    ReadStringAttribute(element, "sound_name", d.sound_name);
}

}  // namespace

// The code is the table position plus one: "one" gives 1, "src_alpha" 4 and "one_minus_src_alpha"
// 5, the last two being the description's default source and destination.
int32_t ParseBlendFactor(const std::string& text) {
    static const char* const names[] = {"one",           "dst_color",           "one_minus_dst_color", "src_alpha",
                                        "one_minus_src_alpha", "dst_alpha",     "one_minus_dst_alpha",
                                        "src_alpha_saturate",  "src_color",     "one_minus_src_color"};
    for (int32_t i = 0; i < 10; ++i) {
        if (text == names[i]) return i + 1;
    }
    return -1;
}

void ReadSprite2DDescription(XMLNode<char>* element, const DataKeeper* keeper, Sprite2DDescription& d) {
    if (element == nullptr) return;

    // An unknown type keeps the kind already set, yet the sounds are still read; without the
    // attribute they are skipped.
    if (const char* type = XMLNode<char>::GetAttribute(element, "type")) {
        for (int32_t kind = 0; kind < 7; ++kind) {
            if (std::strcmp(type, kKindNames[kind]) == 0) d.kind = kind;
        }
        d.sounds.Read(element);
    }
    ReadStringAttribute(element, "name", d.name);
    ReadStringAttribute(element, "texture_name", d.texture_name);
    if (const char* scale = XMLNode<char>::GetAttribute(element, "scale")) d.scale = ReadScale(scale);
    if (const char* flip = XMLNode<char>::GetAttribute(element, "flip_uv")) {
        // The letters name the mirror: h a horizontal (left-right) one, v a
        // vertical (top-bottom) one.
        if (std::strchr(flip, 'h') != nullptr) d.flip_u = true;
        if (std::strchr(flip, 'v') != nullptr) d.flip_v = true;
    }
    ReadBoolAttribute(element, "disable_blend", d.disable_blend);
    ReadBoolAttribute(element, "disable_filter", d.disable_filter);
    // Turns out of range are dropped, not clamped: -4 stays -4, but 5 becomes 0.
    if (const char* rotate = XMLNode<char>::GetAttribute(element, "rotate_uv")) {
        const int32_t turns = IntAttribute(rotate);
        d.rotate_uv = turns >= -4 && turns <= 4 ? turns : 0;
    }

    if (const char* model = XMLNode<char>::GetAttribute(element, "model")) {
        if (keeper != nullptr) d.model = keeper->GetModel(model);
    }
    // The first attribute present wins, even if no registry is there to resolve the material, so a
    // layer with a shader ignores its video attributes.
    if (const char* shader = XMLNode<char>::GetAttribute(element, "shader")) {
        if (keeper != nullptr) d.shader = keeper->GetShader(shader);
        ReadStringAttribute(element, "movement_file", d.movement_file);
    } else if (const char* video = XMLNode<char>::GetAttribute(element, "video_file")) {
        d.video_file = video;
        ReadVideoCompanions(element, d);
    } else if (const char* diffuse = XMLNode<char>::GetAttribute(element, "diffuse_file")) {
        d.video_file = diffuse;
        ReadVideoCompanions(element, d);
    }
    if (const char* pack = XMLNode<char>::GetAttribute(element, "texture_pack")) {
        if (keeper != nullptr) d.texture_pack = keeper->GetTexturePack(pack);
    }
    // The text may name a model, whose lower bounding-box corner then becomes the position.
    // HasModel is asked first so that plain coordinates are not taken for an unknown model name.
    if (const char* position = XMLNode<char>::GetAttribute(element, "position")) {
        d.position_given = true;
        if (keeper != nullptr && keeper->HasModel(position)) {
            const Kestrix::Model* model = keeper->GetModel(position);
            d.position = Kestrix::Vector2(model->boundingBox.worldMin.x, model->boundingBox.worldMin.y);
        } else {
            ParseVector2(position, d.position);
        }
    }
    // The default tests the pointers found above, not the attributes: a material alone gets -1,
    // -1, which asks for its first texture's size, while a material with a model or pack gets 0,
    // 0.
    const char* size = XMLNode<char>::GetAttribute(element, "size");
    if (size != nullptr) {
        ParseVector2(size, d.size);
    } else if (d.shader != nullptr && d.model == nullptr && d.texture_pack == nullptr) {
        d.size = Kestrix::Vector2(-1.0f, -1.0f);
    } else {
        d.size = Kestrix::Vector2(0.0f, 0.0f);
    }
}

}  // namespace GameTools

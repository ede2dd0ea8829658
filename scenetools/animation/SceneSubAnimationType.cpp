/*
 * Maps sub-animation type ids to instruction tags and sprite control kinds, and tags back to ids,
 * all from one table.
 */
#include "scenetools/animation/SceneSubAnimationType.h"

#include "gametools/Sprite2DDescription.h"

#include <cstring>

namespace SceneTools {

namespace {

struct KindRow {
    const char* tag;
    int32_t controlKind;
};

// A row's index is its type id, so the rows must keep the order of the enum: "button" is row 7, as
// SubAnimationButton is 7. A control kind of -1 asks for no particular control.
constexpr KindRow kKinds[kSubAnimationTypeCount] = {
    {"fade", -1},
    {"model", -1},
    {"shader", -1},
    {"movement", -1},
    {"video", -1},
    {"follow_mouse", -1},
    {"window", -1},
    {"button", GameTools::SpriteButton},
    {"check_box", GameTools::SpriteCheckBox},
    {"slider", GameTools::SpriteSlider},
    {"scroll_area", GameTools::SpriteScrollArea},
    {"text_label", GameTools::SpriteTextLabel},
    {"edit_box", GameTools::SpriteEditBox},
};

}  // namespace

const char* GetSubAnimationTag(int32_t typeId) {
    return typeId >= 0 && typeId < kSubAnimationTypeCount ? kKinds[typeId].tag : nullptr;
}

int32_t FindSubAnimationType(const char* tag) {
    // strcmp must not be given a null pointer.
    if (tag == nullptr) return SubAnimationNone;
    for (int32_t i = 0; i < kSubAnimationTypeCount; ++i) {
        if (std::strcmp(tag, kKinds[i].tag) == 0) return i;
    }
    return SubAnimationNone;
}

int32_t GetSubAnimationControlKind(int32_t typeId) {
    return typeId >= 0 && typeId < kSubAnimationTypeCount ? kKinds[typeId].controlKind : -1;
}

}  // namespace SceneTools

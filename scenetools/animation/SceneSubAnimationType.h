#pragma once
// The sub-animation kinds by type id: the index into every per-layer table
// and the number written into saved scene states.

#include <cstdint>

namespace SceneTools {

enum SceneSubAnimationType : int32_t {
    SubAnimationFade = 0,
    SubAnimationModel = 1,
    SubAnimationShader = 2,
    SubAnimationMovement = 3,
    SubAnimationVideo = 4,
    SubAnimationFollowMouse = 5,
    SubAnimationWindow = 6,
    SubAnimationButton = 7,
    SubAnimationCheckBox = 8,
    SubAnimationSlider = 9,
    SubAnimationScrollArea = 10,
    SubAnimationTextLabel = 11,
    SubAnimationEditBox = 12,
    // No kind; also the id the follow-mouse kind's saved state carries.
    SubAnimationNone = 13,
};

constexpr int32_t kSubAnimationTypeCount = 13;

// The instruction tag of a kind ("fade", ..., "edit_box"); null outside 0..12.
const char* GetSubAnimationTag(int32_t typeId);
// The kind of an instruction tag (exact, case-sensitive), or SubAnimationNone.
int32_t FindSubAnimationType(const char* tag);
// The sprite control kind a layer needs for this kind, or -1 when every
// layer has it (kinds 0 to 6).
int32_t GetSubAnimationControlKind(int32_t typeId);

}  // namespace SceneTools

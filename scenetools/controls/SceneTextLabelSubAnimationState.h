#pragma once
// A text label's or edit box's saved data: the typing reveal and, when the
// layer asks for it ("store_text_in_state"), the text shown.

#include "scenetools/animation/SceneSubAnimationState.h"

#include <string>

namespace SceneTools {

// The typing reveal, kept by the label kind as these fields.
struct SceneTypingData {
    float typingTime = 0.0f;
    float typingProgress = 0.0f;
};

class SceneTextLabelSubAnimationState : public SceneSubAnimationState, public SceneTypingData {
public:
    explicit SceneTextLabelSubAnimationState(uint32_t type = 11) : SceneSubAnimationState(type) {}
    void Sync(Kestrix::FieldArchive& archive) override;

    // Written as the "has text" byte; the text follows only when set.
    bool storeText = false;
    std::wstring text;
};

}  // namespace SceneTools

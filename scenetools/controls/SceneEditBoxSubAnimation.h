#pragma once
// An edit-box layer's settings: the label's, then the caret character, the
// limits and the edit text.

#include "scenetools/controls/SceneTextLabelSubAnimation.h"

namespace SceneTools {

class SceneEditBoxSubAnimation : public SceneTextLabelSubAnimation {
public:
    explicit SceneEditBoxSubAnimation(const SceneSubAnimationContext& context);

    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;

protected:
    // An edit box keeps its edit text, not the label's text with its caret.
    std::wstring GetShownText() const override;
    void ShowText(const std::wstring& text) override;
};

}  // namespace SceneTools

#pragma once
// A text-label layer's settings: alignment, rotation, font, colour, layout
// and fitting, and the text (a literal in single quotes or a text id, with
// #name# variables), which can be revealed letter by letter.

#include "scenetools/controls/SceneControlSubAnimation.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"

#include <cstdint>
#include <string>

namespace Kestrix {
class GUITextLabel;
}

namespace SceneTools {

// Its typing reveal is its saved data (SceneTypingData); the text is read
// from and given back to its label.
class SceneTextLabelSubAnimation : public SceneControlSubAnimation, private SceneTypingData {
public:
    explicit SceneTextLabelSubAnimation(const SceneSubAnimationContext& context);

    void Update(float layerTime) override;
    // Unturned and without a typing reveal, its step only keeps the label's
    // own transform off, which nothing but the model kind turns on.
    bool AtRest() const override;
    void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) override;
    SceneSubAnimationState* CreateState(int32_t typeId) override;
    void SaveState(SceneSubAnimationState& state) override;
    void LoadState(const SceneSubAnimationState& state) override;

    // The alignment flags of the two alignment texts.
    static uint32_t AlignmentFlags(const std::string& horizontal, const std::string& vertical);

    float GetAngle() const { return angle; }
    bool StoresText() const { return storeText; }
    float GetTypingTime() const { return typingTime; }
    float GetTypingTimeVariation() const { return typingTimeVariation; }
    float GetTypingProgress() const { return typingProgress; }

protected:
    // A "text" value shown as it is when quoted ('...'), else a text id;
    // #name# variables are filled in.
    std::wstring ResolveText(const std::string& value) const;
    // The text a saved state keeps, and putting it back.
    virtual std::wstring GetShownText() const;
    virtual void ShowText(const std::wstring& text);

    GUITools::GUITextTool* textTool = nullptr;

    Kestrix::GUITextLabel* Label() const;

private:
    void ChangeTyping(GameTools::XMLNode<char>* node);
    void ChangeLayout(GameTools::XMLNode<char>* node, Kestrix::GUITextLabel& label);
    void ApplyAngle(Kestrix::GUITextLabel& label) const;
    void RevealTyping(Kestrix::GUITextLabel& label);

    std::string alignmentH;
    std::string alignmentV;
    float angle = 0.0f;
    bool storeText = false;
    float typingTimeVariation = 0.0f;
};

}  // namespace SceneTools

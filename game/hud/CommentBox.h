#pragma once
// The strip in which the hero comments on what the player did: it fades in,
// stays for a time that grows with the text's length and fades out; a click
// may cut it short.

#include <memory>
#include <string>

namespace Kestrix {
struct FrameInput;
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {

class CommentBox {
public:
    CommentBox(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent);
    virtual ~CommentBox();
    CommentBox(const CommentBox&) = delete;
    CommentBox& operator=(const CommentBox&) = delete;

    // `seconds` plus a twentieth of a second for every character.
    void Show(const std::wstring& text, float seconds, bool closable);
    // How long the level's comments show (an item misused, a scene's
    // comment, a hint or skip not available) before their reading time.
    static constexpr float kLevelCommentSeconds = 3.0f;
    void Update(const Kestrix::FrameInput& input);

    float GetTimeLeft() const { return timeLeft; }
    float GetAlpha() const { return alpha; }
    bool IsClosable() const { return closable; }
    GameTools::Sprite2D* GetBackground() const { return background.get(); }
    Kestrix::GUITextLabel* GetLabel() const { return label; }

private:
    void ApplyAlpha();

    std::unique_ptr<GameTools::Sprite2D> background;
    Kestrix::GUITextLabel* label = nullptr;
    float timeLeft = 0.0f;
    float alpha = 0.0f;
    bool closable = true;
};

}  // namespace TheGame

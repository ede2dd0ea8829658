/*
 * Fades a line of text and the strip behind it in and out, driven by a single countdown. Show sets
 * the countdown and makes the box invisible; Update takes the frame's time off it and picks
 * fade-in, full view or fade-out from what is left, so no separate stage is kept. ApplyAlpha gives
 * strip and label the same alpha.
 */
#include "game/hud/CommentBox.h"

#include "engine/core/FrameInput.h"
#include "engine/core/Require.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/RiseCurve.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

namespace TheGame {

using Kestrix::Vector2;

namespace {

// Alpha per second: a full fade takes a third of a second, so the 0.3 seconds of fade-out take off
// about 0.9 and the rest goes once the time has run out.
constexpr float kFadeSpeed = 3.0f;
// The last stretch of a comment is its fade-out.
constexpr float kFadeOutTime = 0.3f;
constexpr float kSecondsPerCharacter = 0.05f;
// The box is a strip along the bottom of the screen.
constexpr float kHeight = 64.0f;

}  // namespace

CommentBox::CommentBox(GameTools::DataKeeper* keeper, Kestrix::GUIWindow* parent) {
    background = std::make_unique<GameTools::Sprite2D>(Vector2(1.0f, 1.0f), keeper->GetShader("gameplay/ui/comment_box"),
                                                       Vector2(0.0f, GameFramework::kScreenHeight - kHeight),
                                                       Vector2(GameFramework::kScreenWidth, kHeight));
    Kestrix::GUIWindow* back = background->GetControl();
    back->FlipVertical();
    back->SetParent(parent);
    background->SetAlpha(0.0f);
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"CommentBox::CommentBox");
    label = gui.CreateTextLabel(Vector2(0.0f, 0.0f), Vector2(GameFramework::kScreenWidth, 45.0f), nullptr, nullptr,
                                back);
    label->SetFont("comment_box", label->GetDefaultStyle());
    label->fitToBounds = true;
    label->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    label->RequestLayout();
}

CommentBox::~CommentBox() {
    // The label was created under the background's control, so it is deleted before the background
    // goes.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(label);
    background.reset();
}

void CommentBox::Show(const std::wstring& text, float seconds, bool closable_) {
    label->SetSize(Vector2(984.0f, 45.0f));
    label->SetPosition(Vector2(20.0f, 16.0f));
    alpha = 0.0f;
    ApplyAlpha();
    label->SetText(text);
    closable = closable_;
    // With 3 seconds, 40 characters give 3 + 40 * 0.05 = 5 seconds. This replaces whatever time an
    // earlier comment had left.
    timeLeft = seconds + kSecondsPerCharacter * static_cast<float>(text.size());
}

void CommentBox::Update(const Kestrix::FrameInput& input) {
    const float frameTime = input.timeStep;
    if (timeLeft < 0.0001f) {
        alpha = 0.0f;
        ApplyAlpha();
        label->SetText(L"");
        return;
    }
    timeLeft -= frameTime;
    // A click below sets the time left to 0.3, so this branch takes over on the next update and
    // fades from the alpha reached by then.
    if (timeLeft <= kFadeOutTime) {
        alpha = Clamp01(alpha - frameTime * kFadeSpeed);
    } else if (timeLeft > 1.0f) {
        alpha = Clamp01(alpha + frameTime * kFadeSpeed);
        // Half faded in is the earliest a click may dismiss it, so the click
        // that caused the comment does not close it at once.
        if (closable && alpha > 0.5f && input.KeyPressed("MOUSE1"))
            timeLeft = kFadeOutTime;
    } else {
        alpha = 1.0f;
    }
    ApplyAlpha();
}

void CommentBox::ApplyAlpha() {
    background->SetAlpha(alpha);
    label->SetAlpha(alpha);
}

}  // namespace TheGame

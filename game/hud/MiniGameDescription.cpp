/*
 * Slides a background strip with its labels by a single number, position. The shown flag only
 * chooses the direction; Update moves position that way, turns it into a vertical offset through
 * RiseOffset and hides the whole panel once it is fully down. Changing the flag in the middle of a
 * slide therefore turns the strip round from where it is, without a jump.
 */
#include "game/hud/MiniGameDescription.h"

#include "engine/core/Require.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/RiseCurve.h"
#include "gameframework/GameScreen.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"

namespace TheGame {

using Kestrix::GUITextLabel;
using Kestrix::Vector2;

namespace {

constexpr float kSlideSpeed = 4.0f;
const Kestrix::Color kBlack(0.0f, 0.0f, 0.0f, 1.0f);

// The label comes back as a plain pointer that the owner must return through DeleteTextLabel.
// Layout is requested last, after the fitting, multiline and alignment fields have been written
// directly.
GUITextLabel* MakeLabel(Kestrix::GUIManager& gui, const Vector2& position, const Vector2& size,
                        Kestrix::GUIWindow* parent, const std::string& font, uint32_t alignment) {
    GUITextLabel* label = gui.CreateTextLabel(position, size, nullptr, nullptr, parent);
    label->SetFont(font, label->GetDefaultStyle());
    label->SetTextColor(kBlack, label->GetDefaultStyle());
    label->fitToBounds = true;
    label->multiline = true;
    label->alignment = alignment;
    label->RequestLayout();
    return label;
}

}  // namespace

MiniGameDescription::MiniGameDescription(GameTools::DataKeeper* gameData, GUITools::GUITextTool* textTool,
                                         Kestrix::GUIWindow* upperParent) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"MiniGameDescription::MiniGameDescription");
    panel.reset(gui.CreateEmptyWindow(upperParent));
    panel->SetPosition(Vector2(127.0f, -1.0f));
    background = std::make_unique<GameTools::Sprite2D>(
        Vector2(1.0f, 1.0f), gameData->GetShader("gameplay/ui/mini_game_description_back"), Vector2(0.0f, 0.0f),
        Vector2(GameFramework::kScreenWidth, 128.0f));
    // Both labels are made as children of this window, so moving the background in Update carries
    // them along.
    Kestrix::GUIWindow* back = background->GetControl();
    back->SetParent(panel.get());
    back->SetDepth(10);
    descriptionLabel = MakeLabel(gui, Vector2(94.0f, 8.0f), Vector2(570.0f, 64.0f), back, "mini_game_description",
                                 GUITextLabel::AlignTop | GUITextLabel::AlignLeft);
    descriptionLabel->SetLineSpacing(0.7f);
    titleLabel = MakeLabel(gui, Vector2(270.0f, 69.0f), Vector2(234.0f, 21.0f), back, "mini_game_description_title",
                           GUITextLabel::AlignHCenter | GUITextLabel::AlignVCenter);
    titleLabel->SetText(textTool->GetText("gameplay/ui/mini_game_description_title"));
    // The title gets its text but starts hidden, and Update never shows it; GetTitleLabel gives
    // access to it.
    titleLabel->visible = false;
    titleLabel->UpdateVisibility();
    // Fully down until the first frame decides.
    panel->visible = false;
    panel->UpdateVisibility();
}

MiniGameDescription::~MiniGameDescription() {
    // Get is used instead of Require because the manager may already be gone; the labels are then
    // left alone. Otherwise they are deleted before the background, which is their parent.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) {
        gui->DeleteTextLabel(descriptionLabel);
        gui->DeleteTextLabel(titleLabel);
    }
    background.reset();
}

void MiniGameDescription::SetDescription(const std::wstring& text) { descriptionLabel->SetText(text); }

void MiniGameDescription::Update(float frameTime) {
    const float direction = shown ? 1.0f : -1.0f;
    // Showing lowers position towards 0 and hiding raises it towards 1. A frame of 0.05 s moves it
    // by 0.2, and the clamp stops it at either end.
    position = Clamp01(position - direction * frameTime * kSlideSpeed);
    background->SetPosition(Vector2(0.0f, RiseOffset(position)));
    // Set every frame, nearly always to what it is: the branch is walked
    // only when the flag turns or the panel does not yet follow its parent.
    const bool visible = position <= 0.9999f;
    const Kestrix::GUIWindow* parent = panel->GetParent();
    // The panel is effectively visible only if its parent is too. When it is shown under a hidden
    // parent, false matches false and nothing is done; once the parent appears and the panel still
    // has false, the comparison fails and the branch is updated.
    if (panel->visible == visible && panel->effectiveVisible == (visible && (!parent || parent->effectiveVisible)))
        return;
    panel->visible = visible;
    panel->UpdateVisibility();
}

}  // namespace TheGame

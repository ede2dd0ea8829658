#include "gametools/PointerPicker.h"

#include "engine/core/FrameInput.h"
#include "engine/core/Require.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"

namespace GameTools {

namespace {

// The lists whose controls take part, in the order they are probed and
// searched; scroll areas do not.
constexpr Kestrix::GUIManager::ListKind kPickedLists[] = {
    Kestrix::GUIManager::ListWindows,   Kestrix::GUIManager::ListButtons,    Kestrix::GUIManager::ListCheckBoxes,
    Kestrix::GUIManager::ListTextLabels, Kestrix::GUIManager::ListEditBoxes, Kestrix::GUIManager::ListSliders,
};

template <class Visit>
void ForEachPickedList(const Kestrix::GUIManager& gui, Visit visit) {
    for (Kestrix::GUIManager::ListKind kind : kPickedLists) visit(gui.GetList(kind));
    visit(gui.GetModalList());
}

int32_t CountPoints(float area, float step) {
    if (!(step > 0.0f)) return 0;
    const float count = area / step;
    return count > 0.0f ? static_cast<int32_t>(count) : 0;
}

}  // namespace

void PointerPicker::Update(const Kestrix::FrameInput& input) {
    if (!enabled) return;
    Kestrix::GUIManager* gui = &Kestrix::Require<Kestrix::GUIManager>(L"PointerPicker::Update");

    const Kestrix::Vector2 cursor = input.cursor;
    origin = Kestrix::Vector2(cursor.x - area.x / 2.0f, cursor.y - area.y / 2.0f);
    counts = Kestrix::Point(CountPoints(area.x, step.x), CountPoints(area.y, step.y));
    buttonDown = input.leftDown;
    buttonPressed = input.leftPressed;

    ForEachPickedList(*gui, [this](const std::vector<Kestrix::GUIWindow*>& list) { ProbeWindows(list); });

    for (Sprite2D* sprite : Kestrix::Require<SpriteManager>(L"PointerPicker::Update").GetSprites()) {
        if (!sprite || !sprite->GetTexturePack() || !sprite->GetControl()) continue;
        Kestrix::GUIWindow* control = sprite->GetControl();
        control->SetHover(control->hit && HitSprite(*sprite));
    }

    Kestrix::GUIWindow* winner = nullptr;
    ForEachPickedList(*gui, [&winner](const std::vector<Kestrix::GUIWindow*>& list) {
        for (Kestrix::GUIWindow* control : list) {
            if (!control || !control->hover || control->clickPriority <= 0) continue;
            if (!winner || control->clickPriority > winner->clickPriority) winner = control;
        }
    });
    if (!winner) return;

    const bool winnerHover = winner->hover;
    ForEachPickedList(*gui, [](const std::vector<Kestrix::GUIWindow*>& list) {
        for (Kestrix::GUIWindow* control : list) {
            if (control && !control->externalHover) control->SetHover(false);
        }
    });
    if (!winner->externalHover) winner->SetHover(winnerHover);
}

void PointerPicker::ProbeWindows(const std::vector<Kestrix::GUIWindow*>& windows) const {
    for (size_t index = 0; index < windows.size(); ++index) {
        Kestrix::GUIWindow* control = windows[index];
        if (!control) continue;
        bool found = false;
        for (int32_t j = 0; j < counts.y && !found; ++j) {
            for (int32_t i = 0; i < counts.x && !found; ++i) {
                const Kestrix::Vector2 point(origin.x + static_cast<float>(i) * step.x,
                                             origin.y + static_cast<float>(j) * step.y);
                control->TestHover(point, buttonDown, buttonPressed);
                // A control whose sprite decides its hover keeps last
                // frame's flag through the test and reports the rectangle hit
                // alone; stopping at that hit keeps it for the sprite's pixel
                // test instead of the last point's answer.
                found = control->externalHover ? control->hit : control->hover;
            }
        }
    }
}

bool PointerPicker::HitSprite(const Sprite2D& sprite) const {
    const Kestrix::GUIWindow* control = sprite.GetControl();
    if (!control) return false;
    for (int32_t j = 0; j < counts.y; ++j) {
        for (int32_t i = 0; i < counts.x; ++i) {
            const Kestrix::Vector2 point(origin.x + static_cast<float>(i) * step.x,
                                         origin.y + static_cast<float>(j) * step.y);
            // The hit test clamps a point outside the frame to its nearest
            // edge pixel, so only points on the sprite's rectangle count.
            if (control->ContainsPoint(point) && sprite.HitTest(point)) return true;
        }
    }
    return false;
}

}  // namespace GameTools

#include "game/minigames/colonyofants/ArrowButton.h"

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"

namespace TheGame {
namespace ColonyOfAntsMinigame {

ArrowButton::ArrowButton(Kestrix::GUIWindow* parent, std::unique_ptr<GameTools::Sprite2D> normal,
                         std::unique_ptr<GameTools::Sprite2D> pressed, std::unique_ptr<GameTools::Sprite2D> hover,
                         const Kestrix::Vector2& at, const Kestrix::FrameInput& input) {
    sprites.push_back(std::move(normal));
    sprites.push_back(std::move(pressed));
    sprites.push_back(std::move(hover));
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) Kestrix::LogAbort(L"ArrowButton: no GUI manager");
    container = gui->CreateEmptyWindow(parent);
    SetPosition(at);
    for (const auto& sprite : sprites) {
        Kestrix::GUIWindow* window = sprite->GetControl();
        window->SetParent(container);
        window->visible = false;
        window->UpdateVisibility();
    }
    Update(input);
}

ArrowButton::~ArrowButton() {
    sprites.clear();
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteWindow(container);
}

void ArrowButton::SetPosition(const Kestrix::Vector2& value) {
    position = value;
    container->SetPosition(value);
}

bool ArrowButton::IsOver(size_t k, const Kestrix::Vector2& cursor) const {
    const Kestrix::GUIWindow* window = sprites[k]->GetControl();
    const Kestrix::Vector2 at = window->GetPosition() + position;
    const Kestrix::Vector2 size = window->GetSize();
    return at.x <= cursor.x && cursor.x <= at.x + size.x && at.y <= cursor.y && cursor.y <= at.y + size.y;
}

void ArrowButton::Update(const Kestrix::FrameInput& input) {
    if (IsOver(0, input.cursor))
        state = input.leftDown ? Pressed : Hover;
    else
        state = Normal;
    for (size_t i = 0; i < sprites.size(); ++i) {
        Kestrix::GUIWindow* window = sprites[i]->GetControl();
        window->visible = int32_t(i) == state;
        window->UpdateVisibility();
    }
}

void ArrowButton::Hide() {
    container->visible = false;
    container->UpdateVisibility();
}

}  // namespace ColonyOfAntsMinigame
}  // namespace TheGame

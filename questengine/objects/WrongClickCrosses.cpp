/*
 * Each wrong click becomes a sprite in a list that owns it; Update lowers the alpha of them all
 * and drops the faded ones.
 */
#include "questengine/objects/WrongClickCrosses.h"

#include "engine/core/MessageManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <algorithm>

namespace QuestEngine {

namespace {

const Kestrix::Vector2 kCrossSize(32.0f, 64.0f);
// The cross's centre in its picture, from its bottom-left corner.
const Kestrix::Vector2 kCrossCentre(16.0f, 25.0f);
constexpr float kGoneAlpha = 0.0001f;

}  // namespace

WrongClickCrosses::WrongClickCrosses(Kestrix::GUIWindow* parent, GameTools::DataKeeper* dataKeeper)
    : parentWindow(parent), keeper(dataKeeper) {
    // Add uses the keeper without a check, so a null one is reported here.
    if (!keeper) Kestrix::LogAbort(L"WrongClickCrosses::WrongClickCrosses(): no data keeper");
}

WrongClickCrosses::~WrongClickCrosses() = default;

void WrongClickCrosses::Add(const Kestrix::Vector2& point) {
    // The sprite is placed by its corner: a click at (100, 80) puts it at (84, 55).
    auto cross = std::make_unique<GameTools::Sprite2D>(
        Kestrix::Vector2(1.0f, 1.0f), keeper->GetShader(kShader),
        Kestrix::Vector2(point.x - kCrossCentre.x, point.y - kCrossCentre.y), kCrossSize);
    if (Kestrix::AnimationControl* frames = cross->GetFrameAnimation()) frames->loop = false;
    if (cross->GetControl()) cross->GetControl()->SetParent(parentWindow);
    crosses.push_back(std::move(cross));
}

void WrongClickCrosses::Update(const Kestrix::FrameInput& input) {
    for (auto& cross : crosses) {
        // Float steps rarely sum to exactly zero, hence the small threshold.
        if (cross->AddAlpha(-input.timeStep) < kGoneAlpha) cross.reset();
    }
    // Erased after the loop, since erasing inside it would invalidate its iterators.
    crosses.erase(std::remove(crosses.begin(), crosses.end(), nullptr), crosses.end());
}

}  // namespace QuestEngine

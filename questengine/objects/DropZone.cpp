/*
 * Decides whether an item can be dropped on a scene layer. The constructor reads the accepted item
 * names from the layer's element, and AcceptsItem looks a name up among them. IsItemOver answers
 * the separate question of position: it compares bounding boxes first, then probes points in
 * growing squares around the item's centre until one hits the visible zone. Callers need both
 * answers, as neither method consults the other.
 */
#include "questengine/objects/DropZone.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/ScenePlayer.h"

#include <algorithm>
#include <cmath>

namespace QuestEngine {

using Kestrix::Vector2;

namespace {

// Item pictures are 256 x 256; the probe starts at their centre.
constexpr float kItemHalfSize = 128.0f;
constexpr int kSmallestRing = 16;
// A square of this size reaches 128 units from the centre on each side, which equals
// kItemHalfSize.
constexpr int kLargestRing = 256;
constexpr int kProbeSpacing = 8;
constexpr float kOverlapTolerance = 0.0001f;

// Boxes overlap when, on both axes, their centres are no further apart than the sum of their half
// sizes. Spans 0 to 10 and 10 to 20 have centres 10 apart and half sizes adding up to 10, so
// touching counts.
bool Overlap(const Vector2& minA, const Vector2& maxA, const Vector2& minB, const Vector2& maxB) {
    for (int axis = 0; axis < 2; ++axis) {
        const float a0 = axis ? minA.y : minA.x, a1 = axis ? maxA.y : maxA.x;
        const float b0 = axis ? minB.y : minB.x, b1 = axis ? maxB.y : maxB.x;
        const float centres = std::fabs((a0 + a1) * 0.5f - (b0 + b1) * 0.5f);
        if (centres > (a1 - a0) * 0.5f + (b1 - b0) * 0.5f + kOverlapTolerance) return false;
    }
    return true;
}

}  // namespace

// The layer must not be null, since the initialisers already read from it.
DropZone::DropZone(SceneTools::SceneLayer* zoneLayer)
    : layer(zoneLayer), layerName(zoneLayer->GetName()), layerPath(zoneLayer->GetPath()) {
    const char* accepts = layer->GetElement() ? layer->GetElement()->GetAttribute("accepts_items") : nullptr;
    if (!accepts)
        Kestrix::LogAbort(L"Drop zone xml has no 'accepts_items' attribute" + Kestrix::FromUtf8(layerPath));
    std::string names = accepts;
    Kestrix::StripNonPrintable(names);
    // A value of "key|lamp" accepts the two items "key" and "lamp", which AcceptsItem compares
    // exactly.
    Kestrix::SplitString('|', names, acceptedItems);
}

bool DropZone::AcceptsItem(const std::string& item) const {
    return std::find(acceptedItems.begin(), acceptedItems.end(), item) != acceptedItems.end();
}

bool DropZone::IsItemOver(const GameTools::Sprite2D* item, const SceneTools::ScenePlayer* scene) const {
    // The selection window, where there is one, decides only whether the zone is enabled; the
    // geometry below comes from the sprite's control.
    Kestrix::GUIWindow* hoverWindow = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
    const GameTools::Sprite2D* sprite = layer->GetSprite();
    if (!hoverWindow || !hoverWindow->effectiveEnabled || !sprite || !sprite->GetControl()) return false;
    const Kestrix::Model* model = item && item->GetControl() ? item->GetControl()->GetModel() : nullptr;
    if (!model) return false;

    Kestrix::GUIWindow* window = sprite->GetControl();
    const Vector2 zoneMin = window->GetAbsolutePosition();
    const Vector2 zoneMax(zoneMin.x + window->GetSize().x, zoneMin.y + window->GetSize().y);
    const Vector2 itemMin(model->boundingBox.worldMin.x, model->boundingBox.worldMin.y);
    const Vector2 itemMax(model->boundingBox.worldMax.x, model->boundingBox.worldMax.y);
    // Spares the probing, with its layer picks, for items that are nowhere near.
    if (!Overlap(zoneMin, zoneMax, itemMin, itemMax)) return false;

    const SceneTools::SceneLayerContainer* layers = scene ? scene->GetLayerContainer() : nullptr;
    auto passes = [&](const Vector2& point) {
        if (!window->ContainsPoint(point)) return false;
        if (sprite->GetTexturePack() && !sprite->HitTest(point)) return false;
        // The layer picked at the point must be this one, so a zone covered there by another layer
        // does not count. Without a scene no point passes.
        return layers && layers->PickLayer(point) == layer;
    };

    const Vector2 centre(itemMin.x + kItemHalfSize, itemMin.y + kItemHalfSize);
    // Each ring walks its square right, down, left, then up.
    const Vector2 directions[4] = {{1.0f, 0.0f}, {0.0f, -1.0f}, {-1.0f, 0.0f}, {0.0f, 1.0f}};
    for (int size = kSmallestRing; size <= kLargestRing; size += kSmallestRing) {
        // For size 16 the walk starts 8 left of and 8 above the centre, and its four sides of 16
        // steps lead back to that corner.
        Vector2 point(centre.x - size * 0.5f, centre.y + size * 0.5f);
        for (const Vector2& direction : directions) {
            for (int step = 0; step < size; ++step) {
                // The point moves one unit per step but is tested only at every eighth, so the
                // ring of size 16 tests 8 points, two on each side.
                if (step % kProbeSpacing == 0 && passes(point)) return true;
                point.x += direction.x;
                point.y += direction.y;
            }
        }
    }
    return false;
}

}  // namespace QuestEngine

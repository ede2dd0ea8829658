/*
 * Turns the window lists of the GUI into flat quads for the raw loop. The lists are walked in the
 * GUI's order and quads are appended as they are met, so overlapping pictures keep their order.
 * Labels give a quad for each glyph, other windows one for their model, and QuadPages turns the
 * pointer behind each into a page number.
 */
#include "tools/benchsupport/gui/GuiQuads.h"

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"

namespace BenchSupport {

using namespace Kestrix;

// Corners go in strip order, not around the edge: at (10, 20) with size (30, 40) they are (10,
// 20), (40, 20), (10, 60), (40, 60).
void AddRectangle(std::vector<RawQuad>& quads, const Vector2& at, const Vector2& size, float alpha, size_t page) {
    RawQuad q;
    const float xs[4] = {at.x, at.x + size.x, at.x, at.x + size.x};
    const float ys[4] = {at.y, at.y, at.y + size.y, at.y + size.y};
    for (int k = 0; k < 4; ++k) {
        q.corners[k][0] = xs[k];
        q.corners[k][1] = ys[k];
    }
    q.alpha = alpha;
    q.page = page;
    quads.push_back(q);
}

void AddGuiQuads(const GUIManager& gui, QuadPages& pages, std::vector<RawQuad>& quads, bool byTexture) {
    auto pageOf = [&pages, byTexture](Shader* material) {
        // Only layer 0 is looked at. A material without a texture there is its own key, and
        // windows with no material at all share the page of the null key.
        const void* texture = byTexture && material ? material->GetLayerTexture(0) : nullptr;
        return pages.Of(texture ? texture : material);
    };
    for (int kind = 0; kind < GUIManager::ListCount; ++kind) {
        for (GUIWindow* window : gui.GetList(GUIManager::ListKind(kind))) {
            if (!window->effectiveVisible || window->GetEffectiveAlpha() < GUIWindow::AlphaTolerance) continue;
            if (auto* label = dynamic_cast<GUITextLabel*>(window)) {
                const Vector2 at = label->GetAbsolutePosition();
                for (const auto& c : label->GetCharacters())
                    if (c->glyph)
                        AddRectangle(quads, at + Vector2(c->x, c->y), Vector2(c->width, c->height),
                                     label->GetEffectiveAlpha(), pages.Of(c->glyphModel));
                // A label is done once its glyphs are added; its own model is not looked at.
                continue;
            }
            Model* model = window->GetModel();
            if (!model) continue;
            if (window->customTransform) {
                RawQuad q;
                // The unit square's corners, in the same strip order as AddRectangle, go through
                // the window's matrix, so turned or skewed windows keep their shape; z is dropped.
                const float unit[4][2] = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
                for (int k = 0; k < 4; ++k) {
                    const Vector3 p = Matrix4::TransformPoint(window->customMatrix, Vector3(unit[k][0], unit[k][1], 0));
                    q.corners[k][0] = p.x;
                    q.corners[k][1] = p.y;
                }
                q.alpha = window->GetEffectiveAlpha();
                q.page = pageOf(model->shader);
                quads.push_back(q);
            } else {
                AddRectangle(quads, window->GetAbsolutePosition(), window->GetSize(), window->GetEffectiveAlpha(),
                             pageOf(model->shader));
            }
        }
    }
}

}  // namespace BenchSupport

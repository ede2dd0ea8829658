// A window's texture flips move one coordinate each between fixed corners,
// whatever turn came before: FlipHorizontal only u between A and C and
// between B and D, FlipVertical only v between A and B and between C and D.

#include "tools/testsupport/gui/GUITestWorld.h"

#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/graphics/Model.h"
#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <utility>

using namespace GUITests;

namespace {

using Corners = std::array<std::pair<float, float>, 4>;

Corners TexCoords(GUIWindow& window) {
    const auto v = ModelTests::ReadVertices(*window.GetModel()->GetActiveVertexBuffer());
    return {{{v[0].u, v[0].v}, {v[1].u, v[1].v}, {v[2].u, v[2].v}, {v[3].u, v[3].v}}};
}

}  // namespace

TEST(GUIWindowFlip, FlipsMoveOnlyTheirOwnCoordinateBetweenFixedCorners) {
    GUIWorld world;
    // A fresh quad: A (1, 0), B (1, 1), C (0, 0), D (0, 1).
    const struct {
        const char* name;
        std::function<void(GUIWindow&)> apply;
        Corners expected;  // A, B, C, D
    } cases[] = {
        {"flipped horizontally", [](GUIWindow& w) { w.FlipHorizontal(); }, {{{0, 0}, {0, 1}, {1, 0}, {1, 1}}}},
        {"flipped vertically", [](GUIWindow& w) { w.FlipVertical(); }, {{{1, 1}, {1, 0}, {0, 1}, {0, 0}}}},
        // Turned: A (0, 0), B (1, 0), C (0, 1), D (1, 1). A and C share their
        // u, as do B and D, so the horizontal flip changes nothing; moving the
        // whole pairs would have swapped the rows.
        {"turned, then flipped horizontally",
         [](GUIWindow& w) {
             w.RotateTexture(false);
             w.FlipHorizontal();
         },
         {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}},
        // Turned the other way: A (1, 1), B (0, 1), C (1, 0), D (0, 0).
        {"turned back, then flipped vertically",
         [](GUIWindow& w) {
             w.RotateTexture(true);
             w.FlipVertical();
         },
         {{{1, 1}, {0, 1}, {1, 0}, {0, 0}}}},
        // Flipped: A (0, 0), B (0, 1), C (1, 0), D (1, 1); turned: A, B, C, D
        // take C, A, D, B; flipped vertically: v between A and B, C and D.
        {"flipped, turned and flipped",
         [](GUIWindow& w) {
             w.FlipHorizontal();
             w.RotateTexture(false);
             w.FlipVertical();
         },
         {{{1, 0}, {0, 0}, {1, 1}, {0, 1}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GUIWindow* window =
            world.gui->CreateWindow(Vector2(0, 0), Vector2(16, 8), nullptr, &DefaultShaderDescriptor, nullptr);
        c.apply(*window);
        EXPECT_EQ(TexCoords(*window), c.expected);
        world.gui->DeleteWindow(window);
    }
}

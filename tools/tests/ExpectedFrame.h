#pragma once
// A frame composed from the generator's own pictures: texels drawn one to
// one, blended source-alpha over inverse source-alpha in floating point, as
// the sample scenes draw them on the 1024 x 768 screen.

#include "SampleSceneWorld.h"

#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace SampleSceneTests {

// A picture of the generated tree, by its path below the data root.
inline TestSupport::Picture SamplePicture(const std::string& path) {
    TestSupport::Picture picture;
    const std::string file = std::string(KX_SAMPLE_DATA_ROOT) + "/" + path;
    EXPECT_TRUE(TestSupport::ReadPng(file, picture)) << file;
    return picture;
}

class ExpectedFrame {
public:
    ExpectedFrame() : rgb(size_t(SampleSceneWorld::Width) * SampleSceneWorld::Height * 3, 0.0f) {}

    // The part of `picture` from (sx, sy), w x h texels, with its lower-left
    // corner at (x, y) of the screen, its alpha multiplied by `alpha`.
    void Paint(const TestSupport::Picture& picture, int x, int y, float alpha, int sx = 0, int sy = 0, int w = -1,
               int h = -1) {
        w = w < 0 ? int(picture.width) : w;
        h = h < 0 ? int(picture.height) : h;
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column) {
                const int px = x + column, py = y + row;
                if (px < 0 || py < 0 || px >= int(SampleSceneWorld::Width) || py >= int(SampleSceneWorld::Height))
                    continue;
                const uint8_t* texel = picture.At(uint32_t(sx + column), uint32_t(sy + row));
                const float a = texel[3] / 255.0f * alpha;
                float* out = &rgb[(size_t(py) * SampleSceneWorld::Width + size_t(px)) * 3];
                for (int c = 0; c < 3; ++c) out[c] = texel[c] * a + out[c] * (1.0f - a);
            }
    }

    TestSupport::Picture ToPicture() const {
        TestSupport::Picture picture(SampleSceneWorld::Width, SampleSceneWorld::Height);
        for (uint32_t y = 0; y < picture.height; ++y)
            for (uint32_t x = 0; x < picture.width; ++x) {
                const float* c = &rgb[(size_t(y) * picture.width + x) * 3];
                picture.Set(x, y,
                            TestSupport::Rgb{int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))});
            }
        return picture;
    }

private:
    std::vector<float> rgb;
};

// What of a composed frame a close-up test compares: the pixels its frame's
// picture covers on the screen, but its title strip, a text the engine
// draws; the dimmed place around the frame is not compared.
inline TestSupport::Picture CloseUpRegion(const TestSupport::Picture& composed, const SceneTools::SceneLayer& frame,
                                          const TestSupport::Picture& framePicture,
                                          const SceneTools::SceneLayer* title) {
    const Kestrix::Vector2 at = frame.GetSprite()->GetScreenPosition();
    const Kestrix::Vector2 size = frame.GetWindow()->GetSize();
    Kestrix::Vector2 titleFrom, titleTo;
    if (title) {
        titleFrom = title->GetWindow()->GetAbsolutePosition();
        titleTo = titleFrom + title->GetWindow()->GetSize();
    }
    TestSupport::Picture expected(composed.width, composed.height);
    for (uint32_t y = 0; y < composed.height; ++y)
        for (uint32_t x = 0; x < composed.width; ++x) {
            const float px = float(x) - at.x, py = float(y) - at.y;
            if (px < 0 || py < 0 || px >= size.x || py >= size.y) continue;
            if (title && float(x) >= titleFrom.x && float(x) < titleTo.x && float(y) >= titleFrom.y &&
                float(y) < titleTo.y)
                continue;
            if (framePicture.At(uint32_t(px), uint32_t(py))[3] == 0) continue;
            expected.Set(x, y, composed.ColorAt(x, y));
        }
    return expected;
}

}  // namespace SampleSceneTests

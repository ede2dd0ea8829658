#pragma once
// The one picture comparison of the GUI's pixel tests: an expected picture
// painted from rectangles, the frame read back from the device, every pixel
// compared within a tolerance per channel (pixels marked kAnyColor aside). On a mismatch both pictures are
// saved beside the test log as <name>_expected.ppm and <name>_actual.ppm.

#include "platform/graphics/GraphicsDevice.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace GUITests {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// Marks pixels of the expected picture that are not compared.
const Rgb kAnyColor{-1, -1, -1};

class Picture {
public:
    Picture(uint32_t w, uint32_t h, Rgb fill) : width(w), height(h), pixels(size_t(w) * h, fill) {}

    // Pixels x0 .. x1 - 1 by y0 .. y1 - 1, rows counted from the bottom.
    void Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgb color) {
        for (uint32_t y = y0; y < y1 && y < height; ++y)
            for (uint32_t x = x0; x < x1 && x < width; ++x) pixels[size_t(y) * width + x] = color;
    }
    Rgb At(uint32_t x, uint32_t y) const { return pixels[size_t(y) * width + x]; }

    void Save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << width << " " << height << "\n255\n";
        for (uint32_t y = height; y-- > 0;)
            for (uint32_t x = 0; x < width; ++x) {
                const Rgb& p = At(x, y);
                // Pixels left out of the comparison show as magenta.
                if (p.r < 0)
                    out.put(char(255)).put(char(0)).put(char(255));
                else
                    out.put(char(p.r)).put(char(p.g)).put(char(p.b));
            }
    }

    uint32_t width;
    uint32_t height;
    std::vector<Rgb> pixels;
};

// The back buffer against the expected picture.
inline ::testing::AssertionResult ScreenMatches(Platform::GraphicsDevice* device, const Picture& expected,
                                                int tolerance, const std::string& name) {
    std::vector<uint8_t> rgba;
    uint32_t w = 0, h = 0;
    if (!device || !device->ReadBackBuffer(w, h, rgba)) return ::testing::AssertionFailure() << "no frame read back";
    if (w != expected.width || h != expected.height)
        return ::testing::AssertionFailure() << "frame is " << w << "x" << h;
    Picture actual(w, h, Rgb{});
    for (size_t i = 0; i < actual.pixels.size(); ++i)
        actual.pixels[i] = Rgb{rgba[i * 4], rgba[i * 4 + 1], rgba[i * 4 + 2]};
    size_t wrong = 0;
    std::string first;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            const Rgb a = actual.At(x, y);
            const Rgb e = expected.At(x, y);
            if (e.r < 0) continue;
            const bool near = std::abs(a.r - e.r) <= tolerance && std::abs(a.g - e.g) <= tolerance &&
                              std::abs(a.b - e.b) <= tolerance;
            if (near) continue;
            if (wrong++ == 0)
                first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " + std::to_string(a.r) + " " +
                        std::to_string(a.g) + " " + std::to_string(a.b) + ", expected " + std::to_string(e.r) +
                        " " + std::to_string(e.g) + " " + std::to_string(e.b);
        }
    if (wrong == 0) return ::testing::AssertionSuccess();
    expected.Save(name + "_expected.ppm");
    actual.Save(name + "_actual.ppm");
    return ::testing::AssertionFailure() << wrong << " pixels differ; first " << first;
}

}  // namespace GUITests

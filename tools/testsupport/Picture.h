#pragma once
// Pixel checks for tests that read a frame back: a picture in the devices'
// order (red, green, blue, alpha, bottom row first), a comparison with a
// per-channel tolerance and a count of allowed outliers, and on a mismatch the
// expected and the actual picture saved as PNG files for a look.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
class GraphicsDevice;
}

namespace TestSupport {

struct Rgb {
    int r, g, b;
};

// A channel of an expected colour that is not compared, for a test that
// states only some channels of a pixel.
constexpr int kAnyChannel = -1;
// A pixel of an expected picture that is not compared at all.
constexpr Rgb kAnyColor{kAnyChannel, kAnyChannel, kAnyChannel};

class Picture {
public:
    Picture() = default;
    // Every pixel starts as "any": alpha 0 marks a pixel the comparison skips,
    // so a test can expect a few probed pixels or whole regions.
    Picture(uint32_t width, uint32_t height) : width(width), height(height), rgba(size_t(width) * height * 4, 0) {}

    uint8_t* At(uint32_t x, uint32_t y) { return &rgba[(size_t(y) * width + x) * 4]; }
    const uint8_t* At(uint32_t x, uint32_t y) const { return &rgba[(size_t(y) * width + x) * 4]; }
    Rgb ColorAt(uint32_t x, uint32_t y) const {
        const uint8_t* p = At(x, y);
        return {p[0], p[1], p[2]};
    }
    // (x, y) counted from the bottom row; channels given as kAnyChannel are
    // left out of the comparison.
    void Set(uint32_t x, uint32_t y, Rgb color);
    // The channels (bit 0 red, 1 green, 2 blue) Set left out at (x, y).
    uint8_t SkippedChannels(uint32_t x, uint32_t y) const {
        return skipped.empty() ? 0 : skipped[size_t(y) * width + x];
    }
    // Columns x0 .. x1 - 1 of rows y0 .. y1 - 1.
    void Fill(uint32_t x0, uint32_t y0, uint32_t x1, uint32_t y1, Rgb color);

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
    // Per pixel, the channels left out; empty while every channel counts.
    std::vector<uint8_t> skipped;
};

// The device's back buffer; an empty picture (and a test failure) when it
// cannot be read.
Picture ReadBack(Platform::GraphicsDevice& device);

// Compares red, green and blue of every pixel `expected` does not mark as
// "any"; more than `outliers` pixels off by more than `tolerance` in a channel
// fail, and both pictures are then written to PixelFailureFolder() as
// <suite>.<test>[-label]-expected.png and -actual.png.
::testing::AssertionResult MatchesPicture(const Picture& expected, const Picture& actual, int tolerance = 0,
                                          size_t outliers = 0, const std::string& label = "");

// One pixel of `actual`, as MatchesPicture with only (x, y) expected; the
// pictures of a mismatch are labelled with the pixel.
::testing::AssertionResult MatchesPixel(const Picture& actual, uint32_t x, uint32_t y, Rgb expected,
                                        int tolerance = 0);

// Every byte of every pixel, alpha included, for two frames that must come
// out alike; on a mismatch both are written out as MatchesPicture does.
::testing::AssertionResult SamePicture(const Picture& expected, const Picture& actual, const std::string& label = "");

// $KX_TEST_TMP/pixel-failures (testtmp/pixel-failures without it).
std::string PixelFailureFolder();

// PNG files, top row first in the file as viewers expect; "any" pixels are
// written transparent.
bool WritePng(const std::string& path, const Picture& picture);
bool ReadPng(const std::string& path, Picture& picture);

}  // namespace TestSupport

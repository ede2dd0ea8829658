#pragma once
// The one place GUI pixel tests compare what the device drew: expected
// colours at chosen pixels, within a tolerance per channel. On a mismatch the
// frame read back is kept beside the test log as <test>_actual.ppm and the
// expectation as <test>_expected.ppm (only the checked pixels set).

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace GuiTests {

struct ExpectedPixel {
    uint32_t x, y;  // y counted from the bottom row
    std::array<int, 3> rgb;
};

inline void SavePpm(const std::string& name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba) {
    std::ofstream out(name, std::ios::binary);
    out << "P6\n" << width << " " << height << "\n255\n";
    for (uint32_t row = height; row-- > 0;)
        for (uint32_t x = 0; x < width; ++x)
            out.write(reinterpret_cast<const char*>(&rgba[(static_cast<size_t>(row) * width + x) * 4]), 3);
}

// `rgba`: bottom row first, four bytes a pixel. Returns whether all matched.
inline bool ExpectPixels(const std::vector<uint8_t>& rgba, uint32_t width, uint32_t height,
                         const std::vector<ExpectedPixel>& expected, int tolerance) {
    bool same = true;
    std::vector<uint8_t> picture(rgba.size(), 0);
    for (const ExpectedPixel& e : expected) {
        const uint8_t* p = &rgba[(static_cast<size_t>(e.y) * width + e.x) * 4];
        for (int k = 0; k < 3; ++k) {
            picture[(static_cast<size_t>(e.y) * width + e.x) * 4 + k] = static_cast<uint8_t>(e.rgb[k]);
            if (std::abs(int(p[k]) - e.rgb[k]) > tolerance) {
                same = false;
                ADD_FAILURE() << "pixel (" << e.x << ", " << e.y << ") channel " << k << " is " << int(p[k])
                              << ", expected " << e.rgb[k] << " +- " << tolerance;
            }
        }
    }
    if (!same) {
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        SavePpm(test + "_actual.ppm", width, height, rgba);
        SavePpm(test + "_expected.ppm", width, height, picture);
    }
    return same;
}

}  // namespace GuiTests

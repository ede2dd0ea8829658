#include "engine/graphics/PixelRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <utility>
#include <vector>

using namespace Kestrix;

namespace {

// Each pixel as the device wants it, one at a time.
std::vector<uint8_t> ExpandedByPixel(const std::vector<uint8_t>& in, uint32_t count) {
    std::vector<uint8_t> out;
    for (uint32_t x = 0; x < count; ++x) out.insert(out.end(), {in[x * 3 + 2], in[x * 3 + 1], in[x * 3], 255});
    return out;
}

}  // namespace

// Every width from none to past several vector steps, and a texture's, from
// rows that end exactly at the end of their storage (a read past it is a
// fault under the address sanitizer); nothing beyond the row is written.
TEST(PixelRows, EveryPathExpandsOpaquePixelsAsThePixelByPixelFormDoes) {
    std::mt19937 random(7);
    std::vector<uint32_t> widths;
    for (uint32_t width = 0; width <= 21; ++width) widths.push_back(width);
    widths.insert(widths.end(), {31, 33, 1023, 1024});
    using Path = bool (*)(uint8_t*, const uint8_t*, uint32_t);
    std::vector<std::pair<const char*, Path>> paths = {
        {"portable",
         [](uint8_t* out, const uint8_t* in, uint32_t n) {
             ExpandOpaqueRowPortable(out, in, n);
             return true;
         }},
        {"chosen",
         [](uint8_t* out, const uint8_t* in, uint32_t n) {
             ExpandOpaqueRow(out, in, n);
             return true;
         }},
#if defined(__x86_64__)
        {"ssse3", ExpandOpaqueRowSsse3},
#endif
    };
    for (const auto& [name, path] : paths) {
        for (uint32_t width : widths) {
            std::vector<uint8_t> in(size_t(width) * 3);
            for (uint8_t& byte : in) byte = uint8_t(random());
            std::vector<uint8_t> out(size_t(width) * 4 + 4, 0xAB);
            // The input copied into storage of exactly its size.
            const std::unique_ptr<uint8_t[]> exact(new uint8_t[in.size() + (in.empty() ? 1 : 0)]);
            std::copy(in.begin(), in.end(), exact.get());
            if (!path(out.data(), exact.get(), width)) continue;  // no SSSE3 here
            const std::vector<uint8_t> expected = ExpandedByPixel(in, width);
            EXPECT_TRUE(std::equal(expected.begin(), expected.end(), out.begin())) << name << ", width " << width;
            EXPECT_EQ(std::vector<uint8_t>(out.end() - 4, out.end()), std::vector<uint8_t>(4, 0xAB))
                << name << ", width " << width;
        }
    }
}

TEST(PixelRows, RedAndBlueExchangeAndAlphaStays) {
    const std::vector<uint8_t> in = {1, 2, 3, 4, 10, 20, 30, 40, 0xFF, 0, 0x80, 0};
    std::vector<uint8_t> out(in.size());
    SwapRedBlueRow(out.data(), in.data(), 3);
    EXPECT_EQ(out, (std::vector<uint8_t>{3, 2, 1, 4, 30, 20, 10, 40, 0x80, 0, 0xFF, 0}));
}

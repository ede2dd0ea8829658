// The recording device's texture memory: kept texels read back as written;
// without them, uploads share one scratch array that no two locks hold at
// once and that cannot be written once unlocked.

#include "platform/graphics/RecordingGraphicsDevice.h"
#include "platform/system/AddressPoison.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

using namespace Platform;

namespace {

// Fills level 0 of each texture with its own byte, all locked at once when
// `together`, one after another otherwise; returns the arrays handed out.
std::vector<uint8_t*> Fill(const std::vector<std::unique_ptr<GraphicsTexture>>& textures, bool together)
{
    std::vector<uint8_t*> arrays;
    for (size_t i = 0; i < textures.size(); ++i) {
        auto* bytes = static_cast<uint8_t*>(textures[i]->LockLevel(0, nullptr));
        EXPECT_NE(bytes, nullptr);
        if (bytes == nullptr) return arrays;
        std::memset(bytes, int(0x40 + i), textures[i]->LevelByteSize(0));
        arrays.push_back(bytes);
        if (!together) {
            EXPECT_TRUE(textures[i]->UnlockLevel(0));
        }
    }
    if (together) {
        for (auto& texture : textures) EXPECT_TRUE(texture->UnlockLevel(0));
    }
    return arrays;
}

}  // namespace

TEST(RecordingGraphicsDevice, TexturesKeepTheirTexelsOrShareOneScratchArray)
{
    // Large then small then large, as pictures come.
    const uint32_t sides[] = {512, 64, 256};
    struct Case {
        const char* what;
        bool keep, together;
        bool shared;  // every level written into the same array
    } cases[] = {
        {"kept", true, false, false},
        {"kept, locked together", true, true, false},
        {"not kept", false, false, true},
        {"not kept, locked together", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingGraphicsDevice device;
        device.KeepTexels(c.keep);
        std::vector<std::unique_ptr<GraphicsTexture>> textures;
        for (uint32_t side : sides) textures.push_back(device.CreateTexture(side, side, 1, GraphicsFormat::A8R8G8B8));
        const std::vector<uint8_t*> arrays = Fill(textures, c.together);
        ASSERT_EQ(arrays.size(), textures.size());
        EXPECT_EQ(arrays[0] == arrays[1] && arrays[1] == arrays[2], c.shared);
        if (c.shared) continue;
        // Each array kept holds its own texture's bytes, and a kept level is
        // the same array when locked again.
        for (size_t i = 0; i < textures.size(); ++i) {
            const size_t size = textures[i]->LevelByteSize(0);
            if (!c.keep && i == 0) continue;  // the one lent the scratch array
            EXPECT_EQ(textures[i]->LockLevel(0, nullptr), arrays[i]);
            const std::vector<uint8_t> expected(size, uint8_t(0x40 + i));
            EXPECT_EQ(std::memcmp(arrays[i], expected.data(), size), 0) << i;
            textures[i]->UnlockLevel(0);
        }
    }
}

#if defined(__SANITIZE_ADDRESS__)
TEST(RecordingGraphicsDevice, TheScratchArrayCannotBeWrittenOnceUnlocked)
{
    RecordingGraphicsDevice device;
    device.KeepTexels(false);
    auto large = device.CreateTexture(512, 512, 1, GraphicsFormat::A8R8G8B8);
    auto small = device.CreateTexture(16, 16, 1, GraphicsFormat::A8R8G8B8);
    auto* bytes = static_cast<uint8_t*>(large->LockLevel(0, nullptr));
    ASSERT_NE(bytes, nullptr);
    EXPECT_FALSE(__asan_address_is_poisoned(bytes + large->LevelByteSize(0) - 1));
    large->UnlockLevel(0);
    EXPECT_TRUE(__asan_address_is_poisoned(bytes));

    // Lent to a smaller level: its bytes are usable, the rest is not.
    ASSERT_EQ(small->LockLevel(0, nullptr), bytes);
    EXPECT_FALSE(__asan_address_is_poisoned(bytes + small->LevelByteSize(0) - 1));
    EXPECT_TRUE(__asan_address_is_poisoned(bytes + small->LevelByteSize(0)));
    small->UnlockLevel(0);
}
#endif

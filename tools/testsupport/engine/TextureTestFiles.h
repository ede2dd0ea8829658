/*
 * Builds DDS and PVR files in memory as byte strings, a header followed by the caller's payload
 * unchanged, and keeps a temporary folder to write them to. The header structs' defaults describe
 * a small picture, so a test sets only the fields it is about. While a folder object lives, its
 * file manager and log are the global ones, and its log queries search the messages kept there.
 */
#pragma once
// Small writers of texture files for tests, and a data folder with the file
// manager and the log in place.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TextureTests {

using Bytes = TestSupport::ByteWriter;

// A data folder as the file manager's root, with a log that keeps the
// messages of the test.
class DataFolder {
public:
    DataFolder()
        : files_(Kestrix::FromUtf8(dir_.Path()), false), log_(L"test", L"test", false, false, L""),
          filesGlobal_(&files_), logGlobal_(&log_) {}
    // `name` uses "/" between folders.
    void Write(const std::string& name, const std::string& bytes) const { dir_.Write(name, bytes); }
    const std::string& Path() const { return dir_.Path(); }
    bool Logged(int32_t kind, const std::wstring& text) const {
        for (const auto& message : log_.GetHistory())
            if (message->kind == kind && message->text.find(text) != std::wstring::npos) return true;
        return false;
    }
    size_t Count(int32_t kind) const {
        size_t n = 0;
        for (const auto& message : log_.GetHistory()) n += message->kind == kind ? 1 : 0;
        return n;
    }
    void ClearLog() { log_.ClearHistory(); }

private:
    // The order matters: the file manager takes its root from the folder, and the scopes take
    // pointers to both managers. Destruction runs backwards, so the scopes end before the managers
    // they point to.
    TestSupport::TempDir dir_;
    Kestrix::FileManager files_;
    Kestrix::MessageManager log_;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesGlobal_;
    TestSupport::ScopedGlobal<Kestrix::MessageManager> logGlobal_;
};

// Puts the first character in the lowest byte, so "DXT1" gives 0x31545844. The code needs at least
// four characters.
inline uint32_t FourCC(const char* code) {
    return uint32_t(uint8_t(code[0])) | (uint32_t(uint8_t(code[1])) << 8) | (uint32_t(uint8_t(code[2])) << 16) |
           (uint32_t(uint8_t(code[3])) << 24);
}

struct DdsHeader {
    uint32_t flags = 0x1 | 0x2 | 0x4 | 0x1000;
    uint32_t width = 4, height = 4, mipMapCount = 0;
    uint32_t pixelFlags = 0x4;
    uint32_t fourCC = FourCC("DXT1");
    uint32_t rgbBits = 0, red = 0, green = 0, blue = 0, alpha = 0;
};

// Height goes before width. The 124 counts the bytes after the magic: 28 up to the mip count, 44
// reserved, 32 of pixel format and 20 of caps.
inline std::string DdsFile(const DdsHeader& h, const std::string& payload) {
    Bytes b;
    b.Raw("DDS ").U32(124).U32(h.flags).U32(h.height).U32(h.width).U32(0).U32(0).U32(h.mipMapCount);
    for (int i = 0; i < 11; ++i) b.U32(0);
    b.U32(32).U32(h.pixelFlags).U32(h.fourCC).U32(h.rgbBits).U32(h.red).U32(h.green).U32(h.blue).U32(h.alpha);
    b.U32(0x1000).U32(0).U32(0).U32(0).U32(0);
    return b.data + payload;
}

struct PvrHeader {
    uint32_t width = 8, height = 8, mipMapCount = 0, flags = 0x12, bitsPerPixel = 32;
};

// Thirteen four-byte fields make the 52 bytes stated first; the data size is taken from the levels
// given.
inline std::string PvrFile(const PvrHeader& h, const std::string& levels) {
    Bytes b;
    b.U32(52).U32(h.height).U32(h.width).U32(h.mipMapCount).U32(h.flags).U32(uint32_t(levels.size()))
        .U32(h.bitsPerPixel).U32(0).U32(0).U32(0).U32(0).Raw("PVR!").U32(1);
    return b.data + levels;
}

}  // namespace TextureTests

#pragma once
// The texture-name table "data\textures.tsf": for each texture name its file
// suffix, alpha-companion suffix, size and format, so that textures can be
// sized without opening their files. Names missing from it are probed on disk.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

struct TextureInfoEntry {
    const char* name = nullptr;
    const char* suffix = nullptr;
    const char* alphaSuffix = nullptr;
    // 17 bytes: width, height, bits per pixel, format code, flag.
    const uint8_t* info = nullptr;

    uint32_t GetWidth() const;
    uint32_t GetHeight() const;
    uint32_t GetBitsPerPixel() const;
    uint32_t GetFormat() const;
    bool GetFlag() const;
};

class TextureInfoBox : public GlobalPointerHolder<TextureInfoBox> {
public:
    static constexpr uint32_t Version = 100;
    static constexpr uint32_t InfoBytes = 17;

    // Reads the table; never throws (a bad table is logged and left empty).
    TextureInfoBox();
    virtual ~TextureInfoBox();
    TextureInfoBox(const TextureInfoBox&) = delete;
    TextureInfoBox& operator=(const TextureInfoBox&) = delete;

    // The entry of the name or null; fills the file names (either may be null).
    const TextureInfoEntry* Find(const std::string& name, std::string* fileName, std::string* alphaFileName) const;

    // The file names of a name outside the table, found on disk.
    static void Probe(const std::string& name, std::string* fileName, std::string* alphaFileName);

    size_t GetEntryCount() const { return entries.size(); }

private:
    void Read();
    // Walks the block; raises FileError when an entry runs past its end.
    void ParseEntries(uint32_t count, const std::wstring& file);

    std::vector<uint8_t> block;
    size_t parsePosition = 0;
    std::vector<std::unique_ptr<TextureInfoEntry>> entries;
};

}  // namespace Kestrix

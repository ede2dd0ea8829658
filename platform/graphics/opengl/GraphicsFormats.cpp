/*
 * Works out the bytes, row pitch and mip levels of a texture from format and size alone, so
 * staging memory, row steps and upload sizes agree. A texture's level queries shrink its size for
 * the level and hand it to the free functions.
 */
#include "platform/graphics/GraphicsDevice.h"

namespace Platform {

bool IsCompressedFormat(GraphicsFormat format) {
    return format >= GraphicsFormat::DXT1 && format <= GraphicsFormat::DXT5;
}

uint32_t FormatPitch(GraphicsFormat format, uint32_t width) {
    switch (format) {
    case GraphicsFormat::R8G8B8: return width * 3;
    case GraphicsFormat::X8R8G8B8:
    case GraphicsFormat::A8R8G8B8: return width * 4;
    case GraphicsFormat::A4R4G4B4:
    case GraphicsFormat::R5G6B5: return width * 2;
    // Compressed widths round up to whole 4-pixel blocks: 5 pixels make (5 + 3) / 4 = 2 blocks, 16
    // bytes in DXT1.
    case GraphicsFormat::DXT1: return ((width + 3) / 4) * 8;
    default: return ((width + 3) / 4) * 16;
    }
}

size_t FormatLevelSize(GraphicsFormat format, uint32_t width, uint32_t height) {
    size_t rows = IsCompressedFormat(format) ? (height + 3) / 4 : height;
    return rows * FormatPitch(format, width);
}

uint32_t FullChainLevels(uint32_t width, uint32_t height) {
    uint32_t side = width > height ? width : height;
    uint32_t levels = 1;
    while (side > 1) {
        side >>= 1;
        ++levels;
    }
    return levels;
}

uint32_t GraphicsTexture::LevelWidth(uint32_t level) const {
    // Shifting 32 bits by 32 or more is undefined, hence the guard; a size that reaches 0 counts
    // as 1.
    uint32_t w = level < 32 ? Width() >> level : 0;
    return w ? w : 1;
}

uint32_t GraphicsTexture::LevelHeight(uint32_t level) const {
    uint32_t h = level < 32 ? Height() >> level : 0;
    return h ? h : 1;
}

size_t GraphicsTexture::LevelByteSize(uint32_t level) const {
    return FormatLevelSize(Format(), LevelWidth(level), LevelHeight(level));
}

uint32_t GraphicsTexture::LevelPitch(uint32_t level) const {
    return FormatPitch(Format(), LevelWidth(level));
}

}  // namespace Platform

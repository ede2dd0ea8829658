#pragma once
// The pixel source of one texture: resolves the file names, reads size and
// format cheaply, loads DDS, PVR or image pixels (with an alpha companion),
// pads them to powers of two, keeps them within the device limits and builds
// mip levels.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

struct EngineVariables;
class Image;

class TextureImage {
public:
    // By texture name.
    TextureImage(const std::string& name, bool wantsMipMaps, bool mipDisplay);
    // From images; takes both (the alpha image may be null).
    TextureImage(Image* image, Image* alphaImage, bool wantsMipMaps, bool mipDisplay);
    virtual ~TextureImage();
    TextureImage(const TextureImage&) = delete;
    TextureImage& operator=(const TextureImage&) = delete;

    // Size and format without keeping pixels.
    void ReadInfo();
    // The pixels and levels, right before the device texture is made.
    void Load();
    void BuildMipMaps();
    // Frees the pixel copies once the device texture holds them.
    void ReleasePixels();

    // Level 0 is the main image, then the mip levels.
    uint32_t GetLevelCount() const { return image ? uint32_t(1 + levels.size()) : 0; }
    const Image* GetLevel(uint32_t level) const;

    static void DownsampleImage(Image& target, const Image& source, const Image* alphaImage);

    EngineVariables* configuration = nullptr;
    std::string name;
    std::string fileName;
    std::string alphaFileName;
    bool fromFile = false;
    std::unique_ptr<Image> image;
    std::unique_ptr<Image> alphaImage;
    bool tableFlag = false;
    bool mipMapFlag = false;
    bool mipDisplayFlag = false;
    std::vector<std::unique_ptr<Image>> levels;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bitsPerPixel = 0;
    uint32_t format = 0;

private:
    bool LoadCompressed(const std::string& extension);
    void SetShapeFromImage();
};

}  // namespace Kestrix

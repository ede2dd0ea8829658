#pragma once
// A texture shared by name through the texture manager: its pixel source and
// the device texture made from it, which on-demand textures create at first
// use and give back after an idle frame.

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {

class Image;
class TextureImage;

class Texture2D {
public:
    // From an image and an optional alpha image; takes both.
    Texture2D(const std::string& name, Image* image, Image* alphaImage, bool mipMaps, bool onDemand,
              bool mipDisplay);
    // By texture name. An on-demand texture without `noInfo` reads its size
    // from the file header at once.
    Texture2D(const std::string& name, bool mipMaps, bool noInfo, bool onDemand, bool mipDisplay);
    virtual ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    virtual void ReleaseDeviceTexture();
    // Copies every level of the pixel source into the device texture.
    virtual void Upload();

    // Creates and fills the device texture when there is none and the render
    // system is usable.
    void CreateDeviceTexture();
    virtual bool HasDeviceTexture() const { return false; }

    const std::string& GetName() const { return name; }
    TextureImage* GetImage() const { return image.get(); }

    std::string name;
    std::unique_ptr<TextureImage> image;
    bool onDemand = false;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t byteSize = 0;
    uint32_t refCount = 1;
    uint32_t framesUnused = 0;
    // Every texel of the device texture, at every level, has alpha 255: a
    // draw of it at full alpha hides what lies under it. Set by Upload.
    bool opaque = false;

protected:
    // Clears the render system's stages that still hold this texture.
    void UnbindFromStages();

    // Device hooks: make the device texture of the given size, level count
    // (0 a full chain) and texture-format code; lock and unlock one level.
    virtual bool CreateDeviceObject(uint32_t levels, uint32_t format, uint32_t bitsPerPixel);
    virtual uint8_t* LockLevel(uint32_t level, uint32_t* pitch);
    virtual void UnlockLevel(uint32_t level);
};

}  // namespace Kestrix

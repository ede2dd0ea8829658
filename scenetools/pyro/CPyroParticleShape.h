#pragma once
// A particle shape: an animation of pictures that layers draw. Frames are
// embedded picture files, read through the device into RGBA rows
// (top-down) once the file knows the shape is used.

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {

class IPyroFileSystem;
class PyroArchive;

struct CPyroShapeFrame {
    std::vector<uint8_t> picture;  // the embedded file as stored
    // Quad scales along x and y (1.0 for frames from outside the file).
    float scale[2] = {1.0f, 1.0f};

    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> pixels;   // RGBA, rows top-down, after decoding
    ITexture* texture = nullptr;
};

class CPyroParticleShape {
public:
    static constexpr uint32_t kFramesOutsideFile = 1;
    // Larger pictures are refused before their pixels are decoded.
    static constexpr uint32_t kMaxPictureSide = 32768;
    // A picture file beside the effect is read whole; larger ones are refused.
    static constexpr uint32_t kMaxOutsidePictureBytes = 16u * 1024u * 1024u;

    CPyroParticleShape() = default;
    ~CPyroParticleShape();
    CPyroParticleShape(const CPyroParticleShape&) = delete;
    CPyroParticleShape& operator=(const CPyroParticleShape&) = delete;

    void Deserialize(PyroArchive& archive, int32_t version);
    void Serialize(PyroArchive& archive, int32_t version) const;

    bool HasFramesOutsideFile() const { return (flags & kFramesOutsideFile) != 0; }
    // The one frame of a shape whose frames lie outside the file: the
    // picture file its source names in the effect's folder (`folder` ends in
    // a separator or is empty). The source must be a plain file name. Throws
    // CPyroException naming the picture's path when it is missing or
    // unreadable.
    void LoadOutsideFrames(IPyroFileSystem& files, const std::string& folder);
    // Keeps the name and id; the pictures go.
    void DropFrames();
    // Reads the pictures through the device. Throws CPyroException naming
    // the shape when the device cannot read a picture, when it is too large,
    // or when its pixels would take more than the `budget` bytes left to the
    // file (which it lowers).
    void DecodeFrames(IDevice& device, uint64_t& budget);
    void CreateTextures(IDevice& device);
    void DestroyTextures();
    bool HasTextures() const;

    uint32_t frameCount = 0;
    std::string name;
    uint32_t id = 0;
    uint32_t flags = 0;        // stored from version 0x28000
    std::string sourceName;    // with kFramesOutsideFile
    std::vector<CPyroShapeFrame> frames;
    uint32_t values[2] = {};
    bool options[2] = {};
    bool lastOption = false;   // stored from version 0x25000
};

}  // namespace PyroParticles

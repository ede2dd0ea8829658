#include "scenetools/pyro/CPyroParticleShape.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/PyroArchive.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/graphics/images/Image.h"
#include "engine/graphics/images/ImageReaderBMP.h"
#include "engine/graphics/images/ImageReaderJP2.h"
#include "engine/graphics/images/ImageReaderJPEG.h"
#include "engine/graphics/images/ImageReaderPNG.h"
#include "engine/graphics/images/ImageReaderTGA.h"

#include <cstring>

namespace PyroParticles {

namespace {

constexpr uint32_t kMinFrameBytes = 4 + 2 * 4;

bool StartsWith(const std::vector<uint8_t>& data, const char* magic, size_t length)
{
    return data.size() >= length && std::memcmp(data.data(), magic, length) == 0;
}

// Picks the engine reader by the picture's first bytes; TGA has no mark
// and takes the rest.
bool ReadPicture(const std::string& label, const std::vector<uint8_t>& data, Kestrix::Image& image,
                 bool withPixels)
{
    const uint32_t size = static_cast<uint32_t>(data.size());
    if (StartsWith(data, "\x89PNG", 4)) {
        Kestrix::FileBinary file(label, size, size, data.data());
        return Kestrix::ReadPNG(label, file, image, withPixels);
    }
    if (StartsWith(data, "\xFF\xD8", 2)) {
        Kestrix::FileBinary file(label, size, size, data.data());
        return Kestrix::ReadJPEG(label, file, image, withPixels);
    }
    if (StartsWith(data, "BM", 2)) return Kestrix::ReadBMP(label, data.data(), size, image, withPixels);
    if (Kestrix::IsJP2(data.data(), size)) return Kestrix::ReadJP2(label, data.data(), size, image, withPixels);
    return Kestrix::ReadTGA(label, data.data(), size, image, withPixels);
}

// RGBA rows top-down from the engine's bottom-up image.
void TakePixels(Kestrix::Image& image, CPyroShapeFrame& frame)
{
    image.ConvertBitsPerPixel(32);
    if (image.layout == Kestrix::LayoutBGRA) image.SwapRedBlue();
    frame.width = image.width;
    frame.height = image.height;
    const size_t rowBytes = static_cast<size_t>(image.width) * 4;
    frame.pixels.resize(rowBytes * image.height);
    for (uint32_t row = 0; row < image.height; ++row)
        std::memcpy(frame.pixels.data() + rowBytes * row, image.GetRow(image.height - 1 - row), rowBytes);
}

}  // namespace

CPyroParticleShape::~CPyroParticleShape()
{
    DestroyTextures();
}

void CPyroParticleShape::Deserialize(PyroArchive& archive, int32_t version)
{
    const bool newLayout = version >= 0x28000;
    if (!newLayout) frameCount = archive.ReadCount(kMinFrameBytes, "shape frame");
    archive.ReadString(name);
    id = archive.ReadU32();
    bool framesInFile = true;
    if (newLayout) {
        flags = archive.ReadU32();
        if (HasFramesOutsideFile()) {
            // No source resolves outside frames here: the shape has none.
            archive.ReadString(sourceName);
            frameCount = 0;
            framesInFile = false;
        } else {
            frameCount = archive.ReadCount(kMinFrameBytes, "shape frame");
        }
    }
    frames.clear();
    if (framesInFile) {
        frames.resize(frameCount);
        for (CPyroShapeFrame& frame : frames) {
            const uint32_t size = archive.ReadCount(1, "picture byte");
            frame.picture.resize(size);
            if (size > 0) archive.ReadBytes(frame.picture.data(), size);
            frame.scale[0] = archive.ReadF32();
            frame.scale[1] = archive.ReadF32();
        }
    }
    values[0] = archive.ReadU32();
    values[1] = archive.ReadU32();
    options[0] = archive.ReadBool8();
    options[1] = archive.ReadBool8();
    if (version >= 0x25000) lastOption = archive.ReadBool8();
}

void CPyroParticleShape::Serialize(PyroArchive& archive, int32_t version) const
{
    const bool newLayout = version >= 0x28000;
    const bool framesInFile = !newLayout || !HasFramesOutsideFile();
    const uint32_t count = framesInFile ? static_cast<uint32_t>(frames.size()) : 0;
    if (!newLayout) archive.WriteCount(count);
    archive.WriteString(name);
    archive.WriteU32(id);
    if (newLayout) {
        archive.WriteU32(flags);
        if (HasFramesOutsideFile())
            archive.WriteString(sourceName);
        else
            archive.WriteCount(count);
    }
    if (framesInFile) {
        for (const CPyroShapeFrame& frame : frames) {
            archive.WriteCount(frame.picture.size());
            if (!frame.picture.empty())
                archive.WriteBytes(frame.picture.data(), static_cast<uint32_t>(frame.picture.size()));
            archive.WriteF32(frame.scale[0]);
            archive.WriteF32(frame.scale[1]);
        }
    }
    archive.WriteU32(values[0]);
    archive.WriteU32(values[1]);
    archive.WriteBool8(options[0]);
    archive.WriteBool8(options[1]);
    if (version >= 0x25000) archive.WriteBool8(lastOption);
}

void CPyroParticleShape::DropFrames()
{
    DestroyTextures();
    frames.clear();
    frames.shrink_to_fit();
}

void CPyroParticleShape::DecodeFrames(uint64_t& budget)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        CPyroShapeFrame& frame = frames[i];
        const std::string label = "shape '" + name + "' frame " + std::to_string(i);
        if (frame.picture.empty()) throw CPyroException("Invalid or corrupted .pyro file: " + label + " is empty");
        Kestrix::Image image;
        try {
            if (!ReadPicture(label, frame.picture, image, false))
                throw CPyroException("Invalid or corrupted .pyro file: " + label + " is not a readable picture");
            if (image.width == 0 || image.height == 0 || image.width > kMaxPictureSide ||
                image.height > kMaxPictureSide || !Kestrix::Image::IsSaneSize(image.width, image.height, 32))
                throw CPyroException("Invalid or corrupted .pyro file: " + label + " is " +
                                     std::to_string(image.width) + " x " + std::to_string(image.height));
            const uint64_t pixelBytes = static_cast<uint64_t>(image.width) * image.height * 4;
            if (pixelBytes > budget)
                throw CPyroException("Invalid or corrupted .pyro file: " + label +
                                     " passes the file's budget of decoded pictures");
            budget -= pixelBytes;
            image.Clear();
            if (!ReadPicture(label, frame.picture, image, true) || image.pixels == nullptr)
                throw CPyroException("Invalid or corrupted .pyro file: " + label + " is not a readable picture");
        } catch (const Kestrix::Error& e) {
            throw CPyroException("Invalid or corrupted .pyro file: " + label + ": " + e.what());
        }
        TakePixels(image, frame);
    }
}

void CPyroParticleShape::CreateTextures(IDevice& device)
{
    for (CPyroShapeFrame& frame : frames) {
        if (frame.texture != nullptr || frame.pixels.empty()) continue;
        CBitmap* bitmap = nullptr;
        if (device.CreateBitmap(&bitmap, frame.pixels.data(), frame.width, frame.height, kPyroBitmapRGBA) != 0 ||
            bitmap == nullptr)
            continue;
        ITexture* texture = nullptr;
        if (device.CreateTexture(&texture, *bitmap) == 0) frame.texture = texture;
        delete bitmap;
    }
}

void CPyroParticleShape::DestroyTextures()
{
    for (CPyroShapeFrame& frame : frames) {
        delete frame.texture;
        frame.texture = nullptr;
    }
}

bool CPyroParticleShape::HasTextures() const
{
    for (const CPyroShapeFrame& frame : frames)
        if (frame.texture != nullptr) return true;
    return false;
}

}  // namespace PyroParticles

/*
 * Holds a shape's pictures through their stages: stored bytes, decoded RGBA pixels, then device
 * textures. Deserialize fills the stored bytes, or LoadOutsideFrames does so for a shape whose
 * picture lies beside the effect; DecodeFrames must then run before CreateTextures, which skips
 * frames without pixels. The stored bytes stay after decoding, so Serialize can write them again.
 * The shape owns its textures through raw pointers, so they must be destroyed before their frames
 * go.
 */
#include "scenetools/pyro/CPyroParticleShape.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/IPyroFileIO.h"
#include "scenetools/pyro/PyroArchive.h"

#include <memory>

namespace PyroParticles {

namespace {

// The least a frame can take is 12 bytes: a 4-byte picture size and two 4-byte scales, with no
// picture bytes.
constexpr uint32_t kMinFrameBytes = 4 + 2 * 4;

// A name that stays in the folder it is looked up in.
bool IsPlainFileName(const std::string& name)
{
    // "smoke.png" passes, while "../smoke.png" fails on its slash and "c:smoke.png" on its colon.
    // A zero character is refused too, since C file functions would end the path there.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\:") == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace

CPyroParticleShape::~CPyroParticleShape()
{
    DestroyTextures();
}

// The frame count moves with the version. Below 0x28000 it comes first, then the name and id; from
// 0x28000 the name, id and flags come first, and the flags decide whether a source name or a count
// follows.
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
            // The frames come from beside the file, when the load knows
            // where that is (LoadOutsideFrames).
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
            // An empty picture is accepted here and refused later by DecodeFrames.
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
    // The old layout has no flags or source name, so a frame loaded from outside is written into
    // the file as an embedded one. The new layout writes its source name instead and leaves the
    // picture out.
    const bool framesInFile = !newLayout || !HasFramesOutsideFile();
    // Counts the frames actually held, not frameCount, which DropFrames leaves as it was.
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

// Builds the frame aside and replaces the old ones at the end, so a throw leaves the shape's
// frames as they were. The new frame keeps the default scales of 1.0.
void CPyroParticleShape::LoadOutsideFrames(IPyroFileSystem& files, const std::string& folder)
{
    const std::string refusal = "Invalid or corrupted .pyro file: shape '" + name + "'";
    if (!IsPlainFileName(sourceName))
        throw CPyroException(refusal + " takes its frames from '" + sourceName +
                             "', which is not a file name beside the effect");
    const std::string path = folder + sourceName;
    std::unique_ptr<IPyroFileIO> io = files.Exists(path) ? files.OpenRead(path) : nullptr;
    if (!io) throw CPyroException(refusal + ": its frame picture '" + path + "' is missing");
    // The size is found by seeking to the end and asking for the position; the later seek back to
    // the start is needed before reading.
    if (io->Seek(0, PyroSeekEnd) != 0) throw CPyroException(refusal + ": its frame picture '" + path + "' is unreadable");
    const uint32_t size = io->Tell();
    // Exactly 16 MiB, 16,777,216 bytes, is still accepted. The check comes before the buffer is
    // sized.
    if (size == 0 || size > kMaxOutsidePictureBytes || io->Seek(0, PyroSeekBegin) != 0)
        throw CPyroException(refusal + ": its frame picture '" + path + "' is empty, unreadable or too large");
    CPyroShapeFrame frame;
    frame.picture.resize(size);
    if (io->Read(frame.picture.data(), size) != size)
        throw CPyroException(refusal + ": its frame picture '" + path + "' is unreadable");
    frames.clear();
    frames.push_back(std::move(frame));
    frameCount = 1;
}

void CPyroParticleShape::DropFrames()
{
    // Must come before the clear, which would lose the raw texture pointers without deleting them.
    DestroyTextures();
    frames.clear();
    // Clearing keeps the vector's capacity; this asks for that memory back.
    frames.shrink_to_fit();
}

// Asks the device twice for each frame: first for the size alone, then, once the limits and budget
// allow it, for the pixels. The budget is shared through the reference, so frames already decoded
// leave less for later ones, and a throw does not give back what was taken.
void CPyroParticleShape::DecodeFrames(IDevice& device, uint64_t& budget)
{
    for (size_t i = 0; i < frames.size(); ++i) {
        CPyroShapeFrame& frame = frames[i];
        std::string label = "shape '" + name + "' frame " + std::to_string(i);
        if (HasFramesOutsideFile()) label += " ('" + sourceName + "')";
        const std::string refusal = "Invalid or corrupted .pyro file: " + label;
        if (frame.picture.empty()) throw CPyroException(refusal + " is empty");
        auto read = [&](bool withPixels, CPyroPicture& picture) {
            std::string error;
            if (device.ReadPicture(label, frame.picture, withPixels, picture, error) != 0)
                throw CPyroException(refusal + (error.empty() ? " is not a readable picture" : ": " + error));
        };
        CPyroPicture size;
        read(false, size);
        if (size.width == 0 || size.height == 0 || size.width > kMaxPictureSide || size.height > kMaxPictureSide)
            throw CPyroException(refusal + " is " + std::to_string(size.width) + " x " + std::to_string(size.height));
        // Needs 64 bits: the largest allowed picture, 32768 x 32768 x 4, is 4,294,967,296 bytes,
        // which would wrap to 0 in 32. A 1024 x 512 picture takes 2,097,152.
        const uint64_t pixelBytes = static_cast<uint64_t>(size.width) * size.height * 4;
        if (pixelBytes > budget) throw CPyroException(refusal + " passes the file's budget of decoded pictures");
        budget -= pixelBytes;
        CPyroPicture picture;
        read(true, picture);
        // The pixels must be the picture whose size was checked.
        if (picture.width != size.width || picture.height != size.height || picture.pixels.size() != pixelBytes)
            throw CPyroException(refusal + " is not a readable picture");
        frame.width = picture.width;
        frame.height = picture.height;
        frame.pixels = std::move(picture.pixels);
    }
}

void CPyroParticleShape::CreateTextures(IDevice& device)
{
    for (CPyroShapeFrame& frame : frames) {
        // Makes repeated calls harmless to existing textures: only frames still lacking one are
        // tried.
        if (frame.texture != nullptr || frame.pixels.empty()) continue;
        CBitmap* bitmap = nullptr;
        // A device failure does not throw; the frame just keeps a null texture, and a later call
        // tries it again.
        if (device.CreateBitmap(&bitmap, frame.pixels.data(), frame.width, frame.height, kPyroBitmapRGBA) != 0 ||
            bitmap == nullptr)
            continue;
        ITexture* texture = nullptr;
        if (device.CreateTexture(&texture, *bitmap) == 0) frame.texture = texture;
        // The bitmap is just a step towards the texture and is deleted whether or not the texture
        // was made.
        delete bitmap;
    }
}

void CPyroParticleShape::DestroyTextures()
{
    for (CPyroShapeFrame& frame : frames) {
        delete frame.texture;
        // Nulling the pointer prevents a second delete and lets CreateTextures build the texture
        // again from the kept pixels.
        frame.texture = nullptr;
    }
}

// One texture is enough for true, so single frames may still have none and need their own null
// check.
bool CPyroParticleShape::HasTextures() const
{
    for (const CPyroShapeFrame& frame : frames)
        if (frame.texture != nullptr) return true;
    return false;
}

}  // namespace PyroParticles

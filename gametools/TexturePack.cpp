/*
 * Loads a binary pack of named layers, each a list of frames with texture rectangles, offsets and
 * optional hit masks, or wraps a single material as a pack of one frame. Loading runs from header
 * to layers to frames through a reader that knows the file version and checks counts against the
 * bytes left. A failure anywhere throws, and the constructor then undoes what was built. Lookups
 * of an unknown layer are logged and answered with a fallback.
 */
#include "gametools/TexturePack.h"

#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "gametools/FileFormat.h"

#include <cstring>

namespace GameTools {

using Kestrix::FileBinary;
using Kestrix::FileError;

namespace {

// The first versions that store these fields; older files leave them out, and the reader must skip
// them to stay aligned.
constexpr int32_t kRatesAndMasks = 102;
constexpr int32_t kRotatedFrames = 103;

// Reads the pack's little-endian fields and refuses any count that the bytes
// left in the file cannot hold, before it is used to allocate.
class PackReader {
public:
    PackReader(FileBinary& file, int32_t version) : file_(file), version_(version) {}

    uint8_t U8() { return Kestrix::ReadU8(file_); }
    uint32_t U32() { return Kestrix::ReadU32(file_); }
    int32_t I32() { return Kestrix::ReadI32(file_); }
    float F32() { return Kestrix::ReadF32(file_); }

    // `count` items of at least `size` bytes each must still be in the file.
    void Need(uint64_t count, uint64_t size) const {
        // Callers pass 32-bit counts and small record sizes, so the product in the message cannot
        // overflow 64 bits.
        if (!Kestrix::CountFits(file_, count, size))
            throw FileError(L"Failed to read " + std::to_wstring(count * size) + L" bytes from '" +
                            Kestrix::ShownPath(file_.GetPath()) + L"' file");
    }

    bool HasRatesAndMasks() const { return version_ >= kRatesAndMasks; }
    bool HasRotation() const { return version_ >= kRotatedFrames; }
    // The smallest layer and frame records of this layout.
    uint64_t MinLayerSize() const { return 1 + 4 + (HasRatesAndMasks() ? 4 : 0); }
    // The last 12 bytes are the mask's width, height and byte count. A frame takes at least 28
    // bytes in version 101, 40 in 102 and 41 in 103; mask bytes come on top and are checked per
    // frame.
    uint64_t MinFrameSize() const { return 4 + 16 + 8 + (HasRotation() ? 1 : 0) + (HasRatesAndMasks() ? 12 : 0); }

    FileBinary& File() { return file_; }

private:
    FileBinary& file_;
    int32_t version_;
};

// The reads follow the file's field order, so moving one shifts every field after it.
std::unique_ptr<TexturePack::Frame> ReadFrame(PackReader& in, const std::string& packName) {
    auto frame = std::make_unique<TexturePack::Frame>();
    frame->texture_index = in.I32();
    frame->u_min = in.F32();
    frame->v_min = in.F32();
    frame->u_max = in.F32();
    frame->v_max = in.F32();
    if (in.HasRotation()) frame->rotated = in.U8() != 0;
    frame->offset.x = in.F32();
    frame->offset.y = in.F32();
    if (!in.HasRatesAndMasks()) return frame;
    frame->mask_width = in.I32();
    frame->mask_height = in.I32();
    const uint32_t maskSize = in.U32();
    // Hit tests index the mask by the sizes, so the sizes must stay inside it.
    const bool badSizes = frame->mask_width < 0 || frame->mask_height < 0 ||
                          (maskSize > 0 && static_cast<uint64_t>(frame->mask_width) *
                                                   static_cast<uint64_t>(frame->mask_height) >
                                               static_cast<uint64_t>(maskSize) * 8);
    // A mask holds one bit per pixel: 10x10 needs 100 bits, so 13 bytes pass and 12, with 96 bits,
    // do not. With no mask bytes, any sizes that are not negative are accepted.
    if (badSizes)
        throw FileError(L"TexturePack ('" + Kestrix::ShownPath(packName) + L"'): Mask of " +
                        std::to_wstring(frame->mask_width) + L"x" + std::to_wstring(frame->mask_height) +
                        L" pixels does not fit its " + std::to_wstring(maskSize) + L" bytes");
    // Must precede the assign, so a false size in the file cannot cause a huge allocation.
    in.Need(maskSize, 1);
    frame->mask.assign(maskSize, 0);
    if (maskSize > 0) in.File().Read(1, frame->mask.data(), maskSize);
    // A rotated frame swaps its mask sizes, 20x30 becoming 30x20, while the mask bytes stay as
    // read. The product checked above does not change.
    if (frame->rotated) std::swap(frame->mask_width, frame->mask_height);
    return frame;
}

}  // namespace

TexturePack::TexturePack(const std::string& fileName, bool materialFlag) : name(fileName) {
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get()) {
        textures = shaders->GetTextureManager();
        std::string materialPath = fileName;
        Kestrix::ChangeExtension("srf", materialPath);
        material = shaders->LoadShader(!materialFlag, materialPath, 0);
    }
    // The destructor does not run for an object whose constructor throws, so the layers read so
    // far and the material are given up here.
    try {
        ReadPack(fileName);
    } catch (const Kestrix::Error& e) {
        DeleteLayers();
        // Nothing keeps the material of a pack that failed.
        ReleaseMaterial();
        throw Kestrix::Error(e.GetMessage());
    }
}

// The cloned material is this pack's own, so the destructor releases it just like a loaded one.
TexturePack::TexturePack(const Kestrix::Shader* source) : name("default") {
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get()) {
        textures = shaders->GetTextureManager();
        material = shaders->CloneShader(source);
    }
    auto frame = std::make_unique<Frame>();
    frame->u_max = 1.0f;
    frame->v_max = 1.0f;
    auto layer = std::make_unique<Layer>();
    layer->frames.push_back(std::move(frame));
    layers.emplace("default", std::move(layer));
}

TexturePack::~TexturePack() {
    DeleteLayers();
    ReleaseMaterial();
}

// Fills the member map directly, so a throw leaves it partly filled for the constructor to clear.
void TexturePack::ReadPack(const std::string& fileName) {
    FileFormat format("GFTPF", 101, false);
    int32_t version = 0;
    std::unique_ptr<FileBinary> file = FileFormat::OpenRead(fileName, format, &version);
    PackReader in(*file, version);
    const std::wstring packName = Kestrix::ShownPath(fileName);

    const uint32_t layerCount = in.U32();
    if (layerCount == 0) throw FileError(L"TexturePack ('" + packName + L"'): No textures in pack");
    in.Need(layerCount, in.MinLayerSize());
    for (uint32_t l = 0; l < layerCount; ++l) {
        // A one-byte length is at most 255, so the buffer holds any name. The name ends at its
        // first zero byte, and duplicates are judged by that shortened form.
        const uint8_t nameLength = in.U8();
        char nameBytes[256] = {};
        file->Read(1, nameBytes, nameLength);
        const std::string layerName(nameBytes, strnlen(nameBytes, nameLength));
        if (layers.count(layerName) != 0)
            throw FileError(L"TexturePack ('" + packName + L" '): Layer '" + Kestrix::ToWide(layerName) +
                            L"' is dublicated");
        Layer& layer = *layers.emplace(layerName, std::make_unique<Layer>()).first->second;
        if (in.HasRatesAndMasks()) layer.frame_rate = in.F32();
        const uint32_t frameCount = in.U32();
        // Checked before the reserve: in version 103, 1000 frames need at least 41000 bytes left.
        // A count of zero passes and gives a layer without frames.
        in.Need(frameCount, in.MinFrameSize());
        layer.frames.reserve(frameCount);
        for (uint32_t f = 0; f < frameCount; ++f) layer.frames.push_back(ReadFrame(in, fileName));
    }
    FileFormat::Close(format, file.get());
}

// An unknown name gives the map's first layer, and null only if the pack has none. The pack keeps
// ownership of the layer.
const TexturePack::Layer* TexturePack::GetLayer(const std::string& layerName) const {
    auto found = layers.find(layerName);
    if (found != layers.end()) return found->second.get();
    LogMissingLayer(layerName);
    return layers.empty() ? nullptr : layers.begin()->second.get();
}

// An unknown name counts as 1 here, whatever the number of frames in the layer that GetLayer falls
// back to.
uint32_t TexturePack::GetFrameCount(const std::string& layerName) const {
    auto found = layers.find(layerName);
    if (found != layers.end()) return static_cast<uint32_t>(found->second->frames.size());
    LogMissingLayer(layerName);
    return 1;
}

void TexturePack::LogMissingLayer(const std::string& layerName) const {
    Kestrix::LogError(L"Texture pack '" + Kestrix::ShownPath(name) + L"' is not contain '" +
                      Kestrix::ToWide(layerName) + L"' layer");
}

void TexturePack::DeleteFrames(std::vector<std::unique_ptr<Frame>>& frames) { frames.clear(); }

void TexturePack::DeleteLayers() {
    for (auto& entry : layers) DeleteFrames(entry.second->frames);
    layers.clear();
}

// Clearing the pointer makes a second call do nothing.
void TexturePack::ReleaseMaterial() {
    if (material)
        if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get()) shaders->ReleaseShader(material);
    material = nullptr;
}

}  // namespace GameTools

/*
 * Holds a material's settings and its list of layers, filled either by parsing a binary file or by
 * the Add methods. Both ways end in the same layer records, which GetFrameFileName later turns
 * into texture names. Copies are deep, so a Shader built from a description owns its own records.
 * A FileError while reading is logged at most once per path when a file manager exists, and is
 * passed on to the caller as Error each time.
 */
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/DataFileHeader.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"

#include <algorithm>
#include <cstring>

namespace Kestrix {

namespace {

constexpr uint32_t kReadThreshold = 8388608;
// Bytes of a layer record with an empty path: the least a layer can take.
constexpr uint32_t kLayerMinimum = 24;

}  // namespace

ShaderDescriptor::ShaderDescriptor(const ShaderDescriptor& other) { *this = other; }

ShaderDescriptor& ShaderDescriptor::operator=(const ShaderDescriptor& other) {
    // Clearing the layers below would destroy the source's own records on self-assignment.
    if (this == &other) return *this;
    filter = other.filter;
    alphaBlend = other.alphaBlend;
    srcBlend = other.srcBlend;
    destBlend = other.destBlend;
    layers.clear();
    // The unique_ptr elements can't be copied, so each record is cloned; changing a layer of one
    // description leaves the other alone.
    for (const auto& layer : other.layers) layers.push_back(std::make_unique<ShaderLayer>(*layer));
    return *this;
}

ShaderDescriptor::ShaderDescriptor(const std::string& path) { Read(path); }

ShaderDescriptor::~ShaderDescriptor() = default;

void ShaderDescriptor::Read(const std::string& path) {
    const std::wstring name = ToWide(path);
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, kReadThreshold);
        uint32_t count = 0;
        // The reads from here on follow the file's byte order field by field, so neither their
        // order nor their sizes can change without changing the format.
        if (ReadDataFileHeader(*file, "KXSRF", name) != FileVersion) ThrowVersionError(name, FileVersion);
        uint8_t flag = 0;
        // Flags go through a byte because a bool must not hold a raw value other than 0 or 1; here
        // any nonzero byte means true.
        file->Read(1, &flag, 1);
        filter = flag != 0;
        file->Read(1, &flag, 1);
        alphaBlend = flag != 0;
        file->Read(4, &srcBlend, 1);
        file->Read(4, &destBlend, 1);
        // The check below divides what is left by the smallest record: with 100 bytes left, 100 /
        // 24 = 4, so a count of 4 passes and 5 is refused.
        file->Read(4, &count, 1);
        // A count the remaining bytes cannot hold is a damaged file, not a
        // reason to reserve memory for it.
        if (count > (file->GetSize() - file->GetPosition()) / kLayerMinimum)
            throw FileError(L"Incorrect '" + ShownPath(name) + L"' file format");
        // The file manager takes either separator in the material's own path.
        const size_t slash = path.find_last_of("\\/");
        for (uint32_t i = 0; i < count; ++i) {
            auto layer = std::make_unique<ShaderLayer>();
            // The fixed part of a record is 1 + 4 + 4 + 4 + 2 + 4 + 4 bytes plus the length byte,
            // which makes the 24 of kLayerMinimum. A field added here must be added there too.
            file->Read(1, &flag, 1);
            layer->mipMap = flag != 0;
            file->Read(4, &layer->kind, 1);
            file->Read(4, &layer->columns, 1);
            file->Read(4, &layer->rows, 1);
            file->Read(2, &layer->frameCount, 1);
            file->Read(4, &layer->speed, 1);
            file->Read(4, &layer->wrap, 1);
            uint8_t length = 0;
            file->Read(1, &length, 1);
            std::string text(length, '\0');
            if (length > 0) file->Read(1, &text[0], length);
            // Going through c_str drops everything from the first zero byte on.
            layer->path = text.c_str();
            // A name without a backslash is taken from the material's folder: "stone" in
            // "mats\wall.srf" becomes "mats\stone". A forward slash doesn't count as a folder
            // here, so "sub/stone" gets the prefix as well.
            if (layer->path.find('\\') == std::string::npos && slash != std::string::npos)
                layer->path = path.substr(0, slash) + "\\" + layer->path;
            layers.push_back(std::move(layer));
        }
    } catch (const FileError& error) {
        // A place may name one material twice (its objects' pack and its
        // resources): the damage is told once.
        std::string key = path;
        // Separators and case are evened out, so "Mats/Wall.srf" and "mats\wall.srf" count as one
        // file for the report.
        std::replace(key.begin(), key.end(), '/', '\\');
        const FileManager* files = FileManager::Get();
        if (!files || files->FirstReportOf(ToLowerCopy(key))) LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }
}

uint32_t ShaderDescriptor::AddLayer(const std::string& path, bool mipMap, bool clamp) {
    auto layer = std::make_unique<ShaderLayer>();
    layer->mipMap = mipMap;
    layer->path = path;
    layer->wrap = clamp ? 0 : 1;
    layers.push_back(std::move(layer));
    // The index holds until ClearLayers, since layers are only appended.
    return uint32_t(layers.size() - 1);
}

uint32_t ShaderDescriptor::AddAtlasLayer(const Point& grid, const std::string& path, uint16_t frameCount,
                                         float speed, bool mipMap, bool clamp) {
    const uint32_t index = AddLayer(path, mipMap, clamp);
    ShaderLayer& layer = *layers[index];
    layer.kind = LayerAtlas;
    layer.columns = uint32_t(grid.x);
    layer.rows = uint32_t(grid.y);
    layer.frameCount = frameCount;
    layer.speed = speed;
    return index;
}

uint32_t ShaderDescriptor::AddFrameSequenceLayer(const std::string& path, uint16_t frameCount, float speed,
                                                 bool mipMap, bool clamp) {
    const uint32_t index = AddLayer(path, mipMap, clamp);
    ShaderLayer& layer = *layers[index];
    // The path should end in enough digits for the highest frame number, because GetFrameFileName
    // overwrites characters and never lengthens the name.
    layer.kind = LayerFrameSequence;
    layer.frameCount = frameCount;
    layer.speed = speed;
    return index;
}

void ShaderDescriptor::GetFrameFileName(std::string& out, uint32_t layerIndex, uint32_t frame) const {
    out.clear();
    if (layerIndex >= layers.size()) return;
    const ShaderLayer& layer = *layers[layerIndex];
    out = layer.path;
    if (out.empty() || layer.kind != LayerFrameSequence) return;
    const std::string number = std::to_string(frame);
    // A number longer than the whole name leaves the path as it is; the subtraction below would
    // wrap around otherwise.
    if (out.size() < number.size()) return;
    // Only as many characters as the number has are replaced: "fire00" gives "fire07" for frame 7
    // and "fire12" for frame 12, but "fir100" for frame 100.
    out.replace(out.size() - number.size(), number.size(), number);
}

void ShaderDescriptor::ClearLayers() { layers.clear(); }

}  // namespace Kestrix

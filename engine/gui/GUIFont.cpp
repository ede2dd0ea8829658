/*
 * Loads a bitmap font and turns its glyphs into quads. The constructor gets the shader first,
 * because the frame count of its texture decides how the glyph file is read; Read then fills a
 * glyph list sorted by code and a kerning map, which the lookups search. For drawing,
 * CreateGlyphModel prepares a model with its indices and constant vertex parts, and WriteGlyphQuad
 * fills in the rest one quad at a time. The last quad of a model has to be written last, since
 * writing it unlocks the buffer.
 */
#include "engine/gui/GUIFont.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/VertexBuffer.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace Kestrix {

namespace {

constexpr uint32_t kInMemory = 8u * 1024u * 1024u;


// Writes position, colour and texture coordinates and leaves the normal alone, which
// CreateGlyphModel has already stored.
void WriteVertex(uint8_t* at, float x, float y, uint32_t color, float u, float v) {
    const float position[3] = {x, y, 0.0f};
    std::memcpy(at, position, sizeof position);
    std::memcpy(at + VertexBuffer::ColorOffset, &color, 4);
    const float uv[2] = {u, v};
    std::memcpy(at + 28, uv, sizeof uv);
}

}  // namespace

void ReadShortStrings(FileBinary& file, std::string* strings, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t length = 0;
        file.Read(1, &length, 1);
        std::string bytes(length, '\0');
        if (length > 0) file.Read(1, bytes.data(), length);
        // Assigning from the C string cuts at the first NUL, so the terminator and anything after
        // it are dropped.
        strings[i].assign(bytes.c_str());
    }
}

namespace {

// One glyph record of the file's version; `code` is its letter.
std::unique_ptr<GUIGlyph> ReadGlyph(FileBinary& file, uint32_t fileVersion, uint16_t& code) {
    file.Read(2, &code, 1);
    auto glyph = std::make_unique<GUIGlyph>();
    glyph->texU = ReadF32(file);
    glyph->texV = ReadF32(file);
    glyph->texWidth = ReadF32(file);
    glyph->texHeight = ReadF32(file);
    glyph->aspect = ReadF32(file);
    // Fields a version lacks keep their defaults: glyphs of versions 202 and 203 have advance 0,
    // and only version 202 can mark a glyph as not drawable.
    if (fileVersion == 300 || fileVersion == 301) {
        glyph->leftOffset = ReadF32(file);
        glyph->extra[0] = ReadF32(file);
        glyph->extra[1] = ReadF32(file);
        glyph->advance = ReadI32(file);
    } else if (fileVersion == 202) {
        uint8_t drawable = 0;
        file.Read(1, &drawable, 1);
        glyph->drawable = drawable != 0;
    }
    return glyph;
}

// The kerning of a version 300 file (two-letter strings, then the values) or
// of a version 301 file (pairs of codes, then the values); older files have
// none.
void ReadKerning(FileBinary& file, uint32_t fileVersion, const std::string& path,
                 std::map<std::pair<uint16_t, uint16_t>, int32_t>& kerning) {
    if (fileVersion == 300) {
        const uint32_t strings = ReadCount(file, 1, L"kerning strings");
        std::vector<std::string> pairs(strings);
        if (strings > 0) ReadShortStrings(file, pairs.data(), strings);
        const uint32_t values = ReadCount(file, 4, L"kerning values");
        if (values != strings)
            throw FileError(L"Kerning strings and values differ in '" + ShownPath(path) + L"' file");
        for (uint32_t i = 0; i < values; ++i) {
            const int32_t value = ReadI32(file);
            // The strings were cut at their first NUL, so the length is checked before two letters
            // are taken.
            if (pairs[i].size() < 2)
                throw FileError(L"Kerning pair " + UIntToWString(i) + L" is short in '" + ShownPath(path) +
                                L"' file");
            // The byte is sign-extended before it becomes a key: 0x41 stays 0x41, while 0xE9
            // becomes 0xFFE9.
            const auto first = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(pairs[i][0])));
            const auto second = static_cast<uint16_t>(static_cast<int16_t>(static_cast<int8_t>(pairs[i][1])));
            kerning[{first, second}] = value;
        }
    } else if (fileVersion == 301) {
        const uint32_t codes = ReadCount(file, 4, L"kerning codes");
        std::vector<uint32_t> pairCodes(codes);
        if (codes > 0) file.Read(4, pairCodes.data(), codes);
        const uint32_t values = ReadCount(file, 4, L"kerning values");
        // Two codes belong to each value, so 6 codes need 3 values. The product is taken in 64
        // bits so that a huge count cannot wrap round to a match.
        if (static_cast<uint64_t>(values) * 2 != codes)
            throw FileError(L"Kerning codes and values differ in '" + ShownPath(path) + L"' file");
        for (uint32_t i = 0; i < values; ++i) {
            const int32_t value = ReadI32(file);
            // The codes are stored in 32 bits but keyed by their low 16. If a pair occurs twice,
            // the later value wins.
            kerning[{static_cast<uint16_t>(pairCodes[2 * i]), static_cast<uint16_t>(pairCodes[2 * i + 1])}] = value;
        }
    }
}

}  // namespace

GUIFont::GUIFont(const ShaderDescriptor* descriptor, bool multiFrame, Camera* camera_, const std::string& path)
    : camera(camera_) {
    if (descriptor)
        if (ShaderManager* shaders = ShaderManager::Get())
            shader = shaders->GetShader(*descriptor, ShaderShared, !multiFrame, false);
    uint32_t frames = 1;
    // From here the texture decides, not the caller: more than one frame in the first layer makes
    // the font multi-frame, and a missing shader or a single frame makes it a plain one. The
    // argument has only influenced the shader request above.
    if (shader && !shader->layers.empty() && shader->layers[0]->frameCount > 1) {
        frames = shader->layers[0]->frameCount;
        multiFrame = true;
    } else {
        multiFrame = false;
    }
    Read(path, multiFrame, frames);
    // The scratch lists get one entry for each texture frame, and GetFrameCount reports their
    // length.
    frameGlyphCount.assign(frames, 0);
    frameNextQuad.assign(frames, 0);
    frameModel.assign(frames, nullptr);
}

GUIFont::~GUIFont() {
    // The font owns its glyphs through plain pointers, so pointers from FindGlyph end with it.
    for (auto& entry : glyphs) delete entry.second;
    glyphs.clear();
    if (shader)
        if (ShaderManager* shaders = ShaderManager::Get()) shaders->ReleaseShader(shader);
}

void GUIFont::Read(const std::string& path, bool multiFrame, uint32_t frames) {
    // Everything is read aside and kept only when the whole file is sound, so
    // a damaged file never leaves half a font.
    std::vector<std::pair<uint32_t, GUIGlyph*>> readGlyphs;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> readKerning;
    // The list holds plain pointers, so clearing it alone would leak the glyphs read before an
    // error.
    auto dropRead = [&readGlyphs] {
        for (auto& entry : readGlyphs) delete entry.second;
        readGlyphs.clear();
    };
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, kInMemory);
        const uint32_t length = ReadU32(*file);
        char tag[5] = {};
        file->Read(1, tag, 5);
        const uint32_t fileVersion = ReadU32(*file);
        // The length stored at the start must equal the size of the whole file, which catches a
        // truncated one. The tag is compared as five bytes because it has no terminator.
        if (std::memcmp(tag, kFileTag, 5) != 0 || length != file->GetSize())
            throw FileError(L"Incorrect '" + ShownPath(path) + L"' file format");
        if (fileVersion == 202 || fileVersion == 203)
            LogError(L"Deprecated '" + ShownPath(path) + L"' format version, current is " +
                     UIntToWString(kCurrentVersion));
        const bool current = fileVersion == 300 || fileVersion == 301;
        // These sizes must match what ReadGlyph consumes: a code and five floats make 2 + 5 * 4 =
        // 22 bytes, version 202 adds one byte, and versions 300 and 301 add four fields of 4
        // bytes, which gives 38.
        const uint32_t recordBytes = current ? 38 : fileVersion == 202 ? 23 : 22;
        const uint32_t count = ReadCount(*file, recordBytes, L"glyphs");
        // Each glyph of a multi-frame font sits in the frame of its own
        // position; a frame the texture lacks would draw nothing or garbage.
        if (multiFrame && count > frames)
            throw FileError(L"Glyph frames (" + UIntToWString(count) + L") exceed the texture's " +
                            UIntToWString(frames) + L" frames in '" + ShownPath(path) + L"' file");
        // With the room reserved, adding a released glyph below cannot fail on allocation and lose
        // it.
        readGlyphs.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            uint16_t code = 0;
            std::unique_ptr<GUIGlyph> glyph = ReadGlyph(*file, fileVersion, code);
            // Blanks advance by the space factor and never have a glyph.
            if (code == 32) continue;
            // The frame is the record's place in the file, counting a skipped blank: if record 0
            // is the space, the glyph of record 1 still gets frame 1.
            glyph->frame = multiFrame ? i : 0;
            readGlyphs.emplace_back(code, glyph.release());
        }
        ReadKerning(*file, fileVersion, path, readKerning);
        if (current) {
            for (int32_t& v : fileIntegers) v = ReadI32(*file);
            for (uint32_t& v : fileValues) v = ReadU32(*file);
        }
        // Set only once everything has been read, so both stay 0 after an error. The count
        // includes a skipped blank and can exceed the number of glyphs kept.
        version = fileVersion;
        glyphCount = count;
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        dropRead();
        readKerning.clear();
        // These are read straight into the members, so a failure midway would otherwise leave some
        // of them filled.
        std::fill(std::begin(fileIntegers), std::end(fileIntegers), 0);
        std::fill(std::begin(fileValues), std::end(fileValues), 0u);
    }
    glyphs = std::move(readGlyphs);
    kerning = std::move(readKerning);
    // FindGlyph needs this order. The sort is stable, so of two records with the same code the
    // first in the file is the one found.
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

const GUIGlyph* GUIFont::FindGlyph(uint32_t code) const {
    auto it = std::lower_bound(glyphs.begin(), glyphs.end(), code,
                               [](const std::pair<uint32_t, GUIGlyph*>& entry, uint32_t c) { return entry.first < c; });
    // The lower bound may be the next higher code, hence the comparison. The space always gives
    // null.
    return it != glyphs.end() && it->first == code ? it->second : nullptr;
}

int32_t GUIFont::GetKerning(uint16_t first, uint16_t second) const {
    // The order of the pair matters: a value for A then V says nothing about V then A.
    auto it = kerning.find({first, second});
    return it == kerning.end() ? 0 : it->second;
}

int32_t GUIFont::GetAdvance(uint32_t code) const {
    const GUIGlyph* glyph = FindGlyph(code);
    return glyph ? glyph->advance : 0;
}

Model* GUIFont::CreateGlyphModel(uint32_t quads, uint32_t frame) {
    ModelManager* models = ModelManager::Get();
    // Callers get null for zero quads or without a model manager.
    if (!models || quads == 0) return nullptr;
    Model* model = models->CreateModel(4 * quads, 6 * quads,
                                       Model::StaticMesh | Model::TriangleList | Model::VertexColors |
                                           Model::SecondList | Model::FixedDepth | Model::DynamicVertices,
                                       shader, camera, true, true);
    // Frame 0 keeps the shared shader. Other frames need a clone, because setting the frame on the
    // shared one would change every model using it; the shared reference is released once the
    // clone exists, and the animation is stopped so that the frame stays put.
    if (frame > 0 && model->shader) {
        // The model's own copy of the material stays on its frame.
        Shader* own = ShaderManager::Get() ? ShaderManager::Get()->CloneShader(model->shader) : nullptr;
        if (own) {
            ShaderManager::Get()->ReleaseShader(model->shader);
            model->shader = own;
            if (!own->layerStates.empty()) {
                own->layerStates[0]->textureIndex = frame;
                own->layerStates[0]->animation->speed = 0.0f;
                own->layerStates[0]->animation->playing = false;
                own->layerStates[0]->animation->currentFrame = frame;
                own->layerStates[0]->animation->position = static_cast<float>(frame);
            }
        }
    }
    if (IndexBuffer* indices = model->GetIndexBuffer()) {
        std::vector<uint32_t> list(6 * static_cast<size_t>(quads));
        for (uint32_t q = 0; q < quads; ++q) {
            const uint32_t b = 4 * q;
            // The two triangles share the edge between corners 1 and 2, so quad 1 uses 4, 5, 6 and
            // 6, 5, 7. The corner order must match the one WriteGlyphQuad writes.
            const uint32_t quad[6] = {b, b + 1, b + 2, b + 2, b + 1, b + 3};
            std::copy(quad, quad + 6, list.begin() + 6 * static_cast<size_t>(q));
        }
        indices->SetIndices(6 * quads, list.data());
    }
    if (VertexBuffer* vertices = model->GetActiveVertexBuffer()) {
        const uint32_t count = vertices->GetCount();
        if (uint8_t* data = vertices->Lock(0, count)) {
            // Depth and normal are the same for all glyphs, so the normal is stored once here and
            // not with each quad.
            const float normal[3] = {0.0f, 0.0f, 1.0f};
            for (uint32_t i = 0; i < count; ++i) {
                uint8_t* at = data + static_cast<size_t>(i) * vertices->GetStride();
                const float z = 0.0f;
                std::memcpy(at + 8, &z, 4);
                std::memcpy(at + VertexBuffer::NormalOffset, normal, sizeof normal);
            }
            vertices->Unlock();
        }
    }
    model->UpdatePrimitiveCount();
    return model;
}

void GUIFont::WriteGlyphQuad(VertexBuffer& buffer, uint8_t* vertices, const GUIGlyph& glyph, Model& model,
                             uint32_t quad, float x, float y, float width, float height, const Color& color) const {
    const uint32_t packed = buffer.ColorToDword(color);
    const float x0 = static_cast<float>(static_cast<int32_t>(x));
    const float y0 = static_cast<float>(static_cast<int32_t>(y));
    // The far edge is cut to a whole number after adding the width, so neighbours meet: x 10.6 and
    // width 5.7 give 10 to 16, and a glyph starting at 16.3 also begins at 16.
    const float x1 = static_cast<float>(static_cast<int32_t>(x + width));
    const float y1 = static_cast<float>(static_cast<int32_t>(y + height));
    const uint32_t stride = buffer.GetStride();
    uint8_t* at = vertices + static_cast<size_t>(4) * quad * stride;
    WriteVertex(at, x0, y1, packed, glyph.texU, glyph.texV + glyph.texHeight);
    WriteVertex(at + stride, x0, y0, packed, glyph.texU, glyph.texV);
    WriteVertex(at + 2 * stride, x1, y1, packed, glyph.texU + glyph.texWidth, glyph.texV + glyph.texHeight);
    WriteVertex(at + 3 * stride, x1, y0, packed, glyph.texU + glyph.texWidth, glyph.texV);
    // The quad's index triggers this, not the number of quads written: with 3 quads the buffer has
    // 12 vertices and quad 2 gives 4 * 2 + 4 = 12. The vertex pointer must not be used afterwards.
    if (4 * quad + 4 == buffer.GetCount()) {
        buffer.Unlock();
        model.ComputeBoundingBox(model.boundingBox);
        model.boundingBox.transform = model.transform;
        BoundingBox::Update(model.boundingBox, true);
    }
}

}  // namespace Kestrix

#pragma once
// A bitmap font: its material, whose texture holds the glyph pictures, and
// the glyph file "font.fnt" with each glyph's texture rectangle, metrics and
// the kerning pairs. Labels ask it for glyphs, kerning and advances, and it
// builds their glyph models and writes single glyph quads into them.

#include "engine/core/math/Color.h"

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace Kestrix {

class Camera;
class FileBinary;
class Model;
class Shader;
class ShaderDescriptor;
class VertexBuffer;

struct GUIGlyph {
    uint32_t frame = 0;
    float texU = 0.0f;
    float texV = 0.0f;
    float texWidth = 0.0f;
    float texHeight = 0.0f;
    float aspect = 0.0f;
    bool drawable = true;
    int32_t advance = 0;
    float leftOffset = 0.0f;
    float extra[2] = {0.0f, 0.0f};
};

// Reads `count` short strings: a length byte that counts a terminating NUL,
// then that many bytes; each string ends at its first NUL.
void ReadShortStrings(FileBinary& file, std::string* strings, uint32_t count);

class GUIFont {
public:
    static constexpr const char* kFileTag = "KXFNT";
    static constexpr uint32_t kCurrentVersion = 300;

    // Never fails: a damaged glyph file is logged and leaves a font without
    // glyphs. `descriptor` stays the caller's.
    GUIFont(const ShaderDescriptor* descriptor, bool multiFrame, Camera* camera, const std::string& path);
    virtual ~GUIFont();
    GUIFont(const GUIFont&) = delete;
    GUIFont& operator=(const GUIFont&) = delete;

    const GUIGlyph* FindGlyph(uint32_t code) const;
    int32_t GetKerning(uint16_t first, uint16_t second) const;
    int32_t GetAdvance(uint32_t code) const;

    // A model of `quads` glyph quads showing texture frame `frame`.
    Model* CreateGlyphModel(uint32_t quads, uint32_t frame);
    // Writes quad `quad` into the vertices locked from `buffer` (starting at
    // vertex 0); after the model's last quad the buffer is unlocked and the
    // model's box recomputed.
    void WriteGlyphQuad(VertexBuffer& buffer, uint8_t* vertices, const GUIGlyph& glyph, Model& model, uint32_t quad,
                        float x, float y, float width, float height, const Color& color) const;

    uint32_t GetFrameCount() const { return static_cast<uint32_t>(frameGlyphCount.size()); }
    Shader* GetShader() const { return shader; }
    uint32_t GetGlyphCount() const { return glyphCount; }
    uint32_t GetVersion() const { return version; }
    size_t GetKerningCount() const { return kerning.size(); }

    Camera* camera = nullptr;
    float size = 1.0f;
    float spaceFactor = 1.0f;
    float shiftRatio = 1.0f;
    float virtualScale = 1.0f;
    float lineSpacing = 1.2f;
    Color color{1.0f, 1.0f, 1.0f, 1.0f};
    int32_t fileIntegers[4] = {0, 0, 0, 0};
    uint32_t fileValues[4] = {0, 0, 0, 0};

    // Scratch for the one label rebuilding its glyph models: per texture frame.
    std::vector<uint32_t> frameGlyphCount;
    std::vector<uint32_t> frameNextQuad;
    std::vector<Model*> frameModel;

private:
    void Read(const std::string& path, bool multiFrame, uint32_t frames);

    Shader* shader = nullptr;
    uint32_t glyphCount = 0;
    uint32_t version = 0;
    std::vector<std::pair<uint32_t, GUIGlyph*>> glyphs;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> kerning;
};

}  // namespace Kestrix

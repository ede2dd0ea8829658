// The model file reader: the Model constructor that reads a "KXMLF" file
// (versions 201 to 203) with its skeleton, keyframes, morph frames, skin
// influences and boxes, and takes its material from the ".srf" beside it.

#include "engine/graphics/Model.h"
#include "engine/graphics/DataFileHeader.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Skeleton.h"
#include "engine/graphics/VertexBuffer.h"

#include <cstring>
#include <memory>
#include <vector>

namespace Kestrix {

namespace {

constexpr uint32_t kReadThreshold = 0x800000;
// Files outside 201 to 203 are refused. Only 202 and later store a pivot for each bone, so a bone
// takes at least 30 bytes in version 201 and at least 42 after it.
constexpr uint32_t kFirstVersion = 201;
constexpr uint32_t kPivotVersion = 202;
constexpr uint32_t kVersion = 203;

// Bytes per vertex in the file: u, v, normal, position.
constexpr uint64_t kStaticVertexBytes = 32;
// u, v and the influence count; the influences follow.
constexpr uint64_t kSkinnedVertexBytes = 10;
// Bone index, weight, normal offset, position offset.
constexpr uint64_t kInfluenceBytes = 30;
// Two corners of three floats each: 2 * 3 * 4 = 24.
constexpr uint64_t kBoxBytes = 24;
// Auxiliary flag, an empty name, the box and the two values; a pivot more.
constexpr uint64_t kBoneBytes = 2 + kBoxBytes + 4;
constexpr uint64_t kPivotBoneBytes = kBoneBytes + 12;

// Typed reads over one open file. Both members are references, so the file and the path string
// must outlive the reader's last use.
class ModelReader {
public:
    ModelReader(FileBinary& file, const std::wstring& path) : file_(file), path_(path) {}

    // T is filled as raw bytes, so it must be a trivially copyable type.
    template <class T>
    T Value() {
        T value;
        file_.Read(sizeof(T), &value, 1);
        return value;
    }

    // Goes through a plain array, so it doesn't depend on how Vector3 lays out its members.
    Vector3 Vector() {
        float v[3];
        file_.Read(sizeof(float), v, 3);
        return Vector3(v[0], v[1], v[2]);
    }

    void Floats(float* out, size_t count) {
        if (count > 0) file_.Read(sizeof(float), out, static_cast<uint32_t>(count));
    }

    // Refuses, before anything is allocated for them, records that the rest
    // of the file cannot hold.
    void Need(uint64_t count, uint64_t bytesEach, const wchar_t* what) {
        if (!CountFits(file_, count, bytesEach)) Fail(what);
    }

    // The Model constructor catches this FileError, logs it and throws a plain Error, which
    // LoadModel turns into the box.
    [[noreturn]] void Fail(const wchar_t* what) const {
        throw FileError(L"Incorrect '" + ShownPath(path_) + L"' " + what);
    }

private:
    FileBinary& file_;
    const std::wstring& path_;
};

// The low corner comes first in the file. The two locals fix that order: as arguments of one call,
// the reads could run in either order and swap the corners.
void ReadBox(ModelReader& reader, BoundingBox& box) {
    const Vector3 lo = reader.Vector();
    const Vector3 hi = reader.Vector();
    BoundingBox::Set(box, lo, hi);
}

// Copies bytes, so the target inside a vertex needs no float alignment.
void WriteFloats(uint8_t* to, const float* from, size_t count) { std::memcpy(to, from, count * sizeof(float)); }

// What the header tells about the rest of the file.
struct ModelLayout {
    uint32_t version = 0;
    bool morph = false;
    bool skinned = false;
    // Keeps its 1 when the file is neither morph animated nor skinned, since the count is then not
    // stored.
    uint32_t frameCount = 1;
    float speed = 0.0f;
};

// Vertex data read from the file before any buffer exists, so that a damaged
// file is refused without a half-filled model.
struct VertexData {
    std::vector<uint32_t> indices;
    std::vector<float> staticVertices;
    std::vector<float> skinnedTexCoords;
};

// Reads the fields in file order: header, flags, then frame count and speed, then the two scales.
// The optional ones are present only when their flag is set, so a wrong test here would shift
// every later read.
ModelLayout ReadLayout(Model& model, ModelReader& reader, FileBinary& file, const std::wstring& widePath,
                       uint32_t extraFlags) {
    ModelLayout layout;
    layout.version = ReadDataFileHeader(file, "KXMLF", widePath);
    if (layout.version < kFirstVersion || layout.version > kVersion) ThrowVersionError(widePath, kVersion);

    // The extra flags join before any flag is tested, so they steer the parsing too: HasScale2D
    // passed by a caller makes the reader expect two more floats.
    model.flags = reader.Value<uint32_t>() | extraFlags;
    if (!(model.flags & Model::StaticMesh)) model.flags |= Model::DynamicVertices;
    layout.morph = (model.flags & Model::MorphAnimated) != 0;
    // With both flags set, morph decides how vertices are read, though ReadModelFile still reads
    // the skeleton because it tests the flag itself.
    layout.skinned = !layout.morph && (model.flags & Model::Skinned) != 0;

    if (model.flags & (Model::MorphAnimated | Model::Skinned)) {
        layout.frameCount = reader.Value<uint32_t>();
        layout.speed = reader.Value<float>();
        // Each morph frame has its own box, and the model's box is frame 0's.
        if (layout.morph && layout.frameCount == 0) reader.Fail(L"frame count");
    }
    // Elements 0 and 5 are the first two diagonal entries, whichever of rows or columns is stored
    // first.
    if (model.flags & Model::HasScale2D) {
        model.scaleMatrix = Matrix4();
        model.scaleMatrix.m[0] = reader.Value<float>();
        model.scaleMatrix.m[5] = reader.Value<float>();
    }
    return layout;
}

// Reads all bones, then one block of keyframe floats for every bone in every frame. It has to run
// before the vertices, whose bone indices are checked against this skeleton's bone count.
void ReadSkeleton(Model& model, ModelReader& reader, FileBinary& file, const ModelLayout& layout) {
    const uint16_t boneCount = reader.Value<uint16_t>();
    const bool pivots = layout.version >= kPivotVersion;
    // A lower bound only, as names vary in length: 100 bones with pivots need at least 4200 bytes.
    reader.Need(boneCount, pivots ? kPivotBoneBytes : kBoneBytes, L"bone count");
    model.skeleton = std::make_unique<Skeleton>(boneCount);
    for (Bone& bone : model.skeleton->bones) {
        bone.auxiliary = reader.Value<uint8_t>() != 0;
        file.ReadString(bone.name);
        if (pivots) bone.pivot = reader.Vector();
        ReadBox(reader, bone.box);
        bone.fileValue0 = reader.Value<uint16_t>();
        bone.fileValue1 = reader.Value<uint16_t>();
    }
    // Widened before multiplying: the bone count is below 2^16 and the frame count below 2^32, so
    // their product alone can pass 32 bits. A frame count of 0 gives no keyframes.
    const uint64_t keyframeFloats = static_cast<uint64_t>(boneCount) * layout.frameCount * Skeleton::KeyframeFloats;
    reader.Need(keyframeFloats, sizeof(float), L"keyframe count");
    model.boneKeyframes.resize(static_cast<size_t>(keyframeFloats));
    reader.Floats(model.boneKeyframes.data(), model.boneKeyframes.size());
}

// The width follows the number of indices, not of vertices: 65535 indices are stored in 2 bytes
// each, 65536 in 4. Both come back as 32-bit values.
std::vector<uint32_t> ReadIndices(ModelReader& reader, FileBinary& file, uint32_t indexCount, uint32_t vertexCount) {
    // Indices are as wide as the buffer made for them.
    const uint32_t indexSize = indexCount > 65535 ? 4 : 2;
    reader.Need(indexCount, indexSize, L"index count");
    std::vector<uint32_t> indices(indexCount);
    if (indexSize == 4) {
        if (indexCount > 0) file.Read(sizeof(uint32_t), indices.data(), indexCount);
    } else {
        std::vector<uint16_t> narrow(indexCount);
        if (indexCount > 0) file.Read(sizeof(uint16_t), narrow.data(), indexCount);
        for (uint32_t i = 0; i < indexCount; ++i) indices[i] = narrow[i];
    }
    // Checked before any buffer exists. With a vertex count of 0, a single index is enough to
    // refuse the file.
    for (uint32_t index : indices) {
        if (index >= vertexCount) reader.Fail(L"vertex index");
    }
    return indices;
}

void ReadSkinnedVertices(Model& model, ModelReader& reader, uint32_t vertexCount, std::vector<float>& texCoords) {
    // Counts only the fixed 10 bytes, since influences vary: a vertex with three of them takes 10
    // + 3 * 30 = 100.
    reader.Need(vertexCount, kSkinnedVertexBytes, L"vertex count");
    texCoords.resize(static_cast<size_t>(vertexCount) * 2);
    model.skinInfluences.resize(vertexCount);
    const uint16_t boneCount = model.skeleton->boneCount;
    for (uint32_t v = 0; v < vertexCount; ++v) {
        reader.Floats(&texCoords[static_cast<size_t>(v) * 2], 2);
        SkinVertex& skin = model.skinInfluences[v];
        skin.count = reader.Value<uint16_t>();
        // Must come before the loop, which uses the count to index the vertex's influences.
        if (skin.count > SkinVertex::MaxInfluences) reader.Fail(L"influence count");
        for (uint16_t k = 0; k < skin.count; ++k) {
            SkinInfluence& influence = skin.influences[k];
            influence.bone = reader.Value<uint16_t>();
            if (influence.bone >= boneCount) reader.Fail(L"bone index");
            influence.weight = reader.Value<float>();
            influence.normalOffset = reader.Vector();
            influence.positionOffset = reader.Vector();
        }
    }
}

// The order of the tests matters: StaticMesh wins over morph, and morph over skinned. The indices
// must already be in `data`, because the last case measures the vertex count against them.
void ReadVertices(Model& model, ModelReader& reader, const ModelLayout& layout, uint32_t vertexCount,
                  VertexData& data) {
    const uint32_t indexCount = static_cast<uint32_t>(data.indices.size());
    if (model.flags & Model::StaticMesh) {
        reader.Need(vertexCount, kStaticVertexBytes, L"vertex count");
        data.staticVertices.resize(static_cast<size_t>(vertexCount) * 8);
        reader.Floats(data.staticVertices.data(), data.staticVertices.size());
    } else if (layout.morph) {
        // Checked per vertex: the product of both counts could wrap.
        const uint32_t frameCount = layout.frameCount;
        reader.Need(vertexCount, static_cast<uint64_t>(frameCount) * Model::MorphFloats * sizeof(float),
                    L"vertex count");
        // Cannot wrap once Need has passed, as the data then fits in the rest of the file.
        const uint64_t morphFloats = static_cast<uint64_t>(vertexCount) * frameCount * Model::MorphFloats;
        model.morphFrames.resize(static_cast<size_t>(morphFloats));
        reader.Floats(model.morphFrames.data(), model.morphFrames.size());
    } else if (layout.skinned) {
        ReadSkinnedVertices(model, reader, vertexCount, data.skinnedTexCoords);
    } else if (vertexCount > indexCount) {
        // The file holds no vertex data, so nothing bounds the count but the
        // indices; a damaged count would ask for a huge buffer.
        reader.Fail(L"vertex count");
    }
}

void ReadBoxes(Model& model, ModelReader& reader, const ModelLayout& layout) {
    if (!layout.morph) {
        ReadBox(reader, model.boundingBox);
        return;
    }
    reader.Need(layout.frameCount, kBoxBytes, L"frame count");
    model.frameBoxes.resize(layout.frameCount);
    for (BoundingBox& box : model.frameBoxes) ReadBox(reader, box);
    // Frame 0 exists because ReadLayout refuses a morph file with no frames.
    model.boundingBox = model.frameBoxes[0];
}

// Runs after parsing is complete. Only static vertices are written in full; skinned ones get just
// their texture coordinates, and for morph or plain models the vertex buffer is left unwritten
// here.
void FillBuffers(Model& model, uint32_t vertexCount, const VertexData& data) {
    const uint32_t indexCount = static_cast<uint32_t>(data.indices.size());
    model.CreateBuffers(vertexCount, indexCount);
    if (IndexBuffer* indexBuffer = model.GetIndexBuffer()) indexBuffer->SetIndices(indexCount, data.indices.data());
    VertexBuffer* vertices = model.GetActiveVertexBuffer();
    if (!vertices || (data.staticVertices.empty() && data.skinnedTexCoords.empty())) return;
    if (uint8_t* bytes = vertices->Lock(0, vertexCount)) {
        const size_t stride = vertices->GetStride();
        const uint32_t uv = vertices->TexCoordOffset();
        for (uint32_t v = 0; v < vertexCount; ++v) {
            uint8_t* vertex = bytes + v * stride;
            if (!data.staticVertices.empty()) {
                // Eight floats per vertex, regrouped from file order to buffer order. Vertex 3
                // starts at float 24: texture coordinates at 24, normal at 26, position at 29,
                // which goes to the start of the vertex.
                const float* from = &data.staticVertices[static_cast<size_t>(v) * 8];
                WriteFloats(vertex + uv, from, 2);
                WriteFloats(vertex + VertexBuffer::NormalOffset, from + 2, 3);
                WriteFloats(vertex, from + 5, 3);
            } else {
                WriteFloats(vertex + uv, &data.skinnedTexCoords[static_cast<size_t>(v) * 2], 2);
            }
        }
    }
    vertices->Unlock();
}

// Reads the file into the model and fills its buffers; what the header says
// about animation is handed back.
ModelLayout ReadModelFile(Model& model, const std::string& path, uint32_t extraFlags) {
    const std::wstring widePath = ToWide(path);
    std::unique_ptr<FileBinary> file = OpenDataFile(path, kReadThreshold);
    ModelReader reader(*file, widePath);
    const ModelLayout layout = ReadLayout(model, reader, *file, widePath, extraFlags);
    if (model.flags & Model::Skinned) ReadSkeleton(model, reader, *file, layout);

    // Both counts precede the index data, and ReadIndices needs the second one to check its range.
    const uint32_t indexCount = reader.Value<uint32_t>();
    const uint32_t vertexCount = reader.Value<uint32_t>();
    VertexData data;
    data.indices = ReadIndices(reader, *file, indexCount, vertexCount);
    ReadVertices(model, reader, layout, vertexCount, data);
    ReadBoxes(model, reader, layout);
    // Closes the file before buffers are made. The reader still refers to it, so nothing may be
    // read from here on.
    file.reset();
    FillBuffers(model, vertexCount, data);
    return layout;
}

// Falls back to the default material when either manager is missing or no ".srf" exists. The flag
// is passed on inverted.
Shader* LoadMaterial(const std::string& path, bool shaderFlag) {
    std::string materialPath = path;
    ChangeExtension("srf", materialPath);
    FileManager* files = FileManager::Get();
    ShaderManager* shaders = ShaderManager::Get();
    if (shaders && files && files->Exists(materialPath)) return shaders->LoadShader(!shaderFlag, materialPath, 0);
    return ModelManager::MakeDefaultMaterial();
}

}  // namespace

// Parses the file first, then sets up pose, animation, material and drawing state. If parsing
// throws, the destructor doesn't run, but members already built are released.
Model::Model(const std::string& path, uint32_t extraFlags, bool shaderFlag) {
    ModelLayout layout;
    try {
        layout = ReadModelFile(*this, path, extraFlags);
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }

    if (skeleton) {
        // Poses the skeleton at frame 0, then takes its box in place of the one read from the
        // file, for a morph model with a skeleton too.
        skeleton->Update(boneKeyframes, 0, 0, 0.0f);
        boundingBox = skeleton->boundingBox;
    }

    // A skinned file without keyframes has nothing to animate.
    animationControl = std::make_unique<AnimationControl>(layout.frameCount == 0 ? 1 : layout.frameCount, 0);
    animationControl->speed = layout.speed;

    shader = LoadMaterial(path, shaderFlag);

    if (CameraManager* cameras = CameraManager::Get()) camera = cameras->GetDefaultCamera();
    depth = 0.0f;
    animateVertices = true;
    vertexCacheValid = false;
    cachedCurrentFrame = 0;
    cachedNextFrame = 0;
    cachedBlend = 0.0f;
    // Chosen before the primitives are counted, because the same indices mean different numbers of
    // triangles: 36 make 12 as a list but 34 as a strip.
    primitiveType = (flags & TriangleList) ? PrimitiveList : PrimitiveStrip;
    UpdatePrimitiveCount();
    drawnPrimitives = 0;
    uFactor = 1.0f;
    vFactor = 1.0f;
}

}  // namespace Kestrix

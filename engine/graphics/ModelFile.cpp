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
constexpr uint32_t kFirstVersion = 201;
constexpr uint32_t kPivotVersion = 202;
constexpr uint32_t kVersion = 203;

// Bytes per vertex in the file: u, v, normal, position.
constexpr uint64_t kStaticVertexBytes = 32;
// u, v and the influence count; the influences follow.
constexpr uint64_t kSkinnedVertexBytes = 10;
// Bone index, weight, normal offset, position offset.
constexpr uint64_t kInfluenceBytes = 30;
constexpr uint64_t kBoxBytes = 24;
// Auxiliary flag, an empty name, the box and the two values; a pivot more.
constexpr uint64_t kBoneBytes = 2 + kBoxBytes + 4;
constexpr uint64_t kPivotBoneBytes = kBoneBytes + 12;

class ModelReader {
public:
    ModelReader(FileBinary& file, const std::wstring& path) : file_(file), path_(path) {}

    template <class T>
    T Value() {
        T value;
        file_.Read(sizeof(T), &value, 1);
        return value;
    }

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

    [[noreturn]] void Fail(const wchar_t* what) const {
        throw FileError(L"Incorrect '" + ShownPath(path_) + L"' " + what);
    }

private:
    FileBinary& file_;
    const std::wstring& path_;
};

void ReadBox(ModelReader& reader, BoundingBox& box) {
    const Vector3 lo = reader.Vector();
    const Vector3 hi = reader.Vector();
    BoundingBox::Set(box, lo, hi);
}

void WriteFloats(uint8_t* to, const float* from, size_t count) { std::memcpy(to, from, count * sizeof(float)); }

}  // namespace

Model::Model(const std::string& path, uint32_t extraFlags, bool shaderFlag) {
    const std::wstring widePath = ToWide(path);
    uint32_t frameCount = 1;
    float speed = 0.0f;
    try {
        std::unique_ptr<FileBinary> file = OpenDataFile(path, kReadThreshold);
        ModelReader reader(*file, widePath);

        const uint32_t version = ReadDataFileHeader(*file, "KXMLF", widePath);
        if (version < kFirstVersion || version > kVersion) ThrowVersionError(widePath, kVersion);

        flags = reader.Value<uint32_t>() | extraFlags;
        if (!(flags & StaticMesh)) flags |= DynamicVertices;
        const bool morph = (flags & MorphAnimated) != 0;
        const bool skinned = !morph && (flags & Skinned) != 0;
        const bool hasFrames = (flags & (MorphAnimated | Skinned)) != 0;

        if (hasFrames) {
            frameCount = reader.Value<uint32_t>();
            speed = reader.Value<float>();
            // Each morph frame has its own box, and the model's box is
            // frame 0's.
            if (morph && frameCount == 0) reader.Fail(L"frame count");
        }
        if (flags & HasScale2D) {
            scaleMatrix = Matrix4();
            scaleMatrix.m[0] = reader.Value<float>();
            scaleMatrix.m[5] = reader.Value<float>();
        }

        if (flags & Skinned) {
            const uint16_t boneCount = reader.Value<uint16_t>();
            reader.Need(boneCount, version >= kPivotVersion ? kPivotBoneBytes : kBoneBytes, L"bone count");
            skeleton = std::make_unique<Skeleton>(boneCount);
            for (Bone& bone : skeleton->bones) {
                bone.auxiliary = reader.Value<uint8_t>() != 0;
                file->ReadString(bone.name);
                if (version >= kPivotVersion) bone.pivot = reader.Vector();
                ReadBox(reader, bone.box);
                bone.fileValue0 = reader.Value<uint16_t>();
                bone.fileValue1 = reader.Value<uint16_t>();
            }
            const uint64_t keyframeFloats =
                static_cast<uint64_t>(boneCount) * frameCount * Skeleton::KeyframeFloats;
            reader.Need(keyframeFloats, sizeof(float), L"keyframe count");
            boneKeyframes.resize(static_cast<size_t>(keyframeFloats));
            reader.Floats(boneKeyframes.data(), boneKeyframes.size());
        }

        const uint32_t indexCount = reader.Value<uint32_t>();
        const uint32_t vertexCount = reader.Value<uint32_t>();

        // Indices are as wide as the buffer made for them.
        const uint32_t indexSize = indexCount > 65535 ? 4 : 2;
        reader.Need(indexCount, indexSize, L"index count");
        std::vector<uint32_t> indices(indexCount);
        if (indexSize == 4) {
            if (indexCount > 0) file->Read(sizeof(uint32_t), indices.data(), indexCount);
        } else {
            std::vector<uint16_t> narrow(indexCount);
            if (indexCount > 0) file->Read(sizeof(uint16_t), narrow.data(), indexCount);
            for (uint32_t i = 0; i < indexCount; ++i) indices[i] = narrow[i];
        }
        for (uint32_t index : indices) {
            if (index >= vertexCount) reader.Fail(L"vertex index");
        }

        // Vertex data read from the file before any buffer exists, so that a
        // damaged file is refused without a half-filled model.
        std::vector<float> staticVertices;
        std::vector<float> skinnedTexCoords;
        if (flags & StaticMesh) {
            reader.Need(vertexCount, kStaticVertexBytes, L"vertex count");
            staticVertices.resize(static_cast<size_t>(vertexCount) * 8);
            reader.Floats(staticVertices.data(), staticVertices.size());
        } else if (morph) {
            // Checked per vertex: the product of both counts could wrap.
            reader.Need(vertexCount, static_cast<uint64_t>(frameCount) * MorphFloats * sizeof(float), L"vertex count");
            const uint64_t morphFloats = static_cast<uint64_t>(vertexCount) * frameCount * MorphFloats;
            morphFrames.resize(static_cast<size_t>(morphFloats));
            reader.Floats(morphFrames.data(), morphFrames.size());
        } else if (skinned) {
            reader.Need(vertexCount, kSkinnedVertexBytes, L"vertex count");
            skinnedTexCoords.resize(static_cast<size_t>(vertexCount) * 2);
            skinInfluences.resize(vertexCount);
            const uint16_t boneCount = skeleton->boneCount;
            for (uint32_t v = 0; v < vertexCount; ++v) {
                reader.Floats(&skinnedTexCoords[static_cast<size_t>(v) * 2], 2);
                SkinVertex& skin = skinInfluences[v];
                skin.count = reader.Value<uint16_t>();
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
        } else if (vertexCount > indexCount) {
            // The file holds no vertex data, so nothing bounds the count but
            // the indices; a damaged count would ask for a huge buffer.
            reader.Fail(L"vertex count");
        }

        if (morph) {
            reader.Need(frameCount, kBoxBytes, L"frame count");
            frameBoxes.resize(frameCount);
            for (BoundingBox& box : frameBoxes) ReadBox(reader, box);
            boundingBox = frameBoxes[0];
        } else {
            ReadBox(reader, boundingBox);
        }
        file.reset();

        CreateBuffers(vertexCount, indexCount);
        if (IndexBuffer* indexBuffer = GetIndexBuffer()) indexBuffer->SetIndices(indexCount, indices.data());
        VertexBuffer* vertices = GetActiveVertexBuffer();
        if (vertices && !(staticVertices.empty() && skinnedTexCoords.empty())) {
            if (uint8_t* data = vertices->Lock(0, vertexCount)) {
                const size_t stride = vertices->GetStride();
                const uint32_t uv = vertices->TexCoordOffset();
                for (uint32_t v = 0; v < vertexCount; ++v) {
                    uint8_t* vertex = data + v * stride;
                    if (!staticVertices.empty()) {
                        const float* from = &staticVertices[static_cast<size_t>(v) * 8];
                        WriteFloats(vertex + uv, from, 2);
                        WriteFloats(vertex + VertexBuffer::NormalOffset, from + 2, 3);
                        WriteFloats(vertex, from + 5, 3);
                    } else {
                        WriteFloats(vertex + uv, &skinnedTexCoords[static_cast<size_t>(v) * 2], 2);
                    }
                }
            }
            vertices->Unlock();
        }
    } catch (const FileError& error) {
        LogError(error.GetMessage());
        throw Error(error.GetMessage());
    }

    if (skeleton) {
        skeleton->Update(boneKeyframes, 0, 0, 0.0f);
        boundingBox = skeleton->boundingBox;
    }

    // A skinned file without keyframes has nothing to animate.
    animationControl = std::make_unique<AnimationControl>(frameCount == 0 ? 1 : frameCount, 0);
    animationControl->speed = speed;

    std::string materialPath = path;
    ChangeExtension("srf", materialPath);
    FileManager* files = FileManager::Get();
    ShaderManager* shaders = ShaderManager::Get();
    if (shaders && files && files->Exists(materialPath))
        shader = shaders->LoadShader(!shaderFlag, materialPath, 0);
    else
        shader = ModelManager::MakeDefaultMaterial();

    if (CameraManager* cameras = CameraManager::Get()) camera = cameras->GetDefaultCamera();
    depth = 0.0f;
    animateVertices = true;
    vertexCacheValid = false;
    cachedCurrentFrame = 0;
    cachedNextFrame = 0;
    cachedBlend = 0.0f;
    primitiveType = (flags & TriangleList) ? PrimitiveList : PrimitiveStrip;
    UpdatePrimitiveCount();
    drawnPrimitives = 0;
    uFactor = 1.0f;
    vFactor = 1.0f;
}

}  // namespace Kestrix

/*
 * Keeps shaders, models, particle systems and texture packs by name and owns them until it is
 * destroyed. LoadResources walks an XML tree and either loads each resource at once or queues a
 * Request for it. LoadStep, called repeatedly, works off the queue: step 0 puts single-frame
 * requests ahead of animated resources, and steps 1 to 100 each load up to that percentage. A time
 * budget can end a call early, and position marks where the next one goes on. Queued requests are
 * loaded by the same Request methods, with now set.
 */
#include "gametools/DataKeeper.h"

#include "gametools/xml/XMLAttributeReaders.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/Timer.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ParticleSystem.h"
#include "engine/graphics/ParticleSystemManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/SpriteGroup.h"
#include "gametools/TexturePack.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace GameTools {

namespace {

constexpr size_t kQueueReserve = 4000;
constexpr size_t kShaderReserve = 2000;
constexpr size_t kModelReserve = 2000;
constexpr size_t kParticleReserve = 1000;
constexpr size_t kPackReserve = 100;
constexpr size_t kTemporaryReserve = 4000;
constexpr uint32_t kLastPercentStep = 100;

// A living manager gets its shader back; the shader is deleted directly only when the manager is
// already gone.
void ReleaseShader(Kestrix::Shader* shader) {
    if (!shader) return;
    if (Kestrix::ShaderManager* manager = Kestrix::ShaderManager::Get()) {
        manager->ReleaseShader(shader);
    } else {
        delete shader;
    }
}

// Unlike a shader, a particle system is deleted here in both cases. The manager has to drop it
// first, or it would be left with a pointer to a deleted object.
void DeleteParticleSystem(Kestrix::ParticleSystem* system) {
    if (!system) return;
    if (Kestrix::ParticleSystemManager* manager = Kestrix::ParticleSystemManager::Get()) {
        manager->RemoveSystem(system);
    }
    delete system;
}

void LogDuplicate(const char* operation, const wchar_t* kind, const std::string& name) {
    Kestrix::LogError(L"(DataKeeper::" + Kestrix::CharsToWide(operation) + L"): " + kind + L" '" +
                      Kestrix::ToWide(name) + L"' is duplicated");
}

void LogMissing(const char* operation, const std::string& name) {
    Kestrix::LogError(L"(DataKeeper::" + Kestrix::CharsToWide(operation) + L"): There is no '" +
                      Kestrix::ToWide(name) + L"' resource");
}

template <class T>
T* Find(const std::map<std::string, T*>& registry, const std::string& name, const char* operation, T* fallback) {
    auto found = registry.find(name);
    if (found != registry.end()) return found->second;
    LogMissing(operation, name);
    return fallback;
}

// A null object is ignored; a taken name keeps its first object, and the
// newcomer, which nobody else holds, is released so it does not leak.
template <class T, class Release>
void Register(std::map<std::string, T*>& registry, const std::string& name, T* object, const char* operation,
              const wchar_t* kind, Release release) {
    if (!object) return;
    if (!registry.emplace(name, object).second) {
        LogDuplicate(operation, kind, name);
        release(object);
    }
}

// Integer attributes: any non-zero number is true.
bool IntAttribute(XMLNode<char>& element, const char* name, bool fallback) {
    bool flag = fallback;
    ReadBoolAttribute(&element, name, flag);
    return flag;
}

float FloatAttribute(XMLNode<char>& element, const char* name, float fallback) {
    const char* value = element.GetAttribute(name);
    return value ? static_cast<float>(std::atof(value)) : fallback;
}

std::string TextAttribute(XMLNode<char>& element, const char* name) {
    const char* value = element.GetAttribute(name);
    return value ? std::string(value) : std::string();
}

// Paths in the list are relative to the list file. Without file_name the result is the list's own
// path.
std::string FileAttribute(XMLNode<char>& element, const std::string& basePath) {
    const char* value = element.GetAttribute("file_name");
    if (!value) return basePath;
    std::string resolved;
    Kestrix::ResolveRelativePath(basePath, value, resolved);
    return resolved;
}

// The layer keeps a 16-bit frame count; a larger number is a data error that
// would otherwise wrap to a few frames or ask for millions of tiles.
uint16_t FrameCountAttribute(XMLNode<char>& element, const std::string& name) {
    const char* value = element.GetAttribute("frame_count");
    if (!value) return 1;
    // Text that is no number gives 0, which is later treated as a single frame. A negative number
    // such as "-1" wraps to a huge value and so ends at the limit below.
    unsigned long long count = std::strtoull(value, nullptr, 10);
    if (count > std::numeric_limits<uint16_t>::max()) {
        Kestrix::LogError(L"Shader '" + Kestrix::ToWide(name) + L"' asks for " + Kestrix::ToWide(value) +
                          L" frames, at most 65535 are kept");
        return std::numeric_limits<uint16_t>::max();
    }
    return static_cast<uint16_t>(count);
}

Kestrix::Point NetSizeAttribute(XMLNode<char>& element) {
    Kestrix::Point grid(1, 1);
    const char* value = element.GetAttribute("net_size");
    if (value) {
        int columns = 1;
        int rows = 1;
        // Both numbers are needed: "4 2" gives four columns and two rows, while a lone "4" leaves
        // 1 by 1.
        if (std::sscanf(value, "%d %d", &columns, &rows) == 2) grid = Kestrix::Point(columns, rows);
    }
    return grid;
}

}  // namespace

// ShaderDescriptor is a complete type here, as the request's unique_ptr to it needs when it is
// destroyed.
DataKeeper::Request::Request() = default;
DataKeeper::Request::~Request() = default;

DataKeeper::DataKeeper() {
    timer = Kestrix::Require<Kestrix::TimerManager>(L"DataKeeper::DataKeeper").CreateTimer(0.0f, true);
    queue.reserve(kQueueReserve);
    shaderRequests.reserve(kShaderReserve);
    modelRequests.reserve(kModelReserve);
    particleRequests.reserve(kParticleReserve);
    packRequests.reserve(kPackReserve);
    temporaryShaders.reserve(kTemporaryReserve);

    // The objects made from here on are what the Get methods return for an unknown name. They are
    // in none of the maps, so the destructor frees them separately.
    defaultShader = Kestrix::Require<Kestrix::ShaderManager>(L"DataKeeper::DataKeeper")
                        .GetShader(Kestrix::ShaderDescriptor(), Kestrix::ShaderPrivate, true, true);
    defaultModel = Kestrix::Require<Kestrix::ModelManager>(L"DataKeeper::DataKeeper")
                       .CreateBox(Kestrix::Vector3(-1.0f, -1.0f, -1.0f), Kestrix::Vector3(1.0f, 1.0f, 1.0f), 0);
    defaultParticles = new Kestrix::ParticleSystem();
    if (Kestrix::SpriteGroup* group = defaultParticles->GetSpriteGroup()) {
        if (Kestrix::Model* model = group->GetModel()) model->ClearFlags(Kestrix::Model::Visible);
    }
    // Built on defaultShader, so it is made after it and is destroyed before it.
    defaultPack = std::make_unique<TexturePack>(defaultShader);
}

DataKeeper::~DataKeeper() {
    if (timer) {
        if (Kestrix::TimerManager* timers = Kestrix::TimerManager::Get()) timers->DeleteTimer(timer);
    }
    // queue and prepared hold bare pointers to requests the four vectors below own, so they are
    // emptied before the requests are freed.
    queue.clear();
    prepared.clear();
    shaderRequests.clear();
    modelRequests.clear();
    particleRequests.clear();
    packRequests.clear();
    for (auto& entry : shaders) ReleaseShader(entry.second);
    for (Kestrix::Shader* shader : temporaryShaders) ReleaseShader(shader);
    for (auto& entry : models) delete entry.second;
    for (auto& entry : particleSystems) DeleteParticleSystem(entry.second);
    for (auto& entry : texturePacks) delete entry.second;
    defaultPack.reset();
    ReleaseShader(defaultShader);
    delete defaultModel;
    DeleteParticleSystem(defaultParticles);
}

void DataKeeper::LoadResources(const std::string& fileName, bool loadNow) {
    XMLNode<char>* root = nullptr;
    try {
        XMLParser().ParseFile(fileName, root);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // The tree can go after the reading, as requests keep their own copies of names, paths and
    // descriptors. If root is still null, nothing is read.
    std::unique_ptr<XMLNode<char>> tree(root);
    if (tree) ReadResourceNodes(*tree, loadNow, fileName, std::string());
}

void DataKeeper::ReadResourceNodes(XMLNode<char>& element, bool now, const std::string& basePath,
                                   const std::string& prefix) {
    const std::string tag = element.name ? element.name : "";
    const char* ownName = element.GetAttribute("name");
    // An element with a missing or empty name is a group: its tag goes in front of the names
    // inside it, except for "resources", which adds nothing. A shader named "back" in a "menu"
    // element becomes "menu/back". A named element is taken as a resource, and its children are
    // not visited.
    if (!ownName || !*ownName) {
        std::string inner = prefix;
        if (!tag.empty() && tag != "resources") inner += tag + "/";
        for (size_t i = 0; i < element.children.size(); ++i) {
            ReadResourceNodes(*element.GetChildAt(i), now, basePath, inner);
        }
        return;
    }

    const std::string name = prefix + ownName;
    if (tag == "model") {
        const char* speed = element.GetAttribute("animation_speed");
        // -1 means that no speed was given. A speed of 0 passes the test against -0.0001 and is
        // set on the model, while a negative one in the list is treated as missing.
        float animationSpeed = speed ? static_cast<float>(std::atof(speed)) : -1.0f;
        RequestModel(name, FileAttribute(element, basePath), IntAttribute(element, "color_verticies", true),
                     animationSpeed > -0.0001f, animationSpeed, IntAttribute(element, "temporary_textures", true),
                     now);
    } else if (tag == "shader") {
        Kestrix::ShaderDescriptor descriptor;
        descriptor.filter = true;
        descriptor.alphaBlend = IntAttribute(element, "alpha_blend", false);
        if (descriptor.alphaBlend) {
            descriptor.srcBlend = 4;   // src_alpha
            descriptor.destBlend = 5;  // one_minus_src_alpha
        }
        const std::string texture = TextAttribute(element, "texture_name");
        if (!texture.empty()) {
            const bool mipMap = IntAttribute(element, "mip_map", false);
            const bool clamp = IntAttribute(element, "border_clamp", true);
            const uint16_t frames = FrameCountAttribute(element, name);
            const float speed = FloatAttribute(element, "animation_speed", 0.0f);
            const Kestrix::Point grid = NetSizeAttribute(element);
            // One frame or none makes a plain layer. With more, a net other than 1 by 1 means that
            // the frames share one texture; otherwise each frame has a file of its own, which
            // PrepareRequest can queue singly.
            if (frames < 2) {
                descriptor.AddLayer(texture, mipMap, clamp);
            } else if (grid.x != 1 || grid.y != 1) {
                descriptor.AddAtlasLayer(grid, texture, frames, speed, mipMap, clamp);
            } else {
                descriptor.AddFrameSequenceLayer(texture, frames, speed, mipMap, clamp);
            }
        }
        RequestShader(name, descriptor, IntAttribute(element, "do_not_skip_frames", false),
                      IntAttribute(element, "temporary_textures", false), now, false);
    } else if (tag == "particles") {
        // Particle systems from the list are temporary, so PrepareRequest queues no frames for
        // them. In this method now comes before temporary, the other way round from the other
        // three; both are bool, so a swap would compile.
        RequestParticleSystem(name, FileAttribute(element, basePath), now, true);
    } else if (tag == "texture_pack") {
        RequestTexturePack(name, FileAttribute(element, basePath), IntAttribute(element, "temporary_textures", false),
                           now);
    }
}

Kestrix::Shader* DataKeeper::MakeShader(const Kestrix::ShaderDescriptor& descriptor, bool noSkip, bool temporary,
                                        bool tile) {
    Kestrix::ShaderManager* manager = Kestrix::ShaderManager::Get();
    if (!manager) return nullptr;
    Kestrix::Shader* shader =
        manager->GetShader(descriptor, tile ? Kestrix::ShaderPrivate : Kestrix::ShaderSharedStatic, !temporary, false);
    // noSkip works on the first layer alone and has no effect when that layer is absent or has no
    // animation.
    if (shader && noSkip && !shader->layerStates.empty() && shader->layerStates[0]->animation) {
        shader->layerStates[0]->animation->singleStep = true;
    }
    return shader;
}

DataKeeper::Request& DataKeeper::Enqueue(std::vector<std::unique_ptr<Request>>& records, int32_t kind,
                                        const std::string& name, bool temporary) {
    auto request = std::make_unique<Request>();
    request->kind = kind;
    request->name = name;
    request->temporary = temporary;
    // The bare pointer is taken before the move below empties request. It stays valid when records
    // grows, since growing moves the unique_ptr and not the Request itself; the same holds for the
    // returned reference.
    queue.push_back(request.get());
    records.push_back(std::move(request));
    return *records.back();
}

void DataKeeper::RequestShader(const std::string& name, const Kestrix::ShaderDescriptor& descriptor, bool noSkip,
                               bool temporary, bool now, bool tile) {
    if (now) {
        Kestrix::Shader* shader = MakeShader(descriptor, noSkip, temporary, tile);
        if (!shader) return;
        if (tile) {
            // Tiles are not registered by name, so no Get method finds them. They are kept until
            // the keeper is destroyed.
            temporaryShaders.push_back(shader);
        } else {
            AddShader(name, shader);
        }
        return;
    }
    Request& request = Enqueue(shaderRequests, KindShader, name, temporary);
    // Copied, because the descriptor passed by ReadResourceNodes is a local that is gone before
    // the queue is loaded.
    request.descriptor = std::make_unique<Kestrix::ShaderDescriptor>(descriptor);
    request.tile = tile;
    request.noSkip = noSkip;
}

void DataKeeper::RequestModel(const std::string& name, const std::string& file, bool colorVertices, bool speedGiven,
                              float animationSpeed, bool temporary, bool now) {
    if (now) {
        Kestrix::ModelManager* manager = Kestrix::ModelManager::Get();
        if (!manager) return;
        Kestrix::Model* model =
            manager->LoadModel(file, colorVertices ? Kestrix::Model::VertexColors : 0u, temporary);
        // A null model skips this and is ignored by AddModel as well, so a later GetModel logs the
        // name as missing and gives the default box.
        if (model && speedGiven && model->animationControl) model->animationControl->speed = animationSpeed;
        AddModel(name, model);
        return;
    }
    Request& request = Enqueue(modelRequests, KindModel, name, temporary);
    request.file = file;
    request.colorVertices = colorVertices;
    request.speedGiven = speedGiven;
    request.animationSpeed = animationSpeed;
}

void DataKeeper::RequestParticleSystem(const std::string& name, const std::string& file, bool now, bool temporary) {
    if (now) {
        Kestrix::ParticleSystemManager* manager = Kestrix::ParticleSystemManager::Get();
        if (!manager) return;
        AddParticleSystem(name, manager->Load(file, temporary));
        return;
    }
    Enqueue(particleRequests, KindParticleSystem, name, temporary).file = file;
}

void DataKeeper::RequestTexturePack(const std::string& name, const std::string& file, bool temporary, bool now) {
    if (now) {
        AddTexturePack(name, new TexturePack(file, temporary));
        return;
    }
    Enqueue(packRequests, KindTexturePack, name, temporary).file = file;
}

// Takes ownership, as the other Add methods do. If the name is taken, the new object is released
// at once, so the caller must not go on using its own pointer but ask GetShader for the one that
// was kept.
void DataKeeper::AddShader(const std::string& name, Kestrix::Shader* shader) {
    Register(shaders, name, shader, "AddShader", L"Shader", ReleaseShader);
}

void DataKeeper::AddModel(const std::string& name, Kestrix::Model* model) {
    Register(models, name, model, "AddModel", L"Model", [](Kestrix::Model* object) { delete object; });
}

void DataKeeper::AddParticleSystem(const std::string& name, Kestrix::ParticleSystem* system) {
    Register(particleSystems, name, system, "AddParticleSystem", L"Particle System", DeleteParticleSystem);
}

void DataKeeper::AddTexturePack(const std::string& name, TexturePack* pack) {
    Register(texturePacks, name, pack, "AddTexturePack", L"Texture Pack", [](TexturePack* object) { delete object; });
}

bool DataKeeper::HasModel(const std::string& name) const { return models.count(name) != 0; }

Kestrix::Shader* DataKeeper::GetShader(const std::string& name) const {
    return Find(shaders, name, "GetShader", defaultShader);
}

Kestrix::Model* DataKeeper::GetModel(const std::string& name) const {
    return Find(models, name, "GetModel", defaultModel);
}

Kestrix::ParticleSystem* DataKeeper::GetParticleSystem(const std::string& name) const {
    return Find(particleSystems, name, "GetParticleSystem", defaultParticles);
}

TexturePack* DataKeeper::GetTexturePack(const std::string& name) const {
    return Find(texturePacks, name, "GetTexturePack", defaultPack.get());
}

void DataKeeper::MarkLoaded() {
    // step is now neither 0 nor FirstExtraStep, so PreparePending and LoadExtra no longer answer
    // to it. The lower bound below keeps the ratio that LoadStep works out from falling under 1.
    step = static_cast<uint32_t>(queue.size()) + FirstExtraStep + 1;
    if (step < extraSteps + FirstExtraStep) step = extraSteps + FirstExtraStep;
    progress = 1.0f;
}

void DataKeeper::LoadStep() {
    // Each of the three returns false for a step outside its range, and the first to complete the
    // step ends the chain. Unfinished work also gives false and leaves step alone, so the next
    // call takes up the same one. LoadPending may raise step itself, and LoadExtra, evaluated
    // after it, then sees the new value.
    if (PreparePending() || LoadPending(static_cast<int32_t>(step), 0.0f) ||
        LoadExtra(static_cast<int32_t>(step))) {
        ++step;
    }
    progress = static_cast<float>(step) / static_cast<float>(extraSteps + FirstExtraStep);
}

// Puts a request for each single frame ahead of a resource that is not temporary, and the resource
// itself last. LoadPending looks at the clock between requests, so a long animation can be spread
// over several calls instead of loading in one piece.
void DataKeeper::PrepareRequest(size_t queueIndex, Request* request) {
    if (!request->temporary) {
        const Kestrix::ShaderDescriptor* description = request->descriptor.get();
        std::unique_ptr<Kestrix::ShaderDescriptor> fromFile;
        if (request->kind != KindShader) {
            // Models, particle systems and packs may have a descriptor file beside them: "hero.x"
            // leads to "hero.srf". The path is a copy, so the request still loads its own file.
            std::string path = request->file;
            Kestrix::ChangeExtension("srf", path);
            Kestrix::FileManager* files = Kestrix::FileManager::Get();
            if (files && files->Exists(path)) {
                try {
                    fromFile = std::make_unique<Kestrix::ShaderDescriptor>(path);
                } catch (const Kestrix::Error&) {
                    // The reader has logged why; the resource loads its
                    // textures itself then.
                }
            }
            description = fromFile.get();
        }
        if (description) {
            for (size_t i = 0; i < description->layers.size(); ++i) {
                const Kestrix::ShaderLayer& layer = *description->layers[i];
                if (layer.kind != Kestrix::LayerFrameSequence || layer.frameCount <= 1) continue;
                for (uint32_t f = 0; f < layer.frameCount; ++f) {
                    auto tileRequest = std::make_unique<Request>();
                    tileRequest->kind = KindShader;
                    // "tl_5_0_2" is frame 2 of layer 0 of the request at index 5 of the queue.
                    tileRequest->name = "tl_" + std::to_string(queueIndex) + "_" + std::to_string(i) + "_" +
                                        std::to_string(f);
                    tileRequest->tile = true;
                    tileRequest->descriptor = std::make_unique<Kestrix::ShaderDescriptor>();
                    std::string frameFile;
                    description->GetFrameFileName(frameFile, static_cast<uint32_t>(i), f);
                    tileRequest->descriptor->AddLayer(frameFile, layer.mipMap, true);
                    prepared.push_back(tileRequest.get());
                    shaderRequests.push_back(std::move(tileRequest));
                }
            }
        }
    }
    prepared.push_back(request);
}

bool DataKeeper::PreparePending() {
    if (step != 0) return false;
    if (timer) {
        // Throws away the time that passed since the last call, so the budget covers this call
        // alone.
        timer->Update();
        timer->SetTime(0.0f);
    }
    if (position == 0) prepared.reserve(queue.size() * 10);
    while (position < queue.size()) {
        PrepareRequest(position, queue[position]);
        ++position;
        if (timer) {
            // The clock is read after a request, so a call handles at least one however small the
            // budget is. If the last one overruns, the next call finds the loop done and completes
            // the step.
            timer->Update();
            if (timer->GetTime() > sliceBudget) return false;
        }
    }
    // LoadPending counts with the same position, from the start of the new queue, which now has
    // the frames in it.
    position = 0;
    queue.swap(prepared);
    prepared.clear();
    return true;
}

void DataKeeper::LoadRequest(const Request& request) {
    switch (request.kind) {
    case KindShader:
        if (request.descriptor) {
            RequestShader(request.name, *request.descriptor, request.noSkip, request.temporary, true, request.tile);
        }
        break;
    case KindModel:
        RequestModel(request.name, request.file, request.colorVertices, request.speedGiven, request.animationSpeed,
                     request.temporary, true);
        break;
    case KindParticleSystem:
        RequestParticleSystem(request.name, request.file, true, request.temporary);
        break;
    case KindTexturePack:
        RequestTexturePack(request.name, request.file, request.temporary, true);
        break;
    default:
        break;
    }
}

bool DataKeeper::LoadPending(int32_t target, float startTime) {
    for (;;) {
        const bool everything = target == -1;
        // Outside 1 to 100 there is no percentage to load, and false lets LoadStep go on to
        // LoadExtra.
        if (!everything && (target < 1 || target > static_cast<int32_t>(kLastPercentStep))) return false;
        if (!everything && timer) {
            timer->Update();
            // LoadStep passes 0 for a fresh start. On a further round startTime is the time
            // already used, so all rounds of one call share a single budget.
            timer->SetTime(startTime);
        }
        size_t end = queue.size();
        if (!everything && target < static_cast<int32_t>(kLastPercentStep)) {
            // With 250 requests, step 3 ends at floor(7.5) = 7. Step 100 keeps the full size
            // instead, so rounding cannot leave out the last request. With only 10 requests, steps
            // 1 to 9 load nothing.
            end = static_cast<size_t>(std::floor(static_cast<double>(queue.size()) / 100.0 * target));
        }
        if (everything) position = 0;
        while (position < end) {
            LoadRequest(*queue[position]);
            ++position;
            if (!everything && timer) {
                timer->Update();
                if (timer->GetTime() > sliceBudget) break;
            }
        }
        if (position != end) return false;
        if (everything || !continueSteps) return true;
        if (!timer) return true;
        timer->Update();
        if (timer->GetTime() >= sliceBudget) return true;
        // With continueSteps set and time left, the call goes straight on to the next step.
        // LoadStep adds the increment for the step that ends the call, so this one counts just
        // those finished in between.
        ++step;
        target = static_cast<int32_t>(step);
        startTime = timer->GetTime();
    }
}

// Loads nothing. True for the first extra step lets LoadStep move past it, and -1 is accepted too;
// any other number gets false, so step then stays where it is.
bool DataKeeper::LoadExtra(int32_t extraStep) {
    return extraStep == static_cast<int32_t>(FirstExtraStep) || extraStep == -1;
}

}  // namespace GameTools

#pragma once
// The registry of named resources: materials ("shaders"), models, particle
// systems and texture packs, each found by its group names and its own name
// joined by "/". Resources come from resources XML files and are loaded at
// once or queued and loaded a slice of time per call, so that a loading
// screen can show progress. Unknown names never fail a lookup: they are
// logged and answered with the keeper's default of that kind.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class Model;
class ParticleSystem;
class Shader;
class ShaderDescriptor;
struct Timer;
}  // namespace Kestrix

namespace GameTools {

template <typename T>
class XMLNode;
class TexturePack;

class DataKeeper {
public:
    enum RequestKind : int32_t {
        KindShader = 0,
        KindModel = 1,
        KindParticleSystem = 2,
        KindTexturePack = 3,
    };

    // One queued resource. Owned by the keeper's per-kind lists; the queue
    // only points to them.
    struct Request {
        int32_t kind = KindShader;
        std::string name;
        bool temporary = false;
        // Shaders: the description to build from.
        std::unique_ptr<Kestrix::ShaderDescriptor> descriptor;
        // Shaders: a per-frame material of an animation split by PreparePending.
        bool tile = false;
        bool noSkip = false;
        // The other kinds: the file to load.
        std::string file;
        // Models only.
        bool colorVertices = false;
        bool speedGiven = false;
        float animationSpeed = 0.0f;

        Request();
        ~Request();
    };

    // The step after which the keeper's own loading work (LoadExtra) begins.
    static constexpr uint32_t FirstExtraStep = 101;

    DataKeeper();
    virtual ~DataKeeper();
    DataKeeper(const DataKeeper&) = delete;
    DataKeeper& operator=(const DataKeeper&) = delete;

    // Reads a resources file (a data name); queues its resources unless
    // `loadNow`. A file that cannot be read aborts the program.
    void LoadResources(const std::string& fileName, bool loadNow);

    void RequestShader(const std::string& name, const Kestrix::ShaderDescriptor& descriptor, bool noSkip,
                       bool temporary, bool now, bool tile);
    void RequestModel(const std::string& name, const std::string& file, bool colorVertices, bool speedGiven,
                      float animationSpeed, bool temporary, bool now);
    void RequestParticleSystem(const std::string& name, const std::string& file, bool now, bool temporary);
    void RequestTexturePack(const std::string& name, const std::string& file, bool temporary, bool now);

    // The keeper takes the object. A null object is ignored; a name already
    // taken keeps its first object, and the newcomer is logged and released.
    void AddShader(const std::string& name, Kestrix::Shader* shader);
    void AddModel(const std::string& name, Kestrix::Model* model);
    void AddParticleSystem(const std::string& name, Kestrix::ParticleSystem* system);
    void AddTexturePack(const std::string& name, TexturePack* pack);

    bool HasModel(const std::string& name) const;

    // Unknown names are logged and answered with the default of the kind.
    Kestrix::Shader* GetShader(const std::string& name) const;
    Kestrix::Model* GetModel(const std::string& name) const;
    Kestrix::ParticleSystem* GetParticleSystem(const std::string& name) const;
    TexturePack* GetTexturePack(const std::string& name) const;

    // One loading step; call once per frame until IsLoaded().
    void LoadStep();
    // Step 0: splits animated materials into per-frame tiles; true when the
    // whole queue is prepared.
    bool PreparePending();
    // Loads the queue up to `target` percent (1..100), or all of it at once
    // for -1, starting the slice's stopwatch at `startTime`; true when the
    // step is done.
    bool LoadPending(int32_t target, float startTime);
    // The derived keeper's own loading work, from step 101 on (-1: all of it
    // at once); true when the step is done.
    virtual bool LoadExtra(int32_t step);
    // After loading everything at once: the keeper counts as loaded (progress
    // 1, its step past the queue's and its own last step).
    void MarkLoaded();

    uint32_t GetStep() const { return step; }
    float GetProgress() const { return progress; }
    uint32_t GetExtraSteps() const { return extraSteps; }
    bool IsLoaded() const { return step >= extraSteps + FirstExtraStep; }
    float GetSliceBudget() const { return sliceBudget; }
    void SetSliceBudget(float seconds) { sliceBudget = seconds; }
    // Time slicing: steps go on within one call while the budget lasts.
    bool GetContinueSteps() const { return continueSteps; }
    size_t GetQueueLength() const { return queue.size(); }
    // Requests of the queue handled so far in the current step.
    uint32_t GetPosition() const { return position; }
    const std::vector<Request*>& GetQueue() const { return queue; }

    Kestrix::Shader* GetDefaultShader() const { return defaultShader; }
    Kestrix::Model* GetDefaultModel() const { return defaultModel; }
    Kestrix::ParticleSystem* GetDefaultParticleSystem() const { return defaultParticles; }
    TexturePack* GetDefaultTexturePack() const { return defaultPack.get(); }

protected:
    void SetExtraSteps(uint32_t steps) { extraSteps = steps; }
    void SetContinueSteps(bool on) { continueSteps = on; }

private:
    void ReadResourceNodes(XMLNode<char>& element, bool now, const std::string& basePath,
                           const std::string& prefix);
    // A new record of the kind's list, appended to the queue.
    Request& Enqueue(std::vector<std::unique_ptr<Request>>& records, int32_t kind, const std::string& name,
                     bool temporary);
    void LoadRequest(const Request& request);
    void PrepareRequest(size_t queueIndex, Request* request);
    Kestrix::Shader* MakeShader(const Kestrix::ShaderDescriptor& descriptor, bool noSkip, bool temporary,
                                bool tile);

    Kestrix::Timer* timer = nullptr;
    float sliceBudget = 0.1f;
    bool continueSteps = false;
    std::vector<Request*> queue;
    std::vector<std::unique_ptr<Request>> shaderRequests;
    std::vector<std::unique_ptr<Request>> modelRequests;
    std::vector<std::unique_ptr<Request>> particleRequests;
    std::vector<std::unique_ptr<Request>> packRequests;
    std::vector<Request*> prepared;
    uint32_t step = 0;
    uint32_t position = 0;
    uint32_t extraSteps = 1;
    float progress = 0.0f;

    Kestrix::Shader* defaultShader = nullptr;
    Kestrix::Model* defaultModel = nullptr;
    Kestrix::ParticleSystem* defaultParticles = nullptr;
    std::unique_ptr<TexturePack> defaultPack;

    std::map<std::string, Kestrix::Shader*> shaders;
    std::map<std::string, Kestrix::Model*> models;
    std::map<std::string, Kestrix::ParticleSystem*> particleSystems;
    std::map<std::string, TexturePack*> texturePacks;
    std::vector<Kestrix::Shader*> temporaryShaders;
};

}  // namespace GameTools

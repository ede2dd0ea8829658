#pragma once
// The "pyro" layer effect: a particle effect of the particle kit, played on a
// layer. The kit's objects exist only while the layer shows; simulation runs
// in steps of at most 0.02 s, and a later load of the same effect pre-rolls to
// the layer's start time so the effect appears already in full flow.

#include "scenetools/effects/SceneEffectBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace PyroParticles {
class CPyroFile;
class CPyroParticleEmitter;
}  // namespace PyroParticles

namespace SceneTools {

class PyroDevice;
class PyroLibraryHolder;
class SceneLayer;
class SceneVariableManager;

class Pyro : public SceneEffectBase {
public:
    static constexpr float StepSeconds = 0.02f;
    static constexpr float PreRollStepSeconds = 0.2f;
    // Effects are read from this folder.
    static const char* const EffectFolder;

    // Reads "effect_file" (aborts through the log when missing or empty),
    // "manual_loop", "start_time", "offset_movement" and "hot_start".
    Pyro(SceneLayer* layer, SceneVariableManager* variableManager);
    ~Pyro() override;

    void Update(bool paused) override;
    // Only when nothing is loaded. A file the kit refuses is logged and the
    // layer shows no effect.
    void LoadEffect();
    // Only when something is loaded.
    void UnloadEffect();
    // Advances in 0.2 s steps until the effect time reaches `time`.
    void PreRoll(float time);
    // Draws the particles; from the carrier model's render callback.
    void Render();

    // The simulation steps one frame of `frameTime` seconds is split into.
    static std::vector<float> SubSteps(float frameTime);

    bool IsLoaded() const { return device != nullptr; }
    bool HasEmitter() const { return emitter != nullptr; }
    float GetEffectTime() const { return effectTime; }
    uint32_t GetPeakParticleCount() const { return peakParticleCount; }
    // Live particles of the emitter (0 without one).
    uint32_t GetParticleCount() const;
    bool IsOffsetMovement() const { return offsetMovement; }
    Kestrix::GUIWindow* GetWindow() const { return window; }
    PyroDevice* GetDevice() const { return device.get(); }
    PyroParticles::CPyroParticleEmitter* GetEmitter() const { return emitter.get(); }
    PyroParticles::CPyroFile* GetFile() const { return file.get(); }

private:
    // The emission point for the current window position.
    void EmissionPoint(float& x, float& y) const;
    void Step(float step);

    Kestrix::GUIWindow* window = nullptr;
    SceneVariableManager* variableManager = nullptr;
    std::string effectFile;
    bool manualLoop = false;
    float startTime = 0.0f;
    bool offsetMovement = false;
    std::string startedVariable;
    float effectTime = 0.0f;
    uint32_t peakParticleCount = 0;

    std::unique_ptr<PyroDevice> device;
    std::unique_ptr<PyroLibraryHolder> library;
    std::unique_ptr<PyroParticles::CPyroFile> file;
    std::unique_ptr<PyroParticles::CPyroParticleEmitter> emitter;
};

}  // namespace SceneTools

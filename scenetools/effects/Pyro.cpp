/*
 * Plays a particle effect on a layer's window. Update loads the kit's objects when the window
 * shows and drops them when it does not, then splits the frame time into steps that advance the
 * emitter and emit at the window's position. Drawing runs apart from this, through the render
 * callback handed to the device. A scene variable named after the layer's path remembers that the
 * effect has been started, and a load that finds it set pre-rolls.
 */
#include "scenetools/effects/Pyro.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleEmitter.h"
#include "scenetools/pyro/CPyroParticleEmitterPrototype.h"
#include "scenetools/pyro/GluePyroDevice.h"
#include "scenetools/pyro/GluePyroLibraryHolder.h"

#include <algorithm>

namespace SceneTools {

const char* const Pyro::EffectFolder = "data\\scenes\\common\\particles\\";

// The layer must not be null. Without an element the effect file stays empty, so that case ends in
// the same abort as a missing attribute.
Pyro::Pyro(SceneLayer* layer, SceneVariableManager* variables)
    : window(layer->GetWindow()), variableManager(variables), startedVariable(layer->GetPath() + "_already_started") {
    GameTools::XMLNode<char>* element = layer->GetElement();
    if (element != nullptr) {
        GameTools::ReadStringAttribute(element, "effect_file", effectFile);
        GameTools::ReadBoolAttribute(element, "manual_loop", manualLoop);
        if (const char* text = element->GetAttribute("start_time")) Kestrix::ParseFloats(text, &startTime, 1);
        GameTools::ReadBoolAttribute(element, "offset_movement", offsetMovement);
        bool hotStart = false;
        GameTools::ReadBoolAttribute(element, "hot_start", hotStart);
        // Set ahead of any load, so that even the first one finds the variable filled and
        // pre-rolls.
        if (hotStart && variableManager != nullptr) variableManager->SetVar(startedVariable, "1");
    }
    if (effectFile.empty())
        Kestrix::LogAbort(L"Pyro effect hasnt effect file_name (" + Kestrix::FromUtf8(layer->GetName()) + L")");
}

Pyro::~Pyro() { UnloadEffect(); }

// A frame of 0.05 s gives 0.02, 0.02 and about 0.01; one of zero or negative length gives no
// steps.
std::vector<float> Pyro::SubSteps(float frameTime) {
    // What rounding leaves of a frame that is a whole number of steps is not
    // a step of its own.
    constexpr float kResidue = 1e-6f;
    std::vector<float> steps;
    for (float remaining = frameTime; remaining > kResidue; remaining -= steps.back())
        steps.push_back(std::min(remaining, StepSeconds));
    return steps;
}

uint32_t Pyro::GetParticleCount() const { return emitter ? emitter->GetNumParticles() : 0; }

// With offset movement, or without a window, emission stays at the origin. Otherwise a window at
// (300, 200) emits at (300, -200).
void Pyro::EmissionPoint(float& x, float& y) const {
    x = 0.0f;
    y = 0.0f;
    if (offsetMovement || window == nullptr) return;
    // The kit's y axis points down.
    const Kestrix::Vector2 position = window->GetAbsolutePosition();
    x = position.x;
    y = -position.y;
}

// Needs an emitter, which both callers check for. The time moves on last, so advancing and
// emitting both see the moment the step begins.
void Pyro::Step(float step) {
    float x = 0.0f, y = 0.0f;
    EmissionPoint(x, y);
    emitter->Advance(effectTime, step);
    emitter->Emit(effectTime, step, x, y, 0.0f, true);
    effectTime += step;
}

void Pyro::Update(bool paused) {
    const bool shown = window != nullptr && window->effectiveVisible && window->effectiveEnabled &&
                       window->GetEffectiveAlpha() > Kestrix::GUIWindow::AlphaTolerance;
    if (shown) {
        if (!IsLoaded()) LoadEffect();
    } else if (IsLoaded()) {
        UnloadEffect();
    }
    // Done before the pause check, so a paused effect still has its transform updated, just as
    // loading and unloading go on while paused.
    if (device) device->UpdateTransform();
    if (!emitter || paused) return;

    for (float step : SubSteps(Kestrix::Require<Kestrix::TimerManager>(L"Pyro::Update").GetFrameTime())) Step(step);

    peakParticleCount = std::max(peakParticleCount, emitter->GetNumParticles());
    // A manual loop restarts once all particles are gone. The peak must be above zero, or an
    // effect that has yet to emit its first particle would be reset every frame.
    if (manualLoop && !emitter->HasInfiniteLife() && peakParticleCount > 0 && !emitter->HasParticles()) {
        peakParticleCount = 0;
        effectTime = 0.0f;
        emitter->Reset();
    }
}

// The device alone marks the effect as loaded, so a refused file is not tried again each frame,
// but after the layer has been hidden and shown again.
void Pyro::LoadEffect() {
    if (device) return;
    // The device comes first because the library is built on a raw pointer to it.
    device = std::make_unique<PyroDevice>(window, offsetMovement, [this] { Render(); });
    device->Init();
    library = std::make_unique<PyroLibraryHolder>(device.get());

    const std::string path = EffectFolder + effectFile;
    try {
        file.reset(library->LoadFile(path));
    } catch (const PyroParticles::CPyroException& error) {
        // A damaged effect file costs the layer its effect, not the game.
        Kestrix::LogError(L"Pyro effect '" + Kestrix::ShownPath(Kestrix::FromUtf8(path)) + L"': " +
                          Kestrix::FromUtf8(error.what()));
        return;
    }
    if (!file) return;
    file->CreateTextures();
    // The file's first emitter is the one played.
    if (const PyroParticles::CPyroParticleEmitterPrototype* prototype = file->GetFileEmitter(0))
        emitter.reset(file->CreateEmitter(prototype->GetName()));
    // Leaving here keeps the started variable untouched: a load without an emitter does not count
    // as a start.
    if (!emitter) return;

    if (variableManager == nullptr) return;
    if (!variableManager->GetVar(startedVariable).empty())
        PreRoll(startTime);
    else
        variableManager->SetVar(startedVariable, "1");
}

// Whole steps are taken, so the end may lie past the goal: a start time of 0.5 takes three steps,
// to about 0.6.
void Pyro::PreRoll(float time) {
    if (!emitter) return;
    while (effectTime < time) Step(PreRollStepSeconds);
}

void Pyro::UnloadEffect() {
    if (!device) return;
    // With the old time kept, the pre-roll of the next load would stop early or not run at all.
    effectTime = 0.0f;
    peakParticleCount = 0;
    if (file) {
        file->DestroyTextures();
        file.reset();
    }
    emitter.reset();
    library.reset();
    device.reset();
}

void Pyro::Render() {
    if (emitter) emitter->Render();
}

}  // namespace SceneTools

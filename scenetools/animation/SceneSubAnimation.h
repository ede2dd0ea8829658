#pragma once
// The base of the thirteen sub-animation kinds. A kind reads one instruction
// in Change and then advances from its layer's clock in Update. The four flags
// give the playing and completion queries: complete is a pulse that lasts
// exactly one layer update after the update in which the kind stopped.
//
// Kinds keep this bookkeeping by calling BeginChange() at the start of their
// Change and UpdateFlags() at the start of their Update.

#include "scenetools/animation/SceneSubAnimationContext.h"
#include "scenetools/animation/SceneSubAnimationState.h"

#include <cstdint>

namespace SceneTools {


// The four flags it keeps are its saved head (SceneSubAnimationFlags).
class SceneSubAnimation : protected SceneSubAnimationFlags {
public:
    explicit SceneSubAnimation(const SceneSubAnimationContext& context);
    virtual ~SceneSubAnimation();
    SceneSubAnimation(const SceneSubAnimation&) = delete;
    SceneSubAnimation& operator=(const SceneSubAnimation&) = delete;

    // Base: the flag bookkeeping only.
    virtual void Update(float layerTime);
    // Asked right after Update: true when a further Update, with only the
    // layer's clock moved on, would change nothing (no flag, nothing drawn,
    // nothing a script or a saved state reads). The layer then stops calling
    // Update until an instruction, a restored state or a pause reaches the
    // layer. Base: false, so a kind is advanced every frame unless it says
    // otherwise.
    virtual bool AtRest() const;
    // Base: nothing.
    virtual void SetPaused(bool paused);
    virtual bool IsPlaying() const;
    virtual void SetVariableManager(SceneVariableManager* manager);
    // Applies one instruction. The start time of a timed kind is
    // layerTime - offset + delay.
    virtual void Change(GameTools::XMLNode<char>* node, float layerTime, float offset, float delay) = 0;
    // Base: a plain state with the type id and the four flags.
    virtual SceneSubAnimationState* CreateState(int32_t typeId);
    // Base: the four flags; kinds add their data unless untouched.
    virtual void SaveState(SceneSubAnimationState& state);
    virtual void LoadState(const SceneSubAnimationState& state);

    GameTools::Sprite2D* GetSprite() const { return sprite; }
    SceneLayer* GetLayer() const { return layer; }
    GameTools::DataKeeper* GetDataKeeper() const { return dataKeeper; }
    SceneVariableManager* GetVariableManager() const { return variableManager; }

    bool WasPlaying() const { return wasPlaying; }
    bool IsComplete() const { return complete; }
    bool IsUntouched() const { return untouched; }
    // The layer clears the pulse before each update of a touched kind.
    void ClearComplete() { complete = false; }

protected:
    // SaveState and LoadState of a kind whose saved data are its own fields
    // (Data, a base of both the kind and its Record): the flags, then the
    // data in one assignment unless the kind is untouched.
    template <typename Record, typename Data>
    void SaveData(SceneSubAnimationState& state, const Data& data, const wchar_t* caller) {
        SceneSubAnimation::SaveState(state);
        auto& saved = state.As<Record>(caller);
        if (!untouched) static_cast<Data&>(saved) = data;
    }
    template <typename Record, typename Data>
    void LoadData(const SceneSubAnimationState& state, Data& data, const wchar_t* caller) {
        SceneSubAnimation::LoadState(state);
        const auto& saved = state.As<Record>(caller);
        if (!untouched) data = saved;
    }

    // Change's common start: leaves the untouched state and starts playing.
    void BeginChange();
    // Update's common start: a kind that stopped since the previous update
    // raises the completion pulse.
    void UpdateFlags();
    // After an Update: UpdateFlags would change nothing more (no pulse up,
    // none due).
    bool FlagsSettled() const { return !complete && playing == wasPlaying; }

    GameTools::Sprite2D* sprite = nullptr;
    SceneLayer* layer = nullptr;
    GameTools::DataKeeper* dataKeeper = nullptr;
    SceneVariableManager* variableManager = nullptr;
};

// Makes the kind of a type id 0..12 for a layer; null for a kind that the
// layer cannot have. DEFINED BY THE KINDS (scenetools/SceneSubAnimationFactory.cpp),
// not by the animation framework.
SceneSubAnimation* CreateSceneSubAnimation(int32_t typeId, const SceneSubAnimationContext& context);

using SceneSubAnimationFactory = SceneSubAnimation* (*)(int32_t typeId, const SceneSubAnimationContext& context);

}  // namespace SceneTools

#pragma once
// One loaded scene: every screen of the game is one. It loads completely in
// its constructor, runs once started, is updated once per frame, can be
// paused and resumed, and unloads when deleted. It owns or shares the
// scene's managers (variables, events, timers, sounds, scripts, layer
// effects), advances them in a fixed order and answers the queries of the
// scripts and the game.

#include "engine/core/FrameInput.h"
#include "engine/gui/GUIWindow.h"
#include "engine/gui/GUIWindowHandle.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
template <typename T>
class XMLNode;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {

class SceneAnimationContainer;
class SceneEffectsFactoryBase;
class SceneEffectsManager;
class SceneEvent;
class SceneEventManager;
class SceneLayer;
class SceneLayerContainer;
class SceneScriptManager;
class SceneSoundManager;
class SceneState;
class SceneTimerManager;
class SceneVariableManager;
class ScriptBinder;

class ScenePlayer {
public:
    enum PlayState : int32_t { NotStarted = 0, Paused = 1, Playing = 2 };
    static constexpr int32_t Loaded = -1;

    // Null for `variables` or `events` gives the scene managers of its own;
    // null for `factory` a plain effects factory of its own.
    ScenePlayer(SceneVariableManager* variables, const std::string& path, GameTools::DataKeeper* keeper,
                Kestrix::GUIWindow* guiParent, GUITools::GUITextTool* textTool, GameTools::SoundLibrary* sounds,
                SceneEventManager* events, SceneEffectsFactoryBase* factory, bool inGroup, ScriptBinder* binder);
    virtual ~ScenePlayer();
    ScenePlayer(const ScenePlayer&) = delete;
    ScenePlayer& operator=(const ScenePlayer&) = delete;

    // Not started -> playing; "init" and "_init" run in the next update.
    void Start();
    // The frame's input is kept for the scripts' key and click questions
    // until the next frame's.
    void Update(const Kestrix::FrameInput& input);
    void SetPaused(bool paused);

    // The scene step, the scripts step and the timers, which a group drives
    // phase by phase across its scenes.
    void UpdateScene();
    void UpdateScripts(const Kestrix::FrameInput& input);
    void AdvanceTimers();
    void PurgeTimers();

    // Null when no layer subscribed to the event (a warning is logged).
    SceneEvent* FireEvent(const std::string& name);
    SceneEvent* FireEvent(const std::string& name, float offset);
    SceneEvent* FireEvent(const std::string& name, const std::string& filter, float offset);

    const std::string& GetVar(const std::string& name) const;
    void SetVar(const std::string& name, const std::string& value);

    SceneLayer* GetLayer(const std::string& path) const;
    // The window of the layer at `path` as the control kind T (GUIWindow for
    // any). A missing layer or one without a window ends the program with
    // "<caller>: Cannot find layer '<path>'!", a window of another kind with
    // "<caller>: Layer '<path>' is not the control its window needs!".
    template <class T>
    T* RequireControl(const std::string& path, const wchar_t* caller) const {
        T* control = dynamic_cast<T*>(RequireLayerWindow(path, caller));
        if (!control) AbortWrongControl(path, caller);
        return control;
    }
    bool IsLayer(const std::string& path) const;
    void PlayAnimationOnLayer(const std::string& animation, const std::string& path);
    bool IsAnimationComplete(const std::string& kind, const std::string& path) const;
    bool IsPlayingAnimation(const std::string& kind, const std::string& path) const;
    // Whether the two queries above take the sub-animation kind.
    static bool IsQueryKind(const std::string& kind);

    bool IsMouseOnLayer(const std::string& path) const;
    bool IsMouseClickedOnLayer(const std::string& path) const;
    const std::string& GetCursorName() const;
    bool IsButtonPushed(const std::string& path) const;
    // The same for a layer of this scene already found.
    bool IsLayerButtonPushed(const SceneLayer& layer) const;
    bool GetCheckBoxState(const std::string& path) const;
    std::string GetEditBoxValue(const std::string& path) const;
    std::string GetSliderTickStr(const std::string& path) const;
    std::string GetSliderTickCountStr(const std::string& path) const;
    float GetSceneTime() const { return sceneTime; }
    float GetCursorPosX() const;
    float GetCursorPosY() const;
    bool IsKeyPressed(const std::string& key) const;
    bool IsKeyPressedOnce(const std::string& key) const;
    bool IsAnyKeyPressed() const;
    bool IsAnyKeyPressedOnce() const;

    void CreateTimer(const std::string& name, float seconds);
    void CreateTimer(const std::string& name, float minimum, float maximum);
    bool IsTimerElapsed(const std::string& name) const;
    void PlaySound(const std::string& name, uint32_t group = 0);
    void StopSound(const std::string& name, float fadeTime = 0.0f);
    void MuteSoundsGroup(uint32_t group);
    void UnmuteSoundsGroup(uint32_t group);
    void SetSoundsGroupVolumeMultiplier(uint32_t group, float multiplier);
    bool IsSoundComplete(const std::string& name) const;
    bool IsPlayingSound(const std::string& name) const;
    const std::string& DbgWrite(const std::string& text) const { return text; }

    // A state shaped like this scene; the caller owns it.
    SceneState* CreateState() const;
    void SaveState(SceneState& state) const;
    void RestoreState(const SceneState& state);

    const std::string& GetName() const { return name; }
    const std::string& GetFilePath() const { return filePath; }
    int32_t GetPlayState() const { return playState; }
    int32_t GetLoadState() const { return loadState; }
    bool IsInGroup() const { return inGroup; }
    bool IsInitPending() const { return initPending; }
    bool IsStartupDone() const { return startupDone; }
    bool OwnsVariables() const { return ownVariables != nullptr; }
    Kestrix::GUIWindow* GetRootWindow() const { return rootWindow.get(); }
    GameTools::XMLNode<char>* GetSceneTree() const { return tree.get(); }
    GameTools::DataKeeper* GetDataKeeper() const { return keeper; }
    GUITools::GUITextTool* GetTextTool() const { return textTool; }
    GameTools::SoundLibrary* GetSoundLibrary() const { return soundLibrary; }
    SceneLayerContainer* GetLayerContainer() const { return layers.get(); }
    SceneAnimationContainer* GetAnimationContainer() const { return animations.get(); }
    SceneScriptManager* GetScriptManager() const { return scripts.get(); }
    SceneSoundManager* GetSoundManager() const { return soundManager.get(); }
    SceneTimerManager* GetTimerManager() const { return timers.get(); }
    SceneEffectsManager* GetEffectsManager() const { return effects.get(); }
    SceneEffectsFactoryBase* GetEffectsFactory() const { return factory; }
    SceneVariableManager* GetVariableManager() const { return variables; }
    SceneEventManager* GetEventManager() const { return events; }
    ScriptBinder* GetScriptBinder() const { return binder; }

private:
    Kestrix::GUIWindow* RequireLayerWindow(const std::string& path, const wchar_t* caller) const;
    [[noreturn]] static void AbortWrongControl(const std::string& path, const wchar_t* caller);
    struct TreeDeleter {
        void operator()(GameTools::XMLNode<char>* node) const;
    };

    // Deletes what the scene made, in the order its parts depend on.
    void InitManagers(SceneVariableManager* sharedVariables, SceneEventManager* sharedEvents,
                      SceneEffectsFactoryBase* givenFactory, Kestrix::GUIWindow* guiParent);
    void Load(const std::string& path);
    void Build();
    void CheckMaps();
    void LoadScripts();
    void RequireLoaded(const char* operation) const;
    // The layer or the abort "Scene '<name>'. Function <operation>(): <before><path><after>"
    // (the message is only made when the layer is missing).
    SceneLayer* RequireLayer(const std::string& path, const char* operation, const char* before,
                             const char* after) const;
    int32_t SubAnimationKind(const std::string& kind, const char* operation) const;
    void RequireSlider(const std::string& path) const;
    [[noreturn]] void Abort(const char* operation, const std::string& what) const;
    void PrintScriptsMemory();
    // Keeps the frame's input, and whether a press in it came while the
    // scene took input.
    void TakeFrame(const Kestrix::FrameInput& input);
    // The scripts' "update" (with "init" and "startup" first when due).
    void CallScripts();

    std::string name;
    GameTools::DataKeeper* keeper = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* soundLibrary = nullptr;
    std::string filePath;
    ScriptBinder* binder = nullptr;
    // Declared in the order they are made, so that they go in the reverse:
    // the effects, scripts, animations and layers first, then the timers,
    // sounds and tree, then what may be shared, and the root window last.
    // variables, events and factory are the scene's own (the own* below) or
    // a group's, borrowed.
    Kestrix::GUIWindowHandle rootWindow;
    std::unique_ptr<SceneVariableManager> ownVariables;
    SceneVariableManager* variables = nullptr;
    std::unique_ptr<SceneEventManager> ownEvents;
    SceneEventManager* events = nullptr;
    std::unique_ptr<SceneEffectsFactoryBase> ownFactory;
    SceneEffectsFactoryBase* factory = nullptr;
    std::unique_ptr<GameTools::XMLNode<char>, TreeDeleter> tree;
    std::unique_ptr<SceneSoundManager> soundManager;
    std::unique_ptr<SceneTimerManager> timers;
    std::unique_ptr<SceneLayerContainer> layers;
    std::unique_ptr<SceneAnimationContainer> animations;
    std::unique_ptr<SceneScriptManager> scripts;
    std::unique_ptr<SceneEffectsManager> effects;
    bool inGroup = false;
    int32_t playState = NotStarted;
    int32_t loadState = 0;
    float sceneTime = 0.0f;
    bool initPending = true;
    bool startupDone = false;
    // The last frame handed in; a scene not yet updated has seen no key.
    std::optional<Kestrix::FrameInput> frame;
    // Whether the scene took input when the mouse button last went down: a
    // button pressed while the scene lay under another (a close-up, a
    // book) was pressed on that, not on the button, and its release here
    // is no push.
    bool pressAccepted = true;
    // "d_print_frame_scripts_memory" as last read, and the console's write
    // stamp it was read at.
    bool printScriptsMemory = false;
    uint64_t printSettingStamp = UINT64_MAX;
};

}  // namespace SceneTools

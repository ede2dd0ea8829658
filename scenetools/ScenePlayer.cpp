/*
 * Builds a scene from its file and then runs it frame by frame. The constructor makes or borrows
 * the managers, loads the tree and builds layers, animations, event subscriptions, effects and
 * scripts from it, after which loadState is Loaded and updates are accepted. Start sets the scene
 * playing, and Update keeps the frame's input, advances the time and steps the parts. A scene in a
 * group leaves its timers and scripts to separate calls. Queries read the kept input and the
 * layers, and the state methods copy the progress out and back.
 */
#include "scenetools/ScenePlayer.h"

#include "engine/core/Config.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/Sprite2D.h"
#include "gametools/Sprite2DDescription.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/SceneState.h"
#include "scenetools/animation/SceneAnimation.h"
#include "scenetools/animation/SceneAnimationContainer.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/effects/SceneEffectsFactoryBase.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/files/SceneLoader.h"
#include "scenetools/layers/SceneEvent.h"
#include "scenetools/layers/SceneEventManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneSoundManager.h"
#include "scenetools/managers/SceneTimerManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/LuaScript.h"
#include "scenetools/script/ScriptBindingTable.h"
#include "scenetools/script/SceneScriptManager.h"

#include <cstdlib>
#include <cstring>
#include <set>
#include <vector>

namespace SceneTools {

using GameTools::XMLNode;
using Kestrix::ToWide;

namespace {

// InitManagers creates this event up front, so the first update finds it and logs no warning even
// when no layer subscribes to it.
const char* const kInitEvent = "_init";

// The kinds whose playing and completion scripts may ask about.
const char* const kQueryKinds[] = {"fade", "model", "shader", "video", "movement", "text_label"};

}  // namespace

// Defined here because the header only forward-declares XMLNode, and deleting needs the complete
// type.
void ScenePlayer::TreeDeleter::operator()(XMLNode<char>* node) const { delete node; }

ScenePlayer::ScenePlayer(SceneVariableManager* sharedVariables, const std::string& path,
                         GameTools::DataKeeper* dataKeeper, Kestrix::GUIWindow* guiParent,
                         GUITools::GUITextTool* tool, GameTools::SoundLibrary* sounds, SceneEventManager* sharedEvents,
                         SceneEffectsFactoryBase* givenFactory, bool group, ScriptBinder* scriptBinder)
    : keeper(dataKeeper), textTool(tool), soundLibrary(sounds), binder(scriptBinder), inGroup(group) {
    // A scene that fails to load still gives back what it made: its members
    // own it.
    InitManagers(sharedVariables, sharedEvents, givenFactory, guiParent);
    // Needs InitManagers to have run: the build uses the root window, variables, events, factory,
    // effects and script manager.
    Load(path);
}

// Defaulted here rather than in the header, since the unique_ptr members need the complete manager
// types to delete them.
ScenePlayer::~ScenePlayer() = default;

void ScenePlayer::InitManagers(SceneVariableManager* sharedVariables, SceneEventManager* sharedEvents,
                               SceneEffectsFactoryBase* givenFactory, Kestrix::GUIWindow* guiParent) {
    sceneTime = 0.0f;
    playState = NotStarted;
    loadState = 0;
    name.clear();
    initPending = true;
    startupDone = false;
    rootWindow.reset(
        Kestrix::Require<Kestrix::GUIManager>(L"ScenePlayer::InitManagers").CreateEmptyWindow(guiParent));
    // The own pointer stays null when a manager is borrowed. That is how the rest of the class
    // tells the two cases apart: the state methods test ownVariables before they touch the
    // variables.
    if (sharedVariables == nullptr) ownVariables = std::make_unique<SceneVariableManager>();
    variables = sharedVariables != nullptr ? sharedVariables : ownVariables.get();
    scripts = std::make_unique<SceneScriptManager>(this);
    if (sharedEvents == nullptr) ownEvents = std::make_unique<SceneEventManager>();
    events = sharedEvents != nullptr ? sharedEvents : ownEvents.get();
    events->GetOrCreateEvent(kInitEvent);
    // Must follow the choice of variables above, as the scene's own factory is constructed with
    // that pointer.
    if (givenFactory == nullptr) ownFactory = std::make_unique<SceneEffectsFactoryBase>(keeper, variables);
    factory = givenFactory != nullptr ? givenFactory : ownFactory.get();
    timers = std::make_unique<SceneTimerManager>();
    soundManager = std::make_unique<SceneSoundManager>(soundLibrary);
    effects = std::make_unique<SceneEffectsManager>();
}

void ScenePlayer::Load(const std::string& path) {
    filePath = path;
    // Outside the try block, so an error thrown while the file is read does not get the "Error
    // loading" text; that covers the build alone.
    tree.reset(SceneLoader::Load(path));
    const std::wstring failed = L"Scene '" + Kestrix::ShownPath(filePath) + L"': Error loading: ";
    try {
        // An abort inside the build names the scene itself and is logged
        // there, once.
        const Kestrix::AbortContext context(failed);
        Build();
    } catch (const Kestrix::FatalError&) {
        // Already reported, so it passes on unchanged. Any other engine error becomes an abort
        // below, with the scene's path in front of its message.
        throw;
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(failed + error.GetMessage());
    }
}

// Runs the build steps in the order they depend on each other: the layers exist before events are
// subscribed and effects created, the animations before SubscribeLayers receives them, and the
// scripts load last. loadState rises from 1 as steps finish and becomes Loaded (-1) at the very
// end, so a progress test has to compare with Loaded and not look for a larger number.
void ScenePlayer::Build() {
    name = tree->name;
    loadState = 1;
    layers = std::make_unique<SceneLayerContainer>(tree.get(), keeper, textTool, variables, rootWindow.get());
    loadState = 2;
    if (layers->CreateLayerObjects()) loadState = 3;
    animations = std::make_unique<SceneAnimationContainer>(tree.get());
    CheckMaps();
    layers->SubscribeLayers(tree.get(), events, animations.get());
    loadState = 4;
    if (factory)
        for (const auto& layer : layers->GetLayers()) effects->AddEffect(factory->CreateEffect(layer.get()));
    LoadScripts();
    loadState = Loaded;
}

// Requires a "maps" section and unique names among its elements. Elements without a name are
// skipped, so two of them are no duplicate.
void ScenePlayer::CheckMaps() {
    XMLNode<char>* maps = SceneLoader::FindSection(tree.get(), "maps");
    if (!maps) Kestrix::LogAbort(L"Scene '" + Kestrix::ShownPath(filePath) + L"': Does not contain 'maps' node!");
    std::set<std::string> seen;
    for (size_t i = 0; i < maps->children.size(); ++i) {
        const std::string map = maps->GetChildAt(i)->name;
        if (map.empty()) continue;
        // insert reports false in second when the name is already there: for the maps a, b, a the
        // third one aborts.
        if (!seen.insert(map).second)
            Kestrix::LogAbort(L"Scene '" + Kestrix::ShownPath(filePath) + L"': Map '" + ToWide(map) +
                              L"' is duplicated!");
    }
}

void ScenePlayer::LoadScripts() {
    XMLNode<char>* section = SceneLoader::FindSection(tree.get(), "scripts");
    // Scripts are optional, unlike maps: a scene without the section loads normally.
    if (!section) return;
    for (size_t i = 0; i < section->children.size(); ++i) {
        XMLNode<char>* script = section->GetChildAt(i);
        // An element without a file names no script; resolving the empty
        // name would give the scene's own folder.
        const char* fileName = script->GetAttribute("file_name");
        if (!fileName || !fileName[0]) continue;
        std::string scriptPath;
        Kestrix::ResolveRelativePath(filePath, fileName, scriptPath);
        std::vector<std::string> includes;
        for (size_t j = 0; j < script->children.size(); ++j) {
            // An include is resolved against the scene's file, as the script itself is, and not
            // against the folder of the script that lists it.
            const char* includeName = script->GetChildAt(j)->GetAttribute("file_name");
            if (!includeName || !includeName[0]) continue;
            std::string includePath;
            Kestrix::ResolveRelativePath(filePath, includeName, includePath);
            includes.push_back(includePath);
        }
        scripts->LoadScript(includes, scriptPath, binder);
    }
}

void ScenePlayer::Start() {
    // A second call, or one on a paused or restored running scene, changes nothing; otherwise it
    // would reset the time and run "init" again.
    if (playState != NotStarted) return;
    initPending = true;
    sceneTime = 0.0f;
    playState = Playing;
}

// Guards the update entry points, which use layers and scripts without null checks. The
// operation's name goes into the message as given.
void ScenePlayer::RequireLoaded(const char* operation) const {
    if (loadState != Loaded)
        Kestrix::LogAbort(L"Scene '" + ToWide(name) + L"': Trying to call " + ToWide(operation) +
                          L"() but the scene is not completely loaded yet!");
}

// The step for a scene that runs by itself. Input is kept even while the scene is paused or not
// started, so queries see the current frame, but time moves only while playing: at 2.0 s a step of
// 0.5 s gives 2.5, and a paused scene stays at 2.0.
void ScenePlayer::Update(const Kestrix::FrameInput& input) {
    RequireLoaded("Update");
    TakeFrame(input);
    if (playState == Playing) {
        sceneTime += input.timeStep;
        UpdateScene();
    }
    PrintScriptsMemory();
}

// One scene step in a fixed order: timers, scripts, the initial event, sounds, layers, effects,
// purge. Scripts come before the layers, so what they change on a layer is there when the layers
// update in the same frame. In a group the timer and script phases are skipped here, and the group
// has to call AdvanceTimers, UpdateScripts and PurgeTimers itself.
void ScenePlayer::UpdateScene() {
    RequireLoaded("Update");
    if (!inGroup) {
        if (playState == Playing) AdvanceTimers();
        CallScripts();
    }
    // CallScripts reads this flag but does not clear it. In a group the scripts step must
    // therefore come before the first scene step, or the scripts' "init" would never run. Clearing
    // it before firing keeps the event from being fired twice should a handler lead back here.
    if (initPending) {
        initPending = false;
        FireEvent(kInitEvent, std::string(), 0.0f);
    }
    soundManager->Update();
    layers->Update();
    effects->Update(false);
    // Last in the frame, so the scripts and layers have had their turn to ask about a timer before
    // elapsed ones are purged.
    if (!inGroup) PurgeTimers();
}

// The group's counterpart to the script part of UpdateScene. It takes the frame first, so that key
// and click questions in the scripts see this frame's input. It does not look at the play state;
// the caller decides whether the scene's scripts should run.
void ScenePlayer::UpdateScripts(const Kestrix::FrameInput& input) {
    RequireLoaded("Update");
    TakeFrame(input);
    CallScripts();
}

// On a new scene's first frame the calls are "init", "startup", "update"; later frames call
// "update" alone. The two flags are separate because RestoreState clears the first and leaves the
// second, so a newly built scene that is restored gets "startup" and "update".
void ScenePlayer::CallScripts() {
    if (initPending) scripts->CallFunction("init");
    if (!startupDone) {
        scripts->CallFunction("startup");
        startupDone = true;
    }
    scripts->CallFunction("update");
}

void ScenePlayer::TakeFrame(const Kestrix::FrameInput& input) {
    // A copy is kept, so the caller's object need not outlive the call.
    frame = input;
    // The frame's own record of the press: asking the controls by the key's
    // name costs each scene a name lookup every frame.
    if (frame->leftPressed) pressAccepted = layers->AcceptsInput();
}

void ScenePlayer::AdvanceTimers() { timers->Advance(); }

void ScenePlayer::PurgeTimers() { timers->PurgeElapsed(); }

void ScenePlayer::PrintScriptsMemory() {
    static const std::string kSetting = "d_print_frame_scripts_memory";
    const Kestrix::Config* config = Kestrix::Config::Get();
    if (!config) return;
    // Read and parsed again only after the console stored a value.
    const uint64_t stamp = Kestrix::Config::GetWriteStamp();
    // The member starts at the largest 64-bit value, which makes the first call read the setting.
    // Text that is not a number parses as 0 and leaves the printing off.
    if (stamp != printSettingStamp) {
        printSettingStamp = stamp;
        printScriptsMemory = std::atoi(config->GetValueText(kSetting).c_str()) != 0;
    }
    if (!printScriptsMemory) return;
    // 1048576 is 1024 * 1024, so a count of 3145728 is shown as 3 megabytes.
    const float megabytes = float(scripts->GetMemoryUsed()) / 1048576.0f;
    Kestrix::LogMessageText(L"Scene '" + ToWide(name) + L"' Scripts Memory Used: " +
                            ToWide(Kestrix::FloatToString(megabytes, 2)) + L" Mb");
}

// Moves only between Playing and Paused. A scene not yet started ignores both requests, and a
// repeated request returns before it reaches the layers and sounds, so they are told once per
// change.
void ScenePlayer::SetPaused(bool paused) {
    if (paused && playState == Playing) playState = Paused;
    else if (!paused && playState == Paused) playState = Playing;
    else return;
    layers->SetPaused(paused);
    soundManager->SetPaused(paused);
}

SceneEvent* ScenePlayer::FireEvent(const std::string& eventName) { return FireEvent(eventName, std::string(), 0.0f); }

SceneEvent* ScenePlayer::FireEvent(const std::string& eventName, float offset) {
    return FireEvent(eventName, std::string(), offset);
}

SceneEvent* ScenePlayer::FireEvent(const std::string& eventName, const std::string& filter, float offset) {
    // With a borrowed event manager the name is looked up among the events of all scenes that
    // share it, not just this one's.
    SceneEvent* event = events->FindEvent(eventName);
    if (!event) {
        Kestrix::LogWarning(L"Scene '" + ToWide(name) + L"': Trying to fire event '" + ToWide(eventName) +
                            L"', but there are no layers subscribed to this event!");
        return nullptr;
    }
    event->Fire(offset, filter);
    return event;
}

const std::string& ScenePlayer::GetVar(const std::string& variable) const { return variables->GetVar(variable); }

// When the variables are borrowed, the new value is also what the other scenes sharing the manager
// read.
void ScenePlayer::SetVar(const std::string& variable, const std::string& value) { variables->SetVar(variable, value); }

SceneLayer* ScenePlayer::GetLayer(const std::string& path) const {
    // The layers are null until the build has made them, so a lookup during loading answers null
    // instead of failing.
    return layers ? layers->FindLayer(std::string(), path) : nullptr;
}

bool ScenePlayer::IsLayer(const std::string& path) const { return GetLayer(path) != nullptr; }

// Reports through LogAbort directly and not through ArgumentAbort, so a missing window ends the
// program even when a script is running. LogAbort does not return, which is why the layer can be
// used after the check.
Kestrix::GUIWindow* ScenePlayer::RequireLayerWindow(const std::string& path, const wchar_t* caller) const {
    SceneLayer* layer = GetLayer(path);
    if (!layer || !layer->GetWindow())
        Kestrix::LogAbort(std::wstring(caller) + L": Cannot find layer '" + Kestrix::FromUtf8(path) + L"'!");
    return layer->GetWindow();
}

void ScenePlayer::AbortWrongControl(const std::string& path, const wchar_t* caller) {
    Kestrix::LogAbort(std::wstring(caller) + L": Layer '" + Kestrix::FromUtf8(path) +
                      L"' is not the control its window needs!");
}

namespace {

// A script that names a layer, animation or kind the scene lacks fails its
// own call, and the game goes on; from the engine's code the same is a fault
// that ends the program.
[[noreturn]] void ArgumentAbort(const std::wstring& text) {
    if (GameTools::LuaScript::IsRunning()) throw ScriptArgumentError(text);
    Kestrix::LogAbort(text);
}

}  // namespace

void ScenePlayer::Abort(const char* operation, const std::string& what) const {
    ArgumentAbort(L"Scene '" + ToWide(name) + L"'. Function " + ToWide(operation) + L"(): " + ToWide(what));
}

// The pieces around the path let each caller word its own message. For scene "main", operation
// IsButtonPushed and path "ok" it reads: Scene 'main'. Function IsButtonPushed(): Can't find
// button 'ok' in scene!
SceneLayer* ScenePlayer::RequireLayer(const std::string& path, const char* operation, const char* before,
                                      const char* after) const {
    SceneLayer* layer = GetLayer(path);
    if (!layer) Abort(operation, before + path + after);
    return layer;
}

void ScenePlayer::PlayAnimationOnLayer(const std::string& animation, const std::string& path) {
    // Checked before the animation, so when both names are wrong the message is about the layer.
    SceneLayer* layer = RequireLayer(path, "PlayAnimationOnLayer", "Can't find layer with name '", "'!");
    const SceneAnimationDescription* description = animations->FindAnimation(animation);
    if (!description)
        ArgumentAbort(L"Scene '" + ToWide(name) + L"' . Function PlayAnimationOnLayer(): Can't find animation with name '" +
                      ToWide(animation) + L"'!");
    layer->PlayAnimation(*description, 0.0f, 0.0f);
}

bool ScenePlayer::IsQueryKind(const std::string& kind) {
    for (const char* known : kQueryKinds)
        if (kind == known) return true;
    return false;
}

// Accepts just the kinds in kQueryKinds, compared exactly: "fade" passes and "Fade" aborts. A new
// kind must be added to that table before scripts can ask about it, even if FindSubAnimationType
// already knows it. Abort does not return, so no value is needed after it.
int32_t ScenePlayer::SubAnimationKind(const std::string& kind, const char* operation) const {
    for (const char* known : kQueryKinds)
        if (kind == known) return FindSubAnimationType(known);
    Abort(operation, "Unknown sub animation type '" + kind + "'!");
}

namespace {

// The layer's animation, which must hold a sub-animation of the type.
const SceneAnimation* AnimationWith(const SceneLayer& layer, int32_t type, const char* operation) {
    const SceneAnimation* animation = layer.GetAnimation();
    // A layer without any animation is no error: null is returned and the queries answer false.
    // Only an animation that lacks the requested type aborts.
    if (animation && !animation->GetSubAnimation(type))
        ArgumentAbort(ToWide(operation) + L": Cannot find sub animation with type " + Kestrix::IntToWString(type));
    return animation;
}

}  // namespace

// False also covers a layer with no animation at all, so "not complete" does not mean that
// something is still playing. IsPlayingAnimation treats that case the same way.
bool ScenePlayer::IsAnimationComplete(const std::string& kind, const std::string& path) const {
    SceneLayer* layer = RequireLayer(path, "IsAnimationComplete", "Cannot find layer '", "'!");
    const int32_t type = SubAnimationKind(kind, "IsAnimationComplete");
    const SceneAnimation* animation = AnimationWith(*layer, type, "IsSubAnimationComplete");
    return animation && animation->IsSubAnimationComplete(type);
}

bool ScenePlayer::IsPlayingAnimation(const std::string& kind, const std::string& path) const {
    SceneLayer* layer = RequireLayer(path, "IsPlayingAnimation", "Cannot find layer '", "'!");
    const int32_t type = SubAnimationKind(kind, "IsPlayingAnimation");
    const SceneAnimation* animation = AnimationWith(*layer, type, "IsPlayingSubAnimation");
    return animation && animation->IsPlayingSubAnimation(type);
}

// True for the first hovered layer alone; a layer beneath it is not reported. The path is compared
// as text with the layer's own path, and an unknown path gives false instead of an abort.
bool ScenePlayer::IsMouseOnLayer(const std::string& path) const {
    if (!layers->AcceptsInput()) return false;
    const SceneLayer* first = layers->GetFirstHovered();
    return first && first->GetPath() == path;
}

// The press has to fall in the kept frame; a button held down since an earlier frame does not
// count.
bool ScenePlayer::IsMouseClickedOnLayer(const std::string& path) const {
    return IsMouseOnLayer(path) && frame && frame->KeyPressed("MOUSE1");
}

// Answers even while the scene takes no input, unlike the mouse and key queries.
const std::string& ScenePlayer::GetCursorName() const {
    const SceneLayer* first = layers->GetFirstHovered();
    return first ? first->GetCursor() : layers->GetDefaultCursor();
}

// Both input conditions come before the lookup, so a wrong path is reported only while input is
// accepted. If the press came while the scene took no input and the release comes after it does
// again, pressAccepted is still false and the push is ignored.
bool ScenePlayer::IsButtonPushed(const std::string& path) const {
    if (!layers->AcceptsInput() || !pressAccepted) return false;
    return IsLayerButtonPushed(*RequireLayer(path, "IsButtonPushed", "Can't find button '", "' in scene!"));
}

bool ScenePlayer::IsLayerButtonPushed(const SceneLayer& layer) const {
    // Repeated here because callers that already hold the layer enter at this method directly.
    if (!layers->AcceptsInput() || !pressAccepted) return false;
    // The kind is checked before GetButton, whose result is used without a null check. The layer
    // must have a sprite.
    if (layer.GetSprite()->GetKind() != GameTools::SpriteButton)
        Abort("IsButtonPushed", "Layer '" + layer.GetName() + "' is not a button!");
    return layer.GetSprite()->GetButton()->clicked;
}

bool ScenePlayer::GetCheckBoxState(const std::string& path) const {
    // While the scene takes no input the answer is false even for a ticked box, so a caller cannot
    // read it as "unticked". GetEditBoxValue likewise gives an empty string then.
    if (!layers->AcceptsInput()) return false;
    SceneLayer* layer = RequireLayer(path, "GetCheckBoxState", "Can't find layer '", "' in scene!");
    if (layer->GetSprite()->GetKind() != GameTools::SpriteCheckBox)
        Abort("GetCheckBoxState", "Layer '" + layer->GetName() + "' is not a checkbox!");
    return layer->GetSprite()->GetCheckBox()->checked;
}

std::string ScenePlayer::GetEditBoxValue(const std::string& path) const {
    if (!layers->AcceptsInput()) return std::string();
    SceneLayer* layer = RequireLayer(path, "GetEditBoxValue", "Can't find layer '", "' in scene!");
    if (layer->GetSprite()->GetKind() != GameTools::SpriteEditBox)
        Abort("GetEditBoxValue", "Layer '" + layer->GetName() + "' is not an editbox!");
    return Kestrix::ToNarrow(layer->GetSprite()->GetEditBox()->GetEditText());
}

// Returns the tick as decimal text, for example "3". Unlike the check box and edit box queries it
// does not depend on the scene taking input.
std::string ScenePlayer::GetSliderTickStr(const std::string& path) const {
    RequireSlider(path);
    return std::to_string(layers->GetSliderTick(path));
}

std::string ScenePlayer::GetSliderTickCountStr(const std::string& path) const {
    RequireSlider(path);
    return std::to_string(layers->GetSliderTickCount(path));
}

void ScenePlayer::RequireSlider(const std::string& path) const {
    // Checked ahead of the container's own lookup so that a wrong path from a script fails that
    // script's call, through ArgumentAbort.
    if (!layers->FindSlider(path))
        ArgumentAbort(L"SceneLayerContainer::GetSliderTick: Cannot find slider '" + ToWide(path) + L"'!");
}

float ScenePlayer::GetCursorPosX() const {
    // Read from the GUI manager and not from the kept frame, so it works before the first update
    // and while the scene takes no input.
    return Kestrix::Require<Kestrix::GUIManager>(L"ScenePlayer::GetCursorPosX").GetCursorPosition().x;
}

float ScenePlayer::GetCursorPosY() const {
    return Kestrix::Require<Kestrix::GUIManager>(L"ScenePlayer::GetCursorPosY").GetCursorPosition().y;
}

// True on every frame the key is held, while IsKeyPressedOnce asks for a press in this frame. Both
// are false before the first update, when no frame is kept.
bool ScenePlayer::IsKeyPressed(const std::string& key) const {
    return layers->AcceptsInput() && frame && frame->KeyDown(key);
}

bool ScenePlayer::IsKeyPressedOnce(const std::string& key) const {
    return layers->AcceptsInput() && frame && frame->KeyPressed(key);
}

bool ScenePlayer::IsAnyKeyPressed() const { return layers->AcceptsInput() && frame && frame->AnyKeyDown(); }

bool ScenePlayer::IsAnyKeyPressedOnce() const { return layers->AcceptsInput() && frame && frame->AnyKeyPressed(); }

// A single length is handed on as the minimum with a maximum of zero, so CreateTimer(t, 3) and
// CreateTimer(t, 3, 0) make the same call.
void ScenePlayer::CreateTimer(const std::string& timer, float seconds) { timers->CreateTimer(timer, seconds, 0.0f); }

void ScenePlayer::CreateTimer(const std::string& timer, float minimum, float maximum) {
    timers->CreateTimer(timer, minimum, maximum);
}

bool ScenePlayer::IsTimerElapsed(const std::string& timer) const { return timers->IsTimerElapsed(timer); }

void ScenePlayer::PlaySound(const std::string& sound, uint32_t group) {
    soundManager->PlaySound(sound, int32_t(group));
}

void ScenePlayer::StopSound(const std::string& sound, float fadeTime) { soundManager->StopSound(sound, fadeTime); }

void ScenePlayer::MuteSoundsGroup(uint32_t group) { soundManager->MuteSoundsGroup(int32_t(group), true); }

void ScenePlayer::UnmuteSoundsGroup(uint32_t group) { soundManager->MuteSoundsGroup(int32_t(group), false); }

void ScenePlayer::SetSoundsGroupVolumeMultiplier(uint32_t group, float multiplier) {
    soundManager->SetSoundsGroupVolumeMultiplier(int32_t(group), multiplier);
}

bool ScenePlayer::IsSoundComplete(const std::string& sound) const { return soundManager->IsSoundComplete(sound); }

bool ScenePlayer::IsPlayingSound(const std::string& sound) const { return soundManager->IsPlayingSound(sound); }

// The unique_ptr frees the half-made state if a step throws; release hands it to the caller at the
// end.
SceneState* ScenePlayer::CreateState() const {
    auto state = std::make_unique<SceneState>();
    state->name = name;
    state->layerContainer.reset(layers->CreateState());
    // Borrowed variables get no part in the state, as they do not belong to this scene alone.
    if (ownVariables) state->variables = std::make_unique<SceneVariableManagerState>();
    return state.release();
}

void ScenePlayer::SaveState(SceneState& state) const {
    state.name = name;
    // Each part is saved only if the state has a place for it, so a state with fewer parts is
    // filled as far as it goes.
    if (state.layerContainer) layers->SaveState(*state.layerContainer);
    if (state.timers) timers->SaveState(*state.timers);
    if (state.sounds) soundManager->SaveState(*state.sounds);
    if (ownVariables && state.variables) variables->SaveState(*state.variables);
    state.sceneTime = sceneTime;
    state.playState = playState;
}

// Mirrors SaveState: a part the state lacks leaves the scene's current one as it is, and borrowed
// variables are not touched. The play state is accepted from 0 to 2; a 3 is logged and the scene
// keeps the state it had. The scene must be loaded, since the layers are used without a check.
void ScenePlayer::RestoreState(const SceneState& state) {
    if (state.layerContainer) layers->LoadState(*state.layerContainer);
    if (state.timers) timers->LoadState(*state.timers);
    if (state.sounds) soundManager->LoadState(*state.sounds);
    if (ownVariables && state.variables) variables->LoadState(*state.variables);
    sceneTime = state.sceneTime;
    // Another number would leave the scene in no state its update knows.
    if (state.playState >= NotStarted && state.playState <= Playing) playState = state.playState;
    else Kestrix::LogError(L"Scene '" + ToWide(name) + L"': Unknown play state " + std::to_wstring(state.playState) +
                           L" in the restored state");
    // A restored scene has had its "init"; it still runs "startup" once.
    initPending = false;
}

}  // namespace SceneTools

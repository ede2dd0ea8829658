/*
 * Runs a scene whose reactions to opening, closing and clicks are left to its own scripts, and
 * exchanges strings with the level through two shared variables. Update publishes the open flag in
 * one and empties the other into closeRequested, which holds only until the next Update. A request
 * does not close anything here: the owner has to read it and call Close. Open and Close flip the
 * flag first, then play the sound and call the script.
 */
#include "questengine/locations/Diary.h"

#include "engine/core/Require.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/SoundLibrary.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/SceneInput.h"
#include "questengine/locations/SceneStateStore.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

namespace QuestEngine {

Diary::Diary(const DiaryConfig& config_, Kestrix::GUIWindow* parent, GUITools::GUITextTool* textTool,
             GameTools::DataKeeper* keeper, GameTools::SoundLibrary* sounds_,
             SceneTools::SceneVariableManager* variables_)
    : config(config_), sounds(sounds_), variables(variables_) {
    window.reset(Kestrix::Require<Kestrix::GUIManager>(L"Diary::Diary").CreateEmptyWindow(parent));
    scene = std::make_unique<SceneTools::ScenePlayer>(variables, config.sceneFile, keeper, window.get(), textTool,
                                                      sounds, nullptr, nullptr, false, nullptr);
    // Both lookups are done once here, so Open and Close can skip the call for a scene that lacks
    // the function.
    hasOpen = scene->GetScriptManager()->HasFunction(kOpenFunction);
    hasClose = scene->GetScriptManager()->HasFunction(kCloseFunction);
    scene->Start();
    // Update works through these two pointers without a lookup by name, so the variables must stay
    // in place as long as the diary lives.
    stateVariable = &variables->GetVarRef(ScriptNames::kDiaryState + config.name);
    closeVariable = &variables->GetVarRef(ScriptNames::kDiaryClose + config.name);
    *stateVariable = "closed";
}

Diary::~Diary() {
    // The scene's windows hang under the container, which goes last.
    scene.reset();
}

// The path "book/page" gives "ON_CLICK_book___page"; an empty path gives the bare prefix.
std::string Diary::ClickFunction(const std::string& layerPath) {
    std::string function = kClickPrefix;
    for (char c : layerPath) {
        if (c == '/')
            function += "___";
        else
            function += c;
    }
    return function;
}

void Diary::Update(bool inputBlocked, const Kestrix::FrameInput& input) {
    SetSceneInputBlocked(*scene, inputBlocked);
    // A closed diary is still updated until its start is done and nothing shows, otherwise a
    // closing fade would freeze halfway.
    if (open || !ClosedSceneIsIdle(*scene)) scene->Update(input);
    SceneTools::SceneLayerContainer* layers = scene->GetLayerContainer();
    if (open && input.leftPressed && layers->AcceptsInput()) {
        if (SceneTools::SceneLayer* clicked = layers->GetFirstHovered()) {
            const std::string function = ClickFunction(clicked->GetPath());
            if (scene->GetScriptManager()->HasFunction(function)) scene->GetScriptManager()->CallFunction(function);
        }
    }
    // Written every frame and nearly always with what it holds.
    static const std::string kOpened = "opened";
    static const std::string kClosed = "closed";
    const std::string& state = open ? kOpened : kClosed;
    if (*stateVariable != state) *stateVariable = state;
    // Any text at all counts as a request, and clearing it afterwards makes one request last for a
    // single Update.
    closeRequested = !closeVariable->empty();
    closeVariable->clear();
}

void Diary::PlaySound(const std::string& name) const {
    if (sounds) sounds->Play(name, false, kSoundTime);
}

void Diary::Open() {
    // A repeated call ends here, so the sound and the script run once per opening.
    if (open) return;
    open = true;
    PlaySound(config.openSound);
    if (hasOpen) scene->GetScriptManager()->CallFunction(kOpenFunction);
}

void Diary::Close() {
    if (!open) return;
    open = false;
    PlaySound(config.closeSound);
    if (hasClose) scene->GetScriptManager()->CallFunction(kCloseFunction);
}

std::string Diary::GetCursorName() const { return scene->GetCursorName(); }

void Diary::SaveState(SceneStateStore& profile) {
    profile.SaveSceneState(scene.get(), config.name);
    // LoadState tests only for an empty string, so closed has to be written as "" and not as "0".
    variables->SetVar(ScriptNames::kProfileDiaryState + config.name, open ? "1" : "");
    variables->SetVar(kSavedVariable, "1");
}

void Diary::LoadState(SceneStateStore& profile) {
    profile.LoadSceneState(scene.get(), config.name);
    // Set directly, so a restored diary plays no sound and does not call ON_OPEN; the state
    // variable follows at the next Update.
    open = !scene->GetVar(ScriptNames::kProfileDiaryState + config.name).empty();
}

}  // namespace QuestEngine

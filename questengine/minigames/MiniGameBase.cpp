/*
 * Holds what mini games share: a window, completion and skip flags, cursor settings and messages
 * to scene scripts. The constructor makes the window inside the host's and takes options from the
 * XML node. Complete and Kill each act once and announce themselves through script functions whose
 * names end in the game's name, offered to the scenes of the group. SaveState and LoadState carry
 * the flags across without repeating those announcements.
 */
#include "questengine/minigames/MiniGameBase.h"

#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/xml/XMLNode.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/minigames/MiniGameCompletionListener.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

#include <cstdlib>

namespace QuestEngine {

// `completedVariable` is built from `name`, so `name` must be declared before it in the class:
// members are initialised in order of declaration, not of this list.
MiniGameBase::MiniGameBase(const MiniGameContext& context)
    : gameKeeper(context.gameKeeper),
      levelKeeper(context.levelKeeper),
      textTool(context.textTool),
      variables(context.variables),
      hostScene(context.hostScene),
      scenes(context.scenes),
      hintSystem(context.hintSystem),
      sounds(context.sounds),
      node(context.node),
      clickAreaWindow(context.clickAreaWindow),
      name(context.node ? context.node->name : ""),
      description(L"mini game description"),
      completedVariable(ScriptNames::kMiniGameCompleted + name) {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    if (!gui) Kestrix::LogAbort(L"MiniGameBase::MiniGameBase: there is no GUI manager");
    if (!variables) Kestrix::LogAbort(L"MiniGameBase::MiniGameBase: there are no level variables");
    window = gui->CreateEmptyWindow(context.hostWindow);
    if (context.hostWindow) window->SetSize(context.hostWindow->GetSize());
    if (node) {
        // The placeholder description stays unless both the attribute and a text tool are present.
        if (const char* id = node->GetAttribute("description"); id && textTool) description = textTool->GetText(id);
        // atoi yields 0 for text that is not a number, so "1" turns the soft reset on and "true"
        // does not.
        if (const char* reset = node->GetAttribute("is_soft_reset")) softReset = std::atoi(reset) != 0;
    }
    // Overwrites whatever was left in the shared variable, so a new game starts out closable.
    variables->SetVar(kCloseAllowedVariable, "yes");
}

MiniGameBase::~MiniGameBase() {
    // The GUI manager may be gone already, in which case there is nothing to delete the window
    // with.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteWindow(window);
}

void MiniGameBase::Refresh(bool, const Kestrix::FrameInput&) {}

void MiniGameBase::SetVisible(bool visible) {
    window->visible = visible;
    window->UpdateVisibility();
}

void MiniGameBase::Complete(bool skippedByPlayer) {
    // The first call decides: a skip reported after a normal finish changes nothing and sends no
    // second message.
    if (completed) return;
    // Set before the calls below, so a Complete reached from one of them returns at once.
    completed = true;
    skipped = skippedByPlayer;
    if (hintSystem) hintSystem->OnMiniGameCompleted(name);
    // A game that plays its skip out ends frames after the skip was pressed,
    // when the frame's skip mark is long cleared: the scripts hearing of its
    // end still learn it was a skip.
    if (skippedByPlayer && variables) variables->SetVar(ScriptNames::kMiniGameSkipped, "1");
    // For a game named "pipes" the function is ON_MINI_GAME_COMPLETE_pipes.
    CallSceneFunction("ON_MINI_GAME_COMPLETE_" + name);
    SetSkipAllowed(false);
}

bool MiniGameBase::IsCompleted() const { return completed; }

bool MiniGameBase::WasSkipped() const { return skipped; }

void MiniGameBase::Kill() {
    if (!alive) return;
    // `completed` is left alone, so a killed game does not count as finished.
    alive = false;
    CallSceneFunction("ON_MINI_GAME_KILL_" + name);
}

void MiniGameBase::Reset() {}

bool MiniGameBase::GetExtraFlag() const { return extraFlag; }

void MiniGameBase::SetCloseAllowed(bool allowed) { variables->SetVar(kCloseAllowedVariable, allowed ? "yes" : "no"); }

// Read from the variable and not from a member, so a script's change counts too; any text but
// "yes" means no.
bool MiniGameBase::IsCloseAllowed() const { return variables->GetVar(kCloseAllowedVariable) == "yes"; }

bool MiniGameBase::HasOwnCursor() const { return ownCursor; }

void MiniGameBase::SetHasOwnCursor(bool own) { ownCursor = own; }

const std::string& MiniGameBase::GetCursorName() const { return cursorName; }

bool MiniGameBase::IsCursorVisible() const { return cursorVisible; }

void MiniGameBase::SetCursorVisible(bool visible) { cursorVisible = visible; }

void MiniGameBase::SetSkipAllowed(bool allowed) { skipAllowed = allowed; }

std::unique_ptr<MiniGameStateBase> MiniGameBase::CreateState() const { return std::make_unique<MiniGameStateBase>(); }

void MiniGameBase::SaveState(MiniGameStateBase& state) const {
    state.skipAllowed = skipAllowed;
    state.completed = completed;
    state.skipped = skipped;
}

bool MiniGameBase::LoadState(const MiniGameStateBase& state) {
    // The flags are copied directly and not through Complete, so neither the hint system nor the
    // scripts hear of the completion again on loading.
    skipAllowed = state.skipAllowed;
    completed = state.completed;
    skipped = state.skipped;
    // The base accepts any state; the result lets a derived game refuse one.
    return true;
}

void MiniGameBase::LogRefusedState(const MiniGameStateBase& state, const std::wstring& reason) const {
    // A state without a file name is reported without the file part.
    const std::wstring file = state.file.empty() ? L"" : L" in '" + Kestrix::ShownPath(state.file) + L"'";
    Kestrix::LogError(L"Saved state of mini game '" + Kestrix::ToWide(name) + L"'" + file + L" refused: " + reason);
}

void MiniGameBase::CallSceneFunction(const std::string& function) const {
    // Without a scene group there is nobody to tell, and the call does nothing.
    if (!scenes) return;
    for (const auto& scene : scenes->GetPlayers()) {
        SceneTools::SceneScriptManager* scripts = scene->GetScriptManager();
        if (scripts && scripts->HasFunction(function)) scripts->CallFunction(function);
    }
}

}  // namespace QuestEngine

/*
 * Reads one scene variable every frame and completes the mini-game once it holds text, through a
 * pointer that the constructor looks up a single time.
 */
#include "game/minigames/scriptstub/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/xml/XMLNode.h"
#include "scenetools/managers/SceneVariableManager.h"

namespace TheGame {
namespace ScriptStubMiniGame {

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : MiniGameCommon::MiniGameBase(context) {
    Kestrix::LogMessageText(L"SCRIPT STUB TEST");
    const char* variable = node ? node->GetAttribute(kVariableAttribute) : nullptr;
    if (!variable)
        Kestrix::LogAbort(L"Mini game '" + Kestrix::ToWide(name) + L"' of type 'script_stub' has no '" +
                          Kestrix::ToWide(kVariableAttribute) + L"' in levels.xml!");
    // GetVarRef makes a variable that does not exist yet, as an empty string, so the pointer is
    // never null after construction.
    completeVariable = &variables->GetVarRef(variable);
}

void Gameplay::Refresh(bool, const Kestrix::FrameInput&) {
    // Complete leaves the variable at "1", so without the IsCompleted test every later frame would
    // complete the game again.
    if (!IsCompleted() && !completeVariable->empty()) Complete(false);
}

// Overwrites whatever text the script wrote: "solved at last" becomes "1".
void Gameplay::Complete(bool skippedByPlayer) {
    MiniGameCommon::MiniGameBase::Complete(skippedByPlayer);
    SetSkipAllowed(false);
    *completeVariable = "1";
}

void Gameplay::SaveFields(Kestrix::FieldArchive&) const {}

bool Gameplay::LoadFields(Kestrix::FieldArchive& archive) { return StreamEnds(archive); }

}  // namespace ScriptStubMiniGame
}  // namespace TheGame

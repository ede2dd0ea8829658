/*
 * Plays a list of phrases as a small state machine: Start loads the ids and shows the first
 * phrase, and Update moves each one through FadingIn, Shown and FadingOut before it steps to the
 * next or finishes. Two script variables link it to the scripts: one holds the id of the phrase on
 * screen, the other asks for the next phrase. StartAt and RestoreState share one path into Start,
 * and Stop lets the running fade-out end the dialog.
 */
#include "game/hud/Dialog.h"

#include "engine/core/FrameInput.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/RiseCurve.h"
#include "gametools/Sprite2D.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/progress/ChapterRecords.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <vector>

namespace TheGame {

namespace {

constexpr float kFadeSpeed = 3.0f;

// Gives null when no layer has the name; the constructor turns that into an abort with the layer's
// name.
SceneTools::SceneLayer* FirstLayerNamed(SceneTools::ScenePlayer* scene, const std::string& name) {
    std::vector<SceneTools::SceneLayer*> found;
    scene->GetLayerContainer()->FindLayersByName(name, found);
    return found.empty() ? nullptr : found.front();
}

}  // namespace

Dialog::Dialog(GUITools::GUITextTool* textTool_, SceneTools::SceneVariableManager* variables_,
               GameTools::DataKeeper* /*gameData*/, SceneTools::ScenePlayer* hudScene_)
    : textTool(textTool_), variables(variables_), hudScene(hudScene_) {
    SceneTools::SceneLayer* area = FirstLayerNamed(hudScene, "dialog_text_area");
    if (!area) Kestrix::LogAbort(L"Dialog: Cannot find layer 'dialog_text_area'!");
    textArea = area->GetSprite() ? area->GetSprite()->GetTextLabel() : nullptr;
    if (!textArea) Kestrix::LogAbort(L"Dialog: layer 'dialog_text_area' is not a text label!");
    SceneTools::SceneLayer* parent = FirstLayerNamed(hudScene, "dialog_text_parent");
    if (!parent || !parent->GetWindow()) Kestrix::LogAbort(L"Dialog: Cannot find layer 'dialog_text_parent'!");
    textParent = parent->GetWindow();
    textParent->SetAlpha(0.0f);
    // Both pointers refer to strings held by the variable manager and are used without a null
    // check, so those strings must stay in place as long as the dialog is used.
    currentPhraseVariable = &variables->GetVarRef(ScriptNames::kCurrentDialogPhrase);
    nextPhraseRequest = &variables->GetVarRef(ScriptNames::kShowNextDialogPhrase);
}

Dialog::~Dialog() = default;

// Going through RestoreState means that an empty list is logged and dropped here, while a direct
// call to Start aborts.
void Dialog::StartAt(const std::string& name, bool modal, int32_t position) {
    QuestEngine::DialogSaveState record;
    record.active = true;
    record.modal = modal;
    record.name = name;
    record.position = position;
    RestoreState(record);
}

void Dialog::Start(const std::string& listName_, bool clicksDisabled_) {
    listName = listName_;
    alpha = 0.0f;
    clicksDisabled = clicksDisabled_;
    active = true;
    cancelled = false;
    path = kPhrasesPath + listName + "/";
    phrases.clear();
    textTool->GetChildIds(path, phrases);
    if (phrases.empty())
        Kestrix::LogAbort(L"Dialog list '" + Kestrix::ToWide(listName) + L"' is empty! (texts from '" +
                          Kestrix::ShownPath(textTool->GetSourceFile()) + L"')");
    current = 0;
    // A request left from before the dialog would otherwise skip the first phrase on the first
    // update.
    nextPhraseRequest->clear();
    ShowPhrase();
    stage = FadingIn;
}

void Dialog::ShowPhrase() {
    if (current < 0 || current >= static_cast<int32_t>(phrases.size())) return;
    const std::string& id = phrases[static_cast<size_t>(current)];
    const std::wstring text = textTool->GetText(path + id);
    *currentPhraseVariable = id;
    textArea->SetText(text);
}

void Dialog::Update(const Kestrix::FrameInput& input) {
    const float frameTime = input.timeStep;
    if (active) {
        if (stage == FadingIn) {
            alpha = Clamp01(alpha + frameTime * kFadeSpeed);
            if (alpha > 0.9999f) {
                stage = Shown;
                alpha = 1.0f;
            }
        }
        if (stage == FadingIn || stage == Shown) {
            const bool clicked =
                !clicksDisabled && input.KeyPressed("MOUSE1");
            // This also works during the fade-in: a click at alpha 0.4 starts the fade-out from
            // 0.4, not from full.
            if (!nextPhraseRequest->empty() || clicked) stage = FadingOut;
        } else if (stage == FadingOut) {
            alpha = Clamp01(alpha - frameTime * kFadeSpeed);
            if (alpha < 0.0001f) {
                // The step comes before the test: with three phrases, current goes from 2 to 3,
                // which ends the dialog. A cancelled dialog ends here whatever phrases remain.
                ++current;
                if (current >= static_cast<int32_t>(phrases.size()) || cancelled) {
                    Finish();
                } else {
                    ShowPhrase();
                    stage = FadingIn;
                }
            }
        }
    }
    textParent->SetAlpha(Clamp01(alpha));
    // A request lives for one update at most, even when no dialog runs. One made during a fade-out
    // is dropped, so it cannot skip the phrase that follows.
    nextPhraseRequest->clear();
}

void Dialog::Finish() {
    stage = Idle;
    // Puts the index back on the last phrase, since Update may have moved it one past the end.
    current = static_cast<int32_t>(phrases.size()) - 1;
    active = false;
    currentPhraseVariable->clear();
}

void Dialog::Stop() {
    if (!active) return;
    // The dialog stays active until Update has faded the phrase out; only the script variables are
    // cleared at once.
    stage = (stage == FadingIn || stage == Shown || stage == FadingOut) ? FadingOut : Idle;
    cancelled = true;
    currentPhraseVariable->clear();
    nextPhraseRequest->clear();
}

void Dialog::SaveState(QuestEngine::DialogSaveState& record) const {
    // A dialog that was stopped but is still fading is saved as inactive, so loading does not
    // bring it back.
    if (active && !cancelled) {
        record.active = true;
        record.modal = clicksDisabled;
        record.name = listName;
        record.position = current;
    } else {
        record = QuestEngine::DialogSaveState();
    }
}

void Dialog::RestoreState(const QuestEngine::DialogSaveState& record) {
    // An inactive record changes nothing, so a dialog already running goes on.
    if (!record.active) return;
    std::vector<std::string> ids;
    textTool->GetChildIds(kPhrasesPath + record.name, ids);
    if (ids.empty()) {
        Kestrix::LogError(L"The saved dialog '" + Kestrix::ToWide(record.name) + L"' has no phrases; it is dropped");
        return;
    }
    Start(record.name, record.modal);
    // Start has set the index to 0 and put up the first phrase, so the saved position must be set
    // after it and the phrase shown again.
    current = record.position;
    // Start has already made the dialog active, so it has to be finished here: with four phrases
    // and position 4 it ends inactive, with current at 3.
    if (current >= static_cast<int32_t>(phrases.size())) {
        alpha = 0.0f;
        Finish();
        return;
    }
    ShowPhrase();
}

}  // namespace TheGame

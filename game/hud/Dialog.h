#pragma once
// A conversation in the HUD scene's text area: the phrases of one list, one
// after the other, each fading in, waiting for a click (or, when clicks are
// off, for the scripts' "_show_next_dialog_phrase") and fading out.

#include "game/hud/DialogBase.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {
struct FrameInput;
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {
struct DialogSaveState;
}

namespace SceneTools {
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class Dialog : public DialogBase {
public:
    enum Stage : int32_t { Idle = 0, FadingIn = 1, Shown = 2, FadingOut = 3 };

    static constexpr const char* kPhrasesPath = "gameplay/dialogs/";

    // The text area and the text parent are the first layers of the HUD
    // scene named "dialog_text_area" and "dialog_text_parent"; without them
    // the game cannot go on.
    Dialog(GUITools::GUITextTool* textTool, SceneTools::SceneVariableManager* variables, GameTools::DataKeeper* gameData,
           SceneTools::ScenePlayer* hudScene);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // A list without phrases ends the game.
    void Start(const std::string& listName, bool clicksDisabled);
    void Update(const Kestrix::FrameInput& input);
    // The phrase on screen fades out and the dialog ends.
    void Stop();
    void ShowPhrase();

    void SaveState(QuestEngine::DialogSaveState& record) const override;
    // Resumes a saved dialog at its phrase. A list that is gone is dropped
    // with a logged error, and a phrase at or past its end ends the dialog,
    // so that a damaged record cannot hold the player in a dialog.
    void RestoreState(const QuestEngine::DialogSaveState& record);
    void StartAt(const std::string& listName, bool modal, int32_t position) override;

    bool IsActive() const override { return active; }
    bool IsCancelled() const { return cancelled; }
    bool AreClicksDisabled() const { return clicksDisabled; }
    const std::string& GetListName() const { return listName; }
    const std::vector<std::string>& GetPhrases() const { return phrases; }
    int32_t GetCurrent() const { return current; }
    int32_t GetStage() const { return stage; }
    float GetAlpha() const { return alpha; }
    Kestrix::GUITextLabel* GetTextArea() const { return textArea; }
    Kestrix::GUIWindow* GetTextParent() const { return textParent; }

private:
    void Finish();

    GUITools::GUITextTool* textTool = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    SceneTools::ScenePlayer* hudScene = nullptr;
    Kestrix::GUITextLabel* textArea = nullptr;
    Kestrix::GUIWindow* textParent = nullptr;
    std::string* currentPhraseVariable = nullptr;
    std::string* nextPhraseRequest = nullptr;
    std::string listName;
    std::string path;
    std::vector<std::string> phrases;
    int32_t current = 0;
    int32_t stage = Idle;
    float alpha = 0.0f;
    bool clicksDisabled = false;
    bool active = false;
    bool cancelled = false;
};

}  // namespace TheGame

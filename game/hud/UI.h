/*
 * Gathers one scene player and the widgets laid over it into a single object that the level steps
 * once a frame. State goes in through small setters, several of which just store a value, and
 * through Update with the frame's input; button presses, the item list and the popups are read
 * back through the UIBase calls and the getters. The scene, the widgets and the window handles are
 * held here by owning members, while the data keepers, texts, sounds, variables and upper parent
 * are borrowed as plain pointers and have to stay alive as long as the HUD uses them.
 */
#pragma once
// The heads-up display of a running level: the HUD scene with its left and
// right parts (diary button, object list, hint and skip buttons, artefact
// button, bonus points), the widgets shown over it and the small protocol
// of variables through which the level drives the scene's script.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"
#include "game/hud/UIBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIWindow;
struct FrameInput;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {
class GroupManager;
}

namespace SceneTools {
class ScenePlayer;
class SceneLayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace TheGame {

class CommentBox;
class GroupsDisplayList;
class HintRunes;
class MiniGameDescription;
class PopupItemsManager;
class RapidClickPenalty;

class UI : public UIBase {
public:
    static constexpr const char* kSceneFile = "data\\ingame_ui\\ui.xml";
    // A button path names its layer from the outer parent down to the layer itself, divided by
    // slashes. A layer renamed or moved in the scene file needs the same change here, letter for
    // letter.
    static constexpr const char* kHintButton = "right_part_parent/hint_skip_button_parent/hint_button_parent/hint_button";
    static constexpr const char* kSkipButton = "right_part_parent/hint_skip_button_parent/skip_button_parent/skip_button";
    static constexpr const char* kDiaryButton = "left_part_parent/diary_ui_parent/book_selection";
    static constexpr const char* kArtefactButton = "right_part_parent/artefact_parrent/artefact";
    enum ButtonMode : int32_t { ModeHint = 0, ModeSkip = 1, ModeNone = 2 };

    // Of these arguments, groups is the one with no field to keep it in. It may be null: the hint
    // tests build a HUD that way.
    UI(GameTools::DataKeeper* levelData, GUITools::GUITextTool* textTool, GameTools::DataKeeper* gameData,
       GameTools::SoundLibrary* sounds, QuestEngine::GroupManager* groups, Kestrix::GUIWindow* upperParent,
       SceneTools::SceneVariableManager* variables);
    // Defined out of line because several unique_ptr members point at types that are just declared
    // here, and deleting them needs the full types.
    ~UI() override;
    UI(const UI&) = delete;
    UI& operator=(const UI&) = delete;

    // An open diary hides the hint rings and holds their motion: a ring that starts at radius 924
    // is still at 924 after half a second spent behind the diary.
    void Update(bool paused, bool diaryOpen, bool mapOpen, const Kestrix::FrameInput& input);

    bool IsBusy() const override;
    void ShowItemList(bool show) override;
    // Writes the scene's variables only when the mode changes.
    void SetHintSkipMode(int32_t mode);
    bool IsHintButtonPushed() const override;
    bool IsSkipButtonPushed() const;
    void SetHintUsed(float seconds);
    void SetSkipUsed();
    // Adds a ring that closes round position down to radius. The HUD keeps it and drops it by
    // itself once it has run its course.
    void ShowHintRunes(const Kestrix::Vector2& position, float radius, Kestrix::GUIWindow* parent);
    void SetDiaryButtonEnabled(bool enabled);
    void SetArtefactButtonEnabled(bool enabled);
    bool IsDiaryButtonPushed() const;
    bool IsArtefactButtonPushed() const;

    // Set every frame by the level's HUD step.
    void SetButtonsActive(bool value) { buttonsActive = value; }
    void SetShown(bool value) { shown = value; }
    void SetSkipChargeTime(float seconds) override { skipChargeTime = seconds; }
    bool IsPenaltyPlaying() const override;
    void HidePopupItems() override;
    // Tells whether a list was built, not whether it is on screen; itemListShown holds that.
    bool HasGroupList() const override { return GetItemList() != nullptr; }
    QuestEngine::Group* PickRandomOpenGroup() const override;
    bool HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) override;

    SceneTools::ScenePlayer* GetScene() const override { return scene.get(); }
    GroupsDisplayList* GetItemList() const { return itemList.get(); }
    CommentBox* GetCommentBox() const { return commentBox.get(); }
    RapidClickPenalty* GetPenalty() const { return penalty.get(); }
    MiniGameDescription* GetDescription() const { return description.get(); }
    PopupItemsManager* GetPopups() const { return popups.get(); }
    // The rings belong to the HUD, and Update removes finished ones, so a reference to a ring must
    // not be kept across updates.
    const std::vector<std::unique_ptr<HintRunes>>& GetHintRunes() const { return hintRunes; }
    Kestrix::GUIWindow* GetLeftPart() const { return leftPart; }
    Kestrix::GUIWindow* GetRightPart() const { return rightPart; }
    Kestrix::GUIWindow* GetListParent() const { return listParent.get(); }
    Kestrix::GUIWindow* GetRunesParent() const { return runesParent.get(); }
    Kestrix::GUIWindow* GetCommentParent() const { return commentParent.get(); }
    Kestrix::GUIWindow* GetPenaltyParent() const { return penaltyParent.get(); }
    int32_t GetHintSkipMode() const { return buttonMode; }
    float GetSlide() const { return slide; }
    bool IsItemListShown() const { return itemListShown; }
    bool AreButtonsActive() const { return buttonsActive; }
    const std::string& GetCursorName() const { return cursorName; }
    GameTools::DataKeeper* GetLevelData() const { return levelData; }

private:
    void CreateHoverWindows();
    // While blocked, rings are hidden and their time stands still; otherwise they advance by
    // frameTime and finished ones leave hintRunes.
    void UpdateHintRunes(bool blocked, float frameTime);
    void UpdateSlide(float frameTime);
    void WriteDesktopNote();

    GameTools::DataKeeper* levelData = nullptr;
    GameTools::DataKeeper* gameData = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    Kestrix::GUIWindow* upperParent = nullptr;
    // Members are destroyed in reverse order of declaration, so the widgets below go first, then
    // the window handles, and the scene after them. Keep new widgets below the handles whose
    // windows they use.
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    Kestrix::GUIWindowHandle listParent;
    Kestrix::GUIWindow* leftPart = nullptr;
    Kestrix::GUIWindow* rightPart = nullptr;
    // The books' buttons and the hint and skip buttons, asked every frame;
    // the scene's layers last as long as it.
    SceneTools::SceneLayer* diaryButton = nullptr;
    SceneTools::SceneLayer* artefactButton = nullptr;
    SceneTools::SceneLayer* hintButton = nullptr;
    SceneTools::SceneLayer* skipButton = nullptr;
    Kestrix::GUIWindowHandle runesParent;
    Kestrix::GUIWindowHandle penaltyParent;
    Kestrix::GUIWindowHandle commentParent;
    Kestrix::GUIWindowHandle leftHover;
    Kestrix::GUIWindowHandle rightHover;
    std::unique_ptr<GroupsDisplayList> itemList;
    std::unique_ptr<RapidClickPenalty> penalty;
    std::unique_ptr<CommentBox> commentBox;
    std::unique_ptr<MiniGameDescription> description;
    std::vector<std::unique_ptr<HintRunes>> hintRunes;
    std::unique_ptr<PopupItemsManager> popups;
    // These point at strings kept elsewhere, so a change of the text can be seen without asking
    // for it again by name. They are null until they are set.
    std::string* clickOnMap = nullptr;
    std::string* saveNoteOnDesktop = nullptr;
    std::string* diaryRecordCount = nullptr;
    bool buttonsActive = true;
    // Starts as neither button, so the first switch to ModeHint or ModeSkip counts as a change and
    // reaches the scene's variables.
    int32_t buttonMode = ModeNone;
    float skipChargeTime = 0.0f;
    bool shown = true;
    float slide = 1.0f;
    bool itemListShown = false;
    std::string cursorName = "default";
};

// Whether a name is a plain file name: not empty, no folder separator, no
// "..", no ":" and no leading dot.
bool IsPlainFileName(const std::wstring& name);

}  // namespace TheGame

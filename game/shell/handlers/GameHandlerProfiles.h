#pragma once
// The program side of the main menu's profile windows (welcome, new
// profile, delete profile, the profile list) and of a chapter's start: it
// creates, deletes and selects profiles, restarts a chapter at its start
// place, and publishes the current profile's name, completion marks,
// difficulty and shared variables to the menu's scripts.

#include "game/shell/handlers/MainMenuView.h"
#include "gameframework/handlers/GameHandlerBase.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIButton;
class GUIEditBox;
class GUISlider;
class GUITextLabel;
}  // namespace Kestrix
namespace GameFramework {
class LevelSession;
class ProfileManagerBase;
}  // namespace GameFramework
namespace GUITools {
class GUITextTool;
}
namespace QuestEngine {
class ProfileHOG;
}
namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class LevelManager;

class GameHandlerProfiles : public GameFramework::GameHandlerProfilesBase {
public:
    // From 15 profiles on the menu says there are too many.
    static constexpr size_t kTooManyProfiles = 15;
    static constexpr size_t kMaxNameSlots = 100;

    // `variables` is the game-wide manager the main menu's scene is built
    // on; `developerName` is the developer's profile name (empty: none),
    // whose profile has the bonus chapter unlocked. With "_engine_skip_menus"
    // at "1" the developer start runs at once. `session` is the game's level
    // session (null: the handler never meets a level): a level still loaded
    // borrows its profile's chapter, so it ends before a chapter starts or a
    // profile goes.
    GameHandlerProfiles(GameFramework::ProfileManagerBase* profiles, LevelManager* levels,
                        GUITools::GUITextTool* textTool, MainMenuView mainMenu,
                        SceneTools::SceneVariableManager* variables, std::wstring developerName,
                        GameFramework::LevelSession* session = nullptr);

    void Process(const Kestrix::FrameInput& input) override;
    std::string GetName() const override { return "GameHandlerProfiles"; }

    void FindControls();
    void ProposeDefaultName();
    void UpdateWelcome();
    void AddProfile();
    void DeleteCurrentProfile();
    void UpdateProfileList();
    void FillProfileNames();
    void UpdateProfileTexts();
    void ClearAchievementStates();
    void PublishCrossGameplayVariables();
    void PublishDifficulty();

    const std::vector<std::wstring>& GetNames() const { return names_; }
    const std::vector<Kestrix::GUIButton*>& GetSlotButtons() const { return slotButtons_; }
    const std::vector<Kestrix::GUITextLabel*>& GetSlotLabels() const { return slotLabels_; }

private:
    void DeveloperStart();
    // Ends a level still in the game's slot; it saves itself into the
    // chapter it was playing.
    void EndLoadedLevel();
    void StartChapter();
    void RestartChapter(QuestEngine::ProfileHOG& profile, bool bonus);
    // The manager's current profile as the hidden-object game's profile.
    QuestEngine::ProfileHOG* CurrentProfile() const;
    std::wstring CurrentName() const;
    std::wstring TextWithName(const std::string& id);
    void MakeCurrent(const std::wstring& name);
    void OpenNewProfile();
    void OpenDeleteProfile();
    void OpenProfileList();
    void Set(const char* name, const std::string& value);

    GameFramework::ProfileManagerBase* profiles_;
    LevelManager* levels_;
    GUITools::GUITextTool* textTool_;
    MainMenuView mainMenu_;
    SceneTools::SceneVariableManager* variables_;
    std::wstring developerName_;
    GameFramework::LevelSession* session_;
    bool controlsFound_ = false;

    std::string& trackWelcome_;
    std::string& trackNewProfile_;
    std::string& trackDeleteProfile_;
    std::string& trackProfiles_;
    std::string& selectGameplayTypeBro_;
    std::string& gameplayTypeTemp_;
    std::string& difficultyLevel_;
    std::string& gameplayType_;
    std::string& addProfile_;
    std::string& deleteProfile_;

    Kestrix::GUIEditBox* welcomeEditBox_ = nullptr;
    Kestrix::GUIEditBox* newProfileEditBox_ = nullptr;
    Kestrix::GUIButton* newProfileOk_ = nullptr;
    Kestrix::GUIButton* newProfileCancel_ = nullptr;
    Kestrix::GUITextLabel* deleteText_ = nullptr;
    Kestrix::GUITextLabel* profileNameText_ = nullptr;
    Kestrix::GUIButton* listFirstButton_ = nullptr;
    std::vector<Kestrix::GUIButton*> slotButtons_;
    std::vector<Kestrix::GUITextLabel*> slotLabels_;
    Kestrix::GUISlider* scroll_ = nullptr;
    std::vector<std::wstring> names_;
    uint32_t scrollPosition_ = 0;
};

}  // namespace TheGame

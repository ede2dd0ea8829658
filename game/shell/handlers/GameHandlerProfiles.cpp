/*
 * Connects the main menu's profile windows with the profile manager, using script variables as the
 * channel in both directions. A window's track variable at "1" makes Process prepare the window
 * and set it to "track"; from the next frame on, that window's update method runs and waits for a
 * request such as addProfile_ or a click. A change of profile ends in UpdateProfileTexts, which
 * publishes the current profile to the scripts. A chapter start is requested through gameplayType_
 * and is served even when the menu has no scene. Control pointers are borrowed from the scene and
 * looked up again when it is rebuilt.
 */
#include "game/shell/handlers/GameHandlerProfiles.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/LevelManager.h"
#include "game/shell/Profile.h"
#include "gameframework/LevelSession.h"
#include "gameframework/ProfileManagerBase.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/progress/ProfileHOG.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdio>
#include <utility>

namespace TheGame {

namespace {

const char* const kWelcomeEditBox = "window_welcome/controls/edit_box/text";
const char* const kNewProfileEditBox = "window_create_profile/controls/edit_box/text";
const char* const kNewProfileOk = "window_create_profile/controls/button_0";
const char* const kNewProfileCancel = "window_create_profile/controls/button_1";
const char* const kDeleteText = "window_delete_profile/controls/text";
const char* const kProfileNameText = "window_main_menu/controls/button_profile/profile_name_text";
const char* const kListFirstButton = "window_profiles/controls/button_0";
// FindControls completes this with a two-digit slot number, such as "name_07".
const char* const kNameSlot = "window_profiles/controls/window_users/name_";
const char* const kScrollNames = "window_profiles/controls/scroll_names";

const char* const kDefaultNameText = "main_menu/welcome/player";
const char* const kProfileNameTextId = "main_menu/profile_name";
const char* const kDeleteTextId = "main_menu/delete_profile/text";
const wchar_t* const kNamePlaceholder = L"%PROFILE_NAME%";
// The developer start's profile when there is none.
const wchar_t* const kDeveloperStartProfile = L"Player";

// Gold for the current visitor, a warm red under the pointer, rose for the
// others: each reads at a contrast of 4.5:1 or more on the windows' dark
// panel (a dim dark red would not).
const Kestrix::Color kCurrentColour{1.0f, 0.79f, 0.0f, 1.0f};
const Kestrix::Color kHoverColour{1.0f, 0.45f, 0.3f, 1.0f};
const Kestrix::Color kOtherColour{0.93f, 0.72f, 0.72f, 1.0f};

// Flag writes off as "0" and Mark as an empty string, so a test for an empty variable recognises
// only Mark's off.
const char* Flag(bool on) { return on ? "1" : "0"; }
const char* Mark(bool on) { return on ? "1" : ""; }

// Reads a request and empties it.
std::string Take(SceneTools::SceneVariableManager& variables, const char* name) {
    std::string& value = variables.GetVarRef(name);
    std::string taken = std::move(value);
    // A moved-from string may still hold text, so it is emptied explicitly; otherwise the request
    // could be served twice.
    value.clear();
    return taken;
}

}  // namespace

// The variables are bound as references once, so the manager must not be null, must outlive the
// handler and must keep these strings in place. What a script writes is then seen by the next
// Process without a lookup.
GameHandlerProfiles::GameHandlerProfiles(GameFramework::ProfileManagerBase* profiles, LevelManager* levels,
                                         GUITools::GUITextTool* textTool, MainMenuView mainMenu,
                                         SceneTools::SceneVariableManager* variables, std::wstring developerName,
                                         GameFramework::LevelSession* session)
    : profiles_(profiles),
      levels_(levels),
      textTool_(textTool),
      mainMenu_(std::move(mainMenu)),
      variables_(variables),
      developerName_(std::move(developerName)),
      session_(session),
      trackWelcome_(variables->GetVarRef(ScriptNames::kEngineTrackWelcome)),
      trackNewProfile_(variables->GetVarRef(ScriptNames::kEngineTrackNewProfile)),
      trackDeleteProfile_(variables->GetVarRef(ScriptNames::kEngineTrackDeleteProfile)),
      trackProfiles_(variables->GetVarRef(ScriptNames::kEngineTrackProfiles)),
      selectGameplayTypeBro_(variables->GetVarRef(ScriptNames::kSelectGameplayTypeBro)),
      gameplayTypeTemp_(variables->GetVarRef(ScriptNames::kGameplayTypeTemp)),
      difficultyLevel_(variables->GetVarRef(ScriptNames::kEngineDifficultyLevel)),
      gameplayType_(variables->GetVarRef(ScriptNames::kGameplayType)),
      addProfile_(variables->GetVarRef(ScriptNames::kEngineAddProfile)),
      deleteProfile_(variables->GetVarRef(ScriptNames::kEngineDeleteProfile)) {
    if (variables_->GetVar(ScriptNames::kEngineSkipMenus) == "1") DeveloperStart();
}

// Null both when nobody is current and when the current profile is of another type, so callers
// test the result.
QuestEngine::ProfileHOG* GameHandlerProfiles::CurrentProfile() const {
    return dynamic_cast<QuestEngine::ProfileHOG*>(profiles_->currentProfile);
}

// Empty when nobody is current. An empty label would equal that, so comparisons with it also test
// currentProfile.
std::wstring GameHandlerProfiles::CurrentName() const {
    return profiles_->currentProfile ? profiles_->currentProfile->GetDisplayName() : std::wstring();
}

// With "Ann" current, a text "Hello, %PROFILE_NAME%" becomes "Hello, Ann"; with nobody current the
// placeholder simply disappears.
std::wstring GameHandlerProfiles::TextWithName(const std::string& id) {
    std::wstring text = textTool_->GetText(id);
    Kestrix::ReplaceAllWide(text, kNamePlaceholder, CurrentName());
    return text;
}

void GameHandlerProfiles::Set(const char* name, const std::string& value) { variables_->SetVar(name, value); }

// Does not look for an existing profile of that name: callers use FindProfile first or know that
// the list is empty. The list is saved after the new profile has become current.
void GameHandlerProfiles::MakeCurrent(const std::wstring& name) {
    profiles_->currentProfile = profiles_->CreateProfile(name);
    profiles_->SaveList();
}

// Leaves the restarted chapter as the current one, so after two restarts in a row the last one
// decides.
void GameHandlerProfiles::RestartChapter(QuestEngine::ProfileHOG& profile, bool bonus) {
    if (bonus)
        profile.RestartBonusChapter();
    else
        profile.RestartMainGame();
    profile.currentChapter = bonus ? QuestEngine::ProfileHOG::BonusChapter : QuestEngine::ProfileHOG::MainChapter;
    profile.SetCurrentLocation(levels_->GetStartLevel(bonus));
}

void GameHandlerProfiles::DeveloperStart() {
    if (profiles_->GetProfiles().empty()) {
        MakeCurrent(kDeveloperStartProfile);
        if (QuestEngine::ProfileHOG* profile = CurrentProfile()) {
            // The bonus chapter goes first so that the main chapter is the current one at the end.
            RestartChapter(*profile, true);
            RestartChapter(*profile, false);
        }
    }
    if (QuestEngine::ProfileHOG* profile = CurrentProfile()) {
        // The default choice, made: an empty mode keeps the menu from asking.
        profile->difficulty = QuestEngine::DifficultySettings();
        profile->difficulty.mode.clear();
    }
}

void GameHandlerProfiles::Process(const Kestrix::FrameInput&) {
    SceneTools::ScenePlayer* scene = mainMenu_.GetScene();
    if (!scene) {
        // The windows went with the menu's scene; a new one is looked up anew.
        controlsFound_ = false;
    } else if (!controlsFound_ || mainMenu_.IsJustBuilt()) {
        controlsFound_ = true;
        FindControls();
    }

    // Comes before the scene test because starting a chapter needs only the profile and the
    // variables, no controls.
    if (!gameplayType_.empty()) StartChapter();
    if (!scene) return;

    // Profiles but nobody current (the list was refused): the list opens
    // for the player to choose, and again while no window is open.
    if (!profiles_->currentProfile && !profiles_->GetProfiles().empty() && trackWelcome_.empty() &&
        trackNewProfile_.empty() && trackDeleteProfile_.empty() && trackProfiles_.empty())
        trackProfiles_ = "1";

    // One window is served per frame, in this order. While any of them is at "track", a "1" in
    // another variable waits: the profile list, for example, does not open until the new-profile
    // window is no longer tracked.
    if (trackWelcome_ == "track") return UpdateWelcome();
    if (trackNewProfile_ == "track") return AddProfile();
    if (trackDeleteProfile_ == "track") return DeleteCurrentProfile();
    if (trackProfiles_ == "track") return UpdateProfileList();

    if (trackWelcome_ == "1") {
        trackWelcome_ = "track";
        Set(ScriptNames::kEngineIsProfileNameEmpty, Flag(welcomeEditBox_->GetEditText().empty()));
    }
    if (trackNewProfile_ == "1") {
        trackNewProfile_ = "track";
        OpenNewProfile();
    }
    if (trackDeleteProfile_ == "1") {
        trackDeleteProfile_ = "track";
        OpenDeleteProfile();
    }
    // A "1" set above because nobody is current is picked up here in the same frame, since the
    // other three variables were empty then.
    if (trackProfiles_ == "1") {
        trackProfiles_ = "track";
        OpenProfileList();
    }
}

void GameHandlerProfiles::EndLoadedLevel() {
    if (session_) session_->EndLevel();
}

// Serves a request in gameplayType_: "qk" selects the bonus chapter and any other non-empty value
// the main one. A restart asked for in the same frame is carried out first, and the profile is
// saved once both are settled.
void GameHandlerProfiles::StartChapter() {
    QuestEngine::ProfileHOG* profile = CurrentProfile();
    if (!profile) Kestrix::LogAbort(L"GameHandlerProfiles: Cannot get active profile");
    // Before the chapter changes or starts over: the level writes its
    // progress into the chapter it played, and nothing of it lands in a
    // restarted chapter's folder afterwards.
    EndLoadedLevel();
    if (!Take(*variables_, ScriptNames::kEngineSetStartLocationJx).empty()) RestartChapter(*profile, false);
    if (!Take(*variables_, ScriptNames::kEngineSetStartLocationQk).empty()) RestartChapter(*profile, true);
    // Set anew because a restart leaves its own chapter current: restarting the main chapter with
    // "qk" requested still ends in the bonus chapter.
    profile->currentChapter =
        gameplayType_ == "qk" ? QuestEngine::ProfileHOG::BonusChapter : QuestEngine::ProfileHOG::MainChapter;
    profile->Save();
    // Process starts a chapter whenever this is not empty, so leaving it would repeat the start on
    // the next frame.
    gameplayType_.clear();
}

// Cancel is disabled while there is no profile to go back to. The name counts as empty until
// AddProfile reads the box on the next frame.
void GameHandlerProfiles::OpenNewProfile() {
    Set(ScriptNames::kEngineIsProfileNameEmpty, "1");
    newProfileEditBox_->SetText(L"");
    SetWindowEnabled(*newProfileCancel_, !profiles_->GetProfiles().empty());
}

void GameHandlerProfiles::OpenDeleteProfile() {
    Set(ScriptNames::kEngineIsLastProfile, Flag(profiles_->GetProfiles().size() == 1));
    deleteText_->SetText(TextWithName(kDeleteTextId));
}

// Puts the current profile first and the others after it in the manager's order. names_ is a
// snapshot: choosing another profile does not reorder it until the window is opened again.
void GameHandlerProfiles::OpenProfileList() {
    names_.clear();
    const GameFramework::ProfileBase* current = profiles_->currentProfile;
    if (current) names_.push_back(current->GetDisplayName());
    for (const auto& profile : profiles_->GetProfiles())
        if (profile.get() != current) names_.push_back(profile->GetDisplayName());
    const size_t slots = slotButtons_.size();
    if (names_.size() > slots) {
        SetWindowEnabled(*scroll_, true);
        // One tick for each possible first name: 12 names in 10 slots give 3 ticks, and at tick 2
        // the last slot shows names_[11]. The branch condition keeps the unsigned subtraction from
        // wrapping.
        scroll_->SetTickCount(static_cast<uint32_t>(names_.size() - slots + 1));
    } else {
        SetWindowEnabled(*scroll_, false);
        scroll_->SetTickCount(2);
    }
    scroll_->navigationButtonsPower = 1;
    // Reset before FillProfileNames, which reads the tick as its offset. scrollPosition_ is reset
    // with it so that UpdateProfileList sees no scrolling on the next frame.
    scroll_->tick = 0;
    scrollPosition_ = 0;
    FillProfileNames();
}

// Runs for each newly built scene, because the pointers kept here lead into that scene's controls.
// It also restores what the scene needs at its start: the profile's texts, the input filters, the
// proposed name and the profile flags.
void GameHandlerProfiles::FindControls() {
    const SceneTools::ScenePlayer& scene = *mainMenu_.GetScene();
    welcomeEditBox_ = scene.RequireControl<Kestrix::GUIEditBox>(kWelcomeEditBox, L"GUI");
    newProfileEditBox_ = scene.RequireControl<Kestrix::GUIEditBox>(kNewProfileEditBox, L"GUI");
    newProfileOk_ = scene.RequireControl<Kestrix::GUIButton>(kNewProfileOk, L"GUI");
    newProfileCancel_ = scene.RequireControl<Kestrix::GUIButton>(kNewProfileCancel, L"GUI");
    deleteText_ = scene.RequireControl<Kestrix::GUITextLabel>(kDeleteText, L"GUI");
    profileNameText_ = scene.RequireControl<Kestrix::GUITextLabel>(kProfileNameText, L"GUI");
    listFirstButton_ = scene.RequireControl<Kestrix::GUIButton>(kListFirstButton, L"GUI");

    // Needs profileNameText_, so it must follow the lookups above.
    if (!profiles_->GetProfiles().empty()) UpdateProfileTexts();

    // Emptied first, since a repeated call would otherwise append to pointers from the previous
    // scene.
    slotButtons_.clear();
    slotLabels_.clear();
    for (size_t slot = 0; slot < kMaxNameSlots; ++slot) {
        char number[8];
        std::snprintf(number, sizeof number, "%02u", static_cast<unsigned>(slot));
        const std::string path = kNameSlot + std::string(number);
        // The scene decides how many slots there are. A missing number is skipped, so the index in
        // slotButtons_ need not be the number in the path.
        if (!scene.GetLayer(path)) continue;
        // Button and label are added together, so one index serves both vectors.
        slotButtons_.push_back(scene.RequireControl<Kestrix::GUIButton>(path, L"GUI"));
        slotLabels_.push_back(scene.RequireControl<Kestrix::GUITextLabel>(path + "/title", L"GUI"));
    }

    scroll_ = scene.RequireControl<Kestrix::GUISlider>(kScrollNames, L"GUI");
    scroll_->inverted = true;

    welcomeEditBox_->punctuationFilter = true;
    newProfileEditBox_->punctuationFilter = true;
    ProposeDefaultName();

    Set(ScriptNames::kEngineIsAnyProfile, Flag(!profiles_->GetProfiles().empty()));
    if (profiles_->IsCorrupted()) Set(ScriptNames::kEngineIsProfileCorrupted, "1");
}

void GameHandlerProfiles::ProposeDefaultName() {
    // The box replaces the proposed name with the first key typed into it.
    welcomeEditBox_->SetProposedText(textTool_->GetText(kDefaultNameText));
}

// Keeps the empty-name flag up to date while the player types, and acts once addProfile_ is "1".
// The same request variable serves the new-profile window; the window being tracked is the one
// that consumes it.
void GameHandlerProfiles::UpdateWelcome() {
    Set(ScriptNames::kEngineIsProfileNameEmpty, Flag(welcomeEditBox_->GetEditText().empty()));
    if (addProfile_ != "1") return;
    addProfile_.clear();
    trackWelcome_.clear();
    std::wstring name = Kestrix::TrimWideCopy(welcomeEditBox_->GetEditText());
    // A name made only of spaces is empty after trimming and also becomes the default one.
    if (name.empty()) name = textTool_->GetText(kDefaultNameText);
    if (!profiles_->FindProfile(name)) MakeCurrent(name);
    Set("is_game_completed_for_ui", "");
    Set("is_game_completed_for_ui_qk", "");
    UpdateProfileTexts();
}

// Updates the OK button each frame and creates the profile on request. With no profiles yet, OK
// stays enabled for an empty box; otherwise the trimmed name must not be empty.
void GameHandlerProfiles::AddProfile() {
    std::wstring name = Kestrix::TrimWideCopy(newProfileEditBox_->GetEditText());
    if (profiles_->GetProfiles().empty()) {
        // An empty name will become the proposed one.
        SetWindowEnabled(*newProfileOk_, true);
        Set(ScriptNames::kEngineIsProfileNameEmpty, "0");
    } else {
        Set(ScriptNames::kEngineIsProfileNameEmpty, Flag(name.empty()));
        SetWindowEnabled(*newProfileOk_, !name.empty());
    }

    if (addProfile_ != "1") return;
    addProfile_.clear();
    if (name.empty()) name = textTool_->GetText(kDefaultNameText);
    // The window stays tracked so the player can change the name, and the request is already
    // cleared, so the conflict is reported once per attempt. With "Ann" in the list, "Ann "
    // conflicts too, because it is trimmed first.
    if (profiles_->FindProfile(name)) {
        Set(ScriptNames::kEngineIsProfileNameConflict, "1");
        return;
    }
    MakeCurrent(name);
    UpdateProfileTexts();
}

void GameHandlerProfiles::DeleteCurrentProfile() {
    if (deleteProfile_ != "1") return;
    deleteProfile_.clear();
    // Must come before the deletion, while the chapter that the level saves into still exists.
    EndLoadedLevel();
    if (profiles_->currentProfile) profiles_->DeleteProfile(profiles_->currentProfile->GetDisplayName());
    // Who is current now is up to the manager. If nobody is, UpdateProfileTexts publishes empty
    // marks, and Process opens the list once no window is tracked.
    if (!profiles_->GetProfiles().empty()) {
        UpdateProfileTexts();
    } else {
        // Nobody left: the menu asks for a name again before any game
        // starts, proposing the usual one, and greets nobody meanwhile.
        Set(ScriptNames::kEngineIsAnyProfile, Flag(false));
        ProposeDefaultName();
        profileNameText_->SetText(L"");
    }
}

// Follows the slider, then the clicks, then recolours the names. The order matters: a click must
// be matched with the names shown for the present tick, and the colours with the profile just
// chosen.
void GameHandlerProfiles::UpdateProfileList() {
    if (scroll_->tick != scrollPosition_) {
        scrollPosition_ = scroll_->tick;
        FillProfileNames();
    }
    const size_t shown = std::min(slotButtons_.size(), names_.size());
    for (size_t i = 0; i < shown; ++i) {
        // Slot 3 at tick 2 stands for names_[5].
        const size_t index = i + scroll_->tick;
        if (!slotButtons_[i]->clicked || index >= names_.size()) continue;
        if (GameFramework::ProfileBase* chosen = profiles_->FindProfile(names_[index])) {
            profiles_->currentProfile = chosen;
            profiles_->SaveList();
        }
        // Refilled so that the chosen profile's button is disabled and the former one's enabled
        // again.
        FillProfileNames();
        UpdateProfileTexts();
    }
    // Read after the clicks, so a profile chosen in this frame is coloured as current at once.
    const std::wstring current = CurrentName();
    for (size_t i = 0; i < shown; ++i) {
        Kestrix::GUITextLabel& label = *slotLabels_[i];
        const Kestrix::Color& colour = profiles_->currentProfile && label.GetText() == current ? kCurrentColour
                                       : slotButtons_[i]->hover                                ? kHoverColour
                                                                                               : kOtherColour;
        label.SetTextColor(colour, label.GetDefaultStyle());
    }
}

// Writes the names from the slider's tick onwards into the slots and sets which buttons can be
// clicked. Called again whenever the tick or the current profile changes.
void GameHandlerProfiles::FillProfileNames() {
    const size_t count = profiles_->GetProfiles().size();
    const std::wstring current = CurrentName();
    for (size_t i = 0; i < slotButtons_.size(); ++i) {
        // With 3 profiles and 10 slots, slots 0 to 2 are enabled here; the one showing the current
        // profile is disabled again below, as choosing it would change nothing.
        SetWindowEnabled(*slotButtons_[i], i < count);
        // Only names within the list: a slot past its end stays empty.
        const size_t index = i + scroll_->tick;
        const std::wstring name = index < names_.size() ? names_[index] : std::wstring();
        slotLabels_[i]->SetText(name);
        if (profiles_->currentProfile && !name.empty() && name == current)
            SetWindowEnabled(*slotButtons_[i], false);
    }
}

// Republishes everything the menu shows about the current profile, so it has to run after each
// change of profile. It works with nobody current as well: the name and the completion marks then
// become empty.
void GameHandlerProfiles::UpdateProfileTexts() {
    profileNameText_->SetText(TextWithName(kProfileNameTextId));
    QuestEngine::ProfileHOG* profile = CurrentProfile();
    // Done before the marks are published, so the unlocked bonus chapter shows in this same call.
    if (profile && !developerName_.empty() && profile->GetDisplayName() == developerName_)
        profile->bonusUnlocked = true;
    Set(ScriptNames::kIsGameCompletedJx, Mark(profile && profile->mainChapter.completed));
    Set(ScriptNames::kIsGameCompletedQk, Mark(profile && profile->bonusChapter.completed));
    Set(ScriptNames::kJxGameplayWasCompleted, Mark(profile && profile->bonusUnlocked));
    // These states belong to whichever profile was shown before and must not carry over to the
    // next one.
    ClearAchievementStates();
    PublishCrossGameplayVariables();
    PublishDifficulty();
    // 14 profiles leave the mark empty; the 15th sets it to "1".
    Set(ScriptNames::kTooManyProfiles, Mark(profiles_->GetProfiles().size() >= kTooManyProfiles));
    if (profiles_->IsCorrupted()) {
        Set(ScriptNames::kEngineIsProfileCorrupted, "1");
        Kestrix::LogMessageText(L"Some profiles were corrupted.");
    }
    Set(ScriptNames::kEngineIsAnyProfile, Flag(!profiles_->GetProfiles().empty()));
}

void GameHandlerProfiles::ClearAchievementStates() {
    Set(ScriptNames::kCurrentAchievementsState, "");
    Set(ScriptNames::kOldAchievementsState, "");
    Set(ScriptNames::kNewAchievementsState, "");
}

// Copies the shared variables of the profile's current chapter into the menu's variables. A name
// the chapter does not have is set to empty, so the previous profile's value does not remain.
void GameHandlerProfiles::PublishCrossGameplayVariables() {
    QuestEngine::ProfileHOG* profile = CurrentProfile();
    for (const std::string& name : Profile::ReadCrossGameplayNames()) {
        const SceneTools::SceneVariableManager* chapter = profile ? &profile->GetCurrentVariables() : nullptr;
        Set(name.c_str(), chapter && chapter->HasVar(name) ? chapter->GetVar(name) : std::string());
    }
}

// Without a profile the variables keep their former values.
void GameHandlerProfiles::PublishDifficulty() {
    QuestEngine::ProfileHOG* profile = CurrentProfile();
    if (!profile) return;
    const QuestEngine::DifficultySettings& difficulty = profile->difficulty;
    difficultyLevel_ = difficulty.mode;
    Set(ScriptNames::kDifficultyLevelMode, difficulty.mode);
    // A mode of "-1" reaches difficultyLevel_ unchanged, while the mode variable gets "1" and the
    // settings are not published. The developer start's empty mode does not match here and goes on
    // to Publish.
    if (difficulty.mode == "-1") {
        // Not chosen yet: the menu asks for it.
        Set(ScriptNames::kDifficultyLevelMode, "1");
        return;
    }
    difficulty.Publish(*variables_);
}

}  // namespace TheGame

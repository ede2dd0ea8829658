/*
 * Builds the level's HUD from a scene and a set of widgets, and drives them all from one update
 * per frame. Scripts and this class talk through shared variables: some are polled through
 * references kept from the constructor, others are set to send the scene a command. The scene must
 * be started before its layers are looked up, and widgets tied to its windows are released before
 * it. Without a group manager there is no item list, and the methods that use the list allow for
 * that.
 */
#include "game/hud/UI.h"

#include "engine/Console.h"
#include "engine/core/AtomicFile.h"
#include "engine/core/FrameInput.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/GroupTitle.h"
#include "game/hud/GroupsDisplayList.h"
#include "game/hud/HintRunes.h"
#include "game/hud/MiniGameDescription.h"
#include "game/hud/PopupItemsManager.h"
#include "game/hud/RapidClickPenalty.h"
#include "game/hud/RiseCurve.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/locations/SceneInput.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {

using Kestrix::Vector2;

namespace {

// At this speed the side parts need two thirds of a time unit to slide all the way in or out.
constexpr float kSlideSpeed = 1.5f;
constexpr float kSlideTravel = 200.0f;
constexpr int32_t kWidgetDepth = 10;

Kestrix::GUIWindow* LayerWindow(const SceneTools::ScenePlayer& scene, const char* path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    return layer ? layer->GetWindow() : nullptr;
}

Kestrix::GUIWindow* MakeWindow(Kestrix::GUIManager& gui, Kestrix::GUIWindow* parent, bool withDepth) {
    Kestrix::GUIWindow* window = gui.CreateEmptyWindow(parent);
    if (withDepth) window->SetDepth(kWidgetDepth);
    return window;
}

// The books' buttons are set every frame and nearly always to what they
// have: the window's branch is walked only when its own flag turns or its
// state does not yet follow its parent's.
void SetButtonEnabled(SceneTools::SceneLayer* layer, bool enabled) {
    if (!layer) return;
    Kestrix::GUIWindow* window = layer->GetSelectionWindow() ? layer->GetSelectionWindow() : layer->GetWindow();
    if (!window) return;
    const Kestrix::GUIWindow* parent = window->GetParent();
    // The effective state expected is the requested flag combined with the parent's. Enabling a
    // button under a disabled parent expects false, so if its own flag is already set and its
    // effective state is false, there is nothing to do.
    const bool followed = window->effectiveEnabled == (enabled && (!parent || parent->effectiveEnabled));
    if (window->enabled == enabled && followed) return;
    window->enabled = enabled;
    window->UpdateEnabled();
}

// Made once: the buttons are asked for every frame.
enum ButtonPathIndex { DiaryPath, ArtefactPath, HintPath, SkipPath };

// The array must keep the order of ButtonPathIndex, since the enum value is used directly as its
// index.
const std::string& ButtonPath(ButtonPathIndex index) {
    static const std::string paths[] = {UI::kDiaryButton, UI::kArtefactButton, UI::kHintButton, UI::kSkipButton};
    return paths[index];
}

}  // namespace

// The name is appended to a folder path, so anything that could lead out of that folder is
// refused. "note.txt" passes; "", ".note", "a/b", "C:x" and "a..b" do not. The test for two dots
// also refuses harmless names that contain them.
bool IsPlainFileName(const std::wstring& name) {
    return !name.empty() && name.front() != L'.' && name.find_first_of(L"/\\:") == std::wstring::npos &&
           name.find(L"..") == std::wstring::npos;
}

UI::UI(GameTools::DataKeeper* levelData_, GUITools::GUITextTool* textTool_, GameTools::DataKeeper* gameData_,
       GameTools::SoundLibrary* sounds_, QuestEngine::GroupManager* groups, Kestrix::GUIWindow* upperParent_,
       SceneTools::SceneVariableManager* variables_)
    : levelData(levelData_),
      gameData(gameData_),
      textTool(textTool_),
      sounds(sounds_),
      variables(variables_),
      upperParent(upperParent_) {
    scene = std::make_unique<SceneTools::ScenePlayer>(variables, kSceneFile, gameData, upperParent, textTool, sounds,
                                                      nullptr, nullptr, false, nullptr);
    scene->Start();

    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"UI::UI");
    // The widgets built further down take these empty windows as parents, so the windows have to
    // exist first.
    listParent.reset(MakeWindow(gui, upperParent, true));
    leftPart = LayerWindow(*scene, "left_part_parent");
    rightPart = LayerWindow(*scene, "right_part_parent");
    diaryButton = scene->GetLayer(ButtonPath(DiaryPath));
    artefactButton = scene->GetLayer(ButtonPath(ArtefactPath));
    hintButton = scene->GetLayer(ButtonPath(HintPath));
    skipButton = scene->GetLayer(ButtonPath(SkipPath));
    runesParent.reset(MakeWindow(gui, upperParent, true));
    penaltyParent.reset(MakeWindow(gui, upperParent, false));
    commentParent.reset(MakeWindow(gui, upperParent, true));
    // Needs leftPart and rightPart, which were looked up above, as the parents of the hover
    // windows.
    CreateHoverWindows();

    if (groups)
        itemList = std::make_unique<GroupsDisplayList>(listParent.get(), sounds, gameData, textTool, groups, variables);
    diaryRecordCount = &variables->GetVarRef(ScriptNames::kDiaryRecordCount);
    penalty = std::make_unique<RapidClickPenalty>(sounds, penaltyParent.get());
    commentBox = std::make_unique<CommentBox>(gameData, commentParent.get());
    description = std::make_unique<MiniGameDescription>(gameData, textTool, upperParent);
    clickOnMap = &variables->GetVarRef(ScriptNames::kClickOnMap);
    saveNoteOnDesktop = &variables->GetVarRef(ScriptNames::kSaveBorshOnDesktop);

    std::vector<SceneTools::SceneLayer*> bonusLayers;
    for (int32_t i = 0; i < PopupItemsManager::kLayerCount; ++i) {
        const std::string path = PopupItemsManager::LayerPath(i);
        SceneTools::SceneLayer* layer = scene->GetLayer(path);
        // A missing bonus layer ends the game here, so the pop-up manager gets a full list in
        // which position i is the layer of slot i.
        if (!layer) Kestrix::LogAbort(L"UI ctor. can't find layer: " + Kestrix::ToWide(path));
        bonusLayers.push_back(layer);
    }
    popups = std::make_unique<PopupItemsManager>(textTool);
    popups->SetLayers(bonusLayers);
    // Starts the level with the list marked as not shown; ShowItemList sets the variable to "1"
    // the first time it shows the list.
    variables->SetVar(ScriptNames::kUiIsItemListShowed, "");
}

bool UI::IsPenaltyPlaying() const { return penalty && penalty->IsPlaying(); }

void UI::HidePopupItems() {
    if (popups) popups->HideAll();
}

QuestEngine::Group* UI::PickRandomOpenGroup() const { return itemList ? itemList->PickRandomOpenGroup() : nullptr; }

// Starts the title's pulse and reports its centre. When there is no list or no title for the
// group, it returns false and leaves x and y untouched.
bool UI::HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) {
    GroupTitle* title = itemList ? itemList->FindTitle(group) : nullptr;
    if (!title) return false;
    title->StartPulse();
    const Kestrix::Vector2 centre = title->GetCentre();
    x = centre.x;
    y = centre.y;
    return true;
}

// The order matters: widgets go before the parent windows held in members, which are released
// after this body. The pop-ups hold layers of the scene and the hover windows are children of its
// windows, so the scene goes last.
UI::~UI() {
    itemList.reset();
    description.reset();
    hintRunes.clear();
    commentBox.reset();
    penalty.reset();
    popups.reset();
    leftHover.reset();
    rightHover.reset();
    scene.reset();
}

void UI::CreateHoverWindows() {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"UI::CreateHoverWindows");
    leftHover.reset(gui.CreateEmptyWindow(leftPart));
    leftHover->SetSize(Vector2(155.0f, 165.0f));
    rightHover.reset(gui.CreateEmptyWindow(rightPart));
    rightHover->SetPosition(Vector2(67.0f, 0.0f));
    rightHover->SetSize(Vector2(123.0f, 210.0f));
}

void UI::Update(bool paused, bool diaryOpen, bool mapOpen, const Kestrix::FrameInput& input) {
    // Cleared before the scene runs, so a value set during this update can be read until the next
    // call.
    clickOnMap->clear();

    // Input is switched off or on before the scene's update, so a pause takes effect in the same
    // frame. The scene itself is still updated while paused, as are the penalty, the comment box,
    // the description and the slide.
    QuestEngine::SetSceneInputBlocked(*scene, paused);
    scene->GetLayerContainer()->SetAcceptsInput(!paused);
    scene->Update(input);

    if (itemList) itemList->Update(paused, input.timeStep);
    UpdateHintRunes(paused || diaryOpen || mapOpen, input.timeStep);
    penalty->Update();
    commentBox->Update(input);
    description->Update(input.timeStep);
    UpdateSlide(input.timeStep);

    const Kestrix::Console* console = Kestrix::Console::Get();
    // With the console enabled, F1, H or S recharges the hint: the state variable is set first,
    // then the event is fired.
    if (console && console->enabled) {
        // Every key is asked, so that each sees its own press.
        const bool f1 = input.KeyPressed("F1");
        const bool h = input.KeyPressed("H");
        const bool s = input.KeyPressed("S");
        if (f1 || h || s) {
            variables->SetVar(ScriptNames::kHintState, "charging");
            scene->FireEvent(ScriptNames::kCheatRechargeHint);
        }
    }

    popups->Update();
    if (!saveNoteOnDesktop->empty()) {
        WriteDesktopNote();
        // Cleared whether or not the note could be written, so a failure is logged once and not
        // tried again on every frame.
        saveNoteOnDesktop->clear();
    }
}

void UI::UpdateHintRunes(bool blocked, float frameTime) {
    // Blocked runes are hidden and get no time, so they go on later from where they stopped.
    // Finished ones are erased during the walk, and erase returns the next element, which is why
    // the iterator advances in the other branch alone.
    for (auto it = hintRunes.begin(); it != hintRunes.end();) {
        HintRunes& runes = **it;
        runes.GetContainer()->visible = !blocked;
        runes.GetContainer()->UpdateVisibility();
        if (!blocked) runes.Update(frameTime);
        if (runes.IsActive())
            ++it;
        else
            it = hintRunes.erase(it);
    }
}

void UI::UpdateSlide(float frameTime) {
    const float direction = shown ? 1.0f : -1.0f;
    // The clamp lets the direction turn midway without a jump. With slide at 0.5 and a step of
    // 0.1, showing moves it to 0.65, which leaves the parts 70 units away from their places; at 1
    // they are at rest.
    slide = Clamp01(slide + direction * kSlideSpeed * frameTime);
    const float away = (1.0f - slide) * kSlideTravel;
    if (leftPart) leftPart->SetPosition(Vector2(-away, -away));
    if (rightPart) rightPart->SetPosition(Vector2(away, -away));
}

void UI::WriteDesktopNote() {
    // Name and contents both come from the text tool. An unsuitable name or a missing desktop
    // folder is logged and ends the attempt before anything is written.
    const std::wstring name = textTool->GetText("solyanka/filename");
    if (!IsPlainFileName(name)) {
        Kestrix::LogError(L"The desktop note's name '" + name + L"' is not a plain file name; nothing is written");
        return;
    }
    const std::wstring folder = Kestrix::GetDesktopFolder();
    if (folder.empty()) {
        Kestrix::LogError(L"There is no desktop folder for the note '" + name + L"'");
        return;
    }
    try {
        // The three leading bytes are the UTF-8 byte order mark, which tells text editors how to
        // read the file.
        Kestrix::WriteFileAtomically(folder + L"\\" + name,
                                     "\xEF\xBB\xBF" + Kestrix::ToUtf8(textTool->GetText("solyanka/data")));
    } catch (const Kestrix::FileError& error) {
        // A file error ends here as a log entry, so a failed note does not interrupt the frame.
        Kestrix::LogError(error.GetMessage());
    }
}

// True while the mouse is over a layer of the HUD scene or over the item list.
bool UI::IsBusy() const {
    if (scene->GetLayerContainer()->IsAnyHovered()) return true;
    return itemList && itemList->GetHoverWindow()->hover;
}

void UI::ShowItemList(bool show) {
    if (!itemList) return;
    if (show && !itemListShown) variables->SetVar(ScriptNames::kUiIsItemListShowed, "1");
    // Once true this stays true, so hiding the list and showing it again does not set the variable
    // a second time.
    itemListShown = itemListShown || show;
    // Hidden, it gives way to the description panel below a puzzle.
    itemList->GiveWay(!show);
}

void UI::SetHintSkipMode(int32_t mode) {
    // Callers may repeat the mode freely, since the scene gets its commands on a change alone. For
    // the same reason skipChargeTime must hold its value before the switch to ModeSkip: a later
    // change is not sent while the mode stays the same.
    if (mode == buttonMode) return;
    buttonMode = mode;
    if (mode == ModeHint) {
        variables->SetVar(ScriptNames::kChangeHintButtonMode, "hint");
    } else if (mode == ModeSkip) {
        variables->SetVar(ScriptNames::kChangeHintButtonMode, "skip");
        variables->SetVar(ScriptNames::kSkipChargeTime, Kestrix::FloatToString(skipChargeTime, 6));
    }
}

bool UI::IsHintButtonPushed() const {
    // Update turns off the container's input during a pause, so a paused HUD reports no push. The
    // current button mode is not looked at here.
    if (!buttonsActive || !scene->GetLayerContainer()->AcceptsInput()) return false;
    // A missing layer takes the lookup by path, which names it in its abort.
    return hintButton ? scene->IsLayerButtonPushed(*hintButton) : scene->IsButtonPushed(ButtonPath(HintPath));
}

bool UI::IsSkipButtonPushed() const {
    if (!buttonsActive || !scene->GetLayerContainer()->AcceptsInput()) return false;
    return skipButton ? scene->IsLayerButtonPushed(*skipButton) : scene->IsButtonPushed(ButtonPath(SkipPath));
}

void UI::SetHintUsed(float seconds) { variables->SetVar(ScriptNames::kHintUsed, Kestrix::FloatToString(seconds, 6)); }

void UI::SetSkipUsed() { variables->SetVar(ScriptNames::kSkipUsed, "1"); }

// The runes are created under runesParent, then moved under the given parent before they start.
// From then on UpdateHintRunes owns their course and removes them when they are no longer active.
void UI::ShowHintRunes(const Vector2& position, float radius, Kestrix::GUIWindow* parent) {
    auto runes = std::make_unique<HintRunes>(gameData, runesParent.get());
    runes->SetCentre(position);
    runes->SetTargetRadius(radius);
    runes->GetContainer()->SetParent(parent);
    runes->Start();
    hintRunes.push_back(std::move(runes));
}

void UI::SetDiaryButtonEnabled(bool enabled) { SetButtonEnabled(diaryButton, enabled); }

void UI::SetArtefactButtonEnabled(bool enabled) { SetButtonEnabled(artefactButton, enabled); }

// Asks for a mouse click on the layer by path; unlike the hint and skip buttons, it does not
// depend on buttonsActive.
bool UI::IsDiaryButtonPushed() const { return scene->IsMouseClickedOnLayer(ButtonPath(DiaryPath)); }

bool UI::IsArtefactButtonPushed() const { return scene->IsMouseClickedOnLayer(ButtonPath(ArtefactPath)); }

}  // namespace TheGame

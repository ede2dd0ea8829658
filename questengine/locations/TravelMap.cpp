/*
 * Runs the map as a scene in its own window and reports to scripts through shared variables.
 * Construction starts the scene, reads the slot list and builds a single scroll with a title label
 * that the slots share. Opening works out from the hint system's graphs which slots can be
 * entered, publishes that as text and then calls the map's script. Each update feeds the scene,
 * turns the close variable into a flag and moves the scroll to the hovered slot. `placeNames`,
 * `slots` and the characters of the published texts share one index, so their order must stay the
 * same.
 */
#include "questengine/locations/TravelMap.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/Require.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "engine/gui/GUIWindow.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/NavigationGraph.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/locations/SceneInput.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "scenetools/script/SceneScriptManager.h"

#include <algorithm>

namespace QuestEngine {

using Kestrix::Vector2;

namespace {

constexpr const char* kScrollResource = "map/scroll";
constexpr const char* kTitleFont = "map_location_title";
const Vector2 kScrollPosition(50.0f, 90.0f);
constexpr int32_t kScrollDepth = 500;
constexpr float kTitleScale = 0.6f;
const Vector2 kTitleSize(490.0f, 29.0f);
// The x offset is minus half the title's width of 490, so the two change together.
const Vector2 kTitlePosition(-245.0f, 7.0f);
// Frames the scroll unrolls beyond the title's own length.
constexpr float kScrollMargin = 5.0f;

std::wstring Shown(const std::string& text) { return Kestrix::FromUtf8(text); }

}  // namespace

TravelMap::TravelMap(GameTools::DataKeeper* keeper_, GameTools::SoundLibrary* sounds_, bool bonusChapter,
                     GUITools::GUITextTool* textTool, HintSystem* hints_, const bool& hintsEnabled_,
                     SceneTools::SceneVariableManager* variables_, Kestrix::GUIWindow* parent)
    : keeper(keeper_), sounds(sounds_), hints(hints_), hintsEnabled(hintsEnabled_), variables(variables_) {
    Kestrix::GUIManager& gui = Kestrix::Require<Kestrix::GUIManager>(L"TravelMap::TravelMap");
    window.reset(gui.CreateEmptyWindow(parent));
    scene = std::make_unique<SceneTools::ScenePlayer>(variables, bonusChapter ? kBonusScene : kScene, keeper,
                                                      window.get(), textTool, sounds, nullptr, nullptr, false,
                                                      nullptr);
    scene->Start();
    // Slots are looked up among this scene's layers, so the scene has to exist by now.
    ReadSlots(bonusChapter ? kBonusSlots : kSlots, textTool);

    // These pointers are kept for the map's whole life, so the variables they point at must stay
    // in place in the manager that long.
    stateVariable = &variables->GetVarRef(ScriptNames::kMapState);
    closeVariable = &variables->GetVarRef(ScriptNames::kMapCloseButtonPressed);
    goToPlaceVariable = &variables->GetVarRef(ScriptNames::kMapGoToPlace);
    *stateVariable = "closed";

    scroll = std::make_unique<GameTools::Sprite2D>(Vector2(0.0f, 0.0f), keeper->GetModel(kScrollResource),
                                                   keeper->GetShader(kScrollResource));
    Kestrix::GUIWindow* scrollWindow = scroll->GetControl();
    // A parent for the time before the first hover; ShowTitle then hangs the scroll under the
    // slot's label window.
    scrollWindow->SetParent(scene->GetLayerContainer()->GetRootWindow());
    if (Kestrix::AnimationControl* frames = scroll->GetModelAnimation()) {
        frames->loop = true;
        frames->playing = true;
        frames->speed = kScrollFrameRate;
    }
    scrollWindow->visible = false;
    scrollWindow->UpdateVisibility();

    titleLabel = gui.CreateTextLabel(Vector2(0.0f, 0.0f), kTitleSize, nullptr, nullptr, scrollWindow);
    titleLabel->SetFont(kTitleFont, titleLabel->GetDefaultStyle());
    titleLabel->fitToBounds = false;
    titleLabel->fittedScale = 1.0f;
    titleLabel->multiline = false;
    titleLabel->alignment = Kestrix::GUITextLabel::AlignHCenter | Kestrix::GUITextLabel::AlignVCenter;
    titleLabel->RequestLayout();
}

TravelMap::~TravelMap() {
    // Taken down from the inside out: the label hangs in the scroll's window, the scroll in a
    // window of the scene, and the scene in `window`. Left to the members' own order, the scroll
    // would go last, after the windows around it. The GUI manager is fetched without insisting on
    // it, as it may be gone already.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->DeleteTextLabel(titleLabel);
    scroll.reset();
    scene.reset();
    window.reset();
}

void TravelMap::ReadSlots(const std::string& path, GUITools::GUITextTool* textTool) {
    GameTools::XMLNode<char>* read = nullptr;
    try {
        GameTools::XMLParser().ParseFile(path, read);
    } catch (const Kestrix::Error& error) {
        Kestrix::LogAbort(error.GetMessage());
    }
    // Takes ownership of the parsed tree, which is freed on return. A null tree leaves the map
    // without slots.
    std::unique_ptr<GameTools::XMLNode<char>> root(read);
    SceneTools::SceneLayerContainer* layers = scene->GetLayerContainer();
    for (size_t i = 0; root && i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* element = root->GetChildAt(i);
        const char* name = element->GetAttribute("name");
        const std::string place = name ? name : "";
        // The element's tag finds the layers and its "name" attribute finds the title: a tag
        // "harbour" with the name "port" uses root_container/harbour/slot/ and
        // gameplay/map/location_titles/port.
        const std::string folder = std::string("root_container/") + element->name + "/slot/";
        TravelMapSlot slot;
        slot.iconLayer = layers->FindLayer("", folder + "opened_picture");
        if (!slot.iconLayer) Kestrix::LogAbort(L"Map: Cannot find layer for icon '" + Shown(folder) + L"opened_picture'");
        SceneTools::SceneLayer* label = layers->FindLayer("", folder + "scene_name_label");
        if (!label)
            Kestrix::LogAbort(L"Map: Cannot find scroll parent layer '" + Shown(folder) + L"scene_name_label'");
        slot.labelWindow = label->GetWindow();
        slot.title = textTool ? textTool->GetText("gameplay/map/location_titles/" + place) : std::wstring();
        // Both lists grow together, even for an element without a name, which keeps their indices
        // in step.
        placeNames.push_back(place);
        slots.push_back(slot);
    }
}

void TravelMap::Update(bool inputBlocked, const Kestrix::FrameInput& input) {
    SetSceneInputBlocked(*scene, inputBlocked);
    // Sampled before the scene runs, so a value written during the scene's update is noticed on
    // the next call. Clearing it at once makes the flag last for one update per write.
    closePressed = !closeVariable->empty();
    closeVariable->clear();
    // After closing, the scene goes on being updated until ClosedSceneIsIdle reports it idle.
    if (open || !ClosedSceneIsIdle(*scene)) scene->Update(input);
    bool anyHovered = false;
    for (size_t i = 0; i < slots.size(); ++i) {
        if (!slots[i].iconLayer->IsMouseOver()) continue;
        anyHovered = true;
        // The title is laid out only when the hovered slot changes. `shownSlot` survives the
        // cursor leaving, so coming back to the same slot just makes the scroll visible again.
        if (int32_t(i) != shownSlot) {
            ShowTitle(i);
            shownSlot = int32_t(i);
        }
    }
    Kestrix::GUIWindow* scrollWindow = scroll->GetControl();
    if (scrollWindow->visible != anyHovered) {
        scrollWindow->visible = anyHovered;
        scrollWindow->UpdateVisibility();
    }
}

void TravelMap::ShowTitle(size_t index) {
    Kestrix::GUIWindow* scrollWindow = scroll->GetControl();
    scrollWindow->SetParent(slots[index].labelWindow);
    scroll->SetPosition(kScrollPosition);
    scrollWindow->SetDepth(kScrollDepth);
    scrollWindow->visible = true;
    scrollWindow->UpdateVisibility();

    titleLabel->SetText(slots[index].title);
    titleLabel->SetScale(titleLabel->GetDefaultStyle(), kTitleScale);
    // Measured after the text and scale are set, since both affect the width; the bounds hold half
    // sizes, hence the doubling.
    const float titleWidth = 2.0f * titleLabel->GetBounds().halfSize.x;
    titleLabel->SetSize(kTitleSize);
    titleLabel->SetPosition(kTitlePosition);

    // The scroll unrolls as far as the title is long.
    if (Kestrix::AnimationControl* frames = scroll->GetModelAnimation()) {
        // Stops the looping playback begun in the constructor, so the scroll rests on the frame
        // chosen below.
        frames->playing = false;
        frames->finished = true;
        const float count = float(frames->frameCount);
        // With 100 frames, a title 256 wide stops at 100 * 256 / 512 + 5 = 55, and one 500 wide
        // would reach about 102.7 and is held at 100.
        frames->position = std::min(count, count * titleWidth / kScrollWidth + kScrollMargin);
    }
}

LocationNode* TravelMap::FindReachable(std::vector<LocationNode*>& reachable) const {
    const std::string place = scene->GetVar(ScriptNames::kCurrentPlace);
    NavigationGraph* navigation = hints->GetNavigationGraph();
    LocationNode* current = navigation->FindLocation(place);
    if (!current) Kestrix::LogAbort(L"Map: Cannot find location '" + Shown(place) + L"' in navigation graph!");
    // Done before the reachable places are collected, and so also before PublishState asks for
    // available quests.
    hints->GetQuestGraph()->UpdateConditions();
    reachable.clear();
    navigation->GetReachableLocations(current, reachable);
    return current;
}

void TravelMap::UpdateAvailability() {
    std::vector<LocationNode*> reachable;
    FindReachable(reachable);
    // The last result is read back from the shared variable, which is the map's only memory of
    // places that could be entered earlier.
    const std::string previous = scene->GetVar(kEnterable);
    std::string enterable;
    for (size_t i = 0; i < placeNames.size(); ++i) {
        // Several locations may belong to one map place; a single reachable one is enough.
        const bool now = std::any_of(reachable.begin(), reachable.end(), [&](const LocationNode* location) {
            return location->GetMapLocation() == placeNames[i];
        });
        // A text shorter than the slots (a script's) counts as never enterable there.
        const bool before = i < previous.size() && (previous[i] == '1' || previous[i] == '2');
        // If the old text is "120" and only the third place is reachable now, the new text is
        // "221".
        enterable += now ? '1' : before ? '2' : '0';
    }
    variables->SetVar(kEnterable, enterable);
}

void TravelMap::PublishState() {
    std::vector<LocationNode*> reachable;
    const LocationNode* current = FindReachable(reachable);
    const QuestGraph* quests = hints->GetQuestGraph();
    std::string active;
    for (size_t i = 0; i < placeNames.size(); ++i) {
        // `hintsEnabled` is a reference to the level's flag, so its present value counts on each
        // call; while it is off, every slot gets "0".
        const bool work = hintsEnabled && std::any_of(reachable.begin(), reachable.end(), [&](const LocationNode* at) {
                              return at->GetMapLocation() == placeNames[i] &&
                                     quests->HasAvailableQuestOnScene(at->GetName());
                          });
        active += work ? '1' : '0';
        // Scripts count slots from 1, so index 0 is published as "1". Without a matching slot the
        // variable keeps its earlier value.
        if (placeNames[i] == current->GetMapLocation())
            variables->SetVar(ScriptNames::kEngineMapCurrentPlace, std::to_string(i + 1));
    }
    // Copies what UpdateAvailability stored, so that has to run first for the text to be current.
    variables->SetVar(ScriptNames::kEngineMapAvailabledScenes, variables->GetVar(kEnterable));
    variables->SetVar(ScriptNames::kEngineMapActiveQuests, active);
}

void TravelMap::CallScript(const char* function) const {
    // The map's scene must have a script manager; a function it does not define is skipped.
    SceneTools::SceneScriptManager* scripts = scene->GetScriptManager();
    if (scripts->HasFunction(function)) scripts->CallFunction(function);
}

void TravelMap::Open() {
    // A second call while open neither recomputes the slots nor calls the script again.
    if (open) return;
    UpdateAvailability();
    PublishState();
    open = true;
    // Called once the variables are published, so the script can read them; the state variable
    // changes only after this call.
    CallScript("ON_OPEN");
    *stateVariable = "opened";
}

void TravelMap::Close() {
    if (!open) return;
    // Cleared before the script call, so IsOpen already answers false while the close function
    // runs.
    open = false;
    CallScript("ON_CLOSE");
    *stateVariable = "closed";
}

}  // namespace QuestEngine

#pragma once
// The travel map: a scene of its own over the location, sharing the level's
// variables, with one slot per place. Opening it publishes, one character
// per slot, which places can be entered now ("1"), could once ("2") or never
// ("0"), which have work left, and the slot of the current place; hovering a
// slot unrolls a scroll under it with the place's title.

#include "engine/gui/GUIWindowHandle.h"
#include "questengine/ScriptProtocol.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
struct FrameInput;
class GUITextLabel;
}

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
class SceneVariableManager;
}  // namespace SceneTools

namespace QuestEngine {

class HintSystem;
class LocationNode;

struct TravelMapSlot {
    SceneTools::SceneLayer* iconLayer = nullptr;
    Kestrix::GUIWindow* labelWindow = nullptr;
    std::wstring title;
};

class TravelMap {
public:
    static constexpr const char* kScene = "data\\map\\scene.xml";
    static constexpr const char* kSlots = "data\\map\\scenes_names.xml";
    static constexpr const char* kBonusScene = "data\\map\\scene_qk.xml";
    static constexpr const char* kBonusSlots = "data\\map\\scenes_names_qk.xml";
    static constexpr const char* kEnterable = ScriptNames::kEngineMapPerSceneEnterAvailabledScenes;
    static constexpr float kScrollFrameRate = 100.0f;
    // The title width over which the scroll is fully unrolled.
    static constexpr float kScrollWidth = 512.0f;

    // `bonusChapter` picks the bonus chapter's map. The hint system and the
    // hints-enabled flag are the level's; nothing is owned. Aborts when the
    // slot list cannot be read or names a layer the scene lacks.
    TravelMap(GameTools::DataKeeper* keeper, GameTools::SoundLibrary* sounds, bool bonusChapter,
              GUITools::GUITextTool* textTool, HintSystem* hints, const bool& hintsEnabled,
              SceneTools::SceneVariableManager* variables, Kestrix::GUIWindow* parent);
    virtual ~TravelMap();
    TravelMap(const TravelMap&) = delete;
    TravelMap& operator=(const TravelMap&) = delete;

    void Update(bool inputBlocked, const Kestrix::FrameInput& input);
    void Open();
    void Close();
    // Abort when the current place is not in the navigation graph.
    void UpdateAvailability();
    void PublishState();

    bool IsOpen() const { return open; }
    // Read by the level after the update.
    bool IsClosePressed() const { return closePressed; }
    SceneTools::ScenePlayer& GetScene() const { return *scene; }
    const std::vector<std::string>& GetPlaceNames() const { return placeNames; }
    const std::vector<TravelMapSlot>& GetSlots() const { return slots; }
    GameTools::Sprite2D& GetScroll() const { return *scroll; }
    Kestrix::GUITextLabel* GetTitleLabel() const { return titleLabel; }
    int32_t GetShownSlot() const { return shownSlot; }

private:
    void ReadSlots(const std::string& path, GUITools::GUITextTool* textTool);
    void ShowTitle(size_t index);
    // The current place's location and every location reachable from it.
    LocationNode* FindReachable(std::vector<LocationNode*>& reachable) const;
    void CallScript(const char* function) const;

    GameTools::DataKeeper* keeper = nullptr;
    std::unique_ptr<GameTools::Sprite2D> scroll;
    Kestrix::GUITextLabel* titleLabel = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    HintSystem* hints = nullptr;
    const bool& hintsEnabled;
    SceneTools::SceneVariableManager* variables = nullptr;
    Kestrix::GUIWindowHandle window;
    std::unique_ptr<SceneTools::ScenePlayer> scene;
    std::vector<std::string> placeNames;
    std::vector<TravelMapSlot> slots;
    int32_t shownSlot = -1;
    std::string* stateVariable = nullptr;
    std::string* closeVariable = nullptr;
    std::string* goToPlaceVariable = nullptr;
    bool open = false;
    bool closePressed = false;
};

}  // namespace QuestEngine

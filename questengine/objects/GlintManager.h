#pragma once
// The glints of a place and of all its close-ups: one at a time per scene in
// a slow cycle, only for the scene on screen, none once every quest attached
// to a glint is done; single glints switched off and on by name.

#include "engine/core/FrameInput.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class DataKeeper;
template <typename T>
class XMLNode;
}  // namespace GameTools

namespace SceneTools {
class ScenePlayer;
class ScenePlayersGroup;
}  // namespace SceneTools

namespace QuestEngine {

class Glint;
class HintSystem;
class SubscreenManager;

// Seconds, as the level controller's difficulty gives them.
struct GlintTiming {
    float interval = 6.0f;
    // After the cycle comes back to the first glint.
    float cyclePause = 9.0f;
    float firstDelay = 5.0f;
};

// The cycle of one scene that has glints.
struct GlintScene {
    // The close-up's name; empty for the place.
    std::string name;
    bool active = false;
    // The manager's, in file order.
    std::vector<Glint*> glints;
    uint32_t index = 0;
    float elapsed = 0.0f;
    float wait = 0.0f;
    GlintTiming timing;
};

class GlintManager {
public:
    static constexpr const char* kShader = "gameplay/glint";

    // Reads the glints files the level element and its close-ups name and
    // attaches the chapter's quests to them. Aborts on a file that cannot be
    // read, a close-up not in the group, or a layer the scene lacks.
    GlintManager(const SceneTools::ScenePlayersGroup& group, HintSystem* hints, GameTools::DataKeeper* keeper,
                 const GlintTiming& timing, SubscreenManager* subscreens, GameTools::XMLNode<char>* level);
    virtual ~GlintManager();
    GlintManager(const GlintManager&) = delete;
    GlintManager& operator=(const GlintManager&) = delete;

    // Once per frame, after `enabled` is set.
    void Update(const Kestrix::FrameInput& input);
    // The first glint of that name; an unknown name is logged.
    void ToggleGlint(const std::string& name, bool on);

    const std::vector<std::unique_ptr<Glint>>& GetGlints() const { return glints; }
    GlintScene* GetPlaceScene() const { return placeScene.get(); }
    const std::vector<std::unique_ptr<GlintScene>>& GetSubscreenScenes() const { return subscreenScenes; }

    // Scene sparkles on, no "_hide_glints", no mini-game open.
    bool enabled = false;

private:
    void LoadSubscreens(GameTools::XMLNode<char>* parent, const SceneTools::ScenePlayersGroup& group);
    void LoadGlintsFile(GlintScene& scene, const std::string& sceneName, SceneTools::ScenePlayer* player,
                        GameTools::XMLNode<char>* element);
    void AttachQuests(const std::string& sceneName);
    GlintScene& MakeScene(const std::string& name);
    static void Advance(GlintScene& scene, float frameTime);

    HintSystem* hints = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    SubscreenManager* subscreens = nullptr;
    GlintTiming timing;
    std::vector<std::unique_ptr<Glint>> glints;
    std::vector<std::unique_ptr<GlintScene>> subscreenScenes;
    std::unique_ptr<GlintScene> placeScene;
};

}  // namespace QuestEngine

#pragma once
// A found hidden object on its way to the object list: it plays its collect
// animation in place, then flies along a curve with a particle trail onto
// its group's title, which pulses when it lands.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"

#include <memory>

namespace Kestrix {
class GUIWindow;
class ParticleSystem;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Spline;
class Sprite2D;
}  // namespace GameTools

namespace QuestEngine {
class Group;
}

namespace SceneTools {
class SceneLayer;
class ScenePlayer;
}  // namespace SceneTools

namespace TheGame {

class GroupTitle;
class GroupsDisplayList;

class HiddenObjectFlight {
public:
    // The collect animation plays this long before the object moves.
    static constexpr float kWaitTime = 0.98f;
    static constexpr float kSpeed = 1200.0f;

    // Starts at once. Without a title (an object collected by name) the
    // object flies to the centre of the list's panel, or of the screen when
    // there is no list on screen, and nothing pulses.
    HiddenObjectFlight(GameTools::SoundLibrary* sounds, SceneTools::ScenePlayer* scene, GameTools::DataKeeper* keeper,
                       QuestEngine::Group* group, GroupTitle* title, SceneTools::SceneLayer* layer,
                       Kestrix::GUIWindow* parent, const GroupsDisplayList* list = nullptr);
    // The object stays invisible and goes back under its home window.
    ~HiddenObjectFlight();
    HiddenObjectFlight(const HiddenObjectFlight&) = delete;
    HiddenObjectFlight& operator=(const HiddenObjectFlight&) = delete;

    void Update(float frameTime);

    // Where a flight without a title lands.
    static Kestrix::Vector2 TargetWithoutTitle(const GroupsDisplayList* list);

    bool IsLanded() const { return landed; }
    bool IsFinished() const { return finished; }
    float GetTime() const { return time; }
    float GetLength() const;
    QuestEngine::Group* GetGroup() const { return group; }
    GroupTitle* GetTitle() const { return title; }
    Kestrix::GUIWindow* GetFlightWindow() const { return flightWindow.get(); }
    Kestrix::ParticleSystem* GetTrail() const { return trail; }
    const GameTools::Spline& GetPath() const { return *path; }

private:
    void StartTrail(const Kestrix::Vector2& start);

    GameTools::DataKeeper* keeper = nullptr;
    GameTools::SoundLibrary* sounds = nullptr;
    Kestrix::GUIWindowHandle flightWindow;
    Kestrix::GUIWindow* objectWindow = nullptr;
    Kestrix::GUIWindow* homeWindow = nullptr;
    SceneTools::ScenePlayer* scene = nullptr;
    SceneTools::SceneLayer* layer = nullptr;
    GameTools::Sprite2D* sprite = nullptr;
    QuestEngine::Group* group = nullptr;
    GroupTitle* title = nullptr;
    std::unique_ptr<GameTools::Spline> path;
    Kestrix::ParticleSystem* trail = nullptr;
    float time = 0.0f;
    bool landed = false;
    bool finished = false;
    bool flySoundPlayed = false;
};

}  // namespace TheGame

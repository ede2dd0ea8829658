#pragma once
// The paper panel at the bottom of a hidden-object scene that names the
// groups still to find: up to twelve titles, four to a row, and a line that
// counts the open groups. Once more groups exist than places, a complete
// title slides away and the next waiting group slides into its place.

#include "engine/core/math/Vector2.h"
#include "engine/gui/GUIWindowHandle.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
class SoundLibrary;
class Sprite2D;
}  // namespace GameTools

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {
class Group;
class GroupManager;
}  // namespace QuestEngine

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GroupTitle;

class GroupsDisplayList {
public:
    static constexpr int32_t kMaxPlaces = 12;
    static constexpr int32_t kTitlesPerRow = 4;

    GroupsDisplayList(Kestrix::GUIWindow* parent, GameTools::SoundLibrary* sounds, GameTools::DataKeeper* keeper,
                      GUITools::GUITextTool* textTool, QuestEngine::GroupManager* groups,
                      SceneTools::SceneVariableManager* variables);
    virtual ~GroupsDisplayList();
    GroupsDisplayList(const GroupsDisplayList&) = delete;
    GroupsDisplayList& operator=(const GroupsDisplayList&) = delete;

    void Update(bool paused, float frameTime);
    // While set, the panel slides down out of sight (and stops taking the
    // mouse) so that a puzzle's rules can take its place; cleared, it comes
    // back up.
    void GiveWay(bool away) { givingWay = away; }
    bool IsGivingWay() const { return givingWay; }
    // One of the shown groups that still has objects to find, drawn with the
    // shared generator; null when none.
    QuestEngine::Group* PickRandomOpenGroup() const;
    // The shown title of the group, or null.
    GroupTitle* FindTitle(const QuestEngine::Group* group) const;

    // The place of the n-th title on the panel.
    static Kestrix::Vector2 PlaceOf(int32_t n);

    int32_t GetPlaces() const { return places; }
    const std::vector<std::unique_ptr<GroupTitle>>& GetShown() const { return shown; }
    // The next waiting title is the last.
    const std::vector<std::unique_ptr<GroupTitle>>& GetWaiting() const { return waiting; }
    const std::vector<std::unique_ptr<GroupTitle>>& GetFinished() const { return finished; }
    int32_t GetSlideState() const { return slideState; }
    float GetSlideAmount() const { return slideAmount; }
    Kestrix::GUIWindow* GetContainer() const { return container.get(); }
    // The panel's area for the HUD's "mouse over the HUD" test.
    Kestrix::GUIWindow* GetHoverWindow() const { return hoverWindow.get(); }
    Kestrix::GUIWindow* GetPanel() const { return panel.get(); }
    GameTools::Sprite2D* GetPaper() const { return paper.get(); }
    Kestrix::GUITextLabel* GetCountLabel() const { return countLabel; }

private:
    void BuildTitles();
    void UpdateColour(GroupTitle& title) const;
    void UpdateCount();

    GameTools::SoundLibrary* sounds = nullptr;
    GameTools::DataKeeper* keeper = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;
    QuestEngine::GroupManager* groups = nullptr;
    int32_t places = kMaxPlaces;
    Kestrix::GUIWindowHandle container;
    Kestrix::GUIWindowHandle hoverWindow;
    Kestrix::GUIWindowHandle panel;
    std::unique_ptr<GameTools::Sprite2D> paper;
    Kestrix::GUIWindowHandle titlesWindow;
    Kestrix::GUITextLabel* countLabel = nullptr;
    std::wstring countTemplate;
    // The open and all groups the label shows.
    std::pair<int32_t, size_t> countShown{-1, SIZE_MAX};
    std::vector<std::unique_ptr<GroupTitle>> shown;
    std::vector<std::unique_ptr<GroupTitle>> waiting;
    std::vector<std::unique_ptr<GroupTitle>> finished;
    int32_t slideState = 3;
    float slideAmount = 1.0f;
    bool givingWay = false;
};

}  // namespace TheGame

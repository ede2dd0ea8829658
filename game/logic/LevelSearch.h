#pragma once
// The place's hidden-object search: its groups of objects, the hints that
// point at them and the rapid clicks it punishes. A place without a search
// has none of the three.

#include <memory>
#include <string>
#include <vector>

namespace QuestEngine {
class Group;
struct SceneInfo;
class GroupManager;
class HiddenObjectsHintManager;
struct HintRecord;
class Item;
class RapidClickManager;
}  // namespace QuestEngine
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class LevelSearch {
public:
    LevelSearch();
    ~LevelSearch();

    // The loading steps, in the order they run: whether the place has a
    // list of objects (read with its description), then, at a place with
    // a search, the groups, the hints and the rapid clicks.
    void ReadPlace(bool hiddenObjectPlace) { hiddenObjectPlace_ = hiddenObjectPlace; }
    void LoadGroups(std::unique_ptr<QuestEngine::GroupManager> groups);
    void LoadHints(std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hints);
    void LoadRapidClicks(std::unique_ptr<QuestEngine::RapidClickManager> clicks);
    // The place's hidden object that is also an inventory item, found as
    // the scenes are set up.
    void SetRewardItem(const std::string& name) { rewardItemName_ = name; }

    // The place has a list of objects to find.
    bool IsHiddenObjectPlace() const { return hiddenObjectPlace_; }
    const std::string& GetRewardItemName() const { return rewardItemName_; }
    // Null at a place without a search.
    QuestEngine::GroupManager* GetGroups() const { return groups_.get(); }
    const QuestEngine::HiddenObjectsHintManager* GetHints() const { return hints_.get(); }
    QuestEngine::RapidClickManager* GetRapidClicks() const { return rapidClicks_.get(); }
    // The place's object of that name, and the group that lists it; null
    // (and no group) when the place has no such object.
    QuestEngine::Item* FindObject(const std::string& name, QuestEngine::Group*& group) const;
    // The place's object of that name in any group; null when there is none.
    QuestEngine::Item* FindObject(const std::string& name) const;
    // The group that lists the object of that name; null when none does.
    QuestEngine::Group* FindGroupOf(const std::string& name) const;
    // The place has a list of objects and a group of it is still open.
    bool IsListOpen() const;
    // No group of the place's list is left open; never at a place without
    // a search.
    bool IsListDone() const;
    // The hints of the scene whose condition holds; false when the place
    // has no hints.
    bool SelectHints(const std::string& sceneName, std::vector<const QuestEngine::HintRecord*>& hints) const;
    // A wrong click counts towards a penalty.
    void CountWrongClick();
    // The clicks counted so far no longer count towards a penalty.
    void ForgetClicks();
    // The player has found the object: true the first time, false when it
    // was found before. The only place an object becomes found; the groups
    // save it with the place.
    bool MarkFound(QuestEngine::Item& object);
    // The place's scene shows each object as its group stands.
    void ShowGroups(SceneTools::ScenePlayer& place);
    // The groups as found so far, written into the place's record; false
    // (nothing written) at a place without a search.
    bool SaveGroups(QuestEngine::SceneInfo& sceneInfo) const;

    // The teardown, each at its own point among the level's other pieces.
    void ReleaseRapidClicks();
    void ReleaseHints();
    void ReleaseGroups();

private:
    bool hiddenObjectPlace_ = false;
    std::string rewardItemName_;
    std::unique_ptr<QuestEngine::GroupManager> groups_;
    std::unique_ptr<QuestEngine::HiddenObjectsHintManager> hints_;
    std::unique_ptr<QuestEngine::RapidClickManager> rapidClicks_;
};

}  // namespace TheGame

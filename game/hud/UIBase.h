#pragma once
// What the level asks of its HUD scene; the HUD (`UI`) answers it, and tests
// that run a level without the real HUD put a recording stand-in here.

namespace QuestEngine {
class Group;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {

class UIBase {
public:
    virtual ~UIBase() = default;
    // A HUD motion or window that keeps clicks from the scenes.
    virtual bool IsBusy() const = 0;
    // The rapid-click penalty video.
    virtual bool IsPenaltyPlaying() const = 0;
    virtual void ShowItemList(bool show) = 0;
    virtual void SetSkipChargeTime(float seconds) = 0;
    virtual void HidePopupItems() = 0;
    // The scene whose state the profile keeps; null when there is none.
    virtual SceneTools::ScenePlayer* GetScene() const = 0;
    virtual bool IsHintButtonPushed() const = 0;
    // The list of group titles, shown only in a place with hidden objects.
    virtual bool HasGroupList() const = 0;
    // A shown group that still has objects to find, drawn with the shared
    // generator; null when none.
    virtual QuestEngine::Group* PickRandomOpenGroup() const = 0;
    // False when the group has no shown title; otherwise the title starts its
    // highlight and (x, y) is the centre of its label.
    virtual bool HighlightGroupTitle(const QuestEngine::Group* group, float& x, float& y) = 0;
};

}  // namespace TheGame

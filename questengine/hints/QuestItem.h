#pragma once
// One thing the player has to do in a chapter, placed on the scene where it
// is done, with the quests that must be done before it. The kinds add what
// marks them done; the graph owns them all.

#include "gametools/xml/XMLNode.h"
#include "questengine/hints/HintResult.h"

#include <string>
#include <vector>

namespace QuestEngine {

class QuestGraph;

class QuestItem {
public:
    // Reads the attributes every kind shares from the quest element.
    QuestItem(GameTools::XMLNode<char>* element, const std::string& scene);
    virtual ~QuestItem();
    QuestItem(const QuestItem&) = delete;
    QuestItem& operator=(const QuestItem&) = delete;

    // Fills the layer and the item to point at; leaves waste_hint alone.
    virtual void GetHint(HintResult& result) const;

    // Aborts on a parent listed twice, the text ending with `where` (the
    // quest file, " (in '...')").
    void AddParent(QuestItem* parent, const std::wstring& where = std::wstring());
    QuestItem* FindParent(const std::string& parentName) const;
    // Resolves the element's "dependency" children against the graph; an
    // abort's text ends with `where`.
    void ReadDependency(const QuestGraph& graph, GameTools::XMLNode<char>* element,
                        const std::wstring& where = std::wstring());

    const std::string& GetName() const { return name; }
    const std::string& GetScene() const { return scene; }
    const std::vector<std::string>& GetGlints() const { return glints; }
    bool IsDone() const { return done; }
    void SetDone(bool value) { done = value; }
    bool IsWalked() const { return walked; }
    void SetWalked(bool value) { walked = value; }
    bool IsInactiveForCurrentSceneSearch() const { return inactiveForCurrentSceneSearch; }
    bool IsIgnoredForGameProgress() const { return ignoreForGameProgress; }
    float GetPriority() const { return priority; }
    const std::string& GetHighlightLayer() const { return highlightLayer; }
    const std::string& GetHighlightInventoryItem() const { return highlightInventoryItem; }
    const std::vector<QuestItem*>& GetParents() const { return parents; }
    // True when every parent is done (a quest without parents included).
    bool AreParentsDone() const;

protected:
    // A kind's own attribute, empty when absent.
    static std::string ReadText(GameTools::XMLNode<char>* element, const char* attribute);

    std::string name;
    std::string scene;
    std::vector<std::string> glints;
    bool done = false;
    bool walked = false;
    bool inactiveForCurrentSceneSearch = false;
    bool ignoreForGameProgress = false;
    float priority = 0.5f;
    std::string highlightLayer;
    std::string highlightInventoryItem;
    std::vector<QuestItem*> parents;
};

}  // namespace QuestEngine

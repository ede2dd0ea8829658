#pragma once
// The character's comments: texts picked at random among those below a
// text id.

#include <string>

namespace GUITools {
class GUITextTool;
}

namespace QuestEngine {

class CommentManager {
public:
    // The text tool is not owned.
    explicit CommentManager(GUITools::GUITextTool* textTool);
    virtual ~CommentManager() = default;
    CommentManager(const CommentManager&) = delete;
    CommentManager& operator=(const CommentManager&) = delete;

    // One of the texts below the id, drawn with the shared generator;
    // aborts when there is none (ask HasComment first).
    std::wstring GetRandomComment(const std::string& id) const;
    bool HasComment(const std::string& id) const;

private:
    GUITools::GUITextTool* textTool = nullptr;
};

}  // namespace QuestEngine

/*
 * Picks a random text from the children of a text id, using the text tool for both the list of
 * children and the text itself.
 */
#include "questengine/objects/CommentManager.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/Random.h"
#include "guitools/GUITextTool.h"

#include <vector>

namespace QuestEngine {

CommentManager::CommentManager(GUITools::GUITextTool* tool) : textTool(tool) {
    if (!textTool) Kestrix::LogAbort(L"CommentManager::CommentManager(): no text tool");
}

std::wstring CommentManager::GetRandomComment(const std::string& id) const {
    std::vector<std::string> children;
    textTool->GetChildIds(id, children);
    if (children.empty()) Kestrix::LogAbort(L"Can't find random texts at '" + Kestrix::FromUtf8(id) + L"'!");
    // The remainder keeps the index in range: with 3 children, a draw of 7 gives index 1. The
    // check above also rules out a division by zero.
    const uint32_t index = Kestrix::RandomNext() % static_cast<uint32_t>(children.size());
    return textTool->GetText(id + "/" + children[index]);
}

bool CommentManager::HasComment(const std::string& id) const {
    std::vector<std::string> children;
    textTool->GetChildIds(id, children);
    return !children.empty();
}

}  // namespace QuestEngine

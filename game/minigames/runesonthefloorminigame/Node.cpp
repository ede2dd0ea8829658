/*
 * Answers whether ribs of one colour join two dots: FindChain walks depth-first over the ribs each
 * dot holds, while NextNeighbour moves that dot's cursor so that no rib is tried twice from the
 * same end.
 */
#include "game/minigames/runesonthefloorminigame/Node.h"

#include "engine/core/MessageManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/runesonthefloorminigame/Rib.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <string>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

void Node::AddRib(Rib* rib) {
    if (std::find(ribs.begin(), ribs.end(), rib) != ribs.end() || FindRib(rib->first, rib->second))
        Kestrix::LogAbort(L"RunesOnTheFloorMinigame: Node '" + std::to_wstring(number) + L"' already has this rib!");
    ribs.push_back(rib);
}

Rib* Node::FindRib(const Node* a, const Node* b) const {
    for (Rib* rib : ribs)
        if (rib->Joins(a, b)) return rib;
    return nullptr;
}

Node* Node::NextNeighbour(int32_t colour) {
    while (ribCursor < ribs.size()) {
        const Rib* rib = ribs[ribCursor++];
        if (rib->colour == colour) return rib->Other(this);
    }
    return nullptr;
}

Kestrix::Vector2 Node::GetCentre() const {
    const Kestrix::GUIWindow* window = sprite ? sprite->GetControl() : nullptr;
    if (!window) return Kestrix::Vector2(0.0f, 0.0f);
    return window->GetAbsolutePosition() + window->GetSize() * 0.5f;
}

bool FindChain(const std::vector<std::unique_ptr<Node>>& nodes, Node* from, const Node* to, int32_t colour,
               std::vector<Node*>& path) {
    for (const auto& node : nodes) node->ribCursor = 0;
    path.assign(1, from);
    // Cursors only move forward, so each turn either uses up a rib end or pops a dot, and the walk
    // ends even on a loop. A dot met again goes on from where its cursor stands; a dead end is
    // popped, so it is not in the path at the end.
    while (!path.empty()) {
        Node* top = path.back();
        Node* next = top->NextNeighbour(colour);
        // Two dots share at most one rib, so the second call cannot give the previous dot again.
        if (path.size() >= 2 && next == path[path.size() - 2]) next = top->NextNeighbour(colour);
        if (!next) {
            path.pop_back();
            continue;
        }
        path.push_back(next);
        if (next == to) return true;
    }
    return false;
}

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame

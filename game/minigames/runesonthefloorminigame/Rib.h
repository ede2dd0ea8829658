#pragma once
// A possible line between two dots: its colour and chalk line while drawn,
// and the mark of a rib on a completed rune's chain.

#include "engine/core/math/Vector2.h"
#include "game/minigames/runesonthefloorminigame/ChalkLine.h"

#include <cstdint>
#include <memory>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

class Node;

class Rib {
public:
    // A pointer this close to the segment between the dots is near it.
    static constexpr float kNearDistance = 12.0f;

    Rib(Node* first, Node* second) : first(first), second(second) {}

    // The end that is not `from`.
    Node* Other(const Node* from) const { return from == first ? second : first; }
    bool Joins(const Node* a, const Node* b) const {
        return (first == a && second == b) || (first == b && second == a);
    }
    // A new line of `colour` from the first dot's centre to the second's,
    // in the coordinates of `linesWindow`.
    void Draw(int32_t colour, const GameTools::DataKeeper& keeper, Kestrix::GUIWindow* linesWindow);
    void Erase();
    // Within the segment's span and closer than kNearDistance to its line;
    // a rib whose dots share a centre is never near.
    bool IsNear(const Kestrix::Vector2& point) const;

    Node* first = nullptr;
    Node* second = nullptr;
    int32_t colour = 0;
    std::unique_ptr<ChalkLine> line;
    bool completedRune = false;
};

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame

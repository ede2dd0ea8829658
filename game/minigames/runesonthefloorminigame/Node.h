#pragma once
// A chalk dot of the floor and the ribs that leave it, in the order they
// were added. The search for a rune's chain walks the ribs through the
// dot's rib cursor.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace RunesOnTheFloorMinigame {

class Rib;

class Node {
public:
    Node(uint32_t number, GameTools::Sprite2D* sprite) : number(number), sprite(sprite) {}

    // A rib the dot already holds ends the program.
    void AddRib(Rib* rib);
    // The rib of this dot joining `a` and `b`, or null.
    Rib* FindRib(const Node* a, const Node* b) const;
    // From the rib cursor on, the far end of the first rib of `colour`; the
    // cursor moves past it, or past the end when there is none (null).
    Node* NextNeighbour(int32_t colour);
    // The centre of the dot's window on the screen.
    Kestrix::Vector2 GetCentre() const;

    uint32_t number = 0;
    std::vector<Rib*> ribs;
    // The scene's; null for the placeholder dot 0.
    GameTools::Sprite2D* sprite = nullptr;
    uint32_t ribCursor = 0;
};

// The rune check's search: a walk from `from` along ribs of `colour`, each
// dot going on from its rib cursor (all reset first) and never straight back
// the way it came, until `to`. True when it got there, the chain then in
// `path`.
bool FindChain(const std::vector<std::unique_ptr<Node>>& nodes, Node* from, const Node* to, int32_t colour,
               std::vector<Node*>& path);

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame

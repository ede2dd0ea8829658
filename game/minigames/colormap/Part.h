#pragma once
// One region of the colour map: its picture (also the click area), one
// picture per colour shown over it, and the regions sharing a border.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}
namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace ColorMap {

constexpr int32_t kColourCount = 4;
// No colour in a part, no colour chosen; any value above 3 acts the same.
constexpr int32_t kNoColour = 100;

class Part {
public:
    // The part's five layers ("part_s_NN", "part_red_NN", ...); aborts naming a missing one.
    void Attach(const SceneTools::ScenePlayer* scene, const std::string& game, int32_t number);
    // Clears the part for no colour or its own colour again; otherwise
    // colours it unless a neighbour has that colour, which then blinks.
    // Whether the part changed.
    bool SetColour(int32_t c);
    // No neighbour has `c`; those that do blink.
    bool CanTake(int32_t c);
    void Clear();

    int32_t GetColour() const { return colour; }
    bool HasColour() const { return colour >= 0 && colour < kColourCount; }
    GameTools::Sprite2D* GetArea() const { return area; }
    GameTools::Sprite2D* GetColourSprite(int32_t c) const { return colours[size_t(c)]; }

    std::vector<Part*> neighbours;

private:
    int32_t colour = kNoColour;
    GameTools::Sprite2D* area = nullptr;
    std::array<GameTools::Sprite2D*, kColourCount> colours{};
};

}  // namespace ColorMap
}  // namespace TheGame

#pragma once
// A numbered cell of the circuit board: how many of its four lamps are
// still missing (negative when too many are lit), shown by its picture.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <string>

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {
namespace CircuitMinigame {

class Cell {
public:
    static constexpr const char* kPictureFolder = "the_second_floor_of_the_university_sub_minigame/";

    // Its picture under `parent` (the top level when null), faint until the level fades in.
    Cell(int32_t number, const Kestrix::Vector2& position, GameTools::Sprite2D* parent, GameTools::DataKeeper& keeper);
    ~Cell();
    Cell(const Cell&) = delete;
    Cell& operator=(const Cell&) = delete;

    // "green_0" when satisfied, "red_0" when too many lamps are lit, else "red_" and the count.
    void SetRemaining(int32_t n);
    int32_t GetRemaining() const { return remaining; }
    // The name of the picture shown, without its folder.
    const std::string& GetPicture() const { return picture; }
    GameTools::Sprite2D* GetSprite() const { return sprite.get(); }
    static std::string PictureName(int32_t remaining);

private:
    GameTools::DataKeeper& keeper;
    int32_t remaining = 0;
    std::string picture;
    std::unique_ptr<GameTools::Sprite2D> sprite;
};

}  // namespace CircuitMinigame
}  // namespace TheGame

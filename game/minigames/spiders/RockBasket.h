#pragma once
// One basket of five rock slots round a ring; the slot in front (position
// 0) is the one the spider's arms reach. Each slot is a layer of the host
// scene whose model animation carries it from one place of the ring to the
// next and whose material shows the rock it holds.

#include <cstdint>
#include <memory>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace Spiders {

struct RockSlotRow {
    int32_t layer;
    int32_t start;
    int32_t solution;
};

struct RockBasketRow {
    int32_t colour;
    RockSlotRow slots[5];
};

struct RockSlot {
    static constexpr int32_t kShowing = 0;
    static constexpr int32_t kEmpty = 1;
    static constexpr int32_t kHeld = 2;

    const RockSlotRow* row = nullptr;
    GameTools::Sprite2D* sprite = nullptr;
    int32_t rock = 0;
    int32_t state = kShowing;
    float timer = 0.0f;
    int32_t position = 0;
};

class RockBasket {
public:
    static constexpr int32_t kSlots = 5;
    // Frames of one step round the basket.
    static constexpr int32_t kFramesPerPosition = 5;

    explicit RockBasket(int32_t colour) : colour(colour) {}

    // Adds a slot at position i, standing at that position's first frame.
    void AddSlot(const RockSlotRow& row, GameTools::Sprite2D* sprite);
    // One place on round the ring, every slot walking there.
    void Turn();
    void Place(int32_t newRotation);
    void Update(float frameTime);
    bool IsTurning() const;
    // The slot the arms reach.
    RockSlot& Front() const;

    int32_t colour;
    std::vector<std::unique_ptr<RockSlot>> slots;
    int32_t rotation = 0;
};

}  // namespace Spiders
}  // namespace TheGame

#pragma once
// One arm of the spider: the arm's layer and the layer of the rock it
// carries (both the host scene's), the basket it faces and what it holds.
// Its model animations carry both layers from one basket to the next.

#include <cstdint>

namespace GameTools {
class Sprite2D;
}
namespace Kestrix {
class Shader;
}

namespace TheGame {
namespace Spiders {

struct SpiderArmRow {
    const char* arm;
    const char* rock;
    int32_t position;
};

class SpiderArm {
public:
    static constexpr int32_t kEmpty = 1;
    static constexpr int32_t kEmptyGrab = 2;
    static constexpr int32_t kCarrying = 3;
    // Frames of one step round the spider.
    static constexpr int32_t kFramesPerPosition = 10;

    SpiderArm(const SpiderArmRow& row, GameTools::Sprite2D* arm, GameTools::Sprite2D* rock);

    // Both layers walk from the current position; then it is `newPosition`.
    void Turn(int32_t newPosition);
    // Both layers stand at the position's first frame.
    void Place(int32_t newPosition);
    void SetCarriedRock(int32_t rockIndex, Kestrix::Shader* shader);
    void Update(float frameTime);
    // Either layer's model animation still runs.
    bool IsTurning() const;

    const SpiderArmRow& row;
    GameTools::Sprite2D* arm;
    GameTools::Sprite2D* rock;
    int32_t state = 0;
    float timer = 0.0f;
    int32_t position = 0;
    int32_t carriedRock = -1;
};

}  // namespace Spiders
}  // namespace TheGame

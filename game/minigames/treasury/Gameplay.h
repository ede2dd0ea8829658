#pragma once
// The treasury: caps on a board joined in pairs by chains; the player drags
// caps until no two chains cross. A drop on an untangled board wins after a
// short settle, every cap lighting up for a second; a skip glides the caps to
// the stored solution first. The caps are layers of the game's scene, the
// chains strips the game makes.

#include "engine/core/math/Vector2.h"
#include "game/minigames/treasury/Item.h"
#include "game/minigames/treasury/Link.h"
#include "questengine/minigames/MiniGameBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {
namespace TreasuryMinigame {

class Gameplay : public QuestEngine::MiniGameBase {
public:
    enum State : int32_t { Waiting = 0, Dragging = 1, Settling = 3, SkipGlide = 5, Won = 6 };

    static constexpr const char* kCapGetSound = "sounds/mini_games/treasury/cap_get";
    static constexpr const char* kCapPutSound = "sounds/mini_games/treasury/cap_put";
    static constexpr const char* kChainMoveSound = "sounds/mini_games/treasury/chain_move";
    // The cursor's offset from the board stays inside these bounds.
    static constexpr float kBoardMin = 30.0f;
    static constexpr float kBoardMaxX = 362.0f;
    static constexpr float kBoardMaxY = 526.0f;
    // A cap dropped nearer than kCrowd to another is pushed to kPushTo from it.
    static constexpr float kCrowd = 48.0f;
    static constexpr float kPushTo = 49.0f;
    static constexpr int32_t kMaxPushes = 6;
    static constexpr float kSettleTime = 0.3f;

    // Aborts naming the layer the scene lacks or the config file and what is
    // wrong in it.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip starts the glide to the solution.
    void Complete(bool skippedByPlayer) override;
    std::unique_ptr<QuestEngine::MiniGameStateBase> CreateState() const override;
    void SaveState(QuestEngine::MiniGameStateBase& state) const override;
    // A state without a position for every cap, or with one that is no
    // number, is refused (logged) and the board stays as it was made.
    bool LoadState(const QuestEngine::MiniGameStateBase& state) override;

    // Where a cap dragged to `target` ends, pushed away from the other caps.
    Kestrix::Vector2 PushAway(int32_t dragged, Kestrix::Vector2 target) const;

    int32_t GetState() const { return state; }
    float GetTimer() const { return timer; }
    int32_t GetHovered() const { return hovered; }
    const std::vector<std::unique_ptr<Item>>& GetCaps() const { return caps; }
    const std::vector<std::unique_ptr<Link>>& GetChains() const { return chains; }

private:
    void ReadConfig();
    GameTools::Sprite2D* LayerSprite(const std::string& path) const;
    SceneTools::SceneLayer* Layer(const std::string& path) const;
    // Marks the chains that cross; true when none does.
    bool UpdateCrossings();
    void StartSkipGlide();
    void UpdateWaiting(const Kestrix::FrameInput& input);
    void UpdateDragging(const Kestrix::FrameInput& input);
    void UpdateSettling(float dt, bool untangled);
    void UpdateSkipGlide(float dt);
    void UpdateWon(float dt);
    void UpdateChainsAt(const Item& cap);
    void StopChainSound();

    int32_t state = Waiting;
    float timer = 0.0f;
    int32_t hovered = -1;
    Kestrix::Vector2 grabOffset;
    SceneTools::SceneLayer* goBackZone = nullptr;
    GameTools::Sprite2D* board = nullptr;
    uint32_t capCount = 0;
    uint32_t chainCount = 0;
    std::vector<std::unique_ptr<Item>> caps;
    std::vector<std::unique_ptr<Link>> chains;
    bool dragLock = false;
};

}  // namespace TreasuryMinigame
}  // namespace TheGame

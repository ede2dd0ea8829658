#pragma once
// The spiders' baskets: fifteen rocks in three baskets of five slots and a
// spider of three arms in the middle. The spider turns by one arm, a
// basket by one slot, and an arm facing a basket takes the rock from its
// front slot or puts its rock into the empty front slot. Won when every
// basket holds the five rocks of its own colour. Every picture is a layer
// of the host scene; the stream holds rotations and contents only.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/spiders/RockBasket.h"
#include "game/minigames/spiders/SpiderArm.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace TheGame {
namespace Spiders {

enum GameState : int32_t {
    GS_INACTIVE_ONSTART = 0,
    GS_WAIT,
    GS_SPIDERS_ROTATION,
    GS_BASKET_ROTATION,
    GS_PICK_ANIMATION,
    GS_EMPTY_ANIMATION_1,
    GS_EMPTY_ANIMATION_2,
    GS_PUT_ANIMATION,
    GS_COMPLETED,
    GS_SKIP_FADEOUT,
    GS_SKIP_FADEIN,
    GS_SKIP_COMPLETE,
};

// The state's name as the log writes it, "???" for another value.
const wchar_t* StateName(int32_t state);

// Slot layers 0..14, the three baskets' turn zones 15..17 and their take
// and put zones 18..20.
extern const std::array<const char*, 21> SpidersLayerNames;
// Rock index to its shader; its colour is RockColour.
extern const std::array<const char*, 15> RockShaderTable;
extern const std::array<RockBasketRow, 3> RockBasketTable;
extern const std::array<SpiderArmRow, 3> SpiderArmTable;

// One basket's saved part: the arm beside it, its turn and its slots'
// states and rocks.
struct SavedBasket {
    int32_t armState = 0, carried = 0, rotation = 0;
    std::array<std::pair<int32_t, int32_t>, RockBasket::kSlots> slots{};

    void Sync(Kestrix::FieldArchive& archive);
};

// The board's saved fields, in the order of its stream.
struct SavedRecord {
    int32_t spiderRotation = 0;
    std::array<SavedBasket, 3> baskets{};

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kRocks = 15;
    static constexpr const char* kCentre = "selection_center";
    static constexpr const char* kStateVariable = "qk_rocks_minigame_state";
    static constexpr const char* kRotateSound = "sounds/mini_games/doors/rotate";
    static constexpr const char* kGetSound = "sounds/mini_games/doors/get";
    static constexpr const char* kCantGetSound = "sounds/mini_games/doors/cant_get";

    // 0 silver, 1 gold, 2 bronze.
    static int32_t RockColour(int32_t rock);
    // The slot layer of an index of SpidersLayerNames.
    static std::string GetRockLayer(int32_t index) { return SpidersLayerNames[size_t(index)]; }

    // Aborts naming a layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip fades every rock out and back in its solution slot.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // Rotations on their rings, states and rocks in range, every rock
    // exactly once in a slot or an arm.
    bool Accept(const SavedRecord& saved) override;

    bool IsWon() const;
    // The arm facing basket b.
    SpiderArm& ArmFacing(int32_t basket) const;

    int32_t GetState() const { return state; }
    int32_t GetSpiderRotation() const { return spiderRotation; }
    const std::vector<std::unique_ptr<SpiderArm>>& GetArms() const { return arms; }
    const std::vector<std::unique_ptr<RockBasket>>& GetBaskets() const { return baskets; }

private:
    void FadeOutForSkip(float frameTime);
    void FadeInForSkip();
    void SetState(int32_t value);
    bool IsClickedOn(const std::string& layer) const;
    // The three checks of a waiting frame; true when one of them acted.
    bool TurnSpider();
    bool TurnBasket();
    bool TakeOrPut();
    void ShowRock(RockSlot& slot, int32_t rock, int32_t basketColour);
    Kestrix::Shader* RockShader(int32_t rock) const;

    int32_t state = GS_INACTIVE_ONSTART;
    std::vector<std::unique_ptr<SpiderArm>> arms;
    std::vector<std::unique_ptr<RockBasket>> baskets;
    int32_t spiderRotation = 0;
    SpiderArm* currentArm = nullptr;
    RockSlot* currentSlot = nullptr;
};

}  // namespace Spiders
}  // namespace TheGame

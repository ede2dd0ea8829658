#pragma once
// The temple gate: three "l" totems on places 0 to 2 and three "r" totems
// on places 10 to 12 of a graph of 13 places and 15 paths must change
// sides. A totem walks one path into an empty place and is repelled back
// when it arrives beside a totem of the other side. Every picture is a
// layer of the host scene; the stream holds which totem stands where.

#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/templegate/TempleTotem.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace GameTools {
class Sprite2D;
}

namespace TheGame {
namespace TempleGate {

struct TempleNodeRow {
    int32_t start;
    int32_t solution;
    int32_t requiredSide;
    const char* name;
};

struct TempleEdgeRow {
    int32_t a;
    int32_t b;
    int32_t frameA;
    int32_t frameB;
};

extern const std::array<TempleTotemRow, 7> TempleTotemTable;
extern const std::array<TempleNodeRow, 13> TempleNodeTable;
extern const std::array<TempleEdgeRow, 15> TempleEdgeTable;

// A path joins p and q, either way round.
bool IsPath(int32_t p, int32_t q);

struct TempleNode {
    TempleTotem* totem = nullptr;
    const TempleNodeRow* row = nullptr;
    bool highlighted = false;
    SceneTools::SceneLayer* zone = nullptr;
    GameTools::Sprite2D* glow = nullptr;
};

// The totem on each place, in place order.
using SavedRecord = MiniGameCommon::SavedInts<std::array<int32_t, 13>>;

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    static constexpr int32_t kPlaces = 13;
    static constexpr int32_t kEmpty = 6;
    enum State : int32_t { Play, Moving, Repelled, SkipFadeOut, SkipFadeIn, SkipDone, Won };
    static constexpr float kGlowSpeed = 2.0f;
    static constexpr const char* kSkipVariable = "temple_gate_minigame_skip_completed";
    static constexpr const char* kSelectSound = "sounds/mini_games/temple_gate/select";
    static constexpr const char* kMoveSound = "sounds/mini_games/temple_gate/move";
    static constexpr const char* kAttackSound = "sounds/mini_games/temple_gate/attack";

    // The frame a place rests at: its frame in the first path that names it.
    static int32_t RestFrame(int32_t place);
    // The frame of `place` on the path it shares with `other`.
    static int32_t PathFrame(int32_t place, int32_t other);

    // Aborts naming a layer the scene lacks.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip fades the totems out and their solution in, half a second each.
    void Complete(bool skipped) override;
    SavedRecord Capture() const override;
    // Totems 0..6 with 0..5 once each.
    bool Accept(const SavedRecord& saved) override;

    bool HasEnemyNeighbour(int32_t place) const;

    int32_t GetState() const { return state; }
    int32_t GetSelected() const { return selected; }
    int32_t GetTarget() const { return target; }
    int32_t GetHovered() const { return hovered; }
    const std::vector<std::unique_ptr<TempleNode>>& GetPlaces() const { return places; }
    const std::vector<std::unique_ptr<TempleTotem>>& GetTotems() const { return totems; }
    // The index of the totem standing on a place (6 empty).
    int32_t TotemAt(int32_t place) const;

private:
    SceneTools::SceneLayer* Layer(const std::string& path) const;
    void PlayFrame();
    void FinishMove();
    void FadeForSkip(float frameTime);
    void CollectOpponents(int32_t side, int32_t place);
    void PlaceSolution();
    void UpdateHighlights();
    TempleTotem* Empty() const { return totems[kEmpty].get(); }

    int32_t state = Play;
    std::vector<std::unique_ptr<TempleNode>> places;
    std::vector<std::unique_ptr<TempleTotem>> totems;
    std::vector<int32_t> opponents;
    int32_t selected = -1;
    int32_t target = -1;
    int32_t hovered = -1;
};

}  // namespace TempleGate
}  // namespace TheGame

#pragma once
// A chain between two caps, drawn as a strip from centre to centre: a plain
// strip while it crosses no other chain, a glowing one while it does.

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Kestrix {
class GUIWindow;
}

namespace GameTools {
class DataKeeper;
class Sprite2D;
}  // namespace GameTools

namespace TheGame {
namespace TreasuryMinigame {

class Item;

// Whether segment p1-p2 meets segment q1-q2; touching counts as meeting.
bool SegmentsCross(const Kestrix::Vector2& p1, const Kestrix::Vector2& p2, const Kestrix::Vector2& q1,
                   const Kestrix::Vector2& q2);

// A chain by its caps' indices and centres.
struct ChainEnds {
    int32_t capA = 0;
    int32_t capB = 0;
    Kestrix::Vector2 from;
    Kestrix::Vector2 to;
};

// Chains sharing a cap meet at it by design, so they never count as crossing.
bool ChainsCross(const ChainEnds& p, const ChainEnds& q);
// For every chain, whether it crosses any other.
std::vector<bool> MarkCrossings(const std::vector<ChainEnds>& chains);

class Link {
public:
    static constexpr const char* kStripShader = "treasury_minigame/line";
    static constexpr const char* kGlowShader = "treasury_minigame/line_glow";
    static constexpr float kThickness = 16.0f;
    // The strip's texture is this long; a shorter chain shows its middle.
    static constexpr float kTextureLength = 768.0f;
    static constexpr int32_t kDepth = 43;

    // Both strips under `board`, the plain one shown.
    Link(const GameTools::DataKeeper& keeper, Item& capA, Item& capB, Kestrix::GUIWindow* board);
    ~Link();
    Link(const Link&) = delete;
    Link& operator=(const Link&) = delete;

    // Lays both strips from cap A's centre to cap B's.
    void Update();
    bool Crosses(const Link& other) const { return ChainsCross(Ends(), other.Ends()); }
    ChainEnds Ends() const;
    // Shows the glowing strip or the plain one.
    void ShowCrossing(bool crossing);

    Item* GetCapA() const { return capA; }
    Item* GetCapB() const { return capB; }
    bool IsCrossing() const { return crossing; }
    GameTools::Sprite2D* GetStrip() const { return strip.get(); }
    GameTools::Sprite2D* GetGlowStrip() const { return glowStrip.get(); }

private:
    Item* capA;
    Item* capB;
    std::unique_ptr<GameTools::Sprite2D> strip;
    std::unique_ptr<GameTools::Sprite2D> glowStrip;
    bool crossing = false;
    Kestrix::GUIWindow* board;
};

}  // namespace TreasuryMinigame
}  // namespace TheGame

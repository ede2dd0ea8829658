/*
 * Tests chains for crossing and draws each one as two strips laid over each other. Update reads
 * the caps' current centres and gives both strips the same matrix and texture range, so it must
 * run again after a cap moves. Ends passes those centres to the crossing tests, and ShowCrossing
 * makes one strip opaque and the other transparent. A link borrows its caps and board window,
 * which must stay alive while it is used.
 */
#include "game/minigames/treasury/Link.h"

#include "engine/core/math/Matrix4.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/gui/GUIWindow.h"
#include "game/minigames/treasury/Item.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace TheGame {
namespace TreasuryMinigame {

namespace {

float Cross(const Kestrix::Vector2& u, const Kestrix::Vector2& v) { return u.x * v.y - u.y * v.x; }

// Whether the spans a0..a1 and b0..b1 share a point.
bool Overlap(float a0, float a1, float b0, float b1) {
    // The ends may come in either order. Spans 2..8 and 8..12 meet, since the later start, 8, does
    // not exceed the earlier end, 8.
    return std::max(std::min(a0, a1), std::min(b0, b1)) <= std::min(std::max(a0, a1), std::max(b0, b1));
}

std::unique_ptr<GameTools::Sprite2D> MakeStrip(const GameTools::DataKeeper& keeper, const char* shader,
                                               Kestrix::GUIWindow* board, float alpha) {
    auto sprite = std::make_unique<GameTools::Sprite2D>(Kestrix::Vector2(1.0f, 1.0f), keeper.GetShader(shader),
                                                        Kestrix::Vector2(0.0f, 0.0f),
                                                        Kestrix::Vector2(1024.0f, Link::kThickness));
    if (Kestrix::GUIWindow* window = sprite->GetControl()) {
        window->SetParent(board);
        window->SetDepth(Link::kDepth);
        window->visible = true;
        window->UpdateVisibility();
        window->customTransform = true;
    }
    sprite->SetAlpha(alpha);
    return sprite;
}

// The quad's vertices run top-right, bottom-right, top-left, bottom-left;
// only u changes, so the texture's rows stay across the strip.
void SetStripU(GameTools::Sprite2D& sprite, float left, float right) {
    Kestrix::GUIWindow* window = sprite.GetControl();
    Kestrix::Model* model = window ? window->GetModel() : nullptr;
    Kestrix::VertexBuffer* vertices = model ? model->GetActiveVertexBuffer() : nullptr;
    if (!vertices || vertices->GetCount() < 4) return;
    uint8_t* data = vertices->Lock(0, 4);
    if (!data) return;
    const float u[4] = {right, right, left, left};
    for (uint32_t k = 0; k < 4; ++k)
        std::memcpy(data + k * vertices->GetStride() + vertices->TexCoordOffset(), &u[k], sizeof(float));
    vertices->Unlock();
}

}  // namespace

bool SegmentsCross(const Kestrix::Vector2& p1, const Kestrix::Vector2& p2, const Kestrix::Vector2& q1,
                   const Kestrix::Vector2& q2) {
    const Kestrix::Vector2 p = p2 - p1;
    const Kestrix::Vector2 q = q2 - q1;
    const float q1Side = Cross(p, q1 - p1);
    const float q2Side = Cross(p, q2 - p1);
    if (q1Side == 0.0f && q2Side == 0.0f) {
        // On one line every side test is zero, so only an overlap of the two
        // spans makes them meet; far apart on a line they do not.
        return Overlap(p1.x, p2.x, q1.x, q2.x) && Overlap(p1.y, p2.y, q1.y, q2.y);
    }
    // Each segment's ends must lie on opposite sides of the other's line, or on it. For
    // (0,0)-(10,0) and (5,-5)-(5,5) the sides are -50 and 50, then 50 and -50, so both products
    // are negative and they cross.
    return q1Side * q2Side <= 0.0f && Cross(q, p1 - q1) * Cross(q, p2 - q1) <= 0.0f;
}

bool ChainsCross(const ChainEnds& p, const ChainEnds& q) {
    if (p.capA == q.capA || p.capA == q.capB || p.capB == q.capA || p.capB == q.capB) return false;
    return SegmentsCross(p.from, p.to, q.from, q.to);
}

std::vector<bool> MarkCrossings(const std::vector<ChainEnds>& chains) {
    std::vector<bool> marked(chains.size(), false);
    // Each pair is tested once and marks both its chains; a hit does not end the scan, because
    // every chain needs its own answer.
    for (size_t i = 0; i < chains.size(); ++i)
        for (size_t j = i + 1; j < chains.size(); ++j)
            if (ChainsCross(chains[i], chains[j])) marked[i] = marked[j] = true;
    return marked;
}

Link::Link(const GameTools::DataKeeper& keeper, Item& a, Item& b, Kestrix::GUIWindow* boardWindow)
    : capA(&a), capB(&b), board(boardWindow) {
    strip = MakeStrip(keeper, kStripShader, board, 1.0f);
    glowStrip = MakeStrip(keeper, kGlowShader, board, 0.0f);
    Update();
}

// Defined here because unique_ptr needs the complete Sprite2D to delete it, and the header only
// forward-declares it.
Link::~Link() = default;

ChainEnds Link::Ends() const { return ChainEnds{capA->index, capB->index, capA->GetCentre(), capB->GetCentre()}; }

void Link::Update() {
    const Kestrix::Vector2 c1 = capA->GetCentre();
    const Kestrix::Vector2 c2 = capB->GetCentre();
    const Kestrix::Vector2 along = c2 - c1;
    const float d = std::sqrt(along.x * along.x + along.y * along.y);
    // The share of the texture left out, half at each end: a chain 384 long gives 0.5, so u runs
    // from 0.25 to 0.75 and the pattern is not squeezed.
    const float k = 1.0f - d / kTextureLength;
    // Cap centres are relative to the board, so its absolute position is added.
    const Kestrix::Vector2 origin = (board ? board->GetAbsolutePosition() : Kestrix::Vector2()) + (c1 + c2) * 0.5f;
    Kestrix::Matrix4 matrix = Kestrix::Matrix4::Translation(Kestrix::Vector3(origin.x, origin.y, 0.0f));
    Kestrix::Matrix4::RotateZ(matrix, std::atan2(along.y, along.x));
    // Reading the product from the right, the quad is scaled, shifted so its middle is at zero,
    // turned, then moved to the chain's midpoint.
    matrix = matrix * Kestrix::Matrix4::Translation(Kestrix::Vector3(-d * 0.5f, -kThickness * 0.5f, 0.0f));
    Kestrix::Matrix4 scale;
    scale[0] = d;
    scale[5] = kThickness;
    matrix = matrix * scale;
    for (GameTools::Sprite2D* sprite : {strip.get(), glowStrip.get()}) {
        SetStripU(*sprite, k * 0.5f, 1.0f - k * 0.5f);
        if (Kestrix::GUIWindow* window = sprite->GetControl()) window->customMatrix = matrix;
    }
}

void Link::ShowCrossing(bool crosses) {
    crossing = crosses;
    strip->SetAlpha(crosses ? 0.0f : 1.0f);
    glowStrip->SetAlpha(crosses ? 1.0f : 0.0f);
}

}  // namespace TreasuryMinigame
}  // namespace TheGame

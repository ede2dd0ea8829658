#pragma once
// One totem of the temple gate: its four looks (plain, hovered, selected,
// final), each a layer of the host scene whose model animation walks the
// totem along the gate's paths. The shared empty totem has no layers and
// ignores everything.

#include <array>
#include <cstdint>

namespace SceneTools {
class SceneLayer;
}

namespace TheGame {
namespace TempleGate {

struct TempleTotemRow {
    // 0 "l", 1 "r", 2 the empty place.
    int32_t side;
    int32_t index;
};

class TempleTotem {
public:
    static constexpr int32_t kLastFrame = 90;
    // Alpha per second of the skip's fades.
    static constexpr float kFadeSpeed = 2.0f;

    // `layers` null for the empty totem.
    TempleTotem(const TempleTotemRow& row, const std::array<SceneTools::SceneLayer*, 4>& layers);

    bool IsReal() const { return layers[0] != nullptr; }
    // A still picture at `frame`.
    void Place(int32_t frame);
    // Plays the frames from one place's to the other's.
    void Walk(int32_t fromFrame, int32_t toFrame);
    void Stop();
    bool IsWalking() const;
    void ApplyLook();
    void FadeOut(float frameTime);
    // The empty totem is never faded out nor shown final, so the skip's
    // fades wait for a real totem.
    bool IsFadedOut() const;
    void FadeInFinal(float frameTime);
    bool IsFinalShown() const;
    void Disable();

    const TempleTotemRow& row;
    // 0 plain, 1 hovered, 2 selected, 3 in place or final.
    int32_t look = 0;
    std::array<SceneTools::SceneLayer*, 4> layers;
};

}  // namespace TempleGate
}  // namespace TheGame

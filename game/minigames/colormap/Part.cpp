/*
 * Keeps a region's colour number and the alpha of its four pictures in step. SetColour asks
 * CanTake before changing anything; CanTake hides the clashing neighbours' pictures but leaves
 * their colour numbers, so the game's frame fades them in again.
 */
#include "game/minigames/colormap/Part.h"

#include "game/minigames/common/RequiredLayer.h"
#include "gametools/Sprite2D.h"

#include <cstdio>

namespace TheGame {
namespace ColorMap {

namespace {

const char* const kSuffixes[kColourCount] = {"_red_", "_green_", "_blue_", "_yellow_"};

// The remainder keeps the number within two digits, which fit the buffer: 7 with "_red_" gives
// "part_red_07".
std::string LayerName(const char* suffix, int32_t number) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02d", int(number % 100));
    return std::string("part") + suffix + digits;
}

}  // namespace

void Part::Attach(const SceneTools::ScenePlayer* scene, const std::string& game, int32_t number) {
    area = MiniGameCommon::RequireLayerSprite(scene, game, LayerName("_s_", number));
    for (int32_t c = 0; c < kColourCount; ++c) {
        colours[size_t(c)] = MiniGameCommon::RequireLayerSprite(scene, game, LayerName(kSuffixes[c], number));
        colours[size_t(c)]->SetAlpha(0.0f);
    }
}

void Part::Clear() {
    colour = kNoColour;
    for (GameTools::Sprite2D* sprite : colours) sprite->SetAlpha(0.0f);
}

bool Part::CanTake(int32_t c) {
    bool free = true;
    // The loop goes on after a clash so that all clashing neighbours blink.
    for (Part* neighbour : neighbours) {
        if (neighbour->colour != c) continue;
        neighbour->colours[size_t(c)]->SetAlpha(0.0f);
        free = false;
    }
    return free;
}

bool Part::SetColour(int32_t c) {
    if (c >= kColourCount || c < 0 || c == colour) {
        Clear();
        return true;
    }
    if (!CanTake(c)) return false;
    // Hides the old colour's picture, which would otherwise stay visible with the new one.
    Clear();
    colour = c;
    colours[size_t(c)]->SetAlpha(1.0f);
    return true;
}

}  // namespace ColorMap
}  // namespace TheGame

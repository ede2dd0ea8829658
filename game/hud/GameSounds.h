#pragma once
// The sounds the level and its HUD play by name from the sound library.

#include <array>
#include <cstddef>

namespace TheGame {

enum class GameSound : std::size_t {
    ItemFly,
    ItemLand,
    ItemCrossOut,
    RapidClickPenalty,
    GiveItemPopUp,
    BadClick,
    Count,
};

inline constexpr std::array<const char*, static_cast<std::size_t>(GameSound::Count)> kGameSoundNames = {
#include "game/hud/GameSounds.inc"
};

// The sound library's name of a sound.
constexpr const char* GameSoundName(GameSound sound) { return kGameSoundNames[static_cast<std::size_t>(sound)]; }

}  // namespace TheGame

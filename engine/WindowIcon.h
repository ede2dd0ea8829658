#pragma once
// The window's icon, from a picture of the game's data: the icon resource id
// the game names stands for "data\icons\<id>.png".

#include <cstdint>
#include <string>
#include <vector>

namespace Kestrix {

struct WindowIcon {
    // Icons larger than this on a side are refused.
    static constexpr uint32_t kMaxSide = 256;

    uint32_t width = 0;
    uint32_t height = 0;
    // ARGB (alpha in the top byte), rows top-down.
    std::vector<uint32_t> pixels;
};

std::string WindowIconPath(uint32_t iconResourceId);
// Reads the icon's picture; false when it is missing (noted in the log),
// unreadable or too large (logged as errors).
bool LoadWindowIcon(uint32_t iconResourceId, WindowIcon& icon);

}  // namespace Kestrix

#pragma once
// One file run into a script's Lua state: its text, or the precompiled bytes
// that were taken in its place. Kept until the script closes.

#include <string>
#include <vector>

namespace GameTools {

struct LuaChunk {
    std::string source;
    std::vector<char> bytes;
    bool precompiled = false;
};

}  // namespace GameTools

// What a level loads is given back when it ends: the main chapter played
// twice in one start of the program, along the walk-through, over the data
// whose puzzles are script stubs; back in the main menu after each, the
// textures held and the heap in use are within a tenth of what they were in
// the menu before the first game.

#include "PlaythroughScripts.h"

#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

using namespace PlaythroughTests;

namespace {

constexpr double kMostGrowth = 0.10;
// The menu's own motions settled and any release a frame defers done.
constexpr int kMenuFrames = 60;

struct MenuMemory {
    size_t textures = 0;
    size_t heap = 0;
};

MenuMemory Measure() {
    MenuMemory memory;
    std::vector<Kestrix::Texture2D*> textures;
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get())
        shaders->GetTextureManager()->GetTextures(textures);
    memory.textures = textures.size();
    memory.heap = Platform::HeapBytesInUse();
    return memory;
}

class MemoryReturn : public PlaythroughFixture {
protected:
    MemoryReturn() : PlaythroughFixture(KX_SAMPLE_STUB_ROOT) {}

    // In the menu: the first visit is kept, a later one compared with it.
    Step InMenu(const std::string& when) {
        return Check("the menu's memory " + when, [this, when](Player& player) {
            player.Frames(kMenuFrames);
            const MenuMemory now = Measure();
            std::printf("[ memory ] in the menu %s: %zu textures, heap %.1f MB\n", when.c_str(), now.textures,
                        double(now.heap) / 1048576.0);
            if (!first.textures) {
                first = now;
                return std::string();
            }
            std::string why;
            if (double(now.textures) > double(first.textures) * (1.0 + kMostGrowth))
                why += std::to_string(now.textures) + " textures against " + std::to_string(first.textures) + "; ";
            if (double(now.heap) > double(first.heap) * (1.0 + kMostGrowth))
                why += "heap " + std::to_string(now.heap) + " bytes against " + std::to_string(first.heap);
            return why;
        });
    }

    MenuMemory first;
};

// The chapter from the difficulty window to its credits, the dome reached
// by the map.
Script MainChapter() {
    Script script = {ChooseDifficulty("normal"), StartChapter("", "jx_porch")};
    for (const Script& part : {PorchOpening(), PorchEnd(false), Parlour(), Loft(),
                               Script{TravelTo("jx_dome", false)}, Dome()})
        script = Append(script, part);
    return script;
}

// Off until the heap comes back: the textures do (160 before, 161 after
// the first game), but the heap grows from about 52 MB to 84-89 MB, nearly
// all of it in the OpenGL driver's own allocations (its buffer objects and
// texture storage), which the sanitizer's heap profile shows.
TEST_F(MemoryReturn, DISABLED_TheMenuAfterEachOfTwoMainChaptersHoldsWhatItHeldBefore) {
    Script script = {PlayLogos(), Welcome("Tester"), InMenu("before the first game")};
    script = Append(script, MainChapter());
    script.push_back(InMenu("after the first game"));
    script = Append(script, MainChapter());
    script = Append(script, {InMenu("after the second game"), QuitProgram()});
    EXPECT_EQ(Run(script, "main chapter twice"), "");
    EXPECT_EQ(complaints, "");
}

}  // namespace

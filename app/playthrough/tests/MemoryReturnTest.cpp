// What a level loads is given back when it ends: the main chapter played
// twice in one start of the program, along the walk-through, over the data
// whose puzzles are script stubs. Back in the main menu after each game the
// textures held are within a tenth of what the menu held before the first
// game, and so is the heap beside the software renderer's one-time cache.
//
// That cache is the code llvmpipe compiles for each new combination of
// drawing states, kept for the program's life: 100 MB or more of heap made
// during the first game (in one run 80.6 MB in the menu before it, 186.8 MB
// after it and 186.9 MB after the second). It is measured as what the first
// game adds to the menu's heap and printed under its name; the heap after
// the second game may hold no more than the menu before the first, that
// cache and a tenth of the menu's heap. A game that kept its own data
// behind would add it again in the second game. (softpipe, which compiles
// nothing, would need no such allowance, but plays the two games several
// times slower than the whole suite can afford.)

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

    // In the menu: the visit before the first game is the measure the later
    // visits are compared with; the one after the first game gives the
    // renderer's cache.
    Step InMenu(const std::string& when) {
        return Check("the menu's memory " + when, [this, when](Player& player) {
            player.Frames(kMenuFrames);
            const MenuMemory now = Measure();
            std::printf("[ memory ] in the menu %s: %zu textures, heap %.1f MB\n", when.c_str(), now.textures,
                        double(now.heap) / 1048576.0);
            ++visits;
            if (visits == 1) first = now;
            std::string why;
            if (double(now.textures) > double(first.textures) * (1.0 + kMostGrowth))
                why += std::to_string(now.textures) + " textures against " + std::to_string(first.textures) + "; ";
            if (visits == 2) {
                rendererCache = now.heap > first.heap ? now.heap - first.heap : 0;
                std::printf("[ memory ] the software renderer's one-time cache: %.1f MB\n",
                            double(rendererCache) / 1048576.0);
            }
            const double allowed = double(first.heap) * (1.0 + kMostGrowth) + double(rendererCache);
            if (visits > 2 && double(now.heap) > allowed)
                why += "heap " + std::to_string(now.heap) + " bytes against " + std::to_string(first.heap) +
                       " and the renderer's cache of " + std::to_string(rendererCache);
            return why;
        });
    }

    int visits = 0;
    MenuMemory first;
    size_t rendererCache = 0;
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

TEST_F(MemoryReturn, TheMenuAfterEachOfTwoMainChaptersHoldsWhatItHeldBeforeBesideTheRenderersCache) {
#if defined(__SANITIZE_ADDRESS__)
    // The address checker keeps freed blocks in quarantine and pads every
    // block: its heap is not the one players run.
    GTEST_SKIP() << "measured in the optimised build";
#endif
    Script script = {PlayLogos(), Welcome("Tester"), InMenu("before the first game")};
    script = Append(script, MainChapter());
    script.push_back(InMenu("after the first game"));
    script = Append(script, MainChapter());
    script = Append(script, {InMenu("after the second game"), QuitProgram()});
    EXPECT_EQ(Run(script, "main chapter twice"), "");
    EXPECT_EQ(complaints, "");
}

}  // namespace

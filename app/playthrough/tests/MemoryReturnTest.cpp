// What a level loads is given back when it ends: the main chapter played
// twice in one start of the program, along the walk-through, over the data
// whose puzzles are script stubs. Back in the main menu after each game the
// textures held are within a tenth of what the menu held before the first;
// the heap after the second game is within a tenth of the heap after the
// first. The first game's heap is not the measure: the software renderer
// keeps what it compiled for each new combination of drawing states (some
// 150 MB with llvmpipe, made once and kept for the program's life), while
// a play that left its own data behind would grow the heap again in the
// second game.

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

    // In the menu: the visit before the first game gives the textures, the
    // one after the first game the heap; later visits are compared with them.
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
            if (visits == 2) afterFirstGame = now;
            if (visits > 2 && double(now.heap) > double(afterFirstGame.heap) * (1.0 + kMostGrowth))
                why += "heap " + std::to_string(now.heap) + " bytes against " + std::to_string(afterFirstGame.heap);
            return why;
        });
    }

    int visits = 0;
    MenuMemory first;
    MenuMemory afterFirstGame;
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

TEST_F(MemoryReturn, TheMenuAfterEachOfTwoMainChaptersHoldsWhatItHeldBefore) {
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

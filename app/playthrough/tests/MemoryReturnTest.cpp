// What a level loads is given back when it ends: the main chapter played
// twice in one start of the program, along the walk-through, over the data
// whose puzzles are script stubs. Back in the main menu after each game the
// engine holds the very textures (by name) and as many shaders, windows,
// models, cameras and sounds as the menu held before the first game, but
// for the one picture named below that the game's data keeps from its first
// use on.
//
// The heap is checked only against itself after the first game: the
// software renderer (llvmpipe) keeps the code it compiles for each new
// combination of drawing states for the program's life, and the allocator
// what it may reuse. (softpipe, which compiles nothing, plays the two games
// several times slower than the whole suite can afford.)

#include "PlaythroughScripts.h"

#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/sound/SoundManager.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

using namespace PlaythroughTests;

namespace {

// The menu's own motions settled and any release a frame defers done.
constexpr int kMenuFrames = 60;
// The map's scroll picture: the game's data (made when the program starts,
// kept to its end) holds the map's scroll shader, whose picture is loaded
// the first time the map draws it and kept with the shader from then on.
constexpr const char* kKeptFromTheFirstGame[] = {"data\\map\\pictures\\scroll"};

// What the engine holds alive, by kind: its textures by name, its shaders,
// windows, models, cameras and sounds by count.
struct LiveObjects {
    std::set<std::string> textures;
    size_t shaders = 0;
    size_t windows = 0;
    size_t models = 0;
    size_t cameras = 0;
    size_t sounds = 0;
    size_t heap = 0;
};

LiveObjects Measure() {
    LiveObjects live;
    if (Kestrix::ShaderManager* shaders = Kestrix::ShaderManager::Get()) {
        std::vector<Kestrix::Texture2D*> textures;
        shaders->GetTextureManager()->GetTextures(textures);
        for (const Kestrix::Texture2D* texture : textures) live.textures.insert(texture->GetName());
        live.shaders = shaders->GetShaderCount();
    }
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get())
        for (int kind = 0; kind < Kestrix::GUIManager::ListCount; ++kind)
            live.windows += gui->GetList(static_cast<Kestrix::GUIManager::ListKind>(kind)).size();
    if (Kestrix::ModelManager* models = Kestrix::ModelManager::Get()) live.models = models->GetModels().size();
    if (Kestrix::CameraManager* cameras = Kestrix::CameraManager::Get()) live.cameras = cameras->GetUsedIds().size();
    if (Kestrix::SoundManager* sounds = Kestrix::SoundManager::Get()) live.sounds = sounds->GetSoundCount();
    live.heap = Platform::HeapBytesInUse();
    return live;
}

// What differs between the objects held now and those expected, or "".
std::string Compare(const LiveObjects& now, const LiveObjects& expected) {
    std::string why;
    for (const std::string& name : now.textures)
        if (!expected.textures.count(name)) why += "the texture " + name + " stays; ";
    for (const std::string& name : expected.textures)
        if (!now.textures.count(name)) why += "the texture " + name + " is gone; ";
    const auto count = [&why](const char* what, size_t has, size_t had) {
        if (has != had) why += std::to_string(has) + " " + what + " against " + std::to_string(had) + "; ";
    };
    count("shaders", now.shaders, expected.shaders);
    count("windows", now.windows, expected.windows);
    count("models", now.models, expected.models);
    count("cameras", now.cameras, expected.cameras);
    count("sounds", now.sounds, expected.sounds);
    return why;
}

class MemoryReturn : public PlaythroughFixture {
protected:
    MemoryReturn() : PlaythroughFixture(KX_SAMPLE_STUB_ROOT) {}

    // In the menu: the visit before the first game is the measure the later
    // visits are compared with, with what the first game leaves for the
    // program's life named above.
    Step InMenu(const std::string& when) {
        return Check("the menu's memory " + when, [this, when](Player& player) {
            player.Frames(kMenuFrames);
            const LiveObjects now = Measure();
            std::printf("[ memory ] in the menu %s: %zu textures, %zu shaders, %zu windows, %zu models, "
                        "%zu cameras, %zu sounds, heap %.1f MB\n",
                        when.c_str(), now.textures.size(), now.shaders, now.windows, now.models, now.cameras,
                        now.sounds, double(now.heap) / 1048576.0);
            ++visits;
            if (visits == 1) {
                first = now;
                expected = now;
                for (const char* name : kKeptFromTheFirstGame) expected.textures.insert(name);
                return std::string();
            }
            std::string why = Compare(now, expected);
            if (visits == 2) afterFirstGame = now.heap;
            // The heap is no count of objects: the software renderer keeps
            // the code it compiled for the first game's drawing states, and
            // the allocator keeps what it may reuse. A game that kept its
            // own data would add it again in the second game, megabytes of
            // pictures and scenes; the second game may add less than one.
            if (visits > 2 && now.heap > afterFirstGame + kHeapNoise)
                why += "heap " + std::to_string(now.heap) + " bytes against " + std::to_string(afterFirstGame) +
                       " after the first game";
            return why;
        });
    }

    static constexpr size_t kHeapNoise = 1u << 20;
    int visits = 0;
    LiveObjects first;
    LiveObjects expected;
    size_t afterFirstGame = 0;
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

TEST_F(MemoryReturn, TheMenuAfterEachOfTwoMainChaptersHoldsTheEnginesObjectsItHeldBefore) {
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

// A seeded random player over the sample game: after the logos and a name,
// frames of clicks (mostly on what is shown: buttons, boxes, sliders,
// layers; some anywhere), right clicks, drags, ESCAPE, Enter, letters and
// the console key, through the menu, its windows and whatever level a click
// starts. The run must end without an abort or an error line; a failure
// prints the seed and the last inputs. KX_RANDOM_SEED and KX_RANDOM_FRAMES
// run one seed for as long as asked (the long run).

#include "PlaythroughScripts.h"

#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "platform/window/TestEvents.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <random>

#if defined(__SANITIZE_ADDRESS__) && __has_include(<sanitizer/common_interface_defs.h>)
#include <sanitizer/common_interface_defs.h>
#define KX_SANITIZER_DEATH_CALLBACK 1
#endif

using namespace PlaythroughTests;
using Kestrix::Vector2;
namespace TE = Platform::TestEvents;

namespace {

constexpr int kFrames = 3000;

// Buttons that reach outside the program (the browser, the desktop's
// opener for wallpapers and saved files): a random player leaves them be,
// and the quit button, which would end the run early.
const char* const kAvoided[] = {
    "window_main_menu/controls/button_more_games", "window_main_menu/controls/button_quit",
    "window_extras/concepts/save_1", "window_extras/concepts/save_2", "window_extras/wallpapers/set_1",
    "window_extras/screensaver/set_1", "window_extras/window_music/save",
};

struct Key {
    const char* name;
    uint8_t code;
    const char* text;
};
// Set-1 scan codes.
const Key kLetters[] = {{"a", 0x1E, "a"}, {"e", 0x12, "e"}, {"g", 0x22, "g"}, {"l", 0x26, "l"}, {"m", 0x32, "m"},
                        {"o", 0x18, "o"}, {"r", 0x13, "r"}, {"s", 0x1F, "s"}, {"u", 0x16, "u"}, {"space", 0x39, " "}};
const Key kEscape{"ESCAPE", 0x01, nullptr}, kEnter{"Enter", 0x1C, nullptr}, kConsole{"~", 0x29, nullptr};

bool Clickable(const Kestrix::GUIWindow* window) {
    if (!window->effectiveVisible || !window->effectiveEnabled || window->GetEffectiveAlpha() < 0.5f) return false;
    const Vector2 size = window->GetSize();
    // Whole-screen backgrounds are "anywhere" clicks already.
    return size.x >= 4.0f && size.y >= 4.0f && size.x * size.y < 1024.0f * 700.0f;
}

class RandomInputs {
public:
    RandomInputs(uint32_t seed_, int frames_) : seed(seed_), frames(frames_), random(seed_) {}

    // Acts until the game has run the frames asked for (an input takes
    // from one frame to six).
    std::string Play(Player& player) {
        const uint64_t end = player.GetFrames() + uint64_t(frames);
        while (player.GetFrames() < end) {
            if (player.GetGame()->GetEngine()->IsExitRequested()) break;
            Act(player);
        }
        return "";
    }

    std::string Describe() const {
        std::string out = "seed " + std::to_string(seed) + ", the last inputs:\n";
        for (const std::string& input : last) out += "  " + input + "\n";
        return out;
    }

private:
    int Roll(int count) { return std::uniform_int_distribution<int>(0, count - 1)(random); }
    Vector2 Anywhere() { return Vector2(float(Roll(1024)), float(Roll(768))); }

    void Note(const std::string& input) {
        last.push_back(input);
        if (last.size() > 20) last.pop_front();
    }

    std::vector<const Kestrix::GUIWindow*> Avoided(Player& player) {
        std::vector<const Kestrix::GUIWindow*> out;
        TheGame::GameMainMenu* menu = player.GetTheGame()->GetMainMenu();
        SceneTools::ScenePlayer* scene = menu ? menu->GetScene() : nullptr;
        if (!scene) return out;
        for (const char* path : kAvoided)
            if (SceneTools::SceneLayer* layer = scene->GetLayer(path)) out.push_back(layer->GetWindow());
        return out;
    }

    // A shown control or layer, or none.
    const Kestrix::GUIWindow* Shown(Player& player) {
        Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
        if (!gui) return nullptr;
        const std::vector<const Kestrix::GUIWindow*> avoided = Avoided(player);
        std::vector<const Kestrix::GUIWindow*> shown;
        for (auto kind : {Kestrix::GUIManager::ListButtons, Kestrix::GUIManager::ListCheckBoxes,
                          Kestrix::GUIManager::ListSliders, Kestrix::GUIManager::ListEditBoxes,
                          Kestrix::GUIManager::ListWindows})
            for (const Kestrix::GUIWindow* window : gui->GetList(kind)) {
                if (!window || !Clickable(window)) continue;
                if (kind == Kestrix::GUIManager::ListWindows && !window->GetModel()) continue;
                if (std::find(avoided.begin(), avoided.end(), window) == avoided.end()) shown.push_back(window);
            }
        return shown.empty() ? nullptr : shown[size_t(Roll(int(shown.size())))];
    }

    void Press(Player& player, const Key& key) {
        Note(std::string("key ") + key.name);
        TE::PushKey(key.code, true);
        if (key.text) TE::PushText(key.text);
        player.Frame();
        TE::PushKey(key.code, false);
        player.Frame();
    }

    void ClickAt(Player& player, const Vector2& at, int button, const std::string& what) {
        char text[96];
        std::snprintf(text, sizeof text, "%s at (%.0f, %.0f)%s", button ? "right click" : "click", at.x, at.y,
                      what.c_str());
        Note(text);
        player.Move(at);
        player.Frame();
        player.Button(at, true, button);
        player.Frame();
        player.Button(at, false, button);
        player.Frame();
    }

    void Act(Player& player) {
        const int roll = Roll(100);
        if (roll < 45) {
            if (const Kestrix::GUIWindow* window = Shown(player)) {
                ClickAt(player, Player::Centre(*window), 0, " on a shown window");
                return;
            }
        }
        if (roll < 55) {
            ClickAt(player, Anywhere(), 0, "");
        } else if (roll < 60) {
            ClickAt(player, Anywhere(), 2, "");
        } else if (roll < 66) {
            const Vector2 from = Anywhere(), to = Anywhere();
            char text[96];
            std::snprintf(text, sizeof text, "drag (%.0f, %.0f) to (%.0f, %.0f)", from.x, from.y, to.x, to.y);
            Note(text);
            player.Move(from);
            player.Frame();
            player.Button(from, true);
            for (int step = 1; step <= 4; ++step) {
                player.Move(from + (to - from) * (float(step) / 4.0f));
                player.Frame();
            }
            player.Button(to, false);
            player.Frame();
        } else if (roll < 70) {
            Press(player, kEscape);
        } else if (roll < 73) {
            Press(player, kEnter);
        } else if (roll < 83) {
            Press(player, kLetters[Roll(int(std::size(kLetters)))]);
        } else if (roll < 85) {
            Press(player, kConsole);
        } else {
            Note("a frame");
            player.Frame();
        }
    }

    uint32_t seed;
    int frames;
    std::mt19937 random;
    std::deque<std::string> last;
};

// The run in progress, for a sanitizer's report to end with its inputs.
const RandomInputs* running = nullptr;

#ifdef KX_SANITIZER_DEATH_CALLBACK
void PrintInputsOnDeath() {
    if (running) std::fprintf(stderr, "[ random ] %s", running->Describe().c_str());
}
#endif

// One test a seed rather than a parameterised one, so that each is counted
// and runs in a shard of its own.
class RandomPlayer : public PlaythroughFixture {
protected:
    RandomPlayer() : PlaythroughFixture(KX_SAMPLE_DATA_ROOT, kCoarseWidth, kCoarseHeight) {}
    // Plays the seed given, or KX_RANDOM_SEED's.
    void Play(uint32_t givenSeed);
};

void RandomPlayer::Play(uint32_t givenSeed) {
    const char* seedText = std::getenv("KX_RANDOM_SEED");
    const char* framesText = std::getenv("KX_RANDOM_FRAMES");
    const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10)) : givenSeed;
    const int frames = framesText ? std::atoi(framesText) : kFrames;
    // Printed first: a sanitizer's report ends the process before any failure message.
    std::printf("[ random ] seed %u, %d frames\n", seed, frames);
    std::fflush(stdout);
    RandomInputs inputs(seed, frames);
    running = &inputs;
#ifdef KX_SANITIZER_DEATH_CALLBACK
    __sanitizer_set_death_callback(PrintInputsOnDeath);
#endif
    const Script script = {PlayLogos(), Welcome("Tester"),
                           {"random inputs", [&inputs](Player& player) { return inputs.Play(player); }}};
    const std::string failure = Run(script, "random player");
    EXPECT_EQ(failure, "") << inputs.Describe();
    EXPECT_EQ(complaints, "") << inputs.Describe();
    running = nullptr;
}

}  // namespace

TEST_F(RandomPlayer, FirstSeedEndsWithoutAnAbortOrAnErrorLine) { Play(1); }
TEST_F(RandomPlayer, SecondSeedEndsWithoutAnAbortOrAnErrorLine) { Play(2); }
TEST_F(RandomPlayer, ThirdSeedEndsWithoutAnAbortOrAnErrorLine) { Play(3); }

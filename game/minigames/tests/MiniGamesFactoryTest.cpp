// The factory's names: "script_stub" builds the stub; names whose game is not
// built yet wait for it; anything else, however close, is unknown.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/MiniGamesFactory.h"
#include "game/minigames/scriptstub/Gameplay.h"
#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/minigames/MiniGameWorld.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace MiniGamesFactoryTesting {

// Each test gets its own world holding one place and one level entry, and asks the factory for a
// mini game by type with a context for "game" on the layer "host". One test inspects the object
// returned, the other the abort text and the message logged with it.
class MiniGamesFactoryTest : public ::testing::Test {
protected:
    MiniGamesFactoryTest() {
        // "host" is the sole layer, which the rows about a missing layer depend on: adding one
        // named '_1', say, would change how "qk_military_base" stops.
        world.AddPlace("<place><layers><host size='8 8'/></layers><maps/></place>");
        world.SetLevel("<level><mini_games><game type='script_stub' complete_mini_game_variable='done'/>"
                       "</mini_games></level>");
    }

    MiniGameTests::MiniGameWorld world;
    TheGame::MiniGamesFactory factory;
};

TEST_F(MiniGamesFactoryTest, ScriptStubBuildsTheStub) {
    std::unique_ptr<QuestEngine::MiniGameBase> game =
        factory.CreateMiniGame("script_stub", world.Context("game", "host"));
    // A null result fails here too, since the cast of null is null, so the name is read only from
    // a real game.
    ASSERT_NE(dynamic_cast<TheGame::ScriptStubMiniGame::Gameplay*>(game.get()), nullptr);
    EXPECT_EQ(game->GetName(), "game");
}

TEST_F(MiniGamesFactoryTest, AnyOtherTypeAbortsWithItsName) {
    // Matching is exact: "Bonfire" and "bonfire " are unknown, while "bonfire" gets as far as
    // looking for its layer.
    const struct {
        const char* type;
        const wchar_t* text;
    } cases[] = {
        {"Bonfire", L"Unknown mini game type 'Bonfire'!"},
        {"bonfire ", L"Unknown mini game type 'bonfire '!"},
        {"puzzle2", L"Unknown mini game type 'puzzle2'!"},
        {"", L"Unknown mini game type ''!"},
        // Built, and stopped by the host place's missing chips.
        {"qk_military_base", L"Parent scene for minigame 'game' not contained layer '_1'!"},
        {"bonfire", L"Parent scene for minigame 'game' not contained layer 'cell_placeholder'!"},
        {"lynn_barrier_minigame", L"Parent scene for minigame 'game' not contained layer 'amul_fire_n'!"},
        {"university_hallway_ants_minigame", L"Parent scene for minigame 'game' not contained layer 'fog_layer'!"},
        {"lynns_room_minigame", L"Parent scene for minigame 'game' not contained layer 'parent_lines'!"},
        {"puzzle", L"PuzzleMiniGame: mini game 'game' has no \"config\" with a \"layout_file_name\"!"},
        {"refueller_pump_lid", L"Parent scene for minigame 'game' not contained layer 'button_03'!"},
        {"spiders_minigame", L"Parent scene for minigame 'game' not contained layer 'right/rock_1'!"},
        {"doors_minigame", L"Parent scene for minigame 'game' not contained layer 'right/rock_1'!"},
    };
    for (const auto& c : cases) {
        // The rows share one world, and "spiders_minigame" and "doors_minigame" expect the same
        // text, so a message left from the first could satisfy the second.
        world.scene.ClearLog();
        EXPECT_EQ(TestSupport::AbortText([&] { factory.CreateMiniGame(c.type, world.Context("game", "host")); }),
                  c.text);
        // The log holds the same text behind a prefix; the type is printed on failure to tell
        // which row broke.
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageFatal, std::wstring(L"PROGRAM ABORTING: ") + c.text)) << c.type;
    }
}

}  // namespace MiniGamesFactoryTesting

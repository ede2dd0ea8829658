// The two files of the treasury's saved state, damaged ones refused, and a
// missing layer or a bad config ending the game.

#include "game/minigames/treasury/tests/TreasuryWorld.h"

#include <gtest/gtest.h>

namespace TreasuryTesting {

// Save games to disk, compare the two files byte by byte, and load them again through Restored,
// which builds a new game and feeds it whatever the folder holds. The later tests put damaged
// saves, scenes lacking a layer or altered configs in place first. A bad save leaves a playable
// board and logged errors, while a bad scene or config ends the game with a text that must name
// the culprit.
TEST_F(TreasuryTest, TheStateFileHoldsEveryCapsPositionAndTheFlagsBeside) {
    auto game = NewGame();
    Save(*game);
    std::string fresh = Count(5);
    for (const Vector2& at : kStart) fresh += F(at.x) + F(at.y);
    // 4 bytes of count, then 5 caps of two 4-byte floats: 4 + 5 * 8 = 44.
    EXPECT_EQ(fresh.size(), 44u);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), fresh);
    // The length of 3 is needed because the literal starts with a zero byte and would otherwise
    // give an empty string. The middle byte is 1 while skipping is allowed; after the skip below
    // it is 0 and the outer two are 1.
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), std::string("\0\1\0", 3));

    // Mid-drag: cap 3 where the cursor has it.
    Frame(*game);
    Cursor(OnBoard(CentreOf(kStart[3])), true, true);
    Frame(*game);
    Cursor(OnBoard(CentreOf(Vector2(330, 250))), true);
    Frame(*game);
    Save(*game);
    std::vector<Vector2> mid = kStart;
    // At (330, 250) cap 3 is 80 from cap 2, too far to be pushed away, so the saved position is
    // exactly the one dragged to.
    mid[3] = Vector2(330, 250);
    std::string midBytes = Count(5);
    for (const Vector2& at : mid) midBytes += F(at.x) + F(at.y);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), midBytes);

    auto back = Restored();
    ExpectPositions(*back, mid);
    Save(*back);
    EXPECT_EQ(TestSupport::ReadFile(Disk("treasury_minigame.mgs")), midBytes);
    EXPECT_FALSE(world.scene.Logged(Kestrix::MessageError, L"refused"));

    // A skipped game stays skipped and unskippable when restored.
    game->Complete(true);
    Save(*game);
    EXPECT_EQ(TestSupport::ReadFile(Disk("base_info.mgs")), std::string("\1\0\1", 3));
    auto skipped = Restored();
    EXPECT_TRUE(skipped->WasSkipped());
    EXPECT_FALSE(skipped->IsSkipAllowed());
}

TEST_F(TreasuryTest, DamagedStateFilesAreRefusedAndTheBoardStaysFresh) {
    // Built from kFinal, where caps 2 and 3 differ from kStart, so a position taken over from a
    // refused file would show.
    std::string good = Count(5);
    for (const Vector2& at : kFinal) good += F(at.x) + F(at.y);
    const std::string nan("\0\0\xC0\x7F", 4);
    // The byte counts in the reasons leave out the 4-byte count: 43 - 4 = 39 and 45 - 4 = 41. The
    // count of 100000 comes without positions, yet the limit must be the reason given, not the
    // length. The four-cap file agrees with itself and clashes only with the board, and the bad
    // number replaces the last cap's y, keeping the length right.
    const struct {
        const char* label;
        std::string flags;
        std::string positions;
        const wchar_t* reason;
    } cases[] = {
        {"one byte short", std::string("\0\1\0", 3), good.substr(0, good.size() - 1), L"but holds 39 bytes"},
        {"a trailing byte", std::string("\0\1\0", 3), good + '\0', L"but holds 41 bytes"},
        {"a count beyond the cap", std::string("\0\1\0", 3), Count(100000), L"more than 4096"},
        {"four caps", std::string("\0\1\0", 3), Count(4) + good.substr(4, 32), L"holds 4 caps, the board 5"},
        {"a position no number", std::string("\0\1\0", 3), good.substr(0, 40) + nan, L"no number"},
        {"flags missing", "", good, L"base_info.mgs' is missing or damaged"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Cleared for each case, or the message of the case before would satisfy the checks.
        world.scene.ClearLog();
        // The flags file of the previous case is still on disk, and the last case needs it gone,
        // not empty.
        std::remove(Disk("base_info.mgs").c_str());
        if (!c.flags.empty()) world.scene.engine.Write("jx/cable_knots/base_info.mgs", c.flags);
        world.scene.engine.Write("jx/cable_knots/treasury_minigame.mgs", c.positions);
        auto game = Restored();
        ExpectPositions(*game, kStart);
        EXPECT_TRUE(game->IsSkipAllowed());
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, L"refused"));
        EXPECT_TRUE(world.scene.Logged(Kestrix::MessageError, c.reason));
    }
}

TEST_F(TreasuryTest, AMissingLayerOrABadConfigEndsTheGameNamingIt) {
    for (const char* missing : {"cap_holder", "star_3", "star_2/select", "active_zone_go_back"}) {
        SCOPED_TRACE(missing);
        // The stars lie inside cap_holder, so the expected message carries the whole path. The
        // std::string is needed for comparing text; two char pointers would compare addresses.
        const std::string path = std::string(missing) == "star_3" || std::string(missing) == "star_2/select"
                                     ? "cap_holder/" + std::string(missing)
                                     : missing;
        EXPECT_EQ(TestSupport::AbortText([&] { GameOn(CablesScene(missing, false)); }),
                  MiniGameTests::MissingLayerText("cable_knots", path));
    }
    // Caps run from 0 to 4, so 5 is the first number out of range. The replace lengths 10 and 14
    // are those of "caps='0 1'" and " final='50 50'" as Config writes them, so a change of its
    // spacing or quotes must be followed here.
    const struct {
        const char* label;
        std::string config;
        const wchar_t* text;
    } configs[] = {
        {"a chain to a missing cap", Config({{0, 5}}), L"'link0' joins caps 0 and 5"},
        {"a chain from a cap to itself", Config({{0, 1}, {2, 2}}), L"'link1' joins caps 2 and 2"},
        {"a chain without caps", Config({{0, 1}}) .replace(Config({{0, 1}}).find("caps='0 1'"), 10, "caps='0'"),
         L"'link0' needs 'caps'"},
        {"a cap without its final", Config().replace(Config().find(" final='50 50'"), 14, ""), L"'cap0' needs"},
        {"malformed XML", "<cables", L"config.xml"},
    };
    for (const auto& c : configs) {
        SCOPED_TRACE(c.label);
        world.scene.Write(kConfigFile, c.config);
        const std::wstring text = TestSupport::AbortText([&] { NewGame(); });
        EXPECT_NE(text.find(c.text), std::wstring::npos) << Kestrix::ToNarrow(text);
        EXPECT_NE(text.find(L"config.xml"), std::wstring::npos) << Kestrix::ToNarrow(text);
    }
}

}  // namespace TreasuryTesting

// The level file read into stages and levels, and the lookups by place,
// start place, jump target and resource lists.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "game/shell/LevelManager.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using GameFramework::LevelLocation;
using TheGame::LevelManager;

// Feeds small level files to LevelManager in a headless engine and checks the stages, levels and
// lookups it makes of them. Level and Levels build the XML, where one place name also serves as
// scene folder and file, and WriteLevels puts it on disk; this has to happen before Load, and Load
// before a lookup. Locations are the positions of stage and level in the file, counted from 0.
// Files that cannot be used and places that are not found end in a FatalError with a message in
// the log.
std::string Level(const std::string& place, const std::string& inner = "") {
    return "<level place=\"" + place + "\" scene_folder=\"" + place + "\" scene_file=\"" + place + ".xml\">" + inner +
           "</level>";
}

// The numbers start at 0, so Levels("main", 18) makes main0 to main17.
std::string Levels(const std::string& prefix, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) out += Level(prefix + std::to_string(i));
    return out;
}

class LevelManagerTest : public ::testing::Test {
protected:
    void WriteLevels(const std::string& xml) { engine.Write("data/levels/levels.xml", xml); }

    // Declared before the manager, so the engine is there first and goes last.
    TestSupport::HeadlessEngine engine;
    LevelManager manager;
};

TEST_F(LevelManagerTest, ReadsStagesAndLevelsInFileOrder) {
    // Makes 20 levels: porch at index 0, main0 to main17 at 1 to 18, and a second porch at 19.
    const std::string first = Level("porch",
                                    "<resources><a file_name=\"data\\scenes\\common\\resources.xml\"/>"
                                    "<b file_name=\"data\\scenes\\porch\\resources.xml\"/></resources>") +
                              Levels("main", 18) + Level("porch");
    WriteLevels("<levels>\n<jx start_place=\"main3\" jump_to_scene=\"dome\">" + first +
                "</jx>\n<qk>" + Levels("bonus", 5) + "</qk></levels>");
    manager.Load();

    EXPECT_TRUE(engine.Logged(Kestrix::MessagePlain, L"Level Manager: Found 2 stages with 25 levels..."));
    ASSERT_EQ(manager.stages.size(), 2u);
    EXPECT_EQ(manager.stages[0]->levelCount, 20);
    EXPECT_EQ(manager.stages[1]->levelCount, 5);
    EXPECT_EQ(manager.stages[1]->stageIndex, 1);
    ASSERT_EQ(manager.levels[1].size(), 5u);
    EXPECT_EQ(manager.levels[1][4]->stageIndex, 1);
    EXPECT_EQ(manager.levels[1][4]->levelIndex, 4);
    EXPECT_STREQ(manager.levels[1][4]->node->GetAttribute("place"), "bonus4");

    // Two levels with one place: the first in file order wins.
    EXPECT_EQ(manager.FindLevelByPlace("porch"), (LevelLocation{0, 0}));
    EXPECT_EQ(manager.FindLevelByPlace("bonus2"), (LevelLocation{1, 2}));
    EXPECT_TRUE(manager.HasPlace("main17"));
    // A place has to match as a whole and in its case; the beginning of a name is not enough.
    EXPECT_FALSE(manager.HasPlace("Porch"));
    EXPECT_FALSE(manager.HasPlace("porc"));

    // The first porch takes index 0, so main3 stands at index 4.
    EXPECT_EQ(manager.GetStartLevel(false), (LevelLocation{0, 4}));
    // The bonus stage names no start place: it starts at its own first level.
    EXPECT_EQ(manager.GetStartLevel(true), (LevelLocation{1, 0}));
    EXPECT_EQ(manager.GetJumpToScene(0).value_or("none"), "dome");
    EXPECT_FALSE(manager.GetJumpToScene(1).has_value());
    // There is no stage 2, and asking for it gives no value instead of an abort.
    EXPECT_FALSE(manager.GetJumpToScene(2).has_value());

    // The level's lists are added behind what the vector already holds; it is not emptied first.
    std::vector<std::string> lists{"kept"};
    manager.GetLevelResources({0, 0}, lists);
    EXPECT_EQ(lists, (std::vector<std::string>{"kept", "data\\scenes\\common\\resources.xml",
                                               "data\\scenes\\porch\\resources.xml"}));
    lists.clear();
    // A level without a resources element and a stage that does not exist both add nothing.
    manager.GetLevelResources({0, 1}, lists);
    manager.GetLevelResources({5, 0}, lists);
    EXPECT_TRUE(lists.empty());
}

TEST_F(LevelManagerTest, AStageWithoutLevelsIsAStageOfNone) {
    // The empty stage still takes index 0, so the garden is found at {1, 0} and not at {0, 0}.
    WriteLevels("<levels><jx/><qk start_place=\"garden\">" + Level("garden") + "</qk></levels>");
    manager.Load();
    ASSERT_EQ(manager.stages.size(), 2u);
    EXPECT_EQ(manager.stages[0]->levelCount, 0);
    EXPECT_TRUE(manager.levels[0].empty());
    EXPECT_EQ(manager.GetStartLevel(true), (LevelLocation{1, 0}));
    EXPECT_TRUE(engine.Logged(Kestrix::MessagePlain, L"Found 2 stages with 1 levels"));
}

// Locations are built from 8-bit indices, so a 257th level or stage would
// alias the first; the file is refused instead.
TEST_F(LevelManagerTest, MoreThan256LevelsOrStagesAreRefused) {
    // 256 levels are the most that fit, with indices 0 to 255.
    WriteLevels("<levels><jx>" + Levels("p", 256) + "</jx></levels>");
    manager.Load();
    EXPECT_EQ(manager.stages[0]->levelCount, 256);

    struct Case {
        const char* name;
        std::string xml;
        const wchar_t* logged;
    };
    std::string manyStages;
    for (int i = 0; i < 257; ++i) manyStages += "<s" + std::to_string(i) + "/>";
    // The first file goes over the limit in its second stage, and the message counts stages from
    // 0, hence "Stage 1".
    const Case cases[] = {
        {"257 levels", "<levels><jx/><qk>" + Levels("p", 257) + "</qk></levels>", L"Stage 1 of"},
        {"257 stages", "<levels>" + manyStages + "</levels>", L"has 257 stages"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteLevels(c.xml);
        // A fresh manager for each file: the shared one already holds a stage, so it could not
        // show that a refused file leaves none behind.
        LevelManager refused;
        EXPECT_THROW(refused.Load(), Kestrix::FatalError);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, c.logged));
        EXPECT_TRUE(refused.stages.empty());
    }
}

TEST_F(LevelManagerTest, AnUnusableFileOrAMissingPlaceAborts) {
    struct Case {
        const char* name;
        const char* xml;  // null: no file at all
        const wchar_t* logged;
    };
    // The missing file has to come first, because the rows after it write one that stays on disk.
    const Case cases[] = {
        {"missing", nullptr, L"PROGRAM ABORTING"},
        {"malformed", "<levels><jx>", L"XML format error"},
        {"no element", "<?xml version=\"1.0\"?>", L"Incorrect \"data/levels/levels.xml\" file format"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.xml) WriteLevels(c.xml);
        LevelManager refused;
        EXPECT_THROW(refused.Load(), Kestrix::FatalError);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, c.logged));
    }

    // The file loads although no level is called "attic"; the start place is not looked up until
    // GetStartLevel asks for it.
    WriteLevels("<levels><jx start_place=\"attic\">" + Level("porch") + "</jx></levels>");
    manager.Load();
    EXPECT_THROW(manager.FindLevelByPlace("cellar"), Kestrix::FatalError);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, L"Can't find level by place name 'cellar'!"));
    // A start place that no level has is the same fault.
    EXPECT_THROW(manager.GetStartLevel(false), Kestrix::FatalError);
}

}  // namespace

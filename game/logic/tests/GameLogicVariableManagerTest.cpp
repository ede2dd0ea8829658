// The level's variable table and its binding over a chapter's saved values.

#include "engine/core/Error.h"
#include "game/logic/GameLogicVariableManager.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

using namespace TheGame;

namespace {

// The result points into the table itself and is null for a name without a row, so a caller has to
// check it before reading the slot.
const GameLogicVariableRow* FindRow(const std::string& name) {
    for (const GameLogicVariableRow& row : GameLogicVariableTable)
        if (name == row.name) return &row;
    return nullptr;
}

// The rows are walked in table order beside a running counter, so a skipped, repeated or misplaced
// slot number fails at the row where the order breaks.
TEST(GameLogicVariableTableTest, NamesAreUniqueAndSlotsRunFromZeroToNinetyOneWithoutThirtyThree) {
    std::set<std::string> names;
    int32_t expected = 0;
    for (const GameLogicVariableRow& row : GameLogicVariableTable) {
        // After slot 32 the counter stands at 33, a number the table leaves out, so it moves on to
        // 34 before the comparison.
        if (expected == 33) ++expected;
        EXPECT_EQ(row.slot, expected) << row.name;
        ++expected;
        EXPECT_EQ(row.name[0], '_') << row.name;
        // The second member of the insert result is false when the name is already in the set.
        EXPECT_TRUE(names.insert(row.name).second) << "twice: " << row.name;
    }
    // The loop cannot notice rows missing from the end of the table. With 91 as the last slot the
    // counter stops at 92, which the slot count must equal.
    EXPECT_EQ(expected, kGameLogicSlotCount);

    // The first and last row of each run whose place an insertion or a swap
    // of two families would move.
    const struct {
        const char* name;
        int32_t slot;
    } landmarks[] = {
        {"_show_comment", 0},          {"_scene_startup", 2},         {"_go_to_place", 9},
        {"_open_subscreen", 19},       {"_lock_scene", 28},           {"_mute_game_music", 32},
        {"_hide_cursor", 34},          {"_mute_sound_groups", 38},    {"_current_scene", 50},
        {"_morphing_object_collected", 53}, {"_add_bonus_0", 54},     {"_add_bonus_4", 58},
        {"_add_bonus_pos_0", 59},      {"_add_bonus_layer_0", 64},    {"_add_plate_bonus_0", 69},
        {"_add_plate_bonus_0_id", 74}, {"_add_bonus_0_id", 79},       {"_add_bonus_4_id", 83},
        {"_bonus_plate_name", 84},     {"_change_score_name", 87},    {"_change_score_flag", 91},
    };
    // The walk above checks numbers against order but not which name holds a number, so two
    // exchanged names would pass it. These pairs tie names to numbers: the family starting at 54
    // ends at 58, and the next one starts at 59.
    for (const auto& landmark : landmarks) {
        const GameLogicVariableRow* row = FindRow(landmark.name);
        // A fatal check, since the next line dereferences the row.
        ASSERT_NE(row, nullptr) << landmark.name;
        EXPECT_EQ(row->slot, landmark.slot) << landmark.name;
    }
}

// Null and the empty string are different answers here: null leaves a saved value alone at
// binding, while an empty string overwrites it.
TEST(GameLogicVariableTableTest, OnlyTheStartupFlagAndEightRequestsHaveValuesAtBinding) {
    const std::set<std::string> emptied = {
        "_open_subscreen", "_close_subscreen",   "_disable_close_subscreen", "_hide_glint",
        "_disable_diary",  "_play_leave_scene_sound", "_mute_sound_groups",  "_unmute_sound_groups",
    };
    for (const GameLogicVariableRow& row : GameLogicVariableTable) {
        // Wrapping the name in a string compares the text; two plain character pointers would
        // compare addresses.
        if (std::string(row.name) == "_scene_startup") {
            ASSERT_NE(row.valueAtBinding, nullptr);
            EXPECT_STREQ(row.valueAtBinding, "1");
        } else if (emptied.count(row.name)) {
            ASSERT_NE(row.valueAtBinding, nullptr) << row.name;
            EXPECT_STREQ(row.valueAtBinding, "") << row.name;
        } else {
            EXPECT_EQ(row.valueAtBinding, nullptr) << row.name;
        }
    }
}

TEST(GameLogicVariableManagerTest, BindingOverSavedValuesKeepsOrResetsEachAsItsRowSays) {
    SceneTools::SceneVariableManager chapter;
    chapter.SetVar("_open_subscreen", "x");
    chapter.SetVar("_mute_sound_groups", "2");
    chapter.SetVar("_lock_scene", "1");
    chapter.SetVar("_go_to_place", "jx_loft");
    // Saved empty on purpose, so the "1" expected later can come only from the binding.
    chapter.SetVar("_scene_startup", "");
    chapter.SetVar("jx_door_open", "1");

    GameLogicVariableManager variables;
    variables.BindVariables(chapter);

    const struct {
        const char* name;
        const char* value;
    } cases[] = {
        {"_open_subscreen", ""},   // a leftover request is dropped
        {"_mute_sound_groups", ""},
        {"_lock_scene", "1"},      // kept as saved
        {"_go_to_place", "jx_loft"},
        {"_scene_startup", "1"},   // the first frames of every level
        {"_show_comment", ""},     // missing from the save: created empty
        {"_change_score_flag", ""},
        {"jx_door_open", "1"},     // not the channel's: untouched
    };
    for (const auto& c : cases) {
        // Existence is checked apart from the value, because several expected values are empty and
        // would not by themselves prove that the variable was created.
        EXPECT_TRUE(chapter.HasVar(c.name)) << c.name;
        EXPECT_EQ(chapter.GetVar(c.name), c.value) << c.name;
    }
    // Five of the six saved names have rows and jx_door_open has none. Binding must add the
    // missing rows without doubling the five, which leaves the table's size plus one.
    EXPECT_EQ(chapter.GetVariables().size(), GameLogicVariableTable.size() + 1);
    EXPECT_EQ(variables.Get(VarLockScene), "1");
    EXPECT_EQ(variables.Get(VarGoToPlace), "jx_loft");
}

TEST(GameLogicVariableManagerTest, SlotsAreTheChapterVariablesThemselves) {
    SceneTools::SceneVariableManager chapter;
    GameLogicVariableManager variables;
    variables.BindVariables(chapter);

    // A script's write is seen in the same frame, and the game's by every scene.
    chapter.SetVar("_collect_ho_item", "book");
    EXPECT_TRUE(variables.IsSet(VarCollectHoItem));
    EXPECT_EQ(variables[VarCollectHoItem], "book");
    // Writing through the index operator changes the chapter's own string, with no step to copy it
    // back.
    variables[VarCurrentScene] = "jx_parlour";
    EXPECT_EQ(chapter.GetVar("_current_scene"), "jx_parlour");

    // Scripts creating many variables later must not move the bound ones.
    for (int i = 0; i < 500; ++i) chapter.SetVar("script_var_" + std::to_string(i), "v");
    variables.ClearSlot(VarCollectHoItem);
    EXPECT_FALSE(variables.IsSet(VarCollectHoItem));
    EXPECT_EQ(chapter.GetVar("_collect_ho_item"), "");
    EXPECT_EQ(variables.Get(VarCurrentScene), "jx_parlour");
}

TEST(GameLogicVariableManagerTest, SceneStartupIsOneAgainAtEveryLevelWhateverWasSaved) {
    SceneTools::SceneVariableManager chapter;
    {
        GameLogicVariableManager first;
        first.BindVariables(chapter);
        EXPECT_EQ(chapter.GetVar("_scene_startup"), "1");
        // The level's first update is over; a request is left pending.
        first.ClearSlot(VarSceneStartup);
        first[VarOpenSubscreen] = "jx_loft_sub_desk";
    }
    // The chapter, saved with them, outlives the level.
    EXPECT_EQ(chapter.GetVar("_scene_startup"), "");
    EXPECT_EQ(chapter.GetVar("_open_subscreen"), "jx_loft_sub_desk");

    // The second manager binds to the same chapter, so it meets the cleared startup flag and the
    // pending request, and has to replace both.
    GameLogicVariableManager second;
    second.BindVariables(chapter);
    EXPECT_EQ(second.Get(VarSceneStartup), "1");
    EXPECT_EQ(second.Get(VarOpenSubscreen), "");
}

TEST(GameLogicVariableManagerTest, ASlotWithoutVariableIsAnError) {
    GameLogicVariableManager variables;
    // The slot number is valid here, so the error comes from the lack of a binding alone.
    EXPECT_THROW(variables.Get(VarGoToPlace), Kestrix::Error);  // not bound yet
    SceneTools::SceneVariableManager chapter;
    variables.BindVariables(chapter);
    // These are the gap in the numbering, a number below the range and the first one past its end.
    for (int32_t slot : {33, -1, kGameLogicSlotCount}) EXPECT_THROW(variables.Get(slot), Kestrix::Error) << slot;
    // The last real slot is still accepted, which pins the upper bound from the inside.
    EXPECT_NO_THROW(variables.Get(91));
}

}  // namespace

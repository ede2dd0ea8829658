// A saved puzzle whose files read whole but whose record the puzzle itself
// refuses, for every kind of the sample's puzzles: the record is kept aside
// in the profiles' "corrupted" folder byte for byte, the log names it, the
// puzzle opens as it was made, and nothing else on the disk changes, even
// when the chapter saves its puzzles again.

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/progress/EditionState.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/minigames/SampleCloseUp.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace PuzzleStateRefusedTesting {

using MiniGameTests::Chapter;

const std::string kData = KX_SAMPLE_DATA_ROOT;

// One puzzle of each kind the sample plays.
const MiniGameTests::SampleCloseUp kPuzzles[] = {
    {"jx_porch", "jx_porch_sub_door", "moon_dial"},
    {"jx_porch", "jx_porch_sub_mosaic", "porch_mosaic"},
    {"jx_loft", "jx_loft_sub_fusebox", "fuse_lamps"},
    {"jx_loft", "jx_loft_sub_chart", "sky_regions"},
    {"jx_dome", "jx_dome_sub_seal", "weather_seal"},
    {"qk_pond", "qk_pond_sub_beetles", "beetle_maze"},
    {"jx_porch", "jx_porch_sub_lamp", "lamp_case"},
    {"jx_dome", "jx_dome_sub_weights", "counterweights"},
    {"qk_pond", "qk_pond_sub_baskets", "pebble_baskets"},
    {"qk_pond", "qk_pond_sub_totems", "stone_totems"},
    {"jx_dome", "jx_dome_sub_cables", "cable_knots"},
    {"jx_loft", "jx_loft_sub_drawer", "ring_drawer"},
    {"jx_dome", "jx_dome_sub_lenses", "lens_path"},
    {"jx_loft", "jx_loft_sub_cabinet", "tool_cabinet"},
    {"qk_pond", "qk_pond_sub_map", "island_tokens"},
    {"qk_pond", "qk_pond_sub_pipes", "irrigation"},
    {"qk_pond", "qk_pond_sub_stones", "stepping_stones"},
    {"jx_loft", "jx_loft_sub_floor", "chalk_stars"},
    {"qk_pond", "qk_pond_sub_sluice", "sluice_door"},
    {"jx_loft", "jx_loft_sub_desk_chart", "torn_chart"},
};

// The scene variable a close-up's script sets before its puzzle opens, where
// one waits: the torn chart opens once its pieces lie in the desk's frame.
const std::map<std::string, std::string> kWakeUps = {{"torn_chart", "activate_horse_puzzle"}};

void WakeUp(MiniGameTests::FactoryPuzzle& puzzle, const std::string& game) {
    const auto found = kWakeUps.find(game);
    if (found != kWakeUps.end()) puzzle.world.variables.SetVar(found->second, "1");
}


std::string Read(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Every file below `root` by its path from there, with its bytes.
std::map<std::string, std::string> Files(const std::filesystem::path& root) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
        if (entry.is_regular_file()) files[entry.path().lexically_relative(root).string()] = Read(entry.path());
    return files;
}

TEST(PuzzleStateRefused, ARecordThePuzzleRefusesIsKeptAsideAndThePuzzleStartsFresh) {
    for (const MiniGameTests::SampleCloseUp& at : kPuzzles) {
        SCOPED_TRACE(at.game);
        TestSupport::TempDir disk;
        const std::wstring profile = Kestrix::FromUtf8(disk.Path()) + L"\\anna";
        const std::filesystem::path folder = disk.Path() + "/anna/jx/" + at.game;
        // The puzzle as made, saved with eight bytes more in its record:
        // a count of whole items that fills its file exactly, so only the
        // puzzle can tell that it holds more than it keeps.
        std::string record;
        {
            MiniGameTests::FactoryPuzzle made(kData, at.place, at.closeUp, at.game);
            WakeUp(made, at.game);
            QuestEngine::MiniGameBase* game = made.Open();
            ASSERT_NE(game, nullptr);
            const std::unique_ptr<QuestEngine::MiniGameStateBase> state = game->CreateState();
            game->SaveState(*state);
            state->bytes.insert(state->bytes.end(), 8, 0);
            state->Save(Kestrix::FromUtf8(folder.string()));
        }
        std::map<std::string, std::string> before = Files(disk.Path());
        ASSERT_EQ(before.size(), 2u);
        std::string recordName;
        for (const auto& [name, bytes] : before)
            if (std::filesystem::path(name).filename() != "base_info.mgs") recordName = name;
        ASSERT_FALSE(recordName.empty());
        record = before[recordName];

        Chapter chapter(profile);
        MiniGameTests::FactoryPuzzle opened(kData, at.place, at.closeUp, at.game, &chapter);
        WakeUp(opened, at.game);
        opened.world.scene.ClearLog();
        QuestEngine::MiniGameBase* game = opened.Open();
        ASSERT_NE(game, nullptr);

        // The refusal names the record's file.
        const std::string recordFile = std::filesystem::path(recordName).filename().string();
        size_t naming = 0;
        std::string errors;
        for (const std::wstring& error : opened.world.scene.Messages(Kestrix::MessageError)) {
            errors += Kestrix::ToUtf8(error) + "\n";
            if (error.find(L"refused") != std::wstring::npos &&
                error.find(Kestrix::FromUtf8(at.game + "/" + recordFile)) != std::wstring::npos)
                ++naming;
        }
        EXPECT_EQ(naming, 1u) << errors;

        // The chapter saves its puzzles again: the record stays aside, whole,
        // and nothing else was written.
        chapter.edition.WriteMiniGameStates();
        const std::map<std::string, std::string> after = Files(disk.Path());
        std::map<std::string, std::string> expected = before;
        expected.erase(recordName);
        std::string asideName;
        for (const auto& [name, bytes] : after)
            if (name.rfind("corrupted/anna/jx/" + at.game + "/", 0) == 0) asideName = name;
        ASSERT_FALSE(asideName.empty());
        EXPECT_EQ(after.at(asideName), record);
        expected[asideName] = record;
        EXPECT_EQ(after, expected);
    }
}

}  // namespace PuzzleStateRefusedTesting

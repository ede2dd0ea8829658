// Achievements: steps counted once, the state text, the achievements file of
// the game's ten registrations laid out by hand with its checksums, a round
// trip, and damaged files refused whole with the achievements untouched.

#include "questengine/progress/Achievement.h"
#include "questengine/progress/AchievementManager.h"
#include "questengine/tests/QuestTestWorld.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace QuestEngine;

namespace {

// The order matters, as records are matched to registrations by position. A required count of -1
// marks an achievement that its first step completes.
const std::pair<const char*, int32_t> kGameAchievements[] = {
    {"achievment_01", -1}, {"achievment_02", 34}, {"achievment_03", -1}, {"achievment_04", 40},
    {"achievment_05", 25}, {"achievment_06", -1}, {"achievment_07", 40}, {"achievment_08", -1},
    {"achievment_09", -1}, {"achievment_10", -1},
};

void Register(AchievementManager& manager) {
    for (const auto& entry : kGameAchievements) manager.AddAchievement(entry.first, entry.second);
}

// Tag, version and the three sums over the body; the size patched last.
std::string TaggedFile(const std::string& body) {
    // The first sum takes every body byte, the other two take the bytes at odd and at even file
    // offsets. The body starts at offset 25, so its first byte goes into sums[1].
    uint32_t sums[3] = {0, 0, 0};
    for (size_t i = 0; i < body.size(); ++i) {
        const uint8_t byte = static_cast<uint8_t>(body[i]);
        sums[0] += byte;
        sums[(25 + i) % 2 ? 1 : 2] += byte;
    }
    TestSupport::ByteWriter file;
    // The leading size counts the whole file: 4 bytes for itself, 5 for the tag, 4 for the version
    // and 12 for the sums make 25, then the body.
    file.U32(static_cast<uint32_t>(25 + body.size())).Raw("RX2PF").I32(123).U32(sums[0]).U32(sums[1]).U32(sums[2]);
    return file.Raw(body).data;
}

// A record is the name, the received flag, the progress, the required count and the number of
// steps; with no steps, no step names follow.
std::string FreshBody() {
    TestSupport::ByteWriter body;
    for (const auto& entry : kGameAchievements) body.Short(entry.first).Bool(false).I32(0).I32(entry.second).U32(0);
    return body.data;
}

class AchievementTest : public ::testing::Test {
protected:
    QuestTests::QuestWorld world;
};

TEST_F(AchievementTest, StepsCountOnceAndTheStateTextFollows) {
    AchievementManager manager;
    Register(manager);
    EXPECT_EQ(manager.GetStateString(),
              "locked|locked|locked|locked|locked|locked|locked|locked|locked|locked");
    for (const char* step : {"s1", "s2", "s2", "s3"}) manager.SetProgress("achievment_02", step);
    manager.SetProgress("achievment_01", "first");
    manager.SetProgress("achievment_01", "second");
    // An unknown name is only logged; the state text below still has its ten entries.
    manager.SetProgress("unknown", "x");
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Can't find achievement 'unknown' to set progress!"));
    // The steps s1, s2 and s3 give 3/34, the repeated s2 adding nothing. An achievement with no
    // progress shows as locked, not as 0/34.
    EXPECT_EQ(manager.GetStateString(),
              "unlocked|3/34|locked|locked|locked|locked|locked|locked|locked|locked");
    const Achievement& one = *manager.GetAchievements()[0];
    // Without a required count, a received achievement holds progress -1 however many steps it has
    // recorded.
    EXPECT_EQ(one.progress, -1);
    EXPECT_EQ(one.steps, (std::vector<std::string>{"first", "second"}));

    // Registering a name twice returns the first registration: its count stays 34, not 5, and the
    // list does not grow.
    Achievement* again = manager.AddAchievement("achievment_02", 5);
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Achievement 'achievment_02' is already received!"));
    EXPECT_EQ(again->requiredCount, 34);
    EXPECT_EQ(manager.GetAchievements().size(), 10u);

    // A received achievement still records steps, its progress held.
    Achievement* two = manager.AddAchievement("two", 2);
    for (const char* step : {"a", "b", "c"}) manager.SetProgress("two", step);
    EXPECT_TRUE(two->received);
    EXPECT_EQ(two->progress, 2);
    EXPECT_EQ(two->steps.size(), 3u);
}

TEST_F(AchievementTest, AFreshFileOfTheTenRegistrationsHas305Bytes) {
    AchievementManager manager;
    Register(manager);
    ASSERT_TRUE(manager.SaveToFile(world.Path("anna/_achievements.ffs")));
    const std::string expected = TaggedFile(FreshBody());
    // Each name has 13 characters after a two-byte length, so a record takes 15 + 1 + 4 + 4 + 4 =
    // 28 bytes; ten of them and the 25-byte header make 305.
    ASSERT_EQ(expected.size(), 305u);
    EXPECT_EQ(world.Read("anna/_achievements.ffs"), expected);
}

TEST_F(AchievementTest, ARoundTripRestoresEveryFieldByPosition) {
    AchievementManager saved;
    Register(saved);
    // Leaves one achievement part way, at 2/40, and the next step completes another, so the trip
    // covers locked, counting and received records.
    for (const char* step : {"x", "y"}) saved.SetProgress("achievment_04", step);
    saved.SetProgress("achievment_06", "once");
    ASSERT_TRUE(saved.SaveToFile(world.Path("a.ffs")));

    AchievementManager loaded;
    Register(loaded);
    loaded.LoadFromFile(world.Path("a.ffs"));
    for (size_t i = 0; i < 10; ++i) {
        const Achievement& a = *saved.GetAchievements()[i];
        const Achievement& b = *loaded.GetAchievements()[i];
        EXPECT_EQ(a.name, b.name);
        EXPECT_EQ(a.received, b.received);
        EXPECT_EQ(a.progress, b.progress);
        EXPECT_EQ(a.requiredCount, b.requiredCount);
        EXPECT_EQ(a.steps, b.steps);
    }
    EXPECT_EQ(loaded.GetStateString(), saved.GetStateString());

    // Fewer registrations read the leading records and ignore the rest.
    AchievementManager fewer;
    // The name and count differ from the first record on purpose: loading replaces both, yet Find
    // still answers to the registered name.
    fewer.AddAchievement("first", 3);
    fewer.LoadFromFile(world.Path("a.ffs"));
    EXPECT_EQ(fewer.GetAchievements()[0]->name, "achievment_01");
    EXPECT_EQ(fewer.GetAchievements()[0]->requiredCount, -1);
    EXPECT_NE(fewer.Find("first"), nullptr);
}

TEST_F(AchievementTest, DamagedFilesAreRefusedWholeWithTheAchievementsUntouched) {
    AchievementManager manager;
    Register(manager);
    // Gives the state a mark, 1/34, that a reset or a partly applied file would wipe out.
    manager.SetProgress("achievment_02", "kept");
    const std::string state = manager.GetStateString();

    const std::string good = TaggedFile(FreshBody());
    std::vector<std::pair<std::string, std::string>> cases;
    // Plain cuts also break the size in the header. From 25 on, a second case rebuilds the header
    // around the shortened body, so only the reading of the records can notice the loss.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        cases.emplace_back("cut to " + std::to_string(cut), good.substr(0, cut));
        // A header that agrees with the cut, so that only the records are short.
        if (cut >= 25)
            cases.emplace_back("records cut to " + std::to_string(cut), TaggedFile(good.substr(25, cut - 25)));
    }
    std::string tag = good;
    // Offset 4 is the first letter of the tag, right after the size.
    tag[4] = 'Q';
    cases.emplace_back("wrong tag", tag);
    std::string version = good;
    // The version follows the tag at offset 9; 124 is one above the version that is written.
    TestSupport::PatchLittleEndian(version, 9, 124);
    cases.emplace_back("wrong version", version);
    std::string sum = good;
    // Byte 30 lies five bytes into the body, within the first name, so the stored sums no longer
    // match.
    sum[30] ^= 1;
    cases.emplace_back("wrong checksum", sum);
    // Nine good records come before the bad one, under correct sums. A loader that applied records
    // while reading would have changed nine achievements before it failed.
    auto body = [](const std::string& lastRecord) {
        TestSupport::ByteWriter records;
        for (size_t i = 0; i + 1 < 10; ++i)
            records.Short(kGameAchievements[i].first).Bool(false).I32(0).I32(kGameAchievements[i].second).U32(0);
        return TaggedFile(records.data + lastRecord);
    };
    // One step follows where the count promises 4294967295, so the count must be checked against
    // what the file holds.
    cases.emplace_back("huge step count", body(TestSupport::ByteWriter().Short("z").Bool(false).I32(0).I32(-1)
                                                   .U32(0xFFFFFFFF).Short("s").data));
    cases.emplace_back("progress above required", body(TestSupport::ByteWriter().Short("z").Bool(true).I32(3).I32(2)
                                                           .U32(0).data));
    cases.emplace_back("negative progress", body(TestSupport::ByteWriter().Short("z").Bool(false).I32(-2).I32(5)
                                                     .U32(0).data));
    // Progress 1 does not fit a required count of -1, where a received achievement holds -1.
    cases.emplace_back("one-step progress", body(TestSupport::ByteWriter().Short("z").Bool(true).I32(1).I32(-1)
                                                     .U32(0).data));
    for (const auto& c : cases) {
        world.engine.Write("a.ffs", c.second);
        EXPECT_THROW(manager.LoadFromFile(world.Path("a.ffs")), Kestrix::FileError) << c.first;
        EXPECT_EQ(manager.GetStateString(), state) << c.first;
        // The state text carries no names, so this check shows that the last record's "z" was not
        // taken over.
        EXPECT_EQ(manager.GetAchievements()[9]->name, "achievment_10") << c.first;
    }
    // A missing file raises the same error as a damaged one; callers have to handle both.
    EXPECT_THROW(manager.LoadFromFile(world.Path("missing.ffs")), Kestrix::FileError);
}

}  // namespace

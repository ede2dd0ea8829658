// The hint state "_hint_system_state.ffs": its bytes laid out by hand, a save
// and a load through the atomic writer, quests the file or the graph no
// longer know, and damaged files refused whole with the flags untouched.

#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/tests/QuestTestWorld.h"
#include "tools/testsupport/ByteWriter.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace QuestEngine;
using QuestTests::MemoryFile;

namespace {

// Builds quest graphs from short quest lists and compares their saved state with bytes laid out by
// hand.
class HintStateFileTest : public ::testing::Test {
protected:
    // Each call overwrites the same quest file, so two graphs in one test stand for the same
    // chapter before and after its quests changed.
    std::unique_ptr<QuestGraph> Load(const std::string& quests) {
        world.engine.Write("data/hint_system/quest_jx.xml", "<c final_quest='a'><s>" + quests + "</s></c>");
        return std::make_unique<QuestGraph>(&world.variables, "data\\hint_system\\quest_jx.xml");
    }
    // The name must be in the graph, as the result of the lookup is used without a check.
    bool Done(const QuestGraph& graph, const char* name) { return graph.FindQuest(name)->IsDone(); }

    QuestTests::QuestWorld world;
};

// Two quests, a done and b not, base 0: 4 + 4 + (1 + 2 + 1) x 2 bytes.
const std::string kTwoQuests = TestSupport::ByteWriter()
                                   .I32(0).I32(2)
                                   .U8(2).Raw("a").U8(0).U8(1)
                                   .U8(2).Raw("b").U8(0).U8(0)
                                   .data;

TEST_F(HintStateFileTest, TheBodyIsTheBaseThenEachQuestByNameInByteOrder) {
    // The file names b before a, yet the expected bytes start with a: the order comes from the
    // names and not from the file.
    auto graph = Load("<b type='dialog'/><a type='dialog'/>");
    graph->FindQuest("a")->SetDone(true);
    EXPECT_EQ(QuestTests::WrittenBytes([&](Kestrix::FileBinary& file) { graph->WriteState(file); }), kTwoQuests);
    ASSERT_EQ(kTwoQuests.size(), 16u);
    ASSERT_TRUE(graph->SaveStateFile(world.Path("saves/jx/_hint_system_state.ffs")));
    // The saved file is the bare body, the same 16 bytes that went to the memory file.
    EXPECT_EQ(world.Read("saves/jx/_hint_system_state.ffs"), kTwoQuests);
}

TEST_F(HintStateFileTest, ARoundTripRestoresFlagsAndBaseAndSkipsWhatChanged) {
    auto saved = Load("<a type='dialog'/><b type='dialog'/><gone type='dialog'/>");
    saved->FindQuest("b")->SetDone(true);
    saved->FindQuest("gone")->SetDone(true);
    // A body with base 7 and no quests is used to set the base. The flags of "b" and "gone"
    // survive it, since quests the body does not name are left alone.
    MemoryFile base(TestSupport::ByteWriter().I32(7).I32(0).data);
    saved->ReadState(base.file);
    ASSERT_TRUE(saved->SaveStateFile(world.Path("state.ffs")));

    // The chapter since lost "gone" and gained "new"; "a" was done before the load.
    auto loaded = Load("<a type='dialog'/><b type='dialog'/><new type='dialog'/>");
    loaded->FindQuest("a")->SetDone(true);
    loaded->FindQuest("new")->SetDone(true);
    ASSERT_TRUE(loaded->LoadStateFile(world.Path("state.ffs")));
    EXPECT_EQ(loaded->GetProgressBase(), 7);
    // The file says "a" is not done, and loading clears the flag, so a load overwrites in both
    // directions. "gone" has no quest to go to and does not make the load fail.
    EXPECT_FALSE(Done(*loaded, "a"));
    EXPECT_TRUE(Done(*loaded, "b"));
    EXPECT_TRUE(Done(*loaded, "new"));  // not in the file: kept
}

TEST_F(HintStateFileTest, DamagedFilesAreRefusedWholeWithTheFlagsUntouched) {
    auto graph = Load("<a type='dialog'/><b type='dialog'/>");
    // The flags are the reverse of those in the test bytes, so applying even one entry would show.
    graph->FindQuest("b")->SetDone(true);
    std::vector<std::pair<std::string, std::string>> cases;
    // Every shorter prefix is tried. Cut to 15, only the last done byte is missing and the entry
    // for "a" is complete, so a loader that set flags while reading would already have changed it.
    for (size_t cut = 0; cut < kTwoQuests.size(); ++cut)
        cases.emplace_back("cut to " + std::to_string(cut), kTwoQuests.substr(0, cut));
    // These bodies carry base 5, so a base taken over before the refusal would show up as
    // something other than 0.
    cases.emplace_back("huge count", TestSupport::ByteWriter().I32(5).U32(0x7FFFFFFF).U8(2).Raw("a").U8(0).U8(1).data);
    cases.emplace_back("negative count", TestSupport::ByteWriter().I32(5).I32(-1).data);
    // The name claims 200 bytes where only three follow.
    cases.emplace_back("name longer than the file",
                       TestSupport::ByteWriter().I32(5).I32(1).U8(200).Raw("a").U8(0).U8(1).data);
    for (const auto& c : cases) {
        world.engine.Write("state.ffs", c.second);
        EXPECT_FALSE(graph->LoadStateFile(world.Path("state.ffs"))) << c.first;
        EXPECT_FALSE(Done(*graph, "a")) << c.first;
        EXPECT_TRUE(Done(*graph, "b")) << c.first;
        EXPECT_EQ(graph->GetProgressBase(), 0) << c.first;
    }
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Loading the hint system state failed"));
    // A missing file is reported by the return value, like a damaged one, and does not abort.
    EXPECT_FALSE(graph->LoadStateFile(world.Path("missing.ffs")));
}

}  // namespace

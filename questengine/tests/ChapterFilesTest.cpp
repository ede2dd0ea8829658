// A chapter's block in the profile file and its files in the chapter folder:
// bytes laid out by hand, round trips, and damaged files or names refused
// whole with the chapter as it was.

#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/PathUtils.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/minigames/HoAlternativeMinigame.h"
#include "questengine/minigames/HoAlternativeMinigameState.h"
#include "questengine/progress/EditionState.h"
#include "questengine/tests/QuestTestWorld.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace QuestEngine;
using QuestTests::MemoryFile;
using TestSupport::ByteWriter;

namespace {

// Every cut of a good file, then the named extra cases.
std::vector<std::pair<std::string, std::string>> Damaged(const std::string& good) {
    // Sizes run from 0, an empty file, to one byte short of the whole; the good file itself is not
    // among the cases.
    std::vector<std::pair<std::string, std::string>> cases;
    for (size_t size = 0; size < good.size(); ++size)
        cases.emplace_back("cut to " + std::to_string(size), good.substr(0, size));
    return cases;
}

class ChapterFilesTest : public ::testing::Test {
protected:
    ChapterFilesTest() {
        // Two quests, "a" and "b": the round trip marks only "b" as done and checks that "a" stays
        // open.
        QuestTests::WriteChapterQuests(world.engine, "<a type='dialog'/><b type='dialog'/>");
    }

    // Each call builds a separate chapter over the same "profile" folder, so a second one reads
    // the files that the first has written. Reset has to run before the chapter's parts are used.
    std::unique_ptr<EditionState> Chapter(const wchar_t* abbreviation = L"jx") {
        auto chapter = std::make_unique<EditionState>(abbreviation, world.Path("profile"), MakeQuestGraphHintSystem);
        chapter->Reset();
        return chapter;
    }
    // Besides returning the block's bytes, writing a chapter puts its inventory, hint state and
    // variables into the chapter folder; several tests call this for those files alone.
    std::string Block(EditionState& chapter) {
        return QuestTests::WrittenBytes([&](Kestrix::FileBinary& file) { chapter.Write(file); });
    }
    bool Exists(const std::string& name) const { return Kestrix::IsFile(world.Path(name)); }

    QuestTests::QuestWorld world;
};

// Location, the two reserved values, play time, completed, no scene
// records, two empty close-up names, an idle dialog.
const std::string kFreshBlock = ByteWriter()
                                    .I32(0).I32(0).F32(1.0f).I32(0).F32(0.0f).U8(0)
                                    .U32(0)
                                    .Short("").Short("")
                                    .U8(0).U8(0).Short("").I32(0)
                                    .data;

TEST_F(ChapterFilesTest, AFreshChapterWritesItsBlockAndItsThreeFiles) {
    auto chapter = Chapter();
    // The fields up to the completed flag take 21 bytes, the scene count 4, the two empty names 2
    // each and the idle dialog 8: 21 + 4 + 4 + 8 = 37.
    ASSERT_EQ(kFreshBlock.size(), 37u);
    EXPECT_EQ(Block(*chapter), kFreshBlock);
    // No items, the bar's value 0 and its flag set.
    EXPECT_EQ(world.Read("profile/jx/_inventory.ffs"), ByteWriter().U32(0).I32(0).U8(1).data);
    EXPECT_EQ(world.Read("profile/jx/_inventory.ffs").size(), 9u);
    EXPECT_TRUE(Exists("profile/jx/_hint_system_state.ffs"));
    EXPECT_TRUE(Exists("profile/jx/_variables.ffs"));

    auto read = Chapter();
    // Values unlike the fresh ones, so that the checks below prove the read overwrote them.
    read->location = {1, 2};
    read->completed = true;
    read->dialog->active = true;
    MemoryFile file(kFreshBlock);
    read->Read(file.file);
    EXPECT_EQ(read->location, GameFramework::LevelLocation());
    EXPECT_FLOAT_EQ(read->reserved1, 1.0f);
    EXPECT_EQ(read->reserved2, 0);
    EXPECT_FLOAT_EQ(read->playTime, 0.0f);
    EXPECT_FALSE(read->completed);
    EXPECT_TRUE(read->sceneInfos.empty());
    EXPECT_EQ(read->subscreens->current, "");
    EXPECT_EQ(read->subscreens->parent, "");
    EXPECT_FALSE(read->dialog->active || read->dialog->modal);
    EXPECT_EQ(read->dialog->name, "");
    EXPECT_EQ(read->dialog->position, 0);
}

TEST_F(ChapterFilesTest, ASceneRecordIsItsGroupsThenItsObjectsWithFoundFlags) {
    // Asking for a scene the chapter does not know yet adds an empty record and returns a
    // reference to it, which the test fills in place.
    auto chapter = Chapter();
    SceneInfo& info = chapter->GetSceneInfo("s");
    info.groupNames = {"g"};
    info.items = {{"o", true}};
    chapter->WriteSceneInfo(info);
    const std::string bytes = ByteWriter().U32(1).Short("g").U32(1).Short("o").U8(1).data;
    // Two counts of 4 bytes, two one-letter names of 3 bytes with their lengths, and one flag: 8 +
    // 6 + 1 = 15.
    ASSERT_EQ(bytes.size(), 15u);
    EXPECT_EQ(world.Read("profile/jx/s.sif"), bytes);

    // Reading replaces what the record held.
    SceneInfo read;
    read.sceneName = "s";
    read.groupNames = {"x", "y"};
    read.items = {{"z", false}};
    chapter->ReadSceneInfo(read);
    EXPECT_EQ(read.groupNames, std::vector<std::string>{"g"});
    ASSERT_EQ(read.items.size(), 1u);
    EXPECT_EQ(read.items[0].name, "o");
    EXPECT_TRUE(read.items[0].found);
}

TEST_F(ChapterFilesTest, AChapterReadsBackWhatItWrote) {
    auto saved = Chapter();
    saved->location = {0, 3};
    saved->reserved1 = 2.5f;
    saved->reserved2 = 7;
    saved->playTime = 12.25f;
    saved->completed = true;
    saved->GetSceneInfo("hall").groupNames = {"keys", "cups"};
    // The second request for "hall" finds the same record, so two scenes are expected later, in
    // the order of their first use.
    saved->GetSceneInfo("hall").items = {{"key", true}, {"cup", false}};
    saved->GetSceneInfo("attic").items = {{"lamp", true}};
    saved->subscreens->current = "hall_sub_desk";
    saved->subscreens->parent = "hall";
    *saved->dialog = {true, true, "butler", 4};
    saved->inventory->items = {{"rope", {"well", "tree"}, 2}, {"coin", {}, 1}};
    saved->inventory->barValue = -3;
    saved->inventory->barFlag = false;
    saved->variables->SetVar("door", "open");
    saved->hintSystem->GetQuestGraph().FindQuest("b")->SetDone(true);
    // The block holds only the names of the scenes. Their groups and objects live in one ".sif"
    // file each, which must be on disk before the other chapter reads the block.
    for (const auto& info : saved->sceneInfos) saved->WriteSceneInfo(*info);
    MemoryFile block(Block(*saved));

    auto read = Chapter();
    // Set before the read to show that loading variables adds to those already there and does not
    // clear them.
    read->variables->SetVar("kept", "1");
    // Reads the block and, through the names in it and the shared folder, the scene records,
    // inventory, variables and hint state as well.
    read->Read(block.file);
    EXPECT_EQ(read->location, (GameFramework::LevelLocation{0, 3}));
    EXPECT_FLOAT_EQ(read->reserved1, 2.5f);
    EXPECT_EQ(read->reserved2, 7);
    EXPECT_FLOAT_EQ(read->playTime, 12.25f);
    EXPECT_TRUE(read->completed);
    ASSERT_EQ(read->sceneInfos.size(), 2u);
    EXPECT_EQ(read->sceneInfos[0]->sceneName, "hall");
    EXPECT_EQ(read->sceneInfos[0]->groupNames, (std::vector<std::string>{"keys", "cups"}));
    ASSERT_EQ(read->sceneInfos[0]->items.size(), 2u);
    EXPECT_EQ(read->sceneInfos[0]->items[1].name, "cup");
    EXPECT_FALSE(read->sceneInfos[0]->items[1].found);
    EXPECT_EQ(read->sceneInfos[1]->sceneName, "attic");
    EXPECT_EQ(read->subscreens->current, "hall_sub_desk");
    EXPECT_EQ(read->subscreens->parent, "hall");
    EXPECT_TRUE(read->dialog->active && read->dialog->modal);
    EXPECT_EQ(read->dialog->name, "butler");
    EXPECT_EQ(read->dialog->position, 4);
    ASSERT_EQ(read->inventory->items.size(), 2u);
    EXPECT_EQ(read->inventory->items[0].itemName, "rope");
    EXPECT_EQ(read->inventory->items[0].unusedDropZones, (std::vector<std::string>{"well", "tree"}));
    EXPECT_EQ(read->inventory->items[0].count, 2);
    EXPECT_EQ(read->inventory->items[1].itemName, "coin");
    EXPECT_EQ(read->inventory->barValue, -3);
    EXPECT_FALSE(read->inventory->barFlag);
    EXPECT_EQ(read->variables->GetVar("door"), "open");
    EXPECT_EQ(read->variables->GetVar("kept"), "1");
    EXPECT_TRUE(read->hintSystem->GetQuestGraph().FindQuest("b")->IsDone());
    EXPECT_FALSE(read->hintSystem->GetQuestGraph().FindQuest("a")->IsDone());
}

TEST_F(ChapterFilesTest, ADamagedBlockIsRefusedWithTheChapterAsItWas) {
    auto saved = Chapter();
    // One named scene puts a name length at offset 25, right after the count, for the case of the
    // overlong name.
    saved->GetSceneInfo("hall");
    saved->dialog->name = "butler";
    const std::string good = Block(*saved);
    auto cases = Damaged(good);
    // The scene count is the seventh field.
    std::string huge = good;
    // The fields before the count take 21 bytes. The block has room for one short name, far from
    // the 2147483647 claimed here.
    TestSupport::PatchLittleEndian(huge, 21, 0x7FFFFFFF);
    cases.emplace_back("huge scene count", huge);
    std::string negative = good;
    // All bits set is -1 when the count is read as signed and 4294967295 when not; both have to be
    // refused.
    TestSupport::PatchLittleEndian(negative, 21, 0xFFFFFFFF);
    cases.emplace_back("negative scene count", negative);
    std::string longName = good;
    // The low byte of the length of "hall" turns from 4 into 240, while the whole block has only
    // 49 bytes.
    longName[25] = char(0xF0);
    cases.emplace_back("name longer than the file", longName);

    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A new chapter for each case, so that one failed read cannot hide the effects of another.
        auto read = Chapter();
        read->location = {1, 5};
        read->dialog->name = "kept";
        MemoryFile file(bytes);
        EXPECT_THROW(read->Read(file.file), Kestrix::FileError);
        EXPECT_EQ(read->location, (GameFramework::LevelLocation{1, 5}));
        // Some cuts fall in the dialog, after the location and the scene name have been read; even
        // then nothing may have reached the chapter, so the block must be read whole before it is
        // applied.
        EXPECT_TRUE(read->sceneInfos.empty());
        EXPECT_EQ(read->dialog->name, "kept");
    }
}

TEST_F(ChapterFilesTest, DamagedChapterFilesFallBackToAnEmptyRecordAndAFreshInventory) {
    auto chapter = Chapter();
    // Two groups and one found object in 18 bytes, giving 18 cuts that end inside counts, names
    // and before the flag.
    const std::string sif = ByteWriter().U32(2).Short("g").Short("h").U32(1).Short("o").U8(1).data;
    auto sifCases = Damaged(sif);
    // Only one group follows a count of 1073741824; the reader must stop at the end of the file
    // and not reserve room for the count.
    sifCases.emplace_back("huge group count", ByteWriter().U32(0x40000000).Short("g").U32(0).data);
    sifCases.emplace_back("huge object count", ByteWriter().U32(0).U32(0x7FFFFFFF).Short("o").U8(1).data);
    for (const auto& [name, bytes] : sifCases) {
        SCOPED_TRACE(name);
        world.engine.Write("profile/jx/s.sif", bytes);
        SceneInfo info;
        info.sceneName = "s";
        // Old contents show that a failed read empties the record and does not leave stale objects
        // behind. Unlike a damaged block, a damaged scene file raises nothing to the caller.
        info.groupNames = {"old"};
        info.items = {{"old", true}};
        chapter->ReadSceneInfo(info);
        EXPECT_TRUE(info.groupNames.empty());
        EXPECT_TRUE(info.items.empty());
    }

    // One item with its name, one drop zone and a count of 2, then the bar's value 5 and its flag:
    // 29 bytes.
    const std::string inventory = ByteWriter().U32(1).Short("rope").U32(1).Short("well").I32(2).I32(5).U8(0).data;
    auto inventoryCases = Damaged(inventory);
    inventoryCases.emplace_back("huge item count", ByteWriter().U32(0x7FFFFFFF).I32(0).U8(1).data);
    inventoryCases.emplace_back("huge drop-zone count",
                                ByteWriter().U32(1).Short("rope").U32(0x7FFFFFFF).I32(2).I32(5).U8(0).data);
    for (const auto& [name, bytes] : inventoryCases) {
        SCOPED_TRACE(name);
        world.engine.Write("profile/jx/_inventory.ffs", bytes);
        // All three values differ from a fresh inventory, whose flag is set, so each check below
        // can fail by itself.
        chapter->inventory->items = {{"old", {}, 1}};
        chapter->inventory->barValue = 9;
        chapter->inventory->barFlag = false;
        chapter->ReadInventory();
        EXPECT_TRUE(chapter->inventory->items.empty());
        EXPECT_EQ(chapter->inventory->barValue, 0);
        EXPECT_TRUE(chapter->inventory->barFlag);
    }
    // Each refusal must leave at least one error in the log: 18 + 2 scene cases and 29 + 2
    // inventory cases make 51.
    EXPECT_GE(world.engine.Count(Kestrix::MessageError), sifCases.size() + inventoryCases.size());

    // The good file for contrast.
    world.engine.Write("profile/jx/_inventory.ffs", inventory);
    chapter->ReadInventory();
    ASSERT_EQ(chapter->inventory->items.size(), 1u);
    EXPECT_EQ(chapter->inventory->barValue, 5);
}

TEST_F(ChapterFilesTest, SceneNamesThatAreNoPlainFileNamesNeverBecomeFiles) {
    // A real, readable record outside the chapter folder: a reader that followed "../outside"
    // would find it and load a group from it.
    world.engine.Write("profile/outside.sif", ByteWriter().U32(1).Short("g").U32(0).data);
    const char* const names[] = {"../outside", "..\\outside", "a/b", "..", "C:x", ""};
    ByteWriter block;
    // The six bad names and "hall" make a count of seven, so the block itself is well formed and
    // only the names are at fault.
    block.I32(0).I32(1).F32(1.0f).I32(0).F32(0.0f).U8(0).U32(static_cast<uint32_t>(std::size(names) + 1));
    for (const char* name : names) block.Short(name);
    block.Short("hall").Short("").Short("").U8(0).U8(0).Short("").I32(0);
    world.engine.Write("profile/jx/hall.sif", ByteWriter().U32(1).Short("g").U32(0).data);

    auto chapter = Chapter();
    MemoryFile file(block.data);
    // A bad name drops that one scene and not the block: "hall" after it, and the location before
    // it, still arrive.
    chapter->Read(file.file);
    ASSERT_EQ(chapter->sceneInfos.size(), 1u);
    EXPECT_EQ(chapter->sceneInfos[0]->sceneName, "hall");
    EXPECT_EQ(chapter->sceneInfos[0]->groupNames, std::vector<std::string>{"g"});
    EXPECT_EQ(chapter->location.levelIndex, 1);
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"Scene record '../outside' of chapter 'jx' is skipped"));

    // Nor when the level names them.
    SceneInfo& escaping = chapter->GetSceneInfo("../escaped");
    escaping.groupNames = {"g"};
    // The record may exist in memory under such a name; it is the writing that refuses it, with an
    // entry in the log.
    chapter->WriteSceneInfo(escaping);
    EXPECT_FALSE(Exists("profile/escaped.sif"));
    EXPECT_TRUE(world.engine.Logged(Kestrix::MessageError, L"its name is no plain file name"));
}

// Stands in for a game's state and notes each Save and Load in the test's journal. Save writes no
// file, so the tests put the files in place themselves. The journal is held by reference and must
// outlive the state.
class RecordingAlternativeState : public HoAlternativeMinigameState {
public:
    explicit RecordingAlternativeState(std::vector<std::string>& journal_) : journal(journal_) {}
    void Save(const std::wstring& path) override { journal.push_back("save " + Kestrix::ToNarrow(path)); }
    void Load(const std::wstring& path) override {
        journal.push_back("load " + Kestrix::ToNarrow(path));
        // Reports a refusal as the chapter expects it, by listing the path and not by raising an
        // error; here the text "damaged" is what makes a file bad.
        if (TestSupport::ReadFile(Kestrix::ToNativePath(path)) == "damaged") refusedFiles.push_back(path);
    }

    std::vector<std::string>& journal;
};

// A game with no real board behind it, its base class given only null pointers. The states it
// creates share its journal, so loads and resumes appear there in the order they happen.
class RecordingAlternative : public HoAlternativeMinigame {
public:
    explicit RecordingAlternative(std::vector<std::string>& journal_)
        : HoAlternativeMinigame(nullptr, nullptr, nullptr, nullptr, nullptr), journal(journal_) {}
    std::unique_ptr<HoAlternativeMinigameState> CreateState() const override {
        return std::make_unique<RecordingAlternativeState>(journal);
    }
    // The board's text is the state's stream.
    void SaveState(HoAlternativeMinigameState& state) const override {
        state.bytes.assign(board.begin(), board.end());
        // Marks the bytes as a state that can be resumed, which an empty board's bytes alone could
        // not tell.
        state.holdsState = true;
    }
    void LoadState(const HoAlternativeMinigameState& state) override {
        journal.push_back("resume " + std::string(state.bytes.begin(), state.bytes.end()));
    }

    std::vector<std::string>& journal;
    std::string board;
};

TEST_F(ChapterFilesTest, AKeptAlternativeGameServesOnlyItsSceneAndIsWrittenOnce) {
    std::vector<std::string> journal;
    RecordingAlternative game(journal);
    auto chapter = Chapter();
    game.board = "tiles of hall";
    // Keeps the state in memory only; the journal stays empty because nothing is saved until the
    // chapter is written.
    chapter->SaveHoAlternativeState(game, "hall");
    // The kept state belongs to "hall" and "attic" has no file, so the game is neither loaded nor
    // resumed.
    chapter->LoadHoAlternativeState("attic", game);
    EXPECT_TRUE(journal.empty());
    // The kept state is handed over directly: the journal shows a resume with the board's text and
    // no load before it.
    chapter->LoadHoAlternativeState("hall", game);
    EXPECT_EQ(journal, std::vector<std::string>{"resume tiles of hall"});

    journal.clear();
    // Called for its side effect: writing the chapter saves the kept state under its scene's name
    // and then lets go of it.
    Block(*chapter);
    const std::string path = Kestrix::ToNarrow(world.Path("profile")) + "\\jx\\ho_alternative_state_hall.hst";
    EXPECT_EQ(journal, std::vector<std::string>{"save " + path});
    EXPECT_EQ(chapter->pendingAlternative, nullptr);

    // Once written, a scene resumes from its own file only.
    journal.clear();
    // The recording Save left no file behind, so one is put where the chapter will look for it.
    world.engine.Write("profile/jx/ho_alternative_state_hall.hst", "board");
    chapter->LoadHoAlternativeState("attic", game);
    chapter->LoadHoAlternativeState("hall", game);
    // "attic" leaves no trace, as it has no file. The text after "resume" is empty because the
    // recording Load does not fill the bytes.
    EXPECT_EQ(journal, (std::vector<std::string>{"load " + path, "resume "}));

    // A file the state refuses is kept aside before a fresh board is saved.
    world.engine.Write("profile/jx/ho_alternative_state_hall.hst", "damaged");
    chapter->LoadHoAlternativeState("hall", game);
    EXPECT_FALSE(Exists("profile/jx/ho_alternative_state_hall.hst"));
    std::vector<std::wstring> aside;
    // The file goes to "corrupted" beside the profile's folder and keeps its "jx" subfolder; its
    // name carries the time, so the test lists the folder and does not spell the name out.
    Kestrix::ListFiles(world.Path("corrupted/profile/jx"), L"", false, aside);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(TestSupport::ReadFile(Kestrix::ToNativePath(aside[0])), "damaged");

    journal.clear();
    // A scene name that would lead out of the chapter folder is turned away at once, and no state
    // is kept for a later write.
    chapter->SaveHoAlternativeState(game, "../hall");
    EXPECT_EQ(chapter->pendingAlternative, nullptr);
}

}  // namespace

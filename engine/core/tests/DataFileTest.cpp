/*
 * Opens data files through OpenDataFile and OpenDataText and compares their bytes with known
 * contents. The fixture writes a pack and loose files to a temporary folder and builds a
 * FileManager over it, but each test decides whether to publish that manager as the global. With
 * it, paths are relative and packs are searched; with null, paths go straight to the disk. The
 * size limit passed to OpenDataFile picks a memory buffer or a stream, and contents must be the
 * same either way.
 */
#include "engine/core/DataFile.h"

#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "engine/core/tests/PackWriter.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using namespace Kestrix;

namespace {

// Reads from the current position, so it expects a file that has just been opened; the string is
// sized first because Read fills existing memory.
std::string ReadAll(FileBinary& file) {
    std::string bytes(file.GetSize(), '\0');
    file.Read(1, bytes.data(), file.GetSize());
    return bytes;
}

// An install folder with a pack and loose files, published as the file manager.
class DataFileTest : public ::testing::Test {
protected:
    // both.txt exists packed and loose with different text, so the bytes alone tell which one was
    // opened. The files must be on disk before the FileManager is built over them.
    DataFileTest() {
        program_.Write("game", "not a pack");
        root_.Write("data/pack0.pak", TestPacks::BuildPack({{"both.txt", "packed both"}, {"only.txt", "packed only"}}));
        root_.Write("data/both.txt", "loose both");
        root_.Write("data/loose.txt", "loose only");
        files_ = std::make_unique<FileManager>(FromUtf8(root_.Path()), true, FromUtf8(program_.File("game")));
    }

    // The log comes first so that it is there while the file manager is built, and files_ comes
    // last so that it is destroyed before the folders it refers to.
    TestFiles::CapturedLog log_;
    TestSupport::TempDir root_;
    TestSupport::TempDir program_;
    std::unique_ptr<FileManager> files_;
};

TEST_F(DataFileTest, ALooseFileWinsOverAPackedOne) {
    TestSupport::ScopedGlobal<FileManager> publish(files_.get());
    struct Case {
        const char* path;
        const char* bytes;
    };
    for (const Case& c : {Case{"data\\both.txt", "loose both"}, Case{"data\\only.txt", "packed only"},
                          Case{"data\\loose.txt", "loose only"}}) {
        // A limit of 0 forces a stream and 1 << 20, a megabyte, forces a buffer for these tiny
        // files, so the lookup order is checked on both routes.
        EXPECT_EQ(ReadAll(*OpenDataFile(c.path, 0)), c.bytes) << c.path;
        EXPECT_EQ(ReadAll(*OpenDataFile(c.path, 1 << 20)), c.bytes) << c.path;
        std::string line;
        ASSERT_TRUE(OpenDataText(c.path)->ReadLine(line)) << c.path;
        EXPECT_EQ(line, c.bytes);
    }
}

// Up to the threshold a file is held whole in memory; beyond it, streamed.
TEST_F(DataFileTest, TheThresholdChoosesBetweenBufferAndStream) {
    TestSupport::ScopedGlobal<FileManager> publish(files_.get());
    for (const char* path : {"data\\loose.txt", "data\\only.txt"}) {
        const uint32_t size = OpenDataFile(path, 0)->GetSize();
        ASSERT_GT(size, 0u);
        // The limit is inclusive: loose.txt has 10 bytes, so 10 still buffers it and 9 streams it.
        // Only a buffered file has data to point at.
        std::unique_ptr<FileBinary> whole = OpenDataFile(path, size);
        EXPECT_NE(whole->GetData(), nullptr) << path;
        std::unique_ptr<FileBinary> streamed = OpenDataFile(path, size - 1);
        EXPECT_EQ(streamed->GetData(), nullptr) << path;
        EXPECT_NE(streamed->GetEngineFile(), nullptr) << path;
        EXPECT_EQ(ReadAll(*whole), ReadAll(*streamed));
    }
}

TEST_F(DataFileTest, AMissingFileIsNamedInTheError) {
    const std::string full = root_.File("data/missing.txt");
    // The message shows the full disk path with forward slashes, although the request is relative
    // and uses a backslash.
    const std::wstring expected = L"Failed to open '" + FromUtf8(full) + L"' file";
    {
        TestSupport::ScopedGlobal<FileManager> publish(files_.get());
        // The unary plus turns each lambda into a plain function pointer; without it the three
        // would have different types and could not share one list.
        for (auto open : {+[] { OpenDataFile("data\\missing.txt", 0); },
                          +[] { OpenDataFile("data\\missing.txt", 1 << 20); },
                          +[] { OpenDataText("data\\missing.txt"); }}) {
            try {
                open();
                // Reaching this line means that nothing was thrown; without it the test would pass
                // silently.
                ADD_FAILURE() << "opened a missing file";
            } catch (const FileError& e) {
                EXPECT_EQ(e.GetMessage(), expected);
            }
        }
    }
    // Without a file manager the same text names the path as given.
    TestSupport::ScopedGlobal<FileManager> none(nullptr);
    try {
        OpenDataFile(full, 0);
        ADD_FAILURE() << "opened a missing file";
    } catch (const FileError& e) {
        EXPECT_EQ(e.GetMessage(), expected);
    }
}

// Tools run without a file manager: the path is a disk path and packs are not searched.
TEST_F(DataFileTest, WithoutAFileManagerThePathIsOpenedFromTheDisk) {
    TestSupport::ScopedGlobal<FileManager> none(nullptr);
    EXPECT_EQ(ReadAll(*OpenDataFile(root_.File("data/both.txt"), 0)), "loose both");
    EXPECT_EQ(ReadAll(*OpenDataFile(root_.File("data/loose.txt"), 1 << 20)), "loose only");
    // only.txt exists just inside the pack, so without a manager it cannot be found.
    EXPECT_THROW(OpenDataFile(root_.File("data/only.txt"), 0), FileError);
    std::string line;
    ASSERT_TRUE(OpenDataText(root_.File("data/both.txt"))->ReadLine(line));
    EXPECT_EQ(line, "loose both");
}

}  // namespace

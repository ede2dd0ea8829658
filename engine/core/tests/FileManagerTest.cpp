/*
 * Runs FileManager, the free listing functions and FolderChanges on real temporary folders. The
 * fixture supplies an install root, a separate program file and a captured log; tests compare
 * results through the manager or straight from the disk. Packs are written before the manager that
 * should serve them is made, while loose files may be added later and are still seen. The manager
 * finds disk files whatever their letter case, whereas checks through Platform name the exact
 * entry, so the two views can be set against each other.
 */
#include "engine/core/FileManager.h"

#include "engine/core/DiskPath.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/engine/FileTestLog.h"
#include "engine/core/tests/PackWriter.h"
#include "platform/system/System.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>

using namespace Kestrix;
using TestFiles::CapturedLog;
using TestSupport::TempDir;

namespace {

std::wstring W(const std::string& path) { return FromUtf8(path); }

// An install folder and a program file beside it (without a pack unless a
// test appends one).
class FileManagerTest : public ::testing::Test {
protected:
    // The program file has to exist but holds no pack, so by default packs are found only under
    // the root.
    FileManagerTest() { program_.Write("game", "not a pack"); }

    std::unique_ptr<FileManager> Make(bool usePacks = true) {
        return std::make_unique<FileManager>(W(root_.Path()), usePacks, W(program_.File("game")));
    }

    // Threshold 0 streams the file and a large one loads it, so callers can cover both ways. An
    // empty file gives an empty string through a read of zero bytes.
    static std::string ReadAll(const FileManager& files, const std::string& path, uint32_t threshold = 0) {
        std::unique_ptr<FileBinary> file = files.OpenRead(path, threshold);
        std::string bytes(file->GetSize(), '\0');
        file->Read(1, bytes.data(), file->GetSize());
        return bytes;
    }

    CapturedLog log_;
    TempDir root_;
    TempDir program_;
};

}  // namespace

TEST_F(FileManagerTest, FullPaths) {
    auto files = Make(false);
    const std::wstring root = W(root_.Path());
    EXPECT_EQ(root, files->GetRoot());
    struct Case {
        std::wstring path;
        std::wstring full;
    };
    // A drive with its colon, a double backslash or a leading slash marks a path that is kept as
    // it is. The others are joined to the root by one backslash without tidying: an empty path
    // gives the root plus a separator, and a lone "C" is an ordinary name.
    const Case cases[] = {
        {L"C:\\x", L"C:\\x"},
        {L"\\\\server\\x", L"\\\\server\\x"},
        {L"/abs/x", L"/abs/x"},
        {L"x", root + L"\\x"},
        {L"data\\a.xml", root + L"\\data\\a.xml"},
        {L"", root + L"\\"},
        {L"\\x", root + L"\\\\x"},
        {L"C", root + L"\\C"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.full, files->GetFullPath(c.path)) << ToNarrow(c.path);

    // A root given with a trailing separator, or relative, still yields full paths.
    FileManager trailing(W(root_.Path() + "/"), false);
    EXPECT_EQ(root, trailing.GetRoot());
    FileManager relative(L"some\\where", false);
    EXPECT_EQ(W(Platform::CurrentFolder()) + L"/some\\where", relative.GetRoot());
}

TEST_F(FileManagerTest, FindsDiskFilesIgnoringLetterCase) {
    root_.Write("data/scenes/a.xml", "<scene/>");
    auto files = Make();
    EXPECT_TRUE(files->Exists("Data\\Scenes\\A.XML"));
    EXPECT_EQ("<scene/>", ReadAll(*files, "Data\\Scenes\\A.XML"));
    EXPECT_EQ("<scene/>", ReadAll(*files, "data/scenes/a.xml"));
    std::unique_ptr<FileTextual> text = files->OpenTextRead("DATA\\scenes\\a.Xml");
    std::string line;
    ASSERT_TRUE(text->ReadLine(line));
    EXPECT_EQ("<scene/>", line);

    EXPECT_FALSE(files->Exists("data\\scenes\\b.xml"));
    try {
        files->OpenRead("data\\scenes\\b.xml", 0);
        FAIL() << "opened a missing file";
    } catch (const FileError& e) {
        // Named as the system shows it, not with the engine's separators.
        EXPECT_EQ(L"Failed to open '" + W(root_.Path()) + L"/data/scenes/b.xml' file", e.GetMessage());
    }
}

TEST_F(FileManagerTest, PacksServeTheirFolderAndLooseFilesWin) {
    // Names inside a pack are relative to the folder the pack lies in, so textures\t.png in
    // data/pack0.pak is reached as data\textures\t.png.
    root_.Write("data/pack0.pak",
                TestPacks::BuildPack({{"textures\\t.png", "packed"}, {"both.txt", "from data pack"}, {"empty", ""}}));
    root_.Write("data/more/x.pak", TestPacks::BuildPack({{"m.txt", "more"}}));
    root_.Write("top.pak", TestPacks::BuildPack({{"readme.txt", "top"}}));
    root_.Write("data/old.pak.bak", TestPacks::BuildPack({{"bak.txt", "bak"}}));
    // Cut to 30 bytes, this pack is rejected with a log entry and the manager is still made. As
    // old.pak.bak is passed over too, three of the five files count.
    root_.Write("data/broken.pak", TestPacks::BuildPack({{"broken.txt", "b"}}).substr(0, 30));
    auto files = Make();
    EXPECT_EQ(3u, files->GetPackCount()) << ToNarrow(log_.Text());
    EXPECT_TRUE(log_.Contains(L"\nIncorrect pack file format!"));

    struct Case {
        std::string path;
        std::string content;  // empty: not found
    };
    const Case cases[] = {
        {"data\\textures\\t.png", "packed"},
        {"data/textures/t.png", "packed"},
        {"data\\both.txt", "from data pack"},
        {"data\\more\\m.txt", "more"},
        {"readme.txt", "top"},
        {"data\\Textures\\t.png", ""},  // pack names are exact
        {"textures\\t.png", ""},
        {"data\\bak.txt", ""},
        {"data\\broken.txt", ""},
    };
    for (const Case& c : cases) {
        // Empty content means not found in this table, which is why the entry that really is empty
        // is checked separately below.
        EXPECT_EQ(!c.content.empty(), files->Exists(c.path)) << c.path;
        if (c.content.empty()) {
            EXPECT_THROW(files->OpenRead(c.path, 0), FileError) << c.path;
        } else {
            EXPECT_EQ(c.content, ReadAll(*files, c.path, 0)) << c.path;
            EXPECT_EQ(c.content, ReadAll(*files, c.path, 1 << 20)) << c.path;
        }
    }
    EXPECT_TRUE(files->Exists("data\\empty"));
    EXPECT_EQ("", ReadAll(*files, "data\\empty"));

    // A loose file hides the packed one until it is deleted.
    root_.Write("data/textures/t.png", "loose");
    EXPECT_EQ("loose", ReadAll(*files, "data\\textures\\t.png"));
    // Only the loose file goes; the packed one under the same name stays and shows again.
    files->Delete(L"data\\textures\\t.png");
    EXPECT_EQ("packed", ReadAll(*files, "data\\textures\\t.png"));

    auto diskOnly = Make(false);
    EXPECT_EQ(0u, diskOnly->GetPackCount());
    EXPECT_FALSE(diskOnly->Exists("data\\both.txt"));
    EXPECT_TRUE(diskOnly->Exists("data\\pack0.pak"));
}

TEST_F(FileManagerTest, PackAppendedToTheProgramComesFirst) {
    const std::string appended = TestPacks::BuildPack({{"both.txt", "from program"}, {"fonts\\serif\\f.fnt", "f"}});
    // The pack sits behind 1000 bytes of program, so its start has to be worked out from the end
    // of the file.
    program_.Write("game", TestPacks::AppendPack(std::string(1000, 'P'), appended));
    root_.Write("data/pack0.pak",
                TestPacks::BuildPack({{"both.txt", "from data pack"}, {"fonts\\arial\\f.fnt", "f"}}));
    root_.Write("data/fonts/Arial/font.fnt", "disk");
    root_.Write("data/fonts/Mono/font.fnt", "disk");
    auto files = Make();
    // One is the program's pack, the other pack0.pak. The program's has index 0 and serves the
    // data folder although the program lies outside the root, so its both.txt hides the other one.
    ASSERT_EQ(2u, files->GetPackCount());
    EXPECT_EQ("data\\", files->GetPackPrefix(0));
    EXPECT_EQ("from program", ReadAll(*files, "data\\both.txt"));

    std::vector<std::string> fonts;
    // Gathers folders from packs and disk into one list. Arial is in pack0.pak and on disk, yet
    // appears once because names are put in lower case; Mono comes from the disk and serif from
    // the program's pack.
    files->ListFontFolders(fonts);
    EXPECT_EQ((std::vector<std::string>{"data\\fonts\\arial", "data\\fonts\\mono", "data\\fonts\\serif"}), fonts);

    // Trailers that do not describe a pack inside the program are ignored.
    const std::string tooLong = std::string(10, 'P') + "\xFF\xFF\x00\x00" "APC";
    for (const std::string& program : {tooLong, std::string("APC"), TestPacks::AppendPack("P", "short")}) {
        program_.Write("game", program);
        auto other = Make();
        EXPECT_EQ(1u, other->GetPackCount());
        EXPECT_EQ("from data pack", ReadAll(*other, "data\\both.txt"));
    }
}

TEST_F(FileManagerTest, PackSearchVisitsAFolderLinkedBackToItsParentOnce) {
    root_.Write("data/extra.pak", TestPacks::BuildPack({{"a.txt", "packed"}}));
    // Without the link the test would prove nothing, hence the assert. Following data/loop again
    // and again would list extra.pak under ever longer paths.
    ASSERT_EQ(0, ::symlink(root_.File("data").c_str(), root_.File("data/loop").c_str()));

    std::vector<std::wstring> listed;
    ListFiles(W(root_.Path()), L".pak", true, listed);
    EXPECT_EQ(1u, listed.size());
    auto files = Make();
    EXPECT_EQ("packed", ReadAll(*files, "data\\a.txt"));
}

TEST_F(FileManagerTest, BinaryAndTextFilesOnTheDisk) {
    // Save exists with a capital, so opening save\new\deep must reuse it and make only the two
    // folders below.
    root_.Write("Save/existing.txt", "");
    auto files = Make(false);
    {
        std::unique_ptr<FileBinary> file = files->OpenBinary(L"save\\new\\deep\\a.bin", true, 0);
        file->Write(3, "abc", 1);
    }
    EXPECT_EQ("abc", root_.Read("Save/new/deep/a.bin")) << "existing folders are found ignoring case";
    // A full path is taken as it is, not joined to the root; three bytes are within the threshold
    // of 16, so the data is in memory.
    std::unique_ptr<FileBinary> back = files->OpenBinary(W(root_.File("Save/new/deep/a.bin")), false, 16);
    EXPECT_EQ(3u, back->GetSize());
    EXPECT_NE(nullptr, back->GetData());

    for (TextEncoding encoding : {EncodingAnsi, EncodingUtf8, EncodingUtf16LittleEndian, EncodingUtf16BigEndian}) {
        {
            std::unique_ptr<FileTextual> text = files->OpenText(L"save\\t.txt", TextWrite, encoding);
            text->WriteWideString(L"caf\u00e9");
            text->WriteNewLine();
            text->WriteString("x");
        }
        // Opened as EncodingAnsi each time, yet the file must report the encoding it was written
        // in, so the argument gives way to what the file itself shows.
        std::unique_ptr<FileTextual> text = files->OpenText(L"save\\t.txt", TextRead, EncodingAnsi);
        EXPECT_EQ(encoding, text->GetEncoding());
        std::wstring all;
        text->ReadAllWide(all);
        EXPECT_EQ(L"caf\u00e9\r\nx", all) << encoding;
    }
}

TEST_F(FileManagerTest, ListingCopyingAndDeleting) {
    root_.Write("src/Readme.TXT", "r");
    root_.Write("src/Sub/Inner.Dat", "i");
    root_.Write("src/.hidden", "h");
    root_.Write("src/notes.txt.old", "n");
    auto files = Make(false);
    const std::wstring src = files->GetFullPath(L"src");

    std::vector<std::wstring> listed;
    // The filter matches inside the name and ignores case, so notes.txt.old is listed for .TXT.
    // Results come back in lower case, and .hidden is left out even for *.* below.
    ListFiles(src, L".TXT", true, listed);
    EXPECT_EQ((std::vector<std::wstring>{src + L"\\notes.txt.old", src + L"\\readme.txt"}), listed);
    listed.clear();
    ListFiles(src + L"\\", L"*.*", true, listed);
    EXPECT_EQ((std::vector<std::wstring>{src + L"\\notes.txt.old", src + L"\\readme.txt", src + L"\\sub\\inner.dat"}),
              listed);
    listed.clear();
    ListFolders(src, listed);
    EXPECT_EQ(std::vector<std::wstring>{src + L"\\sub"}, listed);
    EXPECT_TRUE(IsFolder(src + L"\\SUB"));
    EXPECT_FALSE(IsFolder(src + L"\\readme.txt"));

    // The copies take lower-case names like those of the listing, and hidden files stay behind;
    // the exact-case checks below rely on that.
    files->CopyFolder(L"src", L"copy");
    EXPECT_EQ("r", root_.Read("copy/readme.txt"));
    EXPECT_EQ("i", root_.Read("copy/sub/inner.dat"));
    EXPECT_FALSE(Platform::FileExists(root_.File("copy/.hidden")));
    EXPECT_FALSE(Platform::FileExists(root_.File("copy/Readme.TXT")));

    try {
        files->CreateFolder(L"copy");
        FAIL() << "created an existing folder";
    } catch (const Error& e) {
        EXPECT_EQ(L"Error creating folder 'copy'!", e.GetMessage());
    }
    // Unlike OpenBinary for writing, CreateFolder does not make missing parents.
    EXPECT_THROW(files->CreateFolder(L"no\\parent"), Error);
    files->CreateFolder(L"fresh");
    EXPECT_TRUE(Platform::FolderExists(root_.File("fresh")));
    try {
        files->CopyFile(L"missing.txt", L"copy\\m.txt");
        FAIL() << "copied a missing file";
    } catch (const Error& e) {
        EXPECT_EQ(L"Error copying file 'missing.txt' to 'copy/m.txt'!", e.GetMessage());
    }

    // Deleting a tree removes what is in it but never follows a link out of it.
    root_.Write("outside/keep.txt", "k");
    ASSERT_EQ(0, ::symlink(root_.File("outside").c_str(), root_.File("copy/link").c_str()));
    files->Delete(L"COPY");
    EXPECT_FALSE(Platform::FolderExists(root_.File("copy")));
    EXPECT_EQ("k", root_.Read("outside/keep.txt"));
    files->Delete(L"src\\readme.txt");
    EXPECT_FALSE(Platform::FileExists(root_.File("src/Readme.TXT")));
    // An empty path resolves to the root itself, so Delete must leave it alone; a path that is not
    // there is passed over without an error.
    files->Delete(L"");
    files->Delete(L"not\\there");
    EXPECT_TRUE(Platform::FolderExists(root_.Path()));
}

// A file and a folder move to new places, with the folders on the way made;
// nothing moves over what is already there, and a missing source is an error.
TEST_F(FileManagerTest, MovesFilesAndFoldersNeverOverOthers) {
    auto files = Make(false);
    root_.Write("a/file.txt", "f");
    root_.Write("a/tree/inner.txt", "i");
    root_.Write("taken/file.txt", "t");
    // The source is found despite its other letter case, and aside\deep is made on the way.
    files->Move(L"a\\File.TXT", L"aside\\deep\\file.txt");
    files->Move(L"a\\tree", L"aside\\tree");
    EXPECT_EQ("f", root_.Read("aside/deep/file.txt"));
    EXPECT_EQ("i", root_.Read("aside/tree/inner.txt"));
    EXPECT_FALSE(IsFile(FromUtf8(root_.File("a/file.txt"))));
    EXPECT_TRUE(IsFile(FromUtf8(root_.File("aside/deep/file.txt"))));
    EXPECT_FALSE(IsFolder(FromUtf8(root_.File("a/tree"))));

    root_.Write("b.txt", "b");
    try {
        // FILE.txt is a free name on a disk that tells case apart, but it matches the existing
        // file.txt when case is ignored, so the move is refused and both files keep their content.
        files->Move(L"b.txt", L"taken\\FILE.txt");
        FAIL() << "moved over a file";
    } catch (const Error& e) {
        EXPECT_EQ(L"Error moving 'b.txt' to 'taken/FILE.txt'!", e.GetMessage());
    }
    EXPECT_EQ("t", root_.Read("taken/file.txt"));
    EXPECT_EQ("b", root_.Read("b.txt"));
    EXPECT_THROW(files->Move(L"missing.txt", L"elsewhere.txt"), Error);
}

// Hidden entries are never listed, so deleting a folder leaves them and the
// folders that hold them; everything the listing shows goes.
TEST_F(FileManagerTest, DeleteKeepsWhatTheListingCannotSee) {
    // One entry for each outcome: shots mixes visible and hidden files and stays with .thumbs
    // alone, .cache is hidden as a whole, and plain holds only a visible file and goes completely.
    root_.Write("profile/save.dat", "s");
    root_.Write("profile/.sync", "h");
    root_.Write("profile/shots/a.png", "a");
    root_.Write("profile/shots/.thumbs", "t");
    root_.Write("profile/.cache/c.bin", "c");
    root_.Write("profile/plain/p.txt", "p");
    auto files = Make(false);
    files->Delete(L"profile");
    EXPECT_EQ("h", root_.Read("profile/.sync"));
    EXPECT_EQ("t", root_.Read("profile/shots/.thumbs"));
    EXPECT_EQ("c", root_.Read("profile/.cache/c.bin"));
    EXPECT_FALSE(Platform::FileExists(root_.File("profile/save.dat")));
    EXPECT_FALSE(Platform::FileExists(root_.File("profile/shots/a.png")));
    EXPECT_FALSE(Platform::FolderExists(root_.File("profile/plain")));

    // A hidden file named itself is seen by whoever names it.
    files->Delete(L"profile\\.sync");
    EXPECT_FALSE(Platform::FileExists(root_.File("profile/.sync")));
}

TEST_F(FileManagerTest, FolderChangesSeeEntriesComeAndGo) {
    namespace fs = std::filesystem;
    const fs::path folder = root_.File("Watched");
    fs::create_directory(folder);
    // Watched under other letter case, as data names folders.
    FolderChanges changes(W(root_.Path()) + L"\\watched");
    // The first call says yes with nothing earlier to compare against; asking again without a
    // change says no.
    EXPECT_TRUE(changes.MayHaveChanged());
    EXPECT_FALSE(changes.MayHaveChanged());

    // Each change is told once, also one made within the same tick of the
    // file system's clock as the last.
    root_.Write("Watched/file.txt", "x");
    EXPECT_TRUE(changes.MayHaveChanged());
    EXPECT_FALSE(changes.MayHaveChanged());
    root_.Write("Watched/other.txt", "y");
    EXPECT_TRUE(changes.MayHaveChanged());
    fs::remove(folder / "file.txt");
    EXPECT_TRUE(changes.MayHaveChanged());
    // A rename leaves the number of entries as it was, so counting them would not be enough.
    fs::rename(folder / "other.txt", folder / "moved.txt");
    EXPECT_TRUE(changes.MayHaveChanged());
    EXPECT_FALSE(changes.MayHaveChanged());

    fs::remove(folder / "moved.txt");
    fs::remove(folder);
    // A missing folder reports no change, even though an entry and the folder itself have just
    // gone; its return does, empty as it is.
    EXPECT_FALSE(changes.MayHaveChanged());
    EXPECT_FALSE(changes.MayHaveChanged());
    fs::create_directory(folder);
    EXPECT_TRUE(changes.MayHaveChanged());
    root_.Write("Watched/file.txt", "x");
    EXPECT_TRUE(changes.MayHaveChanged());
}

/*
 * Checks how TextureInfoBox turns a texture name into a file path and an alpha path, either from
 * the binary table data/textures.tsf or, for a name with no entry there, by probing for files on
 * disk. Table() builds the table's bytes and can spoil single header fields; each test that needs
 * a table writes it into a DataFolder before constructing the box. A null result from Find means
 * that the table has no such entry, not that no path was found, because probing fills the out
 * strings too.
 */
#include "engine/graphics/TextureInfoBox.h"

#include "engine/graphics/images/TextureFormat.h"
#include "tools/testsupport/engine/TextureTestFiles.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace TextureTests;

namespace {

struct Entry {
    std::string name, suffix, alpha;
    uint32_t width, height, bits, format;
    bool flag;
};

// The defaults give a table the box accepts. The two skews are added to the true length and count,
// so a damaged case can differ from a good table in one field alone.
std::string Table(const std::vector<Entry>& entries, uint32_t version = 100, int lengthSkew = 0,
                  const char* tag = "KXTSF", int countSkew = 0) {
    Bytes body;
    for (const Entry& e : entries)
        body.Short(e.name).Short(e.suffix).Short(e.alpha).U32(e.width).U32(e.height).U32(e.bits).U32(e.format)
            .U8(e.flag ? 1 : 0);
    Bytes file;
    // The length word counts the whole file, itself included: 4 bytes of length, 5 of tag, 4 of
    // version and 4 of count make the 17.
    file.U32(uint32_t(17 + body.data.size() + lengthSkew)).Raw(std::string(tag, 5)).U32(version)
        .U32(uint32_t(int(entries.size()) + countSkew)).Raw(body.data);
    return file.data;
}

const std::vector<Entry> kEntries = {
    {"data\\a", ".dds", "", 256, 128, 32, FormatDXT5, true},
    {"data\\b", ".jpg", "_alpha.tga", 64, 64, 24, FormatRGB, false},
    {"data\\c", ".png", "", 16, 16, 32, FormatRGBA, false},
};

}  // namespace

TEST(TextureInfoBoxTest, TableEntriesAreFoundByName) {
    DataFolder folder;
    folder.Write("data/textures.tsf", Table(kEntries));
    folder.Write("data/c_alpha.tga", "x");  // a table entry never probes for alpha
    TextureInfoBox box;
    ASSERT_EQ(box.GetEntryCount(), 3u);

    std::string file, alpha;
    const TextureInfoEntry* a = box.Find("data\\a", &file, &alpha);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(file, "data\\a.dds");
    EXPECT_EQ(alpha, "");
    EXPECT_EQ(a->GetWidth(), 256u);
    EXPECT_EQ(a->GetHeight(), 128u);
    EXPECT_EQ(a->GetBitsPerPixel(), 32u);
    EXPECT_EQ(a->GetFormat(), uint32_t(FormatDXT5));
    EXPECT_TRUE(a->GetFlag());

    ASSERT_NE(box.Find("data\\b", &file, &alpha), nullptr);
    EXPECT_EQ(file, "data\\b.jpg");
    // The table stores only a suffix, which is joined to the name. No such file was written here,
    // so a table entry's paths are given without looking on disk.
    EXPECT_EQ(alpha, "data\\b_alpha.tga");
    ASSERT_NE(box.Find("data\\c", &file, &alpha), nullptr);
    EXPECT_EQ(alpha, "");
    EXPECT_EQ(box.Find("data\\B", nullptr, nullptr), nullptr);  // names are case-sensitive
}

TEST(TextureInfoBoxTest, NamesOutsideTheTableAreProbed) {
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* file;
        const char* alpha;
    } cases[] = {
        {"jpg with a tga alpha", {"a.jpg", "a_alpha.tga"}, "data\\a.jpg", "data\\a_alpha.tga"},
        {"png never takes an alpha", {"a.png", "a_alpha.tga"}, "data\\a.png", ""},
        {"dds wins over jpg", {"a.dds", "a.jpg"}, "data\\a.dds", ""},
        {"bmp takes a jpg alpha before a bmp one", {"a.bmp", "a_alpha.bmp", "a_alpha.jpg"}, "data\\a.bmp", "data\\a_alpha.jpg"},
        {"tga before png", {"a.png", "a.tga"}, "data\\a.tga", ""},
        {"nothing there", {"a_alpha.tga"}, "data\\a.bmp", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder folder;
        for (const std::string& name : c.files) folder.Write("data/" + name, "x");
        TextureInfoBox box;  // no table: logged, then every name is probed
        // Starts filled so that the cases without an alpha prove that Find clears the string.
        std::string file, alpha = "stale";
        EXPECT_EQ(box.Find("data\\a", &file, &alpha), nullptr);
        // When no candidate exists the path is still filled, with the .bmp name.
        EXPECT_EQ(file, c.file);
        EXPECT_EQ(alpha, c.alpha);
    }
}

TEST(TextureInfoBoxTest, DamagedTablesAreDroppedWhole) {
    std::string truncatedEntry = Table(kEntries);
    // Five bytes are exactly the last entry's format (4) and flag (1).
    truncatedEntry.resize(truncatedEntry.size() - 5);
    // The length is stored low byte first and the file is under 256 bytes, so one byte corrects
    // it. Without this the length check would reject the file before the short entry was reached.
    truncatedEntry[0] = char(truncatedEntry.size());
    std::string unterminated = Table({{"data\\a", ".dds", "", 1, 1, 32, 3, false}});
    // The header takes bytes 0 to 16, the length byte is at 17 and the six characters of data\a
    // fill 18 to 23, which puts the terminator at 24.
    unterminated[17 + 7] = 'x';  // the name's terminator
    std::string hugeLength = Table(kEntries);
    // 200 is more than all the bytes that follow it.
    hugeLength[17] = char(200);  // the first name's length byte
    struct Case {
        const char* what;
        std::string bytes;
        const wchar_t* message;
    } cases[] = {
        {"length one byte short", Table(kEntries, 100, -1), L"Incorrect 'data/textures.tsf' file format"},
        {"length one byte long", Table(kEntries, 100, 1), L"Incorrect 'data/textures.tsf' file format"},
        {"wrong tag", Table(kEntries, 100, 0, "KXSRF"), L"Incorrect 'data/textures.tsf' file format"},
        {"wrong version", Table(kEntries, 101), L"Incorrect 'data/textures.tsf' format version, current is 100"},
        {"count larger than the entries", Table(kEntries, 100, 0, "KXTSF", 1), L"file format"},
        {"huge count", Table(kEntries, 100, 0, "KXTSF", 100000), L"file format"},
        {"entry cut short", truncatedEntry, L"file format"},
        {"string without its terminator", unterminated, L"file format"},
        {"string length past the block", hugeLength, L"file format"},
        {"header cut short", std::string("\x09\0\0\0KXTSF", 9), L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DataFolder folder;
        folder.Write("data/textures.tsf", c.bytes);
        // The good entries name data\a.dds, so getting the .png below shows that no entry of a
        // rejected table survives, even one that was read before the damage.
        folder.Write("data/a.png", "x");
        TextureInfoBox box;
        EXPECT_EQ(box.GetEntryCount(), 0u);
        EXPECT_TRUE(folder.Logged(MessageError, c.message));
        std::string file;
        EXPECT_EQ(box.Find("data\\a", &file, nullptr), nullptr);
        EXPECT_EQ(file, "data\\a.png");
    }
}

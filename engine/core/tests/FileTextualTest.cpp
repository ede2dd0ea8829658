/*
 * Checks how FileTextual turns bytes into lines and text into bytes, over memory blocks for
 * reading and temporary files for writing. The line tests pass byte strings to WideLines, which
 * collects lines until ReadWideLine returns false and hands back the encoding found. The writing
 * tests hand a callback to Written, which returns the finished file's bytes. The last test joins
 * both halves: lines written in each Unicode encoding must come back unchanged.
 */
#include "engine/core/FileTextual.h"

#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Kestrix;
using TestSupport::TempDir;

namespace {

// Reads every line of `bytes` as wide text, the way the file gives them.
std::vector<std::wstring> WideLines(const std::string& bytes, TextEncoding* found = nullptr) {
    // The block is a pointer into `bytes`, which outlives both `file` and `text` here.
    auto file = std::make_unique<FileBinary>("text", 0, static_cast<uint32_t>(bytes.size()),
                                             reinterpret_cast<const uint8_t*>(bytes.data()));
    // EncodingAnsi is only the starting choice: the cases below expect a mark at the start of the
    // bytes to override it.
    FileTextual text(std::move(file), TextRead, EncodingAnsi);
    if (found) *found = text.GetEncoding();
    std::vector<std::wstring> lines;
    std::wstring line;
    while (text.ReadWideLine(line)) {
        lines.push_back(line);
        // Emptied so nothing can carry over into the next line; the narrow ReadLine adds to the
        // string it is given, as "kept " shows below.
        line.clear();
    }
    return lines;
}

// Takes a plain function pointer, so only lambdas without captures can be passed. The inner block
// destroys `text` before the file is read back; reading earlier could miss text still held in its
// buffer.
std::string Written(TextEncoding encoding, void (*write)(FileTextual&)) {
    TempDir dir;
    {
        auto file = std::make_unique<FileBinary>(FromUtf8(dir.File("t.txt")), true, 0);
        FileTextual text(std::move(file), TextWrite, encoding);
        write(text);
    }
    return dir.Read("t.txt");
}

// The explicit count keeps zero bytes. Built from the pointer alone, the UTF-16 "A" case would
// stop after FF FE 41.
std::string B(const char* bytes, size_t count) { return std::string(bytes, count); }

}  // namespace

// A line end separates lines, so whatever follows the last one is a line too, even when empty:
// "a\r\n" gives "a" and "". A file of no bytes gives no lines, yet a lone UTF-8 mark gives one
// empty line.
TEST(FileTextualRead, LineRulesAndMarks) {
    struct Case {
        const char* name;
        std::string bytes;
        TextEncoding encoding;
        std::vector<std::wstring> lines;
    };
    // Bad UTF-8 costs one U+FFFD per faulty unit: 80 and F8 give one each, the over-long F0 80 80
    // 80 gives one for all four bytes. A lone UTF-16 half is kept as it is. Literals such as
    // "\xBF" "a" are split because a hex escape would otherwise take the "a" as another digit.
    const Case cases[] = {
        {"CR LF ends a line", "a\r\n", EncodingAnsi, {L"a", L""}},
        {"LF alone", "a\nb", EncodingAnsi, {L"a", L"b"}},
        {"CR alone", "a\rb", EncodingAnsi, {L"a", L"b"}},
        {"LF CR is two ends", "a\n\rb", EncodingAnsi, {L"a", L"", L"b"}},
        {"two LF", "\n\n", EncodingAnsi, {L"", L"", L""}},
        {"empty file", "", EncodingAnsi, {}},
        {"one byte", "x", EncodingAnsi, {L"x"}},
        {"code page 1252", "caf\xE9 \x80", EncodingAnsi, {L"caf\u00e9 \u20ac"}},
        {"UTF-8 mark only", "\xEF\xBB\xBF", EncodingUtf8, {L""}},
        {"UTF-8 text", "\xEF\xBB\xBF" "a\xC3\xA9\xE2\x82\xAC\r\nb", EncodingUtf8, {L"a\u00e9\u20ac", L"b"}},
        {"UTF-8 outside the basic plane", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", EncodingUtf8, {L"\U0001F600!"}},
        {"UTF-8 bad leads", "\xEF\xBB\xBF\x80\xF8x", EncodingUtf8, {L"\uFFFD\uFFFDx"}},
        {"UTF-8 over-long four bytes", "\xEF\xBB\xBF\xF0\x80\x80\x80x", EncodingUtf8, {L"\uFFFDx"}},
        {"UTF-16 LE", B("\xFF\xFE\x41\x00\x0D\x00\x0A\x00", 8), EncodingUtf16LittleEndian, {L"A", L""}},
        {"UTF-16 BE", B("\xFE\xFF\x00\x41\x00\x0A\x00\xE9", 8), EncodingUtf16BigEndian, {L"A", L"\u00e9"}},
        {"UTF-16 pair", B("\xFF\xFE\x3D\xD8\x00\xDE\x41\x00", 8), EncodingUtf16LittleEndian, {L"\U0001F600A"}},
        {"UTF-16 lone high half", B("\xFF\xFE\x3D\xD8\x41\x00", 6), EncodingUtf16LittleEndian, {L"\xD83D" L"A"}},
        {"mark with a wrong third byte is text", "\xEF\xBB" "A", EncodingAnsi, {L"\u00ef\u00bbA"}},
    };
    for (const Case& c : cases) {
        TextEncoding found = EncodingAnsi;
        // This call fills `found`, so it has to come before the check of the encoding.
        EXPECT_EQ(c.lines, WideLines(c.bytes, &found)) << c.name;
        EXPECT_EQ(c.encoding, found) << c.name;
    }
}

TEST(FileTextualRead, LongLinesCrossTheBuffer) {
    // The three-byte mark puts each two-byte character at an odd offset, so a refill at an even
    // offset within the line cuts one in half.
    std::string bytes = "\xEF\xBB\xBF";
    std::wstring line;
    for (int i = 0; i < 1500; ++i) {
        bytes += "\xC3\xA9";  // two bytes each, so some fall across a refill
        line += L'\u00e9';
    }
    bytes += "\nend";
    EXPECT_EQ((std::vector<std::wstring>{line, L"end"}), WideLines(bytes));
}

TEST(FileTextualRead, NarrowLinesAndReadAll) {
    const std::string bytes = "\xEF\xBB\xBF" "a\xD0\x96\xC3\xA9\nb\n";
    auto file = std::make_unique<FileBinary>("text", 0, static_cast<uint32_t>(bytes.size()),
                                             reinterpret_cast<const uint8_t*>(bytes.data()));
    FileTextual text(std::move(file), TextRead, EncodingAnsi);
    // ReadLine must add to this text, while ReadAllWide further down must replace "old".
    std::string line = "kept ";
    ASSERT_TRUE(text.ReadLine(line));
    EXPECT_EQ("kept a?\xE9", line) << "a character outside code page 1252 reads as '?'";
    std::string rest;
    text.ReadAll(rest);
    // ReadAll goes on from where ReadLine stopped and turns the single LF into CR LF.
    EXPECT_EQ("b\r\n", rest);

    const std::string plain = "a\nb\n";
    auto plainFile = std::make_unique<FileBinary>("text", 0, static_cast<uint32_t>(plain.size()),
                                                  reinterpret_cast<const uint8_t*>(plain.data()));
    FileTextual plainText(std::move(plainFile), TextRead, EncodingUtf8);
    std::wstring all = L"old";
    plainText.ReadAllWide(all);
    EXPECT_EQ(L"a\r\nb\r\n", all);
}

// The code page 1252 file gets no mark, and each character it cannot hold becomes one '?', even
// U+1F600, which takes two units in UTF-16.
TEST(FileTextualWrite, MarksAndCharacters) {
    struct Case {
        TextEncoding encoding;
        std::string expected;
    };
    // U+00E9, U+20AC, U+1F600, U+0416 (not in code page 1252), then a new line.
    auto write = [](FileTextual& text) {
        text.WriteWideString(L"\u00e9\u20ac\U0001F600\u0416");
        text.WriteNewLine();
    };
    const Case cases[] = {
        {EncodingUtf8, "\xEF\xBB\xBF\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xD0\x96\r\n"},
        {EncodingUtf16LittleEndian, B("\xFF\xFE\xE9\x00\xAC\x20\x3D\xD8\x00\xDE\x16\x04\x0D\x00\x0A\x00", 16)},
        {EncodingUtf16BigEndian, B("\xFE\xFF\x00\xE9\x20\xAC\xD8\x3D\xDE\x00\x04\x16\x00\x0D\x00\x0A", 16)},
        {EncodingAnsi, "\xE9\x80??\r\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.expected, Written(c.encoding, write)) << c.encoding;

    // Narrow text is code page 1252; raw bytes go out as they are.
    auto narrow = [](FileTextual& text) {
        // Into a UTF-8 file this E9 goes out as C3 A9, while the raw one below stays a single
        // byte.
        text.WriteString("\xE9");
        text.WriteRaw("\xE9");
    };
    EXPECT_EQ("\xEF\xBB\xBF\xC3\xA9\xE9", Written(EncodingUtf8, narrow));
    EXPECT_EQ("\xE9\xE9", Written(EncodingAnsi, narrow));
}

TEST(FileTextualWrite, RoundTripThroughEveryEncoding) {
    // Long enough to fill the text buffer several times.
    std::wstring line;
    // One group takes 7 bytes in UTF-8 and 8 in UTF-16, so the line comes to 4900 or 5600 bytes.
    for (int i = 0; i < 700; ++i) line += L"\u00e9a\U0001F600";
    const std::vector<std::wstring> lines = {line, L"", L"end"};
    // EncodingAnsi is left out because U+1F600 would come back as '?'.
    for (TextEncoding encoding : {EncodingUtf8, EncodingUtf16LittleEndian, EncodingUtf16BigEndian}) {
        TempDir dir;
        {
            auto file = std::make_unique<FileBinary>(FromUtf8(dir.File("r.txt")), true, 0);
            FileTextual text(std::move(file), TextWrite, encoding);
            for (size_t i = 0; i < lines.size(); ++i) {
                // Written between lines only; an end after the last would read back as a fourth,
                // empty line.
                if (i > 0) text.WriteNewLine();
                text.WriteWideString(lines[i]);
            }
        }
        EXPECT_EQ(lines, WideLines(dir.Read("r.txt"))) << encoding;
    }
}

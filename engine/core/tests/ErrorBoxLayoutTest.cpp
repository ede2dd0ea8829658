// Error boxes laid out for a 1024 x 768 screen: every line inside it, the
// reason on the first lines, a long path shortened in its middle with its
// start and its file kept, and nothing else of the text lost.

#include "engine/core/ErrorBoxLayout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Kestrix;

namespace {

const std::wstring kDeepFolder =
    L"/home/alexandra.montgomery-fitzwilliam/.var/app/org.example.Games/data/Tovrin/Quorvane/sample/profiles";
const std::wstring kInstall = L"/opt/games/the-stargazers-house-collectors-edition-with-every-extra/install";

// The words of a text, blanks and line breaks alike separating them.
std::vector<std::wstring> Words(const std::wstring& text) {
    std::vector<std::wstring> words;
    std::wstring word;
    for (wchar_t c : text + L" ") {
        if (c != L' ' && c != L'\n') {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    return words;
}

std::wstring Joined(const std::vector<std::wstring>& lines) {
    std::wstring text;
    for (const std::wstring& line : lines) text += line + L"\n";
    return text;
}

}  // namespace

TEST(ErrorBoxLayout, EveryMessageFitsA1024By768Screen) {
    const struct {
        const char* what;
        std::wstring text;
        // Shows on the first two lines.
        std::wstring reason;
        // The quoted path as the box shows it; empty when none is shortened.
        std::wstring path;
        std::wstring shortPath;
    } cases[] = {
        {"a read-only save folder",
         L"Your progress cannot be saved (Permission denied) in the folder '" + kDeepFolder +
             L"'. The game goes on, but what you do now may be lost.",
         L"(Permission denied)", kDeepFolder, L"/home/.../data/Tovrin/Quorvane/sample/profiles"},
        {"a full disk",
         L"Your progress cannot be saved (No space left on device) in the folder '" + kDeepFolder +
             L"'. The game goes on, but what you do now may be lost.",
         L"(No space left on device)", kDeepFolder,
         L"/home/.../data/Tovrin/Quorvane/sample/profiles"},
        {"a full disk at exit",
         L"Your progress since the last save is lost: it could not be saved (No space left on device) in the "
         L"folder '" + kDeepFolder + L"'.",
         L"(No space left on device)", kDeepFolder, L"/home/.../data/Tovrin/Quorvane/sample/profiles"},
        {"a cut data file",
         L"Failed to read 4 bytes from '" + kInstall + L"/data/scenes/jx_parlour/objects.gtp' file",
         L"Failed to read 4 bytes", kInstall + L"/data/scenes/jx_parlour/objects.gtp",
         L"/opt/games/.../install/data/scenes/jx_parlour/objects.gtp"},
        {"a data error over two lines",
         L"QuestEngine::Transition constructor.\n No such quest 'lamp_lit' in quest graph (navigation file '" +
             kInstall + L"/data/hint_system/navigation_jx.xml')",
         L"QuestEngine::Transition constructor.", kInstall + L"/data/hint_system/navigation_jx.xml",
         L"/opt/games/.../install/data/hint_system/navigation_jx.xml"},
        {"a short message stays one line", L"Unhandled exception!", L"Unhandled exception!", L"", L""},
        {"a word longer than a line is cut", std::wstring(200, L'x') + L" at the end", L"xxxx", L"", L""},
        {"a path with an apostrophe before it",
         L"Can't open '" + kDeepFolder + L"/anna.upf' (it's gone)", L"Can't open", kDeepFolder + L"/anna.upf",
         L"/home/.../data/Tovrin/Quorvane/sample/profiles/anna.upf"},
    };
    const ErrorBoxMetrics metrics;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<std::wstring> lines = LayOutErrorBox(c.text, 1024, 768);
        ASSERT_FALSE(lines.empty());
        for (const std::wstring& line : lines) {
            EXPECT_LE(static_cast<int32_t>(line.size()) * metrics.charWidth + 2 * metrics.sideMargin, 1024)
                << std::string(line.begin(), line.end());
        }
        EXPECT_LE(static_cast<int32_t>(lines.size()) * metrics.lineHeight + metrics.furniture, 768);
        const std::wstring start = lines[0] + L" " + (lines.size() > 1 ? lines[1] : L"");
        EXPECT_NE(start.find(c.reason), std::wstring::npos);

        // Word for word the text, but for the path's middle.
        std::wstring expected = c.text;
        if (!c.path.empty()) {
            expected.replace(expected.find(c.path), c.path.size(), c.shortPath);
            EXPECT_NE(Joined(lines).find(c.shortPath), std::wstring::npos);
        }
        std::wstring shown;
        for (const std::wstring& word : Words(Joined(lines))) shown += word;
        std::wstring whole;
        for (const std::wstring& word : Words(expected)) whole += word;
        EXPECT_EQ(shown, whole);
    }
}

TEST(ErrorBoxLayout, PathsAndScreens) {
    // Short paths stay; a long one keeps its start and its last names.
    EXPECT_EQ(ShortenPathInMiddle(L"data/fonts/fonts.xml", 40), L"data/fonts/fonts.xml");
    EXPECT_EQ(ShortenPathInMiddle(L"/a/bb/ccc/dddd/eeeee/ffffff/file.txt", 24), L"/a/bb/ccc/.../file.txt");
    EXPECT_LE(ShortenPathInMiddle(std::wstring(100, L'n'), 30).size(), 30u);
    // A very long message on a small screen: the lines that fit, then "...".
    std::wstring many;
    for (int i = 0; i < 200; ++i) many += L"line\n";
    const std::vector<std::wstring> lines = LayOutErrorBox(many, 640, 480);
    EXPECT_EQ(lines.size(), ErrorBoxRows(480));
    EXPECT_EQ(lines.back(), L"...");
    // No screen known: the game's own 1024 x 768; a wide screen still keeps
    // lines readable.
    EXPECT_EQ(ErrorBoxColumns(0), ErrorBoxColumns(1024));
    EXPECT_EQ(ErrorBoxColumns(3840), kErrorBoxMaxColumns);
    EXPECT_EQ(ErrorBoxRows(-1), ErrorBoxRows(768));
}

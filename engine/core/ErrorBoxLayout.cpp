/*
 * Turns a message into lines that fit a screen, measured in characters rather than pixels.
 * LayOutErrorBox derives columns and rows from the screen size, splits the text at its line
 * breaks, shortens the quoted paths of each paragraph and then wraps its words. Shortening has to
 * come before wrapping, which would otherwise cut a long path into pieces. No state is kept
 * between calls.
 */
#include "engine/core/ErrorBoxLayout.h"

#include <algorithm>
#include <cwctype>

namespace Kestrix {

namespace ErrorBoxLaying {

constexpr int32_t kDefaultWidth = 1024;
constexpr int32_t kDefaultHeight = 768;
const std::wstring kDots = L"...";

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

bool IsQuote(wchar_t c) { return c == L'\'' || c == L'"'; }

// A quote after a letter or before one is an apostrophe ("can't"), not the
// edge of a quoted name.
bool OpensQuote(const std::wstring& text, size_t at) {
    return IsQuote(text[at]) && (at == 0 || !std::iswalnum(text[at - 1]));
}

bool ClosesQuote(const std::wstring& text, size_t at, wchar_t quote) {
    return text[at] == quote && (at + 1 == text.size() || !std::iswalnum(text[at + 1]));
}

// Every quoted path of the paragraph that would not fit on a line, with the
// quotes and a mark after them, shortened in its middle.
std::wstring ShortenQuotedPaths(const std::wstring& paragraph, size_t columns) {
    // The four characters held back cover both quotes and punctuation after them: 80 columns leave
    // 76 for the path itself.
    const size_t budget = columns > 4 ? columns - 4 : 1;
    std::wstring out;
    size_t at = 0;
    while (at < paragraph.size()) {
        if (!OpensQuote(paragraph, at)) {
            out += paragraph[at++];
            continue;
        }
        size_t end = at + 1;
        while (end < paragraph.size() && !ClosesQuote(paragraph, end, paragraph[at])) ++end;
        // A quote that never closes names nothing, so the rest of the paragraph is copied
        // unchanged.
        if (end == paragraph.size()) {
            out += paragraph.substr(at);
            break;
        }
        const std::wstring inside = paragraph.substr(at + 1, end - at - 1);
        // Only quoted text with a slash in it is shortened; other quoted text is left for the
        // wrapping.
        const bool isPath = std::any_of(inside.begin(), inside.end(), IsSeparator);
        out += paragraph[at];
        out += isPath ? ShortenPathInMiddle(inside, budget) : inside;
        out += paragraph[end];
        at = end + 1;
    }
    return out;
}

// The paragraph's words filled into lines of at most `columns` characters.
void WrapParagraph(const std::wstring& paragraph, size_t columns, std::vector<std::wstring>& lines) {
    std::wstring line;
    // Stays false for an empty or blank paragraph, which still yields one empty line so that blank
    // lines in the message survive.
    bool any = false;
    size_t at = 0;
    while (at < paragraph.size()) {
        if (paragraph[at] == L' ') {
            ++at;
            continue;
        }
        size_t end = paragraph.find(L' ', at);
        if (end == std::wstring::npos) end = paragraph.size();
        std::wstring word = paragraph.substr(at, end - at);
        at = end;
        any = true;
        // The extra 1 is the joining blank; runs of blanks in the text shrink to that one.
        if (!line.empty() && line.size() + 1 + word.size() <= columns) {
            line += L' ' + word;
            continue;
        }
        if (!line.empty()) lines.push_back(line);
        line.clear();
        // At 80 columns a word of 200 characters gives lines of 80 and 80, and the last 40 start a
        // line that later words may join. This loop needs columns above 0, which ErrorBoxColumns
        // guarantees with its minimum of 10.
        while (word.size() > columns) {
            lines.push_back(word.substr(0, columns));
            word.erase(0, columns);
        }
        line = word;
    }
    if (!line.empty() || !any) lines.push_back(line);
}

}  // namespace ErrorBoxLaying

size_t ErrorBoxColumns(int32_t screenWidth, const ErrorBoxMetrics& metrics) {
    const int32_t width = screenWidth > 0 ? screenWidth : ErrorBoxLaying::kDefaultWidth;
    // With the default metrics a width of 1024 gives (1024 - 80) / 14 = 67 columns, while 1920
    // gives 131 and is capped at 80.
    const int32_t room = (width - 2 * metrics.sideMargin) / std::max(metrics.charWidth, 1);
    return std::min(kErrorBoxMaxColumns, static_cast<size_t>(std::max(room, 10)));
}

size_t ErrorBoxRows(int32_t screenHeight, const ErrorBoxMetrics& metrics) {
    const int32_t height = screenHeight > 0 ? screenHeight : ErrorBoxLaying::kDefaultHeight;
    // With the default metrics a height of 768 gives (768 - 140) / 20 = 31 rows. The minimum of 2
    // leaves room for one line of text above the dots.
    const int32_t room = (height - metrics.furniture) / std::max(metrics.lineHeight, 1);
    return static_cast<size_t>(std::max(room, 2));
}

std::wstring ShortenPathInMiddle(const std::wstring& path, size_t columns) {
    using ErrorBoxLaying::kDots;
    if (path.size() <= columns) return path;
    // Too narrow for dots with something useful on both sides, so only the last characters are
    // kept.
    if (columns <= kDots.size() + 2) return path.substr(path.size() - columns);
    const size_t budget = columns - kDots.size();
    // The end names the file; it gets two thirds, from a separator on when
    // one lies inside them.
    size_t tailStart = path.size() - budget * 2 / 3;
    const size_t separator = path.find_first_of(L"/\\", tailStart);
    // A separator that ends the path is passed over, since the tail would then be that one
    // character.
    if (separator != std::wstring::npos && separator + 1 < path.size()) tailStart = separator;
    // "C:/Games/Data/Textures/stone.png" at 24 columns has a budget of 21. The tail becomes
    // "/stone.png", the head gets the other 11 characters and is trimmed to "C:/Games/", and the
    // result is "C:/Games/.../stone.png".
    std::wstring head = path.substr(0, budget - (path.size() - tailStart));
    const size_t lastSeparator = head.find_last_of(L"/\\");
    if (lastSeparator != std::wstring::npos && lastSeparator > 0) head.resize(lastSeparator + 1);
    // What the head left unused goes to the whole names before the tail.
    while (tailStart > head.size()) {
        const size_t previous = path.find_last_of(L"/\\", tailStart - 1);
        // Stops when the next name back would overlap the head or push head and tail over the
        // budget.
        if (previous == std::wstring::npos || previous < head.size() || head.size() + path.size() - previous > budget)
            break;
        tailStart = previous;
    }
    return head + kDots + path.substr(tailStart);
}

std::vector<std::wstring> LayOutErrorBox(const std::wstring& text, int32_t screenWidth, int32_t screenHeight,
                                         const ErrorBoxMetrics& metrics) {
    const size_t columns = ErrorBoxColumns(screenWidth, metrics);
    const size_t rows = ErrorBoxRows(screenHeight, metrics);
    std::vector<std::wstring> lines;
    size_t start = 0;
    while (true) {
        const size_t end = text.find(L'\n', start);
        std::wstring paragraph = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        // The split is at the line feed alone, so a carriage return before it is still here.
        if (!paragraph.empty() && paragraph.back() == L'\r') paragraph.pop_back();
        ErrorBoxLaying::WrapParagraph(ErrorBoxLaying::ShortenQuotedPaths(paragraph, columns), columns, lines);
        if (end == std::wstring::npos) break;
        start = end + 1;
    }
    // A trailing line break leaves no empty last line.
    while (lines.size() > 1 && lines.back().empty()) lines.pop_back();
    if (lines.size() > rows) {
        lines.resize(rows);
        lines.back() = ErrorBoxLaying::kDots;
    }
    return lines;
}

}  // namespace Kestrix

/*
 * Keeps an HTML log that is a whole page after each successful write: the constructor writes the
 * head and a banner, AddMessage puts a line over the closing tags and writes them again, and the
 * destructor puts the end banner there. In the close-after-write mode each later step reopens the
 * file, and closed_ remembers whether the tags are at its end. Messages also go to the history
 * until it is cleared. The free functions reach the log through its global pointer, and LogAbort
 * puts the innermost AbortContext text before its own.
 */
#include "engine/core/MessageManager.h"

#include "engine/core/Error.h"
#include "engine/core/PathUtils.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"

#include <cmath>
#include <cstdio>
#include <ctime>
#include <utility>

namespace Kestrix {

namespace {

// One thread runs the game, so one chain of contexts.
const AbortContext* innermostContext = nullptr;

const LogColor kWhite = {1.0f, 1.0f, 1.0f};
const LogColor kGreen = {0.0f, 1.0f, 0.0f};
const LogColor kBlack = {0.0f, 0.0f, 0.0f};

LogColor KindColor(int32_t kind) {
    switch (kind) {
        case MessageHighlight: return kGreen;
        case MessageWarning: return {0.5f, 0.5f, 0.5f};
        case MessageError:
        case MessageFatal: return {1.0f, 0.0f, 0.0f};
        default: return kWhite;
    }
}

// The local date and time as "Mon Dec 14 05:42:05 2026".
std::wstring LocalDateTime() {
    std::time_t now = std::time(nullptr);
    const std::tm* local = std::localtime(&now);
    char buffer[64] = "";
    if (local) std::strftime(buffer, sizeof buffer, "%a %b %e %H:%M:%S %Y", local);
    return CharsToWide(buffer);
}

}  // namespace

std::wstring ColorToHtml(float r, float g, float b) {
    std::wstring html = L"#";
    for (float channel : {r, g, b}) {
        // Out-of-range channels are held to two digits.
        float scaled = std::trunc(channel * 255.0f);
        // The clamp comes before the cast because converting a float outside the range of int is
        // undefined. A channel of 0.5 scales to 127.5, is cut to 127 and gives "7F".
        int value = scaled <= 0.0f ? 0 : scaled >= 255.0f ? 255 : static_cast<int>(scaled);
        char digits[3];
        std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(value));
        html += CharsToWide(digits);
    }
    return html;
}

bool ColorsDiffer(const LogColor& a, const LogColor& b) {
    return std::fabs(a.r - b.r) >= 0.0001f || std::fabs(a.g - b.g) >= 0.0001f || std::fabs(a.b - b.b) >= 0.0001f;
}

namespace {

const char kClosingTags[] = "</FONT></BODY></HTML>";
// The array's terminating zero is not counted, which leaves 21 bytes to write and to step back
// over.
constexpr long kClosingLength = static_cast<long>(sizeof kClosingTags - 1);
constexpr size_t kBufferBytes = 64 * 1024;

// setvbuf must come before any other operation on a stream, so this is called straight after each
// open.
void Buffer(std::FILE* file) { std::setvbuf(file, nullptr, _IOFBF, kBufferBytes); }

}  // namespace

std::wstring FontTag(const LogColor& color) {
    return L"<FONT color=\"" + ColorToHtml(color.r, color.g, color.b) + L"\">";
}

MessageManager::MessageManager(const std::wstring& name, const std::wstring& logName, bool enabled,
                               bool closeAfterEachWrite, const std::wstring& folder)
    : name_(name), enabled_(enabled), closeAfterEachWrite_(closeAfterEachWrite) {
    path_ = logName.empty() ? name_ : logName;
    if (!enabled_) return;
    // Only a name placed in a folder gets the extension; without a folder the name is used as
    // given.
    if (!folder.empty()) path_ = folder + L"\\" + path_ + L".html";
    if (!IsAbsolutePath(path_)) path_ = GetExecutableFolder() + L"\\" + path_;

    file_ = std::fopen(ToNativePath(path_).c_str(), "wb");
    // A failed open is not fatal: the write helpers do nothing without a file, and messages still
    // reach the history.
    if (!file_) return;
    Buffer(file_);
    WriteMarkup(L"<HTML>");
    WriteMarkup(L"<HEAD>");
    WriteMarkup(L"<TITLE>");
    WriteHtml(name_ + L" Log");
    WriteMarkup(L"</TITLE>");
    WriteMarkup(L"</HEAD>");
    WriteMarkup(L"<BODY bgcolor=\"" + ColorToHtml(kBlack.r, kBlack.g, kBlack.b) + L"\">");
    // This white font stays open until the closing banner.
    WriteMarkup(FontTag(kWhite));
    WriteMarkup(FontTag(kWhite));
    WriteHtml(L"======== ");
    WriteMarkup(L"</FONT>");
    WriteBanner(L" Log: ");
    WriteMarkup(FontTag(kWhite));
    WriteHtml(L" ========\n\n");
    WriteMarkup(L"</FONT>");
    WriteClosingTags();
    if (closeAfterEachWrite_) CloseFile();
}

MessageManager::~MessageManager() {
    if (enabled_) {
        // The file position is now at the start of the old closing tags, in either mode. The end
        // banner is longer than they are and covers them whole.
        if (closeAfterEachWrite_) OpenForAppend();
        if (file_) {
            WriteMarkup(FontTag(kWhite));
            WriteHtml(L"\n======== ");
            WriteMarkup(L"</FONT>");
            WriteBanner(L" Log end: ");
            WriteMarkup(FontTag(kWhite));
            WriteHtml(L" ========\n");
            WriteMarkup(L"</FONT>");
            WriteMarkup(L"</FONT>");
            WriteMarkup(L"</BODY>");
            WriteMarkup(L"</HTML>");
            CloseFile();
        }
    }
    ClearHistory();
}

void MessageManager::AddMessage(const std::wstring& text, int32_t kind) {
    if (enabled_) {
        LogColor color = KindColor(kind);
        if (closeAfterEachWrite_) OpenForAppend();
        if (file_) {
            // Plain lines need no tag of their own, since the white font opened by the constructor
            // is still in force.
            bool tagged = ColorsDiffer(color, kWhite);
            if (tagged) WriteMarkup(FontTag(color));
            WriteHtml(text + L"\n");
            if (tagged) WriteMarkup(L"</FONT>");
            WriteClosingTags();
            if (closeAfterEachWrite_) CloseFile();
        }
    }
    // The history is filled even when the log is disabled or its file cannot be opened.
    auto message = std::make_unique<LogMessage>();
    message->kind = kind;
    message->text = text;
    history_.push_back(std::move(message));
}

void MessageManager::Warning(const std::wstring& text) { AddMessage(L"\n" + text + L"!", MessageWarning); }

void MessageManager::Error(const std::wstring& text) { AddMessage(L"\n" + text + L"!", MessageError); }

void MessageManager::Abort(const std::wstring& text) {
    AddMessage(L"PROGRAM ABORTING: " + text + L"\n", MessageFatal);
    // Thrown after AddMessage, so the line is flushed to the file before the stack unwinds.
    throw FatalError(text);
}

void MessageManager::ClearHistory() { history_.clear(); }

void MessageManager::WriteHtml(const std::wstring& text, bool escape) {
    if (!file_) return;
    std::string bytes;
    // Each character is replaced once, so the "&" of an entity made here is not escaped again.
    for (wchar_t c : text) {
        if (c == L'\n') {
            bytes += "<BR>";
        } else if (escape && c == L'<') {
            bytes += "&lt;";
        } else if (escape && c == L'>') {
            bytes += "&gt;";
        } else if (escape && c == L'&') {
            bytes += "&amp;";
        } else {
            wchar_t one[2] = {c, 0};
            bytes += ConvertWideToNarrow(one);
        }
    }
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
}

void MessageManager::WriteBanner(const std::wstring& label) {
    WriteMarkup(FontTag(kGreen));
    WriteHtml(name_ + label + LocalDateTime());
    WriteMarkup(L"</FONT>");
}

// A message and the closing tags after it reach the file in one write at
// the flush, so a reader never meets half a tag: the buffer holds the
// longest message the log is likely to get.
void MessageManager::WriteClosingTags() {
    if (!file_) return;
    // The step back leaves the position on the first closing tag, so the next message overwrites
    // the tags. A failure in any of the three calls leaves closed_ false.
    closed_ = std::fwrite(kClosingTags, 1, kClosingLength, file_) == size_t(kClosingLength) &&
              std::fflush(file_) == 0 && std::fseek(file_, -kClosingLength, SEEK_CUR) == 0;
}

void MessageManager::OpenForAppend() {
    if (file_) return;
    // Opened for update, not appending, so the closing tags can be written
    // over.
    file_ = std::fopen(ToNativePath(path_).c_str(), "r+b");
    if (!file_) {
        // Update mode needs an existing file; this mode creates one if it is gone, with no closing
        // tags to step over.
        file_ = std::fopen(ToNativePath(path_).c_str(), "ab");
        closed_ = false;
        if (file_) Buffer(file_);
        return;
    }
    Buffer(file_);
    // With the tags in place, writing resumes 21 bytes before the end; otherwise it goes on at the
    // end.
    std::fseek(file_, closed_ ? -kClosingLength : 0, SEEK_END);
}

void MessageManager::CloseFile() {
    if (file_) std::fclose(file_);
    // OpenForAppend takes a non-null pointer for an open file, so it must be cleared here.
    file_ = nullptr;
}

void LogMessageText(const std::wstring& text, int32_t kind) {
    if (MessageManager* log = MessageManager::Get()) log->AddMessage(text, kind);
}

void LogWarning(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Get()) log->Warning(text);
}

void LogError(const std::wstring& text) {
    if (MessageManager* log = MessageManager::Get()) log->Error(text);
}

void LogAbort(const std::wstring& text) {
    // The context's text is copied before the throw, because unwinding destroys the contexts.
    // Calling Abort on the log directly adds no context.
    const std::wstring named = AbortContext::Current() + text;
    if (MessageManager* log = MessageManager::Get()) log->Abort(named);
    throw FatalError(named);
}

// The contexts form a stack linked through outer_, so they must be destroyed in reverse order of
// creation, as local variables are.
AbortContext::AbortContext(std::wstring text) : text_(std::move(text)), outer_(innermostContext) {
    innermostContext = this;
}

AbortContext::~AbortContext() { innermostContext = outer_; }

const std::wstring& AbortContext::Current() {
    static const std::wstring none;
    return innermostContext ? innermostContext->text_ : none;
}

}  // namespace Kestrix

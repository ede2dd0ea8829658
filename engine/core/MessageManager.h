#pragma once
// The engine's log: an HTML file coloured by message kind, plus the history of
// the current frame that the console takes.

#include "engine/core/GlobalPointerHolder.h"

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

enum MessageKind : int32_t {
    MessagePlain = 0,
    MessageHighlight = 1,
    MessageWarning = 2,
    MessageError = 3,
    MessageFatal = 4,
};

struct LogMessage {
    int32_t kind = MessagePlain;
    std::wstring text;
};

struct LogColor {
    float r, g, b;
};

class MessageManager : public GlobalPointerHolder<MessageManager> {
public:
    MessageManager(const std::wstring& name, const std::wstring& logName, bool enabled,
                   bool closeAfterEachWrite, const std::wstring& folder);
    virtual ~MessageManager();
    MessageManager(const MessageManager&) = delete;
    MessageManager& operator=(const MessageManager&) = delete;

    void AddMessage(const std::wstring& text, int32_t kind = MessagePlain);
    void Warning(const std::wstring& text);
    void Error(const std::wstring& text);
    [[noreturn]] void Abort(const std::wstring& text);
    void ClearHistory();

    const std::vector<std::unique_ptr<LogMessage>>& GetHistory() const { return history_; }
    const std::wstring& GetPath() const { return path_; }

private:
    // Writes text as HTML: line feeds become "<BR>"; with `escape`, "<", ">"
    // and "&" become entities so a message cannot break the page.
    void WriteHtml(const std::wstring& text, bool escape = true);
    void WriteMarkup(const std::wstring& markup) { WriteHtml(markup, false); }
    void WriteBanner(const std::wstring& label);
    void OpenForAppend();
    void CloseFile();
    // Ends the file as the closing banner would (the white font, the body
    // and the page closed) and flushes it, so a reader finds a whole page
    // while the program runs and a killed program leaves its lines; the
    // next write goes over these closing tags.
    void WriteClosingTags();

    std::wstring name_;
    bool enabled_ = false;
    bool closeAfterEachWrite_ = false;
    std::wstring path_;
    std::FILE* file_ = nullptr;
    // The file ends with the closing tags of WriteClosingTags.
    bool closed_ = false;
    std::vector<std::unique_ptr<LogMessage>> history_;
};

std::wstring ColorToHtml(float r, float g, float b);
bool ColorsDiffer(const LogColor& a, const LogColor& b);
std::wstring FontTag(const LogColor& color);

// Shorthands that log through the engine's log when it exists (tests and
// tools may run without one).
void LogMessageText(const std::wstring& text, int32_t kind = MessagePlain);
void LogWarning(const std::wstring& text);
void LogError(const std::wstring& text);
// Logs "PROGRAM ABORTING: " and the text and throws FatalError; without a log
// it only throws. The innermost AbortContext's text goes before the text.
[[noreturn]] void LogAbort(const std::wstring& text);

// What is being done while one lives, named by every abort raised meanwhile
// (a scene's build: "Scene '...': Error loading: "). The abort raised deep
// inside is then the one line the log has of the fault, and it still names
// the whole; the code that set the context need not catch it and log it a
// second time to say what failed.
class AbortContext {
public:
    explicit AbortContext(std::wstring text);
    ~AbortContext();
    AbortContext(const AbortContext&) = delete;
    AbortContext& operator=(const AbortContext&) = delete;

    // The innermost context's text, empty outside every context.
    static const std::wstring& Current();

private:
    std::wstring text_;
    const AbortContext* outer_;
};

}  // namespace Kestrix

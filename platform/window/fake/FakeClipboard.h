#pragma once
// A clipboard in memory for tests: it holds the text last set, or none.

#include "platform/window/Clipboard.h"

#include <optional>
#include <string>

namespace Platform {

class FakeClipboard : public Clipboard {
public:
    bool GetText(std::string& out) override {
        if (!text || text->empty()) return false;
        out = *text;
        return true;
    }
    bool SetText(const std::string& in) override {
        text = in;
        return true;
    }

    // Empty: the clipboard holds no text (another program's picture, say).
    std::optional<std::string> text;
};

}  // namespace Platform

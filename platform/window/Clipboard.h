#pragma once
// The system's clipboard as text: what another program copied, and text of
// ours put there. Text is UTF-8 both ways. The SDL implementation lives in
// sdl/ and needs the video subsystem (a window) to be up; fake/ holds one in
// memory for tests.

#include <memory>
#include <string>

namespace Platform {

class Clipboard {
public:
    virtual ~Clipboard() = default;
    Clipboard(const Clipboard&) = delete;
    Clipboard& operator=(const Clipboard&) = delete;

    // False when the clipboard cannot be read or holds no text.
    virtual bool GetText(std::string& text) = 0;
    // False when the clipboard cannot take the text.
    virtual bool SetText(const std::string& text) = 0;

protected:
    Clipboard() = default;
};

std::unique_ptr<Clipboard> CreateSdlClipboard();

}  // namespace Platform

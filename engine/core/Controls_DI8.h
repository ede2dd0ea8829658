#pragma once
// The input read from the system keyboard and mouse (platform/window/Input.h)
// once per frame, in buffered mode: each change arrives as an event, a few
// per frame; a device that lost events is read from its state instead.

#include "engine/core/Controls.h"

#include <cstdint>
#include <map>
#include <string>

namespace Kestrix {

class Controls_DI8 : public Controls {
public:
    Controls_DI8();
    ~Controls_DI8() override;

    // Reads the keyboard, then the mouse, then runs the base update.
    void Update() override;
    void EndFrame() override;

    // Down: a released key becomes held and pressed. Up: it stops being
    // held; pressed stays for the rest of the frame. Unknown names are ignored.
    void SetKeyState(const std::string& name, bool down);

    // Scan code of every keyboard key name, and the inverse.
    std::map<std::string, int32_t> keyCodes;
    std::map<int32_t, std::string> keyNames;
    bool keyboardBuffered = true;
    bool mouseBuffered = true;

private:
    void ReadKeyboard();
    void ReadMouse();
};

}  // namespace Kestrix

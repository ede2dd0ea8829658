/*
 * Feeds the base class's held and pressed maps from the keyboard and mouse. Each Update drains a
 * few buffered events per device, or takes a snapshot of the device's state when events are
 * unavailable, and passes every change through SetKeyState. That method alone decides what counts
 * as a new press and counts Alt+Enter chords. The base update must run last, since it judges the
 * latch, chords and clicks from these flags.
 */
#include "engine/core/Controls_DI8.h"

#include "engine/core/MessageManager.h"
#include "engine/core/Window.h"
#include "platform/window/Input.h"

#include <vector>

namespace Kestrix {
namespace {

// Keyboard events kept between frames, and mouse events.
constexpr size_t kKeyboardBuffer = 8;
// Twice what one frame takes, so a full buffer needs two frames to empty.
constexpr size_t kMouseBuffer = 16;
// Events taken from each device per frame; the rest wait for later frames.
constexpr size_t kEventsPerFrame = 8;

// Pairs a key name, spelled as in Controls::KeyNames, with its scan code.
struct KeyCode {
    const char* name;
    int32_t code;
};

// Scan codes of the classic PC set, extended keys with bit 7.
const KeyCode kKeyCodes[] = {
    {"1", 0x02}, {"2", 0x03}, {"3", 0x04}, {"4", 0x05}, {"5", 0x06}, {"6", 0x07}, {"7", 0x08},
    {"8", 0x09}, {"9", 0x0A}, {"0", 0x0B},
    {"A", 0x1E}, {"B", 0x30}, {"C", 0x2E}, {"D", 0x20}, {"E", 0x12}, {"F", 0x21}, {"G", 0x22},
    {"H", 0x23}, {"I", 0x17}, {"J", 0x24}, {"K", 0x25}, {"L", 0x26}, {"M", 0x32}, {"N", 0x31},
    {"O", 0x18}, {"P", 0x19}, {"Q", 0x10}, {"R", 0x13}, {"S", 0x1F}, {"T", 0x14}, {"U", 0x16},
    {"V", 0x2F}, {"W", 0x11}, {"X", 0x2D}, {"Y", 0x15}, {"Z", 0x2C},
    {"F1", 0x3B}, {"F2", 0x3C}, {"F3", 0x3D}, {"F4", 0x3E}, {"F5", 0x3F}, {"F6", 0x40},
    {"F7", 0x41}, {"F8", 0x42}, {"F9", 0x43}, {"F10", 0x44}, {"F11", 0x57}, {"F12", 0x58},
    {"NUMPAD_0", 0x52}, {"NUMPAD_1", 0x4F}, {"NUMPAD_2", 0x50}, {"NUMPAD_3", 0x51},
    {"NUMPAD_4", 0x4B}, {"NUMPAD_5", 0x4C}, {"NUMPAD_6", 0x4D}, {"NUMPAD_7", 0x47},
    {"NUMPAD_8", 0x48}, {"NUMPAD_9", 0x49},
    {"CAPS_LOCK", 0x3A}, {"NUM_LOCK", 0x45}, {"SCROLL_LOCK", 0x46},
    {"BACKSPACE", 0x0E}, {"TAB", 0x0F}, {"SPACE", 0x39}, {"ENTER", 0x1C}, {"ESCAPE", 0x01},
    {"RSHIFT", 0x36}, {"LSHIFT", 0x2A}, {"RCTRL", 0x9D}, {"LCTRL", 0x1D}, {"RALT", 0xB8},
    {"LALT", 0x38},
    {"PAGEUP", 0xC9}, {"PAGEDOWN", 0xD1}, {"END", 0xCF}, {"HOME", 0xC7},
    {"PRINTSCRN", 0xB7}, {"INSERT", 0xD2}, {"DELETE", 0xD3}, {"PAUSE", 0xC5},
    {"LEFTARROW", 0xCB}, {"UPARROW", 0xC8}, {"RIGHTARROW", 0xCD}, {"DOWNARROW", 0xD0},
    {"NUMPAD_MULTIPLY", 0x37}, {"NUMPAD_PLUS", 0x4E}, {"NUMPAD_MINUS", 0x4A},
    {"NUMPAD_DELETE", 0x53}, {"NUMPAD_DIVIDE", 0xB5},
    {"~", 0x29}, {";", 0x27}, {"=", 0x0D}, {",", 0x33}, {"-", 0x0C}, {".", 0x34}, {"/", 0x35},
    {"[", 0x1A}, {"\\", 0x2B}, {"]", 0x1B}, {"'", 0x28},
};

}  // namespace

Controls_DI8::Controls_DI8() {
    LogMessageText(L"Initialization of the input devices...");
    LogMessageText(L"...Keyboard: buffering " + std::to_wstring(kKeyboardBuffer) + L" events...");
    // A refused buffer size is not fatal: the flag makes this device be read from its state for
    // the object's whole life.
    if (!Platform::SetInputBufferSize(Platform::InputDevice::Keyboard, kKeyboardBuffer)) {
        keyboardBuffered = false;
        LogError(L"Failed to set the buffered mode, switching to the immediate mode");
    }
    LogMessageText(L"...Mouse: buffering " + std::to_wstring(kMouseBuffer) + L" events...");
    if (!Platform::SetInputBufferSize(Platform::InputDevice::Mouse, kMouseBuffer)) {
        mouseBuffered = false;
        LogError(L"Failed to set the buffered mode, switching to the immediate mode");
    }
    // A name missing from KeyNames would be ignored later, because SetKeyState accepts only names
    // found in held.
    for (const KeyCode& key : kKeyCodes) keyCodes[key.name] = key.code;
    // Walks the names in sorted order; were two to share a code, the later one would replace the
    // earlier here.
    for (const auto& entry : keyCodes) keyNames[entry.second] = entry.first;
}

Controls_DI8::~Controls_DI8() {
    LogMessageText(L"\nInput devices destroying:");
    LogMessageText(L"...Keyboard...");
    LogMessageText(L"...Mouse...");
}

void Controls_DI8::SetKeyState(const std::string& name, bool down) {
    auto h = held.find(name);
    if (h == held.end()) return;
    if (down) {
        // Only the change from up to down is a press. Repeated down events, or snapshots of a key
        // that stays down, set no new pressed flag and count no chord.
        if (!h->second) {
            h->second = true;
            pressed[name] = true;
            const bool alt = name == "LALT" || name == "RALT";
            // Whichever key comes second completes the chord, so each order counts once. Enter
            // pressed twice while Alt is held counts two.
            if ((name == "ENTER" && (held["LALT"] || held["RALT"])) || (alt && held["ENTER"])) ++altEnterChords;
        }
    } else {
        // Pressed is left alone, so a tap that begins and ends within one frame can still be seen.
        h->second = false;
    }
}

void Controls_DI8::Update() {
    ReadKeyboard();
    ReadMouse();
    // Runs after both devices, so that this frame's changes are acted on without a frame's delay.
    Controls::Update();
}

void Controls_DI8::EndFrame() { Controls::EndFrame(); }

void Controls_DI8::ReadKeyboard() {
    if (keyboardBuffered) {
        std::vector<Platform::InputEvent> events;
        // A failed read falls through to the snapshot for this frame only; the next frame tries
        // events again.
        if (Platform::ReadInputEvents(Platform::InputDevice::Keyboard, kEventsPerFrame, events)) {
            for (const Platform::InputEvent& event : events) {
                auto name = keyNames.find(event.code);
                // Codes without a name in the table are skipped.
                if (name != keyNames.end()) SetKeyState(name->second, event.down);
            }
            return;
        }
    }
    uint8_t state[256] = {};
    Platform::ReadKeyboardState(state);
    // A snapshot also reports keys that are up, which clears held flags whose release event was
    // lost. The mask keeps the index within the 256 entries.
    for (const auto& entry : keyCodes) SetKeyState(entry.first, state[entry.second & 0xFF] != 0);
}

void Controls_DI8::ReadMouse() {
    if (mouseBuffered) {
        std::vector<Platform::InputEvent> events;
        if (Platform::ReadInputEvents(Platform::InputDevice::Mouse, kEventsPerFrame, events)) {
            for (const Platform::InputEvent& event : events) {
                // The code is used as an index into buttonNames, so it is checked first.
                if (event.code >= Platform::kMouseButtonCount) continue;
                const std::string& name = buttonNames[event.code];
                // Releases count wherever the cursor is; otherwise a button let go over a bar
                // would stay held.
                if (!event.down) {
                    SetKeyState(name, false);
                    continue;
                }
                // A press on the bars of a full-screen picture is no press.
                Vector2 cursor = GetCursorPos();
                Window* window = Window::Get();
                // GetCursorPos puts the bars outside the window's range: in a 1920 by 1080 window
                // with a 4:3 picture, a raw x of 100 becomes about -187, so the press is dropped.
                // Without a window there is nothing to test and the press counts.
                bool inside = !window || (cursor.x >= 0.0f && cursor.y >= 0.0f &&
                                          cursor.x < static_cast<float>(window->width) &&
                                          cursor.y < static_cast<float>(window->height));
                if (inside) SetKeyState(name, true);
            }
            return;
        }
    }
    uint8_t buttons[Platform::kMouseButtonCount] = {};
    Platform::ReadMouseButtons(buttons);
    // Goes through the same transition test, so a button kept down is pressed only once.
    for (size_t i = 0; i < Platform::kMouseButtonCount; ++i) SetKeyState(buttonNames[i], buttons[i] != 0);
}

}  // namespace Kestrix

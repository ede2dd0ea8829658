/*
 * Keeps the input state that queries read during a frame. The held and pressed maps and the chord
 * count are filled from outside before Update, which settles the latch, the cursor, Alt+Enter and
 * click tracking in that order; EndFrame then clears what lasts one frame only. While latched is
 * set the query methods answer false, yet the maps go on being updated beneath it. Cursor
 * positions pass through a pair of inverse mappings, so game code sees the picture stretched over
 * the whole window.
 */
#include "engine/core/Controls.h"

#include "engine/core/TimerManager.h"
#include "engine/core/Window.h"
#include "engine/core/Window_WinOS.h"
#include "platform/window/Input.h"

#include <cctype>
#include <cmath>

namespace Kestrix {
namespace {

constexpr float kClickDistance = 40.0f;
constexpr float kLatchCheckAfter = 0.5f;

// Towards zero, but a value a rounding error short of a whole pixel counts as
// that pixel: the mapping's float arithmetic would otherwise put the cursor
// one pixel off the point it maps from.
int32_t TruncatePixel(float value) {
    // The nudge follows the sign, so both sides round away from zero when close: 239.9995 gives
    // 240 and -0.9995 gives -1.
    return static_cast<int32_t>(std::trunc(value + (value >= 0.0f ? 0.001f : -0.001f)));
}

std::string Upper(const std::string& text) {
    std::string result = text;
    for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return result;
}

// The names are kept in upper case, as nearly every caller asks for them:
// such a name is used as it is, without a copy.
const std::string& UpperKey(const std::string& name, std::string& scratch) {
    // The result refers either to name or to scratch, so both must outlive its use; callers keep
    // scratch in a local beside it.
    for (const char c : name) {
        if (std::islower(static_cast<unsigned char>(c))) {
            scratch = Upper(name);
            return scratch;
        }
    }
    return name;
}

}  // namespace

const std::vector<std::string>& Controls::KeyNames() {
    static const std::vector<std::string> kNames = {
        "MOUSE1", "MOUSE2", "MOUSE3", "MOUSE4", "MOUSE5", "MOUSE6", "MOUSE7", "MOUSE8", "MOUSE9",
        "MOUSE10", "MOUSE11",
        "CAPS_LOCK", "NUM_LOCK", "SCROLL_LOCK",
        "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
        "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
        "S", "T", "U", "V", "W", "X", "Y", "Z",
        "BACKSPACE", "TAB", "SPACE", "ENTER", "ESCAPE", "RSHIFT", "LSHIFT", "RCTRL", "LCTRL",
        "RALT", "LALT", "PAGEUP", "PAGEDOWN", "END", "HOME", "PRINTSCRN", "INSERT", "DELETE",
        "PAUSE", "LEFTARROW", "UPARROW", "RIGHTARROW", "DOWNARROW",
        "NUMPAD_0", "NUMPAD_1", "NUMPAD_2", "NUMPAD_3", "NUMPAD_4", "NUMPAD_5", "NUMPAD_6",
        "NUMPAD_7", "NUMPAD_8", "NUMPAD_9", "NUMPAD_MULTIPLY", "NUMPAD_PLUS", "NUMPAD_MINUS",
        "NUMPAD_DELETE", "NUMPAD_DIVIDE",
        "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12",
        "~", ";", "=", ",", "-", ".", "/", "[", "\\", "]", "'",
    };
    return kNames;
}

Controls::Controls() {
    // Both maps get the full set of names here, so later lookups by a table name find an entry
    // instead of inserting one.
    for (const std::string& name : KeyNames()) {
        held[name] = false;
        pressed[name] = false;
    }
    for (int i = 1; i <= 11; ++i) buttonNames.push_back("MOUSE" + std::to_string(i));
}

Controls::~Controls() {
    // Whoever hid the cursor, it is visible again after the engine ends.
    cursorVisible = true;
    ApplyCursorVisibility();
}

bool Controls::IsDown(const std::string& name) {
    if (latched) return false;
    std::string scratch;
    const std::string& key = UpperKey(name, scratch);
    const auto h = held.find(key);
    if (h == held.end()) return false;
    // A key that went down and up within one frame is no longer held, but its pressed flag still
    // makes it count as down for that frame.
    if (h->second) return true;
    // Both maps hold the same names.
    const auto p = pressed.find(key);
    return p != pressed.end() && p->second;
}

bool Controls::IsPressed(const std::string& name) {
    if (latched) return false;
    std::string scratch;
    const auto p = pressed.find(UpperKey(name, scratch));
    return p != pressed.end() && p->second;
}

bool Controls::IsAnyDown() {
    if (latched) return false;
    for (const auto& entry : held) {
        if (entry.second || pressed[entry.first]) return true;
    }
    return false;
}

bool Controls::IsAnyPressed() {
    if (latched) return false;
    for (const auto& entry : pressed) {
        if (entry.second) return true;
    }
    return false;
}

bool Controls::WasClicked() { return !latched && clicked; }

Vector2 Controls::GetClickStart() { return clickStart; }

void Controls::ResetClick() {
    clicked = false;
    tracking = false;
    clickStart = Vector2(0.0f, 0.0f);
}

void Controls::ReleaseAll() {
    for (auto& entry : held) entry.second = false;
    for (auto& entry : pressed) entry.second = false;
}

void Controls::Update() {
    // Asked every frame, so a change of the system setting takes effect while running; MOUSE1
    // stays the name of the primary button.
    bool swapped = Platform::MouseButtonsSwapped();
    buttonNames[0] = swapped ? "MOUSE2" : "MOUSE1";
    buttonNames[1] = swapped ? "MOUSE1" : "MOUSE2";

    if (latched) {
        // IsAnyDown answers false while latched, so the latch is lifted for the question and set
        // again if a key or button is still down.
        latched = false;
        latched = IsAnyDown();
    }
    if (latched) {
        TimerManager* timers = TimerManager::Get();
        latchTimer += timers ? timers->GetFrameTime() : 0.0f;
        // A held flag whose release never arrived would keep the latch for good; after half a
        // second the platform's own key state may end it.
        if (latchTimer > kLatchCheckAfter && !Platform::IsAnyKeyDown()) latched = false;
    }
    if (!latched) latchTimer = 0.0f;

    ApplyCursorVisibility();

    Window* window = Window::Get();
    if (window && !window->minimised && window->HasFocus()) {
        // These queries give false under the latch, so holding Alt+Enter does not toggle again
        // each frame; only counted chords get through.
        bool altPressed = IsPressed("RALT") || IsPressed("LALT");
        bool altDown = IsDown("RALT") || IsDown("LALT");
        uint32_t chords = altEnterChords;
        // With no chord counted, one is derived from the flags: one of the two keys must be newly
        // pressed while the other is down.
        if (chords == 0 && ((altPressed && IsDown("ENTER")) || (altDown && IsPressed("ENTER")))) chords = 1;
        if (chords > 0) {
            latched = true;
            // Requests add up, so two chords in one frame ask for two toggles.
            window->fullscreenToggleRequests += chords;
        }
    }
    altEnterChords = 0;

    // Reads the map directly, so a press is tracked even under the latch; WasClicked hides the
    // result until the latch ends.
    if (held["MOUSE1"] && !tracking) {
        tracking = true;
        clickStart = GetCursorPos();
    } else if (!held["MOUSE1"] && tracking) {
        tracking = false;
        // A press that moved more than kClickDistance pixels between start and release is a drag
        // and sets no click.
        if (Vector2::Length(GetCursorPos() - clickStart) <= kClickDistance) clicked = true;
    }
}

void Controls::EndFrame() {
    // Only the one-frame flags go; held survives until a release is reported.
    for (auto& entry : pressed) entry.second = false;
    if (auto* window = dynamic_cast<Window_WinOS*>(Window::Get())) window->ClearKeyPresses();
    clicked = false;
}

void Controls::ApplyCursorVisibility() {
    if (cursorVisible) {
        int32_t count = Platform::ShowCursor(true);
        while (count < 0) count = Platform::ShowCursor(true);
        // One step back keeps the counter from growing with each frame's call: it settles at 10,
        // going to 11 and back. The hidden branch settles at -10 likewise.
        if (count > 10) Platform::ShowCursor(false);
    } else {
        int32_t count = Platform::ShowCursor(false);
        while (count >= 0) count = Platform::ShowCursor(false);
        if (count < -10) Platform::ShowCursor(true);
    }
}

Vector2 Controls::GetCursorPos() {
    int32_t px = 0;
    int32_t py = 0;
    Platform::GetCursorPosition(px, py);
    float x = static_cast<float>(px);
    float y = static_cast<float>(py);
    Window* window = Window::Get();
    // Only a full-screen picture that keeps its design aspect has bars; otherwise window pixels
    // are used unchanged.
    if (!window || !window->fullscreen || window->widescreen) return Vector2(x, y);
    float a = window->GetAspect();
    float d = window->designAspect;
    float w = static_cast<float>(window->width);
    float h = static_cast<float>(window->height);
    float s = a / d;
    // Bars left and right. With w = 1920, a = 16/9 and d = 4/3, s is 4/3: x = 240, the picture's
    // left edge, gives 320 - 320 = 0, and x = 1680 gives 1920. On a bar the result falls outside 0
    // to w.
    if (a > d + 0.01f) return Vector2(s * x - (s - 1.0f) * w / 2.0f, y);
    // Bars above and below. With h = 1024, a = 1.25 and d = 4/3, s is 0.9375, and y = 32 maps to
    // 0.
    if (a < d - 0.01f) return Vector2(x, y / s - (1.0f / s - 1.0f) * h / 2.0f);
    return Vector2(x, y);
}

void Controls::SetCursorPos(const Vector2& position) {
    float x = position.x;
    float y = position.y;
    Window* window = Window::Get();
    if (window && window->fullscreen && !window->widescreen) {
        float a = window->GetAspect();
        float d = window->designAspect;
        float w = static_cast<float>(window->width);
        float h = static_cast<float>(window->height);
        float s = a / d;
        if (a > d + 0.01f) {
            // Solves the mapping of GetCursorPos for the raw position: with the same 1920-pixel
            // window, 0 goes back to 320 / (4/3) = 240. The two must change together.
            x = (position.x + (s - 1.0f) * w / 2.0f) / s;
        } else if (a < d - 0.01f) {
            y = s * position.y + (1.0f - s) * h / 2.0f;
        }
    }
    Platform::SetCursorPosition(TruncatePixel(x), TruncatePixel(y));
}

}  // namespace Kestrix

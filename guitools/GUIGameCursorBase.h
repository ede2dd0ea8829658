#pragma once
// The base of the game's cursor: one GUI control per cursor kind, drawn at
// the cursor, or the system cursor with the kind's picture, switched by the
// console variable "ui_custom_cursors".

#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <map>

namespace Kestrix {
class GUIWindow;
struct FrameInput;
}

namespace GUITools {

class GUIGameCursorBase {
public:
    struct CursorRecord {
        Kestrix::GUIWindow* control = nullptr;
        Kestrix::Vector2 hotspot;
    };
    struct Entry {
        int32_t systemCursorId = 0;
        CursorRecord* record = nullptr;
    };

    explicit GUIGameCursorBase(Kestrix::GUIWindow* parent);
    // Deletes every control still listed by the GUI manager.
    virtual ~GUIGameCursorBase();
    GUIGameCursorBase(const GUIGameCursorBase&) = delete;
    GUIGameCursorBase& operator=(const GUIGameCursorBase&) = delete;

    // Places the current control at the frame's cursor; false while the
    // cursor is hidden.
    virtual bool Update(const Kestrix::FrameInput& input);
    virtual void Show(bool show);
    bool IsShown() const;

    // The control becomes the cursor's; a kind registered before stays.
    void AddCursor(Kestrix::GUIWindow* control, const Kestrix::Vector2& hotspot, int32_t kind, int32_t systemCursorId);
    void SetCursorKind(int32_t kind);

    // The window that holds every cursor control.
    Kestrix::GUIWindow* GetWindow() const { return parentWindow; }
    int32_t GetCursorKind() const { return currentKind; }
    bool AreCustomCursorsInEffect() const { return customCursorsInEffect; }
    const Entry* GetCurrentEntry() const { return currentEntry; }

protected:
    Kestrix::GUIWindow* parentWindow = nullptr;
    bool customCursors = true;
    bool customCursorsInEffect = true;
    std::map<int32_t, Entry> cursors;
    int32_t currentKind = -1;
    int32_t appliedKind = -1;
    Entry* currentEntry = nullptr;
};

}  // namespace GUITools

#pragma once
// The game's cursors from "data\cursors\cursors.xml": one picture control
// per cursor (material "ui/cursors/" + name), "click" while the left button
// is held over "default", and a text label that travels beside the cursor
// for its users to fill.

#include "engine/core/FrameInput.h"
#include "engine/core/math/Vector2.h"
#include "guitools/GUIGameCursorBase.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GameTools {
class DataKeeper;
}

namespace TheGame {

struct CursorInfo {
    static constexpr int32_t kDefaultResourceId = 109;

    // The element's place among the file's cursors; the base's kind.
    int32_t index = 0;
    // The system cursor shown for this kind when custom cursors are off.
    int32_t resourceId = kDefaultResourceId;
    Kestrix::Vector2 size;
    Kestrix::Vector2 offset;
};

class GUIGameCursor : public GUITools::GUIGameCursorBase {
public:
    static constexpr const char* kFileName = "data\\cursors\\cursors.xml";

    // A missing or unreadable cursors file ends the program.
    GUIGameCursor(GameTools::DataKeeper* gameData, Kestrix::GUIWindow* cursorWindow);
    ~GUIGameCursor() override;

    // Every cursor but "default", which the constructor made.
    void CreateCursorControls();
    // Empty means "default". An unknown name is logged, yet becomes the
    // current name.
    void SetCursor(const std::string& name);
    std::string GetCursorName() const { return currentName; }
    const CursorInfo* GetCursorInfo(const std::string& name) const;

    // Follows the left button (the click cursor while it is held) and the
    // pointer, then the base's own frame.
    bool Update(const Kestrix::FrameInput& input) override;
    void Show(bool show) override;

    // Its users move it and give it its text; the cursor only carries it along.
    Kestrix::GUITextLabel* GetLabel() const { return label; }
    std::wstring labelText;
    // While the cursor shakes (a refused action), a left click does nothing.
    bool shaking = false;

private:
    void CreateCursorControl(const std::string& name);
    const CursorInfo* FindOrLog(const std::string& name) const;

    GameTools::DataKeeper* gameData = nullptr;
    std::map<std::string, std::unique_ptr<CursorInfo>> cursorTable;
    std::string currentName = "default";
    Kestrix::GUITextLabel* label = nullptr;
};

}  // namespace TheGame

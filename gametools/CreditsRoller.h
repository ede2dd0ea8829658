#pragma once
// Scrolls the credits upwards through a container window: blocks of lines
// with an optional title and picture, read by text id ("credits/block_NN/
// text_NN", ".../title", ".../image"), each line made when the one before has
// moved far enough, faded in at the bottom and out at the top, and deleted
// once it has left. At the end a closing title stops in the view, the roll
// starts over, or `finished` is set.

#include "engine/core/math/Vector2.h"
#include "gametools/CreditsRollerSettings.h"

#include <cstdint>
#include <deque>
#include <string>

namespace Kestrix {
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace GUITools {
class GUITextTool;
}

namespace GameTools {

class CreditsRoller {
public:
    CreditsRoller(const CreditsRollerSettings& settings, GUITools::GUITextTool* textTool,
                  const Kestrix::Vector2& position, Kestrix::GUIWindow* parent);
    virtual ~CreditsRoller();
    CreditsRoller(const CreditsRoller&) = delete;
    CreditsRoller& operator=(const CreditsRoller&) = delete;

    // The per-frame step, by the timer manager's frame time.
    void Update();
    // Makes the next line (and a block's picture); false when nothing is left.
    bool BuildBlocks();

    bool IsFinished() const { return finished; }
    // The caller shows it each frame.
    Kestrix::GUIWindow* GetWindow() const { return window; }
    const std::deque<Kestrix::GUITextLabel*>& GetLabels() const { return labels; }
    const std::deque<Kestrix::GUIWindow*>& GetPictures() const { return pictures; }

private:
    enum class LineKind { Plain, Title, End };

    bool HasText(const std::string& id) const;
    // A new block's picture, when its texts name one.
    void AddBlockPicture();
    // One line's label below the others.
    void AddLine(const std::wstring& text, LineKind kind);
    // The fade of something at height y; pictures start 25 units lower.
    float AlphaAt(float y, float bottomOffset) const;
    // Builds the next line when the last one has scrolled far enough.
    void BuildWhenDue();

    CreditsRollerSettings settings;
    std::deque<Kestrix::GUITextLabel*> labels;
    std::deque<Kestrix::GUIWindow*> pictures;
    Kestrix::GUIWindow* window = nullptr;
    GUITools::GUITextTool* textTool = nullptr;
    int32_t block = -1;
    int32_t line = 0;
    float scrolled = 0.0f;
    float dueDistance = 0.0f;
    bool finished = false;
    bool allBuilt = false;
    bool endShown = false;
};

}  // namespace GameTools

#pragma once
// The developer's drop-down console: a half-transparent panel that slides
// down from the top edge on its key, shows the log in its colours and runs
// typed lines through the configuration registry (set a variable, show one,
// issue a command such as "exit"), with a history and Tab completion.

#include "engine/core/GlobalPointerHolder.h"
#include "engine/core/math/Color.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

class GUIEditBox;
class GUITextLabel;
class GUIWindow;

struct ConsoleLine {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    std::wstring text;
};

class Console : public GlobalPointerHolder<Console> {
public:
    enum State : int32_t { StateOpening = 0, StateOpen = 1, StateClosing = 2, StateClosed = 3 };

    Console(const std::string& material, const std::string& fontName, const std::wstring& title, float alpha,
            float size, float speed);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Once per frame, from Engine::BeginFrame.
    void Update();
    void ExecuteLine(const std::wstring& line);
    std::wstring CompleteCommand(const std::wstring& input);
    void Open();
    // Starts closing an open or opening console and clears its input line.
    void Hide();
    void AddLine(float r, float g, float b, float a, const std::wstring& text);
    void ClearLines();
    // A key of the frame (not a typed character): Enter, Escape, Tab, the
    // arrows and the page keys.
    void HandleKey(uint16_t code);
    // Appends the clipboard's text to the input as typed text; nothing when
    // the clipboard holds none.
    void Paste();

    std::wstring GetInput() const;
    void SetInput(const std::wstring& text);

    const std::vector<std::unique_ptr<ConsoleLine>>& GetLines() const { return lines_; }
    const std::vector<GUITextLabel*>& GetLineLabels() const { return lineLabels_; }
    const std::wstring& GetTitle() const { return title_; }
    GUIWindow* GetPanel() const { return panel_; }
    GUIEditBox* GetEditBox() const { return input_; }
    int32_t GetState() const { return state_; }

    bool enabled = true;

private:
    void TakeLogMessages();
    bool MovePanel();
    void BuildLineLabels();
    void DeleteLineLabels();

    int32_t state_ = StateClosed;
    std::string toggleKey_ = "~";
    float alpha_;
    float size_;
    float speed_;
    std::wstring prompt_ = L"]";
    std::wstring title_;
    std::string fontName_;
    GUIWindow* panel_ = nullptr;
    GUITextLabel* titleLabel_ = nullptr;
    GUITextLabel* promptLabel_ = nullptr;
    GUIEditBox* input_ = nullptr;
    GUITextLabel* scrollMarker_ = nullptr;
    std::vector<GUITextLabel*> lineLabels_;
    std::vector<std::unique_ptr<ConsoleLine>> lines_;
    std::vector<std::wstring> history_;
    int32_t historyIndex_ = 0;
    int32_t scrollOffset_ = 0;
    float margin_ = 0.0f;
    float lineHeight_ = 0.0f;
    bool dirty_ = false;
};

}  // namespace Kestrix

/*
 * Runs a text console inside a GUI panel. Each frame Update turns the log's messages into coloured
 * lines, reacts to the toggle key, moves the panel by its state and, unless it is closed, hands
 * key presses to HandleKey. An entered line goes through ExecuteLine to the configuration
 * registry, and its echo and answer come back through AddLine. Lines are stored newest last;
 * adding or scrolling only sets dirty_, and the labels are rebuilt once at the end of an Update
 * that finds the panel not closed. Without a GUI manager at construction there are no widgets, yet
 * lines are still collected and executed.
 */
#include "engine/Console.h"

#include "engine/core/Config.h"
#include "engine/core/Controls.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/TimerManager.h"
#include "engine/core/Window_WinOS.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "platform/window/Clipboard.h"
#include "platform/window/TextUnits.h"

#include <algorithm>

namespace Kestrix {

namespace {

constexpr uint16_t kEnter = 13, kEscape = 27, kTab = 9, kUp = 0x26, kDown = 0x28, kPageUp = 0x21,
                   kPageDown = 0x22;

// The label lends its font for measuring; the text need not be the one it shows.
float TextWidth(const GUITextLabel& label, const std::wstring& text) {
    const BoundingBox box = GUITextLabel::MeasureText(label, text);
    return box.localMax.x - box.localMin.x;
}

// The console's own settings, registered over its members.
const char* const kVariables[] = {"ui_console_alpha", "ui_console_size", "ui_console_speed", "ui_console_key"};

// How many "^" in the label's font fit the width (1 to 254).
uint32_t MarkersThatFit(const GUITextLabel& label, float width) {
    // Binary search for the largest count that still fits; it relies on the width growing with the
    // count. A count of 1 is never measured, so 1 comes back even when a single marker is too
    // wide.
    uint32_t low = 1, high = 254;
    while (low < high) {
        // Rounded up on purpose: with low 5 and high 6, rounding down would give 5 again, and "low
        // = mid" would loop forever.
        const uint32_t mid = (low + high + 1) / 2;
        if (TextWidth(label, std::wstring(mid, L'^')) <= width)
            low = mid;
        else
            high = mid - 1;
    }
    return low;
}

}  // namespace

// alpha, size and speed serve twice: as the defaults given to the registry and as the values to
// fall back on when a setting is out of range. The widgets are made only if a GUIManager is
// published; otherwise their pointers stay null, which the other methods check for.
Console::Console(const std::string& material, const std::string& fontName, const std::wstring& title, float alpha,
                 float size, float speed)
    : alpha_(alpha), size_(size), speed_(speed), title_(title), fontName_(fontName) {
    GUIManager* gui = GUIManager::Get();
    const float screenWidth = gui ? gui->GetDesignSize().x : 0.0f;
    const float screenHeight = gui ? gui->GetDesignSize().y : 0.0f;
    if (Config* config = Config::Get()) {
        // The registry gets the members' addresses, so the range checks come after these calls and
        // read the members again.
        config->RegisterVariable(FloatToString(alpha, 4), kVariables[0], ConfigFloat, true, &alpha_);
        config->RegisterVariable(FloatToString(size, 4), kVariables[1], ConfigFloat, true, &size_);
        config->RegisterVariable(FloatToString(speed, 4), kVariables[2], ConfigFloat, true, &speed_);
        config->RegisterVariable("~", kVariables[3], ConfigString, true, &toggleKey_);
    }
    // The negated form also catches NaN, which fails every comparison. An alpha of 0 is refused, 1
    // is allowed.
    if (!(alpha_ > 0.0f && alpha_ <= 1.0f)) alpha_ = alpha;
    if (size_ <= 0.0f || (gui && size_ > screenHeight)) size_ = size;
    if (speed_ < 0.0f) speed_ = speed;
    if (!gui) return;

    const GUIFont* font = gui->GetFontManager() ? gui->GetFontManager()->FindFont(fontName) : nullptr;
    const float fontSize = font ? font->size : 0.0f;
    // A font of size 20 gives a margin of 4 and a line height of 24. Without the font both are 0,
    // and BuildLineLabels then makes no labels.
    margin_ = 0.2f * fontSize;
    lineHeight_ = 1.2f * fontSize;

    // The panel's material is the one picture named, drawn 1:1 and clamped.
    auto descriptor = std::make_unique<ShaderDescriptor>();
    if (!material.empty()) descriptor->AddLayer(material, false, true);
    // In the GUI's front layer: a window without a parent stands level with
    // the GUI's root, and the game's screens hung beneath that were drawn
    // over the open console.
    panel_ = gui->CreateWindow(Vector2(0.0f, screenHeight), Vector2(screenWidth, size_), nullptr, descriptor.get(),
                               gui->GetFrontLayer());
    // The panel was placed at y = screenHeight, where MovePanel also leaves a closed one, and is
    // hidden to match the initial StateClosed.
    panel_->visible = false;
    panel_->UpdateVisibility();
    auto makeLabel = [&](float x, int row, float width, const std::wstring& text) {
        GUITextLabel* label =
            gui->CreateTextLabel(Vector2(x, margin_ + float(row) * lineHeight_), Vector2(width, lineHeight_), nullptr,
                                 nullptr, panel_);
        label->SetFont(fontName_, label->GetDefaultStyle());
        label->literal = true;
        label->SetText(text);
        return label;
    };
    // Rows count line heights from the margin: the title is row 0, prompt and input share row 1,
    // the scroll marker is row 2, and BuildLineLabels starts at row 3.
    titleLabel_ = makeLabel(0.0f, 0, screenWidth - 3.0f, title_);
    titleLabel_->alignment = GUITextLabel::AlignRight;
    titleLabel_->UpdateLayout();
    promptLabel_ = makeLabel(0.0f, 1, screenWidth, prompt_);
    // The input begins at twice the prompt's width: a prompt 8 wide puts it at x 16 and takes 16
    // off its width.
    const float promptWidth = TextWidth(*promptLabel_, prompt_);
    input_ = gui->CreateEditBox(Vector2(2.0f * promptWidth, margin_ + lineHeight_),
                                Vector2(screenWidth - 2.0f * promptWidth, lineHeight_), nullptr, nullptr, panel_);
    input_->SetFont(fontName_, input_->GetDefaultStyle());
    input_->maxTextCharacterCount = 511;
    input_->maxTextLength = 4.0f * screenWidth;
    input_->unrestrictedInput = 1;
    input_->SetMaxVisibleTextLength(screenWidth - 2.0f * promptWidth - 1.0f);
    scrollMarker_ = makeLabel(0.0f, 2, screenWidth, std::wstring(MarkersThatFit(*promptLabel_, screenWidth), L'^'));
    scrollMarker_->visible = false;
    scrollMarker_->UpdateVisibility();
}

Console::~Console() {
    // The settings point at this console's members; they keep their values.
    if (Config* config = Config::Get())
        for (const char* name : kVariables) config->UnregisterVariable(name);
    // The widgets go back to the manager that made them, the panel last because the others were
    // created inside it. Engine destroys the console before the GUIManager, so the manager is
    // still there at shutdown.
    if (GUIManager* gui = GUIManager::Get()) {
        DeleteLineLabels();
        gui->DeleteTextLabel(titleLabel_);
        gui->DeleteTextLabel(promptLabel_);
        gui->DeleteTextLabel(scrollMarker_);
        gui->DeleteEditBox(input_);
        gui->DeleteWindow(panel_);
    }
    ClearLines();
}

std::wstring Console::GetInput() const { return input_ ? input_->GetEditText() : std::wstring(); }

void Console::SetInput(const std::wstring& text) {
    if (input_) input_->SetText(text);
}

void Console::AddLine(float r, float g, float b, float a, const std::wstring& text) {
    auto line = std::make_unique<ConsoleLine>();
    line->r = r, line->g = g, line->b = b, line->a = a;
    line->text = text;
    lines_.push_back(std::move(line));
    dirty_ = true;
}

void Console::ClearLines() { lines_.clear(); }

// An open or opening console is left alone, so its typed text survives. One caught while closing
// turns round from where it is, since MovePanel steps from the panel's current position. The input
// is enabled only when the panel arrives.
void Console::Open() {
    if (state_ != StateClosing && state_ != StateClosed) return;
    state_ = StateOpening;
    if (panel_) {
        panel_->visible = true;
        panel_->UpdateVisibility();
    }
    SetInput(L"");
}

// The input is disabled as the slide begins, not when it ends. The text is cleared in every state,
// even when already closed.
void Console::Hide() {
    if (state_ == StateOpening || state_ == StateOpen) {
        state_ = StateClosing;
        if (input_) {
            input_->enabled = false;
            input_->UpdateEnabled();
        }
    }
    SetInput(L"");
}

// The log's messages, coloured by their kind.
void Console::TakeLogMessages() {
    // The history is only read here; Engine::BeginFrame clears it after Update. A second call
    // before that would add every message twice.
    MessageManager* log = MessageManager::Get();
    if (!log) return;
    for (const auto& message : log->GetHistory()) {
        switch (message->kind) {
            case MessageHighlight: AddLine(0, 1, 0, 1, message->text); break;
            case MessageWarning: AddLine(0.5f, 0.5f, 0.5f, 1, message->text); break;
            case MessageError:
            case MessageFatal: AddLine(1, 0, 0, 1, message->text); break;
            default: AddLine(1, 1, 1, 1, message->text); break;
        }
    }
}

void Console::Update() {
    // Taken even while the console is closed or disabled: the history is emptied each frame, so
    // messages skipped now would never be shown.
    TakeLogMessages();
    Controls* controls = Controls::Get();
    // "enabled" governs only the toggle key; a console that is already open keeps working, and
    // Open can still be called.
    if (enabled && controls && controls->IsPressed(toggleKey_)) {
        if (state_ == StateOpening || state_ == StateOpen) {
            state_ = StateClosing;
            if (input_) {
                input_->enabled = false;
                input_->UpdateEnabled();
            }
        } else {
            Open();
        }
    }
    // A closed console stops here. dirty_ stays set meanwhile, so the lines gathered are laid out
    // on the first frame after it opens.
    if (!panel_ || !MovePanel()) return;

    // Pasting comes before the key loop, so an Enter in the same frame runs the line with the
    // pasted text in it.
    if (controls && controls->IsDown("LCTRL") && controls->IsPressed("V")) Paste();

    // Keys, not typed characters: "!" and "(" share the codes of Page Up and
    // Down but type themselves into the input.
    auto* window = dynamic_cast<Window_WinOS*>(Window::Get());
    if (window && !(controls && controls->latched)) {
        // Presses are handled in list order, so two presses of Up within one frame go back two
        // history entries.
        for (const Window_WinOS::KeyPress& press : window->keyPresses)
            if (!press.isCharacter) HandleKey(press.code);
    }

    scrollMarker_->visible = scrollOffset_ > 0;
    scrollMarker_->UpdateVisibility();
    // Built last, so that lines added and scrolling done by this frame's keys show at once.
    if (dirty_) BuildLineLabels();
}

// The panel slides in or out by its state; false while it is closed.
bool Console::MovePanel() {
    GUIManager* gui = GUIManager::Get();
    const float screenHeight = gui ? gui->GetDesignSize().y : 0.0f;
    const float t = TimerManager::Get() ? TimerManager::Get()->GetFrameTime() : 0.0f;
    // y runs from screenHeight when closed to screenHeight - size_ when open: with a height of 768
    // and a size of 300, from 768 to 468. Without a timer t is 0 and a sliding panel stands still.
    Vector2 at = panel_->GetPosition();
    switch (state_) {
        case StateOpening:
            at.y -= speed_ * t;
            // The test is strict: a panel landing exactly on 468 in that example stays
            // StateOpening until the next step carries it beyond, and is then set back to 468.
            if (screenHeight - at.y > size_) {
                at.y = screenHeight - size_;
                state_ = StateOpen;
                input_->enabled = true;
                input_->UpdateEnabled();
            }
            break;
        case StateClosing:
            at.y += speed_ * t;
            // The frame that passes the edge still returns true; only the next one finds
            // StateClosed and returns false.
            if (at.y > screenHeight) {
                at.y = screenHeight;
                panel_->visible = false;
                panel_->UpdateVisibility();
                state_ = StateClosed;
                scrollOffset_ = 0;
            }
            break;
        // Set anew each frame, so an open panel follows a change of ui_console_size.
        case StateOpen: at.y = screenHeight - size_; break;
        default: return false;
    }
    panel_->SetPosition(at);
    panel_->SetColor(Color{1.0f, 1.0f, 1.0f, alpha_});
    return true;
}

void Console::HandleKey(uint16_t code) {
    switch (code) {
        case kEnter: ExecuteLine(GetInput()); break;
        case kEscape: SetInput(L""); break;
        case kTab: SetInput(CompleteCommand(GetInput())); break;
        case kUp:
            // historyIndex_ runs from 0 to history_.size(), where the size itself stands for the
            // empty line after the newest entry. With three entries it is 3 after a command, and
            // Up then shows 2, 1, 0 and stops.
            if (historyIndex_ > 0) SetInput(history_[size_t(--historyIndex_)]);
            break;
        case kDown:
            // Stepping past the newest entry gives an empty line; text typed before Up was pressed
            // is not kept.
            if (historyIndex_ < int32_t(history_.size())) {
                ++historyIndex_;
                SetInput(historyIndex_ == int32_t(history_.size()) ? std::wstring() : history_[size_t(historyIndex_)]);
            }
            break;
        case kPageUp:
            // Past the oldest line there is nothing left to show.
            if (scrollOffset_ <= int32_t(lines_.size())) {
                // With 10 lines the offset can reach 11, at which BuildLineLabels skips all 10.
                ++scrollOffset_;
                dirty_ = true;
            }
            break;
        case kPageDown:
            if (scrollOffset_ > 0) {
                --scrollOffset_;
                dirty_ = true;
            }
            break;
        default: break;
    }
}

void Console::Paste() {
    Window* window = Window::Get();
    std::string text;
    if (!input_ || !window || !window->clipboard || !window->clipboard->GetText(text)) return;
    // Text from another program is outside input, as typed text is: it takes
    // the same conversion and the same rules, and only Enter runs it.
    std::vector<uint16_t> units;
    // Each UTF-16 unit becomes one wide character, so a character outside the basic plane arrives
    // as a surrogate pair even where wchar_t has 32 bits.
    Platform::AppendUtf16(text.c_str(), units);
    input_->AppendTypedText(std::wstring(units.begin(), units.end()));
}

void Console::ExecuteLine(const std::wstring& line) {
    // Such a line is ignored and stays in the input.
    if (line.empty() || line == L"\\") return;
    SetInput(L"");
    std::string name;
    Config* config = Config::Get();
    // Without a registry the line counts as an unknown name, which also keeps the branch that uses
    // config below from being reached with a null pointer.
    const int32_t result = config ? config->Execute(ToNarrow(line), &name) : int32_t(ConfigUnknownName);
    if (result == ConfigEmptyLine) return;
    // History and echo carry exactly one added backslash at most: "exit" is kept as "\exit", and
    // "\exit" stays as it is. The registry was given the line as typed.
    const std::wstring echoed = line[0] == L'\\' ? line : L"\\" + line;
    history_.push_back(echoed);
    historyIndex_ = int32_t(history_.size());
    AddLine(0, 0, 1, 1, prompt_ + echoed);
    // A name without a value is a question, answered with the current value and the default.
    // Results other than these two leave only the echo.
    if (result == ConfigMissingValue)
        AddLine(1, 1, 1, 1, L"'" + ToWide(name) + L"' is '" + ToWide(config->GetValueText(name)) + L"', default is '" +
                                ToWide(config->GetDefault(name)) + L"'\n");
    else if (result == ConfigUnknownName)
        AddLine(1, 1, 1, 1, L"Unknown command '" + ToWide(name) + L"'\n");
}

std::wstring Console::CompleteCommand(const std::wstring& input) {
    std::wstring typed = ToLowerWideCopy(input);
    if (typed.empty() || typed[0] != L'\\') typed = L"\\" + typed;
    std::vector<std::string> names;
    if (Config* config = Config::Get()) config->GetVariableNames(names);
    std::vector<std::wstring> candidates;
    for (const std::string& name : names) {
        const std::wstring candidate = L"\\" + ToWide(name);
        if (candidate.compare(0, typed.size(), typed) == 0) candidates.push_back(candidate);
    }
    if (candidates.empty()) return typed;
    if (candidates.size() == 1) return candidates[0] + L" ";
    AddLine(0, 0, 1, 1, typed);
    // Starts as the first candidate and is cut to what each one shares. It never gets shorter than
    // the typed text, which all of them begin with.
    std::wstring common = candidates[0];
    for (const std::wstring& candidate : candidates) {
        AddLine(1, 1, 1, 1, L"    " + candidate);
        size_t n = 0;
        while (n < common.size() && n < candidate.size() && common[n] == candidate[n]) ++n;
        common.resize(n);
    }
    return common;
}

void Console::DeleteLineLabels() {
    // Without a manager nothing can be deleted, but the pointers are dropped all the same so that
    // none is used again.
    if (GUIManager* gui = GUIManager::Get())
        for (GUITextLabel* label : lineLabels_) gui->DeleteTextLabel(label);
    lineLabels_.clear();
}

void Console::BuildLineLabels() {
    dirty_ = false;
    DeleteLineLabels();
    GUIManager* gui = GUIManager::Get();
    // The old labels are already gone here, so an emptied list shows nothing. A line height of 0
    // would keep y from advancing and make a label for every stored line.
    if (!gui || lines_.empty() || lineHeight_ <= 0.0f) return;
    const float width = panel_->GetSize().x;
    float y = margin_ + 3.0f * lineHeight_;
    // The first step of scrolling only brings up the marker: offsets 0 and 1 skip nothing, offset
    // 4 skips the three newest lines.
    const int32_t skip = std::max(scrollOffset_ - 1, 0);
    // Runs from the newest line to older ones until the panel is full. With margin 4, line height
    // 24 and size 300, y goes from 76 to 292, which is ten single-row lines. The index is signed
    // because it may start at -1.
    for (int32_t i = int32_t(lines_.size()) - 1 - skip; i >= 0 && y <= size_; --i) {
        const ConsoleLine& line = *lines_[size_t(i)];
        GUITextLabel* label = gui->CreateTextLabel(Vector2(0.0f, y), Vector2(width, lineHeight_), nullptr, nullptr,
                                                   panel_);
        label->SetFont(fontName_, label->GetDefaultStyle());
        label->literal = true;
        label->multiline = true;
        label->SetText(line.text);
        label->SetTextColor(Color{line.r, line.g, line.b, line.a}, label->GetDefaultStyle());
        label->GetBounds();
        lineLabels_.push_back(label);
        // A text of three rows moves the next older line on by three line heights.
        y += float(label->GetLineCount()) * lineHeight_;
    }
}

}  // namespace Kestrix

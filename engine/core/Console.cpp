/*
 * Turns the log's history into coloured lines: Update maps each message's kind to a colour, and
 * AddLine appends a line that lines_ owns. Lines pile up across frames until ClearLines or the
 * destructor drops them.
 */
#include "engine/core/Console.h"

#include "engine/core/MessageManager.h"

namespace Kestrix {

Console::Console(const std::string& /*material*/, const std::string& fontName, const std::wstring& title,
                 float alpha, float size, float speed)
    : title_(title), fontName_(fontName), alpha_(alpha), size_(size), speed_(speed) {}

Console::~Console() { ClearLines(); }

void Console::Update() {
    MessageManager* log = MessageManager::Get();
    // Without a message manager the frame adds nothing.
    if (!log) return;
    for (const auto& message : log->GetHistory()) {
        switch (message->kind) {
            case MessageHighlight: AddLine(0, 1, 0, 1, message->text); break;
            case MessageWarning: AddLine(0.5f, 0.5f, 0.5f, 1, message->text); break;
            case MessageError:
            case MessageFatal: AddLine(1, 0, 0, 1, message->text); break;
            // A kind that has no case of its own is shown in white.
            default: AddLine(1, 1, 1, 1, message->text); break;
        }
    }
}

void Console::AddLine(float r, float g, float b, float a, const std::wstring& text) {
    auto line = std::make_unique<ConsoleLine>();
    line->r = r, line->g = g, line->b = b, line->a = a;
    line->text = text;
    lines_.push_back(std::move(line));
}

void Console::ClearLines() { lines_.clear(); }

}  // namespace Kestrix

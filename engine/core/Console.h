#pragma once
// The drop-down console. This first form only gathers the log's messages of
// each frame as coloured lines; the panel, input and scrolling come later.

#include "engine/core/GlobalPointerHolder.h"

#include <memory>
#include <string>
#include <vector>

namespace Kestrix {

struct ConsoleLine {
    float r = 1.0f, g = 1.0f, b = 1.0f, a = 1.0f;
    std::wstring text;
};

class Console : public GlobalPointerHolder<Console> {
public:
    Console(const std::string& material, const std::string& fontName, const std::wstring& title, float alpha,
            float size, float speed);
    virtual ~Console();
    Console(const Console&) = delete;
    Console& operator=(const Console&) = delete;

    // Takes the messages logged since the last frame; called by Engine::BeginFrame.
    void Update();
    void AddLine(float r, float g, float b, float a, const std::wstring& text);
    void ClearLines();

    const std::vector<std::unique_ptr<ConsoleLine>>& GetLines() const { return lines_; }
    const std::wstring& GetTitle() const { return title_; }

private:
    std::wstring title_;
    std::string fontName_;
    float alpha_;
    float size_;
    float speed_;
    std::vector<std::unique_ptr<ConsoleLine>> lines_;
};

}  // namespace Kestrix

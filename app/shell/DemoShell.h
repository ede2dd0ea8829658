#pragma once
// The developer's shell until the game framework exists: the engine, the
// text and font tools over the data folder, and the drop-down console over
// the console font, driven one frame at a time.

#include "engine/Engine.h"

#include <memory>

namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools

namespace KestrixApp {

class DemoShell {
public:
    // The settings of a normal run: the data beside the program, the log and
    // the configuration in the user's folder.
    static Kestrix::EngineSettings DefaultSettings();

    explicit DemoShell(const Kestrix::EngineSettings& settings);
    ~DemoShell();
    DemoShell(const DemoShell&) = delete;
    DemoShell& operator=(const DemoShell&) = delete;

    // One frame; false once "exit" was issued.
    bool RunFrame();
    void RequestExit() { engine->RequestExit(); }

private:
    std::unique_ptr<Kestrix::Engine> engine;
    std::unique_ptr<GUITools::GUITextTool> textTool;
    std::unique_ptr<GUITools::GUIFontTool> fontTool;
};

}  // namespace KestrixApp

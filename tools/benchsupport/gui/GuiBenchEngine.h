#pragma once
// The whole engine, headless on the OpenGL device at 1024 x 768 over the
// generated data, with what a GUI frame of the game needs beside it (the
// sprites, the fonts and texts, the sound library), and one frame of it as
// the game runs it.

#include "engine/Engine.h"
#include "engine/core/FrameInput.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

namespace GameTools {
class SoundLibrary;
class SpriteManager;
}  // namespace GameTools
namespace GUITools {
class GUIFontTool;
class GUITextTool;
}  // namespace GUITools
namespace Kestrix {
class GUIManager;
}

namespace BenchSupport {

class GuiBenchEngine {
public:
    static constexpr uint32_t kWidth = 1024;
    static constexpr uint32_t kHeight = 768;

    // `name` is the engine's; `dataRoot` the generated data's folder.
    GuiBenchEngine(const wchar_t* name, const char* dataRoot,
                   TestSupport::BenchPresent present = TestSupport::BenchPresent::Paced);
    ~GuiBenchEngine();
    GuiBenchEngine(const GuiBenchEngine&) = delete;
    GuiBenchEngine& operator=(const GuiBenchEngine&) = delete;

    // The engine started on the OpenGL device.
    bool IsReady() const { return ready; }
    // The frame's input as the game builds it: no key held, the cursor
    // where the GUI has it.
    Kestrix::FrameInput Input() const;
    // One frame of `step` seconds: the engine's begin-frame, the sprites,
    // `update`, the engine's update, then drawn, presented and waited for.
    void Frame(float step, const std::function<void(const Kestrix::FrameInput&)>& update);
    double DrawCalls() const;

    Kestrix::GUIManager& Gui() const { return *gui; }
    GUITools::GUITextTool* Texts() const { return texts.get(); }
    GameTools::SoundLibrary* Sounds() const { return sounds.get(); }

private:
    std::unique_ptr<Kestrix::Engine> engine;
    Kestrix::GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::optional<TestSupport::ScopedGlobal<GameTools::SpriteManager>> spritesGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
    std::unique_ptr<GameTools::SoundLibrary> sounds;
    bool ready = false;
};

}  // namespace BenchSupport

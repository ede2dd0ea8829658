/*
 * Runs the engine with the sprite, font, text and sound services a GUI frame needs, one frame at a
 * time at a step the caller fixes. The constructor builds the services only over an engine that
 * has a GUI and a device, and a frame may be run only once ready is set.
 */
#include "tools/benchsupport/gui/GuiBenchEngine.h"

#include "engine/core/Controls.h"
#include "engine/core/Require.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/gui/GUIManager.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/RawGLContext.h"

#include <string>

namespace BenchSupport {

using namespace Kestrix;

GuiBenchEngine::GuiBenchEngine(const wchar_t* name, const char* dataRoot, TestSupport::BenchPresent present) {
    engine =
        TestSupport::StartBenchEngine(name, dataRoot, std::string(dataRoot) + "/.bench", kWidth, kHeight, present);
    gui = GUIManager::Get();
    auto* device = dynamic_cast<RenderSystem_D3D8*>(RenderSystem::Get());
    // Leaves ready false and the services null, so neither Input nor Frame may be called after
    // this return.
    if (!gui || !device || !device->GetDevice()) return;
    sprites = std::make_unique<GameTools::SpriteManager>();
    spritesGlobal.emplace(sprites.get());
    fonts = std::make_unique<GUITools::GUIFontTool>();
    texts = std::make_unique<GUITools::GUITextTool>();
    sounds = std::make_unique<GameTools::SoundLibrary>(1.0f, 1.0f, 1.0f, 1.0f);
    sounds->Load();
    ready = true;
}

// Takes things down in reverse of their making: the global goes before the sprite manager it
// points to, and the engine last.
GuiBenchEngine::~GuiBenchEngine() {
    sounds.reset();
    texts.reset();
    fonts.reset();
    spritesGlobal.reset();
    sprites.reset();
    engine.reset();
}

FrameInput GuiBenchEngine::Input() const {
    return FrameInput::From(*TimerManager::Get(), Require<Controls>(L"GuiBenchEngine::Input"), gui->GetCursorPosition());
}

void GuiBenchEngine::Frame(float step, const std::function<void(const FrameInput&)>& update) {
    engine->BeginFrame();
    // Set before Input is built, because Input reads the timer manager: a step of 0.016 is what
    // update sees, however long the last frame took.
    TimerManager::Get()->SetFrameTime(step);
    sprites->Update();
    update(Input());
    engine->Update();
    gui->PrepareRender();
    ModelManager::Get()->BuildDrawLists();
    ModelManager::Get()->Render();
    RenderSystem::Get()->SwapBuffers();
    FinishCurrentContext();
}

double GuiBenchEngine::DrawCalls() const {
    // The unchecked cast relies on the constructor's dynamic_cast having succeeded.
    return static_cast<RenderSystem_D3D8*>(RenderSystem::Get())->GetDrawCalls();
}

}  // namespace BenchSupport

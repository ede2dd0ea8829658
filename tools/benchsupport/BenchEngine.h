#pragma once
// The engine side of the engine-against-raw benchmarks: the whole engine,
// windowed at a fixed mode over a data folder without an appended pack, and
// one frame of it drawn through the GUI, the cameras, the materials and the
// draw lists.

#include "engine/Engine.h"
#include "engine/core/Config.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TestSupport {

// How the engine's device presents. Paced is the game's own way (v_vsync on:
// under a display server each present waits for the display's next
// refresh); AtOnce turns v_vsync off for this engine alone, as a raw side's
// context presents, so that a drawn frame is compared with a raw one that
// does not wait either.
enum class BenchPresent { Paced, AtOnce };

// Folders are UTF-8 paths. The GUI, when the engine made one, is designed for
// the window's size, one unit per pixel.
inline std::unique_ptr<Kestrix::Engine> StartBenchEngine(const wchar_t* name, const std::string& rootFolder,
                                                         const std::string& configFolder, uint32_t width,
                                                         uint32_t height,
                                                         BenchPresent present = BenchPresent::Paced) {
    Kestrix::EngineSettings settings;
    settings.name = name;
    settings.rootFolder = Kestrix::FromUtf8(rootFolder);
    settings.configFolder = Kestrix::FromUtf8(configFolder);
    settings.useAppendedPack = false;
    settings.videoMode = std::to_string(width) + "x" + std::to_string(height) + "x32";
    settings.forceDefaultVideoMode = true;
    settings.forceDefaultFullscreen = true;
    Kestrix::EngineFactories factories;
    if (present == BenchPresent::AtOnce) {
        // The configuration is read before the device is made.
        factories.renderSystem = [] {
            Kestrix::Config& config = *Kestrix::Config::Get();
            config.Execute("v_vsync 0");
            return std::make_unique<Kestrix::RenderSystem_D3D8>(&config.GetValues());
        };
    }
    auto engine = std::make_unique<Kestrix::Engine>(settings, factories);
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->SetDesignSize(float(width), float(height));
    return engine;
}

// Presents the frame; the caller waits for the GPU if it times the frame.
inline void DrawEngineFrame() {
    Kestrix::GUIManager::Get()->PrepareRender();
    Kestrix::CameraManager::Get()->Reset();
    Kestrix::ShaderManager::Get()->Update();
    Kestrix::ModelManager::Get()->BuildDrawLists();
    Kestrix::ModelManager::Get()->Render();
    Kestrix::RenderSystem::Get()->SwapBuffers();
}

}  // namespace TestSupport

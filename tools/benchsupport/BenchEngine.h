#pragma once
// The engine side of the engine-against-raw benchmarks: the whole engine,
// windowed at a fixed mode over a data folder without an appended pack, and
// one frame of it drawn through the GUI, the cameras, the materials and the
// draw lists.

#include "engine/Engine.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/CameraManager.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/gui/GUIManager.h"

#include <cstdint>
#include <memory>
#include <string>

namespace TestSupport {

// Folders are UTF-8 paths. The GUI, when the engine made one, is designed for
// the window's size, one unit per pixel.
inline std::unique_ptr<Kestrix::Engine> StartBenchEngine(const wchar_t* name, const std::string& rootFolder,
                                                         const std::string& configFolder, uint32_t width,
                                                         uint32_t height) {
    Kestrix::EngineSettings settings;
    settings.name = name;
    settings.rootFolder = Kestrix::FromUtf8(rootFolder);
    settings.configFolder = Kestrix::FromUtf8(configFolder);
    settings.useAppendedPack = false;
    settings.videoMode = std::to_string(width) + "x" + std::to_string(height) + "x32";
    settings.forceDefaultVideoMode = true;
    settings.forceDefaultFullscreen = true;
    auto engine = std::make_unique<Kestrix::Engine>(settings);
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

#include "app/shell/DemoShell.h"

#include "engine/Console.h"
#include "engine/core/Config.h"
#include "engine/core/FileManager.h"
#include "engine/core/SystemUtils.h"
#include "engine/graphics/ModelManager.h"
#include "engine/gui/GUIManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"

namespace KestrixApp {

Kestrix::EngineSettings DemoShell::DefaultSettings() {
    Kestrix::EngineSettings s;
    s.name = L"Kestrix Demo";
    s.version = 100;
    // The data folder sits beside the program.
    s.rootFolder = Kestrix::GetExecutableFolder();
    s.saveConfigOnExit = true;
    s.configName = s.name;
    s.logEnabled = true;
    s.logCloseAfterEachWrite = false;
    s.logFolder = Kestrix::GetAppDataFolder() + L"/Kestrix";
    s.configFolder = s.logFolder;
    s.logName = s.name;
    s.useAppendedPack = true;
    s.videoMode = "1024x768x32";
    s.defaultFullscreen = true;
    s.defaultWidescreen = true;
    s.centreWindow = true;
    return s;
}

DemoShell::DemoShell(const Kestrix::EngineSettings& settings) {
    // The log and the configuration are written there from the first line on.
    Kestrix::CreateFolderPath(settings.logFolder + L"\\");
    engine = std::make_unique<Kestrix::Engine>(settings);
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->SetDesignSize(1024.0f, 768.0f);
    textTool = std::make_unique<GUITools::GUITextTool>();
    fontTool = std::make_unique<GUITools::GUIFontTool>();
    // The engine deletes the console first when it goes.
    auto* console = new Kestrix::Console("data\\console\\console", "console", engine->GetTitle(), 0.95f, 308.0f, 1000.0f);
    // Without a game there is nothing to play but the console, so it opens.
    console->enabled = true;
    Kestrix::Console::Set(console);
}

DemoShell::~DemoShell() {
    // The tools' fonts and texts go before the managers they live in.
    fontTool.reset();
    textTool.reset();
    engine.reset();
}

bool DemoShell::RunFrame() {
    engine->BeginFrame();
    engine->Update();
    // The GUI moves its controls' state into their models first.
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->PrepareRender();
    // Whatever models exist are sorted into the draw lists and drawn before
    // the frame is presented.
    if (Kestrix::ModelManager* models = Kestrix::ModelManager::Get()) {
        models->BuildDrawLists();
        models->Render();
    }
    engine->EndFrame();
    return !engine->IsExitRequested();
}

}  // namespace KestrixApp

// Starts the engine the way the game will, and runs its frame steps until the
// "exit" command is issued (window closed, console, or Ctrl+C).

#include "engine/Engine.h"
#include "engine/core/Error.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"
#include "engine/graphics/ModelManager.h"
#include "engine/gui/GUIManager.h"

#include <csignal>
#include <exception>
#include <memory>

namespace {

volatile std::sig_atomic_t interrupted = 0;

// Until the window takes over Ctrl+C, it asks the main loop to stop.
extern "C" void OnInterrupt(int) { interrupted = 1; }

Kestrix::EngineSettings DemoSettings() {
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

int Run() {
    Kestrix::EngineSettings settings = DemoSettings();
    // The log and the configuration are written there from the first line on.
    Kestrix::CreateFolderPath(settings.logFolder + L"\\");
    Kestrix::Engine engine(settings);
    do {
        if (interrupted) engine.RequestExit();
        engine.BeginFrame();
        engine.Update();
        // The GUI moves its controls' state into their models first.
        if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) gui->PrepareRender();
        // Whatever models exist are sorted into the draw lists and drawn
        // before the frame is presented.
        if (Kestrix::ModelManager* models = Kestrix::ModelManager::Get()) {
            models->BuildDrawLists();
            models->Render();
        }
        engine.EndFrame();
    } while (!engine.IsExitRequested());
    return 0;
}

}  // namespace

int main() {
    std::signal(SIGINT, OnInterrupt);
    try {
        return Run();
    } catch (const Kestrix::Error& error) {
        Kestrix::ShowErrorMessage(error.GetMessage(), L"Fatal Error");
    } catch (const std::exception& error) {
        Kestrix::ShowErrorMessage(Kestrix::FromUtf8(error.what()), L"Fatal Error");
    }
    return 1;
}

// Starts the engine the way the game will, with the texts, the fonts and the
// drop-down console ("~"), and runs its frame steps until the "exit" command
// is issued (window closed, console, or Ctrl+C).

#include "app/shell/DemoShell.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"
#include "engine/core/SystemUtils.h"

#include <csignal>
#include <exception>

namespace {

volatile std::sig_atomic_t interrupted = 0;

// Until the window takes over Ctrl+C, it asks the main loop to stop.
extern "C" void OnInterrupt(int) { interrupted = 1; }

int Run() {
    KestrixApp::DemoShell shell(KestrixApp::DemoShell::DefaultSettings());
    do {
        if (interrupted) shell.RequestExit();
    } while (shell.RunFrame());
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

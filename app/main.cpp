// The program's entry: the loader settles where the game lives, keeps a
// second copy out, runs the game until "exit" and reports what went wrong.
// Exit status 0 after a normal end, 1 after a fatal error; a crash ends by
// its signal after writing its report.

#include "app/shell/AppParts.h"
#include "game/shell/GameLoader.h"

#include <string>
#include <vector>

int main(int argc, char** argv) {
    TheGame::GameLoader loader(std::vector<std::string>(argv, argv + argc), KestrixApp::MakeGameParts());
    loader.Run();
    return loader.GetExitStatus();
}

#pragma once
// Hands a web address, a document or a folder to the desktop's opener. The
// target is one argument of the opener's command line and never passes
// through a shell, so no character of it can run a command.

#include <string>

namespace Platform {

// Starts `opener` (looked up on PATH) with the target as its one argument
// and returns without waiting for it. False when the target is empty or
// could be read as an option, or no process could be started.
bool OpenWithDesktop(const std::string& target, const std::string& opener = "xdg-open");

}  // namespace Platform

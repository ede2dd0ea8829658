#pragma once
// Names that data files join onto one of our data folders ("data\texts\" +
// name): they must stay below that folder.

#include <string>

namespace GUITools {

// False for an empty name, a full path ("\\server", "C:...", "/..."), a name
// that starts with a separator, or one with a ".." step.
bool IsNameInsideFolder(const std::string& name);

}  // namespace GUITools

#pragma once
// The header-less files of the quest engine's saves.

#include <functional>
#include <memory>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace QuestEngine {

// A file without a header: the body is written in memory and reaches the
// disk whole through the atomic writer, or not at all (FileError).
void WriteBodyFile(const std::wstring& path, const std::function<void(Kestrix::FileBinary&)>& write);
// Opens a file without a header for reading, held in memory.
std::unique_ptr<Kestrix::FileBinary> OpenBodyFile(const std::wstring& path);

}  // namespace QuestEngine

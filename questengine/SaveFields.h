#pragma once
// The header-less files of the quest engine's saves, read here and written
// through Kestrix::WriteRecordAtomically.

#include <memory>
#include <string>

namespace Kestrix {
class FileBinary;
}

namespace QuestEngine {

// Opens a file without a header for reading, held in memory.
std::unique_ptr<Kestrix::FileBinary> OpenBodyFile(const std::wstring& path);

}  // namespace QuestEngine

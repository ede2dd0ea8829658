#pragma once
// Fields and files of the quest engine's saves. Readers raise
// Kestrix::FileError on a short read or on a count the bytes left cannot
// hold, so a damaged file never asks for more memory than it has bytes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class FileBinary;
}

namespace QuestEngine {

// A 4-byte count, then the narrow texts (one length byte counting the
// terminator, the characters, a zero).
void WriteStringList(Kestrix::FileBinary& file, const std::vector<std::string>& texts);
void ReadStringList(Kestrix::FileBinary& file, std::vector<std::string>& texts);

// A file without a header: the body is written in memory and reaches the
// disk whole through the atomic writer, or not at all (FileError).
void WriteBodyFile(const std::wstring& path, const std::function<void(Kestrix::FileBinary&)>& write);
// Opens a file without a header for reading, held in memory.
std::unique_ptr<Kestrix::FileBinary> OpenBodyFile(const std::wstring& path);

}  // namespace QuestEngine

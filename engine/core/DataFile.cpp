/*
 * Chooses between the file manager, which does the lookup when it exists, and opening the path
 * directly.
 */
#include "engine/core/DataFile.h"

#include "engine/core/FileManager.h"

namespace Kestrix {

std::unique_ptr<FileBinary> OpenDataFile(const std::string& path, uint32_t threshold) {
    if (const FileManager* files = FileManager::Get()) return files->OpenRead(path, threshold);
    return std::make_unique<FileBinary>(path, threshold);
}

std::unique_ptr<FileTextual> OpenDataText(const std::string& path) {
    // The opened file is handed over to the text reader, so callers hold one object.
    return std::make_unique<FileTextual>(OpenDataFile(path, FileManager::kTextReadThreshold), TextRead,
                                         EncodingAnsi);
}

}  // namespace Kestrix

/*
 * Opens a file as a binary reader under the shared in-memory limit and gives the caller ownership.
 */
#include "questengine/SaveFields.h"

#include "engine/core/FileBinary.h"
#include "gametools/FileFormat.h"

namespace QuestEngine {

std::unique_ptr<Kestrix::FileBinary> OpenBodyFile(const std::wstring& path) {
    return std::make_unique<Kestrix::FileBinary>(path, false, GameTools::FileFormat::kInMemoryLimit);
}

}  // namespace QuestEngine

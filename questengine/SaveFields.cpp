#include "questengine/SaveFields.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/FileBinary.h"
#include "gametools/FileFormat.h"

namespace QuestEngine {

void WriteBodyFile(const std::wstring& path, const std::function<void(Kestrix::FileBinary&)>& write) {
    Kestrix::FileBinary file(path, Kestrix::WriteToMemory{});
    write(file);
    file.Flush();
    Kestrix::WriteFileAtomically(path, file.GetWritten());
}

std::unique_ptr<Kestrix::FileBinary> OpenBodyFile(const std::wstring& path) {
    return std::make_unique<Kestrix::FileBinary>(path, false, GameTools::FileFormat::kInMemoryLimit);
}

}  // namespace QuestEngine

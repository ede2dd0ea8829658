#include "questengine/SaveFields.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/FileBinary.h"
#include "gametools/FileFormat.h"
#include "engine/core/FileFields.h"

namespace QuestEngine {

namespace {

// The shortest narrow text: its length byte alone (a length of 0).
constexpr uint64_t kMinShortString = 1;

}  // namespace

void WriteStringList(Kestrix::FileBinary& file, const std::vector<std::string>& texts) {
    Kestrix::WriteU32(file, static_cast<uint32_t>(texts.size()));
    for (const std::string& text : texts) file.WriteString(text);
}

void ReadStringList(Kestrix::FileBinary& file, std::vector<std::string>& texts) {
    const uint32_t count = Kestrix::ReadU32(file);
    Kestrix::CheckCount(file, count, kMinShortString, L"text");
    std::vector<std::string> read(count);
    for (std::string& text : read) file.ReadString(text);
    texts.swap(read);
}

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

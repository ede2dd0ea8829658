/*
 * Adapts an engine data file to the kit's reading interface. The file system half hands out a new
 * reader for each path, and that reader opens its file in the constructor and keeps it until it is
 * destroyed. Seeks are worked out as absolute targets and checked here, so the engine is only
 * asked for positions inside the file.
 */
#include "scenetools/pyro/GluePyroFileIO.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"

namespace SceneTools {

namespace {

// Effect files are small: read them whole.
constexpr uint32_t kReadWholeThreshold = 16u * 1024u * 1024u;

}  // namespace

PyroFileIO::PyroFileIO(const std::string& path) {
    try {
        file = Kestrix::OpenDataFile(path, kReadWholeThreshold);
    } catch (const Kestrix::FileError& error) {
        // The other methods use the file pointer without a null check, so they rely on a failed
        // open ending here.
        Kestrix::LogAbort(error.GetMessage());
    }
}

PyroFileIO::~PyroFileIO() = default;

uint32_t PyroFileIO::Read(void* buffer, uint32_t count) {
    uint32_t got = 0;
    file->Read(1, buffer, count, &got);
    return got;
}

uint32_t PyroFileIO::Write(const void*, uint32_t) { return 0; }

int32_t PyroFileIO::Seek(int32_t offset, int32_t origin) {
    int64_t base = 0;
    if (origin == PyroParticles::PyroSeekCurrent)
        base = file->GetPosition();
    else if (origin == PyroParticles::PyroSeekEnd)
        base = file->GetSize();
    else if (origin != PyroParticles::PyroSeekBegin)
        return -1;
    // A target outside the file leaves the position where it was.
    const int64_t target = base + offset;
    // The sum is made in 64 bits so it can't wrap. With 100 bytes, -10 from the end gives 90, and
    // 0 from the end gives 100, which is allowed; 101 is refused.
    if (target < 0 || target > int64_t(file->GetSize())) return -1;
    return file->Seek(int32_t(target), Kestrix::FromStart) ? 0 : -1;
}

uint32_t PyroFileIO::Tell() {
    file->Flush();
    return file->GetPosition();
}

bool PyroFileSystem::Exists(const std::string& path) {
    // Without a file manager only a plain file on disk can be found.
    if (const Kestrix::FileManager* files = Kestrix::FileManager::Get()) return files->Exists(path);
    return Kestrix::IsFile(Kestrix::FromUtf8(path));
}

std::unique_ptr<PyroParticles::IPyroFileIO> PyroFileSystem::OpenRead(const std::string& path) {
    return std::make_unique<PyroFileIO>(path);
}

}  // namespace SceneTools

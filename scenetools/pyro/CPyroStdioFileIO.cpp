/*
 * Wraps a C stream in the kit's file interface, mapping seek origins and turning the C library's
 * failure values into the interface's own.
 */
#include "scenetools/pyro/CPyroStdioFileIO.h"

namespace PyroParticles {

CPyroStdioFileIO::~CPyroStdioFileIO()
{
    std::fclose(file_);
}

uint32_t CPyroStdioFileIO::Read(void* buffer, uint32_t count)
{
    return static_cast<uint32_t>(std::fread(buffer, 1, count, file_));
}

uint32_t CPyroStdioFileIO::Write(const void*, uint32_t)
{
    return 0;
}

int32_t CPyroStdioFileIO::Seek(int32_t offset, int32_t origin)
{
    int whence = SEEK_SET;
    // An origin outside the three known codes is refused before the stream is touched.
    if (origin == PyroSeekCurrent) whence = SEEK_CUR;
    else if (origin == PyroSeekEnd) whence = SEEK_END;
    else if (origin != PyroSeekBegin) return -1;
    return std::fseek(file_, offset, whence) == 0 ? 0 : -1;
}

uint32_t CPyroStdioFileIO::Tell()
{
    const long position = std::ftell(file_);
    // The -1 of a failed ftell becomes 0 instead of a huge unsigned position.
    return position < 0 ? 0 : static_cast<uint32_t>(position);
}

bool CPyroStdioFileSystem::Exists(const std::string& path)
{
    // Tests by really opening the file; the temporary reader closes it again on return.
    return OpenRead(path) != nullptr;
}

std::unique_ptr<IPyroFileIO> CPyroStdioFileSystem::OpenRead(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return nullptr;
    return std::unique_ptr<IPyroFileIO>(new CPyroStdioFileIO(file));
}

}  // namespace PyroParticles

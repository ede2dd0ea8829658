#include "scenetools/pyro/CPyroParticleLibrary.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/PyroArchive.h"

#include <memory>

namespace PyroParticles {

CPyroFile* CPyroParticleLibrary::LoadPyroFile(IPyroFileIO* io)
{
    PyroArchive archive(io, false);
    std::unique_ptr<CPyroFile> file(new CPyroFile(this));
    file->Deserialize(archive);
    // Bytes after the trailer mean the file is not what its header says.
    if (archive.GetPosition() != archive.GetSize()) throw CPyroException("Invalid or corrupted .pyro file ");
    return file.release();
}

}  // namespace PyroParticles

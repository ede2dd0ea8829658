/*
 * Loads a whole effect file, either from a reader the caller supplies or from a path. Both ways
 * end in Load, which builds the file object, parses it and hands it over. A load by path also
 * publishes a file system and folder in the library for the length of the load.
 */
#include "scenetools/pyro/CPyroParticleLibrary.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroStdioFileIO.h"
#include "scenetools/pyro/PyroArchive.h"

#include <memory>

namespace PyroParticles {

CPyroFile* CPyroParticleLibrary::LoadPyroFile(IPyroFileIO* io)
{
    return Load(io, "Invalid or corrupted .pyro file ");
}

CPyroFile* CPyroParticleLibrary::LoadPyroFileFromPath(const std::string& path)
{
    // Declared before the reader and the guard below, so it outlives both when it is the file
    // system in use.
    CPyroStdioFileSystem stdio;
    IPyroFileSystem* files = files_ != nullptr ? files_ : &stdio;
    std::unique_ptr<IPyroFileIO> io = files->OpenRead(path);
    if (!io) throw CPyroException("Unable to open .pyro file '" + path + "'");

    // The shapes read while this file loads find their outside frames
    // beside it.
    struct ShapeSource {
        CPyroParticleLibrary& library;
        // Runs on a throw as well, so shapeFiles_ cannot be left pointing at the local stdio
        // object.
        ~ShapeSource()
        {
            library.shapeFiles_ = nullptr;
            library.shapeFolder_.clear();
        }
    } source{*this};
    shapeFiles_ = files;
    const size_t slash = path.find_last_of("\\/");
    // Keeps the separator: "fx/boom.pyro" gives "fx/", and a bare "boom.pyro" gives an empty
    // folder.
    shapeFolder_ = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    return Load(io.get(), "Invalid or corrupted .pyro file '" + path + "'");
}

CPyroFile* CPyroParticleLibrary::Load(IPyroFileIO* io, const std::string& refusal)
{
    PyroArchive archive(io, false);
    std::unique_ptr<CPyroFile> file(new CPyroFile(this));
    file->Deserialize(archive);
    // Bytes after the trailer mean the file is not what its header says.
    if (archive.GetPosition() != archive.GetSize()) throw CPyroException(refusal);
    // Ownership passes to the caller only here; a throw before this deletes the file object.
    return file.release();
}

}  // namespace PyroParticles

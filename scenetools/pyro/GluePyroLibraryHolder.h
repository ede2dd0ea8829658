#pragma once
// Owns the kit's particle library for one loaded effect: made with the kit's
// version and no flags, initialised with the device, released before it is
// deleted.

#include "scenetools/pyro/GluePyroFileIO.h"

#include <memory>
#include <string>

namespace PyroParticles {
class CPyroFile;
class CPyroParticleLibrary;
class IDevice;
}  // namespace PyroParticles

namespace SceneTools {

class PyroLibraryHolder {
public:
    explicit PyroLibraryHolder(PyroParticles::IDevice* device);
    ~PyroLibraryHolder();
    PyroLibraryHolder(const PyroLibraryHolder&) = delete;
    PyroLibraryHolder& operator=(const PyroLibraryHolder&) = delete;

    // Reads an effect file from a data path, with the pictures of shapes
    // whose frames lie beside it; the caller owns the result. Null without a
    // library; a file the kit refuses throws the kit's exception, a file
    // that is nowhere aborts through the log.
    PyroParticles::CPyroFile* LoadFile(const std::string& path);

private:
    PyroFileSystem files;
    std::unique_ptr<PyroParticles::CPyroParticleLibrary> library;
};

}  // namespace SceneTools

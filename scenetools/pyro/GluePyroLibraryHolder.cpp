#include "scenetools/pyro/GluePyroLibraryHolder.h"

#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroParticleLibrary.h"

namespace SceneTools {

PyroLibraryHolder::PyroLibraryHolder(PyroParticles::IDevice* device)
    : library(std::make_unique<PyroParticles::CPyroParticleLibrary>(PyroParticles::CPyroParticleLibrary::kVersion, 0)) {
    library->Init(device);
    library->SetFileSystem(&files);
}

PyroLibraryHolder::~PyroLibraryHolder() {
    if (library) library->Done();
}

PyroParticles::CPyroFile* PyroLibraryHolder::LoadFile(const std::string& path) {
    if (!library) return nullptr;
    // The file is closed as soon as the kit has read it.
    return library->LoadPyroFileFromPath(path);
}

}  // namespace SceneTools

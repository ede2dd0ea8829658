#include "engine/sound/SoundFileReader.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"

namespace Kestrix {

SoundFileReader::SoundFileReader(const std::string& fileName, bool openFile)
    : fileName_(fileName), path_(fileName) {
    if (!openFile) return;
    FileManager* files = FileManager::Get();
    if (!files) throw FileError(L"Failed to open '" + ToWide(path_) + L"' file");
    file_ = files->OpenRead(path_, kInMemoryThreshold);
}

SoundFileReader::~SoundFileReader() = default;

}  // namespace Kestrix

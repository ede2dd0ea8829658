/*
 * Opens the file on request and leaves the format fields at zero for the derived constructors to
 * fill.
 */
#include "engine/sound/SoundFileReader.h"

#include "engine/core/DataFile.h"
#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"

namespace Kestrix {

SoundFileReader::SoundFileReader(const std::string& fileName, bool openFile)
    : fileName_(fileName), path_(fileName) {
    if (!openFile) return;
    file_ = OpenDataFile(path_, kInMemoryThreshold);
}

// Defined here because unique_ptr needs the complete FileBinary type to delete it.
SoundFileReader::~SoundFileReader() = default;

}  // namespace Kestrix

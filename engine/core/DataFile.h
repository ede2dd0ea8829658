#pragma once
// The one way every loader opens its data: a loose file under the install
// folder wins over a packed one. A file of at most `threshold` bytes is read
// whole when opened (packed files are then used in place), a larger one is
// streamed. Without a file manager (tools, early start-up) the path is
// opened from the disk as it stands. A file that is nowhere raises FileError
// "Failed to open '<path>' file".

#include "engine/core/FileBinary.h"
#include "engine/core/FileTextual.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Kestrix {

std::unique_ptr<FileBinary> OpenDataFile(const std::string& path, uint32_t threshold);

// A text data file, its encoding taken from its byte-order mark.
std::unique_ptr<FileTextual> OpenDataText(const std::string& path);

}  // namespace Kestrix

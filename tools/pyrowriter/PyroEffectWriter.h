#pragma once
// Writes particle-effect files from the kit's objects, in any version the
// reader takes, and the small pictures the effects draw.

#include <cstdint>
#include <string>
#include <vector>

namespace PyroParticles {
class CPyroFile;
}

namespace PyroTools {

struct WrittenEffect {
    std::string bytes;
    // Where each count of the file lies, for making damaged copies.
    std::vector<uint64_t> countOffsets;
};

// Throws PyroParticles::CPyroException for a version the reader would refuse.
WrittenEffect WritePyroFile(const PyroParticles::CPyroFile& file, int32_t version);

// Writes to a temporary file beside `path` and renames it over the target;
// false (and `error` set) when any step fails, leaving no partial file.
bool SaveBytes(const std::string& path, const std::string& bytes, std::string& error);

// An uncompressed 32-bit TGA of RGBA pixels given top-down.
std::vector<uint8_t> EncodeTga(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba);

}  // namespace PyroTools

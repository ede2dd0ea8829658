/*
 * Serializes an effect object into bytes, puts bytes on disk and packs RGBA pixels into a TGA
 * picture. The three functions share no state: a caller gets the bytes first and saves them
 * afterwards, so a version refused here throws before there is anything to save.
 */
#include "tools/pyrowriter/PyroEffectWriter.h"

#include "engine/core/AtomicFile.h"
#include "engine/core/Error.h"
#include "engine/core/StringUtils.h"

#include "scenetools/pyro/CPyroException.h"
#include "scenetools/pyro/CPyroFile.h"
#include "scenetools/pyro/CPyroMemoryFileIO.h"
#include "scenetools/pyro/PyroArchive.h"


namespace PyroTools {

using namespace PyroParticles;

WrittenEffect WritePyroFile(const CPyroFile& file, int32_t version)
{
    if (version < CPyroFile::kOldestVersion || version > CPyroFile::kNewestVersion)
        throw CPyroException("No effect file of version " + std::to_string(version) + " can be written");
    CPyroMemoryFileIO io;
    PyroArchive archive(&io, true);
    file.Serialize(archive, version);
    return WrittenEffect{io.GetBytes(), archive.GetCountOffsets()};
}

bool SaveBytes(const std::string& path, const std::string& bytes, std::string& error)
{
    try {
        Kestrix::WriteFileAtomically(Kestrix::FromUtf8(path), bytes);
        return true;
    } catch (const Kestrix::Error& failure) {
        // Only Kestrix::Error turns into a false return; other exceptions pass to the caller.
        error = failure.what();
        return false;
    }
}

std::vector<uint8_t> EncodeTga(uint32_t width, uint32_t height, const std::vector<uint8_t>& rgba)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2;  // uncompressed true colour
    // TGA stores each size in two bytes, low byte first: a width of 300 gives 44 here and 1 in the
    // next byte.
    out[12] = static_cast<uint8_t>(width);
    out[13] = static_cast<uint8_t>(width >> 8);
    out[14] = static_cast<uint8_t>(height);
    out[15] = static_cast<uint8_t>(height >> 8);
    out[16] = 32;
    out[17] = 0x28;  // eight alpha bits, rows top-down
    out.reserve(18 + static_cast<size_t>(width) * height * 4);
    for (size_t i = 0; i + 3 < rgba.size() && i < static_cast<size_t>(width) * height * 4; i += 4) {
        // TGA keeps a pixel as blue, green, red, alpha, so red and blue change places.
        out.push_back(rgba[i + 2]);
        out.push_back(rgba[i + 1]);
        out.push_back(rgba[i]);
        out.push_back(rgba[i + 3]);
    }
    return out;
}

}  // namespace PyroTools

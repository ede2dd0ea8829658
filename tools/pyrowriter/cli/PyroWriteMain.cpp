// kx_pyrowrite: writes the sample particle effects (see README.md).

#include "tools/pyrowriter/PyroEffectWriter.h"
#include "tools/pyrowriter/PyroPresetEffects.h"

#include "scenetools/pyro/CPyroFile.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <string>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: kx_pyrowrite EFFECT OUTPUT.pyro [--version 0x24000..0x28000]\n"
                 "       kx_pyrowrite --list\n");
    return 2;
}

}  // namespace

// Exits with 2 for a bad command line, version or effect name, all found before anything is
// written, and with 1 when serializing or saving fails.
int main(int argc, char** argv)
{
    if (argc == 2 && std::string(argv[1]) == "--list") {
        for (const std::string& name : PyroTools::PresetEffectNames()) std::printf("%s\n", name.c_str());
        return 0;
    }
    // Three arguments are the program, effect and output; five add the option and its value, so an
    // option without a value gets the usage text.
    if (argc != 3 && argc != 5) return Usage();
    int32_t version = PyroParticles::CPyroFile::kNewestVersion;
    if (argc == 5) {
        if (std::string(argv[3]) != "--version") return Usage();
        char* end = nullptr;
        // Base 0 takes the 0x form of the usage text as well as decimal: 0x28000 and 163840 are
        // the same version.
        const long parsed = std::strtol(argv[4], &end, 0);
        // The end pointer rejects text without digits and trailing characters, as in 0x24000z. The
        // range is checked while the value is still a long, so the cast below cannot change it.
        if (end == argv[4] || *end != '\0' || parsed < PyroParticles::CPyroFile::kOldestVersion ||
            parsed > PyroParticles::CPyroFile::kNewestVersion) {
            std::fprintf(stderr, "kx_pyrowrite: version '%s' is not one the reader takes\n", argv[4]);
            return 2;
        }
        version = static_cast<int32_t>(parsed);
    }
    try {
        const auto effect = PyroTools::MakePresetEffect(argv[1]);
        if (!effect) {
            std::fprintf(stderr, "kx_pyrowrite: no effect named '%s' (try --list)\n", argv[1]);
            return 2;
        }
        std::string error;
        const std::string target = argv[2];
        // The bytes are complete before SaveBytes starts, so an exception from serializing leaves
        // an existing target untouched.
        if (!PyroTools::SaveBytes(target, PyroTools::WritePyroFile(*effect, version).bytes, error)) {
            std::fprintf(stderr, "kx_pyrowrite: %s\n", error.c_str());
            return 1;
        }
        // Older layouts keep every picture in the file.
        if (version >= PyroParticles::CPyroFile::kNewestVersion) {
            // Pictures go into the effect's own folder: out/embers.pyro gives out/ with its slash
            // kept, and a target without a slash gives an empty folder, meaning the current
            // directory.
            const size_t slash = target.find_last_of('/');
            const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
            for (const auto& picture : PyroTools::OutsidePictures(*effect)) {
                const std::string bytes(picture.second.begin(), picture.second.end());
                if (!PyroTools::SaveBytes(folder + picture.first, bytes, error)) {
                    std::fprintf(stderr, "kx_pyrowrite: %s\n", error.c_str());
                    return 1;
                }
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kx_pyrowrite: %s\n", e.what());
        return 1;
    }
    return 0;
}

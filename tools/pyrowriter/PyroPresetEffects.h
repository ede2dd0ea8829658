#pragma once
// The effects the writer knows: sparks, smoke and dust (the sample data
// ships these), each one emitter named after the effect with one layer
// drawing one soft picture, and campfire, whose flames carry smoke and
// sparks as child emitters.

#include <memory>
#include <string>
#include <vector>

namespace PyroParticles {
class CPyroFile;
}

namespace PyroTools {

std::vector<std::string> PresetEffectNames();
// None for a name not in the list.
std::unique_ptr<PyroParticles::CPyroFile> MakePresetEffect(const std::string& name);

// A white disc of the given diameter whose alpha falls from the centre to
// nothing at the rim (`hardness` 0 soft .. 1 hard-edged), as a TGA file.
std::vector<uint8_t> MakeSoftDotPicture(uint32_t diameter, float hardness);

}  // namespace PyroTools

#pragma once
// The effects the writer knows: sparks, smoke, dust, embers, spray and twinkle
// (the sample data ships all but smoke), each one emitter named after the effect with one layer
// drawing one soft picture, and campfire, whose flames carry smoke and
// sparks as child emitters. The embers' picture lies beside the effect file,
// not in it.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace PyroParticles {
class CPyroFile;
}

namespace PyroTools {

std::vector<std::string> PresetEffectNames();
// None for a name not in the list.
std::unique_ptr<PyroParticles::CPyroFile> MakePresetEffect(const std::string& name);

// The pictures of the file's shapes whose frames lie outside it, each with
// the file name the effect gives it, to be written beside the effect.
std::vector<std::pair<std::string, std::vector<uint8_t>>> OutsidePictures(const PyroParticles::CPyroFile& file);

// A white disc of the given diameter whose alpha falls from the centre to
// nothing at the rim (`hardness` 0 soft .. 1 hard-edged), as a TGA file.
std::vector<uint8_t> MakeSoftDotPicture(uint32_t diameter, float hardness);

}  // namespace PyroTools

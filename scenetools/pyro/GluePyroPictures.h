#pragma once
// The kit's embedded pictures read with the engine's image readers: PNG,
// JPEG, BMP, JPEG 2000 and TGA (which has no mark and takes the rest).

#include "scenetools/pyro/IDevice.h"

#include <cstdint>
#include <string>
#include <vector>

namespace SceneTools {

// As PyroParticles::IDevice::ReadPicture: 0 on success, -1 with `error`
// set when the engine's reader said why.
int32_t ReadPyroPicture(const std::string& label, const std::vector<uint8_t>& data, bool withPixels,
                        PyroParticles::CPyroPicture& picture, std::string& error);

}  // namespace SceneTools

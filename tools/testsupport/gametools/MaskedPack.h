#pragma once
// A texture pack over one material whose only frame carries a 1-bit click
// mask set inside the top-left `maskWidth` x `maskHeight` of the picture.

#include "gametools/TexturePack.h"

#include <cstdint>
#include <memory>

namespace GametoolsTests {

inline std::unique_ptr<GameTools::TexturePack> MaskedPack(const Kestrix::Shader* material, uint32_t width,
                                                          uint32_t height, uint32_t maskWidth, uint32_t maskHeight) {
    auto pack = std::make_unique<GameTools::TexturePack>(material);
    GameTools::TexturePack::Frame& frame = *pack->GetLayers().at("default")->frames.at(0);
    frame.mask_width = width;
    frame.mask_height = height;
    frame.mask.assign(width * height / 8, 0);
    for (uint32_t bit = 0; bit < width * height; ++bit)
        if (bit % width < maskWidth && bit / width < maskHeight) frame.mask[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
    return pack;
}

}  // namespace GametoolsTests

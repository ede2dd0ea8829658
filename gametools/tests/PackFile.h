#pragma once
// Texture-pack files ("GFTPF") written from frame lists, for the pack and
// sprite tests.

#include "tools/testsupport/ByteWriter.h"

#include <cstdint>
#include <string>
#include <vector>

namespace PackTests {

struct FrameData {
    int32_t texture = 0;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    bool rotated = false;
    float x = 0, y = 0;
    int32_t maskWidth = 0, maskHeight = 0;
    std::vector<uint8_t> mask;
};

struct LayerData {
    std::string name;
    float rate = 0;
    std::vector<FrameData> frames;
};

// A pack file of the given version; the fields a version lacks are left out.
inline std::string PackBytes(int32_t version, const std::vector<LayerData>& layers) {
    TestSupport::ByteWriter w;
    w.U32(0).Raw("GFTPF").I32(version).U32(static_cast<uint32_t>(layers.size()));
    for (const LayerData& layer : layers) {
        w.Short(layer.name);
        if (version >= 102) w.F32(layer.rate);
        w.U32(static_cast<uint32_t>(layer.frames.size()));
        for (const FrameData& f : layer.frames) {
            w.I32(f.texture).F32(f.u0).F32(f.v0).F32(f.u1).F32(f.v1);
            if (version >= 103) w.Bool(f.rotated);
            w.F32(f.x).F32(f.y);
            if (version >= 102) w.I32(f.maskWidth).I32(f.maskHeight).U32(static_cast<uint32_t>(f.mask.size())).Raw(f.mask);
        }
    }
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

}  // namespace PackTests

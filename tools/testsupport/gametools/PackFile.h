#pragma once
// Texture-pack files ("GFTPF") written from frame lists, and the plain
// material a pack is drawn with, for the tests of packs and what uses them.

#include "engine/graphics/ShaderDescriptor.h"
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

// A plain material file over one texture named from the data root, no
// filtering, blended.
inline std::string MaterialBytes(const std::string& texture) {
    TestSupport::ByteWriter w;
    w.U32(0).Raw("KXSRF").U32(Kestrix::ShaderDescriptor::FileVersion);
    w.Bool(false).Bool(true).U32(4).U32(5).U32(1);
    w.Bool(false).U32(0).U32(1).U32(1).U16(1).F32(0.0f).U32(0);
    w.U8(static_cast<uint32_t>(texture.size())).Raw(texture);
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

}  // namespace PackTests

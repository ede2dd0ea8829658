#pragma once
// Writes particle files ("KXPSF") and plain materials (".srf") for tests.

#include "tools/testsupport/ByteWriter.h"

#include <cstdint>
#include <string>
#include <type_traits>

namespace ParticleTests {

// The test byte writer, with the particle file's words: Put<T> writes a
// value of the field's own type and width, Flag one byte, Text the characters alone.
class Bytes : public TestSupport::ByteWriter {
public:
    template <class T>
    Bytes& Put(T value) {
        if constexpr (std::is_same_v<T, float>) F32(value);
        else if constexpr (sizeof(T) == 1) U8(static_cast<uint8_t>(value));
        else if constexpr (sizeof(T) == 2) U16(static_cast<uint16_t>(value));
        else if constexpr (sizeof(T) == 4) U32(static_cast<uint32_t>(value));
        else U64(static_cast<uint64_t>(value));
        return *this;
    }
    Bytes& Flag(bool value) { Bool(value); return *this; }
    Bytes& Text(const char* text) { Raw(std::string(text)); return *this; }
};

// Prefixes the total length (counting itself).
inline std::string WithLength(const std::string& body) {
    Bytes out;
    out.Put<uint32_t>(static_cast<uint32_t>(body.size() + 4));
    return out.data + body;
}

struct Vec3 {
    float x, y, z;
};
struct Rgba {
    float r, g, b, a;
};

// Every field of the file; the defaults make a quiet, visible effect.
struct ParticleFile {
    uint32_t version = 204;
    uint32_t count = 16;
    float period = 1.0f;
    bool gravityOn = false;
    float gravity = 0.0f;
    bool floorOn = false;
    float floorHeight = 0.0f;
    float bounce = 0.0f;
    bool restKill = false;
    float restThreshold = 0.0f;
    bool smooth = true;
    float emission[6] = {0, 0, 0, 0, 0, 0};
    float life[6] = {1, 1, 1, 1, 1, 1};
    float lifeSpread[6] = {};
    Vec3 direction[6] = {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}};
    Vec3 directionSpread[6] = {};
    Rgba color[6] = {{1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}, {1, 1, 1, 1}};
    float size[6] = {1, 1, 1, 1, 1, 1};
    float speed[6] = {};
    float speedSpread[6] = {};
    uint32_t shape = 0;
    Vec3 boundsMin{-1, -1, -1};
    Vec3 boundsMax{1, 1, 1};

    std::string Body() const {
        Bytes b;
        b.Text("KXPSF").Put(version).Put(count).Put(period);
        b.Flag(gravityOn).Put(gravity).Flag(floorOn).Put(floorHeight).Put(bounce);
        b.Flag(restKill).Put(restThreshold).Flag(smooth);
        for (float v : emission) b.Put(v);
        for (float v : life) b.Put(v);
        for (float v : lifeSpread) b.Put(v);
        for (const Vec3& v : direction) b.Put(v.x).Put(v.y).Put(v.z);
        for (const Vec3& v : directionSpread) b.Put(v.x).Put(v.y).Put(v.z);
        for (const Rgba& c : color) b.Put(c.r).Put(c.g).Put(c.b).Put(c.a);
        for (float v : size) b.Put(v);
        for (float v : speed) b.Put(v);
        if (version != 203)
            for (float v : speedSpread) b.Put(v);
        b.Put(shape).Put(boundsMin.x).Put(boundsMin.y).Put(boundsMin.z);
        b.Put(boundsMax.x).Put(boundsMax.y).Put(boundsMax.z);
        return b.data;
    }
    std::string File() const { return WithLength(Body()); }
};

// A material without layers: alpha blending with the given codes.
inline std::string BlendMaterial(uint32_t source, uint32_t destination) {
    Bytes b;
    b.Text("KXSRF").Put<uint32_t>(302).Flag(true).Flag(true).Put(source).Put(destination).Put<uint32_t>(0);
    return WithLength(b.data);
}

}  // namespace ParticleTests

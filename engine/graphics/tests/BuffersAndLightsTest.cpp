// Vertex and index buffers made through the render system, their colour
// packing, copies and ranges; lights and the light manager.

#include "engine/core/EngineVariables.h"
#include "engine/graphics/IndexBuffer.h"
#include "engine/graphics/Light.h"
#include "engine/graphics/LightManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/graphics/VertexBuffer.h"
#include "engine/graphics/tests/RecordingRenderSystemTest.h"
#include "platform/graphics/RecordingGraphicsDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

using namespace Kestrix;
using Platform::RecordingGraphicsDevice;

namespace {

// Reads and writes vertices as raw bytes. A vertex starts with position and normal, six floats in
// 24 bytes; a coloured one has its packed colour at 24 and texture coordinates at 28, a plain one
// has texture coordinates at 24.
class BuffersAndLightsTest : public RecordingRenderSystemTest {
protected:
    // Fills the vertex with base to base + 7, all different, so a field copied to the wrong place
    // shows. The colour is left untouched. The index must be in range, because Lock returns null
    // past the end and the result is used directly.
    static void WriteVertex(VertexBuffer& buffer, uint32_t i, float base) {
        uint8_t* v = buffer.Lock(i, 1);
        float position[6] = {base, base + 1, base + 2, base + 3, base + 4, base + 5};
        std::memcpy(v, position, sizeof(position));
        float uv[2] = {base + 6, base + 7};
        std::memcpy(v + buffer.TexCoordOffset(), uv, sizeof(uv));
        buffer.Unlock();
    }
    // Only meaningful for a buffer with colour; in a plain one the same offset holds u.
    static uint32_t ColorOf(const VertexBuffer& buffer, uint32_t i) {
        uint32_t packed;
        std::memcpy(&packed, buffer.GetData() + i * buffer.GetStride() + VertexBuffer::ColorOffset, 4);
        return packed;
    }
    static float FloatAt(const VertexBuffer& buffer, uint32_t i, uint32_t offset) {
        float value;
        std::memcpy(&value, buffer.GetData() + i * buffer.GetStride() + offset, 4);
        return value;
    }

};

TEST_F(BuffersAndLightsTest, ColourPackingRoundsAndClamps) {
    std::unique_ptr<VertexBuffer> buffer(renderSystem->CreateVertexBuffer(0, 1, 1));
    // Channels are clamped to 0..1, scaled by 255 and rounded, with alpha in the top byte: 1.2
    // gives FF, 0.5 gives 127.5 and so 80, -0.1 gives 00, and 0.2 gives 51, which is 33.
    const struct {
        Color color;
        uint32_t packed;
    } cases[] = {
        {Color(1.2f, 0.5f, -0.1f, 1.0f), 0xFFFF8000u},
        {Color(0.0f, 0.0f, 0.0f, 0.0f), 0x00000000u},
        {Color(0.2f, 0.4f, 0.6f, 0.8f), 0xCC336699u},
    };
    for (const auto& c : cases)
        EXPECT_EQ(buffer->ColorToDword(c.color), c.packed) << std::hex << c.packed;

    Color back;
    buffer->DwordToColor(back, 0x80FF0033u);
    EXPECT_FLOAT_EQ(back.a, 128.0f / 255.0f);
    EXPECT_FLOAT_EQ(back.r, 1.0f);
    EXPECT_FLOAT_EQ(back.g, 0.0f);
    EXPECT_FLOAT_EQ(back.b, 51.0f / 255.0f);
    // Replaces the top byte alone; the colour below it stays 345678.
    EXPECT_EQ(buffer->SetDwordAlpha(0x12345678u, 1.0f), 0xFF345678u);
}

TEST_F(BuffersAndLightsTest, NewColouredVerticesAreWhiteAndColourSettersTouchEveryVertex) {
    std::unique_ptr<VertexBuffer> buffer(renderSystem->CreateVertexBuffer(0, 1, 3));
    EXPECT_EQ(buffer->GetStride(), 36);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ColorOf(*buffer, i), 0xFFFFFFFFu);
    buffer->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));
    // Runs after SetColor, which left FFFF0000; only the alpha byte goes to 00, so the red
    // survives.
    buffer->SetAlpha(0.0f);
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(ColorOf(*buffer, i), 0x00FF0000u);
    EXPECT_FALSE(buffer->IsLocked());

    std::unique_ptr<VertexBuffer> plain(renderSystem->CreateVertexBuffer(0, 0, 2));
    EXPECT_EQ(plain->GetStride(), 32);
    plain->SetColor(Color(1.0f, 0.0f, 0.0f, 1.0f));  // no colour to set: nothing written
    // Offset 24 is u here, the place a colour would take, so a stray colour write would show as a
    // value other than zero.
    EXPECT_EQ(FloatAt(*plain, 0, 24), 0.0f);
    EXPECT_EQ(plain->Lock(1, 2), nullptr);  // past the end
}

TEST_F(BuffersAndLightsTest, CopiesConvertBetweenLayouts) {
    std::unique_ptr<VertexBuffer> plain(renderSystem->CreateVertexBuffer(7, 0, 2));
    WriteVertex(*plain, 0, 10.0f);
    WriteVertex(*plain, 1, 20.0f);

    // The arguments are usage, colour flag and source. The copy is given usage 0, not the source's
    // 7, and its missing colours are filled with white.
    std::unique_ptr<VertexBuffer> coloured(renderSystem->CreateVertexBuffer(0, 1, *plain));
    ASSERT_EQ(coloured->GetCount(), 2u);
    EXPECT_EQ(coloured->GetStride(), 36);
    EXPECT_EQ(ColorOf(*coloured, 1), 0xFFFFFFFFu);
    // Vertex 1 was written from base 20, so x is 20 and normal z is 25; u, 26, has moved from
    // offset 24 to 28 to make room for the colour.
    EXPECT_EQ(FloatAt(*coloured, 1, 0), 20.0f);
    EXPECT_EQ(FloatAt(*coloured, 1, 20), 25.0f);  // normal z
    EXPECT_EQ(FloatAt(*coloured, 1, 28), 26.0f);  // u
    EXPECT_EQ(FloatAt(*coloured, 1, 32), 27.0f);  // v

    // Blue makes the colour bytes differ from the white fill; dropping them again must give back
    // the 64 bytes of the plain buffer, two vertices of 32.
    coloured->SetColor(Color(0.0f, 0.0f, 1.0f, 1.0f));
    std::unique_ptr<VertexBuffer> back(renderSystem->CreateVertexBuffer(0, 0, *coloured));
    EXPECT_EQ(back->GetStride(), 32);
    EXPECT_EQ(std::memcmp(back->GetData(), plain->GetData(), 64), 0);

    // Without a usage argument the copy takes both usage and layout from its source: 0 with colour
    // here, 7 for the plain one below.
    std::unique_ptr<VertexBuffer> exact(renderSystem->CreateVertexBuffer(*coloured));
    EXPECT_EQ(exact->GetUsage(), 0u);
    EXPECT_EQ(exact->HasColor(), 1u);
    EXPECT_EQ(std::memcmp(exact->GetData(), coloured->GetData(), 72), 0);
    std::unique_ptr<VertexBuffer> plainCopy(renderSystem->CreateVertexBuffer(*plain));
    EXPECT_EQ(plainCopy->GetUsage(), 7u);
}

TEST_F(BuffersAndLightsTest, IndexWidthFollowsTheCount) {
    // The number of indices picks the width, not their values: up to 65535 take two bytes each,
    // 65536 take four.
    const struct {
        uint32_t count, size;
    } cases[] = {{0, 2}, {65535, 2}, {65536, 4}};
    for (const auto& c : cases) {
        std::unique_ptr<IndexBuffer> buffer(renderSystem->CreateIndexBuffer(0, c.count));
        EXPECT_EQ(buffer->GetIndexSize(), c.size) << c.count;
        EXPECT_EQ(buffer->Is32Bit(), c.size == 4 ? 1u : 0u) << c.count;
        EXPECT_EQ(buffer->GetCount(), c.count);
    }
}

TEST_F(BuffersAndLightsTest, SetIndicesNarrowsAndRangesFollowLocks) {
    std::unique_ptr<IndexBuffer> buffer(renderSystem->CreateIndexBuffer(0, 3));
    // Three indices mean 16-bit storage, so 70000 keeps its low 16 bits: 70000 - 65536 = 4464.
    const uint32_t values[3] = {70000, 2, 9};
    buffer->SetIndices(3, values);
    EXPECT_EQ(buffer->GetIndex(0), 4464u);
    EXPECT_TRUE(buffer->IsRangeDirty());

    const uint32_t range[3] = {5, 2, 9};
    buffer->SetIndices(3, range);
    // The range is worked out on request, not by SetIndices. For 5, 2, 9 the minimum is 2 and the
    // span counts both ends: 9 - 2 + 1 = 8.
    buffer->UpdateRange();
    EXPECT_FALSE(buffer->IsRangeDirty());
    EXPECT_EQ(buffer->GetMinIndex(), 2u);
    EXPECT_EQ(buffer->GetVertexSpan(), 8u);
    // Nothing is written under this lock, yet the range goes stale, as the buffer can't tell what
    // a caller did with the pointer.
    buffer->Lock(0, 1);
    buffer->Unlock();
    EXPECT_TRUE(buffer->IsRangeDirty());
    // With no indices there is no minimum to find, so both values come out as 0.
    buffer->SetCount(0);
    buffer->UpdateRange();
    EXPECT_EQ(buffer->GetMinIndex(), 0u);
    EXPECT_EQ(buffer->GetVertexSpan(), 0u);

    // More indices than the buffer holds: the rest is left out.
    const uint32_t many[5] = {1, 2, 3, 4, 5};
    buffer->SetIndices(5, many);
    EXPECT_EQ(buffer->GetIndex(2), 3u);
    // Asks for indices 2 and 3 of a buffer that holds three, so the whole lock is refused, not
    // shortened.
    EXPECT_EQ(buffer->Lock(2, 2), nullptr);

    std::unique_ptr<IndexBuffer> copy(renderSystem->CreateIndexBuffer(4, *buffer));
    EXPECT_EQ(copy->GetUsage(), 4u);
    EXPECT_EQ(copy->GetCapacity(), 3u);
    EXPECT_EQ(copy->GetIndex(1), 2u);
    std::unique_ptr<IndexBuffer> exact(renderSystem->CreateIndexBuffer(*copy));
    EXPECT_EQ(exact->GetUsage(), 4u);
    // Six bytes are three 16-bit indices, unchanged after two copies.
    EXPECT_EQ(std::memcmp(exact->GetData(), buffer->GetData(), 6), 0);
}

TEST_F(BuffersAndLightsTest, LightsRefreshByTypeAndSwitchOffWhenDisabled) {
    std::unique_ptr<Light> light(renderSystem->CreateLight(3));
    EXPECT_EQ(light->type, LightPoint);
    // Neighbouring floats of this size are about 1e12 apart, so the tolerance allows only a few
    // steps.
    EXPECT_NEAR(light->range, 1.8446744e19f, 1e13f);
    EXPECT_EQ(light->direction.z, -1.0f);

    light->type = LightDirectional;
    // Not zero, so the zero the device gets below must come from the light's type. The light keeps
    // the 5 and sends it once it becomes a spot.
    light->position = Vector3(5, 5, 5);
    light->direction = Vector3(0, -1, 0);
    device->ClearCalls();
    light->Refresh();
    EXPECT_EQ(device->Last("SetLight", 3)->value, static_cast<uint32_t>(Platform::LightType::Directional));
    EXPECT_EQ(device->Light(3).position[0], 0.0f);  // a directional light has no position
    EXPECT_EQ(device->Light(3).direction[1], -1.0f);
    EXPECT_EQ(device->Last("LightEnable", 3)->value, 1u);

    light->type = LightSpot;
    light->phi = 1.0f;
    light->Refresh();
    EXPECT_EQ(device->Light(3).position[0], 5.0f);
    EXPECT_EQ(device->Light(3).falloff, 1.0f);
    EXPECT_EQ(device->Light(3).phi, 1.0f);

    light->enabled = false;
    device->ClearCalls();
    light->Refresh();
    // The second refresh is there to show that switching off is sent each time, without a check
    // for change, and that a disabled light's data isn't sent.
    light->Refresh();
    EXPECT_EQ(device->Count("SetLight"), 0u);
    EXPECT_EQ(device->Count("LightEnable", 3), 2u);
    EXPECT_EQ(device->Last("LightEnable", 3)->value, 0u);

    light.reset();  // switched off on the way out
    // The calls weren't cleared after the two refreshes, so the one from the destructor is the
    // third.
    EXPECT_EQ(device->Count("LightEnable", 3), 3u);
}

TEST_F(BuffersAndLightsTest, LightManagerSendsAmbientOnChangeAndRecyclesIds) {
    LightManager manager;
    device->ClearCalls();
    manager.Apply();  // black, as the render system already holds
    EXPECT_EQ(device->Count("SetRenderState", static_cast<uint32_t>(Platform::RenderState::Ambient)), 0u);
    manager.SetAmbient(Color(0.2f, 0.2f, 0.2f, 1.0f));
    manager.Apply();
    // The colour hasn't changed since the call before, so the count stays at 1.
    manager.Apply();
    EXPECT_EQ(device->Count("SetRenderState", static_cast<uint32_t>(Platform::RenderState::Ambient)), 1u);

    Light* a = manager.CreateLight();
    Light* b = manager.CreateLight();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->index, 0);
    EXPECT_EQ(b->index, 1);
    // Frees id 0, which the next light takes in place of a new id 2. The pointer must not be used
    // after this.
    manager.DeleteLight(a);
    Light* c = manager.CreateLight();
    EXPECT_EQ(c->index, 0);
    device->ClearCalls();
    manager.Apply();
    // One call for each of the two lights left, b and c; the deleted one is no longer sent.
    EXPECT_EQ(device->Count("SetLight"), 2u);
    manager.SetLighting(true);
    EXPECT_TRUE(renderSystem->GetLighting());
}

}  // namespace

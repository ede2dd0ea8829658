#pragma once
// A render system on the recording device, published through its global
// pointer for the length of one test, so tests can read what was sent.

#include "engine/graphics/RenderSystem_D3D8.h"
#include "platform/graphics/RecordingGraphicsDevice.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <memory>

class RecordingRenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::HeadlessOptions options;
        options.graphics = TestSupport::GraphicsKind::Recording;
        options.width = 1024;
        options.height = 768;
        engine = std::make_unique<TestSupport::HeadlessEngine>(options);
        renderSystem = engine->Render();
        device = engine->Recorder();
    }
    void TearDown() override { engine.reset(); }

    std::unique_ptr<TestSupport::HeadlessEngine> engine;
    Platform::RecordingGraphicsDevice* device = nullptr;
    Kestrix::RenderSystem_D3D8* renderSystem = nullptr;
};

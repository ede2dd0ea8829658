#pragma once
// A render system on the recording device, published through its global
// pointer for the length of one test, so tests can read what was sent.

#include "engine/core/EngineVariables.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "platform/graphics/RecordingGraphicsDevice.h"

#include <gtest/gtest.h>

#include <memory>

class RecordingRenderSystemTest : public ::testing::Test {
protected:
    void SetUp() override {
        settings.mode = "1024x768x32";
        auto factory = [this](void*, const Platform::PresentParameters&,
                              std::string*) -> std::unique_ptr<Platform::GraphicsDevice> {
            auto recording = std::make_unique<Platform::RecordingGraphicsDevice>();
            device = recording.get();
            return recording;
        };
        renderSystem = std::make_unique<Kestrix::RenderSystem_D3D8>(&settings, factory);
        Kestrix::RenderSystem::Set(renderSystem.get());
    }
    void TearDown() override {
        Kestrix::RenderSystem::Set(nullptr);
        renderSystem.reset();
    }

    Kestrix::EngineVariables settings;
    Platform::RecordingGraphicsDevice* device = nullptr;
    std::unique_ptr<Kestrix::RenderSystem_D3D8> renderSystem;
};

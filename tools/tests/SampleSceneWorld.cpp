/*
 * Builds the gallery's world on the scene test world: a helper turns the device and data root into
 * the base's options, and the constructor then loads the sound list and the gallery's resources.
 * Each frame goes through the base's begin-frame before the sounds are updated.
 */
#include "SampleSceneWorld.h"

#include "engine/core/StringUtils.h"

namespace SampleSceneTests {

using namespace Kestrix;

namespace {

SceneTests::WorldOptions GalleryOptions(ModelTests::Device device, const std::string& dataRoot) {
    SceneTests::WorldOptions options;
    options.device = device == ModelTests::Device::OpenGL ? SceneTests::Device::OpenGL : SceneTests::Device::Recording;
    options.sound = true;
    options.width = SampleSceneWorld::Width;
    options.height = SampleSceneWorld::Height;
    options.dataRoot = dataRoot;
    return options;
}

}  // namespace

// The texture table is declared before its global, so it exists when the global takes its address.
SampleSceneWorld::SampleSceneWorld(ModelTests::Device device, const std::string& dataRoot)
    : SceneTestWorld(GalleryOptions(device, dataRoot)), textureTableGlobal(&textureTable) {
    fonts = std::make_unique<GUITools::GUIFontTool>();
    soundLibrary->Load();
    keeper->LoadResources(kGalleryResources, true);
}

SampleSceneWorld::~SampleSceneWorld() {
    // What was loaded through the texture table and the fonts goes first.
    keeper.reset();
    // These belong to the base, which would otherwise destroy them only after this class's texture
    // table.
    soundLibrary.reset();
    textTool.reset();
    fonts.reset();
}

void SampleSceneWorld::BeginFrame(uint32_t ms) {
    SceneTestWorld::BeginFrame(float(ms) / 1000.0f);
    if (engine.Sounds()) engine.Sounds()->Update(true);
}

std::string SampleSceneWorld::Complaints() const {
    std::string out;
    // The cast only reaches the log; its history is read, not changed.
    for (const auto& message : const_cast<TestSupport::HeadlessEngine&>(engine).Log().GetHistory())
        if (message->kind == MessageWarning || message->kind >= MessageError) out += ToNarrow(message->text) + "\n";
    return out;
}

}  // namespace SampleSceneTests

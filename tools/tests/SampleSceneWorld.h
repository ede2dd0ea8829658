#pragma once
// The generated gallery scene in the scene tests' world, enlarged to
// 1024 x 768 (one GUI unit per pixel) and rooted at the sample data: the
// texture-name table, the generated fonts, a sound library over the
// generated sound list on the null sound device, and the gallery's resources
// loaded into the data keeper.

#include "engine/graphics/TextureInfoBox.h"
#include "tools/testsupport/engine/ModelTestWorld.h"
#include "guitools/GUIFontTool.h"
#include "tools/testsupport/scene/SceneTestWorld.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <cstdint>
#include <memory>
#include <set>
#include <string>

namespace SampleSceneTests {

// The gallery's files, as the data names them.
constexpr const char* kGalleryScene = "data\\scenes\\gallery\\gallery.xml";
constexpr const char* kGalleryResources = "data\\scenes\\gallery\\resources.xml";
constexpr const char* kTemplatesScene = "data\\scenes\\common\\templates.xml";

class SampleSceneWorld : public SceneTests::SceneTestWorld {
public:
    static constexpr uint32_t Width = 1024;
    static constexpr uint32_t Height = 768;

    // Rooted at the sample data, or at another folder laid out like it.
    explicit SampleSceneWorld(ModelTests::Device device, const std::string& dataRoot = KX_SAMPLE_DATA_ROOT);
    ~SampleSceneWorld();

    std::unique_ptr<SceneTools::ScenePlayer> OpenGallery() { return OpenScene(kGalleryScene); }

    // The engine's begin-frame for a frame of `ms` milliseconds, the sounds
    // included.
    void BeginFrame(uint32_t ms);
    // The cursor at a point of GUI space (y up); with `down` the left button
    // goes down in this frame, else it is up.
    void Cursor(float x, float y, bool down = false) { SceneTestWorld::Cursor(x, y, down, down); }

    // Warnings and errors logged so far, one per line.
    std::string Complaints() const;

    Kestrix::TextureInfoBox textureTable;
    TestSupport::ScopedGlobal<Kestrix::TextureInfoBox> textureTableGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    // Resource lists in the keeper, which holds them for the world's life: a
    // level entered again finds them there.
    std::set<std::string> loadedResourceLists;
};

}  // namespace SampleSceneTests

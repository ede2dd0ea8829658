// Time to load and build the generated gallery scene: once as the game does
// it, a resource keeper loading the scene's resource list at once (every
// picture read, decoded and made a device texture) and a scene player built
// from the scene file (read, include library and templates resolved, layers
// with their sprites and GUI controls, animations, subscriptions); three
// times as the raw work underneath, the same four XML files parsed by
// pugixml and the same seven pictures decoded by libpng, read from disk the
// same way, and made textures in an OpenGL context of the raw side's own:
// the plain way (glTexImage2D of the RGBA pixels), the fastest way this
// driver offers, and that way again with the pictures decoded without
// zlib's Adler-32 over the inflated pixels, which the engine's reader leaves
// out (like for like).
// Every side's time, the processor time of a load and the ratios are printed.
// The allocator is set up once for the whole process, as the game's start
// does, so that every side runs under the same thresholds.

#include "engine/Engine.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIManager.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "guitools/GUIFontTool.h"
#include "guitools/GUITextTool.h"
#include "scenetools/ScenePlayer.h"
#include "platform/system/System.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/benchsupport/RawPng.h"
#include "tools/benchsupport/RawGLContext.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kWarmLoads = 3;

const char* const kEngineName = "EngineLoadGallery";
const char* const kPlainName = "RawPlainTextures";
const char* const kFastestName = "RawFastestTextures";
const char* const kNoAdlerName = "RawFastestWithoutAdler";

const char* const kScene = "data\\scenes\\gallery\\gallery.xml";
const char* const kResources = "data\\scenes\\gallery\\resources.xml";
// What the engine's side reads, as files below the install root.
const char* const kXmlFiles[] = {"data/scenes/gallery/gallery.xml", "data/scenes/common/library.xml",
                                 "data/scenes/common/templates.xml", "data/scenes/gallery/resources.xml"};
const char* const kPictures[] = {"background", "chart", "lens", "comet", "button", "dial_track", "dial_knob"};

std::string DiskPath(const std::string& name) { return std::string(KX_SAMPLE_DATA_ROOT) + "/" + name; }

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The engine over the generated data, with the GUI's fonts and texts and the
// sprite manager the scene's layers list themselves in.
class EngineWorld {
public:
    EngineWorld() {
        engine = TestSupport::StartBenchEngine(L"Scene bench", KX_SAMPLE_DATA_ROOT,
                                               std::string(KX_SAMPLE_DATA_ROOT) + "/.bench", kWidth, kHeight);
        gui = GUIManager::Get();
        if (!gui || !ShaderManager::Get()) return;
        // The layers' sprites are made through the published sprite manager.
        sprites = std::make_unique<GameTools::SpriteManager>();
        spritesGlobal.emplace(sprites.get());
        fonts = std::make_unique<GUITools::GUIFontTool>();
        texts = std::make_unique<GUITools::GUITextTool>();
    }

    ~EngineWorld() {
        texts.reset();
        fonts.reset();
        spritesGlobal.reset();
        sprites.reset();
        engine.reset();
    }

    bool IsReady() const { return texts != nullptr; }

    // One load and build; answers the layer count, or 0 when the keeper's
    // textures outlived it (a later load would then skip the decoding).
    size_t Load() {
        std::vector<Texture2D*> before;
        ShaderManager::Get()->GetTextureManager()->GetTextures(before);
        size_t layers = 0;
        {
            GameTools::DataKeeper keeper;
            keeper.LoadResources(kResources, true);
            SceneTools::ScenePlayer scene(nullptr, kScene, &keeper, gui->GetMiddleLayer(), texts.get(), nullptr,
                                          nullptr, nullptr, false, nullptr);
            layers = scene.GetLayerContainer()->GetLayers().size();
        }
        std::vector<Texture2D*> after;
        ShaderManager::Get()->GetTextureManager()->GetTextures(after);
        return after.size() == before.size() ? layers : 0;
    }

private:
    std::unique_ptr<Engine> engine;
    GUIManager* gui = nullptr;
    std::unique_ptr<GameTools::SpriteManager> sprites;
    std::optional<TestSupport::ScopedGlobal<GameTools::SpriteManager>> spritesGlobal;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::unique_ptr<GUITools::GUITextTool> texts;
};

// Reads, parses and decodes what the engine's side loads and makes its
// textures, deleted again at the end as the keeper's are; answers the
// number of pixels decoded, 0 when a file did not read.
size_t RawLoad(BenchSupport::RawUpload way, bool adler = true) {
    for (const char* name : kXmlFiles) {
        const std::string text = ReadFile(DiskPath(name));
        pugi::xml_document document;
        if (text.empty() || !document.load_buffer(text.data(), text.size())) return 0;
        benchmark::DoNotOptimize(document.first_child());
    }
    size_t pixels = 0;
    std::vector<unsigned char> decoded;
    std::vector<unsigned> textures;
    for (const char* name : kPictures) {
        const std::string bytes = ReadFile(DiskPath(std::string("data/scenes/gallery/") + name + ".png"));
        if (!adler) {
            uint32_t width = 0;
            uint32_t height = 0;
            if (!BenchSupport::DecodePngWithoutAdler(bytes, decoded, width, height)) break;
            textures.push_back(BenchSupport::MakeTexture(width, height, decoded.data(), way));
            pixels += size_t(width) * height;
            continue;
        }
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) break;
        image.format = way == BenchSupport::RawUpload::Plain ? PNG_FORMAT_RGBA : PNG_FORMAT_BGRA;
        decoded.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
            png_image_free(&image);
            break;
        }
        textures.push_back(BenchSupport::MakeTexture(image.width, image.height, decoded.data(), way));
        pixels += size_t(image.width) * image.height;
    }
    for (unsigned texture : textures) BenchSupport::DeleteTexture(texture);
    return textures.size() == std::size(kPictures) ? pixels : 0;
}

size_t layerCount = 0;

void EngineLoadGallery(benchmark::State& state) {
    EngineWorld world;
    if (!world.IsReady()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) layerCount = world.Load();
    for (auto _ : state) {
        if (world.Load() == 0) {
            state.SkipWithError("no layers, or the scene's textures outlived their keeper");
            return;
        }
    }
}

void RawParseDecodeAndMakeTextures(benchmark::State& state, BenchSupport::RawUpload way, bool adler) {
    BenchSupport::RawGLContext context("Raw scene bench", 64, 64, {});
    if (!context.IsReady()) {
        state.SkipWithError(("no OpenGL context: " + context.Error()).c_str());
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) RawLoad(way, adler);
    for (auto _ : state) {
        if (RawLoad(way, adler) == 0) {
            state.SkipWithError("a file of the gallery did not read");
            return;
        }
    }
}

BENCHMARK(EngineLoadGallery)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK_CAPTURE(RawParseDecodeAndMakeTextures, plain, BenchSupport::RawUpload::Plain, true)
    ->Name(kPlainName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(RawParseDecodeAndMakeTextures, fastest, BenchSupport::RawUpload::Fastest, true)
    ->Name(kFastestName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);
BENCHMARK_CAPTURE(RawParseDecodeAndMakeTextures, fastestWithoutAdler, BenchSupport::RawUpload::Fastest, false)
    ->Name(kNoAdlerName)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();
    TestSupport::BenchTimes engine;
    std::vector<TestSupport::BenchTimes> raws;
    if (!TestSupport::RunEngineAndRaws(argc, argv, kEngineName, {kPlainName, kFastestName, kNoAdlerName}, engine,
                                           raws)) return 1;
    std::printf("\nThe gallery scene (%zu layers, %zu pictures, %zu XML files), per load:\n", layerCount,
                std::size(kPictures), std::size(kXmlFiles));
    std::printf("  engine (resource list, scene file, layers, sprites, animations): %.3f ms, processor %.3f ms\n",
                engine.real, engine.cpu);
    const char* const labels[] = {"raw, pugixml + libpng + plain glTexImage2D:                     ",
                                  "raw, pugixml + libpng + the driver's copying upload:            ",
                                  "raw, as the last without zlib's Adler-32, as the engine reads:  "};
    const char* const shortLabels[] = {"plain:           ", "fastest:         ", "fastest, no Adler:"};
    for (size_t i = 0; i < raws.size(); ++i)
        std::printf("  %s%.3f ms, processor %.3f ms\n", labels[i], raws[i].real, raws[i].cpu);
    for (size_t i = 0; i < raws.size(); ++i)
        std::printf("  ratio engine / %s %.2f (processor %.2f)\n", shortLabels[i], engine.real / raws[i].real,
                    engine.cpu / raws[i].cpu);
    std::printf("  (the engine's reader leaves out Adler-32: the like-for-like side is the last)\n");
    return 0;
}

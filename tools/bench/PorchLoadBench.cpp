// Time to load the porch's resources as a level start does: the level's
// resource lists, named in the level file, queued in the level keeper and
// loaded one step per frame in its quarter-second slices until it is loaded
// (every picture read, decoded and made a device texture); against the raw
// work underneath, the same lists parsed by pugixml and the same pictures
// decoded by libpng and made textures with glTexImage2D in an OpenGL context
// of the raw side's own. The porch's lists name pictures only, so neither side
// decodes a sound. Both times, their ratio and the longest frame (one call of
// the keeper's step) are printed.

#include "engine/Engine.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "game/shell/GameLogicData.h"
#include "platform/system/System.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/benchsupport/RawGLContext.h"

#include <benchmark/benchmark.h>
#include <png.h>
#include <pugixml.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
constexpr int kWarmLoads = 3;

const char* const kEngineName = "EngineLoadPorch";
const char* const kRawName = "RawDecodePorch";

const char* const kLevels = "data/levels/levels.xml";
const char* const kPlace = "jx_porch";

std::string DiskPath(std::string name) {
    std::replace(name.begin(), name.end(), '\\', '/');
    return std::string(KX_SAMPLE_DATA_ROOT) + "/" + name;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What both sides load: the place's resource lists (data names) and the
// picture files their materials name, found as the engine finds them.
struct PorchFiles {
    std::vector<std::string> lists;
    std::vector<std::string> pictures;
};

PorchFiles ListPorchFiles() {
    PorchFiles files;
    pugi::xml_document levels;
    if (!levels.load_file(DiskPath(kLevels).c_str())) return files;
    const pugi::xml_node place =
        levels.find_node([](const pugi::xml_node& node) {
        return std::string(node.name()) == "level" && std::string(node.attribute("place").value()) == kPlace;
    });
    for (const pugi::xml_node& entry : place.child("resources").children())
        files.lists.push_back(entry.attribute("file_name").value());
    for (const std::string& list : files.lists) {
        pugi::xml_document document;
        if (!document.load_file(DiskPath(list).c_str())) continue;
        for (const pugi::xpath_node& found : document.select_nodes("//*[@texture_name]")) {
            const std::string picture = DiskPath(found.node().attribute("texture_name").value()) + ".png";
            if (std::filesystem::exists(picture) &&
                std::find(files.pictures.begin(), files.pictures.end(), picture) == files.pictures.end())
                files.pictures.push_back(picture);
        }
    }
    return files;
}

const PorchFiles& Files() {
    static const PorchFiles files = ListPorchFiles();
    return files;
}

double longestFrameMs = 0.0;
size_t framesPerLoad = 0;

// One load through the level keeper, a step per frame, then its release;
// false when it loaded nothing or its textures outlived it (a later load
// would then skip the decoding).
bool EngineLoad(benchmark::State* state) {
    std::vector<Texture2D*> before;
    ShaderManager::Get()->GetTextureManager()->GetTextures(before);
    std::vector<Texture2D*> loaded;
    {
        TheGame::GameLogicData keeper;
        for (const std::string& list : Files().lists) keeper.LoadResources(list, false);
        size_t frames = 0;
        while (!keeper.IsLoaded()) {
            const auto start = std::chrono::steady_clock::now();
            keeper.LoadStep();
            const std::chrono::duration<double, std::milli> frame = std::chrono::steady_clock::now() - start;
            longestFrameMs = std::max(longestFrameMs, frame.count());
            ++frames;
        }
        framesPerLoad = frames;
        ShaderManager::Get()->GetTextureManager()->GetTextures(loaded);
        if (state) state->PauseTiming();
    }
    std::vector<Texture2D*> after;
    ShaderManager::Get()->GetTextureManager()->GetTextures(after);
    if (state) state->ResumeTiming();
    return loaded.size() > before.size() && after.size() == before.size();
}

// Reads, parses and decodes what the keeper loads and makes its textures,
// deleted again at the end as the keeper's are; answers the number of pixels
// decoded, 0 when a file did not read.
size_t RawLoad() {
    for (const std::string& list : Files().lists) {
        const std::string text = ReadFile(DiskPath(list));
        pugi::xml_document document;
        if (text.empty() || !document.load_buffer(text.data(), text.size())) return 0;
        benchmark::DoNotOptimize(document.first_child());
    }
    size_t pixels = 0;
    std::vector<unsigned char> decoded;
    std::vector<unsigned> textures;
    for (const std::string& name : Files().pictures) {
        const std::string bytes = ReadFile(name);
        png_image image{};
        image.version = PNG_IMAGE_VERSION;
        if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) break;
        image.format = PNG_FORMAT_RGBA;
        decoded.resize(PNG_IMAGE_SIZE(image));
        if (!png_image_finish_read(&image, nullptr, decoded.data(), 0, nullptr)) {
            png_image_free(&image);
            break;
        }
        textures.push_back(
            BenchSupport::MakeTexture(image.width, image.height, decoded.data(), BenchSupport::RawUpload::Plain));
        pixels += size_t(image.width) * image.height;
    }
    for (unsigned texture : textures) BenchSupport::DeleteTexture(texture);
    return textures.size() == Files().pictures.size() ? pixels : 0;
}

void EngineLoadPorch(benchmark::State& state) {
    std::unique_ptr<Engine> engine = TestSupport::StartBenchEngine(
        L"Porch bench", KX_SAMPLE_DATA_ROOT, std::string(KX_SAMPLE_DATA_ROOT) + "/.bench", kWidth, kHeight);
    if (!ShaderManager::Get() || Files().pictures.empty()) {
        state.SkipWithError("the engine did not start, or the porch lists no pictures");
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) EngineLoad(nullptr);
    longestFrameMs = 0.0;
    for (auto _ : state) {
        if (!EngineLoad(&state)) {
            state.SkipWithError("nothing loaded, or the porch's textures outlived their keeper");
            return;
        }
    }
}

void RawDecodePorch(benchmark::State& state) {
    BenchSupport::RawGLContext context("Raw porch bench", 64, 64, {});
    if (!context.IsReady()) {
        state.SkipWithError(("no OpenGL context: " + context.Error()).c_str());
        return;
    }
    for (int i = 0; i < kWarmLoads; ++i) RawLoad();
    for (auto _ : state) {
        if (RawLoad() == 0) {
            state.SkipWithError("a file of the porch did not read");
            return;
        }
    }
}

BENCHMARK(EngineLoadPorch)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(RawDecodePorch)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

}  // namespace

int main(int argc, char** argv) {
    Platform::TuneAllocator();
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\nThe porch's resources (%zu resource lists, %zu pictures), per load:\n", Files().lists.size(),
                Files().pictures.size());
    std::printf("  engine (level keeper, one step a frame, %zu frames): %.3f ms, processor %.3f ms\n",
                framesPerLoad, engine.real, engine.cpu);
    std::printf("  raw (pugixml + libpng + glTexImage2D): %.3f ms, processor %.3f ms\n", raw.real, raw.cpu);
    std::printf("  ratio engine / raw: %.2f (processor %.2f)\n", engine.real / raw.real, engine.cpu / raw.cpu);
    std::printf("  longest frame of the engine's loads: %.3f ms\n", longestFrameMs);
    return 0;
}

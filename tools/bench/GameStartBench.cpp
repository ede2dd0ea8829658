// Time from nothing to the first drawn frame of the main menu: once as the
// program does it, the game object made over the generated data (engine and
// window, texts, fonts, sounds, levels, profiles, the game-wide resource
// lists, the GUI scene, the main menu with its resources, the cursors, the
// handlers and the logos), one frame run and drawn, and everything torn
// down again; once as a raw program doing the same kind of work: a window
// shown with an OpenGL context of its own, a sound device opened as the
// game's and closed at the end, the XML files that start-up reads
// parsed by pugixml, its PNG pictures decoded by libpng as the engine reads
// them (without zlib's Adler-32) and its JPEG logo by libjpeg, each made a
// texture, one cleared frame presented, then everything deleted. Both times, the processor time of a start and their ratio are
// printed.

#include "app/shell/AppParts.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/ShaderManager.h"
#include "engine/graphics/TextureManager.h"
#include "game/shell/Game.h"
#include "game/shell/GameMainMenu.h"
#include "platform/system/System.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/benchsupport/RawAudio.h"
#include "tools/benchsupport/RawGLContext.h"
#include "tools/benchsupport/RawPng.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <jpeglib.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWarmStarts = 2;

const char* const kEngineName = "EngineStartToMenu";
const char* const kRawName = "RawParseAndDecode";

// The folders whose XML files and pictures start-up reads: the game-wide
// resource lists load the HUD's, the diary's, the artefact book's, the
// map's, the mahjong board's and the places' common pictures as well.
const char* const kFolders[] = {"data/texts",     "data/fonts",   "data/audio",   "data/cursors",
                                "data/levels",    "data/ui",      "data/inventory", "logos",
                                "data/ingame_ui", "data/diary",   "data/artefact",  "data/map",
                                "data/mahjong",   "data/scenes/common"};

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct RawFiles {
    std::vector<std::string> xml;
    std::vector<std::string> png;
    std::vector<std::string> jpeg;
};

RawFiles ListRawFiles() {
    RawFiles files;
    for (const char* folder : kFolders) {
        const std::filesystem::path path = std::filesystem::path(KX_SAMPLE_DATA_ROOT) / folder;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
            const std::string extension = entry.path().extension().string();
            if (extension == ".xml") files.xml.push_back(entry.path().string());
            if (extension == ".png") files.png.push_back(entry.path().string());
            if (extension == ".jpg") files.jpeg.push_back(entry.path().string());
        }
    }
    return files;
}

const RawFiles& Files() {
    static const RawFiles files = ListRawFiles();
    return files;
}

bool DecodeJpeg(const std::string& bytes, std::vector<unsigned char>& pixels, uint32_t& width, uint32_t& height) {
    jpeg_decompress_struct info;
    jpeg_error_mgr errors;
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    width = info.output_width;
    height = info.output_height;
    const size_t stride = size_t(info.output_width) * info.output_components;
    pixels.resize(stride * info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = &pixels[stride * info.output_scanline];
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// RGB rows widened to four bytes a texel for the texture.
void Widen(std::vector<unsigned char>& pixels) {
    const size_t texels = pixels.size() / 3;
    pixels.resize(texels * 4);
    for (size_t i = texels; i-- > 0;) {
        pixels[i * 4 + 3] = 255;
        pixels[i * 4 + 2] = pixels[i * 3 + 2];
        pixels[i * 4 + 1] = pixels[i * 3 + 1];
        pixels[i * 4 + 0] = pixels[i * 3 + 0];
    }
}

// Answers the number of pixels decoded, 0 when a file did not read or the
// window did not open.
size_t RawLoad() {
    // Shown as the game's window is: under a display server both are mapped.
    BenchSupport::RawGLContext gl("Raw start", 1024, 768, {}, BenchSupport::RawWindow::Shown);
    if (!gl.IsReady()) return 0;
    // The game's sound device; closing it waits for its buffers to drain.
    const BenchSupport::RawAudioDevice audio;
    if (!audio.IsOpen()) return 0;
    std::vector<unsigned> textures;
    const auto freeAll = [&textures] {
        for (unsigned texture : textures) BenchSupport::DeleteTexture(texture);
    };
    for (const std::string& name : Files().xml) {
        const std::string text = ReadFile(name);
        pugi::xml_document document;
        if (text.empty() || !document.load_buffer(text.data(), text.size())) return 0;
        benchmark::DoNotOptimize(document.first_child());
    }
    size_t pixels = 0;
    std::vector<unsigned char> decoded;
    for (const std::string& name : Files().png) {
        // Decoded as the engine's reader does (no Adler-32, BGRA rows), made
        // textures in the format this driver takes without converting.
        uint32_t width = 0;
        uint32_t height = 0;
        if (!BenchSupport::DecodePngWithoutAdler(ReadFile(name), decoded, width, height)) {
            freeAll();
            return 0;
        }
        textures.push_back(BenchSupport::MakeTexture(width, height, decoded.data(), BenchSupport::RawUpload::Fastest));
        pixels += size_t(width) * height;
    }
    for (const std::string& name : Files().jpeg) {
        uint32_t width = 0;
        uint32_t height = 0;
        if (!DecodeJpeg(ReadFile(name), decoded, width, height)) {
            freeAll();
            return 0;
        }
        Widen(decoded);
        textures.push_back(BenchSupport::MakeTexture(width, height, decoded.data(), BenchSupport::RawUpload::Plain));
        pixels += size_t(width) * height;
    }
    gl.Clear();
    gl.Present();
    freeAll();
    return pixels;
}

// One start of the game up to its first drawn frame, then its teardown;
// false unless the menu was there.
bool StartToMenu() {
    auto game = std::make_unique<TheGame::Game>(L"Tovrin", L"SOFTWARE\\Tovrin\\Quorvane", L"Quorvane", 100,
                                                Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), "sample", 0,
                                                KestrixApp::MakeGameParts());
    game->RunFrame();
    const bool menu = game->GetMainMenu()->GetScene() != nullptr;
    game.reset();
    return menu;
}

void EngineStartToMenu(benchmark::State& state) {
    for (int i = 0; i < kWarmStarts; ++i) StartToMenu();
    for (auto _ : state) {
        if (!StartToMenu()) {
            state.SkipWithError("the game started without its menu");
            return;
        }
    }
}

void RawParseAndDecode(benchmark::State& state) {
    for (int i = 0; i < kWarmStarts; ++i) RawLoad();
    for (auto _ : state) {
        if (RawLoad() == 0) {
            state.SkipWithError("a file of the start-up did not read");
            return;
        }
    }
}

BENCHMARK(EngineStartToMenu)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);
BENCHMARK(RawParseAndDecode)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// The program's memory in its menu, started afresh: what lies in RAM, the
// heap's live allocations, and what the textures hold (with a software
// renderer their pixels are the program's own memory too).
int MenuMemory() {
    constexpr int kMenuFrames = 300;
    Platform::TuneAllocator();
    auto game = std::make_unique<TheGame::Game>(L"Tovrin", L"SOFTWARE\\Tovrin\\Quorvane", L"Quorvane", 100,
                                                Kestrix::FromUtf8(KX_SAMPLE_DATA_ROOT), "sample", 0,
                                                KestrixApp::MakeGameParts());
    for (int frame = 0; frame < kMenuFrames; ++frame) game->RunFrame();
    std::vector<Kestrix::Texture2D*> textures;
    Kestrix::TextureManager* manager = Kestrix::ShaderManager::Get()->GetTextureManager();
    manager->GetTextures(textures);
    const double mb = 1048576.0;
    const double resident = double(Platform::ResidentBytes()) / mb;
    const double pixels = double(manager->GetUsedVideoMemory()) / mb;
    std::printf("In the menu after %d frames: resident %.1f MB, heap in use %.1f MB, %zu textures of %.1f MB "
                "(resident / textures %.2f)\n",
                kMenuFrames, resident, double(Platform::HeapBytesInUse()) / mb, textures.size(), pixels,
                resident / pixels);
    game.reset();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // The game's own folders (log, configuration, profiles) in a folder of
    // the benchmark's, and a small window rather than the desktop.
    const std::string home = std::string(KX_SAMPLE_DATA_ROOT) + "/.bench/start";
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
    std::filesystem::create_directories(home + "/data/Tovrin/Quorvane");
    std::ofstream(home + "/data/Tovrin/Quorvane/Quorvane.ini") << "v_mode 1024x768x32\nv_fullscreen 0\n";

    if (argc > 1 && std::string(argv[1]) == "--menu-memory") return MenuMemory();

    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\nStart-up to the first drawn menu frame (raw side: window and context, %zu XML files, %zu PNG and "
                "%zu JPEG pictures made textures, one frame):\n",
                Files().xml.size(), Files().png.size(), Files().jpeg.size());
    std::printf("  engine (the game object made, one frame drawn, torn down): %.3f ms, processor %.3f ms\n",
                engine.real, engine.cpu);
    std::printf("  raw (window, context, pugixml parse, libpng without Adler-32 and libjpeg decode, textures): %.3f ms, processor %.3f "
                "ms\n",
                raw.real, raw.cpu);
    std::printf("  ratio engine / raw: %.2f (processor %.2f)\n", engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}

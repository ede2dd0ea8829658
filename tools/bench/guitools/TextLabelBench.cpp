// Frame time of a full screen of text at 1024 x 768, about 2,000 glyphs in
// three of the generated fonts: once as text labels laid out once and drawn
// every frame through the GUI, the draw lists and the render system on the
// OpenGL device; once as the same glyph quads (same pages, same filter) drawn
// by a minimal loop of raw OpenGL calls in the same process. Both sides
// present at once, the engine's device without the game's wait for the
// display's refresh, as the raw loop's context. Both times, the processor
// time of a frame and their ratio are printed.

#include "RawGLGlyphs.h"

#include "engine/Engine.h"
#include "engine/graphics/RenderSystem.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureImage.h"
#include "engine/graphics/images/Image.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "guitools/GUIFontTool.h"
#include "tools/benchsupport/BenchEngine.h"
#include "tools/benchsupport/BenchRatio.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Kestrix;

namespace {

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// Frames drawn before timing starts: pages uploaded, caches filled.
constexpr int kWarmFrames = 60;

const char* const kEngineName = "EngineTextLabels";
const char* const kRawName = "RawOpenGLGlyphs";

struct TextBlock {
    const char* font;
    int lines;
    float lineHeight;
    size_t letters;
};

// Three fonts down the screen, each line a label of one line.
const TextBlock kBlocks[] = {
    {"sans16", 11, 20.0f, 118},
    {"sans24", 8, 30.0f, 78},
    {"serif32", 7, 40.0f, 60},
};

const wchar_t* const kText =
    L"The comet returns tonight: rebuild the telescope, wind the brass automaton, open the dome! "
    L"Sphinx of black quartz, judge my vow. 0123456789 (lens, gear, key) {star} [map] ~/?;:";

// The engine with its managers over the generated data, fonts loaded and the
// labels laid out.
class EngineText {
public:
    EngineText() {
        engine = TestSupport::StartBenchEngine(L"Text bench", KX_SAMPLE_DATA_ROOT,
                                               std::string(KX_SAMPLE_DATA_ROOT) + "/.bench", kWidth, kHeight,
                                               TestSupport::BenchPresent::AtOnce);
        gui = GUIManager::Get();
        if (!gui || !RenderSystem::Get()) return;
        fonts = std::make_unique<GUITools::GUIFontTool>();

        float top = float(kHeight) - 4.0f;
        const std::wstring text = kText;
        for (const TextBlock& block : kBlocks) {
            for (int line = 0; line < block.lines; ++line) {
                top -= block.lineHeight;
                GUITextLabel* label = gui->CreateTextLabel(Vector2(4.0f, top), Vector2(float(kWidth) - 8.0f, block.lineHeight),
                                                           nullptr, nullptr, gui->GetFrontLayer());
                label->SetFont(block.font, label->GetDefaultStyle());
                // Each line starts elsewhere in the text, so lines differ.
                const size_t start = size_t(line * 7) % text.size();
                std::wstring shown = (text + text).substr(start, block.letters);
                label->SetText(shown);
                labels.push_back({label, block.font});
            }
        }
        Frame();  // lays the labels out and builds their glyph models once
    }

    ~EngineText() {
        labels.clear();
        fonts.reset();
        engine.reset();
    }

    bool IsReady() const { return fonts != nullptr; }

    void Frame() {
        TestSupport::DrawEngineFrame();
        BenchSupport::FinishCurrentContext();
    }

    // The glyph quads the labels draw, by page (one per font), and the pages.
    size_t CollectQuads(std::vector<BenchSupport::RawGLPage>& pages,
                        std::vector<std::vector<BenchSupport::GlyphQuad>>& quads) {
        std::map<std::string, size_t> pageOf;
        size_t count = 0;
        for (const auto& entry : labels) {
            auto found = pageOf.find(entry.second);
            if (found == pageOf.end()) {
                found = pageOf.emplace(entry.second, pages.size()).first;
                pages.push_back(LoadPage(entry.second));
                quads.emplace_back();
            }
            GUITextLabel* label = entry.first;
            const Vector2 at = label->GetPosition();
            const auto& characters = label->GetCharacters();
            const auto& records = label->GetRecords();
            for (size_t i = 0; i < characters.size() && i < records.size(); ++i) {
                const GUITextCharacter& c = *characters[i];
                if (!c.glyph || !c.glyph->drawable || !c.glyphModel) continue;
                const GUITextRenderRecord& r = *records[i];
                BenchSupport::GlyphQuad q;
                q.x0 = at.x + std::floor(r.x);
                q.y0 = at.y + std::floor(r.y);
                q.x1 = at.x + std::floor(r.x + c.width);
                q.y1 = at.y + std::floor(r.y + c.height);
                q.u0 = c.glyph->texU;
                q.v0 = c.glyph->texV;
                q.u1 = c.glyph->texU + c.glyph->texWidth;
                q.v1 = c.glyph->texV + c.glyph->texHeight;
                q.color = 0xFFFFFFFFu;
                quads[found->second].push_back(q);
                ++count;
            }
        }
        return count;
    }

private:
    static BenchSupport::RawGLPage LoadPage(const std::string& folder) {
        BenchSupport::RawGLPage page;
        ShaderDescriptor material("data\\fonts\\" + folder + "\\font.srf");
        page.filter = material.filter;
        TextureImage picture(material.layers.at(0)->path, false, false);
        picture.Load();
        if (!picture.image || picture.bitsPerPixel != 32) return page;
        page.width = picture.width;
        page.height = picture.height;
        page.pixels.assign(picture.image->pixels, picture.image->pixels + size_t(page.width) * page.height * 4);
        return page;
    }

    std::unique_ptr<Engine> engine;
    GUIManager* gui = nullptr;
    std::unique_ptr<GUITools::GUIFontTool> fonts;
    std::vector<std::pair<GUITextLabel*, std::string>> labels;
};

// The raw side's quads and pages, taken from the engine's own layout.
std::vector<BenchSupport::RawGLPage> rawPages;
std::vector<std::vector<BenchSupport::GlyphQuad>> rawQuads;
size_t glyphCount = 0;

void EngineTextLabels(benchmark::State& state) {
    EngineText scene;
    if (!scene.IsReady()) {
        state.SkipWithError("the engine did not start");
        return;
    }
    rawPages.clear();
    rawQuads.clear();
    glyphCount = scene.CollectQuads(rawPages, rawQuads);
    if (glyphCount == 0) {
        state.SkipWithError("the labels laid out no glyphs");
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) scene.Frame();
    for (auto _ : state) scene.Frame();
    state.SetItemsProcessed(state.iterations() * int64_t(glyphCount));
}

void RawOpenGLGlyphs(benchmark::State& state) {
    if (rawQuads.empty()) {
        state.SkipWithError("no glyph quads from the engine's side");
        return;
    }
    BenchSupport::RawGLGlyphs raw(kWidth, kHeight, rawPages);
    if (!raw.IsReady()) {
        state.SkipWithError(raw.Error().c_str());
        return;
    }
    for (int i = 0; i < kWarmFrames; ++i) raw.DrawFrame(rawQuads);
    for (auto _ : state) raw.DrawFrame(rawQuads);
    state.SetItemsProcessed(state.iterations() * int64_t(glyphCount));
}

// The engine's side runs first: it lays out the quads that the raw side draws.
BENCHMARK(EngineTextLabels)->Name(kEngineName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(RawOpenGLGlyphs)->Name(kRawName)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine, raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, kEngineName, kRawName, engine, raw)) return 1;
    std::printf("\n%zu glyphs in three fonts at %ux%u, per frame:\n", glyphCount, kWidth, kHeight);
    std::printf("  engine (text labels, draw lists, render system): %.3f ms, processor %.3f ms\n", engine.real,
                engine.cpu);
    std::printf("  raw OpenGL loop:                                 %.3f ms, processor %.3f ms\n", raw.real,
                raw.cpu);
    std::printf("  ratio engine / raw:                              %.2f (processor %.2f)\n",
                engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}

// The save a player's travel makes: the profile file, the achievements and
// both chapters (each with 10 scene records, 20 mini-game states, its
// inventory, hint progress and variables), written through the engine's
// atomic writer, against writing the same files' bytes with stdio: each to a
// temporary file, flushed, synced, renamed over the old one and its folder
// synced. Prints both and their ratio.

#include "engine/core/FileManager.h"
#include "engine/core/StringUtils.h"
#include "game/shell/Profile.h"
#include "questengine/minigames/MiniGameStateBase.h"
#include "questengine/progress/AchievementManager.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/benchsupport/BenchRatio.h"
#include "tools/testsupport/ScopedGlobal.h"

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int kSceneRecords = 10;
constexpr int kMiniGames = 20;
constexpr int kQuests = 40;
constexpr int kVariables = 30;

// Missing parent folders are made first, because an ofstream creates a file but not the folder it
// lies in.
void WriteText(const fs::path& path, const std::string& text) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

// Holds one populated profile and a copy of the bytes it saves, so that both benchmarks work on
// the same set of files. Everything lives under root: data for the input, engine for the profile's
// saves, raw for the stdio copies.
struct Fixture {
    fs::path root;
    std::unique_ptr<Kestrix::FileManager> files;
    std::optional<TestSupport::ScopedGlobal<Kestrix::FileManager>> filesGlobal;
    std::unique_ptr<TheGame::Profile> profile;
    // What one save writes, by path below the save folder.
    std::vector<std::pair<fs::path, std::string>> written;

    Fixture() {
        root = fs::temp_directory_path() / "kx_profile_bench";
        // Files left by an earlier run would otherwise be picked up by the folder walk below and
        // counted as part of a save.
        fs::remove_all(root);
        std::string quests;
        // Builds the elements q0 to q39; the final_quest attribute below names the first of them.
        for (int i = 0; i < kQuests; ++i) quests += "<q" + std::to_string(i) + " type='dialog'/>";
        for (const char* chapter : {"jx", "qk"}) {
            WriteText(root / "data" / "hint_system" / (std::string("quest_") + chapter + ".xml"),
                      "<c final_quest='q0'><s>" + quests + "</s></c>");
            WriteText(root / "data" / "hint_system" / (std::string("navigation_") + chapter + ".xml"),
                      "<n start_location='s'><s/></n>");
        }
        WriteText(root / "data" / "levels" / "cross_gameplay_vars.xml",
                  "<vars><v name='stars_found'/><v name='telescope_fixed'/></vars>");
        files = std::make_unique<Kestrix::FileManager>(Kestrix::FromUtf8(root.string()), false);
        // The file manager is made the global one before the profile is built and saved, and stays
        // so until the profile is gone.
        filesGlobal.emplace(files.get());

        profile = std::make_unique<TheGame::Profile>(GameFramework::ProfileBase::ModeNew, L"Anna",
                                                     Kestrix::FromUtf8((root / "engine").string()));
        profile->Reset(GameFramework::ProfileBase::ModeNew);
        // Both chapters get the same content, so the size of a save follows from the constants at
        // the top.
        for (QuestEngine::EditionState* chapter : {&profile->mainChapter, &profile->bonusChapter}) {
            for (int i = 0; i < kSceneRecords; ++i) {
                QuestEngine::SceneInfo& info = chapter->GetSceneInfo("scene_" + std::to_string(i));
                info.groupNames = {"cups", "keys", "lamps"};
                info.items = {{"cup", true}, {"key", false}, {"lamp", true}};
            }
            for (int i = 0; i < kMiniGames; ++i)
                chapter->miniGameStates["game_" + std::to_string(i)] = std::make_unique<QuestEngine::MiniGameStateBase>();
            for (int i = 0; i < kVariables; ++i)
                chapter->variables->SetVar("variable_" + std::to_string(i), "value " + std::to_string(i));
            chapter->inventory->items = {{"rope", {"well", "tree"}, 1}, {"coin", {}, 3}};
        }
        // This untimed save puts the engine's own output on disk, where the loop below reads it
        // back as the bytes for the stdio side.
        profile->Save();
        for (const auto& entry : fs::recursive_directory_iterator(root / "engine")) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            // Paths are kept relative to the engine folder, so engine/a/b is stored as a/b and
            // later written to raw/a/b.
            written.emplace_back(fs::relative(entry.path(), root / "engine"),
                                 std::string(std::istreambuf_iterator<char>(in), {}));
            // Folders for the raw copies are made here, outside the timed loop, since fopen in
            // WriteRaw needs them to exist.
            fs::create_directories((root / "raw" / written.back().first).parent_path());
        }
    }
    // Undoes the setup in reverse: the profile goes while the file manager is still global. The
    // manager itself is a member and is destroyed after this body.
    ~Fixture() {
        profile.reset();
        filesGlobal.reset();
        fs::remove_all(root);
    }
};

Fixture& GetFixture() {
    // Built on the first call and shared by both benchmarks, their repetitions and main, so the
    // setup runs once.
    static Fixture fixture;
    return fixture;
}

// The caller passes the open flags, which lets a folder be synced as well as a file.
bool SyncPath(const fs::path& path, int flags) {
    const int descriptor = open(path.c_str(), flags);
    if (descriptor < 0) return false;
    const bool synced = fsync(descriptor) == 0;
    close(descriptor);
    return synced;
}

bool WriteRaw(const fs::path& target, const std::string& bytes) {
    // The temporary file sits beside its target, so the rename stays within one folder and
    // replaces the old file in one step.
    const fs::path temp = target.string() + ".tmp";
    FILE* file = std::fopen(temp.c_str(), "wb");
    if (!file) return false;
    // The order matters: fflush hands stdio's buffer to the system, and only then can fsync push
    // those bytes to the disk.
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size() && std::fflush(file) == 0 &&
                         fsync(fileno(file)) == 0;
    std::fclose(file);
    // A failed write stops here and leaves the old target in place. Syncing the folder after the
    // rename makes the new name itself durable.
    return written && std::rename(temp.c_str(), target.c_str()) == 0 &&
           SyncPath(target.parent_path(), O_RDONLY | O_DIRECTORY);
}

void BM_ProfileSave(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    // Flips 1, 0, 1 and so on, so two passes in a row within a run ask for different locations.
    int32_t level = 0;
    for (auto _ : state) {
        // A travel: the location changes, so the whole profile is saved.
        level = 1 - level;
        fixture.profile->SetCurrentLocation({0, level});
    }
    state.counters["files"] = static_cast<double>(fixture.written.size());
}

void BM_StdioSave(benchmark::State& state) {
    Fixture& fixture = GetFixture();
    for (auto _ : state) {
        // One iteration writes the whole set of files, to match one whole save on the engine's
        // side.
        for (const auto& [path, bytes] : fixture.written) {
            if (!WriteRaw(fixture.root / "raw" / path, bytes)) {
                state.SkipWithError("stdio could not write the files");
                // SkipWithError only marks the run as failed, so the function has to leave the
                // loop itself.
                return;
            }
        }
    }
    state.counters["files"] = static_cast<double>(fixture.written.size());
}

// The function names registered here are the strings main passes to RunEngineAndRaw, so they must
// change together.
BENCHMARK(BM_ProfileSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_StdioSave)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    TestSupport::BenchTimes engine;
    TestSupport::BenchTimes raw;
    if (!TestSupport::RunEngineAndRaw(argc, argv, "BM_ProfileSave", "BM_StdioSave", engine, raw)) return 1;
    // Adds up the contents captured by the fixture, which is the size of one save.
    size_t bytes = 0;
    for (const auto& file : GetFixture().written) bytes += file.second.size();
    std::printf("\nThe save on travel: %zu files, %zu bytes, medians of %zu rounds\n", GetFixture().written.size(),
                bytes, engine.repetitions);
    std::printf("  engine: %.3f ms, processor %.3f ms\n", engine.real, engine.cpu);
    std::printf("  stdio:  %.3f ms, processor %.3f ms\n", raw.real, raw.cpu);
    // Above 1 the engine is slower: 6 ms against 4 ms prints 1.50.
    std::printf("  ratio engine / stdio: %.2f (processor %.2f)\n", engine.real / raw.real, engine.cpu / raw.cpu);
    return 0;
}

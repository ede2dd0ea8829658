#pragma once
// The engine's managers that most tests need, set up headless and published
// through their global pointers for one test: a log kept in memory, timers on
// a clock that moves only when the test steps it, files rooted in a fresh
// folder, and the graphics and sound devices asked for. Everything is taken
// down in reverse and the previous pointers put back, however the test ends.

#include "engine/core/EngineVariables.h"
#include "engine/core/FileManager.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/RenderSystem_D3D8.h"
#include "engine/sound/SoundManager.h"
#include "engine/sound/SoundSystem_DS8.h"
#include "platform/audio/AudioDevice.h"
#include "platform/graphics/HiddenWindow.h"
#include "platform/graphics/RecordingGraphicsDevice.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace TestSupport {

enum class GraphicsKind {
    None,
    Recording,  // counts and keeps what is sent; reads back a set picture
    OpenGL,     // the real device in a hidden window (SDL offscreen video)
};

enum class SoundKind {
    None,
    Null,      // pulls samples on the test's clock (or never; see soundFollowsClock)
    SdlDummy,  // SDL audio on its dummy driver
};

struct HeadlessOptions {
    // False: no log, timers or files, for a test that brings its own.
    bool core = true;
    // Files rooted in this folder instead of the fresh one (Write and
    // DataPath still name the fresh folder), for tests over shipped data.
    std::string dataRoot;
    GraphicsKind graphics = GraphicsKind::None;
    uint32_t width = 64;
    uint32_t height = 48;
    bool mipMapping = true;
    // True: the recording device's textures keep their texels, for a test
    // that reads them back; without, uploads share one scratch array.
    bool keepTexels = false;
    SoundKind sound = SoundKind::None;
    // False: the null device never mixes by itself; the test mixes by hand.
    bool soundFollowsClock = true;
};

class HeadlessEngine {
public:
    explicit HeadlessEngine(const HeadlessOptions& options = HeadlessOptions());
    ~HeadlessEngine();
    HeadlessEngine(const HeadlessEngine&) = delete;
    HeadlessEngine& operator=(const HeadlessEngine&) = delete;

    // The clock starts at 5000 ms; only this moves it.
    void AdvanceMs(uint32_t ms) { nowMs_ += ms; }
    uint32_t NowMs() const { return nowMs_; }

    // Writes a file into the data folder ("/" between folders); returns the
    // name to open it by.
    std::string Write(const std::string& name, const std::string& bytes) const;
    const std::string& DataPath() const { return dir_.Path(); }

    // Whether a message of `kind` containing `text` was logged, and how many of a kind.
    bool Logged(int32_t kind, const std::wstring& text) const;
    size_t Count(int32_t kind) const;

    Kestrix::MessageManager& Log() { return *log_; }
    Kestrix::TimerManager& Timers() { return *timers_; }
    Kestrix::FileManager& Files() { return *files_; }
    Kestrix::EngineVariables& Variables() { return variables_; }
    // Null without graphics; the device is null when it could not be made.
    Kestrix::RenderSystem_D3D8* Render() { return render_.get(); }
    Platform::GraphicsDevice* Device() { return render_ ? render_->GetDevice() : nullptr; }
    Platform::RecordingGraphicsDevice* Recorder() { return recorder_; }
    // Null without sound.
    Kestrix::SoundSystem_DS8* Sound() { return sound_.get(); }
    Kestrix::SoundManager* Sounds() { return sounds_.get(); }
    Platform::AudioDevice* AudioDevice() { return sound_ ? sound_->GetDevice() : nullptr; }

private:
    void StartCore(const HeadlessOptions& options);
    void StartGraphics(const HeadlessOptions& options);
    void StartSound(const HeadlessOptions& options);

    uint32_t nowMs_ = 5000;
    TempDir dir_;
    Kestrix::EngineVariables variables_;
    // Each manager before its publication, so the pointer goes back first.
    std::unique_ptr<Kestrix::MessageManager> log_;
    std::optional<ScopedGlobal<Kestrix::MessageManager>> logGlobal_;
    std::unique_ptr<Kestrix::TimerManager> timers_;
    std::optional<ScopedGlobal<Kestrix::TimerManager>> timersGlobal_;
    std::unique_ptr<Kestrix::FileManager> files_;
    std::optional<ScopedGlobal<Kestrix::FileManager>> filesGlobal_;
    std::unique_ptr<Platform::HiddenWindow> window_;
    Platform::RecordingGraphicsDevice* recorder_ = nullptr;
    std::unique_ptr<Kestrix::RenderSystem_D3D8> render_;
    std::optional<ScopedGlobal<Kestrix::RenderSystem>> renderGlobal_;
    std::unique_ptr<Kestrix::SoundSystem_DS8> sound_;
    std::optional<ScopedGlobal<Kestrix::SoundSystem>> soundGlobal_;
    std::unique_ptr<Kestrix::SoundManager> sounds_;
    std::optional<ScopedGlobal<Kestrix::SoundManager>> soundsGlobal_;
};

}  // namespace TestSupport

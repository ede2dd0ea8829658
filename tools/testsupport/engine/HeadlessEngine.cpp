/*
 * Sets up the engine's managers for a test in the order core, graphics, sound, and publishes each
 * through its global pointer once it is built. The timers, and the null audio device if asked,
 * read the test's own clock, so time moves only when the test moves it. The graphics device is
 * made by a factory handed to the render system, which records the device or window it made in the
 * members. The destructor closes sound and graphics explicitly; log, timers, files and the folder
 * follow in reverse order of declaration.
 */
#include "tools/testsupport/engine/HeadlessEngine.h"

#include "engine/core/StringUtils.h"
#include "tools/testsupport/OpenGLRequired.h"

namespace TestSupport {

using namespace Kestrix;

HeadlessEngine::HeadlessEngine(const HeadlessOptions& options) {
    if (options.core) StartCore(options);
    if (options.graphics != GraphicsKind::None) StartGraphics(options);
    if (options.sound != SoundKind::None) StartSound(options);
}

void HeadlessEngine::StartCore(const HeadlessOptions& options) {
    log_ = std::make_unique<MessageManager>(L"test", L"test", false, false, L"");
    logGlobal_.emplace(log_.get());
    // The callback reads `nowMs_` at each call, so AdvanceMs takes effect without telling the
    // timers.
    timers_ = std::make_unique<TimerManager>([this](bool) { return nowMs_; });
    timersGlobal_.emplace(timers_.get());
    files_ = std::make_unique<FileManager>(FromUtf8(options.dataRoot.empty() ? dir_.Path() : options.dataRoot), false);
    filesGlobal_.emplace(files_.get());
}

void HeadlessEngine::StartGraphics(const HeadlessOptions& options) {
    // With the default options this gives "64x48x32". The render system gets a pointer to
    // `variables_`, so the settings are filled in before it is built.
    variables_.mode = std::to_string(options.width) + "x" + std::to_string(options.height) + "x32";
    variables_.vsync = false;
    variables_.useMipMapping = options.mipMapping;
    RenderSystem_D3D8::DeviceFactory factory;
    if (options.graphics == GraphicsKind::Recording) {
        // `keepTexels` is copied into the factory, which therefore does not depend on `options`
        // outliving this call.
        factory = [this, keepTexels = options.keepTexels](void*, const Platform::PresentParameters&,
                                                          std::string*) {
            auto device = std::make_unique<Platform::RecordingGraphicsDevice>();
            device->KeepTexels(keepTexels);
            // A plain pointer for the test's use; ownership leaves with the returned device.
            recorder_ = device.get();
            return std::unique_ptr<Platform::GraphicsDevice>(std::move(device));
        };
    } else {
        factory = [this, keepTexels = options.keepTexels](void*, const Platform::PresentParameters& parameters,
                                                          std::string* error) {
            window_ = std::make_unique<Platform::HiddenWindow>(parameters.width, parameters.height);
            std::unique_ptr<Platform::GraphicsDevice> device;
            if (window_->NativeHandle())
                device = Platform::CreateOpenGLDevice(window_->NativeHandle(), parameters, error);
            else
                *error = window_->Error();
            // Only where a developer allowed it: the world builds on a
            // recording device and its pixel tests skip.
            if (!device && TestSupport::NoOpenGLAllowed()) {
                TestSupport::OpenGLStoodIn() = true;
                auto recording = std::make_unique<Platform::RecordingGraphicsDevice>();
                recording->KeepTexels(keepTexels);
                recorder_ = recording.get();
                device = std::move(recording);
            }
            return device;
        };
    }
    render_ = std::make_unique<RenderSystem_D3D8>(&variables_, factory);
    renderGlobal_.emplace(render_.get());
}

void HeadlessEngine::StartSound(const HeadlessOptions& options) {
    std::unique_ptr<Platform::AudioDevice> device;
    if (options.sound == SoundKind::SdlDummy) {
        std::wstring error;
        device = Platform::OpenSdlAudioDevice(&error);
        // The failure is recorded without ending the test, and the sound system is then built with
        // a null device.
        if (!device) ADD_FAILURE() << "no SDL audio device: " << ToUtf8(error);
    } else if (options.soundFollowsClock) {
        // Widened to 64 bits before multiplying: the starting 5000 ms becomes 5,000,000,000 ns,
        // more than 32 bits hold.
        device = Platform::CreateNullAudioDevice([this] { return uint64_t(nowMs_) * 1000000ull; });
    } else {
        device = Platform::CreateNullAudioDevice([] { return uint64_t{0}; });
    }
    sound_ = std::make_unique<SoundSystem_DS8>(false, std::move(device));
    soundGlobal_.emplace(sound_.get());
    sounds_ = std::make_unique<SoundManager>();
    soundsGlobal_.emplace(sounds_.get());
}

HeadlessEngine::~HeadlessEngine() {
    // Sounds and textures go back to their systems before those close.
    soundsGlobal_.reset();
    // The manager goes before the sound system, and below, the render system before the window its
    // OpenGL device was made on.
    sounds_.reset();
    soundGlobal_.reset();
    sound_.reset();
    renderGlobal_.reset();
    render_.reset();
    window_.reset();
}

std::string HeadlessEngine::Write(const std::string& name, const std::string& bytes) const {
    dir_.Write(name, bytes);
    return name;
}

// Needs the core managers, as Count does: without them there is no log to search. An empty `text`
// matches any message of the kind.
bool HeadlessEngine::Logged(int32_t kind, const std::wstring& text) const {
    for (const auto& message : log_->GetHistory())
        if (message->kind == kind && message->text.find(text) != std::wstring::npos) return true;
    return false;
}

size_t HeadlessEngine::Count(int32_t kind) const {
    size_t count = 0;
    for (const auto& message : log_->GetHistory()) count += message->kind == kind ? 1 : 0;
    return count;
}

}  // namespace TestSupport

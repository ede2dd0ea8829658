/*
 * Opens the audio device and creates the sounds and buffers that play on it. Both constructors end
 * in Start, which takes over the device, sets its primary format, resets the listener and runs a
 * warm-up. A failure before the warm-up is logged, undone and thrown as Error; one during it is
 * let pass. Listener changes are stored in the base class and, with 3D on, sent to the device,
 * where Refresh commits them.
 */
#include "engine/sound/SoundSystem_DS8.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/sound/SoundBuffer_DS8.h"
#include "engine/sound/Sound_DS8.h"

#include <cstring>

namespace Kestrix {
namespace {

const Platform::AudioFormat kPrimaryFormat{2, 22050, 16};

}  // namespace

SoundSystem_DS8::SoundSystem_DS8(bool use3D) : use3D_(use3D) {
    LogMessageText(L"");
    LogMessageText(L"Initialization of the sound system:");
    LogMessageText(L"...Creating a device...");
    std::wstring reason;
    std::unique_ptr<Platform::AudioDevice> device = Platform::OpenSdlAudioDevice(&reason);
    // Only the reason is logged here; Start does the failing when it is given a null device.
    if (!device && !reason.empty()) LogMessageText(reason);
    Start(std::move(device));
}

// Takes a device the caller has already opened, so any AudioDevice implementation can be used.
SoundSystem_DS8::SoundSystem_DS8(bool use3D, std::unique_ptr<Platform::AudioDevice> device) : use3D_(use3D) {
    LogMessageText(L"");
    LogMessageText(L"Initialization of the sound system:");
    LogMessageText(L"...Creating a device...");
    Start(std::move(device));
}

void SoundSystem_DS8::Start(std::unique_ptr<Platform::AudioDevice> device) {
    // Start runs inside a constructor, and a throw from there skips this class's destructor, so
    // Release has to be called here. As this lambda always throws, the code after each check can
    // rely on its success.
    auto fail = [this](const wchar_t* text) {
        LogError(text);
        Release();
        throw Error();
    };
    if (!device) fail(L"Failed to create a device");
    device_ = std::move(device);
    LogMessageText(L"...Audio driver: " + FromUtf8(device_->DriverName()) + L"...");
    // The primary buffer is reached through the device and has no object here; the flag tells
    // Release how far Start got.
    hasPrimary_ = true;
    LogMessageText(L"...Set primary buffer format...");
    if (device_->SetPrimaryFormat(kPrimaryFormat) != Platform::AudioOk) fail(L"Failed to set primary buffer format");

    if (use3D_) {
        LogMessageText(L"...Get the 3D listener from the primary buffer...");
        // Must be set before ResetListener below, because the setters reach the device only while
        // it is true.
        hasListener_ = true;
    }
    LogMessageText(L"");
    // The constructor's body is already running, so the virtual setters resolve to the overrides
    // of this class.
    ResetListener();

    // Warm-up: one tiny buffer played and stopped, so the first real sound
    // does not pay for the device's start.
    std::unique_ptr<Platform::AudioBuffer> warmUp;
    // From here on a failure merely ends the warm-up and construction still succeeds. The 32 bytes
    // are eight frames of 16-bit stereo, under half a millisecond at 22050 Hz.
    if (device_->CreateBuffer(kPrimaryFormat, 32, true, &warmUp) != Platform::AudioOk) return;
    void* part1 = nullptr;
    void* part2 = nullptr;
    uint32_t bytes1 = 0, bytes2 = 0;
    // The lock starts at 0 and spans the whole buffer, so nothing wraps round and only part1 needs
    // filling.
    if (warmUp->Lock(0, 32, &part1, &bytes1, &part2, &bytes2) != Platform::AudioOk) return;
    // Silence of 16-bit samples.
    std::memset(part1, 0, bytes1);
    if (warmUp->Unlock(part1, bytes1, part2, bytes2) != Platform::AudioOk) return;
    if (warmUp->Play(false) != Platform::AudioOk) return;
    warmUp->Stop();
}

SoundSystem_DS8::~SoundSystem_DS8() {
    LogMessageText(L"Sound system destroying:");
    Release();
}

// Each step is guarded and clears its own mark, so a second call does nothing and a Start that
// broke off is undone only as far as it got. The device goes last, since the listener and the
// primary buffer belong to it.
void SoundSystem_DS8::Release() {
    if (hasListener_) {
        LogMessageText(L"...Releasing 3D listener...");
        hasListener_ = false;
    }
    if (hasPrimary_) {
        LogMessageText(L"...Releasing primary buffer...");
        hasPrimary_ = false;
    }
    if (device_) {
        LogMessageText(L"...Releasing device...");
        device_.reset();
    }
}

// Failures are logged but not returned, so callers carry on after a failed device call.
void SoundSystem_DS8::CheckDSResult(const std::wstring& where, Platform::AudioResult result) {
    if (result != Platform::AudioOk)
        LogError(L"DirectSound Subsystem (" + where + L"): " + Platform::AudioResultText(result));
}

void SoundSystem_DS8::Refresh() {
    uint32_t status = 0;
    CheckDSResult(L"SoundSystem_DS8::Refresh", device_->GetPrimaryStatus(&status));
    // A lost primary buffer is noticed only by this poll, so Refresh has to be called regularly;
    // the restore comes before the listener is committed.
    if (status == Platform::AudioStatusLost) device_->RestorePrimary();
    if (hasListener_) CheckDSResult(L"SoundSystem_DS8::Refresh", device_->CommitListener());
}

Sound* SoundSystem_DS8::CreateSound(const std::string& fileName, bool preload, bool saveState) {
    return new Sound_DS8(bufferManager_, fileName, preload, saveState);
}

Sound* SoundSystem_DS8::CloneSound(const Sound& sound) { return new Sound_DS8(sound); }

SoundBuffer* SoundSystem_DS8::CreateSoundBuffer(const std::string& fileName, uint8_t* scratch, bool preload) {
    auto* buffer = new SoundBuffer_DS8(this, fileName, scratch, preload);
    // Null says there is no other buffer to draw on, unlike in the clone below.
    buffer->Load(nullptr);
    return buffer;
}

SoundBuffer* SoundSystem_DS8::CloneSoundBuffer(SoundBuffer* source, uint8_t* scratch) {
    // The cast is not checked at run time: the source must be non-null and a SoundBuffer_DS8.
    auto* buffer = new SoundBuffer_DS8(this, *static_cast<SoundBuffer_DS8*>(source), scratch);
    buffer->Load(source);
    return buffer;
}

void SoundSystem_DS8::SetListenerPosition(const SoundVector& position) {
    // Stored first, so the getters give the requested position even without 3D or when the device
    // refuses it.
    SoundSystem::SetListenerPosition(position);
    if (hasListener_)
        CheckDSResult(L"SoundSystem_DS8::SetListenerPosition",
                      device_->SetListenerPosition(position.x, position.y, position.z));
}

void SoundSystem_DS8::SetListenerOrientation(const SoundVector& front, const SoundVector& top) {
    SoundSystem::SetListenerOrientation(front, top);
    if (hasListener_)
        CheckDSResult(L"SoundSystem_DS8::SetListenerOrientation",
                      device_->SetListenerOrientation(front.x, front.y, front.z, top.x, top.y, top.z));
}

}  // namespace Kestrix

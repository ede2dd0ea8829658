/*
 * Plays the mixer's output through an SDL audio device. Start brings up SDL's audio subsystem and
 * opens the device in the mixer's current format; SDL then calls Callback from its own thread,
 * which fills each block through Mix. A format change closes the device and opens another, so the
 * format stays fixed while the callback can run.
 */
#include "platform/audio/AudioDevice.h"

#include <SDL.h>

namespace Platform {
namespace {

std::wstring Widen(const char* text) {
    std::wstring out;
    // Going through unsigned char keeps bytes above 127 from turning into negative or huge wide
    // characters.
    for (const char* p = text ? text : ""; *p; ++p) out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}

// SDL pulls the mix on its own thread; the buffers advance as it does.
class SdlAudioDevice : public AudioDevice {
public:
    ~SdlAudioDevice() override {
        // The callback uses mixer_, which the base class destroys after this body, so the device
        // has to be closed first.
        Close();
        if (initialised_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }

    std::string DriverName() const override {
        const char* name = SDL_GetCurrentAudioDriver();
        return name ? name : "";
    }

    bool Start(std::wstring* error) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            if (error) *error = Widen(SDL_GetError());
            return false;
        }
        // Set before Open, so the destructor shuts the subsystem down again even when no device
        // opens.
        initialised_ = true;
        return Open(mixer_.GetOutputFormat(), error);
    }

    AudioResult SetPrimaryFormat(const AudioFormat& format) override {
        if (!format.IsValid()) return AudioErrorBadFormat;
        const AudioFormat old = mixer_.GetOutputFormat();
        if (device_ != 0 && old.channels == format.channels && old.sampleRate == format.sampleRate &&
            old.bitsPerSample == format.bitsPerSample)
            return AudioOk;
        // The callback reads the format and then mixes under separate locks. A change in between
        // would make Mix write a different number of bytes than the stream holds, so the device
        // closes first.
        Close();
        if (!Open(format, nullptr)) {
            // Goes back to the previous format. If this fails too, device_ stays 0 and a later
            // call tries to open again, even for an unchanged format.
            Open(old, nullptr);
            return AudioErrorBadFormat;
        }
        return AudioOk;
    }

private:
    static void Callback(void* user, Uint8* stream, int length) {
        auto* self = static_cast<SdlAudioDevice*>(user);
        const AudioFormat format = self->mixer_.GetOutputFormat();
        // SDL gives the length in bytes: 4096 bytes of stereo 16-bit are 1024 frames.
        self->mixer_.Mix(stream, static_cast<uint32_t>(length) / format.BlockAlign());
    }

    bool Open(const AudioFormat& format, std::wstring* error) {
        SDL_AudioSpec want{};
        want.freq = static_cast<int>(format.sampleRate);
        want.format = format.bitsPerSample == 8 ? AUDIO_U8 : AUDIO_S16LSB;
        want.channels = static_cast<Uint8>(format.channels);
        want.samples = 1024;
        want.callback = &SdlAudioDevice::Callback;
        want.userdata = this;
        // SDL converts our format to whatever the hardware takes.
        SDL_AudioSpec have{};
        // The last 0 allows SDL no deviation from the wanted format, so the callback's stream
        // matches what Mix writes.
        device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
        if (device_ == 0) {
            if (error) *error = Widen(SDL_GetError());
            return false;
        }
        // A newly opened device is paused, so the mixer learns the format before the first
        // callback asks for samples.
        mixer_.SetOutputFormat(format);
        SDL_PauseAudioDevice(device_, 0);
        return true;
    }

    void Close() {
        if (device_ != 0) {
            SDL_CloseAudioDevice(device_);
            // The zero marks the device as closed, so a second Close does nothing.
            device_ = 0;
        }
    }

    bool initialised_ = false;
    SDL_AudioDeviceID device_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(std::wstring* error) {
    auto device = std::make_unique<SdlAudioDevice>();
    if (!device->Start(error)) return nullptr;
    return device;
}

}  // namespace Platform

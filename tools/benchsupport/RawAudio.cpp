/*
 * Opens SDL's default output device, feeds it zeros from a callback, and on destruction undoes
 * only the steps that succeeded.
 */
#include "tools/benchsupport/RawAudio.h"

#include <SDL.h>

#include <cstring>

namespace BenchSupport {

namespace {

void Silence(void*, Uint8* stream, int length) { std::memset(stream, 0, static_cast<size_t>(length)); }

}  // namespace

RawAudioDevice::RawAudioDevice() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return;
    audioStarted_ = true;
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &Silence;
    SDL_AudioSpec have{};
    // The last 0 allows no changes, so SDL converts where the hardware differs and the callback
    // keeps the requested format.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ != 0) SDL_PauseAudioDevice(device_, 0);
}

RawAudioDevice::~RawAudioDevice() {
    if (device_ != 0) SDL_CloseAudioDevice(device_);
    if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

}  // namespace BenchSupport

#pragma once
// An audio device opened through SDL as the game's sound system opens its
// own (22,050 Hz, 16-bit stereo, 1,024 frames a buffer), playing silence
// until it is closed. Closing it waits for SDL's audio thread to drain, as
// the game's teardown does.

namespace BenchSupport {

class RawAudioDevice {
public:
    RawAudioDevice();
    ~RawAudioDevice();
    RawAudioDevice(const RawAudioDevice&) = delete;
    RawAudioDevice& operator=(const RawAudioDevice&) = delete;

    bool IsOpen() const { return device_ != 0; }

private:
    unsigned device_ = 0;
    bool audioStarted_ = false;
};

}  // namespace BenchSupport

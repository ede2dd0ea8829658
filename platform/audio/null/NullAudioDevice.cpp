#include "platform/audio/AudioDevice.h"

#include <algorithm>
#include <vector>

namespace Platform {
namespace {

// Output goes nowhere, but the buffers advance by the time the clock shows,
// so a sound that should end does end.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(std::function<uint64_t()> clock) : clock_(std::move(clock)) {
        start_ = clock_();
        mixer_.SetPullHook([this] { PullElapsed(); });
    }

    ~NullAudioDevice() override { mixer_.SetPullHook(nullptr); }

    std::string DriverName() const override { return "none"; }

private:
    void PullElapsed() {
        const uint64_t now = clock_();
        if (now <= start_) return;
        const AudioFormat format = mixer_.GetOutputFormat();
        // Whole frames only; the remainder waits for the next pull.
        const uint64_t due = static_cast<uint64_t>((static_cast<unsigned __int128>(now - start_) * format.sampleRate) / 1000000000ull);
        if (due <= pulled_) return;
        const uint64_t frames = due - pulled_;
        pulled_ = due;
        constexpr uint32_t kBlock = 4096;
        scratch_.resize(static_cast<size_t>(kBlock) * format.BlockAlign());
        for (uint64_t done = 0; done < frames;) {
            const uint32_t n = static_cast<uint32_t>(std::min<uint64_t>(kBlock, frames - done));
            mixer_.Mix(scratch_.data(), n);
            done += n;
        }
    }

    std::function<uint64_t()> clock_;
    uint64_t start_ = 0;
    uint64_t pulled_ = 0;
    std::vector<uint8_t> scratch_;
};

}  // namespace

std::unique_ptr<AudioDevice> CreateNullAudioDevice(std::function<uint64_t()> clockNanoseconds) {
    return std::make_unique<NullAudioDevice>(std::move(clockNanoseconds));
}

}  // namespace Platform

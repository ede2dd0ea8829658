#include "engine/sound/tests/SoundTestSupport.h"

#include "engine/core/StringUtils.h"

namespace SoundTest {
namespace {

std::string U16(uint16_t v) { return std::string{static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string U32(uint32_t v) { return U16(static_cast<uint16_t>(v & 0xFFFF)) + U16(static_cast<uint16_t>(v >> 16)); }

}  // namespace

std::string Chunk(const char* id, const std::string& body) {
    std::string out = std::string(id, 4) + U32(static_cast<uint32_t>(body.size())) + body;
    if (body.size() & 1) out += '\0';
    return out;
}

std::string MakeWav(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& pcm,
                    const std::string& before, const std::string& between, uint16_t tag) {
    const uint16_t block = static_cast<uint16_t>(channels * bits / 8);
    const std::string fmt = U16(tag) + U16(channels) + U32(rate) + U32(rate * block) + U16(block) + U16(bits);
    const std::string body = "WAVE" + before + Chunk("fmt ", fmt) + between + Chunk("data", pcm);
    return "RIFF" + U32(static_cast<uint32_t>(body.size())) + body;
}

std::string PcmBytes(const std::vector<int16_t>& samples) {
    std::string out;
    out.reserve(samples.size() * 2);
    for (int16_t s : samples) out += U16(static_cast<uint16_t>(s));
    return out;
}

std::vector<int16_t> PcmSamples(const std::string& bytes) {
    std::vector<int16_t> out(bytes.size() / 2);
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8));
    return out;
}

SoundEnvironment::SoundEnvironment(bool withSound, bool deviceFollowsClock) {
    log = std::make_unique<Kestrix::MessageManager>(L"test", L"log", false, false, Kestrix::ToWide(dir.Path()));
    Kestrix::MessageManager::Set(log.get());
    timers = std::make_unique<Kestrix::TimerManager>([this](bool) { return nowMs_; });
    Kestrix::TimerManager::Set(timers.get());
    files = std::make_unique<Kestrix::FileManager>(Kestrix::ToWide(dir.Path()), false);
    Kestrix::FileManager::Set(files.get());
    if (!withSound) return;
    std::function<uint64_t()> clock;
    if (deviceFollowsClock) {
        clock = [this] { return static_cast<uint64_t>(nowMs_) * 1000000ull; };
    } else {
        clock = [] { return uint64_t{0}; };
    }
    system = std::make_unique<Kestrix::SoundSystem_DS8>(false, Platform::CreateNullAudioDevice(clock));
    Kestrix::SoundSystem::Set(system.get());
    device = system->GetDevice();
    manager = std::make_unique<Kestrix::SoundManager>();
    Kestrix::SoundManager::Set(manager.get());
}

SoundEnvironment::~SoundEnvironment() {
    manager.reset();
    Kestrix::SoundManager::Set(nullptr);
    system.reset();
    Kestrix::SoundSystem::Set(nullptr);
    files.reset();
    Kestrix::FileManager::Set(nullptr);
    timers.reset();
    Kestrix::TimerManager::Set(nullptr);
    Kestrix::MessageManager::Set(nullptr);
    log.reset();
}

void SoundEnvironment::Frame() {
    system->Refresh();
    manager->Update(true);
}

std::string SoundEnvironment::Write(const std::string& name, const std::string& bytes) {
    dir.Write(name, bytes);
    return name;
}

bool SoundEnvironment::LoggedError(const std::wstring& text) const {
    for (const auto& message : log->GetHistory())
        if (message->kind == Kestrix::MessageError && message->text.find(text) != std::wstring::npos) return true;
    return false;
}

size_t SoundEnvironment::ErrorCount() const {
    size_t count = 0;
    for (const auto& message : log->GetHistory()) count += message->kind == Kestrix::MessageError;
    return count;
}

}  // namespace SoundTest

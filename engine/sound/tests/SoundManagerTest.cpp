/*
 * Drives the sound manager through whole life cycles: a test writes a file, creates sounds from
 * it, queues commands and then runs updates that carry them out. Commands change nothing until an
 * enabled update, so the tests check state both before and after one. Results are read from the
 * sound's state, from the device buffer beneath it and from the error log, which all tests reach
 * through the same environment. Sharing of sample data is judged by comparing device memory
 * addresses.
 */
#include "engine/sound/SoundBufferManager.h"
#include "engine/sound/SoundBuffer_DS8.h"
#include "engine/sound/SoundFileReaderEMP.h"
#include "engine/sound/Sound_DS8.h"
#include "engine/sound/tests/OggEncoder.h"
#include "engine/sound/tests/SoundTestSupport.h"

#include <gtest/gtest.h>

using namespace Kestrix;
using namespace SoundTest;

namespace {

class SoundManagerTest : public ::testing::Test {
protected:
    // Must stay declared before shortWav, whose initializer already calls env.Write; members are
    // initialized in the order of their declaration.
    SoundEnvironment env;
    // 100 ms of a 440 Hz tone, mono 16-bit at 22050 Hz.
    std::string shortWav = env.Write("click.wav", MakeWav(1, 22050, 16, PcmBytes(SineSamples(1, 22050, 440.0, 0.1, 9000.0))));

    SoundBuffer_DS8* Buffer(Sound* sound) { return static_cast<Sound_DS8*>(sound)->GetDSBuffer(); }
    // The device buffer is checked first because a stopped sound may not have one.
    bool DevicePlaying(Sound* sound) { return Buffer(sound)->HasDeviceBuffer() && Buffer(sound)->IsPlaying(); }
    // Locks 4 bytes only to learn where the device keeps the samples and unlocks them at once, so
    // the result serves as an identity to compare, not as data to read. Returns null without a
    // device buffer or when the lock fails.
    const uint8_t* Samples(Sound* sound) {
        void* p1 = nullptr;
        void* p2 = nullptr;
        uint32_t n1 = 0, n2 = 0;
        Platform::AudioBuffer* device = Buffer(sound)->GetDeviceBuffer();
        if (!device || device->Lock(0, 4, &p1, &n1, &p2, &n2) != Platform::AudioOk) return nullptr;
        device->Unlock(p1, n1, p2, n2);
        return static_cast<const uint8_t*>(p1);
    }
};

TEST_F(SoundManagerTest, IdsAreReusedLastFreedFirst) {
    std::vector<Sound*> sounds;
    for (int i = 0; i < 6; ++i) sounds.push_back(env.manager->CreateSound(shortWav.c_str(), true, false));
    for (int i = 0; i < 6; ++i) EXPECT_EQ(i, env.manager->GetSoundId(sounds[i]));
    // Freeing 3 and then 5 makes the next sounds take 5, then 3, and only then the new id 6.
    env.manager->DeleteSound(sounds[3]);
    env.manager->DeleteSound(sounds[5]);
    env.manager->DeleteSound(nullptr);
    Sound* a = env.manager->CreateSound(shortWav.c_str(), true, false);
    Sound* b = env.manager->CreateSound(shortWav.c_str(), true, false);
    Sound* c = env.manager->CreateSound(shortWav.c_str(), true, false);
    EXPECT_EQ(5, env.manager->GetSoundId(a));
    EXPECT_EQ(3, env.manager->GetSoundId(b));
    EXPECT_EQ(6, env.manager->GetSoundId(c));
    // Used ids are kept in order of creation, not sorted: 0, 1, 2 and 4 survive the deletions, and
    // 5, 3 and 6 are added behind them.
    EXPECT_EQ((std::vector<uint32_t>{0, 1, 2, 4, 5, 3, 6}), env.manager->GetUsedIds());
}

TEST_F(SoundManagerTest, StartsWaitForTheUpdateAndCommandsMerge) {
    Sound* sound = env.manager->CreateSound(shortWav.c_str(), true, false);
    EXPECT_EQ(SoundStopped, sound->GetState());

    // Three plays of one sound merge into a single pending command.
    for (int i = 0; i < 3; ++i) env.manager->PlaySound(sound);
    EXPECT_EQ(1u, env.manager->GetPendingCount());
    EXPECT_EQ(SoundStopped, sound->GetState());
    EXPECT_FALSE(DevicePlaying(sound));
    env.Frame();
    EXPECT_EQ(SoundPlaying, sound->GetState());
    EXPECT_TRUE(DevicePlaying(sound));
    EXPECT_EQ(0u, env.manager->GetPendingCount());

    // A pause queued and then a play in the same frame leaves only the play:
    // the sound keeps playing where it is.
    env.AdvanceMs(30);
    env.manager->QueueCommand(sound, SoundCommandPause);
    env.manager->PlaySound(sound);
    env.manager->Update(true);
    EXPECT_EQ(SoundPlaying, sound->GetState());
    // ...while a play followed by a pause pauses it.
    env.manager->PlaySound(sound);
    env.manager->QueueCommand(sound, SoundCommandPause);
    env.Frame();
    EXPECT_EQ(SoundPaused, sound->GetState());
    EXPECT_FALSE(DevicePlaying(sound));

    // A deleted sound takes its pending command with it.
    env.manager->QueueCommand(sound, SoundCommandStop);
    env.manager->DeleteSound(sound);
    EXPECT_EQ(0u, env.manager->GetPendingCount());
    // This update would act on a deleted sound if its command were still queued.
    env.Frame();
}

TEST_F(SoundManagerTest, WhileDisabledPlaysWaitAndPlayingSoundsPauseUntilEnabled) {
    Sound* running = env.manager->CreateSound(shortWav.c_str(), true, false);
    Sound* waiting = env.manager->CreateSound(shortWav.c_str(), true, false);
    env.manager->PlaySound(running);
    env.Frame();
    env.AdvanceMs(20);

    env.manager->Update(false);
    EXPECT_EQ(SoundPaused, running->GetState());
    env.manager->PlaySound(waiting);
    env.manager->StopSound(running);  // queued too while disabled
    // Much longer than the 100 ms sound, so it would have run out if pausing did not hold its
    // time.
    env.AdvanceMs(500);
    env.manager->Update(false);
    EXPECT_EQ(SoundStopped, waiting->GetState());
    EXPECT_EQ(SoundPaused, running->GetState());
    EXPECT_EQ(2u, env.manager->GetPendingCount());
    EXPECT_NEAR(0.02f, running->GetTime(), 0.0011f);  // the timer stood still

    // Both waiting commands run now. The stop wins over resuming the sound that was paused by the
    // disabled update.
    env.manager->Update(true);
    EXPECT_EQ(SoundPlaying, waiting->GetState());
    EXPECT_EQ(SoundStopped, running->GetState());
}

TEST_F(SoundManagerTest, ShortSoundsOfOneFileShareTheirSamples) {
    Sound* first = env.manager->CreateSound(shortWav.c_str(), true, false);
    Sound* second = env.manager->CreateSound(shortWav.c_str(), false, false);
    // The clone is made by the system and not by the manager, so the test deletes it itself.
    Sound* clone = env.system->CloneSound(*first);
    EXPECT_NE(first->GetBuffer(), second->GetBuffer());
    // Rules out null before the comparisons below, where two null addresses would count as shared.
    ASSERT_NE(nullptr, Samples(first));
    // The later buffer follows the first one's preload flag and shares its data.
    EXPECT_TRUE(second->GetBuffer()->GetPreload());
    EXPECT_EQ(Samples(first), Samples(second));
    EXPECT_EQ(Samples(first), Samples(clone));
    delete clone;

    // A first buffer made without the flag makes every later one decode alone.
    const std::string other = env.Write("other.wav", MakeWav(1, 22050, 8, std::string(300, '\x90')));
    Sound* plain = env.manager->CreateSound(other.c_str(), false, false);
    Sound* preloaded = env.manager->CreateSound(other.c_str(), true, false);
    EXPECT_FALSE(preloaded->GetBuffer()->GetPreload());
    // Without preloading, no device buffer exists until the sound is played, which is why both are
    // started before their addresses are compared.
    EXPECT_FALSE(Buffer(plain)->HasDeviceBuffer());
    env.manager->PlaySound(plain);
    env.manager->PlaySound(preloaded);
    env.Frame();
    ASSERT_NE(nullptr, Samples(plain));
    EXPECT_NE(Samples(plain), Samples(preloaded));
}

TEST_F(SoundManagerTest, UnreadableFilesPlaySilenceAndLogWhy) {
    const std::string pcm = PcmBytes(SineSamples(1, 22050, 440.0, 0.05, 9000.0));
    std::string corruptOgg = EncodeOggVorbis(SineSamples(1, 22050, 440.0, 0.5, 9000.0), 1, 22050);
    // Overwrites the start of the file, including the page signature an Ogg decoder looks for
    // first.
    corruptOgg.replace(0, 60, std::string(60, '\x13'));
    struct Case {
        std::string name;
        std::string bytes;
        const wchar_t* logged;  // null: nothing logged
    } cases[] = {
        {"", "", nullptr},
        {"music.mp3", "ID3", L"Failed to load 'music.mp3' sound file - unknown type"},
        {"noextension", "RIFF", L"Failed to load 'noextension' sound file - unknown type"},
        {"missing.ogg", "", L"Failed to open"},
        {"corrupt.wav", MakeWav(1, 22050, 16, pcm).substr(0, 30), L"Failed to load 'corrupt.wav' sound file - no format chunk"},
        {"corrupt.ogg", corruptOgg, L"Failed to load 'corrupt.ogg' sound file - incorrect format"},
        {"float.wav", MakeWav(1, 22050, 32, pcm, "", "", 3), L"no format chunk"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared for each case, because exactly one error is expected per unreadable file.
        env.log->ClearHistory();
        if (!c.name.empty() && c.name != "missing.ogg") env.Write(c.name, c.bytes);
        Sound* sound = env.manager->CreateSound(c.name.c_str(), true, false);
        // Creation doesn't fail on a bad file: the sound gets the silent reader in place of the
        // real one, and so has its 8 bytes of data.
        ASSERT_NE(nullptr, dynamic_cast<SoundFileReaderEMP*>(sound->GetBuffer()->GetReader()));
        EXPECT_EQ(8u, sound->GetBuffer()->GetDataSize());
        if (c.logged) {
            EXPECT_TRUE(env.LoggedError(c.logged));
            EXPECT_EQ(1u, env.ErrorCount());
        } else {
            EXPECT_EQ(0u, env.ErrorCount());
        }
        env.manager->PlaySound(sound);
        env.Frame();
        // Eight 8-bit samples at 22050 Hz last under 0.4 ms, so after 5 ms the next update must
        // find the silence finished.
        env.AdvanceMs(5);
        env.Frame();
        EXPECT_EQ(SoundStopped, sound->GetState());
        env.manager->DeleteSound(sound);
    }
}

TEST_F(SoundManagerTest, DataLargerThanTheRingIsStreamedAndNeverShared) {
    // The limit is inclusive: data of exactly the ring's size is held whole, and one byte more
    // makes the sound a stream.
    const std::string whole = env.Write("whole.wav", MakeWav(1, 22050, 8, std::string(kSoundStreamBufferSize, '\x80')));
    const std::string more = env.Write("more.wav", MakeWav(1, 22050, 8, std::string(kSoundStreamBufferSize + 1, '\x80')));
    Sound* a = env.manager->CreateSound(whole.c_str(), true, false);
    Sound* b = env.manager->CreateSound(more.c_str(), true, false);
    Sound* c = env.manager->CreateSound(more.c_str(), true, false);
    EXPECT_FALSE(a->GetBuffer()->IsStreamed());
    EXPECT_TRUE(a->GetBuffer()->GetPreload());
    EXPECT_TRUE(b->GetBuffer()->IsStreamed());
    EXPECT_FALSE(b->GetBuffer()->GetPreload());  // streams never hold a device buffer while stopped
    // A reader keeps its own position, so two streams of one file each need their own.
    EXPECT_NE(b->GetBuffer()->GetReader(), c->GetBuffer()->GetReader());
    // Streams have device memory only while they play, so both must be started before their
    // addresses can be compared.
    env.manager->PlaySound(b);
    env.manager->PlaySound(c);
    env.Frame();
    EXPECT_NE(Samples(b), Samples(c));
}

TEST_F(SoundManagerTest, ExtensionsAreMatchedWhateverTheirCase) {
    const std::string wav = env.Write("LOUD.WAV", TestSupport::ReadFile(env.engine.DataPath() + "/" + shortWav));
    Sound* sound = env.manager->CreateSound(wav.c_str(), true, false);
    EXPECT_EQ(0u, env.ErrorCount());
    // 0.1 s at 22050 Hz with 2 bytes per sample is 4410 bytes; the silent fallback would report 8.
    EXPECT_EQ(4410u, sound->GetBuffer()->GetDataSize());
}

TEST_F(SoundManagerTest, AFailedDeviceBufferIsReportedAndAVoiceIsFreedForIt) {
    // An empty data chunk leaves nothing the device could hold.
    const std::string empty = env.Write("empty.wav", MakeWav(1, 22050, 16, ""));
    // A playing one-shot sound, there to be the voice that gets freed further down.
    Sound* other = env.manager->CreateSound(shortWav.c_str(), true, false);
    env.manager->PlaySound(other);
    env.Frame();
    env.log->ClearHistory();

    Sound* sound = env.manager->CreateSound(empty.c_str(), false, false);
    // Played directly, without the manager, so the failure comes back at once and no other voice
    // is stopped for it.
    EXPECT_FALSE(sound->Play());
    EXPECT_TRUE(env.LoggedError(L"Sound System: DirectSound buffers overflow"));
    EXPECT_EQ(SoundStopped, sound->GetState());

    // Through the manager a failed start stops the first other one-shot voice.
    env.manager->PlaySound(sound);
    env.Frame();
    EXPECT_EQ(SoundStopped, other->GetState());
    // Freeing a voice doesn't help here, since the data is still empty, so the sound must end up
    // stopped and not half started.
    EXPECT_EQ(SoundStopped, sound->GetState());
}

}  // namespace

// The sound library's choices as the sound manager sees them: which variant a
// request starts, what it stops or pauses, and the volume each sound gets
// from its fades and its group, on a clock the test steps.

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/sound/SoundManager.h"
#include "gametools/SoundLibrary.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/gametools/SoundLibraryWorld.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace GameToolsTests;
using GameTools::SoundLibraryEntry;

namespace {

// Volumes carry a random offset of at most 0.0005.
constexpr float kSpread = 0.0006f;

// The library is made in the constructor, so each test body starts with a fresh one and no sounds
// added to it yet.
class SoundLibraryTest : public ::testing::Test, public SoundLibraryWorld {
protected:
    SoundLibraryTest() { MakeLibrary(); }

    // All count variants share one name and one file, so a test tells them apart by the pointers
    // Variants returns. Unless a test says otherwise they join "sounds", whose volume is 0.7.
    void Add(const std::string& name, uint32_t count, bool loop = false, const std::string& group = "sounds") {
        library->AddSound(group, count, name, "data\\audio\\" + name + ".wav", loop, false, false);
    }
};

}  // namespace

TEST_F(SoundLibraryTest, RequestsCloserThanTwoHundredthsOfASecondStartOneVoice) {
    struct Case {
        uint32_t gapMs;
        int plays;
    };
    // The limit is 20 ms: a gap of 19 still merges the two requests, while 30 starts a second
    // voice.
    for (const Case& c : {Case{10, 1}, Case{19, 1}, Case{30, 2}}) {
        SCOPED_TRACE(c.gapMs);
        // A name for each gap keeps the variants and their Play counts separate between rows.
        const std::string name = "click" + std::to_string(c.gapMs);
        Add(name, 2);
        library->Play(name);
        engine.AdvanceMs(c.gapMs);
        library->Play(name);
        Frame(1);
        const auto variants = Variants(name);
        EXPECT_EQ(sounds.manager.Count(SoundCall::Play, variants[0]), 1);
        // The second request takes the other variant, so the first is not cut off.
        EXPECT_EQ(sounds.manager.Count(SoundCall::Play, variants[1]), c.plays - 1);
        engine.AdvanceMs(1000);
    }
}

TEST_F(SoundLibraryTest, RequestsRotateThroughTheVariantsLeastRecentlyStartedFirst) {
    Add("door", 3);
    std::vector<RecordingSound*> order;
    for (int i = 0; i < 4; ++i) {
        library->Play("door");
        // Taken before Frame, while the last recorded call is still the one this request caused.
        order.push_back(sounds.manager.calls.back().sound);
        Frame(500);
    }
    const auto variants = Variants("door");
    // The fourth request comes back to variant 0, which by then was started longest ago.
    EXPECT_EQ(order, (std::vector<RecordingSound*>{variants[0], variants[1], variants[2], variants[0]}));
}

TEST_F(SoundLibraryTest, APlayingLoopIsNotRestartedAndComesBackFromAFadingStop) {
    Add("wind", 1, true, "environment");
    RecordingSound* wind = Variants("wind")[0];
    EXPECT_TRUE(wind->GetLoop());
    library->Play("wind");
    Frame(100);
    ASSERT_EQ(wind->state, Kestrix::SoundPlaying);
    // A request for a loop that already sounds makes no new Play call, so the count stays at 1.
    library->Play("wind");
    Frame(100);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Play), 1);

    library->Stop("wind", true, 2.0f);
    Frame(1000);
    // One second into a two second fade the factor is 0.5, and the environment group's volume is
    // 0.5, giving 0.25.
    EXPECT_NEAR(wind->GetVolume(), 0.5f * 0.5f, kSpread);
    library->Play("wind");
    // Three seconds outlast the original two second fade, so a stop that was still pending would
    // have shown up by now. The loop is revived without a second Play call.
    Frame(3000);
    EXPECT_EQ(wind->state, Kestrix::SoundPlaying);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Play), 1);
    EXPECT_EQ(sounds.manager.Count(SoundCall::QueuedStop), 0);
    EXPECT_NEAR(wind->GetVolume(), 0.5f, kSpread);
}

TEST_F(SoundLibraryTest, AFadeToStopOrPauseEndsByQueuingItAndRestoresFullVolume) {
    struct Case {
        bool pause;
        float seconds;
    };
    // Stop and pause are each tried with a real fade and with one of zero length.
    for (const Case& c : {Case{false, 2.0f}, Case{true, 2.0f}, Case{false, 0.0f}, Case{true, 0.0f}}) {
        SCOPED_TRACE(std::string(c.pause ? "pause " : "stop ") + std::to_string(c.seconds));
        // Gives names such as s2.000000 and p0.000000, so no two rows share a sound or its call
        // counts.
        const std::string name = std::string(c.pause ? "p" : "s") + std::to_string(c.seconds);
        Add(name, 1);
        RecordingSound* sound = Variants(name)[0];
        library->Play(name);
        Frame(100);
        c.pause ? library->Pause(name, true, c.seconds) : library->Stop(name, true, c.seconds);
        if (c.seconds > 0.0f) {
            Frame(1000);
            // Halfway through the fade the volume is 0.5 * 0.7 = 0.35 and the sound must still be
            // playing; the stop or pause waits for the end.
            EXPECT_NEAR(sound->GetVolume(), 0.5f * 0.7f, kSpread);
            EXPECT_EQ(sound->state, Kestrix::SoundPlaying);
            Frame(1000);
        } else {
            // A fade of no length is over within the same frame.
            Frame(1);
        }
        EXPECT_EQ(sound->state, c.pause ? Kestrix::SoundPaused : Kestrix::SoundStopped);
        // A faded stop arrives as QueuedStop, but a faded pause arrives as the same Pause call
        // that an unfaded one makes.
        EXPECT_EQ(sounds.manager.Count(c.pause ? SoundCall::Pause : SoundCall::QueuedStop, sound), 1);
        // The factor returns to 1 once the fade is done; left at 0, the next plain Play would be
        // silent.
        EXPECT_FLOAT_EQ(library->FindSound(name)->fadeFactor, 1.0f);
        EXPECT_FALSE(library->FindSound(name)->fading);
    }
}

TEST_F(SoundLibraryTest, APlayRightAfterAFadingStopIsAtFullVolumeAndIsNotStopped) {
    Add("bell", 1);
    RecordingSound* bell = Variants("bell")[0];
    library->Play("bell");
    Frame(100);
    library->Stop("bell", true, 2.0f);
    Frame(1000);
    // A plain Play during the fade-out drops the fade, so the volume is back at 0.7 rather than
    // continuing from 0.35.
    library->Play("bell");
    Frame(1);
    EXPECT_NEAR(bell->GetVolume(), 0.7f, kSpread);
    // Runs past the moment the cancelled fade would have ended, to show that it leaves no late
    // stop behind.
    Frame(2000);
    EXPECT_EQ(bell->state, Kestrix::SoundPlaying);
    EXPECT_EQ(sounds.manager.Count(SoundCall::QueuedStop), 0);

    // With a fade, the fade-out is replaced by a fade-in from silence.
    library->Stop("bell", true, 2.0f);
    Frame(1000);
    library->Play("bell", true, 2.0f);
    // Checked with no Frame in between: the fade-in must start from silence at once, or the sound
    // would be heard briefly at its old volume.
    EXPECT_NEAR(bell->GetVolume(), 0.0f, kSpread);
    Frame(1000);
    EXPECT_NEAR(bell->GetVolume(), 0.5f * 0.7f, kSpread);
    // Passes the end of the two second fade by half a second, so the volume must hold at 0.7 and
    // not overshoot.
    Frame(1500);
    EXPECT_NEAR(bell->GetVolume(), 0.7f, kSpread);
    EXPECT_EQ(sounds.manager.Count(SoundCall::QueuedStop), 0);
}

TEST_F(SoundLibraryTest, StopAndPauseWithoutFadeReachEveryVariant) {
    Add("steps", 2);
    library->Play("steps");
    // 100 ms is beyond the 20 ms merge limit, so the second request starts the other variant and
    // both are playing when Pause comes.
    engine.AdvanceMs(100);
    library->Play("steps");
    Frame(1);
    library->Pause("steps");
    Frame(1);
    EXPECT_EQ(sounds.manager.Count(SoundCall::Pause), 2);
    for (RecordingSound* sound : Variants("steps")) EXPECT_EQ(sound->state, Kestrix::SoundPaused);
    library->Stop("steps");
    // A stop without a fade uses the direct Stop call, not QueuedStop, and is visible before any
    // Frame. It also reaches variants that are paused.
    EXPECT_EQ(sounds.manager.Count(SoundCall::Stop), 2);
    for (RecordingSound* sound : Variants("steps")) EXPECT_EQ(sound->state, Kestrix::SoundStopped);
}

TEST_F(SoundLibraryTest, GroupVolumesAreClampedAndFlowIntoTheConsoleVariables) {
    struct Case {
        const char* group;
        float volume;
        const char* variable;
        float shown;
    };
    Add("theme", 1, false, "music");
    // The range is 0 to 1: 1.7 becomes 1.0 and -0.5 becomes 0.0, while values inside it pass
    // unchanged.
    for (const Case& c : {Case{"music", 1.7f, "g_music_volume", 1.0f}, Case{"music", -0.5f, "g_music_volume", 0.0f},
                          Case{"voices", 0.25f, "g_voice_volume", 0.25f},
                          Case{"environment", 0.75f, "g_environment_volume", 0.75f},
                          Case{"sounds", 0.5f, "g_sound_volume", 0.5f}}) {
        SCOPED_TRACE(std::string(c.group) + " " + std::to_string(c.volume));
        library->SetGroupVolume(c.group, c.volume);
        // The group holds the clamped value immediately; the console variable is checked only
        // after a Frame.
        EXPECT_FLOAT_EQ(library->GetGroups()[library->FindGroup(c.group)]->volume, c.shown);
        Frame(10);
        EXPECT_FLOAT_EQ(static_cast<float>(std::atof(config.GetValueText(c.variable).c_str())), c.shown);
    }
    // The music group's volume reached the music sound.
    library->SetGroupVolume("music", 0.4f);
    Frame(10);
    // The table left the music group at 0, so 0.4 here can come only from the call just made.
    EXPECT_NEAR(Variants("theme")[0]->GetVolume(), 0.4f, kSpread);
    // A group nobody made is left alone rather than made.
    library->SetGroupVolume("nothing", 0.5f);
    EXPECT_EQ(library->FindGroup("nothing"), -1);
}

TEST_F(SoundLibraryTest, WithoutASoundDeviceAGroupVolumeIsStillKeptAndSaved) {
    // Replaces the global sound manager with null for this test body, so the volume has to be kept
    // without one.
    TestSupport::ScopedGlobal<Kestrix::SoundManager> silent(nullptr);
    library->SetGroupVolume("music", 0.3f);
    EXPECT_FLOAT_EQ(library->GetGroups()[library->FindGroup("music")]->volume, 0.3f);
    Frame(1);
    EXPECT_FLOAT_EQ(static_cast<float>(std::atof(config.GetValueText("g_music_volume").c_str())), 0.3f);
}

TEST_F(SoundLibraryTest, TheConstructorRegistersTheDefaultsAndMakesTheGroupsInOrder) {
    // The variable's default is text with six decimals, so it is compared as a string, unlike the
    // float volumes.
    EXPECT_EQ(config.GetDefault("g_music_volume"), "0.800000");
    EXPECT_FLOAT_EQ(library->GetMusicVolume(), 0.8f);
    EXPECT_FLOAT_EQ(library->GetSoundVolume(), 0.7f);
    EXPECT_FLOAT_EQ(library->GetVoiceVolume(), 0.6f);
    EXPECT_FLOAT_EQ(library->GetEnvironmentVolume(), 0.5f);
    std::vector<std::string> names;
    for (const auto* group : library->GetGroups()) names.push_back(group->name);
    // Order matters because an entry refers to its group by its index in this list.
    EXPECT_EQ(names, (std::vector<std::string>{"_GUI_SOUNDS", "voices", "sounds", "music", "environment"}));
    EXPECT_FLOAT_EQ(library->GetGroups()[0]->volume, 0.7f);
    EXPECT_FLOAT_EQ(library->GetGroups()[1]->volume, 0.6f);
    EXPECT_FLOAT_EQ(library->GetGroups()[4]->volume, 0.5f);
    // The defaults stay what the game gave, whatever the groups are set to.
    library->SetGroupVolume("music", 0.1f);
    Frame(10);
    EXPECT_FLOAT_EQ(library->GetMusicVolume(), 0.8f);

    // Destroying the library must also take its variable out of the config, which outlives it
    // here.
    library.reset();
    std::vector<std::string> left;
    config.GetVariableNames(left);
    EXPECT_EQ(std::count(left.begin(), left.end(), "g_music_volume"), 0);
}

TEST_F(SoundLibraryTest, AGroupFadeRunsOnTheClockAndHoldsItsTarget) {
    Add("rain", 1, true, "environment");
    library->Play("rain");
    Frame(10);
    // The target is a factor on top of the group's own volume: halfway to 0 the rain is at 0.5 *
    // 0.5 = 0.25.
    library->FadeGroupVolume("environment", 0.0f, 2.0f);
    Frame(1000);
    EXPECT_NEAR(Variants("rain")[0]->GetVolume(), 0.5f * 0.5f, kSpread);
    Frame(1000);
    EXPECT_NEAR(Variants("rain")[0]->GetVolume(), 0.0f, kSpread);
    // Well after the fade has ended the volume must still be 0 and not spring back.
    Frame(5000);
    EXPECT_NEAR(Variants("rain")[0]->GetVolume(), 0.0f, kSpread);
    // A fade starts from where the last one left the group; one of no length at once.
    library->FadeGroupVolume("environment", 1.0f, 0.0f);
    Frame(1);
    // A factor of 1.0 gives 0.5, the environment volume, and not full loudness.
    EXPECT_NEAR(Variants("rain")[0]->GetVolume(), 0.5f, kSpread);
    // Fading a group to silence does not stop its sounds, so the loop is audible again without a
    // new Play.
    EXPECT_EQ(Variants("rain")[0]->state, Kestrix::SoundPlaying);
}

TEST_F(SoundLibraryTest, AnUnknownNameIsLoggedOnPlayAndReadsAsStopped) {
    library->Play("sounds/none");
    EXPECT_TRUE(LoggedError("Can't find sound 'sounds/none'!"));
    EXPECT_EQ(library->GetState("sounds/none"), 2);
    EXPECT_FLOAT_EQ(library->GetPosition("sounds/none"), 0.0f);
    library->Stop("sounds/none", true, 1.0f);
    library->Pause("sounds/none");
    library->SetPosition("sounds/none", 1.0f);
    // No request for an unknown name, the failed Play included, may reach the sound manager.
    EXPECT_TRUE(sounds.manager.calls.empty());
}

TEST_F(SoundLibraryTest, LoadReadsFoldersAttributesAndGroupsAfterTheGuiSounds) {
    // Created before Load, which takes sounds the manager already has into _GUI_SOUNDS under their
    // file names.
    Kestrix::Sound* gui = sounds.manager.CreateSound("data\\gui\\click.wav", false, false);
    // Nested elements build the name, as in sounds/mahjong/click, and an element with no count
    // makes one variant. The two voice elements share a name and so become variants with different
    // files. The hum's track names a group that does not exist yet, and Load makes it.
    engine.Write("data/audio/audio.xml",
                 "<audio>"
                 "<sounds><mahjong><click file_name='click.wav' count='2'/></mahjong>"
                 "<hum file_name='hum.ogg' loop='yes' memory='1' save_state='1' track='machines'/>"
                 "<none file_name='none.wav' count='0'/>"
                 "<many file_name='many.wav' count='100000'/>"
                 "<negative file_name='neg.wav' count='-1'/></sounds>"
                 "<music><theme file_name='theme.ogg' loop='1' track='music'/></music>"
                 "<voice file_name='hello.wav' track='voices'/>"
                 "<voice file_name='hello2.wav' track='voices'/>"
                 "</audio>");
    library->Load();

    struct Expected {
        const char* name;
        const char* file;
        const char* group;
        bool loop;
    };
    const Expected expected[] = {
        {"data\\gui\\click.wav", "data\\gui\\click.wav", "_GUI_SOUNDS", false},
        {"sounds/mahjong/click", "data\\audio\\click.wav", "sounds", false},
        {"sounds/mahjong/click", "data\\audio\\click.wav", "sounds", false},
        {"sounds/hum", "data\\audio\\hum.ogg", "machines", true},
        {"music/theme", "data\\audio\\theme.ogg", "music", true},
        {"voice", "data\\audio\\hello.wav", "voices", false},
        {"voice", "data\\audio\\hello2.wav", "voices", false},
    };
    const auto& entries = library->GetEntries();
    // Seven entries: the GUI sound, two clicks, hum, theme and two voices. The assert stops the
    // test before the loop could index past the expected table.
    ASSERT_EQ(entries.size(), std::size(expected));
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(entries[i]->name, expected[i].name);
        EXPECT_EQ(entries[i]->sound->GetFileName(), expected[i].file);
        EXPECT_EQ(library->GetGroups()[entries[i]->group]->name, expected[i].group);
        EXPECT_EQ(entries[i]->loop, expected[i].loop);
        EXPECT_EQ(entries[i]->sound->GetLoop(), expected[i].loop);
    }
    // The entry refers to the very sound the GUI created, not to a second one made from the same
    // file.
    EXPECT_EQ(entries[0]->sound, gui);
    auto* hum = static_cast<RecordingSound*>(entries[3]->sound);
    EXPECT_TRUE(hum->preload);
    EXPECT_TRUE(hum->GetSaveState());
    // Counts of 100000 and -1 are reported and add no entries, whereas a count of 0 adds none
    // either and shows up only when the sound is played.
    EXPECT_TRUE(LoggedError("'sounds/many' asks for 100000 variants"));
    EXPECT_TRUE(LoggedError("'sounds/negative' asks for -1 variants"));
    library->Play("sounds/none");
    EXPECT_TRUE(LoggedError("Can't find sound 'sounds/none'!"));

    // The GUI's sound outlives the library; the library's own do not.
    library.reset();
    // One sound is left, the GUI's, still under id 0 as the first one created.
    EXPECT_EQ(sounds.manager.GetUsedIds().size(), 1u);
    EXPECT_EQ(sounds.manager.GetSoundId(gui), 0);
}

TEST_F(SoundLibraryTest, AMissingSoundListEndsTheProgram) {
    // No audio.xml has been written here, so Load throws, and exactly one fatal message is logged.
    EXPECT_THROW(library->Load(), Kestrix::FatalError);
    EXPECT_EQ(engine.Count(Kestrix::MessageFatal), 1u);
}

// Playlists in their three modes and the music box switching between them,
// over the sound library and the recording sound manager. A track ends when
// the test finishes its sound.

#include "engine/core/Error.h"
#include "engine/core/math/Random.h"
#include "gametools/MusicBox.h"
#include "tools/testsupport/gametools/SoundLibraryWorld.h"

#include <gtest/gtest.h>

using namespace GameToolsTests;
using GameTools::MusicBox;
using GameTools::Playlist;

namespace {

class MusicWorld : public SoundLibraryWorld {
public:
    MusicWorld() {
        MakeLibrary();
        for (const char* name : {"a", "b", "c", "d"})
            library->AddSound("music", 1, std::string("music/") + name, std::string("data\\audio\\") + name + ".ogg",
                              false, false, false);
        box = std::make_unique<MusicBox>(library.get());
    }

    void Load(const std::string& playlists) {
        engine.Write("data/audio/playlists.xml", "<playlists>" + playlists + "</playlists>");
        box->Load();
    }
    RecordingSound* Sound(const std::string& name) { return Variants("music/" + name)[0]; }
    // Names of the music started since the last call, in order.
    std::string Started() {
        std::string names;
        for (size_t i = seen; i < sounds.manager.calls.size(); ++i)
            if (sounds.manager.calls[i].call == SoundCall::Play) {
                const std::string& file = sounds.manager.calls[i].sound->GetFileName();
                names += file.substr(file.size() - 5, 1);
            }
        seen = sounds.manager.calls.size();
        return names;
    }
    // One frame of the game: timers, the library, the sounds handler's
    // update of the music box, then the engine's update of the sounds.
    void Step(uint32_t ms) {
        engine.AdvanceMs(ms);
        engine.Timers().Update();
        library->Update();
        box->Update();
        sounds.manager.Update(true);
    }
    // The sounds handler switches after its update; the engine's update
    // follows in the same frame.
    void Switch(const std::string& name, bool pauseOld, bool immediate) {
        box->Play(name, pauseOld, immediate);
        sounds.manager.Update(true);
    }
    // Ends the music playing now and lets the playlist move on.
    void EndCurrent() {
        for (const char* name : {"a", "b", "c", "d"})
            if (Sound(name)->state == Kestrix::SoundPlaying) Sound(name)->Finish();
        Step(50);
        Step(50);
    }

    std::unique_ptr<MusicBox> box;
    size_t seen = 0;
};

class MusicBoxTest : public ::testing::Test, public MusicWorld {};

}  // namespace

TEST_F(MusicBoxTest, ALoopPlaylistPlaysInOrderAndWraps) {
    Load("<list name='menu' play_mode='loop'><track music='music/a'/><track music='music/b'/>"
         "<track music='music/c'/></list>");
    Switch("menu", false, false);
    Step(50);
    EXPECT_EQ(Started(), "a");
    for (int i = 0; i < 4; ++i) EndCurrent();
    EXPECT_EQ(Started(), "bcab");
    EXPECT_EQ(box->GetCurrent()->state, GameTools::PlaylistPlaying);
    // Each track after the first fades in over three seconds.
    EXPECT_FLOAT_EQ(library->FindSound("music/b")->fadeDuration, 3.0f);
}

TEST_F(MusicBoxTest, AShufflePlaylistDrawsFromTheSharedRandomGenerator) {
    const std::string list =
        "<list name='level' play_mode='shuffle'><track music='music/a'/><track music='music/b'/>"
        "<track music='music/c'/><track music='music/d'/></list>";
    // Volume jitter draws from the same generator, so a run is compared with
    // a run of its own from the same seed rather than with a bare sequence.
    const auto run = [&](uint32_t seed) {
        MusicWorld other;
        other.Load(list);
        Kestrix::SetRandomSeed(seed);
        other.Switch("level", false, false);
        for (int i = 0; i < 12; ++i) other.EndCurrent();
        return other.Started();
    };
    const std::string first = run(1235);
    EXPECT_EQ(first, run(1235));
    EXPECT_NE(first, run(77));
    ASSERT_EQ(first.size(), 13u);
    EXPECT_EQ(first[0], 'a');
    for (char track : {'a', 'b', 'c', 'd'}) EXPECT_NE(first.find(track), std::string::npos) << first;
}

TEST_F(MusicBoxTest, AOncePlaylistStopsAfterItsFirstTrack) {
    // "Loop" with a capital letter is not a mode the file knows.
    Load("<list name='credits' play_mode='Loop'><track music='music/a'/><track music='music/b'/></list>");
    Switch("credits", false, false);
    Step(50);
    EndCurrent();
    EndCurrent();
    EXPECT_EQ(Started(), "a");
    EXPECT_EQ(box->GetCurrent()->state, GameTools::PlaylistStopped);
}

TEST_F(MusicBoxTest, TheInitialSilenceComesBeforeTheStepAfterTheFirstTrack) {
    Load("<list name='loop' play_mode='loop' insert_silence='2'><track music='music/a'/><track music='music/b'/>"
         "<track music='music/c'/></list>"
         "<list name='once' insert_silence='2'><track music='music/a'/></list>");
    Switch("loop", false, true);
    for (int i = 0; i < 19; ++i) Step(100);
    EXPECT_EQ(Started(), "");
    Step(200);
    Step(50);
    EXPECT_EQ(Started(), "b");
    EndCurrent();
    EndCurrent();
    EXPECT_EQ(Started(), "ca");

    Switch("once", false, true);
    for (int i = 0; i < 25; ++i) Step(100);
    EXPECT_EQ(box->GetCurrent()->state, GameTools::PlaylistStopped);
    Started();
    EXPECT_EQ(Sound("a")->plays, 1);
}

TEST_F(MusicBoxTest, SilencesBetweenTracksLastTheirDuration) {
    Load("<list name='menu' play_mode='loop'><track music='music/a'/><silence duration='1.5'/>"
         "<track music='music/b'/><ignored/></list>");
    ASSERT_EQ(box->FindPlaylist("menu")->GetTracks().size(), 3u);
    Switch("menu", false, false);
    Step(50);
    EndCurrent();
    for (int i = 0; i < 14; ++i) Step(100);
    EXPECT_EQ(Started(), "a");
    Step(200);
    Step(50);
    EXPECT_EQ(Started(), "b");
}

TEST_F(MusicBoxTest, SwitchingPlaylistsFadesOrCutsAndTheSameNameDoesNotRestart) {
    Load("<list name='menu' play_mode='loop'><track music='music/a'/></list>"
         "<list name='level' play_mode='loop'><track music='music/b'/></list>");
    Switch("menu", false, false);
    Step(50);
    Switch("menu", false, false);
    Step(50);
    EXPECT_EQ(Started(), "a");
    EXPECT_FLOAT_EQ(library->FindSound("music/a")->fadeDuration, 10.0f);

    // With fades: the old one fades out over five seconds, then stops.
    Switch("level", false, false);
    Step(50);
    EXPECT_EQ(Started(), "b");
    EXPECT_EQ(Sound("a")->state, Kestrix::SoundPlaying);
    for (int i = 0; i < 50; ++i) Step(100);
    EXPECT_EQ(Sound("a")->state, Kestrix::SoundStopped);
    EXPECT_EQ(box->FindPlaylist("menu")->state, GameTools::PlaylistStopped);

    // Immediate with pause-old: paused within the frame, the new one at full volume.
    Switch("menu", true, true);
    Step(50);
    EXPECT_EQ(Sound("b")->state, Kestrix::SoundPaused);
    EXPECT_EQ(box->FindPlaylist("level")->state, GameTools::PlaylistPaused);
    EXPECT_EQ(Started(), "a");
    EXPECT_NEAR(Sound("a")->GetVolume(), 0.8f, 0.0006f);

    // An unknown name keeps the music that plays.
    box->Play("nowhere", false, false);
    EXPECT_TRUE(LoggedError("MusicBox: Cannot find playlist 'nowhere'"));
    EXPECT_EQ(box->GetCurrent()->GetName(), "menu");
}

TEST_F(MusicBoxTest, ATrackTheLibraryLacksCountsAsFinished) {
    Load("<list name='menu' play_mode='loop'><track music='music/missing'/><track music='music/a'/></list>");
    Switch("menu", false, false);
    Step(50);
    Step(50);
    EXPECT_TRUE(LoggedError("Can't find sound 'music/missing'!"));
    EXPECT_EQ(Started(), "a");
}

TEST_F(MusicBoxTest, AMissingFileOrARepeatedNameEndsTheProgram) {
    EXPECT_THROW(box->Load(), Kestrix::FatalError);
    engine.Write("data/audio/playlists.xml", "<p><list name='x'/><list name='x'/></p>");
    EXPECT_THROW(box->Load(), Kestrix::FatalError);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, L"MusicBox: Playlist with name 'x' is already exist!"));
}

// Scene sounds over the sound library and the recording sound manager, on a
// clock the test steps in 0.1 s frames: the playing and complete flags as the
// scripts see them, stops with a fade, muted and attenuated groups, the pause
// with the scene and the saved state.

#include "engine/core/FileBinary.h"
#include "engine/core/StringUtils.h"
#include "tools/testsupport/gametools/SoundLibraryWorld.h"
#include "scenetools/managers/SceneSoundManager.h"
#include "scenetools/managers/SceneSoundManagerState.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using GameToolsTests::RecordingSound;
using GameToolsTests::SoundCall;
using SceneTools::SceneSoundManager;

namespace {

// Volumes carry a random offset of at most 0.0005.
constexpr float kSpread = 0.0006f;

// The scene is a member of the fixture while the library comes from the SoundLibraryWorld base, so
// the scene is destroyed first. That order matters, because a dying scene still fades out its
// sounds through the library.
class SceneSoundManagerTest : public ::testing::Test, public GameToolsTests::SoundLibraryWorld {
protected:
    SceneSoundManagerTest() {
        // The library has to exist before the scene is built, since the scene is handed the bare
        // pointer and the fixture keeps the ownership.
        MakeLibrary();
        scene = std::make_unique<SceneSoundManager>(library.get());
    }

    // Registers a sound and returns its first variant, which is the only one when count is 1. A
    // test that asks for more reaches the others through Variants(name).
    RecordingSound* Add(const std::string& name, bool loop = false, bool saveState = false, uint32_t count = 1) {
        library->AddSound("sounds", count, name, "data\\audio\\" + name + ".wav", loop, false, saveState);
        return Variants(name)[0];
    }
    // One frame in the engine's order: timers, the sound library, the scene
    // (whose scripts ran before this call; a paused scene's step does
    // nothing), then the sound manager's update that carries out what was
    // queued.
    void SceneFrame() {
        engine.AdvanceMs(100);
        engine.Timers().Update();
        library->Update();
        // The null check lets a test drop the scene and keep stepping frames, so that the fades
        // started by its destructor can run to their end.
        if (scene && !scene->IsPaused()) scene->Update();
        sounds.manager.Update(true);
    }
    void SceneFrames(int count) {
        for (int i = 0; i < count; ++i) SceneFrame();
    }
    int Calls(SoundCall call, const RecordingSound* sound) const { return sounds.manager.Count(call, sound); }

    // Held by pointer so that a test can destroy the scene halfway and build another over the same
    // library, as leaving and reloading a scene does.
    std::unique_ptr<SceneSoundManager> scene;
};

}  // namespace

TEST_F(SceneSoundManagerTest, ASoundThatEndsByItselfIsCompleteForExactlyOneFrame) {
    RecordingSound* bell = Add("bell");
    EXPECT_FALSE(scene->IsPlayingSound("bell"));
    EXPECT_FALSE(scene->IsSoundComplete("bell"));

    scene->PlaySound("bell");
    EXPECT_TRUE(scene->IsPlayingSound("bell"));
    // Its start waits for the engine's update; the frames in between must not
    // read as the sound having stopped.
    for (int frame = 0; frame < 5; ++frame) {
        SceneFrame();
        EXPECT_TRUE(scene->IsPlayingSound("bell")) << frame;
        EXPECT_FALSE(scene->IsSoundComplete("bell")) << frame;
    }
    // Five frames of waiting and playing must come from a single start. A second Play here would
    // mean that the scene asked again while the first request was still queued.
    EXPECT_EQ(Calls(SoundCall::Play, bell), 1);

    bell->Finish();
    struct Seen {
        bool playing;
        bool complete;
    };
    // Both flags are sampled right after each frame and judged afterwards, because the complete
    // flag lasts one frame and would be gone if it were read later.
    std::vector<Seen> seen;
    for (int frame = 0; frame < 3; ++frame) {
        SceneFrame();
        seen.push_back({scene->IsPlayingSound("bell"), scene->IsSoundComplete("bell")});
    }
    EXPECT_FALSE(seen[0].playing);
    EXPECT_TRUE(seen[0].complete);
    EXPECT_FALSE(seen[1].complete);
    EXPECT_FALSE(seen[2].complete);
    // The record stays, so the scene keeps answering for the sound.
    EXPECT_EQ(scene->GetSounds().count("bell"), 1u);
}

TEST_F(SceneSoundManagerTest, StoppingFadesOutAndIsCompleteAtOnceUntilTheNextPlay) {
    RecordingSound* hum = Add("hum", true);
    scene->PlaySound("hum");
    SceneFrames(2);
    ASSERT_EQ(hum->state, Kestrix::SoundPlaying);

    // The flags and the sound itself part ways here. The scene reports complete at once, while the
    // sound plays on through its 0.5 s fade: after 4 frames (0.4 s) it is still playing, after 6
    // (0.6 s) it has stopped.
    scene->StopSound("hum", 0.5f);
    EXPECT_TRUE(scene->IsSoundComplete("hum"));
    EXPECT_FALSE(scene->IsPlayingSound("hum"));
    SceneFrames(4);
    EXPECT_EQ(hum->state, Kestrix::SoundPlaying);
    SceneFrames(2);
    EXPECT_EQ(hum->state, Kestrix::SoundStopped);
    EXPECT_EQ(Calls(SoundCall::QueuedStop, hum), 1);

    // A new play of the same name must clear the complete flag straight away, before a frame has
    // run, or a script that waits for the end would go on too early.
    scene->PlaySound("hum");
    EXPECT_FALSE(scene->IsSoundComplete("hum"));
    EXPECT_TRUE(scene->IsPlayingSound("hum"));

    // A stop of a sound the scene never played still leaves its record.
    Add("door");
    scene->StopSound("door");
    EXPECT_TRUE(scene->IsSoundComplete("door"));
    EXPECT_EQ(scene->GetSounds().at("door").group, 0u);
}

TEST_F(SceneSoundManagerTest, AMutedGroupPausesItsSoundsRefusesNewOnesAndResumesOnlyThePausedOnes) {
    RecordingSound* rain = Add("rain", true);
    RecordingSound* bird = Add("bird");
    RecordingSound* music = Add("music", true);
    // Rain goes into group 3 and music into the default group, so muting group 3 has one sound to
    // pause and one to leave alone.
    scene->PlaySound("rain", 3);
    scene->PlaySound("music");
    SceneFrame();

    scene->MuteSoundsGroup(3, true);
    EXPECT_TRUE(scene->GetGroups().at(3).muted);
    // Paused after a fade of half a second; the other group plays on.
    SceneFrames(4);
    EXPECT_EQ(rain->state, Kestrix::SoundPlaying);
    SceneFrames(2);
    EXPECT_EQ(rain->state, Kestrix::SoundPaused);
    EXPECT_EQ(music->state, Kestrix::SoundPlaying);
    // A sound paused by its muted group still counts as playing for the scripts. Otherwise a
    // script waiting for it to end would take the mute for the end.
    EXPECT_TRUE(scene->IsPlayingSound("rain"));

    // A play in a muted group is dropped and not postponed. It leaves no record, so lifting the
    // mute has nothing to start for the bird.
    scene->PlaySound("bird", 3);
    SceneFrame();
    EXPECT_EQ(Calls(SoundCall::Play, bird), 0);
    EXPECT_EQ(scene->GetSounds().count("bird"), 0u);

    scene->MuteSoundsGroup(3, false);
    SceneFrame();
    EXPECT_EQ(rain->state, Kestrix::SoundPlaying);
    // One Play is the first start and the second is the resume after the mute.
    EXPECT_EQ(Calls(SoundCall::Play, rain), 2);
    EXPECT_EQ(Calls(SoundCall::Play, bird), 0);
    EXPECT_EQ(Calls(SoundCall::Pause, music), 0);
}

TEST_F(SceneSoundManagerTest, AGroupsMultiplierReachesEveryVariantOfItsSoundsAndNoOthers) {
    Add("step", false, false, 2);
    RecordingSound* wind = Add("wind", true);
    // The multiplier is set before the sounds of the group are played, so it must be kept with the
    // group and applied at the start: 0.5 * 0.7 = 0.35 for each step variant, while wind in the
    // default group stays at 0.7.
    scene->SetSoundsGroupVolumeMultiplier(2, 0.5f);
    scene->PlaySound("step", 2);
    scene->PlaySound("wind");
    SceneFrame();
    for (RecordingSound* step : Variants("step")) EXPECT_NEAR(step->GetVolume(), 0.5f * 0.7f, kSpread);
    EXPECT_NEAR(wind->GetVolume(), 0.7f, kSpread);

    // Now the change comes while the sounds are already started, and it must reach them without a
    // new play. Group 0 is the default group, so its multiplier takes wind from 0.7 to 0.35.
    scene->SetSoundsGroupVolumeMultiplier(2, 0.25f);
    scene->SetSoundsGroupVolumeMultiplier(0, 0.5f);
    SceneFrame();
    for (GameTools::SoundLibraryEntry* entry : library->GetEntries()) {
        SCOPED_TRACE(entry->name);
        EXPECT_EQ(entry->multiplier, entry->name == "step" ? 0.25f : 0.5f);
    }
    EXPECT_NEAR(wind->GetVolume(), 0.5f * 0.7f, kSpread);
}

TEST_F(SceneSoundManagerTest, PausingTheSceneHoldsItsSoundsAndItsRequestsUntilItResumes) {
    RecordingSound* hum = Add("hum", true);
    RecordingSound* bell = Add("bell");
    scene->PlaySound("hum");
    SceneFrame();

    scene->SetPaused(true);
    EXPECT_TRUE(scene->IsPaused());
    // Only the sound manager is updated, which is enough to carry out the queued pause without
    // letting a whole frame pass.
    sounds.manager.Update(true);
    EXPECT_EQ(hum->state, Kestrix::SoundPaused);
    // Pausing a scene that is already paused must leave the pause count at one.
    scene->SetPaused(true);
    EXPECT_EQ(Calls(SoundCall::Pause, hum), 1);

    // Requests made while the scene is paused are ignored. The play leaves no record for the bell,
    // and the stop does not touch the hum, which still reads as playing and comes back after the
    // resume.
    scene->PlaySound("bell");
    scene->StopSound("hum");
    SceneFrames(3);
    EXPECT_EQ(Calls(SoundCall::Play, bell), 0);
    EXPECT_EQ(scene->GetSounds().count("bell"), 0u);
    EXPECT_TRUE(scene->IsPlayingSound("hum"));
    EXPECT_FALSE(scene->IsSoundComplete("hum"));

    scene->SetPaused(false);
    SceneFrame();
    EXPECT_EQ(hum->state, Kestrix::SoundPlaying);
    EXPECT_EQ(Calls(SoundCall::Play, hum), 2);

    // Paused in the frame it was asked for, before it could start: it waits
    // for the scene and is not lost.
    scene->PlaySound("bell");
    // This differs from the play refused above: here the request was accepted before the pause, so
    // its record exists and the start is only held back. The bell stays stopped for three frames
    // and plays one frame after the resume.
    scene->SetPaused(true);
    SceneFrames(3);
    EXPECT_EQ(bell->state, Kestrix::SoundStopped);
    scene->SetPaused(false);
    SceneFrame();
    EXPECT_EQ(bell->state, Kestrix::SoundPlaying);
    EXPECT_TRUE(scene->IsPlayingSound("bell"));
    SceneFrame();
    bell->Finish();
    SceneFrame();
    EXPECT_TRUE(scene->IsSoundComplete("bell"));
}

TEST_F(SceneSoundManagerTest, WithoutASoundLibraryEverythingIsANoOp) {
    // The sound does exist in the library, so the empty call list at the end shows that the scene
    // without a library never got as far as the sound manager.
    Add("bell");
    SceneSoundManager silent(nullptr);
    silent.PlaySound("bell", 1);
    silent.MuteSoundsGroup(1, true);
    silent.SetSoundsGroupVolumeMultiplier(1, 0.5f);
    silent.SetPaused(true);
    silent.StopSound("bell");
    silent.Update();
    SceneTools::SceneSoundManagerState state;
    // The state is filled beforehand to show both directions: SaveState must not clear it, and
    // LoadState must not build sounds or groups from it.
    state.sounds.push_back({"bell", 1, 0.0f});
    state.mutedGroups.push_back(1);
    silent.SaveState(state);
    silent.LoadState(state);
    EXPECT_EQ(state.sounds.size(), 1u);
    EXPECT_TRUE(silent.GetSounds().empty());
    EXPECT_TRUE(silent.GetGroups().empty());
    EXPECT_FALSE(silent.IsPaused());
    EXPECT_FALSE(silent.IsPlayingSound("bell"));
    EXPECT_TRUE(sounds.manager.calls.empty());
}

TEST_F(SceneSoundManagerTest, SavedSoundsAreTheLoopsAndResumableOnesThatStillPlayAndComeBackWithTheMutedGroups) {
    RecordingSound* hum = Add("hum", true);
    RecordingSound* speech = Add("speech", false, true);
    Add("bell");
    RecordingSound* rain = Add("rain", true);
    Add("gone", true);
    // Each sound stands for one case of the save rule. Hum is a loop, speech is marked to be
    // saved, bell is neither, rain is a loop that gets muted and gone is a loop that gets stopped.
    scene->PlaySound("hum", 1);
    scene->PlaySound("speech");
    scene->PlaySound("bell");
    scene->PlaySound("rain", 4);
    scene->PlaySound("gone");
    SceneFrames(15);
    scene->StopSound("gone");
    scene->MuteSoundsGroup(4, true);
    scene->SetSoundsGroupVolumeMultiplier(1, 0.5f);
    // Six frames outlast the half-second fade of the mute, so rain is truly paused when the state
    // is saved and still has to be included.
    SceneFrames(6);
    ASSERT_EQ(rain->state, Kestrix::SoundPaused);

    SceneTools::SceneSoundManagerState saved;
    // An entry left over from earlier shows that SaveState replaces the list; appending would give
    // four sounds and not three.
    saved.sounds.push_back({"stale", 9, 1.0f});
    scene->SaveState(saved);
    ASSERT_EQ(saved.sounds.size(), 3u);
    // The order is by name and not by play order, in which speech came before rain. A loop is
    // saved with position 0, as it has no place worth resuming.
    EXPECT_EQ(saved.sounds[0].name, "hum");
    EXPECT_EQ(saved.sounds[0].groupId, 1u);
    EXPECT_EQ(saved.sounds[0].position, 0.0f);
    EXPECT_EQ(saved.sounds[1].name, "rain");
    EXPECT_EQ(saved.sounds[1].groupId, 4u);
    EXPECT_EQ(saved.sounds[2].name, "speech");
    // 21 frames make 2.1 s, but the sound starts only in the update that closes the first frame,
    // which leaves about 2.0 s played.
    EXPECT_NEAR(saved.sounds[2].position, 2.0f, 0.15f);
    EXPECT_EQ(saved.mutedGroups, std::vector<uint32_t>{4});

    const std::wstring path = Kestrix::FromUtf8(engine.DataPath() + "/sounds.bin");
    saved.Save(*engine.Files().OpenBinary(path, true, 0));
    SceneTools::SceneSoundManagerState read;
    read.Load(*engine.Files().OpenBinary(path, false, 1u << 21));

    // The scene is left and loaded again.
    scene.reset();
    // The fade on leaving takes over a second, so 15 frames are needed before the sounds have
    // stopped and the restore starts from silence.
    SceneFrames(15);
    ASSERT_EQ(hum->state, Kestrix::SoundStopped);
    ASSERT_EQ(speech->state, Kestrix::SoundStopped);
    sounds.manager.calls.clear();

    scene = std::make_unique<SceneSoundManager>(library.get());
    scene->LoadState(read);
    SceneFrame();
    EXPECT_EQ(hum->state, Kestrix::SoundPlaying);
    EXPECT_EQ(speech->state, Kestrix::SoundPlaying);
    EXPECT_NEAR(speech->GetTime(), saved.sounds[2].position, 0.01f);
    // Hum, speech and the muted rain are all started. Rain has to run first so that the mute can
    // fade it into a pause from which it can later resume.
    EXPECT_EQ(sounds.manager.Count(SoundCall::Play), 3);
    EXPECT_TRUE(scene->GetGroups().at(4).muted);
    // The multiplier of 0.5 set before the save is not part of the state, so the group comes back
    // with the neutral 1.
    EXPECT_EQ(scene->GetSoundGroup(1).multiplier, 1.0f);
    // The muted group's loop does not stay audible after the restore.
    SceneFrames(6);
    EXPECT_EQ(rain->state, Kestrix::SoundPaused);
    EXPECT_EQ(hum->state, Kestrix::SoundPlaying);
}

TEST_F(SceneSoundManagerTest, LeavingTheSceneFadesOutEverySoundItRecorded) {
    RecordingSound* hum = Add("hum", true);
    RecordingSound* other = Add("other", true);
    scene->PlaySound("hum");
    // Played straight through the library, this sound has no record in the scene, so the end of
    // the scene must not stop it.
    library->Play("other");
    SceneFrame();
    scene.reset();
    // After 11 frames (1.1 s) the hum is still fading and after 13 (1.3 s) it has stopped, which
    // brackets the length of the fade on leaving.
    SceneFrames(11);
    EXPECT_EQ(hum->state, Kestrix::SoundPlaying);
    SceneFrames(2);
    EXPECT_EQ(hum->state, Kestrix::SoundStopped);
    EXPECT_EQ(other->state, Kestrix::SoundPlaying);
}

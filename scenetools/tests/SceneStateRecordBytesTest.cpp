// The saved records with every field set, against bytes laid out by hand in
// the order the files keep them. The writer and the reader of each record sit
// side by side, so a save and a load agree even when both put two fields in
// the wrong place; only bytes written out independently show that.

#include "engine/core/FileBinary.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"
#include "scenetools/kinds/SceneFadeSubAnimationState.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"
#include "scenetools/kinds/SceneModelSubAnimationState.h"
#include "scenetools/kinds/SceneMovementSubAnimationState.h"
#include "scenetools/kinds/SceneVideoSubAnimationState.h"
#include "scenetools/managers/SceneSoundManagerState.h"
#include "scenetools/managers/SceneTimerManagerState.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace SceneTools;
using TestSupport::ByteWriter;

namespace {

// Runs a save against a file kept in memory and returns its bytes. It takes a callback because the
// records are saved in different ways, some through a Save member and the timers through a static
// Write.
std::string Written(const std::function<void(Kestrix::FileBinary&)>& write) {
    Kestrix::FileBinary file(std::wstring(L"record"), Kestrix::WriteToMemory{});
    write(file);
    file.Flush();
    return file.GetWritten();
}

// Three bools in two fills so that any two of them swapped shows.
void FillControl(SceneAnimationControlRecord& c, bool loop, bool interpolate, bool playing) {
    // The model case uses true, false, true and the movement case false, true, true. Swapping loop
    // and playing goes unseen in the first but shows in the second; the other two swaps show in
    // the first. The numbers all differ from one another for the same reason.
    c.speed = 2.0f;
    c.position = 3.5f;
    c.loop = loop;
    c.interpolate = interpolate;
    c.playing = playing;
    c.sequenceKey = 4;
    c.currentFrame = 7;
    c.nextFrame = 8;
    c.blend = 0.25f;
}

// The byte side of FillControl. Its numbers are repeated by hand and not shared, so a change to
// one of the two functions needs the same change in the other.
void Control(ByteWriter& w, bool loop, bool interpolate, bool playing) {
    w.F32(2.0f).F32(3.5f).Bool(loop).Bool(interpolate).Bool(playing).I32(4).U32(7).U32(8).F32(0.25f);
}

// A record kind: fills one, and makes an empty one to read into.
struct RecordCase {
    const char* name;
    // Called twice per case, once for the record that is filled and once for the one that is read
    // into, so no value can leak from the first into the second.
    std::function<std::unique_ptr<SceneSubAnimationState>()> make;
    // Gets the base type and casts it down without a check, so it must name the very type that
    // make creates.
    std::function<void(SceneSubAnimationState&)> fill;
    std::function<void(ByteWriter&)> expected;
};

}  // namespace

TEST(SceneStateRecordBytes, EveryKindWritesItsFieldsInFileOrder) {
    TestSupport::HeadlessEngine engine;
    const RecordCase cases[] = {
        {"fade", [] { return std::make_unique<SceneFadeSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             s.untouched = false, s.playing = true, s.wasPlaying = false, s.complete = true;
             auto& f = static_cast<SceneFadeSubAnimationState&>(s);
             f.duration = 1.5f, f.alphaFrom = 0.25f, f.alphaTo = 0.75f, f.loop = true, f.startTime = 3.0f;
         },
         [](ByteWriter& w) {
             // The head shared by the kinds: the number of the kind, then untouched, playing,
             // wasPlaying and complete, here 0, 1, 0, 1.
             w.U32(0).U8(0).U8(1).U8(0).U8(1);
             w.F32(1.5f).F32(0.25f).F32(0.75f).U8(1).F32(3.0f);
         }},
        {"model", [] { return std::make_unique<SceneModelSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             // Together with the fade case this tells the four flags apart. Fade has 0, 1, 0, 1
             // and model has 0, 0, 1, 1, so whichever two are swapped, at least one of the cases
             // changes.
             s.untouched = false, s.playing = false, s.wasPlaying = true, s.complete = true;
             auto& m = static_cast<SceneModelSubAnimationState&>(s);
             FillControl(m.control, true, false, true);
             m.sequenceKey = 2, m.firstFrame = 5, m.lastFrame = 9, m.countedLoops = true;
             m.loopCount = 3, m.runsDone = 1, m.name = "door";
         },
         [](ByteWriter& w) {
             w.U32(1).U8(0).U8(0).U8(1).U8(1);
             Control(w, true, false, true);
             w.I32(2).I32(5).I32(9).U8(1).U32(3).U32(1).Short("door");
         }},
        {"movement", [] { return std::make_unique<SceneMovementSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             // The two flags left unset are expected as zeros below, so this case also relies on
             // wasPlaying and complete being false in a new record.
             s.untouched = false, s.playing = true;
             auto& m = static_cast<SceneMovementSubAnimationState&>(s);
             FillControl(m.control, false, true, true);
             m.currentPoint = 1, m.nextPoint = 2, m.sequenceKey = 3, m.firstFrame = 4, m.lastFrame = 5;
             m.speed = 6.5f;
             m.points = {{10, 20}, {30, 40}};
         },
         [](ByteWriter& w) {
             w.U32(3).U8(0).U8(1).U8(0).U8(0);
             Control(w, false, true, true);
             // The number of points goes directly before them, and each point is written as x and
             // then y. The two points thus follow the count 2 as 10, 20, 30, 40.
             w.I32(1).I32(2).I32(3).I32(4).I32(5).F32(6.5f).U32(2).F32(10).F32(20).F32(30).F32(40);
         }},
        {"video", [] {
             auto v = std::make_unique<SceneVideoSubAnimationState>(4);
             // The player must be there before fill runs, since fill writes through the pointer.
             // The record that is read into gets one from here as well.
             v->player = std::make_unique<GameTools::VideoPlayerState>();
             return v;
         },
         [](SceneSubAnimationState& s) {
             s.untouched = false, s.playing = true;
             auto& p = *static_cast<SceneVideoSubAnimationState&>(s).player;
             p.loop = 1, p.speed = 1.25f, p.colourTime = 3.75, p.alphaTime = 0.5;
             p.hasColourVideo = 1, p.hasAlphaVideo = 0, p.playState = 4;
         },
         [](ByteWriter& w) {
             w.U32(4).U8(0).U8(1).U8(0).U8(0);
             // The zeros after the loop byte are fields that fill leaves alone. They still take up
             // room in the file, so they cannot be dropped from the expected bytes.
             w.U8(1).U8(0).I32(0).I32(0).F32(1.25f);
             // Both times are doubles, unlike the other times in these records, and take eight
             // bytes each. They are copied from memory as they are.
             double colour = 3.75, alpha = 0.5;
             w.Raw(&colour, 8).Raw(&alpha, 8).U8(1).U8(0).I32(4);
         }},
        {"follow mouse", [] { return std::make_unique<SceneFollowMouseSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             s.untouched = false, s.playing = true;
             auto& f = static_cast<SceneFollowMouseSubAnimationState&>(s);
             f.dragState = 2, f.home = {1, 2}, f.offset = {3, 4}, f.glideStart = {5, 6}, f.glideProgress = 0.5f;
         },
         [](ByteWriter& w) {
             w.U32(13).U8(0).U8(1).U8(0).U8(0);
             // The eight zero bytes are the two reserved fields between the drag state and the
             // points, which keep their place although nothing sets them here.
             w.U32(2).Zeros(8).F32(1).F32(2).F32(3).F32(4).F32(5).F32(6).F32(0.5f);
         }},
        {"edit box with its text", [] { return std::make_unique<SceneTextLabelSubAnimationState>(12); },
         [](SceneSubAnimationState& s) {
             s.untouched = false, s.playing = true;
             auto& t = static_cast<SceneTextLabelSubAnimationState&>(s);
             t.typingTime = 0.5f, t.typingProgress = 2.0f, t.storeText = true, t.text = L"OK";
         },
         [](ByteWriter& w) {
             w.U32(12).U8(0).U8(1).U8(0).U8(0);
             // The count of 2 leaves out the closing zero, but the zero is written too, so the
             // text takes three 16-bit units. The byte before the count says that a text follows.
             w.F32(0.5f).F32(2.0f).U8(1).U32(2).U16('O').U16('K').U16(0);
         }},
    };
    for (const RecordCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = c.make();
        c.fill(*record);
        ByteWriter expected;
        c.expected(expected);
        EXPECT_EQ(Written([&](Kestrix::FileBinary& f) { record->Save(f); }), expected.data);

        // Read from the hand-made bytes, the record writes them back unchanged.
        auto read = c.make();
        Kestrix::FileBinary in("record", 0, static_cast<uint32_t>(expected.data.size()),
                               reinterpret_cast<const uint8_t*>(expected.data.data()));
        read->Load(in);
        // A load that stops early or runs on would shift whatever follows this record in a real
        // file.
        EXPECT_EQ(in.GetPosition(), expected.data.size());
        // Save has already been proved against the hand-made bytes above, so a difference here
        // points at Load: a field it put in the wrong place is written back in the wrong place.
        EXPECT_EQ(Written([&](Kestrix::FileBinary& f) { read->Save(f); }), expected.data);
    }
}

TEST(SceneStateRecordBytes, TimerAndSoundBlocksAndTheCameraFileKeepTheirOrder) {
    TestSupport::HeadlessEngine engine;

    SceneTimerManagerState timers;
    timers.timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"bell", 1.5f, 3.0f}));
    ByteWriter timerBytes;
    // The number of timers comes first, then the name and the two times of each, in the order in
    // which the timer was initialised.
    timerBytes.U32(1).Short("bell").F32(1.5f).F32(3.0f);
    EXPECT_EQ(Written([&](Kestrix::FileBinary& f) { SceneTimerManagerState::Write(timers, f); }), timerBytes.data);

    SceneSoundManagerState sounds;
    sounds.sounds = {{"rain", 2, 0.75f}};
    sounds.mutedGroups = {1, 4};
    sounds.paused = true;
    ByteWriter soundBytes;
    // Two counted lists and a flag: one sound with its name, group 2 and position 0.75, then two
    // muted groups, 1 and 4, then the paused byte.
    soundBytes.U32(1).Short("rain").U32(2).F32(0.75f).U32(2).U32(1).U32(4).U8(1);
    EXPECT_EQ(Written([&](Kestrix::FileBinary& f) { sounds.Save(f); }), soundBytes.data);

    Kestrix::AnimationControl control;
    control.speed = 24.0f;
    control.position = 12.5f;
    control.loop = true;
    control.interpolate = false;
    control.playing = false;
    control.finished = true;
    control.sequenceId = 3;
    control.currentFrame = 12;
    control.nextFrame = 13;
    control.blend = 0.5f;
    SceneCameraAnimationState camera;
    // The record only points at the control, so the control has to live until the save below is
    // done.
    camera.control = &control;
    camera.command = "pan_on_load";
    camera.framePosition = 6.0f;
    camera.modelName = "camera";
    ByteWriter cameraBytes;
    // The leading 1 says that a control follows. Its four flags are loop, interpolate, playing and
    // finished, here 1, 0, 0, 1; the control record inside the sub-animations has no finished
    // flag, so the two layouts are not interchangeable.
    cameraBytes.U8(1).F32(24.0f).F32(12.5f).U8(1).U8(0).U8(0).U8(1).I32(3).U32(12).U32(13).F32(0.5f);
    cameraBytes.Short("pan_on_load").F32(6.0f).Short("camera");
    EXPECT_EQ(Written([&](Kestrix::FileBinary& f) { camera.Save(f); }), cameraBytes.data);
}

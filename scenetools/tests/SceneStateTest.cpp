// Saved scene states: the ".scf" bytes of a two-layer scene against a layout
// written out field by field, every record kind through a save and a load,
// damaged, truncated and foreign files refused with the state untouched, the
// variables file, the camera file, and saves that fail leaving the old file.

#include "scenetools/SceneState.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"
#include "scenetools/kinds/SceneFadeSubAnimationState.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"
#include "scenetools/kinds/SceneModelSubAnimationState.h"
#include "scenetools/kinds/SceneMovementSubAnimationState.h"
#include "scenetools/kinds/SceneShaderSubAnimationState.h"
#include "scenetools/kinds/SceneVideoSubAnimationState.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/TempDir.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace SceneTools;
using TestSupport::ByteWriter;

namespace {

// A layer as the scene builds it: kinds 0 to 6, plus a text label when asked.
std::unique_ptr<SceneLayerState> MakeLayer(const std::string& name, bool label) {
    auto layer = std::make_unique<SceneLayerState>();
    layer->name = name;
    auto& entries = layer->animation->entries;
    // The map key is the place a kind has in the layer and the order in which CommonKinds expects
    // its record. MakeScene gives the loading side the same keys, because Load fills the entries
    // that are there and refuses a record of another kind.
    entries[0] = std::make_unique<SceneFadeSubAnimationState>();
    entries[1] = std::make_unique<SceneModelSubAnimationState>();
    entries[2] = std::make_unique<SceneShaderSubAnimationState>();
    entries[3] = std::make_unique<SceneMovementSubAnimationState>();
    entries[4] = std::make_unique<SceneVideoSubAnimationState>();
    // Key and written type differ here: the record of entry 5 carries type 13 in the file, as
    // CommonKinds spells out.
    entries[5] = std::make_unique<SceneFollowMouseSubAnimationState>();
    entries[6] = std::make_unique<SceneSubAnimationState>(6);
    if (label) entries[11] = std::make_unique<SceneTextLabelSubAnimationState>();
    return layer;
}

// The two-layer scene: a picture "back" and a label "title" whose window
// and label kinds took the layer element when it loaded, no timers or
// sounds, its own variable x = "1".
std::unique_ptr<SceneState> MakeScene() {
    auto state = std::make_unique<SceneState>();
    state->name = "room";
    // Order matters: FillScene and the tests take "back" as index 0 and "title" as index 1, and
    // ExpectedScene writes them in that order.
    state->layerContainer->layers.push_back(MakeLayer("back", false));
    state->layerContainer->layers.push_back(MakeLayer("title", true));
    // The variables are made by hand, unlike the timers and sounds, which the tests use without
    // creating them. A scene may have none, and one of the refused cases resets this pointer.
    state->variables = std::make_unique<SceneVariableManagerState>();
    // Names and values lie flat in one list, name first, so a pair takes two strings. The file
    // counts pairs: these two strings are written with a count of 1.
    state->variables->strings = {"x", "1"};
    return state;
}

// Gives "title" values that differ from the defaults and leaves "back" alone, so the saved bytes
// show both a changed and an unchanged layer. The numbers here and those in ExpectedScene must be
// changed together.
void FillScene(SceneState& state) {
    SceneLayerState& title = *state.layerContainer->layers[1];
    title.time = 2.5f;
    title.alpha = 0.5f;
    title.visible = false;
    title.x = 10.0f;
    title.y = -4.0f;
    title.cursor = "hand";
    // Only the window (6) and the label (11) are touched. ExpectedScene mirrors this through the
    // windowTouched flag and the flags of its type 11 record; complete stays false in both.
    for (int type : {6, 11}) {
        title.animation->entries[type]->untouched = false;
        title.animation->entries[type]->playing = true;
        title.animation->entries[type]->wasPlaying = true;
    }
    // The cast holds only because MakeLayer was asked for a label on this layer, which put this
    // type under key 11.
    auto& label = static_cast<SceneTextLabelSubAnimationState&>(*title.animation->entries[11]);
    label.typingTime = 0.25f;
    label.typingProgress = 1.5f;
    // Without this flag the text is left out and the record ends after its nine bytes of typing
    // state, as the "label without text" case shows.
    label.storeText = true;
    label.text = L"Hi";
    state.sceneTime = 12.0f;
    state.playState = 2;
}

// Where fields of the expected file start, for the tests that damage them.
struct Offsets {
    // ExpectedScene sets these while it writes, so they follow the layout when a field before them
    // grows or moves.
    size_t version = 0;
    size_t timerCount = 0;
    size_t labelTextCount = 0;
    size_t pairCount = 0;
    size_t mutedCount = 0;
    size_t backVideoUntouched = 0;
};

// The eight bytes that open a record: four for the type and one for each flag. They are the
// leading 8 in the sizes of the record test.
void Head(ByteWriter& w, uint32_t type, bool untouched, bool playing, bool wasPlaying, bool complete) {
    w.U32(type).Bool(untouched).Bool(playing).Bool(wasPlaying).Bool(complete);
}

// An animation control at rest takes 27 bytes: two floats, three single bytes, then four fields of
// four bytes. The key is -1 rather than 0 while no sequence is chosen.
void DefaultControl(ByteWriter& w) { w.F32(0).F32(0).U8(0).U8(0).U8(0).I32(-1).U32(0).U32(0).F32(0); }

// The common kinds of a layer, all untouched but the window.
void CommonKinds(ByteWriter& w, bool windowTouched, size_t* videoUntouched = nullptr) {
    Head(w, 0, true, false, false, false);
    w.F32(0).F32(1.0f).F32(1.0f).U8(0).F32(0);
    // Model and shader records share one layout, so a single body serves both types.
    for (uint32_t type : {1u, 2u}) {
        Head(w, type, true, false, false, false);
        DefaultControl(w);
        w.I32(0).I32(0).I32(0).U8(0).U32(0).U32(0).Short("");
    }
    Head(w, 3, true, false, false, false);
    DefaultControl(w);
    w.I32(0).I32(0).I32(0).I32(0).I32(0).F32(0).U32(0);
    // The flag comes right after the four-byte type, hence the 4. Only the caller that passes a
    // pointer, for the "back" layer, gets the offset.
    if (videoUntouched) *videoUntouched = w.Size() + 4;
    // With no player the video record is its header alone; a player would add 36 bytes.
    Head(w, 4, true, false, false, false);
    Head(w, 13, true, false, false, false);
    w.U32(0).Zeros(8).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0).F32(0);
    // Kind 6 has nothing beyond its header. A touched window is also playing and was playing, so
    // one argument drives three flags.
    Head(w, 6, !windowTouched, windowTouched, windowTouched, false);
}

// Builds the file by hand, without the saving code, so that a change in the format shows up as a
// difference instead of being repeated on both sides.
std::string ExpectedScene(Offsets& at) {
    ByteWriter w;
    // The size is not known yet, so a zero holds its place until the end. With the five letters
    // and the version the header takes 4 + 5 + 4 = 13 bytes.
    w.U32(0).Raw("SCSTF");
    at.version = w.Size();
    w.I32(114).Short("room");
    // back
    w.Short("back").F32(0).F32(1.0f).U8(1).U8(1).F32(0).F32(0).Short("");
    CommonKinds(w, false, &at.backVideoUntouched);
    // title
    w.Short("title").F32(2.5f).F32(0.5f).U8(0).U8(1).F32(10.0f).F32(-4.0f).Short("hand");
    CommonKinds(w, true);
    Head(w, 11, false, true, true, false);
    w.F32(0.25f).F32(1.5f).U8(1);
    at.labelTextCount = w.Size();
    // The count is in UTF-16 units and leaves out the closing zero: "Hi" is written as 2, then
    // three units.
    w.U32(2).U16('H').U16('i').U16(0);
    at.timerCount = w.Size();
    w.U32(0);
    at.pairCount = w.Size();
    // One pair, then each string as a four-byte length, its bytes and a closing zero that the
    // length does not count.
    w.U32(1).U32(1).Raw("x").U8(0).U32(1).Raw("1").U8(0);
    // No sounds. The muted groups have a count of their own, followed by the paused flag.
    w.U32(0);
    at.mutedCount = w.Size();
    w.U32(0).U8(0);
    w.F32(12.0f).I32(2);
    // The size covers the whole file, its own four bytes included.
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

// Gives each test a new engine, whose log starts empty so that error counts can be exact, and a
// new folder for its files. Many tests compare two states through their saved bytes, so a field
// that gets saved is compared without being named.
class SceneStateTest : public ::testing::Test {
protected:
    std::wstring Path(const std::string& name) const { return Kestrix::FromUtf8(dir.File(name)); }
    // The state as its file would hold it.
    std::string Bytes(SceneState& state) {
        // The snapshot has its own file name, so taking one does not overwrite the "room.scf" a
        // test is about to load. An EXPECT is used because an ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(state.Save(Path("snapshot.scf")));
        return TestSupport::ReadFile(dir.File("snapshot.scf"));
    }
    std::string SavedScene() {
        auto state = MakeScene();
        FillScene(*state);
        return Bytes(*state);
    }

    // Declared before the folder, so the engine is up first and is torn down last.
    TestSupport::HeadlessEngine engine;
    TestSupport::TempDir dir;
};

TEST_F(SceneStateTest, ATwoLayerSceneIsWrittenByteForByte) {
    Offsets at;
    const std::string expected = ExpectedScene(at);
    const std::string actual = SavedScene();
    // Compared on its own first, a wrong size tells a missing or extra field from a wrong value.
    EXPECT_EQ(actual.size(), expected.size());
    EXPECT_EQ(actual, expected);
}

TEST_F(SceneStateTest, ASavedSceneLoadsBackIntoAFreshStateOfTheSameScene) {
    const std::string saved = SavedScene();
    TestSupport::WriteFile(dir.File("room.scf"), saved);
    // The fresh state already has the layers and kinds of the saved scene. Load checks names and
    // types against them and fills them in; it does not build the scene.
    auto fresh = MakeScene();
    ASSERT_TRUE(fresh->Load(Path("room.scf")));
    // Saving again must give the same bytes, which covers all saved fields at once. The checks
    // below look at the members themselves, since a swap made alike by save and load would not
    // show in the bytes.
    EXPECT_EQ(Bytes(*fresh), saved);
    const SceneLayerState& title = *fresh->layerContainer->layers[1];
    EXPECT_EQ(title.cursor, "hand");
    EXPECT_FALSE(title.visible);
    EXPECT_EQ(static_cast<SceneTextLabelSubAnimationState&>(*title.animation->entries[11]).text, L"Hi");
    EXPECT_EQ(fresh->playState, 2);
    EXPECT_EQ(engine.Count(Kestrix::MessageError), 0u);
}

// Each record written with data in every field reads back to the same bytes;
// its size is the layout's.
TEST_F(SceneStateTest, EveryRecordKindSurvivesASaveAndALoad) {
    // make runs twice for a case: once for the record that is filled and saved, once for the blank
    // one that loads it. What the load needs beforehand, such as a video player, therefore belongs
    // in make and not in fill.
    struct Case {
        const char* name;
        std::function<std::unique_ptr<SceneSubAnimationState>()> make;
        std::function<void(SceneSubAnimationState&)> fill;
        size_t size;
    };
    // Values differ from the defaults, so a field that Load skips falls back to its default and
    // changes the second save.
    auto fillControl = [](SceneAnimationControlRecord& c) {
        c.speed = 2.0f;
        c.position = 3.5f;
        c.loop = true;
        c.playing = true;
        c.sequenceKey = 4;
        c.currentFrame = 7;
        c.nextFrame = 8;
        c.blend = 0.25f;
    };
    const Case cases[] = {
        {"plain", [] { return std::make_unique<SceneSubAnimationState>(9); }, [](SceneSubAnimationState&) {}, 8},
        {"fade", [] { return std::make_unique<SceneFadeSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             auto& f = static_cast<SceneFadeSubAnimationState&>(s);
             // The 17 bytes are three floats, the one-byte loop flag and the start time: 4 + 4 + 4
             // + 1 + 4.
             f.duration = 1.5f;
             f.alphaFrom = 0.25f;
             f.alphaTo = 0.75f;
             f.loop = true;
             f.startTime = 3.0f;
         },
         8 + 17},
        {"model", [] { return std::make_unique<SceneModelSubAnimationState>(); },
         [&](SceneSubAnimationState& s) {
             auto& m = static_cast<SceneModelSubAnimationState&>(s);
             // After the header come 27 bytes of control, 12 for the key and both frames, 1 for
             // countedLoops, 8 for the two loop numbers and 6 for the name. A short string takes
             // two bytes more than its text, so "door" is 6.
             fillControl(m.control);
             m.sequenceKey = 2;
             m.firstFrame = 5;
             m.lastFrame = 9;
             m.countedLoops = true;
             m.loopCount = 3;
             m.runsDone = 1;
             m.name = "door";
         },
         8 + 27 + 12 + 1 + 8 + 6},
        {"shader", [] { return std::make_unique<SceneShaderSubAnimationState>(); },
         [](SceneSubAnimationState& s) { static_cast<SceneShaderSubAnimationState&>(s).name = "glow"; },
         8 + 27 + 12 + 1 + 8 + 6},
        {"movement", [] { return std::make_unique<SceneMovementSubAnimationState>(); },
         [&](SceneSubAnimationState& s) {
             auto& m = static_cast<SceneMovementSubAnimationState&>(s);
             fillControl(m.control);
             m.currentPoint = 1;
             m.nextPoint = 2;
             m.sequenceKey = 3;
             m.firstFrame = 4;
             m.lastFrame = 5;
             m.speed = 6.5f;
             // Three points of two floats make the 24 bytes, behind a four-byte count. The 20
             // before the speed are the five integers.
             m.points = {{1, 2}, {3, 4}, {5, 6}};
         },
         8 + 27 + 20 + 4 + 4 + 24},
        // Never played: only a video layer's kind plays, and it has a player.
        {"video without a player", [] { return std::make_unique<SceneVideoSubAnimationState>(); },
         [](SceneSubAnimationState& s) { s.untouched = true; }, 8},
        {"video", [] {
             auto v = std::make_unique<SceneVideoSubAnimationState>();
             // The player decides the shape of the record: it has to exist before Load as well as
             // before Save, which is why it is made here.
             v->player = std::make_unique<GameTools::VideoPlayerState>();
             return v;
         },
         [](SceneSubAnimationState& s) {
             auto& p = *static_cast<SceneVideoSubAnimationState&>(s).player;
             p.loop = 1;
             p.speed = 1.25f;
             p.colourTime = 3.75;
             p.hasColourVideo = 1;
             p.playState = 4;
         },
         8 + 36},
        {"follow mouse", [] { return std::make_unique<SceneFollowMouseSubAnimationState>(); },
         [](SceneSubAnimationState& s) {
             auto& f = static_cast<SceneFollowMouseSubAnimationState&>(s);
             // Behind the header lie 4 bytes of drag state, 8 for the home point, 24 for the
             // offset and the start of the glide, and 4 for its progress.
             f.dragState = 2;
             f.home = {1, 2};
             f.offset = {3, 4};
             f.glideStart = {5, 6};
             f.glideProgress = 0.5f;
         },
         8 + 4 + 8 + 24 + 4},
        {"label with its text", [] { return std::make_unique<SceneTextLabelSubAnimationState>(12); },
         [](SceneSubAnimationState& s) {
             auto& t = static_cast<SceneTextLabelSubAnimationState&>(s);
             t.typingTime = 0.5f;
             t.typingProgress = 2.0f;
             t.storeText = true;
             // Ten UTF-16 units and a closing zero make the 2 * 11 bytes, after a four-byte count.
             // Where wchar_t has 32 bits the string itself holds only nine, so counting its
             // characters would give a record that is too short.
             t.text = L"Gr\u00f6\u00dfe \u20ac \U0001F600";  // the last one takes two UTF-16 units
         },
         8 + 9 + 4 + 2 * 11},
        {"label without text", [] { return std::make_unique<SceneTextLabelSubAnimationState>(); },
         [](SceneSubAnimationState& s) { static_cast<SceneTextLabelSubAnimationState&>(s).typingTime = 1.0f; },
         8 + 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto original = c.make();
        // These are set before fill runs, so that a case can override them: the video without a
        // player turns untouched back on.
        original->untouched = false;
        original->playing = true;
        original->complete = true;
        c.fill(*original);
        // Writes into memory, so no file called "record" is needed. The bytes are taken after the
        // flush.
        Kestrix::FileBinary out(Path("record"), Kestrix::WriteToMemory{});
        original->Save(out);
        out.Flush();
        const std::string bytes = out.GetWritten();
        EXPECT_EQ(bytes.size(), c.size);

        // Made but not filled, so whatever the second save writes beyond the defaults came from
        // the load.
        auto copy = c.make();
        Kestrix::FileBinary in("record", 0, static_cast<uint32_t>(bytes.size()),
                               reinterpret_cast<const uint8_t*>(bytes.data()));
        copy->Load(in);
        // Load must stop exactly at the end of the record. In a scene file the next record follows
        // at once, and one byte too few or too many would shift everything after it.
        EXPECT_EQ(in.GetPosition(), bytes.size());
        Kestrix::FileBinary again(Path("record"), Kestrix::WriteToMemory{});
        copy->Save(again);
        again.Flush();
        EXPECT_EQ(again.GetWritten(), bytes);
    }
}

TEST_F(SceneStateTest, SoundsTimersAndVariablesSurviveASaveAndALoad) {
    auto state = MakeScene();
    state->timers->timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"door", 1.5f, 3.0f}));
    state->timers->timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"bell", 0.0f, 9.0f}));
    state->sounds->sounds = {{"rain", 2, 1.5f}, {"wind", 0, 0.0f}};
    state->sounds->mutedGroups = {1, 4};
    // The sounds, muted groups and paused flag are set together because they are written one after
    // the other; a wrong count in one would spoil the next.
    state->sounds->paused = true;
    // An empty value and one of 300 characters: the first is a length of 0, the second is more
    // than the 255 a single length byte can hold.
    state->variables->strings = {"a", "", "long", std::string(300, 'v')};
    const std::string saved = Bytes(*state);
    TestSupport::WriteFile(dir.File("room.scf"), saved);

    auto fresh = MakeScene();
    // A timer left over from before the load. The count of 2 below shows that loading replaces the
    // list; appending would give 3.
    fresh->timers->timers.push_back(std::make_unique<SceneTimerState>());
    ASSERT_TRUE(fresh->Load(Path("room.scf")));
    ASSERT_EQ(fresh->timers->timers.size(), 2u);
    EXPECT_EQ(fresh->timers->timers[1]->name, "bell");
    EXPECT_FLOAT_EQ(fresh->timers->timers[0]->elapsed, 1.5f);
    ASSERT_EQ(fresh->sounds->sounds.size(), 2u);
    EXPECT_EQ(fresh->sounds->sounds[0].name, "rain");
    EXPECT_EQ(fresh->sounds->sounds[0].groupId, 2u);
    EXPECT_EQ(fresh->sounds->mutedGroups, (std::vector<uint32_t>{1, 4}));
    EXPECT_TRUE(fresh->sounds->paused);
    // The counted form holds texts the one-byte form cannot.
    EXPECT_EQ(fresh->variables->strings, state->variables->strings);
}

// Every file below is refused whole: the error is logged and the state
// keeps exactly what it held.
TEST_F(SceneStateTest, DamagedTruncatedAndForeignFilesAreRefusedWithTheStateUntouched) {
    Offsets at;
    const std::string good = ExpectedScene(at);
    struct Case {
        std::string name;
        std::string bytes;
        // Runs on the new state before its snapshot is taken, so the change is part of what must
        // survive the refusal.
        std::function<void(SceneState&)> shape;  // how the loading scene differs
        const wchar_t* message;
    };
    // Works on a copy, so each case has just one fault and the good bytes stay as they are for the
    // next.
    auto patched = [&](size_t offset, uint32_t value) {
        std::string bytes = good;
        TestSupport::PatchLittleEndian(bytes, offset, value);
        return bytes;
    };
    auto none = [](SceneState&) {};
    // The size field is raised to match, so the file agrees with itself and only the byte left
    // over after the last field can give it away.
    std::string trailing = good + '\0';
    TestSupport::PatchLittleEndian(trailing, 0, trailing.size());
    // The counts are chosen to be far larger than the file and to upset 32-bit sums. 0x80000000
    // pairs doubled into strings wrap to 0, and 0x7FFFFFFF text units plus a closing one, at two
    // bytes each, wrap to 0 as well. The 1000 muted groups meet just nine bytes: the paused flag,
    // the scene time and the play state.
    std::vector<Case> cases = {
        {"version 113", patched(at.version, 113), none, L"format version (113)"},
        {"size field", patched(0, static_cast<uint32_t>(good.size() - 1)), none, L"file format"},
        {"timer count", patched(at.timerCount, 0xFFFFFFFFu), none, L"timer count 4294967295"},
        {"label text length", patched(at.labelTextCount, 0x7FFFFFFFu), none, L"text count"},
        {"variable pairs", patched(at.pairCount, 0x80000000u), none, L"variable count"},
        {"muted groups", patched(at.mutedCount, 1000), none, L"muted group count"},
        {"a trailing byte", trailing, none, L"file format"},
        // Applied, it would abort the game: the layer has no video player.
        {"a video played on a picture layer", patched(at.backVideoUntouched, 0), none,
         L"a video played on a layer without a video"},
        {"another scene", good, [](SceneState& s) { s.name = "hall"; },
         L"filed: wrong scene name'room', expected - 'hall'"},
        {"another layer", good, [](SceneState& s) { s.layerContainer->layers[1]->name = "caption"; },
         L"Can't load layer 'caption' state - wrong name 'title'"},
        {"another control kind", good,
         [](SceneState& s) {
             auto& entries = s.layerContainer->layers[1]->animation->entries;
             // The file has a label record of type 11 where this scene has kind 12. Both are text
             // labels of the same class, so the number has to be compared and not the class.
             entries[11].reset();
             entries[12] = std::make_unique<SceneTextLabelSubAnimationState>(12);
         },
         L"Wrong sub animation type '11'!"},
        {"no variables of its own", good, [](SceneState& s) { s.variables.reset(); }, L""},
    };
    // Cut short anywhere after the header (its size field agreeing).
    for (size_t length = 13; length < good.size(); length += 7) {
        std::string cut = good.substr(0, length);
        // With the size field corrected, the size check passes and the reading of the fields has
        // to notice the end.
        TestSupport::PatchLittleEndian(cut, 0, length);
        cases.push_back({"cut at " + std::to_string(length), cut, none, L""});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestSupport::WriteFile(dir.File("room.scf"), c.bytes);
        auto state = MakeScene();
        c.shape(*state);
        // The file holds 1.0 here. A load that applied the first layer and then failed later on
        // would leave that value and show in the comparison.
        state->layerContainer->layers[0]->alpha = 0.125f;
        const std::string before = Bytes(*state);
        // Taken after the snapshot, so the difference counts only what the load logs: one error
        // for a refused file, not one for each check passed on the way out.
        const size_t errors = engine.Count(Kestrix::MessageError);

        EXPECT_FALSE(state->Load(Path("room.scf")));
        EXPECT_EQ(engine.Count(Kestrix::MessageError), errors + 1);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageError, c.message));
        EXPECT_EQ(Bytes(*state), before);
    }
    // A refused file is an ordinary error; none of the cases may raise a fatal one, which is meant
    // to hold for the video case too.
    EXPECT_EQ(engine.Count(Kestrix::MessageFatal), 0u);

    auto state = MakeScene();
    EXPECT_FALSE(state->Load(Path("missing.scf")));
    // Load turns a missing file into false, while OpenFile lets the exception through, so a caller
    // of OpenFile has to catch it.
    EXPECT_THROW(state->OpenFile(Path("missing.scf")), Kestrix::FileError);
}

TEST_F(SceneStateTest, OpenFileStandsAfterTheHeader) {
    TestSupport::WriteFile(dir.File("room.scf"), SavedScene());
    auto state = MakeScene();
    auto file = state->OpenFile(Path("room.scf"));
    std::string name;
    // The reader has passed the 13 header bytes, and the next thing in the file is the scene name.
    file->ReadString(name);
    EXPECT_EQ(name, "room");
}

TEST_F(SceneStateTest, VariablesSaveInNameOrderAndAKeptReferenceOutlivesGrowth) {
    SceneVariableManager variables;
    // Asking for a reference makes the variable when it is missing. Callers hold on to such
    // references, so the manager's storage must not move its values as it grows.
    std::string& kept = variables.GetVarRef("m");
    kept = "kept";
    for (const char* name : {"zeta", "alpha", "_b", "Beta", "m2"}) variables.SetVar(name, std::string(name) + "!");
    for (int i = 0; i < 500; ++i) variables.SetVar("v" + std::to_string(i), "");
    // The same address after 505 more names, not merely an equal value.
    EXPECT_EQ(&variables.GetVarRef("m"), &kept);
    EXPECT_EQ(variables.GetVar("m"), "kept");

    SceneVariableManagerState state;
    variables.SaveState(state);
    // "m", the five names and v0 to v499 are 506 variables, at two strings each.
    ASSERT_EQ(state.strings.size(), 2u * 506u);
    const std::vector<std::string> first(state.strings.begin(), state.strings.begin() + 8);
    // The order is by byte value: capitals come before the underscore, and that comes before small
    // letters. "m" precedes "m2" as its prefix.
    EXPECT_EQ(first, (std::vector<std::string>{"Beta", "Beta!", "_b", "_b!", "alpha", "alpha!", "m", "kept"}));
    // Steps over the values and compares names only. Less-than is strict, so a name that appears
    // twice fails too.
    for (size_t i = 2; i < state.strings.size(); i += 2) EXPECT_LT(state.strings[i - 2], state.strings[i]);

    SceneVariableManager loaded;
    loaded.LoadState(state);
    EXPECT_EQ(loaded.GetVariables(), variables.GetVariables());
}

TEST_F(SceneStateTest, AKeptVariableFollowsItsNameThroughMakingClearingAndAnotherManager) {
    SceneVariableManager variables;
    // Holds only the name; the manager is passed in at each call, so one object can serve several
    // managers.
    KeptVariable kept("_request");
    EXPECT_EQ(kept.Get(variables), "");
    // Reading a missing variable gives an empty string and must not create it, or reads would add
    // names to saved files.
    EXPECT_FALSE(variables.HasVar("_request"));
    variables.SetVar("_request", "1");
    EXPECT_EQ(kept.Get(variables), "1");
    variables.SetVar("_request", "2");
    EXPECT_EQ(kept.Get(variables), "2");
    kept.Ref(variables) = "written";
    EXPECT_EQ(variables.GetVar("_request"), "written");
    for (int i = 0; i < 300; ++i) variables.SetVar("v" + std::to_string(i), "");
    EXPECT_EQ(kept.Get(variables), "written");

    // Clearing removes the variable that was found before. The next Get has to notice this and not
    // read through what it kept, and Ref makes the variable anew.
    variables.Clear();
    EXPECT_EQ(kept.Get(variables), "");
    kept.Ref(variables) = "again";
    EXPECT_EQ(variables.GetVar("_request"), "again");

    SceneVariableManager other;
    // Switching managers must not return the value found in the first one, and the last line
    // checks the way back as well.
    other.SetVar("_request", "other");
    EXPECT_EQ(kept.Get(other), "other");
    EXPECT_EQ(kept.Get(variables), "again");
}

TEST_F(SceneStateTest, TheVariablesFileHoldsItsHeaderAndTheBlock) {
    SceneVariableManagerState state;
    state.strings = {"gold", "7", "x", ""};
    // The test does not make the "jx" folder, so the save has to create it.
    ASSERT_TRUE(SceneVariableManagerState::SaveToFile(Path("jx/_variables.ffs"), state));
    ByteWriter w;
    // Same header form as a scene file, with other letters and a version of its own. The count is
    // 2 for the four strings; the empty value is still written, as a length of 0 and a closing
    // zero.
    w.U32(0).Raw("SVMSF").I32(100).U32(2);
    w.U32(4).Raw("gold").U8(0).U32(1).Raw("7").U8(0).U32(1).Raw("x").U8(0).U32(0).U8(0);
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    EXPECT_EQ(TestSupport::ReadFile(dir.File("jx/_variables.ffs")), w.data);

    SceneVariableManagerState loaded;
    ASSERT_TRUE(SceneVariableManagerState::LoadFromFile(Path("jx/_variables.ffs"), loaded));
    EXPECT_EQ(loaded.strings, state.strings);

    // A string longer than the file, and a file of another kind.
    std::string damaged = w.data;
    // Offset 17 is the length of "gold": 4 for the size, 5 letters, 4 for the version and 4 for
    // the count come before it.
    TestSupport::PatchLittleEndian(damaged, 17, 0xFFFFFFFFu);
    std::string foreign = w.data;
    // Index 4 is the first letter after the size field.
    foreign[4] = 'X';
    // The cut at 20 ends inside the four-byte length that starts at 17. The size field is left as
    // it was here, so it disagrees too.
    for (const std::string& bytes : {damaged, foreign, w.data.substr(0, 20)}) {
        TestSupport::WriteFile(dir.File("bad.ffs"), bytes);
        const size_t errors = engine.Count(Kestrix::MessageError);
        EXPECT_FALSE(SceneVariableManagerState::LoadFromFile(Path("bad.ffs"), loaded));
        EXPECT_EQ(engine.Count(Kestrix::MessageError), errors + 1);
        // The target still holds the strings of the good load, so a failed one must not clear or
        // partly fill it.
        EXPECT_EQ(loaded.strings, state.strings);
    }
}

TEST_F(SceneStateTest, TheCameraFileHoldsTheControlOnlyWhenThereIsOne) {
    Kestrix::AnimationControl control;
    control.speed = 24.0f;
    control.position = 12.5f;
    control.loop = true;
    control.finished = true;
    control.sequenceId = 3;
    control.currentFrame = 12;
    control.nextFrame = 13;
    control.blend = 0.5f;
    for (bool withControl : {true, false}) {
        SCOPED_TRACE(withControl);
        SceneCameraAnimationState state;
        // The state points to the control that the test owns and does not take it over. After a
        // load the values are found in loadedControl instead, with hasControl telling whether they
        // mean anything.
        state.control = withControl ? &control : nullptr;
        state.command = "pan_on_load";
        state.framePosition = 12.5f;
        state.modelName = "camera";
        ASSERT_TRUE(SceneCameraAnimationState::SaveToFile(Path("place_animation.caf"), state));
        const std::string bytes = TestSupport::ReadFile(dir.File("place_animation.caf"));
        // One byte says whether a control follows, then 28 for the control, 13 for "pan_on_load",
        // 4 for the frame position and 8 for "camera": 54 bytes with a control and 26 without.
        EXPECT_EQ(bytes.size(), 1 + (withControl ? 28u : 0u) + 13 + 4 + 8);

        SceneCameraAnimationState loaded;
        ASSERT_TRUE(SceneCameraAnimationState::LoadFromFile(Path("place_animation.caf"), loaded));
        EXPECT_EQ(loaded.hasControl, withControl);
        EXPECT_EQ(loaded.command, "pan_on_load");
        EXPECT_EQ(loaded.modelName, "camera");
        EXPECT_FLOAT_EQ(loaded.framePosition, 12.5f);
        if (withControl) {
            EXPECT_FLOAT_EQ(loaded.loadedControl.speed, 24.0f);
            EXPECT_TRUE(loaded.loadedControl.finished);
            EXPECT_EQ(loaded.loadedControl.sequenceId, 3);
            EXPECT_EQ(loaded.loadedControl.nextFrame, 13u);
        }

        // Cut short or with a byte too many, the file changes nothing.
        for (const std::string& damaged : {bytes.substr(0, bytes.size() - 1), bytes + '\0'}) {
            TestSupport::WriteFile(dir.File("bad.caf"), damaged);
            SceneCameraAnimationState kept;
            kept.command = "kept";
            EXPECT_FALSE(SceneCameraAnimationState::LoadFromFile(Path("bad.caf"), kept));
            EXPECT_EQ(kept.command, "kept");
            EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"Loading camera animation state failed"));
        }
    }
}

// The super-user writes through permissions, so the saves run as nobody in
// a child process; the parent then finds the old files as they were.
TEST_F(SceneStateTest, ASaveIntoAFolderThatCannotBeWrittenIsLoggedAndKeepsTheOldFile) {
    const std::string old = "old scene state";
    dir.Write("saves/room.scf", old);
    dir.Write("saves/_variables.ffs", old);
    dir.Write("saves/place_animation.caf", old);
    // The child gives up its rights and must still be able to pass through the temporary folder to
    // reach "saves".
    ASSERT_EQ(chmod(dir.Path().c_str(), 0755), 0);
    // Readable and searchable but not writable: no file can be created in it, replaced or removed.
    ASSERT_EQ(chmod(dir.File("saves").c_str(), 0555), 0);
    // The child has its own copy of the engine and its log, so the messages must be checked there.
    // The parent learns the result from the exit code alone.
    const pid_t child = fork();
    if (child == 0) {
        // The group goes first, because after setuid the process may no longer change it. Code 2
        // means the rights could not be dropped, 3, 4 and 6 name the save that wrongly succeeded,
        // and 5 means a message was not logged.
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(2);
        auto state = MakeScene();
        if (state->Save(Path("saves/room.scf"))) _exit(3);
        if (SceneVariableManagerState::SaveToFile(Path("saves/_variables.ffs"), *state->variables)) _exit(4);
        if (SceneCameraAnimationState::SaveToFile(Path("saves/place_animation.caf"), SceneCameraAnimationState())) {
            _exit(6);
        }
        const bool logged = engine.Logged(Kestrix::MessageError, L"Saving scene state to file") &&
                            engine.Logged(Kestrix::MessageError, L"Saving scene variables failed") &&
                            engine.Logged(Kestrix::MessageError, L"Saving camera animation state failed");
        // Leaves without running destructors or exit handlers, so the child neither removes the
        // temporary folder that the parent still needs nor goes on with the other tests.
        _exit(logged ? 0 : 5);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Write access comes back before the checks, so the folder can be emptied when the test ends,
    // whatever they find.
    chmod(dir.File("saves").c_str(), 0755);
    // A child killed by a signal has no exit code, so a crash during a save is told apart here.
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(TestSupport::ReadFile(dir.File("saves/room.scf")), old);
    EXPECT_EQ(TestSupport::ReadFile(dir.File("saves/_variables.ffs")), old);
    EXPECT_EQ(TestSupport::ReadFile(dir.File("saves/place_animation.caf")), old);
}

}  // namespace

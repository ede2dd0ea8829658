// Every saved record through its one field list: filled with values no
// default matches, saved, loaded into an empty record and saved again, it
// gives the same bytes and stops at their end, so a field that is saved but
// not loaded (or loaded out of order) shows. A kind handed a record of
// another type aborts naming both types; a count past the bytes left is
// refused by the shared readers.

#include "SceneKindsFixture.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileFields.h"
#include "engine/graphics/AnimationControl.h"
#include "gametools/VideoPlayerState.h"
#include "scenetools/SceneState.h"
#include "scenetools/animation/SceneCameraAnimationState.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"
#include "scenetools/kinds/SceneFadeSubAnimationState.h"
#include "scenetools/kinds/SceneFollowMouseSubAnimationState.h"
#include "scenetools/kinds/SceneModelSubAnimationState.h"
#include "scenetools/kinds/SceneMovementSubAnimationState.h"
#include "scenetools/kinds/SceneShaderSubAnimationState.h"
#include "scenetools/kinds/SceneVideoSubAnimationState.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

using namespace SceneTools;

namespace {

// Goes through SaveFields, and so through the field list itself, which lets the same helper serve
// sub-animations, layers, managers and the whole scene.
template <typename Record>
std::string Saved(const Record& record) {
    Kestrix::FileBinary file(std::wstring(L"record"), Kestrix::WriteToMemory{});
    Kestrix::SaveFields(record, file);
    file.Flush();
    return file.GetWritten();
}

// `filled` saved, loaded into `empty` (then `afterLoad`), and saved again.
template <typename Record>
void ExpectRoundTrip(const char* name, const Record& filled, Record& empty,
                     const std::function<void(Record&)>& afterLoad = nullptr) {
    SCOPED_TRACE(name);
    const std::string bytes = Saved(filled);
    // If the empty record already gave the same bytes, a load that did nothing would pass. The
    // assertion leaves only this helper, so the remaining records are still checked.
    ASSERT_NE(Saved(empty), bytes) << "the empty record must differ";
    Kestrix::FileBinary in("record", 0, static_cast<uint32_t>(bytes.size()),
                           reinterpret_cast<const uint8_t*>(bytes.data()));
    Kestrix::LoadFields(empty, in);
    // Comparing bytes alone would miss a load that left some unread at the end, because the second
    // save starts from the fields and not from the file.
    EXPECT_EQ(in.GetPosition(), bytes.size());
    // Runs between the load and the second save, so it can check what the bytes do not show and
    // also repair what a load cannot restore, such as a pointer.
    if (afterLoad) afterLoad(empty);
    EXPECT_EQ(Saved(empty), bytes);
}

void FillHead(SceneSubAnimationState& s) { s.untouched = false, s.playing = true, s.complete = true; }

void FillControl(SceneAnimationControlRecord& c) {
    c.speed = 2.0f, c.position = 3.5f, c.loop = true, c.interpolate = true, c.playing = true;
    c.sequenceKey = 4, c.currentFrame = 7, c.nextFrame = 8, c.blend = 0.25f;
}

// A template because the model and the shader record are both filled by it; it needs only that
// they share these field names.
template <typename Record>
void FillFrames(Record& m) {
    FillHead(m);
    FillControl(m.control);
    m.sequenceKey = 2, m.firstFrame = 5, m.lastFrame = 9, m.countedLoops = true;
    m.loopCount = 3, m.runsDone = 1, m.name = "door";
}

// The reserved fields get values too, since they are part of the saved bytes and must survive a
// load like the others.
void FillVideo(GameTools::VideoPlayerState& p) {
    p.loop = 1, p.reserved = 2, p.reserved1 = 3, p.reserved2 = 4, p.speed = 1.25f;
    p.colourTime = 3.75, p.alphaTime = 0.5, p.hasColourVideo = 1, p.hasAlphaVideo = 1, p.playState = 4;
}

// Builds a layer with two kinds of entry: a fade, which has a record type of its own, and a
// window, which uses the base record with the head alone. Each is stored under the number of its
// kind.
std::unique_ptr<SceneLayerState> FilledLayer(const std::string& name) {
    auto layer = std::make_unique<SceneLayerState>();
    layer->name = name;
    layer->time = 1.5f, layer->alpha = 0.5f, layer->visible = false, layer->enabled = false;
    layer->x = 3.0f, layer->y = 4.0f, layer->cursor = "hand";
    auto fade = std::make_unique<SceneFadeSubAnimationState>();
    FillHead(*fade);
    fade->duration = 2.0f;
    layer->animation->entries[SubAnimationFade] = std::move(fade);
    auto window = std::make_unique<SceneSubAnimationState>(SubAnimationWindow);
    FillHead(*window);
    layer->animation->entries[SubAnimationWindow] = std::move(window);
    return layer;
}

// The same layer's shape (its name and kinds), with nothing filled.
std::unique_ptr<SceneLayerState> EmptyLayer(const std::string& name) {
    // This shape has to be kept in step with FilledLayer. A kind added there needs an empty entry
    // here, because a state is loaded into a record already shaped like the saved one.
    auto layer = std::make_unique<SceneLayerState>();
    layer->name = name;
    layer->animation->entries[SubAnimationFade] = std::make_unique<SceneFadeSubAnimationState>();
    layer->animation->entries[SubAnimationWindow] = std::make_unique<SceneSubAnimationState>(SubAnimationWindow);
    return layer;
}

}  // namespace

TEST(SceneStateRecordSync, EveryRecordRoundTripsThroughItsOneFieldList) {
    TestSupport::HeadlessEngine engine;
    {
        SceneSubAnimationState filled(SubAnimationButton), empty(SubAnimationButton);
        FillHead(filled);
        // The flags of the head are the only difference between the two records, so this case
        // proves the head by itself.
        ExpectRoundTrip("a kind without data of its own", filled, empty);
    }
    {
        SceneFadeSubAnimationState filled, empty;
        FillHead(filled);
        filled.duration = 1.5f, filled.alphaFrom = 0.25f, filled.alphaTo = 0.75f, filled.loop = true;
        filled.startTime = 3.0f;
        ExpectRoundTrip("fade", filled, empty);
    }
    {
        SceneModelSubAnimationState filled, empty;
        FillFrames(filled);
        ExpectRoundTrip("model", filled, empty);
    }
    {
        SceneShaderSubAnimationState filled, empty;
        FillFrames(filled);
        ExpectRoundTrip("shader", filled, empty);
    }
    {
        SceneMovementSubAnimationState filled, empty;
        FillHead(filled);
        FillControl(filled.control);
        filled.currentPoint = 1, filled.nextPoint = 2, filled.sequenceKey = 3, filled.firstFrame = 4;
        filled.lastFrame = 5, filled.speed = 6.5f, filled.points = {{10, 20}, {30, 40}};
        // The target starts with three points and the file holds two. The load has to replace
        // them: if it appended, the second save would write five points and the bytes would
        // differ.
        empty.points = {{1, 1}, {2, 2}, {3, 3}};
        ExpectRoundTrip("movement", filled, empty);
    }
    {
        SceneVideoSubAnimationState filled, empty;
        FillHead(filled);
        filled.player = std::make_unique<GameTools::VideoPlayerState>();
        FillVideo(*filled.player);
        // Both sides need a player. The filled one has values to save, and the empty one gives the
        // load somewhere to put them.
        empty.player = std::make_unique<GameTools::VideoPlayerState>();
        ExpectRoundTrip("video", filled, empty);
    }
    {
        SceneFollowMouseSubAnimationState filled, empty;
        FillHead(filled);
        filled.dragState = 2, filled.reserved1 = 7, filled.reserved2 = 8, filled.home = {1, 2};
        filled.offset = {3, 4}, filled.glideStart = {5, 6}, filled.glideProgress = 0.5f;
        ExpectRoundTrip("follow mouse", filled, empty);
    }
    {
        // The edit box uses the same record class as the label and differs in the kind number
        // given here, which is part of the saved head.
        SceneTextLabelSubAnimationState filled(SubAnimationEditBox), empty(SubAnimationEditBox);
        FillHead(filled);
        filled.typingTime = 0.5f, filled.typingProgress = 2.0f, filled.storeText = true, filled.text = L"OK";
        ExpectRoundTrip("edit box with its text", filled, empty);
    }
    {
        SceneTextLabelSubAnimationState filled, empty;
        FillHead(filled);
        filled.typingTime = 0.5f;
        // Without the flag for storing it, the text is not in the file, so the byte comparison
        // cannot notice an old text left behind. The callback therefore checks that the load
        // emptied it.
        empty.text = L"stale";
        // The record type is spelled out because a lambda cannot be matched to a std::function
        // parameter while the template argument is still being deduced. The calls without a
        // callback do not need this.
        ExpectRoundTrip<SceneTextLabelSubAnimationState>(
            "label without its text", filled, empty,
            [](SceneTextLabelSubAnimationState& read) { EXPECT_EQ(read.text, L""); });
    }
    {
        GameTools::VideoPlayerState filled, empty;
        FillVideo(filled);
        ExpectRoundTrip("video player", filled, empty);
    }
    {
        auto filled = FilledLayer("pic");
        auto empty = EmptyLayer("pic");
        ExpectRoundTrip("layer with its kinds", *filled, *empty);
    }
    {
        SceneLayerContainerState filled, empty;
        filled.layers.push_back(FilledLayer("a"));
        filled.layers.push_back(FilledLayer("b"));
        // The empty container gets the same layers in the same order as the filled one, since
        // their shape comes from the scene and not from the file.
        empty.layers.push_back(EmptyLayer("a"));
        empty.layers.push_back(EmptyLayer("b"));
        ExpectRoundTrip("layers", filled, empty);
    }
    {
        SceneSoundManagerState filled, empty;
        filled.sounds = {{"rain", 2, 0.75f}, {"bell", 3, 1.5f}};
        filled.mutedGroups = {1, 4};
        filled.paused = true;
        // An old entry in the target shows that the list is replaced; keeping it would give three
        // sounds in the second save and not two.
        empty.sounds = {{"old", 1, 0.0f}};
        ExpectRoundTrip("sounds", filled, empty);
    }
    {
        SceneTimerManagerState filled, empty;
        filled.timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"bell", 1.5f, 3.0f}));
        filled.timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"door", 0.5f, 2.0f}));
        ExpectRoundTrip("timers", filled, empty);
    }
    {
        SceneVariableManagerState filled, empty;
        filled.strings = {"a", "1", "b", ""};
        // Leftover strings again, here to show that the variables read from the file take the
        // place of the ones already present.
        empty.strings = {"x", "y"};
        ExpectRoundTrip("variables", filled, empty);
    }
    {
        Kestrix::AnimationControl control;
        control.speed = 24.0f, control.position = 12.5f, control.loop = true, control.finished = true;
        control.sequenceId = 3, control.currentFrame = 12, control.nextFrame = 13, control.blend = 0.5f;
        SceneCameraAnimationState filled, empty;
        // The filled record borrows this local control, which must stay alive for as long as the
        // record is saved from it.
        filled.control = &control;
        filled.command = "pan_on_load", filled.framePosition = 6.0f, filled.modelName = "camera";
        ExpectRoundTrip<SceneCameraAnimationState>("camera", filled, empty, [](SceneCameraAnimationState& read) {
            EXPECT_TRUE(read.hasControl);
            EXPECT_EQ(read.loadedControl.currentFrame, 12u);
            // A load fills loadedControl and sets hasControl but leaves the control pointer for
            // the owner to set. Saving goes through that pointer, so it must be aimed at the
            // loaded values before the second save.
            read.control = &read.loadedControl;
        });
    }
    {
        SceneState filled, empty;
        // Both need the same name, because a state refuses a file written for a scene of another
        // name.
        filled.name = empty.name = "room";
        filled.sceneTime = 9.5f, filled.playState = 2;
        filled.layerContainer->layers.push_back(FilledLayer("pic"));
        empty.layerContainer->layers.push_back(EmptyLayer("pic"));
        filled.timers->timers.push_back(std::make_unique<SceneTimerState>(SceneTimerState{"bell", 1.5f, 3.0f}));
        // Unlike the layers, timers and sounds, which are used here without being created, the
        // variables have to be made on both sides.
        filled.variables = std::make_unique<SceneVariableManagerState>();
        filled.variables->strings = {"v", "1"};
        empty.variables = std::make_unique<SceneVariableManagerState>();
        filled.sounds->paused = true;
        ExpectRoundTrip("scene", filled, empty);
    }
}

// A count in each counted list of a record, set past the bytes that follow.
TEST(SceneStateRecordSync, ACountPastTheBytesLeftIsRefused) {
    TestSupport::HeadlessEngine engine;
    using TestSupport::ByteWriter;
    struct Case {
        const char* name;
        std::string bytes;
        std::function<void(Kestrix::FileBinary&)> load;
        // The part of the message that names the list and the count, so a case cannot pass because
        // some other check refused the file.
        const wchar_t* error;
    };
    ByteWriter movement;
    // The 24 zeros are the five integers and the speed that come before the points. The count then
    // claims 3 points of 8 bytes, 24 in all, but only 16 bytes follow, enough for two.
    movement.U32(SubAnimationMovement).Zeros(4 + SceneAnimationControlRecord::kSize + 24).U32(3).Zeros(16);
    // The sound list claims two entries and holds one. The muted groups claim two ids, 8 bytes,
    // with 5 left. The label stores a count of 5, which becomes 6 with the closing zero and would
    // need 12 bytes where 4 remain, hence the 6 in its message.
    const Case cases[] = {
        {"movement points", movement.data,
         [](Kestrix::FileBinary& f) { SceneMovementSubAnimationState().Load(f); }, L"movement point count 3"},
        {"sounds", ByteWriter().U32(2).Short("a").Zeros(8).data,
         [](Kestrix::FileBinary& f) { SceneSoundManagerState().Load(f); }, L"sound count 2"},
        {"muted groups", ByteWriter().U32(0).U32(2).U32(1).Zeros(1).data,
         [](Kestrix::FileBinary& f) { SceneSoundManagerState().Load(f); }, L"muted group count 2"},
        {"timers", ByteWriter().U32(2).Short("t").Zeros(8).data,
         [](Kestrix::FileBinary& f) {
             // One complete timer follows a count of 2, so the first entry is sound and only the
             // count gives the file away.
             SceneTimerManagerState timers;
             SceneTimerManagerState::Read(timers, f);
         },
         L"timer count 2"},
        {"variables", ByteWriter().U32(1).U32(0).U8(0).data,
         [](Kestrix::FileBinary& f) {
             // The stored count is 1 but the message says 2, as every variable takes two strings
             // in the list. The limit is therefore checked on the doubled number.
             SceneVariableManagerState variables;
             SceneVariableManagerState::Read(f, variables);
         },
         L"variable count 2"},
        {"label text", ByteWriter().U32(SubAnimationTextLabel).Zeros(4 + 8).U8(1).U32(5).U16('a').U16(0).data,
         [](Kestrix::FileBinary& f) { SceneTextLabelSubAnimationState().Load(f); }, L"text count 6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Kestrix::FileBinary file("record", 0, static_cast<uint32_t>(c.bytes.size()),
                                 reinterpret_cast<const uint8_t*>(c.bytes.data()));
        try {
            c.load(file);
            // Reached only when the load returned normally, which means that the count was
            // believed.
            ADD_FAILURE() << "loaded";
        } catch (const Kestrix::FileError& e) {
            EXPECT_NE(e.GetMessage().find(c.error), std::wstring::npos) << e.what();
        }
    }
}

namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own while Build and
// KindOf stay available.
class SceneRecordKindsTest : public SceneTests::SceneKindsTest {};

}  // namespace

// A kind finds its own record type or aborts, naming itself, the record's
// type and the one it keeps.
TEST_F(SceneRecordKindsTest, AKindHandedARecordOfAnotherTypeAbortsNamingBoth) {
    // Two layers are needed because the text label kind belongs to a layer of that type, while the
    // other kinds are looked up on the plain one.
    Build("<pic/><lab type='text_label' size='40 20'/>");
    // Two records are enough to give every kind a wrong one: the fade kind cannot be tested with a
    // fade record, so it gets the follow-mouse one.
    SceneFollowMouseSubAnimationState followMouse;
    SceneFadeSubAnimationState fade;
    const struct {
        int32_t type;
        const char* layer;
        // The name the kind reports for itself. Model and shader share one implementation, so both
        // are expected as SceneFrameSubAnimation, keeping a SceneModelSubAnimationState.
        const wchar_t* kind;
        const wchar_t* keeps;
        // Not const, because SaveState writes into the record it is handed.
        SceneSubAnimationState* wrong;
        const wchar_t* wrongName;
    } cases[] = {
        {SubAnimationFade, "pic", L"SceneFadeSubAnimation", L"SceneTools::SceneFadeSubAnimationState", &followMouse,
         L"SceneTools::SceneFollowMouseSubAnimationState"},
        {SubAnimationModel, "pic", L"SceneFrameSubAnimation", L"SceneTools::SceneModelSubAnimationState",
         &followMouse, L"SceneTools::SceneFollowMouseSubAnimationState"},
        {SubAnimationShader, "pic", L"SceneFrameSubAnimation", L"SceneTools::SceneModelSubAnimationState",
         &fade, L"SceneTools::SceneFadeSubAnimationState"},
        {SubAnimationMovement, "pic", L"SceneMovementSubAnimation", L"SceneTools::SceneMovementSubAnimationState",
         &fade, L"SceneTools::SceneFadeSubAnimationState"},
        {SubAnimationVideo, "pic", L"SceneVideoSubAnimation", L"SceneTools::SceneVideoSubAnimationState", &fade,
         L"SceneTools::SceneFadeSubAnimationState"},
        {SubAnimationFollowMouse, "pic", L"SceneFollowMouseSubAnimation",
         L"SceneTools::SceneFollowMouseSubAnimationState", &fade, L"SceneTools::SceneFadeSubAnimationState"},
        {SubAnimationTextLabel, "lab", L"SceneTextLabelSubAnimation",
         L"SceneTools::SceneTextLabelSubAnimationState", &fade, L"SceneTools::SceneFadeSubAnimationState"},
    };
    for (const auto& c : cases) {
        // Saving and loading each look up the record type, so both are tried. A check in only one
        // of them would let the other work on the wrong type.
        for (bool saving : {true, false}) {
            SCOPED_TRACE(std::to_string(c.type) + (saving ? " saving" : " loading"));
            SceneSubAnimation& kind = KindOf(c.type, c.layer);
            try {
                if (saving)
                    kind.SaveState(*c.wrong);
                else
                    kind.LoadState(*c.wrong);
                // Getting here means that the kind accepted the foreign record. The abort arrives
                // as a thrown FatalError, which is what lets the loop go on to the next case.
                ADD_FAILURE() << "no abort";
            } catch (const Kestrix::FatalError& e) {
                const std::wstring& message = e.GetMessage();
                // For the fade kind while saving, the message must hold
                // "SceneFadeSubAnimation::SaveState", then the record type it keeps and the
                // follow-mouse type it was given. They are looked for separately, so the wording
                // between them may change.
                EXPECT_NE(message.find(std::wstring(c.kind) + (saving ? L"::SaveState" : L"::LoadState")),
                          std::wstring::npos)
                    << e.what();
                EXPECT_NE(message.find(c.keeps), std::wstring::npos) << e.what();
                EXPECT_NE(message.find(c.wrongName), std::wstring::npos) << e.what();
            }
        }
    }
}

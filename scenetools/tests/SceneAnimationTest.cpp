// The animation framework without the real kinds: descriptions read from a
// scene's "animations", a layer's slots, instructions handed to them, the
// completion pulse, and the %name% and #name# substitutions. A small timed
// kind stands in for the kinds.

#include "scenetools/animation/SceneAnimation.h"

#include "tools/testsupport/scene/SceneTestWorld.h"
#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/animation/SceneAnimationContainer.h"
#include "scenetools/animation/SceneAnimationState.h"
#include "scenetools/animation/SceneAttributeReaders.h"
#include "scenetools/animation/SceneSubAnimationState.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"
#include "tools/testsupport/engine/HeadlessEngine.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

using namespace SceneTools;
using Node = GameTools::XMLNode<char>;

namespace {

// Plays for its "duration" from layerTime - offset + delay, then stops.
class TimedKind : public SceneSubAnimation {
public:
    TimedKind(int32_t typeId, const SceneSubAnimationContext& context) : SceneSubAnimation(context), type(typeId) {}

    // Takes an instruction by restarting the kind at once, even if an earlier run has not ended.
    // BeginChange comes first and leaves the kind playing, and the new start time replaces the old
    // one.
    void Change(Node* node, float layerTime, float offset, float delay) override {
        BeginChange();
        nodes.push_back(node);
        // Reading an absent attribute leaves its target alone, so without this reset an
        // instruction lacking a duration would inherit the one before it.
        duration = 0.0f;
        ReadFloatAttribute(node->GetAttribute("duration"), *this, duration);
        // An offset moves the start back and a delay moves it forward: layer time 2.0, offset 0.5
        // and delay 1.0 give 2.5.
        start = layerTime - offset + delay;
    }
    // The flags are brought up to date before `playing` can drop, so the end of a run is noticed
    // by the following update, not by the one that ends it. The completion tests count on this
    // one-step lag.
    void Update(float layerTime) override {
        UpdateFlags();
        ++updates;
        if (playing && layerTime - start >= duration) playing = false;
    }

    // When `rests`, a stopped kind says so once its flags have settled.
    bool AtRest() const override { return rests && FlagsSettled() && !playing; }

    int32_t type;
    // Every node received, in order, so a test can tell which instructions reached this slot. The
    // nodes belong to the fixture's trees.
    std::vector<Node*> nodes;
    float duration = 0.0f;
    float start = 0.0f;
    // Counts calls, not time, which shows whether the layer advanced this slot or passed over it.
    int updates = 0;
    bool rests = false;
};

// The factory a layer calls for each of its slots. It returns a bare new object, which the layer
// takes over.
SceneSubAnimation* MakeTimedKind(int32_t typeId, const SceneSubAnimationContext& context) {
    return new TimedKind(typeId, context);
}

// Same kind, but it reports being at rest, which lets the layer leave it out of its updates.
SceneSubAnimation* MakeRestingKind(int32_t typeId, const SceneSubAnimationContext& context) {
    auto* kind = new TimedKind(typeId, context);
    kind->rests = true;
    return kind;
}

class SceneAnimationTest : public ::testing::Test {
protected:
    // Goes through a file, as the parser reads no text directly here. Each call writes the same
    // file name again, which does not matter to earlier trees, since they are already parsed.
    Node* Parse(const std::string& text) {
        const std::string name = engine.Write("scene.xml", text);
        Node* root = nullptr;
        GameTools::XMLParser().ParseFile(name, root);
        // The fixture owns each tree until the test ends, because containers and kinds hold bare
        // pointers to its nodes.
        trees.emplace_back(root);
        return root;
    }
    // Without an element the window kind has nothing to read when the layer is built. All layers
    // of a test share the fixture's variables.
    std::unique_ptr<SceneAnimation> MakeLayer(Node* element = nullptr,
                                              SceneSubAnimationFactory factory = MakeTimedKind) {
        SceneSubAnimationContext context;
        context.variableManager = &variables;
        context.element = element;
        return std::make_unique<SceneAnimation>(context, factory);
    }
    // The cast holds because both factories make a TimedKind. A kind the layer lacks comes back
    // null.
    TimedKind* Slot(const SceneAnimation& animation, int32_t type) {
        return static_cast<TimedKind*>(animation.GetSubAnimation(type));
    }
    // The layer's per-frame step on a 0.1 s clock.
    void Frame(SceneAnimation& animation) {
        // The clock moves before the update, so the first call in a test updates the layer at 0.1,
        // not at 0.
        layerTime += 0.1f;
        animation.Update(layerTime);
    }

    // Declared first, so the engine is up before the other members are made and goes down after
    // them.
    TestSupport::HeadlessEngine engine;
    SceneVariableManager variables;
    std::vector<std::unique_ptr<Node>> trees;
    float layerTime = 0.0f;
};

// "open" has two kinds of different length, so one ends while the other still plays. "press"
// begins with a button, which a plain layer cannot take, ahead of a fade that it can.
const char* const kScene =
    "<scene><animations>"
    "<open><fade duration='0.25'/><movement duration='1'/></open>"
    "<press><button/><fade duration='0.2'/></press>"
    "<empty/>"
    "</animations></scene>";

TEST_F(SceneAnimationTest, DescriptionsKeepTheirInstructionsInDocumentOrder) {
    SceneAnimationContainer container(Parse(kScene));
    EXPECT_EQ(container.GetCount(), 3u);
    SceneAnimationDescription* open = container.FindAnimation("open");
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->GetName(), "open");
    ASSERT_EQ(open->GetSubAnimations().size(), 2u);
    EXPECT_EQ(open->GetSubAnimations()[0]->GetType(), SubAnimationFade);
    EXPECT_EQ(open->GetSubAnimations()[1]->GetType(), SubAnimationMovement);
    EXPECT_TRUE(container.FindAnimation("empty")->GetSubAnimations().empty());
    // Names are looked up with their case.
    EXPECT_EQ(container.FindAnimation("Open"), nullptr);
    // A scene without an "animations" element is valid and gives an empty container.
    EXPECT_EQ(SceneAnimationContainer(Parse("<scene><layers/></scene>")).GetCount(), 0u);
}

TEST_F(SceneAnimationTest, ADuplicateNameOrAnUnknownKindAborts) {
    struct Case {
        const char* scene;
        const wchar_t* message;
    };
    const Case cases[] = {
        {"<scene><animations><a><fade/></a><a><model/></a></animations></scene>",
         L"Animation with name 'a' already exist in scene!"},
        // Tags compare exactly.
        {"<scene><animations><a><Fade/></a></animations></scene>",
         L"SceneSubAnimationDescription: Unknown 'Fade' animation type"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.scene);
        // Parsed outside the expectation, so that only the container's own exception can satisfy
        // it.
        Node* root = Parse(c.scene);
        EXPECT_THROW(SceneAnimationContainer container(root), Kestrix::FatalError);
        EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, c.message));
    }
}

TEST_F(SceneAnimationTest, TheTypeTableNamesEachKindAndItsControl) {
    // The position in both tables is the type number, so their order is part of the check. Types 0
    // to 6 belong to no control and give -1; types 7 to 12 give 1 to 6, as button (7) gives 1 and
    // edit_box (12) gives 6.
    const char* tags[] = {"fade",   "model",     "shader", "movement",    "video",      "follow_mouse", "window",
                          "button", "check_box", "slider", "scroll_area", "text_label", "edit_box"};
    const int32_t controls[] = {-1, -1, -1, -1, -1, -1, -1, 1, 2, 3, 4, 5, 6};
    for (int32_t type = 0; type < kSubAnimationTypeCount; ++type) {
        EXPECT_STREQ(GetSubAnimationTag(type), tags[type]);
        EXPECT_EQ(FindSubAnimationType(tags[type]), type);
        EXPECT_EQ(GetSubAnimationControlKind(type), controls[type]);
    }
    EXPECT_EQ(FindSubAnimationType("particles"), SubAnimationNone);
    // One past the last type: the lookup answers null and does not abort.
    EXPECT_EQ(GetSubAnimationTag(13), nullptr);
}

// A plain layer has kinds 0 to 6; the window kind reads the layer element
// at once and so is no longer untouched.
TEST_F(SceneAnimationTest, APlainLayerHasTheSevenCommonKindsAndTheWindowReadsItsElement) {
    Node* element = Parse("<layer enabled='0'/>");
    auto animation = MakeLayer(element);
    for (int32_t type = 0; type < SceneAnimation::kSlotCount; ++type) {
        SCOPED_TRACE(type);
        // Slots above the window's exist but stay null on a layer that is no control.
        EXPECT_EQ(animation->GetSubAnimation(type) != nullptr, type <= SubAnimationWindow);
    }
    // The very node that was passed in, compared by address, and handed over exactly once.
    EXPECT_EQ(Slot(*animation, SubAnimationWindow)->nodes, std::vector<Node*>{element});
    EXPECT_FALSE(Slot(*animation, SubAnimationWindow)->IsUntouched());
    EXPECT_TRUE(Slot(*animation, SubAnimationFade)->nodes.empty());
    EXPECT_TRUE(Slot(*animation, SubAnimationFade)->IsUntouched());
}

TEST_F(SceneAnimationTest, AnInstructionTheLayerCannotTakeIsLoggedAndTheRestStillApply) {
    SceneAnimationContainer container(Parse(kScene));
    auto animation = MakeLayer();
    // The button comes first in "press", so the fade is reached only if the refused instruction
    // does not end the loop.
    animation->Change(*container.FindAnimation("press"), 2.0f, 0.5f, 1.0f);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageError, L"(SceneAnimation::Change): it's not suitable animation"));
    TimedKind* fade = Slot(*animation, SubAnimationFade);
    ASSERT_EQ(fade->nodes.size(), 1u);
    EXPECT_FLOAT_EQ(fade->duration, 0.2f);
    // 2.0 - 0.5 + 1.0: layer time less the offset plus the delay.
    EXPECT_FLOAT_EQ(fade->start, 2.5f);
    EXPECT_TRUE(animation->IsPlayingSubAnimation(SubAnimationFade));
}

TEST_F(SceneAnimationTest, AskingAboutAKindTheLayerLacksAborts) {
    auto animation = MakeLayer();
    // Button is a valid type that a plain layer has no slot object for, while 13 below lies beyond
    // the type table. Both abort, whereas GetSubAnimation answers null for a missing kind.
    EXPECT_THROW(animation->IsPlayingSubAnimation(SubAnimationButton), Kestrix::FatalError);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, L"IsPlayingSubAnimation: Cannot find sub animation with type 7"));
    EXPECT_THROW(animation->IsSubAnimationComplete(13), Kestrix::FatalError);
    EXPECT_TRUE(engine.Logged(Kestrix::MessageFatal, L"IsSubAnimationComplete: Cannot find sub animation with type 13"));
}

// Polled once per frame (as scripts do, before the layers move), the
// completion of a 0.25 s fade shows in exactly one frame; a fade restarted
// before its end shows none for the interrupted run.
TEST_F(SceneAnimationTest, CompletionIsAOneFramePulse) {
    SceneAnimationContainer container(Parse(kScene));
    const SceneAnimationDescription& open = *container.FindAnimation("open");

    auto animation = MakeLayer();
    animation->Change(open, layerTime, 0.0f, 0.0f);
    std::vector<int> completeFrames;
    std::vector<int> playingFrames;
    // Polling comes before the step, so frame n sees the state left by update n - 1.
    for (int frame = 1; frame <= 8; ++frame) {
        if (animation->IsSubAnimationComplete(SubAnimationFade)) completeFrames.push_back(frame);
        if (animation->IsPlayingSubAnimation(SubAnimationFade)) playingFrames.push_back(frame);
        Frame(*animation);
    }
    // The updates run at 0.1, 0.2 and 0.3, and the third passes 0.25 and stops the fade, so polls
    // 1 to 3 still see it playing.
    EXPECT_EQ(playingFrames, (std::vector<int>{1, 2, 3}));
    // Poll 4 sees a stopped fade without completion; the fourth update then notices the stop, and
    // poll 5 sees it. The update after that clears it again.
    EXPECT_EQ(completeFrames, std::vector<int>{5});

    auto restarted = MakeLayer();
    completeFrames.clear();
    for (int frame = 1; frame <= 12; ++frame) {
        if (restarted->IsSubAnimationComplete(SubAnimationFade)) completeFrames.push_back(frame);
        // The second start comes after 0.2 s, just short of the fade's 0.25 s, so the first run
        // never reaches its end.
        if (frame == 1 || frame == 3) restarted->Change(open, layerTime, 0.0f, 0.0f);
        Frame(*restarted);
    }
    // Counted from the restart in frame 3, the fade stops in the update of frame 5, the update of
    // frame 6 raises the completion and poll 7 sees it. That is the only pulse in twelve frames.
    EXPECT_EQ(completeFrames, std::vector<int>{7});
    // Untouched kinds are not advanced.
    EXPECT_EQ(Slot(*restarted, SubAnimationModel)->updates, 0);
    EXPECT_GT(Slot(*restarted, SubAnimationMovement)->updates, 0);
}

TEST_F(SceneAnimationTest, TheLayerStateHasOneEntryPerSlotWithTheFlags) {
    SceneAnimationContainer container(Parse(kScene));
    auto animation = MakeLayer();
    animation->Change(*container.FindAnimation("open"), 0.0f, 0.0f, 0.0f);
    // CreateState only makes the entries, one for each kind the layer has; SaveState below fills
    // them. The caller owns the result.
    std::unique_ptr<SceneAnimationState> state(animation->CreateState());
    for (int32_t type = 0; type < SceneAnimation::kSlotCount; ++type) {
        SCOPED_TRACE(type);
        ASSERT_EQ(state->entries[type] != nullptr, type <= SubAnimationWindow);
        if (state->entries[type]) {
            EXPECT_EQ(state->entries[type]->typeId, static_cast<uint32_t>(type));
        }
    }
    animation->SaveState(*state);
    EXPECT_FALSE(state->entries[SubAnimationFade]->untouched);
    EXPECT_TRUE(state->entries[SubAnimationFade]->playing);
    EXPECT_TRUE(state->entries[SubAnimationModel]->untouched);

    // A second layer that never took an instruction, so whatever plays in it can only have come
    // from the state.
    auto restored = MakeLayer();
    restored->LoadState(*state);
    EXPECT_TRUE(restored->IsPlayingSubAnimation(SubAnimationFade));
    EXPECT_FALSE(restored->GetSubAnimation(SubAnimationFade)->IsUntouched());

    // What a loaded state touches advances from then on; what a state
    // leaves untouched does not, even where the slot had played before.
    Frame(*restored);
    EXPECT_EQ(Slot(*restored, SubAnimationFade)->updates, 1);
    EXPECT_EQ(Slot(*restored, SubAnimationModel)->updates, 0);
    auto fresh = MakeLayer();
    // Saved from a layer nobody has touched, so loading it marks the fade as untouched again.
    std::unique_ptr<SceneAnimationState> blank(fresh->CreateState());
    fresh->SaveState(*blank);
    restored->LoadState(*blank);
    Frame(*restored);
    // Still 1: the frame after loading the blank state passed the fade over.
    EXPECT_EQ(Slot(*restored, SubAnimationFade)->updates, 1);
    // An instruction brings the slot back into the updates, so the count goes on to 2.
    restored->Change(*container.FindAnimation("open"), layerTime, 0.0f, 0.0f);
    Frame(*restored);
    EXPECT_EQ(Slot(*restored, SubAnimationFade)->updates, 2);
}

// A kind at rest is left out of the layer's updates until an instruction, a
// restored state or a pause reaches the layer; what the layer answers frame
// by frame is the same as when every touched kind is advanced each frame
// (the first layer, stepped here slot by slot).
TEST_F(SceneAnimationTest, KindsAtRestAnswerAsIfAdvancedEveryFrame) {
    SceneAnimationContainer container(Parse(kScene));
    // With an element the window kind is touched from the start, so it takes part in every frame
    // of the comparison.
    Node* element = Parse("<layer/>");
    // The first layer's kinds never claim to rest; the second's do. Both get the same calls at the
    // same times, so a difference in their answers can only come from resting.
    std::unique_ptr<SceneAnimation> layers[] = {MakeLayer(element), MakeLayer(element, MakeRestingKind)};
    std::string answers[2];
    std::unique_ptr<SceneAnimationState> saved;
    for (int frame = 1; frame <= 60; ++frame) {
        for (int i = 0; i < 2; ++i) {
            SceneAnimation& layer = *layers[i];
            if (frame == 2) layer.Change(*container.FindAnimation("open"), layerTime, 0.0f, 0.0f);
            // The fade restarted long after it came to rest; the movement
            // started over while still running.
            if (frame == 20 || frame == 24) layer.Change(*container.FindAnimation("press"), layerTime, 0.0f, 0.0f);
            // The delay of 0.5 puts the start five frames ahead, so the kinds play for a while
            // before their duration begins to count.
            if (frame == 22) layer.Change(*container.FindAnimation("open"), layerTime, 0.0f, 0.5f);
            // Saved once, from the first layer, which is handled first in each frame. Both layers
            // load this same state in frame 45, long after its moment.
            if (frame == 26 && i == 0) {
                saved.reset(layer.CreateState());
                layer.SaveState(*saved);
            }
            if (frame == 45) layer.LoadState(*saved);
            if (frame == 50) layer.SetPaused(true);
            // Two characters for each of the seven kinds, taken before the step as scripts would,
            // then a line break. A mismatch thus points to its frame and kind.
            for (int32_t type = 0; type <= SubAnimationWindow; ++type) {
                answers[i] += layer.IsPlayingSubAnimation(type) ? 'p' : '.';
                answers[i] += layer.IsSubAnimationComplete(type) ? 'c' : '.';
            }
            answers[i] += '\n';
            // The resting layer is stepped by its own Update, the one under test; the other is
            // stepped by hand below.
            if (i == 1) {
                layer.Update(layerTime + 0.1f);
                continue;
            }
            for (int32_t type = 0; type <= SubAnimationWindow; ++type) {
                SceneSubAnimation& slot = *layer.GetSubAnimation(type);
                if (slot.IsUntouched()) continue;
                // Cleared before the update, because the update is what raises the completion; the
                // other way round, the pulse would be gone before the next poll.
                slot.ClearComplete();
                slot.Update(layerTime + 0.1f);
            }
        }
        // Moved on only after both layers have been stepped, so they see the same time.
        layerTime += 0.1f;
    }
    EXPECT_EQ(answers[1], answers[0]);
    int updates[2] = {0, 0};
    for (int i = 0; i < 2; ++i)
        for (int32_t type = 0; type <= SubAnimationWindow; ++type) updates[i] += Slot(*layers[i], type)->updates;
    // Equal answers would prove little if no kind had ever rested. The first layer's window is
    // updated 60 times and its fade and movement 59 times each, 178 in all, so the resting layer
    // has to stay below 89.
    EXPECT_LT(updates[1], updates[0] / 2);
    // Every touched kind of the resting layer is at rest by the end.
    for (int32_t type = 0; type <= SubAnimationWindow; ++type) EXPECT_FALSE(layers[1]->IsAwake(type)) << type;
}

// On a real scene, a layer built as a GUI control gets that control's kind
// and no other.
TEST(SceneAnimationSlotsTest, AControlLayerGetsItsOwnControlKindOnly) {
    SceneTests::SceneTestWorld world;
    auto scene = world.MakeScene(
        "<s><layers><picture/><b type='button'/><c type='check_box'/><e type='edit_box'/></layers><maps/></s>");
    struct Case {
        const char* layer;
        int32_t control;
    };
    // The -1 equals no slot number, so the plain picture is expected to have just the common
    // kinds.
    const Case cases[] = {{"picture", -1}, {"b", SubAnimationButton}, {"c", SubAnimationCheckBox},
                          {"e", SubAnimationEditBox}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.layer);
        const SceneAnimation& animation = *scene->GetLayer(c.layer)->GetAnimation();
        for (int32_t type = 0; type < SceneAnimation::kSlotCount; ++type) {
            EXPECT_EQ(animation.GetSubAnimation(type) != nullptr, type <= SubAnimationWindow || type == c.control)
                << "type " << type;
        }
        // The window and control kinds took the layer element as the scene loaded.
        EXPECT_FALSE(animation.GetSubAnimation(SubAnimationWindow)->IsUntouched());
        if (c.control >= 0) {
            EXPECT_FALSE(animation.GetSubAnimation(c.control)->IsUntouched());
        }
        EXPECT_TRUE(animation.GetSubAnimation(SubAnimationFade)->IsUntouched());
    }
}

// Values of the form %name% are read from the scene's variables.
TEST_F(SceneAnimationTest, AttributeReadersTakeWholeVariableValues) {
    // If the system lacks this locale, setlocale changes nothing, and the cases must give the same
    // results either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");  // a decimal comma must not matter
    variables.SetVar("speed", "2.5");
    variables.SetVar("on", "1");
    variables.SetVar("pos", "3,-4");
    variables.SetVar("", "7");
    auto animation = MakeLayer();
    // The readers need a kind only to reach the scene's variables, which this one got through
    // MakeLayer's context.
    const SceneSubAnimation& owner = *animation->GetSubAnimation(SubAnimationFade);

    struct FloatCase {
        const char* text;
        float expected;
    };
    // Only a text that begins and ends with a percent sign names a variable, so "a%b%" is read as
    // a number and gives 0. Numbers may have a leading blank, a plus sign and an exponent; a
    // double sign gives 0.
    const FloatCase floats[] = {
        {"0.75", 0.75f}, {"%speed%", 2.5f}, {"%missing%", 0.0f}, {"%%", 7.0f},
        {"%", 0.0f},     {"a%b%", 0.0f},    {" +1.5e1", 15.0f}, {"+-1", 0.0f},
    };
    for (const FloatCase& c : floats) {
        SCOPED_TRACE(c.text);
        // Starts at a value no case expects, so a result of 0 shows that the reader wrote it.
        float value = -1.0f;
        ReadFloatAttribute(c.text, owner, value);
        EXPECT_FLOAT_EQ(value, c.expected);
    }
    // The locale belongs to the whole process, so it is put back before anything else runs.
    std::setlocale(LC_NUMERIC, "C");

    // An absent attribute keeps the earlier value, unlike a missing variable, which gives 0.
    // TimedKind::Change depends on this.
    float untouched = -1.0f;
    ReadFloatAttribute(nullptr, owner, untouched);
    EXPECT_FLOAT_EQ(untouched, -1.0f);

    std::string text = "keep";
    ReadSceneStringAttribute("%pos%", owner, text);
    EXPECT_EQ(text, "3,-4");
    // Without the closing percent sign the text is taken literally, even though a variable "pos"
    // exists.
    ReadSceneStringAttribute("%pos", owner, text);
    EXPECT_EQ(text, "%pos");

    bool flag = false;
    ReadSceneBoolAttribute("%on%", owner, flag);
    EXPECT_TRUE(flag);
    // The flag is still true from the line before, so this shows that a missing variable writes
    // false and does not just leave the target alone.
    ReadSceneBoolAttribute("%missing%", owner, flag);
    EXPECT_FALSE(flag);

    Kestrix::Vector2 vector(9.0f, 9.0f);
    ReadVec2Attribute("%pos%", owner, vector);
    EXPECT_FLOAT_EQ(vector.x, 3.0f);
    EXPECT_FLOAT_EQ(vector.y, -4.0f);
    // A single number sets x and clears y; the -4 from the read before must not remain.
    ReadVec2Attribute("5", owner, vector);
    EXPECT_FLOAT_EQ(vector.x, 5.0f);
    EXPECT_FLOAT_EQ(vector.y, 0.0f);

    Kestrix::Point point(9, 9);
    ReadInt2Attribute("%pos%", owner, point);
    EXPECT_EQ(point, Kestrix::Point(3, -4));

    uint32_t number = 9;
    ReadUIntAttribute("42", owner, number);
    EXPECT_EQ(number, 42u);

    // Here the parts are separated by a blank, where "%pos%" used a comma. Parts that are not
    // given become 0, alpha included, so the starting 9s must all disappear.
    Kestrix::Color color(9.0f, 9.0f, 9.0f, 9.0f);
    ReadColorAttribute("1 0.5", owner, color);
    EXPECT_FLOAT_EQ(color.r, 1.0f);
    EXPECT_FLOAT_EQ(color.g, 0.5f);
    EXPECT_FLOAT_EQ(color.b, 0.0f);
    EXPECT_FLOAT_EQ(color.a, 0.0f);
}

TEST_F(SceneAnimationTest, LabelTextsTakeTheMarkedVariablesOnce) {
    variables.SetVar("n", "3");
    variables.SetVar("gold", "7");
    // A value that looks like a marker for itself; reading values again would never come to an
    // end.
    variables.SetVar("self", "#self#");
    // Half a marker: placed before another value it could form a new name, if the joined text were
    // scanned again.
    variables.SetVar("half", "#n");
    // The UTF-8 bytes of the euro sign, which must arrive in the wide text as one character.
    variables.SetVar("euro", "\xe2\x82\xac");
    auto animation = MakeLayer();
    const SceneSubAnimation& owner = *animation->GetSubAnimation(SubAnimationFade);

    struct Case {
        const wchar_t* text;
        const wchar_t* expected;
    };
    // A lone # stays as text, while a closed pair is always replaced, by nothing when no such
    // variable is set. In "#n##gold#" the second # closes the first name and the third opens the
    // next, giving 3 and then 7.
    const Case cases[] = {
        {L"Found #n# of 10", L"Found 3 of 10"},
        {L"#gold# gold", L"7 gold"},
        {L"#n##gold#", L"37"},
        {L"a # b", L"a # b"},
        {L"#missing#!", L"!"},
        {L"##x", L"x"},
        // Values are shown as they are, never read as markers again.
        {L"#self#", L"#self#"},
        {L"#half##n#", L"#n3"},
        // Names compare exactly.
        {L"#N#", L""},
        {L"#euro#5", L"\u20ac5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(c.text)));
        // A copy, since the substitution changes the text in place.
        std::wstring text = c.text;
        SubstituteTextVariables(text, owner);
        EXPECT_EQ(text, c.expected);
    }
}

}  // namespace

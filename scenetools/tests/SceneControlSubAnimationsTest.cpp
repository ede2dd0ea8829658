// The window kind and the six GUI-control kinds: settings from layer elements
// and from instructions, other layers found by relative paths, the slider's
// ticks, label alignment, texts and their typing reveal, edit-box limits, a
// control kind that cannot apply to its window, and the labels' saved texts.

#include "SceneKindsFixture.h"

#include "tools/testsupport/engine/AbortText.h"
#include "tools/testsupport/gui/FontFiles.h"

#include "engine/core/MessageManager.h"
#include "engine/core/math/Matrix4.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUICheckBox.h"
#include "engine/gui/GUIEditBox.h"
#include "engine/gui/GUIFont.h"
#include "engine/gui/GUIFontManager.h"
#include "engine/gui/GUIScrollArea.h"
#include "engine/gui/GUISlider.h"
#include "engine/gui/GUITextLabel.h"
#include "scenetools/animation/SceneSubAnimationType.h"
#include "scenetools/controls/SceneButtonSubAnimation.h"
#include "scenetools/controls/SceneTextLabelSubAnimation.h"
#include "scenetools/controls/SceneTextLabelSubAnimationState.h"

#include <cmath>
#include <string>
#include <vector>

using namespace SceneTools;
using Kestrix::Vector2;

namespace SceneTests {
namespace {

// Tolerance for positions and colours that come out of float arithmetic. Values that are merely
// passed through are compared more strictly.
constexpr float kNear = 0.001f;

class SceneControlKindsTest : public SceneKindsTest {
protected:
    // Font "f": ten units high, every capital letter as wide as high.
    void AddFont() {
        std::vector<GuiTests::GlyphSpec> glyphs;
        // Each glyph takes 1/32 of the texture's width, so A starts at 0 and Z at 25/32. The 26
        // letters end at 26/32, inside the texture.
        float u = 0.0f;
        for (wchar_t c = L'A'; c <= L'Z'; ++c, u += 1.0f / 32.0f)
            glyphs.push_back({uint16_t(c), u, 0.0f, 1.0f / 32.0f, 1.0f, 1.0f});
        const std::string name = world.Write("fonts/f.fnt", GuiTests::FontFile(203, glyphs));
        Kestrix::GUIFont* font = world.gui->GetFontManager()->CreateFont(false, "f", name, nullptr);
        ASSERT_NE(font, nullptr);
        // With this size ten capitals are 100 units wide, so the texts used below fit on one line
        // of a label 200 wide.
        font->size = 10.0f;
    }
    // Texts by id, loaded by a new text tool (before the scene is built).
    void AddTexts(const std::string& body) {
        world.Write("data/texts/texts.xml",
                    "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<texts language=\"english\">"
                    "<input_letters letters=\"a\"/>" + body + "</texts>\n");
        world.textTool = std::make_unique<GUITools::GUITextTool>();
    }
    // Looks up the window at a path and casts it to the control class wanted. A window of another
    // class throws with the path in the message, which fails the test there instead of letting it
    // go on with a null pointer. The scene must be built first.
    template <typename Control>
    Control& ControlOf(const std::string& path) const {
        auto* control = dynamic_cast<Control*>(&Window(path));
        if (control == nullptr) throw std::runtime_error("no control at " + path);
        return *control;
    }
    Kestrix::GUITextLabel& Label(const std::string& path = "lab") const {
        return ControlOf<Kestrix::GUITextLabel>(path);
    }
};

TEST_F(SceneControlKindsTest, WindowSettingsComeFromTheLayerAndFromInstructions) {
    Build("<pic enabled='0' position='3 4' cursor='hand'/>",
          "<a><window enabled='1' position='%p%' cursor='arrow'/></a>");
    // Attributes on the layer element are in force as soon as the scene is built, before any
    // animation is played.
    EXPECT_FALSE(Window().enabled);
    EXPECT_EQ(Layer().GetCursor(), "hand");
    // The variable gets its value after the scene is built and before the animation starts, so
    // "%p%" has to be resolved when the instruction is carried out, not when it is read.
    scene->SetVar("p", "5 6");
    Play("a");
    EXPECT_TRUE(Window().enabled);
    EXPECT_TRUE(Window().effectiveEnabled);
    EXPECT_FLOAT_EQ(Sprite().GetPosition().x, 5.0f);
    EXPECT_FLOAT_EQ(Sprite().GetPosition().y, 6.0f);
    EXPECT_EQ(Layer().GetCursor(), "arrow");
    // Settings apply at once; the kind never reports completion.
    Frames(3);
    EXPECT_TRUE(KindOf(SubAnimationWindow).IsPlaying());
    EXPECT_FALSE(KindOf(SubAnimationWindow).IsComplete());
}

TEST_F(SceneControlKindsTest, ARequiredControlIsItsLayersWindowOfThatKindOrAnAbortNamingLayerAndCaller) {
    Build("<b type='button'/><c type='check_box'/><g><e type='edit_box'/></g>");
    EXPECT_EQ(scene->RequireControl<Kestrix::GUIButton>("b", L"Menu"), &Window("b"));
    EXPECT_EQ(scene->RequireControl<Kestrix::GUIEditBox>("g/e", L"Menu"), &Window("g/e"));
    EXPECT_EQ(scene->RequireControl<Kestrix::GUICheckBox>("c", L"Menu"), &Window("c"));
    // An edit box is accepted where a plain window is asked for: the check is whether the window
    // can be used as that class, not whether its class is exactly the same.
    EXPECT_EQ(scene->RequireControl<Kestrix::GUIWindow>("g/e", L"Menu"), &Window("g/e"));
    // The first two paths lead to no layer. A layer "b" does exist, but at the top level, so "g/b"
    // shows that the path is followed and the name is not searched for elsewhere. The last two
    // name real layers whose windows are a button and an edit box, not a check box.
    const struct {
        std::string path;
        std::wstring abort;
    } cases[] = {
        {"nowhere", L"Menu: Cannot find layer 'nowhere'!"},
        {"g/b", L"Menu: Cannot find layer 'g/b'!"},
        {"b", L"Menu: Layer 'b' is not the control its window needs!"},
        {"g/e", L"Menu: Layer 'g/e' is not the control its window needs!"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestSupport::AbortText([&] { scene->RequireControl<Kestrix::GUICheckBox>(c.path, L"Menu"); }), c.abort)
            << c.path;
}

TEST_F(SceneControlKindsTest, ButtonsAndCheckBoxesLinkTheLayerTheirSelectionNames) {
    // The button names "area" before that layer appears in the text, so links must be resolved
    // once the layers exist and not while they are being read.
    Build("<b type='button' selection='area'/><area size='4 4'/>"
          "<c type='check_box' checked='1' selection='area'/>",
          "<lost><button selection='nowhere'/></lost><clear><check_box checked='0' selection='b'/></clear>");
    EXPECT_EQ(ControlOf<Kestrix::GUIButton>("b").linkedWindow, &Window("area"));
    auto& box = ControlOf<Kestrix::GUICheckBox>("c");
    EXPECT_TRUE(box.checked);
    EXPECT_EQ(box.linkedWindow, &Window("area"));
    // A selection that names no layer clears the link. Keeping the old one would leave the button
    // acting on "area".
    Play("lost", "b");
    EXPECT_EQ(ControlOf<Kestrix::GUIButton>("b").linkedWindow, nullptr);
    // One instruction both unchecks the box and moves its link from "area" to "b".
    Play("clear", "c");
    EXPECT_FALSE(box.checked);
    EXPECT_EQ(box.linkedWindow, &Window("b"));
}

TEST_F(SceneControlKindsTest, SlidersTakeTheirPartsPositionsAndTicks) {
    // Paths starting with "./" are taken from the slider's own layer, so "./t" is the layer "s/t".
    // Tick 9 is out of range on purpose.
    Build("<s type='slider' size='40 8' toddler='./t' increase_button='./up' decrease_button='./down'"
          " toddler_min_position='0 1' toddler_max_position='30 1' inverted='1' navigation_buttons_power='2'"
          " tick_count='5' tick='9'><t type='button'/><up type='button'/><down type='button'/></s>",
          "<one><slider tick_count='1'/></one><far><slider tick='9'/></far>"
          "<more><slider tick_count='7' tick='3'/></more><same><slider tick_count='5'/></same>"
          "<bare><slider toddler='./nothing'/></bare>");
    auto& slider = ControlOf<Kestrix::GUISlider>("s");
    EXPECT_EQ(slider.GetToddler(), &Window("s/t"));
    EXPECT_EQ(slider.increaseButton, &Window("s/up"));
    EXPECT_EQ(slider.decreaseButton, &Window("s/down"));
    EXPECT_FLOAT_EQ(slider.toddlerMaxPosition.x, 30.0f);
    EXPECT_FLOAT_EQ(slider.toddlerMinPosition.y, 1.0f);
    EXPECT_TRUE(slider.inverted);
    EXPECT_EQ(slider.navigationButtonsPower, 2);
    EXPECT_EQ(slider.tickCount, 5u);
    // Ticks count from 0, so with five of them the last is 4, and the 9 asked for is limited to
    // that.
    EXPECT_EQ(slider.tick, 4u);

    // The first pair is what the slider holds before the animation, the second what it must hold
    // after it.
    struct Case {
        const char* animation;
        uint32_t count, tick;
        uint32_t expectedCount, expectedTick;
    };
    // "one" asks for a single tick and gets the minimum of 2, which pulls tick 4 down to 1. "far"
    // limits 9 to 4. "more" takes 7 and 3 as given, since 3 is below 7. "same" repeats the count
    // the slider has and must not disturb its tick.
    const Case cases[] = {
        {"one", 5, 4, 2, 1}, {"far", 5, 0, 5, 4}, {"more", 5, 4, 7, 3}, {"same", 5, 4, 5, 4},
    };
    for (const Case& c : cases) {
        // Both fields are written directly, so a row does not depend on what the row before it
        // left.
        slider.tickCount = c.count;
        slider.tick = c.tick;
        Play(c.animation, "s");
        EXPECT_EQ(slider.tickCount, c.expectedCount) << c.animation;
        EXPECT_EQ(slider.tick, c.expectedTick) << c.animation;
    }
    // A part whose path leads nowhere is dropped, so the slider does not go on moving the former
    // one.
    Play("bare", "s");
    EXPECT_EQ(slider.GetToddler(), nullptr);
}

TEST_F(SceneControlKindsTest, ScrollAreasTakeTheirBarsAndContent) {
    // The area names a single layer as its vertical bar, and the buttons and the thumb are found
    // among that layer's children by the names "up", "down" and "toddler".
    Build("<area type='scroll_area' size='20 20' scroll_bar_v='./bar' content_window='./page'>"
          "<bar><up type='button' size='4 4'/><down type='button' size='4 4'/><toddler type='button' size='4 4'/>"
          "</bar><page size='20 50'/></area>",
          "<move><scroll_area position='1 2' size='30 60' content_window='./page'/></move>"
          "<lose><scroll_area content_window='./gone'/></lose>");
    auto& area = ControlOf<Kestrix::GUIScrollArea>("area");
    // "up" is the top button, "down" the bottom one.
    EXPECT_EQ(area.topButton, &Window("area/bar/up"));
    EXPECT_EQ(area.bottomButton, &Window("area/bar/down"));
    EXPECT_EQ(area.verticalThumb, &Window("area/bar/toddler"));
    EXPECT_EQ(area.contentWindow, &Window("area/page"));
    EXPECT_FLOAT_EQ(area.contentSize.y, 50.0f);
    // The page is 50 high and the area 20, so there is something to scroll and the bar shows.
    EXPECT_TRUE(area.verticalShown);

    // The instruction makes the area 60 high. The page of 50 now fits, so the bar must go, which
    // means its visibility is worked out again when the size changes.
    Play("move", "area");
    EXPECT_FLOAT_EQ(area.GetPosition().x, 1.0f);
    EXPECT_FLOAT_EQ(area.GetSize().y, 60.0f);
    EXPECT_FALSE(area.verticalShown);
    // As with the slider's parts, content that cannot be found replaces the old content with none.
    Play("lose", "area");
    EXPECT_EQ(area.contentWindow, nullptr);
}

TEST_F(SceneControlKindsTest, AlignmentTextsGiveTheLabelsFlags) {
    struct Case {
        const char* horizontal;
        const char* vertical;
        uint32_t flags;
    };
    // The flags are bits: centre is 0x1 across and 0x2 down, left 0x4, right 0x8, top 0x10, bottom
    // 0x20. "right" with "top" gives 0x8 + 0x10 = 0x18. "left center" gives the bit for left
    // alone, and words that are not known give 0.
    const Case cases[] = {
        {"center", "", 0x1}, {"left center", "", 0x4}, {"right", "top", 0x18},
        {"", "bottom", 0x20}, {"", "center", 0x2}, {"middle", "up", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SceneTextLabelSubAnimation::AlignmentFlags(c.horizontal, c.vertical), c.flags)
            << c.horizontal << "/" << c.vertical;

    Build("<lab type='text_label' size='40 20'/><top type='text_label' alignment_h='right' alignment_v='top'/>",
          "<v><text_label alignment_v='bottom'/></v>");
    EXPECT_EQ(Label().alignment, 0u);
    EXPECT_EQ(Label("top").alignment, 0x18u);
    // A stored alignment text stays for the next instruction.
    Play("v", "top");
    // Right is still 0x8 from the layer element, and bottom's 0x20 has taken the place of top's
    // 0x10. Merely adding the new bit would have given 0x38.
    EXPECT_EQ(Label("top").alignment, 0x28u);
}

TEST_F(SceneControlKindsTest, LabelTextsAreQuotedLiteralsOrTextIdsWithVariables) {
    // Names between # signs are replaced by scene variables when the text is shown.
    AddTexts("<greeting t=\"Hi #name#\"/>");
    struct Case {
        const char* text;
        const wchar_t* shown;
    };
    // Text in quotes is shown as it stands apart from its # variables; other text is an id.
    // "%quoted%" is replaced first, and the quotes in its value then make it a literal. A lone
    // quote has no closing partner, so it ends up as "***", just like an id that does not exist.
    const Case cases[] = {
        {"'Hello'", L"Hello"},
        {"greeting", L"Hi Ann"},
        {"missing", L"***"},
        {"'Found #n# of 10'", L"Found 3 of 10"},
        {"%quoted%", L"Caf\u00e9"},
        {"'", L"***"},
    };
    Build("<lab type='text_label' size='40 20'/>");
    scene->SetVar("name", "Ann");
    scene->SetVar("n", "3");
    // The two bytes after "Caf" are the UTF-8 form of one letter, so the label's wide text must
    // have four characters, not five.
    scene->SetVar("quoted", "'Caf\xC3\xA9'");
    for (const Case& c : cases) {
        // The instruction is built by hand and given straight to the label's kind, so the rows
        // need no animation each. They share one label, so each text must replace the one before.
        GameTools::XMLNode<char> instruction("text_label", nullptr);
        instruction.SetAttribute("text", c.text, true);
        KindOf(SubAnimationTextLabel, "lab").Change(&instruction, 0.0f, 0.0f, 0.0f);
        EXPECT_EQ(Label().GetText(), c.shown) << c.text;
    }
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"There is no 'missing' text"));
}

TEST_F(SceneControlKindsTest, ATypedTextShowsHalfItsLettersAtHalfItsTime) {
    // The font has to be registered before the scene is built, because the layer element refers to
    // it by name.
    AddFont();
    Build("<lab type='text_label' size='200 20' font='f' text=\"'ABCDEFGHIJ'\" typing_time='2'/>");
    Kestrix::GUITextLabel& label = Label();
    // Counts letters by their opacity. The reveal keeps all ten characters laid out from the start
    // and hides the later ones through alpha, so the number of characters says nothing about
    // progress.
    const auto shown = [&] {
        size_t count = 0;
        for (const auto& record : label.GetRecords()) count += record->color.a > 0.5f ? 1 : 0;
        return count;
    };
    // A frame lasts a tenth of a second here, so ten of them make one second, half the typing
    // time, and five of the ten letters are due.
    Frames(10);
    ASSERT_EQ(label.GetCharacters().size(), 10u);
    EXPECT_EQ(shown(), 5u);
    // Index 4 is the fifth letter, the last one due, and index 5 the first still hidden. The pair
    // shows that letters appear from the left, which the count alone does not.
    EXPECT_GT(label.GetRecords()[4]->color.a, 0.5f);
    EXPECT_LT(label.GetRecords()[5]->color.a, 0.5f);
    std::vector<int> completes;
    // Runs past the end on purpose. Two seconds are over at frame 20, completion is reported in
    // frame 21, and frames 22 to 25 show that it is reported once and not again.
    for (int frame = 11; frame <= 25; ++frame) {
        Frame();
        if (KindOf(SubAnimationTextLabel, "lab").IsComplete()) completes.push_back(frame);
        if (frame < 20) {
            EXPECT_TRUE(KindOf(SubAnimationTextLabel, "lab").IsPlaying()) << frame;
        }
    }
    EXPECT_EQ(shown(), 10u);
    EXPECT_EQ(completes, std::vector<int>{21});
}

TEST_F(SceneControlKindsTest, LabelsTurnAboutTheirCentreBeyondATinyAngle) {
    // The starting angle is not zero but too small to matter, and the label must then go without a
    // transform of its own. The instruction's angle is a quarter turn in radians.
    Build("<lab type='text_label' position='10 6' size='20 8' angle='0.00005'/>",
          "<turn><text_label angle='1.5707964'/></turn>");
    Frame();
    EXPECT_FALSE(Label().customTransform);
    Play("turn", "lab");
    Frame();
    ASSERT_TRUE(Label().customTransform);
    const Kestrix::Matrix4& m = Label().customMatrix;
    // The matrix takes points measured from the label's own corner. The centre of a 20 by 8 label
    // is (10, 4), and with the label at (10, 6) it belongs at (20, 10), turned or not.
    const Kestrix::Vector3 centre = Kestrix::Matrix4::TransformPoint(m, Kestrix::Vector3(10, 4, 0));
    EXPECT_NEAR(centre.x, 20.0f, kNear);
    EXPECT_NEAR(centre.y, 10.0f, kNear);
    // A quarter turn takes the lower left corner to the lower right.
    const Kestrix::Vector3 corner = Kestrix::Matrix4::TransformPoint(m, Kestrix::Vector3(0, 0, 0));
    // From the centre the corner lies at (-10, -4). A quarter turn makes that (4, -10), and adding
    // the centre (20, 10) gives (24, 0).
    EXPECT_NEAR(corner.x, 24.0f, kNear);
    EXPECT_NEAR(corner.y, 0.0f, kNear);
}

// An unturned label without a typing reveal rests; a new instruction shows
// in the next frame, and a label on a layer whose model kind places the
// window keeps clearing the transform the model sets.
TEST_F(SceneControlKindsTest, ALabelAtRestWakesForAnInstructionAndStaysAwakeBesideAModel) {
    // Model and font must both be there before the scene that names them is built.
    AddArmModel();
    AddFont();
    Build("<lab type='text_label' size='200 20' font='f' text=\"'AB'\"/>",
          "<turn><text_label angle='1.5707964'/></turn><flat><text_label angle='0' text=\"'CD'\"/></flat>"
          "<arm><model model='arm' frames='0 1' speed='1' loop='1'/></arm>");
    const SceneAnimation& animation = *Layer("lab").GetAnimation();
    Frames(2);
    // A kind that is not awake is skipped in the frame update, so the steps that follow depend on
    // an instruction waking it.
    EXPECT_FALSE(animation.IsAwake(SubAnimationTextLabel));
    Play("turn", "lab");
    Frame();
    EXPECT_TRUE(Label().customTransform);
    // The new text is there before any frame has run, whereas removing the transform is left to
    // the frames after it. With the angle back at 0 the label may then rest again.
    Play("flat", "lab");
    EXPECT_EQ(Label().GetText(), L"CD");
    Frames(2);
    EXPECT_FALSE(Label().customTransform);
    EXPECT_FALSE(animation.IsAwake(SubAnimationTextLabel));

    // The model kind sets a transform on the same window while it plays. If the label's kind fell
    // asleep here, that transform would stay, so the check is made after each of four frames and
    // not just the first.
    Play("arm", "lab");
    for (int frame = 1; frame <= 4; ++frame) {
        Frame();
        EXPECT_FALSE(Label().customTransform) << frame;
    }
}

TEST_F(SceneControlKindsTest, LabelLayoutSettingsReachTheLabel) {
    AddFont();
    // The layer element sets nothing but the size, so the values checked below can come only from
    // the instruction.
    Build("<lab type='text_label' size='40 20'/>",
          "<a><text_label font='f' text_color='1 0 0 0.5' multilined='1' line_spacing='2' intersymbol_factor='3'"
          " inscribable_in_bounds_group='titles' font_size='12'/></a>");
    Play("a", "lab");
    Kestrix::GUITextLabel& label = Label();
    EXPECT_EQ(label.GetDefaultStyle()->font, world.gui->GetFontManager()->FindFont("f"));
    EXPECT_FLOAT_EQ(label.GetDefaultStyle()->color.r, 1.0f);
    EXPECT_FLOAT_EQ(label.GetDefaultStyle()->color.a, 0.5f);
    EXPECT_TRUE(label.multiline);
    EXPECT_FLOAT_EQ(label.lineSpacing, 2.0f);
    EXPECT_FLOAT_EQ(label.GetDefaultStyle()->intersymbolFactor, 3.0f);
    // There is no separate switch for this: naming a group is what makes the label fit its text to
    // its bounds.
    EXPECT_TRUE(label.fitToBounds);
    EXPECT_EQ(label.GetGroupName(), "titles");
    EXPECT_FLOAT_EQ(label.textHeight, 12.0f);
    // Without a typing time the label has nothing to play.
    EXPECT_FALSE(KindOf(SubAnimationTextLabel, "lab").IsPlaying());
}

TEST_F(SceneControlKindsTest, EditBoxesTakeTheLabelsSettingsThenTheirOwn) {
    Build("<e type='edit_box' size='60 20' max_text_character_count='12' cursor='_x' max_text_length='50'"
          " max_visible_text_length='40' text=\"'abc'\" multilined='1'/>");
    auto& box = ControlOf<Kestrix::GUIEditBox>("e");
    // The box holds one more than the 12 in the attribute. Keep that in mind when comparing the
    // field with the scene's text.
    EXPECT_EQ(box.maxTextCharacterCount, 13u);
    EXPECT_FLOAT_EQ(box.maxTextLength, 50.0f);
    EXPECT_FLOAT_EQ(box.maxVisibleTextLength, 40.0f);
    EXPECT_EQ(box.GetEditText(), L"abc");
    // The caret stands after the last letter of the initial text, so typing would continue "abc".
    EXPECT_EQ(box.GetCaret(), 3u);
    EXPECT_TRUE(box.multiline);
    // The label settings were applied by the edit box's own kind. No text-label kind exists beside
    // it, so two kinds never write to the same label.
    EXPECT_EQ(Layer("e").GetAnimation()->GetSubAnimation(SubAnimationTextLabel), nullptr);
}

TEST_F(SceneControlKindsTest, AControlKindOnAWindowOfAnotherClassStaysUntouched) {
    Build("<pic/><b type='button'/>", "<mixed><button selection='b'/><fade time='0' alpha='0 0.25'/></mixed>");
    // The context is filled in by hand with the layer "pic", whose window is a plain sprite. That
    // allows a button kind and a label kind to be created on a window that is neither.
    SceneSubAnimationContext context;
    context.layerContainer = scene->GetLayerContainer();
    context.layer = &Layer();
    context.sprite = &Sprite();
    context.variableManager = scene->GetVariableManager();
    for (int32_t type : {SubAnimationButton, SubAnimationTextLabel}) {
        // The cast gives both branches one pointer type, which the conditional operator needs; two
        // unrelated derived pointers would not compile.
        std::unique_ptr<SceneSubAnimation> kind(type == SubAnimationButton
                                                    ? static_cast<SceneSubAnimation*>(new SceneButtonSubAnimation(context))
                                                    : new SceneTextLabelSubAnimation(context));
        GameTools::XMLNode<char> instruction("x", nullptr);
        instruction.SetAttribute("text", "'x'", true);
        kind->Change(&instruction, 0.0f, 0.0f, 0.0f);
        // The instruction must be ignored as a whole. The kind still counts as untouched, and the
        // mark goes into the saved state, so a later load can tell that there is nothing to
        // restore.
        EXPECT_TRUE(kind->IsUntouched()) << type;
        std::unique_ptr<SceneSubAnimationState> state(kind->CreateState(type));
        kind->SaveState(*state);
        EXPECT_TRUE(state->untouched) << type;
    }
    // Through the layer's animation: the button part is refused, the fade
    // still plays.
    Play("mixed");
    EXPECT_TRUE(world.Logged(Kestrix::MessageError, L"(SceneAnimation::Change): it's not suitable animation"));
    Frame();
    // A fade of zero time is at its end value after one frame. Seeing 0.25 shows that the refused
    // button part did not stop the rest of the animation.
    EXPECT_NEAR(Sprite().GetColor().a, 0.25f, kNear);
}

TEST_F(SceneControlKindsTest, LabelsThatStoreTheirTextGetItBackFromTheirState) {
    // "keep" and "plain" differ just in the attribute that stores the text, so any difference
    // after the load is due to it. The edit box stores its text too but starts without one.
    Build("<keep type='text_label' store_text_in_state='1' text=\"'Old'\"/><plain type='text_label' text=\"'Old'\"/>"
          "<e type='edit_box' store_text_in_state='1'/>",
          "<a><text_label text=\"'New'\" typing_time='2'/></a>");
    Play("a", "keep");
    Play("a", "plain");
    // Set on the control itself, not through an instruction, as happens when a player types. The
    // saved text must therefore be read from the control.
    ControlOf<Kestrix::GUIEditBox>("e").SetText(L"typed");
    // Half a second into the two-second reveal, so the progress saved is neither the start nor the
    // end.
    Frames(5);
    const float progress = KindOf<SceneTextLabelSubAnimation>(SubAnimationTextLabel, "keep").GetTypingProgress();
    std::vector<std::unique_ptr<SceneAnimationState>> states;
    for (const char* path : {"keep", "plain", "e"}) {
        // The caller owns the states and keeps them apart from the scene, so they survive its
        // destruction below.
        states.emplace_back(Layer(path).GetAnimation()->CreateState());
        Layer(path).GetAnimation()->SaveState(*states.back());
    }
    // Entries are indexed by kind, and the entry for the label kind has this type, which is what
    // makes the static cast valid.
    const auto& saved = static_cast<const SceneTextLabelSubAnimationState&>(*states[0]->entries[SubAnimationTextLabel]);
    EXPECT_TRUE(saved.storeText);
    EXPECT_EQ(saved.text, L"New");

    // The old scene is destroyed before the new one opens, so nothing can carry over except
    // through the states. The new layers begin again with the texts in their elements.
    scene.reset();
    scene = world.OpenScene(SceneTestWorld::DefaultScene);
    Layer("keep").GetAnimation()->LoadState(*states[0]);
    Layer("plain").GetAnimation()->LoadState(*states[1]);
    Layer("e").GetAnimation()->LoadState(*states[2]);
    EXPECT_EQ(Label("keep").GetText(), L"New");
    // Without the attribute the played "New" is lost and the layer's own text stands.
    EXPECT_EQ(Label("plain").GetText(), L"Old");
    EXPECT_EQ(ControlOf<Kestrix::GUIEditBox>("e").GetEditText(), L"typed");
    const auto& keep = KindOf<SceneTextLabelSubAnimation>(SubAnimationTextLabel, "keep");
    EXPECT_FLOAT_EQ(keep.GetTypingProgress(), progress);
    // The layer element has no typing time; the 2 came from the instruction played before the
    // save. It must be in the state, or the reveal could not go on from the saved progress.
    EXPECT_FLOAT_EQ(keep.GetTypingTime(), 2.0f);
    EXPECT_TRUE(keep.IsPlaying());
}

}  // namespace
}  // namespace SceneTests

// The screen check on planted faults: each is found and named with its
// boxes, and a clean screen passes.

#include "ScreenCheck.h"

#include "engine/gui/GUIWindow.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

using namespace PlaythroughTests;

namespace {

// Stand-ins for windows: the check compares their addresses only.
const auto* const kLabelA = reinterpret_cast<const Kestrix::GUIWindow*>(0x10);
// The three addresses differ so that windows can be told apart; nothing may read through them,
// since no window lives there.
const auto* const kLabelB = reinterpret_cast<const Kestrix::GUIWindow*>(0x20);
const auto* const kButton = reinterpret_cast<const Kestrix::GUIWindow*>(0x30);

// Builds a text whose window list holds its own window first and then its parent, if one is given.
// The letters' box is where the glyphs lie and the label's box is what they must fit in, both as
// left, top, right, bottom. A text counts as resting unless a case says otherwise.
ScreenText Text(const std::string& text, ScreenBox letters, ScreenBox label, const Kestrix::GUIWindow* window,
                const Kestrix::GUIWindow* parent = nullptr, bool resting = true) {
    ScreenText shown;
    shown.text = text;
    shown.letters = letters;
    shown.label = label;
    shown.windows = {window};
    // A missing parent is left out rather than stored as null, so the list holds real identities
    // only.
    if (parent) shown.windows.push_back(parent);
    shown.resting = resting;
    return shown;
}

}  // namespace

TEST(ScreenCheck, FindsEachPlantedFaultAndPassesACleanScreen) {
    const ScreenText options = Text("Options", {400, 570, 480, 590}, {384, 560, 640, 600}, kLabelA);
    const ScreenText visitors = Text("Visitors", {100, 570, 170, 590}, {90, 560, 250, 600}, kLabelB);
    struct Case {
        const char* fault;
        std::vector<ScreenText> texts;
        // Windows taken as closed. The last case reuses the two texts of the first and differs
        // only here, so the closed window alone causes its fault.
        std::vector<const Kestrix::GUIWindow*> closed;
        // The whole report, one line per fault, so a case fails on an extra fault as well as on a
        // missing one. Empty means the screen passes.
        std::string expected;
    };
    // The passing cases sit close to failing ones. OK lies inside the letters of Options but has
    // that text's window as its parent. The lines sharing their leading overlap by three units, 64
    // to 67, and the title overlaps by six, 40 to 46, while not resting. Among the failing ones,
    // the new visitor's caption runs 40 units past its label, 520 against 480, and Comet crosses
    // the screen's right edge at 1024.
    const Case cases[] = {
        {"none", {options, visitors}, {}, ""},
        {"a caption on its own button", {options, Text("OK", {420, 575, 440, 585}, {400, 570, 480, 590}, kButton, kLabelA)},
         {}, ""},
        {"overlap", {options, Text("Visitors", {450, 575, 520, 595}, {440, 560, 600, 600}, kLabelB)}, {},
         "over each other: \"Options\" at (400, 570)-(480, 590) and \"Visitors\" at (450, 575)-(520, 595)\n"},
        {"lines that share their leading",
         {Text("Still to find: 14 of 14", {265, 64, 480, 84}, {265, 60, 480, 88}, kLabelA),
          Text("Hourglass", {300, 45, 390, 67}, {290, 44, 420, 72}, kLabelB)},
         {}, ""},
        {"a title pulsing over its neighbour",
         {Text("Hourglass", {300, 40, 400, 72}, {290, 40, 420, 72}, kLabelA, nullptr, false),
          Text("Spoon", {300, 20, 360, 46}, {290, 18, 420, 46}, kLabelB)},
         {}, ""},
        {"cut", {Text("A new visitor", {384, 570, 520, 590}, {384, 560, 480, 600}, kLabelA)}, {},
         "cut off: \"A new visitor\" at (384, 570)-(520, 590) in its label (384, 560)-(480, 600)\n"},
        {"internal name", {Text("JX PORCH SUB DOOR", {10, 10, 200, 30}, {0, 0, 300, 40}, kLabelA)}, {},
         "an internal name: \"JX PORCH SUB DOOR\" at (10, 10)-(200, 30)\n"},
        {"off the screen", {Text("Comet", {1000, 10, 1060, 30}, {990, 0, 1100, 40}, kLabelA)}, {},
         "off the screen: \"Comet\" at (1000, 10)-(1060, 30)\n"},
        {"wholly beyond the screen, unseen",
         {Text("Quill", {131, -125, 168, -107}, {93, -128, 243, -106}, kLabelA),
          Text("Three buttons", {93, -125, 206, -107}, {93, -128, 243, -106}, kLabelB)},
         {}, ""},
        {"a closed window's text", {options, visitors}, {kLabelB},
         "of a closed window: \"Visitors\" at (100, 570)-(170, 590)\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        EXPECT_EQ(ScreenFaults(c.texts, 1024.0f, 768.0f, c.closed), c.expected);
    }
}

// A smaller z is nearer the viewer: with the cover at -175.5, a text at -175 lies behind it and
// one at -176 in front.
TEST(ScreenCheck, AnOpaqueCoverHidesOnlyTheTextsWhollyUnderIt) {
    const ScreenBox frame{256, 128, 768, 640};
    // One box serves as letters and label, since only position and depth matter here; z is set
    // afterwards because Text does not take it.
    auto at = [](const char* text, ScreenBox letters, float z) {
        ScreenText shown = Text(text, letters, letters, kLabelA);
        shown.z = z;
        return shown;
    };
    // Only the first text is both behind the cover and inside its box. The third runs from 700 to
    // 800, past the cover's edge at 768, so part of it still shows; the fourth has the same depth
    // but starts beyond that edge.
    const std::vector<ScreenText> texts = {
        at("under", {463, 582, 603, 602}, -175.0f), at("over", {429, 592, 593, 624}, -176.0f),
        at("half out", {700, 300, 800, 320}, -175.0f), at("beside", {800, 300, 900, 320}, -175.0f)};
    std::string seen;
    // Joining the names checks the order of the remaining texts as well as which ones remain.
    for (const ScreenText& text : Uncovered(texts, frame, -175.5f)) seen += text.text + ";";
    EXPECT_EQ(seen, "over;half out;beside;");
}

TEST(ScreenCheck, InternalNamesAreTheDataSNamesNotWords) {
    // Covers capitals with a space, lower case with underscores, a placeholder still between its
    // hash signs, and lower case with a space.
    for (const char* name : {"MAP JX", "jx_porch_sub_door", "Score: #TOTAL_SCORE#", "qk glasshouse"})
        EXPECT_TRUE(IsInternalName(name)) << name;
    // JUNK shows that capitals alone do not make a name internal, and the score line passes once a
    // number stands where the placeholder was.
    for (const char* words : {"The Automaton's Door", "Options", "JUNK", "Quick hints", "Score: 120"})
        EXPECT_FALSE(IsInternalName(words)) << words;
}

namespace {

// Makes a distinct window identity from a small number, for comparison only. Numbers 1 to 3 give
// the same addresses as kLabelA, kLabelB and kButton, so a test that mixes both kinds needs higher
// ones, as the contrast test does with 40.
const Kestrix::GUIWindow* Id(uintptr_t n) { return reinterpret_cast<const Kestrix::GUIWindow*>(n * 0x10); }

// A part of window `n` under the ancestors `up` (nearest first).
ScreenPart Part(uintptr_t n, const std::string& name, ScreenBox box, float z, bool control,
                std::vector<uintptr_t> up = {}) {
    ScreenPart part;
    part.window = Id(n);
    part.name = name;
    // The part's own window comes first and its ancestors follow, so a part can be matched to an
    // open window at whatever depth it sits.
    part.windows.push_back(Id(n));
    for (uintptr_t ancestor : up) part.windows.push_back(Id(ancestor));
    part.box = box;
    part.z = z;
    // Parts are drawn by default; a test of blank controls turns this off on its own copy.
    part.drawn = true;
    part.control = control;
    return part;
}

}  // namespace

// Screens of a few parts each: the guide over the menu, the credits over a
// place, the in-level menu over a close-up, two profile windows stacked;
// each planted fault is named, and the sound screens pass.
TEST(ScreenCheck, FindsWhatStandsInFrontOfAnOpenWindowOrTakesItsPointer) {
    // The guide (1) over the menu: its page (2) and a chapter button (3).
    const ScreenPart page = Part(2, "window_strategy/background", {0, 0, 1024, 768}, -215.0f, false, {1});
    // Its centre is (510, 458), the point where the check tries a click.
    const ScreenPart chapter = Part(3, "window_strategy/chapters_menu/button_1", {380, 430, 640, 486}, -215.1f, true, {1});
    // This box holds the point (510, 458) too, but the button lies far behind the page, -175.5
    // against -215, and is no control, so this version is harmless.
    ScreenPart bonus = Part(4, "window_main_menu/controls/button_bonus", {384, 420, 640, 490}, -175.5f, false, {5});
    ScreenPart bonusInFront = bonus;
    // Now in front of the page at -215. It is still no control, so the report names the stacking
    // and no stolen click.
    bonusInFront.z = -216.0f;
    ScreenPart bonusTakingThePointer = bonus;
    // The depth stays behind the page: taking the pointer is a fault of its own, even for a part
    // that the guide hides.
    bonusTakingThePointer.control = true;
    const OpenWindow guide{Id(1), "window_strategy"};
    // The credits' cover (6) over a place's object (7).
    const ScreenPart cover = Part(8, "credits_cover/background", {0, 0, 1024, 768}, -215.0f, false, {6});
    const ScreenPart object = Part(7, "jx_porch/lantern", {100, 100, 200, 300}, -176.0f, false, {9});
    ScreenPart objectInFront = object;
    objectInFront.z = -216.0f;
    const OpenWindow credits{Id(6), "credits_cover"};
    // The in-level menu (10) under a close-up's frame (12) and its clickable
    // key (13).
    const ScreenPart panel = Part(11, "window_options/background", {256, 196, 768, 620}, -220.0f, false, {10});
    // Its centre is (360, 236), which lies inside both the close-up's frame and its key; only the
    // key is a control and can take the click.
    const ScreenPart ok = Part(14, "window_options/controls/button_0", {312, 220, 408, 252}, -220.1f, true, {10});
    ScreenPart frame = Part(12, "jx_porch_sub_door/frame", {200, 150, 824, 650}, -219.0f, false, {15});
    ScreenPart key = Part(13, "jx_porch_sub_door/key", {300, 210, 420, 260}, -219.1f, true, {15});
    ScreenPart frameInFront = frame, keyInFront = key, keyOff = key;
    // With its control off, the key still lies under the button's centre but no longer competes
    // for the click.
    keyOff.control = false;
    frameInFront.z = -221.0f;
    // Both parts pass in front of the panel at -220 and the button at -220.1, and the key stays a
    // control, so that case expects two stacking lines and then a pointer line.
    keyInFront.z = -221.1f;
    const OpenWindow menu{Id(10), "window_options"};
    // A visitor's window (20) with a shade over the list (21) and its slot.
    const ScreenPart shade = Part(22, "window_create_profile/shade", {0, 0, 1024, 768}, -180.0f, false, {20});
    // Its centre, (432, 456), falls inside the slot's box, which spans 384 to 640 by 440 to 472.
    const ScreenPart create = Part(23, "window_create_profile/controls/button_0", {384, 440, 480, 472}, -180.1f, true, {20});
    const ScreenPart slot = Part(24, "window_profiles/controls/window_users/name_02", {384, 440, 640, 472}, -179.0f,
                                 true, {21});
    ScreenPart slotBlocked = slot;
    slotBlocked.control = false;
    // Both windows are open at once, the front one listed first. The shade at -180 stands before
    // the slot at -179, and neither case expects that as a fault against the list.
    const OpenWindow creating{Id(20), "window_create_profile"}, list{Id(21), "window_profiles"};

    struct Case {
        const char* screen;
        std::vector<ScreenPart> parts;
        std::vector<OpenWindow> open;
        std::string expected;
    };
    const Case cases[] = {
        {"the guide over the menu", {bonus, page, chapter}, {guide}, ""},
        {"a menu button in front of the guide", {bonusInFront, page, chapter}, {guide},
         "in front of window_strategy: window_main_menu/controls/button_bonus at (384, 420)-(640, 490)\n"},
        {"a menu button behind the guide taking the pointer", {bonusTakingThePointer, page, chapter}, {guide},
         "window_strategy: window_main_menu/controls/button_bonus takes the pointer at the centre of "
         "window_strategy/chapters_menu/button_1\n"},
        {"the credits over the place", {object, cover}, {credits}, ""},
        {"the credits under a place's object", {objectInFront, cover}, {credits},
         "in front of credits_cover: jx_porch/lantern at (100, 100)-(200, 300)\n"},
        {"the in-level menu over a close-up whose objects are off", {frame, keyOff, panel, ok}, {menu}, ""},
        {"the in-level menu over a close-up still taking clicks", {frame, key, panel, ok}, {menu},
         "window_options: jx_porch_sub_door/key takes the pointer at the centre of "
         "window_options/controls/button_0\n"},
        {"the in-level menu under a close-up", {frameInFront, keyInFront, panel, ok}, {menu},
         "in front of window_options: jx_porch_sub_door/frame at (200, 150)-(824, 650)\n"
         "in front of window_options: jx_porch_sub_door/key at (300, 210)-(420, 260)\n"
         "window_options: jx_porch_sub_door/key takes the pointer at the centre of "
         "window_options/controls/button_0\n"},
        {"a visitor's window over the list, the list's slots off", {slotBlocked, shade, create}, {creating, list}, ""},
        {"a slot under a visitor's window taking the pointer", {slot, shade, create}, {creating, list},
         "window_create_profile: window_profiles/controls/window_users/name_02 takes the pointer at the "
         "centre of window_create_profile/controls/button_0\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        // The routing is built from the same parts as the check, so a click's outcome follows from
        // the boxes and control flags set above.
        EXPECT_EQ(CoverFaults(c.parts, c.open, {}, BoxRouting(c.parts)), c.expected);
    }
    // A cursor drawn in front of everything is no fault; a click that the
    // GUI gives to nothing (a modal window elsewhere holds it) misses.
    ScreenPart cursor = Part(30, "cursor", {500, 440, 532, 472}, -300.0f, false, {31});
    // The cursor covers the chapter button's centre and is in front of the guide. It is excused
    // through its ancestor 31, not its own window 30, and is left out of the routing so that it
    // cannot take the click.
    EXPECT_EQ(CoverFaults({cursor, page, chapter}, {guide}, {Id(31)}, BoxRouting({page, chapter})), "");
    // The routing is a plain function from a point to the windows hit there. An empty answer gets
    // its own message, since there is no other window to name as the taker.
    EXPECT_EQ(CoverFaults({page, chapter}, {guide}, {}, [](float, float) { return std::vector<const Kestrix::GUIWindow*>{}; }),
              "window_strategy: a click at the centre of window_strategy/chapters_menu/button_1 misses it\n");
}

// A level's stacks: a card in front of the close-ups and the place, the
// HUD in front of the place's layers (a close-up may cover it), open
// windows in front of the hint runes of the place, and controls that show.
TEST(ScreenCheck, FindsWhatALevelStacksInTheWrongOrder) {
    // The place (50) with its ladder (51), the desk's close-up (52) in it
    // with its frame (53), the give-item pop-up (54) with its card (55) and
    // OK button (56), the HUD (57) with its diary button (58), the in-level
    // menu (59) with its panel (60), and hint runes (61) with a rune (62).
    const ScreenPart ladder = Part(51, "jx_dome/ladder", {20, 0, 120, 400}, -176.0f, false, {50});
    ScreenPart ladderInFront = ladder;
    // In front of the diary button at -185, whose box it overlaps, so the place's layer would
    // cover the HUD.
    ladderInFront.z = -200.0f;
    // The chain holds the desk and the place around it. With the desk listed before the place, a
    // fault is reported once, under the desk's name.
    const ScreenPart frame = Part(53, "jx_parlour_sub_desk/frame", {200, 150, 824, 650}, -180.0f, false, {52, 50});
    const ScreenPart card = Part(55, "give_item_pop_up/window/background", {352, 200, 672, 420}, -190.0f, false, {54});
    ScreenPart cardBehind = card;
    // Just behind the close-up's frame at -180, which then covers the card.
    cardBehind.z = -179.0f;
    const ScreenPart ok = Part(56, "give_item_pop_up/window/background/ok", {460, 220, 564, 260}, -190.1f, true, {55, 54});
    const ScreenPart okCaption = Part(63, "give_item_pop_up/window/background/ok/text", {470, 225, 554, 255}, -190.2f,
                                     false, {56, 55, 54});
    ScreenPart okBlank = ok;
    // Still a control that takes clicks, but with no picture of its own.
    okBlank.drawn = false;
    const ScreenPart diary = Part(58, "left_part_parent/diary_ui_parent/book_selection", {0, 0, 150, 160}, -185.0f, true,
                                  {57});
    const ScreenPart panel = Part(60, "window_options/background", {256, 196, 768, 620}, -220.0f, false, {59});
    const ScreenPart rune = Part(62, "a window", {480, 300, 544, 364}, -210.0f, false, {61, 50});
    ScreenPart runeInFront = rune;
    runeInFront.z = -230.0f;
    ScreenPart runeInTheCloseUp = runeInFront;
    // The depth stays at -230; only the chain changes. With the desk among its ancestors, the rune
    // belongs to the close-up and is allowed in front of its frame.
    runeInTheCloseUp.windows = {Id(62), Id(61), Id(52), Id(50)};

    // The names here are what the reports print, so they need not match the names of the parts.
    const OpenWindow place{Id(50), "jx_dome"}, desk{Id(52), "jx_parlour_sub_desk"}, popUp{Id(54), "the give-item pop-up"},
        hud{Id(57), "the HUD"}, menu{Id(59), "window_options"}, runes{Id(61), "the hint runes"};
    struct Case {
        const char* screen;
        std::vector<ScreenPart> parts;
        std::vector<OpenWindow> front, behind;
        // Excuses whole branches: the close-up's frame also descends from the place, and only the
        // exception for 52 lets it stand over the HUD.
        std::vector<const Kestrix::GUIWindow*> except;
        std::string expected;
    };
    const Case cases[] = {
        {"a card over a close-up", {frame, card, ok}, {popUp}, {desk, place}, {}, ""},
        {"a card under a close-up", {frame, cardBehind}, {popUp}, {desk, place}, {},
         "jx_parlour_sub_desk over the give-item pop-up: jx_parlour_sub_desk/frame at (200, 150)-(824, 650)\n"},
        {"the HUD over the place's ladder", {ladder, diary}, {hud}, {place}, {Id(52)}, ""},
        {"a camera layer over the HUD", {ladderInFront, diary}, {hud}, {place}, {Id(52)},
         "jx_dome over the HUD: jx_dome/ladder at (20, 0)-(120, 400)\n"},
        {"a close-up over the HUD", {frame, Part(64, "hud/left", {150, 100, 300, 200}, -179.0f, false, {57})}, {hud},
         {place}, {Id(52)}, ""},
        {"hint runes under the in-level menu", {rune, panel}, {menu, desk}, {runes}, {}, ""},
        {"hint runes over the in-level menu", {runeInFront, panel}, {menu, desk}, {runes}, {},
         "the hint runes over window_options: a window at (480, 300)-(544, 364)\n"},
        {"hint runes over the close-up they were not shown in", {runeInFront, frame}, {menu, desk}, {runes}, {},
         "the hint runes over jx_parlour_sub_desk: a window at (480, 300)-(544, 364)\n"},
        {"hint runes in the close-up they circle", {runeInTheCloseUp, frame}, {menu, desk}, {runes}, {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.screen);
        EXPECT_EQ(OrderFaults(c.parts, c.front, c.behind, c.except), c.expected);
    }
    // A card's OK button shows by its own picture or by its caption; a box
    // with neither is a fault.
    EXPECT_EQ(BlankControls({card, ok}, popUp), "");
    // The caption counts for the button because 56 is in its window chain.
    EXPECT_EQ(BlankControls({card, okBlank, okCaption}, popUp), "");
    EXPECT_EQ(BlankControls({card, okBlank}, popUp),
              "the give-item pop-up: nothing drawn at give_item_pop_up/window/background/ok (460, 220)-(564, 260)\n");
}

TEST(ScreenCheck, TextsReadAgainstTheirGroundAtFourAndAHalfToOne) {
    const float white[3] = {255, 255, 255}, black[3] = {0, 0, 0}, navy[3] = {30, 28, 62};
    // The two ends of the scale: white on black gives (1 + 0.05) / (0 + 0.05) = 21, and a colour
    // on itself gives 1.
    EXPECT_NEAR(ContrastRatio(white, black), 21.0, 0.01);
    EXPECT_NEAR(ContrastRatio(navy, navy), 1.0, 0.001);
    // A navy panel with a name on it, in each colour a visitor's name takes.
    TestSupport::Picture screen(64, 32);
    screen.Fill(0, 0, 64, 32, {30, 28, 62});
    // Every fourth byte from index 3 is a pixel's alpha, set to 255 to make the panel opaque.
    for (size_t i = 3; i < screen.rgba.size(); i += 4) screen.rgba[i] = 255;
    struct Case {
        const char* colour;
        Kestrix::Color ink;
        bool readable;
    };
    // By the usual relative-luminance formula, the first three come to roughly 10.6, 9.4 and 6 to
    // one against the navy, above the 4.5 limit, and dark red to about 1.2. The last is meant to
    // be judged as blended: at 0.6 alpha, navy shows through and brings it down to about 1.9.
    const Case cases[] = {
        {"gold", {1.0f, 0.79f, 0.0f, 1.0f}, true},
        {"rose", {0.93f, 0.72f, 0.72f, 1.0f}, true},
        {"warm red", {1.0f, 0.45f, 0.3f, 1.0f}, true},
        {"dark red", {0.4f, 0.0f, 0.0f, 1.0f}, false},
        {"bright red, half seen", {0.88f, 0.12f, 0.0f, 0.6f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        ScreenText name = Text("Anna", {10, 10, 50, 20}, {8, 8, 56, 24}, kLabelA);
        name.colour = c.ink;
        // The screen's size equals the picture's, so a unit in the text's box is one pixel of the
        // picture.
        const std::string faults = ContrastFaults({name}, {}, screen, 64.0f, 32.0f);
        EXPECT_EQ(faults.empty(), c.readable) << faults;
        // Under an opaque part drawn in front of it, it is not seen at all.
        ScreenPart over = Part(40, "window_strategy/background", {0, 0, 64, 32}, -1.0f, false);
        // The two unreadable colours must report nothing here either, which shows that the cover
        // silences them.
        EXPECT_EQ(ContrastFaults({name}, {over}, screen, 64.0f, 32.0f), "");
    }
}

// The screen check on planted faults: each is found and named with its
// boxes, and a clean screen passes.

#include "ScreenCheck.h"

#include "engine/gui/GUIWindow.h"

#include <gtest/gtest.h>

using namespace PlaythroughTests;

namespace {

// Stand-ins for windows: the check compares their addresses only.
const auto* const kLabelA = reinterpret_cast<const Kestrix::GUIWindow*>(0x10);
const auto* const kLabelB = reinterpret_cast<const Kestrix::GUIWindow*>(0x20);
const auto* const kButton = reinterpret_cast<const Kestrix::GUIWindow*>(0x30);

ScreenText Text(const std::string& text, ScreenBox letters, ScreenBox label, const Kestrix::GUIWindow* window,
                const Kestrix::GUIWindow* parent = nullptr, bool resting = true) {
    ScreenText shown{text, letters, label, {window}};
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
        std::vector<const Kestrix::GUIWindow*> closed;
        std::string expected;
    };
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

TEST(ScreenCheck, AnOpaqueCoverHidesOnlyTheTextsWhollyUnderIt) {
    const ScreenBox frame{256, 128, 768, 640};
    auto at = [](const char* text, ScreenBox letters, float z) {
        ScreenText shown = Text(text, letters, letters, kLabelA);
        shown.z = z;
        return shown;
    };
    const std::vector<ScreenText> texts = {
        at("under", {463, 582, 603, 602}, -175.0f), at("over", {429, 592, 593, 624}, -176.0f),
        at("half out", {700, 300, 800, 320}, -175.0f), at("beside", {800, 300, 900, 320}, -175.0f)};
    std::string seen;
    for (const ScreenText& text : Uncovered(texts, frame, -175.5f)) seen += text.text + ";";
    EXPECT_EQ(seen, "over;half out;beside;");
}

TEST(ScreenCheck, InternalNamesAreTheDataSNamesNotWords) {
    for (const char* name : {"MAP JX", "jx_porch_sub_door", "Score: #TOTAL_SCORE#", "qk glasshouse"})
        EXPECT_TRUE(IsInternalName(name)) << name;
    for (const char* words : {"The Automaton's Door", "Options", "JUNK", "Quick hints", "Score: 120"})
        EXPECT_FALSE(IsInternalName(words)) << words;
}

// GUI sounds played in turn per name, and label groups.

#include "GUISoundFixture.h"

#include "engine/gui/GUISoundManager.h"
#include "engine/gui/GUITextLabelGroupManager.h"

#include <gtest/gtest.h>

#include <vector>

using namespace GUITests;
using namespace Kestrix;

namespace {

// Play moves the index before it plays, wrapping at the set's size. With three sounds and a start
// at 0, the first call gives 1, then 2, then 0 again.
TEST(GUISoundManagerTest, ASetPlaysItsSoundsInTurnStartingWithTheSecond) {
    SoundFixture sounds;
    GUISoundManager gui;
    for (int i = 0; i < 3; ++i) gui.AddSound("click", "tick.wav", true);
    gui.AddSound("one", "tick.wav", true);
    const GUISoundSet* set = gui.FindSet("click");
    ASSERT_NE(set, nullptr);
    ASSERT_EQ(set->sounds.size(), 3u);

    const int expected[] = {1, 2, 0, 1, 2};
    for (int index : expected) {
        gui.Play("click");
        EXPECT_EQ(set->currentIndex, uint32_t(index));
        // Asking all three also shows that the other two stay silent. Started stops each sound it
        // checks, so nothing is still playing when the next round begins.
        for (int i = 0; i < 3; ++i) EXPECT_EQ(sounds.Started(set->sounds[size_t(i)]), i == index) << index;
    }
    // A set of one always plays its sound.
    Sound* only = gui.FindSet("one")->sounds[0];
    for (int i = 0; i < 2; ++i) {
        gui.Play("one");
        EXPECT_TRUE(sounds.Started(only));
    }
    gui.Play("nobody");  // unbound names stay silent
    gui.Clear();
    EXPECT_EQ(gui.FindSet("click"), nullptr);
}

TEST(GUISoundManagerTest, NothingIsRegisteredWithoutANameAFileOrASoundManager) {
    {
        // The braces matter: the fixture unpublishes its sound manager when it goes, which gives
        // the last part of the test its missing manager.
        SoundFixture sounds;
        GUISoundManager gui;
        gui.AddSound("", "tick.wav", false);
        gui.AddSound("a", nullptr, false);
        gui.AddSound("b", "", false);
        EXPECT_EQ(gui.FindSet(""), nullptr);
        EXPECT_EQ(gui.FindSet("a"), nullptr);
        EXPECT_EQ(gui.FindSet("b"), nullptr);
    }
    GUISoundManager silent;
    silent.AddSound("a", "tick.wav", false);
    silent.Play("a");
    EXPECT_EQ(silent.FindSet("a"), nullptr);
}

TEST(GUITextLabelGroupManagerTest, ALabelIsInOneGroupOnceAtMost) {
    GUITextLabelGroupManager groups;
    // Labels are only pointed at, never touched.
    auto* a = reinterpret_cast<GUITextLabel*>(0x10);
    auto* b = reinterpret_cast<GUITextLabel*>(0x20);
    auto* c = reinterpret_cast<GUITextLabel*>(0x30);
    using List = std::vector<GUITextLabel*>;

    groups.AddLabel(a, "x");
    groups.AddLabel(b, "x");
    groups.AddLabel(c, "x");
    // Joining "y" takes the label out of "x" first; the labels left behind keep their order.
    groups.AddLabel(a, "y");
    EXPECT_EQ(groups.GetGroup("x"), (List{b, c}));
    EXPECT_EQ(groups.GetGroup("y"), (List{a}));
    // Adding a label to the group it is already in must not list it twice.
    groups.AddLabel(a, "y");
    EXPECT_EQ(groups.GetGroup("y"), (List{a}));
    // An empty name takes the label out of its group without putting it in another.
    groups.AddLabel(b, "");
    EXPECT_EQ(groups.GetGroup("x"), (List{c}));
    EXPECT_TRUE(groups.GetGroup("unknown").empty());
    EXPECT_TRUE(groups.GetGroup("").empty());
    groups.RemoveLabel(c);
    // Removing a label that is in no group does nothing.
    groups.RemoveLabel(c);
    EXPECT_TRUE(groups.GetGroup("x").empty());
}

}  // namespace

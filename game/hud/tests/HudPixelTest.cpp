// The parlour's HUD drawn headless by the real OpenGL device one second in:
// the HUD scene's parts at rest, the object list's paper risen, a comment
// faded in and a ring of hint runes closing. The frame is compared with one
// composed here from the generator's own pictures at the places the data
// gives; text, which only the font code lays out, and the ring's turning
// runes are left out of that comparison, and each rune is found instead by
// the dot at its centre, where the ring's geometry puts it.

#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/hud/UI.h"
#include "tools/testsupport/hud/HudWorld.h"
#include "tools/testsupport/quest/ThisFrame.h"
#include "questengine/objects/GroupManager.h"
#include "tools/testsupport/Picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace {

using Kestrix::Vector2;
using TestSupport::Picture;

constexpr uint32_t kWidth = 1024;
constexpr uint32_t kHeight = 768;
// Colours match to within this much: texels are drawn one to one, and the
// soft edges of the buttons blend a little differently on the device.
constexpr int kTolerance = 8;
constexpr size_t kArcOutliers = 40;
constexpr float kPi = 3.14159265358979f;
const Vector2 kRingCentre(512.0f, 420.0f);

Picture HudPicture(const std::string& shader) {
    std::string name = shader;
    for (char& c : name)
        if (c == '/') c = '_';
    Picture picture;
    const std::string path = std::string(KX_SAMPLE_DATA_ROOT) + "/data/ingame_ui/pictures/" + name + ".png";
    EXPECT_TRUE(TestSupport::ReadPng(path, picture)) << path;
    return picture;
}

// A frame composed in floating point, blended source-alpha over inverse
// source-alpha onto black, with the places no picture decides left out.
class ComposedFrame {
public:
    ComposedFrame() : rgb(size_t(kWidth) * kHeight * 3, 0.0f), compared(size_t(kWidth) * kHeight, true) {}

    // `w` x `h` texels of the picture from (sx, sy), lower-left at (x, y);
    // rows taken from the top down when `flipped`.
    void Paint(const Picture& picture, int x, int y, int w, int h, bool flipped = false) {
        for (int row = 0; row < h; ++row)
            for (int column = 0; column < w; ++column) {
                const int px = x + column, py = y + row;
                if (px < 0 || py < 0 || px >= int(kWidth) || py >= int(kHeight)) continue;
                const uint8_t* texel = picture.At(uint32_t(column), uint32_t(flipped ? h - 1 - row : row));
                const float a = texel[3] / 255.0f;
                float* out = &rgb[(size_t(py) * kWidth + size_t(px)) * 3];
                for (int c = 0; c < 3; ++c) out[c] = texel[c] * a + out[c] * (1.0f - a);
            }
    }
    void Skip(int x0, int y0, int x1, int y1) {
        for (int y = std::max(0, y0); y < std::min(int(kHeight), y1); ++y)
            for (int x = std::max(0, x0); x < std::min(int(kWidth), x1); ++x) compared[size_t(y) * kWidth + size_t(x)] = false;
    }
    void SkipRing(const Vector2& centre, float inner, float outer) {
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                const float d = std::hypot(float(x) - centre.x, float(y) - centre.y);
                if (d >= inner && d <= outer) compared[size_t(y) * kWidth + x] = false;
            }
    }
    Picture ToPicture() const {
        Picture picture(kWidth, kHeight);
        for (uint32_t y = 0; y < kHeight; ++y)
            for (uint32_t x = 0; x < kWidth; ++x) {
                if (!compared[size_t(y) * kWidth + x]) continue;
                const float* c = &rgb[(size_t(y) * kWidth + x) * 3];
                picture.Set(x, y, TestSupport::Rgb{int(std::lround(c[0])), int(std::lround(c[1])), int(std::lround(c[2]))});
            }
        return picture;
    }

private:
    std::vector<float> rgb;
    std::vector<bool> compared;
};

class HudPixelTest : public ::testing::Test {
protected:
    HudTests::HudWorld sample{SceneTests::Device::OpenGL, KX_SAMPLE_DATA_ROOT};
    SceneTests::SceneTestWorld& world = sample.world;
};

TEST_F(HudPixelTest, ParlourHudWithListCommentAndRunesMatchesItsPictures) {
    QuestEngine::GroupManager groups("data\\scenes\\jx_parlour\\items.xml", world.textTool.get(), "jx_parlour");
    TheGame::UI ui(world.keeper.get(), world.textTool.get(), world.keeper.get(), world.soundLibrary.get(), &groups,
                   sample.upper.get(), &sample.variables);
    // The level makes its dialog over the HUD scene, which hides the dialog's layers.
    TheGame::Dialog dialog(world.textTool.get(), &sample.variables, world.keeper.get(), ui.GetScene());
    ui.GetCommentBox()->Show(L"The stars will wait for a steady hand.", 3.0f, true);
    ui.ShowHintRunes(kRingCentre, 100.0f, ui.GetRunesParent());
    world.Cursor(1020.0f, 760.0f);
    for (int i = 0; i < 10; ++i) {
        world.BeginFrame(0.1f);
        ui.Update(false, false, false, QuestTests::ThisFrame());
        dialog.Update(QuestTests::ThisFrame());
    }
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());
    ASSERT_EQ(actual.width, kWidth);

    ComposedFrame frame;
    const std::string hud = "gameplay/ui/hud/";
    // The left part at (0, 130) with the diary and map buttons' first faces.
    frame.Paint(HudPicture(hud + "left_part"), 0, 130, 128, 128);
    frame.Paint(HudPicture(hud + "diary_button"), 8, 170, 64, 64);
    frame.Paint(HudPicture(hud + "map_button"), 88, 138, 32, 32);
    // The right part at (896, 130): the hint button with the charge ring's
    // first frame and the note button; the part's artefact button stands
    // in the bar's band, centred where a collected star lands (66, 84).
    frame.Paint(HudPicture(hud + "right_part"), 896, 130, 128, 256);
    frame.Paint(HudPicture(hud + "hint_button"), 928, 230, 64, 64);
    frame.Paint(HudPicture(hud + "charge"), 928, 230, 64, 64);
    frame.Paint(HudPicture(hud + "artefact_button"), 34, 52, 64, 64);
    frame.Paint(HudPicture(hud + "note_button"), 904, 138, 32, 32);
    // The list's paper risen to rest, the comment strip mirrored top to bottom.
    frame.Paint(HudPicture("gameplay/ui/ho/paper_background"), 123, -5, 1024, 128);
    frame.Paint(HudPicture("gameplay/ui/comment_box"), 0, 704, 1024, 64, true);
    // The mirrored strip's outermost texels come out a row or a column off.
    frame.Skip(0, 704, 1024, 707);
    frame.Skip(0, 763, 1024, 768);
    frame.Skip(0, 704, 4, 768);
    frame.Skip(1020, 704, 1024, 768);
    // Text: the titles, the count line, the comment, the score and the
    // diary's record count.
    frame.Skip(200, 0, 806, 70);
    frame.Skip(385, 58, 631, 90);
    frame.Skip(17, 717, 1007, 768);
    frame.Skip(901, 297, 1019, 327);
    frame.Skip(71, 175, 101, 205);
    // The ring: 306 from its centre one second in (half way from 512 to
    // 100), each rune reaching 46 beyond.
    const float radius = 0.5f * 512.0f + 0.5f * 100.0f;
    frame.SkipRing(kRingCentre, radius - 50.0f, radius + 50.0f);
    // The charge ring's thin arc, taken from an atlas of eight, may blend a
    // few of its soft texels with their neighbours.
    EXPECT_TRUE(TestSupport::MatchesPicture(frame.ToPicture(), actual, kTolerance, kArcOutliers, "hud"));

    // Each rune's centre dot where the ring puts it: turned by 3 rad in the
    // second, rune i a twentieth of a turn further; those over other
    // widgets are not looked at.
    int found = 0;
    for (int i = 0; i < 20; ++i) {
        const float angle = 3.0f + float(i) * 2.0f * kPi / 20.0f;
        const int x = int(std::lround(kRingCentre.x + radius * std::cos(angle)));
        const int y = int(std::lround(kRingCentre.y + radius * std::sin(angle)));
        if (y < 140 || y > 690) continue;
        EXPECT_TRUE(TestSupport::MatchesPixel(actual, uint32_t(x), uint32_t(y), {255, 240, 180}, 40)) << i;
        ++found;
    }
    EXPECT_GE(found, 12);
}

}  // namespace

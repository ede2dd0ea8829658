// The eye effect: its pupil sits on a circle around the layer's origin on the
// cursor's side, goes with the layer's alpha, and holds its own texture.

#include "tools/testsupport/engine/ThisFrame.h"
#include "tools/testsupport/scene/SceneTestWorld.h"

#include "engine/core/Error.h"
#include "engine/core/MessageManager.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderTextures.h"
#include "engine/graphics/Texture2D.h"
#include "engine/graphics/TextureManager.h"
#include "engine/gui/GUIWindow.h"
#include "scenetools/effects/Eye.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "tools/pyrowriter/PyroEffectWriter.h"

#include <gtest/gtest.h>

#include <cmath>

namespace SceneTests {
namespace {

using SceneTools::Eye;

// Plays a scene with two eye layers and checks where the pupil goes, how long its texture stays
// loaded and how a bad picture ends the scene. The fixture writes the picture, Open builds and
// starts the scene and fetches the effects, and FrameWithCursor runs one frame at a given cursor
// position. Results are read from the effects after that frame, because position and loading are
// settled in the player's Update. HasTexture asks the texture manager by name, which tells a
// texture still held by the other eye from one that is gone.
bool HasTexture(const Kestrix::ShaderManager& shaders, const std::string& name) {
    std::vector<Kestrix::Texture2D*> all;
    shaders.GetTextureManager()->GetTextures(all);
    for (const Kestrix::Texture2D* texture : all)
        if (texture->GetName() == name) return true;
    return false;
}

class EyeEffectTest : public ::testing::Test {
protected:
    // The picture is 2 by 2 pixels of four bytes, 16 bytes in all. The tests rely on that size:
    // the pupil is 2 wide, so its centre lies 1 from its corner.
    EyeEffectTest() {
        const std::vector<uint8_t> white(2 * 2 * 4, 255);
        const std::vector<uint8_t> tga = PyroTools::EncodeTga(2, 2, white);
        picture = world.Write("data/eye/pupil.tga", std::string(tga.begin(), tga.end()));
    }

    // Two eyes of the same picture, the first at (20, 20) with radius 4.
    void Open() {
        player = world.MakeScene("<scene><layers>"
                                 "<left position=\"20 20\" size=\"8 8\" effect=\"eye\" image=\"" +
                                 picture +
                                 "\" radius=\"4\"/>"
                                 "<right position=\"40 20\" size=\"8 8\" effect=\"eye\" image=\"" +
                                 picture + "\"/></layers><animations/><maps/></scene>");
        // The effects are looked up after Start. Index 0 is taken as the left eye, following the
        // order of the layers in the scene text.
        player->Start();
        ASSERT_EQ(player->GetEffectsManager()->GetCount(), 2u);
        left = dynamic_cast<Eye*>(player->GetEffectsManager()->GetEffect(0));
        right = dynamic_cast<Eye*>(player->GetEffectsManager()->GetEffect(1));
        ASSERT_NE(left, nullptr);
        ASSERT_NE(right, nullptr);
    }

    // The frame with the GUI's cursor at (x, y).
    void FrameWithCursor(float x, float y) {
        world.BeginFrame(0.1f);
        // The cursor must be set before Update, which places the pupil from it.
        world.gui->SetCursorPosition(Kestrix::Vector2(x, y));
        player->Update(TestSupport::ThisFrame());
    }

    // Declared before the player, so it is destroyed after it: the player goes while the world it
    // was made in still stands.
    SceneTestWorld world;
    std::string picture;
    std::unique_ptr<SceneTools::ScenePlayer> player;
    // Borrowed from the player's effects manager and not owned here; replacing the player leaves
    // both pointers stale.
    Eye* left = nullptr;
    Eye* right = nullptr;
};

TEST_F(EyeEffectTest, ThePupilSitsOnTheCircleTowardsTheCursor) {
    Open();
    // At 45 degrees both parts of a radius of 4 are 4 / sqrt(2), about 2.83, since 2.83 squared
    // twice gives 16.
    const float d = 4.0f / std::sqrt(2.0f);
    // Distance does not matter, only direction: (21, 21) is little more than one unit from the
    // centre and still puts the pupil at the full radius.
    const struct {
        float cursorX, cursorY;
        float centreX, centreY;  // relative to the layer's origin
    } cases[] = {
        {30.0f, 20.0f, 4.0f, 0.0f},  {20.0f, 35.0f, 0.0f, 4.0f}, {5.0f, 20.0f, -4.0f, 0.0f},
        {10.0f, 10.0f, -d, -d},      {21.0f, 21.0f, d, d},
        // Exactly on the centre the pupil stays centred.
        {20.0f, 20.0f, 0.0f, 0.0f},
    };
    for (const auto& c : cases) {
        FrameWithCursor(c.cursorX, c.cursorY);
        // Read back first, so that a cursor the GUI did not take is not mistaken for a wrong
        // pupil.
        const Kestrix::Vector2 cursor = world.gui->GetCursorPosition();
        ASSERT_NEAR(cursor.x, c.cursorX, 1e-3f);
        ASSERT_NEAR(cursor.y, c.cursorY, 1e-3f);
        ASSERT_TRUE(left->IsLoaded());
        EXPECT_NEAR(left->GetOrigin().x, 20.0f, 1e-4f);
        EXPECT_NEAR(left->GetOrigin().y, 20.0f, 1e-4f);
        const Kestrix::Vector2 position = left->GetPupilWindow()->GetPosition();
        // The window's position is its corner relative to the layer window. For the cursor at (30,
        // 20) it is (3, -1), and adding 1 to both gives the centre (4, 0).
        EXPECT_NEAR(position.x + 1.0f, c.centreX, 1e-4f) << c.cursorX << " " << c.cursorY;
        EXPECT_NEAR(position.y + 1.0f, c.centreY, 1e-4f) << c.cursorX << " " << c.cursorY;
        EXPECT_EQ(left->GetPupilWindow()->GetParent(), left->GetLayerWindow());
    }
    // The right eye has no radius attribute in the scene text.
    EXPECT_EQ(right->GetRadius(), Eye::DefaultRadius);
}

TEST_F(EyeEffectTest, ATransparentLayerUnloadsItsPupilAndTheOtherEyeKeepsTheSharedPicture) {
    Open();
    FrameWithCursor(30.0f, 20.0f);
    ASSERT_TRUE(left->IsLoaded());
    ASSERT_TRUE(right->IsLoaded());
    Kestrix::Texture2D* shared = right->GetTexture();
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(left->GetTexture(), shared);
    // The pupil's quad draws that texture, blended.
    const Kestrix::Model* quad = left->GetPupilWindow()->GetModel();
    ASSERT_NE(quad, nullptr);
    ASSERT_NE(quad->shader, nullptr);
    EXPECT_TRUE(quad->shader->alphaBlend);
    ASSERT_FALSE(quad->shader->layerStates.empty());
    EXPECT_EQ(quad->shader->layerStates[0]->textures->GetTexture(0), shared);
    EXPECT_EQ(left->GetPupilWindow()->GetSize().x, 2.0f);

    // The new alpha shows in the effect after the next frame's Update.
    player->GetLayer("left")->GetWindow()->SetAlpha(0.0f);
    FrameWithCursor(30.0f, 20.0f);
    EXPECT_FALSE(left->IsLoaded());
    EXPECT_EQ(left->GetPupilWindow(), nullptr);
    EXPECT_EQ(left->GetTexture(), nullptr);
    EXPECT_TRUE(HasTexture(*world.shaders, picture));
    EXPECT_EQ(right->GetTexture(), shared);
    // Drawing has to work with one eye unloaded and the other still using the texture.
    world.Draw();

    player->GetLayer("right")->GetWindow()->SetAlpha(0.0f);
    // With the last eye unloaded the texture leaves the manager too.
    FrameWithCursor(30.0f, 20.0f);
    EXPECT_FALSE(right->IsLoaded());
    EXPECT_FALSE(HasTexture(*world.shaders, picture));

    player->GetLayer("left")->GetWindow()->SetAlpha(1.0f);
    // One frame both reloads the pupil and places it: the cursor is straight below the origin, so
    // the centre lies at y = 4.
    FrameWithCursor(20.0f, 35.0f);
    ASSERT_TRUE(left->IsLoaded());
    EXPECT_NEAR(left->GetPupilWindow()->GetPosition().y + 1.0f, 4.0f, 1e-4f);
    EXPECT_TRUE(HasTexture(*world.shaders, picture));
}

TEST_F(EyeEffectTest, AMissingOrUnreadablePictureAborts) {
    // The first case has no image attribute, the second names a file that was not written.
    const struct {
        std::string image;
        std::wstring text;
    } cases[] = {{"", L"Eye images incorrect!"}, {"image=\"data\\eye\\none.tga\"", L"Eye image not found!"}};
    for (const auto& c : cases) {
        world.ClearLog();
        // Building, starting and updating all stand inside the try, so the abort may come from
        // whichever step notices the picture.
        try {
            player = world.MakeScene("<scene><layers><e position=\"0 0\" size=\"8 8\" effect=\"eye\" " + c.image +
                                     "/></layers><animations/><maps/></scene>");
            player->Start();
            world.BeginFrame(0.1f);
            player->Update(TestSupport::ThisFrame());
            ADD_FAILURE() << "no abort";
        } catch (const Kestrix::FatalError&) {
        }
        EXPECT_TRUE(world.Logged(Kestrix::MessageFatal, c.text));
    }
}

}  // namespace
}  // namespace SceneTests

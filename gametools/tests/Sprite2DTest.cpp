// Sprites made from layer elements on the real OpenGL device: pictures read
// back, frame masks hit-tested, movement files read and refused.

#include "LayerElement.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/gametools/PackFile.h"
#include "tools/testsupport/gametools/VideoClip.h"

#include "engine/core/Error.h"
#include "engine/core/FileBinary.h"
#include "engine/core/FileManager.h"
#include "engine/core/FileTextual.h"
#include "engine/core/StringUtils.h"
#include "engine/core/math/BoundingBox.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ModelManager.h"
#include "engine/graphics/Shader.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/graphics/TextureManager.h"
#include "engine/graphics/images/Image.h"
#include "engine/gui/GUIWindow.h"
#include "tools/testsupport/gui/FontFiles.h"
#include "tools/testsupport/gui/GUITestWorld.h"
#include "gametools/DataKeeper.h"
#include "gametools/Sprite2D.h"
#include "gametools/SpriteManager.h"
#include "gametools/TexturePack.h"
#include "gametools/VideoPlayer.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "tools/testsupport/ByteWriter.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/ScopedGlobal.h"
#include "tools/testsupport/TempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using namespace GameTools;
using Kestrix::Vector2;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

using SpriteTests::Element;

// The four quarter colours all differ, so a mirrored or half-turned picture cannot pass for the
// plain one.
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};

// Gives each test its own window world, temporary data directory, file and sprite managers, and a
// keeper for the materials, packs and models that elements refer to by name. Tests fill the keeper
// first, then make sprites from elements and look at their controls or at the drawn picture.
class Sprite2DTest : public ::testing::Test {
protected:
    // Members are built in the order they are declared, so the directory exists by the time its
    // path is handed to the file manager.
    Sprite2DTest() : files(Kestrix::FromUtf8(data.Path()), false), filesScope(&files), spritesScope(&sprites) {}

    void SetUp() override {
        KX_REQUIRE_OPENGL(world.graphics.GetDevice());
        // Made only after the device requirement has been checked.
        keeper = std::make_unique<DataKeeper>();
    }

    // Ends the keeper while the world and both managers still stand.
    void TearDown() override { keeper.reset(); }

    // A square texture (4 x 4 unless told) of four quarters: red bottom
    // left, blue bottom right, green top left, white top right.
    void AddQuarterTexture(const std::string& path, uint32_t side = 4) {
        // Handed to the texture manager below and not deleted here.
        auto* image = new Kestrix::Image();
        image->Create(side, side, 32, true, 0, Kestrix::LayoutRGBA);
        const uint32_t half = side / 2;
        for (uint32_t y = 0; y < side; ++y)
            for (uint32_t x = 0; x < side; ++x) {
                // Row 0 is the bottom row. With side 4, half is 2, so x 0..1 and y 0..1 are red.
                // An odd side would make the quarters unequal.
                const Rgb c = y < half ? (x < half ? kRed : kBlue) : (x < half ? kGreen : kWhite);
                uint8_t* p = image->GetRow(y) + x * 4;
                p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b), p[3] = 255;
            }
        // The path is only a name here, as no such picture is on disk; a material that uses it
        // must be made after this call.
        world.graphics.shaders->GetTextureManager()->AddTexture(false, image, path, false);
    }

    // Makes a material whose frames all show the same four quarters, so a change of frame shows in
    // a control's place or size and not in its colours. The returned shader is the one put in the
    // keeper under the name, where shader='...' in an element finds it.
    Kestrix::Shader* QuarterMaterial(const std::string& name, uint16_t frames = 1) {
        Kestrix::ShaderDescriptor descriptor;
        // Without filtering, the flat colours do not run into each other where the quarters meet.
        descriptor.filter = false;
        // The textures are numbered from 0 and added before the shader is asked for: "walk" with 3
        // frames needs t\walk0, t\walk1 and t\walk2.
        for (uint16_t f = 0; f < frames; ++f) AddQuarterTexture("t\\" + name + std::to_string(f));
        if (frames > 1) {
            // A sequence is given by its first texture and the frame count; the single-frame
            // branch uses the same first name.
            descriptor.AddFrameSequenceLayer("t\\" + name + "0", frames, 0.0f, false, true);
        } else {
            descriptor.AddLayer("t\\" + name + "0", false, true);
        }
        Kestrix::Shader* shader = world.graphics.shaders->GetShader(descriptor, Kestrix::ShaderPrivate, true, false);
        keeper->AddShader(name, shader);
        return shader;
    }

    Picture Draw() {
        // Comes before the world's draw so that sprites can take up a changed frame first; tests
        // that set currentFrame rely on this.
        sprites.PrepareDraw();
        world.Draw();
        return TestSupport::ReadBack(*world.graphics.GetDevice());
    }

    // The order of these members matters: they are destroyed from the last to the first, so each
    // manager outlives the scope that points to it, and the data directory outlives the file
    // manager.
    GuiTests::TestLog log;
    GUITests::GUIWorld world{ModelTests::Device::OpenGL};
    TestSupport::TempDir data;
    Kestrix::FileManager files;
    TestSupport::ScopedGlobal<Kestrix::FileManager> filesScope;
    SpriteManager sprites;
    TestSupport::ScopedGlobal<SpriteManager> spritesScope;
    std::unique_ptr<DataKeeper> keeper;
};

// The quarters of a sprite drawn over 8..40 on both axes, away from the
// borders between them (texel centres move them by half a texel).
Picture Quarters(Rgb bottomLeft, Rgb bottomRight, Rgb topLeft, Rgb topRight) {
    // Fill takes the lower corner and an upper corner that is left out, with y counted from the
    // bottom. The sprite's middle lies at 24, and the band 17..30 around it stays unfilled. The
    // black strips below and to the right show that the sprite does not spill over its size.
    Picture expected(64, 48);
    expected.Fill(9, 9, 17, 17, bottomLeft);
    expected.Fill(30, 9, 39, 17, bottomRight);
    expected.Fill(9, 30, 17, 39, topLeft);
    expected.Fill(30, 30, 39, 39, topRight);
    expected.Fill(0, 0, 64, 7, kBlack);
    expected.Fill(41, 0, 64, 48, kBlack);
    return expected;
}

TEST_F(Sprite2DTest, MaterialLayersDrawMirroredAndTurnedAsDescribed) {
    QuarterMaterial("quad");
    struct Case {
        const char* element;
        Picture expected;
    };
    // Turns count in quarters, so 2 and -2 are the same half turn and look like the hv mirror,
    // while 5 is out of range and draws unturned. The colour 1 0 0 1 multiplies the texture: red
    // and white keep their red channel and come out red, blue and green come out black.
    const Case cases[] = {
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1'/>", Quarters(kRed, kBlue, kGreen, kWhite)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' flip_uv='h'/>", Quarters(kBlue, kRed, kWhite, kGreen)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' flip_uv='v'/>", Quarters(kGreen, kWhite, kRed, kBlue)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' flip_uv='hv'/>", Quarters(kWhite, kGreen, kBlue, kRed)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' rotate_uv='2'/>", Quarters(kWhite, kGreen, kBlue, kRed)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' rotate_uv='-2'/>", Quarters(kWhite, kGreen, kBlue, kRed)},
        {"<l shader='quad' position='8 8' size='32 32' disable_filter='1' rotate_uv='5'/>", Quarters(kRed, kBlue, kGreen, kWhite)},
        {"<l type='button' shader='quad' position='8 8' size='32 32' disable_filter='1' color='1 0 0 1'/>",
         Quarters(kRed, kBlack, kBlack, kRed)},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        // Lives for one round only, so the picture holds no sprite from an earlier case.
        Sprite2D sprite(Element(cases[i].element).get(), keeper.get());
        EXPECT_TRUE(TestSupport::MatchesPicture(cases[i].expected, Draw(), 8, 0, std::to_string(i)))
            << cases[i].element;
    }
}

TEST_F(Sprite2DTest, ElementsMakeTheirControlsAndSizes) {
    Kestrix::Shader* quad = QuarterMaterial("quad");
    {
        // A bare window at 0, 0, listed while it lives.
        Sprite2D bare(Element("<l/>").get(), keeper.get());
        ASSERT_NE(bare.GetControl(), nullptr);
        EXPECT_EQ(bare.GetControl()->GetModel(), nullptr);
        EXPECT_EQ(bare.GetControl()->GetSize().x, 0.0f);
        ASSERT_EQ(sprites.GetSprites().size(), 1u);
        // The manager lists the address of the sprite itself, and the entry goes when the sprite
        // does.
        EXPECT_EQ(sprites.GetSprites()[0], &bare);
    }
    EXPECT_TRUE(sprites.GetSprites().empty());

    // Without a size, or with -1 -1, a material sprite takes its texture's.
    for (const char* element : {"<l shader='quad'/>", "<l shader='quad' size='-1 -1'/>"}) {
        Sprite2D sprite(Element(element).get(), keeper.get());
        // 4 is the default side of the quarter texture.
        EXPECT_EQ(sprite.GetControl()->GetSize().x, 4.0f) << element;
        EXPECT_EQ(sprite.GetControl()->GetSize().y, 4.0f) << element;
        // The animation belongs to the first layer of the material the control draws, so the
        // sprite's pointer is good only as long as that material.
        EXPECT_EQ(sprite.GetFrameAnimation(), sprite.GetControl()->GetModel()->shader->layerStates[0]->animation.get());
    }
    Sprite2D kept(Element("<l shader='quad' size='-1 5'/>").get(), keeper.get());
    // Only -1 on both axes asks for the texture's size; here the height stays the given 5 instead
    // of becoming 4.
    EXPECT_EQ(kept.GetControl()->GetSize().y, 5.0f);

    // Scaling there and back restores the size; a zero scale divides nothing.
    Sprite2D scaled(Vector2(1, 1), quad, Vector2(2, 3), Vector2(10, 6));
    // A new scale replaces the last one and does not multiply onto it: the width goes from 10 to
    // 20 at scale 2 and back to 10 at scale 1.
    scaled.SetScale(Vector2(2, 2));
    EXPECT_EQ(scaled.GetControl()->GetSize().x, 20.0f);
    scaled.SetScale(Vector2(1, 1));
    EXPECT_EQ(scaled.GetControl()->GetSize().x, 10.0f);
    EXPECT_EQ(scaled.GetControl()->GetSize().y, 6.0f);
    scaled.SetScale(Vector2(0, 1));
    scaled.SetScale(Vector2(3, 1));
    // A width once scaled to 0 stays 0, even at scale 3.
    EXPECT_EQ(scaled.GetControl()->GetSize().x, 0.0f);

    scaled.SetAlpha(0.8f);
    // 0.8 + 0.5 is cut to 1, and the returned value is the one stored in the colour.
    EXPECT_FLOAT_EQ(scaled.AddAlpha(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(scaled.GetColor().a, 1.0f);

    // Every kind goes to its own list and leaves it with the sprite.
    const std::pair<const char*, Kestrix::GUIManager::ListKind> kinds[] = {
        {"window", Kestrix::GUIManager::ListWindows},        {"button", Kestrix::GUIManager::ListButtons},
        {"check_box", Kestrix::GUIManager::ListCheckBoxes},  {"slider", Kestrix::GUIManager::ListSliders},
        {"scroll_area", Kestrix::GUIManager::ListScrollAreas}, {"text_label", Kestrix::GUIManager::ListTextLabels},
        {"edit_box", Kestrix::GUIManager::ListEditBoxes}};
    for (const auto& [type, list] : kinds) {
        // Counted first and compared as a difference, because sprites made earlier in this test
        // are still alive and may be in the same list.
        const size_t before = world.gui->GetList(list).size();
        {
            Sprite2D sprite(Element(std::string("<l type='") + type + "' size='4 4'/>").get(), keeper.get());
            EXPECT_EQ(world.gui->GetList(list).size(), before + 1) << type;
        }
        EXPECT_EQ(world.gui->GetList(list).size(), before) << type;
    }

    // Blending: "none" keeps the factors for the attributes after it.
    Sprite2D blended(Element("<l shader='quad' blend_mode='none' blend_factor_src='one'/>").get(), keeper.get());
    EXPECT_TRUE(blended.disable_blend);
    // The source factor becomes 1, the code of "one", though blending is off; the target factor
    // keeps 5, one_minus_src_alpha.
    EXPECT_EQ(blended.GetControl()->GetModel()->shader->srcBlend, 1u);
    EXPECT_EQ(blended.GetControl()->GetModel()->shader->destBlend, 5u);
    EXPECT_THROW(Sprite2D(Element("<l shader='quad' blend_mode='soft'/>").get(), keeper.get()), Kestrix::FatalError);
    // These are kept, scaled and blended. The sprite whose constructor threw has no destructor
    // run, so it must not stay listed.
    EXPECT_EQ(sprites.GetSprites().size(), 3u);
}

// A one-layer pack file whose one frame has a 4 x 4 mask.
std::string MaskPack(const std::vector<uint8_t>& mask) {
    // The layer name "bits" is what texture_name picks in the elements below. The mask's width and
    // height stay 4 even when no mask bytes are given, which is how the open pack is made.
    PackTests::FrameData frame;
    frame.maskWidth = 4;
    frame.maskHeight = 4;
    frame.mask = mask;
    return PackTests::PackBytes(102, {{"bits", 0.0f, {frame}}});
}

TEST_F(Sprite2DTest, PackFramesAreHitWhereTheirMaskIsSet) {
    data.Write("bits.gftpf", MaskPack({0x00, 0x80}));
    // The file is written first, since the pack is built from its name alone, relative to the
    // fixture's directory.
    keeper->AddTexturePack("bits", new TexturePack("bits.gftpf", false));
    Sprite2D sprite(Element("<l texture_pack='bits' texture_name='bits' position='10 10' scale='2'/>").get(),
                    keeper.get());
    EXPECT_TRUE(sprite.GetControl()->externalHover);
    struct Case {
        Vector2 point;
        bool hit;
    };
    // Bit 15 is x 3, y 3: points 16..17 in from the position, and beyond.
    const Case cases[] = {{{16.5f, 16.5f}, true}, {{17.9f, 17.9f}, true}, {{40, 40}, true},
                          {{15.9f, 16.5f}, false}, {{10, 10}, false}, {{0, 0}, false}, {{16.5f, 12}, false}};
    // A point is brought to a mask cell by taking off the position and dividing by the scale: 16.5
    // gives 6.5 / 2 = 3.25, cell 3, while 15.9 gives 2.95, cell 2, and misses. Points outside go
    // to the nearest edge cell, so 40, 40 hits through cell 3, 3 and 0, 0 misses through cell 0,
    // 0.
    for (const Case& c : cases) EXPECT_EQ(sprite.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;

    data.Write("open.gftpf", MaskPack({}));
    keeper->AddTexturePack("open", new TexturePack("open.gftpf", false));
    Sprite2D open(Element("<l texture_pack='open' texture_name='bits'/>").get(), keeper.get());
    // Without mask bytes every point counts as a hit, even one far outside the sprite.
    EXPECT_TRUE(open.HitTest(Vector2(-100, 300)));
}

// Builds the bytes of a movement file: total size, tag, version, then a counted list of offsets
// and a counted list of sizes. Frame i is moved by (i, 2i) and every size is 2 x 3, so a test can
// tell from the offset which frame was applied. The two counts are separate so that they can
// disagree with each other or with the material.
std::string MovementFile(uint32_t offsets, uint32_t sizes, int32_t version = 100) {
    TestSupport::ByteWriter w;
    w.U32(0).Raw("KXMVF").I32(version).U32(offsets);
    for (uint32_t i = 0; i < offsets; ++i) w.F32(float(i)).F32(float(2 * i));
    w.U32(sizes);
    for (uint32_t i = 0; i < sizes; ++i) w.F32(2.0f).F32(3.0f);
    // The size stands first but is known only at the end, so a zero holds its place until now.
    w.PatchU32(0, static_cast<uint32_t>(w.Size()));
    return w.data;
}

TEST_F(Sprite2DTest, MovementFilesMoveAndResizeEachFrame) {
    // Three frames, so a movement file must bring three offsets to be accepted.
    QuarterMaterial("walk", 3);
    // Writes the bytes, makes a sprite from them and returns the error text, or "(read)" when the
    // constructor succeeds. The sprite ends inside the try block, so each call starts without one.
    const auto errorOf = [&](const std::string& bytes) -> std::string {
        // The element says only walk.mvf, yet the file is read from t, the folder in the names of
        // the material's textures.
        data.Write("t/walk.mvf", bytes);
        try {
            Sprite2D sprite(Element("<l shader='walk' movement_file='walk.mvf'/>").get(), keeper.get());
        } catch (const Kestrix::Error& e) {
            return Kestrix::ToNarrow(e.GetMessage());
        }
        return "(read)";
    };
    EXPECT_EQ(errorOf(MovementFile(2, 2)), "Incorrect 't/walk.mvf' file. (incorrect frames count)");
    EXPECT_EQ(errorOf(MovementFile(3, 3, 101)), "Incorrect 't/walk.mvf' format version, current is 100");
    // 20 bytes end inside the first offset, right after the header.
    EXPECT_EQ(errorOf(MovementFile(3, 3).substr(0, 20)), "Incorrect 't/walk.mvf' file format");
    // The count promises a million sizes, but the data stops after the first few. The test asks
    // only that the file is not accepted and leaves the message open.
    EXPECT_NE(errorOf(MovementFile(3, 1000000).substr(0, 60)), "(read)");
    // None of the failed constructors may leave an entry behind.
    EXPECT_TRUE(sprites.GetSprites().empty());
    EXPECT_EQ(errorOf(MovementFile(3, 3)), "(read)");

    Sprite2D sprite(Element("<l shader='walk' movement_file='walk.mvf' position='10 20'/>").get(), keeper.get());
    ASSERT_EQ(sprite.GetFrameOffsets().size(), 3u);
    sprite.GetFrameAnimation()->currentFrame = 2;
    // Takes up the frame at once, without a draw. Frame 2 has the offset (2, 4), so 10, 20 becomes
    // 12, 24, and the control gets the file's width of 2.
    sprite.ApplyMovementFrame();
    EXPECT_EQ(sprite.GetControl()->GetPosition().x, 12.0f);
    EXPECT_EQ(sprite.GetControl()->GetPosition().y, 24.0f);
    EXPECT_EQ(sprite.GetControl()->GetSize().x, 2.0f);
    sprite.SetPosition(Vector2(0, 0));
    // The control stands at the new position plus the frame's offset, 0 + 4, while the sprite goes
    // on reporting the position it was given.
    EXPECT_EQ(sprite.GetControl()->GetPosition().y, 4.0f);
    EXPECT_EQ(sprite.GetPosition().y, 0.0f);
}

// Black, with the rectangles given (less their one-pixel rims, where texel
// edges fall) in their colours; the rims are not compared.
Picture Boxes(std::initializer_list<std::pair<std::array<uint32_t, 4>, Rgb>> boxes) {
    // Each box first clears a ring around itself and then fills its inside, so the order of
    // touching boxes matters little: for boxes meeting at y 24, the second ring starts at 23, just
    // where the first colour ends. The corners are unsigned, so a box must start at 1 or more on
    // both axes or the subtraction wraps.
    Picture expected(64, 48);
    expected.Fill(0, 0, 64, 48, kBlack);
    for (const auto& [r, color] : boxes) {
        expected.Fill(r[0] - 1, r[1] - 1, r[2] + 1, r[3] + 1, TestSupport::kAnyColor);
        expected.Fill(r[0] + 1, r[1] + 1, r[2] - 1, r[3] - 1, color);
    }
    return expected;
}

TEST_F(Sprite2DTest, PackFramesShowTheirPartOfTheAtlasAtTheirOffsets) {
    // Large enough that the half-texel shift of texel centres stays within
    // the rims the pictures leave out.
    AddQuarterTexture("t\\atlas", 16);
    // The material has to be in place before the pack is made, and it names the atlas texture
    // added just above.
    data.Write("walk.srf", PackTests::MaterialBytes("t\\atlas"));
    PackTests::FrameData red, blue, turned;
    red.u1 = red.v1 = 0.5f;
    red.x = 8, red.y = 16;
    blue.u0 = 0.5f, blue.v1 = 0.5f;
    blue.x = 40, blue.y = 16;
    // The bottom half of the atlas (red left of blue), stored a quarter turn.
    turned.v1 = 0.5f;
    // 16 x 8 texels turned by a quarter become 8 x 16, and at scale 2 the control measures 16 x
    // 32, with red below blue.
    turned.rotated = true;
    turned.x = 24, turned.y = 8;
    data.Write("walk.gftpf", PackTests::PackBytes(103, {{"walk", 0.0f, {red, blue, turned}}}));
    keeper->AddTexturePack("walk", new TexturePack("walk.gftpf", false));

    Sprite2D sprite(Element("<l texture_pack='walk' texture_name='walk' scale='2' disable_filter='1'/>").get(),
                    keeper.get());
    ASSERT_NE(sprite.GetFrameAnimation(), nullptr);
    EXPECT_EQ(sprite.GetFrameAnimation()->frameCount, 3u);
    // No position is given, so the sprite stands where its first frame does. The frame offsets are
    // in screen units and are not multiplied by the scale of 2.
    EXPECT_EQ(sprite.GetPosition().x, 8.0f);
    EXPECT_EQ(sprite.GetShownFrame(), 0);

    struct Case {
        uint32_t frame;
        Picture expected;
        Vector2 size;
    };
    // An 8 x 8 texel quarter at scale 2 covers 16 x 16. The last row goes back to frame 0 to show
    // that the size and the turned texture coordinates of frame 2 do not stick.
    const Case cases[] = {
        {0, Boxes({{{8, 16, 24, 32}, kRed}}), {16, 16}},
        {1, Boxes({{{40, 16, 56, 32}, kBlue}}), {16, 16}},
        {2, Boxes({{{24, 8, 40, 24}, kRed}, {{24, 24, 40, 40}, kBlue}}), {16, 32}},
        {0, Boxes({{{8, 16, 24, 32}, kRed}}), {16, 16}},
    };
    for (const Case& c : cases) {
        // Only the animation is changed; place, size and shown frame follow during Draw, so the
        // checks come after it.
        sprite.GetFrameAnimation()->currentFrame = c.frame;
        const Picture drawn = Draw();
        EXPECT_EQ(sprite.GetShownFrame(), int32_t(c.frame));
        EXPECT_EQ(sprite.GetControl()->GetSize().x, c.size.x) << c.frame;
        EXPECT_EQ(sprite.GetControl()->GetSize().y, c.size.y) << c.frame;
        EXPECT_TRUE(TestSupport::MatchesPicture(c.expected, drawn, 8, 0, "frame" + std::to_string(c.frame)));
    }

    // A move keeps the current frame's offset from the first frame.
    sprite.GetFrameAnimation()->currentFrame = 1;
    sprite.SetPosition(Vector2(0, 10));
    // The second frame stands at 40 and the first at 8, so moving the sprite to x 0 puts the
    // control at 32. Both frames have y 16, so y is just the new 10.
    EXPECT_EQ(sprite.GetControl()->GetPosition().x, 32.0f);
    EXPECT_EQ(sprite.GetControl()->GetPosition().y, 10.0f);
    EXPECT_EQ(sprite.GetPosition().x, 0.0f);
}

TEST_F(Sprite2DTest, VideoSpritesShowTheirClipAsTheClockMoves) {
    // Red, with a blue bottom-left quarter from half a second on.
    ASSERT_TRUE(VideoTests::MakeClip(data.File("clip.ogv"),
                                     "color=c=0xC02020:size=64x48:rate=10,drawbox=x=0:y=24:w=32:h=24:"
                                     "color=0x2020C0:t=fill:enable=gte(t\\,0.5)",
                                     1.0))
        << "ffmpeg with libtheora is needed (tools/setup-deps.sh)";
    Sprite2D sprite(Element("<l video_file='clip.ogv'/>").get(), keeper.get());
    ASSERT_NE(sprite.GetVideo(), nullptr);
    // The sprite shows the player's window and makes none of its own.
    EXPECT_EQ(sprite.GetControl(), sprite.GetVideo()->GetWindow());
    ASSERT_NE(sprite.GetControl(), nullptr);
    EXPECT_TRUE(sprite.GetControl()->effectiveVisible);
    // Started before the clock moves, so the times below count from the start of the clip.
    sprite.GetVideo()->Play();

    const auto frame = [&](uint32_t ms) {
        // The clock goes first, because the timers and the frame after it work from the new time.
        // It counts milliseconds, while the world's frame takes seconds.
        world.nowMs += ms;
        world.timers.Update();
        world.Frame(float(ms) / 1000.0f);
        return Draw();
    };
    // The clip's colours 0xC02020 and 0x2020C0 in decimal.
    const Rgb red{192, 32, 32}, blue{32, 32, 192};
    Picture early(64, 48);
    early.Fill(0, 0, 64, 48, red);
    // Theora is lossy, so the colours are compared with 16 where the other tests use 8.
    EXPECT_TRUE(TestSupport::MatchesPicture(early, frame(100), 16, 0, "early"));

    Picture late(64, 48);
    late.Fill(0, 0, 64, 48, red);
    // The clip's box starts at y 24 counted from the top, while the picture counts from the
    // bottom, so it fills rows 0 to 23 here.
    late.Fill(0, 0, 32, 24, blue);
    // Compression softens the quarter's edges.
    late.Fill(28, 0, 36, 48, TestSupport::kAnyColor);
    late.Fill(0, 20, 64, 28, TestSupport::kAnyColor);
    Picture drawn;
    // Six more steps bring the clock to 700 ms, past the change at 500 and still inside the
    // one-second clip.
    for (int i = 0; i < 6; ++i) drawn = frame(100);
    EXPECT_TRUE(TestSupport::MatchesPicture(late, drawn, 16, 0, "late"));
}

TEST_F(Sprite2DTest, ModelSpritesStandWhereTheirPositionSays) {
    QuarterMaterial("quad");
    Kestrix::Model* box =
        world.graphics.models->CreateBox(Kestrix::Vector3(3, 5, 0), Kestrix::Vector3(7, 9, 1), 0);
    // The box is brought up to date before the model is registered, because position='box' is
    // answered from its lower corner, 3, 5.
    Kestrix::BoundingBox::Update(box->boundingBox, false);
    keeper->AddModel("box", box);

    struct Case {
        const char* element;
        Vector2 position;
    };
    // A registry model's name places the control at that model's lower corner.
    const Case cases[] = {{"<l model='box' shader='quad' position='box'/>", {3, 5}},
                          {"<l model='box' shader='quad' position='12 4'/>", {12, 4}},
                          {"<l model='box' shader='quad'/>", {0, 0}}};
    for (const Case& c : cases) {
        Sprite2D sprite(Element(c.element).get(), keeper.get());
        Kestrix::GUIWindow* control = sprite.GetControl();
        ASSERT_NE(control, nullptr) << c.element;
        // Fatal checks, since the lines below go through the model and its shader.
        ASSERT_NE(control->GetModel(), nullptr) << c.element;
        // The control draws its own copy, with the material.
        EXPECT_NE(control->GetModel(), box) << c.element;
        ASSERT_NE(control->GetModel()->shader, nullptr) << c.element;
        EXPECT_EQ(sprite.GetFrameAnimation(), control->GetModel()->shader->layerStates[0]->animation.get());
        // Taken from the control's copy, so running it does not touch the model in the keeper. The
        // comparison also holds if the copy has no animation, as both sides are then null.
        EXPECT_EQ(sprite.GetModelAnimation(), control->GetModel()->animationControl.get());
        EXPECT_EQ(sprite.GetPosition().x, c.position.x) << c.element;
        EXPECT_EQ(sprite.GetPosition().y, c.position.y) << c.element;
        // The scale, 1 here, is the size of a model control.
        EXPECT_EQ(control->GetSize().x, 1.0f) << c.element;
        EXPECT_EQ(control->GetSize().y, 1.0f) << c.element;
        // The 1 x 1 size is a scale here, so the control must not take its rectangle from it.
        EXPECT_FALSE(control->rectangleFromSize) << c.element;
    }
}

TEST_F(Sprite2DTest, ChildrenFollowTheirParentAndStandAloneAgain) {
    QuarterMaterial("quad");
    // Made without a material, so only the child is drawn. It is declared first and so outlives
    // the child that hangs on it.
    Sprite2D parent(Vector2(4, 4), Vector2(40, 40));
    Sprite2D child(Element("<l shader='quad' position='4 4' size='32 32' disable_filter='1'/>").get(), keeper.get());

    child.SetParent(&parent);
    ASSERT_EQ(child.GetControl()->GetParent(), parent.GetControl());
    EXPECT_EQ(parent.GetControl()->GetChildren().size(), 1u);
    // 4 of the parent plus 4 of its own; the picture is therefore the same as for a lone sprite at
    // 8, 8. GetPosition stays relative to the parent.
    EXPECT_EQ(child.GetScreenPosition().x, 8.0f);
    EXPECT_EQ(child.GetPosition().x, 4.0f);
    EXPECT_TRUE(TestSupport::MatchesPicture(Quarters(kRed, kBlue, kGreen, kWhite), Draw(), 8, 0, "child"));

    parent.SetAlpha(0.5f);
    parent.GetControl()->visible = false;
    // Setting the flag alone does not reach the children; this call works out the effective
    // visibility again for them.
    parent.GetControl()->UpdateVisibility();
    EXPECT_FALSE(child.GetControl()->effectiveVisible);

    // Detaching must drop all that came from the parent: the hidden state, the alpha of 0.5 and
    // the offset of 4. The checks below look at each of these.
    child.SetParent(nullptr);
    EXPECT_EQ(child.GetControl()->GetParent(), nullptr);
    EXPECT_TRUE(parent.GetControl()->GetChildren().empty());
    EXPECT_EQ(child.GetControl()->GetZ(), Sprite2D::TopLevelZ);
    // The control's z and its model's depth are two values and have to be set together.
    EXPECT_EQ(child.GetControl()->GetModel()->depth, Sprite2D::TopLevelZ);
    EXPECT_TRUE(child.GetControl()->effectiveVisible);
    EXPECT_FLOAT_EQ(child.GetControl()->GetEffectiveAlpha(), 1.0f);
    EXPECT_EQ(child.GetScreenPosition().x, 4.0f);
}

TEST_F(Sprite2DTest, AnotherMaterialIsCopiedBlendedAndDrivesTheFrames) {
    QuarterMaterial("quad");
    Kestrix::Shader* walk = QuarterMaterial("walk", 3);
    // Set to values the sprite must not keep, so the checks below can tell an adjusted copy from a
    // plain one.
    walk->alphaBlend = false;
    walk->srcBlend = 1;
    walk->destBlend = 0;

    Sprite2D sprite(Element("<l shader='quad' size='8 8'/>").get(), keeper.get());
    sprite.SetShader(walk);
    Kestrix::Shader* shown = sprite.GetControl()->GetModel()->shader;
    ASSERT_NE(shown, nullptr);
    // The sprite draws a copy with blending switched on and the factors 4 and 5, src_alpha and
    // one_minus_src_alpha. The keeper's shader stays as it was for others that use the name.
    EXPECT_NE(shown, walk);
    EXPECT_TRUE(shown->alphaBlend);
    EXPECT_EQ(shown->srcBlend, 4u);
    EXPECT_EQ(shown->destBlend, 5u);
    EXPECT_FALSE(walk->alphaBlend);
    ASSERT_NE(sprite.GetFrameAnimation(), nullptr);
    // The frames now come from the copy's first layer; a pointer left on the old material would
    // report its single frame instead of 3.
    EXPECT_EQ(sprite.GetFrameAnimation(), shown->layerStates[0]->animation.get());
    EXPECT_EQ(sprite.GetFrameAnimation()->frameCount, 3u);

    // No material, or no model to take one, changes nothing.
    sprite.SetShader(nullptr);
    EXPECT_EQ(sprite.GetControl()->GetModel()->shader, shown);
    // A plain sprite has no model to carry a material, so SetShader neither makes one nor sets a
    // frame animation.
    Sprite2D bare(Vector2(0, 0), Vector2(4, 4));
    bare.SetShader(walk);
    EXPECT_EQ(bare.GetControl()->GetModel(), nullptr);
    EXPECT_EQ(bare.GetFrameAnimation(), nullptr);
}

}  // namespace

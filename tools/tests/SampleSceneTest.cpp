// The generated gallery scene played by the scene player: it loads without a
// complaint through its include library and templates, its events drive the
// caption (with its "#comets#" variable), the dial and a scene sound, its
// precompiled script counts the comet's flights and answers the button with
// a burst of sparks (a particle effect on a layer), and,
// drawn by the real OpenGL device after a fade and a flight on a stepped
// clock, it matches a frame composed here from its own pictures at the
// positions and with the alphas its files give.

#include "ExpectedFrame.h"
#include "SampleSceneWorld.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUITextLabel.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLAttributeReaders.h"
#include "gametools/xml/XMLNode.h"
#include "gametools/xml/XMLParser.h"
#include "scenetools/animation/SceneAnimationContainer.h"
#include "scenetools/effects/Pyro.h"
#include "scenetools/effects/SceneEffectsManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/engine/ThisFrame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace SampleSceneTests;
using GameTools::XMLNode;
using Kestrix::Vector2;
using TestSupport::Picture;
using TestSupport::Rgb;

namespace {

using Tree = std::unique_ptr<XMLNode<char>>;

Tree Parse(const std::string& path) {
    XMLNode<char>* root = nullptr;
    GameTools::XMLParser().ParseFile(path, root);
    return Tree(root);
}

// The node at a path of child tags, or a test failure and null.
XMLNode<char>* Child(XMLNode<char>* node, std::initializer_list<const char*> tags) {
    for (const char* tag : tags) {
        node = node ? node->GetChild(tag) : nullptr;
        EXPECT_TRUE(node) << tag;
    }
    return node;
}

Vector2 Pair(XMLNode<char>* node, const char* attribute) {
    Vector2 value(0.0f, 0.0f);
    const char* text = node ? node->GetAttribute(attribute) : nullptr;
    EXPECT_TRUE(text) << attribute;
    if (text) GameTools::ParseVector2(text, value);
    return value;
}

float Number(XMLNode<char>* node, const char* attribute) {
    const char* text = node ? node->GetAttribute(attribute) : nullptr;
    EXPECT_TRUE(text) << attribute;
    return text ? float(std::atof(text)) : 0.0f;
}

std::wstring LabelText(SceneTools::ScenePlayer& scene, const std::string& path) {
    SceneTools::SceneLayer* layer = scene.GetLayer(path);
    auto* label = layer ? dynamic_cast<Kestrix::GUITextLabel*>(layer->GetSprite()->GetControl()) : nullptr;
    EXPECT_TRUE(label) << path;
    return label ? label->GetText() : L"";
}

// One frame of the game: begin-frame, then the scene.
void Frame(SampleSceneWorld& world, SceneTools::ScenePlayer& scene, uint32_t ms = 125) {
    world.BeginFrame(ms);
    scene.Update(TestSupport::ThisFrame());
}

}  // namespace

// The gallery started and played for one frame, the cursor away from every
// control.
class SampleScene : public ::testing::Test {
protected:
    void SetUp() override {
        world.Cursor(1010.0f, 750.0f);
        scene = world.OpenGallery();
        scene->Start();
        Frame(world, *scene);
    }

    SampleSceneWorld world{ModelTests::Device::Recording};
    std::unique_ptr<SceneTools::ScenePlayer> scene;
};

TEST_F(SampleScene, GalleryLoadsWithItsTemplatesIncludesAndControls) {
    EXPECT_EQ(scene->GetName(), "gallery");
    std::vector<std::string> paths;
    for (const auto& layer : scene->GetLayerContainer()->GetLayers()) paths.push_back(layer->GetPath());
    EXPECT_EQ(paths, (std::vector<std::string>{"background", "chart", "lens", "comet", "caption", "open_button", "sparks",
                                                "dial", "dial/knob"}));
    // The caption is a label only through its template; the section include
    // brings the shared animations beside the scene's own.
    EXPECT_EQ(scene->GetLayer("caption")->GetSprite()->GetKind(), GameTools::SpriteTextLabel);
    // The script's "init" counted no comet yet.
    EXPECT_EQ(LabelText(*scene, "caption"), L"Comets over the house: 0");
    for (const char* name : {"lens_appear", "comet_flight", "chart_glow", "fade_in", "fade_out", "blink"})
        EXPECT_TRUE(scene->GetAnimationContainer()->FindAnimation(name)) << name;
    EXPECT_TRUE(scene->IsPlayingAnimation("fade", "lens"));
    EXPECT_TRUE(scene->IsPlayingAnimation("movement", "comet"));
    EXPECT_EQ(scene->GetSliderTickStr("dial"), "2");
    EXPECT_EQ(scene->GetSliderTickCountStr("dial"), "5");

    scene->SetVar("comets", "3");
    scene->FireEvent("comet_counted");
    scene->FireEvent("dial_reset");
    scene->PlaySound("sounds/gallery/chime");
    world.Cursor(912.0f, 68.0f);
    Frame(world, *scene);
    EXPECT_EQ(LabelText(*scene, "caption"), L"Comets over the house: 3");
    EXPECT_EQ(scene->GetSliderTickStr("dial"), "0");
    EXPECT_TRUE(scene->IsPlayingSound("sounds/gallery/chime"));
    EXPECT_EQ(scene->GetCursorName(), "hand");
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SampleScene, ItsScriptCountsTheCometsFlightsAndTheButtonBurstsSparks) {
    // The comet arrives after its four-second flight; in the frame after its
    // completion pulse the script counts it (through the shared counter it
    // includes) and sends it round again.
    int frames = 1;
    while (scene->GetVar("comets") == "0" && frames < 60) {
        Frame(world, *scene);
        ++frames;
    }
    // Frames of 1/8 s: 32 of flight, the pulse, the count.
    EXPECT_EQ(frames, 34);
    EXPECT_EQ(LabelText(*scene, "caption"), L"Comets over the house: 1");
    EXPECT_TRUE(scene->IsPlayingAnimation("movement", "comet"));

    // Pushing the button (down, then up over it) bursts the sparks: the
    // script fires the event whose map shows the effect's layer and fades it
    // out over three seconds, after which the effect unloads.
    ASSERT_EQ(scene->GetEffectsManager()->GetCount(), 1u);
    auto* sparks = dynamic_cast<SceneTools::Pyro*>(scene->GetEffectsManager()->GetEffect(0));
    ASSERT_TRUE(sparks);
    EXPECT_FALSE(sparks->IsLoaded());
    world.Cursor(912.0f, 68.0f, true);
    Frame(world, *scene);
    world.Cursor(912.0f, 68.0f);
    Frame(world, *scene);
    Frame(world, *scene);
    EXPECT_TRUE(sparks->IsLoaded());
    EXPECT_GT(sparks->GetParticleCount(), 0u);
    EXPECT_TRUE(scene->IsPlayingSound("sounds/gallery/chime"));
    for (int i = 0; i < 24; ++i) Frame(world, *scene);
    EXPECT_FALSE(sparks->IsLoaded());
    EXPECT_EQ(world.Complaints(), "");
}

namespace {

// What the gallery's files say about its layers, read from the files as
// written (the scene and the templates scene), not from the player.
struct GalleryPlan {
    GalleryPlan() {
        Tree scene = Parse(kGalleryScene);
        Tree templates = Parse(kTemplatesScene);
        XMLNode<char>* layers = Child(scene.get(), {"layers"});
        for (const char* name : {"background", "chart", "lens", "comet", "caption", "open_button", "dial"})
            at[name] = Pair(Child(layers, {name}), "position");
        buttonSize = Pair(Child(layers, {"open_button"}), "size");
        XMLNode<char>* dial = Child(layers, {"dial"});
        const float t = Number(dial, "tick") / (Number(dial, "tick_count") - 1.0f);
        knob = at["dial"] + Pair(dial, "toddler_min_position") * (1.0f - t) + Pair(dial, "toddler_max_position") * t;
        lensAlpha = Number(Child(layers, {"lens"}), "alpha");
        caption = Pair(Child(templates.get(), {"layers", "caption"}), "size");
        XMLNode<char>* fade = Child(templates.get(), {"animations", "fade_in", "fade"});
        fadeTime = Number(fade, "time");
        fadeAlpha = Pair(fade, "alpha");
        XMLNode<char>* movement = Child(scene.get(), {"animations", "comet_flight", "movement"});
        speed = Number(movement, "speed");
        XMLNode<char>* points = Child(movement, {"points"});
        for (size_t i = 0; points && i < points->children.size(); ++i) {
            Vector2 point(0.0f, 0.0f);
            GameTools::ParseVector2(points->GetChildAt(i)->GetText() ? points->GetChildAt(i)->GetText() : "", point);
            path.push_back(point);
        }
        EXPECT_EQ(path.size(), 2u);
        EXPECT_FLOAT_EQ(lensAlpha, fadeAlpha.x);
    }

    float LensAlphaAt(float seconds) const {
        const float e = std::min(1.0f, seconds / fadeTime);
        return fadeAlpha.x * (1.0f - e) + fadeAlpha.y * e;
    }
    Vector2 CometAt(float seconds) const {
        const Vector2 d = path[1] - path[0];
        const float e = std::min(1.0f, speed * seconds / std::sqrt(d.x * d.x + d.y * d.y));
        return path[0] + d * e;
    }

    std::map<std::string, Vector2> at;
    Vector2 buttonSize, knob, caption, fadeAlpha;
    float lensAlpha = 0.0f, fadeTime = 0.0f, speed = 0.0f;
    std::vector<Vector2> path;
};

Picture GalleryPicture(const std::string& name) {
    Picture picture;
    const std::string path = std::string(KX_SAMPLE_DATA_ROOT) + "/data/scenes/gallery/" + name + ".png";
    EXPECT_TRUE(TestSupport::ReadPng(path, picture)) << path;
    return picture;
}

// Texels are drawn one to one, so colours match but for the blend's rounding
// and for the comet's head, which the movement places every frame: along its
// right edge it comes out up to 4 levels darker on Mesa's software
// rasteriser (measured, at whole-pixel positions).
constexpr int kTolerance = 4;
// The button's frame, cut from its four-frame atlas by texture coordinates,
// comes out up to 7 levels off along its outline and letters (measured on
// Mesa's software rasteriser), where the cell's coordinates meet the
// sampler; its picture is compared on its own, with that margin.
constexpr int kButtonTolerance = 8;

class SampleScenePixels : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
    }

    // The frame at `seconds` after the start; `button` chooses what is
    // compared: the whole frame but the button, or the button alone.
    Picture Expected(float seconds, bool button) {
        ExpectedFrame frame;
        auto paint = [&](const char* name, Vector2 at, float alpha = 1.0f) {
            frame.Paint(pictures.at(name), int(std::lround(at.x)), int(std::lround(at.y)), alpha);
        };
        paint("background", plan.at["background"]);
        paint("chart", plan.at["chart"]);
        paint("lens", plan.at["lens"], plan.LensAlphaAt(seconds));
        paint("comet", plan.CometAt(seconds));
        // The button shows its first frame, the left cell of its picture.
        const Vector2 at = plan.at["open_button"];
        const Vector2 size = plan.buttonSize;
        frame.Paint(pictures.at("button"), int(at.x), int(at.y), 1.0f, 0, 0, int(size.x), int(size.y));
        paint("dial_track", plan.at["dial"]);
        paint("dial_knob", plan.knob);
        Picture expected = frame.ToPicture();
        if (button) {
            Picture alone(expected.width, expected.height);
            for (uint32_t y = uint32_t(at.y); y < uint32_t(at.y + size.y); ++y)
                for (uint32_t x = uint32_t(at.x); x < uint32_t(at.x + size.x); ++x) alone.Set(x, y, expected.ColorAt(x, y));
            expected = alone;
            // Its outer columns sample across the cell's edge, which the
            // texture addressing decides.
            expected.Fill(uint32_t(at.x + size.x - 2), uint32_t(at.y), uint32_t(at.x + size.x),
                          uint32_t(at.y + size.y), TestSupport::kAnyColor);
        } else {
            expected.Fill(uint32_t(at.x), uint32_t(at.y), uint32_t(at.x + size.x), uint32_t(at.y + size.y),
                          TestSupport::kAnyColor);
        }
        // The caption's letters are the font's; they are checked apart.
        const Vector2 caption = plan.at["caption"];
        expected.Fill(uint32_t(caption.x), uint32_t(caption.y), uint32_t(caption.x + plan.caption.x),
                      uint32_t(caption.y + plan.caption.y), TestSupport::kAnyColor);
        return expected;
    }

    // Pixels of the caption's rectangle in its text colour: its letters.
    size_t CaptionLetterPixels(const Picture& actual) {
        const Vector2 caption = plan.at["caption"];
        size_t count = 0;
        for (uint32_t y = uint32_t(caption.y); y < uint32_t(caption.y + plan.caption.y); ++y)
            for (uint32_t x = uint32_t(caption.x); x < uint32_t(caption.x + plan.caption.x); ++x) {
                const Rgb c = actual.ColorAt(x, y);
                if (std::abs(c.r - 255) < 24 && std::abs(c.g - 219) < 24 && std::abs(c.b - 140) < 24) ++count;
            }
        return count;
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    GalleryPlan plan;
    std::map<std::string, Picture> pictures{
        {"background", GalleryPicture("background")}, {"chart", GalleryPicture("chart")},
        {"lens", GalleryPicture("lens")},             {"comet", GalleryPicture("comet")},
        {"button", GalleryPicture("button")},         {"dial_track", GalleryPicture("dial_track")},
        {"dial_knob", GalleryPicture("dial_knob")}};
};

}  // namespace

TEST_F(SampleScenePixels, GalleryAfterAFadeAndAFlightMatchesItsPictures) {
    world.Cursor(1010.0f, 750.0f);
    auto scene = world.OpenGallery();
    scene->Start();
    // Frames of 1/8 s, exact in binary: the comet moves whole pixels. The
    // second picture is taken as the comet arrives, before the script sends
    // it round again.
    struct Moment {
        const char* name;
        int frames;
        float seconds;
    };
    int played = 0;
    for (const Moment& moment : {Moment{"half_faded_in_flight", 8, 1.0f}, Moment{"faded_in_arrived", 32, 4.0f}}) {
        for (; played < moment.frames; ++played) Frame(world, *scene);
        world.Draw();
        const Picture actual = TestSupport::ReadBack(*world.GetDevice());
        EXPECT_TRUE(TestSupport::MatchesPicture(Expected(moment.seconds, false), actual, kTolerance, 0, moment.name))
            << moment.name;
        EXPECT_TRUE(TestSupport::MatchesPicture(Expected(moment.seconds, true), actual, kButtonTolerance, 0,
                                                std::string(moment.name) + "_button"))
            << moment.name;
        EXPECT_GT(CaptionLetterPixels(actual), 100u) << moment.name;
    }
    EXPECT_FALSE(scene->IsPlayingAnimation("fade", "lens"));
    EXPECT_FALSE(scene->IsPlayingAnimation("movement", "comet"));
    EXPECT_EQ(world.Complaints(), "");
}

// The porch of the sample data played headless on the real OpenGL device and
// a stepped clock, its scene group built from the sample level file: five
// seconds in, the place's first glint sparkles over the automaton, drawn as
// the frame composed from the generator's pictures shows it; pushing an
// opener makes the place's script ask for its close-up, which fades in
// drawn as its pictures say, and whose puzzle opens (through a recording
// factory) on the layer that hosts it; completing the
// puzzle makes the close-up's script set its variable and close it, and the
// chapter's hints count the quest done. A level played from a profile comes
// back, close-up, puzzle and quests, for the next profile manager.

#include "ExpectedFrame.h"
#include "SampleLevelWorld.h"

#include "engine/core/StringUtils.h"
#include "engine/graphics/AnimationControl.h"
#include "engine/gui/GUIWindow.h"
#include "game/shell/Profile.h"
#include "game/shell/ProfileManager.h"
#include "gametools/Sprite2D.h"
#include "gametools/xml/XMLNode.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/hints/QuestItem.h"
#include "questengine/locations/Subscreen.h"
#include "questengine/locations/SubscreenManagerState.h"
#include "questengine/minigames/MiniGameBase.h"
#include "questengine/minigames/MiniGamesFactoryBase.h"
#include "questengine/minigames/MiniGamesManager.h"
#include "questengine/objects/Glint.h"
#include "questengine/objects/GlintManager.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/layers/SceneLayerContainer.h"
#include "tools/testsupport/OpenGLRequired.h"
#include "tools/testsupport/Picture.h"
#include "tools/testsupport/quest/RecordingMiniGames.h"
#include "tools/testsupport/quest/ThisFrame.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace SampleSceneTests;
using namespace QuestEngine;
using Kestrix::Vector2;
using TestSupport::Picture;

namespace {

using QuestTests::Journal;

class RecordingFactory : public MiniGamesFactoryBase {
public:
    explicit RecordingFactory(Journal& journal_) : journal(journal_) {}
    std::unique_ptr<MiniGameBase> CreateMiniGame(const std::string& type, const MiniGameContext& context) override {
        journal.push_back("create " + type);
        hostWindow = context.hostWindow;
        return std::make_unique<MiniGameBase>(context);
    }
    Journal& journal;
    Kestrix::GUIWindow* hostWindow = nullptr;
};

// Frames of 1/8 s, exact in binary.
constexpr uint32_t kFrameMs = 125;
// A solved board stays in its close-up for a moment before the close-up shuts.
constexpr int kSolvedHoldFrames = 40;
// Colours match but for the blend's rounding.
constexpr int kTolerance = 4;

}  // namespace

class SamplePorch : public ::testing::Test {
protected:
    void SetUp() override {
        KX_REQUIRE_OPENGL(world.GetDevice());
        world.Cursor(1010.0f, 750.0f);
        porch = std::make_unique<SampleLevelPlace>(world, "jx_porch");
        hints = std::make_unique<HintSystem>(&porch->variables, "data\\hint_system\\quest_jx.xml",
                                             "data\\hint_system\\navigation_jx.xml");
        profile = std::make_unique<QuestTests::RecordingMiniGameProfile>(journal, hints.get());
        Build(*profile, hints.get());
    }

    // The level's puzzles and glints over the porch, the puzzles' states
    // kept by `keeper`.
    void Build(MiniGameStateKeeper& keeper, HintSystem* hintSystem) {
        miniGames = std::make_unique<MiniGamesManager>(world.keeper.get(), &listener, porch->level, factory,
                                                       world.keeper.get(), porch->variables, *porch->group,
                                                       world.soundLibrary.get(), world.textTool.get(), keeper);
        porch->scenes->RegisterMiniGames(*miniGames);
        glints = std::make_unique<GlintManager>(*porch->group, hintSystem, world.keeper.get(), GlintTiming(),
                                                porch->subscreens, porch->level);
        glints->enabled = true;
    }

    // The level left and entered anew as the game does it for a profile:
    // over the current chapter's variables, hints and puzzle states.
    void Enter(TheGame::Profile& player) {
        Leave();
        EditionState& chapter = player.GetCurrentEdition();
        porch = std::make_unique<SampleLevelPlace>(world, "jx_porch", chapter.variables.get());
        Build(player, chapter.hintSystem->GetHintSystem());
    }

    // The puzzles go first: an open one is stored with the profile.
    void Leave() {
        glints.reset();
        miniGames.reset();
        porch.reset();
    }

    // One frame of the level: the clock and input, the scenes, the
    // close-ups, what the scripts asked the level for, the puzzles, the
    // glints.
    void Frame() {
        world.BeginFrame(kFrameMs);
        porch->scenes->Update(QuestTests::ThisFrame());
        miniGames->Update(false, false, false, QuestTests::ThisFrame());
        glints->Update(QuestTests::ThisFrame());
    }

    void Click(const Vector2& at) {
        world.Cursor(at.x, at.y, true);
        Frame();
        world.Cursor(at.x, at.y);
        Frame();
        world.Cursor(1010.0f, 750.0f);
    }

    std::string Current() const {
        const Subscreen* current = porch->subscreens->GetCurrent();
        return current && current->IsOpen() ? current->GetName() : "-";
    }

    SampleSceneWorld world{ModelTests::Device::OpenGL};
    std::unique_ptr<SampleLevelPlace> porch;
    std::unique_ptr<HintSystem> hints;
    Journal journal;
    RecordingFactory factory{journal};
    QuestTests::RecordingMiniGameListener listener{journal};
    std::unique_ptr<QuestTests::RecordingMiniGameProfile> profile;
    std::unique_ptr<MiniGamesManager> miniGames;
    std::unique_ptr<GlintManager> glints;
};

TEST_F(SamplePorch, AGlintSparklesOverThePlaceAfterFiveSeconds) {
    ASSERT_TRUE(glints->GetPlaceScene());
    const std::vector<Glint*>& placeGlints = glints->GetPlaceScene()->glints;
    ASSERT_EQ(placeGlints.size(), 2u);
    // The cycle's first turn goes to the second glint of the file.
    Glint& glint = *placeGlints[1];
    EXPECT_EQ(glint.GetLayer()->GetPath(), "orrin");

    // Just before five seconds nothing sparkles; one frame later it does.
    for (int frame = 0; frame < 39; ++frame) Frame();
    EXPECT_FALSE(glint.GetSprite()->GetControl()->effectiveVisible);
    Frame();
    Frame();
    ASSERT_TRUE(glint.GetSprite()->GetControl()->effectiveVisible);
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());

    // The background, the automaton's picture at its place, and the glint's
    // frame of the moment centred on it, moved by its offset.
    const SceneTools::SceneLayer& orrin = *glint.GetLayer();
    const Vector2 at = orrin.GetSprite()->GetScreenPosition();
    const Vector2 size = orrin.GetWindow()->GetSize();
    const float side = Glint::kSize;
    const Vector2 glintAt = at + (size - Vector2(side, side)) * 0.5f + glint.GetOffset();
    const uint32_t shown = glint.GetAnimation()->currentFrame;
    ExpectedFrame frame;
    frame.Paint(SamplePicture("data/scenes/jx_porch/pictures/background.png"), 0, 0, 1.0f);
    frame.Paint(SamplePicture("data/scenes/jx_porch/pictures/orrin.png"), int(at.x), int(at.y), 1.0f);
    const Picture withoutGlint = frame.ToPicture();
    frame.Paint(SamplePicture("data/scenes/common/pictures/glint.png"), int(glintAt.x), int(glintAt.y), 1.0f,
                int(shown * uint32_t(side)), 0, int(side), int(side));
    Picture expected = frame.ToPicture();
    // Only the automaton's corner of the porch is compared.
    Picture region(expected.width, expected.height);
    size_t sparkled = 0;
    for (uint32_t y = uint32_t(at.y) - 16; y < uint32_t(at.y + size.y) + 16; ++y)
        for (uint32_t x = uint32_t(at.x) - 16; x < uint32_t(at.x + size.x); ++x) {
            region.Set(x, y, expected.ColorAt(x, y));
            const TestSupport::Rgb a = expected.ColorAt(x, y), b = withoutGlint.ColorAt(x, y);
            sparkled += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24;
        }
    EXPECT_GT(sparkled, 40u);
    // The star's tips are single texels against transparency; the sampler
    // leaves them a few levels darker (measured on Mesa's software
    // rasteriser).
    EXPECT_TRUE(TestSupport::MatchesPicture(region, actual, kTolerance, 4, "glint"));
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SamplePorch, ScriptsOpenACloseUpWhosePuzzleOpensOnItsHostAndClosesItWhenDone) {
    Frame();
    EXPECT_EQ(Current(), "-");
    EXPECT_EQ(miniGames->GetOpenMiniGame(), nullptr);

    // The mailbox's opener, pushed: the place's script asks for the close-up.
    SceneTools::SceneLayer* opener = porch->place->GetLayer("open_mailbox");
    ASSERT_TRUE(opener);
    Click(opener->GetSprite()->GetScreenPosition() + opener->GetWindow()->GetSize() * 0.5f);
    EXPECT_EQ(Current(), "jx_porch_sub_mailbox");
    for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
    MiniGameBase* game = miniGames->GetOpenMiniGame();
    ASSERT_TRUE(game);
    EXPECT_EQ(game->GetName(), "mailbox_latch");
    EXPECT_EQ(journal, (Journal{"create script_stub", "restore mailbox_latch", "opened mailbox_latch"}));
    SceneTools::SceneLayer* host = porch->Scene("jx_porch_sub_mailbox")->GetLayer("mailbox_latch");
    ASSERT_TRUE(host);
    EXPECT_EQ(factory.hostWindow, host->GetWindow());

    // Faded in, the close-up shows its board, the puzzle's host on it with
    // its latch, and the close button, as their pictures and positions say.
    for (int frame = 0; frame < 4; ++frame) Frame();
    world.Draw();
    const Picture actual = TestSupport::ReadBack(*world.GetDevice());
    ExpectedFrame board;
    SceneTools::ScenePlayer& mailbox = *porch->Scene("jx_porch_sub_mailbox");
    const struct {
        const char* layer;
        const char* picture;
    } parts[] = {{"frame", "data/scenes/jx_porch/pictures/jx_porch_sub_mailbox.png"},
                 {"mailbox_latch", "data/scenes/jx_porch/pictures/mailbox_latch.png"},
                 {"latch", "data/scenes/jx_porch/pictures/latch.png"},
                 {"close_button", "data/scenes/common/pictures/close_button.png"}};
    for (const auto& part : parts) {
        const SceneTools::SceneLayer* layer = mailbox.GetLayer(part.layer);
        ASSERT_TRUE(layer) << part.layer;
        const Vector2 at = layer->GetSprite()->GetScreenPosition();
        board.Paint(SamplePicture(part.picture), int(at.x), int(at.y), 1.0f);
    }
    const Picture expected = CloseUpRegion(board.ToPicture(), *mailbox.GetLayer("frame"), SamplePicture(parts[0].picture),
                                           mailbox.GetLayer("title"));
    EXPECT_TRUE(TestSupport::MatchesPicture(expected, actual, kTolerance, 0, "close_up"));

    // Done: the close-up's script sets the puzzle's variable and closes it
    // once the solved board has stayed a moment; the puzzle goes with its
    // host, its state kept.
    QuestItem* quest = hints->GetQuestGraph()->FindQuest("open_mailbox");
    ASSERT_TRUE(quest);
    EXPECT_FALSE(quest->IsDone());
    game->Complete(false);
    for (int frame = 0; frame < kSolvedHoldFrames && miniGames->GetOpenMiniGame(); ++frame) Frame();
    EXPECT_EQ(Current(), "-");
    EXPECT_EQ(miniGames->GetOpenMiniGame(), nullptr);
    EXPECT_EQ(porch->variables.GetVar("mailbox_open"), "1");
    EXPECT_EQ(porch->variables.GetVar("_complete_mini_game-mailbox_latch"), "1");
    EXPECT_TRUE(quest->IsDone());
    ASSERT_GE(journal.size(), 5u);
    EXPECT_EQ(journal[3], "closed mailbox_latch");
    EXPECT_EQ(journal[4], "store mailbox_latch");

    // Opened again, the finished puzzle comes back finished.
    Click(opener->GetSprite()->GetScreenPosition() + opener->GetWindow()->GetSize() * 0.5f);
    for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
    ASSERT_TRUE(miniGames->GetOpenMiniGame());
    EXPECT_TRUE(miniGames->GetOpenMiniGame()->IsCompleted());
    EXPECT_EQ(world.Complaints(), "");
}

TEST_F(SamplePorch, ALevelSavedWithItsCloseUpOpenComesBackForTheNextProfileManager) {
    const std::wstring saveFolder = Kestrix::FromUtf8(world.engine.DataPath() + "/save");
    {
        TheGame::ProfileManager profiles(saveFolder);
        profiles.LoadProfiles();
        profiles.currentProfile = profiles.CreateProfile(L"Anna");
        auto& player = *TheGame::CurrentGameProfile(&profiles);
        Enter(player);
        SceneTools::SceneLayer* opener = porch->place->GetLayer("open_mailbox");
        ASSERT_TRUE(opener);
        const Vector2 push = opener->GetSprite()->GetScreenPosition() + opener->GetWindow()->GetSize() * 0.5f;
        Click(push);
        for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
        ASSERT_TRUE(miniGames->GetOpenMiniGame());
        miniGames->GetOpenMiniGame()->Complete(false);
        for (int frame = 0; frame < kSolvedHoldFrames && miniGames->GetOpenMiniGame(); ++frame) Frame();
        ASSERT_EQ(Current(), "-");
        // Opened again and left open while the level is saved.
        Click(push);
        for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
        ASSERT_EQ(Current(), "jx_porch_sub_mailbox");
        porch->subscreens->SaveState(*player.GetCurrentEdition().subscreens);
        ASSERT_TRUE(player.Save());
        ASSERT_TRUE(profiles.SaveList());
        Leave();
    }

    TheGame::ProfileManager profiles(saveFolder);
    profiles.LoadProfiles();
    ASSERT_TRUE(profiles.currentProfile);
    auto& player = *TheGame::CurrentGameProfile(&profiles);
    EditionState& chapter = player.GetCurrentEdition();
    const QuestItem* quest = chapter.hintSystem->GetQuestGraph().FindQuest("open_mailbox");
    ASSERT_TRUE(quest);
    EXPECT_TRUE(quest->IsDone());
    EXPECT_EQ(chapter.variables->GetVar("mailbox_open"), "1");

    Enter(player);
    porch->subscreens->LoadState(*chapter.subscreens);
    for (int frame = 0; frame < 16 && !miniGames->GetOpenMiniGame(); ++frame) Frame();
    EXPECT_EQ(Current(), "jx_porch_sub_mailbox");
    ASSERT_TRUE(miniGames->GetOpenMiniGame());
    EXPECT_EQ(miniGames->GetOpenMiniGame()->GetName(), "mailbox_latch");
    EXPECT_TRUE(miniGames->GetOpenMiniGame()->IsCompleted());
    EXPECT_EQ(world.Complaints(), "");
    Leave();
}

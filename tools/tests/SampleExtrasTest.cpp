// The extras over the generated data: the wide guide read by the program
// with its pages numbered through both chapters and its one missing
// screenshot, the music player's tracks and their titles, and the boards.

#include "engine/core/FileManager.h"
#include "game/shell/handlers/StrategyGuide.h"
#include "guitools/GUITextTool.h"
#include "SampleSceneWorld.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using SampleSceneTests::SampleSceneWorld;
using TheGame::StrategyGuide;

TEST(SampleExtras, TheGuideReadsWithOneScreenshotMissing) {
    SampleSceneWorld world{ModelTests::Device::Recording};
    const auto chapters = StrategyGuide::Read();
    ASSERT_EQ(chapters.size(), 2u);
    // One chapter per chapter of the game.
    EXPECT_EQ(chapters[0]->title, L"The House");
    EXPECT_EQ(chapters[1]->title, L"The Glasshouse");
    // The pages count on from one chapter into the next.
    std::vector<uint32_t> pages;
    uint32_t expected = 0;
    int missing = 0;
    for (const auto& chapter : chapters) {
        for (const auto& page : chapter->pages) {
            EXPECT_EQ(page->number, ++expected);
            EXPECT_FALSE(page->lines.empty());
            for (const std::string& name : page->screenshots)
                missing += StrategyGuide::ScreenshotPath(name).empty() ? 1 : 0;
        }
        pages.push_back(static_cast<uint32_t>(chapter->pages.size()));
    }
    EXPECT_EQ(pages, (std::vector<uint32_t>{5, 3}));
    EXPECT_EQ(missing, 1);
    EXPECT_EQ(StrategyGuide::ScreenshotPath("bloom.jpg"), "");
    EXPECT_EQ(StrategyGuide::ScreenshotPath("porch.jpg"), "extras\\strategy_guide\\screens\\porch.jpg");
}

TEST(SampleExtras, TheTracksHaveTheirTitlesAndTheBoardsTheirLayouts) {
    SampleSceneWorld world{ModelTests::Device::Recording};
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    const wchar_t* titles[] = {L"Dusk over the Island", L"The Brass Keeper", L"Comet Night"};
    for (int n = 0; n < 3; ++n) {
        const std::string number = std::to_string(n);
        EXPECT_TRUE(files->Exists("data\\audio\\music\\ho_playlist\\track_" + number + ".ogg")) << n;
        EXPECT_TRUE(files->Exists("extras\\music\\track_" + number + ".ogg")) << n;
        EXPECT_EQ(world.textTool->GetText("main_menu/bonus_content/music/track_" + number), titles[n]);
    }
    EXPECT_FALSE(files->Exists("data\\audio\\music\\ho_playlist\\track_3.ogg"));
    for (const char* board : {"1", "2"})
        EXPECT_TRUE(files->Exists(std::string("data\\mahjong\\layouts\\extras\\") + board + ".xml")) << board;
}

}  // namespace

#pragma once
// The strategy guide window of the GUI scene: its chapter list, the pages
// leafed through with two arrows, each page's text and screenshots, and a
// screenshot shown enlarged until the next key or click. The window's script
// opens and closes it through "_is_in_strategy_window".

#include "game/shell/handlers/StrategyGuide.h"
#include "gameframework/handlers/GameHandlerBase.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class GUIButton;
class GUITextLabel;
class GUIWindow;
}  // namespace Kestrix

namespace SceneTools {
class SceneVariableManager;
}

namespace TheGame {

class GUIGameCursor;
class GUIGameUI;

class GameHandlerGameStrategy : public GameFramework::GameHandlerBase {
public:
    // Reads the guide at once.
    GameHandlerGameStrategy(GUIGameCursor* cursor, GUIGameUI* gui);
    ~GameHandlerGameStrategy() override;

    void Process(const Kestrix::FrameInput& input) override;

    void ShowPage();
    void ShowZoomedImage(const std::string& name);
    void CloseZoomedImage();

    const std::vector<std::unique_ptr<StrategyChapter>>& GetChapters() const { return chapters; }
    uint32_t GetCurrentChapter() const { return currentChapter; }
    uint32_t GetCurrentPage() const { return currentPage; }
    bool IsOpen() const { return open; }
    bool IsZoomed() const { return zoomed; }
    Kestrix::GUIWindow* GetZoomWindow() const { return zoomWindow; }
    const std::vector<Kestrix::GUIWindow*>& GetPagePictures() const { return pagePictures; }

private:
    void FindControls();
    void RemovePagePictures();
    // A window showing a screenshot, its picture scaled to its 640 x 480 part.
    Kestrix::GUIWindow* CreatePicture(const std::string& path, float x, float y, float width, float height,
                                      Kestrix::GUIWindow* parent) const;
    void NextPage();
    void PreviousPage();

    GUIGameCursor* cursor = nullptr;
    GUIGameUI* gui = nullptr;
    SceneTools::SceneVariableManager* variables = nullptr;

    bool initialised = false;
    bool open = false;
    bool zoomed = false;
    std::vector<Kestrix::GUIButton*> chapterButtons;
    std::vector<Kestrix::GUITextLabel*> chapterTexts;
    Kestrix::GUIButton* arrowLeft = nullptr;
    Kestrix::GUIButton* arrowRight = nullptr;
    Kestrix::GUIButton* back = nullptr;
    uint32_t currentPage = 0;
    uint32_t currentChapter = 1;
    Kestrix::GUITextLabel* text = nullptr;
    Kestrix::GUITextLabel* textFull = nullptr;
    Kestrix::GUITextLabel* pageNumber = nullptr;
    std::vector<Kestrix::GUIWindow*> icons;
    // The screenshot each icon shows and its picture; empty and null for a
    // hidden icon.
    std::vector<std::string> iconScreens;
    std::vector<Kestrix::GUIWindow*> iconPictures;
    std::vector<Kestrix::GUIWindow*> pagePictures;
    Kestrix::GUIWindow* zoomWindow = nullptr;
    Kestrix::GUIWindow* window = nullptr;
    std::vector<std::unique_ptr<StrategyChapter>> chapters;
    std::string& openRequest;
};

}  // namespace TheGame

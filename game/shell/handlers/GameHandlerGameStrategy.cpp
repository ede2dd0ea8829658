/*
 * Shows a guide of chapters and pages in a GUI window, with script variables deciding when it is
 * open. The controls are looked up once the GUI scene has loaded; from then on Process handles
 * opening, the enlarged screenshot, the arrows and the chapter buttons in that order. The current
 * chapter and page are the shared position: clicks move it, and ShowPage rebuilds texts and
 * pictures from it. Picture windows are made and deleted through the GUI manager, so the pointers
 * kept here must be dropped together with them.
 */
#include "game/shell/handlers/GameHandlerGameStrategy.h"

#include "engine/core/FrameInput.h"
#include "engine/core/StringUtils.h"
#include "engine/graphics/Model.h"
#include "engine/graphics/ShaderDescriptor.h"
#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUITextLabel.h"
#include "game/shell/GUIGameCursor.h"
#include "game/shell/GUIGameUI.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cmath>

namespace TheGame {

namespace {

const char* const kChapterButton = "window_strategy/chapters_menu/button_";
const char* const kIcon = "window_strategy/inner_menu/icon_";
// Screenshots are 640 x 480 in a 1024 x 512 texture.
constexpr float kScreenU = 0.625f;
// The used share of the texture: 480 / 512 = 0.9375 in height, as 640 / 1024 = 0.625 in width.
constexpr float kScreenV = 0.9375f;
constexpr int32_t kZoomDepth = 20;
constexpr float kScaleTolerance = 0.0001f;
const Kestrix::Color kHoverText(0.0f, 0.0f, 0.0f, 1.0f);
const Kestrix::Color kPlainText(1.0f, 1.0f, 1.0f, 1.0f);

void SetVisible(Kestrix::GUIWindow* window, bool visible) {
    window->visible = visible;
    window->UpdateVisibility();
}

bool Clicked(const Kestrix::GUIButton* button) { return button != nullptr && button->clicked; }

// Cuts at the last dot only if it lies in the file name: "art\shot.jpg" gives "art\shot", while
// "art.v2\shot" has its dot before the last backslash and comes back whole.
std::string WithoutExtension(const std::string& path) {
    const size_t dot = path.find_last_of('.');
    const size_t slash = path.find_last_of('\\');
    return dot == std::string::npos || (slash != std::string::npos && dot < slash) ? path : path.substr(0, dot);
}

}  // namespace

// The GUI scene must already exist, as its variable manager is taken here. The class declares
// variables before openRequest, and members are initialised in that order, so the manager is set
// when the reference is bound.
GameHandlerGameStrategy::GameHandlerGameStrategy(GUIGameCursor* gameCursor, GUIGameUI* guiScene)
    : cursor(gameCursor),
      gui(guiScene),
      variables(guiScene->GetScene()->GetVariableManager()),
      chapters(StrategyGuide::Read()),
      openRequest(variables->GetVarRef(ScriptNames::kIsInStrategyWindow)) {}

GameHandlerGameStrategy::~GameHandlerGameStrategy() {
    RemovePagePictures();
    CloseZoomedImage();
}

// Numbered controls are probed from 0 up to the first missing layer: with button_0, button_1 and
// button_3, only two are found. Buttons and labels are added in pairs, even when one is null, so
// an index means the same chapter in both lists and in the guide.
void GameHandlerGameStrategy::FindControls() {
    SceneTools::ScenePlayer* scene = gui->GetScene();
    for (size_t i = 0; i < chapters.size(); ++i) {
        const std::string path = kChapterButton + std::to_string(i);
        if (scene->GetLayer(path) == nullptr) break;
        chapterButtons.push_back(scene->RequireControl<Kestrix::GUIButton>(path, L"GUI"));
        auto* label = scene->RequireControl<Kestrix::GUITextLabel>(path + "/text", L"GUI");
        chapterTexts.push_back(label);
        if (label) label->SetText(chapters[i]->title);
    }
    text = scene->RequireControl<Kestrix::GUITextLabel>("window_strategy/inner_menu/common_text", L"GUI");
    textFull =
        scene->RequireControl<Kestrix::GUITextLabel>("window_strategy/inner_menu/common_text_full", L"GUI");
    pageNumber = scene->RequireControl<Kestrix::GUITextLabel>("window_strategy/inner_menu/pages/text", L"GUI");
    for (size_t i = 0;; ++i) {
        const std::string path = kIcon + std::to_string(i);
        if (scene->GetLayer(path) == nullptr) break;
        icons.push_back(gui->GetLayerWindow(path));
    }
    // These two lists run parallel to the icons. Process and ShowPage index all three with one
    // number, so their sizes must stay equal.
    iconScreens.assign(icons.size(), std::string());
    iconPictures.assign(icons.size(), nullptr);
    arrowLeft = scene->RequireControl<Kestrix::GUIButton>("window_strategy/inner_menu/arrow_left", L"GUI");
    arrowRight = scene->RequireControl<Kestrix::GUIButton>("window_strategy/inner_menu/arrow_right", L"GUI");
    back = scene->RequireControl<Kestrix::GUIButton>("window_strategy/button_back", L"GUI");
    variables->SetVar("sg_is_first_page", "1");
    window = gui->GetLayerWindow("window_strategy");
    initialised = true;
}

void GameHandlerGameStrategy::Process(const Kestrix::FrameInput& input) {
    if (!initialised) {
        if (gui->IsLoaded()) FindControls();
        return;
    }
    // Only an empty variable closes the window and only "1" opens it; other text leaves the state
    // as it is.
    if (open && openRequest.empty()) {
        open = false;
    } else if (!open && openRequest == "1") {
        open = true;
        zoomed = false;
        // Chapter and page are kept while the window is closed, so it reopens where the reader
        // left it.
        ShowPage();
    }
    if (!open) {
        // This runs on each closed frame and does nothing when no image is enlarged.
        CloseZoomedImage();
        return;
    }
    bool loupe = false;
    if (!zoomed) {
        // Only icons that show a screenshot take part: a page may list more
        // screenshots than there are icons, or some that are missing.
        const bool pressed = input.leftPressed;
        for (size_t i = 0; i < icons.size(); ++i) {
            if (iconPictures[i] == nullptr || !icons[i]->effectiveVisible) continue;
            if (iconPictures[i]->hover) loupe = true;
            if (icons[i]->hover && pressed) {
                ShowZoomedImage(iconScreens[i]);
                break;
            }
        }
    } else if (input.AnyKeyPressed()) {
        CloseZoomedImage();
        // Leaving here keeps the click that closes the image from also turning a page or choosing
        // a chapter.
        return;
    }
    if (cursor) cursor->SetCursor(loupe ? "loupe" : "default");
    // The position starts at chapter 1, which a guide with fewer than two chapters does not have.
    // The test keeps NextPage from indexing beyond the list.
    if (Clicked(arrowRight) && currentChapter < chapters.size()) {
        NextPage();
        ShowPage();
    }
    if (Clicked(arrowLeft) && currentChapter < chapters.size()) {
        PreviousPage();
        ShowPage();
    }
    if (Clicked(back)) variables->SetVar("sg_is_first_page", "1");
    for (size_t i = 0; i < chapterButtons.size(); ++i) {
        Kestrix::GUIButton* button = chapterButtons[i];
        if (button == nullptr) continue;
        if (chapterTexts[i]) chapterTexts[i]->SetTextColor(button->hover ? kHoverText : kPlainText,
                                                          chapterTexts[i]->GetDefaultStyle());
        if (button->clicked) {
            variables->SetVar("sg_is_first_page", "0");
            // The page goes back to 0 because the old number may not exist in the chosen chapter.
            currentPage = 0;
            currentChapter = static_cast<uint32_t>(i);
            variables->SetVar("strategy_pages_state", "show");
            ShowPage();
        }
    }
}

// In a chapter of three pages, page 1 leads to page 2, and page 2 leads to page 0 of the next
// chapter. The last page of the last chapter stays put. Comparing currentPage + 1 with the count,
// rather than subtracting from it, avoids an unsigned wrap when a chapter is empty.
void GameHandlerGameStrategy::NextPage() {
    const size_t pages = chapters[currentChapter]->pages.size();
    if (currentPage + 1 < pages) {
        ++currentPage;
    } else if (currentChapter + 1 < chapters.size()) {
        ++currentChapter;
        currentPage = 0;
    }
}

// Going back over a chapter's start lands on the last page of the one before: three pages give
// index 2, and an empty chapter gives 0.
void GameHandlerGameStrategy::PreviousPage() {
    if (currentPage > 0) {
        --currentPage;
    } else if (currentChapter > 0) {
        --currentChapter;
        const size_t pages = chapters[currentChapter]->pages.size();
        currentPage = pages > 0 ? static_cast<uint32_t>(pages - 1) : 0;
    }
}

// The caller has to keep the returned window, since it is deleted later through that pointer.
// Scaling the texture coordinates leaves the unused margin of the texture out of the picture.
Kestrix::GUIWindow* GameHandlerGameStrategy::CreatePicture(const std::string& path, float x, float y, float width,
                                                           float height, Kestrix::GUIWindow* parent) const {
    Kestrix::ShaderDescriptor material;
    material.AddLayer(WithoutExtension(path), false, true);
    Kestrix::GUIWindow* picture = Kestrix::GUIManager::Get()->CreateWindow(
        Kestrix::Vector2(x, y), Kestrix::Vector2(width, height), nullptr, &material, parent);
    if (Kestrix::Model* model = picture->GetModel()) model->ScaleTexCoords(kScreenU, kScreenV);
    SetVisible(picture, true);
    return picture;
}

void GameHandlerGameStrategy::RemovePagePictures() {
    Kestrix::GUIManager* manager = Kestrix::GUIManager::Get();
    if (manager)
        for (Kestrix::GUIWindow* picture : pagePictures) manager->DeleteWindow(picture);
    pagePictures.clear();
    // iconPictures points at the same windows as pagePictures. Without this reset, Process would
    // read the hover state of deleted windows.
    iconPictures.assign(icons.size(), nullptr);
}

void GameHandlerGameStrategy::ShowPage() {
    // A position without a page returns before anything is removed, so the page on display stays.
    if (currentChapter >= chapters.size() || currentPage >= chapters[currentChapter]->pages.size()) return;
    const StrategyPage& page = *chapters[currentChapter]->pages[currentPage];
    RemovePagePictures();
    bool illustrated = false;
    for (size_t i = 0; i < icons.size(); ++i) {
        const std::string name = i < page.screenshots.size() ? page.screenshots[i] : std::string();
        const std::string path = StrategyGuide::ScreenshotPath(name);
        // An icon without a usable screenshot is hidden and keeps an empty name and a null
        // picture, which is how Process knows to pass over it.
        iconScreens[i] = path.empty() ? std::string() : name;
        SetVisible(icons[i], !path.empty());
        if (path.empty()) continue;
        pagePictures.push_back(CreatePicture(path, 16.0f, 13.0f, 170.0f, 120.0f, icons[i]));
        iconPictures[i] = pagePictures.back();
        illustrated = true;
    }
    if (pageNumber) pageNumber->SetText(Kestrix::UIntToWString(page.number));
    std::wstring joined;
    // The break goes between lines only: "a" and "b" become "a", a line break and "b", with none
    // at the end.
    for (size_t i = 0; i < page.lines.size(); ++i) joined += (i ? L"\n" : L"") + page.lines[i];
    // A page with at least one picture uses the common text label; a page without pictures uses
    // the full one.
    Kestrix::GUITextLabel* shown = illustrated ? text : textFull;
    Kestrix::GUITextLabel* hidden = illustrated ? textFull : text;
    if (hidden) SetVisible(hidden, false);
    if (shown) {
        SetVisible(shown, true);
        Kestrix::GUITextStyle* style = shown->GetDefaultStyle();
        if (std::fabs(style->scale - 1.0f) > kScaleTolerance) shown->SetScale(style, 1.0f);
        shown->SetText(joined);
    }
}

// A name without a picture file returns first and leaves any enlarged image alone. The flag is set
// last because CloseZoomedImage clears it.
void GameHandlerGameStrategy::ShowZoomedImage(const std::string& name) {
    const std::string path = StrategyGuide::ScreenshotPath(name);
    if (path.empty()) return;
    CloseZoomedImage();
    zoomWindow = CreatePicture(path, 200.0f, 170.0f, 640.0f, 480.0f, window);
    zoomWindow->SetDepth(kZoomDepth);
    zoomed = true;
}

// May be called at any time, also with nothing enlarged. The pointer is cleared even when the GUI
// manager is gone, so the window cannot be deleted twice.
void GameHandlerGameStrategy::CloseZoomedImage() {
    if (zoomWindow)
        if (Kestrix::GUIManager* manager = Kestrix::GUIManager::Get()) manager->DeleteWindow(zoomWindow);
    zoomWindow = nullptr;
    zoomed = false;
}

}  // namespace TheGame

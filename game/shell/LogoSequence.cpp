#include "game/shell/LogoSequence.h"

#include "engine/core/FrameInput.h"
#include "engine/core/FileManager.h"
#include "engine/graphics/DefaultShaderDescriptor.h"
#include "engine/gui/GUIManager.h"
#include "engine/gui/GUIWindow.h"
#include "gameframework/GameScreen.h"
#include "gametools/VideoPlayer.h"
#include "questengine/ScriptProtocol.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>
#include <string>

namespace TheGame {

namespace {

constexpr int32_t kRootDepth = 100;
constexpr int32_t kCoverDepth = 2;
// Cover alpha per second: the logos' fades, then the slower reveal.
constexpr float kFadeSpeed = 2.0f;
constexpr float kRevealSpeed = 1.0f;
constexpr float kAlphaEpsilon = 0.0001f;
// The longest step one frame makes in the logos. The first frame's time
// spans the engine's whole start-up (seconds on a busy machine): taken
// whole, it skipped the first logo's fade-in and ate its hold, so a slow
// start showed the picture logo for a frame or not at all.
constexpr float kLongestStep = 0.25f;

}  // namespace

LogoSequence::LogoSequence(bool skipMenus, SceneTools::SceneVariableManager* variableManager,
                           GameTools::SoundLibrary* library)
    : variables(variableManager) {
    Kestrix::GUIManager* gui = Kestrix::GUIManager::Get();
    // A window of its own, at the top-level depth like the GUI scene's root;
    // the scene's layers stand behind that depth, so the cover and the
    // logos are drawn over the menu, its windows included.
    rootWindow = gui->CreateEmptyWindow(nullptr);
    rootWindow->SetDepth(kRootDepth);
    cover = gui->CreateWindow(Kestrix::Vector2(0.0f, 0.0f), GameFramework::ScreenSize(), nullptr,
                              &Kestrix::DefaultShaderDescriptor, rootWindow);
    cover->SetColor(Kestrix::Color(0.0f, 0.0f, 0.0f, 1.0f));
    cover->SetDepth(kCoverDepth);
    if (skipMenus) {
        variables->SetVar(ScriptNames::kActivateMainMenu, "1");
        DestroyLogos();
        state = LogoDone;
        return;
    }
    Kestrix::FileManager* files = Kestrix::FileManager::Get();
    for (int32_t n = 0; n < kMaxLogos; ++n) {
        const std::string fileName = "logos\\" + std::to_string(n) + "_logo_big";
        const std::string soundName = "logos/back" + std::to_string(n) + "_logo_big";
        bool isVideo = false;
        if (files->Exists(fileName + ".jpg")) {
            isVideo = false;
        } else if (files->Exists(fileName + ".ogv")) {
            isVideo = true;
        } else {
            continue;
        }
        logos.push_back(std::make_unique<GameFramework::Logo>(fileName, soundName, isVideo, rootWindow, library));
    }
    ShowNextLogo();
    state = LogoFadeIn;
}

LogoSequence::~LogoSequence() { DestroyLogos(); }

void LogoSequence::DestroyLogos() {
    if (Kestrix::GUIManager* gui = Kestrix::GUIManager::Get()) {
        // The cover first: deleting the root only detaches its children.
        if (cover) gui->DeleteWindow(cover);
        if (rootWindow) gui->DeleteWindow(rootWindow);
    }
    cover = nullptr;
    rootWindow = nullptr;
    currentLogo = nullptr;
    logos.clear();
}

bool LogoSequence::ShowNextLogo() {
    ++currentIndex;
    if (currentLogo) currentLogo->SetVisible(false);
    if (currentIndex >= static_cast<int32_t>(logos.size())) return false;
    if (!currentLogo) currentIndex = 0;
    currentLogo = logos[static_cast<size_t>(currentIndex)].get();
    currentLogo->SetVisible(true);
    return true;
}

bool LogoSequence::HoldIsOver(bool skip) const {
    if (skip || !currentLogo) return true;
    if (GameTools::VideoPlayer* player = currentLogo->GetPlayer()) {
        return player->GetPlayState() != GameTools::VideoPlayPlaying;
    }
    return currentLogo->elapsed > kPictureSeconds;
}

void LogoSequence::Process(const Kestrix::FrameInput& input) {
    const float dt = std::min(input.timeStep, kLongestStep);
    if (currentLogo) {
        currentLogo->elapsed += dt;
        if (GameTools::VideoPlayer* player = currentLogo->GetPlayer()) player->Update();
    }
    const bool skip = input.leftPressed || input.Clicked();
    switch (state) {
        case LogoFadeIn:
            if (cover->AddAlpha(-kFadeSpeed * dt) < kAlphaEpsilon) {
                cover->SetAlpha(0.0f);
                state = LogoHold;
            }
            break;
        case LogoHold:
            if (HoldIsOver(skip)) state = LogoFadeOut;
            break;
        case LogoFadeOut:
            if (cover->AddAlpha(kFadeSpeed * dt) > 1.0f - kAlphaEpsilon) {
                cover->SetAlpha(1.0f);
                if (ShowNextLogo()) {
                    state = LogoFadeIn;
                } else {
                    variables->SetVar(ScriptNames::kActivateMainMenu, "1");
                    state = LogoReveal;
                }
            }
            break;
        case LogoReveal:
            if (cover->AddAlpha(-kRevealSpeed * dt) < kAlphaEpsilon) {
                cover->SetAlpha(0.0f);
                DestroyLogos();
                state = LogoDone;
            }
            break;
        default:
            break;
    }
}

}  // namespace TheGame

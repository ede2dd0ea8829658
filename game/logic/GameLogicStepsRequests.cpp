#include "game/logic/GameLogicSteps.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "engine/gui/GUIWindow.h"
#include "game/hud/CommentBox.h"
#include "game/hud/Dialog.h"
#include "game/hud/GameSounds.h"
#include "game/hud/UI.h"
#include "game/inventory/Inventory.h"
#include "game/logic/GameLogic.h"
#include "game/shell/VideoManager.h"
#include "gametools/SoundLibrary.h"
#include "gametools/VideoPlayer.h"
#include "guitools/GUITextTool.h"
#include "questengine/ScriptProtocol.h"
#include "questengine/hints/DialogQuest.h"
#include "questengine/hints/HintSystem.h"
#include "questengine/hints/QuestGraph.h"
#include "questengine/objects/CommentManager.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/ScenePlayersGroup.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <cstdlib>

namespace TheGame {

namespace {

constexpr float kDialogVolume = 0.75f;
constexpr float kDialogFadeSeconds = 0.5f;
constexpr float kVideoHeight = 528.0f;
constexpr float kVideoTop = 160.0f;

void FadeDialogVolumes(LevelContext& level, float music, float sounds) {
    GameTools::SoundLibrary* library = level.parts.sounds;
    if (!library) return;
    library->FadeGroupVolume("music", music, kDialogFadeSeconds);
    library->FadeGroupVolume("sounds", sounds, kDialogFadeSeconds);
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A script-chosen media name stays under the data root.
bool IsDataRelativePath(const std::string& name) {
    if (name.empty() || name[0] == '/' || name[0] == '\\' || name.find(':') != std::string::npos) return false;
    return name.find("..") == std::string::npos;
}

float NumberOr(const std::string& text, float fallback) {
    return text.empty() ? fallback : static_cast<float>(std::atof(text.c_str()));
}

}  // namespace

void GameLogicSteps::ProcessDialogs(LevelContext& level) {
    Dialog* dialog = &dialog_;
    if (!dialogStateTaken) {
        dialogRunning = level.hud.WasDialogActiveAtLoad();
        dialogStateTaken = true;
    }
    GameLogicVariableManager& vars = level.requests;
    if (dialogRunning) {
        if (vars.IsSet(VarStopDialog)) {
            dialog->Stop();
            vars.ClearSlot(VarStopDialog);
            vars.ClearSlot(VarStartDialog);
            vars.ClearSlot(VarStartDialogModal);
        }
        if (!dialog->IsActive()) {
            QuestEngine::HintSystem* hints = level.hints;
            if (QuestEngine::QuestGraph* graph = hints ? hints->GetQuestGraph() : nullptr) {
                if (QuestEngine::DialogQuest* quest = graph->FindDialogQuest(dialog->GetListName())) {
                    quest->SetDone(true);
                    graph->ComputeProgress();
                }
            }
            vars.ClearSlot(VarStartDialog);
            vars.ClearSlot(VarStartDialogModal);
            // Under an open book or the map the music stays at the book's level.
            const bool lowered = level.books.IsBookOpen() || level.books.IsMapOpen();
            FadeDialogVolumes(level, lowered ? GameLogic::kLoweredVolume : 1.0f, 1.0f);
            dialogRunning = false;
            Kestrix::LogMessageText(L"Stopping dialog " + Kestrix::ToWide(dialog->GetListName()));
        }
    } else if (!dialog->IsActive()) {
        const bool plain = vars.IsSet(VarStartDialog);
        if (plain || vars.IsSet(VarStartDialogModal)) {
            const std::string name = plain ? vars[VarStartDialog] : vars[VarStartDialogModal];
            dialog->Start(name, !plain);
            FadeDialogVolumes(level, kDialogVolume, kDialogVolume);
            dialogRunning = true;
            Kestrix::LogMessageText((plain ? L"Starting dialog " : L"Starting modal dialog ") + Kestrix::ToWide(name));
        }
    }
    if (!level.frame.paused) dialog->Update(level.frame.input);
}

void GameLogicSteps::ProcessComments(LevelContext& level) {
    CommentBox* box = hud_.GetCommentBox();
    GameLogicVariableManager& vars = level.requests;
    GUITools::GUITextTool* texts = level.parts.textTool;
    if (vars.IsSet(VarShowComment)) {
        if (box && texts)
            box->Show(texts->GetText("gameplay/comments/scenes/" + vars[VarShowComment]),
                      CommentBox::kLevelCommentSeconds, true);
        vars.ClearSlot(VarShowComment);
    }
    if (vars.IsSet(VarShowRandomComment)) {
        QuestEngine::CommentManager* comments = level.hud.GetComments();
        if (box && comments)
            box->Show(comments->GetRandomComment("gameplay/comments/scenes/" + vars[VarShowRandomComment]),
                      CommentBox::kLevelCommentSeconds, true);
        vars.ClearSlot(VarShowRandomComment);
    }
    Inventory& bar = bar_;
    if (!bar.pendingComment.empty()) {
        if (box) box->Show(bar.pendingComment, CommentBox::kLevelCommentSeconds, true);
        bar.pendingComment.clear();
    }
}

void GameLogicSteps::ProcessGiveItemPopUp(LevelContext& level) {
    Inventory& bar = bar_;
    GameLogicVariableManager& vars = level.requests;
    if (vars.IsSet(VarCollectItem)) {
        const std::string name = vars[VarCollectItem];
        if (!bar.FindItemNode(name)) Kestrix::LogAbort(L"Cannot find item '" + Kestrix::ToWide(name) + L"'");
        bar.CollectItem(name);
        bar.ShowGiveItemPopUp();
        if (level.parts.sounds) level.parts.sounds->Play(GameSoundName(GameSound::GiveItemPopUp));
        level.places.Collect(name, nullptr);
        if (level.hints) level.hints->OnItemCollected(name);
        vars.ClearSlot(VarCollectPosition);
        vars.ClearSlot(VarCollectItem);
    }
    if (vars.IsSet(VarRemoveItem)) {
        const std::string name = vars[VarRemoveItem];
        if (bar.FindItemNode(name)) bar.RemoveItem(name);
        vars.ClearSlot(VarRemoveItem);
    }
}

void GameLogicSteps::ProcessFullScreenVideo(LevelContext& level) {
    VideoManager& videos = level.videos;
    SceneTools::SceneVariableManager& variables = level.variables;
    std::string& state = level.requests[VarFullscreenVideoState];
    const bool paused = level.frame.paused;
    // Nearly every frame the state rests at "stopped", which asks for nothing.
    static const std::string kStopped = "stopped";
    if (state == kStopped) {
    } else if (Contains(state, "start")) {
        const std::string file = variables.GetVarRef(ScriptNames::kFullScreenVideoFileName);
        const std::string sound = variables.GetVarRef(ScriptNames::kFullScreenVideoSoundName);
        if (!IsDataRelativePath(file) || (!sound.empty() && !IsDataRelativePath(sound))) {
            Kestrix::LogError(L"(GameLogicSteps::ProcessFullScreenVideo): The video '" + Kestrix::ToWide(file) +
                              L"' or its sound '" + Kestrix::ToWide(sound) +
                              L"' is not a path under the data folder; not played");
            state.clear();
        } else {
            VideoOptions options;
            options.fade = Contains(state, "fade");
            options.loop = Contains(state, "loop");
            options.size = NumberOr(variables.GetVarRef(ScriptNames::kFullScreenVideoSize), kVideoHeight);
            options.position = NumberOr(variables.GetVarRef(ScriptNames::kFullScreenVideoPosition), kVideoTop);
            videos.Play(file, sound, options);
            state = "playing";
        }
    } else if (Contains(state, "stop")) {
        videos.StopShowing(Contains(state, "fade"));
        state = "stopped";
    }
    GameTools::VideoPlayer* player = videos.GetPlayer();
    if (player) {
        player->SetPaused(paused);
        if (!paused) videos.UpdateFade(level.frame.input.timeStep);
    }
    Kestrix::GUIWindow* window = player ? player->GetWindow() : nullptr;
    level.places.ShowScenes(!window || window->ownAlpha < 0.9999f);
    if ((!player || player->GetPlayState() != GameTools::VideoPlayPlaying) && state != kStopped) state = kStopped;
}

}  // namespace TheGame

#include "game/minigames/circuitminigame/Gameplay.h"

#include "engine/core/FileFields.h"
#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "gametools/DataKeeper.h"
#include "gametools/SoundLibrary.h"
#include "gametools/Sprite2D.h"
#include "scenetools/ScenePlayer.h"
#include "scenetools/layers/SceneLayer.h"
#include "scenetools/managers/SceneVariableManager.h"

#include <algorithm>

namespace TheGame {
namespace CircuitMinigame {

namespace {

const std::string kPictures = Cell::kPictureFolder;

}  // namespace

Gameplay::Gameplay(const QuestEngine::MiniGameContext& context) : RecordedGame(context) {
    ownCursor = true;
    softReset = true;
    Kestrix::Shader* lampHoriz = levelKeeper->GetShader(kPictures + "lamp_horiz");
    Kestrix::Shader* lightHoriz = levelKeeper->GetShader(kPictures + "light_horiz");
    Kestrix::Shader* lampVert = levelKeeper->GetShader(kPictures + "lamp_vert");
    Kestrix::Shader* lightVert = levelKeeper->GetShader(kPictures + "light_vert");
    SceneTools::SceneLayer* layer = hostScene ? hostScene->GetLayer("back") : nullptr;
    if (!layer)
        Kestrix::LogAbort(L"Parent scene for minigame '" + Kestrix::ToWide(name) + L"' not contained layer 'back'!");
    // A "back" without a picture leaves the board at the top level.
    back = layer->GetSprite();
    for (int32_t index = 0; index < LampGrid::kLamps; ++index) {
        const bool vertical = LampGrid::IsVertical(index);
        grid.lamps[size_t(index)].CreateSprites(vertical ? lampVert : lampHoriz, vertical ? lightVert : lightHoriz,
                                                LampGrid::LampPosition(index), LampGrid::LampSize(index), back);
    }
    LoadLevel();
    state = StateAppear;
}

Gameplay::~Gameplay() {
    // The cells go before the lamps that point at them.
    for (Lamp& lamp : grid.lamps) lamp.cellA = lamp.cellB = nullptr;
    cells.clear();
}

void Gameplay::SwitchAllOff() {
    for (Lamp& lamp : grid.lamps) lamp.SetLit(false);
}

void Gameplay::LoadLevel() {
    SwitchAllOff();
    for (Lamp& lamp : grid.lamps) {
        lamp.cellA = lamp.cellB = nullptr;
        lamp.order = 0;
    }
    cells.clear();
    if (level <= 0 || level > file.GetCount()) {
        level = 0;
        return;
    }
    const Level* current = file.Find(level);
    if (!current) return;
    for (const LevelCell& at : current->cells) {
        cells.push_back(std::make_unique<Cell>(at.number, LampGrid::CellPosition(at.m, at.u), back, *levelKeeper));
        for (int32_t index : LampGrid::CellLamps(at.m, at.u)) {
            Lamp& lamp = grid.lamps[size_t(index)];
            (lamp.cellA ? lamp.cellB : lamp.cellA) = cells.back().get();
        }
    }
    int32_t order = 0;
    for (int32_t index : current->solution) grid.lamps[size_t(index)].order = ++order;
}

void Gameplay::SetCellAlpha(float alpha) {
    for (const auto& cell : cells) cell->GetSprite()->SetAlpha(std::clamp(alpha, 0.0f, 1.0f));
}

void Gameplay::Refresh(bool inputBlocked, const Kestrix::FrameInput& input) {
    if (inputBlocked) return;
    const float dt = input.timeStep;
    switch (state) {
        case StateAppear:
            timer += dt;
            SetCellAlpha(2.0f * timer);
            if (timer > kFadeTime) {
                state = StatePlay;
                timer = 0.0f;
            }
            break;
        case StatePlay: Play(input); break;
        case StateSolved:
            timer += dt;
            SetCellAlpha(1.0f - 2.0f * timer);
            for (Lamp& lamp : grid.lamps) lamp.UpdateFade(dt);
            if (timer > kFadeTime) {
                ++level;
                timer = 0.0f;
                state = StateAppear;
                LoadLevel();
                if (level == 0) state = StateDone;
            }
            break;
        case StateSkip:
            for (Lamp& lamp : grid.lamps) lamp.UpdateFade(dt);
            timer += dt;
            if (timer > kSkipStepTime) {
                ++skipStep;
                timer = 0.0f;
                state = StateDone;
                for (Lamp& lamp : grid.lamps) {
                    if (lamp.order != skipStep) continue;
                    lamp.SetLit(true);
                    state = StateSkip;
                }
            }
            break;
        case StateDone:
            if (IsCompleted()) break;
            variables->SetVar(kCompleteVariable, "1");
            cursorName = "default";
            ownCursor = false;
            QuestEngine::MiniGameBase::Complete(skipped);
            break;
        default: break;
    }
}

void Gameplay::Play(const Kestrix::FrameInput& input) {
    const float dt = input.timeStep;
    cursorName = "default";
    bool click = input.leftPressed;
    const Kestrix::Vector2& cursor = input.cursor;
    for (Lamp& lamp : grid.lamps) {
        lamp.UpdateFade(dt);
        if (!lamp.IsUnderCursor(cursor)) continue;
        cursorName = "finger";
        if (!click) continue;
        click = false;
        sounds->Play(kLampSound);
        lamp.SetLit(!lamp.lit);
        if (!lamp.lit) continue;
        if (TestContour(*lamp.a)) {
            state = StateSolved;
            timer = 0.0f;
            // The loop goes dark as a whole: its lights fade out while the
            // level does, and the cells keep the counts that solved it.
            for (Lamp& each : grid.lamps) each.lit = false;
        } else {
            // The clicked lamp stays lit even when it hangs off the contour.
            lamp.SetLit(true);
        }
    }
}

bool Gameplay::TestContour(Junction& start) {
    if (!grid.FindContour(start)) return false;
    grid.SwitchOffOutsideContour();
    const bool solved =
        std::all_of(cells.begin(), cells.end(), [](const auto& cell) { return cell->GetRemaining() == 0; });
    if (sounds) sounds->Play(solved ? kCompleteSound : kContourSound);
    return solved;
}

void Gameplay::Complete(bool skippedByPlayer) {
    skipped = skippedByPlayer;
    if (!skippedByPlayer) return;
    state = StateSkip;
    timer = 0.0f;
    skipStep = 0;
    // The level's cells anew and in full view: a level just solved keeps
    // counts its lamps no longer hold, and a level still fading in is faint.
    LoadLevel();
    SetCellAlpha(1.0f);
}

void Gameplay::Reset() {
    skipStep = 1;
    LoadLevel();
    state = StateAppear;
}

bool SavedRecord::Sync(Kestrix::FieldArchive& archive) {
    archive.Field(state);
    archive.Field(level);
    for (bool& on : lit) archive.Field(on);
    return true;
}

SavedRecord Gameplay::Capture() const {
    SavedRecord saved{state, level, {}};
    for (size_t i = 0; i < saved.lit.size(); ++i) saved.lit[i] = grid.lamps[i].lit;
    return saved;
}

bool Gameplay::Accept(const SavedRecord& saved) {
    if (saved.state < StateAppear || saved.state > StateDone) return false;
    // Level 0 is what a game that played its last level keeps.
    const bool finished = saved.level == 0 && saved.state == StateDone;
    if (!finished && !file.Find(saved.level)) return false;
    state = saved.state;
    level = saved.level;
    LoadLevel();
    for (size_t i = 0; i < saved.lit.size(); ++i)
        if (saved.lit[i]) grid.lamps[i].SetLit(true);
    if (state != StateAppear) SetCellAlpha(1.0f);
    // A skip taken up again lights the whole solution, the lamps lit before
    // the save included, so none is left dark under a cell still counting it.
    if (state == StateSkip) skipStep = 0;
    // A finished board no longer fades its lights: they show at once.
    if (state == StateDone)
        for (Lamp& lamp : grid.lamps)
            if (lamp.lit && lamp.light) lamp.light->SetAlpha(1.0f);
    return true;
}

}  // namespace CircuitMinigame
}  // namespace TheGame

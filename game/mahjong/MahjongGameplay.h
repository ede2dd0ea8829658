#pragma once
// Mahjong solitaire in place of a hidden-object search, and the extras
// screen's stand-alone board. The player removes pairs of free tiles of one
// face; every two (later three) removed pairs make one found item, whose
// tiles fly to where the level says. In extras mode removed pairs fade out.

#include "game/mahjong/MahjongRules.h"
#include "game/mahjong/MahjongTile.h"
#include "questengine/minigames/HoAlternativeMinigame.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Kestrix {
class AnimationControl;
}

namespace GameTools {
class Sprite2D;
template <typename T>
class XMLNode;
}  // namespace GameTools

namespace SceneTools {
class ScenePlayer;
}

namespace TheGame {
namespace Mahjong {

enum PlayState : int32_t {
    Playing = 0,
    PairFlying = 1,
    ObjectReady = 2,
    ObjectFlying = 3,
    Reshuffling = 5,
};

class Gameplay : public QuestEngine::HoAlternativeMinigame {
public:
    static constexpr const char* kBackgroundScene = "data\\mahjong\\mahjong_background.xml";
    static constexpr const char* kLayoutFolder = "data\\mahjong\\layouts\\";
    // The background scene's button that re-deals the board.
    static constexpr const char* kShuffleButton = "background/right_button/shuffle_button";
    // The waiting row above the board: its first slot, and the slots' step.
    static constexpr float kRowStart = 262.0f;
    static constexpr float kThreePairRowStart = 192.0f;
    static constexpr float kRowStep = 70.0f;
    static constexpr float kRowY = -100.0f;

    // `node` may be null (the default layout, not extras mode); it is read
    // here only.
    Gameplay(Kestrix::GUIWindow* parentWindow, GameTools::DataKeeper* gameKeeper, GUITools::GUITextTool* textTool,
             SceneTools::SceneVariableManager* variables, GameTools::SoundLibrary* sounds,
             GameTools::XMLNode<char>* node);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // Two free tiles of one face, chosen at random; nothing without a free pair.
    void GetHintTargets(std::vector<QuestEngine::AlternativeHintTarget>& targets) override;
    bool IsFinished() const override { return finished || closeRequested; }
    bool HasFoundItem() const override { return playState == ObjectReady; }
    void FlyFoundItemTo(float x, float y) override;
    void SetItemCount(int32_t items) override;
    std::unique_ptr<QuestEngine::HoAlternativeMinigameState> CreateState() const override;
    void SaveState(QuestEngine::HoAlternativeMinigameState& state) const override;
    void LoadState(const QuestEngine::HoAlternativeMinigameState& state) override;

    void LoadLayout();
    void UpdateBlocking(bool unassignedOnly = false);
    // Re-deals the board so that it can be cleared; only while playing.
    void Shuffle();
    bool IsShuffleButtonPushed() const;

    int32_t GetPlayState() const { return playState; }
    bool IsExtrasMode() const { return extrasMode; }
    bool IsThreePairMode() const { return threePairMode; }
    bool IsCloseRequested() const { return closeRequested; }
    // The board was emptied by play, not ended by a board no re-deal clears.
    bool IsBoardCleared() const { return finished && !dealFailed; }
    bool HasDealFailed() const { return dealFailed; }
    int32_t GetTileCount() const { return tileCount; }
    int32_t GetRemovedCount() const { return removedCount; }
    int32_t GetPairCount() const { return pairCount; }
    const std::string& GetLayoutFileName() const { return layoutFileName; }
    const std::vector<std::unique_ptr<Layer>>& GetLayers() const { return layers; }
    const std::vector<std::unique_ptr<Tile>>& GetWaitingRow() const { return waitingRow; }
    const Tile* GetSelectedTile() const { return selectedTile; }
    // The last re-deal's attempts and its order of pairs.
    const DealResult& GetLastDeal() const { return lastDeal; }
    SceneTools::ScenePlayer* GetBackgroundScene() const { return background.get(); }
    Kestrix::GUIWindow* GetBoardWindow() const { return boardWindow; }
    GameTools::Sprite2D* GetBurst(size_t i) const { return bursts[i].get(); }

private:
    void ClearBoard();
    void AddLayer();
    Tile& AddTile(const TileData& data, Tile::Depths depths);
    bool BoardHoldsTiles() const;
    // False when no re-deal within the cap could clear the board: the game
    // then ends as finished with a logged error.
    bool Redeal();
    // `click`: the left button went down this frame.
    void RefreshPlaying(bool click);
    void ShowLocks();
    Tile* FindHoveredTile() const;
    void RefreshPairFlying(float frameTime);
    void RefreshObjectFlying(float frameTime);
    void RefreshReshuffling(float frameTime);
    // The end of a pair's flight: back to play, or an item ready.
    void SettlePair();
    void FinishObjectFlight();
    float RowStart() const;
    std::unique_ptr<Tile> TakeFromBoard(Tile* tile);
    void ClearSelection();
    void PlaySound(const char* name) const;
    void StartBursts();
    void StopBursts();

    int32_t playState = Playing;
    float timer = 0.0f;
    std::unique_ptr<SceneTools::ScenePlayer> background;
    Kestrix::GUIWindow* boardWindow = nullptr;
    std::vector<std::unique_ptr<Layer>> layers;
    int32_t tileCount = 0;
    int32_t removedCount = 0;
    int32_t pairCount = 0;
    Tile* selectedTile = nullptr;
    Tile* secondTile = nullptr;
    Tile* lastHoveredTile = nullptr;
    std::vector<std::unique_ptr<Tile>> waitingRow;
    std::unique_ptr<GameTools::Sprite2D> bursts[2];
    std::unique_ptr<Kestrix::AnimationControl> ownBurstAnimations[2];
    Kestrix::AnimationControl* burstAnimations[2] = {nullptr, nullptr};
    Kestrix::Vector2 flyTarget;
    bool extrasMode = false;
    bool threePairMode = false;
    bool finished = false;
    bool closeRequested = false;
    bool dealFailed = false;
    std::string layoutFileName = "default.xml";
    DealResult lastDeal;
};

}  // namespace Mahjong
}  // namespace TheGame

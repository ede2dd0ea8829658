#pragma once
// Runes on the floor: twenty chalk dots joined by 32 possible ribs, three
// runes each painted over two dots with a chalk of its own colour. The
// player draws ribs dot to dot with a chalk and wipes them with a rag; a
// rune is complete while a chain of its colour joins its two dots, and the
// floor is solved when all three are. A skip clears the floor and three
// chalks draw the stored solution chains.

#include "engine/core/math/Vector2.h"
#include "game/minigames/common/MiniGameBase.h"
#include "game/minigames/runesonthefloorminigame/ChalkLine.h"
#include "game/minigames/runesonthefloorminigame/Node.h"
#include "game/minigames/runesonthefloorminigame/Rib.h"
#include "game/minigames/runesonthefloorminigame/Rune.h"
#include "game/minigames/runesonthefloorminigame/SolutionStroke.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace TheGame {
namespace RunesOnTheFloorMinigame {

// The floor's saved fields, in the order of its stream.
struct SavedRecord {
    static constexpr int32_t kRibs = 32;

    int32_t state = 0;
    // Always the 32 ribs; another count refuses the stream.
    int32_t ribCount = kRibs;
    std::array<int32_t, kRibs> colours{};
    int32_t selectedColour = 0;
    int32_t selectedRune = 0;

    bool Sync(Kestrix::FieldArchive& archive);
};

class Gameplay : public MiniGameCommon::RecordedGame<SavedRecord> {
public:
    enum State : int32_t {
        EmptyHanded = 0,
        ChalkInHand = 2,
        ChalkFlyingBack = 3,
        SkipReplay = 4,
        RagInHand = 5,
        SolvedByPlayer = 6,
        SkipReplayDone = 7,
    };
    enum Colour : int32_t { None = 0, Blue = 1, Green = 2, Red = 3 };
    static constexpr uint32_t kDotCount = 20;
    static constexpr uint32_t kRibCount = 32;
    static constexpr uint32_t kRuneCount = 3;
    // The selected rune when no chalk is in hand.
    static constexpr int32_t kNoRune = 10;
    // The ribs as pairs of dot numbers, in rib order.
    static const std::array<std::array<uint32_t, 2>, kRibCount> kRibs;
    // Dots the red, blue and green solution chains pass, the last one twice.
    static const std::array<std::array<uint32_t, 8>, kRuneCount> kSolutions;
    static constexpr float kChalkReturnSpeed = 900.0f;
    static constexpr float kRuneFadeSpeed = 2.0f;

    static constexpr const char* kSelectSound = "sounds/mini_games/lynns_room_minigame/select";
    static constexpr const char* kDrawSound = "sounds/mini_games/lynns_room_minigame/draw_line";
    static constexpr const char* kEraseSound = "sounds/mini_games/lynns_room_minigame/erase_line";
    static constexpr const char* kRuneSound = "sounds/mini_games/lynns_room_minigame/complite_line";
    static constexpr const char* kGameSound = "sounds/mini_games/lynns_room_minigame/complite_game";

    // Aborts naming the layer when the scene lacks one.
    explicit Gameplay(const QuestEngine::MiniGameContext& context);
    ~Gameplay() override;

    void Refresh(bool inputBlocked, const Kestrix::FrameInput& input) override;
    // A skip clears the floor and starts the replay of the solutions.
    void Complete(bool skipped) override;
    // The state, each rib's colour, the selected colour and rune.
    SavedRecord Capture() const override;
    // 32 ribs of colour 0..3, a state the game can be in, a selection it
    // could make; the runes are rebuilt without a sound.
    bool Accept(const SavedRecord& saved) override;

    // Whether a chain of the rune's colour joins its two dots; keeps the
    // chain in the path and marks its ribs.
    bool CheckRune(uint32_t rune, bool silent = false);
    // All three runes checked anew; true when all are complete.
    bool CheckAllRunes(bool silent = false);
    void SetChalkColour(int32_t colour);

    int32_t GetState() const { return state; }
    int32_t GetSelectedColour() const { return selectedColour; }
    int32_t GetSelectedRune() const { return selectedRune; }
    const Node* GetAnchor() const { return anchor; }
    const std::vector<std::unique_ptr<Node>>& GetNodes() const { return nodes; }
    const std::vector<std::unique_ptr<Rib>>& GetRibs() const { return ribs; }
    Rib* GetRib(uint32_t a, uint32_t b) const { return nodes[a]->FindRib(nodes[a].get(), nodes[b].get()); }
    const std::array<Rune, kRuneCount>& GetRunes() const { return runes; }
    const ChalkLine& GetRubberBand() const { return *rubberBand; }
    const GameTools::Sprite2D& GetChalk() const { return *chalk; }
    const GameTools::Sprite2D& GetChalkLight() const { return *chalkLight; }
    const GameTools::Sprite2D& GetEraser() const { return *eraser; }
    // The rag where it lies on the floor (the scene's layer).
    const GameTools::Sprite2D* GetRag() const { return rag; }
    // Red, blue, green.
    const std::array<SolutionStroke, kRuneCount>& GetStrokes() const { return strokes; }

private:
    void BuildGraph();
    void AddRib(uint32_t first, uint32_t second);
    std::unique_ptr<GameTools::Sprite2D> MakeSprite(const char* shader) const;

    void StepEmptyHanded(const Kestrix::Vector2& pointer, bool& clicked);
    void StepChalkInHand(const Kestrix::Vector2& pointer, bool& clicked);
    void DrawStrokeTo(Node* dot);
    void StepChalkFlyingBack(float frameTime);
    void StepRagInHand(const Kestrix::Vector2& pointer, bool& clicked);
    void StepSkipReplay(float frameTime);
    void CommonEnding(float frameTime);

    void PickChalkUnderPointer(bool clicked);
    void PickChalk(uint32_t rune);
    void TakeRag();
    void DropChalk();
    void StartStroke(Node* dot);
    Node* DotUnderPointer() const;
    Rib* RibNear(const Kestrix::Vector2& pointer) const;
    void ClearFloor();

    int32_t state = EmptyHanded;
    std::vector<std::unique_ptr<Node>> nodes;
    std::vector<std::unique_ptr<Rib>> ribs;
    std::array<Rune, kRuneCount> runes{};
    std::unique_ptr<GameTools::Sprite2D> chalk;
    std::unique_ptr<GameTools::Sprite2D> eraser;
    std::unique_ptr<GameTools::Sprite2D> chalkLight;
    Kestrix::GUIWindow* linesWindow = nullptr;
    std::vector<Node*> path;
    int32_t selectedColour = None;
    int32_t selectedRune = kNoRune;
    std::unique_ptr<ChalkLine> rubberBand;
    Node* anchor = nullptr;
    GameTools::Sprite2D* rag = nullptr;
    GameTools::Sprite2D* goBackZone = nullptr;
    GameTools::Sprite2D* bookZone = nullptr;
    std::array<SolutionStroke, kRuneCount> strokes{};
};

}  // namespace RunesOnTheFloorMinigame
}  // namespace TheGame

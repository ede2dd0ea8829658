#pragma once
// Puzzle input that passes on a solver's first frames and then plays none:
// a solver stopped half way, leaving its puzzle half done.

#include "tools/testsupport/minigames/PuzzleSolver.h"

#include <algorithm>

namespace MiniGameTests {

class StoppedInput : public PuzzleInput {
public:
    StoppedInput(PuzzleInput& inner, int budget) : inner(inner), budget(budget) {}
    void Move(const Kestrix::Vector2& at) override { inner.Move(at); }
    void Button(const Kestrix::Vector2& at, bool down, int button = 0) override { inner.Button(at, down, button); }
    void Frames(int count) override {
        const int played = std::min(count, budget);
        inner.Frames(played);
        budget -= played;
    }

private:
    PuzzleInput& inner;
    int budget;
};

}  // namespace MiniGameTests

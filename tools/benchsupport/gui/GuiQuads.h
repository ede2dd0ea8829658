#pragma once
// What a GUI frame of the engine draws, as the quads the raw-OpenGL side
// draws in its place: each shown window's picture and each glyph of its
// texts, one texture page per material.

#include "engine/core/math/Vector2.h"
#include "tools/benchsupport/RawQuads.h"

#include <cstddef>
#include <map>
#include <vector>

namespace Kestrix {
class GUIManager;
}

namespace BenchSupport {

// The raw side's pages, one per material of the engine's frame, numbered in
// the order they are first met.
class QuadPages {
public:
    size_t Of(const void* material) { return pages_.emplace(material, pages_.size()).first->second; }
    size_t Count() const { return pages_.size(); }

private:
    std::map<const void*, size_t> pages_;
};

void AddRectangle(std::vector<RawQuad>& quads, const Kestrix::Vector2& at, const Kestrix::Vector2& size, float alpha,
                  size_t page);

// Every window of every list the GUI draws this frame, in its order. A
// window's page is its material's, or with `byTexture` the texture its
// material draws (sprites of one picture each hold a material of their own).
void AddGuiQuads(const Kestrix::GUIManager& gui, QuadPages& pages, std::vector<RawQuad>& quads,
                 bool byTexture = false);

}  // namespace BenchSupport

#pragma once
// The map of the galley: numbered points joined by paths, read from the
// board file, and the breadth-first route search the chips travel by. Kept
// apart from the chips' pictures so the search can be measured on its own.

#include "engine/core/math/Point.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace TheGame {
namespace GalleyMinigame {

struct GalleyPoint {
    uint32_t id = 0;
    Kestrix::Point position;
};

class GalleyBoard {
public:
    static constexpr const char* kFileName = "data\\mini_games\\newlywed_minigame\\galley.xml";

    // Reads the points and paths; a file that cannot be read, a point whose
    // id is not its place in the file or lacks an attribute, and a path
    // naming a point the file does not have end the game naming the file.
    void Load(const std::string& fileName = kFileName);

    size_t GetPointCount() const { return points.size(); }
    const std::vector<GalleyPoint>& GetPoints() const { return points; }
    Kestrix::Vector2 GetPosition(int32_t id) const;
    bool IsKnown(int32_t id) const { return id >= 0 && static_cast<size_t>(id) < points.size(); }
    bool IsJoined(int32_t a, int32_t b) const { return adjacency[size_t(a) * points.size() + size_t(b)]; }
    // Each joined pair once, the lower id first, in ascending order.
    const std::vector<std::pair<int32_t, int32_t>>& GetEdges() const { return edges; }
    // The first point nearest to `at` (its coordinates truncated toward zero).
    int32_t FindNearest(const Kestrix::Vector2& at) const;

    // Signed distance of `p` from the path B-A as the chips judge it: the
    // projection is a length in pixels, not a fraction of the path, and a
    // path whose ends lie at one place measures |P - A|.
    static float SignedSegmentDistance(const Kestrix::Vector2& a, const Kestrix::Vector2& b, const Kestrix::Vector2& p);

    // The points chips at `others` block: for each path and chip, the lower
    // end when the signed distance is at most 0, else the higher end, once
    // the distance is within `reach`.
    std::vector<bool> FindBlocked(const std::vector<Kestrix::Vector2>& others, float reach) const;
    // The route from `from` to `to` shortest in legs, without `from` and
    // ending with `to`; a point's parent is the lowest-numbered point of the
    // level before that reached it. Points marked in `blocked` are avoided
    // while a route round them exists. Empty when there is none at all.
    std::vector<int32_t> FindRoute(int32_t from, int32_t to, const std::vector<bool>& blocked) const;

private:
    // One breadth-first level after another from the visited points (flags
    // by id); true once `to` is reached.
    bool Search(int32_t to, const std::vector<bool>* avoid, std::vector<char>& visited,
                std::vector<int32_t>& parent) const;
    void Join(int32_t a, int32_t b);

    std::vector<GalleyPoint> points;
    std::vector<bool> adjacency;
    // Each point's neighbours in ascending order.
    std::vector<std::vector<int32_t>> neighbours;
    std::vector<std::pair<int32_t, int32_t>> edges;
};

}  // namespace GalleyMinigame
}  // namespace TheGame

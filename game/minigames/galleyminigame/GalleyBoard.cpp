/*
 * Turns the board file into points, a symmetric adjacency table and lists derived from it, then
 * answers questions of position and travel on them. Load must run before any query, since it sizes
 * the table and fills the neighbour lists and edges that the others read. To plan a trip, a caller
 * finds the point nearest a place, has the points near other chips marked as blocked, and passes
 * those marks to the route search. Queries take ids as plain indices, so callers must pass ids
 * that the board knows.
 */
#include "game/minigames/galleyminigame/GalleyBoard.h"

#include "engine/core/MessageManager.h"
#include "engine/core/StringUtils.h"
#include "game/minigames/common/DataFile.h"
#include "gametools/xml/XMLNode.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace TheGame {
namespace GalleyMinigame {

namespace {

using Kestrix::Vector2;

// Load counts on this never returning: the code after each check goes on to use the attributes,
// ids and coordinates just tested.
[[noreturn]] void BoardAbort(const std::string& fileName, const std::string& what) {
    Kestrix::LogAbort(L"Galley board '" + Kestrix::ToWide(fileName) + L"': " + Kestrix::ToWide(what));
}

// Letters belong to a token so that a word stays in one piece: "x5" is one token and reads as 0,
// not as a 5 after a separator.
bool IsNumberCharacter(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
}

// Runs of letters, digits, signs and dots, each read as a decimal integer.
std::vector<int32_t> Numbers(const char* text) {
    std::vector<int32_t> out;
    std::string token;
    for (const char* c = text;; ++c) {
        if (*c && IsNumberCharacter(*c)) {
            token += *c;
            continue;
        }
        // strtol stops at the first character it cannot use, so "12.7" gives 12 and "-3" gives -3.
        // The terminating zero reaches this line too, which is how the last token gets stored
        // before the loop ends.
        if (!token.empty()) out.push_back(static_cast<int32_t>(std::strtol(token.c_str(), nullptr, 10)));
        token.clear();
        if (!*c) break;
    }
    return out;
}

// Blank-separated unsigned decimal point numbers; false on anything else.
bool PointNumbers(const char* text, std::vector<uint32_t>& out) {
    const char* c = text;
    while (*c) {
        if (std::isspace(static_cast<unsigned char>(*c))) {
            ++c;
            continue;
        }
        // Signs are refused here because strtoul would accept "-1" and wrap it to a huge value. A
        // list such as "3,4" also fails, at the comma.
        if (!std::isdigit(static_cast<unsigned char>(*c))) return false;
        char* end = nullptr;
        const unsigned long value = std::strtoul(c, &end, 10);
        if (value > UINT32_MAX) return false;
        out.push_back(static_cast<uint32_t>(value));
        c = end;
    }
    return true;
}

float Length(const Vector2& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

}  // namespace

void GalleyBoard::Load(const std::string& fileName) {
    const std::unique_ptr<GameTools::XMLNode<char>> root = MiniGameCommon::ReadDataFile(fileName);
    points.clear();
    edges.clear();
    std::vector<std::vector<uint32_t>> paths;
    for (size_t i = 0; i < root->children.size(); ++i) {
        GameTools::XMLNode<char>* child = root->GetChildAt(i);
        // A child without a name gets an empty tag, which matches neither kind and is passed over.
        const char* tag = child->name ? child->name : "";
        if (std::strcmp(tag, "point") == 0) {
            const char* id = child->GetAttribute("id");
            const char* pos = child->GetAttribute("pos");
            // The number of points read so far is also the only id the next one may carry. The
            // digit test is needed beside the comparison because strtoul gives 0 for a word, which
            // would otherwise pass as the id of the first point.
            const std::string which = "point " + std::to_string(points.size());
            if (!id || !pos) BoardAbort(fileName, which + " lacks its 'id' or 'pos'");
            // The paths name points by their place in the file.
            if (std::strtoul(id, nullptr, 10) != points.size() || !std::isdigit(static_cast<unsigned char>(*id)))
                BoardAbort(fileName, which + " has the id '" + id + "'");
            const std::vector<int32_t> xy = Numbers(pos);
            if (xy.size() < 2) BoardAbort(fileName, which + " has the position '" + pos + "'");
            points.push_back({static_cast<uint32_t>(points.size()), Kestrix::Point(xy[0], xy[1])});
        } else if (std::strcmp(tag, "path") == 0) {
            const char* list = child->GetAttribute("points");
            // The row is added before the attribute is looked at, so a path without a list stays
            // empty and joins nothing.
            paths.emplace_back();
            if (list && !PointNumbers(list, paths.back()))
                BoardAbort(fileName, std::string("a path has the points '") + list + "'");
        }
    }
    // Joined once every point is known, so a path before the last point
    // sets the same bits as one after it.
    const size_t n = points.size();
    // One flag per ordered pair, row by row: with 10 points, the pair 2 and 7 is held at 27 and
    // again at 72.
    adjacency.assign(n * n, false);
    for (const std::vector<uint32_t>& path : paths) {
        // All ids of a path are checked before any is joined, because Join indexes the table
        // without a range test.
        for (uint32_t id : path)
            if (id >= n) BoardAbort(fileName, "a path names point " + std::to_string(id) + " of " + std::to_string(n));
        // Only consecutive points are joined: "3 7 9" gives 3-7 and 7-9 but not 3-9. A path of one
        // point adds nothing.
        for (size_t k = 1; k < path.size(); ++k) Join(int32_t(path[k - 1]), int32_t(path[k]));
    }
    neighbours.assign(n, {});
    for (size_t a = 0; a < n; ++a) {
        // Scanning the table in id order is what sorts the neighbour lists and edges, and it drops
        // pairs that several paths repeat. The a < b test keeps one of the two mirrored entries.
        for (size_t b = 0; b < n; ++b) {
            if (!adjacency[a * n + b]) continue;
            neighbours[a].push_back(int32_t(b));
            if (a < b) edges.emplace_back(int32_t(a), int32_t(b));
        }
    }
}

void GalleyBoard::Join(int32_t a, int32_t b) {
    const size_t n = points.size();
    adjacency[size_t(a) * n + size_t(b)] = true;
    adjacency[size_t(b) * n + size_t(a)] = true;
}

Vector2 GalleyBoard::GetPosition(int32_t id) const {
    const Kestrix::Point& at = points[size_t(id)].position;
    return Vector2(float(at.x), float(at.y));
}

int32_t GalleyBoard::FindNearest(const Vector2& at) const {
    const int32_t cx = static_cast<int32_t>(at.x);
    const int32_t cy = static_cast<int32_t>(at.y);
    // -1 is returned only for a board without points. The strict comparison below lets the lower
    // id win a tie.
    int32_t nearest = -1;
    double best = 0.0;
    for (const GalleyPoint& point : points) {
        const double dx = double(point.position.x) - cx;
        const double dy = double(point.position.y) - cy;
        const double distance = std::sqrt(dx * dx + dy * dy);
        if (nearest < 0 || distance < best) {
            nearest = int32_t(point.id);
            best = distance;
        }
    }
    return nearest;
}

// With B at (0,0) and A at (100,0), P at (-3,4) projects to -3 and gives -5, while P at (97,4)
// projects to 97, past 1, and gives its distance to A, 5.
float GalleyBoard::SignedSegmentDistance(const Vector2& a, const Vector2& b, const Vector2& p) {
    const Vector2 ab(a.x - b.x, a.y - b.y);
    const Vector2 pb(p.x - b.x, p.y - b.y);
    const float length = Length(ab);
    const Vector2 pa(p.x - a.x, p.y - a.y);
    if (length == 0.0f) return Length(pa);
    const float t = (ab.x * pb.x + ab.y * pb.y) / length;
    if (t < 0.0f) return -Length(pb);
    if (t <= 1.0f) return (1.0f - t) * Length(pb);
    return Length(pa);
}

std::vector<bool> GalleyBoard::FindBlocked(const std::vector<Vector2>& others, float reach) const {
    std::vector<bool> blocked(points.size(), false);
    for (const auto& edge : edges) {
        // The higher end is passed as A and the lower as B, so a negative result means the chip
        // lies beyond the lower end. Swapping them would mark the opposite points.
        const Vector2 a = GetPosition(edge.second);
        const Vector2 b = GetPosition(edge.first);
        for (const Vector2& other : others) {
            const float y = SignedSegmentDistance(a, b, other);
            if (std::fabs(y) <= reach) blocked[size_t(y <= 0.0f ? edge.first : edge.second)] = true;
        }
    }
    return blocked;
}

std::vector<int32_t> GalleyBoard::FindRoute(int32_t from, int32_t to, const std::vector<bool>& blocked) const {
    // The visited points, as flags by id: the continued search starts from
    // them all in ascending order.
    std::vector<char> visited(points.size(), 0);
    std::vector<int32_t> parent(points.size(), -1);
    // The start counts as visited, so a search for the start itself never reaches it and the route
    // comes back empty.
    visited[size_t(from)] = 1;
    // Round the other chips first; when they close every way, through them.
    if (!Search(to, &blocked, visited, parent) && !Search(to, nullptr, visited, parent)) return {};
    std::vector<int32_t> route;
    // Parents lead backwards, hence the reversal: from 1 to 4 by way of 2, the walk collects 4, 2
    // and the route becomes 2, 4. It always ends, as the start is the one visited point without a
    // parent.
    for (int32_t at = to; at != from; at = parent[size_t(at)]) route.push_back(at);
    std::reverse(route.begin(), route.end());
    return route;
}

bool GalleyBoard::Search(int32_t to, const std::vector<bool>* avoid, std::vector<char>& visited,
                         std::vector<int32_t>& parent) const {
    // A level's new points can only come from the level before: every other
    // neighbour of an older point was reached already or is avoided. The
    // first level of a search continued through blocked points starts from
    // every point visited.
    std::vector<int32_t> scan;
    for (size_t v = 0; v < visited.size(); ++v)
        if (visited[v]) scan.push_back(int32_t(v));
    std::vector<int32_t> frontier;
    for (;;) {
        frontier.clear();
        bool reached = false;
        for (int32_t v : scan) {
            for (int32_t u : neighbours[size_t(v)]) {
                if (visited[size_t(u)] || (avoid && (*avoid)[size_t(u)])) continue;
                // Marked at once, so the first point to reach u stays its parent even if others of
                // this level also touch it.
                visited[size_t(u)] = 1;
                parent[size_t(u)] = v;
                frontier.push_back(u);
                reached = reached || u == to;
            }
        }
        if (reached) return true;
        if (frontier.empty()) return false;
        // Sorting keeps the next scan in ascending order, which the choice of the lowest-numbered
        // parent depends on.
        std::sort(frontier.begin(), frontier.end());
        scan.swap(frontier);
    }
}

}  // namespace GalleyMinigame
}  // namespace TheGame

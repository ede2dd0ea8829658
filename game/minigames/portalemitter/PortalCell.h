#pragma once
// One cell of the portal emitter's 10 x 10 grid: the colour and kind of what
// lies there, its drawn piece (owned), the step by which a path entered it,
// and whether it holds a connector.

#include "gametools/Sprite2D.h"

#include <cstdint>
#include <memory>

namespace TheGame {
namespace PortalEmitter {

struct PortalCell {
    // 0 none, else 1..7.
    int32_t colour = 0;
    std::unique_ptr<GameTools::Sprite2D> piece;
    // 0 empty, 1 and 2 open connectors, 3..6 connected connectors, 7..12
    // straight and corner pieces, 13..16 path heads.
    int32_t kind = 0;
    // +1, -1, +10 or -10; 0 for the start connector and cells off paths.
    int32_t entry = 0;
    // 0 an ordinary cell, 1 or 2 a connector's type.
    int32_t type = 0;

    bool IsConnector() const { return type != 0; }
    bool IsOpenConnector() const { return kind == 1 || kind == 2; }
};

}  // namespace PortalEmitter
}  // namespace TheGame

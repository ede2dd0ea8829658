#pragma once
// Owns the GUI: its windows, camera, fonts and sounds. This first form has no
// windows yet; the engine brings it up, updates it and takes it down.

#include "engine/core/GlobalPointerHolder.h"

namespace Kestrix {

class GUIManager : public GlobalPointerHolder<GUIManager> {
public:
    GUIManager();
    virtual ~GUIManager();
    GUIManager(const GUIManager&) = delete;
    GUIManager& operator=(const GUIManager&) = delete;

    // Cursor and GUI input; called once per frame by Engine::BeginFrame.
    void Update();
};

}  // namespace Kestrix

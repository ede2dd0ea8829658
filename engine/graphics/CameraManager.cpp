/*
 * Keeps cameras in a table indexed by id, beside a list of used ids and a queue of freed ones.
 * CreateCamera obtains the object from the render system, and the manager owns it until
 * DeleteCamera or the destructor deletes it. The constructor already creates the default camera,
 * so the render system must exist first or that camera stays null.
 */
#include "engine/graphics/CameraManager.h"

#include "engine/core/Window.h"
#include "engine/graphics/Camera.h"
#include "engine/graphics/RenderSystem.h"

#include <algorithm>

namespace Kestrix {

CameraManager::CameraManager() { defaultCamera = CreateCamera(CameraPerspective); }

CameraManager::~CameraManager() {
    // The default camera first, then every camera still listed.
    Camera* first = defaultCamera;
    defaultCamera = nullptr;
    if (first) {
        int32_t id = GetId(first);
        // Emptying the slot keeps the loop below from deleting the same camera twice.
        if (id >= 0)
            cameras[static_cast<size_t>(id)] = nullptr;
        delete first;
    }
    for (int32_t id : usedIds) {
        delete cameras[static_cast<size_t>(id)];
        cameras[static_cast<size_t>(id)] = nullptr;
    }
}

Camera* CameraManager::CreateCamera(int32_t kind) {
    RenderSystem* renderSystem = RenderSystem::Get();
    if (!renderSystem)
        return nullptr;
    Camera* camera = renderSystem->CreateCamera(kind);
    if (!camera)
        return nullptr;
    int32_t id;
    // After ids 2 and then 0 are freed, the next cameras get 2, then 0, and only then does the
    // table grow.
    if (!freeIds.empty()) {
        id = freeIds.front();
        freeIds.pop_front();
    } else {
        id = static_cast<int32_t>(cameras.size());
    }
    usedIds.push_back(id);
    if (static_cast<size_t>(id) == cameras.size())
        cameras.push_back(camera);
    else
        cameras[static_cast<size_t>(id)] = camera;
    return camera;
}

int32_t CameraManager::GetId(const Camera* camera) const {
    if (!camera)
        return -1;
    for (int32_t id : usedIds)
        if (cameras[static_cast<size_t>(id)] == camera)
            return id;
    return -1;
}

Camera* CameraManager::GetCamera(int32_t id) const {
    if (id < 0 || static_cast<size_t>(id) >= cameras.size())
        return nullptr;
    return cameras[static_cast<size_t>(id)];
}

void CameraManager::DeleteCamera(Camera* camera) {
    int32_t id = GetId(camera);
    if (id < 0)
        return;
    // Both shortcuts are cleared before the delete so that neither is left dangling.
    if (camera == defaultCamera)
        defaultCamera = nullptr;
    if (camera == currentCamera)
        currentCamera = nullptr;
    delete camera;
    cameras[static_cast<size_t>(id)] = nullptr;
    freeIds.push_back(id);
    usedIds.erase(std::find(usedIds.begin(), usedIds.end(), id));
}

void CameraManager::Reset() {
    // Without a window the viewport stays at zero size, but the cameras are still updated.
    viewport = Viewport();
    if (Window* window = Window::Get()) {
        viewport.width = window->width;
        viewport.height = window->height;
    }
    for (int32_t id : usedIds)
        if (Camera* camera = cameras[static_cast<size_t>(id)])
            camera->Update();
    currentCamera = nullptr;
}

}  // namespace Kestrix

#pragma once
// The base of every GUI control: a rectangle placed relative to its parent,
// with visibility, enabling and alpha inherited down the tree, a hover test
// against the cursor and an optional model that shows it. Positions are in
// GUI space (origin bottom left, y up); a smaller z is drawn later, in front.

#include "engine/core/math/Color.h"
#include "engine/core/math/Matrix4.h"
#include "engine/core/math/Vector2.h"

#include <cstdint>
#include <vector>

namespace Kestrix {

class Camera;
class Model;
class ShaderDescriptor;
struct GUIClipRegion;

class GUIWindow {
public:
    // The z of a window without a parent.
    static constexpr float TopLevelZ = -175.0f;
    static constexpr float DepthStep = 0.01f;
    static constexpr float AlphaTolerance = 0.0001f;
    // What every cursor test gets; only the first point is ever written.
    static constexpr int CursorPointCount = 11;

    // With a source model the window shows a managed clone of it; with only
    // a descriptor, a unit quad on that material; with neither, nothing.
    GUIWindow(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
              const Model* sourceModel, const ShaderDescriptor* descriptor);
    // Children stay alive and lose their parent; the model goes with the
    // window.
    virtual ~GUIWindow();
    GUIWindow(const GUIWindow&) = delete;
    GUIWindow& operator=(const GUIWindow&) = delete;

    // The hover test with the first cursor point, clipped by the model's
    // clip region; false when the window takes no input (hidden, disabled,
    // transparent).
    virtual bool Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed);
    // The same test without the clip region.
    virtual bool TestHover(const Vector2& point, bool mouseDown, bool mousePressed);
    // Moves the state into the model; false when not effectively visible.
    virtual bool PrepareRender();
    // Puts the model, and so its box, where the window stands now.
    void PlaceModel();
    virtual void SetPosition(const Vector2& newPosition);
    virtual void SetSize(const Vector2& newSize);
    virtual void SetDepth(int32_t newDepth);
    // Null draws through the default camera. Recurses into the children.
    virtual void SetCamera(Camera* newCamera);
    // The region belongs to the caller. Recurses into the children.
    virtual void SetClipRegion(GUIClipRegion* region);
    // Effective value = own value AND the parent's effective value; each
    // recurses into the children.
    virtual void UpdateVisibility();
    virtual void UpdateEnabled();
    virtual void UpdateAlpha();

    void SetParent(GUIWindow* newParent);
    void RemoveChild(GUIWindow* child);
    // Sum of the positions of all ancestors, the window's own excluded.
    Vector2 GetParentAbsolutePosition() const;
    Vector2 GetAbsolutePosition() const;
    // The hover rectangle test alone (strict), without camera or clipping.
    bool ContainsPoint(const Vector2& point) const;
    // Inclusive test against the clip region's rectangle; true without one.
    bool ClipAreaContains(const Vector2& point) const;
    void SetColor(const Color& color);
    void SetAlpha(float alpha);
    // Returns the new own alpha.
    float AddAlpha(float delta);
    // The texture coordinates of the quad's corners A, B, C, D (vertices 0 to
    // 3): FlipHorizontal swaps only u between A and C and between B and D,
    // FlipVertical only v between A and B and between C and D, whatever turns
    // came before.
    void FlipHorizontal();
    void FlipVertical();
    // false: A, B, C, D take the coordinates of C, A, D, B; true: of B, D, A, C.
    void RotateTexture(bool direction);

    GUIWindow* GetParent() const { return parent; }
    const std::vector<GUIWindow*>& GetChildren() const { return children; }
    const Vector2& GetPosition() const { return position; }
    const Vector2& GetSize() const { return size; }
    Camera* GetCamera() const { return camera; }
    int32_t GetDepth() const { return depth; }
    float GetZ() const { return z; }
    Model* GetModel() const { return model; }
    float GetEffectiveAlpha() const { return effectiveAlpha; }

    // Moves on whenever some window's hover flag or its effective
    // visibility or enabling turns, or a window goes: a list built from
    // those flags is still what a rebuild would give while this stands
    // still.
    static uint64_t GetHoverStamp() { return hoverStamp; }
    // The hover flag set from outside the window's own test (by a picker
    // that judges a picture's mask).
    void SetHover(bool value);

    bool visible = true;
    bool effectiveVisible = true;
    bool enabled = true;
    bool effectiveEnabled = true;
    bool hover = false;
    bool hit = false;
    // Someone else (the sprite manager) decides hover; the test still sets hit.
    bool externalHover = false;
    int32_t clickPriority = 0;
    // The last cursor given to the hover test, after the inverse transforms.
    Vector2 localCursor;
    // When set, the matrix places the model instead of position and size,
    // and the hover test runs in its local space against the bounds.
    bool customTransform = false;
    Matrix4 customMatrix;
    // True for windows without a source model: the hover rectangle is
    // position .. position + size.
    bool rectangleFromSize = true;
    float ownAlpha = 1.0f;
    float effectiveAlpha = 1.0f;
    float lastAppliedAlpha = 1.0f;
    // The model's world box at construction: minimum x, y, maximum x, y.
    float bounds[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bool modal = false;

protected:
    // Runs the hover test, moving the hover stamp on when the flag turns;
    // `useClip` adds the clip-region step.
    bool RunHoverTest(const Vector2& point, bool useClip);
    void ApplyDepthToModel();

    Vector2 position;
    Vector2 size;
    GUIWindow* parent = nullptr;
    std::vector<GUIWindow*> children;
    Camera* camera = nullptr;
    int32_t depth = 1;
    float z = TopLevelZ;
    Model* model = nullptr;

private:
    static uint64_t hoverStamp;
};

}  // namespace Kestrix

/*
 * Moves a content window under a clipped rectangle by changing its offset from the area's lower
 * left corner. UpdateScrollBars fixes the range of the offset and which bars are in use, so the
 * content, its size and the bar parts must be set before it is called. Each Update then changes
 * the offset from clicks, a thumb drag or the glide, and derives both the content's position and
 * the thumbs from it. Vertically, offset 0 shows the bottom of the content and the most negative
 * offset shows its top.
 */
#include "engine/gui/GUIScrollArea.h"

#include "engine/core/Controls.h"
#include "engine/core/MessageManager.h"
#include "engine/core/TimerManager.h"
#include "engine/graphics/GUIClipRegion.h"
#include "engine/gui/GUIButton.h"

#include <algorithm>
#include <cmath>

namespace Kestrix {

namespace {

// A hidden part keeps its visible flag; it is only disabled and fully transparent. UpdateEnabled
// must follow the write for the change to take effect.
void ShowPart(GUIButton* part, bool show) {
    part->enabled = show;
    part->UpdateEnabled();
    part->SetAlpha(show ? 1.0f : 0.0f);
}

// Where the cursor lies between the two ends of a thumb's track, 0 .. 1.
float TrackRatio(float cursor, float low, float high) {
    // A cursor dragged past either end counts as being at that end.
    const float clamped = std::min(std::max(cursor, low), high);
    const float length = std::fabs(high - low);
    // A track no longer than the thumb has no room to move in.
    return length < 0.0001f ? 0.0f : std::fabs(clamped - low) / length;
}

// One frame of the glide toward the target, in whole units.
float GlideStep(float target, float current, float frameTime) {
    const float difference = target - current;
    const int32_t sign = std::fabs(difference) < 0.0001f ? 0 : (difference > 0.0f ? 1 : -1);
    const float speed = static_cast<float>(sign * GUIScrollArea::GlideSpeed);
    // Truncated to whole units: a frame of 0.016 s gives 9.6, so the step is 9, or -9 toward a
    // lower target.
    float step = static_cast<float>(static_cast<int32_t>(frameTime * speed));
    // When the rest of the way is no longer than the step, the step becomes exactly that rest, so
    // the glide lands on the target and does not swing around it.
    if (std::fabs(difference) <= std::fabs(step)) step = difference;
    return step;
}

}  // namespace

GUIScrollArea::GUIScrollArea(Camera* camera, GUIWindow* parent, const Vector2& position, const Vector2& size,
                             const Model* sourceModel, const ShaderDescriptor* descriptor)
    : GUIWindow(camera, parent, position, size, sourceModel, descriptor) {}

GUIScrollArea::~GUIScrollArea() {
    // The children outlive the area; none may keep drawing through a freed
    // region.
    if (clipRegion) SetClipRegion(nullptr);
}

// Parts may be null, but a bar missing any of its three is never shown. As children of the area,
// the parts are placed relative to its corner.
void GUIScrollArea::SetVerticalScrollBar(GUIButton* bottom, GUIButton* top, GUIButton* thumb) {
    bottomButton = bottom;
    topButton = top;
    verticalThumb = thumb;
    for (GUIButton* part : {bottom, top, thumb}) {
        if (!part) continue;
        part->SetParent(this);
        part->SetDepth(BarDepth);
    }
    HideVerticalScrollBar();
}

void GUIScrollArea::SetHorizontalScrollBar(GUIButton* right, GUIButton* left, GUIButton* thumb) {
    rightButton = right;
    leftButton = left;
    horizontalThumb = thumb;
    for (GUIButton* part : {right, left, thumb}) {
        if (!part) continue;
        part->SetParent(this);
        part->SetDepth(BarDepth);
    }
    HideHorizontalScrollBar();
}

void GUIScrollArea::UpdateScrollBars() {
    // Both bars are hidden first, so one that was needed by earlier, larger content goes away.
    HideVerticalScrollBar();
    HideHorizontalScrollBar();
    verticalShown = horizontalShown = false;
    if (contentSize.x > size.x) {
        // The flag stays false when a part is missing. UpdateScrolling and PlaceThumbs use the
        // parts without a null test and rely on it.
        horizontalShown = ShowHorizontalScrollBar();
        horizontalLower = size.x - contentSize.x;
        horizontalUpper = 0.0f;
    }
    if (contentSize.y > size.y) {
        verticalShown = ShowVerticalScrollBar();
        verticalUpper = 0.0f;
        // An area 200 high over content 500 high gives offsets from -300, the top of the content,
        // to 0, its bottom.
        verticalLower = size.y - contentSize.y;
    }
    // Offset and target are set together so that no glide starts. Content shorter than the area
    // also sits at the top: 120 in an area of 200 gives an offset of 80.
    offset = targetOffset = Vector2(0.0f, size.y - contentSize.y);
}

// Places the two buttons at the right edge, top and bottom; the thumb is left to PlaceThumbs,
// since its place depends on the offset.
bool GUIScrollArea::ShowVerticalScrollBar() {
    if (!bottomButton || !topButton || !verticalThumb) {
        LogError(L"GUIScrollArea: cannot add vertical scroll - no buttons set");
        return false;
    }
    for (GUIButton* part : {bottomButton, topButton, verticalThumb}) ShowPart(part, true);
    const Vector2& top = topButton->GetSize();
    topButton->SetPosition(Vector2(size.x - top.x, size.y - top.y));
    bottomButton->SetPosition(Vector2(size.x - bottomButton->GetSize().x, 0.0f));
    return true;
}

bool GUIScrollArea::ShowHorizontalScrollBar() {
    if (!rightButton || !leftButton || !horizontalThumb) {
        LogError(L"GUIScrollArea: cannot add horizontal scroll - no buttons set");
        return false;
    }
    rightButton->SetPosition(Vector2(size.x - rightButton->GetSize().x, 0.0f));
    leftButton->SetPosition(Vector2(0.0f, 0.0f));
    for (GUIButton* part : {rightButton, leftButton, horizontalThumb}) ShowPart(part, true);
    return true;
}

void GUIScrollArea::HideVerticalScrollBar() {
    // With a part missing there is nothing to hide, as the bar cannot have been shown.
    if (!bottomButton || !topButton || !verticalThumb) return;
    for (GUIButton* part : {bottomButton, topButton, verticalThumb}) ShowPart(part, false);
}

void GUIScrollArea::HideHorizontalScrollBar() {
    if (!rightButton || !leftButton || !horizontalThumb) return;
    for (GUIButton* part : {rightButton, leftButton, horizontalThumb}) ShowPart(part, false);
}

// Update calls this only while there is no region, so after the area moves, changes size or gains
// children it has to be called again.
void GUIScrollArea::CreateClipRegion() {
    // The region is compared with what is drawn, in GUI space, so it follows
    // the area's absolute place, not its place in the parent.
    const Vector2 corner = GetAbsolutePosition();
    auto region = std::make_unique<GUIClipRegion>();
    BoundingBox::Set(region->box, Vector3(corner.x, corner.y, 0.0f),
                     Vector3(corner.x + size.x, corner.y + size.y, 0.0f));
    // The new region is handed out before the assignment below frees the old one; the other way
    // round, models would briefly point to a freed region.
    SetClipRegion(region.get());
    clipRegion = std::move(region);
}

bool GUIScrollArea::Update(const Vector2* cursorPoints, bool mouseDown, bool mousePressed) {
    if (!GUIWindow::Update(cursorPoints, mouseDown, mousePressed)) return false;
    // Made on the first successful update and not in the constructor, so that the area's final
    // place and its children are known.
    if (!clipRegion) CreateClipRegion();
    // The offset changes first, then the content and the thumbs follow it, so both show the same
    // scroll position in a frame.
    UpdateScrolling(cursorPoints[0]);
    if (contentWindow) contentWindow->SetPosition(offset);
    PlaceThumbs();
    return true;
}

void GUIScrollArea::UpdateScrolling(const Vector2& cursor) {
    Controls* controls = Controls::Get();
    const bool dragging = controls && controls->IsDown("MOUSE1");
    // Relative to the area's corner, the same space the bar parts are placed in.
    const Vector2 local = cursor - GetAbsolutePosition();
    if (verticalShown) {
        if (bottomButton->clicked) {
            // Moves the target one area height per click. With an area of 200 and a range of -300
            // to 0, clicks from the top give -100 and then 0.
            targetOffset.y = std::min(targetOffset.y + size.y, verticalUpper);
        } else if (topButton->clicked) {
            targetOffset.y = std::max(targetOffset.y - size.y, verticalLower);
        } else if (dragging && verticalThumb->hover) {
            const float half = verticalThumb->GetSize().y * 0.5f;
            // The ends of the track for the thumb's centre. With an area of 200 and buttons and
            // thumb 20 high, they are 30 and 170.
            const float low = half + bottomButton->GetSize().y;
            const float high = size.y - topButton->GetSize().y - half;
            // In that setup a cursor at 100 gives a ratio of 0.5, and a range of -300 to 0 gives
            // an offset of -150.
            offset.y = TrackRatio(local.y, low, high) * (verticalLower - verticalUpper);
            // The target moves along, or the next frame would glide back to the old one. The
            // return skips the glide and the horizontal bar for this frame.
            targetOffset = offset;
            return;
        }
    }
    if (horizontalShown) {
        if (rightButton->clicked) {
            targetOffset.x = std::min(targetOffset.x + size.x, horizontalLower);
        } else if (leftButton->clicked) {
            targetOffset.x = std::max(targetOffset.x - size.x, horizontalUpper);
        } else if (dragging && horizontalThumb->hover) {
            const float half = horizontalThumb->GetSize().x * 0.5f;
            const float low = half + leftButton->GetSize().x;
            const float high = size.x - rightButton->GetSize().x - half;
            offset.x = TrackRatio(local.x, low, high) * (horizontalLower - horizontalUpper);
            targetOffset = offset;
            return;
        }
    }
    const TimerManager* timers = TimerManager::Get();
    const float frameTime = timers ? timers->GetFrameTime() : 0.0f;
    offset.x += GlideStep(targetOffset.x, offset.x, frameTime);
    offset.y += GlideStep(targetOffset.y, offset.y, frameTime);
}

void GUIScrollArea::PlaceThumbs() {
    if (verticalShown) {
        const Vector2& thumb = verticalThumb->GetSize();
        // b and t are the lowest and highest places of the thumb's lower edge. With the sizes of
        // the drag example they are 20 and 160, so an offset of -150 puts the thumb at 90 and its
        // centre at 100, back under the cursor.
        const float b = bottomButton->GetSize().y;
        const float t = size.y - topButton->GetSize().y - thumb.y;
        const float r = std::fabs(verticalLower) < 0.0001f ? 0.0f : std::fabs(offset.y) / std::fabs(verticalLower);
        verticalThumb->SetPosition(Vector2(size.x - thumb.x, b + r * (t - b)));
    }
    if (horizontalShown) {
        const Vector2& thumb = horizontalThumb->GetSize();
        const float l = leftButton->GetSize().x;
        const float e = size.x - rightButton->GetSize().x - thumb.x;
        // The share of the range scrolled so far: 0 puts the thumb beside the left button, 1
        // beside the right one.
        const float r =
            std::fabs(horizontalLower) < 0.0001f ? 0.0f : std::fabs(offset.x) / std::fabs(horizontalLower);
        horizontalThumb->SetPosition(Vector2(l + r * (e - l), 0.0f));
    }
}

}  // namespace Kestrix

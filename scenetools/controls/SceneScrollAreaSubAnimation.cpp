/*
 * Applies a scroll area's enabled flag, rectangle, scroll bars and content window. Bars and
 * content are other layers, found by path through the base class, and a setting with no attribute
 * is skipped.
 */
#include "scenetools/controls/SceneScrollAreaSubAnimation.h"

#include "engine/gui/GUIButton.h"
#include "engine/gui/GUIScrollArea.h"
#include "scenetools/animation/SceneAttributeReaders.h"

namespace SceneTools {

SceneScrollAreaSubAnimation::SceneScrollAreaSubAnimation(const SceneSubAnimationContext& context)
    : SceneControlSubAnimation(context) {}

void SceneScrollAreaSubAnimation::Change(GameTools::XMLNode<char>* node, float layerTime, float offset,
                                         float delay) {
    (void)layerTime;
    (void)offset;
    (void)delay;
    BeginChange();
    Kestrix::GUIScrollArea* area = ControlOrUntouched<Kestrix::GUIScrollArea>();
    if (area == nullptr) return;
    ApplyEnabled(node->GetAttribute("enabled"), *area);
    if (const char* text = node->GetAttribute("position")) {
        Kestrix::Vector2 position;
        ReadVec2Attribute(text, *this, position);
        area->SetPosition(position);
    }
    if (const char* text = node->GetAttribute("size")) {
        Kestrix::Vector2 size;
        ReadVec2Attribute(text, *this, size);
        area->SetSize(size);
    }
    std::string path;
    // The "up" button sits at the top (GUI y points up) and at the left.
    if (const char* text = node->GetAttribute("scroll_bar_v")) {
        // The path names the bar's parent layer: "list/bar" looks up "list/bar/down",
        // "list/bar/up" and "list/bar/toddler". A part that is missing or is no button is passed
        // on as null.
        ReadSceneStringAttribute(text, *this, path);
        area->SetVerticalScrollBar(FindButton(path + "/down"), FindButton(path + "/up"), FindButton(path + "/toddler"));
    }
    if (const char* text = node->GetAttribute("scroll_bar_h")) {
        ReadSceneStringAttribute(text, *this, path);
        area->SetHorizontalScrollBar(FindButton(path + "/down"), FindButton(path + "/up"),
                                     FindButton(path + "/toddler"));
    }
    if (const char* text = node->GetAttribute("content_window")) {
        ReadSceneStringAttribute(text, *this, path);
        area->contentWindow = FindWindow(path);
        // The content size is a copy taken at this moment, so a later resize of the content window
        // does not reach it from here. Without a window the size is zero. The scroll bars are
        // updated last, once both the window and its size are set.
        area->contentSize = area->contentWindow != nullptr ? area->contentWindow->GetSize() : Kestrix::Vector2(0.0f, 0.0f);
        area->UpdateScrollBars();
    }
}

}  // namespace SceneTools

#pragma once
// An owned plain GUI window (one made by GUIManager::CreateWindow or
// CreateEmptyWindow): deleted through the GUI manager when there still is one;
// a manager gone first took its windows with it.

#include <memory>

namespace Kestrix {

class GUIWindow;

struct GUIWindowDeleter {
    void operator()(GUIWindow* window) const;
};
using GUIWindowHandle = std::unique_ptr<GUIWindow, GUIWindowDeleter>;

}  // namespace Kestrix

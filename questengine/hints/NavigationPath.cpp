/*
 * Recovers passages from a list of locations by looking up each consecutive pair by the second
 * one's name.
 */
#include "questengine/hints/NavigationPath.h"

#include "engine/core/StringUtils.h"
#include "questengine/hints/LocationNode.h"
#include "questengine/hints/Transition.h"

namespace QuestEngine {

Transition* NavigationPath::FindFirstLockedTransition() const {
    // Written as i + 1 < size() because size() - 1 would wrap to a huge unsigned value on an empty
    // path; a single location also yields null.
    for (size_t i = 0; i + 1 < locations.size(); ++i) {
        Transition* passage = locations[i]->FindTransition(locations[i + 1]->GetName());
        if (passage && passage->IsLocked()) return passage;
    }
    return nullptr;
}

Transition* NavigationPath::GetFirstTransition() const {
    if (locations.size() < 2) return nullptr;
    return locations[0]->FindTransition(locations[1]->GetName());
}

std::wstring NavigationPath::ToString() const {
    std::wstring text;
    for (size_t i = 0; i < locations.size(); ++i) {
        if (i > 0) text += L" -> ";
        text += Kestrix::FromUtf8(locations[i]->GetName());
    }
    return text;
}

}  // namespace QuestEngine
